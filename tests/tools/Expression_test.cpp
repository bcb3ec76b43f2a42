/*
 * Exercises the expression evaluator and the quoted-string reader without an assembler behind
 * them. The evaluator asks an Expression_context for symbols, the current location and local
 * labels, and Test_context answers with fixed values. One table covers expressions that reduce to
 * plain numbers; another covers those that must fail. Between them, single cases check values that
 * stay tied to a section, an external symbol or something unknown.
 */
#include "tools/common/Expression.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using coff::Value;

// Symbols: LIMIT 10 (absolute), lab at offset 4 of section 0, far at offset 0 of section 1,
// ext undefined (symbol 7); everything else is not known yet. "$" is offset 0x20 of section 0.
class Test_context : public coff::Expression_context {
  public:
    // A Value left as constructed counts as absolute, which is why LIMIT sets just its number. An
    // unrecognised name is answered as unknown, without an error; the name refused shows that an
    // error set here reaches the caller.
    Value symbol_value(std::string_view name, std::string& error) override {
        Value v;
        if (name == "LIMIT") {
            v.number = 10;
        } else if (name == "lab" || name == "far") {
            v.kind = Value::Kind::section_relative;
            v.section = name == "lab" ? 0 : 1;
            v.number = name == "lab" ? 4 : 0;
        } else if (name == "ext") {
            v.kind = Value::Kind::external;
            v.symbol = 7;
        } else if (name == "refused") {
            error = "refused name";
        } else {
            v.kind = Value::Kind::unknown;
        }
        return v;
    }
    Value location() override {
        Value v;
        v.kind = Value::Kind::section_relative;
        v.section = 0;
        v.number = 0x20;
        return v;
    }
    // Label 1 exists on both sides of the location 0x20: backward at 0x10, forward at 0x30. Other
    // numbers fail, which gives the 2b error case.
    Value local_label(std::int64_t number, bool forward, std::string& error) override {
        if (number != 1) {
            error = "no local label";
            return {};
        }
        Value v;
        v.kind = Value::Kind::section_relative;
        v.section = 0;
        v.number = forward ? 0x30 : 0x10;
        return v;
    }
};

// Test_context has no state, so a new one for each call changes nothing between cases.
coff::Evaluation eval(const std::string& text) {
    Test_context context;
    return coff::evaluate_expression(text, context);
}

struct Absolute_case {
    const char* text;
    std::int64_t value;
};

TEST(Expression, AbsoluteValuesFollowGnuPrecedenceAndNumberForms) {
    // Comparisons give -1 for true, while && and || give 1. Results are signed 32-bit: 1 << 31 is
    // negative, so shifting it back by 31 gives -1. For program address 0x01A2B4, tblpage drops 16
    // bits and gives 1, while psvpage drops 15 and gives 3. psvoffset keeps the low 15 bits and
    // sets bit 15, so 0x0C40 becomes 0x8C40.
    const Absolute_case cases[] = {
        {"123", 123},
        {"0", 0},
        {"017", 15},
        {"0x1F", 31},
        {"0XFF", 255},
        {"0b1010", 10},
        {"0B11", 3},
        {"'A", 65},
        {"'A'", 65},
        {"'b", 98},
        {"'\\n", 10},
        {"'\\x41'", 65},
        {"'\\101", 65},
        {"-5", -5},
        {"~0", -1},
        {"!0", 1},
        {"!7", 0},
        {"2+3&1", 3},       // & binds tighter than +
        {"1 << 4 | 1", 17}, // shifts tighter than |
        {"2 + 3 * 4", 14},
        {"(2 + 3) * 4", 20},
        {"10 - 2 - 3", 5},
        {"7 / 2", 3},
        {"-7 % 3", -1},
        {"5 ! 0", -1}, // or-not
        {"6 ^ 3", 5},
        {"3 == 3", -1},
        {"3 != 3", 0},
        {"3 <> 4", -1},
        {"2 < 3", -1},
        {"3 <= 2", 0},
        {"-1 > 0", 0},
        {"4 >= 4", -1},
        {"1 && 0", 0},
        {"0 || 2", 1},
        {"1 || 0 && 0", 1},
        {"LIMIT * 2", 20},
        {"lab - lab", 0},
        {"(lab + 6) - lab", 6},
        {"4294967295", -1}, // 32-bit arithmetic: the low bits
        {"4294967295 == -1", -1},
        {"0xFFFFFFFF + 1", 0},
        {"1 << 31 >> 31", -1},
        {"tblpage(0x01A2B4)", 0x01},
        {"tbloffset(0x01A2B4)", 0xA2B4},
        {"psvpage(0x01A2B4)", 0x03},
        {"psvoffset(0x01A2B4)", 0xA2B4},
        {"paddr(0x01A2B4)", 0x01A2B4},
        {"psvoffset(0x000C40)", 0x8C40},
        {"handle(0x0C40)", 0x0C40},
        {"TBLPAGE (0x20000)", 2},
        {". - lab", 0x1C},
        {"$ - lab", 0x1C},
        {"1f - 1b", 0x20},
    };
    for (const Absolute_case& c : cases) {
        const coff::Evaluation e = eval(c.text);
        ASSERT_TRUE(e.ok()) << c.text << ": " << e.error;
        // Differences within one section must lose their section: . - lab is 0x20 - 4, a plain
        // 0x1C.
        EXPECT_TRUE(e.value.is_absolute()) << c.text;
        EXPECT_EQ(e.value.number, c.value) << c.text;
    }
}

