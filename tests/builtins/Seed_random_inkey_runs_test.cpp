// SEED, RANDOM and INKEY in whole programs on the simulator: the values RANDOM leaves after
// each kind of seed and on each of its roads, checked against the generator's rule, and the
// key numbers INKEY reads from a preset port, into destinations of every kind.

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The generator's rule: a state of 0 is taken as 1; then the state moves left by one, bit 15
// XOR bit 14 XOR bit 8 coming in at bit 0.
std::uint16_t next_random(std::uint16_t v) {
    if (v == 0) v = 1;
    const unsigned in = ((v >> 15) ^ (v >> 14) ^ (v >> 8)) & 1u;
    return static_cast<std::uint16_t>((v << 1) | in);
}

std::vector<std::uint16_t> twenty_after(std::uint16_t seed) {
    std::vector<std::uint16_t> values;
    for (int k = 0; k < 20; ++k) values.push_back(seed = next_random(seed));
    return values;
}

const char* const devices[] = {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"};

std::uint16_t element(const Program_run& run, const std::string& array, int i) {
    const std::uint32_t at = run.address(array) + 2 * static_cast<std::uint32_t>(i);
    return static_cast<std::uint16_t>(run.ram(at) | run.ram(at + 1) << 8);
}

// Twenty values after each seed, each run of them on its own road: the whole source of an
// element, the statement into an element, inside an expression, the statement into a
// scalar, and a procedure's argument.
TEST(Seed_random_inkey_runs, TwentyValuesAfterEachSeedOnEveryRoad) {
    const Lines program = {
        "    Dim R0[20] As Word",
        "    Dim R1[20] As Word",
        "    Dim R2[20] As Word",
        "    Dim R3[20] As Word",
        "    Dim R4[20] As Word",
        "    Dim I As Byte",
        "    Dim Wv As Word",
        "    Dim Sv As Word",
        "    Proc Keep(V As Word)",
        "        R4[I] = V",
        "    EndProc",
        "    Seed 0",
        "    For I = 0 To 19",
        "        R0[I] = Random",
        "    Next",
        "    Seed 1",
        "    For I = 0 To 19",
        "        Random R1[I]",
        "    Next",
        "    Seed $8000",
        "    For I = 0 To 19",
        "        R2[I] = Random + I",
        "    Next",
        "    Seed -1",
        "    For I = 0 To 19",
        "        Random Wv",
        "        R3[I] = Wv",
        "    Next",
        "    Sv = 12345",
        "    Seed Sv",
        "    For I = 0 To 19",
        "        Keep(Random)",
        "    Next",
    };
    for (const char* device : devices) {
        SCOPED_TRACE(device);
        const Program_run run(program, device);
        ASSERT_TRUE(run.ok());
        const struct {
            const char* array;
            std::uint16_t seed;
            bool plus_index;
        } runs[] = {{"R0", 0, false},
                    {"R1", 1, false},
                    {"R2", 0x8000, true},
                    {"R3", 0xFFFF, false},
                    {"R4", 12345, false}};
        for (const auto& r : runs) {
            const std::vector<std::uint16_t> expected = twenty_after(r.seed);
            for (int i = 0; i < 20; ++i) {
                const std::uint16_t want = static_cast<std::uint16_t>(
                    expected[static_cast<std::size_t>(i)] + (r.plus_index ? i : 0));
                EXPECT_EQ(element(run, r.array, i), want) << r.array << "[" << i << "]";
            }
        }
    }
}

// One value into each kind of destination, by the statement and as the whole source; the
// wider destinations preset to all ones, so that a value not zero-extended shows.
TEST(Seed_random_inkey_runs, EachDestinationKindReceivesTheValue) {
    const Lines program = {
        "    Dim Bv As Byte",
        "    Dim Wv As Word",
        "    Dim Dv As Dword",
        "    Dim Sw As SWord",
        "    Dim Bt As Bit",
        "    Dim Bcopy As Byte",
        "    Dim AB[4] As Byte",
        "    Dim AW[4] As Word",
        "    Dim AD[4] As Dword",
        "    Dim I As Byte",
        "    Dim Bv2 As Byte",
        "    Dim Dv2 As Dword",
        "    Dim Junk As Word",
        "    Dim Bt2 As Bit",
        "    Dim Bcopy2 As Byte",
        "    Dim TakenB As Byte",
        "    Dim TakenD As Dword",
        "    Proc TakeB(V As Byte)",
        "        TakenB = V",
        "    EndProc",
        "    Proc TakeD(V As Dword)",
        "        TakenD = V",
        "    EndProc",
        "    Proc TakeAW(Aw[2] As Word)",
        "    EndProc",
        "    Proc TakeAD(Ad[2] As Dword)",
        "    EndProc",
        "    Dv = $FFFFFFFF : Dv2 = $FFFFFFFF : TakenD = $FFFFFFFF",
        "    AD[1] = $FFFFFFFF : AD[3] = $FFFFFFFF",
        "    Bt = 0 : Bt2 = 1",
        "    Seed $1234",
        // The statement form: each kind in turn, I = 3 for the index.
        "    I = 3",
        "    Random Bv",        // 1
        "    Random Wv",        // 2
        "    Random Dv",        // 3
        "    Random Sw",        // 4
        "    Random Bt",        // 5
        "    Random Junk",      // 6
        "    Random Junk",      // 7
        "    Random AB[1]",     // 8
        "    Random AW[I]",     // 9
        "    Random AD[I]",     // 10
        "    Random AD[I - 2]", // 11
        // The whole source and a procedure's argument.
        "    Bv2 = Random",   // 12
        "    Dv2 = Random",   // 13
        "    Junk = Random",  // 14
        "    Junk = Random",  // 15
        "    Bt2 = Random",   // 16
        "    TakeB(Random)",  // 17
        "    TakeD(Random)",  // 18
        "    TakeAW(Random)", // 19
        "    TakeAD(Random)", // 20
        "    Bcopy = Bt : Bcopy2 = Bt2",
    };
    std::vector<std::uint16_t> v{0};
    std::uint16_t state = 0x1234;
    for (int k = 1; k <= 20; ++k) v.push_back(state = next_random(state));
    const Program_run run(program);
    ASSERT_TRUE(run.ok());
    EXPECT_EQ(run.byte("BV"), v[1] & 0xFFu);
    EXPECT_EQ(run.word("WV"), v[2]);
    EXPECT_EQ(run.dword("DV"), v[3]);
    EXPECT_EQ(run.word("SW"), v[4]);
    // The bits are preset to the other value: one is set, the other cleared.
    ASSERT_EQ(v[5] & 1u, 1u);
    ASSERT_EQ(v[16] & 1u, 0u);
    EXPECT_EQ(run.byte("BCOPY"), v[5] & 1u);
    EXPECT_EQ(run.ram(run.address("AB") + 1), v[8] & 0xFFu);
    EXPECT_EQ(element(run, "AW", 3), v[9]);
    EXPECT_EQ(element(run, "AD", 6), v[10]);
    EXPECT_EQ(element(run, "AD", 7), 0u);
    EXPECT_EQ(element(run, "AD", 2), v[11]);
    EXPECT_EQ(element(run, "AD", 3), 0u);
    EXPECT_EQ(run.byte("BV2"), v[12] & 0xFFu);
    EXPECT_EQ(run.dword("DV2"), v[13]);
    EXPECT_EQ(run.byte("BCOPY2"), v[16] & 1u);
    EXPECT_EQ(run.byte("TAKENB"), v[17] & 0xFFu);
    EXPECT_EQ(run.dword("TAKEND"), v[18]);
    EXPECT_EQ(run.word("TAKEAW_AW"), v[19]);
    EXPECT_EQ(run.dword("TAKEAD_AD"), v[20]);
}

// The keypad's column pins driven from outside before the run: no key, then each key of the
// first row (the levels are fixed, so the columns read do not follow the row driven). Each
// preset runs on one of the devices.
TEST(Seed_random_inkey_runs, InkeyReadsTheKeyNumberFromThePort) {
    const struct {
        std::uint16_t port;
        std::uint32_t key;
    } presets[] = {{0xF0, 16}, {0xE0, 0}, {0xD0, 1}, {0xB0, 2}, {0x70, 3}};
    for (std::size_t i = 0; i < std::size(presets); ++i) {
        const char* device = devices[i % std::size(devices)];
        SCOPED_TRACE(std::string(device) + " preset " + std::to_string(i));
        const std::string n = std::to_string(i);
        const Lines program = {
            "    Dim KB[5] As Byte",  "    Dim KW[5] As Word",
            "    Dim KD[5] As Dword", "    Dim KX[5] As Byte",
            "    Dim Kw1 As Word",    "    Dim Kd1 As Dword",
            "    Dim Kb1 As Byte",    "    Dim Kt As Bit",
            "    Dim I As Byte",      "    Proc TakeAB(Ab[2] As Byte)",
            "        KX[I] = Ab[0]",  "    EndProc",
            "    I = " + n,           "    KB[I] = Inkey",
            "    Kw1 = Inkey + 1",    "    KW[" + n + "] = Kw1",
            "    Kd1 = $FFFFFFFF",    "    Kd1 = Inkey",
            "    KD[I] = Kd1",        "    TakeAB(Inkey)",
            "    Kt = Inkey",         "    Kb1 = Kt",
        };
        const std::uint16_t port = presets[i].port;
        const Program_run run(program, device,
                              [port](sim::Machine& m) { m.set_pin_inputs('B', port); });
        ASSERT_TRUE(run.ok());
        const std::uint32_t key = presets[i].key;
        const int k = static_cast<int>(i);
        EXPECT_EQ(run.ram(run.address("KB") + static_cast<std::uint32_t>(i)), key);
        EXPECT_EQ(element(run, "KW", k), key + 1);
        EXPECT_EQ(element(run, "KD", 2 * k), key);
        EXPECT_EQ(element(run, "KD", 2 * k + 1), 0u);
        EXPECT_EQ(run.ram(run.address("KX") + static_cast<std::uint32_t>(i)), key)
            << "a byte array argument";
        EXPECT_EQ(run.byte("KB1"), key & 1u) << "the key's bit 0";
    }
}

} // namespace

