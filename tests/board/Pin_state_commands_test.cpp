// HIGH, LOW, TOGGLE, INPUT and OUTPUT as text: the compile-time writes where their order and
// registers are the contract, the run-time calls with the routines they require, and the
// refused operands with their messages. What the pins do is in Pin_state_runs_test.cpp.

#include "support/Block_statement_fixture.h"

#include "compiler/core/Library_routine_table.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

// Each test compiles a small program built by program_of and compares what comes back: the
// generated lines from code() or the diagnostics from messages(). Forms with a fixed pin go
// through expect_texts, which matches the whole output, so an extra, absent or reordered line
// fails. The run-time test also asks is_library_routine_required, whose answers belong to the
// latest compile, so those checks have to come before the next code() call. The error tests take
// the expected line number from the program's length, which works because the refused statements
// come last.
class Pin_state_commands : public Block_program {};

// Put in front of the statements by program_of, so one set of names serves accepted and refused
// operands alike. These lines must generate no code, because expect_texts compares the complete
// output. Q is the Qword view of the Double X, not storage of its own.
const Lines variables = {
    "    Dim P As Byte",       "    Dim W As Word",        "    Dim D As Dword",
    "    Dim F As Float",      "    Dim X As Double",      "    Dim Q As X.Qword",
    "    Dim S As String * 8", "    Dim AB[4] As Byte",    "    Dim AW[4] As Word",
    "    Dim AF[4] As Float",  "    Symbol LED = PORTB.5",
};

Lines program_of(const Lines& statements) {
    return joined(variables, statements);
}

// One statement, written without its indent, and the exact lines it must generate, in order.
struct Text_case {
    std::string statement;
    Lines code; // after the statement's marker
};

// Compiles each case as a program of its own, so no case sees the effect of another. The lines in
// before follow the variables and precede the statement; they may only be ones that generate no
// code, such as a Declare.
void expect_texts(Pin_state_commands& t, const std::vector<Text_case>& cases,
                  const Lines& before = {}) {
    for (const Text_case& c : cases) {
        Lines program = program_of(before);
        program.push_back("    " + c.statement);
        std::string marker = "; " + c.statement;
        // The marker is the source text in lower case: "High PORTB.3" is expected as "; high
        // portb.3". The cast to unsigned char is needed because tolower is undefined for negative
        // char values.
        for (char& ch : marker)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        Lines expected = {marker};
        expected.insert(expected.end(), c.code.begin(), c.code.end());
        Lines code = t.code(program);
        // Any DECLARE before the statement writes no code of its own.
        EXPECT_EQ(code, expected) << c.statement;
    }
}

TEST_F(Pin_state_commands, CompileTimeFormsWriteTheDirectionThenTheLatch) {
    // Bits 8 to 15 of a named register are reached through its high byte, so LATB.11 becomes bit 3
    // of latbh. Pin numbers count 16 to a port: 17 is bit 1 of port B, and 9 is bit 9 of port A,
    // written here as a word operation on the full bit number. INPUT and OUTPUT touch the
    // direction register only.
    expect_texts(*this, {
                            {"High PORTB.3", {"bclr.b trisb,#3", "bset.b latb,#3"}},
                            {"Low PORTB.3", {"bclr.b trisb,#3", "bclr.b latb,#3"}},
                            {"High LATB.11", {"bclr.b trisbh,#3", "bset.b latbh,#3"}},
                            {"High LED", {"bclr.b trisb,#5", "bset.b latb,#5"}},
                            {"High TRISA.2", {"bclr.b trisa,#2", "bset.b lata,#2"}},
                            {"High 17", {"bclr.b trisb,#1", "bset.b latb,#1"}},
                            {"Low 9", {"bclr.w trisa,#9", "bclr.w lata,#9"}},
                            {"High PORTB", {"clr.w trisb", "setm.w latb"}},
                            {"High LATB", {"clr.w trisb", "setm.w latb"}},
                            {"Low PORTAH", {"clr.b trisah", "clr.b latah"}},
                            {"Input 5", {"bset.b trisa,#5"}},
                            {"Output 5", {"bclr.b trisa,#5"}},
                            {"Input 31", {"bset.w trisb,#15"}},
                            {"Output PORTB", {"clr.w trisb"}},
                            {"Input PORTBH", {"setm.b trisbh"}},
                            {"Input TRISB", {"setm.w trisb"}},
                            {"Output LATA.1", {"bclr.b trisa,#1"}},
                        });
}

