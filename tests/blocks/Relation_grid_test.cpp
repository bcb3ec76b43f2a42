// Relations in the statements that branch on them, compiled and run on the simulator: every
// operator over every pair of byte, word, dword, bit and constant operands at their edges,
// as an IF in block form (the relation jumps when false), as IF ... THEN BREAK in a loop
// (it jumps when true) and in a composite condition (its value), each case writing its own
// result, checked against a C++ evaluation of the relation. Then composite conditions over
// tables of truth values.

#include "support/Block_statement_fixture.h"
#include "support/Condition_templates.h"
#include "support/Value_grid.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

bool is_constant_kind(Kind k) {
    return k == Kind::constant || k == Kind::negative;
}

int width_of(Kind k) {
    switch (k) {
    case Kind::byte:
    case Kind::sbyte:
        return 8;
    case Kind::word:
    case Kind::sword:
        return 16;
    case Kind::dword:
    case Kind::sdword:
        return 32;
    default:
        return 1;
    }
}

// Equality of a variable of the kind with a constant: a constant outside both the unsigned
// and the signed range of the variable is never equal; inside, its low bits are compared. A
// bit is compared by its 0/1 value with the constant's 32-bit value.
bool equals_constant(Kind variable, std::uint64_t u, std::int64_t constant) {
    const std::uint64_t c32 = static_cast<std::uint64_t>(constant) & 0xFFFFFFFFu;
    if (variable == Kind::bit) return u == c32;
    const int bits = width_of(variable);
    const std::int64_t low = -(std::int64_t{1} << (bits - 1));
    const std::int64_t high = (std::int64_t{1} << bits) - 1;
    if (constant < low || constant > high) return false;
    const std::uint64_t mask = bits == 32 ? 0xFFFFFFFFu : (std::uint64_t{1} << bits) - 1;
    return (static_cast<std::uint64_t>(constant) & mask) == u;
}

// The signed relation: signed variables by their values, constants exact.
bool signed_relation(Relation op, const Value& l, const Value& r) {
    switch (op) {
    case Relation::eq:
        return l.v == r.v;
    case Relation::ne:
        return l.v != r.v;
    case Relation::lt:
        return l.v < r.v;
    case Relation::gt:
        return l.v > r.v;
    case Relation::le:
        return l.v <= r.v;
    default:
        return l.v >= r.v;
    }
}

// The unsigned relation: variables at their widths, a constant by its 32-bit value; two
// constants compared as the numbers written (a literal is unsigned, 4294967295 is itself).
// A constant written with a minus is a signed value: an ordering compares it with the
// variable as numbers (it lies below every unsigned value), an equality by its low bits.
bool unsigned_relation(Relation op, Kind lk, const Value& l, Kind rk, const Value& r) {
    const bool lc = is_constant_kind(lk);
    const bool rc = is_constant_kind(rk);
    if (lc && rc) return signed_relation(op, l, r);
    if (op == Relation::eq || op == Relation::ne) {
        bool equal;
        if (rc)
            equal = equals_constant(lk, l.u, r.v);
        else if (lc)
            equal = equals_constant(rk, r.u, l.v);
        else
            equal = l.u == r.u;
        return (op == Relation::eq) == equal;
    }
    if (lk == Kind::negative || rk == Kind::negative) return signed_relation(op, l, r);
    const std::uint64_t a = lc ? static_cast<std::uint64_t>(l.v) & 0xFFFFFFFFu : l.u;
    const std::uint64_t b = rc ? static_cast<std::uint64_t>(r.v) & 0xFFFFFFFFu : r.u;
    switch (op) {
    case Relation::lt:
        return a < b;
    case Relation::gt:
        return a > b;
    case Relation::le:
        return a <= b;
    default:
        return a >= b;
    }
}

// The values each kind takes here: the edges of its width and the constants beyond them.
std::vector<std::string> values_of(Kind k) {
    switch (k) {
    case Kind::byte:
        return {"0", "1", "128", "255"};
    case Kind::word:
        return {"0", "255", "256", "65535"};
    case Kind::dword:
        return {"0", "65535", "65536", "4294967295"};
    case Kind::bit:
        return {"0", "1"};
    case Kind::constant:
        return {"0", "1", "255", "256", "65536", "2147483648", "4294967295"};
    case Kind::negative:
        return {"1", "128", "129", "256"};
    case Kind::sbyte:
        return {"0", "1", "127", "128", "255"};
    case Kind::sword:
        return {"0", "1", "32767", "32768", "65535"};
    case Kind::sdword:
        return {"0", "1", "2147483647", "2147483648", "4294967295"};
    default:
        return {};
    }
}

// How a relation is written into a statement.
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

