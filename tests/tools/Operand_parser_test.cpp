// Reading operand texts into operands: every addressing form, literals and plain values,
// condition and accumulator names with their symbol readings, the DSP forms, and the
// splitting of an operand list, quirk forms included.

#include "Encoder_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using isa::Operand;
using isa::Operand_kind;

// Each text goes through isa::parse_operand, and the tests check the kind, registers and value
// that come back. The parser gets expression values from the reader it is handed, so a test
// chooses its symbols by choosing the reader. one() reads with $ at 0x1000 and records any error
// as a failure, so a text that must fail calls the parser directly. Whole lists go through
// isa::parse_operands or parse_line_operands and carry their error in the list.
Operand one(const std::string& text) {
    std::string error;
    Operand op = isa::parse_operand(
        text, [](std::string_view t) { return read_test_expression(t, 0x1000); }, error);
    EXPECT_EQ(error, "") << text;
    return op;
}

TEST(OperandParser, RegisterAndIndirectForms) {
    struct Case {
        const char* text;
        Operand_kind kind;
        int reg;
        // Rows without a second register leave this at 0, and the loop compares it for them too,
        // so the parser must report index 0 for the one-register forms.
        int index = 0;
    };
    const Case cases[] = {
        {"w5", Operand_kind::reg, 5},
        {" W15 ", Operand_kind::reg, 15},
        {"[w1]", Operand_kind::indirect, 1},
        {"[W1++]", Operand_kind::post_increment, 1},
        {"[w1--]", Operand_kind::post_decrement, 1},
        {"[++w14]", Operand_kind::pre_increment, 14},
        {"[ --w15 ]", Operand_kind::pre_decrement, 15},
        {"[w2+w3]", Operand_kind::register_offset, 2, 3},
        {"[w9 + w12]", Operand_kind::register_offset, 9, 12},
        {"w4*w5", Operand_kind::product, 4, 5},
        {"W6*W6", Operand_kind::product, 6, 6},
    };
    for (const Case& c : cases) {
        const Operand op = one(c.text);
        EXPECT_EQ(op.kind, c.kind) << c.text;
        EXPECT_EQ(op.reg, c.reg) << c.text;
        EXPECT_EQ(op.index, c.index) << c.text;
        EXPECT_FALSE(op.wreg) << c.text;
    }
    // WREG names register 0 but sets a flag of its own, which the numbered registers above must
    // leave clear.
    const Operand wreg = one("WREG");
    EXPECT_EQ(wreg.kind, Operand_kind::reg);
    EXPECT_EQ(wreg.reg, 0);
    EXPECT_TRUE(wreg.wreg);
    // Not registers: names of symbols.
    for (const char* text : {"w16", "w05", "WREG0", "wx"}) {
        std::string error;
        const Operand op = isa::parse_operand(
            text,
            [](std::string_view) {
                // Answering every text with a known value lets a name that is no register come out
                // as a plain value: w16 is past w15, and w05 has a leading zero.
                return isa::Expression_value{true, 1, -1, ""};
            },
            error);
        EXPECT_EQ(op.kind, Operand_kind::value) << text;
    }
}

TEST(OperandParser, LiteralsValuesAndDisplacements) {
    const Operand lit = one("#-1");
    EXPECT_EQ(lit.kind, Operand_kind::literal);
    EXPECT_TRUE(lit.value.known);
    EXPECT_EQ(lit.value.value, -1);
    const Operand sym = one("#cnt+2");
    EXPECT_EQ(sym.value.value, 0x804);
    const Operand special = one("#tbloffset(start)");
    EXPECT_FALSE(special.value.known);
    EXPECT_EQ(special.value.tag, 9);
    const Operand plain = one("cnt");
    EXPECT_EQ(plain.kind, Operand_kind::value);
    EXPECT_EQ(plain.value.value, 0x802);
    const Operand here = one("$ + 6");
    EXPECT_EQ(here.value.value, 0x1006);
    const Operand up = one("[w4+6]");
    EXPECT_EQ(up.kind, Operand_kind::displacement);
    EXPECT_EQ(up.reg, 4);
    EXPECT_EQ(up.value.value, 6);
    const Operand down = one("[w4-3]");
    EXPECT_EQ(down.value.value, -3);
    // The minus takes in everything after it: the value is -(2+4) = -6, not -2+4 = 2.
    const Operand down_sum = one("[w14-2+4]");
    EXPECT_EQ(down_sum.value.value, -6);
}

