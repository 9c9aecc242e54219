// The form's whole chain over one request, run through the data
// processing service as the host calls it.
#include "FakeHost.h"
#include "TestMeta.h"

#include "comp/tavikzop2/basis/ResultCodes.h"
#include "form/EUERDataProcessingService.h"
#include "form/EUERProcessingSteps.h"
#include "form/PluginEntry.h"
#include "host/lib/HostLogService.h"
#include "host/lib/StandInHost.h"
#include "rules/iface/IERValidator.h"
#include "rules/iface/IErgebnis.h"
#include "rules/value/RtIdentifier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using namespace tavik::zop2;

namespace {

// The fields the chain itself names, and a validator over them that
// reports a set number of errors.
struct FormMeta {
    testmeta::MetaDatenartVZApp meta;
    // The field the validator below reports on.
    testmeta::MetaFeld* befundFeld = nullptr;
    // The version "1.3" is what the chain logs as its schema version, with the check for empty
    // contexts inactive; a later test sets "2.0" to turn it active.
    FormMeta()
    {
        meta.set("eXMLSchemaSpecificationVersion", std::string("1.3"));
        for (const char* nr : {"6000021", "6000026", "6000027"}) meta.feld(nr, std::string("/EUER/AnlEUER801/") + nr);
        // The pointer is kept while more fields are added below, so the metadata must not move its
        // fields when it grows.
        befundFeld = &meta.feld("6000017", "/EUER/AnlEUER801/6000017");
        meta.feld("Bundesfinanzamtsnummer", "/EUER/Allgemein/Bundesfinanzamtsnummer");
        // Gives the seven fields 0100070 to 0100076.
        for (int i = 70; i <= 76; ++i) meta.feld("01000" + std::to_string(i), "/ESt1A/Rueck/01000" + std::to_string(i));
    }
};

// Stands in for the form's rules: it ignores the declaration and reports as many equal errors as
// the test asks for. It holds the metadata by reference, so they must outlive it.
class Validator : public kavronrules_48_0::IERValidator {
public:
    explicit Validator(testmeta::MetaDatenartVZApp& meta) : meta_(meta) {}
    void checkAll(kavronrules_48_0::IDaten*, const std::map<std::string, kavronrules_48_0::IApplikationsBed*>&,
                  kavronrules_48_0::IErgebnis* ergebnis, const kavronrules_48_0::ValidierungsModus&,
                  kavronrules_48_0::ILogger*) const override
    {
        const kavronrules_48_0::RtExternalIdentifier id("/EUER/AnlEUER801/6000017", {1, 1}, -2);
        for (int i = 0; i < fehler; ++i) ergebnis->addFehler("/EUER/R", "600044", id, "Fehler");
    }
    void check(kavronrules_48_0::IDaten*, const std::set<kavronrules_48_0::IIdentifier*>&,
               const std::map<std::string, kavronrules_48_0::IApplikationsBed*>&, kavronrules_48_0::IErgebnis*,
               const kavronrules_48_0::ValidierungsModus&, kavronrules_48_0::ILogger*) const override
    {
    }
    // Hands out the test's own metadata, not a copy, so a change made between two calls reaches
    // the chain.
    kavronrules_48_0::IMetaDatenartVZApp* getMeta() const override { return &meta_; }
    boost::any getWert(const std::string&) const override { return {}; }
    // Set by a test before processing; 0 reports nothing, which stands for a declaration without
    // errors.
    int fehler = 0;

private:
    testmeta::MetaDatenartVZApp& meta_;
};

// Fills a declaration that runs through the chain without an error. Tests call it first and then
// spoil single values, so that a failure comes from the spoilt value alone.
void gueltig(ZOPErklDaten& erkl)
{
    erkl.setVersion("2");
    erkl.setCopyright("Beispielsteuer");
    erkl.setBescheid("nein");
    erkl.setOrdNrArt("S");
    erkl.setStNr("9198012345670");
    erkl.setZeitraum("2019");
    erkl.setEmpfaengerId("F");
    erkl.setEmpfaenger("9198");
    erkl.addWert(ZOPIdentifier("/EUER/AnlEUER801/6000026", false), "9198012345670");
}

// One run with its own form, validator, request and result. The order of the members matters:
// validator is bound to form.meta, so form must be constructed before it and destroyed after it.
struct Lauf {
    FormMeta form;
    Validator validator{form.meta};
    fake::Request request;
    fake::Result result;
    fake::Services services;

