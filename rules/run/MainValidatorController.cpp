/*
 * Turns what a rule reports into entries of the result sink and lines of the rule log, filling the
 * placeholders of its message on the way. The rule's path, Regelart and the keepLfdNr flag are
 * state set before a report and stay in force until they are set again. A report resolves its
 * field to an identifier, expands the text against the iteration binding and passes both to
 * addResult, which stores the entry before it logs it. Placeholders stand between two "$" and go
 * from expandMessage through expandPlaceholder to fieldReference and valueByIndex, which read the
 * binding, the field state registry and the metadata. A field token that cannot be resolved stays
 * in the message as written, while a failing Applikationsbedingung ends in a validator exception.
 */
#include "rules/run/MainValidatorController.h"

#include "rules/iface/IApplikationsBed.h"
#include "rules/iface/IDaten.h"
#include "rules/iface/IErgebnis.h"
#include "rules/iface/IFormatDefinition.h"
#include "rules/iface/IMetaDataValidierung.h"
#include "rules/iface/IMetaFeld.h"
#include "rules/index/FieldStateRegistry.h"
#include "rules/meta/FormalUngueltigException.h"
#include "rules/value/Pattern.h"
#include "rules/value/RuntimeUtils.h"
#include "rules/value/StringHelpers.h"
#include "rules/value/ValidierungsModus.h"
#include "util/Hash.h"

#include <boost/lexical_cast.hpp>

#include <optional>
#include <unordered_map>