TEST(OperandParser, ConditionAndAccumulatorNamesCarryTheirSymbolReading) {
    const Operand nz = one("NZ");
    EXPECT_EQ(nz.kind, Operand_kind::condition);
    EXPECT_EQ(nz.condition, isa::Condition::nz);
    EXPECT_FALSE(nz.has_value); // no symbol NZ: not an error
    // C is a symbol here as well, so the operand carries both readings. Its value is 0, which only
    // has_value tells apart from having no symbol.
    const Operand c = one("C");
    EXPECT_EQ(c.kind, Operand_kind::condition);
    EXPECT_TRUE(c.has_value);
    EXPECT_EQ(c.value.value, 0);
    const Operand a = one("a");
    EXPECT_EQ(a.kind, Operand_kind::accumulator);
    EXPECT_EQ(a.accumulator, 0);
    EXPECT_TRUE(a.has_value);
    EXPECT_EQ(a.value.value, 0x804);
    const Operand b = one("B");
    EXPECT_EQ(b.accumulator, 1);
    EXPECT_FALSE(b.has_value);
}

TEST(OperandParser, PrefetchSteps) {
    const Operand up = one("[w8]+=2");
    EXPECT_EQ(up.kind, Operand_kind::prefetch);
    EXPECT_EQ(up.reg, 8);
    EXPECT_EQ(up.value.value, 2);
    // The direction of the step goes into the value, so -= 6 gives -6, and blanks around the
    // operator are accepted.
    const Operand down = one("[W11] -= 6");
    EXPECT_EQ(down.reg, 11);
    EXPECT_EQ(down.value.value, -6);
    std::string error;
    isa::parse_operand(
        "[w8]*=2", [](std::string_view t) { return read_test_expression(t, 0); }, error);
    EXPECT_EQ(error, "bad operand: [w8]*=2");
}

std::vector<Operand_kind> kinds(const isa::Operand_list& list) {
    std::vector<Operand_kind> out;
    for (const Operand& op : list.operands) out.push_back(op.kind);
    return out;
}

TEST(OperandParser, SplitsAtCommasOutsideBracketsParenthesesAndCharacters) {
    std::vector<std::string> texts;
    // Keeps each text handed over for evaluation, which shows where the operands were cut and that
    // the # or the register before a + was taken off first.
    const auto record = [&texts](std::string_view text) {
        texts.emplace_back(text);
        return isa::Expression_value{true, 0, -1, ""};
    };
    // Six operands but five recorded texts, because w2 is a register and needs no evaluation. The
    // escaped form reaches the parser as a quoted backslash and comma, which must not split
    // either.
    const isa::Operand_list list =
        isa::parse_operands("mov.b", " #',' , [w1+ (2,3)], #tblpage(t, 1), ',', '\\,', w2", record);
    EXPECT_EQ(list.error, "");
    EXPECT_EQ(list.operands.size(), 6u);
    EXPECT_EQ(texts, (std::vector<std::string>{"','", "(2,3)", "tblpage(t, 1)", "','", "'\\,'"}));
    // Empty or blank text gives no operands at all, unlike a comma straight after the mnemonic,
    // which gives an empty one.
    EXPECT_TRUE(isa::parse_operands("nop", "", record).operands.empty());
    EXPECT_TRUE(isa::parse_operands("nop", "   ", record).operands.empty());
}

TEST(OperandParser, QuirkFormsOfTheCompiler) {
    using K = Operand_kind;
    // A blank where the comma belongs after a branch condition.
    EXPECT_EQ(kinds(parse_line_operands("Bra NZ 1b")), (std::vector<K>{K::condition, K::value}));
    EXPECT_EQ(kinds(parse_line_operands("Bra Z 2f")), (std::vector<K>{K::condition, K::value}));
    // Just the blank after the condition separates; the later ones stay in the expression, so $ +
    // 6 is one operand of 0x1000 + 6.
    const isa::Operand_list dollar = parse_line_operands("Bra C $ + 6");
    ASSERT_EQ(kinds(dollar), (std::vector<K>{K::condition, K::value}));
    EXPECT_EQ(dollar.operands[1].value.value, 0x1006);
    // Without a condition word, the blank is part of the expression.
    const isa::Operand_list plain = parse_line_operands("bra start + 4");
    ASSERT_EQ(kinds(plain), (std::vector<K>{K::value}));
    EXPECT_EQ(plain.operands[0].value.value, 0x404);
    // Only a branch splits so.
    EXPECT_EQ(parse_line_operands("mov C 2, w0").error, "bad expression: C 2");
    // The comma straight after the mnemonic.
    EXPECT_EQ(kinds(parse_line_operands("Swap.b,W0")), (std::vector<K>{K::empty, K::reg}));
    // A bit number without '#'.
    EXPECT_EQ(kinds(parse_line_operands("Btsc.w W0,0")), (std::vector<K>{K::reg, K::value}));
}

} // namespace
