#include "compiler/assign/Str_conversion.h"

#include "compiler/core/Array_access_table.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_item_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Output_selector.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/System_variables.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

// The generated code keeps the next byte to write in W12. While the compiler knows how many
// bytes the items before have written (constants, texts, counted copies) it checks each item
// against the room left and writes it as it is. After an item of a length only known at run
// time (a copy up to a zero, an STR$ conversion) every later byte is stored only while W12 is
// below the limit in W11, the destination's end; pieces that end in a zero take the last
// byte as their limit, so that the zero still fits. A zero is written at W12, and W12 stays on
// it, so that the next piece overwrites it.

namespace {

const char* const too_many_values = "Too many values for the length of the assignment array";

// A real stored as a character converts as an unsigned byte.
constexpr bool character_signed = false;

constexpr std::uint8_t str_target = 10;      // the output target of STR$
constexpr std::int32_t repeat_limit = 16384; // the moves one "Repeat" can run

using Modifier = bool (*)(std::uint8_t, const std::string&, std::uint8_t);

struct Conversion {
    const char* word;
    std::int32_t reminder_below; // the size a destination needs for the longest text
    int reminder;
    char prefix; // sent before the number; 0 for none
    Modifier compile;
};

const Conversion conversions[] = {
    {"DEC", 11, reminder_code::decimal_string_size, 0, item_output_dec},
    {"SDEC", 12, reminder_code::decimal_string_size, 0, item_output_sdec},
    {"HEX", 9, reminder_code::hex_string_size, 0, item_output_hex},
    {"SHEX", 10, reminder_code::hex_string_size, 0, item_output_shex},
    {"BIN", 34, reminder_code::binary_string_size, 0, item_output_bin},
    {"SBIN", 34, reminder_code::binary_string_size, 0, item_output_sbin},
    {"IDEC", 12, reminder_code::decimal_string_size, '#', item_output_dec},
    {"ISDEC", 13, reminder_code::decimal_string_size, '#', item_output_sdec},
    {"IHEX", 10, reminder_code::hex_string_size, '$', item_output_hex},
    {"ISHEX", 11, reminder_code::hex_string_size, '$', item_output_shex},
    {"IBIN", 34, reminder_code::binary_string_size, '%', item_output_bin},
    {"ISBIN", 34, reminder_code::binary_string_size, '%', item_output_sbin},
};

const Conversion* find_conversion(const std::string& word) {
    for (const Conversion& c : conversions)
        if (word == c.word) return &c;
    return nullptr;
}

// W11 := the destination's address plus bytes.
void load_write_limit(const std::string& dest, std::int32_t bytes) {
    emit_instruction("Mov.w #" + dest + "+" + std::to_string(bytes) + ",W11");
}

void refuse_too_many() {
    report_error_text_pass3(error_code::text, too_many_values);
}

// The zero after a piece, where W12 stands; guarded, it is left out when W12 has passed the
// limit in W11 (the destination's last byte).
void emit_terminator(bool guarded) {
    if (!guarded) {
        emit_instruction("Clr.b [W12]");
        return;
    }
    emit_instruction("Cp.w W12,W11");
    emit_instruction("Bra GTU,1f");
    emit_instruction("Clr.b [W12]");
    emit_label("1");
}

bool convert(const std::string& dest, std::uint8_t terminate, std::uint8_t load_pointer,
             std::uint8_t check_size, bool guard_terminator) {
    emit_source_marker();
    declare_system_variable("__OSM");
    mode_variable_loaded = 0;
    emit_instruction("Push __OSM");
    emit_output_mode_load(str_target);
    string_output_in_use = 1;

    const std::int32_t size = resolve_value(1, dest).aux;
    if (load_pointer == 1) load_immediate_to_word(dest, "WREG12");
    if (terminate == 1) load_write_limit(dest, std::max<std::int32_t>(size - 1, 0));
    const bool paren = accept_open_paren();

    skip_blanks();
    peek_name();
    bool result = false;
    if (const Conversion* c = find_conversion(item_text)) {
        if (check_size == 1 && size < c->reminder_below) report_reminder(c->reminder, dest);
        if (c->prefix != 0) {
            ++scan_pos; // the modifier compiler reads the word behind the "I"
            request_library_routine("__send__byte_");
            load_byte_constant(std::to_string(static_cast<int>(c->prefix)), "WREG0");
            emit_call("__send__byte_");
        }
        result = c->compile(0, "", str_target);
    } else {
        report_error_text_pass3(error_code::text, "Unknown Conversion type in Str$");
    }

    if (terminate == 1) emit_terminator(guard_terminator);
    if (paren && !accept_close_paren())
        report_error_text_pass3(error_code::text, "Closing parenthasis missing");
    emit_instruction("Pop __OSM");
    return result;
}

// The destination name and the "=" behind it: its operand text and size in bytes.
bool read_destination(std::string& dest, std::int32_t& size) {
    emit_source_marker();
    read_dotted_item();
    const Value_record value = resolve_value(1, item_text);
    if (value.type != type_byte_array && value.type != type_string) {
        report_error_text_pass3(error_code::text,
                                "Assignment variable must be a Byte Array or a String");
        return false;
    }
    dest = value.text;
    size = value.aux;
    if (skip_blanks() != '=') {
        report_error_text_pass3(error_code::text, "Operator missing");
        return false;
    }
    ++scan_pos;
    return true;
}

// The source of a copy item: a byte array or a String, its operand text into source.
bool read_copy_source(std::string& source) {
    read_dotted_item();
    if (item_text.empty()) {
        report_error_pass3(error_code::array_name_missing);
        return false;
    }
    const Value_record value = resolve_value(1, item_text);
    if (value.type != type_byte_array && value.type != type_string) {
        report_error_pass3(error_code::str_needs_byte_array);
        return false;
    }
    source = value.text;
    return true;
}

// An optional "\" and a constant count after a copy's source; count is -1 without one.
bool read_copy_count(std::int32_t& count) {
    count = -1;
    if (skip_blanks() != '\\') return true;
    ++scan_pos;
    read_dotted_item();
    if (item_text.empty()) {
        report_error_pass3(error_code::item_missing);
        return false;
    }
    const std::string text = item_text;
    if (resolve_value(0, text).type != type_int_constant) {
        report_error_pass3(error_code::str_length_not_constant);
        return false;
    }
    count = static_cast<std::int32_t>(std::min<std::uint32_t>(
        parse_integer_literal(text), std::numeric_limits<std::int32_t>::max()));
    return true;
}

// count bytes from [W0] to [W12], which the compiler knows to fit.
void emit_byte_copy(std::int32_t count) {
    if (count <= repeat_limit) {
        emit_instruction("Repeat #" + std::to_string(count - 1));
        move_byte_to_byte("[W0++]", "[W12++]");
        return;
    }
    load_word_constant(std::to_string(count), "WREG2");
    emit_label("1");
    move_byte_to_byte("[W0++]", "[W12++]");
    emit_instruction("Dec.w W2,W2");
    emit_instruction("Bra NZ,1b");
}

// count bytes from [W0] to [W12] while W12 is below W11.
void emit_limited_byte_copy(std::int32_t count) {
    load_word_constant(std::to_string(count), "WREG2");
    emit_label("1");
    emit_instruction("Cp.w W12,W11");
    emit_instruction("Bra GEU,2f");
    move_byte_to_byte("[W0++]", "[W12++]");
    emit_instruction("Dec.w W2,W2");
    emit_instruction("Bra NZ,1b");
    emit_label("2");
}

// Bytes from [W0] to [W12] up to and with the first zero, while W12 is below W11.
void emit_copy_to_zero() {
    emit_label("1");
    emit_instruction("Cp.w W12,W11");
    emit_instruction("Bra GEU,2f");
    move_byte_to_byte("[W0++]", "WREG3");
    move_byte_to_byte("WREG3", "[W12++]");
    emit_instruction("Cp0.b W3");
    emit_instruction("Bra NZ,1b");
    emit_label("2");
}

// The byte in W0 to [W12++]; limited, only while W12 is below W11.
void store_byte(bool limited) {
    if (!limited) {
        move_byte_to_byte("WREG0", "[W12++]");
        return;
    }
    emit_instruction("Cp.w W12,W11");
    emit_instruction("Bra GEU,1f");
    move_byte_to_byte("WREG0", "[W12++]");
    emit_label("1");
}

// The characters of a quoted text, one byte each.
void store_text(const std::string& text, bool limited) {
    for (const char ch : text) {
        load_byte_constant(std::to_string(static_cast<unsigned char>(ch)), "WREG0");
        store_byte(limited);
    }
}

// The low byte of the resolved value into W0; false for a type that gives no byte here.
// Element reads and float conversions may use W12, which is kept across them.
bool load_value_byte(const Value_record& value, char sign) {
    const std::string& text = value.text;
    // A sign stands only before a constant.
    if (sign != '\0' && value.type != type_int_constant &&
        !(sign == '-' && value.type == type_float_constant))
        return false;
    switch (value.type) {
    case type_int_constant: {
        // The resolver gives the constant without the sign written before it.
        std::uint32_t v = static_cast<std::uint32_t>(constant_text_value(text, true));
        if (sign == '-') v = 0u - v;
        if (sign == '~') v = ~v;
        load_byte_constant(std::to_string(v & 0xFF), "WREG0");
        return true;
    }
    case type_float_constant:
        load_real_constant_to_byte(text, "WREG0");
        return true;
    case type_byte_array:
    case type_word_array:
    case type_dword_array:
    case type_float_array: {
        const Type_code array = value.type;
        if (skip_blanks_on_line() != '[') return false;
        emit_instruction("Push W12");
        if (array == type_float_array)
            element_load_float(0, type_byte, "WREG0", 0);
        else if (array == type_byte_array)
            element_load_byte(type_byte, "WREG0", 0);
        else if (array == type_word_array)
            element_load_word(type_byte, "WREG0", 0);
        else
            element_load_dword(type_byte, "WREG0", 0);
        emit_instruction("Pop W12");
        return true;
    }
    case type_byte:
    case type_word:
    case type_dword:
        move_byte_to_byte(text, "WREG0");
        return true;
    case type_float:
        emit_instruction("Push W12");
        convert_float_to_byte_by_sign(text, "WREG0", character_signed);
        emit_instruction("Pop W12");
        return true;
    case type_double:
        emit_instruction("Push W12");
        convert_double_to_byte_by_sign(text, "WREG0", character_signed);
        emit_instruction("Pop W12");
        return true;
    case type_bit:
        move_bit_to_byte(text, static_cast<std::uint8_t>(value.aux), "WREG0");
        return true;
    case type_label:
        move_label_to_byte(text, "WREG0");
        return true;
    default:
        return false;
    }
}

// An ordinary item read and resolved into value (a missing name reported, and left
// unresolved); its text as written for the message of an unsupported type, and the sign
// written before it ('-', '~' or 0).
bool read_value_item(Value_record& value, std::string& written, char& sign) {
    read_dotted_item();
    if (item_text.empty()) {
        report_error_pass3(error_code::item_missing);
        return false;
    }
    const bool quoted = item_is_quoted != 0;
    written = quoted ? item_text : item_text_as_written;
    sign = !quoted && (item_text[0] == '-' || item_text[0] == '~') ? item_text[0] : '\0';
    const std::uint8_t had_error = line_has_error;
    value = resolve_value_or(type_unresolved, 1, item_text);
    return line_has_error == had_error;
}

// The copy and conversion words an item may begin with.
enum class Item_word : std::uint8_t { none, str, strn, str_conversion };

// Peeks the item's word and steps over it when it is one of the three.
Item_word take_item_word() {
    const char c = skip_blanks();
    if (c != 'S' && c != 's') return Item_word::none;
    peek_name();
    const std::string word = item_text;
    Item_word found = Item_word::none;
    if (word == "STR")
        found = Item_word::str;
    else if (word == "STRN")
        found = Item_word::strn;
    else if (word == "STR$")
        found = Item_word::str_conversion;
    if (found != Item_word::none) scan_pos += static_cast<int>(word.size());
    return found;
}

// What the compiler knows of an STR list's writing so far.
struct Build {
    std::string dest;
    std::int32_t size = 0;  // bytes
    std::int32_t count = 0; // bytes the counted items wrote
    bool exact = true;      // W12 is the destination plus count
};

bool str_copy_item(Build& b) {
    std::string source;
    std::int32_t count = 0;
    if (!read_copy_source(source) || !read_copy_count(count)) return false;
    const std::int32_t room = b.size - b.count;
    if (count < 0) {
        if (room <= 0) {
            refuse_too_many();
            return false;
        }
        count = room;
    } else if (count > room) {
        refuse_too_many();
        return false;
    }
    if (count == 0) return true;
    load_immediate_to_word(source, "WREG0");
    if (b.exact) {
        emit_byte_copy(count);
    } else {
        load_write_limit(b.dest, b.size);
        emit_limited_byte_copy(count);
    }
    b.count += count;
    return true;
}

bool strn_copy_item(Build& b) {
    std::string source;
    if (!read_copy_source(source)) return false;
    if (b.count >= b.size) {
        refuse_too_many();
        return false;
    }
    load_immediate_to_word(source, "WREG0");
    load_write_limit(b.dest, b.size);
    emit_copy_to_zero();
    b.exact = false;
    return true;
}

bool conversion_item(Build& b) {
    // Its zero needs a byte of its own.
    if (b.exact && b.count >= b.size) {
        refuse_too_many();
        return false;
    }
    const bool guarded = !b.exact;
    b.exact = false;
    return convert(b.dest, 1, 0, 1, guarded);
}

bool value_item(Build& b) {
    item_count = 0;
    Value_record value;
    std::string written;
    char sign = '\0';
    if (!read_value_item(value, written, sign)) return false;
    if (value.type == type_quoted_string) {
        const std::int32_t length = value.aux;
        if (b.count + length > b.size) {
            refuse_too_many();
            return false;
        }
        if (!b.exact) load_write_limit(b.dest, b.size);
        store_text(value.text, !b.exact);
        b.count += length;
        return true;
    }
    if (b.count >= b.size) {
        refuse_too_many();
        return false;
    }
    if (!load_value_byte(value, sign)) {
        report_error_text_pass3(error_code::unsupported_type, written);
        return false;
    }
    if (!b.exact) load_write_limit(b.dest, b.size);
    store_byte(!b.exact);
    ++b.count;
    return true;
}

bool str_item(Build& b) {
    switch (take_item_word()) {
    case Item_word::str:
        return str_copy_item(b);
    case Item_word::strn:
        return strn_copy_item(b);
    case Item_word::str_conversion:
        return conversion_item(b);
    case Item_word::none:
        break;
    }
    return value_item(b);
}

// The one item of STRN; false after an error.
bool strn_item(const std::string& dest, std::int32_t size) {
    switch (take_item_word()) {
    case Item_word::str: {
        std::string source;
        std::int32_t count = 0;
        if (!read_copy_source(source) || !read_copy_count(count)) return false;
        if (count < 0) {
            count = size - 1;
        } else if (count > size - 1) {
            refuse_too_many();
            return false;
        }
        if (count > 0) {
            load_immediate_to_word(source, "WREG0");
            emit_byte_copy(count);
        }
        emit_terminator(false);
        return true;
    }
    case Item_word::strn: {
        std::string source;
        if (!read_copy_source(source)) return false;
        load_immediate_to_word(source, "WREG0");
        load_write_limit(dest, size - 1);
        emit_copy_to_zero();
        emit_terminator(false);
        return true;
    }
    case Item_word::str_conversion:
        return convert(dest, 1, 1, 1, false);
    case Item_word::none:
        break;
    }
    Value_record value;
    std::string written;
    char sign = '\0';
    if (!read_value_item(value, written, sign)) return false;
    if (value.type == type_quoted_string) {
        if (value.aux >= size) {
            refuse_too_many();
            return false;
        }
        store_text(value.text, false);
        emit_terminator(false);
        return true;
    }
    if (size <= 1) {
        refuse_too_many();
        return false;
    }
    if (!load_value_byte(value, sign)) {
        report_error_text_pass3(error_code::unsupported_type, written);
        return false;
    }
    store_byte(false);
    emit_terminator(false);
    return true;
}

} // namespace

bool compile_str_conversion(const std::string& dest, std::uint8_t terminate,
                            std::uint8_t load_pointer, std::uint8_t check_size) {
    return convert(dest, terminate, load_pointer, check_size, false);
}

void compile_str() {
    Build b;
    if (!read_destination(b.dest, b.size)) return;
    load_immediate_to_word(b.dest, "WREG12");
    item_count = 0;
    while (str_item(b)) {
        const char next = skip_blanks();
        if (!expect_comma_or_end()) break;
        if (is_statement_end_char(next) || scan_pos >= line_length) break;
    }
    check_statement_end();
}

void compile_strn() {
    std::string dest;
    std::int32_t size = 0;
    if (!read_destination(dest, size)) return;
    skip_blanks();
    load_immediate_to_word(dest, "WREG12");
    if (strn_item(dest, size)) check_statement_end();
}
