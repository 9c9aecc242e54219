/*
 * Answers the validator interface without applying rules. Both check methods only pass a warning
 * to the logger through meldeKeineRegeln, getMeta throws, and getWert serves a fixed set of keys,
 * among them those that buildPluginProperties asks for.
 */
#include "form/ValidatorOhneRegeln.h"

#include "rules/ILogger.h"
#include "util/TavikException.h"

#include <stdexcept>

namespace tavik::euer {

namespace {

constexpr const char* kKeineRegeln =
    "Die Plausibilitaetsregeln und die formale Pruefung der Datenart 77 sind in dieser Version des "
    "Plug-ins noch nicht enthalten; es wurde nichts geprueft.";

void meldeKeineRegeln(kavronrules_48_0::ILogger* logger)
{
    // A null logger is allowed; with it, or with warnings switched off, the notice is dropped.
    if (logger != nullptr && logger->isWarningEnabled()) logger->logWarning(kKeineRegeln);
}

} // namespace

// Data and result are unnamed because they are not touched. A result left as it was means that
// nothing was checked, not that the data passed.
void ValidatorOhneRegeln::checkAll(kavronrules_48_0::IDaten*,
                                   const std::map<std::string, kavronrules_48_0::IApplikationsBed*>&,
                                   kavronrules_48_0::IErgebnis*, const kavronrules_48_0::ValidierungsModus&,
                                   kavronrules_48_0::ILogger* logger) const
{
    meldeKeineRegeln(logger);
}

void ValidatorOhneRegeln::check(kavronrules_48_0::IDaten*, const std::set<kavronrules_48_0::IIdentifier*>&,
                                const std::map<std::string, kavronrules_48_0::IApplikationsBed*>&,
                                kavronrules_48_0::IErgebnis*, const kavronrules_48_0::ValidierungsModus&,
                                kavronrules_48_0::ILogger* logger) const
{
    meldeKeineRegeln(logger);
}

kavronrules_48_0::IMetaDatenartVZApp* ValidatorOhneRegeln::getMeta() const
{
    throw tavik::exception::TavikException(
        tavik::exception::kAllgemeinerFehler,
        "Die Metadaten (der Feldkatalog) der Datenart 77 sind in dieser Version des Plug-ins noch nicht "
        "enthalten; Erklaerungen koennen noch nicht gelesen, verarbeitet oder geschrieben werden.");
}

boost::any ValidatorOhneRegeln::getWert(const std::string& key) const
{
    // The explicit std::string matters: addPluginProperty looks for exactly that type, and a bare
    // literal would be held as another one and skipped.
    if (key == "Datenart") return std::string("77");
    if (key == "AppVersion") return std::string("2019");
    if (key == "Version") return std::string("5.0");
    if (key == "Anwendung") return std::string("tavik");
    if (key == "BranchUrsprung") return std::string();
    if (key == "Dezimaltrenner") return ',';
    // Held as a bool, which makes buildPluginProperties choose VZ over AppVersion.
    if (key == "VZbasiert") return true;
    if (key == "A12DV") return false;
    if (key == "VZ") return std::string("2019");
    // An unknown key is an error, not an empty answer. Keys are compared exactly, so "version"
    // ends here.
    throw std::runtime_error("Der Schlüssel wird nicht unterstützt!");
}

} // namespace tavik::euer
