#!/bin/sh
# tessary in a virtual X server: a pointer move presents only the pointer's
# areas and leaves the rest of the window as it was; with the GL renderer
# asked for, the window still shows and closes.
#   pointer_present.sh TESSARY CLOSE_WINDOW POINTER_PRESENT
set -u
tessary=$1
close_window=$2
pointer_present=$3

. "$(dirname "$0")/xvfb.sh"
start_xvfb "$close_window" || exit 1

# Runs tessary with the given settings, then the check command, then closes
# the window; tessary must end normally.
run_with() {
    name=$1
    shift
    env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u SDL_RENDER_DRIVER -u TESSARY_XMS_KB -u TESSARY_MOUSE \
        DISPLAY="$display" TESSARY_SCALE=1 "$@" "$tessary" >"$work/out" 2>"$work/err" &
    tessary_pid=$!
    DISPLAY="$display" $check "$title" 10 || fail "$name: $check"
    DISPLAY="$display" "$close_window" close "$title" 10 >/dev/null || fail "$name: no window to close"
    i=0
    while kill -0 "$tessary_pid" 2>/dev/null && [ $i -lt 50 ]; do
        sleep 0.1
        i=$((i + 1))
    done
    kill -0 "$tessary_pid" 2>/dev/null && fail "$name: still running after its window was closed"
    wait "$tessary_pid"
    status=$?
    tessary_pid=""
    [ $status -eq 0 ] || { fail "$name: exit status $status"; cat "$work/err" >&2; }
}

title="Tessary - (untitled)"
check=$pointer_present
run_with "window framebuffer" TESSARY_RENDERER=software
check="$close_window wait"
run_with "GL renderer" TESSARY_RENDERER=gl

[ $failures -eq 0 ] && echo "pointer presents: all checks passed"
[ $failures -eq 0 ]
