#include "compiler/io/One_wire.h"

#include "compiler/arrays/Array_element_dispatch.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Branches.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Output_selector.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Array_index.h"
#include "compiler/expr/Parser.h"
#include "compiler/io/Command_operands.h"
#include "compiler/io/Command_results.h"
#include "compiler/io/Input_items.h"
#include "compiler/io/Pin_operands.h"
#include "compiler/io/Text_output_items.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Label_management.h"
#include "compiler/symbols/Macro_names.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Procedure_records.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/System_variables.h"
#include "compiler/symbols/Variable_counter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

const std::string w0 = "WREG0";
const std::string w1 = "WREG1";
const std::string w2 = "WREG2";
const std::string w3 = "WREG3";
const std::string w4 = "WREG4";

const std::string read_routine = "__oread_";
const std::string write_routine = "__owrite_";
const std::string reset_before = "__owreset2_";
const std::string reset_after = "__owreset1_";

enum class Direction : std::uint8_t { read, write };

// What one command has read of its arguments. The routines take the mode from W3 at every
// call; code between the calls that may use W3 (an expression, a conversion routine, an
// element's index, a procedure) clears mode_in_w3, and the next call loads the mode again.
struct Transfer {
    Direction direction = Direction::read;
    std::uint32_t mode = 0;
    std::string presence_label; // the label's stored name; empty without one
    bool mode_in_w3 = false;
};

void define_request(std::string_view x) {
    define_request_symbol(request_symbol_name(std::string(x)));
}

void load_mode(Transfer& t) {
    load_word_constant(std::to_string(t.mode & 0xFFu), w3);
    t.mode_in_w3 = true;
}

// The mode again where item code may have changed W3 since it was loaded.
void ensure_mode(Transfer& t) {
    if (!t.mode_in_w3) load_mode(t);
}

void call_routine(Transfer& t, const std::string& routine) {
    ensure_mode(t);
    emit_call(routine);
}

// The mode: an integer constant read at compile time. False after an error.
bool read_mode(Transfer& t) {
    peek_dotted_item();
    if (refuses_macro_operand() || reports_missing_operand()) return false;
    if (operand_is_expression()) {
        report_error_pass3(error_code::expression_misplaced);
        return false;
    }
    Value_record mode;
    if (!read_resolved_operand(mode)) return false;
    if (mode.type != type_int_constant) {
        report_error_text_pass3(error_code::text,
                                t.direction == Direction::read
                                    ? "Must be a constant declaration for Oread mode"
                                    : "Must be a constant declaration for Owrite mode");
        return false;
    }
    t.mode = static_cast<std::uint32_t>(parse_integer_literal(mode.text));
    return true;
}

// The pin and the mode, which go into PRTA1/PINM1 and W3. False after an error.
bool read_pin_and_mode(Transfer& t) {
    if (!compile_port_bit_operand()) return false;
    if (!expect_comma()) return false;
    if (!read_mode(t)) return false;
    load_mode(t);
    return true;
}

// The presence label at the scan position, checked and kept. False after an error.
bool read_presence_label(Transfer& t, const char* unknown_message) {
    read_item();
    const std::string label = item_text;
    if (!check_label(0, label)) {
        report_error_text_pass3(error_code::text, unknown_message);
        return false;
    }
    t.presence_label = get_label_name(label);
    return true;
}

// A reset with the presence test: the jump to the label when no device answered.
void emit_presence_reset(Transfer& t, const std::string& routine) {
    onewire_presence_check = 1;
    request_library_routine(routine);
    call_routine(t, routine);
    emit_goto_on_bit(0, "SR", 0, t.presence_label);
}

void emit_plain_reset(Transfer& t, const std::string& routine) {
    define_request(routine == reset_before ? "OWRESET2" : "OWRESET1");
    define_request("OWRESET");
    request_library_routine(routine);
    call_routine(t, routine);
}

// Bit 0 and bit 1 of the mode: reset before and after. The statements look at the low three
// bits of the mode, the value form at the whole constant.
bool resets_before(std::uint32_t mode) {
    return (mode & 1u) != 0;
}
bool resets_after(std::uint32_t mode) {
    return (mode & 2u) != 0;
}

// The presence label of a statement, or the reset its mode asks for, then the '['. False
// after an error.
bool compile_statement_head(Transfer& t) {
    if (!expect_comma()) return false;
    peek_dotted_item();
    if (refuses_macro_operand()) return false;
    if (skip_blanks() != '[' && !item_text.empty()) {
        define_request("OWPRESENT");
        define_request("OWRESET2");
        define_request("OWRESET");
        if (!read_presence_label(t, t.direction == Direction::read ? "Invalid label name"
                                                                   : "Presence label not found"))
            return false;
        emit_presence_reset(t, reset_before);
        if (!expect_comma()) return false;
    } else if (resets_before(t.mode & 0xFFu)) {
        emit_plain_reset(t, reset_before);
    }
    return expect_open_bracket();
}

