#include "compiler/board/Stack_commands.h"

#include "compiler/arrays/Array_element_dispatch.h"
#include "compiler/assign/String_functions.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Push_pop.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Builtin_sources.h"
#include "compiler/expr/Conversion_move.h"
#include "compiler/expr/Parser.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Float_constants.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/scan/Keyword_table.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Macro_names.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/System_variables.h"
#include "compiler/symbols/Variable_counter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The cast written before a PUSH item; none when there is no cast.
enum class Cast : std::uint8_t { none, byte, word, dword, single, twin };
constexpr std::size_t cast_count = 6;

constexpr std::string_view cast_words[] = {"", "BYTE", "WORD", "DWORD", "FLOAT", "DOUBLE"};

// A copy moves at most this many bytes in one round of the repeat.
constexpr std::uint32_t max_repeat_units = 16384;

const std::string w0 = "WREG0";
const std::string w2 = "WREG2";
const std::string top = "[W15++]";

// The resolved item a PUSH or POP row works on.
struct Item {
    std::string text;  // as the generators take it
    std::string shown; // as read, for messages
    Type_code type = type_none;
    std::uint8_t bit = 0;
    std::uint8_t is_signed = 0;
    std::int32_t address = 0;
    std::int32_t aux = 0;
};

Item resolved_item(const std::string& shown, const Value_record& value) {
    Item item;
    item.shown = shown;
    item.text = value.text;
    item.type = value.type;
    item.bit = static_cast<std::uint8_t>(value.aux & 0xFF);
    item.is_signed = value.is_signed ? 1 : 0;
    item.address = value.address;
    item.aux = value.aux;
    return item;
}

// Nothing before the statement's end or the next comma: "Item is Missing" (reported).
bool item_missing_here() {
    const char c = skip_blanks();
    if (c != 0 && c != ',' && !is_statement_end_char(c)) return false;
    report_error_pass3(error_code::item_missing);
    return true;
}

// The item read and resolved, unknown names reported; nothing there is "Item is Missing".
std::optional<Item> read_item() {
    read_dotted_item();
    if (item_text.empty() && item_is_quoted == 0) {
        report_error_pass3(error_code::item_missing);
        return std::nullopt;
    }
    const std::string shown = item_text;
    return resolved_item(shown, resolve_value(1, item_text));
}

// After an array's name read at item_start: whether "[" follows (an element, the scan put back
// to the name) or not (the whole array, the scan left after the name).
bool element_follows(int item_start) {
    read_dotted_item();
    const int after_name = scan_pos;
    const bool element = skip_blanks() == '[';
    scan_pos = element ? item_start : after_name;
    return element;
}

// ---- The words a PUSH leaves ----

void push_word_constant(std::uint32_t value) {
    load_word_constant(std::to_string(value & 0xFFFF), top);
}

void push_two_words(std::uint32_t value) {
    push_word_constant(value);
    push_word_constant(value >> 16);
}

void push_zero_word() {
    push_word_constant(0);
}

void push_w0() {
    emit_instruction("Push WREG0");
}

std::uint32_t single_bits(double value) {
    return std::bit_cast<std::uint32_t>(static_cast<float>(value));
}

// The writers of one variable or element, as the table below picks them.
using Push_writer = void (*)(const Item&);

