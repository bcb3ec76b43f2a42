#include "compiler/library/Double_routine_texts.h"

#include <string_view>

namespace {

using L = std::string_view;

// W0 points at a record whose double waits at offset 4. The exponent field goes to W2, the
// fraction to W4 to W7 (the top word masked). Class 4 for an infinity, 0x80 for a NaN, 1 for a
// zero, 2 for a finite nonzero; a subnormal is shifted left until its leading one reaches bit
// 52, the exponent going down one a shift after the first. Only zeros and finite values write
// the significand at offset 12.
constexpr L dunpack_defines[] = {"__dunpack"};
constexpr std::string_view dunpack = R"(
.global __dunpack
__dunpack:
    Mov.w W0,W1
    Add.w W0,#4,W3
    Mov.d [W3++],W4
    Mov.d [W3],W6
    Lsr.w W7,#4,W2
    Mov.w #0x7FF,W3
    And.w W2,W3,W2
    And.w #0x000F,W7
    Cp.w W2,W3
    Bra NZ,__dunpack_finite
    Mov.w #4,W0
    Ior.w W4,W5,W3
    Ior.w W3,W6,W3
    Ior.w W3,W7,W3
    Bra Z,__dunpack_return
    Mov.w #0x80,W0
    Bra __dunpack_return
__dunpack_finite:
    Cp0.w W2
    Bra Z,__dunpack_small
    Bset.w W7,#4
    Bra __dunpack_finitereturn
__dunpack_small:
    Mov.w #1,W0
    Ior.w W4,W5,W3
    Ior.w W3,W6,W3
    Ior.w W3,W7,W3
    Bra Z,__dunpack_significand
    Sl.w W4,W4
    Rlc.w W5,W5
    Rlc.w W6,W6
    Rlc.w W7,W7
__dunpack_normalise:
    Btsc.w W7,#4
    Bra __dunpack_finitereturn
    Dec.w W2,W2
    Sl.w W4,W4
    Rlc.w W5,W5
    Rlc.w W6,W6
    Rlc.w W7,W7
    Bra __dunpack_normalise
__dunpack_finitereturn:
    Mov.w #2,W0
__dunpack_significand:
    Add.w W1,#12,W3
    Mov.d W4,[W3++]
    Mov.d W6,[W3]
__dunpack_return:
    Mov.w W0,[W1]
    Mov.w W2,[W1+2]
    Return
)";

// Called from the body of a two-operand routine that linked 40 bytes (A's record at W14,
// B's at W14 + 20) and pushed W8:W9, W10:W11 and W12:W13, nothing else. Without a NaN it
// returns A's class in W0, B's in W1, A's exponent in W2 and A's significand in W4 to W7, the
// records in W8 and W9. With a NaN it drops its own return address and leaves the outer
// routine through the restoring exit with the chosen NaN. The exits serve any routine that
// linked a frame and pushed the same three pairs.
constexpr L dunpack2_defines[] = {"__dunpack2", "__dunpack2_exit", "__dunpack2_dreturnNaN",
                                  "__dunpack2_RestoreExit"};
constexpr L dunpack2_reaches[] = {"__dunpack", "__dPropagateNaN"};
constexpr std::string_view dunpack2 = R"(
.global __dunpack2
__dunpack2:
    Add.w W14,#4,W8
    Mov.d W0,[W8++]
    Mov.d W2,[W8]
    Add.w W14,#24,W8
    Mov.d W4,[W8++]
    Mov.d W6,[W8]
    Add.w W14,#20,W9
    Mov.w W9,W0
    Rcall __dunpack
    Mov.w W14,W8
    Mov.w W8,W0
    Rcall __dunpack
    Mov.w [W9],W1
    Ior.w W0,W1,W3
    Btsc.w W3,#7
    Bra __dunpack2_aorbIsNaN
__dunpack2_exit:
    Return
