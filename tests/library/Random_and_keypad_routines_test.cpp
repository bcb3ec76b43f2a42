// The random generator and the keypad scan, each routine's own text run alone on the
// simulator from a prepared state.

#include "compiler/library/Builtin_routines.h"
#include "support/Asm_program.h"
#include "support/Run_generated.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/library/Library_line_emitters.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/shell/State_creation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr std::uint16_t sr_address = 0x42;
constexpr std::uint16_t carry_flag = 1;

// The generator's rule, written from its definition: a state of 0 is taken as 1; then the
// state moves left by one, bit 15 XOR bit 14 XOR bit 8 coming in at bit 0.
std::uint16_t next_random(std::uint16_t v) {
    if (v == 0) v = 1;
    const unsigned in = ((v >> 15) ^ (v >> 14) ^ (v >> 8)) & 1u;
    return static_cast<std::uint16_t>((v << 1) | in);
}

class RandomAndKeypadRoutines : public ::testing::Test {
  protected:
    void SetUp() override { create_compile_state(); }
    void TearDown() override { release_compile_state(); }
};

TEST_F(RandomAndKeypadRoutines, RandomStepsTheStateByItsRuleAndReturnsIt) {
    // The status register as a variable, to enter with the carry set or clear.
    Generated_program program({{"PP__RND", type_word, 0x900},
                               {"PP__RNDH", type_byte, 0x901},
                               {"STATUS_WORD", type_word, sr_address}},
                              [] { emit_instruction("Call __rand_16_"); },
                              {{"__rand_16_", {}, write_rand16_routine}});
    // The edges, then runs of twenty steps from a few seeds, each step from the state the
    // routine left.
    std::vector<std::uint16_t> states = {0, 1, 0x8000, 0x4000, 0x0100, 0xC100, 0xFFFF, 0x7FFF};
    for (std::uint16_t seed : {0x0000, 0x0001, 0x8000, 0xFFFF, 0x3039}) {
        std::uint16_t v = seed;
        for (int k = 0; k < 20; ++k) states.push_back(v = next_random(v));
    }
    for (const std::uint16_t state : states) {
        for (const std::uint16_t sr : {std::uint16_t{0}, carry_flag}) {
            program.run({{"PP__RND", state},
                         {"W1", 0x1111},
                         {"W2", 0x2222},
                         {"W13", 0xDDDD},
                         {"STATUS_WORD", sr}});
            const std::uint16_t expected = next_random(state);
            EXPECT_EQ(program.read("PP__RND"), expected) << std::hex << state << " sr " << sr;
            EXPECT_EQ(program.read("W0"), expected) << std::hex << state;
            EXPECT_EQ(program.read("W1"), 0x1111u);
            EXPECT_EQ(program.read("W2"), 0x2222u);
            EXPECT_EQ(program.read("W13"), 0xDDDDu);
        }
    }
}

TEST_F(RandomAndKeypadRoutines, RandomTextIsWrittenAsListed) {
    library_lines.clear();
    write_rand16_routine();
    const Lines expected = {
        ".global __rand_16_",      "__rand_16_:",
        "    mov.b pp__rndh,wreg", "    ior.b pp__rnd,wreg",
        "    btsc.w sr,#1",        "    inc.b pp__rnd",
        "    rlc.b pp__rndh,wreg", "    xor.b pp__rndh,wreg",
        "    rlc.b w0,w0",         "    mov.b pp__rndh,wreg",
        "    swap.b w0",           "    mov.b wreg,pp__rndh",
        "    mov.b pp__rnd,wreg",  "    rlnc.b w0,w0",
        "    xor.b pp__rndh,wreg", "    mov.b pp__rndh,wreg",
        "    swap.b w0",           "    mov.b wreg,pp__rndh",
        "    and.b #1,w0",         "    rlc.b pp__rnd",
        "    xor.b pp__rnd",       "    rlc.b pp__rndh",
        "    mov.w pp__rnd,w0",    "    return",
    };
    EXPECT_EQ(Lines(library_lines.begin(), library_lines.end()), expected);
}

// The pins driven from outside, fixed: what the columns read does not follow the row driven,
// so a key held low is found in the first row scanned.
TEST_F(RandomAndKeypadRoutines, KeypadScanFindsTheFirstKeyOrSixteen) {
    Generated_program program(
        {{"TRISB", type_word, 0x2C8}, {"PORTB", type_word, 0x2CA}, {"LATB", type_word, 0x2CC}},
        [] { emit_instruction("Call __inkey__"); }, {{"__inkey__", {}, write_inkey_routine}});
    struct Case {
        std::uint16_t port;
        std::uint16_t key;
        std::uint16_t last_row; // the latch holds the last row driven
    };
    const Case cases[] = {
        {0x00F0, 16, 0x07},
        {0xFFFF, 16, 0x07},
        {0x00E0, 0, 0x0E},
        {0x00D0, 1, 0x0E},
        {0x00B0, 2, 0x0E},
        {0x0070, 3, 0x0E},
        // Two keys: the lower column wins; the rows' own bits and the high byte are not read.
        {0x00A0, 0, 0x0E},
        {0x0090, 1, 0x0E},
        {0xFF7F, 3, 0x0E},
        {0x00FF, 16, 0x07},
        {0x0000, 0, 0x0E},
    };
    sim::Machine& m = Generated_program::machine();
    for (const Case& c : cases) {
        m.set_pin_inputs('B', c.port);
        program.run({{"TRISB", 0xFFFF}, {"W2", 0x2222}});
        EXPECT_EQ(program.read("W0"), c.key) << std::hex << c.port;
        EXPECT_EQ(program.read("W1"), c.key) << std::hex << c.port;
        EXPECT_EQ(program.read("TRISB") & 0xFF, 0xF0u) << "rows out, columns in";
        EXPECT_EQ(program.read("TRISB") >> 8, 0xFFu) << "the high byte is left alone";
        EXPECT_EQ(program.read("LATB") & 0xFF, c.last_row) << std::hex << c.port;
        EXPECT_EQ(program.read("W2"), 0x2222u);
        EXPECT_EQ(program.read("LATB") >> 8, 0u) << "the port is only read";
        EXPECT_EQ(program.read("PORTB"), (c.port & 0xFFF0u) | c.last_row)
            << "the columns' pins, the rows' latch";
    }
    m.set_pin_inputs('B', 0); // the machine is shared
}

