// The expression compiler through the four passes of one statement: the operations it hands
// over (the comment lines of show_expression_parts, written before each dispatch), the members
// the dispatcher calls (spies), where the scan position ends, the constants it folds, and its
// messages.

#include "compiler/core/Compile_state.h"
#include "compiler/expr/Array_index.h"
#include "compiler/expr/Operation_record.h"
#include "compiler/expr/Parser.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/System_variables.h"
#include "support/Expression_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

struct Expression_case {
    const char* expression;
    Type_code type;
    const char* target;
    Lines comments; // the operations, as stored
};

void expect_operations(const std::vector<Expression_case>& cases) {
    for (const Expression_case& c : cases) {
        const Statement_outcome o = run_expression(c.expression, c.type, c.target);
        EXPECT_EQ(o.comments(), c.comments) << c.expression;
        EXPECT_EQ(o.messages, Lines{}) << c.expression;
    }
}

// The one error of the run: its text between "*** " and "! ***".
std::string only_error(const Statement_outcome& o) {
    if (o.messages.size() != 1) return "messages: " + std::to_string(o.messages.size());
    const std::string& m = o.messages[0];
    const std::size_t start = m.find("*** ");
    const std::size_t end = m.rfind("! ***");
    if (m.rfind("Error at Line [", 0) != 0 || start == std::string::npos ||
        end == std::string::npos)
        return "not an error line: " + m;
    return m.substr(start + 4, end - start - 4);
}

// The lines of pass 4 after the label the declarations end with.
Lines code_lines(const Statement_outcome& o) {
    const auto label = std::find(o.lines.begin(), o.lines.end(), "lbl:");
    return label == o.lines.end() ? o.lines : Lines(label + 1, o.lines.end());
}

} // namespace

TEST(ExpressionCompiler, PrecedenceAndLeftAssociation) {
    expect_operations({
        {"WW1 + WW2 * WW3", type_word, "WW4", {"; m_www ww2,ww3,pp7", "; a_www ww1,pp7,ww4"}},
        {"WW1 - WW2 - WW3", type_word, "WW4", {"; s_www ww1,ww2,pp7", "; s_www pp7,ww3,ww4"}},
        {"WW1 << WW2 + WW3", type_word, "WW4", {"; a_www ww2,ww3,pp7", "; sl_www ww1,pp7,ww4"}},
        {"WW1 & WW2 * WW3", type_word, "WW4", {"; an_www ww1,ww2,pp7", "; m_www pp7,ww3,ww4"}},
        {"WW1 * (WW2 + WW3)", type_word, "WW4", {"; a_www ww2,ww3,pp7", "; m_www pp7,ww1,ww4"}},
        {"WW1 ^ WW2 | BB1", type_word, "WW4", {"; x_www ww1,ww2,pp7", "; o_bww bb1,pp7,ww4"}},
        {"WW1 >> 2", type_word, "WW4", {"; sr_wcw ww1,2,ww4"}},
        {"BB1 + BB2", type_byte, "BB1", {"; a_bbb bb1,bb2,bb1"}},
    });
}

