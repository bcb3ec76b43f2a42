// Delays, compiled and run: the cycles between two labels around each statement, at each
// oscillator, against the count the statement promises. Inline delays take exactly their
// cycles; the routines take what their headers state, within a cycle of the exact count above
// their fixed cost. And SNOOZE calling the program's own routine.

#include "support/Block_statement_fixture.h"
#include "support/Compile_and_run.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct Timed {
    const char* setup;     // run before the first label
    const char* statement; // between the labels
    std::uint64_t cycles;
    // Through __delay__us_: microseconds x xtal / 2 truncated, which the count less its fixed
    // 5 (the load of W0 and the routine's 4) is within a cycle of; -1 for the others.
    std::int64_t exact;
};

struct Crystal {
    const char* xtal;
    std::vector<Timed> rows;
};

// DELAYCS 0 to 5 and the device's limit, the same count at every oscillator.
std::vector<Timed> with_cycle_delays(std::vector<Timed> rows) {
    const std::vector<Timed> cycle_delays = {
        {"", "DelayCs 0", 0, -1},         {"", "DelayCs 1", 1, -1}, {"", "DelayCs 2", 2, -1},
        {"", "DelayCs 3", 3, -1},         {"", "DelayCs 4", 4, -1}, {"", "DelayCs 5", 5, -1},
        {"", "DelayCs 16383", 16383, -1},
    };
    rows.insert(rows.begin(), cycle_delays.begin(), cycle_delays.end());
    return rows;
}

// With the cycle delays: DELAYUS 0, 1, 2 and the last inline count; the first
// count past it and 65535 through the routine, as constants; variables through it at 0, 1,
// around the cycle delay's 1023-cycle threshold and its 1012-cycle rounds, and 65535; DELAYMS
// 1 and 2 (at 80 MHz the round passes the repeat limit) and a variable holding 0.
const std::vector<Crystal> crystals = {
    {"1", with_cycle_delays({
              {"", "DelayUs 0", 0, -1},
              {"", "DelayUs 1", 0, -1},
              {"", "DelayUs 2", 1, -1},
              {"", "DelayUs 32771", 16385, -1},
              {"", "DelayUs 32772", 16391, 16386},
              {"", "DelayUs 65535", 32772, 32767},
              {"Wv = 0", "DelayUs Wv", 23, 0},
              {"Wv = 1", "DelayUs Wv", 23, 0},
              {"Wv = 2056", "DelayUs Wv", 1033, 1028},
              {"Wv = 2058", "DelayUs Wv", 1034, 1029},
              {"Wv = 4080", "DelayUs Wv", 2045, 2040},
              {"Wv = 4082", "DelayUs Wv", 2046, 2041},
              {"Wv = 65535", "DelayUs Wv", 32772, 32767},
              {"", "DelayMs 1", 507, -1},
              {"", "DelayMs 2", 1007, -1},
              {"Wv = 0", "DelayMs Wv", 9, -1},
              {"", "DelayMs 65535", 32767507, -1},
          })},
    {"2", with_cycle_delays({
              {"", "DelayUs 0", 0, -1},
              {"", "DelayUs 1", 1, -1},
              {"", "DelayUs 2", 2, -1},
              {"", "DelayUs 16385", 16385, -1},
              {"", "DelayUs 16386", 16391, 16386},
              {"", "DelayUs 65535", 65540, 65535},
              {"Wv = 0", "DelayUs Wv", 18, 0},
              {"Wv = 1", "DelayUs Wv", 18, 1},
              {"Wv = 1023", "DelayUs Wv", 1028, 1023},
              {"Wv = 1024", "DelayUs Wv", 1029, 1024},
              {"Wv = 2035", "DelayUs Wv", 2040, 2035},
              {"Wv = 2036", "DelayUs Wv", 2041, 2036},
              {"Wv = 65535", "DelayUs Wv", 65540, 65535},
              {"", "DelayMs 1", 1007, -1},
              {"", "DelayMs 2", 2007, -1},
              {"Wv = 0", "DelayMs Wv", 9, -1},
          })},
    {"4", with_cycle_delays({
              // A sign on a variable: the value loaded, then negated or complemented in place.
              {"Wv = 65535", "DelayMs -Wv", 2 + 2000 + 6, -1},
              {"Wv = 65525", "DelayUs ~Wv", 2 + 20 + 4, -1},
              {"", "DelayUs 0", 0, -1},
              {"", "DelayUs 1", 2, -1},
              {"", "DelayUs 2", 4, -1},
              {"", "DelayUs 8192", 16384, -1},
              {"", "DelayUs 8193", 16391, 16386},
              {"", "DelayUs 65535", 131075, 131070},
              {"Wv = 0", "DelayUs Wv", 18, 0},
              {"Wv = 1", "DelayUs Wv", 18, 2},
              {"Wv = 511", "DelayUs Wv", 1027, 1022},
              {"Wv = 512", "DelayUs Wv", 1029, 1024},
              {"Wv = 1017", "DelayUs Wv", 2039, 2034},
              {"Wv = 1018", "DelayUs Wv", 2041, 2036},
              {"Wv = 65535", "DelayUs Wv", 131075, 131070},
              {"", "DelayMs 1", 2007, -1},
              {"", "DelayMs 2", 4007, -1},
              {"Wv = 0", "DelayMs Wv", 9, -1},
          })},
    {"7.3728", with_cycle_delays({
                   {"", "DelayUs 625", 2303, -1}, // 2304 in double arithmetic
                   {"", "DelayUs 0", 0, -1},
                   {"", "DelayUs 1", 3, -1},
                   {"", "DelayUs 2", 7, -1},
                   {"", "DelayUs 4444", 16382, -1},
                   {"", "DelayUs 4445", 16390, 16386},
                   {"", "DelayUs 65535", 241592, 241588},
                   {"Wv = 0", "DelayUs Wv", 23, 0},
                   {"Wv = 1", "DelayUs Wv", 23, 3},
                   {"Wv = 278", "DelayUs Wv", 1029, 1024},
                   {"Wv = 279", "DelayUs Wv", 1033, 1028},
                   {"Wv = 553", "DelayUs Wv", 2043, 2038},
                   {"Wv = 65535", "DelayUs Wv", 241592, 241588},
                   {"", "DelayMs 1", 3693, -1},
                   {"", "DelayMs 2", 7379, -1},
                   {"Wv = 0", "DelayMs Wv", 9, -1},
               })},
    {"8", with_cycle_delays({
              {"", "DelayUs 0", 0, -1},
              {"", "DelayUs 1", 4, -1},
              {"", "DelayUs 2", 8, -1},
              {"", "DelayUs 4096", 16384, -1},
              {"", "DelayUs 4097", 16393, 16388},
              {"", "DelayUs 65535", 262145, 262140},
              {"Wv = 0", "DelayUs Wv", 18, 0},
              {"Wv = 1", "DelayUs Wv", 18, 4},
              {"Wv = 255", "DelayUs Wv", 1025, 1020},
              {"Wv = 256", "DelayUs Wv", 1029, 1024},
              {"Wv = 508", "DelayUs Wv", 2037, 2032},
              {"Wv = 509", "DelayUs Wv", 2041, 2036},
              {"Wv = 65535", "DelayUs Wv", 262145, 262140},
              {"", "DelayMs 1", 4007, -1},
              {"", "DelayMs 2", 8007, -1},
              {"Wv = 0", "DelayMs Wv", 9, -1},
          })},
    {"80", with_cycle_delays({
               {"", "DelayUs 0", 0, -1},
               {"", "DelayUs 1", 40, -1},
               {"", "DelayUs 2", 80, -1},
               {"", "DelayUs 409", 16360, -1},
               {"", "DelayUs 410", 16405, 16400},
               {"", "DelayUs 65535", 2621405, 2621400},
               {"Wv = 0", "DelayUs Wv", 19, 0},
               {"Wv = 1", "DelayUs Wv", 45, 40},
               {"Wv = 25", "DelayUs Wv", 1005, 1000},
               {"Wv = 50", "DelayUs Wv", 2005, 2000},
               {"Wv = 65535", "DelayUs Wv", 2621405, 2621400},
               {"", "DelayMs 1", 40007, -1},
               {"", "DelayMs 2", 80007, -1},
               {"Wv = 0", "DelayMs Wv", 9, -1},
           })},
};

