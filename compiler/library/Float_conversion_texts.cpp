#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Float_routine_texts.h"
#include "compiler/library/Library_line_emitters.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace {

using L = std::string_view;

constexpr L unpack_reaches[] = {"__funpack"};

// Truncates toward zero. W2:W3 holds a copy of x, whose high word gives the sign (cleared for a
// NaN, which saturates like a large positive number). W5 becomes the shift s = exponent - 150:
// zeros and subnormals come out far below -24, infinities and NaNs far above 7.
constexpr L fixsfsi_defines[] = {"___fixsfsi", "___fixsfsi_unpacked"};
constexpr std::string_view fixsfsi = R"(
.global ___fixsfsi
___fixsfsi:
    Push.d W2
    Mov.d W0,W2
    Rcall __funpack
    Btsc.w W4,#7
    Bclr.w W3,#15
___fixsfsi_unpacked:
    Mov.w #150,W4
    Sub.w W5,W4,W5
    Bra Z,___fixsfsi_sign
    Bra GT,___fixsfsi_left
    Neg.w W5,W5
    Cp.w W5,#24
    Bra GE,___fixsfsi_zero
___fixsfsi_right:
    Lsr.w W1,W1
    Rrc.w W0,W0
    Dec.w W5,W5
    Bra NZ,___fixsfsi_right
    Bra ___fixsfsi_sign
___fixsfsi_left:
    Cp.w W5,#8
    Bra GE,___fixsfsi_saturate
___fixsfsi_shift_left:
    Sl.w W0,W0
    Rlc.w W1,W1
    Dec.w W5,W5
    Bra NZ,___fixsfsi_shift_left
___fixsfsi_sign:
    Btss.w W3,#15
    Bra ___fixsfsi_return
    Subr.w W0,#0,W0
    Subbr.w W1,#0,W1
    Bra ___fixsfsi_return
___fixsfsi_saturate:
    Setm.w W0
    Mov.w #32767,W1
    Btsc.w W3,#15
    Com.w W0,W0
    Btsc.w W3,#15
    Com.w W1,W1
    Bra ___fixsfsi_return
___fixsfsi_zero:
    Clr.w W0
    Clr.w W1
___fixsfsi_return:
    Pop.d W2
    Return
)";

// As ___fixsfsi from 0 up, but to 2^32, and from there up 0x80000000. A negative number goes on
// through ___fixsfsi, which has the same frame, as C converts it through a signed integer: its
// truncation, or -2^31 below that.
constexpr L fixunssfsi_defines[] = {"___fixunssfsi"};
constexpr L fixunssfsi_reaches[] = {"__funpack", "___fixsfsi_unpacked"};
constexpr L fixunssfsi_requests[] = {"__funpack", "___fixsfsi"};
constexpr std::string_view fixunssfsi = R"(
.global ___fixunssfsi
___fixunssfsi:
    Push.d W2
    Mov.d W0,W2
    Rcall __funpack
    Btsc.w W4,#7
    Bclr.w W3,#15
    Btsc.w W3,#15
    Bra ___fixsfsi_unpacked
    Mov.w #150,W4
    Sub.w W5,W4,W5
    Bra Z,___fixunssfsi_return
    Bra GT,___fixunssfsi_left
    Neg.w W5,W5
    Cp.w W5,#24
    Bra GT,___fixunssfsi_zero
___fixunssfsi_right:
    Lsr.w W1,W1
    Rrc.w W0,W0
    Dec.w W5,W5
    Bra NZ,___fixunssfsi_right
    Bra ___fixunssfsi_return
___fixunssfsi_left:
    Cp.w W5,#9
    Bra GE,___fixunssfsi_saturate
___fixunssfsi_shift_left:
    Sl.w W0,W0
    Rlc.w W1,W1
    Dec.w W5,W5
    Bra NZ,___fixunssfsi_shift_left
    Bra ___fixunssfsi_return
___fixunssfsi_saturate:
    Clr.w W0
    Clr.w W1
    Bset.w W1,#15
    Bra ___fixunssfsi_return
___fixunssfsi_zero:
    Clr.w W0
    Clr.w W1
___fixunssfsi_return:
    Pop.d W2
    Return
)";

