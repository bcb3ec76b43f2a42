// PULSOUT, PWM and SERVO run in the simulator: the latch writes of each command, with their
// cycles, are the pulse the command promises, exact, and no other pin's latch or direction
// changes on their account.

#include "support/Compile_and_run.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

constexpr std::uint16_t trisb = 0x02C8;
constexpr std::uint16_t latb = 0x02CC;

struct Write {
    std::uint64_t cycle;
    bool level;
};

// Every write of the register, as the one bit's value after it.
std::vector<Write> bit_writes(const sim::Machine& m, std::uint16_t address, int bit) {
    std::vector<Write> out;
    for (const sim::Port_event& e : m.port_events())
        if (e.address == address) out.push_back({e.cycle, (e.value >> bit & 1) != 0});
    return out;
}

// The writes that changed the bit.
std::vector<Write> bit_changes(const sim::Machine& m, std::uint16_t address, int bit) {
    std::vector<Write> out;
    bool level = false;
    bool first = true;
    for (const Write& w : bit_writes(m, address, bit)) {
        if (!first && w.level == level) continue;
        out.push_back(w);
        level = w.level;
        first = false;
    }
    return out;
}

// The high stretches of a latch bit, as (rise cycle, length).
std::vector<std::pair<std::uint64_t, std::uint64_t>> highs(const std::vector<Write>& changes) {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> out;
    for (std::size_t k = 0; k + 1 < changes.size(); ++k)
        if (changes[k].level && !changes[k + 1].level)
            out.emplace_back(changes[k].cycle, changes[k + 1].cycle - changes[k].cycle);
    return out;
}

const Lines program = {
    "    Declare Xtal = 8", "    Dim Wv As Word", "    Dim Bv As Byte", "    Dim Fv As Float",
    "    Dim Dv As Dword", "    Dim Tv As Bit", "    Dim Widths[2] As Word", "    Dim K As Byte",
    // An input whose latch is high while its line reads low, and an output
    // driving high: a read-modify-write of PORTB would clear both latches.
    "    LATB.15 = 1", "    High PORTB.14", "    Low PORTB.10", "    PULSOUT PORTB.10, 100, HIGH",
    "    PULSOUT PORTB.10, 0, HIGH", "    PULSOUT PORTB.10, 250",
    "    PULSEOUT PORTB.11, 1000, LOW", "    PWM PORTB.12, 64, 2", "    PWM PORTB.12, 200, 0",
    "    Wv = 1500", "    Bv = 200", "    Fv = 1234.7", "    Dv = 2000", "    Tv = 1",
    "    Widths[1] = 777", "    K = 1", "    SERVO PORTB.13, 1500", "    SERVO PORTB.13, Wv",
    "    SERVO PORTB.13, Bv", "    SERVO PORTB.13, Fv", "    SERVO PORTB.13, Dv",
    "    SERVO PORTB.13, Tv", "    SERVO PORTB.13, Widths[K]", "    SERVO PORTB.13, Wv + 100",
    "    SERVO PORTB.13, 1000.9", "Done:", "    GoTo Done"};

class Pulse_output_runs : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        run_ = new Compiled_run(
            compile_and_run(program, "24FJ64GA002", {.max_cycles = 1'000'000, .until = "Done"}));
    }
    static void TearDownTestSuite() {
        delete run_;
        run_ = nullptr;
    }
    static const sim::Machine& m() { return run_->state(); }
    void SetUp() override {
        ASSERT_TRUE(run_->built) << (run_->errors.empty() ? "" : run_->errors.front());
        ASSERT_EQ(run_->stop.kind, sim::Stop_kind::label);
    }
    static Compiled_run* run_;
};
Compiled_run* Pulse_output_runs::run_ = nullptr;

// 4 cycles a unit from the first inversion of the latch to the second; HIGH starts from a low
// latch, LOW from a high one, no state from the latch as it was; 0 inverts nothing.
TEST_F(Pulse_output_runs, PulsoutInvertsTheLatchForFourCyclesAUnit) {
    const auto b10 = highs(bit_changes(m(), latb, 10));
    ASSERT_EQ(b10.size(), 2u);
    EXPECT_EQ(b10[0].second, 400u);
    EXPECT_EQ(b10[1].second, 1000u);
    const auto b11 = bit_changes(m(), latb, 11);
    ASSERT_EQ(b11.size(), 4u) << "first write, set by LOW, the pulse's two inversions";
    EXPECT_TRUE(b11[1].level);
    EXPECT_FALSE(b11[2].level);
    EXPECT_EQ(b11[3].cycle - b11[2].cycle, 4000u);
}

