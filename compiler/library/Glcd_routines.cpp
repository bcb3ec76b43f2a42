/*
 * Writes the assembler text of a graphic LCD library into the program being compiled: the C++ runs
 * at compile time, and the emitted lines run later on the microcontroller. At the bottom is a
 * KS0108 driver that strobes bytes over an eight-bit bus; pixels, lines, circles, boxes, text and
 * byte access are built on it. The emitted routines share the column and page in _Glcd_Xpos and
 * _Glcd_Ypos, the line ends in the _glcd_ variables, and two BPF bits: bit 1 for an initialised
 * display, bit 2 for drawing or erasing. A transfer waits for the controller to be idle, sets the
 * control lines, then pulses EN, with pads worked out from the declared clock. Writers request the
 * blocks they call, and blocks with several entry labels are guarded against being written twice.
 */
#include "compiler/library/Glcd_routines.h"

#include "compiler/board/Lcd_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Library_line_emitters.h"
#include "compiler/library/String_copy_routines.h"
#include "compiler/procedures/Declare_settings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace {

void set_pin(const Pin_setting& pin) {
    const Lib_byte_pin at = lib_byte_pin(lib_to_latch_register_name(pin.port), pin.pin);
    lib_emit_instruction("bset.b " + at.reg + ",#" + std::to_string(at.bit));
}
void clear_pin(const Pin_setting& pin) {
    const Lib_byte_pin at = lib_byte_pin(lib_to_latch_register_name(pin.port), pin.pin);
    lib_emit_instruction("bclr.b " + at.reg + ",#" + std::to_string(at.bit));
}
void output_pin(const Pin_setting& pin) {
    const Lib_byte_pin at = lib_byte_pin(lib_to_tris_register_name(pin.port), pin.pin);
    lib_emit_instruction("bclr.b " + at.reg + ",#" + std::to_string(at.bit));
}

// The data bus: one byte of the data port, its high byte from pin 8 up or as PORTxH.
std::string bus_port() {
    // Reads go through the port register, which shows the pin levels; the latch would give back
    // the last byte written.
    return lib_byte_pin(lcd_dtpin.port, lcd_dtpin.pin).reg;
}
std::string bus_latch() {
    return lib_byte_pin(lib_to_latch_register_name(lcd_dtpin.port), lcd_dtpin.pin).reg;
}
std::string bus_tris() {
    return lib_byte_pin(lib_to_tris_register_name(lcd_dtpin.port), lcd_dtpin.pin).reg;
}
void bus_input() {
    lib_emit_instruction("setm.b " + bus_tris());
}
void bus_output() {
    lib_emit_instruction("clr.b " + bus_tris());
}

// The bit test skips the call once bit 1 of BPF is set, which the initialisation does as its last
// step. The call may stand where W0 already holds an argument, because the initialisation saves
// it.
void init_test(const char* form) {
    lib_emit_instruction(std::string(form) + " BPF,#1");
    lib_emit_rcall("__KS0108_hInitialise_");
}
void init_test() {
    init_test("Btss.b");
}

// The text, clear, cursor and drawing routines are the KS0108 display's; other graphic
// displays bring their own from the program's include files.
bool ks0108_selected() {
    return lcd_type == 1;
}

// The driver's block, which every routine here calls.
void request_driver() {
    request_library_routine("__KS0108_hCheckPage_");
}

// Whether a label of a block that holds several comes after one already required: the block
// was written (or kept out) there.
bool earlier_one_required(std::span<const std::string_view> labels, std::string_view label) {
    // Looks only at labels listed before the asked one, so the order of the label arrays decides
    // which request writes the block. The first label in a list never finds an earlier one and so
    // gets the text written.
    for (std::string_view earlier : labels) {
        if (earlier == label) return false;
        if (is_library_routine_required(earlier)) return true;
    }
    return false;
}

// An off-display position (a column above 127 or a page above 7) as Z clear, W0 kept.
void test_position_on_display() {
    // Z survives the final pop, which leaves the status flags alone, so the caller can branch on
    // it directly. Column 128 shifted right by 7 is 1 and gives NZ; column 127 gives 0 and lets
    // the page test decide.
    lib_emit_instructions({"push.w W0", "Mov.w _Glcd_Xpos,W0", "Lsr.w W0,#7,W0", "Bra NZ,1f",
                           "Mov.w _Glcd_Ypos,W0", "Lsr.w W0,#3,W0"});
    lib_emit_label("1");
    lib_emit_instruction("pop.w W0");
}

// Instruction cycles in the time at the oscillator, rounded up.
std::uint64_t cycles_in(double ns) {
    // An instruction cycle takes two oscillator periods, hence the 0.5. At 80 MHz, 140 ns is 5.6
    // cycles and becomes 6. The small subtraction keeps a product that should be whole, such as 18
    // for 450 ns, from being rounded up by floating-point noise.
    return static_cast<std::uint64_t>(std::ceil(ns * clock_mhz() * 0.5 / 1000.0 - 1e-9));
}

