#!/usr/bin/env bash
# Builds a release and starts the station against the simulated aircraft, a
# loopback tile server and the reference data server (which writes what the
# station forwards to build/release/dataserver.jsonl). Extra arguments are
# passed on to Ferra.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DFERRA_BUILD_TESTS=OFF >/dev/null
cmake --build build/release -j "$(nproc)"
BIN=build/release/bin

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

ARGS=()
if [ -x "$BIN/ferra-tileserver" ]; then
    PORT=${FERRA_DEMO_TILE_PORT:-18080}
    "$BIN/ferra-tileserver" --port "$PORT" &
    pids+=($!)
    ARGS+=(--tile-server "http://127.0.0.1:$PORT")
fi
if [ -x "$BIN/ferra-dataserver" ]; then
    # The station's ports are fixed (9999 live, 9898 upload).
    "$BIN/ferra-dataserver" >build/release/dataserver.jsonl &
    pids+=($!)
    ARGS+=(--data-server 127.0.0.1)
fi

"$BIN/Ferra" --simulate "${ARGS[@]}" "$@"