void compile_statement_tail(Transfer& t) {
    if (!t.presence_label.empty()) {
        define_request("OWPRESENT");
        define_request("OWRESET1");
        define_request("OWRESET");
        emit_presence_reset(t, reset_after);
    } else if (resets_after(t.mode & 0xFFu)) {
        emit_plain_reset(t, reset_after);
    }
}

bool next_word_is(std::string_view word) {
    if (skip_blanks() != word.front()) return false;
    peek_dotted_item();
    return item_is_quoted == 0 && item_text == word;
}

// ---- STR ----

// ---- OREAD items ----

bool item_missing() {
    if (!item_text.empty() || item_is_quoted != 0) return false;
    report_error_pass3(error_code::item_missing);
    return true;
}

// SKIP n: the count into W4 as a word, then that many reads dropped.
bool compile_skip_item(Transfer& t) {
    read_item(); // SKIP
    if (reports_missing_operand()) return false;
    const int start = scan_pos;
    const std::int32_t operands = prescan_expression();
    scan_pos = start;
    if (operands > 1) {
        compile_expression(type_word, w4, 0, false);
        t.mode_in_w3 = false;
    } else {
        read_dotted_item();
        if (item_missing()) return false;
        const std::string item = item_text;
        const Value_record operand = resolve_value(1, item);
        const std::string& text = operand.text;
        switch (operand.type) {
        case type_int_constant:
            load_word_constant(std::to_string(parse_integer_literal(text) & 0xFFFFu), w4);
            break;
        case type_float_constant:
            load_real_constant_to_word(text, w4);
            break;
        case type_byte_array:
            load_byte_array_element(type_word, w4, 0);
            t.mode_in_w3 = false;
            break;
        case type_word_array:
            load_word_array_element(type_word, w4, 0);
            t.mode_in_w3 = false;
            break;
        case type_dword_array:
            load_dword_array_element(type_word, w4, 0);
            t.mode_in_w3 = false;
            break;
        case type_float_array:
            load_float_array_element(0, type_word, w4, 0);
            t.mode_in_w3 = false;
            break;
        case type_byte:
            move_byte_to_word(text, w4, Move_signs{operand.is_signed, false});
            break;
        case type_word:
        case type_dword:
            move_word_to_word(text, w4);
            break;
        case type_float:
            convert_float_to_word_by_sign(text, w4, false);
            t.mode_in_w3 = false;
            break;
        case type_double:
            convert_double_to_word_by_sign(text, w4, false);
            t.mode_in_w3 = false;
            break;
        case type_bit:
            move_bit_to_word(text, static_cast<std::uint8_t>(operand.bit & 0xFF), w4);
            break;
        default:
            report_error_text_pass3(error_code::unsupported_type, item);
            return false;
        }
    }
    ensure_mode(t);
    emit_counted_input_loop(read_routine, 0, "", 0, "");
    return true;
}

// W0 from the read into the destination; false after an error.
bool store_read_byte(Transfer& t, const std::string& item, const Value_record& destination) {
    const std::string& text = destination.text;
    const auto bit = static_cast<std::uint8_t>(destination.aux & 0xFF);
    switch (destination.type) {
    case type_byte:
        move_word_to_byte(w0, text);
        return true;
    case type_word:
        move_word_to_word(w0, text);
        return true;
    case type_dword:
        // The byte read is unsigned: zero-extended and converted as unsigned.
        move_word_to_dword(w0, text, Move_signs{false, false});
        return true;
    case type_bit:
        move_word_to_bit(w0, text, bit);
        return true;
    case type_byte_array:
    case type_word_array:
    case type_dword_array:
    case type_float_array:
        store_w0_in_element(text, destination.type);
        break;
    case type_float:
        convert_word_to_float(w0, text, false);
        break;
    case type_double:
        convert_word_to_double(w0, text, false);
        break;
    default:
        report_error_text_pass3(error_code::unsupported_type, item);
        return false;
    }
    t.mode_in_w3 = false;
    return true;
}

