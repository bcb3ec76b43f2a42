// Interrupt handlers: the frame ISR ... ENDISR writes on each device (entry label, the saved
// registers, the context list of system variables and temporaries, the jump over the
// handler), the errors of the two statements in their passes, the stack the framing needs, and
// handlers entered on the simulator by traps and by a call.

#include "support/Block_statement_fixture.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/procedures/Interrupt_routines.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Scanner.h"
#include "compiler/shell/Line_loops.h"
#include "compiler/shell/Pass_reset.h"
#include "compiler/shell/Statement_dispatch.h"
#include "compiler/symbols/Statement_start.h"
#include "compiler/symbols/Symbol_table.h"
#include "support/Compile_and_run.h"
#include "support/Marked_program.h"
#include "support/Symbol_fixture.h"
#include "support/Temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

const char* const devices[] = {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"};

// The lines from the first that equals `first` on.
Lines from(const Lines& lines, const std::string& first) {
    const auto at = std::find(lines.begin(), lines.end(), first);
    EXPECT_NE(at, lines.end()) << first;
    return Lines(at, lines.end());
}

// The frame of a full-save handler of vector n named `name` (lower case) with the optional
// registers, and the context names, and the body's lines between the save and the restore.
Lines full_frame(int n, const std::string& name, const Lines& registers, const Lines& context = {},
                 const Lines& body = {}) {
    const std::string number = std::to_string(n);
    Lines out = {"bra _lbli__" + number,
                 ".global __" + name,
                 "__" + name + ":",
                 "disi #0x3fff",
                 "push sr",
                 "push rcount",
                 "push corcon",
                 "push.w w14",
                 "mov.w #0x00,w14",
                 "repeat #13",
                 "mov.w [w14++],[w15++]"};
    for (const std::string& r : registers) out.push_back("push " + r);
    for (const std::string& c : context) out.push_back("push " + c);
    out.push_back("disi #0x01");
    out.insert(out.end(), body.begin(), body.end());
    out.push_back("disi #0x3fff");
    for (auto c = context.rbegin(); c != context.rend(); ++c) out.push_back("pop " + *c);
    for (auto r = registers.rbegin(); r != registers.rend(); ++r) out.push_back("pop " + *r);
    for (const char* line : {"mov.w #0x1a,w14", "repeat #13", "mov.w [--w15],[w14--]", "pop.w w14",
                             "pop corcon", "pop rcount", "pop sr", "disi #0x01", "retfie"})
        out.emplace_back(line);
    out.push_back("_lbli__" + number + ":");
    return out;
}

// A copy of the committed includes folder whose device file for the device is edited: the
// register lines named in `drop` left out, the lines of `add` put in before the RCOUNT line.
class Edited_includes {
  public:
    Edited_includes(const std::string& device, const Lines& drop, const Lines& add) {
        namespace fs = std::filesystem;
        fs::copy(Compile_fixture::runtime_includes(), folder_.path(), fs::copy_options::recursive);
        const fs::path qdv = folder_.path() / "qdv" / ("P" + device + ".qdv");
        std::istringstream in(file_bytes(qdv));
        std::ostringstream out;
        std::string line;
        while (std::getline(in, line)) {
            const std::string word = line.substr(0, line.find(' '));
            if (word == "RCOUNT")
                for (const std::string& extra : add) out << extra << "\r\n";
            if (std::find(drop.begin(), drop.end(), word) != drop.end()) continue;
            out << line << '\n';
        }
        std::ofstream(qdv, std::ios::binary) << out.str();
    }
    std::string path() const { return folder_.path().string() + "/"; }

  private:
    Temp_folder folder_{"isr_includes"};
};

class Interrupt_routines : public Block_program {};

// The full save on each device: the fixed registers, then the data-space page and the DSP
// loop registers as the device has them, the table page with ACCESS_UPPER_64K; the restore
// mirrors it. Devices edited to lack or to hold the other register names show each test.
TEST_F(Interrupt_routines, FullSaveKeepsTheRegistersEachDeviceHas) {
    const Edited_includes without_psvpag("24FJ64GA002", {"PSVPAG"}, {});
    const Edited_includes unsuffixed_loops(
        "33FJ128GP802", {}, {"DSRPAG EQU 0x0032", "DOSTART EQU 0x003A", "DOEND EQU 0x003E"});
    struct Case {
        const char* device;
        std::string includes;
        Lines program;
        std::string name;
        Lines registers;
    };
    const Case cases[] = {
        {"24FJ64GA002", "", {}, "reservedtrap5", {"psvpag"}},
        {"24HJ128GP502", "", {}, "dmacerror", {"psvpag"}},
        {"33FJ128GP802", "", {}, "dmacerror", {"psvpag", "dcount", "dostartl", "doendl"}},
        {"24HJ128GP502",
         "",
         {"    Declare Access_Upper_64K On"},
         "dmacerror",
         {"psvpag", "tblpag"}},
        {"24FJ64GA002", without_psvpag.path(), {}, "reservedtrap5", {}},
        {"33FJ128GP802",
         unsuffixed_loops.path(),
         {},
         "dmacerror",
         {"psvpag", "dsrpag", "dcount", "dostart", "doend"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.device) + " " + c.includes);
        Lines program = c.program;
        for (const char* line : {"    Dim Hits As Word", "    Hits = 1", "ISR 5", "ENDISR"})
            program.emplace_back(line);
        EXPECT_EQ(from(code(program, c.device, c.includes), "bra _lbli__5"),
                  full_frame(5, c.name, c.registers));
    }
}

// Without a jump-over branch, with nothing saved, with the shadow registers: the end still
// writes the label the branch would go to.
TEST_F(Interrupt_routines, DashUnhandledAndShadowForms) {
    const Lines frame_tail = {
        "disi #0x3fff", "pop psvpag", "mov.w #0x1a,w14", "repeat #13", "mov.w [--w15],[w14--]",
        "pop.w w14",    "pop corcon", "pop rcount",      "pop sr",     "disi #0x01",
        "retfie",       "_lbli__8:"};
    for (const char* start : {"ISR -8", "ISR- 8", "ISR_START -8"}) {
        SCOPED_TRACE(start);
        const Lines lines =
            from(code({"    Dim Hits As Word", "    Hits = 1", start, "ENDISR-"}), "; hits = 1");
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "bra _lbli__8"), 0);
        const Lines entry = from(lines, ".global __int0interrupt");
        ASSERT_GE(entry.size(), 3u);
        EXPECT_EQ(entry[1], "__int0interrupt:");
        EXPECT_EQ(Lines(entry.end() - static_cast<long>(frame_tail.size()), entry.end()),
                  frame_tail);
    }
    EXPECT_EQ(from(code({"    Dim Hits As Word", "    Hits = 1", "ISR 8, UNHANDLED", "    Hits = 2",
                         "ISR_END"}),
                   "bra _lbli__8"),
              (Lines{"bra _lbli__8", ".global __int0interrupt", "__int0interrupt:", "; hits = 2",
                     "mov.w #2,w0", "mov.w w0,hits", "retfie", "_lbli__8:"}));
    EXPECT_EQ(from(code({"    Dim Hits As Word", "    Hits = 1", "ISR 8 , Shadow", "    @ nop",
                         "ENDISR"}),
                   "bra _lbli__8"),
              (Lines{"bra _lbli__8", ".global __int0interrupt", "__int0interrupt:", "push.s",
                     ";[s_asm]", "nop", ";[e_asm]", "pop.s", "retfie", "_lbli__8:"}));
}