// The pad that holds EN high, and its length in cycles.
std::uint64_t strobe_pad() {
    std::uint64_t repeats = 0;
    if (glcd_strobe_delay != 0) {
        repeats = glcd_strobe_delay;
    } else {
        // With no declared delay the pad grows with the clock. The limits are exclusive: 40 MHz
        // gives 9 repeats, 41 MHz gives 19.
        const auto n = static_cast<long>(std::trunc(clock_mhz()));
        if (n > 40)
            repeats = 19;
        else if (n > 16)
            repeats = 9;
        else if (n > 8)
            repeats = 4;
    }
    if (repeats != 0) lib_emit_instruction("Repeat #" + std::to_string(repeats));
    lib_emit_clrwdt_or_nop();
    // Repeat #n takes one cycle itself and runs the following instruction n + 1 times, so 19
    // repeats last 21 cycles. The Repeat must stay directly in front of the padded instruction,
    // and this count must follow any change to the emitted lines.
    return repeats == 0 ? 1 : repeats + 2;
}

// The address set-up (RS, RW and the chip selects to EN's rise, tASU).
constexpr double address_setup_ns = 140;
// The callers of the read strobe raise RW one instruction before their Rcall, so that EN rises
// this many cycles after it with no pad; the command write clears RS as many before.
constexpr std::uint64_t rw_to_read_strobe_cycles = 4;
// Counted along the path in write_send_routines: the branch to __KS0108_hSendLCD_ (2), the move to
// the latch (1), the branch to the strobe (2) and the set of EN (1). Adding or removing an
// instruction there changes this number.
constexpr std::uint64_t rs_to_command_strobe_cycles = 6;

// The pad that makes the path's cycles from an address line's change to EN's rise the set-up.
void emit_address_setup(std::uint64_t path_cycles) {
    const std::uint64_t needed = cycles_in(address_setup_ns);
    // At 80 MHz the set-up needs 6 cycles: the read path with its 4 gets 2 more, the command path
    // with its 6 gets none. The comparison also keeps the unsigned subtraction from wrapping.
    if (needed > path_cycles) lib_emit_cycle_delay(needed - path_cycles);
}

// Every access starts with the busy test, whose strobe rises 9 cycles into
// __KS0108_hWaitForIdle_ at the soonest; with the return and the cycle after the fall, EN
// rises again no sooner than this many cycles after the write strobe's fall.
constexpr std::uint64_t cycles_from_fall_to_next_rise = 1 + 3 + 9;

// The write strobe; after it, what the E cycle of 1 us still asks for.
void write_strobe() {
    // Expects the byte on the latch and RS, RW and the chip selects already settled.
    // __KS0108_hSendLCD_ enters it by a jump, so its return goes straight back to the caller of
    // the send routine.
    lib_emit_global_label("__KS0108_hStrobeEN_");
    set_pin(lcd_enpin);
    // The added cycle is the instruction that clears EN, during which the line is still high.
    const std::uint64_t high = strobe_pad() + 1;
    clear_pin(lcd_enpin);
    lib_emit_clrwdt_or_nop();
    const std::uint64_t cycle = cycles_in(1000);
    // At 80 MHz the 1 us cycle is 40 instruction cycles; EN is high for 21 + 1 = 22, and 13 pass
    // before the next rise, so 5 are left to wait. On a slow clock the path alone is long enough
    // and nothing is added.
    if (cycle > high + cycles_from_fall_to_next_rise)
        lib_emit_cycle_delay(cycle - high - cycles_from_fall_to_next_rise);
    lib_emit_return();
}

// The read strobe of the status and data reads: the bus into W0's low byte while EN is high,
// once the controller's data delay (320 ns) has passed; EN high 450 ns at least, and as long
// as the write strobe with a declared strobe delay; the next strobe no sooner than 1 us after
// this one rose.
void write_read_strobe() {
    lib_emit_label("__KS0108_hReadEN_");
    const std::uint64_t high = cycles_in(450);
    // EN stays high for this wait plus the read and the clear, hence the 2 taken off the 450 ns.
    // At 80 MHz the candidates are 13, 1 and 18 - 2 = 16, so 16 is used. The test for more than 2
    // prevents an unsigned wrap on slow clocks.
    std::uint64_t before_read =
        std::max<std::uint64_t>({cycles_in(320), 1, high > 2 ? high - 2 : 0});
    if (glcd_strobe_delay != 0)
        before_read = std::max<std::uint64_t>(before_read, std::uint64_t{glcd_strobe_delay} + 2);
    const std::uint64_t cycle = cycles_in(1000);
    emit_address_setup(rw_to_read_strobe_cycles);
    set_pin(lcd_enpin);
    lib_emit_cycle_delay(before_read);
    // The byte move leaves the upper half of W0 as it was, so callers that need a whole word
    // extend it with Ze afterwards.
    lib_emit_instruction("Mov.b " + bus_port() + ",WREG");
    clear_pin(lcd_enpin);
    if (cycle > before_read + 2) lib_emit_cycle_delay(cycle - before_read - 2);
    lib_emit_return();
}

// Bit 6 of the column picks the half of the display. The selects work active low: columns 0 to 63
// pull CS1 low and raise CS2, columns 64 to 127 the reverse. It touches no working register, so a
// byte waiting in W0 is unharmed.
void write_check_page() {
    lib_emit_global_label("__KS0108_hCheckPage_");
    lib_emit_instructions({"Btss.w _Glcd_Xpos,#6", "Bra 1f"});
    set_pin(lcd_cs1pin);
    clear_pin(lcd_cs2pin);
    lib_emit_instruction("Bra 2f");
    lib_emit_label("1");
    clear_pin(lcd_cs1pin);
    set_pin(lcd_cs2pin);
    lib_emit_label("2");
    lib_emit_return();
}

