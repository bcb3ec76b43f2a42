// The 1-wire routines run alone on the simulator, the library's own text behind the calls, on an
// RA and an RB pin with a pull-up at the slowest and fastest crystals. A small responder on the
// line follows a script of the slots the calls must make: it answers resets with a presence
// pulse, holds the line low through the read slots of its 0 bits for the shortest time a device
// may, decodes the write slots, and notes every breach of the bus's timing.

#include "compiler/library/One_wire_routines.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/library/Byte_dispatch_routines.h"
#include "compiler/library/Delay_routines.h"
#include "compiler/library/Library_generator.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/shell/State_creation.h"
#include "support/Run_generated.h"
#include "support/Serial_test_registers.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What the responder expects of the next slot: a reset pulse, a write slot, or a read slot it
// answers with the bit.
struct Slot {
    enum Kind { reset, write, read } kind;
    bool bit = false;
    std::size_t call = 0; // the program's call that makes it
};

// The part's own pulse of a slot: the cycles it began pulling the line low and let it go.
struct Pulse {
    std::uint64_t fall, rise;
};

// A device on the line, as small as the timing checks need. Times from the line's own changes:
// the part's pulses from its drive of the pin, the line's rises from its level.
class Responder : public sim::Pin_device {
  public:
    explicit Responder(sim::Pin pin) : pin_(pin) {}

    bool present = true;
    // The presence pulse: its start after the reset's release, and its length.
    double presence_after_us = 30, presence_us = 120;
    std::vector<Slot> script;

    std::vector<std::string> breaches;
    std::vector<bool> written; // the bits the write slots carried, in order
    std::vector<Pulse> pulses; // one a slot of the script seen
    std::size_t slots_seen = 0;

    void on_reset(sim::Board&) override {
        slots_seen = 0;
        written.clear();
        pulses.clear();
        breaches.clear();
        master_low_ = false;
        presence_pending_ = false;
        in_presence_ = false;
        last_rise_ = 0;
        last_slot_fall_ = 0;
        after_reset_ = true;
    }

    void on_change(sim::Board& board, const sim::Pin_change& change) override {
        const bool part_low = change.part_drive == sim::Drive::low;
        if (part_low && !master_low_) {
            master_low_ = true;
            master_fall(board, change.cycle);
        } else if (!part_low && master_low_) {
            master_low_ = false;
            master_rise(board, change.cycle);
        }
        if (!change.level && !part_low && presence_pending_) {
            // Our own presence pulse began.
            presence_pending_ = false;
            in_presence_ = true;
            board.drive_at(*this, pin_, sim::Drive::released,
                           change.cycle + board.cycles_in_us(presence_us));
        }
        if (change.level && !change.floating) {
            last_rise_ = change.cycle;
            in_presence_ = false;
        }
    }

  private:
    void breach(const sim::Board& board, std::uint64_t cycle, const std::string& what) {
        std::ostringstream out;
        out << what << " (slot " << slots_seen << ", at " << board.us_of(cycle) << " us)";
        breaches.push_back(out.str());
    }

    void master_fall(sim::Board& board, std::uint64_t cycle) {
        fall_ = cycle;
        if (in_presence_) breach(board, cycle, "a fall during the presence pulse");
        if (last_rise_ != 0 && board.us_of(cycle - last_rise_) < 1.0)
            breach(board, cycle, "recovery under 1 us");
        if (!after_reset_ && last_slot_fall_ != 0 && board.us_of(cycle - last_slot_fall_) < 60.0)
            breach(board, cycle, "slot under 60 us");
        if (slots_seen >= script.size()) {
            breach(board, cycle, "a fall the script has no slot for");
            return;
        }
        const Slot& slot = script[slots_seen];
        if (slot.kind == Slot::read && !slot.bit) {
            // A 0: held for the shortest time a device may, 15 us from the fall.
            board.drive(*this, pin_, sim::Drive::low);
            board.drive_at(*this, pin_, sim::Drive::released, cycle + board.cycles_in_us(15));
        }
    }

