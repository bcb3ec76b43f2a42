/*
 * Checks how the names of a value's upper bytes and words are made from its base name. A name is
 * either extended with H suffixes, one per byte, or replaced by the next numbered working register
 * when it stands for one. The makers come in lettered sets that write into global result slots, so
 * the tests check both the text and which call overwrites which slot. Every test first sets up the
 * symbols, because the result depends on them.
 */
#include "compiler/symbols/Part_names.h"
#include "support/Marked_program.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

namespace {

void symbols_with_count_variable() {
    scan_text("x", 1);
    add_test_wregs();
    add_test_variable("COUNT", type_dword, 0x800);
}

} // namespace

TEST(PartNames, DwordRuleByAddress) {
    symbols_with_count_variable();
    struct Case {
        const char* name;
        const char* byte1;
        const char* word1;
        const char* byte3;
    };
    // WREG2 as a dword covers WREG2 and WREG3, so its upper word is WREG3 and its top byte WREG3H.
    // W2 keeps its own spelling for byte1 but moves to WREG3 for the word. An undeclared name gets
    // the same upper word as W0, and a bracketed operand only gains suffixes.
    const Case cases[] = {
        {"COUNT", "COUNTH", "COUNTHH", "COUNTHHH"}, {"WREG2", "WREG2H", "WREG3", "WREG3H"},
        {"W2", "W2H", "WREG3", "WREG3H"},           {"W0", "W0H", "WREG1", "WREG1H"},
        {"UNKNOWN", "UNKNOWNH", "WREG1", "WREG1H"}, {"[W4++]", "[W4++]H", "[W4++]HH", "[W4++]HHH"},
    };
    using Maker = const Dword_part_names& (*)(std::string);
    for (Maker make : {make_dword_part_names_a, make_dword_part_names_b, make_dword_part_names_c,
                       make_dword_part_names_d}) {
        for (const Case& c : cases) {
            const Dword_part_names& names = make(c.name);
            EXPECT_EQ(names.byte1, c.byte1) << c.name;
            EXPECT_EQ(names.word1, c.word1) << c.name;
            EXPECT_EQ(names.byte3, c.byte3) << c.name;
        }
    }
}

TEST(PartNames, QuadRuleByAddress) {
    symbols_with_count_variable();
    struct Case {
        const char* name;
        const char* word1;
        const char* word2;
        const char* word3;
    };
    // Each word is two bytes further on, hence HH, HHHH and HHHHHH. Register numbers simply count
    // up: WREG14 runs on to WREG17 without wrapping at 15.
    const Case cases[] = {
        {"COUNT", "COUNTHH", "COUNTHHHH", "COUNTHHHHHH"},
        {"WREG2", "WREG3", "WREG4", "WREG5"},
        {"WREG14", "WREG15", "WREG16", "WREG17"},
        {"W0", "WREG1", "WREG2", "WREG3"},
    };
    using Maker = const Quad_part_names& (*)(std::string);
    for (Maker make : {make_quad_part_names_a, make_quad_part_names_b, make_quad_part_names_c,
                       make_quad_part_names_d}) {
        for (const Case& c : cases) {
            const Quad_part_names& names = make(c.name);
            EXPECT_EQ(names.word1, c.word1) << c.name;
            EXPECT_EQ(names.word2, c.word2) << c.name;
            EXPECT_EQ(names.word3, c.word3) << c.name;
        }
    }
}

TEST(PartNames, SingleSuffixesSetsAndSharedSlots) {
    symbols_with_count_variable();
    EXPECT_EQ(make_high_byte_name("WREG2"), "WREG2H");
    EXPECT_EQ(make_high_byte_name_b("COUNT"), "COUNTH");
    // Still the result of the first call, so the _b variant must not write this slot.
    EXPECT_EQ(high_byte_name, "WREG2H");
    EXPECT_EQ(make_high_word_name("WREG2"), "WREG2HH");

    // The sets are independent; set A's upper word is shared with make_high_word_name.
    make_dword_part_names_a("COUNT");
    make_dword_part_names_b("WREG2");
    EXPECT_EQ(dword_part_names_a.word1, "COUNTHH");
    EXPECT_EQ(dword_part_names_b.word1, "WREG3");
    make_high_word_name("X");
    EXPECT_EQ(dword_part_names_a.word1, "XHH");
    EXPECT_EQ(dword_part_names_a.byte1, "COUNTH");
    make_dword_part_names_a("WREG2");
    EXPECT_EQ(dword_part_names_a.word1, "WREG3");

    // A slot given to the helper that rewrites it reads as a copy of its text.
    make_dword_part_names_b("COUNT");
    // The argument is passed by value, so "COUNTHH" survives the rewriting of its own slot: one
    // more H gives byte1, two more give word1.
    make_dword_part_names_b(dword_part_names_b.word1);
    EXPECT_EQ(dword_part_names_b.byte1, "COUNTHHH");
    EXPECT_EQ(dword_part_names_b.word1, "COUNTHHHH");
}