    Lauf() { StandInHost().setzeZurueck(); }
    ~Lauf() { StandInHost().setzeZurueck(); }
    // The function has the name of its return type, which therefore has to be written with its
    // namespace.
    static tavik::host::StandInHost& StandInHost() { return tavik::host::StandInHost::instanz(); }

    // The service lives only for this call; what the tests look at afterwards is left in request
    // and result.
    uint32_t process()
    {
        tavik::euer::EUERDataProcessingService service(&validator, nullptr, 0, 0,
                                                       tavik::euer::getProcessingInformation(), nullptr);
        return service.process(&request, &services, &result);
    }
};

} // namespace

TEST(EUERChain, ValidDeclarationRunsEveryStepAndIsEnriched)
{
    Lauf lauf;
    ZOPErklDaten& erkl = lauf.request.addErkl("T1");
    gueltig(erkl);
    // Has to exist before process() runs, since it records the lines logged during its life.
    tavik::host::Protokollmitschnitt log;
    EXPECT_EQ(lauf.process(), code::kOk);
    EXPECT_TRUE(lauf.result.nutzdatenFehler.empty());

    std::vector<std::string> composites;
    // The prefix has 25 characters, so substr(25) keeps just the name of the composite step. rfind
    // from position 0 matches only at the start of the line.
    for (const auto& t : log.texte())
        if (t.rfind("Beginne Verarbeitung von ", 0) == 0) composites.push_back(t.substr(25));
    // The outer step logs its beginning first, then its three parts follow in the order they run.
    const std::vector<std::string> erwartet{"EUER-Verarbeitung", "Allgemeiner Vorsatz-Check",
                                            "Spezielle Vorsatz-Checks fuer die EUER", "Anreicherungen für die EUER"};
    EXPECT_EQ(composites, erwartet);
    EXPECT_EQ(log.texte().back(), "Beende Verarbeitung von EUER-Verarbeitung");

    EXPECT_EQ(erkl.getWert(ZOPIdentifier("/EUER/Allgemein/Bundesfinanzamtsnummer", false)), "9198");
    EXPECT_EQ(erkl.getTeleNummer().size(), 3u);
    // The same number has to arrive in three places: the declaration, this field and the result
    // under the ticket "T1".
    EXPECT_EQ(erkl.getWert(ZOPIdentifier("/ESt1A/Rueck/0100070", false)), erkl.getTeleNummer());
    EXPECT_EQ(erkl.getWert(ZOPIdentifier("/ESt1A/Rueck/0100076", false)), "2");
    // The value is made of digits 3 to 5, 7 to 9 and 10 to 13 of 9198012345670.
    EXPECT_EQ(erkl.getWert(ZOPIdentifier("/EUER/AnlEUER801/6000027", false)), "980/234/5670");
    EXPECT_EQ(lauf.result.teleNummer["T1"], erkl.getTeleNummer());
    EXPECT_EQ(lauf.result.ordnungsbegriff.count("T1"), 1u);
    // gueltig() set "F" and "9198" on the declaration; the descriptor of the request ends up with
    // the state "BY" and the kind "L" instead.
    EXPECT_EQ(lauf.request.environment.descriptor.empfaenger, "BY");
    EXPECT_EQ(lauf.request.environment.descriptor.empfaengerId, "L");
}

TEST(EUERChain, ErrorsOfTheValidatorStillGetTheEnrichments)
{
    Lauf lauf;
    lauf.validator.fehler = 2;
    ZOPErklDaten& erkl = lauf.request.addErkl("T1");
    gueltig(erkl);
    // Errors of the validator change the returned code but do not end the chain, so the
    // enrichments below are still expected.
    EXPECT_EQ(lauf.process(), code::kFehlerGemeldet);
    EXPECT_EQ(lauf.result.fehler.size(), 2u);
    EXPECT_EQ(erkl.getTeleNummer().size(), 3u);
    EXPECT_EQ(lauf.request.environment.descriptor.empfaengerId, "L");
}

TEST(EUERChain, FaultyHeaderDataGiveDeliveryErrorsAndProcessingGoesOn)
{
    Lauf lauf;
    ZOPErklDaten& erkl = lauf.request.addErkl("T1");
    gueltig(erkl);
    erkl.setVersion("");
    erkl.setCopyright(std::string(51, 'c'));
    EXPECT_EQ(lauf.process(), code::kFehlerGemeldet);
    // Two spoilt header values give three delivery errors; the comparison covers their order too.
    EXPECT_EQ(lauf.result.nummern(), (std::vector<int32_t>{10421, 10432, 10411}));
    EXPECT_EQ(erkl.getTeleNummer().size(), 3u);
}

