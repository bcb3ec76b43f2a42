// BUTTON as whole programs against bouncing buttons on the simulated board, one program a
// device: seven buttons polled every few milliseconds, with delays 0 and 255 and auto-repeat
// counts, down 0 and 1, action 0 and 1, a pin given as PORTB.10, as PORTA.1, as a variable
// and as a number, byte, word and dword workspaces. Each call's new workspace and jump, as the
// program records them, are what the state machine gives for the pin level the routine read;
// the bounces at a press fall inside the debounce wait, which lasts BUTTON_DELAY ms.

#include "support/Button.h"
#include "support/Compile_and_run.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

struct Key {
    const char* pin; // as the statement gives it
    sim::Pin line;   // the line it is
    const char* workspace;
    button::Wiring wiring;
    int down, delay, rate, action;
    std::vector<std::pair<double, double>> presses; // press and release, in ms from reset
};

const Key keys[] = {
    {"PORTB.10", {'B', 10}, "Keya", button::Wiring::to_ground, 0, 0, 0, 1, {{20, 60}, {150, 250}}},
    {"PORTB.11", {'B', 11}, "Keyb", button::Wiring::to_ground, 0, 255, 9, 1, {{30, 120}}},
    {"PORTB.12", {'B', 12}, "Keyc", button::Wiring::to_ground, 0, 10, 3, 1, {{40, 250}}},
    {"PORTB.13", {'B', 13}, "Keyd", button::Wiring::to_vdd, 1, 5, 2, 0, {{70, 200}}},
    {"P", {'B', 14}, "Keye", button::Wiring::to_ground, 0, 3, 1, 1, {{100, 180}}},
    {"PORTA.1", {'A', 1}, "Keyf", button::Wiring::to_ground, 0, 2, 0, 0, {{130, 230}}},
    {"31", {'B', 15}, "Keyg", button::Wiring::to_ground, 0, 1, 1, 1, {{160, 240}}},
};
constexpr int key_count = static_cast<int>(std::size(keys));
constexpr int rounds = 50;
constexpr int debounce_ms = 20;

Strings button_program() {
    Strings s = {
        "    Declare Xtal = 8",
        "    Declare Button_Delay = " + std::to_string(debounce_ms),
        "    Dim I As Word",
        "    Dim F As Byte",
        "    Dim P As Byte",
        "    Dim Keya As Byte",
        "    Dim Keyb As Byte",
        "    Dim Keyc As Byte",
        "    Dim Keyd As Byte",
        "    Dim Keye As Word",
        "    Dim Keyf As Dword",
        "    Dim Keyg As Byte",
        "    Dim Ws[" + std::to_string(rounds * key_count) + "] As Byte",
        "    Dim Hs[" + std::to_string(rounds * key_count) + "] As Byte",
        "    P = 30",
        "    Keye = $AB00",
        "    Keyf = $12345600",
        "    I = 0",
        "    While I < " + std::to_string(rounds * key_count),
    };
    for (int k = 0; k < key_count; ++k) {
        const Key& key = keys[k];
        const std::string hit = "Hit" + std::to_string(k), on = "On" + std::to_string(k);
        s.push_back("    F = 0");
        s.push_back("    Button " + std::string(key.pin) + ", " + std::to_string(key.down) + ", " +
                    std::to_string(key.delay) + ", " + std::to_string(key.rate) + ", " +
                    key.workspace + ", " + std::to_string(key.action) + ", " + hit);
        s.push_back("    Goto " + on);
        s.push_back(hit + ":");
        s.push_back("    F = 1");
        s.push_back(on + ":");
        s.push_back("    Ws[I] = " + std::string(key.workspace));
        s.push_back("    Hs[I] = F");
        s.push_back("    I = I + 1");
    }
    s.push_back("    DelayMs 3");
    s.push_back("    Wend");
    s.push_back("    Stop");
    return s;
}

// What the routine saw at one call: its entry cycle, the level under the pin's mask, the
// workspace passed and the parameters.
struct Seen {
    std::uint64_t entry;
    bool pressed;
    button::Call call;
};

// The instructions of the routine up to and with the read of the pin.
constexpr int to_the_read = 10;

} // namespace

