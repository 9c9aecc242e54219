#pragma once

#include "rules/iface/IDefdatenSteuernummer.h"
#include "rules/iface/IFeldtypVordefiniert.h"
#include "rules/value/Pattern.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace kavronrules_48_0 {

// The verifier of "Steuernummer", the 13-digit transfer form of a German tax
// number, and its conversion from and to the display form of its federal
// state. Every per-state rule (layout, known tax offices, negative patterns,
// check-digit method) comes from the host's definition data; the verifier
// contributes the order of the tests and the arithmetic of the four methods.
//
// Transfer form: digits 1-2 the state number, 1-4 the tax office, 5 always
// "0", then the district number (getBezirkLaenge digits), the
// distinguishing number and the check digit.
class SteuernummerVerifier : public IFeldtypVordefiniert {
public:
    static SteuernummerVerifier& getInstance();

    // 0, or 1001 form, 1002 tax office unknown, 1003 district 0, 1004 a
    // negative pattern matches, 1005 check digit (or unknown method).
    int verify(const std::string& wert, const IDefdatenSteuernummer* defdaten) override;
    // Display form ("...@" and the state number) to transfer form.
    KonvertierungsErgebnis convert(const std::string& wert, const IDefdatenSteuernummer* defdaten) override;
    // Transfer form to display form; only valid numbers are converted.
    KonvertierungsErgebnis convertBack(const std::string& wert, const IDefdatenSteuernummer* defdaten) override;

    // The check shared with the federal tax number and the unit-value file
    // reference: muster is the caller's outer form, whose groups 1 and 2
    // give the tax office (none without groups); finanzamtBekannt is the
    // caller's answer whether that office exists.
    int checkSteuernummer(const std::string& wert, const IDefdatenSteuernummer* defdaten, const Pattern& muster,
                          bool finanzamtBekannt);

    // The error text of verify's result; empty for a valid number.
    std::string getFehlertext(const std::string& wert, const IDefdatenSteuernummer* defdaten);

    // The compiled display pattern of a layout, cached by its text.
    const Pattern& getOberflaechenMuster(const IFormatierung& formatierung);

    // The first four digits of the transfer form from the state number and
    // the tax office group of the display form.
    static std::string getBundesfinanzamtsnummer(int land, const std::string& finanzamt, int finanzamtLaenge);

    // The district number: at most laenge digits from the sixth character.
    // A length outside 1 to 7 cannot belong to a 13-digit form and is
    // reported as an unusable definition (std::runtime_error).
    static void getBezirk(int& bezirk, const std::string& wert, int laenge);

    static bool check11erVerfahren(const std::string& wert, int pruefziffer, const std::vector<int>& faktoren);
    static bool check11erVerfahrenNRW(const std::string& wert, int pruefziffer, const std::vector<int>& faktoren);
    static bool checkModifiziertes11erVerfahren(const std::string& wert, int pruefziffer,
                                                const std::vector<int>& faktoren);
    static bool check2erVerfahren(const std::string& wert, int pruefziffer, const std::vector<int>& faktoren,
                                  const std::vector<int>& summanden);

    // Digit functions; a negative argument raises std::domain_error
    // "Parameter ist negativ.".
    static int getEinerstelle(int x);
    static int getQuersumme(int x);
    static int getEinstelligeQuersumme(int x);

    static const std::string& getSteuernummerFehlertext();

    SteuernummerVerifier(const SteuernummerVerifier&) = delete;
    SteuernummerVerifier& operator=(const SteuernummerVerifier&) = delete;

private:
    SteuernummerVerifier() = default;

    // The tests after the outer form, once the tax office is known.
    int pruefeNachFinanzamt(const std::string& wert, const IDefdatenSteuernummer* defdaten, int finanzamt,
                            bool finanzamtBekannt);

    std::mutex mutex_;
    std::map<std::string, Pattern> oberflaechenMuster_;
};

} // namespace kavronrules_48_0
