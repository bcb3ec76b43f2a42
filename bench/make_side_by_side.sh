#!/usr/bin/env bash
# Writes one program in BASIC or in C to standard output, the same statements in both, so that
# the chain can be timed beside a C compiler on it (side_by_side.sh):
#   bench/make_side_by_side.sh int <lines> basic|c     word arithmetic, comparisons, IF blocks
#   bench/make_side_by_side.sh float <lines> basic|c   the same on floats
#   bench/make_side_by_side.sh procs <procedures> basic|c
#                                                      that many small procedures, each called
# The BASIC program is for the 33FJ128GP802 (44032 words of program memory). The integer
# program fits it up to about 16000 lines, the float one up to about 6000 and the procedures
# up to about 10000: a larger one is compiled, assembled and linked in full, and the chain
# then stops at the size check ("Program too large") instead of writing the HEX file.
set -euo pipefail
kind=${1:?usage: make_side_by_side.sh int|float|procs <count> basic|c}
count=${2:?usage: make_side_by_side.sh int|float|procs <count> basic|c}
lang=${3:?usage: make_side_by_side.sh int|float|procs <count> basic|c}
case $kind in int | float | procs) ;; *) echo "make_side_by_side.sh: no kind $kind" >&2; exit 2 ;; esac
case $lang in basic | c) ;; *) echo "make_side_by_side.sh: no language $lang" >&2; exit 2 ;; esac
awk -v kind="$kind" -v count="$count" -v lang="$lang" '
function out(b, c) { print (lang == "c" ? c : b) }
function head(type_basic, type_c, vars) {
    if (lang == "c") {
        for (v = 0; v < vars; ++v) printf "%s v%d;\n", type_c, v
    } else {
        print "    Device = 33FJ128GP802"
        print "    Declare Xtal = 8"
        for (v = 0; v < vars; ++v) printf "    Dim V%d As %s\n", v, type_basic
    }
}
BEGIN {
    vars = 48
    if (kind == "procs") {
        head("Word", "unsigned short", vars)
        for (k = 0; k < count; ++k) {
            out(sprintf("Proc P%d()", k), sprintf("void p%d(void) {", k))
            out(sprintf("    Inc V%d", k % vars), sprintf("    ++v%d;", k % vars))
            out("EndProc", "}")
        }
        out("Main:", "void run(void) {")
        for (k = 0; k < count; ++k) out(sprintf("    P%d()", k), sprintf("    p%d();", k))
        out("    Stop", "}")
        exit
    }
    if (kind == "float") head("Float", "float", vars)
    else head("Word", "unsigned short", vars)
    out("Main:", "void run(void) {")
    lines = vars + 4
    for (k = 0; lines < count; ++k) {
        a = k % vars; b = (k * 7 + 3) % vars; c = (k * 13 + 5) % vars; d = (k * 5 + 1) % vars
        if (kind == "float") {
            m = k % 9 + 1
            out(sprintf("    V%d = V%d + V%d * %d.5", a, b, c, m), sprintf("    v%d = v%d + v%d * %d.5f;", a, b, c, m))
            out(sprintf("    If V%d > %d Then", a, k % 1000), sprintf("    if (v%d > %d) {", a, k % 1000))
            out(sprintf("        V%d = V%d - V%d", b, b, c), sprintf("        v%d = v%d - v%d;", b, b, c))
            out("    Else", "    } else {")
            out(sprintf("        V%d = V%d / 2", c, a), sprintf("        v%d = v%d / 2;", c, a))
        } else {
            m = k % 13 + 2
            out(sprintf("    V%d = V%d + V%d * %d", a, b, c, m), sprintf("    v%d = v%d + v%d * %d;", a, b, c, m))
            out(sprintf("    If V%d > %d Then", a, k % 1000), sprintf("    if (v%d > %d) {", a, k % 1000))
            out(sprintf("        V%d = V%d - V%d", b, b, c), sprintf("        v%d = v%d - v%d;", b, b, c))
            out("    Else", "    } else {")
            out(sprintf("        V%d = V%d >> 1", c, a), sprintf("        v%d = v%d >> 1;", c, a))
        }
        out("    EndIf", "    }")
        out(sprintf("    V%d = V%d - V%d", d, a, b), sprintf("    v%d = v%d - v%d;", d, a, b))
        lines += 7
    }
    out("    Stop", "}")
}'
