// The serial input routines run alone on the simulator, the library's own text behind the
// calls: the UART receives read bytes a sender puts on the UART's line (with wrong parity, an
// overrun, a framing error), RSIN reads frames driven onto its pin at the baud, true and
// inverted, from a sender off the rate; the time-outs are measured in cycles; the receive
// dispatcher reaches each source by its selector; the number routines read digits through the
// UART with its time-out and parity.

#include "compiler/library/Serial_receive_routines.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/library/Delay_routines.h"
#include "compiler/library/Library_generator.h"
#include "compiler/library/Number_input_routines.h"
#include "compiler/library/Serial_routines.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/shell/State_creation.h"
#include "support/Run_generated.h"
#include "support/Serial_test_registers.h"
#include "support/Symbol_fixture.h"
#include "support/Waveforms.h"
#include "tools/sim/Board.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

class SerialReceiveRoutines : public ::testing::Test {
  protected:
    void SetUp() override {
        create_compile_state();
        reset_library_routine_state();
        max_repeat_count = 0x3FFF;
        watchdog = 0;
    }
    void TearDown() override { release_compile_state(); }
};

// Values the caller leaves in the registers every receive keeps.
const std::vector<Preset> kept_registers = {{"W1", 0x1111}, {"W2", 0x2222}, {"W3", 0x3333},
                                            {"W5", 0x5555}, {"W6", 0x6666}, {"W7", 0x7777}};

// What each receive returned, and the cycles from the call to the return.
struct Received {
    std::uint16_t w0;
    bool carry;
    std::uint16_t w4;
    std::uint64_t cycles;
};

// A program that receives count times through the routine: __arm (the test's sender) runs
// first; before each receive W0 holds 0x77AA (its high byte must stay), W4 0 and PRTA1 the
// time-out; __got records what came back. busy: cycles the program spends before each
// receive.
struct Receive_run {
    std::function<void(sim::Machine&)> arm;
    std::vector<Received> got;
    std::uint64_t marked = 0;

    std::vector<Host_routine> hosts(const Host_routine& text) {
        return {text,
                {"__arm", [this](sim::Machine& m) { arm(m); }},
                {"__mark", [this](sim::Machine& m) { marked = m.cycles(); }},
                {"__got", [this](sim::Machine& m) {
                     got.push_back({m.w(0), (m.sr() & 1) != 0, m.w(4), m.cycles() - marked});
                 }}};
    }
    std::vector<unsigned> bytes() const {
        std::vector<unsigned> out;
        for (const Received& r : got) out.push_back(r.w0 & 0xFF);
        return out;
    }
};

std::function<void()> receives(const std::string& routine, int count, int timeout = -1,
                               int busy = 0, const std::function<void()>& setup = {}) {
    return [=] {
        declare_serial_test_registers();
        if (setup) setup();
        emit_instruction("Call __arm");
        emit_instruction("Mov.w #" + std::to_string(count) + ",W11");
        emit_label("rx_loop");
        if (busy > 0) {
            emit_instruction("Repeat #" + std::to_string(busy - 2));
            emit_instruction("Nop");
        }
        if (timeout >= 0) {
            emit_instruction("Mov.w #" + std::to_string(timeout) + ",W0");
            emit_instruction("Mov.w W0,PRTA1");
        }
        emit_instruction("Mov.w #0x77AA,W0");
        emit_instruction("Clr.w W4");
        emit_instruction("Call __mark");
        emit_instruction("Call " + routine);
        emit_instruction("Call __got");
        emit_instruction("Dec.w W11,W11");
        emit_instruction("Bra NZ,rx_loop");
    };
}

const std::vector<Fixture_variable> prta = {{"PRTA1", type_word, 0x900}};

// ---- The UARTs ----

struct Uart_settings {
    int uart = 1;
    double xtal = 8;
    int parity = -1; // -1 none, 1 even, 0 odd
    bool clear = true;
    int watchdog = 0;
};

