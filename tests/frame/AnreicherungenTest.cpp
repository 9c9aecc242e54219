// Enrichments: recipient as a field, TeleNummer, print tax number, order
// key, the ESt1A fields and the transfer's recipient.
#include "StepLauf.h"
#include "TestMeta.h"

#include "comp/tavikzop2/basis/ResultCodes.h"
#include "comp/tavikzop2/schritte/Anreicherungen.h"
#include "form/EUEROrdnungsmerkmal.h"
#include "host/lib/HostLogService.h"

#include <gtest/gtest.h>

using namespace tavik::zop2;

namespace {

using Lauf = fake::StepLauf;

// A builder that answers a fixed key.
class ErklOrdnungsbegriff : public IErklOrdnungsbegriff {
public:
    // The key is fixed so that the tests of the step do not depend on how a real builder forms it.
    explicit ErklOrdnungsbegriff(std::string s) : s_(std::move(s)) {}
    std::string erzeugeOrdnungsbegriff(ProcessingEnvironment&, ZOPErklDaten&, const StepContext&) override
    {
        return s_;
    }

private:
    std::string s_;
};

// Knows the seven field numbers 0100070 to 0100076, each with a path that ends in the number
// itself.
testmeta::MetaDatenartVZApp est1aMeta()
{
    testmeta::MetaDatenartVZApp meta;
    for (int i = 70; i <= 76; ++i) {
        const std::string nr = "01000" + std::to_string(i);
        meta.feld(nr, "/ESt1A/Rueck/" + nr);
    }
    return meta;
}

} // namespace

// The step gets the getter to read and the field to write. White space around the value is cut
// off, and a recipient of blanks alone leaves the field absent, not empty.
TEST(AnreichernContent, TrimmedRecipientBecomesTheFieldValue)
{
    const ZOPIdentifier ziel("/EUER/A/Bfa", false);
    AnreichernContent step(&ZOPDaten::getEmpfaenger, ziel);
    Lauf lauf;
    lauf.erkl.setEmpfaenger("  9198 \t");
    EXPECT_EQ(lauf.run(step), code::kOk);
    EXPECT_EQ(lauf.erkl.getWert(ziel), "9198");

    Lauf leer;
    leer.erkl.setEmpfaenger("   ");
    leer.run(step);
    EXPECT_FALSE(leer.erkl.hasWert(ziel));
}

// With the digits 1 to 9 excluded, only letters may remain; the alphabet tested below has no "O".
// The number must appear both in the block and in the result under "T1".
TEST(AnreichernTeleNummer, ThreeCharactersOfTheAlphabetAvoidingExclusions)
{
    Lauf lauf;
    lauf.services.ausschluesse = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    AnreichernTeleNummer step(false);
    EXPECT_EQ(lauf.run(step), code::kOk);
    const std::string t = lauf.erkl.getTeleNummer();
    ASSERT_EQ(t.size(), 3u);
    for (char c : t) EXPECT_NE(std::string("ABCDEFGHIJKLMNPQRSTUVWXYZ").find(c), std::string::npos) << t;
    EXPECT_EQ(lauf.result.teleNummer["T1"], t);
    EXPECT_FALSE(lauf.erkl.hasWert(ZOPIdentifier("/Vorsatz/TeleNummer", false)));

    // The flag decides whether the number is also written as a field. The comparison reads the
    // number after this run, so it holds whether or not the run made a new one.
    AnreichernTeleNummer alsFeld(true);
    lauf.run(alsFeld);
    EXPECT_EQ(lauf.erkl.getWert(ZOPIdentifier("/Vorsatz/TeleNummer", false)), lauf.erkl.getTeleNummer());
}

// Three cases are kept apart: no tax number is passed over silently, a good one fills the print
// field, and a malformed one leaves it absent and logs an error.
TEST(AnreichernDrucksteuernummer, OnlyForADeliveredTaxNumber)
{
    const ZOPIdentifier stnr("/EUER/A/6000026", false), druck("/EUER/A/6000027", false);
    AnreichernDrucksteuernummer step(stnr, druck);

    Lauf ohne;
    tavik::host::Protokollmitschnitt log;
    ohne.run(step);
    EXPECT_FALSE(ohne.erkl.hasWert(druck));
    // This has to come before the malformed case, which writes to the same capture.
    EXPECT_TRUE(log.texte().empty());

    Lauf mit;
    mit.erkl.addWert(stnr, "9198012345670");
    mit.run(step);
    EXPECT_EQ(mit.erkl.getWert(druck), "980/234/5670");

    Lauf falsch;
    falsch.erkl.addWert(stnr, "123");
    falsch.run(step);
    EXPECT_FALSE(falsch.erkl.hasWert(druck));
    EXPECT_TRUE(log.enthaelt("Erzeugung der landesspezifischen Drucksteuernummer fehlgeschlagen."));
}

