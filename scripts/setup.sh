#!/usr/bin/env bash
# Installs the Debian packages that building, testing, benchmarking and the
# demo need -- only those that are missing, so a second run does nothing.
set -euo pipefail

PACKAGES=(
    # build
    cmake make g++ pkg-config
    qtbase5-dev qtbase5-dev-tools qttools5-dev qttools5-dev-tools
    libqt5serialport5-dev libqt5svg5-dev libqt5opengl5-dev libqt5sql5-sqlite
    libqcustomplot-dev libsqlite3-dev
    # benchmarks
    libbenchmark-dev
    # fuzzing (libFuzzer with the sanitizers)
    clang libclang-rt-14-dev
    # demo and screenshots on a machine without a display
    xvfb xauth imagemagick
    # rebuilds in other build directories reuse compiled objects
    ccache
    # text in offscreen renders (Latin and Chinese)
    fonts-dejavu-core fonts-wqy-microhei
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "setup: installing ${missing[*]}" >&2
SUDO=
if [ "$(id -u)" -ne 0 ]; then
    SUDO=sudo
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
