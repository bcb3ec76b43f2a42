#include "compiler/builtins/Address_and_size.h"

#include "compiler/assign/String_functions.h"
#include "compiler/builtins/Builtin_arguments.h"
#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/procedures/Macros.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Label_management.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/Symbol_table.h"

namespace {

const std::string w0 = "WREG0";

void refuse(const std::string& text) {
    report_error_text_pass3(error_code::unsupported_type, text);
}

// The operand as written, for messages.
std::string written_operand;

std::string operand_as_written() {
    return written_operand;
}

// Reads the operand after the keyword, in brackets or not, and resolves it into operand. False
// after a message; opened tells whether a bracket was taken.
bool read_operand(bool& opened, Value_record& operand) {
    opened = accept_open_paren();
    peek_dotted_item();
    if (item_is_quoted == 0 && find_macro(0, item_text)) {
        report_error_text_pass3(error_code::macro_call_misplaced, item_text);
        return false;
    }
    read_dotted_item();
    if (item_text.empty() && item_is_quoted == 0) {
        report_error_pass3(error_code::item_missing);
        return false;
    }
    written_operand = item_text_as_written.empty() ? item_text : item_text_as_written;
    operand = resolve_value(1, item_text);
    return true;
}

void close_operand(bool opened) {
    if (opened && !accept_close_paren())
        report_error_text_pass3(error_code::text, "Closing parenthasis missing");
}

// The next string constant's label, the constant made from the quoted operand.
std::string quoted_operand_label(const Value_record& quoted) {
    const std::string label = "str__lb" + std::to_string(string_constant_counter);
    new_string_constant(quoted.text, static_cast<int>(quoted_length));
    return label;
}

// A code-memory address into the destination: the label movers write the table-read form of
// a code label and the PSV form of a PSV table; psv asks for the PSV form whatever the label.
// A float or double receives the address as a number through W0:W1 where real is set.
void load_code_address(const std::string& label, bool psv, bool real, std::uint8_t type,
                       const std::string& dest) {
    switch (element_store_type(type)) {
    case type_byte:
        psv ? move_psv_label_to_byte(label, dest) : move_label_to_byte(label, dest);
        return;
    case type_word:
        psv ? move_psv_label_to_word(label, dest) : move_label_to_word(label, dest);
        return;
    case type_dword:
        psv ? move_psv_label_to_dword(label, dest) : move_label_to_dword(label, dest);
        return;
    case type_qword:
        psv ? move_psv_label_to_qword(label, dest) : move_label_to_qword(label, dest);
        return;
    case type_float:
    case type_double:
        if (!real) {
            refuse(operand_as_written());
            return;
        }
        psv ? move_psv_label_to_dword(label, w0) : move_label_to_dword(label, w0);
        if (element_store_type(type) == type_float)
            convert_dword_to_float(w0, dest, false);
        else
            convert_dword_to_double(w0, dest, false);
        return;
    case type_bit:
    case type_string:
        refuse(operand_as_written());
        return;
    default:
        // No store for this destination: named rather than left unwritten.
        refuse(dest);
        return;
    }
}

// How a number given as a constant fits the destinations whose treatment of it differs
// between an address and a size.
struct Constant_fit {
    // A qword takes the number; otherwise it is named as having no store.
    bool qword;
    // A String takes the number as a byte rather than a word.
    bool string_as_byte;
    // The operand is an array or String (whole): its number only fits the numeric
    // destinations, so a bit or a String refuses it.
    bool whole;
};

// The number n into the destination as a constant. A bit is set when n is not 0.
void load_number(std::int32_t n, const Constant_fit& fit, std::uint8_t type,
                 const std::string& dest, std::int32_t bit) {
    const std::string value = std::to_string(n);
    switch (element_store_type(type)) {
    case type_byte:
        load_byte_constant(value, dest);
        return;
    case type_word:
        load_word_constant(value, dest);
        return;
    case type_dword:
        load_dword_constant(value, dest);
        return;
    case type_qword:
        if (!fit.qword) {
            refuse(dest);
            return;
        }
        load_qword_constant(value, dest);
        return;
    case type_float:
        load_float_constant(value, dest);
        return;
    case type_double:
        load_double_constant(value, dest);
        return;
    case type_bit:
        if (fit.whole) {
            refuse(operand_as_written());
            return;
        }
        load_bit_constant(n != 0 ? "1" : "0", dest, static_cast<std::uint8_t>(bit));
        return;
    case type_string:
        if (fit.whole) {
            refuse(operand_as_written());
            return;
        }
        if (fit.string_as_byte)
            load_byte_constant(value, dest);
        else
            load_word_constant(value, dest);
        return;
    default:
        refuse(dest);
        return;
    }
}

// A RAM address into the destination as a constant: a String receives it as a word unless
// the operand is whole.
void load_ram_address(std::int32_t a, bool whole, std::uint8_t type, const std::string& dest,
                      std::int32_t bit) {
    load_number(a, {.qword = true, .string_as_byte = false, .whole = whole}, type, dest, bit);
}

void load_address(const Value_record& operand, std::uint8_t type, const std::string& dest,
                  std::int32_t bit) {
    if (type == type_quoted_string) {
        report_error_pass3(error_code::quoted_string_misplaced);
        return;
    }
    switch (operand.type) {
    case type_label:
        load_code_address(operand.text, false, false, type, dest);
        return;
    case type_quoted_string: {
        const std::string label = quoted_operand_label(operand);
        load_code_address(label, false, type != type_float_array, type, dest);
        return;
    }
    case type_byte_array:
    case type_word_array:
    case type_dword_array:
    case type_float_array:
    case type_string:
        load_ram_address(get_operand_address(operand.text), true, type, dest, bit);
        return;
    default:
        load_ram_address(get_operand_address(operand.text), false, type, dest, bit);
        return;
    }
}

// The size into the destination as a constant; a String receives it as a byte, a qword
// not at all.
void load_size(std::int32_t size, std::uint8_t type, const std::string& dest, std::int32_t bit) {
    load_number(size, {.qword = false, .string_as_byte = true, .whole = false}, type, dest, bit);
}

// The statement's marker, then its operand read and loaded into the destination.
template <typename Load> void compile_operand_into(const std::string& destination_name, Load load) {
    emit_source_marker();
    // Copied: the name may live in scanner state that reading the operand replaces.
    const std::string dest = destination_name;
    bool opened = false;
    Value_record operand;
    if (read_operand(opened, operand)) {
        load(dest, operand);
        close_operand(opened);
    }
}

} // namespace