    void master_rise(sim::Board& board, std::uint64_t cycle) {
        const double low = board.us_of(cycle - fall_);
        if (slots_seen >= script.size()) return;
        const Slot& slot = script[slots_seen++];
        pulses.push_back({fall_, cycle});
        after_reset_ = slot.kind == Slot::reset;
        last_slot_fall_ = fall_;
        if (low < 1.0) breach(board, cycle, "low under 1 us");
        switch (slot.kind) {
        case Slot::reset:
            if (low < 480.0) breach(board, cycle, "reset low under 480 us");
            if (present) {
                presence_pending_ = true;
                board.drive_at(*this, pin_, sim::Drive::low,
                               cycle + board.cycles_in_us(presence_after_us));
            }
            break;
        case Slot::read:
            if (low > 15.0) breach(board, cycle, "read slot low over 15 us");
            break;
        case Slot::write:
            if (low <= 15.0) {
                written.push_back(true);
            } else if (low >= 60.0 && low <= 120.0) {
                written.push_back(false);
            } else {
                breach(board, cycle, "write slot low for " + std::to_string(low) + " us");
                written.push_back(low > 15.0);
            }
            break;
        }
    }

    sim::Pin pin_;
    bool master_low_ = false, presence_pending_ = false, in_presence_ = false;
    bool after_reset_ = true;
    std::uint64_t fall_ = 0, last_rise_ = 0, last_slot_fall_ = 0;
};

// The responder on the pin with the pull-up for one test, and the shared board as it was after.
class On_line {
  public:
    On_line(Responder& responder, sim::Pin pin, double xtal, std::uint16_t others_driven_high)
        : pin_(pin) {
        sim::Board& board = Generated_program::machine().board();
        board.set_clock(xtal * 1e6 * 0.5);
        board.set_pull_up(pin, true);
        board.set_test_drive(pin.port, others_driven_high);
        board.attach(responder, {pin});
        responder_ = &responder;
    }
    ~On_line() {
        sim::Board& board = Generated_program::machine().board();
        board.detach(*responder_);
        board.set_pull_up(pin_, false);
        board.set_test_drive(pin_.port, 0);
        board.set_clock(4e6);
    }
    On_line(const On_line&) = delete;
    On_line& operator=(const On_line&) = delete;

  private:
    sim::Pin pin_;
    Responder* responder_ = nullptr;
};

class OneWireRoutines : public ::testing::Test {
  protected:
    void SetUp() override {
        create_compile_state();
        reset_library_routine_state();
        max_repeat_count = 0x3FFF;
        watchdog = 0;
    }
    void TearDown() override { release_compile_state(); }
};

// The port registers of the three devices: TRISx, PORTx, LATx a word apart.
constexpr int port_a = 0x2C2, port_b = 0x2CA;
int port_of(sim::Pin pin) {
    return pin.port == 'A' ? port_a : port_b;
}

// One call of the program: a reset entry, a write of the value, or a read; each with its mode.
struct Call {
    enum Kind { reset, reset1, reset2, write, read, send } kind;
    int mode = 0;
    unsigned value = 0;
};

// After each call the program stores W0 and SR at results + 4 x the call's index.
constexpr int results = 0xA00;

// The library's five routines at the crystal, and the delays they call. The settings are
// applied in the program's pass, after the fixture's pass-start defaults.
Host_routine one_wire_text(double xtal, bool presence, bool dispatcher = false) {
    return {"__oread_", {}, [xtal, presence, dispatcher] {
                xtal_mhz = xtal;
                max_repeat_count = 0x3FFF;
                onewire_presence_check = presence ? 1 : 0;
                request_library_routine("__owreset1_");
                request_library_routine("__owreset2_");
                request_library_routine("__owrite_");
                if (dispatcher) write_send_byte_routine();
                write_oread_routine();
                write_owrite_routine();
                write_owreset1_routine();
                write_owreset2_routine();
                write_owreset_routine();
                if (is_library_routine_required("__delay__us_")) write_delay_us_routine();
                if (is_library_routine_required("__delay__cycles_")) write_delay_cycles_routine();
            }};
}

// The other pins of the port as a program leaves them: bits 8 and 9 outputs, 9 high, the
// rest inputs with their latches low (the test drives some of them high).
constexpr std::uint16_t other_tris = 0xFCFF, other_lat = 0x0200;

