#pragma once

#include <cstdint>

namespace kavronrules_48_0 {

// The error numbers of the predefined field types. The hundreds name the
// type (1 BIC ... 17 business identification number); 0 means valid and -1
// is the catalogue's number for "one text for every number of the key".
class IFeldtypVordefiniertFehlerIds {
public:
    // In the catalogue: one text for every number of an error key.
    static constexpr int32_t ERRORKEY_VERWENDET_KEINE_FEHLERIDS = -1;
    static constexpr int32_t KEIN_FEHLER = 0;

    static constexpr int32_t BIC_FORMAT = 101;
    static constexpr int32_t BIC_LAND = 102;

    static constexpr int32_t BUFANR_FORMAT = 201;
    static constexpr int32_t BUFANR_UNBEKANNT = 202;

    static constexpr int32_t BUNDESSTEUERNUMMER_UNGUELTIG = 301;

    // Shared by DATUM_MMJJ and DATUM_TTMMJJ.
    static constexpr int32_t DATUM_UNGUELTIG = 401;

    static constexpr int32_t EMAIL_UNGUELTIG = 501;

    static constexpr int32_t IBAN_FORMAT = 601;
    static constexpr int32_t IBAN_LAND = 602;
    static constexpr int32_t IBAN_LAENDERFORMAT = 603;
    static constexpr int32_t IBAN_PRUEFZIFFER = 604;

    static constexpr int32_t IDNR_KEINE_ZIFFERN = 701;
    static constexpr int32_t IDNR_ZIFFERNVERTEILUNG = 702;
    static constexpr int32_t IDNR_LAENGE = 703;
    static constexpr int32_t IDNR_PRUEFZIFFER = 704;
    // A valid test number: reported under its own key, the value is kept.
    static constexpr int32_t IDNR_TESTNUMMER = 705;

    static constexpr int32_t LAENDERKUERZEL_UNBEKANNT = 801;

    static constexpr int32_t USTIDNR_FORMAT = 901;
    static constexpr int32_t USTIDNR_LAENGE_DE = 902;
    static constexpr int32_t USTIDNR_ZU_KURZ = 903;
    static constexpr int32_t USTIDNR_ZU_LANG = 904;
    static constexpr int32_t USTIDNR_UNGUELTIG = 905;

    static constexpr int32_t STEUERNUMMER_FORMAT = 1001;
    static constexpr int32_t STEUERNUMMER_FINANZAMT = 1002;
    static constexpr int32_t STEUERNUMMER_BEZIRK = 1003;
    static constexpr int32_t STEUERNUMMER_MUSTER = 1004;
    static constexpr int32_t STEUERNUMMER_PRUEFZIFFER = 1005;

    static constexpr int32_t DEUTSCHE_USTIDNR_LAENGE = 1101;
    static constexpr int32_t DEUTSCHE_USTIDNR_FORMAT = 1102;
    static constexpr int32_t DEUTSCHE_USTIDNR_UNGUELTIG = 1103;

    static constexpr int32_t EWAZ_FORMAT = 1601;
    static constexpr int32_t EWAZ_FINANZAMT = 1602;
    static constexpr int32_t EWAZ_PRUEFZIFFER = 1603;
    static constexpr int32_t EWAZ_FUENFTE_ZIFFER = 1606;

    static constexpr int32_t WIDNR_FORMAT = 1701;
    static constexpr int32_t WIDNR_PRUEFZIFFER = 1702;

    virtual ~IFeldtypVordefiniertFehlerIds() = default;
};

} // namespace kavronrules_48_0
