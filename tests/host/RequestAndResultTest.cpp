/*
 * Checks how a request guards the marked range inside its XML text and owns its data block, and
 * how a result collector stores findings and gives them back unchanged. Findings go in either
 * through an entry from createEintrag, filled by setters and handed to an add call, or by value
 * through addFehler. They come out through getBefunde, getBefund or a BefundLeser, and are
 * compared with the expected values in the order they were added. Several cases repeat keys,
 * fields and near-identical texts on purpose, because the collector keeps such parts packed and
 * has to rebuild each finding exactly.
 */
#include "host/lib/Request.h"
#include "host/lib/ResultCollector.h"
#include "host/lib/StandInHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using tavik::host::Request;
using tavik::host::ResultCollector;

// Data block that reports its own destruction, so a test can tell when ownership ends. The counter
// belongs to the test and has to outlive the block, since the destructor writes through the
// pointer.
class Nutzdaten : public tavik::plugin2::iface::INutzdaten {
public:
    explicit Nutzdaten(int* deleted) : deleted_(deleted) {}
    ~Nutzdaten() override { ++*deleted_; }
    void dump() const override {}

private:
    int* deleted_;
};

TEST(Request, TakesOnlyARangeInsideItsXml)
{
    // The text is 15 characters long: offset 3 with length 8 cuts out exactly "<b>x</b>", and
    // offset 15 is the end of the text.
    Request r("<a><b>x</b></a>");
    // The ranges below are pointers into the request's own text, so this address has to come from
    // r itself; an equal string stored elsewhere would not do.
    const char* xml = r.getXml().data();
    r.setNutzdatenblock(xml + 3, 8);
    ASSERT_TRUE(r.getNutzdatenblock().has_value());
    EXPECT_EQ(*r.getNutzdatenblock(), "<b>x</b>");

    // An empty range right at the end still counts as inside: it gives a present but empty block,
    // not a missing one.
    r.setNutzdatenblock(xml + 15, 0);
    EXPECT_EQ(*r.getNutzdatenblock(), "");
    EXPECT_FALSE(r.hasUngueltigenBereich());

    const std::string fremd = "anderswo";
    // Each pair breaks the bounds differently: 3 + 13 = 16 runs one past the 15 characters, offset
    // 16 starts beyond the end, then come a foreign string and a null pointer. In the last pair, 1
    // plus the largest size_t wraps to 0, so a check that merely adds offset and length would
    // accept it.
    for (auto [beginn, laenge] : {std::pair<const char*, std::size_t>{xml + 3, 13},
                                  {xml + 16, 0},
                                  {fremd.data(), 2},
                                  {nullptr, 0},
                                  {xml + 1, static_cast<std::size_t>(-1)}}) {
        r.setNutzdatenblock(beginn, laenge);
        // The valid empty block set before the loop must be gone as well: a refused range clears
        // the old one instead of leaving it in force.
        EXPECT_FALSE(r.getNutzdatenblock().has_value());
        EXPECT_TRUE(r.hasUngueltigenBereich());
    }
}

TEST(Request, OwnsTheDataBlocksUntilTheyArePassedOn)
{
    // Declared outside the inner scope because both blocks write to it while that scope is being
    // torn down.
    int deleted = 0;
    {
        Request r;
        r.setNutzdaten(std::make_unique<Nutzdaten>(&deleted));
        // Setting a second block destroys the first at once, which is why the count is already 1
        // while r is still alive.
        r.setNutzdaten(std::make_unique<Nutzdaten>(&deleted));
        EXPECT_EQ(deleted, 1);
        Request weiter;
        // Ownership moves from r to weiter, leaving r with a null pointer. Only weiter deletes the
        // second block at the end of the scope, so the final count is 2; a block owned by both
        // would be deleted twice.
        weiter.setNutzdaten(r.takeNutzdaten());
        EXPECT_EQ(r.getNutzdaten(), nullptr);
        EXPECT_NE(weiter.getNutzdaten(), nullptr);
    }
    EXPECT_EQ(deleted, 2);
}

