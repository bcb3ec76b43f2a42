#pragma once
// Encodes one instruction into its 24-bit program words from the instruction table.
//
// The assembler's driver reads a line, splits off the mnemonic and hands the operand text to
// parse_operands (or builds the Operand values itself), then calls encode with the family and
// the instruction's own address. Expressions stay the driver's business: the parser asks the
// driver's Expression_reader for the value of each expression text it meets. A value the
// driver cannot know yet (a symbol of another section, an external, a special operator such
// as tbloffset()) is read as unknown with a tag of the driver's choosing; encode leaves its
// field zero and hands back a Fixup naming the field kind and the tag. The driver turns each
// fixup into a relocation (the field kind is the relocation's type); whoever learns the value
// later (the driver on its second pass, the linker) puts it in with insert_field, which
// checks the range exactly as encode does for a known value.
//
// Errors are texts, never exceptions: "unknown instruction: <m>", "instruction not available
// on this device", "invalid operands for <m>", "bad register: ...", "literal out of range:
// <v> (allowed <lo> to <hi>)", "odd file register address for a word operation: <v> (use
// .b)" and the like.

#include "tools/common/Instruction_set.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace isa {

// What the driver says of one expression text.
struct Expression_value {
    bool known = false; // value holds the final value
    std::int64_t value = 0;
    int tag = -1;      // the driver's handle for a value not known yet; comes back in a Fixup
    std::string error; // the expression could not be read (undefined symbol in an
                       // absolute context, bad syntax, ...): the operand is in error
};
using Expression_reader = std::function<Expression_value(std::string_view text)>;

enum class Operand_kind : std::uint8_t {
    empty,           // nothing between two commas (the leading one of "Swap.b,W0")
    reg,             // Wn, or WREG (wreg set, reg 0)
    indirect,        // [Wn]
    post_increment,  // [Wn++]
    post_decrement,  // [Wn--]
    pre_increment,   // [++Wn]
    pre_decrement,   // [--Wn]
    register_offset, // [Wn+Wb]: reg = Wn (the base), index = Wb
    displacement,    // [Wn+lit] or [Wn-lit]: reg = Wn, value = the signed byte offset
    literal,         // #expression
    value,           // an expression without '#': file register, target, bit number
    condition,       // a branch condition name
    accumulator,     // A or B
    product,         // Wm*Wn: reg = Wm, index = Wn
    prefetch,        // [Wn]+=k or [Wn]-=k: reg = Wn, value = +k or -k
};

struct Operand {
    Operand_kind kind = Operand_kind::empty;
    int reg = 0;
    int index = 0;
    bool wreg = false;
    Condition condition = Condition::c;
    int accumulator = 0; // 0 = A, 1 = B
    // The value of a literal, plain value, displacement or prefetch step. A condition or
    // accumulator name carries here what a symbol of that name reads as (has_value), so that
    // a bit number or file register position can still take the symbol.
    bool has_value = false;
    Expression_value value;
};

struct Operand_list {
    std::vector<Operand> operands;
    std::string error; // the first operand that could not be read
};

// One operand text, trimmed or not. Register forms are read here, every expression through
// read_expression.
Operand parse_operand(std::string_view text, const Expression_reader& read_expression,
                      std::string& error);
// The operand text of a line (after the mnemonic): split at the commas outside brackets,
// parentheses and character constants. A branch written with a blank where its comma
// belongs ("Bra NZ 1b", "Bra C $ + 6") is read as condition + target; an empty text gives
// no operands.
Operand_list parse_operands(std::string_view mnemonic, std::string_view text,
                            const Expression_reader& read_expression);
// The same into list, whose vector keeps its room from one line to the next.
void parse_operands(std::string_view mnemonic, std::string_view text,
                    const Expression_reader& read_expression, Operand_list& list);

struct Fixup {
    Field_kind field; // where the value goes; also the relocation's type
    int tag = -1;     // the driver's handle from the Expression_value
};

struct Encoding {
    std::array<std::uint32_t, 2> words{};
    int word_count = 0; // 0 when in error
    std::vector<Fixup> fixups;
    const Instruction_form* form = nullptr; // the row that encoded it
    std::string error;

    bool ok() const { return error.empty(); }
    std::span<const std::uint32_t> program_words() const {
        return {words.data(), static_cast<std::size_t>(word_count)};
    }
};

// mnemonic as written: any letter case, with its size suffix (".b", ".w", ".d") or mode
// suffix (".ss", ".c", ".z", ".u", ".sd", ...). address is the instruction's own program
// address (PC units), for the branches.
Encoding encode(std::string_view mnemonic, std::span<const Operand> operands, Family family,
                std::uint32_t address);
// The same into out, whose fixups keep their room from one instruction to the next.
void encode(std::string_view mnemonic, std::span<const Operand> operands, Family family,
            std::uint32_t address, Encoding& out);

// Puts a value into the zero field of that kind in the instruction's words (two words for
// the kinds that reach the second one). For the branch kinds value is the target address and
// address the instruction's own. Returns the error text, empty when it fits.
std::string insert_field(Field_kind kind, std::int64_t value, std::uint32_t address,
                         std::span<std::uint32_t> words);

} // namespace isa
