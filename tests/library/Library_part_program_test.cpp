// Whole compiles through the driver: the library part opens the saved assembler file.

#include "support/Compile_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

class LibraryPartOfProgram : public Compile_fixture, public ::testing::Test {
  protected:
    Lines compiled(const Lines& statements) {
        prepare("24FJ64GA002");
        compile(statements);
        return asm_file_lines();
    }
};

int index_of(const Lines& lines, const std::string& line) {
    const auto found = std::find(lines.begin(), lines.end(), line);
    return found == lines.end() ? -1 : static_cast<int>(found - lines.begin());
}

} // namespace

TEST_F(LibraryPartOfProgram, HeadOpensTheFile) {
    const Lines text = compiled({"    Declare Watchdog = On", "    Dim A As Byte", "    Stop"});
    ASSERT_GT(text.size(), 10u);
    EXPECT_EQ(text[0], ";" + std::string(58, '-'));
    EXPECT_EQ(text[1], "; code produced by korvex24 1.0.3.7");
    EXPECT_EQ(text[5], ".file \"" + bas_path() + "\"");
    EXPECT_EQ(text[6], ".set _watchdog_required,1");
    const int stack = index_of(text, ".equ _stacksize, 120");
    const int code = index_of(text, "korvex_code_start_:");
    ASSERT_GT(stack, 6);
    EXPECT_GT(code, stack);
    EXPECT_EQ(text[static_cast<std::size_t>(code) - 1], ".text");
}

TEST_F(LibraryPartOfProgram, LibraryCoreOffEndsThePartWithReset) {
    const Lines text =
        compiled({"    Declare Library_Core = Off", "    Dim A As Byte", "    Stop"});
    const int code = index_of(text, "korvex_code_start_:");
    ASSERT_GT(code, 0);
    EXPECT_EQ(text[static_cast<std::size_t>(code) + 1], "__reset:");
    EXPECT_EQ(index_of(text, ".global __reset"), -1) << "no start-up code";
    EXPECT_EQ(index_of(text, "__reset:"), code + 1) << "only once";
}
