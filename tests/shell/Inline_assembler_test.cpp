// Instruction statements, the words of the 8-bit parts, the macro-interface words and the byte
// loop words, compiled through the whole driver.

#include "compiler/core/Compile_state.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/procedures/Interrupt_routines.h"
#include "compiler/shell/Compile_driver.h"
#include "compiler/shell/State_creation.h"

#include "support/Compile_fixture.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

// The program around each statement: a byte, a word, a constant and a label before it.
const Lines program_head = {"    Dim Tally As Byte", "    Dim Total As Word", "    Symbol Ten = 10",
                            "Again:"};

class InlineAssembler : public Compile_fixture, public ::testing::Test {
  protected:
    // Compiles the statement lines after the program head; the program text that they wrote
    // (between the label and the Stop that ends the main program), without source markers.
    Lines text_of(const Lines& statements, const std::string& device = "24FJ64GA002") {
        prepare(device);
        stand_in_for_later_steps();
        Lines program = program_head;
        program.insert(program.end(), statements.begin(), statements.end());
        // ADD_FAILURE records the failure and carries on; the ASSERT macros cannot be used here
        // because they need a function that returns void.
        if (!compile(program)) {
            ADD_FAILURE() << report_bytes();
            return {};
        }
        const Lines text = asm_file_lines();
        Lines written;
        // The search is for "again:" in lower case, since the emitter lower-cases the "Again:" of
        // the program head. The output of the head's declarations comes before it and so stays out
        // of the result.
        auto line = std::find(text.begin(), text.end(), "again:");
        if (line == text.end()) return {};
        for (++line; line != text.end() && *line != "1:"; ++line)
            if (line->rfind("; rd_", 0) != 0) written.push_back(*line);
        return written;
    }

    // The report lines after "ERROR" of a program that does not compile.
    Lines errors_of(const Lines& statements, const std::string& device = "24FJ64GA002") {
        prepare(device);
        stand_in_for_later_steps();
        Lines program = program_head;
        program.insert(program.end(), statements.begin(), statements.end());
        EXPECT_FALSE(compile(program));
        Lines report = report_lines();
        // Drops the "ERROR" line, so that element 0 is the first message. Erasing from an empty
        // report would be undefined, hence the test.
        if (!report.empty()) report.erase(report.begin());
        return report;
    }

    // Builds a whole report line, tabs and closing "! ***" included, for tests that compare the
    // full text instead of a fragment.
    std::string error_line(int line, const std::string& message) {
        return "Error at Line [" + std::to_string(line) + "]\tIn file [" + bas_path() + "]\t*** " +
               message + "! ***";
    }
};

// One statement with what it should give. In the table of translations, lines holds the complete
// assembler text; in the table of errors, its first element is a fragment of the message.
struct Case {
    const char* statement;
    Lines lines;
};

