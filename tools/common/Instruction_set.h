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
    // A bit instruction's file register: bits 12-0, 0..8191. In a word operation its low bit
    // is also bit 3 of the bit number, so an odd address names the byte above an even one
    // and takes bit numbers 0..7 only (bit4_f).
    f13_bit,
};

// Where a field's bits stand: `width` bits of its raw value from bit `from` go to word `word`
// of the instruction from bit `at` (plus the row's shift for the register kinds).
struct Bit_run {
    std::uint8_t from;
    std::uint8_t width;
    std::uint8_t word;
    std::uint8_t at;
};

// How a value field's written value is checked and becomes its raw bits.
enum class Value_check : std::uint8_t {
    none,            // a register kind: the raw value is the encoder's own
    literal,         // "literal out of range"
    bit_number,      // "bit number out of range"
    file_register,   // "file register address out of range", odd for a word operation
    displacement,    // "displacement out of range"
    program_address, // "program address out of range"
    branch,          // words from the instruction's address + pc_base
};

// One field kind's layout, the single description that the encoder puts values in by and the
// decoder reads them back by.
struct Field_layout {
    std::array<Bit_run, 3> runs{};
    std::uint8_t run_count = 0;
    Value_check check = Value_check::none;
    std::int64_t low = 0; // the written value's range
    std::int64_t high = 0;
    bool even = false;           // the written value must be even
    std::uint8_t scale_log2 = 0; // raw = written >> scale_log2 (f16, word displacements)
    std::uint8_t pc_base = 0;    // branch: counted from the instruction's address + pc_base
    bool is_signed = false;      // the raw bits read back sign-extended
    const char* odd_hint = "";   // after the odd file register message

    std::span<const Bit_run> bit_runs() const { return {runs.data(), run_count}; }
    // The raw value's width: the sum of the runs.
    int width() const;
};

const Field_layout& field_layout(Field_kind kind);
// The kind a byte operation (".b") takes in place of a row's word kind: lit10 becomes lit8,
// bit4 bit3, bit4_f bit3_f, f13_word and f13_bit f13_byte, disp10_word disp10_byte.
Field_kind byte_form(Field_kind kind);
// The bits the field takes in word `word` (0 or 1) of the instruction, at the row's shift.
std::uint32_t field_mask(Field_kind kind, std::uint8_t shift, int word = 0);
// raw's bits, placed by the layout, ORed into the words (the second only when there is one).
void put_field_bits(Field_kind kind, std::uint32_t raw, std::uint8_t shift,
                    std::span<std::uint32_t> words);
// The same by the kind's layout, for a caller that holds it already.
void put_field_bits(const Field_layout& layout, std::uint32_t raw, std::uint8_t shift,
                    std::span<std::uint32_t> words);
// The raw bits of the field read out of the instruction's words.
std::uint32_t get_field_bits(Field_kind kind, std::uint8_t shift, std::uint32_t first,
                             std::uint32_t second);
// A value field's written value from its raw bits (sign, scale, a branch's own address).
std::int64_t field_value(Field_kind kind, std::uint32_t raw, std::uint32_t address);

// What a row does: the one name the simulator runs it by. Aliases do what the row they spell
// does; NOPR is a NOP.
enum class Operation : std::uint8_t {
    add,
    addc,
    sub,
    subb,
    subr,
    subbr,
    and_,
    xor_,
    ior,
    sl,
    lsr,
    asr,
    rlnc,
    rrnc,
    rlc,
    rrc,
    inc,
    inc2,
    dec,
    dec2,
    neg,
    com,
    clr,
    setm,
    cp0,
    cp,
    cpb,
    cpseq,
    cpsne,
    cpsgt,
    cpslt,
    bset,
    bclr,
    btg,
    btst,
    btst_c,
    btst_z,
    btsts,
    btsts_c,
    btsts_z,
    bsw_c,
    bsw_z,
    btss,
    btsc,
    mov,
    mov_d,
    push,
    pop,
    push_d,
    pop_d,
    push_s,
    pop_s,
    lnk,
    ulnk,
    exch,
    swap,
    daw,
    se,
    ze,
    tblrdl,
    tblrdh,
    tblwtl,
    tblwth,
    mul,
    mul_uu,
    mul_us,
    mul_su,
    mul_ss,
    div_sw,
    div_sd,
    div_uw,
    div_ud,
    ff1l,
    ff1r,
    fbcl,
    bra,
    rcall,
    call,
    goto_,
    return_,
    retfie,
    retlw,
    repeat,
    nop,
    clrwdt,
    reset,
    pwrsav,
    disi,
    // The DSP engine (dsPIC33F).
    add_acc,
    sub_acc,
    neg_acc,
    add_to_acc,
    clr_acc,
    lac,
    sac,
    sac_r,
    sftac,
    mac,
    mpy,
    mpy_n,
    msc,
    movsac,
    ed,
    edac,
    do_loop,
    divf,
    // The PIC24E/dsPIC33E rows, never encoded.
    e_cores,
};

struct Field {
    Field_kind kind;
    std::uint8_t operand; // the written operand it takes its value from
    std::uint8_t shift;   // bit position, for the register kinds
};

struct Instruction_form {
    Operation operation = Operation::nop;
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
    std::uint32_t ignored_bits = 0; // bits the part does not read: written 0, any value decodes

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
