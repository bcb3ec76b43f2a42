/*
 * Exercises the reading of source lines that carry a "[file,line]" prefix, from a single read up
 * to a whole pass. A read takes the entry at current_line_index and spreads it over globals: file
 * number and name, line number, and the text as raw, trimmed and upper-cased. The tests fill
 * source_lines, read through read_line_in_pass or run_pass, and then look at those globals and at
 * message_list. Further tests cover the markers that name include files and the step to the next
 * statement on a line.
 */
#include "compiler/core/Compile_state.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Scanner.h"
#include "platform/Letter_case.h"
#include "support/Marked_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Reads the line at index in the given pass, as the line loop would.
bool read_line_in_pass(int index, int pass) {
    // read_source_line takes no arguments, so the pass and the index must be in these globals
    // before the call.
    current_pass = pass;
    current_line_index = index;
    return read_source_line();
}

} // namespace

TEST(CurrentLine, PrefixSplitsIntoFileLineAndTrimmedText) {
    load_marked_lines({"[2,14]  a = 1  "});
    // The name is looked up by the prefix's file number when the line is read, so the table entry
    // has to be set before the read.
    include_file_names[2] = "inc/two.inc";
    ASSERT_TRUE(read_line_in_pass(0, 1));
    EXPECT_EQ(current_file_number, 2);
    EXPECT_EQ(current_file_name, "inc/two.inc");
    EXPECT_EQ(current_line_number, 14);
    EXPECT_EQ(line_upper, "A = 1");
    EXPECT_EQ(line_as_written, "a = 1");
    EXPECT_EQ(line_length, 5);
    // The raw text loses the prefix but keeps its outer blanks, while line_length counts the
    // trimmed text.
    EXPECT_EQ(line_raw, "  a = 1  ");
    EXPECT_EQ(current_line_text, "[2,14]  a = 1  ");
}

TEST(CurrentLine, PrefixFormsAndLinesWithoutPrefix) {
    struct Case {
        const char* entry;
        int file;
        int line;
        const char* upper;
    };
    // Each row is read after the one before it: a line without a prefix keeps the last one's.
    const Case cases[] = {
        {"{2,14]x", 2, 14, "X"},        {"no prefix here", 2, 14, "NO PREFIX HERE"},
        {"[ 3,$10] hex", 3, 16, "HEX"}, {"[1,7]", 1, 7, ""},
        {"[0,5)Paren", 0, 5, "PAREN"},  {"\tMiXeD cAsE\t", 0, 5, "MIXED CASE"},
    };
    // Loaded once, before the loop. The rows then replace source_lines directly, so the file and
    // line of the previous row carry over to a line without a prefix.
    load_marked_lines({});
    for (const Case& c : cases) {
        source_lines = {c.entry};
        source_line_count = 1;
        ASSERT_TRUE(read_line_in_pass(0, 1)) << c.entry;
        EXPECT_EQ(current_file_number, c.file) << c.entry;
        EXPECT_EQ(current_line_number, c.line) << c.entry;
        EXPECT_EQ(line_upper, c.upper) << c.entry;
        // Upper-casing keeps the length, so a position in one text is valid in the other.
        EXPECT_EQ(line_as_written.size(), line_upper.size()) << c.entry;
        EXPECT_EQ(line_length, static_cast<int>(line_upper.size())) << c.entry;
    }
}