// The UART on at 9600 baud (16 x (BRG + 1) cycles a bit), receiving only.
std::function<void()> uart_on(int uart, double xtal) {
    return [uart, xtal] {
        const std::string u = "U" + std::to_string(uart);
        const long brg = std::lround(xtal * 1e6 * 0.5 / (16 * 9600)) - 1;
        emit_instruction("Mov.w #" + std::to_string(brg) + ",W0");
        emit_instruction("Mov.w W0," + u + "BRG");
        emit_instruction("Mov.w #0x8000,W0");
        emit_instruction("Mov.w W0," + u + "MODE");
    };
}

std::uint64_t uart_bit_cycles(double xtal) {
    return 16u * static_cast<std::uint64_t>(std::lround(xtal * 1e6 * 0.5 / (16 * 9600)));
}

// The settings are applied in the program's pass, after the fixture's pass-start defaults.
Host_routine uart_receive_text(const Uart_settings& s) {
    return {"__hrsin" + std::to_string(s.uart), {}, [s] {
                xtal_mhz = s.xtal;
                watchdog = s.watchdog;
                ms_loop_count = static_cast<std::int32_t>(std::trunc(125.0 * s.xtal * 0.5 - 1.0));
                hserial_clear = s.clear ? 1 : 0;
                hserial2_clear = s.clear ? 1 : 0;
                const std::string parity = "__hserial" + std::to_string(s.uart) + "_calc_parity";
                if (s.parity >= 0) {
                    hserial_parity = s.parity;
                    hserial2_parity = s.parity;
                    request_library_routine(parity);
                }
                if (s.uart == 1) {
                    write_hrsin1_timeout_routine();
                    write_hrsin1_routine();
                    write_hrsin1_getbyte_routine();
                    if (s.parity >= 0) write_hserial1_calc_parity_routine();
                } else {
                    write_hrsin2_timeout_routine();
                    write_hrsin2_routine();
                    write_hrsin2_getbyte_routine();
                    if (s.parity >= 0) write_hserial2_calc_parity_routine();
                }
            }};
}

std::string uart_routine(int uart, bool timeout) {
    return "__hrsin" + std::to_string(uart) + (timeout ? "__to" : "");
}

// Bytes arriving apart and back to back: each is returned in order with the carry set, W0's
// high byte and the other registers as they were, by both receives of both UARTs.
TEST_F(SerialReceiveRoutines, TheUartReceivesReturnEveryByteInOrder) {
    const std::string bytes = {'\x41', '\x00', '\xFF', '\x5A', '\xA5', '\x0D', '\x0A', '\x80'};
    for (const int uart : {1, 2})
        for (const bool timeout : {false, true}) {
            const std::string what = uart_routine(uart, timeout);
            Receive_run run;
            run.arm = [&](sim::Machine& m) {
                m.board().set_clock(4e6);
                m.queue_uart_receive(uart, bytes.substr(0, 4), 0, std::nullopt, 3);
                m.queue_uart_receive(uart, bytes.substr(4));
            };
            Generated_program program(prta,
                                      receives(what, static_cast<int>(bytes.size()),
                                               timeout ? 50 : -1, 0, uart_on(uart, 8)),
                                      run.hosts(uart_receive_text({uart, 8})));
            program.run(kept_registers);
            ASSERT_EQ(run.got.size(), bytes.size()) << what;
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                EXPECT_EQ(run.got[i].w0, 0x7700 | static_cast<unsigned char>(bytes[i]))
                    << what << " byte " << i;
                EXPECT_TRUE(run.got[i].carry) << what << " byte " << i;
                EXPECT_EQ(run.got[i].w4, 0) << what << ": W4 without parity";
            }
            expect_registers_kept(program, kept_registers, what);
        }
}