// The temporaries a handler's code uses are saved after the registers and restored before
// them, in the reverse order; a name met twice is saved once.
TEST_F(Interrupt_routines, TheHandlersTemporariesAreSavedAndRestored) {
    const Lines lines = from(code({"    Dim Num As Word", "    Dim Den As Word", "    Num = 1",
                                   "ISR 8", "    Num = (Num * Den) + (Den * Num)",
                                   "    Den = (Num * Den) + (Den * Num)", "ENDISR"}),
                             "bra _lbli__8");
    // The body is what the two statements compile to, between the save and the restore.
    const auto body_start = std::find(lines.begin(), lines.end(), "disi #0x01");
    const auto body_end = std::find(body_start, lines.end(), "disi #0x3fff");
    ASSERT_NE(body_end, lines.end());
    const Lines body(body_start + 1, body_end);
    EXPECT_EQ(std::count(body.begin(), body.end(), "mov.w w0,pp7"), 2);
    EXPECT_EQ(lines, full_frame(8, "int0interrupt", {"psvpag"}, {"pp7", "pp8"}, body));
}

// A handler that calls the program's own code saves every system variable and temporary the
// program uses, since the called code's are not in the handler's body; one that calls none
// saves only its own.
TEST_F(Interrupt_routines, AHandlerThatCallsTheProgramsCodeSavesTheProgramsTemporaries) {
    const auto saved = [&](const char* body) {
        const Lines lines =
            from(code({"    Dim Num As Word", "    Dim Den As Word",
                       "    Num = (Num * Den) + (Den * Num)", "ISR 8", body, "ENDISR",
                       "Work:", "    Den = (Num * Den) + (Den * Num)", "    Return"}),
                 "bra _lbli__8");
        Lines names;
        for (auto line = std::find(lines.begin(), lines.end(), "push psvpag") + 1;
             line < lines.end() && *line != "disi #0x01"; ++line)
            names.push_back(*line);
        return names;
    };
    for (const char* call : {"    Gosub Work", "    Call Work", "    On Num Gosub Work, Work"}) {
        SCOPED_TRACE(call);
        EXPECT_EQ(saved(call), (Lines{"push pp7", "push pp8"}));
    }
    EXPECT_EQ(saved("    Inc Num"), Lines{});
}

