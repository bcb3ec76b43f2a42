#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Float_routine_texts.h"
#include "compiler/library/Library_line_emitters.h"

#include <string_view>

namespace {

using L = std::string_view;

// The arc sine entry clears the selector and runs into the shared text; the arc cosine entry
// loads 3 and jumps there. W12 holds the selector (bit 0 the arc cosine, bit 1 "add pi/2 at
// the end", which the reduction for y > 0.5 inverts) with bit 15 set for a negative x. y = |x|
// waits in W10:W11, later Y; W8:W9 holds x, later g; Q waits in W6:W7, which the arithmetic
// routines and __sqrtf keep. The compares destroy W6:W7, so none comes after Q.
constexpr L asinacosf_defines[] = {"__asinf", "__asinacosf"};
constexpr L asinacosf_reaches[] = {"__funpack", "___gtsf2", "___ltsf2",  "___mulsf3",
                                   "___subsf3", "__sqrtf",  "___addsf3", "___divsf3"};
constexpr L asinacosf_requests[] = {"__funpack", "___addsf3", "___subsf3", "___mulsf3",
                                    "___divsf3", "__sqrtf",   "___gtsf2",  "___ltsf2"};
constexpr std::string_view asinacosf = R"(
.global __asinf
__asinf:
    Clr.w W2
.global __asinacosf
__asinacosf:
    Push.d W8
    Push.d W10
    Push.d W12
    Mov.w W2,W12
    Btsc.w W1,#15
    Bset.w W12,#15
    Mov.d W0,W8
    Rcall __funpack
    Btsc.w W4,#7
    Bra __asinacosf_nan
    Cp.w W4,#4
    Bra Z,__asinacosf_domain
    Mov.d W8,W10
    Bclr.w W11,#15
    Mov.d W10,W0
    Mov.w #0x0000,W2
    Mov.w #0x3F80,W3
    Rcall ___gtsf2
    Bra GT,__asinacosf_domain
    Mov.d W10,W0
    Mov.w #0x0000,W2
    Mov.w #0x3980,W3
    Rcall ___ltsf2
    Mov.d W10,W0
    Bra LT,__asinacosf_result
    Mov.w #0x0000,W2
    Mov.w #0x3F00,W3
    Rcall ___gtsf2
    Bra GT,__asinacosf_argreduce
    Mov.d W10,W0
    Mov.d W10,W2
    Rcall ___mulsf3
    Mov.d W0,W8
    Bra __asinacosf_rational
__asinacosf_argreduce:
    Btg.w W12,#1
    Mov.w #0x0000,W0
    Mov.w #0x3F80,W1
    Mov.d W10,W2
    Rcall ___subsf3
    Mov.w #0x0000,W2
    Mov.w #0x3F00,W3
    Rcall ___mulsf3
    Mov.d W0,W8
    Rcall __sqrtf
    Mov.w #0x0000,W2
    Mov.w #0xC000,W3
    Rcall ___mulsf3
    Mov.d W0,W10
__asinacosf_rational:
    Mov.d W8,W0
    Mov.w #0x8D0B,W2
    Mov.w #0xC0B1,W3
    Rcall ___addsf3
    Mov.d W8,W2
    Rcall ___mulsf3
    Mov.w #0x50F0,W2
    Mov.w #0x40B3,W3
    Rcall ___addsf3
    Mov.d W0,W6
    Mov.d W8,W0
    Mov.w #0x2065,W2
    Mov.w #0xBF01,W3
    Rcall ___mulsf3
    Mov.w #0x166B,W2
    Mov.w #0x3F6F,W3
    Rcall ___addsf3
    Mov.d W8,W2
    Rcall ___mulsf3
    Mov.d W6,W2
    Rcall ___divsf3
    Mov.d W10,W2
    Rcall ___mulsf3
    Mov.d W10,W2
    Rcall ___addsf3
__asinacosf_result:
    Btsc.w W12,#0
    Bra __asinacosf_arccos
    Btss.w W12,#1
    Bra __asinacosf_asin_sign
    Mov.w #0x0FDB,W2
    Mov.w #0x3FC9,W3
    Rcall ___addsf3
__asinacosf_asin_sign:
    Btsc.w W12,#15
    Btg.w W1,#15
    Bra __asinacosf_return
__asinacosf_arccos:
    Btsc.w W12,#15
    Bra __asinacosf_negative
    Btg.w W1,#15
    Btss.w W12,#1
    Bra __asinacosf_return
    Mov.w #0x0FDB,W2
    Mov.w #0x3FC9,W3
    Rcall ___addsf3
    Bra __asinacosf_return
__asinacosf_negative:
    Mov.w #0x0FDB,W2
    Mov.w #0x4049,W3
    Btsc.w W12,#1
    Mov.w #0x3FC9,W3
    Rcall ___addsf3
__asinacosf_return:
    Pop.d W12
    Pop.d W10
    Pop.d W8
    Return
__asinacosf_nan:
    Mov.d W8,W0
    Bset.w W1,#6
    Bra __asinacosf_flag
__asinacosf_domain:
    Setm.w W0
    Mov.w #0x7FFF,W1
__asinacosf_flag:
    Mov.w #33,W2
    Mov.w W2,_FP_FLAGS
    Bra __asinacosf_return
)";

