/*
 * Gathers what the compare members have in common: comment lines, the place of an operand, the
 * reading of constants and the tail that turns a branch into 0 or 1. Operands are classed by data
 * address, and the register sets are built on that class. Integer constants are read into a wide
 * signed value first and narrowed or converted after.
 */
#include "compiler/compare/Compare_conventions.h"

#include "compiler/arith/Operand_registers.h"
#include "compiler/core/Declare_setting_values.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/symbols/Operand_resolution.h"

#include <cstdlib>
#include <string>

namespace {

// "; <name> <left>[,<bit>],<right>[,<bit>]", a bit number standing behind a BI operand.
std::string comment_with_operands(std::string_view name, Compare_kind left, Compare_kind right,
                                  const Member_arguments& a) {
    std::string line = "; " + std::string(name) + " " + a.left;
    if (left == Compare_kind::bi) line += "," + std::to_string(a.left_bit);
    line += "," + a.right;
    if (right == Compare_kind::bi) line += "," + std::to_string(a.right_bit);
    return line;
}

} // namespace

void emit_compare_comment(const Branch_compare_row& row, const Member_arguments& a) {
    if (show_expression_parts == 0) return;
    emit_line(comment_with_operands(row.name, row.left, row.right, a) + "," + a.label);
}

void emit_compare_value_comment(std::string_view name, Compare_kind left, Compare_kind right,
                                const Member_arguments& a) {
    if (show_expression_parts == 0) return;
    emit_line(comment_with_operands(name, left, right, a));
}

Member_arguments exchanged_arguments(const Member_arguments& a) {
    return exchanged_operands(a);
}

Operand_class classify_compare_operand(const std::string& text) {
    const std::int32_t address = get_operand_address(text);
    if (address == -1) return {Operand_place::indirect, -1, address};
    // Compared as unsigned numbers: only 0 to 30 are the working registers.
    if (static_cast<std::uint32_t>(address) <= 30u)
        return {Operand_place::wreg, static_cast<int>(address / 2), address};
    return {Operand_place::ram, -1, address};
}

std::uint32_t compare_operand_registers(const std::string& text, int words) {
    const Operand_class c = classify_compare_operand(text);
    // Through a pointer, the registers in use are those holding the address, whatever the
    // operand's width.
    if (c.place == Operand_place::indirect) return pointer_registers(text);
    if (c.place != Operand_place::wreg) return 0;
    std::uint32_t set = 0;
    // A dword at address 4 starts at W2 and gives bits 2 and 3, 0x0C; the bound of 16 keeps a
    // dword at W15 to bit 15.
    for (int k = 0; k < words && c.wreg + k < 16; ++k) set |= std::uint32_t{1} << (c.wreg + k);
    return set;
}

std::string wreg_text(int n) {
    return "W" + std::to_string(n);
}

std::int64_t read_compare_constant(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::int64_t value = 0;
    // A "$" or "%" stays in front because the literal parser gets no other hint of the base; for
    // "0x" only the digits are passed. "-$10" gives -16.
    const std::string_view rest = std::string_view(text).substr(i);
    if (rest.rfind("0x", 0) == 0 || rest.rfind("0X", 0) == 0) {
        value = parse_hex_digits(rest.substr(2));
    } else if (!rest.empty() && (rest[0] == '$' || rest[0] == '%')) {
        value = parse_integer_literal(rest);
    } else {
        // Past 2^40 nothing a member compares with can still be told apart: stop growing
        // there rather than overflow.
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            if (value < (std::int64_t{1} << 40)) value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

std::uint32_t compare_constant_u32(const std::string& text) {
    // Keeps the low 32 bits of the wide value: "-1" gives 0xFFFFFFFF and "4294967297" gives 1.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(read_compare_constant(text)));
}

double read_compare_number(const std::string& text) {
    const std::string_view t = text;
    const std::size_t first = t.find_first_not_of(" \t");
    // strtod does not know "$" or "%" and would give 0 for "$10"; such texts go to the integer
    // reader and come out as 16. "-2.5" goes on to strtod.
    if (first != std::string_view::npos) {
        std::size_t i = first;
        if (t[i] == '+' || t[i] == '-') ++i;
        if (i < t.size() && (t[i] == '$' || t[i] == '%' || t.substr(i).rfind("0x", 0) == 0 ||
                             t.substr(i).rfind("0X", 0) == 0))
            return static_cast<double>(read_compare_constant(text));
    }
    return std::strtod(text.c_str(), nullptr);
}

void emit_compare_value_tail() {
    load_word_constant("0", "WREG0");
    // An instruction takes two address units, so $+4 passes over the next one, the load of 1,
    // which has to stay a single instruction. Without this branch the untaken case would also end
    // as 1.
    emit_bra("$+4");
    emit_line("1:");
    load_word_constant("1", "WREG0");
}
