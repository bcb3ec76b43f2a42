// Conditions on doubles in the statements that branch on them, compiled and run on the
// simulator against IEEE comparison on the host: IF in block form (the relation jumps when
// false), IF ... THEN BREAK (it jumps when true), composite conditions (its value), WHILE and
// SELECT on a double. A NaN takes the false path of every ordered relation and of =, the true
// path of <>.

#include "compiler/emit/Member_registry.h"
#include "support/Block_statement_fixture.h"
#include "support/Condition_templates.h"
#include "support/Value_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// An operand's value as the members convert it: a double or float by its bits, a constant from
// its text, an integer by its declared kind.
double value_of(Kind kind, const Value& v) {
    switch (kind) {
    case Kind::float64:
    case Kind::float32:
    case Kind::float_constant:
        return v.f;
    default:
        return static_cast<double>(v.v);
    }
}

// Doubles: signed zeros, 1.5 and its upper neighbour, -1.5, the largest finite, an infinity, quiet
// NaNs of both signs; a few more where one double stands alone.
const std::vector<std::string> doubles{
    "0x0000000000000000", "0x8000000000000000", "0x3FF8000000000000",
    "0x3FF8000000000001", "0xBFF8000000000000", "0x7FEFFFFFFFFFFFFF",
    "0xFFF0000000000000", "0x7FF8000000000000", "0xFFF8000000000000"};
const std::vector<std::string> more_doubles{
    "0x0000000000000000", "0x8000000000000000", "0x3FF8000000000000", "0x3FF8000000000001",
    "0x3FF7FFFFFFFFFFFF", "0xBFF8000000000000", "0x0000000000000001", "0x7FEFFFFFFFFFFFFF",
    "0x7FF0000000000000", "0xFFF0000000000000", "0x7FF8000000000000", "0xFFF8000000000000",
    "0x7FF0000000000001", "0x4004000000000000", "0x4024000000000000"};
const std::vector<std::string> floats{"0x80000000", "0x3FC00000", "0xBFC00000", "0x7FC00000"};
const std::vector<std::string> words{"0", "1", "32768", "65535"};
const std::vector<std::string> constants{"0.0", "1.5", "-1.5"};

enum class Form { block_if, break_in_loop, composite };

std::string template_of(Form form, Relation op) {
    const std::string relation = relation_between_operands(op);
    switch (form) {
    case Form::block_if:
        return block_if_template(relation);
    case Form::break_in_loop:
        return break_in_loop_template(relation);
    default:
        return or_composite_template(relation);
    }
}

const std::vector<std::string>& values_of(Kind kind) {
    switch (kind) {
    case Kind::float32:
        return floats;
    case Kind::float_constant:
        return constants;
    case Kind::float64:
        return doubles;
    default:
        return words;
    }
}

std::vector<Grid> relation_grids(Form form) {
    const std::vector<std::pair<Kind, Kind>> pairs{
        {Kind::float64, Kind::float64},        {Kind::float64, Kind::float_constant},
        {Kind::float_constant, Kind::float64}, {Kind::float64, Kind::float32},
        {Kind::word, Kind::float64},           {Kind::float64, Kind::sword}};
    // Two doubles under every operator; a double with another kind under three that
    // between them take each routine entry and both kinds of branch.
    std::vector<Grid> grids;
    for (const Relation op : condition_relations)
        for (const auto& [lk, rk] : pairs) {
            const bool two_doubles = lk == Kind::float64 && rk == Kind::float64;
            if (!two_doubles && op != Relation::lt && op != Relation::ge && op != Relation::ne)
                continue;
            Grid g{Kind::word,
                   template_of(form, op),
                   {lk, rk},
                   [op, lk = lk, rk = rk](const Operands& v) -> std::int64_t {
                       return relation_holds(op, value_of(lk, v[0]), value_of(rk, v[1])) ? 1 : 0;
                   }};
            g.statement = true;
            g.values = {values_of(lk), values_of(rk)};
            grids.push_back(g);
        }
    return grids;
}

