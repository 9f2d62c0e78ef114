#!/bin/sh
# Runs the fuzzers, each for SECONDS on a scratch copy of its seed corpus in
# fuzz/corpus/, and fails on the first finding (its input is kept in
# ARTIFACTS, default build-fuzz/findings). Prints each harness's executions.
#   fuzz/run.sh BUILD_DIR SECONDS [HARNESS...]
# Build first (see fuzz/CMakeLists.txt). To replay a finding:
#   BUILD_DIR/fuzz/HARNESS ARTIFACTS/crash-...
set -eu
[ $# -ge 2 ] || { echo "usage: fuzz/run.sh BUILD_DIR SECONDS [HARNESS...]" >&2; exit 2; }
build=$1
seconds=$2
shift 2
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -gt 0 ] || set -- fuzz_tile_load fuzz_command_line fuzz_range_number fuzz_pixdump_run
artifacts=${ARTIFACTS:-$build/findings}
mkdir -p "$artifacts"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

for harness in "$@"; do
    mkdir -p "$scratch/$harness"
    log=$scratch/$harness.log
    # New inputs go to the scratch corpus; the seeds in the repository stay.
    if ! "$build/fuzz/$harness" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$artifacts/$harness-" "$scratch/$harness" "$root/fuzz/corpus/$harness" >"$log" 2>&1; then
        tail -n 60 "$log" >&2
        echo "$harness: finding kept in $artifacts" >&2
        exit 1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "$harness: $runs executions in $seconds s, no finding"
done
