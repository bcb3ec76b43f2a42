#pragma once
// The frame of the double arithmetic members ("ADD__BT__DB__DB", "SMOD__DB__NM__WR" ...): one
// member per kind of left operand, right operand and destination, where an operand or the
// destination is a double. A member brings both operands into W0..W3 and W4..W7 as doubles,
// calls its soft-double routine (first operand in W0..W3, second in W4..W7, result in W0..W3)
// and stores or converts the result into the destination; or it folds two constants, decides
// a zero constant at compile time, runs an integer or float member and converts its result,
// or forwards to the member with the operands exchanged.
//
// Each unit (the unsigned and the signed twin of +, -, *, / and //) is a table of rows, one
// per member, registered through register_double_rows with the unit's routine and
// signedness. The kinds of a row come from its name. A unit file follows one pattern: its
// fold, its Double_unit, its rows grouped by shape, the rows' accessor and the registration.
//
//   {"ADD__BT__DB__DB"}                                           a call, right into W4..W7 first
//   {"ADD__FL__DB__BT", Shape::call, Order::left_in_w4}           the groups exchanged
//   {"SUB__DW__DB__WD", Shape::call, Order::left_first}           left into W0..W3 first
//   {"MUL__DB__DB__DB", Shape::call, Order::far_test}             by the left operand's address
//   {"ADD__NM__DB__DB", Shape::call, Order::left_in_w4, Zero::pass_other}
//   {"ADD__NM__NM__DB", Shape::fold, {}, {}, Mark::shared}
//   {"ADD__DB__BT__DB", Shape::swapped, {}, {}, Mark::twin, "ADD__BT__DB__DB"}
//   {"ADD__BT__BT__DB", Shape::intermediate, {}, {}, Mark::twin, "ADD__BT__BT__WD", 16}
//   {"MUL__BT__FL__DB", Shape::float_intermediate, {}, {}, Mark::twin, "MUL__BT__FL__FL"}

#include "compiler/arith/Real_member_kinds.h"
#include "compiler/emit/Member_registry.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace double_frame {

using real_operand::Kind;
using real_operand::Member_kinds;

// The kinds of a member's key ("SADD__BT__DB__WR"); a key of another form throws.
Member_kinds kinds_of_member(const Member_name& name);

enum class Shape : std::uint8_t {
    call,               // both operands loaded, the routine called, the result stored
    fold,               // two constants folded at compile time into a double destination
    intermediate,       // the integer member `target` run into "WREG0", its result converted
    float_intermediate, // the float member `target` run into "WREG0", its single widened
    swapped,            // the member `target` with the two operands (and their bits) exchanged
};

// Which operand goes into which group, and which group is loaded first. Where an order would
// overwrite an operand before it is read (an operand in W0 to W7, or through a pointer
// register there), the frame takes the other order, or keeps the operand on the stack while
// W4..W7 is loaded.
enum class Order : std::uint8_t {
    right_first, // the right operand into W4..W7, then the left into W0..W3
    left_first,  // the left operand into W0..W3, then the right into W4..W7
    left_in_w4,  // the groups exchanged: the left operand into W4..W7, then the right into W0..W3
    far_test,    // left into W0..W3 first, unless it is in far RAM: then right_first
    // (A float right operand converts through W0..W3, so the far test's float-first pair takes
    // right_first whatever the left operand's address.)
};

// What a constant operand of zero (+0 or -0, or a text that is no number) does; the test
// reads the row's one constant operand, on a fold the right one.
enum class Zero : std::uint8_t {
    none,           // no test: zero is computed like any value
    pass_other,     // the other operand is the result, no routine (x + 0, x - 0)
    store_zero,     // the result is +0.0, no routine (0 * x into a double or float)
    divide_by_zero, // "Divide by zero" reported in pass 3, nothing written
};

// How the member stands to the other unit of its operation, as the dispatcher resolves it.
enum class Mark : std::uint8_t {
    twin,          // a twin in the other unit with the signed loaders and stores
    same_code,     // a twin in the other unit that writes the same code
    shared,        // no signed twin: the signed operator calls this unsigned member
    unsigned_only, // no signed twin, and the signed operator does not reach this member
};

struct Double_row {
    Member_name name;
    Shape shape = Shape::call;
    Order order = Order::right_first;
    Zero zero = Zero::none;
    Mark mark = Mark::twin;
    Member_name target = {}; // the exchanged member, or the integer or float member
    std::uint8_t width = 0;  // the integer member's result: 8, 16 or 32 bits
};

// A fold of two doubles in the compiler's own double arithmetic.
using Fold = double (*)(double left, double right);

struct Double_unit {
    std::string_view routine; // "___adddf3"
    bool signed_unit = false; // signed loaders and stores whatever the declarations
    Fold fold = nullptr;
    bool declares_fp_flags = false; // the routine's text names _FP_FLAGS
};

// Registers the rows as members of the unit. Rows and unit are of static storage.
void register_double_rows(std::span<const Double_row> rows, const Double_unit& unit);

// One member's code, as the registered member runs it.
void run_double_row(const Double_row& row, const Double_unit& unit, const Member_arguments& args);

// ---- The pieces the shapes are made of ----

// The operand of the kind into a group ("WREG0", "WREG4") or a double destination: moved,
// loaded as a constant or converted (by its sign, or signed in a signed unit). A temporary
// holds the sign of the value worked out into it, which value_signed gives.
void load_double_operand(Kind kind, const std::string& text, std::uint8_t bit,
                         const std::string& into, bool signed_unit, bool value_signed);
// A double in `source` into a destination of the kind (converted to a float, an integer, a
// bit, or left in W0:W1 as a 32-bit integer for WR).
void store_double_result(Kind dest, const std::string& source, const std::string& dest_text,
                         std::uint8_t dest_bit, bool signed_unit, bool dest_signed);
// Two constants folded into a double destination, highest word first: the result's 15-digit
// text; a result that is no finite number loads its bit pattern (a NaN the default NaN), a
// finite one whose 15-digit text would overflow the value itself.
void fold_double_into(const std::string& left, const std::string& right, Fold fold,
                      const std::string& dest);
// A divisor that is the constant zero (of either sign, or a text that is no number).
bool is_zero_constant(const std::string& text);

} // namespace double_frame

// The units' tables, grouped by shape.
std::span<const double_frame::Double_row> double_addition_rows();
std::span<const double_frame::Double_row> signed_double_addition_rows();
std::span<const double_frame::Double_row> double_subtraction_rows();
std::span<const double_frame::Double_row> signed_double_subtraction_rows();
std::span<const double_frame::Double_row> double_multiply_rows();
std::span<const double_frame::Double_row> signed_double_multiply_rows();
std::span<const double_frame::Double_row> double_divide_rows();
std::span<const double_frame::Double_row> signed_double_divide_rows();
std::span<const double_frame::Double_row> double_modulus_rows();
std::span<const double_frame::Double_row> signed_double_modulus_rows();

// The double arithmetic units' registration, one call from register_generator_members().
void register_double_arithmetic_members();
void register_double_addition_members();
void register_signed_double_addition_members();
void register_double_subtraction_members();
void register_signed_double_subtraction_members();
void register_double_multiply_members();
void register_signed_double_multiply_members();
void register_double_divide_members();
void register_signed_double_divide_members();
void register_double_modulus_members();
void register_signed_double_modulus_members();
