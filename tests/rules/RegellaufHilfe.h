#pragma once

// A formal check over a few delivered values and a controller over its
// registry, for tests of the built-ins and of reporting.

#include "RuleFixtureMeta.h"

#include "rules/iface/ILogger.h"
#include "rules/run/CheckCommand.h"
#include "rules/run/MainValidatorController.h"
#include "rules/value/DatenImpl.h"
#include "rules/value/ErgebnisFacade.h"

#include <memory>
#include <string>
#include <vector>

namespace rulefixture {

struct Wert {
    const char* name;
    std::vector<int32_t> indices;
    int32_t lfdNr;
    std::string value;
};

struct Regellauf {
    MetaDataValidierung meta;
    LoggerImpl logger;
    DatenImpl daten;
    ErgebnisFacade sink;
    ValidierungsModus modus;
    std::unique_ptr<CheckCommand> command;
    std::unique_ptr<MainValidatorController> controller;

    explicit Regellauf(const std::vector<Wert>& werte, bool usbIndexFields = false,
                       const DarstellungsInformation& darstellung = {})
        : meta(usbIndexFields)
    {
        modus.darstellungsInformation = darstellung;
        for (const auto& w : werte) daten.addWert(RtExternalIdentifier(w.name, w.indices, w.lfdNr), w.value);
        command = std::make_unique<CheckCommand>(nullptr, modus, &meta, &logger);
        command->getRegistry().setDaten(&daten);
        command->checkFormal(nullptr, &sink);
        controller = std::make_unique<MainValidatorController>(&sink, &command->getRegistry(), &command->getLogger(),
                                                               &modus, &meta, nullptr);
    }
    FieldStateRegistry& registry() { return command->getRegistry(); }
};

// An operand as the generated rules build it: the last level is the line.
inline FieldTemplate op(const std::string& text)
{
    return SemanticIndexTemplateBuilder().loadFrom(parseFieldTemplate(text)).setLineLevel(true).build();
}

inline const IterationState& hauptBindung()
{
    static const IterationState binding({-2, 1, 1}, "");
    return binding;
}

} // namespace rulefixture