// Reads the status with RS low and RW high until the busy bit clears. W0 is saved because it
// usually carries the byte about to be sent. On return RW is low, the bus drives outward and RS is
// high, which is the state a data write needs; commands and data reads change it from there.
void write_wait_for_idle() {
    lib_emit_global_label("__KS0108_hWaitForIdle_");
    lib_emit_instructions({"push.w W0", "push.w W9"});
    clear_pin(lcd_rspin);
    bus_input();
    set_pin(lcd_rwpin);
    // Bounds the wait at 65535 status reads, so a display that is absent or stays busy delays the
    // program but cannot hang it. Running out is not reported; the access simply goes ahead.
    lib_emit_instruction("Mov.w #65535,W9");
    lib_emit_label("1");
    lib_emit_rcall("__KS0108_hReadEN_");
    // Bit 7 of the status is the busy flag. When it is clear the branch leaves the loop; when it
    // is set the branch is skipped and the counter decides.
    lib_emit_instructions({"Btss.w WREG0,#7", "Bra 2f", "Dec.w WREG9", "Bra NZ,1b"});
    lib_emit_label("2");
    // RW falls before the port is turned to output, so the display has been told to stop driving
    // the bus by the time the microcontroller starts.
    clear_pin(lcd_rwpin);
    bus_output();
    set_pin(lcd_rspin);
    lib_emit_instructions({"pop.w W9", "pop.w W0", "Return"});
}

// __KS0108_hSendLCD_ puts W0's low byte on the latch and jumps to the strobe; the other two
// entries wait for idle first. A command needs RS low and must clear it after the wait, which
// leaves it high; a data byte relies on that high level and sets nothing.
void write_send_routines() {
    lib_emit_global_label("__KS0108_hSendLCD_");
    lib_emit_instructions({"Mov.b WREG," + bus_latch(), "Bra __KS0108_hStrobeEN_"});
    lib_emit_global_label("__KS0108_hSendCommand_");
    lib_emit_rcall("__KS0108_hWaitForIdle_");
    clear_pin(lcd_rspin);
    emit_address_setup(rs_to_command_strobe_cycles);
    lib_emit_instruction("Bra __KS0108_hSendLCD_");
    lib_emit_global_label("__KS0108_hSendData_");
    lib_emit_instructions({"Rcall __KS0108_hWaitForIdle_", "Bra __KS0108_hSendLCD_"});
}

// A dummy read fills the controller's output latch, the second read gives the byte.
void write_get_data() {
    lib_emit_global_label("__KS0108_hGetData_");
    for (int read = 0; read < 2; ++read) {
        // The wait is repeated for both reads and drops RW and turns the bus outward each time, so
        // RW and the direction have to be set again after it. It restores W0 too, so the value
        // returned is that of the second strobe.
        lib_emit_rcall("__KS0108_hWaitForIdle_");
        set_pin(lcd_rwpin);
        bus_input();
        lib_emit_rcall("__KS0108_hReadEN_");
    }
    clear_pin(lcd_rwpin);
    bus_output();
    lib_emit_return();
}

// Sends the column and page as commands to the selected half, so the chip select has to come
// first. For column 70 and page 3 it sends 64 | 70 = 70, column 6 of the second controller, and
// 184 | 3 = 187. The caller must keep the column below 128: at 128 the OR gives 192, a different
// command. W0 is kept for the data byte that usually follows.
void write_set_position() {
    lib_emit_global_label("__KS0108_hSetPosition_");
    lib_emit_instructions({"push.w W0", "Rcall __KS0108_hCheckPage_", "Mov.b #64,W0",
                           "ior.b _Glcd_Xpos,WREG", "Rcall __KS0108_hSendCommand_", "Mov.b #184,W0",
                           "ior.b _Glcd_Ypos,WREG", "Rcall __KS0108_hSendCommand_", "pop.w W0",
                           "Return"});
}

void write_initialise() {
    lib_emit_global_label("__KS0108_hInitialise_");
    lib_emit_instruction("push.w W0");
    output_pin(lcd_enpin);
    clear_pin(lcd_enpin);
    output_pin(lcd_rspin);
    output_pin(lcd_rwpin);
    output_pin(lcd_cs1pin);
    clear_pin(lcd_cs1pin);
    output_pin(lcd_cs2pin);
    clear_pin(lcd_cs2pin);
    bus_output();
    lib_emit_instruction("clr.b " + bus_latch());
    lib_emit_instructions({"Mov.b #192,W0", "Rcall __KS0108_hSendCommand_", "Mov.b #63,W0",
                           "Rcall __KS0108_hSendCommand_", "bset.b BPF,#1", "pop.w W0", "Return"});
}

// These are the global entries in the order they are written. The read strobe is missing because
// its label is local to the block and cannot be requested.
constexpr std::array<std::string_view, 9> driver_labels = {
    "__KS0108_hCheckPage_", "__KS0108_hStrobeEN_",    "__KS0108_hWaitForIdle_",
    "__KS0108_hSendLCD_",   "__KS0108_hSendCommand_", "__KS0108_hSendData_",
    "__KS0108_hGetData_",   "__KS0108_hSetPosition_", "__KS0108_hInitialise_"};

// One pixel column of the character in W0 combined with the display byte there.
void emit_combined_with_display(const char* flag_test, const char* combine) {
    // The display byte is read at the current position through W0, so the character column waits
    // on the stack meanwhile and comes back before the two are combined. The read moves the
    // controller's column on, which is why the print routine sets the position again before
    // sending.
    lib_emit_instructions({flag_test, "Bra 1f", "push.w W0", "Rcall _Glcd__ReadByte_Direct",
                           "Mov.w W0,W1", "pop.w W0", combine});
    lib_emit_label("1");
    request_library_routine("_Glcd__ReadByte_");
}

