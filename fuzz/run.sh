#!/usr/bin/env bash
# Runs every fuzz target for the given seconds on its committed and generated seeds, and
# prints one summary line each. Usage: run.sh <build folder> <seconds>
set -u
build=$1
seconds=$2
source_dir=$(cd "$(dirname "$0")" && pwd)
failed=0

"$build/make_seeds" "$build/seeds" || exit 1

for target in compile assembler object hex image include; do
    exe="$build/fuzz_$target"
    corpus="$build/corpus/$target"
    artifacts="$build/crashes/$target"
    log="$build/$target.log"
    mkdir -p "$corpus" "$artifacts"
    seeds=()
    for folder in "$source_dir/corpus/$target" "$build/seeds/$target"; do
        [ -d "$folder" ] && seeds+=("$folder")
    done
    # The first folder takes what the run finds; the seed folders are only read.
    "$exe" "$corpus" "${seeds[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$artifacts/" >"$log" 2>&1
    status=$?
    execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
    crash=$(grep -o "Test unit written to [^ ]*" "$log" | tail -1 | sed 's/Test unit written to //')
    if [ -n "$crash" ]; then
        kind=$(grep -m1 -o 'ERROR: [A-Za-z]*: [a-z-]*\|ERROR: libFuzzer: [a-z-]*\|runtime error: .*' "$log" | head -1)
        echo "fuzz_$target: ran ${execs:-?} execs, CRASH ($kind), input $crash, log $log"
        failed=1
    elif [ $status -ne 0 ]; then
        echo "fuzz_$target: ran ${execs:-?} execs, stopped with status $status, log $log"
        failed=1
    else
        echo "fuzz_$target: ran ${execs:-?} execs, no crashes"
    fi
done
exit $failed
