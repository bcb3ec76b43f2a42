/*
 * Turns symbol table records and procedure results into Value_record, settling where the value
 * lives and which address it has. Loading goes in two steps: the record's fields are copied with
 * the place left none, then place_and_address judges the place by category and type, following an
 * alias one step to the record it names. value_of_record does both steps, while load_symbol_value
 * takes the place but keeps the record's own address. Aliases are looked up in symbol_table at the
 * moment of the call, so a result reflects the table as it then stands.
 */
#include "compiler/symbols/Value_record.h"

#include "compiler/scan/Integer_literals.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Procedure_records.h"

#include <string_view>

namespace {

// "W<n>" or "WREG<n>", n from 0 to 15 written without a leading zero (get_w_register_name's
// names, told without making the name).
bool is_w_register_text(std::string_view name) {
    if (name.empty() || name[0] != 'W') return false;
    // Once the prefix is off, just the number is left: WREG15 and W15 both leave 15. A bare W
    // leaves nothing and fails both length tests, W16 fails on its last digit and W07 on its
    // first.
    name.remove_prefix(name.starts_with("WREG") ? 4 : 1);
    if (name.size() == 1) return name[0] >= '0' && name[0] <= '9';
    return name.size() == 2 && name[0] == '1' && name[1] >= '0' && name[1] <= '5';
}

bool is_element_category(Symbol_category category) {
    switch (category) {
    case category_byte_array_element:
    case category_word_array_element:
    case category_dword_array_element:
    case category_float_array_element:
    case category_string_char:
    case category_string_alias_char:
    case category_byte_array_alias_element:
    case category_at_byte_array_element:
    case category_at_word_array_element:
    case category_at_string_char:
    case category_at_dword_array_element:
    case category_at_float_array_element:
        return true;
    default:
        return false;
    }
}

// The place by the record's own category and type, an alias taken as the variable it names.
Value_place place_by_kind(Symbol_category category, Type_code type, const std::string& name) {
    // The type is tested before the category, so a bit, constant, string or whole array is placed
    // by its type even in a register or system record. The category decides for the types left
    // over.
    if (type == type_int_constant) return Value_place::constant;
    if (type == type_float_constant) return Value_place::float_constant;
    if (type == type_bit) return Value_place::bit;
    if (type == type_label) return Value_place::label;
    if (type == type_string) return Value_place::string;
    if (is_array_type(type)) return Value_place::array;
    if (category == category_register)
        return is_w_register_text(name) ? Value_place::w_register : Value_place::device_register;
    if (category == category_system) return Value_place::temporary;
    if (is_element_category(category)) return Value_place::element;
    return Value_place::variable;
}

} // namespace

namespace {

// Where a record's value lives and the address of its byte. An alias lives where its target
// does (a register, an element, a bit of a byte), at the target's address.
Value_place place_and_address(const Symbol_record& record, std::int32_t& address) {
    const Symbol_category category = static_cast<Symbol_category>(record.category & 0xFF);
    const Type_code type = static_cast<Type_code>(record.type & 0xFF);
    address = record.address;
    if (category != category_alias) return place_by_kind(category, type, record.name);
    const int target = symbol_index(record.text);
    if (target >= 0) address = symbol_table[static_cast<std::size_t>(target)].address;
    // Tested before the type, so even a bit alias is placed in the register when its text names
    // one. The text alone decides, whether or not the table has a record for it.
    if (is_w_register_text(record.text)) return Value_place::w_register;
    // With no record to follow, or a type that settles the place by itself, the alias's own fields
    // are enough. A scalar alias without a target comes out as a variable.
    if (target < 0 || type == type_bit || type == type_int_constant || type == type_float_constant)
        return place_by_kind(category, type, record.text);
    const Symbol_record& named = symbol_table[static_cast<std::size_t>(target)];
    const Symbol_category named_category = static_cast<Symbol_category>(named.category & 0xFF);
    // Just one step is followed. For an alias of an alias the place comes from the first one's
    // type, and the address is whatever the second one holds at this moment.
    if (named_category == category_alias) return place_by_kind(category, type, record.text);
    return place_by_kind(named_category, type, named.name);
}

} // namespace

Value_place place_of_record(const Symbol_record& record) {
    std::int32_t address = 0;
    return place_and_address(record, address);
}

Value_record value_of_record(const Symbol_record& record) {
    Value_record value;
    load_record_fields(value, record);
    // This has to come second: load_record_fields sets the place to none and the address back to
    // the record's own.
    place_record_value(value, record);
    return value;
}

void place_record_value(Value_record& value, const Symbol_record& record) {
    value.place = place_and_address(record, value.address);
}

void load_record_fields(Value_record& value, const Symbol_record& record) {
    load_record_description(value, record);
    value.text = record.text;
    value.name = record.name;
}

void load_record_description(Value_record& value, const Symbol_record& record) {
    value.place = Value_place::none;
    value.address = record.address;
    value.type = static_cast<Type_code>(record.type & 0xFF);
    value.is_signed = record.signed_flag != 0;
    value.category = static_cast<Symbol_category>(record.category & 0xFF);
    value.aux = record.aux;
    value.ram_kind = record.ram_kind;
    value.user_declared = record.user_declared;
    value.local = record.local;
    value.by_ref = record.by_ref;
    value.used = record.used;
    // aux is a bit number just for bits; for other types it can be a length or an element count,
    // so bit stays 0 there.
    value.bit = value.type == type_bit ? record.aux : 0;
    value.constant = value.type == type_int_constant ? parse_integer_literal(record.text) : 0;
}

Value_record load_symbol_value(int index) {
    Value_record value;
    // A failed lookup may pass its negative index straight in: the default record has the place
    // none, so found() is false.
    if (index < 0 || index >= static_cast<int>(symbol_table.size())) return value;
    const Symbol_record& record = symbol_table[static_cast<std::size_t>(index)];
    load_record_fields(value, record);
    // place_of_record drops the target address it works out, so an alias keeps the address loaded
    // from its own record. place_record_value would replace it.
    value.place = place_of_record(record);
    return value;
}

Value_record procedure_result_value(const Procedure_result& result) {
    Value_record value;
    value.place = Value_place::result;
    value.type = static_cast<Type_code>(result.result_type);
    value.is_signed = result.result_signed != 0;
    value.text = result.result_text;
    value.name = result.result_name;
    value.address = get_operand_address(result.result_text);
    value.aux = result.result_aux;
    if (value.type == type_bit) value.bit = result.result_aux;
    return value;
}
