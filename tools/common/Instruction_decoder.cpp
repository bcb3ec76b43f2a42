/*
 * Turns a 24-bit program word into the table row that fits it and the values of that row's
 * operands. The constructor works out once which bits of each usable row are fixed and files the
 * row under the top four bits of its opcode, strictest mask first. To decode a word, one such
 * bucket is walked in order; reading the fields can still refuse a row, which sends the search on
 * to the next. Rows are held by pointer, so the instruction table must outlive the decoder and its
 * results.
 */
#include "tools/common/Instruction_decoder.h"

#include <algorithm>
#include <bit>

namespace isa {

namespace {

// Modes 6 and 7 give the same kind, so the low mode bit is lost here; whether the slot takes an
// offset register at all is left to the caller.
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
            // The condition belongs to the row, not to a field of the word, so it is known before
            // any bits are read.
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
        // Ws/Wd slots start as plain registers too; their ea field replaces the kind below.
        default:
            op.kind = Operand_kind::reg;
        }
    }
    const bool byte = out.byte;
    for (const Field& field : form.encoding_fields()) {
        if (field.operand >= out.operand_count) continue;
        Decoded_operand& op = out.operands[field.operand];
        // The bits are read by the byte form of the field, while the switch tests the row's own
        // kind, so one case serves both sizes.
        const Field_kind kind = byte ? byte_form(field.kind) : field.kind;
        const std::uint32_t raw = get_field_bits(kind, field.shift, w, next);
        switch (field.kind) {
        case Field_kind::reg:
            op.reg = static_cast<std::uint8_t>(raw);
            break;
        case Field_kind::reg_next:
            break;
        // The register is in the low four bits and the mode in the three above: raw 0x35 is mode 3
        // on register 5, a post-increment.
        case Field_kind::ea: {
            const std::uint32_t mode = raw >> 4 & 7;
            op.reg = static_cast<std::uint8_t>(raw & 0xF);
            op.kind = mode_kind(mode);
            if (mode >= 6 && form.slots[field.operand] != Slot::ea_offset) return false;
            break;
        }
        case Field_kind::offset_reg:
            op.index = static_cast<std::uint8_t>(raw);
            break;
        case Field_kind::acc:
            op.value = static_cast<std::int32_t>(raw);
            break;
        // The field numbers a register pair: raw 5 gives 5 and 7. A 0 in the table marks codes 3
        // and 7, which name no pair and refuse the row.
        case Field_kind::product: {
            static constexpr std::uint8_t m[8] = {4, 4, 4, 0, 5, 5, 6, 0};
            static constexpr std::uint8_t n[8] = {5, 6, 7, 0, 6, 7, 7, 0};
            if (m[raw] == 0) return false;
            op.reg = m[raw];
            op.index = n[raw];
            break;
        }
        case Field_kind::square:
            op.reg = op.index = static_cast<std::uint8_t>(4 + raw);
            break;
        case Field_kind::mac_tail:
        case Field_kind::prefetch_tail:
        case Field_kind::ed_tail:
            op.value = static_cast<std::int32_t>(raw);
            break;
        case Field_kind::f13_bit:
            // A word operation's bit 0 is the bit number's bit 3: the address read is even.
            op.value = static_cast<std::int32_t>(byte ? raw : raw & ~1u);
            break;
        default:
            op.value = static_cast<std::int32_t>(field_value(kind, raw, address));
        }
    }
    // A word operation's file register is even; odd means the byte row (none here).
    for (const Field& field : form.encoding_fields())
        if (field.kind == Field_kind::f13_word && !byte &&
            (out.operands[field.operand].value & 1) != 0)
            return false;
    return true;
}

} // namespace

Decoder::Decoder(Family family) {
    for (const Instruction_form& form : instruction_forms()) {
        // Aliases are left out, so a decoded form is never an alias row.
        if (form.alias || !available_on(form, family)) continue;
        std::uint32_t mask = 0xFFFFFF & ~form.ignored_bits;
        for (const Field& field : form.encoding_fields())
            mask &= ~field_mask(field.kind, field.shift);
        if (form.byte_bit >= 0) mask &= ~(1u << form.byte_bit);
        // Decoding looks in one bucket only, so a row's top four opcode bits must be fixed: opcode
        // 0x780000 is found under 7 and nowhere else.
        by_top_nibble_[form.opcode >> 20 & 0xF].push_back({&form, mask});
    }
    for (auto& bucket : by_top_nibble_)
        std::stable_sort(bucket.begin(), bucket.end(), [](const Candidate& a, const Candidate& b) {
            // Rows with equally many fixed bits keep their table order, which then decides between
            // them.
            return std::popcount(a.mask) > std::popcount(b.mask);
        });
}

Decoded Decoder::decode(std::uint32_t word, std::uint32_t next, std::uint32_t address) const {
    word &= 0xFFFFFF;
    for (const Candidate& c : by_top_nibble_[word >> 20 & 0xF]) {
        if ((word & c.mask) != (c.form->opcode & c.mask)) continue;
        // Made afresh for each candidate, so that a refused row leaves no half-filled operands
        // behind.
        Decoded d;
        d.form = c.form;
        // Set before the fields are read, because the size chooses how they are read.
        d.byte =
            c.form->byte_bit >= 0 ? (word >> c.form->byte_bit & 1) != 0 : c.form->sizes == size_b;
        if (read_fields(*c.form, word, next, address, d)) return d;
    }
    return {};
}

// The form must be the row the operand was decoded from, as a condition is taken from it. The
// value is marked known for every kind; has_value says whether it counts as a written number.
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
