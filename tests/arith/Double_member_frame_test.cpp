// The shapes of the double frame that the addition and subtraction units do not take, on rows
// of the other operations: the folds of *, / and // through the 15-digit text, a constant zero
// divisor refused, the product's zero shortcut, the far test, the float intermediate, and the
// remainder routine's _FP_FLAGS declared in every pass that calls it.

#include "compiler/arith/Double_member_frame.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/shell/State_creation.h"
#include "compiler/symbols/Symbol_table.h"
#include "support/Declared_signs.h"
#include "support/Emission_fixture.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace double_frame;
using Lines = std::vector<std::string>;

double product(double l, double r) {
    return l * r;
}
double quotient(double l, double r) {
    return l / r;
}
// std::remainder rounds the quotient to the nearest integer, ties to even, so the result can be
// negative for positive operands: 7 / 2 is 3.5, rounded to 4, and 7 - 8 is -1; 10 / 4 is 2.5,
// rounded to 2, and 10 - 8 is 2. The % of integers or std::fmod would give 1 for the first.
double remainder_of(double l, double r) {
    return std::remainder(l, r);
}

// The function in each unit is the arithmetic its fold runs on the host. The fold test also
// compares this pointer to tell which units refuse a zero divisor, so a unit given another
// function for division or remainder would be treated there as having no such refusal.
constexpr Double_unit multiplication{"___muldf3", false, product};
constexpr Double_unit division{"___divdf3", false, quotient};
constexpr Double_unit modulus{"___moddf3", false, remainder_of, true};

// A row run under the member name, for the life of the object.
class Row_member {
  public:
    // The override keeps references to the row and the unit, not copies, so both must outlive this
    // object. The tests declare the row before the Row_member for that reason, and the units are
    // constants of the namespace.
    Row_member(const Double_row& row, const Double_unit& unit)
        : override_(row.name,
                    [&row, &unit](const Member_arguments& a) { run_double_row(row, unit, a); }) {}

  private:
    Member_override override_;
};

class DoubleMemberFrame : public ::testing::Test {
  protected:
    // The variables are declared in pass 1 and the pass is then set to 4, in which the tests read
    // the emitted text. DFAR lies at 0x2010, above the 8 KB of near data that ends at 0x1FFF,
    // while D1 and F1 lie below it; the far test depends on that difference.
    void SetUp() override {
        register_generator_members();
        emission_symbols();
        current_pass = 1;
        add_test_variable("D1", type_double, 0x880);
        add_test_variable("DFAR", type_double, 0x2010);
        add_test_variable("F1", type_float, 0x890);
        current_pass = 4;
    }
};

// The fold's words into W4..W7, highest first, as the fold writes them.
Lines words_high_first(std::uint16_t w3, std::uint16_t w2, std::uint16_t w1, std::uint16_t w0) {
    return {"Mov.w #" + std::to_string(w3) + ",W7", "Mov.w #" + std::to_string(w2) + ",W6",
            "Mov.w #" + std::to_string(w1) + ",W5", "Mov.w #" + std::to_string(w0) + ",W4"};
}

// Splits the exact bits of the value into words, word(3) being the highest: 3.5 is
// 0x400C000000000000, so word(3) is 16396 and the rest are 0. It suits an expected value that its
// 15-digit text reproduces; others need their words written out, as 1 / 3 does below.
Lines words_of(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const auto word = [bits](int k) { return static_cast<std::uint16_t>(bits >> (16 * k)); };
    return words_high_first(word(3), word(2), word(1), word(0));
}