// The second row meets every condition, and the others each change one: the kind of number, the
// transmission, an earlier error, or the length of the key. Only the second row replaces the tax
// number with the key.
TEST(AnreichernErklOrdnungsbegriff, KeyOnlyForANewCaseThatIsTransmittedWithoutErrors)
{
    struct Fall {
        const char* ordNrArt;
        bool uebermittlung;
        bool fehlerVorher;
        const char* schluessel;
        uint32_t code;
        // An empty text means that an empty key is expected, null that there must be no entry at
        // all.
        const char* gemeldet; // null: setOrdnungsbegriff not called
        const char* stnr;
    } cases[] = {
        {"S", true, false, "9198MLLR19A1B", code::kOk, "", "9198012345670"},
        {"O", true, false, "9198MLLR19A1B", code::kOk, "9198MLLR19A1B", "9198MLLR19A1B"},
        {"O", false, false, "9198MLLR19A1B", code::kOk, "", "9198012345670"},
        {"O", true, true, "9198MLLR19A1B", code::kOk, "", "9198012345670"},
        {"O", true, false, "9198MLLR19A1", code::kKeineDaten, nullptr, "9198012345670"},
    };
    for (const auto& c : cases) {
        Lauf lauf;
        lauf.erkl.setOrdNrArt(c.ordNrArt);
        lauf.erkl.setStNr("9198012345670");
        lauf.request.environment.uebermittlung = c.uebermittlung;
        // The error is put in under "T1" before the step runs, so the step finds it as one left by
        // an earlier check.
        if (c.fehlerVorher) lauf.result.addNutzdatenFehler("T1", 10010);
        AnreichernErklOrdnungsbegriff step(std::make_unique<ErklOrdnungsbegriff>(c.schluessel), false);
        EXPECT_EQ(lauf.run(step), c.code);
        if (c.gemeldet == nullptr) {
            // count is used because operator[] would insert an empty entry and hide the difference
            // between no call and an empty key.
            EXPECT_EQ(lauf.result.ordnungsbegriff.count("T1"), 0u);
        } else {
            EXPECT_EQ(lauf.result.ordnungsbegriff["T1"], c.gemeldet);
        }
        EXPECT_EQ(lauf.erkl.getStNr(), c.stnr);
    }
}

// The 13 characters are made of 9198 from the recipient, MLLR from "Müller GmbH", 19 from "2019"
// and A1B from the TeleNummer.
TEST(EUEROrdnungsmerkmal, JoinsRecipientKindOfBusinessPeriodAndTeleNummer)
{
    testmeta::MetaDatenartVZApp meta;
    meta.feld("6000017", "/EUER/AnlEUER801/6000017");
    tavik::euer::EUEROrdnungsmerkmal builder(meta);

    Lauf lauf;
    lauf.erkl.setEmpfaenger("9198");
    lauf.erkl.addWert(ZOPIdentifier("/EUER/AnlEUER801/6000017", false), "Müller GmbH");
    lauf.erkl.setZeitraum("2019");
    lauf.erkl.setTeleNummer("A1B");
    EXPECT_EQ(builder.erzeugeOrdnungsbegriff(*lauf.request.getEnvironment(), lauf.erkl, lauf.context), "9198MLLR19A1B");

    // Two parts are wrong at once, a period of two characters and no TeleNummer. Both must be
    // logged in this order, so the builder may not stop at the first, and the key comes back
    // empty.
    Lauf fehlt;
    fehlt.erkl.setEmpfaenger("9198");
    fehlt.erkl.addWert(ZOPIdentifier("/EUER/AnlEUER801/6000017", false), "Müller GmbH");
    fehlt.erkl.setZeitraum("19");
    tavik::host::Protokollmitschnitt log;
    EXPECT_EQ(builder.erzeugeOrdnungsbegriff(*fehlt.request.getEnvironment(), fehlt.erkl, fehlt.context), "");
    const std::vector<std::string> erwartet{"Ordnungsmerkmal: Zeitraum ist nicht 4 Zeichen lang",
                                            "Ordnungsmerkmal: Telenummer wurde nicht generiert"};
    // Other lines may be logged as well; only those of the builder are compared.
    std::vector<std::string> ordnung;
    for (const auto& t : log.texte())
        if (t.rfind("Ordnungsmerkmal:", 0) == 0) ordnung.push_back(t);
    EXPECT_EQ(ordnung, erwartet);
}