TEST(Expression, RelocatableValuesKeepTheirSectionSymbolAndSpecialOperator) {
    coff::Evaluation e = eval("lab + 6");
    ASSERT_TRUE(e.ok()) << e.error;
    EXPECT_EQ(e.value.kind, Value::Kind::section_relative);
    EXPECT_EQ(e.value.section, 0);
    EXPECT_EQ(e.value.number, 10);

    e = eval("2 + ext - 1");
    ASSERT_TRUE(e.ok()) << e.error;
    EXPECT_EQ(e.value.kind, Value::Kind::external);
    EXPECT_EQ(e.value.symbol, 7);
    // The constants around the symbol gather into one addend, 2 - 1 = 1, while the symbol number
    // stays 7.
    EXPECT_EQ(e.value.number, 1);

    e = eval("tbloffset(lab+2)");
    ASSERT_TRUE(e.ok()) << e.error;
    EXPECT_EQ(e.value.special, coff::Special_operator::tbloffset);
    // The operator is recorded and not applied, because the section's address is not known yet.
    // The number is still the offset of its argument, 4 + 2.
    EXPECT_EQ(e.value.number, 6);
    EXPECT_FALSE(e.value.is_absolute());

    e = eval("psvpage(ext)");
    ASSERT_TRUE(e.ok()) << e.error;
    EXPECT_EQ(e.value.special, coff::Special_operator::psvpage);

    // A forward reference on the first pass stays unknown, whatever it is combined with.
    e = eval("later * 2 + lab");
    // Unknown operands are no error, even under *, which refuses lab * 2 in the error cases below.
    ASSERT_TRUE(e.ok()) << e.error;
    EXPECT_EQ(e.value.kind, Value::Kind::unknown);

    // A symbol that only looks like a special operator.
    e = eval("handle");
    ASSERT_TRUE(e.ok()) << e.error;
    // Without a parenthesis after it, handle is looked up as an ordinary symbol, and Test_context
    // does not know it.
    EXPECT_EQ(e.value.kind, Value::Kind::unknown);
}

TEST(Expression, ErrorsNameTheFault) {
    // The leading zero makes 08 octal, where 8 is no digit. The tblpage(lab) + 1 case fails
    // because a recorded operator cannot take part in further arithmetic, unlike one applied to an
    // absolute number.
    const std::pair<const char*, const char*> cases[] = {
        {"1/0", "division by zero"},
        {"5 % 0", "division by zero"},
        {"(1 + 2", "missing ')'"},
        {"1 +", "missing operand"},
        {"", "missing expression"},
        {"08", "bad number: 08"},
        {"0x", "bad number: 0x"},
        {"12ab", "bad number: 12ab"},
        {"1 2", "junk at the end of an expression: 2"},
        {"lab * 2", "operator * needs absolute operands"},
        {"lab + far", "cannot add two relocatable values"},
        {"lab - far", "cannot subtract values of different sections"},
        {"-lab", "operator - needs an absolute operand"},
        {"tblpage(lab) + 1", "a special operator must take the whole operand"},
        {"tblpage(tbloffset(lab))", "only one special operator per expression"},
        {"2b", "no local label"},
        {"refused + 1", "refused name"},
        {"@", "bad expression: @"},
    };
    for (const auto& [text, message] : cases) {
        const coff::Evaluation e = eval(text);
        // Looks for the message anywhere in the error, so added text around it does not fail the
        // test.
        EXPECT_NE(e.error.find(message), std::string::npos)
            << "'" << text << "' gave '" << e.error << "'";
    }
}

TEST(Expression, QuotedStringsReadTheirEscapes) {
    std::string out, error;
    std::size_t end = 0;
    ASSERT_TRUE(coff::read_quoted_string("\"a\\tb\\\"c\\\\\\101\\x42\\0\" rest", out, end, error));
    // The length 9 is given because the string ends in a zero byte, which a plain C string would
    // drop.
    EXPECT_EQ(out, std::string("a\tb\"c\\AB\0", 9));
    // The closing quote is at index 20, and end points just past it, at the blank before rest.
    EXPECT_EQ(end, 21u);
    EXPECT_FALSE(coff::read_quoted_string("\"open", out, end, error));
    EXPECT_EQ(error, "missing closing '\"'");
}

} // namespace