// The grids of a relation form: one for each operator and pair of kinds, over the values each
// kind takes, against a reference (op, left kind, right kind, operands) -> holds.
using Relation_reference = bool (*)(Relation, Kind, Kind, const Operands&);
std::vector<Grid> relation_grids(Form form, const std::vector<std::pair<Kind, Kind>>& pairs,
                                 std::vector<std::string> (*values)(Kind),
                                 Relation_reference reference) {
    std::vector<Grid> grids;
    for (Relation op : condition_relations)
        for (const auto& [lk, rk] : pairs) {
            Grid g{Kind::word,
                   template_of(form, op),
                   {lk, rk},
                   [op, lk = lk, rk = rk, reference](const Operands& v) -> std::int64_t {
                       return reference(op, lk, rk, v) ? 1 : 0;
                   }};
            g.statement = true;
            g.values = {values(lk), values(rk)};
            grids.push_back(g);
        }
    return grids;
}

std::vector<Grid> unsigned_grids(Form form) {
    const Kind variables[] = {Kind::byte, Kind::word, Kind::dword, Kind::bit};
    std::vector<std::pair<Kind, Kind>> pairs;
    for (Kind l : variables) {
        for (Kind r : variables) pairs.push_back({l, r});
        pairs.push_back({l, Kind::constant});
        pairs.push_back({l, Kind::negative});
        pairs.push_back({Kind::constant, l});
    }
    pairs.push_back({Kind::constant, Kind::constant});
    return relation_grids(form, pairs, values_of,
                          [](Relation op, Kind lk, Kind rk, const Operands& v) {
                              return unsigned_relation(op, lk, v[0], rk, v[1]);
                          });
}

TEST(RelationGrid, UnsignedRelationsInABlockIf) {
    run_grids(unsigned_grids(Form::block_if));
}

TEST(RelationGrid, UnsignedRelationsJumpingOutOfALoop) {
    run_grids(unsigned_grids(Form::break_in_loop));
}

TEST(RelationGrid, UnsignedRelationsAsValuesOfACompositeCondition) {
    run_grids(unsigned_grids(Form::composite));
}

// An operand in a signed relation between signed operands and constants: a variable as a
// two's complement number of its own width; a literal as written (2^31 and above lie above
// every signed value).
Value as_signed(Kind kind, const Value& value) {
    Value out = value;
    switch (kind) {
    case Kind::byte:
    case Kind::sbyte:
        out.v = static_cast<std::int8_t>(value.u);
        break;
    case Kind::word:
    case Kind::sword:
        out.v = static_cast<std::int16_t>(value.u);
        break;
    case Kind::dword:
    case Kind::sdword:
        out.v = static_cast<std::int32_t>(value.u);
        break;
    default:
        break;
    }
    return out;
}

// A relation with a signed operand on the right, or a constant right of a signed left one.
std::vector<Grid> signed_grids(Form form) {
    const std::vector<std::pair<Kind, Kind>> pairs = {
        {Kind::sbyte, Kind::sbyte},    {Kind::sword, Kind::sword},
        {Kind::sdword, Kind::sdword},  {Kind::sbyte, Kind::sword},
        {Kind::sword, Kind::sdword},   {Kind::sbyte, Kind::negative},
        {Kind::sword, Kind::negative}, {Kind::sdword, Kind::negative},
        {Kind::sword, Kind::constant}};
    return relation_grids(form, pairs, values_of,
                          [](Relation op, Kind lk, Kind rk, const Operands& v) {
                              return signed_relation(op, as_signed(lk, v[0]), as_signed(rk, v[1]));
                          });
}

TEST(RelationGrid, SignedRelationsInABlockIf) {
    run_grids(signed_grids(Form::block_if));
}

TEST(RelationGrid, SignedRelationsJumpingOutOfALoop) {
    run_grids(signed_grids(Form::break_in_loop));
}

TEST(RelationGrid, SignedRelationsAsValuesOfACompositeCondition) {
    run_grids(signed_grids(Form::composite));
}

// A signed operand against an unsigned one, in either order: the relation compares the two
// values as numbers, whatever their widths (an SByte of -1 is below a Word of 65535, an SByte
// of 127 equals a Byte of 127, a Dword or a literal above 2^31 is above every SDword). A
// constant compares by its value too, in an equality as well (an SByte holding -1 is not 255).
std::vector<std::string> mixed_values_of(Kind k) {
    switch (k) {
    case Kind::sbyte:
        return {"0", "127", "128", "208", "255"};
    case Kind::byte:
        return {"0", "127", "128", "255"};
    case Kind::sword:
        return {"0", "127", "32767", "32768", "65535"};
    case Kind::word:
        return {"0", "127", "32767", "40000", "65535"};
    case Kind::sdword:
        return {"0", "127", "2147483647", "2147483648", "4294967295"};
    case Kind::dword:
        return {"0", "127", "65535", "2147483647", "2147483648", "4294967295"};
    case Kind::bit:
        return {"0", "1"};
    case Kind::constant:
        return {"0",     "1",     "127",        "128",        "255",
                "32768", "65535", "2147483647", "2147483648", "4294967295"};
    default:
        return {};
    }
}

