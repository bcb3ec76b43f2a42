#pragma once
// Shared pieces of the double member text tests: the fixture's variables, the member call, the
// line lists of the double loads and stores, the operands by kind, and the checks of mirrors
// and of the routine requested in the passes before the last.

#include "compiler/arith/Double_member_frame.h"
#include "support/Emission_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <utility>
#include <vector>

using Lines = std::vector<std::string>;

// The emission symbols with D1 and D2 (doubles), F1 (a float), SB and SW (a byte and a word
// declared signed) beside them; leaves the pass at 4.
void double_text_symbols();

// A test whose members read and write the variables of double_text_symbols().
class Double_member_texts : public ::testing::Test {
  protected:
    void SetUp() override;
};

// A member call, as an emission case's action.
inline const auto member = [](const auto&... arguments) { return member_call(arguments...); };

// The line lists one after the other.
Lines joined(std::initializer_list<Lines> parts);

// The moves of D1 and D2 into and out of the routines' registers, lowest word first.
inline const Lines d1_into_w4 = {"Mov.w D1,W4", "Mov.w D1HH,W5", "Mov.w D1HHHH,W6",
                                 "Mov.w D1HHHHHH,W7"};
inline const Lines d2_into_w4 = {"Mov.w D2,W4", "Mov.w D2HH,W5", "Mov.w D2HHHH,W6",
                                 "Mov.w D2HHHHHH,W7"};
inline const Lines d1_into_w0 = {"Mov.w D1,W0", "Mov.w D1HH,W1", "Mov.w D1HHHH,W2",
                                 "Mov.w D1HHHHHH,W3"};
inline const Lines d2_into_w0 = {"Mov.w D2,W0", "Mov.w D2HH,W1", "Mov.w D2HHHH,W2",
                                 "Mov.w D2HHHHHH,W3"};
inline const Lines w0_into_d1 = {"Mov.w W0,D1", "Mov.w W1,D1HH", "Mov.w W2,D1HHHH",
                                 "Mov.w W3,D1HHHHHH"};
inline const Lines w0_into_d2 = {"Mov.w W0,D2", "Mov.w W1,D2HH", "Mov.w W2,D2HHHH",
                                 "Mov.w W3,D2HHHHHH"};
// W0..W3 copied into W4..W7.
inline const Lines into_w4 = {"Mov.d W0,W4", "Mov.d W2,W6"};
// The double 0 into W4..W7.
inline const Lines zero_into_w4 = {"Mov.w #0,W4", "Mov.w #0,W5", "Mov.w #0,W6", "Mov.w #0,W7"};

// The names a test gives a member's operands where they differ by side; the others are WV
// (word), DV (dword), B1 bit 3 on the left and B2 bit 5 on the right (bit), F1 and D1 on the
// left. With integers in registers a byte, word or dword is W8 (W8:W9) on the left and W10
// (W10:W11) on the right, which no loader overwrites: the signed unit converts a register
// with its sign, a variable by its declaration.
struct Double_operand_names {
    std::string right_byte = "B1";
    std::string right_float = "F1";
    std::string right_double = "D2";
    std::string left_constant = "2.5";
    std::string right_constant = "0";
    bool integers_in_registers = false;
};

// The text and bit number of an operand of the kind, on the left or the right.
std::pair<std::string, std::uint8_t> double_operand(double_frame::Kind kind, bool left,
                                                    const Double_operand_names& names);

// Each mirror among the rows writes what its target writes with the operands exchanged, into
// D1, F1, WR or WV (bit 7); returns how many mirrors there were.
int expect_mirrors_write_their_targets(
    std::initializer_list<std::span<const double_frame::Double_row>> row_sets,
    const Double_operand_names& names);

struct Signed_and_twin_texts {
    Lines signed_text, unsigned_text;
};

// The texts a signed row and its unsigned twin (its name without the S) write for operands of
// the row's kinds, into the destination (bit 7 of a bit).
Signed_and_twin_texts signed_and_twin_texts(const double_frame::Double_row& row,
                                            const Double_operand_names& names,
                                            const std::string& dest);

struct Routine_request_case {
    const char* member;
    std::string left, right, dest;
    bool calls;
};

// In passes 2 and 3 each call requests the routine exactly when it calls it.
void expect_routine_requested_in_every_pass(const std::vector<Routine_request_case>& cases,
                                            const std::string& routine);
