#pragma once

#include "comp/tavikzop2/daten/ZOPErklDaten.h"
#include "util/XmlStreamWriter.h"

#include <cstddef>
#include <cstdint>
#include <functional>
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
    // The fields of each Vordruck occurrence in the order the block's
    // iterator gives them, as their positions in the store it walks: four
    // bytes a value, where a copy of each identifier would cost a hundred.
    using GruppenTabelle = std::map<VordruckSchluessel, std::vector<uint32_t>>;
    // Made where the writing first comes to the fields, then kept for
    // another pass.
    struct Gruppierung {
        bool gruppiert = false;
        GruppenTabelle gruppen;
        // The store the positions count in: the block's own, or `kopie`
        // for an iterator of another kind.
        const FeldwertSpeicher* werte = nullptr;
        FeldwertSpeicher kopie;
    };
    // Vordruck name to the name to write; an empty text leaves the Vordruck out.
    using VordruckNamen = std::map<std::string, std::string>;
    // One pass of the writing: `weiter` is called after every field, where
    // the text written so far may be handed on; the groups report their
    // progress as part `teil` of `teile` equal parts of the whole writing.
    struct Durchgang {
        std::function<void()> weiter;
        uint32_t teil = 0;
        uint32_t teile = 1;
    };
    // Takes the text as it is written, piece after piece.
    using Abgabe = std::function<void(const std::string& stueck)>;
    // The size from which a piece is handed on.
    static constexpr std::size_t kStueckGroesse = 64 * 1024;

    // The text goes to the request as it is written, in pieces of about
    // kStueckGroesse through setResultXml, so that the written block is
    // never held whole. A first pass writes it to nothing, so that the
    // request gets nothing when writing fails; only then is it written
    // again into the request.
    static uint32_t schreibeNds(tavik::plugin2::iface::HostContext* hostContext,
                                tavik::plugin2::iface::ProcessingRequest* request,
                                const kavronrules_48_0::IMetaDatenartVZApp& meta, const VordruckNamen& vordruckNamen);

    // The whole "Nutzdatenblock" as text; 0 or the writer's error code.
    static uint32_t schreibeNutzdatenblock(tavik::plugin2::iface::HostContext* hostContext, const ZOPErklDaten& block,
                                           const kavronrules_48_0::IMetaDatenartVZApp& meta,
                                           const VordruckNamen& vordruckNamen, std::string& text);
    // The same handed on in pieces as it is written; what was handed on
    // before a failure stays with the receiver.
    static uint32_t schreibeNutzdatenblock(tavik::plugin2::iface::HostContext* hostContext, const ZOPErklDaten& block,
                                           const kavronrules_48_0::IMetaDatenartVZApp& meta,
                                           const VordruckNamen& vordruckNamen, Gruppierung& gruppierung,
                                           const Abgabe& abgabe, uint32_t teil = 0, uint32_t teile = 1);

    static void schreibeNutzdatenHeader(const ZOPDaten& block, tavik::util::xml::XmlStreamWriter& writer,
                                        std::string info);
    static int32_t schreibeJahressteuererklaerung(tavik::plugin2::iface::HostContext* hostContext,
                                                  const std::string& ns, const ZOPErklDaten& block,
                                                  const kavronrules_48_0::IMetaDatenartVZApp& meta,
                                                  const VordruckNamen& vordruckNamen, Gruppierung& gruppierung,
                                                  tavik::util::xml::XmlStreamWriter& writer,
                                                  const Durchgang& durchgang);
    static void schreibeVorsatz(const std::string& ns, const ZOPErklDaten& block,
                                tavik::util::xml::XmlStreamWriter& writer);
    static void schreibeErstellung(const std::string& ns, const ZOPErklDaten& block,
                                   tavik::util::xml::XmlStreamWriter& writer);
    static void schreibeVordrucke(tavik::plugin2::iface::HostContext* hostContext, const std::string& ns,
                                  const ZOPErklDaten& block, const kavronrules_48_0::IMetaDatenartVZApp& meta,
                                  const VordruckNamen& vordruckNamen, Gruppierung& gruppierung,
                                  tavik::util::xml::XmlStreamWriter& writer, const Durchgang& durchgang);
    static void schreibeFelder(const std::string& ns, int32_t usb, const std::vector<uint32_t>& positionen,
                               const FeldwertSpeicher& werte, const kavronrules_48_0::IMetaDatenartVZApp& meta,
                               const ZOPErklDaten& block, tavik::util::xml::XmlStreamWriter& writer,
                               const Durchgang& durchgang);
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
