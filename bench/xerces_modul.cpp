// A module that holds nothing but the XML parser's start and stop, loaded
// by `host_xerces_start` as tavik-host loads the form plug-in.
#include <xercesc/util/PlatformUtils.hpp>

extern "C" __attribute__((visibility("default"))) int tavik_xerces_modul_starte()
{
    xercesc::XMLPlatformUtils::Initialize();
    xercesc::XMLPlatformUtils::Terminate();
    return 0;
}
