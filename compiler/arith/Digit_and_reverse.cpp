// The digit and reversal members' one template: the routine requested, a destination
// pointer kept out of the routines' registers, the value into W1 (W1:W2) and the count into
// W0's low byte without either load overwriting the other operand, the call, and the result
// stored from W0 (W0:W1) by the destination's kind.

#include "compiler/arith/Digit_and_reverse.h"
#include "compiler/arith/Member_operands.h"
#include "compiler/arith/Operand_registers.h"
#include "compiler/arith/Operand_signs.h"
#include "compiler/arith/Register_plans.h"

#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Binary_dispatch.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/symbols/Symbol_table.h"

#include <array>
#include <stdexcept>
#include <string>

namespace {

using member_operands::is_far;
using member_operands::is_indirect;
using member_operands::register_of;
using member_operands::w;
using register_plans::Operand;
using register_plans::register_bit;
using register_plans::residence;

// What sets the two families apart.
struct Routine_family {
    std::string_view narrow_routine;
    std::string_view wide_routine;
    int error;
    // A constant value beyond 16 bits takes the 32-bit routine (a digit of 70000 is one of
    // 70000, not of its low 16 bits).
    bool wide_constants;
    // The 32-bit routine's result is a dword in W0:W1 (a digit is a word in W0 either way).
    bool wide_result;
};

constexpr Routine_family digit{"_dig__16_", "_dig__32_", error_code::digit_unsupported, true,
                               false};
constexpr Routine_family reversal{"_revbits__16", "_revbits__32", error_code::reverse_unsupported,
                                  false, true};

// A constant, read as a signed 32-bit number, outside -32768 to 65535, which the 16-bit
// routine reads by the low 16 bits.
bool beyond_16_bits(const std::string& text) {
    const auto v = static_cast<std::int32_t>(constant_operand_value(text));
    return v < -32768 || v > 0xFFFF;
}

// W2:W1 := a dword. One in W0:W1 moves up, its high word first; one through a pointer is
// read as a pair into W1:W0 (the register forms need an even pair) and moved up.
void load_dword_into_w1(const std::string& text) {
    const int r = is_indirect(text) ? -1 : register_of(text);
    if (r == 1) return;
    if (r != 0) {
        if (!is_indirect(text)) {
            move_dword_to_dword(text, "WREG1");
            return;
        }
        move_dword_to_dword(text, "WREG0");
    }
    emit_instruction("Mov.w W1,W2");
    emit_instruction("Mov.w W0,W1");
}

// The registers the value's load writes: W1 (W1:W2), and W0 for a far value, whose bit test
// goes through W0, and for a dword read through a pointer.
unsigned written_by_value_load(const Operand& value, bool wide) {
    unsigned written = register_bit(1) | (wide ? register_bit(2) : 0u);
    if (!value.constant() &&
        (is_far(value.text) || (wide && value.kind == "DW" && is_indirect(value.text))))
        written |= register_bit(0);
    return written;
}

void load_value(const Operand& value, bool wide) {
    if (!wide) {
        register_plans::load_word(value, 1);
    } else if (value.kind == "DW") {
        load_dword_into_w1(value.text);
    } else if (value.constant()) {
        load_dword_constant(std::to_string(value.value()), "WREG1");
    } else {
        register_plans::load_dword(value, 1);
    }
}

// W0's low byte := the count's low byte, by its kind.
void load_count(const Operand& count) {
    if (count.kind == "BT")
        move_byte_to_w0(count.text);
    else if (count.kind == "WD")
        move_word_to_byte_in_w0(count.text);
    else if (count.kind == "BI")
        move_bit_to_w0(count.text, count.bit);
    else if (count.kind == "DW")
        move_dword_to_byte_in_w0(count.text);
    else
        load_byte_constant_to_w0(std::to_string(count.value() & 0xFF));
}

// The value into W1 (W1:W2), then the count into W0. A count in a register that the value's
// load writes goes first into W3, W4 or W5, wherever the value is not.
void load_operands(const Operand& value, const Operand& count, bool wide) {
    const unsigned count_reads = count.constant() ? 0u : operand_registers(count.text, false);
    if ((count_reads & written_by_value_load(value, wide)) == 0) {
        load_value(value, wide);
        load_count(count);
        return;
    }
    int spare = 3;
    while (spare <= 5 && (residence(value) & register_bit(spare)) != 0) ++spare;
    if (spare > 5) throw std::logic_error("no register keeps the count while the value loads");
    register_plans::load_word(count, spare);
    load_value(value, wide);
    emit_instruction("Mov.w " + w(spare) + ",W0");
}

// W1:W0 into a dword destination; one in W2:W1 takes the high word first.
void store_pair(const std::string& dest) {
    if (!is_indirect(dest) && register_of(dest) == 1) {
        emit_instruction("Mov.w W1,W2");
        emit_instruction("Mov.w W0,W1");
        return;
    }
    move_dword_to_dword("WREG0", dest);
}

// The result in W0 (W0:W1 for a pair) into the destination by its kind. A word result
// reaches a dword zero-extended: it is the routine's whole result, whatever the
// destination's declared sign.
void store_result(std::string_view kind, const std::string& dest, std::uint8_t bit, bool pair) {
    if (kind == "BT") {
        move_byte_to_byte("WREG0", dest);
    } else if (kind == "BI") {
        move_byte_to_bit("WREG0", dest, bit);
    } else if (kind == "WD") {
        move_word_to_word("WREG0", dest);
    } else if (kind == "DW") {
        if (!pair) emit_instruction("Clr.w W1");
        store_pair(dest);
    }
}

void call_routine(const Routine_family& family, const Routine_row& row, const Member_arguments& a) {
    const std::string_view left = kind_abbreviation(row.name.key.left),
                           right = kind_abbreviation(row.name.key.right),
                           dest_kind = kind_abbreviation(row.name.key.dest);
    const bool widens_with_sign = (left == "BT" || left == "WD") && left_operand_signed(a);
    const Operand value{left, a.left, a.left_bit, widens_with_sign};
    const Operand count{right, a.right, a.right_bit, false};
    const bool wide = row.form == Routine_form::wide ||
                      (family.wide_constants && value.constant() && beyond_16_bits(a.left));
    const std::string_view routine = wide ? family.wide_routine : family.narrow_routine;
    // Wanted in every pass that reaches the call, before any text.
    request_library_routine(routine);
    const std::string dest =
        register_plans::relocated_destination(a.dest, residence(value) | residence(count));
    load_operands(value, count, wide);
    emit_call(std::string(routine));
    store_result(dest_kind, dest, a.dest_bit, wide && family.wide_result);
}

void run_row(const Routine_family& family, const Routine_row& row,
             const Member_arguments& arguments) {
    if (row.form == Routine_form::refused) {
        report_error_pass3(family.error);
        return;
    }
    // The routines work in W0 to W5 ("_dig__32_" through the 32-bit divide).
    member_operands::keeping_destination_register(
        row.name.key, arguments, 0x3Fu, [&](const Member_arguments& a) {
            if (row.form == Routine_form::forward)
                member_operands::forward_member(row.forward_to, false, a);
            else
                call_routine(family, row, a);
        });
}

constexpr Routine_form r16 = Routine_form::narrow;
constexpr Routine_form r32 = Routine_form::wide;
constexpr Routine_form f = Routine_form::forward;
constexpr Routine_form e = Routine_form::refused;

// clang-format off
constexpr std::array<Routine_row, 125> dig_rows = {{
    {"DIG__BT__BT__WR", r16}, {"DIG__BT__BT__BT", r16}, {"DIG__BT__BT__BI", r16},
    {"DIG__BT__BT__WD", r16}, {"DIG__BT__NM__WR", r16}, {"DIG__BT__NM__BT", r16},
    {"DIG__BT__NM__BI", r16}, {"DIG__BT__NM__WD", r16}, {"DIG__BT__BI__WR", r16},
    {"DIG__BT__BI__BT", r16}, {"DIG__BT__BI__BI", r16}, {"DIG__BT__BI__WD", r16},
    {"DIG__BT__WD__WR", r16}, {"DIG__BT__WD__BT", r16}, {"DIG__BT__WD__BI", r16},
    {"DIG__BT__WD__WD", r16}, {"DIG__NM__BT__WR", r16}, {"DIG__NM__BT__BT", r16},
    {"DIG__NM__BT__BI", r16}, {"DIG__NM__BT__WD", r16}, {"DIG__NM__NM__WR", r16},
    {"DIG__NM__NM__BT", r16}, {"DIG__NM__NM__BI", r16}, {"DIG__NM__NM__WD", r16},
    {"DIG__NM__BI__WR", r16}, {"DIG__NM__BI__BT", r16}, {"DIG__NM__BI__BI", r16},
    {"DIG__NM__BI__WD", r16}, {"DIG__NM__WD__WR", r16}, {"DIG__NM__WD__BT", r16},
    {"DIG__NM__WD__BI", r16}, {"DIG__NM__WD__WD", r16}, {"DIG__BI__BT__WR", r16},
    {"DIG__BI__BT__BT", r16}, {"DIG__BI__BT__BI", r16}, {"DIG__BI__BT__WD", r16},
    {"DIG__BI__NM__WR", r16}, {"DIG__BI__NM__BT", r16}, {"DIG__BI__NM__BI", r16},
    {"DIG__BI__NM__WD", r16}, {"DIG__BI__BI__WR", r16}, {"DIG__BI__BI__BT", r16},
    {"DIG__BI__BI__BI", r16}, {"DIG__BI__BI__WD", r16}, {"DIG__BI__WD__WR", r16},
    {"DIG__BI__WD__BT", r16}, {"DIG__BI__WD__BI", r16}, {"DIG__BI__WD__WD", r16},
    {"DIG__WD__BT__WR", r16}, {"DIG__WD__BT__BT", r16}, {"DIG__WD__BT__BI", r16},
    {"DIG__WD__BT__WD", r16}, {"DIG__WD__NM__WR", r16}, {"DIG__WD__NM__BT", r16},
    {"DIG__WD__NM__BI", r16}, {"DIG__WD__NM__WD", r16}, {"DIG__WD__BI__WR", r16},
    {"DIG__WD__BI__BT", r16}, {"DIG__WD__BI__BI", r16}, {"DIG__WD__BI__WD", r16},
    {"DIG__WD__WD__WR", r16}, {"DIG__WD__WD__BT", r16}, {"DIG__WD__WD__BI", r16},
    {"DIG__WD__WD__WD", r16}, {"DIG__BT__DW__WR", f, "DIG__BT__WD__WR"}, {"DIG__NM__DW__WR", e},
    {"DIG__WD__DW__WR", e}, {"DIG__DW__BT__WR", r32}, {"DIG__DW__NM__WR", e},
    {"DIG__DW__WD__WR", e}, {"DIG__DW__DW__WR", e}, {"DIG__BT__BT__DW", r16},
    {"DIG__BT__NM__DW", r16}, {"DIG__BT__BI__DW", r16}, {"DIG__BT__WD__DW", r16},
    {"DIG__BT__DW__BT", e}, {"DIG__BT__DW__BI", f, "DIG__BT__WD__BI"},
    {"DIG__BT__DW__WD", f, "DIG__BT__WD__WD"}, {"DIG__BT__DW__DW", e}, {"DIG__NM__BT__DW", r16},
    {"DIG__NM__NM__DW", r16}, {"DIG__NM__BI__DW", r16}, {"DIG__NM__WD__DW", r16},
    {"DIG__NM__DW__BT", e}, {"DIG__NM__DW__BI", e}, {"DIG__NM__DW__WD", e}, {"DIG__NM__DW__DW", e},
    {"DIG__BI__BT__DW", r16}, {"DIG__BI__NM__DW", r16}, {"DIG__BI__BI__DW", r16},
    {"DIG__BI__WD__DW", r16}, {"DIG__WD__BT__DW", r16}, {"DIG__WD__NM__DW", r16},
    {"DIG__WD__BI__DW", r16}, {"DIG__WD__WD__DW", r16}, {"DIG__WD__DW__BT", e},
    {"DIG__WD__DW__BI", e}, {"DIG__WD__DW__WD", e}, {"DIG__WD__DW__DW", e},
    {"DIG__DW__BT__BT", r32}, {"DIG__DW__BT__BI", r32}, {"DIG__DW__BT__WD", r32},
    {"DIG__DW__BT__DW", e}, {"DIG__BI__DW__WR", e}, {"DIG__BI__DW__BT", e}, {"DIG__BI__DW__BI", e},
    {"DIG__BI__DW__WD", e}, {"DIG__BI__DW__DW", e}, {"DIG__DW__BI__WR", e}, {"DIG__DW__BI__BT", e},
    {"DIG__DW__BI__BI", e}, {"DIG__DW__BI__WD", e}, {"DIG__DW__BI__DW", e}, {"DIG__DW__NM__BT", e},
    {"DIG__DW__NM__BI", e}, {"DIG__DW__NM__WD", e}, {"DIG__DW__NM__DW", e}, {"DIG__DW__WD__BT", e},
    {"DIG__DW__WD__BI", e}, {"DIG__DW__WD__WD", e}, {"DIG__DW__WD__DW", e}, {"DIG__DW__DW__BT", e},
    {"DIG__DW__DW__BI", e}, {"DIG__DW__DW__WD", e}, {"DIG__DW__DW__DW", e},
}};

constexpr std::array<Routine_row, 125> rev_rows = {{
    {"REV__BT__BT__WR", r16}, {"REV__BT__BT__BT", r16}, {"REV__BT__BT__BI", r16},
    {"REV__BT__BT__WD", r16}, {"REV__BT__NM__WR", r16}, {"REV__BT__NM__BT", r16},
    {"REV__BT__NM__BI", r16}, {"REV__BT__NM__WD", r16}, {"REV__BT__BI__WR", r16},
    {"REV__BT__BI__BT", r16}, {"REV__BT__BI__BI", r16}, {"REV__BT__BI__WD", r16},
    {"REV__BT__WD__WR", r16}, {"REV__BT__WD__BT", r16}, {"REV__BT__WD__BI", r16},
    {"REV__BT__WD__WD", r16}, {"REV__NM__BT__WR", r16}, {"REV__NM__BT__BT", r16},
    {"REV__NM__BT__BI", r16}, {"REV__NM__BT__WD", r16}, {"REV__NM__NM__WR", r16},
    {"REV__NM__NM__BT", r16}, {"REV__NM__NM__BI", r16}, {"REV__NM__NM__WD", r16},
    {"REV__NM__BI__WR", r16}, {"REV__NM__BI__BT", r16}, {"REV__NM__BI__BI", r16},
    {"REV__NM__BI__WD", r16}, {"REV__NM__WD__WR", r16}, {"REV__NM__WD__BT", r16},
    {"REV__NM__WD__BI", r16}, {"REV__NM__WD__WD", r16}, {"REV__BI__BT__WR", r16},
    {"REV__BI__BT__BT", r16}, {"REV__BI__BT__BI", r16}, {"REV__BI__BT__WD", r16},
    {"REV__BI__NM__WR", r16}, {"REV__BI__NM__BT", r16}, {"REV__BI__NM__BI", r16},
    {"REV__BI__NM__WD", r16}, {"REV__BI__BI__WR", r16}, {"REV__BI__BI__BT", r16},
    {"REV__BI__BI__BI", r16}, {"REV__BI__BI__WD", r16}, {"REV__BI__WD__WR", r16},
    {"REV__BI__WD__BT", r16}, {"REV__BI__WD__BI", r16}, {"REV__BI__WD__WD", r16},
    {"REV__WD__BT__WR", r16}, {"REV__WD__BT__BT", r16}, {"REV__WD__BT__BI", r16},
    {"REV__WD__BT__WD", r16}, {"REV__WD__NM__WR", r16}, {"REV__WD__NM__BT", r16},
    {"REV__WD__NM__BI", r16}, {"REV__WD__NM__WD", r16}, {"REV__WD__BI__WR", r16},
    {"REV__WD__BI__BT", r16}, {"REV__WD__BI__BI", r16}, {"REV__WD__BI__WD", r16},
    {"REV__WD__WD__WR", r16}, {"REV__WD__WD__BT", r16}, {"REV__WD__WD__BI", r16},
    {"REV__WD__WD__WD", r16}, {"REV__BT__DW__WR", f, "REV__BT__WD__WR"}, {"REV__NM__DW__WR", r32},
    {"REV__WD__DW__WR", r32}, {"REV__DW__BT__WR", r32}, {"REV__DW__NM__WR", r32},
    {"REV__DW__WD__WR", r32}, {"REV__DW__DW__WR", r32}, {"REV__BT__BT__DW", r16},
    {"REV__BT__NM__DW", r16}, {"REV__BT__BI__DW", r16}, {"REV__BT__WD__DW", r16},
    {"REV__BT__DW__BT", f, "REV__BT__WD__BT"}, {"REV__BT__DW__BI", f, "REV__BT__WD__BI"},
    {"REV__BT__DW__WD", f, "REV__BT__WD__WD"}, {"REV__BT__DW__DW", r32}, {"REV__NM__BT__DW", r16},
    {"REV__NM__NM__DW", r16}, {"REV__NM__BI__DW", r16}, {"REV__NM__WD__DW", r16},
    {"REV__NM__DW__BT", f, "REV__NM__WD__BT"}, {"REV__NM__DW__BI", f, "REV__NM__WD__BI"},
    {"REV__NM__DW__WD", f, "REV__NM__WD__WD"}, {"REV__NM__DW__DW", r32}, {"REV__BI__BT__DW", r16},
    {"REV__BI__NM__DW", r16}, {"REV__BI__BI__DW", r16}, {"REV__BI__WD__DW", r16},
    {"REV__WD__BT__DW", r16}, {"REV__WD__NM__DW", r16}, {"REV__WD__BI__DW", r16},
    {"REV__WD__WD__DW", r16}, {"REV__WD__DW__BT", f, "REV__WD__WD__BT"},
    {"REV__WD__DW__BI", f, "REV__WD__WD__BI"}, {"REV__WD__DW__WD", f, "REV__WD__WD__WD"},
    {"REV__WD__DW__DW", r32}, {"REV__DW__BT__BT", f, "REV__WD__BT__BT"},
    {"REV__DW__BT__BI", f, "REV__WD__BT__BI"}, {"REV__DW__BT__WD", f, "REV__WD__BT__WD"},
    {"REV__DW__BT__DW", r32}, {"REV__BI__DW__WR", f, "REV__BI__WD__WR"},
    {"REV__BI__DW__BT", f, "REV__BI__WD__BT"}, {"REV__BI__DW__BI", f, "REV__BI__WD__BI"},
    {"REV__BI__DW__WD", f, "REV__BI__WD__WD"}, {"REV__BI__DW__DW", e}, {"REV__DW__BI__WR", r32},
    {"REV__DW__BI__BT", r32}, {"REV__DW__BI__BI", r32}, {"REV__DW__BI__WD", r32},
    {"REV__DW__BI__DW", r32}, {"REV__DW__NM__BT", r32}, {"REV__DW__NM__BI", r32},
    {"REV__DW__NM__WD", r32}, {"REV__DW__NM__DW", r32}, {"REV__DW__WD__BT", r32},
    {"REV__DW__WD__BI", r32}, {"REV__DW__WD__WD", r32}, {"REV__DW__WD__DW", r32},
    {"REV__DW__DW__BT", r32}, {"REV__DW__DW__BI", r32}, {"REV__DW__DW__WD", r32},
    {"REV__DW__DW__DW", r32},
}};
// clang-format on

} // namespace

std::span<const Routine_row> integer_dig_rows() {
    return dig_rows;
}

std::span<const Routine_row> integer_reversebits_rows() {
    return rev_rows;
}

void register_integer_dig_members() {
    register_member_rows(integer_dig_rows(), [](const Routine_row& row, const Member_arguments& a) {
        run_row(digit, row, a);
    });
}

void register_integer_reversebits_members() {
    register_member_rows(
        integer_reversebits_rows(),
        [](const Routine_row& row, const Member_arguments& a) { run_row(reversal, row, a); });
}
