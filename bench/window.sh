#!/bin/sh
# The editor's window against its floor (window_floor: the least an SDL2
# program does to show one drawn frame the same way), in one virtual X
# server, run in turn round after round: start to the first drawn frame,
# peak memory, CPU and wake-ups idle, CPU while the pointer moves at 120 Hz
# at scale 1 and 2. Each figure is given as min and median, and as the ratio
# to the floor taken round by round.
#   bench/window.sh [BUILD_DIR] [ROUNDS] [TESSARY]
# TESSARY defaults to the build's; give another to compare builds.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
rounds=${2:-5}
tessary=${3:-$build/tessary}
measure=$build/bench/window_measure
floor=$build/bench/window_floor
close_window=$build/tests/window/close_window
idle_seconds=2
move_seconds=2
for f in "$tessary" "$measure" "$floor" "$close_window"; do
    [ -x "$f" ] || { echo "build $f first" >&2; exit 2; }
done


. "$here/../tests/window/xvfb.sh"
start_xvfb "$close_window" 1600x1200x24
export DISPLAY="$display"
# TESSARY_RENDERER and SDL_RENDER_DRIVER pass through, to measure another renderer.
unset WAYLAND_DISPLAY SDL_VIDEODRIVER TESSARY_XMS_KB TESSARY_MOUSE

run() {
    tag=$1
    shift
    line=$("$measure" $idle_seconds $move_seconds -- "$@") || { echo "$tag: measuring failed" >&2; exit 1; }
    echo "$tag $line" >>"$work/results"
}

r=1
while [ $r -le "$rounds" ]; do
    run "tessary 1 $r" env TESSARY_SCALE=1 "$tessary"
    run "floor 1 $r" "$floor" 1
    run "tessary 2 $r" env TESSARY_SCALE=2 "$tessary"
    run "floor 2 $r" "$floor" 2
    r=$((r + 1))
done

echo "$rounds rounds, tessary (renderer: ${TESSARY_RENDERER:-default}) and floor in turn; idle ${idle_seconds} s, pointer ${move_seconds} s a run"
awk '
function median(list, n,    i, j, t, a) {
    for (i = 1; i <= n; i++) a[i] = list[i]
    for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
}
function minimum(list, n,    i, m) { m = list[1]; for (i = 2; i <= n; i++) if (list[i] < m) m = list[i]; return m }
{
    for (i = 4; i <= NF; i++) { split($i, kv, "="); value[$1, $2, $3, kv[1]] = kv[2] }
    if ($3 > n) n = $3
}
function row(label, scale, key, fmt,    r, t, f, q, k, nq) {
    nq = 0
    for (r = 1; r <= n; r++) {
        t[r] = value["tessary", scale, r, key]; f[r] = value["floor", scale, r, key]
        if (f[r] > 0) q[++nq] = t[r] / f[r]
    }
    printf "%-34s " fmt " / " fmt "   " fmt " / " fmt "   ", label, minimum(t, n), median(t, n), minimum(f, n), median(f, n)
    if (nq == n) printf "%6.2f / %6.2f\n", minimum(q, n), median(q, n); else printf "     - (floor 0)\n"
}
END {
    printf "%-34s %-19s %-19s %s\n", "figure (min / median)", "tessary", "floor", "ratio"
    row("start to first drawn frame, ms", 1, "first_frame_ms", "%8.1f")
    row("peak resident memory, KiB", 1, "peak_rss_kib", "%8.0f")
    row("idle, % of a core", 1, "idle_cpu", "%8.3f")
    row("idle, wake-ups a second", 1, "idle_wakeups", "%8.1f")
    row("pointer at 120 Hz, scale 1, %", 1, "move_cpu", "%8.2f")
    row("pointer at 120 Hz, scale 2, %", 2, "move_cpu", "%8.2f")
    for (r = 1; r <= n; r++) for (s = 1; s <= 2; s++) {
        if (value["tessary", s, r, "black_presents"] > black) black = value["tessary", s, r, "black_presents"]
        if (value["tessary", s, r, "maps"] > maps) maps = value["tessary", s, r, "maps"]
        if (value["tessary", s, r, "threads"] > threads) threads = value["tessary", s, r, "threads"]
        if (value["tessary", s, r, "closed"] != 1) unclosed++
    }
    printf "tessary, most in any run: %d black presents before the first drawn frame, %d window maps, %d threads", black, maps, threads
    printf "; runs not ended by closing the window: %d\n", unclosed
}' "$work/results"
