// The iterator attendants: the properties a field publishes, the field
// variables of the layouts, the spacing before a block's first field, and
// the texts of legal-form and religion keys.
#include "DruckHilfe.h"

#include "comp/tavikzop2/print/IteratorAttendants.h"
#include "comp/tavikzop2/print/PropertyPublisherAttendant.h"
#include "form/EUERDruck.h"
#include "host/lib/HostLogService.h"

#include <gtest/gtest.h>

using namespace tavik::print2;
using druck::Zustand;

namespace {

// Shared sample field: an ungrouped amount with two decimals that carries both a Kennzahl and a
// Sachbereich. The tests spell out what follows from it (length 8, "58.400,00", "119", "20"), so a
// change here has to be carried through to them.
DataItemDataField::Werte betrag()
{
    DataItemDataField::Werte w;
    w.feldkennung = "/EUER/AnlEUER801/6000201";
    w.feldnummer = "6000201";
    w.wert = "58400,00";
    w.kennzahl = "119";
    w.sachbereich = "20";
    w.feldformat = "GeldBetragMitCent";
    w.nachkommastellen = 2;
    // Two entries, because the mapping test looks for the numbered name feld.index.2.
    w.indices = {1, 1};
    return w;
}

// Builds an attendant ready for use: the variables are handed over first, then init() runs. A null
// modus leaves exportModus unset, which is a different case from a word the attendant doesn't
// know.
PropertyPublisherAttendant herausgeber(const char* modus)
{
    PropertyPublisherAttendant p;
    BaseIntrusivePtr<SimplyTypedMap> vars(new SimplyTypedMap);
    if (modus != nullptr) vars->setStringVariable("exportModus", modus);
    p.setVariables(vars);
    p.init();
    return p;
}

} // namespace

TEST(PropertyPublisher, ExportModeFromTheComponentVariable)
{
    // The case of the word doesn't matter for MAPPING. An unknown word and an unset variable both
    // end in mode 1, the pass-through.
    for (const auto& [modus, erwartet] :
         {std::pair<const char*, int>{"MAPPING", 2}, {"mapping", 2}, {"DURCHREICHEN", 1}, {"anders", 1}, {nullptr, 1}})
        EXPECT_EQ(herausgeber(modus).getExportModus(), erwartet) << (modus != nullptr ? modus : "-");
}

TEST(PropertyPublisher, MappingPublishesFixedNamesAndHidesThree)
{
    Zustand z;
    auto& l = z.lokal();
    // Has to exist before beginFeld, since the last check on it is that publishing logged nothing.
    tavik::host::Protokollmitschnitt log;
    herausgeber("MAPPING").beginFeld(&z.state, nullptr, druck::feld(betrag()));
    std::string w;
    EXPECT_TRUE(l.getStringVariable("feld.wert", w));
    EXPECT_EQ(w, "58400,00");
    // The length counts the characters of the raw value, comma included: "58400,00" is 5 + 1 + 2 =
    // 8.
    EXPECT_TRUE(l.getStringVariable("feld.wert.laenge", w));
    EXPECT_EQ(w, "8");
    EXPECT_TRUE(l.getStringVariable("feld.index.2", w));
    EXPECT_TRUE(l.hasVariable("feld.kennzahl"));
    // A hidden property must show up neither under its own name nor under the text the next check
    // looks for.
    EXPECT_FALSE(l.hasVariable("Feldformat"));
    EXPECT_FALSE(l.hasVariable("wird.nicht.exportiert"));
    EXPECT_TRUE(log.texte().empty());

    const auto p = herausgeber("MAPPING");
    std::string name;
    // For the index property the mapping yields just a prefix ending in a dot; the published name,
    // such as feld.index.2 above, has the number appended.
    EXPECT_TRUE(p.mapPropertyName(DataItemSetTavikData2::getPropertyIndex(), name));
    EXPECT_EQ(name, "feld.index.");
    EXPECT_FALSE(p.mapPropertyName("Unbekannt", name));
}

