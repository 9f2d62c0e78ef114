#!/bin/sh
# Input to screen: how long the editor takes to show its answer to a click,
# a key, a tap on a button and a menu choice, against its floor (window_floor
# answering the same input by filling what the editor changes and presenting
# it from SDL_WaitEvent). XTest input, the window's pixels read back until
# they change (latency_measure), in one virtual X server; tessary and the
# floor in turn, action by action and scale by scale, round after round.
# Prints the median and 95th percentile of each and their ratios to the
# floor's, and whether they meet the goal: p95 within 2x the floor's and
# under 5 ms, median within 1.5x the floor's + 0.3 ms.
#   bench/latency.sh [BUILD_DIR] [ROUNDS] [TESSARY]
# ROUNDS (default 6) of 10 inputs each; TESSARY defaults to the build's.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
rounds=${2:-6}
tessary=${3:-$build/tessary}
measure=$build/bench/latency_measure
floor=$build/bench/window_floor
close_window=$build/tests/window/close_window
trials=10
actions="click click-after-move key tap hold rotate"
for f in "$tessary" "$measure" "$floor" "$close_window"; do
    [ -x "$f" ] || { echo "build $f first" >&2; exit 2; }
done

. "$here/../tests/window/xvfb.sh"
start_xvfb "$close_window" 1600x1200x24
export DISPLAY="$display"
unset TESSARY_RENDERER SDL_RENDER_DRIVER

r=1
while [ $r -le "$rounds" ]; do
    for a in $actions; do
        for s in 1 2; do
            "$measure" "$a" $s $trials tessary "$tessary" >>"$work/results" || { echo "$a $s: measuring failed" >&2; exit 1; }
            "$measure" "$a" $s $trials floor "$floor" >>"$work/results" || { echo "$a $s floor: measuring failed" >&2; exit 1; }
        done
    done
    r=$((r + 1))
done

echo "$rounds rounds of $trials inputs, tessary and floor in turn; ms from the input sent to the pixels changed"
awk -v actions="$actions" '
function sort(a, n,    i, j, t) { for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t } }
function median(a, n) { return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2 }
function p95(a, n,    k) { k = int(0.95 * n); if (k < 0.95 * n) k++; return a[k] }
{
    key = $1 SUBSEP $2 SUBSEP $3
    for (i = 4; i <= NF; i++) { v[key, ++count[key]] = $i; if ($i >= 1000) lost[key]++ }
}
END {
    printf "%-17s %5s  %-17s %-17s %-17s %s\n", "action", "scale", "tessary med / p95", "floor med / p95", "ratio med / p95", "goal"
    n = split(actions, list, " ")
    for (i = 1; i <= n; i++) for (s = 1; s <= 2; s++) {
        for (p = 0; p < 2; p++) {
            prog = p ? "floor" : "tessary"; key = list[i] SUBSEP s SUBSEP prog; m = count[key]
            delete a; for (j = 1; j <= m; j++) a[j] = v[key, j]
            sort(a, m); med[p] = median(a, m); top[p] = p95(a, m)
        }
        ok = top[0] <= 2 * top[1] && top[0] < 5 && med[0] <= 1.5 * med[1] + 0.3
        key = list[i] SUBSEP s SUBSEP "tessary"
        printf "%-17s %5d  %7.2f / %6.2f  %7.2f / %6.2f  %7.2f / %6.2f  %s", list[i], s, med[0], top[0], med[1], top[1],
            med[0] / med[1], top[0] / top[1], ok ? "met" : "MISSED"
        if (lost[key]) printf " (%d answers never seen)", lost[key]
        printf "\n"
    }
}' "$work/results"
