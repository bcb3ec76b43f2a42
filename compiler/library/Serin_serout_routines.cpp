#include "compiler/library/Serin_serout_routines.h"

#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Library_line_emitters.h"
#include "compiler/procedures/Declare_settings.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace {

// The character's bits after the start bit, a parity bit included.
int character_bits() {
    return serial_data == 0 ? 8 : serial_data;
}

double fcy_mhz() {
    return clock_mhz() * 0.5;
}

std::int64_t cycles_per_ms() {
    return std::llround(clock_mhz() * 500.0);
}

// Cycles of a bit besides the microsecond delay's count, the same from one edge of the send
// loop to the next and from one sample of the receive loop to the next: the bit driver, the
// loop, the bit delay's own instructions and the microsecond delay's fixed part. The quarter
// bit's test costs the delay four more.
constexpr std::int64_t bit_loop_cycles = 44;
constexpr std::int64_t quarter_test_cycles = 4;

// The idle loops of the time-outs: the cycles of a round of the inner count, and what a count
// spends besides its rounds.
constexpr std::int64_t serin_round_cycles = 22;
constexpr std::int64_t serin_count_extra = 27;
constexpr std::int64_t serout_round_cycles = 15;
constexpr std::int64_t serout_count_extra = 19;

std::int64_t reload_for(std::int64_t round, std::int64_t extra) {
    const std::int64_t k =
        std::llround(static_cast<double>(cycles_per_ms() - extra) / static_cast<double>(round));
    return k < 1 ? 1 : (k > 65535 ? 65535 : k);
}

// The flow reader clears the watchdog when it is on, a cycle more a round.
std::int64_t serout_round() {
    return serout_round_cycles + (watchdog == 1 ? 1 : 0);
}
std::int64_t serout_extra() {
    return serout_count_extra + (watchdog == 1 ? 1 : 0);
}

// The flow pin driven low as an output, through its latch; W4 ends at its direction register.
void emit_flow_pin_low() {
    lib_emit_instructions({"Mov.w PRTA2,W4", "Mov.w PINM2,W5", "Mov.w #65535,W1", "Xor.w W5,W1,W0",
                           "Inc2.w W4,W4", "And.w W0,[W4],[W4]", "Sub.w W4,#4,W4",
                           "And.w W0,[W4],[W4]"});
}

// From the direction register to the latch, whose bit goes high.
void emit_flow_pin_high() {
    lib_emit_instructions({"Add.w W4,#4,W4", "Xor.w W5,[W4],[W4]"});
}

} // namespace

std::int32_t serinout_bit_correction(bool receive_tail) {
    const double overhead =
        static_cast<double>(bit_loop_cycles + (receive_tail ? quarter_test_cycles : 0));
    return static_cast<std::int32_t>(std::lround(20.0 - overhead / fcy_mhz()));
}

std::int64_t serin_timeout_reload() {
    return reload_for(serin_round_cycles, serin_count_extra);
}
std::int64_t serin_timeout_count_cycles() {
    return serin_round_cycles * serin_timeout_reload() + serin_count_extra;
}
std::int64_t serout_timeout_reload() {
    return reload_for(serout_round(), serout_extra());
}
std::int64_t serout_timeout_count_cycles() {
    return serout_round() * serout_timeout_reload() + serout_extra();
}

// ---- Receive ----

// The flow pin low while the character is awaited, high again once it came.
void write_serin_flow_routine() {
    request_library_routine("__serin_");
    lib_emit_global_label("__serin_flow_");
    lib_emit_instructions({"Push.w W2", "Push.d W4"});
    emit_flow_pin_low();
    lib_emit_rcall("__serin_");
    emit_flow_pin_high();
    // The address step cleared the carry the receive set.
    lib_emit_instruction("Bset.b SR,#0");
    lib_emit_instructions({"Pop.d W4", "Pop.w W2"});
    lib_emit_return();
}

