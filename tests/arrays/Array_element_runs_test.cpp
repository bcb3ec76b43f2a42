// Array elements in whole programs on the simulator: stores into byte, word and dword arrays
// (signed or not, near and far) and float arrays, with every index kind, and loads from them
// into every destination kind, against a C++ model of the dialect's rules: a value stored at
// the element's width, a narrower source extended by its own sign, a load widened by the
// array's sign, a bit taking bit 0. Every byte of every array is checked, and the bytes just
// outside each array against what the same declarations leave there without the statements,
// so a write one element off or a word written into a byte array shows.

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

struct Array_shape {
    const char* name;
    const char* type;
    int width;
    bool is_signed;
    int length;
    bool far;
};

const Array_shape shapes[] = {
    {"AB", "Byte", 1, false, 6, false},  {"XB", "SByte", 1, true, 6, false},
    {"AW", "Word", 2, false, 6, false},  {"XW", "SWord", 2, true, 6, false},
    {"AD", "Dword", 4, false, 6, false}, {"XD", "SDword", 4, true, 6, false},
    {"FB", "Byte", 1, false, 6, true},   {"FW", "Word", 2, false, 6, true},
    {"FD", "Dword", 4, false, 6, true},  {"AF", "Float", 4, false, 4, false},
};

// The scalars the statements read, with their values, and the results they write.
struct Scalar {
    const char* name;
    const char* type;
    int width; // 0: a bit
    std::int64_t value;
};

const Scalar sources[] = {
    {"I", "Byte", 1, 3},           {"J", "Word", 2, 4},
    {"K", "Dword", 4, 1},          {"SI", "SByte", 1, 2},
    {"BT", "Bit", 0, 1},           {"V8", "Byte", 1, 200},
    {"V16", "Word", 2, 54321},     {"V32", "Dword", 4, 3000000123},
    {"VS8", "SByte", 1, -5},       {"VS16", "SWord", 2, -300},
    {"VS32", "SDword", 4, -70000},
};

std::uint32_t at_width(std::int64_t v, int width) {
    const auto u = static_cast<std::uint64_t>(v);
    return width >= 4 ? static_cast<std::uint32_t>(u)
                      : static_cast<std::uint32_t>(u & ((1u << (8 * width)) - 1));
}

std::int64_t signed_at(std::uint32_t v, int width) {
    if (width >= 4) return static_cast<std::int32_t>(v);
    const std::uint32_t sign = 1u << (8 * width - 1);
    return (v & sign) != 0 ? static_cast<std::int64_t>(v) - (static_cast<std::int64_t>(sign) << 1)
                           : static_cast<std::int64_t>(v);
}

class Model {
  public:
    Model() {
        for (const Array_shape& a : shapes)
            elements_[a.name].assign(static_cast<std::size_t>(a.length), 0);
        for (const Scalar& s : sources) scalars_[s.name] = s.value;
    }
    const Array_shape& shape(const std::string& array) const {
        for (const Array_shape& a : shapes)
            if (array == a.name) return a;
        ADD_FAILURE() << array;
        return shapes[0];
    }
    std::int64_t scalar(const std::string& name) const { return scalars_.at(name); }
    // The element as a value: read by the array's own sign.
    std::int64_t element(const std::string& array, int i) const {
        const Array_shape& a = shape(array);
        const std::uint32_t raw = elements_.at(array).at(static_cast<std::size_t>(i));
        return a.is_signed ? signed_at(raw, a.width) : raw;
    }
    std::uint32_t raw(const std::string& array, int i) const {
        return elements_.at(array).at(static_cast<std::size_t>(i));
    }
    void store(const std::string& array, int i, std::int64_t value) {
        elements_.at(array).at(static_cast<std::size_t>(i)) = at_width(value, shape(array).width);
    }
    void store_raw(const std::string& array, int i, std::uint32_t bits) {
        elements_.at(array).at(static_cast<std::size_t>(i)) = bits;
    }

  private:
    std::map<std::string, std::vector<std::uint32_t>> elements_;
    std::map<std::string, std::int64_t> scalars_;
};

