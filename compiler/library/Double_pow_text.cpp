// The double power.

#include "compiler/library/Double_routine_texts.h"

#include <string_view>

namespace {

using L = std::string_view;

// x^y. The special operands are settled first, in a fixed order: y = 1 returns x, y = ±0 and
// x = +1 give 1.0, a NaN gives the default NaN, then zero x, infinite x, infinite y, a negative
// x with a fractional y and x = -1. Otherwise |x| = m·2^n with sqrt(1/2) <= m < sqrt(2) and
// x^y = 2^k · m^iy · e^(yf·ln m + t), k = trunc(n·y), iy = trunc(y), yf = y - iy,
// t = (n·y - k)·ln 2 formed as ((y - y1)·n + (y1·n - k))·ln 2 with y1 the nine leading bits of
// y, so that y1·n is exact. For |iy| above 1023 the whole of y goes into the exponential:
// m = |x|, iy = 0, t = 0 and no scale, and __expl reports a result beyond the range.
//
// The frame (Lnk #30, W14): [W14] x, then |x|, then m, then the squares m^(2^j); [W14+8] iy;
// [W14+10] n; [W14+12] the flags word; [W14+14] n as a double; [W14+22] k as a double.
// y stays in W8 to W11 (later yf, then the power m^|iy|), x's class code in W12 (later the
// final scale) and the flags word in W13: bits 0, 1, 2, 7 y's class code; 3 y odd; 4 y even;
// 5 y an integer; 13 |x| not below 1; 14 y negative; 15 x negative, from the main computation
// on: the result is negated. t and e^(...) wait on the stack.
//
// |k| and |iy| are tested as magnitudes of the 32-bit values: the conversions saturate to
// 0x7FFFFFFF and 0x80000000, and the negation of 0x80000000 keeps its high word nonzero.
constexpr L powl_defines[] = {"__powl",
                              "__powl_intdone",
                              "__powl_ynotone",
                              "__powl_specials",
                              "__powl_xnonzero",
                              "__powl_xfinite",
                              "__powl_yfinite",
                              "__powl_negint",
                              "__powl_main",
                              "__powl_split",
                              "__powl_kmagnitude",
                              "__powl_iymagnitude",
                              "__powl_bigy",
                              "__powl_keept",
                              "__powl_powloop",
                              "__powl_square",
                              "__powl_powdone",
                              "__powl_scale",
                              "__powl_krange",
                              "__powl_overunder",
                              "__powl_oddsign",
                              "__powl_one",
                              "__powl_compareone",
                              "__powl_loadone",
                              "__powl_loadinfinity",
                              "__powl_clearlow",
                              "__powl_rangeerror",
                              "__powl_domainerror",
                              "__powl_storeerror"};
constexpr L powl_reaches[] = {"__dtype",
                              "__dchop",
                              "___eqdf2",
                              "__frexpl",
                              "___ltdf2",
                              "__ldexpl",
                              "___floatsidf",
                              "___muldf3",
                              "___fixdfsi",
                              "___subdf3",
                              "___adddf3",
                              "__logl",
                              "__expl",
                              "___divdf3",
                              "__dunpack2_RestoreExit",
                              "__dunpack2_dreturnNaN"};
constexpr L powl_requests[] = {"__dchop",   "__dtype",   "__dunpack2", "___muldf3",   "___adddf3",
                               "___subdf3", "___divdf3", "__expl",     "__logl",      "__ldexpl",
                               "__frexpl",  "___eqdf2",  "___fixdfsi", "___floatsidf"};
constexpr std::string_view powl = R"(
.global __powl
__powl:
    Lnk #30
    Mov.d W8,[W15++]
    Mov.d W10,[W15++]
    Mov.d W12,[W15++]
    Mov.d W4,W8
    Mov.d W6,W10
    Mov.w W0,[W14]
    Mov.w W1,[W14+2]
    Mov.w W2,[W14+4]
    Mov.w W3,[W14+6]
    Rcall __dtype
    Mov.w W4,W12
    Mov.d W8,W0
    Mov.d W10,W2
    Rcall __dtype
    Mov.w W4,W13
    Mov.d W8,W0
    Mov.d W10,W2
    Clr.w W4
    Rcall __dchop
    Bra NZ,__powl_intdone
    Bset.w W13,#5
    Bset.w W13,#3
    Mov.d W8,W0
    Mov.d W10,W2
    Mov.w #1,W4
    Rcall __dchop
    Bra NZ,__powl_intdone
    Bclr.w W13,#3
    Bset.w W13,#4
__powl_intdone:
    Mov.d W8,W4
    Mov.d W10,W6
    Rcall __powl_compareone
    Bra NZ,__powl_ynotone
    Mov.d [W14],W0
    Mov.w [W14+4],W2
    Mov.w [W14+6],W3
    Bra __dunpack2_RestoreExit
__powl_ynotone:
    Btsc.w W11,#15
    Bset.w W13,#14
    Mov.w [W14+6],W7
    Btsc.w W7,#15
    Bset.w W13,#15
    Btsc.w W13,#0
    Bra __powl_one
    Bclr.w W7,#15
    Mov.w W7,[W14+6]
    Mov.d [W14],W4
    Mov.w [W14+4],W6
    Rcall __powl_compareone
    Bra GT,__powl_specials
    Bset.w W13,#13
    Cp0.w W0
    Bra NZ,__powl_specials
    Btss.w W13,#15
    Bra __powl_one
__powl_specials:
    Btsc.w W13,#7
    Bra __dunpack2_dreturnNaN
    Btsc.w W12,#7
    Bra __dunpack2_dreturnNaN
    Mul.uu W0,#0,W0
    Mul.uu W0,#0,W2
    Btss.w W12,#0
    Bra __powl_xnonzero
    Btss.w W13,#14
    Bra __powl_oddsign
    Rcall __powl_domainerror
    Rcall __powl_loadinfinity
    Bra __powl_oddsign
__powl_xnonzero:
    Btss.w W12,#2
    Bra __powl_xfinite
    Btss.w W13,#14
    Rcall __powl_loadinfinity
    Bra __powl_oddsign
__powl_xfinite:
    Btss.w W13,#2
    Bra __powl_yfinite
    Mov.d [W14],W4
    Mov.w [W14+4],W6
    Mov.w [W14+6],W7
    Rcall __powl_compareone
    Bra Z,__powl_one
    Bra __powl_overunder
__powl_yfinite:
    Btss.w W13,#15
    Bra __powl_main
    Btsc.w W13,#5
    Bra __powl_negint
    Rcall __powl_domainerror
    Bra __dunpack2_dreturnNaN
__powl_negint:
    Mov.d [W14],W4
    Mov.w [W14+4],W6
    Mov.w [W14+6],W7
    Rcall __powl_compareone
    Bra NZ,__powl_main
    Rcall __powl_loadone
    Bra __powl_oddsign
__powl_main:
    Btss.w W13,#3
    Bclr.w W13,#15
    Mov.w W13,[W14+12]
    Mov.d [W14],W0
    Mov.w [W14+4],W2
    Mov.w [W14+6],W3
    Add.w W14,#10,W4
    Rcall __frexpl
    Mov.w W0,[W14]
    Mov.w W1,[W14+2]
    Mov.w W2,[W14+4]
    Mov.w W3,[W14+6]
    Mov.w #0x3FE6,W7
    Mov.w #0xA09E,W6
    Mov.w #0x667F,W5
    Mov.w #0x3BCD,W4
    Rcall ___ltdf2
    Bra GE,__powl_split
    Mov.d [W14],W0
    Mov.w [W14+4],W2
    Mov.w [W14+6],W3
    Mov.w #1,W4
    Rcall __ldexpl
    Mov.w W0,[W14]
    Mov.w W1,[W14+2]
    Mov.w W2,[W14+4]
    Mov.w W3,[W14+6]
    Mov.w [W14+10],W0
    Dec.w W0,W0
    Mov.w W0,[W14+10]
__powl_split:
    Mov.w [W14+10],W0
    Asr.w W0,#15,W1
    Rcall ___floatsidf
    Mov.w W0,[W14+14]
    Mov.w W1,[W14+16]
    Mov.w W2,[W14+18]
    Mov.w W3,[W14+20]
    Mov.d W8,W4
    Mov.d W10,W6
    Rcall ___muldf3
    Rcall ___fixdfsi
    Mov.d W0,W6
    Btss.w W1,#15
    Bra __powl_kmagnitude
    Subr.w W0,#0,W0
    Subbr.w W1,#0,W1
__powl_kmagnitude:
    Cp0.w W1
    Bra NZ,__powl_krange
    Mov.w #32767,W2
    Cp.w W0,W2
    Bra GTU,__powl_krange
    Mov.w W6,W12
    Mov.d W6,W0
    Rcall ___floatsidf
    Mov.w W0,[W14+22]
    Mov.w W1,[W14+24]
    Mov.w W2,[W14+26]
    Mov.w W3,[W14+28]
    Mov.d W8,W0
    Mov.d W10,W2
    Rcall ___fixdfsi
    Mov.w W0,[W14+8]
    Btss.w W1,#15
    Bra __powl_iymagnitude
    Subr.w W0,#0,W0
    Subbr.w W1,#0,W1
__powl_iymagnitude:
    Cp0.w W1
    Bra NZ,__powl_bigy
    Mov.w #1023,W2
    Cp.w W0,W2
    Bra GTU,__powl_bigy
    Lsr.w W11,#4,W4
    Mov.w #0x07FF,W5
    And.w W4,W5,W4
    Mov.w #1023 + 8,W5
    Sub.w W4,W5,W4
    Mov.d W8,W0
    Mov.d W10,W2
    Rcall __dchop
    Mov.d W0,[W15++]
    Mov.d W2,[W15++]
    Mov.w [W14+14],W4
    Mov.w [W14+16],W5
    Mov.w [W14+18],W6
    Mov.w [W14+20],W7
    Rcall ___muldf3
    Mov.w [W14+22],W4
    Mov.w [W14+24],W5
    Mov.w [W14+26],W6
    Mov.w [W14+28],W7
    Rcall ___subdf3
    Mov.d [--W15],W6
    Mov.d [--W15],W4
    Mov.d W0,[W15++]
    Mov.d W2,[W15++]
    Mov.d W8,W0
    Mov.d W10,W2
    Rcall ___subdf3
    Mov.w [W14+14],W4
    Mov.w [W14+16],W5
    Mov.w [W14+18],W6
    Mov.w [W14+20],W7
    Rcall ___muldf3
    Mov.d [--W15],W6
    Mov.d [--W15],W4
    Rcall ___adddf3
    Mov.w #0x3FE6,W7
    Mov.w #0x2E42,W6
    Mov.w #0xFEFA,W5
    Mov.w #0x39EF,W4
    Rcall ___muldf3
    Bra __powl_keept
__powl_bigy:
    Mov.d [W14],W0
    Mov.w [W14+4],W2
    Mov.w [W14+6],W3
    Mov.w [W14+10],W4
    Rcall __ldexpl
    Mov.w W0,[W14]
    Mov.w W1,[W14+2]
    Mov.w W2,[W14+4]
    Mov.w W3,[W14+6]
    Clr.w W12
    Mov.w W12,[W14+8]
    Mul.uu W0,#0,W0
    Mul.uu W0,#0,W2
__powl_keept:
    Mov.d W0,[W15++]
    Mov.d W2,[W15++]
    Mov.w [W14+8],W0
    Asr.w W0,#15,W1
    Rcall ___floatsidf
    Btg.w W3,#15
    Mov.d W8,W4
    Mov.d W10,W6
    Rcall ___adddf3
    Mov.d W0,W8
    Mov.d W2,W10
    Mov.d [W14],W0
    Mov.w [W14+4],W2
    Mov.w [W14+6],W3
    Rcall __logl
    Mov.d W8,W4
    Mov.d W10,W6
    Rcall ___muldf3
    Mov.d [--W15],W6
    Mov.d [--W15],W4
    Rcall ___adddf3
    Rcall __expl
    Mov.d W0,[W15++]
    Mov.d W2,[W15++]
    Rcall __powl_loadone
    Mov.d W0,W8
    Mov.d W2,W10
    Mov.w [W14+8],W13
    Btsc.w W13,#15
    Neg.w W13,W13
__powl_powloop:
    Btss.w W13,#0
    Bra __powl_square
    Mov.d [W14],W4
    Mov.w [W14+4],W6
    Mov.w [W14+6],W7
    Mov.d W8,W0
    Mov.d W10,W2
    Rcall ___muldf3
    Mov.d W0,W8
    Mov.d W2,W10
__powl_square:
    Lsr.w W13,W13
    Bra Z,__powl_powdone
    Mov.d [W14],W0
    Mov.w [W14+4],W2
    Mov.w [W14+6],W3
    Mov.d W0,W4
    Mov.d W2,W6
    Rcall ___muldf3
    Mov.w W0,[W14]
    Mov.w W1,[W14+2]
    Mov.w W2,[W14+4]
    Mov.w W3,[W14+6]
    Bra __powl_powloop
__powl_powdone:
    Mov.w [W14+12],W13
    Btss.w W13,#14
    Bra __powl_scale
    Mov.d W8,W4
    Mov.d W10,W6
    Rcall __powl_loadone
    Rcall ___divdf3
    Mov.d W0,W8
    Mov.d W2,W10
__powl_scale:
    Mov.d [--W15],W6
    Mov.d [--W15],W4
    Mov.d W8,W0
    Mov.d W10,W2
    Rcall ___muldf3
    Mov.w W12,W4
    Rcall __ldexpl
    Btsc.w W13,#15
    Btg.w W3,#15
    Bra __dunpack2_RestoreExit
__powl_krange:
    Mov.w [W14+12],W13
    Rcall __powl_rangeerror
__powl_overunder:
    Mul.uu W0,#0,W0
    Mul.uu W0,#0,W2
    Sl.w W13,#1,W4
    Xor.w W4,W13,W4
    Btsc.w W4,#14
    Mov.w #0x7FF0,W3
__powl_oddsign:
    Btss.w W13,#15
    Bra __dunpack2_RestoreExit
    Btsc.w W13,#3
    Btg.w W3,#15
    Bra __dunpack2_RestoreExit
__powl_one:
    Rcall __powl_loadone
    Bra __dunpack2_RestoreExit
__powl_compareone:
    Rcall __powl_loadone
    Bra ___eqdf2
__powl_loadone:
    Mov.w #0x3FF0,W3
    Bra __powl_clearlow
__powl_loadinfinity:
    Mov.w #0x7FF0,W3
__powl_clearlow:
    Clr.w W0
    Clr.w W1
    Retlw.w #0,W2
__powl_rangeerror:
    Mov.w #34,W4
    Bra __powl_storeerror
__powl_domainerror:
    Mov.w #33,W4
__powl_storeerror:
    Mov.w W4,_FP_FLAGS
    Return
)";

} // namespace

const Fp_routine_text powl_text{"__powl", powl_defines, powl_reaches, powl_requests, powl};

void emit_fplib_powl() {
    write_routine_text(powl_text);
}