TEST(EUERChain, EmptyDeliveryStopsAtTheFirstStep)
{
    Lauf lauf;
    lauf.request.nutzdaten = std::make_unique<ZOPNutzdatenListe>();
    EXPECT_EQ(lauf.process(), code::kKeineDaten);
    // The recipient is still unset, which shows that the enrichments were not reached.
    EXPECT_EQ(lauf.request.environment.descriptor.empfaengerId, "");

    // Both declarations are valid by themselves, so the code can only come from there being two of
    // them.
    Lauf zwei;
    gueltig(zwei.request.addErkl("T1"));
    gueltig(zwei.request.addErkl("T2"));
    EXPECT_EQ(zwei.process(), code::kMehrereNutzdatenbloecke);
}

TEST(EUERChain, InsertedFieldStopsTheBlockBeforeTheValidator)
{
    Lauf lauf;
    lauf.form.meta.feld("6000099", "/EUER/AnlEUER801/6000099").set("EingefuegtKennzeichen", std::string("J"));
    // Makes the validator leave a trace: had it run, the result would hold one error. The empty
    // error list below thus proves that the chain stopped earlier.
    lauf.validator.fehler = 1;
    ZOPErklDaten& erkl = lauf.request.addErkl("T1");
    gueltig(erkl);
    // The mark in the metadata is not enough for this test; the declaration must also carry a
    // value for the marked field.
    erkl.addWert(ZOPIdentifier("/EUER/AnlEUER801/6000099", false), "1");
    EXPECT_EQ(lauf.process(), code::kEingefuegtesFeld);
    EXPECT_TRUE(lauf.result.fehler.empty());
    EXPECT_TRUE(erkl.getTeleNummer().empty());
}