// Seven data bits and bit 7 the parity: a byte of right parity comes back without bit 7 and
// bit 0 of W4 clear, one of wrong parity with it set, for even and odd parity and every count
// of ones.
TEST_F(SerialReceiveRoutines, TheParityCheckSetsBitZeroOfW4ForAWrongParityBit) {
    std::string bytes;
    std::vector<bool> wrong;
    for (unsigned v : {0x00u, 0x01u, 0x03u, 0x07u, 0x2Au, 0x55u, 0x7Fu, 0x40u})
        for (const bool w : {false, true}) {
            bytes.push_back(static_cast<char>(v));
            wrong.push_back(w);
        }
    for (const int sense : {1, 0}) {
        const std::string what = sense == 1 ? "even" : "odd";
        std::string sent;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const unsigned v = static_cast<unsigned char>(bytes[i]);
            const unsigned ones = static_cast<unsigned>(__builtin_popcount(v));
            unsigned bit7 = sense == 1 ? ones % 2 : 1 - ones % 2;
            if (wrong[i]) bit7 ^= 1;
            sent.push_back(static_cast<char>(v | bit7 << 7));
        }
        Receive_run run;
        run.arm = [&](sim::Machine& m) {
            m.board().set_clock(4e6);
            m.queue_uart_receive(1, sent);
        };
        Generated_program program(
            prta, receives("__hrsin1__to", static_cast<int>(sent.size()), 50, 0, uart_on(1, 8)),
            run.hosts(uart_receive_text({1, 8, sense})));
        program.run(kept_registers);
        ASSERT_EQ(run.got.size(), sent.size()) << what;
        for (std::size_t i = 0; i < sent.size(); ++i) {
            EXPECT_EQ(run.got[i].w0, 0x7700 | static_cast<unsigned char>(bytes[i])) << what << i;
            EXPECT_EQ((run.got[i].w4 & 1) != 0, wrong[i]) << what << " byte " << i;
            EXPECT_TRUE(run.got[i].carry) << what;
        }
        expect_registers_kept(program, kept_registers, what);
    }
}

// Six bytes arrive while the program is busy: the fifth overruns the receiver. With the clear
// (the default) the receive clears the overrun, and bytes sent after it are received; without
// it the overrun stays, the four held bytes are read and nothing after them comes.
TEST_F(SerialReceiveRoutines, TheClearOfAnOverrunLetsReceptionGoOn) {
    const std::uint64_t bit = uart_bit_cycles(8);
    for (const bool clear : {true, false}) {
        const std::string what = clear ? "clear" : "no clear";
        Receive_run run;
        bool armed = false;
        // Armed once, by the first call.
        run.arm = [&](sim::Machine& m) {
            if (armed) return;
            armed = true;
            m.board().set_clock(4e6);
            m.queue_uart_receive(1, "ABCDEF");
            m.queue_uart_receive(1, "xyz", 0, m.cycles() + 80 * bit, 2);
        };
        // The first receive waits until all six have arrived; the first three after it come.
        const std::function<void()> program_text = [] {
            declare_serial_test_registers();
            uart_on(1, 8)();
            emit_instruction("Call __arm");
            // Three cycles a pass.
            emit_instruction("Mov.w #" + std::to_string(65 * uart_bit_cycles(8) / 3) + ",W8");
            emit_label("busy");
            emit_instruction("Dec.w W8,W8");
            emit_instruction("Bra NZ,busy");
            receives("__hrsin1__to", 5, 20)();
        };
        Generated_program program(
            prta, [&] { program_text(); }, run.hosts(uart_receive_text({1, 8, -1, clear})));
        program.run(kept_registers);
        ASSERT_EQ(run.got.size(), 5u) << what;
        std::string text;
        for (const Received& r : run.got)
            if (r.carry) text.push_back(static_cast<char>(r.w0 & 0xFF));
        EXPECT_EQ(text, clear ? "xyz" : "ABCD") << what;
    }
}

// A byte with a framing error is taken as sampled, and the bytes after it come in whole.
TEST_F(SerialReceiveRoutines, AFramingErrorDoesNotStopReception) {
    Receive_run run;
    run.arm = [&](sim::Machine& m) {
        m.board().set_clock(4e6);
        m.queue_uart_receive(1, "1");
        m.queue_uart_receive(1, "\x55", 9600 * 0.85);
        m.queue_uart_receive(1, "23", 0, std::nullopt, 2);
    };
    Generated_program program(prta, receives("__hrsin1__to", 4, 50, 0, uart_on(1, 8)),
                              run.hosts(uart_receive_text({1, 8})));
    program.run(kept_registers);
    ASSERT_EQ(run.got.size(), 4u);
    EXPECT_EQ(run.got[0].w0 & 0xFF, '1');
    EXPECT_TRUE(run.got[1].carry);
    EXPECT_EQ(run.got[2].w0 & 0xFF, '2');
    EXPECT_EQ(run.got[3].w0 & 0xFF, '3');
}

