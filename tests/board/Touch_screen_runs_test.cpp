// The touch functions run in one program whose ASM blocks stand in for the include text: each
// routine is assembled only under its request symbol, logs what it was given (its number, then
// W7, W6, W5 and W0, or W12) through a helper that stands under the helpers' symbol, and returns
// the word RV holds. The log must be the arguments of every form, and every destination must
// hold the returned word as its type and sign take it, both checked against C++.

#include "support/Compile_and_run.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// The numbers the stand-ins log.
enum Logged : std::uint16_t { active_call = 1, read_call = 2, hotspot_call = 3, table_call = 4 };

// A stand-in under its request symbol: its number and the registers into the log, RV into W0.
Lines stand_in(const std::string& request, const std::string& label, Logged number,
               const Lines& registers) {
    Lines p = {".ifdef __SYSCOM_" + request + "_REQ_", label + ":", "        push w1",
               "        mov #" + std::to_string(number) + ", w1", "        call log__word"};
    for (const std::string& r : registers)
        p.insert(p.end(), {"        mov " + r + ", w1", "        call log__word"});
    p.insert(p.end(), {"        pop w1", "        mov RV, w0", "        return", ".endif"});
    return p;
}

std::uint16_t word_at(const sim::Machine& m, std::uint32_t at) {
    return static_cast<std::uint16_t>(m.peek_byte(static_cast<std::uint16_t>(at)) |
                                      m.peek_byte(static_cast<std::uint16_t>(at + 1)) << 8);
}

std::uint32_t dword_at(const sim::Machine& m, std::uint32_t at) {
    return word_at(m, at) | static_cast<std::uint32_t>(word_at(m, at + 2)) << 16;
}

std::uint64_t qword_at(const sim::Machine& m, std::uint32_t at) {
    return dword_at(m, at) | static_cast<std::uint64_t>(dword_at(m, at + 4)) << 32;
}

std::uint32_t float_bits(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

std::uint64_t double_bits(double d) {
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return bits;
}

} // namespace

