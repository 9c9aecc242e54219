/*
 * Turns the embedded JSON catalogue of formal errors into lookup tables and serves the message
 * texts from them. The first lookup that needs a text parses and checks the catalogue under a
 * once-only guard; later lookups get the published pointer through an atomic load. Texts live in
 * two separate maps, one by errorKey plus error id, one by runtime id, and a dense pointer table
 * speeds up small runtime ids. Placeholders are rewritten while parsing, so lookups return
 * finished templates. Unknown ids and a broken catalogue surface as std::runtime_error.
 */
#include "rules/format/DefaultFehlerLookup.h"

#include "rules/format/FormaleFehlerJson.h"

#include <boost/algorithm/string/replace.hpp>
#include <boost/optional.hpp>
#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <boost/thread/once.hpp>

#include <atomic>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace kavronrules_48_0 {

namespace {

const char* const kInitPrefix = "Fehler beim Initialisieren der Fehlertexte: ";

// Marks a broken catalogue rule inside the parser; ladeFehlerKatalog turns it into a plain
// std::runtime_error with the common prefix.
struct Katalogfehler : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A property tree keeps every JSON scalar as text; an id must read back
// completely as a signed 32-bit number.
boost::optional<int32_t> leseId(const boost::property_tree::ptree& eintrag, const char* name)
{
    boost::optional<const boost::property_tree::ptree&> kind = eintrag.get_child_optional(name);
    // A missing field is allowed and yields none, whereas a field that is present but unreadable
    // fails the whole catalogue.
    if (!kind) {
        return boost::none;
    }
    const std::string& text = kind->data();
    std::size_t gelesen = 0;
    long long wert = 0;
    try {
        wert = std::stoll(text, &gelesen);
    } catch (const std::exception&) {
        gelesen = 0;
    }
    // The empty check is needed because a failed conversion leaves gelesen at 0, which equals the
    // size of an empty text. For "12a" gelesen is 2 against a size of 3, so it is rejected, as is
    // "1.0".
    if (text.empty() || gelesen != text.size() || wert < INT32_MIN || wert > INT32_MAX) {
        throw Katalogfehler(std::string("Ungueltige Zahl '") + text + "' in " + name);
    }
    return static_cast<int32_t>(wert);
}

// Builds both maps in one pass and throws at the first violation, so a partly filled catalogue
// never gets out. Malformed JSON or a missing formalErrors, errorKey or errorText raises a
// ptree_error instead of a Katalogfehler.
FehlerKatalog parse(const std::string& json)
{
    namespace pt = boost::property_tree;
    pt::ptree baum;
    std::istringstream in(json);
    pt::read_json(in, baum);

    FehlerKatalog katalog;
    int32_t anzahlRuntime = 0;
    for (const pt::ptree::value_type& element : baum.get_child("formalErrors")) {
        const pt::ptree& eintrag = element.second;
        const std::string errorKey = eintrag.get<std::string>("errorKey");
        const std::string errorText = eintrag.get<std::string>("errorText");
        const boost::optional<int32_t> fid = leseId(eintrag, "feldTypVordefiniertFehlerId");
        const boost::optional<int32_t> rt = leseId(eintrag, "runtimeFormalError");
        // feldTypVordefiniertFehlerId wins: an entry carrying both ids lands only in the errorKey
        // map and does not count as a runtime error. An entry with neither id is skipped.
        if (fid) {
            std::map<int32_t, std::string>& texte = katalog.fehlerTexteZuKey[errorKey];
            if (texte.count(*fid) != 0) {
                throw Katalogfehler("Mehrmals verwendete feldTypVordefiniertFehlerId " + std::to_string(*fid));
            }
            const int32_t alle = IFeldtypVordefiniertFehlerIds::ERRORKEY_VERWENDET_KEINE_FEHLERIDS;
            // Both orders have to be caught: the catch-all id arriving after an ordinary one, and
            // an ordinary id arriving after the catch-all. Otherwise getFehlertext would let the
            // catch-all hide the specific texts.
            if ((*fid == alle && !texte.empty()) || (*fid != alle && texte.count(alle) != 0)) {
                throw Katalogfehler("feldTypVordefiniertFehlerId ERRORKEY_VERWENDET_KEINE_FEHLERIDS muß einziger "
                                    "Eintrag in der FehlerIdZuFehlertextMap sein");
            }
            texte.emplace(*fid, DefaultFehlerLookup::uebersetzePlatzhalter(errorText));
        } else if (rt) {
            if (katalog.runtimeFehlerTexte.count(*rt) != 0) {
                throw Katalogfehler("Mehrmals verwendeter runtimeFormalError " + std::to_string(*rt));
            }
            katalog.runtimeFehlerTexte.emplace(*rt, DefaultFehlerLookup::uebersetzePlatzhalter(errorText));
            ++anzahlRuntime;
        }
    }
    // Counting entries, not checking the range, is what the catalogue's
    // contract asks; an id outside 1..86 still shows up as an unknown id.
    if (anzahlRuntime != IFormaleFehlerConstants::ANZAHL_RUNTIME_FEHLER) {
        throw Katalogfehler("Nicht für alle RuntimeFormalErrorEnum ist ein Eintrag vorhanden.");
    }
    return katalog;
}

// The process-wide catalogue, published once by the once-only guard and read
// without locks afterwards.
std::unique_ptr<const FehlerKatalog> gKatalog;
boost::once_flag gKatalogFlag = BOOST_ONCE_INIT;
// The runtime texts by id for the ids below kDichteIds, null for an id
// without text; ids beyond are looked up in the catalogue's map. A finding
// per value reads its text here without a search.
constexpr std::size_t kDichteIds = 1024;
std::vector<const std::string*> gRuntimeTexte;
// Set last once the catalogue is published: the ordinary lookup needs no
// once-only guard.
std::atomic<const FehlerKatalog*> gVeroeffentlicht{nullptr};

// Runs under gKatalogFlag. If loading throws, the flag stays unset and gVeroeffentlicht stays
// null, so the next lookup tries again.
void fuelleKatalog()
{
    gKatalog.reset();
    gKatalog = std::make_unique<const FehlerKatalog>(ladeFehlerKatalog(DefaultFehlerLookup::buildCatalogueJson()));
    gRuntimeTexte.clear();
    // The map ascends: its last id below kDichteIds sizes the table once.
    for (auto it = gKatalog->runtimeFehlerTexte.rbegin(); it != gKatalog->runtimeFehlerTexte.rend(); ++it)
        if (it->first >= 0 && static_cast<std::size_t>(it->first) < kDichteIds) {
            // With 86 as the largest id below kDichteIds the table gets 87 slots, index 0
            // included.
            gRuntimeTexte.assign(static_cast<std::size_t>(it->first) + 1, nullptr);
            break;
        }
    for (const auto& [id, text] : gKatalog->runtimeFehlerTexte) {
        if (id >= 0 && static_cast<std::size_t>(id) < kDichteIds) {
            if (gRuntimeTexte.size() <= static_cast<std::size_t>(id)) {
                gRuntimeTexte.resize(static_cast<std::size_t>(id) + 1, nullptr);
            }
            // The table owns nothing: it points at strings inside the map's nodes, which stay put
            // as long as gKatalog lives.
            gRuntimeTexte[static_cast<std::size_t>(id)] = &text;
        }
    }
    // The release store pairs with the acquire load in prozessKatalog, so a thread that sees the
    // pointer also sees the finished maps and gRuntimeTexte.
    gVeroeffentlicht.store(gKatalog.get(), std::memory_order_release);
}

const FehlerKatalog& prozessKatalog()
{
    if (const FehlerKatalog* k = gVeroeffentlicht.load(std::memory_order_acquire)) {
        return *k;
    }
    // Threads arriving during the first load wait here until it has finished, so gKatalog is set
    // on return.
    boost::call_once(gKatalogFlag, &fuelleKatalog);
    return *gKatalog;
}

const DefaultFehlerLookup gLookup;

} // namespace

