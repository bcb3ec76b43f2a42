// The word-array element members: their table, runs on the simulator against a small model
// (every source, index and destination kind, registers among them, arrays signed, unsigned and
// far, the RAM around each array checked), the texts the examples give, and the W0/W1
// refusals in pass 3.

#include "compiler/arrays/Array_functions_word.h"

#include "compiler/arrays/Array_element_steps.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Register_loads.h"
#include "compiler/emit/Widenings.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/shell/State_creation.h"
#include "support/Declared_signs.h"
#include "support/Emission_fixture.h"
#include "support/Run_generated.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

using declared::load_arguments;
using declared::store_arguments;

// Element count of all three test arrays. The addresses in variables() depend on it: five words
// take 10 bytes, so ARW at 0x904 ends at 0x90D and its upper sentinel sits at 0x90E. A longer
// array would run into the sentinel, so change the two together. pattern needs one value for each
// element.
constexpr int length = 5;

// Ties an array to the two words that adjoin it in RAM, so that a store one element too low or too
// high shows up as a changed sentinel. is_signed repeats the sign given in variables() and must
// agree with it, because the expected widening is worked out from this copy.
struct Array_place {
    const char* name;
    const char* below; // the sentinel words on either side
    const char* above;
    bool is_signed;
};

// The order counts: near_unsigned takes entry 0 and all_arrays lists entries 0 to 2. The entries
// are a near unsigned array, a near signed one and a far unsigned one.
const Array_place arrays[] = {
    {"ARW", "SLO", "SHI", false}, {"ARS", "SLS", "SHS", true}, {"ARF", "SLF", "SHF", false}};

// The layout is part of the test. Each array lies directly between its sentinels, and the names
// starting with F, along with ARF and its neighbours, lie from 0x2000 up, past the 8 KB that near
// addressing reaches. IB and ISB share one word, as do SB and SSB, so those need byte-wide
// presets. For an array entry the last two fields are its sign and its length.
const std::vector<Fixture_variable>& variables() {
    static const std::vector<Fixture_variable> v = {
        {"SLO", type_word, 0x902},
        {"ARW", type_word_array, 0x904, false, length},
        {"SHI", type_word, 0x90E},
        {"SLS", type_word, 0x910},
        {"ARS", type_word_array, 0x912, true, length},
        {"SHS", type_word, 0x91C},
        {"IB", type_byte, 0x920},
        {"ISB", type_byte, 0x921, true},
        {"IW", type_word, 0x922},
        {"FLG", type_byte, 0x924},
        {"SB", type_byte, 0x926},
        {"SSB", type_byte, 0x927, true},
        {"SW", type_word, 0x928},
        {"DB", type_byte, 0x92A},
        {"DW", type_word, 0x92C},
        {"DD", type_dword, 0x930},
        {"SDD", type_dword, 0x934, true},
        {"SLF", type_word, 0x2002},
        {"ARF", type_word_array, 0x2004, false, length},
        {"SHF", type_word, 0x200E},
        {"FIW", type_word, 0x2010},
        {"FSW", type_word, 0x2012},
        {"FDW", type_word, 0x2014},
        {"FIB", type_byte, 0x2016},
    };
    return v;
}

// The two sentinels differ from each other, from each pattern element and from each value that
// run_store writes, so a stray copy of any of those cannot pass for an intact sentinel.
constexpr std::uint16_t sentinel_below = 0xA55A;
constexpr std::uint16_t sentinel_above = 0x5AA5;
// Elements with both signs, both low bits and both bytes apart.
constexpr std::uint16_t pattern[length] = {0x8001, 0x7FFE, 0x00FF, 0xFF80, 0x1234};

// Builds the name by which the fixture knows a single element: ARW with 3 gives ARW_3, the same
// spelling the constant-index texts use as a move destination.
std::string element(const Array_place& a, int i) {
    return std::string(a.name) + "_" + std::to_string(i);
}

// Sets the whole neighbourhood of the array before a run. One generated program is run many times,
// so without this an element stored by the previous run would still be there and be reported as a
// wrong change.
std::vector<Preset> array_presets(const Array_place& a) {
    std::vector<Preset> p = {{a.below, sentinel_below}, {a.above, sentinel_above}};
    for (int i = 0; i < length; ++i) p.push_back({element(a, i), pattern[i]});
    return p;
}

// A prefix test only: WREG3H counts as a register too, while [W5], variable names and the empty
// source or index do not.
bool is_register(const std::string& text) {
    return text.rfind("WREG", 0) == 0;
}

// Turns WREG13 into W13. std::stoi stops at the first character that is not a digit, so WREG3H
// gives W3, the whole register. Call it only for text that is_register accepts, as std::stoi
// throws when it finds no number.
std::string register_place(const std::string& text) {
    return "W" + std::to_string(std::stoi(text.substr(4)));
}

// The presets that make an index of this text select element i.
std::vector<Preset> index_presets(const std::string& index, std::uint8_t bit, bool bit_index,
                                  int i) {
    // Only the index bit is set and the rest of the byte is zero: index 1 in bit 6 presets 0x40.
    // The trailing 1 is the width in bytes.
    if (bit_index) return {{index, static_cast<std::uint64_t>(i) << bit, 1}};
    // For the indirect index W5 points at IW and IW holds the index. 0x922 is IW's address from
    // variables(), so moving IW there means changing it here as well.
    if (index == "[W5]") return {{"W5", 0x922}, {"IW", static_cast<std::uint64_t>(i)}};
    if (is_register(index)) return {{register_place(index), static_cast<std::uint64_t>(i)}};
    // Byte indexes are preset one byte wide. IB and ISB are neighbours at 0x920 and 0x921, so a
    // word-wide preset of one would also overwrite the other.
    if (index == "ISB" || index == "IB" || index == "FIB")
        return {{index, static_cast<std::uint64_t>(i), 1}};
    // A constant index is already part of the generated code, so there is nothing to preset. The
    // cast is needed because std::isdigit is undefined for negative char values.
    if (std::isdigit(static_cast<unsigned char>(index[0]))) return {};
    return {{index, static_cast<std::uint64_t>(i)}};
}

