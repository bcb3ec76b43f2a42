// The block copy routines, run on the simulator: each routine's own text called with its
// registers preset, and the bytes just outside the destination checked untouched.

#include "compiler/library/String_copy_routines.h"
#include "support/Run_generated.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/library/Library_line_emitters.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/shell/State_creation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int source_at = 0x900;
constexpr int destination_at = 0x980;
constexpr std::uint8_t guard = 0xC3;

class StringCopyRoutines : public ::testing::Test {
  protected:
    void SetUp() override { create_compile_state(); }
    void TearDown() override { release_compile_state(); }
};

// The RAM bytes of the last run from address on.
std::vector<std::uint8_t> bytes_at(int address, int count) {
    std::vector<std::uint8_t> out;
    for (int i = 0; i < count; ++i)
        out.push_back(
            Generated_program::machine().peek_byte(static_cast<std::uint16_t>(address + i)));
    return out;
}

// The body writes guard bytes over the destination and the byte on each side of it, then
// calls the routine: the presets set W0, W1, W2 and W12 after the guards are written.
void fill_guards(int bytes) {
    emit_instruction("Mov.w #" + std::to_string(destination_at - 1) + ",W3");
    emit_instruction("Mov.w #" + std::to_string(guard) + ",W4");
    emit_instruction("Repeat #" + std::to_string(bytes + 1));
    emit_instruction("Mov.b W4,[W3++]");
}

} // namespace

TEST_F(StringCopyRoutines, RamToRamCopiesExactlyTheCount) {
    for (const int count : {0, 1, 3, 7, 64}) {
        Generated_program program(
            {{"SRCBYTES", type_byte_array, source_at, false, 64}},
            [count] {
                fill_guards(count);
                emit_instruction("Mov.w #" + std::to_string(source_at) + ",W5");
                for (int i = 0; i < count; ++i) {
                    emit_instruction("Mov.b #" + std::to_string((i * 7 + 1) & 0xFF) + ",W4");
                    emit_instruction("Mov.b W4,[W5++]");
                }
                emit_instruction("Mov.w #" + std::to_string(source_at) + ",W0");
                emit_instruction("Mov.w #" + std::to_string(destination_at) + ",W12");
                emit_instruction("Mov.w #" + std::to_string(count) + ",W2");
                emit_instruction("Call __load_RAM_to_RAM");
            },
            {{"__load_RAM_to_RAM", {}, write_load_ram_to_ram_routine}});
        program.run({});
        const std::vector<std::uint8_t> got = bytes_at(destination_at - 1, count + 2);
        EXPECT_EQ(got.front(), guard) << count;
        EXPECT_EQ(got.back(), guard) << count << ": nothing past the count";
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(got[static_cast<std::size_t>(i + 1)], (i * 7 + 1) & 0xFF)
                << count << " " << i;
        EXPECT_EQ(program.read("W0"), static_cast<std::uint64_t>(source_at + count));
        EXPECT_EQ(program.read("W12"), static_cast<std::uint64_t>(destination_at + count));
    }
}

// Code memory is set by a stand-in routine the body calls first; the program words hold two
// table bytes each in their low 16 bits, as ".byte" lays them out in a code section.
TEST_F(StringCopyRoutines, CodeMemoryCopyReadsTheTableBytes) {
    struct Case {
        std::uint8_t upper;
        std::uint32_t start; // code address of the first byte
        int count;
    };
    const Case cases[] = {
        {0, 0x4000, 0},
        {0, 0x4000, 1},
        {0, 0x4001, 5},
        {0, 0x4000, 16},
        // The form with 24-bit addresses, page 0 (the fixture's device has no other).
        {1, 0x4001, 9},
        {1, 0x4000, 0},
    };
    const auto table_byte = [](std::uint32_t address) {
        return static_cast<std::uint8_t>((address * 13 + (address >> 16) * 101 + 5) & 0xFF);
    };
    for (const Case& c : cases) {
        access_upper_64k = c.upper;
        // The page register, which the fixture's symbols lack.
        Generated_program program(
            {{"TBLPAG", type_word, sim::reg::tblpag}},
            [&c] {
                fill_guards(c.count);
                emit_instruction("Call __set_table");
                emit_instruction("Mov.w #" + std::to_string(c.start & 0xFFFF) + ",W0");
                emit_instruction("Mov.w #" + std::to_string(c.start >> 16) + ",W1");
                emit_instruction("Mov.w #" + std::to_string(destination_at) + ",W12");
                emit_instruction("Mov.w #" + std::to_string(c.count) + ",W2");
                emit_instruction("Call __load_RAM_from_code_memory");
            },
            {{"__set_table",
              [&](sim::Machine& m) {
                  for (std::uint32_t word = (c.start & ~1u) - 4; word < c.start + 40; word += 2)
                      m.set_program_word(word, static_cast<std::uint32_t>(table_byte(word)) |
                                                   static_cast<std::uint32_t>(table_byte(word + 1))
                                                       << 8 |
                                                   0xEE0000u);
              }},
             {"__load_RAM_from_code_memory", {}, write_load_ram_from_code_memory_routine}});
        program.run({});
        const std::vector<std::uint8_t> got = bytes_at(destination_at - 1, c.count + 2);
        EXPECT_EQ(got.front(), guard);
        EXPECT_EQ(got.back(), guard) << c.start << ": nothing past the count";
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(got[static_cast<std::size_t>(i + 1)],
                      table_byte(c.start + static_cast<std::uint32_t>(i)))
                << c.start << " byte " << i;
        EXPECT_EQ(Generated_program::machine().peek_word(sim::reg::tblpag), 0)
            << "TBLPAG is 0 again";
    }
    access_upper_64k = 0;
}

TEST_F(StringCopyRoutines, OnlyTheUpperFormWritesTblpag) {
    const auto text = [](std::uint8_t upper) {
        access_upper_64k = upper;
        library_lines.clear();
        write_load_ram_from_code_memory_routine();
        access_upper_64k = 0;
        return std::vector<std::string>(library_lines.begin(), library_lines.end());
    };
    const std::vector<std::string> plain = {".global __load_ram_from_code_memory",
                                            "__load_ram_from_code_memory:",
                                            "    cp0.w w2",
                                            "    bra z,2f",
                                            "1:",
                                            "    tblrdl.b [w0++],[w12++]",
                                            "    dec.w w2,w2",
                                            "    bra nz,1b",
                                            "2:",
                                            "    return"};
    EXPECT_EQ(text(0), plain);
    const std::vector<std::string> upper = text(1);
    ASSERT_GE(upper.size(), 6u);
    EXPECT_EQ(upper[5], "    mov.w w1,tblpag") << "the page before the read";
    EXPECT_EQ(upper[6], "    tblrdl.b [w0],[w12++]");
}
