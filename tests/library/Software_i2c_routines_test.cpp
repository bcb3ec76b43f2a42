// The software I2C routines' text at the edges of their settings: the bit delay by crystal and
// SLOW_BUS, the clock driven or released by BUS_SCL, pins in the high byte of a port, the pin
// equates written once, #DISABLE BUSOUT keeping the shared subroutines out, and the byte
// dispatcher reaching the bus through its register-keeping entry. The routines' behaviour on
// the bus is proven by the runs in tests/board.

#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/procedures/Declare_settings.h"
#include "library/Library_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

class SoftwareI2cText : public Library_fixture {
  protected:
    void SetUp() override {
        Library_fixture::SetUp();
        xtal_mhz = 20;
        slow_bus = 0;
        bus_scl = 0;
        sda_pin = {"PORTB", 0};
        scl_pin = {"PORTB", 1};
    }
    // The blocks of the labels alone, the text and the flags of earlier calls dropped.
    static Lines fresh_blocks(std::initializer_list<const char*> labels) {
        library_lines.clear();
        clear_routine_required_flags();
        return blocks_for(labels);
    }
    void TearDown() override {
        xtal_mhz = 4;
        slow_bus = 0;
        bus_scl = 0;
        sda_pin = {"PORTB", 0};
        scl_pin = {"PORTB", 1};
        Library_fixture::TearDown();
    }
};

Lines with_line(Lines lines, const std::string& line) {
    lines.push_back(line);
    return lines;
}

const Lines primitives_at_20 = {"_busx__clock_low:",
                                "    bclr.b trisb,#1",
                                "    bclr.b latb,#1",
                                "    bra _busx__return",
                                "_busx__clock_high:",
                                "    bset.b trisb,#1",
                                "    bra _busx__return",
                                "_busx__data_high:",
                                "    bset.b trisb,#0",
                                "    bra _busx__return",
                                "_busx__data_low:",
                                "    bclr.b trisb,#0",
                                "    bclr.b latb,#0",
                                "_busx__return:",
                                "    repeat #12",
                                "    nop",
                                "    return"};

TEST_F(SoftwareI2cText, TheLinePrimitivesReleaseAndPullTheDeclaredPins) {
    const Lines lines = fresh_blocks({"busout__with_stop"});
    EXPECT_EQ(from(lines, "_busx__clock_low:", primitives_at_20.size()), primitives_at_20);
    EXPECT_TRUE(messages().empty()) << testing::PrintToString(messages());
}

TEST_F(SoftwareI2cText, TheBitDelayFollowsTheCrystalAndSlowBus) {
    struct Case {
        double xtal;
        std::uint8_t slow;
        Lines delay;
    };
    const std::vector<Case> cases = {
        {31.9, 0, {"    repeat #12", "    nop", "    return"}},
        {32.0, 0, {"    repeat #24", "    nop", "    return"}},
        {47.9, 0, {"    repeat #24", "    nop", "    return"}},
        {48.0, 0, {"    repeat #48", "    nop", "    return"}},
        {20.0, 1, {"    repeat #12", "    nop", "    repeat #12", "    nop", "    return"}},
        {80.0, 1, {"    repeat #48", "    nop", "    repeat #48", "    nop", "    return"}},
    };
    for (const Case& c : cases) {
        xtal_mhz = c.xtal;
        slow_bus = c.slow;
        const Lines lines = fresh_blocks({"busout__with_stop"});
        Lines after = from(lines, "_busx__return:", c.delay.size() + 1);
        after.erase(after.begin());
        EXPECT_EQ(after, c.delay) << c.xtal << " slow " << int{c.slow};
    }
}

// A driven clock changes only the clock's rise and the not-acknowledge clock; the latch is set
// before the pin becomes an output.
TEST_F(SoftwareI2cText, BusSclDrivesTheClockHigh) {
    bus_scl = 1;
    const Lines lines = fresh_blocks({"busout__with_stop", "busout__send_nack"});
    EXPECT_EQ(from(lines, "_busx__clock_low:", 7),
              (Lines{"_busx__clock_low:", "    bclr.b trisb,#1", "    bclr.b latb,#1",
                     "    bra _busx__return", "_busx__clock_high:", "    bset.b latb,#1",
                     "    bclr.b trisb,#1"}));
    EXPECT_EQ(from(lines, "busout__send_nack:", 9),
              (Lines{"busout__send_nack:", "    bset.b trisb,#0", "    bset.b latb,#1",
                     "    bclr.b trisb,#1", "    repeat #12", "    nop", "    bclr.b latb,#1",
                     "    bra $ + 2", "    bset.b trisb,#1"}));
    bus_scl = 0;
    const Lines released = fresh_blocks({"busout__send_nack"});
    EXPECT_EQ(from(released, "busout__send_nack:", 9),
              (Lines{"busout__send_nack:", "    bset.b trisb,#0", "    bset.b trisb,#1",
                     "    repeat #12", "    nop", "    bclr.b latb,#1", "    bclr.b trisb,#1",
                     "    bra $ + 2", "    bset.b trisb,#1"}));
}

