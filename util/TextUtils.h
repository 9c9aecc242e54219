#pragma once

// All text utilities at once, for callers that use several of them.
#include "util/CharacterTable.h"
#include "util/Conversions.h"
#include "util/NumberText.h"
#include "util/TextFunctions.h"
#include "util/Utf8.h"
