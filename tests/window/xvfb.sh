# Sourced by the window tests and benchmark: a work directory, a virtual X
# server on a free display, and their removal when the script ends.
#   start_xvfb PROBE [SCREEN]
# PROBE is close_window (its "probe" command tells when the server answers).
# Sets display (":N"). A program the script starts in the background goes
# in tessary_pid, so that an early end stops it too; fail counts failures.
work=$(mktemp -d)
# Recovery files of other runs are not offered here, nor left behind.
XDG_STATE_HOME="$work/state"
export XDG_STATE_HOME
xvfb_pid=""
tessary_pid=""
failures=0

cleanup() {
    if [ -n "$tessary_pid" ]; then kill "$tessary_pid" 2>/dev/null || true; fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

start_xvfb() {
    command -v Xvfb >/dev/null || { echo "Xvfb is missing (Debian package xvfb)" >&2; return 1; }
    # The server picks a free display itself and writes its number once it listens.
    Xvfb -displayfd 3 -screen 0 "${2:-1024x768x24}" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    display=""
    _i=0
    while [ $_i -lt 100 ]; do
        _n=$(sed -n 1p "$work/display")
        if [ -n "$_n" ] && DISPLAY=":$_n" "$1" probe; then
            display=":$_n"
            return 0
        fi
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
        _i=$((_i + 1))
    done
    echo "Xvfb did not come up:" >&2
    cat "$work/xvfb.log" >&2
    return 1
}
