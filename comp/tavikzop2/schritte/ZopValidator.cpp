/*
 * Checks one data block with the form validator and turns what was reported into a result code. A
 * run fixes the validation mode, applies the host's settings, reports containers that hold no
 * content, connects the result adapter and the conditions, and then has either a chosen set of
 * fields or the whole block checked. The decision on empty contexts is shared state: it steers the
 * search for empty containers, the result adapter and the cached names, so these have to agree.
 * When a step is used again, neuerLauf renews that decision before the next run. Metadata answers
 * by name are kept in a store that other steps may share.
 */
#include "comp/tavikzop2/schritte/ZopValidator.h"

#include "comp/tavikzop2/adapter/DefdatenSteuernummerImpl.h"
#include "comp/tavikzop2/adapter/ZopErgebnisAdapter.h"
#include "comp/tavikzop2/adapter/ZopLoggerAdapter.h"
#include "comp/tavikzop2/basis/HostLog.h"
#include "comp/tavikzop2/basis/ResultCodes.h"
#include "comp/tavikzop2/daten/ZOPErklDaten.h"
#include "host/iface/Einstellungsnamen.h"
#include "host/iface/FactoryFunc.h"
#include "host/iface/ProcessingEnvironment.h"
#include "host/iface/ProcessingResult.h"
#include "host/iface/SettingsService.h"
#include "rules/iface/IERValidator.h"
#include "rules/iface/IMetaDatenartVZApp.h"
#include "rules/run/ValidatorException.h"
#include "rules/value/ValidierungsModus.h"
#include "util/Conversions.h"
#include "util/TextFunctions.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include <algorithm>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace tavik::zop2 {

const char* const ZopValidator::kTestdatumEinstellung = tavik::plugin2::iface::kEinstellungTestdatum;
const char* const ZopValidator::kTeilpruefungEinstellung = tavik::plugin2::iface::kEinstellungTeilpruefung;

