// Every row of the assembler's instruction table, encoded with sample operands in each
// addressing mode it takes, decodes back to the same row, size and operands.

#include "tools/common/Instruction_decoder.h"
#include "tools/common/Instruction_encoder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using isa::Field_kind;
using isa::Instruction_form;
using isa::Operand;
using isa::Operand_kind;
using isa::Slot;

// Branch and loop targets are relative to this address, so encoding and decoding must both receive
// it for the targets to match.
constexpr std::uint32_t here = 0x1000; // the instruction's address

// The comparison relies on the order of Field_kind: enumerators from lit16 onwards are taken as
// value fields, and earlier ones are passed over. sample_operands dereferences the result, so a
// row with an f, bit, target or lit slot must have such a field for it.
std::optional<Field_kind> value_field(const Instruction_form& form, std::size_t operand) {
    for (const isa::Field& f : form.encoding_fields())
        if (f.operand == operand && f.kind >= Field_kind::lit16) return f.kind;
    return std::nullopt;
}

// Marking the value as known makes the encoder place it in the word at once instead of returning a
// fixup.
Operand known(Operand_kind kind, std::int64_t value) {
    Operand op;
    op.kind = kind;
    op.has_value = true;
    op.value.known = true;
    op.value.value = value;
    return op;
}

// The index is the second register of an operand: the offset register of [Wn+Wb] or the second
// factor of a product.
Operand reg(Operand_kind kind, int n, int index = 0) {
    Operand op;
    op.kind = kind;
    op.reg = n;
    op.index = index;
    return op;
}

// The samples respect the operation size. A byte literal must fit 8 bits and a byte bit number
// must be below 8, while word file addresses and displacements must be even, so 0xA7 and -5 serve
// for bytes, 0xA6 and -6 for words.
std::int64_t sample_value(Field_kind kind, bool byte) {
    switch (kind) {
    case Field_kind::lit16:
        return 0x1234;
    case Field_kind::lit10:
        return byte ? 0xA5 : 0x2A5;
    case Field_kind::lit8:
        return 0xA5;
    case Field_kind::lit5:
        return 21;
    case Field_kind::lit4:
        return 9;
    case Field_kind::lit14:
        return 0x1A5;
    case Field_kind::lit14_even:
        return 0x1A4;
    case Field_kind::lit1:
        return 1;
    case Field_kind::slit4:
        return -3;
    case Field_kind::slit6:
        return -7;
    case Field_kind::bit4:
    case Field_kind::bit4_f:
        return byte ? 5 : 11;
    case Field_kind::f13_word:
        return byte ? 0xA7 : 0xA6;
    case Field_kind::f16:
        return 0x2A4E;
    case Field_kind::f16_push:
        return 0x1A2C;
    case Field_kind::disp10_word:
        return byte ? -5 : -6;
    case Field_kind::branch16:
        return here + 0x40;
    case Field_kind::do16:
        return here + 0x24;
    case Field_kind::addr23:
        return 0x12344;
    default:
        return 0;
    }
}

// The array has six entries, matching the modulus in sample_operands and the number of variants
// the test runs.
constexpr Operand_kind ea_modes[] = {Operand_kind::reg,
                                     Operand_kind::indirect,
                                     Operand_kind::post_increment,
                                     Operand_kind::post_decrement,
                                     Operand_kind::pre_increment,
                                     Operand_kind::pre_decrement};

