/*
 * Checks how bit-test jump markers in assembly text turn into skip, branch or goto instructions.
 * Most tests load the shared asm_lines, run expand_bit_test_gotos over it in place and compare the
 * text left there, so each has to fill the list afresh. The form chosen depends on how many
 * instruction lines separate marker and label, which is checked through whole texts, by calling
 * build_bit_test_branch with a distance, and by asking for the counts themselves. The last test
 * compiles and runs a whole program to see that the jumps behave.
 */
#include "compiler/backend/Bit_test_expansion.h"
#include "compiler/backend/Peephole_patterns.h"
#include "compiler/core/Compile_state.h"
#include "compiler/scan/Line_scanner.h"
#include "support/Block_statement_fixture.h"
#include "support/Emission_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Written in lower case so that it still compares equal after the pass has lowered the text.
const char* const code_start = "korvex_code_start_:";

// The fields follow the keyword with commas and no spaces: marker(1, "B1", 3, "L") ends in
// "1,B1,3,L". A marker opens with a NOP, so one that lies between another marker and its label
// counts as an instruction line.
std::string marker(int when_set, const std::string& var, int bit, const std::string& label) {
    return "    NOP;__USE__TGOTO " + std::to_string(when_set) + "," + var + "," +
           std::to_string(bit) + "," + label;
}

// The marker's expansion when its label follows after the given number of instruction lines.
std::string expanded_at(const std::string& marker_line, int lines_between) {
    // The marker sits at index 1 and counts itself in a forward distance, so n filler lines give a
    // distance of n + 1: one nop is distance 2, the single skip.
    asm_lines = {code_start, marker_line};
    for (int k = 0; k < lines_between; ++k) asm_lines.push_back("    nop");
    asm_lines.push_back("l:");
    asm_lines.push_back("    return");
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot be
    // used in a function returning a string. The run therefore goes on after a failure, and the
    // size test below keeps the index in range.
    EXPECT_EQ(expand_bit_test_gotos(), 1);
    return asm_lines.size() > 1 ? asm_lines[1] : std::string();
}

// Tests that name B1, FAR or FDH need these symbols set up first, as the addresses decide between
// a direct test and one through w0. The run test at the end compiles its own variables and does
// without the fixture.
class BitTestExpansion : public ::testing::Test {
  protected:
    // Near B1 (0x850) and ODD (0x871), far FAR (0x2000), FD (0x2402, with FDH at 0x2403).
    void SetUp() override { emission_symbols(); }
};

