// The project's infrared include texts on the simulated board, against the IR remote model: a
// program calls IRIN (NEC) or RC5IN in a loop into arrays while the model sends a table of
// frames, some off the nominal times by 10%, repeats, bad bits and pauses with none; the arrays
// must hold what a C++ reading of the include's header gives, at each crystal, and no pin but
// the receiver's may change.

#include "support/Compile_and_run.h"
#include "support/Ir_remote.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

struct Board_case {
    const char* device;
    const char* xtal;
    sim::Pin pin;
};

const Board_case boards[] = {
    {"24FJ64GA002", "8", {'B', 3}},
    {"24HJ128GP502", "32", {'A', 2}},
    {"33FJ128GP802", "80", {'B', 14}},
};

std::string pin_text(sim::Pin pin) {
    return std::string("PORT") + pin.port + "." + std::to_string(pin.bit);
}

std::uint16_t word_at(const sim::Machine& m, const std::string& array, std::size_t k) {
    return m.peek_word(static_cast<std::uint16_t>(m.symbol(array).value_or(0) + 2 * k));
}

std::uint8_t byte_at(const sim::Machine& m, const std::string& array, std::size_t k) {
    return m.peek_byte(static_cast<std::uint16_t>(m.symbol(array).value_or(0) + k));
}

// The receiver's pin is the only one to change, and no other pin's latch or direction did.
void expect_only_the_receiver(const sim::Machine& m, sim::Pin pin) {
    for (const sim::Level_event& e : m.board().level_events())
        EXPECT_TRUE((sim::Pin{e.port, e.bit} == pin))
            << "R" << e.port << int(e.bit) << " changed at cycle " << e.cycle;
    EXPECT_EQ(m.peek_word(0x02C0), 0xFFFF) << "TRISA";
    EXPECT_EQ(m.peek_word(0x02C8), 0xFFFF) << "TRISB";
    EXPECT_EQ(m.peek_word(0x02C4), 0) << "LATA";
    EXPECT_EQ(m.peek_word(0x02CC), 0) << "LATB";
}

// The gap after each frame before the next, and the pause that makes a call find none.
constexpr double gap_us = 20000;
constexpr double pause_us = 130000;

enum class Event_kind : std::uint8_t { frame, repeat, pause };

struct Nec_event {
    Event_kind kind;
    ir_remote::Nec_frame frame{};
    double scale = 1.0;
};

} // namespace

// Codes for several addresses and commands, at the nominal times and 10% off each way; repeats
// of the last code; a frame with a bad bit and one whose command fails its inverse, each giving
// none, and a repeat after them none as well; a pause giving none. Each pass of the loop reads
// a word (the code, from PP0) and then a byte (the command).
TEST(Ir_include_runs, IrinReadsNecFrames) {
    using K = Event_kind;
    const std::vector<Nec_event> events = {
        {K::frame, {0x04, 0x08}},
        {K::frame, {0x00, 0x00}},
        {K::repeat},
        {K::repeat, {}, 0.9},
        {K::frame, {0xFF, 0x5A}, 0.9},
        {K::frame, {0x5A, 0xFF}, 1.1},
        {K::repeat, {}, 1.1},
        {K::frame, {0x80, 0x01}, 1.1},
        {K::frame, {0x01, 0x80}, 0.9},
        {K::frame, {0x3C, 0xC3, 17}},
        {K::repeat},
        {K::frame, {0x12, 0x34}},
        {K::frame, {0x12, 0x34, -1, 20}},
        {K::frame, {0x12, 0x34, -1, 3}},
        {K::repeat},
        {K::pause},
        {K::frame, {0xA5, 0x69}},
        {K::pause},
        {K::repeat},
        {K::pause},
    };
    ASSERT_EQ(events.size() % 2, 0u);
    // What the calls give, by the header: a code, the last code for a repeat, none otherwise;
    // a bad frame forgets the last code.
    std::vector<std::uint16_t> expected;
    std::uint16_t last = 0xFFFF;
    for (const Nec_event& e : events) {
        if (e.kind == K::pause) {
            expected.push_back(0xFFFF);
        } else if (e.kind == K::repeat) {
            expected.push_back(last);
        } else if (e.frame.bad_bit >= 0 || e.frame.flipped_bit >= 0) {
            last = 0xFFFF;
            expected.push_back(last);
        } else {
            last = ir_remote::nec_code(e.frame.address, e.frame.command);
            expected.push_back(last);
        }
    }
    const std::size_t passes = events.size() / 2;
    for (const Board_case& b : boards) {
        SCOPED_TRACE(std::string(b.device) + " at Xtal " + b.xtal);
        line_script::Line_script ir(b.pin);
        ir.drive_at(0, sim::Drive::high);
        double t = 5000;
        for (const Nec_event& e : events) {
            ir_remote::Nec_timing timing;
            timing.scale = e.scale;
            if (e.kind == K::pause) {
                t += pause_us;
                continue;
            }
            if (e.kind == K::repeat) {
                t = ir_remote::send_nec_repeat(ir, t, timing) + gap_us;
                continue;
            }
            t = ir_remote::send_nec(ir, t, e.frame, timing) + gap_us;
        }
        const std::string n = std::to_string(passes);
        Lines p = {"    Declare Xtal = " + std::string(b.xtal),
                   "    Declare IrIn_Pin " + pin_text(b.pin),
                   "    Include \"ir_nec.inc\"",
                   "    Dim K As Word",
                   "    Dim Codes[" + n + "] As Word",
                   "    Dim Commands[" + n + "] As Byte",
                   "    For K = 0 To " + std::to_string(passes - 1),
                   "        Codes[K] = IRIN",
                   "        Commands[K] = IRIN",
                   "    Next",
                   "    Stop"};
        const Compiled_run run = compile_and_run(p, b.device, {.max_cycles = 400'000'000},
                                                 [&](sim::Machine& m) { ir.attach(m.board()); });
        ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
        ASSERT_EQ(run.stop.kind, sim::Stop_kind::self_loop);
        const sim::Machine& m = run.state();
        for (std::size_t k = 0; k < passes; ++k) {
            SCOPED_TRACE("pass " + std::to_string(k));
            EXPECT_EQ(word_at(m, "Codes", k), expected[2 * k]);
            EXPECT_EQ(byte_at(m, "Commands", k), expected[2 * k + 1] >> 8);
        }
        expect_only_the_receiver(m, b.pin);
    }
}

