#!/usr/bin/env bash
# Regenerates the PNG pictures of the map items and of the main window from
# their SVG sources here.
# The PNGs are committed; run this after editing an SVG.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DFERRA_BUILD_TESTS=OFF >/dev/null
cmake --build "$root/build/release" --target render-svg -j "$(nproc)"
render() { QT_QPA_PLATFORM=offscreen "$root/build/release/bin/render-svg" "$here/$1.svg" "$2/$1.png" "$3" "$4"; }
markers="$root/resource/markers/images"
window="$root/resource/images"
mkdir -p "$markers" "$root/resource/uavs/images" "$window"
render not_over "$markers" 32 40
render already_over "$markers" 32 40
render will_arrive "$markers" 32 40
render marker "$markers" 28 36
render home3 "$markers" 36 36
render plane "$root/resource/uavs/images" 48 48
cp "$here/compas.svg" "$markers/compas.svg"
# The main window's chrome and indicator lights, at twice their size on
# screen so they stay sharp when the style sheet scales them.
for name in maximize maximize_hover mize mize_hover minimize minimize_hover close close_hover; do
    render "$name" "$window" 88 64
done
for name in light_on light_off light_alarm; do
    render "$name" "$window" 44 44
done
