#!/bin/sh
# --help and --version of the three programs: as first parameter they print
# to standard output and end with status 0 before anything else starts (no
# banner, no window, no file); later they are ordinary parameters.
#   info_switches.sh VERSION TESSARY PIXDUMP TILPNG
set -u
version=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

for program in "$@"; do
    name=$(basename "$program")
    for switch in --help --version; do
        # Without a display a started editor would print its banner and fail.
        (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY "$program" $switch extra >"$work/.out" 2>"$work/.err")
        status=$?
        [ $status -eq 0 ] || fail "$name $switch: exit status $status"
        [ -s "$work/.err" ] && fail "$name $switch: wrote to standard error: $(cat "$work/.err")"
        left=$(ls -A "$work" | grep -v -x -e .out -e .err)
        [ -z "$left" ] || fail "$name $switch: left files: $left"
        case $switch in
        --help)
            head -n 1 "$work/.out" | grep -q "^Usage: $name " || fail "$name --help: no usage line: $(head -n 1 "$work/.out")"
            grep -q "$name(1)" "$work/.out" || fail "$name --help does not point to the manual"
            ;;
        --version)
            [ "$(cat "$work/.out")" = "$name $version" ] || fail "$name --version printed: $(cat "$work/.out")"
            ;;
        esac
    done
done

# Only the first parameter: elsewhere --help is a name like any other.
pixdump=$2
tilpng=$3
(cd "$work" && "$pixdump" none.til --help 1 >"$work/.out" 2>&1)
grep -q "^Usage:" "$work/.out" && fail "pixdump took a second --help as the switch"
(cd "$work" && "$tilpng" none.til --help >"$work/.out" 2>&1)
status=$?
[ $status -eq 1 ] || fail "tilpng none.til --help: exit status $status"
grep -q "^Usage:" "$work/.out" && fail "tilpng took a second --help as the switch"

[ $failures -eq 0 ] && echo "--help and --version: all checks passed"
[ $failures -eq 0 ]
