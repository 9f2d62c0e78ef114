#!/bin/sh
# pixdump's output formats, each on 32768 blocks, against plain converters of
# the same bytes; figures as ratios, minimum and median over interleaved
# rounds; the goal is --quiet within 1.3x of the plain converter.
#   bench/converter/formats.sh [path/to/pixdump] [rounds]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
pixdump=$(realpath "${1:-$here/../../build/converter/pixdump}")
rounds=${2:-15}

bin=$(mktemp -d)
trap 'rm -rf "$bin"' EXIT
c++ -std=c++20 -O2 -Wall -Wextra -o "$bin/plain_converter" "$here/plain_converter.cpp"
c++ -std=c++20 -O2 -Wall -Wextra -o "$bin/plain_formats" "$here/plain_formats.cpp"
c++ -std=c++20 -O2 -Wall -Wextra -o "$bin/formats_bench" "$here/formats_bench.cpp"
"$bin/formats_bench" "$bin/plain_converter" "$bin/plain_formats" "$pixdump" "$rounds"