// The upper-cased line is read eight and four bytes at a time: every byte value, at every place
// in lines of every length up to three runs, with ASCII and other bytes beside it, upper-cases
// as to_upper_cp1252 does.
TEST(CurrentLine, UpperCasedTextMatchesTheCp1252RulesForEveryByte) {
    load_marked_lines({});
    for (int value = 1; value < 256; ++value) {
        const char c = static_cast<char>(value);
        if (static_cast<unsigned char>(c) <= ' ') continue; // trimmed at the ends
        // The first frame has the neighbours of the letter ranges, such as @ and [ around A to Z
        // and ` and { around a to z, where a wrong bound would show. The second mixes in bytes
        // above 127.
        for (const std::string frame : {"azAZ09{`@[_ mixed Text", "\xE9t\xE9 \xFF\x9Ax abc"}) {
            for (std::size_t length = 0; length <= frame.size(); ++length) {
                std::string text = "q" + frame.substr(0, length);
                // The place moves with the value and the length and wraps at the end of the text.
                // For value 97 and length 2 the text is "qaz", and 99 modulo 4 is 3, so the byte
                // goes in at the end.
                text.insert((static_cast<std::size_t>(value) + length) % (text.size() + 1), 1, c);
                // The closing z keeps a blank at the end of a cut frame inside the line; without
                // it the blank would be trimmed.
                source_lines = {"[0,1]" + text + "z"};
                source_line_count = 1;
                ASSERT_TRUE(read_line_in_pass(0, 1));
                ASSERT_EQ(line_upper, to_upper_cp1252(line_as_written)) << value << " " << length;
            }
        }
    }
}

TEST(CurrentLine, NoLineAtIndexLeavesStateUnchanged) {
    load_marked_lines({"[1,1]a"});
    ASSERT_TRUE(read_line_in_pass(0, 1));
    // Index 1 is just past the only line and -1 is before it. Either read returns false and keeps
    // what the first read left.
    EXPECT_FALSE(read_line_in_pass(1, 1));
    EXPECT_FALSE(read_line_in_pass(-1, 1));
    EXPECT_EQ(line_upper, "A");
    EXPECT_TRUE(message_list.empty());
}

TEST(CurrentLine, LineOf999CharactersIsRefusedInEveryPassAndReportedInPass3) {
    // The limit counts the whole entry, prefix included: five characters of prefix and 993 of text
    // make 998, the longest that is accepted.
    const std::string ok = "[1,4]" + std::string(998 - 5, 'x');
    const std::string too_long = "[1,5]" + std::string(999 - 5, 'y');
    load_marked_lines({ok, too_long});
    include_file_names[1] = "main.bas";
    for (int pass = 1; pass <= 4; ++pass) {
        ASSERT_TRUE(read_line_in_pass(0, pass));
        EXPECT_EQ(line_length, 998 - 5);
        EXPECT_FALSE(read_line_in_pass(1, pass));
        // A refused line leaves nothing behind for the readers.
        EXPECT_EQ(line_length, 0);
        EXPECT_TRUE(line_upper.empty());
        EXPECT_EQ(current_line_number, 5);
        // Cleared by hand so that the error of one pass does not carry over into the next.
        line_has_error = 0;
    }
    ASSERT_EQ(message_list.size(), 1u);
    // Messages show the line number one higher than the prefix has it, so 5 appears as 6.
    EXPECT_EQ(message_list[0],
              "Error at Line [6]\tIn file [main.bas]\t*** Line longer than 999 characters! ***");
}

TEST(CurrentLine, FileNumberOutOfTableIsRefusedWithAClearError) {
    load_marked_lines({"[100,3]a = 1", "[-1,4]b = 2", "[99,5]c = 3"});
    // Counts the lines that reach the compile step: files 100 and -1 are refused, and 99 is the
    // last valid number.
    int compiled = 0;
    run_pass(3, [&] { ++compiled; });
    EXPECT_EQ(compiled, 1);
    ASSERT_EQ(message_list.size(), 2u);
    EXPECT_EQ(message_list[0], "Error at Line [4]\tIn file [main.bas]\t*** File number 100 is out "
                               "of range, files are numbered 0 to 99! ***");
    EXPECT_NE(message_list[1].find("File number -1 is out of range"), std::string::npos);
}

