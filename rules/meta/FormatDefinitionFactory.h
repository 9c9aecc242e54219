#pragma once

#include <cstdint>

namespace kavronrules_48_0 {

class IFormatDefinition;
class MetaDatenartVZApp;

// The format of one catalogue field from its kind (0 to 9, see FormatArt)
// and its format record, whose type the kind decides. A new object owned by
// the caller, or null for a kind outside 0 to 9. Kind 9 takes its table
// from the data kind's table cache, which must exist then.
IFormatDefinition* createFormatDefinition(int32_t kind, const void* formatDaten, const MetaDatenartVZApp* datenart);

} // namespace kavronrules_48_0
