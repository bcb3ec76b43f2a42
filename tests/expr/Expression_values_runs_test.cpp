// Whole expressions against the rules of docs/values.md: the reference evaluator on the page's
// own examples, the page's examples compiled and run on the three devices, and the random
// expression tester over fixed seeds.

#include "support/Block_statement_fixture.h"
#include "support/Expression_values.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace {

using values::Node;
using values::Type;
using K = Node::Kind;

Node var(const char* name, Type type, std::int64_t value) {
    Node n;
    n.kind = K::variable;
    n.type = type;
    n.text = name;
    n.integer = value;
    return n;
}

Node real_var(const char* name, Type type, double value) {
    Node n = var(name, type, 0);
    n.real = value;
    return n;
}

Node constant(std::int64_t value) {
    Node n;
    n.kind = K::constant;
    n.type = Type::sdword;
    n.text = std::to_string(value);
    n.integer = value;
    return n;
}

Node real_constant(const char* text) {
    Node n;
    n.kind = K::real_constant;
    n.type = Type::float32;
    n.text = text;
    return n;
}

Node call(const char* text, Type type, std::int64_t value) {
    Node n = var(text, type, value);
    n.kind = K::call;
    return n;
}

Node binary(const char* op, Node l, Node r) {
    Node n;
    n.kind = K::binary;
    n.text = op;
    n.children = {std::move(l), std::move(r)};
    return n;
}

Node negate(Node x) {
    Node n;
    n.kind = K::negate;
    n.children = {std::move(x)};
    return n;
}

Node complement(Node x) {
    Node n;
    n.kind = K::complement;
    n.children = {std::move(x)};
    return n;
}

// The page's variables.
const Node B = var("B", Type::byte, 200);
const Node S = var("S", Type::sbyte, -10);
const Node W = var("W", Type::word, 65535);
const Node V = var("V", Type::sword, -10);
const Node D = var("D", Type::dword, 3000000000LL);
const Node L = var("L", Type::sdword, -70000);
const Node F = real_var("F", Type::float32, 1.5);
const Node N = var("N", Type::sbyte, 9);

Node element(const char* text, Type type, std::int64_t value) {
    Node n = var(text, type, value);
    n.kind = K::element;
    return n;
}

Node real_element(const char* text, double value) {
    Node n = element(text, Type::float32, 0);
    n.real = static_cast<float>(value);
    return n;
}

struct Example {
    const char* statement; // as docs/values.md writes it, into R of the destination's type
    Type destination;
    Node tree;
    std::uint64_t value; // the destination's bits
};

std::uint64_t word(std::int64_t v) {
    return static_cast<std::uint64_t>(v) & 0xFFFF;
}
std::uint64_t dword(std::int64_t v) {
    return static_cast<std::uint64_t>(v) & 0xFFFFFFFF;
}
std::uint64_t float_bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

