// Whole-array assignments as text: the code of a few items per array kind, the refusals and
// their messages, and the warning for an item cut because earlier items took its room.

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Compiles one whole-array assignment at a time and compares either the instructions it becomes or
// the message it draws. Every test starts from the same declarations, whose lengths decide where a
// list fits and where it is cut. One path goes through the inherited code(), whose result loses
// its first line, the statement's marker, before it is compared. The other prepares a device,
// compiles, and then reduces the report to the start of each message and its text. Nothing is run
// here, so a change of register, instruction or order in the generated text fails the comparison
// even when the effect would be the same.
class WholeArrayText : public Block_program {
  protected:
    // The lengths are part of the expected results: AB has room for 6 bytes, so the 3 bytes of BB
    // fit twice, the 9 of BL are cut, and ST counts as 5 bytes, four characters and a terminator.
    static Lines declarations() {
        return {"    Dim AB[6] As Byte",    "    Dim AW[4] As Word",  "    Dim AD[4] As Dword",
                "    Dim AF[4] As Float",   "    Dim BB[3] As Byte",  "    Dim WW[3] As Word",
                "    Dim DD[3] As Dword",   "    Dim FF[3] As Float", "    Dim BL[9] As Byte",
                "    Dim ST As String * 4", "    Dim PV As Word",     "    Dim TT As Bit"};
    }
    // The statement's code after its marker.
    Lines statement_code(const std::string& statement) {
        Lines p = declarations();
        p.push_back("    " + statement);
        Lines out = code(p);
        // Dropping the marker makes index 0 the first instruction, which the indexed checks on the
        // result rely on; the test for an empty result keeps erase() off an empty list.
        if (!out.empty()) out.erase(out.begin());
        return out;
    }
    // The messages of the statement (at line 14), errors and warnings.
    Lines statement_messages(const std::string& statement) {
        Lines p = declarations();
        p.push_back("    " + statement);
        p.push_back("    Stop");
        p.push_back("    Declare Xtal = 4");
        prepare("24FJ64GA002");
        stand_in_for_later_steps();
        compile(p);
        Lines out;
        for (const std::string& line : report_lines()) {
            // Lines without the three stars carry no message and are skipped, so the number of
            // entries returned is the number of diagnostics.
            const std::size_t start = line.find("*** ");
            if (start == std::string::npos) continue;
            // Cuts out everything from the first bracket up to the stars, so the line number and
            // what follows it do not enter the comparison.
            out.push_back(line.substr(0, line.find('[')) + line.substr(start));
        }
        return out;
    }
};

TEST_F(WholeArrayText, ItemsOfEachKindAsTheCopiesWriteThem) {
    // The counts in these texts follow from the smaller of room and source. A repeat runs one time
    // more than its operand, so "repeat #5" moves 6 bytes for AB = BL but 6 words, three dwords,
    // for AD = DD. AB = ST stores each byte before testing it, so the terminator is copied too; AW
    // = ST tests first and leaves it out. AW = DD reads each high word into [w15] only to step
    // past it. For floats the low word goes first: 2.5 is 0x40200000, hence 0 and then 16416.
    const struct {
        const char* statement;
        Lines code;
    } cases[] = {
        {"AB = 1, -1",
         {"mov.w #ab,w12", "mov.b #1,w0", "mov.b w0,[w12++]", "setm.b wreg0", "mov.b w0,[w12++]"}},
        {"AB = \"Hello\"",
         {"mov.w #ab,w12", "mov.w #psvpage(str__lb1),w0", "mov.w w0,psvpag",
          "mov.w #psvoffset(str__lb1),w0", "repeat #4", "mov.b [w0++],[w12++]"}},
        // A whole array shorter than the room copies its own length.
        {"AB = BB", {"mov.w #ab,w12", "mov.w #bb,w0", "repeat #2", "mov.b [w0++],[w12++]"}},
        // A longer one is cut to the array, without a warning.
        {"AB = BL", {"mov.w #ab,w12", "mov.w #bl,w0", "repeat #5", "mov.b [w0++],[w12++]"}},
        {"AB = ST",
         {"mov.w #ab,w12", "mov.w #st,w0", "mov.w #5,w2", "1:", "mov.b [w0++],w3",
          "mov.b w3,[w12++]", "cp0.b w3", "bra z,2f", "dec.w w2,w2", "bra nz,1b", "2:"}},
        {"AW = ST",
         {"mov.w #aw,w12", "mov.w #4,w2", "mov.w #st,w0", "1:", "mov.b [w0++],w1", "cp0.b w1",
          "bra z,2f", "ze w1,w1", "mov.w w1,[w12++]", "dec.w w2,w2", "bra nz,1b", "2:"}},
        {"AB = TBL",
         {"mov.w #ab,w12", "mov.w #tbloffset(tbl),w0", "mov.w #6,w2",
          "call __load_ram_from_code_memory"}},
        {"AD = TBL",
         {"mov.w #ad,w12", "mov.w #tbloffset(tbl),w0", "mov.w #16,w2",
          "call __load_ram_from_code_memory"}},
        {"AW = PV", {"mov.w #aw,w12", "mov.w pv,w0", "mov.w #8,w2", "call __load_ram_to_ram"}},
        {"AD = PV", {"mov.w #ad,w12", "mov.w pv,w0", "repeat #7", "mov.w [w0++],[w12++]"}},
        {"AD = DD", {"mov.w #ad,w12", "mov.w #dd,w0", "repeat #5", "mov.w [w0++],[w12++]"}},
        {"AW = DD",
         {"mov.w #aw,w12", "mov.w #3,w2", "mov.w #dd,w0", "1:", "mov.w [w0++],w1",
          "mov.w [w0++],[w15]", "mov.w w1,[w12++]", "dec.w w2,w2", "bra nz,1b", "2:"}},
        {"AD = BB[2]",
         {"mov.w #ad,w12", "push w12", "mov.b bb_2,wreg", "ze w0,w0", "pop w12", "mov.w w0,[w12++]",
          "clr.w [w12++]"}},
        {"AF = 1, 2.5",
         {"mov.w #af,w12", "mov.w #0,w0", "mov.w #16256,w1", "mov.w w0,[w12++]", "mov.w w1,[w12++]",
          "mov.w #0,w0", "mov.w #16416,w1", "mov.w w0,[w12++]", "mov.w w1,[w12++]"}},
    };
    for (const auto& c : cases) {
        // The cases that load from TBL need the label in the program, so this test builds its own
        // source instead of calling statement_code(). The table stands behind Stop, where
        // execution does not run into it.
        Lines p = {"    " + std::string(c.statement),
                   "    Stop",
                   "TBL:",
                   "    Asm",
                   "    .byte 1, 2, 3, 4",
                   "    EndAsm"};
        Lines program = declarations();
        program.insert(program.end(), p.begin(), p.end());
        Lines out = code(program);
        // Only the marker in front is removed, so the comparison covers all the remaining text
        // that code() returns.
        if (!out.empty()) out.erase(out.begin());
        EXPECT_EQ(out, c.code) << c.statement;
    }
}

