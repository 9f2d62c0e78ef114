#!/bin/sh
# The manuals render without a warning in mandoc's lint, groff and man, and
# tessary(1) names every menu item of the editor and every setting it reads
# from the environment, so that it cannot fall behind the program silently.
#   manuals.sh SOURCE_DIR
set -u
source=$1
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
out=$(mktemp)
trap 'rm -f "$out"' EXIT

for page in "$source"/man/*.1; do
    name=$(basename "$page")
    mandoc -T lint -W warning "$page" >"$out" 2>&1 || true
    [ -s "$out" ] && { cat "$out" >&2; fail "$name: mandoc -T lint warns"; }
    groff -ww -z -man "$page" >"$out" 2>&1
    [ -s "$out" ] && { cat "$out" >&2; fail "$name: groff -ww warns"; }
    MANWIDTH=80 man -l "$page" 2>"$out" >/dev/null
    [ -s "$out" ] && { cat "$out" >&2; fail "$name: man -l warns"; }
done

manual=$source/man/tessary.1
# Menu items are built as {"Caption", kCmd...}; a leading * marks a tool.
grep -o '{"[^"]*", kCmd' "$source/editor/main_window.cpp" | sed 's/^{"\*\{0,1\}//; s/", kCmd$//' >"$out"
[ -s "$out" ] || fail "no menu items found in editor/main_window.cpp"
while IFS= read -r item; do
    grep -qxF ".B $item" "$manual" || fail "tessary(1) does not describe the menu item $item"
done <"$out"
settings=$(grep -rhoE 'getenv\("TESSARY_[A-Z_]+"\)' "$source/device" "$source/xms" "$source/toolkit" "$source/editor" |
    sed 's/getenv("//; s/")//' | sort -u)
for setting in $settings; do
    grep -qxF ".B $setting" "$manual" || fail "tessary(1) does not describe $setting"
done

# Every option that a program's --help lists is in its manual.
for program in converter:pixdump tilpng:tilpng; do
    options=$(grep -ohE '"  --[a-z-]+' "$source/${program%%:*}/info_switches.cpp" | sed 's/^"  //' | sort -u)
    [ -n "$options" ] || fail "no options found in ${program%%:*}/info_switches.cpp"
    for option in $options; do
        grep -qF -- "$(echo "$option" | sed 's/-/\\-/g')" "$source/man/${program#*:}.1" ||
            fail "${program#*:}(1) does not describe $option"
    done
done

[ $failures -eq 0 ] && echo "manuals: all checks passed"
[ $failures -eq 0 ]
