// One builder for the member grids of the integer arithmetic families: the places and the
// setup rules are the same for all of them, only the widening and the operation differ.

#include "support/Member_matrix.h"

#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/expr/Binary_dispatch.h"
#include "compiler/shell/State_creation.h"
#include "compiler/symbols/Operand_resolution.h"
#include "support/Declared_signs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

namespace {

using Texts = std::vector<std::string>;

// A byte or word operand widened to 32 bits, with its sign or with zeros.
std::uint64_t widened(std::uint64_t u, const std::string& kind, bool with_sign) {
    // The signed casts widen to 64 bits, not 32: byte 0x80 becomes 0xFFFFFFFFFFFFFF80 with its
    // sign and 0x80 without. Callers cut the value to the width they need.
    if (kind == "BT")
        return with_sign ? static_cast<std::uint64_t>(static_cast<std::int8_t>(u & 0xFF))
                         : u & 0xFF;
    if (kind == "WD")
        return with_sign ? static_cast<std::uint64_t>(static_cast<std::int16_t>(u & 0xFFFF))
                         : u & 0xFFFF;
    // The other kinds come here, and with_sign has no effect on them. A dword with its top bit set
    // stays a positive 64-bit number, so signed division has to convert it itself.
    return u & 0xFFFFFFFF;
}

// Digit n of a value in decimal.
std::uint64_t decimal_digit(std::uint64_t value, std::uint64_t n) {
    // Digit 0 is the units: 1234 with n = 2 is divided down to 12 and gives 2. A value that
    // reaches 0 ends the loop early, so a count far past the last digit gives 0.
    for (std::uint64_t k = 0; k < n && value != 0; ++k) value /= 10;
    return value % 10;
}

// The routines' n - 1 rounds: the value's low bit into the bottom of the result, the value
// rotated right through the carry that the count's decrement leaves set.
std::uint64_t reversed_bits(std::uint64_t value, std::uint64_t n, unsigned width) {
    // A count of 0 or 1 runs no round and gives 0. With n = 4 the value 6 gives its bits 0, 1, 1
    // in turn, so the result is 3. Each round also sets the top bit, so rounds past the width read
    // ones: value 0, width 16 and n = 18 make 17 rounds, and the last one brings in a 1.
    const std::uint64_t mask = width == 32 ? 0xFFFFFFFF : 0xFFFF;
    const std::uint64_t top = 1ull << (width - 1);
    std::uint64_t result = 0;
    for (std::uint64_t k = 1; k < n; ++k) {
        result = ((result << 1) | (value & 1)) & mask;
        value = (value >> 1) | top;
    }
    return result;
}

bool is_routine_operation(Member_operation operation) {
    return operation == Member_operation::digit || operation == Member_operation::reversal;
}

} // namespace

const std::vector<Member_setup>& in_ram_setup() {
    static const std::vector<Member_setup> setups = {{"in RAM"}};
    return setups;
}

const std::vector<Member_setup>& declared_signed_setup() {
    // The two false values are in_place and same, and the last true is declared_signed. The fields
    // are filled by position, so a new field in Member_setup has to go after these.
    static const std::vector<Member_setup> setups = {
        {"declared signed", Where::ram, Where::ram, Where::ram, false, false, true}};
    return setups;
}

// Slot 0 is the left operand and slot 1 the right one. Their bits differ within a word or a
// register, so a member that mixed up the two bit numbers would read other bits. In the remaining
// places the operand is a bit variable of its own, and the number is 0.
std::uint8_t bit_number(std::size_t slot, Where where) {
    if (where == Where::word_bit) return slot == 0 ? 12 : 5;
    if (where == Where::reg || where == Where::w0 || where == Where::w1) return slot == 0 ? 9 : 3;
    return 0;
}

// The values lie on both sides of the borders at which the reference changes its rule: 31 and 32
// for shift counts, 255 and 256 for counts read as a byte, 65535 and 65536 for 16-bit operands,
// and 2147483648 for the sign of 32 bits.
const std::vector<std::string>& unsigned_member_constants() {
    static const std::vector<std::string> constants = {
        "0",    "1",    "2",     "31",    "32",    "254",   "255",        "256",
        "1023", "1024", "65534", "65535", "65536", "65537", "2147483648", "4294967295"};
    return constants;
}

