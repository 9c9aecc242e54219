#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tavik::host {

// The stand-in host's tax data: states, tax offices, tax-number layouts and
// check-digit methods, read from a text of ";"-separated records
// (host/data/steuerdaten.txt, carried inside the library).
struct Steuerdaten {
    struct Layout {
        int32_t bezirkLaenge = 0;
        int32_t finanzamtLaenge = 0;
        int32_t laenge3 = 0;
        int32_t unterscheidungsnummerLaenge = 0;
        std::string praefix;
        std::string trenner1;
        std::string trenner2;
        std::string suffix;
    };
    struct Verfahren {
        std::string name;
        std::vector<int32_t> faktoren;
        std::vector<int32_t> summanden;
    };
    struct Land {
        std::string kuerzel;
        std::string name;
        Layout layout;
        Verfahren verfahren;
        std::vector<std::pair<std::string, std::string>> muster;
    };

    std::map<int32_t, Land> laender;
    std::map<int32_t, std::string> finanzaemter;
    std::set<int32_t> ewazFinanzaemter;
    std::set<std::string> teleNummerAusschluesse;

    // Throws TavikException naming the line of the first faulty record: an
    // unknown record kind, a wrong number of fields, a number that is not
    // one, a tax office or definition of a state not declared before, a
    // layout whose district and distinguishing digits do not add up to 7,
    // a method without exactly 12 factors, or a state without layout or
    // method.
    static Steuerdaten parse(const std::string& text);
    // parse of a file's contents; throws TavikException naming the file
    // when it cannot be read, is no regular file or holds more than
    // kMaxDateiGroesse bytes.
    static Steuerdaten ausDatei(const std::string& path);
    static constexpr uint64_t kMaxDateiGroesse = 16u << 20;
    // The data the library carries, parsed once.
    static const Steuerdaten& eingebaut();
    // The text the library carries.
    static const char* eingebauterText();
};

} // namespace tavik::host
