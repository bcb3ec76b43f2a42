#include "compiler/expr/Builtin_calls.h"

#include "compiler/core/Builtin_call_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/core/Procedure_call_table.h"
#include "compiler/core/Unfilled_table.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Operation_record.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Expression_scanner.h"
#include "compiler/symbols/Label_management.h"
#include "compiler/symbols/Macro_names.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Procedure_records.h"
#include "compiler/symbols/System_variables.h"
#include "compiler/symbols/Variable_counter.h"
#include "platform/Text_list.h"

#include <unordered_map>

namespace {

using Args = Builtin_arguments;
using Rule = Builtin_type_rule;
using Temporary = Builtin_temporary;

// The rows, handed in at start by compiler/shell/State_creation, and their index by name (the
// first row of a name first).
std::span<const Builtin_function_row> function_rows;
std::unordered_map<std::string_view, const Builtin_function_row*, TextHash> function_index;
bool function_rows_set = false;

std::span<const Builtin_function_row> builtin_function_table() {
    if (!function_rows_set) report_unfilled_table("built-in function");
    return function_rows;
}

Type_code type_by_rule(Rule rule, Type_code fixed, std::int32_t target) {
    const bool narrow = target == type_byte || target == type_word;
    switch (rule) {
    case Rule::fixed:
        return fixed;
    case Rule::abs_by_target:
        if (narrow) return type_word;
        if (target == type_float || target == type_double) return static_cast<Type_code>(target);
        return type_dword;
    case Rule::word_or_dword_by_target:
        return narrow ? type_word : type_dword;
    case Rule::byte_or_dword_by_target:
        return narrow ? type_byte : type_dword;
    }
    return fixed;
}

void call_handler(const Builtin_function_row& row, Type_code type, const std::string& t) {
    switch (row.arguments) {
    case Args::maths:
        std::get<Maths_builtin_handler>(row.handler)(1, 1, type, t, 0);
        break;
    case Args::flagged:
        std::get<Flagged_builtin_handler>(row.handler)(1, type, t, 0);
        break;
    case Args::typed:
        std::get<Typed_builtin_handler>(row.handler)(type, t, 0);
        break;
    case Args::pointer_width:
        std::get<Width_builtin_handler>(row.handler)(0, row.width, type, t, 0);
        break;
    case Args::flagged_width:
        std::get<Width_builtin_handler>(row.handler)(1, row.width, type, t, 0);
        break;
    case Args::temporary_only:
        std::get<Temporary_builtin_handler>(row.handler)(t);
        break;
    case Args::signed_flagged:
        std::get<Maths_builtin_handler>(row.handler)(1, 0, type, t, 0);
        break;
    case Args::signed_typed:
        std::get<Flagged_builtin_handler>(row.handler)(type, 0, t, 0);
        break;
    case Args::signed_flagged_width:
        std::get<Signed_width_builtin_handler>(row.handler)(1, row.width, 0, type, t, 0);
        break;
    case Args::sizeof_operand:
    case Args::procedure_call:
        break;
    }
}

// A row with a handler: the value goes into the row's temporary, which becomes the current
// value with the row's result type.
void compile_handler_row(const Builtin_function_row& row) {
    const std::int32_t target = operation_record.target_type;
    const Type_code temporary_type = builtin_temporary_type(row, target);
    const std::string t = row.temporary == Temporary::stack ? new_stack_temporary(temporary_type)
                                                            : next_expression_temp(temporary_type);
    call_handler(row, builtin_argument_type(row, target), t);
    const Type_code result = builtin_result_type(row, target);
    current_value.type = result;
    current_value.name = t;
    current_value.is_signed = row.signed_result;
    next_expr_char();
    skip_expr_blanks();
}

// SIZEOF item or SIZEOF(item): the size becomes a constant operand. False when refused.
bool compile_sizeof() {
    const bool opened = accept_open_paren();
    peek_dotted_item();
    if (find_macro(0, item_text)) {
        report_error_text_pass3(error_code::macro_call_misplaced, item_text);
        return false;
    }
    read_dotted_item();
    if (item_text.empty()) {
        report_error_pass3(error_code::item_missing);
        return false;
    }
    const Value_record operand = resolve_value(1, item_text);
    const std::int32_t size = resolved_operand_size(operand, quoted_length, operand.text);
    current_value.name = std::to_string(size);
    current_value.type = type_int_constant;
    current_value.is_signed = false;
    if (opened && !accept_close_paren())
        report_error_text_pass3(error_code::text, "Closing parenthasis missing");
    next_expr_char();
    skip_expr_blanks();
    return true;
}

// The result variable into a fresh stack temporary by its type; "" for a type without one. A
// bit result becomes a word holding 0 or 1, so the operand is that word, not a bit whose bit
// number would be stale.
std::string move_result_to_temporary(const Procedure_result& result, Type_code& value_type) {
    const std::string& source = result.result_text;
    std::string t;
    // The temporary holds the result with its declared sign.
    const bool result_signed = result.result_signed == 1;
    switch (result.result_type) {
    case type_byte:
        // The byte widened by its sign is the value the expression works with.
        t = new_stack_temporary(type_word);
        move_byte_to_word(source, t, {result_signed, result_signed});
        value_type = type_word;
        break;
    case type_word:
        t = new_stack_temporary(type_word);
        move_word_to_word(source, t);
        break;
    case type_dword:
        t = new_stack_temporary(type_dword);
        move_dword_to_dword(source, t);
        break;
    case type_bit:
        t = new_stack_temporary(type_word);
        move_bit_to_word(source, static_cast<std::uint8_t>(result.result_aux & 0xFF), t);
        value_type = type_word;
        break;
    case type_float:
        t = new_stack_temporary(type_float);
        move_float_to_float(source, t);
        break;
    case type_double:
        t = new_stack_temporary(type_double);
        move_double_to_double(source, t);
        break;
    default:
        report_error_text_pass3(error_code::unsupported_type, source);
        break;
    }
    return t;
}

// _CPROC_ <name>(arguments): the call, with W12 kept across it, and its result as the
// current value. False when the name is no procedure or it returns nothing.
bool compile_procedure_result() {
    peek_dotted_word();
    const std::string procedure = item_text;
    Procedure_result result;
    if (!find_procedure_with_result(procedure, result)) return false;
    emit_instruction("Push.d W12");
    read_word();
    call_procedure(1, 1, procedure);
    emit_instruction("Pop.d W12");
    Type_code value_type = static_cast<Type_code>(result.result_type);
    const std::string t = move_result_to_temporary(result, value_type);
    // The result's own type is what a sign before the call applies to.
    current_value.type = value_type;
    current_value.name = t;
    const bool integer = result.result_type == type_byte || result.result_type == type_word ||
                         result.result_type == type_dword;
    current_value.is_signed = integer && result.result_signed == 1;
    next_expr_char();
    skip_expr_blanks();
    return true;
}

} // namespace

