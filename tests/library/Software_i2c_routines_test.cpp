// The software I2C routines' text at the edges of their settings: the bit delay by crystal and
// SLOW_BUS, the clock driven or released by BUS_SCL, pins in the high byte of a port, the pin
// equates written once, #DISABLE BUSOUT keeping the shared subroutines out, and the byte
// dispatcher reaching the bus through its register-keeping entry; for the bus on the pins the
// commands name, the line primitives, the delay by crystal and I2C_SLOW_BUS, the clock driven by
// I2C_BUS_SCL, the entries keeping the caller's registers and the blocks each brings. The
// routines' behaviour on the bus is proven by the runs in tests/board.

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
        i2c_slow_bus = 0;
        i2c_bus_scl = 0;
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
        i2c_slow_bus = 0;
        i2c_bus_scl = 0;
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

// The bus on the pins the commands name: each primitive clears or sets only its own line's bit,
// in the latch itself (not from the port), before the direction bit.
TEST_F(SoftwareI2cText, TheNamedPinPrimitivesChangeOnlyTheirOwnLinesBits) {
    const Lines lines = fresh_blocks({"i2cout__with_stop"});
    EXPECT_EQ(
        from(lines, "_i2cx__clock_low:", 21),
        (Lines{"_i2cx__clock_low:",       "    com.w w11,w2",       "    inc2.w w10,w1",
               "    and.w w2,[w1],[w1]",  "    dec2.w w10,w1",      "    and.w w2,[w1],[w1]",
               "    bra _i2cx__return",   "_i2cx__clock_high:",     "    dec2.w w10,w2",
               "    ior.w w11,[w2],[w2]", "    bra _i2cx__return",  "_i2cx__data_high:",
               "    dec2.w w8,w2",        "    ior.w w9,[w2],[w2]", "    bra _i2cx__return",
               "_i2cx__data_low:",        "    com.w w9,w2",        "    inc2.w w8,w1",
               "    and.w w2,[w1],[w1]",  "    dec2.w w8,w1",       "    and.w w2,[w1],[w1]"}));
    EXPECT_TRUE(messages().empty()) << testing::PrintToString(messages());
}

TEST_F(SoftwareI2cText, TheNamedPinDelayFollowsTheCrystalAndI2cSlowBus) {
    struct Case {
        double xtal;
        std::uint8_t slow;
        Lines counts;
    };
    const std::vector<Case> cases = {
        {40.0, 0, {"12"}},       {40.5, 0, {"24"}},       {63.9, 0, {"24"}},
        {64.0, 0, {"48"}},       {39.9, 1, {"12", "12"}}, {40.0, 1, {"12", "24"}},
        {40.5, 1, {"24", "24"}}, {80.0, 1, {"48", "48"}},
    };
    for (const Case& c : cases) {
        xtal_mhz = c.xtal;
        i2c_slow_bus = c.slow;
        slow_bus = 1; // the declared bus's setting changes nothing here
        Lines delay;
        for (const std::string& n : c.counts)
            delay.insert(delay.end(), {"    repeat #" + n, "    nop"});
        delay.push_back("    return");
        const Lines lines = fresh_blocks({"i2cout__with_stop"});
        Lines after = from(lines, "_i2cx__return:", delay.size() + 1);
        after.erase(after.begin());
        EXPECT_EQ(after, delay) << c.xtal << " slow " << int{c.slow};
    }
}

// A driven clock's latch is set before its pin becomes an output; any other value of the
// setting releases the clock.
TEST_F(SoftwareI2cText, I2cBusSclDrivesOnlyTheClockHigh) {
    i2c_bus_scl = 1;
    const Lines driven = fresh_blocks({"i2cout__with_stop"});
    EXPECT_EQ(from(driven, "_i2cx__clock_high:", 8),
              (Lines{"_i2cx__clock_high:", "    inc2.w w10,w1", "    ior.w w11,[w1],[w1]",
                     "    com.w w11,w2", "    dec2.w w10,w1", "    and.w w2,[w1],[w1]",
                     "    bra _i2cx__return", "_i2cx__data_high:"}));
    EXPECT_EQ(from(driven, "_i2cx__data_high:", 3),
              (Lines{"_i2cx__data_high:", "    dec2.w w8,w2", "    ior.w w9,[w2],[w2]"}));
    i2c_bus_scl = 2;
    const Lines released = fresh_blocks({"i2cout__with_stop"});
    EXPECT_EQ(from(released, "_i2cx__clock_high:", 3),
              (Lines{"_i2cx__clock_high:", "    dec2.w w10,w2", "    ior.w w11,[w2],[w2]"}));
}

