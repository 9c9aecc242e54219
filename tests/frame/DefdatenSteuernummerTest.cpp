// The tax-number definition data forward to the host; the answers given by
// reference are refilled by the next call.
#include "FakeHost.h"

#include "comp/tavikzop2/DefdatenSteuernummerImpl.h"

#include <gtest/gtest.h>

using namespace tavik::zop2;

namespace {

class Formatierung : public tavik::plugin2::iface::HostFormatierung {
public:
    explicit Formatierung(int32_t land) : land_(land) {}
    int32_t getBezirkLaenge() const override { return land_; }
    int32_t getFinanzamtLaenge() const override { return 4; }
    int32_t getLaenge3() const override { return 3; }
    int32_t getUnterscheidungsnummerLaenge() const override { return 1; }
    std::string getPraefix() const override { return "P" + std::to_string(land_); }
    std::string getTrenner1() const override { return "/"; }
    std::string getTrenner2() const override { return "-"; }
    std::string getSuffix() const override { return ""; }

private:
    int32_t land_;
};

class Services : public fake::Services {
public:
    std::unique_ptr<tavik::plugin2::iface::HostFormatierung> getFormatierung(int32_t land) override
    {
        return std::make_unique<Formatierung>(land);
    }
    tavik::plugin2::iface::MusterListe getMuster(int32_t land) override
    {
        if (land == 9) return {{"^9.*$", "Bayern"}};
        return {};
    }
};

} // namespace

TEST(DefdatenSteuernummerImpl, ReferencesShowTheLatestAnswer)
{
    Services services;
    DefdatenSteuernummerImpl defdaten(&services);
    const kavronrules_48_0::IFormatierung& erste = defdaten.getFormatierung(5);
    EXPECT_EQ(erste.getBezirkLaenge(), 5);
    EXPECT_EQ(erste.getPraefix(), "P5");
    defdaten.getFormatierung(9);
    EXPECT_EQ(erste.getBezirkLaenge(), 9);
    EXPECT_EQ(erste.getPraefix(), "P9");

    const auto& muster = defdaten.getMuster(9);
    ASSERT_EQ(muster.size(), 1u);
    defdaten.getMuster(3);
    EXPECT_TRUE(muster.empty());

    EXPECT_TRUE(defdaten.isFinanzamtBekannt(9198));
    EXPECT_FALSE(defdaten.isFinanzamtBekannt(1));
    EXPECT_TRUE(defdaten.isLaenderkuerzelBekannt("BY"));
    EXPECT_EQ(defdaten.getText(91), "BY");

    PruefziffernverfahrenDefinitionImpl leer;
    EXPECT_TRUE(leer.getName().empty());
    EXPECT_TRUE(leer.getFaktoren().empty());
    FormatierungImpl neu;
    EXPECT_EQ(neu.getFinanzamtLaenge(), 0);
    EXPECT_EQ(neu.getSuffix(), "");
}
