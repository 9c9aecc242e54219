/*
 * Builds rule metadata in memory from one table of field rows, together with simple format and
 * field classes that tests can use directly. The constructor of MetaDataValidierung spreads the
 * rows over maps keyed by unique name and by path, and the query methods answer from these maps.
 * Rows hold plain pointers to formats that are members of the same object, so that object has to
 * stay in place while its rows are in use. Format checks report through the result object of the
 * FormatCheckContext as well as through their return code. Many getters return references, which
 * is why empty answers and computed paths are kept in members or static objects.
 */
#pragma once

// A small data kind for the tests of the registry, the formal check and the
// rule run: a main-form area without occurrences, an annex area with up to
// three occurrences, an asset list whose rows carry an index field, and an
// area whose first index is named by an index field.

#include "rules/format/FormatCheckContext.h"
#include "rules/format/FormatDefinitionDatum.h"
#include "rules/format/FormatDefinitionString.h"
#include "rules/format/FormatDefinitionZahl.h"
#include "rules/iface/IErgebnis.h"
#include "rules/iface/IFormatDefinition.h"
#include "rules/iface/IMetaDataValidierung.h"
#include "rules/iface/IMetaFeld.h"
#include "rules/meta/MetaTabellen.h"
#include "rules/value/RationalNumber.h"
#include "rules/value/RuntimeUtils.h"

#include <boost/date_time/gregorian/gregorian_types.hpp>

#include <deque>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace rulefixture {

using namespace kavronrules_48_0;

// A number format of index fields with a default value.
class FormatDefinitionMitSValue : public IFormatDefinition {
public:
    // An empty sValue leaves sValue_ as an empty boost::any, so a caller can tell "no default"
    // from a default text.
    explicit FormatDefinitionMitSValue(bool vorzeichen, std::string sValue = "") : vorzeichen_(vorzeichen)
    {
        // The explicit std::string decides the type stored in the boost::any. From the bare
        // literal it would hold character data of another type, and a cast to std::string would
        // fail.
        feldtyp_ = std::string("GeldBetragMitCent");
        if (!sValue.empty()) sValue_ = sValue;
    }
    // Returns 0 for an accepted text and 1 for a rejected one.
    int32_t validate(FormatCheckContext& c, const IMetaDataValidierung*) const override
    {
        const std::string& v = c.getWert();
        // An empty value is rejected here: ok starts as false and the loop has nothing to look at.
        bool ok = !v.empty();
        // Tests characters, not the shape of the number. A minus counts only at position 0 and
        // only with vorzeichen_ set: "-12,50" then passes, "1-2" does not. The cast to unsigned
        // char is needed because std::isdigit is undefined for negative char values, such as the
        // bytes of an umlaut.
        for (std::size_t i = 0; i < v.size(); ++i)
            ok = ok && (std::isdigit(static_cast<unsigned char>(v[i])) || v[i] == ',' ||
                        (i == 0 && v[i] == '-' && vorzeichen_));
        if (ok) return 0;
        // Suppression drops only the message; the return code still tells the caller that the
        // value was rejected.
        if (!c.isUnterdrueckt())
            c.getErgebnis()->addFehler(KATEGORIE_FORMALE_PRUEFUNG, "zahlHatUngueltigeZeichen", *c.getIdentifier(),
                                       "Ungueltige Zahl " + v);
        return 1;
    }
    // An unknown key gives an empty boost::any, whereas MetaFeld::getWert throws for one.
    const boost::any& getProperty(const std::string& key) const override
    {
        if (key == "Feldtyp") return feldtyp_;
        if (key == "SValue") return sValue_;
        return leer_;
    }
    std::string getNullWert(const IMetaDataValidierung*, const DarstellungsInformation&) const override
    {
        return "0,00";
    }
    int32_t getFormatArt() const override { return 0; }
    std::string convert(const std::string& value, const DarstellungsInformationIntern&, bool toDisplay,
                        const IDefdatenSteuernummer*) const override
    {
        std::string out = value;
        // Replaces one separator and leaves other characters alone: with toDisplay "1234.50"
        // becomes "1234,50", without it "1234,50" becomes "1234.50".
        for (char& ch : out)
            if (ch == (toDisplay ? '.' : ',')) ch = toDisplay ? ',' : '.';
        return out;
    }
    int32_t compare(const std::string& a, const std::string& b) const override
    {
        const RationalNumber x(a), y(b);
        // Orders by numeric value, so "9" comes before "10". Only operator< is used; two values of
        // which neither is smaller count as equal.
        return x < y ? -1 : (y < x ? 1 : 0);
    }

private:
    bool vorzeichen_;
    boost::any feldtyp_, sValue_, leer_;
};

