// The library's 16-bit and 32-bit number input routines, run alone: characters come from a stand-in
// of the receive dispatcher that reads them from a table at W12, as a serial source would deliver
// them (the input selector's string bit clear) or as the string source does (set).

#include "Sim_fixture.h"
#include "compiler/core/Compile_state.h"
#include "compiler/library/Library_generator.h"
#include "compiler/library/Number_input_routines.h"
#include "compiler/shell/State_creation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr std::uint16_t table_at = 0x1200;
constexpr std::uint16_t selector_at = 0x1100;

Lines routine_lines() {
    create_compile_state();
    library_lines.clear();
    write_in_binary_routine();
    write_in_hex_routine();
    write_in_decimal_routine();
    write_in16_tail();
    write_in_binary32_routine();
    write_in_hex32_routine();
    write_in_decimal32_routine();
    write_in32_tail();
    Lines lines = {
        " .equ wreg0, 0x0000", " .equ wreg2, 0x0004", " .equ wreg4, 0x0008", " .equ wreg5, 0x000A",
        " .equ sr, 0x0042", " .equ __ism, " + std::to_string(selector_at),
        // The next byte at W12, the counter of receives in W13.
        "__receive__byte_:", " inc w13, w13", " mov.b [w12++], w0", " ze w0, w0", " return"};
    lines.insert(lines.end(), library_lines.begin(), library_lines.end());
    release_compile_state();
    return lines;
}

struct Input_case {
    const char* routine;
    std::vector<int> characters; // a 0 is the zero byte
    std::uint8_t limit;          // W4
    bool from_string;            // the selector's string bit
    std::uint32_t value;         // W3:W2
    int received;                // characters taken
};

TEST(SimLibrary, NumberInputRoutinesReadTheirCharacters) {
    const Lines routines = routine_lines();
    const Input_case cases[] = {
        {"__in__decimal_32", {' ', '-', '1', '2', '3', '\r'}, 0, false, 0xFFFFFF85u, 6},
        {"__in__decimal_32", {'1', '2', '3'}, 2, false, 12, 2},
        {"__in__decimal_32", {'7', '0', '0', '0', '0', ' '}, 0, false, 70000, 6},
        {"__in__decimal_32",
         {'4', '2', '9', '4', '9', '6', '7', '2', '9', '7', ' '},
         0,
         false,
         1,
         11},
        // A character above "9" before the digits ends the decimal routine at once.
        {"__in__decimal_32", {'X', '1', '2', ' '}, 0, false, 0, 1},
        {"__in__decimal_32", {'5', '-'}, 0, false, 5, 2},
        // A zero byte from a serial source is skipped; from a string it ends the text.
        {"__in__decimal_32", {0, '4', '2', ' '}, 0, false, 42, 4},
        {"__in__decimal_32", {'-', 0, '4', '2', ' '}, 0, true, 0, 2},
        {"__in__hex_32", {'f', 'F', '0', ' '}, 0, false, 0xF0, 4},
        {"__in__hex_32", {'1', 'a'}, 0, false, 1, 2},
        {"__in__hex_32",
         {'-', 'D', 'E', 'A', 'D', 'B', 'E', 'E', 'F', '0', ' '},
         0,
         false,
         0u - 0xEADBEEF0u,
         11},
        {"__in__hex_32", {'x', 0, 'A', ' '}, 0, false, 10, 4},
        {"__in__hex_32", {'x', 0, 'A'}, 0, true, 0, 2},
        {"__in__binary_32", {'1', '0', '2'}, 0, false, 2, 3},
        {"__in__binary_32", {'9', '1', '1', '1', '1', '0'}, 3, false, 7, 4},
        {"__in__binary_32", {0, '1'}, 0, true, 0, 1},
    };
    for (const Input_case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.characters));
        Lines body = {" mov #" + std::to_string(c.from_string ? 8192 : 0) + ", w0",
                      " mov w0, __ism", " mov #" + std::to_string(table_at) + ", w1"};
        for (const int character : c.characters) {
            body.push_back(" mov #" + std::to_string(character) + ", w0");
            body.push_back(" mov.b w0, [w1++]");
        }
        body.insert(body.end(), {" mov #" + std::to_string(table_at) + ", w12", " clr w13",
                                 " mov #" + std::to_string(c.limit) + ", w4", " mov #0x5A5A, w5",
                                 " call " + std::string(c.routine)});
        Asm_program p(body, routines);
        ASSERT_EQ(p.run().kind, sim::Stop_kind::self_loop) << c.routine;
        const sim::Machine& m = p.machine();
        const std::uint32_t value = m.w(2) | static_cast<std::uint32_t>(m.w(3)) << 16;
        EXPECT_EQ(value, c.value) << c.routine;
        EXPECT_EQ(m.w(13), c.received) << c.routine;
        EXPECT_EQ(m.w(5), 0x5A5A) << c.routine << ": W5 is kept";
        EXPECT_EQ(m.w(15), 0x800) << c.routine;
    }
}

