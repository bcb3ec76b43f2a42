#include "compiler/library/Lcd_routines.h"

#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Glcd_routines.h"
#include "compiler/library/Library_line_emitters.h"
#include "compiler/library/String_copy_routines.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/scan/Diagnostics.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

void write_alcd_cls_routine() {
    request_library_routine("__delay__us_");
    lib_emit_line(".global __gen__cls");
    lib_emit_line(".global _alcd__cls_");
    lib_emit_label("_alcd__cls_");
    lib_emit_instructions({"Clr.b BPF", "Mov.w #1,W0", "Mov.w W0,__OSM"});
    lib_emit_label("__gen__cls");
    lib_emit_instructions({"Mov.w #254,W0", "Call __send__byte_", "Mov.w #1,W0",
                           "Call __send__byte_", "Mov.w #5000,W0", "Goto __delay__us_"});
}

namespace {

// W4 := the column less one (a column of 0 as 1).
void emit_column_to_w4() {
    lib_emit_instructions({"Ze W0,W4", "Cp0.w WREG4", "Bra LEU,1f", "Dec.w WREG4"});
    lib_emit_label("1");
}

void emit_prefix() {
    lib_emit_instructions({"Mov.w #254,W0", "Call __send__byte_"});
}

// Four lines: each line's start tested in turn (line 0 as line 1); a line above 4 is sent as
// it is.
void write_four_line_cursor() {
    emit_column_to_w4();
    emit_prefix();
    struct Line_start {
        int line;
        int start;
    };
    static constexpr std::array<Line_start, 5> starts = {
        {{0, 128}, {1, 128}, {2, 192}, {3, 148}, {4, 212}}};
    for (const Line_start& s : starts) {
        if (s.line == 0) {
            lib_emit_instructions({"cp0.b WREG6", "Bra NZ,1f"});
        } else {
            lib_emit_instruction("Mov.b #" + std::to_string(s.line) + ",W0");
            lib_emit_instructions({"cp.b WREG6", s.line == 4 ? "Bra NZ,2f" : "Bra NZ,1f"});
        }
        lib_emit_instruction("Mov.b #" + std::to_string(s.start) + ",W6");
        lib_emit_instruction("Bra 2f");
        if (s.line != 4) lib_emit_label("1");
    }
    lib_emit_label("2");
    lib_emit_instructions({"Mov.b WREG4,WREG", "add.b WREG6,WREG", "Call __send__byte_"});
}

// One or two lines: the start is 64 times the line plus one.
void write_two_line_cursor() {
    emit_column_to_w4();
    lib_emit_instructions({"Ze W6,W0", "Mov.w #64,W2", "mul.uu W0,W2,W0", "Mov.w W0,W5",
                           "Mov.w #64,W0", "Add.w WREG5,WREG", "Add.w W4,W0,W4"});
    emit_prefix();
    lib_emit_instructions({"Mov.w W4,W0", "Call __send__byte_"});
}

} // namespace

void write_cursor_routine() {
    lib_emit_global_label("__cursor");
    lib_emit_instruction("push.d W4");
    if (lcd_lines > 2)
        write_four_line_cursor();
    else
        write_two_line_cursor();
    lib_emit_instructions({"pop.d W4", "Return"});
}

void write_const_cursor_routine() {
    request_library_routine("__send__byte_");
    lib_emit_line(".global __lcd__const_cursor");
    lib_emit_line(".global __const_cursor");
    lib_emit_label("__lcd__const_cursor");
    lib_emit_instructions({"Mov.w #1,W2", "Mov.w W2,__OSM"});
    lib_emit_label("__const_cursor");
    lib_emit_instructions(
        {"Push.w W0", "Mov.w #254,W0", "Call __send__byte_", "Pop.w W0", "Goto __send__byte_"});
}