std::span<const Builtin_function_row> builtin_function_rows() {
    return builtin_function_table();
}

void set_builtin_function_rows(std::span<const Builtin_function_row> rows) {
    function_rows = rows;
    function_index.clear();
    for (const Builtin_function_row& row : rows) function_index.emplace(row.name, &row);
    function_rows_set = true;
}

const Builtin_function_row* find_builtin_function(std::string_view name) {
    // Every name an expression reads comes here: look it up by hash.
    builtin_function_table();
    const auto found = function_index.find(name);
    return found == function_index.end() ? nullptr : found->second;
}

Type_code builtin_temporary_type(const Builtin_function_row& row, std::int32_t target_type) {
    return type_by_rule(row.temporary_rule, row.temporary_type, target_type);
}

Type_code builtin_argument_type(const Builtin_function_row& row, std::int32_t target_type) {
    return row.argument_type == type_none ? builtin_temporary_type(row, target_type)
                                          : row.argument_type;
}

Type_code builtin_result_type(const Builtin_function_row& row, std::int32_t target_type) {
    return type_by_rule(row.result_rule, row.result_type, target_type);
}

Enclosing_expression_state save_enclosing_expression() {
    Enclosing_expression_state s;
    s.target_type = operation_record.target_type;
    s.target_bit = operation_record.target_bit;
    s.target_name = operation_record.target_name;
    s.left = operation_record.left;
    s.operation_counter = operation_counter;
    s.operand_count = expression_operand_count;
    s.stack_top = expression_stack_top;
    for (int i = 0; i < saved_stack_entries; ++i)
        s.stack[static_cast<std::size_t>(i)] = expression_stack_entry(i);
    s.pending_sign = pending_sign;
    s.has_dword = has_dword;
    s.has_float = has_float;
    s.has_double = has_double;
    s.has_call = expression_has_call;
    return s;
}

void restore_enclosing_expression(const Enclosing_expression_state& s) {
    operation_record.target_type = s.target_type;
    operation_record.target_bit = s.target_bit;
    operation_record.target_name = s.target_name;
    operation_record.left = s.left;
    operation_counter = s.operation_counter;
    expression_operand_count = s.operand_count;
    expression_stack_top = s.stack_top;
    for (int i = 0; i < saved_stack_entries; ++i)
        expression_stack_entry(i) = s.stack[static_cast<std::size_t>(i)];
    pending_sign = s.pending_sign;
    has_dword = s.has_dword;
    has_float = s.has_float;
    has_double = s.has_double;
    expression_has_call = s.has_call;
}

bool compile_builtin_call(const std::string& name) {
    mangle_short_name(item_text);
    // A built-in's name is no symbol; it is resolved as any name is, and a built-in's value is
    // signed by its result only.
    resolve_value(0, item_text);
    const Builtin_function_row* row = find_builtin_function(name);
    if (row == nullptr) return false;

    const Enclosing_expression_state saved = save_enclosing_expression();
    // The handlers read with the statement scanner, which starts at scan_pos: put it back on
    // scan_char, the first character after the name.
    if (scan_pos > 0) --scan_pos;
    bool compiled = true;
    if (row->arguments == Args::sizeof_operand)
        compiled = compile_sizeof();
    else if (row->arguments == Args::procedure_call)
        compiled = compile_procedure_result();
    else
        compile_handler_row(*row);
    // A refusal has changed nothing of the saved state, so putting it back is harmless there.
    // A signed result makes the operations on it signed: its value carries the sign.
    restore_enclosing_expression(saved);
    return compiled;
}

std::int32_t resolved_operand_size(const Value_record& operand, std::uint32_t quoted,
                                   const std::string& label) {
    // SIZEOF's own rule; an operand it does not size counts as a word here.
    return builtin_operand_size(operand.type, operand.aux, operand.text, quoted, label).value_or(2);
}
