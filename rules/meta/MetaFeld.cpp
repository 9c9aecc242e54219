/*
 * Answers questions about one form field from its constant catalogue row, and checks and converts
 * the field's values. What the row holds is answered directly. Strings, boxed values and the full
 * key store are built on first request, each from the one before, and hang off two atomic slots
 * until gibFrei empties them. Whatever needs the format, the decimal separator, the year or
 * another field goes through datenart(), so those answers depend on the data kind the field is
 * bound to. Validation and conversion first combine the caller's presentation with separator and
 * year, then let the format definition judge the value and collect its errors in a local sink.
 */
#include "rules/meta/MetaFeld.h"

#include "rules/format/FormatCheckContext.h"
#include "rules/format/FormatDefinitionDatum.h"
#include "rules/format/FormatDefinitionString.h"
#include "rules/iface/ILogger.h"
#include "rules/iface/IMetaContainer.h"
#include "rules/iface/IMetaDatenartVZApp.h"
#include "rules/meta/FormalUngueltigException.h"
#include "rules/meta/FormatDefinitionFactory.h"
#include "rules/meta/MetaContainer.h"
#include "rules/meta/MetaDatenartVZApp.h"
#include "rules/value/DarstellungsInformation.h"
#include "rules/value/DatenImpl.h"
#include "rules/value/ErgebnisFacade.h"
#include "rules/value/RtIdentifier.h"
#include "rules/value/RuntimeUtils.h"
#include "rules/value/StringHelpers.h"
#include "rules/value/ValidationLogger.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace kavronrules_48_0 {

const std::string MetaFeld::KEIN_INDEXWERT;

namespace {

// The shared answer for every failed sbKzSuche. The search returns a reference, so a miss needs a
// pair that outlives the call; callers recognise it by its two empty texts.
const std::pair<std::string, std::string> kLeeresPaar;

// Catalogue texts may be null, and building a std::string from a null pointer is undefined, so
// null becomes the empty text here.
std::string text(const char* t) { return t != nullptr ? t : ""; }

// Picks the keys that getWert answers from the format definition instead of the catalogue row. A
// key missing here would fall through to the entity, which knows nothing of the format.
bool isFormatKey(const std::string& key)
{
    static const std::set<std::string> keys = {"MinLaenge",
                                               "MaxLaenge",
                                               "Feldtyp",
                                               "Fehlertext",
                                               "Nachkommastellen",
                                               "Format",
                                               "WertWahr",
                                               "WertFalsch",
                                               "EnumerationWerte",
                                               "EnumerationOberflaechenwerte",
                                               "EnumerationCategoryValues",
                                               "SValue"};
    return keys.count(key) != 0;
}

// Static because getWert returns a reference, which must stay valid after the call.
const boost::any& leererWert()
{
    static const boost::any leer;
    return leer;
}

} // namespace

// The texts and the list a field makes on its first request for one of
// them, as strings and a vector for callers that keep a reference.
struct MetaFeld::Texte {
    // Copies out of the row's constant data: the views become owned strings, and the range of
    // maxIndexAnzahl_ numbers starting at maxIndices_ becomes a vector.
    explicit Texte(const MetaFeld& feld)
        : name(feld.nameView()), pfad(feld.getPfadName()), uniqueName(feld.getUniqueName()),
          maxIndices(feld.maxIndices_, feld.maxIndices_ + feld.maxIndexAnzahl_)
    {
    }

    std::string name;
    std::string pfad;
    std::string uniqueName;
    std::vector<long> maxIndices;
};

// The string-keyed answers a field makes on request.
struct MetaFeld::Zusatz {
    // Boxes the three texts at once, since they need nothing but Texte; the remaining members wait
    // for their own first request.
    explicit Zusatz(const Texte& texte) : name(texte.name), pfadWert(texte.pfad), uniqueNameWert(texte.uniqueName) {}

