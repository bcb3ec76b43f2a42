/*
 * Checks the opening part of the generated assembler file line by line, and the blocks of constant
 * data that are written separately from it. Tests first set the compiler's global switches and
 * tables, then run the generator and compare the lines that library() hands back. One fixture runs
 * the full generator with the library core off, so the output ends at the reset label; the other
 * calls the constant data writer directly. Expected texts are in lower case except inside quotes,
 * and index_of gives -1 for a line that is absent.
 */
#include "Library_fixture.h"

#include "compiler/assign/String_functions.h"
#include "compiler/core/Command_line.h"
#include "compiler/core/Compile_state.h"
#include "compiler/emit/Macro_interface.h"
#include "compiler/library/Assembler_file_head.h"
#include "compiler/library/Library_generator.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/procedures/Macros.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/symbols/Label_management.h"
#include "support/Compile_fixture.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

// A semicolon and 58 dashes, 59 characters in all; the default test checks that length on the
// generated line too.
const std::string rule = ";" + std::string(58, '-');

// The head alone: LIBRARY_CORE off ends the library part after the code section's label.
class AssemblerFileHead : public Library_fixture {
  protected:
    // Every switch or table that a test wants to see reflected has to be set before this call,
    // because the generator runs here. The generator must succeed and report no errors; otherwise
    // the test fails with the messages shown.
    Lines head() {
        library_core = 0;
        EXPECT_TRUE(generate_library_code());
        EXPECT_EQ(error_count, 0) << testing::PrintToString(messages());
        return library();
    }
};

} // namespace

TEST_F(AssemblerFileHead, DefaultProgramGivesTheHeadInOrder) {
    const Lines lines = head();
    // Guards the fixed indexes used below, which would otherwise read past the end of a short
    // result.
    ASSERT_GE(lines.size(), 12u);
    EXPECT_EQ(lines[0], rule);
    EXPECT_EQ(lines[0].size(), 59u);
    EXPECT_EQ(lines[1], "; code produced by korvex24 1.0.3.7");
    // Only the two ends of the date line are compared; whatever stands between them is left open.
    EXPECT_TRUE(lines[2].starts_with("; ") && lines[2].ends_with("february 2017")) << lines[2];
    EXPECT_EQ(lines[3], rule);
    EXPECT_EQ(lines[4], ";");
    EXPECT_EQ(lines[5], ".file \"/work/prog.bas\"");
    // The device equates follow directly: no switch lines with the defaults.
    EXPECT_EQ(lines[6], ".equ wreg0, 0x0000");
    EXPECT_EQ(index_of(lines, ".set _watchdog_required,1"), -1);
    EXPECT_EQ(index_of(lines, ".set _debug_required,1"), -1);

    // The equates are located by one register from their list, so the order of the parts can be
    // checked without fixing how many equates the device has.
    const int equates = index_of(lines, ".equ portb, 0x02ca");
    const int stack = index_of(lines, ".global _stacksize");
    ASSERT_GT(equates, 6);
    EXPECT_GT(stack, equates);
    EXPECT_EQ(lines[static_cast<std::size_t>(stack) + 1], ".equ _stacksize, 120");
    // Type constants and the include copy belong to programs that use macros, so a default program
    // must show neither.
    EXPECT_EQ(count_starting(lines, ".set type_"), 0);
    EXPECT_EQ(index_of(lines, ".list"), -1) << "no copy of reg_ld24.inc";
    for (const std::string& line : lines) EXPECT_FALSE(line.ends_with("__req,1")) << line;

    // LIBRARY_CORE off: the code section's label and "__reset:" close the part.
    ASSERT_GE(lines.size(), 3u);
    // Compares the last three lines as a block, so anything written after the reset label would
    // show up here.
    EXPECT_EQ(Lines(lines.end() - 3, lines.end()),
              (Lines{".text", "korvex_code_start_:", "__reset:"}));
}

