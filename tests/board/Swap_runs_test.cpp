// SWAP run on the simulator: every pair of integer kinds and bits (a RAM bit and a latch bit),
// in both orders, near and far, over edge values, against two assignments of the old values
// (a narrower value extended by its own sign, a bit taking bit 0); floats with floats or
// dwords and doubles with doubles exchange their bit patterns. Every variable of a program is
// read back, so a write beside a target is seen.

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct Kind {
    const char* type; // as Dim names it; "" for the latch bit
    int bytes;        // 0: a bit
    bool is_signed;
};

const Kind kinds[] = {
    {"Byte", 1, false},  {"SByte", 1, true},  {"Word", 2, false}, {"SWord", 2, true},
    {"Dword", 4, false}, {"SDword", 4, true}, {"Bit", 0, false},  {"", 0, false},
};

bool is_latch(const Kind& k) {
    return k.type[0] == '\0';
}

std::uint64_t mask_of(int bytes) {
    return bytes == 0 ? 1 : (1ull << (8 * bytes)) - 1;
}

// The value a kind holds for a raw pattern, extended to 64 bits by its own sign.
std::uint64_t value_of(const Kind& k, std::uint64_t raw) {
    const std::uint64_t mask = mask_of(k.bytes);
    std::uint64_t v = raw & mask;
    if (k.bytes != 0 && k.is_signed && (v >> (8 * k.bytes - 1)) != 0) v |= ~mask;
    return v;
}

// The variables of a program and the values they must hold at its end.
class Swap_program {
  public:
    // A variable of the kind holding raw; its name. A latch bit is the next bit of LATB.
    std::string add(const Kind& k, std::uint64_t raw, bool far) {
        if (is_latch(k)) {
            const int bit = latch_bits_++;
            latch_initial_ |= static_cast<std::uint16_t>((raw & 1) << bit);
            latch_expected_ |= static_cast<std::uint16_t>((raw & 1) << bit);
            return "LATB." + std::to_string(bit);
        }
        const std::string name = "V" + std::to_string(vars_.size());
        declarations_.push_back("    Dim " + name + " As " + k.type + (far ? " Far" : ""));
        const std::uint64_t stored = raw & mask_of(k.bytes);
        sets_.push_back("    " + name + " = " + std::to_string(stored));
        vars_.push_back({name, k.bytes, stored});
        return name;
    }
    // The value the operand must hold at the end.
    void expect(const std::string& operand, std::uint64_t value) {
        if (operand.rfind("LATB.", 0) == 0) {
            const int bit = std::stoi(operand.substr(5));
            latch_expected_ =
                static_cast<std::uint16_t>((latch_expected_ & ~(1u << bit)) | ((value & 1) << bit));
            return;
        }
        for (Variable& v : vars_)
            if (v.name == operand) v.expected = value & mask_of(v.bytes);
    }
    void statement(const std::string& line) { body_.push_back("    " + line); }

    void run_and_check() {
        Lines program = declarations_;
        program.push_back("    Dim LatchCopy As Word");
        for (const Variable& v : vars_)
            if (v.bytes == 0) program.push_back("    Dim C" + v.name + " As Byte");
        program.push_back("    TRISB = 0");
        program.push_back("    LATB = " + std::to_string(latch_initial_));
        program.insert(program.end(), sets_.begin(), sets_.end());
        program.insert(program.end(), body_.begin(), body_.end());
        program.push_back("    LatchCopy = LATB");
        for (const Variable& v : vars_)
            if (v.bytes == 0) program.push_back("    C" + v.name + " = " + v.name);
        const Program_run run(program);
        ASSERT_TRUE(run.ok());
        EXPECT_EQ(run.word("LatchCopy"), latch_expected_);
        for (const Variable& v : vars_) {
            switch (v.bytes) {
            case 0:
                EXPECT_EQ(run.byte("C" + v.name), v.expected) << v.name;
                break;
            case 1:
                EXPECT_EQ(run.byte(v.name), v.expected) << v.name;
                break;
            case 2:
                EXPECT_EQ(run.word(v.name), v.expected) << v.name;
                break;
            default:
                EXPECT_EQ(run.dword(v.name), v.expected) << v.name;
                break;
            }
        }
    }

  private:
    struct Variable {
        std::string name;
        int bytes;
        std::uint64_t expected;
    };
    Lines declarations_, sets_, body_;
    std::vector<Variable> vars_;
    int latch_bits_ = 0;
    std::uint16_t latch_initial_ = 0;
    std::uint16_t latch_expected_ = 0;
};

// Raw patterns: negative and odd, positive and even, all ones, zero, and a lone high bit.
constexpr std::uint64_t r0 = 0x80008081;
constexpr std::uint64_t r1 = 0x7FFF7F7E;
constexpr std::uint64_t r2 = 0xFFFFFFFF;
constexpr std::uint64_t r3 = 0;
constexpr std::uint64_t r4 = 0x12348000;

struct Value_pair {
    std::uint64_t a, b;
    bool far_a, far_b;
};

// One case: SWAP a, b with the two old values assigned across.
void add_case(Swap_program& p, const Kind& ka, const Kind& kb, const Value_pair& v) {
    const std::string a = p.add(ka, v.a, v.far_a);
    const std::string b = p.add(kb, v.b, v.far_b);
    p.statement("Swap " + a + ", " + b);
    p.expect(a, value_of(kb, v.b));
    p.expect(b, value_of(ka, v.a));
}

