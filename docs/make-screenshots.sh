#!/bin/sh
# Draws the README's screenshots (docs/*.png) anew from the current code, on
# the headless device.
#   docs/make-screenshots.sh [build dir]
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j 2 --target screenshots
"$build/docs/screenshots" docs
ls -l docs/*.png
