#pragma once

#include <cstdint>
#include <vector>

namespace kavronrules_48_0 {

class RuntimeController;

// A checker of a partial run: runs, for one catalogue field number, the
// rules filed under that field with the controller and the requested
// occurrence's index vector. The controller type is a parameter so that a
// form's checkers can be driven by a recording controller in its tests; the
// runtime uses ITeilValidierungChecker.
template <class Controller>
class ITeilValidierungCheckerFuer {
public:
    virtual ~ITeilValidierungCheckerFuer() = default;
    virtual void checkFeld(Controller& controller, int32_t feldNummer, const std::vector<int32_t>& indices) = 0;
};

using ITeilValidierungChecker = ITeilValidierungCheckerFuer<RuntimeController>;

} // namespace kavronrules_48_0
