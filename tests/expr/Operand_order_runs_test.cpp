// The code of an operation does not depend on the order its expression's operands are written
// in: the same two operations written both ways round ("S + W / 5" and "W / 5 + S") compile to
// code of the same size, take the same cycles and give the same value, over the signs and widths
// of the operands, constants with and without a minus, on the three devices.

#include "support/Compile_and_run.h"
#include "support/Expression_values.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using values::Node;
using values::Type;

Node order_variable(const char* name, Type type, std::int64_t value) {
    Node n;
    n.kind = Node::Kind::variable;
    n.type = type;
    n.text = name;
    n.integer = value;
    return n;
}

Node order_constant(std::int64_t value) {
    Node n;
    n.kind = Node::Kind::constant;
    n.type = value < 0 ? Type::sword : Type::word;
    n.text = std::to_string(value);
    n.integer = value;
    return n;
}

Node order_binary(const char* op, Node left, Node right) {
    Node n;
    n.kind = Node::Kind::binary;
    n.text = op;
    n.children = {std::move(left), std::move(right)};
    return n;
}

const std::array<Node, 6> order_variables{
    order_variable("S", Type::sbyte, -10),     order_variable("B", Type::byte, 200),
    order_variable("V", Type::sword, -300),    order_variable("W", Type::word, 60000),
    order_variable("L", Type::sdword, -70000), order_variable("D", Type::dword, 3000000000)};

// The left operands of a unit, and its right ones, taken in turn.
const std::array<Node, 8> order_left_operands{
    order_variables[0], order_variables[1], order_variables[2], order_variables[3],
    order_variables[4], order_variables[5], order_constant(7),  order_constant(-3)};
const std::array<Node, 8> order_right_operands{
    order_constant(5),  order_constant(-3), order_variables[0], order_variables[1],
    order_variables[2], order_variables[3], order_variables[4], order_variables[5]};

// The operand joined to a unit, read before the unit or after it: a variable of each width
// and sign, and a constant with and without a minus. The sum, the product and the bitwise
// operators take it beside a unit's value alike from either side.
const std::array<Node, 8> order_joined_operands{
    order_variables[0], order_constant(-3), order_variables[1], order_constant(7),
    order_variables[2], order_variables[3], order_variables[4], order_variables[5]};
constexpr std::array<const char*, 5> order_joins{"+", "*", "&", "|", "^"};

constexpr std::array<const char*, 9> order_inner_operators{"+", "-", "*", "/", "//",
                                                           "&", "|", "^", ">>"};
constexpr std::array<Type, 6> order_destinations{Type::sword, Type::word,  Type::sdword,
                                                 Type::dword, Type::sbyte, Type::byte};

struct Order_pair {
    Type destination;
    Node first;  // the joined operand written first
    Node second; // the same operations the other way round
    std::uint64_t expected = 0;
};

void add_order_pair(std::vector<Order_pair>& pairs, Type destination, const char* join,
                    const Node& joined, const Node& unit) {
    Order_pair pair;
    pair.destination = destination;
    pair.first = order_binary(join, joined, unit);
    pair.second = order_binary(join, unit, joined);
    const std::optional<std::uint64_t> first = values::evaluate(pair.first, destination);
    if (!first || first != values::evaluate(pair.second, destination)) return; // no one value
    pair.expected = *first;
    pairs.push_back(std::move(pair));
}

// Each unit of two operands (every operator, the six integer types and constants with and
// without a minus on either side) joined to an operand both ways round: "S + W / 5" and
// "W / 5 + S".
std::vector<Order_pair> order_pairs() {
    std::vector<Order_pair> pairs;
    add_order_pair(pairs, Type::sword, "+", order_variables[0],
                   order_binary("/", order_variables[3], order_constant(5)));
    std::size_t turn = 0;
    for (const char* inner : order_inner_operators)
        for (const Node& left : order_left_operands)
            for (std::size_t k = 0; k < order_joined_operands.size(); ++k, ++turn) {
                const std::string op = inner;
                Node right = order_right_operands[(turn + k) % order_right_operands.size()];
                if (left.kind == Node::Kind::constant && right.kind == Node::Kind::constant)
                    right = order_variables[turn % order_variables.size()];
                if (op == ">>") right = order_constant(3);
                add_order_pair(
                    pairs, order_destinations[turn % order_destinations.size()],
                    order_joins[(turn / order_joined_operands.size()) % order_joins.size()],
                    order_joined_operands[k], order_binary(inner, left, right));
            }
    return pairs;
}

