#pragma once

#include "comp/tavikzop2/dienste/DataProcessingInfo.h"
#include "host/iface/Einstellungsnamen.h"

#include <cstdint>
#include <string>

namespace kavronrules_48_0 {
class IERValidator;
}

namespace tavik::plugin2::iface {
class HostContext;
class HostServices;
class PrintEngine;
class ProcessingRequest;
class SettingsService;
} // namespace tavik::plugin2::iface

namespace tavik::print2 {
class ObjectFactory;
}

namespace tavik::zop2::PrintUtils {

// True when a NutzdatenTicket may become part of a file name: it holds no
// path separator, no drive colon and no "..", so that it cannot lead the
// name out of the directory the host chose.
bool isTicketAlsDateinameZulaessig(const std::string& ticket);

// The name of the PDF of one data block. With alsDokumentname the ticket
// itself ("Uebertragungsprotokoll" when empty); otherwise the path, and
// with mehrereBloecke the path made unique per ticket: every "%t" replaced
// by it, or "_" and the ticket put before the extension. A ticket that may
// not become part of a file name gives the empty text. Throws nothing.
std::string getPdfDateiname(tavik::plugin2::iface::HostContext* context, const std::string& pdfPfad,
                            const std::string& ticket, bool alsDokumentname, bool mehrereBloecke);

// A PDF file name made of the stem and ".pdf", with "_" in place of what
// could change the path it names or how it is shown: a slash or a
// backslash and the colon of a drive or a stream, a control character (C0,
// DEL, C1), a format character (Unicode's Cf, Zl and Zp: U+200F, U+202E,
// U+2028, U+FEFF …) or a byte that starts no UTF-8 character, a "." or "-"
// that begins the name (no hidden file, no option), a "." after a "." (no
// ".."), and a "." that ends the stem. Letters of any script, digits,
// inner dots and hyphens and every other character stay as they are. An
// empty stem gives "_.pdf".
std::string sichererPdfDateiname(const std::string& stamm);

// The name of the host setting that names an external print template (its
// XML, or the path of a file holding it).
inline constexpr const char* kPluginEinstellungDruckvorlage = tavik::plugin2::iface::kEinstellungDruckvorlage;

// The print template: the host's template setting when given (as XML or as
// the path of a readable file), else the embedded one, unpacked. False,
// with the reason logged, when the setting names a path that is no
// readable file or when the embedded template does not unpack.
bool getPageDescription(tavik::plugin2::iface::HostContext* context, const unsigned char* daten, uint64_t gepackt,
                        uint64_t entpackt, std::string& vorlage);
// The same with the host's settings object as its factory gave it (null
// when it gave none).
bool getPageDescription(tavik::plugin2::iface::HostContext* context, tavik::plugin2::iface::SettingsService* settings,
                        const unsigned char* daten, uint64_t gepackt, uint64_t entpackt, std::string& vorlage);

// Prints every data block of the request through the host's print engine:
// 0, the first code an engine run answered, or 610001001 when the request
// holds no data blocks of this plug-in or a run threw. Fields whose partner
// number could not be read stand on the block's paper, in the list of what
// no partner's annex holds; the print answers 0 all the same.
uint32_t printNutzdaten(tavik::plugin2::iface::HostContext* context, tavik::plugin2::iface::ProcessingRequest* request,
                        tavik::plugin2::iface::PrintEngine* engine, tavik::print2::ObjectFactory* factory,
                        tavik::plugin2::iface::HostServices* services, const ProcessingInformation& infos,
                        const std::string& vorlage, const kavronrules_48_0::IERValidator* validator,
                        bool nurErsterBlock, bool engineFlag);

// True when no byte is 0x80 or above.
bool isAscii(const std::string& text);
// The text in the encoding of the platform's file names. This platform
// names files in UTF-8 bytes: the text comes back unchanged.
std::string utf8ToCodepage(const std::string& text);

} // namespace tavik::zop2::PrintUtils
