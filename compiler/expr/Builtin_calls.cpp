#include "compiler/expr/Builtin_calls.h"

#include "compiler/assign/Pointer_reads.h"
#include "compiler/assign/String_function_calls.h"
#include "compiler/assign/String_functions.h"
#include "compiler/board/Glcd_reads_and_writes.h"
#include "compiler/board/Hardware_i2c.h"
#include "compiler/board/Keyboard_mouse_infrared.h"
#include "compiler/board/Pulse_commands.h"
#include "compiler/board/Shift_commands.h"
#include "compiler/board/Software_i2c_read.h"
#include "compiler/builtins/Address_and_size.h"
#include "compiler/builtins/Code_reads.h"
#include "compiler/builtins/Fixed_point.h"
#include "compiler/builtins/Float_functions.h"
#include "compiler/builtins/Indexed_table_reads.h"
#include "compiler/builtins/Integer_functions.h"
#include "compiler/builtins/Seed_random_inkey.h"
#include "compiler/builtins/Val_and_abs.h"
#include "compiler/core/Procedure_call_table.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Output_primitives.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Operation_record.h"
#include "compiler/expr/Variable_counter.h"
#include "compiler/io/Bit_commands.h"
#include "compiler/io/Eeprom_and_adc.h"
#include "compiler/io/One_wire.h"
#include "compiler/io/Serial_input.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Expression_scanner.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/scan/Macro_names.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Label_management.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Procedure_records.h"
#include "compiler/symbols/System_variables.h"

#include <unordered_map>
#include <vector>

