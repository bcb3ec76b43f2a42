// UART 1 and 2 against the data sheet's timing: the bit time from UxBRG and BRGH, the frame
// lengths of the formats, TRMT and UTXBF over a burst through the 4-deep buffer, the frames
// recorded and driven onto a pin that RPORx maps UxTX to, and the receiver's FIFO, URXDA,
// OERR, FERR and PERR for bytes a sender puts on the line at its own baud.
//
// The programs are tables of rows: register writes, then a read of a register at a cycle.

#include "Register_steps.h"
#include "support/Asm_program.h"
#include "support/Waveforms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr std::uint16_t u1mode = 0x0220, u1sta = 0x0222, u1txreg = 0x0224, u1rxreg = 0x0226,
                        u1brg = 0x0228;
constexpr std::uint16_t u2mode = 0x0230, u2sta = 0x0232, u2txreg = 0x0234, u2brg = 0x0238;
constexpr std::uint16_t rpor3 = 0x06C6; // RP7 in its high byte

// UxMODE: UARTEN 15, BRGH 3, PDSEL 2:1, STSEL 0.
constexpr std::uint16_t uarten = 0x8000, brgh = 0x0008, even = 0x0002, odd = 0x0004,
                        nine_bits = 0x0006, two_stops = 0x0001;
// UxSTA: UTXINV 14, UTXEN 10, UTXBF 9, TRMT 8, RIDLE 4, PERR 3, FERR 2, OERR 1, URXDA 0.
constexpr std::uint16_t utxinv = 0x4000, utxen = 0x0400, utxbf = 0x0200, trmt = 0x0100,
                        ridle = 0x0010, perr = 0x0008, ferr = 0x0004, oerr = 0x0002, urxda = 0x0001;

const char* const devices[] = {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"};

struct Write {
    std::uint16_t address;
    std::uint16_t value;
};

// Writes, then a read of a register at a cycle (the count after the reading instruction)
// counted from the origin: the cycle of the last write of the latest row marked origin, 0
// before any.
struct Row {
    std::vector<Write> writes;
    std::uint64_t after;
    std::uint16_t read;
    std::uint16_t mask;
    std::uint16_t expect;
    bool origin = false;
};

// The rows as one program. A write is MOV #value, W0 and MOV W0, register, a wait NOPs under
// REPEAT, a read MOV [W9], [W10++] with the register's address put into W9 before the row's
// writes: each instruction one cycle, after the two of the GOTO at the reset address. Unlike
// the steps of Register_steps.h, a read takes one cycle and no W register of its own, a row
// reads under a mask, and a test queues receive bytes between the reset and the run.
class Uart_rows {
  public:
    explicit Uart_rows(const std::vector<Row>& rows, const std::string& device = devices[0])
        : rows_(rows), program_(body(), {}, device) {}

    sim::Machine& machine() { return program_.machine(); }
    // The cycle of a row's last write (the count after its instruction).
    std::uint64_t write_cycle(std::size_t row) const { return write_cycles_[row]; }

    // From reset, with before_run called after it (to queue bytes for the receiver), to the
    // end; then each row's read is checked.
    void run(const std::function<void(sim::Machine&)>& before_run = {}) {
        sim::Machine& m = machine();
        m.reset();
        if (before_run) before_run(m);
        ASSERT_EQ(m.run().kind, sim::Stop_kind::self_loop);
        ASSERT_EQ(m.cycles(), end_cycle_) << "the program's cycles as counted";
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            const std::uint16_t value = m.peek_word(static_cast<std::uint16_t>(0x1000 + 2 * i));
            EXPECT_EQ(value & rows_[i].mask, rows_[i].expect)
                << "row " << i << ": the read of 0x" << std::hex << rows_[i].read << " at cycle "
                << std::dec << read_cycles_[i] << " gave 0x" << std::hex << value;
        }
    }

  private:
    Lines body() {
        Lines lines = {" mov #0x1000, w10"};
        std::uint64_t count = 3;
        std::uint64_t origin = 0;
        std::uint16_t w9 = 0; // the register read
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            const Row& row = rows_[i];
            if (row.read != w9) {
                lines.push_back(" mov #" + sfr(row.read) + ", w9");
                ++count;
                w9 = row.read;
            }
            for (const Write& w : row.writes) {
                lines.push_back(" mov #" + std::to_string(w.value) + ", w0");
                lines.push_back(" mov w0, " + sfr(w.address));
                count += 2;
            }
            write_cycles_.push_back(count);
            if (row.origin) origin = count;
            const std::uint64_t read = origin + row.after;
            if (read < count + 1) {
                ADD_FAILURE() << "row " << i << ": a read at " << read << " comes before "
                              << count + 1;
                read_cycles_.push_back(count + 1);
            } else {
                const Lines wait = wait_lines(read - 1 - count);
                lines.insert(lines.end(), wait.begin(), wait.end());
                count = read - 1;
                read_cycles_.push_back(read);
            }
            lines.push_back(" mov [w9], [w10++]");
            ++count;
        }
        end_cycle_ = count;
        return lines;
    }

    std::vector<Row> rows_;
    std::vector<std::uint64_t> write_cycles_, read_cycles_;
    std::uint64_t end_cycle_ = 0;
    Asm_program program_;
};

