// PLOT, UNPLOT, LINE, LINETO, BOX and CIRCLE as the compiler writes them: each operand loaded
// straight into the routine's input, then the one call; what each asks of the library and of
// the include files and which display variables it declares; and the refusals.

#include "compiler/board/Graphic_drawing.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/scan/Current_line.h"
#include "compiler/symbols/Symbol_table.h"
#include "support/Block_statement_fixture.h"
#include "support/Emission_fixture.h"
#include "support/Marked_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

namespace {

using Drawing_code = Block_program;

const Lines head = {"    Dim X As Word", "    Dim Y As Word", "    Dim B As Byte",
                    "    Dim D As Dword", "    Dim T As Bit"};

Lines head_for(const std::string& type_word) {
    return with_own_display_routines(type_word,
                                     joined({"    Declare LCD_Type " + type_word}, head));
}

const Lines origin_to_corner = {"clr.w _glcd_xpos_start_", "clr.w _glcd_ypos_start_",
                                "mov.w #127,w6", "mov.w #63,w0", "call _glcd__line_"};

} // namespace

// On a monochrome display the set operand becomes bit 2 of BPF; PLOT and UNPLOT take the row
// first and differ only in their call; every coordinate goes in as a word, CIRCLE's y too.
TEST_F(Drawing_code, OperandsGoStraightIntoTheRoutinesInputs) {
    const std::vector<Golden> cases = {
        {"LINE 1, 0, 0, 127, 63", joined({"bset.b bpf,#2"}, origin_to_corner)},
        {"PLOT 10, 20", {"mov.w #10,w6", "mov.w #20,w0", "call _glcd__plot_"}},
        {"UNPLOT 10, 20", {"mov.w #10,w6", "mov.w #20,w0", "call _glcd__unplot_"}},
        {"PLOT Y, B", {"mov.w _y,w6", "mov.b _b,wreg", "ze w0,w0", "call _glcd__plot_"}},
        {"CIRCLE 1, 64, 32, 20",
         {"bset.b bpf,#2", "mov.w #64,w6", "mov.w #32,w7", "mov.w #20,w0", "call _glcd__circle_"}},
        {"CIRCLE 2, X + 1, -Y, B",
         {"bclr.b bpf,#2", "inc.w _x,wreg", "mov.w w0,w6", "neg.w _y,wreg", "mov.w w0,w7",
          "mov.b _b,wreg", "ze w0,w0", "call _glcd__circle_"}},
        {"BOX 0, X, Y, 10",
         {"bclr.b bpf,#2", "mov.w _x,w6", "mov.w _y,w7", "mov.w #10,w0", "call _glcd__square_"}},
        {"LINETO T, B, D",
         {"bset.b bpf,#2", "btss.b _b__vr1,#0", "bclr.b bpf,#2", "mov.b _b,wreg", "ze w0,w6",
          "mov.w _d,w0", "call _glcd__lineto_"}},
        {"LINE B, 300, Y, X, 0",
         {"bset.b bpf,#2", "btss.b _b,#0", "bclr.b bpf,#2", "mov.w #300,w0",
          "mov.w w0,_glcd_xpos_start_", "mov.w _y,w0", "mov.w w0,_glcd_ypos_start_", "mov.w _x,w6",
          "mov.w #0,w0", "call _glcd__line_"}},
    };
    for (const std::string type : {"KS0108", "SED", "TOSHIBA"}) {
        SCOPED_TRACE(type);
        expect_goldens(*this, head_for(type), cases);
    }
}

// On a colour display the set operand is the colour, a word in _GLCD_INK_; BPF stays as it is.
TEST_F(Drawing_code, TheSetOperandIsTheInkOnAColourDisplay) {
    expect_goldens(*this, head_for("COLOUR"),
                   {
                       {"LINE 1, 0, 0, 127, 63",
                        joined({"mov.w #1,w0", "mov.w w0,_glcd_ink_"}, origin_to_corner)},
                       {"BOX 0, X, Y, 10",
                        {"clr.w _glcd_ink_", "mov.w _x,w6", "mov.w _y,w7", "mov.w #10,w0",
                         "call _glcd__square_"}},
                       {"LINETO B, 1, 2",
                        {"mov.b _b,wreg", "ze w0,w0", "mov.w w0,_glcd_ink_", "mov.w #1,w6",
                         "mov.w #2,w0", "call _glcd__lineto_"}},
                       {"PLOT 10, 20", {"mov.w #10,w6", "mov.w #20,w0", "call _glcd__plot_"}},
                   });
}

