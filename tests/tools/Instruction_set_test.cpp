// The instruction table's facts beyond the encodings: which families have which rows, the
// two-word instructions and cycle counts, device names and condition names, and the
// mnemonics the compiler's inline assembler passes through.

#include "compiler/shell/Inline_assembler.h"
#include "tools/common/Instruction_encoder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using isa::Family;

std::string spelling(const isa::Instruction_form& form) {
    return std::string(form.mnemonic);
}

// Plain numbers only: a name (a condition's symbol reading) is no value.
isa::Expression_value number(std::string_view text) {
    isa::Expression_value v;
    const std::string digits(text);
    if (digits.empty() || digits[0] < '0' || digits[0] > '9') {
        v.error = "not a number";
        return v;
    }
    v.known = true;
    v.value = std::stoll(digits, nullptr, 0);
    return v;
}

TEST(InstructionSet, DeviceNamesSelectTheFamily) {
    EXPECT_EQ(isa::family_of_device("24FJ64GA002"), Family::pic24f);
    EXPECT_EQ(isa::family_of_device("24fj64ga002"), Family::pic24f);
    EXPECT_EQ(isa::family_of_device("24HJ128GP502"), Family::pic24h);
    EXPECT_EQ(isa::family_of_device("33FJ128GP802"), Family::dspic33f);
    EXPECT_EQ(isa::family_of_device("33EP512MU810"), std::nullopt);
    EXPECT_EQ(isa::family_of_device("30F2010"), std::nullopt);
    EXPECT_EQ(isa::family_of_device("24"), std::nullopt);
    EXPECT_EQ(isa::family_of_device(""), std::nullopt);
}

TEST(InstructionSet, ConditionNamesAndTheirOtherNames) {
    EXPECT_EQ(isa::condition_named("EQ"), isa::Condition::z);
    EXPECT_EQ(isa::condition_named("neq"), isa::Condition::nz);
    EXPECT_EQ(isa::condition_named("GeU"), isa::Condition::c);
    EXPECT_EQ(isa::condition_named("ltu"), isa::Condition::nc);
    EXPECT_EQ(isa::condition_named("gtu"), isa::Condition::gtu);
    EXPECT_EQ(isa::condition_named("SB"), isa::Condition::sb);
    EXPECT_EQ(isa::condition_named("ne"), std::nullopt);
    EXPECT_EQ(isa::condition_named("dc"), std::nullopt);
}

// Every row that works the DSP engine (accumulators, products, prefetches, DO loops, DIVF,
// the accumulator branch conditions) is on the dsPIC33F only; the PIC24E/dsPIC33E rows on no
// family here; everything else on all three.
TEST(InstructionSet, FamiliesOfEachRow) {
    const std::set<std::string> e_cores = {"cpbeq",   "cpbne",   "cpbgt",   "cpblt",  "movpag",
                                           "mulw.ss", "mulw.su", "mulw.us", "mulw.uu"};
    for (const isa::Instruction_form& form : isa::instruction_forms()) {
        bool dsp = form.mnemonic == "do" || form.mnemonic == "divf";
        for (isa::Slot slot : form.operand_form())
            dsp = dsp || slot == isa::Slot::acc || slot == isa::Slot::product ||
                  slot == isa::Slot::square;
        if (form.operand_form().size() > 0 && form.operand_form()[0] == isa::Slot::cond) {
            const auto c = form.condition;
            dsp = dsp || c == isa::Condition::oa || c == isa::Condition::ob ||
                  c == isa::Condition::sa || c == isa::Condition::sb;
        }
        const bool e_only = e_cores.count(spelling(form)) != 0;
        SCOPED_TRACE(spelling(form));
        EXPECT_EQ(isa::available_on(form, Family::dspic33f), !e_only);
        EXPECT_EQ(isa::available_on(form, Family::pic24f), !e_only && !dsp);
        EXPECT_EQ(isa::available_on(form, Family::pic24h), !e_only && !dsp);
        EXPECT_TRUE(!e_only || form.uncertain);
    }
}

TEST(InstructionSet, WordsAndCycles) {
    for (const isa::Instruction_form& form : isa::instruction_forms()) {
        const bool two =
            form.mnemonic == "goto" || form.mnemonic == "call" || form.mnemonic == "do";
        const bool through_register =
            form.operand_form().size() == 1 && form.operand_form()[0] == isa::Slot::wn;
        EXPECT_EQ(form.words, two && !through_register ? 2 : 1) << spelling(form);
    }
    struct Case {
        const char* line;
        int cycles;
        int taken;
        Family family = Family::pic24f;
    };
    const Case cases[] = {
        {"nop", 1, 0},
        {"return", 3, 0},
        {"retfie", 3, 0},
        {"retlw #1, w0", 3, 0},
        {"goto 0x400", 2, 0},
        {"call 0x400", 2, 0},
        {"rcall 0x400", 2, 0},
        {"bra 0x400", 2, 0},
        {"bra w1", 2, 0},
        {"bra z, 0x400", 1, 2},
        {"btss w0, #1", 1, 2},
        {"btsc 0x802, #1", 1, 2},
        {"cpseq w0, w1", 1, 2},
        {"tblrdl [w0], w1", 2, 0},
        {"mov.d w0, w2", 2, 0},
        {"push.d w0", 2, 0},
        {"div.sw w0, w1", 18, 0},
        {"mov w0, w1", 1, 0},
        {"do #1, 0x400", 2, 0, Family::dspic33f},
    };
    for (const Case& c : cases) {
        const std::string line = c.line;
        const std::size_t blank = line.find(' ');
        std::vector<isa::Operand> operands;
        if (blank != std::string::npos) {
            const isa::Operand_list list =
                isa::parse_operands(line.substr(0, blank), line.substr(blank),
                                    [](std::string_view text) { return number(text); });
            operands = list.operands;
        }
        const isa::Encoding e = isa::encode(line.substr(0, blank), operands, c.family, 0x1000);
        ASSERT_TRUE(e.ok()) << c.line << ": " << e.error;
        EXPECT_EQ(e.form->cycles, c.cycles) << c.line;
        EXPECT_EQ(e.form->cycles_taken, c.taken) << c.line;
    }
}

// The inline assembler writes these spellings as typed and leaves them to the assembler:
// each is a mnemonic the table knows (with its size or mode suffix), or one the
// instruction set does not have in that size.
TEST(InstructionSet, KnowsEverySpellingThePassThroughTableWrites) {
    const std::set<std::string> no_such_size = {"DAW.W", "PUSH.B", "POP.B"};
    for (std::string_view mnemonic : inline_assembler_mnemonics()) {
        const isa::Encoding e = isa::encode(mnemonic, {}, Family::dspic33f, 0);
        const std::string written(mnemonic);
        if (no_such_size.count(written) != 0) {
            EXPECT_EQ(e.error, "size suffix not allowed: " + written);
            continue;
        }
        EXPECT_EQ(e.error.find("unknown instruction"), std::string::npos) << written;
        EXPECT_EQ(e.error.find("size suffix"), std::string::npos) << written;
    }
}

} // namespace
