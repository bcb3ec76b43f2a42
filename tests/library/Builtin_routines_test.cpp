// The sine and cosine blocks in the library part: the cosine falls into the sine, whose
// quarter-wave table follows its return.

#include "Library_fixture.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Library_generator.h"
#include "compiler/procedures/Declare_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Generates one library routine at a time and compares its assembly text with what is expected;
// nothing is executed. Each test names a routine, has the library written afresh, and cuts the
// lines of interest out of the result. Compile settings such as the upper-memory switch must
// therefore be set before the lines are requested.
class BuiltinRoutines : public Library_fixture {
  protected:
    // Clearing both the lines and the required flags keeps a second call in one test from seeing
    // the first call's output.
    static Lines generated(const std::string& label) {
        library_lines.clear();
        clear_routine_required_flags();
        request_library_routine(label);
        EXPECT_TRUE(generate_library_code());
        for (const std::string& message : messages())
            EXPECT_EQ(message.find("Not supported yet"), std::string::npos) << message;
        return library();
    }
    // The lines from the first one equal to from up to the end.
    static Lines from(const Lines& lines, const std::string& first) {
        const int at = index_of(lines, first);
        if (at < 0) return {};
        return Lines(lines.begin() + at, lines.end());
    }
    // The sine routine's own lines, up to its table.
    static Lines sine_routine() {
        const Lines lines = from(generated("__isin8_"), "__isin8_:");
        const int end = index_of(lines, "__isin8__table_:");
        return end < 0 ? Lines{} : Lines(lines.begin(), lines.begin() + end);
    }
};

TEST_F(BuiltinRoutines, TheCosineRunsOnIntoTheSineAndItsTable) {
    // Only the cosine is requested, so the sine lines below must come with it.
    const Lines lines = from(generated("__icos8_"), ".global __icos8_");
    ASSERT_GE(lines.size(), 25u);
    // The table has 65 entries, 0 to 64, because folding can yield 64 itself: cosine of 0 becomes
    // angle 64, bit 6 negates it, and -64 masked with 127 is 64, giving 127. Angle 65 folds to 63.
    const Lines expected = {
        ".global __icos8_",
        "__icos8_:",
        "    add.b #64,w0",
        ".global __isin8_",
        "__isin8_:",
        "    push.w w1",
        "    push.w w2",
        "    mov.w w0,w1",
        "    btsc.w w1,#6",
        "    neg.w w0,w0",
        "    and.w #127,w0",
        "    mov.w #tbloffset(__isin8__table_),w2",
        "    add.w w0,w2,w2",
        "    tblrdl.b [w2],w0",
        "    btsc.w w1,#7",
        "    neg.w w0,w0",
        "    pop.w w2",
        "    pop.w w1",
        "    return",
        "__isin8__table_:",
        ".byte 0,3,6,9,12,16,19,22,25",
        ".byte 28,31,34,37,40,43,46,49,51",
        ".byte 54,57,60,63,65,68,71,73,76",
        ".byte 78,81,83,85,88,90,92,94,96",
        ".byte 98,100,102,104,106,107,109,111,112",
        ".byte 113,115,116,117,118,120,121,122,122",
        ".byte 123,124,125,125,126,126,126,127",
        ".byte 127,127,127",
    };
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 28), expected);
}

TEST_F(BuiltinRoutines, UpperCodeMemoryReadsThePageOfTheTable) {
    EXPECT_FALSE(holds(sine_routine(), "    clr.w tblpag"));
    access_upper_64k = 1;
    const Lines lines = sine_routine();
    // The page must be cleared before the table read; a missing line has index -1 and cannot
    // match.
    EXPECT_EQ(index_of(lines, "    clr.w tblpag"), index_of(lines, "    and.w #127,w0") + 1);
}

} // namespace