// The examples of docs/values.md that run as expressions (the folds and relations are below).
std::vector<Example> page_examples() {
    return {
        {"B * B + W", Type::word, binary("+", binary("*", B, B), W), 39999},
        {"B * B + W", Type::dword, binary("+", binary("*", B, B), W), 105535},
        {"(V + 4) / 2", Type::sword, binary("/", binary("+", V, constant(4)), constant(2)),
         word(-3)},
        {"S * 10 / 16", Type::sword, binary("/", binary("*", S, constant(10)), constant(16)),
         word(-6)},
        {"L + ISIN(192)", Type::sdword, binary("+", L, call("ISIN(192)", Type::sword, -127)),
         dword(-70127)},
        {"-B / 3", Type::sword, binary("/", negate(B), constant(3)), word(-66)},
        {"~B + 1", Type::word, binary("+", complement(B), constant(1)), 65336},
        {"W / 5 + S", Type::sword, binary("+", binary("/", W, constant(5)), S), 13097},
        {"100 / -3", Type::sword, binary("/", constant(100), constant(-3)), word(-33)},
        {"(V - 1) // 4", Type::sword, binary("//", binary("-", V, constant(1)), constant(4)),
         word(-3)},
        {"D / -3", Type::sdword, binary("/", D, constant(-3)), dword(-1000000000)},
        {"V >> 1", Type::sword, binary(">>", V, constant(1)), word(-5)},
        {"W >> N", Type::word, binary(">>", W, N), 127},
        {"D | S", Type::dword, binary("|", D, S), 3000000246ULL},
        {"0 | Q[0]", Type::dword, binary("|", constant(0), element("Q[0]", Type::sbyte, -1)), 255},
        {"L | S", Type::sdword, binary("|", L, S), dword(-10)},
        {"(Q[0] ^ N) / 2", Type::sword,
         binary("/", binary("^", element("Q[0]", Type::sbyte, -1), N), constant(2)), word(-5)},
        {"(B << 8) | S", Type::word, binary("|", binary("<<", B, constant(8)), S), 51446},
        {"D + (-128 >> 11)", Type::dword,
         binary("+", D, binary(">>", constant(-128), constant(11))), 3002097151LL},
        {"-(-5 >> 16) / 3", Type::sdword,
         binary("/", negate(binary(">>", constant(-5), constant(16))), constant(3)), dword(-21845)},
        {"AF[1] / W + 2", Type::float32,
         binary("+", binary("/", real_element("AF[1]", 1.14), W), constant(2)),
         float_bits(static_cast<float>(1.14f / 65535.0f) + 2.0f)},
        {"B / 8", Type::float32, binary("/", B, constant(8)), float_bits(25.0f)},
        {"F * -3", Type::sword, binary("*", F, constant(-3)), word(-4)},
        {"F * 200", Type::byte, binary("*", F, constant(200)), 44},
        {"F * 2.5", Type::word, binary("*", F, real_constant("2.5")), 3},
        {"F - B", Type::word, binary("-", F, B), 65338},
        {"S * F", Type::byte, binary("*", S, F), 241},
        {"L * F", Type::dword, binary("*", L, F), dword(-105000)},
        {"ISIN(192) | 0", Type::sword,
         binary("|", call("ISIN(192)", Type::sword, -127), constant(0)), word(-127)},
    };
}

// The head that gives the page's variables their values.
const Lines page_head = {
    "    Dim B As Byte",     "    Dim S As SByte",
    "    Dim W As Word",     "    Dim V As SWord",
    "    Dim D As Dword",    "    Dim L As SDword",
    "    Dim F As Float",    "    Dim X As Double",
    "    Dim N As SByte",    "    Dim AF[2] As Float",
    "    Dim Q[2] As SByte", "    B = 200",
    "    S = -10",           "    W = 65535",
    "    V = -10",           "    D = 3000000000",
    "    L = -70000",        "    F = 1.5",
    "    X = 0.25",          "    N = 9",
    "    AF[1] = 1.14",      "    Q[0] = -1",
};

const char* const devices[] = {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"};

std::uint64_t read_bits(const Program_run& run, const std::string& name, Type t) {
    const std::uint32_t at = run.address(name);
    std::uint64_t v = 0;
    for (int i = 0; i < values::bits_of(t) / 8; ++i)
        v |= static_cast<std::uint64_t>(run.ram(at + static_cast<std::uint32_t>(i))) << (8 * i);
    return v;
}

// A statement, its destination's type and the value the rules give it.
struct Row {
    const char* statement;
    Type destination;
    std::int64_t value;
};

// One destination M<i> a row, declared, then each row's statement into it.
void add_rows(Lines& program, std::span<const Row> rows) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        program.push_back("    Dim M" + std::to_string(i) + " As " +
                          values::basic_name(rows[i].destination));
    for (std::size_t i = 0; i < rows.size(); ++i)
        program.push_back("    M" + std::to_string(i) + " = " + rows[i].statement);
}