void byte_into_w0(const Item& item) {
    if (item.is_signed != 0)
        move_byte_to_word_signed(item.text, w0, true);
    else
        move_byte_to_word(item.text, w0, Move_signs{false, false});
    push_w0();
}
void byte_into_w0_then_zero(const Item& item) {
    byte_into_w0(item);
    push_zero_word();
}
// The low byte of a wider variable: an integer's widened by its sign, a float's or a
// double's as the bits it is.
void low_byte_into_w0(const Item& item) {
    if (item.type == type_float || item.type == type_double)
        move_byte_to_word(item.text, w0, Move_signs{false, false});
    else if (item.is_signed != 0)
        move_byte_to_word_signed(item.text, w0, true);
    else
        move_byte_to_word(item.text, w0, Move_signs{false, false});
    push_w0();
}
void plain_word(const Item& item) {
    emit_push_word(item.text);
}
void plain_word_then_zero(const Item& item) {
    emit_push_word(item.text);
    push_zero_word();
}
void two_words(const Item& item) {
    if (item.type == type_float)
        emit_push_float(item.text);
    else
        emit_push_dword(item.text);
}
// The low 32 bits of a double.
void low_two_words(const Item& item) {
    emit_push_dword(item.text);
}
void four_words(const Item& item) {
    emit_push_double(item.text);
}
// A float pushed as a double: converted as the assignment converts, so that a POP into a
// double gives the value back.
void float_as_double(const Item& item) {
    move_value(Prefix_kind::float32, Prefix_kind::float64, {item.text, 0, w0, 0});
    emit_instruction("Push.d W0");
    emit_instruction("Push.d W2");
}
void bit_into_w0(const Item& item) {
    move_bit_to_word(item.text, item.bit, w0);
    push_w0();
}
void bit_into_w0_then_zero(const Item& item) {
    bit_into_w0(item);
    push_zero_word();
}
// A byte or word element as a word through W0; its index follows the name.
void element_into_w0(const Item& item) {
    load_array_element(item.type, type_word, w0, item.is_signed);
    push_w0();
}
void element_into_w0_then_zero(const Item& item) {
    element_into_w0(item);
    push_zero_word();
}
// A dword or float element whole, through PP0 and PP0HH.
void element_into_pp0(const Item& item) {
    declare_system_variable("PP0");
    declare_system_variable("PP0HH");
    load_array_element(item.type, array_element_type(item.type), "PP0", item.is_signed);
    emit_instruction("Push PP0");
    emit_instruction("Push PP0HH");
}
// A dword or float element as a word in two stack words: the word, then 0.
void element_word_in_pair(const Item& item) {
    load_array_element(item.type, type_word, w0, item.is_signed);
    emit_instruction("Clr.w W1");
    emit_instruction("Push.d W0");
}
void label_offset(const Item& item) {
    move_label_to_word(item.text, top);
}
void label_offset_and_page(const Item& item) {
    emit_push_dword_constant(item.text);
}
void string_address(const Item& item) {
    push_word_constant(static_cast<std::uint32_t>(item.address));
}

// What PUSH writes for a variable, an element, a label or a string, by cast.
struct Push_row {
    Type_code type;
    std::array<Push_writer, cast_count> writers; // none, BYTE, WORD, DWORD, FLOAT, DOUBLE
};

constexpr Push_row push_rows[] = {
    {type_byte,
     {byte_into_w0, byte_into_w0, byte_into_w0, byte_into_w0_then_zero, byte_into_w0_then_zero,
      byte_into_w0}},
    {type_word,
     {plain_word, low_byte_into_w0, plain_word, plain_word_then_zero, plain_word_then_zero,
      plain_word}},
    {type_dword, {two_words, low_byte_into_w0, plain_word, two_words, two_words, two_words}},
    {type_float, {two_words, low_byte_into_w0, plain_word, two_words, two_words, float_as_double}},
    {type_double,
     {four_words, low_byte_into_w0, plain_word, four_words, low_two_words, four_words}},
    {type_bit,
     {bit_into_w0, bit_into_w0, bit_into_w0, bit_into_w0_then_zero, bit_into_w0_then_zero,
      bit_into_w0_then_zero}},
    {type_byte_array,
     {element_into_w0, element_into_w0, element_into_w0, element_into_w0_then_zero,
      element_into_w0_then_zero, element_into_w0}},
    {type_word_array,
     {element_into_w0, element_into_w0, element_into_w0, element_into_w0_then_zero,
      element_into_w0_then_zero, element_into_w0}},
    {type_dword_array,
     {element_into_pp0, element_word_in_pair, element_word_in_pair, element_into_pp0,
      element_into_pp0, element_into_pp0}},
    {type_float_array,
     {element_into_pp0, element_word_in_pair, element_word_in_pair, element_into_pp0,
      element_into_pp0, element_into_pp0}},
    {type_label,
     {label_offset, label_offset, label_offset, label_offset_and_page, label_offset_and_page,
      label_offset}},
    {type_string,
     {string_address, string_address, string_address, string_address, string_address,
      string_address}},
};

const Push_row* push_row_of(Type_code type) {
    for (const Push_row& row : push_rows)
        if (row.type == type) return &row;
    return nullptr;
}

