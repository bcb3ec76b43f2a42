// The board's pin lines: what each combination of drivers gives, the record of level changes
// and contention, what pin devices are told, and drives scheduled at a cycle landing at the
// first instruction boundary at or after it.

#include "support/Asm_program.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr std::uint16_t portb = 0x02CA;

// Records what it is told; drives when asked.
struct Recorder : sim::Pin_device {
    std::vector<sim::Pin_change> changes;
    int resets = 0;
    void on_reset(sim::Board&) override { ++resets; }
    void on_change(sim::Board&, const sim::Pin_change& change) override {
        changes.push_back(change);
    }
};

// RB5 as the part leaves it: an input, an output at 0 or 1, an open-drain output at 1.
Lines part_state(const std::string& state) {
    if (state == "input") return {};
    Lines lines;
    if (state == "odc1") lines.insert(lines.end(), {" mov #0x0020, w0", " mov w0, 0x02CE"});
    if (state != "out0") lines.insert(lines.end(), {" bset 0x02CC, #5"});
    lines.insert(lines.end(), {" bclr 0x02C8, #5"});
    return lines;
}

TEST(SimBoard, EachCombinationOfDriversGivesItsLevel) {
    struct Case {
        const char* part;
        sim::Drive device;
        bool pull_up;
        bool test_high;
        int level; // 0, 1, or -1 for floating (reads 0)
        bool contention;
    };
    using D = sim::Drive;
    const std::vector<Case> cases = {
        {"input", D::released, false, false, -1, false},
        {"input", D::released, true, false, 1, false},
        {"input", D::low, true, false, 0, false},
        {"input", D::high, false, false, 1, false},
        {"input", D::released, false, true, 1, false},
        {"input", D::low, false, true, 0, true},
        {"out0", D::released, true, false, 0, false},
        {"out0", D::high, false, false, 0, true},
        {"out1", D::released, false, false, 1, false},
        {"out1", D::low, false, false, 0, true},
        {"out1", D::high, false, false, 1, false},
        {"odc1", D::released, false, false, -1, false},
        {"odc1", D::released, true, false, 1, false},
        {"odc1", D::low, true, false, 0, false},
        {"odc1", D::high, false, false, 1, false},
    };
    const sim::Pin rb5{'B', 5};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.part) + " device " + std::to_string(static_cast<int>(c.device)) +
                     " pull-up " + std::to_string(c.pull_up) + " test " +
                     std::to_string(c.test_high));
        Asm_program p(part_state(c.part));
        sim::Machine& m = p.machine();
        sim::Board& board = m.board();
        Recorder device;
        board.attach(device, {rb5});
        board.set_pull_up(rb5, c.pull_up);
        m.set_pin_inputs('B', c.test_high ? 0x0020 : 0);
        ASSERT_EQ(p.run().kind, sim::Stop_kind::self_loop);
        board.drive(device, rb5, c.device);
        EXPECT_EQ(board.level(rb5), c.level == 1);
        EXPECT_EQ(board.floating(rb5), c.level == -1);
        EXPECT_EQ((m.peek_word(portb) >> 5 & 1) != 0, c.level == 1) << "PORTB reads the line";
        EXPECT_EQ(!board.contentions().empty(), c.contention);
        board.set_pull_up(rb5, false);
        m.set_pin_inputs('B', 0);
    }
}

