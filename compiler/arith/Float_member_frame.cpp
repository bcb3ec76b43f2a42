#include "compiler/arith/Float_member_frame.h"

#include "compiler/arith/Float_divide.h"
#include "compiler/arith/Float_modulus.h"
#include "compiler/arith/Float_multiply.h"
#include "compiler/arith/Operand_signs.h"

#include "compiler/arith/Member_operands.h"
#include "compiler/arith/Operand_registers.h"
#include "compiler/arith/Real_member_kinds.h"
#include "compiler/arith/Real_operand_placement.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Prefix_generators.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/System_variables.h"
#include "platform/Number_text.h"

#include <bit>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace float_frame {

namespace {

using member_operands::is_indirect;

// ---- Which W registers a load reads and writes (bit n for Wn) ----

using real_operand::left_of;
using real_operand::Operand;
using real_operand::push;
using real_operand::read_by;
using real_operand::Registers;
using real_operand::report_divide_by_zero;
using real_operand::right_of;
using real_operand::store_zero;

constexpr Registers w0_w1 = 0x3;
constexpr Registers w2_w3 = 0xC;
constexpr Registers w4_w5 = 0x30;

bool is_integer(Kind kind) {
    return kind == Kind::bt || kind == Kind::wd || kind == Kind::dw || kind == Kind::bi;
}

// A float moved or a constant loaded writes its text and nothing else; a conversion requests
// its routine as well.
bool writes_text_only(Kind kind) {
    return kind == Kind::fl || kind == Kind::nm;
}

// A conversion calls a routine: into W0:W1 it changes W0, W1, W4 and W5 and keeps W2:W3; into
// W2:W3 it converts in W0:W1 first.
Registers written_by_load(const Operand& x, bool into_w2) {
    const Registers pair = into_w2 ? w2_w3 : w0_w1;
    if (!is_integer(x.kind)) return pair;
    return pair | w0_w1 | w4_w5;
}

// An operand with its address (get_operand_address), looked up once for the placement, the
// load and the store.
struct Located {
    const Operand& operand;
    std::int32_t address;
};

// Where the registers of an operand that waited on the stack come back: a value at W0
// (W0:W1), a pointer's registers or a bit's register from W4 up.
int relocation_base(const Located& x) {
    return x.address == prefix_detail::indirect || x.operand.kind == Kind::bi ? 4 : 0;
}

// The operand as the placement sees it, going into W2:W3 or W0:W1.
real_operand::Placed placed(const Located& x, bool into_w2) {
    return {x.operand.text, read_by(x.operand, x.address), written_by_load(x.operand, into_w2),
            relocation_base(x)};
}

// load_float_operand of the operand's text, or of the text it was moved to; a float's copy
// takes the address at hand when the text is the operand's own.
void load_located(const Located& x, const std::string& text, const std::string& into,
                  bool signed_unit) {
    if (x.operand.kind != Kind::fl) {
        load_float_operand(x.operand.kind, text, x.operand.bit, into, signed_unit,
                           x.operand.value_signed);
        return;
    }
    if (current_pass != 4) return;
    const std::int32_t address = text == x.operand.text ? x.address : get_operand_address(text);
    move_float_to_float_at(text, address, into, get_operand_address(into));
}

// Both operands into the routine's registers, the W2:W3 operand first where the order or the
// registers ask for it.
void place_operands(const Located& into_w0, const Located& into_w2, Order order, bool signed_unit) {
    const bool w2_first =
        order == Order::w2_first || (order == Order::far_test && is_far_address(into_w0.address));
    real_operand::place_pair(
        placed(into_w0, false), placed(into_w2, true), w0_w1, w2_first,
        [&](const std::string& text) { load_located(into_w0, text, "WREG0", signed_unit); },
        [&] { load_located(into_w2, into_w2.operand.text, "WREG2", signed_unit); });
}

// A destination through a pointer register the call changes (W0 to W5): the pointer waits
// on the stack during the loads and the call, and comes back in W4 for the store.
bool pointer_in_scratch(Kind dest, const std::string& dest_text, std::int32_t dest_address,
                        int& reg) {
    if (dest == Kind::wr) return false;
    reg = real_operand::scratch_pointer(dest_text, dest_address, w0_w1 | w2_w3 | w4_w5);
    return reg >= 0;
}

// Whether a constant operand's value is zero. A plain decimal (digits and at most one point,
// a digit first, twenty characters at most) is zero exactly when none of its digits is
// nonzero: no such number is small enough to read as zero. Every other text is read.
bool is_zero_constant(const std::string& text) {
    if (text.empty() || text.size() > 20 || text[0] < '0' || text[0] > '9')
        return constant_value(text) == 0;
    bool nonzero_digit = false;
    int points = 0;
    for (const char c : text) {
        if (c == '.') {
            ++points;
        } else if (c >= '0' && c <= '9') {
            nonzero_digit |= c != '0';
        } else {
            return constant_value(text) == 0;
        }
    }
    if (points > 1) return constant_value(text) == 0;
    return !nonzero_digit;
}

// Requests the unit's routine. Its block is looked up at the unit's first request and kept
// with the unit and its routine's label: a unit asks for the same routine at every operation,
// and the few units of a run are told apart by their place before their labels are compared.
void request_routine(const Float_unit& unit) {
    struct Known {
        const Float_unit* unit;
        std::string routine;
        int block;
    };
    static std::vector<Known> known;
    for (const Known& k : known)
        if (k.unit == &unit && k.routine == unit.routine) {
            request_library_block(k.block);
            return;
        }
    request_library_routine(unit.routine);
    known.push_back({&unit, std::string(unit.routine), library_routine_index(unit.routine)});
}

void call_shape(const Float_row& row, const Float_unit& unit, const Member_kinds& k,
                const Member_arguments& a) {
    // The constant test: a row's one constant operand.
    if (row.zero != Zero::none) {
        const bool left_constant = k.left == Kind::nm;
        if (is_zero_constant(left_constant ? a.left : a.right)) {
            const Operand other = left_constant ? right_of(k, a) : left_of(k, a);
            switch (row.zero) {
            case Zero::pass_other:
                if (k.dest == Kind::fl && other.kind != Kind::fl)
                    load_float_operand(other.kind, other.text, other.bit, a.dest, unit.signed_unit,
                                       other.value_signed);
                else if (other.kind == Kind::fl)
                    store_float_result(k.dest, other.text, a.dest, a.dest_bit, unit.signed_unit,
                                       dest_operand_signed(a));
                else
                    throw std::logic_error("zero shortcut of no float: " + std::string(row.name));
                return;
            case Zero::store_zero:
                store_zero(k.dest, a.dest, a.dest_bit);
                return;
            case Zero::divide_by_zero:
                report_divide_by_zero();
                return;
            case Zero::none:
                break;
            }
        }
    }
    request_routine(unit);
    if (unit.declares_fp_flags) declare_system_variable("_FP_FLAGS");
    // Before the last pass the text is not kept: where the loads and the store only write
    // text (floats and constants in, a float out), nothing is left to do.
    if (current_pass != 4 && writes_text_only(k.left) && writes_text_only(k.right) &&
        k.dest == Kind::fl)
        return;
    const Operand left = left_of(k, a);
    const Operand right = right_of(k, a);
    const Located left_at{left, get_operand_address(left.text)};
    const Located right_at{right, get_operand_address(right.text)};
    const std::int32_t dest_address = k.dest == Kind::wr ? 0 : get_operand_address(a.dest);
    int pointer = -1;
    const bool keep_pointer = pointer_in_scratch(k.dest, a.dest, dest_address, pointer);
    if (keep_pointer) push(pointer);
    const bool left_in_w2 = row.into_w2 == Slot::left;
    place_operands(left_in_w2 ? right_at : left_at, left_in_w2 ? left_at : right_at, row.order,
                   unit.signed_unit);
    emit_call(std::string(unit.routine));
    if (!keep_pointer) {
        if (k.dest == Kind::fl) {
            if (current_pass == 4)
                move_float_to_float_at("WREG0", get_operand_address("WREG0"), a.dest, dest_address);
            return;
        }
        store_float_result(k.dest, "WREG0", a.dest, a.dest_bit, unit.signed_unit,
                           dest_operand_signed(a));
        return;
    }
    // The result is converted in W0:W1 first; the pointer comes back in W4 for the store.
    if (k.dest != Kind::fl)
        store_float_result(k.dest, "WREG0", "WREG0", 0, unit.signed_unit, false);
    const int bytes = k.dest == Kind::fl || k.dest == Kind::dw ? 4 : k.dest == Kind::wd ? 2 : 1;
    real_operand::store_through_kept_pointer(bytes, a.dest, pointer);
}

void intermediate_shape(const Float_row& row, const Float_unit& unit, const Member_kinds& k,
                        const Member_arguments& a) {
    Member_arguments into_w0 = a;
    into_w0.dest = "WREG0";
    into_w0.dest_bit = 0;
    call_member(row.target, into_w0);
    // W0 holds no sign of its own: the integer result converts by the unit's.
    load_float_operand(real_operand::integer_kind_of_width(row.width), "WREG0", 0, a.dest,
                       real_operand::integer_result_signed(k, a, unit.signed_unit), false);
}

void fold_shape(const Float_row& row, const Float_unit& unit, const Member_arguments& a) {
    if (row.zero == Zero::divide_by_zero && is_zero_constant(a.right)) {
        report_divide_by_zero();
        return;
    }
    fold_into(a.left, a.right, unit.fold, a.dest);
}

} // namespace