TEST_F(Pin_state_commands, HighlowTrisReverseWritesTheLatchFirst) {
    // The Declare swaps the two writes of HIGH and LOW for single pins and whole ports. INPUT has
    // just one write, so its text stays the same.
    expect_texts(*this,
                 {
                     {"High PORTB.3", {"bset.b latb,#3", "bclr.b trisb,#3"}},
                     {"Low 16", {"bclr.b latb,#0", "bclr.b trisb,#0"}},
                     {"High PORTA", {"setm.w lata", "clr.w trisa"}},
                     {"Input PORTB.3", {"bset.b trisb,#3"}},
                 },
                 {"    Declare HIGHLOW_TRIS_REVERSE = On"});
}

TEST_F(Pin_state_commands, ToggleInvertsTheLatchAndMakesThePinAnOutput) {
    // Here the latch comes first without any Declare. The two writes may differ in width: pin 27
    // is bit 11 of port B, inverted as bit 3 of latbh but made an output through the whole word
    // trisb. A variable's bit has no direction, so P.3 gets the inversion alone.
    expect_texts(*this, {
                            {"Toggle PORTB.3", {"btg.b latb,#3", "bclr.b trisb,#3"}},
                            {"Toggle PORTB.12", {"btg.b latbh,#4", "bclr.b trisbh,#4"}},
                            {"Toggle LATA.0", {"btg.b lata,#0", "bclr.b trisa,#0"}},
                            {"Toggle 20", {"btg.b latb,#4", "bclr.b trisb,#4"}},
                            {"Toggle 27", {"btg.b latbh,#3", "bclr.w trisb,#11"}},
                            // A direction bit is inverted, not inverted and then cleared.
                            {"Toggle TRISB.3", {"btg.b trisb,#3"}},
                            {"Toggle P.3", {"btg.b _p,#3"}},
                        });
}

TEST_F(Pin_state_commands, RunTimePinsCallTheRoutineWithTheNumberInW0) {
    // A byte has to be zero-extended, since the routine takes its number from the whole of W0; the
    // word operands further down are loaded directly.
    const Lines code = this->code(program_of({"    High P"}));
    EXPECT_EQ(code, (Lines{"; high p", "mov.b _p,wreg", "ze w0,w0", "call __high_from_value__"}));
    EXPECT_TRUE(is_library_routine_required("__high_from_value__"));
    // The bitmask routine is required along with the one called, although the statement's own text
    // never names it.
    EXPECT_TRUE(is_library_routine_required("__conv_pin_to_reg_bitmask_"));
    EXPECT_FALSE(is_library_routine_required("__low_from_value__"));

    // HIGH reads TRISB as a value holding a pin number, unlike INPUT TRISB, which writes the
    // register itself.
    const Lines trisb = this->code(program_of({"    High TRISB"}));
    EXPECT_EQ(trisb, (Lines{"; high trisb", "mov.w trisb,w0", "call __high_from_value__"}));

    const Lines single = this->code(program_of({"    Input W"}));
    EXPECT_EQ(single, (Lines{"; input w", "mov.w _w,w0", "call __input_from_value__"}));

    const Lines sum = this->code(program_of({"    Input W + 1"}));
    // back() on an empty list is undefined, so the test stops here if nothing was generated. Only
    // the final call is compared, which leaves the evaluation of the expression free to change.
    ASSERT_FALSE(sum.empty());
    EXPECT_EQ(sum.back(), "call __input_from_value__");
    EXPECT_TRUE(is_library_routine_required("__input_from_value__"));
    EXPECT_TRUE(is_library_routine_required("__conv_pin_to_reg_bitmask_"));

    const Lines element = this->code(program_of({"    Output AW[1]"}));
    ASSERT_FALSE(element.empty());
    EXPECT_EQ(element.back(), "call __output_from_value__");

    // The text is ignored; the compile is run for the routines that a Float operand marks as
    // required.
    this->code(program_of({"    Low F"}));
    EXPECT_TRUE(is_library_routine_required("__low_from_value__"));
    EXPECT_TRUE(is_library_routine_required("__conv_pin_to_reg_bitmask_"));

    // A compile-time form requires nothing.
    this->code(program_of({"    High PORTB.3", "    Input 5", "    Toggle 3"}));
    // Earlier compiles in this test required these same routines, so the checks also show that
    // requirements do not carry over from one program to the next.
    EXPECT_FALSE(is_library_routine_required("__high_from_value__"));
    EXPECT_FALSE(is_library_routine_required("__input_from_value__"));
    EXPECT_FALSE(is_library_routine_required("__conv_pin_to_reg_bitmask_"));
}

