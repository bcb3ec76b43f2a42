// The float and double output routines run on the simulator with the library's own texts
// behind them (the soft-float routines and __out__dec32 included), written by the block loop.
// The byte dispatcher is the test's string sink: it stores each character at W12 and advances
// W12 while W12 is below the limit in W11, changes the registers a send may change, and, when
// asked, refuses the k-th character with the carry clear, as the flow-controlled serial output
// does when it gives up. Every text is held to the C++ model of the routines' steps.

#include "compiler/library/Library_generator.h"
#include "support/Float_output_model.h"
#include "support/Run_generated.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/shell/State_creation.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr std::uint16_t stack_start = 0x800;
constexpr std::uint16_t carry_flag = 1;
constexpr std::uint16_t text_start = 0xA00;
constexpr std::uint16_t text_room = 64;

struct Sink {
    std::string offered; // every character the routine handed over, refused ones included
    int refused = -1;    // the index of the refused character; -1: none
};
Sink sink;

void send_byte(sim::Machine& m) {
    std::uint16_t sr = m.sr();
    const char c = static_cast<char>(m.w(0) & 0xFF);
    if (static_cast<int>(sink.offered.size()) == sink.refused) {
        sr &= static_cast<std::uint16_t>(~carry_flag);
    } else {
        if (m.w(12) < m.w(11)) {
            m.poke_byte(m.w(12), static_cast<std::uint8_t>(c));
            m.set_w(12, static_cast<std::uint16_t>(m.w(12) + 1));
        }
        sr |= carry_flag;
    }
    sink.offered.push_back(c);
    m.set_sr(sr);
    // What a device routine may change: everything but W0, W9, W11 and the pointer.
    for (const int n : {1, 2, 3, 4, 5, 6, 7, 8, 10, 13})
        m.set_w(n, static_cast<std::uint16_t>(0xA5C3 ^ (n * 0x1111)));
}

void write_library_for(bool timeout_aware) {
    clear_pass_routine_flags();
    helper_written_markers.fill(0);
    for (const char* outside : {"__send__byte_", "__serout_flow_timeout_"})
        routine_suppress_flag.at(static_cast<std::size_t>(library_routine_index(outside))) = 1;
    if (timeout_aware) request_library_routine("__serout_flow_timeout_");
    for (const char* label : {"__out__float", "__out__double"}) request_library_routine(label);
    write_required_routine_blocks();
}

Generated_program program(bool timeout_aware) {
    return Generated_program({{"PP0", type_word, 0x900}, {"_FP_FLAGS", type_word, 0x902}},
                             [] {
                                 for (const char* routine : {"__out__float", "__out__double"}) {
                                     emit_label(std::string("at") + routine);
                                     emit_instruction(std::string("Call ") + routine);
                                     emit_instruction("Bra done");
                                 }
                             },
                             {{"__send__byte_", send_byte}, {"library", {}, [timeout_aware] {
                                                                 write_library_for(timeout_aware);
                                                             }}});
}

// The registers the caller keeps, and the pointer and its limit.
const std::vector<Preset> kept = {{"W6", 0x6666},
                                  {"W7", 0x7777},
                                  {"W9", 0x9999},
                                  {"W10", 0xAAAA},
                                  {"W11", text_start + text_room}};

struct Outcome {
    std::string text; // what the sink stored from text_start to the pointer
    std::string faults;
};

