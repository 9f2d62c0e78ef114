#!/bin/sh
# Builds a ROM that shows the first 256 8x8 blocks of a tile file from C:
# pixdump --format=c, show_tiles_main.c and the start-up crt0.s, compiled
# and linked with sdcc's sm83 tools (no GBDK library needed).
#   gameboy/make_c_rom.sh FILE.til ROM.gb
# pixdump is taken from $PIXDUMP, else from PATH, else from build/.
set -eu
[ $# -eq 2 ] || { echo "usage: gameboy/make_c_rom.sh FILE.til ROM.gb" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
pixdump=${PIXDUMP:-$(command -v pixdump || echo "$here/../build/converter/pixdump")}
for tool in sdcc sdasgb sdldgb makebin; do
    command -v $tool >/dev/null || { echo "$tool is missing (Debian package sdcc)" >&2; exit 1; }
done
case $2 in /*) rom=$2 ;; *) rom=$(pwd)/$2 ;; esac

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$1" "$work/my-tiles.til"
cp "$here/show_tiles_main.c" "$here/crt0.s" "$work/"
cd "$work"
"$pixdump" --quiet --format=c my-tiles 0 255
sdasgb -o crt0.rel crt0.s
sdcc -msm83 -c my-tiles.c
sdcc -msm83 -c show_tiles_main.c
# Code and constant data after the header, variables in work RAM.
sdldgb -n -i tiles.ihx -b _CODE=0x0200 -b _DATA=0xc000 crt0.rel show_tiles_main.rel my-tiles.rel
makebin -Z -yn TILES tiles.ihx "$rom"
