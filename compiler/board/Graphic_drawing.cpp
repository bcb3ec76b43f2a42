#include "compiler/board/Graphic_drawing.h"

#include "compiler/board/Lcd_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/expr/Operand_loader.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/System_variables.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Where one operand goes: a W register or a system word variable.
struct Destination {
    const char* name;
    Type_code type;
};

// One drawing command: the texts it asks the include files for besides the helpers (which
// every graphic command asks for), the routine whose block it asks the library for, whether it
// takes the set operand first and keeps a line's end points, where its further operands go, and
// the routine it calls, by set for PLOT (1) and UNPLOT (0), the same for both otherwise.
struct Drawing_command {
    std::vector<const char*> requests;
    const char* required_routine;
    bool set_operand;
    bool line_points;
    std::vector<Destination> operands;
    std::array<const char*, 2> routines;
};

const Drawing_command plot = {{"GLCD_PLOT"},
                              "_glcd__plot_",
                              false,
                              false,
                              {{"WREG6", type_word}, {"WREG0", type_word}},
                              {"_glcd__unplot_", "_glcd__plot_"}};

const Drawing_command line = {{"GLCD_PLOT", "GLCD_LINE"},
                              "_glcd__line_",
                              true,
                              true,
                              {{"_GLCD_XPOS_START_", type_word},
                               {"_GLCD_YPOS_START_", type_word},
                               {"WREG6", type_word},
                               {"WREG0", type_word}},
                              {"_glcd__line_", "_glcd__line_"}};

const Drawing_command line_to = {{"GLCD_PLOT", "GLCD_LINE", "GLCD_LINETO"},
                                 "_glcd__lineto_",
                                 true,
                                 true,
                                 {{"WREG6", type_word}, {"WREG0", type_word}},
                                 {"_glcd__lineto_", "_glcd__lineto_"}};

const Drawing_command box = {{"GLCD_PLOT", "GLCD_LINE", "GLCD_SQUARE"},
                             "_glcd__square_",
                             true,
                             true,
                             {{"WREG6", type_word}, {"WREG7", type_word}, {"WREG0", type_word}},
                             {"_glcd__square_", "_glcd__square_"}};

const Drawing_command circle = {{"GLCD_PLOT", "GLCD_CIRCLE"},
                                "_glcd__circle_",
                                true,
                                false,
                                {{"WREG6", type_word}, {"WREG7", type_word}, {"WREG0", type_word}},
                                {"_glcd__circle_", "_glcd__circle_"}};

// The line routines keep the start and end points of the line they drew last.
void declare_line_points() {
    for (const char* name :
         {"_GLCD_XPOS_START_", "_GLCD_YPOS_START_", "_GLCD_XPOS_END_", "_GLCD_YPOS_END_"})
        declare_system_variable(name);
}

// The pixel state into bit 2 of BPF, or on a colour display the colour into _GLCD_INK_.
bool load_set_operand() {
    if (lcd_type == lcd_kind::colour) return load_operand(type_word, "_GLCD_INK_", 0);
    return load_operand(type_bit, "BPF", 2);
}

// The operands straight into the routine's inputs, then its call. A missing comma or an
// operand that cannot be loaded stops the statement before the call.
void compile_drawing(const char* name, const Drawing_command& command, std::uint8_t set) {
    const char* routine = command.routines.at(set == 0 ? 0 : 1);
    if (refuse_display_without_routine(name, routine)) return;
    if (!begin_graphic_lcd_command({})) return;
    request_library_routine(command.required_routine);
    if (command.line_points) declare_line_points();
    for (const char* name : command.requests) define_request_symbol(request_symbol_name(name));
    bool first = true;
    if (command.set_operand) {
        if (!load_set_operand()) return;
        first = false;
    }
    for (const Destination& operand : command.operands) {
        if (!first && !expect_comma()) return;
        first = false;
        if (!load_operand(operand.type, operand.name, 0)) return;
    }
    emit_call(routine);
    check_statement_end();
}

} // namespace

void compile_plot(std::uint8_t set) {
    compile_drawing(set == 0 ? "UNPLOT" : "PLOT", plot, set);
}

void compile_circle() {
    compile_drawing("CIRCLE", circle, 1);
}

void compile_box() {
    compile_drawing("BOX", box, 1);
}

void compile_line_statement() {
    compile_drawing("LINE", line, 1);
}

void compile_lineto() {
    compile_drawing("LINETO", line_to, 1);
}
