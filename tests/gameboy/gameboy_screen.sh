#!/bin/sh
# Tiles seen on a Game Boy: a tile file goes through pixdump and sdcc's tools
# into the ROM of gameboy/show_tiles.s, which runs in mGBA under a virtual X
# server; a screenshot of the emulated screen must show every pixel in the
# shade the tile gives it.
#   gameboy_screen.sh SCREEN_CHECK PIXDUMP MAKE_ROM OUTPUT_DIR [NAME [MAKE_ROM_ARGUMENT...]]
# The screenshot and the expected picture stay in OUTPUT_DIR for a person,
# as NAME_screen.png and NAME_expected.png (NAME gameboy by default).
set -u
check=$1
pixdump=$2
make_rom=$3
output=$4
name=${5:-gameboy}
[ $# -gt 5 ] && shift 5 || set --
mgba=$(command -v mgba || echo /usr/games/mgba)
work=$(mktemp -d)
xvfb_pid=""
mgba_pid=""
cleanup() {
    [ -n "$mgba_pid" ] && kill "$mgba_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

for tool in Xvfb import sdasgb; do
    command -v $tool >/dev/null || { echo "$tool is missing (Debian packages xvfb, imagemagick, sdcc)" >&2; exit 1; }
done
[ -x "$mgba" ] || { echo "mGBA is missing (Debian package mgba-sdl)" >&2; exit 1; }

"$check" tiles "$work/tiles.til" || exit 1
PIXDUMP=$pixdump sh "$make_rom" "$work/tiles.til" "$work/tiles.gb" "$@" || { echo "FAIL: no ROM" >&2; exit 1; }

Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
i=0
while [ ! -s "$work/display" ] && [ $i -lt 100 ]; do
    sleep 0.1
    i=$((i + 1))
done
display=:$(sed -n 1p "$work/display")
[ "$display" != : ] || { cat "$work/xvfb.log" >&2; echo "FAIL: Xvfb did not come up" >&2; exit 1; }

# Scale 1: the window is the 160 x 144 screen itself. mGBA keeps its
# settings under HOME; give it one of its own, and no sound.
mkdir -p "$work/home"
HOME=$work/home XDG_CONFIG_HOME=$work/home SDL_AUDIODRIVER=dummy DISPLAY=$display \
    "$mgba" -1 "$work/tiles.gb" >"$work/mgba.log" 2>&1 &
mgba_pid=$!

# The first frames may still be blank: look again until the picture agrees.
mkdir -p "$output"
i=0
while [ $i -lt 40 ]; do
    sleep 0.5
    i=$((i + 1))
    kill -0 "$mgba_pid" 2>/dev/null || { cat "$work/mgba.log" >&2; echo "FAIL: mGBA ended" >&2; exit 1; }
    DISPLAY=$display import -window mGBA "$output/${name}_screen.png" 2>/dev/null || continue
    if "$check" compare "$work/tiles.til" "$output/${name}_screen.png" "$output/${name}_expected.png" \
        >"$work/check.log" 2>&1; then
        cat "$work/check.log"
        echo "Game Boy screen: all checks passed ($output/${name}_screen.png)"
        exit 0
    fi
done
cat "$work/check.log" >&2
echo "FAIL: the emulated screen does not show the tiles (see $output/gameboy_screen.png)" >&2
exit 1