// After a time-out the flow pin stays low and the carry is clear.
void write_serin_flow_timeout_routine() {
    request_library_routine("__serin_timeout_");
    lib_emit_global_label("__serin_flow_timeout_");
    lib_emit_instructions({"Push.w W2", "Push.d W4"});
    emit_flow_pin_low();
    lib_emit_rcall("__serin_timeout_");
    lib_emit_instructions({"Btss.w SR,#0", "Bra 1f"});
    emit_flow_pin_high();
    lib_emit_instruction("Bset.b SR,#0");
    lib_emit_label("1");
    lib_emit_instructions({"Pop.d W4", "Pop.w W2"});
    lib_emit_return();
}

// Polls the pin for a start bit, PP1 counts of a millisecond each.
void write_serin_timeout_routine() {
    request_library_routine("__serin_getbyte_");
    const std::int64_t k = serin_timeout_reload();
    lib_emit_line(".global __serin_timeout_");
    lib_emit_line("; Cycles for each count of PP1: " + std::to_string(serin_round_cycles) + " x " +
                  std::to_string(k) + " + " + std::to_string(serin_count_extra) + " = " +
                  std::to_string(serin_timeout_count_cycles()) + ", a millisecond");
    lib_emit_label("__serin_timeout_");
    lib_emit_instructions({"Push.w W1", "Push.w W2", "Push.d W6", "Push.w W9", "Push.d W10",
                           "Mov.w PRTA1,W6", "Mov.w PINM1,W7", "Mov.w PP1,W10", "Mov.w #0,W11"});
    lib_emit_label("1");
    lib_emit_clrwdt_or_nop();
    lib_emit_rcall("__serin_getbit_");
    lib_emit_instructions({"Btsc.w WREG9,#0", "Bra 2f"});
    lib_emit_rcall("__serin_getbyte_");
    lib_emit_instruction("Bra 3f");
    lib_emit_label("2");
    lib_emit_instructions(
        {"Dec.w WREG11", "Btsc.w SR,#0", "Bra 1b", "Dec.w WREG10", "Btss.w SR,#0", "Bra 3f"});
    lib_emit_instruction("Mov.w #" + std::to_string(k) + ",W11");
    lib_emit_instruction("Bra 1b");
    lib_emit_label("3");
    lib_emit_instructions({"Pop.d W10", "Pop.w W9", "Pop.d W6", "Pop.w W2", "Pop.w W1"});
    lib_emit_return();
}

void write_serin_routine() {
    request_library_routine("__serin_getbyte_");
    lib_emit_global_label("__serin_");
    lib_emit_instructions(
        {"Push.w W2", "Push.d W6", "Push.w W9", "Mov.w PRTA1,W6", "Mov.w PINM1,W7"});
    lib_emit_label("1");
    if (watchdog == 1) lib_emit_clrwdt();
    lib_emit_rcall("__serin_getbit_");
    lib_emit_instructions({"Btsc.w WREG9,#0", "Bra 1b"});
    lib_emit_rcall("__serin_getbyte_");
    lib_emit_instructions({"Pop.w W9", "Pop.d W6", "Pop.w W2"});
    lib_emit_return();
}