TEST(SimUart, ResetStateAndBytesWrittenWhileDisabled) {
    // UxSTA resets to TRMT and RIDLE. A byte written with the UART off is taken into the
    // output but sends no frame and leaves TRMT and UTXBF as they are.
    for (const char* device : devices) {
        SCOPED_TRACE(device);
        Uart_rows rows({{{}, 5, u1sta, 0xFFFF, trmt | ridle},
                        {{}, 7, u2sta, 0xFFFF, trmt | ridle},
                        {{}, 9, u1mode, 0xFFFF, 0},
                        {{}, 11, u1brg, 0xFFFF, 0},
                        {{{u1txreg, 'x'}}, 2, u1sta, 0xFFFF, trmt | ridle, true},
                        {{{u1mode, uarten}, {u1txreg, 'y'}}, 1, u1sta, trmt | utxbf, trmt, true}},
                       device);
        rows.run();
        sim::Machine& m = rows.machine();
        EXPECT_EQ(m.uart_output(1), "xy");
        EXPECT_TRUE(m.uart_frames(1).empty());
        m.reset();
        EXPECT_EQ(m.uart_output(1), "");
        EXPECT_EQ(m.peek_word(u1sta), trmt | ridle);
    }
}

TEST(SimUart, ABitIsSixteenOrFourBaudClocksAndTheFrameHasItsFormatsBits) {
    // TRMT falls when the byte is written and rises when the last stop bit ends.
    struct Case {
        std::uint16_t mode; // besides UARTEN
        std::uint16_t brg;
        std::uint16_t data;
        std::uint32_t cycles_per_bit;
        std::uint64_t frame_cycles;
        int data_bits;
        char parity;
        int stop_bits;
    };
    const Case cases[] = {
        {0, 25, 'U', 416, 4160, 8, 'N', 1},               // 10 bits
        {brgh, 103, 'U', 416, 4160, 8, 'N', 1},           // the same bit with BRGH
        {brgh, 0, 0xFF, 4, 40, 8, 'N', 1},                // the shortest bit
        {0, 0, 0x00, 16, 160, 8, 'N', 1},                 //
        {nine_bits, 25, 0x1A5, 416, 4576, 9, 'N', 1},     // 11 bits, the ninth bit sent
        {even, 25, 0x1A5, 416, 4576, 8, 'E', 1},          // 8 bits and parity
        {odd | two_stops, 25, 'U', 416, 4992, 8, 'O', 2}, // 12 bits
        {two_stops | brgh, 1, 'U', 8, 88, 8, 'N', 2},     // 11 bits
    };
    for (const char* device : devices) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(device) + " mode " + std::to_string(c.mode) + " brg " +
                         std::to_string(c.brg));
            Uart_rows rows({{{{u1brg, c.brg},
                              {u1mode, static_cast<std::uint16_t>(uarten | c.mode)},
                              {u1sta, utxen},
                              {u1txreg, c.data}},
                             1,
                             u1sta,
                             trmt | utxbf,
                             0,
                             true},
                            {{}, c.frame_cycles - 1, u1sta, trmt, 0},
                            {{}, c.frame_cycles, u1sta, trmt, trmt}},
                           device);
            rows.run();
            const auto& frames = rows.machine().uart_frames(1);
            ASSERT_EQ(frames.size(), 1u);
            EXPECT_EQ(frames[0].data, c.data & (c.data_bits == 9 ? 0x1FF : 0xFF));
            EXPECT_EQ(frames[0].start_cycle, rows.write_cycle(0));
            EXPECT_EQ(frames[0].cycles_per_bit, c.cycles_per_bit);
            EXPECT_EQ(frames[0].data_bits, c.data_bits);
            EXPECT_EQ(frames[0].parity, c.parity);
            EXPECT_EQ(frames[0].stop_bits, c.stop_bits);
            EXPECT_TRUE(frames[0].complete);
            EXPECT_TRUE(rows.machine().uart_frames(2).empty());
        }
    }
}

