// The Sony routine's constants by crystal: the start mark's and the one's thresholds halfway
// between the nominal mark lengths, and the tries for the start mark; a pin of a port's high
// byte reaches the pin slot as its word register and whole bit. The routine's behaviour is
// proven by the runs against the remote model.

#include "compiler/library/Sonyin_routine.h"

#include "Library_fixture.h"
#include "compiler/core/Compile_state.h"
#include "compiler/procedures/Declare_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

class SonyinRoutine : public Library_fixture {};

Lines routine(double xtal, const std::string& port, int bit, std::int32_t maximum = 0) {
    xtal_mhz = xtal;
    sonyin_pin = {port, bit};
    pulsin_maximum = maximum;
    library_lines.clear();
    write_sonyin_routine();
    return {library_lines.begin(), library_lines.end()};
}

bool has(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

} // namespace

TEST_F(SonyinRoutine, ThresholdsAndTriesFollowTheCrystal) {
    struct Case {
        double xtal;
        std::int32_t maximum;
        const char* start;
        const char* one;
        const char* tries;
    };
    const Case cases[] = {
        {4, 0, "    mov.w #360,w1", "    mov.w #180,w1", "    mov.w #13,w5"},
        {20, 0, "    mov.w #1800,w1", "    mov.w #900,w1", "    mov.w #13,w5"},
        {80, 0, "    mov.w #7200,w1", "    mov.w #3600,w1", "    mov.w #15,w5"},
        // A declared maximum shortens the time-out: 1000 passes are 0.25 ms at Xtal 80.
        {80, 1000, "    mov.w #7200,w1", "    mov.w #3600,w1", "    mov.w #193,w5"},
    };
    for (const Case& c : cases) {
        const Lines lines = routine(c.xtal, "PORTA", 0, c.maximum);
        EXPECT_TRUE(has(lines, c.start)) << c.xtal << ::testing::PrintToString(lines);
        EXPECT_TRUE(has(lines, c.one)) << c.xtal;
        EXPECT_TRUE(has(lines, c.tries)) << c.xtal;
        EXPECT_TRUE(has(lines, "    mov.w #12,w7")) << "twelve bits";
    }
}

TEST_F(SonyinRoutine, AHighBytePinUsesTheHighByteAndTheWholeBit) {
    const Lines lines = routine(8, "PORTBH", 1);
    for (const char* line : {"    bset.b trisbh,#1", "    btsc.b portbh,#1", "    mov.w #portb,w0",
                             "    mov.w #512,w0"})
        EXPECT_TRUE(has(lines, line)) << line << ::testing::PrintToString(lines);
}