void expect_rows(const Program_run& run, std::span<const Row> rows, const char* device) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int bits = values::bits_of(rows[i].destination);
        const std::uint64_t expected =
            static_cast<std::uint64_t>(rows[i].value) & (bits == 64 ? ~0ULL : (1ULL << bits) - 1);
        EXPECT_EQ(read_bits(run, "M" + std::to_string(i), rows[i].destination), expected)
            << rows[i].statement << " on " << device;
    }
}

} // namespace

TEST(ExpressionValues, TheReferenceGivesThePageExamples) {
    for (const Example& e : page_examples()) {
        const auto v = values::evaluate(e.tree, e.destination);
        ASSERT_TRUE(v.has_value()) << e.statement;
        EXPECT_EQ(*v, e.value) << e.statement << " into " << values::basic_name(e.destination);
        EXPECT_EQ(values::text_of(e.tree), e.statement);
    }
    // No value where the rules give none.
    EXPECT_FALSE(values::evaluate(binary("/", V, binary("-", B, B)), Type::sword));
    EXPECT_FALSE(values::evaluate(binary("<<", W, constant(16)), Type::word));
    EXPECT_FALSE(values::evaluate(binary("<<", W, constant(-1)), Type::dword));
}

TEST(ExpressionValues, TheTextPutsBracketsWhereThePrecedenceNeedsThem) {
    EXPECT_EQ(values::text_of(binary("-", W, binary("-", B, S))), "W - (B - S)");
    EXPECT_EQ(values::text_of(binary("*", binary("+", W, B), S)), "(W + B) * S");
    EXPECT_EQ(values::text_of(binary("+", binary("*", W, B), S)), "W * B + S");
    // Shifts bind last: "W << 8 | B" shifts by 8 | B.
    EXPECT_EQ(values::text_of(binary("|", binary("<<", W, constant(8)), B)), "(W << 8) | B");
    EXPECT_EQ(values::text_of(negate(binary("+", W, B))), "-(W + B)");
    EXPECT_EQ(values::text_of(binary("-", W, constant(-5))), "W - -5");
}

TEST(ExpressionValues, ThePageExamplesRunOnEveryDevice) {
    Lines program = page_head;
    const std::vector<Example> examples = page_examples();
    for (std::size_t i = 0; i < examples.size(); ++i)
        program.push_back("    Dim R" + std::to_string(i) + " As " +
                          values::basic_name(examples[i].destination));
    for (std::size_t i = 0; i < examples.size(); ++i)
        program.push_back("    R" + std::to_string(i) + " = " + examples[i].statement);
    for (const char* device : devices) {
        const Program_run run(program, device);
        ASSERT_TRUE(run.ok()) << device;
        for (std::size_t i = 0; i < examples.size(); ++i)
            EXPECT_EQ(read_bits(run, "R" + std::to_string(i), examples[i].destination),
                      examples[i].value)
                << examples[i].statement << " into " << values::basic_name(examples[i].destination)
                << " on " << device;
    }
}

// The page's folds and relations: constants only are worked out as the program compiles, and
// a relation compares the values the rules give its sides.
TEST(ExpressionValues, ThePageFoldsAndRelationsRunOnEveryDevice) {
    Lines program = page_head;
    program.insert(program.end(), {
                                      "    Dim RF1 As Float",
                                      "    Dim RF2 As Float",
                                      "    Dim RX1 As Double",
                                      "    Dim T1 As Byte",
                                      "    Dim T2 As Byte",
                                      "    RF1 = 1 / 3",
                                      "    RF2 = 1.0 / 4",
                                      "    RX1 = 7.5 // 2",
                                      "    T1 = 0 : T2 = 0",
                                      "    If V < W Then T1 = 1",
                                      "    If ISIN(192) < 0 Then T2 = 1",
                                  });
    for (const char* device : devices) {
        const Program_run run(program, device);
        ASSERT_TRUE(run.ok()) << device;
        EXPECT_EQ(run.dword("RF1"), float_bits(0.0f)) << device;
        EXPECT_EQ(run.dword("RF2"), float_bits(0.25f)) << device;
        EXPECT_EQ(read_bits(run, "RX1", Type::float64), std::bit_cast<std::uint64_t>(-0.5))
            << device;
        EXPECT_EQ(run.byte("T1"), 1u) << device;
        EXPECT_EQ(run.byte("T2"), 1u) << device;
    }
}

