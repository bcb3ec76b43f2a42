#include "compiler/core/Compile_state.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/expr/Operation_record.h"
#include "compiler/expr/Parser.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/System_variables.h"
#include "compiler/symbols/Variable_counter.h"
#include "support/Emission_fixture.h"
#include "support/Marked_program.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using K = Operand_kind;

// The sign the parser gives a value it makes: a name's declared or recorded sign, a constant's
// minus.
bool sign_as_made(const Expression_value& value) {
    if (value.type == type_bit || value.type == type_complemented_constant) return false;
    if (is_constant_kind(value.type) || value.type == type_float_constant)
        return constant_is_signed(value.name, value.type);
    return is_symbol_signed(value.name);
}

Expression_value word(const char* name) {
    return {name, type_word, 0};
}

// The operator routines' side of the hand-off, set by hand: operands pushed and popped as the
// parser pushes and pops them, each operation's calls seen through a spy.
class HandOff : public ::testing::Test {
  protected:
    void SetUp() override {
        emission_symbols();
        current_pass = 1;
        spy.emplace([this](std::string_view name, const Member_arguments& a) {
            calls.push_back(std::string(name) + "(" + a.left + "," + a.right + "," + a.dest + ")");
        });
    }
    void TearDown() override { passes_running = false; }

    void expression(std::int32_t operand_count, Type_code target, const char* name = "X") {
        expression_operand_count = operand_count;
        operation_record.target_type = target;
        operation_record.target_name = name;
        operation_record.target_bit = 0;
        operation_counter = 1;
    }

    // With three operands an operand is pushed as it is; with four or more it is copied into
    // its own stack temporary (the copy itself is the parser's).
    void push(const Expression_value& value) {
        if (expression_operand_count >= 4) {
            const Type_code working = Working_type();
            expression_stack_entry(expression_stack_top) = {
                "PP" + std::to_string(expression_stack_top), working, 0};
            new_stack_temporary(working);
        } else {
            expression_stack_entry(expression_stack_top) = value;
        }
        ++expression_stack_top;
    }

    void operate(const char* name, int code, const Expression_value& right) {
        --expression_stack_top;
        const Expression_value& left = expression_stack_entry(expression_stack_top);
        operation_record.left.name = left.name;
        operation_record.left.type = left.type;
        operation_record.left.bit = left.bit;
        operation_record.left.is_signed = sign_as_made(left);
        current_value = right;
        current_value.is_signed = sign_as_made(right);
        operation_record.operator_name = name;
        operation_record.operator_code = code;
        compile_binary_operation();
    }

    std::vector<std::string> calls;
    std::optional<Member_override> spy;
};

} // namespace

TEST(KindLetters, ByType) {
    const std::pair<std::int32_t, K> cases[] = {
        {type_byte, K::B},
        {type_byte_array, K::B},
        {type_word, K::W},
        {type_word_array, K::W},
        {type_dword, K::D},
        {type_dword_array, K::D},
        {type_bit, K::T},
        {type_float, K::F},
        {type_float_array, K::F},
        {type_double, K::X},
        {type_int_constant, K::C},
        {type_negative_constant, K::S},
        {type_complemented_constant, K::N},
        {type_wreg, K::A},
        {type_string, K::Z},
        // No letter of their own, so no row takes them.
        {type_label, K::none},
        {type_float_constant, K::none},
        {type_quoted_string, K::none},
        {type_qword, K::none},
        {type_none, K::none},
        {99, K::none},
    };
    for (auto [type, kind] : cases) EXPECT_EQ(kind_letter_of_type(type), kind) << type;
    // A letterless type does not keep the letter of the type before it.
    EXPECT_EQ(kind_letter_of_type(type_word), K::W);
    EXPECT_EQ(kind_letter_of_type(type_qword), K::none);
}