// The character after the start bit the caller saw: a quarter bit on, then one sample a bit.
// PP4H counts the 1 bits read; in parity mode its bit 0 is 1 exactly when the parity bit is
// wrong, outside it 0.
void write_serin_getbyte_routine() {
    request_library_routine("__serinout_shortdelay_");
    request_library_routine("__serinout_bitdelay_");
    const int n = character_bits();
    lib_emit_label("__serin_getbyte_");
    lib_emit_instructions({"Push.w W3", "Push.w W8"});
    lib_emit_rcall("__serinout_shortdelay_");
    lib_emit_instruction("Clr.b PP4H");
    if (serial_data != 0) lib_emit_instruction("Clr.b WREG2");
    lib_emit_instruction("Mov.b #" + std::to_string(n) + ",W0");
    lib_emit_instruction("Mov.b WREG,WREG3H");
    lib_emit_label("1");
    lib_emit_rcall("__serinout_bitdelay_");
    lib_emit_rcall("__serin_getbit_");
    lib_emit_instructions({"Btsc.w WREG9,#0", "Inc.b PP4H", "Rrc.b WREG9", "Rrc.b WREG2"});
    // Keeps the bit pushed out of W2 in W9 bit 0; otherwise a pad, so that a sample follows
    // the last one by the send loop's cycles.
    if (n == 9)
        lib_emit_instruction("Rlc.b WREG9");
    else
        lib_emit_clrwdt_or_nop();
    lib_emit_instructions({"Dec.b WREG3H", "Bra NZ,1b"});
    lib_emit_instructions({"Btsc.b PP0H,#5", "Bra 2f", "Clr.b PP4H", "Bra 3f"});
    lib_emit_label("2");
    lib_emit_instruction("Bclr.b WREG2,#7");
    if (serial_parity == 1) lib_emit_instruction("Inc.b PP4H");
    lib_emit_label("3");
    if (n == 9) lib_emit_instructions({"Rrc.b WREG9", "Rlc.b WREG2"});
    lib_emit_rcall("__serinout_bitdelay_");
    for (const int below : {8, 7, 6, 5})
        if (n >= 1 && n < below) lib_emit_instruction("Rrnc.b WREG2");
    lib_emit_instructions({"Bset.b SR,#0", "Mov.b W2,W0", "Ze W0,W0", "Pop.w W8", "Pop.w W3"});
    lib_emit_return();
    // The sampler: the pin an input, its level with the inversion applied shifted into W9.
    lib_emit_label("__serin_getbit_");
    lib_emit_instructions({"Dec2.w W6,W6", "Ior.w W7,[W6],[W6]", "Inc2.w W6,W6", "And.w W7,[W6],W0",
                           "Btsc.b PP0H,#6", "Xor.w W0,W7,W0", "Setm.w [W15]", "Add.w W0,[W15],W0",
                           "Rlc.b WREG9"});
    lib_emit_return();
}

// ---- Send ----

// Waits for the flow pin low, PP2 counts of a millisecond each; the carry clear when it did
// not come.
void write_serout_flow_timeout_routine() {
    request_library_routine("__serout_getflow_");
    request_library_routine("__serout_putbyte_");
    const std::int64_t k = serout_timeout_reload();
    lib_emit_line(".global __serout_flow_timeout_");
    lib_emit_line("; Cycles for each count of PP2: " + std::to_string(serout_round()) + " x " +
                  std::to_string(k) + " + " + std::to_string(serout_extra()) + " = " +
                  std::to_string(serout_timeout_count_cycles()) + ", a millisecond");
    lib_emit_label("__serout_flow_timeout_");
    lib_emit_instructions({"Push.w W2", "Push.d W4", "Push.d W10", "Mov.b WREG,WREG3",
                           "Mov.w PRTA2,W4", "Mov.w PINM2,W5", "Mov.w PP2,W10", "Mov.w #0,W11"});
    lib_emit_label("1");
    lib_emit_rcall("__serout_getflow_");
    lib_emit_instruction("Bra C,2f");
    lib_emit_rcall("__serout_putbyte_");
    lib_emit_instruction("Bra _serout_flow_timeout_exit_");
    lib_emit_label("2");
    lib_emit_instructions(
        {"Dec.w WREG11", "Bra C,1b", "Dec.w WREG10", "Bra NC,_serout_flow_timeout_exit_"});
    lib_emit_instruction("Mov.w #" + std::to_string(k) + ",W11");
    lib_emit_instruction("Bra 1b");
    lib_emit_label("_serout_flow_timeout_exit_");
    lib_emit_instructions({"Pop.d W10", "Pop.d W4", "Pop.w W2"});
    lib_emit_return();
}