// What each command asks of the library (one routine's block; PLOT and UNPLOT share the plot
// block's flag), of the include files (request symbols) and the variables it declares: the line
// commands keep their start and end points, so a program drawing only with LINETO has them.
TEST_F(Drawing_code, EachCommandAsksForItsRoutine) {
    struct Case {
        std::string type;
        std::string statement;
        std::vector<std::string> symbols;
        std::string routine;
        bool line_points;
    };
    const std::vector<std::string> plot = {"GLCD_PLOT", "GLCD_HELPERS"};
    const std::vector<std::string> line = {"GLCD_PLOT", "GLCD_LINE", "GLCD_HELPERS"};
    const std::vector<Case> cases = {
        {"KS0108", "PLOT 1, 2", plot, "_glcd__plot_", false},
        {"KS0108", "UNPLOT 1, 2", plot, "_glcd__plot_", false},
        {"KS0108", "LINE 1, 0, 0, 1, 1", line, "_glcd__line_", true},
        {"KS0108",
         "LINETO 1, 5, 5",
         {"GLCD_PLOT", "GLCD_LINE", "GLCD_LINETO", "GLCD_HELPERS"},
         "_glcd__lineto_",
         true},
        {"KS0108",
         "BOX 1, 5, 5, 3",
         {"GLCD_PLOT", "GLCD_LINE", "GLCD_SQUARE", "GLCD_HELPERS"},
         "_glcd__square_",
         true},
        {"KS0108",
         "CIRCLE 1, 5, 5, 3",
         {"GLCD_PLOT", "GLCD_CIRCLE", "GLCD_HELPERS"},
         "_glcd__circle_",
         false},
        {"COLOUR", "UNPLOT 1, 2", plot, "_glcd__plot_", false},
        {"COLOUR",
         "LINETO 1, 5, 5",
         {"GLCD_PLOT", "GLCD_LINE", "GLCD_LINETO", "GLCD_HELPERS"},
         "_glcd__lineto_",
         true},
    };
    const std::vector<std::string> all_symbols = {"GLCD_PLOT",   "GLCD_LINE",   "GLCD_LINETO",
                                                  "GLCD_SQUARE", "GLCD_CIRCLE", "GLCD_HELPERS"};
    const std::vector<std::string> all_routines = {"_glcd__plot_",   "_glcd__unplot_",
                                                   "_glcd__line_",   "_glcd__lineto_",
                                                   "_glcd__square_", "_glcd__circle_"};
    const std::vector<std::string> points = {"_GLCD_XPOS_START_", "_GLCD_YPOS_START_",
                                             "_GLCD_XPOS_END_", "_GLCD_YPOS_END_"};
    auto has = [](const std::vector<std::string>& list, const std::string& s) {
        return std::find(list.begin(), list.end(), s) != list.end();
    };
    for (const Case& c : cases) {
        code(joined(head_for(c.type), {"    " + c.statement}));
        const std::string name = c.type + ": " + c.statement;
        for (const std::string& s : all_symbols)
            EXPECT_EQ(symbol_exists("__SYSCOM_" + s + "_REQ_"), has(c.symbols, s))
                << name << ": " << s;
        for (const std::string& r : all_routines)
            EXPECT_EQ(is_library_routine_required(r), r == c.routine) << name << ": " << r;
        for (const std::string& v : points)
            EXPECT_EQ(symbol_exists(v), c.line_points) << name << ": " << v;
        for (const std::string v : {"BPF", "_GLCD_XPOS", "_GLCD_YPOS"})
            EXPECT_TRUE(symbol_exists(v)) << name << ": " << v;
        for (const std::string v : {"_GLCD_INK_", "_GLCD_PAPER_"})
            EXPECT_EQ(symbol_exists(v), c.type == "COLOUR") << name << ": " << v;
    }
}

// Without a graphic display every command is refused before it declares or asks for anything;
// a missing comma, an operand that cannot be loaded and text after the last operand are
// reported.
TEST_F(Drawing_code, RefusalsReportTheirTexts) {
    const std::string not_declared = "Graphic LCD not Declared";
    expect_refused_in_two_programs(head, {{"PLOT 1, 1", not_declared},
                                          {"UNPLOT 1, 1", not_declared},
                                          {"LINE 1, 0, 0, 127, 63", not_declared},
                                          {"LINETO 1, 2, 3", not_declared},
                                          {"BOX 1, 2, 3, 4", not_declared},
                                          {"CIRCLE 1, 64, 32, 20", not_declared}});
    const std::string comma = "Comma missing, or command terminated incorrectly";
    expect_refused_in_two_programs(
        head_for("KS0108"),
        {{"CIRCLE 1, 64, 32", comma},
         {"PLOT 1 2", comma},
         {"LINE 1 0, 0, 1, 1", comma},
         {"BOX 1, 2 3, 4", comma},
         {"LINETO 1, 2", comma},
         {"UNPLOT Goto, 1", "Incorrect use of command GOTO"},
         {"LINETO 1, 2, 3 4", "Unrecognised, Illegal or Unresolvable character found ' 4 '"},
         {"PLOT 1, 2, 3", "Unrecognised, Illegal or Unresolvable characters found ' , 3 '"}});
    code(joined(head, {"    X = 1"}));
    for (const std::string& r : {"_glcd__plot_", "_glcd__line_", "_glcd__circle_"})
        EXPECT_FALSE(is_library_routine_required(r)) << r;
    for (const std::string v : {"_GLCD_XPOS", "_GLCD_XPOS_START_", "__SYSCOM_GLCD_PLOT_REQ_"})
        EXPECT_FALSE(symbol_exists(v)) << v;
}