    boost::any name;
    boost::any pfadWert;
    boost::any uniqueNameWert;

    // From here on each once_flag guards the values declared right after it, up to the next flag.
    // Such a value may be read only after call_once on its flag has returned, otherwise another
    // thread may still be writing it.
    std::once_flag entityFlag;
    std::unique_ptr<MetaEntity> entity;
    std::once_flag enumLaengenFlag;
    boost::any enumMaxLaenge;
    boost::any enumMinLaenge;
    std::once_flag enumFehlertextFlag;
    boost::any enumFehlertext;
    std::once_flag stringMinFlag;
    boost::any stringMinLaenge;
    std::once_flag stringMaxFlag;
    boost::any stringMaxLaenge;
    std::once_flag kategorienFlag;
    boost::any kategorien;
    std::once_flag indexFeldFlag;
    boost::any indexFeld;
    // Asked of every delivered field, so answered without the entity.
    std::once_flag eingefuegtFlag;
    boost::any eingefuegt;
};

namespace {

// The object in the slot, made from quelle by the first caller; a caller
// that loses the race drops its own, which is the same.
template <typename T, typename Quelle>
T& machEinmal(std::atomic<T*>& platz, const Quelle& quelle)
{
    // Acquire pairs with the release half of the exchange below, so a thread that sees the pointer
    // also sees the finished object behind it.
    T* vorhanden = platz.load(std::memory_order_acquire);
    if (vorhanden != nullptr) {
        return *vorhanden;
    }
    auto neu = std::make_unique<T>(quelle);
    // If another thread was faster, the exchange fails and loads that thread's pointer into
    // vorhanden; neu then still owns its object and deletes it on return. Ownership passes to the
    // slot only on success, hence get() here and release() afterwards.
    if (platz.compare_exchange_strong(vorhanden, neu.get(), std::memory_order_acq_rel, std::memory_order_acquire)) {
        return *neu.release();
    }
    return *vorhanden;
}

} // namespace

MetaFeld::Texte& MetaFeld::texte() const { return machEinmal(texte_, *this); }

// Calls texte() first, so an existing Zusatz implies an existing Texte.
MetaFeld::Zusatz& MetaFeld::zusatz() const { return machEinmal(zusatz_, texte()); }

// Ends the life of every reference and boxed value handed out from the two slots, so no other
// thread may be using the field. The slots are null afterwards, and a later request builds the
// objects anew.
void MetaFeld::gibFrei()
{
    delete zusatz_.exchange(nullptr);
    delete texte_.exchange(nullptr);
}

// The part of the path after its last slash: "/A/B/c" gives "c", and a path without a slash is its
// own name. The view points into the path's storage and allocates nothing.
std::string_view MetaFeld::nameView() const
{
    const std::string_view pfad = getPfadName();
    const std::size_t schraegstrich = pfad.rfind('/');
    return schraegstrich == std::string_view::npos ? pfad : pfad.substr(schraegstrich + 1);
}

const std::string& MetaFeld::getPfadNameText() const { return texte().pfad; }

const std::string& MetaFeld::getUniqueNameText() const { return texte().uniqueName; }

const std::vector<long>& MetaFeld::getMaxIndices() const { return texte().maxIndices; }

// Null for a field without a format number, and also when the data kind has no format object for
// the number; callers have to test for it.
const IFormatDefinition* MetaFeld::getFormatDefinition() const
{
    return formatNummer_ == KEIN_FORMAT ? nullptr : datenart().getFormat(formatNummer_);
}

// The first step of the path: for "/ABC/x" the second slash is at 4, so 3 characters from position
// 1 give "ABC"; "/ABC" alone gives "ABC" as well.
std::string_view MetaFeld::getBereichsName() const
{
    const std::string_view pfad = getPfadName();
    // substr(1) on an empty view would throw std::out_of_range.
    if (pfad.empty()) {
        return pfad;
    }
    const std::size_t ende = pfad.find('/', 1);
    return pfad.substr(1, ende == std::string_view::npos ? std::string_view::npos : ende - 1);
}

