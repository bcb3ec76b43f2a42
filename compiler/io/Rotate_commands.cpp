#include "compiler/io/Bit_commands.h"

#include "compiler/emit/File_register_emitters.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Shorthands.h"
#include "compiler/expr/Conversion_move.h"
#include "compiler/expr/Parser.h"
#include "compiler/io/Command_operands.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Macro_names.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/Variable_counter.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace {

// The carry is bit 0 of the status register, named SR on these parts.
const std::string status_register = "SR";
constexpr std::uint8_t carry_bit = 0;

// How the carry goes into the rotation: as it is, cleared first (the shifts that bring in a
// 0), or set first.
enum class Carry_mode : std::uint8_t { as_is, cleared, set };

using File_emitter = void (*)(std::uint8_t size, const std::string& f);

// One instruction of a rotation: the emitter, its size and whether it works on the high word
// (the operand's "HH" name) of a double word.
struct Rotate_step {
    File_emitter emit = nullptr;
    std::uint8_t size = size_word;
    bool high_word = false;
};

// The steps of one rotation; a single-word rotation leaves the second empty.
using Rotate_steps = std::array<Rotate_step, 2>;

// One variable type's rotations, by column: ROL shifting in a 0, ROL through the carry, ROR
// shifting in a 0, ROR through the carry. A double word goes low word first to the left and
// high word first to the right, so the carry runs through both.
struct Rotate_row {
    Type_code type;
    std::array<Rotate_steps, 4> columns;
};

constexpr Rotate_step low(File_emitter e) {
    return {e, size_word, false};
}
constexpr Rotate_step high(File_emitter e) {
    return {e, size_word, true};
}
constexpr Rotate_step byte(File_emitter e) {
    return {e, size_byte, false};
}

const Rotate_row rotate_table[] = {
    {type_byte, {{{byte(emit_sl_f)}, {byte(emit_rlc_f)}, {byte(emit_lsr_f)}, {byte(emit_rrc_f)}}}},
    {type_word, {{{low(emit_sl_f)}, {low(emit_rlc_f)}, {low(emit_lsr_f)}, {low(emit_rrc_f)}}}},
    {type_dword,
     {{{low(emit_sl_f), high(emit_rlc_f)},
       {low(emit_rlc_f), high(emit_rlc_f)},
       {high(emit_lsr_f), low(emit_rrc_f)},
       {high(emit_rrc_f), low(emit_rrc_f)}}}},
    {type_float,
     {{{low(emit_sl_f), high(emit_rlc_f)},
       {low(emit_rlc_f), high(emit_rlc_f)},
       {high(emit_lsr_f), low(emit_rrc_f)},
       {high(emit_rrc_f), low(emit_rrc_f)}}}},
};

const Rotate_row* rotate_row(Type_code type) {
    for (const Rotate_row& row : rotate_table)
        if (row.type == type) return &row;
    return nullptr;
}

const Rotate_steps& rotate_steps(const Rotate_row& row, std::uint8_t direction, Carry_mode mode) {
    return row.columns[2 * (direction != 0 ? 1 : 0) + (mode == Carry_mode::cleared ? 0 : 1)];
}

void report_unsupported(const std::string& item, const char* command) {
    report_error_text_pass3(error_code::text,
                            "'" + item + "' is an unsupported variable type for " + command);
}

// Kinds that no rotation takes, named in the command's own message.
bool is_refused_variable_kind(Type_code type) {
    switch (type) {
    case type_bit:
    case type_float_constant:
    case type_string:
    case type_quoted_string:
    case type_int_constant:
        return true;
    default:
        return is_array_type(type);
    }
}

// The variable to rotate, resolved into variable, its name as written into item; false after
// an error.
bool read_rotated_variable(const char* command, std::string& item, Value_record& variable) {
    peek_dotted_item();
    if (refuses_macro_operand() || reports_missing_operand()) return false;
    if (operand_is_expression()) {
        report_error_pass3(error_code::expression_misplaced);
        return false;
    }
    if (!read_resolved_operand(item, variable)) return false;
    if (is_refused_variable_kind(variable.type)) {
        report_unsupported(item, command);
        return false;
    }
    return true;
}

// The carry operand after the comma, written into the carry where it needs code; the mode
// the rotation takes, or none after an error.
std::optional<Carry_mode> read_carry_operand(const char* command) {
    peek_dotted_item();
    if (refuses_macro_operand() || reports_missing_operand()) return std::nullopt;
    if (item_is_quoted == 0 && (item_text == "SET" || item_text == "CLEAR")) {
        read_dotted_item();
        if (item_text[0] != 'S') return Carry_mode::cleared;
        emit_set_carry();
        return Carry_mode::set;
    }
    if (operand_is_expression()) {
        compile_expression(type_word, "WREG0", 0, false);
        move_word_to_bit("WREG0", status_register, carry_bit);
        return Carry_mode::as_is;
    }
    std::string item;
    Value_record carry;
    if (!read_resolved_operand(item, carry)) return std::nullopt;
    const std::string& text = carry.text;
    switch (carry.type) {
    case type_float:
    case type_double:
    case type_byte_array:
    case type_word_array:
    case type_dword_array:
    case type_float_array:
        report_unsupported(item, command);
        return std::nullopt;
    case type_quoted_string:
        report_error_pass3(error_code::quoted_string_misplaced);
        return std::nullopt;
    case type_int_constant:
        if (parse_integer_literal(text) == 0) return Carry_mode::cleared;
        emit_set_carry();
        return Carry_mode::set;
    case type_byte:
    case type_word:
    case type_dword:
    case type_bit: {
        // Bit 0 of a variable, or the bit itself; the carry named as the operand writes
        // nothing.
        const std::uint8_t bit = carry.type == type_bit ? static_cast<std::uint8_t>(carry.aux) : 0;
        move_value(*value_kind(carry.type), Prefix_kind::bit,
                   {text, bit, status_register, carry_bit});
        return Carry_mode::as_is;
    }
    default:
        report_error_text_pass3(error_code::unsupported_type, item);
        return std::nullopt;
    }
}

} // namespace

void compile_rotate(std::uint8_t direction) {
    emit_source_marker();
    const char* command = direction == 0 ? "Rol" : "Ror";
    std::string item;
    Value_record rotated;
    if (!read_rotated_variable(command, item, rotated)) return;
    const Type_code type = rotated.type;
    const std::string& variable = rotated.text;
    Carry_mode mode = Carry_mode::as_is;
    if (skip_blanks() == ',') {
        if (!expect_comma()) return;
        const std::optional<Carry_mode> carry = read_carry_operand(command);
        if (!carry) return;
        mode = *carry;
    }
    const Rotate_row* row = rotate_row(type);
    if (row == nullptr) {
        report_error_text_pass3(error_code::unsupported_type, item);
        return;
    }
    for (const Rotate_step& step : rotate_steps(*row, direction, mode))
        if (step.emit != nullptr) step.emit(step.size, variable + (step.high_word ? "HH" : ""));
    check_statement_end();
}
