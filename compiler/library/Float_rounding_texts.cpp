#include "compiler/library/Float_routine_texts.h"

#include <string_view>

namespace {

using L = std::string_view;

constexpr L chop_reaches_sub[] = {"__fchop", "___subsf3"};
constexpr L chop_reaches_add[] = {"__fchop", "___addsf3"};

// The fraction cut off by __fchop; a negative value that lost one steps down by 1.0.
constexpr L floorf_defines[] = {"__floorf", "1"};
constexpr std::string_view floorf = R"(
.global __floorf
__floorf:
    Clr.w W2
    Rcall __fchop
    Bra Z,1f
    Mov.w #0x0000,W2
    Mov.w #0x3F80,W3
    Btsc.w W1,#15
    Rcall ___subsf3
1:
    Return
)";

// As __floorf, a positive value stepping up.
constexpr L ceilf_defines[] = {"__ceilf", "1"};
constexpr std::string_view ceilf = R"(
.global __ceilf
__ceilf:
    Clr.w W2
    Rcall __fchop
    Bra Z,1f
    Mov.w #0x0000,W2
    Mov.w #0x3F80,W3
    Btss.w W1,#15
    Rcall ___addsf3
1:
    Return
)";

// Half away from zero. A value __fchop leaves alone (an integer, a zero, an infinity, a NaN)
// is its own result. Otherwise the part cut off, x - trunc(x), is exact; when it is half a
// unit or more in magnitude, 1.0 with x's sign goes onto trunc(x). Since that part lies below
// 1.0, its high word alone tells whether it reaches 0x3F000000. W8:W9 keeps x.
constexpr L rounding_defines[] = {"_float__rounding_", "_float__rounding__return"};
constexpr L rounding_reaches[] = {"__fchop", "___subsf3", "___addsf3"};
constexpr std::string_view rounding = R"(
.global _float__rounding_
_float__rounding_:
    Push.d W8
    Mov.d W0,W8
    Clr.w W2
    Rcall __fchop
    Bra Z,_float__rounding__return
    Push.d W0
    Mov.d W0,W2
    Mov.d W8,W0
    Rcall ___subsf3
    Bclr.w W1,#15
    Mov.w W1,W3
    Pop.d W0
    Mov.w #0x3F00,W2
    Cp.w W3,W2
    Bra LTU,_float__rounding__return
    Mov.w #0x0000,W2
    Mov.w #0x3F80,W3
    Btsc.w W9,#15
    Bset.w W3,#15
    Rcall ___addsf3
_float__rounding__return:
    Pop.d W8
    Return
)";

// Packs x's significand again with the guard bit set and no sticky bits, so that an odd
// significand goes up one unit, with x's sign. Zeros, infinities and NaNs come back as they
// are. __fpack takes the significand in W8:W9 and the exponent in W11, which are saved here.
constexpr L nearestf_defines[] = {"__nearestf", "__nearestf_unchanged", "__nearestf_return"};
constexpr L nearestf_reaches[] = {"__funpack", "__fpack"};
constexpr std::string_view nearestf = R"(
.global __nearestf
__nearestf:
    Push.d W8
    Push.w W11
    Push.d W0
    Call __funpack
    Cp.w W4,#2
    Bra NZ,__nearestf_unchanged
    Mov.w #1, W2
    Mov.w #0, W3
    Mov.w W5, W11
    Mov.d W0, W8
    Call __fpack
    Pop.d W2
    Btsc.w W3,#15
    Bset.w W1,#15
    Bra __nearestf_return
__nearestf_unchanged:
    Pop.d W0
__nearestf_return:
    Pop.w W11
    Pop.d W8
    Return
)";

} // namespace

const Fp_routine_text floorf_text{"__floorf", floorf_defines, chop_reaches_sub, chop_reaches_sub,
                                  floorf};
const Fp_routine_text ceilf_text{"__ceilf", ceilf_defines, chop_reaches_add, chop_reaches_add,
                                 ceilf};
const Fp_routine_text rounding_text{"_float__rounding_", rounding_defines, rounding_reaches,
                                    rounding_reaches, rounding};
const Fp_routine_text nearestf_text{"__nearestf", nearestf_defines, nearestf_reaches,
                                    nearestf_reaches, nearestf};

void emit_fplib_floorf() { write_routine_text(floorf_text); }
void emit_fplib_ceilf() { write_routine_text(ceilf_text); }
void emit_fplib_rounding() { write_routine_text(rounding_text); }
void emit_fplib_nearestf() { write_routine_text(nearestf_text); }
