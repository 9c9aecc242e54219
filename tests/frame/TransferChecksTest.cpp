// Checks of the whole transfer: number of blocks, duplicate tickets and
// the write access of the print's PDF files.
#include "FakeHost.h"

#include "comp/tavikzop2/basis/ResultCodes.h"
#include "comp/tavikzop2/dienste/DataProcessingInfo.h"
#include "comp/tavikzop2/schritte/TransferChecks.h"
#include "host/iface/FactoryFunc.h"
#include "host/lib/HostLogService.h"
#include "host/lib/StandInHost.h"
#include "tests/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

using namespace tavik::zop2;
namespace fs = std::filesystem;

namespace {

// An empty list of tickets still creates the block list. The checks tell the two apart: a list
// with no block gives kKeineDaten, a request with no list kInkonsistenterZustand.
fake::Request mitBloecken(std::initializer_list<const char*> tickets)
{
    fake::Request request;
    request.nutzdaten = std::make_unique<ZOPNutzdatenListe>();
    for (const char* t : tickets) request.addErkl(t);
    return request;
}

// These checks look at the request as a whole and run here with neither of the context's two
// pointers set.
uint32_t run(IProcessingStep& step, fake::Request& request, fake::Result& result)
{
    return step.run(request, StepContext(nullptr, nullptr), result);
}

using tavik::testing::TempDir;

// The number of entries in the folder.
std::size_t anzahl(const TempDir& dir)
{
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir.pfad()), {}));
}

} // namespace

TEST(CheckMaxNumSammeldaten, LimitAndErrorNumber)
{
    // Without "allowMultipleData" one block is the limit. With a limit of 3, a fourth block is
    // handled in two ways: error number 7 puts an entry under its ticket, T4, while number 0 adds
    // no entry and refuses the transfer by the return code alone.
    struct Fall {
        const char* erlaubt; // null: no "allowMultipleData"
        int32_t fehlernummer;
        std::size_t bloecke;
        uint32_t code;
        std::vector<std::pair<std::string, int32_t>> fehler;
    } cases[] = {
        {nullptr, 0, 1, code::kOk, {}},
        {nullptr, 0, 2, code::kMehrereNutzdatenbloecke, {}},
        {nullptr, 0, 0, code::kKeineDaten, {}},
        {"3", 7, 3, code::kOk, {}},
        {"3", 7, 4, code::kFehlerGemeldet, {{"T4", 7}}},
        {"3", 0, 4, code::kZuVieleNutzdatenbloecke, {}},
    };
    for (const auto& c : cases) {
        ProcessingInformation infos;
        if (c.erlaubt != nullptr) infos.emplace_back("allowMultipleData", c.erlaubt);
        CheckMaxNumSammeldaten step(DataProcessingInfo(infos), c.fehlernummer);
        fake::Request request = mitBloecken({});
        // Tickets count from 1, so the first block beyond a limit of 3 is the T4 that the table
        // expects.
        for (std::size_t i = 1; i <= c.bloecke; ++i) request.addErkl("T" + std::to_string(i));
        fake::Result result;
        EXPECT_EQ(run(step, request, result), c.code) << c.bloecke;
        EXPECT_EQ(result.nutzdatenFehler, c.fehler);
    }
    // With no list at all the state is inconsistent, which is a different answer from that for a
    // list of zero blocks.
    CheckMaxNumSammeldaten step(DataProcessingInfo({}), 0);
    fake::Request ohneListe;
    fake::Result result;
    EXPECT_EQ(run(step, ohneListe, result), code::kInkonsistenterZustand);
}

TEST(CheckNutzdatenTickets, ExactTicketsMustDiffer)
{
    CheckNutzdatenTickets step;
    fake::Result result;
    // Neither a trailing blank nor a change of case makes two tickets equal: the comparison takes
    // the text as it stands.
    auto verschieden = mitBloecken({"T1", "T1 ", "t1"});
    EXPECT_EQ(run(step, verschieden, result), code::kOk);
    auto doppelt = mitBloecken({"T1", "T2", "T1"});
    // Set up before the run whose log lines it is asked for.
    tavik::host::Protokollmitschnitt log;
    EXPECT_EQ(run(step, doppelt, result), code::kTicketMehrfach);
    EXPECT_TRUE(log.enthaelt("Nutzdatenticket T1 kommt mehrfach vor"));
    auto leer = mitBloecken({});
    EXPECT_EQ(run(step, leer, result), code::kKeineDaten);
    // One result served all three runs, so this shows that the refusals were told by code only,
    // with no entry for a block.
    EXPECT_TRUE(result.nutzdatenFehler.empty());
}

TEST(CheckPrintWriteAccess, NothingToCheckWithoutAPdfFile)
{
    CheckPrintWriteAccess step;
    fake::Result result;
    fake::Request ohneDruck;
    EXPECT_EQ(run(step, ohneDruck, result), code::kOk);
    fake::Request imSpeicher;
    imSpeicher.environment.druck = true;
    // Differs from the last request of this test only in the buffer: a print into memory is done
    // before the block list is looked at, so its absence does no harm here.
    imSpeicher.environment.pdfBuffer = 1;
    EXPECT_EQ(run(step, imSpeicher, result), code::kOk);
    fake::Request ohneListe;
    ohneListe.environment.druck = true;
    EXPECT_EQ(run(step, ohneListe, result), code::kInkonsistenterZustand);
}

