#!/usr/bin/env bash
# The test command: installs what is missing, builds build/ and runs every test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/build.sh" --profile "$root/build"
ctest --test-dir "$root/build" --output-on-failure -j "$(nproc)"
