// The validator step: the mode it hands the validator, the test date, the
// empty-context check, the partial run and the code from the findings.
#include "FakeHost.h"
#include "TestMeta.h"

#include "comp/tavikzop2/basis/ResultCodes.h"
#include "comp/tavikzop2/schritte/ZopValidator.h"
#include "host/iface/FactoryFunc.h"
#include "host/lib/HostLogService.h"
#include "host/lib/StandInHost.h"
#include "rules/iface/IERValidator.h"
#include "rules/iface/IErgebnis.h"
#include "rules/iface/ILogger.h"
#include "rules/run/ValidatorException.h"
#include "rules/value/RtIdentifier.h"
#include "rules/value/ValidierungsModus.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include <functional>

using namespace tavik::zop2;

namespace {

// A validator that records what it was given and reports what it is told.
class Validator : public kavronrules_48_0::IERValidator {
public:
    // Keeps a reference only, so the metadata have to be built before this object and outlive it.
    explicit Validator(testmeta::MetaDatenartVZApp& meta) : meta_(meta) {}

    void checkAll(kavronrules_48_0::IDaten* daten,
                  const std::map<std::string, kavronrules_48_0::IApplikationsBed*>& bedingungen,
                  kavronrules_48_0::IErgebnis* ergebnis, const kavronrules_48_0::ValidierungsModus& modus,
                  kavronrules_48_0::ILogger*) const override
    {
        aufruf = "checkAll";
        lauf(daten, bedingungen, ergebnis, modus);
    }
    void check(kavronrules_48_0::IDaten* daten, const std::set<kavronrules_48_0::IIdentifier*>& kontexte,
               const std::map<std::string, kavronrules_48_0::IApplikationsBed*>& bedingungen,
               kavronrules_48_0::IErgebnis* ergebnis, const kavronrules_48_0::ValidierungsModus& modus,
               kavronrules_48_0::ILogger*) const override
    {
        aufruf = "check";
        // Name and indices are copied out, so that a test can compare them after the run without
        // the identifiers having to exist still.
        for (const auto* id : kontexte) felder.emplace_back(id->getName(), id->getIndices());
        lauf(daten, bedingungen, ergebnis, modus);
    }
    // A step is given nothing but the validator, so what a test sets in the metadata reaches the
    // step through this call.
    kavronrules_48_0::IMetaDatenartVZApp* getMeta() const override { return &meta_; }
    boost::any getWert(const std::string&) const override { return {}; }

    // The two entry points are const, hence the mutable records. The text stays empty when neither
    // was called, which is how the tests see that a step gave up beforehand.
    mutable std::string aufruf;
    // 99 is a value no test expects. Starting at 0 would make a call that never came look like the
    // rule kind 0 that two of the cases ask for.
    mutable uint32_t regelart = 99;
    mutable uint32_t stopMode = 99;
    mutable boost::posix_time::ptime zeitpunkt;
    mutable const kavronrules_48_0::IDaten* gesehen = nullptr;
    mutable std::vector<std::pair<std::string, std::vector<int32_t>>> felder;
    mutable bool bescheid = false;
    int fehler = 0, hinweise = 0;
    // Empty by default, and then nothing is thrown.
    std::function<void()> wirf;

private:
    // Both entry points end here. The mode and the block are recorded first, then the exception is
    // thrown if one is set, and only then are findings reported, so a throwing run leaves its
    // records but no findings.
    void lauf(kavronrules_48_0::IDaten* daten,
              const std::map<std::string, kavronrules_48_0::IApplikationsBed*>& bedingungen,
              kavronrules_48_0::IErgebnis* ergebnis, const kavronrules_48_0::ValidierungsModus& modus) const
    {
        regelart = modus.regelart;
        stopMode = modus.stopMode;
        zeitpunkt = modus.zeitpunkt;
        gesehen = daten;
        if (wirf) wirf();
        const kavronrules_48_0::RtExternalIdentifier id("/EUER/A/6000016", {1, 1}, -2);
        // at() throws std::out_of_range when the step did not pass the condition on under this
        // name, so a lost condition fails the test instead of reading as false.
        bescheid = bedingungen.at("Bescheid_gewuenscht")->evaluate(daten, id, {}, {}, nullptr);
        for (int i = 0; i < fehler; ++i) ergebnis->addFehler("/EUER/R", "600001", id, "F");
        for (int i = 0; i < hinweise; ++i) ergebnis->addHinweis("/EUER/R", "600272", id, "H");
    }

    testmeta::MetaDatenartVZApp& meta_;
};

// The order of the members matters: the validator refers to meta, and erkl refers to a block that
// request makes, so each must come after what it uses.
struct Lauf {
    testmeta::MetaDatenartVZApp meta;
    Validator validator{meta};
    fake::Request request;
    fake::Result result;
    fake::Services services;
    StepContext context{nullptr, &services};
    ZOPErklDaten& erkl = request.addErkl("T1");

    Lauf()
    {
        tavik::host::StandInHost::instanz().setzeZurueck();
        erkl.setBescheid("ja");
    }
    ~Lauf() { tavik::host::StandInHost::instanz().setzeZurueck(); }