namespace kavronrules_48_0 {

namespace {

// Indexed directly by the person number; the empty entry 0 keeps 1 and 2 in their places.
const char* const kPersons[] = {"", "steuerpflichtige Person/Ehemann/Person A", "Ehefrau/Person B"};

const Pattern& indexArithmetic()
{
    // Matches "#1+2" or "#0-1", but not a plain "#1", which expandPlaceholder treats as an index
    // number instead.
    static const Pattern pattern("#\\d+[+-]\\d+");
    return pattern;
}

bool matchesWhole(const Pattern& pattern, const std::string& text)
{
    PatternMatcher matcher(pattern, text);
    return matcher.matches();
}

// At most this many field templates of placeholders are kept per thread.
constexpr std::size_t kTemplatesKept = 512;

// The field template of a placeholder's text, parsed once per thread: the
// messages of the rules name the same few fields run after run. As the
// texts of errors may name anything, only the first kTemplatesKept are
// kept; the template of any other text is parsed into frei. A text that is
// no template raises as parseFieldTemplate does, and is not kept.
const FieldTemplate& templateOf(const std::string& text, std::optional<FieldTemplate>& frei)
{
    // Entries are not erased, and an unordered_map keeps its elements in place when it grows, so a
    // returned reference stays good while later texts are added. Being per thread, the map needs
    // no lock.
    thread_local std::unordered_map<std::string, FieldTemplate, tavik::util::TextHash> gemerkt;
    const auto hit = gemerkt.find(text);
    if (hit != gemerkt.end()) return hit->second;
    FieldTemplate t = parseFieldTemplate(text);
    // With the map full, the result lives in the caller's frei, so frei must be declared before
    // the reference and outlive its use.
    if (gemerkt.size() >= kTemplatesKept) return frei.emplace(std::move(t));
    return gemerkt.emplace(text, std::move(t)).first->second;
}

} // namespace

MainValidatorController::MainValidatorController(IErgebnis* result, FieldStateRegistry* registry,
                                                 ValidationLogger* logger, ValidierungsModus* mode,
                                                 IMetaDataValidierung* metadata, ValidationCommand* command)
    : RuntimeController(result, registry, logger, mode, metadata), command_(command)
{
}

void MainValidatorController::setCurrentRule(const std::string& path, const uint32_t& regelart, bool keepLfdNr)
{
    // A path given as a string is copied at once. Clearing both pointers matters: a pending
    // literal would otherwise overwrite this path at the next getRulePath, and a remembered
    // literalPath_ would make the next call with that same literal look like no change and leave
    // this path standing.
    rulePath_ = path;
    pendingPath_ = nullptr;
    literalPath_ = nullptr;
    regelart_ = regelart;
    keepLfdNr_ = keepLfdNr;
}

// Notes the pointer and leaves the copying to getRulePath, so a rule that reports nothing costs no
// string copy. Literals are compared by address, not by text, so path must point to characters
// that neither change nor go away, as a string literal does.
void MainValidatorController::setCurrentRule(const char* path, uint32_t regelart, bool keepLfdNr)
{
    // The same literal again is copied no more.
    if (path != literalPath_) {
        // If the same literal comes again before anyone asked for the path, pendingPath_ is still
        // set from the first call; if it was asked for, rulePath_ already holds the text. Either
        // way nothing needs to be done.
        pendingPath_ = path;
        literalPath_ = path;
    }
    regelart_ = regelart;
    keepLfdNr_ = keepLfdNr;
}

// Copies a pending literal on the first request and clears it, so later requests return the stored
// string directly. The method is const yet changes members, and the returned reference shows the
// new text once another rule is set and its path is requested.
const std::string& MainValidatorController::getRulePath() const
{
    if (pendingPath_ != nullptr) {
        rulePath_.assign(pendingPath_);
        pendingPath_ = nullptr;
    }
    return rulePath_;
}

void MainValidatorController::ruleNotEvaluated(const std::string& reason)
{
    getValidationLogger().logRegelNichtAusgewertet(getRulePath(), reason);
}

void MainValidatorController::reportIdentifier(const RtInternalIdentifier& id, const IterationState& binding,
                                               const std::string& ruleNo, const std::string& message)
{
    // Most messages name nothing: they are reported as they stand, uncopied.
    const bool platzhalter = message.find('$') != std::string::npos;
    // Must live until addResult has returned, since text may refer to it.
    const std::string expanded = platzhalter ? expandMessage(message, binding) : std::string();
    const std::string& text = platzhalter ? expanded : message;
    RtExternalIdentifier external = getFieldStateRegistry().toExternalIdentifier(id);
    // The binding's first index is the running number of the occurrence; it replaces the one the
    // registry gave unless the rule asked to keep that. An empty binding has no such index, so the
    // registry's number stays.
    if (!keepLfdNr_ && !binding.getIndices().empty()) external.setLfdNr(binding.getIndex(0));
    addResult(ruleNo, text, external);
}

void MainValidatorController::report(const FieldTemplate& field, const IterationState& binding,
                                     const std::string& ruleNo, const std::string& message)
{
    reportIdentifier(field.toIdentifier(binding), binding, ruleNo, message);
}

void MainValidatorController::report(const std::string& fieldId, const IterationState& binding,
                                     const std::string& ruleNo, const std::string& message)
{
    reportIdentifier(identifierAt(fieldId, binding, std::string(), SemanticIndexSpec()), binding, ruleNo, message);
}

// The error's text becomes part of an ordinary message and therefore runs through placeholder
// expansion too.
void MainValidatorController::reportException(const FieldTemplate& field, const IterationState& binding,
                                              const std::string& ruleNo, const std::exception& error)
{
    report(field, binding, ruleNo,
           std::string("Es trat ein Fehler beim Auswerten der Datenprüfung auf: ") + error.what());
}

void MainValidatorController::reportException(const std::string& fieldId, const IterationState& binding,
                                              const std::string& ruleNo, const std::exception& error)
{
    report(fieldId, binding, ruleNo,
           std::string("Es trat ein Fehler beim Auswerten der Datenprüfung auf: ") + error.what());
}

void MainValidatorController::addResult(const std::string& ruleNo, const std::string& text,
                                        const RtExternalIdentifier& id)
{
    addToSink(ruleNo, text, id);
    getValidationLogger().logRegelFeuert(getRulePath(), id, getFieldStateRegistry().getDaten());
}

// Converting the identifier to an external one is needed for the log alone, so it is done only
// when the rule is traced; the sink takes the identifier as it is.
void MainValidatorController::addResult(const std::string& ruleNo, const std::string& text, const IIdentifier& id)
{
    addToSink(ruleNo, text, id);
    ValidationLogger& logger = getValidationLogger();
    if (logger.isRuleTraced())
        logger.logRegelFeuert(getRulePath(), RtExternalIdentifier(id), getFieldStateRegistry().getDaten());
}

void MainValidatorController::addToSink(const std::string& ruleNo, const std::string& text, const IIdentifier& id)
{
    ValidationLogger& logger = getValidationLogger();
    IErgebnis* sink = getResult();
    // Regelart 0 is stored as an error and 1 as a hint; every other value ends up as an info.
    if (regelart_ == 0) {
        if (logger.isDebugEnabled()) logger.logInfo("Fuege Fehler ein");
        sink->addFehler(getRulePath(), ruleNo, id, text);
    } else if (regelart_ == 1) {
        if (logger.isDebugEnabled()) logger.logInfo("Fuege Hinweis ein");
        sink->addHinweis(getRulePath(), ruleNo, id, text);
    } else {
        if (logger.isDebugEnabled()) logger.logInfo("Fuege Info ein");
        sink->addInfo(getRulePath(), ruleNo, id, text);
    }
}

void MainValidatorController::throwValidatorException(const std::string& text) const
{
    throw makeValidatorException(text);
}

ValidationResult& MainValidatorController::applikationsbedingung(ValidationResult& out, const std::string& name,
                                                                 const RtInternalIdentifier& id)
{
    FieldStateRegistry& registry = getFieldStateRegistry();
    const RtExternalIdentifier external = registry.toExternalIdentifier(id);
    IApplikationsBed* bedingung = registry.findApplikationsbedingung(name);
    // Raised ahead of the try block, so this message is not wrapped in the "wirft Exception" text
    // below.
    if (!bedingung)
        throwValidatorException("Applikationsbedingung '" + name + "' für Regel '" + getRulePath() + "' fehlt");
    // A static empty set gives the reference below something lasting to bind to when no level mask
    // is set.
    static const std::set<IIdentifier*> keine;
    const std::set<IIdentifier*>& requested = hasLevelMask() ? registry.getRequestedIdentifiers() : keine;
    const std::set<RtExternalIdentifier> rejected = registry.getRejectedIdentifiers();
    std::string text;
    // The handlers only compose the text; logging and throwing are shared after them. When the
    // condition throws, out keeps its former value.
    try {
        out = bedingung->evaluate(registry.getDaten(), external, requested, rejected, getValidationLogger().getLogger())
                  ? VR_TRUE
                  : VR_FALSE;
        return out;
    } catch (const std::exception& e) {
        text = "Applikationsbedingung '" + name + "' in Regel '" + getRulePath() + "' wirft Exception: '" + e.what() +
               "'.";
    } catch (...) {
        text = "Applikationsbedingung '" + name + "' in Regel '" + getRulePath() + "' wirft unbekannte Exception";
    }
    ValidationLogger& logger = getValidationLogger();
    if (logger.isErrorEnabled()) logger.logError(text);
    // Always throws, so the function has no return on this path.
    throwValidatorException(text);
}

// ------------------------------------------------------------ messages

std::string MainValidatorController::expandMessage(const std::string& message, const IterationState& binding) const
{
    // Most messages name nothing: they need no splitting.
    if (message.find('$') == std::string::npos) return message;
    // Parts with an odd position lie behind an opening "$": "a $#0$ b" gives "a ", "#0" and " b",
    // and only "#0" is expanded. Expanded text is not searched for placeholders again.
    const std::vector<std::string> parts = split(message, '$');
    if (parts.size() < 2) return message;
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i % 2 == 0) {
            out += parts[i];
            continue;
        }
        // With a single "$", as in "5$ net", the last part " net" has an odd position though
        // nothing closes it. It comes back as "$ net$", and dropping the final "$" restores the
        // input.
        std::string expanded = expandPlaceholder(parts[i], binding);
        // A token copied unchanged at the unclosed end keeps its one "$".
        if (i + 1 == parts.size() && expanded == "$" + parts[i] + "$") expanded.pop_back();
        out += expanded;
    }
    return out;
}