TEST(ExpressionCompiler, EveryOperatorHandsOverItsCode) {
    struct Case {
        const char* expression;
        const char* comment;
        const char* member;
    };
    const Case cases[] = {
        {"WW1 + WW2", "; a_www ww1,ww2,ww4", "ADD__WD__WD__WD WW1.0,WW2.0,WW4.0"},
        {"WW1 - WW2", "; s_www ww1,ww2,ww4", "SUB__WD__WD__WD WW1.0,WW2.0,WW4.0"},
        {"WW1 * WW2", "; m_www ww1,ww2,ww4", "MUL__WD__WD__WD WW1.0,WW2.0,WW4.0"},
        {"WW1 ** WW2", "; mh_www ww1,ww2,ww4", "MULHIGH__WD__WD__WD WW1.0,WW2.0,WW4.0"},
        {"WW1 */ WW2", "; mm_www ww1,ww2,ww4", "MULMID__WD__WD__WD WW1.0,WW2.0,WW4.0"},
        {"WW1 / WW2", "; d_www ww1,ww2,ww4", "DIV__WD__WD__WD WW1.0,WW2.0,WW4.0"},
        {"WW1 // WW2", "; r_www ww1,ww2,ww4", "MOD__WD__WD__WD WW1.0,WW2.0,WW4.0"},
        {"WW1 & WW2", "; an_www ww1,ww2,ww4", "AND__WD__WD__WD WW1.0,WW2.0,WW4.0"},
        {"WW1 | WW2", "; o_www ww1,ww2,ww4", "OR__WD__WD__WD WW1.0,WW2.0,WW4.0"},
        {"WW1 ^ WW2", "; x_www ww1,ww2,ww4", "XOR__WD__WD__WD WW1.0,WW2.0,WW4.0"},
        {"WW1 << WW2", "; sl_www ww1,ww2,ww4", "SHL__WD__WD__WD WW1.0,WW2.0,WW4.0"},
        {"WW1 >> WW2", "; sr_www ww1,ww2,ww4", "SHR__WD__WD__WD WW1.0,WW2.0,WW4.0"},
        {"WW1 ? 2", "; dig_wcw ww1,2,ww4", "DIG__WD__NM__WD WW1.0,2.0,WW4.0"},
        {"WW1 @ 3", "; rev_wcw ww1,3,ww4", "REV__WD__NM__WD WW1.0,3.0,WW4.0"},
        // The signed forms of the operators that have one.
        {"SW + WW2", "; sa_www sw,ww2,ww4", "SADD__WD__WD__WD SW.0,WW2.0,WW4.0"},
        {"SW - WW2", "; ss_www sw,ww2,ww4", "SSUB__WD__WD__WD SW.0,WW2.0,WW4.0"},
        {"SW * WW2", "; sm_www sw,ww2,ww4", "SMUL__WD__WD__WD SW.0,WW2.0,WW4.0"},
        // A quotient or remainder takes an unsigned word zero-extended into a dword.
        {"SW / WW2", "; sd_wdw sw,zrv_var0,ww4", "SDIV__WD__DW__WD SW.0,ZRV_VAR0.0,WW4.0"},
        {"SW // WW2", "; sr_wdw sw,zrv_var0,ww4", "SMOD__WD__DW__WD SW.0,ZRV_VAR0.0,WW4.0"},
        {"SW << WW2", "; ssl_www sw,ww2,ww4", "SSHL__WD__WD__WD SW.0,WW2.0,WW4.0"},
        {"SW >> WW2", "; ssr_www sw,ww2,ww4", "SSHR__WD__WD__WD SW.0,WW2.0,WW4.0"},
        // The line shows the operation's own sign: these have no signed member.
        {"SW & WW2", "; an_www sw,ww2,ww4", "AND__WD__WD__WD SW.0,WW2.0,WW4.0"},
        {"SW ** WW2", "; mh_www sw,ww2,ww4", "MULHIGH__WD__WD__WD SW.0,WW2.0,WW4.0"},
    };
    for (const Case& c : cases) {
        const Statement_outcome o = run_expression(c.expression, type_word, "WW4");
        EXPECT_EQ(o.comments(), Lines{c.comment}) << c.expression;
        EXPECT_EQ(o.members, Lines{c.member}) << c.expression;
        EXPECT_EQ(o.messages, Lines{}) << c.expression;
    }
}

TEST(ExpressionCompiler, ScanPositionEndsOnTheCharacterThatEndedTheExpression) {
    struct Case {
        const char* expression;
        int end; // from the expression's start
    };
    const Case cases[] = {
        {"WW1 + WW2 < WW3", 10},    {"WW1 + WW2<=WW3", 9},
        {"WW1 + WW2 <> 3", 10},     {"WW1 + WW2 > 3", 10},
        {"WW1 >= WW2 + 1", 4},      {"WW1 << 2 < 3", 9},
        {"WW1 + WW2 THEN", 10},     {"WW1 + WW2", 9},

        {"(WW1 + WW2) * 3, 5", 15}, {"2 * 3 < WW1", 6},
        {"1.5 + 2 >= FF1", 8},      {"2 * 3", 5},
    };
    for (const Case& c : cases) {
        const Statement_outcome o = run_expression(c.expression, type_word, "WW4");
        EXPECT_EQ(o.end_columns, (std::vector<int>{c.end, c.end, c.end, c.end})) << c.expression;
        EXPECT_EQ(o.messages, Lines{}) << c.expression;
    }
    // The relation stays for the caller: A + B < C compiles A + B alone.
    EXPECT_EQ(run_expression("WW1 + WW2 < WW3", type_word, "WW4").comments(),
              Lines{"; a_www ww1,ww2,ww4"});
}

