#!/usr/bin/env bash
# The main job: installs what is missing, builds build/ and runs the
# command-line host's check on a sample declaration (or on the files given).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/build.sh" "$root/build" >&2
if [ $# -eq 0 ]; then
  set -- "$root/examples/euer2019-einzel-eds.xml"
fi
"$root/build/bin/tavik-host" check "$@"
