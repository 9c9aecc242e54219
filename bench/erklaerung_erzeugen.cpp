// Writes a generated declaration of the benchmarks to standard output, so
// that a script can check one of the larger sizes through tavik-host (the
// profile training does).
// Usage: erklaerung-erzeugen zeilen|gueltig ANZAHL
#include "bench/GenerierteErklaerung.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string_view>

int main(int argc, char** argv)
{
    int64_t anzahl = 0;
    const std::string_view art = argc == 3 ? argv[1] : "";
    const char* zahl = argc == 3 ? argv[2] : "";
    const auto [ende, fehler] = std::from_chars(zahl, zahl + std::strlen(zahl), anzahl);
    if ((art != "zeilen" && art != "gueltig") || fehler != std::errc() || *ende != '\0' || anzahl < 0) {
        std::cerr << "usage: erklaerung-erzeugen zeilen|gueltig ANZAHL\n";
        return 2;
    }
    const std::string xml = art == "gueltig" ? tavik::bench::generiertePartnerErklaerung(anzahl)
                                             : tavik::bench::generierteErklaerung(anzahl);
    std::cout.write(xml.data(), static_cast<std::streamsize>(xml.size()));
    std::cout.flush();
    return std::cout ? 0 : 1;
}
