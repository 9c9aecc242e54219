#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tavik::util::xml {

class XmlStreamWriterException : public std::runtime_error {
public:
    explicit XmlStreamWriterException(const std::string& message) : std::runtime_error(message) {}
};

// Where a text stands, which decides the characters written as references:
// the markup characters everywhere and the quote in attribute values, and
// the white space that a parser would normalise (a carriage return
// everywhere, tabs and line feeds in attribute values), so that a value
// read back is the value written.
enum class Escaping { Text, Attribute };

// The bytes that the writer makes of the text where it stands: each byte
// once, a character it writes as a reference by the reference's length.
std::size_t escapedLength(std::string_view text, Escaping where);

// Forward-only XML writer that appends to a text owned by the caller.
//
// It keeps only what it needs to close elements and resolve prefixes; it does
// not validate names, does not transcode (bytes pass unchanged) and does not
// check the document's structure beyond the stack of open elements. Every
// failure throws XmlStreamWriterException; what was appended before stays.
class XmlStreamWriter {
public:
    XmlStreamWriter(std::string& output, std::string encoding, bool indent);
    XmlStreamWriter(const XmlStreamWriter&) = delete;
    XmlStreamWriter& operator=(const XmlStreamWriter&) = delete;
    ~XmlStreamWriter() = default;

    void setDefaultNamespace(const std::string& namespaceUri);
    void setPrefix(const std::string& prefix, const std::string& namespaceUri);
    // True suppresses the automatic "xmlns" on the next element.
    void setDefaultNamespaceDeclared(bool declared);

    void writeStartDocument();
    void writeStartDocument(const std::string& version);
    void writeStartDocument(const std::string& encoding, const std::string& version);

    void writeStartElement(const std::string& localName);
    void writeStartElement(const std::string& namespaceUri, const std::string& localName);
    void writeStartElement(const std::string& prefix, const std::string& localName, const std::string& namespaceUri);

    void writeEmptyElement(const std::string& localName);
    void writeEmptyElement(const std::string& namespaceUri, const std::string& localName);
    void writeEmptyElement(const std::string& prefix, const std::string& namespaceUri, const std::string& localName);

    void writeAttribute(const std::string& localName, const std::string& value);
    void writeAttribute(const std::string& namespaceUri, const std::string& localName, const std::string& value);
    void writeAttribute(const std::string& prefix, const std::string& namespaceUri, const std::string& localName,
                        const std::string& value);

    void writeNamespace(const std::string& prefix, const std::string& namespaceUri);
    void writeDefaultNamespace(const std::string& namespaceUri);

    void writeCharacters(const std::string& text);
    void writeCData(const std::string& text);
    void writeComment(const std::string& text);
    void writeProcessingInstruction(const std::string& target);
    void writeProcessingInstruction(const std::string& target, const std::string& data);
    void writeDTD(const std::string& text);

    void writeEndElement();
    void writeEndDocument();

    // Empty text gives an empty-element tag.
    void writeTextElement(const std::string& localName, const std::string& text);
    void writeTextElement(const std::string& namespaceUri, const std::string& localName, const std::string& text);
    // Empty text gives nothing at all.
    void writeOptionalTextElement(const std::string& localName, const std::string& text);
    void writeOptionalTextElement(const std::string& namespaceUri, const std::string& localName,
                                  const std::string& text);

    void writeRaw(const std::string& text);
    void writeRaw(const char* characters, std::size_t length);

    // Makes room in the output for that many more bytes at once: a caller
    // that knows how much it will write keeps the text from being copied as
    // it grows (and held twice while it is).
    void reserve(std::size_t additional) { output_.reserve(output_.size() + additional); }

    // Number of open elements.
    std::size_t depth() const noexcept { return openElements_.size(); }

private:
    // Values of tagState_.
    static constexpr uint32_t kNoTag = 0;
    static constexpr uint32_t kEmptyTagPending = 1;
    static constexpr uint32_t kStartTagPending = 2;

    void append(const char* characters, std::size_t length);
    void append(const std::string& text) { append(text.data(), text.size()); }
    void closePendingTag();
    void newLineAndIndent();
    void declareDefaultNamespace();
    std::string prefixFor(const std::string& namespaceUri) const;
    void requireOpenTag() const;
    void attributeBody(const std::string& prefix, const std::string& localName, const std::string& value);
    void openStartTag(const std::string& qualifiedName);
    void openEmptyTag(const std::string& prefix, const std::string& localName);

    std::string encoding_;
    std::string& output_;
    std::deque<std::string> openElements_;
    std::map<std::string, std::string> prefixes_;
    std::string defaultNamespace_;
    bool defaultNamespaceDeclared_ = false;
    uint32_t tagState_ = kNoTag;
    bool indent_;
    bool written_ = false;
    bool hasChildElements_ = false;
};

} // namespace tavik::util::xml
