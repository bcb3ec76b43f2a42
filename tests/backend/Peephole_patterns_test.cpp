/*
 * Feeds short assembler texts to optimise_move_patterns and compares the whole text afterwards
 * with the expected one. A folded text stores a register in a RAM word and then reloads or
 * compares that word: the later line comes to use the register, or is dropped where the register
 * already holds the value. Input and result both travel through the global asm_lines, so it has to
 * be filled again before each run. The check helpers run each text with both Text_case values and
 * once more behind optimise_tail_calls, whose line starts the move pass may take over.
 */
#include "compiler/backend/Peephole_patterns.h"
#include "compiler/backend/Tail_call_pass.h"
#include "compiler/core/Compile_state.h"
#include "support/Emission_fixture.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

namespace {

// Folding begins only after this label; a text without it makes the pass return 0 and stays as it
// was.
const char* const main_start = "korvex_main_start_:";

// The texts hold only the lines under test; program_code puts the same start and end around both.
// The name is shown when a check fails.
struct Case {
    const char* name;
    TextList in;
    TextList out;
};

// The program code after the start-up label, ended as a program text is.
TextList program_code(const TextList& lines) {
    // These two lines put the first line under test at index 2, which the test that replaces
    // asm_lines[2] relies on.
    TextList text = {"    nop", main_start};
    text.insert(text.end(), lines.begin(), lines.end());
    // A text that breaks off right after a store or a return makes the pass return 0, so this
    // closing line lets a case end in either and still expect 1.
    text.push_back("    .end\r\n");
    return text;
}

std::string pattern(int n) {
    return " ; optimised with pattern " + std::to_string(n);
}

class MovePatterns : public ::testing::Test {
  protected:
    // RAM from 0x800: the emission variables, two temporaries T1, T2 and an alias of T1.
    void SetUp() override {
        emission_symbols();
        current_pass = 1;
        add_test_variable("T1", type_word, 0x880);
        add_test_variable("T2", type_word, 0x882);
        // A word at 0x881 takes the bytes 0x881 and 0x882, so it shares one byte with T1 and one
        // with T2. A store through this name therefore changes T1 although the operand text
        // differs.
        add_test_variable("T1ALIAS", type_word, 0x881);
        current_pass = 4;
    }

    // Each text is in lower case, so each case is also run as the tail-call pass hands its
    // text over, lowered, with the same result.
    void check(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            for (const Text_case text : {Text_case::as_given, Text_case::lowered}) {
                // The pass rewrites asm_lines in place, so the second Text_case needs the original
                // lines again.
                asm_lines = program_code(c.in);
                EXPECT_EQ(optimise_move_patterns(text), 1) << c.name;
                EXPECT_EQ(asm_lines, program_code(c.out)) << c.name;
            }
            expect_same_after_tail_calls(c.name, c.in);
        }
    }
    void check_unchanged(const std::vector<std::pair<const char*, TextList>>& cases) {
        for (const auto& [name, lines] : cases) {
            for (const Text_case text : {Text_case::as_given, Text_case::lowered}) {
                asm_lines = program_code(lines);
                // The result is 1 here too: it tells that the pass went through the text, not that
                // it changed a line.
                EXPECT_EQ(optimise_move_patterns(text), 1) << name;
                EXPECT_EQ(asm_lines, program_code(lines)) << name;
            }
            expect_same_after_tail_calls(name, lines);
        }
    }

    // Straight after the tail-call pass this pass reads the line starts that pass handed over:
    // the result is the one it gives on the tail-call pass's text read anew.
    static void expect_same_after_tail_calls(const char* name, const TextList& in) {
        // The two results are compared with each other and not with a case's expected text,
        // because the tail-call pass may itself have changed the lines.
        asm_lines = program_code(in);
        ASSERT_EQ(optimise_tail_calls(), 1) << name;
        // The copy has to be taken before the move pass runs, since it is the starting text of the
        // second run.
        const TextList after_tail_calls = asm_lines;
        EXPECT_EQ(optimise_move_patterns(Text_case::lowered), 1) << name;
        const TextList handed_over = asm_lines;
        // Putting the text back by assignment counts as a change, so the next call reads the line
        // starts anew instead of using those handed over.
        asm_lines = after_tail_calls;
        EXPECT_EQ(optimise_move_patterns(Text_case::lowered), 1) << name;
        EXPECT_EQ(handed_over, asm_lines) << name;
    }
};

