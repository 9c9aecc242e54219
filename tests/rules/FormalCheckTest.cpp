/*
 * Runs the formal check of CheckCommand over small hand-made value lists and compares what comes
 * out: reported keys and texts, log lines, and the values or states left in the registry. Two
 * harnesses do the work in their constructors, so a test builds one and then only reads results.
 * Lauf feeds its values through DatenImpl, while ReihenLauf uses a data source that keeps the
 * order of delivery, repeats included. In both, the data must be set in the registry before the
 * check starts. Inputs name a field by its full path, whereas registry lookups use the short field
 * name.
 */
#include "RuleFixtureMeta.h"

#include "rules/format/LegalCharTester.h"
#include "rules/iface/ILogger.h"
#include "rules/run/CheckCommand.h"
#include "rules/value/DatenImpl.h"
#include "rules/value/ErgebnisFacade.h"

#include <gtest/gtest.h>

#include <bitset>
#include <unordered_set>

using namespace kavronrules_48_0;
using rulefixture::MetaDataValidierung;

namespace {

// One input value as delivered from outside. An lfdNr of -2 means that none is given: S200 with -2
// is reported as keinUsbAngegeben, and E100 with 1 as usbAngegebenBeiMaxUsbNull.
struct Wert {
    const char* name;
    std::vector<int32_t> indices;
    int32_t lfdNr;
    std::string value;
};

// Keeps the rule info lines, the only ones it asks for.
struct Logger : LoggerImpl {
    // One element per logged call, in call order, so that line i can be matched with finding i.
    std::vector<std::string> zeilen;
    void logRuleInfo(const std::string& text) override { zeilen.push_back(text); }
    bool isRuleInfoEnabled() const override { return true; }
};

// One complete check run with everything it needs. The command is handed the addresses of its
// sibling members, so a Lauf has to stay where it was built, and the command is declared last so
// that it is destroyed before the objects it was given.
struct Lauf {
    MetaDataValidierung meta;
    LoggerImpl logger;
    DatenImpl daten;
    ErgebnisFacade sink;
    std::unique_ptr<CheckCommand> command;

    // A null relevant set means no restriction, and without a protokoll the run uses its own
    // logger. A protokoll passed in belongs to the caller and has to outlive the run.
    explicit Lauf(const std::vector<Wert>& werte, uint32_t regelart = 3,
                  const std::set<RtInternalIdentifier>* relevant = nullptr, ILogger* protokoll = nullptr)
    {
        for (const auto& w : werte) daten.addWert(RtExternalIdentifier(w.name, w.indices, w.lfdNr), w.value);
        ValidierungsModus modus;
        modus.regelart = regelart;
        command = std::make_unique<CheckCommand>(nullptr, modus, &meta, protokoll ? protokoll : &logger);
        // checkFormal receives only the relevant set and the sink, so the values have to reach the
        // command through its registry first.
        command->getRegistry().setDaten(&daten);
        command->checkFormal(relevant, &sink);
    }

    // Keeps the sink's order and its repeats, so a test can also see a key that was reported
    // twice.
    std::vector<std::string> keys() const
    {
        std::vector<std::string> out;
        for (const auto& e : sink.getEntries()) out.push_back(e.regelId);
        return out;
    }
    // Takes the short name, such as E102 for the input /EUER/Allg/E102, because the registry is
    // asked with internal identifiers.
    int32_t state(const char* feld, std::vector<int32_t> indices, int32_t lfdNr = -2) const
    {
        return command->getRegistry().fieldState(RtInternalIdentifier(feld, std::move(indices), lfdNr), true);
    }
    std::string stored(const char* feld, std::vector<int32_t> indices, int32_t lfdNr = -2) const
    {
        return command->getRegistry().findValue(RtInternalIdentifier(feld, std::move(indices), lfdNr));
    }
};

} // namespace

