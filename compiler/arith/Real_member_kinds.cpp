/*
 * Maps the operand kinds in a member's key to Kind values and uses them to describe operands,
 * count their words and pick the load that writes a zero. kinds_of_member comes first: the
 * Member_kinds it returns is what left_of, right_of and integer_result_signed work from. No state
 * is kept between calls, and a key that does not fit ends in a std::logic_error.
 */
#include "compiler/arith/Real_member_kinds.h"

#include "compiler/arith/Member_operands.h"
#include "compiler/arith/Operand_signs.h"
#include "compiler/arith/Real_operand_placement.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/symbols/Symbol_table.h"

#include <stdexcept>
#include <utility>
#include <vector>

namespace real_operand {

namespace {

[[noreturn]] void unknown_kind(std::string_view name, std::string_view family) {
    throw std::logic_error(std::string(family) +
                           " member of an unknown kind: " + std::string(name));
}

// X passes only where the caller allows doubles. Otherwise it breaks out of the switch, as an
// unlisted kind does, and reaches unknown_kind, which throws, so no path falls off the end without
// a value.
Kind kind_of(Operand_kind kind, std::string_view name, std::string_view family, bool doubles) {
    switch (kind) {
    case Operand_kind::B:
        return Kind::bt;
    case Operand_kind::W:
        return Kind::wd;
    case Operand_kind::D:
        return Kind::dw;
    case Operand_kind::T:
        return Kind::bi;
    case Operand_kind::F:
        return Kind::fl;
    case Operand_kind::X:
        if (doubles) return Kind::db;
        break;
    case Operand_kind::C:
        return Kind::nm;
    case Operand_kind::A:
        return Kind::wr;
    default:
        break;
    }
    unknown_kind(name, family);
}

} // namespace

Member_kinds kinds_of_member(const Member_name& name, std::string_view family, bool doubles) {
    const Member_key& key = name.key;
    // Only the operation and the destination are tested here. A missing left or right kind has no
    // case in kind_of and throws from there, with the other message.
    if (key.operation == Generator_operation::none || key.dest == Operand_kind::none)
        throw std::logic_error(std::string(family) +
                               " member name of no three kinds: " + std::string(name.text));
    return {kind_of(key.left, name.text, family, doubles),
            kind_of(key.right, name.text, family, doubles),
            kind_of(key.dest, name.text, family, doubles)};
}

Operand left_of(const Member_kinds& k, const Member_arguments& a) {
    return {k.left, a.left, a.left_bit, a.left_signed};
}

Operand right_of(const Member_kinds& k, const Member_arguments& a) {
    return {k.right, a.right, a.right_bit, a.right_signed};
}

int words_of(Kind kind) {
    switch (kind) {
    case Kind::db:
        return 4;
    case Kind::fl:
    case Kind::dw:
        return 2;
    default:
        // Bytes, bits and constants count as one word, since even a byte takes up a whole W
        // register.
        return 1;
    }
}

void report_divide_by_zero() {
    report_error_text_pass3(error_code::text, "Divide by zero");
}

// WR ignores dest_text and clears the W0:W1 pair. A kind without a case of its own, DW among them,
// is cleared as a dword.
void store_zero(Kind dest, const std::string& dest_text, std::uint8_t dest_bit) {
    switch (dest) {
    case Kind::db:
        load_double_constant("0", dest_text);
        return;
    case Kind::fl:
        load_float_constant("0", dest_text);
        return;
    case Kind::wr:
        load_dword_constant("0", "WREG0");
        return;
    case Kind::bt:
        member_operands::load_constant_into("BT", dest_text, dest_bit, "0");
        return;
    case Kind::bi:
        member_operands::load_constant_into("BI", dest_text, dest_bit, "0");
        return;
    case Kind::wd:
        member_operands::load_constant_into("WD", dest_text, dest_bit, "0");
        return;
    default:
        member_operands::load_constant_into("DW", dest_text, dest_bit, "0");
        return;
    }
}

bool integer_result_signed(const Member_kinds& k, const Member_arguments& a, bool signed_unit) {
    // A constant converts by its value alone: only a variable's or result's sign counts here.
    const auto variable = [](Kind kind) { return kind != Kind::bi && kind != Kind::nm; };
    // For a signed byte plus a constant the left operand alone makes this true; a sign flag on the
    // constant changes nothing.
    return signed_unit || (variable(k.left) && left_operand_signed(a)) ||
           (variable(k.right) && right_operand_signed(a));
}

Kind integer_kind_of_width(std::uint8_t width) {
    // A width other than 8 or 16 counts as a dword.
    return width == 8 ? Kind::bt : width == 16 ? Kind::wd : Kind::dw;
}

} // namespace real_operand
