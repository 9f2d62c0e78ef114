#!/bin/sh
# Configures the source tree afresh with --graphviz and checks the target
# graph against the layers: each library links only the ones below it, SDL
# is linked by the window backend alone, only the tessary program links the
# window, and pixdump and tilpng link nothing of the editor.
#   layer_graph.sh CMAKE SOURCE_DIR
set -eu
cmake=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! "$cmake" -S "$source" -B "$work/build" -DBUILD_TESTING=ON --graphviz="$work/graph.dot" >"$work/configure.log" 2>&1; then
    cat "$work/configure.log" >&2
    echo "FAIL: the source tree does not configure" >&2
    exit 1
fi
# Each edge line ends in a comment naming both ends: // FROM -> TO
sed -n 's|^ *"node[0-9]*" -> "node[0-9]*".*// \([^ ]*\) -> \([^ ]*\)$|\1 \2|p' "$work/graph.dot" >"$work/edges"
[ -s "$work/edges" ] || { echo "FAIL: no edges read from the graph" >&2; exit 1; }

failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=1
}

for edge in "tessary_xms tessary_device" "tessary_toolkit tessary_xms" "tessary_toolkit tessary_device" \
    "tessary_editor tessary_toolkit" "tessary_window tessary_device" "tessary_window SDL2::SDL2" \
    "tessary tessary_editor" "tessary tessary_window" "tessary_tests tessary_editor"; do
    grep -qx "$edge" "$work/edges" || fail "missing edge ${edge% *} -> ${edge#* }"
done

# Layer ranks: an edge between two layers goes down, never up or sideways.
awk '
    BEGIN { rank["tessary_device"] = 1; rank["tessary_xms"] = 2; rank["tessary_toolkit"] = 3; rank["tessary_editor"] = 4 }
    $1 == $2 { next }
    ($1 in rank) && ($2 in rank) && rank[$2] >= rank[$1] { print "layer " $1 " links " $2 ", which is not below it" }
    $2 == "tessary_window" && $1 != "tessary" { print $1 " links the window backend; only the tessary program may" }
    $2 ~ /^SDL2/ && $1 != "tessary_window" && $1 != "window_floor" { print $1 " links SDL; only the window backend may" }
    ($1 ~ /^(pixdump|tilpng)/) && ($2 in rank || $2 == "tessary_window") { print $1 " links the editor layer " $2 }
' "$work/edges" >"$work/wrong"
while IFS= read -r line; do fail "$line"; done <"$work/wrong"

[ "$failed" -eq 0 ] || { echo "edges read:" >&2; cat "$work/edges" >&2; exit 1; }
echo "$(wc -l <"$work/edges") edges match the layers"