Member_kinds kinds_of_member(const Member_name& name) {
    return real_operand::kinds_of_member(name, "float", false);
}

void load_float_operand(Kind kind, const std::string& text, std::uint8_t bit,
                        const std::string& into, bool signed_unit, bool value_signed) {
    // An integer converts by its own sign: a signed variable or temporary in a unit whose
    // operation has only an unsigned member keeps its value too. Asked of integers only.
    const auto held = [&] { return held_sign(text, value_signed); };
    switch (kind) {
    case Kind::fl:
        move_float_to_float(text, into);
        return;
    case Kind::nm:
        load_float_constant(text, into);
        return;
    case Kind::bt:
        convert_integer_to_real(Integer_source::byte, text, into, signed_unit, held(), false);
        return;
    case Kind::wd:
        convert_integer_to_real(Integer_source::word, text, into, signed_unit, held(), false);
        return;
    case Kind::dw:
        convert_integer_to_real(Integer_source::dword, text, into, signed_unit, held(), false);
        return;
    case Kind::bi:
        convert_bit_to_float(text, bit, into);
        return;
    case Kind::db:
    case Kind::wr:
        break;
    }
    throw std::logic_error("float operand of no operand kind: " + text);
}

void store_float_result(Kind dest, const std::string& source, const std::string& dest_text,
                        std::uint8_t dest_bit, bool signed_unit, bool dest_signed) {
    switch (dest) {
    case Kind::fl:
        move_float_to_float(source, dest_text);
        return;
    case Kind::bt:
        if (signed_unit)
            convert_float_to_byte_signed(source, dest_text, dest_signed);
        else
            convert_float_to_byte_by_sign(source, dest_text, dest_signed);
        return;
    case Kind::wd:
        if (signed_unit)
            convert_float_to_word_signed(source, dest_text, dest_signed);
        else
            convert_float_to_word_by_sign(source, dest_text, dest_signed);
        return;
    case Kind::dw:
        if (signed_unit)
            convert_float_to_dword_signed(source, dest_text, dest_signed);
        else
            convert_float_to_dword_by_sign(source, dest_text, dest_signed);
        return;
    case Kind::bi:
        convert_float_to_bit(source, dest_text, dest_bit);
        return;
    case Kind::wr:
        convert_float_to_wreg_signed(source);
        return;
    case Kind::db:
    case Kind::nm:
        break;
    }
    throw std::logic_error("float result into a constant: " + dest_text);
}