    // Each call builds a fresh step, and the flag is given outright, so the schema version in the
    // metadata plays no part here. The condition has to be added before the run, since the fake
    // validator looks it up every time.
    uint32_t run(bool leereKontexte = false)
    {
        ZopValidator step(&validator, leereKontexte);
        step.addApplikationsbedingung("Bescheid_gewuenscht", std::make_unique<CheckBescheid>());
        return step.run(*request.getEnvironment(), erkl, context, result);
    }
    void testdatum(const std::string& wert)
    {
        tavik::host::StandInHost::instanz().einstellungen().set(ZopValidator::kTestdatumEinstellung, wert);
    }
};

} // namespace

TEST(ZopValidator, RuleKindsFollowTheHostsRequest)
{
    struct Fall {
        bool hinweise, uebermittlung;
        // The transmission flag counts only together with hints: hints alone give 1, both give 3,
        // and without hints the result is 0 either way.
        uint32_t regelart;
    } cases[] = {{false, false, 0}, {false, true, 0}, {true, true, 3}, {true, false, 1}};
    for (const auto& c : cases) {
        Lauf lauf;
        lauf.request.environment.hinweise = c.hinweise;
        lauf.request.environment.uebermittlung = c.uebermittlung;
        EXPECT_EQ(lauf.run(), code::kOk);
        EXPECT_EQ(lauf.validator.regelart, c.regelart);
        EXPECT_EQ(lauf.validator.stopMode, 2u);
        EXPECT_EQ(lauf.validator.aufruf, "checkAll");
        EXPECT_EQ(lauf.validator.gesehen, &lauf.erkl);
        EXPECT_TRUE(lauf.validator.bescheid);
    }
}

TEST(ZopValidator, CodeFromTheFindings)
{
    struct Fall {
        int fehler, hinweise;
        uint32_t code;
        const char* zeile;
    } cases[] = {
        {0, 0, code::kOk, "Beende Validierung: Keine Fehler gefunden"},
        {0, 2, code::kHinweiseGemeldet, "Es wurden 2 Hinweise gefunden"},
        {3, 1, code::kFehlerGemeldet, "Es wurden 3 Plausibilisierungsfehler gefunden"},
    };
    for (const auto& c : cases) {
        Lauf lauf;
        lauf.validator.fehler = c.fehler;
        lauf.validator.hinweise = c.hinweise;
        tavik::host::Protokollmitschnitt log;
        EXPECT_EQ(lauf.run(), c.code);
        EXPECT_TRUE(log.enthaelt(c.zeile)) << c.zeile;
        EXPECT_EQ(lauf.result.fehler.size(), static_cast<std::size_t>(c.fehler));
    }
}

TEST(ZopValidator, TestDateReplacesTodayOnlyInATestCase)
{
    {
        Lauf lauf;
        lauf.request.environment.testfall = true;
        lauf.testdatum("20191231120000");
        EXPECT_EQ(lauf.run(), code::kOk);
        // The setting is read as year, month, day, hour, minute and second without separators:
        // 2019 12 31 12 00 00.
        EXPECT_EQ(lauf.validator.zeitpunkt,
                  boost::posix_time::ptime(boost::gregorian::date(2019, 12, 31), boost::posix_time::hours(12)));
    }
    {
        Lauf lauf;
        lauf.request.environment.testfall = true;
        // Seven digits are too few for a date with a time. The step returns its code before the
        // validator is called.
        lauf.testdatum("2019123");
        tavik::host::Protokollmitschnitt log;
        EXPECT_EQ(lauf.run(), code::kTestdatumUnlesbar);
        EXPECT_EQ(lauf.validator.aufruf, "");
        bool gefunden = false;
        for (const auto& t : log.texte())
            gefunden |= t.rfind("Fehler beim Auswerten des Test-Datums '2019123': ", 0) == 0;
        EXPECT_TRUE(gefunden);
    }
    {
        Lauf lauf;
        lauf.request.environment.testfall = true;
        // The length is right this time, but letters stand where the month belongs.
        lauf.testdatum("2019AB31120000");
        EXPECT_EQ(lauf.run(), code::kTestdatumUnlesbar);
    }
    {
        Lauf lauf;
        // Outside a test case a test date is refused, not ignored, and the validator is not
        // called.
        lauf.testdatum("20191231120000");
        EXPECT_EQ(lauf.run(), code::kTestdatumImEchtfall);
        EXPECT_EQ(lauf.validator.aufruf, "");
    }
    {
        // Without a test date the rules' today is now.
        Lauf lauf;
        lauf.run();
        EXPECT_GT(lauf.validator.zeitpunkt.date().year(), 2019);
    }
}