TEST(SwapRuns, EveryPairOfIntegerKindsAndBitsInBothOrders) {
    const Value_pair pairs[] = {{r0, r1, false, false},
                                {r1, r0, false, false},
                                {r2, r3, false, false},
                                {r4, r2, false, false}};
    for (const Value_pair& v : pairs) {
        SCOPED_TRACE(std::to_string(v.a) + " with " + std::to_string(v.b));
        Swap_program p;
        for (const Kind& ka : kinds)
            for (const Kind& kb : kinds)
                if (!(is_latch(ka) && is_latch(kb))) add_case(p, ka, kb, v);
        // Two latch bits with each other.
        add_case(p, kinds[7], kinds[7], v);
        p.run_and_check();
    }
}

TEST(SwapRuns, FarOperandsOnEitherSide) {
    const Value_pair pairs[] = {
        {r0, r1, true, false}, {r1, r0, false, true}, {r0, r2, true, true}, {r4, r0, true, true}};
    for (const Value_pair& v : pairs) {
        SCOPED_TRACE(std::to_string(v.a) + " with " + std::to_string(v.b));
        Swap_program p;
        for (const Kind& ka : kinds)
            for (const Kind& kb : kinds) {
                if (ka.bytes == 0 && kb.bytes == 0) continue;
                // Bits stay near: only the variable of a byte size goes far.
                Value_pair w = v;
                if (ka.bytes == 0) w.far_a = false;
                if (kb.bytes == 0) w.far_b = false;
                add_case(p, ka, kb, w);
            }
        p.run_and_check();
    }
}

// Floats and doubles exchange their patterns; a float with a dword in both orders.
TEST(SwapRuns, FloatsWithFloatsOrDwordsAndDoublesWithDoubles) {
    for (const bool far : {false, true}) {
        SCOPED_TRACE(far ? "far" : "near");
        const std::string f = far ? " Far" : "";
        const Lines program = {"    Dim F1 As Float" + f,
                               "    Dim F2 As Float",
                               "    Dim F3 As Float" + f,
                               "    Dim D3 As Dword",
                               "    Dim D4 As SDword" + f,
                               "    Dim F4 As Float",
                               "    Dim G1 As Double" + f,
                               "    Dim G2 As Double",
                               "    Dim Guard As Dword",
                               "    F1 = 1.5",
                               "    F2 = -2.25",
                               "    F3 = 3.0",
                               "    D3 = 305419896",
                               "    D4 = -1",
                               "    F4 = -0.5",
                               "    G1 = 1.5",
                               "    G2 = -2.0",
                               "    Guard = 2863311530",
                               "    Swap F1, F2",
                               "    Swap F3, D3",
                               "    Swap D4, F4",
                               "    Swap G1, G2"};
        const Program_run run(program);
        ASSERT_TRUE(run.ok());
        EXPECT_EQ(run.dword("F1"), 0xC0100000u);
        EXPECT_EQ(run.dword("F2"), 0x3FC00000u);
        EXPECT_EQ(run.dword("F3"), 0x12345678u);
        EXPECT_EQ(run.dword("D3"), 0x40400000u);
        EXPECT_EQ(run.dword("D4"), 0xBF000000u);
        EXPECT_EQ(run.dword("F4"), 0xFFFFFFFFu);
        const auto qword = [&run](const std::string& name) {
            const std::uint32_t at = run.address(name);
            std::uint64_t v = 0;
            for (int k = 7; k >= 0; --k) v = (v << 8) | run.ram(at + static_cast<std::uint32_t>(k));
            return v;
        };
        EXPECT_EQ(qword("G1"), 0xC000000000000000ull);
        EXPECT_EQ(qword("G2"), 0x3FF8000000000000ull);
        EXPECT_EQ(run.dword("Guard"), 2863311530u);
    }
}

} // namespace

namespace {

// A port bit reads its pin (its latch where it is an output) and is written in its latch.
TEST(SwapRuns, PortBitsReadThePinAndWriteTheLatch) {
    const Program_run run({"    Dim T1 As Bit", "    Dim T2 As Bit", "    Dim B1 As Byte",
                           "    Dim C1 As Byte", "    Dim C2 As Byte", "    TRISB = $FFF0",
                           "    LATB = $0005", "    T1 = 0", "    T2 = 1", "    B1 = 0",
                           // An output: the latch's 1 comes back, the bit's 0 goes out.
                           "    Swap T1, PORTB.0",
                           // An input driven high: the pin's 1, whatever the latch holds.
                           "    Swap PORTB.8, B1",
                           // An output low with its pin driven high: the latch's 0.
                           "    Swap T2, PORTB.1", "    C1 = T1", "    C2 = T2"},
                          "24FJ64GA002", [](sim::Machine& m) { m.set_pin_inputs('B', 0xFFFF); });
    ASSERT_TRUE(run.ok());
    EXPECT_EQ(run.byte("C1"), 1u);
    EXPECT_EQ(run.byte("B1"), 1u);
    EXPECT_EQ(run.byte("C2"), 0u);
    // Bit 0 takes T1's 0, bit 1 T2's 1, bit 8 B1's 0; bit 2 stays.
    EXPECT_EQ(run.machine().peek_word(0x02CC), 0x0006);
}

} // namespace
