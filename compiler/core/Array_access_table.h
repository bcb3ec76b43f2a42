#pragma once
// Array element loads and stores, element assignments and whole-array loads as the lower floors
// reach them: an element's index is an expression, whose operands may be elements again, so
// the array access sits above the expression compiler and the shell hands it in when it
// creates the state.

#include <cstdint>
#include <string>
#include <string_view>

// The operand types of the symbol table (its values live there), and a value as the compiler
// passes it along.
enum Type_code : std::uint8_t;
struct Value_record;

struct Array_access_table {
    // Loads of the element at "[index]" into a destination (type, name, bit); the float load
    // takes the array's signed flag first.
    using Element_load = void (*)(Type_code, const std::string&, std::int32_t);
    using Float_element_load = void (*)(std::uint8_t, Type_code, const std::string&, std::int32_t);
    Element_load load_byte = nullptr;
    Element_load load_word = nullptr;
    Element_load load_dword = nullptr;
    Float_element_load load_float = nullptr;
    // The load by the array's type (array type, destination type, name, array signed).
    void (*load_of_array)(Type_code, Type_code, const std::string&, std::uint8_t) = nullptr;

    // Stores into the element of an array (array text, source type, text, bit); the float store
    // takes the array's signed flag after the array.
    using Element_store = void (*)(const std::string&, Type_code, const std::string&, std::int32_t);
    using Float_element_store = void (*)(const std::string&, std::uint8_t, Type_code,
                                         const std::string&, std::int32_t);
    Element_store store_byte = nullptr;
    Element_store store_word = nullptr;
    Element_store store_dword = nullptr;
    Float_element_store store_float = nullptr;
    // A value register stored through the element store member of that name (member, value,
    // array, index, index bit, float arrays' signed flag, the array's and the index's signs).
    void (*store_member)(std::string_view, const std::string&, const std::string&,
                         const std::string&, std::uint8_t, std::uint8_t, bool, bool) = nullptr;

    // array[index] = operand (array, destination signed, the operand's value, prefix).
    using Element_assignment = bool (*)(const std::string&, std::uint8_t, const Value_record&,
                                        char);
    Element_assignment assign_byte = nullptr;
    Element_assignment assign_word = nullptr;
    Element_assignment assign_dword = nullptr;
    Element_assignment assign_float = nullptr;

    // A whole array filled from the list after "=" (array, element count, array signed).
    using Whole_array_load = void (*)(const std::string&, std::int32_t, std::uint8_t);
    Whole_array_load whole_byte = nullptr;
    Whole_array_load whole_word = nullptr;
    Whole_array_load whole_dword = nullptr;
    Whole_array_load whole_float = nullptr;
};

void set_array_access(const Array_access_table& access);

// Run the access handed in, with the arguments of the array floor's own functions.
void element_load_byte(Type_code dest_type, const std::string& dest_name, std::int32_t dest_bit);
void element_load_word(Type_code dest_type, const std::string& dest_name, std::int32_t dest_bit);
void element_load_dword(Type_code dest_type, const std::string& dest_name, std::int32_t dest_bit);
void element_load_float(std::uint8_t array_signed, Type_code dest_type,
                        const std::string& dest_name, std::int32_t dest_bit);
void element_load_of_array(Type_code array, Type_code dest_type, const std::string& dest_name,
                           std::uint8_t array_signed);

void element_store_byte(const std::string& array_text, Type_code source_type,
                        const std::string& source_text, std::int32_t source_bit);
void element_store_word(const std::string& array_text, Type_code source_type,
                        const std::string& source_text, std::int32_t source_bit);
void element_store_dword(const std::string& array_text, Type_code source_type,
                         const std::string& source_text, std::int32_t source_bit);
void element_store_float(const std::string& array_text, std::uint8_t array_signed,
                         Type_code source_type, const std::string& source_text,
                         std::int32_t source_bit);
// The value is a register (W0, W2): its sign is none of its own; the array's and the index's
// come from their values.
void element_store_member(std::string_view member, const std::string& value,
                          const std::string& array, const std::string& index,
                          std::uint8_t index_bit, std::uint8_t flag, bool array_signed,
                          bool index_signed);

bool element_assign_byte(const std::string& array, std::uint8_t dest_signed,
                         const Value_record& source, char prefix);
bool element_assign_word(const std::string& array, std::uint8_t dest_signed,
                         const Value_record& source, char prefix);
bool element_assign_dword(const std::string& array, std::uint8_t dest_signed,
                          const Value_record& source, char prefix);
bool element_assign_float(const std::string& array, std::uint8_t dest_signed,
                          const Value_record& source, char prefix);

void whole_array_load_byte(const std::string& array, std::int32_t count, std::uint8_t array_signed);
void whole_array_load_word(const std::string& array, std::int32_t count, std::uint8_t array_signed);
void whole_array_load_dword(const std::string& array, std::int32_t count,
                            std::uint8_t array_signed);
void whole_array_load_float(const std::string& array, std::int32_t count,
                            std::uint8_t array_signed);
