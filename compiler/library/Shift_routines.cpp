#include "compiler/library/Shift_routines.h"

#include "compiler/board/Delays_and_sleep.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Library_line_emitters.h"
#include "compiler/procedures/Declare_settings.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace {

// The entry that sets a count of 8, the saves, and the pins and count into W3 to W7.
void write_entries(const std::string& name) {
    lib_emit_line(".global " + name + "__8");
    lib_emit_line(".global " + name);
    lib_emit_label(name + "__8");
    lib_emit_instructions({"Mov.b #8,W0", "Mov.b WREG,GPR"});
    lib_emit_label(name);
    lib_emit_instructions({"Push.w W3", "Push.d W4", "Push.d W6", "Mov.w PRTA1,W3",
                           "Mov.w PINM1,W4", "Mov.w PRTA2,W5", "Mov.w PINM2,W6", "Mov.w GPR,W7"});
}

// The clock pin at its idle level in its latch (W5 from here on), then made an output. The
// latch, not the port: a read-modify-write of PORTx would write the levels of the port's
// other pins into their latches.
void write_clock_setup(const std::string& name) {
    lib_emit_instructions({"Inc2.w W5,W5", "Btss.b WREG7H,#2"});
    lib_emit_bra(name + "__start_clock_low");
    lib_emit_instructions({"Ior.w W6,[W5],[W5]", "Sub.w W5,#4,W1", "Com.w W6,W0"});
    lib_emit_bra(name + "__skip1");
    lib_emit_label(name + "__start_clock_low");
    lib_emit_instructions({"Com.w W6,W0", "And.w W0,[W5],[W5]", "Sub.w W5,#4,W1"});
    lib_emit_label(name + "__skip1");
    lib_emit_instruction("And.w W0,[W1],[W1]");
}

void write_restore_and_return() {
    lib_emit_instructions({"Pop.d W6", "Pop.d W4", "Pop.w W3"});
    lib_emit_return();
}

} // namespace

void write_shiftin_routines() {
    request_library_routine("__toggle_clock__pin");
    write_entries("__shiftin");
    write_clock_setup("__shiftin");
    lib_emit_instructions({"Dec2.w W3,W1", "Ior.w W4,[W1],[W1]", "Clr.w W1", "Cp0.b WREG7"});
    lib_emit_bra_z("__shiftin__exit");
    lib_emit_instruction("Push.w W7");
    lib_emit_label("__shiftin__loop");
    lib_emit_btsc("WREG7H", 1);
    lib_emit_rcall("__toggle_clock__pin");
    // The carry is the pin's level: the masked port less 1 borrows only from 0.
    lib_emit_instructions(
        {"Mov.w [W3],W0", "And.w W4,W0,W0", "Sub.w W0,#1,W0", "Rlc.w WREG1", "Btss.b WREG7H,#1"});
    lib_emit_rcall("__toggle_clock__pin");
    lib_emit_instruction("Dec.b WREG7");
    lib_emit_bra_nz("__shiftin__loop");
    // The count again, and the counted bits reversed when the first one read is bit 0.
    lib_emit_instructions({"Pop.w W0", "Btss.b WREG7H,#0"});
    lib_emit_bra("__shiftin__exit");
    lib_emit_instruction("Clr.w W7");
    lib_emit_label("__shiftin__reverse_loop");
    lib_emit_instructions({"Rrc.w WREG1", "Rlc.w WREG7", "Dec.b WREG0"});
    lib_emit_bra_nz("__shiftin__reverse_loop");
    lib_emit_instruction("Mov.w W7,W1");
    lib_emit_label("__shiftin__exit");
    lib_emit_instruction("Mov.w W1,W0");
    write_restore_and_return();
}

void write_shiftout_routines() {
    request_library_routine("__toggle_clock__pin");
    write_entries("__shiftout");
    // The data pin is written in its latch too.
    lib_emit_instruction("Inc2.w W3,W3");
    write_clock_setup("__shiftout");
    lib_emit_instructions({"Sub.w W3,#4,W1", "Com.w W4,W0", "And.w W0,[W1],[W1]", "Cp0.b WREG7"});
    lib_emit_bra_z("__shiftout__exit");
    // The highest counted bit first: the counted bits reversed, so that bit 0 goes first.
    lib_emit_btss("WREG7H", 0);
    lib_emit_bra("__shiftout__skip_reverse");
    lib_emit_instructions({"Mov.b W7,W0", "Push.w W7", "Clr.w W7"});
    lib_emit_label("__shiftout__reverse_loop");
    lib_emit_instructions({"Rrc.w WREG2", "Rlc.w WREG7", "Dec.b WREG0"});
    lib_emit_bra_nz("__shiftout__reverse_loop");
    lib_emit_instructions({"Mov.w W7,W2", "Pop.w W7"});
    lib_emit_label("__shiftout__skip_reverse");
    lib_emit_label("__shiftout__loop");
    lib_emit_instructions({"Rrc.w WREG2", "Mov.w [W3],W0", "Ior.w W0,W4,W0", "Btss.w SR,#0",
                           "Xor.w W0,W4,W0", "Mov.w W0,[W3]"});
    lib_emit_rcall("__toggle_clock__pin");
    lib_emit_instruction("Dec.b WREG7");
    lib_emit_bra_nz("__shiftout__loop");
    lib_emit_label("__shiftout__exit");
    write_restore_and_return();
}

void write_toggle_clock_pin_routine() {
    lib_emit_label("__toggle_clock__pin");
    lib_emit_instruction("Xor.w W6,[W5],[W5]");
    if (shift_delayus > 0) {
        // The second edge's own instruction is the pulse's last cycle.
        const std::uint64_t pulse = delay_us_cycles(shift_delayus, clock_mhz());
        const std::uint64_t delay = pulse > 1 ? pulse - 1 : 0;
        if (delay <= static_cast<std::uint64_t>(max_repeat_count) + 2) {
            lib_emit_cycle_delay(delay);
        } else {
            request_library_routine("__delay__us_");
            lib_emit_instruction("Push.d W2");
            lib_emit_instruction("Mov.w #" + std::to_string(shift_delayus & 0xFFFFu) + ",W0");
            lib_emit_call("__delay__us_");
            lib_emit_instruction("Pop.d W2");
        }
    } else {
        const double repeats = std::trunc(clock_mhz() * 0.5 + 2.0);
        if (repeats > 4) {
            lib_emit_instruction("Repeat #" + std::to_string(static_cast<std::int64_t>(repeats)));
            lib_emit_clrwdt_or_nop();
        } else {
            lib_emit_bra("$ + 2");
        }
    }
    lib_emit_instruction("Xor.w W6,[W5],[W5]");
    lib_emit_return();
}
