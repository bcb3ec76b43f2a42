// RSOUT, the OUTRESERVE channels and the LCD clear and cursor items as whole programs run on
// the simulated board: RSOUT read off its pin at the declared baud with every edge timed
// against the crystal, the user channels' bytes as a routine of the program's own receives
// them, and CLS and AT as a terminal on the UART reads them.

#include "support/Block_statement_fixture.h"
#include "support/Compile_and_run.h"
#include "support/Terminal.h"
#include "support/Waveforms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned>;

const sim::Pin rsout_line{'B', 7};

// "U", 0, 255, $A5 and a short text: every data bit at both levels and runs of each length.
const std::string rsout_pattern = "    Rsout \"U\", 0, 255, $A5, \"Hi!\"";
const Bytes rsout_bytes = {0x55, 0x00, 0xFF, 0xA5, 'H', 'i', '!'};

struct Rsout_row {
    double xtal;
    std::uint32_t baud;
    bool rsout_baud; // the rate from RSOUT_BAUD (RSOUT's own delay), else from SERIAL_BAUD
    bool inverted;
    std::uint32_t pace_us = 0;
    std::string device = "24FJ64GA002";
};

std::string describe(const Rsout_row& row) {
    return std::to_string(row.baud) + (row.rsout_baud ? " (Rsout_Baud)" : " (Serial_Baud)") +
           " at " + std::to_string(static_cast<int>(row.xtal)) + " MHz, " +
           (row.inverted ? "inverted" : "true") + ", pace " + std::to_string(row.pace_us) + ", " +
           row.device;
}

std::vector<std::string> rsout_program(const Rsout_row& row) {
    std::vector<std::string> p = {
        "    Declare Xtal = " + std::to_string(static_cast<int>(row.xtal)),
        "    Declare Rsout_Pin PORTB.7",
        std::string("    Declare Rsout_Mode ") + (row.inverted ? "INVERTED" : "TRUE"),
        std::string(row.rsout_baud ? "    Declare Rsout_Baud " : "    Declare Serial_Baud ") +
            std::to_string(row.baud),
    };
    if (row.pace_us != 0) p.push_back("    Declare Rsout_Pace " + std::to_string(row.pace_us));
    // The start-up code leaves the line at its idle level: a while of it before the first byte.
    p.push_back("    DelayUs 200");
    p.push_back(rsout_pattern);
    p.push_back("    Stop");
    return p;
}

// The line's own level changes after it has rested at its idle level for the program's delay.
std::vector<sim::Level_event> changes_after_idle(const sim::Machine& m, bool idle) {
    std::vector<sim::Level_event> line;
    for (const sim::Level_event& e : m.board().level_events())
        if (e.port == rsout_line.port && e.bit == rsout_line.bit) line.push_back(e);
    for (std::size_t i = 0; i < line.size(); ++i) {
        const std::uint64_t next = i + 1 < line.size() ? line[i + 1].cycle : m.cycles();
        if (line[i].level == idle && !line[i].floating && next - line[i].cycle >= 500)
            return {line.begin() + static_cast<std::ptrdiff_t>(i) + 1, line.end()};
    }
    return {};
}