void compile_addressof(std::uint8_t destination_type, const std::string& destination_name,
                       std::int32_t destination_bit) {
    compile_operand_into(destination_name,
                         [&](const std::string& dest, const Value_record& operand) {
                             load_address(operand, destination_type, dest, destination_bit);
                         });
}

void compile_psv_addressof(std::uint8_t destination_type, const std::string& destination_name,
                           std::int32_t) {
    compile_operand_into(destination_name, [&](const std::string& dest,
                                               const Value_record& operand) {
        if (operand.type == type_label)
            load_code_address(operand.text, true, true, destination_type, dest);
        else if (operand.type == type_quoted_string)
            load_code_address(quoted_operand_label(operand), true, true, destination_type, dest);
        else
            report_error_text_pass4(error_code::text, "Only code memory addresses are allowed");
    });
}

void compile_sizeof(std::uint8_t destination_type, const std::string& destination_name,
                    std::int32_t destination_bit) {
    compile_operand_into(
        destination_name, [&](const std::string& dest, const Value_record& operand) {
            const std::int32_t size =
                operand_size(operand.type, operand.aux, operand.text, quoted_length, operand.text)
                    .value_or(255);
            load_size(size, destination_type, dest, destination_bit);
        });
}

std::optional<std::int32_t> operand_size(std::uint8_t type, std::int32_t aux,
                                         const std::string& text, std::uint32_t quoted,
                                         const std::string& label) {
    switch (type) {
    case type_quoted_string:
        return static_cast<std::int32_t>(quoted);
    case type_byte_array:
    case type_word_array:
    case type_dword_array:
    case type_float_array:
        return aux;
    case type_string:
        return aux > 0 ? aux - 1 : 0;
    case type_byte:
    case type_bit:
        return 1;
    case type_word:
        return 2;
    case type_float:
    case type_dword:
    case type_float_constant:
        return 4;
    case type_double:
    case type_qword:
        return 8;
    case type_int_constant: {
        const std::uint32_t v = parse_integer_literal(text);
        if (v <= 255) return 1;
        if (v <= 65535) return 2;
        if (v <= 16777215) return 3;
        return 4;
    }
    case type_label:
        return get_label_count(label);
    default:
        return std::nullopt;
    }
}