// Takes the key set straight from the shared list, so asking for the keys does not build the
// entity.
const std::set<std::string>& MetaFeld::getSchluessel() const { return MetaEntity::schluesselVon(SCHLUESSEL_LISTE); }

const MetaEntity& MetaFeld::entity() const
{
    Zusatz& z = zusatz();
    // Should baueEntity throw, the flag stays unset and the next caller tries again.
    std::call_once(z.entityFlag, [this, &z] { z.entity = baueEntity(); });
    return *z.entity;
}

// Fills the key store from the row. A boxed value can be read back only as the exact type put in,
// so the casts to long and int below are part of the contract with callers: changing one makes
// their any_cast fail.
std::unique_ptr<MetaEntity> MetaFeld::baueEntity() const
{
    const FeldKatalogEintrag* eintrag = eintrag_;
    const Texte& t = texte();
    auto entity = std::make_unique<MetaEntity>(SCHLUESSEL_LISTE);
    entity->setWert(KEY_Name, t.name);
    entity->setWert(KEY_UniqueName, t.uniqueName);
    entity->setWert(KEY_PfadName, t.pfad);
    entity->setWert(KEY_MaxZeile, static_cast<long>(eintrag->maxZeile));
    entity->setWert(KEY_ValidierungsNummer, static_cast<int>(eintrag->feldNummer));
    entity->setWert(KEY_FormatKennzeichen, text(eintrag->formatKennzeichen));
    entity->setWert(KEY_EingefuegtKennzeichen, text(eintrag->eingefuegtKennzeichen));
    entity->setWert(KEY_Sonderdruck, text(eintrag->sonderdruck));
    entity->setWert(KEY_ErsteSeiteFeld, eintrag->ersteSeiteFeld);
    entity->setWert(KEY_VordruckZeilennummer, text(eintrag->vordruckZeilennummer));
    entity->setWert(KEY_TransientField, eintrag->transient);
    entity->setWert(KEY_ExplicitlyMandatory, eintrag->explicitlyMandatory);
    // Only the name is stored here. getWert answers this key earlier, with a pointer to the field
    // of that name, so the text is not what its callers receive.
    entity->setWert(KEY_IndexFieldRequired4SbKzQuery, text(eintrag->indexFeldName));
    entity->setWert(KEY_IndexField, eintrag->indexFeld);
    entity->setWert(KEY_HierarchyLevel4UsbMapping, static_cast<int>(eintrag->hierarchyLevel));
    // Without a list the key stays unset and answers the empty value, which sbKzSuche tests for
    // before it casts.
    if (eintrag->sbKzRepetition != nullptr) {
        std::vector<long> ebenen;
        for (uint64_t i = 0; i < eintrag->sbKzRepetitionAnzahl; ++i) {
            ebenen.push_back(static_cast<long>(eintrag->sbKzRepetition[i]));
        }
        entity->setWert(KEY_SbKzRepetition1, ebenen);
    }
    const std::map<std::string, std::string> annotationen = leseAnnotationen(eintrag->annotationen);
    // Left unset when there are none; getAnnotationWert then answers the empty value for each
    // annotation asked for.
    if (!annotationen.empty()) {
        entity->setWert(KEY_Annotation, annotationen);
    }
    entity->setWert(KEY_MaxIndices, t.maxIndices);

    SbKzMap sbKz;
    for (uint64_t r = 0; r < eintrag->sbKzAnzahl && eintrag->sbKz != nullptr; ++r) {
        const SbKzRecord& record = eintrag->sbKz[r];
        std::vector<long> schluessel;
        std::size_t naechster = 0;
        // A record lists numbers only for levels that can repeat; a level with a maximum below 2
        // is filled with 1 and uses up none of them. With maxima 1, 5, 3 and record numbers 2, 3
        // the key becomes 1, 2, 3, as long as the index vectors sbKzSuche looks up.
        for (long maximum : getMaxIndexListe()) {
            // The data kind made sure that the records have enough.
            schluessel.push_back(maximum < 2 ? 1 : record.indices[naechster++]);
        }
        // Of two records with the same key the later one wins.
        sbKz[schluessel] = {text(record.sachbereich), text(record.kennzahl)};
    }
    entity->setWert(KEY_SbKz, sbKz);
    return entity;
}

