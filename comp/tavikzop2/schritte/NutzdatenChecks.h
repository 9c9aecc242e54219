#pragma once

#include "comp/tavikzop2/daten/ZOPIdentifier.h"
#include "comp/tavikzop2/schritte/ProcessingSteps.h"

#include "comp/tavikzop2/schritte/MetaAntworten.h"

#include <memory>

#include <string>

namespace kavronrules_48_0 {
class IMetaDatenartVZApp;
}

namespace tavik::plugin2::iface {
class HostServices;
}

namespace tavik::zop2 {

class DataProcessingInfo;

// A field that only an authenticated delivery may carry must be there
// exactly when the delivery is authenticated (10442, 10441).
class CheckAuthentification : public INutzdatenProcessingStep {
public:
    explicit CheckAuthentification(ZOPIdentifier feld) : feld_(std::move(feld)) {}
    uint32_t run(ProcessingEnvironment& environment, ZOPDaten& daten, const StepContext& context,
                 ProcessingResult& result) override;

private:
    ZOPIdentifier feld_;
};

// A Zusatz/Info text of the data header may not begin with "#!".
class CheckNdhZusatzInfo : public INutzdatenProcessingStep {
public:
    uint32_t run(ProcessingEnvironment& environment, ZOPDaten& daten, const StepContext& context,
                 ProcessingResult& result) override;
};

// Reports every field whose Untersachbereich could not be read.
class CheckNotParsableUntersachbereiche : public INutzdatenProcessingStep {
public:
    uint32_t run(ProcessingEnvironment& environment, ZOPDaten& daten, const StepContext& context,
                 ProcessingResult& result) override;
};

// Refuses a block that holds fields the form marks as inserted ("J", "P").
// The metadata's answer for a name is kept in `antworten` when given (the
// service's, shared by its chains), else in the step's own.
class CheckEingefuegtKennzeichen : public INutzdatenProcessingStep {
public:
    explicit CheckEingefuegtKennzeichen(const kavronrules_48_0::IMetaDatenartVZApp& meta,
                                        MetaAntworten* antworten = nullptr);
    uint32_t run(ProcessingEnvironment& environment, ZOPDaten& daten, const StepContext& context,
                 ProcessingResult& result) override;

private:
    using Feldart = MetaAntworten::Feldart;
    // streu: the name's hash, as the block's store keeps it. Raises what
    // the metadata raise.
    Feldart feldart(const std::string& name, uint64_t streu);

    const kavronrules_48_0::IMetaDatenartVZApp& meta_;
    std::unique_ptr<MetaAntworten> eigene_;
    MetaAntworten* antworten_;
};

// The recipient of the data header is of the kind and value the form
// requires ("validReceiver": F tax office number, L state code, C, O, or X
// for no check).
class CheckEmpfaenger : public INutzdatenProcessingStep {
public:
    explicit CheckEmpfaenger(const DataProcessingInfo& info);
    uint32_t run(ProcessingEnvironment& environment, ZOPDaten& daten, const StepContext& context,
                 ProcessingResult& result) override;
    virtual uint32_t check(const std::string& empfaenger, const std::string& art,
                           tavik::plugin2::iface::HostServices* services) const;

private:
    std::string gueltigeArt_;
};

// The recipient against the declaration's tax number, then CheckEmpfaenger.
class CheckErklEmpfaenger : public IErklProcessingStep {
public:
    explicit CheckErklEmpfaenger(const DataProcessingInfo& info) : empfaenger_(info) {}
    uint32_t run(ProcessingEnvironment& environment, ZOPErklDaten& erkl, const StepContext& context,
                 ProcessingResult& result) override;

private:
    CheckEmpfaenger empfaenger_;
};

} // namespace tavik::zop2