// Gives rule violations and property tree errors the same prefix and type; other exceptions, such
// as std::bad_alloc, pass through unchanged.
FehlerKatalog ladeFehlerKatalog(const std::string& json)
{
    try {
        return parse(json);
    } catch (const Katalogfehler& e) {
        throw std::runtime_error(kInitPrefix + std::string(e.what()));
    } catch (const boost::property_tree::ptree_error& e) {
        throw std::runtime_error(kInitPrefix + std::string(e.what()));
    }
}

std::string DefaultFehlerLookup::getFehlertext(const std::string& errorKey, int fehlerId) const
{
    // Answered before the catalogue is touched, so this case works even if loading would fail.
    if (fehlerId == KEIN_FEHLER) {
        return std::string();
    }
    const FehlerKatalog& k = prozessKatalog();
    auto key = k.fehlerTexteZuKey.find(errorKey);
    if (key != k.fehlerTexteZuKey.end()) {
        // A catch-all entry supplies the text whatever fehlerId was passed, so it is tried before
        // the exact id.
        auto alle = key->second.find(ERRORKEY_VERWENDET_KEINE_FEHLERIDS);
        if (alle != key->second.end()) {
            return alle->second;
        }
        auto text = key->second.find(fehlerId);
        if (text != key->second.end()) {
            return text->second;
        }
    }
    throw std::runtime_error("Unbekannte Kombination aus errorKey '" + errorKey + "' und fehlerId '" +
                             std::to_string(fehlerId) + "'\n");
}

std::string DefaultFehlerLookup::getRuntimeFehlertext(int32_t runtimeId) const
{
    if (runtimeId == 0) {
        return std::string();
    }
    const FehlerKatalog& k = prozessKatalog();
    auto text = k.runtimeFehlerTexte.find(runtimeId);
    if (text == k.runtimeFehlerTexte.end()) {
        throw std::runtime_error("Unbekannte fehlerId '" + std::to_string(runtimeId) + "'\n");
    }
    return text->second;
}

