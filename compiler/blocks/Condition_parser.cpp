#include "compiler/blocks/Condition_parser.h"

#include "compiler/blocks/Comparison_selector.h"
#include "compiler/blocks/Condition_operands.h"
#include "compiler/blocks/Condition_scanner.h"
#include "compiler/blocks/Condition_state.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Branches.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/expr/Parser.h"
#include "compiler/scan/Current_line.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/System_variables.h"
#include "compiler/symbols/Variable_counter.h"

#include <string>

namespace {

// The next token, with the position before it kept so that an operand starting there can be
// read again from its first character.
void read_token_keeping_position() {
    condition_saved_position = scan_pos;
    next_condition_token();
}

bool is_joining_keyword(const std::string& token) {
    return token == "AND" || token == "OR" || token == "XOR";
}

// One operand, read again from its first character by the operand parser.
void parse_relation_operand() {
    scan_pos = condition_saved_position;
    // An operator written straight before the operand: the look-ahead already held the
    // operand's first character.
    const char before = upper_char_at(scan_pos - 2);
    if (before == '=' || before == '<' || before == '>') --scan_pos;
    relation_operand_count = static_cast<std::uint8_t>(prescan_expression());
    parse_condition_operand("");
    if (upper_char_at(scan_pos - 2) == ')') --scan_pos;
}

void parse_right_operand() {
    ++relation_count;
    parse_relation_operand();
    condition_operand_slot = 1;
}

bool is_integer_side_letter(const std::string& letter) {
    return letter == "B" || letter == "W" || letter == "D" || letter == "T";
}

bool is_ordering(const std::string& code) {
    return code == "G" || code == "L" || code == "GE" || code == "LE";
}

// Whether the side makes the relation signed: a signed value, or an integer constant written
// with a minus in an ordering against a byte, word, dword or bit side (below every unsigned
// value).
// An equality with such a constant keeps its bitwise reading: W = -1 holds for $FFFF.
bool side_makes_relation_signed(const Relation_side& side, const Relation_side& other,
                                const std::string& code) {
    return holds_signed_value(side) ||
           (is_signed_constant(side) && is_ordering(code) && is_integer_side_letter(other.letter));
}

// The relation's operator code, signed when either operand holds a signed value (a constant
// without a minus takes the other side's reading), then its key and code.
void compile_relation_with(const char* code, const std::string& label) {
    const bool is_signed = side_makes_relation_signed(relation_sides[1], relation_sides[2], code) ||
                           side_makes_relation_signed(relation_sides[2], relation_sides[1], code);
    signed_compare_flag = is_signed ? 1 : 0;
    type_letters[3] = (is_signed ? std::string("S") : std::string()) + code;
    build_compare_key();
    compile_relation(compare_key, label);
}

// After the left operand: the operator, written in one or two tokens, then the right operand.
void parse_relation(const std::string& label) {
    parse_relation_operand();
    const std::string op = condition_token;
    read_token_keeping_position();
    const char* code = nullptr;
    if (op == "=") {
        if (condition_token == "=") read_token_keeping_position();
        code = "E";
    } else if (op == "<") {
        if (condition_token == "=") {
            read_token_keeping_position();
            code = "LE";
        } else if (condition_token == ">") {
            read_token_keeping_position();
            if (condition_token == "=") read_token_keeping_position();
            code = "NE";
        } else {
            code = "L";
        }
    } else if (op == "!") {
        if (condition_token == "=") read_token_keeping_position();
        code = "NE";
    } else {
        // ">", and any other token taken as its place.
        if (condition_token == "=") {
            read_token_keeping_position();
            code = "GE";
        } else {
            code = "G";
        }
    }
    parse_right_operand();
    compile_relation_with(code, label);
}

// The per-relation state freed for the next term, and the value so far kept on the stack.
void start_term() {
    clear_condition_operand_slots();
    expression_temp_counter = condition_temp_base;
    emit_instruction("Mov.w W0,[W15++]");
}

// The value of the term combined with the one pushed for it.
void combine_term(const char* instruction) {
    emit_instruction(instruction);
    signed_compare_flag = 0;
    left_operand_type = type_word;
    condition_operand_slot = 1;
}

// [NOT] relation. NOT inverts the value of its own relation, which it forces to be a value.
void parse_not_factor(const std::string& label) {
    if (condition_token != "NOT") {
        parse_relation(label);
        return;
    }
    condition_not_seen = 1;
    read_token_keeping_position();
    parse_relation(label);
    emit_instruction("Xor.w #1,W0");
}

void parse_and_chain(const std::string& label) {
    parse_not_factor(label);
    while (condition_token == "AND") {
        start_term();
        read_token_keeping_position();
        parse_not_factor(label);
        combine_term("And.w W0,[--W15],W0");
    }
}

} // namespace