// Faults the tester found, each a statement and the value the rules give: a literal with a
// decimal point in a single operation into an integer, a constant fold with a negative operand, a
// dword procedure result into a narrower destination, an unsigned operand shifted right beside a
// signed count, and procedure and built-in results in float and double units.
TEST(ExpressionValues, MendedCompositionsRunOnEveryDevice) {
    const Row rows[] = {
        {"B * 2.5", Type::word, 500},
        {"B / 2.5", Type::word, 80},
        {"W - 0.5", Type::word, 65534},
        {"2.5 * B", Type::dword, 500},
        {"-100 / 3", Type::sword, -33},
        {"-7 // 2", Type::sword, -1},
        {"Pud(100000) / 4", Type::word, 25000},
        {"Pud(100000) >> 1", Type::word, 50000},
        {"W >> N", Type::word, 127},
        // A built-in or procedure after a statement that read a signed variable (N above)
        // takes no sign from it; a negative value goes into the unsigned destination as C
        // converts it (-3.86 is -3).
        {"1.14 + (Puw(5) - ABS(V))", Type::word, 65533},
        {"W >> N + 1", Type::word, 63},
        {"Pdb(2.5) - Pud(100000)", Type::dword, 4294867299},
        // A signed result pushed beside a later call converts by its sign.
        {"Psb(-128) + F - (Pub(127) + W)", Type::sdword, -65788},
    };
    Lines program = page_head;
    program.insert(program.end(), {"Proc Pud(Pa As Dword), Dword", "    Result = Pa", "EndProc",
                                   "Proc Puw(Pa As Word), Word", "    Result = Pa", "EndProc",
                                   "Proc Pub(Pa As Byte), Byte", "    Result = Pa", "EndProc",
                                   "Proc Psb(Pa As SByte), SByte", "    Result = Pa", "EndProc",
                                   "Proc Pdb(Pa As Double), Double", "    Result = Pa", "EndProc"});
    add_rows(program, rows);
    for (const char* device : devices) {
        const Program_run run(program, device);
        ASSERT_TRUE(run.ok()) << device;
        expect_rows(run, rows, device);
    }
}

