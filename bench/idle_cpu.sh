#!/bin/sh
# CPU use of an idle tessary in a virtual X server, in percent of one core
# (user + system time from /proc over the measured interval). The editor's
# loop polls without end; the window backend waits inside idle polls, and the
# figure to stay under is 3 %.
#   bench/idle_cpu.sh [BUILD_DIR] [SECONDS]
set -eu
build=${1:-$(dirname "$0")/../build}
seconds=${2:-10}
tessary=$build/tessary
close_window=$build/tests/window/close_window
[ -x "$tessary" ] && [ -x "$close_window" ] || {
    echo "build tessary and close_window in $build first" >&2
    exit 2
}
command -v Xvfb >/dev/null || { echo "Xvfb is missing (Debian package xvfb)" >&2; exit 2; }

work=$(mktemp -d)
xvfb_pid=""
tessary_pid=""
cleanup() {
    [ -n "$tessary_pid" ] && kill "$tessary_pid" 2>/dev/null || true
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
i=0
until [ -s "$work/display" ] && DISPLAY=":$(sed -n 1p "$work/display")" "$close_window" probe; do
    i=$((i + 1))
    [ $i -lt 100 ] || { echo "Xvfb did not come up" >&2; exit 1; }
    sleep 0.1
done
export DISPLAY=":$(sed -n 1p "$work/display")"

env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$tessary" >"$work/out" 2>"$work/err" &
tessary_pid=$!
"$close_window" wait Tessary 10 >/dev/null
sleep 1  # let start-up settle

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
t0=$(date +%s.%N)
a=$(ticks "$tessary_pid")
x=$(ticks "$xvfb_pid")
sleep "$seconds"
b=$(ticks "$tessary_pid")
y=$(ticks "$xvfb_pid")
t1=$(date +%s.%N)

"$close_window" close Tessary 5 >/dev/null
wait "$tessary_pid" || true
tessary_pid=""

awk -v a="$a" -v b="$b" -v x="$x" -v y="$y" -v hz="$hz" -v t0="$t0" -v t1="$t1" 'BEGIN {
    wall = t1 - t0
    printf "idle tessary: %.2f %% of one core over %.1f s (%d ticks at %d Hz)\n", 100 * (b - a) / hz / wall, wall, b - a, hz
    printf "Xvfb meanwhile: %.2f %%\n", 100 * (y - x) / hz / wall
}'
