// The terminal model: bytes, lines and bit times from synthetic line events and from the
// frames a UART sent, and a baud change a running program makes, as the terminal sees it.

#include "support/Asm_program.h"
#include "support/Compile_and_run.h"
#include "support/Terminal.h"
#include "support/Waveforms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

std::vector<waves::Async_send> sends_of(const std::string& text, double cycles_per_bit = 0) {
    std::vector<waves::Async_send> out;
    for (const char c : text)
        out.push_back({static_cast<unsigned char>(c), 3, cycles_per_bit, false, false});
    return out;
}

terminal::Terminal with_text(const std::string& text) {
    terminal::Terminal t;
    for (const char c : text) t.frames.push_back({static_cast<unsigned char>(c), 0, 0, 0});
    return t;
}

} // namespace

TEST(Terminal, LinesEndAtEachLineEndForm) {
    const std::pair<std::string, Strings> cases[] = {
        {"T=5\r", {"T=5"}},
        {"A\r\nB\n\rC\nD\rE", {"A", "B", "C", "D", "E"}},
        {"A\r\rB", {"A", "", "B"}},
        {"A\n\nB\r\n\r\n", {"A", "", "B", ""}},
        // CRLF then LFCR: two line ends, not a CR between two LFs.
        {"A\r\n\n\rB", {"A", "", "B"}},
        {"", {}},
        {"no end", {"no end"}},
    };
    for (const auto& [text, lines] : cases) EXPECT_EQ(with_text(text).lines(), lines) << text;
    EXPECT_EQ(with_text("OK\r\n").text(), "OK\r\n");
    EXPECT_EQ(with_text("OK").bytes(), (std::vector<unsigned>{'O', 'K'}));
}

// 9600 baud on a 4 MHz clock is 416.67 cycles a bit; the encoder puts the edges at the nearest
// cycles, so each frame measures within a cycle of it, in either polarity.
TEST(Terminal, DecodesAPinAtItsBaudInEitherPolarity) {
    const sim::Pin line{'B', 7};
    for (const bool inverted : {false, true}) {
        waves::Async_format format{.cycles_per_bit = 4e6 / 9600, .inverted = inverted};
        const std::string text = "Count: 12\r\nCount: 13\r\n";
        const auto sends = sends_of(text);
        const auto events = waves::encode_async(line, format, 100, sends);
        const terminal::Terminal t = terminal::on_pin(events, line, 9600, 4e6, inverted);
        EXPECT_TRUE(t.faults.empty()) << t.faults;
        EXPECT_EQ(t.text(), text) << inverted;
        EXPECT_EQ(t.lines(), (Strings{"Count: 12", "Count: 13"}));
        ASSERT_EQ(t.frames.size(), text.size());
        EXPECT_EQ(t.frames[0].start, 103u);
        for (const terminal::Frame& f : t.frames) {
            EXPECT_NEAR(f.cycles_per_bit, 416.67, 1.0) << f.data;
            EXPECT_LT(f.error_percent, 0.25) << f.data;
        }
    }
}

// A sender 3% slow is still read, and the terminal tells the error; a stop bit at the start
// bit's level is a fault.
TEST(Terminal, TellsEachFramesErrorAndFaults) {
    const sim::Pin line{'B', 7};
    const waves::Async_format format{.cycles_per_bit = 4e6 / 9600};
    std::vector<waves::Async_send> sends = sends_of("AB");
    sends[1].cycles_per_bit = 4e6 / 9600 * 1.03;
    const auto events = waves::encode_async(line, format, 0, sends);
    const terminal::Terminal t = terminal::on_pin(events, line, 9600, 4e6);
    ASSERT_EQ(t.bytes(), (std::vector<unsigned>{'A', 'B'})) << t.faults;
    EXPECT_LT(t.frames[0].error_percent, 0.25);
    EXPECT_NEAR(t.frames[1].error_percent, 2.9, 0.3);
    EXPECT_NEAR(t.worst_error_percent(), t.frames[1].error_percent, 1e-12);
    EXPECT_NEAR(terminal::error_percent(416, 4e6, 9600), 0.160, 0.001);

    std::vector<waves::Async_send> broken = sends_of("A");
    broken[0].stop_low = true;
    const terminal::Terminal bad =
        terminal::on_pin(waves::encode_async(line, format, 0, broken), line, 9600, 4e6);
    EXPECT_FALSE(bad.faults.empty());
}

