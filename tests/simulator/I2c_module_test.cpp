// The I2C modules in master mode against a small slave on the lines: the conditions and their
// timing, bytes out with the slave's acknowledge, bytes in, the acknowledge clock, clock
// stretching, the SCL period from I2CxBRG, the error flags and the library's own sequences.

#include "support/Asm_program.h"
#include "tools/sim/I2c_module.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using sim::Board;
using sim::Drive;
using sim::Pin;
using sim::Pin_change;

constexpr Pin scl1{'B', 8}, sda1{'B', 9}, scl2{'B', 3}, sda2{'B', 2};
constexpr std::uint16_t i2c1con = 0x0206, i2c1stat = 0x0208, i2c1rcv = 0x0200, i2c1trn = 0x0202;
constexpr std::uint16_t i2c1brg = 0x0204;
// I2CxSTAT
constexpr std::uint16_t tbf = 1 << 0, rbf = 1 << 1, s_bit = 1 << 3, p_bit = 1 << 4, i2cov = 1 << 6,
                        iwcol = 1 << 7, bcl = 1 << 10, trstat = 1 << 14, ackstat = 1 << 15;

// A slave at a 7-bit address: it acknowledges its address and each byte written to it, sends
// its replies on a read until the master answers with a not-acknowledge, and can hold SCL low
// for a while after the eighth clock of each byte it takes part in. Its log: " S" a start,
// " P" a stop, " A0+" a byte it received (+ acknowledged, - not), " <33+" a byte it sent (+ the
// master acknowledged it).
class Slave : public sim::Pin_device {
  public:
    Slave(Pin scl, Pin sda, std::uint8_t address) : scl_(scl), sda_(sda), address_(address) {}

    std::vector<std::uint8_t> replies;
    std::uint64_t stretch = 0;
    std::string log;

    void connect(Board& board) {
        board.attach(*this, {scl_, sda_});
        on_reset(board);
    }

    void on_reset(Board& board) override {
        state_ = State::idle;
        driving_sda_ = false;
        last_scl_ = board.level(scl_);
        last_sda_ = board.level(sda_);
    }

    void on_change(Board& board, const Pin_change& c) override {
        if (c.pin == sda_ && c.level != last_sda_) {
            last_sda_ = c.level;
            if (last_scl_) {
                log += c.level ? " P" : " S";
                state_ = c.level ? State::idle : State::address;
                bits_ = -1; // the start's own falling SCL ends no bit
                shift_ = 0;
                set_sda(board, false);
            }
        } else if (c.pin == scl_ && c.level != last_scl_) {
            last_scl_ = c.level;
            if (c.level)
                rise();
            else
                fall(board, c.cycle);
        }
    }

  private:
    enum class State { idle, address, write, read, ignore };

    void set_sda(Board& board, bool low) {
        if (low == driving_sda_) return;
        driving_sda_ = low;
        board.drive(*this, sda_, low ? Drive::low : Drive::released);
    }
    void send_bit(Board& board, int bit) { set_sda(board, (byte_ >> bit & 1) == 0); }
    void hold_clock(Board& board, std::uint64_t cycle) {
        if (stretch == 0) return;
        board.drive(*this, scl_, Drive::low);
        board.drive_at(*this, scl_, Drive::released, cycle + stretch);
    }
    void note(const char* prefix, std::uint8_t byte, bool ack) {
        char text[8];
        std::snprintf(text, sizeof text, " %s%02X%c", prefix, byte, ack ? '+' : '-');
        log += text;
    }

    void rise() {
        if ((state_ == State::address || state_ == State::write) && bits_ < 8)
            shift_ = static_cast<std::uint8_t>(shift_ << 1 | (last_sda_ ? 1 : 0));
        if (state_ == State::read && bits_ == 8) master_ack_ = !last_sda_;
    }

    void fall(Board& board, std::uint64_t cycle) {
        ++bits_;
        if (state_ == State::address || state_ == State::write) {
            if (bits_ == 8) {
                bool ack = true;
                next_ = State::write;
                if (state_ == State::address) {
                    ack = (shift_ >> 1) == address_;
                    next_ = !ack ? State::ignore : (shift_ & 1) != 0 ? State::read : State::write;
                }
                note("", shift_, ack);
                if (ack) {
                    set_sda(board, true);
                    hold_clock(board, cycle);
                }
            } else if (bits_ == 9) {
                set_sda(board, false);
                bits_ = 0;
                shift_ = 0;
                state_ = next_;
                if (state_ == State::read) next_byte(board);
            }
        } else if (state_ == State::read) {
            if (bits_ < 8) {
                send_bit(board, 7 - bits_);
            } else if (bits_ == 8) {
                set_sda(board, false);
                hold_clock(board, cycle);
            } else {
                note("<", byte_, master_ack_);
                if (master_ack_)
                    next_byte(board);
                else
                    state_ = State::ignore;
            }
        }
    }