// With nothing sent the time-out receive returns after its count of milliseconds, within 1%,
// the carry clear and W0's low byte 0; a count of 0 returns at once.
TEST_F(SerialReceiveRoutines, TheUartTimeOutLastsItsMilliseconds) {
    for (const double xtal : {8.0, 80.0})
        for (const int ms : {0, 1, 7, 25}) {
            const std::string what = std::to_string(ms) + " ms at " + std::to_string(xtal);
            Receive_run run;
            run.arm = [](sim::Machine&) {};
            // With the watchdog on its clear takes the pad's cycle.
            const int watchdog_on = ms == 7 ? 1 : 0;
            Generated_program program(
                prta, receives("__hrsin1__to", 1, ms, 0, uart_on(1, xtal)),
                run.hosts(uart_receive_text({1, xtal, -1, true, watchdog_on})));
            program.run(kept_registers);
            ASSERT_EQ(run.got.size(), 1u) << what;
            EXPECT_FALSE(run.got[0].carry) << what;
            EXPECT_EQ(run.got[0].w0, 0x7700) << what;
            const double expected = ms * xtal * 500.0;
            const auto taken = static_cast<double>(run.got[0].cycles);
            if (ms == 0)
                EXPECT_LT(taken, 40) << what;
            else
                EXPECT_NEAR(taken, expected, expected * 0.01) << what;
            expect_registers_kept(program, kept_registers, what);
        }
}

// A byte that arrives within the time-out is returned when it arrives.
TEST_F(SerialReceiveRoutines, AByteSentInTimeEndsTheWait) {
    for (const double xtal : {8.0, 80.0}) {
        const double ms = xtal * 500.0;
        Receive_run run;
        run.arm = [&](sim::Machine& m) {
            m.board().set_clock(xtal * 5e5);
            m.queue_uart_receive(1, "K", 0, m.cycles() + static_cast<std::uint64_t>(6 * ms));
        };
        Generated_program program(prta, receives("__hrsin1__to", 2, 10, 0, uart_on(1, xtal)),
                                  run.hosts(uart_receive_text({1, xtal})));
        program.run(kept_registers);
        ASSERT_EQ(run.got.size(), 2u);
        EXPECT_TRUE(run.got[0].carry);
        EXPECT_EQ(run.got[0].w0, 0x7700 | 'K');
        const double frame = 10.0 * static_cast<double>(uart_bit_cycles(xtal));
        EXPECT_NEAR(static_cast<double>(run.got[0].cycles), 6 * ms + frame, 60);
        // The next one times out after its whole count.
        EXPECT_FALSE(run.got[1].carry);
        EXPECT_NEAR(static_cast<double>(run.got[1].cycles), 10 * ms, 10 * ms * 0.01);
    }
}

// ---- RSIN ----

constexpr int rsin_bit = 4;

// Holds a pin at its idle level and plays level changes onto it: each drive, when it takes
// effect, schedules the next.
class Line_player : public sim::Pin_device {
  public:
    Line_player(sim::Pin pin, bool idle, std::vector<sim::Level_event> events)
        : pin_(pin), idle_(idle), events_(std::move(events)) {}
    void start(sim::Board& board) {
        board.attach(*this, {pin_});
        board.drive(*this, pin_, idle_ ? sim::Drive::high : sim::Drive::low);
        next_ = 0;
        schedule(board);
    }
    void on_change(sim::Board& board, const sim::Pin_change& change) override {
        if (change.pin == pin_ && board.pending_drive(*this, pin_) == 0) schedule(board);
    }

  private:
    void schedule(sim::Board& board) {
        while (next_ < events_.size() && events_[next_].cycle <= board.now()) ++next_;
        if (next_ >= events_.size()) return;
        const sim::Level_event& e = events_[next_++];
        board.drive_at(*this, pin_, e.level ? sim::Drive::high : sim::Drive::low, e.cycle);
    }
    sim::Pin pin_;
    bool idle_;
    std::vector<sim::Level_event> events_;
    std::size_t next_ = 0;
};

