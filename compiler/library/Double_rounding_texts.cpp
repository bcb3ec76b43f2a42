#include "compiler/library/Double_routine_texts.h"

#include <string_view>

namespace {

using L = std::string_view;

constexpr L chop_reaches_sub[] = {"__dchop", "___subdf3"};
constexpr L chop_reaches_add[] = {"__dchop", "___adddf3"};

// The fraction cut off by __dchop; a negative value that lost one steps down by 1.0, which
// "Mul.uu W4,#0,W4" clears the low words of.
constexpr L floorl_defines[] = {"__floorl", "__floorl_exit"};
constexpr std::string_view floorl = R"(
.global __floorl
__floorl:
    Clr.w W4
    Rcall __dchop
    Bra Z,__floorl_exit
    Mov.w #0x3FF0,W7
    Mov.w #0x0000,W6
    Mul.UU W4,#0,W4
    Btsc.w W3,#15
    Rcall ___subdf3
__floorl_exit:
    Return
)";

// As __floorl, a positive value stepping up.
constexpr L ceill_defines[] = {"__ceill", "__ceill_exit"};
constexpr std::string_view ceill = R"(
.global __ceill
__ceill:
    Clr.w W4
    Rcall __dchop
    Bra Z,__ceill_exit
    Mov.w #0x3FF0,W7
    Mov.w #0x0000,W6
    Mul.uu W4,#0,W4
    Btss.w W3,#15
    Rcall ___adddf3
__ceill_exit:
    Return
)";

// Half away from zero. A value __dchop leaves alone (an integer, a zero, an infinity, a NaN)
// is its own result. Otherwise the part cut off, x - trunc(x), is exact; when it is half a
// unit or more in magnitude, 1.0 with x's sign goes onto trunc(x). Since that part lies below
// 1.0, its top word alone tells whether it reaches 0x3FE0000000000000. W8 to W11 keep x.
constexpr L rounding_defines[] = {"_double__rounding_", "_double__rounding__return"};
constexpr L rounding_reaches[] = {"__dchop", "___subdf3", "___adddf3"};
constexpr std::string_view rounding = R"(
.global _double__rounding_
_double__rounding_:
    Push.d W8
    Push.d W10
    Mov.d W0,W8
    Mov.d W2,W10
    Clr.w W4
    Rcall __dchop
    Bra Z,_double__rounding__return
    Push.d W0
    Push.d W2
    Mov.d W0,W4
    Mov.d W2,W6
    Mov.d W8,W0
    Mov.d W10,W2
    Rcall ___subdf3
    Bclr.w W3,#15
    Mov.w W3,W5
    Pop.d W2
    Pop.d W0
    Mov.w #0x3FE0,W4
    Cp.w W5,W4
    Bra LTU,_double__rounding__return
    Mov.w #0x3FF0,W7
    Btsc.w W11,#15
    Bset.w W7,#15
    Mov.w #0x0000,W6
    Mul.uu W4,#0,W4
    Rcall ___adddf3
_double__rounding__return:
    Pop.d W10
    Pop.d W8
    Return
)";

// Packs x's significand again with the guard bit set and no sticky bits, so that an odd
// significand goes up one unit, with x's sign. Zeros, infinities and NaNs come back as they
// are. x waits in W8 to W11 (saved), its record in the 20-byte frame.
constexpr L nearestl_defines[] = {"__nearestl", "__nearestl_unchanged", "__nearestl_return"};
constexpr L nearestl_reaches[] = {"__dunpack", "__dpack"};
constexpr std::string_view nearestl = R"(
.global __nearestl
__nearestl:
    Lnk #20
    Push.d W8
    Push.d W10
    Mov.d W0,W8
    Mov.d W2,W10
    Add.w W14,#4 + 4,W0
    Mov.d W10,[W0--]
    Mov.d W8,[W0--]
    Rcall __dunpack
    Cp.w W0,#2
    Bra NZ,__nearestl_unchanged
    Add.w W14,#12,W2
    Mov.d [W2++],W0
    Mov.d [W2],W2
    Mov.w [W14 + 2],W6
    Mov.w #1,W4
    Mov.w #0,W5
    Rcall __dpack
    Btsc.w W11,#15
    Bset.w W3,#15
    Bra __nearestl_return
__nearestl_unchanged:
    Mov.d W8,W0
    Mov.d W10,W2
__nearestl_return:
    Pop.d W10
    Pop.d W8
    Ulnk
    Return
)";

// The truncating remainder: the mode word 0 waits on the stack while __dmodrem runs.
constexpr L fmodl_defines[] = {"__fmodl"};
constexpr L fmodl_reaches[] = {"__dmodrem"};
constexpr L fmodl_requests[] = {"___moddf3", "__dmodrem"};
constexpr std::string_view fmodl = R"(
.global __fmodl
__fmodl:
    Clr.w [W15++]
    Rcall __dmodrem
    Dec2.w W15,W15
    Return
)";

} // namespace

const Fp_routine_text floorl_text{"__floorl", floorl_defines, chop_reaches_sub, chop_reaches_sub,
                                  floorl};
const Fp_routine_text ceill_text{"__ceill", ceill_defines, chop_reaches_add, chop_reaches_add,
                                 ceill};
const Fp_routine_text double_rounding_text{"_double__rounding_", rounding_defines,
                                           rounding_reaches, rounding_reaches, rounding};
const Fp_routine_text nearestl_text{"__nearestl", nearestl_defines, nearestl_reaches,
                                    nearestl_reaches, nearestl};
const Fp_routine_text fmodl_text{"__fmodl", fmodl_defines, fmodl_reaches, fmodl_requests, fmodl};

void emit_fplib_floorl() { write_routine_text(floorl_text); }
void emit_fplib_ceill() { write_routine_text(ceill_text); }
void emit_fplib_double_rounding() { write_routine_text(double_rounding_text); }
void emit_fplib_nearestl() { write_routine_text(nearestl_text); }
void emit_fplib_fmodl() { write_routine_text(fmodl_text); }