// Reads the low byte as signed: 0x80 becomes -128, which run_store then cuts to the word 0xFF80,
// while 0x7F stays 0x007F.
std::int32_t sext8(std::uint32_t v) {
    return static_cast<std::int8_t>(v & 0xFF);
}

// Holds references to the program and the array, so it must not outlive them; both runners use it
// as a temporary within one statement.
struct Run_checks {
    Generated_program& program;
    const Array_place& array;
    std::string what;

    // Checks both sentinels and all elements after a run. Only element `changed` may differ from
    // the pattern, and it must equal value. Loads pass -1, which matches no element, so the whole
    // array has to be untouched and value is ignored.
    void elements(int changed, std::uint16_t value) {
        EXPECT_EQ(program.read(array.below), sentinel_below) << what;
        EXPECT_EQ(program.read(array.above), sentinel_above) << what;
        for (int k = 0; k < length; ++k)
            EXPECT_EQ(program.read(element(array, k)), k == changed ? value : pattern[k])
                << what << " element " << k;
    }
};

// ---- The table ----

TEST(WordArrayRows, FortyOneMembersEachRegisteredOnce) {
    // Registration has to come before the loop, which asks the registry about each row's name.
    register_generator_members();
    const auto rows = word_array::rows();
    EXPECT_EQ(rows.size(), 41u);
    // The set drops duplicates, so a size of 41 further down proves that no two rows share a name.
    // The 20 loads are five destinations by four index kinds; the 21 stores are five sources by
    // the same four, plus the word store indexed by W0.
    std::set<std::string> names;
    int loads = 0;
    for (const auto& row : rows) {
        EXPECT_TRUE(member_registered(row.name)) << row.name;
        names.insert(std::string(row.name.text));
        loads += row.load ? 1 : 0;
    }
    EXPECT_EQ(names.size(), 41u);
    EXPECT_EQ(loads, 20);
    // Together with the last row's name this pins the order of the table: the row at position 16,
    // counted from zero, is the one store that takes its index in W0.
    EXPECT_EQ(std::string(rows[16].name), "put_array_Wordin_WordArray_WREG0Index");
    EXPECT_EQ(std::string(rows.back().name), "get_array_WordArray_WordIndex_Floatout");
}

// ---- Stores run ----

struct Store_case {
    // One store to try. source is empty for the members that take their value in W0, and index is
    // empty for the member that takes its index there. The bit numbers matter only for bit sources
    // and bit indexes; elsewhere they are 0.
    const char* member;
    std::string source;
    std::uint8_t source_bit;
    std::string index;
    std::uint8_t index_bit;
};

enum class Source_kind { wreg0, byte, num, bit, word };

// Finds the source from the member's name. The search is case-sensitive, which keeps sources and
// indexes apart: "Bytein" does not match "ByteIndex", nor "WREG0in" "WREG0Index". What is left
// over is a word source.
Source_kind source_kind(const std::string& member) {
    if (member.find("WREG0in") != std::string::npos) return Source_kind::wreg0;
    if (member.find("Bytein") != std::string::npos) return Source_kind::byte;
    if (member.find("Numin") != std::string::npos) return Source_kind::num;
    if (member.find("Bitin") != std::string::npos) return Source_kind::bit;
    return Source_kind::word;
}

