// String assignments as text: the code of each piece kind, plain where it surely fits and
// tested against the limit in W11 where it may not, the cut warning, the refusals, and the
// roads to the string functions and the output items.

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Compiles one String assignment inside a fixed surrounding program and compares the generated
// assembler or the reported messages with literal expectations; nothing is executed. A test hands
// a statement to the fixture, which wraps it with declarations, procedures and a code-memory
// table, compiles it, and returns either the lines after the statement's marker or its errors and
// warnings. The expected code treats W12 as the write position in the destination, W11 as the
// address where its last possible terminator goes, and W0 as the source address or character. The
// exact comparisons make register choice, instruction order and local labels part of what is
// checked.
class StringAssignmentText : public Block_program {
  protected:
    static Lines declarations() {
        // The lengths are picked against each other: T5 just fits S5, T9 does not, and the four
        // bytes of BA fit S5 but not S2. Changing one moves cases between plain code, bounded code
        // and refusal.
        return {"    Dim S1 As String * 1", "    Dim S2 As String * 2", "    Dim S5 As String * 5",
                "    Dim T5 As String * 5", "    Dim T9 As String * 9", "    Dim BA[4] As Byte",
                "    Dim WA[3] As Word",    "    Dim DA[2] As Dword",   "    Dim FA[2] As Float",
                "    Dim BV As Byte",       "    Dim WV As Word",       "    Dim DV As Dword",
                "    Dim FV As Float",      "    Dim TB As Bit",        "    Dim QV As Dword"};
    }
    static Lines program_with(const std::string& statement) {
        Lines p = declarations();
        // The statement stands after the procedures and before TBL, so it refers backwards to PS,
        // PN and PW but forwards to the table. TBL comes after Stop, where the running program
        // cannot fall into its bytes.
        p.insert(p.end(), {"Proc PS(), String * 3", "    Result = \"ab\"", "EndProc",
                           "Proc PN(), Byte", "    Result = 1", "EndProc", "Proc PW(), Word",
                           "    Result = 1", "EndProc", "    " + statement, "    Stop", "    Declare Xtal = 4",
                           "TBL:", "    Asm", "    .byte 72, 105, 0, 0", "    EndAsm"});
        return p;
    }
    // The statement's code after its marker.
    Lines statement_code(const std::string& statement) {
        // Everything from the marker to the end of the listing is returned, so that listing has to
        // end with the statement's own last instruction. The exact comparisons, and the indices
        // counted from the end, depend on it.
        Lines out = code(program_with(statement));
        // The statement's marker: the destinations' names are "S" and a digit.
        const std::string marker = "; s" + statement.substr(1, 1) + " ";
        // Searching backwards from position 0 can match only at the start of a line, so a marker
        // text further along a line is passed over. For "S5 = T5" the marker is "; s5 ".
        const auto at = std::find_if(out.begin(), out.end(), [&marker](const std::string& l) {
            return l.rfind(marker, 0) == 0;
        });
        // Without a marker the whole listing comes back, so the comparison fails and prints what
        // was really generated.
        if (at == out.end()) return out;
        return Lines(at + 1, out.end());
    }
    // The statement's errors and warnings: the start of the line and its "*** ..." part.
    Lines statement_messages(const std::string& statement, const std::string& device) {
        prepare(device);
        stand_in_for_later_steps();
        // The result of the compilation is ignored because refused statements come through here
        // too; the report alone tells the outcome.
        compile(program_with(statement));
        Lines out;
        for (const std::string& line : report_lines()) {
            const std::size_t start = line.find("*** ");
            // Report lines without the "*** " lead-in carry no message and are skipped, so an
            // empty result means neither an error nor a warning.
            if (start == std::string::npos) continue;
            out.push_back(line.substr(0, line.find('[')) + line.substr(start));
        }
        return out;
    }
    Lines statement_messages(const std::string& statement) {
        return statement_messages(statement, "24FJ64GA002");
    }
};

const char* const cut_warning =
    "*** Operands may be longer than the assignment String and will be cut to its length! ***";

