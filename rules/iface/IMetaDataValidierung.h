#pragma once

#include <boost/date_time/posix_time/ptime.hpp>

#include <cstdint>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

namespace kavronrules_48_0 {

class IFormatDefinition;
class IMetaEntity;
class IMetaFeld;

// The typed view of a data kind's metadata that the formal check, the
// field-state registry and the rules read instead of the string-keyed
// entities. Built once with the data-kind metadata and read-only afterwards
// (the allowed characters are handed over once, right after).
//
// Field lookups accept a PfadName (beginning with "/") or a UniqueName;
// "unique" lookups accept only a UniqueName. Failures named below are
// std::invalid_argument with exactly the texts given.
class IMetaDataValidierung {
public:
    virtual ~IMetaDataValidierung() = default;

    virtual void setErlaubteZeichen(const std::unordered_set<char16_t>& zeichen) = 0;
    virtual const std::unordered_set<char16_t>& getErlaubteZeichen() const = 0;

    // The last path component of each data area's USB index field.
    virtual const std::vector<std::string>& getUsbIndexFieldNames() const = 0;
    // 1 January of the data kind's reference year, 00:00.
    virtual const boost::posix_time::ptime& getReferenceDate() const = 0;

    virtual const std::string& getAnwendung() const = 0;
    virtual const std::string& getDatenart() const = 0;
    virtual bool isVZbasiert() const = 0;
    virtual const std::string& getVZ() const = 0;
    virtual const std::string& getAppVersion() const = 0;
    virtual const std::string& getVersion() const = 0;
    virtual char getDezimaltrenner() const = 0;
    // The assessment year, or 2000 for a data kind not based on one.
    virtual uint32_t getVZJahr() const = 0;

    // The field's PfadName by UniqueName, else the container's path; fails
    // with "Container <name> in Regelmenge nicht definiert".
    virtual const std::string& getPfadName(const std::string& name) const = 0;
    // The field's UniqueName, or a container's path itself; fails with
    // "Feld <name> in Regelmenge nicht definiert".
    virtual const std::string& getUniqueName(const std::string& name) const = 0;
    virtual bool istFeld(const std::string& name) const = 0;
    virtual bool istContainer(const std::string& pfad) const = 0;

    virtual const std::vector<long>& getMaxIndices(const IMetaEntity& entity) const = 0;
    virtual const std::vector<long>& getMaxIndicesOfField(const std::string& uniqueName) const = 0;
    virtual const std::vector<long>& getMaxIndicesOfContainer(const std::string& pfad) const = 0;
    // The catalogue field number.
    virtual int getValidierungsNummer(const std::string& uniqueName) const = 0;
    virtual bool istUniqueName(const std::string& name) const = 0;
    virtual bool isNotA12DV() const = 0;
    virtual const std::vector<const IMetaFeld*>& getIndexFields(const std::string& pfad) const = 0;
    virtual bool isIndexField(const std::string& uniqueName) const = 0;
    virtual bool hasIndexFields() const = 0;
    virtual bool isExplicitlyMandatory(const std::string& name) const = 0;
    // Fails with "The set of fields does not contain <name>.".
    virtual const IMetaFeld& getMetaFeld(const std::string& name) const = 0;
    virtual std::set<std::string> getEntityNames(const std::string& pfad) const = 0;
    virtual std::set<std::string> getContainerListe(const std::string& pfad) const = 0;
    virtual std::set<std::string> getFelderListe(const std::string& pfad) const = 0;
    // -2 when the name has no entry.
    virtual int32_t getMaxUSB(const std::string& name) const = 0;
    // Null for an unknown name.
    virtual const IFormatDefinition* getFormatDefinition(const std::string& uniqueName) const = 0;
    // 0 for an unknown name.
    virtual int32_t getMaxZeile(const std::string& uniqueName) const = 0;
};

// Element i of the field's maximum indices; std::out_of_range
// "invalid vector subscript" past the end.
int32_t getMaxIndexOfLevel(const std::string& uniqueName, std::size_t i, const IMetaDataValidierung& meta);
// A path is first turned into its UniqueName.
int32_t getMaxUsbOf(const std::string& name, const IMetaDataValidierung& meta);
std::string getUniqueNameOf(const std::string& pfad, const IMetaDataValidierung& meta);
// The cell of the projection's column for the value, through the field's
// enumeration format; the empty text when the field has no such format.
std::string projectValue(const IMetaDataValidierung& meta, const std::string& feldId, const std::string& value,
                         const std::string& projection);
bool hasUsbIndexFields(const IMetaDataValidierung& meta);
bool isNumberFormat(const std::string& uniqueName, const IMetaDataValidierung& meta);

} // namespace kavronrules_48_0
