#include "compiler/board/Shift_commands.h"

#include "compiler/arrays/Array_element_dispatch.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Output_selector.h"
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
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/System_variables.h"
#include "compiler/symbols/Variable_counter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

const std::string w0 = "WREG0";
const std::string w2 = "WREG2";
const std::string w3 = "WREG3";

enum class Direction : std::uint8_t { in, out };

// The routine pair of a direction: the entry that sets a count of 8, and the counted one.
struct Routines {
    std::string_view eight;
    std::string_view counted;
    std::string_view request;
};
constexpr Routines in_routines{"__shiftin__8", "__shiftin", "SHIN"};
constexpr Routines out_routines{"__shiftout__8", "__shiftout", "SHOUT"};

const Routines& routines_of(Direction d) {
    return d == Direction::in ? in_routines : out_routines;
}

// The mode words and the mode byte each gives SHIN and SHOUT; -1 where the command does not
// take the word. Bit 0: SHIN's least significant bit first, SHOUT's most significant first;
// bit 1: SHIN samples after the pulse; bit 2: the clock idles high.
struct Mode_word {
    std::string_view word;
    int in;
    int out;
};
constexpr Mode_word mode_words[] = {
    {"MSBPRE", 0, -1},     {"MSBPRE_L", 0, -1},   {"LSBPRE", 1, -1},    {"LSBPRE_L", 1, -1},
    {"MSBPOST", 2, -1},    {"MSBPOST_L", 2, -1},  {"LSBPOST", 3, -1},   {"LSBPOST_L", 3, -1},
    {"MSBPRE_H", 4, -1},   {"LSBPRE_H", 5, -1},   {"MSBPOST_H", 6, -1}, {"LSBPOST_H", 7, -1},
    {"LSBFIRST", -1, 0},   {"LSBFIRST_L", -1, 0}, {"MSBFIRST", -1, 1},  {"MSBFIRST_L", -1, 1},
    {"LSBFIRST_H", -1, 4}, {"MSBFIRST_H", -1, 5},
};

// What SHIN's W0 is for a destination of each type: its bits zero-extended, a byte up to 8
// bits and a word above.
using K = Result_kind;
constexpr Result_column received_up_to_8 = result_column_of(K::byte);
constexpr Result_column received_above_8 = result_column_of(K::word);

const Result_column& received_column(std::uint32_t bits) {
    return bits > 8 ? received_above_8 : received_up_to_8;
}

// The common prologue: the requests, the pins' and count's variables, the routine pair.
void begin_command(Direction d, bool statement) {
    const Routines& r = routines_of(d);
    define_request_symbol(request_symbol_name("SHIFT_HELPERS"));
    define_request_symbol(request_symbol_name(std::string(r.request)));
    emit_source_marker();
    for (const char* name : {"PRTA1", "PINM1", "PRTA2", "PINM2", "GPR"})
        declare_system_variable(name);
    if (statement) {
        declare_system_variable(d == Direction::in ? "__ISM" : "__OSM");
        mode_variable_loaded = 0;
    }
    request_library_routine(r.eight);
}