// Code for a mode is written only when its flag is 1, so a program without print attributes pays
// nothing. At run time _GLCD_FLAG still decides for each column. Inversion comes first, so the
// inverted pattern is what gets combined with the display.
void emit_attribute_tests() {
    if (glcd_print_mode_flags.at(glcd_print_mode::any) != 1) return;
    if (glcd_print_mode_flags.at(glcd_print_mode::inverse) == 1)
        lib_emit_instructions({"Btsc.w _GLCD_FLAG,#0", "com.b WREG0"});
    if (glcd_print_mode_flags.at(glcd_print_mode::exclusive_or) == 1)
        emit_combined_with_display("Btss.w _GLCD_FLAG,#1", "xor.b W0,W1,W0");
    if (glcd_print_mode_flags.at(glcd_print_mode::inclusive_or) == 1)
        emit_combined_with_display("Btss.w _GLCD_FLAG,#2", "ior.b W0,W1,W0");
}

// W0 := start plus the side, or the end less it, for the box's corners.
void box_side(const char* line_a, const char* line_b, const char* line_c, const char* line_d) {
    // The lines passed in must leave the end column in W6 and the end row in W0, as _Glcd__Line_
    // expects.
    lib_emit_instructions({line_a, line_b, line_c});
    if (line_d != nullptr) lib_emit_instruction(line_d);
    lib_emit_rcall("_Glcd__Line_");
}
void copy_end_to_start() {
    lib_emit_instructions({"Mov.w _glcd_ypos_end_,W0", "Mov.w W0,_glcd_ypos_start_",
                           "Mov.w _glcd_xpos_end_,W0", "Mov.w W0,_glcd_xpos_start_"});
}

void plot_current_point() {
    // Here W0 is the column and W6 the row, the opposite of the registers _Glcd__Line_ takes.
    lib_emit_instructions(
        {"Mov.w _glcd_ypos_start_,W6", "Mov.w _glcd_xpos_start_,W0", "Rcall __KS0108_hSetPixel"});
}

// A delta's size and the step along it (1 or 65535), the sign from bit 15.
void emit_delta_sign(const char* delta, const char* step) {
    // A delta of -3, held as 65533, becomes 3 with the step 65535, which acts as -1 in 16-bit
    // addition. A delta of zero keeps the step 1.
    lib_emit_instructions({std::string("Mov.w #1,") + step, std::string("Btss.w ") + delta + ",#15",
                           "Bra 1f", std::string("Neg.w ") + delta,
                           std::string("Mov.w #65535,") + step});
    lib_emit_label("1");
}

// Sets or clears one pixel by reading its display byte, changing one bit and writing it back. The
// plot entry sets bit 2 of BPF and jumps over the instruction that clears it for the unplot entry.
// __KS0108_hSetPixel leaves the bit alone, so lines and circles draw or erase as the last plot or
// unplot left it.
void write_pixel_run() {
    lib_emit_global_label("_glcd__plot_");
    lib_emit_instructions({"bset.b BPF,#2", "Bra $ + 4"});
    lib_emit_global_label("_glcd__unplot_");
    lib_emit_instruction("bclr.b BPF,#2");
    lib_emit_global_label("__KS0108_hSetPixel");
    init_test();
    // Both limits are unsigned comparisons, so a coordinate that went negative counts as a large
    // number and is dropped as well. Row 21 gives page 2 and the mask 1 << 5 = 32. The column and
    // page are stored in _Glcd_Xpos and _Glcd_Ypos, overwriting what a caller kept there.
    lib_emit_instructions({"push.d W4",
                           "push.w W9",
                           "Mov.w W0,W9",
                           "Mov.w #127,W1",
                           "Sub.w W9,W1,[W15]",
                           "Bra GTU,_glcd__plot_exit_",
                           "Mov.w #63,W1",
                           "Sub.w W6,W1,[W15]",
                           "Bra GTU,_glcd__plot_exit_",
                           "And.w W6,#7,W4",
                           "Mov.w #1,W1",
                           "Sl.w W1,W4,W4",
                           "Lsr.w W6,#3,W0",
                           "Mov.w W0,_Glcd_Ypos",
                           "Mov.w W9,_Glcd_Xpos",
                           "Rcall __KS0108_hSetPosition_",
                           "Rcall __KS0108_hGetData_",
                           "Ze W0,W0",
                           "btsc.b BPF,#2",
                           "Bra 1f",
                           "Com.w WREG4",
                           "And.w W0,W4,W0",
                           "Bra 2f"});
    lib_emit_label("1");
    lib_emit_instruction("Ior.w W0,W4,W0");
    lib_emit_label("2");
    // Reading the byte advanced the controller's column address, so the position is sent again or
    // the changed byte would land further right.
    lib_emit_instructions({"Rcall __KS0108_hSetPosition_", "Rcall __KS0108_hSendData_"});
    lib_emit_label("_glcd__plot_exit_");
    lib_emit_instructions({"pop.w W9", "pop.d W4", "Return"});
}

// The three entries share one text, listed in the order they are written.
constexpr std::array<std::string_view, 3> pixel_labels = {"_glcd__plot_", "_glcd__unplot_",
                                                          "__KS0108_hSetPixel"};

void write_pixel_run_for(std::string_view label) {
    if (!ks0108_selected() || earlier_one_required(pixel_labels, label)) return;
    request_driver();
    write_pixel_run();
}

