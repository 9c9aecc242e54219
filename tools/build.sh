#!/usr/bin/env bash
# Configures (once) and builds a build tree.
# Usage: tools/build.sh [--profile] [DIR [cmake options...]]
# With --profile (GCC) a new tree is first built instrumented, run over the
# samples and golden declarations (tools/train-profile.sh), then configured
# to be optimised by that profile, and built; the profile stays in
# DIR/profile and is made again only when the tree is made again.
# It builds with as many jobs as the machine has cores, or as many as
# CMAKE_BUILD_PARALLEL_LEVEL says.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
usage() {
  cat <<'TEXT'
usage: tools/build.sh [--profile] [DIR [cmake options...]]
Installs the missing Debian packages, configures DIR (default build/ in the
repository) with Ninja when it holds no build yet, and builds it. The cmake
options apply only where DIR is configured anew: when it holds no build yet,
or, with --profile, when it holds no trained profile yet. It runs as many
jobs at once as the machine has cores (nproc), or as many as the variable
CMAKE_BUILD_PARALLEL_LEVEL says (CMAKE_BUILD_PARALLEL_LEVEL=4 tools/build.sh);
the training runs of --profile too. A first build of the whole tree takes
about 12 minutes on 4 cores.
  --profile  (GCC) a new tree is first built instrumented, run over the
             samples, the golden and generated declarations
             (tools/train-profile.sh), then configured to be optimised by that
             profile (-DTAVIK_PGO=USE -DTAVIK_LTO=ON) and built; the profile
             stays in DIR/profile and is made again only with a new tree
  --help     this text
TEXT
}
profile=0
case "${1:-}" in
  --help|-h)
    usage
    exit 0
    ;;
  --profile)
    profile=1
    shift
    ;;
esac
if [ "${1:-}" != "${1#-}" ]; then
  echo "tools/build.sh: unknown option $1" >&2
  usage >&2
  exit 2
fi
dir="${1:-$root/build}"
shift || true
# The jobs at once: the variable that cmake --build itself reads, else every
# core.
jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
case "$jobs" in
  '' | *[!0-9]* | 0)
    echo "tools/build.sh: CMAKE_BUILD_PARALLEL_LEVEL must be a number of jobs, not '$jobs'" >&2
    exit 2
    ;;
esac
export CMAKE_BUILD_PARALLEL_LEVEL="$jobs"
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
  cmake --build "$dir" -j "$jobs" --target "${targets[@]}"
  "$root/tools/train-profile.sh" "$dir"
  touch "$dir/profile/trained"
  cmake -S "$root" -B "$dir" -DTAVIK_PGO=USE -DTAVIK_LTO=ON
elif [ ! -f "$dir/build.ninja" ]; then
  cmake -S "$root" -B "$dir" -G Ninja "$@"
fi
cmake --build "$dir" -j "$jobs"
