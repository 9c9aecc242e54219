#include "host/cli/Darstellung.h"

#include <optional>
#include <string_view>
#include <utility>

namespace tavik::host::cli {

namespace {

// A field reference of a finding's text, its parts as written.
struct Feldbezug {
    std::string_view name;
    std::string_view lfdNr;
    std::string_view index;
    std::optional<std::string_view> usb;
};

bool isGanzzahl(std::string_view text)
{
    if (!text.empty() && text.front() == '-') text.remove_prefix(1);
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Whether the text is A.B, two whole numbers, and the two.
bool leseIndizes(std::string_view text, Feldbezug& bezug)
{
    std::size_t i = 0;
    const auto zahl = [&text, &i]() {
        const std::size_t von = i;
        if (i < text.size() && text[i] == '-') ++i;
        const std::size_t ziffern = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        return i > ziffern ? text.substr(von, i - von) : std::string_view();
    };
    bezug.lfdNr = zahl();
    if (bezug.lfdNr.empty() || i >= text.size() || text[i] != '.') return false;
    ++i;
    bezug.index = zahl();
    return !bezug.index.empty() && i == text.size();
}

// The reference that the "$" at text[auf] opens, and the position of the
// "$" that closes it. The plug-in writes NAME/A.B, or NAME/A.B@U with U a
// whole number or, for a field whose partner number could not be read, the
// finding's own partner number as delivered (usbGeliefert: the finding's
// is no whole number); that one may hold "$", so the reference ends where
// the delivered number does, not at the next "$". The name may itself hold
// "/" and "@" (a field the catalogue does not know is named by its path as
// delivered).
std::optional<std::pair<Feldbezug, std::size_t>> leseFeldbezug(std::string_view text, std::size_t auf,
                                                               const Befundfeld& feld, bool usbGeliefert)
{
    const std::size_t zu = text.find('$', auf + 1);
    if (zu == std::string_view::npos) return std::nullopt;
    const std::string_view inhalt = text.substr(auf + 1, zu - auf - 1);
    Feldbezug bezug;
    std::size_t strich = std::string_view::npos;
    // Each "/" is tried with the first "@" after it alone: a later "@"
    // would hold the earlier one among its indices.
    bool versucht = false;
    for (std::size_t at = 0; at < inhalt.size(); ++at) {
        if (inhalt[at] == '/') {
            strich = at;
            versucht = false;
        }
        if (inhalt[at] != '@' || strich == std::string_view::npos || strich == 0 || versucht) continue;
        versucht = true;
        if (!leseIndizes(inhalt.substr(strich + 1, at - strich - 1), bezug)) continue;
        bezug.name = inhalt.substr(0, strich);
        const std::size_t usbAnfang = auf + 1 + at + 1;
        const std::size_t usbEnde = usbAnfang + feld.usb.size();
        if (usbGeliefert && usbEnde < text.size() && text[usbEnde] == '$' &&
            text.compare(usbAnfang, feld.usb.size(), feld.usb) == 0) {
            bezug.usb = std::string_view(feld.usb);
            return std::make_pair(bezug, usbEnde);
        }
        bezug.usb = inhalt.substr(at + 1);
        if (!isGanzzahl(*bezug.usb)) return std::nullopt;
        return std::make_pair(bezug, zu);
    }
    strich = inhalt.rfind('/');
    if (strich == std::string_view::npos || strich == 0 || !leseIndizes(inhalt.substr(strich + 1), bezug)) {
        return std::nullopt;
    }
    bezug.name = inhalt.substr(0, strich);
    return std::make_pair(bezug, zu);
}

// The reference as a person reads it, appended to ziel: the name, and in
// brackets what tells the field apart.
void darstellungAnhaengen(std::string& ziel, const Feldbezug& bezug, const Befundfeld& feld)
{
    ziel += bezug.name;
    bool erste = true;
    const auto angabe = [&ziel, &erste](std::string_view was) {
        ziel += erste ? " (" : ", ";
        ziel += was;
        erste = false;
    };
    if (bezug.name == feld.feldkennung && !feld.zeile.empty() && feld.zeile != "0") {
        angabe("Zeile ");
        ziel += feld.zeile;
    }
    if (bezug.lfdNr != "1") {
        angabe("lfd. Nr. ");
        ziel += bezug.lfdNr;
    }
    if (bezug.index != "1") {
        angabe("Pos. ");
        ziel += bezug.index;
    }
    // -2 is the partner number of no partner; a number that could not be
    // read stands as it was delivered, in quotes.
    if (bezug.usb && *bezug.usb != "-2") {
        angabe("Bet. ");
        if (isGanzzahl(*bezug.usb)) {
            ziel += *bezug.usb;
        } else {
            ziel += '"';
            ziel += *bezug.usb;
            ziel += '"';
        }
    }
    if (!erste) ziel += ')';
}

} // namespace

std::string feldbezuegeDarstellen(std::string_view text, const Befundfeld& feld)
{
    std::string ergebnis;
    feldbezuegeAnhaengen(ergebnis, text, feld);
    return ergebnis;
}

void feldbezuegeAnhaengen(std::string& ziel, std::string_view text, const Befundfeld& feld)
{
    std::size_t pos = 0;
    // Most texts name no field: they go over as they are.
    std::size_t auf = text.find('$');
    if (auf == std::string_view::npos) {
        ziel += text;
        return;
    }
    const bool usbGeliefert = !isGanzzahl(feld.usb);
    for (;; auf = text.find('$', pos)) {
        if (auf == std::string_view::npos) break;
        const std::size_t naechstes = text.find('$', auf + 1);
        if (naechstes == std::string_view::npos) break;
        const auto bezug = leseFeldbezug(text, auf, feld, usbGeliefert);
        if (!bezug) {
            // Not a reference: this "$" is text, the next may open one.
            ziel.append(text, pos, naechstes - pos);
            pos = naechstes;
            continue;
        }
        const std::size_t zu = bezug->second;
        const bool inQuotes = auf > pos && text[auf - 1] == '\'' && zu + 1 < text.size() && text[zu + 1] == '\'';
        ziel.append(text, pos, auf - pos - (inQuotes ? 1 : 0));
        darstellungAnhaengen(ziel, bezug->first, feld);
        pos = zu + (inQuotes ? 2 : 1);
    }
    ziel.append(text, pos, std::string_view::npos);
}

} // namespace tavik::host::cli
