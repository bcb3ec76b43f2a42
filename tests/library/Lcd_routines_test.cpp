// The character LCD's driver runs alone on the simulator, its own text behind the calls, on the
// three devices at the slowest to the fastest crystals, with 4- and 8-bit buses on the low and
// high bytes of port B. The levels of the LCD pins at each fall of EN are the transfers; a
// straight model of the bus protocol gives the transfers a call sequence must make and the waits
// before each. The configured delays are measured as the difference from the same run with
// both set to 0, so that each must be exactly its cycles (the microsecond delay's load and call
// costing their fixed 5 more). The code-memory text printer runs over a page crossing.

#include "compiler/library/Lcd_routines.h"

#include "Library_fixture.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Byte_dispatch_routines.h"
#include "compiler/library/Delay_routines.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/shell/State_creation.h"
#include "support/Asm_program.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr const char* devices[] = {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"};

// The equates the routines' texts name; the same addresses on the three devices.
const Lines equates = {
    " .equ wreg, 0",     " .equ wreg0, 0",     " .equ wreg2, 4",     " .equ wreg4, 8",
    " .equ wreg4h, 9",   " .equ tblpag, 0x32", " .equ trisb, 0x2c8", " .equ trisbh, 0x2c9",
    " .equ latb, 0x2cc", " .equ latbh, 0x2cd", " .equ portb, 0x2ca", " .equ portbh, 0x2cb",
    " .equ bpf, 0x900",  " .equ __osm, 0x902",
};
constexpr int results = 0xA00; // W0 after each call, a word each

struct Shape {
    const char* name;
    int interface, data_pin, rs, en, lines;
};
const Shape shapes[] = {
    {"4-bit on RB4-RB7", 4, 4, 3, 2, 2},    {"4-bit on RB0-RB3", 4, 0, 5, 6, 1},
    {"4-bit on RB8-RB11", 4, 8, 12, 13, 4}, {"8-bit on RB0-RB7", 8, 0, 8, 9, 2},
    {"8-bit on RB8-RB15", 8, 8, 2, 3, 1},
};
constexpr double crystals[] = {4, 8, 20, 40, 80};

// The data lines' lowest bit and their mask on port B.
int data_base(const Shape& s) {
    const int byte = s.data_pin >= 8 ? 8 : 0;
    if (s.interface == 8) return byte;
    return s.data_pin % 8 == 0 ? byte : byte + 4;
}
std::uint16_t data_mask(const Shape& s) {
    return static_cast<std::uint16_t>((s.interface == 8 ? 0xFF : 0x0F) << data_base(s));
}
std::uint16_t lcd_mask(const Shape& s) {
    return static_cast<std::uint16_t>(data_mask(s) | 1u << s.rs | 1u << s.en);
}

// The other pins of port B as a program leaves them: RB15 an output high, RB14 an output low,
// the rest inputs with their latches low, which the test drives high.
constexpr std::uint16_t other_outputs = 0xC000, other_latches = 0x8000;

// One transfer on the bus, and what must pass between the previous one and it.
struct Transfer {
    bool rs;
    unsigned value;                      // a nibble on the 4-bit bus, a byte on the 8-bit one
    double fixed_us = 0;                 // the waits fixed in the routine
    std::vector<std::uint32_t> delays{}; // the configured delays
};

// The protocol as the driver must put it on the wire.
class Bus_model {
  public:
    Bus_model(int interface, int lines, std::uint32_t data_us, std::uint32_t command_us)
        : four_(interface == 4), lines_(lines), data_(data_us), command_(command_us) {}

    std::vector<Transfer> out;

    void print(unsigned c) {
        if (!initialised_) initialise();
        if (pending_) {
            byte(false, c);
            wait(data_);
            wait(command_);
            pending_ = false;
        } else if ((c & 0x80) != 0) {
            pending_ = true;
        } else {
            byte(true, c);
            wait(data_);
        }
    }
    // _alcd__cls_: the state cleared, the clear command, 5 ms.
    void clear_screen() {
        initialised_ = pending_ = false;
        print(254);
        print(1);
        fixed_ += 5000;
    }

