// Floats and doubles printed by HSEROUT on a UART and by SEROUT on a pin, as the terminal
// receives them on the three devices: each number is the text the C++ model of the output
// routines gives. A SEROUT with a flow pin and a time-out whose partner stops it in the middle
// of a number takes its time-out label with the stack as it was.

#include "support/Compile_and_run.h"
#include "support/Double_maths_model.h"
#include "support/Float_output_model.h"
#include "support/Terminal.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

const char* const devices[] = {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"};
constexpr double fcy = 16e6;              // Xtal 32
constexpr double serout_baud = 1e6 / 104; // mode 84

std::string float_text(float f, int places) {
    return model_out_float(std::bit_cast<std::uint32_t>(f), places);
}
std::string double_text(double d, int places) {
    return model_out_double(std::bit_cast<std::uint64_t>(d), places);
}

const Strings head = {
    "    Declare Xtal = 32",  "    Declare Hserial_Baud = 115200",
    "    Dim FV As Float",    "    Dim XV As Double",
    "    Dim FA[2] As Float", "    Dim Late_Taken As Byte",
    "    FV = -273.15",       "    XV = 123456789.012345",
    "    FA[1] = 0.1",        "    Dim FN As Float",
    "    FN = 0.99999988",
};

// The items and the lines they print, one number a line.
const std::string items =
    "Dec2 FV, 13, Dec XV, 13, Dec6 XV, 13, Dec1 FA[1], 13, Dec3 FV * 2.0, 13, Dec10 -XV, 13, "
    "Dec2 DSQR(XV), 13, Dec 3.25, 13, Dec3 FN, 13, FV, 13";
const Strings printed = {
    float_text(-273.15f, 2),
    double_text(123456789.012345, 3),
    double_text(123456789.012345, 6),
    float_text(0.1f, 1),
    float_text(-273.15f * 2.0f, 3),
    double_text(-123456789.012345, 10),
    [] {
        std::uint16_t flags = 0;
        return model_out_double(model_sqrtl(std::bit_cast<std::uint64_t>(123456789.012345), flags),
                                2);
    }(),
    "3.250",
    "0.999", // its 9s cut, not the 0.000 of a lost carry
    // A float without a modifier goes as its four bytes.
};

TEST(FloatSerialOutput, HseroutAndSeroutPrintTheModelsText) {
    Strings program = head;
    program.push_back("    HSEROUT [" + items + "]");
    program.push_back("    SEROUT PORTB.7, 84, [" + items + "]");
    program.push_back("    While U1STA.8 = 0 : Wend");
    program.push_back("    DelayMs 2");
    program.push_back("    Stop");
    for (const char* device : devices) {
        SCOPED_TRACE(device);
        const Compiled_run run = compile_and_run(program, device, {.max_cycles = 40'000'000});
        ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
        ASSERT_EQ(run.stop.kind, sim::Stop_kind::self_loop);
        const terminal::Terminal uart = terminal::on_uart(run.state(), 1, 115200);
        const terminal::Terminal pin =
            terminal::on_pin(run.state().board().level_events(), {'B', 7}, serout_baud, fcy, false,
                             run.state().cycles());
        for (const terminal::Terminal* t : {&uart, &pin}) {
            EXPECT_TRUE(t->faults.empty()) << t->faults;
            Strings lines = t->lines();
            ASSERT_EQ(lines.size(), printed.size() + 1) << t->text();
            // The last line: the float's bytes, least significant first.
            const auto bits = std::bit_cast<std::uint32_t>(-273.15f);
            std::string raw;
            for (int k = 0; k < 4; ++k) raw.push_back(static_cast<char>(bits >> (8 * k)));
            EXPECT_EQ(lines.back(), raw);
            lines.pop_back();
            EXPECT_EQ(lines, printed);
        }
        EXPECT_LT(pin.worst_error_percent(), 2.0);
    }
}

// The partner lets the line run, then raises the flow pin while a character of a number is
// on the line: the rest of that number is not sent, and the time-out label is reached with the
// stack pointer where it started.
class Flow_partner : public sim::Pin_device {
  public:
    explicit Flow_partner(std::uint64_t stop_at) : stop_at_(stop_at) {}
    void on_reset(sim::Board& board) override {
        if (stop_at_ != 0) board.drive_at(*this, flow_pin, sim::Drive::high, stop_at_);
    }
    static constexpr sim::Pin flow_pin = {'B', 8};

  private:
    std::uint64_t stop_at_;
};

TEST(FloatSerialOutput, FlowTimeOutStopsInTheMiddleOfANumber) {
    Strings program = head;
    program.insert(program.end(), {
                                      "    SEROUT PORTB.7\\PORTB.8, 84, 2, Late, [\"<\", Dec4 FV, "
                                      "Dec XV, \">\"]",
                                      "    DelayMs 2",
                                      "    Stop",
                                      "Late:",
                                      "    Late_Taken = 1",
                                      "    Stop",
                                  });
    const std::string whole =
        "<" + float_text(-273.15f, 4) + double_text(123456789.012345, 3) + ">";
    for (const char* device : devices) {
        SCOPED_TRACE(device);
        // Free running first: every character, and the cycles their frames start at.
        Flow_partner free_running(0);
        const auto attach = [](Flow_partner& partner) {
            return [&partner](sim::Machine& m) {
                m.board().attach(partner, {Flow_partner::flow_pin});
                partner.on_reset(m.board());
            };
        };
        const Compiled_run first =
            compile_and_run(program, device, {.max_cycles = 20'000'000}, attach(free_running));
        ASSERT_TRUE(first.built) << ::testing::PrintToString(first.errors);
        const terminal::Terminal all = terminal::on_pin(first.state(), {'B', 7}, serout_baud);
        ASSERT_EQ(all.text(), whole);
        EXPECT_EQ(first.state().w(15), 0x800);
        // Stopped after the k-th character: inside the float's digits, at its point, inside
        // the double's integral part and inside its places.
        for (const std::size_t k : {3u, 5u, 9u, 14u, 20u}) {
            SCOPED_TRACE(k);
            const double frame = 10 * fcy / serout_baud;
            Flow_partner stopper(all.frames[k - 1].start + static_cast<std::uint64_t>(frame / 2));
            const Compiled_run run =
                compile_and_run(program, device, {.max_cycles = 20'000'000}, attach(stopper));
            ASSERT_TRUE(run.built);
            ASSERT_EQ(run.stop.kind, sim::Stop_kind::self_loop);
            const terminal::Terminal t = terminal::on_pin(run.state(), {'B', 7}, serout_baud);
            EXPECT_EQ(t.text(), whole.substr(0, k));
            const std::optional<std::uint32_t> flag = run.state().symbol("LATE_TAKEN");
            ASSERT_TRUE(flag);
            EXPECT_EQ(run.state().peek_byte(static_cast<std::uint16_t>(*flag)), 1);
            EXPECT_EQ(run.state().w(15), 0x800);
        }
    }
}

} // namespace