// Runs the store into each array over indexes 0, 1 and the last, and values at the edges.
void run_store(const Store_case& c, const std::vector<const Array_place*>& places) {
    const std::string member = c.member;
    const Source_kind kind = source_kind(member);
    const bool bit_index = member.find("_BitIndex") != std::string::npos;
    const bool w0_index = member.find("WREG0Index") != std::string::npos;
    const bool constant_index = member.find("_NumIndex") != std::string::npos;
    for (const Array_place* a : places) {
        // The member is generated once for each array, then run with each pair of index and value.
        // The code therefore cannot depend on the values being tried; they arrive only through
        // presets.
        auto program = run_generated(
            variables(),
            [&] {
                // Set inside the callback so that it is in force while the member writes its code.
                optimiser_level = 0;
                register_generator_members();
                call_member(member, store_arguments(kind == Source_kind::wreg0 ? "WREG0" : c.source,
                                                    c.source_bit, a->name, c.index, c.index_bit));
            },
            {});
        std::vector<int> indexes = {0, 1, length - 1};
        // A single bit can only select element 0 or 1.
        if (bit_index) indexes = {0, 1};
        // The element is fixed in the code, so only the index named in the case can be expected to
        // change.
        if (constant_index) indexes = {std::stoi(c.index)};
        // Edges of the byte and word ranges: 0x7F and 0x80 lie on either side of the byte's sign
        // change, and 0x8000 and 0xFFFF have the word's sign bit set. Bit and byte sources keep
        // only what fits them. A constant source needs just one round, since its value comes from
        // the case text and v is not used.
        std::vector<std::uint32_t> values = {0, 1, 0x7F, 0x80, 0xFF, 0x8000, 0xFFFF, 0x1234};
        if (kind == Source_kind::bit) values = {0, 1};
        if (kind == Source_kind::byte) values = {0, 1, 0x7F, 0x80, 0xFF};
        if (kind == Source_kind::num) values = {0};
        for (int i : indexes)
            for (std::uint32_t v : values) {
                std::vector<Preset> presets = array_presets(*a);
                // The two cases left out need no preset from here: a constant index is in the
                // code, and an index in W0 is preset after the source below.
                if (!constant_index && !w0_index) {
                    const auto ip = index_presets(c.index, c.index_bit, bit_index, i);
                    presets.insert(presets.end(), ip.begin(), ip.end());
                }
                std::uint16_t expected = 0;
                std::string source_place =
                    is_register(c.source) ? register_place(c.source) : c.source;
                switch (kind) {
                case Source_kind::wreg0:
                    presets.push_back({"W0", v});
                    expected = static_cast<std::uint16_t>(v);
                    break;
                case Source_kind::word:
                    // W0 is source and index at once here and can hold only one number, so the
                    // value becomes the index. The preset made here and the later one for the W0
                    // index then agree, and element i is expected to receive i.
                    if (source_place == "W0" && w0_index) v = static_cast<std::uint32_t>(i);
                    presets.push_back({source_place, v});
                    expected = static_cast<std::uint16_t>(v);
                    break;
                case Source_kind::byte: {
                    // An H suffix on a register names its upper byte. The value goes there and
                    // 0x5A fills the lower byte, so v = 0x80 presets 0x805A. Code that read the
                    // wrong half would store 0x5A and fail.
                    const bool high = c.source.ends_with("H") && is_register(c.source);
                    if (high) {
                        source_place = register_place(c.source.substr(0, c.source.size() - 1));
                        presets.push_back({source_place, (v << 8) | 0x5A});
                    } else {
                        // For a register the upper byte is filled with 0xC3, which must not reach
                        // the element: the widening has to replace it with zeros or sign bits. A
                        // variable is preset one byte wide, so its neighbour in the same word is
                        // left alone.
                        presets.push_back(
                            {source_place, 0xC300 | v, is_register(c.source) ? 2 : 1});
                    }
                    // A variable widens by its own sign, whatever the index. A register has
                    // no sign of its own: with a variable index it takes the array's; a
                    // constant index stores through the typed mover, which extends it into
                    // a RAM word as unsigned.
                    const bool sign = c.source == "SSB" ||
                                      (a->is_signed && is_register(c.source) && !constant_index);
                    // With v = 0x80 a signed widening expects 0xFF80 and an unsigned one 0x0080.
                    // Values below 0x80 give the same word either way.
                    expected = static_cast<std::uint16_t>(sign ? sext8(v) : v);
                    break;
                }
                case Source_kind::num:
                    // Only the low 16 bits of the constant fit the element: 70000 is stored as
                    // 4464, and both -1 and 4294967295 as 0xFFFF.
                    expected =
                        static_cast<std::uint16_t>(array_steps::decimal_value(c.source) & 0xFFFFu);
                    break;
                case Source_kind::bit:
                    // The other bits of the source byte come from 0x5A, so code that stored the
                    // whole byte, or tested it for non-zero, would fail. For bit 3 the preset is
                    // 0x52 when v is 0 and 0x5A when v is 1, and the element must become 0 or 1.
                    presets.push_back(
                        {source_place, (v << c.source_bit) | (0x5Au & ~(1u << c.source_bit)), 1});
                    expected = static_cast<std::uint16_t>(v);
                    break;
                }
                if (w0_index) presets.push_back({"W0", static_cast<std::uint64_t>(i)});
                // A source that is also the index register carries the index.
                if (is_register(c.source) && c.source == c.index && kind == Source_kind::word) {
                    expected = static_cast<std::uint16_t>(i);
                    for (auto& p : presets)
                        if (p.name == source_place) p.value = static_cast<std::uint64_t>(i);
                }
                program->run(presets);
                const std::string what = member + " " + c.source + " -> " + a->name + "[" +
                                         c.index + "] i=" + std::to_string(i) +
                                         " v=" + std::to_string(v);
                Run_checks{*program, *a, what}.elements(i, expected);
                // A register the program names as the index keeps its value.
                if (is_register(c.index) && c.index != "WREG12" && c.index != "WREG13") {
                    EXPECT_EQ(program->read(register_place(c.index)), static_cast<unsigned>(i))
                        << what;
                }
            }
    }
}

const std::vector<const Array_place*> all_arrays = {&arrays[0], &arrays[1], &arrays[2]};
// Used for the list of constants, where the point is how the number is cut to 16 bits rather than
// which array receives it.
const std::vector<const Array_place*> near_unsigned = {&arrays[0]};

TEST(WordArrayStoreRuns, ValueInW0ByEveryIndexKind) {
    // The sources are empty because run_store passes WREG0 for these members. The value waits in
    // W0 while the index is fetched, so the far byte index and the bit index, whose code saves W0
    // on the stack, are the cases most likely to lose it.
    const Store_case cases[] = {
        {"put_array_WREG0in_WordArray_ByteIndex", "", 0, "IB", 0},
        {"put_array_WREG0in_WordArray_ByteIndex", "", 0, "FIB", 0},
        {"put_array_WREG0in_WordArray_ByteIndex", "", 0, "WREG3", 0},
        {"put_array_WREG0in_WordArray_NumIndex", "", 0, "4", 0},
        {"put_array_WREG0in_WordArray_NumIndex", "", 0, "0", 0},
        {"put_array_WREG0in_WordArray_BitIndex", "", 0, "FLG", 6},
        {"put_array_WREG0in_WordArray_WordIndex", "", 0, "IW", 0},
        {"put_array_WREG0in_WordArray_WordIndex", "", 0, "FIW", 0},
        {"put_array_WREG0in_WordArray_WordIndex", "", 0, "[W5]", 0},
        {"put_array_WREG0in_WordArray_WordIndex", "", 0, "WREG13", 0},
        {"put_array_WREG0in_WordArray_WordIndex", "", 0, "WREG4", 0},
    };
    for (const auto& c : cases) run_store(c, all_arrays);
}