TEST_F(InlineAssembler, StatementsWriteTheirLines) {
    // An empty list means that the word is accepted and writes nothing. Cutting off a comment or a
    // second statement leaves the blank before it, as in "add w0,w1,w2 ", but a branch to a label
    // that is found is written without it. The skip words follow the hardware: btss skips the next
    // instruction when the bit is set, btsc when it is clear. BDC thus uses btsc on bit 8, which
    // passes over the goto when the bit is clear and so jumps when it is set.
    const std::vector<Case> cases = {
        // As typed, operands unchecked, lower-cased by the emitter.
        {"    ADD.W W0,#5,W1", {"    add.w w0,#5,w1"}},
        {"    mov.b W0,[W1]", {"    mov.b w0,[w1]"}},
        {"    NEG", {"    neg "}},
        {"    ADD W0,W1,W2 ; sum", {"    add w0,w1,w2 "}},
        {"    ADD W0,W1,W2 : NOP", {"    add w0,w1,w2 ", "    nop"}},
        {"    EXCH.W W1,W2", {"    exch.w w1,w2"}},
        {"    DEC.W W1", {"    dec.w w1"}},
        {"    SWAP.B W0", {"    swap.b w0"}},
        {"    MUL.UU W2,W3,W4", {"    mul.uu w2,w3,w4"}},
        {"    TBLRDL [W1],W0", {"    tblrdl [w1],w0"}},
        {"    RCALL Again", {"    rcall again"}},
        // Fixed translations.
        {"    MREPEAT #15", {"    repeat #15"}},
        {"    NOP 5", {"    nop"}},
        {"    NOPR", {"    nop"}},
        {"    RET", {"    return"}},
        {"    RETFIE", {"    retfie"}},
        {"    RESET", {"    reset"}},
        {"    DISI #100", {"    disi #100"}},
        {"    DISI 100", {"    disi #100"}},
        {"    DISI Ten", {"    disi #ten"}},
        // Stack forms.
        {"    PUSH.W WREG5", {"    push.w w5"}},
        {"    POP.D W4", {"    pop.d w4"}},
        {"    POP.D Total", {"    pop total"}},
        {"    PUSH.D Total", {"    push total"}},
        // BRA, its conditions and its whole operand.
        {"    BRA Z, Again ; back", {"    bra z,again"}},
        {"    BRA W3", {"    bra w3"}},
        {"    BRA GTU, $-6", {"    bra gtu,$-6"}},
        {"    BRA Again", {"    bra again"}},
        {"    BRA $+4", {"    bra $+4"}},
        {"    BRA Again+2", {"    bra again+2"}},
        // The conditional branch words, a label found also before a comment or a statement.
        {"    BZ Again", {"    bra z,again"}},
        {"    BZ $+4", {"    bra z,$+4"}},
        {"    BNZ Again ; loop", {"    bra nz,again"}},
        {"    BNZ Somewhere ; typed", {"    bra nz,somewhere "}},
        {"    BC Again : NOP", {"    bra c,again", "    nop"}},
        {"    BNC Again", {"    bra nc,again"}},
        {"    BN Again", {"    bra n,again"}},
        {"    BNN Again", {"    bra nn,again"}},
        {"    BOV Again", {"    bra ov,again"}},
        {"    BNOV Again", {"    bra nov,again"}},
        // The words of the 8-bit parts, on this family's status bits: C 0, Z 1, DC 8.
        {"    CLRC", {"    bclr.w sr,#0"}},
        {"    SETC", {"    bset.w sr,#0"}},
        {"    CLRZ", {"    bclr.w sr,#1"}},
        {"    SETZ", {"    bset.w sr,#1"}},
        {"    CLRDC", {"    bclr.w sr,#8"}},
        {"    SETDC", {"    bset.w sr,#8"}},
        {"    SKPC", {"    btss.w sr,#0"}},
        {"    SKPNC", {"    btsc.w sr,#0"}},
        {"    SKPZ", {"    btss.w sr,#1"}},
        {"    SKPNZ", {"    btsc.w sr,#1"}},
        {"    SKPDC", {"    btss.w sr,#8"}},
        {"    SKPNDC", {"    btsc.w sr,#8"}},
        {"    SKIP", {"    bra $+4"}},
        {"    BDC Again", {"    btsc.w sr,#8", "    goto again"}},
        {"    BNDC Again", {"    btss.w sr,#8", "    goto again"}},
        {"    JUMP Again", {"    goto again"}},
        // Macro-interface words.
        {"    NUM_WREG W0,Total", {"    num_wreg w0,total"}},
        {"    LABEL_WORD Again", {"    label_word again"}},
        {"    NUM_FSR0 5", {}},
        {"    RESET_BANK", {}},
        {"    SET_BANK", {}},
        // Byte loop words that need no arithmetic member.
        {"    DJNZ Tally, Again", {"    dec.b tally", "    bra z,$+4", "    goto again"}},
        {"    IJNZ Tally, Again", {"    inc.b tally", "    bra z,$+4", "    goto again"}},
        {"    DJNZ Tally, $-6", {"    dec.b tally", "    bra z,$+4", "    goto $-6"}},
    };
    for (const Case& c : cases) {
        // Adds the statement to any failure message, since the loop's line number is the same for
        // every case.
        SCOPED_TRACE(c.statement);
        EXPECT_EQ(text_of({c.statement}), c.lines);
        // Each case is a full compile, so its state is released before the next one prepares its
        // own.
        release_compile_state();
    }
}

TEST_F(InlineAssembler, WatchdogTurnsNopIntoClrwdt) {
    // The Declare line writes no text of its own, so the single clrwdt is the whole result.
    EXPECT_EQ(text_of({"    Declare Watchdog On", "    NOP"}), (Lines{"    clrwdt"}));
}

