#pragma once

// The print template's text read through the XML parser into the tree the
// engine walks: an element is a child named by its local name, its
// attributes the children of "<xmlattr>" in their order, its text (all of
// it, the blanks between its children too) its data, a comment a child
// "<xmlcomment>" where it stands. A text that is no well-formed document is
// refused with the parser's line, column and reason; so is a document type
// declaration, whose entities a template has no use for.

#include <boost/property_tree/ptree.hpp>

#include <string>

namespace tavik::host::engine {

// The tree of `vorlage`, or false with `fehler` set
// ("Zeile L (Spalte C): reason").
bool leseVorlage(const std::string& vorlage, boost::property_tree::ptree& baum, std::string& fehler);

} // namespace tavik::host::engine
