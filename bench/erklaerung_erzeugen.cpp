// Writes a generated declaration of the benchmarks to standard output, so
// that a script can check one of the larger sizes through tavik-host (the
// profile training does).
#include "bench/GenerierteErklaerung.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string_view>

namespace {

constexpr const char* kAufruf = "usage: erklaerung-erzeugen zeilen|gueltig ANZAHL\n"
                                "Writes an EDS declaration of ANZAHL field values to standard output.\n"
                                "  zeilen   a single business: the line fields of the main form and of the\n"
                                "           asset register (AVEUER), each over its 99 lines, running number\n"
                                "           after running number (1, 2, ...) until ANZAHL values are written\n"
                                "  gueltig  a partnership: partner after partner (Usb 1, 2, ...), the line\n"
                                "           fields of the annexes SE, AVSE and ER over their 99 lines,\n"
                                "           running number 1, every value where the catalogue allows it\n";

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::cout << kAufruf;
        std::cout.flush();
        // The flush comes first because a failed write, for instance to a full disk, may show in
        // the stream only once its buffer is emptied.
        return std::cout ? 0 : 1;
    }
    int64_t anzahl = 0;
    // With any other number of arguments both stay empty, and the test of art below then ends in
    // the usage text.
    const std::string_view art = argc == 3 ? argv[1] : "";
    const char* zahl = argc == 3 ? argv[2] : "";
    const auto [ende, fehler] = std::from_chars(zahl, zahl + std::strlen(zahl), anzahl);
    // from_chars stops at the first character that does not fit, so "12x" yields 12 without an
    // error and only the look at *ende refuses it. "-5" parses and fails the sign test, a number
    // too large for int64_t sets fehler, and 0 is accepted. Exit code 2 means wrong arguments, 1 a
    // failed write.
    if ((art != "zeilen" && art != "gueltig") || fehler != std::errc() || *ende != '\0' || anzahl < 0) {
        std::cerr << kAufruf;
        return 2;
    }
    const std::string xml = art == "gueltig" ? tavik::bench::generiertePartnerErklaerung(anzahl)
                                             : tavik::bench::generierteErklaerung(anzahl);
    std::cout.write(xml.data(), static_cast<std::streamsize>(xml.size()));
    std::cout.flush();
    return std::cout ? 0 : 1;
}
