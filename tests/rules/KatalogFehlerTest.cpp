/*
 * Checks the catalogue of formal error texts, from the embedded JSON document through loading and
 * placeholder translation to the lookups. ladeFehlerKatalog turns a document into two tables:
 * texts by runtime id, and texts by error key and verifier number. getFormalerFehlertext and
 * getFehlertextZuFehlerId answer from such texts, with their placeholders already translated into
 * the names that the reporting fills in. Failures are compared by their full message, so the
 * wording of exceptions is part of what is fixed here. The loading tests use small documents of
 * their own and leave the embedded one aside.
 */
#include "FehlerText.h"

#include "rules/format/DefaultFehlerLookup.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>

using namespace kavronrules_48_0;

namespace {

// Only a std::runtime_error counts as the expected failure.
constexpr auto fehlerText = &testhilfe::fehlerTextVon<std::runtime_error>;

} // namespace

TEST(KatalogFehler, EmbeddedDocumentIsTheRepositoryFile)
{
    // Opened in binary mode so that line ends are not converted; the comparison is byte for byte.
    std::ifstream in(std::string(TAVIK_SOURCE_DIR) + "/rules/format/FormaleFehler.json", std::ios::binary);
    ASSERT_TRUE(in);
    std::stringstream inhalt;
    inhalt << in.rdbuf();
    EXPECT_EQ(DefaultFehlerLookup::buildCatalogueJson(), inhalt.str());
}

TEST(KatalogFehler, DocumentShape)
{
    boost::property_tree::ptree baum;
    std::istringstream in(DefaultFehlerLookup::buildCatalogueJson());
    boost::property_tree::read_json(in, baum);
    int eintraege = 0, runtime = 0, vordefiniert = 0;
    for (const auto& e : baum.get_child("formalErrors")) {
        ++eintraege;
        // count gives how many children have that name, so adding it up counts the entries that
        // carry the number.
        runtime += e.second.count("runtimeFormalError");
        vordefiniert += e.second.count("feldTypVordefiniertFehlerId");
        EXPECT_EQ(e.second.count("errorText"), 1u);
        EXPECT_EQ(e.second.count("errorKey"), 1u);
    }
    // The 86 runtime numbers and 27 verifier numbers do not add up to 145, so at least 32 entries
    // carry neither. Adding an entry to the document means adjusting these numbers.
    EXPECT_EQ(eintraege, 145);
    EXPECT_EQ(runtime, 86);
    EXPECT_EQ(vordefiniert, 27);
    EXPECT_EQ(baum.get_child("parameters").size(), 24u);
}

// Every runtime id resolves, and what the reporting fills is all that is
// left: no German placeholder survives the translation.
TEST(KatalogFehler, EveryRuntimeEntryReadsAndIsTranslated)
{
    // A placeholder that the catalogue uses for the first time has to be added here, and the
    // reporting has to fill it.
    const std::set<std::string> gefuellt = {"<fieldName>",
                                            "<fieldPathName>",
                                            "<groupName>",
                                            "<numberOfIndicesSpecified>",
                                            "<numberOfIndicesExpected>",
                                            "<groupIndexSpecified>",
                                            "<maxGroupIndex>",
                                            "<minLength>",
                                            "<maxLength>",
                                            "<minValue>",
                                            "<maxValue>",
                                            "<numberOfDigitsBeforeDecimalPoint>",
                                            "<numberOfDecimalPlaces>",
                                            "<maxNumberOfDecimalPlaces>",
                                            "<trueValue>",
                                            "<falseValue>",
                                            "<dateFormat>",
                                            "<timeIntervalFormat>",
                                            "<decimalSeparator>",
                                            "<zeros>",
                                            "<decimalSeparatorInvalid>"};
    const std::regex platzhalter("<[A-Za-z]+>");
    for (uint32_t id = 1; id <= 86; ++id) {
        // The text needs a name of its own, because the regex iterators below point into it and
        // would dangle after a temporary.
        const std::string text = getFormalerFehlertext(id);
        EXPECT_FALSE(text.empty()) << id;
        for (std::sregex_iterator it(text.begin(), text.end(), platzhalter), ende; it != ende; ++it) {
            EXPECT_EQ(gefuellt.count(it->str()), 1u) << id << ": " << text;
        }
    }
}