// Every row holds a single value, and some of them break two rules at once to pin down which one
// is reported.
TEST(FormalCheckTest, EachFaultReportsItsOneKey)
{
    struct Fall {
        Wert wert;
        const char* key; // "" when the value passes
    };
    // The order of the checks shows where a row has two faults. The value " a\x01" starts with a
    // blank and holds a control character, yet only the character set is reported. A lone blank is
    // both leading and trailing and counts as leading. For WBetrag with {1, 0, 0}, the context
    // index 0 is reported and not the line index 0. The S200 rows mark both ends of its range: 0
    // is too small, 3 passes and 4 is too great.
    const Fall faelle[] = {
        {{"/EUER/Allg/E102", {1, 1}, -2, ""}, "feldLeer"},
        {{"/EUER/Allg/E102", {1, 1}, -2, " x"}, "fuehrendesBlank"},
        {{"/EUER/Allg/E102", {1, 1}, -2, "\tx"}, "fuehrendesBlank"},
        {{"/EUER/Allg/E102", {1, 1}, -2, " "}, "fuehrendesBlank"},
        {{"/EUER/Allg/E102", {1, 1}, -2, "x "}, "nachfolgendesBlank"},
        {{"/EUER/Allg/E102", {1, 1}, -2, " a\x01"}, "ZeichenNichtImZeichensatz"},
        {{"/EUER/Allg/E102", {1, 1}, -2, "a\xff"}, "ZeichenNichtImZeichensatz"},
        {{"/EUER/Allg/E102", {1, 1}, -2, "Gr\xc3\xbc\xc3\x9f\x65 \xe2\x82\xac"}, ""},
        {{"/EUER/Allg/E100", {0, 5}, -2, "1,00"}, "zuKleineLfdNummer"},
        {{"/EUER/Allg/E100", {2, 1}, -2, "1,00"}, "zuGrosseLfdNummer"},
        {{"/EUER/Posten/E110", {1, 100}, -2, "1,00"}, "zuGrosseZeile"},
        {{"/EUER/Posten/E110", {1, 0}, -2, "1,00"}, "zuKleineZeile"},
        {{"/EUER/Allg/E100", {1, 1, 1}, -2, "1,00"}, "falscheAnzahlIndices"},
        {{"/AV/WG/WBetrag", {1, 0, 0}, -2, "1,00"}, "zuKleineKontextnummer"},
        {{"/AV/WG/WBetrag", {1, 6, 1}, -2, "1,00"}, "zuGrosseKontextnummer"},
        {{"/EUER/Allg/E100", {1, 1}, 1, "1,00"}, "usbAngegebenBeiMaxUsbNull"},
        {{"/SE/Allg/S200", {1, 1}, -2, "1,00"}, "keinUsbAngegeben"},
        {{"/SE/Allg/S200", {1, 1}, 0, "1,00"}, "zuKleinerUsb"},
        {{"/SE/Allg/S200", {1, 1}, 4, "1,00"}, "zuGrosserUsb"},
        {{"/SE/Allg/S200", {1, 1}, 3, "1,00"}, ""},
        {{"/EUER/Allg/E101", {1, 1}, -2, "-1,00"}, "zahlMitVorzeichen"},
    };
    for (const auto& f : faelle) {
        // A fresh run per row keeps the findings and registry states of one row out of the next.
        Lauf lauf({f.wert});
        const auto keys = lauf.keys();
        if (*f.key == 0) {
            // The message is built only when the expectation fails, that is when keys has an
            // element, so front() is not reached on an empty vector.
            EXPECT_TRUE(keys.empty()) << f.wert.name << " " << f.wert.value << ": " << keys.front();
        } else {
            // Has to be an ASSERT, since the next lines read element 0. A failure here ends the
            // whole test, and the rows after it are not run.
            ASSERT_EQ(keys.size(), 1u) << f.key;
            EXPECT_EQ(keys[0], f.key) << f.wert.name << " '" << f.wert.value << "'";
            EXPECT_EQ(lauf.sink.getEntries()[0].kategorie, "formalePruefung");
        }
    }
}

