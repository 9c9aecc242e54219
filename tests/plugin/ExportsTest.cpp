// The plug-in's dynamic symbol table holds exactly the entry points that the
// linker version script names.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

// The names between "global:" and "local:" of the version script, comments
// left out.
std::set<std::string> scriptExports() {
    std::ifstream in(TAVIK_SOURCE_DIR "/form/tavikeuer2019.map");
    std::stringstream text;
    text << in.rdbuf();
    std::string script = text.str();
    for (auto open = script.find("/*"); open != std::string::npos; open = script.find("/*")) {
        auto close = script.find("*/", open);
        script.erase(open, close == std::string::npos ? std::string::npos : close + 2 - open);
    }
    std::set<std::string> names;
    auto global = script.find("global:");
    if (global == std::string::npos) return names;
    auto local = script.find("local:", global);
    std::istringstream list(script.substr(global + 7, local - global - 7));
    std::string word;
    while (std::getline(list, word, ';')) {
        std::istringstream trimmed(word);
        std::string name;
        if (trimmed >> name) names.insert(name);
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