void expect_rsout_row(const Rsout_row& row) {
    const std::string what = describe(row);
    const Compiled_run r =
        compile_and_run(rsout_program(row), row.device, {.max_cycles = 20'000'000});
    ASSERT_TRUE(r.built) << what << ::testing::PrintToString(r.errors);
    ASSERT_EQ(r.stop.kind, sim::Stop_kind::self_loop) << what;
    const double fcy = row.xtal * 1e6 / 2;
    // Driven to its idle level by the start-up code before anything else reaches it.
    for (const sim::Level_event& e : r.state().board().level_events())
        if (e.port == rsout_line.port && e.bit == rsout_line.bit) {
            EXPECT_EQ(e.level, !row.inverted) << what;
            EXPECT_FALSE(e.floating) << what;
            EXPECT_LT(e.cycle, 100u) << what;
            break;
        }
    const auto changes = changes_after_idle(r.state(), !row.inverted);
    const terminal::Terminal term =
        terminal::on_pin(changes, rsout_line, row.baud, fcy, row.inverted, r.state().cycles());
    EXPECT_TRUE(term.faults.empty()) << what << term.faults;
    ASSERT_EQ(term.bytes(), rsout_bytes) << what << term.faults;

    const double exact = fcy / row.baud;
    // The routine's bit: the crystal's cycles for the baud, rounded to a whole cycle.
    const double whole = std::round(exact);
    for (const terminal::Frame& f : term.frames) {
        EXPECT_LT(f.error_percent, 1.0) << what << " byte " << f.data;
        EXPECT_NEAR(f.cycles_per_bit, exact, 1.0) << what << " byte " << f.data;
    }
    // Every change inside a frame, from its start edge to the stop bit's, falls a whole number
    // of bits after the one before it, within about a cycle.
    for (const terminal::Frame& f : term.frames) {
        std::uint64_t last = f.start;
        for (const sim::Level_event& e : changes) {
            if (e.cycle <= f.start) continue;
            if (static_cast<double>(e.cycle - f.start) > 9.5 * exact) break;
            const double gap = static_cast<double>(e.cycle - last);
            const double bits = std::round(gap / exact);
            EXPECT_GE(bits, 1) << what << " byte " << f.data << " at " << e.cycle;
            EXPECT_NEAR(gap, bits * whole, 1.0) << what << " byte " << f.data << " at " << e.cycle;
            EXPECT_NEAR(gap / bits, exact, exact * 0.01) << what;
            last = e.cycle;
        }
    }
    // A frame and the pace at least from one start bit to the next.
    const double pace_cycles = row.pace_us * fcy / 1e6;
    for (const std::uint64_t gap : term.start_gaps())
        EXPECT_GE(static_cast<double>(gap), 10 * exact + pace_cycles - 1) << what;
}

} // namespace

// The baud from either declare, on both levels, at 1200 to 19200 baud on 8 and 80 MHz (every
// bit 208 cycles or more).
TEST(RsoutOnItsPin, EveryBitLastsTheBaudsTime) {
    const Rsout_row rows[] = {
        {8, 1200, false, false},  {8, 2400, true, true},   {8, 4800, false, true},
        {8, 9600, false, false},  {8, 9600, true, true},   {8, 19200, true, false},
        {8, 19200, false, true},  {80, 1200, true, false}, {80, 2400, false, true},
        {80, 9600, false, false}, {80, 9600, true, true},  {80, 19200, true, false},
        {80, 19200, false, true},
    };
    for (const Rsout_row& row : rows) expect_rsout_row(row);
}

// The pace leaves its microseconds after each stop bit, through the repeat and through the
// microsecond delay, on the three devices.
TEST(RsoutOnItsPin, ThePaceFollowsEachByte) {
    const Rsout_row rows[] = {
        {8, 19200, false, false, 10},
        {8, 9600, true, true, 2000},
        {80, 19200, false, true, 20000},
        {8, 19200, true, false, 100, "24HJ128GP502"},
        {80, 9600, false, true, 0, "33FJ128GP802"},
    };
    for (const Rsout_row& row : rows) expect_rsout_row(row);
}

namespace {

// A routine of the program's own for each user channel: the byte goes into the buffer as a
// word tagged with the channel (channel x 256 + byte). It changes W0, W2 and W3, which a byte
// output routine may, and keeps the rest.
std::vector<std::string> reserved_routines() {
    std::vector<std::string> p = {"    Asm"};
    for (int n = 1; n <= 4; ++n)
        p.insert(p.end(), {"__reserved__out" + std::to_string(n) + ":", "        mov Ptr, w2",
                           "        ze w0, w0", "        mov #" + std::to_string(n * 256) + ", w3",
                           "        ior w0, w3, w0", "        mov w0, [w2++]",
                           "        mov w2, Ptr", "        mov #0xDEAD, w3", "        return"});
    p.push_back("    EndAsm");
    return p;
}

// The parts one after the other, each byte tagged with the channel.
Bytes tagged(int channel, std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts)
        for (const unsigned b : part) out.push_back(static_cast<unsigned>(channel) * 256 + b);
    return out;
}

