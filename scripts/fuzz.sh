#!/usr/bin/env bash
# Fuzzes the whole engine with libFuzzer for a bounded time: scripts/fuzz.sh [SECONDS] [JOBS]
# Builds build/fuzz with clang, seeds from the shared corpus, and keeps every crash, leak or
# out-of-memory under tests/data/fuzz-regressions/ (the unit tests run each kept input).
set -euo pipefail
seconds=${1:-600}
jobs=${2:-1}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUILLMARK_FUZZ_BUILD:-$root/build/fuzz}
corpus=${QUILLMARK_CORPUS:-$root/../shared/corpus}
keep=$root/tests/data/fuzz-regressions
work=${QUILLMARK_FUZZ_WORK:-$build/fuzz-work}

command -v clang++ >/dev/null || { echo "fuzz.sh: clang++ is needed (apt-get install clang)" >&2; exit 2; }
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DQUILLMARK_FUZZ=ON -DQUILLMARK_BUILD_TESTS=OFF >/dev/null
ninja -C "$build" quillmark_fuzz_convert

# The growing corpus lives in the build folder; the shared corpus and the kept inputs seed it.
mkdir -p "$work/corpus" "$work/artifacts" "$keep"
seeds=()
while IFS= read -r -d '' pdf; do seeds+=("$pdf"); done \
    < <(find "$corpus" "$keep" -type f \( -name '*.pdf' -o -name 'crash-*' -o -name 'leak-*' \
        -o -name 'timeout-*' -o -name 'oom-*' \) -size -8M -print0)
for seed in "${seeds[@]}"; do cp -n "$seed" "$work/corpus/" 2>/dev/null || true; done

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen

# Fork mode goes on past a crash, so one run finds more than the first fault.
status=0
"$build/tests/fuzz/quillmark_fuzz_convert" "$work/corpus" \
    -max_total_time="$seconds" -rss_limit_mb=4096 -timeout=30 -max_len=1000000 \
    -fork="$jobs" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/" || status=$?

# Keep what failed (slow inputs are not faults): the unit tests replay each file, so a fixed
# crash stays fixed. Move the artifacts away so that the next run keeps only its own.
found=0
for artifact in "$work/artifacts"/crash-* "$work/artifacts"/leak-* "$work/artifacts"/oom-*; do
    [ -f "$artifact" ] || continue
    cp -n "$artifact" "$keep/" && found=$((found + 1))
done
# A timeout under the sanitizers is often an uninstrumented library growing a buffer step by step
# (ASan's realloc copies every time): look at it in an ordinary build before keeping it.
for artifact in "$work/artifacts"/timeout-*; do
    [ -f "$artifact" ] && echo "fuzz.sh: timeout to check in a release build: $artifact"
done
mkdir -p "$work/kept" && mv "$work/artifacts"/crash-* "$work/artifacts"/leak-* \
    "$work/artifacts"/oom-* "$work/artifacts"/slow-unit-* "$work/kept/" 2>/dev/null || true
echo "fuzz.sh: ${seconds}s, exit $status, $found input(s) kept in $keep"
exit $status
