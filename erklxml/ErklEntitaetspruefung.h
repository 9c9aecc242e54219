#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <string>

namespace tavik::erklxml {

// The same look at the replacement text of an internal entity, which the
// parser may insert as markup up to its bound of expansions: the fault
// found, without position, or an empty text.
std::string pruefeEntitaet(const XMLCh* text);

} // namespace tavik::erklxml