namespace {

using kavronrules_48_0::IIdentifier;
using kavronrules_48_0::IMetaContainer;
using kavronrules_48_0::IMetaFeld;

// Owns the identifiers of a partial run until the run ends, whichever way.
struct FeldMenge {
    // The set compares pointers, not fields: an occurrence named twice gives two entries, and each
    // is deleted once.
    std::set<IIdentifier*> felder;
    ~FeldMenge()
    {
        for (IIdentifier* id : felder) delete id;
    }
};

// An empty answer becomes nullptr, which callers read as "no container". An answer holding any
// other type makes any_cast throw instead.
const IMetaContainer* metaContainer(const kavronrules_48_0::IMetaDatenartVZApp& meta, const std::string& name)
{
    const boost::any antwort = meta.getWertParams("MetaContainer", {boost::any(name)});
    return antwort.empty() ? nullptr : boost::any_cast<const IMetaContainer*>(antwort);
}

// One entry of the partial-check setting: a field's unique name, then
// optionally "@" and its occurrence, running number and index. Null for an
// entry that is no such text or names no field of the catalogue.
std::unique_ptr<ZOPIdentifier> teilpruefungsFeld(const std::string& eintrag,
                                                 const kavronrules_48_0::IMetaDatenartVZApp& meta)
{
    // Splits at each "@": "X@3@1@2" gives X, 3, 1, 2, and a text without "@" gives itself as the
    // single part. An empty entry also gives one part, an empty one, which is refused further
    // down.
    std::vector<std::string> teile;
    std::size_t von = 0;
    for (std::size_t at; (at = eintrag.find('@', von)) != std::string::npos; von = at + 1)
        teile.push_back(eintrag.substr(von, at - von));
    teile.push_back(eintrag.substr(von));
    if (teile.size() != 1 && teile.size() != 4) return nullptr;
    // A bare name leaves all three levels at 0, which stands for every value.
    std::vector<int32_t> stufen{0, 0, 0};
    for (std::size_t i = 1; i < teile.size(); ++i) {
        const std::string& t = teile[i];
        // The position of the first digit: 1 for "-12", 0 for "12". A lone "-" keeps 0 and then
        // fails the digit test. At most four digits pass, so std::stoi stays within -9999 to 9999
        // and cannot overflow.
        const std::size_t ziffern = t.size() > 1 && t[0] == '-' ? 1 : 0;
        if (t.size() == ziffern || t.size() - ziffern > 4 ||
            t.find_first_not_of("0123456789", ziffern) != std::string::npos)
            return nullptr;
        stufen[i - 1] = std::stoi(t);
    }
    // The pointer form of any_cast gives null for an empty or differently typed answer, so an
    // unknown name ends in nullptr rather than an exception. f points into feld, which therefore
    // has to live until the identifier is built.
    const boost::any feld = meta.getWertParams("MetaFeldEindeutig", {boost::any(teile[0])});
    const IMetaFeld* const* f = boost::any_cast<const IMetaFeld*>(&feld);
    if (teile[0].empty() || f == nullptr || *f == nullptr) return nullptr;
    return std::make_unique<ZOPIdentifier>(boost::any_cast<std::string>((*f)->getWert("PfadName")),
                                           std::vector<int32_t>{stufen[1], stufen[2]}, stufen[0]);
}

// Whether the empty-context check is on, and the line that says so.
std::pair<bool, std::string> leereKontextePruefen(const kavronrules_48_0::IERValidator& validator)
{
    // Null when the metadata hold no std::string here; the check is then off.
    const std::string* version =
        boost::any_cast<std::string>(&validator.getMeta()->getWert("eXMLSchemaSpecificationVersion"));
    if (version == nullptr) return {false, "Keine E-XML Schemaversion angegeben, Pruefung auf leere Kontexte inaktiv"};
    // Only versions beginning with "1." switch the check off: "1.1" does, while "2.0" and "10.0"
    // leave it on.
    const bool an = !(version->size() >= 2 && version->compare(0, 2, "1.") == 0);
    return {an, "E-XML Schemaversion " + *version + ", Pruefung auf leere Kontexte " + (an ? "aktiv" : "inaktiv")};
}

} // namespace

// The validator is kept as a plain pointer and has to outlive the step. It may not be null, since
// the metadata are read at once.
ZopValidator::ZopValidator(const kavronrules_48_0::IERValidator* validator)
    : validator_(validator), nachSchemaversion_(true)
{
    std::tie(pruefeLeereKontexte_, kontextMeldung_) = leereKontextePruefen(*validator);
    meldeKontextpruefung();
}

// With nachSchemaversion_ false, the caller's choice stays in force through every neuerLauf,
// whatever the schema version says.
ZopValidator::ZopValidator(const kavronrules_48_0::IERValidator* validator, bool pruefeLeereKontexte)
    : validator_(validator), pruefeLeereKontexte_(pruefeLeereKontexte), nachSchemaversion_(false),
      kontextMeldung_(std::string("Pruefung auf leere Kontexte explizit ") +
                      (pruefeLeereKontexte ? "aktiviert" : "deaktiviert"))
{
    meldeKontextpruefung();
}

void ZopValidator::meldeKontextpruefung() const { writeLog(1, kontextMeldung_); }

void ZopValidator::neuerLauf()
{
    // This has to come before the comparison below, which sets the new decision against the one
    // the cached names were built with.
    if (nachSchemaversion_) std::tie(pruefeLeereKontexte_, kontextMeldung_) = leereKontextePruefen(*validator_);
    // The names' answers serve the next run as far as they do not depend
    // on it: it reads the lines anew.
    if (befundNamen_ && befundNamen_->getContainerGeliefert() == pruefeLeereKontexte_) {
        befundNamen_->neuerLauf();
    } else {
        // Names built under the other decision cannot serve. With none left, the next run builds
        // them under the current one.
        befundNamen_.reset();
    }
    meldeKontextpruefung();
}