  private:
    void initialise() {
        fixed_ += 15000;
        single(four_ ? 3 : 0x33);
        wait(data_);
        fixed_ += 5000;
        single(four_ ? 3 : 0x33);
        wait(data_);
        fixed_ += 100;
        single(four_ ? 3 : 0x33);
        wait(data_);
        if (four_) {
            single(2);
            wait(data_);
        }
        const unsigned function_set = (four_ ? 0x20 : 0x30) | (lines_ == 1 ? 0 : 0x08);
        for (const unsigned command : {function_set, 0x0Cu, 0x06u}) {
            byte(false, command);
            wait(data_);
            wait(command_);
        }
        initialised_ = true;
    }
    void wait(std::uint32_t us) { delays_.push_back(us); }
    void single(unsigned value) { put(false, value); }
    void byte(bool rs, unsigned value) {
        if (four_) {
            put(rs, value >> 4);
            put(rs, value & 0xF);
        } else {
            put(rs, value);
        }
    }
    void put(bool rs, unsigned value) {
        out.push_back({rs, value, fixed_, delays_});
        fixed_ = 0;
        delays_.clear();
    }

    bool four_;
    int lines_;
    std::uint32_t data_, command_;
    bool initialised_ = false, pending_ = false;
    double fixed_ = 0;
    std::vector<std::uint32_t> delays_;
};

// A transfer seen: the cycles EN rose and fell, the last change of RS before the rise, the last
// change of RS or the data before the fall, and RS and the data at the fall.
struct Seen {
    std::uint64_t rise, fall, last_change;
    bool rs;
    unsigned value;
    std::uint64_t rs_change = 0;
};

std::vector<Seen> transfers_on(const sim::Board& board, const Shape& s, std::uint16_t start) {
    std::vector<Seen> seen;
    std::uint16_t levels = start;
    std::uint64_t rise = 0, last_change = 0, rs_change = 0;
    const std::uint16_t watched = static_cast<std::uint16_t>(data_mask(s) | 1u << s.rs);
    for (const sim::Level_event& e : board.level_events()) {
        if (e.port != 'B') continue;
        const std::uint16_t bit = static_cast<std::uint16_t>(1u << e.bit);
        const bool was = (levels & bit) != 0;
        levels = static_cast<std::uint16_t>(e.level ? levels | bit : levels & ~bit);
        if (was == e.level) continue;
        if ((watched & bit) != 0) last_change = e.cycle;
        if (e.bit == s.rs) rs_change = e.cycle;
        if (e.bit != s.en) continue;
        if (e.level) {
            rise = e.cycle;
            continue;
        }
        const unsigned value = static_cast<unsigned>(levels & data_mask(s)) >> data_base(s);
        seen.push_back({rise, e.cycle, last_change, (levels >> s.rs & 1) != 0, value, rs_change});
    }
    return seen;
}

// A call of the program: a byte to __print, or the clear-screen routine.
struct Call {
    bool clear;
    unsigned byte = 0;
};
// Text, clear and home with the command delay, a cursor command, a prefix other than 254, the
// clear-screen routine (whose prefix initialises the display again before its clear command).
const std::vector<Call> calls = {
    {false, 'H'}, {false, 'i'}, {false, 254}, {false, 1},    {false, 'A'},
    {false, 254}, {false, 2},   {false, 254}, {false, 0xC5}, {false, 'z'},
    {false, 200}, {false, 65},  {false, '~'}, {true},        {false, 'B'},
};

Lines print_library(const Shape& s, double xtal, std::uint32_t data_us, std::uint32_t command_us) {
    xtal_mhz = xtal;
    max_repeat_count = 0x3FFF;
    watchdog = 0;
    lcd_type = 0;
    lcd_interface = s.interface;
    lcd_lines = s.lines;
    lcd_dtpin = {"PORTB", s.data_pin};
    lcd_rspin = {"PORTB", s.rs};
    lcd_enpin = {"PORTB", s.en};
    lcd_dataus = data_us;
    lcd_commandus = command_us;
    reset_library_routine_state();
    library_lines.clear();
    request_library_routine("__print");
    write_alcd_cls_routine();
    write_send_byte_routine();
    write_print_routine();
    write_delay_us_routine();
    write_delay_cycles_routine();
    return {library_lines.begin(), library_lines.end()};
}