TEST(WordArrayStoreRuns, BytesAndConstantsWidenedBySignedness) {
    // Pairs each index kind with unsigned and signed variables, low register bytes and, through
    // WREG3H, an upper one. Running each case over all arrays shows that a register's widening
    // follows the array with a variable index, but not with a constant one.
    const Store_case cases[] = {
        {"put_array_Bytein_WordArray_ByteIndex", "SB", 0, "IB", 0},
        {"put_array_Bytein_WordArray_ByteIndex", "SSB", 0, "IB", 0},
        {"put_array_Bytein_WordArray_ByteIndex", "WREG1", 0, "IB", 0},
        {"put_array_Bytein_WordArray_ByteIndex", "WREG0", 0, "FIB", 0},
        {"put_array_Bytein_WordArray_ByteIndex", "WREG3H", 0, "IB", 0},
        {"put_array_Bytein_WordArray_NumIndex", "SB", 0, "4", 0},
        {"put_array_Bytein_WordArray_NumIndex", "SSB", 0, "1", 0},
        {"put_array_Bytein_WordArray_BitIndex", "SB", 0, "FLG", 3},
        {"put_array_Bytein_WordArray_BitIndex", "WREG1", 0, "FLG", 0},
        {"put_array_Bytein_WordArray_WordIndex", "SB", 0, "IW", 0},
        {"put_array_Bytein_WordArray_WordIndex", "WREG2", 0, "IW", 0},
        {"put_array_Bytein_WordArray_WordIndex", "WREG1", 0, "WREG4", 0},
        {"put_array_Bytein_WordArray_WordIndex", "SSB", 0, "WREG12", 0},
        {"put_array_Bytein_WordArray_WordIndex", "WREG0", 0, "FIW", 0},
    };
    for (const auto& c : cases) run_store(c, all_arrays);
    // The constants cover zero, negative numbers, one that needs more than a byte, the largest
    // word and two beyond 16 bits.
    const char* constants[] = {"0", "1", "-1", "300", "70000", "4294967295", "65535"};
    for (const char* k : constants) {
        run_store({"put_array_Numin_WordArray_ByteIndex", k, 0, "IB", 0}, near_unsigned);
        run_store({"put_array_Numin_WordArray_NumIndex", k, 0, "4", 0}, near_unsigned);
    }
    run_store({"put_array_Numin_WordArray_BitIndex", "70000", 0, "FLG", 7}, all_arrays);
    run_store({"put_array_Numin_WordArray_WordIndex", "-1", 0, "WREG13", 0}, all_arrays);
    run_store({"put_array_Numin_WordArray_WordIndex", "300", 0, "[W5]", 0}, all_arrays);
    run_store({"put_array_Numin_WordArray_WordIndex", "300", 0, "WREG2", 0}, all_arrays);
    run_store({"put_array_WREG0in_WordArray_WordIndex", "", 0, "WREG2", 0}, all_arrays);
}

TEST(WordArrayStoreRuns, BitsStoreZeroOrOne) {
    // The source bits are spread over the byte, including both ends, bits 0 and 7. WREG0 as source
    // also checks that fetching the index does not destroy the bit before it is read.
    const Store_case cases[] = {
        {"put_array_Bitin_WordArray_ByteIndex", "SB", 5, "IB", 0},
        {"put_array_Bitin_WordArray_ByteIndex", "WREG0", 2, "ISB", 0},
        {"put_array_Bitin_WordArray_NumIndex", "SB", 0, "4", 0},
        {"put_array_Bitin_WordArray_BitIndex", "SB", 7, "FLG", 1},
        {"put_array_Bitin_WordArray_WordIndex", "SB", 1, "IW", 0},
        {"put_array_Bitin_WordArray_WordIndex", "WREG2", 4, "FIW", 0},
        {"put_array_Bitin_WordArray_WordIndex", "SB", 3, "WREG4", 0},
        {"put_array_Bitin_WordArray_WordIndex", "SB", 3, "WREG13", 0},
    };
    for (const auto& c : cases) run_store(c, all_arrays);
}

TEST(WordArrayStoreRuns, WordsFromEveryPlace) {
    // W0 to W2 appear as sources because the generated code uses them as scratch for index and
    // address; the value must survive that. The last two rows name one register as both source and
    // index, so the element receives its own number.
    const Store_case cases[] = {
        {"put_array_Wordin_WordArray_WREG0Index", "SW", 0, "", 0},
        {"put_array_Wordin_WordArray_WREG0Index", "FSW", 0, "", 0},
        {"put_array_Wordin_WordArray_WREG0Index", "WREG3", 0, "", 0},
        {"put_array_Wordin_WordArray_WREG0Index", "WREG1", 0, "", 0},
        {"put_array_Wordin_WordArray_WREG0Index", "WREG0", 0, "", 0},
        {"put_array_Wordin_WordArray_ByteIndex", "SW", 0, "IB", 0},
        {"put_array_Wordin_WordArray_ByteIndex", "FSW", 0, "IB", 0},
        {"put_array_Wordin_WordArray_ByteIndex", "WREG0", 0, "FIB", 0},
        {"put_array_Wordin_WordArray_ByteIndex", "WREG1", 0, "IB", 0},
        {"put_array_Wordin_WordArray_ByteIndex", "WREG2", 0, "IB", 0},
        {"put_array_Wordin_WordArray_ByteIndex", "WREG3", 0, "IB", 0},
        {"put_array_Wordin_WordArray_NumIndex", "SW", 0, "4", 0},
        {"put_array_Wordin_WordArray_NumIndex", "WREG4", 0, "0", 0},
        {"put_array_Wordin_WordArray_BitIndex", "SW", 0, "FLG", 2},
        {"put_array_Wordin_WordArray_BitIndex", "FSW", 0, "FLG", 2},
        {"put_array_Wordin_WordArray_BitIndex", "WREG0", 0, "FLG", 2},
        {"put_array_Wordin_WordArray_BitIndex", "WREG1", 0, "FLG", 2},
        {"put_array_Wordin_WordArray_BitIndex", "WREG4", 0, "FLG", 2},
        {"put_array_Wordin_WordArray_WordIndex", "WREG0", 0, "IW", 0},
        {"put_array_Wordin_WordArray_WordIndex", "WREG0", 0, "FIW", 0},
        {"put_array_Wordin_WordArray_WordIndex", "WREG0", 0, "WREG4", 0},
        {"put_array_Wordin_WordArray_WordIndex", "SW", 0, "IW", 0},
        {"put_array_Wordin_WordArray_WordIndex", "FSW", 0, "FIW", 0},
        {"put_array_Wordin_WordArray_WordIndex", "SW", 0, "WREG13", 0},
        {"put_array_Wordin_WordArray_WordIndex", "FSW", 0, "WREG4", 0},
        {"put_array_Wordin_WordArray_WordIndex", "WREG2", 0, "IW", 0},
        {"put_array_Wordin_WordArray_WordIndex", "WREG3", 0, "[W5]", 0},
        {"put_array_Wordin_WordArray_WordIndex", "WREG3", 0, "FIW", 0},
        {"put_array_Wordin_WordArray_WordIndex", "WREG3", 0, "WREG4", 0},
        {"put_array_Wordin_WordArray_WordIndex", "WREG2", 0, "WREG2", 0},
        {"put_array_Wordin_WordArray_WordIndex", "WREG13", 0, "WREG13", 0},
    };
    for (const auto& c : cases) run_store(c, all_arrays);
}

