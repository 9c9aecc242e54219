#pragma once

#include "comp/tavikzop2/daten/IErklOrdnungsbegriff.h"
#include "comp/tavikzop2/daten/ZOPIdentifier.h"
#include "comp/tavikzop2/schritte/MetaAntworten.h"
#include "comp/tavikzop2/schritte/ProcessingSteps.h"

#include <memory>
#include <optional>

namespace kavronrules_48_0 {
class IMetaDatenartVZApp;
}

namespace tavik::zop2 {

// A header text of the data block, read through one of its getters.
using DatenGetter = const std::string& (ZOPDaten::*)() const;

// Copies a header text of the block, trimmed, into a field.
class AnreichernContent : public INutzdatenProcessingStep {
public:
    AnreichernContent(DatenGetter quelle, ZOPIdentifier ziel) : quelle_(quelle), ziel_(std::move(ziel)) {}
    uint32_t run(ProcessingEnvironment& environment, ZOPDaten& daten, const StepContext& context,
                 ProcessingResult& result) override;

private:
    DatenGetter quelle_;
    ZOPIdentifier ziel_;
};

// Gives the declaration a random TeleNummer of three characters.
class AnreichernTeleNummer : public IErklProcessingStep {
public:
    explicit AnreichernTeleNummer(bool alsFeld) : alsFeld_(alsFeld) {}
    uint32_t run(ProcessingEnvironment& environment, ZOPErklDaten& erkl, const StepContext& context,
                 ProcessingResult& result) override;

private:
    bool alsFeld_;
};

// The state-specific print form of the tax number, from the host.
class AnreichernDrucksteuernummer : public IErklProcessingStep {
public:
    AnreichernDrucksteuernummer(ZOPIdentifier steuernummer, ZOPIdentifier drucksteuernummer)
        : steuernummer_(std::move(steuernummer)), drucksteuernummer_(std::move(drucksteuernummer))
    {
    }
    uint32_t run(ProcessingEnvironment& environment, ZOPErklDaten& erkl, const StepContext& context,
                 ProcessingResult& result) override;

private:
    ZOPIdentifier steuernummer_;
    ZOPIdentifier drucksteuernummer_;
};

// An order key for a declaration that opens a new case.
class AnreichernErklOrdnungsbegriff : public IErklProcessingStep {
public:
    AnreichernErklOrdnungsbegriff(std::unique_ptr<IErklOrdnungsbegriff> builder, bool alsFeld)
        : erzeuger_(std::move(builder)), alsFeld_(alsFeld)
    {
    }
    uint32_t run(ProcessingEnvironment& environment, ZOPErklDaten& erkl, const StepContext& context,
                 ProcessingResult& result) override;

private:
    std::unique_ptr<IErklOrdnungsbegriff> erzeuger_;
    bool alsFeld_;
};

// Copies the TeleNummer and the return-transmission data into fields of
// their own (0100070 to 0100076).
class AnreichernESt1A : public IErklProcessingStep {
public:
    // antworten, when given, keeps the path names for the chains after this one.
    explicit AnreichernESt1A(const kavronrules_48_0::IMetaDatenartVZApp& meta, MetaAntworten* antworten = nullptr)
        : meta_(meta), antworten_(antworten)
    {
    }
    uint32_t run(ProcessingEnvironment& environment, ZOPErklDaten& erkl, const StepContext& context,
                 ProcessingResult& result) override;

private:
    // The field of number 0100070 + i, looked up when first needed and kept
    // (a step serves one run at a time); raises what the lookup raises.
    const ZOPIdentifier& feld(std::size_t i);

    const kavronrules_48_0::IMetaDatenartVZApp& meta_;
    MetaAntworten* antworten_;
    std::optional<ZOPIdentifier> felder_[7];
};

// Sets the transfer's recipient from the first data block, as a state code.
class AnreichernEmpfaenger : public IProcessingStep {
public:
    uint32_t run(ProcessingRequest& request, const StepContext& context, ProcessingResult& result) override;
};

} // namespace tavik::zop2