TEST(ResultCollector, KeepsCopiesInOrderAndKnowsWhenErrorsWereRecorded)
{
    ResultCollector c;
    EXPECT_EQ(c.hasFehler(), 0u);
    {
        // The entry dies at the end of this scope, before the findings are read, so the later
        // checks pass only if the collector took its own copy.
        auto e = c.createEintrag();
        e->setFeldkennung("6000027");
        e->setKontext({{"Zeile", "3"}});
        e->setText("Hinweis");
        c.addHinweisEintrag(*e);
    }
    // A recorded Hinweis does not count as an error, and neither do the tele numbers set next.
    EXPECT_EQ(c.hasFehler(), 0u);
    c.setTeleNummer("A1B", "T1");
    // The second argument is the key: a repeated "T1" replaces "A1B" with "C2D".
    c.setTeleNummer("C2D", "T1");
    EXPECT_EQ(c.getTeleNummern().at("T1"), "C2D");
    EXPECT_EQ(c.hasFehler(), 0u);

    c.addFehler("T1", "name", "", "", "", {}, "", "", "formalePruefung", "ZeichenNichtImZeichensatz", "Text");
    EXPECT_NE(c.hasFehler(), 0u);
    ASSERT_EQ(c.getBefunde().size(), 2u);
    EXPECT_EQ(c.getBefunde()[0].art, ResultCollector::Art::Hinweis);
    EXPECT_EQ(c.getBefunde()[0].eintrag.getKontext(), (tavik::plugin2::iface::Kontext{{"Zeile", "3"}}));
    EXPECT_EQ(c.getBefunde()[1].eintrag.getFehlerschluessel(), "ZeichenNichtImZeichensatz");

    // A fresh collector is needed, because c already holds an error and would answer non-zero
    // whatever this call did.
    ResultCollector nurLieferfehler;
    nurLieferfehler.addNutzdatenFehler("T1", 10421);
    EXPECT_NE(nurLieferfehler.hasFehler(), 0u);
}

TEST(ResultCollector, KeepsWhichPartsOfAnEntryWereSet)
{
    // Never set and set to the empty text read alike but are kept apart;
    // the parts given by value are all set.
    using tavik::host::ResultEintragImpl;
    using Teil = ResultEintragImpl::Teil;
    ResultCollector c;
    {
        auto e = c.createEintrag();
        e->setFeldkennung("6000027");
        // Setting the empty text still marks the part as set, unlike the parts this entry never
        // touches.
        e->setUsb("");
        e->setText("ohne Zeile");
        c.addFehlerEintrag(*e);
        // The same entry is changed and added again. The finding already stored must not gain the
        // line number, which the loop over the unset parts checks on finding 0.
        e->setZeilennummer("12");
        c.addFehlerEintrag(*e);
    }
    // Passing by value marks all eleven parts as set, even those given as empty strings or an
    // empty context.
    c.addFehler("T1", "name", "", "", "", {}, "", "", "formalePruefung", "k", "Text");
    ASSERT_EQ(c.getAnzahlBefunde(), 3u);
    const ResultEintragImpl erster = c.getBefund(0).eintrag;
    EXPECT_TRUE(erster.isGesetzt(Teil::Feldkennung));
    EXPECT_TRUE(erster.isGesetzt(Teil::Usb));
    EXPECT_TRUE(erster.isGesetzt(Teil::Text));
    // These eight, with the three checked above, make up all eleven parts.
    for (Teil nie : {Teil::NutzdatenTicket, Teil::Index, Teil::LfdNr, Teil::Zeilennummer, Teil::Kontext,
                     Teil::PrivateKennnummer, Teil::Kategorie, Teil::Fehlerschluessel}) {
        EXPECT_FALSE(erster.isGesetzt(nie)) << static_cast<unsigned>(nie);
    }
    EXPECT_EQ(erster.getText(), "ohne Zeile");
    // Same parts but the line: a finding of its own head.
    EXPECT_TRUE(c.getBefund(1).eintrag.isGesetzt(Teil::Zeilennummer));
    EXPECT_EQ(c.getBefund(1).eintrag.getZeilennummer(), "12");
    EXPECT_EQ(c.getBefund(2).eintrag.getGesetzt(), ResultEintragImpl::kAlleTeile);
    // A copy keeps what was set.
    EXPECT_EQ(ResultEintragImpl(erster).getGesetzt(), erster.getGesetzt());
}

