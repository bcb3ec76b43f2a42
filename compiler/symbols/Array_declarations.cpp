#include "compiler/symbols/Array_declarations.h"

#include "compiler/core/Assignment_call.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Device_file.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Data_items.h"
#include "compiler/symbols/Interpreter.h"
#include "compiler/symbols/Label_management.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/System_variables.h"
#include "compiler/symbols/Variable_arranger.h"
#include "compiler/symbols/Variable_counter.h"
#include "compiler/symbols/Variable_management.h"
#include "platform/Text_list.h"

#include <algorithm>
#include <array>
#include <unordered_map>

std::int32_t declared_array_length = 0;

namespace {

// What differs between a string and the array widths; one declarer serves them all.
struct Array_member {
    Type_code whole_type;
    Symbol_category whole_category;
    Symbol_category at_whole_category;
    // The whole's further bytes "H", "HH", "HHH" (width - 1 of them are used).
    std::array<Symbol_category, 3> part_categories;
    std::array<Symbol_category, 3> at_part_categories;
    Type_code element_type;
    Symbol_category element_category; // also the category of an element's byte parts
    Symbol_category at_element_category;
    int width;                        // bytes per element
    const char* type_word;            // nullptr for the string
    const char* signed_type_word;     // nullptr when there is no signed form
    std::uint8_t always_signed;       // floats are signed whatever the word
    const char* missing_type_message; // the type word is missing
    const char* uneven_message;       // nullptr: an AT address may be odd
    const char* data_directive;       // initialiser table lines
};

constexpr Array_member string_member{type_string,
                                     category_string,
                                     category_at_string,
                                     {},
                                     {},
                                     type_byte,
                                     category_string_char,
                                     category_at_string_char,
                                     1,
                                     nullptr,
                                     nullptr,
                                     0,
                                     nullptr,
                                     nullptr,
                                     nullptr};

constexpr Array_member byte_member{type_byte_array,
                                   category_byte_array,
                                   category_at_byte_array,
                                   {},
                                   {},
                                   type_byte,
                                   category_byte_array_element,
                                   category_at_byte_array_element,
                                   1,
                                   "BYTE",
                                   "SBYTE",
                                   0,
                                   "Missing 'Byte' or 'SByte' identifier",
                                   nullptr,
                                   "    .byte "};

constexpr Array_member word_member{type_word_array,
                                   category_word_array,
                                   category_at_word_array,
                                   {category_word_array_high},
                                   {category_at_word_array_high},
                                   type_word,
                                   category_word_array_element,
                                   category_at_word_array_element,
                                   2,
                                   "WORD",
                                   "SWORD",
                                   0,
                                   "Missing 'Word' or 'SWord' identifier",
                                   "Cannot create a Word Array on an uneven RAM boundary",
                                   "    .word "};

constexpr Array_member dword_member{
    type_dword_array,
    category_dword_array,
    category_at_dword_array,
    {category_dword_array_h, category_dword_array_hh, category_dword_array_hhh},
    {category_at_dword_array_h, category_at_dword_array_hh, category_at_dword_array_hhh},
    type_dword,
    category_dword_array_element,
    category_at_dword_array_element,
    4,
    "DWORD",
    "SDWORD",
    0,
    "Missing 'Dword' or 'SDword' identifier",
    "Cannot create a Dword Array on an uneven RAM boundary",
    "    .long "};

constexpr Array_member float_member{
    type_float_array,
    category_float_array,
    category_at_float_array,
    {category_float_array_h, category_float_array_hh, category_float_array_hhh},
    {category_at_float_array_h, category_at_float_array_hh, category_at_float_array_hhh},
    type_float,
    category_float_array_element,
    category_at_float_array_element,
    4,
    "FLOAT",
    nullptr,
    1,
    "Missing 'Float' identifier",
    "Cannot create a Float Array on an uneven RAM boundary",
    "    .long "};

// Where a declaration starts; the same in every pass, so it tells one declaration of a name
// from another.
struct Statement_position {
    int line_index = 0;
    int pos = 0;
    bool operator==(const Statement_position&) const = default;
};

// The AT declaration whose records a name's symbols are, by name: a refused duplicate of the
// name must not move them in the later passes.
std::unordered_map<std::string, Statement_position> at_declaration_owner;

struct Declaration {
    const Array_member& member;
    std::uint8_t local;
    const std::string& name;
    const std::string& written;
    std::uint8_t by_ref;
    std::uint8_t signed_flag = 0;
    std::uint32_t elements = 0; // a string counts its terminator
    std::int32_t aux = 0;       // the length the whole records
};

// What the placement left for the initialiser.
enum class Placed { refused, without_initialiser, declared };

Statement_position here() {
    return Statement_position{current_line_index, scan_pos};
}

std::string part_name(const std::string& name, int k) {
    return name + std::string(static_cast<std::size_t>(k), 'H');
}

std::string element_name(const std::string& name, std::uint32_t i) {
    return name + "_" + std::to_string(i);
}

int part_count(const Array_member& m) {
    return m.width - 1;
}

// Byte k of element i; wraps like the address arithmetic of the target.
std::int32_t element_address(std::int32_t base, const Array_member& m, std::uint32_t i, int k) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(base) +
                                     static_cast<std::uint32_t>(m.width) * i +
                                     static_cast<std::uint32_t>(k));
}