// The mode: a mode word of the command, or an integer constant whose low byte is taken as it
// is. nullopt after an error.
std::optional<std::uint8_t> read_mode(Direction d) {
    read_item();
    if (item_text.empty() && item_is_quoted == 0) {
        report_error_pass3(error_code::item_missing);
        return std::nullopt;
    }
    if (item_is_quoted == 0)
        for (const Mode_word& m : mode_words) {
            const int value = d == Direction::in ? m.in : m.out;
            if (value >= 0 && item_text == m.word) return static_cast<std::uint8_t>(value);
        }
    const Value_record mode = resolve_value(1, item_text);
    if (mode.type != type_int_constant) {
        report_error_text_pass3(error_code::text, "Must be a Constant value for the Mode");
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(parse_integer_literal(mode.text) & 0xFFu);
}

// Data pin, clock pin and mode, each pin followed by its comma; the mode into GPRH. False
// after an error.
bool compile_pins_and_mode(Direction d) {
    if (!compile_pin_operand(1) || !expect_comma()) return false;
    if (!compile_pin_operand(2) || !expect_comma()) return false;
    const std::optional<std::uint8_t> mode = read_mode(d);
    if (!mode) return false;
    load_byte_constant(std::to_string(*mode), "GPRH");
    return true;
}

// A bit count at the scan position: an integer constant, used as it is (above 16 with the
// warning). nullopt after an error.
std::optional<std::uint32_t> read_count() {
    read_item();
    if (item_text.empty() && item_is_quoted == 0) {
        report_error_pass3(error_code::item_missing);
        return std::nullopt;
    }
    const Value_record count = resolve_value(1, item_text);
    if (count.type != type_int_constant) {
        report_error_pass3(error_code::shifts_not_constant);
        return std::nullopt;
    }
    const std::uint32_t bits = parse_integer_literal(count.text);
    if (bits > 16) report_warning_pass3(warning_code::too_many_shift_bits, "");
    return bits;
}

// A '\' and its count where the scan position (after blanks) stands on one; 8 without.
std::optional<std::uint32_t> read_optional_count() {
    if (skip_blanks() != '\\') return 8u;
    ++scan_pos;
    return read_count();
}

// One transfer of the count's bits: the routine that sets 8 itself, or the count in GPR.
void emit_shift_call(Direction d, std::uint32_t bits) {
    const Routines& r = routines_of(d);
    if (bits == 8) {
        emit_call(std::string(r.eight));
        return;
    }
    load_byte_constant(std::to_string(bits & 0xFFu), "GPR");
    emit_call(std::string(r.counted));
}

// Where an item's optional count stands: after the item's expression (an element with its
// index, or a sum). The count read, and the scan position after it; the scan position goes
// back to the item's start.
struct Item_count {
    std::uint32_t bits = 8;
    std::optional<int> after{};
};
std::optional<Item_count> read_count_after_expression() {
    const int start = scan_pos;
    prescan_expression();
    scan_pos = prescan_end_pos;
    Item_count count;
    if (skip_blanks() == '\\') {
        ++scan_pos;
        const std::optional<std::uint32_t> bits = read_count();
        if (!bits) return std::nullopt;
        count.bits = *bits;
        count.after = scan_pos;
    }
    scan_pos = start;
    return count;
}

bool next_word_is_str() {
    if (skip_blanks() != 'S') return false;
    peek_dotted_item();
    return item_is_quoted == 0 && item_text == "STR";
}

bool is_element_array(Type_code type) {
    return type == type_byte_array || type == type_word_array || type == type_dword_array ||
           type == type_float_array;
}

// A String's declared characters without a count: the terminator's place is not one of them.
std::uint32_t str_count(const Str_operand& str, int start) {
    const std::string_view read =
        std::string_view(line_upper)
            .substr(static_cast<std::size_t>(start), static_cast<std::size_t>(scan_pos - start));
    if (str.type == type_string && read.find('\\') == std::string_view::npos && str.count > 0)
        return str.count - 1;
    return str.count;
}

// ---- SHIN ----

// Bytes into a String up to a carriage return or a zero byte, at most its declared characters:
// a full String is closed and no further byte is clocked. W2 walks the String and W3 counts
// the room left; the routine keeps both.
void emit_string_receive(const std::string& string_text, std::int32_t capacity) {
    load_immediate_to_word(string_text, w2);
    load_word_constant(std::to_string(capacity > 0 ? capacity : 0), w3);
    emit_label("1");
    emit_instruction("Cp0.w W3");
    emit_instruction("Bra Z,3f");
    emit_call("__shiftin__8");
    emit_instruction("Cp0.b W0");
    emit_instruction("Bra Z,3f");
    emit_instruction("Cp.b W0,#13");
    emit_instruction("Bra Z,3f");
    emit_instruction("Mov.b W0,[W2++]");
    emit_instruction("Dec.w W3,W3");
    emit_instruction("Bra 1b");
    emit_label("3");
    emit_instruction("Clr.b [W2]");
}

bool compile_shin_str_item() {
    const int start = scan_pos;
    Str_operand str;
    if (!read_str_operand(str)) return false;
    compile_str_input_item(str.array, "__shiftin__8", w0, 0, "", 0, "", str_count(str, start));
    return true;
}

bool compile_shin_element_item(Type_code array_type) {
    const std::optional<Item_count> count = read_count_after_expression();
    if (!count) return false;
    emit_shift_call(Direction::in, count->bits);
    read_dotted_item();
    const Value_record array = resolve_value(1, item_text);
    store_w0_in_element(array.text, array_type);
    if (count->after) scan_pos = *count->after;
    return true;
}

bool compile_shin_item() {
    if (next_word_is_str()) return compile_shin_str_item();
    const int start = scan_pos;
    read_dotted_item();
    if (item_text.empty() && item_is_quoted == 0) {
        report_error_pass3(error_code::item_missing);
        return false;
    }
    if (item_is_quoted != 0) {
        report_error_pass3(error_code::quoted_string_misplaced);
        return false;
    }
    const std::string item = item_text;
    const Value_record destination = resolve_value(1, item);
    const Type_code type = destination.type;
    if (is_element_array(type)) {
        scan_pos = start;
        return compile_shin_element_item(type);
    }
    const std::string& name = destination.text;
    const std::int32_t aux = destination.aux;
    const std::optional<std::uint32_t> bits = read_optional_count();
    if (!bits) return false;
    switch (type) {
    case type_string:
        emit_string_receive(name, aux - 1);
        return true;
    case type_int_constant:
    case type_float_constant:
    case type_label:
        report_error_text_pass3(error_code::unsupported_type, item);
        return false;
    default:
        break;
    }
    emit_shift_call(Direction::in, *bits);
    store_command_result(received_column(*bits), type, name, aux);
    return true;
}

// ---- SHOUT ----

bool compile_shout_str_item() {
    const int start = scan_pos;
    Str_operand str;
    if (!read_str_operand(str)) return false;
    emit_string_output_loop(0, str.array, "__shiftout__8", w2, type_byte,
                            static_cast<std::int32_t>(str_count(str, start)));
    return true;
}

// The value at the scan position into W2, a byte up to 8 bits and a word (zero-extended) above.
bool load_value_to_send(std::uint32_t bits) {
    const Type_code width = bits > 8 ? type_word : type_byte;
    const int start = scan_pos;
    if (prescan_expression() > 1) {
        compile_expression(width, w2, 0, false);
        return true;
    }
    scan_pos = start;
    read_dotted_item();
    if (item_text.empty() && item_is_quoted == 0) {
        report_error_pass3(error_code::item_missing);
        return false;
    }
    if (item_is_quoted != 0) {
        report_error_pass3(error_code::quoted_string_misplaced);
        return false;
    }
    const std::string item = item_text;
    const Value_record value = resolve_value(1, item);
    switch (value.type) {
    case type_dword_array:
    case type_float_array:
        // Only byte and word elements are sent; the '[' stands where the list goes on.
        report_error_pass3(error_code::comma_missing);
        return false;
    case type_string:
    case type_label:
        report_error_text_pass3(error_code::unsupported_type, item);
        return false;
    default:
        break;
    }
    if (!load_resolved_operand(value, width, w2)) {
        report_error_text_pass3(error_code::unsupported_type, item);
        return false;
    }
    return true;
}

bool compile_shout_item() {
    if (next_word_is_str()) return compile_shout_str_item();
    peek_dotted_item();
    if (item_is_quoted != 0) {
        report_error_pass3(error_code::quoted_string_misplaced);
        return false;
    }
    if (reports_missing_operand()) return false;
    const std::optional<Item_count> count = read_count_after_expression();
    if (!count) return false;
    if (!load_value_to_send(count->bits)) return false;
    if (count->after) scan_pos = *count->after;
    emit_shift_call(Direction::out, count->bits);
    return true;
}

} // namespace

void compile_shiftin() {
    begin_command(Direction::in, true);
    if (!compile_pins_and_mode(Direction::in) || !expect_comma() || !expect_open_bracket()) return;
    compile_bracketed_items(compile_shin_item);
}

void compile_shiftout() {
    begin_command(Direction::out, true);
    if (!compile_pins_and_mode(Direction::out) || !expect_comma() || !expect_open_bracket()) return;
    compile_bracketed_items(compile_shout_item);
}

void compile_shiftin_function(std::uint8_t destination_type, const std::string& destination_name,
                              std::int32_t destination_bit) {
    begin_command(Direction::in, false);
    if (!compile_pins_and_mode(Direction::in) || !expect_comma()) return;
    const bool bracket = skip_blanks() == '[';
    if (bracket) ++scan_pos;
    const std::optional<std::uint32_t> bits = read_count();
    if (!bits) return;
    emit_shift_call(Direction::in, *bits);
    if (bracket && skip_blanks() == ']') ++scan_pos;
    store_command_result(received_column(*bits), destination_type, destination_name,
                         destination_bit);
}
