#pragma once

namespace kavronrules_48_0 {

// Readers and writers of a data kind's XML that a form may hand to its
// metadata. This form hands none; the metadata only holds and destroys them.
class IXMLReader {
public:
    virtual ~IXMLReader() = default;
};

class IXMLWriter {
public:
    virtual ~IXMLWriter() = default;
};

} // namespace kavronrules_48_0