TEST_F(DoubleMemberFrame, FoldsTakeTheResultsFifteenDigits) {
    // The product of 0.1 and 3 is 0.30000000000000004 on the host, and expecting 0.3 shows that
    // the digits beyond the fifteenth are dropped. For -7 and 3 the quotient -2.33 rounds to -2,
    // leaving -1; for 5.5 and 2 it is 2.75, rounded to 3, leaving -0.5.
    const struct {
        const Double_unit& unit;
        const char* left;
        const char* right;
        double expected;
    } cases[] = {
        {multiplication, "0.1", "3", 0.3},
        {division, "7", "2", 3.5},
        {division, "0", "5", 0.0},
        {modulus, "7", "3", 1.0},
        {modulus, "7", "2", -1.0},
        {modulus, "10", "4", 2.0},
        {modulus, "-7", "3", -1.0},
        {modulus, "5.5", "2", -0.5},
        {multiplication, "1E200", "1E200", INFINITY},
        {multiplication, "-1E200", "1E200", -INFINITY},
        {multiplication, "1.7976931348623157E308", "1", 1.7976931348623157E308},
    };
    // The quotient's and the remainder's folds refuse a zero divisor.
    const auto fold_of = [](const Double_unit& unit) {
        return Double_row{"XFOLD__NM__NM__DB",
                          Shape::fold,
                          {},
                          unit.fold == quotient || unit.fold == remainder_of ? Zero::divide_by_zero
                                                                             : Zero::none};
    };
    for (const auto& c : cases) {
        const Double_row row = fold_of(c.unit);
        Row_member m(row, c.unit);
        EXPECT_EQ(emitted(member_call(std::string(row.name), c.left, c.right, "WREG4")),
                  program(words_of(c.expected)))
            << c.left << " " << c.unit.routine << " " << c.right;
    }
    // 1 / 3 is its 15-digit text, 0.333333333333333: the lowest word 21839, not the nearest
    // double's 21845. A result that is no number loads the default NaN (a text beyond the
    // doubles reads as an infinity); a zero factor is no divisor.
    {
        const Double_row row = fold_of(division);
        Row_member m(row, division);
        EXPECT_EQ(emitted(member_call(std::string(row.name), "1", "3", "WREG4")),
                  program(words_high_first(16341, 21845, 21845, 21839)));
        // Both texts read as infinities, and an infinity divided by an infinity is a NaN. The
        // expected words are 0x7FFF and three of 0xFFFF, with the sign bit clear although the
        // divisor is negative.
        EXPECT_EQ(emitted(member_call(std::string(row.name), "1E400", "-1E400", "WREG4")),
                  program(words_high_first(32767, 65535, 65535, 65535)));
    }
    {
        const Double_row row = fold_of(multiplication);
        Row_member m(row, multiplication);
        // Infinity times zero is a NaN, whereas the finite 1E300 times zero below is a plain zero.
        // The zero is accepted as an operand because this row is built with Zero::none.
        EXPECT_EQ(emitted(member_call(std::string(row.name), "1E400", "0", "WREG4")),
                  program(words_high_first(32767, 65535, 65535, 65535)));
        EXPECT_EQ(emitted(member_call(std::string(row.name), "1E300", "0", "WREG4")),
                  program(words_of(0.0)));
    }
}

TEST_F(DoubleMemberFrame, AConstantZeroDivisorIsRefusedOnce) {
    const Double_row fold{"XFOLD__NM__NM__DB", Shape::fold, {}, Zero::divide_by_zero};
    {
        Row_member m(fold, division);
        expect_refused_in_pass_3(std::string(fold.name), "7", 0, "0", 0, "QV", "Divide by zero");
    }
    expect_refused_in_pass_3("MOD__NM__NM__DB", "7", 0, "-0", 0, "QV", "Divide by zero");
    expect_refused_in_pass_3("DIV__DB__NM__DB", "QV", 0, "0.0", 0, "QV", "Divide by zero");
    expect_refused_in_pass_3("MOD__FL__NM__DB", "QV", 0, "0", 0, "QV", "Divide by zero");
    {
        // Refused before _FP_FLAGS is declared or the routine requested.
        clear_routine_required_flags();
        // A divisor text that is not a number is refused just as a zero is. The two checks after
        // it need the flags cleared above, since they must show that this member itself requested
        // nothing.
        expect_refused_in_pass_3("SMOD__FL__NM__DB", "QV", 0, "abc", 0, "QV", "Divide by zero");
        EXPECT_FALSE(is_library_routine_required("___moddf3"));
        EXPECT_FALSE(symbol_exists("_FP_FLAGS"));
    }
    {
        // Any other divisor is computed.
        EXPECT_EQ(
            emitted(member_call("DIV__DB__NM__DB", "QV", "2", "QV")),
            program({"Mov.w #0,W4", "Mov.w #0,W5", "Mov.w #0,W6", "Mov.w #16384,W7", "Mov.w QV,W0",
                     "Mov.w QVHH,W1", "Mov.w QVHHHH,W2", "Mov.w QVHHHHHH,W3", "Call ___divdf3",
                     "Mov.w W0,QV", "Mov.w W1,QVHH", "Mov.w W2,QVHHHH", "Mov.w W3,QVHHHHHH"}));
    }
}

