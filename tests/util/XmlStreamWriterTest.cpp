/*
 * Compares the exact bytes the writer appends to a string owned by the caller. The helpers run a
 * list of calls on a fresh writer: written gives back the text, failureOf the message of the
 * exception, with the text left in the caller's string. Much here depends on a start tag staying
 * open after its call, so that attributes and namespace declarations can still join it; the next
 * content closes it with ">". The cases therefore depend on the order of their calls.
 */
#include "util/XmlStreamWriter.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using tavik::util::xml::XmlStreamWriter;
using tavik::util::xml::XmlStreamWriterException;

namespace {

// Has one child with text and one empty child, because the indented layout treats an element with
// child elements differently from one with text only.
void smallDocument(XmlStreamWriter& w)
{
    w.writeStartDocument();
    w.writeStartElement("a");
    w.writeStartElement("b");
    w.writeCharacters("x");
    w.writeEndElement();
    w.writeEmptyElement("c");
    w.writeEndElement();
}

std::string written(bool indent, const std::function<void(XmlStreamWriter&)>& calls)
{
    std::string out;
    XmlStreamWriter w(out, "UTF-8", indent);
    calls(w);
    return out;
}

// The string comes from the caller so that what was written before the exception can still be
// compared afterwards. Indenting is on, so a stray line break from a failed call would show up as
// well.
std::string failureOf(const std::function<void(XmlStreamWriter&)>& calls, std::string& out)
{
    XmlStreamWriter w(out, "UTF-8", true);
    try {
        calls(w);
    } catch (const XmlStreamWriterException& e) {
        return e.what();
    }
    return "no exception";
}

} // namespace

