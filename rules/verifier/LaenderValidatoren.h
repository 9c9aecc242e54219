/*
 * Declares one checker per country code behind a common interface, so that a caller can test a VAT
 * number without knowing the rules of its state. Each class joins IUstIdNrValidator with
 * UstIdNrValidatorBase and overrides two const methods: check, which answers with a bare bool and
 * gives no reason for a refusal, and getLaenderkennung, which names the code. States whose rules
 * fall into several forms, or whose numbers need letters turned into values, add private const
 * helpers. Apart from BritannienValidator no class here declares a data member, so a check leaves
 * nothing behind in the derived object.
 */
#pragma once

// The country checks of VAT identification numbers, one class per state,
// each registered by its two-letter code in UstIdNrValidatorRegistry.

#include "rules/verifier/IUstIdNrValidator.h"
#include "rules/verifier/UstIdNrValidatorBase.h"

#include <string>
#include <vector>

namespace kavronrules_48_0 {

// The smallest shape, shared by the states without helpers: two overrides and nothing else. Both
// bases are public, so a pointer to the object converts to either of them.
class AustriaValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    bool check(const std::string& nummer) const override;
    // Builds a new std::string on each call, so a caller never holds a reference into the object.
    // The text has to agree with the code the class is registered by.
    std::string getLaenderkennung() const override { return "AT"; }
};

class BelgienValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    bool check(const std::string& nummer) const override;
    std::string getLaenderkennung() const override { return "BE"; }

private:
    bool checkModulo97(const std::string& nummer) const;
};

class BulgarienValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    bool check(const std::string& nummer) const override;
    std::string getLaenderkennung() const override { return "BG"; }

private:
    // These four helpers take the digits as numbers, not as text, so the conversion has to be done
    // before the call. An int can hold more than 0 to 9, so the type does not tell a helper that
    // its input was really made of digits.
    bool checkJuristischePerson(const std::vector<int>& d) const;
    bool checkNatuerlichePerson(const std::vector<int>& d) const;
    bool checkAuslaender(const std::vector<int>& d) const;
    bool checkSonstige(const std::vector<int>& d) const;
};

// The United Kingdom and Northern Ireland share one check; the registry
// holds one object per code.
class BritannienValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    // laenderkennung must point to a constant text that outlives the object.
    explicit BritannienValidator(const char* laenderkennung) : laenderkennung_(laenderkennung) {}
    bool check(const std::string& nummer) const override;
    // Constructs the string from the stored pointer, which must be non-null and zero-terminated; a
    // null pointer would be undefined behaviour here.
    std::string getLaenderkennung() const override { return laenderkennung_; }

private:
    bool checkStandard(const std::string& nummer) const;
    bool checkBehoerde(const std::string& nummer) const;

    // Only the address is kept; nothing is copied or freed. A string literal fits, while c_str()
    // of a local string would dangle as soon as that string is gone. Copies of the object share
    // the same text.
    const char* laenderkennung_;
};

class DaenemarkValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    bool check(const std::string& nummer) const override;
    std::string getLaenderkennung() const override { return "DK"; }
};

// Not the same number as in SteuernummerVerifier: that class tests the 13-digit tax number against
// definition data handed in with the call, while check here receives nothing but the number.
class DeutschlandValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    bool check(const std::string& nummer) const override;
    std::string getLaenderkennung() const override { return "DE"; }
};

class EstlandValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    bool check(const std::string& nummer) const override;
    std::string getLaenderkennung() const override { return "EE"; }
};

class FinnlandValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    bool check(const std::string& nummer) const override;
    std::string getLaenderkennung() const override { return "FI"; }
};

class FrankreichValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    bool check(const std::string& nummer) const override;
    std::string getLaenderkennung() const override { return "FR"; }

private:
    bool checkAlteForm(const std::string& nummer) const;
    bool checkNeueForm(const std::string& nummer) const;
    // Gives a character's value as an int, ready for arithmetic. NiederlandeValidator has a
    // function of the same name that returns text, so the two cannot replace each other.
    int getZeichenwert(char c) const;
};

class GriechenlandValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    bool check(const std::string& nummer) const override;
    // VAT numbers use "EL" for Greece, not the ISO 3166 country code "GR"; a lookup by the ISO
    // code would not fit this class.
    std::string getLaenderkennung() const override { return "EL"; }
};

class IrlandValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    bool check(const std::string& nummer) const override;
    std::string getLaenderkennung() const override { return "IE"; }

