/*
 * Follows the compile state through creation, release, the reset before a pass and cancellation.
 * The state is global and shared by the tests, so each test begins with create_compile_state() and
 * ends with release_compile_state(). The state tests first give the globals values that differ
 * from the expected ones, so a check passes only if the call really wrote them.
 */
#include "compiler/core/Compile_state.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Scanner.h"
#include "compiler/shell/Pass_reset.h"
#include "compiler/shell/State_creation.h"

#include <cmath>
#include <gtest/gtest.h>

TEST(CompileState, ReleaseAndCreationLeaveEveryListAndCounterAtItsStart) {
    create_compile_state();
    source_lines = {"[1,0]a"};
    source_line_count = 1;
    message_list.push_back("x");
    error_count = 5;
    warnings_issued = 1;
    include_file_names[7] = "inc.inc";
    item_text = "ITEM";
    warnings_enabled = 0;
    // Release restores start values, which are not all zero: warnings_enabled goes from 0 back to
    // 1.
    release_compile_state();

    EXPECT_TRUE(source_lines.empty());
    EXPECT_EQ(source_line_count, 0);
    EXPECT_TRUE(message_list.empty());
    EXPECT_EQ(error_count, 0);
    EXPECT_EQ(warnings_issued, 0);
    EXPECT_TRUE(include_file_names[7].empty());
    EXPECT_TRUE(item_text.empty());
    EXPECT_EQ(warnings_enabled, 1);

    create_compile_state();
    EXPECT_TRUE(message_list.empty());
    release_compile_state();
}

TEST(CompileState, FloatingPointFaultsNeverTrap) {
    create_compile_state();
    // volatile keeps these operations from being folded at compile time, so they run under the
    // settings in force after creation.
    volatile double zero = 0.0;
    volatile double huge = 1e308;
    EXPECT_TRUE(std::isinf(1.0 / zero));
    EXPECT_TRUE(std::isnan(zero / zero));
    EXPECT_TRUE(std::isinf(huge * huge));
    release_compile_state();
}

TEST(CompileState, PassResetStartsTheWalkAtTheMainSource) {
    create_compile_state();
    source_path = "prog.bas";
    current_line_index = 9;
    scan_pos = 4;
    line_has_error = 1;
    current_file_name = "inc.inc";
    warnings_enabled = reminders_enabled = 0;
    quoted_length = 3;
    item_is_quoted = 1;
    // The file name is taken from source_path, so "inc.inc" becomes "prog.bas" and not an empty
    // name.
    reset_pass_state();
    EXPECT_EQ(current_line_index, 0);
    EXPECT_EQ(scan_pos, 0);
    EXPECT_EQ(line_has_error, 0);
    EXPECT_EQ(current_file_name, "prog.bas");
    EXPECT_EQ(warnings_enabled, 1);
    EXPECT_EQ(reminders_enabled, 1);
    EXPECT_EQ(quoted_length, 0);
    EXPECT_EQ(item_is_quoted, 0);
    release_compile_state();
}

TEST(CompileState, CancelEndsTheLineWalkAndDropsTheProgramText) {
    create_compile_state();
    source_lines = {"[1,0]a", "[2,0]b", "[3,0]c"};
    source_line_count = 3;
    current_line_index = 1;
    asm_lines = {"    Mov.w #1,W0"};
    tool_step_ok = 1;
    // The index moves from 1 to source_line_count, 3, one past the last line's index of 2.
    request_cancel();
    EXPECT_EQ(current_line_index, 3);
    EXPECT_EQ(cancel_requested, 1);
    EXPECT_TRUE(asm_lines.empty());
    EXPECT_EQ(tool_step_ok, 0);
    release_compile_state();
}
