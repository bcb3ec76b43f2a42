// The condition parser: the keys, modes and operand texts of the relations, the stack code
// that combines them, NOT, the final branch, the block labels and the block keyword check.
// A spy stands in for every comparison member and writes a marker line where its code would
// go, so that the order of the member calls and the parser's own lines shows.

#include "compiler/blocks/Condition_parser.h"

#include "compiler/blocks/Condition_scanner.h"
#include "compiler/blocks/Condition_state.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/scan/Current_line.h"
#include "support/Expression_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

struct Condition_run {
    Lines lines;         // the comparison markers and the parser's own lines, pass 4
    Lines labels;        // the label drawn in each pass
    Lines end_tokens;    // the token left for the statement, each pass
    Lines messages;      // the run's messages
    Lines member_passes; // per pass, the comparison calls made, joined by " | "
};

bool is_comparison_marker(const std::string& line) {
    return line.rfind("    ; key ", 0) == 0;
}

bool is_parser_line(const std::string& line) {
    static const Lines own = {"    mov.w w0,[w15++]", "    and.w w0,[--w15],w0",
                              "    ior.w w0,[--w15],w0", "    xor.w w0,[--w15],w0",
                              "    xor.w #1,w0"};
    for (const std::string& o : own)
        if (line == o) return true;
    return line.rfind("    bra ", 0) == 0;
}

// The condition after "IF " compiled as a block statement at line 99 of main.bas compiles
// it, with its label drawn between the first character and the first token.
Condition_run run_condition(const std::string& condition, bool jump_when_true = false,
                            const Lines& extra_lines = {}) {
    Condition_run run;
    std::string calls;
    const Statement_outcome o = run_statement(
        "IF " + condition, 3,
        [&] {
            calls.clear();
            // In the action, so that it comes before the spy of the statement runner.
            const Member_override spy([&calls](std::string_view name, const Member_arguments& a) {
                const std::string n(name);
                // Only the comparison members: an operand's own code (an expression's, a
                // negation's) is not the parser's concern here.
                if (n.find("CMP") == std::string::npos && n.find("cmp") == std::string::npos)
                    return;
                const std::string text = compare_key + " " + n + " " + a.left + "." +
                                         std::to_string(a.left_bit) + "," + a.right + "." +
                                         std::to_string(a.right_bit) + "," + a.label;
                calls += (calls.empty() ? "" : " | ") + text;
                emit_line("    ; key " + text);
            });
            begin_condition("main.bas", 99);
            start_condition_scan();
            run.labels.push_back(new_block_label());
            next_condition_token();
            compile_condition(run.labels.back(), jump_when_true);
            run.end_tokens.push_back(condition_token);
            run.member_passes.push_back(calls);
        },
        extra_lines);
    for (const std::string& line : o.lines)
        if (is_comparison_marker(line) || is_parser_line(line)) run.lines.push_back(line);
    run.messages = o.messages;
    return run;
}

struct Condition_case {
    const char* condition;
    bool jump_when_true;
    Lines lines;
};

void check_cases(const std::vector<Condition_case>& cases) {
    for (const Condition_case& c : cases) {
        const Condition_run run = run_condition(c.condition, c.jump_when_true);
        EXPECT_EQ(run.lines, c.lines) << c.condition;
        EXPECT_TRUE(run.messages.empty()) << c.condition << ": " << run.messages.front();
        // The same relations are compiled in every pass.
        for (const std::string& p : run.member_passes)
            EXPECT_EQ(p, run.member_passes.back()) << c.condition;
    }
}

