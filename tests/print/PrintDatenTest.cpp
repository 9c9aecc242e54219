// The print data over one declaration block: values, field metadata, SbKz
// texts, display texts, path lookups, and the index normalisation.
#include "comp/tavikzop2/print/PrintDaten.h"
#include "comp/tavikzop2/daten/ZOPErklDaten.h"
#include "form/PluginEntry.h"
#include "host/lib/HostLogService.h"
#include "rules/iface/IERValidator.h"

#include <gtest/gtest.h>

using tavik::zop2::PrintDaten;
using tavik::zop2::ZOPErklDaten;
using tavik::zop2::ZOPIdentifier;

namespace {

const std::string kRechtsform = "/EUER/AnlEUER801/6000602";
const std::string kBetrag = "/EUER/AnlEUER801/6000201";

// Holds the field values the tests print from. daten() passes the address of erkl on, so a Block
// has to be declared before the PrintDaten made from it and stay alive as long.
struct Block {
    Block()
    {
        erkl.addWert(ZOPIdentifier(kRechtsform, {1, 1}), "14");
        erkl.addWert(ZOPIdentifier(kBetrag, {1, 1}), "58400,00");
        erkl.addWert(ZOPIdentifier("/SE/SE_Beteiligter/6300001", {1, 1}, 1), "Anna");
    }
    PrintDaten daten(uint32_t index = 0, uint32_t anzahl = 1)
    {
        return PrintDaten(&erkl, index, anzahl, tavik::euer::getValidator(), nullptr, "a.pdf", nullptr);
    }
    ZOPErklDaten erkl;
};

} // namespace

TEST(PrintDaten, DisplayTextOfEnumerationKeys)
{
    Block b;
    const PrintDaten d = b.daten();
    EXPECT_EQ(d.getAnzeigetext(kRechtsform, "14"), "Angehörige(r) der freien Berufe");
    // The capture starts after the successful lookup, so the lines found below come from the two
    // fallbacks. An undefined key and a field without display texts both return the key itself,
    // and differ only in the line they log.
    tavik::host::Protokollmitschnitt log;
    EXPECT_EQ(d.getAnzeigetext(kRechtsform, "17"), "17");
    EXPECT_TRUE(log.enthaelt("Schluesselwert '17' ist fuer " + kRechtsform + " nicht definiert"));
    EXPECT_EQ(d.getAnzeigetext(kBetrag, "5"), "5");
    EXPECT_TRUE(log.enthaelt("Oberflaechenwert konnte nicht bestimmt werden, Feldname: " + kBetrag));
}

TEST(PrintDaten, MetadataOfFieldsAndOfUnknownPaths)
{
    Block b;
    PrintDaten d = b.daten();
    const ZOPIdentifier betrag(kBetrag, {1, 1});
    EXPECT_EQ(d.getFeldtyp(betrag), "GeldBetragMitCent");
    EXPECT_EQ(d.getNachkommastellen(betrag), 2u);
    // 4294967295 is the largest uint32_t. A known field can answer it where an unknown path
    // answers 0, so the result is a digit count only after both cases are ruled out.
    EXPECT_EQ(d.getNachkommastellen(ZOPIdentifier("/EUER/AnlEUER801/6000016", {1, 1})), 4294967295u);
    EXPECT_EQ(d.getSbKzWert(betrag), "119");
    EXPECT_EQ(d.getSbKzEintrag(betrag), "20");
    d.setOhneSbKz(true);
    EXPECT_EQ(d.getSbKzWert(betrag), "");
    EXPECT_EQ(d.getSbKzEintrag(betrag), "");

    tavik::host::Protokollmitschnitt log;
    EXPECT_EQ(d.getNachkommastellen(ZOPIdentifier("/X/unbekannt", {1, 1})), 0u);
    EXPECT_TRUE(log.enthaelt("Meta-Informationen zum Feld /X/unbekannt nicht gefunden"));
    // Counted after the first unknown path has logged its line. The three lookups below may add
    // one line between them, so an unknown path must not always log.
    const auto zeilen = log.texte().size();
    EXPECT_EQ(d.getFeldtyp(ZOPIdentifier("/_intern", {1, 1})), "");
    EXPECT_FALSE(d.istErsteSeiteFeld(ZOPIdentifier("/_intern", {1, 1})));
    // A path of one character is no field either, and no reason to stop.
    EXPECT_EQ(d.getFormat(ZOPIdentifier("/", {1, 1})), "");
    EXPECT_EQ(log.texte().size(), zeilen + 1);
}