// The character set answers alike from its list and from its bits, for
// ASCII runs and for the characters of several bytes before and after them.
TEST(FormalCheckTest, TheCharacterSetAnswersAlikeFromItsListAndItsBits)
{
    const std::unordered_set<char16_t> zeichen = {u'a', u'b', u' ', u'\u00fc', u'\u20ac'};
    // One bit for each value a char16_t can take, so set(z) cannot go out of range. The testers
    // get pointers to the set and the bits, which therefore stay in scope for the whole test.
    std::bitset<0x10000> bits;
    for (const char16_t z : zeichen) bits.set(z);
    const LegalCharTester liste(&zeichen);
    const LegalCharTester mitBits(&zeichen, &bits);
    // Literals such as "a\xc3\xbc" "b" are split because a hex escape takes in all hex digits that
    // follow, and b is one. The last two rows are a sequence cut off after its first byte and a
    // four-byte character, whose code point lies above 0xFFFF and so fits neither a char16_t nor
    // the bits. Both have to be refused. An empty value is allowed.
    const struct {
        const char* wert;
        bool erlaubt;
    } faelle[] = {
        {"", true},
        {"ab b", true},
        {"abz", false},
        {"z", false},
        {"a\x01", false},
        {"a\xc3\xbc"
         "b",
         true},
        {"\xc3\xbc"
         "ab\xe2\x82\xac",
         true},
        {"\xc3\xbc"
         "az",
         false},
        {"a\xc3\xa4", false},
        {"a\xff", false},
        {"ab\xc3", false},
        {"a\xf0\x9f\x98\x80", false},
    };
    for (const auto& f : faelle) {
        EXPECT_EQ(liste.test(f.wert), f.erlaubt) << f.wert;
        EXPECT_EQ(mitBits.test(f.wert), f.erlaubt) << f.wert;
    }
}

// The three values break three different rules, because the texts are collected by key and a
// second finding of the same key would overwrite the first.
TEST(FormalCheckTest, ErrorTextsCarryTheirPlaceholders)
{
    Lauf lauf({{"/AV/WG/WBetrag", {1, 6, 1}, -2, "1,00"},
               {"/EUER/Allg/E100", {1, 1, 1}, -2, "1,00"},
               {"/EUER/Allg/E102", {1, 1}, -2, ""}});
    std::map<std::string, std::string> texte;
    for (const auto& e : lauf.sink.getEntries()) texte[e.regelId] = e.text;
    // Three distinct keys show that each value gave a finding of its own. Without this, operator[]
    // below would quietly create empty texts for missing keys.
    ASSERT_EQ(texte.size(), 3u);
    EXPECT_EQ(texte["falscheAnzahlIndices"],
              "F\u00fcr das Feld '/EUER/Allg/E100' wurden 3 Indices spezifiziert, aber 2 Indices erwartet.");
    // The 6 is the second index of {1, 6, 1}, and the text names the context /AV/WG, not the
    // field.
    EXPECT_EQ(texte["zuGrosseKontextnummer"], "Die Instanznummer f\u00fcr Kontext '/AV/WG' wurde mit 6 spezifiziert, "
                                              "es sind aber maximal 5 erlaubt.");
    // The field goes between the dollar signs as the data write its path.
    const std::string pfad = lauf.daten.getPfad(RtExternalIdentifier("/EUER/Allg/E102", {1, 1}, -2));
    EXPECT_EQ(texte["feldLeer"], "Der Wert des Feldes '$" + pfad + "$' darf kein Leerstring sein.");
}

