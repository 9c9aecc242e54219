/*
 * Gives delivery errors their German meaning and the reason the plug-in logged for them. While the
 * plug-in runs, the collector takes the latest error line as a delivery error arrives and files
 * it, or an empty string, in a list of its own. Afterwards lieferfehler() joins the result's
 * errors, the table's texts and those reasons into the list to be printed. The join goes by
 * position, so it relies on the base collector adding one entry per call.
 */
#include "host/cli/Lieferfehler.h"

#include "host/iface/LogService.h"

#include <algorithm>
#include <iterator>

namespace tavik::host::cli {

namespace {

// Every delivery error the plug-in's checks raise, by number. Each text
// says what its check tests; the checks of the header data and of the
// return transmission log their reason, the checks of the authentication
// and of the recipient do not.
constexpr LieferfehlerBedeutung kBedeutungen[] = {
    {6, "Der Copyright-Vermerk im Vorsatz (Element <Copyright>) fehlt oder ist leer.", true},
    {10010,
     "Die Steuererklärung wird mit Steuernummer an ein Finanzamt abgegeben (ordNrArt \"S\", Empfänger mit id "
     "\"F\"), aber die Steuernummer fehlt, hat weniger als vier Zeichen oder beginnt nicht mit der "
     "Bundesfinanzamtsnummer des Empfängers im NutzdatenHeader.",
     false},
    {10150,
     "Die Art der Rückübermittlung (Element <ArtRueckuebermittlung>) passt nicht zur Bescheidabholung: "
     "mit bescheid \"ja\" muss sie \"INTERNET\" lauten, sonst leer sein.",
     true},
    {10151, "Das Attribut bescheid des Elements <Rueckuebermittlung> ist leer.", true},
    {10152, "Das Attribut bescheid des Elements <Rueckuebermittlung> ist weder \"ja\" noch \"nein\".", true},
    {10153,
     "Für die Bescheidabholung einer Übermittlung ohne Signatur (Vorgang send-NoSig) fehlt der Schlüssel "
     "(Element <SchluesselRueckuebermittlung>).",
     true},
    {10155,
     "Das Element <SchluesselRueckuebermittlung> ist angegeben, obwohl keine Bescheidabholung gewünscht ist "
     "(bescheid \"nein\").",
     true},
    {10158,
     "Das Element <AdresseRueckuebermittlung> ist angegeben, obwohl keine Bescheidabholung gewünscht ist "
     "(bescheid \"nein\").",
     true},
    {10411, "Der Copyright-Vermerk im Vorsatz (Element <Copyright>) ist länger als 50 Zeichen.", true},
    {10412, "Das Element <ArtRueckuebermittlung> ist länger als 10 Zeichen.", true},
    {10413, "Das Element <SchluesselRueckuebermittlung> ist länger als 2997 Zeichen.", true},
    {10414, "Das Element <AdresseRueckuebermittlung> ist länger als 290 Zeichen.", true},
    {10421,
     "Die Versionsnummer des Datensatzes (Attribut version der Jahressteuererklaerung) fehlt, ist leer "
     "oder besteht nur aus Leerraum.",
     true},
    {10422,
     "Der Empfänger im NutzdatenHeader fehlt oder ist als Landeskürzel (id \"L\") angegeben; die Erklärung "
     "ist an ein Finanzamt (id \"F\") zu richten.",
     false},
    {10432, "Die Versionsnummer des Datensatzes (Attribut version der Jahressteuererklaerung) ist nicht 2.", true},
    {10441,
     "Die Übermittlung ist nicht authentifiziert, aber das Feld 6000021 (Signatur) ist ausgefüllt; es gehört "
     "nur zu einer authentifizierten Übermittlung.",
     false},
    {10442,
     "Die Übermittlung ist authentifiziert, aber das Feld 6000021 (Signatur) ist leer; eine authentifizierte "
     "Übermittlung muss es ausfüllen.",
     false},
};

// A new row goes in at its place by number, since one out of order stops the build. Two rows of
// the same number would pass, and the search would then find the first.
static_assert(std::is_sorted(std::begin(kBedeutungen), std::end(kBedeutungen),
                             [](const auto& a, const auto& b) { return a.nummer < b.nummer; }),
              "the table is looked up by bisection");

// getGrund() returns a reference, so "no reason" needs a string that outlives the call.
const std::string kKeinGrund;

} // namespace

const LieferfehlerBedeutung* lieferfehlerBedeutung(int32_t nummer)
{
    // Finds the first row whose number is not less than the one sought, which may be a neighbour:
    // 10154 stops at 10155, hence the comparison.
    const auto it = std::lower_bound(std::begin(kBedeutungen), std::end(kBedeutungen), nummer,
                                     [](const LieferfehlerBedeutung& b, int32_t n) { return b.nummer < n; });
    // Past 10442 there is no row to read, so the end is tested first. The result points into the
    // static table and stays valid.
    return it != std::end(kBedeutungen) && it->nummer == nummer ? it : nullptr;
}

void ErgebnisMitGruenden::addNutzdatenFehler(const std::string& nutzdatenTicket, int32_t fehlernummer)
{
    // The check logs its reason right before it records the error, so the
    // reason is the last error line since the delivery error before; a line
    // is never given to two of them.
    std::string zeile = letzterFehler_.entnimmLetzte();
    // The line was taken before the table is asked, so one logged ahead of an error such as 10441,
    // which has no logged reason, is dropped here and not left for the next error.
    const LieferfehlerBedeutung* bedeutung = lieferfehlerBedeutung(fehlernummer);
    std::string grund = bedeutung != nullptr && bedeutung->mitProtokollzeile ? std::move(zeile) : std::string();
    // An empty reason is stored too: it keeps the i-th reason beside the i-th error.
    gruende_.push_back(std::move(grund));
    ResultCollector::addNutzdatenFehler(nutzdatenTicket, fehlernummer);
}

const std::string& ErgebnisMitGruenden::getGrund(std::size_t i) const
{
    // The reference into the list holds until the next delivery error, which may move the strings.
    return i < gruende_.size() ? gruende_[i] : kKeinGrund;
}

std::vector<Lieferfehler> lieferfehler(const ResultCollector& result)
{
    // Only a collector of this program's commands knows the reasons.
    const auto* mitGruenden = dynamic_cast<const ErgebnisMitGruenden*>(&result);
    std::vector<Lieferfehler> liste;
    const auto& fehler = result.getNutzdatenfehler();
    for (std::size_t i = 0; i < fehler.size(); ++i) {
        const LieferfehlerBedeutung* bedeutung = lieferfehlerBedeutung(fehler[i].nummer);
        // The text stays a pointer into the table and is null for an unknown number, so test it
        // before printing.
        liste.push_back({fehler[i].nummer, fehler[i].nutzdatenTicket, bedeutung != nullptr ? bedeutung->text : nullptr,
                         mitGruenden != nullptr ? mitGruenden->getGrund(i) : kKeinGrund});
    }
    return liste;
}

} // namespace tavik::host::cli
