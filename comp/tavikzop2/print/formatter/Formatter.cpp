/*
 * Picks a formatter by Feldformat name and has it derive two texts from one stored field value:
 * the printed text, which is returned, and the Kennzahl text, which goes out through a pointer
 * that may be null. The formatters have no fields of their own; what they need comes with the
 * FieldContext, whose dataField must be set, while formatState and printDaten may be null. Print
 * templates come from the global variables of the format state, switches for a single field from
 * the local ones. The registry builds its formatters once and shares them between callers.
 */
#include "comp/tavikzop2/print/formatter/Formatter.h"

#include "comp/tavikzop2/basis/HostLog.h"
#include "host/iface/HostServices.h"
#include "host/iface/IPrintDaten.h"
#include "util/CharacterTable.h"
#include "util/NumberText.h"
#include "util/Punycode.h"
#include "util/TextFunctions.h"
#include "util/Utf8.h"

#include <algorithm>

namespace tavik::print2::businesslogic::formatter {

using tavik::zop2::writeLog;

namespace {

// The characters a to a+n of the value, cut short at the end; empty when
// a lies past the end. Positions count characters, never bytes, so that no
// piece ends inside a UTF-8 sequence; for the digits of a date they are the
// bytes.
std::string teil(const std::string& v, std::size_t a, std::size_t n) { return tavik::util::characterSlice(v, a, n); }

// The result stays empty when there is no format state or the scope has no variables, so a caller
// cannot tell a missing variable from an empty one; hasLokal answers that for the local scope.
std::string variable(FieldContext& c, int scope, const std::string& name)
{
    std::string wert;
    tavik::print2::BaseIntrusivePtr<tavik::print2::FormatStateVariables> vars;
    if (c.formatState != nullptr && c.formatState->getVariables(vars, scope)) vars->getStringVariable(name, wert);
    return wert;
}

bool hasLokal(FieldContext& c, const std::string& name)
{
    tavik::print2::BaseIntrusivePtr<tavik::print2::FormatStateVariables> vars;
    return c.formatState != nullptr && c.formatState->getVariables(vars, tavik::print2::FormatState::LOCAL) &&
           vars->hasVariable(name);
}

// With the template "Wert ${wert}" and the value 7 the result is "Wert 7". An empty template,
// which is also what a missing variable leads to, yields the bare value instead of an empty text.
std::string mitWert(const std::string& vorlage, const std::string& wert)
{
    return vorlage.empty() ? wert : tavik::util::replaceAll(vorlage, "${wert}", wert);
}

} // namespace

// The direct comparison does not depend on a locale, and the bytes of longer UTF-8 sequences drop
// out because they lie above 0x7F. "24.12." becomes "2412".
std::string nurZiffern(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c >= '0' && c <= '9') out += c;
    return out;
}

std::string DefaultFormatter::format(FieldContext& c, std::string* kz) const
{
    const std::string wert = c.dataField->getWert();
    if (kz != nullptr) *kz = wert;
    return wert;
}

// Splits from the right: the last two characters, the two before them, and whatever remains in
// front. Zeros on the left bring a short value to five characters so that the first part is not
// empty: "7" becomes "00007" and then "0/00/07", while "1234567" gives "123/45/67".
std::string ZahlFormatter::formatFlaeche(const std::string& wert)
{
    // Padded and cut by characters, a sequence of four bytes counting as one.
    const std::size_t zeichen = tavik::util::characterCount(wert);
    const std::string v = zeichen < 5 ? std::string(5 - zeichen, '0') + wert : wert;
    const std::size_t n = std::max<std::size_t>(zeichen, 5);
    return teil(v, 0, n - 4) + "/" + teil(v, n - 4, 2) + "/" + teil(v, n - 2, 2);
}

std::string ZahlFormatter::ersetzeDezimalpunkt(const std::string& wert)
{
    return tavik::util::replaceAll(wert, ".", ",");
}

