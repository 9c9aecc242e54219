#pragma once

#include "host/print/Components.h"

#include <map>
#include <string>

namespace tavik::print2 {

// Publishes every property of the field the iteration stands on as a local
// print variable: under its own name (pass-through) or under a fixed
// "feld." name (mapping).
class PropertyPublisherAttendant : public IteratorAttendant {
public:
    enum Modus : int32_t { DURCHREICHEN = 1, MAPPING = 2 };

    void init() override;
    void beginFeld(FormatState* state, FormatTemplateInstanceAbstract* instance,
                   const BaseIntrusivePtr<DataField>& field) override;
    // False when the property has no published name.
    virtual bool mapPropertyName(const std::string& name, std::string& published) const;

    static const std::map<std::string, std::string>& getPropertyMap();
    int32_t getExportModus() const { return exportModus_; }
    void setExportModus(int32_t modus) { exportModus_ = modus; }

private:
    int32_t exportModus_ = DURCHREICHEN;
};

} // namespace tavik::print2