// A procedure keeps its parameters, result and locals in fixed RAM: one called both inside a
// handler and outside it is told at the handler's call (line 14); one called on one side only
// is not.
TEST_F(Interrupt_routines, AProcedureCalledInsideAndOutsideAHandlerIsTold) {
    const std::string warning =
        "is called inside an interrupt handler and outside it: its parameters, result and local "
        "variables are not saved, so the handler's call can change them under the interrupted "
        "call";
    prepare_installed("24FJ64GA002");
    ASSERT_TRUE(
        compile({"    Dim Total As Word", "Proc Scaled(Amount As Word, Factor As Byte), Word",
                 "    Result = Amount * Factor", "EndProc", "Proc Kept(Amount As Word)",
                 "    Total = Amount", "EndProc", "Proc Own(Amount As Word)",
                 "    Total = Amount + 1", "EndProc", "    Total = Scaled(Total, 3)", "    Kept(5)",
                 "ISR 11", "    Total = Scaled(Total, 2)", "    Own(Total)", "ENDISR"}))
        << report_bytes();
    const std::string report = report_bytes();
    EXPECT_NE(report.find("Warning! Line [14]\tIn file"), std::string::npos) << report;
    EXPECT_NE(report.find("Procedure 'Scaled' " + warning), std::string::npos) << report;
    EXPECT_EQ(report.find("Procedure 'Kept' "), std::string::npos) << report;
    EXPECT_EQ(report.find("Procedure 'Own' "), std::string::npos) << report;
}

// Every pass from 2 on ends with the settings' stack size, 2 bytes for every word the
// full-save handlers push, and for every handler its interrupt frame (4 bytes) and the need of
// the deepest library routine its body calls, since it runs on top of the interrupted code's
// stack; a shadow or unhandled handler pushes nothing itself.
TEST_F(Interrupt_routines, TheStackGrowsByTheWordsTheHandlersPush) {
    const Edited_includes without_psvpag("24FJ64GA002", {"PSVPAG"}, {});
    const std::uint32_t float_div = library_routine_stack_need("___divsf3");
    struct Case {
        Lines program;
        std::uint32_t size;
    };
    const Case cases[] = {
        {{"ISR 8", "ENDISR"}, 120 + 36 + 4},
        {{"    Declare Stack_Size 60", "ISR 8", "ENDISR"}, 120 + 36 + 4},
        {{"ISR 8", "ENDISR", "    Declare Stack_Size 60"}, 120 + 36 + 4},
        {{"ISR 8", "ENDISR", "    Declare Stack_Size 100"}, 200 + 36 + 4},
        {{"    Declare Stack_Expand Off", "ISR 8", "ENDISR"}, 120},
        {{"ISR 8, SHADOW", "ENDISR", "ISR 9, UNHANDLED", "ENDISR"}, 120 + 4 + 4},
        // Two handlers, the second with two temporaries.
        {{"    Dim Num As Word", "ISR 8", "ENDISR", "ISR 9", "    Num = (Num * 2) + (Num * 3)",
          "ENDISR"},
         120 + 36 + 40 + 8},
        // A float division in the main program only: its need fits the default stack.
        {{"    Dim F As Float", "    F = F / 3.0", "ISR 8", "ENDISR"}, 120 + 36 + 4},
        // The same division in the handler's body, whether or not the main program has it too.
        {{"    Dim F As Float", "ISR 8", "    F = F / 3.0", "ENDISR"}, 120 + 36 + 4 + float_div},
        {{"    Dim F As Float", "    F = F / 3.0", "ISR 8", "    F = F / 3.0", "ENDISR"},
         120 + 36 + 4 + float_div},
        // A handler that calls the program's code may reach any of its routines.
        {{"    Dim F As Float", "ISR 8", "    Gosub Work", "ENDISR", "Work:", "    F = F / 3.0",
          "    Return"},
         120 + 36 + 4 + float_div},
        // A handler closed by a hand-written RETFIE counts its body's routine too.
        {{"    Dim F As Float", "ISR 8, UNHANDLED", "    F = F / 3.0", "    Retfie"},
         120 + 4 + float_div},
        {{"    Dim F As Float", "    Declare Stack_Expand Off", "ISR 8", "    F = F / 3.0",
          "ENDISR"},
         120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.program));
        prepare("24FJ64GA002", without_psvpag.path());
        stand_in_for_later_steps();
        ASSERT_TRUE(compile(c.program)) << report_bytes();
        EXPECT_EQ(stack_size, c.size);
    }
}