std::function<void()> calls_program(const std::vector<Call>& calls, sim::Pin pin) {
    return [calls, pin] {
        const int pass = current_pass;
        current_pass = 1;
        add_test_register("WREG", 0);
        current_pass = pass;
        const int port = port_of(pin);
        emit_instruction("Mov.w #" + std::to_string(other_lat) + ",W0");
        emit_instruction("Mov.w W0," + std::to_string(port + 2));
        emit_instruction("Mov.w #" + std::to_string(other_tris) + ",W0");
        emit_instruction("Mov.w W0," + std::to_string(port - 2));
        for (std::size_t i = 0; i < calls.size(); ++i) {
            const Call& c = calls[i];
            static const char* labels[] = {"__owreset_", "__owreset1_", "__owreset2_",
                                           "__owrite_",  "__oread_",    "__send__byte_"};
            emit_instruction("Mov.w #" + std::to_string(c.mode) + ",W3");
            if (c.kind == Call::write || c.kind == Call::send)
                emit_instruction("Mov.w #" + std::to_string(c.value) + ",W0");
            emit_instruction(std::string("Call ") + labels[c.kind]);
            const int at = results + 4 * static_cast<int>(i);
            emit_instruction("Mov.w W0," + std::to_string(at));
            emit_instruction("Mov.w SR,W0");
            emit_instruction("Mov.w W0," + std::to_string(at + 2));
        }
    };
}

std::uint16_t result_w0(std::size_t call) {
    return Generated_program::machine().peek_word(
        static_cast<std::uint16_t>(results + 4 * static_cast<int>(call)));
}
bool result_carry(std::size_t call) {
    return (Generated_program::machine().peek_word(
                static_cast<std::uint16_t>(results + 4 * static_cast<int>(call) + 2)) &
            1) != 0;
}

// The slots a call makes, least significant bit first, and the bits it reads.
void add_slots(std::vector<Slot>& script, const Call& c, std::size_t call, unsigned answer = 0) {
    const bool before = (c.mode & 1) != 0, after = (c.mode & 2) != 0;
    const int bits = (c.mode & 4) != 0 ? 1 : 8;
    switch (c.kind) {
    case Call::reset:
        script.push_back({Slot::reset, false, call});
        break;
    case Call::reset1:
        if (after) script.push_back({Slot::reset, false, call});
        break;
    case Call::reset2:
        if (before) script.push_back({Slot::reset, false, call});
        break;
    case Call::write:
    case Call::send:
        for (int b = 0; b < bits; ++b)
            script.push_back({Slot::write, ((c.value >> b) & 1) != 0, call});
        break;
    case Call::read:
        for (int b = 0; b < bits; ++b)
            script.push_back({Slot::read, ((answer >> b) & 1) != 0, call});
        break;
    }
}

struct Board_case {
    double xtal;
    sim::Pin pin;
};
const Board_case board_cases[] = {
    {4, {'A', 2}}, {8, {'B', 4}}, {32, {'A', 2}}, {80, {'B', 4}},
    {4, {'B', 4}}, {8, {'A', 2}}, {32, {'B', 4}}, {80, {'A', 2}},
};

std::string describe(const Board_case& b) {
    return "R" + std::string(1, b.pin.port) + std::to_string(b.pin.bit) + " at Xtal " +
           std::to_string(static_cast<int>(b.xtal));
}

// Input pins of the port other than the line, driven high by the test: a read-modify-write of
// the port would copy their levels into their latches.
std::uint16_t others_high(sim::Pin pin) {
    return static_cast<std::uint16_t>(0x000B & ~(1u << pin.bit)) | 0x0020;
}

// The calls run on the pin at the crystal, the responder on the line following the script the
// calls and the answers to its reads (one a call) make. W1 to W7 start as kept_registers give
// them, W3 taken by the calls' modes.
const std::vector<Preset> kept_registers = {{"W1", 0x1111}, {"W2", 0x2222}, {"W4", 0x4444},
                                            {"W5", 0x5555}, {"W6", 0x6666}, {"W7", 0x7777}};

