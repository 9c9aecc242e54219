// The form validator and its exports: lifecycle, fixed properties, refusal
// of missing collaborators, failure logging, the formal check of faulty
// values with the catalogue's formats, and concurrent runs.

#include "rules/iface/ILogger.h"
#include "rules/iface/IMetaDataValidierung.h"
#include "rules/iface/IMetaDatenartVZApp.h"
#include "rules/run/CheckCommand.h"
#include "rules/run/ValidatorException.h"
#include "rules/value/DatenImpl.h"
#include "rules/value/ErgebnisFacade.h"
#include "rules/value/ValidierungsModus.h"
#include "validator/ERValidator_tavik_77_2019.h"
#include "validator/Meta_tavik_77_2019.h"
#include "validator/Tabellen_tavik_77_2019.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace kavronrules_48_0;
using namespace tavik_77_2019;

namespace {

struct Freigabe {
    void operator()(const ERValidator_tavik_77_2019* v) const { ReleaseERValidator_tavik_77_2019(v); }
};
using Validator = std::unique_ptr<const ERValidator_tavik_77_2019, Freigabe>;

Validator neuerValidator() { return Validator(ErzeugeERValidator_tavik_77_2019()); }

// Keeps the error lines; whether it wants them is the test's choice.
class Logger : public LoggerImpl {
public:
    explicit Logger(bool fehler = true) : fehler_(fehler) {}
    void logError(const std::string& text) override { zeilen.push_back(text); }
    bool isErrorEnabled() const override { return fehler_; }
    std::vector<std::string> zeilen;

private:
    bool fehler_;
};

struct Wert {
    std::string pfad;
    int32_t index;
    std::string wert;
    int32_t usb = -2; // the partner number in the annexes SE, AVSE and ER
};

std::unique_ptr<DatenImpl> daten(const std::vector<Wert>& werte)
{
    auto d = std::make_unique<DatenImpl>();
    for (const Wert& w : werte) d->addWert(RtExternalIdentifier(w.pfad, {1, w.index}, w.usb), w.wert);
    return d;
}

// Rule id, field name and index of every finding, with the text.
std::vector<std::string> befunde(const ErgebnisFacade& sink)
{
    std::vector<std::string> b;
    for (const ErgebnisEintrag& e : sink.getEntries()) {
        b.push_back(e.regelId + " " + e.feld.getFeldId() + " " + std::to_string(e.feld.getIndices().back()) + " " +
                    e.text);
    }
    return b;
}

// A data source that fails with something that is no std::exception.
class Daten : public DatenImpl {
public:
    IDatenIterator* createIterator() const override { throw 42; }
};

} // namespace

TEST(ERValidator, ExportsAndFixedPropertiesBuildNothing)
{
    ReleaseERValidator_tavik_77_2019(nullptr);

    Validator v = neuerValidator();
    EXPECT_EQ(boost::any_cast<std::string>(v->getWert("Datenart")), "77");
    EXPECT_TRUE(boost::any_cast<bool>(v->getWert("VZbasiert")));
    EXPECT_EQ(boost::any_cast<char>(v->getWert("Dezimaltrenner")), ',');
    EXPECT_FALSE(v->isInitialisiert());
    try {
        v->getWert("datenart");
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Der Schlüssel wird nicht unterstützt!");
    }

    Validator w = neuerValidator();
    EXPECT_EQ(v->getMeta(), w->getMeta());
    EXPECT_TRUE(v->isInitialisiert());
    EXPECT_EQ(v->getMeta()->getName(), "tavik_77_2019_48.0.0");
}