// ISR 4 is the program's own math-error handler: the library leaves out its default one.
TEST_F(Interrupt_routines, AMathErrorHandlerReplacesTheLibrarysDefault) {
    prepare_installed("24FJ64GA002");
    ASSERT_TRUE(compile({"    Dim Hits As Word", "ISR 4", "    Hits = Hits + 1", "ENDISR"}))
        << report_bytes();
    EXPECT_EQ(asm_file_count(".global __matherror"), 1);
    EXPECT_EQ(asm_file_count("bclr.w intcon1,#4"), 0);
    EXPECT_EQ(asm_file_count("inc.w hits"), 1);
    // The library's stack size holds the handler's 19 words (PSVPAG among them) and its frame.
    EXPECT_EQ(asm_file_count(".equ _stacksize, 162"), 1);

    prepare_installed("24FJ64GA002");
    ASSERT_TRUE(compile({"    Dim Hits As Word", "ISR 8", "    Hits = Hits + 1", "ENDISR",
                         "    Declare Stack_Size 60"}))
        << report_bytes();
    EXPECT_EQ(asm_file_count(".global __matherror"), 1);
    EXPECT_EQ(asm_file_count("bclr.w intcon1,#4"), 1);
    EXPECT_EQ(asm_file_count(".equ _stacksize, 162"), 1);
}

// The devices name vectors 0 to 125: a vector past them has no entry label to give.
TEST_F(Interrupt_routines, OnlyTheVectorsTheDeviceNamesAreAccepted) {
    EXPECT_EQ(messages({"ISR 125", "ENDISR"}), Lines{});
    EXPECT_EQ(asm_file_count("__interrupt117:"), 1);
    for (const char* start : {"ISR 126", "ISR 512", "ISR 513", "ISR Minus5"}) {
        SCOPED_TRACE(start);
        EXPECT_EQ(messages({"    Symbol Minus5 = -5", "    Symbol Eight = 8", "ISR Eight", "ENDISR",
                            start}),
                  (Lines{error_line(5, "Invalid Interrupt Vector")}));
    }
}

// A vector's name from the device file is told the number ISR takes, in any letter case; a
// program constant of that name is the program's own alias and stays one.
TEST_F(Interrupt_routines, AVectorNameIsToldTheNumberToWrite) {
    for (const char* start : {"ISR T1Interrupt", "ISR- t1interrupt", "ISR T1INTERRUPT, Shadow"}) {
        SCOPED_TRACE(start);
        EXPECT_EQ(messages({start, "ENDISR"}),
                  (Lines{error_line(1, "ISR takes a vector number, not a name: write ISR 11 for "
                                       "T1INTERRUPT"),
                         error_line(2, "No starting ISR directive found")}));
    }
    EXPECT_EQ(messages({"    Symbol T1Interrupt = 12", "ISR T1Interrupt", "ENDISR"}), Lines{});
    EXPECT_EQ(asm_file_count("__interrupt4:"), 1); // vector 12
    EXPECT_EQ(messages({"ISR Timer1", "ENDISR"}).front(),
              error_line(1, "Item ' TIMER1 ' not found"));
}

// ---- The errors, each in its one pass ----

