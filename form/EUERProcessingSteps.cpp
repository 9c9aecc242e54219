/*
 * Assembles the form's step chain in the constructor and hands each run to it. The transfer checks
 * and the closing recipient step sit directly in steps_, while the steps for one data block form a
 * nested chain inside LoopNutzdaten. Field numbers are turned into path names while the chain is
 * built. Before a chain runs again for another request, neuerLauf has to be called.
 */
#include "form/EUERProcessingSteps.h"

#include "comp/tavikzop2/daten/ZOPDaten.h"
#include "comp/tavikzop2/daten/ZOPIdentifier.h"
#include "comp/tavikzop2/dienste/DataProcessingInfo.h"
#include "comp/tavikzop2/schritte/Anreicherungen.h"
#include "comp/tavikzop2/schritte/MetaAntworten.h"
#include "comp/tavikzop2/schritte/NutzdatenChecks.h"
#include "comp/tavikzop2/schritte/TransferChecks.h"
#include "comp/tavikzop2/schritte/VorsatzChecks.h"
#include "comp/tavikzop2/schritte/ZopValidator.h"
#include "form/EUEROrdnungsmerkmal.h"
#include "rules/iface/IERValidator.h"
#include "rules/iface/IMetaDatenartVZApp.h"

namespace tavik::euer {

using namespace tavik::zop2;

EUERProcessingSteps::EUERProcessingSteps(const kavronrules_48_0::IERValidator* validator,
                                         const std::string& verarbeitung, const DataProcessingInfo& info,
                                         MetaAntworten* antworten)
    : steps_(verarbeitung + "-Verarbeitung")
{
    // Neither the validator nor its metadata may be null. EUEROrdnungsmerkmal keeps a reference to
    // meta, so the metadata must outlive the chain.
    const kavronrules_48_0::IMetaDatenartVZApp& meta = *validator->getMeta();
    auto feld = [&](const char* nummer) { return ZOPIdentifier(pfadNameVon(nummer, meta, antworten), false); };

    steps_.add(std::make_unique<CheckMaxNumSammeldaten>(info, 0));
    steps_.add(std::make_unique<CheckNutzdatenTickets>());
    steps_.add(std::make_unique<CheckPrintWriteAccess>());

    auto block = std::make_unique<NutzdatenProcessingSteps>("");
    block->add(std::make_unique<CheckAuthentification>(feld("6000021")));
    block->add(std::make_unique<CheckNdhZusatzInfo>());
    block->add(std::make_unique<CheckVorsatz>(meta));
    block->add(std::make_unique<CheckNotParsableUntersachbereiche>());
    {
        auto vorsatz = std::make_unique<ErklProcessingSteps>("Spezielle Vorsatz-Checks fuer die EUER");
        vorsatz->add(std::make_unique<CheckErklEmpfaenger>(info));
        block->add(std::make_unique<ErklProcessingStepAdapter>(std::move(vorsatz)));
    }
    block->add(std::make_unique<CheckEingefuegtKennzeichen>(meta, antworten));
    block->add(std::make_unique<AnreichernContent>(&ZOPDaten::getEmpfaenger, feld("Bundesfinanzamtsnummer")));
    {
        auto validatorStep = std::make_unique<ZopValidator>(validator);
        // The plain pointer is taken before the move. Ownership then passes through block and
        // LoopNutzdaten to steps_, so the pointer stays valid for neuerLauf as long as this object
        // lives.
        validator_ = validatorStep.get();
        if (antworten != nullptr) {
            validatorStep->teileMetaAntworten(*antworten);
        }
        // The condition has to be added before the next statement moves the step into block, as
        // validatorStep is null afterwards.
        validatorStep->addApplikationsbedingung("Bescheid_gewuenscht", std::make_unique<CheckBescheid>());
        block->add(std::move(validatorStep));
    }
    {
        auto anreicherungen = std::make_unique<ErklProcessingSteps>("Anreicherungen für die EUER");
        // Must stay ahead of the order key: EUEROrdnungsmerkmal returns an empty key as long as
        // the declaration has no TeleNummer.
        anreicherungen->add(std::make_unique<AnreichernTeleNummer>(false));
        anreicherungen->add(std::make_unique<AnreichernDrucksteuernummer>(feld("6000026"), feld("6000027")));
        anreicherungen->add(
            std::make_unique<AnreichernErklOrdnungsbegriff>(std::make_unique<EUEROrdnungsmerkmal>(meta), false));
        anreicherungen->add(std::make_unique<AnreichernESt1A>(meta, antworten));
        block->add(std::make_unique<ErklProcessingStepAdapter>(std::move(anreicherungen)));
    }
    // block is moved away here, so each step for a data block has to be added above this line.
    steps_.add(std::make_unique<LoopNutzdaten>(std::move(block)));
    steps_.add(std::make_unique<AnreichernEmpfaenger>());
}

uint32_t EUERProcessingSteps::run(ProcessingRequest& request, const StepContext& context, ProcessingResult& result)
{
    return steps_.run(request, context, result);
}

// A step added to the chain that keeps something of a run has to be reset here as well, or a kept
// chain would carry it into the next request.
void EUERProcessingSteps::neuerLauf()
{
    // The other steps keep no more than the metadata's answers, which the
    // service keeps for all its chains anyway.
    validator_->neuerLauf();
}

uint32_t EUERProcessingSteps::countSteps(const std::string& typeName) const { return steps_.countSteps(typeName); }

} // namespace tavik::euer
