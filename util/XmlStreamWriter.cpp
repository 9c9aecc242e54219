#include "util/XmlStreamWriter.h"

#include <array>
#include <utility>

namespace tavik::util::xml {

namespace {

const char kNoOpenTag[] = "Kann Attribut nicht schreiben, weil kein aktuelles Element vorhanden ist";
const char kNamespaceNotFound[] = "Namensraum nicht gefunden";
const char kNoOpenElement[] = "Fehler beim schreiben eines Elementendes: Es gibt kein offenes Element.";

// The references of the characters that the writer escapes, one table for
// each place a text stands; an empty view for the others.
struct EscapeTable {
    std::array<std::string_view, 256> text{};
    std::array<std::string_view, 256> attribute{};
};

constexpr EscapeTable makeEscapeTable()
{
    struct Escape {
        char character;
        std::string_view reference;
        bool inText;
    };
    constexpr Escape escapes[] = {
        {'&', "&amp;", true},   {'<', "&lt;", true},   {'>', "&gt;", true},    {'\r', "&#13;", true},
        {'"', "&quot;", false}, {'\t', "&#9;", false}, {'\n', "&#10;", false},
    };
    EscapeTable table;
    for (const Escape& e : escapes) {
        const auto byte = static_cast<unsigned char>(e.character);
        table.attribute[byte] = e.reference;
        if (e.inText) table.text[byte] = e.reference;
    }
    return table;
}

constexpr EscapeTable kEscapeTable = makeEscapeTable();

const std::array<std::string_view, 256>& escapesFor(Escaping where)
{
    return where == Escaping::Attribute ? kEscapeTable.attribute : kEscapeTable.text;
}

// Appends text with the characters of the table replaced; a text that needs
// nothing replaced is appended in one piece.
void appendEscaped(std::string& out, std::string_view text, Escaping where)
{
    const auto& escapes = escapesFor(where);
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::string_view reference = escapes[static_cast<unsigned char>(text[i])];
        if (reference.empty()) continue;
        out.append(text.substr(start, i - start));
        out.append(reference);
        start = i + 1;
    }
    out.append(text.substr(start));
}

// Appends text with every occurrence of a closing sequence defused, scanning
// left to right and resuming after each replaced piece.
void appendReplacing(std::string& out, const std::string& text, const std::string& from, const std::string& to)
{
    std::size_t start = 0;
    std::size_t pos = text.find(from);
    while (pos != std::string::npos) {
        out.append(text, start, pos - start);
        out += to;
        start = pos + from.size();
        pos = text.find(from, start);
    }
    out.append(text, start, std::string::npos);
}

} // namespace

std::size_t escapedLength(std::string_view text, Escaping where)
{
    const auto& escapes = escapesFor(where);
    std::size_t length = text.size();
    for (const char c : text) {
        const std::size_t reference = escapes[static_cast<unsigned char>(c)].size();
        if (reference != 0) length += reference - 1;
    }
    return length;
}

XmlStreamWriter::XmlStreamWriter(std::string& output, std::string encoding, bool indent)
    : encoding_(std::move(encoding)), output_(output), indent_(indent)
{
}

void XmlStreamWriter::setDefaultNamespace(const std::string& namespaceUri) { defaultNamespace_ = namespaceUri; }

void XmlStreamWriter::setPrefix(const std::string& prefix, const std::string& namespaceUri)
{
    prefixes_[namespaceUri] = prefix;
}

void XmlStreamWriter::setDefaultNamespaceDeclared(bool declared) { defaultNamespaceDeclared_ = declared; }

void XmlStreamWriter::append(const char* characters, std::size_t length)
{
    if (length == 0) {
        return;
    }
    output_.append(characters, length);
    written_ = true;
}

void XmlStreamWriter::closePendingTag()
{
    if (tagState_ == kStartTagPending) {
        append(">", 1);
    } else if (tagState_ == kEmptyTagPending) {
        append("/>", 2);
    }
    tagState_ = kNoTag;
}

void XmlStreamWriter::newLineAndIndent()
{
    if (!indent_ || !written_) {
        return;
    }
    append("\r\n", 2);
    if (!openElements_.empty()) {
        output_.append(openElements_.size(), '\t');
    }
}

