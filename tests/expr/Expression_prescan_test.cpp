/*
 * Drives the look-ahead over an expression, prescan_expression, and checks what it leaves in
 * global state: operand count, recorded kinds, end position, width, call and constant flags, and
 * messages. prescan_line writes the source line, declares its symbols and sets the pass and scan
 * position; prescan adds the call and copies the globals into a Facts. Tests that need a procedure
 * record or another pass call prescan_line themselves and make the change between it and the
 * prescan. The globals describe the latest prescan, so they are read before the next one.
 */
#include "compiler/core/Compile_state.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Label_management.h"
#include "compiler/symbols/Procedure_records.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/Variable_counter.h"
#include "support/Marked_program.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

namespace {

// "X = <expression>" in pass 3 with variables of every size.
void prescan_line(const std::string& expression) {
    // "X = " fills columns 0 to 3, so the expression starts at index 4, the value scan_pos gets
    // below. A different prefix would also change the 4s in prescan and in the scan position
    // checks.
    scan_text("X = " + expression, 1);
    add_test_wregs();
    add_test_variable("AA", type_word, 0x800);
    add_test_variable("BB", type_word, 0x802);
    add_test_variable("CC", type_word, 0x804);
    add_test_variable("DW", type_dword, 0x806);
    add_test_variable("FL", type_float, 0x80A);
    add_test_variable("DB", type_double, 0x810);
    add_test_variable("ARR", type_byte_array, 0x820);
    add_test_variable("DARR", type_dword_array, 0x830);
    // TEN is declared without a type and is expected to be recorded as type_int_constant; HALF
    // names its float type, which makes "TEN * HALF" a float constant expression.
    add_test_constant("TEN", "10");
    add_test_constant("HALF", "0.5", type_float_constant);
    current_pass = 3;
    scan_pos = 4;
}

struct Facts {
    int count;
    int end_pos; // index of the character that ended the expression, relative to its start
    bool dword, flt, dbl, call, const_int, const_float;
};

// The scan position must be back at 4 afterwards: the prescan only looks ahead, and the same text
// is still to be read from its start.
Facts prescan(const std::string& expression) {
    prescan_line(expression);
    const int count = prescan_expression();
    EXPECT_EQ(scan_pos, 4) << expression;
    // For "AA < BB" the prescan stops on the "<" at index 7 of the line, which gives 3 here.
    return {count,
            prescan_end_pos - 4,
            has_dword != 0,
            has_float != 0,
            has_double != 0,
            expression_has_call != 0,
            constant_int_expression != 0,
            constant_float_expression != 0};
}

} // namespace

TEST(ExpressionPrescan, CountsAndFlags) {
    struct Case {
        const char* expression;
        Facts facts;
    };
    // count, end, dword, float, double, call, constant int, constant float
    const Case cases[] = {
        {"AA", {1, 2, false, false, false, false, false, false}},
        {"AA + BB * CC", {3, 12, false, false, false, false, false, false}},
        {"AA << 2", {2, 7, false, false, false, false, false, false}},
        {"AA < BB", {1, 3, false, false, false, false, false, false}},
        {"(AA + BB) * CC", {3, 14, false, false, false, false, false, false}},
        {"SIN(AA + BB) + 1", {2, 16, false, true, false, true, false, false}},
        {"2 * 3 + 1", {3, 9, false, false, false, false, true, false}},
        {"1 + 2.5", {2, 7, false, true, false, false, false, true}},
        {"2.5 * 2.0", {2, 9, false, true, false, false, false, true}},
        {"1 + SIN(2)", {2, 10, false, true, false, true, false, false}},
        {"TEN * HALF", {2, 10, false, true, false, false, false, true}},
        {"TEN + 1", {2, 7, false, false, false, false, true, false}},
        {"DW + 1", {2, 6, true, false, false, false, false, false}},
        {"ABS(DW) + 1", {2, 11, true, false, false, true, false, false}},
        {"PTR32 AA", {1, 8, false, false, false, true, false, false}},
        {"LREAD32 AA[BB + 1] * 2", {2, 22, true, false, false, true, false, false}},
        {"VAL(ST, 10)", {1, 11, false, false, false, true, false, false}},
        {"DB * FL", {2, 7, false, true, true, false, false, false}},
        {"\"A\" + 1", {2, 7, false, false, false, false, true, false}},
        {"\"AB\" + 1", {1, 4, false, false, false, false, false, false}},
        {"ARR[AA + 1] + 2", {2, 15, false, false, false, false, false, false}},
        {"DARR[1] & 3", {2, 11, true, false, false, false, false, false}},
        {"AA */ 3 ** 2 // 5", {4, 17, false, false, false, false, false, false}},
        {"5 ? 1 @ 2", {3, 9, false, false, false, false, true, false}},
        {"-AA + ~BB", {2, 9, false, false, false, false, false, false}},
        {"ATAN2(AA, BB) * 2", {2, 17, false, true, false, true, false, false}},
        {"DIG AA, 2", {1, 9, false, false, false, true, false, false}},
        {"RANDOM + 1", {2, 10, false, false, false, true, false, false}},
    };
    for (const Case& c : cases) {
        const Facts f = prescan(c.expression);
        EXPECT_EQ(f.count, c.facts.count) << c.expression;
        EXPECT_EQ(f.end_pos, c.facts.end_pos) << c.expression;
        EXPECT_EQ(f.dword, c.facts.dword) << c.expression;
        EXPECT_EQ(f.flt, c.facts.flt) << c.expression;
        EXPECT_EQ(f.dbl, c.facts.dbl) << c.expression;
        EXPECT_EQ(f.call, c.facts.call) << c.expression;
        EXPECT_EQ(f.const_int, c.facts.const_int) << c.expression;
        EXPECT_EQ(f.const_float, c.facts.const_float) << c.expression;
        // The streamed text is evaluated only when the check fails, so front() is not reached on
        // an empty list.
        EXPECT_TRUE(message_list.empty()) << c.expression << ": " << message_list.front();
    }
}

