#!/usr/bin/env bash
# Writes a BASIC program of about the given number of lines to standard output: blocks of
# declarations, constants, labels, instruction statements, jumps and ASM blocks for the
# 33FJ128GP802, the mix a large program is made of while the expression compiler is not there.
#   bench/make_program.sh <lines>
set -euo pipefail
lines=${1:?usage: make_program.sh <lines>}
awk -v lines="$lines" 'BEGIN {
    print "    Device = 33FJ128GP802"
    print "    Declare Xtal = 8"
    for (k = 0; 12 * k + 3 < lines; ++k) {
        printf "    Dim Value%d As Word\n", k
        printf "    Dim Flag%d As Byte\n", k
        printf "    Symbol Constant%d = %d\n", k, k
        printf "Label%d:\n", k
        print  "    Nop"
        print  "    Clrwdt"
        printf "    GoTo Label%d\n", (k > 0 ? k - 1 : 0)
        print  "    Asm"
        printf "        mov #%d, w0\n", k % 1000
        print  "        add w0, w1, w2"
        print  "        mov w2, [w15++]"
        print  "    EndAsm"
    }
    print "    Stop"
}'
