#include "compiler/library/Lcd_routines.h"

#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Library_line_emitters.h"
#include "compiler/procedures/Declare_settings.h"

#include <array>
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
