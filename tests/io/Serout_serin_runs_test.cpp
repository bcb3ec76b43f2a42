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

// SERIN on RB6 from a terminal at the mode's baud and 2% off it, true and inverted: every item
// form stores what was typed; with nothing typed the time-out label is taken; a wrong parity
// bit takes the parity label, and only it.
TEST(SerinRuns, ItemsTimeOutsAndParityFromATerminalOnThePin) {
    const sim::Pin rx{'B', 6};
    const Strings program = {
        "    Declare Xtal = 32",
        "    Declare Serial_Parity EVEN",
        "    Dim Bv As Byte",
        "    Dim Wv As Word",
        "    Dim Num As Word",
        "    Dim Hx As Byte",
        "    Dim Ar[3] As Byte",
        "    Dim S As String * 4",
        "    Dim Path As Byte",
        "    Dim Mode As Word",
        "    Mode = 84",
        "    If PORTB.5 = 1 Then Mode = 84 + $4000",
        "    SERIN PORTB.6, Mode, [Bv, Wv, Dec Num, Wait(\"OK\"), S, Str Ar\\3, Skip 1, Hex2 Hx]",
        "    SERIN PORTB.6, Mode, 20, Quiet, [Bv]",
        "    Path = 1",
        "Quiet:",
        "    Path = Path + 2",
        "    SERIN PORTB.6, Mode + $2000, Odd, [Bv]",
        "    Path = Path + 4",
        "    GoTo Done",
        "Odd:",
        "    Path = Path + 8",
        "Done:",
        "    Stop",
    };
    const std::string typed = std::string("a\x34\x12") + "567 xOK" + "Hello world\r" + "xyz" + "-" +
                              "C3";
    // One build; each case runs it again from reset with its own terminal.
    Compiled_run run = compile_and_run(program, "24FJ64GA002", {.max_cycles = 1});
    ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
    sim::Machine& m = *run.machine;
    for (const bool inverted : {false, true})
        for (const double off : {0.0, -2.0, 2.0})
            for (const bool wrong_parity : {false, true}) {
                SCOPED_TRACE(std::string(inverted ? "inverted" : "true") + " off " +
                             std::to_string(off) + (wrong_parity ? " wrong parity" : ""));
                m.board().set_test_drive('B', inverted ? 1 << 5 : 0);
                m.reset();
                terminal::Pin_typist terminal(m, rx, inverted);
                terminal::Typing t{.baud = 1e6 / 104, .off_percent = off, .start = 20'000,
                                   .gap_bits = 1};
                terminal.type(typed, t);
                // After the 20 ms of silence: 'A' with even parity or with it wrong.
                t.start = terminal.end() + 30 * 16'000;
                terminal.type(wrong_parity ? "\xC1" : "\x41", t);
                ASSERT_EQ(m.run({.max_cycles = 20'000'000}).kind, sim::Stop_kind::self_loop);
                EXPECT_EQ(m.ram_word("Wv"), 0x1234);
                EXPECT_EQ(m.ram_word("Num"), 567);
                const auto s = static_cast<std::uint16_t>(*m.symbol("S"));
                std::string stored;
                for (int k = 0; k < 5; ++k)
                    stored += static_cast<char>(m.peek_byte(static_cast<std::uint16_t>(s + k)));
                EXPECT_EQ(stored, std::string("Hell\0", 5));
                const auto ar = static_cast<std::uint16_t>(*m.symbol("Ar"));
                EXPECT_EQ(m.peek_byte(ar), 'x');
                EXPECT_EQ(m.peek_byte(ar + 2), 'z');
                EXPECT_EQ(m.ram_byte("Hx"), 0xC3);
                // The time-out taken (2), then parity: right adds 4 and stores 'A', wrong adds 8.
                EXPECT_EQ(m.ram_byte("Path"), wrong_parity ? 10 : 6);
                if (!wrong_parity) EXPECT_EQ(m.ram_byte("Bv"), 'A');
                m.board().detach(terminal);
            }
}
