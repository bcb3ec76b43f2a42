// SHIN's and SHOUT's refusals, each with its text, and the warning for counts past 16. What
// the commands send and receive is proven by the runs against the shift-register models.

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Shift_code = Block_program;

// Each declaration serves particular statements: B and W are the variables offered where a
// constant is required, WA is the array and S the String offered as pins, and DA gives the Dword
// element. BA and S both hold four, so a length of 5 is the first one past either of them.
const Lines head = {"    Dim B As Byte",
                    "    Dim W As Word",
                    "    Dim S As String * 4",
                    "    Dim BA[4] As Byte",
                    "    Dim WA[4] As Word",
                    "    Dim DA[2] As Dword",
                    "    Dim FA[2] As Float",
                    "Pins Macro \\ Byte",
                    "    Endm",
                    "Here:"};

// Expected both for two items with no comma between them and for a Dword array element in SHOUT's
// list.
const std::string comma = "Comma missing, or command terminated incorrectly";
// Covers an empty pin, an empty mode and a count left out after its backslash.
const std::string missing = "Item is Missing";
const std::string mode = "Must be a Constant value for the Mode";
// Expected in three places: a SHOUT item, a SHIN item and the count of SHIN's value form.
const std::string shifts = "Must be a constant value for the amount of shifts";
const std::string quoted = "A Quoted character string is not supported at this position";
const std::string too_long = "Str length is larger than the Array or String";

} // namespace

// Each pair is a statement and the text it must be refused with. Macro, label and variable names
// are expected in capitals, so Pins is reported as PINS and Here as HERE. The mode names are
// checked per command: MSBPRE is unknown to SHOUT and MSBFIRST to SHIN. A length of 1 after STR is
// refused for SHIN only; the SHOUT runs send STR Ba\1 as one byte.
TEST_F(Shift_code, PinsModesCountsAndItemsAreRefusedWithTheirTexts) {
    expect_refused_in_two_programs(
        head,
        {
            {"SHOUT Pins, PORTB.1, MSBFIRST, [B]", "Cannot use macro call PINS at this position"},
            {"SHOUT B + 1, PORTB.1, MSBFIRST, [B]", "Expressions not supported at this position"},
            {"SHIN PORTB.0, , MSBPRE, [B]", missing},
            {"SHOUT WA, PORTB.1, MSBFIRST, [B]",
             "Arrays or Strings not allowed as a Pin declaration"},
            {"SHIN PORTB.0, S, MSBPRE, [B]", "Arrays or Strings not allowed as a Pin declaration"},
            {"SHOUT PORTB.0, PORTB.1, , [B]", missing},
            {"SHOUT PORTB.0, PORTB.1, B, [B]", mode},
            {"SHOUT PORTB.0, PORTB.1, MSBPRE, [B]", "Item ' MSBPRE ' not found"},
            {"W = SHIN PORTB.0, PORTB.1, MSBFIRST, 8", "Item ' MSBFIRST ' not found"},
            {"SHOUT PORTB.0, PORTB.1, MSBFIRST, [B\\W]", shifts},
            {"SHIN PORTB.0, PORTB.1, MSBPRE, [WA[1]\\W]", shifts},
            {"W = SHIN PORTB.0, PORTB.1, MSBPRE, W", shifts},
            {"SHOUT PORTB.0, PORTB.1, MSBFIRST, [B\\]", missing},
            {"SHOUT PORTB.0, PORTB.1, MSBFIRST, B", "Square opening bracket '[' missing"},
            {"SHIN PORTB.0, PORTB.1, MSBPRE, [STR]", "Array name is Missing"},
            {"SHOUT PORTB.0, PORTB.1, MSBFIRST, [STR W]",
             "Must be a Byte Array or a String variable for Str"},
            {"SHIN PORTB.0, PORTB.1, MSBPRE, [STR BA\\W]",
             "Must be a constant value for Str length"},
            {"SHOUT PORTB.0, PORTB.1, MSBFIRST, [STR BA\\5]", too_long},
            {"SHIN PORTB.0, PORTB.1, MSBPRE, [STR S\\5]", too_long},
            {"SHIN PORTB.0, PORTB.1, MSBPRE, [STR BA\\1]",
             "Cannot have an Str parameter of 1 or less"},
            {"SHOUT PORTB.0, PORTB.1, MSBFIRST, [\"AB\"]", quoted},
            {"SHIN PORTB.0, PORTB.1, MSBPRE, [\"AB\"]", quoted},
            {"SHIN PORTB.0, PORTB.1, MSBPRE, [5]",
             "5 is an unsupported variable type/value at this position"},
            {"SHIN PORTB.0, PORTB.1, MSBPRE, [Here]",
             "HERE is an unsupported variable type/value at this position"},
            {"SHOUT PORTB.0, PORTB.1, MSBFIRST, [S]",
             "S is an unsupported variable type/value at this position"},
            {"SHOUT PORTB.0, PORTB.1, MSBFIRST, [DA[0]]", comma},
            {"SHOUT PORTB.0, PORTB.1, MSBFIRST, [B W]", comma},
            {"SHOUT PORTB.0, PORTB.1, MSBFIRST, [B,]", "Extra Comma found"},
            {"SHIN PORTB.0, PORTB.1, MSBPRE, [B", "Square closing bracket ']' missing"},
            {"SHOUT PORTB.0, PORTB.1, MSBFIRST, [B] B",
             "Unrecognised, Illegal or Unresolvable character found ' B '"},
        });
}

// Every count above 16 is warned of and still used; 16 is not.
TEST_F(Shift_code, CountsPast16AreWarnedOf) {
    prepare("24FJ64GA002");
    stand_in_for_later_steps();
    // The counts 20, 17, 18 and 20 are past the limit, and the two 16s sit exactly on it. They
    // cover both item lists and the value form, and BA[0]\18 has a Byte as its destination.
    compile(joined(head, {"    SHOUT PORTB.0, PORTB.1, MSBFIRST, [W\\20, WA[1]\\17, W\\16]",
                          "    SHIN PORTB.0, PORTB.1, MSBPRE, [W\\16, BA[0]\\18]",
                          "    W = SHIN PORTB.0, PORTB.1, MSBPRE, [20]", "    Stop"}));
    int warnings = 0;
    for (const std::string& line : report_lines())
        if (line.find("Maximum amount of shift bits is 16, you may need to split the variable") !=
            std::string::npos) {
            // Searching backwards from position 0 can match only at the start of the line, so this
            // is a prefix test.
            EXPECT_EQ(line.rfind("Warning! Line [", 0), 0u) << line;
            ++warnings;
        }
    // An exact count catches both a missed warning and an extra one: if the two 16s were warned of
    // as well, the total would be 6.
    EXPECT_EQ(warnings, 4) << testing::PrintToString(report_lines());
}
