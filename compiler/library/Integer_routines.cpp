#include "compiler/library/Integer_routines.h"

#include "compiler/library/Library_line_emitters.h"

#include <initializer_list>
#include <string_view>

namespace {

void instructions(std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) lib_emit_instruction(std::string(line));
}

} // namespace

// A restoring shift-and-subtract division of 32 steps; W6 counts them and is kept.
void write_unsigned_divide32_routine() {
    lib_emit_line(".global __unsigned__divide32_");
    lib_emit_label("__unsigned__divide32_");
    instructions({"Push.w W6", "Mul.UU W4,#0,W4", "Mov.w #32,W6"});
    lib_emit_label("1");
    // The dividend's top bit into the remainder; quotient bit 1 unless the divisor does not go.
    instructions({"Sl.w W0,W0", "Rlc.w W1,W1", "Rlc.w W4,W4", "Rlc.w W5,W5", "Bset.w W0,#0",
                  "Sub.w W4,W2,W4", "Subb.w W5,W3,W5", "Bra C,2f", "Add.w W4,W2,W4",
                  "Addc.w W5,W3,W5", "Bclr.w W0,#0"});
    lib_emit_label("2");
    instructions({"Dec.w W6,W6", "Bra NZ,1b", "Pop.w W6"});
    lib_emit_return();
}
