#pragma once

#include "host/print/Components.h"

namespace tavik::host::engine {

// The classes the engine brings along, for the names the plug-in's factory
// does not know: the four conditions Bedingung_istWahr,
// Bedingung_istGesetzt, Bedingung_variablenWert and Bedingung_arithmetisch.
const tavik::print2::ObjectFactory& mitgebrachteKlassen();

} // namespace tavik::host::engine
