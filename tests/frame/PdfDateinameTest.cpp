// The PDF name of a data block, and the refusal of tickets that could lead
// the name out of the host's directory.
#include "comp/tavikzop2/print/PrintUtils.h"

#include <gtest/gtest.h>

using tavik::zop2::PrintUtils::getPdfDateiname;

// The ticket goes before the last dot, so "a.b.pdf" becomes "a.b_T1.pdf"; without an extension it
// is appended. Where the path contains "%t", each occurrence is replaced, directories included,
// and no suffix is added. With a single block the path stays as given.
TEST(PdfDateiname, OneFilePerTicketWhenThereAreSeveralBlocks)
{
    struct Fall {
        const char* pfad;
        const char* ticket;
        bool mehrere;
        const char* expected;
    } cases[] = {
        {"C:\\out\\a.pdf", "T1", true, "C:\\out\\a_T1.pdf"},
        {"/tmp/out/a.pdf", "T1", true, "/tmp/out/a_T1.pdf"},
        {"/tmp/out/a.pdf", "T1", false, "/tmp/out/a.pdf"},
        {"/tmp/out/%t.pdf", "T1", true, "/tmp/out/T1.pdf"},
        {"/tmp/%t/%t.pdf", "T2", true, "/tmp/T2/T2.pdf"},
        {"/tmp/out/ohneendung", "T1", true, "/tmp/out/ohneendung_T1"},
        {"a.b.pdf", "T1", true, "a.b_T1.pdf"},
        {"", "T1", false, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getPdfDateiname(nullptr, c.pfad, c.ticket, false, c.mehrere), c.expected) << c.pfad;
}

// With the fourth argument true the path plays no part in the result; an empty ticket falls back
// to a fixed title.
TEST(PdfDateiname, DocumentNameIsTheTicket)
{
    EXPECT_EQ(getPdfDateiname(nullptr, "/x.pdf", "T1", true, true), "T1");
    EXPECT_EQ(getPdfDateiname(nullptr, "/x.pdf", "", true, false), "Uebertragungsprotokoll");
}

// A refused ticket gives an empty name, not an exception, so callers have to check for it. Two
// dots in a row are refused even inside "a..b", while single dots, "-" and "_" pass.
TEST(PdfDateiname, TicketThatIsNoPlainFileNameGivesNoName)
{
    for (const char* ticket : {"../x", "a/b", "a\\b", "C:x", "..", "a..b"})
        EXPECT_EQ(getPdfDateiname(nullptr, "/tmp/out/a.pdf", ticket, false, true), "") << ticket;
    // The placeholder is no way round the refusal: the ticket is checked here too.
    EXPECT_EQ(getPdfDateiname(nullptr, "/tmp/out/%t.pdf", "../../etc/x", false, true), "");
    EXPECT_TRUE(tavik::zop2::PrintUtils::isTicketAlsDateinameZulaessig("T-1.2_3"));
}

// Names built from header data: what could change the path or how the
// name is shown becomes "_", everything else stays, the extension added
// after.
TEST(PdfDateiname, ExportedNameReplacesOnlyWhatCouldChangeThePathOrHowItIsShown)
{
    using tavik::zop2::PrintUtils::sichererPdfDateiname;
    // The texts are std::string so that one can hold a zero byte. A dot is replaced at the start,
    // at the end or after a dot that was kept: "a..b" gives "a._b", but in "../" the first dot has
    // already become "_", so the second stays. Only a leading "-" is replaced, hence "_-help". An
    // invalid UTF-8 byte gives one "_", as does a whole replaced character.
    struct Fall {
        std::string stamm;
        std::string expected;
    } cases[] = {
        {"2019_9198012345670", "2019_9198012345670.pdf"},
        {"2019-EUER.v2", "2019-EUER.v2.pdf"},
        {"M\xc3\xbcller \xce\x95\xce\xbb\xce\xbb\xce\xac\xce\xb4\xce\xb1 \xe6\x97\xa5\xe6\x9c\xac",
         "M\xc3\xbcller \xce\x95\xce\xbb\xce\xbb\xce\xac\xce\xb4\xce\xb1 \xe6\x97\xa5\xe6\x9c\xac.pdf"},
        {"2019_-x*$(id)", "2019_-x*$(id).pdf"},
        {"-x", "_x.pdf"},
        {"--help", "_-help.pdf"},
        {"._.", "___.pdf"},
        {".", "_.pdf"},
        {"", "_.pdf"},
        {"2019.", "2019_.pdf"},
        {"a..b", "a._b.pdf"},
        {"a\x1b[31mb\x07\n\x7f", "a_[31mb___.pdf"},
        {"a\u0085b\u00a0c", "a_b\u00a0c.pdf"},
        // Format characters: what turns the name around or hides in it.
        {"2019_9198\u202Efdp.exe", "2019_9198_fdp.exe.pdf"},
        {"\u200Fx\u2028y\u2029z", "_x_y_z.pdf"},
        {"\uFEFFM\u00fcl\u00adler\u200b", "_M\u00fcl_ler_.pdf"},
        {"a\u2066b\u2069", "a_b_.pdf"},
        {"a\U000E0041b", "a_b.pdf"},
        {"a\U0001F600\u2030b", "a\U0001F600\u2030b.pdf"},
        {std::string("a\xff") + "b\xc3", "a_b_.pdf"},
        {"../../etc/x", "_._.__etc_x.pdf"},
        {"C:\\a b", "C__a b.pdf"},
        {std::string("a\0b", 3), "a_b.pdf"},
    };
    for (const auto& c : cases) EXPECT_EQ(sichererPdfDateiname(c.stamm), c.expected) << c.stamm;
}
