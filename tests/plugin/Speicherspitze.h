#pragma once

// The peak memory of tavik-host in the command-line tests, measured by
// speicherspitze (built with the tests): a program spawned from the test
// process would count the test's own peak too.

#include "tests/plugin/Befehl.h"

#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <string>

namespace tavik::testing {

inline const std::string kSpeicherspitze = TAVIK_BINARY_DIR "/bin/speicherspitze";

// Why the peak cannot be measured in this build, empty where it can.
inline std::string speicherNichtMessbar()
{
    if (kMitAdressSanitizer) return "AddressSanitizer's shadow memory is no measure of the program's";
    if (::access(kProgram.c_str(), X_OK) != 0 || ::access(kPlugin.c_str(), R_OK) != 0 ||
        ::access(kSpeicherspitze.c_str(), X_OK) != 0) {
        return "tavik-host, the plug-in or speicherspitze is not built";
    }
    return {};
}

// What speicherspitze saw of one run of tavik-host: the peak resident
// memory in MiB (-1 where it could not tell) and the exit status.
struct Spitze {
    double mib = -1;
    int status = -1;
};

inline Spitze spitzeVon(const std::string& argumente)
{
    const auto a = ausfuehren("'" + kSpeicherspitze + "' '" + kProgram + "' --plugin '" + kPlugin + "' " + argumente);
    long spitzeKiB = 0;
    int ende = 0;
    if (a.status != 0 || std::sscanf(a.text.c_str(), "%ld %d", &spitzeKiB, &ende) != 2) return {};
    return {static_cast<double>(spitzeKiB) / 1024.0, ende};
}

// The peak in MiB of a run that ends with an exit status from `von` to
// `bis`, -1 for any other end.
inline double spitzeMiB(const std::string& argumente, int von, int bis)
{
    const Spitze s = spitzeVon(argumente);
    return s.status >= von && s.status <= bis ? s.mib : -1;
}

// A command-line test of memory peaks with a folder of its own, skipped
// where the peak cannot be measured.
class SpeicherCli : public CliMitOrdner {
protected:
    using CliMitOrdner::CliMitOrdner;
    void SetUp() override
    {
        if (const std::string warum = speicherNichtMessbar(); !warum.empty()) GTEST_SKIP() << warum;
        CliMitOrdner::SetUp();
    }
};

// The single-owner sample with `anzahl` more values: the text and amount
// of four list fields, line after line, running number after running
// number.
inline std::string grosseErklaerung(int anzahl)
{
    std::string xml = lies(TAVIK_SOURCE_DIR "/examples/euer2019-einzel-eds.xml");
    const std::string anker = "</Vorsatz>";
    const auto stelle = xml.find(anker);
    if (stelle == std::string::npos) return {};
    std::string felder;
    felder.reserve(static_cast<std::size_t>(anzahl) * 64);
    const char* const nummern[] = {"6000202", "6000203", "6002302", "6002303"};
    int geschrieben = 0;
    for (int lfdNr = 2; geschrieben < anzahl; ++lfdNr) {
        for (int index = 1; index <= 99 && geschrieben < anzahl; ++index) {
            for (int f = 0; f < 4 && geschrieben < anzahl; ++f, ++geschrieben) {
                const std::string wert =
                    f % 2 == 0 ? "Posten " + std::to_string(index) : std::to_string(geschrieben % 100000) + ",00";
                felder += "<Feld nr=\"" + std::string(nummern[f]) + "\" lfdNr=\"" + std::to_string(lfdNr) +
                          "\" index=\"" + std::to_string(index) + "\" wert=\"" + wert + "\"/>\n";
            }
        }
    }
    xml.insert(stelle + anker.size(), felder);
    return xml;
}

} // namespace tavik::testing