void write_serout_flow_routine() {
    request_library_routine("__serout_getflow_");
    request_library_routine("__serout_putbyte_");
    lib_emit_global_label("__serout_flow_");
    lib_emit_instructions(
        {"Push.w W2", "Push.d W4", "Mov.b WREG,WREG3", "Mov.w PRTA2,W4", "Mov.w PINM2,W5"});
    lib_emit_label("1");
    lib_emit_rcall("__serout_getflow_");
    lib_emit_instruction("Bra C,1b");
    lib_emit_rcall("__serout_putbyte_");
    lib_emit_instructions({"Pop.d W4", "Pop.w W2"});
    lib_emit_return();
}

// Falls into the send tail, which follows it.
void write_serout_routine() {
    request_library_routine("__serout_putbyte_");
    lib_emit_global_label("__serout_");
    lib_emit_instruction("Mov.b WREG,WREG3");
}

// A start bit, the character's bits (the last one the parity bit in parity mode), a stop bit,
// then PP1 milliseconds. Each path from one edge to the next takes the same cycles. W0 comes
// back as it went: the number and repeat routines send the same W0 again.
void write_serout_putbyte_routine() {
    request_library_routine("__serinout_bitdelay_");
    request_library_routine("__delay__ms_");
    const int n = character_bits();
    lib_emit_label("__serout_putbyte_");
    lib_emit_instructions({"Push.w W0", "Push.w W1", "Push.w W2", "Push.d W6", "Push.w W9",
                           "Mov.w PRTA1,W6", "Inc2.w W6,W6", "Mov.w PINM1,W7", "Mov.b #128,W0",
                           "And.b WREG9H"});
    lib_emit_instruction("Mov.b #" + std::to_string(n) + ",W0");
    lib_emit_instructions({"Mov.b WREG,WREG3H", "Bclr.b WREG9,#0"});
    lib_emit_label("1");
    lib_emit_instructions({"Btsc.w WREG9,#0", "Inc.b WREG9H"});
    lib_emit_rcall("__serout_putbit_");
    lib_emit_instructions({"Rrc.b WREG3", "Rlc.b WREG9", "Dec.b WREG3H", "Bra NZ,1b"});
    if (serial_parity == 1)
        lib_emit_instruction("Inc.b WREG9H");
    else
        lib_emit_clrwdt_or_nop();
    lib_emit_instructions({"Btss.b PP0H,#5", "Bra 2f", "Rrc.b WREG9H,WREG", "Rlc.b WREG9"});
    lib_emit_label("2");
    lib_emit_rcall("__serout_putbit_");
    lib_emit_instruction("Repeat #4");
    lib_emit_clrwdt_or_nop();
    lib_emit_instruction("Bset.b WREG9,#0");
    lib_emit_rcall("__serout_putbit_");
    lib_emit_instructions({"Cp0.w PP1", "Bra Z,3f", "Mov.w PP1,W1"});
    lib_emit_rcall("__delay__ms_");
    lib_emit_label("3");
    lib_emit_instructions(
        {"Bset.w SR,#0", "Pop.w W9", "Pop.d W6", "Pop.w W2", "Pop.w W1", "Pop.w W0"});
    lib_emit_return();
    // The bit driver: W6 at the pin's latch, W9 bit 0 the bit. The latch is read and written,
    // never the port, so that the other pins' latches keep their values.
    lib_emit_label("__serout_putbit_");
    lib_emit_instructions({"Ior.w W7,[W6],W0", "Btss.b PP0H,#7", "Bra 1f"});
    // Open: the latch at the driven level, the pin an output for it and an input otherwise.
    lib_emit_instructions({"Btss.b PP0H,#6", "Xor.w W0,W7,W0", "Mov.w W0,[W6]", "Sub.w W6,#4,W6",
                           "Ior.w W7,[W6],W0", "Btss.w WREG9,#0", "Xor.w W0,W7,W0", "Mov.w W0,[W6]",
                           "Bra 2f"});
    // Driven: the level first, then the pin an output.
    lib_emit_label("1");
    lib_emit_instructions({"Btss.w WREG9,#0", "Xor.w W0,W7,W0", "Btsc.b PP0H,#6", "Xor.w W0,W7,W0",
                           "Mov.w W0,[W6]", "Com.w W7,W0", "Sub.w W6,#4,W6", "And.w W0,[W6],[W6]"});
    lib_emit_label("2");
    lib_emit_instruction("Add.w W6,#4,W6");
    lib_emit_bra("__serinout_bitdelay_");
}

