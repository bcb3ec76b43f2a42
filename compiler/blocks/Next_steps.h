#pragma once
// The step code of a FOR loop's NEXT: the loop variable plus or minus the step, stored back
// into the variable, and the jump back to the loop's test label. One row per direction,
// loop-variable type and step type; only the FOR statement runs them, so they are no members
// of the generator registry.

#include "compiler/emit/Member_key.h"
#include <cstdint>
#include <span>
#include <string>

// How the step reaches the arithmetic: as it stands, or first converted to an integer in W1.
enum class Next_conversion : std::uint8_t {
    none,
    float_to_byte,
    double_to_byte,
    float_to_word,
    double_to_word,
};

// How the unsigned form jumps back to the test label.
enum class Next_jump : std::uint8_t {
    carry, // "bra NC," up, "bra C," down: a carry or borrow ends the loop
    go_to, // always; the loop test alone ends the loop
    guard, // only the step's low part is used: a step whose upper bytes are not zero ends the
           // loop, else the carry test
    range, // a constant step above range_limit writes no jump back, else the carry test
};

// The load of the first upper byte a guard tests into W0.
enum class Next_guard_load : std::uint8_t { byte_to_byte, byte_to_w0 };

struct Next_step_row {
    const char* name;     // the unsigned form's comment name; the signed one is "S" + name
    const char* variable; // type word of the loop variable: byte, word, dword, float, double
    const char* step;     // type word of the step, num for a constant
    bool up;
    Member_name unsigned_member;
    Member_name signed_member; // empty: the row has no signed form
    Next_conversion conversion = Next_conversion::none;
    bool conversion_after_comment = false;
    Next_jump jump = Next_jump::carry;
    std::uint32_t range_limit = 0;
    Next_guard_load guard_load = Next_guard_load::byte_to_byte;
};

std::span<const Next_step_row> next_step_rows();

// The row for the direction and the two type words, or nullptr.
const Next_step_row* find_next_step_row(bool up, const std::string& variable,
                                        const std::string& step);

// Writes the row's code; signed_flag exactly 1 selects the signed form where the row has one.
// The loop variable's value holds that sign too; step_signed is the step's value's own.
void run_next_step(const Next_step_row& row, std::uint8_t signed_flag, const std::string& variable,
                   const std::string& step, bool step_signed, const std::string& label);
