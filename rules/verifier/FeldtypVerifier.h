#pragma once

// The fourteen verifiers of the predefined field types.

#include "rules/verifier/EWAzVerifier.h"
#include "rules/verifier/EinfacheVerifier.h"
#include "rules/verifier/SteuernummerVerifier.h"