TEST(Touch_runs, TheRoutinesGetTheArgumentsAndTheDestinationsTheirResult) {
    const std::uint16_t returned = 0x8D05; // negative as a signed word, bit 0 set
    Lines p = {
        "    Dim TRAIL[48] As Word", "    Dim TRAILP As Word", "    Dim RV As Word",
        "    Dim STW As Word", "    Dim B As Byte", "    Dim W As Word", "    Dim SW As SWord",
        "    Dim D As Dword", "    Dim SD As SDword", "    Dim F As Float", "    Dim SFH As Dword",
        "    Dim X As Double", "    Dim SXH As Double", "    Dim T As Bit", "    Dim WA[4] As Word",
        "    Dim I As Byte", "    Dim G As Float",
        // Signed float and double views; after the other variables, whose placement a
        // double's alias otherwise disturbs.
        "    Dim SF As SFH.Float", "    Dim SX As SXH.Double", "    Asm", "        mov #TRAIL, w0",
        "        mov w0, TRAILP", "    EndAsm", "    RV = " + std::to_string(returned), "    B = 7",
        "    W = 1000", "    D = 70000", "    I = 2", "    WA[2] = $BEEF", "    WA[3] = 33",
        "    TOUCH_READ", "    Asm", "        mov w0, STW", "    EndAsm", "    TOUCH_ACTIVE()",
        "    W = TOUCH_HOTSPOT(10, 20, 30, 40)", "    W = 1000",
        "    B = TOUCH_HOTSPOT B, W, WA[I], D",
        "    SD = TOUCH_HOTSPOT (B * 3, W - 1, WA[I + 1] + 2, D - 7)",
        // Arguments whose loading calls routines: the registers loaded before them are kept.
        "    G = 2.5", "    SW = TOUCH_HOTSPOT D / 3, G * 4, D / 7, D / 9",
        "    D = TOUCH_HOTSPOTTABLE Keys", "    T = TOUCH_HOTSPOTTABLE(W + 5)",
        "    F = TOUCH_READ", "    SF = TOUCH_READ()", "    X = TOUCH_ACTIVE",
        "    SX = TOUCH_ACTIVE()", "    SW = TOUCH_READ", "    WA[I] = TOUCH_ACTIVE", "    Stop",
        "Keys: CData 1, 2, 3, 4", "    Asm", ".ifdef __SYSCOM_TOUCH_HELPERS_REQ_",
        "log__word:", "        push w2", "        mov TRAILP, w2", "        mov w1, [w2++]",
        "        mov w2, TRAILP", "        pop w2", "        return", ".endif"};
    for (const Lines& routine : {
             stand_in("TOUCH_ACTIVE", "_touch__active_", active_call, {}),
             stand_in("TOUCH_READ", "_touch__read_", read_call, {}),
             stand_in("TOUCH_HOTSPOT", "_touch__hotspot_", hotspot_call, {"w7", "w6", "w5", "w0"}),
             stand_in("TOUCH_HOTSPOTTABLE", "_touch__hotspot_table_", table_call, {"w12"}),
         })
        p.insert(p.end(), routine.begin(), routine.end());
    p.push_back("    EndAsm");

    const Compiled_run r = compile_and_run(p, "24FJ64GA002");
    ASSERT_TRUE(r.built) << ::testing::PrintToString(r.errors);
    ASSERT_EQ(r.stop.kind, sim::Stop_kind::self_loop);
    const sim::Machine& m = r.state();
    EXPECT_EQ(m.w(15), 0x800) << "the stack is balanced at the end";

    const std::uint32_t keys = 0; // the table's offset is checked apart: it is a code address
    // B holds the low byte of the result by the third call.
    std::vector<std::uint16_t> expected = {read_call,
                                           active_call,
                                           hotspot_call,
                                           10,
                                           20,
                                           30,
                                           40,
                                           hotspot_call,
                                           7,
                                           1000,
                                           0xBEEF,
                                           70000 & 0xFFFF,
                                           hotspot_call,
                                           (returned & 0xFF) * 3,
                                           999,
                                           33 + 2,
                                           (70000 - 7) & 0xFFFF,
                                           hotspot_call,
                                           70000 / 3,
                                           10,
                                           70000 / 7,
                                           70000 / 9,
                                           table_call,
                                           keys,
                                           table_call,
                                           1005,
                                           read_call,
                                           read_call,
                                           active_call,
                                           active_call,
                                           read_call,
                                           active_call};
    std::vector<std::uint16_t> logged;
    for (std::uint32_t at = *m.symbol("TRAIL"); at < m.ram_word("TRAILP"); at += 2)
        logged.push_back(word_at(m, at));
    ASSERT_EQ(logged.size(), expected.size()) << ::testing::PrintToString(logged);
    expected[23] = logged[23];
    EXPECT_NE(logged[23], 0) << "the table's code address";
    EXPECT_EQ(logged, expected);

    const auto signed_value = static_cast<std::int16_t>(returned);
    EXPECT_EQ(m.ram_word("STW"), returned) << "a statement leaves the result in W0";
    EXPECT_EQ(m.peek_byte(static_cast<std::uint16_t>(*m.symbol("_B"))), returned & 0xFF);
    EXPECT_EQ(m.ram_word("_W"), 1000) << "a statement stores nothing";
    EXPECT_EQ(dword_at(m, *m.symbol("SD")), static_cast<std::uint32_t>(std::int32_t{signed_value}));
    EXPECT_EQ(dword_at(m, *m.symbol("_D")), returned);
    EXPECT_EQ(dword_at(m, *m.symbol("_F")), float_bits(static_cast<float>(returned)));
    EXPECT_EQ(dword_at(m, *m.symbol("SFH")), float_bits(static_cast<float>(signed_value)));
    EXPECT_EQ(qword_at(m, *m.symbol("_X")), double_bits(static_cast<double>(returned)));
    EXPECT_EQ(qword_at(m, *m.symbol("SXH")), double_bits(static_cast<double>(signed_value)));
    EXPECT_EQ(m.peek_byte(static_cast<std::uint16_t>(*m.symbol("_b__vr1"))) & 1, returned & 1)
        << "the bit T";
    EXPECT_EQ(m.ram_word("SW"), returned);
    EXPECT_EQ(word_at(m, *m.symbol("WA") + 4), returned);
}
