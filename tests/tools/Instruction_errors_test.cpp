// The encoder's errors: literal ranges of each kind, file-register addresses, bad registers,
// unknown mnemonics, mnemonics a family lacks, and operands that fit no form.

#include "Encoder_fixture.h"

#include <gtest/gtest.h>

namespace {

using isa::Family;

// One rejected line and its expected message. The default member initialiser lets a row stop after
// two strings and run on pic24f; rows for instructions with accumulators or a hardware loop name
// dspic33f as the third item, since on the other families they would stop at the availability
// error instead.
struct Case {
    const char* line;
    // The full expected text, compared for equality, so changing the wording, the quoted value or
    // the range in an encoder message means changing the rows here too.
    const char* error;
    Family family = Family::pic24f;
};

// Runs each row through the fixture's encode_line. The EXPECT macros don't stop at a failure, so
// one run reports every bad row in a table, and the streamed source line tells which row it was,
// because the reported location is in this helper.
void expect_errors(std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        const isa::Encoding e = encode_line(c.line, c.family);
        EXPECT_EQ(e.error, c.error) << c.line;
        // A failed encoding must also claim no words, so a caller that goes by word_count has
        // nothing to emit.
        EXPECT_EQ(e.word_count, 0) << c.line;
    }
}

// Most rows sit one step past a limit, and the limit depends on the operand field and the size. A
// plain word mov takes any 16-bit pattern, signed or unsigned, hence -32768 to 65535, and byte
// literals likewise take -128 to 255. The word form of add with a 10-bit literal is unsigned only,
// 0 to 1023. The three-operand forms have 5 bits, 0 to 31, and shifts 0 to 15. For lnk, 3 lies
// between the limits but still fails because the value must be even.
TEST(InstructionErrors, LiteralsOutOfRangeNameTheAllowedRange) {
    expect_errors({
        {"mov #65536, w0", "literal out of range: 65536 (allowed -32768 to 65535)"},
        {"mov #-32769, w0", "literal out of range: -32769 (allowed -32768 to 65535)"},
        {"mov.b #256, w0", "literal out of range: 256 (allowed -128 to 255)"},
        {"mov.b #-129, w0", "literal out of range: -129 (allowed -128 to 255)"},
        {"add #1024, w0", "literal out of range: 1024 (allowed 0 to 1023)"},
        // No negatives in an unsigned field: "add #-1" must be written "sub #1".
        {"add #-1, w0", "literal out of range: -1 (allowed 0 to 1023)"},
        {"ior #-5, w1", "literal out of range: -5 (allowed 0 to 1023)"},
        {"add.b #256, w0", "literal out of range: 256 (allowed -128 to 255)"},
        {"sub.b #-129, w0", "literal out of range: -129 (allowed -128 to 255)"},
        {"add w0, #32, w1", "literal out of range: 32 (allowed 0 to 31)"},
        {"subr w0, #-1, w1", "literal out of range: -1 (allowed 0 to 31)"},
        {"cp w0, #32", "literal out of range: 32 (allowed 0 to 31)"},
        {"cpb.b w0, #255", "literal out of range: 255 (allowed 0 to 31)"},
        {"mul.uu w0, #32, w2", "literal out of range: 32 (allowed 0 to 31)"},
        {"sl w0, #16, w1", "literal out of range: 16 (allowed 0 to 15)"},
        {"asr w0, #-1, w1", "literal out of range: -1 (allowed 0 to 15)"},
        {"disi #16384", "literal out of range: 16384 (allowed 0 to 16383)"},
        {"repeat #16384", "literal out of range: 16384 (allowed 0 to 16383)"},
        {"repeat #-1", "literal out of range: -1 (allowed 0 to 16383)"},
        {"lnk #16384", "literal out of range: 16384 (allowed 0 to 16382, even)"},
        {"lnk #3", "literal out of range: 3 (allowed 0 to 16382, even)"},
        {"retlw #1024, w0", "literal out of range: 1024 (allowed 0 to 1023)"},
        {"retlw.b #256, w0", "literal out of range: 256 (allowed -128 to 255)"},
        {"pwrsav #2", "literal out of range: 2 (allowed 0 to 1)"},
        {"do #16384, 1f", "literal out of range: 16384 (allowed 0 to 16383)", Family::dspic33f},
        {"sftac a, #17", "literal out of range: 17 (allowed -16 to 16)", Family::dspic33f},
        {"sftac b, #-17", "literal out of range: -17 (allowed -16 to 16)", Family::dspic33f},
        {"lac [w0], #8, a", "literal out of range: 8 (allowed -8 to 7)", Family::dspic33f},
        {"sac a, #-9, w0", "literal out of range: -9 (allowed -8 to 7)", Family::dspic33f},
        {"add w0, #-9, b", "literal out of range: -9 (allowed -8 to 7)", Family::dspic33f},
    });
}