TEST(PrintDaten, PathsAndFieldNumbersFindTheFirstOccurrence)
{
    Block b;
    const PrintDaten d = b.daten(1, 3);
    EXPECT_EQ(d.getBlockIndex(), 1u);
    EXPECT_EQ(d.getBlockAnzahl(), 3u);
    EXPECT_EQ(d.getPdfDateiname(), "a.pdf");
    EXPECT_TRUE(d.hatFeld(kBetrag));
    // Stored only with an Untersachbereich: not at the path's first occurrence.
    EXPECT_FALSE(d.hatFeld("/SE/SE_Beteiligter/6300001"));
    std::shared_ptr<tavik::plugin2::iface::IPrintDatenIterator> it;
    ASSERT_TRUE(d.createIterator(kBetrag, it));
    EXPECT_EQ(it->getWert(), "58400,00");
    EXPECT_FALSE(d.createIterator("/SE/SE_Beteiligter/6300001", it));

    std::string pfad;
    EXPECT_TRUE(d.findeFeldPfad("6000201", pfad));
    EXPECT_EQ(pfad, kBetrag);
    EXPECT_EQ(d.getWertZuName("6000201"), "58400,00");
    // A number the catalogue knows but the block has no value for reads as empty. Only a number
    // that leads to no field throws, as the next call shows.
    EXPECT_EQ(d.getWertZuName("6000016"), "");
    try {
        d.getWertZuName("9999999");
        FAIL() << "no exception";
    } catch (const tavik::print2::AbortPrintException& e) {
        EXPECT_EQ(e.getMessage(), "Feld \"9999999\" ist nicht in Daten vorhanden oder ist nicht eindeutig.");
    }
}

TEST(PrintDaten, WithoutIndexFieldsTheBlockStaysAsRead)
{
    Block b;
    // A copy, not a reference: the constructor gets a pointer through which it could renumber the
    // block, and a reference would then compare the map with itself.
    const auto vorher = b.erkl.getFeldwertMap();
    const PrintDaten d = b.daten();
    EXPECT_EQ(b.erkl.getFeldwertMap(), vorher);
}

TEST(PrintDatenIndex, OccurrencesAreRenumberedByTheRankOfTheirIndexValue)
{
    namespace idx = tavik::zop2::PrintDatenIndex;
    ZOPErklDaten erkl;
    // Three occurrences of the container /K (first index), with index values 10, 9, 10.
    const char* werte[] = {"10", "9", "10"};
    for (int32_t i = 1; i <= 3; ++i) {
        erkl.addWert(ZOPIdentifier("/K/I", {i, 1}), werte[i - 1]);
        erkl.addWert(ZOPIdentifier("/K/F", {i, 1}), "f" + std::to_string(i));
    }
    // The fourth has no index value; the preset fills it in.
    erkl.addWert(ZOPIdentifier("/K/F", {4, 1}), "f4");
    tavik::zop2::IndexKontext k;
    k.kontextPfad = "/K";
    k.indexFeldPfad = "/K/I";
    k.indexFeldEbenen = 2;
    k.kontextEbenen = 1;
    // Maps an index value to its new occurrence number. 9 comes before 10 as a number, so it gets
    // 1, although the text "10" sorts before "9".
    k.nummerierung = {{"9", 1}, {"10", 2}};
    k.vorgabewert = "9";
    const tavik::zop2::IndexKontextTabelle tabelle{{"/K", k}};
    // Has to run before the renumbering, which looks up the index value of each occurrence. The
    // fourth occurrence has none until this call gives it "9".
    idx::ergaenzeIndexFeldVorgaben(erkl, tabelle);
    EXPECT_EQ(erkl.getWert(ZOPIdentifier("/K/I", {4, 1})), "9");
    tavik::zop2::FeldwertMap neu;
    idx::nummeriereFelder(erkl, neu, tabelle, *tavik::euer::getValidator()->getMeta());
    // 10 keeps number 2; the third occurrence meets the first, whose value stays.
    EXPECT_EQ(neu.at(ZOPIdentifier("/K/F", {2, 1})), "f1");
    // The second and the fourth occurrence both have index value 9 and so both map to number 1.
    // The first to arrive keeps the place: f2 stays and f4 is dropped.
    EXPECT_EQ(neu.at(ZOPIdentifier("/K/F", {1, 1})), "f2");
    // Two distinct index values give two numbers, so nothing is left at 3.
    EXPECT_EQ(neu.count(ZOPIdentifier("/K/F", {3, 1})), 0u);
    EXPECT_TRUE(idx::vergleicheZahl("9", "10"));
    EXPECT_FALSE(idx::vergleicheText("9", "10"));
    // Only proper prefixes, shortest first; the full path is not among them.
    EXPECT_EQ(idx::praefixe("/A/B/C"), (std::vector<std::string>{"/A", "/A/B"}));
}