// ---- Loads run ----

struct Load_case {
    // The mirror of Store_case: index_bit counts only for bit indexes and dest_bit only for bit
    // destinations.
    const char* member;
    std::string index;
    std::uint8_t index_bit;
    std::string dest;
    std::uint8_t dest_bit;
};

// The counterpart of run_store: the array is preset and must stay as it was, and the destination
// is compared with the pattern element converted to the destination's type, which is read from the
// end of the member's name.
void run_load(const Load_case& c, const std::vector<const Array_place*>& places) {
    const std::string member = c.member;
    const bool bit_index = member.find("_BitIndex") != std::string::npos;
    const bool constant_index = member.find("_NumIndex") != std::string::npos;
    const bool dword = member.ends_with("Dwordout");
    for (const Array_place* a : places) {
        auto program =
            run_generated(variables(),
                          [&] {
                              optimiser_level = 0;
                              register_generator_members();
                              call_member(member, load_arguments(a->name, c.index, c.index_bit,
                                                                 c.dest, c.dest_bit));
                          },
                          {});
        // Loads visit all five elements, because each pattern value tests a different conversion:
        // 0x00FF and 0xFF80, for example, differ in sign as words although both have bit 7 set.
        std::vector<int> indexes = {0, 1, 2, 3, length - 1};
        if (bit_index) indexes = {0, 1};
        if (constant_index) indexes = {std::stoi(c.index)};
        for (int i : indexes) {
            std::vector<Preset> presets = array_presets(*a);
            if (!constant_index) {
                const auto ip = index_presets(c.index, c.index_bit, bit_index, i);
                presets.insert(presets.end(), ip.begin(), ip.end());
            }
            const std::string place = is_register(c.dest) ? register_place(c.dest) : c.dest;
            // Width in bytes of the destination: 4 for a dword, 1 for a byte or a bit, otherwise
            // 2.
            const int dest_bytes = dword                                                       ? 4
                                   : member.ends_with("Byteout") || member.ends_with("Bitout") ? 1
                                                                                               : 2;
            // Fills the destination with a known value, so that a missing write, or one that is
            // too wide, is seen. A register destination narrower than a dword is preset as a whole
            // word, 0xC35A, even for a byte load, so that its other half can be checked
            // afterwards.
            const std::uint64_t before = dword ? 0x5A5A5A5Au : 0xC35A;
            // A destination that is the index register starts out holding the index.
            if (c.dest != c.index)
                presets.push_back({place, before, is_register(c.dest) && !dword ? 2 : dest_bytes});
            program->run(presets);
            const std::string what = member + " " + a->name + "[" + c.index +
                                     "] i=" + std::to_string(i) + " -> " + c.dest;
            Run_checks{*program, *a, what}.elements(-1, 0);
            const std::uint16_t e = pattern[i];
            // The element's low byte must land in the register's upper half while the lower half
            // keeps its 0x5A: element 0x7FFE gives 0xFE5A.
            if (member.ends_with("Byteout") && c.dest.ends_with("H")) {
                EXPECT_EQ(program->read(place), ((e & 0xFFu) << 8) | 0x5Au) << what;
            } else if (member.ends_with("Byteout")) {
                EXPECT_EQ(program->read(place, 1), e & 0xFFu) << what;
                // A byte load into a register must leave the upper byte at the preset 0xC3.
                if (is_register(c.dest)) {
                    EXPECT_EQ(program->read(place) >> 8, 0xC3u) << what;
                }
            } else if (member.ends_with("Bitout")) {
                // The bit takes the element's lowest bit, not whether the element is non-zero, and
                // the other seven bits stay. With destination bit 5, element 0x8001 turns 0x5A
                // into 0x7A, while 0x7FFE leaves 0x5A.
                const std::uint64_t expected =
                    (before & 0xFF & ~(1u << c.dest_bit)) | ((e & 1u) << c.dest_bit);
                EXPECT_EQ(program->read(place, 1), expected) << what;
            } else if (member.ends_with("Wordout")) {
                EXPECT_EQ(program->read(place), e) << what;
            } else {
                // The element's sign is the array's alone, into a signed dword as well.
                const bool sign = a->is_signed;
                // Element 0x8001 becomes 0xFFFF8001 from the signed array and 0x00008001 from an
                // unsigned one.
                const std::uint32_t expected =
                    sign ? static_cast<std::uint32_t>(static_cast<std::int16_t>(e)) : e;
                EXPECT_EQ(program->read(place, 4), expected) << what;
            }
            // As for stores, the index register must survive, except W12, W13 and a register that
            // is also the destination and so now holds the element.
            if (is_register(c.index) && c.index != "WREG12" && c.index != "WREG13" &&
                c.index != c.dest) {
                EXPECT_EQ(program->read(register_place(c.index)), static_cast<unsigned>(i)) << what;
            }
        }
    }
}

