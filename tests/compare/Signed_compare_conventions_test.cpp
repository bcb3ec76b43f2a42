// What the signed compare members share: how they read a constant, the signed ranges of a byte
// and a word, and the warning of a relation the operand's type decides.

#include "compiler/compare/Signed_compares.h"

#include "compiler/core/Compile_state.h"
#include "support/Marked_program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Reading stops at the first character that is not a digit, so "2.5" gives 2 and a text without
// digits gives 0. Larger numbers keep their low 32 bits: 4294967295 has them all set and reads as
// -1, and 4294967296 reads as 0.
TEST(SignedCompareConventions, ConstantsAreReadInThirtyTwoBitsAsAtolReadsThem) {
    struct Case {
        const char* text;
        std::int32_t value;
    };
    const Case cases[] = {
        {"5", 5},
        {"-1", -1},
        {" +7", 7},
        {"2.5", 2},
        {"abc", 0},
        {"", 0},
        {"4294967295", -1},
        {"2147483648", -2147483648},
        {"-2147483648", -2147483648},
        {"4294967296", 0},
        {"70000", 70000},
    };
    for (const Case& c : cases) EXPECT_EQ(read_signed_compare_constant(c.text), c.value) << c.text;
}

// Both ends of a range belong to it: 8 bits cover -128 to 127, and the next number on either side
// is already outside.
TEST(SignedCompareConventions, TheSignedRangesUseTheirBoundsExactly) {
    EXPECT_EQ(signed_range_of(-129, 8), Signed_range::below);
    EXPECT_EQ(signed_range_of(-128, 8), Signed_range::inside);
    EXPECT_EQ(signed_range_of(127, 8), Signed_range::inside);
    EXPECT_EQ(signed_range_of(128, 8), Signed_range::above);
    EXPECT_EQ(signed_range_of(-32769, 16), Signed_range::below);
    EXPECT_EQ(signed_range_of(-32768, 16), Signed_range::inside);
    EXPECT_EQ(signed_range_of(32767, 16), Signed_range::inside);
    EXPECT_EQ(signed_range_of(32768, 16), Signed_range::above);
}

// The generator goes over the source in several passes, and a warning given in each would be
// repeated.
TEST(SignedCompareConventions, TheTypeOverloadWarningsInPassThreeOnly) {
    load_marked_lines({"[1,4]IF SB > 200 THEN"});
    std::vector<std::size_t> after_pass;
    for (int pass = 1; pass <= 4; ++pass) {
        run_pass(pass, [] { report_type_overload(true); });
        after_pass.push_back(message_list.size());
    }
    // The sizes are taken after each pass: the message arrives in pass 3, and pass 4 adds no
    // second one.
    EXPECT_EQ(after_pass, (std::vector<std::size_t>{0, 0, 1, 1}));
    // This has to stop the test on failure, because front() of an empty list is undefined.
    ASSERT_EQ(message_list.size(), 1u);
    EXPECT_NE(message_list.front().find(
                  "Comparison will always be true because of variable type overload"),
              std::string::npos)
        << message_list.front();
    // The new program must start with an empty message list, or the count of 1 below would not
    // hold.
    load_marked_lines({"[1,4]IF SB < 200 THEN"});
    run_pass(3, [] { report_type_overload(false); });
    ASSERT_EQ(message_list.size(), 1u);
    EXPECT_NE(message_list.front().find(
                  "Comparison will always be false because of variable type overload"),
              std::string::npos)
        << message_list.front();
}

} // namespace
