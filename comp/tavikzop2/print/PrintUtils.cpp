#include "comp/tavikzop2/print/PrintUtils.h"

#include "comp/tavikzop2/HostLog.h"
#include "comp/tavikzop2/ResultCodes.h"

namespace tavik::zop2::PrintUtils {

namespace {

bool istTrenner(char c)
{
    return c == '/' || c == '\\';
}

void ersetzeAlle(std::string& text, const std::string& what, const std::string& with)
{
    for (std::size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + with.size()))
        text.replace(pos, what.size(), with);
}

} // namespace

bool isTicketAlsDateinameZulaessig(const std::string& ticket)
{
    for (char c : ticket)
        if (istTrenner(c) || c == ':' || c == '\0') return false;
    return ticket.find("..") == std::string::npos;
}

std::string getPdfDateiname(tavik::plugin2::iface::HostContext*, const std::string& pdfPfad,
                            const std::string& ticket, bool alsDokumentname, bool mehrereBloecke)
{
    if (alsDokumentname) return ticket.empty() ? std::string("Uebertragungsprotokoll") : ticket;
    if (!mehrereBloecke) return pdfPfad;
    if (!isTicketAlsDateinameZulaessig(ticket)) return {};

    std::string pfad = pdfPfad;
    if (pfad.find("%t") != std::string::npos) {
        ersetzeAlle(pfad, "%t", ticket);
        return pfad;
    }
    // Parent directory, stem and extension of the file, as a path library
    // splits them; both separators count, the one found is kept.
    std::size_t trenner = std::string::npos;
    for (std::size_t i = pfad.size(); i-- > 0;)
        if (istTrenner(pfad[i])) {
            trenner = i;
            break;
        }
    const std::size_t dateiAnfang = trenner == std::string::npos ? 0 : trenner + 1;
    std::string verzeichnis = pfad.substr(0, dateiAnfang);
    std::string datei = pfad.substr(dateiAnfang);
    std::string endung;
    std::size_t punkt = datei.rfind('.');
    if (punkt != std::string::npos && punkt != 0 && datei != "..") {
        endung = datei.substr(punkt);
        datei.resize(punkt);
    }
    return verzeichnis + datei + "_" + ticket + endung;
}

bool getPageDescription(tavik::plugin2::iface::HostContext*, const unsigned char*, uint64_t, uint64_t,
                        std::string& vorlage)
{
    vorlage.clear();
    writeLog(4, "Die Druckvorlage ist in dieser Version des Plug-ins noch nicht enthalten");
    return false;
}

uint32_t printNutzdaten(tavik::plugin2::iface::HostContext*, tavik::plugin2::iface::ProcessingRequest*,
                        tavik::plugin2::iface::PrintEngine*, tavik::print2::ObjectFactory*,
                        tavik::plugin2::iface::HostServices*, const ProcessingInformation&, const std::string&,
                        const kavronrules_48_0::IERValidator*, bool, bool)
{
    writeLog(4, "Der Druck ist in dieser Version des Plug-ins noch nicht enthalten");
    return code::kAllgemeinerFehler;
}

} // namespace tavik::zop2::PrintUtils
