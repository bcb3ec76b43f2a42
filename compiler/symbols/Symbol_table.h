#pragma once
// The one symbol table: every name the compiler knows apart from labels and procedures, and
// the current-symbol globals through which a found entry reaches the generators.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The data type of a symbol or resolved operand; signedness is a separate flag.
enum Type_code : std::uint8_t {
    type_byte = 0,
    type_word = 1, // also an indirect operand "[..]"
    type_label = 3,
    type_dword = 4,
    type_bit = 8, // aux holds the bit number
    type_int_constant = 11,
    type_wreg = 12, // the working registers as a destination; never in a record
    type_float_constant = 13,
    type_negative_constant = 14,
    type_complemented_constant = 15,
    type_float_array = 16,
    type_dword_array = 17,
    type_none = 19,
    type_byte_array = 20,
    type_word_array = 21,
    type_float = 22,
    type_string = 24,
    type_quoted_string = 25, // aux holds its length
    type_qword = 26,
    type_double = 27,
    type_unresolved = 255,
};

// True for the four array types.
constexpr bool is_array_type(Type_code type) {
    return type == type_byte_array || type == type_word_array || type == type_dword_array ||
           type == type_float_array;
}

// The type of an array type's elements (float for any type that is no array of the other
// three).
constexpr Type_code array_element_type(Type_code array) {
    switch (array) {
    case type_byte_array:
        return type_byte;
    case type_word_array:
        return type_word;
    case type_dword_array:
        return type_dword;
    default:
        return type_float;
    }
}

// What kind of entry a record is.
enum Symbol_category : std::int32_t {
    category_none = 0,
    category_register = 1, // device register or reserved built-in name
    category_variable = 2,
    category_system = 3, // compiler system variable or temporary
    category_constant = 5,
    category_alias = 6,
    category_byte_array = 8,
    category_word_array = 9,
    category_word_array_high = 10,
    category_dword_array = 11,
    category_dword_array_h = 12,
    category_dword_array_hh = 13,
    category_dword_array_hhh = 14,
    category_byte_array_element = 16,
    category_word_array_element = 17,
    category_dword_array_element = 18,
    category_string = 61,
    category_string_char = 62,
    category_float_array = 73,
    category_float_array_h = 74,
    category_float_array_hh = 75,
    category_float_array_hhh = 76,
    category_float_array_element = 77,
    category_string_alias = 93,
    category_string_alias_char = 94,
    category_byte_array_alias = 95,
    category_byte_array_alias_element = 96,
    category_at_scalar = 100,
    category_at_byte_array = 102,
    category_at_byte_array_element = 103,
    category_at_word_array = 104,
    category_at_word_array_high = 105,
    category_at_word_array_element = 106,
    category_at_string = 107,
    category_at_string_char = 108,
    category_at_dword_array = 109,
    category_at_dword_array_h = 110,
    category_at_dword_array_hh = 111,
    category_at_dword_array_hhh = 112,
    category_at_dword_array_element = 113,
    category_at_float_array = 119,
    category_at_float_array_h = 120,
    category_at_float_array_hh = 121,
    category_at_float_array_hhh = 122,
    category_at_float_array_element = 123,
};

// The RAM area a variable is placed in.
enum Ram_kind : std::int32_t { ram_normal = 0, ram_y = 1, ram_dma = 2, ram_far = 3 };

struct Symbol_record {
    std::string name; // upper case, after the short-name rule; locals as "<PROC>_<NAME>"
    std::string text; // the operand text generators emit
    std::int32_t address = 0;
    std::int32_t type = type_byte; // the low byte is the Type_code
    std::int32_t aux = 0;          // bit number, element count or string length
    Symbol_category category = category_none;
    Ram_kind ram_kind = ram_normal;
    std::uint8_t user_declared = 0;
    std::uint8_t signed_flag = 0; // declared signed
    std::uint8_t local = 0;
    std::uint8_t by_ref = 0;
    std::uint8_t reserved = 0;
    std::uint8_t used = 1;
};

// The records in the order of creation; never trimmed or reordered during a run.
extern std::vector<Symbol_record> symbol_table;

// Appends the record as it is given: no short-name rule, no first-record-wins test.
bool new_symbol_record(Symbol_record record);
// Where a new record's value lives: its operand text, address, type and aux.
struct Symbol_place {
    std::string text;
    std::int32_t address = 0;
    Type_code type = type_byte;
    std::int32_t aux = 0;
};
// The only way to create an entry: up to last_pass, first record of a name wins; the record
// takes its text, address, type and aux from the place.
void add_symbol(std::uint8_t local, int last_pass, Ram_kind ram_kind, const std::string& name,
                Symbol_category category, std::uint8_t signed_flag, std::uint8_t user_declared,
                std::uint8_t by_ref, std::uint8_t reserved, const Symbol_place& place);
void add_symbol_normal_ram(std::uint8_t local, const std::string& name, Symbol_category category,
                           std::uint8_t signed_flag, std::uint8_t user_declared,
                           std::uint8_t by_ref, const Symbol_place& place);
void add_symbol_in_ram_kind(std::uint8_t local, Ram_kind ram_kind, const std::string& name,
                            Symbol_category category, std::uint8_t signed_flag,
                            std::uint8_t user_declared, std::uint8_t by_ref,
                            const Symbol_place& place);
// A device register and its "H" byte part, in passes 1 and 2. The part has the register's
// type, except a port's, which is a byte.
void add_device_register_symbol(const std::string& name, Type_code type, std::int32_t address);
// Makes room for that many more records, so that a reader adding many at once (the device's
// registers) grows the table and its name index once.
void reserve_symbol_records(std::size_t count);

std::int32_t get_symbol_address_at(int index);
bool set_symbol_address_at(int index, std::int32_t address);

// The first record whose name is exactly the name (no short-name rule), or -1.
int symbol_index(std::string_view name);
bool symbol_exists(const std::string& name);
bool set_symbol_address(const std::string& name, std::int32_t address);
bool set_symbol_used(const std::string& name, std::uint8_t flag);
bool is_symbol_signed(const std::string& name);
// is_symbol_signed for a record already found.
bool is_record_signed(const Symbol_record& record);
int get_symbol_local_flag(const std::string& name);
int get_symbol_category(const std::string& name);

// A one-letter name (a letter or "_") that is no label gets a leading "_", and so does a name
// the assembler file would define twice: one of the device's own equates (OV, DC, IPL0 ...,
// see Device_equate_names.h) or a name whose byte parts are device registers (PC, whose "H"
// part is the register PCH).
std::string mangle_short_name_text(const std::string& name);
// Whether the rule above renames the name; and the name it renames to, which it also records
// as the item written, as the rule does.
bool short_name_rule_renames(const std::string& name);
std::string renamed_short_name(const std::string& name);
// The in-place form used on the scanner's item: also prefixes a letter followed by "#".
void mangle_short_name(std::string& name);
// Whether the name is one that the rule above made (a "_" before such a name).
bool is_renamed_name(const std::string& name);

// The bytes a scalar of the type takes (byte 1, word 2, dword and float 4, 64-bit and double
// 8); 0 for any other type.
int type_byte_count(Type_code type);

// One of the compiler's fixed system variable names.
bool is_system_variable_name(const std::string& name);

// A count that moves whenever a record is added or the table is emptied: an answer worked out
// from the table (a name's record, whether the short-name rule renames it) still holds while
// the count is the same. Asked for every operand resolved, so read in line.
namespace symbol_table_counts {
extern std::uint64_t changes;
}
inline std::uint64_t symbol_table_generation() {
    return symbol_table_counts::changes;
}

void reset_symbol_table_state();