// Built-in and procedure results worked on in place ("|", "^", "~", a minus) and then widened,
// divided or handed to a member with its operands exchanged: each value keeps the sign it holds
// now, not the one it was made with.
TEST(ExpressionValues, WorkedOnResultsKeepTheSignTheyHoldNow) {
    const Row rows[] = {
        {"Vsb2 / (Psw(-10) | Vub1) * (Aub[Ix] + Vsw5 // Auw[Ixs])", Type::sbyte, 0},
        {"(3 << 8) // ((Psw(32767) ^ Auw[Ix]) // (Asw[Ixs] - ISQR(Visq)))", Type::word, 768},
        {"-(-100 | (DIG Vdig, 3)) / (-ICOS(0) + 255) + (Vuw1 | -Aub[Ixs]) / -32768", Type::sbyte,
         -1},
        {"(Vsw2 * ISIN(192) - Auw[1]) // ~(Aub[1] << Vsh2)", Type::word, 26110},
        {"~(ISIN(64) | 7) / (Acb[Ix] - Asb[Ix])", Type::sword, 257},
        {"~((~Vsb2 // ABS(Vabs) << 1) / (-ISIN(64) | ABS(Vabs)))", Type::word, 65535},
    };
    Lines program = {"    Dim Ix As Byte",
                     "    Dim Ixs As SByte",
                     "    Dim Vub1 As Byte",
                     "    Dim Vsb2 As SByte",
                     "    Dim Vsw5 As SWord",
                     "    Dim Vsw2 As SWord",
                     "    Dim Vsh2 As SByte",
                     "    Dim Visq As Word",
                     "    Dim Vdig As Word",
                     "    Dim Vuw1 As Word",
                     "    Dim Vabs As SWord",
                     "    Dim Aub[4] As Byte",
                     "    Dim Acb[4] As Byte",
                     "    Dim Auw[4] As Word",
                     "    Dim Asw[4] As SWord",
                     "    Dim Asb[4] As SByte",
                     "Proc Psw(Pa As SWord), SWord",
                     "    Result = Pa",
                     "EndProc",
                     "    Ix = 2",
                     "    Ixs = 0",
                     "    Vub1 = 7",
                     "    Vsb2 = -127",
                     "    Vsw5 = 5",
                     "    Vsw2 = -162",
                     "    Vsh2 = 9",
                     "    Visq = 50000",
                     "    Vdig = 12345",
                     "    Vuw1 = 1000",
                     "    Vabs = -1234",
                     "    Aub[0] = 2",
                     "    Aub[1] = 1",
                     "    Aub[2] = 100",
                     "    Acb[2] = 127",
                     "    Auw[0] = 65535",
                     "    Auw[1] = 60000",
                     "    Auw[2] = 32768",
                     "    Asw[0] = -30000",
                     "    Asb[2] = -127"};
    add_rows(program, rows);
    for (const char* device : devices) {
        const Program_run run(program, device);
        ASSERT_TRUE(run.ok()) << device;
        expect_rows(run, rows, device);
    }
}

// "&", "|" and "^" of two signed operands work as signed, in every shape of the expression (two
// operands, three, a stack of them with the signed one pushed before its right side is worked
// out, an element); beside an unsigned operand a signed one goes in by its own bits. And a
// procedure call's arguments do not widen the expression the call stands in.
TEST(ExpressionValues, SignedBitwiseAndCallArgumentsRunOnEveryDevice) {
    const Row rows[] = {
        {"(XA ^ XB) / 10", Type::sdword, -23},
        {"(XA ^ XB) >> 4", Type::sdword, -15},
        {"S1 ^ L1", Type::sdword, 19},
        {"S1 ^ -2", Type::sdword, 1},
        {"Q[0] & L1", Type::sdword, -20},
        {"(N | V) - 1", Type::sword, -2},
        {"(N | V) / 2", Type::sdword, 0},
        {"S1 ^ N * 2 + 1", Type::sword, -18},
        {"S1 ^ N * 2 + 1", Type::sdword, -18},
        {"(Q[0] | S1) >> 1", Type::sword, -1},
        // Beside an unsigned operand: the signed one's own bits, an unsigned pattern.
        {"S1 ^ B * 1 + 1", Type::sword, 56},
        {"V & $FF00", Type::sdword, 65280},
        {"(S1 ^ W) / 2", Type::sdword, 32640},
        {"(B << 8) | S1", Type::word, 51455},
        // A 16-bit expression with a dword or a float among a call's arguments wraps at 16 bits.
        {"(Puw(D) + W) / 2", Type::word, 6015},
        {"(Puw(F * 2) + W) / 2", Type::word, 0},
    };
    Lines program = page_head;
    program.insert(program.end(), {"    Dim XA As SDword", "    Dim XB As SDword",
                                   "    Dim S1 As SByte", "    Dim L1 As SDword", "    XA = -3",
                                   "    XB = 238", "    S1 = -1", "    L1 = -20",
                                   "Proc Puw(Pa As Word), Word", "    Result = Pa / 2", "EndProc"});
    add_rows(program, rows);
    for (const char* device : devices) {
        const Program_run run(program, device);
        ASSERT_TRUE(run.ok()) << device;
        expect_rows(run, rows, device);
    }
}