TEST_F(Pin_state_commands, RefusedOperandsReportTheirMessages) {
    struct Error_case {
        std::string statement;
        std::string message;
    };
    // The same operand can draw different messages: S is an array or string to INPUT but an
    // unsupported type to HIGH and TOGGLE. Pin numbers end at 31, so 32 is the first refused. P.1
    // is no pin for HIGH, although TOGGLE accepts a variable's bit.
    const std::vector<Error_case> cases = {
        {"Toggle AB", "Array variables not supported in Toggle"},
        {"Toggle AW[1]", "Array variables not supported in Toggle"},
        {"High AB[1]", "Arrays or Strings not allowed as a Pin declaration"},
        {"Low AF", "Arrays or Strings not allowed as a Pin declaration"},
        {"Input S", "Arrays or Strings not allowed as a Pin declaration"},
        {"Output \"ab\"", "Arrays or Strings not allowed as a Pin declaration"},
        {"High", "Item is Missing"},
        {"Toggle", "Item is Missing"},
        {"High S", "S is an unsupported variable type/value at this position"},
        {"Low 2.5", "2.5 is an unsupported variable type/value at this position"},
        {"High X", "X is an unsupported variable type/value at this position"},
        {"Input 2.5", "2.5 is an unsupported variable type/value at this position"},
        {"Output X", "X is an unsupported variable type/value at this position"},
        {"Input Q", "Q is an unsupported variable type/value at this position"},
        {"Toggle S", "S is an unsupported variable type/value at this position"},
        {"Toggle X", "X is an unsupported variable type/value at this position"},
        {"Toggle 1.5", "1.5 is an unsupported variable type/value at this position"},
        // A sign before a single operand would be dropped by the item reader.
        {"High ~P", "~P is an unsupported variable type/value at this position"},
        {"Input -P", "-P is an unsupported variable type/value at this position"},
        {"Toggle -P", "-P is an unsupported variable type/value at this position"},
        {"Toggle \"ab\"", "A Quoted character string is not supported at this position"},
        {"Toggle P + 1", "Cannot Toggle an expression"},
        {"High P.1", "Unknown Port"},
        {"Output W.9", "Unknown Port"},
        {"High 40", "Unknown Port"},
        {"Low 96", "Unknown Port"},
        {"Input 32", "Unknown Port"},
        {"Toggle 40", "Unknown Port"},
        {"Low 95", "Unknown Port"},
        {"Input 200", "Unknown Port"},
        {"High PORTB.3 P", "Unrecognised, Illegal or Unresolvable character found ' P '"},
    };
    for (const Error_case& c : cases) {
        Lines program = program_of({"    " + c.statement});
        // The statement is the last line, so the program's size is its line number: 11
        // declarations and one statement give 12. Comparing the whole list also demands that
        // exactly one message is reported.
        EXPECT_EQ(messages(program), Lines{error_line(static_cast<int>(program.size()), c.message)})
            << c.statement;
    }
}

TEST_F(Pin_state_commands, AMacroNamedAsThePinIsRefused) {
    const Lines program =
        program_of({"PinMac Macro", "    @ nop", "Endm", "    High PinMac", "    Toggle PinMac"});
    // Both statements must be reported, so the first error may not end the compile. They are the
    // last two lines, hence size - 1 and size, and the message gives the macro's name in upper
    // case.
    EXPECT_EQ(messages(program),
              (Lines{error_line(static_cast<int>(program.size()) - 1,
                                "Cannot use macro call PINMAC at this position"),
                     error_line(static_cast<int>(program.size()),
                                "Cannot use macro call PINMAC at this position")}));
}

} // namespace