Outcome run(Generated_program& p, bool is_double, std::uint64_t bits, int places, int refused = -1,
            std::uint16_t limit = text_start + text_room) {
    sink = {};
    sink.refused = refused;
    std::vector<Preset> presets = kept;
    presets.back().value = limit;
    presets.push_back({"W2", bits, is_double ? 8 : 4});
    presets.push_back({"W8", static_cast<std::uint64_t>(0x5A00 | places)});
    presets.push_back({"W12", text_start});
    p.run(presets, is_double ? "at__out__double" : "at__out__float");
    Outcome out;
    const auto end = static_cast<std::uint16_t>(p.read("W12"));
    for (std::uint16_t a = text_start; a < end && a < text_start + text_room; ++a)
        out.text.push_back(static_cast<char>(Generated_program::machine().peek_byte(a)));
    // The pointer ends behind the characters stored.
    if (end != text_start + out.text.size()) out.faults += " W12";
    for (const Preset& r : presets)
        if (r.name == "W6" || r.name == "W7" || r.name == "W9" || r.name == "W10" ||
            r.name == "W11")
            if (p.read(r.name) != r.value) out.faults += " " + r.name;
    if ((p.read("W8") >> 8) != 0x5A) out.faults += " W8H";
    if (p.read("W15") != stack_start) out.faults += " W15";
    return out;
}

bool carry_set() {
    return (Generated_program::machine().sr() & carry_flag) != 0;
}

std::uint32_t fbits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}
std::uint64_t dbits(double d) {
    return std::bit_cast<std::uint64_t>(d);
}

const std::vector<float> float_values = {
    3.25f,         -1.5f,         2.9f,        0.0f,        0.1f,     -0.0f,       0.5f,
    1e-7f,         9.999999f,     16777216.0f, 123.5f,      23.5625f, -273.15f,    3.14159265f,
    0.999999f,     65535.99f,     1234.5678f,  -0.001f,     1e-38f,   1.0e-44f,    8388607.5f,
    2147483520.0f, 4294967040.0f, 0.3f,        7.0f / 3.0f, -99.99f,  1.0f / 7.0f, 0.875f,
};

const std::vector<double> double_values = {
    123.5,
    3.25,
    -1.5,
    0.1,
    -0.0,
    0.5,
    1e-7,
    9.999999,
    16777216.0,
    4294967295.0,
    3.14159265358979,
    2.71828182845905,
    123456.789012345,
    -98765.4321098765,
    0.000123456789012345,
    1234567890.12345,
    0.999999999999999,
    1.0 / 3.0,
    -273.15,
    1e-300,
    4.9e-324,
    23.5625,
};

class FloatOutputRoutines : public ::testing::Test {
  protected:
    void SetUp() override { create_compile_state(); }
    void TearDown() override { release_compile_state(); }
};

TEST_F(FloatOutputRoutines, EveryValueAndPlaceCountAsTheModelWrites) {
    Generated_program p = program(false);
    EXPECT_EQ(error_count, 0) << "every block has its text";
    int failures = 0;
    for (const int places : {0, 1, 2, 3, 5, 10}) {
        for (const float f : float_values) {
            const Outcome out = run(p, false, fbits(f), places);
            const std::string expected = model_out_float(fbits(f), places);
            if ((out.text != expected || !out.faults.empty()) && failures++ < 20)
                ADD_FAILURE() << "float " << f << " with " << places << " places: \"" << out.text
                              << "\", not \"" << expected << "\";" << out.faults;
        }
        for (const double d : double_values) {
            const Outcome out = run(p, true, dbits(d), places);
            const std::string expected = model_out_double(dbits(d), places);
            if ((out.text != expected || !out.faults.empty()) && failures++ < 20)
                ADD_FAILURE() << "double " << d << " with " << places << " places: \"" << out.text
                              << "\", not \"" << expected << "\";" << out.faults;
        }
    }
}