// The operand size sets the bit limit: 15 for a word, 7 for a byte. The .c of btst.c is not a byte
// size, so its limit stays 15. Word displacements are stored halved in a signed 10-bit field: -512
// * 2 = -1024 and 511 * 2 = 1022, which is why 3 is refused. Byte displacements are stored
// unscaled, giving -512 to 511. The minus in [w1-1026] becomes part of the reported value.
TEST(InstructionErrors, BitNumbersAndDisplacements) {
    expect_errors({
        {"bset w0, #16", "bit number out of range: 16 (allowed 0 to 15)"},
        {"bset.b w0, #8", "bit number out of range: 8 (allowed 0 to 7)"},
        {"bclr cnt, #16", "bit number out of range: 16 (allowed 0 to 15)"},
        {"btg.b odd, #8", "bit number out of range: 8 (allowed 0 to 7)"},
        {"Btsc.w W0,16", "bit number out of range: 16 (allowed 0 to 15)"},
        {"btst.c w0, #-1", "bit number out of range: -1 (allowed 0 to 15)"},
        {"mov [w1+1024], w0", "displacement out of range: 1024 (allowed -1024 to 1022, even)"},
        {"mov [w1-1026], w0", "displacement out of range: -1026 (allowed -1024 to 1022, even)"},
        {"mov w0, [w1+3]", "displacement out of range: 3 (allowed -1024 to 1022, even)"},
        {"mov.b [w1+512], w0", "displacement out of range: 512 (allowed -512 to 511)"},
        {"mov.b w0, [w1-513]", "displacement out of range: -513 (allowed -512 to 511)"},
    });
}

// The messages show that the fixture's far is 8192, the first address past the 13-bit field, and
// odd is 2051. Instructions such as inc and bset reach only 0 to 8191, while mov between a file
// register and a W register, push and pop reach 65534. Those wider forms omit the "(use .b)" hint;
// mov.b cnt, w1, for one, is refused as fitting no form.
TEST(InstructionErrors, FileRegistersNearDataAndOddWordAddresses) {
    // For the bit rows on odd, bit n of byte 2051 is bit n + 8 of the word at 2050. Bit 7 becomes
    // 15, the last one available, while bit 8 would become 16 and is refused.
    expect_errors({
        {"inc far", "file register address out of range: 8192 (allowed 0 to 8191)"},
        {"mov.b far, wreg", "file register address out of range: 8192 (allowed 0 to 8191)"},
        {"bset far, #1", "file register address out of range: 8192 (allowed 0 to 8191)"},
        {"inc odd", "odd file register address for a word operation: 2051 (use .b)"},
        {"add.w odd, WREG", "odd file register address for a word operation: 2051 (use .b)"},
        {"mov WREG, odd", "odd file register address for a word operation: 2051 (use .b)"},
        // A word bit instruction takes an odd address as the byte above an even one, so only
        // the bits of that byte.
        {"btst odd, #9",
         "bit number out of range: 9 (allowed 0 to 7 at an odd file register address)"},
        {"bset.w odd, #8",
         "bit number out of range: 8 (allowed 0 to 7 at an odd file register address)"},
        {"clr odd", "odd file register address for a word operation: 2051 (use .b)"},
        {"mov odd, w0", "odd file register address for a word operation: 2051"},
        {"mov w0, odd", "odd file register address for a word operation: 2051"},
        {"push odd", "odd file register address for a word operation: 2051"},
        {"pop 65536", "file register address out of range: 65536 (allowed 0 to 65534)"},
        {"mov 70000, w0", "file register address out of range: 70000 (allowed 0 to 65534)"},
    });
    // The byte forms take the odd address.
    EXPECT_TRUE(encode_line("inc.b odd").ok());
    // Bit 7 is the highest a byte has, so this is the accepted neighbour of the refused btg.b odd,
    // #8.
    EXPECT_TRUE(encode_line("btst.b odd, #7").ok());
}