// RC5 codes with the toggle flipping from key to key, addresses and commands at their edges, at
// the nominal times and 10% off each way; a frame with a bad half-bit giving none and the next
// frame read whole; a pause giving none. The commands from 64 carry their bit 6 in the second
// start bit: with RC5IN_EXTENDED it lands in bit 6 of the code, without it the code drops it.
TEST(Ir_include_runs, Rc5inReadsRc5Frames) {
    struct Rc5_event {
        bool pause;
        ir_remote::Rc5_frame frame;
        double scale = 1.0;
    };
    const std::vector<Rc5_event> events = {
        {false, {0, 0, 0}},
        {false, {1, 31, 63}},
        {false, {0, 5, 12}, 0.9},
        {false, {1, 20, 100}, 1.1},
        {false, {0, 1, 64}, 0.9},
        {false, {1, 16, 127}, 1.1},
        {false, {0, 7, 33, 6}},
        {false, {1, 7, 33}},
        {false, {0, 10, 21, 13}, 1.1},
        {true, {}},
        {false, {1, 30, 1}, 0.9},
        {true, {}},
    };
    for (const Board_case& b : boards) {
        // The crystal of 80 MHz reads the extended command bit.
        const bool extended = std::string(b.xtal) == "80";
        SCOPED_TRACE(std::string(b.device) + " at Xtal " + b.xtal + (extended ? ", extended" : ""));
        line_script::Line_script ir(b.pin);
        ir.drive_at(0, sim::Drive::high);
        double t = 5000;
        std::vector<std::uint16_t> expected;
        for (const Rc5_event& e : events) {
            if (e.pause) {
                t += pause_us;
                expected.push_back(0xFFFF);
                continue;
            }
            t = ir_remote::send_rc5(ir, t, e.frame, {889, e.scale}) + gap_us;
            expected.push_back(e.frame.bad_bit >= 0 ? 0xFFFF
                                                    : ir_remote::rc5_code(e.frame, extended));
        }
        const std::string n = std::to_string(events.size());
        Lines p = {"    Declare Xtal = " + std::string(b.xtal),
                   "    Declare RC5In_Pin " + pin_text(b.pin)};
        if (extended) p.push_back("    Declare RC5In_Extended = 1");
        p.insert(p.end(), {"    #Disable RC5IN", "    Include \"rc5.inc\"", "    Dim K As Word",
                           "    Dim Codes[" + n + "] As Word",
                           "    For K = 0 To " + std::to_string(events.size() - 1),
                           "        Codes[K] = RC5IN", "    Next", "    Stop"});
        const Compiled_run run = compile_and_run(p, b.device, {.max_cycles = 400'000'000},
                                                 [&](sim::Machine& m) { ir.attach(m.board()); });
        ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
        ASSERT_EQ(run.stop.kind, sim::Stop_kind::self_loop);
        const sim::Machine& m = run.state();
        for (std::size_t k = 0; k < events.size(); ++k)
            EXPECT_EQ(word_at(m, "Codes", k), expected[k]) << "call " << k;
        expect_only_the_receiver(m, b.pin);
    }
}
