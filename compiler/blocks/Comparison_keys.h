#pragma once
// The comparison keys: every Compare_key the comparison selector knows, each with the three
// comparison members it stands for (jump when true, jump when false, value), by their keys and
// their names. Each row is built once, the first time it is asked for, from the operand letters
// and operator codes.

#include "compiler/emit/Member_key.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The form of code a relation needs: 1 a 0/1 value in W0, 2 a jump when the relation does not
// hold, 3 a jump when it holds. Every value other than 1 and 2 means 3.
using Compare_mode = std::int32_t;
namespace compare_mode {
inline constexpr Compare_mode value = 1;
inline constexpr Compare_mode jump_when_false = 2;
inline constexpr Compare_mode jump_when_true = 3;
} // namespace compare_mode

// The member families. The integer keys use the letters B C T W D, the float keys an F side and
// no X side, the double keys an X side; the string keys are E and NE with Z, Q or L.
enum class Comparison_family : std::uint8_t {
    unsigned_integer = 1,
    unsigned_float = 2,
    unsigned_double = 3,
    signed_integer = 4,
    signed_float = 5,
    signed_double = 6,
    string = 7,
};

struct Comparison_key_row {
    std::string key;
    Comparison_family family;
    char left_letter;            // the key's operand letters, as the member's name spells them
    char right_letter;           // (for ECZ and NECZ still C and Z: the operands are exchanged)
    std::string jump_when_true;  // the branch member of the key's own operator (mode 3)
    std::string jump_when_false; // the branch member of the complementary operator (mode 2)
    std::string value;           // the value member of the key's own operator (mode 1)
    Member_key jump_when_true_key;
    Member_key jump_when_false_key;
    Member_key value_key;
    // The member takes the right operand first and the left second (ECZ and NECZ, which use
    // the members of EZC and NEZC).
    bool operands_exchanged = false;

    // The member for the mode.
    const Member_key& member_in(Compare_mode mode) const {
        return mode == compare_mode::value             ? value_key
               : mode == compare_mode::jump_when_false ? jump_when_false_key
                                                       : jump_when_true_key;
    }
};

// The member that writes one relation, and whether its operands go in exchanged.
struct Comparison_member {
    Member_key key;
    std::string name;
    bool operands_exchanged = false;
};

// Every key, in the order of the operator codes E NE G L GE LE, then the signed codes, then
// the string keys.
const std::vector<Comparison_key_row>& comparison_key_rows();
// The row of the key (matched exactly, letter case included); none for a text that is no key.
const Comparison_key_row* find_comparison_key(std::string_view key);
// The member for the key in that mode; none for a text that is no key.
std::optional<Comparison_member> comparison_member(Compare_mode mode, std::string_view key);
