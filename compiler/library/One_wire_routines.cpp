#include "compiler/library/One_wire_routines.h"

#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Library_line_emitters.h"
#include "compiler/procedures/Declare_settings.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>

namespace {

// The repeat count of the inline wait of us microseconds: its cycles less the repeat's own two,
// made positive; 0 writes nothing.
std::int64_t repeat_count(std::uint32_t us) {
    const double cycles = std::trunc(static_cast<double>(us) * clock_mhz() * 0.5);
    return std::llabs(static_cast<std::int64_t>(cycles) - 2);
}

bool delay_is_call(std::uint32_t us) {
    return repeat_count(us) > static_cast<std::int64_t>(max_repeat_count);
}

// What the wait takes, for the routines' timing lines: its cycles, or "<us> us" for the call.
std::string delay_cycles(std::uint32_t us) {
    const std::int64_t c = repeat_count(us);
    if (c == 0) return "0";
    if (delay_is_call(us)) return std::to_string(us) + " us";
    return std::to_string(c + 2);
}

// A wait of us microseconds in line: a repeat, nothing for none, or a call of the microsecond
// delay beyond the repeat's reach (W0 and W2 change then).
void emit_slot_delay(std::uint32_t us) {
    const std::int64_t c = repeat_count(us);
    if (c == 0) return;
    if (!delay_is_call(us)) {
        lib_emit_instruction("Repeat #" + std::to_string(c));
        lib_emit_clrwdt_or_nop();
        return;
    }
    request_library_routine("__delay__us_");
    lib_emit_instruction("Mov.w #" + std::to_string(us) + ",W0");
    lib_emit_call("__delay__us_");
}

// W4 from the port register to the latch, the pin's latch bit cleared, W4 to the direction
// register and the line pulled low: the latch first, so that the pin never drives high. The
// latch, not the port register: a read-modify-write of the port would write the levels of the
// port's other input pins into their latches.
void emit_line_low_from_port() {
    lib_emit_instructions({"Com.w WREG5,WREG", "Inc2.w W4,W4", "And.w W0,[W4],[W4]",
                           "Sub.w W4,#4,W4", "And.w W0,[W4],[W4]"});
}

// A timing line: the slot's cycle formulas, then the counts of its delays.
void emit_timing_line(const std::string& formulas, std::initializer_list<std::uint32_t> delays) {
    std::string values;
    for (const std::uint32_t us : delays)
        values +=
            (values.empty() ? "" : ", ") + ("D" + std::to_string(us)) + " = " + delay_cycles(us);
    lib_emit_line("; " + formulas + " (" + values + ")");
}

} // namespace

void write_oread_routine() {
    lib_emit_line(".global __oread_");
    emit_timing_line("Read slot, cycles from the line's fall: low for D7 + 1, sampled by the "
                     "instruction ending at D7 + D6 + 3, the next fall of a byte at "
                     "D7 + D6 + D60 + 18",
                     {7, 6, 60});
    lib_emit_label("__oread_");
    lib_emit_instructions({"Push.d W4", "Push.d W6", "Mov.b #8,W7", "Btsc.w WREG3,#2",
                           "Mov.b #1,W7", "clr.b WREG6", "Mov.w PRTA1,W4", "Mov.w PINM1,W5"});
    // One time slot a bit.
    lib_emit_label("3");
    emit_line_low_from_port();
    emit_slot_delay(7);
    lib_emit_instruction("Ior.w W5,[W4],[W4]");
    emit_slot_delay(6);
    // The carry is set exactly when the pin reads high.
    lib_emit_instructions(
        {"Inc2.w W4,W4", "And.w W5,[W4],W0", "Setm.w [W15]", "Add.w W0,[W15],W0"});
    // A byte takes its bits in at bit 7, so the first is its least significant; a bit at bit 0.
    lib_emit_instructions({"Btss.w WREG3,#2", "Bra 1f", "rlc.b WREG6", "Bra 2f"});
    lib_emit_label("1");
    lib_emit_instruction("rrc.b WREG6");
    lib_emit_label("2");
    emit_slot_delay(60);
    lib_emit_instructions({"Dec.b WREG7", "cp0.b WREG7", "Bra NZ,3b"});
    lib_emit_instructions({"Mov.b W6,W0", "Ze W0,W0", "Bset.w SR,#0", "Pop.d W6", "Pop.d W4"});
    lib_emit_return();
}

