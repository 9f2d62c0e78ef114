#!/bin/sh
# Tiles seen on a Game Boy: a tile file goes through pixdump and sdcc's tools
# into the ROM of gameboy/show_tiles.s, which runs in mGBA under a virtual X
# server; a screenshot of the emulated screen must show every pixel in the
# shade the tile gives it. Without NAME: gameboy/make_rom.sh once with the
# first 256 blocks, once with two blocks, after which every tile must be
# blank. With NAME: MAKE_ROM with MAKE_ROM_ARGUMENTs, the first 256 blocks.
#   gameboy_screen.sh SCREEN_CHECK PIXDUMP MAKE_ROM OUTPUT_DIR [NAME [MAKE_ROM_ARGUMENT...]]
# The screenshots (NAME.png) and the expected pictures stay in OUTPUT_DIR
# for a person.
set -u
check=$1
pixdump=$2
make_rom=$3
output=$4
name=${5:-}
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

Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
i=0
while [ ! -s "$work/display" ] && [ $i -lt 100 ]; do
    sleep 0.1
    i=$((i + 1))
done
display=:$(sed -n 1p "$work/display")
[ "$display" != : ] || { cat "$work/xvfb.log" >&2; echo "FAIL: Xvfb did not come up" >&2; exit 1; }

# show NAME FIRST LAST MAKE_ROM_ARGUMENT...: the ROM of blocks FIRST to
# LAST; the screenshot is OUTPUT_DIR/NAME.png.
show() {
    name=$1
    first=$2
    last=$3
    shift 3
    PIXDUMP=$pixdump sh "$make_rom" "$work/tiles.til" "$work/$name.gb" "$@" ||
        { echo "FAIL: no ROM of blocks $first to $last" >&2; return 1; }
    # Scale 1: the window is the 160 x 144 screen itself. mGBA keeps its
    # settings under HOME; give it one of its own, and no sound.
    rm -rf "$work/home"
    mkdir -p "$work/home"
    HOME=$work/home XDG_CONFIG_HOME=$work/home SDL_AUDIODRIVER=dummy DISPLAY=$display \
        "$mgba" -1 "$work/$name.gb" >"$work/mgba.log" 2>&1 &
    mgba_pid=$!

    # The first frames may still be blank: look again until the picture agrees.
    i=0
    agreed=""
    while [ $i -lt 40 ] && [ -z "$agreed" ]; do
        sleep 0.5
        i=$((i + 1))
        kill -0 "$mgba_pid" 2>/dev/null || { cat "$work/mgba.log" >&2; echo "FAIL: mGBA ended" >&2; return 1; }
        DISPLAY=$display import -window mGBA "$output/$name.png" 2>/dev/null || continue
        "$check" compare "$work/tiles.til" "$output/$name.png" "$output/${name}_expected.png" "$first" "$last" \
            >"$work/check.log" 2>&1 && agreed=yes
    done
    kill "$mgba_pid" 2>/dev/null
    wait "$mgba_pid" 2>/dev/null
    mgba_pid=""
    if [ -z "$agreed" ]; then
        cat "$work/check.log" >&2
        echo "FAIL: the emulated screen does not show blocks $first to $last (see $output/$name.png)" >&2
        return 1
    fi
    cat "$work/check.log"
    echo "Game Boy screen of blocks $first to $last: all checks passed ($output/$name.png)"
}

mkdir -p "$output"
if [ -n "$name" ]; then
    show "$name" 0 255 "$@" || exit 1
else
    show gameboy_screen 0 255 0 255 || exit 1
    show gameboy_two_blocks 0 1 0 1 || exit 1
fi
