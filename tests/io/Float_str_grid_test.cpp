// STR$ of floats and doubles with DEC, DEC1 to DEC10 and no count (three places), over
// variables, constants with a sign, array elements, expressions and built-in results, run on
// the simulator on every device in one program each: every string must equal the C++ model of
// the float and double output routines' steps.

#include "support/Compile_and_run.h"
#include "support/Double_maths_model.h"
#include "support/Float_maths_model.h"
#include "support/Float_output_model.h"
#include "support/Soft_double_model.h"
#include "support/Soft_float_model.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace {

struct Line {
    std::string name;
    std::string statement;
    std::string expected;
};

std::uint32_t fbits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}
std::uint64_t dbits(double d) {
    return std::bit_cast<std::uint64_t>(d);
}

// A value as the program writes it and as the compiler reads it.
struct Value {
    const char* text;
    double value;
};

const Value values[] = {
    {"3.25", 3.25},
    {"-1.5", -1.5},
    {"0.1", 0.1},
    {"0.5", 0.5},
    {"0.0000001", 1e-7},
    {"9.999999", 9.999999},
    {"16777216.0", 16777216.0},
    {"123.5", 123.5},
    {"-273.15", -273.15},
    {"23.5625", 23.5625},
    {"4294967295.0", 4294967295.0},
    {"123456789.012345", 123456789.012345},
    {"0.000123456789012", 0.000123456789012},
    {"3.14159265358979", 3.14159265358979},
};

// The counts tried on every value: none (three places), then DEC1 to DEC10 in steps.
const int counts[] = {-1, 1, 2, 3, 6, 10};

std::string modifier(int count) {
    return count < 0 ? "DEC" : "DEC" + std::to_string(count);
}
int places_of(int count) {
    return count < 0 ? 3 : count;
}

class Program {
  public:
    void add(const std::string& item, const std::string& expected) {
        add_joined("STR$(" + item + ")", expected);
    }
    // A string expression of conversions, each written behind the one before.
    void add_joined(const std::string& text, const std::string& expected) {
        const std::string name = "S" + std::to_string(lines_.size());
        declarations_.push_back("    Dim " + name + " As String * 24");
        statements_.push_back("    " + name + " = " + text);
        lines_.push_back({name, statements_.back(), expected});
    }
    void statement(const std::string& text) { statements_.push_back("    " + text); }
    std::vector<std::string> source(const std::vector<std::string>& head) const {
        std::vector<std::string> program = head;
        program.insert(program.end(), declarations_.begin(), declarations_.end());
        program.insert(program.end(), statements_.begin(), statements_.end());
        program.push_back("    Stop");
        return program;
    }
    const std::vector<Line>& lines() const { return lines_; }

  private:
    std::vector<std::string> declarations_;
    std::vector<std::string> statements_;
    std::vector<Line> lines_;
};

Program grid() {
    Program p;
    for (const Value& v : values) {
        const float f = static_cast<float>(v.value);
        const double d = v.value;
        p.statement(std::string("FV = ") + v.text);
        p.statement(std::string("XV = ") + v.text);
        for (const int count : counts) {
            const int places = places_of(count);
            p.add(modifier(count) + " FV", model_out_float(fbits(f), places));
            p.add(modifier(count) + " XV", model_out_double(dbits(d), places));
        }
        // A constant, its sign folded in; an element; an expression; a built-in's result.
        p.add("DEC2 " + std::string(v.text), model_out_float(fbits(f), 2));
        if (v.value > 0) p.add("DEC4 -" + std::string(v.text), model_out_float(fbits(-f), 4));
        p.statement("FA[1] = FV");
        p.add("DEC3 FA[1]", model_out_float(fbits(f), 3));
        p.add("DEC2 -FV", model_out_float(fbits(-f), 2));
        p.add("DEC5 -XV", model_out_double(dbits(-d), 5));
        p.add("DEC3 FV * 2.0", model_out_float(reference_mul(fbits(f), fbits(2.0f)), 3));
        p.add("DEC8 XV + 1.0", model_out_double(reference_dadd(dbits(d), dbits(1.0)), 8));
        p.add("DEC3 FABS(FV)", model_out_float(fbits(f) & 0x7FFFFFFFu, 3));
        std::uint16_t flags = 0;
        p.add("DEC6 DSQR(DABS(XV))",
              model_out_double(model_sqrtl(dbits(d) & 0x7FFFFFFFFFFFFFFFu, flags), 6));
    }
    // W12 leaves a float's conversion behind its last character: the next piece follows it.
    p.statement("FV = -2.5");
    p.statement("XV = 0.125");
    p.add_joined("STR$(DEC2 FV) + STR$(DEC XV) + \"|\"", "-2.500.125|");
    p.add_joined("\"T=\" + STR$(DEC1 FV) + STR$(DEC FV)", "T=-2.5-2.500");
    return p;
}