TEST_F(AssemblerFileHead, SwitchLinesFollowTheFileDirective) {
    struct Switch_case {
        std::uint8_t watchdog, debug, icd;
        Lines lines; // after the .file line, before the equates
    };
    // The debug and ICD switches lead to the same line, and having both on still writes it once.
    // The watchdog line comes first when both kinds are present.
    const Switch_case cases[] = {
        {1, 0, 0, {".set _watchdog_required,1"}},
        {0, 1, 0, {".set _debug_required,1"}},
        {0, 0, 1, {".set _debug_required,1"}},
        {1, 1, 1, {".set _watchdog_required,1", ".set _debug_required,1"}},
        {2, 2, 0, {}}, // only 1 is on
    };
    for (const Switch_case& c : cases) {
        // Each round starts from an empty list, so that the positions found belong to this round's
        // head and not to an earlier one.
        library_lines.clear();
        watchdog = c.watchdog;
        debug_required = c.debug;
        icd_required = c.icd;
        const Lines lines = head();
        const int file = index_of(lines, ".file \"/work/prog.bas\"");
        const int equates = index_of(lines, ".equ wreg0, 0x0000");
        ASSERT_EQ(file, 5);
        // Takes exactly the lines between the file directive and the first equate. With no switch
        // on, the equates start at index 6 and the range from 6 to 6 is empty, which matches the
        // empty expectation.
        EXPECT_EQ(Lines(lines.begin() + file + 1, lines.begin() + equates), c.lines)
            << int(c.watchdog) << int(c.debug) << int(c.icd);
    }
}

TEST_F(AssemblerFileHead, FileDirectiveDoublesBackslashesAndKeepsTheQuotedCase) {
    // The literal stands for a path with single backslashes; the directive must hold two for each
    // of them, and the capitals must survive inside the quotes.
    source_path = "C:\\Work\\Prog.bas";
    EXPECT_EQ(head()[5], ".file \"C:\\\\Work\\\\Prog.bas\"");
}

TEST_F(AssemblerFileHead, MacroMarkersTypeConstantsAndIncludeCopyInOrder) {
    // The last field marks a macro as used. UNUSEDMAC has 0 there and gets no marker, while the
    // entries at 5 and 299 get theirs in table order, with the unfilled slots between them giving
    // no lines.
    macro_table[0] = {"UNUSEDMAC", 0, 0};
    macro_table[5] = {"SHOWIT", 0, 1};
    macro_table[299] = {"LASTMAC", 0, 1};
    // The two flags govern different parts: this one is needed for the type constants, while the
    // keyword flag alone is enough for the include copy, as the next test shows.
    user_macro_used = 1;
    macro_keywords_used = 1;
    stack_size = 240;
    const Lines lines = head();

    const int stack = index_of(lines, ".equ _stacksize, 240");
    // The positions below are counted from this line, so the test stops here if it was not found.
    ASSERT_GT(stack, 0);
    EXPECT_EQ(lines[static_cast<std::size_t>(stack) + 1], ".set showit__req,1");
    EXPECT_EQ(lines[static_cast<std::size_t>(stack) + 2], ".set lastmac__req,1");
    EXPECT_FALSE(holds(lines, ".set unusedmac__req,1"));

    // The stack size line is followed by two macro markers, which puts the first type constant
    // three lines on.
    const int types = stack + 3;
    // The order is part of the expectation and does not follow the values. Some values are shared:
    // type_sbyte is 2 like type_byte, and type_float is 5 although type_sdword before it is 4
    // again.
    const Lines expected_types = {
        ".set type_prm_empty, 0",
        ".set type_bit, 1",
        ".set type_byte, 2",
        ".set type_word, 3",
        ".set type_dword, 4",
        ".set type_sbyte, 2",
        ".set type_sword, 3",
        ".set type_sdword, 4",
        ".set type_float, 5",
        ".set type_label, 6",
        ".set type_char, 7",
        ".set type_string, 9",
        ".set type_num8, 8",
        ".set type_num16, 16",
        ".set type_num32, 32",
        ".set type_snum8, 10",
        ".set type_snum16, 15",
        ".set type_snum32, 31",
        ".set type_fnum, 33",
        ".set type_double, 11",
        ".set type_bytearray_ptr, 22",
        ".set type_wordarray_ptr, 23",
        ".set type_dwordarray_ptr, 24",
        ".set type_floatarray_ptr, 25",
    };
    // Keeps the 24-line range below inside the list.
    ASSERT_GE(lines.size(), static_cast<std::size_t>(types + 24));
    EXPECT_EQ(Lines(lines.begin() + types, lines.begin() + types + 24), expected_types);

    // The copy of reg_ld24.inc follows the type constants and ends with ".list", before the
    // code section.
    const int list = index_of(lines, ".list");
    // At least one line has to stand between the last type constant and the closing .list; the
    // check further down asks for more than ten.
    ASSERT_GT(list, types + 24);
    EXPECT_LT(list, index_of(lines, ".text"));
    EXPECT_GT(list - (types + 24), 10) << "the include file's lines";
}

