#!/bin/sh
# Builds a Game Boy ROM that shows 8x8 blocks of a tile file (FIRST to LAST,
# by default the first 256), with pixdump and sdcc's Game Boy assembler,
# linker and makebin.
#   gameboy/make_rom.sh FILE.til ROM.gb [FIRST LAST]
# pixdump is taken from $PIXDUMP, else from PATH, else from build/.
set -eu
[ $# -eq 2 ] || [ $# -eq 4 ] || { echo "usage: gameboy/make_rom.sh FILE.til ROM.gb [FIRST LAST]" >&2; exit 2; }
first=${3:-0}
last=${4:-255}
here=$(cd "$(dirname "$0")" && pwd)
pixdump=${PIXDUMP:-$(command -v pixdump || echo "$here/../build/converter/pixdump")}
for tool in sdasgb sdldgb makebin; do
    command -v $tool >/dev/null || { echo "$tool is missing (Debian package sdcc)" >&2; exit 1; }
done
case $2 in /*) rom=$2 ;; *) rom=$(pwd)/$2 ;; esac

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The label in the assembler text is the file's name: tiles.
cp "$1" "$work/tiles.til"
cp "$here/show_tiles.s" "$work/"
cd "$work"
"$pixdump" tiles.til "$first" "$last" >pixdump.log || true
[ -s tiles.asm ] || { cat pixdump.log >&2; echo "pixdump wrote no tiles.asm" >&2; exit 1; }
sdasgb -o show_tiles.rel show_tiles.s
sdldgb -n -i show_tiles.ihx show_tiles.rel
makebin -Z -yn TILES show_tiles.ihx "$rom"
