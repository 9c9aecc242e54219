#pragma once

#include "rules/iface/IDefdatenSteuernummer.h"
#include "rules/iface/IFeldtypVordefiniert.h"
#include "rules/value/Pattern.h"

#include <cstddef>
#include <set>
#include <string>

namespace kavronrules_48_0 {

// The verifier of "EinheitswertAktenzeichen", the file reference of a unit
// value: 13, 15 or 19 digits beginning with a tax office, whose leading
// digits name the federal state. Unlike the tax number it is checked mostly
// against tables of its own (per state the length, the fixed fifth digit and
// the check-digit method; per office prefix the known tax offices); the
// host is asked only about offices outside the table, and the four states
// whose references are tax numbers go through the tax-number check.
//
// Display form: the state's digit groups with optional separators (blank,
// "/", "." or "-"), then "@" and the state's two-letter abbreviation,
// without the leading office digits that follow from the state and without
// the fixed fifth digit.
class EWAzVerifier : public IFeldtypVordefiniert {
public:
    static EWAzVerifier& getInstance();

    // 0, or 1601 form, 1602 tax office unknown, 1603 check digit, 1606 fifth
    // digit. Null definition data raise std::invalid_argument.
    int verify(const std::string& wert, const IDefdatenSteuernummer* defdaten) override;
    KonvertierungsErgebnis convert(const std::string& wert, const IDefdatenSteuernummer* defdaten) override;
    KonvertierungsErgebnis convertBack(const std::string& wert, const IDefdatenSteuernummer* defdaten) override;

    // The state number: the first digit when it is 5 or 9, else the first
    // two, read with std::stoi (and its exceptions).
    static int getBundeslandnummer(const std::string& wert);
    // The abbreviation of the state number; empty when no state has it.
    static std::string getLandeskuerzel(int bundeslandnummer);
    int checkAktenzeichen(const std::string& wert, int bundeslandnummer, const IDefdatenSteuernummer* defdaten);
    // pruefwert: the reference without its fifth digit, laenge characters,
    // the last of which is the check digit. Methods 0, 1, 2 and 4.
    static bool checkPruefziffer(const std::string& pruefwert, int laenge, int verfahren);
    // The tax offices of one office prefix that are accepted without asking
    // the host.
    static std::set<int> erzeugeBekannteFinanzaemter(int praefix);

    // The four-digit tax office of a display form.
    static std::string getFinanzamtsnummer(int bundeslandnummer, const std::string& anfang, int stellen);
    // Translates the display-pattern notation (Z digit, B capital letter,
    // "-" optional separator, digits, "@" and "|" as they are) and compiles
    // it.
    static Pattern uebersetzeMuster(const char* text, std::size_t laenge);

    EWAzVerifier(const EWAzVerifier&) = delete;
    EWAzVerifier& operator=(const EWAzVerifier&) = delete;

private:
    EWAzVerifier() = default;
};

} // namespace kavronrules_48_0
