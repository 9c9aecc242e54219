#include "host/cli/Darstellung.h"

#include <optional>
#include <string_view>
#include <vector>

namespace tavik::host::cli {

namespace {

// A field reference of a finding's text, its parts as written.
struct Feldbezug {
    std::string_view name;
    std::string_view lfdNr;
    std::string_view index;
    std::optional<std::string_view> usb;
};

bool istGanzzahl(std::string_view text)
{
    if (!text.empty() && text.front() == '-') text.remove_prefix(1);
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// NAME/A.B or NAME/A.B@U; the name may itself hold "/" (a field the
// catalogue does not know is named by its path as delivered).
std::optional<Feldbezug> leseFeldbezug(std::string_view inhalt)
{
    const auto strich = inhalt.rfind('/');
    if (strich == std::string_view::npos || strich == 0) return std::nullopt;
    Feldbezug bezug;
    bezug.name = inhalt.substr(0, strich);
    std::string_view indizes = inhalt.substr(strich + 1);
    if (const auto at = indizes.find('@'); at != std::string_view::npos) {
        bezug.usb = indizes.substr(at + 1);
        indizes = indizes.substr(0, at);
    }
    const auto punkt = indizes.find('.');
    if (punkt == std::string_view::npos) return std::nullopt;
    bezug.lfdNr = indizes.substr(0, punkt);
    bezug.index = indizes.substr(punkt + 1);
    if (!istGanzzahl(bezug.lfdNr) || !istGanzzahl(bezug.index)) return std::nullopt;
    return bezug;
}

std::string darstellung(const Feldbezug& bezug, const Befundfeld& feld)
{
    std::vector<std::string> angaben;
    if (bezug.name == feld.feldkennung && !feld.zeile.empty() && feld.zeile != "0") {
        angaben.push_back("Zeile " + feld.zeile);
    }
    if (bezug.lfdNr != "1") angaben.push_back("lfd. Nr. " + std::string(bezug.lfdNr));
    if (bezug.index != "1") angaben.push_back("Pos. " + std::string(bezug.index));
    // -2 is the partner number of no partner; a number that could not be
    // read stands as it was delivered, in quotes.
    if (bezug.usb && *bezug.usb != "-2") {
        const std::string usb(*bezug.usb);
        angaben.push_back("Bet. " + (istGanzzahl(usb) ? usb : "\"" + usb + "\""));
    }
    std::string text(bezug.name);
    for (std::size_t i = 0; i < angaben.size(); ++i) {
        text += (i == 0 ? " (" : ", ") + angaben[i];
    }
    return angaben.empty() ? text : text + ")";
}

} // namespace

std::string feldbezuegeDarstellen(const std::string& text, const Befundfeld& feld)
{
    std::string ergebnis;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t auf = text.find('$', pos);
        const std::size_t zu = auf == std::string::npos ? auf : text.find('$', auf + 1);
        if (zu == std::string::npos) break;
        const auto bezug = leseFeldbezug(std::string_view(text).substr(auf + 1, zu - auf - 1));
        if (!bezug) {
            // Not a reference: the first "$" is text, the second may open one.
            ergebnis.append(text, pos, zu - pos);
            pos = zu;
            continue;
        }
        const bool inQuotes = auf > pos && text[auf - 1] == '\'' && zu + 1 < text.size() && text[zu + 1] == '\'';
        ergebnis.append(text, pos, auf - pos - (inQuotes ? 1 : 0));
        ergebnis += darstellung(*bezug, feld);
        pos = zu + (inQuotes ? 2 : 1);
    }
    ergebnis.append(text, pos, std::string::npos);
    return ergebnis;
}

} // namespace tavik::host::cli
