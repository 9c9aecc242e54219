/*
 * Runs a declaration's formal check and then, if the mode and the error count allow it, the rule
 * set. Both entry points fill the registry first, because the formal check and the rules work on
 * that shared state, and both pass continueAfterFormalCheck before a controller is built. The full
 * run hands the rules everything. The partial run first expands the requested identifiers to a set
 * of fields, checks those, translates them to internal occurrences and gives the rules one merged
 * identifier per field.
 */
#include "rules/run/ValidationCommand.h"

#include "rules/iface/IErgebnis.h"
#include "rules/iface/IMetaDataValidierung.h"
#include "rules/run/IValidatorIntern.h"
#include "rules/run/MainValidatorController.h"

#include <algorithm>

namespace kavronrules_48_0 {

ValidationCommand::ValidationCommand(IValidatorIntern* rules, const ValidierungsModus& mode,
                                     IMetaDataValidierung* metadata, ILogger* logger)
    : CheckCommand(rules, mode, metadata, logger)
{
}

// The mode decides first: 0 ends the run even without errors, 1 compares error counts, and other
// values go on whatever was found. With 2 accepted errors, a result holding 2 goes on and one
// holding 3 stops.
bool ValidationCommand::continueAfterFormalCheck(IErgebnis* result)
{
    ValidationLogger& logger = getLogger();
    switch (getModus().stopMode) {
    case 0:
        if (logger.isRuleInfoEnabled())
            logger.logRuleInfo("Ende der Plausibilitaetspruefung, da nur formale Pruefung.");
        return false;
    case 1:
        // Errors a format reported but accepted do not stop the rules.
        if (result->getAnzahlFehler() <= getAcceptedErrorCount()) return true;
        if (logger.isRuleInfoEnabled())
            logger.logRuleInfo("Ende der Plausibilitaetspruefung, da Fehlern in der formalen Pruefung");
        return false;
    default: return true;
    }
}

void ValidationCommand::validate(IDaten* data, const std::map<std::string, IApplikationsBed*>& conditions,
                                 IErgebnis* result)
{
    ValidationLogger& logger = getLogger();
    const ValidationLogger::Zeitpunkt start = logger.startStoppuhr();
    getRegistry().setApplikationsbedingungen(conditions);
    getRegistry().setDaten(data);
    checkFormal(nullptr, result);
    if (continueAfterFormalCheck(result)) {
        // A local copy of the mode: the controller keeps its address or reads through it, and the
        // rules get the same object, so it must outlive both calls.
        ValidierungsModus modus = getModus();
        MainValidatorController controller(result, &getRegistry(), &logger, &modus, getMeta(), this);
        logger.logRuleInfo("Starte alleRegeln");
        // Tested only here, so a run that ends after the formal check needs no rule set.
        if (!getValidator()) throw std::runtime_error("Fuer die Validierung ist keine Regelmenge gesetzt.");
        getValidator()->init(controller);
        getValidator()->runRules(controller, modus);
    }
    if (logger.isRuleTraced()) logger.logStoppuhr("Die Validierung der neuen Schnittstelle benoetigt ", start);
}

// Walks down the container tree, adding the fields of each level with the same prefix and lfdNr.
// The recursion ends at containers that list no further ones, and the set absorbs a field reached
// twice.
void ValidationCommand::expandContainer(const std::string& pfad, const std::vector<int32_t>& prefix, int32_t lfdNr,
                                        bool allLfdNr, std::set<RtInternalIdentifier>& out)
{
    for (const std::string& feld : getMeta()->getFelderListe(pfad)) {
        RtInternalIdentifier id(feld, prefix, lfdNr);
        // Must come before the insert, which moves id away.
        if (allLfdNr) getRegistry().markRelevant(id.getFeldId());
        out.insert(std::move(id));
    }
    for (const std::string& container : getMeta()->getContainerListe(pfad))
        expandContainer(container, prefix, lfdNr, allLfdNr, out);
}

void ValidationCommand::validatePartially(IDaten* data, const std::set<IIdentifier*>& requested,
                                          const std::map<std::string, IApplikationsBed*>& conditions, IErgebnis* result)
{
    ValidationLogger& logger = getLogger();
    const ValidationLogger::Zeitpunkt start = logger.startStoppuhr();
    FieldStateRegistry& registry = getRegistry();
    IMetaDataValidierung& meta = *getMeta();
    registry.setDaten(data);
    registry.setApplikationsbedingungen(conditions);
    registry.setPartialFields(requested);

    std::set<RtInternalIdentifier> relevant;
    for (IIdentifier* r : requested) {
        if (!r) continue;
        const std::string& name = r->getName();
        const bool feld = meta.istFeld(name);
        if (!feld && !meta.istContainer(name)) {
            registry.noteNonFieldIdentifier(*r);
            continue;
        }
        const RtInternalIdentifier i = registry.toInternalIdentifier(*r);
        // Taken from the request as delivered, not from the converted identifier.
        const bool allLfdNr = r->getLfdNr() == 0;
        if (!feld) {
            // The prefix is padded with 0, which stands for every index. Indices {3} give k = 2
            // and {3, 0}; where isNotA12DV holds, k is fixed at 2, so {1, 2, 3} is cut to {1, 2}.
            const std::size_t k = meta.isNotA12DV() ? 2 : i.getIndices().size() + 1;
            std::vector<int32_t> prefix(k, 0);
            for (std::size_t j = 0; j < k && j < i.getIndices().size(); ++j) prefix[j] = i.getIndices()[j];
            expandContainer(name, prefix, i.getLfdNr(), allLfdNr, relevant);
        }
        if (allLfdNr) registry.markRelevant(i.getFeldId());
        relevant.insert(i);
    }

    // The result may already hold errors, so the log reports only the difference.
    const uint32_t fehlerVorher = result->getAnzahlFehler();
    checkFormal(&relevant, result);
    if (logger.isRuleInfoEnabled())
        logger.logRuleInfo("Ende der formalen Ueberpruefung fuer relevante Felder - " +
                           std::to_string(result->getAnzahlFehler() - fehlerVorher) + " Fehler gefunden.");

    if (continueAfterFormalCheck(result)) {
        std::set<RtInternalIdentifier> translated;
        registry.getUsbIndexRegistry().translateIdentifiers(relevant, translated);
        if (getHighestMaxUsb() != -1) {
            registry.setRestrictedOccurrences(false);
            std::set<int32_t> lfdNrs;
            // Restricted means that some occurrences are left out. With a highest value of 3,
            // lfdNrs {1, 2} restrict, while {1, 2, 3}, a single 0 or an empty set do not.
            bool restricted = !translated.empty();
            for (const auto& t : translated) {
                if (t.getLfdNr() == 0) {
                    restricted = false;
                    break;
                }
                lfdNrs.insert(t.getLfdNr());
            }
            registry.setRestrictedOccurrences(restricted && int32_t(lfdNrs.size()) != getHighestMaxUsb());
        }
        std::map<std::string, RtInternalIdentifier> fieldMap;
        for (const auto& t : translated) {
            registry.addRelevantIdentifier(t);
            registry.collectRelevantIdentifiers(t, meta.isNotA12DV());
            const auto hit = fieldMap.find(t.getFeldId());
            if (hit == fieldMap.end()) {
                fieldMap.emplace(t.getFeldId(), t);
                continue;
            }
            // Levels on which the requests of one field differ stand for
            // every index.
            std::vector<int32_t> merged = hit->second.getIndices();
            // {1, 2} and {1, 3} become {1, 0}. A level once set to 0 stays 0, whatever later
            // identifiers hold.
            for (std::size_t j = 0; j < merged.size() && j < t.getIndices().size(); ++j)
                if (merged[j] != t.getIndices()[j]) merged[j] = 0;
            hit->second.setIndices(std::move(merged));
            if (hit->second.getLfdNr() != t.getLfdNr()) hit->second.setLfdNr(0);
        }
        // Moved only now, since the loops above read the set; fieldMap holds its own copies.
        registry.setRelevantSet(std::move(translated));
        ValidierungsModus modus = getModus();
        MainValidatorController controller(result, &registry, &logger, &modus, &meta, this);
        controller.prepareLevelMask();
        if (!getValidator()) throw std::runtime_error("Fuer die Validierung ist keine Regelmenge gesetzt.");
        getValidator()->runPartial(controller, modus, fieldMap);
    }
    if (logger.isRuleTraced()) logger.logStoppuhr("Die Teilvalidierung der neuen Schnittstelle benoetigt ", start);
}

} // namespace kavronrules_48_0