TEST(SimUart, ABurstFillsTheBufferBehindTheShiftRegister) {
    // BRG 25: 4160 cycles a frame. The first byte goes to the shift register at once; four
    // more fill the buffer (UTXBF); a sixth written then is lost. UTXBF falls when the second
    // frame starts, TRMT rises when the last frame ends.
    const std::uint64_t frame = 4160;
    for (const char* device : devices) {
        SCOPED_TRACE(device);
        Uart_rows rows(
            {{{{u1brg, 25}, {u1mode, uarten}, {u1sta, utxen}, {u1txreg, 'A'}},
              1,
              u1sta,
              trmt | utxbf,
              0,
              true},
             {{{u1txreg, 'B'}, {u1txreg, 'C'}, {u1txreg, 'D'}}, 9, u1sta, trmt | utxbf, 0},
             {{{u1txreg, 'E'}}, 13, u1sta, trmt | utxbf, utxbf},
             {{{u1txreg, 'F'}}, 17, u1sta, trmt | utxbf, utxbf},
             {{}, frame - 1, u1sta, utxbf, utxbf},
             {{}, frame, u1sta, trmt | utxbf, 0},
             {{{u1txreg, 'G'}}, frame + 4, u1sta, trmt | utxbf, utxbf},
             {{}, 2 * frame - 1, u1sta, utxbf, utxbf},
             {{}, 2 * frame, u1sta, utxbf, 0},
             {{}, 6 * frame - 1, u1sta, trmt | utxbf, 0},
             {{}, 6 * frame, u1sta, trmt | utxbf, trmt}},
            device);
        rows.run();
        const sim::Machine& m = rows.machine();
        EXPECT_EQ(m.uart_output(1), "ABCDEG");
        const auto& frames = m.uart_frames(1);
        ASSERT_EQ(frames.size(), 6u);
        const std::uint64_t start = rows.write_cycle(0);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            EXPECT_EQ(frames[i].data, std::string("ABCDEG")[i]);
            EXPECT_EQ(frames[i].start_cycle, start + i * frame) << "back to back";
        }
    }
}

TEST(SimUart, Uart2HasItsOwnRegistersAndFrames) {
    Uart_rows rows({{{{u2brg, 12}, {u2mode, uarten | brgh}, {u2sta, utxen}, {u2txreg, '2'}},
                     1,
                     u2sta,
                     trmt,
                     0,
                     true},
                    {{}, 520, u2sta, trmt, trmt}, // 10 bits of 4 x 13 cycles
                    {{}, 522, u1sta, trmt | utxbf, trmt}});
    rows.run();
    ASSERT_EQ(rows.machine().uart_frames(2).size(), 1u);
    EXPECT_EQ(rows.machine().uart_frames(2)[0].cycles_per_bit, 52u);
    EXPECT_TRUE(rows.machine().uart_frames(1).empty());
    EXPECT_EQ(rows.machine().uart_output(2), "2");
}

