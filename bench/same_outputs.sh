#!/usr/bin/env bash
# Whether two builds write the same files: compiles the sample of `make run`, every program of
# examples/ and the benchmark programs (make_side_by_side.sh and make_program.sh, at sizes that
# keep the run short) with the lodrel of each dist folder, and compares every file each compile
# leaves beside its source (.asm, .hex, .lst, .cof, .qer ...) byte for byte, and what lodrel
# printed and its exit status.
#   bench/same_outputs.sh <earlier dist folder> <dist folder>
# Prints each difference and exits 1 when there is one; 0 when every output is the same.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
earlier=$(cd "${1:?usage: same_outputs.sh <earlier dist> <dist>}" && pwd)
now=$(cd "${2:?usage: same_outputs.sh <earlier dist> <dist>}" && pwd)
work=$(mktemp -d /tmp/zent_same.XXXXXX)
trap 'rm -rf "$work"' EXIT

# The programs, one folder each, with the source as the folder's only file.
mkdir -p "$work/programs"
add() { # add <name> <file holding the source>
    mkdir -p "$work/programs/$1" && cp "$2" "$work/programs/$1/$1.bas"
}
for f in "$here"/../examples/*.bas; do add "$(basename "$f" .bas)" "$f"; done
gen() { # gen <name> <generator and its arguments...>
    local name=$1
    shift
    "$@" > "$work/$name.src" && add "$name" "$work/$name.src"
}
gen side_int_1000 "$here/make_side_by_side.sh" int 1000 basic
gen side_int_7000 "$here/make_side_by_side.sh" int 7000 basic
gen side_float_3000 "$here/make_side_by_side.sh" float 3000 basic
gen side_procs_300 "$here/make_side_by_side.sh" procs 300 basic
gen mix_8000 "$here/make_program.sh" 8000

# The outputs name the include files by their paths, so each build runs from one copy of its
# dist folder at the same path, on the programs at the same path.
compile_all() { # compile_all <dist> <folder>: every program compiled, the results kept there
    local out=$2
    rm -rf "$work/dist" "$work/run"
    cp -a "$1" "$work/dist"
    cp -a "$work/programs" "$work/run"
    for folder in "$work/run"/*/; do
        local name
        name=$(basename "$folder")
        set +e
        (cd "$folder" && "$work/dist/lodrel" "$name.bas" > "$name.stdout" 2>&1)
        echo "exit status $?" >> "$folder/$name.stdout"
        set -e
    done
    mv "$work/run" "$out"
}
compile_all "$earlier" "$work/earlier"
compile_all "$now" "$work/now"

if diff -r "$work/earlier" "$work/now" > "$work/differences"; then
    echo "same outputs: $(find "$work/now" -type f | wc -l) files of $(ls "$work/now" | wc -l) programs"
    exit 0
fi
echo "the outputs differ:"
sed 's|'"$work"'/||g' "$work/differences" | head -n 40
exit 1
