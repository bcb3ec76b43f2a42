// The number input blocks in the library part: the VAL entries with the conversions they go
// to, the 32-bit tail once after the group, the receive dispatcher's string source, and the
// texts that the settings and the other required routines change.

#include "Library_fixture.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Library_generator.h"
#include "compiler/scan/Diagnostics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class NumberInputBlocks : public Library_fixture {
  protected:
    static Lines generated(const std::vector<std::string>& required) {
        library_lines.clear();
        message_list.clear();
        clear_routine_required_flags();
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

TEST_F(NumberInputBlocks, EachValEntryBringsItsConversionTheTailAndTheDispatcher) {
    const Lines hex = generated({"valhex__32"});
    expect_all_built();
    for (const char* line : {"valhex__32:", "    goto __in__hex_32",
                             "__in__hex_32:", "in__bnf32:", "in__bnf32exit:", "__receive__byte_:"})
        EXPECT_EQ(count_of(hex, line), 1) << line;
    for (const char* line : {"valdec__32:", "__in__decimal_32:", "__in__binary_32:"})
        EXPECT_EQ(count_of(hex, line), 0) << line;

    // All three: in the routine order, the tail once after the decimal routine that falls
    // into it, the dispatcher later.
    const Lines all = generated({"valdec__32", "valhex__32", "valbin__32"});
    expect_all_built();
    std::vector<int> at;
    for (const char* label :
         {"valdec__32:", "valhex__32:", "valbin__32:", "__in__binary_32:", "__in__hex_32:",
          "__in__decimal_32:", "in__bnf32:", "__receive__byte_:"})
        at.push_back(index_of(all, label));
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << ::testing::PrintToString(at);
    EXPECT_GE(at.front(), 0);
    EXPECT_EQ(count_of(all, "in__bnf32:"), 1);
    // valbin__32 falls into the binary routine.
    EXPECT_EQ(all[static_cast<std::size_t>(at[2]) + 4], ".global __in__binary_32");
    EXPECT_EQ(count_of(all, "    goto __in__binary_32"), 0);
    // The string source alone, with no serial source and nothing that times out.
    const int receive = index_of(all, "__receive__byte_:");
    EXPECT_EQ(Lines(all.begin() + receive + 1, all.begin() + receive + 7),
              (Lines{"    btss.w __ism,#13", "    bra 1f", "    mov.b [w12++],w0", "    ze w0,w0",
                     "    return", "1:"}));
    EXPECT_EQ(count_of(all, "    bra nc,in__bnf32exit"), 0);
    EXPECT_EQ(count_of(all, "    bset.w sr,#0"), 0);
}

// An input item of one base alone still gets the tail after the group.
TEST_F(NumberInputBlocks, TheTailFollowsTheGroupWhicheverRoutineWasWritten) {
    const Lines lines = generated({"__in__binary_32"});
    expect_all_built();
    EXPECT_EQ(count_of(lines, "in__bnf32:"), 1);
    EXPECT_GT(index_of(lines, "in__bnf32:"), index_of(lines, "__in__binary_32:"));
    EXPECT_EQ(count_of(lines, "__receive__byte_:"), 1);
    // Without a VAL entry the dispatcher has no string source.
    EXPECT_EQ(count_of(lines, "    btss.w __ism,#13"), 0);
}

// A program that supplies the binary routine itself: valbin__32 jumps to it, and the
// dispatcher it calls is still written.
TEST_F(NumberInputBlocks, ASuppressedBinaryRoutineIsReachedByAJump) {
    library_lines.clear();
    message_list.clear();
    clear_routine_required_flags();
    routine_suppress_flag.at(static_cast<std::size_t>(library_routine_index("__in__binary_32"))) =
        1;
    request_library_routine("valbin__32");
    EXPECT_TRUE(generate_library_code());
    const Lines lines = library();
    EXPECT_EQ(count_of(lines, "    goto __in__binary_32"), 1);
    EXPECT_EQ(count_of(lines, "__in__binary_32:"), 0);
    EXPECT_EQ(count_of(lines, "in__bnf32:"), 0);
    EXPECT_EQ(count_of(lines, "__receive__byte_:"), 1);
}

// With a receive that can time out, every receive is followed by a branch out on a clear carry
// and the tail sets the carry; the string source sets it too.
TEST_F(NumberInputBlocks, AReceiveWithATimeOutMakesTheRoutinesTimeOutAware) {
    const Lines lines = generated({"valdec__32", "valhex__32", "valbin__32", "__hrsin1__to"});
    EXPECT_EQ(count_of(lines, "    bra nc,in__bnf32exit"), 6);
    const int exit = index_of(lines, "in__bnf32exit:");
    ASSERT_GT(exit, 0);
    EXPECT_EQ(lines[static_cast<std::size_t>(exit) - 1], "    bset.w sr,#0");
    const int source = index_of(lines, "    btss.w __ism,#13");
    ASSERT_GT(source, 0);
    EXPECT_EQ(lines[static_cast<std::size_t>(source) - 1], "    bset.w sr,#0");
}

// INRESERVE1's branch to the program's own routine comes before the string source.
TEST_F(NumberInputBlocks, AReservedInputGetsItsEqualityTest) {
    library_lines.clear();
    message_list.clear();
    clear_routine_required_flags();
    reserved_input_branch.at(0) = 1;
    request_library_routine("valdec__32");
    EXPECT_TRUE(generate_library_code());
    expect_all_built();
    const Lines lines = library();
    const int receive = index_of(lines, "__receive__byte_:");
    ASSERT_GE(receive, 0);
    EXPECT_EQ(Lines(lines.begin() + receive + 1, lines.begin() + receive + 7),
              (Lines{"    mov.w __ism,w1", "    sub.w w1,#31,[w15]", "    bra nz,1f",
                     "    goto __reserved__in1", "1:", "    btss.w __ism,#13"}));
}

} // namespace
