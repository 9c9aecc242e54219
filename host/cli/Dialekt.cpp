#include "host/cli/Dialekt.h"

#include <cctype>

namespace tavik::host::cli {

namespace {

bool asciiKompatibel(std::string_view xml)
{
    // Markup in 16 or 32 bits holds a zero byte among its first four; a
    // byte order mark of 16 bits or EBCDIC's "<?xm" show at once.
    const std::string_view anfang = xml.substr(0, 4);
    if (anfang.find('\0') != std::string_view::npos) return false;
    if (anfang.substr(0, 2) == "\xfe\xff" || anfang.substr(0, 2) == "\xff\xfe") return false;
    return anfang != "\x4c\x6f\xa7\x94";
}

bool namenszeichen(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == ':' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// The end of the markup that starts at pos with `<!`: a comment, a CDATA
// section, or a declaration such as DOCTYPE, whose internal subset in
// brackets and whose quoted texts may hold ">".
std::size_t endeDeklaration(std::string_view xml, std::size_t pos)
{
    if (xml.compare(pos, 4, "<!--") == 0) {
        const auto ende = xml.find("-->", pos + 4);
        return ende == std::string_view::npos ? xml.size() : ende + 3;
    }
    if (xml.compare(pos, 9, "<![CDATA[") == 0) {
        const auto ende = xml.find("]]>", pos + 9);
        return ende == std::string_view::npos ? xml.size() : ende + 3;
    }
    int tiefe = 0;
    char zitat = 0;
    for (std::size_t i = pos + 2; i < xml.size(); ++i) {
        const char c = xml[i];
        if (zitat != 0) {
            if (c == zitat) zitat = 0;
        } else if (c == '"' || c == '\'') {
            zitat = c;
        } else if (c == '[') {
            ++tiefe;
        } else if (c == ']') {
            --tiefe;
        } else if (c == '<' && tiefe > 0 && xml.compare(i, 4, "<!--") == 0) {
            const auto ende = xml.find("-->", i + 4);
            if (ende == std::string_view::npos) return xml.size();
            i = ende + 2;
        } else if (c == '>' && tiefe <= 0) {
            return i + 1;
        }
    }
    return xml.size();
}

// Whether the text of a start tag after its name has an attribute of that
// name.
bool hatAttribut(std::string_view tag, std::string_view name)
{
    char zitat = 0;
    for (std::size_t i = 0; i < tag.size(); ++i) {
        const char c = tag[i];
        if (zitat != 0) {
            if (c == zitat) zitat = 0;
            continue;
        }
        if (c == '"' || c == '\'') {
            zitat = c;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c)) && tag.compare(i + 1, name.size(), name) == 0) {
            std::size_t j = i + 1 + name.size();
            while (j < tag.size() && std::isspace(static_cast<unsigned char>(tag[j]))) ++j;
            if (j < tag.size() && tag[j] == '=') return true;
        }
    }
    return false;
}

} // namespace

Dialekt erkenneDialekt(std::string_view xml)
{
    if (!asciiKompatibel(xml)) return Dialekt::Unbekannt;
    std::size_t pos = xml.find('<');
    while (pos != std::string_view::npos && pos + 1 < xml.size()) {
        const char nach = xml[pos + 1];
        std::size_t weiter = pos + 1;
        if (nach == '!') {
            weiter = endeDeklaration(xml, pos);
        } else if (nach == '?') {
            const auto ende = xml.find("?>", pos + 2);
            weiter = ende == std::string_view::npos ? xml.size() : ende + 2;
        } else if (nach != '/') {
            std::size_t nameEnde = pos + 1;
            while (nameEnde < xml.size() && namenszeichen(xml[nameEnde])) ++nameEnde;
            std::string_view name = xml.substr(pos + 1, nameEnde - pos - 1);
            if (const auto doppelpunkt = name.rfind(':'); doppelpunkt != std::string_view::npos) {
                name.remove_prefix(doppelpunkt + 1);
            }
            if (name == "Vordruck") return Dialekt::NDS;
            if (name == "Usb") return Dialekt::EDS;
            if (name == "Feld") {
                // A quoted value may hold ">", so the tag ends at the first
                // ">" outside quotes.
                std::size_t ende = nameEnde;
                char zitat = 0;
                while (ende < xml.size() && (zitat != 0 || xml[ende] != '>')) {
                    if (zitat != 0 ? xml[ende] == zitat : (xml[ende] == '"' || xml[ende] == '\'')) {
                        zitat = zitat != 0 ? 0 : xml[ende];
                    }
                    ++ende;
                }
                if (hatAttribut(xml.substr(nameEnde, ende - nameEnde), "lfdNr")) return Dialekt::EDS;
                weiter = ende;
            } else {
                weiter = nameEnde;
            }
        }
        pos = xml.find('<', weiter);
    }
    return Dialekt::Unbekannt;
}

} // namespace tavik::host::cli