TEST(ExpressionCompiler, StackTemporariesByOperandCount) {
    expect_operations({
        // Three operands: the one intermediate in PP7.
        {"WW1 + WW2 + WW3", type_word, "WW4", {"; a_www ww1,ww2,pp7", "; a_www ww3,pp7,ww4"}},
        // Four: every pushed operand in its own temporary, the last operation into the target.
        {"WW1 * WW2 + WW3 * WW4",
         type_word,
         "WW4",
         {"; m_www pp7,ww2,pp7", "; m_www pp8,ww4,pp8", "; a_www pp7,pp8,ww4"}},
        // The working type follows the widest operand and the target.
        {"WW1 + DD1 + WW2", type_word, "WW4", {"; a_wdd ww1,dd1,pp7", "; a_wdw ww2,pp7,ww4"}},
        {"WW1 + WW2 + WW3", type_float, "FF1", {"; a_wwf ww1,ww2,pp7", "; a_fwf pp7,ww3,ff1"}},
        {"WW1 + WW2 + WW3 + DD1",
         type_dword,
         "DD2",
         {"; a_wdd ww2,pp7,pp7", "; a_wdd ww3,pp7,pp7", "; a_ddd dd1,pp7,dd2"}},
        // The working registers are the destination of the last operation only.
        {"WW1 + WW2", type_wreg, "WREG0", {"; a_wwa ww1,ww2,wreg0"}},
        {"WW1 + WW2 + WW3", type_wreg, "WREG0", {"; a_www ww1,ww2,pp7", "; a_wwa ww3,pp7,wreg0"}},
        // Three operands into a bit work.
        {"WW1 + WW2 + WW3", type_bit, "BT", {"; a_www ww1,ww2,pp7", "; a_wwt ww3,pp7,bt"}},
    });
}

TEST(ExpressionCompiler, PushedOperandsAreMovedIntoTheirTemporaries) {
    // Four operands: the first is copied into PP7 (a dword's upper word cleared), a signed
    // byte sign-extended.
    const Lines d = code_lines(run_expression("WW1 + WW2 + WW3 + DD1", type_dword, "DD2"));
    ASSERT_GE(d.size(), 3u);
    EXPECT_EQ(Lines(d.begin(), d.begin() + 3),
              (Lines{"    mov.w ww1,w0", "    mov.w w0,pp7", "    clr.w pp7hh"}));
    const Statement_outcome s = run_expression("SBY + BB1 + BB2 + WW1", type_word, "WW4");
    const Lines code = code_lines(s);
    ASSERT_GE(code.size(), 3u);
    EXPECT_EQ(Lines(code.begin(), code.begin() + 3),
              (Lines{"    mov.b sby,wreg", "    se w0,w0", "    mov.w w0,pp7"}));
    EXPECT_EQ(s.comments().back(), "; sa_www ww1,pp7,ww4");
}

TEST(ExpressionCompiler, SignedCodesFromTheSignedVariableOn) {
    const Statement_outcome o = run_expression("WW1 + WW2 + SW", type_word, "WW4");
    EXPECT_EQ(o.members,
              (Lines{"ADD__WD__WD__WD WW1.0,WW2.0,PP7.0", "SADD__WD__WD__WD SW.0,PP7.0,WW4.0"}));
    EXPECT_EQ(o.comments(), (Lines{"; a_www ww1,ww2,pp7", "; sa_www sw,pp7,ww4"}));
    // Met first, the signed variable makes every operation signed; an unsigned operand
    // narrower than the destination goes zero-extended one width up.
    EXPECT_EQ(
        run_expression("SBY + BB1 - BB2", type_byte, "BB1").members,
        (Lines{"SADD__BT__WD__WD SBY.0,ZRV_VAR0.0,PP7.0", "SSUB__WD__BT__BT PP7.0,BB2.0,BB1.0"}));
    // A signed operand on the right of an operator counts for that operator already.
    EXPECT_EQ(run_expression("WW1 - SD", type_dword, "DD1").members,
              Lines{"SSUB__DW__DW__DW ZRV_VAR0.0,SD.0,DD1.0"});
    // Each expression starts unsigned again.
    EXPECT_EQ(run_statement("X = SW + WW1 : Y = WW2 + WW3", 4,
                            [] {
                                compile_expression(type_word, "WW4", 0, false);
                                scan_pos = 19;
                                compile_expression(type_word, "WW4", 0, false);
                            })
                  .members,
              (Lines{"SADD__WD__WD__WD SW.0,WW1.0,WW4.0", "ADD__WD__WD__WD WW2.0,WW3.0,WW4.0"}));
}