std::string MainValidatorController::expandPlaceholder(const std::string& original, const IterationState& binding) const
{
    // "$$" is the way to write one "$" in a message.
    if (original.empty()) return "$";
    const std::string token = trim(original, " ");
    const auto& indices = binding.getIndices();
    if (token == "#LfdNr.AnlageNBez") {
        // The person is the second index; with fewer indices, or a number other than 1 and 2, the
        // placeholder becomes empty.
        const int32_t person = indices.size() > 1 ? indices[1] : 0;
        return person == 1 || person == 2 ? kPersons[person] : std::string();
    }
    if (token == "#Usb")
        return getFieldStateRegistry().getUsbIndexRegistry().usbValueText(indices.empty() ? 0 : indices[0]);
    // Only a token that starts with '#' can be index arithmetic.
    if (token[0] == '#' && matchesWhole(indexArithmetic(), token)) {
        // The amount is applied to the binding's last index: with last index 3, "#1-1" gives "2"
        // and "#1+2" gives "5". Without indices the calculation starts from 0, and a negative
        // result is written as "0".
        const std::size_t op = token.find_first_of("+-");
        const int32_t m = boost::lexical_cast<int32_t>(token.substr(op + 1));
        // Held in 64 bits so that adding two 32-bit numbers cannot overflow.
        const int64_t last = indices.empty() ? 0 : indices.back();
        const int64_t r = token[op] == '-' ? last - m : last + m;
        return r < 0 ? std::string("0") : std::to_string(r);
    }
    // A token that names no field (a "$" in the text of an error, say) is
    // copied as it stood instead of ending the rule's report.
    const std::string unchanged = "$" + original + "$";
    try {
        if (token.find('#') != std::string::npos) {
            const std::string x = token.substr(1);
            // The number counts from the second index on, since the first is the occurrence: with
            // indices {7, 3}, "#0" gives "3" and "#1" gives empty text.
            if (const auto [ok, n] = parseInt32(x); ok)
                return n >= 0 && std::size_t(n) + 1 < indices.size() ? std::to_string(indices[std::size_t(n) + 1])
                                                                     : std::string();
            if (x.find('@') == std::string::npos) return unchanged;
            std::optional<FieldTemplate> frei;
            const FieldTemplate& t = templateOf(x, frei);
            // A repeatable template stands for several identifiers, of which the first is taken;
            // any other resolves to one directly. The semantic index is resolved afterwards,
            // because the number shown is the last index of the resolved identifier, or "?" if
            // none was found.
            const RtInternalIdentifier resolved = getFieldStateRegistry().resolveSemanticIndex(
                t.isRepeatable() ? BoundFieldTemplate(t, binding).firstIdentifier() : t.resolve(binding));
            const int32_t last = resolved.getIndices().empty() ? 0 : resolved.getIndices().back();
            return last == kIndexNichtGefunden ? std::string("?") : std::to_string(last);
        }
        return fieldReference(token, binding);
    } catch (const std::exception&) {
        return unchanged;
    }
}