struct Rsin_settings {
    int mode = 1;
    double xtal = 8;
    std::uint32_t baud = 9600;
    std::uint32_t timeout_ms = 10000;
};

Host_routine rsin_text(const Rsin_settings& s) {
    return {"__rsin", {}, [s] {
                xtal_mhz = s.xtal;
                rsin_mode = s.mode;
                rsin_pin = {"PORTB", rsin_bit};
                serial_baud = s.baud;
                rsin_timeout = s.timeout_ms;
                request_library_routine("__rsin__to");
                write_rsin_timeout_routine();
                write_rsin_routine();
                write_rsin_getbyte_routine();
                write_serial_bit_delay_routine();
                if (is_library_routine_required("__delay__cycles_")) write_delay_cycles_routine();
            }};
}

// Frames at the sender's rate, off the declared baud by a part, each after a gap of a bit and
// a half, the first a few milliseconds in.
std::vector<sim::Level_event> rsin_frames(const std::vector<unsigned>& bytes, double fcy,
                                          double baud, double off, bool inverted,
                                          std::uint64_t from) {
    const double bit = fcy / (baud * (1 + off));
    std::vector<waves::Async_send> sends;
    for (const unsigned b : bytes) sends.push_back({b, static_cast<std::uint64_t>(1.5 * bit), bit});
    return waves::encode_async({'B', rsin_bit}, {.cycles_per_bit = bit, .inverted = inverted}, from,
                               sends);
}

// Every byte at 1200 to 19200 baud on 8 and 80 MHz, from a sender 2% slow or fast or on the
// rate, the level senses and the two receives taking turns; W0's high byte and the registers
// kept. The samples fall a quarter into each bit, so a slow sender leaves the least margin.
TEST_F(SerialReceiveRoutines, RsinReadsFramesAtTheBaudFromASenderOffTheRate) {
    const std::vector<unsigned> bytes = {0x55, 0x01, 0xFE, 0x80};
    int turn = 0;
    for (const double xtal : {8.0, 80.0})
        for (const std::uint32_t baud : {1200u, 2400u, 9600u, 19200u})
            for (const double off : {-0.02, 0.0, 0.02}) {
                const int mode = turn % 2;
                const bool timeout = turn / 2 % 2 == 1;
                ++turn;
                const std::string what = std::to_string(baud) + " baud at " + std::to_string(xtal) +
                                         " MHz, mode " + std::to_string(mode) + ", off " +
                                         std::to_string(off) + (timeout ? ", time-out" : "");
                reset_library_routine_state();
                const double fcy = xtal * 5e5;
                Line_player player({'B', rsin_bit}, mode == 0,
                                   rsin_frames(bytes, fcy, baud, off, mode == 1, 200));
                Receive_run run;
                run.arm = [&](sim::Machine& m) { player.start(m.board()); };
                Generated_program program(
                    {}, receives(timeout ? "__rsin__to" : "__rsin", static_cast<int>(bytes.size())),
                    run.hosts(rsin_text({mode, xtal, baud})));
                program.run(kept_registers);
                Generated_program::machine().board().detach(player);
                EXPECT_EQ(run.bytes(), bytes) << what;
                for (const Received& r : run.got) {
                    EXPECT_EQ(r.w0 >> 8, 0x77) << what;
                    EXPECT_TRUE(r.carry) << what;
                }
                expect_registers_kept(program, kept_registers, what);
            }
}