namespace {

using Args = Builtin_arguments;
using Rule = Builtin_type_rule;
using Temporary = Builtin_temporary;

// LEN's handler takes its type as a Type_code.
void len_function_call(std::uint8_t in_expression, std::uint8_t type, const std::string& name,
                       std::int32_t bit) {
    compile_len_function(in_expression, static_cast<Type_code>(type), name, bit);
}

Builtin_function_row maths_row(std::string_view name, Maths_builtin_handler handler,
                               Type_code type) {
    return {name, handler, Temporary::stack, Rule::fixed, type, Args::maths,
            0,    type,    Rule::fixed,      type};
}

// A handler whose temporary, argument and result share one fixed type.
Builtin_function_row fixed_row(std::string_view name, Builtin_handler handler, Temporary temporary,
                               Args arguments, Type_code type) {
    return {name, handler, temporary, Rule::fixed, type, arguments, 0, type, Rule::fixed, type};
}

Builtin_function_row by_target_row(std::string_view name, Builtin_handler handler,
                                   Rule temporary_rule, Args arguments, Rule result_rule) {
    return {name,      handler, Temporary::stack, temporary_rule, type_none,
            arguments, 0,       type_none,        result_rule,    type_none};
}

Builtin_function_row width_row(std::string_view name, Builtin_handler handler, Temporary temporary,
                               Args arguments, int width, Type_code temporary_type,
                               Type_code argument_type, Type_code result_type) {
    return {name,      handler, temporary,     Rule::fixed, temporary_type,
            arguments, width,   argument_type, Rule::fixed, result_type};
}

Builtin_function_row special_row(std::string_view name, Args arguments) {
    return {name, std::monostate{}, Temporary::none, Rule::fixed, type_none, arguments,
            0,    type_none,        Rule::fixed,     type_none};
}

std::vector<Builtin_function_row> make_builtin_function_table() {
    std::vector<Builtin_function_row> t;
    const auto stack = Temporary::stack;
    const auto expression = Temporary::expression;
    const std::pair<std::string_view, Maths_builtin_handler> float_functions[] = {
        {"SIN", compile_sin},          {"COS", compile_cos},     {"TAN", compile_tan},
        {"ATAN", compile_atan},        {"ASIN", compile_asin},   {"ACOS", compile_acos},
        {"LOG", compile_log},          {"LOG10", compile_log10}, {"EXP", compile_exp},
        {"SQR", compile_sqr},          {"FLOOR", compile_floor}, {"CEIL", compile_ceil},
        {"ATAN2", compile_atan2},      {"MODF", compile_modf},   {"FROUND", compile_fround},
        {"FNEAREST", compile_fnearest}};
    for (const auto& [name, handler] : float_functions)
        t.push_back(maths_row(name, handler, type_float));
    const std::pair<std::string_view, Maths_builtin_handler> double_functions[] = {
        {"DSIN", compile_dsin},        {"DCOS", compile_dcos},     {"DTAN", compile_dtan},
        {"DATAN", compile_datan},      {"DASIN", compile_dasin},   {"DACOS", compile_dacos},
        {"DLOG", compile_dlog},        {"DLOG10", compile_dlog10}, {"DEXP", compile_dexp},
        {"DSQR", compile_dsqr},        {"DFLOOR", compile_dfloor}, {"DCEIL", compile_dceil},
        {"DATAN2", compile_datan2},    {"MODD", compile_modd},     {"DROUND", compile_dround},
        {"DNEAREST", compile_dnearest}};
    for (const auto& [name, handler] : double_functions)
        t.push_back(maths_row(name, handler, type_double));

    const Flagged_builtin_handler pow = compile_pow;
    const Flagged_builtin_handler dpow = compile_dpow;
    t.push_back(fixed_row("POW", pow, stack, Args::flagged, type_float));
    t.push_back(fixed_row("DPOW", dpow, stack, Args::flagged, type_double));
    const Flagged_builtin_handler isin = compile_isin;
    const Flagged_builtin_handler icos = compile_icos;
    const Flagged_builtin_handler isqr = compile_isqr;
    t.push_back(fixed_row("ISIN", isin, stack, Args::flagged, type_word));
    t.back().signed_result = true;
    t.push_back(fixed_row("ICOS", icos, stack, Args::flagged, type_word));
    t.back().signed_result = true;
    t.push_back(fixed_row("ISQR", isqr, stack, Args::flagged, type_word));
    const Flagged_builtin_handler abs = compile_abs;
    t.push_back(fixed_row("FABS", abs, stack, Args::flagged, type_float));
    t.push_back(fixed_row("DABS", abs, stack, Args::flagged, type_double));
    t.push_back(by_target_row("ABS", abs, Rule::abs_by_target, Args::flagged, Rule::abs_by_target));
    const Flagged_builtin_handler val = compile_val;
    t.push_back(by_target_row("VAL", val, Rule::word_or_dword_by_target, Args::flagged,
                              Rule::word_or_dword_by_target));
    const Flagged_builtin_handler len = len_function_call;
    t.push_back(by_target_row("LEN", len, Rule::word_or_dword_by_target, Args::flagged,
                              Rule::byte_or_dword_by_target));
    const Typed_builtin_handler addressof = compile_addressof;
    for (const std::string_view name : {"ADDRESSOF", "VARPTR", "PSV_ADDRESSOF"})
        t.push_back(by_target_row(name, addressof, Rule::word_or_dword_by_target, Args::typed,
                                  Rule::word_or_dword_by_target));

    // The 64-bit reads fill a double-sized temporary, but their value counts as a dword.
    const Width_builtin_handler pointer_read = compile_pointer_read;
    const Width_builtin_handler code_pointer_read = compile_code_pointer_read;
    t.push_back(width_row("PTR8", pointer_read, stack, Args::pointer_width, 8, type_word, type_word,
                          type_byte));
    t.push_back(width_row("PTR16", pointer_read, stack, Args::pointer_width, 16, type_word,
                          type_word, type_word));
    t.push_back(width_row("PTR32", pointer_read, stack, Args::pointer_width, 32, type_dword,
                          type_dword, type_dword));
    t.push_back(width_row("PTR64", pointer_read, stack, Args::pointer_width, 64, type_double,
                          type_dword, type_dword));
    t.push_back(width_row("CPTR8", code_pointer_read, stack, Args::pointer_width, 8, type_word,
                          type_byte, type_byte));
    t.push_back(width_row("CPTR16", code_pointer_read, stack, Args::pointer_width, 16, type_word,
                          type_word, type_word));
    t.push_back(width_row("CPTR32", code_pointer_read, stack, Args::pointer_width, 32, type_dword,
                          type_dword, type_dword));
    t.push_back(width_row("CPTR64", code_pointer_read, stack, Args::pointer_width, 64, type_double,
                          type_dword, type_dword));

    const std::pair<std::string_view, Flagged_builtin_handler> word_functions[] = {
        {"DCD", compile_dcd},       {"NCD", compile_ncd},    {"RANDOM", compile_random},
        {"ADIN", compile_adin},     {"RCIN", compile_rcin},  {"COUNTER", compile_counter},
        {"PULSIN", compile_pulsin}, {"CREAD", compile_cread}};
    for (const auto& [name, handler] : word_functions)
        t.push_back(fixed_row(name, handler, expression, Args::flagged, type_word));
    const Flagged_builtin_handler cread = compile_cread;
    t.push_back(fixed_row("LREAD", cread, expression, Args::flagged, type_byte));
    const std::pair<std::string_view, Flagged_builtin_handler> byte_functions[] = {
        {"DIG", compile_dig}, {"GETBIT", compile_getbit}, {"POT", compile_pot}};
    for (const auto& [name, handler] : byte_functions)
        t.push_back(fixed_row(name, handler, expression, Args::flagged, type_byte));
    const std::pair<std::string_view, Typed_builtin_handler> infrared_functions[] = {
        {"IRIN", compile_irin}, {"RC5IN", compile_rc5in}, {"SONYIN", compile_sonyin}};
    for (const auto& [name, handler] : infrared_functions)
        t.push_back(fixed_row(name, handler, expression, Args::typed, type_word));
    const std::pair<std::string_view, Typed_builtin_handler> input_functions[] = {
        {"SHIN", compile_shiftin_function},
        {"SHIFTIN", compile_shiftin_function},
        {"BUSIN", compile_busin_function},
        {"HBUSIN", compile_hbusin_function},
        {"OREAD", compile_oread_function},
        {"EREAD", compile_eread},
        {"GETPIN", compile_getpin},
        {"INKEY", compile_inkey},
        {"MOUSE_IN", compile_mouse_in},
        {"KEYBOARD_IN", compile_keyboard_in},
        {"RSIN", compile_rsin_function},
        {"HRSIN", compile_hrsin1_function},
        {"HRSIN1", compile_hrsin1_function},
        {"HRSIN2", compile_hrsin2_function},
        {"HRSIN3", compile_hrsin3_function},
        {"HRSIN4", compile_hrsin4_function},
        {"INRESERVE1", compile_inreserve1_function},
        {"INRESERVE2", compile_inreserve2_function},
        {"INRESERVE3", compile_inreserve3_function},
        {"INRESERVE4", compile_inreserve4_function},
        {"PIXEL", compile_pixel},
        {"LCDREAD", compile_lcdread}};
    for (const auto& [name, handler] : input_functions)
        t.push_back(fixed_row(name, handler, expression, Args::typed, type_byte));
    const Width_builtin_handler cread_typed = compile_cread_typed;
    const std::pair<int, Type_code> widths[] = {{8, type_byte}, {16, type_word}, {32, type_dword}};
    for (const auto& [width, type] : widths) {
        const std::string_view names[3][2] = {
            {"CREAD8", "LREAD8"}, {"CREAD16", "LREAD16"}, {"CREAD32", "LREAD32"}};
        for (const std::string_view name : names[width == 8 ? 0 : width == 16 ? 1 : 2])
            t.push_back(width_row(name, cread_typed, expression, Args::flagged_width, width, type,
                                  type, type));
    }
    const Temporary_builtin_handler to_fix8_8 = compile_to_fix8_8;
    t.push_back(fixed_row("FLOATTOFIX8_8", to_fix8_8, expression, Args::temporary_only, type_word));
    t.push_back(fixed_row("INTTOFIX8_8", to_fix8_8, expression, Args::temporary_only, type_word));

    t.push_back(special_row("SIZEOF", Args::sizeof_operand));
    Builtin_function_row procedure = special_row("_CPROC_", Args::procedure_call);
    procedure.temporary = stack;
    t.push_back(procedure);
    return t;
}

const std::vector<Builtin_function_row>& builtin_function_table() {
    static const std::vector<Builtin_function_row> table = make_builtin_function_table();
    return table;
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
    record_temporary_sign(t, row.signed_result);
    call_handler(row, builtin_argument_type(row, target), t);
    const Type_code result = builtin_result_type(row, target);
    current_symbol_type = result;
    current_value.type = result;
    current_value.name = t;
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
    resolve_operand(1, item_text);
    const std::int32_t size = resolved_operand_size(quoted_length, current_symbol_text);
    current_symbol_type = type_int_constant;
    current_value.name = std::to_string(size);
    current_value.type = type_int_constant;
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
    const auto holding = [&result](const std::string& name) {
        const bool integer = result.result_type == type_byte || result.result_type == type_word ||
                             result.result_type == type_dword;
        record_temporary_sign(name, integer && result.result_signed == 1);
        return name;
    };
    switch (result.result_type) {
    case type_byte:
        // The byte widened by its sign is the value the expression works with.
        t = holding(new_stack_temporary(type_word));
        move_byte_to_word(source, t);
        value_type = type_word;
        break;
    case type_word:
        t = holding(new_stack_temporary(type_word));
        move_word_to_word(source, t);
        break;
    case type_dword:
        t = holding(new_stack_temporary(type_dword));
        move_dword_to_dword(source, t);
        break;
    case type_bit:
        t = holding(new_stack_temporary(type_word));
        move_bit_to_word(source, static_cast<std::uint8_t>(result.result_aux & 0xFF), t);
        value_type = type_word;
        break;
    case type_float:
        t = holding(new_stack_temporary(type_float));
        move_float_to_float(source, t);
        break;
    case type_double:
        t = holding(new_stack_temporary(type_double));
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
    describe_procedure_result(result);
    Type_code value_type = static_cast<Type_code>(result.result_type);
    const std::string t = move_result_to_temporary(result, value_type);
    // Declaring the temporary left a word's type as the current symbol's: the result's own
    // type is what a sign before the call applies to.
    current_symbol_type = value_type;
    current_value.type = value_type;
    current_value.name = t;
    next_expr_char();
    skip_expr_blanks();
    return true;
}

} // namespace

std::span<const Builtin_function_row> builtin_function_rows() {
    return builtin_function_table();
}

const Builtin_function_row* find_builtin_function(std::string_view name) {
    // Every name an expression reads comes here: look it up by hash, first row of a name first.
    static const std::unordered_map<std::string_view, const Builtin_function_row*> index = [] {
        std::unordered_map<std::string_view, const Builtin_function_row*> rows;
        for (const Builtin_function_row& row : builtin_function_table())
            rows.emplace(row.name, &row);
        return rows;
    }();
    const auto found = index.find(name);
    return found == index.end() ? nullptr : found->second;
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
    s.left_type = operation_record.left_type;
    s.left_bit = operation_record.left_bit;
    s.left_text = operation_record.left_text;
    s.left_unsigned_dword = operation_record.left_unsigned_dword;
    s.operation_counter = operation_counter;
    s.operand_count = expression_operand_count;
    s.stack_top = expression_stack_top;
    for (int i = 0; i < saved_stack_entries; ++i)
        s.stack[static_cast<std::size_t>(i)] = expression_stack_entry(i);
    s.pending_sign = pending_sign;
    s.has_dword = has_dword;
    s.has_float = has_float;
    s.has_double = has_double;
    s.is_signed = expression_is_signed;
    s.has_call = expression_has_call;
    return s;
}

void restore_enclosing_expression(const Enclosing_expression_state& s) {
    operation_record.target_type = s.target_type;
    operation_record.target_bit = s.target_bit;
    operation_record.target_name = s.target_name;
    operation_record.left_type = s.left_type;
    operation_record.left_bit = s.left_bit;
    operation_record.left_text = s.left_text;
    operation_record.left_unsigned_dword = s.left_unsigned_dword;
    operation_counter = s.operation_counter;
    expression_operand_count = s.operand_count;
    expression_stack_top = s.stack_top;
    for (int i = 0; i < saved_stack_entries; ++i)
        expression_stack_entry(i) = s.stack[static_cast<std::size_t>(i)];
    pending_sign = s.pending_sign;
    has_dword = s.has_dword;
    has_float = s.has_float;
    has_double = s.has_double;
    expression_is_signed = s.is_signed;
    expression_has_call = s.has_call;
}

bool compile_builtin_call(const std::string& name) {
    mangle_short_name(item_text);
    // A built-in's name is no symbol, and resolving one leaves the sign of the last symbol
    // resolved (often the previous statement's): a built-in makes the expression signed by
    // its result only.
    current_symbol_signed = 0;
    resolve_operand(0, item_text);
    if (current_symbol_signed == 1) expression_is_signed = 1;
    if (current_symbol_type == type_string && scan_char == '[')
        current_symbol_type = type_byte_array;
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
    restore_enclosing_expression(saved);
    // A signed result makes the operations on it signed.
    if (compiled && value_is_signed(current_value.name, current_value.type))
        expression_is_signed = 1;
    return compiled;
}

std::int32_t resolved_operand_size(std::uint32_t quoted, const std::string& label) {
    // SIZEOF's own rule; an operand it does not size counts as a word here.
    return operand_size(quoted, label).value_or(2);
}