// The pairs from first to last as one program: each statement between two labels of its own,
// its result in a variable of its own.
std::vector<std::string> order_program(const std::vector<Order_pair>& pairs, std::size_t first,
                                       std::size_t last) {
    std::vector<std::string> p;
    for (const Node& v : order_variables) {
        p.push_back("    Dim " + v.text + " As " + values::basic_name(v.type));
        p.push_back("    " + v.text + " = " + std::to_string(v.integer));
    }
    for (std::size_t k = first; k < last; ++k) {
        const std::string type = values::basic_name(pairs[k].destination);
        p.push_back("    Dim R" + std::to_string(k) + "A As " + type);
        p.push_back("    Dim R" + std::to_string(k) + "B As " + type);
    }
    for (std::size_t k = first; k < last; ++k) {
        const std::string n = std::to_string(k);
        p.push_back("P" + n + "A:");
        p.push_back("    R" + n + "A = " + values::text_of(pairs[k].first));
        p.push_back("P" + n + "B:");
        p.push_back("    R" + n + "B = " + values::text_of(pairs[k].second));
    }
    p.push_back("PEND:");
    p.push_back("    Stop");
    return p;
}

std::uint64_t order_result_of(const sim::Machine& m, const std::string& name, Type type) {
    const std::uint32_t at = m.symbol(name).value_or(0);
    const auto word = [&m](std::uint32_t a) { return m.peek_word(static_cast<std::uint16_t>(a)); };
    switch (values::bits_of(type)) {
    case 8:
        return m.peek_byte(static_cast<std::uint16_t>(at));
    case 16:
        return word(at);
    default:
        return word(at) | static_cast<std::uint64_t>(word(at + 2)) << 16;
    }
}

struct Order_statement_cost {
    std::uint32_t size = 0;
    std::uint64_t cycles = 0;
};

// Every second pair on the other two devices: their code differs from the first device's in
// the memory map only.
void expect_same_code_both_ways_round(const std::string& device, std::size_t step) {
    SCOPED_TRACE(device);
    const std::vector<Order_pair> pairs = order_pairs();
    ASSERT_GT(pairs.size(), 250U);
    std::vector<Order_pair> chosen;
    for (std::size_t k = 0; k < pairs.size(); k += step) chosen.push_back(pairs[k]);
    constexpr std::size_t batch = 120;
    for (std::size_t from = 0; from < chosen.size(); from += batch) {
        const std::size_t to = std::min(chosen.size(), from + batch);
        Compiled_run run =
            compile_and_run(order_program(chosen, from, to), device,
                            {.max_cycles = 50'000'000, .until = "P" + std::to_string(from) + "A"});
        ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
        sim::Machine& m = *run.machine;
        ASSERT_EQ(run.stop.kind, sim::Stop_kind::label);
        // The labels in the order the program reaches them, each with the cycle count there.
        std::vector<std::string> labels;
        for (std::size_t k = from; k < to; ++k) {
            labels.push_back("P" + std::to_string(k) + "A");
            labels.push_back("P" + std::to_string(k) + "B");
        }
        labels.push_back("PEND");
        std::vector<std::uint64_t> cycles{m.cycles()};
        std::vector<std::uint32_t> addresses{m.symbol(labels.front()).value_or(0)};
        for (std::size_t i = 1; i < labels.size(); ++i) {
            const sim::Stop stop =
                m.run({.max_cycles = m.cycles() + 10'000'000, .until = labels[i]});
            ASSERT_EQ(stop.kind, sim::Stop_kind::label) << labels[i];
            cycles.push_back(m.cycles());
            addresses.push_back(m.symbol(labels[i]).value_or(0));
        }
        for (std::size_t k = from; k < to; ++k) {
            const Order_pair& pair = chosen[k];
            const std::size_t i = 2 * (k - from);
            const Order_statement_cost first{addresses[i + 1] - addresses[i],
                                             cycles[i + 1] - cycles[i]};
            const Order_statement_cost second{addresses[i + 2] - addresses[i + 1],
                                              cycles[i + 2] - cycles[i + 1]};
            const std::string n = std::to_string(k);
            SCOPED_TRACE(std::string(values::basic_name(pair.destination)) + " R = " +
                         values::text_of(pair.first) + "  /  R = " + values::text_of(pair.second));
            EXPECT_EQ(first.size, second.size);
            EXPECT_EQ(first.cycles, second.cycles);
            EXPECT_EQ(order_result_of(m, "R" + n + "A", pair.destination), pair.expected);
            EXPECT_EQ(order_result_of(m, "R" + n + "B", pair.destination), pair.expected);
        }
    }
}

} // namespace

TEST(Operand_order_runs, BothOrdersGetTheSameCodeOnThe24FJ64GA002) {
    expect_same_code_both_ways_round("24FJ64GA002", 1);
}

TEST(Operand_order_runs, BothOrdersGetTheSameCodeOnThe24HJ128GP502And33FJ128GP802) {
    expect_same_code_both_ways_round("24HJ128GP502", 2);
    expect_same_code_both_ways_round("33FJ128GP802", 2);
}
