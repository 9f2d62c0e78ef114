# Sourced by the window tests and benchmarks: a virtual X server on a free
# display.
#   start_xvfb WORK_DIR PROBE [SCREEN]
# PROBE is close_window (its "probe" command tells when the server answers).
# Sets xvfb_pid and display (":N"); the caller kills xvfb_pid when done.
start_xvfb() {
    command -v Xvfb >/dev/null || { echo "Xvfb is missing (Debian package xvfb)" >&2; return 1; }
    # The server picks a free display itself and writes its number once it listens.
    Xvfb -displayfd 3 -screen 0 "${3:-1024x768x24}" -nolisten tcp 3>"$1/display" >"$1/xvfb.log" 2>&1 &
    xvfb_pid=$!
    display=""
    _i=0
    while [ $_i -lt 100 ]; do
        _n=$(sed -n 1p "$1/display")
        if [ -n "$_n" ] && DISPLAY=":$_n" "$2" probe; then
            display=":$_n"
            return 0
        fi
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
        _i=$((_i + 1))
    done
    echo "Xvfb did not come up:" >&2
    cat "$1/xvfb.log" >&2
    return 1
}