    void next_byte(Board& board) {
        byte_ = next_reply_ < replies.size() ? replies[next_reply_++] : 0xFF;
        bits_ = 0;
        send_bit(board, 7);
    }

    Pin scl_, sda_;
    std::uint8_t address_;
    State state_ = State::idle, next_ = State::idle;
    bool last_scl_ = true, last_sda_ = true, driving_sda_ = false, master_ack_ = false;
    int bits_ = 0;
    std::uint8_t shift_ = 0, byte_ = 0xFF;
    std::size_t next_reply_ = 0;
};

// A device that does what a test tells it when a line changes.
class Reactor : public sim::Pin_device {
  public:
    std::function<void(Board&, const Pin_change&)> react;
    void on_change(Board& board, const Pin_change& c) override {
        if (react) react(board, c);
    }
};

void pull_up(sim::Machine& m, Pin scl, Pin sda) {
    m.board().set_pull_up(scl, true);
    m.board().set_pull_up(sda, true);
}

// Lets the board's events run until the cycle.
void settle_to(sim::Machine& m, std::uint64_t cycle) {
    if (cycle > m.cycles()) m.settle(cycle - m.cycles());
}

struct Edge {
    std::uint64_t cycle;
    bool level;
};

std::vector<Edge> edges(const sim::Machine& m, Pin pin, std::uint64_t from = 0) {
    std::vector<Edge> out;
    for (const sim::Level_event& e : m.board().level_events())
        if (e.port == pin.port && e.bit == pin.bit && e.cycle >= from)
            out.push_back({e.cycle, e.level});
    return out;
}

// The changes of both lines from a cycle on, as "6:C1 13:D0" (C the clock, D the data, the
// cycle counted from `from`).
std::string bus_text(const sim::Machine& m, Pin scl, Pin sda, std::uint64_t from) {
    std::string text;
    for (const sim::Level_event& e : m.board().level_events()) {
        if (e.port != scl.port || e.cycle < from) continue;
        const char line = e.bit == scl.bit ? 'C' : e.bit == sda.bit ? 'D' : 0;
        if (line == 0) continue;
        if (!text.empty()) text += ' ';
        text += std::to_string(e.cycle - from) + ":" + line + (e.level ? "1" : "0");
    }
    return text;
}

// The registers' names, as the compiler's device file gives them to its programs.
const Lines registers = {".equ I2C1RCV, 0x0200", ".equ I2C1TRN, 0x0202",  ".equ I2C1BRG, 0x0204",
                         ".equ I2C1CON, 0x0206", ".equ I2C1STAT, 0x0208", ".equ I2C1ADD, 0x020A",
                         ".equ I2C1MSK, 0x020C", ".equ TRISB, 0x02C8",    ".equ SR, 0x0042",
                         ".equ WREG0, 0x0000",   ".equ WREG4, 0x0008"};