// A text format whose property Feldtyp can be chosen; "testId" reports the
// accepted key for values starting with "0".
class FormatDefinition : public IFormatDefinition {
public:
    explicit FormatDefinition(std::string feldtyp = "Text", bool testId = false) : testId_(testId)
    {
        feldtyp_ = std::move(feldtyp);
    }
    int32_t validate(FormatCheckContext& c, const IMetaDataValidierung*) const override
    {
        // For an empty value, index 0 of a std::string yields the null character, so the test is
        // false and the value is accepted.
        if (testId_ && c.getWert()[0] == '0') {
            if (!c.isUnterdrueckt())
                c.getErgebnis()->addFehler(KATEGORIE_FORMALE_PRUEFUNG, FEHLERKEY_TEST_ID_NUMMER, *c.getIdentifier(),
                                           "Testnummer");
            // The code 2 keeps this outcome apart from a pass (0) and from the 1 that
            // FormatDefinitionMitSValue returns for a bad text. With testId_ set, "0123" gives 2
            // and "123" gives 0.
            return 2;
        }
        return 0;
    }
    const boost::any& getProperty(const std::string& key) const override { return key == "Feldtyp" ? feldtyp_ : leer_; }
    std::string getNullWert(const IMetaDataValidierung*, const DarstellungsInformation&) const override { return ""; }
    int32_t getFormatArt() const override { return 1; }
    // Compares as text, so "10" comes before "9", unlike in FormatDefinitionMitSValue. Callers may
    // rely on the sign only, not on a particular number.
    int32_t compare(const std::string& a, const std::string& b) const override { return a.compare(b); }

private:
    bool testId_;
    boost::any feldtyp_, leer_;
};

class MetaFeld : public IMetaFeld {
public:
    MetaFeld(std::string unique, std::string pfad) : unique_(std::move(unique)), pfad_(std::move(pfad))
    {
        // Copies from the members, because the parameters have already been moved from. The
        // boost::any copies let getWert return a reference.
        uniqueAny_ = unique_;
        pfadAny_ = pfad_;
    }
    const std::set<std::string>& getSchluessel() const override
    {
        static const std::set<std::string> keys{"UniqueName", "PfadName"};
        return keys;
    }
    const std::string& getName() const override { return unique_; }
    // Accepts exactly the keys that getSchluessel lists; a key added in one place is needed in the
    // other too.
    const boost::any& getWert(const std::string& key) const override
    {
        if (key == "UniqueName") return uniqueAny_;
        if (key == "PfadName") return pfadAny_;
        throw std::invalid_argument("key " + key);
    }
    const std::string& getSbKzWert(const std::vector<long>&, const std::string&) const override { return leer_; }
    boost::any getWertParams(const std::string&, const std::vector<boost::any>&) const override { return {}; }
    const std::pair<std::string, std::string>& getSbKzEintrag(const std::vector<long>&,
                                                              const std::string&) const override
    {
        // Static, so that the returned reference outlives the call.
        static const std::pair<std::string, std::string> none;
        return none;
    }
    std::string convert(const std::string& wert, const DarstellungsInformation*, bool,
                        const IDefdatenSteuernummer*) const override
    {
        return wert;
    }

private:
    std::string unique_, pfad_, leer_;
    boost::any uniqueAny_, pfadAny_;
};

// One row of the field table. It owns neither its texts nor its format: the pointers lead to
// string literals, to entries of namen_, or to format members of MetaDataValidierung.
struct FeldZeile {
    const char* unique;
    const char* pfad;
    // One maximum per index level, outermost first. The last entry is what getMaxZeile reports, so
    // the vector must not be empty.
    std::vector<long> maxIndices;
    // The rows use either 3 or -2; getMaxUSB also answers -2 for names that are not fields.
    int32_t maxUsb;
    const IFormatDefinition* format;
    bool indexField;
};