TEST(Condition_parser, RelationsAndTheirCombinations) {
    check_cases({
        // A lone relation branches by itself: the complement's branch, or its own.
        {"BB1 = 1 THEN", false, {"    ; key ebc cmpne__bt__nm__ds bb1.0,1.0,_lbl__2"}},
        {"BB1 = 1 THEN", true, {"    ; key ebc cmpeq__bt__nm__ds bb1.0,1.0,_lbl__2"}},
        // Every relation of a composite condition is a value, combined on the stack.
        {"BB1 = 1 AND WW1 = 2 THEN",
         false,
         {"    ; key ebc bool_cmpeq__bt__nm bb1.0,1.0,", "    mov.w w0,[w15++]",
          "    ; key ewc bool_cmpeq__wd__nm ww1.0,2.0,", "    and.w w0,[--w15],w0",
          "    bra z,_lbl__2"}},
        // AND binds tighter than OR.
        {"BB1 = 1 OR BB2 = 2 AND WW1 = 3 THEN",
         false,
         {"    ; key ebc bool_cmpeq__bt__nm bb1.0,1.0,", "    mov.w w0,[w15++]",
          "    ; key ebc bool_cmpeq__bt__nm bb2.0,2.0,", "    mov.w w0,[w15++]",
          "    ; key ewc bool_cmpeq__wd__nm ww1.0,3.0,", "    and.w w0,[--w15],w0",
          "    ior.w w0,[--w15],w0", "    bra z,_lbl__2"}},
        // OR and XOR are taken from left to right, each with its own push.
        {"BB1 = 1 OR BB2 = 2 XOR WW1 = 3",
         false,
         {"    ; key ebc bool_cmpeq__bt__nm bb1.0,1.0,", "    mov.w w0,[w15++]",
          "    ; key ebc bool_cmpeq__bt__nm bb2.0,2.0,", "    ior.w w0,[--w15],w0",
          "    mov.w w0,[w15++]", "    ; key ewc bool_cmpeq__wd__nm ww1.0,3.0,",
          "    xor.w w0,[--w15],w0", "    bra z,_lbl__2"}},
        {"BB1 = 1 XOR BB2 = 2 OR WW1 = 3",
         false,
         {"    ; key ebc bool_cmpeq__bt__nm bb1.0,1.0,", "    mov.w w0,[w15++]",
          "    ; key ebc bool_cmpeq__bt__nm bb2.0,2.0,", "    xor.w w0,[--w15],w0",
          "    mov.w w0,[w15++]", "    ; key ewc bool_cmpeq__wd__nm ww1.0,3.0,",
          "    ior.w w0,[--w15],w0", "    bra z,_lbl__2"}},
        // A statement that jumps when the condition holds branches on a value that is not 0.
        {"BB1 = 1 OR BB2 = 2",
         true,
         {"    ; key ebc bool_cmpeq__bt__nm bb1.0,1.0,", "    mov.w w0,[w15++]",
          "    ; key ebc bool_cmpeq__bt__nm bb2.0,2.0,", "    ior.w w0,[--w15],w0",
          "    bra nz,_lbl__2"}},
        // A bit operand goes as its bit variable, with its bit number.
        {"BT = 1", false, {"    ; key etc cmpne__bi__nm__ds _b__vr1.0,1.0,_lbl__2"}},
    });
}

// NOT inverts the value of its own relation; the condition's branch stays the one the
// statement asked for. (Inverting the whole condition's branch instead would make
// NOT BB1 = 1 AND BB2 = 2 jump when both relations hold.)
TEST(Condition_parser, NotInvertsItsOwnRelation) {
    check_cases({
        {"NOT BB1 = BB2 THEN",
         false,
         {"    ; key ebb bool_cmpeq__bt__bt bb1.0,bb2.0,", "    xor.w #1,w0", "    bra z,_lbl__2"}},
        {"NOT BB1 = BB2 THEN",
         true,
         {"    ; key ebb bool_cmpeq__bt__bt bb1.0,bb2.0,", "    xor.w #1,w0",
          "    bra nz,_lbl__2"}},
        {"NOT BB1 = 1 AND BB2 = 2 THEN",
         false,
         {"    ; key ebc bool_cmpeq__bt__nm bb1.0,1.0,", "    xor.w #1,w0", "    mov.w w0,[w15++]",
          "    ; key ebc bool_cmpeq__bt__nm bb2.0,2.0,", "    and.w w0,[--w15],w0",
          "    bra z,_lbl__2"}},
        {"BB1 = 1 OR NOT BB2 = 2 THEN",
         false,
         {"    ; key ebc bool_cmpeq__bt__nm bb1.0,1.0,", "    mov.w w0,[w15++]",
          "    ; key ebc bool_cmpeq__bt__nm bb2.0,2.0,", "    xor.w #1,w0",
          "    ior.w w0,[--w15],w0", "    bra z,_lbl__2"}},
    });
}

