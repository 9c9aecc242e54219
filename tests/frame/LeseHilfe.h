/*
 * Prepares declaration texts and runs them through the reader. A text comes from erklaerung or
 * dateiInhalt, can be turned into another encoding by inKodierung, and is read by lese or one of
 * its two shortcuts against the shared field catalogue of beispielMeta. The outcome is gathered in
 * a Gelesen, which stays valid after the reader is gone.
 */
#pragma once

// Reads small declaration documents for the tests of the reader and writer.

#include "comp/tavikzop2/xml/ErklaerungssteuerReader.h"
#include "tests/frame/MetaFake.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace tavik::testing {

// Fields of the forms that the tests and the sample declarations use, with
// their paths and format marks from the field catalogue.
inline std::vector<FeldDefinition> beispielFelder()
{
    // These entries give their full path. The last one also sets the third member; the writer test
    // adds a field with that flag and expects its value to be left out without an error.
    std::vector<FeldDefinition> felder = {
        {"/Vorsatzdat/Vorsatzdaten/ordNrArt", "C"},    {"/Vorsatzdat/Vorsatzdaten/unterfallart", "O"},
        {"/Vorsatzdat/Vorsatzdaten/vorgang", "H"},     {"/Vorsatzdat/Vorsatzdaten/Erstelldatum", "O"},
        {"/Vorsatzdat/Vorsatzdaten/Erstellzeit", "O"}, {"/Vorsatzdat/Vorsatzdaten/StNr", "A"},
        {"/Vorsatzdat/Vorsatzdaten/ID", "I"},          {"/Vorsatzdat/Vorsatzdaten/IDEhefrau", "I"},
        {"/Vorsatzdat/Vorsatzdaten/Zeitraum", "O"},    {"/Vorsatzdat/Vorsatzdaten/AbsName", "C"},
        {"/Vorsatzdat/Vorsatzdaten/AbsStr", "C"},      {"/Vorsatzdat/Vorsatzdaten/AbsPlz", "O"},
        {"/Vorsatzdat/Vorsatzdaten/AbsOrt", "C"},      {"/Vorsatzdat/Vorsatzdaten/Bundesfinanzamtsnummer", "C", true},
    };
    // Joins the container and the number to a path: /EUER/AnlEUER801 with 6000201 and P is stored
    // as /EUER/AnlEUER801/6000201 with P.
    const auto dazu = [&](const std::string& container,
                          std::initializer_list<std::pair<const char*, const char*>> liste) {
        for (const auto& [nr, kennzeichen] : liste) {
            felder.push_back({container + "/" + nr, kennzeichen});
        }
    };
    dazu("/EUER/AnlEUER801",
         {{"6000016", "C"}, {"6000011", "C"}, {"6000022", "C"}, {"6000023", "C"}, {"6000024", "O"}, {"6000025", "C"},
          {"6000026", "A"}, {"6000027", "C"}, {"6000302", "T"}, {"6000303", "D"}, {"6000602", "H"}, {"6000603", "H"},
          {"6000604", "H"}, {"6000201", "P"}, {"6000202", "C"}, {"6000203", "P"}, {"6000301", "P"}, {"6000017", "C"},
          {"6000019", "Y"}, {"6000101", "P"}, {"6001201", "P"}, {"6001701", "P"}});
    // The container is part of a field's identity: the writer test asks for 6002302 under
    // AnlEUER801 and expects a failure, as it is listed only here.
    dazu("/EUER/AnlEUER802", {{"6002201", "%"},
                              {"6002301", "%"},
                              {"6002302", "C"},
                              {"6002303", "%"},
                              {"6004001", "%"},
                              {"6004005", "C"},
                              {"6004006", "%"},
                              {"6005301", "P"}});
    dazu("/EUER/AnlEUER803",
         {{"6005501", "P"}, {"6005601", "P"}, {"6006801", "P"}, {"6007002", "P"}, {"6007202", "P"}});
    // A container may have more than two steps; the number is still the last one of the path.
    dazu("/EUER/AnlEUER803/Zusaetzliche_Angaben", {{"6006601", "%"}, {"6006701", "%"}});
    // The first step of the path is what the writer test expects as the name of the Vordruck, here
    // AVEUER, unless a renaming is given.
    dazu("/AVEUER/AnlEUERAnlV811", {{"6007011", "C"},
                                    {"6007012", "%"},
                                    {"6007013", "%"},
                                    {"6007014", "%"},
                                    {"6007015", "%"},
                                    {"6007022", "%"},
                                    {"6007023", "%"}});
    dazu("/SE/SE_Beteiligter",
         {{"6300001", "C"}, {"6300002", "A"}, {"6300003", "C"}, {"6300004", "I"}, {"6300005", "Y"}});
    dazu("/SE/SE_Gewinnermittlung_Sonderbetriebseinnahmen", {{"6300010", "P"}, {"6301201", "P"}});
    dazu("/SE/SE_Gewinnermittlung_Sonderbetriebsausgaben", {{"6301601", "P"},
                                                            {"6301602", "C"},
                                                            {"6301603", "P"},
                                                            {"6305301", "P"},
                                                            {"6305501", "P"},
                                                            {"6305601", "P"},
                                                            {"6306801", "P"},
                                                            {"6307002", "P"},
                                                            {"6307202", "P"}});
    dazu("/AVSE/AVSE_Beteiligter", {{"6500001", "C"}, {"6500002", "A"}, {"6500003", "C"}});
    dazu("/AVSE/AnlAVSE851", {{"6507011", "C"}, {"6507012", "%"}, {"6507013", "%"}});
    dazu("/ER/ER_Beteiligter", {{"6600001", "C"}, {"6600002", "A"}, {"6600003", "C"}});
    dazu("/ER/Mehrbetraege/Gebaeude",
         {{"6607031", "C"}, {"6607032", "%"}, {"6607033", "%"}, {"6607036", "%"}, {"6607037", "%"}});
    dazu("/ER/Mehrbetraege/Gesamtsumme", {{"6600810", "P"}});
    dazu("/ER/Minderbetraege/Kraftfahrzeuge", {{"6607310", "C"}, {"6607326", "%"}, {"6607327", "%"}});
    dazu("/ER/Minderbetraege/Gesamtsumme", {{"6600820", "P"}});
    dazu("/ER/Gewinn_Verlust", {{"6600830", "P"}, {"6600889", "P"}});
    // Each call builds a new list, so a test can make its own MetaDatenartFake from it and add or
    // change fields there.
    return felder;
}