TEST(SimBoard, LevelChangesAreRecordedWithTheirCyclesAndTheDevicesAreTold) {
    // RB0 an output: high, low, then an input that a pull-up holds high.
    Asm_program p({" bclr 0x02C8, #0", " bset 0x02CC, #0", " nop", " bclr 0x02CC, #0",
                   " bset 0x02C8, #0", " nop"});
    sim::Machine& m = p.machine();
    Recorder device;
    const sim::Pin rb0{'B', 0};
    m.board().set_pull_up(rb0, true);
    m.board().attach(device, {rb0});
    ASSERT_EQ(p.run().kind, sim::Stop_kind::self_loop);
    // GOTO at reset (2 cycles), then one cycle each: a change carries the count after its
    // instruction. The line starts high (the pull-up): low at 3 (an output, latch 0), high at
    // 4, low at 6, high at 7 (an input again).
    const std::vector<sim::Level_event>& events = m.board().level_events();
    ASSERT_EQ(events.size(), 4u);
    const std::uint64_t cycles[] = {3, 4, 6, 7};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(events[i].cycle, cycles[i]);
        EXPECT_EQ(events[i].level, i % 2 == 1);
        EXPECT_FALSE(events[i].floating);
    }
    // The device hears each change with the part's own drive.
    ASSERT_EQ(device.changes.size(), 4u);
    EXPECT_EQ(device.changes[0].cycle, 3u);
    EXPECT_TRUE(device.changes[0].part_output);
    EXPECT_EQ(device.changes[0].part_drive, sim::Drive::low);
    EXPECT_FALSE(device.changes[0].level);
    EXPECT_EQ(device.changes[1].part_drive, sim::Drive::high);
    EXPECT_TRUE(device.changes[1].latch);
    EXPECT_EQ(device.changes[3].cycle, 7u);
    EXPECT_FALSE(device.changes[3].part_output);
    EXPECT_EQ(device.changes[3].part_drive, sim::Drive::released);
    EXPECT_TRUE(device.changes[3].level);
    EXPECT_TRUE(m.board().contentions().empty());
}

TEST(SimBoard, AFloatingLineIsRecordedAsSuch) {
    Asm_program p({" bclr 0x02C8, #3", " bset 0x02C8, #3"});
    sim::Machine& m = p.machine();
    ASSERT_EQ(p.run().kind, sim::Stop_kind::self_loop);
    const auto& events = m.board().level_events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_FALSE(events[0].floating) << "driven low by the part";
    EXPECT_TRUE(events[1].floating) << "released with nothing holding it";
    EXPECT_FALSE(events[1].level);
}

// A program that samples RB4 into consecutive words from 0x0900 once a cycle (each MOV one
// cycle), so the sample index says at which instruction boundary a change landed.
Lines sampling_program(int samples) {
    Lines lines = {" mov #0x0900, w1"};
    for (int i = 0; i < samples; ++i) {
        lines.push_back(" mov 0x02CA, w0");
        lines.push_back(" mov w0, [w1++]");
    }
    return lines;
}

TEST(SimBoard, AScheduledDriveLandsAtTheFirstBoundaryAtOrAfterItsCycle) {
    const sim::Pin rb4{'B', 4};
    Asm_program p(sampling_program(20));
    sim::Machine& m = p.machine();
    Recorder device;
    m.board().attach(device, {rb4});
    // Cycles: GOTO 2, MOV 1 (3); sample k's read ends at 4 + 2k.
    // A reset drops scheduled drives: schedule after it.
    m.reset();
    m.board().drive_at(device, rb4, sim::Drive::high, 9);
    m.board().drive_at(device, rb4, sim::Drive::high, 12); // replaces the drive at 9
    ASSERT_EQ(m.run().kind, sim::Stop_kind::self_loop);
    ASSERT_EQ(m.board().level_events().size(), 1u);
    EXPECT_EQ(m.board().level_events()[0].cycle, 12u) << "stamped with its own cycle";
    // The read at 12 (sample 4) runs from 11 to 12: the drive lands after it.
    for (int k = 0; k < 20; ++k)
        EXPECT_EQ(m.peek_word(static_cast<std::uint16_t>(0x0900 + 2 * k)) >> 4 & 1, k >= 5 ? 1 : 0)
            << "sample " << k;
}