// The first entry takes the column in W0 and the page in W6 and stores them; the Direct entry uses
// the stored position and does not test for initialisation, so its callers do. A position off the
// display returns 0 without touching the bus.
void write_read_byte_block() {
    lib_emit_global_label("_Glcd__ReadByte_");
    init_test();
    lib_emit_instructions({"Mov.w W0,_Glcd_Xpos", "Mov.w W6,_Glcd_Ypos"});
    lib_emit_global_label("_Glcd__ReadByte_Direct");
    lib_emit_instructions({"Mov.w _Glcd_Xpos,W0", "Lsr.w W0,#7,W0", "Bra NZ,1f",
                           "Mov.w _Glcd_Ypos,W0", "Lsr.w W0,#3,W0", "Bra NZ,1f",
                           "Rcall __KS0108_hSetPosition_", "Rcall __KS0108_hGetData_", "Ze W0,W0",
                           "Return"});
    lib_emit_label("1");
    lib_emit_instructions({"Clr.w W0", "Return"});
}

// A counted block of code-memory bytes, W0 of them from W2 (W3:W2), each passed in W0 to the
// routine; a count of 0 sends nothing.
void write_counted_code_writer(const std::string& label, const std::string& send) {
    lib_emit_global_label(label);
    // The test comes before the first push, so the jump to the end leaves the stack level. Without
    // it, a count of 0 would wrap and send 65536 bytes.
    lib_emit_instructions({"Cp0.w W0", "Bra Z,2f"});
    const std::string call = "Call " + send;
    if (access_upper_64k != 0) {
        // W4 counts up to the total in W5; the shorter form below counts W4 down to zero. In both,
        // the address and the counter are saved around the call because the called routine may use
        // those registers.
        lib_emit_instructions({"Push.d W4", "Mov.w W0,W5", "Mov.w #0,W4"});
        lib_emit_label("1");
        read_code_byte("W2", "W3", "W0");
        lib_emit_instructions({"Push.d W2", "Push.d W4", call, "Pop.d W4", "Pop.d W2",
                               "Inc.w WREG4", "Sub.w W4,W5,[W15]", "Bra NZ,1b", "Pop.d W4"});
    } else {
        lib_emit_instructions({"Push.w W4", "Mov.w W0,W4"});
        lib_emit_label("1");
        read_code_byte("W2", "W3", "W0");
        lib_emit_instructions({"Push.d W2", "Push.w W4", call, "Pop.w W4", "Pop.d W2",
                               "Dec.w WREG4", "Bra NZ,1b", "Pop.w W4"});
    }
    lib_emit_label("2");
    restore_table_page();
    lib_emit_return();
}

} // namespace

void write_glcd_print_routine() {
    request_driver();
    lib_emit_global_label("__print");
    lib_emit_instructions({"push.d W0", "push.d W4", "push.d W6", "Ze W0,W4"});
    init_test();
    // A character is six columns wide, so 122 is the last column where one fits (122 + 5 = 127).
    // Beyond it the text moves to column 0 of the next page, and after page 7 back to page 0.
    lib_emit_instructions({"Mov.w _Glcd_Xpos,W1", "Mov.w #122,W0", "Sub.w W1,W0,[W15]",
                           "Bra LEU,1f", "Inc.w _Glcd_Ypos", "Clr.w _Glcd_Xpos",
                           "Mov.w _Glcd_Ypos,W1", "Mov.w #7,W0", "Sub.w W1,W0,[W15]", "Bra LEU,1f",
                           "Clr.w _Glcd_Ypos"});
    lib_emit_label("1");
    // The font holds six bytes a character: code 65 starts at offset 390, and W5 adds 0 to 5 for
    // the column. The product also fills W7, which the push of W6:W7 covers.
    lib_emit_instructions({"mul.uu W4,#6,W6", "Mov.w #0,W5"});
    lib_emit_label("2");
    lib_emit_instructions({"Add.w W6,W5,W0", "Mov.w #tbloffset(Font_Table),W1", "Add.w W0,W1,W0",
                           "tblrdl.b [W0],W0"});
    emit_attribute_tests();
    // The position is sent for each column rather than left to the controller's own increment,
    // because a character can cross from one half to the other at column 64.
    lib_emit_instructions({"Rcall __KS0108_hSetPosition_", "Rcall __KS0108_hSendData_",
                           "Inc.w _Glcd_Xpos", "Inc.w W5,W5", "Sub.w W5,#5,[W15]", "Bra LEU,2b",
                           "pop.d W6", "pop.d W4", "pop.d W0", "Return"});
}

