// Float relations in the statements that decide on them, compiled and run on the simulator
// against IEEE comparison: a block IF (its relation jumps when false), IF ... THEN BREAK (it
// jumps when true), composite conditions (their values), WHILE and REPEAT, SELECT on a float,
// and float FOR loops, up and down, their counts and final values. Over zeros of both signs,
// a subnormal, 1 and its neighbour, -1.5, the largest finite, infinities and NaNs: a NaN takes
// the false path of every ordered relation and of =, the true one of <>.

#include "support/Condition_templates.h"
#include "support/Value_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// An operand as its loader converts it to a float: a float variable by its bits, a constant
// rounded to single, an integer by its declaration, a bit 0 or 1.
float as_float(Kind kind, const Value& v) {
    switch (kind) {
    case Kind::float32:
    case Kind::float_constant:
        return static_cast<float>(v.f);
    default:
        return static_cast<float>(v.v);
    }
}

const std::vector<std::string> float_values = {
    "0x00000000", "0x80000000", "0x00000001", "0x3F800000", "0x3F800001",
    "0xBFC00000", "0x7F800000", "0xFF800000", "0x7FC00000", "0xFFC00000"};
const std::vector<std::string> paired_float_values = {"0x80000000", "0x3F800000", "0xBFC00000",
                                                      "0x7F800000", "0x7FC00000", "0xFFC00000"};
const std::vector<std::string> constants = {"0.0", "-0.0", "0.5", "1.5", "-1.5"};

std::vector<std::string> values_of(Kind k) {
    switch (k) {
    case Kind::float32:
        return float_values;
    case Kind::float_constant:
        return constants;
    case Kind::byte:
        return {"0", "1", "255"};
    case Kind::word:
        return {"0", "1", "65535"};
    case Kind::sword:
        return {"0", "1", "65535", "32768"};
    case Kind::dword:
        return {"0", "16777217", "4294967295"};
    case Kind::bit:
        return {"0", "1"};
    default:
        return {};
    }
}

enum class Form { block_if, break_in_loop, composite, while_loop, repeat_loop };

std::string template_of(Form form, Relation op) {
    const std::string relation = relation_between_operands(op);
    switch (form) {
    case Form::block_if:
        return block_if_template(relation);
    case Form::break_in_loop:
        return break_in_loop_template(relation);
    case Form::composite:
        return "If " + relation + " And {result} = 0 Then {result} = 1";
    case Form::while_loop:
        return "While " + relation + "\n{result} = {result} + 1\nBreak\nWend";
    default:
        // Left at the first pass where the relation holds, else at the second.
        return "Repeat\n{result} = {result} + 1\nIf {result} = 2 Then Break\nUntil " + relation;
    }
}

std::vector<Grid> relation_grids(Form form, const std::vector<std::pair<Kind, Kind>>& pairs) {
    std::vector<Grid> grids;
    for (Relation op : condition_relations)
        for (const auto& [lk, rk] : pairs) {
            Grid g{Kind::word,
                   template_of(form, op),
                   {lk, rk},
                   [op, form, lk = lk, rk = rk](const Operands& v) -> std::int64_t {
                       const bool holds =
                           relation_holds(op, as_float(lk, v[0]), as_float(rk, v[1]));
                       if (form == Form::repeat_loop) return holds ? 1 : 2;
                       return holds ? 1 : 0;
                   }};
            g.statement = true;
            g.values = {values_of(lk), values_of(rk)};
            if (lk == Kind::float32 && rk == Kind::float32) g.values[1] = paired_float_values;
            grids.push_back(g);
        }
    return grids;
}

// The float pairs first, then a float against integers of both signs.
const std::vector<std::pair<Kind, Kind>> float_pairs = {{Kind::float32, Kind::float32},
                                                        {Kind::float32, Kind::float_constant},
                                                        {Kind::float_constant, Kind::float32},
                                                        {Kind::float32, Kind::word},
                                                        {Kind::sword, Kind::float32}};

class FloatRelationGrid : public ::testing::TestWithParam<Form> {};