void add_record(const Declaration& d, const std::string& name, Type_code type, std::int32_t aux,
                Symbol_category category, Ram_kind ram_kind, std::int32_t address,
                std::uint8_t user_declared) {
    add_symbol(d.local, 2, ram_kind, name, category, d.signed_flag, user_declared, d.by_ref, 0,
               Symbol_place{name, address, type, aux});
}

void add_element_names(const Declaration& d) {
    for (std::uint32_t i = 0; i < d.elements; ++i)
        for (int k = 0; k <= part_count(d.member); ++k)
            add_to_name_list(part_name(element_name(d.written, i), k));
}

// The whole, its further bytes, then every element followed by its further bytes: placement
// relies on this order. Only AT records carry a meaningful address.
void add_records(const Declaration& d, Ram_kind ram_kind, bool at, std::int32_t base) {
    const Array_member& m = d.member;
    add_record(d, d.name, m.whole_type, d.aux, at ? m.at_whole_category : m.whole_category,
               ram_kind, at ? base : 0, 1);
    for (int k = 1; k <= part_count(m); ++k) {
        const std::size_t p = static_cast<std::size_t>(k - 1);
        add_record(d, part_name(d.name, k), m.whole_type, 0,
                   at ? m.at_part_categories[p] : m.part_categories[p], ram_kind,
                   at ? element_address(base, m, 0, k) : 0, 0);
    }
    const Symbol_category element_category = at ? m.at_element_category : m.element_category;
    for (std::uint32_t i = 0; i < d.elements; ++i) {
        const std::string element = element_name(d.name, i);
        for (int k = 0; k <= part_count(m); ++k)
            add_record(d, part_name(element, k), m.element_type, 0, element_category, ram_kind,
                       at ? element_address(base, m, i, k) : 0, 0);
    }
    add_element_names(d);
}

void readdress_records(const Declaration& d, std::int32_t base) {
    const Array_member& m = d.member;
    for (int k = 0; k <= part_count(m); ++k)
        set_symbol_address(part_name(d.name, k), element_address(base, m, 0, k));
    for (std::uint32_t i = 0; i < d.elements; ++i) {
        const std::string element = element_name(d.name, i);
        for (int k = 0; k <= part_count(m); ++k)
            set_symbol_address(part_name(element, k), element_address(base, m, i, k));
    }
    add_element_names(d);
}

bool owns_at_records(const Declaration& d, const Statement_position& position) {
    const auto owner = at_declaration_owner.find(d.name);
    return owner != at_declaration_owner.end() && owner->second == position &&
           get_symbol_category(d.name) == d.member.at_whole_category;
}