// One statement of the program, and what it does to the model (nullptr: a load, checked by
// its result).
struct Statement {
    const char* text;
    void (*apply)(Model&);
};

struct Load {
    const char* text;
    const char* result;
    const char* type;
    int width; // 0: a bit
    std::int64_t (*expected)(const Model&);
};

Lines declarations() {
    Lines lines;
    for (const Array_shape& a : shapes)
        lines.push_back(std::string("    Dim ") + a.name + "[" + std::to_string(a.length) +
                        "] As " + a.type + (a.far ? " Far" : ""));
    for (const Scalar& s : sources)
        lines.push_back(std::string("    Dim ") + s.name + " As " + s.type + " = " +
                        std::to_string(s.value));
    return lines;
}

} // namespace

namespace {

using M = Model;

// The stores, in program order; each one's effect on the model.
const Statement stores[] = {
    // Constants at the element's width, constant indexes: the first and the last element.
    {"AB[0] = 255", [](M& m) { m.store("AB", 0, 255); }},
    {"AB[5] = -1", [](M& m) { m.store("AB", 5, -1); }},
    {"AB[1] = 300", [](M& m) { m.store("AB", 1, 300); }},
    {"AW[0] = 65535", [](M& m) { m.store("AW", 0, 65535); }},
    {"AW[5] = 70000", [](M& m) { m.store("AW", 5, 70000); }},
    {"AD[0] = 4294967295", [](M& m) { m.store("AD", 0, 4294967295LL); }},
    {"AD[5] = 70000", [](M& m) { m.store("AD", 5, 70000); }},
    {"XD[0] = -1", [](M& m) { m.store("XD", 0, -1); }},
    // Variables of every width into every array width, by byte, word, dword and bit indexes.
    {"AB[I] = V16", [](M& m) { m.store("AB", 3, m.scalar("V16")); }},
    {"AB[J] = V32", [](M& m) { m.store("AB", 4, m.scalar("V32")); }},
    {"AB[BT] = VS8", [](M& m) { m.store("AB", 1, m.scalar("VS8")); }},
    {"XB[K] = VS16", [](M& m) { m.store("XB", 1, m.scalar("VS16")); }},
    {"AW[I] = V8", [](M& m) { m.store("AW", 3, m.scalar("V8")); }},
    {"AW[J] = VS8", [](M& m) { m.store("AW", 4, m.scalar("VS8")); }},
    {"AW[BT] = V32", [](M& m) { m.store("AW", 1, m.scalar("V32")); }},
    {"XW[K] = VS16", [](M& m) { m.store("XW", 1, m.scalar("VS16")); }},
    {"AD[I] = V16", [](M& m) { m.store("AD", 3, m.scalar("V16")); }},
    {"AD[J] = VS16", [](M& m) { m.store("AD", 4, m.scalar("VS16")); }},
    {"AD[BT] = V32", [](M& m) { m.store("AD", 1, m.scalar("V32")); }},
    {"XD[I] = VS8", [](M& m) { m.store("XD", 3, m.scalar("VS8")); }},
    {"XD[K] = VS32", [](M& m) { m.store("XD", 1, m.scalar("VS32")); }},
    // A bit as the value.
    {"AB[2] = BT", [](M& m) { m.store("AB", 2, 1); }},
    {"AW[2] = BT", [](M& m) { m.store("AW", 2, 1); }},
    {"AD[2] = BT", [](M& m) { m.store("AD", 2, 1); }},
    // Signs before the value.
    {"XB[0] = -V8", [](M& m) { m.store("XB", 0, -m.scalar("V8")); }},
    {"XB[3] = ~V8", [](M& m) { m.store("XB", 3, ~m.scalar("V8")); }},
    {"XW[0] = -V16", [](M& m) { m.store("XW", 0, -m.scalar("V16")); }},
    {"XW[3] = ~VS16", [](M& m) { m.store("XW", 3, ~m.scalar("VS16")); }},
    {"XD[4] = -V32", [](M& m) { m.store("XD", 4, -m.scalar("V32")); }},
    {"XD[5] = ~V16", [](M& m) { m.store("XD", 5, ~m.scalar("V16")); }},
    // A byte or word negated into a dword keeps its sign.
    {"AD[2] = -V16", [](M& m) { m.store("AD", 2, -m.scalar("V16")); }},
    {"AD[0] = -V8", [](M& m) { m.store("AD", 0, -m.scalar("V8")); }},
    // Expression indexes of two and six parts, and a signed variable as the index.
    {"AB[I - 1] = 77", [](M& m) { m.store("AB", 2, 77); }},
    {"AW[I + 1 + 1 - 1 - 1 + 2] = 1234", [](M& m) { m.store("AW", 5, 1234); }},
    {"XB[SI] = 127", [](M& m) { m.store("XB", 2, 127); }},
    {"AD[J - I] = V16", [](M& m) { m.store("AD", 1, m.scalar("V16")); }},
    // Elements of other arrays as the value, with and without a sign.
    {"XB[5] = AB[I]", [](M& m) { m.store("XB", 5, m.element("AB", 3)); }},
    {"XW[5] = XB[K]", [](M& m) { m.store("XW", 5, m.element("XB", 1)); }},
    {"XD[2] = -XW[K]", [](M& m) { m.store("XD", 2, -m.element("XW", 1)); }},
    {"AW[1] = AD[I + 1]", [](M& m) { m.store("AW", 1, m.element("AD", 4)); }},
    {"FD[0] = -AW[I]", [](M& m) { m.store("FD", 0, -m.element("AW", 3)); }},
    {"FD[2] = ~AB[I]", [](M& m) { m.store("FD", 2, ~m.element("AB", 3)); }},
    // Far arrays.
    {"FB[0] = 9", [](M& m) { m.store("FB", 0, 9); }},
    {"FB[I] = V16", [](M& m) { m.store("FB", 3, m.scalar("V16")); }},
    {"FB[5] = FB[0]", [](M& m) { m.store("FB", 5, m.element("FB", 0)); }},
    {"FW[J] = V16", [](M& m) { m.store("FW", 4, m.scalar("V16")); }},
    {"FW[0] = ~V16", [](M& m) { m.store("FW", 0, ~m.scalar("V16")); }},
    {"FW[I + 2] = VS8", [](M& m) { m.store("FW", 5, m.scalar("VS8")); }},
    {"FD[I] = V32", [](M& m) { m.store("FD", 3, m.scalar("V32")); }},
    {"FD[5] = FW[J]", [](M& m) { m.store("FD", 5, m.element("FW", 4)); }},
    {"FD[BT] = -VS32", [](M& m) { m.store("FD", 1, -m.scalar("VS32")); }},
    // Float arrays: a constant, a float variable and another element, moved as they are.
    {"AF[0] = 1.5", [](M& m) { m.store_raw("AF", 0, 0x3FC00000); }},
    {"AF[3] = -2.25", [](M& m) { m.store_raw("AF", 3, 0xC0100000); }},
    {"AF[I - 2] = AF[0]", [](M& m) { m.store_raw("AF", 1, m.raw("AF", 0)); }},
};

// The loads, after the stores: each into its own result variable.
const Load loads[] = {
    {"RB1 = AB[I]", "RB1", "Byte", 1, [](const M& m) { return m.element("AB", 3); }},
    {"RB2 = AW[5]", "RB2", "Byte", 1, [](const M& m) { return m.element("AW", 5); }},
    {"RB3 = XD[J]", "RB3", "Byte", 1, [](const M& m) { return m.element("XD", 4); }},
    {"RW1 = XB[1]", "RW1", "Word", 2, [](const M& m) { return m.element("XB", 1); }},
    {"RW2 = AB[BT]", "RW2", "Word", 2, [](const M& m) { return m.element("AB", 1); }},
    {"RW3 = AD[5]", "RW3", "Word", 2, [](const M& m) { return m.element("AD", 5); }},
    {"RW4 = XW[K + 2]", "RW4", "SWord", 2, [](const M& m) { return m.element("XW", 3); }},
    {"RD1 = XW[1]", "RD1", "Dword", 4, [](const M& m) { return m.element("XW", 1); }},
    {"RD2 = XB[I]", "RD2", "SDword", 4, [](const M& m) { return m.element("XB", 3); }},
    {"RD3 = AW[J]", "RD3", "Dword", 4, [](const M& m) { return m.element("AW", 4); }},
    {"RD4 = FD[I]", "RD4", "Dword", 4, [](const M& m) { return m.element("FD", 3); }},
    {"RD5 = FW[J - 4]", "RD5", "Dword", 4, [](const M& m) { return m.element("FW", 0); }},
    {"RD6 = FB[I]", "RD6", "Dword", 4, [](const M& m) { return m.element("FB", 3); }},
    // A bit result, read back through a byte.
    {"RT1 = AB[2] : RBT1 = RT1", "RBT1", "Byte", 0, [](const M& m) { return m.element("AB", 2); }},
    {"RT2 = XW[0] : RBT2 = RT2", "RBT2", "Byte", 0, [](const M& m) { return m.element("XW", 0); }},
    {"RF1 = AF[1]", "RF1", "Float", 4,
     [](const M& m) { return static_cast<std::int64_t>(m.raw("AF", 1)); }},
};

Lines program(bool with_statements) {
    Lines lines = declarations();
    lines.push_back("    Dim RT1 As Bit");
    lines.push_back("    Dim RT2 As Bit");
    for (const Load& l : loads)
        lines.push_back(std::string("    Dim ") + l.result + " As " + l.type);
    if (!with_statements) return lines;
    for (const Statement& s : stores) lines.push_back(std::string("    ") + s.text);
    for (const Load& l : loads) lines.push_back(std::string("    ") + l.text);
    return lines;
}

std::uint32_t read_value(const Program_run& run, std::uint32_t at, int width) {
    std::uint32_t v = 0;
    for (int k = 0; k < width; ++k)
        v |= static_cast<std::uint32_t>(run.ram(at + static_cast<std::uint32_t>(k))) << (8 * k);
    return v;
}

} // namespace