// With no start bit the time-out receive returns after RSIN_TIMEOUT milliseconds (its pass of
// seven cycles counted a little over a millisecond), the carry clear and W0 as it was; 0
// returns at the first poll; a byte sent in time is received.
TEST_F(SerialReceiveRoutines, TheRsinTimeOutLastsItsMilliseconds) {
    for (const double xtal : {8.0, 80.0})
        for (const std::uint32_t ms : {0u, 1u, 12u}) {
            const std::string what = std::to_string(ms) + " ms at " + std::to_string(xtal);
            reset_library_routine_state();
            // The terminal holds the line at its idle level.
            Line_player idle({'B', rsin_bit}, true, {});
            Receive_run run;
            run.arm = [&](sim::Machine& m) { idle.start(m.board()); };
            Generated_program program({}, receives("__rsin__to", 1),
                                      run.hosts(rsin_text({0, xtal, 9600, ms})));
            program.run(kept_registers);
            Generated_program::machine().board().detach(idle);
            ASSERT_EQ(run.got.size(), 1u) << what;
            EXPECT_FALSE(run.got[0].carry) << what;
            EXPECT_EQ(run.got[0].w0, 0x77AA) << what << ": W0 as it was";
            const double expected = ms * xtal * 500.0;
            const auto taken = static_cast<double>(run.got[0].cycles);
            if (ms == 0)
                EXPECT_LT(taken, 30) << what;
            else {
                EXPECT_GE(taken, expected) << what;
                EXPECT_NEAR(taken, expected, expected * 0.02) << what;
            }
            expect_registers_kept(program, kept_registers, what);
        }
    // 'Q' starting 3 ms in, with 5 ms allowed.
    reset_library_routine_state();
    const double fcy = 4e6;
    Line_player player({'B', rsin_bit}, true, rsin_frames({'Q'}, fcy, 9600, 0, false, 12000));
    Receive_run run;
    run.arm = [&](sim::Machine& m) { player.start(m.board()); };
    Generated_program program({}, receives("__rsin__to", 2), run.hosts(rsin_text({0, 8, 9600, 5})));
    program.run(kept_registers);
    Generated_program::machine().board().detach(player);
    ASSERT_EQ(run.got.size(), 2u);
    EXPECT_TRUE(run.got[0].carry);
    EXPECT_EQ(run.got[0].w0, 0x7700 | 'Q');
    EXPECT_FALSE(run.got[1].carry);
}

// ---- The receive dispatcher ----

// Bits 0 to 9 of the selector reach RSIN and the UART receives, and the whole values the
// program's own INRESERVE routines, with and without a time-out.
TEST_F(SerialReceiveRoutines, TheReceiveDispatcherReachesEachSource) {
    const char* bit_targets[] = {"__rsin",   "__rsin__to",   "__hrsin1", "__hrsin1__to",
                                 "__hrsin2", "__hrsin2__to", "__hrsin3", "__hrsin3__to",
                                 "__hrsin4", "__hrsin4__to"};
    const struct {
        const char* target;
        unsigned value;
    } reserved[] = {{"__reserved__in1", 31},       {"__reserved__in2", 47},
                    {"__reserved__in3", 79},       {"__reserved__in4", 143},
                    {"__reserved__in1__to", 655},  {"__reserved__in2__to", 1679},
                    {"__reserved__in3__to", 3727}, {"__reserved__in4__to", 7823}};
    std::vector<std::string> reached;
    std::vector<Host_routine> routines;
    auto reach = [&reached](const char* t) {
        return Host_routine{t, [&reached, t](sim::Machine&) { reached.push_back(t); }};
    };
    for (const char* t : bit_targets) routines.push_back(reach(t));
    for (const auto& r : reserved) routines.push_back(reach(r.target));
    routines.push_back({"__receive__byte_", {}, [&bit_targets] {
                            for (const char* t : bit_targets) request_library_routine(t);
                            reserved_input_branch.fill(1);
                            reserved_input_timeout_branch.fill(1);
                            write_receive_byte_routine();
                        }});
    Generated_program program(
        {{"__ISM", type_word, 0x900}}, [] { emit_instruction("Call __receive__byte_"); }, routines);
    for (int bit = 0; bit <= 9; ++bit) {
        reached.clear();
        program.run({{"__ISM", 1u << bit}});
        EXPECT_EQ(reached, std::vector<std::string>{bit_targets[bit]}) << "bit " << bit;
    }
    for (const auto& r : reserved) {
        reached.clear();
        program.run({{"__ISM", r.value}});
        EXPECT_EQ(reached, std::vector<std::string>{r.target}) << r.value;
    }
}