private:
    bool checkNeueForm(const std::string& nummer) const;
    bool checkNeunstellig(const std::string& nummer) const;
    bool checkAlteForm(const std::string& nummer) const;
    // Has the same signature as getZusatzbuchstabenwert below, so calling one in place of the
    // other compiles without complaint.
    int getPruefbuchstabenwert(char c) const;
    int getZusatzbuchstabenwert(char c) const;
};

class ItalienValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    bool check(const std::string& nummer) const override;
    std::string getLaenderkennung() const override { return "IT"; }
};

class KroatienValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    bool check(const std::string& nummer) const override;
    // The codes follow the ISO code, not the German class name: Kroatien is "HR", Estland "EE",
    // Spanien "ES".
    std::string getLaenderkennung() const override { return "HR"; }
};

class LettlandValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    bool check(const std::string& nummer) const override;
    std::string getLaenderkennung() const override { return "LV"; }

private:
    // Both helpers take the number as text, unlike those of the same names in BulgarienValidator,
    // which expect a vector of digits.
    bool checkJuristischePerson(const std::string& nummer) const;
    bool checkNatuerlichePerson(const std::string& nummer) const;
};

class LitauenValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    bool check(const std::string& nummer) const override;
    std::string getLaenderkennung() const override { return "LT"; }

private:
    bool checkNeunstellig(const std::string& nummer) const;
    bool checkZwoelfstellig(const std::string& nummer) const;
};

class LuxemburgValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    bool check(const std::string& nummer) const override;
    std::string getLaenderkennung() const override { return "LU"; }
};

class MaltaValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    bool check(const std::string& nummer) const override;
    std::string getLaenderkennung() const override { return "MT"; }
};

class NiederlandeValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    bool check(const std::string& nummer) const override;
    std::string getLaenderkennung() const override { return "NL"; }

private:
    // The result stays text because a long run of digits need not fit an int: twelve digits
    // already exceed 32 bits.
    std::string getNumerischeDarstellung(const std::string& text) const;
    // Returns text so that one character can stand for more than one digit; appending such pieces
    // keeps every digit, where adding numbers would merge them.
    std::string getZeichenwert(char c) const;
};

class PolenValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    bool check(const std::string& nummer) const override;
    std::string getLaenderkennung() const override { return "PL"; }
};

class PortugalValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    bool check(const std::string& nummer) const override;
    std::string getLaenderkennung() const override { return "PT"; }
};

class RumaenienValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    bool check(const std::string& nummer) const override;
    std::string getLaenderkennung() const override { return "RO"; }
};

class SchwedenValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    bool check(const std::string& nummer) const override;
    std::string getLaenderkennung() const override { return "SE"; }
};

class SlowakeiValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    bool check(const std::string& nummer) const override;
    std::string getLaenderkennung() const override { return "SK"; }
};

class SlowenienValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    bool check(const std::string& nummer) const override;
    std::string getLaenderkennung() const override { return "SI"; }
};

class SpanienValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    bool check(const std::string& nummer) const override;
    std::string getLaenderkennung() const override { return "ES"; }

private:
    bool checkCifBuchstabe(const std::string& nummer) const;
    bool checkCifZiffer(const std::string& nummer) const;
    bool checkNif(const std::string& nummer) const;
    // Returns a number rather than a verdict, in the type that getCifKontrollbuchstabe accepts.
    int cifSumme(const std::string& nummer) const;
    // Goes from number to letter, the opposite direction of getZeichenwert in FrankreichValidator.
    // The NIF function below has the same signature, so the compiler does not notice a mix-up of
    // the two.
    char getCifKontrollbuchstabe(int wert) const;
    char getNifKontrollbuchstabe(int wert) const;
};

class TschechienValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    bool check(const std::string& nummer) const override;
    std::string getLaenderkennung() const override { return "CZ"; }

private:
    // All six helpers share one signature; only the name at the call keeps the forms apart.
    bool checkAchtstellig(const std::string& nummer) const;
    bool checkNeunstellig(const std::string& nummer) const;
    bool checkNeunstelligMitDatum(const std::string& nummer) const;
    bool checkSonderform(const std::string& nummer) const;
    bool checkZehnstellig(const std::string& nummer) const;
    bool checkDatumsteil(const std::string& nummer) const;
};

class UngarnValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    bool check(const std::string& nummer) const override;
    std::string getLaenderkennung() const override { return "HU"; }
};

// Nothing in such a declaration enters the class in UstIdNrValidatorRegistry; a further state
// needs that step as well as a code of its own.
class ZypernValidator : public IUstIdNrValidator, public UstIdNrValidatorBase {
public:
    bool check(const std::string& nummer) const override;
    std::string getLaenderkennung() const override { return "CY"; }
};

} // namespace kavronrules_48_0
