#include "compiler/statements/Val_and_abs.h"

#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Output_primitives.h"
#include "compiler/library/Library_routine_table.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Scanner.h"
#include "compiler/scan/Source_markers.h"
#include "compiler/statements/Builtin_arguments.h"
#include "compiler/statements/Procedure_management.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/System_variables.h"

#include <string_view>

// The conversion routines read their characters through the input selector, which they load
// themselves; VAL keeps the caller's selector on the stack around the call.

namespace {

const std::string val_result = "WREG2"; // W2:W3

struct Val_conversion {
    std::string_view word;
    std::string_view routine;
};

constexpr Val_conversion val_conversions[] = {
    {"DEC", "valdec__32"},
    {"HEX", "valhex__32"},
    {"BIN", "valbin__32"},
};

const Val_conversion* find_val_conversion(const std::string& word) {
    for (const Val_conversion& c : val_conversions)
        if (word == c.word) return &c;
    return nullptr;
}

// The operand whose address is the text into the current symbol. False (after its message)
// when nothing more is to be read.
bool read_val_operand(std::uint8_t in_expression) {
    peek_dotted_item();
    if (item_is_quoted == 0 && item_text == "_CPROC_") {
        if (in_expression != 0) {
            report_error_text_pass3(
                error_code::text,
                "Procedures not supported within an inline command when inside an expression");
            return false;
        }
        return compile_procedure_operand(in_expression);
    }
    read_item();
    if (item_text.empty() && item_is_quoted == 0) {
        report_error_pass3(error_code::item_missing);
        return false;
    }
    resolve_operand(1, item_text);
    return true;
}

// The 32-bit result into the destination; the conversion word names a refused destination.
void store_val_result(std::uint8_t destination_type, const std::string& destination_name,
                      std::int32_t destination_bit, const std::string& conversion_word) {
    switch (destination_type) {
    case type_wreg:
        move_byte_to_byte(val_result, destination_name);
        return;
    case type_float:
    case type_float_array:
    case type_double:
        report_reminder(reminder_code::text, "Value converted in " + destination_name +
                                                 " will be rounded down to a whole number");
        [[fallthrough]];
    case type_byte:
    case type_byte_array:
    case type_word:
    case type_word_array:
    case type_dword:
    case type_dword_array:
    case type_bit:
        store_builtin_result(Builtin_result::dword, destination_type, destination_name,
                             destination_bit, val_result);
        return;
    default:
        report_error_text_pass3(error_code::unsupported_type, conversion_word);
        return;
    }
}

// From the comma on: the conversion word, its call and the store. False after a message.
bool convert_and_store(std::uint8_t destination_type, const std::string& destination_name,
                       std::int32_t destination_bit) {
    if (!expect_comma()) return false;
    read_word();
    const Val_conversion* conversion = find_val_conversion(item_text);
    if (conversion == nullptr) {
        report_error_text_pass3(error_code::text,
                                "Unknown Conversion type in Val. Dec, Hex or Bin expected");
        return false;
    }
    request_library_routine(conversion->routine);
    emit_call(std::string(conversion->routine));
    store_val_result(destination_type, destination_name, destination_bit, item_text);
    return true;
}

} // namespace

void compile_val(std::uint8_t in_expression, std::uint8_t destination_type,
                 const std::string& destination_name, std::int32_t destination_bit) {
    const Type_code saved_type = current_symbol_type;
    emit_source_marker();
    declare_system_variable("__ISM");
    emit_instruction("Push __ISM");
    const bool bracket = accept_open_paren();
    if (!read_val_operand(in_expression)) return;
    if (current_symbol_type == type_quoted_string) {
        report_error_pass3(error_code::quoted_string_misplaced);
    } else {
        // Whatever the operand is, its text is taken as the address of the characters.
        load_immediate_to_word(current_symbol_text, "WREG12");
        if (!convert_and_store(destination_type, destination_name, destination_bit)) return;
    }
    if (bracket && !accept_close_paren())
        report_error_text_pass3(error_code::text, "Closing parenthasis missing");
    current_symbol_type = saved_type;
    emit_instruction("Pop __ISM");
}
