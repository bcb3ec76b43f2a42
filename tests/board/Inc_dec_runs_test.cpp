// INC and DEC run on the simulator: each integer kind and a bit at its edges (wrapping), and
// array elements by constant, variable and expression index, their neighbours untouched.

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The type name is pasted into the Dim line, and the width sets the wrap mask and the way the
// result is read back. Signed kinds need no flag, since results are compared as raw bits.
struct Kind {
    const char* type;
    int bytes;
};

const Kind kinds[] = {{"Byte", 1},  {"SByte", 1}, {"Word", 2},
                      {"SWord", 2}, {"Dword", 4}, {"SDword", 4}};

// Gives 0xFF for 1 byte and 0xFFFFFFFF for 4. The width must stay below 8, because shifting a
// 64-bit value by 64 is undefined.
std::uint64_t mask_of(int bytes) {
    return (1ull << (8 * bytes)) - 1;
}

// One program holds a variable for each combination of kind, start value and direction, 6 * 5 * 2
// = 60 in all, so a single run covers them. Declarations and statements are gathered apart and
// joined at the end, which puts every Dim ahead of the code.
TEST(IncDecRuns, EachIntegerKindAndBitAtItsEdges) {
    struct Target {
        std::string name;
        int bytes;
        std::uint64_t expected;
    };
    Lines program;
    Lines body;
    std::vector<Target> targets;
    int n = 0;
    for (const Kind& k : kinds) {
        const std::uint64_t mask = mask_of(k.bytes);
        const std::uint64_t half = 1ull << (8 * k.bytes - 1);
        // For a Byte these are 0, 255, 127, 128 and 5: both ends of the unsigned range, both sides
        // of the sign change, and a plain value.
        for (const std::uint64_t start : {std::uint64_t{0}, mask, half - 1, half, std::uint64_t{5}})
            for (const bool up : {true, false}) {
                const std::string name = "V" + std::to_string(n++);
                program.push_back("    Dim " + name + " As " + k.type);
                body.push_back("    " + name + " = " + std::to_string(start));
                const char* words[] = {up ? "Inc " : "Dec ", up ? "Increment " : "Decrement "};
                // n has already moved past the number in the name, so V2 is written with n = 3 and
                // becomes "Increment (V2)", with brackets.
                body.push_back("    " + std::string(words[n % 2]) +
                               (n % 3 == 0 ? "(" + name + ")" : name));
                // The sum is done in 64 bits and then cut to the width: for a Byte, 255 + 1 = 256
                // becomes 0, and 0 - 1 becomes 255.
                targets.push_back({name, k.bytes, (up ? start + 1 : start - 1) & mask});
            }
    }
    // Bits among neighbours set the other way.
    for (int k = 0; k < 8; ++k) program.push_back("    Dim T" + std::to_string(k) + " As Bit");
    for (int k = 0; k < 8; ++k) program.push_back("    Dim C" + std::to_string(k) + " As Byte");
    // T1 and T6 start at 0, T3 and T4 at 1, so Inc and Dec each meet both values. Either one flips
    // the bit, as a single bit wraps at once.
    const int bit_start[8] = {1, 0, 0, 1, 1, 0, 0, 1};
    for (int k = 0; k < 8; ++k)
        body.push_back("    T" + std::to_string(k) + " = " + std::to_string(bit_start[k]));
    body.push_back("    Inc T1");
    body.push_back("    Inc T3");
    body.push_back("    Dec T4");
    body.push_back("    Dec T6");
    // The bits are copied into bytes so that run.byte can read them by name.
    for (int k = 0; k < 8; ++k)
        body.push_back("    C" + std::to_string(k) + " = T" + std::to_string(k));
    program.insert(program.end(), body.begin(), body.end());
    const Program_run run(program);
    ASSERT_TRUE(run.ok());
    for (const Target& t : targets) {
        const std::uint64_t got = t.bytes == 1   ? run.byte(t.name)
                                  : t.bytes == 2 ? run.word(t.name)
                                                 : run.dword(t.name);
        EXPECT_EQ(got, t.expected) << t.name;
    }
    const int bit_end[8] = {1, 1, 0, 0, 0, 0, 1, 1};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(run.byte("C" + std::to_string(k)), static_cast<std::uint32_t>(bit_end[k]))
            << "bit " << k;
}

// Each array kind: element 0 by constant, element 2 by a variable, element 4 by an
// expression, stepped up or down across its edge; the others keep their values.
TEST(IncDecRuns, ArrayElementsWrapAndLeaveTheirNeighbours) {
    struct Array_kind {
        const char* type;
        int bytes;
    };
    // Each direction gets a program of its own, because the initial values depend on it.
    for (const bool up : {true, false}) {
        SCOPED_TRACE(up ? "INC" : "DEC");
        const std::string word = up ? "Inc " : "Dec ";
        Lines program = {"    Dim I As Byte", "    Dim J As Word"};
        Lines body = {"    I = 2", "    J = 1"};
        struct Check {
            std::string name;
            int bytes;
            std::vector<std::uint64_t> expected;
        };
        std::vector<Check> checks;
        for (const Array_kind a :
             {Array_kind{"Byte", 1}, Array_kind{"Word", 2}, Array_kind{"Dword", 4},
              Array_kind{"SByte", 1}, Array_kind{"SWord", 2}, Array_kind{"SDword", 4}}) {
            const std::uint64_t mask = mask_of(a.bytes);
            const std::string name = std::string("A") + a.type;
            // The edge value at the stepped elements, distinct values elsewhere.
            const std::uint64_t edge = up ? mask : 0;
            // The stepped elements sit at the even places, so each has an unstepped neighbour
            // whose value a carry or a too wide write would disturb.
            std::vector<std::uint64_t> values = {edge, 11, edge, 13, edge, 15};
            std::string list;
            for (std::size_t k = 0; k < values.size(); ++k)
                list += (k == 0 ? "" : ", ") + std::to_string(values[k]);
            program.push_back("    Dim " + name + "[6] As " + a.type + " = " + list);
            // A guard word declared straight after its array. It is set before the steps and must
            // read the same afterwards.
            program.push_back("    Dim G" + name + " As Word");
            body.push_back("    G" + name + " = 4660");
            body.push_back("    " + word + name + "[0]");
            body.push_back("    " + word + name + "[I]");
            body.push_back("    " + word + "(" + name + "[J * 3 + 1])");
            // Turns the initial values into the expected ones, so it has to come after the list
            // for the Dim line has been built from them.
            for (const std::size_t k : {0u, 2u, 4u}) values[k] = (up ? edge + 1 : edge - 1) & mask;
            checks.push_back({name, a.bytes, values});
            // The guard is entered as an array of one Word, which lets the loop below check it
            // like the rest.
            checks.push_back({"G" + name, 2, {4660}});
        }
        program.insert(program.end(), body.begin(), body.end());
        const Program_run run(program);
        ASSERT_TRUE(run.ok());
        for (const Check& c : checks) {
            const std::uint32_t at = run.address(c.name);
            for (std::size_t k = 0; k < c.expected.size(); ++k) {
                std::uint64_t got = 0;
                // Bytes lie low first in memory, so the value is built from the highest down:
                // element 2 of a Word array takes offset 5 and then offset 4.
                for (int j = c.bytes - 1; j >= 0; --j)
                    got = (got << 8) | run.ram(at + static_cast<std::uint32_t>(k * c.bytes + j));
                EXPECT_EQ(got, c.expected[k]) << c.name << "[" << k << "]";
            }
        }
    }
}

} // namespace
