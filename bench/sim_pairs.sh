#!/usr/bin/env bash
# Two builds of pic24sim on the same image, in pairs, pinned to one processor:
#   bench/sim_pairs.sh <old pic24sim> <new pic24sim> [pairs] [cpu] [cycles]
# The image is bench/compiled_loop.bas compiled by lodrel of the new build's dist folder (or
# of $LODREL); pairs defaults to 9, cpu to 2, cycles to 400000000. Each pair runs the old and
# then the new program (taskset -c cpu), so that a drift of the machine's speed reaches both.
# It prints the median CPU seconds (user + system) of each, their ratio pair by pair, and the
# instructions a second of each: the loop's instructions over its cycles are fixed by the
# program (LOOP_IPC, below), so a run of n cycles is n * LOOP_IPC instructions.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -ge 2 ] || { echo "usage: $0 <old pic24sim> <new pic24sim> [pairs] [cpu] [cycles]" >&2; exit 2; }
old=$(realpath "$1")
new=$(realpath "$2")
pairs=${3:-9}
cpu=${4:-2}
cycles=${5:-400000000}
# Instructions per cycle of compiled_loop.bas's loop: 44 instructions in 50 cycles a pass
# (the count Machine::instructions() over Machine::cycles() gives after a long run).
ipc=${LOOP_IPC:-0.88}
lodrel=$(realpath "${LODREL:-$(dirname "$new")/../../../lodrel}")
work=$(mktemp -d /tmp/zent_sim_pairs.XXXXXX)
trap 'rm -rf "$work"' EXIT

cp "$here/compiled_loop.bas" "$work/loop.bas"
(cd "$work" && "$lodrel" loop.bas > /dev/null)
[ -f "$work/loop.cof" ] || { echo "$0: lodrel wrote no loop.cof" >&2; exit 1; }

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

cpu_seconds() { # cpu_seconds <pic24sim>: user + system seconds of one run
    /usr/bin/time -f "%U %S" -o "$work/time" taskset -c "$cpu" "$1" --max-cycles "$cycles" \
        "$work/loop.cof" > "$work/out" 2>&1 || true
    grep -q "cycle.limit" "$work/out" || { echo "$0: $1 did not run to the cycle limit" >&2; exit 1; }
    tail -n 1 "$work/time" | awk '{ printf "%.3f\n", $1 + $2 }'
}

: > "$work/runs"
cpu_seconds "$old" > /dev/null # warm-up: the caches and the processor's clock
for ((r = 0; r < pairs; ++r)); do
    echo "$(cpu_seconds "$old") $(cpu_seconds "$new")" >> "$work/runs"
done
old_s=$(awk '{ print $1 }' "$work/runs" | median)
new_s=$(awk '{ print $2 }' "$work/runs" | median)
ratio=$(awk '$2 > 0 { print $1 / $2 }' "$work/runs" | median)
awk -v o="$old_s" -v n="$new_s" -v r="$ratio" -v c="$cycles" -v ipc="$ipc" -v p="$pairs" 'BEGIN {
    printf "pairs %d, %d cycles a run, cpu seconds (median): old %.3f new %.3f, old/new %.3f\n", p, c, o, n, r
    printf "instructions a second (median): old %.0f M new %.0f M\n", c * ipc / o / 1e6, c * ipc / n / 1e6
}'