TEST(ZopValidator, EmptyContextsAreErrorsAndTheAdapterSeesTheView)
{
    Lauf lauf;
    lauf.meta.container("EUER", "/EUER");
    lauf.meta.container("SZ", "/SZ");
    // The fake validator reports nothing in this run, so both findings come from the step's own
    // check, and they count towards the code and the log line like any others.
    lauf.erkl.addWert(ZOPIdentifier("/EUER", false), "");
    lauf.erkl.addWert(ZOPIdentifier("/SZ", false), "");
    lauf.erkl.addWert(ZOPIdentifier("/EUER/A/6000016", false), "Name");
    tavik::host::Protokollmitschnitt log;
    EXPECT_EQ(lauf.run(true), code::kFehlerGemeldet);
    ASSERT_EQ(lauf.result.fehler.size(), 2u);
    const auto& e = lauf.result.fehler[0];
    EXPECT_EQ(e.feldkennung, "EUER/1.1");
    EXPECT_EQ(e.lfdNr, "1");
    EXPECT_EQ(e.kategorie, "formalePruefung");
    EXPECT_EQ(e.schluessel, "kontextLeer");
    EXPECT_EQ(e.text, "Der Kontext 'EUER/1.1' ist leer.");
    EXPECT_TRUE(log.enthaelt("Es wurden 2 Plausibilisierungsfehler gefunden"));
    // The validator itself works on the block, not on the view.
    EXPECT_EQ(lauf.validator.gesehen, &lauf.erkl);

    // The same empty container with the check switched off gives no finding.
    Lauf aus;
    aus.meta.container("EUER", "/EUER");
    aus.erkl.addWert(ZOPIdentifier("/EUER", false), "");
    EXPECT_EQ(aus.run(false), code::kOk);
}

TEST(ZopValidator, EmptyContextCheckFollowsTheSchemaVersion)
{
    struct Fall {
        boost::any version;
        bool an;
    } cases[] = {{std::string("1.3"), false},
                 {std::string("2.0"), true},
                 {std::string("1"), true},
                 {std::string(""), true},
                 {boost::any(42), false}};
    for (const auto& c : cases) {
        testmeta::MetaDatenartVZApp meta;
        meta.set("eXMLSchemaSpecificationVersion", c.version);
        Validator validator(meta);
        // The step reads the version in its constructor, so the recording has to begin before the
        // step is built.
        tavik::host::Protokollmitschnitt log;
        ZopValidator step(&validator);
        EXPECT_EQ(step.getPruefeLeereKontexte(), c.an);
        if (c.version.type() != typeid(std::string)) {
            EXPECT_TRUE(log.enthaelt("Keine E-XML Schemaversion angegeben, Pruefung auf leere Kontexte inaktiv"));
        }
    }
}

TEST(ZopValidator, PartialRunAsksForTheFirstPageFieldsBelowESt1A)
{
    Lauf lauf;
    auto& est = lauf.meta.container("ESt1A", "/ESt1A");
    auto& unter = lauf.meta.container("Unter", "/ESt1A/Unter", &est);
    lauf.meta.feld("0100001", "/ESt1A/Eins", &est).set("ErsteSeiteFeld", true);
    lauf.meta.feld("0100002", "/ESt1A/Zwei", &est).set("ErsteSeiteFeld", false);
    lauf.meta.feld("0100003", "/ESt1A/Unter/Drei", &unter).set("ErsteSeiteFeld", true);
    lauf.request.environment.ersteSeite = true;
    EXPECT_EQ(lauf.run(), code::kOk);
    EXPECT_EQ(lauf.validator.aufruf, "check");
    // The set handed over is ordered by pointer, so the order of the fields can change from run to
    // run; sorting makes the comparison stable.
    std::sort(lauf.validator.felder.begin(), lauf.validator.felder.end());
    // Marked fields count at any depth below the container, and they are asked for by path, not by
    // number. Zwei is left out because its mark is false.
    const std::vector<std::pair<std::string, std::vector<int32_t>>> erwartet{{"/ESt1A/Eins", {0, 0}},
                                                                             {"/ESt1A/Unter/Drei", {0, 0}}};
    EXPECT_EQ(lauf.validator.felder, erwartet);

    // Without the container in the metadata there are no fields to ask for; the step logs this and
    // still returns kOk.
    Lauf ohne;
    ohne.request.environment.ersteSeite = true;
    tavik::host::Protokollmitschnitt log;
    EXPECT_EQ(ohne.run(), code::kOk);
    EXPECT_TRUE(ohne.validator.felder.empty());
    EXPECT_TRUE(log.enthaelt("Unerwarteter Fehler: MetaContainer für Kontext /ESt1A ist NULL."));
}

TEST(ZopValidator, ValidatorExceptionIsACodeOtherExceptionsPass)
{
    Lauf lauf;
    lauf.validator.wirf = [] { throw kavronrules_48_0::ValidatorException("tavik", "2019", "77", "fehlt"); };
    tavik::host::Protokollmitschnitt log;
    EXPECT_EQ(lauf.run(), code::kKeineDaten);
    EXPECT_TRUE(log.enthaelt("Aufruf des Validators scheiterte: fehlt"));

    Lauf anders;
    // This half takes the partial run, so the exception passes through the other entry point than
    // the one above.
    anders.request.environment.ersteSeite = true;
    anders.validator.wirf = [] { throw std::logic_error("anders"); };
    EXPECT_THROW(anders.run(), std::logic_error);
}
