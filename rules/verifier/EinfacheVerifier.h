#pragma once

// The verifiers of the predefined types whose values keep their form: they
// test a value and convert it to itself.

#include "rules/iface/IDefdatenSteuernummer.h"
#include "rules/iface/IFeldtypVordefiniert.h"

#include <string>

namespace kavronrules_48_0 {

#define TAVIK_EINFACHER_VERIFIER(Klasse)                                                                               \
    class Klasse : public IFeldtypVordefiniert {                                                                       \
    public:                                                                                                            \
        static Klasse& getInstance();                                                                                  \
        int verify(const std::string& wert, const IDefdatenSteuernummer* defdaten) override;                           \
        /* The value keeps its form in both directions, valid or not. */                                               \
        KonvertierungsErgebnis convert(const std::string& wert, const IDefdatenSteuernummer*) override                 \
        {                                                                                                              \
            return {wert, ""};                                                                                         \
        }                                                                                                              \
        KonvertierungsErgebnis convertBack(const std::string& wert, const IDefdatenSteuernummer*) override             \
        {                                                                                                              \
            return {wert, ""};                                                                                         \
        }                                                                                                              \
    }

// Business identifier code of a bank: 101 form, 102 country not supported.
TAVIK_EINFACHER_VERIFIER(BICVerifier);
// International bank account number: 601 form, 602 country, 603 the
// country's form, 604 check digits.
TAVIK_EINFACHER_VERIFIER(IBANVerifier);
// MM.JJ and TT.MM.JJ: 401.
TAVIK_EINFACHER_VERIFIER(DatumMMJJVerifier);
TAVIK_EINFACHER_VERIFIER(DatumTTMMJJVerifier);
// Decided by the host's definition data: 801.
TAVIK_EINFACHER_VERIFIER(LaenderkuerzelVerifier);
// 501: the form, or a top-level domain outside the carried list.
TAVIK_EINFACHER_VERIFIER(EMailVerifier);
// Tax identification number: 701-704; 705 for a valid test number.
TAVIK_EINFACHER_VERIFIER(IdNrVerifier);
// Business identification number "DE" and nine digits: 1701, 1702.
TAVIK_EINFACHER_VERIFIER(WIdNrVerifier);
// Federal tax number (13 digits from "91160"): 301.
TAVIK_EINFACHER_VERIFIER(BundessteuernummerVerifier);
// Four-digit tax office number: 201 form, 202 unknown to the host.
TAVIK_EINFACHER_VERIFIER(BundesfinanzamtsnummerVerifier);
// VAT identification number with its country prefix: 901-905.
TAVIK_EINFACHER_VERIFIER(UStIdNrVerifier);
// German VAT identification number without prefix: 1101-1103.
TAVIK_EINFACHER_VERIFIER(DeutscheUStIdNrVerifier);

#undef TAVIK_EINFACHER_VERIFIER

} // namespace kavronrules_48_0
