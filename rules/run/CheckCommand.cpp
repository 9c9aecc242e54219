#include "rules/run/CheckCommand.h"

#include "rules/format/DefaultFehlerLookup.h"
#include "rules/format/FormatCheckContext.h"
#include "rules/iface/IDaten.h"
#include "rules/iface/IErgebnis.h"
#include "rules/iface/IFormatDefinition.h"
#include "rules/iface/IMetaDataValidierung.h"
#include "rules/meta/MetaDataValidierungIntern.h"
#include "rules/run/StagingStore.h"
#include "rules/value/RuntimeUtils.h"
#include "rules/value/StringHelpers.h"
#include "util/Hash.h"
#include "util/TextFunctions.h"
#include "util/ThreadSpare.h"

#include <algorithm>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <typeinfo>

namespace kavronrules_48_0 {

namespace {

const std::string kFieldPlaceholder = "<fieldName>";

// The error keys, made once: most are too long to stay out of the heap.
namespace errorKeys {
const std::string wertZuLang = "wertZuLang";
const std::string falscheAnzahlIndices = "falscheAnzahlIndices";
const std::string zuKleineLfdNummer = "zuKleineLfdNummer";
const std::string zuKleineKontextnummer = "zuKleineKontextnummer";
const std::string zuKleineZeile = "zuKleineZeile";
const std::string zuGrosseLfdNummer = "zuGrosseLfdNummer";
const std::string zuGrosseKontextnummer = "zuGrosseKontextnummer";
const std::string zuGrosseZeile = "zuGrosseZeile";
const std::string usbAngegebenBeiMaxUsbNull = "usbAngegebenBeiMaxUsbNull";
const std::string keinUsbAngegeben = "keinUsbAngegeben";
const std::string zuKleinerUsb = "zuKleinerUsb";
const std::string zuGrosserUsb = "zuGrosserUsb";
const std::string feldLeer = "feldLeer";
const std::string ZeichenNichtImZeichensatz = "ZeichenNichtImZeichensatz";
const std::string fuehrendesBlank = "fuehrendesBlank";
const std::string nachfolgendesBlank = "nachfolgendesBlank";
const std::string feldUnbekannt = "feldUnbekannt";
// The format's property that names its kind.
const std::string feldtyp = "Feldtyp";
} // namespace errorKeys

// After a check of this many values the store's memory, freed in small
// pieces, is handed back to the system: the pieces lie all over the heap,
// which the allocator would otherwise keep for the rest of the run.
constexpr std::size_t kManyValues = 100000;

void releaseFreeMemory()
{
#ifdef __GLIBC__
    ::malloc_trim(0);
#endif
}

// Values of this many characters or more are refused unread.
constexpr std::size_t kMaxValueLength = 100000;

std::string pointerText(const void* p)
{
    std::ostringstream out;
    out << p;
    return out.str();
}

bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// Whether checkIndexCount and checkBounds pass the indices without a word.
bool indicesFit(const std::vector<int32_t>& indices, const std::vector<long>& maxIndices)
{
    if (indices.size() != maxIndices.size()) return false;
    for (std::size_t k = 0; k < indices.size(); ++k)
        if (indices[k] < 1 || long(indices[k]) > maxIndices[k]) return false;
    return true;
}

// Whether registering the occurrence again would change nothing: without
// USB index fields the occurrence last registered for the run stays.
template <class FieldInfo>
bool usbRegistered(bool withoutUsbIndexFields, const FieldInfo& info, int32_t lfdNr, uint32_t run)
{
    return withoutUsbIndexFields && info.usbRun == run && info.usbLfdNr == lfdNr;
}

// replaceAll into a buffer that keeps its capacity from finding to finding;
// stellen: where text holds the placeholder, of laenge bytes, as replaceAll
// finds it (each search behind the last one found).
const std::string& replaceInto(std::string& out, const std::string& text, const std::vector<std::size_t>& stellen,
                               std::size_t laenge, const std::string& ersatz)
{
    out.clear();
    std::size_t offset = 0;
    for (const std::size_t found : stellen) {
        out.append(text, offset, found - offset);
        out += ersatz;
        offset = found + laenge;
    }
    out.append(text, offset, std::string::npos);
    return out;
}

// The category of every formal error, made once.
const std::string kKategorieFormal = KATEGORIE_FORMALE_PRUEFUNG;

// The staging store a thread keeps from one check for its next; null once
// the thread's copy ended, for a check that ends after it.
using SpareStore = tavik::util::ThreadSpare<std::unique_ptr<StagingStore>, CheckCommand>;

// The runtime's own metadata, where meta is its view (not a kind derived
// from it, which need not answer exactly as its rows do); else null.
const MetaDataValidierungIntern* ownView(IMetaDataValidierung* meta)
{
    return typeid(*meta) == typeid(MetaDataValidierungIntern) ? static_cast<const MetaDataValidierungIntern*>(meta)
                                                              : nullptr;
}

} // namespace

// ----------------------------------------------- FeldWerteIteratorWrapper

FeldWerteIteratorWrapper::FeldWerteIteratorWrapper(ILogger* logger, IDatenIterator* iterator)
    : logger_(logger), iterator_(iterator), traced_(logger && logger->isRuleTraced())
{
    if (traced()) logger_->logDebug("Neuer FeldWerteIteratorWrapper fuer iterator @" + address());
}

FeldWerteIteratorWrapper::~FeldWerteIteratorWrapper() { delete iterator_; }

std::string FeldWerteIteratorWrapper::address() const { return pointerText(iterator_); }

bool FeldWerteIteratorWrapper::hasNext() const { return iterator_ && iterator_->hasNext(); }

const IIdentifier& FeldWerteIteratorWrapper::current() const
{
    if (hasNext()) {
        const IIdentifier& id = iterator_->getIdentifier();
        if (traced())
            logger_->logDebug("Aktuelles Element des FeldWerteIterators @" + address() + " liefert <" +
                              pointerText(&id) + ">.");
        return id;
    }
    const std::string text = "Es wird versucht das aktuelle Element fuer den FeldWerteIterator @" + address() +
                             " abzufragen, aber dieser iterator ist nicht gueltig.";
    if (logger_ && logger_->isErrorEnabled()) logger_->logError(text);
    throw std::runtime_error(text);
}

std::string FeldWerteIteratorWrapper::currentValue() const
{
    if (!hasNext())
        throw std::runtime_error("Es wird versucht den Wert fuer den FeldWerteIterator @" + address() +
                                 " abzufragen, aber dieser iterator ist nicht gueltig.");
    return iterator_->getWert();
}

void FeldWerteIteratorWrapper::next()
{
    if (traced()) logger_->logDebug("FeldWerteIterator @" + address() + " wird weitergeschaltet.");
    iterator_->next();
}

// ------------------------------------------ RepetitionNotUniqueErrorCache

std::size_t RepetitionNotUniqueErrorCache::VectorHash::operator()(const std::vector<int32_t>& v) const
{
    return std::size_t(
        tavik::util::hashText(std::string_view(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(int32_t))));
}

void RepetitionNotUniqueErrorCache::add(const std::vector<int32_t>& a, const std::vector<int32_t>& b)
{
    auto& ofA = conflicts_[a];
    ofA.insert(a);
    ofA.insert(b);
    auto& ofB = conflicts_[b];
    ofB.insert(a);
    ofB.insert(b);
}

void RepetitionNotUniqueErrorCache::clear()
{
    conflicts_.clear();
    filled_ = false;
}

// ------------------------------------------------------------ CheckCommand

struct CheckCommand::FindingTexts {
    // The text of the finding being reported, its field's path filled in,
    // and the log line about it.
    std::string findingText;
    std::string logLine;
    // The key and text of the last finding reported, where the text holds
    // the path's placeholder, and the log line's part after the path (made
    // when first logged): a declaration with many faults mostly repeats one
    // finding, whose text is then neither searched nor put together again.
    bool templateSet = false;
    std::string templateKey;
    std::string templateText;
    std::vector<std::size_t> placeholders;
    std::string logLineEnd;
    // The text's one placeholder filled with a path of this many bytes,
    // which findingText holds (npos while it holds no such text), and the same
    // for the log line: the next finding of the text replaces just the path.
    std::size_t findingPathLength = std::string::npos;
    std::size_t logLinePathLength = std::string::npos;
};

CheckCommand::CheckCommand(IValidatorIntern* validator, const ValidierungsModus& modus, IMetaDataValidierung* meta,
                           ILogger* logger)
    : logger_(logger), mode_(modus),
      darstellung_(meta->getDezimaltrenner(), mode_.darstellungsInformation, meta->getVZJahr()), validator_(validator),
      meta_(meta), registry_(*meta, mode_, darstellung_), legalChars_(&meta->getErlaubteZeichen()),
      // Hint and info runs check as strictly but keep formal errors to themselves.
      reportFormalErrors_(modus.regelart == 0 || modus.regelart == 3), defdaten_(modus.steuernummerDaten),
      infoCache_(std::make_unique<FieldInfoCache>(*meta, ownView(meta) ? &ownView(meta)->getMetaDatenart() : nullptr)),
      findingTexts_(std::make_unique<FindingTexts>()), withoutUsbIndexFields_(meta->getUsbIndexFieldNames().empty())
{
    if (const MetaDataValidierungIntern* own = ownView(meta))
        legalChars_ = LegalCharTester(&own->getErlaubteZeichen(), &own->getErlaubteZeichenBits());
}

CheckCommand::CheckCommand(IValidatorIntern* validator, IMetaDataValidierung* meta, ILogger* logger, IDaten* daten)
    : CheckCommand(validator, ValidierungsModus(), meta, logger)
{
    registry_.setDaten(daten);
}

CheckCommand::~CheckCommand() = default;

std::string CheckCommand::getFormalErrorText(uint32_t runtimeId) { return getFormalerFehlertext(runtimeId); }

std::string CheckCommand::pathOf(const IIdentifier& id) const
{
    const IDaten* daten = registry_.getDaten();
    return daten ? daten->getPfad(id) : id.getName();
}

const std::vector<std::size_t>& CheckCommand::placeholdersIn(const std::string& errorKey, const std::string& text)
{
    FindingTexts& texts = *findingTexts_;
    if (!texts.templateSet || texts.templateText != text || texts.templateKey != errorKey) {
        texts.templateKey.assign(errorKey);
        texts.templateText.assign(text);
        texts.placeholders.clear();
        for (std::size_t found = text.find(kFieldPlaceholder); found != std::string::npos;
             found = text.find(kFieldPlaceholder, found + kFieldPlaceholder.size()))
            texts.placeholders.push_back(found);
        texts.logLineEnd.clear();
        texts.findingPathLength = std::string::npos;
        texts.logLinePathLength = std::string::npos;
        texts.templateSet = true;
    }
    return texts.placeholders;
}

const std::string& CheckCommand::textWithPath(const std::string& text, const std::vector<std::size_t>& placeholders,
                                              const std::string& pfad)
{
    FindingTexts& texts = *findingTexts_;
    std::string& findingText = texts.findingText;
    if (placeholders.size() != 1) {
        texts.findingPathLength = std::string::npos;
        return replaceInto(findingText, text, placeholders, kFieldPlaceholder.size(), pfad);
    }
    if (texts.findingPathLength == std::string::npos)
        replaceInto(findingText, text, placeholders, kFieldPlaceholder.size(), pfad);
    else
        findingText.replace(placeholders.front(), texts.findingPathLength, pfad);
    texts.findingPathLength = pfad.size();
    return findingText;
}

void CheckCommand::reportFormalError(IErgebnis* sink, const IIdentifier* identifier, const std::string& errorKey,
                                     const std::string& text)
{
    if (!reportFormalErrors_) return;
    const bool info = logger_.isRuleInfoEnabled();
    const std::vector<std::size_t>& placeholders = placeholdersIn(errorKey, text);
    // Most texts name no path: then none is made for them.
    if (!info && placeholders.empty()) {
        sink->addFehler(kKategorieFormal, errorKey, *identifier, text);
        return;
    }
    FindingTexts& texts = *findingTexts_;
    const std::string pfad = pathOf(*identifier);
    if (info) {
        // Declarations with many faults log a line for each: it is built
        // in a buffer that keeps its room.
        std::string& lineEnd = texts.logLineEnd;
        if (lineEnd.empty()) {
            lineEnd.assign("> hat formalen Fehler ");
            lineEnd += errorKey;
            lineEnd += ": ";
            lineEnd += text;
        }
        static constexpr std::string_view kFeld = "Feld <";
        std::string& line = texts.logLine;
        if (texts.logLinePathLength == std::string::npos) {
            line.assign(kFeld);
            line += pfad;
            line += lineEnd;
        } else {
            line.replace(kFeld.size(), texts.logLinePathLength, pfad);
        }
        texts.logLinePathLength = pfad.size();
        logger_.logRuleInfo(line);
    }
    sink->addFehler(kKategorieFormal, errorKey, *identifier,
                    placeholders.empty() ? text : textWithPath(text, placeholders, pfad));
}

void CheckCommand::reportFormalErrorUntraced(IErgebnis* sink, const IIdentifier* identifier,
                                             const std::string& errorKey, const std::string& text)
{
    if (!reportFormalErrors_) return;
    const std::vector<std::size_t>& placeholders = placeholdersIn(errorKey, text);
    if (placeholders.empty()) {
        sink->addFehler(kKategorieFormal, errorKey, *identifier, text);
        return;
    }
    sink->addFehler(kKategorieFormal, errorKey, *identifier, textWithPath(text, placeholders, pathOf(*identifier)));
}

struct CheckCommand::ValueText {
    // The text checked and stored; null where the value is too long.
    const std::string* text = nullptr;
    // text is the data's own string, unchanged while the data lives.
    bool inPlace = false;
    // The same bytes as text where the data holds them in place, else null.
    const char* bytes = nullptr;
};

CheckCommand::ValueText CheckCommand::readValueText(IDatenIterator& iterator, const FeldWerteIteratorWrapper& values,
                                                    std::string& copy) const
{
    // The text is read where the data holds it; a copy is made only where
    // the data has none to show or line ends are to be mended. Bytes the
    // data holds in place are copied for the checks but kept by reference:
    // the data lives unchanged until the run is over.
    const std::string* inPlace = iterator.getWertInPlace();
    std::string_view bytes;
    bool bytesStay = !inPlace && iterator.getWertBytes(bytes);
    if (bytesStay)
        copy.assign(bytes);
    else if (!inPlace)
        copy = values.currentValue();
    const std::string& delivered = inPlace ? *inPlace : copy;
    if (delivered.size() >= kMaxValueLength && utf8Length(delivered) >= kMaxValueLength) return ValueText();
    if (delivered.find('\r') != std::string::npos) {
        copy = replaceAll(delivered, "\r\n", "\n");
        inPlace = nullptr;
        bytesStay = false;
    }
    return ValueText{inPlace ? inPlace : &copy, inPlace != nullptr, bytesStay ? bytes.data() : nullptr};
}

void CheckCommand::checkFormal(const std::set<RtInternalIdentifier>* relevant, IErgebnis* sink)
{
    if (logger_.isDebugEnabled()) logger_.logInfo("Starte die formale Pruefung");
    const ValidationLogger::Zeitpunkt start = logger_.startStoppuhr();

    // Data kinds that deliver container values need the enclosing
    // containers of every requested identifier as well.
    std::set<RtInternalIdentifier> widened;
    const std::set<RtInternalIdentifier>* set = relevant;
    if (relevant && !meta_->isNotA12DV()) {
        widened = *relevant;
        for (const auto& r : *relevant) {
            auto parent = parentIdentifier(r, meta_->getPfadName(r.getFeldId()));
            while (parent && widened.insert(*parent).second)
                parent = parentIdentifier(*parent, meta_->getPfadName(parent->getFeldId()));
        }
        set = &widened;
    }
    IdentifierPatterns groups;
    if (set)
        for (const auto& r : *set) groups[r.getFeldId()].insert(r);

    IDaten* daten = registry_.getDaten();
    if (!daten) throw std::runtime_error("Fuer die formale Pruefung wurden keine Daten gesetzt.");
    // The thread's store of its last check, emptied: a check of a small
    // declaration then allocates no room of its own for the values.
    std::unique_ptr<StagingStore>* spare = SpareStore::get();
    std::unique_ptr<StagingStore> staged = spare && *spare ? std::move(*spare) : std::make_unique<StagingStore>();
    StagingStore& checked = *staged;
    const uint32_t run = infoCache_->nextRun();
    checked.startRun(run);
    IDatenIterator* iterator = daten->createIterator();
    FeldWerteIteratorWrapper values(logger_.getLogger(), iterator);
    const bool traced = logger_.isRuleTraced();
    for (; values.hasNext(); values.next()) {
        const IIdentifier& id = values.current();
        const std::string& name = id.getName();
        FieldInfo& info = infoCache_->lookup(name);
        if (info.kind != FieldInfo::Kind::Field) {
            if (info.kind == FieldInfo::Kind::Container)
                checkContainer(sink, id, info, checked);
            else
                registry_.noteNonFieldIdentifier(id);
            continue;
        }
        const std::vector<long>& maxIndices = *info.maxIndices;
        // Indices as many as the field has levels, each within its bounds,
        // need neither check called.
        if (!indicesFit(id.getIndices(), maxIndices) &&
            (!checkIndexCount(sink, id, maxIndices) || !checkBounds(sink, id, maxIndices)))
            continue;
        if (!checkUsb(sink, id, info)) continue;
        if (traced) logger_.logDebug("Field == " + daten->getPfad(id));

        // The internal identifier is built only where it is asked for: a
        // partial run's patterns, the occurrences, the set of every value.
        std::optional<RtInternalIdentifier> internal;
        const auto intern = [&]() -> const RtInternalIdentifier& {
            if (!internal) internal.emplace(*info.uniqueName, id.getIndices(), id.getLfdNr());
            return *internal;
        };
        if (!groups.empty() && !matchesAnyPattern(groups, intern())) continue;
        if (!info.formatLookedUp) {
            info.format = meta_->getFormatDefinition(*info.uniqueName);
            info.ungeprueft = formatIsUngeprueft(info.format);
            info.formatLookedUp = true;
        }
        const IFormatDefinition* format = info.format;
        if (!format) throw std::runtime_error("Feld " + name + " hat keine Formatdefinition.");
        if (info.ungeprueft) {
            intern();
            store(checked, &info, std::move(*internal), "X", "X");
            continue;
        }
        const ValueText text = readValueText(*iterator, values, checked.copyRoom());
        if (!text.text) {
            reportFormalError(sink, &id, errorKeys::wertZuLang,
                              formalerFehlertext(IFormaleFehlerConstants::WERT_ZU_LANG));
            registry_.markFormallyInvalid(id);
            continue;
        }
        const std::string& value = *text.text;
        const ValueVerdict verdict = checkValue(sink, id, value, info);
        if (verdict == ValueVerdict::Refused) {
            registry_.markFormallyInvalid(id);
            continue;
        }
        if (verdict == ValueVerdict::AcceptedWithError) ++acceptedErrorCount_;
        const std::string converted = format->convert(value, darstellung_, false, defdaten_);
        if (!info.maxUsbOfId) info.maxUsbOfId = meta_->getMaxUSB(*info.uniqueName);
        if (checked.add(info, id.getLfdNr(), id.getIndices(), intern, value, converted, text.inPlace, text.bytes,
                        true) &&
            *info.maxUsbOfId != kKeinVorkommen && !usbRegistered(withoutUsbIndexFields_, info, id.getLfdNr(), run))
            registerUsb(info, id.getLfdNr(), id.getIndices(), intern, converted, run);
    }

    checked.handOver(registry_, *meta_, groups, StagingStore::Conversion{darstellung_, defdaten_});
    registry_.valuesStored();
    const bool many = checked.size() >= kManyValues;
    if (many) {
        staged.reset();
        releaseFreeMemory();
    } else {
        staged->clear();
        if (spare) *spare = std::move(staged);
    }
    registry_.excludeRejectedIdentifiers();
    reportUnknownFields(sink);

    if (logger_.isRuleTraced()) logger_.logStoppuhr("Die formale Pruefung benoetigt ", start);
}

bool CheckCommand::checkIndexCount(IErgebnis* sink, const IIdentifier& id, const std::vector<long>& maxIndices)
{
    const auto& indices = id.getIndices();
    if (indices.size() == maxIndices.size()) return true;
    std::string text = formalerFehlertext(IFormaleFehlerConstants::FALSCHE_ANZAHL_INDICES);
    text = replaceAll(text, "<fieldPathName>", id.getName());
    text = replaceAll(text, "<numberOfIndicesSpecified>", std::to_string(indices.size()));
    text = replaceAll(text, "<numberOfIndicesExpected>", std::to_string(maxIndices.size()));
    reportFormalError(sink, &id, errorKeys::falscheAnzahlIndices, text);
    return false;
}

bool CheckCommand::checkBounds(IErgebnis* sink, const IIdentifier& id, const std::vector<long>& maxIndices)
{
    const auto& i = id.getIndices();
    const std::size_t n = i.size();
    const std::string& name = id.getName();
    // Level 0 is the form page, the last level the line, the levels between
    // the instances of the enclosing containers.
    for (std::size_t k = 0; k < n; ++k) {
        if (i[k] >= 1) continue;
        if (k == 0) {
            reportFormalErrorUntraced(sink, &id, errorKeys::zuKleineLfdNummer,
                                      formalerFehlertext(IFormaleFehlerConstants::ZU_KLEINE_LFD_NUMMER));
        } else if (k < n - 1) {
            std::string text = formalerFehlertext(IFormaleFehlerConstants::ZU_KLEINE_KONTEXTNUMMER);
            text = replaceAll(text, "<groupName>", pathPrefix(name, uint32_t(k)));
            text = replaceAll(text, "<groupIndexSpecified>", intToString(i[k]));
            reportFormalErrorUntraced(sink, &id, errorKeys::zuKleineKontextnummer, text);
        } else {
            reportFormalErrorUntraced(sink, &id, errorKeys::zuKleineZeile,
                                      formalerFehlertext(IFormaleFehlerConstants::ZU_KLEINE_ZEILE));
        }
        return false;
    }
    for (std::size_t k = 0; k < n; ++k) {
        if (maxIndices[k] >= long(i[k])) continue;
        if (k == 0) {
            reportFormalError(sink, &id, errorKeys::zuGrosseLfdNummer,
                              formalerFehlertext(IFormaleFehlerConstants::ZU_GROSSE_LFD_NUMMER));
        } else if (k < n - 1) {
            std::string text = formalerFehlertext(IFormaleFehlerConstants::ZU_GROSSE_KONTEXTNUMMER);
            text = replaceAll(text, "<groupName>", pathPrefix(name, uint32_t(k)));
            text = replaceAll(text, "<groupIndexSpecified>", intToString(i[k]));
            text = replaceAll(text, "<maxGroupIndex>", std::to_string(maxIndices[k]));
            reportFormalError(sink, &id, errorKeys::zuGrosseKontextnummer, text);
        } else {
            reportFormalError(sink, &id, errorKeys::zuGrosseZeile,
                              formalerFehlertext(IFormaleFehlerConstants::ZU_GROSSE_ZEILE));
        }
        return false;
    }
    return true;
}

bool CheckCommand::checkUsb(IErgebnis* sink, const IIdentifier& id, FieldInfo& info)
{
    if (!info.maxUsb) info.maxUsb = getMaxUsbOf(id.getName(), *meta_);
    const int32_t maxUsb = *info.maxUsb;
    if (maxUsb > highestMaxUsb_) highestMaxUsb_ = maxUsb;
    const int32_t usb = id.getLfdNr();
    if (maxUsb == kKeinVorkommen) {
        if (usb == kKeinVorkommen) return true;
        reportFormalError(sink, &id, errorKeys::usbAngegebenBeiMaxUsbNull,
                          formalerFehlertext(IFormaleFehlerConstants::USB_ANGEGEBEN_BEI_MAX_USB_NULL));
        return false;
    }
    if (usb == kKeinVorkommen) {
        reportFormalError(sink, &id, errorKeys::keinUsbAngegeben,
                          formalerFehlertext(IFormaleFehlerConstants::KEIN_USB_ANGEGEBEN));
        return false;
    }
    if (usb < 1) {
        reportFormalErrorUntraced(sink, &id, errorKeys::zuKleinerUsb,
                                  formalerFehlertext(IFormaleFehlerConstants::ZU_KLEINER_USB));
        return false;
    }
    if (usb > maxUsb) {
        reportFormalError(sink, &id, errorKeys::zuGrosserUsb,
                          formalerFehlertext(IFormaleFehlerConstants::ZU_GROSSER_USB));
        return false;
    }
    return true;
}

void CheckCommand::checkContainer(IErgebnis* sink, const IIdentifier& id, FieldInfo& info, StagingStore& staged)
{
    const std::vector<long>& maxIndices = *info.maxIndices;
    if (!checkIndexCount(sink, id, maxIndices) || !checkBounds(sink, id, maxIndices)) return;
    std::string value = registry_.getDaten()->getWert(id);
    if (!value.empty()) {
        std::string converted = value;
        store(staged, &info, RtInternalIdentifier(id.getName(), id.getIndices(), id.getLfdNr()), std::move(value),
              std::move(converted));
    }
}

ValueVerdict CheckCommand::checkValue(IErgebnis* sink, const IIdentifier& id, const std::string& value, FieldInfo& info)
{
    if (value.empty()) {
        reportFormalError(sink, &id, errorKeys::feldLeer, formalerFehlertext(IFormaleFehlerConstants::FELD_LEER));
        return ValueVerdict::Refused;
    }
    const IFormatDefinition& format = *info.format;
    // An enumeration may arrive in its display form, which the character
    // set need not cover.
    if (!info.enumeration) {
        // Read in place: the property is asked once per name of a run.
        const std::string* feldtyp = boost::any_cast<std::string>(&format.getProperty(errorKeys::feldtyp));
        if (!feldtyp) throw boost::bad_any_cast();
        info.enumeration = *feldtyp == "Enumeration";
    }
    const bool displayForm = *info.enumeration && darstellung_.isKonvertiereEnumerationen();
    if (!displayForm && !legalChars_.test(value)) {
        reportFormalError(sink, &id, errorKeys::ZeichenNichtImZeichensatz,
                          formalerFehlertext(IFormaleFehlerConstants::ZEICHEN_NICHT_IM_ZEICHENSATZ));
        return ValueVerdict::Refused;
    }
    if (isBlankOrTab(value.front())) {
        reportFormalError(sink, &id, errorKeys::fuehrendesBlank,
                          formalerFehlertext(IFormaleFehlerConstants::FUEHRENDES_BLANK));
        return ValueVerdict::Refused;
    }
    if (isBlankOrTab(value.back())) {
        reportFormalError(sink, &id, errorKeys::nachfolgendesBlank,
                          formalerFehlertext(IFormaleFehlerConstants::NACHFOLGENDES_BLANK));
        return ValueVerdict::Refused;
    }
    FormatCheckContext context(value, &id, sink, !reportFormalErrors_, &darstellung_, defdaten_, &logger_,
                               registry_.getDaten());
    // The format answers 1 for a value it refuses, 2 for one it reported
    // and accepts.
    switch (format.validate(context, meta_)) {
    case 1: return ValueVerdict::Refused;
    case 2: return ValueVerdict::AcceptedWithError;
    default: return ValueVerdict::Passed;
    }
}

void CheckCommand::store(StagingStore& checked, FieldInfo* info, RtInternalIdentifier internal, std::string value,
                         std::string converted)
{
    if (!info->maxUsbOfId) info->maxUsbOfId = meta_->getMaxUSB(internal.getFeldId());
    const bool usb = *info->maxUsbOfId != kKeinVorkommen;
    // The "X" of unchecked fields and containers is not copied per value.
    static const std::string kX = "X";
    const bool x = value == kX && converted == kX;
    if (!checked.add(*info, internal, x ? kX : value, x ? kX : converted, x)) return;
    if (usb)
        registerUsb(
            *info, internal.getLfdNr(), internal.getIndices(),
            [&internal]() -> const RtInternalIdentifier& { return internal; }, converted, checked.currentRun());
}

template <class Identifier>
void CheckCommand::registerUsb(FieldInfo& info, int32_t lfdNr, const std::vector<int32_t>& indices,
                               Identifier&& identifier, const std::string& converted, uint32_t run)
{
    if (withoutUsbIndexFields_) {
        if (usbRegistered(withoutUsbIndexFields_, info, lfdNr, run)) return;
        info.usbRun = run;
        info.usbLfdNr = lfdNr;
    }
    // A catalogue row brings the path: the identifier is not built for it.
    if (info.row)
        registry_.getUsbIndexRegistry().registerUsbIndexValue(*info.uniqueName, *info.pathName, lfdNr, indices,
                                                              converted);
    else
        registry_.getUsbIndexRegistry().registerUsbIndexValue(identifier(), converted);
}

void CheckCommand::reportUnknownFields(IErgebnis* sink)
{
    for (const auto& [name, recorded] : registry_.getNonFieldIdentifiers()) {
        // The name is echoed in the finding: cut, and without control characters.
        const RtExternalIdentifier substitute(tavik::util::displayText(name, tavik::util::kEchoBytes),
                                              std::vector<int32_t>(recorded.getIndices().size(), 0),
                                              recorded.getLfdNr() == kKeinVorkommen ? kKeinVorkommen : 0);
        reportFormalError(sink, &substitute, errorKeys::feldUnbekannt,
                          formalerFehlertext(IFormaleFehlerConstants::FELD_UNBEKANNT));
    }
}

} // namespace kavronrules_48_0
