#!/bin/sh
# pixdump against a plain converter of the same bytes, on 1, 256, 4096 and
# 32768 blocks, its console to a file and on a pseudo-terminal; figures as
# ratios, minimum and median over interleaved rounds. An older pixdump can be
# timed in the same run for comparison.
#   bench/converter/run.sh [path/to/pixdump] [other/pixdump] [rounds]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
pixdump=$(realpath "${1:-$here/../../build/converter/pixdump}")
other=${2:+$(realpath "$2")}
rounds=${3:-15}

bin=$(mktemp -d)
trap 'rm -rf "$bin"' EXIT
c++ -std=c++20 -O2 -Wall -Wextra -o "$bin/plain_converter" "$here/plain_converter.cpp"
c++ -std=c++20 -O2 -Wall -Wextra -o "$bin/converter_bench" "$here/converter_bench.cpp" -lutil
"$bin/converter_bench" "$bin/plain_converter" "$pixdump" $other "$rounds"
