// The literal lists of the value-list tests and the state in which the
// operand builder starts.

#include "rules/index/FieldTemplate.h"
#include "validator/Wertelisten_tavik_77_2019.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace tavik_77_2019;

namespace {

template <class Liste>
std::set<std::string> menge(const Liste& liste)
{
    return std::set<std::string>(liste.begin(), liste.end());
}

} // namespace

TEST(Wertelisten, ListsAndTheirRelations)
{
    // No list holds a code twice, so none collapses in its set.
    EXPECT_EQ(menge(werteliste::D).size(), 7u);
    EXPECT_EQ(menge(werteliste::E).size(), 24u);
    EXPECT_EQ(menge(werteliste::F).size(), 34u);

    // F is "20" to "29" followed by E in E's order.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(werteliste::F[i], std::to_string(20 + i));
    for (std::size_t i = 0; i < werteliste::E.size(); ++i) EXPECT_STREQ(werteliste::F[10 + i], werteliste::E[i]);

    // Exact codes: neither padded nor numeric variants, and some codes in none.
    for (const char* nicht : {"30", "33", "34", "38", "40", "90", "92", " 19", "019", "19 "}) {
        for (const auto& liste : {menge(werteliste::D), menge(werteliste::E), menge(werteliste::F)}) {
            EXPECT_EQ(liste.count(nicht), 0u) << nicht;
        }
    }
    EXPECT_EQ(menge(werteliste::D).count("19"), 1u);
    EXPECT_EQ(menge(werteliste::C), (std::set<std::string>{"1", "2"}));
}

TEST(Operandenbauer, StartsEmptyAndIsNotChangedByBuild)
{
    kavronrules_48_0::SemanticIndexTemplateBuilder bauer;
    bauer.setFeld("6000602");
    const kavronrules_48_0::FieldTemplate t = bauer.build();
    EXPECT_EQ(t.getFeldId(), "6000602");
    EXPECT_EQ(t.getFirstLevel(), (kavronrules_48_0::IndexRange{0, 0}));
    EXPECT_TRUE(t.getLevels().empty());
    EXPECT_FALSE(t.hasLineLevel());
    // The semantic template is empty: no index given through another field.
    if (const auto* semantisch = t.getSemanticTemplate()) {
        EXPECT_EQ(semantisch->getKind(), 0);
        EXPECT_TRUE(semantisch->getSpec().isPlain());
        EXPECT_TRUE(semantisch->getTemplate().getFeldId().empty());
    }
    EXPECT_FALSE(t.isRepeatable());

    const kavronrules_48_0::FieldTemplate nochmal = bauer.build();
    EXPECT_FALSE(t < nochmal);
    EXPECT_FALSE(nochmal < t);

    // The shape every rule builds: occurrence, running number 1, all lines.
    const kavronrules_48_0::FieldTemplate zeilen = kavronrules_48_0::SemanticIndexTemplateBuilder()
                                                       .setFeld("6000203")
                                                       .setLineLevel(true)
                                                       .setFirstIndex(-2)
                                                       .addIndex(1)
                                                       .addIndexRange(1, 99)
                                                       .build();
    EXPECT_TRUE(zeilen.hasLineLevel());
    EXPECT_TRUE(zeilen.isRepeatable());
    EXPECT_EQ(zeilen.getLevels().size(), 2u);
}

// The value-list tests against the runtime's controller in a real run: a
// rule set of the test evaluates them on the field 6000016 (a free text, so
// that every value passes the formal check and reaches the rules).

#include "rules/iface/ILogger.h"
#include "rules/run/IValidatorIntern.h"
#include "rules/run/ValidationCommand.h"
#include "rules/value/DatenImpl.h"
#include "rules/value/ErgebnisFacade.h"
#include "rules/value/ValidierungsModus.h"
#include "validator/Meta_tavik_77_2019.h"
#include "validator/WertelistenTests_tavik_77_2019.h"

