#!/usr/bin/env bash
# Writes to standard output the assembler text the compiler writes for a program of the given
# number of blocks of bench/make_program.sh (a word and a byte variable with their debug
# records, a constant, a label, a nop, a goto and an ASM block each): the same text as
# compiler_text() in bench/Toolchain_bench.cpp, for timing coff-as itself. 9700 blocks make
# about 300,000 lines (too many variables for the device's memory: coff-as does not mind,
# coff-ld would); 5334 blocks are the size of the 64k-line program.
#   bench/make_assembler_text.sh <blocks> > big.s
#   coff-as -p33FJ128GP802 big.s -acmlns --listing-lhs-width 5 -a=big.lst -obig.o
set -euo pipefail
blocks=${1:?usage: make_assembler_text.sh <blocks>}
awk -v blocks="$blocks" '
function line(s) { printf "%s\r\n", s }
BEGIN {
    line(";----------------------------------------------------------")
    line("; code produced by korvex24 1.0.3.7")
    line(";")
    line(".file \"p.bas\"")
    for (i = 0; i < 16; ++i) {
        line(sprintf(".equ WREG%d, 0x%04x", i, 2 * i))
        line(sprintf(".equ WREG%dH, 0x%04x", i, 2 * i + 1))
    }
    for (i = 32; i < 1920; i += 2) {
        line(sprintf(".equ SFR%d, 0x%04x", i, i))
        line(sprintf(".equ SFR%dH, 0x%04x", i, i + 1))
    }
    line(".equ SPLIM, 0x0020")
    line(".equ TBLPAG, 0x0032")
    line(".equ CORCON, 0x0044")
    line(".equ INTCON1, 0x0080")
    line("C=0")
    line("Z=1")
    line("pp_psv=2")
    line(".global _stacksize")
    line(".equ _stacksize, 120")
    line("  .section .user16_0x0878,address(0x0878),bss")
    for (k = 0; k < blocks; ++k) {
        v = "Value" k
        line(".global " v); line(v ": .space 2"); line(".def " v); line("  .val " v)
        line("  .scl 2"); line("  .size 2"); line("  .type 016"); line(".endef")
        line(sprintf(".set %sH, 0x%04x", v, 2169 + 2 * k))
    }
    line("  .section .user8_0x3224,address(0x3224),bss")
    for (k = 0; k < blocks; ++k) {
        f = "Flag" k
        line(".global " f); line(f ": .space 1"); line(".def " f); line("  .val " f)
        line("  .scl 2"); line("  .size 1"); line("  .type 014"); line(".endef")
    }
    for (k = 0; k < blocks; ++k) {
        line(".set Constant" k ", " k)
        line(".set Constant" k "H, 20")
    }
    line(".text"); line(".global __MathError"); line("__MathError:")
    line("    Clr.w WREG0"); line("    Bclr.w INTCON1,#4"); line("    Retfie")
    line(".def korvex_main_start_"); line(".val korvex_main_start_"); line(".scl 2")
    line(".type 041"); line(".endef")
    line(".global __reset"); line(".global korvex_main_start_")
    line("korvex_main_start_:"); line("__reset:")
    line("    Mov.w #0x0800,W15"); line("    Mov.w #0x0876,W0"); line("    Mov.w W0,SPLIM")
    line("    Repeat #12"); line("    Mov.w W0,[++W14]"); line("    Clr.w TBLPAG")
    line("    Bset.w CORCON,#pp_psv")
    line(".def .bf"); line(".val ."); line(".scl 101"); line(".line 1"); line(".endef")
    for (k = 0; k < blocks; ++k) {
        line(".global Label" k); line("Label" k ":")
        line(sprintf("; rd_i%06d_f001_%06d_p000016,0 mkr$ in [p.bas] nop", 2 * k + 1, 12 * k + 7))
        line("    Nop"); line("    Clrwdt")
        back = k > 0 ? k - 1 : 0
        line(sprintf("; rd_i%06d_f001_%06d_p000016,0 mkr$ in [p.bas] goto label%d", 2 * k + 2, 12 * k + 9, back))
        line("    Goto Label" back)
        line(";[s_asm]"); line("        Mov #" (k % 1000) ", W0"); line("        Add W0, W1, W2")
        line("        Mov W2, [W15++]"); line(";[e_asm]")
    }
    line("1:"); line("    Bra 1b")
    line(".def .ef"); line(".val ."); line(".scl 101"); line(".line 2"); line(".endef")
    line("__eof:")
    line(".section __FOSCSEL.sec, code"); line(".global __FOSCSEL"); line("__FOSCSEL: .pword 0x00f8")
    line("    .end")
}'