// Conversions through the soft-float routines are not run: their text shows the road.
TEST_F(WholeArrayText, FloatConversionsGoThroughTheirRoutines) {
    const Lines into_bytes = statement_code("AB = FF[1]");
    // Three lines are needed before index 1 and size() - 2 can be read without leaving the list.
    ASSERT_GE(into_bytes.size(), 3u);
    // W12 holds the destination address from the first instruction on, so it has to be saved
    // across the conversion and restored before the final store writes through it.
    EXPECT_EQ(into_bytes[1], "push w12");
    EXPECT_EQ(into_bytes[into_bytes.size() - 2], "pop w12");
    EXPECT_EQ(into_bytes.back(), "mov.b w0,[w12++]");
    const Lines into_floats = statement_code("AF = BB[1]");
    ASSERT_GE(into_floats.size(), 3u);
    // A match at position 0 means the line itself is a call; the routine's name is left open.
    EXPECT_TRUE(std::any_of(into_floats.begin(), into_floats.end(),
                            [](const std::string& l) { return l.rfind("call ", 0) == 0; }));
    // The converted float takes two registers, so a single mov.d stores both words from W0 and W1.
    EXPECT_EQ(into_floats.back(), "mov.d w0,[w12++]");
}

// The kind of item decides between error and warning. Constants and quoted strings that do not fit
// are errors: 1, 2 and "Hello" make 7 bytes for 6. An array or String after other items is cut
// with a warning instead: after 1, 2, 3, 4 only two of the three bytes of BB fit.
TEST_F(WholeArrayText, RefusalsAndTheCutWarning) {
    const std::string too_many = "*** Too many values for the length of the assignment Array! ***";
    const struct {
        const char* statement;
        Lines messages;
    } cases[] = {
        {"AB 1, 2", {"Error at Line ", "*** Operator missing! ***"}},
        // Seven constants into six bytes; a quoted string longer than the room left.
        {"AB = 1, 2, 3, 4, 5, 6, 7", {"Error at Line ", too_many}},
        {"AB = \"Hello!!\"", {"Error at Line ", too_many}},
        {"AB = 1, 2, \"Hello\"", {"Error at Line ", too_many}},
        {"AB = BB, BB, 1", {"Error at Line ", too_many}},
        {"AB = FF",
         {"Error at Line ", "*** Cannot load a Byte array with a Float array's contents! ***"}},
        {"AW = FF",
         {"Error at Line ", "*** Cannot load a Word array with a Float array's contents! ***"}},
        {"AF = \"ab\"",
         {"Error at Line ",
          "*** Cannot load a Float array with a quoted string of constants! ***"}},
        {"AF = ST",
         {"Error at Line ", "*** Cannot load a Float array with a String's contents! ***"}},
        {"AF = BB",
         {"Error at Line ", "*** Cannot load a Float array with a Byte array's contents! ***"}},
        {"AF = WW",
         {"Error at Line ", "*** Cannot load a Float array with a Word array's contents! ***"}},
        {"AB = TT",
         {"Error at Line ", "*** TT is an unsupported variable type/value at this position! ***"}},
        {"AB = -PV",
         {"Error at Line ", "*** -PV is an unsupported variable type/value at this position! ***"}},
        {"AB = 1 2",
         {"Error at Line ", "*** Comma missing, or command terminated incorrectly! ***"}},
        // Earlier items took room: the later item is cut, with the warning.
        {"AB = 1, 2, 3, 4, BB",
         {"Warning! Line ", "*** Array contents cut to the length of the assignment Array! ***"}},
        {"AB = 1, 2, ST",
         {"Warning! Line ", "*** Array contents cut to the length of the assignment Array! ***"}},
    };
    for (const auto& c : cases) {
        const Lines got = statement_messages(c.statement);
        // Exactly one message is required, so a refusal that sets off a second one fails too; it
        // also guards the reads of got[0] below.
        ASSERT_EQ(got.size(), 1u) << c.statement << ::testing::PrintToString(got);
        EXPECT_EQ(got[0].substr(0, c.messages[0].size()), c.messages[0]) << c.statement;
        EXPECT_NE(got[0].find(c.messages[1]), std::string::npos) << c.statement << ": " << got[0];
    }
}

} // namespace
