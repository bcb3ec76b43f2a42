#include "compiler/assign/String_function_calls.h"

#include "compiler/assign/String_functions.h"
#include "compiler/core/Array_access_table.h"
#include "compiler/core/Declare_setting_values.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/core/Procedure_call_table.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Operand_loader.h"
#include "compiler/expr/Parser.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/scan/Keyword_table.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Macro_names.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Procedure_records.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/Variable_counter.h"

#include <functional>
#include <optional>
#include <string_view>

namespace {

std::string piece_destination;
bool piece_is_first = true;

const std::string stack_push = "[W15++]";
const std::string self_refused = "Cannot use the assignment string as an operand, other than "
                                 "the first operand. Use a temporary string instead";

// Where the source's string lies: its RAM address, or its code-memory address (table offset,
// and page under access_upper_64k); self: the destination converts in place; measured: LEN's
// length is in W0 already.
enum class Source_kind : std::uint8_t { ram, code, self, measured };

// What a function does with its source: the register it forms it in and what it accepts.
struct Function_row {
    std::string register_name;
    bool takes_floats;      // float, double and float-array sources give an address
    bool measures;          // LEN: a quoted text is measured, a constant is an address
    bool may_work_in_place; // TOUPPER, TOLOWER: the destination converts itself
    bool keeps_write_state; // W12 and W11 saved around code that forms the source
    bool marks_source;      // LEN writes the line's marker first
};

// The substrings save W12 and W11 once around all their arguments, not around the source alone.
const Function_row substring_row{stack_push, true, false, false, false, false};
const Function_row length_row{"WREG12", true, true, false, false, true};
const Function_row case_row{"WREG4", false, false, true, true, false};
const Function_row trim_row{"WREG4", false, false, false, true, false};

// The W12 write pointer and its limit W11 around code that may use them: a procedure's body,
// an element's index, an expression, LEN inside a count.
void save_write_state() {
    emit_instruction("Push.w W11");
    emit_instruction("Push.w W12");
}
void restore_write_state() {
    emit_instruction("Pop.w W12");
    emit_instruction("Pop.w W11");
}

template <typename Load> void keeping_write_state(const Function_row& row, Load load) {
    if (row.keeps_write_state) save_write_state();
    load();
    if (row.keeps_write_state) restore_write_state();
}

void load_code_label(const std::string& label, const std::string& reg) {
    if (access_upper_64k != 0)
        move_label_to_dword(label, reg);
    else
        move_label_to_word(label, reg);
}

// A quoted text or constant becomes a string constant in code memory. A one-character quoted
// text arrives as its character's code and is stored as that one character.
Source_kind load_string_constant(const std::string& text, bool quoted, std::uint16_t length,
                                 const std::string& reg) {
    const std::string label = "str__lb" + std::to_string(string_constant_counter);
    const int form = quoted && length <= 1 ? 1 : static_cast<int>(text.size());
    new_string_constant(text, form);
    load_code_label(label, reg);
    return Source_kind::code;
}

// Loads the resolved operand (its value, the item in item_text) into the register.
Source_kind load_resolved_source(const Function_row& row, const Value_record& value, bool quoted,
                                 std::uint16_t length, const std::string& dest_text) {
    const std::string& reg = row.register_name;
    const std::string& text = value.text;
    switch (value.type) {
    case type_quoted_string:
    case type_int_constant:
    case type_float_constant:
        if (row.measures && (quoted || value.type == type_quoted_string)) {
            // Measured at compile time; "" arrives as the one character of code 0.
            const std::uint16_t count = length <= 1 && text == "0" ? 0 : length;
            load_word_constant(std::to_string(count), "WREG0");
            return Source_kind::measured;
        }
        if (row.measures) {
            load_word_constant(std::to_string(parse_integer_literal(text)), reg);
            return Source_kind::ram;
        }
        return load_string_constant(text, quoted, length, reg);
    case type_label:
        load_code_label(text, reg);
        return Source_kind::code;
    case type_string: {
        const std::string& destination = row.may_work_in_place ? dest_text : piece_destination;
        const bool is_destination = !destination.empty() && text == destination;
        if (is_destination && !piece_is_first) {
            // The statement is in error: the arguments are still read to the end.
            report_error_text_pass3(error_code::text, self_refused);
        } else if (is_destination && row.may_work_in_place) {
            return Source_kind::self;
        }
        load_immediate_to_word(text, reg);
        return Source_kind::ram;
    }
    case type_byte_array:
    case type_word_array:
    case type_dword_array:
        keeping_write_state(row, [&] { element_load_of_array(value.type, type_word, reg, 0); });
        return Source_kind::ram;
    case type_float_array:
        if (!row.takes_floats) break;
        keeping_write_state(row, [&] { element_load_float(0, type_word, reg, 0); });
        return Source_kind::ram;
    case type_byte:
        // The argument register takes the byte by the value's own sign.
        move_byte_to_word(text, reg, Move_signs{value.is_signed, false});
        return Source_kind::ram;
    case type_word:
        move_word_to_word(text, reg);
        return Source_kind::ram;
    case type_dword:
        move_dword_to_word(text, reg);
        return Source_kind::ram;
    case type_bit:
        move_bit_to_word(text, static_cast<std::uint8_t>(value.aux), reg);
        return Source_kind::ram;
    case type_float:
        if (!row.takes_floats) break;
        convert_float_to_word_by_sign(text, reg, false);
        return Source_kind::ram;
    case type_double:
        if (!row.takes_floats) break;
        convert_double_to_word_by_sign(text, reg, false);
        return Source_kind::ram;
    default:
        break;
    }
    // The routine is still called: the statement is in error anyway.
    report_error_text_pass3(error_code::unsupported_type, item_text);
    return Source_kind::ram;
}

// A procedure whose result is the source: its call, then its result variable.
std::optional<Source_kind> load_procedure_source(const Function_row& row,
                                                 const std::string& dest_text,
                                                 const std::function<void()>& before_code) {
    read_word(); // the marker
    peek_dotted_word();
    const std::string name = item_text;
    Procedure_result result;
    if (!find_procedure_with_result(name, result)) return std::nullopt;
    read_word();
    before_code();
    keeping_write_state(row, [&] { call_procedure(0, 1, name); });
    return load_resolved_source(row, procedure_result_value(result), false, 0, dest_text);
}

// The source argument, from after the function's name to the character after it: its
// address formed in the row's register. None after a refusal, before any code is written;
// before_code runs once the source is accepted, ahead of its code.
std::optional<Source_kind> read_source(
    const Function_row& row, const std::string& dest_text,
    const std::function<void()>& before_code = [] {}) {
    if (skip_blanks() == '(') ++scan_pos;
    if (row.marks_source) emit_source_marker();
    peek_dotted_item();
    const std::string first = item_text;
    if (item_is_quoted == 0) {
        if (find_macro(0, first)) {
            report_error_text_pass3(error_code::macro_call_misplaced, first);
            return std::nullopt;
        }
        if (lookup_keyword(first) >= 0) {
            report_error_pass3(error_code::inline_command_misplaced);
            return std::nullopt;
        }
    }
    // Nothing before the comma or bracket: the expression reader would only ask for a value.
    const char next = skip_blanks();
    if (first.empty() && item_is_quoted == 0 && (next == ',' || next == ')' || next == '\0')) {
        report_error_pass3(error_code::item_missing);
        return std::nullopt;
    }
    if (prescan_expression() > 1) {
        before_code();
        const Type_code type = row.measures && access_upper_64k != 0 ? type_dword : type_word;
        keeping_write_state(row, [&] { compile_expression(type, row.register_name, 0, false); });
        return Source_kind::ram;
    }
    if (item_is_quoted == 0 && first == "_CPROC_")
        return load_procedure_source(row, dest_text, before_code);
    read_dotted_item();
    if (item_text.empty()) {
        report_error_pass3(error_code::item_missing);
        return std::nullopt;
    }
    before_code();
    const bool quoted = item_is_quoted != 0;
    const std::uint16_t length = quoted_length;
    const Value_record value = resolve_value(1, item_text);
    return load_resolved_source(row, value, quoted, length, dest_text);
}

void step_over_close() {
    if (skip_blanks() == ')') ++scan_pos;
}

void call_routine(std::string_view routine) {
    request_library_routine(routine);
    emit_call(std::string(routine));
}

// The source's address off the stack into W4 (W4:W5 for a code address with its page).
void pop_source(Source_kind kind) {
    emit_instruction(kind == Source_kind::code && access_upper_64k != 0 ? "Pop.d W4" : "Pop.w W4");
}

struct Substring_routines {
    std::string_view ram, ram_out, code, code_out;
};

enum class Substring { left, right, mid };

// LEFT$, RIGHT$ and MID$: the source pushed, then the start (MID$) pushed and the count in W0.
// Appending, W12 and W11 are saved around all the arguments' code, which may move them.
bool compile_substring(Substring which, bool to_output, const Substring_routines& routines) {
    const bool keeps_state = !to_output;
    const std::optional<Source_kind> kind = read_source(substring_row, std::string(), [&] {
        if (keeps_state) save_write_state();
    });
    if (!kind) return false;
    if (!expect_comma()) return false;
    if (which == Substring::mid) {
        if (!load_operand(type_word, stack_push, 0)) return false;
        if (!expect_comma()) return false;
    }
    if (!load_operand(type_word, "WREG0", 0)) return false;
    step_over_close();
    if (which == Substring::mid) emit_instruction("Pop.w W1");
    pop_source(*kind);
    if (keeps_state) restore_write_state();
    if (*kind == Source_kind::code) {
        call_routine(to_output ? routines.code_out : routines.code);
    } else if (which == Substring::left && !to_output) {
        // The first characters are the middle ones from position 1.
        load_word_constant("1", "WREG1");
        call_routine(routines.ram);
    } else {
        call_routine(to_output ? routines.ram_out : routines.ram);
    }
    return true;
}

struct Whole_string_routines {
    std::string_view ram, code, self;
};

// TOUPPER, TOLOWER and the trims: the source in W4, the routine writes the whole string.
void compile_whole_string(const Function_row& row, const std::string& dest_text,
                          const Whole_string_routines& routines) {
    const std::optional<Source_kind> kind = read_source(row, dest_text);
    if (!kind) return;
    step_over_close();
    switch (*kind) {
    case Source_kind::code:
        call_routine(routines.code);
        return;
    case Source_kind::self:
        // The in-place entry falls into the RAM routine.
        request_library_routine(routines.ram);
        call_routine(routines.self);
        return;
    default:
        call_routine(routines.ram);
        return;
    }
}

// A length is a count: zero-extended into any destination.
void store_length(Type_code dest_type, const std::string& dest_name, std::int32_t dest_bit) {
    const Move_signs length_signs{false, false};
    switch (dest_type) {
    case type_byte_array:
    case type_wreg:
        return;
    case type_word_array:
    case type_word:
        move_word_to_word("WREG0", dest_name);
        return;
    case type_dword_array:
    case type_dword:
        move_word_to_dword("WREG0", dest_name, length_signs);
        return;
    case type_float_array:
    case type_float:
        convert_word_to_float("WREG0", dest_name, false);
        return;
    case type_byte:
        move_word_to_byte("WREG0", dest_name);
        return;
    case type_double:
        convert_word_to_double("WREG0", dest_name, false);
        return;
    case type_bit:
        move_word_to_bit("WREG0", dest_name, static_cast<std::uint8_t>(dest_bit));
        return;
    case type_string:
        report_error_pass3(error_code::string_operation);
        return;
    default:
        report_error_text_pass3(error_code::unsupported_type, dest_name);
        return;
    }
}

} // namespace

