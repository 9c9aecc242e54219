/*
 * Maps line and column to a byte offset through one resumable scan.
 */
#include "erklxml/ErklZeilenstellen.h"

namespace tavik::erklxml {

// Keeps a pointer into `xml`, which must outlive it unchanged.
Zeilenstellen::Zeilenstellen(const std::string& xml, const Vorabbefund& befund)
    : p(reinterpret_cast<const unsigned char*>(xml.data()) + befund.anfang), n(xml.size() - befund.anfang),
      utf8(befund.utf8)
{
}

uint64_t Zeilenstellen::offset(uint64_t zielZeile, uint64_t zielSpalte)
{
    // After 5:10, asking for 5:3 rescans from the start; 5:10 again does not.
    if (zielZeile < ort.getZeile() || (zielZeile == ort.getZeile() && zielSpalte < ort.getSpalte())) {
        ort = Ort{};
        stelle = 0;
    }
    stelle = ort.suche(p, stelle, n, utf8, zielZeile, zielSpalte);
    return stelle;
}

} // namespace tavik::erklxml