TEST(PropertyPublisher, PassThroughPublishesEveryPropertyUnderItsOwnName)
{
    Zustand z;
    auto& l = z.lokal();
    herausgeber(nullptr).beginFeld(&z.state, nullptr, druck::feld(betrag()));
    // betrag() leaves the last two properties unset and they are expected all the same, so a
    // default value is published too.
    for (const std::string& name :
         {DataItemSetTavikData2::getPropertyWert(), DataItemSetTavikData2::getPropertyFeldformat(),
          DataItemSetTavikData2::getPropertyReferenzId(), DataItemSetTavikData2::getPropertyErste_seite_feld()})
        EXPECT_TRUE(l.hasVariable(name)) << name;
}

TEST(IteratorAttendant, FieldVariablesOfTheLayouts)
{
    Zustand z;
    ErklIteratorAttendant a;
    // Block and field each get a context of their own. Popping the field's context drops its
    // variables, while what belongs to the block stays for the next field.
    z.state.pushContext(false);
    a.beginBlock(&z.state);
    auto f = druck::feld(betrag());
    z.state.pushContext(true);
    a.beginFeld(&z.state, nullptr, f);
    EXPECT_EQ(z.text("feld.wert"), "58.400,00");
    EXPECT_EQ(z.text("feld.kz"), "119");
    EXPECT_EQ(z.text("feld.kzwert"), "58.400,00");
    EXPECT_EQ(z.text("feld.sb"), "20");
    // The key is 99 here with Sachbereich 20 and again below for a field without any, so it
    // doesn't follow the Sachbereich.
    EXPECT_EQ(z.text("feld.sbkey"), "99");
    EXPECT_EQ(z.text("feld.morlamarkierung"), "");
    // Nothing sets the spacing in this test, so this is the default; the next test overrides it
    // with 2.
    EXPECT_EQ(z.text("haru.platzDavor"), "5");
    a.endFeld(&z.state, nullptr, f);
    z.state.popContext();
    // endFeld stores the Sachbereich where it outlives the field's context, so that a later field
    // can be compared with it.
    EXPECT_EQ(z.text(getContext_KEY_LETZTER_SB()), "20");

    // The second field of the block gets no extra space.
    z.state.pushContext(true);
    DataItemDataField::Werte ohne = betrag();
    ohne.kennzahl.clear();
    ohne.sachbereich.clear();
    // Asks for the marking although no k_morla_markierung is defined, which must lead to a log
    // line and not to a failure.
    ohne.morla = true;
    auto g = druck::feld(ohne);
    tavik::host::Protokollmitschnitt log;
    a.beginFeld(&z.state, nullptr, g);
    EXPECT_EQ(z.text("haru.platzDavor"), "");
    EXPECT_EQ(z.text("feld.sbkey"), "99");
    EXPECT_EQ(z.text("feld.wert"), "58.400,00");
    EXPECT_EQ(z.text("feld.kz"), "");
    EXPECT_TRUE(log.enthaelt("Keine Definition fuer \"k_morla_markierung\" gefunden"));
    a.endFeld(&z.state, nullptr, g);
    // A field without a Sachbereich must not overwrite the remembered one; otherwise the next
    // field with 20 would look like a change.
    EXPECT_EQ(z.text(getContext_KEY_LETZTER_SB()), "20");
}