TEST_F(InlineAssembler, CarryLoopWordsJumpOnTheCarryBit) {
    // With the optimiser off the bit test is written out; on, a marker for the optimiser.
    EXPECT_EQ(text_of({"    Declare Optimiser_Level = 0", "    DJC Tally, Again"}),
              (Lines{"    mov.b #1,w0", "    sub.b tally", "    btsc.b sr,#0", "    goto again"}));
    release_compile_state();
    // No Declare here, so the optimiser is at its default level and the marker takes the place of
    // the bit test and goto.
    EXPECT_EQ(text_of({"    IJNC Tally, Again"}),
              (Lines{"    mov.b #1,w0", "    add.b tally", "    nop;__use__tgoto 0,sr,0,again"}));
}

TEST_F(InlineAssembler, ZeroLoopWordsUseTheArithmeticMembers) {
    // The byte arithmetic members are reached through the registry.
    EXPECT_EQ(text_of({"    Declare Optimiser_Level = 0", "    DJZ Tally, Again"}),
              (Lines{"    dec.b tally", "    btsc.b sr,#1", "    goto again"}));
    release_compile_state();
    // The byte wraps on the way up: 255 becomes 0, which sets the zero bit and takes the jump.
    EXPECT_EQ(text_of({"    Declare Optimiser_Level = 0", "    IJZ Tally, Again"}),
              (Lines{"    inc.b tally", "    btsc.b sr,#1", "    goto again"}));
}

TEST_F(InlineAssembler, ErrorsOfTheInstructionAndLoopWords) {
    // The cases cover a missing operand, a wrong type, a missing comma, an unknown label and a
    // device without the feature. MDO fails here because errors_of uses its default device.
    const std::vector<Case> cases = {
        {"    DISI", {"Parameter is missing"}},
        {"    DISI Tally", {"Must be a constant value for Disi"}},
        {"    BRA", {"Label name missing from Bra"}},
        {"    MDO #9, Again", {"Device does not support a hardware loop"}},
        {"    DJNZ Total, Again", {"DJNZ mnemonic only operates on Byte variables"}},
        {"    DJNZ Tally Again", {"Comma missing, or command terminated incorrectly"}},
        {"    DJNZ Tally,", {"label Missing"}},
        {"    DJNZ", {"Item is Missing"}},
        {"    IJNZ Tally, Nowhere", {"Label 'Nowhere' not found"}},
        {"    SET_BANK 2", {"Unrecognised, Illegal or Unresolvable character found ' 2 '"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        const Lines errors = errors_of({c.statement});
        // Exactly one error is wanted, with no follow-on messages from the same statement. It has
        // to be an ASSERT, as the checks below read errors[0].
        ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[0]);
        EXPECT_NE(errors[0].find(c.lines[0]), std::string::npos) << errors[0];
        EXPECT_EQ(errors[0].rfind("Error at Line [5]", 0), 0u) << errors[0];
        release_compile_state();
    }
}

// Through the whole driver: the assembler would otherwise stop at the directive and the
// run would report success with an empty program.
TEST_F(InlineAssembler, EndDirectiveInAnAsmBlockIsAnError) {
    EXPECT_EQ(
        errors_of({"    Asm", "    Nop", "    .end", "    EndAsm"}),
        Lines{error_line(7, ".end is not allowed in assembler code: it would end the program")});
}

TEST_F(InlineAssembler, HardwareLoopOnThePartsThatHaveIt) {
    // The device argument makes the difference: the same statement is an error on the default
    // device in the table of errors.
    EXPECT_EQ(text_of({"    MDO #9, Again"}, "33FJ128GP802"), (Lines{"    do #9,again"}));
    release_compile_state();
    EXPECT_EQ(text_of({"    MDO W1, $+8"}, "33FJ128GP802"), (Lines{"    do w1,$+8"}));
}

TEST_F(InlineAssembler, TwoPartMnemonicsGiveAReminder) {
    // The returned text is not needed; the call is made for its report. A reminder does not stop
    // the compile, and text_of would record a failure if it did.
    text_of({"    BDC Again"});
    // at() throws when the report is too short, which fails the test instead of reading past the
    // end.
    EXPECT_EQ(report_lines().at(1), "Reminder! Line [5]\tIn file [" + bas_path() +
                                        "]\t*** BDC is a two part mnemonic! ***");
    release_compile_state();
    text_of({"    Declare Hints Off", "    Declare Xtal = 4", "    BNDC Again"});
    // The count stands in for a search: a reminder would add a line to the three.
    EXPECT_EQ(report_lines().size(), 3u) << "no reminder with reminders off";
}

TEST_F(InlineAssembler, RetfieEndsTheInterruptRoutineState) {
    prepare("24FJ64GA002");
    stand_in_for_later_steps();
    // The check sits in a closing step so that it reads inside_isr while the compile is still
    // running, after the RETFIE line has been handled. The lambda needs no capture because
    // inside_isr is a global.
    closing_steps.write_string_constants = [] { EXPECT_EQ(inside_isr, 0); };
    // Set by hand, so the program can do without a real interrupt routine around the RETFIE.
    inside_isr = 1;
    ASSERT_TRUE(compile({"    RETFIE"}));
}

TEST_F(InlineAssembler, WholeProgramOfDeclarationsLabelsAndInstructions) {
    prepare("24HJ128GP502");
    stand_in_for_later_steps();
    // This program brings its own declarations and labels and does not use program_head. It mixes
    // typed instructions, a loop word, two statements on one line and BASIC's own GoTo and Stop,
    // to show that their output keeps the source order.
    ASSERT_TRUE(compile({"    Dim Tally As Byte", "Start:", "    MOV.B #10,W0",
                         "    MOV.B WREG,Tally", "Again:", "    DJNZ Tally, Again",
                         "    BTG LATB,#5 : BRA Start", "    GoTo Start", "    Stop"}))
        << report_bytes();
    const Lines text = asm_file_lines();
    Lines program;
    for (const std::string& line : text)
        if (line.rfind("; rd_", 0) != 0) program.push_back(line);
    // Each label is preceded by its .global line. Stop becomes the local label "1:" with a branch
    // back to it, an endless loop that ends the main program.
    const Lines expected = {".global start",
                            "start:",
                            "    mov.b #10,w0",
                            "    mov.b wreg,tally",
                            ".global again",
                            "again:",
                            "    dec.b tally",
                            "    bra z,$+4",
                            "    goto again",
                            "    btg latb,#5 ",
                            "    bra start",
                            "    goto start",
                            "1:",
                            "    bra 1b"};
    const auto first = std::find(program.begin(), program.end(), ".global start");
    // Must be an ASSERT, since the range built below starts at this position.
    ASSERT_NE(first, program.end());
    // Only the 14 lines from ".global start" on are compared; what comes before or after them is
    // left open.
    EXPECT_EQ(Lines(first, first + static_cast<long>(expected.size())), expected);
}

} // namespace

