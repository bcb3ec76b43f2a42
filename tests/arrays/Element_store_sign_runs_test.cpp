// Which sign a store into an array element widens by, in one whole program on the simulator:
// signed and unsigned byte, word and dword variables and elements, stored into signed and
// unsigned byte, word and dword arrays by a constant, a byte variable, a word variable and an
// expression index. The model: the value keeps its own sign, whatever the array's and
// whatever the index, and is cut to the element's width, as a store into a scalar does.

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct Kind {
    const char* tag;
    const char* type;
    int width;
};

const Kind array_kinds[] = {
    {"UB", "Byte", 1},  {"SB", "SByte", 1}, {"UW", "Word", 2},
    {"SW", "SWord", 2}, {"UD", "Dword", 4}, {"SD", "SDword", 4},
};

// A source: a variable, or element 1 of a source array that holds the same value.
struct Source {
    const char* text;
    std::int64_t value;
};

const Source sources[] = {
    {"VUB", 200},    {"VSB", -5},     {"VUW", 65535}, {"VSW", -300},     {"VUD", 3000000123},
    {"VSD", -70000}, {"EUB[1]", 200}, {"ESB[1]", -5}, {"EUW[1]", 65535}, {"ESW[1]", -300},
};

// The declarations of the sources.
const char* const source_lines[] = {
    "Dim VUB As Byte = 200",   "Dim VSB As SByte = -5",         "Dim VUW As Word = 65535",
    "Dim VSW As SWord = -300", "Dim VUD As Dword = 3000000123", "Dim VSD As SDword = -70000",
    "Dim EUB[2] As Byte",      "Dim ESB[2] As SByte",           "Dim EUW[2] As Word",
    "Dim ESW[2] As SWord",
};

// Element n by four index forms: I is a byte holding 2, J a word holding 3.
struct Index {
    const char* text;
    int element;
};

const Index index_forms[] = {{"1", 1}, {"I", 2}, {"J", 3}, {"I + 2", 4}};
constexpr int length = 5; // element 0 is never written

std::uint32_t at_width(std::int64_t v, int width) {
    const auto u = static_cast<std::uint64_t>(v);
    return width == 4 ? static_cast<std::uint32_t>(u)
                      : static_cast<std::uint32_t>(u & ((1u << (8 * width)) - 1));
}

std::string array_name(const Kind& k, std::size_t source) {
    return std::string("A") + k.tag + std::to_string(source);
}

Lines program() {
    Lines lines;
    for (const char* line : source_lines) lines.push_back(std::string("    ") + line);
    lines.push_back("    Dim I As Byte = 2");
    lines.push_back("    Dim J As Word = 3");
    for (const Kind& k : array_kinds)
        for (std::size_t s = 0; s < std::size(sources); ++s)
            lines.push_back("    Dim " + array_name(k, s) + "[" + std::to_string(length) + "] As " +
                            k.type);
    for (const char* e : {"EUB", "ESB", "EUW", "ESW"})
        lines.push_back(std::string("    ") + e + "[0] = 0");
    lines.push_back("    EUB[1] = VUB : ESB[1] = VSB : EUW[1] = VUW : ESW[1] = VSW");
    for (const Kind& k : array_kinds)
        for (std::size_t s = 0; s < std::size(sources); ++s)
            for (const Index& i : index_forms)
                lines.push_back("    " + array_name(k, s) + "[" + i.text +
                                "] = " + sources[s].text);
    return lines;
}

std::uint32_t read_element(const Program_run& run, const std::string& array, int i, int width) {
    const std::uint32_t at = run.address(array) + static_cast<std::uint32_t>(i * width);
    std::uint32_t v = 0;
    for (int b = 0; b < width; ++b)
        v |= static_cast<std::uint32_t>(run.ram(at + static_cast<std::uint32_t>(b))) << (8 * b);
    return v;
}

} // namespace

TEST(ElementStoreSignRuns, AValueKeepsItsOwnSignWhateverTheArrayAndTheIndex) {
    const Program_run run(program(), "24HJ128GP502");
    ASSERT_TRUE(run.ok());
    for (const Kind& k : array_kinds)
        for (std::size_t s = 0; s < std::size(sources); ++s) {
            const std::string array = array_name(k, s);
            EXPECT_EQ(read_element(run, array, 0, k.width), 0u) << array << "[0]";
            for (const Index& i : index_forms)
                EXPECT_EQ(read_element(run, array, i.element, k.width),
                          at_width(sources[s].value, k.width))
                    << array << " (" << k.type << ")[" << i.text << "] = " << sources[s].text;
        }
}
