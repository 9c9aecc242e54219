#!/usr/bin/env bash
# Runs an instrumented build tree (configured with -DTAVIK_PGO=GENERATE) over
# the samples and the golden declarations, so that it writes the profile a
# build with -DTAVIK_PGO=USE is then optimised by: each declaration is
# checked plainly and with --all, the samples are also written back and
# printed. Generated declarations of a few sizes are checked too, where the
# tree has built their generator (bench/erklaerung_erzeugen.cpp), so that
# the profile also knows a large declaration, not the small ones alone.
# Usage: tools/train-profile.sh DIR
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$(cd "${1:?usage: tools/train-profile.sh DIR}" && pwd)"
host="$dir/bin/tavik-host"
[ -x "$host" ] || { echo "train-profile: $host is missing" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The declarations, one per line.
{
  for f in "$root"/examples/*.xml "$root"/examples/faulty/*.xml; do
    printf '%s\n' "$f"
  done
  find "$root/tests/golden" -name '*.xml' | sort
} > "$work/files"

# Generated declarations: the main form's lines over many running numbers
# (most of them formal errors at the larger sizes), and a partnership whose
# annexes are valid throughout.
gen="$dir/bin/erklaerung-erzeugen"
if [ -x "$gen" ]; then
  for art in zeilen gueltig; do
    for anzahl in 1000 10000 100000; do
      "$gen" "$art" "$anzahl" > "$work/generiert-$art-$anzahl.xml"
      printf '%s\n' "$work/generiert-$art-$anzahl.xml" >> "$work/files"
    done
  done
fi

run_one() {
  local host="$1" out="$2" file="$3" nds=()
  case "$(basename "$file")" in *-nds.xml | *.nds.xml) nds=(--nds) ;; esac
  # Findings and exit codes do not matter here, only what ran.
  "$host" check "$file" "${nds[@]}" > /dev/null 2>&1 || true
  "$host" check "$file" "${nds[@]}" --all > /dev/null 2>&1 || true
  if [ "$(dirname "$file")" = "$ROOT/examples" ]; then
    "$host" write-nds "$file" "${nds[@]}" -o "$out/$(basename "$file").nds" > /dev/null 2>&1 || true
    "$host" print "$file" "${nds[@]}" -o "$out/$(basename "$file").pdf" > /dev/null 2>&1 || true
  fi
}
export -f run_one
export ROOT="$root"
# Processes that end at once merge their counts into the same files; the
# counts add up, so the order does not matter. As many run at once as the
# build runs jobs (tools/build.sh).
xargs -a "$work/files" -d '\n' -P "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" -I{} bash -c 'run_one "$@"' _ "$host" "$work" {}
