#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# the whole CTest suite; then builds the thread-heavy tests with ThreadSanitizer
# and runs those; then runs each fuzzer for a short while on its seed corpus
# (FUZZ_SECONDS, default 30; scripts/fuzz.sh runs them for longer). Exits
# non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh

JOBS=${JOBS:-$(nproc)}
status=0

cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DFERRA_SANITIZE=address,undefined \
    -DFERRA_BUILD_TESTS=ON -DFERRA_BUILD_BENCH=OFF >/dev/null
cmake --build build/test -j "$JOBS"
(cd build/test && ctest --output-on-failure -j "$JOBS") || status=1

cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=Debug -DFERRA_SANITIZE=thread \
    -DFERRA_BUILD_TESTS=ON -DFERRA_BUILD_BENCH=OFF >/dev/null
cmake --build build/tsan -j "$JOBS" --target ferra_tsan_tests
(cd build/tsan && ctest --output-on-failure -j "$JOBS" -L tsan --no-tests=ignore) || status=1

./scripts/fuzz.sh "${FUZZ_SECONDS:-30}" || status=1

exit $status