TEST(KatalogFehler, QuotedTextsAfterTranslation)
{
    EXPECT_EQ(getFormalerFehlertext(74), "Der Wert des Feldes '$<fieldName>$' darf kein Leerstring sein.");
    EXPECT_EQ(getFormalerFehlertext(80), "Für das Feld '<fieldPathName>' wurden <numberOfIndicesSpecified> Indices "
                                         "spezifiziert, aber <numberOfIndicesExpected> Indices erwartet.");
    // This text has no angle brackets left: '$Feld$' is a fixed part of it and is not filled in.
    EXPECT_EQ(getFormalerFehlertext(86), "Das Feld '$Feld$' enthält einen ungültigen Wert.");
    EXPECT_EQ(getFormalerFehlertext(8), "Feld '$<fieldName>$': Unzulässiges Vorzeichen. Der Wert 0 sowie positive "
                                        "Werte müssen ohne Vorzeichen eingetragen werden.");
    EXPECT_EQ(getFormalerFehlertext(2),
              "Das Feld '$<fieldName>$' muss vom Format '0<decimalSeparator><zeros>' mit genau "
              "<numberOfDecimalPlaces> Nachkommastellen sein. Leerzeichen oder <decimalSeparatorInvalid> sind nicht "
              "zulässig.");
    EXPECT_EQ(getFormalerFehlertext(82), "Die Instanznummer für Kontext '<groupName>' wurde mit <groupIndexSpecified> "
                                         "spezifiziert, es sind aber maximal <maxGroupIndex> erlaubt.");
    // The suffix .Wert in the source text becomes .Value, and the surrounding dollar signs stay.
    EXPECT_EQ(getFormalerFehlertext(85), "Sie haben angegeben, dass Sie Angaben für '$<fieldName>.Value$' machen "
                                         "möchten, haben aber außer der Angabe im Feld '$<fieldName>$' keine weiteren "
                                         "Angaben getätigt.");
    // Id 0 means no error and gives an empty text, while the first id past the catalogue throws.
    // The message ends with a line break, which belongs to the comparison.
    EXPECT_EQ(getFormalerFehlertext(0), "");
    EXPECT_EQ(fehlerText([] { getFormalerFehlertext(87); }), "Unbekannte fehlerId '87'\n");
}

// The texts handed out in place answer as the copies do, failures included,
// and stay where they are from call to call.
TEST(KatalogFehler, TextInPlaceAgreesWithCopy)
{
    for (uint32_t id = 0; id <= 86; ++id) {
        EXPECT_EQ(formalerFehlertext(id), getFormalerFehlertext(id)) << id;
        // Equal addresses show that the text is not rebuilt on each call, so the returned
        // reference refers to one lasting string.
        EXPECT_EQ(&formalerFehlertext(id), &formalerFehlertext(id)) << id;
    }
    // Besides the first id past the end, these include values that would turn negative if read as
    // signed 32-bit numbers; they have to fail like any other unknown id.
    for (const uint32_t id : {87u, 1000u, uint32_t(INT32_MAX) + 1u, UINT32_MAX}) {
        EXPECT_EQ(fehlerText([id] { formalerFehlertext(id); }), fehlerText([id] { getFormalerFehlertext(id); })) << id;
        EXPECT_NE(fehlerText([id] { formalerFehlertext(id); }), "<kein Fehler>") << id;
    }
}