const std::string& MetaFeld::getName() const { return texte().name; }

// Reads the format directly rather than through getWert, which itself calls this method. A field
// without a format gives the empty text, which matches none of the type names compared against.
std::string MetaFeld::feldtyp() const
{
    const IFormatDefinition* format = getFormatDefinition();
    if (!format) {
        return std::string();
    }
    return boost::any_cast<std::string>(format->getProperty(KEY_Feldtyp));
}

// Goes from cheap to costly: the data kind's separator, the boxed texts, values with their own
// flag, the format, and last the entity. The result is a reference, so whatever is computed here
// has to be stored in Zusatz; a local would dangle.
const boost::any& MetaFeld::getWert(const std::string& key) const
{
    if (key == KEY_DezimalTrenner) {
        return datenart().getWert(MetaDatenartVZApp::KEY_Dezimaltrenner);
    }
    if (key == KEY_Name) {
        return zusatz().name;
    }
    if (key == KEY_PfadName) {
        return zusatz().pfadWert;
    }
    if (key == KEY_UniqueName) {
        return zusatz().uniqueNameWert;
    }
    if (key == KEY_EingefuegtKennzeichen) {
        Zusatz& z = zusatz();
        std::call_once(z.eingefuegtFlag, [this, &z] { z.eingefuegt = text(eintrag_->eingefuegtKennzeichen); });
        return z.eingefuegt;
    }
    if (key == KEY_IndexFieldRequired4SbKzQuery) {
        Zusatz& z = zusatz();
        std::call_once(z.indexFeldFlag, [this, &z] {
            const IMetaFeld* feld = nullptr;
            // A missing name leaves the pointer null. It is still boxed as const IMetaFeld*, so
            // callers cast first and then test for null instead of testing the value for
            // emptiness.
            if (eintrag_->indexFeldName != nullptr && *eintrag_->indexFeldName != '\0') {
                feld = datenart().findeFeld(eintrag_->indexFeldName);
            }
            z.indexFeld = feld;
        });
        return z.indexFeld;
    }
    if (isFormatKey(key)) {
        // Every catalogue row has a kind the factory knows; a field without
        // a format answers nothing for the format keys.
        const IFormatDefinition* format = getFormatDefinition();
        if (!format) {
            return leererWert();
        }
        Zusatz& z = zusatz();
        if (key == KEY_EnumerationCategoryValues) {
            std::call_once(z.kategorienFlag, [this, format, &z] {
                if (feldtyp() == "Enumeration") {
                    z.kategorien = format->getProperty(KEY_EnumerationCategoryValues);
                } else {
                    // Other types get an empty map rather than an empty value, so a caller may
                    // cast the answer to the map type whatever the field's type.
                    z.kategorien = std::map<std::string, std::map<std::string, std::string>>();
                }
            });
            return z.kategorien;
        }
        const std::string typ = feldtyp();
        // Null for formats that are not string formats; the branches below that use it test for
        // that.
        const auto* text = dynamic_cast<const FormatDefinitionString*>(format);
        if (key == KEY_Fehlertext && typ == "Enumeration" && text != nullptr) {
            std::call_once(z.enumFehlertextFlag, [text, &z] { z.enumFehlertext = text->getFehlertext(); });
            return z.enumFehlertext;
        }
        // The remaining format keys need no adjustment; only the two lengths are worked out
        // further per type.
        if (key != KEY_MinLaenge && key != KEY_MaxLaenge) {
            return format->getProperty(key);
        }
        if (typ == "Enumeration") {
            // Derives both lengths from the permitted values under one flag: "1", "10" and "100"
            // give 1 and 3, an empty list gives 0 and 0.
            std::call_once(z.enumLaengenFlag, [format, &z] {
                const auto werte = boost::any_cast<std::vector<std::string>>(format->getProperty(KEY_EnumerationWerte));
                std::size_t kleinste = 0;
                std::size_t groesste = 0;
                for (std::size_t i = 0; i < werte.size(); ++i) {
                    const std::size_t n = utf8Length(werte[i]);
                    // The first value has to set the minimum, since the initial 0 would otherwise
                    // win against every length.
                    kleinste = i == 0 ? n : std::min(kleinste, n);
                    groesste = std::max(groesste, n);
                }
                z.enumMaxLaenge = static_cast<int>(groesste);
                z.enumMinLaenge = static_cast<int>(kleinste);
            });
            return key == KEY_MinLaenge ? z.enumMinLaenge : z.enumMaxLaenge;
        }
        if (typ == "String" && text != nullptr) {
            if (key == KEY_MinLaenge) {
                std::call_once(z.stringMinFlag,
                               [text, &z] { z.stringMinLaenge = static_cast<int>(text->getMinLaenge()); });
                return z.stringMinLaenge;
            }
            std::call_once(z.stringMaxFlag, [text, &z] { z.stringMaxLaenge = static_cast<int>(text->getMaxLaenge()); });
            return z.stringMaxLaenge;
        }
        return format->getProperty(key);
    }
    // Keys outside the accepted list end here too, and the entity throws
    // SchluesselNichtDefiniertException for them.
    return entity().getWert(key);
}

