#!/usr/bin/env bash
# Runs fuzz targets for the given seconds on their committed and generated seeds, and prints
# one summary line each: executions, coverage and the time run, or the finding. Usage:
# run.sh <build folder> <seconds> [target ...] (the targets by their short names, all six
# without one).
set -u
build=$1
seconds=$2
shift 2
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(compile assembler object hex image include)
source_dir=$(cd "$(dirname "$0")" && pwd)
failed=0

# The targets are built to stop at the first undefined behaviour; the options say so again for
# a build that was not, and keep the stack in the log.
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

"$build/make_seeds" "$build/seeds" || exit 1

for target in "${targets[@]}"; do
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
    cov=$(grep -o ' cov: [0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
    ran=$(grep -o 'Done [0-9]* runs in [0-9]*' "$log" | grep -o '[0-9]*$' | tail -1)
    crash=$(grep -o "Test unit written to [^ ]*" "$log" | tail -1 | sed 's/Test unit written to //')
    undefined=$(grep -m1 -o 'runtime error: .*' "$log")
    summary="ran ${execs:-?} execs, cov ${cov:-?}, ${ran:-?} seconds"
    if [ -n "$crash" ]; then
        kind=$(grep -m1 -o 'ERROR: [A-Za-z]*: [a-z-]*\|ERROR: libFuzzer: [a-z-]*\|runtime error: .*' "$log" | head -1)
        echo "fuzz_$target: $summary, CRASH ($kind), input $crash, log $log"
        failed=1
    elif [ -n "$undefined" ]; then
        # Undefined behaviour that the fuzzer did not catch as a crash is a finding all the same.
        echo "fuzz_$target: $summary, UNDEFINED BEHAVIOUR ($undefined), no input saved, log $log"
        failed=1
    elif [ $status -ne 0 ]; then
        echo "fuzz_$target: $summary, stopped with status $status, log $log"
        failed=1
    else
        echo "fuzz_$target: $summary, no crashes"
    fi
done
exit $failed
