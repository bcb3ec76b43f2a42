#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Double_routine_texts.h"
#include "compiler/library/Library_line_emitters.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace {

using L = std::string_view;

bool suppressed(std::string_view label) {
    return routine_suppress_flag.at(static_cast<std::size_t>(library_routine_index(label))) != 0;
}

// The sign of a 32-bit integer fills the upper words; ___floatdidf's text follows.
constexpr L floatsidf_defines[] = {"___floatsidf"};
constexpr L floatsidf_reaches[] = {"___floatdidf"};
constexpr L floatsidf_requests[] = {"__dpack", "___floatdidf"};
constexpr std::string_view floatsidf = R"(
.global ___floatsidf
___floatsidf:
    Asr.w W1,#15,W2
    Mov.w W2,W3
)";

// W8 keeps the top word for the sign. The magnitude converts as an unsigned value; -2^63
// stays 0x8000000000000000, which read unsigned is its magnitude.
constexpr L floatdidf_defines[] = {"___floatdidf"};
constexpr L floatdidf_reaches[] = {"___floatundidf"};
constexpr std::string_view floatdidf = R"(
.global ___floatdidf
___floatdidf:
    Push.w W8
    Mov.w W3,W8
    Btss.w W3,#15
    Bra ___floatdidf_convert
    Subr.w W0,#0,W0
    Subbr.w W1,#0,W1
    Subbr.w W2,#0,W2
    Subbr.w W3,#0,W3
___floatdidf_convert:
    Rcall ___floatundidf
    Btsc.w W8,#15
    Bset.w W3,#15
    Pop.w W8
    Return
)";

// W9 becomes the shift that brings the leading one to bit 52: its count of leading zeros less
// 11. A shift left is exact (whole words first, then bits); a shift right (at most 11 places)
// leaves the last bit out in the guard W4 and ORs every earlier one into the sticky flag W5.
// The exponent for __dpack is 1075 less the shift.
constexpr L floatundidf_defines[] = {"___floatundidf"};
constexpr L floatundidf_reaches[] = {"__dpack"};
constexpr std::string_view floatundidf = R"(
.global ___floatundidf
___floatundidf:
    Push.d W4
    Push.d W6
    Push.d W8
    Ior.w W0,W1,W8
    Ior.w W2,W8,W8
    Ior.w W3,W8,W8
    Bra Z,___floatundidf_return
    Ff1l W3,W9
    Bra NC,___floatundidf_found
    Ff1l W2,W9
    Bra NC,___floatundidf_third
    Ff1l W1,W9
    Bra NC,___floatundidf_second
    Ff1l W0,W9
    Add.w #16,W9
___floatundidf_second:
    Add.w #16,W9
___floatundidf_third:
    Add.w #16,W9
___floatundidf_found:
    Sub.w #12,W9
    Mov.w #1075,W6
    Sub.w W6,W9,W6
    Clr.w W4
    Clr.w W5
    Cp0.w W9
    Bra Z,___floatundidf_pack
    Bra LT,___floatundidf_right
___floatundidf_words:
    Cp.w W9,#16
    Bra LT,___floatundidf_bits
    Mov.w W2,W3
    Mov.w W1,W2
    Mov.w W0,W1
    Clr.w W0
    Sub.w #16,W9
    Bra Z,___floatundidf_pack
    Bra ___floatundidf_words
___floatundidf_bits:
    Sl.w W0,W0
    Rlc.w W1,W1
    Rlc.w W2,W2
    Rlc.w W3,W3
    Dec.w W9,W9
    Bra NZ,___floatundidf_bits
    Bra ___floatundidf_pack
___floatundidf_right:
    Ior.w W5,W4,W5
    Clr.w W4
    Lsr.w W3,W3
    Rrc.w W2,W2
    Rrc.w W1,W1
    Rrc.w W0,W0
    Rlc.w W4,W4
    Inc.w W9,W9
    Bra NZ,___floatundidf_right
___floatundidf_pack:
    Rcall __dpack
___floatundidf_return:
    Pop.d W8
    Pop.d W6
    Pop.d W4
    Return
)";

constexpr L unpack_reaches[] = {"__dunpack"};