std::string MainValidatorController::fieldReference(const std::string& token, const IterationState& binding) const
{
    const bool wert = endsWith(token, ".Wert");
    std::string feldText;
    // "index(" is six characters long, hence the offsets: "index(/A/B)" has its ")" at 10 and
    // yields the four characters "/A/B". Without a closing bracket the rest of the token is taken.
    // This form is handled before the "@" test, which it need not pass.
    if (token.find("index(") != std::string::npos) {
        const std::size_t close = token.find(')');
        feldText = close == std::string::npos || close < 6 ? token.substr(6) : token.substr(6, close - 6);
        return valueByIndex(token, feldText, binding);
    }
    // Cuts the five characters of ".Wert" so that the template is parsed from the field text
    // alone.
    feldText = wert ? token.substr(0, token.size() - 5) : token;
    // Caught in expandPlaceholder, which then copies the token unchanged.
    if (feldText.find('@') == std::string::npos) throw std::invalid_argument("kein Feldverweis");
    std::optional<FieldTemplate> frei;
    const FieldTemplate& t = templateOf(feldText, frei);
    const RtInternalIdentifier id =
        t.isRepeatable() ? BoundFieldTemplate(t, binding).firstIdentifier() : t.resolve(binding);
    FieldStateRegistry& registry = getFieldStateRegistry();
    if (wert) {
        // The text as delivered has precedence; for a field without one, the format's null value
        // is shown, and empty text if the field has no format.
        const std::string& delivered = registry.findDeliveredText(id);
        if (!delivered.empty()) return delivered;
        const IFormatDefinition* format = getMeta()->getFormatDefinition(id.getFeldId());
        return format ? format->getNullWert(getMeta(), getModus().darstellungsInformation) : std::string();
    }
    if (token.find("->") != std::string::npos) return registry.findValue(id);
    RtExternalIdentifier external = registry.toExternalIdentifier(id);
    if (!isKeepLfdNr()) external.setLfdNr(id.getLfdNr());
    IDaten* daten = registry.getDaten();
    // The path goes out between "$" signs again, so the finished message still marks it as a field
    // reference. Without data the identifier's name takes the path's place.
    return "$" + (daten ? daten->getPfad(external) : external.getName()) + "$";
}

std::string MainValidatorController::valueByIndex(const std::string& token, const std::string& feldText,
                                                  const IterationState& binding) const
{
    IMetaDataValidierung& meta = *getMeta();
    const std::string& unique = meta.getUniqueName(feldText);
    // A name carried by the binding is used as the value; the registry is asked only when there is
    // none.
    std::string v = binding.getName();
    if (v.empty()) {
        const std::size_t k = meta.getMaxIndicesOfField(unique).size();
        std::vector<int32_t> indices;
        // Skips the binding's first index, fills missing ones with 0 and then sets the last to 1.
        // For a field with two indices and a binding of {5, 3}, this asks for {3, 1}.
        for (std::size_t i = 1; i <= k; ++i)
            indices.push_back(i < binding.getIndices().size() ? binding.getIndices()[i] : 0);
        if (!indices.empty()) indices.back() = 1;
        v = getFieldStateRegistry().findValue(RtInternalIdentifier(unique, indices, kKeinVorkommen));
    }
    if (v.empty()) return v;
    if (endsWith(token, ".Wert")) {
        // A value that does not fit its format gives empty text here, whereas other exceptions
        // pass on to expandPlaceholder and leave the token as written.
        try {
            return meta.getMetaFeld(unique).convert(v, &getModus().darstellungsInformation, true,
                                                    getModus().steuernummerDaten);
        } catch (const FormalUngueltigException&) {
            return std::string();
        }
    }
    const std::size_t arrow = token.find("->");
    // What follows "->" selects the projection, as "x" does in "index(/A/B)->x". A token with
    // neither ".Wert" nor "->" yields empty text even though a value was found.
    return arrow == std::string::npos ? std::string() : projectValue(meta, unique, v, token.substr(arrow + 2));
}

} // namespace kavronrules_48_0
