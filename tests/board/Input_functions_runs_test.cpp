// The input functions in the simulator: INKEY scanning a keypad model key by key, and
// KEYBOARD_IN, MOUSE_IN, IRIN and RC5IN calling stand-in routines (as the include texts supply
// them) whose results must land in every destination kind as the functions' tables give.

#include "support/Compile_and_run.h"
#include "support/Keypad.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

struct Keypad_case {
    std::vector<int> keys;
    int expected;
};

// No key, every key alone, and pairs: the first in row order, then column order, wins.
std::vector<Keypad_case> keypad_cases() {
    std::vector<Keypad_case> cases = {{{}, 16}};
    for (int k = 0; k < 16; ++k) cases.push_back({{k}, k});
    cases.insert(cases.end(),
                 {{{9, 5}, 5}, {{6, 5}, 5}, {{12, 3}, 3}, {{15, 14}, 14}, {{0, 15}, 0}});
    return cases;
}

std::uint16_t word_at(const sim::Machine& m, const std::string& array, std::size_t k) {
    return m.peek_word(static_cast<std::uint16_t>(m.symbol(array).value_or(0) + 2 * k));
}

} // namespace

// The program scans once a pass while the test sets the keys; at Xtal 32 the scan waits a
// cycle after driving each row, and a keypad port declared by its latch is the same port.
TEST(Input_function_runs, InkeyFindsEachKeyOfTheKeypad) {
    const std::vector<Keypad_case> cases = keypad_cases();
    for (const Lines& board : {Lines{"    Declare Xtal = 8"},
                               Lines{"    Declare Xtal = 32", "    Declare Keypad_Port = LATB"}}) {
        SCOPED_TRACE(board.back());
        const std::string n = std::to_string(cases.size());
        Lines p = board;
        p.insert(p.end(), {"    Dim K As Byte", "    Dim Keys[" + n + "] As Word",
                           "    For K = 0 To " + std::to_string(cases.size() - 1),
                           "Scan:", "        Keys[K] = INKEY", "    Next", "    Stop"});
        keypad::Keypad pad;
        Compiled_run run =
            compile_and_run(p, "24FJ64GA002", {.max_cycles = 1'000'000, .until = "Scan"},
                            [&](sim::Machine& m) { pad.attach(m.board()); });
        ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
        sim::Machine& m = *run.machine;
        for (const Keypad_case& c : cases) {
            ASSERT_EQ(run.stop.kind, sim::Stop_kind::label);
            pad.release_all();
            for (int key : c.keys) pad.press(key);
            m.step();
            run.stop = m.run({.max_cycles = 1'000'000, .until = "Scan"});
        }
        ASSERT_EQ(run.stop.kind, sim::Stop_kind::self_loop);
        for (std::size_t k = 0; k < cases.size(); ++k)
            EXPECT_EQ(word_at(m, "Keys", k), cases[k].expected)
                << "keys " << ::testing::PrintToString(cases[k].keys);
        pad.detach();
    }
}

// Stand-ins for the include texts' routines return 0x81F5 in W0 (and 0xBEEF in PP0 for IRIN's
// word); each function's result goes into a byte, word, dword, bit, float and double.
TEST(Input_function_runs, TheResultsLandInEveryDestinationKind) {
    const std::uint16_t w0 = 0x81F5, pp0 = 0xBEEF;
    struct Function {
        std::string name;
        bool word_result; // RC5IN: its word; IRIN: the word in PP0; the others their byte
        bool from_pp0;
    };
    const std::vector<Function> functions = {{"KEYBOARD_IN", false, false},
                                             {"MOUSE_IN", false, false},
                                             {"IRIN", true, true},
                                             {"RC5IN", true, false}};
    const std::vector<std::string> kinds = {"Byte", "Word", "Dword", "Bit", "Float", "Double"};
    Lines p = {"    #Disable RC5IN"};
    for (std::size_t f = 0; f < functions.size(); ++f)
        for (const std::string& kind : kinds)
            p.push_back("    Dim R" + std::to_string(f) + kind + " As " + kind);
    for (std::size_t f = 0; f < functions.size(); ++f)
        for (const std::string& kind : kinds)
            p.push_back("    R" + std::to_string(f) + kind + " = " + functions[f].name);
    p.insert(p.end(), {"    Stop", "    Asm"});
    for (const char* routine : {"kb__in", "mse__in", "ir__in", "__rc5in_"}) {
        p.insert(p.end(), {std::string(routine) + ":",
                           "        mov #" + std::to_string(pp0) + ", w0", "        mov w0, PP0",
                           "        mov #" + std::to_string(w0) + ", w0", "        return"});
    }
    p.push_back("    EndAsm");
    const Compiled_run run = compile_and_run(p, "24FJ64GA002");
    ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
    ASSERT_EQ(run.stop.kind, sim::Stop_kind::self_loop);
    const sim::Machine& m = run.state();
    auto at = [&](const std::string& name) {
        return static_cast<std::uint16_t>(m.symbol(name).value_or(0));
    };
    auto dword = [&](std::uint16_t a) {
        return m.peek_word(a) | std::uint32_t{m.peek_word(static_cast<std::uint16_t>(a + 2))} << 16;
    };
    for (std::size_t f = 0; f < functions.size(); ++f) {
        SCOPED_TRACE(functions[f].name);
        const std::string r = "R" + std::to_string(f);
        const std::uint32_t byte = w0 & 0xFF;
        const std::uint32_t value = functions[f].from_pp0      ? pp0
                                    : functions[f].word_result ? w0
                                                               : byte;
        EXPECT_EQ(m.peek_byte(at(r + "Byte")), byte);
        EXPECT_EQ(m.peek_word(at(r + "Word")), value);
        EXPECT_EQ(dword(at(r + "Dword")), value);
        EXPECT_EQ(dword(at(r + "Float")), std::bit_cast<std::uint32_t>(static_cast<float>(value)));
        EXPECT_EQ(dword(at(r + "Double")) |
                      std::uint64_t{dword(static_cast<std::uint16_t>(at(r + "Double") + 4))} << 32,
                  std::bit_cast<std::uint64_t>(static_cast<double>(value)));
    }
    // The bits take bit 0 of the byte in W0.
    EXPECT_EQ(m.peek_byte(at("_b__vr1")) & 0x0F, 0x0F);
}
