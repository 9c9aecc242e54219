/*
 * Turns metadata lookups into an XML text of value lists, keyed by field. A request either
 * resolves one field or walks the container tree, and passes each field of the open-enumeration
 * type to a scoped collector. The collector fills the caller's string from its destructor, so the
 * result can be judged only after that scope has closed. Values arrive as boost::any, and a cast
 * to a type other than the stored one throws, except where the pointer form is used.
 */
#include "comp/tavikzop2/dienste/SelectListService.h"

#include "comp/tavikzop2/basis/HostLog.h"
#include "comp/tavikzop2/basis/ResultCodes.h"
#include "comp/tavikzop2/basis/TraceScope.h"
#include "rules/iface/IMetaDatenartVZApp.h"
#include "util/XmlStreamWriter.h"

#include <map>

namespace tavik::zop2 {

const char* const kAuswahlListenNamespace = "http://www.tavik.example/TavikXML/1.0/TavikGetAuswahlListen";

namespace {

using kavronrules_48_0::IMetaContainer;
using kavronrules_48_0::IMetaFeld;

constexpr const char* kOffeneEnumeration = "NichtAbgeschlosseneEnumeration";

// The collected lists and the writer on the caller's text; the document is
// written when the scope ends, and only when there is a list.
class AuswahlListenDokument {
public:
    explicit AuswahlListenDokument(std::string& ausgabe) : writer_(ausgabe, "UTF-8", true)
    {
        writer_.setDefaultNamespace(kAuswahlListenNamespace);
    }

    // Destructors are noexcept by default, so an exception leaving this one would end the process;
    // hence the catch that only logs. It also runs while an exception from a failed any_cast in
    // getSelectList unwinds the stack.
    ~AuswahlListenDokument()
    {
        if (listen_.empty()) return;
        try {
            writer_.writeStartDocument("UTF-8", "1.0");
            writer_.writeStartElement(kAuswahlListenNamespace, "TavikGetAuswahlListen");
            // The map is ordered by key, so the lists come out sorted by field key and not in the
            // order of the form.
            for (const auto& [feld, werte] : listen_) {
                writer_.writeStartElement(kAuswahlListenNamespace, "AuswahlListe");
                writer_.writeTextElement(kAuswahlListenNamespace, "Feldkennung", feld);
                for (const std::string& wert : werte)
                    writer_.writeTextElement(kAuswahlListenNamespace, "ListenElement", wert);
                writer_.writeEndElement();
            }
            writer_.writeEndElement();
            writer_.writeEndDocument();
        } catch (const std::exception& e) {
            writeLog(4, std::string("Auswahllisten konnten nicht geschrieben werden: ") + e.what());
        }
    }

    // Copies the values, so the metadata need not outlive the call. emplace does not overwrite: if
    // the same key turns up twice, the first list stays.
    void eintragen(const std::string& feld, const std::vector<std::string>& werte) { listen_.emplace(feld, werte); }

private:
    tavik::util::xml::XmlStreamWriter writer_;
    std::map<std::string, std::vector<std::string>> listen_;
};

// Gives null when the metadata has no answer, which the caller must test before use.
const IMetaFeld* metaFeld(const kavronrules_48_0::IMetaDatenartVZApp& meta, const std::string& feld)
{
    const boost::any antwort = meta.getWertParams("MetaFeld", {boost::any(feld)});
    return antwort.empty() ? nullptr : boost::any_cast<const IMetaFeld*>(antwort);
}

// The result refers to the vector inside the field's own any; nothing is copied until eintragen
// stores it. An empty any or another type throws bad_any_cast.
const std::vector<std::string>& enumerationWerte(const IMetaFeld& feld)
{
    return boost::any_cast<const std::vector<std::string>&>(feld.getWert("EnumerationWerte"));
}

} // namespace

std::string getFeldtyp(const IMetaFeld& feld)
{
    const boost::any& typ = feld.getWert("Feldtyp");
    return typ.empty() ? std::string() : boost::any_cast<std::string>(typ);
}

// Appends depth first: the container's own fields, then those of each child in turn. Null children
// are skipped here, but null field pointers are passed on, so callers have to check for them.
void sammleMetaFelder(const IMetaContainer& container, std::vector<const IMetaFeld*>& felder)
{
    const auto& eigene = boost::any_cast<const std::vector<const IMetaFeld*>&>(container.getWert("FelderListe"));
    felder.insert(felder.end(), eigene.begin(), eigene.end());
    const auto& kinder =
        boost::any_cast<const std::vector<const IMetaContainer*>&>(container.getWert("ContainerListe"));
    for (const IMetaContainer* kind : kinder)
        if (kind != nullptr) sammleMetaFelder(*kind, felder);
}

uint32_t SelectListService::getSelectList(const std::string& feld, std::string& ausgabe)
{
    TraceScope trace(2, "tavik::zop2::SelectListService::getSelectList");
    if (meta_ == nullptr) {
        writeLog(4, "Keine Metadaten der Datenart vorhanden, Auswahllisten koennen nicht bestimmt werden.");
        return code::kKeineAuswahllisten;
    }
    {
        AuswahlListenDokument dokument(ausgabe);
        if (!feld.empty()) {
            const IMetaFeld* meta = metaFeld(*meta_, feld);
            if (meta == nullptr) {
                writeLog(1, "Keine Informationen zu Feld " + feld + " gefunden.");
                return code::kKeineAuswahllisten;
            }
            if (getFeldtyp(*meta) == kOffeneEnumeration) dokument.eintragen(feld, enumerationWerte(*meta));
        } else {
            const boost::any& a12dvWert = meta_->getWert("A12DV");
            const bool a12dv = !a12dvWert.empty() && boost::any_cast<bool>(a12dvWert);
            const auto& container =
                boost::any_cast<const std::vector<const IMetaContainer*>&>(meta_->getWert("ContainerListe"));
            for (const IMetaContainer* c : container) {
                if (c == nullptr) continue;
                std::vector<const IMetaFeld*> felder;
                sammleMetaFelder(*c, felder);
                for (const IMetaFeld* f : felder) {
                    if (f == nullptr) continue;
                    const boost::any& schluessel = f->getWert(a12dv ? "PfadName" : "Name");
                    // The pointer form of any_cast yields null for an empty or differently typed
                    // value instead of throwing, so both cases end in the same branch as an empty
                    // key.
                    const std::string* key = boost::any_cast<std::string>(&schluessel);
                    // Tested before the field type, so a field without a key stops the full
                    // listing even if it is no open enumeration.
                    if (key == nullptr || key->empty()) {
                        writeLog(4, "Keine Informationen zu Feld Feldkennung gefunden.");
                        return code::kKeineDaten;
                    }
                    if (getFeldtyp(*f) == kOffeneEnumeration) dokument.eintragen(*key, enumerationWerte(*f));
                }
            }
        }
    }
    // Has to stand after the inner block, because the text is written when dokument is destroyed.
    // A known field of another type also ends here, as nothing was entered for it.
    if (ausgabe.empty()) {
        writeLog(2, "Keine Auswahllisten-Daten fuer die angegebene Datenart-Version vorhanden.");
        return code::kKeineAuswahllisten;
    }
    return code::kOk;
}

} // namespace tavik::zop2
