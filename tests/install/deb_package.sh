#!/bin/sh
# cpack -G DEB builds a package of the same files as cmake --install, with
# the maintainer the build was configured with (TESSARY_MAINTAINER), and
# lintian finds no error in it; as root it is installed with dpkg -i, the
# installed tessary answers --version, and the package is removed again.
# A build without a maintainer makes no package; the test then gives cpack
# one of its own.
#   deb_package.sh BUILD_DIR VERSION
set -u
build=$1
version=$2
work=$(mktemp -d)
installed=""
cleanup() {
    [ -n "$installed" ] && dpkg -r tessary >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

maintainer=$(sed -n 's/^TESSARY_MAINTAINER:STRING=//p' "$build/CMakeCache.txt")
if [ -z "$maintainer" ]; then
    (cd "$build" && cpack -G DEB -B "$work/unsigned" >"$work/cpack.log" 2>&1) &&
        fail "cpack made a package without a maintainer"
    ls "$work"/unsigned/tessary_*.deb >/dev/null 2>&1 && fail "a package without a maintainer was written"
    maintainer="Package Test <package-test@example.org>"
    set -- -D "CPACK_DEBIAN_PACKAGE_MAINTAINER=$maintainer"
else
    set --
fi
(cd "$build" && cpack -G DEB -B "$work" "$@" >"$work/cpack.log" 2>&1) || {
    cat "$work/cpack.log" >&2
    echo "FAIL: cpack -G DEB" >&2
    exit 1
}
deb=$(ls "$work"/tessary_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { echo "FAIL: no tessary_*.deb written" >&2; exit 1; }

cmake --install "$build" --prefix "$work/usr" >/dev/null 2>&1 || fail "cmake --install"
(cd "$work" && find usr -type f | LC_ALL=C sort) >"$work/expected"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | LC_ALL=C sort >"$work/packed"
diff -u "$work/expected" "$work/packed" >&2 || fail "the package's files differ from the installation"
[ "$(dpkg-deb -f "$deb" Package)" = tessary ] || fail "package name is not tessary"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version is not $version"
dpkg-deb -f "$deb" Depends | grep -q libsdl2 || fail "the package does not depend on SDL2"
[ "$(dpkg-deb -f "$deb" Maintainer)" = "$maintainer" ] || fail "package maintainer is not $maintainer"

# The changelog's latest entry is this version, signed by the maintainer.
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/tessary/changelog.gz 2>/dev/null | gzip -dc >"$work/changelog"
head -n 1 "$work/changelog" | grep -q "^tessary ($version) " || fail "the changelog's latest entry is not version $version"
grep -m 1 '^ -- ' "$work/changelog" | grep -qF -- "-- $maintainer  " || fail "the changelog is not signed by $maintainer"

if command -v lintian >/dev/null; then
    # As root lintian says it would rather not be; that line is no finding.
    lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1
    status=$?
    grep -v 'running with root privileges' "$work/lintian.log" >&2
    [ $status -eq 0 ] || fail "lintian finds errors in the package"
else
    fail "lintian is missing (Debian package lintian)"
fi

if [ "$(id -u)" -ne 0 ]; then
    echo "not root: dpkg -i skipped"
elif dpkg-query -W -f='${Status}' tessary 2>/dev/null | grep -q "install ok installed"; then
    echo "a tessary package is installed already: dpkg -i skipped, to leave it as it is"
else
    if dpkg -i "$deb" >"$work/dpkg.log" 2>&1; then
        installed=yes
        for b in tessary pixdump tilpng; do
            answer=$(env -u DISPLAY /usr/bin/$b --version 2>&1)
            [ "$answer" = "$b $version" ] || fail "installed $b --version printed: $answer"
        done
        [ "$(man -w tessary 2>/dev/null)" = /usr/share/man/man1/tessary.1.gz ] || fail "man does not find tessary(1)"
        dpkg -r tessary >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg -r tessary"; }
        installed=""
        [ -e /usr/bin/tessary ] && fail "/usr/bin/tessary is still there after dpkg -r"
    else
        cat "$work/dpkg.log" >&2
        fail "dpkg -i refuses the package"
    fi
fi

[ $failures -eq 0 ] && echo "Debian package: all checks passed"
[ $failures -eq 0 ]