TEST(XmlStreamWriter, LayoutWithAndWithoutIndent)
{
    // The break goes before an element, not after it, so the text ends without one. The end tag of
    // a gets its own line because a holds elements; b holds only text and closes where it stands.
    EXPECT_EQ(written(true, smallDocument), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                            "<a>\r\n"
                                            "\t<b>x</b>\r\n"
                                            "\t<c/>\r\n"
                                            "</a>");
    EXPECT_EQ(written(false, smallDocument), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a><b>x</b><c/></a>");

    // Text, comments and CDATA continue the line; an element with only text
    // ends on its own line; nesting indents by one tab per level.
    EXPECT_EQ(written(true,
                      [](XmlStreamWriter& w) {
                          // t holds only a comment and closes on its line. s held the element t,
                          // so its end tag goes on a new line with one tab. The CDATA follows
                          // directly, and writeEndDocument closes r, which held s, on a line of
                          // its own.
                          w.writeStartElement("r");
                          w.writeStartElement("s");
                          w.writeStartElement("t");
                          w.writeComment("c");
                          w.writeEndElement();
                          w.writeEndElement();
                          w.writeCData("d");
                          w.writeEndDocument();
                      }),
              "<r>\r\n\t<s>\r\n\t\t<t><!--c--></t>\r\n\t</s><![CDATA[d]]>\r\n</r>");
}

TEST(XmlStreamWriter, ElementForms)
{
    struct Case {
        const char* name;
        std::function<void(XmlStreamWriter&)> calls;
        const char* expected;
    };
    // An element without content has two spellings that must not be mixed up: writeTextElement
    // with empty text gives "<a/>", while a start followed by an end gives "<a></a>". The optional
    // form leaves an empty element out altogether. For writeRaw the second argument limits the
    // length, so two of the three characters go out.
    const Case cases[] = {
        {"empty text element", [](XmlStreamWriter& w) { w.writeTextElement("a", ""); }, "<a/>"},
        {"text element", [](XmlStreamWriter& w) { w.writeTextElement("a", "v"); }, "<a>v</a>"},
        {"start and end",
         [](XmlStreamWriter& w) {
             w.writeStartElement("a");
             w.writeEndElement();
         },
         "<a></a>"},
        {"optional empty", [](XmlStreamWriter& w) { w.writeOptionalTextElement("a", ""); }, ""},
        {"optional", [](XmlStreamWriter& w) { w.writeOptionalTextElement("a", "v"); }, "<a>v</a>"},
        {"attribute after empty element",
         [](XmlStreamWriter& w) {
             w.writeEmptyElement("a");
             w.writeAttribute("k", "v");
             w.writeRaw("!");
         },
         "<a k=\"v\"/>!"},
        {"end document closes all",
         [](XmlStreamWriter& w) {
             w.writeStartElement("a");
             w.writeStartElement("b");
             w.writeEndDocument();
         },
         "<a><b></b></a>"},
        {"end document with nothing open",
         [](XmlStreamWriter& w) {
             w.writeEmptyElement("a");
             w.writeEndDocument();
         },
         "<a/>"},
        {"processing instruction with empty data", [](XmlStreamWriter& w) { w.writeProcessingInstruction("p", ""); },
         "<?p ?>"},
        {"dtd", [](XmlStreamWriter& w) { w.writeDTD("r SYSTEM \"r.dtd\""); }, "<!DOCTYPE r SYSTEM \"r.dtd\">"},
        {"raw is not escaped", [](XmlStreamWriter& w) { w.writeRaw("<&>", 2); }, "<&"},
    };
    for (const Case& c : cases) {
        // The end of the document writes a pending "/>".
        EXPECT_EQ(written(false,
                          [&](XmlStreamWriter& w) {
                              c.calls(w);
                              // Two of the cases have already ended the document themselves; a
                              // second end must add nothing.
                              w.writeEndDocument();
                          }),
                  c.expected)
            << c.name;
    }
}

TEST(XmlStreamWriter, EscapingAndDefusedSequences)
{
    // The same characters go through both kinds of escaping. The double quote, tab and line feed
    // become references only in the attribute, the carriage return in both, and the apostrophe in
    // neither.
    std::string out = written(false, [](XmlStreamWriter& w) {
        w.writeStartElement("a");
        w.writeAttribute("k", "<&>\"'\t\n\r");
        w.writeCharacters("<&>\"'\t\n\r");
        w.writeEndElement();
    });
    // White space that a parser normalises goes out as character references.
    EXPECT_EQ(out, "<a k=\"&lt;&amp;&gt;&quot;'&#9;&#10;&#13;\">&lt;&amp;&gt;\"'\t\n&#13;</a>");

    struct Case {
        std::function<void(XmlStreamWriter&)> calls;
        const char* expected;
    };
    // Only a sequence that would end the construct early is changed. In a comment each "-->" loses
    // its ">" to a reference, but a bare "--" at the end stays, which gives "c--" plus "-->".
    // CDATA knows no references, so "]]>" is spread over two sections: the first ends after "]]"
    // and the next begins with ">". A parser that joins them gets the old text back.
    const Case cases[] = {
        {[](XmlStreamWriter& w) { w.writeComment("a-->b--->c--"); }, "<!--a--&gt;b---&gt;c---->"},
        {[](XmlStreamWriter& w) { w.writeComment("->"); }, "<!--->-->"},
        {[](XmlStreamWriter& w) { w.writeProcessingInstruction("p", "x?>y?>"); }, "<?p x?&gt;y?&gt;?>"},
        {[](XmlStreamWriter& w) { w.writeCData("a]]>b"); }, "<![CDATA[a]]]]><![CDATA[>b]]>"},
        {[](XmlStreamWriter& w) { w.writeCData("]]>]]>"); }, "<![CDATA[]]]]><![CDATA[>]]]]><![CDATA[>]]>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(written(false, c.calls), c.expected);
    }
}

// What the writer appends of a text is as long as escapedLength tells, as
// an attribute value and as character data: each byte alone, and texts of
// several references.
TEST(XmlStreamWriter, EscapedLengthIsTheLengthOfWhatIsWritten)
{
    using tavik::util::xml::escapedLength;
    using tavik::util::xml::Escaping;
    std::vector<std::string> texts = {"", "plain", "<&>\"'\t\n\r", "a&&b\r\n", "\xc3\xa4\"x\t"};
    // Builds strings of one byte by count and value, so the zero byte is a text of length one and
    // not an empty one.
    for (int byte = 0; byte < 256; ++byte) texts.emplace_back(1, static_cast<char>(byte));
    for (const std::string& text : texts) {
        std::string out;
        XmlStreamWriter w(out, "UTF-8", false);
        w.writeStartElement("e");
        // Measured after the start tag, so the difference holds the attribute alone.
        std::size_t before = out.size();
        w.writeAttribute("k", text);
        // The 5 is the fixed part around the value: a space, k, the equals sign and two quotes.
        EXPECT_EQ(out.size() - before, escapedLength(text, Escaping::Attribute) + 5) << out;
        // Empty text still closes the start tag. Without this call its ">" would be counted with
        // the characters below and make the length one too large.
        w.writeCharacters("");
        before = out.size();
        w.writeCharacters(text);
        EXPECT_EQ(out.size() - before, escapedLength(text, Escaping::Text)) << out;
    }
}

TEST(XmlStreamWriter, Namespaces)
{
    const std::string ns = "http://example.org/ns";
    const std::string other = "http://example.org/other";

    EXPECT_EQ(written(false,
                      [&](XmlStreamWriter& w) {
                          // Set before the first element, the default namespace is declared there
                          // without a call to writeNamespace. Names in it get no prefix, and
                          // neither does the attribute c.
                          w.setDefaultNamespace(ns);
                          w.writeStartElement(ns, "a");
                          w.writeAttribute("k", "v");
                          w.writeEmptyElement(ns, "b");
                          w.writeAttribute(ns, "c", "1");
                          w.writeEndElement();
                      }),
              "<a xmlns=\"" + ns + "\" k=\"v\"><b c=\"1\"/></a>");

    EXPECT_EQ(written(false,
                      [&](XmlStreamWriter& w) {
                          w.setDefaultNamespace(ns);
                          // Tells the writer that the declaration exists elsewhere, so the first
                          // element goes out without xmlns.
                          w.setDefaultNamespaceDeclared(true);
                          w.writeStartElement("a");
                          w.writeEndElement();
                      }),
              "<a></a>");

    EXPECT_EQ(written(false,
                      [&](XmlStreamWriter& w) {
                          // setPrefix only makes the prefix known for later lookups; the
                          // declaration in the output comes from writeNamespace. The prefix q was
                          // never registered: a prefix passed with the call is written as given.
                          w.setPrefix("p", other);
                          w.writeStartElement(other, "a");
                          w.writeNamespace("p", other);
                          w.writeAttribute(other, "k", "v");
                          w.writeAttribute("q", other, "l", "w");
                          w.writeTextElement(other, "b", "t");
                          w.writeEndElement();
                      }),
              "<p:a xmlns:p=\"" + other + "\" p:k=\"v\" q:l=\"w\"><p:b>t</p:b></p:a>");

    // A default namespace set after the first element is never declared.
    EXPECT_EQ(written(false,
                      [&](XmlStreamWriter& w) {
                          w.writeStartElement("a");
                          w.setDefaultNamespace(ns);
                          w.writeEmptyElement("b");
                          w.writeEndElement();
                      }),
              "<a><b/></a>");
}

TEST(XmlStreamWriter, FailuresKeepOutputAndWriterUsable)
{
    const std::string unknown = "http://example.org/unknown";
    struct Case {
        const char* name;
        std::function<void(XmlStreamWriter&)> calls;
        const char* message;
        const char* output;
    };
    // The messages are compared whole, so a new wording in the writer has to be repeated here.
    const char* noTag = "Kann Attribut nicht schreiben, weil kein aktuelles Element vorhanden ist";
    const char* noNs = "Namensraum nicht gefunden";
    const char* noElement = "Fehler beim schreiben eines Elementendes: Es gibt kein offenes Element.";
    // The last column is what remains after the exception. An unknown namespace writes nothing of
    // the new element, but a start tag still open before it is closed first, which leaves "<a>". A
    // namespace registered under an empty prefix counts as not found. An empty element opens no
    // level, so an end after it fails, though only once the pending "/>" is out.
    const Case cases[] = {
        {"attribute without tag", [](XmlStreamWriter& w) { w.writeAttribute("k", "v"); }, noTag, ""},
        {"attribute after text",
         [](XmlStreamWriter& w) {
             w.writeStartElement("a");
             w.writeCharacters("x");
             w.writeAttribute("k", "v");
         },
         noTag, "<a>x"},
        {"namespace declaration without tag", [](XmlStreamWriter& w) { w.writeDefaultNamespace("u"); }, noTag, ""},
        {"unknown namespace writes nothing", [&](XmlStreamWriter& w) { w.writeStartElement(unknown, "a"); }, noNs, ""},
        {"prefix mapped to empty",
         [&](XmlStreamWriter& w) {
             w.setPrefix("", unknown);
             w.writeStartElement(unknown, "a");
         },
         noNs, ""},
        {"empty element closes pending tag first",
         [&](XmlStreamWriter& w) {
             w.writeStartElement("a");
             w.writeEmptyElement(unknown, "b");
         },
         noNs, "<a>"},
        {"end without element",
         [](XmlStreamWriter& w) {
             w.writeEmptyElement("a");
             w.writeEndElement();
         },
         noElement, "<a/>"},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(failureOf(c.calls, out), c.message) << c.name;
        EXPECT_EQ(out, c.output) << c.name;
    }

    std::string out;
    XmlStreamWriter w(out, "UTF-8", false);
    // The failed start must not count as an open element. After the prefix is set, the same call
    // succeeds on the same writer, and one end is enough to close it.
    EXPECT_THROW(w.writeStartElement(unknown, "a"), XmlStreamWriterException);
    w.setPrefix("p", unknown);
    w.writeStartElement(unknown, "a");
    w.writeEndElement();
    EXPECT_EQ(out, "<p:a></p:a>");
}

TEST(XmlStreamWriter, AppendsToExistingOutputWithoutLeadingBreak)
{
    // The string already has content, yet no break may come before the declaration: what stood
    // there earlier is not part of the writer's document. The break before a shows that indenting
    // is on.
    std::string out = "prefix";
    XmlStreamWriter w(out, "ISO-8859-15", true);
    w.writeStartDocument("1.1");
    w.writeStartElement("a");
    w.writeEndElement();
    EXPECT_EQ(out, "prefix<?xml version=\"1.1\" encoding=\"ISO-8859-15\"?>\r\n<a></a>");
}