void write_glcd_cls_routine() {
    if (!ks0108_selected()) return;
    request_driver();
    lib_emit_global_label("_glcd__cls_");
    lib_emit_instruction("push.d W2");
    init_test("Btss.w");
    // With both selects low, each command and zero byte goes to both halves at once.
    clear_pin(lcd_cs1pin);
    clear_pin(lcd_cs2pin);
    lib_emit_instructions({"Mov.b #62,W0", "Rcall __KS0108_hSendCommand_", "Clr.w W3"});
    lib_emit_label("1");
    lib_emit_instructions(
        {"Mov.b #184,W0", "ior.b WREG3,WREG", "Rcall __KS0108_hSendCommand_", "Clr.w W2"});
    lib_emit_label("2");
    // The column loop ends at 128 and the page loop at 16, both by a bit test. The ORs fold the
    // upper values onto the lower ones: page 9 gives 184 | 9 = 185, the same as page 1. The
    // display is switched off with 62 during the clearing and on again with 63.
    lib_emit_instructions({"Mov.b #64,W0", "ior.b WREG2,WREG", "Rcall __KS0108_hSendCommand_",
                           "clr.b WREG0", "Rcall __KS0108_hSendData_", "Inc.w W2,W2",
                           "Btss.w WREG2,#7", "Bra 2b", "Inc.w W3,W3", "Btss.w WREG3,#4", "Bra 1b",
                           "Mov.b #192,W0", "Rcall __KS0108_hSendCommand_", "Mov.b #63,W0",
                           "Rcall __KS0108_hSendCommand_", "Clr.w _Glcd_Xpos", "Clr.w _Glcd_Ypos",
                           "pop.d W2", "Return"});
}

void write_glcd_cursor_routine() {
    if (!ks0108_selected()) return;
    request_driver();
    lib_emit_global_label("_glcd__cursor_");
    init_test("Btss.w");
    // The column in pixels, 127 at most: a product above 65535 (W1 not 0) too.
    lib_emit_instructions({"mul.uu W0,#6,W0", "Cp0.w W1", "Bra NZ,3f", "Mov.w #127,W1",
                           "Sub.w W0,W1,[W15]", "Bra LEU,1f"});
    lib_emit_label("3");
    lib_emit_instruction("Mov.w #127,W0");
    lib_emit_label("1");
    lib_emit_instructions(
        {"Mov.w W0,_Glcd_Xpos", "Sub.w W6,#7,[W15]", "Bra LEU,2f", "Mov.w #7,W6"});
    lib_emit_label("2");
    lib_emit_instructions({"Mov.w W6,_Glcd_Ypos", "Return"});
}

void write_glcd_square_routine() {
    if (!ks0108_selected()) return;
    request_driver();
    request_library_routine("_Glcd__Line_");
    lib_emit_global_label("_glcd__square_");
    // The side goes to W12 because W0 is needed for the line calls, which leave W12 alone.
    lib_emit_instructions({"push.w W12", "Mov.w W0,W12"});
    init_test("Btss.w");
    lib_emit_instructions({"Mov.w W6,_glcd_xpos_start_", "Mov.w W7,_glcd_ypos_start_"});
    // The sides run right, down, left and up. From (10, 20) with side 5 the corners are (15, 20),
    // (15, 25), (10, 25) and (10, 20) again, each end being copied to the start of the next side.
    box_side("Mov.w W12,W0", "Add.w _glcd_xpos_start_,WREG", "Mov.w W0,W6",
             "Mov.w _glcd_ypos_start_,W0");
    copy_end_to_start();
    box_side("Mov.w _glcd_xpos_end_,W6", "Mov.w W12,W0", "Add.w _glcd_ypos_end_,WREG", nullptr);
    copy_end_to_start();
    box_side("Mov.w W12,W0", "Sub.w _glcd_xpos_end_,WREG", "Mov.w W0,W6",
             "Mov.w _glcd_ypos_end_,W0");
    copy_end_to_start();
    box_side("Mov.w _glcd_xpos_end_,W6", "Mov.w W12,W0", "Sub.w _glcd_ypos_end_,WREG", nullptr);
    lib_emit_instructions({"pop.w W12", "Return"});
}

