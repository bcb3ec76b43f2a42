#!/usr/bin/env bash
# Timed commands for the whole chain, beside the figures recorded in bench/README.md:
#   bench/chain.sh [dist folder] [earlier dist folder]
# The dist folder is build/dist unless given (a release build: make). With an earlier dist
# folder (a build of an earlier revision), both are measured in this run and shown side by
# side; otherwise the earlier column holds the figures recorded in bench/README.md.
# Every time is the best of a few runs, in seconds of wall time; run it on an idle machine.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dist=$(cd "${1:-$here/../build/dist}" && pwd)
earlier=${2:+$(cd "$2" && pwd)}
work=$(mktemp -d /tmp/zent_chain.XXXXXX)
trap 'rm -rf "$work"' EXIT

best_of() { # best_of <runs> <folder> <command...>: the least wall time of the runs
    local runs=$1 folder=$2 best=
    shift 2
    for ((r = 0; r < runs; ++r)); do
        local start end t
        start=$(date +%s%N)
        (cd "$folder" && "$@" > /dev/null 2>&1) || true
        end=$(date +%s%N)
        t=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", (b - a) / 1e9 }')
        best=$(awk -v a="$t" -v b="$best" 'BEGIN { print (b == "" || a < b) ? a : b }')
    done
    echo "$best"
}

require() { # require <file>: the run before made it, or the figures mean nothing
    [ -s "$1" ] || { echo "chain.sh: $1 was not made; the run failed" >&2; exit 1; }
}

# A copy of a dist folder whose compiler records its own peak memory: lodrel runs the zent24
# beside itself, and zent24 runs the tools beside itself, so the copy keeps them together.
peak_memory_kb() { # peak_memory_kb <dist> <folder> <source>
    local copy=$work/peak_dist
    rm -rf "$copy" && cp -a "$1" "$copy"
    mv "$copy/zent24" "$copy/zent24.real"
    cat > "$copy/zent24" <<'WRAP'
#!/usr/bin/env bash
"$(dirname "$0")/zent24.real" "$@" &
pid=$!
peak=0
while kill -0 $pid 2> /dev/null; do
    kb=$(awk '/^VmHWM/ { print $2 }' /proc/$pid/status 2> /dev/null || true)
    [ -n "$kb" ] && peak=$kb
    sleep 0.002
done
wait $pid
rc=$?
echo "$peak" > "$(dirname "$0")/zent24.peak"
exit $rc
WRAP
    chmod +x "$copy/zent24"
    (cd "$2" && "$copy/lodrel" "$3" > /dev/null)
    cat "$copy/zent24.peak"
}

measure() { # measure <dist> <prefix>: writes "<name> <value>" lines
    local d=$1 out=$2
    : > "$out"
    mkdir -p "$work/trivial" && cp "$here/../examples/loops.bas" "$work/trivial/loops.bas"
    echo "chain_trivial_s $(best_of 5 "$work/trivial" "$d/lodrel" loops.bas)" >> "$out"
    require "$work/trivial/loops.hex"
    for n in 1000 8000 64000; do
        mkdir -p "$work/p$n" && "$here/make_program.sh" $n > "$work/p$n/p.bas"
        local runs=3
        [ $n = 64000 ] && runs=2
        local t
        t=$(best_of $runs "$work/p$n" "$d/lodrel" p.bas)
        require "$work/p$n/p.hex"
        echo "chain_${n}_s $t" >> "$out"
        echo "chain_${n}_lines_per_s $(awk -v n=$n -v t="$t" 'BEGIN { printf "%.0f", n / t }')" >> "$out"
    done
    awk '/^chain_8000_s/ { a = $2 } /^chain_64000_s/ { b = $2 }
         END { printf "growth_64k_per_8k %.2f\n", (b / 64000) / (a / 8000) }' "$out" >> "$out"
    echo "zent24_peak_mb_64k $(( $(peak_memory_kb "$d" "$work/p64000" p.bas) / 1024 ))" >> "$out"
    # The assembler alone, without a listing, on 300k lines of the compiler's kind of text.
    mkdir -p "$work/asm" && "$here/make_assembler_text.sh" 300000 > "$work/asm/big.s"
    local t
    t=$(best_of 3 "$work/asm" "$d/bin/bin/bin/coff-as" -p33FJ128GP802 big.s --relax --no-warn -obig.o)
    require "$work/asm/big.o"
    echo "coff_as_300k_s $t" >> "$out"
    echo "coff_as_lines_per_s $(awk -v t="$t" 'BEGIN { printf "%.0f", 300000 / t }')" >> "$out"
    # The simulator on a loop of compiled code, 100M cycles. The plain build leaves the
    # runner out: its figure needs the dist folder of the benchmarks' build.
    [ -x "$d/bin/bin/bin/pic24sim" ] || {
        echo "chain.sh: $d has no bin/bin/bin/pic24sim (the plain build leaves it out); measure build/bench/dist after make bench" >&2
        exit 1
    }
    mkdir -p "$work/sim" && cp "$here/compiled_loop.bas" "$work/sim/loop.bas"
    (cd "$work/sim" && "$d/lodrel" loop.bas > /dev/null)
    require "$work/sim/loop.cof"
    t=$(best_of 2 "$work/sim" "$d/bin/bin/bin/pic24sim" --max-cycles 100000000 loop.cof)
    echo "sim_100m_cycles_s $t" >> "$out"
    echo "sim_cycles_per_s $(awk -v t="$t" 'BEGIN { printf "%.0f", 100000000 / t }')" >> "$out"
}

measure "$dist" "$work/now"
if [ -n "$earlier" ]; then
    measure "$earlier" "$work/before"
    label="earlier build"
else
    # The recorded figures: the table rows "| `name` | value |" of bench/README.md.
    sed -n 's/^| `\([a-z0-9_]*\)` | \([0-9.]*\) |.*/\1 \2/p' "$here/README.md" > "$work/before"
    label="recorded"
fi
printf '%-24s %14s %14s %8s\n' figure "$label" now ratio
awk 'FILENAME == ARGV[1] { before[$1] = $2; next }
     { b = ($1 in before) ? before[$1] : "-"
       r = (b == "-" || $2 == 0 || b == 0) ? "-" : sprintf("%.2f", b / $2)
       printf "%-24s %14s %14s %8s\n", $1, b, $2, r }' "$work/before" "$work/now"
echo "(ratio: earlier / now; for the per-second figures and the growth, below 1 is better)"
