#include "compiler/library/Float_routine_texts.h"

#include <string_view>

namespace {

using L = std::string_view;

// x^y. The special operands are settled first, in a fixed order: y = 1, y = 0, x = +1, NaNs,
// zero x, infinite x, infinite y, a negative x with a fractional y, x = -1. Otherwise
// |x| = g·2^m with sqrt(1/2) <= g < sqrt(2), and x^y = 2^n · g^k · e^t, n = trunc(m·y),
// k = trunc(y), t = (y - k)·ln g + w, w = (m·y - n)·ln 2; m·y - n is formed as
// (y1·M - n) + y2·M with y1 the nine leading bits of y, so that y1·M is exact. For |k| above
// 127 the whole of y goes into the exponential, t = y·ln|x|, n = 0, which also covers
// |x| outside [sqrt(1/2), sqrt(2)): the exponential reports a result beyond the range.
//
// The frame (Lnk #12, W14): [W14] M, m as a float, later w; [W14+4] k; [W14+6] n, the low
// word of the 32-bit values; [W14+10] the flags word, also kept in W11:
// bits 0, 1, 2, 7 y's class code; 3 y odd; 4 y even; 5 y an integer; 13 |x| not below 1;
// 14 y negative; 15 x negative, from the main computation on: the result is negated.
// W8:W9 holds |x|, then g, then g^|k|; W10 x's class code, then m, then |k|; W12:W13 y,
// then y - k, then t.
//
// |n| and |k| are tested as magnitudes of the 32-bit values: the conversions saturate to
// 0x7FFFFFFF and 0x80000000, and the negation of 0x80000000 keeps its high word nonzero.
// Its labels take the form "_fpow_<step>_", not the entry's name: every one is listed.
constexpr L powf_defines[] = {
    "__powf",           "_fpow_endintchk_",   "_fpow_ynotone_",     "_fpow_specials_",
    "_fpow_xnonzero_",  "_fpow_xfinite_",     "_fpow_yfinite_",     "_fpow_negint_",
    "_fpow_main_",      "_fpow_gsplit_",      "_fpow_nmagnitude_",  "_fpow_nrange_",
    "_fpow_finrange_",  "_fpow_kmagnitude_",  "_fpow_bigk_",        "_fpow_wzero_",
    "_fpow_wstore_",    "_fpow_powloop_",     "_fpow_square_",      "_fpow_powdone_",
    "_fpow_scalebeg_",  "_fpow_overunder_",   "_fpow_oddsign_",     "_fpow_one_",
    "_fpow_nan_",       "_fpow_return_",      "_fpow_compareone_",  "_fpow_loadone_",
    "_fpow_loadinfinity_", "_fpow_rangeerror_", "_fpow_domainerror_"};
constexpr L powf_reaches[] = {"__funpack2", "__fchop",     "__frexpf",    "__ldexpf",
                              "___floatsisf", "___fixsfsi", "___addsf3",  "___subsf3",
                              "___mulsf3",  "___divsf3",   "___eqsf2",    "___ltsf2",
                              "__logf",     "__expf"};
constexpr L powf_requests[] = {"__frexpf",  "__fchop",     "__funpack2", "__ldexpf",
                               "___addsf3", "___subsf3",   "___mulsf3",  "___divsf3",
                               "___floatsisf", "___fixsfsi", "__logf",   "__expf",
                               "___ltsf2",  "___eqsf2"};
constexpr std::string_view powf = R"(
.global __powf
__powf:
    Lnk #12
    Mov.d W8,[W15++]
    Mov.d W10,[W15++]
    Mov.d W12,[W15++]
    Rcall __funpack2
    Mov.d W2,W12
    Mov.w W4,W11
    Mov.d W12,W0
    Clr.w W2
    Rcall __fchop
    Bra NZ,_fpow_endintchk_
    Bset.w W11,#5
    Bset.w W11,#3
    Mov.d W12,W0
    Mov.w #1,W2
    Rcall __fchop
    Bra NZ,_fpow_endintchk_
    Bclr.w W11,#3
    Bset.w W11,#4
_fpow_endintchk_:
    Mov.d W12,W2
    Rcall _fpow_compareone_
    Bra NZ,_fpow_ynotone_
    Mov.d W8,W0
    Bra _fpow_return_
_fpow_ynotone_:
    Btsc.w W11,#0
    Bra _fpow_one_
    Btsc.w W13,#15
    Bset.w W11,#14
    Btsc.w W9,#15
    Bset.w W11,#15
    Bclr.w W9,#15
    Mov.d W8,W2
    Rcall _fpow_compareone_
    Bra GT,_fpow_specials_
    Bset.w W11,#13
    Cp0.w W0
    Bra NZ,_fpow_specials_
    Btss.w W11,#15
    Bra _fpow_one_
_fpow_specials_:
    Btsc.w W11,#7
    Bra _fpow_nan_
    Btsc.w W10,#7
    Bra _fpow_nan_
    Btss.w W10,#0
    Bra _fpow_xnonzero_
    Clr.w W0
    Clr.w W1
    Btss.w W11,#14
    Bra _fpow_oddsign_
    Rcall _fpow_domainerror_
    Rcall _fpow_loadinfinity_
    Bra _fpow_oddsign_
_fpow_xnonzero_:
    Btss.w W10,#2
    Bra _fpow_xfinite_
    Clr.w W0
    Clr.w W1
    Btss.w W11,#14
    Rcall _fpow_loadinfinity_
    Bra _fpow_oddsign_
_fpow_xfinite_:
    Btss.w W11,#2
    Bra _fpow_yfinite_
    Mov.d W8,W2
    Rcall _fpow_compareone_
    Bra Z,_fpow_one_
    Bra _fpow_overunder_
_fpow_yfinite_:
    Btss.w W11,#15
    Bra _fpow_main_
    Btsc.w W11,#5
    Bra _fpow_negint_
    Rcall _fpow_domainerror_
    Bra _fpow_nan_
_fpow_negint_:
    Mov.d W8,W2
    Rcall _fpow_compareone_
    Bra NZ,_fpow_main_
    Rcall _fpow_loadone_
    Bra _fpow_oddsign_
_fpow_main_:
    Btss.w W11,#3
    Bclr.w W11,#15
    Mov.w W11,[W14+10]
    Mov.d W8,W0
    Rcall __frexpf
    Mov.d W0,W8
    Mov.w W5,W10
    Mov.w #0x04F3,W2
    Mov.w #0x3F35,W3
    Rcall ___ltsf2
    Bra GE,_fpow_gsplit_
    Mov.d W8,W0
    Mov.w #1,W2
    Rcall __ldexpf
    Mov.d W0,W8
    Dec.w W10,W10
_fpow_gsplit_:
    Mov.w W10,W0
    Asr.w W0,#15,W1
    Rcall ___floatsisf
    Mov.w W0,[W14]
    Mov.w W1,[W14+2]
    Mov.d W12,W2
    Rcall ___mulsf3
    Rcall ___fixsfsi
    Mov.w W0,[W14+6]
    Btss.w W1,#15
    Bra _fpow_nmagnitude_
    Subr.w W0,#0,W0
    Subbr.w W1,#0,W1
_fpow_nmagnitude_:
    Cp0.w W1
    Bra NZ,_fpow_nrange_
    Mov.w #32767,W2
    Cp.w W0,W2
    Bra LEU,_fpow_finrange_
_fpow_nrange_:
    Rcall _fpow_rangeerror_
    Bra _fpow_overunder_
_fpow_finrange_:
    Mov.d W12,W0
    Rcall ___fixsfsi
    Mov.w W0,[W14+4]
    Btss.w W1,#15
    Bra _fpow_kmagnitude_
    Subr.w W0,#0,W0
    Subbr.w W1,#0,W1
_fpow_kmagnitude_:
    Cp0.w W1
    Bra NZ,_fpow_bigk_
    Mov.w #127,W2
    Cp.w W0,W2
    Bra GTU,_fpow_bigk_
    Lsr.w W13,#7,W2
    And.w #255,W2
    Mov.w #135,W3
    Sub.w W2,W3,W2
    Mov.d W12,W0
    Rcall __fchop
    Mov.d W0,W6
    Mov.w [W14],W2
    Mov.w [W14+2],W3
    Rcall ___mulsf3
    Push.d W0
    Mov.w [W14+6],W0
    Asr.w W0,#15,W1
    Rcall ___floatsisf
    Mov.d W0,W2
    Pop.d W0
    Rcall ___subsf3
    Push.d W0
    Mov.d W12,W0
    Mov.d W6,W2
    Rcall ___subsf3
    Mov.w [W14],W2
    Mov.w [W14+2],W3
    Rcall ___mulsf3
    Mov.d W0,W2
    Pop.d W0
    Rcall ___addsf3
    Mov.w #0x7218,W2
    Mov.w #0x3F31,W3
    Rcall ___mulsf3
    Bra _fpow_wstore_
_fpow_bigk_:
    Clr.w W0
    Mov.w W0,[W14+4]
    Mov.w W0,[W14+6]
    Cp0.w W10
    Bra Z,_fpow_wzero_
    Mov.d W8,W0
    Mov.w W10,W2
    Rcall __ldexpf
    Mov.d W0,W8
    Clr.w W10
_fpow_wzero_:
    Clr.w W0
    Clr.w W1
_fpow_wstore_:
    Mov.w W0,[W14]
    Mov.w W1,[W14+2]
    Mov.w [W14+4],W0
    Asr.w W0,#15,W1
    Rcall ___floatsisf
    Mov.d W0,W2
    Mov.d W12,W0
    Rcall ___subsf3
    Mov.d W0,W12
    Mov.d W8,W0
    Rcall __logf
    Mov.d W12,W2
    Rcall ___mulsf3
    Mov.w [W14],W2
    Mov.w [W14+2],W3
    Rcall ___addsf3
    Mov.d W0,W12
    Mov.w [W14+4],W10
    Btsc.w W10,#15
    Neg.w W10,W10
    Rcall _fpow_loadone_
    Mov.d W0,W6
_fpow_powloop_:
    Btss.w W10,#0
    Bra _fpow_square_
    Mov.d W6,W0
    Mov.d W8,W2
    Rcall ___mulsf3
    Mov.d W0,W6
_fpow_square_:
    Lsr.w W10,W10
    Bra Z,_fpow_powdone_
    Mov.d W8,W0
    Mov.d W8,W2
    Rcall ___mulsf3
    Mov.d W0,W8
    Bra _fpow_powloop_
_fpow_powdone_:
    Mov.d W6,W8
    Btss.w W11,#14
    Bra _fpow_scalebeg_
    Mov.d W8,W2
    Rcall _fpow_loadone_
    Rcall ___divsf3
    Mov.d W0,W8
_fpow_scalebeg_:
    Mov.d W12,W0
    Rcall __expf
    Mov.d W8,W2
    Rcall ___mulsf3
    Mov.w [W14+6],W2
    Rcall __ldexpf
    Mov.w [W14+10],W11
    Btsc.w W11,#15
    Btg.w W1,#15
    Bra _fpow_return_
_fpow_overunder_:
    Sl.w W11,#1,W0
    Xor.w W0,W11,W0
    Clr.w W1
    Btsc.w W0,#14
    Mov.w #0x7F80,W1
    Clr.w W0
_fpow_oddsign_:
    Btss.w W11,#15
    Bra _fpow_return_
    Btsc.w W11,#3
    Btg.w W1,#15
    Bra _fpow_return_
_fpow_one_:
    Rcall _fpow_loadone_
    Bra _fpow_return_
_fpow_nan_:
    Setm.w W0
    Mov.w #32767,W1
_fpow_return_:
    Mov.d [--W15],W12
    Mov.d [--W15],W10
    Mov.d [--W15],W8
    Ulnk
    Return
_fpow_compareone_:
    Clr.w W0
    Mov.w #0x3F80,W1
    Bra ___eqsf2
_fpow_loadone_:
    Clr.w W0
    Mov.w #0x3F80,W1
    Return
_fpow_loadinfinity_:
    Clr.w W0
    Mov.w #0x7F80,W1
    Return
_fpow_rangeerror_:
    Mov.w #34,W4
    Mov.w W4,_FP_FLAGS
    Return
_fpow_domainerror_:
    Mov.w #33,W4
    Mov.w W4,_FP_FLAGS
    Return
)";

} // namespace

const Fp_routine_text powf_text{"__powf", powf_defines, powf_reaches, powf_requests, powf};

void emit_fplib_powf() { write_routine_text(powf_text); }
