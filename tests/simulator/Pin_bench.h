#pragma once
// What the hand-written bus masters of the pin-device tests share: a program body timed in
// cycles of its instruction clock, and the bench that runs it with the device on the board.

#include "Register_steps.h"
#include "support/Asm_program.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>

// A master's lines so far and the cycles they take.
struct Timed_body {
    explicit Timed_body(double fcy_hz) : fcy(fcy_hz) {}
    double fcy;
    Lines body;
    std::uint64_t at = 0; // the body's cycles so far

    std::uint64_t cycles(double us) const {
        return static_cast<std::uint64_t>(std::llround(us * fcy / 1e6));
    }
    void wait_cycles(std::uint64_t count) {
        at += count;
        const Lines wait = wait_lines(count);
        body.insert(body.end(), wait.begin(), wait.end());
    }
    void wait_us(double us) { wait_cycles(cycles(us)); }
};

// The master's program on a machine whose board runs at the master's clock with the device
// attached.
struct Pin_bench {
    template <class Device>
    Pin_bench(const Lines& body, double fcy, Device& device) : program(body) {
        sim::Board& board = program.machine().board();
        board.set_clock(fcy);
        device.attach(board);
    }
    // To the program's closing loop, the W registers set first.
    void run(std::uint64_t max_cycles = 10'000'000,
             std::initializer_list<std::pair<int, std::uint16_t>> w = {}) {
        sim::Run_limits limits;
        limits.max_cycles = max_cycles;
        ASSERT_EQ(program.run(w, 0, limits).kind, sim::Stop_kind::self_loop);
    }
    // The n-th word the program stored from samples on.
    std::uint16_t sample_word(std::uint16_t samples, int n) {
        return program.machine().peek_word(static_cast<std::uint16_t>(samples + 2 * n));
    }
    Asm_program program;
};
