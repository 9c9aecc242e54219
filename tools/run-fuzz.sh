#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz and runs each for a bounded
# time on a corpus seeded from examples/, from tests/fuzz/seeds-NAME/ for the
# target fuzz_NAME (the hostile inputs found so far), and, for the whole
# check, from the golden declarations of tests/golden/.
#   FUZZ_SECONDS  seconds per target (default 60)
#   FUZZ_BLICK_SECONDS  seconds for fuzz_blick, which reads only the start of
#                 a document (default 20, at most FUZZ_SECONDS)
#   FUZZ_TARGETS  the targets to run (default "fuzz_reader fuzz_check fuzz_blick")
#   FUZZ_WORKERS  parallel workers per target (default 1; libFuzzer -fork)
# Exits nonzero when a target finds a crash, a leak, undefined behaviour or
# a broken invariant.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$root/build-fuzz"
seconds="${FUZZ_SECONDS:-60}"
blick_seconds="${FUZZ_BLICK_SECONDS:-$((seconds < 20 ? seconds : 20))}"
targets="${FUZZ_TARGETS:-fuzz_reader fuzz_check fuzz_blick}"
workers="${FUZZ_WORKERS:-1}"

"$root/tools/setup-deps.sh"
if [ ! -f "$dir/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja \
    -DTAVIK_FUZZ=ON -DTAVIK_TESTS=OFF -DTAVIK_BENCH=OFF -DTAVIK_SANITIZE=ON \
    -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
fi
# shellcheck disable=SC2086
cmake --build "$dir" -j "$(nproc)" --target $targets

for target in $targets; do
  corpus="$dir/corpus-${target#fuzz_}"
  mkdir -p "$corpus"
  find "$root/examples" -name '*.xml' -exec cp {} "$corpus/" \;
  if [ -d "$root/tests/fuzz/seeds-${target#fuzz_}" ]; then
    cp "$root/tests/fuzz/seeds-${target#fuzz_}"/* "$corpus/"
  fi
  if [ "$target" = fuzz_check ] && [ -d "$root/tests/golden" ]; then
    # Golden declarations of different folders may share a file name.
    find "$root/tests/golden" -name '*.xml' | while read -r f; do
      cp "$f" "$corpus/$(echo "${f#"$root"/tests/golden/}" | tr / _)"
    done
  fi
  fork=()
  if [ "$workers" -gt 1 ]; then
    fork=(-fork="$workers" -ignore_crashes=0)
  fi
  run_seconds="$seconds"
  if [ "$target" = fuzz_blick ]; then
    run_seconds="$blick_seconds"
  fi
  echo "== $target for ${run_seconds} s"
  (cd "$dir" &&
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "$dir/bin/$target" -max_total_time="$run_seconds" -max_len=65536 -timeout=20 -rss_limit_mb=2048 \
        -close_fd_mask=3 "${fork[@]}" "$corpus")
done
