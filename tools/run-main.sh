#!/usr/bin/env bash
# The main job: installs what is missing, builds build/ and runs the
# command-line host's check on a sample declaration (or on the files given),
# then prints each into a PDF in build/print/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/build.sh" --profile "$root/build" >&2
if [ $# -eq 0 ]; then
  set -- "$root/examples/euer2019-einzel-eds.xml"
fi
status=0
"$root/build/bin/tavik-host" check "$@" || status=$?
# The print takes one file at a time, with those of check's options that
# describe the file and its delivery.
files=()
options=()
for arg in "$@"; do
  case "$arg" in
    --nds | --authenticated | --test-case | --no-test-case) options+=("$arg") ;;
    -*) ;;
    *) files+=("$arg") ;;
  esac
done
mkdir -p "$root/build/print"
for file in "${files[@]}"; do
  "$root/build/bin/tavik-host" print "${options[@]}" "$file" -o "$root/build/print/" || status=$?
done
exit "$status"
