/*
 * Fills and queries the macro table directly, with no source program behind it. Names go in
 * through register_macro_name and come back through find_macro, while the tests set the shared
 * current_pass by hand to play the compiler's passes. Errors land in message_list, which the first
 * test counts and then empties.
 */
#include "compiler/core/Compile_state.h"
#include "compiler/procedures/Macros.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/shell/State_creation.h"
#include "support/Marked_program.h"

#include <gtest/gtest.h>

TEST(MacroTable, FullTableIsReportedNotDropped) {
    scan_text("x", 1);
    for (int i = 0; i < macro_table_size; ++i) register_macro_name("M" + std::to_string(i));
    // M5 already has an entry, so registering it again needs no free slot and stays silent
    // although the table is full.
    register_macro_name("M5");
    EXPECT_TRUE(message_list.empty());
    register_macro_name("ONEMORE");
    ASSERT_EQ(message_list.size(), 1u);
    EXPECT_NE(message_list[0].find("Too many macros, at most 300 can be defined"),
              std::string::npos);
    current_pass = 2;
    // The loop stored M0 to M299, so this lookup reaches the last name that fitted.
    EXPECT_TRUE(find_macro(0, "M299"));
    EXPECT_FALSE(find_macro(0, "ONEMORE"));
    current_pass = 3;
    // Emptied so that the single message counted below can only come from the lookup in pass 3.
    message_list.clear();
    line_has_error = 0;
    EXPECT_FALSE(find_macro(1, "ONEMORE"));
    ASSERT_EQ(message_list.size(), 1u);
    EXPECT_NE(message_list[0].find("Macro 'ONEMORE' not found"), std::string::npos);
}

// The lookup follows the table through a compile and the next one in the same process.
TEST(MacroTable, LookupsFollowTheTableAcrossCompiles) {
    create_compile_state();
    current_pass = 1;
    register_macro_name("FIRST");
    current_pass = 2;
    EXPECT_TRUE(find_macro(0, "FIRST"));
    EXPECT_FALSE(find_macro(0, "first")) << "names are kept in upper case";
    clear_macro_table();
    EXPECT_FALSE(find_macro(0, "FIRST")) << "a cleared table in the same pass";
    current_pass = 1;
    register_macro_name("SECOND");
    EXPECT_FALSE(find_macro(0, "SECOND")) << "never in pass 1";
    current_pass = 2;
    EXPECT_TRUE(find_macro(0, "SECOND"));
    EXPECT_FALSE(find_macro(0, "FIRST"));
    release_compile_state();
}