// The key has 999 + 999 + 5 = 2003 bytes and so fills three fields, the last with the five bytes
// left over. Field 0100076 holds "1" for "ja" and "2" for "nein".
TEST(AnreichernESt1A, CopiesTeleNummerAndCutsTheKeyIntoPiecesOf999Bytes)
{
    const testmeta::MetaDatenartVZApp meta = est1aMeta();
    AnreichernESt1A step(meta);
    auto feld = [](const char* nr) { return ZOPIdentifier(std::string("/ESt1A/Rueck/") + nr, false); };

    Lauf lang;
    lang.erkl.setVersion("2");
    lang.erkl.setBescheid("ja");
    lang.erkl.setArtRueckuebermittlung("INTERNET");
    const std::string schluessel = std::string(999, 'a') + std::string(999, 'b') + std::string(5, 'c');
    lang.erkl.setSchluesselRueckuebermittlung(schluessel);
    lang.run(step);
    EXPECT_TRUE(lang.erkl.hasWert(feld("0100070"))); // written also when empty
    EXPECT_EQ(lang.erkl.getWert(feld("0100071")), "INTERNET");
    EXPECT_FALSE(lang.erkl.hasWert(feld("0100072")));
    EXPECT_EQ(lang.erkl.getWert(feld("0100073")), std::string(999, 'a'));
    EXPECT_EQ(lang.erkl.getWert(feld("0100074")), std::string(999, 'b'));
    EXPECT_EQ(lang.erkl.getWert(feld("0100075")), "ccccc");
    EXPECT_EQ(lang.erkl.getWert(feld("0100076")), "1");

    // Exactly 999 bytes fill one field and must not start an empty second one. With version "1"
    // field 0100076 stays absent although bescheid is set.
    Lauf kurz;
    kurz.erkl.setVersion("1");
    kurz.erkl.setBescheid("nein");
    kurz.erkl.setSchluesselRueckuebermittlung(std::string(999, 'a'));
    kurz.run(step);
    EXPECT_TRUE(kurz.erkl.hasWert(feld("0100073")));
    EXPECT_FALSE(kurz.erkl.hasWert(feld("0100074")));
    EXPECT_FALSE(kurz.erkl.hasWert(feld("0100076")));

    // Without a key not even the first of the key fields is written.
    Lauf nein;
    nein.erkl.setVersion("2");
    nein.erkl.setBescheid("nein");
    nein.run(step);
    EXPECT_EQ(nein.erkl.getWert(feld("0100076")), "2");
    EXPECT_FALSE(nein.erkl.hasWert(feld("0100073")));
}

// The chains of one service share the path names of the fields they fill
// in; a number the metadata does not know is asked again next time.
TEST(AnreichernESt1A, ChainsOfOneServiceShareOnlyThePathNamesTheMetadataGave)
{
    testmeta::MetaDatenartVZApp meta;
    MetaAntworten antworten;
    // The failed lookup must leave nothing in antworten, or the same question would still fail
    // after the metadata has learned the number.
    EXPECT_THROW(pfadNameVon("0100070", meta, &antworten), std::runtime_error);
    meta.feld("0100070", "/ELd7Z/Ecvaa/3054850");
    EXPECT_EQ(pfadNameVon("0100070", meta, &antworten), "/ELd7Z/Ecvaa/3054850");

    const testmeta::MetaDatenartVZApp voll = est1aMeta();
    // The second round meets the path names that the first one stored. Each round has a fresh
    // block, so the value found was written by that round's own step.
    for (int kette = 0; kette < 2; ++kette) {
        SCOPED_TRACE(kette);
        AnreichernESt1A step(voll, &antworten);
        Lauf lauf;
        lauf.erkl.setArtRueckuebermittlung("INTERNET");
        lauf.run(step);
        EXPECT_EQ(lauf.erkl.getWert(ZOPIdentifier("/ESt1A/Rueck/0100071", false)), "INTERNET");
    }
}

// With "F" the state is looked up from the first two digits of the office, 91 out of 9198, and the
// descriptor then names the state "BY" with id "L".
TEST(AnreichernEmpfaenger, FirstBlockDecidesAndAnEmptyDeliveryIsRefused)
{
    AnreichernEmpfaenger step;
    fake::Services services;
    const StepContext context(nullptr, &services);

    fake::Request f;
    f.addErkl("A").setEmpfaengerId("F");
    f.liste().at(0)->setEmpfaenger("9198");
    f.addErkl("B").setEmpfaenger("2166");
    fake::Result result;
    EXPECT_EQ(step.run(f, context, result), code::kOk);
    // A single query shows that the second block, with its 2166, is not consulted.
    EXPECT_EQ(services.landGefragt, std::vector<int32_t>{91});
    EXPECT_EQ(f.environment.descriptor.empfaenger, "BY");
    EXPECT_EQ(f.environment.descriptor.empfaengerId, "L");

    // With "L" the recipient already names a state and is copied unchanged, leading space
    // included.
    fake::Request l;
    l.addErkl("A").setEmpfaengerId("L");
    l.liste().at(0)->setEmpfaenger(" NW");
    EXPECT_EQ(step.run(l, context, result), code::kOk);
    EXPECT_EQ(l.environment.descriptor.empfaenger, " NW");
    EXPECT_EQ(l.environment.descriptor.empfaengerId, "L");

    // A request with no list and one with an empty list get the same code, and the descriptor's id
    // stays empty.
    fake::Request ohneListe;
    EXPECT_EQ(step.run(ohneListe, context, result), code::kKeineDaten);
    fake::Request leer;
    leer.nutzdaten = std::make_unique<ZOPNutzdatenListe>();
    EXPECT_EQ(step.run(leer, context, result), code::kKeineDaten);
    EXPECT_EQ(leer.environment.descriptor.empfaengerId, "");
}