void parse_condition(const std::string& label) {
    left_operand_type = type_word;
    parse_and_chain(label);
    while (condition_token == "OR" || condition_token == "XOR") {
        const bool is_or = condition_token == "OR";
        start_term();
        read_token_keeping_position();
        parse_and_chain(label);
        combine_term(is_or ? "Ior.w W0,[--W15],W0" : "Xor.w W0,[--W15],W0");
    }
}

std::string new_block_label() {
    ++label_counter;
    return "_lbl__" + std::to_string(label_counter);
}

void place_block_label(const std::string& label) {
    if (!label.empty()) emit_label(label);
}

void emit_block_goto(const std::string& label) {
    emit_goto(label);
}

void emit_branch_if_value_zero(const std::string& label) {
    emit_bra_z(label);
}

void emit_branch_if_value_nonzero(const std::string& label) {
    emit_bra_nz(label);
}

void expect_block_keyword(const std::string& keyword) {
    if (condition_token == keyword) {
        next_condition_token();
        return;
    }
    const std::string message = keyword == "WEND"    ? "While without corresponding Wend"
                                : keyword == "UNTIL" ? "Repeat without corresponding Until"
                                                     : "Expected " + keyword;
    report_condition_error(message, statement_file_name, statement_line_number);
}

void build_compare_key() {
    compare_key = type_letters[3] + type_letters[1] + type_letters[2];
}

void compile_relation(const std::string& key, const std::string& label) {
    Compare_mode mode = compare_mode::jump_when_false;
    if (is_joining_keyword(condition_token) || relation_count >= 2 || condition_not_seen == 1)
        mode = compare_mode::value;
    else if (jump_if_true_mode == 1)
        mode = compare_mode::jump_when_true;

    // The texts and bit numbers the members are given are the sides' values' own.
    const Value_record& left = relation_sides[1].value;
    const Value_record& right = relation_sides[2].value;

    Relation_sides sides;
    sides.left_letter = type_letters[1];
    sides.right_letter = type_letters[2];
    sides.operator_code = type_letters[3];
    sides.left_minus = relation_sides[1].magnitude_text;
    sides.right_minus = relation_sides[2].magnitude_text;
    sides.left_unsigned = holds_unsigned_integer(relation_sides[1]);
    sides.right_unsigned = holds_unsigned_integer(relation_sides[2]);
    sides.left_signed = holds_signed_value(relation_sides[1]);
    sides.right_signed = holds_signed_value(relation_sides[2]);
    select_comparison_generator(
        mode, key, left.text, left.bit, right.text, right.bit, label, sides,
        {condition_operand_slot, condition_operand_names[1], condition_operand_names[2]});
    // The marks belong to this relation alone; the next relation fills both sides anew.
    negative_constant_marks = {};
}

void start_condition_scan() {
    condition_saved_position = scan_pos;
    next_condition_char();
    skip_condition_blanks();
}

void begin_condition(const std::string& file, std::int32_t line) {
    jump_if_true_mode = 0;
    signed_compare_flag = 0;
    previous_condition_token.clear();
    condition_char = 0;
    negative_constant_flag = ' ';
    statement_file_name = file;
    statement_line_number = line;
    clear_condition_operand_slots();
    relation_count = 0;
    relation_operand_count = 0;
    condition_not_seen = 0;
}

void compile_condition(const std::string& label, bool jump_when_true) {
    condition_temp_base = static_cast<std::uint8_t>(expression_temp_counter & 0xFF);
    jump_if_true_mode = jump_when_true ? 1 : 0;
    parse_condition(label);
    jump_if_true_mode = 0;
    expression_temp_counter = condition_temp_base;
    if (relation_count > 1 || condition_not_seen == 1) {
        if (jump_when_true)
            emit_branch_if_value_nonzero(label);
        else
            emit_branch_if_value_zero(label);
    }
}
