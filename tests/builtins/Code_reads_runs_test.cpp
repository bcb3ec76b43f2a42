// CREAD and LREAD in whole programs on the simulator: a table of known words in code memory
// read at addresses of every kind into destinations of every kind, checked against the words
// the table was written with (or the program words the image holds there).

#include "support/Compile_and_run.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// The words of the table; the last has its low bit set, for a bit destination.
constexpr std::uint16_t table[] = {0x1234, 0x5678, 0x9ABC, 0xDEF0, 0x0F1E, 0x2D3C, 0x4B5A, 0x6979};

std::uint8_t table_byte(int offset) {
    const std::uint16_t word = table[offset / 2];
    return static_cast<std::uint8_t>(offset % 2 == 0 ? word : word >> 8);
}

std::uint32_t table_dword(int offset) {
    return table[offset / 2] | static_cast<std::uint32_t>(table[offset / 2 + 1]) << 16;
}

// "Tab:" and the table's words, one program word each.
Lines table_lines() {
    Lines lines{"Tab:"};
    for (const std::uint16_t word : table) lines.push_back("    @ .word " + std::to_string(word));
    return lines;
}

std::uint32_t ram_dword(const sim::Machine& m, std::uint32_t at) {
    return m.peek_word(static_cast<std::uint16_t>(at)) |
           static_cast<std::uint32_t>(m.peek_word(static_cast<std::uint16_t>(at + 2))) << 16;
}

std::uint64_t ram_qword(const sim::Machine& m, std::uint32_t at) {
    return ram_dword(m, at) | static_cast<std::uint64_t>(ram_dword(m, at + 4)) << 32;
}

Compiled_run run_program(const Lines& program, const std::string& device) {
    Compiled_run run = compile_and_run(program, device);
    EXPECT_TRUE(run.built) << ::testing::PrintToString(run.errors);
    EXPECT_TRUE(run.errors.empty()) << ::testing::PrintToString(run.errors);
    if (run.built) {
        EXPECT_EQ(run.stop.kind, sim::Stop_kind::self_loop);
    }
    return run;
}

std::uint32_t at(const sim::Machine& m, const std::string& name) {
    const std::optional<std::uint32_t> a = m.symbol(name);
    EXPECT_TRUE(a) << name;
    return a.value_or(0);
}

const Lines declarations = {
    "    Dim RW[20] As Word", "    Dim RB[8] As Byte",  "    Dim RD[4] As Dword",
    "    Dim RX As Double",   "    Dim RF As Float",    "    Dim Direct As Dword",
    "    Dim AddrB As Byte",  "    Dim AddrW As Word",  "    Dim AddrD As Dword",
    "    Dim Bt As Bit",      "    Dim I As Byte",      "    Dim AB[4] As Byte",
    "    Dim AW[4] As Word",  "    Dim AD[4] As Dword", "    Dim Buf[12] As Word",
};

const Lines procedures = {
    "    Proc TabAt(N As Word), Word",
    "        Result = Tab + N",
    "    EndProc",
    "    Proc TakeB(V As Byte)",
    "        RB[7] = V",
    "    EndProc",
    "    Proc TakeD(V As Dword)",
    "        RD[1] = V",
    "    EndProc",
    "    Proc TakeF(V As Float)",
    "        RF = V",
    "    EndProc",
    "    Proc TakeX(V As Double)",
    "        RX = V",
    "    EndProc",
    "    Proc TakeBit(V As Bit, K As Byte)",
    "        If K = 1 Then",
    "            RB[5] = V",
    "        Else",
    "            RB[6] = V",
    "        EndIf",
    "    EndProc",
};

