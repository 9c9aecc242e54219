#include "rules/format/FormatDefinitionZahl.h"

#include "rules/format/DefaultFehlerLookup.h"
#include "rules/format/FormatCheckContext.h"
#include "rules/iface/IMetaDataValidierung.h"
#include "rules/value/DarstellungsInformation.h"
#include "rules/value/Pattern.h"
#include "rules/value/StringHelpers.h"

namespace kavronrules_48_0 {

namespace {

// Step codes of the check; each selects its error key and runtime id.
enum Schritt : int32_t {
    UNGUELTIGE_ZEICHEN = 1,
    ZU_LANG = 2,
    MIT_VORZEICHEN = 3,
    MIT_PLUS = 4,
    IST_NULL = 5,
    FUEHRENDE_NULLEN = 6,
    HAT_DEZIMALTRENNER = 7,
    OHNE_DEZIMALTRENNER = 8,
    ZU_VIELE_VORKOMMASTELLEN = 9,
    FALSCHE_NACHKOMMASTELLEN = 10,
    NULL_MIT_VORZEICHEN = 11,
    ZU_KURZ = 12,
    ZU_KLEIN = 13,
    ZU_GROSS = 14,
};

const char* fehlerKey(int32_t schritt)
{
    switch (schritt) {
    case UNGUELTIGE_ZEICHEN: return "zahlHatUngueltigeZeichen";
    case ZU_LANG: return "zahlZuLang";
    case MIT_VORZEICHEN: return "zahlMitVorzeichen";
    case MIT_PLUS: return "zahlMitPlus";
    case IST_NULL: return "zahlIstNull";
    case FUEHRENDE_NULLEN: return "zahlHatFuehrendeNullen";
    case HAT_DEZIMALTRENNER: return "zahlHatDezimalTrenner";
    case OHNE_DEZIMALTRENNER: return "zahlOhneDezimalTrenner";
    case ZU_VIELE_VORKOMMASTELLEN: return "zahlZuvieleVorkommastellen";
    case FALSCHE_NACHKOMMASTELLEN: return "zahlFalscheAnzahlNachkommastellen";
    case NULL_MIT_VORZEICHEN: return "zahlNullEnthaeltVorzeichen";
    case ZU_KURZ: return "zahlZuKurz";
    case ZU_KLEIN: return "zahlZuKlein";
    case ZU_GROSS: return "zahlZuGross";
    }
    return "";
}

// The shape of a number text, read in one pass: an optional sign, digits,
// and optionally the separator and more digits. Every pattern of this
// format is a question about this shape, answered without a regular
// expression: "[+][0-9]+(S[0-9]+)?" is `plus()`, "[-]?[0-9]+(S[0-9]+)?"
// `allgemein()`, and the decimal-place patterns compare `nach`.
struct Zahlform {
    char vorzeichen = 0;
    std::size_t ganz = 0;
    bool trenner = false;
    std::size_t nach = 0;
    // The text is a sign, digits, separator and digits and nothing else.
    bool vollstaendig = false;

