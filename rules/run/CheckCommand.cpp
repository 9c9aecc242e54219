#include "rules/run/CheckCommand.h"

#include "rules/format/DefaultFehlerLookup.h"
#include "rules/format/FormatCheckContext.h"
#include "rules/format/FormatDefinitionString.h"
#include "rules/iface/IDaten.h"
#include "rules/iface/IErgebnis.h"
#include "rules/iface/IFormatDefinition.h"
#include "rules/iface/IMetaDataValidierung.h"
#include "rules/value/RuntimeUtils.h"
#include "rules/value/StringHelpers.h"

#include <memory>
#include <sstream>
#include <stdexcept>

namespace kavronrules_48_0 {

namespace {

// Values of this many characters or more are refused unread.
constexpr std::size_t kMaxWertLaenge = 100000;

std::string pointerText(const void* p)
{
    std::ostringstream out;
    out << p;
    return out.str();
}

bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

} // namespace

// ------------------------------------------------------- LegalCharTester

bool LegalCharTester::test(const std::string& value) const
{
    std::size_t pos = 0;
    while (pos < value.size()) {
        const uint16_t zeichen = utf8DecodeChar(pos, value);
        if (zeichen == kUngueltigesZeichen || !zeichen_ || !zeichen_->count(char16_t(zeichen)))
            return false;
        if (pos == kKeinePosition)
            break;
    }
    return true;
}

// ----------------------------------------------- FeldWerteIteratorWrapper

FeldWerteIteratorWrapper::FeldWerteIteratorWrapper(ILogger* logger, IDatenIterator* iterator)
    : logger_(logger), iterator_(iterator)
{
    if (traced())
        logger_->logDebug("Neuer FeldWerteIteratorWrapper fuer iterator @" + address());
}

FeldWerteIteratorWrapper::~FeldWerteIteratorWrapper() { delete iterator_; }

bool FeldWerteIteratorWrapper::traced() const { return logger_ && logger_->isRuleTraced(); }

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
    if (logger_ && logger_->isErrorEnabled())
        logger_->logError(text);
    throw std::runtime_error(text);
}

void FeldWerteIteratorWrapper::next()
{
    if (traced())
        logger_->logDebug("FeldWerteIterator @" + address() + " wird weitergeschaltet.");
    iterator_->next();
}

// ------------------------------------------ RepetitionNotUniqueErrorCache

