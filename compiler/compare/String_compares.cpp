#include "compiler/compare/String_compares.h"

#include "compiler/assign/String_functions.h"
#include "compiler/compare/Compare_conventions.h"
#include "compiler/core/Declare_setting_values.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Branches.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/scan/Diagnostics.h"

#include <string>

namespace {

using S = String_operand;
using Shape = String_compare_shape;

// The zero flag, bit 1 of the status register: the jump routines leave it set when the two
// strings are equal.
constexpr const char* status_register = "SR";
constexpr std::uint8_t zero_flag_bit = 1;

constexpr bool eq = true, ne = false;
constexpr bool jump = false, value = true;

// clang-format off
constexpr String_compare_row rows[] = {
    // The library calls: the strings into W6 and W4, then the routine.
    {"cmpeq_string_string", eq, jump, S::string, S::string, Shape::library_call, "__string_string_comparison"},
    {"cmpne_string_string", ne, jump, S::string, S::string, Shape::library_call, "__string_string_comparison"},
    {"cmpeq_string_code", eq, jump, S::string, S::code, Shape::library_call, "__code_string_comparison"},
    {"cmpne_string_code", ne, jump, S::string, S::code, Shape::library_call, "__code_string_comparison"},
    {"cmpeq_string_label", eq, jump, S::string, S::label, Shape::library_call, "__code_string_comparison"},
    {"cmpne_string_label", ne, jump, S::string, S::label, Shape::library_call, "__code_string_comparison"},
    {"cmpeq_label_code", eq, jump, S::label, S::code, Shape::library_call, "__code_code_comparison"},
    {"cmpne_label_code", ne, jump, S::label, S::code, Shape::library_call, "__code_code_comparison"},
    {"bool_cmpeq_string_string", eq, value, S::string, S::string, Shape::library_call, "__string_string_comparison_eq"},
    {"bool_cmpne_string_string", ne, value, S::string, S::string, Shape::library_call, "__string_string_comparison_ne"},
    {"bool_cmpeq_string_code", eq, value, S::string, S::code, Shape::library_call, "__code_string_comparison_eq"},
    {"bool_cmpne_string_code", ne, value, S::string, S::code, Shape::library_call, "__code_string_comparison_ne"},
    {"bool_cmpeq_string_label", eq, value, S::string, S::label, Shape::library_call, "__code_string_comparison_eq"},
    {"bool_cmpne_string_label", ne, value, S::string, S::label, Shape::library_call, "__code_string_comparison_ne"},
    {"bool_cmpeq_label_code", eq, value, S::label, S::code, Shape::library_call, "__code_code_comparison_eq"},
    {"bool_cmpne_label_code", ne, value, S::label, S::code, Shape::library_call, "__code_code_comparison_ne"},
    // The mirrored kinds hand over to the member above with the operands exchanged.
    {"cmpeq_code_string", eq, jump, S::code, S::string, Shape::forward, "cmpeq_string_code"},
    {"cmpne_code_string", ne, jump, S::code, S::string, Shape::forward, "cmpne_string_code"},
    {"cmpeq_label_string", eq, jump, S::label, S::string, Shape::forward, "cmpeq_string_label"},
    {"cmpne_label_string", ne, jump, S::label, S::string, Shape::forward, "cmpne_string_label"},
    {"cmpeq_code_label", eq, jump, S::code, S::label, Shape::forward, "cmpeq_label_code"},
    {"cmpne_code_label", ne, jump, S::code, S::label, Shape::forward, "cmpne_label_code"},
    {"bool_cmpeq_code_string", eq, value, S::code, S::string, Shape::forward, "bool_cmpeq_string_code"},
    {"bool_cmpne_code_string", ne, value, S::code, S::string, Shape::forward, "bool_cmpne_string_code"},
    {"bool_cmpeq_label_string", eq, value, S::label, S::string, Shape::forward, "bool_cmpeq_string_label"},
    {"bool_cmpne_label_string", ne, value, S::label, S::string, Shape::forward, "bool_cmpne_string_label"},
    {"bool_cmpeq_code_label", eq, value, S::code, S::label, Shape::forward, "bool_cmpeq_label_code"},
    {"bool_cmpne_code_label", ne, value, S::code, S::label, Shape::forward, "bool_cmpne_label_code"},
    // A string variable against a character constant.
    {"cmpeq_string_num", eq, jump, S::string, S::num, Shape::constant, {}},
    {"cmpne_string_num", ne, jump, S::string, S::num, Shape::constant, {}},
    {"bool_cmpeq_string_num", eq, value, S::string, S::num, Shape::constant, {}},
    {"bool_cmpne_string_num", ne, value, S::string, S::num, Shape::constant, {}},
};
// clang-format on

void emit_comment(const String_compare_row& row, const Member_arguments& a) {
    if (show_expression_parts == 0) return;
    std::string line = "; " + std::string(row.name) + " " + a.left + "," + a.right;
    if (!row.value) line += "," + a.label;
    emit_line(line);
}

// A quoted operand becomes a new code-memory string constant; its label is the one that
// new_string_constant gives it, formed from the counter before the call.
std::string new_quoted_constant(const std::string& text) {
    const std::string label = "str__lb" + std::to_string(string_constant_counter);
    new_string_constant(text, static_cast<int>(text.size()));
    return label;
}

// A code-memory string into W<n> (its table offset) and, when code memory above 64K is in
// use, its page into W<n+1>.
void load_code_string(const std::string& label, const std::string& wreg) {
    if (access_upper_64k == 1)
        move_label_to_dword(label, wreg);
    else
        move_label_to_word(label, wreg);
}

void load_strings(const String_compare_row& row, const Member_arguments& a) {
    if (row.left == S::string && row.right == S::string) {
        load_immediate_to_word(a.right, "WREG6");
        load_immediate_to_word(a.left, "WREG4");
        return;
    }
    if (row.left == S::string) {
        const std::string code = row.right == S::code ? new_quoted_constant(a.right) : a.right;
        load_immediate_to_word(a.left, "WREG6");
        load_code_string(code, "WREG4");
        return;
    }
    // A label against a quoted string: both in code memory.
    const std::string code = new_quoted_constant(a.right);
    load_code_string(code, "WREG6");
    load_code_string(a.left, "WREG4");
}

void run_library_call(const String_compare_row& row, const Member_arguments& a) {
    emit_comment(row, a);
    load_strings(row, a);
    const std::string routine(row.target);
    request_library_routine(routine);
    emit_call(routine);
    if (!row.value) emit_goto_on_bit(row.equal ? 1 : 0, status_register, zero_flag_bit, a.label);
}

// The constant as the character it stands for; a value no byte holds is refused.
bool read_character_constant(const std::string& text, std::int64_t& character) {
    character = read_compare_constant(text);
    if (character >= 0 && character <= 255) return true;
    report_error_text_pass3(error_code::text,
                            "Only constant values 0 to 255 allowed within a String");
    return false;
}

// W1 := the character, W0 := the string's address.
void load_character_and_string(std::int64_t character, const Member_arguments& a) {
    load_word_constant(std::to_string(character), "WREG1");
    load_immediate_to_word(a.left, "WREG0");
}

// The string equals the character constant when its first byte is that character and the
// byte after it ends the string. The character 0 is the terminator itself: it matches only the
// empty string, whose first byte already ends it, so the byte after is not read.
void jump_when_character_equal(std::int64_t character, const Member_arguments& a) {
    load_character_and_string(character, a);
    emit_instruction("Sub.b W1,[W0++],W1");
    if (character == 0) {
        emit_goto_on_bit(1, status_register, zero_flag_bit, a.label);
        return;
    }
    emit_bra_cond(cond_nz, "1f");
    emit_instruction("Cp0.b [W0]");
    emit_goto_on_bit(1, status_register, zero_flag_bit, a.label);
    emit_line("1:");
}

void jump_when_character_unequal(std::int64_t character, const Member_arguments& a) {
    load_character_and_string(character, a);
    emit_instruction("Cp.b W1,[W0++]");
    emit_goto_on_bit(0, status_register, zero_flag_bit, a.label);
    if (character == 0) return;
    emit_instruction("Cp0.b [W0]");
    emit_goto_on_bit(0, status_register, zero_flag_bit, a.label);
}

void value_when_character_equal(std::int64_t character, const Member_arguments& a) {
    load_character_and_string(character, a);
    emit_instruction("Cp.b W1,[W0++]");
    emit_bra_cond(cond_nz, "1f");
    if (character != 0) emit_instruction("Cp0.b [W0]");
    emit_bra_cond(cond_z, "2f");
    emit_line("1:");
    load_word_constant("0", "WREG0");
    emit_bra("$+4");
    emit_line("2:");
    load_word_constant("1", "WREG0");
}

// The equality jump to "2f" writes 0, a fall through 1.
void value_when_character_unequal(const Member_arguments& a) {
    Member_arguments jump = a;
    jump.label = "2f";
    call_member(member_key("cmpeq_string_num"), jump);
    load_word_constant("1", "WREG0");
    emit_bra("$+4");
    emit_line("2:");
    load_word_constant("0", "WREG0");
}

void run_constant(const String_compare_row& row, const Member_arguments& a) {
    emit_comment(row, a);
    std::int64_t character = 0;
    if (!read_character_constant(a.right, character)) return;
    if (row.value && !row.equal)
        value_when_character_unequal(a);
    else if (row.value)
        value_when_character_equal(character, a);
    else if (row.equal)
        jump_when_character_equal(character, a);
    else
        jump_when_character_unequal(character, a);
}

void run_row(const String_compare_row& row, const Member_arguments& a) {
    switch (row.shape) {
    case Shape::library_call:
        run_library_call(row, a);
        return;
    case Shape::forward:
        emit_comment(row, a);
        call_member(row.target, exchanged_arguments(a));
        return;
    case Shape::constant:
        run_constant(row, a);
        return;
    }
}

} // namespace

std::span<const String_compare_row> string_compare_rows() {
    return rows;
}

void register_string_compare_members() {
    register_member_rows(rows, run_row);
}