TEST(SimUart, DisablingTheTransmitterCutsTheFrameAndEmptiesTheBuffer) {
    // Three bytes at BRG 0 (160 cycles a frame); UTXEN cleared in the second frame: it is cut,
    // the third never starts, TRMT is 1 at once. The bytes stay in the output.
    Uart_rows rows(
        {{{{u1mode, uarten}, {u1sta, utxen}, {u1txreg, 'a'}, {u1txreg, 'b'}, {u1txreg, 'c'}},
          1,
          u1sta,
          trmt | utxbf,
          0,
          true},
         {{}, 170, u1sta, trmt, 0},
         {{{u1sta, 0}}, 175, u1sta, trmt | utxbf, trmt}});
    rows.run();
    const auto& frames = rows.machine().uart_frames(1);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_TRUE(frames[0].complete);
    EXPECT_FALSE(frames[1].complete);
    EXPECT_EQ(rows.machine().uart_output(1), "abc");
}

TEST(SimUart, ANewBitRateTimesTheBytesStillInTheBuffer) {
    // At BRG 25 (416 cycles a bit) two bytes; UxBRG 12 (208) written during the first frame:
    // it keeps its bit time, the second starts at its end with the new one.
    Uart_rows rows(
        {{{{u1brg, 25}, {u1mode, uarten}, {u1sta, utxen}, {u1txreg, 1}}, 1, u1sta, trmt, 0, true},
         {{{u1txreg, 2}, {u1brg, 12}}, 4160 + 2080 - 1, u1sta, trmt, 0},
         {{}, 4160 + 2080, u1sta, trmt, trmt}});
    rows.run();
    const auto& frames = rows.machine().uart_frames(1);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].cycles_per_bit, 416u);
    EXPECT_EQ(frames[1].cycles_per_bit, 208u);
    EXPECT_EQ(frames[1].start_cycle, rows.write_cycle(0) + 4160);
}

// A frame's levels as the data sheet draws them: the start bit 0, the data bits least
// significant first, the parity bit (even: the data's ones made even), the stop bits 1.
std::vector<bool> frame_bits(int data, int data_bits, char parity, int stop_bits) {
    std::vector<bool> bits = {false};
    int ones = 0;
    for (int k = 0; k < data_bits; ++k) {
        bits.push_back((data >> k & 1) != 0);
        ones += data >> k & 1;
    }
    if (parity == 'E') bits.push_back(ones % 2 == 1);
    if (parity == 'O') bits.push_back(ones % 2 == 0);
    for (int k = 0; k < stop_bits; ++k) bits.push_back(true);
    return bits;
}

// A line from the board's events of one pin, and the frames on it: from each start edge (a
// change away from idle) the levels at the middle of each bit, as logical bits.
struct Line_decoder {
    std::vector<sim::Level_event> events;

    bool level_at(std::uint64_t cycle) const {
        bool level = false;
        for (const sim::Level_event& e : events)
            if (e.cycle <= cycle) level = e.level;
        return level;
    }
    std::vector<std::pair<std::uint64_t, std::vector<bool>>> frames(std::uint64_t bit, int bits,
                                                                    bool idle) const {
        std::vector<std::pair<std::uint64_t, std::vector<bool>>> out;
        std::uint64_t after = 0;
        for (const sim::Level_event& e : events) {
            if (e.cycle < after || e.level == idle) continue;
            std::vector<bool> sampled;
            for (int k = 0; k < bits; ++k)
                sampled.push_back(level_at(e.cycle + k * bit + bit / 2) == idle);
            out.emplace_back(e.cycle, sampled);
            after = e.cycle + bits * bit;
        }
        return out;
    }
};