TEST(ExpressionCompiler, ConstantsWithSignsAndFloats) {
    struct Case {
        const char* expression;
        Type_code type;
        const char* target;
        const char* comment;
        const char* member; // after the dispatcher's fold
    };
    // An integer constant written with a minus is a signed value and makes its operation
    // signed; a complemented one, or a float literal, does not.
    const Case cases[] = {
        {"-5 + WW1", type_word, "WW4", "; sa_sww 5,ww1,ww4", "SADD__NM__WD__WD -5.0,WW1.0,WW4.0"},
        {"~5 + WW1", type_word, "WW4", "; a_nww 5,ww1,ww4", "ADD__NM__WD__WD -6.0,WW1.0,WW4.0"},
        {"WW1 - -5", type_word, "WW4", "; ss_wsw ww1,5,ww4", "SSUB__WD__NM__WD WW1.0,-5.0,WW4.0"},
        {"-1.5 + FF1", type_float, "FF2", "; a_cff -1.5,ff1,ff2",
         "ADD__NM__FL__FL -1.5.0,FF1.0,FF2.0"},
        // Named constants take part as constants, a float one by its decimal text.
        {"TEN * WW1", type_word, "WW4", "; m_cww 10,ww1,ww4", "MUL__NM__WD__WD 10.0,WW1.0,WW4.0"},
        {"HALF * FF1", type_float, "FF2", "; m_cff 1.5,ff1,ff2",
         "MUL__NM__FL__FL 1.5.0,FF1.0,FF2.0"},
        {"$10 + WW1", type_word, "WW4", "; a_cww 16,ww1,ww4", "ADD__NM__WD__WD 16.0,WW1.0,WW4.0"},
    };
    for (const Case& c : cases) {
        const Statement_outcome o = run_expression(c.expression, c.type, c.target);
        EXPECT_EQ(o.comments(), Lines{c.comment}) << c.expression;
        EXPECT_EQ(o.members, Lines{c.member}) << c.expression;
        EXPECT_EQ(o.messages, Lines{}) << c.expression;
    }
}

TEST(ExpressionCompiler, ConstantExpressionsAreFoldedIntoOneLoad) {
    struct Case {
        const char* expression;
        Type_code type;
        const char* target;
        std::uint8_t bit;
        Lines code;
    };
    const std::vector<Case> cases = {
        {"2 * 3 + 1", type_byte, "BB1", 0, {"    mov.b #7,w0", "    mov.b wreg,bb1"}},
        {"255 + 2", type_byte, "BB1", 0, {"    mov.b #1,w0", "    mov.b wreg,bb1"}},
        {"70000 + 1", type_word, "WW1", 0, {"    mov.w #4465,w0", "    mov.w w0,ww1"}},
        {"TEN * 2", type_word, "WW1", 0, {"    mov.w #20,w0", "    mov.w w0,ww1"}},
        // A float-constant expression into an integer target: its value, truncated.
        {"1.5 + 1.5", type_byte, "BB1", 0, {"    mov.b #3,w0", "    mov.b wreg,bb1"}},
        // A bit receives bit 0 of the value.
        {"2 * 3", type_bit, "BT", 0, {"    bclr.b bt,#0"}},
        {"2 * 3 + 1", type_bit, "BT", 0, {"    bset.b bt,#0"}},
        {"1 + 2.5",
         type_float,
         "FF1",
         0,
         {"    mov.w #16480,w0", "    mov.w w0,ff1hh", "    clr.w ff1"}},
    };
    for (const Case& c : cases) {
        const Statement_outcome o = run_expression(c.expression, c.type, c.target, c.bit);
        EXPECT_EQ(code_lines(o), c.code) << c.expression;
        EXPECT_EQ(o.members, Lines{}) << c.expression;
        EXPECT_EQ(o.messages, Lines{}) << c.expression;
    }
    // The float evaluator gives the same value the float constant loader is given directly.
    const Statement_outcome direct = run_expression("3.5", type_float, "FF1");
    EXPECT_EQ(code_lines(run_expression("1 + 2.5", type_float, "FF1")), code_lines(direct));
}

