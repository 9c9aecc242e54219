#pragma once

#include "RuleFixtureMeta.h"

#include "rules/index/FieldStateRegistry.h"
#include "rules/value/DarstellungsInformation.h"
#include "rules/value/ValidierungsModus.h"

#include <gtest/gtest.h>

namespace rulefixture {

// A field-state registry over the fixture's metadata, with the default run
// mode and "," as the decimal separator.
struct RegistryFixture : ::testing::Test {
    MetaDataValidierung meta;
    kavronrules_48_0::ValidierungsModus modus;
    kavronrules_48_0::DarstellungsInformationIntern darstellung{',', kavronrules_48_0::DarstellungsInformation(), 2019};
    kavronrules_48_0::FieldStateRegistry registry{meta, modus, darstellung};
};

} // namespace rulefixture