void write_owrite_routine() {
    lib_emit_line(".global __owrite_");
    emit_timing_line("Write slot, cycles from the line's fall: a 1 low for D6 + 3, a 0 for "
                     "D6 + D60 + 4, the next fall at D6 + D60 + D9 + 14",
                     {6, 60, 9});
    lib_emit_label("__owrite_");
    lib_emit_instructions({"Push.w W1", "Push.d W4", "Push.d W6", "Mov.b WREG,WREG6", "Mov.b #8,W7",
                           "Btsc.w WREG3,#2", "Mov.b #1,W7", "Mov.w PRTA1,W4", "Mov.w PINM1,W5"});
    lib_emit_label("3");
    emit_line_low_from_port();
    emit_slot_delay(6);
    // A 1 bit releases the line now, a 0 bit keeps it low through the slot.
    lib_emit_instructions({"Rrc.b WREG6", "Btsc.w SR,#0", "Ior.w W5,[W4],[W4]"});
    emit_slot_delay(60);
    lib_emit_instructions({"Ior.w W5,[W4],[W4]", "Inc2.w W4,W4"});
    emit_slot_delay(9);
    lib_emit_instructions({"Dec.b WREG7", "cp0.b WREG7", "Bra NZ,3b"});
    lib_emit_instructions({"Bset.w SR,#0", "Pop.d W6 ", "Pop.d W4", "Pop.w W1"});
    lib_emit_return();
}

void write_owreset1_routine() {
    request_library_routine("__owreset_");
    lib_emit_global_label("__owreset1_");
    lib_emit_instructions({"Btss.w WREG3,#1", "Return"});
    // Both entries written: this one must not fall into the other's test.
    if (is_library_routine_required("__owreset2_")) lib_emit_bra("__owreset_");
}

void write_owreset2_routine() {
    request_library_routine("__owreset_");
    lib_emit_global_label("__owreset2_");
    lib_emit_instructions({"Btss.w WREG3,#0", "Return"});
}

namespace {

// The reset: the line low this long, then as long again released before the first slot; a
// device's presence pulse sampled this far into the release. A device waits 15 to 60 us after
// the release and then holds the line low 60 to 240 us, so from 60 to 75 us every device that
// answers holds it low.
constexpr std::uint32_t reset_low_us = 480;
constexpr std::uint32_t reset_release_us = 480;
constexpr std::uint32_t presence_sample_us = 60;

} // namespace

void write_owreset_routine() {
    const bool presence = onewire_presence_check == 1;
    // With the presence test the release's wait is cut in two by the sample: its second part
    // makes the release whole, so that the first slot never comes inside the reset time.
    constexpr std::uint32_t after_sample_us = reset_release_us - presence_sample_us;
    lib_emit_line(".global __owreset_");
    if (presence)
        emit_timing_line("Reset, cycles from the line's fall: low for D480 + 1, the presence "
                         "sampled by the instruction ending D60 + 2 after the release, the "
                         "return D420 + 7 after that",
                         {reset_low_us, presence_sample_us, after_sample_us});
    else
        emit_timing_line("Reset, cycles from the line's fall: low for D480 + 1, the return "
                         "D481 + 3 after the release",
                         {reset_low_us, 481});
    lib_emit_label("__owreset_");
    // Released first, so that the reset always begins with a fall.
    lib_emit_instructions({"Mov.w PRTA1,W4", "Mov.w PINM1,W5", "Dec2.w W4,W4", "Ior.w W5,[W4],[W4]",
                           "Add.w W4,#4,W4", "Com.w WREG5,WREG", "And.w W0,[W4],[W4]",
                           "Sub.w W4,#4,W4", "And.w W0,[W4],[W4]"});
    emit_slot_delay(reset_low_us);
    lib_emit_instruction("Ior.w W5,[W4],[W4]");
    if (presence) {
        // A low line after the release is a device's presence pulse: the rest of the reset
        // time is waited out and the carry set; a high line returns at once, the carry clear.
        emit_slot_delay(presence_sample_us);
        lib_emit_instructions({"Inc2.w W4,W4", "And.w W5,[W4],W0", "Bra NZ 1f"});
        emit_slot_delay(after_sample_us);
        lib_emit_instructions({"Bset.w SR,#0", "Bra 2f"});
        lib_emit_label("1");
        lib_emit_instruction("Bclr.w SR,#0");
        lib_emit_label("2");
    } else {
        emit_slot_delay(481);
    }
    lib_emit_return();
}