// A program drives UART 1 itself (no serial output command yet): 9600 from U1BRG 25 with the
// divisor 16, then HSERIAL_CHANGEBAUD 57600, which at 8 MHz needs the divisor 4 (BRG 16, BRGH
// set): the next frame runs at 4 x 17 cycles a bit.
TEST(Terminal, ReadsTheUartsFramesAcrossABaudChange) {
    const Compiled_run r = compile_and_run(
        {"    Declare Xtal = 8", "    U1MODE = $8800", "    U1BRG = 25", "    U1STA.10 = 1",
         "    U1TXREG = \"A\"", "    While U1STA.8 = 0 : Wend", "    Hserial_ChangeBaud 57600",
         "    U1TXREG = \"B\"", "    DelayUs 10", "    While U1STA.8 = 0 : Wend",
         "    Hserial_ChangeBaud 9600", "    U1TXREG = \"C\"", "    DelayUs 10",
         "    While U1STA.8 = 0 : Wend", "    Stop"},
        "24FJ64GA002");
    ASSERT_TRUE(r.built) << ::testing::PrintToString(r.errors);
    ASSERT_EQ(r.stop.kind, sim::Stop_kind::self_loop);
    const terminal::Terminal t = terminal::on_uart(r.state(), 1, 9600);
    EXPECT_TRUE(t.faults.empty()) << t.faults;
    ASSERT_EQ(t.text(), "ABC");
    EXPECT_EQ(t.frames[0].cycles_per_bit, 416);
    EXPECT_NEAR(t.frames[0].error_percent, 0.16, 0.01);
    EXPECT_EQ(t.frames[1].cycles_per_bit, 68);
    EXPECT_NEAR(terminal::error_percent(68, t.fcy_hz, 57600), 2.12, 0.01);
    EXPECT_EQ(t.frames[2].cycles_per_bit, 416);
}

// The terminal types on a pin: the frames land at their cycles, decoded back at the sender's
// own rate, a second text following the first, in either polarity; a rate 2% off shows as
// its error against the baud.
TEST(Terminal, TypesFramesOntoAPinAtItsRate) {
    const sim::Pin line{'B', 6};
    // Twenty-two thousand cycles and more of a countdown loop, the line free to change.
    Asm_program program({" mov #8000, w0", "1: dec w0, w0", " bra nz, 1b"});
    sim::Machine& m = program.machine();
    m.board().set_clock(4e6);
    for (const bool inverted : {false, true}) {
        for (const double off : {0.0, 2.0}) {
            terminal::Pin_typist typist(m, line, inverted);
            const terminal::Typing typing{.baud = 19200, .off_percent = off, .start = 100,
                                          .gap_bits = 1.5};
            typist.type("OK", typing);
            typist.type("\r", typing);
            // The run starts from reset, which types it all again from cycle 100.
            ASSERT_EQ(program.run().kind, sim::Stop_kind::self_loop);
            EXPECT_LT(typist.end(), m.cycles());
            const terminal::Terminal t = terminal::on_pin(m, line, 19200, inverted);
            EXPECT_TRUE(t.faults.empty()) << t.faults;
            EXPECT_EQ(t.text(), "OK\r");
            ASSERT_EQ(t.frames.size(), 3u);
            EXPECT_NEAR(t.frames[0].start, 100 + 1.5 * 4e6 / 19200 / (1 + off / 100), 1.0);
            EXPECT_NEAR(t.worst_error_percent(), off / (1 + off / 100), 0.3);
            m.board().detach(typist);
        }
    }
}

// Bytes onto a UART's receive line at the terminal's rate.
TEST(Terminal, TypesOntoAUartsReceiveLine) {
    Asm_program program({" mov #0x8000, w0", " mov w0, 0x0220", " mov #25, w0", " mov w0, 0x0228",
                         " mov #3000, w0", "1: dec w0, w0", " bra nz, 1b", " mov 0x0226, w1",
                         " mov 0x0226, w2"});
    sim::Machine& m = program.machine();
    m.board().set_clock(4e6);
    ASSERT_EQ(program.run().kind, sim::Stop_kind::self_loop);
    m.reset();
    terminal::type_on_uart(m, 1, "AB", {.baud = 9600, .start = 10});
    ASSERT_EQ(m.run().kind, sim::Stop_kind::self_loop);
    EXPECT_EQ(m.w(1) & 0xFF, 'A');
    EXPECT_EQ(m.w(2) & 0xFF, 'B');
}
