// The float maths group as the library generator writes it: every block of the group is built,
// and the rounding entries' lines and requests. (Each function's own blocks are tested with its
// routines.)

#include "Library_fixture.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Library_generator.h"

namespace {

class Float_maths_blocks : public Library_fixture {
  protected:
    // The lines after the label's line, up to the next ".global" line.
    static Lines entry_lines(const Lines& lines, const std::string& label) {
        const int start = index_of(lines, label + ":");
        Lines out;
        if (start < 0) return out;
        for (std::size_t i = static_cast<std::size_t>(start) + 1; i < lines.size(); ++i) {
            if (lines[i].rfind(".global ", 0) == 0) break;
            out.push_back(lines[i]);
        }
        return out;
    }
    static bool written(const Lines& lines, const std::string& label) {
        return holds(lines, label + ":");
    }
};

// FROUND decides by the part it cuts off, so it needs neither FLOOR nor CEIL.
TEST_F(Float_maths_blocks, rounding_half_away_brings_the_chop_and_the_additions_only) {
    const Lines lines = blocks_for({"_float__rounding_"});
    for (const char* label : {"__fchop", "___addsf3", "___subsf3"})
        EXPECT_TRUE(written(lines, label)) << label;
    EXPECT_FALSE(written(lines, "__floorf"));
    EXPECT_FALSE(written(lines, "__ceilf"));
}

TEST_F(Float_maths_blocks, floor_ceil_and_nearest_keep_their_lines) {
    const Lines lines = blocks_for({"__floorf", "__ceilf", "__nearestf"});
    EXPECT_EQ(entry_lines(lines, "__floorf"),
              (Lines{"    clr.w w2", "    rcall __fchop", "    bra z,1f", "    mov.w #0x0000,w2",
                     "    mov.w #0x3f80,w3", "    btsc.w w1,#15", "    rcall ___subsf3", "1:",
                     "    return"}));
    EXPECT_EQ(entry_lines(lines, "__ceilf"),
              (Lines{"    clr.w w2", "    rcall __fchop", "    bra z,1f", "    mov.w #0x0000,w2",
                     "    mov.w #0x3f80,w3", "    btss.w w1,#15", "    rcall ___addsf3", "1:",
                     "    return"}));
    const Lines nearest = entry_lines(lines, "__nearestf");
    for (const char* line : {"    call __funpack", "    mov.w #1, w2", "    mov.w #0, w3",
                             "    mov.w w5, w11", "    mov.d w0, w8", "    call __fpack"})
        EXPECT_TRUE(holds(nearest, line)) << line;
}

TEST_F(Float_maths_blocks, every_block_of_the_group_is_built) {
    const Lines lines =
        blocks_for({"__powf", "__log10f", "__logf", "__acosf", "__asinf", "__atan2f", "__atanf",
                    "__tanf", "__cosf", "__sinf", "__sincosf", "__sqrtf", "__expf",
                    "_float__rounding_", "__floorf", "__ceilf", "__nearestf"});
    EXPECT_TRUE(messages().empty()) << ::testing::PrintToString(messages());
    for (const char* label : {"__powf", "__log10f", "__logf", "__acosf", "__asinf", "__asinacosf",
                              "__atan2f", "__atanf", "__tanf", "__cosf", "__sinf", "__sincosf",
                              "__sqrtf", "__expf", "_float__rounding_", "__floorf", "__ceilf",
                              "__nearestf"})
        EXPECT_TRUE(written(lines, label)) << label;
}

} // namespace