TEST(WordArrayLoadRuns, EveryIndexKindIntoEveryIntegerDestination) {
    // Destinations include near and far variables, registers and an upper register byte. Where one
    // register is both index and destination, the index has to be used up before the element
    // overwrites it. A dword into WREG4 also fills W5, which is why the check reads four bytes.
    const Load_case cases[] = {
        {"get_array_WordArray_ByteIndex_Byteout", "IB", 0, "DB", 0},
        {"get_array_WordArray_ByteIndex_Byteout", "FIB", 0, "WREG3", 0},
        {"get_array_WordArray_ByteIndex_Bitout", "IB", 0, "DB", 5},
        {"get_array_WordArray_ByteIndex_Wordout", "IB", 0, "DW", 0},
        {"get_array_WordArray_ByteIndex_Wordout", "ISB", 0, "FDW", 0},
        {"get_array_WordArray_ByteIndex_Wordout", "IB", 0, "WREG13", 0},
        {"get_array_WordArray_ByteIndex_Dwordout", "IB", 0, "DD", 0},
        {"get_array_WordArray_ByteIndex_Dwordout", "IB", 0, "SDD", 0},
        {"get_array_WordArray_ByteIndex_Dwordout", "IB", 0, "WREG4", 0},
        {"get_array_WordArray_NumIndex_Byteout", "4", 0, "DB", 0},
        {"get_array_WordArray_NumIndex_Bitout", "0", 0, "DB", 7},
        {"get_array_WordArray_NumIndex_Wordout", "1", 0, "WREG2", 0},
        {"get_array_WordArray_NumIndex_Dwordout", "3", 0, "DD", 0},
        {"get_array_WordArray_NumIndex_Dwordout", "0", 0, "WREG4", 0},
        {"get_array_WordArray_BitIndex_Byteout", "FLG", 4, "DB", 0},
        {"get_array_WordArray_BitIndex_Bitout", "FLG", 0, "DB", 0},
        {"get_array_WordArray_BitIndex_Wordout", "FLG", 6, "DW", 0},
        {"get_array_WordArray_BitIndex_Dwordout", "FLG", 1, "SDD", 0},
        {"get_array_WordArray_WordIndex_Byteout", "IW", 0, "DB", 0},
        {"get_array_WordArray_WordIndex_Byteout", "WREG4", 0, "WREG3H", 0},
        {"get_array_WordArray_WordIndex_Bitout", "[W5]", 0, "DB", 2},
        {"get_array_WordArray_WordIndex_Wordout", "FIW", 0, "DW", 0},
        {"get_array_WordArray_WordIndex_Wordout", "WREG1", 0, "WREG1", 0},
        {"get_array_WordArray_WordIndex_Wordout", "WREG12", 0, "WREG0", 0},
        {"get_array_WordArray_WordIndex_Wordout", "WREG4", 0, "WREG4", 0},
        {"get_array_WordArray_WordIndex_Wordout", "[W5]", 0, "FDW", 0},
        {"get_array_WordArray_WordIndex_Dwordout", "IW", 0, "DD", 0},
        {"get_array_WordArray_WordIndex_Dwordout", "WREG13", 0, "WREG1", 0},
    };
    for (const auto& c : cases) run_load(c, all_arrays);
}

// ---- Texts ----

std::vector<std::string> member_text(const std::string& name, const Member_arguments& a) {
    // Returns just the lines the member writes for these arguments, ready to compare with an
    // expected list.
    return emitted([&] { call_member(name, a); });
}

// Common start for the text tests. It turns on the comment line that heads each member's code; the
// setting is global, so tests that want bare code, and the end of each test that leaves it on, set
// it back to 0.
void text_fixture() {
    declare_fixture(variables());
    register_generator_members();
    optimiser_level = 0;
    show_expression_parts = 1;
}

// Strings the expected pieces together in order, so that a test can mix spelled-out instructions
// with lines taken from the shared emitters.
std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

TEST(WordArrayTexts, TheExamples) {
    text_fixture();
    // The index and value moves are taken from the shared emitters instead of being spelled out,
    // so the test pins the member's own instructions and their order and does not break when a
    // mover changes its text. They must run after text_fixture, which declares the names they use.
    const auto move_index = emitted([] { move_word_to_word("IW", "WREG2"); });
    const auto load_x = emitted([] { load_byte_to_wreg_ze("SB", "WREG0"); });
    // The index is doubled because an element is two bytes: index 3 gives offset 6, and ARW at
    // 0x904 then gives 0x90A. The address is finished in W2 before the source byte is loaded into
    // W0.
    EXPECT_EQ(member_text("put_array_Bytein_WordArray_WordIndex",
                          store_arguments("SB", 0, "ARW", "IW", 0)),
              joined({{"; put_array_bytein_wordarray_wordindex sb,arw,[iw]"},
                      move_index,
                      program({"Sl W2,#1,W2", "Mov.w #ARW,W1", "Add.w W2,W1,W2"}),
                      load_x,
                      program({"Mov.w W0,[W2]"})}));
    const auto move_byte = emitted([] { move_byte_to_word("IB", "WREG0", Move_signs{}); });
    const auto to_w = emitted([] { move_word_to_word("WREG0", "DW"); });
    // The same sum with the index in W0, doubled by adding it to itself. The element is read
    // through W0 + W1 back into W0 and moved on to DW from there.
    EXPECT_EQ(member_text("get_array_WordArray_ByteIndex_Wordout",
                          load_arguments("ARW", "IB", 0, "DW", 0)),
              joined({{"; get_array_wordarray_byteindex_wordout arw,[ib],dw"},
                      move_byte,
                      program({"Add.w W0,W0,W0", "Mov.w #ARW,W1", "Mov.w [W0 + W1],W0"}),
                      to_w}));
    // The compiler's own index register holds the element's address afterwards.
    EXPECT_EQ(member_text("put_array_WREG0in_WordArray_WordIndex",
                          store_arguments("WREG0", 0, "ARW", "WREG13", 0)),
              joined({{"; put_array_wreg0in_wordarray_wordindex wreg0,arw,[wreg13]"},
                      program({"Sl.w W13,#1,W13", "Mov.w #ARW,W1", "Add.w W13,W1,W13",
                               "Mov.w W0,[W13]"})}));
    // An indirect index; W1 as an index of the word destination.
    EXPECT_EQ(member_text("get_array_WordArray_WordIndex_Wordout",
                          load_arguments("ARW", "[W5]", 0, "WREG3", 0)),
              joined({{"; get_array_wordarray_wordindex_wordout arw,[[w5]],wreg3"},
                      program({"Mov.w [W5],W1", "Add.w W1,W1,W1", "Mov.w #ARW,W0",
                               "Mov.w [W0 + W1],W3"})}));
    // With W1 as the index the base goes to W0 instead, and W1 is doubled in place, so the index
    // it held is not kept.
    EXPECT_EQ(member_text("get_array_WordArray_WordIndex_Wordout",
                          load_arguments("ARW", "WREG1", 0, "DW", 0)),
              joined({{"; get_array_wordarray_wordindex_wordout arw,[wreg1],dw"},
                      program({"Add.w W1,W1,W1", "Mov.w #ARW,W0", "Mov.w [W0 + W1],W0"}),
                      to_w}));
    // A word source in W3 with a byte index.
    EXPECT_EQ(member_text("put_array_Wordin_WordArray_ByteIndex",
                          store_arguments("WREG3", 0, "ARW", "IB", 0)),
              joined({{"; put_array_wordin_wordarray_byteindex wreg3,arw,[ib]"},
                      move_byte,
                      program({"Add.w W0,W0,W0", "Mov.w #ARW,W1", "Mov.w W3,[W0 + W1]"})}));
    show_expression_parts = 0;
}