void place_at(const Declaration& d, const Statement_position& position) {
    const std::uint64_t size =
        std::uint64_t{static_cast<std::uint32_t>(d.member.width)} * d.elements;
    const std::int32_t address = read_at_address(
        d.written, static_cast<std::uint32_t>(std::min<std::uint64_t>(size, 0x10000)));
    if (current_pass == 1) {
        // Listed here, once: the later passes meet this declaration again without a message.
        if (check_duplicate_variable(d.name, d.written)) return;
        add_records(d, ram_normal, true, address);
        at_declaration_owner[d.name] = position;
        return;
    }
    if (!owns_at_records(d, position)) return;
    if (d.member.uneven_message && (address & 1) != 0)
        report_error_text_pass2(error_code::text, d.member.uneven_message);
    readdress_records(d, address);
}

Placed place_default(const Declaration& d, Ram_kind ram_kind) {
    // After pass 1 this always answers true: the records exist, the initialiser follows.
    if (check_duplicate_variable(d.name, d.written)) return Placed::declared;
    if (label_exists_text(d.name.c_str())) return Placed::refused;
    if (ram_kind == ram_y) yram_in_use = 1;
    if (ram_kind == ram_dma) dma_ram_in_use = 1;
    add_records(d, ram_kind, false, 0);
    return Placed::declared;
}

Placed place_in_area(const Declaration& d, bool available, const char* missing_message,
                     Ram_kind area) {
    if (!available) report_error_text_pass2(error_code::text, missing_message);
    read_item();
    return place_default(d, available ? area : ram_normal);
}

// The modifier after the type and the placement it chooses.
Placed place_declaration(const Declaration& d, const Statement_position& position,
                         bool far_allowed) {
    peek_dotted_item();
    const std::string word = item_text;
    if (word == "SYSTEM" || word == "NO_LIST") {
        // Taken, so that the statement-end test adds no second message for it.
        read_item();
        report_error_pass2(error_code::unsupported_extension);
        return Placed::refused;
    }
    // HEAP and FAR end the modifiers: a placement word after them is left unread.
    if (word == "HEAP") {
        read_item();
        return place_default(d, ram_normal);
    }
    if (far_allowed && word == "FAR") {
        read_item();
        return place_default(d, ram_far);
    }
    if (word == "AT") {
        read_item();
        place_at(d, position);
        return Placed::declared;
    }
    if (word == "SHARED") {
        read_item();
        // The name's existing records are this variable; pass 1 makes them when there are none.
        if (!find_value(0, d.name).found()) add_records(d, ram_normal, false, 0);
        return Placed::without_initialiser;
    }
    if (word == "YRAM")
        return place_in_area(d, yram_size != 0, "Device does not contain any YRAM", ram_y);
    if (word == "DMA")
        return place_in_area(d, device_has_dma != 0, "Device does not contain DMA", ram_dma);
    return place_default(d, ram_normal);
}

bool refuse_length() {
    report_error_text_pass1(
        error_code::text,
        "Array length must be an integer constant or an integer constant expression");
    declared_array_length = 1;
    return false;
}

// The constant between the brackets; false (reported) when it is none.
bool read_array_length(std::uint32_t& length) {
    if (skip_blanks() == '[') ++scan_pos;
    if (prescan_expression() > 1) {
        if (constant_int_expression == 0 && constant_float_expression == 0) return refuse_length();
        length = eval_int_constant_expression();
        --scan_pos;
        return true;
    }
    read_item();
    const std::string item = item_text;
    const Value_record v = resolve_value(1, item);
    if (v.type != type_int_constant) return refuse_length();
    length = parse_integer_literal(v.text);
    // The operand resolver drops a leading sign; the length keeps it.
    if (!item.empty() && item[0] == '-') length = 0u - length;
    if (!item.empty() && item[0] == '~') length = ~length;
    return true;
}

// A length that could never be placed is refused before it makes that many symbols. The
// rest of the line goes with it in every pass, so that it draws no second message.
bool array_length_placeable(const Array_member& m, std::uint32_t length) {
    const char* message = nullptr;
    const std::uint64_t ram = available_ram != 0 ? available_ram : 65536;
    if (static_cast<std::int32_t>(length) < 0)
        message = "Array length must be a positive value";
    else if (std::uint64_t{length} * static_cast<std::uint64_t>(m.width) > ram)
        message = "Array too large for the RAM of this device";
    if (!message) return true;
    report_error_text_pass1(error_code::text, message);
    declared_array_length = 1;
    scan_pos = line_length;
    return false;
}