std::size_t RepetitionNotUniqueErrorCache::VectorHash::operator()(const std::vector<int32_t>& v) const
{
    return std::size_t(fnv1a(v.data(), v.size() * sizeof(int32_t)));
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

CheckCommand::CheckCommand(IValidatorIntern* validator, const ValidierungsModus& modus, IMetaDataValidierung* meta,
                           ILogger* logger)
    : logger_(logger), modus_(modus),
      darstellung_(meta->getDezimaltrenner(), modus_.darstellungsInformation, meta->getVZJahr()),
      validator_(validator), meta_(meta), registry_(*meta, modus_, darstellung_),
      legalChars_(&meta->getErlaubteZeichen()),
      // Hint and info runs check as strictly but keep formal errors to themselves.
      reportFormalErrors_(modus.regelart == 0 || modus.regelart == 3), defdaten_(modus.steuernummerDaten)
{
}

CheckCommand::CheckCommand(IValidatorIntern* validator, IMetaDataValidierung* meta, ILogger* logger, IDaten* daten)
    : CheckCommand(validator, ValidierungsModus(), meta, logger)
{
    registry_.setDaten(daten);
}

std::string CheckCommand::getFormalErrorText(uint32_t runtimeId) { return getFormalerFehlertext(runtimeId); }

std::string CheckCommand::pfadOf(const IIdentifier& id) const
{
    const IDaten* daten = registry_.getDaten();
    return daten ? daten->getPfad(id) : id.getName();
}

void CheckCommand::reportFormalError(IErgebnis* sink, const IIdentifier* identifier, const std::string& errorKey,
                                     const std::string& text)
{
    if (!reportFormalErrors_)
        return;
    const std::string pfad = pfadOf(*identifier);
    if (logger_.isRuleInfoEnabled())
        logger_.logRuleInfo("Feld <" + pfad + "> hat formalen Fehler " + errorKey + ": " + text);
    sink->addFehler(KATEGORIE_FORMALE_PRUEFUNG, errorKey, *identifier, replaceAll(text, "<fieldName>", pfad));
}

void CheckCommand::reportFormalErrorUntraced(IErgebnis* sink, const IIdentifier* identifier,
                                             const std::string& errorKey, const std::string& text)
{
    if (!reportFormalErrors_)
        return;
    const std::string pfad = pfadOf(*identifier);
    sink->addFehler(KATEGORIE_FORMALE_PRUEFUNG, errorKey, *identifier, replaceAll(text, "<fieldName>", pfad));
}

bool CheckCommand::isRelevant(const Groups& groups, const RtInternalIdentifier& id)
{
    return matchesAnyPattern(groups, id);
}

void CheckCommand::checkFormal(const std::set<RtInternalIdentifier>* relevant, IErgebnis* sink)
{
    if (logger_.isDebugEnabled())
        logger_.logInfo("Starte die formale Pruefung");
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
    Groups groups;
    if (set)
        for (const auto& r : *set)
            groups[r.getFeldId()].insert(r);

    IDaten* daten = registry_.getDaten();
    if (!daten)
        throw std::runtime_error("Fuer die formale Pruefung wurden keine Daten gesetzt.");
    Checked checked;
    FeldWerteIteratorWrapper werte(logger_.getLogger(), daten->createIterator());
    for (; werte.hasNext(); werte.next()) {
        const IIdentifier& id = werte.current();
        const std::string& name = id.getName();
        if (!meta_->istFeld(name)) {
            if (meta_->istContainer(name) && !meta_->isNotA12DV())
                checkContainer(sink, id, checked);
            else
                registry_.noteNonFieldIdentifier(id);
            continue;
        }
        const std::vector<long>& maxIndices = meta_->getMaxIndicesOfField(meta_->getUniqueName(name));
        if (!checkIndexCount(sink, id, maxIndices) || !checkBounds(sink, id, maxIndices) || !checkUsb(sink, id))
            continue;
        if (logger_.isRuleTraced())
            logger_.logDebug("Field == " + daten->getPfad(id));

        const RtInternalIdentifier internal = registry_.toInternalIdentifier(id);
        if (!groups.empty() && !isRelevant(groups, internal))
            continue;
        const IFormatDefinition* format = meta_->getFormatDefinition(internal.getFeldId());
        if (!format)
            throw std::runtime_error("Feld " + name + " hat keine Formatdefinition.");
        if (const auto* text = dynamic_cast<const FormatDefinitionString*>(format); text && text->isUngeprueft()) {
            store(checked, internal, "X", "X");
            continue;
        }
        std::string value = daten->getWert(id);
        if (utf8Length(value) >= kMaxWertLaenge) {
            reportFormalError(sink, &id, "wertZuLang", getFormalErrorText(IFormaleFehlerConstants::WERT_ZU_LANG));
            registry_.markFormallyInvalid(id);
            continue;
        }
        value = replaceAll(value, "\r\n", "\n");
        const int32_t result = checkValue(sink, id, value, *format);
        if (result == 1) {
            registry_.markFormallyInvalid(id);
            continue;
        }
        if (result == 2)
            ++acceptedErrorCount_;
        const std::string converted = format->convert(value, darstellung_, false, defdaten_);
        store(checked, internal, value, converted);
    }

    registerChecked(checked, groups);
    registry_.excludeRejectedIdentifiers();
    reportUnknownFields(sink);

    if (logger_.isRuleTraced())
        logger_.logStoppuhr("Die formale Pruefung benoetigt ", start);
}

bool CheckCommand::checkIndexCount(IErgebnis* sink, const IIdentifier& id, const std::vector<long>& maxIndices)
{
    const auto& indices = id.getIndices();
    if (indices.size() == maxIndices.size())
        return true;
    std::string text = getFormalErrorText(IFormaleFehlerConstants::FALSCHE_ANZAHL_INDICES);
    text = replaceAll(text, "<fieldPathName>", id.getName());
    text = replaceAll(text, "<numberOfIndicesSpecified>", std::to_string(indices.size()));
    text = replaceAll(text, "<numberOfIndicesExpected>", std::to_string(maxIndices.size()));
    reportFormalError(sink, &id, "falscheAnzahlIndices", text);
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
        if (i[k] >= 1)
            continue;
        if (k == 0) {
            reportFormalErrorUntraced(sink, &id, "zuKleineLfdNummer",
                                      getFormalErrorText(IFormaleFehlerConstants::ZU_KLEINE_LFD_NUMMER));
        } else if (k < n - 1) {
            std::string text = getFormalErrorText(IFormaleFehlerConstants::ZU_KLEINE_KONTEXTNUMMER);
            text = replaceAll(text, "<groupName>", pathPrefix(name, uint32_t(k)));
            text = replaceAll(text, "<groupIndexSpecified>", intToString(i[k]));
            reportFormalErrorUntraced(sink, &id, "zuKleineKontextnummer", text);
        } else {
            reportFormalErrorUntraced(sink, &id, "zuKleineZeile",
                                      getFormalErrorText(IFormaleFehlerConstants::ZU_KLEINE_ZEILE));
        }
        return false;
    }
    for (std::size_t k = 0; k < n; ++k) {
        if (maxIndices[k] >= long(i[k]))
            continue;
        if (k == 0) {
            reportFormalError(sink, &id, "zuGrosseLfdNummer",
                              getFormalErrorText(IFormaleFehlerConstants::ZU_GROSSE_LFD_NUMMER));
        } else if (k < n - 1) {
            std::string text = getFormalErrorText(IFormaleFehlerConstants::ZU_GROSSE_KONTEXTNUMMER);
            text = replaceAll(text, "<groupName>", pathPrefix(name, uint32_t(k)));
            text = replaceAll(text, "<groupIndexSpecified>", intToString(i[k]));
            text = replaceAll(text, "<maxGroupIndex>", std::to_string(maxIndices[k]));
            reportFormalError(sink, &id, "zuGrosseKontextnummer", text);
        } else {
            reportFormalError(sink, &id, "zuGrosseZeile", getFormalErrorText(IFormaleFehlerConstants::ZU_GROSSE_ZEILE));
        }
        return false;
    }
    return true;
}

