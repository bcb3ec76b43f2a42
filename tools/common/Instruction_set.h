#pragma once
// The PIC24F/PIC24H/dsPIC33F instruction set as data: one row per operand form of each
// mnemonic, with its opcode template and the fields the operands fill. The assembler's
// encoder reads it; a simulator and a disassembler are meant to read the same rows.
//
// A row's first word is `opcode` with every operand field zero; each Field names where one
// operand's value goes. Value fields (literals, file registers, branch targets) have one
// fixed place in the instruction set each, so their kind alone says where they go: a value
// the assembler cannot know yet travels as a fixup of that kind (Instruction_encoder.h).

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace isa {

enum class Family : std::uint8_t { pic24f, pic24h, dspic33f };

// The families a row exists on, as bits.
enum Family_bits : std::uint8_t {
    on_pic24f = 1,
    on_pic24h = 2,
    on_dspic33f = 4,
    // PIC24E/dsPIC33E: known so that their mnemonics give "instruction not available on this
    // device" rather than "unknown instruction"; never encoded.
    on_e_cores = 8,
};
constexpr std::uint8_t all_cores = on_pic24f | on_pic24h | on_dspic33f | on_e_cores;
constexpr std::uint8_t dsp_cores = on_dspic33f | on_e_cores;

// Size suffixes a row takes, as bits.
enum Size_bits : std::uint8_t {
    size_none = 1, // written without a size suffix
    size_w = 2,    // ".w"
    size_b = 4,    // ".b"
    size_d = 8,    // ".d"
};
constexpr std::uint8_t word_sizes = size_none | size_w;
constexpr std::uint8_t byte_word_sizes = size_none | size_w | size_b;

// Branch conditions. EQ, NEQ, GEU and LTU are other names of Z, NZ, C and NC.
enum class Condition : std::uint8_t {
    c,
    z,
    n,
    ov,
    nc,
    nz,
    nn,
    nov,
    gt,
    ge,
    lt,
    le,
    gtu,
    leu,
    oa,
    ob,
    sa,
    sb
};

// What one written operand of a row may be.
enum class Slot : std::uint8_t {
    wn,            // Wn, register direct
    wn_even,       // an even Wn, the low register of a pair
    ea,            // Ws or Wd: Wn [Wn] [Wn++] [Wn--] [++Wn] [--Wn]
    ea_pair,       // as ea, a direct register being even (MOV.D)
    ea_offset,     // as ea, or [Wn+Wb]
    wreg,          // WREG: the W0 of a file-register instruction
    f,             // file register address, a plain value
    lit,           // #literal; its field gives the range
    bit,           // bit number, with or without '#'
    target,        // program address: branch, call or loop end
    disp,          // [Wn+lit] or [Wn-lit]
    cond,          // the row's own branch condition
    acc,           // accumulator A or B
    product,       // Wm*Wn, two different registers of W4..W7
    square,        // Wm*Wm
    mac_tail,      // the rest: {[Wx],Wxd} {[Wy],Wyd} {AWB}, each optional
    prefetch_tail, // the rest: {[Wx],Wxd} {[Wy],Wyd}, each optional
    ed_tail,       // the rest: [Wx], [Wy], Wxd
};

enum class Field_kind : std::uint8_t {
    // From registers, placed at the field's shift.
    reg,           // the register number, 4 bits
    reg_next,      // the number of the register above it (the high word of a pair), 4 bits
    ea,            // addressing mode (3 bits at shift + 4) and register (4 bits at shift)
    offset_reg,    // the Wb of a [Wn+Wb] operand, 4 bits; nothing for the other modes
    acc,           // accumulator select, bit 15
    product,       // Wm*Wn select, bits 18-16
    square,        // Wm*Wm select, bits 17-16
    mac_tail,      // prefetch and write-back fields: xx 13-12, yy 11-10, iiii 9-6, jjjj 5-2, aa 1-0
    prefetch_tail, // as mac_tail without the write-back
    ed_tail,       // xx 13-12, iiii 9-6, jjjj 5-2
    // Values, each at its one place in the instruction set.
    lit16,       // bits 19-4, -32768..65535
    lit10,       // bits 13-4, 0..1023 (the byte form takes lit8)
    lit8,        // bits 11-4, -128..255
    lit5,        // bits 4-0, 0..31
    lit4,        // bits 3-0, 0..15
    lit14,       // bits 13-0, 0..16383
    lit14_even,  // bits 13-0, 0..16382 even
    lit1,        // bit 0
    slit4,       // bits 10-7, -8..7
    slit6,       // bits 5-0, -16..16
    bit4,        // Ws-form bit number, bits 15-12, 0..15
    bit3,        // the same for a byte operation, 0..7
    bit4_f,      // file-register bit number: bits 15-13 and bit 0 (bit 3 of the number)
    bit3_f,      // the same for a byte operation
    f13_word,    // bits 12-0, 0..8191 even
    f13_byte,    // bits 12-0, 0..8191
    f16,         // MOV f,Wn / MOV Wn,f: bits 18-4 hold f/2, 0..65534 even
    f16_push,    // PUSH f / POP f: bits 15-0, 0..65534 even
    disp10_word, // [Wn+lit] of a word move: -1024..1022 even, /2, bits 18-15, 13-11, 6-4
    disp10_byte, // the same for a byte move: -512..511
    branch16,    // bits 15-0: words from the instruction's address + 2
    do16,        // second word, bits 15-0: words from the DO's address + 4
    addr23,      // first word bits 15-1, second word bits 6-0 (address bits 22-16)
};

struct Field {
    Field_kind kind;
    std::uint8_t operand; // the written operand it takes its value from
    std::uint8_t shift;   // bit position, for the register kinds
};

struct Instruction_form {
    std::string_view mnemonic; // lower case, mode suffix included ("mul.ss", "btst.c")
    std::uint8_t sizes = size_none;
    std::array<Slot, 4> slots{};
    std::uint8_t slot_count = 0;
    std::uint32_t opcode = 0;
    std::int8_t byte_bit = -1; // the B bit, set for ".b"; -1 when none
    std::array<Field, 4> fields{};
    std::uint8_t field_count = 0;
    std::uint8_t words = 1;
    std::uint8_t cycles = 1;       // when it does not branch or skip
    std::uint8_t cycles_taken = 0; // when it branches or skips a one-word instruction; 0: n/a
    std::uint8_t families = all_cores;
    Condition condition = Condition::c; // of a cond slot
    bool uncertain = false;             // the encoding is not confirmed; see tools/README.md
    bool alias = false; // another spelling of the row before it (a disassembler skips it)

    std::span<const Slot> operand_form() const { return {slots.data(), slot_count}; }
    std::span<const Field> encoding_fields() const { return {fields.data(), field_count}; }
};

// Every row, mnemonic by mnemonic.
std::span<const Instruction_form> instruction_forms();
// The rows of one mnemonic as the table spells it (lower case, mode suffix, no size
// suffix), in table order; empty when unknown.
std::vector<const Instruction_form*> forms_named(std::string_view mnemonic);

bool available_on(const Instruction_form& form, Family family);
// The family of a device name beginning "24F", "24H" or "33F" (any letter case).
std::optional<Family> family_of_device(std::string_view device);
// A condition name in any letter case, EQ/NEQ/GEU/LTU included.
std::optional<Condition> condition_named(std::string_view name);

} // namespace isa