TEST(KatalogFehler, VerifierNumbers)
{
    struct Fall {
        const char* key;
        int id;
        const char* text; // null: must throw
    };
    // The number 0 gives an empty text even under an unknown key. Otherwise key and number must
    // fit together: 704 exists under ungueltigeIDNummer but is unknown under testIDNummer.
    const Fall faelle[] = {
        {"ungueltigeSteuernummer", 1003, "Feld '$<fieldName>$': Sie haben eine ungültige Steuernummer angegeben."},
        {"ungueltigeSteuernummer", 0, ""},
        {"ungueltigeIBAN", 603,
         "Feld '$<fieldName>$': Ungültige IBAN: Die angegebene IBAN entspricht nicht dem für das angegebene Land "
         "definierten formalen Aufbau der IBAN."},
        {"ungueltigeIBAN", 605, nullptr},
        {"gibtEsNicht", 1, nullptr},
        {"gibtEsNicht", 0, ""},
        {"testIDNummer", 705,
         "Feld '$<fieldName>$' ist eine Test-Identifikationsnummer und nur für den Testbetrieb zugelassen."},
        {"testIDNummer", 704, nullptr},
        {"ungueltigesEinheitswertAktenzeichen", 1606,
         "Feld '$<fieldName>$': Sie haben ein ungültiges Aktenzeichen angegeben."},
        {"ungueltigesDatumTTMMJJ", 401,
         "Das Datum im Feld '$<fieldName>$' ist nicht gültig. (Erforderliches Format: TT.MM.JJ)."},
    };
    for (const Fall& f : faelle) {
        if (f.text != nullptr) {
            EXPECT_EQ(getFehlertextZuFehlerId(f.key, f.id), f.text) << f.key << " " << f.id;
        } else {
            EXPECT_EQ(fehlerText([&] { getFehlertextZuFehlerId(f.key, f.id); }),
                      std::string("Unbekannte Kombination aus errorKey '") + f.key + "' und fehlerId '" +
                          std::to_string(f.id) + "'\n");
        }
    }
}

// Every number a verifier can return has a text under its key.
TEST(KatalogFehler, EveryVerifierNumberResolves)
{
    // Numbers are unique within a key, not across keys: 401 appears under both date formats. A
    // verifier that gains a number needs a catalogue entry and a place in this list.
    const std::pair<const char*, std::vector<int>> nummern[] = {
        {"ungueltigeBIC", {101, 102}},
        {"ungueltigeBundesfinanzamtsnummer", {201, 202}},
        {"ungueltigeBundessteuernummer", {301}},
        {"ungueltigesDatumMMJJ", {401}},
        {"ungueltigesDatumTTMMJJ", {401}},
        {"ungueltigeEmail", {501}},
        {"ungueltigeIBAN", {601, 602, 603, 604}},
        {"ungueltigeIDNummer", {701, 702, 703, 704}},
        {"testIDNummer", {705}},
        {"ungueltigesLaenderkuerzel", {801}},
        {"ungueltigeUStIDNr", {901, 902, 903, 904, 905}},
        {"ungueltigeSteuernummer", {1001, 1002, 1003, 1004, 1005}},
        {"ungueltigeDeutscheUStIDNr", {1101, 1102, 1103}},
        {"ungueltigesEinheitswertAktenzeichen", {1601, 1602, 1603, 1606}},
        {"ungueltigeWirtschaftsIdentifikationsnummer", {1701, 1702}},
    };
    for (const auto& [key, ids] : nummern) {
        for (int id : ids) {
            // The inner check reports an empty text and the outer one an exception. Either way the
            // loop goes on, so one run names all numbers without a text.
            EXPECT_NO_THROW(EXPECT_FALSE(getFehlertextZuFehlerId(key, id).empty())) << key << " " << id;
        }
    }
}

TEST(KatalogFehler, PlaceholderTranslation)
{
    // The separator is translated as part of a longer pattern: standing alone it stays as it is,
    // and after the 0 and before the two zeros it becomes <decimalSeparator>.
    EXPECT_EQ(DefaultFehlerLookup::uebersetzePlatzhalter("<DezimalTrenner> <Nullen> 0<DezimalTrenner>00"),
              "<DezimalTrenner> <Nullen> 0<decimalSeparator>00");
    // The context name loses its dollar signs in the translation, whereas the field name keeps
    // them.
    EXPECT_EQ(DefaultFehlerLookup::uebersetzePlatzhalter("'$<FeldName>.Wert$' '$<FeldName>$' '$<KontextName>$'"),
              "'$<fieldName>.Value$' '$<fieldName>$' '<groupName>'");
    // Only the exact whole text takes the enumeration's short placeholder.
    EXPECT_EQ(DefaultFehlerLookup::uebersetzePlatzhalter("Das Feld '$<FeldName>$' enthält einen ungültigen Wert. "),
              "Das Feld '$<fieldName>$' enthält einen ungültigen Wert. ");
}