Lines operator+(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// I2C1 on with a baud value, then lines of the test.
Lines enabled(std::uint16_t brg, const Lines& then) {
    Lines body = registers + Lines{" mov #" + std::to_string(brg) + ", w0", " mov w0, I2C1BRG",
                                   " mov #0x8000, w0", " mov w0, I2C1CON"};
    body.insert(body.end(), then.begin(), then.end());
    return body;
}

const Lines start = {" bset I2C1CON, #0", " btsc I2C1CON, #0", " bra $-2"};

// At 4 MHz, I2CxBRG 12 on the PIC24F: the generator counts 13, so SCL is low for 6 cycles and
// high for the rest of 13 + 0.4 (the 100 ns delay) rounded, 7.
constexpr std::uint16_t brg12 = 12;

TEST(SimI2c, EachStepRunsItsCourseAndItsBitClearsAtItsEnd) {
    struct Case {
        const char* name;
        Lines program; // its last instruction starts the step
        std::uint16_t address;
        std::uint16_t bit;
        std::uint64_t end; // cycles from the write to the clearing
        const char* bus;   // the lines from the write on ("" to skip)
        std::uint16_t stat;
    };
    const Case cases[] = {
        // Start: SDA falls after a high half, SCL after another.
        {"SEN", enabled(brg12, {" bset I2C1CON, #0"}), i2c1con, 1 << 0, 14, "7:D0 14:C0", s_bit},
        // Repeated start from a started bus: SDA released, SCL released after the low half,
        // SDA low and SCL low after a high half each.
        {"RSEN", enabled(brg12, start + Lines{" bset I2C1CON, #1"}), i2c1con, 1 << 1, 20,
         "0:D1 6:C1 13:D0 20:C0", s_bit},
        // Stop: SCL released after the low half, SDA a high half later, done a half later.
        {"PEN", enabled(brg12, start + Lines{" bset I2C1CON, #2"}), i2c1con, 1 << 2, 20,
         "6:C1 13:D1", p_bit},
        // An acknowledge (ACKDT 0): one clock with SDA low, then SDA released.
        {"ACKEN", enabled(brg12, start + Lines{" bset I2C1CON, #4"}), i2c1con, 1 << 4, 13,
         "6:C1 13:C0 13:D1", s_bit},
        // A not-acknowledge (ACKDT 1): SDA released for the clock.
        {"ACKEN with ACKDT",
         enabled(brg12, start + Lines{" bset I2C1CON, #5", " bset I2C1CON, #4"}), i2c1con, 1 << 4,
         13, "0:D1 6:C1 13:C0", s_bit},
        // Eight clocks in, nobody sending: 0xFF.
        {"RCEN", enabled(brg12, start + Lines{" bset I2C1CON, #3"}), i2c1con, 1 << 3, 8 * 13, "",
         s_bit | rbf},
        // A byte out: TBF until the eighth clock ends, TRSTAT until the ninth; no acknowledge.
        {"TBF", enabled(brg12, start + Lines{" mov #0x55, w0", " mov w0, I2C1TRN"}), i2c1stat, tbf,
         8 * 13, "", s_bit | ackstat},
        {"TRSTAT", enabled(brg12, start + Lines{" mov #0x55, w0", " mov w0, I2C1TRN"}), i2c1stat,
         trstat, 9 * 13, "", s_bit | ackstat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Asm_program p(c.program);
        sim::Machine& m = p.machine();
        pull_up(m, scl1, sda1);
        ASSERT_EQ(p.run().kind, sim::Stop_kind::self_loop);
        const std::uint64_t at = m.cycles();
        EXPECT_NE(m.peek_word(c.address) & c.bit, 0) << "set while the step runs";
        settle_to(m, at + c.end - 1);
        EXPECT_NE(m.peek_word(c.address) & c.bit, 0);
        settle_to(m, at + c.end);
        EXPECT_EQ(m.peek_word(c.address) & c.bit, 0) << "cleared by the step's end";
        m.settle(1000);
        EXPECT_EQ(m.board().next_event(), ~std::uint64_t{0}) << "nothing scheduled after it";
        if (*c.bus != 0) {
            EXPECT_EQ(bus_text(m, scl1, sda1, at), c.bus);
        }
        EXPECT_EQ(m.peek_word(i2c1stat), c.stat);
        if (c.address == i2c1con && c.bit == 1 << 3) {
            EXPECT_EQ(m.peek_word(i2c1rcv), 0xFF);
        }
    }
}

TEST(SimI2c, TheClockPeriodFollowsI2cxBrgAndTheFamilysDelay) {
    struct Case {
        const char* device;
        double fcy;
        std::uint16_t brg;
        std::uint64_t low, high;
    };
    const Case cases[] = {
        // PIC24F: Fscl = Fcy / (BRG + 1 + Fcy / 10 MHz). 16 MHz, 157: 159.6 cycles (100 kHz),
        // 160 whole, 79 low; 37: 39.6 cycles (400 kHz), 40 whole, 19 low.
        {"24FJ64GA002", 16e6, 157, 79, 81},
        {"24FJ64GA002", 16e6, 37, 19, 21},
        // PIC24H, dsPIC33F: BRG = (1 / Fscl - 130 ns) Fcy - 2. 40 MHz, 93: 95 + 5.2 cycles,
        // 100 whole, 47 low; 4 MHz, 9: 11 + 0.52, 12 whole, 5 low.
        {"33FJ128GP802", 40e6, 93, 47, 53},
        {"24HJ128GP502", 4e6, 9, 5, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.device) + " BRG " + std::to_string(c.brg));
        Asm_program p(enabled(c.brg, start + Lines{" mov #0xA5, w0", " mov w0, I2C1TRN",
                                                   " btsc I2C1STAT, #14", " bra $-2"}),
                      {}, c.device);
        sim::Machine& m = p.machine();
        m.board().set_clock(c.fcy);
        pull_up(m, scl1, sda1);
        ASSERT_EQ(p.run().kind, sim::Stop_kind::self_loop);
        // The start's falling SCL, then nine clocks.
        const std::vector<Edge> scl = edges(m, scl1);
        ASSERT_EQ(scl.size(), 1u + 18u);
        for (std::size_t k = 1; k < scl.size(); k += 2) {
            SCOPED_TRACE(k);
            ASSERT_TRUE(scl[k].level);
            if (k > 1) {
                EXPECT_EQ(scl[k].cycle - scl[k - 1].cycle, c.low) << "low";
            }
            EXPECT_EQ(scl[k + 1].cycle - scl[k].cycle, c.high) << "high";
        }
    }
}

// The library's bus primitives, output entries and input entries, as the library writes them.
const Lines library = {
    ".equ BPF, 0x1000",
    ".equ PP4, 0x1002",
    ".equ PP_SEN, 0",
    ".equ PP_RSEN, 1",
    ".equ PP_PEN, 2",
    ".equ PP_RCEN, 3",
    ".equ PP_ACKEN, 4",
    ".equ PP_ACKDT, 5",
    ".equ PP_TBF, 0",
    ".equ PP_TRSTAT, 14",
    // Input group.
    ".global hbusin__no_stop_ack",
    "hbusin__no_stop_ack:",
    " push.d W4",
    " push.w W6",
    " bclr.b BPF,#4",
    " bset.b BPF,#5",
    " bset.b BPF,#6",
    " bset.b BPF,#7",
    " bclr.b BPF,#2",
    " Bra _hbusin__with_optional_ack",
    ".global hbusin__with_stop",
    "hbusin__with_stop:",
    " bset.b BPF,#4",
    " Bra _hbusin__stop_after_byte_",
    ".global hbusin__no_stop",
    "hbusin__no_stop:",
    " bclr.b BPF,#4",
    ".global _hbusin__stop_after_byte_",
    "_hbusin__stop_after_byte_:",
    " push.d W4",
    " push.w W6",
    " btsc.b BPF,#5",
    " Bra 1f",
    " bset.b BPF,#5",
    " Rcall _hbusx__send_restart",
    " Ze W5,W0",
    " bset.b WREG0,#0",
    " Rcall _hbusx__WriteByte",
    " Bra NC,1f",
    " Rcall _hbusx__send_stop",
    " Bra _hbusin__exit_",
    "1:",
    " bset.b BPF,#2",
    "_hbusin__with_optional_ack:",
    " Rcall __hbusx__wait_for_idle_",
    " bset.b I2C1CON,#PP_RCEN",
    " Btsc.w I2C1CON,#PP_RCEN",
    " Bra $ - 2",
    " Mov.w I2C1RCV,W6",
    " Btss.b BPF,#2",
    " Bra 1f",
    " Btss.b BPF,#4",
    " Bra 2f",
    " Rcall _hbusx__send_stop",
    " Bra 1f",
    "2:",
    " Rcall _hbusx__send_ack",
    " Btss.b BPF,#4",
    " Bra 1f",
    " Rcall _hbusx__send_stop",
    " Bra _hbusin__exit_",
    "1:",
    " bclr.b SR,#0",
    " Ze W6,W0",
    "_hbusin__exit_:",
    " bset.b PP4,#0",
    " Btss.w SR,#0",
    " bclr.b PP4,#0",
    " pop.w W6",
    " pop.d W4",
    " Return",
    // Output group.
    ".global hbusout__with_no_start",
    "hbusout__with_no_start:",
    " bset.b BPF,#5",
    " bset.b BPF,#6",
    " bset.b BPF,#7",
    " Bra hbusout__with_start_or_stop",
    ".global hbusout__with_stop",
    "hbusout__with_stop:",
    " bset.b BPF,#4",
    " Bra _hbusout__stop_after_byte_",
    ".global hbusout__with_start_or_stop",
    "hbusout__with_start_or_stop:",
    " bclr.b BPF,#4",
    ".global _hbusout__stop_after_byte_",
    "_hbusout__stop_after_byte_:",
    " push.w W4",
    " btsc.b BPF,#6",
    " Bra 1f",
    " Mov.b #254,W1",
    " And.b W0,W1,W5",
    " Bset.b BPF,#6",
    " bclr.b SR,#0",
    " Bra _hbusout__exit_",
    "1:",
    " btsc.b BPF,#7",
    " Bra 2f",
    " Mov.w W0,W4",
    " bset.b BPF,#7",
    " Rcall _hbusx__send_start",
    " Ze W5,W0",
    " bset.b WREG0,#0",
    " Btss.b BPF,#5",
    " bclr.b WREG0,#0",
    " Rcall _hbusx__WriteByte",
    " Bra NC,1f",
    " Rcall _hbusx__send_stop",
    " Bra _hbusout__exit_",
    "1:",
    " Mov.w W4,W0",
    "2:",
    " Rcall _hbusx__WriteByte",
    " Bra C,1f",
    " Btss.b BPF,#4",
    " Bra _hbusout__exit_",
    "1:",
    " Rcall _hbusx__send_stop",
    "_hbusout__exit_:",
    " bset.b PP4,#0",
    " Btss.w SR,#0",
    " bclr.b PP4,#0",
    " pop.w W4",
    " Return",
    // Bus primitives.
    ".global __hbusx__wait_for_idle_",
    "__hbusx__wait_for_idle_:",
    " Push.w W4",
    " Mov.w #65535,W4",
    "1:",
    " Bra $ + 2",
    " Nop",
    " Mov.w I2C1CON,W1",
    " And.w W1,#31,W0",
    " Bra Z,2f",
    " Btss.w I2C1STAT,#PP_TRSTAT",
    " Bra 2f",
    " Dec.w WREG4",
    " Bra NC,1b",
    " pop.w W4",
    " Return",
    "2:",
    " bclr.b SR,#0",
    " pop.w W4",
    " Return",
    ".global _hbusx__send_nack",
    "_hbusx__send_nack:",
    " Rcall __hbusx__wait_for_idle_",
    " bset.w I2C1CON,#PP_ACKDT",
    " bset.w I2C1CON,#PP_ACKEN",
    " Btsc.w I2C1CON,#PP_ACKEN",
    " Bra $ - 2",
    " Return",
    ".global _hbusx__send_ack",
    "_hbusx__send_ack:",
    " Rcall __hbusx__wait_for_idle_",
    " bclr.w I2C1CON,#PP_ACKDT",
    " bset.w I2C1CON,#PP_ACKEN",
    " Btsc.w I2C1CON,#PP_ACKEN",
    " Bra $ - 2",
    " Return",
    ".global _hbusx__send_start",
    "_hbusx__send_start:",
    " bset.w TRISB,#8",
    " bset.w TRISB,#9",
    " Rcall __hbusx__wait_for_idle_",
    " bset.w I2C1CON,#PP_SEN",
    " Btsc.w I2C1CON,#PP_SEN",
    " Bra $ - 2",
    " Return",
    ".global _hbusx__send_restart",
    "_hbusx__send_restart:",
    " Rcall __hbusx__wait_for_idle_",
    " bset.w I2C1CON,#PP_RSEN",
    " Btsc.w I2C1CON,#PP_RSEN",
    " Bra $ - 2",
    " Return",
    ".global _hbusx__send_stop",
    "_hbusx__send_stop:",
    " Rcall __hbusx__wait_for_idle_",
    " bset.w I2C1CON,#PP_PEN",
    " Btsc.w I2C1CON,#PP_PEN",
    " Bra $ - 2",
    " bclr.b BPF,#6",
    " bclr.b BPF,#7",
    " bclr.b BPF,#5",
    " bset.b BPF,#2",
    " Return",
    ".global _hbusx__WriteByte",
    "_hbusx__WriteByte:",
    " Mov.w W0,I2C1TRN",
    " Btsc.w I2C1STAT,#PP_TBF",
    " Bra $ - 2",
    " Bra __hbusx__wait_for_idle_",
};

TEST(SimI2c, TheLibrarysWriteAndReadRunAgainstAStretchingSlave) {
    // The start-up's set-up (400 kHz from a 4 MHz instruction clock), then a one-byte write
    // to address 5 of the device at 0xA0, and a read of two bytes from there: the first
    // acknowledged, the second not, then a stop.
    const Lines body =
        registers + Lines{" mov #8, w0", " mov w0, I2C1BRG", " mov #0xC620, w0", " mov w0, I2C1CON",
                          " clr.b BPF",
                          // HBUSOUT 0xA0, 5, [0x42]
                          " mov #0xA0, w0", " call hbusout__with_start_or_stop", " mov #5, w0",
                          " call hbusout__with_start_or_stop", " mov #0x42, w0",
                          " call hbusout__with_stop", " mov PP4, w7",
                          // The read: control byte, address, a byte with an acknowledge, a byte
                          // without, then a not-acknowledge and a stop.
                          " mov #0xA0, w0", " call hbusout__with_start_or_stop", " mov #5, w0",
                          " call hbusout__with_start_or_stop", " call hbusin__no_stop",
                          " mov w0, w8", " call hbusin__no_stop_ack", " mov w0, w9",
                          " call _hbusx__send_nack", " call _hbusx__send_stop"};
    for (const char* device : {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"}) {
        SCOPED_TRACE(device);
        Asm_program p(body, library, device);
        sim::Machine& m = p.machine();
        pull_up(m, scl1, sda1);
        Slave slave(scl1, sda1, 0x50);
        slave.replies = {0x33, 0x44};
        slave.stretch = 50;
        slave.connect(m.board());
        ASSERT_EQ(p.run().kind, sim::Stop_kind::self_loop);
        EXPECT_EQ(slave.log, " S A0+ 05+ 42+ P S A0+ 05+ S A1+ <33+ <44- P");
        EXPECT_EQ(m.w(8), 0x33);
        EXPECT_EQ(m.w(9), 0x44);
        EXPECT_EQ(m.w(7) & 1, 0) << "the write reported done";
        EXPECT_EQ(m.peek_word(i2c1con) & 0x1F, 0);
        EXPECT_EQ(m.peek_word(i2c1stat) & (iwcol | bcl | i2cov | tbf | trstat), 0);
        EXPECT_NE(m.peek_word(i2c1stat) & p_bit, 0);
        EXPECT_TRUE(m.board().level(scl1) && m.board().level(sda1)) << "the bus left idle";
        EXPECT_TRUE(m.board().contentions().empty());
        m.board().detach(slave);
    }
}

TEST(SimI2c, AcknowledgeStatusIsTheSlavesNinthBit) {
    struct Case {
        std::uint16_t control;
        std::uint16_t ackstat;
        const char* log;
    };
    const Case cases[] = {{0xA0, 0, " S A0+"}, {0xB0, ackstat, " S B0-"}, {0xA1, 0, " S A1+"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        Asm_program p(enabled(brg12, start + Lines{" mov #" + std::to_string(c.control) + ", w0",
                                                   " mov w0, I2C1TRN", " btsc I2C1STAT, #14",
                                                   " bra $-2", " mov I2C1STAT, w1"}));
        sim::Machine& m = p.machine();
        pull_up(m, scl1, sda1);
        Slave slave(scl1, sda1, 0x50);
        slave.connect(m.board());
        ASSERT_EQ(p.run().kind, sim::Stop_kind::self_loop);
        EXPECT_EQ(m.w(1) & ackstat, c.ackstat);
        EXPECT_EQ(slave.log, c.log);
        m.board().detach(slave);
    }
}

TEST(SimI2c, ASlaveHoldingTheClockLengthensTheNinthClock) {
    // The eighth clock falls, the slave holds SCL; the module's release waits for the line,
    // and the high half counts from the line's rise.
    struct Case {
        std::uint64_t stretch;
        std::uint64_t ninth_low;
    };
    for (const Case c : {Case{0, 6}, Case{40, 40}, Case{3, 6}}) {
        SCOPED_TRACE(c.stretch);
        Asm_program p(enabled(brg12, start + Lines{" mov #0xA0, w0", " mov w0, I2C1TRN",
                                                   " btsc I2C1STAT, #14", " bra $-2"}));
        sim::Machine& m = p.machine();
        pull_up(m, scl1, sda1);
        Slave slave(scl1, sda1, 0x50);
        slave.stretch = c.stretch;
        slave.connect(m.board());
        ASSERT_EQ(p.run().kind, sim::Stop_kind::self_loop);
        const std::vector<Edge> scl = edges(m, scl1);
        ASSERT_EQ(scl.size(), 19u);
        const Edge eighth_fall = scl[16], ninth_rise = scl[17], ninth_fall = scl[18];
        EXPECT_EQ(ninth_rise.cycle - eighth_fall.cycle, c.ninth_low);
        EXPECT_EQ(ninth_fall.cycle - ninth_rise.cycle, 7u);
        EXPECT_EQ(scl[15].cycle - scl[14].cycle, 6u) << "the eighth clock's low half as usual";
        EXPECT_EQ(slave.log, " S A0+");
        m.board().detach(slave);
    }
}

TEST(SimI2c, AByteWrittenWhileTheModuleIsBusySetsIwcol) {
    struct Case {
        const char* name;
        Lines program;
        std::uint16_t iwcol;
        const char* log;
    };
    const Case cases[] = {
        // During the start: not taken, nothing is sent.
        {"during the start",
         enabled(brg12, {" bset I2C1CON, #0", " mov #0xA0, w0", " mov w0, I2C1TRN",
                         " btsc I2C1CON, #0", " bra $-2", " mov I2C1STAT, w1"}),
         iwcol, " S"},
        // While the byte before is being shifted out: the first goes on, the second is lost.
        {"during the eight bits",
         enabled(brg12, start + Lines{" mov #0xA0, w0", " mov w0, I2C1TRN", " mov #0x11, w0",
                                      " mov w0, I2C1TRN", " btsc I2C1STAT, #14", " bra $-2",
                                      " mov I2C1STAT, w1"}),
         iwcol, " S A0+"},
        // During the acknowledge clock of the byte before: taken, sent after it.
        {"during the acknowledge clock",
         enabled(brg12, start + Lines{" mov #0xA0, w0", " mov w0, I2C1TRN", " btsc I2C1STAT, #0",
                                      " bra $-2", " mov #0x11, w0", " mov w0, I2C1TRN",
                                      " btsc I2C1STAT, #0", " bra $-2", " btsc I2C1STAT, #14",
                                      " bra $-2", " mov I2C1STAT, w1"}),
         0, " S A0+ 11+"},
        // And cleared by the program.
        {"cleared",
         enabled(brg12,
                 {" bset I2C1CON, #0", " mov #0xA0, w0", " mov w0, I2C1TRN", " btsc I2C1CON, #0",
                  " bra $-2", " bclr I2C1STAT, #7", " mov I2C1STAT, w1"}),
         0, " S"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Asm_program p(c.program);
        sim::Machine& m = p.machine();
        pull_up(m, scl1, sda1);
        Slave slave(scl1, sda1, 0x50);
        slave.connect(m.board());
        ASSERT_EQ(p.run().kind, sim::Stop_kind::self_loop);
        m.settle(1000);
        EXPECT_EQ(m.w(1) & iwcol, c.iwcol);
        EXPECT_EQ(slave.log, c.log);
        EXPECT_EQ(m.peek_word(i2c1stat) & (tbf | trstat), 0);
        m.board().detach(slave);
    }
}

TEST(SimI2c, AByteReceivedBeforeTheLastWasReadSetsI2cov) {
    // Addressed for reading, the slave sends 0x33 then 0x44; the module acknowledges the first.
    struct Case {
        const char* name;
        Lines between; // after the first byte's acknowledge
        std::uint16_t rcv, stat;
    };
    const Case cases[] = {
        {"read between", {" mov I2C1RCV, w2"}, 0x44, rbf},
        {"not read", {}, 0x33, rbf | i2cov},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Lines receive = {" bset I2C1CON, #3", " btsc I2C1CON, #3", " bra $-2"};
        const Lines ack = {" bclr I2C1CON, #5", " bset I2C1CON, #4", " btsc I2C1CON, #4",
                           " bra $-2"};
        Asm_program p(enabled(
            brg12,
            start + Lines{" mov #0xA1, w0", " mov w0, I2C1TRN", " btsc I2C1STAT, #14", " bra $-2"} +
                receive + ack + c.between + receive +
                Lines{" mov I2C1STAT, w3", " mov I2C1RCV, w4", " mov I2C1STAT, w5"}));
        sim::Machine& m = p.machine();
        pull_up(m, scl1, sda1);
        Slave slave(scl1, sda1, 0x50);
        slave.replies = {0x33, 0x44};
        slave.connect(m.board());
        ASSERT_EQ(p.run().kind, sim::Stop_kind::self_loop);
        EXPECT_EQ(m.w(3) & (rbf | i2cov), c.stat);
        EXPECT_EQ(m.w(4), c.rcv);
        EXPECT_EQ(m.w(5) & rbf, 0) << "reading I2CxRCV empties it";
        EXPECT_EQ(m.w(5) & i2cov, c.stat & i2cov) << "I2COV stays until the program clears it";
        m.board().detach(slave);
    }
}

TEST(SimI2c, ALowLineWhereTheModuleReleasedItIsABusCollision) {
    struct Case {
        const char* name;
        Lines program;
        bool hold_sda_from_reset; // else from the start's end on
    };
    const Case cases[] = {
        // SDA low before the start: the bus is not idle.
        {"start", enabled(brg12, {" bset I2C1CON, #0", " nop", " mov I2C1STAT, w1"}), true},
        // A 1 sent where another device holds SDA low: arbitration lost at the first clock.
        {"transmit",
         enabled(brg12, start + Lines{" mov #0x80, w0", " mov w0, I2C1TRN", " repeat #40", " nop",
                                      " mov I2C1STAT, w1"}),
         false},
        // A stop whose released SDA stays low.
        {"stop",
         enabled(brg12,
                 start + Lines{" bset I2C1CON, #2", " repeat #40", " nop", " mov I2C1STAT, w1"}),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Asm_program p(c.program);
        sim::Machine& m = p.machine();
        pull_up(m, scl1, sda1);
        Reactor other;
        m.board().attach(other, {scl1, sda1});
        other.react = [&](Board& b, const Pin_change& change) {
            if (change.pin == scl1 && !change.level && !c.hold_sda_from_reset)
                b.drive(other, sda1, Drive::low);
        };
        m.reset();
        if (c.hold_sda_from_reset) m.board().drive(other, sda1, Drive::low);
        ASSERT_EQ(m.run().kind, sim::Stop_kind::self_loop);
        EXPECT_NE(m.w(1) & bcl, 0);
        EXPECT_EQ(m.w(1) & (tbf | trstat), 0);
        EXPECT_EQ(m.peek_word(i2c1con) & 0x1F, 0) << "what ran is dropped";
        EXPECT_TRUE(m.board().level(scl1)) << "the module let go of SCL";
        EXPECT_EQ(m.board().next_event(), ~std::uint64_t{0});
        m.board().detach(other);
    }
}

TEST(SimI2c, ResetAndDisablingGiveTheLinesBack) {
    Asm_program p(
        enabled(brg12, start + Lines{" mov #0x1234, w0", " mov w0, I2C1ADD", " mov w0, I2C1MSK"}));
    sim::Machine& m = p.machine();
    pull_up(m, scl1, sda1);
    ASSERT_EQ(p.run().kind, sim::Stop_kind::self_loop);
    EXPECT_FALSE(m.board().level(scl1)) << "the module holds SCL after the start";
    EXPECT_EQ(m.peek_word(0x020A), 0x0234) << "I2CxADD keeps 10 bits";
    EXPECT_EQ(m.peek_word(i2c1brg), brg12);
    m.reset();
    for (const std::uint16_t address : {i2c1con, i2c1stat, i2c1brg, i2c1rcv})
        EXPECT_EQ(m.peek_word(address), 0) << address;
    EXPECT_EQ(m.peek_word(i2c1trn), 0x00FF);
    EXPECT_TRUE(m.board().level(scl1) && m.board().level(sda1));
    EXPECT_FALSE(m.board().claimed(scl1) || m.board().claimed(sda1));

    // Clearing I2CEN in the middle of a byte: the port has the pins again.
    Asm_program q(enabled(brg12, start + Lines{" mov #0x00, w0", " mov w0, I2C1TRN", " nop", " nop",
                                               " clr I2C1CON", " mov I2C1STAT, w1"}));
    sim::Machine& n = q.machine();
    pull_up(n, scl1, sda1);
    ASSERT_EQ(q.run().kind, sim::Stop_kind::self_loop);
    EXPECT_FALSE(n.board().claimed(scl1) || n.board().claimed(sda1));
    EXPECT_TRUE(n.board().level(scl1) && n.board().level(sda1));
    EXPECT_EQ(n.w(1) & (tbf | trstat), 0);
    EXPECT_EQ(n.board().next_event(), ~std::uint64_t{0});
}

TEST(SimI2c, I2c2DrivesItsOwnPinsWhereTheDeviceHasIt) {
    const Lines body = {" mov #12, w0",    " mov w0, 0x0214",  " mov #0x8001, w0",
                        " mov w0, 0x0216", " btsc 0x0216, #0", " bra $-2",
                        " mov 0x0216, w1"};
    Asm_program p(body, {}, "24FJ64GA002");
    sim::Machine& m = p.machine();
    pull_up(m, scl2, sda2);
    pull_up(m, scl1, sda1);
    ASSERT_EQ(p.run().kind, sim::Stop_kind::self_loop);
    EXPECT_EQ(m.w(1), 0x8000) << "SEN cleared by the start";
    EXPECT_EQ(edges(m, sda2).size(), 1u);
    EXPECT_EQ(edges(m, scl2).size(), 1u);
    EXPECT_TRUE(edges(m, scl1).empty() && edges(m, sda1).empty());

    // The others have no I2C2: its addresses are plain memory.
    for (const char* device : {"24HJ128GP502", "33FJ128GP802"}) {
        SCOPED_TRACE(device);
        Asm_program q({" mov #0x8001, w0", " mov w0, 0x0216", " mov 0x0216, w1"}, {}, device);
        sim::Machine& n = q.machine();
        pull_up(n, scl2, sda2);
        ASSERT_EQ(q.run().kind, sim::Stop_kind::self_loop);
        EXPECT_EQ(n.w(1), 0x8001);
        EXPECT_TRUE(n.board().level_events().empty());
    }
}

} // namespace
