#pragma once
// The multiply-high members ("MULHIGH__WD__NM__WD" ...): the high word of the unsigned 32-bit
// product of two 16-bit operands, one member per kind of left operand, right operand and
// destination, 64 in all (no dword kinds). The multiply-middle family (Integer_mulmiddle)
// takes bits 8 to 23 of the same product and shares the multiply and the fold written here.

#include "compiler/emit/Member_registry.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// How a forwarding row passes its arguments on: as received, or with the two operands (each
// with its bit number) exchanged and the destination kept.
enum class Product_order : std::uint8_t { as_received, swapped };

// One member: a shape that writes its code, or the member it calls with its arguments.
struct Product_row {
    Member_name name;
    Member_function shape = nullptr; // nullptr for a forwarder
    Member_name forward_to = {};
    Product_order order = Product_order::as_received;
};

// The 64 members, in the order of the integer member set.
std::span<const Product_row> integer_mulhigh_rows();

// Adds the family's rows to the member registry.
void register_integer_mulhigh_members();

// What the high-word and middle-word units share.
namespace product_detail {

// What a factor of the hardware multiply is, and where the result goes.
enum class Factor : std::uint8_t { byte, constant, word };
enum class Dest : std::uint8_t { wr, byte, bit, word };

// What makes a unit: the part of the product it keeps, as the shift a fold applies, and its
// store of that part from the product in W<p+1>:W<p> into the destination.
struct Partial_product {
    unsigned shift;
    void (*store)(Dest dest, int product_register, const Member_arguments& arguments);
};

// The two factors widened to words in W1 and W0 (either way round: the product is the same),
// "Mul.uu W1,W0,W2" and the unit's store; the product goes to W1:W0 instead for a destination
// in W2 or W3 or behind a pointer there. An operand in W0 to W3 is read before a load
// overwrites it.
void multiply_in_registers(Factor left, Factor right, Dest dest, const Partial_product& unit,
                           const Member_arguments& arguments);
// Two constants: the unit's part of the 32-bit product of their values, loaded as a constant.
void fold_constants(Dest dest, const Partial_product& unit, const Member_arguments& arguments);

template <Factor left, Factor right, Dest dest, const Partial_product& unit>
void product_of(const Member_arguments& arguments) {
    multiply_in_registers(left, right, dest, unit, arguments);
}

template <Dest dest, const Partial_product& unit> void folded(const Member_arguments& arguments) {
    fold_constants(dest, unit, arguments);
}

// The row's call: its shape, or the member it forwards to.
void run_product_row(const Product_row& row, const Member_arguments& arguments);

template <typename Rows> void register_product_rows(const Rows& rows) {
    register_member_rows(rows, run_product_row);
}

} // namespace product_detail
