#pragma once

#include "rules/run/RuntimeController.h"

#include <exception>
#include <string>

namespace kavronrules_48_0 {

class ValidationCommand;

// The controller of one run: the identity of the rule being evaluated and
// the reporting of its findings, with the placeholders of the message filled.
class MainValidatorController : public RuntimeController {
public:
    MainValidatorController(IErgebnis* result, FieldStateRegistry* registry, ValidationLogger* logger,
                            ValidierungsModus* mode, IMetaDataValidierung* metadata, ValidationCommand* command);

    // keepLfdNr: findings keep the occurrence the registry maps to (rules of
    // the partner annexes); otherwise they carry the binding's occurrence.
    void setCurrentRule(const std::string& path, const uint32_t& regelart, bool keepLfdNr);
    // The same for a path that stays valid and unchanged for the whole run
    // (the literal of a generated rule; findings held back until the rules
    // are through keep it): every rule call makes it, and most find nothing,
    // so the text is copied only when a finding or a log line needs it, and
    // once for the calls of one rule: the same pointer is the same path.
    void setCurrentRule(const char* path, uint32_t regelart, bool keepLfdNr);
    void ruleNotEvaluated(const std::string& reason) override;

    void report(const FieldTemplate& field, const IterationState& binding, const std::string& ruleNo,
                const std::string& message);
    // The reported field given by its id: all indices come from the binding.
    void report(const std::string& fieldId, const IterationState& binding, const std::string& ruleNo,
                const std::string& message);
    void reportException(const FieldTemplate& field, const IterationState& binding, const std::string& ruleNo,
                         const std::exception& error);
    void reportException(const std::string& fieldId, const IterationState& binding, const std::string& ruleNo,
                         const std::exception& error);
    ValidationResult& applikationsbedingung(ValidationResult& out, const std::string& name,
                                            const RtInternalIdentifier& id);
    void addResult(const std::string& ruleNo, const std::string& text, const RtExternalIdentifier& id);
    // The same for an identifier of another kind; the rule log, if it writes,
    // gets it as a runtime identifier.
    void addResult(const std::string& ruleNo, const std::string& text, const IIdentifier& id);
    [[noreturn]] void throwValidatorException(const std::string& text) const;

    std::string expandMessage(const std::string& message, const IterationState& binding) const;
    std::string expandPlaceholder(const std::string& token, const IterationState& binding) const;

    const std::string& getRulePath() const;
    // The path as last given by a literal, null when it was given as a text.
    const char* getRulePathLiteral() const { return literalPath_; }
    uint32_t getRegelart() const { return regelart_; }
    bool isKeepLfdNr() const { return keepLfdNr_; }
    ValidationCommand* getCommand() const { return command_; }

private:
    // Hands the finding to the sink, with the debug log's line.
    void addToSink(const std::string& ruleNo, const std::string& text, const IIdentifier& id);
    void reportIdentifier(const RtInternalIdentifier& id, const IterationState& binding, const std::string& ruleNo,
                          const std::string& message);
    std::string fieldReference(const std::string& token, const IterationState& binding) const;
    std::string valueByIndex(const std::string& token, const std::string& feldText,
                             const IterationState& binding) const;

    // rulePath_ holds the path unless pendingPath_ names one not yet copied.
    mutable std::string rulePath_;
    mutable const char* pendingPath_ = nullptr;
    const char* literalPath_ = nullptr;
    bool keepLfdNr_ = false;
    uint32_t regelart_ = 0;
    ValidationCommand* command_;
};

} // namespace kavronrules_48_0
