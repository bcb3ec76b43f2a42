// SERIN's and SEROUT's refusals as the report gives them: the pins, the head's commas,
// brackets, labels and time-out, and the items each command does not take.

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Serin_serout_refusals = Block_program;

// The sizes set the limits the item rows cross: A has 10 bytes and S has 8, so Str A\11 and Str
// S\9 each ask for one too many. Gone and Bad are real labels, so a row using them gets past the
// label lookup that Nowhere fails. Change a size or a name here and the rows that rely on it must
// change too.
const Lines head = {"    #Disable Serin, Serout",
                    "    Dim Bv As Byte",
                    "    Dim Wv As Word",
                    "    Dim Qv As Dword",
                    "    Dim Xv As Double",
                    "    Dim Lv As Xv.Qword",
                    "    Dim S As String * 8",
                    "    Dim A[10] As Byte",
                    "    Dim Wa[4] As Word",
                    "Twice Macro",
                    "Endm",
                    "    Goto Bad",
                    "Gone:",
                    "Bad:"};

} // namespace

TEST_F(Serin_serout_refusals, PinsReportTheirTexts) {
    // The flow pin after the backslash is held to the same rules as the main pin, hence the rows
    // with \Wa and with nothing after the backslash. Bv alone is a valid pin, as
    // AcceptedFormsReportNothing shows, so Bv + 1 is refused for being an expression. Names such
    // as GONE, LV and TWICE are expected in capitals whatever the statement's own case.
    const std::vector<Refused_statement> cases = {
        {"SEROUT A, 84, [1]", "Arrays or Strings not allowed as a Pin declaration"},
        {"SEROUT S, 84, [1]", "Arrays or Strings not allowed as a Pin declaration"},
        {"SEROUT \"ab\", 84, [1]", "Arrays or Strings not allowed as a Pin declaration"},
        {"SEROUT PORTB.1\\Wa, 84, [1]", "Arrays or Strings not allowed as a Pin declaration"},
        {"SERIN A, 84, [Bv]", "Arrays or Strings not allowed as a Pin declaration"},
        {"SEROUT Gone, 84, [1]", "GONE is an unsupported variable type/value at this position"},
        {"SERIN Gone, 84, [Bv]", "GONE is an unsupported variable type/value at this position"},
        {"SEROUT Lv, 84, [1]", "LV is an unsupported variable type/value at this position"},
        {"SERIN Lv, 84, [Bv]", "LV is an unsupported variable type/value at this position"},
        {"SEROUT Bv + 1, 84, [1]", "Expressions not supported at this position"},
        {"SERIN Bv + 1, 84, [Bv]", "Expressions not supported at this position"},
        {"SEROUT , 84, [1]", "Item is Missing"},
        {"SERIN PORTB.3\\, 84, [Bv]", "Item is Missing"},
        {"SEROUT Twice, 84, [1]", "Cannot use macro call TWICE at this position"},
    };
    expect_refused_in_two_programs(head, cases);
}

TEST_F(Serin_serout_refusals, HeadsReportTheirTexts) {
    // The text depends on how far the head was read. In SEROUT PORTB.1, 84, 5, Bv] the 5 is the
    // pace and Bv stands where a time-out would, so a comma is wanted next. With a flow pin, 5,
    // 100, Gone fill the pace, time-out and label, so the 7 stands where only the bracket can
    // come. SERIN takes a time-out without a flow pin, so its row with 100, Nowhere fails on the
    // label alone, and that name keeps its written case.
    const std::vector<Refused_statement> cases = {
        {"SEROUT PORTB.1, 84, 100, Gone, [1]",
         "Timeout can only be used in conjunction with a Flow Control pin"},
        {"SEROUT PORTB.1, 84, 5, 100, Gone, [1]",
         "Timeout can only be used in conjunction with a Flow Control pin"},
        {"SEROUT PORTB.1\\PORTB.2, 84, 100, Nowhere, [1]", "Label 'Nowhere' not found"},
        {"SERIN PORTB.3, 84, 100, Nowhere, [Bv]", "Label 'Nowhere' not found"},
        {"SEROUT PORTB.1, 84, 5 + 1, [1]", "Comma missing, or command terminated incorrectly"},
        {"SEROUT PORTB.1 84, [1]", "Comma missing, or command terminated incorrectly"},
        {"SERIN PORTB.3 84, [Bv]", "Comma missing, or command terminated incorrectly"},
        {"SEROUT PORTB.1, 84 [1]", "Comma missing, or command terminated incorrectly"},
        {"SEROUT PORTB.1, 84, 1", "Comma missing, or command terminated incorrectly"},
        {"SERIN PORTB.3, 84, 100, Gone Bv]", "Comma missing, or command terminated incorrectly"},
        {"SERIN PORTB.3, 84, 100, Gone, Bv]", "Square opening bracket '[' missing"},
        {"SEROUT PORTB.1, 84, 5, Bv]", "Comma missing, or command terminated incorrectly"},
        {"SEROUT PORTB.1\\PORTB.2, 84, 5, 100, Gone, 7, Bv]", "Square opening bracket '[' missing"},
        {"SEROUT PORTB.1, 84, [1", "Square closing bracket ']' missing"},
        {"SERIN PORTB.3, 84, [Bv", "Square closing bracket ']' missing"},
        {"SEROUT PORTB.1, 84, [1 2]", "Comma missing, or command terminated incorrectly"},
        {"SERIN PORTB.3, 84, [Bv Wv]", "Comma missing, or command terminated incorrectly"},
        {"SEROUT PORTB.1, 84, [1,]", "Extra Comma found"},
        {"SERIN PORTB.3, 84, [Bv,]", "Extra Comma found"},
    };
    expect_refused_in_two_programs(head, cases);
}