// A 4 x 4 keypad on the port: a held key joins its row (bits 0 to 3) to its column (bits 4 to
// 7), so a column reads low while a held key's row is driven low; the columns float high
// otherwise. The port follows the latch and direction registers after every instruction.
std::uint16_t keypad_port_value(const sim::Machine& m, const std::vector<int>& held) {
    constexpr std::uint16_t trisb = 0x2C8, latb = 0x2CC;
    const std::uint16_t tris = m.peek_word(trisb);
    const std::uint16_t lat = m.peek_word(latb);
    std::uint16_t port = static_cast<std::uint16_t>((lat & ~tris & 0x0F) | 0xF0);
    for (const int key : held) {
        const int row = key / 4, column = key % 4;
        const bool row_low = (tris & (1u << row)) == 0 && (lat & (1u << row)) == 0;
        if (row_low) port = static_cast<std::uint16_t>(port & ~(1u << (4 + column)));
    }
    return port;
}

// The first held key in the scan's order, 16 for none.
std::uint16_t first_key(const std::vector<int>& held) {
    return held.empty() ? 16
                        : static_cast<std::uint16_t>(*std::min_element(held.begin(), held.end()));
}

TEST_F(RandomAndKeypadRoutines, KeypadScanFindsEachKeyOfAWiredKeypad) {
    library_lines.clear();
    write_inkey_routine();
    Lines tail = {" .equ trisb, 0x2c8", " .equ portb, 0x2ca", " .equ latb, 0x2cc",
                  " .equ sr, 0x42"};
    tail.insert(tail.end(), library_lines.begin(), library_lines.end());
    Asm_program program({" rcall __inkey__"}, tail);
    const std::uint32_t done = program.address_of("done");
    std::vector<std::vector<int>> cases = {{}, {0, 15}, {5, 10}, {14, 7}, {12, 13, 3}};
    for (int key = 0; key < 16; ++key) cases.push_back({key});
    for (const std::vector<int>& held : cases) {
        sim::Machine& m = program.machine();
        m.reset();
        int steps = 0;
        while (m.pc() != done && steps++ < 500) {
            m.poke_word(0x2CA, keypad_port_value(m, held));
            ASSERT_FALSE(m.step().has_value()) << "stopped before its end";
        }
        ASSERT_EQ(m.pc(), done) << "the scan returns";
        EXPECT_EQ(m.w(0), first_key(held)) << testing::PrintToString(held);
    }
}

Lines keypad_text(double xtal, const std::string& port) {
    library_lines.clear();
    xtal_mhz = xtal;
    keypad_port = port;
    write_inkey_routine();
    return Lines(library_lines.begin(), library_lines.end());
}

TEST_F(RandomAndKeypadRoutines, KeypadTextFollowsThePortAndTheClock) {
    const Lines expected = {
        ".global __inkey__",
        "__inkey__:",
        "    mov.w #0xf0,w0",
        "    mov.b wreg,trisd",
        "    clr.w w1",
        "    mov.w #0x0e,w0",
        "    rcall __scan__row_",
        "    bra c,__inkey__exit_",
        "    mov.w #0x0d,w0",
        "    rcall __scan__row_",
        "    bra c,__inkey__exit_",
        "    mov.w #0x0b,w0",
        "    rcall __scan__row_",
        "    bra c,__inkey__exit_",
        "    mov.w #0x07,w0",
        "    rcall __scan__row_",
        "__inkey__exit_:",
        "    mov.w w1,w0",
        "    return",
        "__scan__row_:",
        "    mov.b wreg, latd",
        "    btss.b portd,#4",
        "    bra __setc__ret_",
        "    add.w w1,#1,w1",
        "    btss.b portd,#5",
        "    bra __setc__ret_",
        "    add.w w1,#1,w1",
        "    btss.b portd,#6",
        "    bra __setc__ret_",
        "    add.w w1,#1,w1",
        "    btss.b portd,#7",
        "    bra __setc__ret_",
        "    add.w w1,#1,w1",
        "    bclr.w sr,#0",
        "    return",
        "__setc__ret_:",
        "    bset.w sr,#0",
        "    return",
    };
    EXPECT_EQ(keypad_text(20, "PORTD"), expected);
    // The settling branch from 32 MHz up, right after the latch write.
    for (double xtal : {20.0, 31.9, 32.0, 40.0, 80.0}) {
        const Lines text = keypad_text(xtal, "PORTB");
        const auto latch = std::find(text.begin(), text.end(), "    mov.b wreg, latb");
        ASSERT_NE(latch, text.end()) << xtal;
        const bool settles = *(latch + 1) == "    bra $ + 2";
        EXPECT_EQ(settles, xtal >= 32) << xtal;
        EXPECT_EQ(std::count(text.begin(), text.end(), "    bra $ + 2"), settles ? 1 : 0) << xtal;
    }
}

} // namespace