namespace {

// Builds a minimal document: the given entries first, then one entry for each runtime id from 1 to
// runtimeBis. With the default of 86 it is complete and loads, so a test adds or removes just what
// should fail.
std::string dokument(const std::string& eintraege, int runtimeBis = 86)
{
    std::string s = "{\"formalErrors\": [" + eintraege;
    for (int i = 1; i <= runtimeBis; ++i) {
        // Entries given by the caller end with their own comma.
        s += std::string(i == 1 ? "" : ",") + "{\"runtimeFormalError\": " + std::to_string(i) +
             ", \"errorKey\": \"\", \"errorText\": \"t\"}";
    }
    return s + "], \"parameters\": []}";
}

} // namespace

TEST(KatalogFehler, LoadingFailures)
{
    const std::string p = "Fehler beim Initialisieren der Fehlertexte: ";
    EXPECT_NO_THROW(ladeFehlerKatalog(dokument("")));
    // One id short: with entries 1 to 85 the last runtime id has no text.
    EXPECT_EQ(fehlerText([&] { ladeFehlerKatalog(dokument("", 85)); }),
              p + "Nicht für alle RuntimeFormalErrorEnum ist ein Eintrag vorhanden.");
    EXPECT_EQ(fehlerText([&] {
                  // The generated entries contain 5 as well, so the id occurs twice.
                  ladeFehlerKatalog(dokument("{\"runtimeFormalError\": 5, \"errorKey\": \"\", \"errorText\": \"x\"},"));
              }),
              p + "Mehrmals verwendeter runtimeFormalError 5");
    const std::string a = "{\"feldTypVordefiniertFehlerId\": 7, \"errorKey\": \"k\", \"errorText\": \"x\"},";
    // The number -1 declares that the key uses no numbers, so no other entry may share the key.
    // Both orders are tried below, as the clash must be noticed whichever entry is read first.
    const std::string alle = "{\"feldTypVordefiniertFehlerId\": -1, \"errorKey\": \"k\", \"errorText\": \"x\"},";
    EXPECT_EQ(fehlerText([&] { ladeFehlerKatalog(dokument(a + a)); }),
              p + "Mehrmals verwendete feldTypVordefiniertFehlerId 7");
    const std::string nurEinziger = p + "feldTypVordefiniertFehlerId ERRORKEY_VERWENDET_KEINE_FEHLERIDS muß einziger "
                                        "Eintrag in der FehlerIdZuFehlertextMap sein";
    EXPECT_EQ(fehlerText([&] { ladeFehlerKatalog(dokument(a + alle)); }), nurEinziger);
    EXPECT_EQ(fehlerText([&] { ladeFehlerKatalog(dokument(alle + a)); }), nurEinziger);
    // A verifier number wins over a runtime id in the same entry.
    FehlerKatalog k = ladeFehlerKatalog(dokument(
        "{\"feldTypVordefiniertFehlerId\": 9, \"runtimeFormalError\": 1, \"errorKey\": \"k\", \"errorText\": \"x\"},"));
    // The entry is filed under 9 and its runtime id is ignored. Otherwise id 1 would clash with
    // the generated entry and loading would fail; the count stays at 86.
    EXPECT_EQ(k.fehlerTexteZuKey.at("k").at(9), "x");
    EXPECT_EQ(k.runtimeFehlerTexte.size(), 86u);

    // These are a document cut off after the first brace, one without the error list, and one with
    // a runtime id beyond 86 and no error key.
    for (const std::string& kaputt : {std::string("{"), std::string("{\"parameters\": []}"),
                                      dokument("{\"runtimeFormalError\": 90, \"errorText\": \"x\"},")}) {
        // rfind with start position 0 gives 0 exactly when the message begins with the prefix. The
        // rest is left open, since it can come from the JSON library.
        EXPECT_EQ(fehlerText([&] { ladeFehlerKatalog(kaputt); }).rfind(p, 0), 0u) << kaputt;
    }
}