double constant_value(const std::string& text) {
    return read_double_prefix(text);
}

std::string folded_text(float value) {
    return format_general_15(static_cast<long double>(value));
}

void fold_into(const std::string& left, const std::string& right, Fold fold,
               const std::string& dest) {
    const float l = static_cast<float>(constant_value(left));
    const float r = static_cast<float>(constant_value(right));
    const float result = fold(l, r);
    if (std::isfinite(result)) {
        load_float_constant_high_first(folded_text(result), dest);
        return;
    }
    // "INF" and "NAN" would read back as 0: the pattern itself, high word first into a
    // register pair or a variable, low word first through a pointer.
    const std::uint32_t bits =
        std::isnan(result) ? 0x7FFFFFFFu : std::bit_cast<std::uint32_t>(result);
    const std::string low = std::to_string(bits & 0xFFFFu);
    const std::string high = std::to_string(bits >> 16);
    if (is_indirect(dest)) {
        load_word_constant(low, dest);
        load_word_constant(high, dest);
        return;
    }
    load_word_constant(high, word_part(dest, 1));
    load_word_constant(low, dest);
}

void run_float_row(const Float_row& row, const Float_unit& unit, const Member_arguments& args) {
    switch (row.shape) {
    case Shape::forward:
        member_operands::forward_member(row.target, false, args);
        return;
    case Shape::swapped:
        member_operands::forward_member(row.target, true, args);
        return;
    case Shape::fold:
        fold_shape(row, unit, args);
        return;
    case Shape::intermediate:
        intermediate_shape(row, unit, kinds_of_member(row.name), args);
        return;
    case Shape::call:
        call_shape(row, unit, kinds_of_member(row.name), args);
        return;
    }
}

void register_float_rows(std::span<const Float_row> rows, const Float_unit& unit) {
    register_member_rows(rows, [&unit](const Float_row& row, const Member_arguments& args) {
        run_float_row(row, unit, args);
    });
}

} // namespace float_frame

void register_float_arithmetic_members() {
    register_float_addition_members();
    register_signed_float_addition_members();
    register_float_subtraction_members();
    register_signed_float_subtraction_members();
    register_float_multiply_members();
    register_signed_float_multiply_members();
    register_float_divide_members();
    register_signed_float_divide_members();
    register_float_modulus_members();
    register_signed_float_modulus_members();
}
