#pragma once

#include <string>
#include <string_view>

namespace tavik::host::cli {

// The field a finding is reported on, as the finding names it.
struct Befundfeld {
    std::string_view feldkennung;
    // The line on the paper form; empty or "0" when the field has none.
    std::string_view zeile;
    // The partner number of the finding as it was delivered; empty when
    // the finding names none.
    std::string_view usb;
};

// The finding's text as a person reads it. The plug-in names a field in a
// text as "$" + field + "/" + running number + "." + index, with "@" and the
// partner number when the field belongs to a partner, + "$". The partner
// number is a whole number, or, for a field whose partner number could not
// be read, the finding's own partner number as it was delivered (which may
// hold anything, "$" included). Each such reference becomes the field with
// what tells it apart: the line on the paper form (known for the finding's
// own field), the running number when it is not 1, the position (the
// index) when it is not 1 and the partner ("Bet.", a delivered number in
// quotes). Quotes right around a reference go with it. Any other text
// between two "$" stays as it is.
std::string feldbezuegeDarstellen(std::string_view text, const Befundfeld& feld);
// The same appended to ziel.
void feldbezuegeAnhaengen(std::string& ziel, std::string_view text, const Befundfeld& feld);

} // namespace tavik::host::cli