TEST(ResultCollector, AFreshEntryHoldsNothingOfTheOneBefore)
{
    // Entries made one after the other on a thread take over what the one
    // destroyed before left; a new one reads empty all the same, and two
    // alive at once, or a copy, hold their own parts.
    using tavik::host::ResultEintragImpl;
    ResultCollector c;
    // Fills all eleven parts, ending each value in the given mark, so that a value left over from
    // another entry can be traced to its source. A new part has to be added here and in leer, or
    // the comparison with kAlleTeile no longer holds.
    const auto fuelle = [](tavik::plugin2::iface::ResultEintrag& e, const std::string& was) {
        e.setNutzdatenTicket("T" + was);
        e.setFeldkennung("F" + was);
        e.setIndex("I" + was);
        e.setLfdNr("L" + was);
        e.setZeilennummer("Z" + was);
        e.setKontext({{"K", was}});
        e.setUsb("U" + was);
        e.setPrivateKennnummer("P" + was);
        e.setKategorie("formalePruefung" + was);
        e.setFehlerschluessel("zuGrosseLfdNummer" + was);
        e.setText(std::string(100, 'x') + was);
    };
    // Looks at the values only, so it cannot tell a part never set from one set to empty; the
    // getGesetzt check further down covers that difference.
    const auto leer = [](const tavik::plugin2::iface::ResultEintrag& e) {
        return e.getNutzdatenTicket().empty() && e.getFeldkennung().empty() && e.getIndex().empty() &&
               e.getLfdNr().empty() && e.getZeilennummer().empty() && e.getKontext().empty() && e.getUsb().empty() &&
               e.getPrivateKennnummer().empty() && e.getKategorie().empty() && e.getFehlerschluessel().empty() &&
               e.getText().empty();
    };
    {
        auto e = c.createEintrag();
        fuelle(*e, "1");
        c.addFehlerEintrag(*e);
    }
    {
        auto e = c.createEintrag();
        EXPECT_TRUE(leer(*e));
        // The same value the previous entry had in this part. It must still be recorded as set
        // now, though the text left behind would already match.
        e->setFeldkennung("F1");
        e->setText("nur der Text");
        c.addHinweisEintrag(*e);
        // Created while e is still alive, so it cannot share storage with it: filling this one
        // must leave the text and the usb of e as they were.
        auto zugleich = c.createEintrag();
        EXPECT_TRUE(leer(*zugleich));
        fuelle(*zugleich, "2");
        EXPECT_EQ(e->getText(), "nur der Text");
        EXPECT_TRUE(e->getUsb().empty());
        // The copy is taken before the text changes, so it has to keep the 100 x's and the "2"
        // while zugleich already reads "anders".
        const ResultEintragImpl kopie(*zugleich);
        zugleich->setText("anders");
        EXPECT_EQ(kopie.getText(), std::string(100, 'x') + "2");
        EXPECT_EQ(kopie.getGesetzt(), ResultEintragImpl::kAlleTeile);
        c.addFehlerEintrag(kopie);
    }
    ASSERT_EQ(c.getAnzahlBefunde(), 3u);
    const ResultEintragImpl zweiter = c.getBefund(1).eintrag;
    // Each part has one bit, at the position of its enumerator. Comparing the whole mask shows
    // that exactly two parts are set and that no bit survived from the fully filled entry before.
    EXPECT_EQ(zweiter.getGesetzt(), (1u << static_cast<unsigned>(ResultEintragImpl::Teil::Feldkennung)) |
                                        (1u << static_cast<unsigned>(ResultEintragImpl::Teil::Text)));
    EXPECT_EQ(zweiter.getText(), "nur der Text");
    EXPECT_TRUE(zweiter.getKategorie().empty());
    EXPECT_EQ(c.getBefund(0).eintrag.getFehlerschluessel(), "zuGrosseLfdNummer1");
    EXPECT_EQ(c.getBefund(2).eintrag.getFehlerschluessel(), "zuGrosseLfdNummer2");
    EXPECT_EQ(c.getBefund(2).eintrag.getKontext(), (tavik::plugin2::iface::Kontext{{"K", "2"}}));
}