// W4 keeps the input's sign. The magnitude goes into W8:W9 (-2^31 stays 0x80000000, which
// read unsigned is its magnitude); W10 counts the places from the leading one to bit 23, W11
// is the exponent, W2 the guard bit and W3 the sticky flag, as __fpack takes them.
constexpr L floatsisf_defines[] = {"___floatsisf"};
constexpr L floatsisf_reaches[] = {"__fpack"};
constexpr std::string_view floatsisf = R"(
.global ___floatsisf
___floatsisf:
    Push.d W2
    Push.d W8
    Push.d W10
    Mov.w W1,W4
    Ior.w W0,W1,W2
    Bra Z,___floatsisf_return
    Btss.w W1,#15
    Bra ___floatsisf_magnitude
    Subr.w W0,#0,W0
    Subbr.w W1,#0,W1
___floatsisf_magnitude:
    Mov.d W0,W8
    Clr.w W2
    Clr.w W3
    Mov.w #150,W11
    Ff1l W9,W10
    Bra NC,___floatsisf_found
    Ff1l W8,W10
    Add.w #16,W10
___floatsisf_found:
    Sub.w #9,W10
    Bra Z,___floatsisf_pack
    Bra LT,___floatsisf_right
___floatsisf_left:
    Sl.w W8,W8
    Rlc.w W9,W9
    Dec.w W11,W11
    Dec.w W10,W10
    Bra NZ,___floatsisf_left
    Bra ___floatsisf_pack
___floatsisf_right:
    Ior.w W3,W2,W3
    Clr.w W2
    Lsr.w W9,W9
    Rrc.w W8,W8
    Rlc.w W2,W2
    Inc.w W11,W11
    Inc.w W10,W10
    Bra NZ,___floatsisf_right
___floatsisf_pack:
    Rcall __fpack
    Btsc.w W4,#15
    Bset.w W1,#15
___floatsisf_return:
    Pop.d W10
    Pop.d W8
    Pop.d W2
    Return
)";

bool suppressed(std::string_view label) {
    return routine_suppress_flag.at(static_cast<std::size_t>(library_routine_index(label))) != 0;
}

// A byte entry falls into the word entry behind it; when that one is suppressed, the user's
// replacement is elsewhere and is reached by a jump.
void write_small_integer_entry(const std::string& label, const std::string& line,
                               std::string_view next) {
    request_library_routine("___floatsisf");
    if (!next.empty()) request_library_routine(next);
    lib_emit_global_label(label);
    lib_emit_instruction(line);
    if (!next.empty() && suppressed(next)) lib_emit_instruction("Bra " + std::string(next));
}

} // namespace

const Fp_routine_text fixsfsi_text{"___fixsfsi", fixsfsi_defines, unpack_reaches, unpack_reaches,
                                   fixsfsi};
const Fp_routine_text fixunssfsi_text{"___fixunssfsi", fixunssfsi_defines, fixunssfsi_reaches,
                                      fixunssfsi_requests, fixunssfsi};
const Fp_routine_text floatsisf_text{"___floatsisf", floatsisf_defines, floatsisf_reaches,
                                     floatsisf_reaches, floatsisf};

void emit_fplib_fixsfsi() { write_routine_text(fixsfsi_text); }
void emit_fplib_fixunssfsi() { write_routine_text(fixunssfsi_text); }
void emit_fplib_floatsisf() { write_routine_text(floatsisf_text); }

// Below 2^31 the value converts as a signed one. From 2^31 up it is halved with the bit shifted
// out ORed back into bit 0 (which keeps the rounding of the 32-bit value), converted and added
// to itself. W2:W3 is saved around the calls: the float compares convert one operand with the
// other already in W2:W3.
void write_floatuisf_routine() {
    request_library_routine("___floatsisf");
    request_library_routine("___addsf3");
    lib_emit_global_label("___floatuisf");
    lib_emit_instructions({"Btss W1,#15", "Bra ___floatsisf", "Push.d W2", "Mov.d W0,W2",
                           "And.w W2,#1,W0", "Mov.w #0,W1", "Lsr.w W3,W3", "Rrc.w W2,W2",
                           "Ior.w W0,W2,W0", "Ior.w W1,W3,W1", "Rcall ___floatsisf",
                           "Mov.d W0,W2", "Rcall ___addsf3", "Pop.d W2", "Return"});
}

void write_s08_float32_routine() {
    write_small_integer_entry("__s08_Float32_", "Se W0,W0", "__s16_Float32_");
}

// The unsigned entries, when written, stand between this one and ___floatsisf.
void write_s16_float32_routine() {
    request_library_routine("___floatsisf");
    lib_emit_global_label("__s16_Float32_");
    lib_emit_instruction("Asr.w W0,#15,W1");
    if (is_library_routine_required("__u08_Float32_") ||
        is_library_routine_required("__u16_Float32_"))
        lib_emit_instruction("Bra ___floatsisf");
}

