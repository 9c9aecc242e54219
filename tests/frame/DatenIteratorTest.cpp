// The rule runtime's iterator over a block hands out one identifier at a
// time, valid until the iterator moves on (the print side's identifiers are
// the block's own; ZOPDatenTest shows them). Whoever walks a block with it
// must therefore read the identifier during the step and copy what it
// keeps: the rule runtime's formal check, the validator step with the
// result adapter behind it, the NDS writer and the check of inserted marks.
// Over every golden and sample declaration, a block whose iterator spoils
// each identifier as soon as it moves on, and frees them all with itself,
// gives the same code, findings and NDS as the block itself.
#include "FakeHost.h"
#include "LeseHilfe.h"

#include "comp/tavikzop2/adapter/ZopApplikationsbedingung.h"
#include "comp/tavikzop2/schritte/NutzdatenChecks.h"
#include "comp/tavikzop2/schritte/StepContext.h"
#include "comp/tavikzop2/schritte/ZopValidator.h"
#include "comp/tavikzop2/xml/ErklSteuerWriter.h"
#include "form/PluginEntry.h"
#include "host/lib/StandInHost.h"
#include "host/lib/StandInHostServices.h"
#include "rules/iface/IERValidator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace tavik::zop2 {
namespace {

// Walks the block as its own iterator does, but through an identifier of
// its own for each step, which it overwrites with another field's as soon
// as it moves on. It is none of the plug-in's iterators, so the plug-in's
// steps cannot walk the store behind it.
class DatenIterator : public kavronrules_48_0::IDatenIterator {
public:
    explicit DatenIterator(kavronrules_48_0::IDatenIterator* echt) : echt_(echt) {}

    bool hasNext() const override { return echt_->hasNext(); }
    void next() override
    {
        if (!ausgegeben_.empty()) *ausgegeben_.back() = ZOPIdentifier("/Verdorben/6999999", {-9, -9}, -9);
        echt_->next();
        frisch_ = true;
    }
    const kavronrules_48_0::IIdentifier& getIdentifier() const override
    {
        if (frisch_) {
            ausgegeben_.push_back(std::make_unique<ZOPIdentifier>(echt_->getIdentifier()));
            frisch_ = false;
        }
        return *ausgegeben_.back();
    }
    std::string getWert() const override { return echt_->getWert(); }

private:
    std::unique_ptr<kavronrules_48_0::IDatenIterator> echt_;
    mutable std::vector<std::unique_ptr<ZOPIdentifier>> ausgegeben_;
    mutable bool frisch_ = true;
};

class VerderbendeDaten : public ZOPErklDaten {
public:
    explicit VerderbendeDaten(const ZOPErklDaten& erkl) : ZOPErklDaten(erkl) {}
    kavronrules_48_0::IDatenIterator* createIterator() const override
    {
        return new DatenIterator(ZOPErklDaten::createIterator());
    }
};

struct Ergebnis {
    uint32_t code = 0;
    std::vector<std::tuple<std::string, std::string, std::string, std::string, std::string, std::string, std::string,
                           std::string>>
        befunde;
    uint32_t eingefuegt = 0;
    std::string nds;
};

Ergebnis pruefe(ZOPErklDaten& erkl)
{
    const kavronrules_48_0::IERValidator* validator = tavik::euer::getValidator();
    fake::Request request;
    request.environment.hinweise = true;
    request.environment.uebermittlung = true;
    fake::Result result;
    tavik::host::StandInHostServices services;
    const StepContext context{nullptr, &services};
    Ergebnis e;
    ZopValidator step(validator);
    step.addApplikationsbedingung("Bescheid_gewuenscht", std::make_unique<CheckBescheid>());
    e.code = step.run(request.environment, erkl, context, result);
    for (const auto* liste : {&result.fehler, &result.hinweise}) {
        for (const fake::Eintrag& b : *liste) {
            e.befunde.emplace_back(b.kategorie, b.schluessel, b.feldkennung, b.usb, b.lfdNr, b.index, b.kennnummer,
                                   b.text);
        }
    }
    CheckEingefuegtKennzeichen eingefuegt(*validator->getMeta());
    e.eingefuegt = eingefuegt.run(request.environment, erkl, context, result);
    e.code = std::max(e.code, e.eingefuegt);
    EXPECT_EQ(
        ErklSteuerWriter::schreibeNutzdatenblock(nullptr, erkl, *validator->getMeta(), {{"Vorsatzdat", ""}}, e.nds),
        0u);
    return e;
}

TEST(ZOPDatenIterator, ItsCallersKeepNoIdentifierPastTheStep)
{
    tavik::host::StandInHost::instanz().setzeZurueck();
    tavik::host::StandInHost::instanz().protokolldienst().setSchwelle(5);
    std::vector<std::filesystem::path> dateien;
    for (const char* ordner : {TAVIK_SOURCE_DIR "/tests/golden", TAVIK_SOURCE_DIR "/examples"}) {
        for (const auto& eintrag : std::filesystem::recursive_directory_iterator(ordner)) {
            if (eintrag.path().extension() == ".xml" && eintrag.path().string().find("/faulty/") == std::string::npos) {
                dateien.push_back(eintrag.path());
            }
        }
    }
    std::sort(dateien.begin(), dateien.end());
    int befunde = 0;
    for (const auto& datei : dateien) {
        const std::string name = datei.filename().string();
        SCOPED_TRACE(datei.string());
        const bool nds = name.ends_with(".nds.xml") || name.ends_with("-nds.xml");
        auto gelesen =
            tavik::testing::lese(tavik::testing::dateiInhalt(datei.string()),
                                 nds ? ErklaerungssteuerReader::Dialekt::NDS : ErklaerungssteuerReader::Dialekt::EDS,
                                 tavik::euer::getValidator()->getMeta());
        if (gelesen.code != 0) {
            continue;
        }
        // The NDS writer writes the moment of writing where these are missing.
        gelesen.daten->setErstelldatum("01.02.2020");
        gelesen.daten->setErstellzeit("12:00:00");
        VerderbendeDaten verderbend(*gelesen.daten);
        const Ergebnis erwartet = pruefe(*gelesen.daten);
        const Ergebnis gegeben = pruefe(verderbend);
        EXPECT_EQ(gegeben.code, erwartet.code);
        EXPECT_EQ(gegeben.befunde, erwartet.befunde);
        EXPECT_EQ(gegeben.eingefuegt, erwartet.eingefuegt);
        EXPECT_EQ(gegeben.nds, erwartet.nds);
        befunde += static_cast<int>(erwartet.befunde.size());
    }
    EXPECT_GE(dateien.size(), 100u);
    EXPECT_GE(befunde, 300);
    tavik::host::StandInHost::instanz().setzeZurueck();
}

} // namespace
} // namespace tavik::zop2
