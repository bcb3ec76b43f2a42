#include "compiler/library/Delay_routines.h"

#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Library_line_emitters.h"
#include "compiler/procedures/Declare_settings.h"

#include <algorithm>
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

namespace {

// What a round burns besides its decrement and branch: a repeat while its literal fits, else a
// call of the round's tail (true), which hands its count to the cycle delay.
bool write_round_body(std::int64_t cycles) {
    if (cycles <= 0) return false;
    if (cycles == 1) {
        lib_emit_clrwdt_or_nop();
        return false;
    }
    if (cycles - 2 <= static_cast<std::int64_t>(max_repeat_count)) {
        lib_emit_instruction("Repeat #" + std::to_string(cycles - 2));
        lib_emit_clrwdt_or_nop();
        return false;
    }
    lib_emit_rcall("3f");
    return true;
}

// The round's tail: W3 pushed above the return address, where the cycle delay pops it, and
// the count less the call, these four instructions and the cycle delay's own one.
void write_round_tail(std::int64_t cycles) {
    const std::int64_t count = cycles - 6;
    request_library_routine("__delay__cycles_");
    lib_emit_label("3");
    lib_emit_instruction("Push.w W3");
    lib_emit_instruction("Mov.w #" + std::to_string(count & 0xFFFF) + ",W2");
    lib_emit_instruction("Mov.w #" + std::to_string((count >> 16) & 0xFFFF) + ",W3");
    lib_emit_bra("__delay__cycles_");
}

} // namespace

namespace {

// The literal multiply takes only a 5-bit operand.
bool uses_literal_multiply(std::int64_t scale) {
    return (scale >> 16) < 31;
}

// What __delay__us_ subtracts from its product for the call and its own prologue.
std::int64_t delay_us_prologue_less(std::int64_t scale) {
    const std::int64_t prologue =
        1 + ((scale & 0xFFFF) != 0 ? 5 : 0) + (uses_literal_multiply(scale) ? 1 : 2) + 2;
    return prologue - 3;
}

} // namespace

std::int64_t delay_us_call_cycles(std::uint16_t us) {
    const std::int64_t scale = delay_us_scale();
    return std::max((us * scale) >> 16, delay_us_prologue_less(scale) + 12) + 4;
}

std::int64_t delay_ms_round_cycles() {
    return std::max<std::int64_t>(truncated_count(clock_mhz() * 0.5 * 1000), 3);
}

std::int64_t delay_us_scale() {
    // Cycles per microsecond in 16.16 fixed point, truncated: a product with a 16-bit count
    // then falls short of the exact count by less than one cycle.
    return truncated_count(clock_mhz() * 32768.0);
}

// W1 milliseconds, each a round of exactly F cycles (the instruction cycles per millisecond);
// W1 = 0 returns at once.
void write_delay_ms_routine() {
    const std::int64_t round = delay_ms_round_cycles();
    lib_emit_line(".global __delay__ms_");
    lib_emit_line("; Cycles from the Call to the return: W1 x " + std::to_string(round) +
                  " + 6, or 8 for W1 = 0");
    lib_emit_label("__delay__ms_");
    lib_emit_instruction("Cp0.w W1");
    lib_emit_bra_z("2f");
    lib_emit_label("1");
    // The decrement and the taken branch are the round's other three cycles.
    const bool tail = write_round_body(round - 3);
    lib_emit_instruction("Dec.w W1,W1");
    lib_emit_bra_nz("1b");
    lib_emit_label("2");
    lib_emit_return();
    if (tail) write_round_tail(round - 3);
}

// W0 microseconds into a cycle count in W3:W2, (W0 x R) >> 16 with R the cycles per
// microsecond in 16.16 fixed point, less what the call and this prologue take; no return, the
// cycle delay follows directly and pops W3. Each form subtracts its own length, so that every
// oscillator keeps the same fixed cost.
void write_delay_us_routine() {
    request_library_routine("__delay__cycles_");
    const std::int64_t scale = delay_us_scale();
    const std::int64_t cycles_per_us = scale >> 16;
    const std::int64_t fraction = scale & 0xFFFF;
    const bool literal = uses_literal_multiply(scale);
    const std::int64_t less = delay_us_prologue_less(scale);
    lib_emit_line(".global __delay__us_");
    lib_emit_line("; Cycles from the Call to the return: max((W0 x " + std::to_string(scale) +
                  ") >> 16, " + std::to_string(less + 12) + ") + 4");
    lib_emit_label("__delay__us_");
    lib_emit_instruction("Push.w W3");
    if (fraction != 0) {
        lib_emit_instruction("Mov.w #" + std::to_string(fraction) + ",W2");
        lib_emit_instruction("Mul.uu W0,W2,W2");
        lib_emit_instruction("Push.w W3");
    }
    const std::string k = std::to_string(cycles_per_us);
    if (literal) {
        lib_emit_instruction("Mul.uu W0,#" + k + ",W2");
    } else {
        lib_emit_instruction("Mov.w #" + k + ",W2");
        lib_emit_instruction("Mul WREG2");
    }
    if (fraction != 0) {
        // The high word of the fraction's product, from the stack.
        lib_emit_instruction("Add.w W2,[--W15],W2");
        lib_emit_instruction("Addc.w W3,#0,W3");
    }
    lib_emit_instruction("Sub.w W2,#" + std::to_string(less) + ",W2");
    lib_emit_instruction("Subb.w W3,#0,W3");
}

// Burns the signed cycle count in W3:W2: rounds of 1012 cycles, then one repeat for the rest.
void write_delay_cycles_routine() {
    lib_emit_line(".global __delay__cycles_");
    lib_emit_line(
        "; Cycles from the entry to the return, the pop of W3 included: max(W3:W2, 12) - 1");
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
