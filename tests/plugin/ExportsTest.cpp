// The plug-in's dynamic symbol table holds exactly the entry points that the
// linker version script names.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

std::set<std::string> scriptExports() {
    std::ifstream in(TAVIK_SOURCE_DIR "/form/tavikeuer2019.map");
    std::stringstream text;
    text << in.rdbuf();
    std::string script = std::regex_replace(text.str(), std::regex(R"(/\*[\s\S]*?\*/)"), "");
    std::set<std::string> names;
    std::smatch global;
    if (std::regex_search(script, global, std::regex(R"(global:([^}]*?)local:)"))) {
        std::string list = global[1];
        std::regex name(R"(([A-Za-z_][A-Za-z0-9_]*)\s*;)");
        for (auto it = std::sregex_iterator(list.begin(), list.end(), name); it != std::sregex_iterator(); ++it)
            names.insert((*it)[1]);
    }
    return names;
}

std::set<std::string> definedDynamicSymbols() {
    std::set<std::string> names;
    FILE* pipe = popen("nm -D --defined-only " TAVIK_BINARY_DIR "/lib/libtavikeuer2019.so", "r");
    if (!pipe) return names;
    char line[1024];
    while (fgets(line, sizeof line, pipe)) {
        std::istringstream fields(line);
        std::string address, type, name;
        if (fields >> address >> type >> name) names.insert(name);
    }
    pclose(pipe);
    return names;
}

} // namespace

TEST(PluginExports, DynamicSymbolsAreExactlyTheScriptsEntryPoints) {
    EXPECT_EQ(definedDynamicSymbols(), scriptExports());
}