TEST(ResultCollector, GivesBackEveryPartOfManySimilarFindings)
{
    // Findings kept packed come back as they went in: texts against the
    // first text of their key, parts that repeat and parts that change.
    using tavik::plugin2::iface::Kontext;
    // One finding as it goes in and as it must come back. Ticket, running number and category are
    // the same for every case and are written straight into the loops.
    struct Fall {
        ResultCollector::Art art;
        const char* feld;
        const char* index;
        const char* usb;
        Kontext kontext;
        const char* schluessel;
        const char* text;
    };
    // Order matters: the first case of each key supplies the text the later ones are told against.
    // Some cases make a match from the front overlap a match from the back. "Feld '$' ist zu
    // gross." has 22 characters, yet shares 7 at the front and 16 at the back with the first k1
    // text, so the "$" would be counted twice. "aXaXa" likewise begins and ends with the whole of
    // "aXa". An empty text, a bare beginning and an unrelated longer text cover the other
    // extremes.
    const Fall faelle[] = {
        {ResultCollector::Art::Fehler, "6000027", "1", "", {}, "k1", "Feld '$6000027/1.1$' ist zu gross."},
        {ResultCollector::Art::Fehler, "6000027", "2", "", {}, "k1", "Feld '$6000027/1.2$' ist zu gross."},
        {ResultCollector::Art::Hinweis,
         "6000028",
         "2",
         "3",
         {{"Zeile", "3"}},
         "k1",
         "Feld '$6000028/1.12$' ist zu gross."},
        {ResultCollector::Art::Fehler,
         "6000028",
         "2",
         "3",
         {{"Zeile", "4"}},
         "k1",
         "Feld '$6000027/1.1$' ist zu gross."},
        {ResultCollector::Art::Fehler, "6000028", "10", "", {{"Zeile", "3"}}, "k1", "Feld"},
        {ResultCollector::Art::Fehler, "6000029", "1", "", {}, "k1", ""},
        {ResultCollector::Art::Fehler, "6000029", "1", "", {}, "k1", "ganz anders, und länger als der erste Text"},
        {ResultCollector::Art::Fehler, "6000029", "1", "", {}, "k1", "Feld '$' ist zu gross."},
        {ResultCollector::Art::Fehler, "6000029", "1", "", {}, "k2", "aXa"},
        {ResultCollector::Art::Fehler, "6000029", "1", "", {}, "k2", "aa"},
        {ResultCollector::Art::Hinweis, "6000029", "1", "", {}, "k2", "aXaXa"},
        // Texts longer than a few words against their key's first one: one
        // byte changed inside a word, at either end, a text that holds the
        // first one twice, and one that is a part of it.
        {ResultCollector::Art::Fehler,
         "6000030",
         "1",
         "",
         {},
         "k3",
         "Feld '$6000030/1.1$': der Wert 12345678 ist zu lang."},
        {ResultCollector::Art::Fehler,
         "6000030",
         "2",
         "",
         {},
         "k3",
         "Feld '$6000030/1.1$': der Wert 12345679 ist zu lang."},
        {ResultCollector::Art::Fehler,
         "6000030",
         "3",
         "",
         {},
         "k3",
         "Geld '$6000030/1.1$': der Wert 12345678 ist zu lang."},
        {ResultCollector::Art::Fehler,
         "6000030",
         "4",
         "",
         {},
         "k3",
         "Feld '$6000030/1.1$': der Wert 12345678 ist zu lang!"},
        {ResultCollector::Art::Fehler,
         "6000030",
         "5",
         "",
         {},
         "k3",
         "Feld '$6000030/1.1$': der Wert 12345678 ist zu lang.Feld '$6000030/1.1$': der Wert 12345678 ist zu lang."},
        {ResultCollector::Art::Fehler, "6000030", "6", "", {}, "k3", "Feld '$6000030/1.1$': der Wert"},
        {ResultCollector::Art::Fehler, "6000030", "7", "", {}, "k3", "der Wert 12345678 ist zu lang."},
    };
    ResultCollector c;
    // Line number and private number are deliberately left unset; the line number is read back as
    // empty below.
    for (const Fall& f : faelle) {
        auto e = c.createEintrag();
        e->setNutzdatenTicket("T1");
        e->setFeldkennung(f.feld);
        e->setIndex(f.index);
        e->setLfdNr("1");
        e->setUsb(f.usb);
        e->setKontext(f.kontext);
        e->setKategorie("formalePruefung");
        e->setFehlerschluessel(f.schluessel);
        e->setText(f.text);
        // Whether a finding is an error or a Hinweis depends on the add call alone; the entry
        // itself does not carry it.
        if (f.art == ResultCollector::Art::Fehler)
            c.addFehlerEintrag(*e);
        else
            c.addHinweisEintrag(*e);
    }
    ASSERT_EQ(c.getBefunde().size(), std::size(faelle));
    // Runs in step with the findings, so a wrong order shows up as a mismatch in the parts.
    std::size_t i = 0;
    for (const auto& b : c.getBefunde()) {
        const Fall& f = faelle[i++];
        SCOPED_TRACE(f.text);
        EXPECT_EQ(b.art, f.art);
        EXPECT_EQ(b.eintrag.getNutzdatenTicket(), "T1");
        EXPECT_EQ(b.eintrag.getFeldkennung(), f.feld);
        EXPECT_EQ(b.eintrag.getIndex(), f.index);
        EXPECT_EQ(b.eintrag.getLfdNr(), "1");
        EXPECT_EQ(b.eintrag.getUsb(), f.usb);
        EXPECT_EQ(b.eintrag.getKontext(), f.kontext);
        EXPECT_EQ(b.eintrag.getZeilennummer(), "");
        EXPECT_EQ(b.eintrag.getKategorie(), "formalePruefung");
        EXPECT_EQ(b.eintrag.getFehlerschluessel(), f.schluessel);
        EXPECT_EQ(b.eintrag.getText(), f.text);
    }
}

