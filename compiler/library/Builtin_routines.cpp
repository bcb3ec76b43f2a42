#include "compiler/library/Builtin_routines.h"

#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Library_line_emitters.h"
#include "compiler/procedures/Declare_settings.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

// ---- The random generator ----

// A state of 0 becomes 1; then the state is shifted left by one with bit 15 XOR bit 14 XOR
// bit 8 coming in at bit 0. The two swaps of the high byte cancel out; the carry at entry
// reaches no bit of the result.
void write_rand16_routine() {
    lib_emit_global_label("__rand_16_");
    lib_emit_instructions({
        "Mov.b PP__RNDH,WREG", "Ior.b PP__RND,WREG",  "Btsc.w SR,#1",       "Inc.b PP__RND",
        "Rlc.b PP__RNDH,WREG", "Xor.b PP__RNDH,WREG", "Rlc.b W0,W0",        "Mov.b PP__RNDH,WREG",
        "Swap.b W0",           "Mov.b WREG,PP__RNDH", "Mov.b PP__RND,WREG", "rlnc.b W0,W0",
        "Xor.b PP__RNDH,WREG", "Mov.b PP__RNDH,WREG", "Swap.b W0",          "Mov.b WREG,PP__RNDH",
        "And.b #1,W0",         "Rlc.b PP__RND",       "Xor.b PP__RND",      "Rlc.b PP__RNDH",
        "Mov.w PP__RND,W0",
    });
    lib_emit_return();
}

// ---- The keypad scan ----

namespace {

// One row driven low through the latch, its four columns read on bits 4 to 7 of the port.
// W1 counts the keys passed; the carry tells whether one was found in this row.
void write_scan_row(const std::string& port) {
    lib_emit_label("__scan__row_");
    lib_emit_instruction("Mov.b WREG, " + lib_to_latch_register_name(port));
    // A fast clock gives the row a moment to settle before its columns are read.
    if (std::trunc(clock_mhz()) >= 32) lib_emit_instruction("Bra $ + 2");
    for (int bit = 4; bit <= 7; ++bit) {
        lib_emit_instruction("Btss.b " + port + ",#" + std::to_string(bit));
        lib_emit_instruction("Bra __setc__ret_");
        lib_emit_instruction("Add.w W1,#1,W1");
    }
    lib_emit_instruction("Bclr.w SR,#0");
    lib_emit_return();
    lib_emit_label("__setc__ret_");
    lib_emit_instruction("Bset.w SR,#0");
    lib_emit_return();
}

} // namespace

void write_inkey_routine() {
    const std::string& port = keypad_port;
    lib_emit_global_label("__inkey__");
    lib_emit_instruction("Mov.w #0xF0,W0");
    lib_emit_instruction("Mov.b WREG," + lib_to_tris_register_name(port));
    lib_emit_instruction("Clr.w W1");
    const char* rows[] = {"0x0E", "0x0D", "0x0B", "0x07"};
    for (int row = 0; row < 4; ++row) {
        lib_emit_instruction(std::string("Mov.w #") + rows[row] + ",W0");
        lib_emit_rcall("__scan__row_");
        if (row < 3) lib_emit_bra_c("__inkey__exit_");
    }
    lib_emit_label("__inkey__exit_");
    lib_emit_instruction("Mov.w W1,W0");
    lib_emit_return();
    write_scan_row(port);
}

namespace {

// round(127 * sin(2 * pi * i / 256)) for i = 0 to 64: the first quarter of a turn.
constexpr std::array<std::uint8_t, 65> quarter_sine = {
    0,   3,   6,   9,   12,  16,  19,  22,  25,  28,  31,  34,  37,  40,  43,  46,  49,
    51,  54,  57,  60,  63,  65,  68,  71,  73,  76,  78,  81,  83,  85,  88,  90,  92,
    94,  96,  98,  100, 102, 104, 106, 107, 109, 111, 112, 113, 115, 116, 117, 118, 120,
    121, 122, 122, 123, 124, 125, 125, 126, 126, 126, 127, 127, 127, 127};

// The table's lines: six of nine values, then eight and three.
void write_quarter_sine_table() {
    lib_emit_label("__isin8__table_");
    constexpr std::array<std::size_t, 8> line_lengths = {9, 9, 9, 9, 9, 9, 8, 3};
    std::size_t next = 0;
    for (const std::size_t length : line_lengths) {
        std::string line = ".Byte ";
        for (std::size_t k = 0; k < length; ++k, ++next) {
            if (k > 0) line += ",";
            line += std::to_string(quarter_sine[next]);
        }
        lib_emit_line(line);
    }
}

} // namespace

void write_icos8_routine() {
    request_library_routine("__isin8_");
    lib_emit_global_label("__icos8_");
    lib_emit_add_b_literal("64");
}

// Bit 6 of the angle folds the index back down the quarter (a, 128 - a, a - 128, 256 - a
// for the four quadrants), bit 7 gives the lower half-turn its sign.
void write_isin8_routine() {
    lib_emit_global_label("__isin8_");
    lib_emit_instructions(
        {"Push.w W1", "Push.w W2", "Mov.w W0,W1", "Btsc.w W1,#6", "Neg.w W0,W0", "And.w #127,W0"});
    if (access_upper_64k != 0) lib_emit_instruction("Clr.w TBLPAG");
    lib_emit_instructions({"Mov.w #tbloffset(__isin8__table_),W2", "Add.w W0,W2,W2",
                           "Tblrdl.b [W2],W0", "Btsc.w W1,#7", "Neg.w W0,W0", "Pop.w W2",
                           "Pop.w W1"});
    lib_emit_return();
    write_quarter_sine_table();
}