void write_u08_float32_routine() {
    write_small_integer_entry("__u08_Float32_", "Ze W0,W0", "__u16_Float32_");
}

void write_u16_float32_routine() { write_small_integer_entry("__u16_Float32_", "Clr.w W1", {}); }

namespace {

// The integer part is stored before ___subsf3 pushes its frame: a caller that points W2 at
// W10 (the float output routine) finds the part in W10:W11 afterwards. Nothing cut off: the
// fraction is a zero with x's sign, or x itself for a NaN (the class __fchop leaves in W4).
constexpr L modff_defines[] = {"___modff"};
constexpr L modff_reaches[] = {"__fchop", "___subsf3"};
constexpr std::string_view modff = R"(
.global ___modff
___modff:
    Push.d W0
    Push.w W2
    Clr.w W2
    Call __fchop
    Pop.w W3
    Mov.w W0,[W3++]
    Mov.w W1,[W3]
    Mov.d W0,W2
    Pop.d W0
    Bra NZ,___subsf3
    Btsc.w W4,#7
    Return
    Clr.w W0
    Lsr.w W1,#15,W1
    Sl.w W1,#15,W1
    Return
)";

// m is x's significand with the exponent field 126; x's sign waits in W7.
constexpr L frexpf_defines[] = {"__frexpf"};
constexpr std::string_view frexpf = R"(
.global __frexpf
__frexpf:
    Mov.d W0,W6
    Rcall __funpack
    Cp.w W4,#2
    Bra Z,__frexpf_finite
    Mov.d W6,W0
    Clr.w W5
    Return
__frexpf_finite:
    Mov.w #126,W6
    Sub.w W5,W6,W5
    Bclr.w W1,#7
    Mov.w #16128,W6
    Ior.w W1,W6,W1
    Btsc.w W7,#15
    Bset.w W1,#15
    Return
)";

// e = exponent + n in 16 bits; a sum that leaves that range counts as overflow or underflow by
// n's sign. A subnormal result is the significand shifted right, its lost bits dropped.
constexpr L ldexpf_defines[] = {"__ldexpf"};
constexpr std::string_view ldexpf = R"(
.global __ldexpf
__ldexpf:
    Mov.d W0,W6
    Rcall __funpack
    Cp.w W4,#2
    Bra Z,__ldexpf_finite
    Mov.d W6,W0
    Return
__ldexpf_finite:
    Add.w W5,W2,W5
    Bra OV,__ldexpf_wrapped
    Mov.w #254,W3
    Cp.w W5,W3
    Bra GT,__ldexpf_overflow
    Cp0.w W5
    Bra LE,__ldexpf_small
    Bclr.w W1,#7
    Sl.w W5,#7,W3
    Ior.w W1,W3,W1
    Bra __ldexpf_sign
__ldexpf_small:
    Mov.w #22,W3
    Add.w W5,W3,W3
    Bra LT,__ldexpf_underflow
    Neg.w W5,W5
    Inc.w W5,W5
__ldexpf_shift:
    Lsr.w W1,W1
    Rrc.w W0,W0
    Dec.w W5,W5
    Bra NZ,__ldexpf_shift
    Bra __ldexpf_sign
__ldexpf_wrapped:
    Btsc.w W2,#15
    Bra __ldexpf_underflow
__ldexpf_overflow:
    Mov.w #34,W3
    Mov.w W3,_FP_FLAGS
    Clr.w W0
    Mov.w #32640,W1
    Bra __ldexpf_sign
__ldexpf_underflow:
    Mov.w #34,W3
    Mov.w W3,_FP_FLAGS
    Clr.w W0
    Clr.w W1
__ldexpf_sign:
    Btsc.w W7,#15
    Bset.w W1,#15
    Return
)";

} // namespace

const Fp_routine_text modff_text{"___modff", modff_defines, modff_reaches, modff_reaches, modff};
const Fp_routine_text frexpf_text{"__frexpf", frexpf_defines, unpack_reaches, unpack_reaches,
                                  frexpf};
const Fp_routine_text ldexpf_text{"__ldexpf", ldexpf_defines, unpack_reaches, unpack_reaches,
                                  ldexpf};

void emit_fplib_modff() { write_routine_text(modff_text); }
void emit_fplib_frexpf() { write_routine_text(frexpf_text); }
void emit_fplib_ldexpf() { write_routine_text(ldexpf_text); }