// Walks one eighth of the circle and mirrors each point into the other seven. W10 is the offset x,
// starting at 0, W11 the offset y, starting at the radius, and W3 the decision value, starting at
// 3 - 2r. A radius of 0 draws nothing. W12 holds the centre's row minus its column, so subtracting
// it from a row-based sum gives a column.
void write_glcd_circle_routine() {
    if (!ks0108_selected()) return;
    request_driver();
    request_library_routine("_glcd__plot_");
    lib_emit_global_label("_Glcd__Circle_");
    init_test("Btss.w");
    lib_emit_instructions({"Mov.w W6,_Glcd_Xpos", "Mov.w W7,_Glcd_Ypos", "push.d W2", "push.d W4",
                           "push.d W8", "push.d W10", "push.d W12", "Mov.w W0,W13", "Cp0.w WREG0",
                           "Bra LEU,_Glcd__Circle_exit_", "Mov.w _Glcd_Xpos,W0",
                           "Sub.w _Glcd_Ypos,WREG", "Mov.w W0,W12", "Mov.w #0,W10", "Mov.w W13,W11",
                           "Sl.w WREG13,WREG", "Subr.w W0,#3,W3"});
    lib_emit_label("_Glcd__Circle_loop_");
    // The walk ends once x passes y. With radius 5 the decision starts at -7 and the points are
    // (0, 5), (1, 5), (2, 5) and (3, 4). A negative decision adds 4x + 6 and keeps y; otherwise
    // 4(x - y) + 10 is added and y drops by one.
    lib_emit_instructions({"Mov.w W10,W1", " mov.w W11,W0", "Sub.w W1,W0,[W15]",
                           "Bra gtu,_Glcd__Circle_exit_",
                           // The four points (Xc +- x, Yc +- y).
                           "Mov.w W10,W0", "Add.w _Glcd_Xpos,WREG", "Mov.w W0,W4", "Mov.w W11,W0",
                           "Add.w _Glcd_Ypos,WREG", "Mov.w W0,W5", "Mov.w W10,W0",
                           "Sub.w _Glcd_Xpos,WREG", "Mov.w W0,W8", "Mov.w W11,W0",
                           "Sub.w _Glcd_Ypos,WREG", "Mov.w W0,W9", "Rcall _glcd_plotit_",
                           // The four points (Xc +- y, Yc +- x).
                           "Mov.w W11,W0", "Add.w _Glcd_Ypos,WREG", "Sub.w W0,W12,W4",
                           "Mov.w W10,W0", "Add.w _Glcd_Ypos,WREG", "Mov.w W0,W5", "Mov.w W11,W0",
                           "Sub.w _Glcd_Ypos,WREG", "Sub.w W0,W12,W8", "Mov.w W10,W0",
                           "Sub.w _Glcd_Ypos,WREG", "Mov.w W0,W9", "Rcall _glcd_plotit_",
                           // The decision, its sign from bit 15.
                           "Btss.w WREG3,#15", "Bra 1f", "Mov.w #6,W0", "Add.w WREG3",
                           "Sl.w W10,#2,W0", "Add.w W3,W0,W3", "Bra 2f"});
    lib_emit_label("1");
    lib_emit_instructions({"Mov.w #10,W0", "Add.w WREG3", "Sub.w W10,W11,W0", "Sl.w W0,#2,W0",
                           "Add.w W3,W0,W3", "Dec.w WREG11"});
    lib_emit_label("2");
    lib_emit_instructions({"Inc.w W10,W10", "Bra _Glcd__Circle_loop_"});
    lib_emit_label("_Glcd__Circle_exit_");
    lib_emit_instructions({"pop.d W12", "pop.d W10", "pop.d W8", "pop.d W4", "pop.d W2", "Return"});
    lib_emit_label("_glcd_plotit_");
    // The centre lives in _Glcd_Xpos and _Glcd_Ypos, which the pixel routine overwrites, so both
    // are saved around the four plots. W6 is loaded once for two plots because the pixel routine
    // does not change it.
    lib_emit_instructions({"push _Glcd_Xpos", "push _Glcd_Ypos", "Mov.w W5,W6", "Mov.w W4,W0",
                           "Rcall __KS0108_hSetPixel", "Mov.w W8,W0", "Rcall __KS0108_hSetPixel",
                           "Mov.w W9,W6", "Mov.w W4,W0", "Rcall __KS0108_hSetPixel", "Mov.w W8,W0",
                           "Rcall __KS0108_hSetPixel", "pop _Glcd_Ypos", "pop _Glcd_Xpos",
                           "Return"});
}

void write_glcd_lineto_routine() {
    if (!ks0108_selected()) return;
    request_driver();
    request_library_routine("_Glcd__Line_");
    // No return is written: execution runs on into the line routine, so its text has to follow
    // directly unless the jump below is emitted. W6 and W0 hold the new end column and row on
    // leaving.
    lib_emit_global_label("_Glcd__LineTo_");
    lib_emit_instructions({"Mov.w W0,_glcd_ypos_end_", "Mov.w _glcd_xpos_end_,W0",
                           "Mov.w W0,_glcd_xpos_start_", "Mov.w W6,_glcd_xpos_end_",
                           "Mov.w _glcd_ypos_end_,W0"});
    // Without its own text the line routine is the program's, wherever it stands.
    if (is_library_routine_suppressed("_Glcd__Line_")) lib_emit_instruction("Bra _Glcd__Line_");
}

// Draws from the stored start to the end given in W6 (column) and W0 (row), stepping along the
// longer axis with an error term in W7. W4 and W5 hold the row and column distances, W8 and W9
// their steps. The start variables serve as the moving point. The first point is plotted before
// the loops, so a line of length zero still sets one pixel.
void write_glcd_line_routine() {
    if (!ks0108_selected()) return;
    request_driver();
    request_library_routine("_glcd__plot_");
    lib_emit_global_label("_Glcd__Line_");
    init_test();
    lib_emit_instructions(
        {"push.d W4", "push.w W7", "push.d W8", "Mov.w W0,_glcd_ypos_end_",
         "Mov.w W6,_glcd_xpos_end_", "Mov.w _glcd_ypos_start_,W0", "Sub.w _glcd_ypos_end_,WREG",
         "Mov.w W0,W4", "Mov.w _glcd_xpos_start_,W0", "Sub.w _glcd_xpos_end_,WREG", "Mov.w W0,W5"});
    emit_delta_sign("WREG4", "W8");
    emit_delta_sign("WREG5", "W9");
    plot_current_point();
    lib_emit_instructions({"Mov.w W5,W1", "Mov.w W4,W0", "Sub.w W1,W0,[W15]", "Bra LEU,2f"});
    // More columns than rows: a column each step.
    lib_emit_instruction("Sub.w W4,W5,W7");
    lib_emit_label("_Glcd__Line_loop1_");
    // For (0, 0) to (5, 2) the error starts at 2 - 5 = -3. A row step is taken when it is not
    // negative, at columns 3 and 5, giving rows 0, 0, 1, 1, 2 for columns 1 to 5. The loop stops
    // on equality with the end column, which the steps of 1 or -1 reach exactly.
    lib_emit_instructions({"Mov.w _glcd_xpos_start_,W1", "Mov.w _glcd_xpos_end_,W0",
                           "Sub.w W1,W0,[W15]", "Bra Z,_Glcd__Line_exit_", "Btsc.w WREG7,#15",
                           "Bra 1f", "Mov.w W8,W0", "Add.w _glcd_ypos_start_", "Sub.w W7,W5,W7"});
    lib_emit_label("1");
    lib_emit_instructions({"Mov.w W9,W0", "Add.w _glcd_xpos_start_", "Add.w W7,W4,W7"});
    plot_current_point();
    lib_emit_instruction("Bra _Glcd__Line_loop1_");
    // As many rows as columns or more: a row each step.
    lib_emit_label("2");
    lib_emit_instruction("Sub.w W5,W4,W7");
    lib_emit_label("_Glcd__Line_loop2_");
    lib_emit_instructions({"Mov.w _glcd_ypos_start_,W1", "Mov.w _glcd_ypos_end_,W0",
                           "Sub.w W1,W0,[W15]", "Bra Z,_Glcd__Line_exit_", "Btsc.w WREG7,#15",
                           "Bra 1f", "Mov.w W9,W0", "Add.w _glcd_xpos_start_", "Sub.w W7,W4,W7"});
    lib_emit_label("1");
    lib_emit_instructions({"Mov.w W8,W0", "Add.w _glcd_ypos_start_", "Add.w W7,W5,W7"});
    plot_current_point();
    lib_emit_instruction("Bra _Glcd__Line_loop2_");
    lib_emit_label("_Glcd__Line_exit_");
    lib_emit_instructions({"pop.d W8", "pop.w W7", "pop.d W4", "Return"});
}