// x goes into the record of a 20-byte frame; after __dunpack the top word at offset 10 gives
// the sign (cleared for a NaN, which saturates like a large positive number). W1 becomes the
// shift n = 1075 - exponent, which brings the significand's integer part to bit 0: 21 or less
// is 2^31 and up (infinities and NaNs included), 53 or more below 1 (zeros and subnormals too).
// The shift moves whole words first, then bits through W6:W5:W4, whose low two words are the
// truncated magnitude.
constexpr L fixdfsi_defines[] = {"___fixdfsi", "___fixdfsi_unpacked"};
constexpr std::string_view fixdfsi = R"(
.global ___fixdfsi
___fixdfsi:
    Lnk #20
    Push.d W4
    Push.d W6
    Add.w W14,#4,W4
    Mov.d W0,[W4++]
    Mov.d W2,[W4]
    Mov.w W14,W0
    Rcall __dunpack
    Mov.w [W14+10],W3
    Btsc.w W0,#7
    Bclr.w W3,#15
___fixdfsi_unpacked:
    Cp.w W0,#1
    Bra Z,___fixdfsi_zero
    Cp.w W0,#2
    Bra NZ,___fixdfsi_saturate
    Mov.w #1075,W1
    Sub.w W1,W2,W1
    Cp.w W1,#21
    Bra LE,___fixdfsi_saturate
    Mov.w #53,W0
    Cp.w W1,W0
    Bra GE,___fixdfsi_zero
___fixdfsi_words:
    Cp.w W1,#16
    Bra LT,___fixdfsi_bits
    Mov.w W5,W4
    Mov.w W6,W5
    Mov.w W7,W6
    Clr.w W7
    Sub.w #16,W1
    Bra ___fixdfsi_words
___fixdfsi_bits:
    Cp0.w W1
    Bra Z,___fixdfsi_sign
___fixdfsi_shift:
    Lsr.w W6,W6
    Rrc.w W5,W5
    Rrc.w W4,W4
    Dec.w W1,W1
    Bra NZ,___fixdfsi_shift
___fixdfsi_sign:
    Mov.d W4,W0
    Btss.w W3,#15
    Bra ___fixdfsi_return
    Subr.w W0,#0,W0
    Subbr.w W1,#0,W1
    Bra ___fixdfsi_return
___fixdfsi_saturate:
    Setm.w W0
    Mov.w #0x7FFF,W1
    Btss.w W3,#15
    Bra ___fixdfsi_return
    Clr.w W0
    Mov.w #0x8000,W1
    Bra ___fixdfsi_return
___fixdfsi_zero:
    Clr.w W0
    Clr.w W1
___fixdfsi_return:
    Pop.d W6
    Pop.d W4
    Ulnk
    Return
)";

// As ___fixdfsi from 0 up, but to 2^32, and from there up 0x80000000 (n of 20 or less; a NaN
// of either sign as well). A negative number goes on through ___fixdfsi, which has the same
// frame, as C converts it through a signed integer: its truncation, or -2^31 below that.
constexpr L fixunsdfsi_defines[] = {"___fixunsdfsi"};
constexpr L fixunsdfsi_reaches[] = {"__dunpack", "___fixdfsi_unpacked"};
constexpr L fixunsdfsi_requests[] = {"__dunpack", "___fixdfsi"};
constexpr std::string_view fixunsdfsi = R"(
.global ___fixunsdfsi
___fixunsdfsi:
    Lnk #20
    Push.d W4
    Push.d W6
    Add.w W14,#4,W4
    Mov.d W0,[W4++]
    Mov.d W2,[W4]
    Mov.w W14,W0
    Rcall __dunpack
    Mov.w [W14+10],W3
    Btsc.w W0,#7
    Bra ___fixunsdfsi_saturate
    Btsc.w W3,#15
    Bra ___fixdfsi_unpacked
    Cp.w W0,#1
    Bra Z,___fixunsdfsi_zero
    Cp.w W0,#2
    Bra NZ,___fixunsdfsi_saturate
    Mov.w #1075,W1
    Sub.w W1,W2,W1
    Cp.w W1,#20
    Bra LE,___fixunsdfsi_saturate
    Mov.w #53,W0
    Cp.w W1,W0
    Bra GE,___fixunsdfsi_zero
