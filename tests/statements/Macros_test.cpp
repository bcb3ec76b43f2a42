/*
 * Fills the macro table to its last slot, then checks that one more new name is reported once and
 * stays unfindable, while a name that did fit is still found.
 */
#include "compiler/scan/Diagnostics.h"
#include "compiler/shell/Compile_state.h"
#include "compiler/statements/Macros.h"
#include "support/Marked_program.h"

#include <gtest/gtest.h>

TEST(MacroTable, FullTableIsReportedNotDropped) {
    scan_text("x", 1);
    for (int i = 0; i < macro_table_size; ++i) register_macro_name("M" + std::to_string(i));
    // M5 already has its slot, so naming it again in the full table must report nothing.
    register_macro_name("M5");
    EXPECT_TRUE(message_list.empty());
    register_macro_name("ONEMORE");
    ASSERT_EQ(message_list.size(), 1u);
    EXPECT_NE(message_list[0].find("Too many macros, at most 300 can be defined"),
              std::string::npos);
    current_pass = 2;
    EXPECT_TRUE(find_macro(0, "M299"));
    EXPECT_FALSE(find_macro(0, "ONEMORE"));
    current_pass = 3;
    message_list.clear();
    line_has_error = 0;
    EXPECT_FALSE(find_macro(1, "ONEMORE"));
    ASSERT_EQ(message_list.size(), 1u);
    EXPECT_NE(message_list[0].find("Macro 'ONEMORE' not found"), std::string::npos);
}