void run_calls(Responder& responder, const Board_case& b, const std::vector<Call>& calls,
               const std::vector<unsigned>& answers, bool presence_check = true,
               bool dispatcher = false) {
    responder.script.clear();
    for (std::size_t i = 0; i < calls.size(); ++i)
        add_slots(responder.script, calls[i], i, i < answers.size() ? answers[i] : 0);
    reset_library_routine_state();
    On_line line(responder, b.pin, b.xtal, others_high(b.pin));
    Generated_program program(
        {{"PRTA1", type_word, 0x900}, {"PINM1", type_word, 0x902}, {"__OSM", type_word, 0x904}},
        calls_program(calls, b.pin), {one_wire_text(b.xtal, presence_check, dispatcher)});
    std::vector<Preset> presets = kept_registers;
    presets.push_back({"PRTA1", static_cast<unsigned>(port_of(b.pin))});
    presets.push_back({"PINM1", 1u << b.pin.bit});
    presets.push_back({"__OSM", 1u << 11});
    program.run(presets);
}

// The microseconds of cycles at the crystal.
double us_in(std::uint64_t cycles, double xtal) {
    return static_cast<double>(cycles) / (xtal * 0.5);
}

// The cycles of an inline wait of us microseconds, while it is a repeat.
std::uint64_t d(std::uint32_t us, double xtal) {
    return static_cast<std::uint64_t>(us * xtal * 0.5);
}

// Each slot lasts the cycles the routines' timing lines state: the part's low of each kind of
// slot, and from one fall to the next within a byte.
void expect_stated_cycles(const Responder& r, double xtal, const std::string& what) {
    ASSERT_EQ(r.pulses.size(), r.script.size()) << what;
    for (std::size_t i = 0; i < r.pulses.size(); ++i) {
        const Slot& s = r.script[i];
        const std::uint64_t low = r.pulses[i].rise - r.pulses[i].fall;
        const std::string at = what + ", slot " + std::to_string(i);
        if (s.kind == Slot::reset && d(480, xtal) - 2 <= 0x3FFF)
            EXPECT_EQ(low, d(480, xtal) + 1) << at;
        if (s.kind == Slot::read) EXPECT_EQ(low, d(7, xtal) + 1) << at;
        if (s.kind == Slot::write)
            EXPECT_EQ(low, s.bit ? d(6, xtal) + 3 : d(6, xtal) + d(60, xtal) + 4) << at;
        if (i + 1 == r.pulses.size() || r.script[i + 1].call != s.call) continue;
        const std::uint64_t slot = r.pulses[i + 1].fall - r.pulses[i].fall;
        if (s.kind == Slot::read) EXPECT_EQ(slot, d(7, xtal) + d(6, xtal) + d(60, xtal) + 18) << at;
        if (s.kind == Slot::write)
            EXPECT_EQ(slot, d(6, xtal) + d(60, xtal) + d(9, xtal) + 14) << at;
    }
}

