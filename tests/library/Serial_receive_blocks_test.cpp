// The serial input blocks in the library part: which receives and tails are written for the
// routines a program requires, the settings that change their text, and the UARTs set up for
// them; the number input routines' time-out and parity forms and the receive dispatcher's
// rows.

#include "Library_fixture.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Library_generator.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/procedures/Uart_baud_settings.h"
#include "compiler/scan/Diagnostics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class SerialReceiveBlocks : public Library_fixture {
  protected:
    static Lines generated(const std::vector<std::string>& required) {
        library_lines.clear();
        message_list.clear();
        for (const std::string& label : required) request_library_routine(label);
        EXPECT_TRUE(generate_library_code());
        return library();
    }
    static int count_of(const Lines& lines, const std::string& line) {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    static void expect_all_built() {
        for (const std::string& message : messages())
            EXPECT_EQ(message.find("Not supported yet"), std::string::npos) << message;
    }
};

// The blocking receive alone: its entry, the tail after it, nothing of the time-out; the UART
// is set up.
TEST_F(SerialReceiveBlocks, ThePlainReceiveFallsIntoItsTail) {
    const Lines lines = generated({"__hrsin1"});
    expect_all_built();
    EXPECT_EQ(from(lines, ".global __hrsin1", 9),
              (Lines{".global __hrsin1", "__hrsin1:", "    btsc.w u1sta,#pp_oerr",
                     "    bclr.w u1sta,#pp_oerr", "    btss.w u1sta,#pp_urxda", "    bra $ - 2",
                     "__hrsin1__getbyte:", "    mov.b u1rxreg,wreg", "    bset.w sr,#0"}));
    EXPECT_FALSE(holds(lines, "__hrsin1__to:"));
    EXPECT_EQ(uart_in_use.at(0), 1);
    EXPECT_EQ(uart_in_use.at(1), 0);
}

// The time-out receive alone: the tail at the blocking receive's place; the unit's count is
// the millisecond count, W0's low byte cleared before the loop.
TEST_F(SerialReceiveBlocks, TheTimeOutReceiveBringsTheTailAlone) {
    xtal_mhz = 8;
    const Lines lines = generated({"__hrsin2__to"});
    expect_all_built();
    const int entry = index_of(lines, "__hrsin2__to:");
    ASSERT_GE(entry, 0);
    EXPECT_FALSE(holds(lines, "__hrsin2:"));
    EXPECT_GT(index_of(lines, "__hrsin2__getbyte:"), entry);
    EXPECT_EQ(from(lines, "    mov.w prta1,w2", 4),
              (Lines{"    mov.w prta1,w2", "    clr.w w3", "    clr.b wreg", "1:"}));
    EXPECT_TRUE(holds(lines, "    mov.w #499,w3"));
    EXPECT_TRUE(holds(lines, "    bra c $ + 6"));
    EXPECT_EQ(uart_in_use.at(1), 1);
}

// #DISABLE keeps the receive's text and its tail out; the UART is still set up for the
// program's own routine.
TEST_F(SerialReceiveBlocks, ASuppressedReceiveStillSetsTheUartUp) {
    suppress("__hrsin1__to");
    const Lines lines = generated({"__hrsin1__to"});
    EXPECT_FALSE(holds(lines, "__hrsin1__to:"));
    EXPECT_FALSE(holds(lines, "__hrsin1__getbyte:"));
    EXPECT_EQ(uart_in_use.at(0), 1);
}

// The settings: a declared pin made an input, the overrun clear left out, the parity check in
// the tail (the increment for odd parity only).
TEST_F(SerialReceiveBlocks, TheSettingsChangeTheReceiveText) {
    hserial_clear = 0;
    hserial_parity = 0;
    request_library_routine("__hserial1_calc_parity");
    const Lines odd = generated({"__hrsin1"});
    EXPECT_EQ(count_starting(odd, "    btsc.w u1sta,#pp_oerr"), 0);
    EXPECT_EQ(
        from(odd, "__hrsin1__getbyte:", 6),
        (Lines{"__hrsin1__getbyte:", "    mov.b u1rxreg,wreg", "    rcall __hserial1_calc_parity",
               "    inc.b wreg4", "    and.b #127,w0", "    bset.w sr,#0"}));
    EXPECT_TRUE(holds(odd, "__hserial1_calc_parity:"));
    reset_library_routine_state();
    hserial_parity = 1;
    request_library_routine("__hserial1_calc_parity");
    const Lines even = generated({"__hrsin1"});
    EXPECT_FALSE(holds(even, "    inc.b wreg4"));
}

// RSIN's blocks in their order: the time-out receive, the plain one falling into the tail,
// the shared bit delay; the tail sets the carry when the time-out receive is in the program.
TEST_F(SerialReceiveBlocks, RsinWritesItsReceivesTheTailAndTheBitDelay) {
    const Lines both = generated({"__rsin__to", "__rsin"});
    expect_all_built();
    std::vector<int> at;
    for (const char* label : {"__rsin__to:", "__rsin:", "__rsin__getbyte:", "__sr__dly_:"})
        at.push_back(index_of(both, label));
    EXPECT_GE(at.front(), 0);
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << ::testing::PrintToString(at);
    EXPECT_TRUE(holds(both, ".global __rsin__to"));
    EXPECT_FALSE(holds(both, ".global __rsin"));
    EXPECT_EQ(both[static_cast<std::size_t>(at[2]) - 1], "    bra $ - 2");
    const Lines plain = [] {
        reset_library_routine_state();
        return generated({"__rsin"});
    }();
    const int tail = index_of(plain, "    mov.b wreg4,wreg");
    ASSERT_GT(tail, 0);
    EXPECT_EQ(plain[static_cast<std::size_t>(tail) + 1], "    pop.d w4");
    EXPECT_EQ(count_of(both, "    mov.b wreg4,wreg"), 1);
    EXPECT_EQ(both[static_cast<std::size_t>(index_of(both, "    mov.b wreg4,wreg")) + 1],
              "    bset.w sr,#0");
}