void XmlStreamWriter::declareDefaultNamespace()
{
    if (defaultNamespaceDeclared_) {
        return;
    }
    if (!defaultNamespace_.empty()) {
        attributeBody(std::string(), "xmlns", defaultNamespace_);
    }
    defaultNamespaceDeclared_ = true;
}

std::string XmlStreamWriter::prefixFor(const std::string& namespaceUri) const
{
    if (namespaceUri == defaultNamespace_) {
        return std::string();
    }
    auto found = prefixes_.find(namespaceUri);
    if (found == prefixes_.end() || found->second.empty()) {
        throw XmlStreamWriterException(kNamespaceNotFound);
    }
    return found->second;
}

void XmlStreamWriter::requireOpenTag() const
{
    if (tagState_ == kNoTag) {
        throw XmlStreamWriterException(kNoOpenTag);
    }
}

void XmlStreamWriter::attributeBody(const std::string& prefix, const std::string& localName, const std::string& value)
{
    output_ += ' ';
    if (!prefix.empty()) {
        output_ += prefix;
        output_ += ':';
    }
    output_ += localName;
    output_ += "=\"";
    appendEscaped(output_, value, Escaping::Attribute);
    output_ += '"';
    written_ = true;
}

void XmlStreamWriter::openStartTag(const std::string& qualifiedName)
{
    closePendingTag();
    newLineAndIndent();
    output_ += '<';
    output_ += qualifiedName;
    written_ = true;
    tagState_ = kStartTagPending;
    openElements_.push_back(qualifiedName);
    declareDefaultNamespace();
    hasChildElements_ = false;
}

// The pending tag has been closed by the caller where the order matters.
void XmlStreamWriter::openEmptyTag(const std::string& prefix, const std::string& localName)
{
    newLineAndIndent();
    output_ += '<';
    if (!prefix.empty()) {
        output_ += prefix;
        output_ += ':';
    }
    output_ += localName;
    written_ = true;
    tagState_ = kEmptyTagPending;
    declareDefaultNamespace();
    hasChildElements_ = true;
}

void XmlStreamWriter::writeStartDocument() { writeStartDocument(encoding_, "1.0"); }

void XmlStreamWriter::writeStartDocument(const std::string& version) { writeStartDocument(encoding_, version); }

void XmlStreamWriter::writeStartDocument(const std::string& encoding, const std::string& version)
{
    writeProcessingInstruction("xml", "version=\"" + version + "\" encoding=\"" + encoding + "\"");
}

void XmlStreamWriter::writeStartElement(const std::string& localName) { openStartTag(localName); }

void XmlStreamWriter::writeStartElement(const std::string& namespaceUri, const std::string& localName)
{
    std::string prefix = prefixFor(namespaceUri);
    if (prefix.empty()) {
        writeStartElement(localName);
    } else {
        writeStartElement(prefix, localName, namespaceUri);
    }
}

void XmlStreamWriter::writeStartElement(const std::string& prefix, const std::string& localName,
                                        const std::string& /*namespaceUri*/)
{
    openStartTag(prefix + ":" + localName);
}

void XmlStreamWriter::writeEmptyElement(const std::string& localName)
{
    closePendingTag();
    openEmptyTag(std::string(), localName);
}

void XmlStreamWriter::writeEmptyElement(const std::string& namespaceUri, const std::string& localName)
{
    closePendingTag();
    std::string prefix = prefixFor(namespaceUri);
    openEmptyTag(prefix, localName);
}

void XmlStreamWriter::writeEmptyElement(const std::string& prefix, const std::string& /*namespaceUri*/,
                                        const std::string& localName)
{
    closePendingTag();
    openEmptyTag(prefix, localName);
}

void XmlStreamWriter::writeAttribute(const std::string& localName, const std::string& value)
{
    requireOpenTag();
    attributeBody(std::string(), localName, value);
}

void XmlStreamWriter::writeAttribute(const std::string& namespaceUri, const std::string& localName,
                                     const std::string& value)
{
    requireOpenTag();
    attributeBody(prefixFor(namespaceUri), localName, value);
}

