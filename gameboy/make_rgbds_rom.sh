#!/bin/sh
# Builds the ROM of show_tiles_rgbds.asm, showing the first 256 8x8 blocks of
# a tile file, with pixdump and RGBDS.
#   gameboy/make_rgbds_rom.sh FILE.til ROM.gb [rgbds|2bpp]
# rgbds (the default) includes pixdump's --format=rgbds text; 2bpp INCBINs
# its --format=2bpp bytes. pixdump is taken from $PIXDUMP, else from PATH,
# else from build/; rgbasm, rgblink and rgbfix from $RGBDS_BIN, else PATH.
set -eu
[ $# -ge 2 ] || { echo "usage: gameboy/make_rgbds_rom.sh FILE.til ROM.gb [rgbds|2bpp]" >&2; exit 2; }
format=${3:-rgbds}
here=$(cd "$(dirname "$0")" && pwd)
pixdump=${PIXDUMP:-$(command -v pixdump || echo "$here/../build/converter/pixdump")}
tools=${RGBDS_BIN:+$RGBDS_BIN/}
for tool in rgbasm rgblink rgbfix; do
    command -v "$tools$tool" >/dev/null || { echo "$tool is missing (RGBDS)" >&2; exit 1; }
done
case $2 in /*) rom=$2 ;; *) rom=$(pwd)/$2 ;; esac

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A name that is no identifier as it stands: pixdump mends it to my_tiles.
cp "$1" "$work/my-tiles.til"
cd "$work"
case $format in
rgbds)
    "$pixdump" --quiet --format=rgbds --output=tiles.asm my-tiles 0 255
    "${tools}rgbasm" -o show_tiles.o "$here/show_tiles_rgbds.asm" ;;
2bpp)
    "$pixdump" --quiet --format=2bpp --output=tiles.2bpp my-tiles 0 255
    "${tools}rgbasm" -DBINARY_TILES -o show_tiles.o "$here/show_tiles_rgbds.asm" ;;
*) echo "unknown format $format (rgbds or 2bpp)" >&2; exit 2 ;;
esac
"${tools}rgblink" -o "$rom" show_tiles.o
"${tools}rgbfix" -v -p 0xff -t TILES "$rom"
