#pragma once
// The frame of the float arithmetic members ("ADD__BT__FL__FL", "SSUB__FL__NM__WD" ...): one
// member per kind of left operand, right operand and destination, where an operand or the
// destination is a float and none is a double. A member brings both operands into W0:W1 and
// W2:W3 as singles, calls its soft-float routine (first operand in W0:W1, second in W2:W3,
// result in W0:W1) and stores or converts the result into the destination; or it folds two
// constants, passes the other operand on where a constant is zero, runs an integer member and
// converts its result, or forwards to another member.
//
// Each unit (the unsigned and the signed twin of +, -, *, / and //) is a table of rows
// registered through register_float_rows with the unit's routine and signedness. The kinds
// of a row come from its name.

#include "compiler/arith/Real_member_kinds.h"
#include "compiler/emit/Member_registry.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace float_frame {

using real_operand::Kind;
using real_operand::Member_kinds;

// The kinds of a member's key ("SADD__BT__FL__WR"); a key of another form throws.
Member_kinds kinds_of_member(const Member_name& name);

enum class Shape : std::uint8_t {
    call,         // both operands loaded, the routine called, the result stored
    fold,         // two constants folded at compile time into a float destination
    intermediate, // the integer member `target` run into "WREG0", its result converted
    forward,      // the member `target` with the arguments as received
    swapped,      // the member `target` with the two operands (and their bits) exchanged
};

// Which operand goes into W2:W3, the routine's second operand; the other goes into W0:W1.
enum class Slot : std::uint8_t { left, right };

// The order of the two loads of a call. Where an order would overwrite an operand before it
// is read (an operand in W0 to W5 or through a pointer register there), the frame takes the
// other order, or keeps the operand on the stack while W2:W3 is loaded.
enum class Order : std::uint8_t {
    w2_first, // the W2:W3 operand, then the W0:W1 operand
    w0_first, // the W0:W1 operand, then the W2:W3 operand
    far_test, // W2:W3 first when the W0:W1 operand is in far RAM, otherwise W0:W1 first
};

// What a constant operand of zero (+0 or -0, or a text that is no number) does on a call row
// or a fold; the test reads the row's one constant operand, on a fold the right one.
enum class Zero : std::uint8_t {
    none,           // no test: zero is computed like any value
    pass_other,     // the other operand is the result, no routine (x + 0, x - 0)
    store_zero,     // the result is +0.0, no routine (0 * x)
    divide_by_zero, // "Divide by zero" reported in pass 3, nothing written
};

struct Float_row {
    Member_name name;
    Shape shape = Shape::call;
    Slot into_w2 = Slot::right;
    Order order = Order::w2_first;
    Zero zero = Zero::none;
    Member_name target = {}; // the forwarded member, or the integer member
    std::uint8_t width = 0;  // the integer member's result: 8, 16 or 32 bits
};

// A fold of two singles; the result is rounded to single.
using Fold = float (*)(float left, float right);

struct Float_unit {
    std::string_view routine; // "___addsf3"
    bool signed_unit = false; // signed loaders, stores and conversions whatever the declarations
    Fold fold = nullptr;
    bool declares_fp_flags = false; // the routine's text names _FP_FLAGS
};

// Registers the rows as members of the unit. Rows and unit are of static storage.
void register_float_rows(std::span<const Float_row> rows, const Float_unit& unit);

// One member's code, as the registered member runs it.
void run_float_row(const Float_row& row, const Float_unit& unit, const Member_arguments& args);

// ---- The pieces the shapes are made of ----

// The operand of the kind into a register pair ("WREG0", "WREG2") or a float destination:
// moved, loaded as a constant or converted (by its sign, or signed in a signed unit). A
// temporary holds the sign of the value worked out into it, which value_signed gives.
void load_float_operand(Kind kind, const std::string& text, std::uint8_t bit,
                        const std::string& into, bool signed_unit, bool value_signed);
// A float in `source` into a destination of the kind (converted to an integer, by the
// destination's sign in an unsigned unit, to a bit, or
// left in W0:W1 as a signed integer for WR).
void store_float_result(Kind dest, const std::string& source, const std::string& dest_text,
                        std::uint8_t dest_bit, bool signed_unit, bool dest_signed);
// The constant's value, read with '.' as the separator whatever the locale, 0 for no number.
double constant_value(const std::string& text);
// Two constants folded into a float destination, high word first; a result that is no
// finite number loads its bit pattern (a NaN the default NaN 0x7FFFFFFF).
void fold_into(const std::string& left, const std::string& right, Fold fold,
               const std::string& dest);
// The text of a folded single: 15 significant digits, which read back as the same single.
std::string folded_text(float value);

} // namespace float_frame

// The units' tables, grouped by shape.
std::span<const float_frame::Float_row> float_addition_rows();
std::span<const float_frame::Float_row> signed_float_addition_rows();
std::span<const float_frame::Float_row> float_subtraction_rows();
std::span<const float_frame::Float_row> signed_float_subtraction_rows();

// The float arithmetic units' registration, one call from register_generator_members().
void register_float_arithmetic_members();
void register_float_addition_members();
void register_signed_float_addition_members();
void register_float_subtraction_members();
void register_signed_float_subtraction_members();
