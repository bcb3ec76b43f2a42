// PULSIN, COUNTER, POT and RCIN run against pulse sources and RC networks: each result is what
// the routine's fixed loop lengths make of the source's pulses or the network's voltage, and
// the results reach byte, word, dword, bit and float destinations by their tables.

#include "support/Compile_and_run.h"
#include "support/Pulse_source.h"
#include "support/Rc_network.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

constexpr std::uint16_t trisb = 0x02C8;

std::uint16_t word_at(const sim::Machine& m, const std::string& array, int index) {
    const auto base = m.symbol(array);
    if (!base) return 0xDEAD;
    return m.peek_word(static_cast<std::uint16_t>(*base + 2 * index));
}

// One pass of __state_count_ is 10 cycles; the count is the pulse's whole passes, within one.
void expect_passes(std::uint16_t count, std::uint64_t cycles, const std::string& what) {
    const auto passes = static_cast<std::int64_t>(cycles / 10);
    EXPECT_LE(std::abs(count - passes), 1) << what << ": " << cycles << " cycles gave " << count;
}

// High pulses on RB1 and low pulses on RB2 from 10 cycles to 60,000 passes, one after another
// with gaps the loop needs; the first pulse on RB1 is in progress at the first call.
const std::vector<std::uint64_t> high_lengths = {10, 23, 157, 1001, 40007, 600000};
const std::vector<std::uint64_t> low_lengths = {12, 99, 5003};