// Reads a value without a comma as an amount in cents: "5" becomes "0,05", "12" becomes "0,12" and
// "1234" becomes "12,34". From three bytes on, a value that has a comma is returned unchanged.
std::string ZahlFormatter::ergaenzeCent(const std::string& v)
{
    switch (v.size()) {
    case 0: return "0,00";
    case 1: return "0,0" + v;
    case 2: return "0," + v;
    default: break;
    }
    if (v.find(',') != std::string::npos) return v;
    // The last two characters are the cents: a text of three bytes or more
    // but fewer characters keeps every one of them after the comma.
    const std::size_t zeichen = tavik::util::characterCount(v);
    const std::size_t vorn = zeichen > 2 ? zeichen - 2 : 0;
    return teil(v, 0, vorn) + "," + teil(v, vorn, 2);
}

std::string ZahlFormatter::format(FieldContext& c, std::string* kz) const
{
    const std::string wert = c.dataField->getWert();
    const std::string format = c.dataField->getFormat();
    if (format == "ha/a/m") {
        const std::string t = formatFlaeche(wert);
        if (kz != nullptr) *kz = t;
        return t;
    }
    if (format == "JJJJ") return wert;
    // The comma must be in place before ergaenzeCent, which recognises decimals by it: "12.5"
    // becomes "12,5" and stays so, but passed on with its point it would come out as "12,.5".
    // Grouping comes last because the cents are cut off by position.
    std::string v = ersetzeDezimalpunkt(wert);
    // The field's number of decimal places decides about the cents, not the class: both Geld
    // formatters inherit this method unchanged.
    if (c.dataField->getAnzahlNachkommastellen() == 2) v = ergaenzeCent(v);
    v = tavik::util::groupThousands(v);
    if (kz != nullptr) *kz = v;
    return v;
}

// Takes the yes templates whatever the value is; the value itself shows only through ${wert} or
// when a template is empty.
std::string JaFormatter::format(FieldContext& c, std::string* kz) const
{
    const std::string wert = c.dataField->getWert();
    const std::string ja = variable(c, tavik::print2::FormatState::GLOBAL, "k_true_drucktext");
    const std::string jaKz = variable(c, tavik::print2::FormatState::GLOBAL, "k_true_kennzahltext");
    if (kz != nullptr) *kz = mitWert(jaKz, wert);
    return mitWert(ja, wert);
}

std::string JaNeinFormatter::format(FieldContext& c, std::string* kz) const
{
    const std::string wert = c.dataField->getWert();
    std::string ja = variable(c, tavik::print2::FormatState::GLOBAL, "k_true_drucktext");
    std::string nein = variable(c, tavik::print2::FormatState::GLOBAL, "k_false_drucktext");
    const std::string jaKz = variable(c, tavik::print2::FormatState::GLOBAL, "k_true_kennzahltext");
    const std::string neinKz = variable(c, tavik::print2::FormatState::GLOBAL, "k_false_kennzahltext");
    const std::string jaWert = hasLokal(c, "jaWert") ? variable(c, tavik::print2::FormatState::LOCAL, "jaWert") : "";
    // "true" and "false" print as "Ja" and "Nein" by their own meaning,
    // whatever the field's yes value: the word never says the opposite.
    const bool wahrheitswert = wert == "true" || wert == "false";
    // Only the two printed words are fixed here; the Kennzahl text still comes from the global
    // templates.
    if (wahrheitswert) {
        ja = "Ja";
        nein = "Nein";
    }
    const bool istJa = wahrheitswert ? wert == "true" : wert == jaWert;
    if (kz != nullptr) *kz = mitWert(istJa ? jaKz : neinKz, wert);
    return mitWert(istJa ? ja : nein, wert);
}

