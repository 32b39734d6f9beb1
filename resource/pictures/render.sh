#!/usr/bin/env bash
# Regenerates the PNG pictures of the map items from their SVG sources here.
# The PNGs are committed; run this after editing an SVG.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DFERRA_BUILD_TESTS=OFF >/dev/null
cmake --build "$root/build/release" --target render-svg -j "$(nproc)"
render() { QT_QPA_PLATFORM=offscreen "$root/build/release/bin/render-svg" "$here/$1.svg" "$2/$1.png" "$3" "$4"; }
markers="$root/resource/markers/images"
mkdir -p "$markers" "$root/resource/uavs/images"
render not_over "$markers" 32 40
render already_over "$markers" 32 40
render will_arrive "$markers" 32 40
render marker "$markers" 28 36
render home3 "$markers" 36 36
render plane "$root/resource/uavs/images" 48 48
cp "$here/compas.svg" "$markers/compas.svg"
