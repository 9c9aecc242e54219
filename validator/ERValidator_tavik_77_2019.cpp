/*
 * Runs the form's rules over a set of data. Both checking entry points go through fuehreAus, which
 * refuses missing arguments, has the shared objects built and then calls the lambda holding the
 * actual run. lazyInit fills the mutable fields once with double-checked locking, after which runs
 * read them without a lock. getMeta relies on the same initialisation, while getWert answers
 * without it.
 */
#include "validator/ERValidator_tavik_77_2019.h"

#include "rules/iface/IIdentifier.h"
#include "rules/iface/ILogger.h"
#include "rules/run/ValidationCommand.h"
#include "rules/run/ValidatorException.h"
#include "validator/Meta_tavik_77_2019.h"
#include "validator/R_tavik_77_2019.h"

#include <exception>
#include <set>

namespace tavik_77_2019 {

using namespace kavronrules_48_0;

namespace {

// was is the subject of the sentence: "Der Logger" gives "Validator_tavik_77_2019: Der Logger
// fehlt."
[[noreturn]] void verweigere(const std::string& was)
{
    throw ValidatorException("tavik", "2019", "77", "Validator_tavik_77_2019: " + was + " fehlt.");
}

} // namespace

ERValidator_tavik_77_2019::ERValidator_tavik_77_2019() = default;

// The metadata belongs to the process; only the rule object is the validator's.
ERValidator_tavik_77_2019::~ERValidator_tavik_77_2019() = default;

void ERValidator_tavik_77_2019::lazyInit() const
{
    // The acquire pairs with the release store below: a thread that sees true also sees the three
    // pointers filled.
    if (initialisiert_.load(std::memory_order_acquire)) return;
    const std::lock_guard<std::mutex> sperre(initMutex_);
    // A thread that waited for the mutex may find the work done. The lock already orders the
    // memory, so relaxed is enough.
    if (initialisiert_.load(std::memory_order_relaxed)) return;
    auto* meta = dynamic_cast<Meta_tavik_77_2019*>(Meta_tavik_77_2019::getInstance());
    // Kept in a local until the metadata view is fetched, so that an exception from either step
    // leaves the fields untouched.
    auto regeln = std::make_unique<R_tavik_77_2019>(meta);
    validierung_ = meta->getMetaDataValidierung();
    regeln_ = std::move(regeln);
    meta_ = meta;
    // Has to stay last: once the flag is set, other threads read the fields without the mutex.
    initialisiert_.store(true, std::memory_order_release);
}

void ERValidator_tavik_77_2019::fuehreAus(ILogger* logger, IErgebnis* ergebnis, const char* operation,
                                          const std::function<void()>& lauf) const
{
    // The command traces through the logger and the failure line goes to it,
    // so a run without one is refused instead of dereferencing null.
    if (logger == nullptr) verweigere("Der Logger");
    if (ergebnis == nullptr) verweigere("Die Ergebnisablage");
    // Stands outside the try block, so a failed initialisation reaches the caller without a log
    // line.
    lazyInit();
    try {
        lauf();
    } catch (const std::exception& e) {
        if (logger->isErrorEnabled()) {
            logger->logError(std::string("Unerwarteter Fehler in Validator_tavik_77_2019::") + operation +
                             "(): " + e.what());
        }
        // The bare throw keeps the exception's own type; throwing e would cut it down to
        // std::exception.
        throw;
    } catch (...) {
        if (logger->isErrorEnabled()) {
            logger->logError(std::string("Unbekannte exception in Validator_tavik_77_2019::") + operation + "().");
        }
        throw;
    }
}

// Each run has a command of its own; the rule object is shared and only read.
void ERValidator_tavik_77_2019::checkAll(IDaten* daten, const std::map<std::string, IApplikationsBed*>& bedingungen,
                                         IErgebnis* ergebnis, const ValidierungsModus& modus, ILogger* logger) const
{
    // The lambda reads regeln_ and validierung_ when it is called, after lazyInit; read any
    // earlier, they could still be null on the first run.
    fuehreAus(logger, ergebnis, "checkAll", [&] {
        ValidationCommand command(regeln_.get(), modus, validierung_, logger);
        command.validate(daten, bedingungen, ergebnis);
    });
}

void ERValidator_tavik_77_2019::check(IDaten* daten, const std::set<IIdentifier*>& kontexte,
                                      const std::map<std::string, IApplikationsBed*>& bedingungen, IErgebnis* ergebnis,
                                      const ValidierungsModus& modus, ILogger* logger) const
{
    fuehreAus(logger, ergebnis, "check", [&] {
        ValidationCommand command(regeln_.get(), modus, validierung_, logger);
        command.validatePartially(daten, kontexte, bedingungen, ergebnis);
    });
}

IMetaDatenartVZApp* ERValidator_tavik_77_2019::getMeta() const
{
    lazyInit();
    return meta_;
}

boost::any ERValidator_tavik_77_2019::getWert(const std::string& key) const
{
    // An unsupported key throws std::runtime_error straight to the caller, unlogged.
    return Meta_tavik_77_2019::getDatenartWert(key);
}

// Give the pointer back through the release function below, so that new and delete stay in the
// same library.
const ERValidator_tavik_77_2019* ErzeugeERValidator_tavik_77_2019() { return new ERValidator_tavik_77_2019(); }

void ReleaseERValidator_tavik_77_2019(const ERValidator_tavik_77_2019* validator) { delete validator; }

} // namespace tavik_77_2019