// The lines of a quoted text's PSV load.
Lines psv_load(int label) {
    // Labels count the quoted texts of the statement from 1: in "Hi" + T5 + "Yo" the first text is
    // str__lb1 and the second str__lb2.
    const std::string l = "str__lb" + std::to_string(label);
    // W0 first carries the page to the PSVPAG register and is then reloaded with the offset, so it
    // ends as the source pointer for the copy. The page has to be stored before W0 is reused.
    return {"mov.w #psvpage(" + l + "),w0", "mov.w w0,psvpag", "mov.w #psvoffset(" + l + "),w0"};
}
// The left operand is taken by value and extended, so joining leaves the caller's list unchanged.
// A bare braced list cannot be an operand of +, which is why the cases spell out Lines{...} at
// each join.
Lines operator+(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// When the certain lengths add up to no more than the declared one, W11 is neither loaded nor
// compared. REPEAT executes the next instruction once more than its operand, so five characters
// need "repeat #4" and the count 3 needs "repeat #2". In the uncounted STR loop each byte passes
// through W3 so that a zero is noticed before it is stored; W12 then still points where the
// terminator belongs.
TEST_F(StringAssignmentText, PiecesThatFitAreWrittenPlainly) {
    const struct {
        const char* statement;
        Lines code;
    } cases[] = {
        {"S5 = \"Hi\"", Lines{"mov.w #s5,w12"} + psv_load(1) +
                            Lines{"repeat #1", "mov.b [w0++],[w12++]", "clr.b [w12++]"}},
        // A text as long as the String fits it.
        {"S5 = \"Hello\"", Lines{"mov.w #s5,w12"} + psv_load(1) +
                               Lines{"repeat #4", "mov.b [w0++],[w12++]", "clr.b [w12++]"}},
        // One character is its code; a byte variable its value.
        {"S5 = \"A\" + BV + 2.5",
         {"mov.w #s5,w12", "mov.b #65,w0", "mov.b w0,[w12++]", "mov.b bv,wreg", "mov.b w0,[w12++]",
          "mov.b #2,w0", "mov.b w0,[w12++]", "clr.b [w12++]"}},
        // A closing zero is the terminator; a zero inside stays.
        {"S5 = 65 + 0",
         {"mov.w #s5,w12", "mov.b #65,w0", "mov.b w0,[w12++]", "clr.b wreg0", "mov.b w0,[w12++]"}},
        {"S5 = 0 + 66",
         {"mov.w #s5,w12", "clr.b wreg0", "mov.b w0,[w12++]", "mov.b #66,w0", "mov.b w0,[w12++]",
          "clr.b [w12++]"}},
        {"S5 = \"\"", {"mov.w #s5,w12", "clr.b wreg0", "mov.b w0,[w12++]"}},
        // Exactly the count after "\"; none at all for a count of 0.
        {"S5 = STR BA \\ 3",
         {"mov.w #s5,w12", "mov.w #ba,w0", "repeat #2", "mov.b [w0++],[w12++]", "clr.b [w12++]"}},
        {"S5 = STR BA \\ 0 + 65",
         {"mov.w #s5,w12", "mov.b #65,w0", "mov.b w0,[w12++]", "clr.b [w12++]"}},
        // Without a count: up to the source's size, stopping at a zero, W12 left on it.
        {"S5 = STR BA",
         {"mov.w #s5,w12", "mov.w #ba,w0", "mov.w #4,w2", "1:", "mov.b [w0++],w3", "cp0.b w3",
          "bra z,2f", "mov.b w3,[w12++]", "dec.w w2,w2", "bra nz,1b", "2:", "clr.b [w12++]"}},
    };
    for (const auto& c : cases) EXPECT_EQ(statement_code(c.statement), c.code) << c.statement;
}

// The limit is the destination's address plus its declared length, s5+5 for S5, which is the slot
// of the terminator and not the last character. Sources that are read through W0 first, such as WV
// or WA[2], have W11 loaded after that read and directly before the call.
TEST_F(StringAssignmentText, RoutinePiecesGetTheLimitInW11) {
    // The terminator is written by the statement, not left to the call: it goes wherever W12
    // points after the copy, so further pieces can continue from the same place.
    const Lines copy = {"call __load_sblock_to_sblock", "clr.b [w12++]"};
    const struct {
        const char* statement;
        Lines code;
    } cases[] = {
        {"S5 = T5", Lines{"mov.w #s5,w12", "mov.w #s5+5,w11", "mov.w #t5,w0"} + copy},
        {"S5 = BA", Lines{"mov.w #s5,w12", "mov.w #s5+5,w11", "mov.w #ba,w0"} + copy},
        // A variable's value is the string's address.
        {"S5 = WV", Lines{"mov.w #s5,w12", "mov.w wv,w0", "mov.w #s5+5,w11"} + copy},
        {"S5 = DV", Lines{"mov.w #s5,w12", "mov.w dv,w0", "mov.w #s5+5,w11"} + copy},
        {"S5 = TB", Lines{"mov.w #s5,w12", "mov.b _b__vr1,wreg", "ze w0,w0", "and.w w0,#1,w0",
                          "mov.w #s5+5,w11"} +
                        copy},
        {"S5 = BA[1]", Lines{"mov.w #s5,w12", "push w12", "mov.b ba_1,wreg", "ze w0,w0", "pop w12",
                             "mov.w #s5+5,w11"} +
                           copy},
        {"S5 = WA[2]",
         Lines{"mov.w #s5,w12", "push w12", "mov.w wa_2,w0", "pop w12", "mov.w #s5+5,w11"} + copy},
        {"S1 = TBL",
         {"mov.w #s1,w12", "mov.w #s1+1,w11", "mov.w #tbloffset(tbl),w0",
          "call __load_string_from_code_memory", "clr.b [w12++]"}},
        // The limit is loaded again after a routine, not after plain pieces.
        {"S5 = \"Hi\" + T5 + \"Yo\" + 33",
         Lines{"mov.w #s5,w12"} + psv_load(1) +
             Lines{"repeat #1", "mov.b [w0++],[w12++]", "mov.w #s5+5,w11", "mov.w #t5,w0",
                   "call __load_sblock_to_sblock"} +
             psv_load(2) +
             Lines{"mov.w #s5+5,w11", "mov.w #2,w2", "1:", "cp.w w12,w11", "bra geu,2f",
                   "mov.b [w0++],[w12++]", "dec.w w2,w2", "bra nz,1b", "2:", "mov.b #33,w0",
                   "cp.w w12,w11", "bra geu,1f", "mov.b w0,[w12++]", "1:", "clr.b [w12++]"}},
    };
    for (const auto& c : cases) EXPECT_EQ(statement_code(c.statement), c.code) << c.statement;
}

// A procedure call or a float conversion may use W12, so the write position is pushed before it
// and popped before anything is stored. A String result is then copied from ps_result under the
// limit, while a Byte result is stored as one character.
TEST_F(StringAssignmentText, ProcedureAndConversionSourcesKeepW12) {
    // The extra parentheses keep the commas of the braced list from being taken as separate macro
    // arguments.
    EXPECT_EQ(statement_code("S5 = PS()"),
              (Lines{"mov.w #s5,w12", "push.w w12", "call ps", "pop.w w12", "mov.w #s5+5,w11",
                     "mov.w #ps_result,w0", "call __load_sblock_to_sblock", "clr.b [w12++]"}));
    const Lines byte_result = statement_code("S5 = PN()");
    // The size is asserted before indexing because size() is unsigned: with fewer than four lines,
    // size() - 4 would wrap round to a huge index.
    ASSERT_GE(byte_result.size(), 4u);
    EXPECT_EQ(byte_result[1], "push.w w12");
    // Counting from the end leaves the instructions between push and pop open, so the call or
    // conversion sequence may change without breaking this test. Only the restore of W12 and the
    // final store are fixed.
    EXPECT_EQ(byte_result[byte_result.size() - 4], "pop.w w12");
    EXPECT_EQ(byte_result[byte_result.size() - 2], "mov.b w0,[w12++]");
    const Lines from_float = statement_code("S5 = FV");
    ASSERT_GE(from_float.size(), 5u);
    EXPECT_EQ(from_float[1], "push.w w12");
    EXPECT_EQ(from_float[from_float.size() - 4], "pop.w w12");
    EXPECT_EQ(from_float[from_float.size() - 2], "call __load_sblock_to_sblock");
}

// Each bounded store is skipped once W12 has reached W11. In "S1 = 65 + BV" the 65 moves W12 to
// s1+1, which equals the limit, so BV is skipped and the terminator lands at s1+1, the String's
// last byte. For S5 + 33 with "abcd" in S5, the scan reads the zero at s5+4 and ends one past it;
// the decrement steps back, so 33 replaces the zero. With five characters the scan stops at the
// limit and the decrement is skipped.
TEST_F(StringAssignmentText, PiecesThatMayNotFitAreBoundedAndWarned) {
    const struct {
        const char* statement;
        Lines code;
    } cases[] = {
        // The second character of a one-character String.
        {"S1 = 65 + BV",
         {"mov.w #s1,w12", "mov.b #65,w0", "mov.b w0,[w12++]", "mov.w #s1+1,w11", "cp.w w12,w11",
          "bra geu,1f", "mov.b bv,wreg", "mov.b w0,[w12++]", "1:", "clr.b [w12++]"}},
        // A closing zero lands at W12 whatever the room.
        {"S1 = BV + 66 + 0",
         {"mov.w #s1,w12", "mov.b bv,wreg", "mov.b w0,[w12++]", "mov.b #66,w0", "mov.w #s1+1,w11",
          "cp.w w12,w11", "bra geu,1f", "mov.b w0,[w12++]", "1:", "clr.b [w12]", "cp.w w12,w11",
          "bra geu,1f", "inc.w w12,w12", "1:"}},
        // The destination's own text first: W12 onto its terminator, or onto the limit.
        {"S5 = S5 + 33",
         {"mov.w #s5,w12", "mov.w #s5+5,w11", "1:", "cp.w w12,w11", "bra geu,2f",
          "mov.b [w12++],w2", "cp0.b w2", "bra nz,1b", "dec.w w12,w12", "2:", "mov.b #33,w0",
          "cp.w w12,w11", "bra geu,1f", "mov.b w0,[w12++]", "1:", "clr.b [w12++]"}},
        // A count beyond the room is cut to it.
        {"S2 = STR BA \\ 3",
         {"mov.w #s2,w12", "mov.w #ba,w0", "mov.w #s2+2,w11", "mov.w #2,w2", "1:", "cp.w w12,w11",
          "bra geu,2f", "mov.b [w0++],[w12++]", "dec.w w2,w2", "bra nz,1b", "2:", "clr.b [w12++]"}},
        {"S2 = STR T5",
         {"mov.w #s2,w12", "mov.w #s2+2,w11", "mov.w #t5,w0", "mov.w #6,w2", "1:", "cp.w w12,w11",
          "bra geu,2f", "mov.b [w0++],w3", "cp0.b w3", "bra z,2f", "mov.b w3,[w12++]",
          "dec.w w2,w2", "bra nz,1b", "2:", "clr.b [w12++]"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(statement_code(c.statement), c.code) << c.statement;
        // The statement is compiled a second time for its messages, which ties the bounded code to
        // the warning: a statement that emits one must give the other.
        const Lines m = statement_messages(c.statement);
        // Asserted rather than expected, because m[0] is read next.
        ASSERT_EQ(m.size(), 1u) << c.statement << ::testing::PrintToString(m);
        EXPECT_EQ(m[0].rfind("Warning! Line ", 0), 0u) << m[0];
        EXPECT_NE(m[0].find(cut_warning), std::string::npos) << m[0];
    }
    // Known lengths that fit, and pieces whose length nobody knows, get no warning.
    for (const char* statement :
         {"S5 = \"Hel\" + BV + 66", "S5 = T5", "S5 = \"Hi\" + STR BA \\ 3", "S5 = STR T5",
          "S5 = WV + TBL", "S1 = TBL", "S5 = S5", "S2 = 65 + 0"})
        EXPECT_EQ(statement_messages(statement), Lines{}) << statement;
    // Each may be cut: one warning for the statement.
    for (const char* statement : {"S5 = T9", "S5 = \"Hi\" + T5", "S5 = WV + 33", "S5 = S5 + T5",
                                  "S5 = BV + BV + BV + BV + BV + BV + BV"}) {
        // Exactly one warning is wanted even when several pieces overflow: seven BV pieces leave
        // two beyond the five characters of S5. The sum of possible lengths decides, so "Hi" + T5
        // counts as 2 + 5 = 7 although T5 may hold less at run time.
        const Lines m = statement_messages(statement);
        ASSERT_EQ(m.size(), 1u) << statement << ::testing::PrintToString(m);
        EXPECT_NE(m[0].find(cut_warning), std::string::npos) << statement;
    }
}

// The table's address needs a page as well as an offset once code memory above 64K is in use, so
// both have to be set up before the call.
TEST_F(StringAssignmentText, CodeStringsReadTheTablePageAbove64K) {
    prepare("24HJ128GP502");
    stand_in_for_later_steps();
    Lines p = program_with("S5 = TBL");
    // The option goes in front of the declarations, so it is in force for the whole program.
    p.insert(p.begin(), "Declare Access_Upper_64K On");
    ASSERT_TRUE(compile(p)) << report_bytes();
    Lines out;
    for (const std::string& raw : asm_file_lines()) {
        std::string line = raw;
        // Indentation is removed first because the call is recognised by its start. A blank line
        // gives npos, which erases it completely.
        line.erase(0, line.find_first_not_of(" \t"));
        // The closing parenthesis in "tbl)" picks the uses of the address and leaves out the
        // definition of the label.
        if (line.find("tbl)") != std::string::npos || line.rfind("call __load_string", 0) == 0)
            out.push_back(line);
    }
    // Three lines in this order are required: offset, page, call. How the page reaches its
    // register is left open.
    ASSERT_EQ(out.size(), 3u) << ::testing::PrintToString(out);
    EXPECT_NE(out[0].find("tbloffset(tbl)"), std::string::npos) << out[0];
    EXPECT_NE(out[1].find("tblpage(tbl)"), std::string::npos) << out[1];
    EXPECT_EQ(out[2], "call __load_string_from_code_memory");
}

// A quoted text that cannot fit behind the characters already certain is an error, not a cut: BV
// and two bytes of BA leave two places in S5, and "abc" needs three. The destination is refused
// after the first operand because the pieces are written straight into it: in "Hi" + S5 the first
// two characters of S5 would be overwritten before they were read.
TEST_F(StringAssignmentText, Refusals) {
    const std::string error = "Error at Line ";
    const struct {
        const char* statement;
        const char* message;
    } cases[] = {
        {"S5 \"Hi\"", "Assignment operator '=' missing"},
        // The characters of certain count before a text leave it too little room.
        {"S5 = \"Hello!\"", "Too many characters for the length of the assignment String"},
        {"S1 = \"ab\"", "Too many characters for the length of the assignment String"},
        {"S5 = BV + STR BA \\ 2 + \"abc\"",
         "Too many characters for the length of the assignment String"},
        {"S5 = 256", "Only constant values 0 to 255 allowed within a String"},
        {"S5 = 300.5", "Only constant values 0 to 255 allowed within a String"},
        {"S5 = \"Hi\" + S5", "Cannot use the assignment string as an operand, other than the "
                             "first operand. Use a temporary string instead"},
        {"S5 = 65 + TOUPPER(S5)", "Cannot use the assignment string as an operand, other than "
                                  "the first operand. Use a temporary string instead"},
        {"S5 = BV + LEFT$(S5, 2)", "Cannot use the assignment string as an operand, other than "
                                   "the first operand. Use a temporary string instead"},
        {"S5 = \"Hi\" 65", "Plus operand expected"},
        {"S5 = NOPROC()", "Item ' NOPROC ' not found"},
        {"S5 = PW() + _CPROC_ NOPROC()", "Unrecognised Procedure name"},
        {"S5 = FA[1]", "FA is an unsupported variable type/value at this position"},
        {"S5 = WA", "WA is an unsupported variable type/value at this position"},
        {"S5 = -3", "Only constant values 0 to 255 allowed within a String"},
        {"S5 = ~0", "Only constant values 0 to 255 allowed within a String"},
        {"S5 = -BV", "-BV is an unsupported variable type/value at this position"},
        {"S5 = STR", "Array name is Missing"},
        {"S5 = STR WV", "Must be a Byte Array or a String variable for Str"},
        {"S5 = STR BA \\", "Item is Missing"},
        {"S5 = STR BA \\ WV", "Must be a constant value for Str length"},
        // The count may not reach past the source: BA holds 4 bytes, T5 five characters.
        {"S5 = STR BA \\ 5", "Str length is larger than the Array or String"},
        {"S5 = STR T5 \\ 6", "Str length is larger than the Array or String"},
        {"S5 = GOSUB", "Inline Commands not supported at this position"},
        {"S5 = ESTR TBL", "The Estr modifier is not supported with Korvex24 yet"},
    };
    for (const auto& c : cases) {
        const Lines m = statement_messages(c.statement);
        ASSERT_FALSE(m.empty()) << c.statement;
        // Only the first message is compared, so later errors that follow from the same statement
        // do not matter. The prefix makes sure it is an error and not the cut warning.
        EXPECT_EQ(m[0].rfind(error, 0), 0u) << c.statement << ": " << m[0];
        EXPECT_NE(m[0].find(std::string("*** ") + c.message + "! ***"), std::string::npos)
            << c.statement << ": " << m[0];
    }
}

// The pieces that other units compile are reached: each function calls its routine with the
// limit in W11 loaded before it; the output items not built yet report their placeholders.
TEST_F(StringAssignmentText, FunctionsAndOutputItemsAreReached) {
    // The destination itself is accepted as a function's argument when that function is the first
    // operand, as in MID$(S5, 2, 3) and TOUPPER(S5); the latter has a routine of its own for
    // working in place.
    const struct {
        const char* statement;
        const char* call;
    } calls[] = {
        {"S5 = LEFT$(T5, 2)", "call __midstring__ram"},
        {"S5 = \"a\" + RIGHT$(T5, 2)", "call __rightstring__ram"},
        {"S5 = MID$(S5, 2, 3)", "call __midstring__ram"},
        {"S5 = TOUPPER(S5)", "call __toupper__self_ram"},
        {"S5 = \"a\" + TOLOWER(T5)", "call __tolower__ram"},
        {"S5 = TRIMLEFT(T5)", "call __lefttrim__ram"},
        {"S5 = TRIMRIGHT(T5)", "call __righttrim__ram"},
        {"S5 = TRIM(T5)", "call __trim__ram"},
        {"S5 = CSTR TBL", "call __code_string__to_ram_string"},
        {"S5 = STR$(DEC WV)", "call __out__dec16"},
    };
    for (const auto& c : calls) {
        const Lines code = statement_code(c.statement);
        const auto call = std::find_if(code.begin(), code.end(), [&](const std::string& l) {
            return l.find(c.call) != std::string::npos;
        });
        // This must hold before the next search, which uses the call as its end; a missing call
        // would otherwise let the search run through the whole code.
        ASSERT_NE(call, code.end()) << c.statement << ": " << ::testing::PrintToString(code);
        // Searching only the lines before the call means that W11 named after it does not count.
        // Getting the call itself back means nothing was found.
        const auto limit = std::find_if(code.begin(), call, [](const std::string& l) {
            return l.find(",w11") != std::string::npos;
        });
        EXPECT_NE(limit, call) << c.statement << ": " << ::testing::PrintToString(code);
    }
}

} // namespace