// Every address kind and every destination kind in one program.
TEST(Code_reads_runs, AddressesOfEveryKindReadTheTable) {
    Lines program = declarations;
    program.insert(program.end(), procedures.begin(), procedures.end());
    const Lines statements = {
        // A label, and expressions on it, inside and outside an expression.
        "    RW[0] = CREAD Tab",
        "    RB[0] = LREAD Tab",
        "    RB[1] = LREAD Tab + 1",
        "    RW[1] = 1 + CREAD Tab + 2",
        "    I = 3",
        "    RW[2] = CREAD I * 2 + Tab",
        // Variables of each kind holding the address.
        "    AddrW = Tab + 4",
        "    RW[3] = CREAD AddrW",
        "    AddrD = Tab + 6",
        "    RW[4] = CREAD AddrD",
        "    AddrB = 2",
        "    RW[5] = CREAD AddrB",
        "    Bt = 1",
        "    RB[2] = LREAD Bt",
        // Constant addresses: the reset vector's words; a float's integer part.
        "    RW[6] = CREAD 0",
        "    RW[7] = CREAD 2.75",
        "    RB[3] = LREAD 1",
        // Array elements.
        "    AW[2] = Tab + 8",
        "    RW[8] = CREAD AW[2]",
        "    AB[1] = 4",
        "    RW[9] = CREAD AB[1]",
        "    AD[3] = Tab + 10",
        "    RW[10] = CREAD AD[3]",
        "    I = 1",
        "    RW[11] = CREAD AW[I + 1]",
        // A procedure's result.
        "    RW[12] = CREAD TabAt(12)",
        "    TakeB(LREAD TabAt(5))",
        // Destinations: the read follows their type.
        "    Direct = CREAD Tab",
        "    RD[0] = 0 + CREAD Tab",
        "    TakeD(CREAD Tab + 4)",
        "    TakeF(CREAD Tab + 8)",
        "    TakeX(CREAD Tab)",
        "    TakeBit(LREAD Tab + 14, 1)",
        "    TakeBit(LREAD Tab, 2)",
        // Pointer writes: the value through W0 (to W3).
        "    Asm",
        "        mov #Buf, w8",
        "    EndAsm",
        "    PTR8(W8++) = LREAD Tab + 3",
        "    PTR8(W8++) = CREAD Tab + 2",
        "    PTR16(W8++) = CREAD Tab + 4",
        "    PTR32(W8++) = CREAD Tab + 6",
        "    PTR64(W8) = CREAD Tab + 2",
        "    PTR16(W8 + 8) = CREAD TabAt(10)",
        "    Stop",
    };
    program.insert(program.end(), statements.begin(), statements.end());
    const Lines data = table_lines();
    program.insert(program.end(), data.begin(), data.end());

    const Compiled_run run = run_program(program, "24FJ64GA002");
    ASSERT_TRUE(run.built);
    const sim::Machine& m = run.state();
    const std::uint32_t rw = at(m, "RW"), rb = at(m, "RB"), rd = at(m, "RD");
    const auto word = [&](int k) { return m.peek_word(static_cast<std::uint16_t>(rw + 2 * k)); };
    const auto byte = [&](int k) { return m.peek_byte(static_cast<std::uint16_t>(rb + k)); };
    const auto low16 = [&](std::uint32_t address) { return m.program_word(address) & 0xFFFF; };

    EXPECT_EQ(word(0), table[0]);
    EXPECT_EQ(byte(0), table_byte(0));
    EXPECT_EQ(byte(1), table_byte(1));
    EXPECT_EQ(word(1), table[1] + 1);
    EXPECT_EQ(word(2), table[3]);
    EXPECT_EQ(word(3), table[2]);
    EXPECT_EQ(word(4), table[3]);
    EXPECT_EQ(word(5), low16(2));
    EXPECT_EQ(byte(2), (low16(0) >> 8) & 0xFF);
    EXPECT_EQ(word(6), low16(0));
    EXPECT_EQ(word(7), low16(2));
    EXPECT_EQ(byte(3), (low16(0) >> 8) & 0xFF);
    EXPECT_EQ(word(8), table[4]);
    EXPECT_EQ(word(9), low16(4));
    EXPECT_EQ(word(10), table[5]);
    EXPECT_EQ(word(11), table[4]);
    EXPECT_EQ(word(12), table[6]);
    EXPECT_EQ(byte(7), table_byte(5));

    EXPECT_EQ(ram_dword(m, at(m, "Direct")), table_dword(0));
    EXPECT_EQ(ram_dword(m, rd), table[0]) << "inside an expression CREAD is a word";
    EXPECT_EQ(ram_dword(m, rd + 4), table_dword(4));
    EXPECT_EQ(ram_dword(m, at(m, "RF")), table_dword(8)) << "a float takes the raw pattern";
    EXPECT_EQ(ram_qword(m, at(m, "RX")), table_dword(0) | static_cast<std::uint64_t>(table_dword(4))
                                                              << 32);
    // The bit parameter set by the first call and cleared by the second.
    EXPECT_EQ(byte(5), table_byte(14) & 1);
    EXPECT_EQ(byte(6), table_byte(0) & 1);

    const std::uint32_t buf = at(m, "Buf");
    EXPECT_EQ(m.peek_byte(static_cast<std::uint16_t>(buf)), table_byte(3));
    EXPECT_EQ(m.peek_byte(static_cast<std::uint16_t>(buf + 1)), table_byte(2));
    EXPECT_EQ(m.peek_word(static_cast<std::uint16_t>(buf + 2)), table[2]);
    EXPECT_EQ(ram_dword(m, buf + 4), table_dword(6));
    EXPECT_EQ(ram_qword(m, buf + 8), table_dword(2) | static_cast<std::uint64_t>(table_dword(6))
                                                          << 32);
    EXPECT_EQ(m.peek_word(static_cast<std::uint16_t>(buf + 16)), table[5]);
}

} // namespace

