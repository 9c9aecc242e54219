#pragma once

#include "comp/tavikzop2/adapter/ZopApplikationsbedingung.h"
#include "comp/tavikzop2/adapter/ZopErgebnisAdapter.h"
#include "comp/tavikzop2/schritte/MetaAntworten.h"
#include "comp/tavikzop2/schritte/ProcessingSteps.h"

#include <set>
#include <string>

namespace kavronrules_48_0 {
class IERValidator;
class IIdentifier;
class IMetaDatenartVZApp;
} // namespace kavronrules_48_0

namespace tavik::zop2 {

// The step that runs the form validator over one data block: formal check
// and rules, with the rule kinds the host asks for, an optional test date
// from the host's settings, and the empty-context check when the form's
// schema version asks for it.
class ZopValidator : public INutzdatenProcessingStep {
public:
    // Decides the empty-context check from the metadata's schema version.
    explicit ZopValidator(const kavronrules_48_0::IERValidator* validator);
    ZopValidator(const kavronrules_48_0::IERValidator* validator, bool pruefeLeereKontexte);

    void addApplikationsbedingung(const std::string& name, std::unique_ptr<ZopApplikationsbedingung> bedingung);

    uint32_t run(ProcessingEnvironment& environment, ZOPDaten& daten, const StepContext& context,
                 ProcessingResult& result) override;

    bool getPruefeLeereKontexte() const { return pruefeLeereKontexte_; }

    // Keeps the metadata's answers in `antworten` (which outlives the step)
    // instead of the step's own.
    void teileMetaAntworten(MetaAntworten& antworten) { antworten_ = &antworten; }

    // Writes the line about the empty-context check that construction writes.
    void meldeKontextpruefung() const;

    // Readies a step built for an earlier call for the next one as
    // construction would: the empty-context check decided from the
    // metadata again (where construction decided it so), its line written,
    // and of the runs before only what the metadata answered by name kept,
    // not the lines of the fields.
    void neuerLauf();

    // The identifiers (indices 0, 0) of the first-page fields of the
    // context and of every container below it. The caller owns them.
    static void sammleTeilvalidierungsKontexte(const std::string& kontext,
                                               const kavronrules_48_0::IMetaDatenartVZApp& meta,
                                               std::set<kavronrules_48_0::IIdentifier*>& felder);

    // The name under which the host keeps the test date of a validation run.
    static const char* const kTestdatumEinstellung;
    // The field occurrences of a partial check that the host asks for (a
    // test aid of the host's own tools): FIELD or FIELD@O@A@B, separated by
    // commas; 0 on a level stands for every value of it.
    static const char* const kTeilpruefungEinstellung;

private:
    // Whether a name is one of a container, as the metadata answer it; the
    // answer is kept in the MetaAntworten in use. streu: the name's hash, as
    // the block's store keeps it.
    bool isContainer(const std::string& name, uint64_t streu);

    ApplikationsbedingungRegistry bedingungen_;
    const kavronrules_48_0::IERValidator* validator_;
    bool pruefeLeereKontexte_;
    // Whether the check was decided from the metadata's schema version.
    bool nachSchemaversion_;
    std::string kontextMeldung_;
    MetaAntworten eigene_;
    MetaAntworten* antworten_ = &eigene_;
    // What the result adapter takes from the metadata per field name, kept
    // across runs of this step (one at a time, as its conditions run).
    std::unique_ptr<ZopBefundNamen> befundNamen_;
};

} // namespace tavik::zop2