bool CheckCommand::checkUsb(IErgebnis* sink, const IIdentifier& id)
{
    const int32_t maxUsb = getMaxUsbOf(id.getName(), *meta_);
    if (maxUsb > highestMaxUsb_)
        highestMaxUsb_ = maxUsb;
    const int32_t usb = id.getLfdNr();
    if (maxUsb == kKeinVorkommen) {
        if (usb == kKeinVorkommen)
            return true;
        reportFormalError(sink, &id, "usbAngegebenBeiMaxUsbNull",
                          getFormalErrorText(IFormaleFehlerConstants::USB_ANGEGEBEN_BEI_MAX_USB_NULL));
        return false;
    }
    if (usb == kKeinVorkommen) {
        reportFormalError(sink, &id, "keinUsbAngegeben", getFormalErrorText(IFormaleFehlerConstants::KEIN_USB_ANGEGEBEN));
        return false;
    }
    if (usb < 1) {
        reportFormalErrorUntraced(sink, &id, "zuKleinerUsb", getFormalErrorText(IFormaleFehlerConstants::ZU_KLEINER_USB));
        return false;
    }
    if (usb > maxUsb) {
        reportFormalError(sink, &id, "zuGrosserUsb", getFormalErrorText(IFormaleFehlerConstants::ZU_GROSSER_USB));
        return false;
    }
    return true;
}

