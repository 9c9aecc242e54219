#pragma once

#include "host/print/Components.h"

#include <memory>
#include <string>

namespace tavik::print2 {

// Turns the renderer's events into the print variables of the field
// layouts: the formatted value and its Kennzahl text, Sachbereich and mark,
// running numbers, and the extra space before a block's first field.
class BasicIteratorAttendant : public IteratorAttendant {
public:
    void beginBlock(FormatState* state) override;
    void beginFeld(FormatState* state, FormatTemplateInstanceAbstract* instance,
                   const BaseIntrusivePtr<DataField>& field) override;
    void beginVordruck(FormatState* state, FormatTemplateInstanceAbstract* instance, int32_t nummer) override;
    void beginUntersachbereich(FormatState* state, FormatTemplateInstanceAbstract* instance, int32_t usb) override;
    void beginMziBereich(FormatState* state, FormatTemplateInstanceAbstract* instance, int32_t mzi) override;

    virtual void formatFeldwert(FormatState* state, const BaseIntrusivePtr<DataField>& field, std::string& wert,
                                std::string& kennzahlText);
    // The text of a legal-form key; "Schlüssel unbekannt" outside the table.
    virtual std::string getRechtsformText(const BaseIntrusivePtr<DataField>& field);
    // The text of a religion key for the assessment year.
    virtual std::string ersetzeReligionsschluessel(FormatState* state, const BaseIntrusivePtr<DataField>& field,
                                                   int32_t jahr);

    // The component's own variables stay reachable beside the state's.
    using IteratorAttendant::getVariables;
    bool getVariables(FormatState* state, int scope, BaseIntrusivePtr<FormatStateVariables>& out) const;
    bool getDataSetService(FormatState* state, std::shared_ptr<DataSetServiceTavikDataImpl>& out) const;
    std::string getVeranlagungszeitraum(FormatState* state) const;
    void setAbstandVorErstemFeld(FormatStateVariables& vars) const;
};

// The main attendant of the form: remembers each field's Sachbereich.
class ErklIteratorAttendant : public BasicIteratorAttendant {
public:
    void endFeld(FormatState* state, FormatTemplateInstanceAbstract* instance,
                 const BaseIntrusivePtr<DataField>& field) override;
};

// The legal-form text of a key value, as getRechtsformText answers it.
std::string rechtsformText(const std::string& wert);

} // namespace tavik::print2