TEST(SimUart, FramesDriveThePinRporMapsUxtxTo) {
    // RP7 (RB7) gets UxTX (function 3 for UART 1, 5 for UART 2) after the UART is on: the
    // mapping is checked when the frame starts. Idle high, low with UTXINV. Two bytes back to
    // back, each edge at its cycle. BRG 1, BRGH: 8 cycles a bit.
    struct Case {
        int uart;
        std::uint16_t mode; // besides UARTEN and BRGH
        bool inverted;
        int data_bits;
        char parity;
        int stop_bits;
    };
    const Case cases[] = {
        {1, 0, false, 8, 'N', 1},
        {1, 0, true, 8, 'N', 1},
        {2, even | two_stops, false, 8, 'E', 2},
        {2, odd, true, 8, 'O', 1},
        {1, nine_bits, false, 9, 'N', 1},
    };
    const int bytes[] = {0x135, 0xCA};
    const std::uint64_t bit = 8;
    for (const char* device : devices) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(device) + " UART" + std::to_string(c.uart) + " mode " +
                         std::to_string(c.mode) + (c.inverted ? " UTXINV" : ""));
            const auto offset = static_cast<std::uint16_t>(c.uart == 1 ? 0 : 0x10);
            const std::uint16_t sta = c.inverted ? utxen | utxinv : utxen;
            const std::uint16_t function = c.uart == 1 ? 0x0300 : 0x0500;
            const auto mode = static_cast<std::uint16_t>(uarten | brgh | c.mode);
            Uart_rows rows({{{{static_cast<std::uint16_t>(u1brg + offset), 1},
                              {static_cast<std::uint16_t>(u1mode + offset), mode},
                              {static_cast<std::uint16_t>(u1sta + offset), sta},
                              {rpor3, function}},
                             1,
                             0x02CA,
                             0,
                             0,
                             true},
                            {{{static_cast<std::uint16_t>(u1txreg + offset),
                               static_cast<std::uint16_t>(bytes[0])},
                              {static_cast<std::uint16_t>(u1txreg + offset),
                               static_cast<std::uint16_t>(bytes[1])}},
                             3,
                             0x02CA,
                             0,
                             0,
                             true}},
                           device);
            rows.run();
            sim::Machine& m = rows.machine();
            m.settle(400);
            const std::uint64_t start = rows.write_cycle(1) - 2; // the first byte's write
            const bool idle = !c.inverted;
            Line_decoder rb7;
            for (const sim::Level_event& e : m.board().level_events())
                if (e.port == 'B' && e.bit == 7) rb7.events.push_back(e);

            // What the line must do: from floating to the start bit at the first byte's write
            // (the mapping took there), then each change of the frames back to back.
            std::vector<std::vector<bool>> sent;
            std::vector<std::pair<std::uint64_t, bool>> expected;
            std::uint64_t at = start;
            for (const int data : bytes) {
                sent.push_back(frame_bits(data & (c.data_bits == 9 ? 0x1FF : 0xFF), c.data_bits,
                                          c.parity, c.stop_bits));
                for (const bool logical : sent.back()) {
                    const bool level = logical != c.inverted;
                    if (expected.empty() || expected.back().second != level)
                        expected.emplace_back(at, level);
                    at += bit;
                }
            }
            std::vector<std::pair<std::uint64_t, bool>> got;
            for (const sim::Level_event& e : rb7.events) got.emplace_back(e.cycle, e.level);
            EXPECT_EQ(got, expected);
            const int frame_length = static_cast<int>(sent[0].size());
            const auto frames = rb7.frames(bit, frame_length, idle);
            ASSERT_EQ(frames.size(), 2u);
            EXPECT_EQ(frames[0], std::make_pair(start, sent[0]));
            EXPECT_EQ(frames[1], std::make_pair(start + frame_length * bit, sent[1]));
            EXPECT_TRUE(m.board().claimed({'B', 7}));
            EXPECT_EQ(m.board().level({'B', 7}), idle);
            EXPECT_EQ(m.uart_frames(c.uart).size(), 2u);

            // The tests' decoder reads the same bytes at the same bit time.
            const auto rx = waves::decode_async(m.board().level_events(), {'B', 7},
                                                {.cycles_per_bit = bit,
                                                 .inverted = c.inverted,
                                                 .data_bits = c.data_bits,
                                                 .parity = c.parity == 'E'   ? waves::Parity::even
                                                           : c.parity == 'O' ? waves::Parity::odd
                                                                             : waves::Parity::none,
                                                 .stop_bits = c.stop_bits});
            EXPECT_EQ(rx.data(),
                      (std::vector<unsigned>{bytes[0] & (c.data_bits == 9 ? 0x1FFu : 0xFFu),
                                             static_cast<unsigned>(bytes[1])}))
                << rx.faults;
            EXPECT_TRUE(rx.faults.empty()) << rx.faults;
            ASSERT_EQ(rx.bytes.size(), 2u);
            EXPECT_EQ(rx.bytes[1].start, start + frame_length * bit);
            EXPECT_DOUBLE_EQ(rx.bytes[0].measured_cycles_per_bit(), static_cast<double>(bit));
        }
    }
}

