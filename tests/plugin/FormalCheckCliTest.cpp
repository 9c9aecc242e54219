// tavik-host check over the real plug-in: the formal check of every field
// with the catalogue's formats and texts, reported on the right field.
#include "tests/plugin/Befehl.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

using tavik::testing::kPlugin;
using tavik::testing::kProgram;
const std::string kDeclaration = TAVIK_SOURCE_DIR "/tests/validator/daten/formfehler-eds.xml";

} // namespace

TEST(FormalCheckCli, FaultyValuesGiveTheirFormalErrorsOnTheirFields)
{
    if (::access(kProgram.c_str(), X_OK) != 0 || ::access(kPlugin.c_str(), R_OK) != 0) {
        GTEST_SKIP() << "tavik-host or the plug-in is not built";
    }
    const tavik::testing::Ausgabe a = tavik::testing::tavikHost("check '" + kDeclaration + "'", "2>&1");
    const std::string& out = a.text;
    EXPECT_EQ(a.status, 1) << out;

    EXPECT_NE(out.find("code 610001002"), std::string::npos) << out;
    // An amount with three decimals, a date that does not exist, a tax
    // number with a wrong check digit: each with its key, field and text,
    // whose field reference reads as the field with its line on the form.
    for (const char* erwartet : {
             "Fehler formalePruefung zahlFalscheAnzahlNachkommastellen field 6000201 lfdNr 1 index 1 line 12\n"
             "    Feld 6000201 (Zeile 12): Geldbeträge müssen vom Format '0,00' oder '-0,00' mit genau 2 "
             "Nachkommastellen sein.",
             "Fehler formalePruefung datumFormatFalsch field 6000303 lfdNr 1 index 1 line 4\n"
             "    Das Datum im Feld 6000303 (Zeile 4) ist nicht gültig. (Erforderliches Format: TT.MM.JJJJ).",
             "Fehler formalePruefung ungueltigeSteuernummer field 6000026 lfdNr 1 index 1 line -\n"
             "    Feld 6000026: Sie haben eine ungültige Steuernummer angegeben.",
         }) {
        EXPECT_NE(out.find(erwartet), std::string::npos) << erwartet << "\n---\n" << out;
    }
    std::size_t anzahl = 0;
    for (std::size_t p = out.find("Fehler formalePruefung"); p != std::string::npos;
         p = out.find("Fehler formalePruefung", p + 1)) {
        ++anzahl;
    }
    EXPECT_EQ(anzahl, 3u) << out;
}