namespace {

// With ACCESS_UPPER_64K a table above the first 64K of code memory is read through its page:
// a label, a dword holding its 24-bit address (also in an element and an expression), a
// constant, and a dword destination; an address below 64K afterwards sets page 0 again.
Lines upper_program(const Lines& statements) {
    Lines program = {
        "    Declare Access_Upper_64K On", "    Dim RW[8] As Word",  "    Dim RB[4] As Byte",
        "    Dim RD[2] As Dword",          "    Dim AddrD As Dword", "    Dim AD[2] As Dword",
        "    Proc TakeD(V As Dword)",      "        RD[0] = V",      "    EndProc"};
    program.insert(program.end(), statements.begin(), statements.end());
    program.insert(program.end(), {"    Stop", "    Org $10000"});
    const Lines data = table_lines();
    program.insert(program.end(), data.begin(), data.end());
    return program;
}

TEST(Code_reads_runs, AboveTheFirst64KTheAddressCarriesItsPage) {
    for (const std::string device : {"24HJ128GP502", "33FJ128GP802"}) {
        const Compiled_run run = run_program(upper_program({
                                                 "    RW[0] = CREAD Tab",
                                                 "    AddrD = Tab",
                                                 "    RW[1] = CREAD AddrD",
                                                 "    RB[0] = LREAD AddrD",
                                                 "    AddrD = AddrD + 4",
                                                 "    RW[2] = CREAD AddrD",
                                                 "    RW[3] = CREAD AddrD + 2",
                                                 "    AD[1] = AddrD + 1",
                                                 "    RB[1] = LREAD AD[1]",
                                                 "    TakeD(CREAD Tab)",
                                                 "    RW[4] = CREAD 0",
                                             }),
                                             device);
        ASSERT_TRUE(run.built) << device;
        const sim::Machine& m = run.state();
        const std::uint32_t tab = at(m, "Tab");
        EXPECT_GE(tab, 0x10000u) << device << ": ORG places the table above 64K";
        const std::uint32_t rw = at(m, "RW"), rb = at(m, "RB");
        const auto word = [&](int k) {
            return m.peek_word(static_cast<std::uint16_t>(rw + 2 * k));
        };
        const auto byte = [&](int k) { return m.peek_byte(static_cast<std::uint16_t>(rb + k)); };
        EXPECT_EQ(word(0), table[0]) << device;
        EXPECT_EQ(word(1), table[0]) << device;
        EXPECT_EQ(byte(0), table_byte(0)) << device;
        EXPECT_EQ(word(2), table[2]) << device;
        EXPECT_EQ(word(3), table[3]) << device;
        EXPECT_EQ(byte(1), table_byte(5)) << device;
        EXPECT_EQ(ram_dword(m, at(m, "RD")), table_dword(0)) << device;
        EXPECT_EQ(word(4), m.program_word(0) & 0xFFFF) << device;

        // A constant address: the table's own, which ORG fixes from the start of the code.
        const Compiled_run constant =
            run_program(upper_program({"    RW[0] = CREAD " + std::to_string(tab + 6),
                                       "    RB[0] = LREAD " + std::to_string(tab + 9)}),
                        device);
        ASSERT_TRUE(constant.built) << device;
        const sim::Machine& c = constant.state();
        ASSERT_EQ(at(c, "Tab"), tab) << device;
        EXPECT_EQ(c.peek_word(static_cast<std::uint16_t>(at(c, "RW"))), table[3]) << device;
        EXPECT_EQ(c.peek_byte(static_cast<std::uint16_t>(at(c, "RB"))), table_byte(9)) << device;
    }
}

} // namespace

namespace {

// A dword or double destination beyond the near RAM is stored through a pointer in W0: the
// words are all read before the first store.
TEST(Code_reads_runs, FarDestinationsTakeEveryWord) {
    Lines program;
    // Enough dwords ahead of the destinations to put them above 0x2000.
    for (int k = 0; k < 1600; ++k) program.push_back("    Dim P" + std::to_string(k) + " As Dword");
    program.insert(program.end(),
                   {"    Dim FarD As Dword", "    Dim FarX As Double", "    Dim RD As Dword",
                    "    Proc TakeD(V As Dword)", "        RD = V", "    EndProc",
                    "    FarD = CREAD Tab", "    FarX = CREAD Tab + 2", "    TakeD(CREAD Tab + 4)",
                    "    Stop"});
    const Lines data = table_lines();
    program.insert(program.end(), data.begin(), data.end());
    const Compiled_run run = run_program(program, "24FJ64GA002");
    ASSERT_TRUE(run.built);
    const sim::Machine& m = run.state();
    ASSERT_GE(at(m, "FarD"), 0x2000u);
    ASSERT_GE(at(m, "FarX"), 0x2000u);
    ASSERT_GE(at(m, "TakeD__V"), 0x2000u);
    EXPECT_EQ(ram_dword(m, at(m, "FarD")), table_dword(0));
    EXPECT_EQ(ram_qword(m, at(m, "FarX")),
              table_dword(2) | static_cast<std::uint64_t>(table_dword(6)) << 32);
    EXPECT_EQ(ram_dword(m, at(m, "RD")), table_dword(4));
}

} // namespace
