// DELAYMS, DELAYUS, DELAYCS, SLEEP and SNOOZE as the compiler writes them: the inline cycle
// sequences, the loads and calls of the routines, the routines each requests, and the
// messages.

#include "compiler/core/Library_routine_table.h"

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

// Compiles one delay or sleep statement at a time behind a fixed set of declarations and checks
// the code after the statement's marker, the library routines it asks for and the messages it
// gives. Each program is put together from an optional head, these fifteen lines and the
// statements under test, so the expected error lines are computed from the sizes of the first two.
// The variables, procedures, macro and label exist to serve as operands, both accepted and refused
// ones. Short constant delays are expected as inline instructions, other operands as a register
// load and a call.
const Lines declarations = {"    Dim B As Byte",
                            "    Dim Wv As Word",
                            "    Dim D As Dword",
                            "    Dim T As Bit",
                            "    Dim S As String * 8",
                            "    Dim AW[4] As Word",
                            "    Dim Q As D.Qword",
                            "Proc Twice(X As Word), Word",
                            "    Result = X + X",
                            "EndProc",
                            "Proc Nothing()",
                            "EndProc",
                            "GetB Macro \\ Byte",
                            "    Endm",
                            "Here:"};

// The cast to unsigned char is needed because tolower is undefined for negative values other than
// EOF, which a plain char can hold.
std::string lower_case(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// SNOOZE is allowed with the library's routine suppressed, and the program then gives its own.
const Lines snooze_off = {"    #Disable Snooze", "    Asm", "__snooze__:", "    Return",
                          "    EndAsm"};

// The head goes first so that its DECLARE and directive lines stand before everything else. The
// first statement is on line head.size() + 16.
Lines with_declarations(const Lines& head, const Lines& statements) {
    return joined(joined(head, declarations), statements);
}

// Adds two helpers to the fixture: one cuts out the code of a single statement, the other filters
// the compiler's report by a text.
class Delays : public Block_program {
  protected:
    // The code from the statement's marker on.
    Lines delay_code(const Lines& head, const std::string& statement) {
        // The statement is the last line of the program, so everything from its marker to the end
        // belongs to it. Without a marker the result is empty, and the comparison fails because
        // each expected list starts with the marker.
        const Lines all = code(with_declarations(head, {"    " + statement}));
        auto first = std::find(all.begin(), all.end(), "; " + lower_case(statement));
        return Lines(first, all.end());
    }

    // Returns the report lines that contain the text anywhere, in the order of the report. Each
    // call prepares the fixture anew and compiles the program it is given.
    Lines report_holding(const Lines& program, const std::string& text) {
        prepare("24FJ64GA002");
        stand_in_for_later_steps();
        compile(program);
        Lines found;
        for (const std::string& line : report_lines())
            if (line.find(text) != std::string::npos) found.push_back(line);
        return found;
    }
};

// One statement with the code it must produce; an empty code list means that the marker stands
// alone, as for a delay of 0.
struct Code_case {
    Lines head; // declarations before the variables
    std::string statement;
    Lines code; // after the statement's marker
};

// REPEAT #n takes one cycle itself and runs the next instruction n + 1 times, so the pair lasts n
// + 2 cycles: DELAYUS 10 at 4 MHz is 20 cycles and gives repeat #18. Up to 4 cycles are written as
// two-cycle branches with a single nop for an odd count.
TEST_F(Delays, InlineDelaysWriteExactlyTheirCycles) {
    // At 8 MHz a microsecond is four cycles, so the change from inline code to the routine comes
    // at half the microseconds: 4096 gives 16384 cycles inline and 4097 calls.
    const Lines xtal8 = {"    Declare Xtal = 8"};
    // With the watchdog on, clrwdt takes the place of nop. It also lasts one cycle, so the counts
    // stay the same, and a delay made of branches alone has no place for it.
    const Lines dog = {"    Declare Watchdog = On"};
    // A fraction is cut off and not rounded: 2.9 microseconds give the same two branches as 2.
    // DELAYCS counts cycles directly, so its 5 becomes repeat #3.
    const Code_case cases[] = {
        // Two cycles a microsecond at the default 4 MHz: DELAYUS 1 is one two-cycle branch.
        {{}, "DelayUs 0", {}},
        {{}, "DelayUs 1", {"bra $ + 2"}},
        {{}, "DelayUs 2", {"bra $ + 2", "bra $ + 2"}},
        {{}, "DelayUs 10", {"repeat #18", "nop"}},
        {dog, "DelayUs 10", {"repeat #18", "clrwdt"}},
        {{}, "DelayUs 8192", {"repeat #16382", "nop"}},
        {{}, "DelayUs 8193", {"mov.w #8193,w0", "call __delay__us_"}},
        {xtal8, "DelayUs 4096", {"repeat #16382", "nop"}},
        {xtal8, "DelayUs 4097", {"mov.w #4097,w0", "call __delay__us_"}},
        {{}, "DelayUs 2 * 5", {"repeat #18", "nop"}},
        {{}, "DelayUs 2.9", {"bra $ + 2", "bra $ + 2"}},
        {{}, "DelayUs Wv", {"mov.w wv,w0", "call __delay__us_"}},
        {{}, "DelayCs 0", {}},
        {{}, "DelayCs 1", {"nop"}},
        {{}, "DelayCs 2", {"bra $ + 2"}},
        {{}, "DelayCs 3", {"bra $ + 2", "nop"}},
        {dog, "DelayCs 3", {"bra $ + 2", "clrwdt"}},
        {{}, "DelayCs 4", {"bra $ + 2", "bra $ + 2"}},
        {{}, "DelayCs 5", {"repeat #3", "nop"}},
        {{}, "DelayCs 16383", {"repeat #16381", "nop"}},
        {{}, "DelayCs (2 + 3)", {"repeat #3", "nop"}},
    };
    for (const Code_case& c : cases) {
        Lines expected = {"; " + lower_case(c.statement)};
        expected.insert(expected.end(), c.code.begin(), c.code.end());
        EXPECT_EQ(delay_code(c.head, c.statement), expected) << c.statement;
    }
}

// The routines take their argument in different registers: DELAYMS in W1, SLEEP and SNOOZE in W0.
// A byte is widened with ze before the call, and of a Dword only the low word is loaded.
TEST_F(Delays, MillisecondsAndSleepsLoadTheirRoutinesArgument) {
    // DELAYMS 0 writes nothing, but SLEEP 0 still loads 0 and calls. SLEEP -2 is loaded as the
    // 16-bit value 65534. SNOOZE loads a byte: a code for a period written as a word, such as 3
    // for 144ms, or the low byte of a variable.
    const Code_case cases[] = {
        {{}, "DelayMs 0", {}},
        {{}, "DelayMs 1.9", {"mov.w #1,w1", "call __delay__ms_"}},
        {{}, "DelayMs (100)", {"mov.w #100,w1", "call __delay__ms_"}},
        {{}, "DelayMs [100]", {"mov.w #100,w1", "call __delay__ms_"}},
        {{}, "DelayMs 65535", {"mov.w #65535,w1", "call __delay__ms_"}},
        {{}, "DelayMs B", {"mov.b _b,wreg", "ze w0,w1", "call __delay__ms_"}},
        {{}, "DelayMs D", {"mov.w _d,w1", "call __delay__ms_"}},
        {{}, "Sleep", {"pwrsav #0"}},
        {{}, "Sleep 5", {"mov.w #5,w0", "call __sleep__"}},
        {{}, "Sleep 0", {"mov.w #0,w0", "call __sleep__"}},
        {{}, "Sleep Wv", {"mov.w wv,w0", "call __sleep__"}},
        {{}, "Sleep -2", {"mov.w #65534,w0", "call __sleep__"}},
        {{}, "Sleep (2 + 1)", {"mov.w #3,w0", "call __sleep__"}},
        {{}, "Sleep : Sleep", {"pwrsav #0", "pwrsav #0"}},
        {{}, "DelayMs -Wv", {"mov.w wv,w1", "neg.w wreg1", "call __delay__ms_"}},
        {snooze_off, "Snooze 144ms", {"mov.b #3,w0", "call __snooze__"}},
        {snooze_off, "Snooze 2S", {"mov.b #6,w0", "call __snooze__"}},
        {snooze_off, "Snooze Wv", {"mov.b wv,wreg", "call __snooze__"}},
    };
    for (const Code_case& c : cases) {
        // The marker repeats the whole source line, so Sleep : Sleep has one marker and two
        // instructions behind it.
        Lines expected = {"; " + lower_case(c.statement)};
        expected.insert(expected.end(), c.code.begin(), c.code.end());
        EXPECT_EQ(delay_code(c.head, c.statement), expected) << c.statement;
    }
}

// A procedure's result is the operand: the call, then its result into the routine's register.
TEST_F(Delays, AProceduresResultIsTheDelay) {
    // Here the marker holds _cproc_ in front of the procedure's name and so differs from the
    // source text, which is why it is searched for directly and not through delay_code.
    const Lines all =
        code(with_declarations({}, {"    DelayMs Twice(Wv)", "    DelayUs Twice(3)"}));
    // The search starts at the first statement, so the comparison covers both: the result goes to
    // W1 for DELAYMS and to W0 for DELAYUS.
    const auto first = std::find(all.begin(), all.end(), "; delayms _cproc_ twice(wv)");
    EXPECT_EQ(Lines(first, all.end()),
              (Lines{"; delayms _cproc_ twice(wv)", "mov.w wv,w0", "mov.w w0,twice__x",
                     "call twice", "mov.w twice_result,w1", "call __delay__ms_",
                     "; delayus _cproc_ twice(3)", "mov.w #3,w0", "mov.w w0,twice__x", "call twice",
                     "mov.w twice_result,w0", "call __delay__us_"}));
}

// DELAYMS asks for its routine even when it writes nothing; DELAYUS only when it calls.
TEST_F(Delays, EachCommandRequestsItsRoutine) {
    struct Case {
        std::string statement;
        std::vector<std::string> required;
    };
    // DELAYUS 10 fits inline, while 10000 is 20000 cycles at 4 MHz and needs the routine. SLEEP
    // without a period is a single pwrsav and needs none.
    const Case cases[] = {
        {"DelayMs 0", {"__delay__ms_"}},  {"DelayUs 10", {}}, {"DelayUs 10000", {"__delay__us_"}},
        {"DelayUs Wv", {"__delay__us_"}}, {"Sleep", {}},      {"Sleep 2", {"__sleep__"}},
    };
    for (const Case& c : cases) {
        // The fixture is prepared again for each case, so that the routines asked for belong to
        // this statement.
        prepare("24FJ64GA002");
        stand_in_for_later_steps();
        ASSERT_TRUE(compile(with_declarations({}, {"    " + c.statement, "    Stop"})))
            << report_bytes();
        // All three labels are checked for each statement, so a routine requested without need
        // fails the test as well as a missing one.
        for (const char* label : {"__delay__ms_", "__delay__us_", "__sleep__"}) {
            const bool wanted =
                std::find(c.required.begin(), c.required.end(), label) != c.required.end();
            EXPECT_EQ(is_library_routine_required(label), wanted) << c.statement << ": " << label;
        }
    }
}

// Each program must give exactly one message, at the line of the statement, whatever is wrong with
// the operand.
TEST_F(Delays, RefusedOperandsReportTheirErrors) {
    struct Case {
        Lines head;
        std::string statement;
        std::string message;
    };
    // Expressions are worked out before the limit is checked, so 1000 * 70 is refused as 70000. A
    // value past 32 bits is refused too and does not wrap round to a small delay.
    const Case cases[] = {
        {{}, "DelayMs 70000", "The maximum delay is 65535"},
        {{}, "DelayMs 65536", "The maximum delay is 65535"},
        {{}, "DelayUs 70000", "The maximum delay is 65535"},
        {{}, "DelayMs 1000 * 70", "The maximum delay is 65535"},
        // A signed constant is the unsigned 32-bit value of its expression.
        {{}, "DelayMs -5", "The maximum delay is 65535"},
        {{}, "DelayCs -1", "The maximum cycle delay is 16383"},
        {{}, "DelayMs 4294967296.5", "The maximum delay is 65535"},
        {{}, "DelayMs \"AB\"", "A Quoted character string is not supported at this position"},
        {{}, "DelayUs \"AB\"", "A Quoted character string is not supported at this position"},
        {{}, "Sleep \"AB\"", "A Quoted character string is not supported at this position"},
        {snooze_off, "Snooze \"AB\"",
         "A Quoted character string is not supported at this position"},
        {{}, "DelayCs \"AB\"", "Only a Constant parameter allowed with DelayCs"},
        {{}, "DelayMs S", "S is an unsupported variable type/value at this position"},
        {{}, "DelayUs S", "S is an unsupported variable type/value at this position"},
        {{}, "Sleep S", "S is an unsupported variable type/value at this position"},
        {snooze_off, "Snooze S", "S is an unsupported variable type/value at this position"},
        {snooze_off, "Snooze Here", "HERE is an unsupported variable type/value at this position"},
        {snooze_off, "Snooze Q", "Q is an unsupported variable type/value at this position"},
        {{}, "DelayMs Q", "Q is an unsupported variable type/value at this position"},
        {{}, "DelayCs Wv", "Only a Constant parameter allowed with DelayCs"},
        {{}, "DelayCs Wv + 1", "Only a Constant parameter allowed with DelayCs"},
        {{}, "DelayCs 16384", "The maximum cycle delay is 16383"},
        {{}, "DelayMs (100", "Closing parenthasis missing"},
        {{}, "DelayCs (5", "Closing parenthasis missing"},
        {{}, "DelayMs", "Item is Missing"},
        {{}, "DelayUs ", "Item is Missing"},
        {{}, "DelayCs", "Item is Missing"},
        {snooze_off, "Snooze", "Item is Missing"},
        {{}, "DelayMs GetB", "Cannot use macro call GETB at this position"},
        {{}, "DelayMs Nothing()", "Procedure NOTHING has no return value"},
        {{}, "Snooze 144ms", "Snooze is not supported with Korvex24"},
    };
    const int line = static_cast<int>(declarations.size()) + 1;
    for (const Case& c : cases) {
        const Lines program = with_declarations(c.head, {"    " + c.statement});
        EXPECT_EQ(messages(program),
                  Lines{error_line(line + static_cast<int>(c.head.size()), c.message)})
            << c.statement;
    }
    // #DISABLE SNOOZE later in the source does not allow an earlier SNOOZE.
    EXPECT_EQ(messages(with_declarations({}, {"    Snooze 144ms", "    #Disable Snooze"})),
              Lines{error_line(line, "Snooze is not supported with Korvex24")});
}

// With the library's routine suppressed SNOOZE needs the program's own __snooze__ to link: a
// label in an ASM block or of the program, wherever it stands and in any letter case. Without
// one the statement is refused at its line (#ENABLE SNOOZE writes no routine for it).
TEST_F(Delays, SnoozeWithoutARoutineIsRefusedAtItsLine) {
    const std::string refusal = "Snooze needs the program's own __snooze__ routine after "
                                "#Disable Snooze";
    const int line = static_cast<int>(declarations.size()) + 2;
    EXPECT_EQ(messages(with_declarations({"    #Disable Snooze"}, {"    Snooze 144ms"})),
              Lines{error_line(line, refusal)});
    // A label of another name, or the name in a comment, is no routine.
    EXPECT_EQ(messages(with_declarations({"    #Disable Snooze"},
                                         {"    Snooze 144ms", "    #Enable Snooze"})),
              Lines{error_line(line, refusal)});
    // The label __snooze__x only begins with the right name, and the exact name stands in a
    // comment; neither may satisfy the search.
    EXPECT_EQ(messages(with_declarations({"    #Disable Snooze"},
                                         {"    Snooze 1S", "    Asm", "__snooze__x:", "    Return",
                                          "    EndAsm", "' __snooze__:"})),
              Lines{error_line(line, refusal)});
    // Both forms stand behind the statement that needs them: a label in an ASM block, in capitals
    // with a space before its colon, and a label of the program itself in mixed case.
    for (const Lines& after :
         {Lines{"    Stop", "    Asm", "  __SNOOZE__ :", "    Return", "    EndAsm"},
          Lines{"    Stop", "__Snooze__:", "    Return"}}) {
        SCOPED_TRACE(::testing::PrintToString(after));
        EXPECT_EQ(messages(with_declarations({"    #Disable Snooze"},
                                             joined({"    Snooze 144ms"}, after))),
                  Lines{});
    }
}

// SLEEP with a period reminds that only the watchdog wakes the device; SLEEP alone does not.
TEST_F(Delays, SleepWithAPeriodRemindsOfTheWatchdog) {
    const std::string text = "If the Watchdog fuse is disabled, the device will never wake up on "
                             "its own. Make sure the watchdog scaling is 1:256";
    EXPECT_TRUE(report_holding(with_declarations({}, {"    Sleep"}), "Reminder!").empty());
    // The search uses only the word that opens the reminder, so that a second reminder of another
    // wording would show in the count.
    const Lines reminded = report_holding(with_declarations({}, {"    Sleep 5"}), "Reminder!");
    // Ends the test unless there is exactly one line, since the next check reads the first
    // element.
    ASSERT_EQ(reminded.size(), 1u) << ::testing::PrintToString(reminded);
    EXPECT_NE(reminded[0].find(text), std::string::npos) << reminded[0];
    // The DECLARE turns the watchdog on, so the same SLEEP 5 gives no reminder.
    EXPECT_TRUE(report_holding(with_declarations({"    Declare Watchdog = On"}, {"    Sleep 5"}),
                               "Reminder!")
                    .empty());
}

} // namespace
