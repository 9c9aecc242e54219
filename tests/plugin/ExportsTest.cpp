// The plug-in's dynamic symbol table holds exactly the entry points that the
// linker version script names, and it loads no more libraries than it needs.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The names between "global:" and "local:" of the version script, comments
// left out.
std::set<std::string> skriptExporte()
{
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

// The lines a command prints about the plug-in.
std::vector<std::string> zeilenUeberPlugin(const std::string& command)
{
    std::vector<std::string> lines;
    FILE* pipe = popen((command + " " TAVIK_BINARY_DIR "/lib/libtavikeuer2019.so").c_str(), "r");
    if (!pipe) return lines;
    char line[1024];
    while (fgets(line, sizeof line, pipe)) lines.emplace_back(line);
    pclose(pipe);
    return lines;
}

std::set<std::string> definierteDynamischeSymbole()
{
    std::set<std::string> names;
    for (const auto& line : zeilenUeberPlugin("nm -D --defined-only")) {
        std::istringstream fields(line);
        std::string address, type, name;
        if (fields >> address >> type >> name) names.insert(name);
    }
    return names;
}

} // namespace

TEST(PluginExports, DynamicSymbolsAreExactlyTheScriptsEntryPoints)
{
    EXPECT_EQ(definierteDynamischeSymbole(), skriptExporte());
}

// The XML parser is linked in: neither its shared library nor the URL
// transfer library it would bring (with some twenty-five more) is loaded
// with the plug-in.
TEST(PluginExports, TheParserIsInsideAndBringsNoNetworkLibraries)
{
    std::vector<std::string> needed;
    for (const auto& line : zeilenUeberPlugin("objdump -p")) {
        if (line.find("NEEDED") != std::string::npos) needed.push_back(line);
    }
    ASSERT_FALSE(needed.empty());
    for (const auto& line : needed) {
        EXPECT_EQ(line.find("xerces"), std::string::npos) << line;
        EXPECT_EQ(line.find("curl"), std::string::npos) << line;
    }
}
