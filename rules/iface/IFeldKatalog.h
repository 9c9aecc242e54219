#pragma once

namespace kavronrules_48_0 {

class MetaDatenartVZApp;

// Metadata of a data kind that holds its field catalogue as the runtime's
// MetaDatenartVZApp. A reader finds a delivered field by the catalogue's
// row through it, without the string-keyed lookups of IMetaDatenartVZApp.
class IFeldKatalog {
public:
    virtual ~IFeldKatalog() = default;

    // The catalogue, alive as long as the metadata.
    virtual const MetaDatenartVZApp& getFeldKatalog() const = 0;
};

} // namespace kavronrules_48_0