// The program walked by the line loop in passes 1 to 4 with the device's first vector names
// and a few constants; the messages each pass listed.
std::vector<Lines> messages_by_pass(const Lines& program, bool every_vector_named = false) {
    Lines marked;
    int number = 0;
    for (const std::string& line : program)
        marked.push_back("[1," + std::to_string(number++) + "]" + line);
    load_marked_lines(marked);
    interrupt_vector_names = TextList();
    for (const char* name : {"RESERVEDTRAP0", "OSCILLATORFAIL", "ADDRESSERROR", "STACKERROR",
                             "MATHERROR", "RESERVEDTRAP5", "", "RESERVEDTRAP7"})
        interrupt_vector_names.push_back(name);
    while (every_vector_named && interrupt_vector_names.size() < 513)
        interrupt_vector_names.push_back("INTERRUPT" +
                                         std::to_string(interrupt_vector_names.size()));
    current_pass = 1;
    add_test_constant("FIVE", "5");
    add_test_constant("NEGATIVE", "-5");
    add_test_constant("HEXFIVE", "$5");
    add_test_constant("HALF", "0.5", type_float_constant);
    add_test_variable("COUNTS", type_word, 0x800);
    std::vector<Lines> by_pass(5);
    for (int pass = 1; pass <= 4; ++pass) {
        const std::size_t before = message_list.size();
        current_pass = pass;
        passes_running = true;
        reset_pass_state();
        compile_lines("", "");
        passes_running = false;
        by_pass[static_cast<std::size_t>(pass)] =
            Lines(message_list.begin() + static_cast<long>(before), message_list.end());
    }
    return by_pass;
}

std::string error_at(int line, const std::string& text) {
    return "Error at Line [" + std::to_string(line) + "]\tIn file [main.bas]\t*** " + text +
           "! ***";
}

TEST(Interrupt_routine_errors, EachIsListedInItsPassAndTheStatementStopsInEvery) {
    const std::string not_constant = "Isr parameter must be an alias to a constant or a "
                                     "constant value (See the relevant .def file)";
    struct Case {
        Lines program;
        int pass;
        std::string message; // none when empty
        int line = 0;        // the program's last line unless given
    };
    const Case cases[] = {
        {{"ISR 5", "ISR 7", "ENDISR"}, 3, "Cannot start an interrupt within an interrupt", 2},
        {{"ISR"}, 3, "Missing value"},
        {{"ISR -"}, 3, "Missing value"},
        {{"ISR Counts"}, 3, not_constant},
        {{"ISR Half"}, 3, not_constant},
        {{"ISR 0"}, 3, "Invalid Interrupt Vector"},
        {{"ISR 513"}, 3, "Invalid Interrupt Vector"},
        {{"ISR 512"}, 3, "Invalid Interrupt Vector"}, // the device names no vector 512
        {{"ISR 8"}, 3, "Invalid Interrupt Vector"},   // nor one past its list
        {{"ISR 6"}, 3, "Invalid Interrupt Vector"},   // nor an empty name
        {{"ISR Negative"}, 3, "Invalid Interrupt Vector"},
        {{"ISR 5, FAST", "ENDISR"}, 4, "UnHandled text missing or incorrect", 1},
        {{"ISR 5,", "ENDISR"}, 4, "UnHandled text missing or incorrect", 1},
        {{"ENDISR"}, 3, "No starting ISR directive found"},
        {{"ISR 5", "ENDISR", "ENDISR-"}, 3, "No starting ISR directive found"},
        {{"ISR 5", "RETFIE", "ENDISR"}, 3, "No starting ISR directive found"},
        {{"ISR Nowhere"}, 3, "Item ' NOWHERE ' not found"},
        {{"ISR 5 X", "ENDISR"},
         3,
         "Unrecognised, Illegal or Unresolvable character found ' X '",
         1},
        // A handler left open makes the next pass's first start fail.
        {{"ISR 5"}, 3, "Cannot start an interrupt within an interrupt"},
        {{"ISR 5", "ENDISR"}, 0, ""},
        {{"ISR Five", "ENDISR"}, 0, ""},
        {{"ISR HexFive, Shadow", "ENDISR"}, 0, ""},
        {{"ISR 7, Unhandled", "ENDISR"}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.program));
        const std::vector<Lines> by_pass = messages_by_pass(c.program);
        for (int pass = 1; pass <= 4; ++pass) {
            const Lines expected =
                pass == c.pass
                    ? Lines{error_at(c.line != 0 ? c.line : static_cast<int>(c.program.size()),
                                     c.message)}
                    : Lines{};
            EXPECT_EQ(by_pass[static_cast<std::size_t>(pass)], expected) << "pass " << pass;
        }
    }
}

// With a name for every vector the whole range 1 to 512 is open to handlers.
TEST(Interrupt_routine_errors, TheRangeEndsAt512) {
    const std::vector<Lines> accepted = messages_by_pass({"ISR 512", "ENDISR"}, true);
    EXPECT_TRUE(std::all_of(accepted.begin(), accepted.end(), [](const Lines& m) {
        return m.empty();
    })) << ::testing::PrintToString(accepted);
    EXPECT_EQ(std::count(asm_lines.begin(), asm_lines.end(), "__interrupt512:"), 1);
    EXPECT_EQ(messages_by_pass({"ISR 513"}, true)[3],
              Lines{error_at(1, "Invalid Interrupt Vector")});
}