TEST(SimUart, ClearingUartenGivesThePinBackToThePort) {
    // Mapped before the UART is turned on: the line goes to idle when UARTEN is written; when it
    // is cleared again the port's latch drives it (an output at 0).
    Uart_rows rows({{{{rpor3, 0x0300}, {0x02C8, 0xFF7F}, {u1sta, utxen}, {u1mode, uarten}},
                     1,
                     0x02CA,
                     0x0080,
                     0x0080,
                     true},
                    {{{u1mode, 0}}, 1, 0x02CA, 0x0080, 0, true}});
    rows.run();
    const sim::Board& board = rows.machine().board();
    EXPECT_FALSE(board.claimed({'B', 7}));
    std::vector<std::pair<std::uint64_t, bool>> got;
    for (const sim::Level_event& e : board.level_events())
        if (e.port == 'B' && e.bit == 7) got.emplace_back(e.cycle, e.level);
    const std::vector<std::pair<std::uint64_t, bool>> expected = {
        {rows.write_cycle(0) - 4, false}, // TRISB: the latch drives low
        {rows.write_cycle(0), true},      // UARTEN: the UART's idle
        {rows.write_cycle(1), false}};
    EXPECT_EQ(got, expected);
}

// ---- receive

// BRG 25: 416 cycles a bit, 4160 a 10-bit frame; at the board's 4 MHz the UART's own baud is
// 4e6 / 416.
constexpr double own_baud = 4e6 / 416;

TEST(SimUart, AByteEntersTheFifoWhenItsStopBitEnds) {
    // "ab" from cycle 1000, then 1.5 bit times of idle before b. The receiver is busy (RIDLE
    // 0) while a frame is on the line.
    const std::vector<Write> setup = {{u1brg, 25}, {u1mode, uarten}};
    const std::uint64_t a_in = 1000 + 4160, b_in = a_in + 624 + 4160;
    Uart_rows rows({{setup, 999, u1sta, urxda | ridle, ridle},
                    {{}, 1001, u1sta, urxda | ridle, 0},
                    {{}, a_in - 1, u1sta, urxda | ridle, 0},
                    {{}, a_in, u1sta, urxda | ridle, urxda | ridle},
                    {{}, a_in + 2, u1rxreg, 0xFFFF, 'a'},
                    {{}, a_in + 4, u1sta, urxda | ridle, ridle},
                    {{}, b_in - 1, u1sta, urxda, 0},
                    {{}, b_in, u1sta, urxda | ferr, urxda},
                    {{}, b_in + 2, u1rxreg, 0xFFFF, 'b'},
                    {{}, b_in + 4, u1sta, urxda, 0}});
    rows.run([](sim::Machine& m) { m.queue_uart_receive(1, "ab", 0, 1000, 1.5); });

    // The same bytes at the UART's own baud in bit/s, starting when queued (cycle 0, before
    // the UART is on): a is on the line when the receiver turns on, and is lost.
    Uart_rows by_baud({{setup, 8319, u1sta, urxda, 0},
                       {{}, 8320, u1sta, urxda | ferr, urxda},
                       {{}, 8322, u1rxreg, 0xFFFF, 'b'},
                       {{}, 8324, u1sta, urxda, 0}});
    by_baud.run([](sim::Machine& m) { m.queue_uart_receive(1, "ab", own_baud); });
}

