// run() runs decoded words in its own loop, which must end in the state the general course
// (step(), one instruction at a time through the handlers) gives: the same registers, flags,
// RAM, counts and stop, whether the run ends at its label, at a cycle limit anywhere in the
// program, or at a trap.

#include "support/Asm_program.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace run_loop_test {
namespace {

const char* const devices[] = {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"};

struct State {
    std::array<std::uint16_t, 16> w{};
    std::uint16_t sr = 0;
    std::uint16_t rcount = 0;
    std::vector<std::uint8_t> ram;
    std::uint64_t cycles = 0;
    std::uint64_t instructions = 0;
    std::uint32_t pc = 0;
    bool operator==(const State&) const = default;
};

State state_of(const sim::Machine& m) {
    State s;
    for (int n = 0; n < 16; ++n) s.w[static_cast<std::size_t>(n)] = m.w(n);
    s.sr = m.sr();
    s.rcount = m.peek_word(0x0036);
    for (std::uint16_t a = 0x0800; a < 0x0A00; ++a) s.ram.push_back(m.peek_byte(a));
    s.cycles = m.cycles();
    s.instructions = m.instructions();
    s.pc = m.pc();
    return s;
}

std::string describe(const State& s) {
    std::string text = "pc " + std::to_string(s.pc) + " cycles " + std::to_string(s.cycles) +
                       " instructions " + std::to_string(s.instructions) + " sr " +
                       std::to_string(s.sr) + " rcount " + std::to_string(s.rcount) + " w";
    for (const std::uint16_t v : s.w) text += " " + std::to_string(v);
    return text;
}

// From reset, one instruction at a time until the label, the cycle limit or a stop.
State stepped(Asm_program& p, std::uint32_t done, std::uint64_t limit, sim::Stop* stop) {
    sim::Machine& m = p.machine();
    m.reset();
    while (m.pc() != done && m.cycles() < limit)
        if (auto s = m.step()) {
            *stop = *s;
            break;
        }
    return state_of(m);
}

// A loop of 40 passes over the forms the run loop runs itself and some it hands to their
// handlers, with values that change from pass to pass so that every branch goes both ways.
const Lines mixed_body = {
    " mov #0x1234, w0", " mov #0x00F1, w1", " mov #0x8001, w2", " mov #7, w3",
    " mov #0x0900, w8", " mov #40, w9", " clr 0x0904", " clr 0x0906", " clr 0x0908",
    "loop:", " add w0, w1, w4", " addc w4, #3, w5", " sub w5, w2, w6", " subb w6, #1, w7",
    " subr w7, w0, w10", " and w10, w3, w11", " ior w11, w1, w11", " xor w11, w2, w12",
    " add #9, w12", " sl w12, w13", " lsr w13, w13", " asr w2, w2", " rlc w1, w1",
    " rrc w3, w3", " com w13, w13", " neg w12, w12", " inc2 w0, w0", " dec w1, w1",
    " mov w0, 0x0900", " mov 0x0900, w14", " mov w14, [w8]", " mov.b [w8], w11",
    " ze w11, w11", " se w11, w12", " mov w4, [w15++]", " mov w5, [w15++]",
    " mov [--w15], w6", " mov [--w15], w7", " push w0", " pop w13", " rcall twice",
    " repeat #3", " sl w4, w4", " repeat #2", " inc 0x0902", " cp w0, w1", " bra gt, 1f",
    " inc w3, w3", "1:", " cp w2, #5", " bra ltu, 2f", " dec w3, w3", "2:", " cp0 w13",
    " bra n, 3f", " inc2 w3, w3", "3:", " btss w0, #1", " bset 0x0904, #2", " btsc w0, #2",
    " bclr 0x0904, #2", " inc.b 0x0906", " mov w12, w0", " add 0x0908", " mov 0x0900, w0",
    " mul.uu w0, w1, w10", " lsr w0, #3, w12", " bra ov, 4f", " addc w12, w12, w12", "4:",
    " btst.z w12, #3", " bra z, 5f", " subbr w12, #2, w12", "5:", " dec w9, w9",
    " bra nz, loop"};
const Lines mixed_tail = {"twice:", " add w0, w3, w0", " return"};

TEST(SimRunLoop, EndsAsTheGeneralCourseAtTheLabelAndAtEveryCycleLimit) {
    for (const char* device : devices) {
        SCOPED_TRACE(device);
        Asm_program p(mixed_body, mixed_tail, device);
        const std::uint32_t done = p.address_of("done");
        sim::Run_limits to_done;
        to_done.until = "done";
        // The first run decodes the words (each first run takes the general course).
        ASSERT_EQ(p.run({}, 0, to_done).kind, sim::Stop_kind::label);
        const std::uint64_t total = p.machine().cycles();
        ASSERT_GT(total, 2000u);
        ASSERT_EQ(p.run({}, 0, to_done).kind, sim::Stop_kind::label);
        const State whole = state_of(p.machine());
        sim::Stop none;
        EXPECT_EQ(whole, stepped(p, done, total + 1, &none)) << describe(whole);
        // Limits that fall on every kind of word, flow forms and repetitions among them.
        for (std::uint64_t limit = 3; limit < total; limit += 29) {
            SCOPED_TRACE(limit);
            sim::Run_limits limits;
            limits.max_cycles = limit;
            limits.until = "done";
            ASSERT_EQ(p.run({}, 0, limits).kind, sim::Stop_kind::cycle_limit);
            const State ran = state_of(p.machine());
            EXPECT_EQ(ran, stepped(p, done, limit, &none)) << describe(ran);
        }
    }
}

TEST(SimRunLoop, ATrapInTheLoopStopsWhereTheGeneralCourseStops) {
    // Pass 5 makes the pointer odd (an address error on the word read) or, in the second
    // program, pops below the stack's base (a stack error).
    const Lines odd_read = {" mov #0x0900, w8", " mov #9, w9", "loop:", " mov w9, [w8]",
                            " mov [w8], w0",    " add w0, w9, w1",   " cp w9, #5",
                            " bra nz, 1f",      " inc w8, w8",       "1:",
                            " dec w9, w9",      " bra nz, loop"};
    const Lines low_pop = {" mov #9, w9",  "loop:",           " inc w9, w2",      " cp w9, #5",
                           " bra nz, 1f",  " mov #0x0800, w15", "1:",             " mov w2, [w15++]",
                           " mov [--w15], w3", " mov [--w15], w4", " mov w4, [w15++]",
                           " dec w9, w9",  " bra nz, loop"};
    for (const Lines* body : {&odd_read, &low_pop})
        for (const char* device : devices) {
            SCOPED_TRACE(device);
            Asm_program p(*body, {}, device);
            const std::uint32_t done = p.address_of("done");
            sim::Run_limits limits;
            limits.until = "done";
            limits.stop_on_trap = true;
            p.run({}, 0, limits);
            const sim::Stop ran_stop = p.run({}, 0, limits);
            ASSERT_EQ(ran_stop.kind, sim::Stop_kind::trap);
            const State ran = state_of(p.machine());
            sim::Stop step_stop;
            const State step = stepped(p, done, limits.max_cycles, &step_stop);
            EXPECT_EQ(ran_stop.trap, step_stop.trap);
            EXPECT_EQ(ran_stop.pc, step_stop.pc);
            EXPECT_EQ(ran, step) << describe(ran);
        }
}

} // namespace
} // namespace run_loop_test