std::string DatumFormatter::format(FieldContext& c, std::string* kz) const
{
    const std::string wert = c.dataField->getWert();
    const std::string muster = c.dataField->getDatumsformat();
    std::string gedruckt = wert;
    std::string kennzahl = nurZiffern(wert);
    // A value too short for its pattern is printed as it is stored, like a
    // value of a pattern without a print form.
    if (muster == "MM") {
        // "03" with the veranlagungszeitraum "2023" gives "03.2023" for both texts.
        gedruckt = wert + "." + c.veranlagungszeitraum;
        kennzahl = gedruckt;
    } else if (muster == "TTMM" && tavik::util::characterCount(wert) >= 2) {
        gedruckt = teil(wert, 0, 2) + "." + teil(wert, 2, 2) + ".";
        kennzahl.clear();
    } else if (muster == "TT.MM.") {
        // The value brings its closing point along: "24.12." prints as "24.12.2023", while the
        // Kennzahl text stays "2412", without the year.
        gedruckt = wert + c.veranlagungszeitraum;
    } else if (muster == "JJJJMMTT" && tavik::util::characterCount(wert) >= 6) {
        // "20231224" prints as "24.12.2023"; the Kennzahl text is left empty.
        gedruckt = teil(wert, 6, 2) + "." + teil(wert, 4, 2) + "." + teil(wert, 0, 4);
        kennzahl.clear();
    }
    if (kz != nullptr) *kz = kennzahl;
    return gedruckt;
}

std::string DatumBereichFormatter::format(FieldContext& c, std::string* kz) const
{
    const std::string wert = c.dataField->getWert();
    if (kz == nullptr) return wert;
    const std::string kennung = c.dataField->getFeldkennung();
    // Eight characters are the slash and the seven digits of the field number, so the path in
    // front does not matter. A shorter kennung cannot match.
    const std::string ende = kennung.size() >= 8 ? kennung.substr(kennung.size() - 8) : kennung;
    const std::string d = nurZiffern(wert);
    // Fewer than twelve digits cannot be split into the range's parts; the
    // digits are the Kennzahl text then, as for any other field.
    if (wert.size() == 21 && (ende == "/0500703" || ende == "/0501903" || ende == "/0503903") && d.size() >= 12) {
        // "01.10.2022-31.03.2023" has 21 bytes and leaves the digits "0110202231032023": day and
        // month start at 0 and 8, the years at 4 and 12.
        std::string von = teil(d, 0, 4), bis = teil(d, 8, 4);
        const std::string startJahr = teil(d, 4, 4), endJahr = teil(d, 12, 4);
        const std::string& jahr = c.veranlagungszeitraum;
        // The years are compared as text, which orders them correctly as long as they all have
        // four digits.
        if ((startJahr < jahr && endJahr < jahr) || (startJahr > jahr && endJahr > jahr)) {
            *kz = "keinWert";
        } else {
            // A range that crosses the edge of the year is cut there: for 2023, 01.10.2022 to
            // 31.03.2023 gives "01013103".
            if (startJahr < jahr) von = "0101";
            if (endJahr > jahr) bis = "3112";
            *kz = von + bis;
        }
        return wert;
    }
    *kz = d;
    return wert;
}

// Branches on the field's own predefined type, not on the Feldformat name that led here. The
// printed text starts as the stored value and is replaced only after a conversion has succeeded,
// so a failure prints what was stored.
std::string VordefiniertFormatter::format(FieldContext& c, std::string* kz) const
{
    const std::string wert = c.dataField->getWert();
    const std::string typ = c.dataField->getVordefinierterTyp();
    const std::string kennung = c.dataField->getFeldkennung();
    std::string gedruckt = wert;
    std::string kennzahl;
    if (typ.empty()) {
        writeLog(4, "Illegales Feldformat für VordefiniertFormatter: " + kennung);
    } else if (typ == "DATUM_MMJJ" || typ == "DATUM_TTMMJJ") {
        kennzahl = nurZiffern(wert);
    } else if (typ == "Steuernummer") {
        kennzahl = wert;
        tavik::plugin2::iface::HostServices* hs = c.printDaten != nullptr ? c.printDaten->getHostServices() : nullptr;
        std::string druck;
        // The host writes into a separate string, so nothing from a failed conversion reaches the
        // printed text.
        if (hs != nullptr && hs->convertToDrucksteuernummer(wert, druck) == 0) gedruckt = druck;
    } else if (typ == "EinheitswertAktenzeichen") {
        kennzahl = wert;
        tavik::plugin2::iface::HostServices* hs = c.printDaten != nullptr ? c.printDaten->getHostServices() : nullptr;
        std::string bescheid;
        if (hs != nullptr && hs->convertToBescheidEWAz(wert, bescheid) == 0)
            gedruckt = bescheid;
        else
            writeLog(4, "VordefiniertFormatter: convertToBescheidEWAz fehlgeschlagen bei Feld " + kennung);
    } else if (typ == "EMail") {
        kennzahl = wert;
        std::string dekodiert;
        if (!tavik::util::utf8str::emailToUnicode(wert, dekodiert)) {
            writeLog(4, "VordefiniertFormatter: Dekodierung von E-Mail-Addresse \"" + wert + "\" in Feld " + kennung +
                            " fehlgeschlagen.");
        } else if (!tavik::util::isValidCharacterSet(dekodiert, true)) {
            writeLog(3, "VordefiniertFormatter: Die E-Mail-Addresse \"" + wert + "\" in Feld " + kennung +
                            " wird nicht dekodiert gedruckt, weil die dekodierte Zeichenfolge Zeichen ausserhalb von "
                            "VDM-ZulZeich beinhaltet.");
        } else {
            gedruckt = dekodiert;
        }
    } else {
        kennzahl = wert;
    }
    if (kz != nullptr) *kz = kennzahl;
    return gedruckt;
}