TEST(SimBoard, ACancelledDriveNeverLandsAndAPassedCycleLandsAtOnce) {
    const sim::Pin rb4{'B', 4};
    Asm_program p(sampling_program(4));
    sim::Machine& m = p.machine();
    Recorder device;
    m.board().attach(device, {rb4});
    m.reset();
    m.board().drive_at(device, rb4, sim::Drive::high, 7);
    EXPECT_EQ(m.board().pending_drive(device, rb4), 7u);
    m.board().cancel(device, rb4);
    EXPECT_EQ(m.board().pending_drive(device, rb4), 0u);
    ASSERT_EQ(m.run().kind, sim::Stop_kind::self_loop);
    EXPECT_TRUE(m.board().level_events().empty());
    m.board().drive_at(device, rb4, sim::Drive::high, 3);
    m.settle(0);
    ASSERT_EQ(m.board().level_events().size(), 1u);
    EXPECT_EQ(m.board().level_events()[0].cycle, m.cycles());
}

// Answers each falling edge the part makes on its pin by holding the line low for a while, a
// quarter of a microsecond later (a bus slave's answer).
struct Answerer : sim::Pin_device {
    sim::Pin pin;
    explicit Answerer(sim::Pin p) : pin(p) {}
    void on_change(sim::Board& board, const sim::Pin_change& c) override {
        if (c.part_drive == sim::Drive::low) {
            board.drive_at(*this, pin, sim::Drive::low, c.cycle + board.cycles_in_us(0.25));
        } else if (c.part_drive == sim::Drive::released && board.pending_drive(*this, pin) == 0 &&
                   !c.level) {
            board.drive_at(*this, pin, sim::Drive::released, c.cycle + board.cycles_in_us(1));
        }
    }
};

TEST(SimBoard, ADeviceAnswersThePartInTimeAndSettleRunsWhatIsLeft) {
    // An open-drain pulse on RB2: low for one cycle, then released; the device keeps it low
    // for a microsecond from its own start.
    const sim::Pin rb2{'B', 2};
    Asm_program p({" bclr 0x02C8, #2", " bset 0x02C8, #2"});
    sim::Machine& m = p.machine();
    m.board().set_clock(8e6); // 2 cycles = 0.25 us
    Answerer device(rb2);
    m.board().attach(device, {rb2});
    m.board().set_pull_up(rb2, true);
    ASSERT_EQ(p.run().kind, sim::Stop_kind::self_loop);
    m.settle(100);
    // The part's pulse from 3 to 4, the device's from 5 (a quarter microsecond after the
    // part's falling edge) to 13 (a microsecond after its own).
    const auto& events = m.board().level_events();
    ASSERT_EQ(events.size(), 4u);
    const std::uint64_t cycles[] = {3, 4, 5, 13};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(events[i].cycle, cycles[i]);
        EXPECT_EQ(events[i].level, i % 2 == 1);
    }
    EXPECT_EQ(m.cycles(), 13u) << "settle ran the clock on to the last event";
}

TEST(SimBoard, ResetReleasesTheDevicesAndKeepsPullUpsAndTheTestsDrive) {
    const sim::Pin ra1{'A', 1};
    Asm_program p({" nop"});
    sim::Machine& m = p.machine();
    Recorder device;
    m.board().attach(device, {ra1});
    m.board().set_pull_up({'A', 2}, true);
    m.set_pin_inputs('A', 0x0010);
    m.board().drive(device, ra1, sim::Drive::high);
    m.board().drive_at(device, ra1, sim::Drive::low, 50);
    m.reset();
    EXPECT_GE(device.resets, 1);
    EXPECT_EQ(m.board().pending_drive(device, ra1), 0u);
    EXPECT_FALSE(m.board().level(ra1));
    EXPECT_EQ(m.peek_word(0x02C2), 0x0014) << "the pull-up and the test's drive stay";
    EXPECT_TRUE(m.board().level_events().empty());
    EXPECT_TRUE(m.board().has_device(ra1));
    m.board().detach(device);
    EXPECT_FALSE(m.board().has_device(ra1));
}

TEST(SimBoard, TimeConvertsThroughTheClock) {
    sim::Machine m;
    m.board().set_clock(16e6);
    EXPECT_EQ(m.board().cycles_in_us(1.0), 16u);
    EXPECT_EQ(m.board().cycles_in_us(4.7), 75u);
    EXPECT_DOUBLE_EQ(m.board().us_of(160), 10.0);
}

} // namespace
