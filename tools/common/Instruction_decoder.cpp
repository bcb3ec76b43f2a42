#include "tools/common/Instruction_decoder.h"

#include <algorithm>
#include <bit>

namespace isa {

namespace {





// The bits of the first word a field takes.
std::uint32_t field_bits(const Field& field) {
    const std::uint32_t s = field.shift;
    switch (field.kind) {
    case Field_kind::reg:
    case Field_kind::reg_next:
    case Field_kind::offset_reg:
        return 0xFu << s;
    case Field_kind::ea:
        return 0x7Fu << s;
    case Field_kind::acc:
        return 1u << 15;
    case Field_kind::product:
        return 7u << 16;
    case Field_kind::square:
        return 3u << 16;
    case Field_kind::mac_tail:
        return 0x3FFF;
    case Field_kind::prefetch_tail:
        return 0x3FFC;
    case Field_kind::ed_tail:
        return 0x33FC;
    case Field_kind::lit16:
        return 0xFFFF0;
    case Field_kind::lit10:
        return 0x3FF0;
    case Field_kind::lit8:
        return 0xFF0;
    case Field_kind::lit5:
        return 0x1F;
    case Field_kind::lit4:
        return 0xF;
    case Field_kind::lit14:
    case Field_kind::lit14_even:
        return 0x3FFF;
    case Field_kind::lit1:
        return 1;
    case Field_kind::slit4:
        return 0xFu << 7;
    case Field_kind::slit6:
        return 0x3F;
    case Field_kind::bit4:
    case Field_kind::bit3:
        return 0xFu << 12;
    case Field_kind::bit4_f:
    case Field_kind::bit3_f:
        return 7u << 13 | 1;
    case Field_kind::f13_word:
    case Field_kind::f13_byte:
        return 0x1FFF;
    case Field_kind::f16:
        return 0x7FFFu << 4;
    case Field_kind::f16_push:
    case Field_kind::branch16:
        return 0xFFFF;
    case Field_kind::disp10_word:
    case Field_kind::disp10_byte:
        return 0xFu << 15 | 7u << 11 | 7u << 4;
    case Field_kind::do16:
        return 0;
    case Field_kind::addr23:
        return 0xFFFE;
    }
    return 0;
}

std::int32_t sign_extend(std::uint32_t value, int bits) {
    const std::uint32_t sign = 1u << (bits - 1);
    return static_cast<std::int32_t>((value ^ sign) - sign);
}

Operand_kind mode_kind(std::uint32_t mode) {
    static constexpr Operand_kind kinds[8] = {Operand_kind::reg,
                                              Operand_kind::indirect,
                                              Operand_kind::post_decrement,
                                              Operand_kind::post_increment,
                                              Operand_kind::pre_decrement,
                                              Operand_kind::pre_increment,
                                              Operand_kind::register_offset,
                                              Operand_kind::register_offset};
    return kinds[mode & 7];
}

// Reads the row's fields out of the words; false when a field holds what its slot does not take.
bool read_fields(const Instruction_form& form, std::uint32_t w, std::uint32_t next,
                 std::uint32_t address, Decoded& out) {
    const auto slots = form.operand_form();
    out.operand_count = static_cast<std::uint8_t>(slots.size());
    // A tail slot has a field but no written operand of its own when the rest is empty; it
    // still gets one here, holding the field's bits.
    for (std::size_t i = 0; i < slots.size(); ++i) {
        Decoded_operand& op = out.operands[i];
        switch (slots[i]) {
        case Slot::wreg:
            op.kind = Operand_kind::reg;
            op.wreg = true;
            break;
        case Slot::cond:
            op.kind = Operand_kind::condition;
            op.value = static_cast<std::int32_t>(form.condition);
            break;
        case Slot::lit:
            op.kind = Operand_kind::literal;
            break;
        case Slot::acc:
            op.kind = Operand_kind::accumulator;
            break;
        case Slot::product:
        case Slot::square:
            op.kind = Operand_kind::product;
            break;
        case Slot::disp:
            op.kind = Operand_kind::displacement;
            break;
        case Slot::f:
        case Slot::bit:
        case Slot::target:
        case Slot::mac_tail:
        case Slot::prefetch_tail:
        case Slot::ed_tail:
            op.kind = Operand_kind::value;
            break;
        default:
            op.kind = Operand_kind::reg;
        }
    }
    const bool byte = out.byte;
    bool bit_in_f = false;
    for (const Field& field : form.encoding_fields()) {
        if (field.operand >= out.operand_count) continue;
        Decoded_operand& op = out.operands[field.operand];
        const std::uint32_t s = field.shift;
        switch (field.kind) {
        case Field_kind::reg:
            op.reg = static_cast<std::uint8_t>(w >> s & 0xF);
            break;
        case Field_kind::reg_next:
            break;
        case Field_kind::ea: {
            const std::uint32_t mode = w >> (s + 4) & 7;
            op.reg = static_cast<std::uint8_t>(w >> s & 0xF);
            op.kind = mode_kind(mode);
            if (mode >= 6 && form.slots[field.operand] != Slot::ea_offset) return false;
            break;
        }
        case Field_kind::offset_reg:
            op.index = static_cast<std::uint8_t>(w >> s & 0xF);
            break;
        case Field_kind::acc:
            op.value = static_cast<std::int32_t>(w >> 15 & 1);
            break;
        case Field_kind::product: {
            static constexpr std::uint8_t m[8] = {4, 4, 4, 0, 5, 5, 6, 0};
            static constexpr std::uint8_t n[8] = {5, 6, 7, 0, 6, 7, 7, 0};
            const std::uint32_t code = w >> 16 & 7;
            if (m[code] == 0) return false;
            op.reg = m[code];
            op.index = n[code];
            break;
        }
        case Field_kind::square:
            op.reg = op.index = static_cast<std::uint8_t>(4 + (w >> 16 & 3));
            break;
        case Field_kind::mac_tail:
        case Field_kind::prefetch_tail:
        case Field_kind::ed_tail:
            op.value = static_cast<std::int32_t>(w & field_bits(field));
            break;
        case Field_kind::lit16:
            op.value = static_cast<std::int32_t>(w >> 4 & 0xFFFF);
            break;
        case Field_kind::lit10:
        case Field_kind::lit8:
            op.value = static_cast<std::int32_t>(w >> 4 & (byte ? 0xFF : 0x3FF));
            break;
        case Field_kind::lit5:
            op.value = static_cast<std::int32_t>(w & 0x1F);
            break;
        case Field_kind::lit4:
            op.value = static_cast<std::int32_t>(w & 0xF);
            break;
        case Field_kind::lit14:
        case Field_kind::lit14_even:
            op.value = static_cast<std::int32_t>(w & 0x3FFF);
            break;
        case Field_kind::lit1:
            op.value = static_cast<std::int32_t>(w & 1);
            break;
        case Field_kind::slit4:
            op.value = sign_extend(w >> 7 & 0xF, 4);
            break;
        case Field_kind::slit6:
            op.value = sign_extend(w & 0x3F, 6);
            break;
        case Field_kind::bit4:
        case Field_kind::bit3:
            op.value = static_cast<std::int32_t>(w >> 12 & (byte ? 7 : 0xF));
            break;
        case Field_kind::bit4_f:
        case Field_kind::bit3_f:
            // A word operation names bits 8..15 as bits 0..7 of the byte above.
            bit_in_f = !byte;
            op.value = static_cast<std::int32_t>((w >> 13 & 7) | (byte ? 0 : (w & 1) << 3));
            break;
        case Field_kind::f13_word:
        case Field_kind::f13_byte:
            op.value = static_cast<std::int32_t>(w & 0x1FFF);
            break;
        case Field_kind::f16:
            op.value = static_cast<std::int32_t>((w >> 4 & 0x7FFF) << 1);
            break;
        case Field_kind::f16_push:
            op.value = static_cast<std::int32_t>(w & 0xFFFF);
            break;
        case Field_kind::disp10_word:
        case Field_kind::disp10_byte: {
            const std::uint32_t k = (w >> 15 & 0xF) << 6 | (w >> 11 & 7) << 3 | (w >> 4 & 7);
            op.value = sign_extend(k, 10) * (byte ? 1 : 2);
            break;
        }
        case Field_kind::branch16:
            op.value = static_cast<std::int32_t>(address + 2) + 2 * sign_extend(w & 0xFFFF, 16);
            break;
        case Field_kind::do16:
            op.value = static_cast<std::int32_t>(address + 4) + 2 * sign_extend(next & 0xFFFF, 16);
            break;
        case Field_kind::addr23:
            op.value = static_cast<std::int32_t>((w & 0xFFFE) | (next & 0x7F) << 16);
            break;
        }
    }
    if (bit_in_f)
        for (std::size_t i = 0; i < out.operand_count; ++i)
            if (form.slots[i] == Slot::f) out.operands[i].value &= ~1;
    // A word operation's file register is even; odd means the byte row (none here).
    for (const Field& field : form.encoding_fields())
        if (field.kind == Field_kind::f13_word && !byte && !bit_in_f &&
            (out.operands[field.operand].value & 1) != 0)
            return false;
    return true;
}

} // namespace

Decoder::Decoder(Family family) {
    for (const Instruction_form& form : instruction_forms()) {
        if (form.alias || !available_on(form, family)) continue;
        std::uint32_t mask = 0xFFFFFF;
        for (const Field& field : form.encoding_fields()) mask &= ~field_bits(field);
        if (form.byte_bit >= 0) mask &= ~(1u << form.byte_bit);
        by_top_nibble_[form.opcode >> 20 & 0xF].push_back({&form, mask});
    }
    for (auto& bucket : by_top_nibble_)
        std::stable_sort(bucket.begin(), bucket.end(), [](const Candidate& a, const Candidate& b) {
            return std::popcount(a.mask) > std::popcount(b.mask);
        });
}

Decoded Decoder::decode(std::uint32_t word, std::uint32_t next, std::uint32_t address) const {
    word &= 0xFFFFFF;
    for (const Candidate& c : by_top_nibble_[word >> 20 & 0xF]) {
        if ((word & c.mask) != (c.form->opcode & c.mask)) continue;
        Decoded d;
        d.form = c.form;
        d.byte = c.form->byte_bit >= 0 ? (word >> c.form->byte_bit & 1) != 0
                                       : c.form->sizes == size_b;
        if (read_fields(*c.form, word, next, address, d)) return d;
    }
    return {};
}

Operand encoder_operand(const Decoded_operand& op, const Instruction_form& form) {
    Operand out;
    out.kind = op.kind;
    out.reg = op.reg;
    out.index = op.index;
    out.wreg = op.wreg;
    if (op.kind == Operand_kind::condition) out.condition = form.condition;
    if (op.kind == Operand_kind::accumulator) out.accumulator = op.value;
    out.value.known = true;
    out.value.value = op.value;
    out.has_value = op.kind == Operand_kind::literal || op.kind == Operand_kind::value ||
                    op.kind == Operand_kind::displacement;
    return out;
}

} // namespace isa
