// User macros in whole programs: defined in the BASIC source and called from it, as
// statements and as values, on every device. A statement macro increments the variable it is
// given; value macros hand their result back through the RETURN words into unsigned and
// signed destinations; #IFMACRO keeps a block of code (jumped over where it stands) only when
// its macro is used.

#include "support/Compile_and_run.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> program = {
    "    Dim Tally As Word",
    "    Dim Src As Byte",
    "    Dim Big As Dword",
    "    Dim Ub As Byte",
    "    Dim Uw As Word",
    "    Dim Sw As SWord",
    "    Dim Sd As SDword",
    "    Dim Kept As Byte",
    "    Dim Dropped As Byte",
    "Bump Macro Var",
    "    @ inc \\Var",
    "Endm",
    "GetB Macro \\ Byte",
    "    Return_Byte Src",
    "Endm",
    "GetD Macro \\ Dword",
    "    Return_Dword Big",
    "Endm",
    "Unused Macro",
    "    @ nop",
    "Endm",
    "    Src = 200",
    "    Big = $12345678",
    "    Tally = 5",
    "    Bump Tally",
    "    Bump Tally",
    "    Bump Tally",
    "    Ub = GetB",
    "    Uw = GetB",
    "    Sw = GetB",
    "    Sd = GetD",
    "    Gosub KeptSub",
    "#IfMacro Bump",
    "KeptSub:",
    "    Kept = Kept + 1",
    "    Return",
    "#EndIfMacro",
    "#IfMacro Unused",
    "DroppedSub:",
    "    Dropped = 1",
    "    Return",
    "#EndIfMacro",
    "    Stop",
};

TEST(MacroRuns, DefinedAndCalledFromBasicOnEveryDevice) {
    for (const char* device : {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"}) {
        SCOPED_TRACE(device);
        const Compiled_run run = compile_and_run(program, device);
        ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
        EXPECT_TRUE(run.errors.empty()) << ::testing::PrintToString(run.errors);
        ASSERT_EQ(run.stop.kind, sim::Stop_kind::self_loop);
        const sim::Machine& m = run.state();
        EXPECT_EQ(m.ram_word("TALLY"), 8u);
        EXPECT_EQ(m.ram_byte("UB"), 200u);
        EXPECT_EQ(m.ram_word("UW"), 200u);
        EXPECT_EQ(m.ram_word("SW"), 200u);
        const std::optional<std::uint32_t> sd = m.symbol("SD");
        ASSERT_TRUE(sd);
        EXPECT_EQ(m.peek_word(static_cast<std::uint16_t>(*sd)) |
                      static_cast<std::uint32_t>(m.peek_word(static_cast<std::uint16_t>(*sd + 2)))
                          << 16,
                  0x12345678u);
        EXPECT_EQ(m.ram_byte("KEPT"), 1u);
        EXPECT_EQ(m.ram_byte("DROPPED"), 0u);
        EXPECT_TRUE(m.symbol("KEPTSUB"));
        EXPECT_FALSE(m.symbol("DROPPEDSUB")) << "the block of an unused macro is dropped";
        EXPECT_EQ(m.w(15), 0x800u);
    }
}

} // namespace
