#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <string>

namespace tavik::erklxml {

// The XML library needs one process-wide initialisation before any parser
// or transcoder is made; it is undone when the library unloads.
class XercesPlattform {
public:
    static void sicherstellen();

    // A library text (a message) as UTF-8; non-ASCII replaced when the
    // library cannot convert it.
    static std::string text(const XMLCh* text);
};

} // namespace tavik::erklxml
