// Feeds arbitrary bytes to the declaration reader in both dialects, over a
// small test catalogue and over the form's real field catalogue. Whatever
// the input, reading ends with a result code, the data block's range lies
// inside the input, and a declaration that was read can be written as NDS
// and read again.

#include "comp/tavikzop2/xml/ErklSteuerWriter.h"
#include "comp/tavikzop2/xml/ErklaerungssteuerReader.h"
#include "tests/frame/LeseHilfe.h"
#include "validator/Meta_tavik_77_2019.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using tavik::zop2::ErklaerungssteuerReader;

void pruefe(bool bedingung)
{
    if (!bedingung) {
        std::abort();
    }
}

void lese(const std::string& xml, ErklaerungssteuerReader::Dialekt dialekt,
          const kavronrules_48_0::IMetaDatenartVZApp& meta)
{
    tavik::zop2::ZOPErklDaten daten;
    ErklaerungssteuerReader reader(nullptr);
    const uint32_t code = reader.readErklXmlDaten(daten, dialekt, xml, &meta);
    if (code != 0) {
        pruefe(code == 610301006 || code == 610301109 || code == 610301110);
        return;
    }
    pruefe(reader.getBlockAnfang() <= reader.getBlockEnde() && reader.getBlockEnde() <= xml.size());

    std::string nds;
    if (tavik::zop2::ErklSteuerWriter::schreibeNutzdatenblock(nullptr, daten, meta, {{"Vorsatzdat", ""}}, nds) != 0) {
        return;
    }
    tavik::zop2::ZOPErklDaten zurueck;
    ErklaerungssteuerReader zweiter(nullptr);
    pruefe(zweiter.readErklXmlDaten(zurueck, ErklaerungssteuerReader::Dialekt::NDS, nds, &meta) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string xml(reinterpret_cast<const char*>(data), size);
    const kavronrules_48_0::IMetaDatenartVZApp* metas[] = {&tavik::testing::beispielMeta(),
                                                           tavik_77_2019::Meta_tavik_77_2019::getInstance()};
    for (const auto* meta : metas) {
        lese(xml, ErklaerungssteuerReader::Dialekt::EDS, *meta);
        lese(xml, ErklaerungssteuerReader::Dialekt::NDS, *meta);
    }
    return 0;
}