TEST(ArrayElementRuns, StoresAndLoadsOfEveryKindLeaveTheModelsValues) {
    Model model;
    for (const Statement& s : stores) s.apply(model);

    const Program_run baseline(program(false));
    const Program_run run(program(true));
    ASSERT_TRUE(baseline.ok() && run.ok());

    // Every element of every array, and the bytes just outside each array, which no store may
    // touch: whatever the declarations alone leave there, unless another array owns them.
    std::map<std::uint32_t, std::string> owner;
    for (const Array_shape& a : shapes) {
        const std::uint32_t base = run.address(a.name);
        for (int i = 0; i < a.length * a.width; ++i)
            owner[base + static_cast<std::uint32_t>(i)] = a.name;
    }
    // The results are checked below.
    for (const Load& l : loads) {
        const std::uint32_t at = run.address(l.result);
        for (int k = 0; k < std::max(1, l.width); ++k)
            owner[at + static_cast<std::uint32_t>(k)] = l.result;
    }
    for (const Array_shape& a : shapes) {
        const std::uint32_t base = run.address(a.name);
        for (int i = 0; i < a.length; ++i)
            EXPECT_EQ(read_value(run, base + static_cast<std::uint32_t>(i * a.width), a.width),
                      model.raw(a.name, i))
                << a.name << "[" << i << "]";
        const std::uint32_t size = static_cast<std::uint32_t>(a.length * a.width);
        for (const std::uint32_t at : {base - 2, base - 1, base + size, base + size + 1}) {
            if (owner.count(at) != 0) continue;
            EXPECT_EQ(run.ram(at), baseline.ram(at)) << "beside " << a.name << " at " << at;
        }
    }
    for (const Load& l : loads) {
        const std::int64_t v = l.expected(model);
        const std::uint32_t want =
            l.width == 0 ? static_cast<std::uint32_t>(v & 1) : at_width(v, l.width);
        const std::uint32_t got =
            read_value(run, run.address(l.result), l.width == 0 ? 1 : l.width);
        EXPECT_EQ(got, want) << l.text;
    }
}
