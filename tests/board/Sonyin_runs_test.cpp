// SONYIN in the simulator against a Sony remote on the receiver pin: a program reads code after
// code in a loop that calls SONYIN until it gives something other than 65535, while the remote
// sends each key twice. Every code must arrive as sent (the five address bits included), with
// marks nominal, stretched and shortened, at three crystals; a burst of pulses with no start
// mark gives 65535.

#include "support/Compile_and_run.h"
#include "support/Line_script.h"
#include "support/Sony_remote.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

struct Key {
    int command;
    int address;
};

struct Board_case {
    const char* xtal;
    sim::Pin pin;
    double mark_scale;
    std::vector<Key> keys;
};

std::vector<Key> every_command() {
    const int addresses[] = {1, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};
    std::vector<Key> keys;
    for (int c = 0; c < 128; ++c) keys.push_back({c, addresses[c % 18]});
    return keys;
}

std::vector<Key> some_keys() {
    return {{0, 1}, {127, 31}, {21, 1}, {64, 16}, {1, 15}, {85, 21}, {42, 10}, {126, 30}};
}

std::string pin_text(sim::Pin pin) {
    return std::string("PORT") + pin.port + "." + std::to_string(pin.bit);
}

} // namespace

TEST(Sonyin_runs, EveryCodeArrivesAsSent) {
    const Board_case boards[] = {
        {"8", {'A', 0}, 1.0, every_command()},
        {"20", {'B', 9}, 1.1, some_keys()},
        {"80", {'A', 0}, 0.9, some_keys()},
    };
    for (const Board_case& b : boards) {
        SCOPED_TRACE(std::string("Xtal ") + b.xtal + ", marks x" + std::to_string(b.mark_scale) +
                     " on " + pin_text(b.pin));
        const std::string n = std::to_string(b.keys.size() + 1);
        const Lines p = {"    Declare Xtal = " + std::string(b.xtal),
                         "    Declare Sonyin_Pin " + pin_text(b.pin),
                         "    Dim Codes[" + n + "] As Word",
                         "    Dim K As Byte",
                         "    Dim C As Word",
                         "    For K = 0 To " + std::to_string(b.keys.size() - 1),
                         "        Repeat",
                         "            C = SONYIN",
                         "        Until C <> 65535",
                         "        Codes[K] = C",
                         "    Next",
                         "    Repeat",
                         "    Until " + pin_text(b.pin) + " = 0",
                         "    Codes[K] = SONYIN",
                         "    Stop"};
        line_script::Line_script ir(b.pin);
        ir.drive_at(0, sim::Drive::high);
        sony_remote::Timing timing;
        timing.mark_scale = b.mark_scale;
        double t = 2000;
        for (const Key& key : b.keys)
            t = sony_remote::send(ir, t, key.command, key.address, 2, timing) + 3000;
        // Short pulses and no start mark: twenty 0.6 ms marks.
        for (int k = 0; k < 20; ++k, t += 1200) {
            ir.drive_at(t, sim::Drive::low);
            ir.drive_at(t + 600, sim::Drive::high);
        }
        const Compiled_run run = compile_and_run(p, "24FJ64GA002", {.max_cycles = 200'000'000},
                                                 [&](sim::Machine& m) { ir.attach(m.board()); });
        ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
        ASSERT_EQ(run.stop.kind, sim::Stop_kind::self_loop)
            << "trap " << static_cast<int>(run.stop.trap) << " at " << std::hex << run.stop.pc;
        const sim::Machine& m = run.state();
        const auto codes = static_cast<std::uint16_t>(m.symbol("Codes").value_or(0));
        for (std::size_t k = 0; k < b.keys.size(); ++k)
            EXPECT_EQ(m.peek_word(static_cast<std::uint16_t>(codes + 2 * k)),
                      sony_remote::code_of(b.keys[k].command, b.keys[k].address))
                << "key " << k;
        EXPECT_EQ(m.peek_word(static_cast<std::uint16_t>(codes + 2 * b.keys.size())), 0xFFFF)
            << "no start mark among thirteen pulses";
        ir.detach();
    }
}