// An integer constant: v its magnitude as written, w the value with the sign applied.
void push_integer_constant(Cast cast, char sign, std::uint32_t v) {
    const std::uint32_t w = sign == '-' ? 0u - v : sign == '~' ? ~v : v;
    switch (cast) {
    case Cast::byte:
        push_word_constant(w & 0xFF);
        break;
    case Cast::word:
        push_word_constant(w);
        break;
    case Cast::dword:
        push_two_words(w);
        break;
    case Cast::single:
        push_two_words(single_bits(static_cast<double>(static_cast<std::int32_t>(w))));
        break;
    default:
        if (v > 0xFFFF)
            push_two_words(w);
        else
            push_word_constant(w);
        break;
    }
}

// A float constant: its text with the sign; casts to integers take its whole part.
void push_float_constant(Cast cast, const std::string& text) {
    const auto whole = static_cast<std::uint32_t>(split_float_constant(text));
    switch (cast) {
    case Cast::byte:
        push_word_constant(whole & 0xFF);
        break;
    case Cast::word:
        push_word_constant(whole);
        break;
    case Cast::dword:
        push_two_words(whole);
        break;
    default:
        push_two_words(float_constant_parts.bits);
        break;
    }
}

// A whole array: its RAM address as a constant.
void push_array_address(Cast cast, std::uint32_t address) {
    switch (cast) {
    case Cast::byte:
        push_word_constant(address & 0xFF);
        break;
    case Cast::dword:
        push_two_words(address);
        break;
    case Cast::single:
        push_two_words(single_bits(static_cast<double>(address)));
        break;
    default:
        push_word_constant(address);
        break;
    }
}

// A built-in function compiled into W2 with the cast's type.
bool push_function(Cast cast, const std::string& name) {
    Type_code type = type_word;
    if (cast == Cast::single) type = type_float;
    if (cast == Cast::dword) type = type_dword;
    if (cast == Cast::byte) type = type_byte;
    if (!compile_function_source(name, type, w2, 0)) {
        report_error_text_pass3(error_code::text, "Incorrect use of command " + name);
        return false;
    }
    // A byte result fills only the low byte of W2: the word pushed holds it zero-extended.
    if (type == type_byte) emit_instruction("Ze W2,W2");
    if (type == type_float || type == type_dword)
        emit_instruction("Push.d W2");
    else
        emit_instruction("Push WREG2");
    return true;
}

// An expression of two or more operands (or a signed variable) from its first character.
void push_expression(Cast cast) {
    Type_code type = type_word;
    switch (cast) {
    case Cast::dword:
        type = type_dword;
        break;
    case Cast::byte:
    case Cast::word:
        type = type_word;
        break;
    case Cast::single:
        type = working_type(type_float);
        break;
    default:
        type = working_type();
        break;
    }
    compile_expression(type, w0, 0, false);
    if (type == type_word) {
        push_w0();
        return;
    }
    emit_instruction("Push.d W0");
    if (type == type_double) emit_instruction("Push.d W2");
}

// "[...]": the word at the address the text names, whatever the cast. False after the error.
bool push_indirect() {
    const int open = scan_pos;
    int close = open + 1;
    while (close < line_length && upper_char_at(close) != ']') ++close;
    if (close >= line_length) {
        report_error_text_pass3(error_code::text, "Closing square brace missing");
        return false;
    }
    int from = open + 1;
    while (from < close && upper_char_at(from) == ' ') ++from;
    std::string text;
    for (int k = from; k < close; ++k) text.push_back(upper_char_at(k));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    emit_instruction("Mov.w [" + text + "]," + top);
    scan_pos = close + 1;
    return true;
}

// One single operand after its sign. False when the statement stops.
bool push_single_operand(Cast cast, char sign, int item_start) {
    const std::optional<Item> read = read_item();
    if (!read) return false;
    const Item& item = *read;
    const std::string& shown = item.shown;
    if (item.type == type_int_constant) {
        push_integer_constant(cast, sign, parse_integer_literal(item.text));
        return true;
    }
    if (item.type == type_float_constant) {
        if (sign == '~') {
            report_error_text_pass3(error_code::text, "Cannot complement a float");
            return false;
        }
        push_float_constant(cast, (sign == '-' ? "-" : "") + item.text);
        return true;
    }
    const Push_row* row = push_row_of(item.type);
    if (row == nullptr) {
        report_error_text_pass3(error_code::unsupported_type, shown);
        return false;
    }
    if (sign == '-' || sign == '~') {
        // The sign belongs to the value: the operand goes as an expression.
        scan_pos = item_start;
        prescan_expression();
        push_expression(cast);
        return true;
    }
    row->writers[static_cast<std::size_t>(cast)](item);
    return true;
}

