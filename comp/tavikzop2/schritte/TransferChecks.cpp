/*
 * Checks a whole delivery at request level: the number of blocks, the uniqueness of their tickets,
 * and whether the PDF files of a print can be written. Each step fetches the block list from the
 * request itself and answers kInkonsistenterZustand if there is none of the expected type. The
 * steps keep no state between runs apart from the limit and error number fixed at construction,
 * and they stop at their first finding.
 */
#include "comp/tavikzop2/schritte/TransferChecks.h"

#include "comp/tavikzop2/basis/HostLog.h"
#include "comp/tavikzop2/basis/ResultCodes.h"
#include "comp/tavikzop2/daten/ZOPDaten.h"
#include "comp/tavikzop2/daten/ZOPNutzdatenListe.h"
#include "comp/tavikzop2/dienste/DataProcessingInfo.h"
#include "comp/tavikzop2/print/PrintUtils.h"
#include "host/iface/FactoryFunc.h"
#include "host/iface/IFileSystemObject.h"
#include "host/iface/ProcessingEnvironment.h"
#include "host/iface/ProcessingRequest.h"
#include "host/iface/ProcessingResult.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <set>

namespace tavik::zop2 {

namespace {

constexpr const char* kNichtImFormat = "Inkonsistenter Zustand: Nutzdaten liegen nicht im erwarteten Format vor";

ZOPNutzdatenListe* nutzdatenListe(ProcessingRequest& request)
{
    // The cast gives null both for missing data and for data of another type, so callers need one
    // test only.
    return dynamic_cast<ZOPNutzdatenListe*>(request.getNutzdaten());
}

// The existing file is a regular file that can be opened for writing: what
// the print writes its PDF into. The print only writes, so a file the caller
// may write but not read passes; a FIFO or a device, which would take the
// open, is refused before any print work, as the print would refuse it. The
// open neither blocks (a FIFO without reader) nor truncates.
bool isBeschreibbar(const std::string& name)
{
    // Without O_CREAT a missing file fails here instead of being created. O_NOCTTY keeps a
    // terminal from becoming the controlling one, and O_CLOEXEC keeps the descriptor out of
    // programs started meanwhile.
    const int fd = ::open(name.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // fstat asks about the file just opened, not the path again, so the answer holds even if the
    // name is replaced in between.
    const bool regulaer = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    return regulaer;
}

} // namespace

CheckMaxNumSammeldaten::CheckMaxNumSammeldaten(const DataProcessingInfo& info, int32_t fehlernummer)
    : limit_(DataProcessingInfo::getAllowMultipleData(info)), fehlernummer_(fehlernummer)
{
}

uint32_t CheckMaxNumSammeldaten::run(ProcessingRequest& request, const StepContext&, ProcessingResult& result)
{
    ZOPNutzdatenListe* liste = nutzdatenListe(request);
    if (liste == nullptr) {
        writeLog(4, kNichtImFormat);
        return code::kInkonsistenterZustand;
    }
    const std::size_t n = liste->size();
    if (n == 0) {
        writeLog(4, "Inkonsistenter Zustand: Es sind keine Nutzdaten vorhanden");
        return code::kKeineDaten;
    }
    if (n <= limit_) return code::kOk;
    // A limit of 1 has its own code and is tested first, so fehlernummer_ plays no part there. For
    // larger limits, 0 as the number means that a plain code is returned and no delivery error is
    // added.
    if (limit_ == 1) return code::kMehrereNutzdatenbloecke;
    if (fehlernummer_ == 0) return code::kZuVieleNutzdatenbloecke;
    // The error goes to the first block beyond the limit: with a limit of 3 and five blocks that
    // is index 3, the fourth block. The index is valid because n is greater than limit_ here.
    result.addNutzdatenFehler(liste->at(limit_)->getNutzdatenTicket(), fehlernummer_);
    return code::kFehlerGemeldet;
}

uint32_t CheckNutzdatenTickets::run(ProcessingRequest& request, const StepContext&, ProcessingResult&)
{
    ZOPNutzdatenListe* liste = nutzdatenListe(request);
    if (liste == nullptr) {
        writeLog(4, kNichtImFormat);
        return code::kInkonsistenterZustand;
    }
    if (liste->size() == 0) {
        writeLog(4, "Interner Fehler: Es liegen keine Nutzdaten vor");
        return code::kKeineDaten;
    }
    writeLog(1, "NutzdatenTickets-Checks");
    std::set<std::string> tickets;
    for (std::size_t i = 0; i < liste->size(); ++i) {
        const std::string& ticket = liste->at(i)->getNutzdatenTicket();
        // insert answers false in second if the ticket is already there. Tickets A, B, A stop at
        // index 2; two empty tickets count as a repeat as well.
        if (!tickets.insert(ticket).second) {
            writeLog(4, "Nutzdatenticket " + ticket + " kommt mehrfach vor");
            return code::kTicketMehrfach;
        }
    }
    return code::kOk;
}

uint32_t CheckPrintWriteAccess::run(ProcessingRequest& request, const StepContext& context, ProcessingResult&)
{
    ProcessingEnvironment& environment = *request.getEnvironment();
    // Nothing is probed if no print is wanted or if a PDF buffer is set in place of files.
    if (!environment.isPrintRequested() || environment.getPdfBuffer() != 0) return code::kOk;

    ZOPNutzdatenListe* liste = nutzdatenListe(request);
    if (liste == nullptr) {
        writeLog(4, kNichtImFormat);
        return code::kInkonsistenterZustand;
    }
    using namespace tavik::plugin2::iface;
    auto factory = getFactory<kServiceFileSystem>();
    if (factory == nullptr) {
        writeLog(4, "Factory fuer Dateisystemobjekt kann nicht instanziiert werden");
        return code::kKeineDaten;
    }
    std::unique_ptr<IFileSystemObject> datei(factory(context.getHostContext()));
    if (!datei) {
        writeLog(4, "Dateisystemobjekt kann nicht instanziiert werden");
        return code::kKeineDaten;
    }

    const std::size_t n = liste->size();
    for (std::size_t i = 0; i < n; ++i) {
        // Each block has its own file name, made from its ticket; n > 1 tells the name builder
        // that the delivery holds several blocks.
        std::string name = PrintUtils::getPdfDateiname(context.getHostContext(), environment.getPdfDateiname(),
                                                       liste->at(i)->getNutzdatenTicket(), false, n > 1);
        if (name.empty()) {
            writeLog(4, "Vollstaendiger PDF-Dateiname kann nicht bestimmt werden");
            return code::kKeineDaten;
        }
        // The file object works on the path set last, so this must come before access, create and
        // remove.
        datei->setPath(name);
        if (datei->access(IFileSystemObject::kExists)) {
            // An existing file must pass the host's access test and then a real opening; its
            // content stays as it is.
            if (!datei->access(IFileSystemObject::kWritable) || !isBeschreibbar(name)) {
                writeLog(4, "PDF-Datei fuer Ausdruck kann nicht beschrieben werden: " + name);
                return code::kPdfNichtSchreibbar;
            }
        } else {
            // The probe file is created exclusively, so a file that appeared
            // meanwhile is never taken for ours, and only a file this step
            // created is removed again.
            if (!datei->create()) {
                writeLog(4, "PDF-Datei fuer Ausdruck kann nicht angelegt werden: " + name);
                return code::kPdfNichtSchreibbar;
            }
            // The probe goes before the next name is tried, so a refusal at a later block does not
            // leave the earlier probes behind.
            datei->remove(0);
        }
    }
    return code::kOk;
}

} // namespace tavik::zop2