TEST(ERValidator, MissingLoggerOrSinkIsRefusedBeforeTheRun)
{
    Validator v = neuerValidator();
    auto d = daten({{"/EUER/AnlEUER801/6000201", 1, "1,001"}});
    ErgebnisFacade sink;
    Logger logger;
    ValidierungsModus modus;
    EXPECT_THROW(v->checkAll(d.get(), {}, &sink, modus, nullptr), ValidatorException);
    EXPECT_THROW(v->check(d.get(), {}, {}, &sink, modus, nullptr), ValidatorException);
    EXPECT_THROW(v->checkAll(d.get(), {}, nullptr, modus, &logger), ValidatorException);
    EXPECT_TRUE(sink.getEntries().empty());
    EXPECT_TRUE(logger.zeilen.empty());
}

TEST(ERValidator, FailuresAreLoggedAndThrownOnUnchanged)
{
    Validator v = neuerValidator();
    ErgebnisFacade sink;
    ValidierungsModus modus;

    Logger logger;
    EXPECT_THROW(v->checkAll(nullptr, {}, &sink, modus, &logger), std::runtime_error);
    ASSERT_EQ(logger.zeilen.size(), 1u);
    EXPECT_EQ(logger.zeilen[0].rfind("Unerwarteter Fehler in Validator_tavik_77_2019::checkAll(): ", 0), 0u);
    EXPECT_GT(logger.zeilen[0].size(),
              std::string("Unerwarteter Fehler in Validator_tavik_77_2019::checkAll(): ").size());

    Logger teil;
    EXPECT_THROW(v->check(nullptr, {}, {}, &sink, modus, &teil), std::runtime_error);
    ASSERT_EQ(teil.zeilen.size(), 1u);
    EXPECT_EQ(teil.zeilen[0].rfind("Unerwarteter Fehler in Validator_tavik_77_2019::check(): ", 0), 0u);

    Daten kaputt;
    Logger unbekannt;
    EXPECT_THROW(v->checkAll(&kaputt, {}, &sink, modus, &unbekannt), int);
    EXPECT_EQ(unbekannt.zeilen,
              std::vector<std::string>{"Unbekannte exception in Validator_tavik_77_2019::checkAll()."});

    // An unsupported rule kind fails in the rule class after the formal check.
    for (uint32_t regelart : {4u, static_cast<uint32_t>(-1)}) {
        auto d = daten({{"/EUER/AnlEUER801/6000201", 1, "1,00"}});
        ValidierungsModus art;
        art.regelart = regelart;
        Logger l;
        const std::string text =
            "Regelart " + std::to_string(static_cast<int32_t>(regelart)) + " wird nicht unterstuetzt.";
        try {
            v->checkAll(d.get(), {}, &sink, art, &l);
            ADD_FAILURE() << regelart;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), text);
        }
        EXPECT_EQ(l.zeilen,
                  std::vector<std::string>{"Unerwarteter Fehler in Validator_tavik_77_2019::checkAll(): " + text});
    }

    Logger still(false);
    EXPECT_THROW(v->checkAll(nullptr, {}, &sink, modus, &still), std::runtime_error);
    EXPECT_TRUE(still.zeilen.empty());
}