// ---- Numbers through a UART ----

Host_routine number_text(const Uart_settings& s) {
    const Host_routine uart = uart_receive_text(s);
    return {"__in__decimal_", {}, [uart] {
                request_library_routine("__hrsin1__to");
                uart.text();
                write_in_binary_routine();
                write_in_hex_routine();
                write_in_decimal_routine();
                write_in16_tail();
                write_in_decimal32_routine();
                write_in32_tail();
                write_receive_byte_routine();
            }};
}

// The characters of a number through UART 1 with its time-out: a number read to its end sets
// the carry; one cut off by the time-out returns the digits so far with the carry clear; with
// parity a wrong parity bit on any character sets bit 0 of W4, right parity leaves it clear.
TEST_F(SerialReceiveRoutines, TheNumberRoutinesReportATimeOutAndAParityError) {
    const struct {
        const char* routine;
        std::string text;
        int wrong_at; // the character sent with wrong parity, -1 none
        std::uint32_t value;
        bool carry;
    } cases[] = {
        {"__in__decimal_", "x-1234\r", -1, 0xFFFFFB2E, true},
        {"__in__decimal_", "x-1234\r", 3, 0xFFFFFB2E, true},
        {"__in__decimal_", " 98", -1, 98, false},
        {"__in__hex_", "BEEF ", 0, 0xBEEF, true},
        {"__in__binary_", "1011", 1, 11, false},
        {"__in__decimal_32", "123456789\r", 9, 123456789, true},
        {"__in__decimal_32", "4000000", -1, 4000000, false},
    };
    for (const int sense : {-1, 1}) {
        for (const auto& c : cases) {
            const std::string what = std::string(c.routine) + " \"" + c.text + "\" parity " +
                                     std::to_string(sense) + " wrong at " +
                                     std::to_string(c.wrong_at);
            if (sense < 0 && c.wrong_at >= 0) continue;
            std::string sent;
            for (std::size_t i = 0; i < c.text.size(); ++i) {
                unsigned v = static_cast<unsigned char>(c.text[i]);
                if (sense >= 0) {
                    unsigned bit7 = static_cast<unsigned>(__builtin_popcount(v)) % 2;
                    if (static_cast<int>(i) == c.wrong_at) bit7 ^= 1;
                    v |= bit7 << 7;
                }
                sent.push_back(static_cast<char>(v));
            }
            reset_library_routine_state();
            Receive_run run;
            run.arm = [&](sim::Machine& m) {
                m.board().set_clock(4e6);
                m.queue_uart_receive(1, sent, 0, std::nullopt, 1);
            };
            const bool wide = std::string(c.routine).ends_with("32");
            Generated_program program(
                {{"PRTA1", type_word, 0x900}, {"__ISM", type_word, 0x902}},
                [&] {
                    declare_serial_test_registers();
                    uart_on(1, 8)();
                    emit_instruction("Call __arm");
                    emit_instruction("Mov.w #8,W0");
                    emit_instruction("Mov.w W0,__ISM");
                    emit_instruction("Mov.w #5,W0");
                    emit_instruction("Mov.w W0,PRTA1");
                    emit_instruction("Clr.w W4");
                    emit_instruction("Call " + std::string(c.routine));
                    emit_instruction("Call __got");
                },
                run.hosts(number_text({1, 8, sense})));
            program.run({{"W5", 0x5A5A}});
            ASSERT_EQ(run.got.size(), 1u) << what;
            const sim::Machine& m = Generated_program::machine();
            const std::uint32_t value =
                wide ? (m.w(2) | static_cast<std::uint32_t>(m.w(3)) << 16) : m.w(2);
            EXPECT_EQ(value, wide ? c.value : c.value & 0xFFFF) << what;
            EXPECT_EQ(run.got[0].carry, c.carry) << what;
            if (sense >= 0) EXPECT_EQ((m.w(4) & 1) != 0, c.wrong_at >= 0) << what;
            EXPECT_EQ(m.w(5), 0x5A5A) << what << ": W5 kept";
            EXPECT_EQ(m.w(15), 0x800) << what << ": the stack even";
        }
    }
}

} // namespace
