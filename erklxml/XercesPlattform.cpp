#include "erklxml/XercesPlattform.h"

#include "util/XmlTranscoding.h"

#include <xercesc/util/DefaultPanicHandler.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <new>

namespace tavik::erklxml {

namespace {

// With its messages and transcoders linked in, the library panics while it
// starts only when it cannot make the objects it sets itself up with:
// memory ran out. Its own handler would end the process; this one ends the
// call then, as any other shortage of memory does. A panic later (a lock
// lost) takes the library's own way.
class Panik : public xercesc::PanicHandler {
public:
    bool beimStart = true;
    void panic(const PanicReasons grund) override
    {
        if (beimStart) {
            throw std::bad_alloc();
        }
        xercesc::DefaultPanicHandler().panic(grund);
    }
};

// A start that failed half-way cannot be undone safely, and the library
// counts itself as started: it stays unusable for the process, and every
// later call ends as the first did.
struct Initialisierung {
    bool bereit = false;
    Initialisierung()
    {
        static Panik panik;
        try {
            xercesc::XMLPlatformUtils::Initialize(xercesc::XMLUni::fgXercescDefaultLocale, nullptr, &panik);
            bereit = true;
        } catch (const std::bad_alloc&) {
        } catch (const xercesc::OutOfMemoryException&) {
        }
        panik.beimStart = false;
    }
    ~Initialisierung()
    {
        if (bereit) {
            xercesc::XMLPlatformUtils::Terminate();
        }
    }
};

} // namespace

void XercesPlattform::sicherstellen()
{
    // The library counts its initialisations, so other users that pair
    // their own Initialize and Terminate calls are unaffected.
    static const Initialisierung initialisierung;
    if (!initialisierung.bereit) {
        throw std::bad_alloc();
    }
}

std::string XercesPlattform::text(const XMLCh* text)
{
    sicherstellen();
    const auto transcoder = tavik::util::createTranscoder(tavik::util::kEncodingUtf8);
    return tavik::util::transcodeToUtf8(text, transcoder, tavik::util::kTranscodeReplace);
}

} // namespace tavik::erklxml
