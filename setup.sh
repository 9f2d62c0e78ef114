#!/bin/sh
# Installs what is missing (Debian packages), builds, and then either starts
# the editor or runs every test.
#   ./setup.sh editor [tessary arguments...]
#   ./setup.sh test
set -eu
cd "$(dirname "$0")"

what=${1:-}
[ $# -gt 0 ] && shift
case "$what" in
editor | test) ;;
*)
    echo "usage: ./setup.sh editor [file.til] [/2|/3]  |  ./setup.sh test" >&2
    exit 2
    ;;
esac

packages="cmake g++ make libsdl2-dev libx11-dev libpng-dev"
[ "$what" = test ] && packages="$packages libgtest-dev xvfb libxtst-dev libxdamage-dev sdcc tmux imagemagick desktop-file-utils mandoc man-db shared-mime-info dpkg-dev lintian mgba-sdl clang libclang-rt-14-dev bison pkg-config"

missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y $missing
fi

# GoogleTest is needed only when the tests are built.
testing=OFF
[ "$what" = test ] && testing=ON
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=$testing
cmake --build build -j "$(nproc)"

if [ "$what" = editor ]; then
    exec ./build/tessary "$@"
fi
ctest --test-dir build --output-on-failure -j "$(nproc)"
