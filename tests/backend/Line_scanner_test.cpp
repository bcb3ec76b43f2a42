/*
 * Runs find_word_in_line over a table and checks the position it returns, counted from 1, with 0
 * where the word does not stand alone.
 */
#include "compiler/backend/Line_scanner.h"

#include <gtest/gtest.h>

namespace {

TEST(FindWordInLine, FindsWholeSpaceSeparatedWordsOnly) {
    struct Case {
        const char* word;
        const char* line;
        int position;
    };
    // In "A  ANDX AND B" the start of ANDX is passed over, so 9 is expected, not 4.
    const Case cases[] = {
        {"OR", "A OR B", 3},
        {"OR", "FORM", 0},
        {"OR", "A or B", 0},
        {"[REGEND]", "[REGEND]", 1},
        {"[REGEND]", "   [REGEND]   ", 4},
        {"[BITEND]", "[BITEND];end of bits", 0},
        {"THEN", "IF X = 1\tTHEN", 0}, // a tab does not separate words
        {"AND", "A  ANDX AND B", 9},
        {"__eof:", "__eof:", 1},
        {"X", "", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(find_word_in_line(c.word, c.line), c.position) << c.word << " in \"" << c.line << '"';
}

} // namespace
