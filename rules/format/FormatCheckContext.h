#pragma once

#include <string>
#include <utility>

namespace kavronrules_48_0 {

class DarstellungsInformationIntern;
class IDaten;
class IDefdatenSteuernummer;
class IErgebnis;
class IIdentifier;
class ValidationLogger;

// One value under check with what a format needs to report a formal error
// about it. Lives on the caller's stack for one validate call; owns only
// the value, or borrows it.
class FormatCheckContext {
public:
    // The source of wert is left empty.
    FormatCheckContext(std::string&& wert, const IIdentifier* identifier, IErgebnis* ergebnis, bool unterdrueckt,
                       const DarstellungsInformationIntern* darstellung, const IDefdatenSteuernummer* defdaten,
                       ValidationLogger* logger, const IDaten* daten)
        : eigener_(std::move(wert)), wert_(&eigener_), identifier_(identifier), ergebnis_(ergebnis),
          unterdrueckt_(unterdrueckt), darstellung_(darstellung), defdaten_(defdaten), logger_(logger), daten_(daten)
    {
        wert.clear();
    }
    // Borrows wert, which must outlive the context: the formal check reads
    // every value where the data hold it.
    FormatCheckContext(const std::string& wert, const IIdentifier* identifier, IErgebnis* ergebnis, bool unterdrueckt,
                       const DarstellungsInformationIntern* darstellung, const IDefdatenSteuernummer* defdaten,
                       ValidationLogger* logger, const IDaten* daten)
        : wert_(&wert), identifier_(identifier), ergebnis_(ergebnis), unterdrueckt_(unterdrueckt),
          darstellung_(darstellung), defdaten_(defdaten), logger_(logger), daten_(daten)
    {
    }
    // A copy owns its value where the original did, else borrows the same.
    FormatCheckContext(const FormatCheckContext& other)
        : eigener_(other.eigener_), wert_(other.wert_ == &other.eigener_ ? &eigener_ : other.wert_),
          identifier_(other.identifier_), ergebnis_(other.ergebnis_), unterdrueckt_(other.unterdrueckt_),
          darstellung_(other.darstellung_), defdaten_(other.defdaten_), logger_(other.logger_), daten_(other.daten_)
    {
    }
    FormatCheckContext& operator=(const FormatCheckContext&) = delete;

    const std::string& getWert() const { return *wert_; }
    // The predefined types check a converted value in a copy of the context.
    void setWert(std::string wert)
    {
        eigener_ = std::move(wert);
        wert_ = &eigener_;
    }
    const IIdentifier* getIdentifier() const { return identifier_; }
    IErgebnis* getErgebnis() const { return ergebnis_; }
    bool isUnterdrueckt() const { return unterdrueckt_; }
    const DarstellungsInformationIntern* getDarstellung() const { return darstellung_; }
    const IDefdatenSteuernummer* getDefdaten() const { return defdaten_; }
    ValidationLogger* getLogger() const { return logger_; }
    const IDaten* getDaten() const { return daten_; }

private:
    std::string eigener_;
    const std::string* wert_;
    const IIdentifier* identifier_;
    IErgebnis* ergebnis_;
    bool unterdrueckt_;
    const DarstellungsInformationIntern* darstellung_;
    const IDefdatenSteuernummer* defdaten_;
    ValidationLogger* logger_;
    const IDaten* daten_;
};

// The category under which every formal error is reported.
inline constexpr const char* KATEGORIE_FORMALE_PRUEFUNG = "formalePruefung";

// The key of the one formal error that is reported but keeps the value.
inline constexpr const char* FEHLERKEY_TEST_ID_NUMMER = "testIDNummer";

// The path text of the context's identifier, as the run's data write it.
std::string getFeldPfad(const FormatCheckContext& context);

// Fills "<fieldName>" with the field's path, hands the error to the sink
// unless suppressed, and answers 2 for "testIDNummer", else 1.
int32_t reportContextFormalError(const std::string& errorKey, const std::string& text,
                                 const FormatCheckContext& context);

// Fills the short placeholders of texts that enumerations bring along:
// "$Feld.Wert$" by the value and "$Feld$" by "$" + path + "$".
std::string fillFeldPlatzhalter(const std::string& text, const FormatCheckContext& context);

} // namespace kavronrules_48_0
