// Every mnemonic in every operand form, with the expected words composed here from the
// manual's bit fields (opcode bits, B, Wb, the mode and register of Ws and Wd, literals),
// never from the encoder's table.
//
// Rows marked uncertain are encodings that are not confirmed; the encoder's row carries the
// same mark, which the table test checks:
//   - the DSP engine rows: ADD/SUB/NEG Acc, ADD Ws,Acc, LAC, SAC, SAC.R, SFTAC, the MAC class
//     (MAC, MPY, MPY.N, MSC, CLR Acc, MOVSAC, ED, EDAC): the prefetch, write-back and
//     square-form field codes;
//   - DO: the loop-end displacement counted from the DO's address + 4;
//   - DIV.S/U (word and double) and DIVF: the dividend register fields;
//   - FF1R, FBCL opcodes; BSW and BTST Ws,Wb opcodes;
//   - the register-offset mode [Wn+Wb] written as mode 110 (MOV, PUSH, POP).

#include "Encoder_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using isa::Family;
using u32 = std::uint32_t;

// ---- The manual's fields ----

// The opcode bits at the top of the word, as many as the manual writes.
constexpr u32 top(u32 bits, int width) {
    // The width counts leading zeros too, so that the last opcode bit lands in the right place in
    // the 24-bit word. top(0b01000, 5) shifts 8 left by 19 and gives 0x400000; a width of 4 would
    // double it.
    return bits << (24 - width);
}

// The values are the mode bits themselves and go into the word unchanged, so the order matters:
// post-decrement is 2 and post-increment is 3.
enum Mode : u32 {
    direct = 0,
    indirect = 1,
    post_dec = 2,
    post_inc = 3,
    pre_dec = 4,
    pre_inc = 5,
    reg_offset = 6,
};
// For example [w2++] is mode 3 and register 2, giving 0x32.
constexpr u32 ws(Mode m, u32 r) {
    return m << 4 | r;
} // ppp ssss, bits 6-0
// The destination has the same mode and register layout as the source, moved up seven bits. [++w6]
// is 0x56 before the shift and 0x2B00 after it.
constexpr u32 wd(Mode m, u32 r) {
    return (m << 4 | r) << 7;
} // qqq dddd, bits 13-7
constexpr u32 wb(u32 r) {
    return r << 15;
} // wwww, bits 18-15
// Compare, shift, multiply and accumulator forms keep this register here instead of in bits 18-15.
// Using the wrong helper gives a word that is still plausible but names other fields.
constexpr u32 wb11(u32 r) {
    return r << 11;
} // wwww, bits 14-11
// These are the register bits of wd with its mode bits left at zero, for forms whose destination
// is a plain register.
constexpr u32 wnd(u32 r) {
    return r << 7;
} // dddd, bits 10-7
constexpr u32 wn(u32 r) {
    return r;
} // ssss or dddd, bits 3-0
// The byte flag has two positions depending on the form. File register forms use bit 14, while
// register compares and register bit operations use bit 10.
constexpr u32 B = 1u << 14;     // byte operation
constexpr u32 B10 = 1u << 10;   // byte, compare and bit forms
constexpr u32 D = 1u << 13;     // result to f, not WREG
constexpr u32 Z11 = 1u << 11;   // .z of the bit-test forms
constexpr u32 acc_b = 1u << 15; // accumulator B
// The two leading ones fall on the mode bits, so a literal up to 15 reads as mode 6 and one from
// 16 as mode 7. Instructions with this form therefore have no register-offset source.
constexpr u32 lit5(u32 k) {
    return 0b11u << 5 | k;
} // Ws field written 11kkkkk
constexpr u32 lit4(u32 k) {
    return 0b100u << 4 | k;
} // shift amount, 100kkkk
constexpr u32 lit10(u32 k) {
    return k << 4;
}
// The mask keeps the sign bits of a negative number out of the opcode. It also makes -1 and 65535
// the same field, 0xFFFF0.
constexpr u32 lit16(std::int32_t k) {
    return (static_cast<u32>(k) & 0xFFFF) << 4;
}
constexpr u32 lit8(std::int32_t k) {
    return (static_cast<u32>(k) & 0xFF) << 4;
}
// Four-bit two's complement: -3 becomes 0xD and lands at 0x680.
constexpr u32 slit4(std::int32_t k) {
    return (static_cast<u32>(k) & 0xF) << 7;
}
// The leading 01 marks the literal form of the accumulator shift, because a register operand
// leaves bit 6 clear. -16 gives 0x70 and +16 gives 0x50.
constexpr u32 slit6(std::int32_t k) {
    return 0b01u << 6 | (static_cast<u32>(k) & 0x3F);
}
constexpr u32 bit_ws(u32 b) {
    return b << 12;
}
// f,#bit4: bbbf ffff ffff fffb. bbb (15-13) are the bit number's low three bits; f<12:1> is in
// bits 12-1; bit 0 is f<0> of a byte operation, the bit number's bit 3 of a word operation
// (whose f is even).
constexpr u32 bit_f(u32 f, u32 b) {
    // For address 0x802, bit 3 gives 0x6802 and bit 11 gives 0x6803. Bit 0 can carry the bit
    // number's top bit because a word address does not need it.
    return (b & 7) << 13 | (f & 0x1FFE) | (b >> 3 & 1);
}
constexpr u32 bit_f_byte(u32 f, u32 b) {
    // All 13 address bits are kept, and the bit number must be below 8. Address 0x803 with bit 7
    // gives 0xE803.
    return (b & 7) << 13 | (f & 0x1FFF);
}
constexpr u32 f16(u32 f) {
    // Bit 0 of the address is dropped, so these forms reach even addresses up to 0xFFFE in 15
    // bits. 0x802 becomes 0x4010.
    return (f >> 1) << 4;
}
// [Wn+slit10]: k<9:6> in bits 18-15, k<5:3> in 13-11, k<2:0> in 6-4 (words for .w).
constexpr u32 slit10(std::int32_t k) {
    // The masking turns a negative offset into ten-bit two's complement before it is split in
    // three. For -3 the value is 0x3FD, the parts are 15, 7 and 5, and the result is 0x7B850.
    const u32 v = static_cast<u32>(k) & 0x3FF;
    return (v >> 6 & 0xF) << 15 | (v >> 3 & 7) << 11 | (v & 7) << 4;
}
// Branch displacement: words from the address after the branch.
constexpr u32 branch(u32 target, u32 at) {
    // The subtraction is signed so that a backward branch gives a negative count, which the mask
    // then cuts to 16 bits. From 0x1000, target 0x1100 gives 127, or 0x007F, and target 0x400
    // gives -1537, or 0xF9FF.
    return static_cast<u32>(
               (static_cast<std::int32_t>(target) - static_cast<std::int32_t>(at) - 2) / 2) &
           0xFFFF;
}

// MAC class: 1100 0mmm A?xx yyii iijj jjaa and the squares 1111 00mm A?xx yyii iijj jjaa.
constexpr u32 no_prefetch = 0b0100;
// The absent prefetch and the absent write-back both have nonzero codes, so a bare instruction
// must still set them. "mac w4*w5, a" is 0xC00112, not 0xC00000.
constexpr u32 no_write_back = 0b10;
// The two destination fields hold the register number minus 4, so W4 to W7 are 0 to 3. The product
// codes in the rows below are 000 for w4*w5, 001 for w4*w6, 010 for w4*w7, 100 for w5*w6, 101 for
// w5*w7 and 110 for w6*w7.
constexpr u32 mac(u32 mmm, u32 a, u32 xx, u32 iiii, u32 yy, u32 jjjj, u32 aa) {
    return top(0b11000, 5) | mmm << 16 | a << 15 | xx << 12 | yy << 10 | iiii << 6 | jjjj << 2 | aa;
}
// With both factors equal, two bits name the register, again as its number minus 4. The last two
// bits then separate operations instead of describing a write-back: 00 for mac and 01 for mpy, and
// with bit 14 set, 11 for ed and 10 for edac.
constexpr u32 square(u32 mm, u32 a, u32 xx, u32 iiii, u32 yy, u32 jjjj, u32 aa) {
    return top(0b111100, 6) | mm << 16 | a << 15 | xx << 12 | yy << 10 | iiii << 6 | jjjj << 2 | aa;
}