const std::vector<std::string>& few_unsigned_member_constants() {
    static const std::vector<std::string> constants = {"0",   "1",     "255",
                                                       "256", "65535", "4294967295"};
    return constants;
}

// The kinds stand at fixed distances after the first double underscore, two letters each with two
// characters between them: SSHR__DW__NM__WR gives DW, NM and WR. The name has to have this form,
// as nothing here checks it.
Member_kinds kinds_of(std::string_view name) {
    const std::size_t at = name.find("__") + 2;
    return {std::string(name.substr(at, 2)), std::string(name.substr(at + 4, 2)),
            std::string(name.substr(at + 8, 2))};
}

namespace {

// The 32-bit loop of a shift member, and whether it counts a word (else a byte).
struct Shift_form {
    bool loop = false;
    bool word_count = false;
};

// Which members loop, and how much of the count they read, follows from the three kinds case by
// case and not from one rule. A changed line here moves the expected results of shift_result for
// large counts.
Shift_form shift_form(const std::string& op, const Member_kinds& k, std::uint64_t value) {
    const std::string& l = k.left;
    const std::string& r = k.right;
    const std::string& d = k.dest;
    // A constant count never loops: both flags stay false, and shift_result treats the count as a
    // literal.
    if (r == "NM") return {};
    // Left shifts loop just for a dword destination. A WD shifted by a DW counts only the low
    // byte, so a count of 0x0101 shifts by 1, while a BT shifted by the same DW counts the word
    // and shifts everything out.
    if (op == "SHL" || op == "SSHL")
        return {d == "DW", (l == "BT" && (r == "WD" || r == "DW")) || (l == "WD" && r == "WD")};
    const bool arithmetic = op == "SSHR";
    Shift_form f;
    if (l == "DW") {
        f.loop = true;
        f.word_count = (d == "DW" || d == "WR") && r != "BT";
    } else if (l == "NM") {
        // A constant that does not fit 16 bits needs the loop even for a narrow destination, and
        // the two shifts judge the fit differently. 40000 fits unsigned but not signed, so only
        // SSHR loops; 4294967295 is -1 when signed, so only SHR loops.
        const auto s = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
        f.loop = d == "DW" || (arithmetic ? s < -32768 || s > 32767 : value > 0xFFFF);
    } else if (l == "WD" && d == "DW") {
        f.loop = arithmetic ? r == "WD" || r == "DW" : r == "BT" || r == "WD";
        f.word_count = r == "WD" || r == "DW";
    }
    return f;
}

} // namespace