TEST(IteratorAttendant, SpacingFromTheTemplateAndAgainAfterAnMziStart)
{
    Zustand z;
    // The layout's value replaces the default of 5 and arrives in haru.platzDavor unchanged.
    z.global->setStringVariable("layout.pdf.zeilenabstand.erstesFeldImBlock", "2");
    BasicIteratorAttendant a;
    z.state.pushContext(false);
    a.beginBlock(&z.state);
    z.state.pushContext(false);
    a.beginMziBereich(&z.state, nullptr, 3);
    EXPECT_EQ(z.text("mzibereich.aktuellerMZI"), "3");
    z.state.pushContext(true);
    a.beginFeld(&z.state, nullptr, druck::feld(betrag()));
    EXPECT_EQ(z.text("haru.platzDavor"), "2");
    z.state.popContext();
    // Starts at a value other than 0, so the check below can't be met by the initialiser. The
    // expected 0 means that the first field has used up the extra spacing.
    int32_t flag = -1;
    z.state.getScopeVariables(FormatState::LOCAL)->getIntVariable("setzeAbstandVorErstemFeld", flag);
    EXPECT_EQ(flag, 0);
}

TEST(IteratorAttendant, LegalFormAsTextWithTheGenericAttendant)
{
    tavik::euer::EUERGenericIteratorAttendant a;
    Zustand z;
    // The field is recognised by its full path as well as by its bare number; the text comes back
    // in one output and the key "36" in the other.
    for (const char* kennung : {"/EUER/AnlEUER801/6000602", "6000602"}) {
        DataItemDataField::Werte w;
        w.feldkennung = kennung;
        w.wert = "36";
        std::string text, kz;
        a.formatFeldwert(&z.state, druck::feld(w), text, kz);
        EXPECT_EQ(text, "Europäische Aktiengesellschaft");
        EXPECT_EQ(kz, "36");
    }
    // Leading zeros are ignored, so "036" reads as 36. A key with a letter, an empty one and an
    // unassigned one such as 17 share the same fallback text.
    for (const auto& [wert, text] : {std::pair<const char*, const char*>{"036", "Europäische Aktiengesellschaft"},
                                     {"3a", "Schlüssel unbekannt"},
                                     {"", "Schlüssel unbekannt"},
                                     {"17", "Schlüssel unbekannt"},
                                     {"99", "Sonstige ausländische Rechtsform"}})
        EXPECT_EQ(rechtsformText(wert), text) << wert;
}

TEST(IteratorAttendant, ReligionKeysByAssessmentYear)
{
    Zustand z;
    BasicIteratorAttendant a;
    // The year decides both whether a key exists and how its text is spelled: 24 is unknown in
    // 2005 and known in 2006, and 01 gains its capital letter between 2011 and 2012. Unlike the
    // legal form, a key without its leading zero ("1") is unknown.
    struct Fall {
        const char* wert;
        int jahr;
        const char* text;
    } cases[] = {
        {"01", 2011, "evangelisch-lutherisch"},
        {"01", 2012, "Evangelisch-lutherisch"},
        {"06", 2019, "Schlüssel unbekannt"},
        {"24", 2005, "Schlüssel unbekannt"},
        {"24", 2006, "jüdische Gemeinde Hamburg"},
        {"24", 2019, "Jüdische Gemeinde Hamburg"},
        {"20", 1999, "Schlüssel unbekannt"},
        {"1", 2019, "Schlüssel unbekannt"},
        {"10", 2019, "Sonstige"},
        {"10", 2011, "sonstige"},
        {"29", 2019, "Nordrhein-Westfalen: Israelitisch (jüdisch)"},
    };
    for (const auto& c : cases) {
        DataItemDataField::Werte w;
        w.feldkennung = "/ESt1A/Religion/0100402";
        w.wert = c.wert;
        EXPECT_EQ(a.ersetzeReligionsschluessel(&z.state, druck::feld(w), c.jahr), c.text) << c.wert << " " << c.jahr;
    }
    // Built without the service, the state gives an empty text even for 01 in 2019, a known key,
    // and not the text for unknown keys.
    Zustand ohne(nullptr, false);
    DataItemDataField::Werte w;
    w.wert = "01";
    EXPECT_EQ(a.ersetzeReligionsschluessel(&ohne.state, druck::feld(w), 2019), "");
}
