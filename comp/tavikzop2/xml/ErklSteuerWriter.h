#pragma once

#include "comp/tavikzop2/daten/ZOPErklDaten.h"
#include "util/XmlStreamWriter.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kavronrules_48_0 {
class IMetaContainer;
class IMetaDatenartVZApp;
class IMetaFeld;
} // namespace kavronrules_48_0

namespace tavik::plugin2::iface {
class HostContext;
class ProcessingRequest;
} // namespace tavik::plugin2::iface

namespace tavik::zop2 {

inline constexpr uint32_t WRITER_FEHLER = 610301001;

// Writes the one declaration block of a request back as XML in the NDS
// dialect. Stateless: every call builds its own tables and drops them
// before it returns.
class ErklSteuerWriter {
public:
    // The Vordruck a top-level container stands for.
    struct VordruckEintrag {
        std::string name;
        uint64_t position = 0;
    };

    // One Vordruck occurrence; the name takes no part in the order.
    struct VordruckSchluessel {
        int32_t usb = 0;
        std::string name;
        uint64_t position = 0;
        int32_t lfdNr = 0;
        bool operator<(const VordruckSchluessel& other) const;
    };

    using ContainerTabelle = std::map<std::string, VordruckEintrag>;
    // The fields of each Vordruck occurrence in the order the block's
    // iterator gives them, as their positions in the store it walks: four
    // bytes a value, where a copy of each identifier would cost a hundred.
    using GruppenTabelle = std::map<VordruckSchluessel, std::vector<uint32_t>>;
    struct Gruppierung {
        GruppenTabelle gruppen;
        // The store the positions count in: the block's own, or `kopie`
        // for an iterator of another kind.
        const FeldwertSpeicher* werte = nullptr;
        FeldwertSpeicher kopie;
        // The bytes that the numbers and values of the grouped fields take
        // in the text.
        std::size_t feldBytes = 0;
    };
    // Vordruck name to the name to write; an empty text leaves the Vordruck out.
    using VordruckNamen = std::map<std::string, std::string>;

    // Writes the block whole, then hands the text to the request with one
    // setResultXml; a block that cannot be written whole hands over nothing.
    static uint32_t schreibeNds(tavik::plugin2::iface::HostContext* hostContext,
                                tavik::plugin2::iface::ProcessingRequest* request,
                                const kavronrules_48_0::IMetaDatenartVZApp& meta, const VordruckNamen& vordruckNamen);

    // The whole "Nutzdatenblock" as text; 0 or the writer's error code, and
    // then the text is left as it was.
    static uint32_t schreibeNutzdatenblock(tavik::plugin2::iface::HostContext* hostContext, const ZOPErklDaten& block,
                                           const kavronrules_48_0::IMetaDatenartVZApp& meta,
                                           const VordruckNamen& vordruckNamen, std::string& text);

    static void schreibeNutzdatenHeader(const ZOPDaten& block, tavik::util::xml::XmlStreamWriter& writer,
                                        std::string info);
    static int32_t schreibeJahressteuererklaerung(tavik::plugin2::iface::HostContext* hostContext,
                                                  const std::string& ns, const ZOPErklDaten& block,
                                                  const kavronrules_48_0::IMetaDatenartVZApp& meta,
                                                  const VordruckNamen& vordruckNamen,
                                                  tavik::util::xml::XmlStreamWriter& writer);
    static void schreibeVorsatz(const std::string& ns, const ZOPErklDaten& block,
                                tavik::util::xml::XmlStreamWriter& writer);
    static void schreibeErstellung(const std::string& ns, const ZOPErklDaten& block,
                                   tavik::util::xml::XmlStreamWriter& writer);
    static void schreibeVordrucke(tavik::plugin2::iface::HostContext* hostContext, const std::string& ns,
                                  const ZOPErklDaten& block, const kavronrules_48_0::IMetaDatenartVZApp& meta,
                                  const VordruckNamen& vordruckNamen, tavik::util::xml::XmlStreamWriter& writer);
    static void schreibeFelder(const std::string& ns, int32_t usb, const std::vector<uint32_t>& positionen,
                               const FeldwertSpeicher& werte, const kavronrules_48_0::IMetaDatenartVZApp& meta,
                               const ZOPErklDaten& block, tavik::util::xml::XmlStreamWriter& writer);
    static void gruppiereFelder(const kavronrules_48_0::IDaten& block, const kavronrules_48_0::IMetaDatenartVZApp& meta,
                                const VordruckNamen& vordruckNamen, Gruppierung& gruppierung);
    static const kavronrules_48_0::IMetaFeld* findeMetaFeld(const kavronrules_48_0::IMetaDatenartVZApp& meta,
                                                            const kavronrules_48_0::IIdentifier& id);
    static VordruckEintrag getVordruckEintrag(const kavronrules_48_0::IMetaDatenartVZApp& meta,
                                              const kavronrules_48_0::IIdentifier& id, ContainerTabelle& tabelle,
                                              const kavronrules_48_0::IMetaFeld& feld);
    static ContainerTabelle getContainerEintraege(const kavronrules_48_0::IMetaDatenartVZApp& meta);
    static VordruckEintrag getContainerEintrag(const kavronrules_48_0::IMetaContainer& container);
    static std::string getFormatKennzeichen(const kavronrules_48_0::IMetaFeld& feld);
};

} // namespace tavik::zop2
