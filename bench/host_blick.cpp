// tavik-host's first look as the process pays for it: a program linked as
// tavik-host is (the look's library, the host library, the parser from its
// static archive, no optimisation at link time) reads the declaration FILE
// as the host reads it and takes the look once, the first use of its parser
// in the process, as in every run of the host. It prints the seconds the
// look took and the dialect it found (0 none, 1 EDS, 2 NDS).
#include "host/cli/ErsterBlick.h"
#include "host/lib/Dateien.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: host_blick FILE\n");
        return 2;
    }
    try {
        const std::string xml = tavik::host::leseRegulaereDatei(argv[1], 1ull << 30);
        const auto a = std::chrono::steady_clock::now();
        const tavik::host::cli::ErsterBlick blick = tavik::host::cli::ersterBlick(xml);
        const auto b = std::chrono::steady_clock::now();
        std::printf("%.9f %d\n", std::chrono::duration<double>(b - a).count(), static_cast<int>(blick.dialekt));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "host_blick: %s\n", e.what());
        return 2;
    }
    return 0;
}
