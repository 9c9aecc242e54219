#!/usr/bin/env bash
# The main job: installs what is missing, builds build/ and runs the
# command-line host's check on a sample declaration (or on the files given),
# then prints each into a PDF in build/print/.
#
#   tools/run-main.sh [OPTION...] [FILE...]
#
# Every option of `tavik-host check` may stand among the files; each file is
# checked with all of them, then printed with those the print takes. The
# exit status is the highest of all runs (0 clean, 1 errors found, 2 a
# failure).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/build.sh" --profile "$root/build" >&2
host="$root/build/bin/tavik-host"

files=()
check_options=()
print_options=()
while [ $# -gt 0 ]; do
  arg="$1"
  shift
  case "$arg" in
    # Options with a value: the value goes with its option, never taken
    # for a file. --field belongs to check alone.
    --plugin | --settings | --set | --log-level | --log-file | --field)
      if [ $# -eq 0 ]; then
        echo "run-main.sh: $arg needs a value" >&2
        exit 2
      fi
      check_options+=("$arg" "$1")
      [ "$arg" = --field ] || print_options+=("$arg" "$1")
      shift
      ;;
    # Options of check that describe the file and its delivery, and the
    # global ones: the print takes them as well.
    --nds | --authenticated | --test-case | --no-test-case | --json | --progress)
      check_options+=("$arg")
      print_options+=("$arg")
      ;;
    # Any other option is check's alone (check refuses one it does not know).
    -?*) check_options+=("$arg") ;;
    *) files+=("$arg") ;;
  esac
done
if [ ${#files[@]} -eq 0 ]; then
  files=("$root/examples/euer2019-einzel-eds.xml")
fi

status=0
# The worst outcome wins: a failure (2) over errors found (1) over none.
note() {
  if [ "$1" -gt "$status" ]; then status=$1; fi
}
for file in "${files[@]}"; do
  rc=0
  "$host" check "${check_options[@]}" "$file" || rc=$?
  note "$rc"
done
mkdir -p "$root/build/print"
for file in "${files[@]}"; do
  rc=0
  "$host" print "${print_options[@]}" "$file" -o "$root/build/print/" || rc=$?
  note "$rc"
done
exit "$status"
