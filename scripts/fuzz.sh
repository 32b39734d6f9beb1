#!/usr/bin/env bash
# Builds the libFuzzer programs (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, in build/fuzz) and runs each of them for the given
# number of seconds (default 30), one after the other.
#
#   scripts/fuzz.sh [seconds] [fuzzer...]
#
# Each fuzzer starts from the committed seeds in fuzz/corpus/<name> and keeps
# what it learns in build/fuzz/corpus/<name>; a crashing input is written to
# build/fuzz/artifacts/<name>/ and the script exits non-zero. A crash, once
# fixed, gets its input committed to fuzz/corpus/<name> as a regression seed.
set -euo pipefail
cd "$(dirname "$0")/.."

SECONDS_EACH=${1:-30}
shift || true
FUZZERS=("$@")
if [ ${#FUZZERS[@]} -eq 0 ]; then
    FUZZERS=(fuzz_framedecoder fuzz_replyhandlers)
fi
JOBS=${JOBS:-$(nproc)}
BUILD=build/fuzz

CC=clang CXX=clang++ cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Debug -DFERRA_BUILD_FUZZ=ON \
    -DFERRA_SANITIZE=address,undefined -DFERRA_BUILD_TESTS=OFF -DFERRA_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j "$JOBS" --target "${FUZZERS[@]}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=$PWD/tests/sanitizers/ubsan.supp
export QT_QPA_PLATFORM=offscreen

status=0
for f in "${FUZZERS[@]}"; do
    corpus="$BUILD/corpus/$f"
    artifacts="$BUILD/artifacts/$f"
    mkdir -p "$corpus" "$artifacts"
    echo "fuzz: $f for ${SECONDS_EACH}s" >&2
    if ! "$BUILD/bin/$f" -max_total_time="$SECONDS_EACH" -timeout=10 -max_len=4096 -print_final_stats=1 \
        -artifact_prefix="$artifacts/" "$corpus" "fuzz/corpus/$f"; then
        echo "fuzz: $f failed; the input is in $artifacts/" >&2
        status=1
    fi
done
exit $status