TEST(ResultCollector, ReadsAnyFindingOfALongRunBackInPlace)
{
    // Enough findings and text for many notes of the stream's position and
    // a text that runs over the end of a block of bytes.
    ResultCollector c;
    std::vector<std::string> texte;
    // Even numbers use k1 and odd ones k2, so neighbours are told against different first texts.
    // Number 150 becomes 70000 x's followed by "Feld '$60000150/1.3$' zu gross.", since 150 % 7 is
    // 3.
    for (int i = 0; i < 300; ++i) {
        std::string text = "Feld '$60000" + std::to_string(i) + "/1." + std::to_string(i % 7) + "$' zu gross.";
        if (i == 150) text = std::string(70000, 'x') + text;
        texte.push_back(text);
        c.addFehler("T1", std::to_string(i % 13), std::to_string(i), "1", "", {}, "", "", "formalePruefung",
                    i % 2 == 0 ? "k1" : "k2", text);
    }
    ASSERT_EQ(c.getBefunde().size(), texte.size());
    // Reads by index without walking through the findings before it. The picks are both ends of
    // the run, the positions around 64, and the long text at 150 with its two neighbours, where a
    // wrong start or length would spill over.
    for (std::size_t i : {0u, 63u, 64u, 65u, 149u, 150u, 151u, 299u}) {
        SCOPED_TRACE(i);
        const ResultCollector::Befund b = c.getBefunde()[i];
        EXPECT_EQ(b.eintrag.getText(), texte[i]);
        EXPECT_EQ(b.eintrag.getIndex(), std::to_string(i));
        EXPECT_EQ(b.eintrag.getFeldkennung(), std::to_string(i % 13));
    }
    std::size_t i = 0;
    for (const auto& b : c.getBefunde()) EXPECT_EQ(b.eintrag.getText(), texte[i++]);
    // The walk in order has to visit exactly as many findings as were added, not stop early.
    EXPECT_EQ(i, texte.size());
}

