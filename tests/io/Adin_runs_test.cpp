// ADIN as whole programs on the simulated converter of each device: the statement and the value
// form, channels given as constants, variables, elements and expressions, results into every
// kind of destination; each read gives its own channel's code at the device's resolution, also
// when reads alternate channels; and a read takes the declared sample time and conversion clock.

#include "support/Compile_and_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

struct Device_case {
    const char* name;
    bool twelve_bit; // AD12B set by the read's start word
};
const Device_case devices[] = {
    {"24FJ64GA002", false}, {"24HJ128GP502", true}, {"33FJ128GP802", true}};

double input_mv(int channel) {
    return 37.0 + 263.3 * channel;
}

unsigned code_of(double mv, bool twelve) {
    const double full = twelve ? 4096 : 1024;
    return static_cast<unsigned>(std::min(full - 1, std::floor(mv * full / 3300.0)));
}

// The reads and where each lands. Channels 0..5 are the analog inputs all three parts have. The
// bit destination starts as the opposite of the bit it is to take.
Strings adin_program(bool bit_before) {
    return {
        "    Declare Xtal = 16",
        "    Dim Rb As Byte",
        "    Dim Rw As Word",
        "    Dim Rd As Dword",
        "    Dim Rf As Float",
        "    Dim Rdd As Double",
        "    Dim Rbit As Bit",
        "    Dim Rbb As Byte",
        "    Dim Wres[6] As Word",
        "    Dim Rba[4] As Byte",
        "    Dim Rda[3] As Dword",
        "    Dim Chans[3] As Byte",
        "    Dim Ch As Byte",
        "    Dim Cw As Word",
        "    Dim Ix As Byte",
        "    Dim Fch As Float",
        "    Dim Alt[8] As Word",
        "    Dim Sum As Word",
        "    Dim Vw As Word",
        "    Dim Vd As Dword",
        "    Chans[0] = 4: Chans[1] = 2: Chans[2] = 5",
        "    Ch = 1: Cw = 3: Ix = 2: Fch = 5.7",
        "    ADIN 0, Rw",         // constant channel, word
        "    ADIN Ch, Rb",        // byte variable channel, byte (the code's low byte)
        "    ADIN Cw, Rd",        // word channel, dword
        "    ADIN Chans[Ix], Rf", // element channel (5), float
        "    ADIN Ch + 3, Rdd",   // expression channel (4), double
        std::string("    Rbit = ") + (bit_before ? "1" : "0"),
        "    ADIN 1, Rbit", // bit: bit 0 of the code
        "    Rbb = Rbit",
        "    ADIN 2, Wres[Ix]",      // element with a computed index
        "    ADIN 3, Wres[4]",       // element with a constant index
        "    ADIN Fch, Rba[Ix + 1]", // float channel (5), byte element, index an expression
        "    ADIN Chans[0], Rda[1]", // dword element
        // Alternating and repeated channels, one after the other.
        "    For Ix = 0 To 7",
        "        If Ix & 1 = 0 Then",
        "            ADIN 0, Alt[Ix]",
        "        Else",
        "            ADIN 5, Alt[Ix]",
        "        EndIf",
        "    Next",
        // The value form, alone and inside expressions (a word there). Its channel is the rest of
        // the expression, up to a closing bracket.
        "    Vw = ADIN 2",
        "    Sum = (ADIN 1) + (ADIN 3)",
        "    Vd = 70000 + ADIN Ch * 4",
        "    Stop",
    };
}

std::uint16_t word_at(const sim::Machine& m, const char* name, int index = 0) {
    const auto at = static_cast<std::uint16_t>(m.symbol(name).value_or(0) + 2 * index);
    return m.peek_word(at);
}

std::uint32_t dword_at(const sim::Machine& m, const char* name, int index = 0) {
    const auto at = static_cast<std::uint16_t>(m.symbol(name).value_or(0) + 4 * index);
    return m.peek_word(at) |
           static_cast<std::uint32_t>(m.peek_word(static_cast<std::uint16_t>(at + 2))) << 16;
}

} // namespace