// Reads the leading digits of the data kind's "VZ" text: "2023" and "2023x" both give 2023, and a
// text that does not begin with a digit gives 0. Without a value the year is 2000.
uint32_t MetaFeld::getVZJahr() const
{
    const boost::any& vz = datenart().getWert("VZ");
    if (vz.empty()) {
        return 2000;
    }
    const std::string& text = boost::any_cast<const std::string&>(vz);
    uint32_t jahr = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            break;
        }
        jahr = jahr * 10 + static_cast<uint32_t>(c - '0');
    }
    return jahr;
}

const IMetaDataValidierung* MetaFeld::sicht() const { return datenart().getMetaDataValidierung(); }

// Completes a caller's presentation with what it cannot know itself, the data kind's decimal
// separator and year. The separator must be stored as char, or the cast throws.
std::unique_ptr<DarstellungsInformationIntern> MetaFeld::aufgeloest(const DarstellungsInformation& darstellung) const
{
    return std::make_unique<DarstellungsInformationIntern>(boost::any_cast<char>(getWert(KEY_DezimalTrenner)),
                                                           darstellung, getVZJahr());
}

// Runs the format's check and returns the text of its first error, or the empty text when the
// check does not answer 1. The field must have a format, which convert verifies before calling.
std::string MetaFeld::ersterFormalerFehler(const std::string& wert, const DarstellungsInformationIntern& darstellung,
                                           const IDefdatenSteuernummer* defdaten) const
{
    const RtExternalIdentifier id(getName(), {1, 1}, -2);
    ErgebnisFacade sink;
    DatenImpl daten;
    LoggerImpl stumm;
    ValidationLogger logger(&stumm);
    // The context receives the objects above by address, so they have to live until validate has
    // returned.
    FormatCheckContext context(std::string(wert), &id, &sink, false, &darstellung, defdaten, &logger, &daten);
    if (getFormatDefinition()->validate(context, sicht()) != 1) {
        return std::string();
    }
    const std::vector<ErgebnisEintrag> eintraege = sink.getEntries();
    return eintraege.empty() ? std::string() : eintraege.front().text;
}

