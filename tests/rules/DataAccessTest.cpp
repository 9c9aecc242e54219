#include "rules/value/DatenImpl.h"
#include "rules/value/ErgebnisFacade.h"
#include "rules/value/ValidationLogger.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

using namespace kavronrules_48_0;

namespace {

// Another implementation of IIdentifier, as the declaration brings one.
class Identifier : public IIdentifier {
public:
    Identifier(std::string n, std::vector<int32_t> i, int32_t l) : name(std::move(n)), indices(std::move(i)), lfd(l) {}
    const std::string& getName() const override { return name; }
    const std::vector<int32_t>& getIndices() const override { return indices; }
    int32_t getLfdNr() const override { return lfd; }
    IIdentifier* clone() const override { return new Identifier(*this); }
    std::string name;
    std::vector<int32_t> indices;
    int32_t lfd;
};

class Logger : public LoggerImpl {
public:
    explicit Logger(bool traced) : traced(traced) {}
    void logRuleInfo(const std::string& t) override { lines.push_back("R:" + t); }
    void logDebug(const std::string& t) override { lines.push_back("D:" + t); }
    bool isRuleTraced() const override { return traced; }
    bool traced;
    std::vector<std::string> lines;
};

} // namespace

TEST(DatenImpl, ValuesByNameIndicesAndLfdNr)
{
    DatenImpl daten;
    daten.addWert(RtExternalIdentifier("K", {1, 2}, -2), "eins");
    daten.addWert(RtExternalIdentifier("K", {1, 2}, -2), "zwei");
    EXPECT_EQ(daten.getWert(Identifier("K", {1, 2}, -2)), "eins");
    EXPECT_EQ(daten.getWert(Identifier("K", {1, 2}, 1)), "");

    DatenImpl sortiert;
    sortiert.addWert(RtExternalIdentifier("B", {1}, -2), "b1");
    sortiert.addWert(RtExternalIdentifier("A", {2}, -2), "a2");
    sortiert.addWert(RtExternalIdentifier("A", {1}, -2), "a1");
    std::unique_ptr<IDatenIterator> it(sortiert.createIterator());
    std::vector<std::string> seen;
    for (; it->hasNext(); it->next()) {
        seen.push_back(it->getIdentifier().getName() + "=" + it->getWert());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"A=a1", "A=a2", "B=b1"}));
}

TEST(DatenImpl, ReadablePaths)
{
    DatenImpl daten;
    EXPECT_EQ(daten.getPfad(RtExternalIdentifier("6000603", {1, 7}, -2)), "/[]/6000603[1]");
    EXPECT_EQ(daten.getPfad(RtExternalIdentifier("A/B", {1, 7}, 2)), "/[2]/A[1]/B[7]");
    EXPECT_EQ(daten.getPfad(RtExternalIdentifier("A/B/C", {1, 2, 3}, 2)), "/[2]/A[1]/B[2]/C[3]");
    EXPECT_EQ(daten.getPfad(RtExternalIdentifier("A/B/C", {1, 3}, 2)), "/[2]/A[1]/B[]/C[3]");
    // Outside the contract, but it must not read past the indices.
    EXPECT_EQ(daten.getPfad(RtExternalIdentifier("A/B", {}, -2)), "/[]/A[]/B[]");
}

TEST(ErgebnisFacade, KeepsEveryFindingInOrder)
{
    ErgebnisFacade facade;
    facade.addHinweis("/EUER/R1", "600001", Identifier("K", {1, 1}, -2), "Hinweis");
    facade.addInfo("/EUER/R2", "600002", Identifier("L", {1, 2}, 3), "Info");
    EXPECT_EQ(facade.getAnzahlFehler(), 2u);
    facade.addFehler("formalePruefung", "feldLeer", RtExternalIdentifier("M", {1}, -2), "Fehler");
    std::vector<ErgebnisEintrag> e = facade.getEntries();
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].art, ErgebnisEintrag::Hinweis);
    EXPECT_EQ(e[1].art, ErgebnisEintrag::Info);
    EXPECT_EQ(e[1].feld, RtInternalIdentifier("L", {1, 2}, 3));
    EXPECT_EQ(e[2].art, ErgebnisEintrag::Fehler);
    EXPECT_EQ(e[2].kategorie, "formalePruefung");
    EXPECT_EQ(e[2].regelId, "feldLeer");
}

TEST(ValidationLogger, TracesOnlyWhileRuleTracingIsOn)
{
    Logger aus(false);
    ValidationLogger stumm(&aus);
    EXPECT_EQ(stumm.startStoppuhr(), ValidationLogger::Zeitpunkt());
    stumm.logRegelGeprueft("R");
    stumm.logRegelZeit("mvk_Euer_600003", 2, ValidationLogger::Zeitpunkt());
    stumm.logStoppuhr("x", ValidationLogger::Zeitpunkt());
    EXPECT_TRUE(aus.lines.empty());

    Logger an(true);
    ValidationLogger logger(&an);
    DatenImpl daten;
    logger.logRegelNichtAusgewertet("Euer_1", "Grund");
    logger.logRegelFeuert("Euer_1", RtExternalIdentifier("A/B", {1, 7}, 2), &daten);
    logger.logRegelGeprueft("Euer_1");
    ValidationLogger::Zeitpunkt start = logger.startStoppuhr();
    EXPECT_NE(start, ValidationLogger::Zeitpunkt());
    logger.logRegelZeit("mvk_Euer_600003", 1, start);
    logger.logRegelZeit("mvk_Euer_600003", 2, start);
    logger.logStoppuhr("Die Validierung der neuen Schnittstelle benoetigt ", start);
    ASSERT_EQ(an.lines.size(), 6u);
    EXPECT_EQ(an.lines[0], "R:Regel <Euer_1> wird nicht ausgewertet. Grund");
    EXPECT_EQ(an.lines[1], "R:Regel 'Euer_1' feuert fuer '/[2]/A[1]/B[7]'");
    EXPECT_EQ(an.lines[2], "D:Regel 'Euer_1' wird geprueft.");
    EXPECT_EQ(an.lines[3].rfind("D:mvk_Euer_600003: ", 0), 0u) << an.lines[3];
    EXPECT_EQ(an.lines[4].rfind("D:mvk_Euer_600003(2): ", 0), 0u) << an.lines[4];
    EXPECT_EQ(an.lines[5].rfind("D:Die Validierung der neuen Schnittstelle benoetigt : ", 0), 0u);
    EXPECT_NE(an.lines[5].find(" microsec"), std::string::npos);

    // Microseconds are truncated toward zero.
    EXPECT_EQ(ValidationLogger::mikrosekunden(std::chrono::nanoseconds(999)), 0);
    EXPECT_EQ(ValidationLogger::mikrosekunden(std::chrono::nanoseconds(1999)), 1);
}

TEST(ValidationLogger, NullLoggerWritesNothing)
{
    ValidationLogger logger(nullptr);
    logger.logRegelGeprueft("R");
    logger.logInfo("x");
    EXPECT_FALSE(logger.isRuleTraced());
    LoggerImpl impl;
    EXPECT_FALSE(impl.isDebugEnabled() || impl.isRuleInfoEnabled() || impl.isRuleTraced() || impl.isWarningEnabled() ||
                 impl.isErrorEnabled() || impl.isFatalEnabled());
}
