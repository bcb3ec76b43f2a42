#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Float_routine_texts.h"
#include "compiler/library/Library_line_emitters.h"

#include <cstddef>
#include <string_view>

namespace {

using L = std::string_view;

// The sine (selector 0 in W2) or the cosine (all ones). Bit 0 of the selector, kept in W11,
// picks the cosine's result at zero, its sign and its added constant; a nonzero selector the
// half step. x waits in W8:W9, later y = |x| and then f; bit 15 of W10 is the sign s of the
// result; W6:W7 holds -XN and then g = f·f. From 12868 on, x is first brought below 2π by the
// remainder, which keeps its sign. N = trunc(y/π + c) is the multiple of π taken off in two
// parts, C1 (eight significant bits, so that XN·C1 is exact) and C2 = π - C1.
constexpr L sincosf_defines[] = {"__sincosf"};
constexpr L sincosf_reaches[] = {"__funpack", "___ltsf2",   "__fmodrem",    "___mulsf3",
                                 "___addsf3", "___fixsfsi", "___floatsisf", "___subsf3"};
constexpr L sincosf_requests[] = {"__funpack", "___fixsfsi", "___floatsisf", "___subsf3",
                                  "___addsf3", "___mulsf3",  "___ltsf2",     "___modsf3"};
constexpr std::string_view sincosf = R"(
.global __sincosf
__sincosf:
    Push.d W6
    Push.d W8
    Push.d W10
    Push.d W12
    Mov.w W2,W11
    Mov.d W0,W8
    Rcall __funpack
    Cp.w W4,#2
    Bra Z,__sincosf_finite
    Cp.w W4,#1
    Bra Z,__sincosf_zero
    Mov.w #33,W0
    Mov.w W0,_FP_FLAGS
    Cp.w W4,#4
    Bra Z,__sincosf_infinite
    Mov.d W8,W0
    Bset.w W1,#6
    Bra __sincosf_return
__sincosf_infinite:
    Mov.w #0x7FFF,W0
    Setm.w W1
    Bra __sincosf_return
__sincosf_zero:
    Mov.d W8,W0
    Btss.w W11,#0
    Bra __sincosf_return
    Clr.w W0
    Mov.w #0x3F80,W1
    Bra __sincosf_return
__sincosf_finite:
    Mov.d W8,W0
    Bclr.w W1,#15
    Mov.w #0x1000,W2
    Mov.w #0x4649,W3
    Rcall ___ltsf2
    Bra LT,__sincosf_inrange
    Mov.d W8,W0
    Mov.w #0x0FDB,W2
    Mov.w #0x40C9,W3
    Clr.w W4
    Rcall __fmodrem
    Mov.d W0,W8
__sincosf_inrange:
    Clr.w W10
    Btss.w W11,#0
    Mov.w W9,W10
    Bclr.w W9,#15
    Mov.d W8,W0
    Mov.w #0xF983,W2
    Mov.w #0x3EA2,W3
    Rcall ___mulsf3
    Clr.w W2
    Mov.w #0x3F00,W3
    Btsc.w W11,#0
    Mov.w #0x3F80,W3
    Rcall ___addsf3
    Rcall ___fixsfsi
    Btsc.w W0,#0
    Btg.w W10,#15
    Rcall ___floatsisf
    Cp0.w W11
    Bra Z,__sincosf_reduce
    Clr.w W2
    Mov.w #0x3F00,W3
    Rcall ___subsf3
__sincosf_reduce:
    Btg.w W1,#15
    Mov.d W0,W6
    Clr.w W2
    Mov.w #0x4049,W3
    Rcall ___mulsf3
    Mov.d W0,W2
    Mov.d W8,W0
    Rcall ___addsf3
    Mov.d W0,W8
    Mov.d W6,W0
    Mov.w #0xAA22,W2
    Mov.w #0x3A7D,W3
    Rcall ___mulsf3
    Mov.d W0,W2
    Mov.d W8,W0
    Rcall ___addsf3
    Mov.d W0,W8
    Bclr.w W1,#15
    Clr.w W2
    Mov.w #0x3980,W3
    Rcall ___ltsf2
    Mov.d W8,W0
    Bra LT,__sincosf_sign
    Mov.d W8,W2
    Rcall ___mulsf3
    Mov.d W0,W6
    Mov.w #0x9C5B,W2
    Mov.w #0x362E,W3
    Rcall ___mulsf3
    Mov.w #0xB222,W2
    Mov.w #0xB94F,W3
    Rcall ___addsf3
    Mov.d W6,W2
    Rcall ___mulsf3
    Mov.w #0x873E,W2
    Mov.w #0x3C08,W3
    Rcall ___addsf3
    Mov.d W6,W2
    Rcall ___mulsf3
    Mov.w #0xAAA4,W2
    Mov.w #0xBE2A,W3
    Rcall ___addsf3
    Mov.d W6,W2
    Rcall ___mulsf3
    Mov.d W8,W2
    Rcall ___mulsf3
    Mov.d W8,W2
    Rcall ___addsf3
__sincosf_sign:
    Btsc.w W10,#15
    Btg.w W1,#15
__sincosf_return:
    Pop.d W12
    Pop.d W10
    Pop.d W8
    Pop.d W6
    Return
)";

bool suppressed(std::string_view label) {
    return routine_suppress_flag.at(static_cast<std::size_t>(library_routine_index(label))) != 0;
}

// The entries run into __sincosf's text behind them; a suppressed text is the user's own,
// elsewhere, and is reached by a jump.
void end_sincosf_entry(bool jump) {
    if (jump || suppressed("__sincosf")) lib_emit_instruction("Bra __sincosf");
}

} // namespace

const Fp_routine_text sincosf_text{"__sincosf", sincosf_defines, sincosf_reaches, sincosf_requests,
                                   sincosf};

void emit_fplib_sincosf() {
    write_routine_text(sincosf_text);
}

// The cosine keeps its cosine in W6:W7 while it calls the sine.
void write_tanf_routine() {
    request_library_routine("__cosf");
    request_library_routine("__sinf");
    request_library_routine("___divsf3");
    lib_emit_label("__tanf");
    lib_emit_instructions({"Push.d W6", "Push.d W0", "Rcall __cosf", "Mov.d W0,W6", "Pop.d W0",
                           "Rcall __sinf", "Mov.d W6,W2", "Rcall ___divsf3", "Pop.d W6", "Return"});
}

// A written __sinf stands between this entry and __sincosf.
void write_cosf_routine() {
    request_library_routine("__sincosf");
    lib_emit_global_label("__cosf");
    lib_emit_instruction("Setm.w W2");
    end_sincosf_entry(is_library_routine_required("__sinf"));
}

void write_sinf_routine() {
    request_library_routine("__sincosf");
    lib_emit_global_label("__sinf");
    lib_emit_instruction("Clr.w W2");
    end_sincosf_entry(false);
}