// After "mov.w w1,t1" both w1 and T1 hold the value, so a reload into w2 becomes a register move
// and a reload into w1 needs no line at all. The last case shows that a folded line can lead into
// the next match: w2 is filled by the first fold, stored in T2, and then compared in place of T2.
TEST_F(MovePatterns, StoreThenReloadOrCompare) {
    check({
        {"reload into another register",
         {"    mov.w w1,t1", "    mov.w t1,w2"},
         {"    mov.w w1,t1", "    mov.w w1,w2" + pattern(5)}},
        {"reload into the same register",
         {"    mov.w w1,t1", "    mov.w t1,w1"},
         {"    mov.w w1,t1"}},
        {"compare",
         {"    mov.w w3,t1", "    cp0.w t1"},
         {"    mov.w w3,t1", "    cp0.w w3" + pattern(6)}},
        {"comments",
         {"    mov.w w1,b1 ; keep", "    mov.w b1,w2 ; gone"},
         {"    mov.w w1,b1 ; keep", "    mov.w w1,w2" + pattern(5)}},
        {"walk goes on after the match",
         {"    mov.w w1,t1", "    mov.w t1,w2", "    mov.w w2,t2", "    cp0.w t2"},
         {"    mov.w w1,t1", "    mov.w w1,w2" + pattern(5), "    mov.w w2,t2",
          "    cp0.w w2" + pattern(6)}},
    });
}

TEST_F(MovePatterns, StoresOfTwoRegistersThenTheirReloads) {
    const TextList stores = {"    mov.w w4,t1", "    mov.w w5,t2"};
    // The tail is what follows the two stores; the stores themselves stay in every expected text,
    // because later code may still read T1 and T2.
    auto with = [&](TextList tail) {
        TextList lines = stores;
        lines.insert(lines.end(), tail.begin(), tail.end());
        return lines;
    };
    // One mov.d moves two neighbouring registers: "mov.d w4,w0" copies w4 to w0 and w5 to w1,
    // which replaces both reloads. With w1 and w2 as the stored registers the pair would start at
    // an odd register, so two single moves are written. Pattern 3 allows two other lines between
    // stores and reloads, here loads of w8 and w10, which leave w4 and w5 alone.
    check({
        {"pattern 4 pair", with({"    mov.w t1,w0", "    mov.w t2,w1"}),
         with({"    mov.d w4,w0" + pattern(4)})},
        {"pattern 4 pair onto itself", with({"    mov.w t1,w4", "    mov.w t2,w5"}), stores},
        {"pattern 4 words",
         {"    mov.w w1,t1", "    mov.w w2,t2", "    mov.w t1,w4", "    mov.w t2,w5"},
         {"    mov.w w1,t1", "    mov.w w2,t2", "    mov.w w1,w4" + pattern(4),
          "    mov.w w2,w5" + pattern(4)}},
        {"pattern 4, second reload needs no move",
         {"    mov.w w1,t1", "    mov.w w2,t2", "    mov.w t1,w4", "    mov.w t2,w2"},
         {"    mov.w w1,t1", "    mov.w w2,t2", "    mov.w w1,w4" + pattern(4)}},
        {"pattern 3 pair",
         with({"    mov.w b1,w8", "    mov.w [w9],w10", "    mov.w t1,w2", "    mov.w t2,w3"}),
         with({"    mov.w b1,w8", "    mov.w [w9],w10", "    mov.d w4,w2" + pattern(3)})},
    });
}

// Pattern 2 is load, store, load, store and then the two reloads; pattern 1 has two more loads
// before the reloads. In the first case w0 still equals T1 and w1 still equals T2 when the reloads
// come, so "mov.d w0,w2" gives w2 and w3 the same values.
TEST_F(MovePatterns, LoadStorePairsThenTheirReloads) {
    check({
        {"pattern 2 pair",
         {"    mov.w wv,w0", "    mov.w w0,t1", "    mov.w b1,w1", "    mov.w w1,t2",
          "    mov.w t1,w2", "    mov.w t2,w3"},
         {"    mov.w wv,w0", "    mov.w w0,t1", "    mov.w b1,w1", "    mov.w w1,t2",
          "    mov.d w0,w2" + pattern(2)}},
        {"pattern 1 pair",
         {"    mov.w wv,w0", "    mov.w w0,t1", "    mov.w b1,w1", "    mov.w w1,t2",
          "    mov.w b2,w4", "    mov.w #5,w5", "    mov.w t1,w2", "    mov.w t2,w3"},
         {"    mov.w wv,w0", "    mov.w w0,t1", "    mov.w b1,w1", "    mov.w w1,t2",
          "    mov.w b2,w4", "    mov.w #5,w5", "    mov.d w0,w2" + pattern(1)}},
        // w4 pairs for patterns 2 to 4 only.
        {"pattern 1 from w4",
         {"    mov.w wv,w4", "    mov.w w4,t1", "    mov.w b1,w5", "    mov.w w5,t2",
          "    mov.w b2,w8", "    mov.w #5,w9", "    mov.w t1,w2", "    mov.w t2,w3"},
         {"    mov.w wv,w4", "    mov.w w4,t1", "    mov.w b1,w5", "    mov.w w5,t2",
          "    mov.w b2,w8", "    mov.w #5,w9", "    mov.w w4,w2" + pattern(1),
          "    mov.w w5,w3" + pattern(1)}},
        {"pattern 2 from w4",
         {"    mov.w wv,w4", "    mov.w w4,t1", "    mov.w b1,w5", "    mov.w w5,t2",
          "    mov.w t1,w2", "    mov.w t2,w3"},
         {"    mov.w wv,w4", "    mov.w w4,t1", "    mov.w b1,w5", "    mov.w w5,t2",
          "    mov.d w4,w2" + pattern(2)}},
        // The reload gets what was stored, not what was loaded before it.
        {"pattern 2, stored register is not the loaded one",
         {"    mov.w wv,w0", "    mov.w w5,t1", "    mov.w b1,w1", "    mov.w w1,t2",
          "    mov.w t1,w2", "    mov.w t2,w3"},
         {"    mov.w wv,w0", "    mov.w w5,t1", "    mov.w b1,w1", "    mov.w w1,t2",
          "    mov.w w5,w2" + pattern(2), "    mov.w w1,w3" + pattern(2)}},
    });
}

