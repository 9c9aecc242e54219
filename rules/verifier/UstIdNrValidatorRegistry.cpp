/*
 * Holds the table that leads from a country prefix to its check. The constructor fills it once,
 * and afterwards it is only read through getValidator. UStIdNrVerifier looks up the prefix it cut
 * from the value, while DeutscheUStIdNrVerifier asks for "DE" directly.
 */
#include "rules/verifier/UstIdNrValidatorRegistry.h"

#include "rules/verifier/LaenderValidatoren.h"

#include <memory>

namespace kavronrules_48_0 {

UstIdNrValidatorRegistry& UstIdNrValidatorRegistry::getInstance()
{
    // Built at the first call, which the language guards against concurrent callers. Pointers from
    // getValidator stay valid as long as this object, until static objects are destroyed at
    // program end.
    static UstIdNrValidatorRegistry registry;
    return registry;
}

UstIdNrValidatorRegistry::UstIdNrValidatorRegistry()
{
    const auto eintragen = [this](const char* code, std::unique_ptr<IUstIdNrValidator> validator) {
        // emplace keeps the entry that is already there: a second validator under the same code
        // would be dropped without notice.
        validatoren_.emplace(code, std::move(validator));
    };
    eintragen("AT", std::make_unique<AustriaValidator>());
    eintragen("BE", std::make_unique<BelgienValidator>());
    eintragen("BG", std::make_unique<BulgarienValidator>());
    eintragen("CY", std::make_unique<ZypernValidator>());
    eintragen("CZ", std::make_unique<TschechienValidator>());
    eintragen("DE", std::make_unique<DeutschlandValidator>());
    eintragen("DK", std::make_unique<DaenemarkValidator>());
    eintragen("EE", std::make_unique<EstlandValidator>());
    eintragen("EL", std::make_unique<GriechenlandValidator>());
    eintragen("ES", std::make_unique<SpanienValidator>());
    eintragen("FI", std::make_unique<FinnlandValidator>());
    eintragen("FR", std::make_unique<FrankreichValidator>());
    // The class serves two prefixes, so each object is told its own; the other one is registered
    // under "XI".
    eintragen("GB", std::make_unique<BritannienValidator>("GB"));
    eintragen("HR", std::make_unique<KroatienValidator>());
    eintragen("HU", std::make_unique<UngarnValidator>());
    eintragen("IE", std::make_unique<IrlandValidator>());
    eintragen("IT", std::make_unique<ItalienValidator>());
    eintragen("LT", std::make_unique<LitauenValidator>());
    eintragen("LU", std::make_unique<LuxemburgValidator>());
    eintragen("LV", std::make_unique<LettlandValidator>());
    eintragen("MT", std::make_unique<MaltaValidator>());
    eintragen("NL", std::make_unique<NiederlandeValidator>());
    eintragen("PL", std::make_unique<PolenValidator>());
    eintragen("PT", std::make_unique<PortugalValidator>());
    eintragen("RO", std::make_unique<RumaenienValidator>());
    eintragen("SE", std::make_unique<SchwedenValidator>());
    eintragen("SI", std::make_unique<SlowenienValidator>());
    eintragen("SK", std::make_unique<SlowakeiValidator>());
    eintragen("XI", std::make_unique<BritannienValidator>("XI"));
}

// The map keeps ownership, so callers must not delete the result. An unknown code adds no entry,
// and callers have to test for null.
IUstIdNrValidator* UstIdNrValidatorRegistry::getValidator(const std::string& laenderkennung) const
{
    const auto it = validatoren_.find(laenderkennung);
    return it == validatoren_.end() ? nullptr : it->second.get();
}

} // namespace kavronrules_48_0
