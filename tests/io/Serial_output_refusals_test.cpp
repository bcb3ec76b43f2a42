// The serial output commands' refusals as the report gives them, and what the code of a list
// holds of the output selector: no load for raw values, one for the first item that sends
// through the library.

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Serial_output_code = Block_program;

// NoResult declares no result type, which is what the RSOUT NoResult() row needs; the report gives
// its name in capitals.
const Lines head = {"    Dim Fv As Float", "    Dim Wv As Word", "Proc NoResult()", "EndProc"};

std::ptrdiff_t selector_loads(const Lines& code) {
    return std::count_if(code.begin(), code.end(), [](const std::string& line) {
        // The comma keeps the match to lines where the selector follows another operand, as in
        // mov.w w0,__osm; a line reading it as first operand is not counted.
        return line.find(",__osm") != std::string::npos;
    });
}

} // namespace

TEST_F(Serial_output_code, RefusalsReportTheirTexts) {
    // A stray 66 is judged by its list: after a closing bracket it is an unrecognised character,
    // in HRSOUT's open list it lacks a comma. Both At 5, 1 and At 1, 0 end in the LCD line text.
    const std::vector<Refused_statement> cases = {
        {"HRSOUT3 65", "No 3rd USART on this microcontroller"},
        {"HSEROUT4LN [65]", "No 4th USART on this microcontroller"},
        {"HSEROUT 65", "Square opening bracket '[' missing"},
        {"HSEROUT [65,]", "Extra Comma found"},
        {"HSEROUT [65", "Square closing bracket ']' missing"},
        {"HSEROUT [65] 66", "Unrecognised, Illegal or Unresolvable character found ' 66 '"},
        {"HRSOUT 65 66", "Comma missing, or command terminated incorrectly"},
        {"HSEROUT [Ink 1]", "Ink is an unsupported modifier with this command"},
        {"RSOUT 1, Font 2", "Font is an unsupported modifier with this command"},
        {"HRSOUT STR$(Dec 5)", "STR$ is an unsupported modifier with this command"},
        {"RSOUT ~Fv", "Cannot complement a Float type value or variable"},
        {"RSOUT ~1.5", "Cannot complement a Float type value or variable"},
        {"RSOUT At 1 2", "Comma missing, or command terminated incorrectly"},
        {"RSOUT At 5, 1", "No such line on LCD"},
        {"HRSOUT At 1, 0", "No such line on LCD"},
        {"RSOUT NoResult()", "Procedure NORESULT has no return value"},
        {"RSOUT Goto", "GOTO is an unsupported variable type/value at this position"},
    };
    expect_refused_in_two_programs(head, cases);
}

// A port's routine left to the program by #DISABLE lifts the device check.
TEST_F(Serial_output_code, DisablingAPortsRoutineLiftsItsDeviceCheck) {
    EXPECT_TRUE(messages({"    #Disable Hrsout3", "    HRSOUT3 65", "    HSEROUT3 [66]", "    Stop"})
                    .empty());
}

TEST_F(Serial_output_code, OnlyItemsThroughTheLibraryLoadTheSelectorOncePerCommand) {
    const Lines bracketed = code({"    Dim Wv As Word", "    HSEROUT [65, Wv]", "    Stop"});
    const Lines plain = code({"    Dim Wv As Word", "    HRSOUT 65, Wv", "    Stop"});
    // The first line of each block echoes the source statement, which differs between the two
    // forms, so only the lines after it must match.
    EXPECT_EQ(Lines(bracketed.begin() + 1, bracketed.end()), Lines(plain.begin() + 1, plain.end()));
    EXPECT_EQ(selector_loads(plain), 0);
    // Two commands give 2: Hex and Dec share the first command's load, and the second command
    // loads again for its own Dec.
    EXPECT_EQ(selector_loads(code({"    Dim Wv As Word", "    HRSOUT Hex Wv, Dec Wv, 13, \"abc\"",
                                   "    HRSOUT \"x\", Dec Wv", "    Stop"})),
              2);
    const Lines reserved = code({"    OUTRESERVE3 65", "    OUTRESERVE3 \"Hello\"", "    Stop"});
    // The byte 65 goes to the port's routine without touching __osm. For the text, 18 must reach
    // __osm before w0 is reloaded with the string's offset, since both values pass through w0.
    EXPECT_EQ(reserved, (Lines{"; outreserve3 65", "mov.b #65,w0", "call __reserved__out3",
                               "; outreserve3 \"hello\"", "mov.w #18,w0", "mov.w w0,__osm",
                               "mov.w #tbloffset(str__lb1),w0", "call __code_string__out"}));
}