// The edge cases, and what the conversions make of a value whose integral part does not fit
// 32 bits, of the infinities and of a NaN: fixed here so that a change is seen.
TEST_F(FloatOutputRoutines, EdgeCasesAndOutOfRangeGoldens) {
    struct Row {
        bool is_double;
        std::uint64_t bits;
        int places;
        const char* text;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const double dinf = std::numeric_limits<double>::infinity();
    const Row rows[] = {
        {false, fbits(3.25f), 2, "3.25"},
        {false, fbits(-1.5f), 0, "-1"},
        {false, fbits(2.9f), 0, "2"},
        {false, fbits(0.0f), 3, "0.000"},
        {false, fbits(0.1f), 3, "0.100"},
        {false, fbits(-0.0f), 3, "-0.000"},
        {true, dbits(123.5), 1, "123.5"},
        {true, dbits(-1.5), 0, "-1"},
        {true, dbits(0.1), 3, "0.100"},
        {true, dbits(-0.0), 3, "-0.000"},
        {true, dbits(4294967295.0), 1, "4294967295.0"},
        {true, dbits(123456789.012345), 6, "123456789.012345"},
        // Out of range: what the conversions return
        {false, fbits(4294967295.0f), 2, "2147483648.00"},
        {false, fbits(1e10f), 1, "2147483648.0"},
        {false, fbits(-1e20f), 0, "-2147483648"},
        {false, fbits(inf), 3, "2147483648.000"},
        {false, fbits(-inf), 2, "-2147483648.00"},
        {false, 0x7FC00000u, 2, "2147483648.00"},
        {true, dbits(4294967296.0), 2, "2147483648.00"},
        {true, dbits(1e15 + 0.5), 1, "2147483648.5"},
        {true, dbits(dinf), 3, "2147483648.000"},
        {true, dbits(-dinf), 1, "-2147483648.0"},
        {true, 0x7FF8000000000000u, 2, "2147483648.00"},
    };
    Generated_program p = program(false);
    for (const Row& row : rows) {
        const Outcome out = run(p, row.is_double, row.bits, row.places);
        EXPECT_EQ(out.text, row.text) << std::hex << row.bits << " " << row.places;
        EXPECT_EQ(out.faults, "") << std::hex << row.bits;
        const std::string model =
            row.is_double ? model_out_double(row.bits, row.places)
                          : model_out_float(static_cast<std::uint32_t>(row.bits), row.places);
        EXPECT_EQ(model, row.text) << "the model, " << std::hex << row.bits;
    }
}

// The printed number held to the value itself, apart from the model: the sign and the
// integral digits are the value's, and the places are its fraction cut, short of it by less
// than one unit of the last place and above it by no more than the nearest-value adjustment
// reaches (a few units of the format's last bit). Empty when the text keeps to that.
std::string cut_fault(const std::string& text, double value, int places, double reach) {
    const bool negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    const std::string sign = negative ? "-" : "";
    const std::string integral =
        sign + std::to_string(static_cast<std::uint64_t>(std::trunc(magnitude)));
    if (text.compare(0, integral.size(), integral) != 0) return "integral part";
    if (text.size() != integral.size() + 1 + static_cast<std::size_t>(places) ||
        text[integral.size()] != '.')
        return "places";
    std::uint64_t digits = 0;
    double unit = 1;
    for (std::size_t k = integral.size() + 1; k < text.size(); ++k) {
        digits = digits * 10 + static_cast<std::uint64_t>(text[k] - '0');
        unit /= 10;
    }
    const double printed = static_cast<double>(digits) * unit;
    const double fraction = magnitude - std::trunc(magnitude);
    if (printed > fraction + reach) return "above the value";
    if (printed <= fraction - unit - reach) return "short of the cut by a unit or more";
    return "";
}

// Values whose digits run on in 9s below the cut (the adjustment takes the first product up to
// ten), the largest values below powers of ten, their negatives, and a few ordinary ones, with
// one to six places: the text as the model writes it and within the cut of the value itself.
TEST_F(FloatOutputRoutines, NinesBelowTheCutPrintAsNinesWithEveryCount) {
    const std::vector<float> floats = {
        0.99999988f, 0.99999994f, 9.9999990f,   99.99999f,    999.9999f,     9999.999f,
        -0.9999999f, -9.999999f,  -99.99999f,   0.099999994f, 0.0099999998f, 1.9999999f,
        0.49999997f, 0.999999f,   65535.99f,    7.9999995f,   1.0f,          10.0f,
        0.0f,        -0.0f,       0.7f,         0.3f,         0.95f,         123.456f,
        0.99999999f, 9.99999999f, -0.99999999f, 8388607.5f,
    };
    const std::vector<double> doubles = {
        0.99999988,
        std::nextafter(1.0, 0.0),
        1.0 - 0x1p-52,
        std::nextafter(10.0, 0.0),
        std::nextafter(100.0, 0.0),
        std::nextafter(1000.0, 0.0),
        9.9999990,
        99.99999,
        -0.9999999,
        -std::nextafter(1.0, 0.0),
        -std::nextafter(10.0, 0.0),
        std::nextafter(0.1, 0.0),
        std::nextafter(2.0, 0.0),
        0.999999999999999,
        4294967295.9999995,
        1.0,
        0.0,
        0.7,
        0.3,
        123.456,
        0.99999999999999999,
    };
    Generated_program p = program(false);
    int failures = 0;
    const auto check = [&](bool is_double, std::uint64_t bits, double value, int places) {
        const Outcome out = run(p, is_double, bits, places);
        const std::string model = is_double
                                      ? model_out_double(bits, places)
                                      : model_out_float(static_cast<std::uint32_t>(bits), places);
        const std::string fault = cut_fault(out.text, value, places, is_double ? 1e-14 : 1e-6);
        if ((out.text != model || !fault.empty() || !out.faults.empty()) && failures++ < 20)
            ADD_FAILURE() << (is_double ? "double " : "float ") << std::hex << bits << std::dec
                          << " with " << places << " places: \"" << out.text << "\", the model \""
                          << model << "\"; " << fault << out.faults;
    };
    for (int places = 1; places <= 6; ++places) {
        for (const float f : floats) check(false, fbits(f), f, places);
        for (const double d : doubles) check(true, dbits(d), d, places);
    }

    // The texts the routines wrote with the carry of ten lost ("0.000"), and values stored as
    // the next integer, whose carry the integral part holds.
    struct Row {
        bool is_double;
        std::uint64_t bits;
        int places;
        const char* text;
    };
    const Row rows[] = {
        {false, fbits(0.99999988f), 3, "0.999"},
        {false, fbits(0.99999988f), 1, "0.9"},
        {false, fbits(0.99999988f), 6, "0.999999"},
        {false, fbits(9.9999990f), 3, "9.999"},
        {false, fbits(99.99999f), 3, "99.999"},
        {false, fbits(-0.9999999f), 3, "-0.999"},
        {true, dbits(std::nextafter(1.0, 0.0)), 6, "0.999999"},
        {true, dbits(-std::nextafter(1.0, 0.0)), 2, "-0.99"},
        {true, dbits(std::nextafter(10.0, 0.0)), 4, "9.9999"},
        {false, fbits(0.99999999f), 3, "1.000"},
        {false, fbits(-9.99999999f), 2, "-10.00"},
        {true, dbits(0.99999999999999999), 3, "1.000"},
    };
    for (const Row& row : rows) {
        const Outcome out = run(p, row.is_double, row.bits, row.places);
        EXPECT_EQ(out.text, row.text) << std::hex << row.bits << " " << row.places;
    }
}

// The sink's limit holds behind the soft-float calls, which leave the integral part in W11:
// a destination of three bytes takes the first three characters.
TEST_F(FloatOutputRoutines, TheSinksLimitHoldsThroughTheRoutine) {
    Generated_program p = program(false);
    for (const bool is_double : {false, true}) {
        const std::uint64_t bits = is_double ? dbits(0.5) : fbits(0.5f);
        const Outcome out = run(p, is_double, bits, 3, -1, text_start + 3);
        EXPECT_EQ(out.text, "0.5") << is_double;
        EXPECT_EQ(sink.offered, "0.500") << is_double;
        EXPECT_EQ(out.faults, "") << is_double;
    }
}

// In the time-out-aware form a refusal ends the number at once, wherever it falls: the sign,
// a digit of the integral part, the point, a place; the carry is clear and the stack and the
// kept registers are as on entry. A complete number returns with the carry set.
TEST_F(FloatOutputRoutines, TimeoutAwareFormsStopAtTheFirstRefusal) {
    Generated_program p = program(true);
    struct Row {
        bool is_double;
        std::uint64_t bits;
        int places;
    };
    const Row rows[] = {
        {false, fbits(-123.25f), 3}, {false, fbits(7.5f), 0}, {false, fbits(0.1f), 2},
        {true, dbits(-123.25), 3},   {true, dbits(7.5), 0},   {true, dbits(0.1), 2},
    };
    int failures = 0;
    for (const Row& row : rows) {
        const std::string expected =
            row.is_double ? model_out_double(row.bits, row.places)
                          : model_out_float(static_cast<std::uint32_t>(row.bits), row.places);
        for (int accepted = 0; accepted <= static_cast<int>(expected.size()); ++accepted) {
            const bool complete = accepted == static_cast<int>(expected.size());
            const Outcome out =
                run(p, row.is_double, row.bits, row.places, complete ? -1 : accepted);
            const std::string offered = complete ? expected : expected.substr(0, accepted + 1);
            if ((out.text != expected.substr(0, accepted) || sink.offered != offered ||
                 carry_set() != complete || !out.faults.empty()) &&
                failures++ < 20)
                ADD_FAILURE() << (row.is_double ? "double " : "float ") << std::hex << row.bits
                              << std::dec << ", " << accepted << " accepted: \"" << out.text
                              << "\", offered \"" << sink.offered << "\", carry " << carry_set()
                              << ";" << out.faults;
        }
    }
}

// The plain form carries no carry test, and the blocks stand before the routines they call.
TEST_F(FloatOutputRoutines, PlainFormTestsNoCarryAndDisabledRoutinesStillRequest) {
    library_lines.clear();
    write_library_for(false);
    const std::vector<std::string> lines(library_lines.begin(), library_lines.end());
    const auto at = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) - lines.begin();
    };
    const auto float_at = at("__out__float:");
    const auto double_at = at("__out__double:");
    ASSERT_LT(float_at, double_at);
    for (const char* called :
         {"___modff:", "__nearestf:", "___fixunssfsi:", "___mulsf3:", "__out__dec32:", "__moddf:",
          "__nearestl:", "___fixunsdfsi:", "___muldf3:"})
        EXPECT_LT(double_at, at(called)) << called;
    for (auto k = float_at; k < at("__out__sbin32:") && k < at("__out__dec32:"); ++k) {
        const std::string& line = lines[static_cast<std::size_t>(k)];
        EXPECT_EQ(line.find("bset.w sr,#0"), std::string::npos) << line;
        EXPECT_EQ(line.find("bra nc,"), std::string::npos) << line;
    }

    clear_pass_routine_flags();
    library_lines.clear();
    for (const char* label : {"__out__float", "__out__double", "__send__byte_"})
        routine_suppress_flag.at(static_cast<std::size_t>(library_routine_index(label))) = 1;
    request_library_routine("__out__float");
    request_library_routine("__out__double");
    write_required_routine_blocks();
    const std::vector<std::string> kept_out(library_lines.begin(), library_lines.end());
    EXPECT_EQ(std::count(kept_out.begin(), kept_out.end(), "__out__float:"), 0);
    EXPECT_EQ(std::count(kept_out.begin(), kept_out.end(), "__out__double:"), 0);
    for (const char* called :
         {"___modff", "__nearestf", "___fixunssfsi", "___mulsf3", "__out__dec32", "__moddf",
          "__nearestl", "___fixunsdfsi", "___muldf3", "__send__byte_"})
        EXPECT_TRUE(is_library_routine_required(called)) << called;
}

} // namespace
