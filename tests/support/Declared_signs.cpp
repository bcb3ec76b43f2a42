/*
 * Finds operand signs by name in the symbol table and writes them into the argument records that
 * members take. The symbols must be declared before these calls, because the lookup happens at
 * once.
 */
#include "support/Declared_signs.h"

#include "compiler/arrays/Array_element_steps.h"
#include "compiler/symbols/Symbol_table.h"

bool declared_sign(const std::string& operand) {
    return is_symbol_signed(operand);
}

Member_signs declared_signs(const std::string& left, const std::string& right,
                            const std::string& dest) {
    return {declared_sign(left), declared_sign(right), declared_sign(dest)};
}

// Works on its own copy, so the caller's record keeps its signs; the three sign fields are
// overwritten whatever they held.
Member_arguments with_declared_signs(Member_arguments arguments) {
    arguments.left_signed = declared_sign(arguments.left);
    arguments.right_signed = declared_sign(arguments.right);
    arguments.dest_signed = declared_sign(arguments.dest);
    return arguments;
}

namespace declared {

Member_arguments load_arguments(const std::string& array, const std::string& index,
                                std::uint8_t index_bit, const std::string& dest,
                                std::uint8_t dest_bit, int flag) {
    // The plain builder runs first because the sign lookup reads the operand names out of the
    // record it returns.
    return with_declared_signs(
        array_steps::load_arguments(array, index, index_bit, dest, dest_bit, flag));
}

Member_arguments store_arguments(const std::string& source, std::uint8_t source_bit,
                                 const std::string& array, const std::string& index,
                                 std::uint8_t index_bit, int flag) {
    return with_declared_signs(
        array_steps::store_arguments(source, source_bit, array, index, index_bit, flag));
}

} // namespace declared