// x waits in W8:W9 with its sign in W13; f in W10:W11 and N in W12. Beyond 1 the argument is
// taken as 1/f (N = 2); beyond 2 - sqrt 3 it is moved by pi/6, f = (f sqrt 3 - 1)/(sqrt 3 + f)
// with the product f (sqrt 3 - 1) - 1 + f written out so that little cancels, which may make
// f negative. g = f f then sits in W8:W9 and the rational's numerator in W6:W7.
constexpr L atanf_defines[] = {"__atanf"};
constexpr L atanf_reaches[] = {"__funpack", "___lesf2",  "___divsf3", "___addsf3",
                               "___mulsf3", "___subsf3", "___ltsf2"};
constexpr L atanf_requests[] = {"__funpack", "___addsf3", "___subsf3", "___mulsf3",
                                "___divsf3", "___ltsf2",  "___lesf2"};
constexpr std::string_view atanf = R"(
.global __atanf
__atanf:
    Push.d W8
    Push.d W10
    Push.d W12
    Mov.d W0,W8
    Mov.w W1,W13
    Rcall __funpack
    Btsc.w W4,#7
    Bra __atanf_nan
    Cp.w W4,#4
    Bra Z,__atanf_infinite
    Clr.w W12
    Mov.d W8,W10
    Bclr.w W11,#15
    Mov.d W10,W0
    Mov.w #0x0000,W2
    Mov.w #0x3F80,W3
    Rcall ___lesf2
    Bra LE,__atanf_reduce1
    Mov.w #0x0000,W0
    Mov.w #0x3F80,W1
    Mov.d W10,W2
    Rcall ___divsf3
    Mov.d W0,W10
    Mov.w #2,W12
__atanf_reduce1:
    Mov.d W10,W0
    Mov.w #0x30A3,W2
    Mov.w #0x3E89,W3
    Rcall ___lesf2
    Bra LE,__atanf_small
    Mov.d W10,W0
    Mov.w #0x67AF,W2
    Mov.w #0x3F3B,W3
    Rcall ___mulsf3
    Mov.w #0x0000,W2
    Mov.w #0x3F80,W3
    Rcall ___subsf3
    Mov.d W10,W2
    Rcall ___addsf3
    Mov.d W0,W8
    Mov.w #0xB3D7,W0
    Mov.w #0x3FDD,W1
    Mov.d W10,W2
    Rcall ___addsf3
    Mov.d W0,W2
    Mov.d W8,W0
    Rcall ___divsf3
    Mov.d W0,W10
    Inc.w W12,W12
__atanf_small:
    Mov.d W10,W0
    Bclr.w W1,#15
    Mov.w #0x0000,W2
    Mov.w #0x3980,W3
    Rcall ___ltsf2
    Mov.d W10,W0
    Bra LT,__atanf_offset
    Mov.d W10,W2
    Rcall ___mulsf3
    Mov.d W0,W8
    Mov.w #0x8691,W2
    Mov.w #0xBD50,W3
    Rcall ___mulsf3
    Mov.w #0x10F6,W2
    Mov.w #0xBEF1,W3
    Rcall ___addsf3
    Mov.d W8,W2
    Rcall ___mulsf3
    Mov.d W0,W6
    Mov.d W8,W0
    Mov.w #0xCCD3,W2
    Mov.w #0x3FB4,W3
    Rcall ___addsf3
    Mov.d W0,W2
    Mov.d W6,W0
    Rcall ___divsf3
    Mov.d W10,W2
    Rcall ___mulsf3
    Mov.d W10,W2
    Rcall ___addsf3