Lines calls_body() {
    Lines body = equates;
    body.insert(body.end(),
                {" mov #" + std::to_string(other_latches) + ",w0", " mov w0,latb",
                 " mov #" + std::to_string(0xFFFF & ~other_outputs) + ",w0", " mov w0,trisb",
                 " clr.w bpf", " mov #0x2222,w2", " mov #0x3333,w3", " mov #0x4444,w4"});
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].clear) {
            // The clear's wait changes W2.
            body.insert(body.end(), {" call _alcd__cls_", " mov #0x2222,w2"});
            continue;
        }
        body.push_back(" mov #" + std::to_string(0x1100 | calls[i].byte) + ",w0");
        body.push_back(" call __print");
        body.push_back(" mov w0," + std::to_string(results + 2 * static_cast<int>(i)));
    }
    return body;
}

struct Bus_run {
    std::vector<Seen> seen;
    std::uint16_t lat, tris;
};

Bus_run run_calls(const Shape& s, double xtal, const std::string& device, std::uint32_t data_us,
                  std::uint32_t command_us, const std::string& what) {
    Asm_program program(calls_body(), print_library(s, xtal, data_us, command_us), device);
    sim::Machine& m = program.machine();
    sim::Board& board = m.board();
    board.set_clock(xtal * 1e6 * 0.5);
    const std::uint16_t driven_high = static_cast<std::uint16_t>(~(lcd_mask(s) | other_outputs));
    board.set_test_drive('B', driven_high);
    const sim::Stop stop = program.run({}, 0, {200'000'000, {}, false});
    EXPECT_EQ(stop.kind, sim::Stop_kind::self_loop)
        << what << ": stopped at " << std::hex << stop.pc << " after " << std::dec << m.cycles();
    Bus_run r{transfers_on(board, s, driven_high), m.peek_word(0x2CC), m.peek_word(0x2C8)};
    for (std::size_t i = 0; i < calls.size(); ++i)
        if (!calls[i].clear)
            EXPECT_EQ(m.peek_byte(static_cast<std::uint16_t>(results + 2 * static_cast<int>(i))),
                      calls[i].byte)
                << what << ": W0 after call " << i;
    EXPECT_EQ(m.w(2), 0x2222) << what;
    EXPECT_EQ(m.w(3), 0x3333) << what;
    EXPECT_EQ(m.w(4), 0x4444) << what;
    board.set_test_drive('B', 0);
    board.set_clock(4e6);
    return r;
}

// The cycles a configured delay takes: exactly its cycles in line, or through the
// microsecond delay with the 5 cycles of its load, call and return.
std::uint64_t delay_cycles(std::uint32_t us, double xtal) {
    const auto cycles = static_cast<std::uint64_t>(us * xtal * 0.5);
    return cycles < 2 || cycles - 2 <= 0x3FFF ? cycles : cycles + 5;
}

class LcdRoutines : public ::testing::Test {
  protected:
    void SetUp() override {
        create_compile_state();
        current_pass = 4;
    }
    void TearDown() override { release_compile_state(); }
};