// The expected result of a shift member, worked out by one of three ways: two constants are
// folded, a looping member shifts at 32 bits, and the others take a literal or a five-bit count,
// mostly at 16 bits. The result is not yet cut to the destination; member_grid's reference does
// that.
std::uint64_t shift_result(std::string_view name, const Shift_operands& x) {
    const std::string op(name.substr(0, name.find("__")));
    const Member_kinds k = kinds_of(name);
    const bool left = op == "SHL" || op == "SSHL";
    const bool arithmetic = op == "SSHR";
    const std::uint64_t v32 = x.value & 0xFFFFFFFF;
    if (k.left == "NM" && k.right == "NM") {
        // Folding takes the count modulo 32, so 1 shifted left by 33 gives 2. A right shift brings
        // in zeros here, for SSHR too.
        const unsigned n = static_cast<unsigned>(x.count & 31);
        return left ? (v32 << n) & 0xFFFFFFFF : v32 >> n;
    }
    // A right shift's operation decides how its value widens, while a left shift follows the
    // declared type of the value.
    const bool with_sign = left ? x.value_signed : arithmetic;
    const Shift_form form = shift_form(op, k, x.value);
    // The value at 32 bits, as the dword forms load it.
    const std::uint64_t wide = widened(x.value, k.left == "NM" ? "DW" : k.left, with_sign);
    const auto shifted32 = [&](std::uint64_t n) -> std::uint64_t {
        // C++ leaves a 32-bit shift by 32 or more undefined, so such counts are answered before
        // the shifts below: all ones for a negative value shifted arithmetically, otherwise 0.
        if (n >= 32) return arithmetic && (wide & 0x80000000) != 0 ? 0xFFFFFFFF : 0;
        if (left) return (wide << n) & 0xFFFFFFFF;
        if (!arithmetic) return (wide & 0xFFFFFFFF) >> n;
        return static_cast<std::uint32_t>(static_cast<std::int32_t>(wide & 0xFFFFFFFF) >>
                                          static_cast<int>(n));
    };
    if (form.loop) {
        const std::uint64_t c16 = k.right == "BI"   ? x.count & 1
                                  : form.word_count ? x.count & 0xFFFF
                                                    : x.count & 0xFF;
        // The 16-bit count works as a signed loop counter. 0 and 0x8001 upwards run no round and
        // leave the value as it is, whereas 0x8000 still counts and shifts everything out. A count
        // read as a byte can only meet the case of 0.
        return shifted32(c16 == 0 || c16 >= 0x8001 ? 0 : c16);
    }
    const bool constant = k.right == "NM";
    const bool dword_value = k.left == "DW" && (left ? k.dest == "DW" : true);
    // A literal, or the count register's low five bits.
    std::uint64_t n = constant ? x.count & 0xFFFFFFFF : x.count & 31;
    if (constant) {
        // Right shifts of a byte take only the low byte of the literal: 256 becomes 0 and leaves
        // the value as it was.
        if (!left && k.left == "BT") n &= 0xFF;
        // A literal of 32 or more gives 0 even when a negative dword is shifted arithmetically;
        // the looping form gives all ones for the same count.
        if (dword_value || (left && k.dest == "DW")) return n >= 32 ? 0 : shifted32(n);
        const bool byte_result = k.dest == "BT" || k.dest == "BI" || k.dest == "WR";
        // Bits of a byte survive past bit 7 only in a wider destination: 1 shifted left by 8 gives
        // 0x100 in a WD and 0 in a BT. An arithmetic shift is held to the last place instead, so
        // the byte 0x80 shifted right by 9 into a BT counts as 7 and gives ones throughout.
        const std::uint64_t width = k.left == "BT" && byte_result ? 8u : 16u;
        if (n >= width) {
            if (!arithmetic) return 0;
            n = width - 1; // the sign in every place
        }
    }
    // A 16-bit form: the value's low 16 bits (a byte widened).
    const std::uint64_t v16 = widened(x.value, k.left == "BT" ? "BT" : "WD", with_sign) & 0xFFFF;
    // A register count can still be 16 to 31 here. A logical shift or a left shift then gives 0,
    // and an arithmetic one stops at 15, which fills all sixteen bits with the sign.
    std::uint64_t r16 = 0;
    if (left)
        r16 = n > 15 ? 0 : (v16 << n) & 0xFFFF;
    else if (!arithmetic)
        r16 = n > 15 ? 0 : v16 >> n;
    else
        r16 = static_cast<std::uint16_t>(static_cast<std::int16_t>(v16) >>
                                         static_cast<int>(n > 15 ? 15 : n));
    // The high word of a dword destination repeats the sign of the 16-bit result: 0xFFFE becomes
    // 0xFFFFFFFE. After the other shifts it stays zero.
    if (k.dest == "DW" && arithmetic && (r16 & 0x8000) != 0) return r16 | 0xFFFF0000;
    return r16;
}