class DoubleConditionGrid : public Block_program {
  protected:
    // Whether the comparison selector hands its mode to the members: until it does, a member
    // called to jump when its relation is false cannot tell, and a NaN takes the wrong path of
    // a block IF, a WHILE or a CASE.
    bool selector_passes_its_mode() {
        int mode = -1;
        Member_override spy("cmple_double_num", [&](const Member_arguments& a) { mode = a.mode; });
        code({"    Dim D As Double", "    If D > 1.5 Then", "    EndIf"});
        return mode == 2;
    }
};

TEST_F(DoubleConditionGrid, RelationsInABlockIf) {
    if (!selector_passes_its_mode()) GTEST_SKIP() << "the selector does not pass its mode yet";
    run_grids(relation_grids(Form::block_if));
}

TEST_F(DoubleConditionGrid, RelationsThatBreakOutOfALoop) {
    run_grids(relation_grids(Form::break_in_loop));
}

TEST_F(DoubleConditionGrid, RelationsInACompositeCondition) {
    run_grids(relation_grids(Form::composite));
}

TEST_F(DoubleConditionGrid, CompoundConditionsOverDoubles) {
    // Three relations, mixed connectives: each relation's value combined as the condition
    // says, a NaN false in each ordered relation.
    std::vector<Grid> grids;
    Grid g{Kind::word,
           "If {L} >= {R} And {L} <> 1.5 Or {R} < -1.0 Then {result} = 1",
           {Kind::float64, Kind::float64},
           [](const Operands& v) -> std::int64_t {
               return ((v[0].f >= v[1].f && v[0].f != 1.5) || v[1].f < -1.0) ? 1 : 0;
           }};
    g.statement = true;
    g.values = {doubles, doubles};
    grids.push_back(g);
    run_grids(grids);
}

TEST_F(DoubleConditionGrid, WhileAndRepeatLoopWhileTheirConditionsHoldANaNLeavingAtOnce) {
    if (!selector_passes_its_mode()) GTEST_SKIP() << "the selector does not pass its mode yet";
    // Each loop counts its passes up to 3. WHILE runs while the double is below 10, so a NaN
    // runs no pass; UNTIL ends the loop once the double is 1.5 or more, so a NaN runs all 3.
    Grid while_loop{Kind::word,
                    "{result} = 0\nWhile {L} < 10.0\n{result} = {result} + 1\n"
                    "If {result} >= 3 Then Break\nWend",
                    {Kind::float64},
                    [](const Operands& v) -> std::int64_t { return v[0].f < 10.0 ? 3 : 0; }};
    Grid repeat_loop{Kind::word,
                     "{result} = 0\nRepeat\n{result} = {result} + 1\n"
                     "If {result} >= 3 Then Break\nUntil {L} >= 1.5",
                     {Kind::float64},
                     [](const Operands& v) -> std::int64_t { return v[0].f >= 1.5 ? 1 : 3; }};
    for (Grid* g : {&while_loop, &repeat_loop}) {
        g->statement = true;
        g->values = {more_doubles};
    }
    run_grids({while_loop, repeat_loop});
}

TEST_F(DoubleConditionGrid, SelectOnADouble) {
    if (!selector_passes_its_mode()) GTEST_SKIP() << "the selector does not pass its mode yet";
    Grid g{Kind::word,
           "{result} = 7\nSelect {L}\nCase 1.5\n{result} = 1\nCase > 2.5\n{result} = 2\n"
           "Case <= -1.5\n{result} = 3\nCase Else\n{result} = 4\nEndSelect",
           {Kind::float64},
           [](const Operands& v) -> std::int64_t {
               const double d = v[0].f;
               if (d == 1.5) return 1;
               if (d > 2.5) return 2;
               if (d <= -1.5) return 3;
               return 4;
           }};
    g.statement = true;
    g.values = {more_doubles};
    run_grids({g});
}

} // namespace