bool compile_read_item(Transfer& t) {
    if (next_word_is("STR")) {
        Str_operand str;
        if (!read_str_operand(str)) return false;
        ensure_mode(t);
        compile_str_input_item(str.array, read_routine, w0, 0, "", 0, "", str.count);
        t.mode_in_w3 = false;
        return true;
    }
    if (next_word_is("SKIP")) return compile_skip_item(t);
    peek_dotted_item();
    if (refuses_macro_operand()) return false;
    if (item_is_quoted == 0 && !item_text.empty()) {
        const Value_record string = resolve_value(0, item_text);
        if (string.type == type_string) {
            read_dotted_item();
            const std::string& text = string.text;
            const std::int32_t length = string.aux;
            if (skip_blanks() == '[') {
                call_routine(t, read_routine);
                store_w0_in_element(text, type_string);
                t.mode_in_w3 = false;
                return true;
            }
            // Characters up to a carriage return or a zero, as many as the string holds.
            ensure_mode(t);
            emit_string_input_loop(text, length - 1, read_routine, w1, w2, Input_exits{});
            return true;
        }
    }
    read_dotted_item();
    if (item_missing()) return false;
    const std::string item = item_text;
    const Value_record destination = resolve_value(1, item);
    switch (destination.type) {
    // A constant names no place to store the byte at.
    case type_int_constant:
        report_error_pass3(error_code::syntax);
        return false;
    case type_float_constant:
    case type_quoted_string:
    case type_label:
        report_error_text_pass3(error_code::unsupported_type, item);
        return false;
    default:
        break;
    }
    call_routine(t, read_routine);
    return store_read_byte(t, item, destination);
}

// ---- OWRITE items ----

// The output modifiers OWRITE refuses: the word at the scan position (letters, '_' and '$',
// a digit count after it not taken) when it is one of them.
std::string refused_modifier() {
    const char first = skip_blanks();
    if (first == '@' || first == '#') return "ASCII";
    const std::string word = letters_at_scan();
    static constexpr std::array<std::string_view, 19> refused = {
        "SDEC", "SBIN", "SHEX", "IBIN",  "ISBIN",  "IHEX", "ISHEX", "IDEC",     "ISDEC",    "HEX",
        "BIN",  "DEC",  "REP",  "LEFT$", "RIGHT$", "MID$", "TRIM",  "TRIMLEFT", "TRIMRIGHT"};
    for (std::string_view r : refused)
        if (r == word) return word;
    return "";
}

// The low byte of the resolved operand into W0; false (reported) for a type with no byte
// to send.
bool load_byte_to_send(Transfer& t, const std::string& item, const Value_record& value) {
    const Type_code type = value.type;
    if (type == type_int_constant) {
        load_byte_constant(std::to_string(parse_integer_literal(value.text) & 0xFFu), w0);
        return true;
    }
    // A quoted string, a label or a 64-bit value would send whatever W0 held.
    if (!load_resolved_operand(value, type_byte, w0)) {
        report_error_text_pass3(error_code::unsupported_type, item);
        return false;
    }
    // An element load or a conversion works through W3, where the mode waits.
    if (is_array_type(type) || type == type_float || type == type_double) t.mode_in_w3 = false;
    return true;
}

bool compile_write_item(Transfer& t) {
    peek_dotted_item();
    if (refuses_macro_operand()) return false;
    if (next_word_is("STR")) {
        Str_operand str;
        if (!read_str_operand(str)) return false;
        request_library_routine(write_routine);
        ensure_mode(t);
        // The element index lives in W4, which __owrite_ keeps: W3 holds the mode throughout.
        emit_string_output_loop(0, str.array, write_routine, w0, type_byte,
                                static_cast<std::int32_t>(str.count), w4);
        return true;
    }
    const std::string modifier = refused_modifier();
    if (!modifier.empty()) {
        report_error_text_pass3(error_code::modifier_unsupported, modifier);
        return false;
    }
    if (reports_missing_operand()) return false;
    const int start = scan_pos;
    const std::int32_t operands = prescan_expression();
    scan_pos = start;
    if (operands > 1) {
        compile_expression(type_byte, w0, 0, false);
        t.mode_in_w3 = false;
    } else {
        std::string item;
        Value_record value;
        peek_dotted_item();
        if (item_is_quoted == 0 && item_text == "_CPROC_") {
            if (!call_procedure_for_value(0, value)) return false;
            item = value.text;
            t.mode_in_w3 = false;
        } else {
            read_dotted_item();
            if (item_missing()) return false;
            item = item_text;
            value = resolve_value(1, item);
        }
        if (value.type == type_string) {
            // The characters up to the terminating zero.
            request_library_routine(write_routine);
            load_immediate_to_word(value.text, w1);
            ensure_mode(t);
            emit_label("1");
            emit_instruction("Mov.b [W1++],W0");
            emit_instruction("Cp0.b W0");
            emit_bra_z("2f");
            emit_call(write_routine);
            emit_bra("1b");
            emit_label("2");
            return true;
        }
        if (!load_byte_to_send(t, item, value)) return false;
    }
    request_library_routine(write_routine);
    call_routine(t, write_routine);
    return true;
}

} // namespace