std::vector<Grid> mixed_sign_grids(Form form) {
    const Kind signed_kinds[] = {Kind::sbyte, Kind::sword, Kind::sdword};
    const Kind unsigned_kinds[] = {Kind::byte, Kind::word, Kind::dword, Kind::bit, Kind::constant};
    std::vector<std::pair<Kind, Kind>> pairs;
    for (Kind s : signed_kinds)
        for (Kind u : unsigned_kinds) {
            pairs.push_back({s, u});
            pairs.push_back({u, s});
        }
    return relation_grids(
        form, pairs, mixed_values_of,
        [](Relation op, Kind, Kind, const Operands& v) { return signed_relation(op, v[0], v[1]); });
}

TEST(RelationGrid, MixedSignRelationsInABlockIf) {
    run_grids(mixed_sign_grids(Form::block_if));
}

TEST(RelationGrid, MixedSignRelationsJumpingOutOfALoop) {
    run_grids(mixed_sign_grids(Form::break_in_loop));
}

TEST(RelationGrid, MixedSignRelationsAsValuesOfACompositeCondition) {
    run_grids(mixed_sign_grids(Form::composite));
}

// Mixed-sign relations whose operands are expressions, array elements and procedure results,
// under NOT and in SELECT, on each family's device: every test sets its result when it holds.
TEST(RelationGrid, MixedSignOperandsOfEveryForm) {
    struct Test {
        const char* condition;
        bool holds;
    };
    const Test tests[] = {
        {"SX >= W", false},
        {"W <= SX", false},
        {"SX + 0 >= W", false},
        {"WBig + 0 > SX", true},
        {"SX < WBig + 1", true},
        {"SW < WBig * 1", true},
        {"SD < D + 0", true},
        {"D + 0 > SD", true},
        {"SD + 0 >= D", false},
        {"SArr[1] < B", true},
        {"UA[1] > SX", true},
        {"SArr[1] >= UA[1]", false},
        {"IdS8(SX) < W", true},
        {"IdW(WBig) > SW", true},
        {"SX <> IdW(W)", true},
        {"SW < B And SX < W", true},
        {"SD >= D Or SX > WBig", false},
        {"Not SX >= W", true},
        {"SX + 0 < WBig + 0", true},
        {"Not D <= SD", true},
    };
    Lines program = {"    Dim SX As SByte", "    Dim SW As SWord",      "    Dim SD As SDword",
                     "    Dim B As Byte",   "    Dim W As Word",        "    Dim WBig As Word",
                     "    Dim D As Dword",  "    Dim SArr[3] As SByte", "    Dim UA[3] As Word"};
    for (std::size_t k = 0; k < std::size(tests) + 4; ++k)
        program.push_back("    Dim R" + std::to_string(k) + " As Byte");
    program.insert(program.end(), {"Proc IdS8(A As SByte), SByte", "    Result = A", "EndProc",
                                   "Proc IdW(A As Word), Word", "    Result = A", "EndProc",
                                   "    SX = -48", "    SW = -300", "    SD = -5", "    B = 200",
                                   "    W = 127", "    WBig = 40000", "    D = 3000000000",
                                   "    SArr[1] = -100", "    UA[1] = 40000"});
    for (std::size_t k = 0; k < std::size(tests); ++k)
        program.push_back("    If " + std::string(tests[k].condition) + " Then R" +
                          std::to_string(k) + " = 1");
    // SELECT tests the selector against each value as a relation with it on the left.
    const std::size_t s = std::size(tests);
    const std::string r0 = "R" + std::to_string(s);
    const std::string r1 = "R" + std::to_string(s + 1);
    const std::string r2 = "R" + std::to_string(s + 2);
    const std::string r3 = "R" + std::to_string(s + 3);
    program.insert(program.end(), {"    Select SX",          "    Case W",
                                   "        " + r0 + " = 2", "    Case < WBig",
                                   "        " + r0 + " = 3", "    EndSelect",
                                   "    Select WBig",        "    Case <= SX",
                                   "        " + r1 + " = 2", "    Case > SX",
                                   "        " + r1 + " = 3", "    EndSelect",
                                   "    Select D",           "    Case <= SD",
                                   "        " + r2 + " = 2", "    Case Else",
                                   "        " + r2 + " = 3", "    EndSelect",
                                   "    Select SX + 0",      "    Case WBig + 0",
                                   "        " + r3 + " = 2", "    Case < WBig + 0",
                                   "        " + r3 + " = 3", "    EndSelect"});
    // The sign tests branch through markers that the optimiser resolves; without it they are
    // written out as they stand.
    Lines unoptimised = program;
    unoptimised.insert(unoptimised.begin(), "    Declare Optimiser_Level = 0");
    const std::pair<const char*, const Lines*> runs[] = {{"24FJ64GA002", &program},
                                                         {"24HJ128GP502", &program},
                                                         {"33FJ128GP802", &program},
                                                         {"24FJ64GA002", &unoptimised}};
    for (const auto& [device, lines] : runs) {
        const Program_run run(*lines, device);
        ASSERT_TRUE(run.ok()) << device;
        for (std::size_t k = 0; k < std::size(tests); ++k)
            EXPECT_EQ(run.byte("R" + std::to_string(k)), tests[k].holds ? 1u : 0u)
                << device << ": " << tests[k].condition;
        EXPECT_EQ(run.byte(r0), 3u) << device << ": Select SX, Case < WBig";
        EXPECT_EQ(run.byte(r1), 3u) << device << ": Select WBig, Case > SX";
        EXPECT_EQ(run.byte(r2), 3u) << device << ": Select D, Case Else";
        EXPECT_EQ(run.byte(r3), 3u) << device << ": Select SX + 0, Case < WBig + 0";
    }
}