// Program addresses are 23 bits wide and even, so the last valid one is 8388606 and 8388608 is 2
// to the power 23. Values are printed in decimal however they were written: 0x401 appears as 1025.
// The relative rcall has its own message for an odd target.
TEST(InstructionErrors, ProgramAddressesOfGotoAndCall) {
    expect_errors({
        {"goto 8388608", "program address out of range: 8388608 (allowed 0 to 8388606, even)"},
        {"call 0x401", "program address out of range: 1025 (allowed 0 to 8388606, even)"},
        {"call -2", "program address out of range: -2 (allowed 0 to 8388606, even)"},
        {"rcall 0x1001", "branch target at an odd address: 4097"},
    });
}

// Register pairs start at an even register, whether the pair is a source, a destination, or the
// dividend of div.sd. A recognised register is printed in upper case, as W1, while a name that
// can't serve as one inside brackets is echoed as typed, as w16 or cnt. DSP multiplicands and
// prefetch destinations are both held to W4 to W7, and prefetch steps are even and non-zero.
TEST(InstructionErrors, BadRegisters) {
    expect_errors({
        {"mov.d w1, w2", "bad register: W1 (an even register is needed)"},
        {"mov.d w0, w3", "bad register: W3 (an even register is needed)"},
        {"push.d w5", "bad register: W5 (an even register is needed)"},
        {"pop.d w15", "bad register: W15 (an even register is needed)"},
        {"mul.uu w0, w1, w3", "bad register: W3 (an even register is needed)"},
        {"div.sd w1, w2", "bad register: W1 (an even register is needed)"},
        {"mov [w16], w0", "bad register: w16"},
        {"mov [cnt], w0", "bad register: cnt"},
        {"mov [++wreg], w0", "bad register: wreg"},
        {"mov [w1+w2], [w3+w4]", "both [Wn+Wb] operands need the same Wb"},
        {"mac w3*w5, a", "bad register: W3 (W4 to W7 here)", Family::dspic33f},
        {"mpy w8*w8, a", "bad register: W8 (W4 to W7 here)", Family::dspic33f},
        {"mac w5*w4, a", "bad register: W5*W4 (the lower register first)", Family::dspic33f},
        {"mac w4*w5, a, [w8]+=2, w3", "bad register: W3 (W4 to W7 here)", Family::dspic33f},
        {"mac w4*w5, a, [w8]+=3, w4", "prefetch step out of range: 3 (allowed -6, -4, -2, 2, 4, 6)",
         Family::dspic33f},
        {"ed w4*w4, a, [w8]+=2, [w10]+=2, w9", "bad register: W9 (W4 to W7 here)",
         Family::dspic33f},
    });
}

// Three outcomes are kept apart. A suffix that isn't a size, like .q, makes the whole name
// unknown; a real size on an instruction without one is named as such; and a valid name with
// unsuitable operands gets the operand error. In mul.ss.b the .ss belongs to the mnemonic and only
// .b is the size. The name is echoed in the case it was typed, as with Sleep.
TEST(InstructionErrors, UnknownMnemonicsAndSizeSuffixes) {
    expect_errors({
        {"frob w0", "unknown instruction: frob"},
        {"Sleep #1", "invalid operands for Sleep"},
        {"add.q w0, w1, w2", "unknown instruction: add.q"},
        {"movw w0, w1", "unknown instruction: movw"},
        {"goto.b start", "size suffix not allowed: goto.b"},
        {"mov.d #1, w0", "invalid operands for mov.d"},
        {"exch.b w0, w1", "size suffix not allowed: exch.b"},
        {"mul.ss.b w0, w1, w2", "size suffix not allowed: mul.ss.b"},
    });
}