TEST(ExpressionPrescan, RecordsKinds) {
    prescan("PTR32 AA");
    // Asserted rather than expected, so that the kinds are not indexed past what was recorded.
    ASSERT_EQ(prescan_item_count, 1);
    // The recorded kind is a dword although the table above expects the dword flag to stay clear
    // for the same text.
    EXPECT_EQ(prescan_item_kinds[0], type_dword);
    prescan("AA + DW * FL - \"HELLO\"");
    ASSERT_EQ(prescan_item_count, 4);
    EXPECT_EQ(prescan_item_kinds[1], type_dword);
    EXPECT_EQ(prescan_item_kinds[2], type_float);
    EXPECT_EQ(prescan_item_kinds[3], type_quoted_string);
    // A built-in's arguments are not the enclosing expression's kinds.
    prescan("SIN(AA + BB) + TEN");
    ASSERT_EQ(prescan_item_count, 2);
    EXPECT_EQ(prescan_item_kinds[0], type_float);
    EXPECT_EQ(prescan_item_kinds[1], type_int_constant);
}

// One leading operand and 250 additions give 251, and the constant flag has to hold through the
// last of them.
TEST(ExpressionPrescan, LongExpressionsHaveNoFixedBound) {
    std::string expression = "1";
    for (int i = 0; i < 250; ++i) expression += "+1";
    EXPECT_EQ(prescan(expression).count, 251);
    EXPECT_TRUE(constant_int_expression);
}

TEST(ExpressionPrescan, ProcedureCallsAndTheirArgumentCount) {
    prescan_line("_CPROC_ ADDUP(AA, BB) + 1");
    Procedure_record p;
    p.name = "ADDUP";
    p.param_count = 2;
    p.result_type = type_float;
    procedure_table.push_back(p);
    // The call is one operand and the 1 is the other; the float flag can come only from the result
    // type, since AA and BB are words.
    EXPECT_EQ(prescan_expression(), 2);
    EXPECT_TRUE(expression_has_call);
    EXPECT_TRUE(has_float);
    EXPECT_TRUE(message_list.empty());

    prescan_line("_CPROC_ ADDUP(AA) + 1");
    procedure_table.push_back(p);
    // Set after prescan_line, which puts the pass back to 3. One argument against a param_count of
    // 2 then gives the message.
    current_pass = 2;
    prescan_expression();
    ASSERT_EQ(message_list.size(), 1u);
    EXPECT_NE(message_list[0].find("Possibly incorrect amount of parameters"), std::string::npos);
}

// Each argument of a procedure call is an expression of its own: a dword, a float or a double
// among the arguments does not widen the expression the call stands in; the result's type does.
TEST(ExpressionPrescan, ProcedureArgumentsDoNotWidenTheEnclosingExpression) {
    Procedure_record p;
    p.name = "ADDUP";
    p.param_count = 2;
    p.result_type = type_word;
    // The second call has an operator inside an argument, so a count of 2 also shows that operands
    // within the brackets are left out.
    for (const char* expression : {"_CPROC_ ADDUP(DW, FL) + AA", "_CPROC_ ADDUP(DB, DW * 2) + AA"}) {
        prescan_line(expression);
        procedure_table.assign(1, p);
        EXPECT_EQ(prescan_expression(), 2) << expression;
        EXPECT_FALSE(has_dword || has_float || has_double) << expression;
    }
    // The dword is met before the call, so its flag must survive the scan of the arguments.
    prescan_line("DW + _CPROC_ ADDUP(AA, BB)");
    procedure_table.assign(1, p);
    prescan_expression();
    EXPECT_TRUE(has_dword) << "an operand beside the call still widens the expression";
    p.result_type = type_dword;
    prescan_line("_CPROC_ ADDUP(AA, BB) + AA");
    // The table holds a copy of the record, so the new result type takes effect only once it is
    // assigned again.
    procedure_table.assign(1, p);
    prescan_expression();
    EXPECT_TRUE(has_dword) << "a dword result widens it";
}

TEST(ExpressionPrescan, MissingCharactersAreReported) {
    prescan_line("(AA + BB");
    prescan_expression();
    // The position is restored even when the closing bracket is never found.
    EXPECT_EQ(scan_pos, 4);
    ASSERT_EQ(message_list.size(), 1u);
    EXPECT_NE(message_list[0].find("Character ')' Expected But 'End Of Line' Found Instead. If the "
                                   "line is an expression, try simplifying or seperating it"),
              std::string::npos);
    // A wrong character where the ")" belongs gives a different message from a line that runs out.
    // The count of one below relies on the earlier message being gone after prescan_line.
    prescan_line("(AA + BB]");
    prescan_expression();
    ASSERT_EQ(message_list.size(), 1u);
    EXPECT_NE(message_list[0].find("Unrecognised or Unsupported Parsing syntax"),
              std::string::npos);
}