// ---- The number routines and the dispatcher ----

// An input item of one base gets the 16-bit tail once after the group, and the dispatcher.
TEST_F(SerialReceiveBlocks, TheSixteenBitTailFollowsItsGroup) {
    const Lines lines = generated({"__in__hex_", "__in__binary_", "__hrsin1"});
    expect_all_built();
    EXPECT_EQ(count_of(lines, "in__bnf:"), 1);
    EXPECT_EQ(count_of(lines, "in__bnfexit:"), 1);
    EXPECT_GT(index_of(lines, "in__bnf:"), index_of(lines, "__in__hex_:"));
    EXPECT_LT(index_of(lines, "in__bnf:"), index_of(lines, "__receive__byte_:"));
    EXPECT_EQ(from(lines, "__receive__byte_:", 3),
              (Lines{"__receive__byte_:", "    btsc.w __ism,#2", "    goto __hrsin1"}));
    // Nothing times out: no carry branches.
    EXPECT_EQ(count_starting(lines, "    bra nc,in__bnfexit"), 0);
}

// The program's own time-out input makes the number routines time-out aware, gets its
// whole-value test, and the string source sets the carry; so does SERIN's flow time-out.
TEST_F(SerialReceiveBlocks, AReservedTimeOutInputMakesTheRoutinesTimeOutAware) {
    reserved_input_timeout_branch.at(1) = 1;
    const Lines lines = generated({"__in__decimal_", "valdec__32"});
    expect_all_built();
    EXPECT_EQ(count_of(lines, "    bra nc,in__bnfexit"), 2);
    EXPECT_EQ(count_of(lines, "    bra nc,in__bnf32exit"), 2);
    EXPECT_EQ(from(lines, "__receive__byte_:", 9),
              (Lines{"__receive__byte_:", "    mov.w __ism,w1", "    push.w w0",
                     "    mov.w #1679,w0", "    cp.w w1,w0", "    pop.w w0", "    bra nz,1f",
                     "    goto __reserved__in2__to", "1:"}));
    const int source = index_of(lines, "    btss.w __ism,#13");
    ASSERT_GT(source, 0);
    EXPECT_EQ(lines[static_cast<std::size_t>(source) - 1], "    bset.w sr,#0");

    reset_library_routine_state();
    const Lines flow = generated({"valdec__32", "__serin_flow_timeout_"});
    const int flow_source = index_of(flow, "    btss.w __ism,#13");
    ASSERT_GT(flow_source, 0);
    EXPECT_EQ(flow[static_cast<std::size_t>(flow_source) - 1], "    bset.w sr,#0");
}

// With a UART's parity in use the number routines clear W4 for each receive, gather its bit 0
// and return the gathered flag in bit 0 of W4.
TEST_F(SerialReceiveBlocks, ParityMakesTheNumberRoutinesGatherTheFlag) {
    request_library_routine("__hserial2_calc_parity");
    const Lines lines = generated({"__in__decimal_", "__hrsin2"});
    EXPECT_EQ(from(lines, "__in__decimal_b:", 9),
              (Lines{"__in__decimal_b:", "    push.d w2", "    push.d w4", "    clr.w w4",
                     "    call __receive__byte_", "    mov.w w4,w1", "    pop.d w4", "    pop.d w2",
                     "    btsc.w w1,#0"}));
    EXPECT_EQ(from(lines, "in__bnfexit:", 5),
              (Lines{"in__bnfexit:", "    clr.w w4", "    btsc.b wreg5,#1", "    bset.w w4,#0",
                     "    pop.w w5"}));
    const Lines plain = [] {
        reset_library_routine_state();
        return generated({"__in__decimal_", "__hrsin2"});
    }();
    EXPECT_FALSE(holds(plain, "    clr.w w4"));
}

// SERIN's sources: the flow forms by their values, first, then the bits beside RSIN's.
TEST_F(SerialReceiveBlocks, SerinRowsOfTheDispatcherFollowTheEqualityTests) {
    for (const char* serin : {"__serin_flow_", "__serin_flow_timeout_", "__serin_timeout_"})
        request_library_routine(serin);
    const Lines lines = generated({"__in__decimal_", "__rsin"});
    EXPECT_EQ(from(lines, "__receive__byte_:", 17),
              (Lines{"__receive__byte_:", "    mov.w __ism,w1", "    sub.w w1,#7,[w15]",
                     "    bra nz,1f", "    goto __serin_flow_timeout_", "1:", "    mov.w __ism,w1",
                     "    sub.w w1,#15,[w15]", "    bra nz,1f", "    goto __serin_flow_",
                     "1:", "    btsc.w __ism,#0", "    goto __rsin", "    btsc.w __ism,#10",
                     "    goto __serin_", "    btsc.w __ism,#11", "    goto __serin_timeout_"}));
}

} // namespace