#include "compiler/shell/Line_loops.h"
#include "compiler/symbols/Procedure_records.h"
#include "compiler/symbols/Source_markers.h"
#include "support/Marked_program.h"

namespace {

// Inside a procedure every jump to one of its labels names the label's prefixed name.
TEST(InlineAssemblerInProcedure, JumpsNameTheProceduresOwnLabels) {
    // Elsewhere is not a label of this program, so its jump shows that a name that is not found
    // stays without the prefix.
    load_marked_lines({"[1,0]Inner:", "[1,1]    JUMP Inner", "[1,2]    BZ Inner ; back",
                       "[1,3]    BRA Inner", "[1,4]    BDC Inner", "[1,5]    JUMP Elsewhere"});
    current_procedure_name = "PROCA";
    current_procedure_written_name = "ProcA";
    // Compiles the lines directly, without the driver. The flags are set inside the callback so
    // that they hold each time it compiles a line.
    run_all_passes([] {
        inside_procedure = 1;
        marker_pending = 0;
        compile_line("", "");
    });
    // Six source lines give seven here, because BDC writes a bit test and a goto. Inner becomes
    // proca_inner both where it is defined and in each jump, so the names still match.
    EXPECT_EQ(asm_lines, (TextList{"proca_inner:", "    goto proca_inner", "    bra z,proca_inner",
                                   "    bra proca_inner", "    btsc.w sr,#8",
                                   "    goto proca_inner", "    goto elsewhere"}))
        << asm_lines.text();
}

} // namespace