// One PUSH item; false when the statement stops.
bool push_item() {
    peek_dotted_item();
    if (item_is_quoted == 0 && item_text == "ALL_WREG") {
        read_dotted_item();
        emit_instruction("Push.w W14");
        emit_instruction("Mov.w #0x00,W14");
        emit_instruction("Repeat #13");
        emit_instruction("Mov.w [W14++],[W15++]");
        return true;
    }
    if (item_is_quoted == 0 && item_text == "BIT") {
        report_error_text_pass3(error_code::text, "Cannot force a Bit length for Push");
        return false;
    }
    if (item_is_quoted == 0 && item_text == "STRING") {
        report_error_text_pass3(error_code::text, "Cannot force a String length for Push");
        return false;
    }
    Cast cast = Cast::none;
    if (item_is_quoted == 0) {
        for (std::size_t k = 1; k < cast_count; ++k) {
            if (item_text == cast_words[k]) {
                read_dotted_item();
                cast = static_cast<Cast>(k);
                peek_dotted_item();
                break;
            }
        }
    }
    if (skip_blanks() == '[') return push_indirect();
    if (item_missing_here()) return false;
    if (item_is_quoted == 0 && refuse_macro_name()) return false;
    if (item_is_quoted == 0 && is_function_keyword(item_text))
        return push_function(cast, item_text);

    const int item_start = scan_pos;
    if (item_is_quoted != 0 || (!item_text.empty() && find_value(0, item_text).found())) {
        const Value_record pushed = resolve_value(0, item_text);
        if (pushed.type == type_quoted_string) {
            read_dotted_item();
            const std::string label = "str__lb" + std::to_string(string_constant_counter);
            new_string_constant(pushed.text, pushed.aux);
            move_label_to_word(label, top);
            return true;
        }
        if (is_array_type(pushed.type)) {
            const std::uint32_t address = static_cast<std::uint32_t>(pushed.address);
            if (!element_follows(item_start)) {
                push_array_address(cast, address);
                return true;
            }
        }
    }

    if (prescan_expression() >= 2) {
        push_expression(cast);
        return true;
    }
    scan_pos = item_start;
    const char sign = skip_sign_char();
    return push_single_operand(cast, sign == '-' || sign == '~' ? sign : '\0', item_start);
}

// ---- POP ----

// A whole array: the address PUSH left, and the array's bytes copied from it.
void pop_whole_array(const Item& item) {
    emit_instruction("Pop WREG1");
    load_immediate_to_word(item.text, w0);
    const std::uint32_t element_size = item.type == type_byte_array   ? 1
                                       : item.type == type_word_array ? 2
                                                                      : 4;
    std::uint32_t bytes = static_cast<std::uint32_t>(item.aux) * element_size;
    while (bytes > 0) {
        const std::uint32_t round = std::min(bytes, max_repeat_units);
        emit_instruction("Repeat #" + std::to_string(round - 1));
        emit_instruction("Mov.b [W1++],[W0++]");
        bytes -= round;
    }
}

// A string: the zero-terminated text at the address PUSH left, copied up to the string's
// length; a text as long or longer gets the terminator after the string's last character.
void pop_string(const Item& item) {
    const int characters = std::max(item.aux - 1, 1);
    emit_instruction("Pop WREG1");
    load_immediate_to_word(item.text, w2);
    emit_instruction("Mov.w #" + std::to_string(characters) + ",W3");
    emit_label("1");
    emit_instruction("Mov.b [W1++],W0");
    emit_instruction("Mov.b W0,[W2++]");
    emit_instruction("Cp0.b W0");
    emit_instruction("Bra Z,2f");
    emit_instruction("Dec.w W3,W3");
    emit_instruction("Bra NZ,1b");
    emit_instruction("Clr.b [W2]");
    emit_label("2");
}

