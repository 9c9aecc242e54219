/*
 * Reads a number from text and a variable from the format state, answering the fallback or false
 * where there is none.
 */
#include "host/print/Values.h"

#include <exception>

namespace tavik::host::engine {

namespace p2 = tavik::print2;

double zahlOder(const std::string& text, double fallback)
{
    try {
        std::size_t used = 0;
        // "12.5mm" gives 12.5; text that begins with no number, or with one too large for a
        // double, throws and ends in fallback.
        const double v = std::stod(text, &used);
        return used == 0 ? fallback : v;
    } catch (const std::exception&) {
        return fallback;
    }
}

bool readVariable(p2::FormatState& state, const std::string& name, std::string& out)
{
    p2::BaseIntrusivePtr<p2::FormatStateVariables> vars;
    // GLOBAL is asked for only when there is no local store; a name the local store does not find
    // is not retried here.
    if (state.getVariables(vars, p2::FormatState::LOCAL) || state.getVariables(vars, p2::FormatState::GLOBAL))
        return vars->getStringVariable(name, out);
    return false;
}

} // namespace tavik::host::engine