// The written forms of the operators, with and without blanks, name the same members.
TEST(Condition_parser, OperatorSpellings) {
    struct Spelling {
        const char* condition;
        const char* member;
    };
    const Spelling spellings[] = {
        {"WW1 = 5", "cmpeq__wd__nm__ds"},   {"WW1 == 5", "cmpeq__wd__nm__ds"},
        {"WW1=5", "cmpeq__wd__nm__ds"},     {"WW1==5", "cmpeq__wd__nm__ds"},
        {"WW1 <> 5", "cmpne__wd__nm__ds"},  {"WW1 < > 5", "cmpne__wd__nm__ds"},
        {"WW1 ! 5", "cmpne__wd__nm__ds"},   {"WW1 != 5", "cmpne__wd__nm__ds"},
        {"WW1<>5", "cmpne__wd__nm__ds"},    {"WW1!=5", "cmpne__wd__nm__ds"},
        {"WW1 < 5", "cmplt__wd__nm__ds"},   {"WW1<5", "cmplt__wd__nm__ds"},
        {"WW1 <= 5", "cmple__wd__nm__ds"},  {"WW1 < = 5", "cmple__wd__nm__ds"},
        {"WW1<=5", "cmple__wd__nm__ds"},    {"WW1 > 5", "cmpgt__wd__nm__ds"},
        {"WW1>5", "cmpgt__wd__nm__ds"},     {"WW1 >= 5", "cmpge__wd__nm__ds"},
        {"WW1 > = 5", "cmpge__wd__nm__ds"}, {"WW1>=5", "cmpge__wd__nm__ds"},
    };
    for (const Spelling& s : spellings) {
        const Condition_run run = run_condition(std::string(s.condition) + " THEN", true);
        ASSERT_EQ(run.lines.size(), 1u) << s.condition;
        EXPECT_NE(run.lines[0].find(std::string(" ") + s.member + " ww1.0,5.0,_lbl__2"),
                  std::string::npos)
            << s.condition << ": " << run.lines[0];
        EXPECT_EQ(run.end_tokens.back(), "THEN") << s.condition;
    }
}

// A bare operand takes the next token as the operator's place and reads what follows as
// its right operand: nothing there reads as W0.
TEST(Condition_parser, ABareOperandIsComparedWithWhatFollows) {
    const Condition_run run = run_condition("WW1 THEN", true);
    EXPECT_EQ(run.lines, Lines{"    ; key gww cmpgt__wd__wd__ds ww1.0,wreg0.0,_lbl__2"});
    EXPECT_EQ(run.end_tokens.back(), "");
}

// A bit operand goes as its bit variable with its bit number, on either side.
TEST(Condition_parser, BitOperandsGoWithTheirBitNumbers) {
    const Condition_run run = run_condition("BT2 = BT", true, {"DIM BT2 AS BIT"});
    EXPECT_EQ(run.lines, Lines{"    ; key ett cmpeq__bi__bi__ds _b__vr1.1,_b__vr1.0,_lbl__2"});
}