TEST(CheckPrintWriteAccess, ProbesEveryBlocksFileAndRemovesOnlyItsOwn)
{
    const TempDir dir("frame-pdf");
    CheckPrintWriteAccess step;
    fake::Result result;

    fake::Request eins = mitBloecken({"T1"});
    eins.environment.druck = true;
    eins.environment.pdf = dir / "a.pdf";
    EXPECT_EQ(run(step, eins, result), code::kOk);
    // The step finds out whether it can write by creating the file, so a probe left behind would
    // show up in this count.
    EXPECT_EQ(anzahl(dir), 0u); // the probe file is gone again

    // An existing file stays, content and all.
    {
        // The temporary stream closes at the end of the statement, so the content is on disk
        // before the step runs.
        std::ofstream(dir / "b_T2.pdf") << "alt";
    }
    // With two blocks the ticket becomes part of each name: "b.pdf" turns into "b_T2.pdf" for T2,
    // which is the file that exists already.
    fake::Request zwei = mitBloecken({"T1", "T2"});
    zwei.environment.druck = true;
    zwei.environment.pdf = dir / "b.pdf";
    EXPECT_EQ(run(step, zwei, result), code::kOk);
    // The one entry left is the old file; the probe for T1 has been removed.
    EXPECT_EQ(anzahl(dir), 1u);
    std::ifstream alt(dir / "b_T2.pdf");
    std::string inhalt;
    alt >> inhalt;
    // An open that truncated the file would leave nothing to read here, even though the count
    // above would still be right.
    EXPECT_EQ(inhalt, "alt");
}

TEST(CheckPrintWriteAccess, ReadOnlyFileAndUnwritableDirectory)
{
    // Root may write to a read-only file, so the refusal expected below would not come.
    if (::geteuid() == 0) GTEST_SKIP() << "file permissions do not bind root";
    const TempDir dir("frame-pdf");
    CheckPrintWriteAccess step;
    fake::Result result;
    const std::string datei = dir / "nurlesen.pdf";
    {
        std::ofstream(datei) << "x";
    }
    // "replace" drops all other bits, the owner's write permission among them; adding the read bit
    // would change nothing.
    fs::permissions(datei, fs::perms::owner_read, fs::perm_options::replace);
    fake::Request request = mitBloecken({"T1"});
    request.environment.druck = true;
    request.environment.pdf = datei;
    tavik::host::Protokollmitschnitt log;
    EXPECT_EQ(run(step, request, result), code::kPdfNichtSchreibbar);
    EXPECT_TRUE(log.enthaelt("PDF-Datei fuer Ausdruck kann nicht beschrieben werden: " + datei));
}

TEST(CheckPrintWriteAccess, ExistingNameThatCannotBeOpenedForWriting)
{
    // A directory exists but is no file to write into, whoever runs the test.
    const TempDir dir("frame-pdf");
    fs::create_directories(dir / "verzeichnis.pdf");
    CheckPrintWriteAccess step;
    fake::Result result;
    fake::Request request = mitBloecken({"T1"});
    request.environment.druck = true;
    request.environment.pdf = dir / "verzeichnis.pdf";
    tavik::host::Protokollmitschnitt log;
    EXPECT_EQ(run(step, request, result), code::kPdfNichtSchreibbar);
    EXPECT_TRUE(log.enthaelt("PDF-Datei fuer Ausdruck kann nicht beschrieben werden: " + (dir / "verzeichnis.pdf")));
    // The failed attempt must not have removed the directory in the course of cleaning up.
    EXPECT_TRUE(fs::is_directory(dir / "verzeichnis.pdf"));
}

TEST(CheckPrintWriteAccess, TicketThatLeavesTheDirectoryIsRefused)
{
    const TempDir dir("frame-pdf");
    CheckPrintWriteAccess step;
    fake::Result result;
    // The ticket goes into the file name, so the second block's would lead out of the folder. The
    // first one is harmless, which shows that one bad block is enough to refuse the transfer.
    fake::Request request = mitBloecken({"T1", "../../T2"});
    request.environment.druck = true;
    request.environment.pdf = dir / "%t.pdf";
    tavik::host::Protokollmitschnitt log;
    EXPECT_EQ(run(step, request, result), code::kKeineDaten);
    EXPECT_TRUE(log.enthaelt("Vollstaendiger PDF-Dateiname kann nicht bestimmt werden"));
    // No probe for T1 may remain either, although its own name could be formed.
    EXPECT_EQ(anzahl(dir), 0u);
}

TEST(CheckPrintWriteAccess, MissingFileSystemService)
{
    // The host is one instance shared by the tests of this process, hence the reset on both sides
    // of the changed setting.
    auto& host = tavik::host::StandInHost::instanz();
    host.setzeZurueck();
    host.setDienstAngeboten(tavik::plugin2::iface::kServiceFileSystem, false);
    CheckPrintWriteAccess step;
    fake::Result result;
    fake::Request request = mitBloecken({"T1"});
    request.environment.druck = true;
    request.environment.pdf = "/tmp/x.pdf";
    // EXPECT, not ASSERT: a failed ASSERT would leave the function before the reset below, and
    // later tests would run without the file system service.
    EXPECT_EQ(run(step, request, result), code::kKeineDaten);
    host.setzeZurueck();
}