void expect_strings_on_every_device(const Program& p) {
    const std::vector<std::string> source = p.source({
        "    Declare Stack_Size = 100",
        "    Dim FV As Float",
        "    Dim XV As Double",
        "    Dim FA[3] As Float",
    });
    for (const char* device : {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"}) {
        SCOPED_TRACE(device);
        const Compiled_run run = compile_and_run(source, device);
        ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
        ASSERT_EQ(run.stop.kind, sim::Stop_kind::self_loop);
        const sim::Machine& m = run.state();
        int failures = 0;
        for (const Line& line : p.lines()) {
            const std::optional<std::uint32_t> at = m.symbol(line.name);
            ASSERT_TRUE(at) << line.name;
            std::string got;
            for (auto a = static_cast<std::uint16_t>(*at); m.peek_byte(a) != 0; ++a)
                got.push_back(static_cast<char>(m.peek_byte(a)));
            if (got != line.expected && failures++ < 20)
                ADD_FAILURE() << line.statement << " gives \"" << got << "\", not \""
                              << line.expected << "\"";
        }
        EXPECT_EQ(m.w(15), 0x800);
    }
}

TEST(FloatStrGrid, EveryCountAndOperandKindAsTheModelOnEveryDevice) {
    expect_strings_on_every_device(grid());
}

// Values whose digits run on in 9s below every cut (the adjustment takes the first product
// up to ten), and a value stored as the next integer, with DEC1 to DEC6: the model's text and
// the value's digits cut.
TEST(FloatStrGrid, NinesBelowTheCutPrintAsNines) {
    struct Nines {
        const char* text;
        double value;
        const char* float_digits;  // the float's digits, cut after six places
        const char* double_digits; // the double's
    };
    const Nines nines[] = {
        {"0.99999988", 0.99999988, "0.999999", "0.999999"},
        {"-0.9999999", -0.9999999, "-0.999999", "-0.999999"},
        {"99.99999", 99.99999, "99.999992", "99.999989"},
        {"0.999999999", 0.999999999, "1.000000", "0.999999"},
    };
    Program p;
    for (const Nines& n : nines) {
        p.statement(std::string("FV = ") + n.text);
        p.statement(std::string("XV = ") + n.text);
        const std::string float_digits = n.float_digits;
        const std::string double_digits = n.double_digits;
        for (int places = 1; places <= 6; ++places) {
            const std::string dec = "DEC" + std::to_string(places) + " ";
            const std::string f = model_out_float(fbits(static_cast<float>(n.value)), places);
            const std::string d = model_out_double(dbits(n.value), places);
            const auto cut = [&](const std::string& digits) {
                return digits.substr(0, digits.size() - 6 + static_cast<std::size_t>(places));
            };
            EXPECT_EQ(f, cut(float_digits)) << "the model, float " << n.text << " " << places;
            EXPECT_EQ(d, cut(double_digits)) << "the model, double " << n.text << " " << places;
            p.add(dec + "FV", f);
            p.add(dec + "XV", d);
        }
    }
    expect_strings_on_every_device(p);
}

} // namespace
