#!/bin/sh
# Writes the expected files of every case in cases.txt with the pixdump
# given (default: build/converter/pixdump). Run it after a deliberate change
# of an output format, and read the diff before committing it.
#   tests/converter/golden/regenerate.sh [PIXDUMP]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
pixdump=$(realpath "${1:-$here/../../../build/converter/pixdump}")
grep -v '^#' "$here/cases.txt" | while read -r name args; do
    [ -n "$name" ] || continue
    rm -rf "${here:?}/$name"
    mkdir "$here/$name"
    work=$(mktemp -d)
    cp "$here/small.til" "$work/"
    # shellcheck disable=SC2086  # the arguments are words
    (cd "$work" && "$pixdump" $args >/dev/null) || { echo "$name: pixdump failed" >&2; exit 1; }
    rm "$work/small.til"
    cp "$work"/* "$here/$name/"
    rm -rf "$work"
    echo "$name: $(cd "$here/$name" && ls | tr '\n' ' ')"
done