__atanf_offset:
    Cp0.w W12
    Bra Z,__atanf_sign
    Cp.w W12,#1
    Bra Z,__atanf_sixth
    Btg.w W1,#15
    Mov.w #0x0FDB,W2
    Mov.w #0x3FC9,W3
    Cp.w W12,#2
    Bra Z,__atanf_add
    Mov.w #0x0A92,W2
    Mov.w #0x3F86,W3
    Bra __atanf_add
__atanf_sixth:
    Mov.w #0x0A92,W2
    Mov.w #0x3F06,W3
__atanf_add:
    Rcall ___addsf3
__atanf_sign:
    Btsc.w W13,#15
    Btg.w W1,#15
__atanf_return:
    Pop.d W12
    Pop.d W10
    Pop.d W8
    Return
__atanf_infinite:
    Mov.w #0x0FDB,W0
    Mov.w #0x3FC9,W1
    Bra __atanf_sign
__atanf_nan:
    Mov.d W8,W0
    Bset.w W1,#6
    Mov.w #33,W2
    Mov.w W2,_FP_FLAGS
    Bra __atanf_return
)";

// __funpack2 leaves y in W8:W9 and the class codes in W10 (y) and W4 (x); W12 keeps x's high
// word for its sign. A NaN is chosen as the binary operations choose one: y unless x is the
// only NaN or both are and y is quiet. The quotient's magnitude goes to __atanf, which keeps
// W8 to W13.
constexpr L atan2f_defines[] = {"__atan2f"};
constexpr L atan2f_reaches[] = {"__funpack2", "___divsf3", "__atanf", "___subsf3"};
constexpr L atan2f_requests[] = {"__funpack2", "__atanf", "___subsf3", "___divsf3"};
constexpr std::string_view atan2f = R"(
.global __atan2f
__atan2f:
    Push.d W8
    Push.d W10
    Push.w W12
    Mov.w W3,W12
    Rcall __funpack2
    Bra N,__atan2_nan
__atan2_checkzeros:
    And.w W4,W10,W5
    Cp.w W5,#4
    Bra Z,__atan2_domain
    Cp.w W5,#1
    Bra Z,__atan2_domain
    Mov.d W8,W0
    Rcall ___divsf3
    Bclr.w W1,#15
    Rcall __atanf
    Btss.w W12,#15
    Bra __atan2_checksignv
    Mov.d W0,W2
    Mov.w #0x0FDB,W0
    Mov.w #0x4049,W1
    Rcall ___subsf3
__atan2_checksignv:
    Btsc.w W9,#15
    Btg.w W1,#15
__atan2_return:
    Pop.w W12
    Pop.d W10
    Pop.d W8
    Return
__atan2_nan:
    Mov.d W2,W0
    Cp.w W10,#4
    Bra LEU,__atan2_quiet
    Mov.d W8,W0
    Cp.w W4,#4
    Bra LEU,__atan2_quiet
    Btsc.w W9,#6
    Mov.d W2,W0
__atan2_quiet:
    Bset.w W1,#6
    Mov.w #33,W2
    Mov.w W2,_FP_FLAGS
    Bra __atan2_return
__atan2_domain:
    Setm.w W0
    Mov.w #0x7FFF,W1
    Mov.w #33,W2
    Mov.w W2,_FP_FLAGS
    Bra __atan2_return
)";

} // namespace

const Fp_routine_text asinacosf_text{"__asinf", asinacosf_defines, asinacosf_reaches,
                                     asinacosf_requests, asinacosf};
const Fp_routine_text atanf_text{"__atanf", atanf_defines, atanf_reaches, atanf_requests, atanf};
const Fp_routine_text atan2f_text{"__atan2f", atan2f_defines, atan2f_reaches, atan2f_requests,
                                  atan2f};

void emit_fplib_asinacosf() {
    write_routine_text(asinacosf_text);
}
void emit_fplib_atanf() {
    write_routine_text(atanf_text);
}
void emit_fplib_atan2f() {
    write_routine_text(atan2f_text);
}

// Reaches the arc sine's text by a jump: with FLOAT_ASIN suppressed the program supplies
// __asinacosf, and the request is made only when the block is written.
void write_acosf_routine() {
    request_library_routine("__asinf");
    lib_emit_global_label("__acosf");
    lib_emit_instructions({"Mov.w #3,W2", "Bra __asinacosf"});
}