___fixunsdfsi_words:
    Cp.w W1,#16
    Bra LT,___fixunsdfsi_bits
    Mov.w W5,W4
    Mov.w W6,W5
    Mov.w W7,W6
    Clr.w W7
    Sub.w #16,W1
    Bra ___fixunsdfsi_words
___fixunsdfsi_bits:
    Cp0.w W1
    Bra Z,___fixunsdfsi_result
___fixunsdfsi_shift:
    Lsr.w W6,W6
    Rrc.w W5,W5
    Rrc.w W4,W4
    Dec.w W1,W1
    Bra NZ,___fixunsdfsi_shift
___fixunsdfsi_result:
    Mov.d W4,W0
    Bra ___fixunsdfsi_return
___fixunsdfsi_saturate:
    Clr.w W0
    Mov.w #0x8000,W1
    Bra ___fixunsdfsi_return
___fixunsdfsi_zero:
    Clr.w W0
    Clr.w W1
___fixunsdfsi_return:
    Pop.d W6
    Pop.d W4
    Ulnk
    Return
)";

// The 53-bit significand loses its low 29 bits at once: W9:W8 takes bits 29 to 52 (the
// leading one at bit 23), the guard W2 bit 28 and the sticky flag W3 whether any of bits 0 to
// 27 is set, so that __fpack rounds once, into float subnormals too. The exponent less 896
// (1023 - 127) goes into W11; the sign comes from the record's top word.
constexpr L truncdfsf2_defines[] = {"___truncdfsf2"};
constexpr L truncdfsf2_reaches[] = {"__dunpack", "__fpack"};
constexpr std::string_view truncdfsf2 = R"(
.global ___truncdfsf2
___truncdfsf2:
    Lnk #20
    Push.d W4
    Push.d W6
    Push.d W8
    Push.d W10
    Add.w W14,#4,W4
    Mov.d W0,[W4++]
    Mov.d W2,[W4]
    Mov.w W14,W0
    Rcall __dunpack
    Cp.w W0,#2
    Bra NZ,___truncdfsf2_special
    Mov.w #896,W0
    Sub.w W2,W0,W11
    Lsr.w W5,#13,W8
    Sl.w W6,#3,W0
    Ior.w W8,W0,W8
    Lsr.w W6,#13,W9
    Sl.w W7,#3,W0
    Ior.w W9,W0,W9
    Lsr.w W5,#12,W2
    And.w W2,#1,W2
    Mov.w #0x0FFF,W0
    And.w W5,W0,W0
    Ior.w W0,W4,W3
    Bra Z,___truncdfsf2_pack
    Mov.w #1,W3
___truncdfsf2_pack:
    Rcall __fpack
    Bra ___truncdfsf2_sign
___truncdfsf2_special:
    Clr.w W1
    Btsc.w W0,#2
    Mov.w #0x7F80,W1
    Btsc.w W0,#7
    Bra ___truncdfsf2_nan
    Clr.w W0
___truncdfsf2_sign:
    Mov.w [W14+10],W3
    Btsc.w W3,#15
    Bset.w W1,#15
___truncdfsf2_return:
    Pop.d W10
    Pop.d W8
    Pop.d W6
    Pop.d W4
    Ulnk
    Return
___truncdfsf2_nan:
    Setm.w W0
    Mov.w #0x7FFF,W1
    Bra ___truncdfsf2_return
)";

// W7 keeps the float's top word for the sign. A finite float's significand (leading one at
// bit 23 of W1:W0) moves 29 places up: 32 by words, then 3 back, which leaves the leading one
// at bit 52; the exponent gains 896. A NaN gives the default double NaN.
constexpr L extendsfdf2_defines[] = {"___extendsfdf2"};
constexpr L extendsfdf2_reaches[] = {"__funpack"};
constexpr std::string_view extendsfdf2 = R"(
.global ___extendsfdf2
___extendsfdf2:
    Push.d W4
    Push.d W6
    Mov.w W1,W7
    Rcall __funpack
    Cp.w W4,#2
    Bra NZ,___extendsfdf2_special
    Sl.w W0,#13,W6
    Lsr.w W0,#3,W0
    Sl.w W1,#13,W2
    Ior.w W0,W2,W2
    Lsr.w W1,#3,W3
    And.w W3,#15,W3
    Mov.w #896,W0
    Add.w W5,W0,W5
    Sl.w W5,#4,W5
    Ior.w W3,W5,W3
    Mov.w W6,W1
    Clr.w W0
    Bra ___extendsfdf2_sign
