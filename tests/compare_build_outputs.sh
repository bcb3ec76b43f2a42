#!/bin/sh
# Compiles the sample (examples/blink.bas, as `make run` does) and every program under
# examples/ with the lodrel of two builds and compares the .asm, .hex and .lst files they
# write, byte for byte but for the dist folder's path where a listing names an include file.
# For a change that must not change what the compiler writes:
#   tests/compare_build_outputs.sh build/base/dist build/test/dist
# Prints each file that differs (or is missing) and exits 1 if one does.
set -u
if [ $# -ne 2 ]; then
    echo "usage: $0 FIRST_DIST SECOND_DIST" >&2
    exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
first=$(cd "$1" && pwd) || exit 2
second=$(cd "$2" && pwd) || exit 2
work=$(mktemp -d "${TMPDIR:-/tmp}/compare_outputs.XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT

# Each build compiles its own copies under the same file names, so no folder enters the outputs.
for side in first second; do
    mkdir -p "$work/$side"
    cp "$root"/examples/*.bas "$work/$side/"
done

status=0
count=0
for source in "$root"/examples/*.bas; do
    name=$(basename "$source" .bas)
    (cd "$work/first" && "$first/lodrel" "$name.bas" > "$name.out" 2>&1)
    first_status=$?
    (cd "$work/second" && "$second/lodrel" "$name.bas" > "$name.out" 2>&1)
    second_status=$?
    if [ "$first_status" -ne "$second_status" ]; then
        echo "$name: exit status $first_status and $second_status"
        status=1
    fi
    for extension in asm hex lst; do
        a="$work/first/$name.$extension"
        b="$work/second/$name.$extension"
        if [ ! -e "$a" ] && [ ! -e "$b" ]; then continue; fi
        # A listing names the include files it read by their path in the dist folder.
        if [ -e "$a" ]; then sed "s|$first/|<dist>/|g" "$a" > "$a.same"; fi
        if [ -e "$b" ]; then sed "s|$second/|<dist>/|g" "$b" > "$b.same"; fi
        if ! cmp -s "$a.same" "$b.same"; then
            echo "$name.$extension differs"
            status=1
        fi
        count=$((count + 1))
    done
done
echo "compared $count files of $(ls "$root"/examples/*.bas | wc -l) programs"
exit $status
