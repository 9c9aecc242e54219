/*
 * Builds the German trace lines for rules and the timing line, and hands them to the ILogger. The
 * trace methods ask isRuleTraced first, so no text is put together while tracing is off;
 * writeRuleTime relies on logRegelZeit having asked.
 */
#include "rules/value/ValidationLogger.h"

#include "rules/iface/IDaten.h"
#include "rules/value/RtIdentifier.h"

#include <cstdint>
#include <locale>
#include <sstream>

namespace kavronrules_48_0 {

namespace {

// One shared instance stands in for a null logger, so logger_ can be used without a null check.
LoggerImpl& stummerLogger()
{
    static LoggerImpl logger;
    return logger;
}

} // namespace

ValidationLogger::ValidationLogger(ILogger* logger) : logger_(logger != nullptr ? logger : &stummerLogger()) {}

void ValidationLogger::logRegelNichtAusgewertet(const std::string& regel, const std::string& grund)
{
    if (!logger_->isRuleTraced()) {
        return;
    }
    logger_->logRuleInfo("Regel <" + regel + "> wird nicht ausgewertet. " + grund);
}

void ValidationLogger::logRegelFeuert(const std::string& regel, const RtExternalIdentifier& id, IDaten* daten)
{
    if (!logger_->isRuleTraced()) {
        return;
    }
    // The path can be had only from daten; without it the line shows the plain name.
    logger_->logRuleInfo("Regel '" + regel + "' feuert fuer '" +
                         (daten != nullptr ? daten->getPfad(id) : id.getName()) + "'");
}

void ValidationLogger::logRegelGeprueft(const std::string& regel)
{
    if (!logger_->isRuleTraced()) {
        return;
    }
    logger_->logDebug("Regel '" + regel + "' wird geprueft.");
}

void ValidationLogger::writeRuleTime(const std::string& name, int n, const Zeitpunkt& start)
{
    // The clock is read before the line is formatted, so formatting is not measured.
    int32_t mikro =
        mikrosekunden(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start));
    std::ostringstream s;
    // Keeps a global locale from putting grouping marks into the numbers.
    s.imbue(std::locale::classic());
    s << name;
    if (n != 1) {
        s << '(' << n << ')';
    }
    s << ": " << mikro << " microsec";
    logger_->logDebug(s.str());
}

} // namespace kavronrules_48_0