// Built-in and procedure results on both sides of a division or a 32-bit product, reduced from
// the tester's finds. The temporaries these statements make are first made in pass 2 and hold a
// provisional address until the placement after it: one that read as W0 or W1 left the operand
// loaders no order of loads that kept both operands. The statements come first in their
// program, so that they are the ones that make the temporaries.
TEST(ExpressionValues, ResultsOnBothSidesOfADivisionOrA32BitProductBuild) {
    const Row rows[] = {
        {"L // (ISIN(192) * -ISIN(64))", Type::word, -5484},
        {"-(~ISIN(0) // ISQR(Visq) - ISQR(Visq))", Type::sdword, 224},
        {"ICOS(0) * Pud(65536)", Type::sdword, 8323072},
        {"ICOS(128) // Pud(65536)", Type::word, -127},
        {"3 - ISIN(64) // Puw(65535) - W", Type::byte, -65659},
        {"ICOS(0) * -ICOS(0)", Type::dword, -16129},
    };
    Lines program = page_head;
    program.insert(program.end(), {"    Dim Visq As Word", "    Visq = 50000",
                                   "Proc Pud(Pa As Dword), Dword", "    Result = Pa", "EndProc",
                                   "Proc Puw(Pa As Word), Word", "    Result = Pa", "EndProc"});
    add_rows(program, rows);
    const Program_run run(program, devices[0]);
    ASSERT_TRUE(run.ok());
    expect_rows(run, rows, devices[0]);
}

// Integer faults the tester found, as the rows above: two constants shifted inside a longer
// expression fold into a constant that holds no sign; a literal of 2^31 or more beside "/" or
// "//" and a 16-bit constant from 32768 up beside a signed operand keep their values; a signed
// procedure's or built-in's result goes into "&", "|" and "^" sign-extended to 32 bits; and a
// relation with a constant sum on one side.
TEST(ExpressionValues, MendedIntegerShapesRunOnEveryDevice) {
    const Row rows[] = {
        {"Pub(127) ^ S | (-5 >> 16)", Type::dword, 65535},
        {"-(-2147483648 >> 8) - (V - S)", Type::sdword, -8388608},
        {"(-100 >> 5) // (B + L - S)", Type::sdword, 11554},
        {"((-1 >> 16) - W - B) / 3", Type::dword, 1431655698},
        {"2147483648 / V", Type::sdword, -214748364},
        {"-L * 30000 // 3000000000", Type::sdword, 2100000000},
        {"V // 4294967295", Type::sdword, -10},
        {"V / 4294967295", Type::sdword, 0},
        {"4294967295 // V", Type::sdword, 5},
        {"4294967295 / V + L", Type::sdword, -429566729},
        {"3000000000 / -3 + L", Type::sdword, -1000070000},
        {"3000000000 // -7 + L", Type::sdword, -69996},
        {"-V * 3000 / 40000", Type::sword, 0},
        {"-V * 3000 // 40000", Type::sword, 30000},
        {"ISIN(192) | 0", Type::dword, 4294967169LL},
        {"ISIN(192) | D + W", Type::dword, 65408},
        {"Psb(-2) | 0", Type::dword, 4294967294LL},
        {"W + D ^ Psw(-3) + 1", Type::dword, 1294901763},
        {"-2 / D", Type::sdword, 0},
        {"-2 // D", Type::sdword, -2},
        {"-(V - 1) // -(B + 1)", Type::sdword, 11},
        {"-(V - 1) // -(S + 7)", Type::sword, 2},
        // An unsigned dword by a negative constant into a double divides as doubles do: the
        // bits of -428571428.571...
        {"D / -7", Type::float64, static_cast<std::int64_t>(0xC1B98B7B24924925ULL)},
        {"Psw(-32767) / -1", Type::sdword, 32767},
    };
    Lines program = page_head;
    program.insert(program.end(),
                   {"Proc Pub(Pa As Byte), Byte", "    Result = Pa", "EndProc",
                    "Proc Psb(Pa As SByte), SByte", "    Result = Pa", "EndProc",
                    "Proc Psw(Pa As SWord), SWord", "    Result = Pa", "EndProc",
                    "    Dim T1 As Byte", "    Dim T2 As Byte", "    Dim T3 As Byte",
                    "    Dim T4 As Byte", "    Dim T5 As Byte", "    Dim T6 As Byte"});
    add_rows(program, rows);
    program.insert(program.end(),
                   {"    T1 = 0 : T2 = 0 : T3 = 0 : T4 = 0", "    If B > -2 + 1 Then T1 = 1",
                    "    If W + -1 > -2 Then T2 = 1", "    B = 0 : W = 0",
                    "    If B > -2 + 1 Then T3 = 1", "    If W + -1 > -2 Then T4 = 1",
                    "    W = 1 : T5 = 0 : T6 = 0", "    If W + -1 > -2 Then T5 = 1",
                    "    If -2 < W + -1 Then T6 = 1"});
    for (const char* device : devices) {
        const Program_run run(program, device);
        ASSERT_TRUE(run.ok()) << device;
        expect_rows(run, rows, device);
        EXPECT_EQ(run.byte("T1"), 1u) << device;
        EXPECT_EQ(run.byte("T2"), 0u) << device;
        EXPECT_EQ(run.byte("T3"), 1u) << device;
        EXPECT_EQ(run.byte("T4"), 1u) << device;
        EXPECT_EQ(run.byte("T5"), 1u) << device;
        EXPECT_EQ(run.byte("T6"), 1u) << device;
    }
}