// Rows are built by listing values in this order, so moving a member silently changes the meaning
// of the rows that give all of them.
struct Case {
    std::string line;
    u32 word;
    // A value here also says that the instruction takes two words, because the test derives the
    // expected word count from it.
    std::optional<u32> second = std::nullopt;
    // This must equal the mark on the encoder's own row, so confirming an encoding means changing
    // both places.
    bool uncertain = false;
    Family family = Family::pic24f;
    // The address matters only for relative targets, and must agree with the one used to work out
    // the expected displacement.
    u32 address = 0x1000;
};

class Table {
  public:
    std::vector<Case> cases;
    void add(std::string line, u32 word) { cases.push_back({std::move(line), word}); }
    void add2(std::string line, u32 word, u32 second) {
        cases.push_back({std::move(line), word, second});
    }
    void unsure(std::string line, u32 word) {
        cases.push_back({std::move(line), word, std::nullopt, true});
    }
    // Rows for the DSP engine count as uncertain unless the caller passes false, the reverse of
    // the other helpers.
    void dsp(std::string line, u32 word, bool uncertain = true) {
        cases.push_back({std::move(line), word, std::nullopt, uncertain, Family::dspic33f});
    }
};

void alu_rows(Table& t) {
    struct Alu {
        const char* m;
        u32 three; // 5 bits: Wb,Ws,Wd and Wb,#lit5,Wd
        // A zero stands for a missing literal form: subr and subbr have none, and the loop leaves
        // those rows out for them.
        u32 lit;   // 9 bits: #lit10,Wn (0: none)
        u32 file;  // 9 bits: f {,WREG}
    };
    const Alu alu[] = {
        {"add", 0b01000, 0b1011'0000'0, 0b1011'0100'0},
        {"addc", 0b01001, 0b1011'0000'1, 0b1011'0100'1},
        {"sub", 0b01010, 0b1011'0001'0, 0b1011'0101'0},
        {"subb", 0b01011, 0b1011'0001'1, 0b1011'0101'1},
        {"and", 0b01100, 0b1011'0010'0, 0b1011'0110'0},
        {"xor", 0b01101, 0b1011'0010'1, 0b1011'0110'1},
        {"ior", 0b01110, 0b1011'0011'0, 0b1011'0111'0},
        {"subr", 0b00010, 0, 0b1011'1101'0},
        {"subbr", 0b00011, 0, 0b1011'1101'1},
    };
    for (const Alu& a : alu) {
        const std::string m = a.m;
        const u32 file = top(a.file, 9);
        const u32 three = top(a.three, 5);
        // In these tables the symbol cnt stands for address 0x802 and odd for 0x803. Without a
        // WREG operand the result goes back to the file register, which sets the D bit.
        t.add(m + " cnt", file | D | 0x802);
        t.add(m + ".w cnt, WREG", file | 0x802);
        t.add(m + ".b odd", file | B | D | 0x803);
        t.add(m + ".b odd, wreg", file | B | 0x803);
        // The largest even address that fits the 13-bit file field.
        t.add(m + " 8190", file | D | 8190);
        if (a.lit != 0) {
            const u32 lit = top(a.lit, 9);
            t.add(m + " #1000, w5", lit | lit10(1000) | wn(5));
            t.add(m + ".w #1023, w15", lit | lit10(1023) | wn(15));
            // A byte literal may be written signed or unsigned, and -1 and 255 must give the same
            // eight bits. A word literal uses the full ten bits, up to 1023.
            t.add(m + ".b #-1, W3", lit | B | lit8(-1) | wn(3));
            t.add(m + ".b #255, w0", lit | B | lit8(255) | wn(0));
        }
        // Operands are written as Wb, Ws, Wd, while the word holds Wb, Wd, Ws from the top down.
        // For add this composes 0x400000, 0x8000, 0x1180 and 0x32 into 0x4091B2.
        t.add(m + " w1, [w2++], [w3--]", three | wb(1) | wd(post_dec, 3) | ws(post_inc, 2));
        t.add(m + ".b w4, [--w5], [++w6]", three | wb(4) | B | wd(pre_inc, 6) | ws(pre_dec, 5));
        t.add(m + ".w w7, w8, [w9]", three | wb(7) | wd(indirect, 9) | ws(direct, 8));
        t.add(m + " w10, #31, w11", three | wb(10) | wd(direct, 11) | lit5(31));
        t.add(m + ".b w0, #0, [w15++]", three | wb(0) | B | wd(post_inc, 15) | lit5(0));
    }
    // The forms the compiler writes.
    t.add("Add.w W0,W1,W12", top(0b01000, 5) | wb(0) | wd(direct, 12) | ws(direct, 1));
    t.add("Sub.w W1,W0,[W15]", top(0b01010, 5) | wb(1) | wd(indirect, 15) | ws(direct, 0));
    t.add("Subb.w #0,W3", top(0b1011'0001'1, 9) | wn(3));
    // Register W0 in direct mode is all zero bits, so neither the Wb nor the Wd field appears in
    // the expected word.
    t.add("And.w W0,#1,W0", top(0b01100, 5) | lit5(1));
    // Known words.
    t.add("add w0, w1, w2", 0x400101);
    // A whole number does not depend on the helpers above, so it also catches a mistake in them
    // that the encoder happens to share. Here the literal 1 contributes 0x61 and every other field
    // is zero.
    t.add("sub w0, #1, w0", 0x500061);
}

