#include "compiler/library/Double_routine_texts.h"

#include <string_view>

// What the double maths texts share: each links a frame, pushes W8:W9, W10:W11 and W12:W13 in
// that order and leaves through __dunpack2_RestoreExit (or __dunpack2_dreturnNaN for the
// default NaN), so that W8 to W14 and the stack come back as they were on every path. A text
// with an unpack record links 20 bytes and stores its argument at W14 + 4 for __dunpack.

namespace {

using L = std::string_view;

constexpr L record_reaches[] = {"__dunpack", "__dunpack2_RestoreExit"};
constexpr L record_requests[] = {"__dunpack", "__dunpack2"};

// x times 2^n, n in W4. The result is built from the record's significand (a subnormal x
// arrives normalised). E = the record's exponent + n, both sign-extended to 32 bits (W12:W13),
// so that no n wraps round: above 2046 the result is an infinity, below -51 a zero, each with
// the range error 34. An E of 0 down to -51 gives a subnormal: the significand shifted right
// 1 - E places, the bits shifted out dropped. Zeros, infinities and NaNs come back as given.
constexpr L ldexpl_defines[] = {"__ldexpl"};
constexpr std::string_view ldexpl = R"(
.global __ldexpl
__ldexpl:
    Lnk #20
    Push.d W8
    Push.d W10
    Push.d W12
    Mov.w W4,W12
    Mov.d W0,W8
    Mov.d W2,W10
    Add.w W14,#4,W4
    Mov.d W0,[W4++]
    Mov.d W2,[W4]
    Mov.w W14,W0
    Rcall __dunpack
    Cp.w W0,#2
    Bra Z,__ldexpl_finite
    Mov.d W8,W0
    Mov.d W10,W2
    Bra __dunpack2_RestoreExit
__ldexpl_finite:
    Asr.w W2,#15,W3
    Asr.w W12,#15,W13
    Add.w W12,W2,W12
    Addc.w W13,W3,W13
    Mov.w #1023 + 1023,W0
    Cp.w W12,W0
    Cpb.w W13,#0
    Bra GT,__ldexpl_overflow
    Mov.w #1023 + -1074,W0
    Setm.w W1
    Cp.w W12,W0
    Cpb.w W13,W1
    Bra LT,__ldexpl_underflow
    Cp0.w W12
    Bra LE,__ldexpl_subnormal
    Mov.d W4,W0
    Mov.w W6,W2
    And.w #0x000F,W7
    Sl.w W12,#4,W3
    Ior.w W3,W7,W3
    Bra __ldexpl_sign
__ldexpl_subnormal:
    Subr.w W12,#1,W12
__ldexpl_shift:
    Lsr.w W7,W7
    Rrc.w W6,W6
    Rrc.w W5,W5
    Rrc.w W4,W4
    Dec.w W12,W12
    Bra NZ,__ldexpl_shift
    Mov.d W4,W0
    Mov.d W6,W2
    Bra __ldexpl_sign
__ldexpl_overflow:
    Mov.w #34,W0
    Mov.w W0,_FP_FLAGS
    Mul.uu W0,#0,W0
    Clr.w W2
    Mov.w #0x7FF0,W3
    Bra __ldexpl_sign
__ldexpl_underflow:
    Mov.w #34,W0
    Mov.w W0,_FP_FLAGS
    Mul.uu W0,#0,W0
    Mul.uu W2,#0,W2
__ldexpl_sign:
    Btsc.w W11,#15
    Bset.w W3,#15
    Bra __dunpack2_RestoreExit
)";

// x = m times 2^e with 0.5 <= |m| < 1: m is the record's significand (a subnormal arrives
// normalised) under the exponent field 1022 with x's sign, e the record's exponent - 1022. A
// zero, an infinity or a NaN comes back as given with e = 0. e goes to the word at W4's
// address in every case.
constexpr L frexpl_defines[] = {"__frexpl"};
constexpr std::string_view frexpl = R"(
.global __frexpl
__frexpl:
    Lnk #20
    Push.d W8
    Push.d W10
    Push.d W12
    Mov.w W4,W12
    Mov.d W0,W8
    Mov.d W2,W10
    Add.w W14,#4,W4
    Mov.d W0,[W4++]
    Mov.d W2,[W4]
    Mov.w W14,W0
    Rcall __dunpack
    Cp.w W0,#2
    Bra Z,__frexpl_finite
    Mov.d W8,W0
    Mov.d W10,W2
    Clr.w W4
    Bra __frexpl_exit
__frexpl_finite:
    Mov.w #1023-1,W0
    Sub.w W2,W0,W13
    Mov.d W4,W0
    Mov.w W6,W2
    And.w #0x000F,W7
    Mov.w #(1023-1) << 4,W3
    Ior.w W7,W3,W3
    Btsc.w W11,#15
    Bset.w W3,#15
    Mov.w W13,W4