TEST(CurrentLine, LineNumberThatDoesNotFitIsRefusedWithoutOverflow) {
    // The highest number that fits is shown one higher; past it, in any form, the line is
    // refused and the message stands at the last line number read.
    load_marked_lines({"[1,2147483646]a = 1", "[1,9999999999999999999999999999999b]b = 2",
                       "[1,2147483647]c = 3", "[1,$99999999]d = 4",
                       "[1,%11111111111111111111111111111111]e = 5", "[1,4294967298]f = 6",
                       "[1,7]g = 7"});
    int compiled = 0;
    run_pass(3, [&] { ++compiled; });
    // Only lines a and g are compiled; the five between them are refused and the pass goes on
    // after each.
    EXPECT_EQ(compiled, 2);
    EXPECT_EQ(current_line_number, 7);
    ASSERT_EQ(message_list.size(), 5u) << ::testing::PrintToString(message_list);
    // The refused line has no usable number of its own, so the message stands at the last one
    // read, 2147483646, shown one higher. The number is quoted as written, without the b that
    // follows its digits.
    EXPECT_EQ(message_list[0],
              "Error at Line [2147483647]\tIn file [main.bas]\t*** Line number "
              "9999999999999999999999999999999 is out of range, lines are numbered 0 to "
              "2147483646! ***");
    for (const char* number : {"2147483647", "$99999999", "%11111111111111111111111111111111",
                               "4294967298"})
        EXPECT_EQ(std::count_if(message_list.begin(), message_list.end(),
                                [&](const std::string& m) {
                                    return m.find("Line number " + std::string(number) +
                                                  " is out of range") != std::string::npos;
                                }),
                  1)
            << number;
}

// The step runs only for lines with text left after trimming, so the first two entries never reach
// it.
TEST(CurrentLine, OnlyPrefixGivesEmptyLineThatThePassSkips) {
    load_marked_lines({"[1,1]", "[1,2]   ", "[1,3]x"});
    std::vector<std::string> seen;
    run_pass(1, [&] { seen.push_back(line_upper); });
    EXPECT_EQ(seen, std::vector<std::string>{"X"});
}

TEST(CurrentLine, FileMarkersRecordStartPathsInPass1Only) {
    // S records the path under the file number and E records nothing, so entry 12 keeps Uart.inc.
    // A path ends at an apostrophe or a semicolon; the blank before the apostrophe stays in it,
    // while the one after the comma is dropped.
    load_marked_lines({"[0,1]_PP_FRF S 12,C:\\Lib\\Uart.inc", "[0,2]_PP_FRF E 12,C:\\Other.inc",
                       "[0,3]_PP_FRF S 3, inc/a.inc ' note", "[0,4]_PP_FRF S 4,inc/b;c.inc",
                       "[12,0]x"});
    const auto marker_line = [] {
        // read_word has to come first: it puts the line's first word into item_text and moves the
        // scan on to the marker's own text.
        read_word();
        if (item_text == "_PP_FRF") read_file_marker();
    };
    run_pass(1, marker_line);
    EXPECT_EQ(include_file_names[12], "C:\\Lib\\Uart.inc");
    EXPECT_EQ(include_file_names[3], "inc/a.inc ");
    EXPECT_EQ(include_file_names[4], "inc/b");
    // The last line's prefix names file 12, so the path recorded earlier in the same pass is
    // already in use.
    EXPECT_EQ(current_file_name, "C:\\Lib\\Uart.inc");

    // Changed by hand so that a marker still recording in pass 2 would be seen to overwrite it.
    include_file_names[12] = "kept";
    run_pass(2, marker_line);
    EXPECT_EQ(include_file_names[12], "kept");
    EXPECT_TRUE(message_list.empty());
}

TEST(CurrentLine, AdvanceToNextStatement) {
    scan_text("A = 1 : B = 2");
    // Position 5 is just after the 1. The colon at index 6 is returned, and the scan is left on
    // it, not past it.
    scan_pos = 5;
    EXPECT_EQ(advance_to_next_statement(), ':');
    EXPECT_EQ(scan_pos, 6);

    scan_text("A = 1 ' note");
    scan_pos = 5;
    // A trailing comment gives 0, with the scan at the end of the line.
    EXPECT_EQ(advance_to_next_statement(), 0);
    EXPECT_EQ(scan_pos, line_length);

    scan_text("A = 1 junk");
    scan_pos = 5;
    // Other leftover text is passed over in the same way, and without a message.
    EXPECT_EQ(advance_to_next_statement(), 0);
    EXPECT_EQ(scan_pos, line_length);
    EXPECT_TRUE(message_list.empty());
}