void accumulator_arithmetic_rows(Table& t) {
    // The accumulator-only operations share one opcode and differ in bits 14-12: 000 for add, 011
    // for sub and 001 for neg. Bit 15 selects accumulator B.
    const u32 acc_op = top(0b1100'1011, 8);
    t.dsp("add a", acc_op);
    t.dsp("add b", acc_op | acc_b);
    t.dsp("sub b", acc_op | acc_b | 0b011u << 12);
    t.dsp("neg a", acc_op | 0b001u << 12);
    const u32 add_ws = top(0b1100'1001, 8);
    t.dsp("add [w4++], #-3, b", add_ws | acc_b | slit4(-3) | ws(post_inc, 4));
    t.dsp("add w5, a", add_ws | ws(direct, 5));
    // The offset register sits in bits 14-11 here, because bit 15 is needed for the accumulator.
    t.dsp("add [w4+w2], a", add_ws | wb11(2) | ws(reg_offset, 4));
    // On a PIC24, and with a size suffix, A is a symbol like any other.
    t.add("add a", top(0b1011'0100'0, 9) | D | 0x804);
    t.cases.push_back(
        {"add.w a", top(0b1011'0100'0, 9) | D | 0x804, std::nullopt, false, Family::dspic33f});
}

void rotate_and_unary_rows(Table& t) {
    struct Unary {
        const char* m;
        u32 reg;  // 9 bits: Ws,Wd
        u32 file; // 9 bits: f {,WREG}
    };
    const Unary unary[] = {
        {"sl", 0b1101'0000'0, 0b1101'0100'0},   {"lsr", 0b1101'0001'0, 0b1101'0101'0},
        {"asr", 0b1101'0001'1, 0b1101'0101'1},  {"rlnc", 0b1101'0010'0, 0b1101'0110'0},
        {"rrnc", 0b1101'0011'0, 0b1101'0111'0}, {"rlc", 0b1101'0010'1, 0b1101'0110'1},
        {"rrc", 0b1101'0011'1, 0b1101'0111'1},  {"inc", 0b1110'1000'0, 0b1110'1100'0},
        {"inc2", 0b1110'1000'1, 0b1110'1100'1}, {"dec", 0b1110'1001'0, 0b1110'1101'0},
        {"dec2", 0b1110'1001'1, 0b1110'1101'1}, {"neg", 0b1110'1010'0, 0b1110'1110'0},
        {"com", 0b1110'1010'1, 0b1110'1110'1},
    };
    // These operations share one layout, so a table row needs just the two opcodes, and each form
    // is tried with different modes for source and destination.
    for (const Unary& u : unary) {
        const std::string m = u.m;
        const u32 reg = top(u.reg, 9);
        const u32 file = top(u.file, 9);
        t.add(m + " cnt", file | D | 0x802);
        t.add(m + " cnt, WREG", file | 0x802);
        t.add(m + ".b odd", file | B | D | 0x803);
        t.add(m + ".b odd, WREG", file | B | 0x803);
        t.add(m + " w1, w2", reg | wd(direct, 2) | ws(direct, 1));
        t.add(m + ".b [w3++], [w4--]", reg | B | wd(post_dec, 4) | ws(post_inc, 3));
        t.add(m + ".w [--w5], [++w6]", reg | wd(pre_inc, 6) | ws(pre_dec, 5));
        t.add(m + " [w7], [w8]", reg | wd(indirect, 8) | ws(indirect, 7));
    }
    struct Shift {
        const char* m;
        u32 op; // 9 bits
    };
    for (const Shift& s :
         {Shift{"sl", 0b1101'1101'0}, Shift{"lsr", 0b1101'1110'0}, Shift{"asr", 0b1101'1110'1}}) {
        const std::string m = s.m;
        const u32 op = top(s.op, 9);
        // The first register written is the value to shift and goes to bits 14-11, the second is
        // the shift count in bits 3-0, and the result register is in bits 10-7.
        t.add(m + " w1, w2, w3", op | wb11(1) | wnd(3) | wn(2));
        t.add(m + " w4, #15, w5", op | wb11(4) | wnd(5) | lit4(15));
        t.add(m + ".w w0, #0, w0", op | lit4(0));
    }
    // The known word breaks down into 0xDE8000 for the opcode, 0x80 for W1 and 0x4F for the shift
    // by 15.
    t.add("Asr.w W0,#15,W1", 0xDE80CF);
    t.add("Sl.w W0,#2,W0", 0xDD0042);
    t.add("Inc.w W1,W1", 0xE80081);
    t.add("Dec.w W1,W1", 0xE90081);
    t.add("inc cnt", 0xEC2802);
}

void clear_and_set_rows(Table& t) {
    for (const auto& [m, file, reg] : {std::tuple{"clr", 0b1110'1111'0u, 0b1110'1011'0u},
                                       std::tuple{"setm", 0b1110'1111'1u, 0b1110'1011'1u}}) {
        const std::string name = m;
        t.add(name + " cnt", top(file, 9) | D | 0x802);
        t.add(name + ".b odd", top(file, 9) | B | D | 0x803);
        // The operand WREG selects the working register by leaving the D bit clear, and the
        // address field stays zero.
        t.add(name + " WREG", top(file, 9));
        t.add(name + ".b wreg", top(file, 9) | B);
        t.add(name + " w0", top(reg, 9) | wd(direct, 0));
        t.add(name + ".b [w1++]", top(reg, 9) | B | wd(post_inc, 1));
        t.add(name + ".w [--w15]", top(reg, 9) | wd(pre_dec, 15));
    }
    // WREG0 is an ordinary symbol for address 0, so unlike WREG it keeps the D bit set. Both name
    // the same register, but the words differ.
    t.add("Clr.w WREG0", top(0b1110'1111'0, 9) | D | 0);
    t.add("clr.b 0x800", 0xEF6800);
    t.add("clr w0", 0xEB0000);
}

// A compare writes no result, so its file form has no D bit.
void compare_rows(Table& t) {
    t.add("cp0 cnt", top(0b1110'0010'0, 9) | 0x802);
    t.add("cp0.b odd", top(0b1110'0010'0, 9) | B | 0x803);
    t.add("cp0 w1", top(0b1110'0000, 8) | ws(direct, 1));
    t.add("cp0.b [w2++]", top(0b1110'0000, 8) | B10 | ws(post_inc, 2));
    for (const auto& [m, file, reg] : {std::tuple{"cp", 0b1110'0011'0u, 0b1110'0001'0u},
                                       std::tuple{"cpb", 0b1110'0011'1u, 0b1110'0001'1u}}) {
        const std::string name = m;
        t.add(name + " cnt", top(file, 9) | 0x802);
        t.add(name + ".b odd", top(file, 9) | B | 0x803);
        t.add(name + " w1, [w2++]", top(reg, 9) | wb11(1) | ws(post_inc, 2));
        // The byte flag is in bit 10 for the register form, whereas the file form two rows above
        // uses bit 14.
        t.add(name + ".b w3, w4", top(reg, 9) | wb11(3) | B10 | ws(direct, 4));
        t.add(name + " w5, #31", top(reg, 9) | wb11(5) | lit5(31));
        t.add(name + ".b w6, #0", top(reg, 9) | wb11(6) | B10 | lit5(0));
    }
    // The compare-and-skip instructions take two plain registers, so the second one fills just
    // bits 3-0 and no mode is given.
    for (const auto& [m, op] :
         {std::pair{"cpseq", 0b1110'0111'1u}, std::pair{"cpsne", 0b1110'0111'0u},
          std::pair{"cpsgt", 0b1110'0110'0u}, std::pair{"cpslt", 0b1110'0110'1u}}) {
        const std::string name = m;
        t.add(name + " w1, w2", top(op, 9) | wb11(1) | wn(2));
        t.add(name + ".b w15, w0", top(op, 9) | wb11(15) | B10 | wn(0));
        t.add(name + ".w w3, w4", top(op, 9) | wb11(3) | wn(4));
    }
    t.add("cp0 w0", 0xE00000);
}

void bit_rows(Table& t) {
    for (const auto& [m, reg, file] : {std::tuple{"bset", 0b1010'0000u, 0b1010'1000u},
                                       std::tuple{"bclr", 0b1010'0001u, 0b1010'1001u},
                                       std::tuple{"btg", 0b1010'0010u, 0b1010'1010u}}) {
        const std::string name = m;
        // With a register or indirect operand the bit number has its own four-bit field in bits
        // 15-12, so no bits have to be shared with the address.
        t.add(name + " w1, #15", top(reg, 8) | bit_ws(15) | ws(direct, 1));
        t.add(name + ".b [w2], #7", top(reg, 8) | bit_ws(7) | B10 | ws(indirect, 2));
        t.add(name + ".w [w3++], #0", top(reg, 8) | ws(post_inc, 3));
        t.add(name + " cnt, #3", top(file, 8) | bit_f(0x802, 3));
        t.add(name + " cnt, #11", top(file, 8) | bit_f(0x802, 11));
        t.add(name + ".b odd, #7", top(file, 8) | bit_f_byte(0x803, 7));
    }
    // Bit 10 of the word at 0x222: its low three bits are 2, giving 0x4000, and its top bit goes
    // to bit 0, so the operand part is 0x4223.
    t.add("Bset.w U1STA, #PP_UTXEN", top(0b1010'1000, 8) | bit_f(0x222, 10));
    t.add("Bset.w SR,#0", top(0b1010'1000, 8) | bit_f(0x42, 0));
    t.add("bclr SR, #0", 0xA90042);

    const u32 btst_f = top(0b1010'1011, 8);
    t.add("btst cnt, #12", btst_f | bit_f(0x802, 12));
    t.add("btst.b odd, #1", btst_f | bit_f_byte(0x803, 1));
    const u32 btst_ws = top(0b1010'0011, 8);
    t.add("btst.z w1, #3", btst_ws | bit_ws(3) | Z11 | ws(direct, 1));
    t.add("btst.c [w2++], #15", btst_ws | bit_ws(15) | ws(post_inc, 2));
    // Without a suffix, and with .w, the test goes to the Z flag just as with .z. The same default
    // holds for btsts and bsw.
    t.add("btst w3, #4", btst_ws | bit_ws(4) | Z11 | ws(direct, 3));
    t.add("btst.w [w3], #4", btst_ws | bit_ws(4) | Z11 | ws(indirect, 3));
    const u32 btst_wb = top(0b1010'0101, 8);
    // Here the bit number comes from a register in bits 14-11, so the flag choice moves from bit
    // 11 to bit 15, with 1 for Z.
    t.unsure("btst.z w1, w2", btst_wb | 1u << 15 | wb11(2) | ws(direct, 1));
    t.unsure("btst.c [w3], w4", btst_wb | wb11(4) | ws(indirect, 3));
    t.unsure("btst w5, w6", btst_wb | 1u << 15 | wb11(6) | ws(direct, 5));

    t.add("btsts cnt, #0", top(0b1010'1100, 8) | bit_f(0x802, 0));
    t.add("btsts.b odd, #6", top(0b1010'1100, 8) | bit_f_byte(0x803, 6));
    const u32 btsts_ws = top(0b1010'0100, 8);
    t.add("btsts.z w1, #1", btsts_ws | bit_ws(1) | Z11 | ws(direct, 1));
    t.add("btsts.c [w2--], #9", btsts_ws | bit_ws(9) | ws(post_dec, 2));
    t.add("btsts w2, #2", btsts_ws | bit_ws(2) | Z11 | ws(direct, 2));

    const u32 bsw = top(0b1010'1101, 8);
    t.unsure("bsw.c w1, w2", bsw | wb11(2) | ws(direct, 1));
    t.unsure("bsw.z [w3], w4", bsw | 1u << 15 | wb11(4) | ws(indirect, 3));
    t.unsure("bsw w5, w6", bsw | 1u << 15 | wb11(6) | ws(direct, 5));

    // The skip instructions set no status flag, so there is no C or Z choice, and an operand
    // without a suffix means a word.
    for (const auto& [m, reg, file] : {std::tuple{"btss", 0b1010'0110u, 0b1010'1110u},
                                       std::tuple{"btsc", 0b1010'0111u, 0b1010'1111u}}) {
        const std::string name = m;
        t.add(name + " cnt, #1", top(file, 8) | bit_f(0x802, 1));
        t.add(name + ".w cnt, #15", top(file, 8) | bit_f(0x802, 15));
        t.add(name + ".b odd, #7", top(file, 8) | bit_f_byte(0x803, 7));
        t.add(name + " w1, #3", top(reg, 8) | bit_ws(3) | ws(direct, 1));
        t.add(name + " [w2++], #15", top(reg, 8) | bit_ws(15) | ws(post_inc, 2));
    }
    // A bit number without '#', and status-bit equates that share a condition's name.
    t.add("Btsc.w W0,0", top(0b1010'0111, 8) | ws(direct, 0));
    t.add("Btss.w W0,0", 0xA60000);
    t.add("bset SR, C", top(0b1010'1000, 8) | bit_f(0x42, 0));
    t.add("btsc SR, Z", top(0b1010'1111, 8) | bit_f(0x42, 1));
    // DC is bit 8, so its low three bits are zero and its top bit sets bit 0, turning the address
    // part 0x42 into 0x43.
    t.add("btss SR, #DC", top(0b1010'1110, 8) | bit_f(0x42, 8));
}

void move_rows(Table& t) {
    const u32 mov_f = top(0b1011'1111'1, 9);
    t.add("mov cnt", mov_f | D | 0x802);
    t.add("mov.b odd", mov_f | B | D | 0x803);
    t.add("mov cnt, WREG", mov_f | 0x802);
    t.add("Mov.b odd,WREG", mov_f | B | 0x803);
    // Bit 13 is fixed to 1 in this opcode and is not a choice of destination, which is why it is
    // written here as part of the opcode instead of as D.
    const u32 mov_wreg_f = top(0b1011'0111'1, 9) | 1u << 13;
    t.add("mov WREG, cnt", mov_wreg_f | 0x802);
    t.add("Mov.b WREG,odd", mov_wreg_f | B | 0x803);
    // Moves between a file register and any working register have a 15-bit address field, so they
    // reach 0xFFFE, beyond the 13-bit range of the other file forms.
    t.add("mov cnt, w1", top(0b10000, 5) | f16(0x802) | wn(1));
    t.add("mov top, w15", top(0b10000, 5) | f16(0xFFFE) | wn(15));
    t.add("mov w2, far", top(0b10001, 5) | f16(0x2000) | wn(2));
    t.add("Mov.w W0,SR", top(0b10001, 5) | f16(0x42));
    t.add("mov 0x800, w0", 0x804000);
    t.add("mov w0, 0x800", 0x884000);
    t.add("mov #0x1234, w2", top(0b0010, 4) | lit16(0x1234) | wn(2));
    t.add("mov #0x1234, w2", 0x212342);
    // A 16-bit literal may be given anywhere from -32768 to 65535, and the rows below try both
    // ends.
    t.add("Mov.w #-1,W0", top(0b0010, 4) | lit16(-1));
    t.add("mov #65535, w15", top(0b0010, 4) | lit16(65535) | wn(15));
    t.add("mov #-32768, w4", top(0b0010, 4) | lit16(-32768) | wn(4));
    const u32 mov_b_lit = top(0b1011'0011'1100, 12);
    t.add("mov.b #-1, w3", mov_b_lit | lit8(-1) | wn(3));
    t.add("mov.b #255, w15", mov_b_lit | lit8(255) | wn(15));
    t.add("mov.b #0x1, w0", 0xB3C010);

    const u32 mov_disp_ld = top(0b10010, 5);
    const u32 mov_disp_st = top(0b10011, 5);
    // The source text gives the offset in bytes, but the word form stores it in words: +6 becomes
    // 3. The byte form stores it unscaled, so the limits are -1024 to 1022 for words and -512 to
    // 511 for bytes.
    t.add("mov [w4+6], w0", mov_disp_ld | slit10(3) | wnd(0) | wn(4));
    t.add("mov.b [w4-3], w1", mov_disp_ld | B | slit10(-3) | wnd(1) | wn(4));
    t.add("mov [w1-1024], w2", mov_disp_ld | slit10(-512) | wnd(2) | wn(1));
    t.add("mov [w1+1022], w2", mov_disp_ld | slit10(511) | wnd(2) | wn(1));
    t.add("mov.b [w1+511], w2", mov_disp_ld | B | slit10(511) | wnd(2) | wn(1));
    t.add("mov.b [w1-512], w2", mov_disp_ld | B | slit10(-512) | wnd(2) | wn(1));
    t.add("mov [w14+16], w1", mov_disp_ld | slit10(8) | wnd(1) | wn(14));
    t.add("mov [w14+2], w0", 0x90001E);
    // In a store the base register is in bits 10-7 and the source in bits 3-0, the opposite of a
    // load. W14 therefore appears as 0x700 here and as 0xE in the load above.
    t.add("mov w0, [w14+2]", 0x980710);
    t.add("mov.b w3, [w5-1]", mov_disp_st | B | slit10(-1) | wnd(5) | wn(3));
    t.add("mov w6, [w7+200]", mov_disp_st | slit10(100) | wnd(7) | wn(6));

    const u32 mov_ea = top(0b01111, 5);
    t.add("mov w0, w1", 0x780080);
    t.add("mov w0, w1", mov_ea | wd(direct, 1) | ws(direct, 0));
    t.add("mov.b [w1++], [w2--]", mov_ea | B | wd(post_dec, 2) | ws(post_inc, 1));
    t.add("mov.w [--w3], [++w4]", mov_ea | wd(pre_inc, 4) | ws(pre_dec, 3));
    t.add("mov [w5], w6", mov_ea | wd(direct, 6) | ws(indirect, 5));
    t.add("Mov.w W0,[++W14]", mov_ea | wd(pre_inc, 14) | ws(direct, 0));
    t.add("mov [w4], w0", mov_ea | ws(indirect, 4));
    t.unsure("mov [w2+w3], w4", mov_ea | wb(3) | wd(direct, 4) | ws(reg_offset, 2));
    t.unsure("mov.b w5, [w6+w7]", mov_ea | wb(7) | B | wd(reg_offset, 6) | ws(direct, 5));
    // Both operands use W2 as offset because the word has one offset register field, at bits
    // 18-15.
    t.unsure("mov [w1+w2], [w3+w2]", mov_ea | wb(2) | wd(reg_offset, 3) | ws(reg_offset, 1));

    // Double moves have separate opcodes for load and store. In a load the plain even register is
    // the destination in bits 10-7; in a store it is the source in bits 3-0 and the other operand
    // takes the full mode field.
    const u32 mov_d_ld = top(0b1011'1110'0, 9);
    const u32 mov_d_st = top(0b1011'1110'1, 9);
    t.add("mov.d w0, w2", mov_d_ld | wnd(2) | ws(direct, 0));
    t.add("mov.d [w1++], w4", mov_d_ld | wnd(4) | ws(post_inc, 1));
    t.add("mov.d [w3], w14", mov_d_ld | wnd(14) | ws(indirect, 3));
    t.add("mov.d w6, [w15++]", mov_d_st | wd(post_inc, 15) | wn(6));
    t.add("mov.d w10, [--w2]", mov_d_st | wd(pre_dec, 2) | wn(10));
    t.add("mov.d w8, [w15++]", 0xBE9F88);
    t.add("mov.d [--w15], w8", 0xBE044F);
}

void stack_rows(Table& t) {
    // Pushing or popping a working register is a mov through the stack pointer W15: push writes to
    // [w15++] and pop reads from [--w15]. These rows therefore reuse the mov opcode, and the
    // encoder must fill in the implied operand.
    const u32 mov_ea = top(0b01111, 5);
    // The file register forms have opcodes of their own and hold the 16-bit address unshifted,
    // unlike mov with its halved address.
    t.add("push cnt", top(0b1111'1000, 8) | 0x802);
    t.add("Push.w top", top(0b1111'1000, 8) | 0xFFFE);
    t.add("push w0", 0x781F80);
    t.add("Push.w W3", mov_ea | wd(post_inc, 15) | ws(direct, 3));
    t.add("push [w1++]", mov_ea | wd(post_inc, 15) | ws(post_inc, 1));
    t.unsure("push [w1+w2]", mov_ea | wb(2) | wd(post_inc, 15) | ws(reg_offset, 1));
    t.add("Push.d W2", top(0b1011'1110'1, 9) | wd(post_inc, 15) | wn(2));
    t.add("push.s", top(0b1111'1110'1010, 12));
    t.add("pop cnt", top(0b1111'1001, 8) | 0x802);
    t.add("Pop.w top", top(0b1111'1001, 8) | 0xFFFE);
    t.add("pop w8", 0x78044F);
    t.add("Pop.w W3", mov_ea | wd(direct, 3) | ws(pre_dec, 15));
    t.add("pop [w1]", mov_ea | wd(indirect, 1) | ws(pre_dec, 15));
    t.unsure("pop [w3+w4]", mov_ea | wb(4) | wd(reg_offset, 3) | ws(pre_dec, 15));
    t.add("Pop.d W4", top(0b1011'1110'0, 9) | wnd(4) | ws(pre_dec, 15));
    t.add("pop.s", top(0b1111'1110'1000, 12));
    t.add("lnk #0", 0xFA0000);
    // The frame size is a 14-bit field whose value must be even, which makes 16382 the largest.
    t.add("lnk #16382", top(0b1111'1010'00, 10) | 16382);
    t.add("ulnk", top(0b1111'1010'1, 9));
}

void register_rows(Table& t) {
    t.add("exch w1, w2", top(0b1111'1101'0, 9) | wnd(2) | wn(1));
    t.add("exch.w w15, w0", top(0b1111'1101'0, 9) | wnd(0) | wn(15));
    t.add("swap w3", top(0b1111'1101'1, 9) | wn(3));
    t.add("swap.b w4", top(0b1111'1101'1, 9) | B | wn(4));
    t.add("Swap.b W0", top(0b1111'1101'1, 9) | B);
    // A comma straight after the mnemonic is accepted and gives the same word as a blank.
    t.add("Swap.b,W0", top(0b1111'1101'1, 9) | B);
    t.add("daw.b w5", top(0b1111'1101'0100, 12) | wn(5));
    // The instruction works on a byte in either spelling, so the suffix changes no bit.
    t.add("daw w6", top(0b1111'1101'0100, 12) | wn(6));
    t.add("se w1, w2", top(0b1111'1011'0, 9) | wnd(2) | ws(direct, 1));
    t.add("se [w3++], w4", top(0b1111'1011'0, 9) | wnd(4) | ws(post_inc, 3));
    t.add("ze w0, w0", 0xFB8000);
    // These extend a byte to a word, and the opcode fixes that, so no byte flag is set even though
    // the source is a byte.
    t.add("Ze [W1],W1", top(0b1111'1011'1, 9) | wnd(1) | ws(indirect, 1));
    t.add("ze [--w5], w6", top(0b1111'1011'1, 9) | wnd(6) | ws(pre_dec, 5));
    for (const auto& [m, op] :
         {std::pair{"tblrdl", 0b1011'1010'0u}, std::pair{"tblrdh", 0b1011'1010'1u},
          std::pair{"tblwtl", 0b1011'1011'0u}, std::pair{"tblwth", 0b1011'1011'1u}}) {
        const std::string name = m;
        // The table instructions take the full source and destination modes. In a read the source
        // is the pointer into program memory, while in a write the destination is.
        t.add(name + " [w1], w2", top(op, 9) | wd(direct, 2) | ws(indirect, 1));
        t.add(name + ".b [w0++], [w12++]", top(op, 9) | B | wd(post_inc, 12) | ws(post_inc, 0));
        t.add(name + ".w w3, [w4]", top(op, 9) | wd(indirect, 4) | ws(direct, 3));
    }
    t.add("tblrdl [w0], w1", 0xBA0090);
    t.add("Tblrdl.b [W0++],[W12++]",
          top(0b1011'1010'0, 9) | B | wd(post_inc, 12) | ws(post_inc, 0));
}

void multiply_divide_rows(Table& t) {
    t.add("mul cnt", top(0b1011'1100'0, 9) | 0x802);
    t.add("mul.b odd", top(0b1011'1100'0, 9) | B | 0x803);
    // WREG2 is the memory address of W2, which is 4 because each working register takes two bytes.
    t.add("Mul WREG2", top(0b1011'1100'0, 9) | 4);
    // The flag is set for the two variants whose second factor is unsigned, since the five-bit
    // literal is unsigned. The result takes two registers, so the destination is even.
    for (const auto& [m, op, has_lit] :
         {std::tuple{"mul.uu", 0b1011'1000'0u, true}, std::tuple{"mul.us", 0b1011'1000'1u, false},
          std::tuple{"mul.su", 0b1011'1001'0u, true},
          std::tuple{"mul.ss", 0b1011'1001'1u, false}}) {
        const std::string name = m;
        t.add(name + " w0, w1, w2", top(op, 9) | wb11(0) | wnd(2) | ws(direct, 1));
        t.add(name + " w4, [w5++], w14", top(op, 9) | wb11(4) | wnd(14) | ws(post_inc, 5));
        if (has_lit) t.add(name + " w3, #31, w4", top(op, 9) | wb11(3) | wnd(4) | lit5(31));
    }
    t.add("mul.uu w0, w1, w2", 0xB80101);
    t.add("Mul.uu W0,[W1],W2", top(0b1011'1000'0, 9) | wnd(2) | ws(indirect, 1));

    // DIV: 1101 1000 Uttt tvvv vW00 ssss; t = the dividend's high word (double only).
    const u32 div_s = top(0b1101'1000'0, 9);
    const u32 div_u = top(0b1101'1000'1, 9);
    const u32 double_word = 1u << 6;
    t.unsure("div.sw w3, w4", div_s | wnd(3) | wn(4));
    t.unsure("div.s w0, w2", div_s | wnd(0) | wn(2));
    // A double dividend names its even low register, and the next one holds the high word: for w2
    // the fields are 3 in bits 14-11 and 2 in bits 10-7, with bit 6 set.
    t.unsure("div.sd w2, w5", div_s | wb11(3) | wnd(2) | double_word | wn(5));
    t.unsure("div.uw w6, w7", div_u | wnd(6) | wn(7));
    t.unsure("div.u w8, w9", div_u | wnd(8) | wn(9));
    t.unsure("div.ud w4, w6", div_u | wb11(5) | wnd(4) | double_word | wn(6));
    t.dsp("divf w8, w9", top(0b1101'1001'0, 9) | wb11(8) | wn(9));

    t.add("ff1l w1, w2", top(0b1100'1111'1, 9) | wnd(2) | ws(direct, 1));
    t.unsure("ff1r [w3++], w4", top(0b1100'1111'0, 9) | wnd(4) | ws(post_inc, 3));
    t.unsure("fbcl [w5], w6", top(0b1101'1111'0, 9) | wnd(6) | ws(indirect, 5));
}

void flow_rows(Table& t) {
    // This must equal the default address in Case, because the rows added here do not pass one.
    constexpr u32 at = 0x1000;
    t.add("bra start", top(0b0011'0111, 8) | branch(0x400, at));
    t.add("bra 1f", top(0b0011'0111, 8) | branch(0x1100, at));
    // A branch to itself is -1 word, since the count starts at the following instruction.
    t.add("Bra $", top(0b0011'0111, 8) | 0xFFFF);
    // Some conditions are second names for the same code: geu is c, ltu is nc, eq is z and neq is
    // nz. The code occupies bits 19-16.
    const std::pair<const char*, u32> conditions[] = {
        {"ov", 0b0000},  {"c", 0b0001},   {"z", 0b0010},   {"n", 0b0011},   {"le", 0b0100},
        {"lt", 0b0101},  {"leu", 0b0110}, {"nov", 0b1000}, {"nc", 0b1001},  {"nz", 0b1010},
        {"nn", 0b1011},  {"gt", 0b1100},  {"ge", 0b1101},  {"gtu", 0b1110}, {"geu", 0b0001},
        {"ltu", 0b1001}, {"eq", 0b0010},  {"neq", 0b1010},
    };
    for (const auto& [cc, code] : conditions) {
        t.add(std::string("bra ") + cc + ", 1f", top(0b0011, 4) | code << 16 | branch(0x1100, at));
        std::string upper = cc;
        // The arithmetic works because the condition names consist of lower-case letters alone.
        for (char& c : upper) c = static_cast<char>(c - 'a' + 'A');
        t.add("Bra " + upper + ",1b", top(0b0011, 4) | code << 16 | branch(0x0F00, at));
    }
    // The accumulator conditions belong to the DSP engine but their encoding is not marked as
    // uncertain, hence the explicit false.
    for (const auto& [cc, code] : {std::pair{"oa", 0b1100u}, std::pair{"ob", 0b1101u},
                                   std::pair{"sa", 0b1110u}, std::pair{"sb", 0b1111u}})
        t.dsp(std::string("bra ") + cc + ", 1f", top(0b0000, 4) | code << 16 | branch(0x1100, at),
              false);
    // A blank where the comma belongs, and a condition that is also a symbol's name.
    t.add("Bra NZ 1b", top(0b0011'1010, 8) | branch(0x0F00, at));
    t.add("Bra Z 2f", top(0b0011'0010, 8) | branch(0x1110, at));
    // The target is 6 past the branch, and taking off the 2 for the branch itself leaves 4
    // addresses, or 2 words.
    t.add("Bra C $ + 6", top(0b0011'0001, 8) | 2);
    t.add("bra C, start", top(0b0011'0001, 8) | branch(0x400, at));
    t.add("bra w3", top(0b0000'0001'0110, 12) | wn(3));
    t.add("rcall start", top(0b0000'0111, 8) | branch(0x400, at));
    t.add("rcall 1f", top(0b0000'0111, 8) | branch(0x1100, at));
    t.add("rcall w4", top(0b0000'0001'0010, 12) | wn(4));
    t.add2("call start", top(0b0000'0010, 8) | 0x0400, 0);
    // The symbol high is 0x012346. The first word holds the low 16 bits unshifted and the second
    // word holds the remaining seven upper bits.
    t.add2("call high", top(0b0000'0010, 8) | 0x2346, 0x01);
    t.add2("goto high", top(0b0000'0100, 8) | 0x2346, 0x01);
    // The highest even program address, which fills the field in both words.
    t.add2("goto 0x7FFFFE", top(0b0000'0100, 8) | 0xFFFE, 0x7F);
    t.add("call w5", top(0b0000'0001'0000, 12) | wn(5));
    t.add("goto w6", top(0b0000'0001'0100, 12) | wn(6));
    t.add("return", top(0b0000'0110, 8));
    t.add("retfie", top(0b0000'0110'01, 10));
    t.add("retlw #1023, w1", top(0b0000'0101'0, 9) | lit10(1023) | wn(1));
    // The byte form takes a signed or unsigned 8-bit literal, the word form ten bits, as for the
    // literal arithmetic forms.
    t.add("retlw.b #-128, w2", top(0b0000'0101'0, 9) | B | lit8(-128) | wn(2));
    t.add("retlw #0, w0", 0x050000);
    t.add("repeat #17", 0x090011);
    t.add("Repeat #16383", top(0b0000'1001'00, 10) | 16383);
    t.add("Repeat W2", top(0b0000'1001'1000, 12) | wn(2));
    // DO: the second word counts words from the instruction after the DO.
    const auto do_offset = [](u32 target) {
        return static_cast<u32>(
                   (static_cast<std::int32_t>(target) - static_cast<std::int32_t>(at + 4)) / 2) &
               0xFFFF;
    };
    // These rows are pushed directly because they need a second word, the uncertain mark and the
    // dsPIC family together, which none of the adding functions offers.
    t.cases.push_back(
        {"do #5, 1f", top(0b0000'1000'00, 10) | 5, do_offset(0x1100), true, Family::dspic33f});
    t.cases.push_back({"do w3, start", top(0b0000'1000'1000, 12) | wn(3), do_offset(0x400), true,
                       Family::dspic33f});
    t.cases.push_back({"do #16383, 1f", top(0b0000'1000'00, 10) | 16383, do_offset(0x1100), true,
                       Family::dspic33f});
}

void control_rows(Table& t) {
    t.add("nop", 0x000000);
    t.add("nopr", top(0b1111'1111, 8)); // 1111 1111 xxxx xxxx xxxx xxxx, written 0
    t.add("clrwdt", top(0b1111'1110'0110, 12));
    t.add("reset", top(0b1111'1110, 8));
    t.add("pwrsav #1", top(0b1111'1110'0100, 12) | 1);
    t.add("PwrSav #0", 0xFE4000);
    // This spelling takes no operand and must give the same word as "pwrsav #0".
    t.add("Sleep", top(0b1111'1110'0100, 12)); // as the library writes it: PWRSAV #0
    t.add("disi #16383", top(0b1111'1100'00, 10) | 16383);
    t.add("Disi #0", 0xFC0000);
}

void dsp_rows(Table& t) {
    const u32 lac = top(0b1100'1010, 8);
    // The optional shift is signed, from -8 to 7, and is zero when left out, so the next row has
    // no bits for it.
    t.dsp("lac [w4++], #-8, a", lac | slit4(-8) | ws(post_inc, 4));
    t.dsp("lac w5, b", lac | acc_b | ws(direct, 5));
    t.dsp("lac [w6+w8], #7, b", lac | acc_b | wb11(8) | slit4(7) | ws(reg_offset, 6));
    const u32 sac = top(0b1100'1100, 8);
    // A store names the accumulator first and the destination last. The destination still uses the
    // low mode and register field that is the source in lac.
    t.dsp("sac a, #-2, [w3++]", sac | slit4(-2) | ws(post_inc, 3));
    t.dsp("sac b, w7", sac | acc_b | ws(direct, 7));
    const u32 sac_r = top(0b1100'1101, 8);
    t.dsp("sac.r a, #1, [w0]", sac_r | slit4(1) | ws(indirect, 0));
    t.dsp("sac.r b, [w1+w2]", sac_r | acc_b | wb11(2) | ws(reg_offset, 1));
    const u32 sftac = top(0b1100'1000, 8);
    t.dsp("sftac a, #-16", sftac | slit6(-16));
    t.dsp("sftac b, #16", sftac | acc_b | slit6(16));
    // A register count leaves bit 6 clear, which is what separates it from the literal form.
    t.dsp("sftac a, w3", sftac | wn(3));

    // Prefetch codes: [W8]/[W10] 0000, +=2 0001, +=4 0010, +=6 0011, none 0100, -=6 0101,
    // -=4 0110, -=2 0111; [W9]/[W11] the same plus 1000; [W9+W12]/[W11+W12] 1100. Write-back:
    // W13 00, [W13]+=2 01, none 10.
    t.dsp("mac w4*w5, a", mac(0b000, 0, 0, no_prefetch, 0, no_prefetch, no_write_back));
    t.dsp("mac w4*w5, a, [w8]+=2, w4, [w10]+=2, w5", mac(0b000, 0, 0, 0b0001, 1, 0b0001, 0b10));
    // Traced field by field: w6*w7 is 110, b sets bit 15, [w9]-=2 is 0111 plus 1000, w6 is 2,
    // [w11+w12] is 1100, w7 is 3, and the write-back to w13 is 00.
    t.dsp("mac w6*w7, b, [w9]-=2, w6, [w11+w12], w7, w13",
          mac(0b110, 1, 2, 0b1111, 3, 0b1100, 0b00));
    // W10 belongs to the second prefetch, so with no first prefetch the written operand must skip
    // to the later fields, leaving the first code at "none" and its register at zero.
    t.dsp("mac w5*w6, a, [w10]-=6, w7, [w13]+=2", mac(0b100, 0, 0, no_prefetch, 3, 0b0101, 0b01));
    t.dsp("mac w4*w7, b, [w8], w5", mac(0b010, 1, 1, 0b0000, 0, no_prefetch, no_write_back));
    t.dsp("mac w5*w7, a, [w9]+=6, w4", mac(0b101, 0, 0, 0b1011, 0, no_prefetch, no_write_back));
    t.dsp("mac w4*w6, a, [w9+w12], w4, [w11]-=4, w6", mac(0b001, 0, 0, 0b1100, 2, 0b1110, 0b10));
    t.dsp("mac w4*w4, a, [w8]+=4, w5", square(0b00, 0, 1, 0b0010, 0, no_prefetch, 0b00));
    t.dsp("mac w7*w7, b", square(0b11, 1, 0, no_prefetch, 0, no_prefetch, 0b00));
    // mpy shares its opcode with mac and is told apart by 11 in the write-back bits, a code that
    // mac does not use. It therefore has no write-back operand.
    t.dsp("mpy w4*w5, a", mac(0b000, 0, 0, no_prefetch, 0, no_prefetch, 0b11));
    t.dsp("mpy w4*w6, b, [w8]+=2, w6", mac(0b001, 1, 2, 0b0001, 0, no_prefetch, 0b11));
    t.dsp("mpy w6*w6, a", square(0b10, 0, 0, no_prefetch, 0, no_prefetch, 0b01));
    t.dsp("mpy w5*w5, b, [w9]+=2, w4, [w10], w7", square(0b01, 1, 0, 0b1001, 3, 0b0000, 0b01));
    // Bit 14 turns mpy into mpy.n and mac into msc; the remaining fields keep their places.
    t.dsp("mpy.n w4*w5, a, [w9]-=4, w7", mac(0b000, 0, 3, 0b1110, 0, no_prefetch, 0b11) | 1u << 14);
    t.dsp("msc w6*w7, b, [w8]+=2, w4, [w10]-=2, w5, [w13]+=2",
          mac(0b110, 1, 0, 0b0001, 1, 0b0111, 0b01) | 1u << 14);
    t.dsp("msc w4*w5, a", mac(0b000, 0, 0, no_prefetch, 0, no_prefetch, no_write_back) | 1u << 14);
    const u32 movsac = top(0b1100'0111, 8);
    // No product is formed, so bits 18-16 are part of the opcode. The unused second prefetch still
    // needs its "none" code.
    t.dsp("movsac a, [w8]+=2, w4", movsac | 0b0001u << 6 | no_prefetch << 2 | no_write_back);
    t.dsp("movsac b, [w9], w5, [w11]+=4, w6, w13",
          movsac | acc_b | 1u << 12 | 2u << 10 | 0b1000u << 6 | 0b1010u << 2 | 0b00);
    const u32 clr_acc = top(0b1100'0011, 8);
    t.dsp("clr a", clr_acc | no_prefetch << 6 | no_prefetch << 2 | no_write_back);
    t.dsp("clr b, [w8]+=2, w6, [w10]+=2, w7, [w13]+=2",
          clr_acc | acc_b | 2u << 12 | 3u << 10 | 0b0001u << 6 | 0b0001u << 2 | 0b01);
    // Both prefetches are required here. The destination register written last goes into the first
    // destination field, in bits 13-12, and the second stays zero.
    t.dsp("ed w4*w4, a, [w8]+=2, [w10]+=2, w4",
          square(0b00, 0, 0, 0b0001, 0, 0b0001, 0b11) | 1u << 14);
    t.dsp("edac w5*w5, b, [w9]-=2, [w11]+=6, w6",
          square(0b01, 1, 2, 0b1111, 0, 0b1011, 0b10) | 1u << 14);
}

// A new group of rows takes effect only once it is called here. The table is built afresh on each
// call, so the tests share no state.
std::vector<Case> encoding_table() {
    Table t;
    alu_rows(t);
    accumulator_arithmetic_rows(t);
    rotate_and_unary_rows(t);
    clear_and_set_rows(t);
    compare_rows(t);
    bit_rows(t);
    move_rows(t);
    stack_rows(t);
    register_rows(t);
    multiply_divide_rows(t);
    flow_rows(t);
    control_rows(t);
    dsp_rows(t);
    return t.cases;
}

// Comparing text instead of numbers makes a failed check print both words in hexadecimal. The
// buffer has room for the prefix, all eight digits of a 32-bit value and the terminator.
std::string hex(u32 v) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%06X", v);
    return text;
}

TEST(InstructionEncoder, EveryFormEncodesToItsManualWords) {
    for (const Case& c : encoding_table()) {
        // The traced line appears in the message of any failure below, so a failing row can be
        // found among the many that run in one loop.
        SCOPED_TRACE(c.line);
        const isa::Encoding e = encode_line(c.line, c.family, c.address);
        ASSERT_TRUE(e.ok()) << e.error;
        // The symbols in the table all have known values. A leftover fixup would mean that a field
        // is still empty and the comparison pointless.
        ASSERT_TRUE(e.fixups.empty());
        // The count is checked before the second word is compared.
        ASSERT_EQ(e.word_count, c.second ? 2 : 1);
        EXPECT_EQ(hex(e.words[0]), hex(c.word));
        if (c.second) {
            EXPECT_EQ(hex(e.words[1]), hex(*c.second));
        }
        EXPECT_EQ(e.form->uncertain, c.uncertain);
    }
}

TEST(InstructionEncoder, EveryRowOfTheTableIsReachedByTheEncodingTable) {
    std::set<const isa::Instruction_form*> reached;
    for (const Case& c : encoding_table()) {
        const isa::Encoding e = encode_line(c.line, c.family, c.address);
        // Rows are identified by their address in the encoder's table. A line that fails to encode
        // is passed over because the test above already reports it.
        if (e.ok()) reached.insert(e.form);
    }
    for (const isa::Instruction_form& form : isa::instruction_forms()) {
        // A row is excused only if the E cores are its sole families; one shared with another
        // family must have a line in the table.
        if (form.families == isa::on_e_cores) continue;
        EXPECT_TRUE(reached.count(&form) != 0) << form.mnemonic << " with " << int(form.slot_count)
                                               << " operands, opcode " << hex(form.opcode);
    }
}

// A word bit instruction on an odd file register names bit b of the byte at f, which is bit b+8
// of the word at f-1: the same word, by the bbbf ffff ffff fffb layout.
TEST(InstructionEncoder, WordBitInstructionsOnAnOddAddressNameTheByteAbove) {
    const std::pair<const char*, u32> file_forms[] = {
        {"bset", 0b1010'1000},  {"bclr", 0b1010'1001}, {"btg", 0b1010'1010},  {"btst", 0b1010'1011},
        {"btsts", 0b1010'1100}, {"btss", 0b1010'1110}, {"btsc", 0b1010'1111},
    };
    for (const auto& [m, op] : file_forms) {
        const std::string name = m;
        for (u32 b = 0; b < 8; ++b) {
            const std::string odd = name + ".w odd, #" + std::to_string(b);
            const std::string even = name + " cnt, #" + std::to_string(b + 8);
            // With bset and bit 3 this is 0xA80000, 0x6000, 0x802 and 1, or 0xA86803. The odd
            // address and the bit number from 8 up both end in a 1 in bit 0, which is why the two
            // spellings meet.
            const u32 word = top(op, 8) | (b & 7) << 13 | (0x802 & 0x1FFE) | 1;
            EXPECT_EQ(hex(encode_line(odd).words[0]), hex(word)) << odd;
            EXPECT_EQ(hex(encode_line(even).words[0]), hex(word)) << even;
        }
        // The byte form of the same address is bit b of that byte, with f<0> in bit 0.
        EXPECT_EQ(hex(encode_line(name + ".b odd, #3").words[0]),
                  hex(top(op, 8) | 3u << 13 | 0x803))
            << name;
    }
    // Bit 3 gives 0x6000, and the odd address gives 0x1200 plus 1, together 0x7201. Bit 11 at the
    // even address gives the same.
    EXPECT_EQ(hex(encode_line("btsts.w 0x1201, #0x3").words[0]), "0xAC7201");
    EXPECT_EQ(hex(encode_line("btsts 0x1200, #11").words[0]), "0xAC7201");
}

TEST(InstructionEncoder, MnemonicsInAnyLetterCase) {
    for (const char* line : {"MOV.B #1, W0", "Mov.b #1,w0", "mov.B #1, w0", "mOv.b #0x1, W0"}) {
        const isa::Encoding e = encode_line(line);
        ASSERT_TRUE(e.ok()) << line << ": " << e.error;
        EXPECT_EQ(e.words[0], 0xB3C010u) << line;
    }
    // Case is ignored for the size suffix and the condition as well as for the name itself.
    EXPECT_EQ(encode_line("BTSC.W w0, #0").words[0], 0xA70000u);
    EXPECT_EQ(encode_line("Bra nZ, 1f").words[0], top(0b0011'1010, 8) | branch(0x1100, 0x1000));
}

TEST(InstructionEncoder, BranchDisplacementsForwardBackwardAndAtTheLimit) {
    struct Case {
        u32 address;
        u32 target;
        std::int32_t words;
    };
    // Both ends of the 16-bit range are included: 0x11000 is (0x10000 - 2) / 2, or 32767 words
    // ahead, and 0x10002 seen from 0x20000 is 32768 words back.
    const Case cases[] = {
        {0x1000, 0x1002, 0},     {0x1000, 0x1000, -1},     {0x1000, 0x1004, 1},
        {0x1000, 0x0F00, -129},  {0x1000, 0x11000, 32767}, {0x20000, 0x10002, -32768},
        {0x7FFF00, 0x7FFF10, 7},
    };
    for (const Case& c : cases) {
        const std::string target = std::to_string(c.target);
        for (const char* m : {"bra ", "bra nz, ", "rcall "}) {
            const isa::Encoding e = encode_line(m + target, Family::pic24f, c.address);
            ASSERT_TRUE(e.ok()) << m << target << ": " << e.error;
            // The low 16 bits are compared alone because the three instructions differ in their
            // opcodes.
            EXPECT_EQ(e.words[0] & 0xFFFF, static_cast<u32>(c.words) & 0xFFFF) << m << target;
        }
    }
    // One word past each limit must be refused. The message gives the distance in words, not the
    // address.
    const isa::Encoding too_far = encode_line("bra 0x11002", Family::pic24f, 0x1000);
    EXPECT_EQ(too_far.error, "branch target out of range: 32768 words (allowed -32768 to 32767)");
    const isa::Encoding too_far_back = encode_line("rcall 0x10000", Family::pic24f, 0x20000);
    EXPECT_EQ(too_far_back.error,
              "branch target out of range: -32769 words (allowed -32768 to 32767)");
    EXPECT_EQ(encode_line("bra z, 0x1001").error, "branch target at an odd address: 4097");
}

// Values the driver cannot know yet come back as fixups; insert_field puts them in later
// with the same result as encoding the known value.
TEST(InstructionEncoder, UnknownValuesBecomeFixupsOfTheirField) {
    struct Case {
        const char* line;
        const char* known; // the same instruction with the value written out
        isa::Field_kind field;
        std::int64_t value;
        // The tag tells which unknown value a fixup waits for: 7 for the symbol ext throughout,
        // and 9 for the tbloffset expression.
        int tag;
        Family family = Family::pic24f;
    };
    using K = isa::Field_kind;
    const Case cases[] = {
        {"mov #tbloffset(start), w1", "mov #0x0400, w1", K::lit16, 0x400, 9},
        {"mov #ext, w1", "mov #0xABCD, w1", K::lit16, 0xABCD, 7},
        {"mov.b #ext, w2", "mov.b #-2, w2", K::lit8, -2, 7},
        {"add.b #ext, w0", "add.b #200, w0", K::lit8, 200, 7},
        {"add #ext, w0", "add #1000, w0", K::lit10, 1000, 7},
        {"add w1, #ext, w2", "add w1, #17, w2", K::lit5, 17, 7},
        {"call ext", "call high", K::addr23, 0x012346, 7},
        {"goto ext", "goto 0x7FFFFE", K::addr23, 0x7FFFFE, 7},
        {"bra nz, ext", "bra nz, start", K::branch16, 0x400, 7},
        {"rcall ext", "rcall 1f", K::branch16, 0x1100, 7},
        {"mov ext, w0", "mov far, w0", K::f16, 0x2000, 7},
        {"push ext", "push top", K::f16_push, 0xFFFE, 7},
        {"inc ext", "inc cnt", K::f13_word, 0x802, 7},
        {"inc.b ext", "inc.b odd", K::f13_byte, 0x803, 7},
        {"bset.b ext, #3", "bset.b odd, #3", K::f13_byte, 0x803, 7},
        {"btst ext, #12", "btst cnt, #12", K::f13_bit, 0x802, 7},
        {"btsc.w ext, #2", "btsc cnt, #10", K::f13_bit, 0x803, 7},
        {"bset cnt, #ext", "bset cnt, #13", K::bit4_f, 13, 7},
        {"bset w0, #ext", "bset w0, #9", K::bit4, 9, 7},
        {"repeat #ext", "repeat #100", K::lit14, 100, 7},
        {"mov [w1+ext], w2", "mov [w1-20], w2", K::disp10_word, -20, 7},
        {"do #ext, 1f", "do #12, 1f", K::lit14, 12, 7, Family::dspic33f},
        {"do #3, ext", "do #3, start", K::do16, 0x400, 7, Family::dspic33f},
    };
    // Each line is encoded with the value open, patched with the value, and compared with the line
    // that had it written out from the start.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        isa::Encoding e = encode_line(c.line, c.family);
        ASSERT_TRUE(e.ok()) << e.error;
        ASSERT_EQ(e.fixups.size(), 1u);
        EXPECT_EQ(e.fixups[0].field, c.field);
        EXPECT_EQ(e.fixups[0].tag, c.tag);
        const isa::Encoding known = encode_line(c.known, c.family);
        ASSERT_TRUE(known.ok()) << known.error;
        // An empty string means success. The address must be the one the line was encoded at,
        // since branch and loop fields are computed relative to it.
        EXPECT_EQ(isa::insert_field(e.fixups[0].field, c.value, 0x1000, e.words), "");
        EXPECT_EQ(hex(e.words[0]), hex(known.words[0]));
        // The second word is compared too, because a call, goto or do field reaches into it.
        EXPECT_EQ(hex(e.words[1]), hex(known.words[1]));
        EXPECT_EQ(e.word_count, known.word_count);
    }
}

TEST(InstructionEncoder, InsertingAFixupChecksTheRangeAsEncodingDoes) {
    std::array<u32, 2> words{0x200000, 0};
    EXPECT_EQ(isa::insert_field(isa::Field_kind::lit16, 70000, 0, words),
              "literal out of range: 70000 (allowed -32768 to 65535)");
    // A refused value leaves the word as it was, so the caller does not end up with a half-filled
    // field.
    EXPECT_EQ(words[0], 0x200000u);
    EXPECT_EQ(isa::insert_field(isa::Field_kind::f13_word, 0x2001, 0, words),
              "file register address out of range: 8193 (allowed 0 to 8191)");
    EXPECT_EQ(isa::insert_field(isa::Field_kind::addr23, 0x801, 0, words),
              "program address out of range: 2049 (allowed 0 to 8388606, even)");
    // From 0x1000 to 0x30000 is 0x2F000 addresses; less 2 and halved, that is 96255 words.
    std::array<u32, 2> branch_words{0x370000, 0};
    EXPECT_EQ(isa::insert_field(isa::Field_kind::branch16, 0x30000, 0x1000, branch_words),
              "branch target out of range: 96255 words (allowed -32768 to 32767)");
    // A word bit instruction's odd address, learnt after its bit number of 8 or more.
    isa::Encoding bit = encode_line("bset ext, #9");
    ASSERT_TRUE(bit.ok()) << bit.error;
    // Bit 9 has already used bit 0 of the word for its top bit, and an odd address needs that same
    // bit. This can be seen only when the address arrives, so inserting it has to look at the word
    // as encoded so far.
    EXPECT_EQ(isa::insert_field(isa::Field_kind::f13_bit, 0x803, 0x1000, bit.words),
              "odd file register address for a word operation: 2051 (bit numbers 0 to 7 only)");
}

TEST(InstructionEncoder, TwoWordInstructionsSayTheirSize) {
    // The unknown targets are included because the layout of later code depends on the size, which
    // must not wait for the value.
    for (const char* line : {"goto start", "call 1f", "goto ext", "call ext"}) {
        const isa::Encoding e = encode_line(line);
        ASSERT_TRUE(e.ok()) << line << ": " << e.error;
        EXPECT_EQ(e.word_count, 2) << line;
        EXPECT_EQ(e.form->cycles, 2) << line;
    }
    const isa::Encoding loop = encode_line("do w1, 1f", Family::dspic33f);
    ASSERT_TRUE(loop.ok()) << loop.error;
    EXPECT_EQ(loop.word_count, 2);
    EXPECT_EQ(encode_line("rcall start").word_count, 1);
    // Moving a register pair takes one instruction word, so the double size does not imply a
    // second word.
    EXPECT_EQ(encode_line("mov.d w0, [w15++]").word_count, 1);
}

} // namespace