TEST(ResultCollector, ReadsInPlaceWhatACopyReads)
{
    // The reader's views against the unpacked copies: parts never set, a
    // context, texts whose differing piece runs over the end of the first
    // block of bytes and over a whole later one.
    using tavik::host::ResultEintragImpl;
    ResultCollector c;
    {
        auto e = c.createEintrag();
        e->setFeldkennung("6000027");
        e->setText("nur Feld und Text");
        c.addHinweisEintrag(*e);
        // The reused entry keeps its field and text, so the second finding has four parts set
        // where the first has two.
        e->setKontext({{"Zeile", "3"}, {"Spalte", "b"}});
        e->setUsb("-2");
        c.addFehlerEintrag(*e);
    }
    // Ticket, running number and key repeat in cycles of 3, 5 and 2, so they change at different
    // points, while the field is new each time. The long pieces sit at the end of text 20 and at
    // the front of text 30.
    for (int i = 0; i < 40; ++i) {
        std::string text = "Feld '$60000" + std::to_string(i) + "/1.1$' zu gross.";
        if (i == 20) text += std::string(5000, 'y');
        if (i == 30) text = std::string(140000, 'x') + text;
        const std::string ticket(1, static_cast<char>('A' + i % 3));
        c.addFehler(ticket, std::to_string(i), "1", std::to_string(i % 5), "7", {}, "", "P", "formalePruefung",
                    i % 2 == 0 ? "k1" : "k2", text);
    }
    // Made after the last finding was added, so it has the complete run to read.
    ResultCollector::BefundLeser leser(c);
    // One view is refilled by each naechster call, so its parts are compared before the next step.
    ResultCollector::BefundSicht sicht;
    std::size_t n = 0;
    for (const auto& b : c.getBefunde()) {
        SCOPED_TRACE(n);
        // Has to stop the test on failure, because the comparisons below would otherwise read a
        // view that was not filled for this finding.
        ASSERT_TRUE(leser.naechster(sicht));
        const ResultEintragImpl& e = b.eintrag;
        EXPECT_EQ(sicht.art, b.art);
        EXPECT_EQ(sicht.nutzdatenTicket, e.getNutzdatenTicket());
        EXPECT_EQ(sicht.feldkennung, e.getFeldkennung());
        EXPECT_EQ(sicht.index, e.getIndex());
        EXPECT_EQ(sicht.lfdNr, e.getLfdNr());
        EXPECT_EQ(sicht.zeilennummer, e.getZeilennummer());
        // The context is reached through a pointer, which must be valid even for the first
        // finding, whose context was never set.
        EXPECT_EQ(*sicht.kontext, e.getKontext());
        EXPECT_EQ(sicht.usb, e.getUsb());
        EXPECT_EQ(sicht.privateKennnummer, e.getPrivateKennnummer());
        EXPECT_EQ(sicht.kategorie, e.getKategorie());
        EXPECT_EQ(sicht.fehlerschluessel, e.getFehlerschluessel());
        EXPECT_EQ(sicht.text, e.getText());
        ++n;
    }
    // Two findings from the entry plus 40 from the loop; after them the reader has to report the
    // end.
    EXPECT_EQ(n, 42u);
    EXPECT_FALSE(leser.naechster(sicht));
}