void compile_oread() {
    declare_system_variable("PRTA1");
    declare_system_variable("PINM1");
    declare_system_variable("__ISM");
    mode_variable_loaded = 0;
    emit_source_marker();
    Transfer t;
    t.direction = Direction::read;
    if (!read_pin_and_mode(t) || !compile_statement_head(t)) return;
    request_library_routine(read_routine);
    if (!compile_bracketed_items([&t] { return compile_read_item(t); })) return;
    define_request("OREAD");
    compile_statement_tail(t);
}

void compile_owrite() {
    declare_system_variable("PRTA1");
    declare_system_variable("PINM1");
    declare_system_variable("__OSM");
    mode_variable_loaded = 0;
    define_request("OWRITE");
    emit_source_marker();
    Transfer t;
    t.direction = Direction::write;
    if (!read_pin_and_mode(t) || !compile_statement_head(t)) return;
    if (!compile_bracketed_items([&t] { return compile_write_item(t); })) return;
    compile_statement_tail(t);
}

void compile_oread_function(std::uint8_t destination_type, const std::string& destination_name,
                            std::int32_t destination_bit) {
    declare_system_variable("PRTA1");
    declare_system_variable("PINM1");
    emit_source_marker();
    Transfer t;
    t.direction = Direction::read;
    if (!read_pin_and_mode(t)) return;
    bool comma = false;
    if (skip_blanks() == ',') {
        comma = true;
        ++scan_pos;
        peek_dotted_item();
        if (!item_text.empty()) {
            define_request("OWPRESENT");
            define_request("OWRESET2");
            if (!read_presence_label(t, "Presence label not found")) return;
            emit_presence_reset(t, reset_before);
            skip_blanks();
        }
    }
    // The value form decides on the whole constant: 257 resets neither before nor after.
    const bool before = t.mode == 1 || t.mode == 3 || t.mode == 5 || t.mode == 7;
    const bool after = t.mode == 2 || t.mode == 3 || t.mode == 6 || t.mode == 7;
    if (!comma && before) emit_plain_reset(t, reset_before);
    request_library_routine(read_routine);
    define_request("OREAD");
    call_routine(t, read_routine);
    const auto bit = static_cast<std::uint8_t>(destination_bit & 0xFF);
    switch (destination_type) {
    case type_byte:
        move_word_to_byte(w0, destination_name);
        break;
    case type_word:
        move_word_to_word(w0, destination_name);
        break;
    case type_dword:
        // The byte read is unsigned: zero-extended and converted as unsigned.
        move_word_to_dword(w0, destination_name, Move_signs{false, false});
        break;
    case type_bit:
        move_word_to_bit(w0, destination_name, bit);
        break;
    case type_float:
        convert_word_to_float(w0, destination_name, false);
        t.mode_in_w3 = false;
        break;
    case type_double:
        convert_word_to_double(w0, destination_name, false);
        t.mode_in_w3 = false;
        break;
    default:
        break;
    }
    // A destination in W registers (an element's value on its way to the store) is kept
    // across the reset, which changes W0, W4 and W5.
    const std::string first_register = get_w_register_name(destination_name);
    const int kept =
        first_register.size() > 1 && first_register[0] == 'W'
            ? std::max(1,
                       static_cast<int>(type_byte_count(static_cast<Type_code>(destination_type))) /
                           2)
            : 0;
    const int base = kept > 0 ? std::stoi(first_register.substr(1)) : 0;
    const bool reset = !t.presence_label.empty() || after;
    if (reset)
        for (int k = 0; k < kept; ++k) emit_instruction("Push.w W" + std::to_string(base + k));
    if (!t.presence_label.empty()) {
        define_request("OWPRESENT");
        define_request("OWRESET1");
        define_request("OWRESET");
        onewire_presence_check = 1;
        request_library_routine(reset_after);
        call_routine(t, reset_after);
    } else if (after) {
        emit_plain_reset(t, reset_after);
    }
    // Pop leaves the carry as the reset left it.
    if (reset)
        for (int k = kept - 1; k >= 0; --k) emit_instruction("Pop.w W" + std::to_string(base + k));
    if (!t.presence_label.empty()) emit_goto_on_bit(0, "SR", 0, t.presence_label);
}