void write_glcd_pixel_routines(std::string_view label) {
    write_pixel_run_for(label);
}

void write_glcd_readpixel_routine() {
    if (!ks0108_selected()) return;
    request_driver();
    request_library_routine("_Glcd__ReadByte_");
    lib_emit_global_label("_glcd__readpixel_");
    init_test();
    // Row 21 reads page 2 and shifts the byte right by 5, leaving the pixel in bit 0. Off the
    // display the byte read is 0, so the result is 0.
    lib_emit_instructions({"push.w W4", "Mov.w W6,W4", "Mov.w W0,_Glcd_Xpos", "Lsr.w W6,#3,W0",
                           "Mov.w W0,_Glcd_Ypos", "Rcall _Glcd__ReadByte_Direct", "And.w W4,#7,W4",
                           "Lsr.w W0,W4,W0", "And.w #1,W0", "pop.w W4", "Return"});
}

void write_glcd_write_byte_routine() {
    if (!ks0108_selected()) return;
    request_driver();
    lib_emit_global_label("_Glcd__WriteByte_");
    init_test();
    test_position_on_display();
    // A byte off the display is dropped, but the column still moves on, so output past the right
    // edge is cut off instead of wrapping.
    lib_emit_instructions(
        {"Bra NZ,1f", "Rcall __KS0108_hSetPosition_", "Rcall __KS0108_hSendData_"});
    lib_emit_label("1");
    lib_emit_instructions({"Inc.w _Glcd_Xpos", "Return"});
}

void write_glcd_read_byte_routine() {
    if (!ks0108_selected()) return;
    request_driver();
    write_read_byte_block();
}
void write_glcd_read_byte_direct_routine() {
    // The required _Glcd__ReadByte_ block already contains this label, and a second copy would
    // define it twice.
    if (!ks0108_selected() || is_library_routine_required("_Glcd__ReadByte_")) return;
    request_driver();
    write_read_byte_block();
}

void write_ks0108_driver_routines(std::string_view label) {
    if (earlier_one_required(driver_labels, label)) return;
    lib_report_lcd_bus_clashes(0xFF, {{"LCD_RSPIN", lcd_rspin.port, lcd_rspin.pin},
                                      {"LCD_ENPIN", lcd_enpin.port, lcd_enpin.pin},
                                      {"LCD_RWPIN", lcd_rwpin.port, lcd_rwpin.pin},
                                      {"LCD_CS1PIN", lcd_cs1pin.port, lcd_cs1pin.pin},
                                      {"LCD_CS2PIN", lcd_cs2pin.port, lcd_cs2pin.pin}});
    // Every piece ends in a return or a jump, so none runs into the one after it. They are written
    // as one block because they call each other, and a request for __KS0108_hCheckPage_ therefore
    // brings the whole driver.
    write_check_page();
    write_strobe();
    write_read_strobe();
    write_wait_for_idle();
    write_send_routines();
    write_get_data();
    write_set_position();
    write_initialise();
}

// Sends code-memory bytes from the address in W0 (W1:W0 with upper access) until a zero byte,
// which is not sent. Address and counter are saved around the call, since W0 also passes the byte.
void write_glcd_code_string_routine() {
    lib_emit_global_label("__glcd__code_string");
    const bool pages = access_upper_64k != 0;
    if (pages) lib_emit_instruction("Mov.w #0,W2");
    lib_emit_label("1");
    read_code_byte("W0", "W1", "W3");
    lib_emit_instructions({"Cp0.b W3", "Bra Z,2f", "Push.d W0", "Push.w W2", "Mov.w W3,W0",
                           "Call _glcd__writebyte_", "Pop.w W2", "Pop.d W0"});
    if (pages)
        lib_emit_instructions({"Inc.w W2,W2", "Bra NZ,1b"});
    else
        lib_emit_instruction("Bra 1b");
    lib_emit_label("2");
    restore_table_page();
    lib_emit_return();
}

void write_glcd_code_write_routine() {
    write_counted_code_writer("__glcd__code_write", "_glcd__writebyte_");
}

void write_glcd_code_udg_write_routine() {
    write_counted_code_writer("__glcd__code_udg_write", "__T6963C_hWriteDisplayData");
}
