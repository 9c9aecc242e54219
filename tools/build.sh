#!/usr/bin/env bash
# Configures (once) and builds a build tree.
# Usage: tools/build.sh [--profile] [DIR [cmake options...]]
# With --profile (GCC) a new tree is first built instrumented, run over the
# samples and golden declarations (tools/train-profile.sh), then configured
# to be optimised by that profile, and built; the profile stays in
# DIR/profile and is made again only when the tree is made again.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
profile=0
if [ "${1:-}" = "--profile" ]; then
  profile=1
  shift
fi
dir="${1:-$root/build}"
shift || true
"$root/tools/setup-deps.sh"
if [ "$profile" = 1 ] && [ ! -f "$dir/profile/trained" ]; then
  cmake -S "$root" -B "$dir" -G Ninja -DTAVIK_PGO=GENERATE -DTAVIK_PGO_DIR="$dir/profile" "$@"
  rm -rf "$dir/profile"
  # The generator of the larger training declarations is built where the
  # tree has the benchmarks.
  targets=(tavik-host tavikeuer2019)
  if grep -q '^build erklaerung-erzeugen: ' "$dir/build.ninja"; then
    targets+=(erklaerung-erzeugen)
  fi
  cmake --build "$dir" -j "$(nproc)" --target "${targets[@]}"
  "$root/tools/train-profile.sh" "$dir"
  touch "$dir/profile/trained"
  cmake -S "$root" -B "$dir" -DTAVIK_PGO=USE -DTAVIK_LTO=ON
elif [ ! -f "$dir/build.ninja" ]; then
  cmake -S "$root" -B "$dir" -G Ninja "$@"
fi
cmake --build "$dir" -j "$(nproc)"