void XmlStreamWriter::writeAttribute(const std::string& prefix, const std::string& /*namespaceUri*/,
                                     const std::string& localName, const std::string& value)
{
    requireOpenTag();
    attributeBody(std::string(), prefix + ":" + localName, value);
}

void XmlStreamWriter::writeNamespace(const std::string& prefix, const std::string& namespaceUri)
{
    writeAttribute("xmlns:" + prefix, namespaceUri);
}

void XmlStreamWriter::writeDefaultNamespace(const std::string& namespaceUri) { writeAttribute("xmlns", namespaceUri); }

void XmlStreamWriter::writeCharacters(const std::string& text)
{
    closePendingTag();
    if (text.empty()) {
        return;
    }
    appendEscaped(output_, text, Escaping::Text);
    written_ = true;
}

void XmlStreamWriter::writeCData(const std::string& text)
{
    closePendingTag();
    append("<![CDATA[", 9);
    // Each "]]>" inside is split between two sections: the first keeps the
    // two brackets, the second begins with the ">".
    std::size_t start = 0;
    std::size_t pos = text.find("]]>");
    while (pos != std::string::npos) {
        output_.append(text, start, pos + 2 - start);
        output_ += "]]><![CDATA[";
        start = pos + 2;
        pos = text.find("]]>", start);
    }
    output_.append(text, start, std::string::npos);
    output_ += "]]>";
}

void XmlStreamWriter::writeComment(const std::string& text)
{
    closePendingTag();
    append("<!--", 4);
    appendReplacing(output_, text, "-->", "--&gt;");
    output_ += "-->";
}

void XmlStreamWriter::writeProcessingInstruction(const std::string& target)
{
    closePendingTag();
    newLineAndIndent();
    output_ += "<?";
    output_ += target;
    output_ += "?>";
    written_ = true;
}

void XmlStreamWriter::writeProcessingInstruction(const std::string& target, const std::string& data)
{
    closePendingTag();
    newLineAndIndent();
    output_ += "<?";
    output_ += target;
    output_ += ' ';
    appendReplacing(output_, data, "?>", "?&gt;");
    output_ += "?>";
    written_ = true;
}

void XmlStreamWriter::writeDTD(const std::string& text)
{
    closePendingTag();
    append("<!DOCTYPE ", 10);
    output_ += text;
    output_ += '>';
}

void XmlStreamWriter::writeEndElement()
{
    closePendingTag();
    if (openElements_.empty()) {
        throw XmlStreamWriterException(kNoOpenElement);
    }
    std::string name = std::move(openElements_.back());
    openElements_.pop_back();
    if (hasChildElements_) {
        newLineAndIndent();
    }
    output_ += "</";
    output_ += name;
    output_ += '>';
    written_ = true;
    hasChildElements_ = true;
}

void XmlStreamWriter::writeEndDocument()
{
    closePendingTag();
    while (!openElements_.empty()) {
        writeEndElement();
    }
}

void XmlStreamWriter::writeTextElement(const std::string& localName, const std::string& text)
{
    if (text.empty()) {
        writeEmptyElement(localName);
        return;
    }
    writeStartElement(localName);
    writeCharacters(text);
    writeEndElement();
}

void XmlStreamWriter::writeTextElement(const std::string& namespaceUri, const std::string& localName,
                                       const std::string& text)
{
    if (text.empty()) {
        writeEmptyElement(namespaceUri, localName);
        return;
    }
    writeStartElement(namespaceUri, localName);
    writeCharacters(text);
    writeEndElement();
}

void XmlStreamWriter::writeOptionalTextElement(const std::string& localName, const std::string& text)
{
    if (!text.empty()) {
        writeTextElement(localName, text);
    }
}

void XmlStreamWriter::writeOptionalTextElement(const std::string& namespaceUri, const std::string& localName,
                                               const std::string& text)
{
    if (!text.empty()) {
        writeTextElement(namespaceUri, localName, text);
    }
}

void XmlStreamWriter::writeRaw(const std::string& text)
{
    closePendingTag();
    append(text);
}

void XmlStreamWriter::writeRaw(const char* characters, std::size_t length)
{
    closePendingTag();
    if (characters != nullptr) {
        append(characters, length);
    }
}

} // namespace tavik::util::xml