// Each logged line names its own finding, also where one finding follows
// another of a different key or text, or of the same text with a longer or
// shorter path, and the finding's text still gets the path where the line
// shows the raw text.
TEST(FormalCheckTest, LoggedLinesNameEachFindingAsReported)
{
    Logger protokoll;
    // Neighbouring rows differ on purpose: E100 and E101 share a key but not a field, and E102 and
    // E103 do so for the empty value. The last three rows keep the same field and fault while the
    // line goes from 5 to 50 to 7, which makes the index longer and then shorter again.
    Lauf lauf({{"/EUER/Allg/E100", {2, 1}, -2, "1,00"},
               {"/EUER/Allg/E101", {2, 1}, -2, "1,00"},
               {"/EUER/Allg/E102", {1, 1}, -2, ""},
               {"/EUER/Allg/E103", {1, 1}, -2, ""},
               {"/EUER/Allg/E100", {1, 1, 1}, -2, "1,00"},
               {"/SE/Allg/S200", {1, 1}, 4, "1,00"},
               {"/EUER/Posten/E112", {1, 5}, -2, ""},
               {"/EUER/Posten/E112", {1, 50}, -2, ""},
               {"/EUER/Posten/E112", {1, 7}, -2, ""}},
              3, nullptr, &protokoll);
    const auto& eintraege = lauf.sink.getEntries();
    ASSERT_EQ(eintraege.size(), 9u);
    // Lines and findings have to pair up one to one, since the loop reads both with the same
    // index.
    ASSERT_EQ(protokoll.zeilen.size(), eintraege.size());
    for (std::size_t i = 0; i < eintraege.size(); ++i) {
        const auto& e = eintraege[i];
        // The path is built anew from the identifier in the finding, so a line that still carried
        // the path of an earlier finding would fail the comparison of its head.
        const std::string pfad =
            lauf.daten.getPfad(RtExternalIdentifier(e.feld.getFeldId(), e.feld.getIndices(), e.feld.getLfdNr()));
        const std::string& zeile = protokoll.zeilen[i];
        const std::string kopf = "Feld <" + pfad + "> hat formalen Fehler " + e.regelId + ": ";
        // Tests for a prefix. Starting at position 0, compare copes with a line shorter than the
        // head and simply reports a difference.
        ASSERT_EQ(zeile.compare(0, kopf.size(), kopf), 0) << zeile;
        // The line's text is the finding's before the path went in.
        std::string text = zeile.substr(kopf.size());
        // The 11 is the length of "<fieldName>". The search starts again from the front after each
        // replacement, so it ends only because the path does not contain the placeholder itself.
        for (std::size_t p; (p = text.find("<fieldName>")) != std::string::npos;) text.replace(p, 11, pfad);
        EXPECT_EQ(text, e.text) << zeile;
    }
    // Shows that the replacement above had something to do. If the log already held the finished
    // text, the loop would pass without testing the raw form.
    EXPECT_NE(protokoll.zeilen[2].find("<fieldName>"), std::string::npos);
}

// Places the limit between 99999 and 100000 characters, and checks that bytes are not what is
// counted.
TEST(FormalCheckTest, LengthIsCountedInCharacters)
{
    const std::string ae = "\xc3\xa4";
    std::string zweiByte;
    // 99999 characters of two bytes each make 199998 bytes. Counted in bytes, this value would be
    // far over the limit, yet it has to pass.
    for (int i = 0; i < 99999; ++i) zweiByte += ae;
    Lauf lauf({{"/EUER/Allg/E103", {1, 1}, -2, std::string(99999, 'a')}, {"/EUER/Posten/E110", {1, 1}, -2, "1,00"}});
    EXPECT_TRUE(lauf.keys().empty());
    Lauf lang({{"/EUER/Allg/E103", {1, 1}, -2, std::string(100000, 'a')}});
    EXPECT_EQ(lang.keys(), std::vector<std::string>{"wertZuLang"});
    // A value that is too long is not merely reported. Its field is also marked as refused.
    EXPECT_EQ(lang.state("E103", {1, 1}), FieldStateRegistry::NotAccessible);
    Lauf umlaute({{"/EUER/Allg/E103", {1, 1}, -2, zweiByte}});
    EXPECT_TRUE(umlaute.keys().empty());
}