// Every call runs a chain as if built for it: a later call logs and answers
// exactly as the first, one under another name or after the information
// changed runs with those, and nothing the first chain learnt of the
// metadata survives into the next.
TEST(EUERDataProcessingService, EachCallRunsAChainOfItsOwn)
{
    FormMeta form;
    Validator validator(form.meta);
    validator.fehler = 1;
    tavik::euer::EUERDataProcessingService service(&validator, nullptr, 0, 0, tavik::euer::getProcessingInformation(),
                                                   nullptr);
    // Copies of what a call left behind, because the request, the result and the log end with the
    // lambda that made them.
    struct Antwort {
        uint32_t code;
        std::vector<std::pair<int, std::string>> zeilen;
        std::size_t fehler;
        std::string bfa;
        std::string zeile;
    };
    // Runs the one shared service on a fresh request, result and log, so a difference between two
    // answers can come only from the name, the information, the metadata or something the service
    // kept.
    auto rufe = [&](const std::string& name) {
        fake::Request request;
        request.environment.descriptor.name = name;
        fake::Result result;
        fake::Services services;
        ZOPErklDaten& erkl = request.addErkl("T1");
        gueltig(erkl);
        tavik::host::Protokollmitschnitt log;
        const uint32_t code = service.process(&request, &services, &result);
        return Antwort{code, log.zeilen(), result.fehler.size(),
                       erkl.getWert(ZOPIdentifier("/EUER/Allgemein/Bundesfinanzamtsnummer", false)),
                       result.fehler.empty() ? std::string("-") : result.fehler.front().zeile};
    };
    const Antwort erste = rufe("EUER");
    ASSERT_EQ(erste.code, code::kFehlerGemeldet);
    // Guards the call of front() on the next line.
    ASSERT_FALSE(erste.zeilen.empty());
    EXPECT_EQ(erste.zeilen.front().second, "E-XML Schemaversion 1.3, Pruefung auf leere Kontexte inaktiv");
    EXPECT_EQ(erste.fehler, 1u);
    EXPECT_EQ(erste.bfa, "9198");
    for (int i = 0; i < 2; ++i) {
        const Antwort wieder = rufe("EUER");
        EXPECT_EQ(wieder.code, erste.code);
        // Compares every logged line with its number and order, so a step that ran twice or was
        // left out would show here.
        EXPECT_EQ(wieder.zeilen, erste.zeilen);
        EXPECT_EQ(wieder.fehler, erste.fehler);
        EXPECT_EQ(wieder.bfa, erste.bfa);
    }

    const Antwort anders = rufe("ANDERS");
    EXPECT_EQ(anders.code, erste.code);
    const auto beginn = std::find_if(anders.zeilen.begin(), anders.zeilen.end(),
                                     [](const auto& z) { return z.second.rfind("Beginne Verarbeitung von ", 0) == 0; });
    // Must stop the test when no such line was logged, since beginn is dereferenced next.
    ASSERT_NE(beginn, anders.zeilen.end());
    EXPECT_EQ(beginn->second, "Beginne Verarbeitung von ANDERS-Verarbeitung");

    // The recipient check reads its kind from the information.
    auto& infos = service.getDataProcessingInfo().getInfos();
    // The old entry is removed before the new one is added, so that the key occurs once and its
    // value does not depend on which entry a lookup finds first.
    infos.erase(std::remove_if(infos.begin(), infos.end(), [](const auto& p) { return p.first == "validReceiver"; }),
                infos.end());
    infos.emplace_back("validReceiver", "X");
    const Antwort ohnePruefung = rufe("EUER");
    EXPECT_EQ(ohnePruefung.code, erste.code);
    const std::pair<int, std::string> deaktiviert{
        1, "Die Pruefung des Elements <Empfaenger> in den Nutzdaten ist deaktiviert"};
    EXPECT_EQ(std::count(erste.zeilen.begin(), erste.zeilen.end(), deaktiviert), 0);
    EXPECT_EQ(std::count(ohnePruefung.zeilen.begin(), ohnePruefung.zeilen.end(), deaktiviert), 1);

    // The line of the reported field, as the metadata give it at the call.
    EXPECT_EQ(ohnePruefung.zeile, "");
    // Changes the metadata behind the same service. The second value, 6 after 5, shows that the
    // line is looked up at each call and not kept from the first one that found it.
    form.befundFeld->set("VordruckZeilennummer", std::string("5"));
    EXPECT_EQ(rufe("EUER").zeile, "5");
    form.befundFeld->set("VordruckZeilennummer", std::string("6"));
    EXPECT_EQ(rufe("EUER").zeile, "6");

    // The empty-context check as the schema version gives it at the call.
    form.meta.set("eXMLSchemaSpecificationVersion", std::string("2.0"));
    EXPECT_EQ(rufe("EUER").zeilen.front().second, "E-XML Schemaversion 2.0, Pruefung auf leere Kontexte aktiv");
}

TEST(EUERDataProcessingService, WriteAndPrintAnswerTheirCodes)
{
    Lauf lauf;
    gueltig(lauf.request.addErkl("T1"));
    gueltig(lauf.request.addErkl("T2"));
    tavik::euer::EUERDataProcessingService service(&lauf.validator, nullptr, 0, 0,
                                                   tavik::euer::getProcessingInformation(), nullptr);
    EXPECT_EQ(service.writeNds(&lauf.request), code::kAllgemeinerFehler);
    EXPECT_EQ(lauf.request.resultXml, "");
    // Without an embedded template there is nothing to print from.
    EXPECT_EQ(service.print(&lauf.request, &lauf.services, nullptr), code::kAllgemeinerFehler);
    // Neither call may have changed the information the service was built with.
    EXPECT_EQ(service.getDataProcessingInfoConst().getInfos(), tavik::euer::getProcessingInformation());
}

TEST(EUERChain, CountsItsSteps)
{
    // Steps are counted by the full text of their type name with "class " in front, so renaming a
    // step or its namespace means changing these keys as well.
    FormMeta form;
    Validator validator(form.meta);
    tavik::euer::EUERProcessingSteps steps(&validator, "EUER", DataProcessingInfo({}));
    EXPECT_EQ(steps.countSteps("class tavik::zop2::LoopNutzdaten"), 1u);
    EXPECT_EQ(steps.countSteps("class tavik::zop2::ErklProcessingStepAdapter"), 2u);
    EXPECT_EQ(steps.countSteps("class tavik::zop2::ZopValidator"), 1u);
    EXPECT_EQ(steps.countSteps("class tavik::zop2::CheckSteuerungszeichen"), 2u);
    // The chain does not count itself among its steps.
    EXPECT_EQ(steps.countSteps("class tavik::euer::EUERProcessingSteps"), 0u);
}