namespace {

Lib_byte_pin en_latch() {
    return lib_byte_pin(lib_to_latch_register_name(lcd_enpin.port), lcd_enpin.pin);
}
Lib_byte_pin rs_latch() {
    return lib_byte_pin(lib_to_latch_register_name(lcd_rspin.port), lcd_rspin.pin);
}

void emit_bit(const char* op, const Lib_byte_pin& pin) {
    lib_emit_instruction(std::string(op) + " " + pin.reg + ",#" + std::to_string(pin.bit));
}

// The data lines' byte register: the data pin's port, its high byte from pin 8 up.
std::string data_register(const std::string& reg) {
    return lib_byte_pin(reg, lcd_dtpin.pin).reg;
}
// In 4-bit mode the nibble of the byte that carries the data: the low one for pin 0 and 8.
bool low_nibble() {
    return lcd_dtpin.pin % 8 == 0;
}

// A wait of us microseconds, exactly its cycles in line while a repeat holds them, else the
// microsecond delay (W0 and W2 change).
void emit_wait_us(std::uint32_t us) {
    if (us == 0) return;
    const long double product = static_cast<long double>(us) * (clock_mhz() * 0.5);
    const std::uint64_t cycles = product > 0 ? static_cast<std::uint64_t>(product) : 0;
    if (cycles < 2 || cycles - 2 <= max_repeat_count) {
        lib_emit_cycle_delay(cycles);
        return;
    }
    request_library_routine("__delay__us_");
    lib_emit_instruction("Mov.w #" + std::to_string(us) + ",W0");
    lib_emit_call("__delay__us_");
}

// RS leads E's rise by the controller's address set-up at 3.3 V (tAS); the header gives the
// bus's cycles at Xtal 80.
constexpr double rs_setup_ns = 60;

// The cycles from a data byte's RS rising to E's rise with no pad: on the 8-bit bus E rises in
// the next instruction; the 4-bit bus has the Swap (data from pin 0 or 8) and the skipping Btss
// before it. A command's RS is low from the bus set-up at the call's start.
std::uint64_t data_rs_to_en_cycles() {
    return lcd_interface == 8 ? 1 : (low_nibble() ? 1 : 0) + 2 + 1;
}

// Instruction cycles in the time at the oscillator, rounded up.
std::uint64_t cycles_in(double ns) {
    const double cycles = std::ceil(ns * clock_mhz() * 0.5 / 1000.0 - 1e-9);
    return cycles > 0 ? static_cast<std::uint64_t>(cycles) : 0;
}

// The cycles RS must lead E's rise by beyond the path's own.
void emit_rs_setup(std::uint64_t path_cycles) {
    const std::uint64_t needed = cycles_in(rs_setup_ns);
    if (needed > path_cycles) lib_emit_cycle_delay(needed - path_cycles);
}

// About a microsecond: the enable pulse, and the pause between two nibbles from 20 MHz up.
void emit_one_us() {
    lib_emit_instruction("Repeat #" +
                         std::to_string(static_cast<std::int64_t>(clock_mhz() * 0.5 * 1.0) - 2));
    lib_emit_clrwdt_or_nop();
}
void emit_enable_pulse() {
    if (static_cast<std::int64_t>(clock_mhz()) <= 8)
        lib_emit_bra("$ + 2");
    else
        emit_one_us();
}

// The pins to outputs, EN and RS low first; W0 is the character again after.
void emit_bus_setup() {
    emit_bit("Bclr.b", en_latch());
    emit_bit("Bclr.b", rs_latch());
    emit_bit("Bclr.b", lib_byte_pin(lib_to_tris_register_name(lcd_enpin.port), lcd_enpin.pin));
    emit_bit("Bclr.b", lib_byte_pin(lib_to_tris_register_name(lcd_rspin.port), lcd_rspin.pin));
    const std::string tris = data_register(lib_to_tris_register_name(lcd_dtpin.port));
    if (lcd_interface == 8) {
        lib_emit_clr_b(tris);
        return;
    }
    lib_emit_mov_b_literal(low_nibble() ? "240" : "15");
    lib_emit_and_b(tris, 1);
    lib_emit_instruction("Mov.b WREG4H,WREG");
}

// The controller into its interface from any state: the function set 3 three times (the
// first after the power-on wait), then in 4-bit mode the nibble 2, which a controller left
// between two nibbles by a reset of the part alone also comes back from. Then the function
// set, the display on with the cursor off, and the entry mode.
void emit_initialisation() {
    lib_emit_label("1");
    lib_emit_instructions({"Mov.w #15000,W0", "Call __delay__us_", "Mov.b #51,W0",
                           "Mov.b WREG,WREG4", "Rcall __print__lp", "Mov.w #5000,W0",
                           "Call __delay__us_", "Rcall __print__lp"});
    emit_wait_us(100);
    lib_emit_rcall("__print__lp");
    const bool one_line = lcd_lines == 1;
    if (lcd_interface == 8) {
        lib_emit_mov_b_literal(one_line ? "48" : "56");
    } else {
        lib_emit_instructions({"Mov.b #34,W0", "Mov.b WREG,WREG4", "Rcall __print__lp"});
        lib_emit_mov_b_literal(one_line ? "32" : "40");
    }
    lib_emit_rcall("__print__send_command");
    lib_emit_mov_b_literal("12");
    lib_emit_rcall("__print__send_command");
    lib_emit_mov_b_literal("6");
    lib_emit_rcall("__print__send_command");
    lib_emit_bset("BPF", 1);
    lib_emit_instructions({"Mov.b WREG4H,WREG", "Rcall __print__skip1", "Bra __print__exit"});
}

// A pending command goes with RS low and waits the command delay, clear and home included;
// a byte with bit 7 set and none pending is the prefix of a command; any other is data.
void emit_byte_kinds() {
    lib_emit_label("__print__send_command");
    lib_emit_bset("BPF", 0);
    lib_emit_label("__print__skip1");
    lib_emit_instruction("Mov.b WREG,WREG4");
    lib_emit_btss("BPF", 0);
    lib_emit_bra("__print__set_com_mode");
    emit_bit("Bclr.b", rs_latch());
    lib_emit_rcall("__print__send_data");
    emit_wait_us(lcd_commandus);
    lib_emit_return();
    lib_emit_label("__print__set_com_mode");
    lib_emit_bset("BPF", 0);
    lib_emit_btsc("WREG0", 7);
    lib_emit_return();
    emit_bit("Bset.b", rs_latch());
    emit_rs_setup(data_rs_to_en_cycles());
}

// The byte in W4 on the bus: whole, or as two nibbles, the high one first (BPF bit 0 set on
// entry; __print__lp alone sends one nibble). The data pins are written through their latch,
// so that the port's other pins keep theirs.
void emit_send_data() {
    lib_emit_label("__print__send_data");
    const std::string latch = data_register(lib_to_latch_register_name(lcd_dtpin.port));
    if (lcd_interface == 8) {
        lib_emit_label("__print__lp");
        emit_bit("Bset.b", en_latch());
        lib_emit_instruction("Mov.b WREG4,WREG");
        lib_emit_mov_b_wreg_to(latch);
        emit_enable_pulse();
        lib_emit_bclr("BPF", 0);
        emit_bit("Bclr.b", en_latch());
    } else {
        const bool low = low_nibble();
        if (low) lib_emit_instruction("Swap.b W4");
        lib_emit_btss("BPF", 0);
        lib_emit_label("__print__lp");
        lib_emit_bclr("BPF", 0);
        emit_bit("Bset.b", en_latch());
        lib_emit_mov_b_literal(low ? "240" : "15");
        lib_emit_and_b(latch, 1);
        lib_emit_instruction("Mov.b WREG4,WREG");
        lib_emit_and_b_literal(low ? "15" : "240");
        lib_emit_ior_b(latch, 1);
        emit_enable_pulse();
        emit_bit("Bclr.b", en_latch());
        lib_emit_instruction("Swap.b W4");
        if (static_cast<std::int64_t>(clock_mhz()) >= 20) emit_one_us();
        lib_emit_btsc("BPF", 0);
        lib_emit_bra("__print__lp");
    }
    emit_wait_us(lcd_dataus);
    lib_emit_return();
}

void write_character_lcd_print() {
    lib_report_lcd_bus_clashes(lcd_interface == 8 ? 0xFF
                               : low_nibble()     ? 0x0F
                                                  : 0xF0,
                               {{"LCD_RSPIN", lcd_rspin.port, lcd_rspin.pin},
                                {"LCD_ENPIN", lcd_enpin.port, lcd_enpin.pin}});
    lib_emit_global_label("__print");
    lib_emit_instructions({"Push.w W4", "Push.d W2", "Mov.b WREG,WREG4H"});
    emit_bus_setup();
    lib_emit_btss("BPF", 1);
    lib_emit_bra("1f");
    lib_emit_instructions({"Rcall __print__skip1", "Bra __print__exit"});
    emit_initialisation();
    emit_byte_kinds();
    emit_send_data();
    lib_emit_label("__print__exit");
    if (is_library_routine_required("__serout_flow_timeout_")) lib_emit_set_carry();
    lib_emit_instructions({"Mov.b WREG4H,WREG", "Pop.d W2", "Pop.w W4", "Return"});
}

} // namespace

bool character_lcd_selected() {
    return lcd_type == 0;
}

// The other graphic displays print through the __print of the program's include files.
void write_print_routine() {
    if (lcd_type == 0)
        write_character_lcd_print();
    else if (lcd_type == 1)
        write_glcd_print_routine();
}

void write_print_code_string_routine() {
    request_library_routine("__print");
    lib_emit_global_label("__print__code_string");
    const bool pages = access_upper_64k != 0;
    if (pages) lib_emit_instruction("Mov.w #0,W2");
    lib_emit_label("__print__mstrlp1");
    read_code_byte("W0", "W1", "W3");
    lib_emit_instructions({"Cp0.b W3", "Bra Z,__print__mstr__ret", "Push.d W0", "Push.w W2",
                           "Mov.w W3,W0", "Call __print", "Pop.w W2", "Pop.d W0"});
    if (pages)
        lib_emit_instructions({"Inc.w W2,W2", "Bra NZ,__print__mstrlp1"});
    else
        lib_emit_bra("__print__mstrlp1");
    lib_emit_label("__print__mstr__ret");
    restore_table_page();
    lib_emit_return();
}