// Handles the keys whose answer depends on parameters and leaves the rest to getWert, which
// ignores them. The validation key answers true for a valid value and throws for an invalid one.
boost::any MetaFeld::getWertParams(const std::string& key, const std::vector<boost::any>& params) const
{
    if (key == KEY_Validierung) {
        if (params.empty()) {
            throw std::runtime_error(
                "Unerwarteter Fehler beim Aufruf des internen Schluessels MetaFeld::KEY_Validierung.");
        }
        const std::string wert = boost::any_cast<std::string>(params[0]);
        const IDefdatenSteuernummer* defdaten =
            params.size() >= 2 ? boost::any_cast<const IDefdatenSteuernummer*>(params[1]) : nullptr;
        const std::string typ = feldtyp();
        // These types are checked against the data in defdaten. Without it the answer is
        // NICHT_GEPRUEFT, which callers must tell apart from true.
        if (defdaten == nullptr && (typ == "Steuernummer" || typ == "Laenderkuerzel" ||
                                    typ == "Bundesfinanzamtsnummer" || typ == "Bundessteuernummer")) {
            return NICHT_GEPRUEFT;
        }
        const std::string& pfad = getPfadNameText();
        const IFormatDefinition* format = getFormatDefinition();
        if (!format) {
            throw std::runtime_error("Das Feld '" + pfad + "' hat kein Format.");
        }
        const RtExternalIdentifier id(pfad, {1, 1}, 1);
        ErgebnisFacade sink;
        DatenImpl daten;
        LoggerImpl stumm;
        ValidationLogger logger(&stumm);
        const DarstellungsInformationIntern darstellung(boost::any_cast<char>(getWert(KEY_DezimalTrenner)),
                                                        DarstellungsInformation(), getVZJahr());
        FormatCheckContext context(std::string(wert), &id, &sink, false, &darstellung, defdaten, &logger, &daten);
        if (format->validate(context, sicht()) == 1) {
            throw std::runtime_error("Der Wert '" + wert + "' ist fuer das Feld '" + pfad + "' nicht gueltig.");
        }
        return true;
    }
    if (key == KEY_MaxLaenge || key == KEY_MinLaenge) {
        if (params.size() > 1) {
            throw std::runtime_error(
                "Anzahl der zusaetzlich zum Schluessel uebergebenen Parameter darf hoechstens 1 sein");
        }
        const std::string typ = feldtyp();
        // Only date and yes/no types change length with the presentation. For other types a single
        // parameter is accepted and has no effect, as the general length from getWert is used.
        if (params.size() == 1 && (startsWith(typ, "Datum") || startsWith(typ, "Ja"))) {
            try {
                return getLaengeZurDarstellung(boost::any_cast<const DarstellungsInformation&>(params[0]), key);
            } catch (const boost::bad_any_cast&) {
                throw std::runtime_error("Falscher Datentyp fuer Parameter (erwartet: DarstellungsInformation).");
            }
        }
    }
    if (key == KEY_Annotation) {
        return entity().getAnnotationWert(KEY_Annotation, params);
    }
    return getWert(key);
}

