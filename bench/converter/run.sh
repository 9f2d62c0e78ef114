#!/bin/sh
# Converts all 32768 blocks of a 2 MiB tile file, once with standard output
# going to a file and once on a terminal (a detached tmux pane of 80x25), and
# reports the median wall time of each. Fails when the terminal run takes
# more than twice as long as the file run.
#   bench/converter/run.sh [path/to/pixdump] [runs]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
pixdump=$(realpath "${1:-$here/../../build-pixdump/converter/pixdump}")
runs=${2:-7}
command -v tmux >/dev/null || { echo "tmux is needed (Debian package tmux)" >&2; exit 1; }

work=$(mktemp -d)
socket="pixdump-bench-$$"
cleanup() {
    tmux -L "$socket" kill-server 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

cd "$work"
{ head -c 768 /dev/zero; head -c 2097152 /dev/urandom; } >big.til

# One timed run per line of the times file, in milliseconds.
cat >timed.sh <<'RUNNER'
#!/bin/sh
pixdump=$1 runs=$2 times=$3
i=0
while [ "$i" -lt "$runs" ]; do
    start=$(date +%s%N)
    "$pixdump" big 0 32767 || echo "status $?" >>"$times.err"
    end=$(date +%s%N)
    echo $(((end - start) / 1000000)) >>"$times"
    i=$((i + 1))
done
touch "$times.done"
RUNNER

sh timed.sh "$pixdump" "$runs" "$work/file-times" >screens.txt
"$pixdump" big 0 32767 >screen.txt
cp big.asm file.asm

tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -s bench \
    "sh '$work/timed.sh' '$pixdump' '$runs' '$work/term-times'; sleep 600"
while [ ! -e term-times.done ]; do sleep 0.2; done
tmux -L "$socket" capture-pane -p -t bench | sed 's/ *$//' >pane.txt

[ ! -e file-times.err ] && [ ! -e term-times.err ] || { echo "a run failed" >&2; exit 1; }
cmp -s file.asm big.asm || { echo "the two runs wrote different output" >&2; exit 1; }
# The pane shows the last block converted, as the plain run's final screen.
[ "$(wc -l <screen.txt)" -eq 22 ] && head -n 22 pane.txt | diff -q - screen.txt >/dev/null ||
    { echo "the terminal does not show the final screen" >&2; diff pane.txt screen.txt >&2 || true; exit 1; }

median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
file_ms=$(median file-times)
term_ms=$(median term-times)
echo "32768 blocks, 2 MiB tile file, median of $runs runs:"
echo "  output to a file:    ${file_ms} ms"
echo "  console on terminal: ${term_ms} ms"
awk -v f="$file_ms" -v t="$term_ms" 'BEGIN {
    ratio = (f > 0) ? t / f : 0
    printf "  terminal / file:     %.2f\n", ratio
    exit !(t <= 2 * f) }' || { echo "the terminal run takes more than twice as long" >&2; exit 1; }
