#!/bin/sh
# Builds RGBDS from ../shared beside the project into OUT_DIR once (later
# runs find it built); without ../shared it says so and succeeds, and the
# tests that need RGBDS skip themselves.
#   build_rgbds.sh SHARED_DIR OUT_DIR
set -eu
build=$1/tools/rgbds/build.sh
if [ ! -f "$build" ]; then
    echo "RGBDS not built: $1/tools/rgbds is missing beside the project; the RGBDS tests are skipped"
    exit 0
fi
# The build runs make with one job per processor it may use; six at most here.
if [ "$(nproc)" -gt 6 ] && command -v taskset >/dev/null; then
    exec taskset -c 0-5 sh "$build" "$2"
fi
exec sh "$build" "$2"
