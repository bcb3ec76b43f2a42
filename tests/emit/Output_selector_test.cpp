// The output selector's load, once per command, and the string copy emitters beside the
// string constants.

#include "compiler/assign/String_functions.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/emit/Output_selector.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/symbols/Symbol_table.h"
#include "support/Emission_fixture.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

namespace {

// The command's first load, as each command starts with the selector not yet loaded.
std::function<void()> first_load(std::uint8_t target) {
    // The target is captured by value because the returned function outlives this call.
    return [target] {
        // Clearing the flag inside the lambda lets each row start fresh, whatever the row before
        // it left behind.
        mode_variable_loaded = 0;
        emit_output_mode_load(target);
    };
}

} // namespace

// Targets up to 14 in the table expect a value with one bit set, 1 shifted left by the target: 2
// gives 4, 10 gives 1024 and 14 gives 16384. Targets 15 and 19 expect their own number, and 16 and
// 20 expect no lines.
TEST(OutputSelector, EachTargetLoadsItsValueOnce) {
    emission_symbols();
    current_pass = 1;
    add_test_variable("__OSM", type_word, 0x880);
    current_pass = 4;
    check_emissions({
        {"PRINT", first_load(0), {"Mov.w #1,W0", "Mov.w W0,__OSM"}},
        {"HRSOUT1", first_load(2), {"Mov.w #4,W0", "Mov.w W0,__OSM"}},
        {"STR$", first_load(10), {"Mov.w #1024,W0", "Mov.w W0,__OSM"}},
        {"SEROUT with a time-out", first_load(14), {"Mov.w #16384,W0", "Mov.w W0,__OSM"}},
        {"OUTRESERVE1", first_load(15), {"Mov.w #15,W0", "Mov.w W0,__OSM"}},
        {"OUTRESERVE4", first_load(19), {"Mov.w #19,W0", "Mov.w W0,__OSM"}},
        {"no output 16", first_load(16), {}},
        {"no output 20", first_load(20), {}},
        // A second item of the same command loads nothing.
        {"second item",
         [] {
             mode_variable_loaded = 0;
             emit_output_mode_load(10);
             emit_output_mode_load(1);
         },
         {"Mov.w #1024,W0", "Mov.w W0,__OSM"}},
    });
    mode_variable_loaded = 0;
    emit_output_mode_load(16);
    EXPECT_EQ(mode_variable_loaded, 1) << "a target that loads nothing still counts as loaded";
}

TEST(StringCopyEmitters, CopiesCallTheirRoutines) {
    emission_symbols();
    // The reset makes the two checks after the table show that these emissions, and not earlier
    // ones, asked for the routines.
    reset_library_routine_state();
    check_emissions({
        {"RAM string",
         [] { emit_string_block_copy("TXT"); },
         {"Mov.w #TXT,W0", "Call __load_SBlock_to_SBlock"}},
        {"code string",
         [] {
             access_upper_64k = 0;
             emit_load_string_from_code("MSG");
         },
         {"Mov.w #tbloffset(MSG),W0", "Call __load_String_from_code_memory"}},
    });
    EXPECT_TRUE(is_library_routine_required("__load_SBlock_to_SBlock"));
    EXPECT_TRUE(is_library_routine_required("__load_String_from_code_memory"));
    // Above 64K the table page comes with the offset.
    access_upper_64k = 1;
    // The emitted text is lower-cased, so the fragments looked for are in small letters. W0 takes
    // the offset, W1 the page, and the call comes third.
    const auto lines = emitted([] { emit_load_string_from_code("MSG"); });
    // Switched back before the assertion, which would leave the test early and carry the setting
    // into a later one.
    access_upper_64k = 0;
    ASSERT_EQ(lines.size(), 3u) << ::testing::PrintToString(lines);
    EXPECT_NE(lines[0].find("tbloffset(msg),w0"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("tblpage(msg),w1"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("call __load_string_from_code_memory"), std::string::npos);
}
