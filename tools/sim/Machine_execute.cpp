// The semantics of each instruction, from the core's documented behaviour: results, status
// flags (C as not-borrow on subtraction; Z sticky for the with-carry forms), cycles beyond
// the row's usual count for taken branches and skips.

#include "tools/sim/Machine.h"

namespace sim {

// The semantics the run loop puts in itself (run_plain()).
#define ZENT_SIM_HOT [[gnu::always_inline]] inline

namespace {

using K = isa::Operand_kind;
using S = isa::Slot;
using namespace sr_bit;

// Stands for the WREG of the file-register forms. The wreg member makes locate_memory() return
// address 0, which is where W0 lies, since register n is at address 2 * n. A byte store through it
// therefore goes to the low byte of W0.
constexpr Decoded_operand wreg_operand{K::reg, true, 0, 0, 0};

std::uint16_t bit_if(bool condition, std::uint16_t bit) {
    return condition ? bit : 0;
}

} // namespace

// Turns the program word at pc into the record the run loops work from. The record is cleared
// first, so an unknown word keeps no form or handler from an earlier decoding. The form is then
// chosen in steps from the general to the special: form_for(), the short MOV forms, the other
// short forms, and last the table-driven branch.
void Machine::decode_into(std::uint32_t pc, Exec& e) {
    const std::uint32_t word = program_[pc / 2];
    // The second word matters to a two-word instruction. After the last word of the program it is
    // taken as 0, so decoding there doesn't read past the end.
    const std::uint32_t next = pc / 2 + 1 < program_.size() ? program_[pc / 2 + 1] : 0;
    const Decoded d = decoder_.decode(word, next, pc);
    e = Exec{};
    if (d.form == nullptr) {
        e.status = Status::unknown;
        return;
    }
    e.form = d.form;
    e.byte = d.byte;
    e.words = d.form->words;
    e.cycles = d.form->cycles;
    e.cycles_taken = d.form->cycles_taken;
    e.ops = d.operands;
    e.op = d.form->operation;
    e.division = is_division(e.op);
    // The general form for the operation. Fast::leave from form_for() means the operation has no
    // semantics here, while Fast::leave from the two short-form functions only means that the
    // general form stands.
    Fast form = form_for(*d.form);
    if (e.op == Op::mov && !e.byte)
        if (const Fast f = short_mov_form(d); f != Fast::leave) form = f;
    // The guard keeps an unsupported operation unsupported: a short form may replace a general
    // form but must not stand in for a missing one.
    if (form != Fast::leave)
        if (const Fast f = short_form(d); f != Fast::leave) form = f;
    // A branch on C, Z, OV and N: whether it is taken, for each of their 16 values.
    if (e.op == Op::bra && d.form->slots[0] == S::cond &&
        d.form->condition < isa::Condition::oa) {
        form = Fast::branch;
        // Each s is one combination of the four flags, and bit s of taken says whether the branch
        // is taken in it. For the condition c the odd values of s hold, which gives 0xAAAA.
        // execute_branch() then needs one shift instead of the switch in condition_holds_in().
        for (unsigned s = 0; s < 16; ++s)
            if (condition_holds_in(d.form->condition, static_cast<std::uint16_t>(s)))
                e.taken |= static_cast<std::uint16_t>(1u << s);
    }
    e.fast = form;
    e.handler = handler_of(form);
    // Set from the final form, so a word is ready exactly when the run loops have a form to
    // execute it with.
    e.status = form == Fast::leave ? Status::unsupported : Status::ready;
}

// Works out an operand's address and, for the increment and decrement kinds, also changes the
// pointer register. It must therefore be called once per operand and instruction; an instruction
// that reads and writes the same place keeps the address. The step is in bytes: 1 for a byte, 2
// for a word, 4 for a register pair.
ZENT_SIM_HOT std::uint16_t Machine::locate_memory(const Decoded_operand& op, int step, bool store) {
    if (op.wreg) return 0;
    const std::uint16_t reg_address = static_cast<std::uint16_t>(2 * op.reg);
    const std::uint16_t w = raw_word(reg_address);
    // The unchanged register is the address for plain indirect and for the two post-modifying
    // kinds, whose cases write the register but leave this value alone. The pre-modifying kinds
    // replace it with the new value.
    std::uint16_t address = w;
    switch (op.kind) {
    case K::reg:
        return reg_address;
    case K::value:
        return static_cast<std::uint16_t>(op.value);
    case K::indirect:
        break;
    case K::post_increment:
        write16(reg_address, static_cast<std::uint16_t>(w + step));
        break;
    case K::post_decrement:
        write16(reg_address, static_cast<std::uint16_t>(w - step));
        break;
    case K::pre_increment:
        address = static_cast<std::uint16_t>(w + step);
        write16(reg_address, address);
        break;
    case K::pre_decrement:
        address = static_cast<std::uint16_t>(w - step);
        write16(reg_address, address);
        break;
    case K::register_offset:
        // The sum wraps at 16 bits, as the casts in the other cases do: 0xFFFE with an offset of 4
        // gives 0x0002.
        address =
            static_cast<std::uint16_t>(w + raw_word(static_cast<std::uint16_t>(2 * op.index)));
        break;
    case K::displacement:
        address = static_cast<std::uint16_t>(w + op.value);
        break;
    default:
        return 0;
    }
    // The checks of the stack pointer apply to accesses through W15, not to W15 used as a
    // register, which has returned above. A store beyond SPLIM or a pre-decrement below 0x0800
    // raises the trap, and the address is still returned, so the caller goes on with its access.
    if (op.reg == 15) {
        if (store && splim_armed_ && address > raw_word(reg::splim)) raise(Trap::stack_error);
        if (op.kind == K::pre_decrement && address < 0x0800) raise(Trap::stack_error);
    }
    return address;
}

// The one adder behind additions, subtractions, compares and negation. A subtraction x - y is
// passed as x, ~y and a carry of 1. In bytes, 0x50 - 0x30 becomes 0x50 + 0xCF + 1 = 0x120: the
// result is 0x20 and the carry out of bit 7 sets C, meaning no borrow.
ZENT_SIM_HOT std::uint16_t Machine::add_with_flags(std::uint32_t x, std::uint32_t y, std::uint32_t carry,
                                      bool byte, bool sticky_z) {
    const std::uint32_t mask = byte ? 0xFF : 0xFFFF;
    const unsigned top = byte ? 7 : 15; // the sign bit
    // Callers pass ~y computed in 32 bits, with the upper bits set. Without the masks those bits
    // would spoil the carry taken from the bit above the sign.
    x &= mask;
    y &= mask;
    const std::uint32_t sum = x + y + carry;
    const std::uint32_t r = sum & mask;
    // With sticky_z a zero result keeps Z but can't set it, so Z at the end of a multiword
    // operation speaks for all its words. For 0x00010001 - 0x00010000 the low words give 1 and
    // clear Z; the high words then give 0, and Z stays clear.
    const bool zero = r == 0 && (!sticky_z || flag(sr_bit::z));
    // Bit k of x ^ y ^ sum is the carry into bit k: C from the top bit, DC from the low digit
    // (bit 3 of a byte, bit 7 of a word).
    const std::uint32_t carries = x ^ y ^ sum;
    // OV is set when both addends have the same sign and the result has the other. For words,
    // 0x7FFF + 1 gives 0x8000: x ^ y has a clear sign bit and x ^ r a set one, so OV and N are
    // set, while C stays 0 because nothing leaves bit 15.
    const std::uint32_t flags = (carries >> (top + 1) & 1) |                      // C
                                (carries >> (byte ? 4 : 8) & 1) << 8 |            // DC
                                (r >> top & 1) << 3 |                             // N
                                ((~(x ^ y) & (x ^ r)) >> top & 1) << 2 |          // OV
                                bit_if(zero, z);
    set_flags(c | dc | n | ov | z, static_cast<std::uint16_t>(flags));
    return static_cast<std::uint16_t>(r);
}

// Brings the three operand layouts to one x, y and destination for alu_result(). The order of x
// and y matters to the subtractions: x is the file register, the literal form's own destination
// register, or the base register. Both sources are fetched before the destination is stored, so a
// destination may also be a source.
template <isa::Operation op> ZENT_SIM_HOT void Machine::execute_alu(const Exec& e) {
    const isa::Instruction_form& f = *e.form;
    const bool b = e.byte;
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    const Decoded_operand* dest = nullptr;
    if (f.slots[0] == S::f) {
        // The file register is x and WREG, read at address 0, is y. With one slot the result goes
        // back to the file register; otherwise it goes to WREG.
        x = fetch(e.ops[0], b);
        y = read(0, b);
        dest = f.slot_count == 1 ? &e.ops[0] : &wreg_operand;
    } else if (f.slots[0] == S::lit) {
        y = fetch(e.ops[0], b);
        x = fetch(e.ops[1], b);
        dest = &e.ops[1];
    } else {
        x = fetch(e.ops[0], b);
        y = fetch(e.ops[1], b);
        dest = &e.ops[2];
    }
    store(*dest, b, alu_result<op>(x, y, b));
}

// Computes the result and sets the flags, without touching an operand, so that the general and the
// register forms share it. The operation is a template argument, so the switch is settled for each
// instantiation. The reversed forms swap the operands: with x = 2 and y = 5, subr gives 3 and sub
// gives 0xFFFD.
template <isa::Operation op>
ZENT_SIM_HOT std::uint16_t Machine::alu_result(std::uint16_t x, std::uint16_t y, bool b) {
    // Read before add_with_flags() overwrites C. For the borrow forms C is already the right
    // addend: with C clear, x + ~y + 0 is x - y - 1.
    const std::uint32_t carry = flag(c) ? 1 : 0;
    std::uint16_t r = 0;
    switch (op) {
    case Op::add:
        r = add_with_flags(x, y, 0, b, false);
        break;
    case Op::addc:
        r = add_with_flags(x, y, carry, b, true);
        break;
    case Op::sub:
        r = add_with_flags(x, ~y, 1, b, false);
        break;
    case Op::subb:
        r = add_with_flags(x, ~y, carry, b, true);
        break;
    case Op::subr:
        r = add_with_flags(y, ~x, 1, b, false);
        break;
    case Op::subbr:
        r = add_with_flags(y, ~x, carry, b, true);
        break;
    // The logical operations write N and Z alone, so C, DC and OV live on across them, and Z isn't
    // sticky here. The result is cut to a byte first so that Z and N judge only those eight bits.
    default: {
        r = op == Op::and_ ? x & y : op == Op::ior ? x | y : x ^ y;
        if (b) r &= 0xFF;
        const std::uint16_t sign = b ? 0x80 : 0x8000;
        set_flags(n | z, bit_if((r & sign) != 0, n) | bit_if(r == 0, z));
    }
    }
    return r;
}

// The word form for operands short_form() has found to be plain registers or a literal. It reads
// the register words straight from memory with load16() and does no address arithmetic, so it must
// not be given an indirect operand. Both sources are read before the write, so the destination may
// be one of them.
template <isa::Operation op> ZENT_SIM_HOT void Machine::execute_alu_registers(const Exec& e) {
    const std::uint16_t x = load16(static_cast<std::uint16_t>(2 * (e.ops[0].reg & 15)));
    const std::uint16_t y = e.ops[1].kind == K::literal
                                ? static_cast<std::uint16_t>(e.ops[1].value)
                                : load16(static_cast<std::uint16_t>(2 * (e.ops[1].reg & 15)));
    write_w(e.ops[2].reg, alu_result<op>(x, y, false));
}

// The register in the second slot is both the left operand and the destination, so SUB #1,W3
// computes W3 - 1 and not 1 - W3.
template <isa::Operation op> ZENT_SIM_HOT void Machine::execute_alu_literal(const Exec& e) {
    const auto address = static_cast<std::uint16_t>(2 * (e.ops[1].reg & 15));
    write_w(e.ops[1].reg,
            alu_result<op>(load16(address), static_cast<std::uint16_t>(e.ops[0].value), false));
}

template <isa::Operation op> ZENT_SIM_HOT void Machine::execute_unary_registers(const Exec& e) {
    const std::uint16_t x = load16(static_cast<std::uint16_t>(2 * (e.ops[0].reg & 15)));
    write_w(e.ops[1].reg, unary_result<op>(x, false));
}

// Subtracts as execute_alu_registers() does but drops the result, since a compare leaves only
// flags. The form with borrow takes C in and treats Z as sticky, so it can follow a cp on the
// lower words.
template <isa::Operation op> ZENT_SIM_HOT void Machine::execute_compare_registers(const Exec& e) {
    const std::uint16_t x = load16(static_cast<std::uint16_t>(2 * (e.ops[0].reg & 15)));
    const std::uint16_t y = e.ops[1].kind == K::literal
                                ? static_cast<std::uint16_t>(e.ops[1].value)
                                : load16(static_cast<std::uint16_t>(2 * (e.ops[1].reg & 15)));
    if (op == Op::cpb)
        add_with_flags(x, ~static_cast<std::uint32_t>(y), flag(c) ? 1 : 0, false, true);
    else
        add_with_flags(x, ~static_cast<std::uint32_t>(y), 1, false, false);
}

// Looks for a form specialised for word operations on registers. Fast::leave here means that none
// fits and decode_into() should keep the general form. The operand kinds are checked here, once at
// decoding, because the short members don't check them when they run.
Machine::Fast Machine::short_form(const Decoded& d) {
    const isa::Instruction_form& f = *d.form;
    if (d.byte) return Fast::leave;
    const auto w_direct = [&](int i) {
        return d.operands[static_cast<std::size_t>(i)].kind == K::reg &&
               !d.operands[static_cast<std::size_t>(i)].wreg;
    };
    // The short forms write their result with write_w(), which leaves W15 to the full forms.
    const auto w_written = [&](int i) {
        return w_direct(i) && d.operands[static_cast<std::size_t>(i)].reg != 15;
    };
    // A pop into W15 is allowed, unlike the other short writes, because execute_pop_register()
    // stores with write16() and not with write_w().
    if ((f.operation == Op::push || f.operation == Op::pop) && f.slots[0] == S::ea &&
        f.slot_count == 1 && w_direct(0))
        return f.operation == Op::push ? Fast::push_register : Fast::pop_register;
    const Op op = f.operation;
    // The operations with short forms, and those forms.
    struct Alu_forms {
        Op op;
        Fast registers; // Wb, Ws or #lit5, Wd
        Fast literal;   // #lit10, Wn
    };
    // Each operation has one row, so the search below may give up as soon as the row's operand
    // checks fail. The first column takes three slots, the second a literal and a register.
    static constexpr Alu_forms alu_forms[] = {
        {Op::add, Fast::alu_registers_add, Fast::alu_literal_add},
        {Op::addc, Fast::alu_registers_addc, Fast::alu_literal_addc},
        {Op::sub, Fast::alu_registers_sub, Fast::alu_literal_sub},
        {Op::subb, Fast::alu_registers_subb, Fast::alu_literal_subb},
        {Op::subr, Fast::alu_registers_subr, Fast::alu_literal_subr},
        {Op::subbr, Fast::alu_registers_subbr, Fast::alu_literal_subbr},
        {Op::and_, Fast::alu_registers_and_, Fast::alu_literal_and_},
        {Op::ior, Fast::alu_registers_ior, Fast::alu_literal_ior},
        {Op::xor_, Fast::alu_registers_xor_, Fast::alu_literal_xor_},
    };
    // The one-operand operations with a register form. CLR and SETM aren't among them, so they
    // keep the general form even for a register.
    static constexpr std::pair<Op, Fast> unary_forms[] = {
        {Op::inc, Fast::unary_registers_inc},   {Op::inc2, Fast::unary_registers_inc2},
        {Op::dec, Fast::unary_registers_dec},   {Op::dec2, Fast::unary_registers_dec2},
        {Op::neg, Fast::unary_registers_neg},   {Op::com, Fast::unary_registers_com},
        {Op::sl, Fast::unary_registers_sl},     {Op::lsr, Fast::unary_registers_lsr},
        {Op::asr, Fast::unary_registers_asr},   {Op::rlc, Fast::unary_registers_rlc},
        {Op::rrc, Fast::unary_registers_rrc},   {Op::rlnc, Fast::unary_registers_rlnc},
        {Op::rrnc, Fast::unary_registers_rrnc},
    };
    for (const Alu_forms& a : alu_forms) {
        if (a.op != op) continue;
        // Excluding a first slot of f or lit leaves the base-register layout, whose operands are
        // in the order execute_alu_registers() expects. Only the destination must not be W15; the
        // sources may be.
        if (f.slot_count == 3 && f.slots[0] != S::f && f.slots[0] != S::lit && w_direct(0) &&
            (w_direct(1) || d.operands[1].kind == K::literal) && w_written(2))
            return a.registers;
        if (f.slot_count == 2 && f.slots[0] == S::lit && d.operands[0].kind == K::literal &&
            w_written(1))
            return a.literal;
        return Fast::leave;
    }
    // A compare writes no register, so W15 may be either operand. The single-slot file form and
    // the form that begins with a file register stay with execute_compare().
    if ((op == Op::cp || op == Op::cpb) && f.slot_count == 2 && f.slots[0] != S::f && w_direct(0) &&
        (w_direct(1) || d.operands[1].kind == K::literal))
        return op == Op::cp ? Fast::compare_registers_cp
                            : Fast::compare_registers_cpb;
    // Ws,Wd forms of the one-operand instructions (the shifts by a count have three slots).
    if (f.slot_count == 2 && f.slots[0] != S::f && w_direct(0) && w_written(1))
        for (const auto& [unary, form] : unary_forms)
            if (unary == op) return form;
    return Fast::leave;
}

// Finds the source and destination of the one-operand instructions and leaves the arithmetic to
// unary_result(). The source is fetched, with any pointer change, before the destination is
// located.
template <isa::Operation op> ZENT_SIM_HOT void Machine::execute_unary(const Exec& e) {
    const isa::Instruction_form& f = *e.form;
    const bool b = e.byte;
    const std::uint16_t mask = b ? 0xFF : 0xFFFF;
    // CLR and SETM only write: f, WREG or Wd.
    if (op == Op::clr || op == Op::setm) {
        // These two return before the common path because it would fetch the operand and set
        // flags. CLR and SETM do neither.
        const Decoded_operand& dest = f.slots[0] == S::wreg ? wreg_operand : e.ops[0];
        store(dest, b, op == Op::clr ? 0 : mask);
        return;
    }
    std::uint16_t x = 0;
    const Decoded_operand* dest = nullptr;
    if (f.slots[0] == S::f) {
        x = fetch(e.ops[0], b);
        // One slot means the result replaces the file register; a second slot sends it to WREG and
        // leaves the file register as it was.
        dest = f.slot_count == 1 ? &e.ops[0] : &wreg_operand;
    } else {
        x = fetch(e.ops[0], b);
        dest = &e.ops[1];
    }
    store(*dest, b, unary_result<op>(x, b));
}

// Works in two groups. Shifts, rotates and the complement compute r themselves and share the flag
// code after the first switch; the rest go through add_with_flags(), which sets C, DC and OV as
// well. For a byte, x must have no bits above bit 7, since a right shift would bring bit 8 down
// into the result.
template <isa::Operation op> ZENT_SIM_HOT std::uint16_t Machine::unary_result(std::uint16_t x, bool b) {
    const std::uint16_t mask = b ? 0xFF : 0xFFFF;
    const std::uint16_t sign = b ? 0x80 : 0x8000;
    const bool carry = flag(c);
    std::uint32_t r = 0;
    bool carry_out = carry;
    bool shifts = true;
    switch (op) {
    case Op::sl:
        // The shift is done in 32 bits and cut to size later, so the bit pushed out must be taken
        // from x and not from r.
        r = static_cast<std::uint32_t>(x) << 1;
        carry_out = (x & sign) != 0;
        break;
    case Op::lsr:
        r = x >> 1;
        carry_out = (x & 1) != 0;
        break;
    case Op::asr:
        // The sign bit is put back after the shift, which keeps a negative value negative: the
        // byte 0x82 becomes 0x41 | 0x80 = 0xC1, with C clear from the old bit 0.
        r = static_cast<std::uint32_t>(x >> 1) | (x & sign);
        carry_out = (x & 1) != 0;
        break;
    case Op::rlc:
        // The old C enters at the bottom while the old sign bit becomes the new C. The word 0x8001
        // with C set gives 0x0003 and leaves C set, so a chain of these shifts a multiword value
        // upwards.
        r = static_cast<std::uint32_t>(x) << 1 | (carry ? 1 : 0);
        carry_out = (x & sign) != 0;
        break;
    case Op::rrc:
        r = static_cast<std::uint32_t>(x >> 1) | (carry ? sign : 0);
        carry_out = (x & 1) != 0;
        break;
    case Op::rlnc:
        r = static_cast<std::uint32_t>(x) << 1 | ((x & sign) != 0 ? 1 : 0);
        break;
    case Op::rrnc:
        r = static_cast<std::uint32_t>(x >> 1) | ((x & 1) != 0 ? sign : 0);
        break;
    case Op::com:
        r = static_cast<std::uint16_t>(~x);
        break;
    default:
        shifts = false;
    }
    if (shifts) {
        r &= mask;
        // The rotates not through carry and the complement must leave C alone, so C is left out of
        // the mask for them.
        const bool writes_c = op != Op::rlnc && op != Op::rrnc && op != Op::com;
        set_flags(n | z | (writes_c ? c : 0),
                  bit_if((r & sign) != 0, n) | bit_if(r == 0, z) | bit_if(carry_out, c));
        return static_cast<std::uint16_t>(r);
    }
    switch (op) {
    case Op::inc:
        r = add_with_flags(x, 1, 0, b, false);
        break;
    case Op::inc2:
        r = add_with_flags(x, 2, 0, b, false);
        break;
    case Op::dec:
        // Subtracting 1 is adding ~1 and a carry of 1, so C follows the not-borrow rule: it is
        // cleared only when x was 0, which gives 0xFFFF in a word.
        r = add_with_flags(x, ~1u, 1, b, false);
        break;
    case Op::dec2:
        r = add_with_flags(x, ~2u, 1, b, false);
        break;
    default: // neg
        // Computed as 0 - x. C is therefore set only for x = 0, and the most negative value comes
        // back unchanged with OV set: 0x8000 gives 0 + 0x7FFF + 1 = 0x8000.
        r = add_with_flags(0, ~static_cast<std::uint32_t>(x), 1, b, false);
    }
    return static_cast<std::uint16_t>(r);
}

// SL, LSR and ASR by a register's count or a literal: word only, N and Z.
template <isa::Operation op> ZENT_SIM_HOT void Machine::execute_shift(const Exec& e) {
    const std::uint16_t x = w(e.ops[0].reg);
    // A count from a register uses its low five bits and so runs from 0 to 31; the upper bits are
    // ignored. A count of 33 shifts by 1.
    const unsigned count =
        e.form->slots[1] == S::lit ? static_cast<unsigned>(e.ops[1].value) : w(e.ops[1].reg) & 0x1F;
    std::uint16_t r = 0;
    // Counts above 15 are handled apart because the word is used up by then. SL and LSR give 0,
    // and ASR stops at 15, which fills the word with the sign: 0x8000 by 20 gives 0xFFFF.
    if (op == Op::sl)
        r = count > 15 ? 0 : static_cast<std::uint16_t>(x << count);
    else if (op == Op::lsr)
        r = count > 15 ? 0 : static_cast<std::uint16_t>(x >> count);
    else
        r = static_cast<std::uint16_t>(static_cast<std::int16_t>(x) >> (count > 15 ? 15 : count));
    set_flags(n | z, bit_if((r & 0x8000) != 0, n) | bit_if(r == 0, z));
    set_w(e.ops[2].reg, r);
}

// Covers two kinds of compare. The compare-and-skip instructions work on registers, leave the
// flags alone and may move next_pc_; the others subtract through add_with_flags() for the flags
// only.
template <isa::Operation op> ZENT_SIM_HOT void Machine::execute_compare(const Exec& e) {
    const isa::Instruction_form& f = *e.form;
    const bool b = e.byte;
    if (op == Op::cpseq || op == Op::cpsne || op == Op::cpsgt || op == Op::cpslt) {
        const std::uint16_t x = read(static_cast<std::uint16_t>(2 * e.ops[0].reg), b);
        const std::uint16_t y = read(static_cast<std::uint16_t>(2 * e.ops[1].reg), b);
        // The signed values serve only the greater and less tests. As words, 0x8000 is -32768 and
        // so isn't greater than 1, though it is the larger bit pattern. Equality needs no sign.
        const int sx = b ? static_cast<std::int8_t>(x) : static_cast<std::int16_t>(x);
        const int sy = b ? static_cast<std::int8_t>(y) : static_cast<std::int16_t>(y);
        const bool skip = op == Op::cpseq   ? x == y
                          : op == Op::cpsne ? x != y
                          : op == Op::cpsgt ? sx > sy
                                            : sx < sy;
        if (skip) skip_next(e);
        return;
    }
    std::uint16_t x = fetch(e.ops[0], b);
    std::uint16_t y = 0;
    // CP0 compares with 0, and x + 0xFFFF + 1 always carries out, so it leaves C set and OV clear.
    // The single-slot form compares the file register with WREG, read at address 0.
    if (op != Op::cp0) y = f.slot_count == 1 ? read(0, b) : fetch(e.ops[1], b);
    if (op == Op::cpb)
        add_with_flags(x, ~static_cast<std::uint32_t>(y), flag(c) ? 1 : 0, b, true);
    else
        add_with_flags(x, ~static_cast<std::uint32_t>(y), 1, b, false);
}

// The file-register forms and the register or indirect forms are handled separately. The first
// kind always works on the one byte that holds the bit, so a change to it doesn't read or write
// the other half of the word.
template <isa::Operation op> ZENT_SIM_HOT void Machine::execute_bits(const Exec& e) {
    const isa::Instruction_form& f = *e.form;
    if (f.slots[0] == S::f) {
        // The byte that holds the bit.
        const auto bit_number = static_cast<unsigned>(e.ops[1].value);
        // The word form drops the lowest address bit before adding the byte number. Bit 11 of the
        // word at 0x0100 is thus bit 3 of the byte at 0x0101.
        const auto address = static_cast<std::uint16_t>(
            (e.ops[0].value & (e.byte ? 0x1FFF : 0x1FFE)) + (bit_number >> 3));
        const auto bit = static_cast<std::uint8_t>(1u << (bit_number & 7));
        const std::uint8_t v = read8(address);
        switch (op) {
        case Op::bset:
            write8(address, v | bit);
            break;
        case Op::bclr:
            write8(address, static_cast<std::uint8_t>(v & ~bit));
            break;
        case Op::btg:
            write8(address, v ^ bit);
            break;
        case Op::btst:
            set_flags(z, bit_if((v & bit) == 0, z));
            break;
        // Z reports the bit as it was: it is taken from v, read before the bit is set. The
        // register forms below do the same.
        case Op::btsts:
            set_flags(z, bit_if((v & bit) == 0, z));
            write8(address, v | bit);
            break;
        case Op::btss:
            if ((v & bit) != 0) skip_next(e);
            break;
        default: // btsc
            if ((v & bit) == 0) skip_next(e);
        }
        return;
    }
    const bool b = e.byte;
    // A bit number from a register uses only its low four bits, so 17 names bit 1.
    const unsigned bit_number =
        f.slots[1] == S::wn ? w(e.ops[1].reg) & 0xF : static_cast<unsigned>(e.ops[1].value);
    const auto bit = static_cast<std::uint16_t>(1u << bit_number);
    // Passed to locate() as its store argument, which decides whether the stack limit is checked.
    // The tests and skips only read.
    const bool writes = op == Op::bset || op == Op::bclr || op == Op::btg || op == Op::btsts_c ||
                        op == Op::btsts_z || op == Op::bsw_c || op == Op::bsw_z;
    // The address is worked out once and used for both the read and the write. Locating the
    // operand a second time would apply an increment or decrement twice.
    const std::uint16_t address = locate(e.ops[0], b ? 1 : 2, writes);
    const std::uint16_t v = read(address, b);
    const bool set = (v & bit) != 0;
    switch (op) {
    case Op::bset:
        write(address, v | bit, b);
        break;
    case Op::bclr:
        write(address, static_cast<std::uint16_t>(v & ~bit), b);
        break;
    case Op::btg:
        write(address, v ^ bit, b);
        break;
    case Op::btst_c:
        set_flags(c, bit_if(set, c));
        break;
    case Op::btst_z:
        set_flags(z, bit_if(!set, z));
        break;
    case Op::btsts_c:
        set_flags(c, bit_if(set, c));
        write(address, v | bit, b);
        break;
    case Op::btsts_z:
        set_flags(z, bit_if(!set, z));
        write(address, v | bit, b);
        break;
    case Op::bsw_c:
    case Op::bsw_z: {
        // BSW.Z writes the complement of Z because BTST.Z sets Z when the bit is clear. A BTST.Z
        // followed by a BSW.Z therefore copies the bit's value.
        const bool value = op == Op::bsw_c ? flag(c) : !flag(z);
        write(address, value ? v | bit : static_cast<std::uint16_t>(v & ~bit), b);
        break;
    }
    case Op::btss:
        if (set) skip_next(e);
        break;
    default: // btsc
        if (!set) skip_next(e);
    }
}

// Gathers the moves, exchanges, extensions and table accesses. Most cases leave the flags alone;
// the exceptions are two MOV layouts, DAW, SE and ZE.
template <isa::Operation op> ZENT_SIM_HOT void Machine::execute_move(const Exec& e) {
    const isa::Instruction_form& f = *e.form;
    const bool b = e.byte;
    switch (op) {
    case Op::mov: {
        // The source is fetched, and its pointer changed, before the destination is located. When
        // both use the same pointer, the destination sees the changed one.
        const std::uint16_t v = fetch(e.ops[0], b);
        // MOV f and MOV f,WREG set N and Z; the other forms leave the flags.
        if (f.slots[0] == S::f && (f.slot_count == 1 || f.slots[1] == S::wreg)) {
            const std::uint16_t sign = b ? 0x80 : 0x8000;
            set_flags(n | z, bit_if((v & sign) != 0, n) | bit_if((b ? v & 0xFF : v) == 0, z));
            store(f.slot_count == 1 ? e.ops[0] : wreg_operand, b, v);
            return;
        }
        store(e.ops[1], b, v);
        return;
    }
    case Op::mov_d: {
        std::uint16_t low = 0;
        std::uint16_t high = 0;
        // The low word comes from the lower register or address. Both words are read before either
        // is written, so source and destination may overlap. An indirect operand moves its pointer
        // by 4, once for the pair, and the second word's address is computed from the first.
        if (f.slots[0] == S::ea_pair && e.ops[0].kind != K::reg) {
            const std::uint16_t a = locate(e.ops[0], 4, false);
            low = read16(a);
            high = read16(static_cast<std::uint16_t>(a + 2));
        } else {
            low = w(e.ops[0].reg);
            high = w((e.ops[0].reg + 1) & 15);
        }
        if (f.slots[1] == S::ea_pair && e.ops[1].kind != K::reg) {
            const std::uint16_t a = locate(e.ops[1], 4, true);
            write16(a, low);
            write16(static_cast<std::uint16_t>(a + 2), high);
        } else {
            set_w(e.ops[1].reg, low);
            set_w((e.ops[1].reg + 1) & 15, high);
        }
        return;
    }
    case Op::exch: {
        const std::uint16_t a = w(e.ops[0].reg);
        set_w(e.ops[0].reg, w(e.ops[1].reg));
        set_w(e.ops[1].reg, a);
        return;
    }
    case Op::swap: {
        const std::uint16_t v = w(e.ops[0].reg);
        // The byte form exchanges the two digits of the low byte and keeps the high byte: 0x1234
        // becomes 0x1243. The word form exchanges the bytes and gives 0x3412.
        if (b)
            set_w(e.ops[0].reg,
                  static_cast<std::uint16_t>((v & 0xFF00) | (v << 4 & 0xF0) | (v >> 4 & 0x0F)));
        else
            set_w(e.ops[0].reg, static_cast<std::uint16_t>(v << 8 | v >> 8));
        return;
    }
    case Op::daw: {
        const std::uint16_t v = w(e.ops[0].reg);
        unsigned r = v & 0xFF;
        bool carry = flag(c);
        // Adjusts the sum of two packed decimal bytes. The low digit must come first, since its +6
        // can push the high digit past 9. After 0x99 + 0x01 the byte is 0x9A: adding 6 gives 0xA0,
        // which is above 0x9F, so 0x60 follows and the result is 0x00 with C set.
        if ((r & 0xF) > 9 || flag(dc)) r += 6;
        // A carry from the addition itself also calls for the correction, even when the high digit
        // looks small. A C that was set on entry stays set.
        if (r > 0x9F || carry) {
            r += 0x60;
            carry = true;
        }
        if (r > 0xFF) carry = true;
        set_flags(c, bit_if(carry, c));
        set_w(e.ops[0].reg, static_cast<std::uint16_t>((v & 0xFF00) | (r & 0xFF)));
        return;
    }
    case Op::se:
    case Op::ze: {
        const std::uint16_t v = fetch(e.ops[0], true) & 0xFF;
        if (op == Op::se) {
            // Going through a signed byte copies bit 7 into the upper half, so 0x80 becomes
            // 0xFF80. C is set to the opposite of N.
            const auto r = static_cast<std::uint16_t>(static_cast<std::int8_t>(v));
            const bool negative = (r & 0x8000) != 0;
            set_flags(n | z | c, bit_if(negative, n) | bit_if(r == 0, z) | bit_if(!negative, c));
            set_w(e.ops[1].reg, r);
        } else {
            // A zero-extended byte can't be negative, so N is always cleared and C, again its
            // opposite, is always set.
            set_flags(n | z | c, bit_if(v == 0, z) | c);
            set_w(e.ops[1].reg, v);
        }
        return;
    }
    case Op::tblrdl:
    case Op::tblrdh: {
        // The offset is located before the alignment check, so the pointer has already been
        // changed when an odd word address raises the trap. In that case nothing is stored.
        const std::uint16_t offset = locate(e.ops[0], b ? 1 : 2, false);
        if (!b && (offset & 1) != 0) {
            raise(Trap::address_error);
            return;
        }
        const std::uint32_t address =
            static_cast<std::uint32_t>(raw_word(reg::tblpag) & 0xFF) << 16 | offset;
        // The page register supplies the address bits above 15. Of a word 0x123456, the low read
        // gives 0x3456 as a word, or 0x56 at an even and 0x34 at an odd byte offset; the high read
        // gives 0x12.
        const std::uint32_t word = table_word(address);
        std::uint16_t v = 0;
        if (op == Op::tblrdl)
            v = b ? ((offset & 1) != 0 ? word >> 8 : word) & 0xFF : word & 0xFFFF;
        else
            v = (b && (offset & 1) != 0) ? 0 : (word >> 16) & 0xFF; // the phantom byte is 0
        store(e.ops[1], b, v);
        return;
    }
    default: // tblwtl, tblwth: the write latches are not modelled
        // Both operands are still evaluated, because their increments and decrements must happen
        // even though no data is written. A loop that steps its pointers through table writes
        // depends on them.
        fetch(e.ops[0], b);
        locate(e.ops[1], b ? 1 : 2, false);
    }
}

// Sorts the two-slot word MOVs by what their addresses allow, using the fixed address in the
// instruction. Since that address can't change at run time, the choice between direct memory and
// the full access is made once here. decode_into() calls this only for word moves.
Machine::Fast Machine::short_mov_form(const Decoded& d) const {
    const isa::Instruction_form& f = *d.form;
    if (f.slot_count != 2) return Fast::leave;
    const S from = f.slots[0];
    const S to = f.slots[1];
    // A word of W0..W15 or RAM reads as memory holds it; one of W0..W14 or RAM is written so.
    const auto address = static_cast<std::uint16_t>(d.operands[from == S::f ? 0 : 1].value);
    const bool word = (address & 1) == 0;
    // The forms to Wn write it with write_w(), which leaves W15 to the full form.
    if (to == S::wn && d.operands[1].reg == 15) return Fast::leave;
    if (from == S::lit && to == S::wn) return Fast::mov_literal;
    // An even address that is a W register or plain RAM may be read with load16(). Other addresses
    // go through read16(), which is the path for the remaining file registers and for odd
    // addresses.
    if (from == S::f && to == S::wn)
        return word && (address < 0x20 || plain_ram(address)) ? Fast::mov_from_ram
                                                               : Fast::mov_from_file;
    // The bound is 0x1E here and 0x20 for reads because 0x1E is W15 itself: it may be read
    // directly, but a write to it has to take write16().
    if (from == S::wn && to == S::f)
        return word && (address < 0x1E || plain_ram(address)) ? Fast::mov_to_ram
                                                               : Fast::mov_to_file;
    if (from == S::ea && to == S::ea && d.operands[0].kind == K::reg &&
        d.operands[1].kind == K::reg && d.operands[1].reg != 15)
        return Fast::mov_registers;
    return Fast::leave;
}

// Relies on short_mov_form() having admitted the address. It uses load16() without a check of its
// own, so it must not be chosen for an odd address or one outside the registers and plain RAM.
ZENT_SIM_HOT void Machine::execute_mov_from_ram(const Exec& e) {
    write_w(e.ops[1].reg, load16(static_cast<std::uint16_t>(e.ops[0].value)));
}

ZENT_SIM_HOT void Machine::execute_mov_to_ram(const Exec& e) {
    store16(static_cast<std::uint16_t>(e.ops[1].value),
            load16(static_cast<std::uint16_t>(2 * (e.ops[0].reg & 15))));
}

// PUSH Ws and POP Wd (MOV Ws,[W15++] and MOV [--W15],Wd are these words).
ZENT_SIM_HOT void Machine::execute_push_register(const Exec& e) {
    push16(load16(static_cast<std::uint16_t>(2 * (e.ops[0].reg & 15))));
}

// The value is taken off the stack before the register is written. For POP W15 the popped value
// therefore replaces the pointer that pop16() has just lowered.
ZENT_SIM_HOT void Machine::execute_pop_register(const Exec& e) {
    const std::uint16_t v = pop16();
    write16(static_cast<std::uint16_t>(2 * (e.ops[0].reg & 15)), v);
}

ZENT_SIM_HOT void Machine::execute_mov_literal(const Exec& e) {
    write_w(e.ops[1].reg, static_cast<std::uint16_t>(e.ops[0].value));
}

// The counterpart of execute_mov_from_ram() for the addresses that one doesn't take: both the read
// and the register write use the full access functions, so W15 would be handled too.
ZENT_SIM_HOT void Machine::execute_mov_from_file(const Exec& e) {
    write16(static_cast<std::uint16_t>(2 * (e.ops[1].reg & 15)),
            read16(static_cast<std::uint16_t>(e.ops[0].value)));
}

ZENT_SIM_HOT void Machine::execute_mov_to_file(const Exec& e) {
    write16(static_cast<std::uint16_t>(e.ops[1].value),
            read16(static_cast<std::uint16_t>(2 * (e.ops[0].reg & 15))));
}

ZENT_SIM_HOT void Machine::execute_mov_registers(const Exec& e) {
    write_w(e.ops[1].reg, load16(static_cast<std::uint16_t>(2 * (e.ops[0].reg & 15))));
}

// The stack operations other than the short register forms. The order of the pushes and pops is
// part of the semantics, since it fixes which word lies at which address.
template <isa::Operation op> ZENT_SIM_HOT void Machine::execute_stack(const Exec& e) {
    const isa::Instruction_form& f = *e.form;
    switch (op) {
    case Op::push:
        push16(f.slots[0] == S::f ? read16(static_cast<std::uint16_t>(e.ops[0].value))
                                  : fetch(e.ops[0], false));
        return;
    case Op::pop: {
        // The word is popped first and the destination located afterwards, so a destination that
        // uses W15 as its pointer sees it already lowered.
        const std::uint16_t v = pop16();
        if (f.slots[0] == S::f)
            write16(static_cast<std::uint16_t>(e.ops[0].value), v);
        else
            store(e.ops[0], false, v);
        return;
    }
    case Op::push_d:
        // The low register goes to the lower address, and pop_d takes the pair back in the
        // opposite order. Changing one without the other would swap the two words.
        push16(w(e.ops[0].reg));
        push16(w((e.ops[0].reg + 1) & 15));
        return;
    case Op::pop_d:
        set_w((e.ops[0].reg + 1) & 15, pop16());
        set_w(e.ops[0].reg, pop16());
        return;
    case Op::push_s:
        // There is one set of shadow registers and no stack of them: a second PUSH.S before the
        // POP.S overwrites the first. Only W0 to W3 and the five arithmetic flags are kept, so
        // POP.S leaves the rest of SR alone.
        for (int i = 0; i < 4; ++i) shadow_w_[static_cast<std::size_t>(i)] = w(i);
        shadow_sr_ = sr() & (c | z | ov | n | dc);
        return;
    case Op::pop_s:
        for (int i = 0; i < 4; ++i) set_w(i, shadow_w_[static_cast<std::size_t>(i)]);
        set_flags(c | z | ov | n | dc, shadow_sr_);
        return;
    case Op::lnk:
        // Saves the old frame pointer, points W14 just above it and reserves the frame. With W15
        // at 0x0900 and a size of 4, the old W14 goes to 0x0900, W14 becomes 0x0902 and W15
        // becomes 0x0906.
        push16(w(14));
        set_w(14, w(15));
        set_w(15, static_cast<std::uint16_t>(w(15) + e.ops[0].value));
        return;
    default: // ulnk
        // Taking W15 back to W14 drops the frame whatever its size was, and only then does the old
        // W14 lie on top of the stack. The pop must come second.
        set_w(15, w(14));
        set_w(14, pop16());
    }
}

template <isa::Operation op> ZENT_SIM_HOT void Machine::execute_multiply_divide(const Exec& e) {
    const isa::Instruction_form& f = *e.form;
    switch (op) {
    case Op::mul: {
        // Both factors are widened to unsigned 32 bits, so even 0xFFFF * 0xFFFF = 0xFFFE0001 fits.
        // A byte product fits in 16 bits, so the byte form writes W2 and leaves W3 as it was.
        const std::uint32_t x = fetch(e.ops[0], e.byte);
        const std::uint32_t y = read(0, e.byte);
        const std::uint32_t p = x * y;
        set_w(2, static_cast<std::uint16_t>(p));
        if (!e.byte) set_w(3, static_cast<std::uint16_t>(p >> 16));
        return;
    }
    case Op::mul_uu:
    case Op::mul_us:
    case Op::mul_su:
    case Op::mul_ss: {
        const std::uint16_t a = w(e.ops[0].reg);
        const std::uint16_t bv = fetch(e.ops[1], false);
        const bool a_signed = op == Op::mul_su || op == Op::mul_ss;
        // A literal factor counts as unsigned even in the signed operations, so its upper bit
        // never turns it negative.
        const bool b_signed = (op == Op::mul_us || op == Op::mul_ss) && f.slots[1] != S::lit;
        const std::int64_t x = a_signed ? static_cast<std::int16_t>(a) : a;
        const std::int64_t y = b_signed ? static_cast<std::int16_t>(bv) : bv;
        // The low 32 bits of the 64-bit product are right for every mix of signs: -2 * 3 gives
        // 0xFFFFFFFA, stored as 0xFFFA in the first register and 0xFFFF in the next. Both factors
        // have been read by then, so the destination pair may include them.
        const auto p = static_cast<std::uint32_t>(x * y);
        set_w(e.ops[2].reg, static_cast<std::uint16_t>(p));
        set_w((e.ops[2].reg + 1) & 15, static_cast<std::uint16_t>(p >> 16));
        return;
    }
    case Op::ff1l:
    case Op::ff1r:
    case Op::fbcl: {
        const std::uint16_t v = fetch(e.ops[0], false);
        // The two searches for a set bit count from 1, from the left or from the right, so the 0
        // that stays when there is none can't be mistaken for a position. For 0x8000, ff1l gives 1
        // and ff1r gives 16.
        int r = 0;
        bool none = true;
        if (op == Op::ff1l) {
            for (int bit = 15; bit >= 0 && none; --bit)
                if ((v >> bit & 1) != 0) r = 16 - bit, none = false;
        } else if (op == Op::ff1r) {
            for (int bit = 0; bit <= 15 && none; ++bit)
                if ((v >> bit & 1) != 0) r = bit + 1, none = false;
        } else {
            // Looks for the highest bit that differs from the sign and returns its distance from
            // bit 14 as a number from 0 down to -14. For 0x00FF that is bit 7, so the result is
            // -7: the value can be shifted left by 7 without losing its sign. If all bits are
            // alike it is -15, and C is set.
            const int sign = v >> 15 & 1;
            r = -15;
            for (int bit = 14; bit >= 0 && none; --bit)
                if ((v >> bit & 1) != sign) r = bit - 14, none = false;
        }
        set_flags(c, bit_if(none, c));
        set_w(e.ops[1].reg, static_cast<std::uint16_t>(r));
        return;
    }
    default:
        break;
    }
    // Division: quotient to W0, remainder to W1; N and Z say the remainder's sign and zero.
    const int m = e.ops[0].reg;
    const std::uint16_t divisor = w(e.ops[1].reg);
    // The trap is raised before W0, W1 or a flag is written, so they keep their values. The check
    // must also come before the division below, which C++ doesn't define for a zero divisor.
    if (divisor == 0) {
        raise(Trap::math_error);
        return;
    }
    std::int64_t dividend = 0;
    std::int64_t d = 0;
    const bool is_signed = op == Op::div_sw || op == Op::div_sd;
    const bool is_double = op == Op::div_sd || op == Op::div_ud;
    // The long forms take the dividend's high word from the next register up; the short forms use
    // the one register.
    const std::uint32_t raw =
        is_double ? static_cast<std::uint32_t>(w((m + 1) & 15)) << 16 | w(m) : w(m);
    if (is_signed) {
        // The division is done in 64 bits so that the most negative 32-bit dividend divided by -1
        // is still defined. C++ rounds the quotient towards zero and gives the remainder the
        // dividend's sign: -7 / 2 is -3 with a remainder of -1, which sets N.
        dividend = is_double ? static_cast<std::int32_t>(raw) : static_cast<std::int16_t>(raw);
        d = static_cast<std::int16_t>(divisor);
    } else {
        dividend = raw;
        d = divisor;
    }
    const std::int64_t q = dividend / d;
    const std::int64_t r = dividend % d;
    // OV says that the quotient doesn't fit in W0: -32768 / -1 is 32768, one too many for a signed
    // word. W0 and W1 are still written, with the quotient cut to 16 bits.
    const bool overflow = is_signed ? (q < -32768 || q > 32767) : q > 0xFFFF;
    set_w(0, static_cast<std::uint16_t>(q));
    set_w(1, static_cast<std::uint16_t>(r));
    set_flags(n | z | ov, bit_if(is_signed && r < 0, n) | bit_if(r == 0, z) | bit_if(overflow, ov));
}

ZENT_SIM_HOT bool Machine::condition_holds(isa::Condition cond) const {
    return condition_holds_in(cond, sr());
}

// Takes the status as an argument, so decode_into() can try each flag combination without a
// running machine. The signed orders compare N with OV, and the unsigned ones use C as not-borrow.
// After comparing 1 with 0xFFFF, N and OV are clear, so gt holds (1 > -1), while C is clear, so
// leu holds too.
bool Machine::condition_holds_in(isa::Condition cond, std::uint16_t s) {
    const bool C = (s & c) != 0, Z = (s & z) != 0, OV = (s & ov) != 0, N = (s & n) != 0;
    using isa::Condition;
    switch (cond) {
    case Condition::c:
        return C;
    case Condition::z:
        return Z;
    case Condition::n:
        return N;
    case Condition::ov:
        return OV;
    case Condition::nc:
        return !C;
    case Condition::nz:
        return !Z;
    case Condition::nn:
        return !N;
    case Condition::nov:
        return !OV;
    case Condition::gt:
        return !Z && N == OV;
    case Condition::ge:
        return N == OV;
    case Condition::lt:
        return N != OV;
    case Condition::le:
        return Z || N != OV;
    case Condition::gtu:
        return C && !Z;
    case Condition::leu:
        return !C || Z;
    // These four read the upper status bits, which the 16-entry table of a decoded branch doesn't
    // cover. That is why decode_into() leaves them to execute_flow().
    case Condition::oa:
        return (s & 0x8000) != 0;
    case Condition::ob:
        return (s & 0x4000) != 0;
    case Condition::sa:
        return (s & 0x2000) != 0;
    case Condition::sb:
        return (s & 0x1000) != 0;
    }
    return false;
}

// Passes over the next instruction, whose length must be known because it may have two words. The
// caller must already have set next_pc_ to that instruction and counted e.cycles. If cycles is 1
// and cycles_taken is 2, skipping a two-word instruction adds 2 cycles and moves next_pc_ by 4. An
// address beyond the cache counts as one word.
ZENT_SIM_HOT void Machine::skip_next(const Exec& e) {
    int words = 1;
    if (next_pc_ / 2 < cache_.size()) words = exec_at(next_pc_).words;
    cycles_ += static_cast<std::uint64_t>(e.cycles_taken - e.cycles + (words - 1));
    next_pc_ += 2u * static_cast<std::uint32_t>(words);
}

ZENT_SIM_HOT void Machine::execute_branch(const Exec& e) {
    // The four flags are SR's lowest bits and serve directly as an index into the table built by
    // decode_into(). With C and N set the index is 9, so bit 9 of taken decides.
    if ((e.taken >> (sr() & (c | z | ov | n)) & 1) != 0) {
        cycles_ += static_cast<std::uint64_t>(e.cycles_taken - e.cycles);
        next_pc_ = static_cast<std::uint32_t>(e.ops[1].value);
    }
}

// Leaves the address to go to in next_pc_. The caller has set next_pc_ to the following
// instruction, and a branch that isn't taken leaves it there.
template <isa::Operation op> ZENT_SIM_HOT void Machine::execute_flow(const Exec& e) {
    const isa::Instruction_form& f = *e.form;
    const std::uint32_t pc = pc_;
    // The register holds a signed count of words from the following instruction. At pc 0x1000,
    // 0xFFFE means -2, so the target is 0x1002 - 4 = 0x0FFE. The mask keeps the result even and
    // within the program address range.
    auto relative = [&](int reg) {
        return static_cast<std::uint32_t>(static_cast<std::int32_t>(pc + 2) +
                                          2 * static_cast<std::int16_t>(w(reg))) &
               0x7FFFFE;
    };
    switch (op) {
    case Op::bra:
        if (f.slots[0] == S::cond) {
            if (condition_holds(f.condition)) {
                cycles_ += static_cast<std::uint64_t>(e.cycles_taken - e.cycles);
                next_pc_ = static_cast<std::uint32_t>(e.ops[1].value);
            }
        } else {
            next_pc_ = f.slots[0] == S::wn ? relative(e.ops[0].reg)
                                           : static_cast<std::uint32_t>(e.ops[0].value);
        }
        return;
    case Op::rcall:
    case Op::call: {
        // Must come before next_pc_ is overwritten, as until then it still holds the address after
        // the call, which is the return address.
        push_return(next_pc_);
        if (f.slots[0] == S::target)
            next_pc_ = static_cast<std::uint32_t>(e.ops[0].value);
        else
            next_pc_ = op == Op::rcall ? relative(e.ops[0].reg) : w(e.ops[0].reg) & 0xFFFEu;
        return;
    }
    case Op::goto_:
        // A register holds only 16 bits, so a computed target lies in the lowest 64K of program
        // addresses. Its lowest bit is dropped.
        next_pc_ = f.slots[0] == S::target ? static_cast<std::uint32_t>(e.ops[0].value)
                                           : w(e.ops[0].reg) & 0xFFFEu;
        return;
    case Op::retlw:
        store(e.ops[1], e.byte, static_cast<std::uint16_t>(e.ops[0].value));
        next_pc_ = pop_return();
        return;
    case Op::return_:
        next_pc_ = pop_return();
        return;
    case Op::retfie: {
        std::uint16_t high = 0;
        // The second stacked word carries more than the upper address bits: its high byte is SR's
        // low byte and its bit 7 the fourth bit of the priority level. SR's own high byte isn't
        // stacked and is kept.
        next_pc_ = pop_return(&high);
        poke_word(reg::sr, static_cast<std::uint16_t>((sr() & 0xFF00) | high >> 8));
        // Back into a REPEAT loop an interrupt came into: RCOUNT holds the rest, which run()'s
        // general course repeats (run_plain() ends here for it).
        if ((high >> 8 & sr_bit::ra) != 0) {
            repeat_armed_ = true;
            plain_limit_ = 0;
        }
        const std::uint16_t corcon = raw_word(reg::corcon);
        poke_word(reg::corcon,
                  static_cast<std::uint16_t>((high & 0x80) != 0 ? corcon | corcon_ipl3
                                                                : corcon & ~corcon_ipl3));
        // Called after both SR and CORCON are restored, so that the decision rests on the full
        // priority level of the code returned to and not on the handler's.
        refresh_interrupt_due();
        return;
    }
    default: // repeat
        // Stores only the count, cut to 14 bits. Arming the repetition is up to the run loop, as
        // run_plain() does at form_repeat. The count is one less than the number of executions.
        poke_word(reg::rcount,
                  static_cast<std::uint16_t>(
                      (f.slots[0] == S::lit ? e.ops[0].value : w(e.ops[0].reg)) & 0x3FFF));
    }
}

// The instructions that act on the machine as a whole. RESET sets next_pc_ itself and so has to
// run as a form that honours it.
template <isa::Operation op> ZENT_SIM_HOT void Machine::execute_misc(const Exec& e) {
    switch (op) {
    case Op::reset: {
        // The count starts again as on the part, but the run's limit counts on across it.
        const std::uint64_t spent = cycles_before_reset_ + cycles_;
        reset();
        cycles_before_reset_ = spent;
        next_pc_ = 0;
        return;
    }
    case Op::disi:
        poke_word(reg::disicnt, static_cast<std::uint16_t>(e.ops[0].value));
        refresh_interrupt_due();
        return;
    default: // nop, clrwdt, pwrsav: nothing to observe
        return;
    }
}

// Maps an operation to its general form, whatever the operands, except that the shifts are split
// by slot count. Fast::leave makes decode_into() mark the word unsupported. A new operation needs
// a case here as well as a form in the lists the tables are built from.
Machine::Fast Machine::form_for(const isa::Instruction_form& form) {
    switch (form.operation) {
    case Op::add:
        return Fast::alu_add;
    case Op::addc:
        return Fast::alu_addc;
    case Op::sub:
        return Fast::alu_sub;
    case Op::subb:
        return Fast::alu_subb;
    case Op::subr:
        return Fast::alu_subr;
    case Op::subbr:
        return Fast::alu_subbr;
    case Op::and_:
        return Fast::alu_and_;
    case Op::xor_:
        return Fast::alu_xor_;
    case Op::ior:
        return Fast::alu_ior;
    // Wb,Wns,Wnd and Wb,#lit4,Wnd shift by many bits; the other forms by one.
    case Op::sl:
        return form.slot_count == 3 ? Fast::shift_sl
                                    : Fast::unary_sl;
    case Op::lsr:
        return form.slot_count == 3 ? Fast::shift_lsr
                                    : Fast::unary_lsr;
    case Op::asr:
        return form.slot_count == 3 ? Fast::shift_asr
                                    : Fast::unary_asr;
    case Op::rlnc:
        return Fast::unary_rlnc;
    case Op::rrnc:
        return Fast::unary_rrnc;
    case Op::rlc:
        return Fast::unary_rlc;
    case Op::rrc:
        return Fast::unary_rrc;
    case Op::inc:
        return Fast::unary_inc;
    case Op::inc2:
        return Fast::unary_inc2;
    case Op::dec:
        return Fast::unary_dec;
    case Op::dec2:
        return Fast::unary_dec2;
    case Op::neg:
        return Fast::unary_neg;
    case Op::com:
        return Fast::unary_com;
    case Op::clr:
        return Fast::unary_clr;
    case Op::setm:
        return Fast::unary_setm;
    case Op::cp0:
        return Fast::compare_cp0;
    case Op::cp:
        return Fast::compare_cp;
    case Op::cpb:
        return Fast::compare_cpb;
    case Op::cpseq:
        return Fast::compare_cpseq;
    case Op::cpsne:
        return Fast::compare_cpsne;
    case Op::cpsgt:
        return Fast::compare_cpsgt;
    case Op::cpslt:
        return Fast::compare_cpslt;
    case Op::bset:
        return Fast::bits_bset;
    case Op::bclr:
        return Fast::bits_bclr;
    case Op::btg:
        return Fast::bits_btg;
    case Op::btst:
        return Fast::bits_btst;
    case Op::btst_c:
        return Fast::bits_btst_c;
    case Op::btst_z:
        return Fast::bits_btst_z;
    case Op::btsts:
        return Fast::bits_btsts;
    case Op::btsts_c:
        return Fast::bits_btsts_c;
    case Op::btsts_z:
        return Fast::bits_btsts_z;
    case Op::bsw_c:
        return Fast::bits_bsw_c;
    case Op::bsw_z:
        return Fast::bits_bsw_z;
    case Op::btss:
        return Fast::bits_btss;
    case Op::btsc:
        return Fast::bits_btsc;
    case Op::mov:
        return Fast::move_mov;
    case Op::mov_d:
        return Fast::move_mov_d;
    case Op::exch:
        return Fast::move_exch;
    case Op::swap:
        return Fast::move_swap;
    case Op::daw:
        return Fast::move_daw;
    case Op::se:
        return Fast::move_se;
    case Op::ze:
        return Fast::move_ze;
    case Op::tblrdl:
        return Fast::move_tblrdl;
    case Op::tblrdh:
        return Fast::move_tblrdh;
    case Op::tblwtl:
        return Fast::move_tblwtl;
    case Op::tblwth:
        return Fast::move_tblwth;
    case Op::push:
        return Fast::stack_push;
    case Op::pop:
        return Fast::stack_pop;
    case Op::push_d:
        return Fast::stack_push_d;
    case Op::pop_d:
        return Fast::stack_pop_d;
    case Op::push_s:
        return Fast::stack_push_s;
    case Op::pop_s:
        return Fast::stack_pop_s;
    case Op::lnk:
        return Fast::stack_lnk;
    case Op::ulnk:
        return Fast::stack_ulnk;
    case Op::mul:
        return Fast::multiply_divide_mul;
    case Op::mul_uu:
        return Fast::multiply_divide_mul_uu;
    case Op::mul_us:
        return Fast::multiply_divide_mul_us;
    case Op::mul_su:
        return Fast::multiply_divide_mul_su;
    case Op::mul_ss:
        return Fast::multiply_divide_mul_ss;
    case Op::div_sw:
        return Fast::multiply_divide_div_sw;
    case Op::div_sd:
        return Fast::multiply_divide_div_sd;
    case Op::div_uw:
        return Fast::multiply_divide_div_uw;
    case Op::div_ud:
        return Fast::multiply_divide_div_ud;
    case Op::ff1l:
        return Fast::multiply_divide_ff1l;
    case Op::ff1r:
        return Fast::multiply_divide_ff1r;
    case Op::fbcl:
        return Fast::multiply_divide_fbcl;
    // The dsPIC33F's accumulator branches test status bits like any other.
    case Op::bra:
        return Fast::flow_bra;
    case Op::rcall:
        return Fast::flow_rcall;
    case Op::call:
        return Fast::flow_call;
    case Op::goto_:
        return Fast::flow_goto_;
    case Op::return_:
        return Fast::flow_return_;
    case Op::retfie:
        return Fast::flow_retfie;
    case Op::retlw:
        return Fast::flow_retlw;
    case Op::repeat:
        return Fast::flow_repeat;
    case Op::nop:
        return Fast::misc_nop;
    case Op::clrwdt:
        return Fast::misc_clrwdt;
    case Op::reset:
        return Fast::misc_reset;
    case Op::pwrsav:
        return Fast::misc_pwrsav;
    case Op::disi:
        return Fast::misc_disi;
    // The accumulator operations, DO and the others listed here have no semantics in the
    // simulator. Naming them keeps the switch complete, so a compiler that checks enum switches
    // can point out a newly added operation.
    case Op::add_acc:
    case Op::sub_acc:
    case Op::neg_acc:
    case Op::add_to_acc:
    case Op::clr_acc:
    case Op::lac:
    case Op::sac:
    case Op::sac_r:
    case Op::sftac:
    case Op::mac:
    case Op::mpy:
    case Op::mpy_n:
    case Op::msc:
    case Op::movsac:
    case Op::ed:
    case Op::edac:
    case Op::do_loop:
    case Op::divf:
    case Op::e_cores:
        return Fast::leave;
    }
    return Fast::leave;
}

// Builds the table from the same form lists that run_plain() uses for its labels. The table is
// indexed by the value of Fast, so the lists must stand in the order of that enum; a list moved in
// one place would send forms to the wrong handlers. Fast::leave is first and has no handler, so it
// must not be called.
Machine::Handler Machine::handler_of(Fast form) {
#define ZENT_SIM_STRAIGHT_HANDLER(name, member) &call_straight<&Machine::member>,
#define ZENT_SIM_FLOW_HANDLER(name, member) &call<&Machine::member>,
    static constexpr Handler handlers[] = {
        nullptr, ZENT_SIM_PURE_FORMS(ZENT_SIM_STRAIGHT_HANDLER)
                     ZENT_SIM_HOT_STRAIGHT_FORMS(ZENT_SIM_STRAIGHT_HANDLER)
                     ZENT_SIM_HOT_FLOW_FORMS(ZENT_SIM_FLOW_HANDLER)
                         ZENT_SIM_STRAIGHT_FORMS(ZENT_SIM_STRAIGHT_HANDLER)
                             ZENT_SIM_FLOW_FORMS(ZENT_SIM_FLOW_HANDLER)
                                 ZENT_SIM_REPEAT_FORM(ZENT_SIM_FLOW_HANDLER)};
#undef ZENT_SIM_STRAIGHT_HANDLER
#undef ZENT_SIM_FLOW_HANDLER
    return handlers[static_cast<std::size_t>(form)];
}

// step_at's course for the words whose form is not leave, while run()'s checks would let each
// run: the cycle count below the limit, pc a program word's and not until_pc. The hot forms'
// semantics are their handlers' own members, put here by the compiler; each form's code ends
// with its own jump to the next word's form (labels as values, which GCC and Clang take: one
// indirect jump per form predicts better than one for all). The loop walks the decoded words
// themselves: a straight form's next word is its word's neighbour, and the PC is worked out from
// the word where a member needs it. The cycle count stays in a local, and the members see
// cycles_ as they would under step_at (the count after the instruction) wherever they may reach
// a module. A trap raised, a DISI count written, an interrupt due, an event scheduled or a
// RETFIE back into a REPEAT lowers plain_limit_, which ends the loop before the next
// instruction; the end of the last instruction's step (step_exec_, from step_before_ cycles) is
// then run here. Returns at the first word that needs more (pc_ is then its address), or with
// the stop a trap gave.
std::optional<Stop> Machine::run_plain(std::uint64_t cycle_limit, std::uint32_t until_pc) {
    // A repetition armed, or a DISI count to count down, is for the general course.
    if (repeat_armed_ || raw_word(reg::disicnt) != 0) return std::nullopt;
    std::uint32_t pc = pc_;
    // Checked before a pointer into the cache is made from pc. An odd or outside address is left
    // to the caller, with pc_ unchanged.
    if ((pc & 1) != 0 || pc > device_->flash_end) return std::nullopt;
    // Folds the reasons to stop into one number, so the loop makes one comparison for all of them.
    // An interrupt already due sets it to 0, and the first check then leaves before anything runs.
    plain_limit_ = interrupt_due_ ? 0 : std::min(cycle_limit, board_.next_event());
    std::uint64_t cycles = cycles_;
    // No word is at an odd address.
    const Exec* const until = (until_pc & 1) != 0 ? nullptr : &cache_[until_pc / 2];
    const Exec* e = &cache_[pc / 2];
    // Recovers a word's address from its place in the cache: the entry at index 3 is at address 6.
    // This and the loop's pointers hold only while the cache isn't reallocated.
    const auto address_of = [this](const Exec* word) {
        return static_cast<std::uint32_t>(2 * (word - cache_.data()));
    };
    // In the order of Fast: leave, the hot forms, the others, REPEAT.
#define ZENT_SIM_LABEL(name, member) &&form_##name,
#define ZENT_SIM_OTHER_LABEL(name, member) &&other_form,
    // One entry per value of Fast, in its order, since the loop jumps through this table by the
    // word's form. The less frequent forms share the label other_form and go through their
    // handlers instead of having code here.
    static void* const forms[] = {
        &&leave, ZENT_SIM_PURE_FORMS(ZENT_SIM_LABEL) ZENT_SIM_HOT_STRAIGHT_FORMS(ZENT_SIM_LABEL)
                     ZENT_SIM_HOT_FLOW_FORMS(ZENT_SIM_LABEL)
                     ZENT_SIM_STRAIGHT_FORMS(ZENT_SIM_OTHER_LABEL)
                         ZENT_SIM_FLOW_FORMS(ZENT_SIM_OTHER_LABEL) &&form_repeat};
#undef ZENT_SIM_LABEL
#undef ZENT_SIM_OTHER_LABEL
// The limit and the end address are tested before each jump, so the loop stops between
// instructions, with e at the one that hasn't run.
#define ZENT_SIM_NEXT                                                                             \
    if (cycles >= plain_limit_ || e == until) goto leave;                                         \
    goto* forms[static_cast<std::size_t>(e->fast)];
// The word and count of the step a flow form begins.
#define ZENT_SIM_BEGIN_STEP                                                                       \
    step_exec_ = e;                                                                               \
    step_before_ = cycles;
// The next word after a flow form: where it goes, when that is a program word's address.
#define ZENT_SIM_GO(next)                                                                         \
    pc = next;                                                                                    \
    if ((pc & 1) != 0 || pc > device_->flash_end) goto done;                                      \
    e = &cache_[pc / 2];                                                                          \
    ZENT_SIM_NEXT
    ZENT_SIM_NEXT
// A straight form is one word, and its next word is in the flash (decode_at leaves the others to
// run()). At the limit, straight_end works out the step's word and count.
#define ZENT_SIM_STRAIGHT_NEXT                                                                    \
    ++instructions_;                                                                              \
    if (cycles >= plain_limit_) goto straight_end;                                                \
    ++e;                                                                                          \
    if (e == until) goto leave;                                                                   \
    goto* forms[static_cast<std::size_t>(e->fast)];
#define ZENT_SIM_STRAIGHT_CASE(name, member)                                                      \
    form_##name:                                                                                  \
    cycles += e->cycles;                                                                          \
    cycles_ = cycles;                                                                             \
    member(*e);                                                                                   \
    ZENT_SIM_STRAIGHT_NEXT
// A pure form leaves cycles_ behind: no module reads it before the next form that is not pure,
// which stores it, or the loop's end.
#define ZENT_SIM_PURE_CASE(name, member)                                                          \
    form_##name:                                                                                  \
    cycles += e->cycles;                                                                          \
    member(*e);                                                                                   \
    ZENT_SIM_STRAIGHT_NEXT
#define ZENT_SIM_FLOW_CASE(name, member)                                                          \
    form_##name:                                                                                  \
    ZENT_SIM_BEGIN_STEP                                                                           \
    cycles_ = cycles + e->cycles;                                                                 \
    pc_ = address_of(e);                                                                          \
    next_pc_ = pc_ + 2u * e->words;                                                               \
    member(*e);                                                                                   \
    cycles = cycles_;                                                                             \
    ++instructions_;                                                                              \
    ZENT_SIM_GO(next_pc_)
    ZENT_SIM_PURE_FORMS(ZENT_SIM_PURE_CASE)
    ZENT_SIM_HOT_STRAIGHT_FORMS(ZENT_SIM_STRAIGHT_CASE)
    ZENT_SIM_HOT_FLOW_FORMS(ZENT_SIM_FLOW_CASE)
#undef ZENT_SIM_PURE_CASE
#undef ZENT_SIM_STRAIGHT_CASE
#undef ZENT_SIM_STRAIGHT_NEXT
#undef ZENT_SIM_FLOW_CASE
straight_end:
    // Reached after the instruction has run and its cycles have been added, with e still on it.
    // The step's start is therefore the count less its own cycles, and only afterwards does e move
    // on to the word to resume at.
    step_exec_ = e;
    step_before_ = cycles - e->cycles;
    ++e;
    goto leave;
other_form:
    // The other forms through their handlers, which give the next address.
    ZENT_SIM_BEGIN_STEP
    cycles_ = cycles + e->cycles;
    // Flow members read pc_ for relative targets, so it must be current before the handler is
    // called. The local cycle count is reloaded afterwards because the handler may have added
    // cycles for a taken branch or a skip.
    pc_ = address_of(e);
    pc = e->handler(*this, *e, pc_ + 2u * e->words);
    cycles = cycles_;
    ++instructions_;
    ZENT_SIM_GO(pc)
form_repeat: {
    // REPEAT runs here and, where it can, so does the instruction it repeats. The step is recorded
    // first, so that if the loop ends right after it, end_step() is given the REPEAT.
    ZENT_SIM_BEGIN_STEP
    cycles += e->cycles;
    cycles_ = cycles;
    execute_flow<Op::repeat>(*e);
    ++instructions_;
    // The armed state and the RA bit are set before any exit, so the general course finds the
    // repetition waiting if the loop leaves here. The bit in SR is what RETFIE later looks at to
    // resume an interrupted repetition.
    repeat_armed_ = true;
    set_flags(sr_bit::ra, sr_bit::ra);
    e += e->words;
    // What it repeats, when run() would run it next without more ado: no event due and a word
    // of a plain form.
    if (cycles >= plain_limit_ || e->fast == Fast::leave || e->fast == Fast::flow_repeat)
        goto leave;
    // A pure form whose iterations all end before the limit: one after the other, as
    // execute_repeated() would run them (it reads neither RCOUNT nor what a module keeps, and
    // nothing comes due between them).
    if (e->fast <= last_pure) {
        // RCOUNT holds one less than the number of executions: 9 means 10 runs. Adding 1 in
        // unsigned 32 bits keeps the count at least 1, so the loop below runs even for 0.
        const std::uint32_t count = raw_word(reg::rcount) + 1u;
        // The whole repetition must end strictly below the limit, because the loop inside doesn't
        // look at the limit again. The product is taken in 64 bits so that a long repetition can't
        // overflow it.
        if (cycles + std::uint64_t{count} * e->cycles < plain_limit_) {
            const std::uint32_t next = address_of(e) + 2u;
            // The returned address is ignored, as a pure form goes on to its neighbour. Cycles and
            // the instruction count are added once after the loop, which works because nothing run
            // inside it reads them.
            for (std::uint32_t i = 0; i < count; ++i) e->handler(*this, *e, next);
            cycles += std::uint64_t{count} * e->cycles;
            instructions_ += count;
            // The repetition is over, so it has to be disarmed and ended before the next word
            // runs; otherwise that word would be taken for the repeated one.
            repeat_armed_ = false;
            end_repetition();
            ++e;
            ZENT_SIM_NEXT
        }
    }
    // The other forms are repeated by execute_repeated(), which works on the members and not on
    // the locals. The step, pc_ and next_pc_ are therefore set for the repeated instruction first,
    // and the cycle count is read back afterwards. next_pc_ says where to go on.
    step_exec_ = e;
    step_before_ = cycles;
    pc_ = address_of(e);
    next_pc_ = pc_ + 2u * e->words;
    execute_repeated(pc_, *e);
    cycles = cycles_;
    ZENT_SIM_GO(next_pc_)
}
#undef ZENT_SIM_NEXT
#undef ZENT_SIM_BEGIN_STEP
#undef ZENT_SIM_GO
// Here e is the word that hasn't run, and its address becomes the PC. A flow form whose target is
// no program word jumps to done instead, since pc already holds that target and no word in the
// cache stands for it.
leave:
    pc = address_of(e);
done:
    cycles_ = cycles;
    pc_ = pc;
    // A trap or a DISI count that came up in the last instruction still needs the end of that
    // instruction's step. next_pc_ must be set first, because straight forms don't maintain it.
    // The call gets the instruction's address, its word and the count before it, and its stop, if
    // there is one, is the result.
    if (pending_traps_ != 0 || raw_word(reg::disicnt) != 0) {
        next_pc_ = pc;
        return end_step(address_of(step_exec_), *step_exec_, step_before_);
    }
    // No stop of its own: the caller goes on from pc_ by its general course, which deals with
    // whatever ended the loop.
    return std::nullopt;
}

} // namespace sim