// The relation is signed when its right operand is signed, or a constant facing a signed
// left operand; a literal's minus sign stays with that literal.
TEST(Condition_parser, SignednessAndMinusSigns) {
    struct Keyed {
        const char* condition;
        const char* call; // key, member texts and label, as the marker shows them
    };
    const Keyed cases[] = {
        {"SW < 0", "slwc"},   {"SW < -5", "slwc"},  {"SW < WW1", "slww"},
        {"WW1 < SW", "slww"}, {"SBY = -1", "sebc"},
    };
    for (const Keyed& c : cases) {
        const Condition_run run = run_condition(c.condition, true);
        ASSERT_EQ(run.lines.size(), 1u) << c.condition;
        EXPECT_EQ(run.lines[0].rfind(std::string("    ; key ") + c.call + " ", 0), 0u)
            << c.condition << ": " << run.lines[0];
    }
    check_cases({
        {"SW < -5", true, {"    ; key slwc scmplt__wd__nm__ds sw.0,-5.0,_lbl__2"}},
        // Both constants keep their own signs.
        {"10 > -5", true, {"    ; key gcc cmpgt__nm__nm__ds 10.0,-5.0,_lbl__2"}},
        // A folded expression already carries its sign.
        {"WW1 = -2 + 7", true, {"    ; key ewc cmpeq__wd__nm__ds ww1.0,5.0,_lbl__2"}},
        // The minus of one relation does not reach the next.
        {"WW1 = -1 OR WW2 = TEN",
         false,
         {"    ; key ewc bool_cmpeq__wd__nm ww1.0,-1.0,", "    mov.w w0,[w15++]",
          "    ; key ewc bool_cmpeq__wd__nm ww2.0,10.0,", "    ior.w w0,[--w15],w0",
          "    bra z,_lbl__2"}},
    });
}

// A minus before a name negates that operand into a temporary and leaves the constant on
// the other side as it is.
TEST(Condition_parser, AMinusBeforeANameTouchesNothingElse) {
    const Condition_run run = run_condition("5 = -WW1", true);
    EXPECT_EQ(run.lines, Lines{"    ; key ecw cmpeq__nm__wd__ds 5.0,zrv_var0.0,_lbl__2"});
}

// The temporaries of one relation are ZRV_VAR<b> and ZRV_VAR<b+1>; every term starts again
// from b.
TEST(Condition_parser, EveryTermStartsItsTemporariesAgain) {
    const Condition_run run = run_condition("WW1 + 1 = WW2 * 2 AND WW1 + 2 = WW2 - 3 THEN");
    const Lines expected = {"    ; key ewd bool_cmpeq__wd__dw zrv_var0.0,zrv_var1.0,",
                            "    mov.w w0,[w15++]",
                            "    ; key ewd bool_cmpeq__wd__dw zrv_var0.0,zrv_var1.0,",
                            "    and.w w0,[--w15],w0", "    bra z,_lbl__2"};
    EXPECT_EQ(run.lines, expected);
}

// The shared label counter restarts in every pass, so the first label is _lbl__2 in all of
// them.
TEST(Condition_parser, BlockLabelsAreTheSameInEveryPass) {
    const Condition_run run = run_condition("BB1 = 1");
    EXPECT_EQ(run.labels, Lines(4, "_lbl__2"));
}

// A key the selector has no member for is refused once and calls nothing.
TEST(Condition_parser, AnUnsupportedPairIsRefused) {
    const Condition_run run = run_condition("ST > 5 THEN");
    EXPECT_TRUE(run.lines.empty());
    EXPECT_EQ(run.messages,
              Lines{"Error at Line [24]\tIn file [main.bas]\t*** Unknown or Unsupported "
                    "Comparison! ***"});
}

// The keyword that closes a block: read past when it is there, else reported at the block
// statement's position, in pass 3 only, with no token read.
TEST(Condition_parser, TheBlockKeywordIsExpected) {
    struct Case {
        const char* keyword;
        const char* message;
    };
    const Case cases[] = {
        {"WEND", "While without corresponding Wend"},
        {"UNTIL", "Repeat without corresponding Until"},
        {"THEN", "Expected THEN"},
    };
    for (const Case& c : cases) {
        Lines tokens;
        const Statement_outcome o = run_statement("X1 Y1", 0, [&] {
            statement_file_name = "inc.bas";
            statement_line_number = 7;
            condition_char = 0;
            next_condition_char();
            skip_condition_blanks();
            next_condition_token();
            expect_block_keyword("X1");
            tokens.push_back(condition_token);
            expect_block_keyword(c.keyword);
            tokens.push_back(condition_token);
        });
        EXPECT_EQ(tokens, (Lines{"Y1", "Y1", "Y1", "Y1", "Y1", "Y1", "Y1", "Y1"})) << c.keyword;
        EXPECT_EQ(o.messages, Lines{std::string("Error at Line [7]\tIn file [inc.bas]\t*** ") +
                                    c.message + " ! ***"});
    }
}

} // namespace
