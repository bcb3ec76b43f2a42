// The I2C module routines' text at the edges of their settings: the three groups and the order
// they bring each other in, #DISABLE of each, the module's pins in the start (a declared clock
// pin in a low byte, the device's pins in the high byte), the watchdog filler of the idle wait,
// and the byte dispatcher reaching the bus through its register-keeping entry. The routines'
// behaviour on the bus is proven by the runs in tests/board.

#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/procedures/Declare_settings.h"
#include "library/Library_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

class HardwareI2cText : public Library_fixture {
  protected:
    void SetUp() override {
        Library_fixture::SetUp();
        hsda_pin = {"PORTB", 9};
        hscl_pin = {"PORTB", 8};
    }
    static Lines fresh_blocks(std::initializer_list<const char*> labels) {
        library_lines.clear();
        clear_routine_required_flags();
        return blocks_for(labels);
    }
    void TearDown() override {
        watchdog = 0;
        hsda_pin = {"PORTB", 0};
        hscl_pin = {"PORTB", 1};
        Library_fixture::TearDown();
    }
};

constexpr const char* input_group = ".global hbusin__no_stop_ack";
constexpr const char* output_group = ".global hbusout__with_no_start";
constexpr const char* primitives = ".global __hbusx__wait_for_idle_";

TEST_F(HardwareI2cText, TheInputGroupBringsTheOutputGroupWhichBringsThePrimitivesInOrder) {
    const Lines all = fresh_blocks({"hbusin__no_stop_ack"});
    const int in = index_of(all, input_group);
    const int out = index_of(all, output_group);
    const int prim = index_of(all, primitives);
    ASSERT_GE(in, 0);
    EXPECT_GT(out, in);
    EXPECT_GT(prim, out);
    EXPECT_TRUE(holds(all, "hbusout__send_ack:")) << "the continuing read's acknowledge";
    const Lines output = fresh_blocks({"hbusout__with_no_start"});
    EXPECT_EQ(index_of(output, input_group), -1);
    EXPECT_GE(index_of(output, output_group), 0);
    EXPECT_GE(index_of(output, primitives), 0);
    const Lines steps = fresh_blocks({"__hbusx__wait_for_idle_"});
    EXPECT_EQ(index_of(steps, output_group), -1);
    EXPECT_TRUE(holds(steps, "_hbusx__send_stop:"));
    EXPECT_TRUE(messages().empty()) << testing::PrintToString(messages());
}

// #DISABLE HBUS_ALL keeps all three out, and no group requires another on this account;
// #DISABLE HBUSOUT keeps only the output group out.
TEST_F(HardwareI2cText, DisablingAGroupKeepsOnlyItsText) {
    suppress("hbusin__no_stop_ack");
    suppress("hbusout__with_no_start");
    suppress("__hbusx__wait_for_idle_");
    const Lines none = fresh_blocks({"hbusin__no_stop_ack"});
    EXPECT_EQ(index_of(none, input_group), -1);
    EXPECT_EQ(index_of(none, output_group), -1);
    EXPECT_EQ(index_of(none, primitives), -1);
    EXPECT_TRUE(messages().empty()) << testing::PrintToString(messages());
    clear_pass_routine_flags();
    suppress("hbusout__with_no_start");
    const Lines some = fresh_blocks({"hbusin__no_stop_ack"});
    EXPECT_GE(index_of(some, input_group), 0);
    EXPECT_EQ(index_of(some, output_group), -1);
    EXPECT_GE(index_of(some, primitives), 0) << "the input group's own calls";
}

// The start makes both module pins inputs, each in the byte register that holds it.
TEST_F(HardwareI2cText, TheStartMakesTheModulePinsInputs) {
    const Lines device_pins = fresh_blocks({"__hbusx__wait_for_idle_"});
    EXPECT_EQ(from(device_pins, "_hbusx__send_start:", 5),
              (Lines{"_hbusx__send_start:", "    bclr.b bpf,#3", "    bset.b trisbh,#0",
                     "    bset.b trisbh,#1", "    rcall __hbusx__wait_for_idle_"}));
    hscl_pin = {"PORTG", 2};
    const Lines declared = fresh_blocks({"__hbusx__wait_for_idle_"});
    EXPECT_EQ(from(declared, "_hbusx__send_start:", 4),
              (Lines{"_hbusx__send_start:", "    bclr.b bpf,#3", "    bset.b trisg,#2",
                     "    bset.b trisbh,#1"}));
}

// The idle wait polls the five sequence bits and the transmit status for 65,536 rounds; its
// filler is the watchdog's clear when the watchdog is on.
TEST_F(HardwareI2cText, TheIdleWaitIsBoundedAndClearsTheWatchdog) {
    const Lines wait = {".global __hbusx__wait_for_idle_",
                        "__hbusx__wait_for_idle_:",
                        "    push.w w4",
                        "    mov.w #65535,w4",
                        "1:",
                        "    bra $ + 2",
                        "    nop",
                        "    mov.w i2c1con,w1",
                        "    and.w w1,#31,w0",
                        "    bra nz,2f",
                        "    btss.w i2c1stat,#pp_trstat",
                        "    bra 3f",
                        "2:",
                        "    dec.w w4,w4",
                        "    bra c,1b",
                        "    pop.w w4",
                        "    bset.b sr,#0",
                        "    return",
                        "3:",
                        "    bclr.b sr,#0",
                        "    pop.w w4",
                        "    return"};
    const Lines plain = fresh_blocks({"__hbusx__wait_for_idle_"});
    EXPECT_EQ(from(plain, primitives, wait.size()), wait);
    watchdog = 1;
    Lines cleared = wait;
    cleared[6] = "    clrwdt";
    const Lines with_watchdog = fresh_blocks({"__hbusx__wait_for_idle_"});
    EXPECT_EQ(from(with_watchdog, primitives, wait.size()), cleared);
}

// A byte nobody acknowledged sets the carry; the read's status is cleared after Ze, which sets
// it.
TEST_F(HardwareI2cText, TheWriteReportsTheAcknowledgeAndTheReadEndsWithTheCarryClear) {
    const Lines all = fresh_blocks({"hbusin__no_stop_ack"});
    EXPECT_EQ(
        from(all, "_hbusx__writebyte:", 6),
        (Lines{"_hbusx__writebyte:", "    mov.w w0,i2c1trn", "    rcall __hbusx__wait_for_idle_",
               "    btsc.w i2c1stat,#15", "    bset.b sr,#0", "    return"}));
    EXPECT_EQ(from(all, "    ze w6,w0", 3),
              (Lines{"    ze w6,w0", "    bclr.b sr,#0", "_hbusin__exit_:"}));
}

TEST_F(HardwareI2cText, TheByteDispatcherReachesTheBusThroughItsKeepingEntry) {
    const Lines lines = fresh_blocks({"__send__byte_", "hbusout__with_no_start"});
    EXPECT_EQ(from(lines, ".global __send__byte_", 4),
              (Lines{".global __send__byte_", "__send__byte_:", "    btsc.w __osm,#6",
                     "    goto _hbusout__send_kept"}));
    EXPECT_EQ(from(lines, "_hbusout__send_kept:", 5),
              (Lines{"_hbusout__send_kept:", "    push.d w0",
                     "    rcall hbusout__with_start_or_stop", "    pop.d w0", "    return"}));
}

} // namespace
