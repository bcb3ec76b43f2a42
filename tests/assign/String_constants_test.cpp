/*
 * Checks how string constants are numbered, recorded and written out as a table of assembler
 * lines. Except in the last test, the work goes through table_of, which resets the pass state,
 * adds the constants in order, writes the table and returns its lines. The numbering, the used
 * flag and the lines are global state, so each case must reset them before it adds anything.
 */
#include "compiler/assign/String_functions.h"
#include "compiler/core/Compile_state.h"
#include "compiler/shell/Pass_reset.h"

#include "support/Marked_program.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

// The constants made in one pass, then the table built from them.
Lines table_of(const std::vector<std::pair<std::string, int>>& constants, int pass = 4) {
    load_marked_lines({});
    current_pass = pass;
    reset_pass_state();
    for (const auto& [text, length] : constants) new_string_constant(text, length);
    write_string_constants();
    return {string_constant_lines.begin(), string_constant_lines.end()};
}

TEST(StringConstants, IdenticalTextsShareOneCopyBehindAllTheirLabels) {
    EXPECT_EQ(table_of({{"Hello", 5}, {"Hi", 2}, {"Hello", 5}}),
              (Lines{".global str__lb1", "str__lb1:", ".global str__lb3",
                     "str__lb3:", "    .byte 0x48,0x65,0x6C,0x6C,0x6F,0x00", ".global str__lb2",
                     "str__lb2:", "    .byte 0x48,0x69,0x00,0x00", ""}));
}

TEST(StringConstants, BytesArePaddedToPairsNineToALine) {
    struct Case {
        std::string text;
        int length;
        Lines bytes;
    };
    // The ending NUL is counted before padding: eight characters make nine bytes, which are padded
    // to ten, so the tenth falls on a second line.
    const std::vector<Case> cases = {
        {"65", 1, {"    .byte 0x41,0x00"}}, // one character: its code and the terminator
        {"ABCDEFGH",
         8,
         {"    .byte 0x41,0x42,0x43,0x44,0x45,0x46,0x47,0x48,0x00", "    .byte 0x00"}},
        {"ABCDEFGHIJ",
         10,
         {"    .byte 0x41,0x42,0x43,0x44,0x45,0x46,0x47,0x48,0x49", "    .byte 0x4A,0x00,0x00"}},
        {"\xE9\xFF", 2, {"    .byte 0xE9,0xFF,0x00,0x00"}},
        {std::string("AB\0CD", 5), 5, {"    .byte 0x41,0x42,0x00,0x00"}}, // up to the first NUL
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Lines expected = {".global str__lb1", "str__lb1:"};
        expected.insert(expected.end(), c.bytes.begin(), c.bytes.end());
        expected.push_back("");
        EXPECT_EQ(table_of({{c.text, c.length}}), expected);
    }
}

TEST(StringConstants, OnlyPassFourRecordsButEveryPassNumbers) {
    // Before pass 4 the constants are numbered and marked used, but none is recorded.
    EXPECT_EQ(table_of({{"Hi", 2}, {"Yo", 2}}, 3), (Lines{""}));
    // The counter holds the next number to give out: it starts at 1, and two constants leave it at
    // 3.
    EXPECT_EQ(string_constant_counter, 3);
    EXPECT_EQ(string_constants_used, 1);
}

TEST(StringConstants, NoConstantsNoTable) {
    // With nothing added, even the closing blank line is left out, unlike in the pass 3 case
    // above.
    EXPECT_TRUE(table_of({}).empty());
}

TEST(StringConstants, ArrayDataLabelsShareTheNumbering) {
    load_marked_lines({});
    current_pass = 4;
    reset_pass_state();
    ++string_constant_counter; // an initialised array took "arr__lb1"
    new_string_constant("Hi", 2);
    EXPECT_EQ(string_constant_labels, (TextList{"str__lb2"}));
}

} // namespace