Bytes text_bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

} // namespace

// Raw bytes reach the channel's routine straight, texts, numbers and the LCD items through the
// byte sender's channel selector; each channel gets only its own command's bytes, in order.
TEST(Outreserve, TheProgramsRoutineReceivesEveryByteOfItsChannel) {
    std::vector<std::string> program = {
        "    Declare Xtal = 8",
        "    Dim Buf[64] As Word",
        "    Dim Ptr As Word",
        "    Dim Wv As Word",
        "    Dim Dv As Dword",
        "    Dim Bv As Byte",
        "    Ptr = AddressOf Buf",
        "    Wv = 300",
        "    Dv = 70000",
        "    Bv = 7",
        "    Outreserve1 65, \"AB\", Wv, \"Hello\"",
        "    Outreserve2 Dec 1234, Hex2 $A5, Bv, Dec Dv, Hex8 Dv, Rep \"x\"\\3",
        "    Outreserve3 65, \"AB\", \"Hello\", Dec 1234, Wv",
        "    Outreserve4 Dv, Sdec -5, Cls, At 2, 5, Bin4 Bv",
        "    Stop",
    };
    const auto routines = reserved_routines();
    program.insert(program.end(), routines.begin(), routines.end());
    const Bytes expected = joined({
        tagged(1, {{65, 'A', 'B', 44, 1}, text_bytes("Hello")}),
        tagged(2, {text_bytes("1234A5"), {7}, text_bytes("7000000011170xxx")}),
        tagged(3, {{65, 'A', 'B'}, text_bytes("Hello1234"), {44, 1}}),
        tagged(4, {{112, 17, 1, 0}, text_bytes("-5"), {254, 1, 254, 196}, text_bytes("0111")}),
    });
    for (const char* device : {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"}) {
        const Compiled_run r = compile_and_run(program, device);
        ASSERT_TRUE(r.built) << device << ::testing::PrintToString(r.errors);
        ASSERT_EQ(r.stop.kind, sim::Stop_kind::self_loop) << device;
        const sim::Machine& m = r.state();
        const std::uint32_t buf = m.symbol("Buf").value_or(0);
        ASSERT_NE(buf, 0u) << device;
        const std::uint32_t end = m.ram_word("Ptr");
        Bytes received;
        for (std::uint32_t at = buf; at < end && at < buf + 128; at += 2)
            received.push_back(m.peek_word(static_cast<std::uint16_t>(at)));
        EXPECT_EQ(received, expected) << device;
    }
}

namespace {

// The cursor address a variable AT sends after its 254, as the LCD takes it: on one or two
// lines 64 x (line + 1) + column - 1 cut to a byte; on four lines each line's start, line 0 as
// line 1, a line above 4 as the line itself; a column of 0 as 1.
unsigned cursor_address(int lcd_lines, unsigned line, unsigned column) {
    const unsigned offset = column == 0 ? 0 : column - 1;
    if (lcd_lines <= 2) return (64 * (line + 1) + offset) & 0xFF;
    static constexpr unsigned starts[] = {0x80, 0x80, 0xC0, 0x94, 0xD4};
    return ((line <= 4 ? starts[line] : line) + offset) & 0xFF;
}

const unsigned cursor_lines[] = {0, 1, 2, 3, 4, 7, 255};
const unsigned cursor_columns[] = {0, 1, 20, 255};

// "A", a pause that empties the UART's buffer, CLS and "B" in one list, the constant AT 2, 5,
// then AT with variables over the lines and columns; the head's lines before them.
std::vector<std::string> lcd_program(const std::vector<std::string>& head) {
    std::vector<std::string> p = {"    Declare Xtal = 8", "    Declare Hserial_Baud 9600"};
    p.insert(p.end(), head.begin(), head.end());
    p.insert(p.end(), {"    Dim Ln As Byte", "    Dim Col As Byte", "    Hrsout \"A\"",
                       "    DelayMs 10", "    Hrsout Cls, \"B\"", "    Hrsout At 2, 5"});
    for (const unsigned line : cursor_lines)
        for (const unsigned column : cursor_columns)
            p.push_back("    Ln = " + std::to_string(line) + " : Col = " + std::to_string(column) +
                        " : Hrsout At Ln, Col");
    p.push_back("    Hrsout At 1, 1");
    p.push_back("    Stop");
    return p;
}

Bytes lcd_expected(int lcd_lines) {
    Bytes out = {'A', 254, 1, 'B', 254, 196};
    for (const unsigned line : cursor_lines)
        for (const unsigned column : cursor_columns)
            out.insert(out.end(), {254, cursor_address(lcd_lines, line, column)});
    out.insert(out.end(), {254, 128});
    return out;
}

} // namespace

// CLS sends 254, 1 and leaves the LCD its 5 ms before the next byte; AT sends 254 and the
// address, a constant one from the compiler and a variable one from the cursor routine of the
// LCD's line count; with the constant routine disabled the cursor routine takes them all.
TEST(LcdItems, ClsAndAtSendTheLcdsCommands) {
    struct Form {
        int lcd_lines;
        std::vector<std::string> head;
        bool constant_routine;
    };
    const Form forms[] = {
        {2, {}, true},
        {4, {"    Declare LCD_Lines 4"}, true},
        {4, {"    Declare LCD_Lines 4", "    #Disable Cursor"}, false},
    };
    for (const Form& form : forms) {
        const std::string what = std::to_string(form.lcd_lines) + " lines" +
                                 (form.constant_routine ? "" : ", #Disable Cursor");
        const Compiled_run r = compile_and_run(lcd_program(form.head), "24FJ64GA002");
        ASSERT_TRUE(r.built) << what << ::testing::PrintToString(r.errors);
        ASSERT_EQ(r.stop.kind, sim::Stop_kind::self_loop) << what;
        const sim::Machine& m = r.state();
        const terminal::Terminal term = terminal::on_uart(m, 1, 9600);
        EXPECT_TRUE(term.faults.empty()) << what << term.faults;
        EXPECT_EQ(term.bytes(), lcd_expected(form.lcd_lines)) << what;
        EXPECT_EQ(m.symbol("__const_cursor").has_value(), form.constant_routine) << what;
        EXPECT_TRUE(m.symbol("__cursor").has_value()) << what;
        ASSERT_GE(term.frames.size(), 4u) << what;
        // From the 254's start to the "B"'s: the 5 ms, and little more.
        const double gap = static_cast<double>(term.frames[3].start - term.frames[1].start);
        EXPECT_GE(gap, 5e-3 * term.fcy_hz) << what;
        EXPECT_LT(gap, 5e-3 * term.fcy_hz * 1.01) << what;
    }
}

namespace {

class LcdItemErrors : public Block_program {};

} // namespace

// A constant AT's line must be 1 to 4 and its column 1 or more, in every output command.
TEST_F(LcdItemErrors, AConstantAtOffTheLcdIsRefused) {
    expect_refused_in_two_programs({"    Declare Xtal = 8"},
                                   {
                                       {"Hrsout At 5, 1", "No such line on LCD"},
                                       {"Hrsout At 1, 0", "No such line on LCD"},
                                       {"Hserout [At 0, 1]", "No such line on LCD"},
                                       {"Rsout \"A\", At 5, 1", "No such line on LCD"},
                                       {"Hrsout2 At 2, 0, \"B\"", "No such line on LCD"},
                                       {"Outreserve1 At 5, 20", "No such line on LCD"},
                                   });
}
