#pragma once

#include "host/print/Components.h"

#include <map>
#include <string>

namespace tavik::plugin2::iface {
class IPrintDaten;
}

namespace tavik::print2::businesslogic::formatter {

// What a formatter gets for one field.
class FieldContext {
public:
    virtual ~FieldContext() = default;
    tavik::print2::DataField* dataField = nullptr;
    tavik::print2::FormatState* formatState = nullptr;
    std::string veranlagungszeitraum;
    tavik::plugin2::iface::IPrintDaten* printDaten = nullptr;
};

// Turns a field's stored value into its printed text and, through the
// pointer when it is not null, the text beside its Kennzahl.
class Formatter : public tavik::print2::BaseObject {
public:
    virtual std::string format(FieldContext& context, std::string* kennzahlText) const = 0;
};

class DefaultFormatter : public Formatter {
public:
    std::string format(FieldContext& context, std::string* kennzahlText) const override;
};

class StringFormatter : public DefaultFormatter {};

class ZahlFormatter : public Formatter {
public:
    std::string format(FieldContext& context, std::string* kennzahlText) const override;
    static std::string formatFlaeche(const std::string& wert);
    static std::string ersetzeDezimalpunkt(const std::string& wert);
    static std::string ergaenzeCent(const std::string& wert);
};

class GeldMitCentFormatter : public ZahlFormatter {};
class GeldOhneCentFormatter : public ZahlFormatter {};

class JaFormatter : public DefaultFormatter {
public:
    std::string format(FieldContext& context, std::string* kennzahlText) const override;
};

class JaNeinFormatter : public JaFormatter {
public:
    std::string format(FieldContext& context, std::string* kennzahlText) const override;
};

class DatumFormatter : public DefaultFormatter {
public:
    std::string format(FieldContext& context, std::string* kennzahlText) const override;
};

class DatumBereichFormatter : public DatumFormatter {
public:
    std::string format(FieldContext& context, std::string* kennzahlText) const override;
};

class VordefiniertFormatter : public DefaultFormatter {
public:
    std::string format(FieldContext& context, std::string* kennzahlText) const override;
};

class EnumerationFormatter : public DefaultFormatter {
public:
    std::string format(FieldContext& context, std::string* kennzahlText) const override;
};

// The characters 0 to 9 of the text, in their order.
std::string nurZiffern(const std::string& text);

// The formatters by Feldformat name, one registry per process.
class FormatterRegistry {
public:
    static FormatterRegistry& getInstance();
    // The formatter of the name; the text formatter (and a log line) for a
    // name without one. Borrowed.
    const Formatter* getFormatter(const std::string& feldformat) const;

private:
    FormatterRegistry();
    void registriere(const std::string& name, const tavik::print2::BaseIntrusivePtr<Formatter>& f);

    tavik::print2::BaseIntrusivePtr<Formatter> default_;
    std::map<std::string, tavik::print2::BaseIntrusivePtr<Formatter>> formatter_;
};

} // namespace tavik::print2::businesslogic::formatter
