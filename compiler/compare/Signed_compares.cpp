/*
 * Joins the three signed branch sections into one table, registers it and the value rows with
 * their run functions, and supplies the constant parsing and range test used to settle relations
 * while compiling.
 */
#include "compiler/compare/Signed_compares.h"

#include "compiler/compare/Signed_compare_values.h"
#include "compiler/scan/Diagnostics.h"

#include <vector>

std::span<const Branch_compare_row> signed_compare_rows() {
    // Built once, on the first call, and never changed afterwards, so the returned span stays
    // valid for later callers.
    static const std::vector<Branch_compare_row> rows = [] {
        std::vector<Branch_compare_row> all;
        for (const auto section :
             {signed_equality_rows(), signed_ge_le_rows(), signed_gt_lt_rows()})
            all.insert(all.end(), section.begin(), section.end());
        return all;
    }();
    return rows;
}

void register_signed_compare_members() {
    register_member_rows(signed_compare_rows(), run_branch_compare_row);
    register_member_rows(signed_value_rows(), run_signed_value_row);
}

std::int32_t read_signed_compare_constant(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Unsigned, so that too many digits wrap modulo 2^32 instead of overflowing a signed integer,
    // which is undefined.
    std::uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
    // Subtracting from 0u also handles the lowest value: "-2147483648" gives 0x80000000, which is
    // its own negation.
    return static_cast<std::int32_t>(negative ? 0u - value : value);
}

Signed_range signed_range_of(std::int32_t value, int width) {
    // Any width other than 8 is treated as a word. Both limits count as inside: for a byte 127 is
    // inside, 128 above.
    const std::int32_t low = width == 8 ? -128 : -32768;
    const std::int32_t high = width == 8 ? 127 : 32767;
    if (value < low) return Signed_range::below;
    if (value > high) return Signed_range::above;
    return Signed_range::inside;
}

void report_type_overload(bool always_true) {
    report_warning_pass3(error_code::text,
                         always_true
                             ? "Comparison will always be true because of variable type overload"
                             : "Comparison will always be false because of variable type overload");
}