// Builds the test grid of one member in one setup: operand kinds and places first, then the
// destination, then the function that emits the call and the one that gives the expected value.
// False means that the setup does not suit the member's kinds; grid may be partly filled by then
// and has to be dropped.
bool member_grid(std::string_view name, const Member_setup& s, const Member_family& family,
                 Member_grid& grid) {
    const Member_kinds k = kinds_of(name);
    const std::string slot_kinds[2] = {k.left, k.right};
    const Where wheres[2] = {s.left, s.right};
    // One operand used twice needs the same kind on both sides, and one that receives the result
    // needs the kind of the destination. A constant can serve as neither.
    if (s.same && (k.left != k.right || k.left == "NM")) return false;
    if (s.in_place && (k.left != k.dest || k.left == "NM")) return false;
    grid.title = std::string(name) + " (" + s.title + ")";
    // With one slot the operand is declared once, and the functions below read index 0 for both
    // sides.
    const std::size_t slots = s.same ? 1 : 2;
    std::uint8_t bits[2] = {0, 0};
    bool has_constant = false;
    std::set<int> used_registers;
    for (std::size_t i = 0; i < slots; ++i) {
        const std::string& kind = slot_kinds[i];
        const Where where = wheres[i];
        if (kind == "NM") {
            has_constant = true;
            grid.operands.push_back(Kind::constant);
            grid.places.push_back("");
            grid.values.push_back(k.left == "NM" && k.right == "NM" ? family.few_constants
                                                                    : family.constants);
            continue;
        }
        // The empty entry keeps values in step with operands and places, which are read by the
        // same index.
        grid.values.push_back({});
        const bool dword = kind == "DW";
        // A bit is not reached through a pointer, and a numbered bit of a word makes sense for the
        // kind BI alone.
        if (kind == "BI" && where == Where::pointer) return false;
        if (where == Where::word_bit && kind != "BI") return false;
        const bool sign = s.declared_signed;
        switch (where) {
        case Where::ram:
        case Where::far:
        case Where::pointer:
            grid.operands.push_back(kind == "BT"   ? (sign ? Kind::sbyte : Kind::byte)
                                    : kind == "WD" ? (sign ? Kind::sword : Kind::word)
                                    : kind == "BI" ? Kind::bit
                                                   : (sign ? Kind::sdword : Kind::dword));
            grid.places.push_back(where == Where::far       ? "far"
                                  : where == Where::pointer ? "[W3]"
                                                            : "");
            break;
        case Where::word_bit:
            grid.operands.push_back(Kind::word);
            grid.places.push_back("");
            break;
        case Where::reg:
        case Where::w0:
        case Where::w1: {
            // A byte or a bit also occupies a whole word register. The reference picks out the low
            // byte or the numbered bit, so the rest of the register may hold anything. The
            // declared sign plays no part for registers.
            grid.operands.push_back(dword ? Kind::dwreg : Kind::wreg);
            grid.places.push_back(where == Where::reg
                                      ? (dword ? (i == 0 ? "W6" : "W8") : (i == 0 ? "W2" : "W3"))
                                  : where == Where::w0 ? "W0"
                                  : dword              ? "W2"
                                                       : "W1");
            // Two operands in one register would preset each other.
            const int first = std::stoi(grid.places.back().substr(1));
            // A dword claims two registers. With the left in W0 and the right in W1, a DW left
            // takes W0 and W1, so a WD right in W1 is refused; a DW right is placed in W2 and W3
            // instead and passes.
            for (int n = first; n <= first + (dword ? 1 : 0); ++n)
                if (!used_registers.insert(n).second) return false;
            break;
        }
        }
        bits[i] = kind == "BI" ? bit_number(i, where) : 0;
    }
    // Operand places mean nothing to two constants, so a setup that moves the left one out of RAM
    // is refused.
    if (has_constant && k.left == "NM" && k.right == "NM" && s.left != Where::ram) return false;
    // The destination.
    std::uint8_t dest_bit = 0;
    bool byte_in_register = false;
    bool bit_in_register = false;
    const std::string& d = k.dest;
    // A bit of W0 is no destination: W0 is the members' scratch register, and its other bits
    // do not keep their values.
    if (d == "BI" && ((s.in_place && s.left == Where::w0) || (!s.in_place && s.dest == Where::w0)))
        return false;
    // The routines leave a whole word in W0, the wide reversal a dword in W0:W1.
    const bool whole_w0 = is_routine_operation(family.operation);
    const bool w0_pair = family.operation == Member_operation::reversal && family.wide;
    if (d == "WR") {
        // A WR member has no destination argument, so setups that vary the destination do not
        // apply. The register set here is the one the emitted code copies the result to after the
        // call.
        if (s.dest != Where::ram || s.in_place) return false;
        grid.dest = w0_pair ? Kind::dwreg : Kind::wreg;
    } else if (s.in_place) {
        grid.dest = grid.operands[0];
        grid.dest_place = grid.places[0];
        if (d == "BI") dest_bit = bits[0];
    } else {
        switch (s.dest) {
        case Where::ram:
        case Where::far:
        case Where::pointer:
            if (d == "BI" && s.dest == Where::pointer) return false;
            grid.dest = d == "BT"   ? Kind::byte
                        : d == "WD" ? Kind::word
                        : d == "BI" ? Kind::bit
                                    : Kind::dword;
            // A dword result takes W0 to W3: its destination's pointer is another register.
            grid.dest_place = s.dest == Where::far       ? "far"
                              : s.dest == Where::pointer ? (d == "DW" ? "[W10]" : "[W3]")
                                                         : "";
            break;
        case Where::word_bit:
            if (d != "BI") return false;
            grid.dest = Kind::word;
            // Bit 11 is neither of the operand bits 12 and 5, so a result written to an operand's
            // bit number would show.
            dest_bit = 11;
            break;
        case Where::reg:
        case Where::w0:
        case Where::w1:
            if (s.dest == Where::w1) return false;
            grid.dest = d == "DW" ? Kind::dwreg : Kind::wreg;
            grid.dest_place = s.dest == Where::w0 ? "W0" : "";
            // Of a register destination only the byte or the bit is compared: the emitted code
            // isolates it after the call, and the reference returns it in the same form.
            byte_in_register = d == "BT";
            if (d == "BI") {
                bit_in_register = true;
                dest_bit = 6;
            }
            break;
        }
    }
    // A pointer operand or destination takes W3: no register operand may be there.
    const bool pointer = s.left == Where::pointer || s.right == Where::pointer ||
                         (!s.in_place && s.dest == Where::pointer);
    // Every register operand is refused here, whichever register it has. A register destination is
    // not looked at, so the setup with the right operand through W3 can still put its result in a
    // register.
    if (pointer)
        for (std::size_t i = 0; i < slots; ++i)
            if (grid.operands[i] == Kind::wreg || grid.operands[i] == Kind::dwreg) return false;
    const std::string member(name);
    const bool in_place = s.in_place;
    const bool same = s.same;
    const std::string dest_kind = d;
    // Emits the code of one case: the member call, then whatever brings the result to dest in the
    // form the reference expects. The function is kept in grid and runs after member_grid has
    // returned, so it holds copies of what it needs.
    grid.member = [=](const Texts& t, const std::string& dest) {
        Member_arguments a;
        a.left = t[0];
        a.left_bit = bits[0];
        a.right = same ? t[0] : t[1];
        a.right_bit = same ? bits[0] : bits[1];
        if (dest_kind != "WR") a.dest = in_place ? t[0] : dest;
        a.dest_bit = dest_bit;
        call_member(member, with_declared_signs(a));
        // What the harness reads: the low byte of W0, the byte or the bit of W4 alone, or the
        // operand that was the destination.
        const std::string reg = get_w_register_name(dest);
        // The byte result is widened with zeros to match the mask 0xFF in the reference. Results
        // of the digit and reversal routines are moved whole, as the reference returns those
        // uncut.
        if (dest_kind == "WR")
            emit_instruction(w0_pair ? "Mov.d W0," + reg
                                     : (whole_w0 ? "Mov.w W0," : "Ze W0,") + reg);
        if (byte_in_register) emit_instruction("Ze " + reg + "," + reg);
        if (bit_in_register) {
            // The 6 is the dest_bit chosen above for a register destination; the two have to
            // change together.
            emit_instruction("Lsr.w " + reg + ",#6," + reg);
            emit_instruction("And.w " + reg + ",#1," + reg);
        }
        // The member has overwritten its left operand, so a separate dest gets a copy of it only
        // after the call.
        if (in_place && dest != t[0]) {
            if (dest_kind == "DW")
                move_dword_to_dword(t[0], dest);
            else
                move_word_to_word(t[0], dest);
        }
    };
    const std::vector<std::string> operand_kinds(slot_kinds, slot_kinds + 2);
    const Member_operation operation = family.operation;
    const bool sign_extends = family.sign_extends;
    const bool declared_signed = s.declared_signed;
    const bool wide = family.wide;
    // The value and the count as the digit and reversal routines receive them.
    const auto routine_result = [=](const Operands& v) -> std::uint64_t {
        const Value& x = v[0];
        const Value& y = v[same ? 0 : 1];
        const std::string& kind = operand_kinds[0];
        bool wide_value = wide;
        std::uint64_t value = 0;
        if (kind == "NM") {
            // Read as a signed 32-bit number.
            const std::int64_t k = static_cast<std::int32_t>(static_cast<std::uint32_t>(x.v));
            // A constant beyond 16 bits makes the digit routine a 32-bit one, while for a reversal
            // the family alone decides. 65536 is taken whole; 4294967295 reads as -1, stays at 16
            // bits and becomes 65535, whose digit 0 is 5.
            if (operation == Member_operation::digit && (k < -32768 || k > 65535))
                wide_value = true;
            value = static_cast<std::uint64_t>(x.v);
        } else if (kind == "BI") {
            value = (x.u >> bits[0]) & 1;
        } else if (kind == "DW") {
            value = x.u;
        } else {
            value = widened(x.u, kind, declared_signed);
        }
        value &= wide_value ? 0xFFFFFFFF : 0xFFFF;
        // The routines read the count as a byte, so the constant 256 counts as 0.
        const std::uint64_t n = operand_kinds[1] == "BI"   ? (y.u >> bits[same ? 0 : 1]) & 1
                                : operand_kinds[1] == "NM" ? static_cast<std::uint64_t>(y.v) & 0xFF
                                                           : y.u & 0xFF;
        if (operation == Member_operation::digit) return decimal_digit(value, n);
        return reversed_bits(value, n, wide_value ? 32 : 16);
    };
    // A left shift's value widens by its declared type, which a pointer's target lacks.
    const bool value_declared_signed =
        s.declared_signed && (s.left == Where::ram || s.left == Where::far);
    // Masks for the operands handed to shift_result, which does its own widening and needs each
    // value at its own width: a byte of -1 has to arrive as 0xFF. Bits and constants keep 32 bits.
    std::uint64_t widths[2];
    for (std::size_t i = 0; i < 2; ++i)
        widths[i] = slot_kinds[i] == "BT" ? 0xFF : slot_kinds[i] == "WD" ? 0xFFFF : 0xFFFFFFFF;
    // Gives the value that the destination must hold after the call. It widens the operands,
    // computes total in 64 bits and cuts it to the destination only at the end, so the single
    // operations need not care about the width of the result.
    grid.reference = [=](const Operands& v) -> std::int64_t {
        std::uint64_t operand[2] = {0, 0};
        for (std::size_t i = 0; i < 2; ++i) {
            const Value& x = v[same ? 0 : i];
            const std::string& kind = operand_kinds[i];
            if (kind == "NM")
                operand[i] = static_cast<std::uint64_t>(x.v);
            else if (kind == "BI")
                operand[i] = (x.u >> bits[same ? 0 : i]) & 1;
            else
                operand[i] = widened(x.u, kind, sign_extends);
        }
        // Gives sixteen bits of the product from the given place on. Folding matters for large
        // constants: 65537 times 65535 is 0xFFFFFFFF with the high word 0xFFFF, but factors cut to
        // 16 bits would be 1 and 65535, with the high word 0.
        const auto partial = [&](unsigned shift) {
            // Two constants are folded with all their 32 bits.
            if (operand_kinds[0] == "NM" && operand_kinds[1] == "NM")
                return ((operand[0] * operand[1]) & 0xFFFFFFFF) >> shift & 0xFFFF;
            // A DW contributes only its low word here. A byte widens by its declared sign and not
            // by the family's sign_extends, so a signed 0x80 enters as 0xFF80. For 0xFFFF times
            // 0xFFFF the product is 0xFFFE0001, which gives the high word 0xFFFE and the middle
            // word 0xFE00.
            std::uint64_t factor[2];
            for (std::size_t i = 0; i < 2; ++i) {
                const std::string& kind = operand_kinds[i];
                const std::uint64_t u = v[same ? 0 : i].u;
                factor[i] = kind == "BT"   ? widened(u, kind, declared_signed) & 0xFFFF
                            : kind == "BI" ? operand[i]
                                           : operand[i] & 0xFFFF;
            }
            return ((factor[0] * factor[1]) >> shift) & 0xFFFF;
        };
        // Division: unsigned of the 32-bit values, or C's truncating division of the signed
        // ones. A quotient of 16-bit operands is the hardware's 16-bit one (-32768 / -1 is
        // -32768). A divisor 0 leaves the dividend as remainder, and as quotient where the
        // operands fit the 16-bit divide; the 32-bit routines give all ones (1 for a negative
        // dividend, signed).
        const auto divided = [&](bool want_quotient) -> std::uint64_t {
            const auto as_signed = [&](std::size_t i) -> std::int64_t {
                const std::string& kind = operand_kinds[i];
                if (kind == "BI") return static_cast<std::int64_t>(operand[i]);
                if (kind == "NM" || kind == "DW")
                    return static_cast<std::int32_t>(static_cast<std::uint32_t>(operand[i]));
                return static_cast<std::int64_t>(operand[i]); // sign-extended already
            };
            const bool is_signed = sign_extends;
            const std::int64_t a =
                is_signed ? as_signed(0) : static_cast<std::int64_t>(operand[0] & 0xFFFFFFFF);
            std::int64_t b =
                is_signed ? as_signed(1) : static_cast<std::int64_t>(operand[1] & 0xFFFFFFFF);
            // A DW never fits, however small its value, since the kind selects the routine. A
            // constant is judged by its value: 40000 fits an unsigned division but not a signed
            // one.
            const auto fits16 = [&](std::size_t i, std::int64_t x) {
                const std::string& kind = operand_kinds[i];
                if (kind == "DW") return false;
                if (kind != "NM") return true;
                return is_signed ? x >= -32768 && x <= 32767 : x <= 65535;
            };
            // Two constants fold in 32 bits, with a divisor 0 counted as 1.
            if (b == 0 && operand_kinds[0] == "NM" && operand_kinds[1] == "NM") b = 1;
            // The division runs in 64 bits, so -2147483648 / -1 does not overflow and is cut to
            // 0x80000000. A remainder of two constants goes on below; with a divisor of 0 it is
            // taken by 1 and gives 0.
            if (want_quotient && operand_kinds[0] == "NM" && operand_kinds[1] == "NM")
                return static_cast<std::uint64_t>(a / b) & 0xFFFFFFFF;
            // One operand that does not fit is enough for the 32-bit routine. A WD of 7 divided by
            // a WD of 0 gives the quotient 7, but a DW of 7 gives 0xFFFFFFFF.
            const bool short_division = fits16(0, a) && fits16(1, b);
            if (b == 0) {
                if (!want_quotient || short_division) return static_cast<std::uint64_t>(a);
                return is_signed && a < 0 ? 1 : 0xFFFFFFFF;
            }
            if (is_signed && a == -2147483648LL && b == -1)
                return want_quotient ? static_cast<std::uint64_t>(a) : 0;
            std::int64_t q = a / b;
            // The difference shows only in a dword destination, which gets 0xFFFF8000 and not
            // 0x00008000; narrower ones cut both to the same bits.
            if (is_signed && short_division && q == 32768) q = -32768;
            return static_cast<std::uint64_t>(want_quotient ? q : a % b);
        };
        std::uint64_t total = 0;
        switch (operation) {
        case Member_operation::digit:
        case Member_operation::reversal:
            total = routine_result(v);
            // This return has to come before the cut to a byte further down, because the routines
            // fill the whole of W0 or W0:W1.
            if (dest_kind == "WR") return static_cast<std::int64_t>(total);
            break;
        case Member_operation::shift_left:
        case Member_operation::shift_right: {
            // shift_result takes the values before widening, so operand[] serves only for a bit,
            // which is already extracted there.
            const auto raw = [&](std::size_t i) {
                const Value& x = v[same ? 0 : i];
                return operand_kinds[i] == "BI" ? operand[i]
                                                : static_cast<std::uint64_t>(x.v) & 0xFFFFFFFF;
            };
            total = shift_result(member,
                                 {raw(0) & widths[0], raw(1) & widths[1], value_declared_signed});
            break;
        }
        case Member_operation::remainder:
            total = divided(false);
            break;
        case Member_operation::quotient:
            total = divided(true);
            break;
        case Member_operation::sum:
            total = operand[0] + operand[1];
            break;
        case Member_operation::difference:
            // The unsigned wrap is intended: 1 - 2 gives all ones, and the mask below leaves 0xFF,
            // 0xFFFF or 0xFFFFFFFF.
            total = operand[0] - operand[1];
            break;
        case Member_operation::product:
            total = operand[0] * operand[1];
            break;
        case Member_operation::high_word:
            total = partial(16);
            break;
        case Member_operation::middle_word:
            total = partial(8);
            break;
        case Member_operation::bitwise_and:
            total = operand[0] & operand[1];
            break;
        case Member_operation::bitwise_or:
            total = operand[0] | operand[1];
            break;
        case Member_operation::bitwise_xor:
            total = operand[0] ^ operand[1];
            break;
        }
        if (dest_kind == "WR" || byte_in_register) return static_cast<std::int64_t>(total & 0xFF);
        // The part of the destination the result goes to: the rest of an operand that is the
        // destination keeps its value.
        const std::uint64_t part = dest_kind == "BT"   ? 0xFF
                                   : dest_kind == "WD" ? 0xFFFF
                                   : dest_kind == "DW" ? 0xFFFFFFFF
                                                       : 1ull << dest_bit;
        const std::uint64_t result = dest_kind == "BI" ? (total & 1) << dest_bit : total & part;
        // For a WD register holding 0x00FF whose bit 12 is the destination, a result of 1 gives
        // 0x10FF. A byte result of 0x156 in place in a register holding 0x1234 gives 0x1256.
        if (in_place) return static_cast<std::int64_t>((v[0].u & ~part) | result);
        // A bit in a word keeps its position; W4 holds the extracted bit.
        if (dest_kind == "BI" && bit_in_register) return static_cast<std::int64_t>(total & 1);
        return static_cast<std::int64_t>(result);
    };
    return true;
}

