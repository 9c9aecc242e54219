// The texts behind legal-form and religion keys.
#include "comp/tavikzop2/basis/HostLog.h"
#include "comp/tavikzop2/print/IteratorAttendants.h"
#include "util/Conversions.h"
#include "util/NumberText.h"

#include <map>

namespace tavik::print2 {

using tavik::zop2::writeLog;

namespace {

const char* const kUnbekannt = "Schlüssel unbekannt";

// The table is built on the first call and then shared. Its numbering has gaps, for instance 17,
// 18 and 30, so callers must expect a miss.
const std::map<int, const char*>& rechtsformen()
{
    static const std::map<int, const char*> tabelle = {
        {11, "Hausgewerbetreibende oder gleichgestellte Person nach dem Heimarbeitergesetz"},
        {12, "Sonstige(r) Einzelgewerbetreibende(r) (außer Hausgewerbetreibende oder gleichgestellte Person nach dem "
             "Heimarbeitergesetz)"},
        {13, "Land- oder Forstwirt"},
        {14, "Angehörige(r) der freien Berufe"},
        {15, "Sonstige selbstständig tätige Person"},
        {16, "Person mit Beteiligungen an gewerbl. Personengesellschaften"},
        {19, "Sonstige natürliche Person"},
        {20, "Atypische stille Gesellschaft"},
        {21, "Offene Handelsgesellschaft"},
        {22, "Kommanditgesellschaft"},
        {23, "GmbH u. Co. KG"},
        {24, "GmbH u. Co. OHG"},
        {25, "Aktiengesellschaft u. Co. KG"},
        {26, "Aktiengesellschaft u. Co. OHG"},
        {27, "Gesellschaft des bürgerlichen Rechts"},
        {28, "Europäische wirtschaftliche Interessenvereinigung"},
        {29, "Sonstige Personengesellschaft (z.B. Grundstücksgemeinschaft o.Ä.)"},
        {31, "Aktiengesellschaft"},
        {32, "Kommanditgesellschaft auf Aktien"},
        {33, "Kolonialgesellschaft"},
        {34, "Bergrechtliche Gewerkschaft"},
        {35, "Gesellschaft mit beschränkter Haftung"},
        {36, "Europäische Aktiengesellschaft"},
        {37, "Unternehmergesellschaft (haftungsbeschränkt)"},
        {39, "Sonstige Kapitalgesellschaft"},
        {41, "Kreditgenossenschaft, die Kredite ausschließlich an ihre Mitglieder gewährt"},
        {42, "Zentralkasse, die Kredite ausschließlich an ihre Mitglieder gewährt und sich auf genossenschaftl. "
             "Aufgaben beschränkt"},
        {43, "Landwirtschaftl. Nutzungs- oder Verwaltungsgenossenschaft"},
        {44, "Realgemeinde"},
        {45, "SCE Europäische Genossenschaft"},
        {49, "Andere Erwerbs- oder Wirtschaftsgenossenschaft"},
        {51, "Versicherungsverein auf Gegenseitigkeit"},
        {59, "Sonstige juristische Person des privaten Rechts"},
        {61, "Nichtrechtsfähiger Verein, Anstalt, Stiftung oder anderes Zweckvermögen"},
        {71, "Staatsbank"},
        {72, "Öffentliche oder unter Staatsaufsicht stehende Sparkasse"},
        {73, "Sonstige Kreditanstalt des öffentlichen Rechts"},
        {74, "Öffentl.-rechtl. Versorgungs-, Verkehrs- oder Hafenbetrieb"},
        {79, "Sonstiger Betrieb gewerblicher Art von jur. Personen des öffentlichen Rechts"},
        {81, "Gebietskörperschaft"},
        {82, "Öffentl.-rechtl. Religionsgemeinschaft"},
        {83, "Sonstige juristische Personen des öffentlichen Rechts"},
        {91, "Ausländische Körperschaft"},
        {92, "Ausländische Personengesellschaft"},
        {99, "Sonstige ausländische Rechtsform"},
    };
    return tabelle;
}

// A religion key's texts: before 2012 (null where the key was not yet in
// use, with the first year it was) and from 2012 on.
struct Religion {
    const char* key;
    const char* bis2011;
    // 0 sets no lower bound. It has no effect in rows whose old text is null, since those give no
    // text before 2012 anyway.
    int ab; // first year of the old text
    const char* ab2012;
};

const Religion kReligionen[] = {
    {"01", "evangelisch-lutherisch", 0, "Evangelisch-lutherisch"},
    {"02", "evangelisch", 0, "Evangelisch"},
    {"03", "römisch-katholisch", 0, "Römisch-katholisch"},
    {"04", "altkatholisch", 0, "Altkatholisch"},
    {"05", "evangelisch-reformiert", 0, "Evangelisch-reformiert"},
    {"06", "evangelisch-uniert", 0, nullptr},
    {"07", "franz. reformiert", 0, "Französisch-reformiert"},
    {"08", "israelitisch", 0, nullptr},
    {"09", "jüdisch", 0, nullptr},
    {"11", "keine Religion", 0, "nicht kirchensteuerpflichtig"},
    {"12", "israelitisch-württembergisch", 0, "Israelitische Religionsgemeinschaft Württemberg"},
    {"13", "freireligiös - badisch", 0, "Freireligiöse Landesgemeinde Baden"},
    {"14", "freireligiös - Pfalz", 0, "Freireligiöse Landesgemeinde Pfalz"},
    {"15", "freireligiös - Mainz", 0, "Freireligiöse Gemeinde Mainz"},
    {"16", "freie Religionsgemeinschaft Alzey", 0, "Freie Religionsgemeinschaft Alzey"},
    {"17", "freireligiöse Gemeinde Offenbach", 0, "Freireligiöse Gemeinde Offenbach"},
    {"18", "israelitische Kultussteuer Frankfurt", 0, "Jüdische Gemeinde Frankfurt (Hessen)"},
    {"19", "israelitische Kultussteuer Land Hessen", 0, "Jüdische Gemeinden im Landesverband Hessen"},
    {"20", "evangelisch-reformierte Kirche Bückeburg", 2000, "Evangelisch-reformierte Kirche Bückeburg"},
    {"21", "evangelisch-reformierte Kirche Stadthagen", 2000, "Evangelisch-reformierte Kirche Stadthagen"},
    {"22", "evangelisch-reformierte Gemeinde Göttingen", 2000, "Evangelisch-reformierte Gemeinde Göttingen"},
    {"23", "jüdische Gemeinde Hannover", 2000, "Jüdische Gemeinde Hannover"},
    {"24", "jüdische Gemeinde Hamburg", 2006, "Jüdische Gemeinde Hamburg"},
    {"25", nullptr, 0, "Israelitische Religionsgemeinschaft Baden"},
    {"26", nullptr, 0, "Landesverband der israelitischen Kultusgemeinden in Bayern"},
    {"27", nullptr, 0, "Jüdische Kultusgemeinden Bad Kreuznach und Koblenz"},
    {"28", nullptr, 0, "Israelitisch (Saarland)"},
    {"29", nullptr, 0, "Nordrhein-Westfalen: Israelitisch (jüdisch)"},
};

// The number of the free-text field of key "10" for a religion field; empty
// for any other field.
std::string freitextFeld(const std::string& nummer)
{
    // Accepts basis + 2 and basis + 10 to basis + 21. For 100400 that is 100402 and 100410 to
    // 100421; for 101000 it is 101002 and 101010 to 101021. The fallback -1 lies outside both
    // groups.
    auto isIn = [&](int basis) {
        const int n = tavik::util::toInt(nummer, -1);
        return n == basis + 2 || (n >= basis + 10 && n <= basis + 21);
    };
    if (nummer.size() != 7 || !tavik::util::allDigits(nummer)) return {};
    if (!isIn(100400) && !isIn(101000)) return {};
    std::string frei = std::to_string(tavik::util::toInt(nummer) + 20);
    // to_string drops the leading zero. The accepted ranges keep the sum at six digits, so the
    // subtraction cannot wrap and exactly one zero is put back.
    return std::string(7 - frei.size(), '0') + frei;
}

} // namespace

// Text that is no integer and a number outside the table get the same answer, kUnbekannt, so the
// caller never sees an empty string. "35" gives the entry for the Gesellschaft mit beschränkter
// Haftung, "30" gives kUnbekannt.
std::string rechtsformText(const std::string& wert)
{
    if (!tavik::util::isInteger(wert)) return kUnbekannt;
    const auto it = rechtsformen().find(tavik::util::toInt(wert, 0));
    return it == rechtsformen().end() ? kUnbekannt : it->second;
}

std::string BasicIteratorAttendant::getRechtsformText(const BaseIntrusivePtr<DataField>& field)
{
    // The field is dereferenced without a test, so callers must pass one that is set.
    return rechtsformText(field->getWert());
}

// Maps a religion key to its text for the given year. Key "10" takes its text from a neighbouring
// field found through freitextFeld; other keys are looked up in kReligionen. The result is empty
// when the data service cannot be reached, which differs from kUnbekannt for a key without a text.
std::string BasicIteratorAttendant::ersetzeReligionsschluessel(FormatState* state,
                                                               const BaseIntrusivePtr<DataField>& field, int32_t jahr)
{
    std::shared_ptr<DataSetServiceTavikDataImpl> service;
    if (!getDataSetService(state, service)) return {};
    const std::string wert = field->getWert();
    const std::string kennung = field->getFeldkennung();
    const auto slash = kennung.rfind('/');
    // The field key may be a path; its number is the part after the last slash, or the whole key
    // when there is no slash. freitextFeld needs the bare seven digits.
    const std::string nummer = slash == std::string::npos ? kennung : kennung.substr(slash + 1);
    writeLog(1, "Veranlagerungszeitraum fuer Religion: ", jahr);
    const std::string frei = freitextFeld(nummer);
    writeLog(1, "Religionskey wird ersetzt");
    if (wert == "10") {
        writeLog(1, "freieReligionField gelesen.");
        BaseIntrusivePtr<DataField> freiFeld;
        // Once the free-text field is found its value is returned as it is, even if empty. The
        // general word below serves fields outside the known ranges and forms where the free-text
        // field is absent.
        if (!frei.empty() && service->findDataField(frei, freiFeld)) return freiFeld->getWert();
        return jahr >= 2012 ? "Sonstige" : "sonstige";
    }
    for (const Religion& r : kReligionen) {
        // A comparison of text, not of numbers: "1" does not match "01".
        if (wert != r.key) continue;
        // From 2012 the new text counts, before that the old one if its first year has been
        // reached. Key "24" gives kUnbekannt for 2005, "jüdische Gemeinde Hamburg" for 2006 to
        // 2011 and "Jüdische Gemeinde Hamburg" from 2012. Key "25" gives kUnbekannt for 2011,
        // because its old text is null.
        const char* text = jahr >= 2012 ? r.ab2012 : (jahr >= r.ab ? r.bis2011 : nullptr);
        return text != nullptr ? text : kUnbekannt;
    }
    return kUnbekannt;
}

} // namespace tavik::print2
