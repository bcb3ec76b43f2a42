// The 1-wire routines run alone on the simulator, the library's own text behind the calls, on an
// RA and an RB pin with a pull-up at the slowest and fastest crystals. A small responder on the
// line follows a script of the slots the calls must make: it answers resets with a presence
// pulse, holds the line low through the read slots of its 0 bits for the shortest time a device
// may, decodes the write slots, and notes every breach of the bus's timing.

#include "compiler/library/One_wire_routines.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/emit/Output_primitives.h"
#include "compiler/library/Byte_dispatch_routines.h"
#include "compiler/library/Delay_routines.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/shell/State_creation.h"
#include "support/Run_generated.h"
#include "support/Serial_test_registers.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What the responder expects of the next slot: a reset pulse, a write slot, or a read slot it
// answers with the bit.
struct Slot {
    enum Kind { reset, write, read } kind;
    bool bit = false;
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
    std::size_t slots_seen = 0;

    void on_reset(sim::Board&) override {
        slots_seen = 0;
        written.clear();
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
    enum Kind { reset, reset1, reset2, write, read } kind;
    int mode = 0;
    unsigned value = 0;
};

// After each call the program stores W0 and SR at results + 4 x the call's index.
constexpr int results = 0xA00;

// The library's five routines at the crystal, and the delays they call. The settings are
// applied in the program's pass, after the fixture's pass-start defaults.
Host_routine one_wire_text(double xtal, bool presence) {
    return {"__oread_", {}, [xtal, presence] {
                xtal_mhz = xtal;
                max_repeat_count = 0x3FFF;
                onewire_presence_check = presence ? 1 : 0;
                request_library_routine("__owreset1_");
                request_library_routine("__owreset2_");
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
            static const char* labels[] = {"__owreset_", "__owreset1_", "__owreset2_", "__owrite_",
                                           "__oread_"};
            emit_instruction("Mov.w #" + std::to_string(c.mode) + ",W3");
            if (c.kind == Call::write)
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
void add_slots(std::vector<Slot>& script, const Call& c, unsigned answer = 0) {
    const bool before = (c.mode & 1) != 0, after = (c.mode & 2) != 0;
    const int bits = (c.mode & 4) != 0 ? 1 : 8;
    switch (c.kind) {
    case Call::reset:
        script.push_back({Slot::reset});
        break;
    case Call::reset1:
        if (after) script.push_back({Slot::reset});
        break;
    case Call::reset2:
        if (before) script.push_back({Slot::reset});
        break;
    case Call::write:
        for (int b = 0; b < bits; ++b) script.push_back({Slot::write, ((c.value >> b) & 1) != 0});
        break;
    case Call::read:
        for (int b = 0; b < bits; ++b) script.push_back({Slot::read, ((answer >> b) & 1) != 0});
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
        Responder responder(b.pin);
        std::size_t next_answer = 0;
        unsigned bit_answer = 0;
        for (const Call& c : calls) {
            unsigned answer = 0;
            if (c.kind == Call::read && (c.mode & 4) == 0) answer = answers[next_answer++];
            if (c.kind == Call::read && (c.mode & 4) != 0) answer = bit_answer++ == 0 ? 1 : 0;
            call_answers.push_back(answer);
            add_slots(responder.script, c, answer);
        }
        reset_library_routine_state();
        On_line line(responder, b.pin, b.xtal, others_high(b.pin));
        Generated_program program({{"PRTA1", type_word, 0x900}, {"PINM1", type_word, 0x902}},
                                  calls_program(calls, b.pin), {one_wire_text(b.xtal, true)});
        program.run({{"PRTA1", static_cast<unsigned>(port_of(b.pin))}, {"PINM1", 1u << b.pin.bit}});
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
        const int port = port_of(b.pin);
        EXPECT_EQ(m.peek_word(static_cast<std::uint16_t>(port + 2)), other_lat) << what;
        EXPECT_EQ(m.peek_word(static_cast<std::uint16_t>(port - 2)), other_tris) << what;
    }
}

} // namespace
