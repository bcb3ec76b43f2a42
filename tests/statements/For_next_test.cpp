// The FOR ... NEXT loop: its layout, loops run on the simulator at the edges of each type, and
// its messages.

#include "Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const Lines declarations = {"    Dim B As Byte", "    Dim N As Byte",  "    Dim I As Word",
                            "    Dim K As Word", "    Dim D As Dword", "    Dim S As SWord",
                            "    Dim F As Float"};

Lines with_declarations(const Lines& lines) {
    Lines program = declarations;
    program.insert(program.end(), lines.begin(), lines.end());
    return program;
}

using ForLayout = Block_program;

TEST_F(ForLayout, StartTestBodyNextAndExitLabel) {
    EXPECT_EQ(
        code(with_declarations({"    For I = 1 To 10", "        K = K + I", "    Next"})),
        (Lines{"; for i = 1 to 10", "mov.w #1,w0", "mov.w w0,_i", "_lbl__2:", "mov.w _i,w1",
               "sub.w w1,#10,[w15]", "bra gtu,_lbl__3", "; k = k + i", "mov.w _i,w0", "add.w _k",
               "_lbl__4:", "; next", "inc.w _i", "nop;__use__tgoto 0,sr,0,_lbl__2", "_lbl__3:"}));
}

} // namespace