// Carry set while the flow pin is high. The pin is read from its port.
void write_serout_getflow_routine() {
    lib_emit_label("__serout_getflow_");
    if (watchdog == 1) lib_emit_clrwdt();
    lib_emit_instructions(
        {"Dec2.w W4,W4", "Ior.w W5,[W4],[W4]", "Inc2.w W4,W4", "And.w W5,[W4],W0", "Dec.w W0,W0"});
    lib_emit_return();
}

// ---- The shared bit delay ----

void write_serinout_shortdelay_routine() {
    request_library_routine("__serinout_bitdelay_");
    lib_emit_label("__serinout_shortdelay_");
    lib_emit_instruction("Bset.w WREG9,#14");
}

// W3 := (PP0 & 8191) + K, K added or, when negative, subtracted, with the carry or borrow into
// the high byte; then W3 microseconds, or a quarter of them on the quarter-bit request.
void write_serinout_bitdelay_routine() {
    request_library_routine("__delay__us_");
    const bool quarter = is_library_routine_required("__serinout_shortdelay_");
    const std::int32_t k = serinout_bit_correction(quarter);
    const std::uint32_t magnitude = static_cast<std::uint32_t>(k < 0 ? -k : k);
    const std::string add = k < 0 ? "Sub.b" : "Add.b";
    lib_emit_line("; K = " + std::to_string(k) + ": a bit lasts " +
                  std::to_string(bit_loop_cycles + (quarter ? quarter_test_cycles : 0)) +
                  " cycles and the microsecond delay's count of W3");
    lib_emit_label("__serinout_bitdelay_");
    lib_emit_instructions({"Push.d W2", "Mov.b PP0H,WREG", "And.b W0,#31,W0", "Mov.b WREG,WREG3H"});
    if ((magnitude >> 8) != 0) {
        lib_emit_instruction("Mov.b #" + std::to_string(magnitude >> 8) + ",W0");
        lib_emit_instruction(add + " WREG3H");
    }
    lib_emit_instruction("Mov.b PP0,WREG");
    lib_emit_instruction(add + " #" + std::to_string(magnitude & 255) + ",W0");
    lib_emit_instruction("Mov.b WREG,WREG3");
    lib_emit_instruction(k < 0 ? "Btss.w SR,#0" : "Btsc.w SR,#0");
    lib_emit_instruction(k < 0 ? "Dec.b WREG3H" : "Inc.b WREG3H");
    if (!quarter) {
        lib_emit_instruction("Mov.w W3,W0");
        lib_emit_call("__delay__us_");
    } else {
        lib_emit_instructions({"Btsc.w WREG9,#14", "Bra 1f", "Mov.w W3,W0"});
        lib_emit_call("__delay__us_");
        lib_emit_instruction("Bra 2f");
        lib_emit_label("1");
        lib_emit_instructions({"Bclr.w WREG9,#14", "Lsr.w WREG3", "Lsr.w WREG3", "Mov.w W3,W0"});
        lib_emit_call("__delay__us_");
        lib_emit_label("2");
    }
    lib_emit_instructions({"Pop.d W2"});
    lib_emit_return();
}