bool compile_left_string(bool to_output) {
    return compile_substring(Substring::left, to_output,
                             {"__midstring__RAM", "__leftstring__RAM_out",
                              "__leftstring__code_memory", "__leftstring__code_out"});
}

bool compile_right_string(bool to_output) {
    return compile_substring(Substring::right, to_output,
                             {"__rightstring__RAM", "__rightstring__RAM_out",
                              "__rightstring__code_memory", "__rightstring__code_out"});
}

bool compile_mid_string(bool to_output) {
    return compile_substring(Substring::mid, to_output,
                             {"__midstring__RAM", "__midstring__RAM_out",
                              "__midstring__code_memory", "__midstring__code_out"});
}

bool compile_len_function(std::uint8_t, Type_code dest_type, const std::string& dest_name,
                          std::int32_t dest_bit) {
    const std::optional<Source_kind> kind = read_source(length_row, std::string());
    if (!kind) return false;
    if (*kind == Source_kind::code)
        call_routine("__length__code_memory");
    else if (*kind == Source_kind::ram)
        call_routine("__length_RAM_String_");
    store_length(dest_type, dest_name, dest_bit);
    step_over_close();
    return true;
}

void compile_toupper(const std::string& dest_text) {
    compile_whole_string(case_row, dest_text,
                         {"__toupper__RAM", "__toupper__code_memory", "__toupper__self_RAM"});
}

void compile_tolower(const std::string& dest_text) {
    compile_whole_string(case_row, dest_text,
                         {"__tolower__RAM", "__tolower__code_memory", "__tolower__self_RAM"});
}

void compile_ltrim() {
    compile_whole_string(trim_row, std::string(),
                         {"__LeftTrim__RAM", "__LeftTrim__code_memory", {}});
}

void compile_rtrim() {
    compile_whole_string(trim_row, std::string(),
                         {"__RightTrim__RAM", "__RightTrim__code_memory", {}});
}

void compile_trim() {
    compile_whole_string(trim_row, std::string(), {"__Trim__RAM", "__Trim__code_memory", {}});
}

void set_string_function_piece(const std::string& destination, bool first_piece) {
    piece_destination = destination;
    piece_is_first = first_piece;
}

void reset_string_function_calls_state() {
    piece_destination.clear();
    piece_is_first = true;
}