const Member_placements& member_placements() {
    using W = Where;
    // Each entry lists the places of left, right and destination, then in_place and same. The
    // destination place of an in-place entry and the right place of a with-itself entry choose
    // nothing and stay at ram. Not every entry suits every member: member_grid refuses those that
    // do not. The named groups must keep the order in which Member_placements declares them.
    static const Member_placements placements{
        .registers = {{"registers", W::reg, W::reg, W::reg},
                      {"left in W0", W::w0, W::ram, W::reg},
                      {"right in W0", W::ram, W::w0, W::ram}},
        .w0_and_w1 = {{"left in W1, right in W0", W::w1, W::w0, W::reg},
                      {"left in W0, right in W1", W::w0, W::w1, W::ram},
                      {"left in W0, right far", W::w0, W::far, W::ram},
                      {"left far, right in W0", W::far, W::w0, W::reg},
                      {"left far, right in W1", W::far, W::w1, W::ram}},
        .w0_destination = {{"into W0", W::ram, W::ram, W::w0},
                           {"registers into W0", W::reg, W::reg, W::w0},
                           {"W0 into W0", W::w0, W::ram, W::w0},
                           {"far into W0", W::far, W::w0, W::w0}},
        .far = {{"all far", W::far, W::far, W::far},
                {"far destination", W::ram, W::ram, W::far},
                {"left far", W::far, W::ram, W::ram},
                {"right far", W::ram, W::far, W::reg}},
        .pointer = {{"left through W3", W::pointer, W::ram, W::ram},
                    {"right through W3", W::ram, W::pointer, W::reg},
                    {"destination through W3", W::ram, W::ram, W::pointer}},
        .bit_positions = {{"bits of words", W::word_bit, W::word_bit, W::word_bit},
                          {"bits of registers", W::reg, W::w0, W::reg},
                          {"bit of W0 and a far bit", W::w0, W::far, W::word_bit},
                          {"bit of W1 and a far bit", W::far, W::w1, W::far}},
        .in_place = {{"in place", W::ram, W::ram, W::ram, true},
                     {"in place far", W::far, W::ram, W::ram, true},
                     {"in place in a register", W::reg, W::ram, W::ram, true},
                     {"in place in W0", W::w0, W::reg, W::ram, true},
                     {"in place, right far", W::ram, W::far, W::ram, true},
                     {"in place bits of words", W::word_bit, W::word_bit, W::ram, true}},
        .with_itself = {{"with itself", W::ram, W::ram, W::ram, false, true},
                        {"with itself in a register", W::reg, W::ram, W::reg, false, true},
                        {"with itself in W0", W::w0, W::ram, W::w0, false, true},
                        {"with itself, far", W::far, W::ram, W::far, false, true}},
    };
    return placements;
}

// Walks every operand pair with every destination: 4 * 4 * 5 = 80 combinations, or 5 * 5 * 5 = 125
// with dword operands. Each must resolve to a registered member whose name starts with prefix; an
// empty prefix leaves the name unchecked. The expectations do not stop the loop, so one run
// reports all failing combinations.
void expect_member_for_every_combination(int code, std::string_view prefix,
                                         bool with_dword_operands) {
    register_generator_members();
    using K = Operand_kind;
    std::vector<K> operands = {K::B, K::C, K::T, K::W};
    if (with_dword_operands) operands.push_back(K::D);
    for (K l : operands)
        for (K r : operands)
            for (K d : {K::A, K::B, K::T, K::W, K::D}) {
                const Binary_outcome outcome = resolve_binary_operation({l, r, d}, code);
                if (!prefix.empty()) {
                    EXPECT_EQ(outcome.member.rfind(prefix, 0), 0u) << outcome.member;
                }
                EXPECT_TRUE(member_registered(outcome.member))
                    << code << " " << combination_text({l, r, d}) << " " << outcome.member;
            }
}