namespace {

// Past many variables the destinations lie above the near RAM, where the stores go through
// a pointer; the generator's state stays where its routine's file-register lines reach it.
TEST(Seed_random_inkey_runs, FarDestinationsReceiveTheValue) {
    Lines program;
    for (int k = 0; k < 3400; ++k) program.push_back("    Dim P" + std::to_string(k) + " As Word");
    program.insert(program.end(), {
                                      "    Dim FarW As Word",
                                      "    Dim FarD As Dword",
                                      "    Dim FarB As Byte",
                                      "    Dim FarK As Byte",
                                      "    Dim FarA[4] As Word",
                                      "    FarD = $FFFFFFFF",
                                      "    Seed 99",
                                      "    Random FarW",
                                      "    FarD = Random",
                                      "    Random FarB",
                                      "    Random FarA[2]",
                                      "    FarK = Inkey",
                                  });
    std::vector<std::uint16_t> v{0};
    std::uint16_t state = 99;
    for (int k = 1; k <= 4; ++k) v.push_back(state = next_random(state));
    for (const char* device : {"24FJ64GA002", "33FJ128GP802"}) {
        SCOPED_TRACE(device);
        const Program_run run(program, device,
                              [](sim::Machine& m) { m.set_pin_inputs('B', 0xB0); });
        ASSERT_TRUE(run.ok());
        for (const char* name : {"FARW", "FARD", "FARB", "FARK", "FARA"})
            ASSERT_GE(run.address(name), 0x2000u) << name;
        EXPECT_EQ(run.word("FARW"), v[1]);
        EXPECT_EQ(run.dword("FARD"), v[2]);
        EXPECT_EQ(run.byte("FARB"), v[3] & 0xFFu);
        EXPECT_EQ(element(run, "FARA", 2), v[4]);
        EXPECT_EQ(run.byte("FARK"), 2u);
    }
}

} // namespace