TEST(ResultCollector, KeepsTheTextsOfManyKeysAndFieldsOverSeveralBlocks)
{
    // More field marks and first texts of keys than a first block of texts
    // holds, one first text longer than any block; each key comes back with
    // a text told against its first one.
    ResultCollector c;
    std::vector<std::pair<std::string, std::string>> befunde;
    // Round 0 gives every key its first text; round 1 brings each key and field back with a
    // slightly different one.
    for (int runde = 0; runde < 2; ++runde) {
        for (int i = 0; i < 200; ++i) {
            const std::string feld = "/SE/SE_Ergaenzende_Angaben/63059" + std::to_string(i);
            std::string text = "Feld '$" + feld + "$' ist zu gross, Regel " + std::to_string(i) + ".";
            if (i == 100) text += std::string(70000, 'y');
            // Position 7 is just behind "Feld '$", so the addition lands inside the text and both
            // its beginning and its end still match the first one.
            if (runde == 1) text.insert(7, "/1.2");
            befunde.emplace_back(feld, text);
            c.addFehler("T1", feld, "1", "1", "", {}, "", "", "formalePruefung", "k" + std::to_string(i), text);
        }
    }
    ASSERT_EQ(c.getBefunde().size(), befunde.size());
    std::size_t i = 0;
    for (const auto& b : c.getBefunde()) {
        SCOPED_TRACE(i);
        EXPECT_EQ(b.eintrag.getFeldkennung(), befunde[i].first);
        EXPECT_EQ(b.eintrag.getText(), befunde[i].second);
        // Each round numbers its keys from 0 to 199, so finding 250 is number 50 of round 1 and
        // has key "k50".
        EXPECT_EQ(b.eintrag.getFehlerschluessel(), "k" + std::to_string(i % 200));
        ++i;
    }
}

TEST(ResultCollector, TellsApartManyHeadsThatComeBack)
{
    // More shared parts (line, usb, key) than the first table of heads
    // holds, each coming back after others.
    ResultCollector c;
    for (int i = 0; i < 400; ++i) {
        // 37 and 150 have no common factor, so 150 findings in a row give 150 different values: 0,
        // 37, 74, 111, 148, 35 and so on. Each value returns only after all the others, two or
        // three times within 400 findings. Values such as 0 and 77 agree in usb (0) and key (k0)
        // and differ only in the line, so heads must be compared in full.
        const int k = (i * 37) % 150;
        c.addFehler("T1", "f", "1", "1", std::to_string(k), {}, std::to_string(k % 7), "", "formalePruefung",
                    "k" + std::to_string(k % 11), "Text " + std::to_string(i));
    }
    ASSERT_EQ(c.getBefunde().size(), 400u);
    int i = 0;
    for (const auto& b : c.getBefunde()) {
        // Must stay the same formula as in the filling loop, as the expected parts are computed
        // again here instead of being stored.
        const int k = (i * 37) % 150;
        SCOPED_TRACE(i);
        EXPECT_EQ(b.eintrag.getZeilennummer(), std::to_string(k));
        EXPECT_EQ(b.eintrag.getUsb(), std::to_string(k % 7));
        EXPECT_EQ(b.eintrag.getFehlerschluessel(), "k" + std::to_string(k % 11));
        EXPECT_EQ(b.eintrag.getText(), "Text " + std::to_string(i));
        ++i;
    }
}

} // namespace
