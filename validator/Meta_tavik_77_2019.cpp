#include "validator/Meta_tavik_77_2019.h"

#include "rules/iface/IMetaDataValidierung.h"
#include "rules/meta/MetaDataValidierungIntern.h"
#include "validator/Tabellen_tavik_77_2019.h"

#include <stdexcept>

namespace tavik_77_2019 {

namespace {

// The host part of the attachments namespace is ours to choose; only the
// path is fixed.
const kavronrules_48_0::DatenartDefinition DatenartDefinition{
    "48.0.0", ',',     "77",  2019, 2019, "2019", "tavik", "5.0",
    "",       true,    false, "",   "",   "",     "1",     "http://tavik.invalid/kavron/anhaenge/simple/v1",
    false,    nullptr,
};

// Ranges of allowed code points, both ends included: line feed and carriage
// return, the printable characters of ISO 8859-15 as Unicode code points
// except U+00A0, U+00A9, U+00AD, U+00B6 and U+00B7.
constexpr char16_t kErlaubt[][2] = {
    {0x000A, 0x000A}, {0x000D, 0x000D}, {0x0020, 0x007E}, {0x00A1, 0x00A3}, {0x00A5, 0x00A5}, {0x00A7, 0x00A7},
    {0x00AA, 0x00AC}, {0x00AE, 0x00B3}, {0x00B5, 0x00B5}, {0x00B9, 0x00BB}, {0x00BF, 0x00BF}, {0x00C0, 0x00FF},
    {0x0152, 0x0153}, {0x0160, 0x0161}, {0x0178, 0x0178}, {0x017D, 0x017E}, {0x20AC, 0x20AC},
};

} // namespace

std::vector<char16_t> Meta_tavik_77_2019::erlaubteZeichen()
{
    std::vector<char16_t> zeichen;
    for (const auto& bereich : kErlaubt) {
        for (char32_t z = bereich[0]; z <= bereich[1]; ++z) zeichen.push_back(static_cast<char16_t>(z));
    }
    return zeichen;
}

Meta_tavik_77_2019::Meta_tavik_77_2019()
    : meta_(&DatenartDefinition, FeldKatalog, Regelgruppenbaum, nullptr, &FeldKatalogIndex, &FeldKatalogObjekte)
{
    // The embedded metadata is a complete member here, so an exception below
    // destroys it on the way out.
    meta_.setXMLWriter(nullptr);
    meta_.setXMLReader(nullptr);
    // The data kind made the view, so it is the runtime's own.
    static_cast<kavronrules_48_0::MetaDataValidierungIntern*>(meta_.getMetaDataValidierung())
        ->setErlaubteZeichen(erlaubteZeichen());
}

Meta_tavik_77_2019::~Meta_tavik_77_2019() = default;

kavronrules_48_0::IMetaDatenartVZApp* Meta_tavik_77_2019::getInstance()
{
    static Meta_tavik_77_2019 instanz;
    return &instanz;
}

boost::any Meta_tavik_77_2019::getDatenartWert(const std::string& key)
{
    if (key == "Datenart") return std::string("77");
    if (key == "AppVersion") return std::string("2019");
    if (key == "Version") return std::string("5.0");
    if (key == "Anwendung") return std::string("tavik");
    if (key == "BranchUrsprung") return std::string();
    if (key == "Dezimaltrenner") return ',';
    if (key == "VZbasiert") return true;
    if (key == "A12DV") return false;
    if (key == "VZ") return std::string("2019");
    throw std::runtime_error("Der Schlüssel wird nicht unterstützt!");
}

} // namespace tavik_77_2019
