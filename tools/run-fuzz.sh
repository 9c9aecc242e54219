#!/usr/bin/env bash
# Builds the reader's fuzz target with clang in build-fuzz and runs it for a
# bounded time (FUZZ_SECONDS, default 60) on a corpus seeded from examples/.
# Exits nonzero when the target finds a crash, a leak or undefined behaviour.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$root/build-fuzz"
seconds="${FUZZ_SECONDS:-60}"

"$root/tools/setup-deps.sh"
if [ ! -f "$dir/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja \
    -DTAVIK_FUZZ=ON -DTAVIK_TESTS=OFF -DTAVIK_BENCH=OFF -DTAVIK_SANITIZE=ON \
    -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
fi
cmake --build "$dir" -j "$(nproc)" --target fuzz_reader

corpus="$dir/corpus-reader"
mkdir -p "$corpus"
find "$root/examples" -name '*.xml' -exec cp {} "$corpus/" \;

cd "$dir"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "$dir/bin/fuzz_reader" -max_total_time="$seconds" -max_len=65536 -timeout=20 -rss_limit_mb=2048 \
    -close_fd_mask=3 "$corpus"