// A whole exchange as a program makes it: resets by the mode's bits, bytes and bits written and
// read, at each crystal on each port. The responder sees every slot in order and no breach, the
// bytes come back least significant bit first, the presence is reported, and the port's other
// latches and directions are as the program left them.
TEST_F(OneWireRoutines, AnExchangeKeepsEverySlotInsideTheBusWindows) {
    const std::vector<unsigned> written = {0xCC, 0x44, 0x00, 0xFF, 0xA5, 0x5A, 0x01, 0x80};
    const std::vector<unsigned> answers = {0x50, 0x05, 0x00, 0xFF, 0x81, 0x7E};
    for (const Board_case& b : board_cases) {
        const std::string what = describe(b);
        std::vector<Call> calls;
        std::vector<unsigned> call_answers;
        // OWRITE with mode 1: a reset before the bytes.
        calls.push_back({Call::reset2, 1});
        for (const unsigned v : written) calls.push_back({Call::write, 1, v});
        calls.push_back({Call::reset1, 1});
        // OREAD with mode 3: resets before and after.
        calls.push_back({Call::reset2, 3});
        for (std::size_t i = 0; i < answers.size(); ++i) calls.push_back({Call::read, 3});
        calls.push_back({Call::reset1, 3});
        // Bits: mode 6 writes and reads one bit, with the reset after only.
        calls.push_back({Call::reset2, 6});
        calls.push_back({Call::write, 6, 0xFE});
        calls.push_back({Call::write, 6, 0x01});
        calls.push_back({Call::read, 6});
        calls.push_back({Call::read, 6});
        calls.push_back({Call::reset1, 6});
        // Mode 0: no reset at all.
        calls.push_back({Call::reset2, 0});
        calls.push_back({Call::write, 0, 0x3C});
        calls.push_back({Call::reset1, 0});
        std::size_t next_answer = 0;
        unsigned bit_answer = 0;
        for (const Call& c : calls) {
            unsigned answer = 0;
            if (c.kind == Call::read && (c.mode & 4) == 0) answer = answers[next_answer++];
            if (c.kind == Call::read && (c.mode & 4) != 0) answer = bit_answer++ == 0 ? 1 : 0;
            call_answers.push_back(answer);
        }
        Responder responder(b.pin);
        run_calls(responder, b, calls, call_answers);
        sim::Machine& m = Generated_program::machine();
        EXPECT_TRUE(responder.breaches.empty()) << what << ": " << responder.breaches.front();
        EXPECT_EQ(responder.slots_seen, responder.script.size()) << what;
        EXPECT_TRUE(m.board().contentions().empty()) << what;
        std::vector<bool> expected_written;
        for (const Slot& s : responder.script)
            if (s.kind == Slot::write) expected_written.push_back(s.bit);
        EXPECT_EQ(responder.written, expected_written) << what;
        for (std::size_t i = 0; i < calls.size(); ++i) {
            const Call& c = calls[i];
            if (c.kind == Call::read) {
                EXPECT_EQ(result_w0(i), call_answers[i]) << what << ", call " << i;
                EXPECT_TRUE(result_carry(i)) << what << ", call " << i;
            }
            if (c.kind == Call::write) EXPECT_TRUE(result_carry(i)) << what << ", call " << i;
            const bool resets = (c.kind == Call::reset1 && (c.mode & 2) != 0) ||
                                (c.kind == Call::reset2 && (c.mode & 1) != 0);
            if (resets) EXPECT_TRUE(result_carry(i)) << what << ", the presence of call " << i;
        }
        expect_stated_cycles(responder, b.xtal, what);
        const int port = port_of(b.pin);
        EXPECT_EQ(m.peek_word(static_cast<std::uint16_t>(port + 2)), other_lat) << what;
        EXPECT_EQ(m.peek_word(static_cast<std::uint16_t>(port - 2)), other_tris) << what;
    }
}

// Every mode, through both reset entries around a byte and a bit: a reset before when bit 0 is
// set, after when bit 1 is, one bit when bit 2 is; bits above are not looked at (257 is 1). The
// responder sees exactly the slots the bits ask for, within the windows.
TEST_F(OneWireRoutines, TheResetEntriesFollowTheModeBits) {
    std::vector<Call> calls;
    for (const int mode : {0, 1, 2, 3, 4, 5, 6, 7, 257}) {
        calls.push_back({Call::reset2, mode});
        calls.push_back({Call::write, mode, 0x96});
        calls.push_back({Call::reset1, mode});
    }
    for (const Board_case& b : {board_cases[0], board_cases[3]}) {
        const std::string what = describe(b);
        Responder responder(b.pin);
        run_calls(responder, b, calls, {});
        EXPECT_TRUE(responder.breaches.empty()) << what << ": " << responder.breaches.front();
        EXPECT_EQ(responder.slots_seen, responder.script.size()) << what;
        std::vector<bool> expected;
        for (const Slot& slot : responder.script)
            if (slot.kind == Slot::write) expected.push_back(slot.bit);
        EXPECT_EQ(responder.written, expected) << what;
    }
}

