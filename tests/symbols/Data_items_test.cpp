/*
 * Runs the data list parser over short texts and compares the entries it makes, the count it
 * returns and the messages it leaves. For a table the first entry is the width in bits and the
 * count leaves it out; for an initialiser there is no width entry. The parser reads from the
 * global current line at scan_pos and acts on current_pass, so both have to be set before the
 * call. The rounding helper that turns floats into integers is tested here on its own.
 */
#include "compiler/core/Compile_state.h"
#include "compiler/procedures/Data_tables.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Round_to_int.h"
#include "compiler/symbols/Label_management.h"
#include "support/Marked_program.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// The message texts between "*** " and "! ***".
Lines messages() {
    // A line without both markers is kept whole, so an unexpected message still shows up in the
    // comparison.
    Lines texts;
    for (const std::string& line : message_list) {
        const std::size_t start = line.find("*** ");
        const std::size_t end = line.rfind("! ***");
        texts.push_back(start == std::string::npos || end == std::string::npos
                            ? line
                            : line.substr(start + 4, end - start - 4));
    }
    return texts;
}

struct Parsed {
    int count = 0;
    Lines items;
    Lines messages;
};

// The list text read in the pass, with a label TBL, a word variable VAR at 0x900 and the
// constants K = 300 and F = 2.5 known.
Parsed parse(const std::string& text, int pass = 3, int in_table = 1, Type_code type = type_none,
             const std::function<void()>& before = {}) {
    // The order matters: scan_text sets up the line and a fresh state, the names are then added as
    // in pass 1, and only after that is the pass under test set.
    scan_text(text, pass);
    current_pass = 1;
    add_label_record("TBL", "Tbl", 0, 0, 0, 0);
    add_test_variable("VAR", type_word, 0x900);
    add_test_constant("K", "300");
    current_pass = pass;
    // Runs last, so a setting made here is still in place when the parser starts.
    if (before) before();
    Parsed p;
    TextList items;
    p.count = parse_data_table_items(items, in_table, type);
    p.items.assign(items.begin(), items.end());
    p.messages = messages();
    return p;
}

struct Case {
    const char* text;
    Lines items; // the width first
};

// For lists that must parse without a message in pass 3 as a table. The text is streamed into each
// check, since the line number alone would not tell which case failed.
void expect_cases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        const Parsed p = parse(c.text);
        EXPECT_EQ(p.items, c.items) << c.text;
        // The width entry is not counted: "1, 256" gives three entries and a count of 2.
        EXPECT_EQ(p.count, static_cast<int>(c.items.size()) - 1) << c.text;
        // The front() call is safe from an empty list because gtest evaluates the streamed part
        // only when the check fails, that is when there is a message.
        EXPECT_TRUE(p.messages.empty()) << c.text << ": " << p.messages.front();
    }
}

} // namespace

