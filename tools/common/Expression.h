#pragma once
// The assembler's expressions: numbers, symbols, the location counter, local label
// references, GNU-style operator precedence and the special operators of program memory.
//
// A value is absolute, relative to a section of this file (a label, "$"), relative to a
// symbol this file does not define (left to the linker), or not known yet (a forward
// reference on the first pass). Arithmetic follows the GNU rules: only + and - take
// relocatable operands. Integers wrap at 32 bits, so 4294967295 and -1 are one value.

#include "platform/Char_class.h"
#include "tools/common/Object_file.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace coff {

// The special operators are the relocation operators the object file carries.
using Special_operator = Relocation_operator;

struct Value {
    enum class Kind : std::uint8_t { absolute, section_relative, external, unknown };
    Kind kind = Kind::absolute;
    std::int64_t number = 0; // the value, the offset in the section, or the addend
    int section = -1;        // section_relative: the section
    int symbol = -1;         // external: the symbol (the caller's index)
    Special_operator special = Special_operator::none;

    bool is_absolute() const { return kind == Kind::absolute && special == Special_operator::none; }
};

// What the expression reader asks of the assembler.
class Expression_context {
  public:
    virtual ~Expression_context() = default;
    // The value of a symbol; may answer unknown (not defined yet) or external. An error text
    // in error refuses the name.
    virtual Value symbol_value(std::string_view name, std::string& error) = 0;
    // "$" and a lone ".".
    virtual Value location() = 0;
    // "<n>b" (forward false) and "<n>f".
    virtual Value local_label(std::int64_t number, bool forward, std::string& error) = 0;
};

struct Evaluation {
    Value value;
    std::string error;
    bool ok() const { return error.empty(); }
};

// The whole text must be one expression.
Evaluation evaluate_expression(std::string_view text, Expression_context& context);

// The value of a special operator applied to a known program address.
std::int64_t apply_special_operator(Special_operator op, std::int64_t address);
const char* special_operator_name(Special_operator op);

// The value wrapped to a signed 32-bit number, the width of the assembler's arithmetic.
std::int64_t wrap32(std::int64_t v);

// A quoted string's contents with the escapes \a \b \f \n \r \t \v \\ \" \? \ooo \xhh read.
// text starts at the opening quote; end receives the position after the closing one.
bool read_quoted_string(std::string_view text, std::string& out, std::size_t& end,
                        std::string& error);

// Inline: every reader of the assembler's text asks them of each character.
inline bool is_symbol_start(char c) {
    return is_ascii_letter_or_underscore(c) || c == '.';
}
// The symbol characters by their byte, so that the test is one look-up.
inline constexpr std::array<bool, 256> symbol_characters = [] {
    std::array<bool, 256> t{};
    for (std::size_t i = 0; i < 256; ++i) {
        const auto c = static_cast<char>(i);
        t[i] = is_ascii_letter_or_underscore(c) || c == '.' || is_digit(c);
    }
    return t;
}();
inline bool is_symbol_char(char c) {
    return symbol_characters[static_cast<unsigned char>(c)];
}

} // namespace coff
