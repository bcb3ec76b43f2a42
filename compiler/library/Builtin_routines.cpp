#include "compiler/library/Builtin_routines.h"

#include "compiler/library/Library_line_emitters.h"
#include "compiler/statements/Declare_settings.h"

#include <cmath>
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
    if (std::trunc(xtal_mhz) >= 32) lib_emit_instruction("Bra $ + 2");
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
