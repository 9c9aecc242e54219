#pragma once

#include "rules/format/LegalCharTester.h"
#include "rules/index/FieldStateRegistry.h"
#include "rules/value/DarstellungsInformation.h"
#include "rules/value/ValidationLogger.h"
#include "rules/value/ValidierungsModus.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace kavronrules_48_0 {

class IDaten;
class IDatenIterator;
class IErgebnis;
class IFormatDefinition;
class IMetaDataValidierung;
class IValidatorIntern;
class FieldInfoCache;
class StagingStore;
struct FieldInfo;

// The walk over the delivered values, with trace lines; owns the iterator.
class FeldWerteIteratorWrapper {
public:
    FeldWerteIteratorWrapper(ILogger* logger, IDatenIterator* iterator);
    FeldWerteIteratorWrapper(const FeldWerteIteratorWrapper&) = delete;
    FeldWerteIteratorWrapper& operator=(const FeldWerteIteratorWrapper&) = delete;
    virtual ~FeldWerteIteratorWrapper();

    bool hasNext() const;
    // Raises std::runtime_error on an exhausted iterator.
    const IIdentifier& current() const;
    // The value of the current identifier, read where the iterator stands.
    std::string currentValue() const;
    void next();

private:
    bool traced() const { return traced_; }
    std::string address() const;

    ILogger* logger_;
    IDatenIterator* iterator_;
    // Whether the walk writes trace lines: asked once, as the logger's
    // settings hold for a run.
    bool traced_;
};

// For each occurrence whose repeated value is not unique, the occurrences
// it collides with (itself included).
class RepetitionNotUniqueErrorCache {
public:
    virtual ~RepetitionNotUniqueErrorCache() = default;
    void add(const std::vector<int32_t>& a, const std::vector<int32_t>& b);
    bool contains(const std::vector<int32_t>& indices) const { return conflicts_.count(indices) != 0; }
    void clear();
    bool isFilled() const { return filled_; }
    void setFilled(bool filled) { filled_ = filled; }

private:
    struct VectorHash {
        std::size_t operator()(const std::vector<int32_t>& v) const;
    };
    std::map<std::vector<int32_t>, std::unordered_set<std::vector<int32_t>, VectorHash>> conflicts_;
    bool filled_ = false;
};

// What the check of one value found: it passes; it is refused, and not
// stored; or its format reported an error and accepted it all the same.
enum class ValueVerdict : uint8_t { Passed, Refused, AcceptedWithError };

// The formal check of every delivered value and the state of one run: the
// values that pass are converted by their format and stored in the
// registry, every violation becomes a formal error in the result sink.
class CheckCommand {
public:
    CheckCommand(IValidatorIntern* validator, const ValidierungsModus& modus, IMetaDataValidierung* meta,
                 ILogger* logger);
    // The default mode; the data go to the registry at once.
    CheckCommand(IValidatorIntern* validator, IMetaDataValidierung* meta, ILogger* logger, IDaten* daten);
    CheckCommand(const CheckCommand&) = delete;
    CheckCommand& operator=(const CheckCommand&) = delete;
    virtual ~CheckCommand();

    // relevant: null for a full run, else the identifiers a partial run
    // asks for; an empty set checks everything.
    void checkFormal(const std::set<RtInternalIdentifier>* relevant, IErgebnis* sink);

    void reportFormalError(IErgebnis* sink, const IIdentifier* identifier, const std::string& errorKey,
                           const std::string& text);
    void reportFormalErrorUntraced(IErgebnis* sink, const IIdentifier* identifier, const std::string& errorKey,
                                   const std::string& text);
    static std::string getFormalErrorText(uint32_t runtimeId);

    FieldStateRegistry& getRegistry() { return registry_; }
    const FieldStateRegistry& getRegistry() const { return registry_; }
    uint32_t getAcceptedErrorCount() const { return acceptedErrorCount_; }
    int32_t getHighestMaxUsb() const { return highestMaxUsb_; }
    ValidationLogger& getLogger() { return logger_; }
    const ValidierungsModus& getModus() const { return mode_; }
    const DarstellungsInformationIntern& getDarstellung() const { return darstellung_; }
    IMetaDataValidierung* getMeta() const { return meta_; }
    IValidatorIntern* getValidator() const { return validator_; }

private:
    // The buffers that put the texts of formal findings together, kept from
    // finding to finding.
    struct FindingTexts;
    // Where a delivered value's text lies (readValueText).
    struct ValueText;

    bool checkIndexCount(IErgebnis* sink, const IIdentifier& id, const std::vector<long>& maxIndices);
    bool checkBounds(IErgebnis* sink, const IIdentifier& id, const std::vector<long>& maxIndices);
    bool checkUsb(IErgebnis* sink, const IIdentifier& id, FieldInfo& info);
    void checkContainer(IErgebnis* sink, const IIdentifier& id, FieldInfo& info, StagingStore& staged);
    // The text of the value the iterator stands on, where it lies or in
    // copy, its line ends mended; none where the value is too long.
    ValueText readValueText(IDatenIterator& iterator, const FeldWerteIteratorWrapper& values, std::string& copy) const;
    ValueVerdict checkValue(IErgebnis* sink, const IIdentifier& id, const std::string& value, FieldInfo& info);
    void store(StagingStore& staged, FieldInfo* info, RtInternalIdentifier internal, std::string value,
               std::string converted);
    // identifier() gives the internal identifier of (lfdNr, indices), built
    // only where it is needed.
    template <class Identifier>
    void registerUsb(FieldInfo& info, int32_t lfdNr, const std::vector<int32_t>& indices, Identifier&& identifier,
                     const std::string& converted, uint32_t run);
    void reportUnknownFields(IErgebnis* sink);
    std::string pathOf(const IIdentifier& id) const;
    // Where the text holds the path's placeholder, in order; kept for the
    // last key and text.
    const std::vector<std::size_t>& placeholdersIn(const std::string& errorKey, const std::string& text);
    // The text of placeholdersIn's last text with the path filled in.
    const std::string& textWithPath(const std::string& text, const std::vector<std::size_t>& placeholders,
                                    const std::string& pfad);

    ValidationLogger logger_;
    ValidierungsModus mode_;
    DarstellungsInformationIntern darstellung_;
    IValidatorIntern* validator_;
    IMetaDataValidierung* meta_;
    FieldStateRegistry registry_;
    LegalCharTester legalChars_;
    bool reportFormalErrors_;
    uint32_t acceptedErrorCount_ = 0;
    int32_t highestMaxUsb_ = -1;
    IDefdatenSteuernummer* defdaten_;
    std::unique_ptr<FieldInfoCache> infoCache_;
    std::unique_ptr<FindingTexts> findingTexts_;
    bool withoutUsbIndexFields_;
};

} // namespace kavronrules_48_0