TEST(SimUart, TheFifthByteSetsOerrAndReceptionStopsUntilItIsCleared) {
    // Six bytes back to back from cycle 100; a seventh from cycle 50000.
    const std::uint64_t frame = 4160;
    auto in = [&](int n) { return 100 + n * frame; }; // the nth byte's stop bit ends
    Uart_rows rows({{{{u1brg, 25}, {u1mode, uarten}}, in(4) - 1, u1sta, urxda | oerr, urxda},
                    {{}, in(5) - 1, u1sta, oerr, 0},
                    {{}, in(5), u1sta, urxda | oerr, urxda | oerr},
                    {{}, in(5) + 2, u1rxreg, 0xFF, 'A'}, // the FIFO keeps its four
                    {{}, in(5) + 4, u1rxreg, 0xFF, 'B'},
                    {{}, in(6) + 2, u1sta, urxda | oerr, urxda | oerr},
                    {{}, in(6) + 4, u1rxreg, 0xFF, 'C'}, // F was lost
                    {{{u1sta, 0}}, in(6) + 10, u1sta, urxda | oerr, 0, false},
                    {{}, 50000 + frame - 1, u1sta, urxda, 0},
                    {{}, 50000 + frame + 1, u1rxreg, 0xFF, 'G'},
                    {{}, 50000 + frame + 3, u1sta, urxda | oerr, 0}});
    rows.run([](sim::Machine& m) {
        m.queue_uart_receive(1, "ABCDEF", 0, 100);
        m.queue_uart_receive(1, "G", 0, 50000);
    });
}

TEST(SimUart, ASenderFarOffTheBaudGivesFramingAndCorruptedBits) {
    // The receiver samples at the middle of its own bit times from the start edge. A sender 2 %
    // off still has the stop sample inside its stop bit; one 10 % off has it outside (FERR), and
    // its data bits shift: 0x55 10 % fast is sampled on its bits 1 2 3 4 6 7 8 and its stop
    // bit, 10 % slow on 1 2 3 4 4 5 6 7: 0xA5 both ways. With even parity, 0x0F 10 % slow reads
    // 0x1F and its own bit 7 (0) as the parity: PERR, and its parity bit as the stop bit.
    struct Case {
        std::uint16_t format;
        int sent;
        double factor; // the sender's baud over the receiver's
        std::uint16_t data;
        std::uint16_t errors;
    };
    const Case cases[] = {
        {0, 0x55, 1.0, 0x55, 0},          {0, 0x55, 1.02, 0x55, 0},
        {0, 0x55, 0.98, 0x55, 0},         {0, 0x55, 1.1, 0xA5, ferr},
        {0, 0x55, 0.9, 0xA5, ferr},       {even, 0x0F, 1.0, 0x0F, 0},
        {odd, 0x0F, 1.0, 0x0F, 0},        {even, 0x0F, 0.9, 0x1F, perr | ferr},
        {nine_bits, 0x80, 1.0, 0x080, 0}, {two_stops, 0xC3, 1.02, 0xC3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("format " + std::to_string(c.format) + " byte " + std::to_string(c.sent) +
                     " factor " + std::to_string(c.factor));
        Uart_rows rows({{{{u1brg, 25}, {u1mode, static_cast<std::uint16_t>(uarten | c.format)}},
                         20000,
                         u1sta,
                         urxda | ferr | perr,
                         static_cast<std::uint16_t>(urxda | c.errors)},
                        {{}, 20002, u1rxreg, 0x1FF, c.data},
                        {{}, 20004, u1sta, urxda | ferr | perr, 0}});
        rows.run([&](sim::Machine& m) {
            m.queue_uart_receive(1, std::string(1, static_cast<char>(c.sent)), own_baud * c.factor,
                                 100);
        });
    }
}

TEST(SimUart, TheTestsInputWaitsAtOnceBeforeTheQueuedBytesAndDisablingEmptiesTheFifo) {
    // q and r enter at 100 + 160 and + 320 (BRG 0: 16 cycles a bit). Clearing UARTEN empties
    // the FIFO; the test's own input is not the UART's.
    Uart_rows rows({{{{u1mode, uarten}}, 500, u1sta, urxda, urxda},
                    {{}, 502, u1rxreg, 0xFF, 'i'},
                    {{}, 503, u1rxreg, 0xFF, 'q'},
                    {{{u1mode, 0}}, 510, u1sta, urxda, 0}});
    rows.run([](sim::Machine& m) {
        m.set_uart_input("i");
        m.queue_uart_receive(1, "qr", 0, 100);
    });
}

} // namespace