TEST(WordArrayTexts, FarIndexGuardAndTheBitIndexSave) {
    text_fixture();
    show_expression_parts = 0;
    // Loading the far index is preceded by a push of W0, which holds the value to store. The final
    // move pops it straight into the element through [--W15], so the stack is level again without
    // a separate pop.
    const auto far_index = emitted([] { load_byte_to_wreg_ze("FIB", "WREG1"); });
    EXPECT_EQ(member_text("put_array_WREG0in_WordArray_ByteIndex",
                          store_arguments("WREG0", 0, "ARW", "FIB", 0)),
              joined({program({"Push.w W0"}), far_index,
                      program({"Add.w W1,W1,W1", "Mov.w #ARW,W2", "Mov.w [--W15],[W1 + W2]"})}));
    // The near index loads directly into W1 and leaves W0 alone, so no push is expected and W0 is
    // stored as it is.
    const auto near_index = emitted([] { load_byte_to_wreg_ze("IB", "WREG1"); });
    EXPECT_EQ(
        member_text("put_array_WREG0in_WordArray_ByteIndex",
                    store_arguments("WREG0", 0, "ARW", "IB", 0)),
        joined({near_index, program({"Add.w W1,W1,W1", "Mov.w #ARW,W2", "Mov.w W0,[W1 + W2]"})}));
    // The bit index is built in W0 itself, so the value has to be pushed first here too. The push
    // is spelled without a size suffix, unlike in the far case, and the comparison is on exact
    // text.
    const auto bit_index = emitted([] { move_bit_to_word("FLG", 3, "WREG0"); });
    EXPECT_EQ(member_text("put_array_WREG0in_WordArray_BitIndex",
                          store_arguments("WREG0", 0, "ARW", "FLG", 3)),
              joined({program({"Push W0"}), bit_index,
                      program({"Add.w W0,W0,W0", "Mov.w #ARW,W1", "Mov.w [--W15],[W0 + W1]"})}));
}

TEST(WordArrayTexts, ForwardsWriteTwoCommentLinesAndFloatConversions) {
    text_fixture();
    // The dword load is the word load aimed at the low half, followed by clearing the high half,
    // DDHH, since ARW is unsigned. The word member's own output, comment included, therefore
    // serves as the middle of the expected text.
    const auto word = member_text("get_array_WordArray_BitIndex_Wordout",
                                  load_arguments("ARW", "FLG", 3, "DD", 0));
    const auto high = emitted([] { load_word_constant("0", "DDHH"); });
    EXPECT_EQ(member_text("get_array_WordArray_BitIndex_Dwordout",
                          load_arguments("ARW", "FLG", 3, "DD", 0)),
              joined({{"; get_array_wordarray_bitindex_dwordout arw,[flg.3],dd"}, word, high}));
    // Needed before word[0] is read: it stops the test if the word load wrote nothing.
    ASSERT_FALSE(word.empty());
    EXPECT_EQ(word[0], "; get_array_wordarray_bitindex_wordout arw,[flg.3],dd");

    struct Float_case {
        const char* member;
        const char* array;
        const char* index;
        const char* routine;
    };
    // The conversion routine follows the array's sign: unsigned ARW needs the u16 routine and
    // signed ARS the s16 one, with variable and constant indexes alike.
    const Float_case cases[] = {
        {"get_array_WordArray_ByteIndex_Floatout", "ARW", "IB", "__u16_Float32_"},
        {"get_array_WordArray_WordIndex_Floatout", "ARS", "IW", "__s16_Float32_"},
        {"get_array_WordArray_BitIndex_Floatout", "ARS", "FLG", "__s16_Float32_"},
        {"get_array_WordArray_NumIndex_Floatout", "ARW", "2", "__u16_Float32_"},
        {"get_array_WordArray_NumIndex_Floatout", "ARS", "2", "__s16_Float32_"},
    };
    for (const auto& c : cases) {
        text_fixture();
        const auto lines = member_text(c.member, load_arguments(c.array, c.index, 0, "DD", 0));
        EXPECT_TRUE(is_library_routine_required(c.routine)) << c.member;
        // Looks for the call as a complete line anywhere in the output, formatted by program() so
        // that it has the same layout as the emitted lines.
        EXPECT_NE(
            std::find(lines.begin(), lines.end(), program({std::string("Call ") + c.routine})[0]),
            lines.end())
            << c.member << " " << c.array;
        // Variable indexes go through the word load, which adds its own comment line below the
        // first. The constant index is left out of this check.
        if (std::string(c.index) != "2") {
            // The second comment line names W0 as the word load's destination.
            ASSERT_GE(lines.size(), 2u);
            EXPECT_NE(lines[1].find("_wordout"), std::string::npos) << lines[1];
            EXPECT_TRUE(lines[1].ends_with(",wreg0")) << lines[1];
        }
    }
    show_expression_parts = 0;
}

TEST(WordArrayTexts, ConstantIndexNamesTheElement) {
    text_fixture();
    show_expression_parts = 0;
    const auto third = emitted([] { move_word_to_word("WREG0", "ARW_3"); });
    // All three spellings select element 3: the fraction is dropped, and a leading blank and plus
    // sign are accepted.
    for (const char* k : {"3", "3.7", " +3"})
        EXPECT_EQ(member_text("put_array_WREG0in_WordArray_NumIndex",
                              store_arguments("WREG0", 0, "ARW", k, 0)),
                  third)
            << k;
    // The element text of element 0 stands for the array.
    EXPECT_EQ(member_text("put_array_WREG0in_WordArray_NumIndex",
                          store_arguments("WREG0", 0, "ARW_0", "3", 0)),
              third);
    // A constant store keeps the text: the constant loader takes its low 16 bits itself.
    const auto constant = emitted([] { load_word_constant("70000", "ARW_4"); });
    EXPECT_EQ(member_text("put_array_Numin_WordArray_NumIndex",
                          store_arguments("70000", 0, "ARW", "4", 0)),
              constant);
    // With a variable index the constant passes through W1 and is reduced beforehand: 70000 -
    // 65536 = 4464. The search finds that load wherever it stands in the store's code.
    const auto reduced = emitted([] { load_word_constant("4464", "WREG1"); });
    const auto store = member_text("put_array_Numin_WordArray_ByteIndex",
                                   store_arguments("70000", 0, "ARW", "IB", 0));
    EXPECT_NE(std::search(store.begin(), store.end(), reduced.begin(), reduced.end()), store.end());
}