// The jumps of both modes over every pair of kinds; the value form and the loops, which reach
// the same members, over the float and constant pairs.
TEST_P(FloatRelationGrid, EveryOperatorDecidesAsIeeeDoes) {
    const Form form = GetParam();
    const bool every_pair = form == Form::block_if || form == Form::break_in_loop;
    run_grids(relation_grids(form, every_pair ? float_pairs
                                              : std::vector<std::pair<Kind, Kind>>(
                                                    float_pairs.begin(), float_pairs.begin() + 3)));
}

std::string form_name(const ::testing::TestParamInfo<Form>& info) {
    const char* const names[] = {"BlockIf", "ThenBreak", "Composite", "While", "Repeat"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Statements, FloatRelationGrid,
                         ::testing::Values(Form::block_if, Form::break_in_loop, Form::composite,
                                           Form::while_loop, Form::repeat_loop),
                         form_name);

// SELECT on a float: a case value, an ordering and a range, in that order, then CASE ELSE.
TEST(FloatSelect, TheFirstCaseThatHoldsRunsAndANanReachesCaseElse) {
    Grid g{Kind::word,
           "Select {L}\nCase {R}\n{result} = 1\nCase < {R}\n{result} = 2\nCase -1.5 To 1.5\n"
           "{result} = 4\nCase Else\n{result} = 3\nEndSelect",
           {Kind::float32, Kind::float32},
           [](const Operands& v) -> std::int64_t {
               const float l = as_float(Kind::float32, v[0]);
               const float r = as_float(Kind::float32, v[1]);
               if (l == r) return 1;
               if (l < r) return 2;
               if (l >= -1.5f && l <= 1.5f) return 4;
               return 3;
           }};
    g.statement = true;
    g.values = {float_values, paired_float_values};
    run_grids({g});
}

// A float FOR loop: the passes it makes (at most 40) and the variable's value after it. The
// loop runs while the variable is at most (down: at least) the end, so a NaN end runs none.
struct Loop_form {
    const char* step; // the text after the end value
    float step_value;
};

std::int64_t passes(float start, float end, float step) {
    std::int64_t count = 0;
    for (float v = start; step > 0 ? v <= end : v >= end; v += step)
        if (++count == 40) break;
    return count;
}

float final_value(float start, float end, float step) {
    float v = start;
    while (step > 0 ? v <= end : v >= end) v += step;
    return v;
}

const Loop_form loop_forms[] = {{"", 1.0f}, {" Step 0.5", 0.5f}, {" Step -1", -1.0f}};
const std::vector<std::string> loop_starts = {"0.0", "0.5", "-1.5", "1.5"};
const std::vector<std::string> loop_ends = {"0x00000000", "0x80000000", "0x3FC00000", "0x40200000",
                                            "0xBF800000", "0xC0200000", "0x7FC00000", "0xFFC00000"};

TEST(FloatForLoop, CountsAndFinalValuesAndNoPassToANanEnd) {
    std::vector<Grid> grids;
    for (const Loop_form& form : loop_forms) {
        const float step = form.step_value;
        Grid count{Kind::word,
                   std::string("For {L} = {R} To {X}") + form.step +
                       "\n{result} = {result} + 1\nIf {result} = 40 Then Break\nNext",
                   {Kind::float32, Kind::float_constant, Kind::float32},
                   [step](const Operands& v) -> std::int64_t {
                       return passes(static_cast<float>(v[1].f), static_cast<float>(v[2].f), step);
                   }};
        count.statement = true;
        count.values = {{"0x00000000"}, loop_starts, loop_ends};
        grids.push_back(count);
        // The value after the loop, as a word: four times it, plus 40.
        Grid last{Kind::word,
                  std::string("For {L} = {R} To {X}") + form.step +
                      "\nNext\n{result} = {L} * 4 + 40",
                  {Kind::float32, Kind::float_constant, Kind::float32},
                  [step](const Operands& v) -> std::int64_t {
                      const float f =
                          final_value(static_cast<float>(v[1].f), static_cast<float>(v[2].f), step);
                      return static_cast<std::int64_t>(f * 4 + 40);
                  }};
        last.statement = true;
        last.values = {{"0x00000000"}, loop_starts, loop_ends};
        grids.push_back(last);
    }
    run_grids(grids);
}

} // namespace