// The presence test reports a device whose pulse is anywhere a device may put it (from 15 us
// after the release for 60 us, or from 60 us for 240 us), and none when nothing answers; after
// a presence pulse the next slot comes no sooner than 480 us after the release.
TEST_F(OneWireRoutines, ThePresenceTestSeesEveryPulseInItsWindowAndNoneWithoutADevice) {
    const struct {
        bool present;
        int after_us, length_us;
    } devices[] = {{true, 15, 60}, {true, 60, 240}, {true, 30, 120}, {false, 0, 0}};
    const std::vector<Call> calls = {
        {Call::reset, 0}, {Call::write, 0, 0x33}, {Call::reset, 0}, {Call::write, 4, 1}};
    for (const Board_case& b : board_cases)
        for (const auto& device : devices) {
            const std::string what =
                describe(b) + (device.present
                                   ? ", a pulse from " + std::to_string(device.after_us) + " us"
                                   : ", no device");
            Responder responder(b.pin);
            responder.present = device.present;
            responder.presence_after_us = static_cast<double>(device.after_us);
            responder.presence_us = static_cast<double>(device.length_us);
            run_calls(responder, b, calls, {});
            EXPECT_TRUE(responder.breaches.empty()) << what << ": " << responder.breaches.front();
            EXPECT_EQ(result_carry(0), device.present) << what;
            EXPECT_EQ(result_carry(2), device.present) << what;
            EXPECT_EQ(responder.written.size(), 9u) << what;
            // Without a device the reset returns once it found the line high.
            const Pulse& reset = responder.pulses.at(0);
            const Pulse& next = responder.pulses.at(1);
            const double gap = us_in(next.fall - reset.rise, b.xtal);
            if (device.present)
                EXPECT_GE(gap, 480.0) << what;
            else
                EXPECT_LT(gap, 60.0 + us_in(40, b.xtal)) << what;
        }
}

// Without a presence label anywhere the reset holds the line low its full time, then waits out
// the reset's second half before the next slot; its text ends with that wait and the return.
TEST_F(OneWireRoutines, WithoutThePresenceTestTheResetWaitsItsSecondHalf) {
    const std::vector<Call> calls = {{Call::reset, 0}, {Call::write, 0, 0xA5}};
    for (const Board_case& b : board_cases) {
        const std::string what = describe(b);
        Responder responder(b.pin);
        run_calls(responder, b, calls, {}, false);
        EXPECT_TRUE(responder.breaches.empty()) << what << ": " << responder.breaches.front();
        ASSERT_EQ(responder.pulses.size(), 9u) << what;
        const double gap = us_in(responder.pulses[1].fall - responder.pulses[0].rise, b.xtal);
        EXPECT_GE(gap, 481.0) << what;
    }
    reset_library_routine_state();
    declare_fixture({});
    xtal_mhz = 8;
    max_repeat_count = 0x3FFF;
    library_lines.clear();
    write_owreset_routine();
    const std::vector<std::string> tail(library_lines.end() - 3, library_lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"    repeat #1922", "    nop", "    return"}));
}

// The read and the write keep W1 to W7 (W0 carries the byte); the resets W1, W3, W6 and W7,
// and W2 while their delays are repeats.
TEST_F(OneWireRoutines, TheRoutinesKeepTheirRegisters) {
    for (const Board_case& b : {board_cases[0], board_cases[3]}) {
        const std::string what = describe(b);
        Responder responder(b.pin);
        run_calls(responder, b, {{Call::write, 0, 0x5A}, {Call::read, 4}, {Call::read, 0}},
                  {0, 1, 0xC3});
        EXPECT_TRUE(responder.breaches.empty()) << what;
        EXPECT_EQ(result_w0(1), 1u) << what;
        EXPECT_EQ(result_w0(2), 0xC3u) << what;
        sim::Machine& m = Generated_program::machine();
        for (const Preset& p : kept_registers)
            EXPECT_EQ(m.w(p.name[1] - '0'), p.value) << what << ": " << p.name;
        EXPECT_EQ(m.w(3), 0u) << what;
        run_calls(responder, b, {{Call::reset2, 3}, {Call::reset1, 3}, {Call::reset, 3}}, {});
        EXPECT_TRUE(responder.breaches.empty()) << what;
        for (const int w : {1, 6, 7})
            EXPECT_EQ(m.w(w), 0x1111u * static_cast<unsigned>(w)) << what << ": W" << w;
        EXPECT_EQ(m.w(3), 3u) << what;
        if (b.xtal < 80) EXPECT_EQ(m.w(2), 0x2222u) << what;
    }
}

// The byte sender's bit 11 hands the byte to the 1-wire write, which sends it in W3's mode.
TEST_F(OneWireRoutines, TheByteSenderReachesTheOneWireWrite) {
    for (const Board_case& b : {board_cases[0], board_cases[3]}) {
        const std::string what = describe(b);
        Responder responder(b.pin);
        run_calls(responder, b, {{Call::send, 0, 0x6D}, {Call::send, 4, 0}}, {}, true, true);
        EXPECT_TRUE(responder.breaches.empty()) << what;
        const std::vector<bool> expected = {true, false, true,  true, false,
                                            true, true,  false, false};
        EXPECT_EQ(responder.written, expected) << what;
        EXPECT_TRUE(result_carry(0)) << what;
    }
}