// Composite conditions over every combination of three truth values: AND before OR and XOR,
// OR and XOR from left to right, NOT on its own relation only.
TEST(RelationGrid, CompositeConditionsOverTablesOfTruthValues) {
    struct Composite {
        const char* condition;
        bool (*reference)(bool, bool, bool);
    };
    const Composite composites[] = {
        {"{L} = 1 And {R} = 1", [](bool a, bool b, bool) { return a && b; }},
        {"{L} = 1 Or {R} = 1", [](bool a, bool b, bool) { return a || b; }},
        {"{L} = 1 Xor {R} = 1", [](bool a, bool b, bool) { return a != b; }},
        {"{L} = 1 Or {R} = 1 And {X} = 1", [](bool a, bool b, bool c) { return a || (b && c); }},
        {"{L} = 1 And {R} = 1 Or {X} = 1", [](bool a, bool b, bool c) { return (a && b) || c; }},
        {"{L} = 1 Xor {R} = 1 And {X} = 1", [](bool a, bool b, bool c) { return a != (b && c); }},
        {"{L} = 1 Or {R} = 1 Xor {X} = 1", [](bool a, bool b, bool c) { return (a || b) != c; }},
        {"{L} = 1 Xor {R} = 1 Or {X} = 1", [](bool a, bool b, bool c) { return (a != b) || c; }},
        {"{L} = 1 And {R} = 1 And {X} = 1", [](bool a, bool b, bool c) { return a && b && c; }},
        {"Not {L} = 1", [](bool a, bool, bool) { return !a; }},
        {"Not {L} = 1 And {R} = 1", [](bool a, bool b, bool) { return !a && b; }},
        {"{L} = 1 And Not {R} = 1", [](bool a, bool b, bool) { return a && !b; }},
        {"Not {L} = 1 Or Not {R} = 1 And {X} = 1",
         [](bool a, bool b, bool c) { return !a || (!b && c); }},
        {"{L} <> {R} Or {X} = 0", [](bool a, bool b, bool c) { return a != b || !c; }},
    };
    std::vector<Grid> grids;
    for (const Composite& c : composites) {
        const std::string condition = c.condition;
        for (const char* form :
             {"If {C} Then {result} = 1", "If {C} Then\n{result} = 1\nElse\n{result} = 2\nEndIf",
              "{result} = 1\nWhile\nIf {C} Then Break\n{result} = 0\nBreak\nWend"}) {
            std::string text = form;
            text.replace(text.find("{C}"), 3, condition);
            const bool with_else = text.find("Else") != std::string::npos;
            Grid g{Kind::word,
                   text,
                   {Kind::bit, Kind::bit, Kind::bit},
                   [c, with_else](const Operands& v) -> std::int64_t {
                       const bool holds = c.reference(v[0].u == 1, v[1].u == 1, v[2].u == 1);
                       return holds ? 1 : with_else ? 2 : 0;
                   }};
            g.statement = true;
            grids.push_back(g);
        }
    }
    run_grids(grids);
}

} // namespace