// An element: the stack words into PP0 first, then the index is compiled and the element
// stored, so that the index's code does not meet the stack.
void pop_element(const Item& item) {
    declare_system_variable("PP0");
    switch (item.type) {
    case type_byte_array:
        emit_pop_byte("PP0");
        store_byte_array_element(item.text, type_byte, "PP0", 0);
        break;
    case type_word_array:
        emit_pop_word("PP0");
        store_word_array_element(item.text, type_word, "PP0", 0);
        break;
    case type_dword_array:
        declare_system_variable("PP0HH");
        emit_instruction("Pop PP0HH");
        emit_instruction("Pop PP0");
        store_dword_array_element(item.text, type_dword, "PP0", 0);
        break;
    default:
        declare_system_variable("PP0HH");
        emit_instruction("Pop PP0HH");
        emit_instruction("Pop PP0");
        store_float_array_element(item.text, item.is_signed, type_float, "PP0", 0);
        break;
    }
}

// What POP writes for a variable, an element or a string.
struct Pop_row {
    Type_code type;
    void (*writer)(const Item&);
};

constexpr Pop_row pop_rows[] = {
    {type_byte, [](const Item& item) { emit_pop_byte(item.text); }},
    {type_word, [](const Item& item) { emit_pop_word(item.text); }},
    {type_dword, [](const Item& item) { emit_pop_dword(item.text); }},
    {type_float, [](const Item& item) { emit_pop_float(item.text); }},
    {type_double, [](const Item& item) { emit_pop_double(item.text); }},
    {type_bit, [](const Item& item) { emit_pop_bit(item.text, item.bit); }},
    {type_string, pop_string},
    {type_byte_array, pop_element},
    {type_word_array, pop_element},
    {type_dword_array, pop_element},
    {type_float_array, pop_element},
};

// One POP item; false when the statement stops.
bool pop_item() {
    peek_dotted_item();
    if (item_is_quoted == 0 && refuse_macro_name()) return false;
    if (item_is_quoted == 0 && lookup_keyword(item_text) >= 0) {
        report_error_pass3(error_code::inline_command_misplaced);
        return false;
    }
    if (item_is_quoted == 0 && item_text == "ALL_WREG") {
        read_dotted_item();
        emit_instruction("Mov.w #0x1A,W14");
        emit_instruction("Repeat #13");
        emit_instruction("Mov.w [--W15],[W14--]");
        emit_instruction("Pop.w W14");
        return true;
    }
    if (item_missing_here()) return false;
    const int item_start = scan_pos;
    if (item_is_quoted == 0 && !item_text.empty() && find_value(0, item_text).found()) {
        const Value_record popped = resolve_value(1, item_text);
        if (is_array_type(popped.type)) {
            const Item item = resolved_item(item_text, popped);
            if (!element_follows(item_start)) {
                pop_whole_array(item);
                return true;
            }
        }
    }
    if (prescan_expression() >= 2) {
        report_error_pass3(error_code::syntax);
        scan_pos = prescan_end_pos;
        return true;
    }
    scan_pos = item_start;
    const std::optional<Item> read = read_item();
    if (!read) return false;
    const Item& item = *read;
    const std::string& shown = item.shown;
    switch (item.type) {
    case type_quoted_string:
        report_error_pass3(error_code::quoted_string_misplaced);
        return false;
    case type_int_constant:
        emit_instruction("Pop " + std::to_string(parse_integer_literal(item.text)));
        return true;
    case type_float_constant:
        report_error_pass3(error_code::syntax);
        return true;
    default:
        break;
    }
    for (const Pop_row& row : pop_rows) {
        if (row.type == item.type) {
            row.writer(item);
            return true;
        }
    }
    report_error_text_pass3(error_code::unsupported_type, shown);
    return false;
}

} // namespace

int compile_push(std::uint8_t flag) {
    item_count = 0;
    for (;;) {
        if (!push_item()) return 0;
        const char c = skip_blanks();
        if (c == ']') {
            ++scan_pos;
            return c;
        }
        if (!expect_comma_or_end()) return c;
        if (c == 0 || is_statement_end_char(c)) break;
    }
    if (flag == 0) check_statement_end();
    return ',';
}

void compile_pop() {
    item_count = 0;
    for (;;) {
        if (!pop_item()) return;
        const char c = skip_blanks();
        if (!expect_comma_or_end()) return;
        if (c == 0 || is_statement_end_char(c)) break;
    }
    check_statement_end();
}