class MetaDataValidierung : public IMetaDataValidierung {
public:
    // Formats shared by the rows.
    // Amounts with exactly two decimals, with and without a minus sign.
    FormatDefinitionZahl betrag{ZahlFormatDaten{true, true, false, 12, 2, -1, -1, 4, -1, 16, true, "", ""}};
    FormatDefinitionZahl betragOhneMinus{ZahlFormatDaten{false, true, false, 12, 2, -1, -1, 4, -1, 15, true, "", ""}};
    FormatDefinitionMitSValue artMitDefault{false, "1"};
    FormatDefinitionDatum datum{DatumFormatDaten{"dd.MM.yyyy", false, 0}};
    FormatDefinitionDatumBereich zeitraum{DatumBereichFormatDaten{"dd.MM.yyyy", false, 0, "-", 0}};
    // Day-month ranges that may cross the turn of the year, and month ranges.
    FormatDefinitionDatumBereich jahreswechsel{DatumBereichFormatDaten{"dd.MM", false, 0, "-", 1}};
    FormatDefinitionDatumBereich monate{DatumBereichFormatDaten{"MM.yyyy", false, 0, "-", 0}};
    FormatDefinitionString text{StringFormatDaten{-1, 200, 0, 200, nullptr, nullptr, true, false}};
    FormatDefinitionString ungeprueft{StringFormatDaten{-1, 5, 0, 5, nullptr, nullptr, false, true}};
    FormatDefinition enumeration{"Enumeration"};
    FormatDefinition idNummer{"IDNr", true};

    // extraListFields adds amount lists L0, L1, ... of listLines lines
    // each, for declarations of many values.
    explicit MetaDataValidierung(bool usbIndexFields = false, int extraListFields = 0, long listLines = 99)
    {
        // Columns follow FeldZeile: unique name, path, index maxima, maxUsb, format, index field
        // flag.
        const FeldZeile zeilen[] = {
            {"E100", "/EUER/Allg/E100", {1, 1}, -2, &betrag, false},
            {"E101", "/EUER/Allg/E101", {1, 1}, -2, &betragOhneMinus, false},
            {"E102", "/EUER/Allg/E102", {1, 1}, -2, &text, false},
            {"E103", "/EUER/Allg/E103", {1, 1}, -2, &enumeration, false},
            {"E104", "/EUER/Allg/E104", {1, 1}, -2, &idNummer, false},
            {"E105", "/EUER/Allg/E105", {1, 1}, -2, &ungeprueft, false},
            {"E110", "/EUER/Posten/E110", {1, 99}, -2, &betrag, false},
            {"E111", "/EUER/Posten/E111", {1, 99}, -2, &betragOhneMinus, false},
            {"E112", "/EUER/Posten/E112", {1, 99}, -2, &text, false},
            {"E120", "/EUER/Allg/E120", {1, 1}, -2, &datum, false},
            {"E121", "/EUER/Posten/E121", {1, 99}, -2, &zeitraum, false},
            {"E122", "/EUER/Posten/E122", {1, 99}, -2, &jahreswechsel, false},
            {"E123", "/EUER/Posten/E123", {1, 99}, -2, &monate, false},
            {"S200", "/SE/Allg/S200", {1, 1}, 3, &betrag, false},
            {"S201", "/SE/Allg/S201", {1, 1}, 3, &text, false},
            {"WArt", "/AV/WG/WArt", {1, 5, 1}, -2, &artMitDefault, true},
            {"WBetrag", "/AV/WG/WBetrag", {1, 5, 1}, -2, &betrag, false},
            {"ZArt", "/ZA/ZArt", {5, 1}, -2, &text, true},
            {"ZBetrag", "/ZA/ZBetrag", {5, 1}, -2, &betrag, false},
        };
        // Copied into a vector because the generated list rows are appended to the fixed ones.
        std::vector<FeldZeile> alle(std::begin(zeilen), std::end(zeilen));
        for (int k = 0; k < extraListFields; ++k) {
            // The rows keep c_str() pointers, so these strings must not move. A deque leaves
            // existing elements in place when it grows at the end; a vector could relocate them,
            // and short strings carry their characters inside the object. For k = 0 the two
            // entries are "L0" and "/EUER/Posten/L0".
            const std::string& unique = namen_.emplace_back("L" + std::to_string(k));
            const std::string& pfad = namen_.emplace_back("/EUER/Posten/" + unique);
            alle.push_back({unique.c_str(), pfad.c_str(), {1, listLines}, -2, &betrag, false});
        }
        // Has to run before indexFields_ is filled, since the entries there point at objects
        // created in metaFelder_.
        for (const auto& z : alle) {
            felder_.emplace(z.unique, z);
            uniqueByPfad_[z.pfad] = z.unique;
            metaFelder_[z.unique] = std::make_unique<MetaFeld>(z.unique, z.pfad);
        }
        // Areas are listed by hand and not derived from the rows. A row under a new area needs its
        // path here too, or istContainer answers false for that area.
        for (const char* c : {"/EUER", "/EUER/Allg", "/EUER/Posten", "/SE", "/SE/Allg", "/AV", "/AV/WG", "/ZA"})
            containers_.insert(c);
        // Borrows the pointer from metaFelder_; at() throws if the row WArt is missing from the
        // table.
        indexFields_["/AV/WG"] = {metaFelder_.at("WArt").get()};
        // The rows of area ZA are named by ZArt, directly under the area.
        indexFields_["/ZA"] = {metaFelder_.at("ZArt").get()};
        // Without the flag the list stays empty. S201 is one of the two rows with a maxUsb of 3.
        if (usbIndexFields) usbNames_ = {"S201"};
        // Covers the printable ASCII range from 0x20 to 0x7e; the next loop adds tab, line ends,
        // umlauts, sharp s and the euro sign.
        for (char16_t ch = 0x20; ch < 0x7f; ++ch) zeichen_.insert(ch);
        for (char16_t ch : {u'\t', u'\r', u'\n', u'\u00e4', u'\u00f6', u'\u00fc', u'\u00df', u'\u20ac'})
            zeichen_.insert(ch);
    }