// Where the registers do not provably hold what the reloads would read, nothing changes.
TEST_F(MovePatterns, RefusedWhereARegisterOrWordMayDiffer) {
    // Each case breaks the equality between register and word, or leaves it unproven. With "mov.w
    // t1,w2" folded to "mov.w w1,w2", the next move from w2 to w3 would read w1's value instead of
    // the one stored in T2. "[w1++]" leaves w1 two higher than the value stored. The store to
    // t1alias overwrites the upper byte of T1. A jump to a label may arrive with another w1, and a
    // skipped store leaves the old value in T1.
    check_unchanged({
        {"pattern 2, stored register loaded again before the reload",
         {"    mov.w wv,w0", "    mov.w w0,t1", "    mov.w b1,w0", "    mov.w w0,t2",
          "    mov.w t1,w2", "    mov.w t2,w3"}},
        {"pattern 3, line 3 loads the first stored register",
         {"    mov.w w0,t1", "    mov.w w1,t2", "    mov.w b1,w0", "    mov.w b2,w5",
          "    mov.w t1,w2", "    mov.w t2,w3"}},
        {"pattern 3, line 4 steps the stored register",
         {"    mov.w w0,t1", "    mov.w w1,t2", "    mov.w b1,w4", "    mov.w [w1++],w5",
          "    mov.w t1,w2", "    mov.w t2,w3"}},
        {"pattern 1, line 5 loads the first stored register",
         {"    mov.w wv,w0", "    mov.w w0,t1", "    mov.w b1,w1", "    mov.w w1,t2",
          "    mov.w b2,w0", "    mov.w #5,w5", "    mov.w t1,w2", "    mov.w t2,w3"}},
        {"pattern 4, first reload overwrites the second stored register",
         {"    mov.w w1,t1", "    mov.w w2,t2", "    mov.w t1,w2", "    mov.w t2,w3"}},
        {"pattern 4, two names for overlapping words",
         {"    mov.w w1,t1", "    mov.w w2,t1alias", "    mov.w t1,w3", "    mov.w t1alias,w4"}},
        {"pattern 4 into wreg, which sets flags",
         {"    mov.w w1,t1", "    mov.w w2,t2", "    mov.w t1,wreg", "    mov.w t2,w5"}},
        {"a device register reads back what the pins say",
         {"    mov.w w1,portb", "    mov.w portb,w2"}},
        {"a status register compare", {"    mov.w w1,sr", "    cp0.w sr"}},
        {"an unknown name", {"    mov.w w1,nosuch", "    mov.w nosuch,w2"}},
        {"indirect", {"    mov.w w0,[w1]", "    mov.w [w1],w2"}},
        {"a third operand", {"    mov.w w1,t1,w3", "    mov.w t1,w2"}},
        {"a comment between",
         {"    mov.w w1,t1", "; 3 mkr$ in [main.bas] y = x", "    mov.w t1,w2"}},
        {"a label between", {"    mov.w w1,t1", "here:", "    mov.w t1,w2"}},
        {"a skip may leave the store out",
         {"    btss.b b1,#0", "    mov.w w1,t1", "    mov.w t1,w2"}},
        {"a skip before a comment",
         {"    cpseq w0,w1", "; note", "    mov.w w1,t1", "    cp0.w t1"}},
    });
}

// Once the third line has become "mov.w w2,w3", the line before the last reload is no longer a
// store, so that reload stays.
TEST_F(MovePatterns, AWordStoredTwiceReloadsTheLastStore) {
    // Not pattern 4 (the first reload would get w1); the last store and its reload are pattern 5.
    check({
        {"one word stored twice",
         {"    mov.w w1,t1", "    mov.w w2,t1", "    mov.w t1,w3", "    mov.w t1,w4"},
         {"    mov.w w1,t1", "    mov.w w2,t1", "    mov.w w2,w3" + pattern(5), "    mov.w t1,w4"}},
    });
}