___extendsfdf2_special:
    Btsc.w W4,#7
    Bra ___extendsfdf2_nan
    Clr.w W0
    Clr.w W1
    Clr.w W2
    Clr.w W3
    Btsc.w W4,#2
    Mov.w #0x7FF0,W3
___extendsfdf2_sign:
    Btsc.w W7,#15
    Bset.w W3,#15
___extendsfdf2_return:
    Pop.d W6
    Pop.d W4
    Return
___extendsfdf2_nan:
    Mov.w #0x7FFF,W3
    Mov.w #0xFFFF,W2
    Mul.su W2,#1,W0
    Bra ___extendsfdf2_return
)";

// A widening entry runs into the next wider one, which the block order places right behind
// it; when the program suppresses that one (to supply its own), a jump reaches it instead.
void write_widening_entry(const char* label, const char* line, const char* jump,
                          std::string_view next) {
    lib_emit_global_label(label);
    lib_emit_instruction(line);
    if (suppressed(next)) lib_emit_instruction(std::string(jump) + " " + std::string(next));
}

} // namespace

const Fp_routine_text floatsidf_text{"___floatsidf", floatsidf_defines, floatsidf_reaches,
                                     floatsidf_requests, floatsidf};
const Fp_routine_text floatdidf_text{"___floatdidf", floatdidf_defines, floatdidf_reaches,
                                     floatdidf_reaches, floatdidf};
const Fp_routine_text floatundidf_text{"___floatundidf", floatundidf_defines,
                                       floatundidf_reaches, floatundidf_reaches, floatundidf};
const Fp_routine_text fixdfsi_text{"___fixdfsi", fixdfsi_defines, unpack_reaches, unpack_reaches,
                                   fixdfsi};
const Fp_routine_text fixunsdfsi_text{"___fixunsdfsi", fixunsdfsi_defines, fixunsdfsi_reaches,
                                      fixunsdfsi_requests, fixunsdfsi};
const Fp_routine_text truncdfsf2_text{"___truncdfsf2", truncdfsf2_defines, truncdfsf2_reaches,
                                      truncdfsf2_reaches, truncdfsf2};
const Fp_routine_text extendsfdf2_text{"___extendsfdf2", extendsfdf2_defines,
                                       extendsfdf2_reaches, extendsfdf2_reaches, extendsfdf2};

void emit_fplib_floatsidf() {
    write_routine_text(floatsidf_text);
    if (suppressed("___floatdidf")) lib_emit_instruction("Bra ___floatdidf");
}
void emit_fplib_floatdidf() { write_routine_text(floatdidf_text); }
void emit_fplib_floatundidf() { write_routine_text(floatundidf_text); }
void emit_fplib_fixdfsi() { write_routine_text(fixdfsi_text); }
void emit_fplib_fixunsdfsi() { write_routine_text(fixunsdfsi_text); }
void emit_fplib_truncdfsf2() { write_routine_text(truncdfsf2_text); }
void emit_fplib_extendsfdf2() { write_routine_text(extendsfdf2_text); }

void write_s08_double_routine() {
    write_widening_entry("__s08_Double_", "Se W0,W0", "Bra", "__s16_Double_");
}
void write_s16_double_routine() {
    write_widening_entry("__s16_Double_", "Asr.w W0,#15,W1", "Bra", "___floatsidf");
}
void write_u08_double_routine() {
    write_widening_entry("__u08_Double_", "Ze W0,W0", "Goto", "__u16_Double_");
}
void write_u16_double_routine() {
    write_widening_entry("__u16_Double_", "Clr.w W1", "Goto", "__u32_Double_");
}
void write_u32_double_routine() {
    write_widening_entry("__u32_Double_", "mul.UU W2,#0,W2", "Goto", "___floatundidf");
}
