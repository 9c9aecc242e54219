#pragma once

#include "comp/tavikzop2/daten/IErklOrdnungsbegriff.h"

#include <cstddef>
#include <string>

namespace kavronrules_48_0 {
class IMetaDatenartVZApp;
}

namespace tavik::euer {

// The order key of this form: the recipient's number, four letters for the
// kind of business, the last two characters of the period and the
// TeleNummer; 13 characters with a four-digit recipient.
class EUEROrdnungsmerkmal : public tavik::zop2::IErklOrdnungsbegriff {
public:
    explicit EUEROrdnungsmerkmal(const kavronrules_48_0::IMetaDatenartVZApp& meta) : meta_(meta) {}

    std::string erzeugeOrdnungsbegriff(tavik::plugin2::iface::ProcessingEnvironment& environment,
                                       tavik::zop2::ZOPErklDaten& erkl,
                                       const tavik::zop2::StepContext& context) override;

private:
    const kavronrules_48_0::IMetaDatenartVZApp& meta_;
};

// Exactly n letters for a name: legal-form and filler words removed, then
// its consonants, then its vowels from the back, then "X".
std::string normalisiereName(const std::string& name, std::size_t n);

} // namespace tavik::euer