__dunpack2_aorbIsNaN:
    Mov.w W8,W0
    Mov.w W9,W1
    Rcall __dPropagateNaN
    Sub.w W15,#4,W15
    Bra __dunpack2_RestoreExit
__dunpack2_dreturnNaN:
    Mov.w #0x7FFF,W3
    Mov.w #0xFFFF,W2
    Mul.su W2,#1,W0
__dunpack2_RestoreExit:
    Pop.d W12
    Pop.d W10
    Pop.d W8
    Ulnk
    Return
)";

// Significand in W0 to W3 (leading one at bit 52), guard in W4, sticky in W5, biased exponent
// in W6. An exponent of 0 or less denormalises first, the guard falling into the sticky flag
// at every shift; the carry out of rounding is then bit 52 instead of bit 53.
constexpr L dpack_defines[] = {"__dpack"};
constexpr std::string_view dpack = R"(
.global __dpack
__dpack:
    Cp0.w W6
    Bra GT,__dpack_round
    Mov.w #-54,W7
    Cp.w W6,W7
    Bra LE,__dpack_zero
    Subr.w W6,#1,W7
__dpack_denormalise:
    Ior.w W5,W4,W5
    Clr.w W4
    Lsr.w W3,W3
    Rrc.w W2,W2
    Rrc.w W1,W1
    Rrc.w W0,W0
    Rlc.w W4,W4
    Dec.w W7,W7
    Bra NZ,__dpack_denormalise
    Clr.w W6
__dpack_round:
    Btss.w W4,#0
    Bra __dpack_rounded
    Ior.w W5,W0,W7
    Btss.w W7,#0
    Bra __dpack_rounded
    Add.w W0,#1,W0
    Addc.w W1,#0,W1
    Addc.w W2,#0,W2
    Addc.w W3,#0,W3
__dpack_rounded:
    Cp0.w W6
    Bra Z,__dpack_subnormal
    Btss.w W3,#5
    Bra __dpack_range
    Inc.w W6,W6
    Lsr.w W3,W3
    Rrc.w W2,W2
    Rrc.w W1,W1
    Rrc.w W0,W0
__dpack_range:
    Mov.w #2047,W7
    Cp.w W6,W7
    Bra GE,__dpack_infinity
__dpack_pack:
    Sl.w W6,#4,W7
    And.w #0x000F,W3
    Ior.w W3,W7,W3
    Return
__dpack_subnormal:
    Btsc.w W3,#4
    Inc.w W6,W6
    Bra __dpack_pack
__dpack_infinity:
    Clr.w W0
    Clr.w W1
    Clr.w W2
    Mov.w #0x7FF0,W3
    Return
__dpack_zero:
    Clr.w W0
    Clr.w W1
    Clr.w W2
    Clr.w W3
    Return
)";

// W0 and W1 point at A's and B's records. B quieted unless A is a NaN; A quieted when B is
// none; of two NaNs a quiet A as it is, else B quieted.
constexpr L dpropagate_nan_defines[] = {"__dPropagateNaN"};
constexpr std::string_view dpropagate_nan = R"(
.global __dPropagateNaN
__dPropagateNaN:
    Mov.w [W0],W4
    Btss.w W4,#7
    Bra __dPropagateNaN_b
    Mov.w [W1],W5
    Btss.w W5,#7
    Bra __dPropagateNaN_a
    Mov.w [W0+10],W4
    Btss.w W4,#3
    Bra __dPropagateNaN_b
__dPropagateNaN_a:
    Add.w W0,#4,W4
    Bra __dPropagateNaN_load
__dPropagateNaN_b:
    Add.w W1,#4,W4
__dPropagateNaN_load:
    Mov.d [W4++],W0
    Mov.d [W4],W2
    Bset.w W3,#3
    Return
)";

