#!/usr/bin/env bash
# The chain (lodrel from the BASIC source to the HEX file) beside a C compiler (gcc -O0 -c) on
# the same program, written by make_side_by_side.sh, and the chain's growth with the program:
#   bench/side_by_side.sh [dist folder] [runs]
# The dist folder is build/dist unless given (a release build: make); runs defaults to 5.
# Each pair runs in turn (chain, C compiler, chain, ...), so that a drift of the machine's
# speed reaches both; every figure is the median of the runs of one command, in seconds of
# the whole process: wall, and CPU as /usr/bin/time reports it (user + system, the processes
# it waited for included; counted in steps of 10 ms). The ratio is the chain's over the C
# compiler's, pair by pair, then the median of those. Run it on an idle machine, and compare
# figures of one machine.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dist=$(cd "${1:-$here/../build/dist}" && pwd)
runs=${2:-5}
cc=${CC:-gcc}
work=$(mktemp -d /tmp/zent_side.XXXXXX)
trap 'rm -rf "$work"' EXIT

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

timed() { # timed <folder> <command...>: "wall cpu" of one run
    local folder=$1 start end
    shift
    start=$EPOCHREALTIME
    (cd "$folder" && /usr/bin/time -f "%U %S" -o "$work/time" "$@" > /dev/null 2>&1) || true
    end=$EPOCHREALTIME
    # The last line: a failed command's status line comes first.
    tail -n 1 "$work/time" | awk -v a="$start" -v b="$end" '{ printf "%.4f %.3f\n", b - a, $1 + $2 }'
}

# pair <name> <kind> <count>: the chain and the C compiler on the program, runs times each
pair() {
    local name=$1 kind=$2 count=$3 folder=$work/$1
    mkdir -p "$folder"
    "$here/make_side_by_side.sh" "$kind" "$count" basic > "$folder/p.bas"
    "$here/make_side_by_side.sh" "$kind" "$count" c > "$folder/p.c"
    : > "$folder/runs"
    for ((r = 0; r < runs; ++r)); do
        local chain c
        chain=$(timed "$folder" "$dist/lodrel" p.bas)
        c=$(timed "$folder" "$cc" -O0 -c p.c -o p.o)
        echo "$chain $c" >> "$folder/runs"
    done
    local chain_wall chain_cpu c_wall c_cpu wall_ratio cpu_ratio
    chain_wall=$(awk '{ print $1 }' "$folder/runs" | median)
    chain_cpu=$(awk '{ print $2 }' "$folder/runs" | median)
    c_wall=$(awk '{ print $3 }' "$folder/runs" | median)
    c_cpu=$(awk '{ print $4 }' "$folder/runs" | median)
    wall_ratio=$(awk '$3 > 0 { print $1 / $3 }' "$folder/runs" | median)
    cpu_ratio=$(awk '$4 > 0 { print $2 / $4 }' "$folder/runs" | median)
    local hex=yes
    [ -s "$folder/p.hex" ] || hex=no
    printf '%-14s %7s %9s %9s %9s %9s %8.2f %8.2f %5s\n' "$name" "$count" "$chain_wall" \
        "$chain_cpu" "$c_wall" "$c_cpu" "$wall_ratio" "$cpu_ratio" "$hex"
}

printf '%-14s %7s %9s %9s %9s %9s %8s %8s %5s\n' program count chain_wall chain_cpu cc_wall \
    cc_cpu wall/cc cpu/cc hex
for n in 1000 4000 7000 16000 64000; do pair "int_$n" int "$n"; done
for n in 1000 3000; do pair "float_$n" float "$n"; done
for n in 2000 8000; do pair "procs_$n" procs "$n"; done
# The sample of make run: its CPU time is below the 10 ms step of the system's accounting, so
# a run of 20 chains is timed as one, and the figures are its twentieth.
mkdir -p "$work/blink" && cp "$here/../examples/blink.bas" "$work/blink/p.bas"
: > "$work/blink/runs"
for ((r = 0; r < runs; ++r)); do
    timed "$work/blink" bash -c 'for k in $(seq 20); do "$0" p.bas; done' "$dist/lodrel" >> "$work/blink/runs"
done
printf '%-14s %7s %9.4f %9.4f\n' blink "$(wc -l < "$work/blink/p.bas")" \
    "$(awk '{ print $1 / 20 }' "$work/blink/runs" | median)" \
    "$(awk '{ print $2 / 20 }' "$work/blink/runs" | median)"
echo "(hex: whether the chain wrote the HEX file; a program larger than the device stops at the size check)"