// The shortest or longest display length under the given presentation, chosen by key; any key
// other than KEY_MaxLaenge is treated as the minimum. Meant for types beginning with "Datum" or
// "Ja", which getWertParams ensures.
int MetaFeld::getLaengeZurDarstellung(const DarstellungsInformation& darstellung, const std::string& key) const
{
    const auto intern = aufgeloest(darstellung);
    const std::string typ = feldtyp();
    const bool max = key == KEY_MaxLaenge;
    const IFormatDefinition* format = getFormatDefinition();
    if (typ == "Ja") {
        // The presentation's own text for true decides the length, and minimum and maximum are
        // then equal; without such a text the field's general length applies.
        if (!isNullString(intern->getWertWahr())) {
            return static_cast<int>(utf8Length(intern->getWertWahr()));
        }
        return static_cast<int>(boost::any_cast<long>(getWert(key)));
    }
    if (typ == "JaNein") {
        const std::string& ja = intern->getWertWahr();
        const std::string& nein = intern->getWertFalsch();
        // Each text is replaced by the format's own on its own, so a presentation may set just one
        // of them. "ja" and "nein" give 2 as minimum and 4 as maximum.
        const std::size_t wahr =
            utf8Length(isNullString(ja) ? boost::any_cast<std::string>(getWert(KEY_WertWahr)) : ja);
        const std::size_t falsch =
            utf8Length(isNullString(nein) ? boost::any_cast<std::string>(getWert(KEY_WertFalsch)) : nein);
        return static_cast<int>(max ? std::max(wahr, falsch) : std::min(wahr, falsch));
    }
    if (typ == "DatumBereich") {
        const auto& bereich = dynamic_cast<const FormatDefinitionDatumBereich&>(*format);
        return static_cast<int>(
            max ? intern->getDatumBereichMaxLaenge(bereich.getFormat(), bereich.getBereichTrenner())
                : intern->getDatumBereichMinLaenge(bereich.getFormat(), bereich.getBereichTrenner()));
    }
    // Every type not handled above is taken for a plain date; the reference cast throws
    // std::bad_cast if the format is something else.
    const auto& datum = dynamic_cast<const FormatDefinitionDatum&>(*format);
    return static_cast<int>(max ? intern->getDatumMaxLaenge(datum.getFormat())
                                : intern->getDatumMinLaenge(datum.getFormat()));
}

// Finds the pair stored for an index vector. The vector is checked first, then adjusted to the
// form in which baueEntity laid out the keys, then looked up. The result refers either to the
// shared empty pair or into the entity's map, so it is valid only as long as the field's Zusatz.
const std::pair<std::string, std::string>& MetaFeld::sbKzSuche(const std::vector<long>& indices,
                                                               const std::string& indexWert) const
{
    const IMetaFeld* indexFeld = boost::any_cast<const IMetaFeld*>(getWert(KEY_IndexFieldRequired4SbKzQuery));
    const std::span<const long> maxIndices = getMaxIndexListe();
    if (indices.size() != maxIndices.size()) {
        return kLeeresPaar;
    }
    for (std::size_t i = 0; i < indices.size(); ++i) {
        // Indices count from 1, and each may reach its level's maximum but not exceed it.
        if (indices[i] < 1 || indices[i] > maxIndices[i]) {
            return kLeeresPaar;
        }
    }
    long position = 0;
    if (indexFeld == nullptr) {
        // An index value must be given exactly when the field has an index field; either mismatch
        // finds nothing.
        if (!indexWert.empty()) {
            return kLeeresPaar;
        }
    } else {
        if (indexWert.empty()) {
            return kLeeresPaar;
        }
        const auto werte = boost::any_cast<std::vector<std::string>>(indexFeld->getWert(KEY_EnumerationWerte));
        auto it = std::find(werte.begin(), werte.end(), indexWert);
        if (it == werte.end()) {
            return kLeeresPaar;
        }
        // The value's place in the index field's enumeration, counted from 1 like the indices: the
        // third permitted value gives 3.
        position = static_cast<long>(it - werte.begin()) + 1;
    }
    // The cast to a reference matters: a cast by value would copy the map, and the returned
    // reference would point into the destroyed copy.
    const auto& sbKz = boost::any_cast<const SbKzMap&>(entity().getWert(KEY_SbKz));
    if (sbKz.empty()) {
        return kLeeresPaar;
    }
    std::vector<long> suche = indices;
    // Positions outside the index vector are left alone; the catalogue
    // never names them.
    if (indexFeld != nullptr) {
        const auto* eigenes = dynamic_cast<const MetaFeld*>(indexFeld);
        const std::string pfad = eigenes != nullptr ? std::string(eigenes->getPfadName())
                                                    : boost::any_cast<std::string>(indexFeld->getWert(KEY_PfadName));
        // The level the index field sits on, worked out from its depth: "/A/B/c" has 3 slashes,
        // which gives level 1, the second index. With indices 2, 1 and position 3 the search key
        // becomes 2, 3.
        const auto ebene = static_cast<long>(std::count(pfad.begin(), pfad.end(), '/')) - 2;
        if (ebene >= 0 && static_cast<std::size_t>(ebene) < suche.size()) {
            suche[static_cast<std::size_t>(ebene)] = position;
        }
    }
    // Levels named here are searched with index 1 whatever the caller passed, so all their
    // repetitions share one entry. This runs after the index field's position is entered, so a
    // level affected by both ends up as 1.
    const boost::any& wiederholung = entity().getWert(KEY_SbKzRepetition1);
    if (!wiederholung.empty()) {
        for (long ebene : boost::any_cast<const std::vector<long>&>(wiederholung)) {
            if (ebene >= 0 && static_cast<std::size_t>(ebene) < suche.size()) {
                suche[static_cast<std::size_t>(ebene)] = 1;
            }
        }
    }
    auto it = sbKz.find(suche);
    return it == sbKz.end() ? kLeeresPaar : it->second;
}

