#pragma once
// The operand kinds that the float and the double arithmetic members' names spell, and the
// pieces of code both frames build from them.

#include "compiler/emit/Member_registry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace real_operand {

// The kind codes of the names: BT byte, WD word, DW dword, BI bit, FL float, DB double (in a
// double member only), NM constant, WR the working registers (destination only: the result
// left in W0:W1 as an integer, nothing stored).
enum class Kind : std::uint8_t { bt, wd, dw, bi, fl, db, nm, wr };

struct Member_kinds {
    Kind left, right, dest;
};
// The kinds of a member's key ("SADD__BT__FL__WR"); a key of another form, or one naming
// DB where doubles is false, throws with the family ("float", "double") in its message.
Member_kinds kinds_of_member(const Member_name& name, std::string_view family, bool doubles);

struct Operand {
    Kind kind;
    std::string text;
    std::uint8_t bit = 0;
    // The sign of the value, as the caller handed it over.
    bool value_signed = false;
};
Operand left_of(const Member_kinds& k, const Member_arguments& a);
Operand right_of(const Member_kinds& k, const Member_arguments& a);

// The words a value of the kind takes in registers: 4 for a double, 2 for a float or dword.
int words_of(Kind kind);

// "Divide by zero", reported in pass 3.
void report_divide_by_zero();
// +0.0 (or the integer 0) into a destination of the kind.
void store_zero(Kind dest, const std::string& dest_text, std::uint8_t dest_bit);
// Whether an integer member's result in W0 reads as a signed number: in a signed unit, or
// where it widened a byte or word declared signed with its sign.
bool integer_result_signed(const Member_kinds& k, const Member_arguments& a, bool signed_unit);
// The kind of an integer member's result of 8, 16 or 32 bits.
Kind integer_kind_of_width(std::uint8_t width);

} // namespace real_operand
