// A program that does nothing but load the XML parser's library and start
// and stop it: what any program that reads XML with it pays before its own
// work. The start benchmark sets it beside `tavik-host --version`.
#include <xercesc/util/PlatformUtils.hpp>

int main()
{
    xercesc::XMLPlatformUtils::Initialize();
    xercesc::XMLPlatformUtils::Terminate();
    return 0;
}
