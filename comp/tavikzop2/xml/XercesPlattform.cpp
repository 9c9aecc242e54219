#include "comp/tavikzop2/xml/XercesPlattform.h"

#include "util/XmlTranscoding.h"

#include <xercesc/util/PlatformUtils.hpp>

namespace tavik::zop2 {

namespace {

struct Initialisierung {
    Initialisierung() { xercesc::XMLPlatformUtils::Initialize(); }
    ~Initialisierung() { xercesc::XMLPlatformUtils::Terminate(); }
};

} // namespace

void XercesPlattform::sicherstellen()
{
    // The library counts its initialisations, so other users that pair
    // their own Initialize and Terminate calls are unaffected.
    static const Initialisierung initialisierung;
}

std::string XercesPlattform::text(const XMLCh* text)
{
    sicherstellen();
    const auto transcoder = tavik::util::createTranscoder(tavik::util::kEncodingUtf8);
    return tavik::util::transcodeToUtf8(text, transcoder, tavik::util::kTranscodeReplace);
}

} // namespace tavik::zop2
