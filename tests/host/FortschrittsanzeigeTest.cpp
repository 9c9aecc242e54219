// The host's display of the plug-in's progress: what a report says, and
// what a terminal, a file or a pipe shows of an operation's reports.
#include "host/lib/Fortschrittsanzeige.h"
#include "host/lib/ProgressReporterImpl.h"
#include "tests/host/Bildschirm.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using tavik::host::Fortschrittsanzeige;
using Form = Fortschrittsanzeige::Form;

// The bytes written to a stream.
class Strom {
public:
    Strom() : datei_(std::tmpfile()) {}
    ~Strom() { std::fclose(datei_); }
    Strom(const Strom&) = delete;
    Strom& operator=(const Strom&) = delete;

    std::FILE* datei() const { return datei_; }
    std::string inhalt() const
    {
        std::fflush(datei_);
        std::rewind(datei_);
        std::string text;
        char puffer[4096];
        for (std::size_t n; (n = std::fread(puffer, 1, sizeof puffer, datei_)) > 0;) text.append(puffer, n);
        return text;
    }
    // The lines as a terminal shows them.
    std::vector<std::string> bildschirm() const { return tavik::testing::bildschirm(inhalt()); }

private:
    std::FILE* datei_;
};

constexpr Fortschrittsanzeige::Dauer kSofort = Fortschrittsanzeige::Dauer::zero();

// A reading of a million bytes, reported every 128 bytes as the reader
// reports every 128 fields; `ende` false for one that fails halfway.
void lies(Fortschrittsanzeige& anzeige, bool ende = true)
{
    for (uint32_t aktuell = 0; aktuell < (ende ? 1000000u : 500000u); aktuell += 128)
        anzeige.melde(10, aktuell, 1000000);
    if (ende) anzeige.melde(10, 1000000, 1000000);
    anzeige.beende();
}

TEST(Fortschrittsanzeige, AReportSaysThePhaseAndTheShareDone)
{
    struct Fall {
        int art;
        uint32_t aktuell, gesamt;
        const char* text;
    } faelle[] = {
        {10, 0, 58140887, "reading 0%"},
        {10, 47266368, 58140887, "reading 81%"},
        {10, 58140887, 58140887, "reading 100%"},
        {10, 0, 0, "reading 100%"},
        {10, 7, 3, "reading 100%"},
        {10, 4294967294u, 4294967295u, "reading 99%"},
        {20, 1, 2, "writing NDS 50%"},
        {30, 0, 1, "checking 0%"},
        {30, 1, 4, "checking 25% (data block 2 of 4)"},
        {30, 4, 4, "checking 100%"},
        {30, 0, 0, "checking 100%"},
        {Fortschrittsanzeige::kDrucken, 3, 10, "printing 30%"},
        {Fortschrittsanzeige::kPdfSchreiben, 4, 5, "writing PDF 80%"},
        {99, 1, 2, "step 99 50%"},
    };
    for (const Fall& f : faelle) {
        EXPECT_EQ(Fortschrittsanzeige::text(f.art, f.aktuell, f.gesamt), f.text) << f.aktuell << "/" << f.gesamt;
    }
}

// A file or a pipe, when asked: a line at the start, at each tenth and at
// the end of each operation, and nothing in the quiet time.
TEST(Fortschrittsanzeige, AFileGetsALineAtEachTenth)
{
    Strom strom;
    Fortschrittsanzeige anzeige(strom.datei(), Form::Zeilen, kSofort);
    lies(anzeige);
    anzeige.melde(30, 0, 1);
    anzeige.melde(30, 1, 1);
    anzeige.beende();
    std::string erwartet;
    for (int prozent = 0; prozent <= 100; prozent += 10) {
        erwartet += "progress: reading " + std::to_string(prozent) + "%\n";
    }
    erwartet += "progress: checking 0%\nprogress: checking 100%\n";
    EXPECT_EQ(strom.inhalt(), erwartet);

    Strom still;
    Fortschrittsanzeige ruhig(still.datei(), Form::Zeilen, std::chrono::hours(1));
    lies(ruhig);
    EXPECT_EQ(still.inhalt(), "");

    Strom keine;
    Fortschrittsanzeige aus(keine.datei(), Form::Keine, kSofort);
    lies(aus);
    EXPECT_EQ(keine.inhalt(), "");
}

// A terminal: one line, drawn over at each whole percent, that makes room
// for other lines and is gone at the end of the operation, also of one
// that fails before its last report.
TEST(Fortschrittsanzeige, ATerminalShowsOneLineThatGoesAtTheEnd)
{
    Strom strom;
    Fortschrittsanzeige anzeige(strom.datei(), Form::Zeile, kSofort);
    anzeige.melde(30, 0, 4);
    EXPECT_EQ(strom.bildschirm(), std::vector<std::string>{"checking 0% (data block 1 of 4)"});
    anzeige.melde(30, 1, 4);
    anzeige.melde(30, 1, 4);
    EXPECT_EQ(strom.bildschirm(), std::vector<std::string>{"checking 25% (data block 2 of 4)"});
    anzeige.melde(30, 3, 4);
    anzeige.machePlatz();
    std::fputs("[WARNING] Zeile\n", strom.datei());
    EXPECT_EQ(strom.bildschirm(), (std::vector<std::string>{"[WARNING] Zeile", ""}));
    anzeige.melde(30, 3, 4);
    EXPECT_EQ(strom.bildschirm(), (std::vector<std::string>{"[WARNING] Zeile", "checking 75% (data block 4 of 4)"}));
    anzeige.melde(30, 4, 4);
    EXPECT_EQ(strom.bildschirm(), (std::vector<std::string>{"[WARNING] Zeile", ""}));

    // A shorter line drawn over a longer one, with no wipe between them (an
    // operation of another kind takes its turn on the line), leaves no
    // rest of the longer one behind it.
    anzeige.melde(30, 1, 4);
    EXPECT_EQ(strom.bildschirm().back(), "checking 25% (data block 2 of 4)");
    anzeige.melde(10, 1, 2);
    EXPECT_EQ(strom.bildschirm().back(), "reading 50%");
    anzeige.beende();

    Strom gross;
    Fortschrittsanzeige lesen(gross.datei(), Form::Zeile, kSofort);
    lies(lesen, false);
    EXPECT_EQ(gross.bildschirm(), std::vector<std::string>{""});
    // One drawing per whole percent, not one per report.
    std::size_t zeichnungen = 0;
    for (char c : gross.inhalt()) zeichnungen += c == '\r' ? 1 : 0;
    EXPECT_EQ(zeichnungen, 50u + 2u); // 0% to 49%, then the wipe ("\r" before and after)
}

TEST(Fortschrittsanzeige, TheStandInHostsReporterEndsItsOperation)
{
    Strom strom;
    Fortschrittsanzeige anzeige(strom.datei(), Form::Zeile, kSofort);
    {
        tavik::host::ProgressReporterImpl reporter(anzeige);
        reporter.report(10, 5, 10);
        EXPECT_EQ(strom.bildschirm(), std::vector<std::string>{"reading 50%"});
    }
    EXPECT_EQ(strom.bildschirm(), std::vector<std::string>{""});
}

} // namespace