// The 16-bit routines over the same scheme: the result in W2, modulo 2^16; the decimal skip
// takes a character above "9" like any other; the count limits the digits.
TEST(SimLibrary, SixteenBitNumberInputRoutinesReadTheirCharacters) {
    const Lines routines = routine_lines();
    const Input_case cases[] = {
        {"__in__decimal_", {' ', '-', '1', '2', '3', '\r'}, 0, false, 0xFF85, 6},
        {"__in__decimal_", {'1', '2', '3'}, 2, false, 12, 2},
        {"__in__decimal_", {'7', '0', '0', '0', '0', ' '}, 0, false, 4464, 6},
        {"__in__decimal_", {'6', '5', '5', '3', '5', 'x'}, 0, false, 65535, 6},
        {"__in__decimal_", {'X', '1', '2', ' '}, 0, false, 12, 4},
        {"__in__decimal_", {'5', '-'}, 0, false, 5, 2},
        {"__in__decimal_", {'-', '-', '9', '9', '9'}, 3, false, 0xFC19, 5},
        {"__in__hex_", {'f', 'F', '0', ' '}, 0, false, 0xF0, 4},
        {"__in__hex_", {'1', 'a'}, 0, false, 1, 2},
        {"__in__hex_", {'1', '2', '3', '4', '5', ' '}, 0, false, 0x2345, 6},
        {"__in__hex_", {'-', 'A', '0', ' '}, 0, false, 0xFF60, 4},
        {"__in__hex_", {'G', '@', 'C', '9', 'D'}, 2, false, 0xC9, 4},
        {"__in__binary_", {'1', '0', '2'}, 0, false, 2, 3},
        {"__in__binary_", {'9', '1', '1', '1', '1', '0'}, 3, false, 7, 4},
        {"__in__binary_",
         {'1', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '1', ' '},
         0,
         false,
         1,
         18},
    };
    for (const Input_case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.characters));
        Lines body = {" mov #0, w0", " mov w0, __ism",
                      " mov #" + std::to_string(table_at) + ", w1"};
        for (const int character : c.characters) {
            body.push_back(" mov #" + std::to_string(character) + ", w0");
            body.push_back(" mov.b w0, [w1++]");
        }
        body.insert(body.end(), {" mov #" + std::to_string(table_at) + ", w12", " clr w13",
                                 " mov #" + std::to_string(c.limit) + ", w4", " mov #0x5A5A, w5",
                                 " mov #0x3C3C, w3", " call " + std::string(c.routine)});
        Asm_program p(body, routines);
        ASSERT_EQ(p.run().kind, sim::Stop_kind::self_loop) << c.routine;
        const sim::Machine& m = p.machine();
        EXPECT_EQ(m.w(2), c.value) << c.routine;
        EXPECT_EQ(m.w(13), c.received) << c.routine;
        EXPECT_EQ(m.w(5), 0x5A5A) << c.routine << ": W5 is kept";
        // Only the decimal routine's products reach W3.
        if (std::string(c.routine) != "__in__decimal_") EXPECT_EQ(m.w(3), 0x3C3C) << c.routine;
        EXPECT_EQ(m.w(15), 0x800) << c.routine;
    }
}

} // namespace