TEST(ERValidator, FormalErrorsWithTheCataloguesFormats)
{
    struct Fall {
        Wert wert;
        std::string fehler; // empty: the value is formally right
    };
    const std::vector<Fall> faelle = {
        {{"/EUER/AnlEUER801/6000201", 1, "58400,001"}, "zahlFalscheAnzahlNachkommastellen"},
        {{"/EUER/AnlEUER801/6000201", 1, "-5,00"}, ""},                               // a2 allows a sign
        {{"/EUER/AnlEUER801/6000701", 1, "-5,00"}, "zahlMitVorzeichen"},              // a1 does not
        {{"/ER/Mehrbetraege/Geringwertige_WG/6607635", 1, "0,00", 1}, "zahlIstNull"}, // a6
        {{"/EUER/AnlEUER801/6000303", 1, "31.02.2019"}, "datumFormatFalsch"},
        {{"/EUER/AnlEUER801/6000303", 1, "31.12.1899"}, "datumFalsch"}, // d1: not before 1900
        {{"/EUER/AnlEUER801/6000302", 1, "01.01."}, ""},                // d2: day and month
        {{"/EUER/AnlEUER801/6000602", 1, "90"}, ""},
        {{"/EUER/AnlEUER801/6000602", 1, "99"}, "stringFalschesMuster"}, // with the list's own text
        {{"/EUER/AnlEUER801/6000016", 1, "Tab\there"}, "ZeichenNichtImZeichensatz"},
        {{"/EUER/AnlEUER801/6000016", 1, "Straße 5 €"}, ""},
        {{"/Vorsatzdat/Vorsatzdaten/unterfallart", 1, "78"}, "stringFalschesMuster"},
    };
    Validator v = neuerValidator();
    for (const Fall& f : faelle) {
        auto d = daten({f.wert});
        ErgebnisFacade sink;
        LoggerImpl logger;
        ValidierungsModus modus;
        modus.stopMode = 0; // the formal check alone: the rules have tests of their own
        v->checkAll(d.get(), {}, &sink, modus, &logger);
        const auto b = befunde(sink);
        if (f.fehler.empty()) {
            EXPECT_TRUE(b.empty()) << f.wert.wert << ": " << (b.empty() ? "" : b[0]);
            continue;
        }
        ASSERT_EQ(b.size(), 1u) << f.wert.wert;
        EXPECT_EQ(b[0].rfind(f.fehler + " " + f.wert.pfad + " 1 ", 0), 0u) << b[0];
    }
}

TEST(ERValidator, FormalCheckStoresEachIdentifierOnceUnderEitherName)
{
    // The catalogue's fields are found by row: a field named by its path
    // and by its unique name in one declaration is stored once, with the
    // first value delivered, beside fields named once.
    Validator v = neuerValidator();
    const auto* art = dynamic_cast<const Meta_tavik_77_2019*>(v->getMeta());
    ASSERT_NE(art, nullptr);
    IMetaDataValidierung* meta = art->getMetaDataValidierung();
    const std::string betrag = meta->getUniqueName("/EUER/AnlEUER801/6000201");
    const std::string datum = meta->getUniqueName("/EUER/AnlEUER801/6000303");
    struct Fall {
        const char* was;
        std::vector<std::pair<RtExternalIdentifier, std::string>> werte;
    };
    const Fall faelle[] = {
        {"paths",
         {{{"/EUER/AnlEUER801/6000201", {1, 1}, -2}, "1,00"},
          {{"/EUER/AnlEUER801/6000303", {1, 1}, -2}, "01.02.2019"}}},
        {"both names",
         {{{"/EUER/AnlEUER801/6000201", {1, 1}, -2}, "1,00"},
          {{betrag, {1, 1}, -2}, "7,00"},
          {{"/EUER/AnlEUER801/6000303", {1, 1}, -2}, "01.02.2019"}}},
        {"unique names", {{{betrag, {1, 1}, -2}, "1,00"}, {{datum, {1, 1}, -2}, "01.02.2019"}}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        DatenImpl d;
        for (const auto& [id, wert] : f.werte) d.addWert(id, wert);
        LoggerImpl logger;
        ErgebnisFacade sink;
        CheckCommand command(nullptr, ValidierungsModus(), meta, &logger);
        command.getRegistry().setDaten(&d);
        command.checkFormal(nullptr, &sink);
        EXPECT_TRUE(befunde(sink).empty());
        const FieldStateRegistry& r = command.getRegistry();
        EXPECT_EQ(r.findValue(RtInternalIdentifier(betrag, {1, 1}, -2)), "1,00");
        EXPECT_EQ(r.findValue(RtInternalIdentifier(datum, {1, 1}, -2)), "01.02.2019");
        EXPECT_EQ(r.fieldState(RtInternalIdentifier(betrag, {1, 2}, -2), true), FieldStateRegistry::Absent);
    }
}

TEST(ERValidator, PartialRunChecksOnlyTheRequestedFields)
{
    Validator v = neuerValidator();
    auto d = daten({{"/EUER/AnlEUER801/6000201", 1, "1,001"}, {"/EUER/AnlEUER801/6000303", 1, "31.02.2019"}});
    RtExternalIdentifier gefragt("/EUER/AnlEUER801/6000303", {1, 1}, -2);
    ErgebnisFacade sink;
    LoggerImpl logger;
    ValidierungsModus modus;
    v->check(d.get(), {&gefragt}, {}, &sink, modus, &logger);
    const auto b = befunde(sink);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].rfind("datumFormatFalsch /EUER/AnlEUER801/6000303 1 ", 0), 0u) << b[0];
}

