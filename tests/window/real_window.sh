#!/bin/sh
# tessary in a virtual X server: closing its window as a window manager's
# close button does ends it normally, and the start-up failures end it with
# their messages.
#   real_window.sh TESSARY CLOSE_WINDOW
set -u
tessary=$1
close_window=$2

# The extended-memory client's banner, written before anything else.
banner1="XMS client 1.0 - extended memory for the windowing toolkit"
banner2="Keeps the screen under dialog boxes in extended memory"

. "$(dirname "$0")/xvfb.sh"

show_run() {
    echo "--- stdout:" >&2
    cat "$work/out" >&2
    echo "--- stderr:" >&2
    cat "$work/err" >&2
}

# tessary with nothing inherited that changes what it does (env execs, so a
# background run's pid is tessary's).
clean_env="env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u SDL_RENDER_DRIVER -u TESSARY_RENDERER -u TESSARY_XMS_KB -u TESSARY_SCALE -u TESSARY_MOUSE"

[ -x "$tessary" ] && [ -x "$close_window" ] || { echo "usage: real_window.sh TESSARY CLOSE_WINDOW" >&2; exit 2; }
start_xvfb "$close_window" || exit 1

# The window: wait for it, close it, and tessary ends as after Quit.
$clean_env DISPLAY="$display" "$tessary" >"$work/out" 2>"$work/err" &
tessary_pid=$!
if size=$(DISPLAY="$display" "$close_window" close "Tessary - (untitled)" 10); then
    [ "$size" = 640x480 ] || fail "window is $size, not 640x480"
else
    fail "no Tessary window to close"
fi
i=0
while kill -0 "$tessary_pid" 2>/dev/null && [ $i -lt 50 ]; do
    sleep 0.1
    i=$((i + 1))
done
if kill -0 "$tessary_pid" 2>/dev/null; then
    fail "tessary still running after its window was closed"
    kill "$tessary_pid"
fi
wait "$tessary_pid"
status=$?
tessary_pid=""
[ $status -eq 0 ] || fail "window run: exit status $status"
number=$(sed -n 3p "$work/out")
printf '%s\n%s\n%s\n' "$banner1" "$banner2" "$number" >"$work/expected"
if ! echo "$number" | grep -Eqx '[0-9]+' || ! cmp -s "$work/expected" "$work/out"; then
    fail "window run: stdout is not the banner and a bare number"
    show_run
fi

# Start-up failures: the banner, then the message, exit status 1.
expect_message() {
    name=$1
    message=$2
    shift 2
    $clean_env "$@" timeout 5 "$tessary" >"$work/out" 2>"$work/err"
    status=$?
    [ $status -eq 1 ] || fail "$name: exit status $status"
    printf '%s\n%s\n%s\n' "$banner1" "$banner2" "$message" >"$work/expected"
    if ! cmp -s "$work/expected" "$work/out"; then
        fail "$name: expected the banner and \"$message\""
        show_run
    fi
}

expect_message "319 KB of extended memory" "Error: not enough contiguous xms memory available" \
    DISPLAY="$display" TESSARY_XMS_KB=319
expect_message "no extended-memory driver" "Error: himem.sys or emm386 need to be loaded. sorry" \
    DISPLAY="$display" TESSARY_XMS_KB=none
expect_message "no display" "Error initialising graphics" -u DISPLAY

[ $failures -eq 0 ] && echo "real window: all checks passed"
[ $failures -eq 0 ]