// ---- The text where it is the contract ----

// The library's blocks as the generator writes them for the flags the setting makes.
std::vector<std::string> library_text(double xtal, const std::function<void()>& set) {
    reset_library_routine_state();
    declare_fixture({});
    xtal_mhz = xtal;
    max_repeat_count = 0x3FFF;
    watchdog = 0;
    onewire_presence_check = 1;
    set();
    library_lines.clear();
    write_required_routine_blocks();
    return {library_lines.begin(), library_lines.end()};
}

bool holds_in_order(const std::vector<std::string>& text, const std::vector<std::string>& lines) {
    return std::search(text.begin(), text.end(), lines.begin(), lines.end()) != text.end();
}

void require_and_suppress(std::string_view label, bool suppress = false) {
    request_library_routine(label);
    if (suppress)
        routine_suppress_flag.at(static_cast<std::size_t>(library_routine_index(label))) = 1;
}

// Both reset entries: the first branches over the second's test, which falls into the reset.
// One entry alone falls into it. #DISABLE OWRESET keeps both entries and the reset out.
TEST_F(OneWireRoutines, TheResetEntriesStandBeforeTheResetAsTheirFlagsSay) {
    const auto both = library_text(8, [] {
        require_and_suppress("__owreset1_");
        require_and_suppress("__owreset2_");
    });
    EXPECT_TRUE(holds_in_order(both, {".global __owreset1_", "__owreset1_:", "    btss.w wreg3,#1",
                                      "    return", "    bra __owreset_", ".global __owreset2_",
                                      "__owreset2_:", "    btss.w wreg3,#0", "    return",
                                      ".global __owreset_"}));
    const auto first = library_text(8, [] { require_and_suppress("__owreset1_"); });
    EXPECT_TRUE(holds_in_order(
        first, {"__owreset1_:", "    btss.w wreg3,#1", "    return", ".global __owreset_"}));
    EXPECT_EQ(std::count(first.begin(), first.end(), "__owreset2_:"), 0);
    const auto disabled = library_text(8, [] {
        require_and_suppress("__owreset1_", true);
        require_and_suppress("__owreset2_", true);
        require_and_suppress("__owrite_");
    });
    for (const char* label : {"__owreset1_:", "__owreset2_:", "__owreset_:"})
        EXPECT_EQ(std::count(disabled.begin(), disabled.end(), label), 0) << label;
    EXPECT_EQ(std::count(disabled.begin(), disabled.end(), "__owrite_:"), 1);
}

// At 8 MHz every delay is a repeat of the wait's cycles less two; at 140 MHz the reset's low
// is beyond the repeat and calls the microsecond delay, which is then written. The presence
// test's order: the sample, the branch, the rest of the reset time, the carry.
TEST_F(OneWireRoutines, TheDelaysAreRepeatsOrACallOfTheMicrosecondDelay) {
    const auto text = library_text(8, [] {
        require_and_suppress("__oread_");
        require_and_suppress("__owrite_");
        require_and_suppress("__owreset1_");
    });
    std::vector<std::string> repeats;
    for (const std::string& line : text)
        if (line.rfind("    repeat #", 0) == 0) repeats.push_back(line.substr(12));
    EXPECT_EQ(repeats, (std::vector<std::string>{"26", "22", "238", "22", "238", "34", "1918",
                                                 "238", "1678"}));
    EXPECT_TRUE(holds_in_order(text, {"    inc2.w w4,w4", "    and.w w5,[w4],w0", "    bra nz 1f",
                                      "    repeat #1678", "    nop", "    bset.w sr,#0",
                                      "    bra 2f", "1:", "    bclr.w sr,#0", "2:", "    return"}));
    const auto fast = library_text(140, [] { require_and_suppress("__owreset2_"); });
    EXPECT_TRUE(holds_in_order(fast, {"    mov.w #480,w0", "    call __delay__us_"}));
    EXPECT_TRUE(is_library_routine_required("__delay__us_"));
    EXPECT_EQ(std::count(fast.begin(), fast.end(), "__delay__us_:"), 1);
}

} // namespace