// 512 steps of 39 cycles, 64 of each 256 high, then the pin an input; 0 cycles touches nothing.
// The latch's changes mark the steps: every stretch is whole steps, but the last high one,
// which the pin's return to an input ends within its step.
TEST_F(Pulse_output_runs, PwmDrivesDutyOfEvery256StepsThenMakesThePinAnInput) {
    constexpr std::uint64_t step = 39;
    const auto tris = bit_changes(m(), trisb, 12);
    ASSERT_EQ(tris.size(), 3u) << "reset value, output, input";
    EXPECT_FALSE(tris[1].level);
    EXPECT_TRUE(tris[2].level);
    std::vector<Write> changes;
    for (const Write& w : bit_changes(m(), latb, 12))
        if (w.cycle > tris[1].cycle && w.cycle < tris[2].cycle) changes.push_back(w);
    changes.push_back({tris[2].cycle, false});
    ASSERT_GE(changes.size(), 2u);
    std::uint64_t high_steps = 0, all_steps = 0;
    for (std::size_t k = 0; k + 1 < changes.size(); ++k) {
        const std::uint64_t length = changes[k + 1].cycle - changes[k].cycle;
        const bool last = k + 2 == changes.size();
        if (!last) {
            EXPECT_EQ(length % step, 0u) << "stretch " << k << " of " << length;
        }
        const std::uint64_t steps = (length + step - 1) / step;
        all_steps += steps;
        if (changes[k].level) high_steps += steps;
    }
    EXPECT_EQ(high_steps, 128u);
    // The latch first changes at the fourth step, the first whose sum carries.
    EXPECT_EQ(all_steps, 512u - 3);
    EXPECT_TRUE(changes[changes.size() - 2].level) << "the 256th step of each cycle carries";
}

// The width in W0 before the pin goes high: each pulse is the delay routine's cycles for its
// width, 4 a microsecond at Xtal 8 and 4 more, and the one cycle of the latch's clear, whatever
// the width's kind.
TEST_F(Pulse_output_runs, ServoHoldsThePinHighForTheWidthWhateverItsKind) {
    const std::vector<std::uint64_t> widths = {1500, 1500, 200, 1234, 2000, 1, 777, 1600, 1000};
    const auto b13 = highs(bit_changes(m(), latb, 13));
    ASSERT_EQ(b13.size(), widths.size());
    for (std::size_t k = 0; k < widths.size(); ++k) {
        const std::uint64_t delay = std::max<std::uint64_t>(4 * widths[k], 13) + 4;
        EXPECT_EQ(b13[k].second, delay + 1) << "width " << widths[k];
    }
    const auto tris = bit_changes(m(), trisb, 13);
    ASSERT_GE(tris.size(), 2u);
    EXPECT_FALSE(tris[1].level) << "an output";
}

TEST_F(Pulse_output_runs, NoOtherPinsLatchOrDirectionChanges) {
    const std::uint16_t own = 0x3C00; // RB10 to RB13
    std::uint16_t lat = 0, tris = 0xFFFF;
    bool seen_lat = false, seen_tris = false;
    for (const sim::Port_event& e : m().port_events()) {
        if (e.address == latb) {
            if (seen_lat) {
                EXPECT_EQ((e.value ^ lat) & ~own & 0x3FFF, 0) << "at " << e.cycle;
            }
            lat = e.value;
            seen_lat = true;
        } else if (e.address == trisb) {
            if (seen_tris) {
                EXPECT_EQ((e.value ^ tris) & ~own & 0x3FFF, 0) << "at " << e.cycle;
            }
            tris = e.value;
            seen_tris = true;
        }
    }
    EXPECT_EQ(m().peek_word(latb) & 0xC000, 0xC000) << "RB15's and RB14's latches stay high";
    EXPECT_EQ(m().peek_word(trisb) & 0xC000, 0x8000) << "RB15 an input, RB14 an output";
}

} // namespace