TEST(ExpressionCompiler, ConstantExpressionIntoA64BitTargetIsRefused) {
    const Statement_outcome o = run_expression("2 * 3", type_qword, "DD1");
    EXPECT_EQ(only_error(o),
              "Unrecognised, or Unsupported Expression for this combination of variable types");
    EXPECT_EQ(code_lines(o), Lines{});
}

TEST(ExpressionCompiler, ConstantsIntoArrayElementsGoToTheElementStores) {
    // The folded constant goes to the element store with the index at the scan position.
    struct Case {
        Type_code array;
        const char* name;
        const char* expression;
        const char* member;
    };
    const Case cases[] = {
        {type_byte_array, "ARB", "2 * 3", "put_array_Numin_ByteArray_"},
        {type_word_array, "ARW", "2 * 3", "put_array_Numin_WordArray_"},
        {type_dword_array, "ARD", "2 * 3", "put_array_Numin_DwordArray_"},
        {type_float_array, "ARF", "1 + 2.5", "put_array_Numin_FloatArray_"},
    };
    for (const Case& c : cases) {
        const Statement_outcome o = run_expression(c.expression, c.array, c.name);
        EXPECT_TRUE(std::any_of(o.members.begin(), o.members.end(), [&](const std::string& m) {
            return m.rfind(c.member, 0) == 0;
        })) << c.name;
    }
}

TEST(ExpressionCompiler, LabelOperandLoadsItsTableOffset) {
    const Statement_outcome o = run_expression("LBL + 1", type_word, "WW4");
    EXPECT_EQ(code_lines(o), (Lines{"    mov #tbloffset(lbl),w0", "    mov.w w0,zrv_var0",
                                    "; a_wcw zrv_var0,1,ww4"}));
    EXPECT_EQ(o.messages, Lines{});
}

TEST(ExpressionCompiler, SignedOperandGoesIntoAWorkingTypeTemporary) {
    // The operand itself is left as it is; the temporary has the working type, so a byte
    // negated in a word expression is the word's negation. A negated value is signed, a
    // complemented one keeps its operand's sign; a float has its sign in its value.
    const Statement_outcome b = run_expression("-BB1 + WW2", type_word, "WW4");
    EXPECT_EQ(code_lines(b), (Lines{"    mov.b bb1,wreg", "    ze w0,w0", "    neg.w w0,w0",
                                    "    mov.w w0,zrv_var0", "; sa_www ww2,zrv_var0,ww4"}));
    const Statement_outcome w = run_expression("~WW1 + DD1", type_dword, "DD2");
    EXPECT_EQ(w.comments(), Lines{"; a_ddd dd1,zrv_var0,dd2"});
    const Statement_outcome f = run_expression("-WW1 * FF1", type_float, "FF2");
    EXPECT_EQ(f.comments(), Lines{"; m_fff zrv_var0,ff1,ff2"});
    for (const Statement_outcome* o : {&b, &w, &f}) EXPECT_EQ(o->messages, Lines{});
}