bool read_type_word(const Array_member& m, std::uint8_t& signed_flag) {
    read_word();
    if (item_text == m.type_word) {
        signed_flag = m.always_signed;
        return true;
    }
    if (m.signed_type_word && item_text == m.signed_type_word) {
        signed_flag = 1;
        return true;
    }
    report_error_text_pass1(error_code::text, m.missing_type_message);
    return false;
}

void collect_table_lines(const std::string& label, const TextList& items, const char* directive) {
    constexpr std::size_t items_per_line = 12;
    array_data_lines.push_back(label + ":");
    for (std::size_t first = 0; first < items.size(); first += items_per_line) {
        std::string line = directive;
        const std::size_t end = std::min(items.size(), first + items_per_line);
        for (std::size_t i = first; i < end; ++i) {
            if (i > first) line += ",";
            line += items[i];
        }
        array_data_lines.push_back(line);
    }
}

// "= items": a table in program memory (collected in pass 2) and the copy into the array
// (written in pass 4). Every pass from 2 on takes the label number, so pass 4 names the
// table pass 2 collected. Pass 1 only reads the items, so that a list continued on the next
// lines takes them in every pass.
bool compile_array_initialiser(const Declaration& d) {
    if (skip_blanks() != '=') return true;
    if (current_pass == 1) {
        ++scan_pos;
        TextList items;
        parse_data_table_items(items, 0, d.member.element_type);
        return true;
    }
    // Pass 1 made nothing under this name (a label has it): there is nothing to copy into.
    if (!symbol_exists(d.name)) return false;
    ++scan_pos;
    skip_blanks();
    emit_source_marker();
    TextList items;
    const int count = parse_data_table_items(items, 0, d.member.element_type);
    if (count <= 0) return true;
    const std::uint32_t m = static_cast<std::uint32_t>(count);
    if (m > d.elements) {
        report_error_text_pass2(error_code::text, "Too many items for the size of the Array");
        return false;
    }
    const std::string label = "arr__lb" + std::to_string(string_constant_counter);
    ++string_constant_counter;
    if (current_pass == 2) collect_table_lines(label, items, d.member.data_directive);

    // Dwords and floats are read as two words each.
    const std::uint32_t reads = d.member.width == 4 ? 2 * m : m;
    copy_initial_table(d.name, label, reads, d.member.width == 1);
    return true;
}

bool declare_array(const Array_member& m, std::uint8_t local, const std::string& name,
                   const std::string& written, std::uint8_t by_ref) {
    const Statement_position position = here();
    Declaration d{m, local, name, written, by_ref};

    std::uint32_t length = 0;
    if (!read_array_length(length)) return false;
    declared_array_length = static_cast<std::int32_t>(length);
    if (skip_blanks() != ']') {
        report_error_pass1(error_code::close_square_missing);
        return false;
    }
    ++scan_pos;
    read_word();
    if (item_text != "AS") {
        report_error_text_pass1(error_code::text, "Missing 'As' keyword");
        return false;
    }
    if (!read_type_word(m, d.signed_flag)) return false;
    if (!array_length_placeable(m, length)) return false;
    d.elements = length;
    d.aux = static_cast<std::int32_t>(length);

    for (int k = 0; k <= part_count(m); ++k) add_to_name_list(part_name(written, k));
    switch (place_declaration(d, position, true)) {
    case Placed::refused:
        return false;
    case Placed::without_initialiser:
        return true;
    case Placed::declared:
        break;
    }
    return compile_array_initialiser(d);
}

void report_missing_asterisk() {
    report_error_text_pass1(error_code::text, "Missing Asterisk after String declaration");
}

