// tavik-host: the command-line host. It loads the plug-in with dlopen and
// calls only its exported entry points, as the host library does.
#include <cstring>
#include <iostream>
#include <string_view>

namespace {

void printUsage(std::ostream& out) {
    out << "usage: tavik-host [--version | --help]\n"
           "\n"
           "  --version  print the version of the command-line host\n"
           "  --help     print this text\n";
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::cout << "tavik-host " << TAVIK_VERSION << "\n";
        return 0;
    }
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        printUsage(std::cout);
        return 0;
    }
    printUsage(std::cerr);
    return 2;
}
