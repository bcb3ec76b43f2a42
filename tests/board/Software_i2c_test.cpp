// BUSOUT and BUSIN as the compiler writes them where the text is the contract: the continuing
// forms call their routines without a control byte and define the no-start request symbol; and
// every refusal of the two commands and of the value form with its text.

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Software_i2c_code = Block_program;

const Lines head = {"    Dim B As Byte",
                    "    Dim W As Word",
                    "    Dim T As Bit",
                    "    Dim BA[4] As Byte",
                    "    Dim DA[2] As Dword",
                    "    Dim S As String * 4",
                    "    Proc Nothing(P As Byte)",
                    "        P = P + 1",
                    "    EndProc",
                    "    Goto Over",
                    "Over:"};

} // namespace

// The continuing forms add bytes to an open transfer: no control byte, no failure reset, no
// stop.
TEST_F(Software_i2c_code, TheContinuingFormsCallTheirRoutinesOnly) {
    expect_goldens(
        *this, head,
        {
            {"BUSOUT B", {"mov.b _b,wreg", "call busout__with_no_start"}},
            {"BUSOUT (5)", {"mov.b #5,w0", "call busout__with_no_start"}},
            {"BUSIN B", {"call busin__no_stop_ack", "mov.b wreg,_b"}},
            {"BUSIN W",
             {"call busin__no_stop", "mov.b wreg,_wh", "call busin__no_stop_ack", "mov.b wreg,_w"}},
            {"W = BUSIN",
             {"call busin__no_stop_ack", "mov.b wreg,_wh", "call busout__send_ack",
              "call busin__no_stop_ack", "mov.b wreg,_w"}},
            {"T = BUSIN $A0",
             {"mov.b #160,w0", "bclr.b bpf,#3", "call busout__with_start_and_stop",
              "call busin__with_stop", "bset.b _b__vr1,#0", "btss.w w0,#0", "bclr.b _b__vr1,#0"}},
        });
}

TEST_F(Software_i2c_code, RefusalsReportTheirTexts) {
    const std::string comma = "Comma missing, or command terminated incorrectly";
    expect_refused_in_two_programs(
        head,
        {
            {"BUSOUT , [1]", "Wavy opening bracket '{' missing"},
            {"BUSOUT $A0, 0 [1]", comma},
            {"BUSOUT $A0, 0, 1", "Square opening bracket '[' missing"},
            {"BUSOUT $A0, [Inverse 1]", "Inverse is an unsupported modifier with this command"},
            {"BUSOUT $A0, [STR]", "Array name is Missing"},
            {"BUSOUT $A0, [STR W]", "Must be a Byte Array or a String variable for Str"},
            {"BUSOUT $A0, [STR BA\\W]", "Must be a constant value for Str length"},
            {"BUSOUT $A0, [STR BA\\]", "Item is Missing"},
            {"BUSOUT $A0, s, [1]", "s is an unsupported variable type/value at this position"},
            {"BUSOUT $A0, [Over]", "OVER is an unsupported variable type/value at this position"},
            {"BUSOUT $A0, [DA[1]]", "DA is an unsupported variable type/value at this position"},
            {"BUSOUT $A0, [1,]", "Extra Comma found"},
            {"BUSOUT $A0, [1", "Square closing bracket ']' missing"},
            {"BUSOUT $A0, [Nothing(1)]", "Procedure NOTHING has no return value"},
            {"BUSIN $A0, 0, [HEX B]", "HEX modifier is not supported with this command"},
            {"BUSIN $A0, 0, [B + 1]", "Expressions cannot be used in this Position"},
            {"BUSIN $A0, 0, [5]", "5 is an unsupported variable type/value at this position"},
            {"BUSIN $A0, 0, [1.5]", "1.5 is an unsupported variable type/value at this position"},
            {"BUSIN $A0, 0, [S]", "S is an unsupported variable type/value at this position"},
            {"BUSIN $A0, 0, [\"AB\"]",
             "A Quoted character string is not supported at this position"},
            {"BUSIN $A0, \"AB\", [B]",
             "A Quoted character string is not supported at this position"},
            {"BUSIN 5", "5 is an unsupported variable type/value at this position"},
            {"BUSIN BA", "BA is an unsupported variable type/value at this position"},
            {"BUSIN STR W", "Must be a Byte Array or a String variable for Str"},
            {"BUSIN $A0, 0, [B", "Square closing bracket ']' missing"},
            {"BUSIN $A0, 0, [B,]", "Extra Comma found"},
            {"BUSIN $A0, 0, []", "Item is Missing"},
            {"B = BUSIN , 1", "Wavy opening bracket '{' missing"},
            {"BUSOUT STR BA\\2 W", "Unrecognised, Illegal or Unresolvable character found ' W '"},
            {"BUSIN STR BA\\2 W", "Unrecognised, Illegal or Unresolvable character found ' W '"},
        });
}