// The mere presence of the local variable oberflaechenwertDrucken switches to the display text;
// its value is not read. The Kennzahl text is the key in either case.
std::string EnumerationFormatter::format(FieldContext& c, std::string* kz) const
{
    const std::string wert = c.dataField->getWert();
    if (kz != nullptr) *kz = wert;
    // Without print data the display text cannot be looked up: the key is
    // printed.
    if (hasLokal(c, "oberflaechenwertDrucken") && c.printDaten != nullptr)
        return c.printDaten->getAnzeigetext(c.dataField->getFeldkennung(), wert);
    return wert;
}

// The language guarantees that the local static is built once, even when the first calls run
// concurrently. Afterwards the map is only read.
FormatterRegistry& FormatterRegistry::getInstance()
{
    static FormatterRegistry registry;
    return registry;
}

// emplace keeps an existing entry, so a second registration under the same name would have no
// effect.
void FormatterRegistry::registriere(const std::string& name, const tavik::print2::BaseIntrusivePtr<Formatter>& f)
{
    formatter_.emplace(name, f);
}

FormatterRegistry::FormatterRegistry() : default_(new StringFormatter)
{
    using tavik::print2::BaseIntrusivePtr;
    registriere("String", default_);
    registriere("Zahl", BaseIntrusivePtr<Formatter>(new ZahlFormatter));
    registriere("Datum", BaseIntrusivePtr<Formatter>(new DatumFormatter));
    registriere("DatumBereich", BaseIntrusivePtr<Formatter>(new DatumBereichFormatter));
    registriere("GeldBetragMitCent", BaseIntrusivePtr<Formatter>(new GeldMitCentFormatter));
    registriere("GeldBetragOhneCent", BaseIntrusivePtr<Formatter>(new GeldOhneCentFormatter));
    registriere("Ja", BaseIntrusivePtr<Formatter>(new JaFormatter));
    registriere("JaNein", BaseIntrusivePtr<Formatter>(new JaNeinFormatter));
    // One object can serve all these names because it reads the type from the field.
    const BaseIntrusivePtr<Formatter> vordefiniert(new VordefiniertFormatter);
    for (const char* name :
         {"EMail", "IDNr", "EinheitswertAktenzeichen", "IBAN", "BIC", "Steuernummer", "Bundesfinanzamtsnummer",
          "Länderkürzel", "Laenderkuerzel", "UStIdNr", "DATUM_MMJJ", "DATUM_TTMMJJ"})
        registriere(name, vordefiniert);
    registriere("Enumeration", BaseIntrusivePtr<Formatter>(new EnumerationFormatter));
    registriere("NichtAbgeschlosseneEnumeration", default_);
    registriere("Bundessteuernummer", default_);
}

const Formatter* FormatterRegistry::getFormatter(const std::string& feldformat) const
{
    const auto it = formatter_.find(feldformat);
    if (it != formatter_.end()) return it->second.get();
    writeLog(4, "Unbekanntes Feldformat: " + feldformat + ". Es wird das Feldformat 'String' verwendet.");
    return default_.get();
}

} // namespace tavik::print2::businesslogic::formatter