// The reloads are still folded in each case, but into two single moves, as one mov.d cannot
// express them: w4 and w7 are not neighbours, and w1 with w2 starts at an odd register.
TEST_F(MovePatterns, PairsOnlyWhereTheRegistersPair) {
    check({
        {"second stored register not the next one",
         {"    mov.w w4,t1", "    mov.w w7,t2", "    mov.w t1,w0", "    mov.w t2,w1"},
         {"    mov.w w4,t1", "    mov.w w7,t2", "    mov.w w4,w0" + pattern(4),
          "    mov.w w7,w1" + pattern(4)}},
        {"destinations not a pair",
         {"    mov.w w4,t1", "    mov.w w5,t2", "    mov.w t1,w1", "    mov.w t2,w2"},
         {"    mov.w w4,t1", "    mov.w w5,t2", "    mov.w w4,w1" + pattern(4),
          "    mov.w w5,w2" + pattern(4)}},
        {"w8 is not a first pair register",
         {"    mov.w w8,t1", "    mov.w w9,t2", "    mov.w t1,w0", "    mov.w t2,w1"},
         {"    mov.w w8,t1", "    mov.w w9,t2", "    mov.w w8,w0" + pattern(4),
          "    mov.w w9,w1" + pattern(4)}},
    });
}

// Nothing reaches a return directly behind another one, except when a skip stands before the
// first: "btsc.b" may step over it, and then the second return is the one that runs. A comment
// line between the two also keeps both.
TEST_F(MovePatterns, ReturnAfterAReturnIsDropped) {
    check({
        {"retlw then return", {"    retlw #0,w0", "    return"}, {"    retlw #0,w0"}},
        {"return then return", {"    return", "    return", "    nop"}, {"    return", "    nop"}},
        {"a comment between",
         {"    return", "; a comment", "    return"},
         {"    return", "; a comment", "    return"}},
        {"after a skip",
         {"    btsc.b sr,#0", "    return", "    return"},
         {"    btsc.b sr,#0", "    return", "    return"}},
    });
}

TEST_F(MovePatterns, ATextChangedAfterTheTailCallPassIsReadAnew) {
    // The tail-call pass reads "cpseq" as a skip; the line put in its place is no skip, so the
    // reload after it is folded.
    asm_lines = program_code({"    cpseq w0,w1", "    mov.w w1,t1", "    mov.w t1,w2"});
    ASSERT_EQ(optimise_tail_calls(), 1);
    // This takes the place of the cpseq line. Were the earlier line starts still used, the store
    // would count as one that may be skipped and the reload would stay.
    asm_lines[2] = "    nop";
    ASSERT_EQ(optimise_move_patterns(Text_case::lowered), 1);
    EXPECT_EQ(asm_lines,
              program_code({"    nop", "    mov.w w1,t1", "    mov.w w1,w2" + pattern(5)}));
}

TEST_F(MovePatterns, OnlyTheProgramCodeAfterTheStartUpLabelChanges) {
    asm_lines = {"    MOV.W W1,T1", "    mov.w t1,w2", "    return",
                 "    return",      main_start,        "    .ascii \"Hello\"",
                 "    mov.w w1,t1", "    mov.w t1,w2", "    .end\r\n"};
    // Without an argument the pass lowers the text itself, also before the label: "MOV.W W1,T1"
    // comes out in lower case, while the quoted "Hello" keeps its capital. The store and reload
    // before the label stay unfolded and both returns remain, though the same store and reload
    // after it become pattern 5.
    ASSERT_EQ(optimise_move_patterns(), 1);
    const TextList expected = {"    mov.w w1,t1", "    mov.w t1,w2",
                               "    return",      "    return",
                               main_start,        "    .ascii \"Hello\"",
                               "    mov.w w1,t1", "    mov.w w1,w2" + pattern(5),
                               "    .end\r\n"};
    EXPECT_EQ(asm_lines, expected);
}

// The first text lacks the label, the second stops after a store that could begin a pattern, and
// the third stops after a return. The result 0 goes with a text left exactly as it was given.
TEST_F(MovePatterns, TextsWithoutTheStartOrEndingInAPatternAreLeftUnchanged) {
    const TextList cases[] = {
        {"    mov.w w1,t1", "    mov.w t1,w2", "    .end"},
        {main_start, "    nop", "    mov.w w1,t1"},
        {main_start, "    return"},
    };
    for (const TextList& in : cases) {
        asm_lines = in;
        EXPECT_EQ(optimise_move_patterns(), 0) << in.back();
        EXPECT_EQ(asm_lines, in) << in.back();
    }
}

} // namespace