bool ZopValidator::isContainer(const std::string& name, uint64_t streu)
{
    // The condition asks whether an answer is stored, not what it says: a stored false is returned
    // here too, without another question to the metadata.
    if (const std::optional<bool> ist = antworten_->container.find(name, streu)) return *ist;
    const bool ist = metaContainer(*validator_->getMeta(), name) != nullptr;
    antworten_->container.remember(name, streu, ist);
    return ist;
}

void ZopValidator::addApplikationsbedingung(const std::string& name,
                                            std::unique_ptr<ZopApplikationsbedingung> bedingung)
{
    bedingungen_.add(name, std::move(bedingung));
}

// Every return ahead of the validator call has its own reason and code. Empty contexts found by
// then have already been added to result.
uint32_t ZopValidator::run(ProcessingEnvironment& environment, ZOPDaten& daten, const StepContext& context,
                           ProcessingResult& result)
{
    // B. The validation mode of this run.
    ZopLoggerAdapter logger(context.getHostContext());
    DefdatenSteuernummerImpl defdaten(context.getHostServices());
    // The mode's moment is the German civil time of its construction.
    kavronrules_48_0::ValidierungsModus modus;
    // The mode holds only the address, so defdaten has to live until the validator has returned.
    modus.steuernummerDaten = &defdaten;
    modus.stopMode = 2;
    // Transmission matters only when hints are checked: with hints it gives 3, without
    // transmission 1, and without hints 0 in either case.
    modus.regelart = !environment.isHinweisPruefung() ? 0u : (environment.isUebermittlung() ? 3u : 1u);

    // C. A test date from the host's settings replaces the rules' today.
    // The settings object is the host's; the plug-in never deletes it.
    std::string teilpruefung;
    // Without a factory or a settings object the run goes on: the mode keeps its own moment and no
    // fields are selected.
    if (auto factory = tavik::plugin2::iface::getFactory<tavik::plugin2::iface::kServiceSettings>()) {
        if (tavik::plugin2::iface::SettingsService* settings = factory(context.getHostContext())) {
            // A setting unknown to the host counts as not set, and unlike the test date it leaves
            // no line in the log.
            if (settings->getString(kTeilpruefungEinstellung, teilpruefung) != 0) teilpruefung.clear();
            std::string testdatum;
            if (settings->getString(kTestdatumEinstellung, testdatum) != 0) {
                writeLog(2, std::string("Die Einstellung ") + kTestdatumEinstellung +
                                " (Test-Datum) ist dem Tavik-Kern nicht bekannt");
            } else if (!testdatum.empty()) {
                // This comes before the date is read, so a real case is refused even when the date
                // is unreadable.
                if (!environment.isTestfall()) {
                    writeLog(4, "Wenn in den Einstellungen ein Test-Datum gesetzt ist, darf kein Echtfall übergeben "
                                "werden.");
                    return code::kTestdatumImEchtfall;
                }
                try {
                    // substr would accept a shorter text without complaint; throwing here brings
                    // it to the catch below with a clear message.
                    if (testdatum.size() < 8) throw std::out_of_range("Das Test-Datum ist kuerzer als 8 Zeichen");
                    // Puts the "T" between date and time: "20240131123000" becomes
                    // "20240131T123000".
                    modus.zeitpunkt =
                        boost::posix_time::from_iso_string(testdatum.substr(0, 8) + "T" + testdatum.substr(8));
                } catch (const std::exception& e) {
                    writeLog(4, "Fehler beim Auswerten des Test-Datums '" + testdatum + "': " + e.what());
                    return code::kTestdatumUnlesbar;
                }
            }
        }
    }

    // D. Contexts that the block holds without content.
    kavronrules_48_0::IMetaDatenartVZApp& meta = *validator_->getMeta();
    int32_t leereKontexte = 0;
    if (pruefeLeereKontexte_) {
        std::unique_ptr<kavronrules_48_0::IDatenIterator> it(daten.createIterator());
        FeldwertSpeicher kopie;
        std::size_t position = 0;
        const FeldwertSpeicher& werte = feldwerteVon(*it, kopie, position);
        // The values come ordered by name: one answer serves all values of
        // a name, and only a container's values need their identifier.
        std::optional<ZOPIdentifier> id;
        while (position < werte.size()) {
            const uint32_t nummer = werte.nameNummerAn(position);
            // ende is the position after the last value of this name. If positions 5 to 7 share a
            // name that is no container, one question is asked and reading goes on at 8.
            const std::size_t ende = werte.namensEnde(position);
            const std::string& name = werte.nameText(nummer);
            try {
                if (!isContainer(name, werte.nameStreuwert(nummer))) {
                    position = ende;
                    continue;
                }
                for (; position < ende; ++position) {
                    // The first container value creates the identifier and later ones overwrite
                    // it, also across names, so nothing may hold on to it beyond one value.
                    if (!id) {
                        id.emplace(werte.identifier(position));
                    } else {
                        werte.identifier(position, *id);
                    }
                    const std::string pfad = daten.getPfad(*id);
                    const std::string text = tavik::util::replaceAll("Der Kontext '%s' ist leer.", "%s", pfad);
                    // Only the first index goes into the finding, and front() needs at least one
                    // to be there.
                    result.addFehler(daten.getNutzdatenTicket(), pfad, "",
                                     tavik::util::toString(id->getIndices().front()), "", {}, "", "", "formalePruefung",
                                     "kontextLeer", text);
                    writeLog(2, text);
                    // Counted separately because these findings go straight to result, before the
                    // adapter exists; the final code adds both counts.
                    ++leereKontexte;
                }
            } catch (const std::runtime_error& e) {
                writeLog(4, "Unerwarteter Fehler beim Zugriff auf die Meta-Informationen zu \"" + name +
                                "\" : " + e.what());
                return code::kKeineDaten;
            }
        }
    }

    // E. The result adapter reads the block as the empty-context check sees
    // it, containers as delivered; the conditions see the block itself. The
    // adapter does that on its own rather than through a copy of the block.
    if (!befundNamen_)
        befundNamen_ = std::make_unique<ZopBefundNamen>(meta, pruefeLeereKontexte_, &antworten_->befundPfade);
    ZopErgebnisAdapter ergebnis(environment, daten, meta, result, pruefeLeereKontexte_, befundNamen_.get());
    // ergebnis is a local, so the conditions may use these addresses only while this run lasts.
    // They are set before the validator is called.
    bedingungen_.setKontext(&environment, &daten, &context, &ergebnis);

    // The field occurrences the host asks a partial check for, if any.
    FeldMenge gewaehlt;
    // For "A,B" von goes from 0 to 2 to 4 and the loop ends. A trailing comma yields one more,
    // empty entry, which is refused like any other that names no field.
    for (std::size_t von = 0; von <= teilpruefung.size() && !teilpruefung.empty();) {
        const std::size_t komma = std::min(teilpruefung.find(',', von), teilpruefung.size());
        const std::string eintrag = tavik::util::withoutAnyOf(teilpruefung.substr(von, komma - von), " \t");
        von = komma + 1;
        std::unique_ptr<ZOPIdentifier> id = teilpruefungsFeld(eintrag, meta);
        if (!id) {
            writeLog(4, std::string("Die Einstellung ") + kTeilpruefungEinstellung + " nennt kein Feld: '" + eintrag +
                            "'");
            // One bad entry ends the run before any field is checked; gewaehlt frees the
            // identifiers collected so far.
            return code::kAllgemeinerFehler;
        }
        gewaehlt.felder.insert(id.release());
    }

    // F. The validator always works on the block itself.
    try {
        // Fields named in the setting take precedence over the first-page check, and only without
        // either is the whole block checked.
        if (!gewaehlt.felder.empty()) {
            validator_->check(&daten, gewaehlt.felder, bedingungen_.getBedingungen(), &ergebnis, modus, &logger);
        } else if (environment.isTeilpruefungErsteSeite()) {
            FeldMenge menge;
            sammleTeilvalidierungsKontexte("/ESt1A", meta, menge.felder);
            validator_->check(&daten, menge.felder, bedingungen_.getBedingungen(), &ergebnis, modus, &logger);
        } else {
            validator_->checkAll(&daten, bedingungen_.getBedingungen(), &ergebnis, modus, &logger);
        }
    } catch (const kavronrules_48_0::ValidatorException& e) {
        // Only a ValidatorException becomes a code here; other exceptions leave run.
        writeLog(4, std::string("Aufruf des Validators scheiterte: ") + e.what());
        return code::kKeineDaten;
    }

    // G. The code from what was reported.
    const int32_t fehler = static_cast<int32_t>(ergebnis.getAnzahlFehler());
    // Hints decide the code only when there is neither an error nor an empty context: 0 errors, 2
    // empty contexts and 5 hints give kFehlerGemeldet with a count of 2.
    if (fehler <= 0 && leereKontexte <= 0) {
        const int32_t hinweise = ergebnis.getAnzahlHinweise();
        if (hinweise <= 0) {
            writeLog(1, "Beende Validierung: Keine Fehler gefunden");
            return code::kOk;
        }
        writeLog(2, "Es wurden " + tavik::util::toString(hinweise) + " Hinweise gefunden");
        return code::kHinweiseGemeldet;
    }
    writeLog(2, "Es wurden " + tavik::util::toString(fehler + leereKontexte) + " Plausibilisierungsfehler gefunden");
    return code::kFehlerGemeldet;
}

