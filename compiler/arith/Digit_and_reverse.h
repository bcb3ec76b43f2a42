#pragma once
// The decimal digit members ("DIG__WD__NM__WD" ...: digit n of a value, n the right operand's
// low byte) and the bit reversal members ("REV__WD__NM__WD" ...: the value's lowest n - 1
// bits in reverse order), 125 each. Neither computes anything itself, not even for two
// constants: the value goes into W1 (W1:W2), the count into W0's low byte, and a library
// routine does the work, "_dig__16_" or "_revbits__16" for 16 bits and "_dig__32_" or
// "_revbits__32" for 32 bits. One template serves both families; their tables say which
// routine a member calls, or which member it forwards to, or that it is refused.

#include "compiler/emit/Member_key.h"
#include <cstdint>
#include <span>
#include <string_view>

enum class Routine_form : std::uint8_t {
    // The 16-bit routine: the value's low 16 bits (a byte widened by its declared type). A
    // digit of a constant beyond -32768 to 65535 takes the 32-bit routine.
    narrow,
    // The 32-bit routine: the value widened by its declared type to 32 bits.
    wide,
    // The member named in forward_to, with the arguments unchanged.
    forward,
    // The family's error in pass 3; no code, no routine.
    refused,
};

struct Routine_row {
    Member_name name;
    Routine_form form;
    Member_name forward_to = {};
};

// The 125 members of each family in the order of the Integer_member_set.
std::span<const Routine_row> integer_dig_rows();
std::span<const Routine_row> integer_reversebits_rows();

void register_integer_dig_members();
void register_integer_reversebits_members();