// Ties go to the even neighbour: 0.5 gives 0, while 1.5 and 2.5 both give 2. The range is
// lopsided, as -2^31 fits and +2^31 does not. Floats of that size lie 128 apart below 2^31 and 256
// apart above it, so -2147483904 is the first value past the lower end.
TEST(RoundToInt, NearestWithTiesToEvenAndZeroOutsideTheRange) {
    const struct {
        float value;
        std::int32_t expected;
    } cases[] = {
        {0.0f, 0},
        {0.49999997f, 0},
        {0.5f, 0},
        {1.5f, 2},
        {2.5f, 2},
        {-0.5f, 0},
        {-1.5f, -2},
        {-2.5f, -2},
        {-2.75f, -3},
        {16383.5f, 16384},
        {32767.5f, 32768},
        {-32768.0f, -32768},
        {2147483520.0f, 2147483520}, // the largest float below 2^31
        {2147483648.0f, 0},
        {-2147483648.0f, std::numeric_limits<std::int32_t>::min()},
        {-2147483904.0f, 0},
        {std::numeric_limits<float>::infinity(), 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(round_to_int(c.value), c.expected) << c.value;
}

// Without a cast the largest item sets the table width, while each item keeps its own form: two
// hex digits if it fits a byte, decimal otherwise. The size is judged before the sign, so -1 is a
// byte (0xFF) and -1000 a word (65536 - 1000 = 64536). With a cast the value is cut to the width:
// 300 as a byte is 300 - 256 = 0x2C. Q1_15 multiplies by 32768 and keeps 16 bits, so 1 and -1 both
// give 0x8000 and 2 wraps to 0.
TEST(DataItems, IntegersTakeTheirClassFromTheMagnitudeAndTheSignAfterIt) {
    expect_cases({
        {"1, 2, 255", {"8", "0x01", "0x02", "0xFF"}},
        {"1, 256", {"16", "0x01", "256"}},
        {"1, 65536", {"32", "0x01", "65536"}},
        {"-1", {"8", "0xFF"}},
        {"~0", {"8", "0xFF"}},
        {"-1000", {"16", "64536"}},
        {"~256", {"16", "65279"}},
        {"-70000", {"32", "4294897296"}},
        {"$FF, %11, 0x100", {"16", "0xFF", "0x03", "256"}},
        {"AS BYTE 300, -1", {"8", "0x2C", "0xFF"}},
        {"AS SBYTE -128", {"8", "0x80"}},
        {"AS WORD -1, 70000", {"16", "0xFFFF", "0x1170"}},
        {"AS SWORD ~1", {"16", "0xFFFE"}},
        {"AS DWORD -70000, 1", {"32", "0xFFFEEE90", "0x00000001"}},
        {"AS SDWORD 2147483648", {"32", "0x80000000"}},
        {"AS FLOAT 2, -1, 16777217", {"32", "0x40000000", "0xBF800000", "0x4B800000"}},
        {"AS DOUBLE -2", {"64", "0x0000", "0x0000", "0x0000", "0xC000"}},
        {"AS Q1_15 1, -1, 0, 2", {"16", "0x8000", "0x8000", "0x0000", "0x0000"}},
        // named constants, and their sign
        {"K, -K", {"16", "300", "65236"}},
        // a one-character string is its character code
        {"\"A\"", {"8", "0x41"}},
    });
}

// A float without a cast makes the table 32 bits wide, but an integer beside it keeps its short
// form. Integer casts drop the fraction towards zero and then cut to the width: 300.7 becomes 300,
// then 44, and -1.5 becomes -1, then 255. A double is stored as four words, lowest first. The two
// halfway Q1_15 values are 0.5 and 1.5 steps of 1/32768, which go to 0 and 2.
TEST(DataItems, FloatLiteralsByCast) {
    expect_cases({
        {"1.5", {"32", "0x3FC00000"}},
        {"1, -0.1", {"32", "0x01", "0xBDCCCCCD"}},
        {"AS BYTE 1.5, 300.7, -1.5", {"8", "1", "44", "255"}},
        {"AS WORD -1.5, 65537.9", {"16", "65535", "1"}},
        {"AS DWORD -2.5, 70000.9", {"32", "0xFFFFFFFE", "0x00011170"}},
        {"AS FLOAT 1.5, -0.5", {"32", "0x3FC00000", "0xBF000000"}},
        {"AS DOUBLE 1.5", {"64", "0x0000", "0x0000", "0x0000", "0x3FF8"}},
        {"AS DOUBLE 0.1", {"64", "0x999A", "0x9999", "0x9999", "0x3FB9"}}, // 0x3FB999999999999A
        {"AS Q1_15 0.5, -0.5, 0.25, -1.0", {"16", "0x4000", "0xC000", "0x2000", "0x8000"}},
        // halfway between two steps: to the even one
        {"AS Q1_15 0.0000152587890625, 0.0000457763671875", {"16", "0x0000", "0x0002"}},
    });
}

// Each character is converted on its own by the cast. In a double list that means four words per
// character, and in a Q1_15 list only the lowest bit of the code survives the multiplication by
// 32768: 65 is odd and gives 0x8000, 66 is even and gives 0.
TEST(DataItems, StringsGiveOneEntryPerCharacter) {
    expect_cases({
        {"\"AB\"", {"8", "65", "66"}},
        {"AS WORD \"AB\"", {"16", "65", "66"}},
        {"AS DWORD \"Ab\"", {"32", "65", "98"}},
        {"\"Hi\", 300", {"16", "72", "105", "300"}},
        {"AS FLOAT \"AB\"", {"32", "0x42820000", "0x42840000"}},
        {"AS DOUBLE \"AB\"",
         {"64", "0x0000", "0x0000", "0x4000", "0x4050", "0x0000", "0x0000", "0x8000", "0x4050"}},
        {"AS Q1_15 \"AB\"", {"16", "0x8000", "0x0000"}},
    });
}

// An expression is classed by its result, and a negative result takes 32 bits: 2 - 3 is
// 4294967295, where the literal -1 would be a byte. Casts cut the result as they do for literals:
// 1000 as a byte is 1000 - 768 = 232 and 100000 as a word is 34464. With a float operand the
// product is computed first and truncated afterwards, so 2.5 * 3 = 7.5 gives 7.
TEST(DataItems, ConstantExpressionsByCast) {
    expect_cases({
        {"10 * 3", {"8", "30"}},
        {"100 * 10", {"16", "1000"}},
        {"1000 * 100", {"32", "100000"}},
        {"2 - 3", {"32", "4294967295"}},
        {"(1 + 2) * 3, 4", {"8", "9", "0x04"}},
        {"AS BYTE 100 * 10", {"8", "232"}},
        {"AS WORD 1000 * 100", {"16", "34464"}},
        {"AS DWORD 2 - 3", {"32", "0xFFFFFFFF"}},
        {"AS FLOAT 2 * 3, 0 - 1", {"32", "0x40C00000", "0xBF800000"}},
        {"AS DOUBLE 2 * 3", {"64", "0x0000", "0x0000", "0x0000", "0x4018"}},
        {"AS Q1_15 1 - 2", {"16", "0x8000"}},
        {"1.5 * 2", {"32", "0x40400000"}},
        {"AS BYTE 2.5 * 3", {"8", "7"}},
        {"AS DWORD 0 - 2.5", {"32", "0xFFFFFFFE"}},
        {"AS FLOAT 0.5 * 3", {"32", "0x3FC00000"}},
        {"AS DOUBLE 0.5 * 3", {"64", "0x0000", "0x0000", "0x0000", "0x3FF8"}},
        {"AS Q1_15 0.125 * 2", {"16", "0x2000"}},
    });
}

TEST(DataItems, LabelsAreMarkedUsedAndRefusedWhereNoAddressFits) {
    expect_cases({
        {"TBL", {"16", "TBL"}},
        {"1, TBL", {"16", "0x01", "TBL"}},
        {"AS WORD TBL", {"16", "TBL"}},
        {"AS DWORD TBL", {"32", "TBL"}},
    });
    // Looks at the table as the last case above left it; entry 0 is the TBL that parse adds.
    EXPECT_EQ(label_table.at(0).referenced, 1);

    // With access_upper_64k set, an uncast label needs a 32-bit entry instead of 16.
    EXPECT_EQ(parse("TBL", 3, 1, type_none, [] { access_upper_64k = 1; }).items,
              (Lines{"32", "TBL"}));
    // In a byte list the label is left out and the list goes on.
    Parsed p = parse("AS BYTE TBL, 1", 3);
    // The shortened list is seen in pass 3, but its message comes in pass 2, hence the two calls.
    EXPECT_EQ(p.items, (Lines{"8", "0x01"}));
    p = parse("AS BYTE TBL, 1", 2);
    EXPECT_EQ(p.messages, Lines{"Cannot place a Label's Address in a Byte aligned Data Table"});
    // Float, double and Q1.15 lists end empty.
    p = parse("AS FLOAT 1, TBL, 2", 3);
    // The 1 read before the label is dropped too; only the width entry is left.
    EXPECT_EQ(p.count, 0);
    EXPECT_EQ(p.items, Lines{"32"});
    EXPECT_EQ(p.messages, Lines{"Cannot force a Float value to a labels's address"});
    EXPECT_EQ(parse("AS DOUBLE TBL", 3).messages,
              Lines{"Cannot force a Float value to a labels's address"});
    p = parse("AS Q1_15 TBL", 2);
    EXPECT_EQ(p.count, 0);
    EXPECT_EQ(p.messages, Lines{"Can't force a Q15 Fixed Point to a label's address"});
}

// The address 0x900 is stored like an integer: 2304 in a word, its low byte 0x00 in a byte list,
// and 2^32 - 2304 = 0xFFFFF700 when negated as a dword.
TEST(DataItems, VariablesStoreTheirAddressButHaveNoFloatForm) {
    expect_cases({
        {"VAR", {"16", "2304"}},
        {"AS BYTE VAR", {"8", "0x00"}},
        {"AS DWORD -VAR", {"32", "0xFFFFF700"}},
    });
    for (const char* text : {"AS FLOAT 1, VAR", "AS DOUBLE VAR"}) {
        const Parsed p = parse(text);
        EXPECT_EQ(p.count, 0) << text;
        EXPECT_EQ(p.messages, Lines{"VAR is an unsupported variable type/value at this position"})
            << text;
    }
    // An undeclared name is reported; it would stand for 0.
    EXPECT_EQ(parse("NOPE").messages, Lines{"Item ' NOPE ' not found"});
    EXPECT_EQ(parse("NOPE", 4).items, (Lines{"8", "0x00"}));
}

// The size is in bytes, without the width entry but with the SIZEOF_TABLE item itself: four words
// give 8, three bytes give 3. It may stand before items not yet read, so the value is known only
// once the list has ended. In a float or double list it is converted like any number (16 is 0x4030
// in the top word), but in a Q1_15 list it stays a plain byte count.
TEST(DataItems, SizeOfTableIsTheTableSizeInItsCast) {
    expect_cases({
        {"AS WORD SIZEOF_TABLE, 1, 2, 3", {"16", "8", "0x0001", "0x0002", "0x0003"}},
        {"1, 2, SIZEOF_TABLE", {"8", "0x01", "0x02", "3"}},
        {"AS BYTE SIZEOF_TABLE, \"AB\"", {"8", "3", "65", "66"}},
        {"AS DWORD 5, SIZEOF_TABLE", {"32", "0x00000005", "0x00000008"}},
        {"AS FLOAT SIZEOF_TABLE, 1.5", {"32", "0x41000000", "0x3FC00000"}},
        {"AS Q1_15 SIZEOF_TABLE, 0.5", {"16", "4", "0x4000"}},
        // a double table: the size in bytes as a double, four words like every value
        {"AS DOUBLE SIZEOF_TABLE, 1.5",
         {"64", "0x0000", "0x0000", "0x0000", "0x4030", "0x0000", "0x0000", "0x0000", "0x3FF8"}},
    });
    // The size item takes one byte itself, so 254 characters make 255, the most a byte holds, and
    // 255 characters make 256, which is refused.
    const std::string long_text(255, 'x');
    EXPECT_EQ(parse("SIZEOF_TABLE, \"" + long_text.substr(0, 254) + "\"").items.at(1), "255");
    const Parsed p = parse("SIZEOF_TABLE, \"" + long_text + "\"", 2);
    EXPECT_EQ(p.count, 0);
    EXPECT_EQ(p.messages, Lines{"SizeOf_Table too large for a Byte Data Table"});
}

TEST(DataItems, SeparatorsAndTheListEnd) {
    expect_cases({
        {"1 2 3", {"8", "0x01", "0x02", "0x03"}},
        {"1,2 ,  3", {"8", "0x01", "0x02", "0x03"}},
        {"1, 2 ' a comment", {"8", "0x01", "0x02"}},
    });
    // A missing item is reported; it adds no entry.
    for (const char* text : {"1, 2, ' nothing after the comma", ""}) {
        // In the first text the comment hides the rest of the line, so the last comma has nothing
        // after it. Both items before it still count.
        const Parsed p = parse(text);
        EXPECT_EQ(p.count, text[0] == '\0' ? 0 : 2) << text;
        EXPECT_EQ(p.messages, Lines{"Value Expected"}) << text;
    }
    scan_text("1, 2 : Stop", 3);
    TextList items;
    EXPECT_EQ(parse_data_table_items(items, 1, type_none), 2);
    // The colon must stay unread, as the next statement on the line starts from there.
    EXPECT_EQ(line_upper.substr(static_cast<std::size_t>(scan_pos)), ": STOP");
    // What cannot be an item ends the list, reported once.
    const Parsed p = parse("1, 2 ) 3");
    EXPECT_EQ(p.count, 2);
    EXPECT_EQ(p.messages.size(), 1u);
}

TEST(DataItems, ACommaEndingTheLineContinuesTheList) {
    load_marked_lines({"[1,0]CDATA 1, 2,", "[1,1]   3 ,", "[1,2]4", "[1,3]Stop"});
    current_pass = 3;
    ASSERT_TRUE(read_source_line());
    // Skips the six characters of "CDATA " so that parsing starts at the first item.
    scan_pos = 6;
    TextList items;
    EXPECT_EQ(parse_data_table_items(items, 1, type_none), 4);
    EXPECT_EQ(items, (TextList{"8", "0x01", "0x02", "0x03", "0x04"}));
    // The third line has no comma at its end, so the list stops there and Stop is left for the
    // next read.
    EXPECT_EQ(current_line_index, 2) << "the list took the lines it went on in";
    EXPECT_TRUE(message_list.empty());
}

// With in_table at 0 the cast comes from the element type instead of an AS clause. A string
// element is not cut: 256 stays 256, as in an uncast table.
TEST(DataItems, InitialisersTakeTheElementCast) {
    const struct {
        Type_code type;
        const char* text;
        Lines items;
    } cases[] = {
        {type_byte, "1, -1, 300, \"AB\"", {"0x01", "0xFF", "0x2C", "65", "66"}},
        {type_word, "1, -2, 1000", {"0x0001", "0xFFFE", "0x03E8"}},
        {type_dword, "1, -2", {"0x00000001", "0xFFFFFFFE"}},
        {type_float, "1, 2.5, -0.5", {"0x3F800000", "0x40200000", "0xBF000000"}},
        {type_double, "1.5", {"0x0000", "0x0000", "0x0000", "0x3FF8"}},
        {type_string, "1, 256", {"0x01", "256"}},
    };
    for (const auto& c : cases) {
        // There is no width entry in this mode, so the count equals the number of entries.
        const Parsed p = parse(c.text, 3, 0, c.type);
        EXPECT_EQ(p.items, c.items) << c.text;
        EXPECT_EQ(p.count, static_cast<int>(c.items.size())) << c.text;
    }
}

// Each refusal belongs to a single pass, or the same fault would be printed twice. The count has
// to be 0 in both passes, so a caller sees the refusal even where it is silent. Leftover entries
// are compared only in the pass that reports.
TEST(DataItems, RefusedListsAreReportedInTheirPassOnly) {
    const struct {
        const char* text;
        int in_table;
        int pass;
        const char* message;
        Lines items; // what is left on refusal
    } cases[] = {
        {"AS BIT 1", 1, 3, "Cannot force a Bit length for a value", {}},
        {"AS NUMBER 1", 1, 2, "Unrecognised or Unsupported casting variable type", {}},
        {"AS WORD 1", 0, 2, "No casting of data size is allowed when used as an assignment", {}},
        {"1, SIZEOF_TABLE", 0, 2, "SizeOf_Table is not allowed when used as an assignment", {}},
        {"SIZEOF_TABLE, 1, SIZEOF_TABLE",
         1,
         2,
         "Only One SizeOf_Table item allowed per Data Table",
         {"8"}},
        {"AS DOUBLE 1.2.3", 1, 2, "Incorrect use of SizeOf_Table within the table", {}},
    };
    for (const auto& c : cases) {
        for (int pass = 2; pass <= 3; ++pass) {
            const Parsed p = parse(c.text, pass, c.in_table, type_word);
            EXPECT_EQ(p.count, 0) << c.text;
            if (pass == c.pass) {
                EXPECT_EQ(p.messages, Lines{c.message}) << c.text;
                EXPECT_EQ(p.items, c.items) << c.text;
            } else {
                EXPECT_TRUE(p.messages.empty()) << c.text << " in pass " << pass;
            }
        }
    }
}
