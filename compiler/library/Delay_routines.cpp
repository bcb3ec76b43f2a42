#include "compiler/library/Delay_routines.h"

#include "compiler/library/Library_line_emitters.h"
#include "compiler/library/Library_routine_table.h"
#include "compiler/statements/Declare_settings.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace {

// Cycle counts from the oscillator setting, truncated toward zero; clamped so that an absurd
// XTAL cannot overflow the conversion.
std::int64_t truncated_count(double cycles) {
    if (!(cycles > -1e15)) return 0; // also NaN
    if (cycles > 1e15) return static_cast<std::int64_t>(1e15);
    return static_cast<std::int64_t>(std::trunc(cycles));
}

} // namespace

void write_snooze_routine() {
    lib_emit_label("__snooze__");
    lib_emit_sleep();
    lib_emit_return();
}

// Sleeps W0 watchdog periods (at least one); the Clrwdt is part of the count, not a pad.
void write_sleep_routine() {
    lib_emit_line(".global __sleep__");
    lib_emit_label("__sleep__");
    lib_emit_instruction("Push.w W1");
    lib_emit_instruction("Mov.w #0,W1");
    lib_emit_label("1");
    lib_emit_instruction("pwrsav #0");
    lib_emit_instruction("Clrwdt");
    lib_emit_instruction("Inc.w W1,W1");
    lib_emit_instruction("Sub.w W1,W0,[W15]");
    lib_emit_instruction("Bra LTU,1b");
    lib_emit_instruction("Pop.w W1");
    lib_emit_return();
}

// W1 milliseconds: one inline repeat per millisecond while the count fits the device's repeat
// literal, else a call of the microsecond delay for 1000 us.
void write_delay_ms_routine() {
    lib_emit_line(".global __delay__ms_");
    lib_emit_label("__delay__ms_");
    lib_emit_label("1");
    const std::int64_t cycles_per_ms = truncated_count(xtal_mhz * 0.5 * 1000);
    const std::int64_t n = std::llabs(cycles_per_ms - 2);
    if (n >= 1 && n <= static_cast<std::int64_t>(max_repeat_count)) {
        lib_emit_instruction("Repeat #" + std::to_string(n));
        lib_emit_clrwdt_or_nop();
    } else if (n > static_cast<std::int64_t>(max_repeat_count)) {
        request_library_routine("__delay__us_");
        lib_emit_instruction("Mov.w #1000,W0");
        lib_emit_rcall("__delay__us_");
    }
    lib_emit_instruction("Dec.w W1,W1");
    lib_emit_bra_nz("1b");
    lib_emit_return();
}

// W0 microseconds into a cycle count in W3:W2, less the six cycles of the call and this
// prologue; no return, the cycle delay follows directly and pops W3.
void write_delay_us_routine() {
    request_library_routine("__delay__cycles_");
    const std::int64_t cycles_per_us = truncated_count(xtal_mhz * 0.5);
    const std::string k = std::to_string(cycles_per_us);
    lib_emit_line(".global __delay__us_");
    lib_emit_label("__delay__us_");
    lib_emit_instruction("Push.w W3");
    // The literal multiply takes only a 5-bit operand.
    if (cycles_per_us >= 0 && cycles_per_us < 31) {
        lib_emit_instruction("Mul.uu W0,#" + k + ",W2");
    } else {
        lib_emit_instruction("Mov.w #" + k + ",W2");
        lib_emit_instruction("Mul WREG2");
    }
    lib_emit_instruction("Sub.w W2,#6,W2");
    lib_emit_instruction("Subb.w W3,#0,W3");
}

// Burns the signed cycle count in W3:W2: rounds of 1012 cycles, then one repeat for the rest.
void write_delay_cycles_routine() {
    lib_emit_line(".global __delay__cycles_");
    lib_emit_label("__delay__cycles_");
    lib_emit_instruction("Sub.w #1023,W2");
    lib_emit_instruction("Subb.w #0,W3");
    lib_emit_instruction("Bra LT,2f");
    lib_emit_label("1");
    lib_emit_instruction("Repeat #1006");
    lib_emit_clrwdt_or_nop();
    lib_emit_instruction("Sub.w #1012,W2");
    lib_emit_instruction("Subb.w #0,W3");
    lib_emit_instruction("Bra GE,1b");
    lib_emit_instruction("Add.w #1,W2");
    lib_emit_label("2");
    lib_emit_instruction("Add.w #1010,W2");
    lib_emit_instruction("Bra LT,3f");
    lib_emit_instruction("Repeat W2");
    lib_emit_clrwdt_or_nop();
    lib_emit_label("3");
    lib_emit_instruction("Pop.w W3");
    lib_emit_return();
}