// The operands of one sample of the row; variant picks the addressing mode of the Ws/Wd slots.
std::vector<Operand> sample_operands(const Instruction_form& form, bool byte, int variant) {
    std::vector<Operand> ops;
    const auto slots = form.operand_form();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const int n = static_cast<int>(i);
        switch (slots[i]) {
        case Slot::wn:
            // Register numbers depend on the operand's position, so operands that the decoder
            // swapped would not compare equal.
            ops.push_back(reg(Operand_kind::reg, 3 + n));
            break;
        case Slot::wn_even:
            ops.push_back(reg(Operand_kind::reg, 8 + 2 * n));
            break;
        case Slot::ea:
        case Slot::ea_pair: {
            // Adding the position gives source and destination different modes in the same sample.
            // With variant 5, operand 0 uses pre-decrement and operand 1 wraps round to plain
            // register mode.
            const Operand_kind mode = ea_modes[(variant + n) % 6];
            // A register pair used directly must start at an even register, hence W6. In the
            // indirect modes the register is a pointer and may be odd.
            ops.push_back(
                reg(mode, mode == Operand_kind::reg && slots[i] == Slot::ea_pair ? 6 : 5 + n));
            break;
        }
        case Slot::ea_offset:
            // The offset register is W9 at each position because the instruction word has a single
            // field for it, shared by source and destination.
            ops.push_back(reg(Operand_kind::register_offset, 2 + n, 9));
            break;
        case Slot::wreg: {
            Operand op = reg(Operand_kind::reg, 0);
            op.wreg = true;
            ops.push_back(op);
            break;
        }
        case Slot::f:
        case Slot::bit:
        case Slot::target:
            ops.push_back(known(Operand_kind::value, sample_value(*value_field(form, i), byte)));
            break;
        case Slot::lit:
            ops.push_back(known(Operand_kind::literal, sample_value(*value_field(form, i), byte)));
            break;
        case Slot::disp: {
            Operand op =
                known(Operand_kind::displacement, sample_value(Field_kind::disp10_word, byte));
            op.reg = 7;
            ops.push_back(op);
            break;
        }
        case Slot::cond: {
            Operand op;
            op.kind = Operand_kind::condition;
            op.condition = form.condition;
            ops.push_back(op);
            break;
        }
        case Slot::acc: {
            Operand op;
            op.kind = Operand_kind::accumulator;
            op.accumulator = 1;
            ops.push_back(op);
            break;
        }
        case Slot::product:
            ops.push_back(reg(Operand_kind::product, 4, 6));
            break;
        case Slot::square:
            ops.push_back(reg(Operand_kind::product, 5, 5));
            break;
        case Slot::mac_tail:
        case Slot::prefetch_tail:
            // An empty tail adds no operand, so the list can be shorter than the row's slots. The
            // comparison loop skips tail slots before reading ops by slot number.
            break; // the tail left empty
        case Slot::ed_tail:
            // This one slot yields three operands: two prefetches and the destination register.
            // Reading ops by slot number therefore stays right only while the tail is the last
            // slot.
            ops.push_back(reg(Operand_kind::indirect, 8));
            ops.push_back(reg(Operand_kind::indirect, 10));
            ops.push_back(reg(Operand_kind::reg, 5));
            break;
        }
    }
    return ops;
}

// The row a spelling stands for: itself, or for an alias the row it spells again.
const Instruction_form* expected_row(const Instruction_form& form, isa::Family family) {
    if (!form.alias) return &form;
    // An alias is matched by opcode and slot count, or by opcode alone if it has no operands. A
    // null result makes the test fail, because the decoded row has already been found non-null.
    for (const Instruction_form& other : isa::instruction_forms())
        if (!other.alias && other.opcode == form.opcode && isa::available_on(other, family) &&
            (other.slot_count == form.slot_count || form.slot_count == 0))
            return &other;
    return nullptr;
}

bool is_tail(Slot s) {
    return s == Slot::mac_tail || s == Slot::prefetch_tail || s == Slot::ed_tail;
}