    Zahlform(const std::string& v, char sep)
    {
        std::size_t i = 0;
        if (i < v.size() && (v[i] == '+' || v[i] == '-')) {
            vorzeichen = v[i++];
        }
        const auto ziffer = [&v](std::size_t k) { return v[k] >= '0' && v[k] <= '9'; };
        while (i < v.size() && ziffer(i)) {
            ++ganz;
            ++i;
        }
        if (i < v.size() && v[i] == sep) {
            trenner = true;
            ++i;
            while (i < v.size() && ziffer(i)) {
                ++nach;
                ++i;
            }
        }
        vollstaendig = i == v.size() && ganz > 0 && (!trenner || nach > 0);
    }
    bool plus() const { return vollstaendig && vorzeichen == '+'; }
    bool allgemein() const { return vollstaendig && vorzeichen != '+'; }
};

} // namespace

FormatDefinitionZahl::FormatDefinitionZahl(const ZahlFormatDaten& d)
    : vorzeichenErlaubt_(d.vorzeichenErlaubt), nullErlaubt_(d.nullErlaubt),
      fuehrendeNullenErlaubt_(d.fuehrendeNullenErlaubt), vorkommastellen_(d.vorkommastellen),
      nachkommastellen_(d.nachkommastellen), nachkommastellenBis_(d.nachkommastellenBis), minLaenge_(d.minLaenge),
      maxLaenge_(d.maxLaenge), istGeldbetrag_(d.istGeldbetrag), minWertText_(d.minWert ? d.minWert : ""),
      maxWertText_(d.maxWert ? d.maxWert : "")
{
    if (!minWertText_.empty()) {
        minWert_ = RationalNumber(minWertText_);
    }
    if (!maxWertText_.empty()) {
        maxWert_ = RationalNumber(maxWertText_);
    }
    if (!istGeldbetrag_) {
        feldtyp_ = std::string("Zahl");
    } else if (d.nachkommastellen == 0) {
        feldtyp_ = std::string("GeldBetragOhneCent");
    } else {
        feldtyp_ = std::string("GeldBetragMitCent");
    }
    minLaengeMeta_ = static_cast<int>(d.metaMinLaenge);
    maxLaengeMeta_ = static_cast<int>(d.metaMaxLaenge);
    nachkommastellenMeta_ = static_cast<int>(d.nachkommastellen == -1 ? 0 : d.nachkommastellen);

    const int32_t n = nachkommastellen_;
    const int32_t m = nachkommastellenBis_;
    if (n > 0 && (m == n || m == -1)) {
        nullen_.assign(static_cast<std::size_t>(n), '0');
    }
    if (m > 0 && n == -1) {
        nachkommastellen_ = 0;
    }
}

int32_t FormatDefinitionZahl::runtimeId(int32_t schritt) const
{
    const bool s = vorzeichenErlaubt_;
    const int32_t n = nachkommastellen_;
    const int32_t m = nachkommastellenBis_;
    enum { ZAHL, MIT_CENT, OHNE_CENT } variante = !istGeldbetrag_ ? ZAHL : (n == 2 ? MIT_CENT : OHNE_CENT);

    // The plain number's text names the shape the record expects.
    auto formText = [&]() -> int32_t {
        if (n == 0 && (m == 0 || m == -1)) {
            return 1;
        }
        if (m > 0 && m != n) {
            return 4;
        }
        if (n <= 0) {
            return 5;
        }
        if (m == n || m == -1) {
            return s ? 3 : 2;
        }
        return 5;
    };
    auto sv = [s](int32_t mit, int32_t ohne) { return s ? mit : ohne; };

    switch (schritt) {
    case MIT_PLUS: return variante == ZAHL ? sv(8, 7) : variante == MIT_CENT ? sv(37, 36) : sv(25, 24);
    case UNGUELTIGE_ZEICHEN:
    case OHNE_DEZIMALTRENNER:
    case FALSCHE_NACHKOMMASTELLEN:
        return variante == ZAHL ? formText() : variante == MIT_CENT ? sv(35, 34) : sv(23, 22);
    case NULL_MIT_VORZEICHEN: return variante == ZAHL ? 10 : variante == MIT_CENT ? 38 : 26;
    case MIT_VORZEICHEN: return variante == ZAHL ? 7 : variante == MIT_CENT ? 36 : 24;
    case IST_NULL: return sv(16, 15);
    case HAT_DEZIMALTRENNER: return variante == ZAHL ? 9 : variante == MIT_CENT ? 34 : sv(23, 22);
    case ZU_VIELE_VORKOMMASTELLEN:
        if (variante == ZAHL) {
            return (n == 0 && m < 1) ? sv(14, 13) : sv(12, 11);
        }
        return variante == MIT_CENT ? sv(40, 39) : sv(28, 27);
    case FUEHRENDE_NULLEN: return variante == ZAHL ? 17 : variante == MIT_CENT ? 41 : 29;
    case ZU_KURZ: return variante == ZAHL ? 18 : variante == MIT_CENT ? 42 : 30;
    case ZU_LANG: return variante == ZAHL ? 19 : variante == MIT_CENT ? 43 : 31;
    case ZU_KLEIN: return variante == ZAHL ? 20 : variante == MIT_CENT ? 44 : 32;
    case ZU_GROSS: return variante == ZAHL ? 21 : variante == MIT_CENT ? 45 : 33;
    }
    return 0;
}

std::string FormatDefinitionZahl::text(int32_t schritt, char sep) const
{
    std::string t = getFormalerFehlertext(static_cast<uint32_t>(runtimeId(schritt)));
    const std::string trenner(1, sep);
    t = replaceAll(t, "<decimalSeparator>", trenner);
    t = replaceAll(t, "<decimalSeparatorInvalid>", sep == '.' ? "Kommata" : "Punkte");
    t = replaceAll(t, "<zeros>", nullen_);
    t = replaceAll(t, "<numberOfDecimalPlaces>", std::to_string(nachkommastellen_));
    t = replaceAll(t, "<maxNumberOfDecimalPlaces>", std::to_string(nachkommastellenBis_));
    t = replaceAll(t, "<numberOfDigitsBeforeDecimalPoint>", std::to_string(vorkommastellen_));
    t = replaceAll(t, "<minLength>", std::to_string(minLaenge_));
    t = replaceAll(t, "<maxLength>", std::to_string(maxLaenge_));
    t = replaceAll(t, "<minValue>", replaceChar(minWertText_, '.', sep));
    t = replaceAll(t, "<maxValue>", replaceChar(maxWertText_, '.', sep));
    return t;
}

std::optional<FormatBefund> FormatDefinitionZahl::pruefe(const std::string& v, char sep) const
{
    const int32_t n = nachkommastellen_;
    const int32_t m = nachkommastellenBis_;
    auto befund = [&](int32_t schritt) {
        return FormatBefund{fehlerKey(schritt), text(schritt, sep), static_cast<uint32_t>(runtimeId(schritt))};
    };

    // The patterns knew only the two separators; any other display
    // separator was read as the comma.
    const Zahlform form(v, sep == '.' ? '.' : ',');
    if (form.plus()) {
        return befund(MIT_PLUS);
    }
    if (!form.allgemein()) {
        return befund(UNGUELTIGE_ZEICHEN);
    }
    // One more pass counts the minus signs and the display separators and
    // looks for a digit other than 0.
    std::size_t minusZeichen = 0;
    std::size_t trennzeichen = 0;
    bool nichtNull = false;
    for (const char c : v) {
        minusZeichen += c == '-';
        trennzeichen += c == sep;
        nichtNull |= c >= '1' && c <= '9';
    }
    // The digits are what is left without the minus signs and separators.
    const std::size_t ziffern = v.size() - minusZeichen - (sep == '-' ? 0 : trennzeichen);
    if (ziffern > 15) {
        return FormatBefund{
            "stelligkeitZuLang",
            replaceAll(getFormalerFehlertext(IFormaleFehlerConstants::STELLIGKEIT_ZU_LANG), "<maxLength>", "15"),
            IFormaleFehlerConstants::STELLIGKEIT_ZU_LANG};
    }
    // The text is a sign, at most fifteen digits and a separator: it is
    // zero when no digit is other than 0, and its value is read only for
    // a bound.
    const bool null = !nichtNull;
    const bool minus = minusZeichen != 0;
    const bool hatTrenner = trennzeichen != 0;

    if (null && nullErlaubt_ && vorzeichenErlaubt_ && minus) {
        return befund(NULL_MIT_VORZEICHEN);
    }
    if (!vorzeichenErlaubt_ && minus) {
        // Only a negative zero amount where zero itself is forbidden is told
        // as the forbidden zero.
        return befund((!null || nullErlaubt_ || !istGeldbetrag_) ? MIT_VORZEICHEN : IST_NULL);
    }
    if (n == 0 && m <= 0 && hatTrenner) {
        return befund(HAT_DEZIMALTRENNER);
    }
    if (n > 0 && !hatTrenner) {
        return befund(OHNE_DEZIMALTRENNER);
    }
    // From here the text has the general shape "-?digits(S digits)?".
    const auto nach = static_cast<int64_t>(form.nach);
    if (n >= 1 && m == -1 && !(form.trenner && nach == n)) {
        return befund(FALSCHE_NACHKOMMASTELLEN);
    }
    if (m > 0 && ((n == 0 && form.trenner && nach > m) || (n > 0 && !(form.trenner && nach >= n && nach <= m)))) {
        return befund(FALSCHE_NACHKOMMASTELLEN);
    }
    if (vorkommastellen_ >= 1 && form.ganz > static_cast<std::size_t>(vorkommastellen_)) {
        return befund(ZU_VIELE_VORKOMMASTELLEN);
    }
    if (null && !nullErlaubt_) {
        return befund(IST_NULL);
    }
    if (!fuehrendeNullenErlaubt_) {
        const std::size_t p = (!v.empty() && (v[0] == '+' || v[0] == '-')) ? 1 : 0;
        if (v.size() > p + 1 && v[p] == '0' && v[p + 1] != sep) {
            return befund(FUEHRENDE_NULLEN);
        }
    }
    const auto laenge = static_cast<int64_t>(v.size());
    if (minLaenge_ != -1 && laenge < minLaenge_) {
        return befund(ZU_KURZ);
    }
    if (maxLaenge_ != -1 && laenge > maxLaenge_) {
        return befund(ZU_LANG);
    }
    if (minWertText_.empty() && maxWertText_.empty()) {
        return std::nullopt;
    }
    const RationalNumber wert(v);
    if (!minWertText_.empty() && wert < minWert_) {
        return befund(ZU_KLEIN);
    }
    if (!maxWertText_.empty() && wert > maxWert_) {
        return befund(ZU_GROSS);
    }
    return std::nullopt;
}

int32_t FormatDefinitionZahl::validate(FormatCheckContext& context, const IMetaDataValidierung* meta) const
{
    // Without presentation settings the display form is the transfer form.
    const DarstellungsInformationIntern* darstellung = context.getDarstellung();
    const char sep =
        darstellung != nullptr ? darstellung->getDezimalTrenner() : (meta != nullptr ? meta->getDezimaltrenner() : '.');
    const std::optional<FormatBefund> befund = pruefe(context.getWert(), sep);
    if (!befund) {
        return 0;
    }
    return reportContextFormalError(befund->errorKey, befund->text, context);
}

const boost::any& FormatDefinitionZahl::getProperty(const std::string& key) const
{
    if (const boost::any* wert = feldtypUndLaengen(key, feldtyp_, minLaengeMeta_, maxLaengeMeta_)) {
        return *wert;
    }
    if (key == "Nachkommastellen") {
        return nachkommastellenMeta_;
    }
    return leer_;
}

std::string FormatDefinitionZahl::getNullWert(const IMetaDataValidierung* meta,
                                              const DarstellungsInformation& darstellung) const
{
    if (nullen_.empty()) {
        return "0";
    }
    // Without a metadata view there is no data-kind separator to fall back
    // on; the transfer form's point stands in for it.
    const DarstellungsInformationIntern intern(meta != nullptr ? meta->getDezimaltrenner() : '.', darstellung,
                                               meta != nullptr ? meta->getVZJahr() : 2000);
    return "0" + std::string(1, intern.getDezimalTrenner()) + nullen_;
}

std::string FormatDefinitionZahl::convert(const std::string& value, const DarstellungsInformationIntern& darstellung,
                                          bool toDisplay, const IDefdatenSteuernummer*) const
{
    if (value.empty() || !darstellung.isDezimalTrennerGegeben()) {
        return value;
    }
    if (toDisplay) {
        return replaceChar(value, darstellung.getStandardDezimalTrenner(), darstellung.getDezimalTrenner());
    }
    return replaceChar(value, darstellung.getDezimalTrenner(), darstellung.getStandardDezimalTrenner());
}

int32_t FormatDefinitionZahl::compare(const std::string& a, const std::string& b) const
{
    const RationalNumber x(a);
    const RationalNumber y(b);
    if (x < y) {
        return -1;
    }
    if (x > y) {
        return 1;
    }
    return 0;
}

} // namespace kavronrules_48_0
