#!/usr/bin/env bash
# Builds a release with the benchmarks and runs them, printing their tables.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh

cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DFERRA_BUILD_TESTS=OFF -DFERRA_BUILD_BENCH=ON >/dev/null
cmake --build build/bench -j "$(nproc)"
for b in build/bench/bin/bench_*; do
    [ -x "$b" ] || continue
    echo "== $(basename "$b")"
    QT_QPA_PLATFORM=offscreen "$b" "$@"
done