// x truncated toward zero to a multiple of 2^m (m in W4). u = exponent - 1023 - m; a
// difference beyond 16 bits means m is far out of range: a huge m makes every x smaller than
// 2^m, a hugely negative one makes x a multiple. Otherwise the fraction bits below the
// multiple are the mask 0x001F FFFF FFFF FFFF shifted right u + 1 places (W8 to W11). The flags
// of the last compare go back to the caller untouched by the restoring moves.
constexpr L dchop_defines[] = {"__dchop"};
constexpr L dchop_reaches[] = {"__dunpack", "__dpack"};
constexpr std::string_view dchop = R"(
.global __dchop
__dchop:
    Lnk #20
    Push.d W8
    Push.d W10
    Push.d W12
    Mov.w W4,W12
    Add.w W14,#4,W8
    Mov.d W0,[W8++]
    Mov.d W2,[W8]
    Mov.w W14,W0
    Rcall __dunpack
    Cp.w W0,#2
    Bra NZ,__dchop_unchanged
    Mov.w #1023,W3
    Sub.w W2,W3,W2
    Sub.w W2,W12,W2
    Bra OV,__dchop_far
    Cp0.w W2
    Bra LT,__dchop_zero
    Mov.w #52,W3
    Cp.w W2,W3
    Bra GE,__dchop_unchanged
    Inc.w W2,W2
    Setm.w W8
    Setm.w W9
    Setm.w W10
    Mov.w #0x001F,W11
__dchop_mask:
    Lsr.w W11,W11
    Rrc.w W10,W10
    Rrc.w W9,W9
    Rrc.w W8,W8
    Dec.w W2,W2
    Bra NZ,__dchop_mask
    And.w W4,W8,W0
    And.w W5,W9,W1
    Ior.w W0,W1,W0
    And.w W6,W10,W1
    Ior.w W0,W1,W0
    And.w W7,W11,W1
    Ior.w W0,W1,W0
    Bra Z,__dchop_unchanged
    Com.w W8,W8
    Com.w W9,W9
    Com.w W10,W10
    Com.w W11,W11
    And.w W4,W8,W0
    And.w W5,W9,W1
    And.w W6,W10,W2
    And.w W7,W11,W3
    Clr.w W4
    Clr.w W5
    Mov.w [W14+2],W6
    Rcall __dpack
    Mov.w [W14+10],W7
    Btsc.w W7,#15
    Bset.w W3,#15
    Setm.w W4
    Bra __dchop_return
__dchop_far:
    Btsc.w W12,#15
    Bra __dchop_unchanged
__dchop_zero:
    Clr.w W0
    Clr.w W1
    Clr.w W2
    Mov.w [W14+10],W3
    Mov.w #0x8000,W7
    And.w W3,W7,W3
    Setm.w W4
    Bra __dchop_return
__dchop_unchanged:
    Add.w W14,#4,W7
    Mov.d [W7++],W0
    Mov.d [W7],W2
    Clr.w W4
__dchop_return:
    Mov.w [W14],W5
    Pop.d W12
    Pop.d W10
    Pop.d W8
    Ulnk
    Cp0.w W4
    Return
)";

} // namespace

const Fp_routine_text dunpack_text{"__dunpack", dunpack_defines, {}, {}, dunpack};
const Fp_routine_text dunpack2_text{"__dunpack2", dunpack2_defines, dunpack2_reaches,
                                    dunpack2_reaches, dunpack2};
const Fp_routine_text dpack_text{"__dpack", dpack_defines, {}, {}, dpack};
const Fp_routine_text dpropagate_nan_text{"__dPropagateNaN", dpropagate_nan_defines, {}, {},
                                          dpropagate_nan};
const Fp_routine_text dchop_text{"__dchop", dchop_defines, dchop_reaches, dchop_reaches, dchop};

void emit_fplib_dunpack() { write_routine_text(dunpack_text); }
void emit_fplib_dunpack2() { write_routine_text(dunpack2_text); }
void emit_fplib_dpack() { write_routine_text(dpack_text); }
void emit_fplib_dpropagate_nan() { write_routine_text(dpropagate_nan_text); }
void emit_fplib_dchop() { write_routine_text(dchop_text); }