    // Replaces the whole set, including the characters entered by the constructor.
    void setErlaubteZeichen(const std::unordered_set<char16_t>& z) override { zeichen_ = z; }
    const std::unordered_set<char16_t>& getErlaubteZeichen() const override { return zeichen_; }
    const std::vector<std::string>& getUsbIndexFieldNames() const override { return usbNames_; }
    const boost::posix_time::ptime& getReferenceDate() const override { return referenz_; }
    const std::string& getAnwendung() const override { return anwendung_; }
    const std::string& getDatenart() const override { return datenart_; }
    bool isVZbasiert() const override { return true; }
    const std::string& getVZ() const override { return vz_; }
    const std::string& getAppVersion() const override { return vz_; }
    const std::string& getVersion() const override { return version_; }
    char getDezimaltrenner() const override { return ','; }
    // Written separately from vz_ and referenz_, which also carry 2019; the three have to be
    // changed together to stay consistent.
    uint32_t getVZJahr() const override { return 2019; }

    const std::string& getPfadName(const std::string& name) const override
    {
        // Rows store the path as const char*, but a std::string reference is returned, so the text
        // is kept in pfade_. Repeated calls assign the same text to the same map node, and earlier
        // references stay valid.
        if (const auto hit = felder_.find(name); hit != felder_.end()) return pfade_[name] = hit->second.pfad;
        if (containers_.count(name)) return *containers_.find(name);
        // Stores the field path in containers_ merely to have a lasting string to refer to. From
        // then on that set also holds paths that are not areas, which istContainer must filter
        // out.
        if (uniqueByPfad_.count(name)) return *containers_.emplace(name).first; // a field's own path
        throw std::invalid_argument("Container " + name + " in Regelmenge nicht definiert");
    }
    // Accepts a unique name, a field path or an area path; an area is returned unchanged. Field
    // paths are looked up before containers_, because getPfadName may have put them there:
    // "/ZA/ZArt" gives "ZArt" in either case.
    const std::string& getUniqueName(const std::string& name) const override
    {
        if (felder_.count(name)) return felder_.find(name)->first;
        if (const auto hit = uniqueByPfad_.find(name); hit != uniqueByPfad_.end()) return hit->second;
        if (containers_.count(name)) return *containers_.find(name);
        throw std::invalid_argument("Feld " + name + " in Regelmenge nicht definiert");
    }
    bool istFeld(const std::string& name) const override { return felder_.count(name) || uniqueByPfad_.count(name); }
    bool istContainer(const std::string& pfad) const override
    {
        // The second condition excludes field paths that getPfadName added to containers_, so the
        // answer does not depend on earlier calls.
        return containers_.count(pfad) && !uniqueByPfad_.count(pfad);
    }
    const std::vector<long>& getMaxIndices(const IMetaEntity& e) const override
    {
        return zeile(e.getName()).maxIndices;
    }
    const std::vector<long>& getMaxIndicesOfField(const std::string& unique) const override
    {
        return zeile(unique).maxIndices;
    }
    // Answers {1, 5} whatever the path, independent of the maxima in the rows.
    const std::vector<long>& getMaxIndicesOfContainer(const std::string&) const override { return containerMax_; }
    int getValidierungsNummer(const std::string& unique) const override
    {
        // The position in the sorted map, not in the table. S200 has number 13 by default, but 15
        // with two extra list fields, because L0 and L1 sort before it. An unknown name gives the
        // number of fields instead of an error.
        return int(std::distance(felder_.begin(), felder_.find(unique)));
    }
    bool istUniqueName(const std::string& name) const override { return felder_.count(name) != 0; }
    bool isNotA12DV() const override { return true; }
    const std::vector<const IMetaFeld*>& getIndexFields(const std::string& pfad) const override
    {
        // Shared empty list for paths without index fields, so that a reference can be returned.
        static const std::vector<const IMetaFeld*> keine;
        const auto hit = indexFields_.find(pfad);
        return hit != indexFields_.end() ? hit->second : keine;
    }
    bool isIndexField(const std::string& unique) const override { return zeile(unique).indexField; }
    bool hasIndexFields() const override { return true; }
    bool isExplicitlyMandatory(const std::string&) const override { return false; }
    const IMetaFeld& getMetaFeld(const std::string& name) const override
    {
        // getUniqueName already throws for unknown names. An area path passes it unchanged and is
        // then caught by the check below.
        const auto hit = metaFelder_.find(getUniqueName(name));
        if (hit == metaFelder_.end()) throw std::invalid_argument("The set of fields does not contain " + name + ".");
        return *hit->second;
    }
    std::set<std::string> getEntityNames(const std::string&) const override { return {}; }
    std::set<std::string> getContainerListe(const std::string&) const override { return {}; }
    std::set<std::string> getFelderListe(const std::string& pfad) const override
    {
        std::set<std::string> out;
        // The parent path must equal pfad exactly, not merely start with it. If no field matches,
        // the set is empty.
        for (const auto& [unique, z] : felder_)
            if (parentPath(z.pfad) == pfad) out.insert(unique);
        return out;
    }
    // Takes a unique name or a field path: "S200" and "/SE/Allg/S200" both give 3.
    int32_t getMaxUSB(const std::string& name) const override
    {
        const auto hit = felder_.find(name);
        if (hit != felder_.end()) return hit->second.maxUsb;
        if (const auto p = uniqueByPfad_.find(name); p != uniqueByPfad_.end()) return felder_.at(p->second).maxUsb;
        return -2;
    }
    const IFormatDefinition* getFormatDefinition(const std::string& unique) const override
    {
        // Looks up unique names only; a field path gives nullptr here, although getMaxUSB would
        // accept it.
        const auto hit = felder_.find(unique);
        return hit != felder_.end() ? hit->second.format : nullptr;
    }
    int32_t getMaxZeile(const std::string& unique) const override
    {
        const auto hit = felder_.find(unique);
        // Takes the innermost index: 99 for E110 with {1, 99}, but 1 for ZArt with {5, 1}.
        // Anything that is not a unique name gives 0.
        return hit != felder_.end() ? int32_t(hit->second.maxIndices.back()) : 0;
    }

private:
    // Common row lookup by unique name or field path, used by the getters that throw for a wrong
    // name.
    const FeldZeile& zeile(const std::string& name) const
    {
        const auto hit = felder_.find(getUniqueName(name));
        // Reached for area paths, which getUniqueName returns unchanged but which have no row.
        if (hit == felder_.end()) throw std::invalid_argument("Feld " + name + " in Regelmenge nicht definiert");
        return hit->second;
    }

    // Owns the texts of the generated list rows, to which felder_ points; it stays empty without
    // extra list fields.
    std::deque<std::string> namen_;
    std::map<std::string, FeldZeile> felder_;
    std::map<std::string, std::string> uniqueByPfad_;
    // Owns the field objects; indexFields_ and the references from getMetaFeld depend on them
    // staying alive.
    std::map<std::string, std::unique_ptr<MetaFeld>> metaFelder_;
    // This map and containers_ are mutable because the const getPfadName writes to them, so
    // sharing one object between threads needs a lock outside.
    mutable std::map<std::string, std::string> pfade_;
    mutable std::set<std::string> containers_;
    std::map<std::string, std::vector<const IMetaFeld*>> indexFields_;
    std::vector<std::string> usbNames_;
    std::unordered_set<char16_t> zeichen_;
    std::vector<long> containerMax_{1, 5};
    boost::posix_time::ptime referenz_{boost::gregorian::date(2019, 1, 1)};
    std::string anwendung_ = "Fixture", datenart_ = "77", vz_ = "2019", version_ = "5.0";
};

} // namespace rulefixture