// Each entry that works the lines keeps the caller's W1, W2 and W8 to W11 and loads the pins
// itself; a failed transfer's byte is dropped before anything is saved.
TEST_F(SoftwareI2cText, TheNamedPinEntriesKeepTheCallersRegisters) {
    const Lines kept = {"    push.w w1",       "    push.w w2",      "    push.d w8",
                        "    push.d w10",      "    mov.w prta1,w8", "    mov.w pinm1,w9",
                        "    mov.w prta2,w10", "    mov.w pinm2,w11"};
    const auto body = [&](const std::string& label, const std::string& inner, bool test) {
        Lines out = {label};
        if (test) out.insert(out.end(), {"    btsc.b bpf,#3", "    bra _i2cx__dropped"});
        out.insert(out.end(), kept.begin(), kept.end());
        out.insert(out.end(), {"    rcall " + inner, "    bra _i2cx__restore"});
        return out;
    };
    const Lines lines = fresh_blocks({"i2cin__with_stop"});
    EXPECT_EQ(from(lines, "i2cout__stop_after_byte:", 13),
              body("i2cout__stop_after_byte:", "_i2cout__byte", true));
    EXPECT_EQ(from(lines, "_i2cin__stop_after_byte:", 13),
              body("_i2cin__stop_after_byte:", "_i2cin__read_byte", true));
    EXPECT_EQ(from(lines, "_i2cx__send_stop:", 11),
              body("_i2cx__send_stop:", "_i2cx__stop", false));
    EXPECT_EQ(from(lines, "_i2cx__restore:", 6),
              (Lines{"_i2cx__restore:", "    pop.d w10", "    pop.d w8", "    pop.w w2",
                     "    pop.w w1", "    return"}));
}

// The read block and the write without start bring the write block, whose subroutines they
// use; the write without start is written whatever the bus settings.
TEST_F(SoftwareI2cText, TheNamedPinBlocksBringTheWriteBlock) {
    const Lines read = fresh_blocks({"i2cin__with_stop"});
    EXPECT_EQ(count_starting(read, ".global i2cin__"), 2);
    EXPECT_TRUE(holds(read, ".global i2cout__with_stop"));
    EXPECT_FALSE(holds(read, ".global i2cout__with_no_start"));
    EXPECT_FALSE(holds(read, "sda_port = portb")) << "no pin equates on this bus";
    i2c_slow_bus = 1;
    i2c_bus_scl = 1;
    const Lines no_start = fresh_blocks({"i2cout__with_no_start"});
    EXPECT_EQ(from(no_start, "i2cout__with_no_start:", 8),
              (Lines{"i2cout__with_no_start:", "    btsc.b bpf,#3", "    bra _i2cx__dropped",
                     "    bclr.b bpf,#4", "    bset.b bpf,#5", "    bset.b bpf,#6",
                     "    bset.b bpf,#7", "    bra i2cout__stop_after_byte"}));
    EXPECT_TRUE(holds(no_start, "i2cout__stop_after_byte:"));
}

TEST_F(SoftwareI2cText, TheByteDispatcherReachesTheNamedPinBusThroughItsKeepingEntry) {
    const Lines lines = fresh_blocks({"__send__byte_", "i2cout__with_stop"});
    EXPECT_EQ(from(lines, "__send__byte_:", 3),
              (Lines{"__send__byte_:", "    btsc.w __osm,#12", "    goto _i2cout__send_kept"}));
    EXPECT_EQ(from(lines, "_i2cout__send_kept:", 8),
              (Lines{"_i2cout__send_kept:", "    push.w w0", "    push.w w3", "    push.d w4",
                     "    call i2cout__no_stop", "    pop.d w4", "    pop.w w3", "    pop.w w0"}));
}

} // namespace