// Built on the first call and then shared by all tests of the process. It is constant, so no test
// can change the fields another one sees.
inline const MetaDatenartFake& beispielMeta()
{
    static const MetaDatenartFake meta(beispielFelder());
    return meta;
}

// Owns the data that was read, so it can be moved but not copied. daten is never null at the
// start, even if reading fails.
struct Gelesen {
    uint32_t code = 0;
    std::unique_ptr<zop2::ZOPErklDaten> daten = std::make_unique<zop2::ZOPErklDaten>();
    std::string meldung;
    uint64_t blockAnfang = 0;
    uint64_t blockEnde = 0;
};

// Uses a new reader for each call, so nothing carries over from one document to the next. A test
// can pass another catalogue, or null, in place of the default one.
inline Gelesen lese(const std::string& xml, zop2::ErklaerungssteuerReader::Dialekt dialekt,
                    const kavronrules_48_0::IMetaDatenartVZApp* meta = &beispielMeta())
{
    Gelesen ergebnis;
    zop2::ErklaerungssteuerReader reader(nullptr);
    // A failure does not end the function: the message and the block bounds are fetched either
    // way, and the test has to look at code first.
    ergebnis.code = reader.readErklXmlDaten(*ergebnis.daten, dialekt, xml, meta);
    // Copied out now, because the reader ends with this function.
    ergebnis.meldung = reader.getLetzteMeldung();
    ergebnis.blockAnfang = reader.getBlockAnfang();
    ergebnis.blockEnde = reader.getBlockEnde();
    return ergebnis;
}

inline Gelesen leseEds(const std::string& xml) { return lese(xml, zop2::ErklaerungssteuerReader::Dialekt::EDS); }

inline Gelesen leseNds(const std::string& xml) { return lese(xml, zop2::ErklaerungssteuerReader::Dialekt::NDS); }

