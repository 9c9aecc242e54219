/*
 * Turns a failed command into JSON, as an object of its own or as members added to a command's
 * object, and finds the line and column in a reader's message. Neither JSON function parses the
 * reason: a place appears only where the failure already carries one in its stelle.
 */
#include "host/cli/Fehlschlag.h"

#include "host/cli/Json.h"

#include <ostream>
#include <string_view>

namespace tavik::host::cli {

namespace {

// The number of one to eighteen digits at pos, which then stands behind it.
std::optional<uint64_t> zahl(std::string_view text, std::size_t& pos)
{
    uint64_t wert = 0;
    std::size_t ziffern = 0;
    // Eighteen digits stay below 10^18, so wert cannot overflow its 64 bits.
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && ziffern < 18) {
        wert = wert * 10 + static_cast<uint64_t>(text[pos] - '0');
        ++pos;
        ++ziffern;
    }
    // A nineteenth digit refuses the number rather than cutting it short.
    if (ziffern == 0 || (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')) return std::nullopt;
    return wert;
}

// The members after "exitCode" and "code": the reason, and the place it
// names.
std::string grundFelder(const Fehlschlag& f)
{
    // The leading comma needs a member already written before this text.
    std::string text = ",\"reason\":" + jsonText(f.grund);
    if (f.stelle) {
        // Strings, as a finding's "line" (the paper form's, such as "4a") is.
        text += ",\"line\":" + jsonText(std::to_string(f.stelle->zeile)) +
                ",\"column\":" + jsonText(std::to_string(f.stelle->spalte));
    }
    return text;
}

} // namespace

std::string stellenangabe(const std::optional<Leserstelle>& stelle)
{
    if (!stelle) return {};
    return " (line " + std::to_string(stelle->zeile) + ", column " + std::to_string(stelle->spalte) + ")";
}

std::optional<Leserstelle> leserstelle(const std::string& meldung)
{
    constexpr std::string_view kZeile = "Zeile ";
    constexpr std::string_view kSpalte = "Spalte ";
    const std::string_view text = meldung;
    std::size_t pos = 0;
    // "Zeile" begins the message or follows its prefix, which holds no ":".
    if (text.substr(0, kZeile.size()) != kZeile) {
        // In "XML Reader: Zeile 11 (Spalte 11)" the colon is at 10, so pos becomes 12. The blank
        // check also keeps pos within the text, beyond which substr would throw.
        const std::size_t doppelpunkt = text.find(':');
        if (doppelpunkt == std::string_view::npos || text.substr(doppelpunkt + 1, 1) != " ") return std::nullopt;
        pos = doppelpunkt + 2;
        if (text.substr(pos, kZeile.size()) != kZeile) return std::nullopt;
    }
    pos += kZeile.size();
    const auto zeile = zahl(text, pos);
    if (!zeile) return std::nullopt;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == ',' || text[pos] == '(')) ++pos;
    if (text.substr(pos, kSpalte.size()) != kSpalte) return std::nullopt;
    pos += kSpalte.size();
    const auto spalte = zahl(text, pos);
    if (!spalte) return std::nullopt;
    return Leserstelle{*zeile, *spalte};
}

void printFehlschlagJson(std::ostream& out, const Fehlschlag& f)
{
    out << "{\"exitCode\":" << f.beendigungsstatus
        << ",\"code\":" << (f.code ? std::to_string(*f.code) : std::string("null")) << grundFelder(f) << "}\n";
}

std::string mitFehlschlag(const std::string& object, const Fehlschlag& f)
{
    // The last brace closes the outermost object, so nested ones stay untouched and the line end
    // is kept. Without a brace the text returns unchanged, without the failure.
    const auto ende = object.rfind('}');
    if (ende == std::string::npos) {
        return object;
    }
    return object.substr(0, ende) + ",\"exitCode\":" + std::to_string(f.beendigungsstatus) + grundFelder(f) +
           object.substr(ende);
}

} // namespace tavik::host::cli