// No routines of the project's drive a SED or a colour display: each LCD command whose routine
// the program does not define is refused at its line, before anything else about it (a colour
// CLS's missing operand too); a program that defines one routine has that command accepted.
TEST_F(Drawing_code, OnASedOrColourDisplayACommandNeedsTheProgramsOwnRoutine) {
    const std::vector<std::pair<std::string, std::string>> commands = {
        {"PLOT 1, 2", "PLOT|_glcd__plot_"},
        {"UNPLOT 1, 2", "UNPLOT|_glcd__unplot_"},
        {"LINE 1, 0, 0, 5, 5", "LINE|_glcd__line_"},
        {"LINETO 1, 5, 5", "LINETO|_glcd__lineto_"},
        {"BOX 1, 0, 0, 5", "BOX|_glcd__square_"},
        {"CIRCLE 1, 5, 5, 3", "CIRCLE|_glcd__circle_"},
        {"CLS", "CLS|_glcd__cls_"},
        {"CURSOR 1, 2", "CURSOR|_glcd__cursor_"},
        {"PRINT \"A\"", "PRINT|__print"},
        {"LCDWRITE 0, 0, [1]", "LCDWRITE|_glcd__writebyte_"},
        {"X = PIXEL 1, 2", "PIXEL|_glcd__readpixel_"},
        {"X = LCDREAD 1, 2", "LCDREAD|_glcd__readbyte_"},
    };
    for (const auto& [type, display] :
         {std::pair{"SED", "a SED"}, std::pair{"COLOUR", "a colour"}}) {
        SCOPED_TRACE(type);
        std::vector<Refused_statement> cases;
        for (const auto& [statement, what] : commands) {
            const std::string command = what.substr(0, what.find('|'));
            const std::string routine = what.substr(what.find('|') + 1);
            cases.push_back({statement, command + " is not supported on " + display +
                                            " graphic LCD without the program's own " + routine +
                                            " routine"});
        }
        expect_refused_in_two_programs(joined({std::string("    Declare LCD_Type ") + type}, head),
                                       cases);
        const Lines own_cls = {"    Stop", "    Asm", "_glcd__cls_:", "    Return", "    EndAsm"};
        EXPECT_EQ(messages(joined(
                      joined({std::string("    Declare LCD_Type ") + type}, head),
                      joined({std::string(type) == "COLOUR" ? "    CLS 0" : "    CLS"}, own_cls))),
                  Lines{});
        EXPECT_EQ(
            messages(joined(joined({std::string("    Declare LCD_Type ") + type}, head),
                            joined({"    PLOT 1, 2"}, own_cls))),
            Lines{error_line(static_cast<int>(head.size()) + 2,
                             std::string("PLOT is not supported on ") + display +
                                 " graphic LCD without the program's own _glcd__plot_ routine")});
    }
}

// A statement stopped by a missing comma or a refused operand keeps the operands loaded before
// it and writes no call.
TEST(Drawing_statement, StoppedStatementsWriteNoCall) {
    struct Case {
        std::string text;
        std::function<void()> compile;
        std::string last_line; // of the operands loaded before the stop
    };
    const std::vector<Case> cases = {
        {"CIRCLE 1, 64, 32", compile_circle, "mov.w #32,w7"},
        {"LINE 1, 2, 3, 4", compile_line_statement, "mov.w #4,w6"},
        {"PLOT 5 6", [] { compile_plot(1); }, "mov.w #5,w6"},
        {"UNPLOT 5, Goto", [] { compile_plot(0); }, "mov.w #5,w6"},
        {"BOX 1, Goto, 2, 3", compile_box, "bset.b bpf,#2"},
        {"LINETO 0, 1", compile_lineto, "mov.w #1,w6"},
    };
    for (const Case& c : cases) {
        emission_symbols();
        lcd_type = 1;
        // The system variables are declared in pass 2, as in a compile.
        for (int pass : {2, 4}) {
            current_pass = pass;
            set_statement_text(c.text);
            scan_pos = static_cast<int>(c.text.find(' '));
            if (pass == 2) {
                c.compile();
                continue;
            }
            Lines written;
            for (std::string line : emitted(c.compile)) {
                line.erase(0, line.find_first_not_of(' '));
                if (line.rfind(";", 0) != 0) written.push_back(line);
            }
            ASSERT_FALSE(written.empty()) << c.text;
            EXPECT_EQ(written.back(), c.last_line) << c.text;
            for (const std::string& line : written)
                EXPECT_EQ(line.find("call"), std::string::npos) << c.text << ": " << line;
        }
    }
    lcd_type = 0;
}