TEST(FormalCheckTest, StoresConvertedValuesAndMarksRejectedOnes)
{
    // Each value takes a different way through the check: converted, stored unchanged, refused,
    // accepted with an error, replaced by a placeholder, unknown, or dropped for its index.
    Lauf lauf({{"/EUER/Allg/E102", {1, 1}, -2, "a\r\nb\rc"},
               {"/EUER/Allg/E100", {1, 1}, -2, "12,50"},
               {"/EUER/Allg/E101", {1, 1}, -2, "x"},
               {"/EUER/Allg/E104", {1, 1}, -2, "0815"},
               {"/EUER/Allg/E105", {1, 1}, -2, ""},
               {"/EUER/Allg/Unbekannt", {1, 3}, -2, "1"},
               {"/EUER/Allg/Unbekannt", {1, 4}, -2, "1"},
               {"/EUER/Posten/E110", {1, 0}, -2, "1,00"}});
    // Only the pair \r\n is turned into \n; the lone \r before c stays as it is.
    EXPECT_EQ(lauf.stored("E102", {1, 1}), "a\nb\rc");
    EXPECT_EQ(lauf.stored("E100", {1, 1}), "12,50");
    EXPECT_EQ(lauf.state("E101", {1, 1}), FieldStateRegistry::NotAccessible);
    // The accepted test number is stored and counted, but reported.
    EXPECT_EQ(lauf.stored("E104", {1, 1}), "0815");
    // Only E104 counts here. The refused E101, the unknown fields and the index error do not raise
    // this number.
    EXPECT_EQ(lauf.command->getAcceptedErrorCount(), 1u);
    // Unchecked texts are stored as a placeholder whatever they hold.
    EXPECT_EQ(lauf.stored("E105", {1, 1}), "X");
    // Index errors are only reported; the value is absent, not refused.
    EXPECT_EQ(lauf.state("E110", {1, 0}), FieldStateRegistry::Absent);

    const auto e = lauf.sink.getEntries();
    // back() on an empty vector is undefined, so the test has to stop here if nothing was
    // reported.
    ASSERT_FALSE(e.empty());
    EXPECT_EQ(e.back().regelId, "feldUnbekannt");
    // The unknown field came with the indices {1, 3} and {1, 4}. Its finding shows neither, but
    // zeros for both places.
    EXPECT_EQ(e.back().feld.getIndices(), (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(e.back().feld.getLfdNr(), -2);
    const auto keys = lauf.keys();
    // Two values of the same unknown field give one finding, which stands at the end of the list.
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "feldUnbekannt"), 1);
}

// Delivers its values in the order given, a repeated identifier included.
class Daten : public IDaten {
public:
    using Werte = std::vector<std::pair<RtExternalIdentifier, std::string>>;
    explicit Daten(Werte werte) : werte_(std::move(werte)) {}
    // Searches from the front, so the first of several equal identifiers wins. A missing
    // identifier gives the empty string, which looks the same as a value delivered empty.
    std::string getWert(const IIdentifier& id) const override
    {
        for (const auto& [k, v] : werte_)
            if (k == RtExternalIdentifier(id)) return v;
        return "";
    }
    // Returns the bare name without indices, so paths from this source do not tell two lines of a
    // field apart.
    std::string getPfad(const IIdentifier& id) const override { return id.getName(); }
    // The caller gets a raw pointer and has to delete it. The iterator refers to werte_, so this
    // object has to outlive it.
    IDatenIterator* createIterator() const override { return new DatenIterator(werte_); }

private:
    class DatenIterator : public IDatenIterator {
    public:
        explicit DatenIterator(const Werte& werte) : werte_(werte) {}
        // The position starts on the first value, so the expected loop is hasNext, read, next. The
        // two getters below do not check the position and may only be called while this returns
        // true.
        bool hasNext() const override { return i_ < werte_.size(); }
        void next() override { ++i_; }
        const IIdentifier& getIdentifier() const override { return werte_[i_].first; }
        std::string getWert() const override { return werte_[i_].second; }