TEST(ButtonRuns, ACallGivesWhatTheStateMachineGivesForTheLevelItRead) {
    for (const char* device : {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"}) {
        SCOPED_TRACE(device);
        std::vector<button::Button> buttons;
        buttons.reserve(key_count);
        for (const Key& key : keys)
            buttons.emplace_back(key.line, key.wiring, button::Bounce{1500, 200});
        sim::Run_limits limits;
        limits.max_cycles = 4'000'000;
        Compiled_run run = compile_and_run(button_program(), device, limits, [&](sim::Machine& m) {
            for (int k = 0; k < key_count; ++k) {
                buttons[k].attach(m.board());
                for (const auto& [press, release] : keys[k].presses) {
                    buttons[k].press_at(press * 1000);
                    buttons[k].release_at(release * 1000);
                }
            }
            m.add_breakpoint(*m.symbol("__button_"));
        });
        ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
        sim::Machine& m = *run.machine;
        std::vector<Seen> seen;
        sim::Stop stop = run.stop;
        while (stop.kind == sim::Stop_kind::breakpoint) {
            Seen s{};
            s.entry = m.cycles();
            s.call.workspace = static_cast<std::uint8_t>(m.w(0));
            s.call.delay = m.ram_byte("PP0");
            s.call.rate = m.ram_byte("PP0H");
            s.call.action = (m.ram_byte("PP1H") & 1) != 0;
            const bool down = (m.ram_byte("PP1") & 1) != 0;
            for (int n = 0; n < to_the_read; ++n) ASSERT_FALSE(m.step().has_value());
            s.call.pressed = (m.w(0) != 0) == down;
            seen.push_back(s);
            stop = m.run(limits);
        }
        ASSERT_EQ(stop.kind, sim::Stop_kind::self_loop);
        ASSERT_EQ(seen.size(), static_cast<std::size_t>(rounds * key_count));

        const auto ws = static_cast<std::uint16_t>(*m.symbol("Ws"));
        const auto hs = static_cast<std::uint16_t>(*m.symbol("Hs"));
        const double ms_cycles = m.board().clock_hz() / 1000;
        std::vector<std::uint8_t> kept(key_count, 0);
        for (std::size_t i = 0; i < seen.size(); ++i) {
            const int k = static_cast<int>(i % key_count);
            const Key& key = keys[k];
            const Seen& s = seen[i];
            SCOPED_TRACE("call " + std::to_string(i) + " of " + key.pin + " at " +
                         std::to_string(static_cast<double>(s.entry) / ms_cycles) + " ms");
            // The statement passes the parameters and the workspace it stored last.
            EXPECT_EQ(s.call.delay, key.delay);
            EXPECT_EQ(s.call.rate, key.rate);
            EXPECT_EQ(s.call.action, key.action != 0);
            EXPECT_EQ(s.call.workspace, kept[k]);
            const button::Verdict want = button::model(s.call);
            EXPECT_EQ(m.peek_byte(static_cast<std::uint16_t>(ws + i)), want.workspace);
            EXPECT_EQ(m.peek_byte(static_cast<std::uint16_t>(hs + i)), want.jump ? 1 : 0);
            kept[k] = want.workspace;
        }
        // The word and dword workspaces keep their upper bytes.
        EXPECT_EQ(m.ram_word("Keye"), 0xAB00 | kept[4]);
        EXPECT_EQ(m.ram_word("Keyf"), 0x5600 | kept[5]);

        // Every press reports its action, and a long hold with a repeat count repeats it.
        std::vector<int> actions(key_count, 0);
        for (std::size_t i = 0; i < seen.size(); ++i) {
            const button::Verdict v = button::model(seen[i].call);
            if (v.jump == seen[i].call.action) ++actions[i % key_count];
        }
        for (int k = 0; k < key_count; ++k)
            EXPECT_GE(actions[k], static_cast<int>(keys[k].presses.size())) << keys[k].pin;
        EXPECT_GT(actions[2], 3);

        // Each press is taken once: its bounces fall inside the debounce wait (with a rate of
        // 0 the count reloads with 0, and the next call takes a new press). The wait is the
        // difference between the gap to the next call and that gap in a round without a wait.
        for (int k = 0; k < key_count; ++k) {
            const Key& key = keys[k];
            if (key.delay == 0 || key.rate == 0) continue;
            for (const auto& [press, release] : key.presses) {
                int taken = 0;
                for (std::size_t i = static_cast<std::size_t>(k); i < seen.size(); i += key_count) {
                    const double at = static_cast<double>(seen[i].entry) / ms_cycles;
                    if (at >= press && at < release && button::model(seen[i].call).debounced)
                        ++taken;
                }
                EXPECT_EQ(taken, 1) << key.pin << " pressed at " << press << " ms";
            }
        }
        std::vector<double> plain_gap(key_count, 0);
        for (std::size_t i = 0; i + 1 < seen.size(); ++i)
            if (!button::model(seen[i].call).debounced && plain_gap[i % key_count] == 0)
                plain_gap[i % key_count] = static_cast<double>(seen[i + 1].entry - seen[i].entry);
        int waits = 0;
        for (std::size_t i = 0; i + 1 < seen.size(); ++i) {
            if (!button::model(seen[i].call).debounced) continue;
            ++waits;
            const double wait =
                static_cast<double>(seen[i + 1].entry - seen[i].entry) - plain_gap[i % key_count];
            EXPECT_NEAR(wait / ms_cycles, debounce_ms, debounce_ms * 0.01) << "call " << i;
        }
        EXPECT_GE(waits, 5);
    }
}
