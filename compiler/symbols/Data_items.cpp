#include "compiler/symbols/Data_items.h"

#include "compiler/core/Declare_setting_values.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Float_constants.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/scan/Round_to_int.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Float_interpreter.h"
#include "compiler/symbols/Interpreter.h"
#include "compiler/symbols/Label_management.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Variable_counter.h"
#include "platform/Number_text.h"

#include <algorithm>
#include <stdexcept>

namespace {

// The conversion every item of one list goes through.
enum class Data_cast { none, byte, word, dword, float32, double64, q1_15 };

// The element width a cast fixes; a list without one starts at bytes.
int cast_width(Data_cast cast) {
    switch (cast) {
    case Data_cast::word:
    case Data_cast::q1_15:
        return 16;
    case Data_cast::dword:
    case Data_cast::float32:
        return 32;
    case Data_cast::double64:
        return 64;
    default:
        return 8;
    }
}

// An initialiser takes the cast of its array's elements.
Data_cast cast_of_element(Type_code type) {
    switch (type) {
    case type_byte:
        return Data_cast::byte;
    case type_word:
        return Data_cast::word;
    case type_dword:
        return Data_cast::dword;
    case type_float:
        return Data_cast::float32;
    case type_double:
        return Data_cast::double64;
    default:
        return Data_cast::none;
    }
}

// The cast a word after "AS" names; false for a word that names none.
bool cast_of_word(const std::string& word, Data_cast& cast) {
    if (word == "BYTE" || word == "SBYTE")
        cast = Data_cast::byte;
    else if (word == "WORD" || word == "SWORD")
        cast = Data_cast::word;
    else if (word == "DWORD" || word == "SDWORD")
        cast = Data_cast::dword;
    else if (word == "FLOAT")
        cast = Data_cast::float32;
    else if (word == "DOUBLE")
        cast = Data_cast::double64;
    else if (word == "Q1_15")
        cast = Data_cast::q1_15;
    else
        return false;
    return true;
}

std::string hex_form(std::uint32_t value, int digits) {
    static const char* const hex_digits = "0123456789ABCDEF";
    std::string out(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        out[static_cast<std::size_t>(i)] = hex_digits[value & 0xF];
    return "0x" + out;
}

std::string single_form(const std::string& number_text) {
    return "0x" + convert_float_text_to_hex(number_text);
}

std::string single_form(std::int32_t value) {
    return single_form(std::to_string(value));
}

// v × 32768 in single precision, rounded to the nearest integer; its low 16 bits.
std::string q15_form(double value) {
    const std::int32_t n = round_to_int(static_cast<float>(value * 32768.0));
    return hex_form(static_cast<std::uint32_t>(n) & 0xFFFF, 4);
}

// One list being read: its entries, cast, element width and entry count.
struct Item_list {
    TextList& entries;
    Data_cast cast = Data_cast::none;
    int width = 8;
    int count = 0;

    void add(std::string text) {
        entries.push_back(std::move(text));
        ++count;
    }
    void widen(int bits) { width = std::max(width, bits); }

    // Four 16-bit words, the least significant first. A text that is no number cannot be
    // written this way: the list's catch-all reports it.
    void add_double(const std::string& number_text) {
        const std::string hex = convert_double_text_to_hex(number_text);
        if (hex.size() != 16) throw std::invalid_argument("no double form");
        for (std::size_t k = 0; k < 4; ++k) add("0x" + hex.substr(4 * k, 4));
    }
    void add_double(std::int32_t value) { add_double(std::to_string(value)); }
};

enum class Item_result { next, refused };

// The magnitude classes of a list without cast: bytes, words and 32-bit entries.
void add_uncast_integer(Item_list& list, std::uint32_t magnitude, std::uint32_t value,
                        bool small_as_hex) {
    if (magnitude <= 255) {
        list.add(small_as_hex ? hex_form(value & 0xFF, 2) : std::to_string(value & 0xFF));
    } else if (magnitude <= 65535) {
        list.add(std::to_string(value & 0xFFFF));
        list.widen(16);
    } else {
        list.add(std::to_string(value));
        list.widen(32);
    }
}

void add_string_item(Item_list& list, const std::string& text) {
    for (const char ch : text) {
        const int code = static_cast<unsigned char>(ch);
        switch (list.cast) {
        case Data_cast::float32:
            list.add(single_form(code));
            break;
        case Data_cast::double64:
            list.add_double(code);
            break;
        case Data_cast::q1_15:
            list.add(q15_form(code));
            break;
        default:
            list.add(std::to_string(code));
            break;
        }
    }
}

Item_result add_label_item(Item_list& list, const std::string& label) {
    mark_label_referenced(label, 1);
    switch (list.cast) {
    case Data_cast::none:
        list.add(label);
        list.widen(access_upper_64k == 1 ? 32 : 16);
        return Item_result::next;
    case Data_cast::byte:
        report_error_text_pass2(error_code::text,
                                "Cannot place a Label's Address in a Byte aligned Data Table");
        return Item_result::next;
    case Data_cast::word:
    case Data_cast::dword:
        list.add(label);
        return Item_result::next;
    case Data_cast::float32:
    case Data_cast::double64:
        report_error_pass3(error_code::float_to_label);
        return Item_result::refused;
    case Data_cast::q1_15:
        report_error_text_pass2(error_code::text,
                                "Can't force a Q15 Fixed Point to a label's address");
        return Item_result::refused;
    }
    return Item_result::next;
}

// A number with a decimal form: i, its integer part, truncated into the integer lists; text,
// its decimal form, into the float lists and a list without cast; q15, its value, into a Q15
// list.
void add_number(Item_list& list, std::uint32_t i, const std::string& text, double q15) {
    switch (list.cast) {
    case Data_cast::none:
        list.add(single_form(text));
        list.widen(32);
        break;
    case Data_cast::byte:
        list.add(std::to_string(i & 0xFF));
        break;
    case Data_cast::word:
        list.add(std::to_string(i & 0xFFFF));
        break;
    case Data_cast::dword:
        list.add(hex_form(i, 8));
        break;
    case Data_cast::float32:
        list.add(single_form(text));
        break;
    case Data_cast::double64:
        list.add_double(text);
        break;
    case Data_cast::q1_15:
        list.add(q15_form(q15));
        break;
    }
}

void add_float_item(Item_list& list, const std::string& text) {
    const std::uint32_t i = static_cast<std::uint32_t>(split_float_constant(text));
    add_number(list, i, text, read_double_prefix(text));
}

// A constant's value or an operand's RAM address; the sign character written before the item
// applies after the magnitude has chosen the class. Only constants have a float form.
Item_result add_integer_item(Item_list& list, std::uint32_t magnitude, char sign, bool constant,
                             const std::string& item) {
    std::uint32_t value = magnitude;
    if (sign == '-') value = 0u - value;
    if (sign == '~') value = ~value;
    const auto signed_value = static_cast<std::int32_t>(value);
    switch (list.cast) {
    case Data_cast::none:
        add_uncast_integer(list, magnitude, value, true);
        break;
    case Data_cast::byte:
        list.add(hex_form(value & 0xFF, 2));
        break;
    case Data_cast::word:
        list.add(hex_form(value & 0xFFFF, 4));
        break;
    case Data_cast::dword:
        list.add(hex_form(value, 8));
        break;
    case Data_cast::float32:
    case Data_cast::double64:
        if (!constant) {
            report_error_text_pass3(error_code::unsupported_type, item);
            return Item_result::refused;
        }
        if (list.cast == Data_cast::float32)
            list.add(single_form(signed_value));
        else
            list.add_double(signed_value);
        break;
    case Data_cast::q1_15:
        list.add(q15_form(signed_value));
        break;
    }
    return Item_result::next;
}

// A constant expression; the evaluators report anything else in it.
void add_expression_item(Item_list& list) {
    const bool is_float = constant_float_expression != 0;
    std::string text;
    std::uint32_t i = 0;
    long double v = 0;
    if (is_float) {
        v = eval_float_constant_expression();
        text = format_general_15(v);
        i = static_cast<std::uint32_t>(split_float_constant(text));
    } else {
        i = eval_int_constant_expression();
    }
    // The evaluator stops one past the character that ended the expression.
    --scan_pos;
    // An integer result stands in the float lists as its signed decimal form; only a list
    // without cast sizes it by its magnitude.
    if (!is_float && list.cast == Data_cast::none) {
        add_uncast_integer(list, i, i, false);
        return;
    }
    const auto signed_i = static_cast<std::int32_t>(i);
    if (is_float)
        add_number(list, i, text, static_cast<double>(v));
    else
        add_number(list, i, std::to_string(signed_i), signed_i);
}

// One item at the scan position, read and converted.
Item_result add_item(Item_list& list) {
    if (prescan_expression() > 1) {
        add_expression_item(list);
        return Item_result::next;
    }
    const char sign = skip_blanks();
    read_dotted_item();
    const std::string item = item_text;
    const Value_record value = resolve_value(1, item);
    switch (value.type) {
    case type_quoted_string:
        add_string_item(list, value.text);
        return Item_result::next;
    case type_label:
        return add_label_item(list, value.text);
    case type_float_constant:
        add_float_item(list, value.text);
        return Item_result::next;
    case type_int_constant:
        return add_integer_item(list, parse_integer_literal(value.text), sign, true, item);
    default: {
        const bool found = value.type != type_none;
        const auto address =
            found ? static_cast<std::uint32_t>(get_operand_address(value.text)) : 0u;
        return add_integer_item(list, address, sign, false, item);
    }
    }
}

// The size entry, once the count is known: the table's size in bytes (entries for bytes).
// A double table holds it as a double, so that the values after it stay aligned.
bool fill_size_entry(Item_list& list, std::size_t at) {
    const auto n = static_cast<std::uint32_t>(list.count);
    std::vector<std::string> size;
    switch (list.cast) {
    case Data_cast::none:
    case Data_cast::byte:
        if (n > 255) {
            report_error_text_pass2(error_code::text,
                                    "SizeOf_Table too large for a Byte Data Table");
            return false;
        }
        size = {std::to_string(n)};
        break;
    case Data_cast::word:
    case Data_cast::q1_15:
        size = {std::to_string((n * 2) & 0xFFFF)};
        break;
    case Data_cast::dword:
        size = {hex_form(n * 4, 8)};
        break;
    case Data_cast::float32:
        size = {single_form(std::to_string(n * 4))};
        break;
    case Data_cast::double64: {
        const std::string hex = convert_double_text_to_hex(std::to_string(n * 2));
        for (std::size_t k = 0; k < 4; ++k) size.push_back("0x" + hex.substr(4 * k, 4));
        break;
    }
    }
    for (std::size_t k = 0; k < size.size(); ++k) list.entries.at(at + k) = size[k];
    return true;
}

int refuse_list(Item_list& list) {
    list.entries.clear();
    list.count = 0;
    return 0;
}

bool at_list_end(char c) {
    return is_statement_end_char(c) || scan_pos >= line_length;
}

// The optional "AS <type>" before the items; false (reported) when it refuses the list.
bool read_cast_word(Item_list& list, int in_table) {
    peek_dotted_item();
    if (item_text != "AS") return true;
    if (in_table == 0) {
        report_error_text_pass2(error_code::text,
                                "No casting of data size is allowed when used as an assignment");
        return false;
    }
    read_dotted_item();
    read_word();
    if (item_text == "BIT") {
        report_error_pass3(error_code::bit_length_forced);
        return false;
    }
    if (!cast_of_word(item_text, list.cast)) {
        report_error_text_pass2(error_code::text,
                                "Unrecognised or Unsupported casting variable type");
        return false;
    }
    list.width = cast_width(list.cast);
    return true;
}

int read_items(Item_list& list, int in_table) {
    item_count = 0;
    std::size_t size_at = 0;
    bool has_size = false;
    for (;;) {
        peek_dotted_item();
        if (item_text == "SIZEOF_TABLE") {
            read_dotted_item();
            if (in_table == 0) {
                report_error_text_pass2(error_code::text,
                                        "SizeOf_Table is not allowed when used as an assignment");
                return refuse_list(list);
            }
            if (has_size) {
                report_error_text_pass2(error_code::text,
                                        "Only One SizeOf_Table item allowed per Data Table");
                return refuse_list(list);
            }
            has_size = true;
            size_at = list.entries.size();
            for (int k = list.cast == Data_cast::double64 ? 4 : 1; k > 0; --k) list.add("");
        } else if (item_text.empty() && item_is_quoted == 0 && prescan_expression() <= 1) {
            // Nothing to read: the list ends here, and what stands here is not an item.
            if (!at_list_end(skip_blanks())) check_statement_end();
            break;
        } else {
            const int start = scan_pos;
            const int line_index = current_line_index;
            const int errors_before = error_count;
            const std::uint8_t line_had_error = line_has_error;
            if (add_item(list) == Item_result::refused) return refuse_list(list);
            // An item that ends on a reported error, or reads nothing, ends the list: its
            // message stands for the rest of the line, which is not read again.
            if (error_count != errors_before || line_has_error != line_had_error) break;
            if (current_line_index == line_index && scan_pos <= start) {
                if (!at_list_end(skip_blanks())) check_statement_end();
                break;
            }
        }

        const char c = skip_blanks();
        if (c == ',' && scan_pos == line_length - 1) {
            // A comma closing the line: the list goes on in the next source line.
            ++current_line_index;
            if (!read_source_line()) break;
            item_count = 0;
            scan_pos = 0;
            continue;
        }
        if (c == ',') {
            if (!expect_comma_or_end()) break;
            continue;
        }
        if (at_list_end(c)) break;
    }
    if (has_size && !fill_size_entry(list, size_at)) return refuse_list(list);
    return list.count;
}

} // namespace

int parse_data_table_items(TextList& items, int in_table, Type_code type) {
    Item_list list{items};
    try {
        if (in_table == 0) list.cast = cast_of_element(type);
        list.width = cast_width(list.cast);
        if (!read_cast_word(list, in_table)) return refuse_list(list);
        read_items(list, in_table);
    } catch (...) {
        report_error_text_pass2(error_code::text, "Incorrect use of SizeOf_Table within the table");
        return refuse_list(list);
    }
    if (in_table == 1) items.insert(items.begin(), std::to_string(list.width));
    return list.count;
}