TEST(WorkingType, WidestOfThePrescanAndTheTarget) {
    emission_symbols();
    struct Case {
        std::uint8_t dword, real, real64;
        std::int32_t target;
        Type_code working;
    };
    const Case cases[] = {
        {0, 0, 0, type_byte, type_word},     {0, 0, 0, type_word, type_word},
        {0, 0, 0, type_bit, type_word},      {1, 0, 0, type_byte, type_dword},
        {0, 0, 0, type_dword, type_dword},   {1, 1, 0, type_word, type_float},
        {0, 0, 0, type_float, type_float},   {0, 1, 1, type_dword, type_double},
        {0, 0, 0, type_double, type_double}, {1, 0, 0, type_float, type_float},
    };
    for (const Case& c : cases) {
        has_dword = c.dword;
        has_float = c.real;
        has_double = c.real64;
        operation_record.target_type = c.target;
        EXPECT_EQ(Working_type(), c.working) << c.target;
    }
}

TEST_F(HandOff, OneAndTwoOperandsWriteTheTarget) {
    expression(2, type_word);
    expression_stack_entry(7) = word("A");
    expression_stack_top = 8;
    operate("a", 0, {"B", type_byte, 0});
    EXPECT_EQ(calls, std::vector<std::string>{"ADD__WD__BT__WD(A,B,X)"});
    EXPECT_EQ(operation_counter, 1);
    EXPECT_EQ(current_value.name, "B");

    calls.clear();
    expression(1, type_byte, "Y");
    ++expression_stack_top;
    operate("s", 1, word("ignored"));
    EXPECT_EQ(calls, std::vector<std::string>{"SUB__WD__NM__BT(A,0,Y)"});
    EXPECT_EQ(operation_record.right.type, type_int_constant);
}

TEST_F(HandOff, TheCommentLineComesFirst) {
    current_pass = 4;
    show_expression_parts = 1;
    std::vector<std::size_t> lines_at_call;
    const Member_override at_call("ADD__WD__BT__WD", [&lines_at_call](const Member_arguments&) {
        lines_at_call.push_back(asm_lines.size());
    });
    expression(2, type_word);
    ++expression_stack_top;
    expression_stack_entry(7) = word("A");
    operate("a", 0, {"B", type_byte, 0});
    EXPECT_EQ(std::vector<std::string>(asm_lines.begin(), asm_lines.end()),
              std::vector<std::string>{"; a_wbw a,b,x"});
    EXPECT_EQ(lines_at_call, std::vector<std::size_t>{1});

    // Signed, and shown before the fold: the constant as written, kind S.
    asm_lines.clear();
    ++expression_stack_top;
    operate("s", 22, {"5", type_negative_constant, 0});
    EXPECT_EQ(std::vector<std::string>(asm_lines.begin(), asm_lines.end()),
              std::vector<std::string>{"; ss_wsw a,5,x"});
    EXPECT_EQ(calls.back(), "SSUB__WD__NM__WD(A,-5,X)");

    // Off, no line.
    asm_lines.clear();
    show_expression_parts = 0;
    ++expression_stack_top;
    operate("a", 21, word("B"));
    EXPECT_TRUE(asm_lines.empty());
}

TEST_F(HandOff, ThreeOperandsPutTheIntermediateInPP7) {
    // A + B + C
    expression(3, type_word);
    push(word("A"));
    operate("a", 0, word("B"));
    EXPECT_EQ(current_value.name, "PP7");
    EXPECT_EQ(current_value.type, type_word);
    EXPECT_EQ(operation_record.dest_kind, K::W);
    push(current_value);
    operate("a", 0, word("C"));
    EXPECT_EQ(calls,
              (std::vector<std::string>{"ADD__WD__WD__WD(A,B,PP7)", "ADD__WD__WD__WD(C,PP7,X)"}));
    EXPECT_EQ(operation_counter, 3);
    EXPECT_TRUE(symbol_exists("PP7"));
    EXPECT_TRUE(symbol_exists("PP7H"));
    EXPECT_FALSE(symbol_exists("PP7HH"));

    // A + B * C
    calls.clear();
    expression(3, type_word);
    push(word("A"));
    push(word("B"));
    operate("m", 4, word("C"));
    operate("a", 0, current_value);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"MUL__WD__WD__WD(B,C,PP7)", "ADD__WD__WD__WD(A,PP7,X)"}));
}

