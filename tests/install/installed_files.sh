#!/bin/sh
# cmake --install into a scratch prefix: every file of the installation is
# there and nothing else; the manuals are compressed; the installed
# make_rom.sh builds a ROM; the desktop entry passes desktop-file-validate;
# the icons are PNGs of their sizes; the shared-MIME-info package maps
# *.til to the type the desktop entry opens.
#   installed_files.sh BUILD_DIR
set -u
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || {
    cat "$work/install.log" >&2
    echo "FAIL: cmake --install" >&2
    exit 1
}

cat >"$work/expected" <<'LIST'
bin/pixdump
bin/tessary
bin/tilpng
share/applications/tessary.desktop
share/doc/tessary/changelog.gz
share/doc/tessary/copyright
share/icons/hicolor/128x128/apps/tessary.png
share/icons/hicolor/48x48/apps/tessary.png
share/man/man1/pixdump.1.gz
share/man/man1/tessary.1.gz
share/man/man1/tilpng.1.gz
share/mime/packages/tessary-tiles.xml
share/tessary/gameboy/crt0.s
share/tessary/gameboy/make_c_rom.sh
share/tessary/gameboy/make_rgbds_rom.sh
share/tessary/gameboy/make_rom.sh
share/tessary/gameboy/show_tiles.s
share/tessary/gameboy/show_tiles_main.c
share/tessary/gameboy/show_tiles_rgbds.asm
LIST
(cd "$prefix" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) >"$work/found"
diff -u "$work/expected" "$work/found" >&2 || fail "installed files differ from the list (- expected, + found)"
for f in $(cat "$work/expected"); do
    [ -s "$prefix/$f" ] || fail "$f is empty"
done
for b in tessary pixdump tilpng; do
    [ -x "$prefix/bin/$b" ] || fail "bin/$b is not executable"
done
for page in tessary pixdump tilpng; do
    gzip -t "$prefix/share/man/man1/$page.1.gz" 2>/dev/null || fail "$page.1.gz is not gzip"
done

for script in make_rom.sh make_rgbds_rom.sh make_c_rom.sh; do
    [ -x "$prefix/share/tessary/gameboy/$script" ] || fail "share/tessary/gameboy/$script is not executable"
done
# The installed ROM builders find their start-up code beside them.
rom_builder=$prefix/share/tessary/gameboy/make_rom.sh
[ -x "$rom_builder" ] || fail "share/tessary/gameboy/make_rom.sh is not executable"
head -c 17152 /dev/zero >"$work/blank.til"
if command -v sdasgb >/dev/null; then
    PIXDUMP=$prefix/bin/pixdump "$rom_builder" "$work/blank.til" "$work/blank.gb" 0 1 >"$work/rom.log" 2>&1 &&
        [ -s "$work/blank.gb" ] || { cat "$work/rom.log" >&2; fail "the installed make_rom.sh builds no ROM"; }
    PIXDUMP=$prefix/bin/pixdump "$prefix/share/tessary/gameboy/make_c_rom.sh" "$work/blank.til" "$work/blank_c.gb" \
        >"$work/rom_c.log" 2>&1 && [ -s "$work/blank_c.gb" ] ||
        { cat "$work/rom_c.log" >&2; fail "the installed make_c_rom.sh builds no ROM"; }
else
    fail "sdasgb is missing (Debian package sdcc)"
fi

# A PNG's width and height are the big-endian words at bytes 16 and 20.
png_size() {
    od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }'
}
for size in 48 128; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/tessary.png
    [ "$(od -An -c -j1 -N3 "$icon" | tr -d ' ')" = PNG ] || fail "$size-pixel icon is not a PNG"
    [ "$(png_size "$icon")" = "${size}x${size}" ] || fail "$size-pixel icon is $(png_size "$icon")"
done

entry=$prefix/share/applications/tessary.desktop
if command -v desktop-file-validate >/dev/null; then
    # Hints (two main categories, asked for on purpose) are not failures.
    desktop-file-validate "$entry" >"$work/validate" 2>&1
    status=$?
    grep -v ': hint: ' "$work/validate" >"$work/problems"
    [ $status -eq 0 ] && [ ! -s "$work/problems" ] || {
        cat "$work/validate" >&2
        fail "desktop-file-validate refuses the desktop entry"
    }
else
    fail "desktop-file-validate is missing (Debian package desktop-file-utils)"
fi
grep -qx 'Exec=tessary %f' "$entry" || fail "desktop entry does not start tessary %f"
grep -qx 'Categories=Graphics;Development;' "$entry" || fail "desktop entry is not in Graphics and Development"

type=$(sed -n 's/^MimeType=\(.*\);$/\1/p' "$entry")
if command -v update-mime-database >/dev/null; then
    update-mime-database "$prefix/share/mime" >"$work/mime.log" 2>&1 || {
        cat "$work/mime.log" >&2
        fail "update-mime-database refuses the package"
    }
    grep -q ":$type:\*\.til\$" "$prefix/share/mime/globs2" || fail "*.til is not mapped to $type"
else
    fail "update-mime-database is missing (Debian package shared-mime-info)"
fi

[ $failures -eq 0 ] && echo "installation: all checks passed"
[ $failures -eq 0 ]