TEST_F(Serin_serout_refusals, ItemsReportTheirTexts) {
    // Str takes a byte array or a string, so the plain byte Bv and the word array Wa get the same
    // text. SERIN's items are places to store into, which is why 5, Gone and Bv + 1 are refused
    // there. The expected texts follow the report's own wording and spelling, 'parenthasis'
    // included, so the two must change together.
    const std::vector<Refused_statement> cases = {
        {"SEROUT PORTB.1, 84, [Str Bv]", "Must be a Byte Array or a String variable for Str"},
        {"SEROUT PORTB.1, 84, [Str Wa]", "Must be a Byte Array or a String variable for Str"},
        {"SEROUT PORTB.1, 84, [Str]", "Array name is Missing"},
        {"SEROUT PORTB.1, 84, [Str A\\Bv]", "Must be a constant value for Str length"},
        {"SEROUT PORTB.1, 84, [Str A\\11]", "Str length is larger than the Array or String"},
        {"SEROUT PORTB.1, 84, [Str S\\9]", "Str length is larger than the Array or String"},
        {"SEROUT PORTB.1, 84, [Twice]", "Cannot use macro call TWICE at this position"},
        {"SEROUT PORTB.1, 84, []", "Item is Missing"},
        {"SERIN PORTB.3, 84, [Str Bv]", "Must be a Byte Array or a String variable for Str"},
        {"SERIN PORTB.3, 84, [Str A\\11]", "Str length is larger than the Array or String"},
        {"SERIN PORTB.3, 84, [Str A\\Bv]", "Must be a constant value for Str length"},
        {"SERIN PORTB.3, 84, [Left$ S]", "LEFT$ modifier is not supported with this command"},
        {"SERIN PORTB.3, 84, [Mid$ S]", "MID$ modifier is not supported with this command"},
        {"SERIN PORTB.3, 84, [Wait \"x\"]", "Leading parenthasis '(' missing"},
        {"SERIN PORTB.3, 84, [Wait(A)]",
         "Arrays or Strings are not supported with the Wait modifier"},
        {"SERIN PORTB.3, 84, [5]", "General Syntax Error"},
        {"SERIN PORTB.3, 84, [Gone]", "General Syntax Error"},
        {"SERIN PORTB.3, 84, [Bv + 1]", "Expressions not supported at this position"},
        {"SERIN PORTB.3, 84, [Skip S]", "S is an unsupported variable type/value at this position"},
    };
    expect_refused_in_two_programs(head, cases);
}

// The forms both commands take report nothing.
TEST_F(Serin_serout_refusals, AcceptedFormsReportNothing) {
    // All four statements share one program, so a message from any of them fails the test. They
    // cover a flow pin with pace and time-out, a pace without a flow pin, a parity label with a
    // time-out and one without. Str A\0 is legal and sends nothing, and the constant pin 300 is
    // accepted although only its low byte, 300 - 256 = 44, is loaded.
    EXPECT_TRUE(
        messages(joined(head, {"    SEROUT PORTB.1\\PORTB.2, Wv, 5, 100, Gone, [1, Str A\\0]",
                               "    SEROUT Bv, 84, 10, [Str S, Dec Wv, \"abcdefg\"]",
                               "    SERIN PORTB.3\\Bv, 84, Bad, 100, Gone, [Str A\\4, S]",
                               "    SERIN 300, Wv, Bad, [Wait(\"$\"), Hex Bv]", "    Stop"}))
            .empty());
}
