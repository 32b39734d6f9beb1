#!/usr/bin/env bash
# The package check passes on this build, and fails, naming the package, when
# a package the build really uses is taken out of setup's list.
set -uo pipefail
build=$1
check="$(dirname "$0")/../../scripts/check-packages.sh"
failed=0

if ! out=$("$check" "$build" 2>&1); then
    echo "FAIL: the build uses packages setup does not install:"; echo "$out"; failed=1
else
    echo "PASS: every package is installed by setup"
fi

# Qt's linguist tools: their CMake files are in qttools5-dev alone.
out=$("$check" "$build" --without qttools5-dev 2>&1); rc=$?
if [ $rc -eq 1 ] && grep -q 'Qt5LinguistTools.*qttools5-dev' <<<"$out"; then
    echo "PASS: a list without qttools5-dev is refused"
else
    echo "FAIL: a list without qttools5-dev was not refused (exit $rc):"; echo "$out"; failed=1
fi

out=$("$check" 2>&1); rc=$?
if [ $rc -eq 2 ]; then echo "PASS: no build directory is a usage error"; else echo "FAIL: exit $rc without arguments"; failed=1; fi

exit $failed
