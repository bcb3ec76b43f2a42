#include "compiler/scan/Keyword_table.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>

TEST(KeywordTable, HoldsItsEntriesPerClass) {
    std::map<int, int> findable_per_class;
    std::set<std::string> seen;
    std::vector<std::string> shadowed;
    for (const Keyword_entry& entry : keyword_table()) {
        if (seen.insert(entry.word).second)
            ++findable_per_class[entry.keyword_class];
        else
            shadowed.push_back(entry.word);
    }
    EXPECT_EQ(keyword_table().size(), 767u);
    EXPECT_EQ(findable_per_class,
              (std::map<int, int>{{0, 383}, {1, 151}, {3, 8}, {6, 184}, {7, 39}}));
    EXPECT_EQ(shadowed, (std::vector<std::string>{"I2CWRITE", "DEC2"}));
    for (const Keyword_entry& entry : keyword_table()) {
        EXPECT_GE(entry.code, 0) << entry.word;
        EXPECT_LE(entry.code, 767) << entry.word;
    }
}

TEST(KeywordTable, LookupGivesCodeAndClass) {
    struct Case {
        const char* word;
        int code;
        int keyword_class;
    };
    const Case cases[] = {
        {"DIM", 0, 0},
        {"PAUSE", 15, 0},
        {"DELAYMS", 15, 0},
        {"HINTS", 356, 3},
        {"REMINDERS", 356, 3},
        {"DEC2", 621, 6}, // the first entry wins over the modifier
        {"DEC3", 340, 7},
        {"I2CWRITE", 129, 0},
        {"I2COUT", 500, 0},
        {"W7", 223, 6},
        {"NZ", 223, 6},
        {"UDATA", 223, 6},
        {"SIN", 85, 1},
        {"HEX4", 341, 7},
        {"BYTE", 230, 0},
        {"FLOAT", 234, 0},
        {"STRING", 239, 3},
        {"DOUBLE", 243, 3},
        {"_PP_FRF", 253, 3},
        {"ASM-", 54, 0},
        {"CHR$", 317, 1},
        {"JUMP_TO_MAIN", 767, 0},
        {"GET_KORVEX_VERSION", 530, 7},
        {"TBLWTL", 672, 6},
        {"DSQR", 766, 1},
        {"LCD_DATA15_PIN", 159, 0},
        {"Dim", -1, -1},
        {"DIMX", -1, -1},
        {"", -1, -1},
        {"DI", -1, -1},
    };
    for (const Case& c : cases) {
        keyword_class = 99;
        EXPECT_EQ(lookup_keyword(c.word), c.code) << c.word;
        EXPECT_EQ(keyword_class, c.keyword_class) << c.word;
    }
}

TEST(KeywordTable, ProtectedAndFunctionWords) {
    for (const char* word :
         {"W7", "NZ", "UDATA", "BYTE", "FLOAT", "STRING", "DOUBLE", "DIM", "MOV"})
        EXPECT_TRUE(is_protected_keyword(word)) << word;
    for (const char* word : {"SIN", "HEX4", "LOOKUP", "MYVAR", "dim"})
        EXPECT_FALSE(is_protected_keyword(word)) << word;
    EXPECT_TRUE(is_function_keyword("LOOKUP"));
    EXPECT_EQ(keyword_class, 1);
    EXPECT_FALSE(is_function_keyword("PRINT"));
    EXPECT_EQ(keyword_class, 0);
    EXPECT_FALSE(is_function_keyword("DEC"));
    EXPECT_EQ(keyword_class, 7);
}