inline std::string dateiInhalt(const std::string& pfad)
{
    // Binary mode keeps line ends and other bytes as they are in the file, which matters for
    // positions and encodings.
    std::ifstream datei(pfad, std::ios::binary);
    std::ostringstream inhalt;
    // A file that cannot be opened gives an empty text and no error, just as an empty file does.
    inhalt << datei.rdbuf();
    return inhalt.str();
}

// A declaration with the given content of "Jahressteuererklaerung" (after
// the "Vorsatz") inside a complete envelope.
inline std::string erklaerung(const std::string& felder, const std::string& vorsatz = "<Zeitraum>2019</Zeitraum>",
                              const std::string& version = "1")
{
    // The arguments are inserted as they stand, without escaping. That lets a test pass elements
    // or broken XML, but special characters in a value have to be escaped by the caller. The
    // prolog names UTF-8 in every case, also when inKodierung converts the text later.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<Kavron xmlns=\"http://www.kavron.example/kavronxml/schema/v11\"><TransferHeader/><DatenTeil>"
           "<Nutzdatenblock><NutzdatenHeader version=\"11\"><NutzdatenTicket>T1</NutzdatenTicket>"
           "<Empfaenger id=\"F\">9198</Empfaenger></NutzdatenHeader><Nutzdaten>"
           "<Jahressteuererklaerung version=\"" +
           version + "\"><Vorsatz unterfallart=\"77\" ordNrArt=\"S\" vorgang=\"01\">" + vorsatz + "</Vorsatz>" +
           felder + "</Jahressteuererklaerung></Nutzdaten></Nutzdatenblock></DatenTeil></Kavron>";
}

// A text of UTF-8 in another encoding: "ISO-8859-1" (characters beyond it
// as '?'), "UTF-16LE", "UTF-16BE", "UCS-4LE", "UCS-4BE" or "UTF-8" itself.
inline std::string inKodierung(const std::string& utf8, const std::string& kodierung)
{
    if (kodierung == "UTF-8") {
        return utf8;
    }
    std::u32string zeichen;
    // Decodes to code points first. The input has to be complete, valid UTF-8: neither stray bytes
    // nor a sequence cut off at the end is checked for.
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // The first byte tells the length of the sequence: 0xC3 is below 0xE0 and so starts one of
        // two bytes.
        const int laenge = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        // The mask keeps the payload bits of the first byte. For 0xC3 0xA4 it is 0x1F and leaves
        // 3; the next byte adds its six low bits, 0x24, which gives 0xE4.
        char32_t c = laenge == 1 ? b : b & (0x7F >> laenge);
        for (int k = 1; k < laenge; ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        zeichen.push_back(c);
        i += static_cast<std::size_t>(laenge);
    }
    const bool gross = kodierung.ends_with("BE");
    const auto einheit = [&](std::string& aus, uint32_t wert, int bytes) {
        for (int k = 0; k < bytes; ++k) {
            // Picks the byte for place k, the high one first for big endian. 0x20AC in two bytes
            // becomes 20 AC, or AC 20 for little endian.
            const int schieben = 8 * (gross ? bytes - 1 - k : k);
            aus.push_back(static_cast<char>((wert >> schieben) & 0xFF));
        }
    };
    std::string aus;
    // No byte order mark is added. One at the start of the UTF-8 text is converted like any other
    // character, so a test that needs it puts it there.
    for (const char32_t c : zeichen) {
        if (kodierung == "ISO-8859-1") {
            // The first 256 code points are the ISO-8859-1 characters, so the number is the byte.
            aus.push_back(c < 0x100 ? static_cast<char>(c) : '?');
        } else if (kodierung.starts_with("UCS-4")) {
            einheit(aus, c, 4);
        } else if (c > 0xFFFF) {
            // A code point beyond 0xFFFF needs two UTF-16 units. For 0x1F600 the rest is 0xF600:
            // its upper bits give 0xD83D, its lower ten 0xDE00. The order of the two units is the
            // same for both byte orders.
            einheit(aus, 0xD800 + ((c - 0x10000) >> 10), 2);
            einheit(aus, 0xDC00 + ((c - 0x10000) & 0x3FF), 2);
        } else {
            // An encoding name that none of the checks knows also ends up as UTF-16, little endian
            // unless it ends in BE.
            einheit(aus, c, 2);
        }
    }
    return aus;
}

} // namespace tavik::testing
