#!/usr/bin/env bash
# Takes the README's picture of the whole station: Ferra with the simulated
# aircraft (--simulate) and the loopback tile server, on a virtual screen of
# the window's size, captured once the station has found the aircraft.
#
#   scripts/screenshot.sh [OUT.png]          (default doc/station.png)
#
# FERRA_BUILD_DIR  use an existing build instead of building a release in build/release
# FERRA_SHOT_LANGUAGE  English (default) or Chinese
# FERRA_SHOT_WAIT  seconds between start and capture (default 12)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/doc/station.png}")

if [ -z "${FERRA_SHOT_INNER:-}" ]; then
    "$root/scripts/setup.sh"
    if [ -z "${FERRA_BUILD_DIR:-}" ]; then
        FERRA_BUILD_DIR="$root/build/release"
        cmake -S "$root" -B "$FERRA_BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DFERRA_BUILD_TESTS=OFF >/dev/null
        cmake --build "$FERRA_BUILD_DIR" -j "$(nproc)" --target Ferra ferra-sim ferra-tileserver
    fi
    export FERRA_SHOT_INNER=1 FERRA_BUILD_DIR
    exec xvfb-run -a -s "-screen 0 1280x720x24" "$0" "$out"
fi

bin="$FERRA_BUILD_DIR/bin"
home=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$home"
}
trap cleanup EXIT

# A fresh data tree in the chosen language; the station keeps an existing file.
mkdir -p "$home/Korvane/Ferra/data/Ini"
sed "s/^Language=.*/Language=${FERRA_SHOT_LANGUAGE:-English}/" "$root/resource/Ini/GlobalConfiguration.ini" \
    >"$home/Korvane/Ferra/data/Ini/GlobalConfiguration.ini"

export HOME="$home" ASAN_OPTIONS=detect_leaks=0
port=${FERRA_SHOT_TILE_PORT:-18090}
"$bin/ferra-tileserver" --port "$port" >/dev/null &
pids+=($!)
"$bin/Ferra" --simulate --tile-server "http://127.0.0.1:$port" >"$home/ferra.log" 2>&1 &
pids+=($!)
sleep "${FERRA_SHOT_WAIT:-12}"
mkdir -p "$(dirname "$out")"
import -window root "$out"
echo "station picture: $out"