// A temporary that held a dword in one statement and holds a double in a later one has all
// four words of the double.
TEST(ExpressionValues, ATemporaryThatGrowsToADoubleIsDeclaredWhole) {
    const Program_run run({
        "    Dim D As Dword",
        "    Dim W As Word",
        "    Dim X As Double",
        "    Dim RD As Dword",
        "    Dim RX As Double",
        "    D = 5 : W = 3 : X = 1.5",
        "    RD = -D + W * 2",
        "    RX = -X * (W + 1.0) - 1",
    });
    ASSERT_TRUE(run.ok());
    EXPECT_EQ(run.dword("RD"), 1u);
    EXPECT_EQ(read_bits(run, "RX", Type::float64), std::bit_cast<std::uint64_t>(-7.0));
}

// The random expression tester over fixed seeds, a few hundred expressions a program, on the
// first device and a smaller batch on each other one. The drawer leaves out the shapes whose
// differences docs/status.md lists; `make values` runs any number of seeds.
void run_seeds(const values::Draw_options& options, const std::vector<std::uint32_t>& seeds,
               std::uint32_t other_devices_seed) {
    for (const std::uint32_t seed : seeds) {
        const values::Seed_result r = values::run_seed(seed, 1000, devices[0], options, 250);
        EXPECT_EQ(r.cases, 1000);
        for (const std::string& f : r.failures) ADD_FAILURE() << f;
    }
    for (const char* device : {devices[1], devices[2]}) {
        const values::Seed_result r =
            values::run_seed(other_devices_seed, 250, device, options, 250);
        for (const std::string& f : r.failures) ADD_FAILURE() << f;
    }
}

// The suite draws everything: expressions, conditions (IF, WHILE, UNTIL, SELECT) and elements
// by variable indexes, also alone into a destination.
values::Draw_options suite_options() {
    return values::Draw_options{};
}

TEST(ExpressionValues, RandomIntegerExpressionsFollowTheRules) {
    values::Draw_options options = suite_options();
    options.float_units = false;
    options.double_units = false;
    run_seeds(options, {1, 2, 4}, 8);
}

TEST(ExpressionValues, RandomFloatAndDoubleExpressionsFollowTheRules) {
    values::Draw_options options = suite_options();
    options.word_units = false;
    options.dword_units = false;
    run_seeds(options, {1, 2}, 3);
}