TEST_F(BitTestExpansion, OneInstructionToTheLabelIsASingleSkip) {
    struct Case {
        const char* name;
        int when_set;
        const char* var;
        int bit;
        const char* expansion;
    };
    // A single skip jumps over the one instruction, so its sense is that of the jump: btss when
    // the jump is taken on a set bit, btsc on a clear one. Near variables use .b for bits 0 to 7
    // and .w from 8 up. FDH is at 0x2403, so its bit 3 is read as bit 3 + 8 = 11 of the word at
    // 0x2402, while its bit 9 becomes bit 9 - 8 = 1 at the name with an h added.
    const Case cases[] = {
        {"near byte, set", 1, "B1", 3, "    btss.b b1,#3"},
        {"near byte, clear", 0, "B1", 3, "    btsc.b b1,#3"},
        {"near high bit", 1, "B1", 12, "    btss.w b1,#12"},
        {"far even", 1, "FAR", 12, "    mov.w #far,w0\r\n    btss.w [w0],#12"},
        {"far even, clear", 0, "FAR", 2, "    mov.w #far,w0\r\n    btsc.w [w0],#2"},
        // The byte part at an odd far address is the upper half of the word below it.
        {"far odd byte part", 1, "FDH", 3, "    mov.w #fdh-1,w0\r\n    btss.w [w0],#11"},
        {"far odd, high bit", 0, "FDH", 9, "    mov.w #fdhh,w0\r\n    btsc.w [w0],#1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(expanded_at(marker(c.when_set, c.var, c.bit, "L"), 1), c.expansion) << c.name;
}

TEST_F(BitTestExpansion, BuildsTheFormsByDistance) {
    // Expected text is compared exactly, letter case included: this form gives W0 in capitals,
    // which the whole pass lowers to w0 in the test above.
    EXPECT_EQ(build_bit_test_branch(2, 1, "far", 12, "l"),
              "    mov.w #far,W0\r\n    btss.w [w0],#12");
    EXPECT_EQ(build_bit_test_branch(2, 1, "fdh", 3, "l"),
              "    mov.w #fdh-1,w0\r\n    btss.w [w0],#11");
    struct Case {
        // Signed count of instruction lines: forward it includes the marker, so 2 leaves one
        // instruction to skip; zero or negative means the label stands before the marker.
        int distance;
        // With a branch the sense of the skip turns round: for 1 it is btsc, which passes over the
        // bra when the bit is clear.
        int when_set;
        const char* var;
        int bit;
        const char* expansion;
    };
    // The limits apply to the size of the distance in both directions. Up to 32000 the test has a
    // size suffix, from 32001 the suffix goes, and from 32701 a goto replaces the bra. For sr,
    // bits 0 to 3 and 8 become one conditional branch; bit 4 has no condition and is tested like a
    // variable's. At distance 2 or 32001 even the zero flag gets a plain bit test.
    const Case cases[] = {
        {3, 1, "b1", 3, "    btsc.b b1,#3\r\n    bra l"},
        {3, 0, "b1", 9, "    btss.w b1,#9\r\n    bra l"},
        {0, 1, "b1", 3, "    btsc.b b1,#3\r\n    bra l"},
        {-40, 0, "far", 1, "    mov.w #far,w0\r\n    btss.w [w0],#1\r\n    bra l"},
        {32000, 1, "b1", 3, "    btsc.b b1,#3\r\n    bra l"},
        {32001, 1, "b1", 3, "    btsc b1,#3\r\n    bra l"},
        {-32001, 0, "b1", 3, "    btss b1,#3\r\n    bra l"},
        {32700, 1, "b1", 3, "    btsc b1,#3\r\n    bra l"},
        {32701, 1, "b1", 3, "    btsc b1,#3\r\n    goto l"},
        {-40000, 1, "fdh", 2, "    mov.w #fdh-1,w0\r\n    btsc.w [w0],#10\r\n    goto l"},
        {5, 0, "sr", 1, "    bra nz,l"},
        {5, 1, "sr", 1, "    bra Z,l"},
        {5, 1, "sr", 8, "    bra dc,l"},
        {5, 0, "sr", 8, "    bra ndc,l"},
        // A variable of that name is tested as any other.
        {5, 1, "status", 8, "    btsc.w status,#8\r\n    bra l"},
        {5, 0, "status", 1, "    btss.b status,#1\r\n    bra l"},
        {5, 1, "sr", 0, "    bra c,l"},
        {5, 0, "sr", 2, "    bra nov,l"},
        {-5, 1, "sr", 3, "    bra n,l"},
        {5, 1, "sr", 4, "    btsc.b sr,#4\r\n    bra l"},
        {5, 0, "sr", 4, "    btss.b sr,#4\r\n    bra l"},
        {2, 0, "sr", 1, "    btsc.b sr,#1"},
        {32001, 0, "sr", 1, "    btss sr,#1\r\n    bra l"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(build_bit_test_branch(c.distance, c.when_set, c.var, c.bit, "l"), c.expansion)
            << c.distance << " " << c.var << " " << c.bit;
}

// Three filler lines give distance 4, past the single skip, so the flags can show their
// conditional branches. STATUS bit 8 needs .w like any variable's high bit.
TEST_F(BitTestExpansion, StatusFlagBranchesInTheText) {
    EXPECT_EQ(expanded_at(marker(0, "SR", 1, "L"), 3), "    bra nz,l");
    EXPECT_EQ(expanded_at(marker(1, "SR", 8, "L"), 3), "    bra dc,l");
    EXPECT_EQ(expanded_at(marker(1, "STATUS", 8, "L"), 3), "    btsc.w status,#8\r\n    bra l");
    EXPECT_EQ(expanded_at(marker(1, "SR", 4, "L"), 3), "    btsc.b sr,#4\r\n    bra l");
    EXPECT_EQ(expanded_at(marker(0, "SR", 4, "L"), 3), "    btss.b sr,#4\r\n    bra l");
}

// Each text sits on a limit: 31999 fillers make 32000, the last distance with a suffix; 32000 make
// 32001, the first without; 32700 make 32701, the first that needs a goto.
TEST_F(BitTestExpansion, LongDistancesInTheText) {
    EXPECT_EQ(expanded_at(marker(1, "B1", 3, "L"), 31999), "    btsc.b b1,#3\r\n    bra l");
    EXPECT_EQ(expanded_at(marker(1, "B1", 3, "L"), 32000), "    btsc b1,#3\r\n    bra l");
    EXPECT_EQ(expanded_at(marker(1, "B1", 3, "L"), 32700), "    btsc b1,#3\r\n    goto l");
}

TEST_F(BitTestExpansion, CountsOnlyInstructionLines) {
    // Labels, comments, directives and the __config1 data line add nothing to a count. From marker
    // 8 to "ahead" only the marker itself and the goto count, giving 2. Backwards the marker is
    // left out: from 6 to "back" the two nops give -2.
    asm_lines = {
        "lib:",                         // 0
        code_start,                     // 1
        "back:",                        // 2
        "    nop",                      // 3
        "    nop",                      // 4
        "near:",                        // 5
        marker(1, "B1", 3, "BACK"),     // 6
        marker(1, "B1", 3, "NEAR"),     // 7
        marker(1, "B1", 3, "AHEAD"),    // 8
        "; a comment",                  // 9
        "    .ln 12",                   // 10
        "; 4 mkr$ in [main.bas] x = 1", // 11
        "other:",                       // 12
        "__config1: .pword 0",          // 13
        "    goto far_away",            // 14: two program words, one line
        "ahead:",                       // 15
        marker(0, "B1", 3, "NOWHERE"),  // 16
        "    nop",                      // 17
        "twice:",                       // 18
        marker(0, "B1", 3, "TWICE"),    // 19
        "    nop",                      // 20
        "twice:",                       // 21
        "    return",                   // 22
    };
    // The count reads the text as it stands; the markers are upper case before the pass.
    for (std::string& line : asm_lines)
        for (char& c : line) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Built after the lowering, so the labels below are asked for in lower case.
    ASSERT_TRUE(build_label_line_index(asm_lines));
    EXPECT_EQ(count_instructions_to_label(6, "back"), -2);
    EXPECT_EQ(count_instructions_to_label(7, "near"), -1); // marker 6 lies between
    EXPECT_EQ(count_instructions_to_label(6, "near"), 0);  // directly before: walked backwards
    EXPECT_EQ(count_instructions_to_label(8, "ahead"), 2);
    EXPECT_EQ(count_instructions_to_label(16, "nowhere"), 5); // to the end of the text
    EXPECT_EQ(count_instructions_to_label(19, "twice"), 2);   // the later one is after it

    ASSERT_EQ(expand_bit_test_gotos(), 1);
    // An expansion of several instructions stays in one list entry, joined by line breaks, so the
    // entries keep their indexes.
    ASSERT_EQ(asm_lines.size(), 23u);
    EXPECT_EQ(asm_lines[6], "    btsc.b b1,#3\r\n    bra back");
    EXPECT_EQ(asm_lines[7], "    btsc.b b1,#3\r\n    bra near");
    // Distance 2 allows the skip although the goto takes two program words, since a skip
    // instruction passes over a two-word instruction whole.
    EXPECT_EQ(asm_lines[8], "    btss.b b1,#3");
    // A label that is not found still gets a branch to its name, with the form taken from the
    // count of 5 to the end.
    EXPECT_EQ(asm_lines[16], "    btss.b b1,#3\r\n    bra nowhere");
    EXPECT_EQ(asm_lines[19], "    btsc.b b1,#3");
    for (const std::string& line : asm_lines)
        EXPECT_EQ(line.find("nop;__use__tgoto"), std::string::npos) << line;
}

// The quoted capitals must survive because they are program data, and a line break at the end of
// an entry stays as well.
TEST_F(BitTestExpansion, OtherLinesAreLowerCasedExceptQuotedText) {
    asm_lines = {code_start,
                 "    MOV.W W0,X",
                 "    .ascii \"Hello World\"",
                 marker(1, "B1", 0, "L"),
                 "    NOP",
                 "L:",
                 "    .end\r\n"};
    ASSERT_EQ(expand_bit_test_gotos(), 1);
    const TextList expected = {
        code_start, "    mov.w w0,x", "    .ascii \"Hello World\"", "    btss.b b1,#0", "    nop",
        "l:",       "    .end\r\n"};
    EXPECT_EQ(asm_lines, expected);
}

TEST_F(BitTestExpansion, WithoutMarkersTheTextOnlyLosesItsCapitals) {
    asm_lines = {"Lib:", "    Return"};
    ASSERT_EQ(expand_bit_test_gotos(), 1);
    const TextList expected = {"lib:", "    return"};
    EXPECT_EQ(asm_lines, expected);
}

// A text the pass before handed over as lowered expands as it would be as given, and without a
// marker it is left as it stands; a word that only begins like the marker is none.
TEST_F(BitTestExpansion, ALoweredTextExpandsAsAnyText) {
    // The marker-like line counts as an instruction: from index 3 to "l:" there are the marker,
    // that line and the nop, distance 3, hence a branch and not a skip. The last marker stands
    // right after its label, distance 0, and shows that two leading spaces are accepted.
    const TextList lowered = {code_start,
                              "    mov.w w0,x",
                              "    .ascii \"Hello World\"",
                              "    nop;__use__tgoto 1,b1,0,l",
                              "    nop;__use__tgotos 1,b1,0,l",
                              "    nop",
                              "l:",
                              "  nop;__use__tgoto 0,b1,3,l",
                              "    return"};
    asm_lines = lowered;
    ASSERT_EQ(expand_bit_test_gotos(Text_case::as_given), 1);
    const TextList as_given = asm_lines;
    EXPECT_EQ(as_given[3], "    btsc.b b1,#0\r\n    bra l");
    EXPECT_EQ(as_given[4], "    nop;__use__tgotos 1,b1,0,l");
    EXPECT_EQ(as_given[7], "    btss.b b1,#3\r\n    bra l");
    asm_lines = lowered;
    ASSERT_EQ(expand_bit_test_gotos(Text_case::lowered), 1);
    EXPECT_EQ(asm_lines, as_given);

    // "Lib:" keeps its capital, which shows that with Text_case::lowered the pass does not lower
    // the text again.
    const TextList without = {code_start, "    nop;__use__tgotos 1,b1,0,l", "Lib:", "    return"};
    asm_lines = without;
    ASSERT_EQ(expand_bit_test_gotos(Text_case::lowered), 1);
    EXPECT_EQ(asm_lines, without);
}

// Straight after the move-pattern pass, which tells a text without a marker line, a text with
// markers still has them expanded, and a text changed after the pass is read anew.
TEST_F(BitTestExpansion, AfterTheMovePatternPassEveryMarkerIsStillFound) {
    const TextList with_marker = {"korvex_main_start_:", code_start, "    nop",
                                  "    nop;__use__tgoto 1,b1,0,l", "l:", "    return", "    .end"};
    asm_lines = with_marker;
    ASSERT_EQ(expand_bit_test_gotos(Text_case::lowered), 1);
    const TextList expanded = asm_lines;
    // Guards the comparisons below: had the marker been left in place here, they could pass
    // without any expansion.
    ASSERT_NE(expanded, with_marker);

    asm_lines = with_marker;
    ASSERT_EQ(optimise_move_patterns(Text_case::lowered), 1);
    ASSERT_EQ(expand_bit_test_gotos(Text_case::lowered), 1);
    EXPECT_EQ(asm_lines, expanded);

    // A marker written over a line of a text the pass found without one.
    TextList without = with_marker;
    // The move-pattern pass now sees no marker, and the one put back at index 3 afterwards must
    // still be found, so what that pass learned may not outlive a change to the text.
    without[3] = "    nop";
    asm_lines = without;
    ASSERT_EQ(optimise_move_patterns(Text_case::lowered), 1);
    asm_lines[3] = with_marker[3];
    ASSERT_EQ(expand_bit_test_gotos(Text_case::lowered), 1);
    EXPECT_EQ(asm_lines, expanded);
}

// A program's own variable named Status keeps its bits: the flag bits' numbers (carry, zero,
// overflow, negative, digit carry) test the variable, in either sense and any letter case,
// never the processor's flags.
TEST(BitTestExpansionRuns, AVariableNamedStatusIsNotTheStatusRegister) {
    // Bit 4 is left out because the program uses it to record that a block was entered.
    const int flag_bits[] = {0, 1, 2, 3, 8};
    const struct {
        const char* spelling;
        std::uint16_t value;
    } cases[] = {{"Status", 0x0105}, {"STATUS", 0x000A}, {"status", 0x010F}, {"Status", 0}};
    // Declared once and used in several spellings, which all name the same variable. The Set and
    // Clear words are never assigned as a whole, so the expected values rely on their starting at
    // zero.
    Lines program = {"    Dim Status As Word"};
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const std::string n = std::to_string(k);
        program.push_back("    Dim Set" + n + " As Word");
        program.push_back("    Dim Clear" + n + " As Word");
    }
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const std::string n = std::to_string(k);
        const std::string var = cases[k].spelling;
        program.push_back("    " + var + " = " + std::to_string(cases[k].value));
        for (int bit : flag_bits) {
            const std::string b = std::to_string(bit);
            // Two statements in the block, so that the test branches over them.
            program.insert(program.end(),
                           {"    If " + var + "." + b + " = 1 Then",
                            "        Set" + n + "." + b + " = 1", "        Set" + n + ".4 = 1",
                            "    EndIf", "    If " + var + "." + b + " = 0 Then",
                            "        Clear" + n + "." + b + " = 1", "        Clear" + n + ".4 = 1",
                            "    EndIf"});
        }
    }
    const Program_run run(program);
    ASSERT_TRUE(run.ok());
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(cases[k].value);
        // The mask of bits 0 to 3 and 8. For 0x0105, set is 0x0105 and clear is 0x000A, so with
        // bit 4 the words read 0x0115 and 0x001A.
        const std::uint32_t flags = 0x010F;
        const std::uint32_t set = cases[k].value & flags;
        const std::uint32_t clear = ~cases[k].value & flags;
        const std::string n = std::to_string(k);
        // Bit 4 is expected only if at least one block ran: the value 0 leaves its Set word at 0,
        // and 0x010F leaves its Clear word at 0.
        EXPECT_EQ(run.word("Set" + n), set | (set != 0 ? 0x10u : 0u));
        EXPECT_EQ(run.word("Clear" + n), clear | (clear != 0 ? 0x10u : 0u));
    }
}

} // namespace
