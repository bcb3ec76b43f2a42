#pragma once
// Reads program words back into instruction-table rows and operand values: the reverse of
// the assembler's encoder, over the same rows.
//
// A row matches a word when the bits outside its operand fields (and outside its B bit) equal
// its opcode's. Of the rows that match, the one with the most fixed bits wins (PUSH Ws over
// the MOV it is a case of, the #lit5 form over the Ws form whose mode bits it fixes); a row
// whose Ws/Wd field holds a mode it does not take ([Wn+Wb] in a plain Ws slot) gives way to
// the next.

#include "tools/common/Instruction_encoder.h"
#include "tools/common/Instruction_set.h"

#include <array>
#include <cstdint>
#include <vector>

namespace isa {

// One operand as the row's slot reads it. kind is the encoder's operand kind: reg (wreg set
// for a WREG slot), the indirect forms and register_offset for Ws/Wd (reg, and index = Wb),
// displacement (reg, value = signed byte offset), literal (value), value (file register, bit
// number, branch or call target as a program address), condition, accumulator (value 0 = A),
// product (reg * index). The DSP tails keep their raw field bits in value.
struct Decoded_operand {
    Operand_kind kind = Operand_kind::empty;
    bool wreg = false;
    std::uint8_t reg = 0;
    std::uint8_t index = 0;
    std::int32_t value = 0;
};

struct Decoded {
    const Instruction_form* form = nullptr; // nullptr: no row matches (unknown opcode)
    bool byte = false;                           // the B bit is set (or the row is .b only)
    std::uint8_t operand_count = 0;
    std::array<Decoded_operand, 4> operands{};
};

class Decoder {
  public:
    explicit Decoder(Family family);
    // word is the instruction at address, next the word after it (for two-word rows).
    Decoded decode(std::uint32_t word, std::uint32_t next, std::uint32_t address) const;

  private:
    struct Candidate {
        const Instruction_form* form;
        std::uint32_t mask; // the fixed bits of the first word
    };
    std::array<std::vector<Candidate>, 16> by_top_nibble_;
};

// The operand as the encoder takes it (a value known), for re-encoding a decoded row.
Operand encoder_operand(const Decoded_operand& op, const Instruction_form& form);

} // namespace isa