// After a refused start nothing is open and nothing is written; the vector-4 mark and the
// handler's mode come only from an accepted start.
TEST(Interrupt_routine_errors, ARefusedStartChangesNothing) {
    for (const char* start : {"ISR 0", "ISR Counts", "ISR 6", "ISR"}) {
        SCOPED_TRACE(start);
        messages_by_pass({start});
        EXPECT_EQ(inside_isr, 0);
        EXPECT_EQ(math_error_isr_defined, 0);
        EXPECT_TRUE(std::none_of(asm_lines.begin(), asm_lines.end(), [](const std::string& l) {
            return l.find("lbli") != std::string::npos || l.find(".global") != std::string::npos;
        })) << ::testing::PrintToString(asm_lines);
    }
    messages_by_pass({"ISR 4", "ENDISR"});
    EXPECT_EQ(math_error_isr_defined, 1);
    EXPECT_EQ(isr_mode[4], isr_mode_full_save);
    messages_by_pass({"ISR 5, SHADOW", "ENDISR"});
    EXPECT_EQ(inside_isr, 0);
    EXPECT_EQ(isr_mode[5], isr_mode_shadow);
}

// The context list holds each name once, sorted without case distinction, whatever order and
// letter case the handler met them in; the pops mirror the pushes.
TEST(Interrupt_routine_context, TheListIsSortedAndRestoredInMirrorOrder) {
    load_marked_lines({"[1,0]ISR 5", "[1,1]ENDISR"});
    interrupt_vector_names = TextList();
    for (const char* name : {"RESERVEDTRAP0", "OSCILLATORFAIL", "ADDRESSERROR", "STACKERROR",
                             "MATHERROR", "RESERVEDTRAP5"})
        interrupt_vector_names.push_back(name);
    add_isr_context_variable(5, "PP9"); // no handler open: nothing is kept
    for (int pass = 2; pass <= 4; ++pass) {
        run_pass(pass, [] {
            scan_statement_start(0);
            compile_statement("", "");
            if (statement_word == "ISR")
                for (const char* name : {"PP0", "GEN3", "pp0"})
                    add_isr_context_variable(current_isr_vector, name);
        });
    }
    EXPECT_EQ(isr_context_lists[5], "GEN3,PP0");
    const Lines lines(asm_lines.begin(), asm_lines.end());
    const auto at = [&](const std::string& text) {
        return std::find(lines.begin(), lines.end(), text) - lines.begin();
    };
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "    push gen3"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "    push pp0"), 1);
    EXPECT_EQ(at("    push pp0"), at("    push gen3") + 1);
    EXPECT_EQ(at("    pop gen3"), at("    pop pp0") + 1);
    EXPECT_EQ(at("    disi #0x01"), at("    push pp0") + 1);
}

// ---- Handlers run on the simulator ----

