#!/usr/bin/env bash
# Takes the README's picture of a mission under way: runs the end-to-end
# mission test (tst_sprayingmission) on a virtual X screen, where the window
# has its real size, and keeps the picture it takes when half of the route is
# flown.
#
#   scripts/mission-screenshot.sh [OUT.png]      (default doc/mission.png)
#
# FERRA_BUILD_DIR  use an existing build with tests instead of building build/release
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/doc/mission.png}")

"$root/scripts/setup.sh"
build=${FERRA_BUILD_DIR:-$root/build/release}
if [ -z "${FERRA_BUILD_DIR:-}" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DFERRA_BUILD_TESTS=ON >/dev/null
    cmake --build "$build" -j "$(nproc)" --target tst_sprayingmission
fi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
rm -f "$build/artifacts/station-mid-mission.png"
# The test makes its own home, tile server, data server and aircraft; the
# safety net keeps any stray tile request on loopback.
HOME="$home" QT_QPA_PLATFORM=xcb FERRA_TILE_SERVER=http://127.0.0.1:9 ASAN_OPTIONS=detect_leaks=0 \
    xvfb-run -a -s "-screen 0 1400x900x24" "$build/bin/tst_sprayingmission" >"$home/test.log" 2>&1 ||
    { cat "$home/test.log"; exit 1; }
mkdir -p "$(dirname "$out")"
cp "$build/artifacts/station-mid-mission.png" "$out"
echo "mission picture: $out"