TEST_F(HandOff, ThreeOperandsNeverOverwriteAHeldTemporary) {
    // SIN(A) + B * C: the sine's result sits in PP7, pushed below the product.
    expression(3, type_word);
    push(word("PP7"));
    push(word("B"));
    operate("m", 4, word("C"));
    operate("a", 0, current_value);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"MUL__WD__WD__WD(B,C,PP8)", "ADD__WD__WD__WD(PP7,PP8,X)"}));
    EXPECT_TRUE(symbol_exists("PP8"));

    // A + B * F(C), the function's result in PP7: the product takes it as the operand it loads
    // first.
    calls.clear();
    expression(3, type_word);
    push(word("A"));
    push(word("B"));
    operate("m", 4, word("PP7"));
    EXPECT_EQ(calls, std::vector<std::string>{"MUL__WD__WD__WD(PP7,B,PP8)"});

    // The left operand may be its own destination, as with four or more operands.
    calls.clear();
    expression(3, type_word);
    push(word("PP7"));
    operate("m", 4, word("B"));
    EXPECT_EQ(calls, std::vector<std::string>{"MUL__WD__WD__WD(PP7,B,PP7)"});
}

TEST_F(HandOff, ANestedExpressionStartsAboveTheEnclosingOne) {
    // The enclosing expression holds entries 7 to 9; the nested A + B + C starts at 10.
    expression_stack_entry(7) = word("D");
    expression_stack_entry(8) = word("E");
    expression_stack_entry(9) = word("F");
    expression_stack_top = 10;
    expression_start_top = 10;
    expression(3, type_word, "ZRV_VAR1");
    push(word("A"));
    operate("a", 0, word("B"));
    push(current_value);
    operate("a", 0, word("C"));
    EXPECT_EQ(calls, (std::vector<std::string>{"ADD__WD__WD__WD(A,B,PP10)",
                                               "ADD__WD__WD__WD(C,PP10,ZRV_VAR1)"}));
    EXPECT_EQ(expression_stack_top, 10);
}

TEST_F(HandOff, ThreeOperandsOfAWiderWorkingType) {
    // Words into a dword: the intermediate is a dword, with both its words declared.
    expression(3, type_dword, "DV");
    push(word("A"));
    operate("a", 0, word("B"));
    EXPECT_EQ(current_value.type, type_dword);
    push(current_value);
    operate("s", 1, word("C"));
    EXPECT_EQ(calls,
              (std::vector<std::string>{"ADD__WD__WD__DW(A,B,PP7)", "SUB__DW__WD__DW(PP7,C,DV)"}));
    EXPECT_TRUE(symbol_exists("PP7HH"));
    EXPECT_TRUE(symbol_exists("PP7HHH"));

    // A double anywhere in the expression: all four words.
    calls.clear();
    has_double = 1;
    expression(3, type_word);
    push(word("A"));
    operate("a", 0, word("B"));
    EXPECT_EQ(calls, std::vector<std::string>{"ADD__WD__WD__DB(A,B,PP7)"});
    EXPECT_TRUE(symbol_exists("PP7HHHH"));
    EXPECT_TRUE(symbol_exists("PP7HHHHHH"));
}