// Three handlers in one program: the math-error trap's (a zero divisor), the address error's
// with the shadow registers (a word read at an odd address), and INT0's, which the simulator
// never raises and the program calls. Each trap returns after the faulting instruction.
const Lines run_program = {
    "    Dim Hits As Word",
    "    Dim Shadows As Word",
    "    Dim Calls As Word",
    "    Dim Num As Word",
    "    Dim Den As Word",
    "    Dim Quot As Word",
    "    Dim Big As Dword",
    "    Dim BigD As Dword",
    "    Dim BigQ As Dword",
    "    Dim Before As Word",
    "    Dim After As Word",
    "    Dim Kw0 As Word",
    "    Dim Kw1 As Word",
    "    Dim Kw2 As Word",
    "    Dim Kw3 As Word",
    "    Dim Kw4 As Word",
    "    Dim Kw5 As Word",
    "    Dim Kw6 As Word",
    "    Dim Kw7 As Word",
    "    Dim Kw8 As Word",
    "    Dim Kw9 As Word",
    "    Dim Kw10 As Word",
    "    Dim Kw11 As Word",
    "    Dim Kw12 As Word",
    "    Dim Kw13 As Word",
    "    Dim Kw14 As Word",
    "    Dim SpBefore As Word",
    "    Dim SpAfter As Word",
    "    Dim SrBefore As Word",
    "    Dim SrAfter As Word",
    "    Dim CcBefore As Word",
    "    Dim CcAfter As Word",
    "    Dim PgBefore As Word",
    "    Dim PgAfter As Word",
    "    Dim RcAfter As Word",
    "    Dim Sh0 As Word",
    "    Dim Sh1 As Word",
    "    Dim Sh2 As Word",
    "    Dim Sh3 As Word",
    "    Dim Sh4 As Word",
    "    Dim ShSr As Word",
    "    Dim CallSr As Word",
    "    Dim Temp7 As Word",
    "    Dim Temp8 As Word",
    "    Num = 1000",
    "    Den = 7",
    "    Big = 100000",
    "    BigD = 7",
    "    Before = 1",
    // The math-error handler: BASIC code, a library division, and lines that clobber every
    // register the frame keeps.
    "ISR 4",
    "    Hits = Hits + 1",
    "    Quot = Num / Den",
    "    BigQ = Big / BigD",
    "    INTCON1.4 = 0",
    "    @ mov #0,w14",
    "    @ repeat #13",
    "    @ setm [w14++]",
    "    @ setm w14",
    "    @ mov w14,RCOUNT",
    "    @ mov w14,PSVPAG",
    "    @ bclr SR,#8",
    "    @ bclr CORCON,#2",
    "ENDISR",
    // The address error's handler keeps W0 to W3 and the flags in the shadow registers.
    "ISR 2, SHADOW",
    "    @ inc Shadows",
    "    @ setm w0",
    "    @ setm w1",
    "    @ setm w2",
    "    @ setm w3",
    "    @ bclr SR,#8",
    "    @ bclr INTCON1,#3",
    "ENDISR",
    // INT0's handler uses the same temporaries as the program would.
    "ISR 8",
    "    Calls = Calls + 1",
    "    Num = (Num * Den) + (Den * Num)",
    "ENDISR",
    "    After = 1",
    "Asm",
    "    push w14",
    "    bset SR,#8",
    "    bset SR,#0",
    "    mov SR,w3",
    "    mov w3,SrBefore",
    "    mov CORCON,w3",
    "    mov w3,CcBefore",
    "    mov PSVPAG,w3",
    "    mov w3,PgBefore",
    "    mov #0x123,w3",
    "    mov w3,RCOUNT",
    "    mov w15,SpBefore",
    "    mov #0x1102,w2",
    "    mov #0x1103,w3",
    "    mov #0x1104,w4",
    "    mov #0x1105,w5",
    "    mov #0x1106,w6",
    "    mov #0x1107,w7",
    "    mov #0x1108,w8",
    "    mov #0x1109,w9",
    "    mov #0x110A,w10",
    "    mov #0x110B,w11",
    "    mov #0x110C,w12",
    "    mov #0x110D,w13",
    "    mov #0x110E,w14",
    "    mov #500,w0",
    "    mov #0,w1",
    "    div.u w0,w1",
    "    mov w0,Kw0",
    "    mov w1,Kw1",
    "    mov w2,Kw2",
    "    mov w3,Kw3",
    "    mov w4,Kw4",
    "    mov w5,Kw5",
    "    mov w6,Kw6",
    "    mov w7,Kw7",
    "    mov w8,Kw8",
    "    mov w9,Kw9",
    "    mov w10,Kw10",
    "    mov w11,Kw11",
    "    mov w12,Kw12",
    "    mov w13,Kw13",
    "    mov w14,Kw14",
    "    mov w15,SpAfter",
    "    mov SR,w1",
    "    mov w1,SrAfter",
    "    mov RCOUNT,w1",
    "    mov w1,RcAfter",
    "    mov CORCON,w1",
    "    mov w1,CcAfter",
    "    mov PSVPAG,w1",
    "    mov w1,PgAfter",
    // The address error: the read's write to W4 is dropped.
    "    mov #0x2220,w0",
    "    mov #0x0801,w1",
    "    mov #0x2222,w2",
    "    mov #0x2223,w3",
    "    mov #0x2224,w4",
    "    bset SR,#8",
    "    mov [w1],w4",
    "    mov w0,Sh0",
    "    mov w1,Sh1",
    "    mov w2,Sh2",
    "    mov w3,Sh3",
    "    mov w4,Sh4",
    "    mov SR,w0",
    "    mov w0,ShSr",
    // INT0's handler called with the program's temporaries holding values of its own.
    "    mov #0x7777,w0",
    "    mov w0,pp7",
    "    mov #0x8888,w0",
    "    mov w0,pp8",
    "    bset SR,#0",
    "    call __INT0Interrupt",
    "    mov SR,w0",
    "    mov w0,CallSr",
    "    mov pp7,w0",
    "    mov w0,Temp7",
    "    mov pp8,w0",
    "    mov w0,Temp8",
    "    pop w14",
    "EndAsm",
    "    Stop",
};