// Every shape at every crystal, the device taking turns: the transfers are the model's, in
// order, with RS per byte and the init sequence (3 three times, then 2 on the 4-bit bus); each
// configured delay is its cycles to within one, whether a repeat or a call; the fixed waits are
// at least their time (the first transfer 15 ms after reset); RS settles 60 ns before EN rises,
// EN is high 450 ns or more and RS and the data settle 195 ns before it falls (the controller's
// times at 3.3 V); the port's other pins keep their latches and directions although their
// inputs read high; W0 and W2 to W4 come back.
TEST_F(LcdRoutines, PrintPutsTheModelsTransfersOnTheBusWithItsDelays) {
    std::size_t turn = 0;
    for (const Shape& s : shapes) {
        for (const double xtal : crystals) {
            const std::string device = devices[turn++ % 3];
            const std::string what =
                std::string(s.name) + " at Xtal " + std::to_string(int(xtal)) + " on " + device;
            // Both delays as repeats at the slow crystals; the command delay a call from 20 up.
            const std::uint32_t data_us = xtal == 4 ? 37 : 50, command_us = 1600;
            Bus_model model(s.interface, s.lines, data_us, command_us);
            for (const Call& c : calls) c.clear ? model.clear_screen() : model.print(c.byte);
            const Bus_run real = run_calls(s, xtal, device, data_us, command_us, what);
            const Bus_run base = run_calls(s, xtal, device, 0, 0, what + ", no delays");
            ASSERT_EQ(real.seen.size(), model.out.size()) << what;
            ASSERT_EQ(base.seen.size(), model.out.size()) << what;
            const double fcy_per_us = xtal * 0.5;
            for (std::size_t i = 0; i < model.out.size(); ++i) {
                const Transfer& t = model.out[i];
                const Seen& seen = real.seen[i];
                const std::string at = what + ", transfer " + std::to_string(i);
                EXPECT_EQ(seen.rs, t.rs) << at;
                EXPECT_EQ(seen.value, t.value) << at;
                EXPECT_GE(static_cast<double>(seen.rise - seen.rs_change), 0.06 * fcy_per_us) << at;
                EXPECT_GE(static_cast<double>(seen.fall - seen.rise), 0.45 * fcy_per_us) << at;
                EXPECT_GE(static_cast<double>(seen.fall - seen.last_change), 0.195 * fcy_per_us)
                    << at;
                std::uint64_t configured = 0;
                double least_us = t.fixed_us;
                for (const std::uint32_t us : t.delays) {
                    configured += delay_cycles(us, xtal);
                    least_us += us;
                }
                const std::uint64_t before = i == 0 ? 0 : real.seen[i - 1].fall;
                EXPECT_GE(static_cast<double>(seen.rise - before), least_us * fcy_per_us) << at;
                if (i == 0) continue;
                const auto gap = [i](const Bus_run& r) {
                    return static_cast<std::int64_t>(r.seen[i].rise - r.seen[i - 1].rise);
                };
                EXPECT_NEAR(static_cast<double>(gap(real) - gap(base)),
                            static_cast<double>(configured), 1.0)
                    << at;
            }
            const std::uint16_t others = static_cast<std::uint16_t>(~lcd_mask(s));
            EXPECT_EQ(real.lat & others, other_latches & others) << what;
            EXPECT_EQ(real.tris & others, 0xFFFF & ~other_outputs & others) << what;
            EXPECT_EQ(real.tris & lcd_mask(s), 0) << what;
        }
    }
}

