#pragma once
// What the hand-written bus masters of the pin-device tests share: a program body timed in
// cycles of its instruction clock, and the bench that runs it with the device on the board.

#include "Register_steps.h"
#include "support/Asm_program.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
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

inline std::string hex4(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", value & 0xFFFF);
    return text;
}

// A master that drives ports A and B through their latches and directions, with an 8-bit bus
// on one byte of a port.
struct Port_master : Timed_body {
    Port_master(double fcy_hz, char bus_port, bool bus_high)
        : Timed_body(fcy_hz), bus_port_(bus_port), bus_high_(bus_high) {}
    std::array<std::uint16_t, 2> lat{}, tris{};

    // The port's latch or direction written; the cycle the change lands at (after the GOTO at
    // reset).
    std::uint64_t put(char port) {
        return write(lat[sim::Board::index(port)], port == 'A' ? "0x02C4" : "0x02CC");
    }
    std::uint64_t put_tris(char port) {
        return write(tris[sim::Board::index(port)], port == 'A' ? "0x02C0" : "0x02C8");
    }
    void bit(sim::Pin pin, bool level) {
        std::uint16_t& l = lat[sim::Board::index(pin.port)];
        l = static_cast<std::uint16_t>(level ? l | 1u << pin.bit : l & ~(1u << pin.bit));
    }
    // The bus's latch bits (not yet written out).
    void data_bits(unsigned value) {
        for (int i = 0; i < 8; ++i)
            bit({bus_port_, static_cast<std::uint8_t>((bus_high_ ? 8 : 0) + i)},
                (value >> i & 1) != 0);
    }
    // The bus turned to inputs or outputs, written only when that changes it.
    void bus_input(bool in) {
        std::uint16_t& t = tris[sim::Board::index(bus_port_)];
        const std::uint16_t bits = bus_high_ ? 0xFF00 : 0x00FF;
        const std::uint16_t want = in ? t | bits : t & ~bits;
        if (want == t) return;
        t = want;
        put_tris(bus_port_);
    }

  private:
    std::uint64_t write(std::uint16_t value, const char* reg) {
        body.push_back(" mov #" + hex4(value) + ", w0");
        body.push_back(std::string(" mov w0, ") + reg);
        at += 2;
        return 2 + at;
    }
    char bus_port_;
    bool bus_high_;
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