TEST(Interrupt_routine_runs, HandlersEnteredByTrapsAndByACallRestoreWhatTheyKeep) {
    for (const char* device : devices) {
        SCOPED_TRACE(device);
        const Compiled_run run = compile_and_run(run_program, device);
        ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
        ASSERT_TRUE(run.errors.empty()) << ::testing::PrintToString(run.errors);
        ASSERT_EQ(run.stop.kind, sim::Stop_kind::self_loop);
        const sim::Machine& m = run.state();
        EXPECT_EQ(m.w(15), 0x800) << "the stack is balanced at the end";
        const auto word = [&](const std::string& name) -> std::uint32_t {
            EXPECT_TRUE(m.symbol(name)) << name;
            return m.ram_word(name);
        };

        // The program flowed past the three handlers: each ran once, entered as intended.
        EXPECT_EQ(word("Before"), 1u);
        EXPECT_EQ(word("After"), 1u);
        EXPECT_EQ(word("Hits"), 1u);
        EXPECT_EQ(word("Shadows"), 1u);
        EXPECT_EQ(word("Calls"), 1u);

        // The math-error handler's own work, and the registers as they were at the trap.
        EXPECT_EQ(word("Quot"), 142u);
        EXPECT_EQ(word("BigQ"), 14285u);
        EXPECT_EQ(word("Kw0"), 500u);
        EXPECT_EQ(word("Kw1"), 0u);
        for (int n = 2; n <= 14; ++n)
            EXPECT_EQ(word("Kw" + std::to_string(n)), 0x1100u + static_cast<unsigned>(n)) << n;
        EXPECT_EQ(word("SpAfter"), word("SpBefore"));
        EXPECT_EQ(word("SrAfter"), word("SrBefore"));
        EXPECT_NE(word("SrBefore") & 0x101u, 0u);
        EXPECT_EQ(word("RcAfter"), 0x123u);
        EXPECT_EQ(word("CcAfter"), word("CcBefore"));
        EXPECT_EQ(word("PgAfter"), word("PgBefore"));

        // The shadow handler gave W0 to W3 and the digit carry back; the faulting read wrote
        // nothing.
        EXPECT_EQ(word("Sh0"), 0x2220u);
        EXPECT_EQ(word("Sh1"), 0x0801u);
        EXPECT_EQ(word("Sh2"), 0x2222u);
        EXPECT_EQ(word("Sh3"), 0x2223u);
        EXPECT_EQ(word("Sh4"), 0x2224u);
        EXPECT_EQ(word("ShSr") & 0x100u, 0x100u);

        // The called handler: the program's temporaries as they were, the handler's sum done,
        // and the status low byte 0 as the call left it in the return frame.
        EXPECT_EQ(word("Temp7"), 0x7777u);
        EXPECT_EQ(word("Temp8"), 0x8888u);
        EXPECT_EQ(word("Num"), 2u * 1000u * 7u);
        EXPECT_EQ(word("CallSr") & 0xFFu, 0u);

        // Each vector's table word leads to its handler.
        const struct {
            std::uint32_t ivt;
            const char* label;
        } vectors[] = {{0x08, "__AddressError"}, {0x0C, "__MathError"}, {0x14, "__INT0Interrupt"}};
        for (const auto& v : vectors) {
            const std::optional<std::uint32_t> label = m.symbol(v.label);
            ASSERT_TRUE(label) << v.label;
            EXPECT_EQ(m.program_word(v.ivt) & 0x7FFFFEu, *label) << v.label;
        }

        // The stack holds both full saves' words (19 on every device but the 33F's 22, and
        // the two temporaries) and the three handlers' interrupt frames above its 120 bytes,
        // and the variables lie above its limit.
        const std::uint32_t saved = std::string(device) == "33FJ128GP802" ? 22 : 19;
        const std::uint32_t splim = m.peek_word(0x0020);
        EXPECT_EQ(splim, 0x800u + 120u + 2u * (saved + saved + 2u) + 3u * 4u - 2u);
        for (const char* name : {"Hits", "Shadows", "Calls", "Before", "pp7", "Kw0"})
            EXPECT_GT(*m.symbol(name), splim) << name;
    }
}

} // namespace