// The printer of code-memory texts over __print, here a stand-in that stores each character at
// W13. With ACCESS_UPPER_64K a text across the end of page 0 reads on in page 1 and TBLPAG is 0
// at the return; without it the text is read in the page TBLPAG holds. An empty text prints
// nothing. W0 is left past the terminator and W3 is 0.
TEST_F(LcdRoutines, CodeStringPrintsATextAcrossAPageAndClearsThePage) {
    struct Case {
        bool upper;
        std::uint32_t at; // the text's code address
        const char* device;
    };
    const Case cases[] = {{true, 0xFFFA, "24HJ128GP502"},
                          {true, 0xFFFA, "33FJ128GP802"},
                          {false, 0x4000, "24FJ64GA002"}};
    for (const Case& c : cases) {
        const std::string what = std::string(c.device) + (c.upper ? " across pages" : " in page 0");
        access_upper_64k = c.upper ? 1 : 0;
        reset_library_routine_state();
        library_lines.clear();
        write_print_code_string_routine();
        EXPECT_TRUE(is_library_routine_required("__print")) << what;
        Lines tail(library_lines.begin(), library_lines.end());
        tail.insert(tail.end(), {"__print:", " mov.b w0,[w13++]", " return",
                                 " .section text_a, code, address(" + std::to_string(c.at) + ")",
                                 "text_a: .asciz \"PAGE CROSS\"", " .asciz \"\""});
        const std::uint32_t page = c.at >> 16;
        const std::uint32_t b = c.at + 11; // the empty text right after the first's 11 bytes
        Lines body = equates;
        body.insert(body.end(),
                    {" mov #0xA00,w13", " mov #" + std::to_string(c.at & 0xFFFF) + ",w0",
                     " mov #" + std::to_string(page) + ",w1", " call __print__code_string",
                     " mov w0,0xB00", " mov w3,0xB02", " mov tblpag,w5", " mov w5,0xB04",
                     " mov #" + std::to_string(b & 0xFFFF) + ",w0",
                     " mov #" + std::to_string(b >> 16) + ",w1", " call __print__code_string",
                     " mov w0,0xB06", " mov w13,0xB08"});
        Asm_program program(body, tail, c.device);
        ASSERT_EQ(program.run().kind, sim::Stop_kind::self_loop) << what;
        sim::Machine& m = program.machine();
        std::string printed;
        for (std::uint16_t a = 0xA00; a < m.peek_word(0xB08); ++a)
            printed += static_cast<char>(m.peek_byte(a));
        EXPECT_EQ(printed, "PAGE CROSS") << what;
        EXPECT_EQ(m.peek_word(0xB00), (c.at + 11) & 0xFFFF) << what;
        EXPECT_EQ(m.peek_word(0xB02), 0) << what;
        EXPECT_EQ(m.peek_word(0xB04), 0) << what;
        EXPECT_EQ(m.peek_word(0xB06), (b + 1) & 0xFFFF) << what;
    }
    access_upper_64k = 0;
}

class LcdRoutineBlocks : public Library_fixture {};

// The driver's block on the character display requests the delay and the dispatcher, also when
// #DISABLE keeps it out, and the dispatcher's LCD row jumps to it; on a graphic display the
// character form is not written.
TEST_F(LcdRoutineBlocks, ThePrintBlockRequestsItsRoutinesAndTheDispatcherReachesIt) {
    suppress("__print");
    blocks_for({"__print"});
    EXPECT_TRUE(is_library_routine_required("__delay__us_"));
    EXPECT_TRUE(is_library_routine_required("__send__byte_"));
    const Lines lines = library();
    EXPECT_FALSE(holds(lines, "__print:"));
    EXPECT_EQ(from(lines, "__send__byte_:", 3),
              (Lines{"__send__byte_:", "    btsc.w __osm,#0", "    goto __print"}));
    library_lines.clear();
    clear_routine_required_flags();
    std::fill(routine_suppress_flag.begin(), routine_suppress_flag.end(), 0);
    lcd_type = 1;
    lcd_dtpin = {"PORTB", 8};
    // The graphic display's form takes the label and none of the character display's routines.
    const Lines graphic = blocks_for({"__print"});
    EXPECT_EQ(from(graphic, "__print:", 2), (Lines{"__print:", "    push.d w0"}));
    EXPECT_FALSE(is_library_routine_required("__delay__us_"));
    EXPECT_TRUE(messages().empty());
    lcd_type = 0;
    lcd_dtpin = {"PORTB", 4};
}

// Where sends can time out, __print returns with the carry set, as a send that got through.
TEST_F(LcdRoutineBlocks, WhereSendsCanTimeOutPrintReturnsWithTheCarrySet) {
    for (const bool timeout : {false, true}) {
        library_lines.clear();
        clear_routine_required_flags();
        if (timeout) request_library_routine("__serout_flow_timeout_");
        request_library_routine("__print");
        write_print_routine();
        const Lines exit = timeout ? Lines{"__print__exit:", "    bset.w sr,#0"}
                                   : Lines{"__print__exit:", "    mov.b wreg4h,wreg"};
        EXPECT_EQ(from(library(), "__print__exit:", 2), exit);
    }
}

} // namespace