TEST(ExpressionCompiler, SignBeforeAGroup) {
    // A group whose operation left a stack temporary: negated in place, which makes it a
    // signed value.
    const Statement_outcome t = run_expression("-(WW1 + WW2) * WW3", type_word, "WW4");
    EXPECT_EQ(code_lines(t),
              (Lines{"; a_www ww1,ww2,pp7", "    neg.w pp7", "; sm_www pp7,ww3,ww4"}));
    // A group that is the whole expression: the target it wrote.
    EXPECT_EQ(code_lines(run_expression("-(WW1 + WW2)", type_word, "WW4")),
              (Lines{"; a_www ww1,ww2,ww4", "    neg.w ww4"}));
    EXPECT_EQ(code_lines(run_expression("~(WW1 + WW2 + WW3)", type_word, "WW4")),
              (Lines{"; a_www ww1,ww2,pp7", "; a_www ww3,pp7,ww4", "    com.w ww4"}));
    // The working registers take the member of W0's low byte; a bit target is flipped by a
    // complement and kept by a negation, whose bit 0 is the value's own.
    const Lines w0 = code_lines(run_expression("-(WW1 + WW2)", type_wreg, "WREG0"));
    EXPECT_EQ(w0.front(), "; a_wwa ww1,ww2,wreg0");
    EXPECT_EQ(w0.size(), 2u);
    const Lines flipped = code_lines(run_expression("~(WW1 + WW2)", type_bit, "BT"));
    EXPECT_EQ(flipped, (Lines{"; a_wwt ww1,ww2,bt", "    btg.b bt,#0"}));
    EXPECT_EQ(code_lines(run_expression("-(WW1 + WW2)", type_bit, "BT")),
              Lines{"; a_wwt ww1,ww2,bt"});
    // A group without an operation holds a plain operand: it is not changed, and neither is
    // the target before the expression has written it.
    const Statement_outcome three = run_expression("-(WW1) + WW2 + WW3", type_word, "WW4");
    EXPECT_EQ(code_lines(three), (Lines{"    neg.w ww1,wreg", "    mov.w w0,zrv_var0",
                                        "; sa_www ww2,zrv_var0,pp7", "; sa_www ww3,pp7,ww4"}));
    const Statement_outcome two = run_expression("-(WW1) + WW2", type_word, "WW4");
    EXPECT_EQ(code_lines(two),
              (Lines{"    neg.w ww1,wreg", "    mov.w w0,zrv_var0", "; sa_www ww2,zrv_var0,ww4"}));
    EXPECT_EQ(code_lines(run_expression("WW2 - ~((BB1)) ", type_word, "WW4")),
              (Lines{"    com.b bb1,wreg", "    mov.b wreg,zrv_var0", "    setm.b zrv_var0h",
                     "; s_www ww2,zrv_var0,ww4"}));
    for (const Statement_outcome* o : {&t, &three, &two}) EXPECT_EQ(o->messages, Lines{});
}

TEST(ExpressionCompiler, SignBeforeAnArrayElementTakesTheLoadedElement) {
    // The element is loaded into a temporary of its own type, which the sign leaves as it is.
    const Statement_outcome o = run_expression("-ARB[1] + WW1", type_word, "WW4");
    EXPECT_TRUE(std::find(o.members.begin(), o.members.end(),
                          "get_array_ByteArray_NumIndex_Byteout ARB.0,1.0,ZRV_VAR0.0") !=
                o.members.end());
    const Lines code = code_lines(o);
    ASSERT_GE(code.size(), 4u);
    EXPECT_EQ(Lines(code.begin(), code.begin() + 4),
              (Lines{"    mov.b zrv_var0,wreg", "    ze w0,w0", "    neg.w w0,w0",
                     "    mov.w w0,zrv_var1"}));
}

TEST(ExpressionCompiler, AStringFollowedByABracketIsOneOfItsBytes) {
    // The name looks like a built-in's first; the string's character is still loaded as an
    // element of a byte array.
    const Statement_outcome o = run_expression("ST[2] + WW1", type_word, "WW4");
    EXPECT_TRUE(std::find(o.members.begin(), o.members.end(),
                          "get_array_ByteArray_NumIndex_Byteout ST.0,2.0,ZRV_VAR0.0") !=
                o.members.end());
    EXPECT_EQ(o.messages, Lines{});
}

TEST(ExpressionCompiler, ExpressionTemporariesAreFreeAfterTheExpression) {
    const Statement_outcome o = run_statement("X = -BB1 + WW2 : Y = ~BB2 + WW3", 4, [] {
        compile_expression(type_word, "WW4", 0, false);
        EXPECT_EQ(expression_temp_counter, 0);
        scan_pos = 21;
        expression_stack_top = 7;
        compile_expression(type_word, "WW1", 0, false);
        EXPECT_EQ(expression_temp_counter, 0);
    });
    // The first one's negation is signed; the second expression begins unsigned again.
    EXPECT_EQ(o.comments(), (Lines{"; sa_www ww2,zrv_var0,ww4", "; a_www ww3,zrv_var0,ww1"}));
}