#include <functional>
#include <vector>

namespace {

using namespace kavronrules_48_0;

class ValidatorIntern : public IValidatorIntern {
public:
    std::function<void(RuntimeController&)> pruefe;
    void init(RuntimeController&) override {}
    void runRules(RuntimeController& c, const ValidierungsModus&) override { pruefe(c); }
    void runPartial(RuntimeController&, const ValidierungsModus&,
                    const std::map<std::string, RtInternalIdentifier>&) override
    {
    }
};

// Runs the checks of the test as the rule set of a run over one value of
// the field (none when wert is null).
void laufe(const char* wert,
           const std::function<void(RuntimeController&, const IterationState&, const FieldTemplate&)>& pruefe)
{
    auto* meta = dynamic_cast<const Meta_tavik_77_2019*>(Meta_tavik_77_2019::getInstance())->getMetaDataValidierung();
    DatenImpl daten;
    if (wert != nullptr) daten.addWert(RtExternalIdentifier("/EUER/AnlEUER801/6000016", {1, 1}, -2), wert);
    ValidatorIntern regeln;
    regeln.pruefe = [&](RuntimeController& c) {
        const IterationState bindung({-2, 1, 1}, "");
        const FieldTemplate operand = SemanticIndexTemplateBuilder()
                                          .setFeld("6000016")
                                          .setLineLevel(true)
                                          .setFirstIndex(-2)
                                          .addIndex(1)
                                          .addIndex(1)
                                          .build();
        pruefe(c, bindung, operand);
    };
    ErgebnisFacade sink;
    LoggerImpl logger;
    ValidierungsModus modus;
    ValidationCommand command(&regeln, modus, meta, &logger);
    command.validate(&daten, {}, &sink);
    EXPECT_TRUE(sink.getEntries().empty()) << sink.getEntries().front().text;
}

} // namespace

TEST(Wertelisten, TestsAgainstTheRuntimeCompareExactly)
{
    struct Fall {
        const char* wert;
        ValidationResult in, nichtIn;
    };
    const auto& d = werteliste::D;
    for (const Fall& f : std::vector<Fall>{{"19", VR_TRUE, VR_FALSE},
                                           {"11", VR_TRUE, VR_FALSE},
                                           {"019", VR_FALSE, VR_TRUE},
                                           {"1 9", VR_FALSE, VR_TRUE},
                                           {"31", VR_FALSE, VR_TRUE},
                                           {nullptr, VR_FALSE, VR_FALSE}}) {
        ValidationResult in = 99, nichtIn = 99;
        laufe(f.wert, [&](RuntimeController& c, const IterationState& b, const FieldTemplate& op) {
            EXPECT_EQ(inWerteliste7(c, in, b, op, d[0], d[1], d[2], d[3], d[4], d[5], d[6]), &in);
            nichtInWerteliste7(c, nichtIn, b, op, d[0], d[1], d[2], d[3], d[4], d[5], d[6]);
        });
        EXPECT_EQ(in, f.in) << (f.wert ? f.wert : "absent");
        EXPECT_EQ(nichtIn, f.nichtIn) << (f.wert ? f.wert : "absent");
    }

    // The lists of one and two codes, and a set of unmarked elements.
    ValidationResult eins = 99, zwei = 99;
    laufe("2", [&](RuntimeController& c, const IterationState& b, const FieldTemplate& op) {
        inWerteliste1(c, eins, b, op, werteliste::B[0]);
        nichtInWerteliste2(c, zwei, b, op, werteliste::C[0], werteliste::C[1]);
        StringListe menge;
        makeWerteliste(c, menge, "20", "21", "20");
        EXPECT_EQ(menge.size(), 2u);
        for (const ZOPString& s : menge) EXPECT_FALSE(s.isDefaultForAbsent() || s.isInaccessible());
    });
    EXPECT_EQ(eins, VR_TRUE);
    EXPECT_EQ(zwei, VR_FALSE);
}
