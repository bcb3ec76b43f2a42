#!/usr/bin/env bash
# Writes an assembler text of about the given number of lines to standard output, in the mix
# the compiler writes: variables with their debug directives and constants, then code of
# labels, marker comments, instructions and jumps.
#   bench/make_assembler_text.sh <lines>
set -euo pipefail
lines=${1:?usage: make_assembler_text.sh <lines>}
awk -v lines="$lines" 'BEGIN {
    blocks = int(lines / 22)
    print "  .section .user16_0x0878,address(0x0878),bss"
    for (k = 0; k < blocks; ++k) {
        printf ".global Value%d\nValue%d: .space 2\n.def Value%d\n  .val Value%d\n", k, k, k, k
        print  "  .scl 2\n  .size 2\n  .type 016\n.endef"
        printf ".set Constant%d, %d\n", k, k
    }
    print ".text"
    for (k = 0; k < blocks; ++k) {
        printf ".global Label%d\nLabel%d:\n", k, k
        printf "; rd_i%06d_f001_%06d_p000016,0 mkr$ in [p.bas] nop\n", 2 * k, 12 * k
        print  "    Nop\n    Clrwdt"
        printf "; rd_i%06d_f001_%06d_p000016,0 mkr$ in [p.bas] goto label%d\n", 2 * k + 1, 12 * k + 2, k
        printf "    Goto Label%d\n;[s_asm]\n        Mov #%d, W0\n", k, k % 1000
        print  "        Add W0, W1, W2\n        Mov W2, [W15++]\n;[e_asm]"
    }
}'
