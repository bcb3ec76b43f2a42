/*
 * Checks the loader's word readers on short lines. They share one line and one position,
 * loader_scan_pos, so each call starts where the last one stopped and the order of calls matters.
 */
#include "frontend/Loader_scanner.h"

#include <gtest/gtest.h>

namespace {

using namespace lodrel;

TEST(LoaderScanner, WordsBlanksAndRests) {
    loader_set_line("  include \"lcd.inc\"");
    EXPECT_EQ(loader_read_word(), "include");
    // Two blanks and seven letters are behind it: the reader stops on the blank after include.
    EXPECT_EQ(loader_scan_pos, 9u);
    EXPECT_EQ(loader_skip_blanks(), '"');
    EXPECT_EQ(loader_scan_pos, 10u);

    EXPECT_EQ(loader_first_alnum_word("Device = 24FJ64GA002", 0), "device");
    EXPECT_EQ(loader_skip_blanks(), '=');
    ++loader_scan_pos;
    EXPECT_EQ(loader_read_alnum_word(), "24fj64ga002");

    loader_set_line("    ");
    EXPECT_EQ(loader_read_word(), "");
    loader_set_line("word");
    EXPECT_EQ(loader_read_word(), "word");
    EXPECT_EQ(loader_skip_blanks(), '\0'); // the end of the line is neither '"' nor '='
    loader_set_line("a_$1%b,x");
    EXPECT_EQ(loader_read_word(), "a_$1%b");
    loader_set_line("a_$1");
    EXPECT_EQ(loader_read_alnum_word(), "a");
    loader_set_line("x \t rest of it ");
    ++loader_scan_pos;
    EXPECT_EQ(loader_read_rest(), "rest of it ");
}

} // namespace