TEST_F(AssemblerFileHead, MacroKeywordsAloneCopyTheIncludeFile) {
    macro_keywords_used = 1;
    const Lines lines = head();
    EXPECT_TRUE(holds(lines, ".list"));
    EXPECT_FALSE(holds(lines, ".set type_prm_empty, 0")) << "no type constants";
}

TEST_F(AssemblerFileHead, LibraryCoreOffWritesNoConstantData) {
    // Strings, array data and a referenced table with two elements are all present, so their
    // absence from the output can only come from the library core being off.
    string_constants_used = 1;
    string_constant_lines = {".global str__lb1", "str__lb1:", "    .byte 0x41,0x00"};
    array_data_lines = {"arr__lb2:", ".byte 1,2"};
    label_table.push_back({"TAB", "Tab", 1, 0, 2, 1, {".align 2", "Tab:", ".byte 1,2"}});
    const Lines lines = head();
    EXPECT_EQ(index_of(lines, ";[cdata_start]"), -1);
    EXPECT_EQ(index_of(lines, "str__lb1:"), -1);
    // The reset label must still be the last line, which shows that no data block was added behind
    // it.
    EXPECT_EQ(lines.back(), "__reset:");
}

namespace {

class ConstantDataBlocks : public Library_fixture {
  protected:
    // Adds a table with three lines of its own. Kind 1 is a PSV table and kind 0 a code table; a
    // count of 0 makes the entry a plain label or an empty table, which gets no block. An entry
    // with referenced at 0 is left out too.
    static void add_table(const std::string& name, std::int32_t kind, std::int32_t count,
                          std::uint8_t referenced) {
        label_table.push_back(
            {name, name, kind, 0, count, referenced, {".align 2", name + ":", ".byte 1"}});
    }
};

} // namespace

TEST_F(ConstantDataBlocks, StringsThenPsvTablesThenArraysThenCodeTables) {
    string_constants_used = 1;
    string_constant_lines = {".global str__lb1", "str__lb1:", "    .byte 0x48,0x00"};
    array_data_lines = {"arr__lb2:", "    .byte 1,2", ""};
    // The code table is added ahead of the PSV tables on purpose: it must still come last, which
    // shows that the kinds are written in separate passes and that table order counts only within
    // a kind.
    add_table("CODE_LATE", 0, 3, 1);
    add_table("CODE_UNUSED", 0, 3, 0);
    add_table("PSV_ONE", 1, 1, 1);
    add_table("PLAIN_LABEL", 0, 0, 1);
    add_table("PSV_UNUSED", 1, 4, 0);
    add_table("PSV_EMPTY", 1, 0, 1);
    add_table("PSV_TWO", 1, 2, 1);
    write_constant_data_blocks();
    // Four of the seven entries are missing here: two are unreferenced and two have a count of 0.
    // The array data is the only block whose source list holds an empty line, and that line has to
    // be kept.
    EXPECT_EQ(library(), (Lines{
                             ";[cdata_start]",
                             ".global str__lb1",
                             "str__lb1:",
                             "    .byte 0x48,0x00",
                             ";[cdata_end]",
                             // every referenced PSV table its own block, in table order
                             ";[cdata_start]",
                             ".align 2",
                             "psv_one:",
                             ".byte 1",
                             ";[cdata_end]",
                             ";[cdata_start]",
                             ".align 2",
                             "psv_two:",
                             ".byte 1",
                             ";[cdata_end]",
                             // the array data as one block, empty lines as they stand
                             ";[cdata_start]",
                             "arr__lb2:",
                             "    .byte 1,2",
                             "",
                             ";[cdata_end]",
                             ";[cdata_start]",
                             ".align 2",
                             "code_late:",
                             ".byte 1",
                             ";[cdata_end]",
                         }));
}

// For strings the used flag decides, not the list, so the pair of markers is written around
// nothing. Array data behaves differently: its list is empty here and no second block appears.
TEST_F(ConstantDataBlocks, StringMarkersStandEvenForAnEmptyList) {
    string_constants_used = 1;
    write_constant_data_blocks();
    EXPECT_EQ(library(), (Lines{";[cdata_start]", ";[cdata_end]"}));
}

TEST_F(ConstantDataBlocks, NothingToWriteGivesNoLines) {
    string_constant_lines = {"str__lb1:"}; // not marked used in this pass
    // One entry fails for lack of a reference and the other for its count of 0, so each of the two
    // conditions is enough to suppress a block.
    add_table("CODE_UNUSED", 0, 3, 0);
    add_table("PLAIN", 0, 0, 1);
    write_constant_data_blocks();
    EXPECT_EQ(library(), Lines{});
}