namespace {

// ___modsf3 loads mode 1 and runs into __fmodrem. W13 keeps the mode in bit 15 and the last
// quotient bit in bit 0. The long division works on the significands: the partial remainder
// in W6:W7 against y's in W0:W1, ex - ey + 1 steps (W12 counts). The remainder's value is then
// R x 2^(ey - 150); W12 tells whether 2R is above y's significand, or equal to it with an odd
// quotient, where mode 1 takes R - |y| instead. While __fpack packs R, W10 holds x's high word
// (its sign), W6:W7 y and W4 that choice.
constexpr L fmodrem_defines[] = {"___modsf3", "__fmodrem"};
constexpr L fmodrem_reaches[] = {"__funpack2", "__fpack", "___addsf3", "__fPropagateNaN",
                                 "__fbopExit", "__fbopReturnNaN"};
constexpr L fmodrem_requests[] = {"___addsf3", "__fPropagateNaN", "__funpack2", "__fpack"};
constexpr std::string_view fmodrem = R"(
.global ___modsf3
___modsf3:
    Mov.w #1,W4
.global __fmodrem
__fmodrem:
    Push.d W6
    Push.d W8
    Push.d W10
    Push.d W12
    Sl.w W4,#15,W13
    Rcall __funpack2
    Bra N,__fPropagateNaN
    Cp.w W4,#1
    Bra Z,__fmodrem_domain
    Cp.w W10,#4
    Bra Z,__fmodrem_domain
    Cp.w W10,#1
    Bra Z,__fmodrem_x
    Cp.w W4,#4
    Bra Z,__fmodrem_x
    Sub.w W11,W5,W12
    Bra GE,__fmodrem_divide
    Inc.w W12,W12
    Bra NZ,__fmodrem_x
    Sub.w W6,W0,W12
    Subb.w W7,W1,W12
    Bra LEU,__fmodrem_x
    Btss.w W13,#15
    Bra __fmodrem_x
    Bclr.w W3,#15
    Btss.w W9,#15
    Bset.w W3,#15
    Mov.d W8,W0
    Rcall ___addsf3
    Bra __fbopExit
__fmodrem_divide:
    Inc.w W12,W12
__fmodrem_step:
    Bclr.w W13,#0
    Sub.w W6,W0,W4
    Subb.w W7,W1,W10
    Bra NC,__fmodrem_below
    Mov.w W4,W6
    Mov.w W10,W7
    Bset.w W13,#0
__fmodrem_below:
    Dec.w W12,W12
    Bra Z,__fmodrem_divided
    Sl.w W6,W6
    Rlc.w W7,W7
    Bra __fmodrem_step
__fmodrem_divided:
    Ior.w W6,W7,W4
    Bra NZ,__fmodrem_nonzero
    Clr.w W0
    Clr.w W1
    Btsc.w W9,#15
    Bset.w W1,#15
    Bra __fbopExit
__fmodrem_nonzero:
    Clr.w W12
    Sl.w W6,W4
    Rlc.w W7,W10
    Sub.w W4,W0,W4
    Subb.w W10,W1,W10
    Bra NC,__fmodrem_normalise
    Bra Z,__fmodrem_tie
    Setm.w W12
    Bra __fmodrem_normalise
__fmodrem_tie:
    Btsc.w W13,#0
    Setm.w W12
__fmodrem_normalise:
    Mov.w W9,W10
    Mov.w W5,W11
    Mov.d W6,W8
    Mov.d W2,W6
    Mov.w W12,W4
__fmodrem_shift:
    Btsc.w W9,#7
    Bra __fmodrem_pack
    Sl.w W8,W8
    Rlc.w W9,W9
    Dec.w W11,W11
    Bra __fmodrem_shift
__fmodrem_pack:
    Clr.w W2
    Clr.w W3
    Rcall __fpack
    Btss.w W13,#15
    Bra __fmodrem_sign
    Cp0.w W4
    Bra Z,__fmodrem_sign
    Mov.d W6,W2
    Bset.w W3,#15
    Rcall ___addsf3
__fmodrem_sign:
    Btsc.w W10,#15
    Btg.w W1,#15
    Bra __fbopExit
__fmodrem_domain:
    Btsc.w W13,#15
    Bra __fbopReturnNaN
    Mov.w #33,W0
    Mov.w W0,_FP_FLAGS
    Bra __fbopReturnNaN
__fmodrem_x:
    Mov.d W8,W0
    Bra __fbopExit
)";

} // namespace

const Fp_routine_text fmodrem_text{"___modsf3", fmodrem_defines, fmodrem_reaches,
                                   fmodrem_requests, fmodrem};

void emit_fplib_fmodrem() { write_routine_text(fmodrem_text); }