TEST_F(DoubleMemberFrame, TheRemainderDeclaresFpFlagsInEveryPassThatCalls) {
    const Double_row row{"MOD__BT__WD__DB"};
    for (const int pass : {2, 3}) {
        // The symbols are built anew for each pass, so that a _FP_FLAGS declared in pass 2 cannot
        // satisfy the check in pass 3; the EXPECT_FALSE below confirms the fresh start. The flags
        // word has a second half, _FP_FLAGSH, which must be declared with it.
        emission_symbols();
        current_pass = pass;
        clear_routine_required_flags();
        EXPECT_FALSE(symbol_exists("_FP_FLAGS"));
        call_operator_member(row.name, "B1", "WV", "QV", declared_signs("B1", "WV", "QV"));
        EXPECT_TRUE(symbol_exists("_FP_FLAGS")) << "pass " << pass;
        EXPECT_TRUE(symbol_exists("_FP_FLAGSH")) << "pass " << pass;
        EXPECT_TRUE(is_library_routine_required("___moddf3")) << "pass " << pass;
    }
    // The word divisor converted into W4..W7 first, then the byte dividend.
    current_pass = 4;
    // The divisor is converted in W0..W3 and moved up in two register pairs, W0:W1 to W4:W5 and
    // W2:W3 to W6:W7. Loading the byte first would lose it, because converting the word reuses W0.
    EXPECT_EQ(emitted(member_call(std::string(row.name), "B1", "WV", "QV")),
              program({"Mov.w WV,W0", "Call __u16_Double_", "Mov.d W0,W4", "Mov.d W2,W6",
                       "Mov.b B1,WREG", "Call __u08_Double_", "Call ___moddf3", "Mov.w W0,QV",
                       "Mov.w W1,QVHH", "Mov.w W2,QVHHHH", "Mov.w W3,QVHHHHHH"}));
}

// With a constant zero factor no operand is loaded and ___muldf3 is not called; the destination is
// cleared word by word, four for a double and two for a float. The sign is dropped as well: -0
// stores the same cleared words as 0.
TEST_F(DoubleMemberFrame, AZeroFactorStoresPlusZero) {
    const Double_row into_double{"MUL__NM__DB__DB", Shape::call, Order::right_first,
                                 Zero::store_zero};
    const Double_row into_float{"MUL__NM__DB__FL", Shape::call, Order::right_first,
                                Zero::store_zero};
    Row_member a(into_double, multiplication);
    Row_member b(into_float, multiplication);
    check_emissions({
        {"into a double: four words cleared",
         member_call(std::string(into_double.name), "-0", "D1", "QV"),
         {"Clr.w QV", "Clr.w QVHH", "Clr.w QVHHHH", "Clr.w QVHHHHHH"}},
        {"into a float: two words cleared",
         member_call(std::string(into_float.name), "0", "D1", "F1"),
         {"Clr.w F1", "Clr.w F1HH"}},
    });
}

// Both orders put the left operand in W0..W3 and the right one in W4..W7, so the product is the
// same and just the sequence of moves changes. A near D1 is loaded before QV; DFAR, beyond near
// data, is loaded after it.
TEST_F(DoubleMemberFrame, TheFarTestLoadsAFarLeftOperandLast) {
    const Double_row row{"MUL__DB__DB__DB", Shape::call, Order::far_test};
    Row_member m(row, multiplication);
    const Lines qv_into_w4 = {"Mov.w QV,W4", "Mov.w QVHH,W5", "Mov.w QVHHHH,W6",
                              "Mov.w QVHHHHHH,W7"};
    const Lines tail = {"Call ___muldf3", "Mov.w W0,D1", "Mov.w W1,D1HH", "Mov.w W2,D1HHHH",
                        "Mov.w W3,D1HHHHHH"};
    Lines near = {"Mov.w D1,W0", "Mov.w D1HH,W1", "Mov.w D1HHHH,W2", "Mov.w D1HHHHHH,W3"};
    near.insert(near.end(), qv_into_w4.begin(), qv_into_w4.end());
    near.insert(near.end(), tail.begin(), tail.end());
    Lines far = qv_into_w4;
    for (const char* line :
         {"Mov.w DFAR,W0", "Mov.w DFARHH,W1", "Mov.w DFARHHHH,W2", "Mov.w DFARHHHHHH,W3"})
        far.push_back(line);
    far.insert(far.end(), tail.begin(), tail.end());
    EXPECT_EQ(emitted(member_call(std::string(row.name), "D1", "QV", "D1")), program(near));
    EXPECT_EQ(emitted(member_call(std::string(row.name), "DFAR", "QV", "D1")), program(far));
}

TEST_F(DoubleMemberFrame, TheFloatIntermediateWidensTheSingleProduct) {
    const Double_row row{"MUL__BT__FL__DB", Shape::float_intermediate, {}, {},
                         Mark::twin,         "MUL__BT__FL__FL"};
    Row_member m(row, multiplication);
    // The expected text is taken from the single-precision member itself, so a change to that
    // member does not break this test. Its product is asked for in WREG0 because ___extendsfdf2
    // takes its float in W0:W1; the widened result in W0..W3 is then stored into QV.
    Lines expected = emitted(member_call("MUL__BT__FL__FL", "B1", "F1", "WREG0"));
    for (const std::string& line : program({"Call ___extendsfdf2", "Mov.w W0,QV", "Mov.w W1,QVHH",
                                            "Mov.w W2,QVHHHH", "Mov.w W3,QVHHHHHH"}))
        expected.push_back(line);
    EXPECT_EQ(emitted(member_call(std::string(row.name), "B1", "F1", "QV")), expected);
}

} // namespace
