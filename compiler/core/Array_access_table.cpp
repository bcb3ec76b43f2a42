/*
 * Forwards the lower floors' array element loads, stores, assignments and whole-array loads to
 * routines handed in at start, so that those floors need not name the array floor above them.
 * set_array_access copies the table into one file-wide variable, and each forwarding call fetches
 * it through filled_access, which reports a table not yet filled. Arguments and results pass
 * through unchanged. set_array_access must therefore run before the first forwarded call.
 */
#include "compiler/core/Array_access_table.h"

#include "compiler/core/Unfilled_table.h"

namespace {

Array_access_table array_access;

// load_byte stands for the whole table: when it is null the table counts as unfilled. The other
// pointers are not looked at, so whoever fills the table has to set every one of them.
const Array_access_table& filled_access() {
    if (array_access.load_byte == nullptr) report_unfilled_table("array access");
    return array_access;
}

} // namespace

// The table is copied, so the caller's own may be a temporary. A second call replaces all the
// pointers at once, including any the new table leaves null.
void set_array_access(const Array_access_table& access) {
    array_access = access;
}

void element_load_byte(Type_code dest_type, const std::string& dest_name, std::int32_t dest_bit) {
    filled_access().load_byte(dest_type, dest_name, dest_bit);
}

void element_load_word(Type_code dest_type, const std::string& dest_name, std::int32_t dest_bit) {
    filled_access().load_word(dest_type, dest_name, dest_bit);
}

void element_load_dword(Type_code dest_type, const std::string& dest_name, std::int32_t dest_bit) {
    filled_access().load_dword(dest_type, dest_name, dest_bit);
}

// array_signed leads here but comes last in element_load_of_array; the order follows the pointer
// types in the table.
void element_load_float(std::uint8_t array_signed, Type_code dest_type,
                        const std::string& dest_name, std::int32_t dest_bit) {
    filled_access().load_float(array_signed, dest_type, dest_name, dest_bit);
}

// array and dest_type share one type, so exchanging them still compiles; the array's type goes
// first.
void element_load_of_array(Type_code array, Type_code dest_type, const std::string& dest_name,
                           std::uint8_t array_signed) {
    filled_access().load_of_array(array, dest_type, dest_name, array_signed);
}

void element_store_byte(const std::string& array_text, Type_code source_type,
                        const std::string& source_text, std::int32_t source_bit) {
    filled_access().store_byte(array_text, source_type, source_text, source_bit);
}

void element_store_word(const std::string& array_text, Type_code source_type,
                        const std::string& source_text, std::int32_t source_bit) {
    filled_access().store_word(array_text, source_type, source_text, source_bit);
}

void element_store_dword(const std::string& array_text, Type_code source_type,
                         const std::string& source_text, std::int32_t source_bit) {
    filled_access().store_dword(array_text, source_type, source_text, source_bit);
}

void element_store_float(const std::string& array_text, std::uint8_t array_signed,
                         Type_code source_type, const std::string& source_text,
                         std::int32_t source_bit) {
    filled_access().store_float(array_text, array_signed, source_type, source_text, source_bit);
}

// Several strings, two bytes and two bools stand side by side, so a pair passed in the wrong order
// compiles without complaint; keep the order of the table's pointer type.
void element_store_member(std::string_view member, const std::string& value,
                          const std::string& array, const std::string& index,
                          std::uint8_t index_bit, std::uint8_t flag, bool array_signed,
                          bool index_signed) {
    filled_access().store_member(member, value, array, index, index_bit, flag, array_signed,
                                 index_signed);
}

// The routine's bool goes back to the caller as it is; nothing here acts on it.
bool element_assign_byte(const std::string& array, std::uint8_t dest_signed,
                         const Value_record& source, char prefix) {
    return filled_access().assign_byte(array, dest_signed, source, prefix);
}

bool element_assign_word(const std::string& array, std::uint8_t dest_signed,
                         const Value_record& source, char prefix) {
    return filled_access().assign_word(array, dest_signed, source, prefix);
}

bool element_assign_dword(const std::string& array, std::uint8_t dest_signed,
                          const Value_record& source, char prefix) {
    return filled_access().assign_dword(array, dest_signed, source, prefix);
}

bool element_assign_float(const std::string& array, std::uint8_t dest_signed,
                          const Value_record& source, char prefix) {
    return filled_access().assign_float(array, dest_signed, source, prefix);
}

// count and array_signed convert into each other, so exchanging them can go unnoticed: a count of
// 300 passed as the std::uint8_t would arrive as 44.
void whole_array_load_byte(const std::string& array, std::int32_t count,
                           std::uint8_t array_signed) {
    filled_access().whole_byte(array, count, array_signed);
}

void whole_array_load_word(const std::string& array, std::int32_t count,
                           std::uint8_t array_signed) {
    filled_access().whole_word(array, count, array_signed);
}

void whole_array_load_dword(const std::string& array, std::int32_t count,
                            std::uint8_t array_signed) {
    filled_access().whole_dword(array, count, array_signed);
}

void whole_array_load_float(const std::string& array, std::int32_t count,
                            std::uint8_t array_signed) {
    filled_access().whole_float(array, count, array_signed);
}