    private:
        // A reference, so nothing is copied per iterator, but the list must not change or go away
        // during the walk.
        const Werte& werte_;
        std::size_t i_ = 0;
    };
    Werte werte_;
};

// The formal check over values delivered in the order given.
struct ReihenLauf {
    MetaDataValidierung meta;
    LoggerImpl logger;
    Daten daten;
    ErgebnisFacade sink;
    // Declared last because its initializer takes the addresses of meta and logger. It is also the
    // first member to be destroyed.
    CheckCommand command;

    // usbIndexFelder goes to the metadata only. The mode stays at its defaults, and no relevant
    // set is given.
    explicit ReihenLauf(Daten::Werte werte, bool usbIndexFelder = false)
        : meta(usbIndexFelder), daten(std::move(werte)), command(nullptr, ValidierungsModus(), &meta, &logger)
    {
        command.getRegistry().setDaten(&daten);
        command.checkFormal(nullptr, &sink);
    }
};

TEST(FormalCheckTest, StoresEachIdentifierOnceInWhateverOrderItComes)
{
    // Values in order, out of order, repeated, and one field under two
    // names: the first value of an identifier is the one stored.
    struct Fall {
        const char* was;
        Daten::Werte werte;
    };
    const RtExternalIdentifier e110a("/EUER/Posten/E110", {1, 1}, -2);
    const RtExternalIdentifier e110b("/EUER/Posten/E110", {1, 2}, -2);
    const RtExternalIdentifier e102("/EUER/Allg/E102", {1, 1}, -2);
    // In the repeated row, 9,00 and 8,00 come second for their identifiers and have to lose. In
    // the last row the plain name E110 stands for the same field as /EUER/Posten/E110, so 7,00
    // counts as a repeat of the first value. The results expected below are therefore the same for
    // all rows.
    const Fall faelle[] = {
        {"in order", {{e110a, "1,00"}, {e110b, "2,00"}, {e102, "a"}}},
        {"backwards", {{e102, "a"}, {e110b, "2,00"}, {e110a, "1,00"}}},
        {"repeated", {{e110a, "1,00"}, {e110b, "2,00"}, {e110a, "9,00"}, {e102, "a"}, {e110b, "8,00"}}},
        {"two names",
         {{e110a, "1,00"}, {RtExternalIdentifier("E110", {1, 1}, -2), "7,00"}, {e110b, "2,00"}, {e102, "a"}}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        const ReihenLauf lauf(f.werte);
        // A repeated identifier is dropped silently and is no finding.
        EXPECT_TRUE(lauf.sink.getEntries().empty());
        const FieldStateRegistry& r = lauf.command.getRegistry();
        EXPECT_EQ(r.findValue(RtInternalIdentifier("E110", {1, 1}, -2)), "1,00");
        EXPECT_EQ(r.findValue(RtInternalIdentifier("E110", {1, 2}, -2)), "2,00");
        EXPECT_EQ(r.findValue(RtInternalIdentifier("E102", {1, 1}, -2)), "a");
    }
}

TEST(FormalCheckTest, LongListsComeBackWholeWhileTheirPiecesAreFreed)
{
    // Lists long enough for pieces of a page each, handed to the registry
    // line by line across the lists, so that pieces and whole blocks of
    // them are given back while others are still read. The lists start at
    // later lines the earlier they are delivered: a block's first pages
    // hold late lines and outlive pages after them. Delivered list by list
    // and line by line; every value must read as delivered. Lists of few
    // lines in all, sorted together rather than merged, read back alike.
    constexpr int kListen = 5;
    const auto wert = [](int liste, int32_t zeile) { return std::to_string(liste * 10000 + zeile) + ",00"; };
    for (const int32_t kZeilen : {60, 1500})
        for (const bool zeilenweise : {false, true}) {
            SCOPED_TRACE(std::to_string(kZeilen) + (zeilenweise ? " line by line" : " list by list"));
            const auto erste = [kZeilen](int liste) { return 1 + (kListen - 1 - liste) * (kZeilen / 5); };
            MetaDataValidierung meta(false, kListen, kZeilen);
            Daten::Werte werte;
            const auto liefere = [&](int liste, int32_t zeile) {
                werte.emplace_back(RtExternalIdentifier("/EUER/Posten/L" + std::to_string(liste), {1, zeile}, -2),
                                   wert(liste, zeile));
            };
            if (zeilenweise) {
                for (int32_t zeile = 1; zeile <= kZeilen; ++zeile)
                    for (int liste = 0; liste < kListen; ++liste)
                        if (zeile >= erste(liste)) liefere(liste, zeile);
            } else {
                for (int liste = 0; liste < kListen; ++liste)
                    for (int32_t zeile = erste(liste); zeile <= kZeilen; ++zeile) liefere(liste, zeile);
            }
            Daten daten(std::move(werte));
            LoggerImpl logger;
            ErgebnisFacade sink;
            CheckCommand command(nullptr, ValidierungsModus(), &meta, &logger);
            command.getRegistry().setDaten(&daten);
            command.checkFormal(nullptr, &sink);
            EXPECT_TRUE(sink.getEntries().empty());
            const FieldStateRegistry& r = command.getRegistry();
            for (int liste = 0; liste < kListen; ++liste) {
                // The key is looked up once per list and then used for all of its lines.
                const FieldStateRegistry::FieldKey key = FieldStateRegistry::keyOf("L" + std::to_string(liste));
                for (int32_t zeile = 1; zeile <= kZeilen; ++zeile)
                    ASSERT_EQ(r.findValue(key, -2, std::vector<int32_t>{1, zeile}),
                              zeile >= erste(liste) ? wert(liste, zeile) : "")
                        << liste << " " << zeile;
            }
        }
}

TEST(FormalCheckTest, HintRunsReportNothingButRefuseAlike)
{
    // The 1 is the regelart. Under the default of 3 used elsewhere, the empty E102 is reported as
    // feldLeer; here the sink stays empty, while the field is refused just the same.
    Lauf lauf({{"/EUER/Allg/E102", {1, 1}, -2, ""}, {"/EUER/Allg/E100", {0, 1}, -2, "1,00"}}, 1);
    EXPECT_TRUE(lauf.keys().empty());
    EXPECT_EQ(lauf.state("E102", {1, 1}), FieldStateRegistry::NotAccessible);
}

TEST(FormalCheckTest, PartialRunChecksOnlyRelevantValues)
{
    // Names only E100, so the other two values of the run lie outside the set.
    const std::set<RtInternalIdentifier> relevant{RtInternalIdentifier("E100", {1, 1}, -2)};
    Lauf lauf({{"/EUER/Allg/E100", {1, 1}, -2, "3,00"},
               {"/EUER/Allg/E102", {1, 1}, -2, ""},
               {"/EUER/Posten/E110", {1, 100}, -2, "1,00"}},
              3, &relevant);
    // The index fault of E110 is reported although the field is not relevant, whereas the empty
    // value of E102 is passed over. The set thus limits the check of the values, not that of the
    // indices.
    EXPECT_EQ(lauf.keys(), std::vector<std::string>{"zuGrosseZeile"});
    EXPECT_EQ(lauf.stored("E100", {1, 1}), "3,00");
    // Absent and not NotAccessible: a value outside the set is neither stored nor refused.
    EXPECT_EQ(lauf.state("E102", {1, 1}), FieldStateRegistry::Absent);

    // An empty set does not mean that nothing is relevant. It acts like a null pointer, and all
    // values are checked.
    const std::set<RtInternalIdentifier> leer;
    Lauf alle({{"/EUER/Allg/E102", {1, 1}, -2, ""}}, 3, &leer);
    EXPECT_EQ(alle.keys(), std::vector<std::string>{"feldLeer"});
}

TEST(FormalCheckTest, CompanionsOfTheCheck)
{
    RepetitionNotUniqueErrorCache cache;
    // Both index lists of the pair are entered. The lookup needs the whole list, so the shorter
    // {1} is not found.
    cache.add({1, 1}, {1, 2});
    EXPECT_TRUE(cache.contains({1, 1}));
    EXPECT_TRUE(cache.contains({1, 2}));
    EXPECT_FALSE(cache.contains({1}));
    cache.setFilled(true);
    // Has to reset the filled flag along with the entries; otherwise an emptied cache would still
    // pass as filled.
    cache.clear();
    EXPECT_FALSE(cache.contains({1, 1}));
    EXPECT_FALSE(cache.isFilled());

    DatenImpl daten;
    FeldWerteIteratorWrapper werte(nullptr, daten.createIterator());
    EXPECT_FALSE(werte.hasNext());
    // With no value to stand on, current() throws instead of returning something, so callers have
    // to ask hasNext() first.
    EXPECT_THROW(werte.current(), std::runtime_error);
}

TEST(FormalCheckTest, OccurrencesMapInTheOrderTheyCome)
{
    // A partner's values come under its delivered occurrence, repeated and
    // out of order; the registry numbers the occurrences in the order they
    // are first met, with a USB index field in the order of that field.
    struct Fall {
        const char* was;
        bool usbIndexFelder;
        Daten::Werte werte;
        // Internal occurrence 1 and 2: the value of S200 stored there.
        const char* erste;
        const char* zweite;
    };
    const auto s200 = [](int32_t lfdNr) { return RtExternalIdentifier("/SE/Allg/S200", {1, 1}, lfdNr); };
    const auto s201 = [](int32_t lfdNr) { return RtExternalIdentifier("/SE/Allg/S201", {1, 1}, lfdNr); };
    // Without index fields, the first S200 delivered becomes occurrence 1: in the descending row
    // that is the delivered 2, so 2,00 is found under 1. The second s200(2) takes no new number,
    // and its 9,00 is dropped. In the last row S200 comes in ascending order, but the index field
    // S201 names occurrence 2 first, and this decides, so 2,00 again ends up under 1.
    const Fall faelle[] = {
        {"ascending", false, {{s200(1), "1,00"}, {s200(2), "2,00"}, {s201(1), "a"}, {s201(2), "b"}}, "1,00", "2,00"},
        {"descending", false, {{s200(2), "2,00"}, {s200(1), "1,00"}, {s201(2), "b"}, {s201(1), "a"}}, "2,00", "1,00"},
        {"repeated", false, {{s200(2), "2,00"}, {s200(2), "9,00"}, {s200(1), "1,00"}, {s201(1), "a"}}, "2,00", "1,00"},
        {"by index field",
         true,
         {{s201(1), "2"}, {s201(2), "1"}, {s200(1), "1,00"}, {s200(2), "2,00"}},
         "1,00",
         "2,00"},
        {"index field descending",
         true,
         {{s201(2), "1"}, {s201(1), "2"}, {s200(1), "1,00"}, {s200(2), "2,00"}},
         "2,00",
         "1,00"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        const ReihenLauf lauf(f.werte, f.usbIndexFelder);
        EXPECT_TRUE(lauf.sink.getEntries().empty());
        const FieldStateRegistry& r = lauf.command.getRegistry();
        // Asks with the internal number, which need not be the delivered one.
        EXPECT_EQ(r.findValue(RtInternalIdentifier("S200", {1, 1}, 1)), f.erste);
        EXPECT_EQ(r.findValue(RtInternalIdentifier("S200", {1, 1}, 2)), f.zweite);
    }
}