TEST(Pulsin_runs, CountsHighAndLowPulsesSkipsOneInProgressAndStoresEveryKind) {
    const std::string n = std::to_string(high_lengths.size());
    const std::string m = std::to_string(low_lengths.size());
    const Lines p = {"    Declare Xtal = 8",
                     "    Dim K As Byte",
                     "    Dim Highs[" + n + "] As Word",
                     "    Dim Lows[" + m + "] As Word",
                     "    Dim Past As Word",
                     "    Dim None As Word",
                     "    Dim Bv As Byte",
                     "    Dim Dv As Dword",
                     "    Dim Tv As Bit",
                     "    Dim Fv As Float",
                     "    Past = PULSIN PORTB.1, HIGH",
                     "    For K = 0 To " + std::to_string(high_lengths.size() - 1),
                     "        Highs[K] = PULSEIN PORTB.1, 1",
                     "    Next",
                     "    For K = 0 To " + std::to_string(low_lengths.size() - 1),
                     "        Lows[K] = PULSIN PORTB.2, LOW",
                     "    Next",
                     "    None = PULSIN PORTB.3, HIGH",
                     "    Bv = PULSIN PORTB.1, HIGH",
                     "    Dv = PULSIN PORTB.1, HIGH",
                     "    Tv = PULSIN PORTB.1, HIGH",
                     "    Fv = PULSIN PORTB.1, HIGH",
                     "    PULSIN PORTB.1, HIGH",
                     "Done:",
                     "    GoTo Done"};
    pulse_source::Pulse_source b1({'B', 1}), b2({'B', 2});
    std::uint64_t at = 0;
    std::vector<std::uint64_t> kinds_at;
    const Compiled_run run = compile_and_run(
        p, "24FJ64GA002", {.max_cycles = 4'000'000, .until = "Done"}, [&](sim::Machine& machine) {
            b1.attach(machine.board(), false);
            b2.attach(machine.board(), true);
            b1.pulse(1, true, 20'000); // under way at the first call
            b1.pulse(25'000, true, 777);
            at = 30'000;
            for (std::uint64_t len : high_lengths) {
                b1.pulse(at, true, len);
                at += len + 5'000;
            }
            for (std::uint64_t len : low_lengths) {
                b2.pulse(at, false, len);
                at += len + 5'000;
            }
            // The call on RB3 waits 65,535 passes for a pulse that never comes.
            at += 700'000;
            for (int k = 0; k < 5; ++k) {
                b1.pulse(at, true, 2'000 + 10 * static_cast<std::uint64_t>(k));
                at += 8'000;
            }
        });
    ASSERT_TRUE(run.built) << (run.errors.empty() ? "" : run.errors.front());
    const sim::Machine& mc = run.state();
    ASSERT_EQ(run.stop.kind, sim::Stop_kind::label) << "stopped at cycle " << mc.cycles();
    expect_passes(mc.ram_word("Past"), 777, "the pulse after the one under way");
    for (std::size_t k = 0; k < high_lengths.size(); ++k)
        expect_passes(word_at(mc, "Highs", static_cast<int>(k)), high_lengths[k], "high pulse");
    for (std::size_t k = 0; k < low_lengths.size(); ++k)
        expect_passes(word_at(mc, "Lows", static_cast<int>(k)), low_lengths[k], "low pulse");
    EXPECT_EQ(mc.ram_word("None"), 0) << "no pulse";
    expect_passes(mc.ram_byte("Bv"), 2'000, "byte");
    expect_passes(mc.ram_word("Dv"), 2'010, "dword");
    EXPECT_EQ(mc.peek_word(static_cast<std::uint16_t>(*mc.symbol("Dv") + 2)), 0) << "dword high";
    const auto fv = static_cast<std::uint16_t>(*mc.symbol("Fv"));
    const float single =
        std::bit_cast<float>(static_cast<std::uint32_t>(mc.peek_word(fv)) |
                             static_cast<std::uint32_t>(mc.peek_word(fv + 2)) << 16);
    expect_passes(static_cast<std::uint16_t>(single), 2'030, "float");
    EXPECT_EQ(single, std::trunc(single)) << "a whole count";
    EXPECT_EQ(mc.peek_word(trisb) & 0x000E, 0x000E) << "the pins are inputs";
}

// With a maximum, a pulse that never starts and one that outlasts it both give the maximum.
TEST(Pulsin_runs, TheDeclaredMaximumEndsEveryWait) {
    const Lines p = {"    Declare Xtal = 8",
                     "    Declare PULSIN_MAXIMUM = 1000",
                     "    Dim Short As Word",
                     "    Dim Long As Word",
                     "    Dim Never As Word",
                     "    Short = PULSIN PORTB.1, HIGH",
                     "    Long = PULSIN PORTB.1, HIGH",
                     "    Never = PULSIN PORTB.3, LOW",
                     "Done:",
                     "    GoTo Done"};
    pulse_source::Pulse_source b1({'B', 1}), b3({'B', 3});
    const Compiled_run run = compile_and_run(
        p, "24FJ64GA002", {.max_cycles = 1'000'000, .until = "Done"}, [&](sim::Machine& m) {
            b1.attach(m.board(), false);
            b3.attach(m.board(), true);
            b1.pulse(2'000, true, 4'321);
            b1.pulse(10'000, true, 50'000);
        });
    ASSERT_TRUE(run.built) << (run.errors.empty() ? "" : run.errors.front());
    const sim::Machine& m = run.state();
    ASSERT_EQ(run.stop.kind, sim::Stop_kind::label);
    expect_passes(m.ram_word("Short"), 4'321, "under the maximum");
    EXPECT_EQ(m.ram_word("Long"), 1000);
    EXPECT_EQ(m.ram_word("Never"), 1000);
}

} // namespace

namespace {

// COUNTER at Xtal 20: 500 rounds of 20 cycles a millisecond, one more round at the end. A
// square wave's rising edges in that window, within one; a pin held high counts none.
struct Counter_case {
    sim::Pin pin;
    int ms;
    std::uint64_t high, low;
};
const std::vector<Counter_case> counter_cases = {
    {{'B', 4}, 1, 20, 20},   // Fcy / 40
    {{'B', 5}, 2, 100, 150}, // slower
    {{'B', 6}, 0, 20, 20},   // one round
    {{'B', 7}, 3, 31, 29},   // not a multiple of the round
};

TEST(Counter_runs, CountsEveryRisingEdgeOverItsRoundsAndNoneOnAPinHeldHigh) {
    Lines p = {"    Declare Xtal = 20",
               "    Dim Counts[" + std::to_string(counter_cases.size()) + "] As Word",
               "    Dim Held As Word", "    Dim Dv As Dword", "    Dim Bv As Byte"};
    for (std::size_t k = 0; k < counter_cases.size(); ++k)
        p.push_back("    Counts[" + std::to_string(k) + "] = COUNTER PORTB." +
                    std::to_string(counter_cases[k].pin.bit) + ", " +
                    std::to_string(counter_cases[k].ms));
    p.insert(p.end(), {"    Held = COUNT PORTB.8, 2", "    Dv = COUNTER PORTB.4, 1",
                       "    Bv = COUNTER PORTB.5, 1", "Done:", "    GoTo Done"});
    std::vector<pulse_source::Pulse_source> sources;
    sources.reserve(counter_cases.size() + 1);
    for (const Counter_case& c : counter_cases) sources.emplace_back(c.pin);
    sources.emplace_back(sim::Pin{'B', 8});
    const Compiled_run run = compile_and_run(
        p, "24FJ64GA002", {.max_cycles = 1'000'000, .until = "Done"}, [&](sim::Machine& m) {
            for (std::size_t k = 0; k < counter_cases.size(); ++k) {
                sources[k].attach(m.board(), false);
                sources[k].square(1 + 7 * k, counter_cases[k].high, counter_cases[k].low);
            }
            sources.back().attach(m.board(), true);
        });
    ASSERT_TRUE(run.built) << (run.errors.empty() ? "" : run.errors.front());
    const sim::Machine& m = run.state();
    ASSERT_EQ(run.stop.kind, sim::Stop_kind::label);
    for (std::size_t k = 0; k < counter_cases.size(); ++k) {
        const Counter_case& c = counter_cases[k];
        const double window = (500.0 * c.ms + 1) * 20;
        const double edges = window / static_cast<double>(c.high + c.low);
        EXPECT_LE(std::abs(word_at(m, "Counts", static_cast<int>(k)) - edges), 1.0)
            << "case " << k << ": " << word_at(m, "Counts", static_cast<int>(k));
    }
    EXPECT_EQ(m.ram_word("Held"), 0);
    EXPECT_LE(std::abs(m.ram_word("Dv") - 10'020.0 / 40), 1.0) << m.ram_word("Dv");
    EXPECT_EQ(m.peek_word(static_cast<std::uint16_t>(*m.symbol("Dv") + 2)), 0);
    EXPECT_LE(std::abs(m.ram_byte("Bv") - 10'020.0 / 250), 1.0);
}

// POT at Xtal 8: a step discharges for 4 cycles (the output's Xor, its Nop and one "Bra $ + 2"
// before the input's Xor), after 10 ms of charging. The counter gains the scale for each step
// after which the pin still reads high (or wraps), and its high byte less 1 is the result, of
// which a word destination gets the low byte.
std::uint8_t pot_model(double tau, double threshold, std::uint32_t scale) {
    constexpr double charge_cycles = 40'000;
    constexpr double step_cycles = 4;
    double v = 1.0 - std::exp(-charge_cycles / tau);
    std::uint32_t counter = 0;
    for (;;) {
        v *= std::exp(-step_cycles / tau);
        if (v <= threshold) break;
        counter += scale;
        if (counter > 0xFFFF) {
            counter &= 0xFFFF;
            break;
        }
    }
    return static_cast<std::uint8_t>((counter >> 8) - 1);
}

struct Pot_case {
    sim::Pin pin;
    double tau;
    int scale;
};
const std::vector<Pot_case> pot_cases = {
    {{'A', 0}, 577, 255}, {{'A', 1}, 1200, 255}, {{'A', 2}, 300, 128},
    {{'A', 3}, 577, 1},   {{'A', 4}, 2000, 128},
};

TEST(Pot_runs, GivesTheNetworksStepsInUnitsOfTheScale) {
    Lines p = {"    Declare Xtal = 8",
               "    Dim Pots[" + std::to_string(pot_cases.size()) + "] As Word",
               "    Dim Bv As Byte"};
    for (std::size_t k = 0; k < pot_cases.size(); ++k)
        p.push_back("    Pots[" + std::to_string(k) + "] = POT PORTA." +
                    std::to_string(pot_cases[k].pin.bit) + ", " +
                    std::to_string(pot_cases[k].scale));
    p.insert(p.end(), {"    Bv = POT PORTA.0, 255", "Done:", "    GoTo Done"});
    std::vector<rc_network::Network> nets;
    std::vector<rc_network::Rc_network> models;
    models.reserve(pot_cases.size());
    for (const Pot_case& c : pot_cases) {
        nets.push_back({.tau_cycles = c.tau});
        models.emplace_back(c.pin, nets.back());
    }
    const Compiled_run run = compile_and_run(
        p, "24FJ64GA002", {.max_cycles = 2'000'000, .until = "Done"}, [&](sim::Machine& m) {
            for (auto& model : models) model.attach(m.board());
        });
    ASSERT_TRUE(run.built) << (run.errors.empty() ? "" : run.errors.front());
    const sim::Machine& m = run.state();
    ASSERT_EQ(run.stop.kind, sim::Stop_kind::label);
    for (std::size_t k = 0; k < pot_cases.size(); ++k) {
        // Every discharge lasted the step's 4 cycles.
        for (const auto& s : models[k].driven())
            if (!s.level) {
                EXPECT_EQ(s.cycles, 4u) << "case " << k;
            }
    }
    std::vector<std::uint16_t> got;
    for (std::size_t k = 0; k < pot_cases.size(); ++k) {
        got.push_back(word_at(m, "Pots", static_cast<int>(k)));
        const std::uint8_t expected = pot_model(pot_cases[k].tau, nets[k].threshold,
                                                static_cast<std::uint32_t>(pot_cases[k].scale));
        EXPECT_LE(std::abs(static_cast<int>(got[k]) - static_cast<int>(expected)), 1)
            << "case " << k << ": got " << got[k] << ", model " << int{expected};
    }
    EXPECT_EQ(m.ram_byte("Bv"), static_cast<std::uint8_t>(got[0] & 0xFF));
}

// RCIN at Xtal 8: a capacitor charged by HIGH bleeds through a resistor while the pin is an
// input; the count is the passes until it falls below the threshold.
TEST(Rcin_runs, CountsThePassesTheCapacitorTakesToCrossTheThreshold) {
    const std::vector<double> bleeds = {300, 2'000, 50'000};
    Lines p = {"    Declare Xtal = 8",
               "    Dim Times[" + std::to_string(bleeds.size()) + "] As Word",
               "    Dim Lowv As Word"};
    for (std::size_t k = 0; k < bleeds.size(); ++k) {
        const std::string pin = "PORTB." + std::to_string(9 + k);
        p.insert(p.end(), {"    High " + pin, "    DelayMS 5",
                           "    Times[" + std::to_string(k) + "] = RCIN " + pin + ", HIGH"});
    }
    p.insert(p.end(), {"    Lowv = RCTIME PORTB.9, 0", "Done:", "    GoTo Done"});
    std::vector<rc_network::Rc_network> models;
    models.reserve(bleeds.size());
    for (std::size_t k = 0; k < bleeds.size(); ++k)
        models.emplace_back(sim::Pin{'B', static_cast<std::uint8_t>(9 + k)},
                            rc_network::Network{.tau_cycles = 50, .bleed_tau_cycles = bleeds[k]});
    const Compiled_run run = compile_and_run(
        p, "24FJ64GA002", {.max_cycles = 2'000'000, .until = "Done"}, [&](sim::Machine& m) {
            for (auto& model : models) model.attach(m.board());
        });
    ASSERT_TRUE(run.built) << (run.errors.empty() ? "" : run.errors.front());
    const sim::Machine& m = run.state();
    ASSERT_EQ(run.stop.kind, sim::Stop_kind::label);
    for (std::size_t k = 0; k < bleeds.size(); ++k) {
        const double crossing = bleeds[k] * std::log(1.0 / 0.5);
        const std::uint16_t count = word_at(m, "Times", static_cast<int>(k));
        expect_passes(count, static_cast<std::uint64_t>(crossing), "RCIN");
    }
    EXPECT_EQ(m.ram_word("Lowv"), 0) << "a pin that stays low times out";
}

} // namespace
