#pragma once

#include "comp/tavikzop2/daten/ZOPErklDaten.h"
#include "util/XmlStreamWriter.h"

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
// dialect. Stateless: every call builds its own tables.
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
    // Copies of the identifiers: the block's iterator makes its identifiers
    // one at a time.
    using GruppenTabelle = std::map<VordruckSchluessel, std::vector<ZOPIdentifier>>;
    // Vordruck name to the name to write; an empty text leaves the Vordruck out.
    using VordruckNamen = std::map<std::string, std::string>;

    static uint32_t schreibeNds(tavik::plugin2::iface::HostContext* hostContext,
                                tavik::plugin2::iface::ProcessingRequest* request,
                                const kavronrules_48_0::IMetaDatenartVZApp& meta, const VordruckNamen& vordruckNamen);

    // The whole "Nutzdatenblock" as text; 0 or the writer's error code.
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
    static void schreibeFelder(const std::string& ns, int32_t usb, const std::vector<ZOPIdentifier>& ids,
                               const kavronrules_48_0::IMetaDatenartVZApp& meta, const ZOPErklDaten& block,
                               tavik::util::xml::XmlStreamWriter& writer);
    static GruppenTabelle gruppiereFelder(const kavronrules_48_0::IDaten& block,
                                          const kavronrules_48_0::IMetaDatenartVZApp& meta,
                                          const VordruckNamen& vordruckNamen);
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