// A pin from 8 up is named in its port's high byte, its bit less 8, in every bit instruction.
TEST_F(SoftwareI2cText, PinsInTheHighByteUseTheHighByteRegisters) {
    sda_pin = {"PORTB", 8};
    scl_pin = {"PORTB", 9};
    const Lines lines = fresh_blocks({"busout__with_stop"});
    EXPECT_EQ(from(lines, "_busx__clock_low:", 3),
              (Lines{"_busx__clock_low:", "    bclr.b trisbh,#1", "    bclr.b latbh,#1"}));
    EXPECT_TRUE(holds(lines, "    btsc.b portbh,#0"));
    EXPECT_TRUE(holds(lines, "sda_pin = 8"));
}

// The equates name the pins once: in the read block when it is written, else in the write
// block.
TEST_F(SoftwareI2cText, ThePinEquatesAreWrittenOnce) {
    const Lines equates = {"sda_port = portb", "sda_pin = 0", "scl_port = portb", "scl_pin = 1"};
    const Lines write_only = fresh_blocks({"busout__with_stop"});
    EXPECT_EQ(from(write_only, "sda_port = portb", 5),
              with_line(equates, ".global busout__with_stop"));
    const Lines both = fresh_blocks({"busin__with_stop"});
    EXPECT_EQ(count_starting(both, "sda_port ="), 1);
    EXPECT_EQ(from(both, "sda_port = portb", 5), with_line(equates, ".global busin__with_stop"));
    EXPECT_TRUE(holds(both, "busout__send_ack:")) << "the continuing read's acknowledge";
    EXPECT_TRUE(holds(both, ".global busout__with_stop")) << "the read block needs the write block";
}

// With BUSOUT disabled the read entries and the equates stay; the shared subroutines they call
// are the program's.
TEST_F(SoftwareI2cText, DisablingBusoutLeavesTheReadEntriesAlone) {
    suppress("busout__with_stop");
    const Lines lines = fresh_blocks({"busin__with_stop"});
    EXPECT_TRUE(holds(lines, ".global busin__with_stop"));
    EXPECT_TRUE(holds(lines, "sda_port = portb"));
    EXPECT_FALSE(holds(lines, "_busx__getbit:"));
    EXPECT_FALSE(holds(lines, "busx__send_stop:"));
}

// The continuing read's entry and the write without start bring in the blocks they run into.
TEST_F(SoftwareI2cText, TheContinuingEntriesBringTheirBlocks) {
    const Lines read_on = fresh_blocks({"busin__no_stop_ack"});
    EXPECT_EQ(from(read_on, "busin__no_stop_ack:", 9),
              (Lines{"busin__no_stop_ack:", "    btsc.b bpf,#3", "    bra _busx__dropped",
                     "    bclr.b bpf,#4", "    bset.b bpf,#5", "    bset.b bpf,#6",
                     "    bset.b bpf,#7", "    bset.b bpf,#2", "    bra _busin__get_byte"}));
    EXPECT_TRUE(holds(read_on, "_busin__get_byte:"));
    EXPECT_TRUE(holds(read_on, "_busx__getbit:"));
    const Lines no_start = fresh_blocks({"busout__with_no_start"});
    EXPECT_TRUE(holds(no_start, "busout__stop_after_byte:"));
}

TEST_F(SoftwareI2cText, TheByteDispatcherReachesTheBusThroughItsKeepingEntry) {
    const Lines lines = fresh_blocks({"__send__byte_", "busout__with_stop"});
    EXPECT_EQ(from(lines, ".global __send__byte_", 4),
              (Lines{".global __send__byte_", "__send__byte_:", "    btsc.w __osm,#7",
                     "    goto _busout__send_kept"}));
    EXPECT_EQ(from(lines, "_busout__send_kept:", 8),
              (Lines{"_busout__send_kept:", "    push.w w0", "    push.w w3", "    push.d w4",
                     "    call busout__with_start_and_stop", "    pop.d w4", "    pop.w w3",
                     "    pop.w w0"}));
}

} // namespace
