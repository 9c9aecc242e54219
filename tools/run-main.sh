#!/usr/bin/env bash
# The main job: installs what is missing, builds build/ and runs the
# command-line host on a sample declaration.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/build.sh" "$root/build" >&2
"$root/build/bin/tavik-host" --version