TEST(ERValidator, EightThreadsGiveTheFindingsOfOne)
{
    // Eight declarations, each with faults of its own.
    std::vector<std::vector<Wert>> erklaerungen;
    for (int i = 0; i < 8; ++i) {
        std::vector<Wert> w;
        for (int zeile = 1; zeile <= 20; ++zeile) {
            w.push_back({"/EUER/AnlEUER801/6000202", zeile, "Posten " + std::to_string(zeile)});
            w.push_back(
                {"/EUER/AnlEUER801/6000203", zeile, zeile % (i + 2) == 0 ? "1,5" : std::to_string(zeile) + ",00"});
        }
        w.push_back({"/EUER/AnlEUER801/6000303", 1, i % 2 ? "30.02.2019" : "31.12.2019"});
        erklaerungen.push_back(std::move(w));
    }
    auto lauf = [&](const ERValidator_tavik_77_2019& v, std::size_t i) {
        auto d = daten(erklaerungen[i]);
        ErgebnisFacade sink;
        LoggerImpl logger;
        ValidierungsModus modus;
        v.checkAll(d.get(), {}, &sink, modus, &logger);
        return befunde(sink);
    };

    std::vector<std::vector<std::string>> einzeln;
    {
        Validator v = neuerValidator();
        for (std::size_t i = 0; i < erklaerungen.size(); ++i) einzeln.push_back(lauf(*v, i));
    }
    EXPECT_NE(einzeln[0], einzeln[1]);

    // A fresh validator, so that the threads also meet in its initialisation.
    Validator v = neuerValidator();
    std::vector<std::vector<std::string>> parallel(erklaerungen.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < erklaerungen.size(); ++i) {
        threads.emplace_back([&, i] {
            for (int wiederholung = 0; wiederholung < 5; ++wiederholung) parallel[i] = lauf(*v, i);
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(parallel, einzeln);
}

namespace {

// A logger that writes the rule protocol (and, with debug, the debug lines).
class LoggerMitRegelprotokoll : public LoggerImpl {
public:
    void logRuleInfo(const std::string&) override { ++zeilen; }
    bool isDebugEnabled() const override { return debug; }
    bool isRuleTraced() const override { return true; }
    bool debug = false;
    int zeilen = 0;
};

// Every finding of a full run over the values, in the result's order, with
// its kind, rule path, number, field, occurrence, indices and text.
std::vector<std::string> befundeDesVollenLaufs(const std::vector<Wert>& werte, LoggerImpl& logger)
{
    Validator v = neuerValidator();
    auto d = daten(werte);
    ErgebnisFacade sink;
    ValidierungsModus modus;
    modus.regelart = 3;
    v->checkAll(d.get(), {}, &sink, modus, &logger);
    std::vector<std::string> b;
    for (const ErgebnisEintrag& e : sink.getEntries()) {
        std::string indices;
        for (const int32_t i : e.feld.getIndices()) indices += " " + std::to_string(i);
        b.push_back(std::to_string(e.art) + " " + e.kategorie + " " + e.regelId + " " + e.feld.getFeldId() + " " +
                    std::to_string(e.feld.getLfdNr()) + indices + " " + e.text);
    }
    return b;
}

} // namespace

TEST(ERValidator, FindingsOfAFullRunAreTheSameWhetherTheLogWritesOrNot)
{
    // A quiet log lets the run hand its findings over after the rules; one
    // that writes gets each as its rule reports it. Either way the result
    // holds the same findings, in the same order, each with its own rule
    // path, kind and occurrence: errors of the main form (one of them the
    // failure of a rule), a hint, and errors of a partner annex, which keep
    // their occurrence.
    const std::vector<Wert> werte{{"/EUER/AnlEUER801/6000023", 1, "Hauptstr. 1"},
                                  {"/EUER/AnlEUER801/6000401", 1, "100,00"},
                                  {"/EUER/AnlEUER801/6000601", 1, "50,00"},
                                  {"/SE/SE_Ergaenzende_Angaben/6305904", 1, "Rücklage", 1},
                                  {"/SE/SE_Ergaenzende_Angaben/6305904", 2, "Rücklage", 2}};
    LoggerImpl still;
    const std::vector<std::string> aufgeschoben = befundeDesVollenLaufs(werte, still);
    const auto enthaelt = [&](const std::string& teil) {
        return std::any_of(aufgeschoben.begin(), aufgeschoben.end(),
                           [&](const std::string& b) { return b.find(teil) != std::string::npos; });
    };
    EXPECT_TRUE(enthaelt("0 /EUER/AnlEUER801/Allgemeine_Angaben/Euer_600013 600013 /EUER/AnlEUER801/6000023 -2 1 1 "));
    EXPECT_TRUE(enthaelt("0 /EUER/Signatur/Euer_600044 600044 /EUER/AnlEUER801/6000017 -2 1 1 Es trat ein Fehler"));
    EXPECT_TRUE(enthaelt("1 /EUER/AnlEUER801/Gewinnermittlung_Betriebseinnahmen/Euer_600272 600272 "
                         "/EUER/AnlEUER801/6000601 -2 1 1 "));
    EXPECT_TRUE(enthaelt(" 630458 /SE/SE_Ergaenzende_Angaben/6305904 2 1 2 "));

    LoggerMitRegelprotokoll verfolgt;
    EXPECT_EQ(befundeDesVollenLaufs(werte, verfolgt), aufgeschoben);
    EXPECT_GT(verfolgt.zeilen, 0);
    LoggerMitRegelprotokoll debug;
    debug.debug = true;
    EXPECT_EQ(befundeDesVollenLaufs(werte, debug), aufgeschoben);
}

TEST(ERValidator, ARunWithThousandsOfFindingsHandsThemOverInTheirOrder)
{
    // Three partners whose annexes SE, AVSE and ER fill every line field
    // over its 99 lines: thousands of findings, more than a quiet run holds
    // back at once, so that it hands them over in several batches.
    std::vector<Wert> werte;
    for (const auto* const* teil = tavik_77_2019::FeldKatalog; *teil != nullptr; ++teil) {
        for (const auto* z = *teil; z->pfadName != nullptr; ++z) {
            const std::string pfad = z->pfadName;
            if (z->maxZeile != 99 ||
                (pfad.rfind("/SE/", 0) != 0 && pfad.rfind("/AVSE/", 0) != 0 && pfad.rfind("/ER/", 0) != 0))
                continue;
            for (int32_t partner = 1; partner <= 3; ++partner)
                for (int32_t zeile = 1; zeile <= 99; ++zeile)
                    werte.push_back({pfad, zeile,
                                     z->formatArt == FORMAT_ZAHL    ? std::to_string(zeile * 7) + ",00"
                                     : z->formatArt == FORMAT_DATUM ? std::string("15.03.2019")
                                                                    : "Posten " + std::to_string(zeile),
                                     partner});
        }
    }
    LoggerImpl still;
    const std::vector<std::string> aufgeschoben = befundeDesVollenLaufs(werte, still);
    EXPECT_GT(aufgeschoben.size(), 3000u);
    LoggerMitRegelprotokoll verfolgt;
    EXPECT_EQ(befundeDesVollenLaufs(werte, verfolgt), aufgeschoben);
}
