#pragma once
// The generators of a "-" or "~" written before a single operand: one member per source kind
// and destination kind, found by the prefix and the two kinds. The members themselves live in
// Complement_generators and Negate_generators; this is what both families share.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The kinds a prefixed operand and its destination can have. acc is the low byte of W0, as
// a destination only (a source acc is the family's in-place member).
enum class Prefix_kind : std::uint8_t {
    acc,
    byte,
    bit,
    word,
    dword,
    quad,
    constant,
    float32,
    float64,
};

// The kind's part in a member's name ("byte", "const", "float" ...).
std::string_view prefix_kind_name(Prefix_kind kind);

// A member's operands: texts and the bit numbers of bit operands. The acc destination and a
// source in place take no text.
struct Prefix_operands {
    std::string source;
    std::uint8_t source_bit = 0;
    std::string dest;
    std::uint8_t dest_bit = 0;
    // The signs the source's and the destination's values hold, as the caller has them (a
    // view's own, a temporary's by the operation that wrote it).
    bool source_signed = false;
    bool dest_signed = false;
};

struct Prefix_row;
using Prefix_shape = void (*)(const Prefix_row& row, const Prefix_operands& operands);

// One member: its given name, its kinds, the shape that writes it and the widths it works in
// (bits; 0 where a width does not apply).
struct Prefix_row {
    std::string_view name;
    Prefix_kind source;
    Prefix_kind dest;
    Prefix_shape shape;
    int source_width = 0;
    int dest_width = 0;
};

// The member for the prefix ('~' or '-') and the kinds; nullptr when there is none (a
// combination the table leaves empty, or another prefix character).
const Prefix_row* find_prefix_generator(char prefix, Prefix_kind source, Prefix_kind dest);
const Prefix_row* find_prefix_generator(std::string_view name);
// Runs the member's shape with the operands.
void run_prefix_generator(const Prefix_row& row, const Prefix_operands& operands);

std::span<const Prefix_row> complement_rows();
std::span<const Prefix_row> negate_rows();

// What the shapes of both families share.
namespace prefix_detail {

constexpr std::int32_t indirect = -1;

// A W register operand (address 0 to 30).
bool is_w_register(std::int32_t address);
// Equal addresses name the same operand, except two indirect operands, which need not.
bool same_operand(const std::string& a, const std::string& b);
bool same_bit(const std::string& a, std::uint8_t abit, const std::string& b, std::uint8_t bbit);
// "W<n>" of a W-register operand, k registers higher.
std::string w_reg(const std::string& operand, int k = 0);
bool is_signed_operand(const Prefix_operands& operands);
// W0 := if_set or if_clear by var.bit, as a byte ("Mov.b") or a word ("Mov.w") literal. A far
// bit or one of W0 itself is tested before W0 is loaded, and the loads are branched over.
void w0_by_bit(const std::string& var, std::uint8_t bit, unsigned if_set, unsigned if_clear,
               bool word);
// "Mov.b #<value>,W0" or "Mov.w #<value>,W0".
void w0_literal(unsigned value, bool word);

} // namespace prefix_detail
