// Strings in whole programs on the simulator: string assignments joining texts, Strings,
// character codes and string functions, LEN, the case and trim functions, string comparisons
// in IF and STR into a byte array, with the library routines they call, on every device.
// Each String is checked byte for byte up to its terminator, and the byte after its declared
// size must be the next variable's, untouched.

#include "support/Compile_and_run.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

const Lines program = {
    "    Dim T As String * 10",
    "    Dim U As String * 10",
    "    Dim R As String * 20",
    "    Dim M As String * 10",
    "    Dim Rt As String * 10",
    "    Dim Up As String * 10",
    "    Dim Lo As String * 10",
    "    Dim Tr As String * 10",
    "    Dim Tl As String * 10",
    "    Dim Trr As String * 10",
    "    Dim S5 As String * 5",
    "    Dim Guard As Byte",
    "    Dim E As String * 4",
    "    Dim Ln As Word",
    "    Dim Ln2 As Byte",
    "    Dim Hits As Byte",
    "    Dim Arr[6] As Byte",
    "    Guard = 165",
    "    T = \"World\"",
    "    U = \"abcdef\"",
    "    R = \"Hi \" + T + 13 + LEFT$(U, 3)",
    "    Ln = LEN(R)",
    "    Ln2 = LEN(U)",
    "    M = MID$(U, 2, 3)",
    "    Rt = RIGHT$(U, 2)",
    "    Up = TOUPPER(U)",
    "    Lo = TOLOWER(\"MiXeD\")",
    "    Tr = TRIM(\"  a b  \")",
    "    Tl = TRIMLEFT(\"  x \")",
    "    Trr = TRIMRIGHT(\"  x \")",
    "    S5 = U + \"xyz\"",
    "    E = \"\"",
    "    Hits = 0",
    "    If T = \"World\" Then Hits = Hits + 1",
    "    If T <> U Then Hits = Hits + 2",
    "    If U = \"abcdef\" Then Hits = Hits + 4",
    "    If E = \"\" Then Hits = Hits + 8",
    "    If T = U Then Hits = Hits + 16",
    "    STR Arr = 1, 2, 3",
    "    Stop",
};

std::string text_at(const sim::Machine& m, const std::string& name, std::size_t limit) {
    const std::optional<std::uint32_t> at = m.symbol(name);
    EXPECT_TRUE(at) << name;
    std::string text;
    if (!at) return text;
    for (std::size_t i = 0; i <= limit; ++i) {
        const std::uint8_t c = m.peek_byte(static_cast<std::uint16_t>(*at + i));
        if (c == 0) return text;
        text.push_back(static_cast<char>(c));
    }
    ADD_FAILURE() << name << " has no terminator within its size";
    return text;
}

TEST(StringRuns, AssignmentsFunctionsAndComparisonsOnEveryDevice) {
    for (const char* device : {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"}) {
        SCOPED_TRACE(device);
        const Compiled_run run = compile_and_run(program, device);
        ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
        for (const std::string& line : run.errors)
            EXPECT_EQ(line.find("Error"), std::string::npos) << line;
        ASSERT_EQ(run.stop.kind, sim::Stop_kind::self_loop);
        const sim::Machine& m = run.state();
        EXPECT_EQ(text_at(m, "T", 10), "World");
        EXPECT_EQ(text_at(m, "U", 10), "abcdef");
        EXPECT_EQ(text_at(m, "R", 20), "Hi World\rabc");
        EXPECT_EQ(m.ram_word("LN"), 12u);
        EXPECT_EQ(m.ram_byte("LN2"), 6u);
        EXPECT_EQ(text_at(m, "M", 10), "bcd");
        EXPECT_EQ(text_at(m, "RT", 10), "ef");
        EXPECT_EQ(text_at(m, "UP", 10), "ABCDEF");
        EXPECT_EQ(text_at(m, "LO", 10), "mixed");
        EXPECT_EQ(text_at(m, "TR", 10), "a b");
        EXPECT_EQ(text_at(m, "TL", 10), "x ");
        EXPECT_EQ(text_at(m, "TRR", 10), "  x");
        // Cut at the declared length, the terminator inside the String.
        EXPECT_EQ(text_at(m, "S5", 5), "abcde");
        EXPECT_EQ(m.ram_byte("GUARD"), 165u);
        EXPECT_EQ(text_at(m, "E", 4), "");
        EXPECT_EQ(m.ram_byte("HITS"), 1u + 2 + 4 + 8);
        const std::optional<std::uint32_t> arr = m.symbol("ARR");
        ASSERT_TRUE(arr);
        for (std::uint32_t i = 0; i < 3; ++i)
            EXPECT_EQ(m.peek_byte(static_cast<std::uint16_t>(*arr + i)), i + 1) << i;
        EXPECT_EQ(m.w(15), 0x800u);
    }
}

} // namespace