constexpr std::uint64_t fixed_us_cost = 5;

TEST(DelayRuns, DelaysTakeTheirCyclesAtEveryOscillator) {
    for (const Crystal& crystal : crystals) {
        SCOPED_TRACE(std::string("Xtal ") + crystal.xtal);
        std::vector<std::string> program = {std::string("    Declare Xtal = ") + crystal.xtal,
                                            "    Dim Wv As Word"};
        for (std::size_t i = 0; i < crystal.rows.size(); ++i) {
            const Timed& row = crystal.rows[i];
            if (*row.setup != 0) program.push_back(std::string("    ") + row.setup);
            program.push_back("A" + std::to_string(i) + ":");
            program.push_back(std::string("    ") + row.statement);
            program.push_back("B" + std::to_string(i) + ":");
        }
        program.push_back("    Stop");
        sim::Run_limits limits;
        limits.max_cycles = 100'000'000;
        limits.until = "A0";
        Compiled_run run = compile_and_run(program, "24FJ64GA002", limits);
        ASSERT_TRUE(run.built) << (run.errors.empty() ? "" : run.errors.front());
        for (std::size_t i = 0; i < crystal.rows.size(); ++i) {
            const Timed& row = crystal.rows[i];
            limits.until = "A" + std::to_string(i);
            ASSERT_EQ(run.machine->run(limits).kind, sim::Stop_kind::label) << row.statement;
            const std::uint64_t start = run.machine->cycles();
            limits.until = "B" + std::to_string(i);
            ASSERT_EQ(run.machine->run(limits).kind, sim::Stop_kind::label) << row.statement;
            const std::uint64_t taken = run.machine->cycles() - start;
            EXPECT_EQ(taken, row.cycles) << row.setup << " : " << row.statement;
            if (row.exact > 20) {
                const auto exact = static_cast<std::uint64_t>(row.exact);
                EXPECT_LE(taken - fixed_us_cost, exact) << row.setup << " : " << row.statement;
                EXPECT_GE(taken - fixed_us_cost + 1, exact) << row.setup << " : " << row.statement;
            }
        }
    }
}

// SNOOZE after #DISABLE SNOOZE calls the program's __snooze__ with the period's code in W0:
// the words' codes and a variable's value, summed by the routine.
TEST(DelayRuns, SnoozeCallsTheProgramsOwnRoutine) {
    const Program_run run({"    Dim Got As Word", "    Dim Period As Byte", "    #Disable Snooze",
                           "    GoTo Over", "    Asm", "__snooze__:", "    Ze W0,W0",
                           "    Add.w Got", "    Return", "    EndAsm", "Over:", "    Got = 0",
                           "    Period = 4", "    Snooze 36ms", "    Snooze 2S", "    Nap Period"});
    ASSERT_TRUE(run.ok());
    EXPECT_EQ(run.word("got"), 1u + 6u + 4u);
}

} // namespace