TEST(InstructionDecoder, EveryTableFormDecodesToItsRowAndOperands) {
    int checked = 0;
    for (const Instruction_form& form : isa::instruction_forms()) {
        // The first family that has the row is used, PIC24F before dsPIC33F, so rows they share
        // are tested once.
        std::optional<isa::Family> family;
        for (isa::Family f : {isa::Family::pic24f, isa::Family::dspic33f})
            if (!family && isa::available_on(form, f)) family = f;
        if (!family) continue; // the E cores' rows are never encoded
        const isa::Decoder decoder(*family);
        std::vector<std::pair<std::string, bool>> sizes;
        if ((form.sizes & (isa::size_none | isa::size_w)) != 0) sizes.push_back({"", false});
        // The .b spelling is sampled if the row has a bit that selects bytes or if bytes are its
        // only size.
        if ((form.sizes & isa::size_b) != 0 && (form.byte_bit >= 0 || form.sizes == isa::size_b))
            sizes.push_back({".b", true});
        if ((form.sizes & isa::size_d) != 0) sizes.push_back({".d", false});
        bool has_ea = false;
        // Only these slots depend on the variant, so rows without them would repeat one sample six
        // times.
        for (Slot s : form.operand_form()) has_ea |= s == Slot::ea || s == Slot::ea_pair;
        for (const auto& [suffix, byte] : sizes) {
            const std::string mnemonic = std::string(form.mnemonic) + suffix;
            int encoded = 0;
            for (int variant = 0; variant < (has_ea ? 6 : 1); ++variant) {
                const std::vector<Operand> ops = sample_operands(form, byte, variant);
                const isa::Encoding enc = isa::encode(mnemonic, ops, *family, here);
                // Some mode combinations have no encoding, and others are taken by a different
                // row, which has its own turn in the outer loop. For an alias the encoder may
                // answer with another row.
                if (!enc.ok() || (enc.form != &form && !form.alias)) continue;
                ++encoded;
                const isa::Decoded d = decoder.decode(enc.words[0], enc.words[1], here);
                const std::string what = mnemonic + " variant " + std::to_string(variant);
                ASSERT_NE(d.form, nullptr) << what << " " << std::hex << enc.words[0];
                // Rows are compared by address, so the encoder's table and the decoder must refer
                // to the same objects.
                ASSERT_EQ(d.form, expected_row(form, *family))
                    << what << " decoded as " << d.form->mnemonic;
                EXPECT_EQ(d.byte, byte) << what;
                ++checked;
                // With different slot counts the operands do not line up by index, so only the row
                // and the size are checked.
                if (form.alias && form.slot_count != d.form->slot_count) continue;
                for (std::size_t i = 0; i < form.slot_count; ++i) {
                    if (is_tail(form.slots[i])) continue;
                    const Operand& want = ops[i];
                    const isa::Decoded_operand& got = d.operands[i];
                    const std::string at = what + " operand " + std::to_string(i);
                    EXPECT_EQ(got.kind, want.kind) << at;
                    switch (want.kind) {
                    case Operand_kind::reg:
                        EXPECT_EQ(got.wreg, want.wreg) << at;
                        EXPECT_EQ(got.reg, want.reg) << at;
                        break;
                    case Operand_kind::register_offset:
                    case Operand_kind::product:
                        EXPECT_EQ(got.reg, want.reg) << at;
                        EXPECT_EQ(got.index, want.index) << at;
                        break;
                    case Operand_kind::displacement:
                        EXPECT_EQ(got.reg, want.reg) << at;
                        EXPECT_EQ(got.value, want.value.value) << at;
                        break;
                    case Operand_kind::literal:
                    case Operand_kind::value:
                        EXPECT_EQ(got.value, want.value.value) << at;
                        break;
                    case Operand_kind::condition:
                        EXPECT_EQ(got.value, static_cast<int>(want.condition)) << at;
                        break;
                    case Operand_kind::accumulator:
                        EXPECT_EQ(got.value, want.accumulator) << at;
                        break;
                    default:
                        // This covers the indirect modes, where the kind compared above already
                        // tells the mode and only the register remains.
                        EXPECT_EQ(got.reg, want.reg) << at;
                    }
                }
            }
            // The skip above could otherwise hide a row whose samples all fail to encode.
            EXPECT_GT(encoded, 0) << mnemonic << " never encoded from its samples";
        }
    }
    // A lower bound on the total catches a table or filter that leaves the loops with little to
    // do.
    EXPECT_GT(checked, 300);
}

TEST(InstructionDecoder, WordsNoRowTakesAreUnknown) {
    // The decoder reports an unknown word through a null form. The second word carries the opcode
    // bits 0000 1100 of "bra oa", which a decoder built for a dsPIC33F is expected to know.
    const isa::Decoder decoder(isa::Family::pic24f);
    // A MAC-class word and an accumulator branch on a part without the DSP engine.
    for (std::uint32_t word : {0xC00000u, 0x0C0000u})
        EXPECT_EQ(decoder.decode(word, 0, 0x200).form, nullptr) << std::hex << word;
}

} // namespace
