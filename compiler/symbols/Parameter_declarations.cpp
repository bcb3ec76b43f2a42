/*
 * Enters parameters into the symbol table, either as variables of their own or as aliases of a
 * target operand. Both declarations act in pass 1 alone: they refuse a name already in the table,
 * turn the type into a highest part index, add one record per part, and then put the written
 * spellings on the name list. Records are keyed by the name plus one H per part index, while
 * messages and the name list use the written form.
 */
#include "compiler/symbols/Parameter_declarations.h"

#include "compiler/core/Compile_state.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Part_names.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/Variable_arranger.h"

namespace {

// The byte parts after the name for a parameter type; -1 for a type that declares nothing.
int parameter_parts(std::int32_t type) {
    // The result is the last index of an inclusive loop, not a count: type_dword gives 3, so the
    // name and its H, HH and HHH forms are recorded.
    switch (type) {
    case type_bit:
    case type_byte:
        return 0;
    case type_word:
        return 1;
    case type_dword:
    case type_float:
        return 3;
    case type_qword:
    case type_double:
        return 7;
    default:
        return -1;
    }
}

std::string with_h(const std::string& text, int count) {
    return text + std::string(static_cast<std::size_t>(count), 'H');
}

bool refuse_duplicate(const std::string& name, const std::string& written) {
    if (!symbol_exists(name)) return false;
    report_error_text_pass1(error_code::text,
                            "Duplicate parameter variable found '" + written + "'");
    return true;
}

void add_written_names(const std::string& written, int parts) {
    for (int k = 0; k <= parts; ++k) add_to_name_list(with_h(written, k));
}

// The texts of an alias parameter's parts: the target's bytes, and for a value held in W
// registers the next registers' names, as the part-name rules give them.
std::string alias_part_text(const std::string& target_text, int k) {
    if (k == 1) return target_text + "H";
    // The caller handles k 0 itself, as it would wrongly get byte3 here. For a qword, k 4 and 5
    // give word2 and word2 + "H", k 6 and 7 the same for word3.
    if (k <= 3) {
        const Dword_part_names& names = make_dword_part_names_a(target_text);
        return k == 2 ? names.word1 : names.byte3;
    }
    const Quad_part_names& words = make_quad_part_names_a(target_text);
    const std::string& word = k <= 5 ? words.word2 : words.word3;
    return (k % 2 == 0) ? word : word + "H";
}

} // namespace

bool declare_parameter_variable(const std::string& name, const std::string& written,
                                std::uint8_t signed_flag, std::int32_t type, std::uint8_t by_ref) {
    // False is kept for a duplicate; true also covers later passes and types that declare nothing,
    // so it does not prove that records were added.
    if (current_pass != 1) return true;
    if (refuse_duplicate(name, written)) return false;
    const int parts = parameter_parts(type);
    if (parts < 0) return true;
    // A bit variable is recorded as a byte; in wider types each part's record carries the full
    // type.
    const Type_code record_type = static_cast<Type_code>(type == type_bit ? type_byte : type);
    // Placed with the other variables; until then each record has a provisional address.
    for (int k = 0; k <= parts; ++k) {
        const std::string part = with_h(name, k);
        add_symbol(1, 1, ram_normal, part, category_variable, signed_flag, 0, by_ref, 0,
                   Symbol_place{part, provisional_address(), record_type, 0});
    }
    add_written_names(written, parts);
    return true;
}

bool declare_alias_parameter(const std::string& name, const std::string& written,
                             const std::string& target_text, std::int32_t aux,
                             std::uint8_t signed_flag, std::int32_t type, std::uint8_t by_ref) {
    if (current_pass != 1) return true;
    if (refuse_duplicate(name, written)) return false;
    const int parts = parameter_parts(type);
    if (parts < 0) return true;
    // Only a bit alias keeps aux; an alias record, unlike a variable's, stays type_bit.
    const std::int32_t record_aux = type == type_bit ? aux : 0;
    // An alias holds its target's address.
    for (int k = 0; k <= parts; ++k) {
        const std::string text = k == 0 ? target_text : alias_part_text(target_text, k);
        // Each part's address is resolved from its own text, not counted up from the first, so the
        // target's part names must already resolve: an unknown name gives address 0.
        add_symbol(1, 2, ram_normal, with_h(name, k), category_alias, signed_flag, 0, by_ref, 0,
                   Symbol_place{text, get_operand_address(text), static_cast<Type_code>(type),
                                record_aux});
    }
    add_written_names(written, parts);
    return true;
}