TEST(ExpressionCompiler, NestedExpressionKeepsTheEnclosingTemporaries) {
    // Compiled while an enclosing expression holds PP7 (its intermediate) and an entry pushed
    // at 8 holding PP8, as an index or a built-in's argument is: the nested three-operand
    // intermediate takes a temporary no enclosing expression holds.
    const Statement_outcome o = run_statement("X = WW1 + WW2 * WW3", 4, [] {
        current_value = {"PP7", type_word, 0};
        expression_stack_entry(7) = {"WW4", type_word, 0};
        expression_stack_entry(8) = {"PP8", type_word, 0};
        expression_stack_top = 9;
        compile_expression(type_word, "WREG0", 0, false);
        EXPECT_EQ(expression_stack_top, 9);
        EXPECT_EQ(expression_start_top, 7);
    });
    EXPECT_EQ(o.comments(), (Lines{"; m_www ww2,ww3,pp9", "; a_www ww1,pp9,wreg0"}));
}

TEST(ExpressionCompiler, IndexExpressionsCompileIntoTheIndexRegister) {
    const Statement_outcome o = run_statement("X = ARB[WW1 + 2 * WW2] + 1", 4, [] {
        item_text = "ARB";
        scan_pos = 7;
        const Array_index_record index = parse_array_index(2, "WREG0");
        EXPECT_EQ(index.kind, index_expression);
        EXPECT_EQ(scan_pos, 23); // on the "+" after the "]"
    });
    EXPECT_EQ(o.comments(), (Lines{"; m_cww 2,ww2,pp7", "; a_www ww1,pp7,wreg0"}));
    EXPECT_EQ(o.messages, Lines{});
}

TEST(ExpressionCompiler, MessagesInTheirPass) {
    struct Case {
        const char* expression;
        Type_code type;
        const char* target;
        const char* error;
    };
    const Case cases[] = {
        {"(WW1 + WW2", type_word, "WW4", "Unbalanced Parenthasis"},
        {"WW1 + (WW2 * 2))", type_word, "WW4", "Unbalanced Parenthasis"},
        {"-TEN + WW1", type_word, "WW4",
         "Cannot precede an alias with a sign or complement at this position"},
        {"~HALF * FF1", type_float, "FF2",
         "Cannot precede an alias with a sign or complement at this position"},
        {"-BT + WW1", type_word, "WW4",
         "Cannot add a preceding sign or complement to a Bit type variable at this position"},
        {"WW1 + WW2 + WW3 + WW4", type_bit, "BT", "Unknown or Illegal Assignment variable type"},
        {"WW1 + WW2 + WW3 + WW4", type_wreg, "WREG0",
         "Unknown or Illegal Assignment variable type"},
        {"~(FF1 + FF2) * FF1", type_float, "FF2",
         "Cannot complement a Float type value or variable"},
        {"-ST + WW1", type_word, "WW4",
         "ST is an unsupported variable type/value at this position"},
        {"- WW1 + WW2", type_word, "WW4", "Value Expected"},
    };
    for (const Case& c : cases) {
        const Statement_outcome o = run_expression(c.expression, c.type, c.target);
        EXPECT_EQ(only_error(o), c.error) << c.expression;
    }
    // Four operands into a bit work when one of them is wide enough to give a working type.
    EXPECT_EQ(run_expression("WW1 + WW2 + WW3 + DD1", type_bit, "BT").messages, Lines{});
}

namespace {

// A built-in inside an expression is compiled where the factor stands: its result is the
// operand the next operation takes, and the enclosing expression goes on as before the call.
TEST(ExpressionCompiler, BuiltinCallsStandAsOperands) {
    // SIN reads its bracketed argument and calls its routine; the sum is the expression's.
    const Statement_outcome sine = run_expression("SIN(FF1) + 1", type_float, "FF2");
    EXPECT_EQ(sine.unbuilt, Lines{});
    EXPECT_EQ(sine.messages, Lines{});
    ASSERT_EQ(sine.comments().size(), 1u);
    EXPECT_EQ(sine.comments().front(), "; a_fcf pp7,1,ff2");

    const Statement_outcome size = run_expression("SIZEOF(DD1) + WW1", type_word, "WW4");
    EXPECT_EQ(size.unbuilt, Lines{});
    EXPECT_EQ(size.messages, Lines{});
    ASSERT_EQ(size.comments().size(), 1u);
    EXPECT_NE(size.comments().front().find("4,ww1,ww4"), std::string::npos)
        << size.comments().front();
}

} // namespace