TEST_F(HandOff, FourOperandsWriteBackIntoTheLeftOperandsTemporary) {
    // A * B + C * D
    expression(4, type_word);
    push(word("A"));
    operate("m", 4, word("B"));
    push(current_value);
    push(word("C"));
    operate("m", 4, word("D"));
    operate("a", 0, current_value);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"MUL__WD__WD__WD(PP7,B,PP7)", "MUL__WD__WD__WD(PP8,D,PP8)",
                                        "ADD__WD__WD__WD(PP7,PP8,X)"}));
    EXPECT_EQ(current_value.name, "PP7");
    EXPECT_EQ(operation_counter, 4);
    EXPECT_TRUE(symbol_exists("PP8"));

    // A float expression: float temporaries, both words of each declared.
    calls.clear();
    expression_stack_top = 7;
    has_float = 1;
    expression(4, type_float, "FV");
    push(word("A"));
    operate("m", 4, word("B"));
    push(current_value);
    push(word("C"));
    operate("m", 4, word("D"));
    operate("a", 0, current_value);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"MUL__FL__WD__FL(PP7,B,PP7)", "MUL__FL__WD__FL(PP8,D,PP8)",
                                        "ADD__FL__FL__FL(PP7,PP8,FV)"}));
    EXPECT_TRUE(symbol_exists("PP7HH"));
    EXPECT_TRUE(symbol_exists("PP8HH"));
}

TEST_F(HandOff, TheWorkingRegistersAreTheLastOperationsDestinationOnly) {
    expression(3, type_wreg, "WREG0");
    push(word("A"));
    operate("a", 0, word("B"));
    EXPECT_EQ(operation_record.dest_kind, K::W);
    push(current_value);
    operate("x", 9, {"B1", type_byte, 0});
    EXPECT_EQ(operation_record.dest_kind, K::A);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"ADD__WD__WD__WD(A,B,PP7)", "XOR__BT__WD__WR(B1,PP7,)"}));
}

// An operand holds the sign its value was made with: a temporary holding a signed word divides
// as the signed word it is, an unsigned one goes in 32 bits, whatever the symbol table says of
// the temporary's name (which the generators read, not the operation).
TEST_F(HandOff, AnOperandsSignIsTheOneItsValueWasMadeWith) {
    declare_system_variable("ZRV_VAR9");
    for (const bool made_signed : {true, false}) {
        calls.clear();
        expression(2, type_word);
        operation_record.left = {"ZRV_VAR9", type_word, 0, made_signed};
        current_value = {"B", type_byte, 0, false};
        operation_record.operator_name = "d";
        operation_record.operator_code = operator_code::signed_divide;
        compile_binary_operation();
        ASSERT_EQ(calls.size(), 1u) << made_signed;
        EXPECT_EQ(calls[0].substr(0, calls[0].find('(')),
                  made_signed ? "SDIV__WD__WD__WD" : "SDIV__DW__WD__WD")
            << calls[0];
        EXPECT_EQ(calls[0].find("(ZRV_VAR9,") != std::string::npos, made_signed) << calls[0];
        EXPECT_FALSE(is_symbol_signed("ZRV_VAR9"));
    }
}

TEST_F(HandOff, TypesWithoutALetterAreUnrecognised) {
    current_pass = 3;
    passes_running = true;
    expression(2, type_qword, "QV");
    ++expression_stack_top;
    expression_stack_entry(7) = word("A");
    operate("a", 0, word("B"));
    EXPECT_TRUE(calls.empty());
    ASSERT_EQ(message_list.size(), 1u);
    EXPECT_NE(message_list[0].find("Unrecognised, or Unsupported Expression for this "
                                   "combination of variable types"),
              std::string::npos);
}

TEST(StackTemporaries, EveryNameIsDeclaredWithTheTypesWords) {
    emission_symbols();
    current_pass = 1;
    for (std::int32_t top : {6, 18, 19, 40}) {
        expression_stack_top = top;
        const std::string name = "PP" + std::to_string(top);
        EXPECT_EQ(new_stack_temporary(top == 19 ? type_double : type_word), name);
        EXPECT_EQ(operation_record.left.name, name);
        EXPECT_TRUE(symbol_exists(name)) << name;
        EXPECT_TRUE(symbol_exists(name + "H")) << name;
        EXPECT_EQ(symbol_exists(name + "HHHHHH"), top == 19) << name;
    }
    expression_stack_top = 30;
    new_stack_temporary(type_float);
    EXPECT_TRUE(symbol_exists("PP30HH"));
    EXPECT_FALSE(symbol_exists("PP30HHHH"));
}