TEST(InstructionErrors, MnemonicsTheFamilyLacks) {
    const char* const not_available = "instruction not available on this device";
    // The PIC24E/dsPIC33E instructions the inline assembler passes through.
    for (Family family : {Family::pic24f, Family::pic24h, Family::dspic33f}) {
        // Mixed case and size suffixes are included because the lookup must recognise these names
        // in any spelling; otherwise they would come out as unknown instructions.
        for (const char* line :
             {"cpbeq w0, w1, 1f", "CPBGT.B w0, w1, 1f", "cpblt w2, w3, 1b", "cpbne.w w4, w5, 1f",
              "movpag #1, cnt", "Movpag.w w0, cnt", "mulw.ss w0, w1, w2", "MULW.UU w0, #3, w2",
              "mulw.su w0, w1, w2", "mulw.us w0, w1, w2"}) {
            const isa::Encoding e = encode_line(line, family);
            EXPECT_EQ(e.error, not_available) << line;
        }
    }
    // The DSP engine exists only on the dsPIC33F.
    for (Family family : {Family::pic24f, Family::pic24h}) {
        // The mnemonic alone can't decide this. The families do have bra, clr, add, neg and sub,
        // so the last rows must be refused because of an accumulator operand or an accumulator
        // condition such as oa, and with this message rather than "invalid operands".
        for (const char* line : {"mac w4*w5, a",
                                 "mpy w4*w4, b",
                                 "mpy.n w4*w5, a",
                                 "msc w4*w5, b",
                                 "ed w4*w4, a, [w8], [w10], w4",
                                 "edac w5*w5, b, [w9], [w11], w5",
                                 "movsac a",
                                 "lac w0, a",
                                 "sac a, w0",
                                 "sac.r b, [w1]",
                                 "sftac a, #1",
                                 "divf w0, w1",
                                 "do #3, 1f",
                                 "do w1, 1f",
                                 "bra oa, 1f",
                                 "bra OB, 1f",
                                 "bra sa, 1f",
                                 "bra sb, 1f",
                                 "clr b",
                                 "add w0, b",
                                 "neg b",
                                 "sub b"}) {
            const isa::Encoding e = encode_line(line, family);
            EXPECT_EQ(e.error, not_available) << line;
        }
    }
}

// These mnemonics exist and their operands can be read, but no form accepts the combination. A '#'
// matters both ways: lnk needs it and goto refuses it. The DSP rows cover a prefetch without its
// destination, a write-back on mpy, an ed whose two factors differ, and prefetch pointers in
// swapped order.
TEST(InstructionErrors, OperandsThatFitNoForm) {
    expect_errors({
        {"add w0", "invalid operands for add"},
        {"mov #1", "invalid operands for mov"},
        {"bra nz", "invalid operands for bra"},
        {"return w0", "invalid operands for return"},
        {"mov.b cnt, w1", "invalid operands for mov.b"},
        {"mov w0, wreg", "invalid operands for mov"},
        {"inc w0", "invalid operands for inc"},
        {"btsc.b [w0], #1", "invalid operands for btsc.b"},
        {"lnk 4", "invalid operands for lnk"},
        {"goto #0x400", "invalid operands for goto"},
        {"cpseq w0, [w1]", "invalid operands for cpseq"},
        {"sl w0, [w1], w2", "invalid operands for sl"},
        {"mac w4*w5, a, w4", "invalid operands for mac", Family::dspic33f},
        {"mac w4*w5, a, [w8]+=2", "invalid operands for mac", Family::dspic33f},
        {"mpy w4*w5, a, [w8]+=2, w4, w13", "invalid operands for mpy", Family::dspic33f},
        {"ed w4*w5, a, [w8], [w10], w4", "invalid operands for ed", Family::dspic33f},
        {"ed w4*w4, a, [w10], [w8], w4", "invalid operands for ed", Family::dspic33f},
    });
}

// An operand whose expression the driver could not read is an error even when the driver
// hands it on.
TEST(InstructionErrors, AnUnreadValueIsNeverEncoded) {
    // The operands are built by hand so that encode gets a combination of fields chosen here,
    // without going through encode_line.
    isa::Operand literal;
    literal.kind = isa::Operand_kind::literal;
    // The value is marked present while also carrying an error, so checking has_value alone would
    // let the unread number into the instruction word.
    literal.has_value = true;
    literal.value.error = "undefined symbol: x";
    isa::Operand w0;
    w0.kind = isa::Operand_kind::reg;
    const isa::Operand operands[] = {literal, w0};
    // A literal and a register do fit mov, so only the stored error can stop this one, and it must
    // come back unchanged.
    EXPECT_EQ(isa::encode("mov", operands, Family::pic24f, 0).error, "undefined symbol: x");
}

// These fail on the text of a single operand, before its fit matters. A comma inside an open
// bracket doesn't end the operand, so the first message quotes everything from the bracket on. An
// unknown name used as a displacement is reported as an undefined symbol, not as a bad register.
TEST(InstructionErrors, OperandTextsThatCannotBeRead) {
    expect_errors({
        {"mov [w1, w2", "missing ']': [w1, w2"},
        {"mov #, w0", "missing literal after '#'"},
        {"mov nowhere, w0", "undefined symbol: nowhere"},
        {"mov [w1+nowhere], w0", "undefined symbol: nowhere"},
    });
}

} // namespace