TEST(AdinRuns, EachReadGivesItsOwnChannelIntoEveryDestination) {
    for (const Device_case& d : devices) {
        SCOPED_TRACE(d.name);
        const bool bit = (code_of(input_mv(1), d.twelve_bit) & 1) != 0;
        const Compiled_run run = compile_and_run(adin_program(!bit), d.name,
                                                 {.max_cycles = 2'000'000}, [](sim::Machine& m) {
                                                     for (int c = 0; c < 6; ++c)
                                                         m.set_adc_input(c, input_mv(c));
                                                 });
        ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
        ASSERT_EQ(run.stop.kind, sim::Stop_kind::self_loop);
        const sim::Machine& m = run.state();
        auto code = [&](int channel) { return code_of(input_mv(channel), d.twelve_bit); };

        EXPECT_EQ(word_at(m, "Rw"), code(0));
        EXPECT_EQ(m.peek_byte(static_cast<std::uint16_t>(m.symbol("Rb").value_or(0))),
                  code(1) & 0xFF);
        EXPECT_EQ(dword_at(m, "Rd"), code(3));
        float f = 0;
        const std::uint32_t fbits = dword_at(m, "Rf");
        std::memcpy(&f, &fbits, 4);
        EXPECT_EQ(f, static_cast<float>(code(5)));
        const std::uint64_t dbits =
            dword_at(m, "Rdd") | static_cast<std::uint64_t>(dword_at(m, "Rdd", 1)) << 32;
        double dv = 0;
        std::memcpy(&dv, &dbits, 8);
        EXPECT_EQ(dv, static_cast<double>(code(4)));
        EXPECT_EQ(m.peek_byte(static_cast<std::uint16_t>(m.symbol("Rbb").value_or(0))),
                  bit ? 1u : 0u);
        EXPECT_EQ(word_at(m, "Wres", 2), code(2));
        EXPECT_EQ(word_at(m, "Wres", 4), code(3));
        EXPECT_EQ(word_at(m, "Wres", 3), 0u) << "the element beside the one written";
        EXPECT_EQ(m.peek_byte(static_cast<std::uint16_t>(m.symbol("Rba").value_or(0) + 3)),
                  code(5) & 0xFF);
        EXPECT_EQ(dword_at(m, "Rda", 1), code(4));
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(word_at(m, "Alt", i), code(i % 2 == 0 ? 0 : 5)) << "alternating read " << i;
        EXPECT_EQ(word_at(m, "Vw"), code(2));
        EXPECT_EQ(word_at(m, "Sum"), code(1) + code(3));
        EXPECT_EQ(dword_at(m, "Vd"), 70000 + code(4));
    }
}

// One read's time: the declared acquisition wait, then 31 Tad of sampling and the conversion
// (12 Tad, 14 in 12-bit mode), Tad from the declared clock (n + 1 cycles) or the internal
// clock (250 ns), and the thirty or so cycles of the call's own instructions, within 10%.
TEST(AdinRuns, AReadTakesTheDeclaredSampleTimeAndConversionClock) {
    struct Case {
        const char* device;
        int xtal;
        const char* tad; // the Declare Adin_Tad value, "" for the default
        unsigned tad_cycles_or_0;
        unsigned stime;
    };
    const Case cases[] = {
        {"24FJ64GA002", 8, "", 0, 10},          {"24FJ64GA002", 32, "8_FOSC", 8, 50},
        {"24HJ128GP502", 40, "32_FOSC", 32, 2}, {"33FJ128GP802", 80, "", 0, 500},
        {"33FJ128GP802", 16, "4_FOSC", 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.device) + " at Xtal " + std::to_string(c.xtal) + ", Tad " +
                     c.tad + ", " + std::to_string(c.stime) + " us");
        Strings program = {"    Declare Xtal = " + std::to_string(c.xtal),
                           "    Declare Adin_Stime = " + std::to_string(c.stime)};
        if (*c.tad != 0) program.push_back(std::string("    Declare Adin_Tad = ") + c.tad);
        for (const char* line : {"    Dim R As Word", "    ADIN 1, R", "Before:", "    ADIN 2, R",
                                 "After:", "    Stop"})
            program.push_back(line);
        Compiled_run run = compile_and_run(program, c.device, {.until = "Before"});
        ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
        ASSERT_EQ(run.stop.kind, sim::Stop_kind::label);
        sim::Machine& m = *run.machine;
        const std::uint64_t start = m.cycles();
        ASSERT_EQ(m.run({.until = "After"}).kind, sim::Stop_kind::label);
        const double fcy = c.xtal * 0.5e6;
        const bool twelve = std::string(c.device) != "24FJ64GA002";
        const double tad = c.tad_cycles_or_0 != 0 ? c.tad_cycles_or_0 : 0.25e-6 * fcy;
        const double expected =
            30 + std::trunc(c.stime * c.xtal * 0.5) + (31 + (twelve ? 14 : 12)) * tad;
        const auto taken = static_cast<double>(m.cycles() - start);
        EXPECT_NEAR(taken, expected, expected * 0.1);
    }
}
