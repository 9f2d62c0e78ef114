#!/bin/sh
# Runs the command with RGBDS_BIN set, or skips (status 77) when RGBDS
# could not be built because ../shared is missing.
#   need_rgbds.sh RGBDS_BIN COMMAND...
bin=$1
shift
if [ ! -x "$bin/rgbasm" ]; then
    echo "skipped: RGBDS is not built (../shared/tools/rgbds is missing beside the project; CI has it)"
    exit 77
fi
RGBDS_BIN=$bin exec "$@"
