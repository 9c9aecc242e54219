#pragma once

// The literal lists that the form's rules test code fields against, in the
// order the rules pass them: A and B single codes, C both, D the legal forms
// of natural persons, E those of corporate bodies, F the partnerships
// followed by E.

#include <array>

namespace tavik_77_2019::werteliste {

inline constexpr std::array<const char*, 1> A = {"1"};
inline constexpr std::array<const char*, 1> B = {"2"};
inline constexpr std::array<const char*, 2> C = {"1", "2"};
inline constexpr std::array<const char*, 7> D = {"11", "12", "13", "14", "15", "16", "19"};
inline constexpr std::array<const char*, 24> E = {"31", "32", "35", "36", "37", "39", "41", "42",
                                                  "43", "44", "45", "49", "51", "59", "61", "71",
                                                  "72", "73", "74", "79", "81", "82", "83", "91"};
inline constexpr std::array<const char*, 34> F = {
    "20", "21", "22", "23", "24", "25", "26", "27", "28", "29", "31", "32", "35", "36", "37", "39", "41",
    "42", "43", "44", "45", "49", "51", "59", "61", "71", "72", "73", "74", "79", "81", "82", "83", "91"};

} // namespace tavik_77_2019::werteliste
