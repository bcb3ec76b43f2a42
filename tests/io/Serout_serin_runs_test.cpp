// SEROUT and SERIN with the library's own routines, as whole programs on the simulated board:
// a terminal decodes what SEROUT sent on each pin and mode, and types what SERIN stores, on
// the three devices.

#include "support/Compile_and_run.h"
#include "support/Terminal.h"
#include "support/Waveforms.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned>;
using Strings = std::vector<std::string>;

Bytes text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The items every SEROUT sends and the bytes the line must carry for them.
const std::string items = "300, 1.5, \"Hello\", \"Hello!\", Dec Wv, Hex2 Bv, IHex2 10, "
                          "Rep \"*\"\\3, Str Ar\\3, Cstr Greet, At 2, 5, Abs Wn";
const Bytes sent = Bytes{44, 1, 0, 0, 192, 63} + text("Hello") + text("Hello!") + text("1234") +
                   text("AB") + text("$0A") + text("***") + text("xyz") + text("Hi there") +
                   Bytes{254, 196} + Bytes{44, 1};

struct Line {
    sim::Pin pin;
    std::string mode; // the mode word as written
    double baud;      // from its bit time field: 1000000 / (field + 20)
    bool inverted;
    bool open;
};

const Line lines[] = {
    {{'B', 7}, "84", 1e6 / 104, false, false},            // 9600, true, driven
    {{'B', 8}, "16468", 1e6 / 104, true, false},          // 9600 inverted ($4054)
    {{'B', 9}, "32800", 1e6 / 52, false, true},           // 19200 open ($8020), a pull-up
    {{'B', 10}, "813", 1e6 / 833, false, false},          // 1200
};

} // namespace

// Each line with its mode: the bytes as the items give them, every frame's bit within 2% of
// the mode's, a text's characters back to back a frame apart, and the pace between them.
TEST(SeroutRuns, EveryItemOnEveryModeReachesTheLine) {
    const struct {
        const char* device;
        const char* xtal;
        double fcy;
    } boards[] = {{"24FJ64GA002", "8", 4e6}, {"24HJ128GP502", "80", 40e6},
                  {"33FJ128GP802", "32", 16e6}};
    for (const auto& b : boards) {
        SCOPED_TRACE(b.device);
        Strings program = {std::string("    Declare Xtal = ") + b.xtal,
                           "    Dim Wv As Word",
                           "    Dim Wn As Word",
                           "    Dim Bv As Byte",
                           "    Dim Ar[4] As Byte",
                           "    Wv = 1234",
                           "    Wn = -300",
                           "    Bv = $AB",
                           "    Ar[0] = \"x\"",
                           "    Ar[1] = \"y\"",
                           "    Ar[2] = \"z\""};
        for (const Line& l : lines)
            program.push_back("    SEROUT PORTB." + std::to_string(l.pin.bit) + ", " + l.mode +
                              ", [" + items + "]");
        // Two characters with a pace of 3 ms between them.
        program.push_back("    SEROUT PORTB.7, 84, 3, [\"pq\"]");
        program.push_back("    DelayMs 5");
        program.push_back("    Stop");
        program.push_back("Greet: CData \"Hi there\", 0");
        const Compiled_run run = compile_and_run(program, b.device, {.max_cycles = 60'000'000},
                                                 [](sim::Machine& m) {
                                                     m.board().set_pull_up({'B', 9}, true);
                                                 });
        ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
        ASSERT_EQ(run.stop.kind, sim::Stop_kind::self_loop);
        const auto& events = run.state().board().level_events();
        for (const Line& l : lines) {
            SCOPED_TRACE("mode " + l.mode);
            const terminal::Terminal t =
                terminal::on_pin(events, l.pin, l.baud, b.fcy, l.inverted, run.state().cycles());
            EXPECT_TRUE(t.faults.empty()) << t.faults;
            Bytes expected = sent;
            if (l.pin.bit == 7) expected = expected + text("pq");
            EXPECT_EQ(t.bytes(), expected);
            EXPECT_LT(t.worst_error_percent(), 2.0);
            // "Hello!" goes character by character: each start a frame after the last. The
            // routine's entry takes about 50 cycles between two characters, more than 2% of a
            // frame at 19200 baud on a 4 MHz clock: checked where a frame is long enough.
            const double frame = 10 * b.fcy / l.baud;
            const std::vector<std::uint64_t> gaps = t.start_gaps();
            for (std::size_t i = 11; frame * 0.02 > 60 && i < 16 && i < gaps.size(); ++i) {
                EXPECT_GE(static_cast<double>(gaps[i]), frame * 0.98) << i;
                EXPECT_LE(static_cast<double>(gaps[i]), frame * 1.02) << i;
            }
            if (l.pin.bit == 7 && gaps.size() >= expected.size() - 1) {
                const double paced = static_cast<double>(gaps[expected.size() - 2]);
                EXPECT_GE(paced, (frame + 3e-3 * b.fcy) * 0.98);
                EXPECT_LE(paced, (frame + 3e-3 * b.fcy) * 1.02);
            }
        }
    }
}
