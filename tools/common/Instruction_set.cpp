/*
 * Builds the table of PIC24 and dsPIC33F instructions and converts operand values to and from the
 * bits of their 24-bit instruction words. Each table row holds an opcode, its operand slots and a
 * list of fields; a field names an operand, a kind and a shift, and the kind leads to a layout
 * that says which bits go where. The table, the index by mnemonic and the layouts are each built
 * on first use and then only read, so callers need no set-up call and may keep pointers into the
 * table. Lookup goes from mnemonic through the index to rows, and the bit functions then work from
 * a field's kind and shift. Device and condition names are resolved separately, by prefix and by
 * packed letters.
 */
#include "tools/common/Instruction_set.h"

#include "platform/Letter_case.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <utility>

namespace isa {

namespace {

// One row under construction; the modifiers say what differs from the usual one-word,
// one-cycle instruction that every family has.
struct Row {
    Instruction_form form;

    // Copies both lists into the form's own arrays and counts the entries as it goes. The lists
    // must fit those arrays. A field refers to its operand by position in the slot list, so
    // reordering slots means renumbering the fields too.
    Row(Operation operation, std::string_view mnemonic, std::uint8_t sizes,
        std::initializer_list<Slot> slots, std::uint32_t opcode,
        std::initializer_list<Field> fields) {
        form.operation = operation;
        form.mnemonic = mnemonic;
        form.sizes = sizes;
        for (Slot s : slots) form.slots[form.slot_count++] = s;
        form.opcode = opcode;
        for (Field f : fields) form.fields[form.field_count++] = f;
    }
    // Records which opcode bit tells the byte from the word variant. Rows whose encoding is the
    // same for both sizes, or whose opcode already fixes the size, leave it unset.
    Row& byte_bit(int bit) {
        form.byte_bit = static_cast<std::int8_t>(bit);
        return *this;
    }
    Row& two_words() {
        form.words = 2;
        return *this;
    }
    // The second count applies when a branch or skip is taken; it stays 0 for rows whose count
    // does not depend on an outcome.
    Row& cycles(int usual, int taken = 0) {
        form.cycles = static_cast<std::uint8_t>(usual);
        form.cycles_taken = static_cast<std::uint8_t>(taken);
        return *this;
    }
    // Replaces the family mask instead of adding to it, so combining this with e_cores_only would
    // leave only the later call's families.
    Row& dsp() {
        form.families = dsp_cores;
        return *this;
    }
    Row& e_cores_only() {
        form.families = on_e_cores;
        form.uncertain = true;
        return *this;
    }
    Row& uncertain() {
        form.uncertain = true;
        return *this;
    }
    Row& ignores(std::uint32_t bits) {
        form.ignored_bits = bits;
        return *this;
    }
    // Marks a second spelling of an encoding that another row already carries, such as btst beside
    // btst.z.
    Row& alias() {
        form.alias = true;
        return *this;
    }
    Row& when(Condition c) {
        form.condition = c;
        return *this;
    }
    // Lets a finished chain of modifiers go straight into push_back. The modifiers return a
    // reference to a temporary, which lives just long enough for this copy to be made.
    operator Instruction_form() const { return form; }
};

constexpr std::uint8_t N = size_none;
constexpr std::uint8_t W = word_sizes;
constexpr std::uint8_t BW = byte_word_sizes;
constexpr std::uint8_t B = size_b;
constexpr std::uint8_t D = size_d;

// In these helpers op is the operand's index in the row's slot list and shift is the lowest bit of
// the field. R(1, 7), for example, puts the register of the second operand in bits 10-7.
Field R(int op, int shift) {
    return {Field_kind::reg, static_cast<std::uint8_t>(op), static_cast<std::uint8_t>(shift)};
}
Field RN(int op, int shift) {
    return {Field_kind::reg_next, static_cast<std::uint8_t>(op), static_cast<std::uint8_t>(shift)};
}
Field EA(int op, int shift) {
    return {Field_kind::ea, static_cast<std::uint8_t>(op), static_cast<std::uint8_t>(shift)};
}
Field OFS(int op, int shift) {
    return {Field_kind::offset_reg, static_cast<std::uint8_t>(op),
            static_cast<std::uint8_t>(shift)};
}
// The shift is 0 because the layout of such a kind already holds its absolute position in the
// word.
Field V(Field_kind kind, int op) {
    return {kind, static_cast<std::uint8_t>(op), 0};
}
Field ACC(int op) {
    return V(Field_kind::acc, op);
}

using enum Slot;
using K = Field_kind;
using O = Operation;

// The ALU operations with every operand form: f {,WREG}, #lit10,Wn, Wb,Ws,Wd and
// Wb,#lit5,Wd (SUBR and SUBBR have no #lit10 form).
void add_alu_rows(std::vector<Instruction_form>& rows, Operation op, std::string_view m,
                  std::uint32_t three_operand, std::uint32_t lit10, std::uint32_t file) {
    // Bit 13 chooses the destination in the file-register forms: set, the result goes back to f;
    // clear, it goes to WREG. For ADD that gives 0xB42000 and 0xB40000.
    rows.push_back(Row(op, m, BW, {f}, file | 0x2000, {V(K::f13_word, 0)}).byte_bit(14));
    rows.push_back(Row(op, m, BW, {f, wreg}, file, {V(K::f13_word, 0)}).byte_bit(14));
    // An opcode of 0 stands for "no such form", which is how SUBR and SUBBR leave this row out.
    if (lit10 != 0)
        rows.push_back(Row(op, m, BW, {lit, wn}, lit10, {V(K::lit10, 0), R(1, 0)}).byte_bit(14));
    rows.push_back(
        Row(op, m, BW, {wn, ea, ea}, three_operand, {R(0, 15), EA(1, 0), EA(2, 7)}).byte_bit(14));
    // The literal form reuses the source operand's place. Setting bits 6 and 5 gives a mode of
    // 11x, which marks a literal, and leaves bits 4-0 for its value. ADD W1,#3,W2 becomes 0x400000
    // + 0x60 + (1 << 15) + 3 + (2 << 7) = 0x408163.
    rows.push_back(
        Row(op, m, BW, {wn, lit, ea}, three_operand | 0x60, {R(0, 15), V(K::lit5, 1), EA(2, 7)})
            .byte_bit(14));
}

// Rotates, shifts and the one-operand arithmetic: f {,WREG} and Ws,Wd.
void add_unary_rows(std::vector<Instruction_form>& rows, Operation op, std::string_view m,
                    std::uint32_t register_form, std::uint32_t file) {
    rows.push_back(Row(op, m, BW, {f}, file | 0x2000, {V(K::f13_word, 0)}).byte_bit(14));
    rows.push_back(Row(op, m, BW, {f, wreg}, file, {V(K::f13_word, 0)}).byte_bit(14));
    rows.push_back(Row(op, m, BW, {ea, ea}, register_form, {EA(0, 0), EA(1, 7)}).byte_bit(14));
}

// The word shifts by a register or a 4-bit literal: Wb,Wns,Wnd and Wb,#lit4,Wnd.
void add_shift_rows(std::vector<Instruction_form>& rows, Operation op, std::string_view m,
                    std::uint32_t opcode) {
    rows.push_back(Row(op, m, W, {wn, wn, wn}, opcode, {R(0, 11), R(1, 0), R(2, 7)}));
    // Bit 6 tells the literal from the register form. SL W1,#4,W2 becomes 0xDD0000 + 0x40 + (1 <<
    // 11) + 4 + (2 << 7) = 0xDD0944.
    rows.push_back(Row(op, m, W, {wn, lit, wn}, opcode | 0x40, {R(0, 11), V(K::lit4, 1), R(2, 7)}));
}

// BSET, BCLR and BTG: Ws,#bit4 and f,#bit4.
void add_bit_rows(std::vector<Instruction_form>& rows, Operation op, std::string_view m,
                  std::uint32_t ws_form, std::uint32_t file_form) {
    rows.push_back(Row(op, m, BW, {ea, bit}, ws_form, {EA(0, 0), V(K::bit4, 1)}).byte_bit(10));
    // No byte bit here: the address names a single byte, so word and byte spellings lead to the
    // same instruction. Bit 10 of the word at 0x800 is bit 2 of byte 0x801, and BSET encodes it as
    // 0xA80000 + 0x800 + (2 << 13) + 1 = 0xA84801.
    rows.push_back(Row(op, m, BW, {f, bit}, file_form, {V(K::f13_bit, 0), V(K::bit4_f, 1)}));
}

// CPSEQ, CPSNE, CPSGT, CPSLT skip; the E cores' CPBxx branch instead.
void add_compare_skip_row(std::vector<Instruction_form>& rows, Operation op, std::string_view m,
                          std::uint32_t opcode) {
    rows.push_back(Row(op, m, BW, {wn, wn}, opcode, {R(0, 11), R(1, 0)}).byte_bit(10).cycles(1, 2));
}

// Makes one row per condition. The condition is operand 0 but has no field, because the opcode
// itself carries it; the target is therefore operand 1, where the unconditional branch has it as
// operand 0.
void add_conditional_branch(std::vector<Instruction_form>& rows, Condition c, std::uint32_t opcode,
                            bool dsp_only) {
    Row row(O::bra, "bra", N, {cond, target}, opcode, {V(K::branch16, 1)});
    row.when(c).cycles(1, 2);
    if (dsp_only) row.dsp();
    rows.push_back(row);
}

// Rows of one mnemonic stay in the order they are added here, and forms_named returns them in that
// order, so moving a row changes which form a caller meets first. An opcode must have its field
// bits clear, since encoding only ORs values in.
std::vector<Instruction_form> build_table() {
    std::vector<Instruction_form> rows;
    auto add = [&rows](const Row& row) { rows.push_back(row); };

    // ADD also works on the accumulators; those rows come first so that "add a" on a dsPIC
    // means the accumulator, not a file register named a.
    add(Row(O::add_acc, "add", N, {acc}, 0xCB0000, {ACC(0)}).dsp().uncertain());
    add(Row(O::add_to_acc, "add", N, {ea_offset, lit, acc}, 0xC90000,
            {EA(0, 0), OFS(0, 11), V(K::slit4, 1), ACC(2)})
            .dsp()
            .uncertain());
    // Same opcode as the row above: without a shift literal bits 10-7 stay zero, which is a shift
    // of 0. The accumulator moves from operand 2 to operand 1, so its field index changes with it.
    add(Row(O::add_to_acc, "add", N, {ea_offset, acc}, 0xC90000, {EA(0, 0), OFS(0, 11), ACC(1)})
            .dsp()
            .uncertain());
    add_alu_rows(rows, O::add, "add", 0x400000, 0xB00000, 0xB40000);
    add_alu_rows(rows, O::addc, "addc", 0x480000, 0xB08000, 0xB48000);
    add(Row(O::sub_acc, "sub", N, {acc}, 0xCB3000, {ACC(0)}).dsp().uncertain());
    add_alu_rows(rows, O::sub, "sub", 0x500000, 0xB10000, 0xB50000);
    add_alu_rows(rows, O::subb, "subb", 0x580000, 0xB18000, 0xB58000);
    // The zero in place of a #lit10 opcode makes add_alu_rows skip that form.
    add_alu_rows(rows, O::subr, "subr", 0x100000, 0, 0xBD0000);
    add_alu_rows(rows, O::subbr, "subbr", 0x180000, 0, 0xBD8000);
    add_alu_rows(rows, O::and_, "and", 0x600000, 0xB20000, 0xB60000);
    add_alu_rows(rows, O::xor_, "xor", 0x680000, 0xB28000, 0xB68000);
    add_alu_rows(rows, O::ior, "ior", 0x700000, 0xB30000, 0xB70000);

    add_unary_rows(rows, O::sl, "sl", 0xD00000, 0xD40000);
    add_shift_rows(rows, O::sl, "sl", 0xDD0000);
    add_unary_rows(rows, O::lsr, "lsr", 0xD10000, 0xD50000);
    add_shift_rows(rows, O::lsr, "lsr", 0xDE0000);
    add_unary_rows(rows, O::asr, "asr", 0xD18000, 0xD58000);
    add_shift_rows(rows, O::asr, "asr", 0xDE8000);
    add_unary_rows(rows, O::rlnc, "rlnc", 0xD20000, 0xD60000);
    add_unary_rows(rows, O::rrnc, "rrnc", 0xD30000, 0xD70000);
    add_unary_rows(rows, O::rlc, "rlc", 0xD28000, 0xD68000);
    add_unary_rows(rows, O::rrc, "rrc", 0xD38000, 0xD78000);

    add_unary_rows(rows, O::inc, "inc", 0xE80000, 0xEC0000);
    add_unary_rows(rows, O::inc2, "inc2", 0xE88000, 0xEC8000);
    add_unary_rows(rows, O::dec, "dec", 0xE90000, 0xED0000);
    add_unary_rows(rows, O::dec2, "dec2", 0xE98000, 0xED8000);
    add(Row(O::neg_acc, "neg", N, {acc}, 0xCB1000, {ACC(0)}).dsp().uncertain());
    add_unary_rows(rows, O::neg, "neg", 0xEA0000, 0xEE0000);
    add_unary_rows(rows, O::com, "com", 0xEA8000, 0xEE8000);

    // CLR Acc shares the MAC-class layout with the product select 011.
    add(Row(O::clr_acc, "clr", N, {acc, mac_tail}, 0xC30000, {ACC(0), V(K::mac_tail, 1)})
            .dsp()
            .uncertain());
    add(Row(O::clr, "clr", BW, {f}, 0xEF2000, {V(K::f13_word, 0)}).byte_bit(14));
    add(Row(O::clr, "clr", BW, {wreg}, 0xEF0000, {}).byte_bit(14));
    add(Row(O::clr, "clr", BW, {ea}, 0xEB0000, {EA(0, 7)}).byte_bit(14));
    add(Row(O::setm, "setm", BW, {f}, 0xEFA000, {V(K::f13_word, 0)}).byte_bit(14));
    add(Row(O::setm, "setm", BW, {wreg}, 0xEF8000, {}).byte_bit(14));
    add(Row(O::setm, "setm", BW, {ea}, 0xEB8000, {EA(0, 7)}).byte_bit(14));

    // Compares: f against WREG, Wb against Ws or a 5-bit literal, Ws against zero.
    add(Row(O::cp0, "cp0", BW, {f}, 0xE20000, {V(K::f13_word, 0)}).byte_bit(14));
    add(Row(O::cp0, "cp0", BW, {ea}, 0xE00000, {EA(0, 0)}).byte_bit(10));
    add(Row(O::cp, "cp", BW, {f}, 0xE30000, {V(K::f13_word, 0)}).byte_bit(14));
    add(Row(O::cp, "cp", BW, {wn, ea}, 0xE10000, {R(0, 11), EA(1, 0)}).byte_bit(10));
    // Bits 6 and 5 mark the literal here as in the ALU rows, leaving bits 4-0 for the value.
    add(Row(O::cp, "cp", BW, {wn, lit}, 0xE10060, {R(0, 11), V(K::lit5, 1)}).byte_bit(10));
    add(Row(O::cpb, "cpb", BW, {f}, 0xE38000, {V(K::f13_word, 0)}).byte_bit(14));
    add(Row(O::cpb, "cpb", BW, {wn, ea}, 0xE18000, {R(0, 11), EA(1, 0)}).byte_bit(10));
    add(Row(O::cpb, "cpb", BW, {wn, lit}, 0xE18060, {R(0, 11), V(K::lit5, 1)}).byte_bit(10));
    add_compare_skip_row(rows, O::cpseq, "cpseq", 0xE78000);
    add_compare_skip_row(rows, O::cpsne, "cpsne", 0xE70000);
    add_compare_skip_row(rows, O::cpsgt, "cpsgt", 0xE60000);
    add_compare_skip_row(rows, O::cpslt, "cpslt", 0xE68000);
    add(Row(O::e_cores, "cpbeq", BW, {wn, wn, target}, 0xE78000, {R(0, 11), R(1, 0)})
            .e_cores_only());
    add(Row(O::e_cores, "cpbne", BW, {wn, wn, target}, 0xE70000, {R(0, 11), R(1, 0)})
            .e_cores_only());
    add(Row(O::e_cores, "cpbgt", BW, {wn, wn, target}, 0xE60000, {R(0, 11), R(1, 0)})
            .e_cores_only());
    add(Row(O::e_cores, "cpblt", BW, {wn, wn, target}, 0xE68000, {R(0, 11), R(1, 0)})
            .e_cores_only());

    // Bit operations. The file-register forms address the byte that holds the bit: a word
    // operation's bit 8..15 is bit 0..7 of the byte above.
    add_bit_rows(rows, O::bset, "bset", 0xA00000, 0xA80000);
    add_bit_rows(rows, O::bclr, "bclr", 0xA10000, 0xA90000);
    add_bit_rows(rows, O::btg, "btg", 0xA20000, 0xAA0000);
    add(Row(O::btst, "btst", BW, {f, bit}, 0xAB0000, {V(K::f13_bit, 0), V(K::bit4_f, 1)}));
    // Bit 11 selects Z over C in the literal forms. With a register the bit number's register
    // fills bits 14-11, so the selection moves up to bit 15: 0xA58000 against 0xA50000.
    add(Row(O::btst_z, "btst.z", N, {ea, bit}, 0xA30800, {EA(0, 0), V(K::bit4, 1)}));
    add(Row(O::btst_c, "btst.c", N, {ea, bit}, 0xA30000, {EA(0, 0), V(K::bit4, 1)}));
    add(Row(O::btst_z, "btst.z", N, {ea, wn}, 0xA58000, {EA(0, 0), R(1, 11)}).uncertain());
    add(Row(O::btst_c, "btst.c", N, {ea, wn}, 0xA50000, {EA(0, 0), R(1, 11)}).uncertain());
    // Without .c or .z the Ws forms test into Z.
    add(Row(O::btst_z, "btst", W, {ea, bit}, 0xA30800, {EA(0, 0), V(K::bit4, 1)}).alias());
    add(Row(O::btst_z, "btst", W, {ea, wn}, 0xA58000, {EA(0, 0), R(1, 11)}).uncertain().alias());
    add(Row(O::btsts, "btsts", BW, {f, bit}, 0xAC0000, {V(K::f13_bit, 0), V(K::bit4_f, 1)}));
    add(Row(O::btsts_z, "btsts.z", N, {ea, bit}, 0xA40800, {EA(0, 0), V(K::bit4, 1)}));
    add(Row(O::btsts_c, "btsts.c", N, {ea, bit}, 0xA40000, {EA(0, 0), V(K::bit4, 1)}));
    add(Row(O::btsts_z, "btsts", W, {ea, bit}, 0xA40800, {EA(0, 0), V(K::bit4, 1)}).alias());
    add(Row(O::bsw_z, "bsw.z", N, {ea, wn}, 0xAD8000, {EA(0, 0), R(1, 11)}).uncertain());
    add(Row(O::bsw_c, "bsw.c", N, {ea, wn}, 0xAD0000, {EA(0, 0), R(1, 11)}).uncertain());
    add(Row(O::bsw_z, "bsw", N, {ea, wn}, 0xAD8000, {EA(0, 0), R(1, 11)}).uncertain().alias());
    add(Row(O::btss, "btss", BW, {f, bit}, 0xAE0000, {V(K::f13_bit, 0), V(K::bit4_f, 1)})
            .cycles(1, 2));
    add(Row(O::btss, "btss", W, {ea, bit}, 0xA60000, {EA(0, 0), V(K::bit4, 1)}).cycles(1, 2));
    add(Row(O::btsc, "btsc", BW, {f, bit}, 0xAF0000, {V(K::f13_bit, 0), V(K::bit4_f, 1)})
            .cycles(1, 2));
    add(Row(O::btsc, "btsc", W, {ea, bit}, 0xA70000, {EA(0, 0), V(K::bit4, 1)}).cycles(1, 2));

    // Moves. f {,WREG} and WREG,f reach the 8K near data; f,Wn and Wn,f the whole 64K.
    add(Row(O::mov, "mov", BW, {f}, 0xBFA000, {V(K::f13_word, 0)}).byte_bit(14));
    add(Row(O::mov, "mov", BW, {f, wreg}, 0xBF8000, {V(K::f13_word, 0)}).byte_bit(14));
    add(Row(O::mov, "mov", BW, {wreg, f}, 0xB7A000, {V(K::f13_word, 1)}).byte_bit(14));
    add(Row(O::mov, "mov", W, {f, wn}, 0x800000, {V(K::f16, 0), R(1, 0)}));
    add(Row(O::mov, "mov", W, {wn, f}, 0x880000, {R(0, 0), V(K::f16, 1)}));
    add(Row(O::mov, "mov", W, {lit, wn}, 0x200000, {V(K::lit16, 0), R(1, 0)}));
    // The byte move of a literal is an encoding of its own, with the size fixed in the opcode, so
    // it has no byte bit and takes only the byte size.
    add(Row(O::mov, "mov", B, {lit, wn}, 0xB3C000, {V(K::lit8, 0), R(1, 0)}));
    // One operand feeds two fields: [Wn+disp] gives its register to bits 3-0 and its displacement
    // to the split disp10 bits.
    add(Row(O::mov, "mov", BW, {disp, wn}, 0x900000, {R(0, 0), V(K::disp10_word, 0), R(1, 7)})
            .byte_bit(14));
    add(Row(O::mov, "mov", BW, {wn, disp}, 0x980000, {R(0, 0), R(1, 7), V(K::disp10_word, 1)})
            .byte_bit(14));
    add(Row(O::mov, "mov", BW, {ea, ea}, 0x780000, {EA(0, 0), EA(1, 7)}).byte_bit(14));
    // [Wn+Wb] on either side; both sides share the one Wb field.
    add(Row(O::mov, "mov", BW, {ea_offset, ea_offset}, 0x780000,
            {EA(0, 0), OFS(0, 15), EA(1, 7), OFS(1, 15)})
            .byte_bit(14)
            .uncertain());
    // The register pair is named by its even member, and only that register is encoded.
    add(Row(O::mov_d, "mov", D, {ea_pair, wn_even}, 0xBE0000, {EA(0, 0), R(1, 7)}).cycles(2));
    add(Row(O::mov_d, "mov", D, {wn_even, ea_pair}, 0xBE8000, {R(0, 0), EA(1, 7)}).cycles(2));
    add(Row(O::e_cores, "movpag", BW, {lit, f}, 0, {}).e_cores_only());
    add(Row(O::e_cores, "movpag", BW, {wn, f}, 0, {}).e_cores_only());

    // The stack: PUSH Ws is MOV Ws,[W15++]; POP Wd is MOV [--W15],Wd.
    add(Row(O::push, "push", W, {f}, 0xF80000, {V(K::f16_push, 0)}));
    // The opcode is MOV with the destination already filled in: 0x1F80 is mode 3, register 15, in
    // bits 13-7. Only the source is left as a field.
    add(Row(O::push, "push", W, {ea}, 0x781F80, {EA(0, 0)}));
    add(Row(O::push, "push", W, {ea_offset}, 0x781F80, {EA(0, 0), OFS(0, 15)}).uncertain());
    add(Row(O::push_d, "push", D, {wn_even}, 0xBE9F80, {R(0, 0)}).cycles(2));
    add(Row(O::push_s, "push.s", N, {}, 0xFEA000, {}));
    add(Row(O::pop, "pop", W, {f}, 0xF90000, {V(K::f16_push, 0)}));
    // Here the source is the fixed part: 0x4F is mode 4, register 15, in bits 6-0. The operand
    // goes to the destination bits, hence the shift of 7.
    add(Row(O::pop, "pop", W, {ea}, 0x78004F, {EA(0, 7)}));
    add(Row(O::pop, "pop", W, {ea_offset}, 0x78004F, {EA(0, 7), OFS(0, 15)}).uncertain());
    add(Row(O::pop_d, "pop", D, {wn_even}, 0xBE004F, {R(0, 7)}).cycles(2));
    add(Row(O::pop_s, "pop.s", N, {}, 0xFE8000, {}));
    add(Row(O::lnk, "lnk", N, {lit}, 0xFA0000, {V(K::lit14_even, 0)}));
    add(Row(O::ulnk, "ulnk", N, {}, 0xFA8000, {}));

    add(Row(O::exch, "exch", W, {wn, wn}, 0xFD0000, {R(0, 0), R(1, 7)}));
    add(Row(O::swap, "swap", BW, {wn}, 0xFD8000, {R(0, 0)}).byte_bit(14));
    add(Row(O::daw, "daw", N | B, {wn}, 0xFD4000, {R(0, 0)}));
    add(Row(O::se, "se", N, {ea, wn}, 0xFB0000, {EA(0, 0), R(1, 7)}));
    add(Row(O::ze, "ze", N, {ea, wn}, 0xFB8000, {EA(0, 0), R(1, 7)}));
    add(Row(O::tblrdl, "tblrdl", BW, {ea, ea}, 0xBA0000, {EA(0, 0), EA(1, 7)})
            .byte_bit(14)
            .cycles(2));
    add(Row(O::tblrdh, "tblrdh", BW, {ea, ea}, 0xBA8000, {EA(0, 0), EA(1, 7)})
            .byte_bit(14)
            .cycles(2));
    add(Row(O::tblwtl, "tblwtl", BW, {ea, ea}, 0xBB0000, {EA(0, 0), EA(1, 7)})
            .byte_bit(14)
            .cycles(2));
    add(Row(O::tblwth, "tblwth", BW, {ea, ea}, 0xBB8000, {EA(0, 0), EA(1, 7)})
            .byte_bit(14)
            .cycles(2));

    // Multiply and divide. The product goes to the pair Wnd+1:Wnd.
    add(Row(O::mul, "mul", BW, {f}, 0xBC0000, {V(K::f13_word, 0)}).byte_bit(14));
    add(Row(O::mul_uu, "mul.uu", N, {wn, ea, wn_even}, 0xB80000, {R(0, 11), EA(1, 0), R(2, 7)}));
    add(Row(O::mul_uu, "mul.uu", N, {wn, lit, wn_even}, 0xB80060,
            {R(0, 11), V(K::lit5, 1), R(2, 7)}));
    add(Row(O::mul_us, "mul.us", N, {wn, ea, wn_even}, 0xB88000, {R(0, 11), EA(1, 0), R(2, 7)}));
    add(Row(O::mul_su, "mul.su", N, {wn, ea, wn_even}, 0xB90000, {R(0, 11), EA(1, 0), R(2, 7)}));
    add(Row(O::mul_su, "mul.su", N, {wn, lit, wn_even}, 0xB90060,
            {R(0, 11), V(K::lit5, 1), R(2, 7)}));
    add(Row(O::mul_ss, "mul.ss", N, {wn, ea, wn_even}, 0xB98000, {R(0, 11), EA(1, 0), R(2, 7)}));
    for (std::string_view m : {"mulw.ss", "mulw.su", "mulw.us", "mulw.uu"})
        add(Row(O::e_cores, m, N, {wn, ea, wn}, 0, {}).e_cores_only());
    for (std::string_view m : {"mulw.su", "mulw.uu"})
        add(Row(O::e_cores, m, N, {wn, lit, wn}, 0, {}).e_cores_only());
    // DIV runs 18 times under REPEAT #17; the quotient goes to W0, the remainder to W1.
    add(Row(O::div_sw, "div.sw", N, {wn, wn}, 0xD80000, {R(0, 7), R(1, 0)}).cycles(18).uncertain());
    add(Row(O::div_sw, "div.s", N, {wn, wn}, 0xD80000, {R(0, 7), R(1, 0)})
            .cycles(18)
            .uncertain()
            .alias());
    // The dividend pair fills two fields from one operand, the upper register in bits 14-11 and
    // the lower in bits 10-7, and bit 6 marks the 32-bit dividend. DIV.SD W2,W4 becomes 0xD80040 +
    // (3 << 11) + (2 << 7) + 4 = 0xD81944.
    add(Row(O::div_sd, "div.sd", N, {wn_even, wn}, 0xD80040, {RN(0, 11), R(0, 7), R(1, 0)})
            .cycles(18)
            .uncertain());
    add(Row(O::div_uw, "div.uw", N, {wn, wn}, 0xD88000, {R(0, 7), R(1, 0)}).cycles(18).uncertain());
    add(Row(O::div_uw, "div.u", N, {wn, wn}, 0xD88000, {R(0, 7), R(1, 0)})
            .cycles(18)
            .uncertain()
            .alias());
    add(Row(O::div_ud, "div.ud", N, {wn_even, wn}, 0xD88040, {RN(0, 11), R(0, 7), R(1, 0)})
            .cycles(18)
            .uncertain());
    add(Row(O::divf, "divf", N, {wn, wn}, 0xD90000, {R(0, 11), R(1, 0)})
            .cycles(18)
            .dsp()
            .uncertain());

    add(Row(O::ff1l, "ff1l", N, {ea, wn}, 0xCF8000, {EA(0, 0), R(1, 7)}));
    add(Row(O::ff1r, "ff1r", N, {ea, wn}, 0xCF0000, {EA(0, 0), R(1, 7)}).uncertain());
    add(Row(O::fbcl, "fbcl", N, {ea, wn}, 0xDF0000, {EA(0, 0), R(1, 7)}).uncertain());

    // Program flow.
    add_conditional_branch(rows, Condition::ov, 0x300000, false);
    add_conditional_branch(rows, Condition::c, 0x310000, false);
    add_conditional_branch(rows, Condition::z, 0x320000, false);
    add_conditional_branch(rows, Condition::n, 0x330000, false);
    add_conditional_branch(rows, Condition::le, 0x340000, false);
    add_conditional_branch(rows, Condition::lt, 0x350000, false);
    add_conditional_branch(rows, Condition::leu, 0x360000, false);
    add_conditional_branch(rows, Condition::nov, 0x380000, false);
    add_conditional_branch(rows, Condition::nc, 0x390000, false);
    add_conditional_branch(rows, Condition::nz, 0x3A0000, false);
    add_conditional_branch(rows, Condition::nn, 0x3B0000, false);
    add_conditional_branch(rows, Condition::gt, 0x3C0000, false);
    add_conditional_branch(rows, Condition::ge, 0x3D0000, false);
    add_conditional_branch(rows, Condition::gtu, 0x3E0000, false);
    add_conditional_branch(rows, Condition::oa, 0x0C0000, true);
    add_conditional_branch(rows, Condition::ob, 0x0D0000, true);
    add_conditional_branch(rows, Condition::sa, 0x0E0000, true);
    add_conditional_branch(rows, Condition::sb, 0x0F0000, true);
    add(Row(O::bra, "bra", N, {target}, 0x370000, {V(K::branch16, 0)}).cycles(2));
    add(Row(O::bra, "bra", N, {wn}, 0x016000, {R(0, 0)}).cycles(2));
    add(Row(O::rcall, "rcall", N, {target}, 0x070000, {V(K::branch16, 0)}).cycles(2));
    add(Row(O::rcall, "rcall", N, {wn}, 0x012000, {R(0, 0)}).cycles(2));
    // The target is spread over both words, so this row needs two_words; encoding into a single
    // word would drop the upper address bits.
    add(Row(O::call, "call", N, {target}, 0x020000, {V(K::addr23, 0)}).two_words().cycles(2));
    add(Row(O::call, "call", N, {wn}, 0x010000, {R(0, 0)}).cycles(2));
    add(Row(O::goto_, "goto", N, {target}, 0x040000, {V(K::addr23, 0)}).two_words().cycles(2));
    add(Row(O::goto_, "goto", N, {wn}, 0x014000, {R(0, 0)}).cycles(2));
    add(Row(O::return_, "return", N, {}, 0x060000, {}).cycles(3));
    add(Row(O::retfie, "retfie", N, {}, 0x064000, {}).cycles(3));
    add(Row(O::retlw, "retlw", BW, {lit, wn}, 0x050000, {V(K::lit10, 0), R(1, 0)})
            .byte_bit(14)
            .cycles(3));
    add(Row(O::repeat, "repeat", N, {lit}, 0x090000, {V(K::lit14, 0)}));
    add(Row(O::repeat, "repeat", N, {wn}, 0x098000, {R(0, 0)}));
    // The count goes in the first word and the distance to the loop's end in the second.
    add(Row(O::do_loop, "do", N, {lit, target}, 0x080000, {V(K::lit14, 0), V(K::do16, 1)})
            .two_words()
            .cycles(2)
            .dsp()
            .uncertain());
    add(Row(O::do_loop, "do", N, {wn, target}, 0x088000, {R(0, 0), V(K::do16, 1)})
            .two_words()
            .cycles(2)
            .dsp()
            .uncertain());

    // Control.
    add(Row(O::nop, "nop", N, {}, 0x000000, {}));
    // NOPR leaves its low 16 bits open: erased flash (0xFFFFFF) runs as one.
    add(Row(O::nop, "nopr", N, {}, 0xFF0000, {}).ignores(0xFFFF));
    add(Row(O::clrwdt, "clrwdt", N, {}, 0xFE6000, {}));
    add(Row(O::reset, "reset", N, {}, 0xFE0000, {}));
    add(Row(O::pwrsav, "pwrsav", N, {lit}, 0xFE4000, {V(K::lit1, 0)}));
    // The library's sleep routines write "Sleep": the power-saving sleep, PWRSAV #0.
    add(Row(O::pwrsav, "sleep", N, {}, 0xFE4000, {}).alias());
    add(Row(O::disi, "disi", N, {lit}, 0xFC0000, {V(K::lit14, 0)}));

    // The DSP engine (dsPIC33F). MAC-class layout: 1100 0mmm A?xx yyii iijj jjaa.
    add(Row(O::lac, "lac", N, {ea_offset, lit, acc}, 0xCA0000,
            {EA(0, 0), OFS(0, 11), V(K::slit4, 1), ACC(2)})
            .dsp()
            .uncertain());
    add(Row(O::lac, "lac", N, {ea_offset, acc}, 0xCA0000, {EA(0, 0), OFS(0, 11), ACC(1)})
            .dsp()
            .uncertain());
    // A store, so the accumulator comes first and the address last. The bit positions match those
    // of LAC; only the operand indexes differ.
    add(Row(O::sac, "sac", N, {acc, lit, ea_offset}, 0xCC0000,
            {ACC(0), V(K::slit4, 1), EA(2, 0), OFS(2, 11)})
            .dsp()
            .uncertain());
    add(Row(O::sac, "sac", N, {acc, ea_offset}, 0xCC0000, {ACC(0), EA(1, 0), OFS(1, 11)})
            .dsp()
            .uncertain());
    add(Row(O::sac_r, "sac.r", N, {acc, lit, ea_offset}, 0xCD0000,
            {ACC(0), V(K::slit4, 1), EA(2, 0), OFS(2, 11)})
            .dsp()
            .uncertain());
    add(Row(O::sac_r, "sac.r", N, {acc, ea_offset}, 0xCD0000, {ACC(0), EA(1, 0), OFS(1, 11)})
            .dsp()
            .uncertain());
    // Bit 6 tells the literal shift from the register one, and the six-bit literal fills the bits
    // below it.
    add(Row(O::sftac, "sftac", N, {acc, lit}, 0xC80040, {ACC(0), V(K::slit6, 1)})
            .dsp()
            .uncertain());
    add(Row(O::sftac, "sftac", N, {acc, wn}, 0xC80000, {ACC(0), R(1, 0)}).dsp().uncertain());
    add(Row(O::mac, "mac", N, {product, acc, mac_tail}, 0xC00000,
            {V(K::product, 0), ACC(1), V(K::mac_tail, 2)})
            .dsp()
            .uncertain());
    add(Row(O::mac, "mac", N, {square, acc, prefetch_tail}, 0xF00000,
            {V(K::square, 0), ACC(1), V(K::prefetch_tail, 2)})
            .dsp()
            .uncertain());
    // The low two bits belong to the opcode here and are fixed at 11, where MAC uses them for its
    // write-back choice. The prefetch tail therefore leaves them out, and MPY takes no write-back
    // operand.
    add(Row(O::mpy, "mpy", N, {product, acc, prefetch_tail}, 0xC00003,
            {V(K::product, 0), ACC(1), V(K::prefetch_tail, 2)})
            .dsp()
            .uncertain());
    add(Row(O::mpy, "mpy", N, {square, acc, prefetch_tail}, 0xF00001,
            {V(K::square, 0), ACC(1), V(K::prefetch_tail, 2)})
            .dsp()
            .uncertain());
    add(Row(O::mpy_n, "mpy.n", N, {product, acc, prefetch_tail}, 0xC04003,
            {V(K::product, 0), ACC(1), V(K::prefetch_tail, 2)})
            .dsp()
            .uncertain());
    add(Row(O::msc, "msc", N, {product, acc, mac_tail}, 0xC04000,
            {V(K::product, 0), ACC(1), V(K::mac_tail, 2)})
            .dsp()
            .uncertain());
    add(Row(O::movsac, "movsac", N, {acc, mac_tail}, 0xC70000, {ACC(0), V(K::mac_tail, 1)})
            .dsp()
            .uncertain());
    // ED and EDAC differ in bit 0 alone; bit 14 separates both from the squaring forms of MAC and
    // MPY.
    add(Row(O::ed, "ed", N, {square, acc, ed_tail}, 0xF04003,
            {V(K::square, 0), ACC(1), V(K::ed_tail, 2)})
            .dsp()
            .uncertain());
    add(Row(O::edac, "edac", N, {square, acc, ed_tail}, 0xF04002,
            {V(K::square, 0), ACC(1), V(K::ed_tail, 2)})
            .dsp()
            .uncertain());
    return rows;
}

// Built once, on the first call, and not changed afterwards. The pointers from forms_named and the
// span from instruction_forms rely on that: adding rows later could move the storage and leave
// them dangling.
const std::vector<Instruction_form>& table() {
    static const std::vector<Instruction_form> rows = build_table();
    return rows;
}

// The positions of each mnemonic's rows, in table order.
const std::unordered_map<std::string_view, std::vector<std::size_t>>& index() {
    static const auto positions = [] {
        std::unordered_map<std::string_view, std::vector<std::size_t>> map;
        const auto& rows = table();
        // Keys are views of the rows' own text, valid because the table outlives every lookup.
        // Going through the rows in ascending order is what keeps each position list in table
        // order.
        for (std::size_t i = 0; i < rows.size(); ++i) map[rows[i].mnemonic].push_back(i);
        return map;
    }();
    return positions;
}

} // namespace

namespace {

using C = Value_check;

// The arguments read as "from raw bit, this many, to word bit", with the instruction word last
// because it is nearly always the first one. Bit_run stores word before at, so the last two are
// swapped on the way.
constexpr Bit_run bits(int from, int width, int at, int word = 0) {
    return {static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(width),
            static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(at)};
}

// A register kind: its raw value's bits in one run at the row's shift.
Field_layout register_layout(std::initializer_list<Bit_run> runs) {
    Field_layout l;
    for (const Bit_run& r : runs) l.runs[l.run_count++] = r;
    return l;
}

// Adds the kind of check and an inclusive range to a plain run layout. The limits are kept apart
// from the bit width because several kinds accept more or fewer values than their bits suggest.
Field_layout value_layout(std::initializer_list<Bit_run> runs, Value_check check, std::int64_t low,
                          std::int64_t high) {
    Field_layout l = register_layout(runs);
    l.check = check;
    l.low = low;
    l.high = high;
    return l;
}

Field_layout even(Field_layout l) {
    l.even = true;
    return l;
}
// The stored bits count pairs of bytes, so the value is twice the raw bits. This is separate from
// even(): f16_push must be even too, yet stores its address unscaled.
Field_layout scaled(Field_layout l) {
    l.scale_log2 = 1;
    return l;
}
Field_layout signed_bits(Field_layout l) {
    l.is_signed = true;
    return l;
}
// A branch distance is signed and counts instruction words, which lie 2 addresses apart. It is
// measured from the instruction after the branch, so pc_base is 2 for one word and 4 for two.
Field_layout branch_from(Field_layout l, int pc_base) {
    l.pc_base = static_cast<std::uint8_t>(pc_base);
    return signed_bits(scaled(even(l)));
}

std::vector<Field_layout> build_layouts() {
    using K = Field_kind;
    // The size relies on f13_bit being the last enumerator of Field_kind. A kind added after it
    // would be written past the end, since the helper below indexes without a check.
    std::vector<Field_layout> l(static_cast<std::size_t>(K::f13_bit) + 1);
    auto at = [&l](K kind) -> Field_layout& { return l[static_cast<std::size_t>(kind)]; };
    at(K::reg) = register_layout({bits(0, 4, 0)});
    at(K::reg_next) = register_layout({bits(0, 4, 0)});
    at(K::ea) = register_layout({bits(0, 7, 0)}); // mode ppp (6-4) and register ssss (3-0)
    at(K::offset_reg) = register_layout({bits(0, 4, 0)});
    at(K::acc) = register_layout({bits(0, 1, 15)});
    at(K::product) = register_layout({bits(0, 3, 16)});
    at(K::square) = register_layout({bits(0, 2, 16)});
    // xx 13-12, yy 11-10, iiii 9-6, jjjj 5-2, aa 1-0: the raw value is the word's bits.
    at(K::mac_tail) = register_layout({bits(0, 14, 0)});
    // Source and target positions are the same, so the raw value keeps the tail's bits where the
    // word has them, and bits 1-0 read as zero.
    at(K::prefetch_tail) = register_layout({bits(2, 12, 2)});
    // Bits 11-10 are left out: they stay zero as the opcode has them.
    at(K::ed_tail) = register_layout({bits(2, 8, 2), bits(12, 2, 12)});
    // The range covers both signed and unsigned spellings, so -1 and 65535 are both accepted and
    // give the same 16 bits. The layout is not marked signed, so decoding yields the unsigned one.
    // lit8 works the same way with -128 to 255.
    at(K::lit16) = value_layout({bits(0, 16, 4)}, C::literal, -32768, 65535);
    at(K::lit10) = value_layout({bits(0, 10, 4)}, C::literal, 0, 1023);
    at(K::lit8) = value_layout({bits(0, 8, 4)}, C::literal, -128, 255);
    at(K::lit5) = value_layout({bits(0, 5, 0)}, C::literal, 0, 31);
    at(K::lit4) = value_layout({bits(0, 4, 0)}, C::literal, 0, 15);
    at(K::lit14) = value_layout({bits(0, 14, 0)}, C::literal, 0, 16383);
    at(K::lit14_even) = even(value_layout({bits(0, 14, 0)}, C::literal, 0, 16382));
    at(K::lit1) = value_layout({bits(0, 1, 0)}, C::literal, 0, 1);
    at(K::slit4) = signed_bits(value_layout({bits(0, 4, 7)}, C::literal, -8, 7));
    // Six signed bits could hold -32 to 31, but an accumulator shift goes only from -16 to 16, so
    // the limits are narrower than the field.
    at(K::slit6) = signed_bits(value_layout({bits(0, 6, 0)}, C::literal, -16, 16));
    at(K::bit4) = value_layout({bits(0, 4, 12)}, C::bit_number, 0, 15);
    at(K::bit3) = value_layout({bits(0, 3, 12)}, C::bit_number, 0, 7);
    // bbb in 15-13; the fourth bit is bit 0, the low bit of the byte address.
    at(K::bit4_f) = value_layout({bits(0, 3, 13), bits(3, 1, 0)}, C::bit_number, 0, 15);
    at(K::bit3_f) = value_layout({bits(0, 3, 13)}, C::bit_number, 0, 7);
    at(K::f13_word) = even(value_layout({bits(0, 13, 0)}, C::file_register, 0, 8191));
    at(K::f13_word).odd_hint = " (use .b)";
    at(K::f13_byte) = value_layout({bits(0, 13, 0)}, C::file_register, 0, 8191);
    at(K::f13_bit) = value_layout({bits(0, 13, 0)}, C::file_register, 0, 8191);
    // The even address loses its low bit and the other 15 start at bit 4: address 0x1000 is raw
    // 0x800 and adds 0x8000 to the opcode. f16_push, below, stores all 16 bits from bit 0, so the
    // same address adds 0x1000.
    at(K::f16) = scaled(even(value_layout({bits(0, 15, 4)}, C::file_register, 0, 65534)));
    at(K::f16_push) = even(value_layout({bits(0, 16, 0)}, C::file_register, 0, 65534));
    // k<2:0> in 6-4, k<5:3> in 13-11, k<9:6> in 18-15; a word move counts words.
    const auto displacement = {bits(0, 3, 4), bits(3, 3, 11), bits(6, 4, 15)};
    // The limits are in bytes, before halving. A displacement of 100 is raw 50, binary 110010: its
    // low three bits give 2 << 4 and the next three 6 << 11, together 0x3020.
    at(K::disp10_word) =
        signed_bits(scaled(even(value_layout(displacement, C::displacement, -1024, 1022))));
    at(K::disp10_byte) = signed_bits(value_layout(displacement, C::displacement, -512, 511));
    // Unlike the displacement limits, these equal the span of the stored 16-bit count, so they are
    // in instruction words, not addresses.
    at(K::branch16) = branch_from(value_layout({bits(0, 16, 0)}, C::branch, -32768, 32767), 2);
    at(K::do16) = branch_from(value_layout({bits(0, 16, 0, 1)}, C::branch, -32768, 32767), 4);
    // Bit 0 of the address is not stored, as program addresses are even. Address 0x012344 puts
    // 0x2344 in the first word and 1 in the second, so CALL becomes 0x022344, 0x000001.
    at(K::addr23) =
        even(value_layout({bits(1, 15, 1), bits(16, 7, 0, 1)}, C::program_address, 0, 0x7FFFFE));
    return l;
}

const std::vector<Field_layout>& layouts() {
    static const std::vector<Field_layout> all = build_layouts();
    return all;
}

// The mask lies over the raw value's bits, not the instruction's. A run must be narrower than 32
// bits for the shift to be defined.
std::uint32_t run_mask(const Bit_run& r) {
    return ((1u << r.width) - 1) << r.from;
}

} // namespace

// One more than the highest raw bit used, not the sum of the runs. For ed_tail that is 14,
// although its runs hold 10 bits. field_value takes the sign bit's place from this.
int Field_layout::width() const {
    int total = 0;
    for (const Bit_run& r : bit_runs()) total = std::max(total, r.from + r.width);
    return total;
}

// A kind outside the table throws std::out_of_range.
const Field_layout& field_layout(Field_kind kind) {
    return layouts().at(static_cast<std::size_t>(kind));
}

// Maps a kind to the one a byte-sized instruction uses: shorter literals and bit numbers, odd
// addresses allowed, displacements unscaled. Rows list the word kinds, so this must be applied
// before a byte operand is checked or encoded. Kinds that do not depend on size come back
// unchanged.
Field_kind byte_form(Field_kind kind) {
    switch (kind) {
    case Field_kind::lit10:
        return Field_kind::lit8;
    case Field_kind::bit4:
        return Field_kind::bit3;
    case Field_kind::bit4_f:
        return Field_kind::bit3_f;
    case Field_kind::f13_word:
    case Field_kind::f13_bit:
        return Field_kind::f13_byte;
    case Field_kind::disp10_word:
        return Field_kind::disp10_byte;
    default:
        return kind;
    }
}

// The bits a field occupies in one word of the instruction, 0 for the first and 1 for the second.
// The result is 0 when the field has no run there, as with do16 in the first word. A register at
// shift 7 gives 0x780.
std::uint32_t field_mask(Field_kind kind, std::uint8_t shift, int word) {
    std::uint32_t mask = 0;
    for (const Bit_run& r : field_layout(kind).bit_runs())
        if (r.word == word) mask |= ((1u << r.width) - 1) << (r.at + shift);
    return mask & 0xFFFFFF;
}

void put_field_bits(Field_kind kind, std::uint32_t raw, std::uint8_t shift,
                    std::span<std::uint32_t> words) {
    put_field_bits(field_layout(kind), raw, shift, words);
}

// ORs the value in, so the field's bits must be clear beforehand. Raw bits that no run covers are
// dropped, which lets a negative value be passed in two's complement. The value must already be
// scaled and made relative; no range is checked here.
void put_field_bits(const Field_layout& layout, std::uint32_t raw, std::uint8_t shift,
                    std::span<std::uint32_t> words) {
    for (const Bit_run& r : layout.bit_runs()) {
        // A run meant for the second word is skipped when the caller supplies only one.
        if (r.word >= words.size()) continue;
        words[r.word] |= ((raw & run_mask(r)) >> r.from) << (r.at + shift);
    }
}

// The reverse of put_field_bits: gathers the runs back into a raw value, without sign or scale.
// Fields may share a bit: in 0xA84801 both f13_bit and bit4_f read bit 0, giving address 0x801 and
// bit number 10.
std::uint32_t get_field_bits(Field_kind kind, std::uint8_t shift, std::uint32_t first,
                             std::uint32_t second) {
    std::uint32_t raw = 0;
    for (const Bit_run& r : field_layout(kind).bit_runs()) {
        const std::uint32_t word = r.word == 0 ? first : second;
        raw |= (word >> (r.at + shift) & ((1u << r.width) - 1)) << r.from;
    }
    return raw;
}

// Turns raw bits into the value an operand stands for: sign first, then scale, then the branch
// base. The order matters, because scaling first would move the sign bit. A branch with raw 0xFFFE
// at address 0x200 is -2 words, or -4, plus 0x202, which makes 0x1FE.
std::int64_t field_value(Field_kind kind, std::uint32_t raw, std::uint32_t address) {
    const Field_layout& l = field_layout(kind);
    std::int64_t v = raw;
    if (l.is_signed) {
        const std::uint32_t sign = 1u << (l.width() - 1);
        // Flipping the sign bit and subtracting it extends the sign without a branch. For slit4,
        // raw 12 becomes 12 ^ 8 = 4, and 4 - 8 = -4.
        v = static_cast<std::int64_t>(raw ^ sign) - static_cast<std::int64_t>(sign);
    }
    v *= std::int64_t{1} << l.scale_log2;
    if (l.check == Value_check::branch) v += static_cast<std::int64_t>(address) + l.pc_base;
    return v;
}

std::span<const Instruction_form> instruction_forms() {
    return table();
}

// Finds a mnemonic in any letter case, as the keys are lower case. An unknown one gives an empty
// list. Every size, family and alias is included, so the caller still has to filter, for instance
// with available_on.
std::vector<const Instruction_form*> forms_named(std::string_view mnemonic) {
    std::vector<const Instruction_form*> found;
    const auto& map = index();
    const auto it = map.find(to_lower_ascii(mnemonic));
    if (it == map.end()) return found;
    for (std::size_t i : it->second) found.push_back(&table()[i]);
    return found;
}

// Tests the family's bit in the row's mask. A value that is no enumerator falls through the switch
// and counts as not available.
bool available_on(const Instruction_form& form, Family family) {
    switch (family) {
    case Family::pic24f:
        return (form.families & on_pic24f) != 0;
    case Family::pic24h:
        return (form.families & on_pic24h) != 0;
    case Family::dspic33f:
        return (form.families & on_dspic33f) != 0;
    }
    return false;
}

// Looks at the first three characters only, in any case, so 24FJ64GA002 is a PIC24F. The name must
// begin with the number: with a leading "PIC" or "dsPIC" it gives no family.
std::optional<Family> family_of_device(std::string_view device) {
    if (device.size() < 3) return std::nullopt;
    const std::string start = to_lower_ascii(device.substr(0, 3));
    if (start == "24f") return Family::pic24f;
    if (start == "24h") return Family::pic24h;
    if (start == "33f") return Family::dspic33f;
    return std::nullopt;
}

namespace {

// The letters of a name of at most three, a byte each, the first lowest, and its length in
// the top byte.
constexpr std::uint32_t letters_of(std::string_view name) {
    std::uint32_t letters = static_cast<std::uint32_t>(name.size()) << 24;
    for (std::size_t i = 0; i < name.size(); ++i)
        letters |= static_cast<std::uint32_t>(static_cast<unsigned char>(name[i])) << (8 * i);
    return letters;
}

// One spelling of a condition. Several spellings may share a condition, so the mapping does not
// run backwards to a unique name.
struct Named_condition {
    std::uint32_t letters;
    Condition condition;
};

} // namespace

std::optional<Condition> condition_named(std::string_view name) {
    // The keys are computed at compile time. After a compare the carry flag means "no borrow",
    // which is why geu is the same condition as c, and ltu the same as nc.
    static constexpr Named_condition names[] = {
        {letters_of("c"), Condition::c},     {letters_of("z"), Condition::z},
        {letters_of("eq"), Condition::z},    {letters_of("n"), Condition::n},
        {letters_of("ov"), Condition::ov},   {letters_of("nc"), Condition::nc},
        {letters_of("nz"), Condition::nz},   {letters_of("neq"), Condition::nz},
        {letters_of("nn"), Condition::nn},   {letters_of("nov"), Condition::nov},
        {letters_of("gt"), Condition::gt},   {letters_of("ge"), Condition::ge},
        {letters_of("lt"), Condition::lt},   {letters_of("le"), Condition::le},
        {letters_of("gtu"), Condition::gtu}, {letters_of("geu"), Condition::c},
        {letters_of("ltu"), Condition::nc},  {letters_of("leu"), Condition::leu},
        {letters_of("oa"), Condition::oa},   {letters_of("ob"), Condition::ob},
        {letters_of("sa"), Condition::sa},   {letters_of("sb"), Condition::sb},
    };
    // No name is longer than three letters; a shorter text is lower-cased into one word and
    // compared whole, as every operand that is no register comes here.
    if (name.empty() || name.size() > 3) return std::nullopt;
    // Only the first name.size() characters are filled in, and only those are read below.
    char lowered[3];
    for (std::size_t i = 0; i < name.size(); ++i) lowered[i] = lower_ascii(name[i]);
    // Every name starts with one of these letters; most texts that come here (short symbols)
    // start with another.
    if (std::string_view("ceglnosz").find(lowered[0]) == std::string_view::npos)
        return std::nullopt;
    const std::uint32_t letters = letters_of(std::string_view(lowered, name.size()));
    for (const Named_condition& named : names)
        if (named.letters == letters) return named.condition;
    return std::nullopt;
}

} // namespace isa
