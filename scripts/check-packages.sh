#!/usr/bin/env bash
# Checks that every system file a configured build uses comes from a Debian
# package that scripts/setup.sh installs, directly or as a dependency.
#
# On the machine where a change is written everything happens to be installed,
# so a find_package() or a library added without its package passes there and
# fails on a fresh machine at configure. This catches it where it is written.
#
#   scripts/check-packages.sh BUILD_DIR [--without PACKAGE]...
#
# Looked at: the CMake package configuration directories and programs in
# BUILD_DIR/CMakeCache.txt (*_DIR:PATH, *:FILEPATH), and every system library
# on a link line of the build (BUILD_DIR/**/link.txt). --without drops a
# package from setup's list, to show the check failing.
# Exit 0 when all is covered, 1 naming each file and its package when not,
# 2 on bad arguments or a machine without dpkg/apt-cache.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

usage() { echo "usage: $0 BUILD_DIR [--without PACKAGE]..." >&2; exit 2; }
[ $# -ge 1 ] || usage
build=$1; shift
without=()
while [ $# -gt 0 ]; do
    case $1 in
        --without) [ $# -ge 2 ] || usage; without+=("$2"); shift 2 ;;
        *) usage ;;
    esac
done
[ -f "$build/CMakeCache.txt" ] || { echo "check-packages: no CMakeCache.txt in $build" >&2; exit 2; }
command -v dpkg >/dev/null && command -v apt-cache >/dev/null ||
    { echo "check-packages: needs dpkg and apt-cache" >&2; exit 2; }

# setup.sh's own list, read from its PACKAGES=( ... ) block without running it.
mapfile -t listed < <(bash -c 'eval "$(sed -n "/^PACKAGES=(/,/^)/p" "$1")"; printf "%s\n" "${PACKAGES[@]}"' _ "$here/setup.sh")
[ ${#listed[@]} -gt 0 ] || { echo "check-packages: no PACKAGES list in setup.sh" >&2; exit 2; }
kept=()
for p in "${listed[@]}"; do
    drop=0
    for w in "${without[@]+"${without[@]}"}"; do [ "$p" = "$w" ] && drop=1; done
    [ $drop -eq 1 ] || kept+=("$p")
done

# Everything those packages bring in, as installed here.
closure=$(apt-cache depends --recurse --installed --no-recommends --no-suggests --no-conflicts \
          --no-breaks --no-replaces --no-enhances "${kept[@]}" 2>/dev/null |
          grep -v '^ ' | sed 's/:.*//' | sort -u)

# The files the build used.
files=$( {
    grep -E '^[A-Za-z0-9_]+(_DIR:PATH|:FILEPATH)=/usr/' "$build/CMakeCache.txt" | sed 's/^[^=]*=//'
    find "$build" -name link.txt -print0 | xargs -0 -r cat | tr ' ' '\n' | grep -E '^/usr/.*\.(so[.0-9]*|a)$'
} | sort -u)

status=0
while IFS= read -r f; do
    [ -n "$f" ] || continue
    [ -d "$f" ] && f=$(find "$f" -maxdepth 1 -type f -name '*.cmake' | head -n 1)
    [ -n "$f" ] && [ -e "$f" ] || continue
    owner=$(dpkg -S "$(readlink -f "$f")" 2>/dev/null || dpkg -S "$f" 2>/dev/null || true)
    pkg=$(printf '%s\n' "$owner" | head -n 1 | sed 's/:.*//; s/,.*//')
    [ -n "$pkg" ] || continue   # not from a package (built by hand): nothing to name
    if ! grep -qx "$pkg" <<<"$closure"; then
        echo "check-packages: $f comes from package $pkg, which scripts/setup.sh does not install"
        status=1
    fi
done <<<"$files"

[ $status -eq 0 ] && echo "check-packages: every package the build uses is installed by scripts/setup.sh"
exit $status
