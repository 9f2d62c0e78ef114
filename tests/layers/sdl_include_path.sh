#!/bin/sh
# No file but the window backend (and the window benchmark's SDL floor)
# includes an SDL header or compiles with SDL's include path.
#   sdl_include_path.sh SOURCE_DIR COMPILE_COMMANDS SDL_INCLUDE_DIR...
set -eu
source=$1
commands=$2
shift 2
failed=0
found=$(mktemp)
trap 'rm -f "$found"' EXIT
fail() {
    echo "FAIL: $*" >&2
    failed=1
}

# The sources: an SDL header named with or without its folder.
cd "$source"
for file in $(grep -rlE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](SDL2/)?SDL[A-Za-z0-9_]*\.h[>"]' \
    --include='*.cpp' --include='*.h' device editor toolkit xms converter tilpng data tests docs fuzz bench packaging \
    2>/dev/null || true); do
    case "$file" in
    device/sdl_window.cpp | bench/window_floor.cpp) ;;
    *) fail "$file includes an SDL header" ;;
    esac
done

# The build: every translation unit's command line.
[ -f "$commands" ] || { echo "FAIL: no $commands (configure with CMAKE_EXPORT_COMPILE_COMMANDS)" >&2; exit 1; }
for dir in "$@"; do
    awk -v dir="$dir" -v source="$source/" '
        /"command":/ { command = $0 }
        /"file":/ {
            file = $0
            sub(/^[^:]*: *"/, "", file)
            sub(/",?$/, "", file)
            name = substr(file, 1, length(source)) == source ? substr(file, length(source) + 1) : file
            seen = index(command " ", "I" dir " ") || index(command " ", "isystem " dir " ")
            if (name == "device/sdl_window.cpp") window = seen
            else if (seen && name != "bench/window_floor.cpp") print name " compiles with " dir
            ++units
        }
        END {
            if (units == 0) print "no translation units in the compile commands"
            if (!window) print "device/sdl_window.cpp does not compile with " dir ": the check looks for the wrong path"
        }
    ' "$commands" >"$found"
    while IFS= read -r line; do fail "$line"; done <"$found"
done
[ "$failed" -eq 0 ] || exit 1
echo "only the window backend sees SDL"
