#pragma once

#include "comp/tavikzop2/print/ErklVorbereitung.h"
#include "comp/tavikzop2/print/IteratorAttendants.h"

namespace tavik::print2 {
class ObjectFactory;
}

namespace tavik::euer {

// The form's module name, as the print names the plug-in.
inline constexpr const char* kPluginModulName = "tavikeuer2019";

// The fixation class the form's template names: the plug-in's name and
// version, the declaration's preparation, and the Mitwirkung fields.
class EUERVorbereitung : public tavik::print2::FormatFixationExternalClass {
public:
    void evaluate(tavik::print2::FormatState* state, std::list<std::string> liste,
                  tavik::print2::SimplyTypedMap* fixierungsVariablen,
                  tavik::print2::SimplyTypedMap* exportVariablen) override;
    void postEvaluate(tavik::print2::FormatState* state) override;
};

// The form's attendant that prints the legal form as its text.
class EUERGenericIteratorAttendant : public tavik::print2::ErklIteratorAttendant {
public:
    void formatFeldwert(tavik::print2::FormatState* state,
                        const tavik::print2::BaseIntrusivePtr<tavik::print2::DataField>& field, std::string& wert,
                        std::string& kennzahlText) override;
};

// The fifteen print classes of the plug-in, registered in their order.
void registriereDruckklassen(tavik::print2::ObjectFactory& factory);

} // namespace tavik::euer
