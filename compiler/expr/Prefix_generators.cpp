/*
 * Turns a prefix character and a pair of operand kinds, or a member's name, into a table row, and
 * runs that row's shape to write the instructions. Lookups by kind scan one family's rows, while
 * lookups by name use an index over both families. The helpers in prefix_detail compare operands
 * by resolved address and write the W0 literals.
 */
#include "compiler/expr/Prefix_generators.h"

#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Bit_emitters.h"
#include "compiler/emit/Branches.h"
#include "compiler/emit/Shorthands.h"
#include "compiler/symbols/Operand_resolution.h"

#include <unordered_map>

std::string_view prefix_kind_name(Prefix_kind kind) {
    switch (kind) {
    case Prefix_kind::acc:
        return "acc";
    case Prefix_kind::byte:
        return "byte";
    case Prefix_kind::bit:
        return "bit";
    case Prefix_kind::word:
        return "word";
    case Prefix_kind::dword:
        return "dword";
    case Prefix_kind::quad:
        return "quad";
    case Prefix_kind::constant:
        return "const";
    case Prefix_kind::float32:
        return "float";
    case Prefix_kind::float64:
        return "double";
    }
    return "";
}

namespace {

std::span<const Prefix_row> rows_of(char prefix) {
    if (prefix == '~') return complement_rows();
    if (prefix == '-') return negate_rows();
    return {};
}

// Built on the first call and kept. Keys view the rows' own names and values point at the rows, so
// both tables must stay in place for the whole run.
const std::unordered_map<std::string_view, const Prefix_row*>& rows_by_name() {
    static const std::unordered_map<std::string_view, const Prefix_row*> index = [] {
        std::unordered_map<std::string_view, const Prefix_row*> map;
        // emplace keeps the first entry, so a name found in both families gives the "~" row.
        for (char prefix : {'~', '-'})
            for (const Prefix_row& row : rows_of(prefix)) map.emplace(row.name, &row);
        return map;
    }();
    return index;
}

} // namespace

const Prefix_row* find_prefix_generator(char prefix, Prefix_kind source, Prefix_kind dest) {
    for (const Prefix_row& row : rows_of(prefix))
        if (row.source == source && row.dest == dest) return &row;
    return nullptr;
}

const Prefix_row* find_prefix_generator(std::string_view name) {
    const auto found = rows_by_name().find(name);
    return found == rows_by_name().end() ? nullptr : found->second;
}

void run_prefix_generator(const Prefix_row& row, const Prefix_operands& operands) {
    row.shape(row, operands);
}

namespace prefix_detail {

// The unsigned cast turns indirect (-1) into a huge number, so one comparison rejects it too.
bool is_w_register(std::int32_t address) {
    return static_cast<std::uint32_t>(address) <= 30;
}

bool same_operand(const std::string& a, const std::string& b) {
    const std::int32_t address = get_operand_address(a);
    return address != indirect && address == get_operand_address(b);
}

bool same_bit(const std::string& a, std::uint8_t abit, const std::string& b, std::uint8_t bbit) {
    return abit == bbit && same_operand(a, b);
}

// Two addresses per register: address 4 with k = 1 gives "W3". An indirect operand would give
// "W0", as -1 / 2 is 0.
std::string w_reg(const std::string& operand, int k) {
    return "W" + std::to_string(get_operand_address(operand) / 2 + k);
}

bool is_signed_operand(const Prefix_operands& operands) {
    return operands.source_signed;
}

void w0_literal(unsigned value, bool word) {
    emit_instruction(std::string(word ? "Mov.w #" : "Mov.b #") + std::to_string(value) + ",W0");
}

void w0_by_bit(const std::string& var, std::uint8_t bit, unsigned if_set, unsigned if_clear,
               bool word) {
    const std::int32_t address = get_operand_address(var);
    if (!is_far_address(address) && address != 0 && address != 1) {
        // The skip passes over one instruction, so if_set must load in a single Mov.
        w0_literal(if_clear, word);
        emit_skip_if_bit_clear(var, bit);
        w0_literal(if_set, word);
        return;
    }
    // A set bit skips the branch to 1 and loads if_set; a clear bit takes it and loads if_clear.
    emit_skip_if_bit_set(var, bit);
    emit_bra("1f");
    w0_literal(if_set, word);
    emit_bra("2f");
    emit_label("1");
    w0_literal(if_clear, word);
    emit_label("2");
}

} // namespace prefix_detail