// "* n" or "= <quoted text>"; false (reported) for anything else.
bool read_string_capacity(const std::string& written, std::uint32_t& capacity) {
    const char c = skip_blanks();
    if (c == '*') {
        ++scan_pos;
        std::uint32_t v = eval_int_constant_expression();
        --scan_pos;
        if (v > 32767) {
            report_error_text_pass1(error_code::text, "Too many elements in String '" + written +
                                                          "' declaration. Maximum value is 32767");
            v = 10;
        } else if (v == 0) {
            report_error_text_pass1(error_code::text, "Too few elements in String '" + written +
                                                          "' declaration. Minimum value is 1");
            v = 10;
        }
        capacity = v;
        declared_array_length = static_cast<std::int32_t>(v + 1);
        return true;
    }
    if (c != '=') {
        report_missing_asterisk();
        return false;
    }
    ++scan_pos;
    peek_dotted_item();
    const Value_record v = resolve_value(0, item_text);
    // A one-character text reads as its character code: no string.
    if (v.type != type_quoted_string) {
        report_missing_asterisk();
        return false;
    }
    capacity = static_cast<std::uint32_t>(v.aux);
    read_item();
    return true;
}

} // namespace

bool declare_string_variable(std::uint8_t local, const std::string& name,
                             const std::string& written, std::uint8_t no_init,
                             std::uint8_t by_ref) {
    const Statement_position position = here();
    Declaration d{string_member, local, name, written, by_ref};
    std::uint32_t capacity = 0;
    if (!read_string_capacity(written, capacity)) return false;
    d.elements = capacity + 1;
    d.aux = static_cast<std::int32_t>(capacity + 1);

    add_to_name_list(written);
    switch (place_declaration(d, position, false)) {
    case Placed::refused:
        return false;
    case Placed::without_initialiser:
        return true;
    case Placed::declared:
        break;
    }
    if (no_init == 1 || current_pass == 1) return true;
    if (skip_blanks() == '=') {
        // Exactly the statement "<name> = <value>" at this point of the program.
        statement_word = name;
        compile_initial_assignment();
    } else {
        check_statement_end();
    }
    return true;
}

bool declare_byte_array(std::uint8_t local, const std::string& name, const std::string& written,
                        std::uint8_t, std::uint8_t by_ref) {
    return declare_array(byte_member, local, name, written, by_ref);
}

bool declare_word_array(std::uint8_t local, const std::string& name, const std::string& written,
                        std::uint8_t, std::uint8_t by_ref) {
    return declare_array(word_member, local, name, written, by_ref);
}

bool declare_dword_array(std::uint8_t local, const std::string& name, const std::string& written,
                         std::uint8_t, std::uint8_t by_ref) {
    return declare_array(dword_member, local, name, written, by_ref);
}

bool declare_float_array(std::uint8_t local, const std::string& name, const std::string& written,
                         std::uint8_t, std::uint8_t by_ref) {
    return declare_array(float_member, local, name, written, by_ref);
}

bool declare_double_array(std::uint8_t, const std::string&, const std::string&, std::uint8_t,
                          std::uint8_t) {
    report_error_text_pass3(error_code::text, "Double arrays not implemented");
    return false;
}

bool dim_string_variable(std::uint8_t local, const std::string& name, const std::string& written) {
    return declare_string_variable(local, name, written, 0, 0);
}

bool dim_byte_array(std::uint8_t local, const std::string& name, const std::string& written) {
    return declare_byte_array(local, name, written, 0, 0);
}

bool dim_word_array(std::uint8_t local, const std::string& name, const std::string& written) {
    return declare_word_array(local, name, written, 0, 0);
}

bool dim_dword_array(std::uint8_t local, const std::string& name, const std::string& written) {
    return declare_dword_array(local, name, written, 0, 0);
}

bool dim_float_array(std::uint8_t local, const std::string& name, const std::string& written) {
    return declare_float_array(local, name, written, 0, 0);
}

bool dim_double_array(std::uint8_t local, const std::string& name, const std::string& written) {
    return declare_double_array(local, name, written, 0, 0);
}

void reset_array_declarations_state() {
    declared_array_length = 0;
    at_declaration_owner.clear();
}