// Works depth first: the container's own fields, then each container below it, looked up again by
// its path. A path without a container is logged and ends only that branch. The recursion relies
// on the containers forming no cycle.
void ZopValidator::sammleTeilvalidierungsKontexte(const std::string& kontext,
                                                  const kavronrules_48_0::IMetaDatenartVZApp& meta,
                                                  std::set<IIdentifier*>& felder)
{
    const IMetaContainer* container = metaContainer(meta, kontext);
    if (container == nullptr) {
        writeLog(4, "Unerwarteter Fehler: MetaContainer für Kontext " + kontext + " ist NULL.");
        return;
    }
    // The reference reads the list in place, without a copy; a value of another type makes
    // any_cast throw.
    const auto& felderListe = boost::any_cast<const std::vector<const IMetaFeld*>&>(container->getWert("FelderListe"));
    for (const IMetaFeld* feld : felderListe) {
        if (feld == nullptr) {
            writeLog(4, "Unerwarteter Fehler: MetaFeld in Kontext " + kontext + " ist NULL.");
            continue;
        }
        // A field whose mark is absent or no bool counts as not on the first page.
        const bool* ersteSeite = boost::any_cast<bool>(&feld->getWert("ErsteSeiteFeld"));
        if (ersteSeite != nullptr && *ersteSeite) {
            auto id = std::make_unique<ZOPIdentifier>(boost::any_cast<std::string>(feld->getWert("PfadName")),
                                                      std::vector<int32_t>{0, 0});
            felder.insert(id.release());
        }
    }
    const auto& containerListe =
        boost::any_cast<const std::vector<const IMetaContainer*>&>(container->getWert("ContainerListe"));
    for (const IMetaContainer* unter : containerListe) {
        if (unter == nullptr) {
            writeLog(4, "Unerwarteter Fehler: MetaContainer in Kontext " + kontext + " ist NULL.");
            continue;
        }
        sammleTeilvalidierungsKontexte(boost::any_cast<std::string>(unter->getWert("PfadName")), meta, felder);
    }
}

} // namespace tavik::zop2