const std::string& MetaFeld::getSbKzWert(const std::vector<long>& indices, const std::string& indexWert) const
{
    return sbKzSuche(indices, indexWert).second;
}

const std::pair<std::string, std::string>& MetaFeld::getSbKzEintrag(const std::vector<long>& indices,
                                                                    const std::string& indexWert) const
{
    return sbKzSuche(indices, indexWert);
}

// Turns a value from display form into transfer form, or the other way when zurDarstellung is set,
// and throws FormalUngueltigException if the check reports an error. A null darstellung stands for
// the default presentation.
std::string MetaFeld::convert(const std::string& wert, const DarstellungsInformation* darstellung, bool zurDarstellung,
                              const IDefdatenSteuernummer* defdaten) const
{
    const IFormatDefinition* format = getFormatDefinition();
    const auto* text = dynamic_cast<const FormatDefinitionString*>(format);
    // Unchecked text goes back exactly as given, line ends included. A null format makes the cast
    // give null, so this test may come before the one for a missing format.
    if (text != nullptr && text->isUngeprueft()) {
        return wert;
    }
    if (!format) {
        throw std::runtime_error("Das Feld '" + getName() + "' hat kein Format.");
    }
    const DarstellungsInformation leer;
    const auto s = aufgeloest(darstellung != nullptr ? *darstellung : leer);
    const std::string typ = feldtyp();
    // Line ends are unified before checking and converting, so both see the same text, as does the
    // error message.
    const std::string v = wert.empty() ? wert : replaceAll(wert, "\r\n", "\n");
    std::string konvertiert;
    std::string fehler;
    if (!zurDarstellung) {
        if (typ == "Steuernummer") {
            // A display-form tax number is turned into the transfer form
            // before it can be checked.
            konvertiert = format->convert(v, *s, false, defdaten);
        }
        fehler = ersterFormalerFehler(v, *s, defdaten);
    } else {
        // The value must be valid in the standard form, whatever the caller
        // shows.
        const auto standard = aufgeloest(leer);
        fehler = ersterFormalerFehler(v, *standard, defdaten);
    }
    if (fehler.empty()) {
        // A tax number already converted above is reused; in the other cases the conversion
        // happens only now, after the check has passed.
        return !konvertiert.empty() ? konvertiert : format->convert(v, *s, zurDarstellung, defdaten);
    }
    throw FormalUngueltigException("Der Wert '" + v +
                                   "' ist mit der gegebenen Darstellungsinformation formal ungueltig: " + fehler);
}

} // namespace kavronrules_48_0