std::string DefaultFehlerLookup::uebersetzePlatzhalter(const std::string& text)
{
    // Enumerations fill their own texts with the short field placeholder.
    if (text == "Das Feld '$<FeldName>$' enthält einen ungültigen Wert.") {
        // Only a text equal to the whole sentence ends up here; a longer text containing it goes
        // through the table and gets "$<fieldName>$".
        return "Das Feld '$Feld$' enthält einen ungültigen Wert.";
    }
    // The order matters: the longer "$<FeldName>.Wert$" must go before
    // "$<FeldName>$", and the two decimal forms before anything touching
    // "<DezimalTrenner>".
    static const std::pair<const char*, const char*> kErsetzungen[] = {
        {"$<FeldName>.Wert$", "$<fieldName>.Value$"},
        {"$<FeldName>$", "$<fieldName>$"},
        {"$<FeldSchluessel>$", "$<fieldName>$"},
        {"$<FeldPfadname>$", "<fieldPathName>"},
        {"$<KontextName>$", "<groupName>"},
        {"<AnzahlIndicesAngegeben>", "<numberOfIndicesSpecified>"},
        {"<AnzahlIndicesErwartet>", "<numberOfIndicesExpected>"},
        {"<KontextIndexAngegeben>", "<groupIndexSpecified>"},
        {"<MaxKontextIndex>", "<maxGroupIndex>"},
        {"<MinLaenge>", "<minLength>"},
        {"<MaxLaenge>", "<maxLength>"},
        {"<MinWert>", "<minValue>"},
        {"<MaxWert>", "<maxValue>"},
        {"<AnzahlVorkommastellen>", "<numberOfDigitsBeforeDecimalPoint>"},
        {"<AnzahlNachkommastellen>", "<numberOfDecimalPlaces>"},
        {"<AnzahlNachkommastellenBis>", "<maxNumberOfDecimalPlaces>"},
        {"<WahrWert>", "<trueValue>"},
        {"<FalschWert>", "<falseValue>"},
        {"<Datumformat>", "<dateFormat>"},
        {"<Datumsbereichsformat>", "<timeIntervalFormat>"},
        {"0<DezimalTrenner>00", "0<decimalSeparator>00"},
        {"0<DezimalTrenner><Nullen>", "0<decimalSeparator><zeros>"},
        {"<DezimalTrennerFalsch>", "<decimalSeparatorInvalid>"},
        {"<NullWert>", "0"},
    };
    std::string result = text;
    // Each pair works on the result of the pairs before it. "<MinLaenge> bis <MaxLaenge>" becomes
    // "<minLength> bis <maxLength>"; placeholders without a pair stay as they are.
    for (const auto& [von, nach] : kErsetzungen) {
        boost::algorithm::replace_all(result, von, nach);
    }
    return result;
}

std::string DefaultFehlerLookup::buildCatalogueJson() { return katalog::kFormaleFehlerJson; }

std::string getFormalerFehlertext(uint32_t runtimeId)
{
    // Refused before the cast, which would turn 4294967295 into -1 and report the wrong id.
    if (runtimeId > static_cast<uint32_t>(INT32_MAX)) {
        throw std::runtime_error("Unbekannte fehlerId '" + std::to_string(runtimeId) + "'\n");
    }
    return gLookup.getRuntimeFehlertext(static_cast<int32_t>(runtimeId));
}

// Same texts as getFormalerFehlertext, but by reference into the catalogue, which spares a copy
// per finding.
const std::string& formalerFehlertext(uint32_t runtimeId)
{
    static const std::string leer;
    if (runtimeId == 0) {
        return leer;
    }
    if (runtimeId > static_cast<uint32_t>(INT32_MAX)) {
        throw std::runtime_error("Unbekannte fehlerId '" + std::to_string(runtimeId) + "'\n");
    }
    // The catalogue is never replaced once published.
    const FehlerKatalog& k = prozessKatalog();
    // Must come after prozessKatalog(), because loading the catalogue also fills this table. A
    // null slot or an id past the end falls through to the map search, which decides whether the
    // id is unknown.
    if (runtimeId < gRuntimeTexte.size()) {
        if (const std::string* text = gRuntimeTexte[runtimeId]) {
            return *text;
        }
    }
    auto text = k.runtimeFehlerTexte.find(static_cast<int32_t>(runtimeId));
    if (text == k.runtimeFehlerTexte.end()) {
        throw std::runtime_error("Unbekannte fehlerId '" + std::to_string(runtimeId) + "'\n");
    }
    return text->second;
}

// Searches by errorKey, so its fehlerId is unrelated to the runtime ids used above.
std::string getFehlertextZuFehlerId(const std::string& errorKey, int fehlerId)
{
    return gLookup.getFehlertext(errorKey, fehlerId);
}

} // namespace kavronrules_48_0
