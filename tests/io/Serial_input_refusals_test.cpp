// The serial input commands' and their value forms' refusals as the report gives them.

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Serial_input_refusals = Block_program;

// The routines the library does not write in these programs are the program's own.
const Lines head = {"    #Disable Hrsin, Hrsin1to, Hrsin2, Hrsin2to, Rsin, Rsinto, ASCII_TO_DEC",
                    "    #Disable ASCII_TO_HEX, ASCII_TO_BIN",
                    "    Dim Bv As Byte",
                    "    Dim Wv As Word",
                    "    Dim Tw As Word",
                    "    Dim Fv As Float",
                    "    Dim S As String * 8",
                    "    Dim A[10] As Byte",
                    "    Goto Bad",
                    "Gone:",
                    "Bad:"};

} // namespace

// Each row pairs one statement with the exact text expected for it, so a change of wording or
// letter case in a message fails the row. Names come back in upper case whatever the source used:
// Gone is reported as GONE, Fv as FV and Left$ as LEFT$.
TEST_F(Serial_input_refusals, StatementsReportTheirTexts) {
    // Several rows sit just past a limit set by the declarations in head. A has 10 bytes, so Str
    // A\11 is one too long; S holds 8 characters, so Str S\9 is too; and a length of 1 is refused
    // even though it would fit. A lone label in braces depends on the command: RSIN reads it as
    // the timeout label, while INRESERVE1 {Gone} is refused as an unsupported value.
    const std::vector<Refused_statement> cases = {
        {"HRSIN3 Bv", "No 3rd USART on this microcontroller"},
        {"HSERIN4 [Bv]", "No 4th USART on this microcontroller"},
        {"RSIN {}, Bv", "Timeout Label Missing"},
        {"RSIN {Gone, Bv", "Wavy closing bracket '}' missing"},
        {"HRSIN {Tw Gone}, Bv", "Comma missing, or command terminated incorrectly"},
        {"HRSIN {Tw,}, Bv", "Item is Missing"},
        {"HRSIN {Tw, Gone, 5}, Bv", "Must be a label for Parity error to jump to"},
        {"HRSIN {Tw, Gone} Bv", "Comma missing, or command terminated incorrectly"},
        {"HRSIN {S, Gone}, Bv", "S is an unsupported variable type/value at this position"},
        {"INRESERVE1 {A, Gone}, Bv", "A is an unsupported variable type/value at this position"},
        {"INRESERVE1 {Gone}, Bv", "GONE is an unsupported variable type/value at this position"},
        {"HSERIN 500, , [Bv]", "Label Missing"},
        {"HSERIN 500, Gone, Bv", "Square opening bracket '[' missing"},
        {"HSERIN [Bv", "Square closing bracket ']' missing"},
        {"HSERIN [Bv Wv]", "Comma missing, or command terminated incorrectly"},
        {"HRSIN Str A\\1", "Cannot have an Str parameter of 1 or less"},
        {"HRSIN Str A\\11", "Str length is larger than the Array or String"},
        {"HRSIN Str S\\9", "Str length is larger than the Array or String"},
        {"HRSIN Str", "Array name is Missing"},
        {"HRSIN Str Bv", "Must be a Byte Array or a String variable for Str"},
        {"HRSIN Str A\\Bv", "Must be a constant value for Str length"},
        {"HRSIN Str A\\", "Item is Missing"},
        {"HRSIN Wait(A)", "Arrays or Strings are not supported with the Wait modifier"},
        {"HRSIN Wait(S)", "Arrays or Strings are not supported with the Wait modifier"},
        {"HRSIN Wait \"x\"", "Leading parenthasis '(' missing"},
        {"HRSIN Wait(Fv)", "FV is an unsupported variable type/value at this position"},
        {"HRSIN Left$ Bv", "LEFT$ modifier is not supported with this command"},
        {"HRSIN TrimRight Bv", "TRIMRIGHT modifier is not supported with this command"},
        {"HRSIN Hex9 Wv", "Invalid Hex modifier"},
        {"HRSIN Dec11 Wv", "Invalid Dec modifier"},
        {"HRSIN Bin17 Wv", "Invalid Bin modifier"},
        {"HRSIN Dec \"ab\"", "A Quoted character string is not supported at this position"},
        {"HRSIN Dec 5", "General Syntax Error"},
        {"HRSIN Hex S", "S is an unsupported variable type/value at this position"},
        {"HRSIN 5", "General Syntax Error"},
        {"HRSIN \"a\"", "General Syntax Error"},
        {"HRSIN Bv + 1", "Expressions not supported at this position"},
        {"HRSIN Toggle", "Inline Commands not supported at this position"},
        {"HRSIN Skip", "Item is Missing"},
        {"HRSIN Skip S", "S is an unsupported variable type/value at this position"},
    };
    // The rows lean on head for their names and sizes. Resizing A or S there moves the Str
    // boundaries, and dropping Gone or Tw could make a row fail for a different reason than the
    // one it checks.
    expect_refused_in_two_programs(head, cases);
}

// The value forms have their own wordings, close to the statements' but not equal: RSIN with empty
// braces gives "Timeout label Missing" here and "Timeout Label Missing" as a statement. Rsin's
// text also says "modifier" where Hrsin's says "Modifier", so the strings must not be unified.
TEST_F(Serial_input_refusals, ValueFormsReportTheirTexts) {
    // Empty braces are reported differently by command: RSIN misses its label, HRSIN a comma.
    // INRESERVE2 refuses parity both as a third entry after Tw and Gone and as a lone label.
    const std::vector<Refused_statement> cases = {
        {"Bv = RSIN, Dec", "Cannot use a modifier with inline version of Rsin"},
        {"Bv = HRSIN, Hex", "Cannot use a Modifier with inline version of Hrsin"},
        {"Bv = HRSIN2, Bin", "Cannot use a Modifier with inline version of Hrsin2"},
        {"Bv = INRESERVE1, Dec", "Cannot use a Modifier with inline version of this command"},
        {"Bv = RSIN, {}", "Timeout label Missing"},
        {"Bv = RSIN, {Gone", "Wavy closing bracket '}' missing"},
        {"Bv = HRSIN,", "Wavy opening bracket '{' missing"},
        {"Bv = HRSIN, {}", "Comma missing, or command terminated incorrectly"},
        {"Bv = HRSIN, {Tw, Gone, 3}", "Must be a label for Parity error to jump to"},
        {"Bv = INRESERVE2, {Tw, Gone, Bad}", "Parity not supported with this command"},
        {"Bv = INRESERVE2, {Bad}", "Parity not supported with this command"},
        {"Bv = HRSIN3", "No 3rd USART on this microcontroller"},
        {"Bv = HRSIN, {S, Gone}", "S is an unsupported variable type/value at this position"},
    };
    // Tw, Gone and Bad all exist in head, so {Tw, Gone, Bad} is refused for its parity label and
    // not for an unknown name.
    expect_refused_in_two_programs(head, cases);
}

// The device check is lifted where #DISABLE leaves a UART's routine to the program.
TEST_F(Serial_input_refusals, DisablingAUartsRoutineLiftsItsDeviceCheck) {
    // These are the same three uses the tests above expect to be refused, where head disables
    // neither Hrsin3 nor Hrsin4. Disabling Hrsin4 covers HSERIN4 as well, and an empty message
    // list means that nothing was reported.
    EXPECT_TRUE(messages({"    #Disable Hrsin3, Hrsin4", "    Dim Bv As Byte", "    HRSIN3 Bv",
                          "    HSERIN4 [Bv]", "    Bv = HRSIN3", "    Stop"})
                    .empty());
}