__frexpl_exit:
    Mov.w W4,[W12]
    Bra __dunpack2_RestoreExit
)";

// The root is taken bit by bit on the significand M (doubled when the unbiased exponent E is
// odd): the radicand R in W4 to W7, the root Q in W0 to W3, the trial T = 2Q with the bit set
// in W8 to W11. W12 holds the bit within its word; W13 points at T's word and W14 (pushed, the
// frame is not needed in the loop) at Q's, both stepping down a register's address at a word
// change. The 54 steps leave Q = floor(sqrt(M x 2^54)), its top bit bit 53; its lowest bit is
// the guard and the sticky flag alike (a root never lies halfway), floor(E / 2) + 1023 the
// exponent. E waits in the record's exponent word.
constexpr L sqrtl_defines[] = {"__sqrtl"};
constexpr L sqrtl_reaches[] = {"__dunpack", "__dpack", "__dunpack2_RestoreExit",
                               "__dunpack2_dreturnNaN"};
constexpr L sqrtl_requests[] = {"__dpack", "__dunpack", "__dunpack2"};
constexpr std::string_view sqrtl = R"(
.global __sqrtl
__sqrtl:
    Lnk #20
    Push.d W8
    Push.d W10
    Push.d W12
    Mov.d W0,W8
    Mov.d W2,W10
    Add.w W14,#4,W4
    Mov.d W0,[W4++]
    Mov.d W2,[W4]
    Mov.w W14,W0
    Rcall __dunpack
    Btsc.w W0,#7
    Bra __sqrtl_nan
    Btsc.w W0,#0
    Bra __sqrtl_unchanged
    Btsc.w W11,#15
    Bra __sqrtl_domain
    Btsc.w W0,#2
    Bra __sqrtl_unchanged
    Mov.w #1023,W0
    Sub.w W2,W0,W2
    Mov.w W2,[W14+2]
    Btss.w W2,#0
    Bra __sqrtl_even
    Sl.w W4,W4
    Rlc.w W5,W5
    Rlc.w W6,W6
    Rlc.w W7,W7
__sqrtl_even:
    Mul.uu W0,#0,W0
    Mul.uu W2,#0,W2
    Mov.w #0x0020,W12
    Mov.w #22,W13
    Push.w W14
    Mov.w #6,W14
__sqrtl_step:
    Sl.w W4,W4
    Rlc.w W5,W5
    Rlc.w W6,W6
    Rlc.w W7,W7
    Add.w W0,W0,W8
    Addc.w W1,W1,W9
    Addc.w W2,W2,W10
    Addc.w W3,W3,W11
    Ior.w W12,[W13],[W13]
    Sub.w W4,W8,W8
    Subb.w W5,W9,W9
    Subb.w W6,W10,W10
    Subb.w W7,W11,W11
    Bra NC,__sqrtl_next
    Mov.d W8,W4
    Mov.d W10,W6
    Ior.w W12,[W14],[W14]
__sqrtl_next:
    Lsr.w W12,W12
    Bra NZ,__sqrtl_step
    Mov.w #0x8000,W12
    Dec2.w W13,W13
    Dec2.w W14,W14
    Bra NN,__sqrtl_step
    Pop.w W14
    And.w W0,#1,W4
    Mov.w W4,W5
    Lsr.w W3,W3
    Rrc.w W2,W2
    Rrc.w W1,W1
    Rrc.w W0,W0
    Mov.w [W14+2],W6
    Asr.w W6,W6
    Mov.w #1023,W7
    Add.w W6,W7,W6
    Rcall __dpack
    Bra __dunpack2_RestoreExit
__sqrtl_domain:
    Mov.w #33,W0
    Mov.w W0,_FP_FLAGS
    Bra __dunpack2_dreturnNaN
__sqrtl_nan:
    Bset.w W11,#51 % 16
__sqrtl_unchanged:
    Mov.d W8,W0
    Mov.d W10,W2
    Bra __dunpack2_RestoreExit
)";

} // namespace

const Fp_routine_text ldexpl_text{"__ldexpl", ldexpl_defines, record_reaches, record_requests,
                                  ldexpl};
const Fp_routine_text frexpl_text{"__frexpl", frexpl_defines, record_reaches, record_requests,
                                  frexpl};
const Fp_routine_text sqrtl_text{"__sqrtl", sqrtl_defines, sqrtl_reaches, sqrtl_requests, sqrtl};

void emit_fplib_ldexpl() { write_routine_text(ldexpl_text); }
void emit_fplib_frexpl() { write_routine_text(frexpl_text); }
void emit_fplib_sqrtl() { write_routine_text(sqrtl_text); }