void CheckCommand::checkContainer(IErgebnis* sink, const IIdentifier& id, Checked& checked)
{
    const std::vector<long>& maxIndices = meta_->getMaxIndicesOfContainer(id.getName());
    if (!checkIndexCount(sink, id, maxIndices) || !checkBounds(sink, id, maxIndices))
        return;
    const std::string value = registry_.getDaten()->getWert(id);
    if (!value.empty())
        store(checked, RtInternalIdentifier(id.getName(), id.getIndices(), id.getLfdNr()), value, value);
}

int32_t CheckCommand::checkValue(IErgebnis* sink, const IIdentifier& id, const std::string& value,
                                 const IFormatDefinition& format)
{
    if (value.empty()) {
        reportFormalError(sink, &id, "feldLeer", getFormalErrorText(IFormaleFehlerConstants::FELD_LEER));
        return 1;
    }
    // An enumeration may arrive in its display form, which the character
    // set need not cover.
    const bool anzeigeWert = boost::any_cast<std::string>(format.getProperty("Feldtyp")) == "Enumeration" &&
                             darstellung_.isKonvertiereEnumerationen();
    if (!anzeigeWert && !legalChars_.test(value)) {
        reportFormalError(sink, &id, "ZeichenNichtImZeichensatz",
                          getFormalErrorText(IFormaleFehlerConstants::ZEICHEN_NICHT_IM_ZEICHENSATZ));
        return 1;
    }
    if (isBlankOrTab(value.front())) {
        reportFormalError(sink, &id, "fuehrendesBlank", getFormalErrorText(IFormaleFehlerConstants::FUEHRENDES_BLANK));
        return 1;
    }
    if (isBlankOrTab(value.back())) {
        reportFormalError(sink, &id, "nachfolgendesBlank",
                          getFormalErrorText(IFormaleFehlerConstants::NACHFOLGENDES_BLANK));
        return 1;
    }
    FormatCheckContext context(std::string(value), &id, sink, !reportFormalErrors_, &darstellung_, defdaten_,
                               &logger_, registry_.getDaten());
    return format.validate(context, meta_);
}

void CheckCommand::store(Checked& checked, const RtInternalIdentifier& internal, const std::string& value,
                         const std::string& converted)
{
    if (!checked.try_emplace(internal, value, converted).second)
        return;
    if (meta_->getMaxUSB(internal.getFeldId()) != kKeinVorkommen)
        registry_.getUsbIndexRegistry().registerUsbIndexValue(internal, converted);
}

void CheckCommand::registerChecked(Checked& checked, const Groups& groups)
{
    if (!meta_->isNotA12DV()) {
        std::vector<RtInternalIdentifier> keys;
        for (const auto& [id, werte] : checked)
            if (groups.empty() || isRelevant(groups, id))
                keys.push_back(id);
        for (const auto& id : keys) {
            auto parent = parentIdentifier(id, meta_->getPfadName(id.getFeldId()));
            while (parent && !checked.count(*parent)) {
                store(checked, *parent, "X", "X");
                parent = parentIdentifier(*parent, meta_->getPfadName(parent->getFeldId()));
            }
        }
    }
    UsbIndexRegistry& usb = registry_.getUsbIndexRegistry();
    for (const auto& [id, werte] : checked) {
        RtInternalIdentifier copy(id);
        copy.setLfdNr(usb.toInternalOccurrence(id));
        registry_.addField(copy, werte.first, werte.second);
    }
    registry_.addIndexFieldDefaults();
}

void CheckCommand::reportUnknownFields(IErgebnis* sink)
{
    for (const auto& [name, recorded] : registry_.getNonFieldIdentifiers()) {
        const RtExternalIdentifier substitute(name, std::vector<int32_t>(recorded.getIndices().size(), 0),
                                              recorded.getLfdNr() == kKeinVorkommen ? kKeinVorkommen : 0);
        reportFormalError(sink, &substitute, "feldUnbekannt", getFormalErrorText(IFormaleFehlerConstants::FELD_UNBEKANNT));
    }
}

} // namespace kavronrules_48_0
