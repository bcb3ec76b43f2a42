#pragma once
// Loading a member's two operands into W registers without overwriting either before it is
// read: the registers each may take, the order of the loads, and a destination pointer kept
// out of the registers the member writes.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace register_plans {

// An operand as a member loads it: its kind ("BT", "WD", "BI", "NM", "DW"), text and bit
// number, and whether a byte or word widens with its sign.
struct Operand {
    std::string_view kind;
    const std::string& text;
    std::uint8_t bit;
    bool is_signed;

    bool constant() const { return kind == "NM"; }
    std::uint32_t value() const;
};

unsigned register_bit(int n);
// The W registers the operand is read from, as a mask.
unsigned residence(const Operand& x);

// W<reg> := the operand as a 16-bit word (a dword's low word, a constant's low 16 bits).
void load_word(const Operand& x, int reg);
// W<pair+1>:W<pair> := the operand as a 32-bit value.
void load_dword(const Operand& x, int pair);

// Loads a into one of a_targets and b into one of b_targets, or leaves a word that is in a W
// register where it is (unless that register is in the operand's excluded mask), with the
// fewest loads and in an order in which neither load overwrites the other operand. Returns
// the registers a and b are in.
std::pair<int, int> load_two_words(const Operand& a, std::initializer_list<int> a_targets,
                                   unsigned a_excluded, const Operand& b,
                                   std::initializer_list<int> b_targets, unsigned b_excluded);

// Loads a into the pair from W<pa> and b into the pair from W<pb> (a dword already there
// stays), in an order in which neither load overwrites the other operand; false, with
// nothing written, when neither order holds.
bool load_two_dwords(const Operand& a, int pa, const Operand& b, int pb);

// A destination reached through a pointer in W0 to W5, which the loads and the member's
// work write: the pointer is copied into a register from W6 up that no operand is in, and
// the destination is named through that one.
std::string relocated_destination(const std::string& dest, unsigned operands);

} // namespace register_plans
