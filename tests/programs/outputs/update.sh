#!/usr/bin/env bash
# Writes the expected outputs of the programs here anew with a release build's programs:
#   tests/programs/outputs/update.sh [dist folder, build/dist unless given]
# Run it only for a change that means to change the outputs, and read the diff it makes.
# Each program is compiled in a scratch folder under its plain file name, as the test does;
# <name>.map is the linker's map of the program's assembler file, linked as the compiler
# links it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dist=$(cd "${1:-$here/../../../build/dist}" && pwd)
work=$(mktemp -d /tmp/zent_outputs.XXXXXX)
trap 'rm -rf "$work"' EXIT
tools=$dist/bin/bin/bin
for bas in "$here"/*.bas; do
    name=$(basename "$bas" .bas)
    device=$(sed -n 's/^ *Device *= *\([0-9A-Za-z]*\).*/\1/p' "$bas" | head -1 | tr a-z A-Z)
    mkdir -p "$work/$name/link"
    cp "$bas" "$work/$name/"
    (cd "$work/$name" && "$dist/lodrel" "$name.bas" > /dev/null)
    for extension in asm hex lst cof; do cp "$work/$name/$name.$extension" "$here/"; done
    cd "$work/$name/link"
    cp "../$name.asm" a.s
    cp "$dist/gld/p$device.gld" .
    "$tools/coff-as" -p"$device" a.s -acmlns --listing-lhs-width 5 -a=a.lst --relax --no-warn -oa.o
    "$tools/coff-ld" -p"$device" --force-link --no-isr --no-keep-memory --no-smart-io \
        --no-check-sections --no-warn-mismatch --no-handles --strip-debug -oa.cof --cref \
        -Map a.map a.o --script "p$device.gld"
    cp a.map "$here/$name.map"
done