// ---- Messages ----

// The member's messages over passes 1 to 4: each in pass 3 alone.
std::vector<std::string> pass_messages(const std::string& name, const Member_arguments& a) {
    declare_fixture(variables());
    register_generator_members();
    passes_running = true;
    message_list.clear();
    for (int pass = 1; pass <= 4; ++pass) {
        current_pass = pass;
        // The count before the call shows whether this pass added anything; in passes 1, 2 and 4
        // it must stay the same.
        const std::size_t before = message_list.size();
        call_member(name, a);
        if (pass != 3) {
            EXPECT_EQ(message_list.size(), before) << name << " pass " << pass;
        }
    }
    passes_running = false;
    return {message_list.begin(), message_list.end()};
}

TEST(WordArrayMessages, RegisterIndexRefusalsInPassThree) {
    // Only part of each message is compared. The two index messages do not contain one another, so
    // a refusal of both registers cannot pass for a refusal of W0 alone.
    const std::string w0w1 = "Cannot use WREG0 or WREG1 as the Index of the array";
    const std::string w0 = "Cannot use WREG0 as the Index of the array";
    const std::string op = "Cannot use WREG1 or WREG13 as the operator variable on this occasion";
    struct Case {
        const char* member;
        Member_arguments arguments;
        std::string message; // empty: none
    };
    // Stores and the byte and bit loads refuse both W0 and W1 as index, but the word and dword
    // loads refuse only W0, as they can double the index in W1. A word source in W1 or W13 is
    // refused with a variable index, while W3 is accepted. For constant indexes, 4 is the last
    // valid element, and 5 and -1 are out of range.
    const Case cases[] = {
        {"put_array_WREG0in_WordArray_WordIndex", store_arguments("WREG0", 0, "ARW", "WREG1", 0),
         w0w1},
        {"put_array_Bytein_WordArray_WordIndex", store_arguments("SB", 0, "ARW", "WREG0", 0), w0w1},
        {"put_array_Numin_WordArray_WordIndex", store_arguments("5", 0, "ARW", "WREG1", 0), w0w1},
        {"put_array_Bitin_WordArray_WordIndex", store_arguments("SB", 1, "ARW", "WREG0", 0), w0w1},
        {"put_array_Wordin_WordArray_WordIndex", store_arguments("SW", 0, "ARW", "WREG1", 0), w0w1},
        {"put_array_Wordin_WordArray_WordIndex", store_arguments("WREG3", 0, "ARW", "WREG0", 0),
         w0w1},
        {"put_array_Wordin_WordArray_WordIndex", store_arguments("WREG1", 0, "ARW", "IW", 0), op},
        {"put_array_Wordin_WordArray_WordIndex", store_arguments("WREG13", 0, "ARW", "IW", 0), op},
        {"put_array_Wordin_WordArray_WordIndex", store_arguments("WREG3", 0, "ARW", "IW", 0), ""},
        {"get_array_WordArray_WordIndex_Byteout", load_arguments("ARW", "WREG1", 0, "DB", 0), w0w1},
        {"get_array_WordArray_WordIndex_Bitout", load_arguments("ARW", "WREG0", 0, "DB", 1), w0w1},
        {"get_array_WordArray_WordIndex_Wordout", load_arguments("ARW", "WREG1", 0, "DW", 0), ""},
        {"get_array_WordArray_WordIndex_Wordout", load_arguments("ARW", "WREG0", 0, "DW", 0), w0},
        {"get_array_WordArray_WordIndex_Dwordout", load_arguments("ARW", "WREG0", 0, "DD", 0), w0},
        {"get_array_WordArray_WordIndex_Dwordout", load_arguments("ARW", "WREG1", 0, "DD", 0), ""},
        {"get_array_WordArray_WordIndex_Byteout", load_arguments("ARW", "WREG4", 0, "DB", 0), ""},
        {"get_array_WordArray_NumIndex_Wordout", load_arguments("ARW", "5", 0, "DW", 0),
         "Array index out of range"},
        {"put_array_Wordin_WordArray_NumIndex", store_arguments("SW", 0, "ARW", "-1", 0),
         "Array index out of range"},
        {"put_array_Wordin_WordArray_NumIndex", store_arguments("SW", 0, "ARW", "4", 0), ""},
    };
    for (const auto& c : cases) {
        const auto messages = pass_messages(c.member, c.arguments);
        const std::string what = std::string(c.member) + " " + c.arguments.right + " " +
                                 c.arguments.dest + " " + ::testing::PrintToString(messages);
        if (c.message.empty()) {
            EXPECT_TRUE(messages.empty()) << what;
            continue;
        }
        // Stops the test unless there is exactly one message, because messages[0] is read next.
        ASSERT_EQ(messages.size(), 1u) << what;
        EXPECT_NE(messages[0].find(c.message), std::string::npos) << what;
        // When only W0 is refused, the message must not mention WREG1, which these loads accept.
        if (c.message == w0) {
            EXPECT_EQ(messages[0].find("WREG1"), std::string::npos) << what;
        }
    }
    // The W0 source with a W0 or W1 index writes nothing but its comment.
    declare_fixture(variables());
    // The comment line is switched off here, so the expected output is completely empty.
    register_generator_members();
    show_expression_parts = 0;
    EXPECT_TRUE(member_text("put_array_Wordin_WordArray_WordIndex",
                            store_arguments("WREG0", 0, "ARW", "WREG1", 0))
                    .empty());
}

} // namespace
