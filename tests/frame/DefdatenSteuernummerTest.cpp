/*
 * Checks that the adapter passes each query on to the host and hands the answers back through
 * references into its own members. The fake host builds its answers from the state number it is
 * asked for, so a value shows which call produced it. A later call of the same getter refills the
 * same object, and a reference kept from an earlier call then shows the new answer. The last test
 * covers records that no host answer has filled.
 */
#include "comp/tavikzop2/adapter/DefdatenSteuernummerImpl.h"

#include "host/iface/HostServices.h"

#include <gtest/gtest.h>

namespace tavik::zop2 {
namespace {

namespace iface = tavik::plugin2::iface;

// The lengths are the state number plus 0, 1, 2 and 3, so that swapped getters or a stale state
// show up: state 5 gives 5, 6, 7, 8 and the prefix "P5".
class Formatierung : public iface::HostFormatierung {
public:
    explicit Formatierung(int32_t land) : land(land) {}
    int32_t getBezirkLaenge() const override { return land; }
    int32_t getFinanzamtLaenge() const override { return land + 1; }
    int32_t getLaenge3() const override { return land + 2; }
    int32_t getUnterscheidungsnummerLaenge() const override { return land + 3; }
    std::string getPraefix() const override { return "P" + std::to_string(land); }
    std::string getTrenner1() const override { return "/"; }
    std::string getTrenner2() const override { return "-"; }
    std::string getSuffix() const override { return ""; }

private:
    int32_t land;
};

class Pruefziffernverfahren : public iface::HostPruefziffernverfahren {
public:
    std::string getName() const override { return "2er-Verfahren"; }
    std::vector<int32_t> getFaktoren() const override { return std::vector<int32_t>(12, 2); }
    std::vector<int32_t> getSummanden() const override { return {9, 8}; }
};

class Services : public iface::HostServices {
public:
    ~Services() override = default;
    int getDrucksteuernummer(const std::string&, std::string&) override { return 0; }
    bool isFinanzamtBekannt(int32_t nummer) override { return nummer == 9198; }
    std::string getLandeskuerzel(int32_t land) override { return land == 9 ? "BY" : ""; }
    // Each call makes a new object and gives up its ownership, so nothing the adapter shows later
    // can live in this fake.
    std::unique_ptr<iface::HostFormatierung> getFormatierung(int32_t land) override
    {
        return std::make_unique<Formatierung>(land);
    }
    std::unique_ptr<iface::HostPruefziffernverfahren> getPruefziffernverfahren(int32_t land, int32_t amt,
                                                                               int32_t bezirk) override
    {
        gefragt = {land, amt, bezirk};
        return std::make_unique<Pruefziffernverfahren>();
    }
    iface::MusterListe getMuster(int32_t land) override
    {
        return land == 9 ? iface::MusterListe{{"9{13}", "alles Neunen"}} : iface::MusterListe{};
    }
    bool isLaenderkuerzelBekannt(const std::string& kuerzel) override { return kuerzel == "BY"; }
    std::set<std::string> getTeleNummerAusschluesse() override { return {}; }
    bool isEWAzFinanzamtBekannt(int32_t nummer) override { return nummer == 2166; }

    // The arguments of the latest getPruefziffernverfahren call, in the order land, amt, bezirk;
    // empty before the first call.
    std::vector<int32_t> gefragt;
};

TEST(DefdatenSteuernummer, AnswersFromTheHostIntoRefilledMembers)
{
    Services host;
    // The adapter holds a pointer to host, which is declared first and so outlives it. The getters
    // work on a const adapter although they refill its members.
    const DefdatenSteuernummerImpl defdaten(&host);

    const kavronrules_48_0::IFormatierung& erste = defdaten.getFormatierung(9);
    EXPECT_EQ(erste.getBezirkLaenge(), 9);
    EXPECT_EQ(erste.getPraefix(), "P9");
    // Called only for its effect on the object that erste refers to; the returned reference is not
    // needed.
    defdaten.getFormatierung(5);
    // The reference kept from the first call shows the second answer.
    EXPECT_EQ(erste.getBezirkLaenge(), 5);
    EXPECT_EQ(erste.getUnterscheidungsnummerLaenge(), 8);
    EXPECT_EQ(erste.getPraefix(), "P5");
    EXPECT_EQ(erste.getTrenner1(), "/");

    const auto& muster = defdaten.getMuster(9);
    // ASSERT rather than EXPECT, because the next line reads element 0.
    ASSERT_EQ(muster.size(), 1u);
    EXPECT_EQ(muster[0].first, "9{13}");
    // State 3 has no patterns in the fake, so this call must also clear the entry left from state
    // 9.
    EXPECT_TRUE(defdaten.getMuster(3).empty());
    EXPECT_TRUE(muster.empty());

    const auto& verfahren = defdaten.getPruefziffernverfahren(9, -1, 123);
    EXPECT_EQ(host.gefragt, (std::vector<int32_t>{9, -1, 123}));
    EXPECT_EQ(verfahren.getName(), "2er-Verfahren");
    EXPECT_EQ(verfahren.getFaktoren().size(), 12u);
    EXPECT_EQ(verfahren.getSummanden(), (std::vector<int32_t>{9, 8}));

    EXPECT_TRUE(defdaten.isFinanzamtBekannt(9198));
    EXPECT_FALSE(defdaten.isFinanzamtBekannt(9199));
    EXPECT_EQ(defdaten.getText(9), "BY");
    EXPECT_TRUE(defdaten.isLaenderkuerzelBekannt("BY"));
    // The adapter must not fold the case: the fake knows "BY" only.
    EXPECT_FALSE(defdaten.isLaenderkuerzelBekannt("by"));
    EXPECT_TRUE(defdaten.isEWAzFinanzamtBekannt(2166));
}

TEST(DefdatenSteuernummer, FreshRecordsAreEmpty)
{
    // A const object without an initializer compiles only while the class itself gives its members
    // their start values.
    const FormatierungImpl formatierung;
    EXPECT_EQ(formatierung.getBezirkLaenge() + formatierung.getFinanzamtLaenge() + formatierung.getLaenge3() +
                  formatierung.getUnterscheidungsnummerLaenge(),
              0);
    // The joined text is empty only if all four parts are.
    EXPECT_EQ(formatierung.getPraefix() + formatierung.getTrenner1() + formatierung.getTrenner2() +
                  formatierung.getSuffix(),
              "");
    const PruefziffernverfahrenDefinitionImpl verfahren;
    EXPECT_EQ(verfahren.getName(), "");
    EXPECT_TRUE(verfahren.getFaktoren().empty());
    EXPECT_TRUE(verfahren.getSummanden().empty());
}

} // namespace
} // namespace tavik::zop2
