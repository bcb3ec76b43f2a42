// PUSH and POP as the compiler writes them where the instruction order is what matters (the
// W register block, the indirect word, the string copy, the element pops before their index,
// the whole-array copy in rounds), and every refusal with its text.

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Stack_code = Block_program;

const Lines head = {"    Dim A As Word",
                    "    Dim B As Word",
                    "    Dim C As Word",
                    "    Dim D As Dword",
                    "    Dim F As Float",
                    "    Dim S As String * 6",
                    "    Dim BA[4] As Byte",
                    "    Dim DA[4] As Dword",
                    "    Dim Big[2500] As Word",
                    "    Dim I As Byte",
                    "    Dim X As Double",
                    "    Dim Q As X.Qword",
                    "Twice Macro",
                    "    @ nop",
                    "Endm"};

} // namespace

TEST_F(Stack_code, TheBlocksCopiesAndElementsKeepTheirOrder) {
    expect_goldens(
        *this, head,
        {
            {"PUSH A, B, C", {"push _a", "push _b", "push _c"}},
            {"POP C, B, A", {"pop _c", "pop _b", "pop _a"}},
            {"PUSH D", {"push _d", "push _dhh"}},
            {"POP D", {"pop _dhh", "pop _d"}},
            {"PUSH ALL_WREG",
             {"push.w w14", "mov.w #0x00,w14", "repeat #13", "mov.w [w14++],[w15++]"}},
            {"POP ALL_WREG",
             {"mov.w #0x1a,w14", "repeat #13", "mov.w [--w15],[w14--]", "pop.w w14"}},
            {"PUSH [W1]", {"mov.w [w1],[w15++]"}},
            {"PUSH DWORD [ W2 ]", {"mov.w [w2],[w15++]"}},
            // The popped word goes into PP0 before the index is worked out.
            {"POP BA[I]",
             {"pop.w w0", "mov.b wreg,pp0", "mov.b _i,wreg", "ze w0,w2", "mov.w #ba,w1",
              "mov.b pp0,wreg", "mov.b w0,[w2 + w1]"}},
            {"POP DA[I]",
             {"pop pp0hh", "pop pp0", "mov.w pp0,w2", "mov.w pp0hh,w3", "mov.b _i,wreg", "ze w0,w0",
              "sl.w w0,#2,w1", "mov.w #da,w0", "add.w w1,w0,w0", "mov.d w2,[w0]"}},
            // At most the string's six characters, then its terminator.
            {"POP S",
             {"pop wreg1", "mov.w #_s,w2", "mov.w #6,w3", "1:", "mov.b [w1++],w0",
              "mov.b w0,[w2++]", "cp0.b w0", "bra z,2f", "dec.w w3,w3", "bra nz,1b", "clr.b [w2]",
              "2:"}},
            // Every byte of the array, in rounds the repeat count holds.
            {"POP DA", {"pop wreg1", "mov.w #da,w0", "repeat #15", "mov.b [w1++],[w0++]"}},
            {"POP Big", {"pop wreg1", "mov.w #big,w0", "repeat #4999", "mov.b [w1++],[w0++]"}},
        });
}

TEST_F(Stack_code, RefusalsReportTheirTexts) {
    const std::string comma = "Comma missing, or command terminated incorrectly";
    expect_refused_in_two_programs(
        head, {{"PUSH BIT A", "Cannot force a Bit length for Push"},
               {"PUSH STRING S", "Cannot force a String length for Push"},
               {"PUSH [W1", "Closing square brace missing"},
               {"PUSH", "Item is Missing"},
               {"PUSH A,", "Item is Missing"},
               {"POP", "Item is Missing"},
               {"POP 1.5", "General Syntax Error"},
               {"POP A + B", "General Syntax Error"},
               {"POP \"ABC\"", "A Quoted character string is not supported at this position"},
               {"PUSH Q", "Q is an unsupported variable type/value at this position"},
               {"POP Q", "Q is an unsupported variable type/value at this position"},
               {"PUSH Twice", "Cannot use macro call TWICE at this position"},
               {"POP Twice", "Cannot use macro call TWICE at this position"},
               {"POP Print", "Inline Commands not supported at this position"},
               {"PUSH A B", comma},
               {"POP A B", comma},
               {"PUSH ~1.5", "Cannot complement a Float type value or variable"}});
}
