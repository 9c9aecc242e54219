#include "comp/tavikzop2/basis/HostLog.h"
#include "comp/tavikzop2/basis/TraceScope.h"

#include "host/iface/FactoryFunc.h"
#include "host/lib/StandInHost.h"

#include <gtest/gtest.h>

#include <locale>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using tavik::host::Protokollmitschnitt;
using tavik::host::StandInHost;
using Zeilen = std::vector<std::pair<int, std::string>>;

// Expects the exit line at the level of its entry line, once after a normal end of the block and
// once after an exception.
TEST(HostLog, TraceScopeWritesEntryAndExitAtItsLevelOnEveryWayOut)
{
    Protokollmitschnitt capture;
    {
        // The inner block ends the scope before the comparison; otherwise its exit line would
        // still be missing.
        tavik::zop2::TraceScope scope(2, "tavik::zop2::SelectListService::getSelectList");
        tavik::zop2::writeLog(1, "mitten");
    }
    try {
        tavik::zop2::TraceScope scope(0, "op");
        // No code between the throw and the handler closes the scope, so its exit line can come
        // from stack unwinding alone.
        throw std::runtime_error("x");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(capture.zeilen(), (Zeilen{{2, "{{ Einstieg >>tavik::zop2::SelectListService::getSelectList<<"},
                                        {1, "mitten"},
                                        {2, "}} Ausstieg >>tavik::zop2::SelectListService::getSelectList<<"},
                                        {0, "{{ Einstieg >>op<<"},
                                        {0, "}} Ausstieg >>op<<"}}));
}

// A German-style global locale must not leak into log lines.
struct Tausenderpunkt : std::numpunct<char> {
    char do_thousands_sep() const override { return '.'; }
    char do_decimal_point() const override { return ','; }
    // The grouping is the character with the value 3, not the digit: groups of three. A stream
    // using this locale would write 1500 as 1.500 and 2.5 as 2,5.
    std::string do_grouping() const override { return "\3"; }
};

TEST(HostLog, NumbersAreWrittenInTheClassicLocale)
{
    Protokollmitschnitt capture;
    // The locale owns the facet made with new and deletes it with its last copy, so no delete is
    // needed here.
    const std::locale saved = std::locale::global(std::locale(std::locale::classic(), new Tausenderpunkt));
    tavik::zop2::writeLog(2, "Beginne PDF-Erstellung von ", 1500, " Nutzdatenbloecken, ", 2.5);
    // Lines of texts and integers alone are put together without a stream.
    tavik::zop2::writeLog(2, "Es wurden ", 1500u, " von ", -20000LL, std::string(" Feldern"), std::string_view("!"));
    // Both character types come out as characters and not as numbers, and true as 1, which gives
    // c1u.
    tavik::zop2::writeLog(2, 'c', true, static_cast<unsigned char>('u'));
    std::locale::global(saved);
    EXPECT_EQ(capture.texte(), (std::vector<std::string>{"Beginne PDF-Erstellung von 1500 Nutzdatenbloecken, 2.5",
                                                         "Es wurden 1500 von -20000 Feldern!", "c1u"}));
}

TEST(HostLog, ACaptureFromALevelOnKeepsItsLinesOrTheLastAloneBesideAWholeOne)
{
    // All three listen at once, so one series of lines shows the difference: everything, level 4
    // kept in full, and level 4 with the last line alone.
    Protokollmitschnitt alle;
    Protokollmitschnitt fehler(4);
    Protokollmitschnitt letzte(4, Protokollmitschnitt::Umfang::Letzte);
    EXPECT_EQ(letzte.entnimmLetzte(), "");
    tavik::zop2::writeLog(4, "erster Fehler");
    tavik::zop2::writeLog(3, "Warnung");
    tavik::zop2::writeLog(4, "zweiter Fehler");
    tavik::zop2::writeLog(0, "Detail");
    // The later line of level 0 lies below the bound and does not push out the error.
    EXPECT_EQ(letzte.zeilen(), (Zeilen{{4, "zweiter Fehler"}}));
    EXPECT_EQ(letzte.entnimmLetzte(), "zweiter Fehler");
    // A line is taken once: the next delivery error does not get it again.
    tavik::zop2::writeLog(3, "Warnung");
    EXPECT_EQ(letzte.entnimmLetzte(), "");
    tavik::zop2::writeLog(4, "dritter Fehler");
    EXPECT_EQ(letzte.entnimmLetzte(), "dritter Fehler");
    EXPECT_EQ(fehler.texte(), (std::vector<std::string>{"erster Fehler", "zweiter Fehler", "dritter Fehler"}));
    // Three errors, two warnings and one detail. Taking lines out of letzte changed neither of the
    // other captures.
    EXPECT_EQ(alle.zeilen().size(), 6u);
}

TEST(HostLog, WithoutALogServiceLinesAreDropped)
{
    // The factory is looked up once per process; make sure that happened
    // while the service was there, so the test sees the factory answer null.
    ASSERT_NE(tavik::zop2::getLogService(), nullptr);
    Protokollmitschnitt capture;
    StandInHost::instanz().setDienstAngeboten(tavik::plugin2::iface::kServiceLog, false);
    EXPECT_EQ(tavik::zop2::getLogService(), nullptr);
    tavik::zop2::writeLog(4, "verloren");
    // Covers the call with several parts as well as the one with a single text.
    tavik::zop2::writeLog(4, "verloren ", 1);
    {
        tavik::zop2::TraceScope scope(2, "op");
    }
    // Switched on again for later tests. The line that follows also proves that the capture was
    // still recording, so the others were missing for want of the service.
    StandInHost::instanz().setDienstAngeboten(tavik::plugin2::iface::kServiceLog, true);
    tavik::zop2::writeLog(4, "da");
    EXPECT_EQ(capture.texte(), (std::vector<std::string>{"da"}));
}

} // namespace
