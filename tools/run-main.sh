#!/usr/bin/env bash
# The main job: installs what is missing, builds build/ and runs the
# command-line host's check on a sample declaration (or on the files given),
# then prints each into a PDF in build/print/ named after the file
# (a.xml gives build/print/a.pdf).
#
#   tools/run-main.sh [OPTION...] [FILE...]
#
# Every option of `tavik-host check` may stand among the files; each file is
# checked with all of them, then printed with those the print takes, its
# results after a line "file FILE" (FILE and the PDF of the line "PDF ..."
# quoted as the shell would quote them). The exit status is the highest of all
# runs (0 clean, 1 errors found, 2 a failure).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/build.sh" --profile "$root/build" >&2
host="$root/build/bin/tavik-host"

files=()
check_options=()
print_options=()
json=false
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
      [ "$arg" != --json ] || json=true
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
mkdir -p "$root/build/print"
# Each file's PDF is named after the file, so that two declarations of one
# tax number (whose prints choose the same name) keep a PDF each; a name
# taken by an earlier file of this run gets a number.
declare -A taken=()
for file in "${files[@]}"; do
  name="$(basename -- "$file")"
  stem="${name%.xml}"
  stem="${stem:-${name:-print}}"
  pdf="$stem"
  n=1
  while [ -n "${taken[$pdf]+x}" ]; do
    n=$((n + 1))
    pdf="$stem-$n"
  done
  taken[$pdf]=1
  # The file's results follow a line that names it (quoted as the shell
  # would, so that no name can forge a line); with --json the line goes to
  # stderr and standard output keeps one JSON object a line.
  if [ "$json" = true ]; then
    printf 'file %q\n' "$file" >&2
  else
    printf 'file %q\n' "$file"
  fi
  rc=0
  "$host" check "${check_options[@]}" "$file" || rc=$?
  note "$rc"
  rc=0
  target="$root/build/print/$pdf.pdf"
  if [ "$json" = true ]; then
    "$host" print "${print_options[@]}" "$file" -o "$target" || rc=$?
  else
    # The line that names the PDF quotes it as the line that names the file
    # does.
    out="$("$host" print "${print_options[@]}" "$file" -o "$target")" || rc=$?
    if [ -n "$out" ]; then
      while IFS= read -r line; do
        if [[ "$line" =~ ^PDF\ .*\ \(([0-9]+\ pages?)\)$ ]]; then
          printf 'PDF %q (%s)\n' "$target" "${BASH_REMATCH[1]}"
        else
          printf '%s\n' "$line"
        fi
      done <<< "$out"
    fi
  fi
  note "$rc"
done
exit "$status"
