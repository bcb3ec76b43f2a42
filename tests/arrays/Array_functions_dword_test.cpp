// The dword-array element members on the simulator and in text: every store and load member
// over its index kinds (constant, byte, signed byte, bit, word variable, W register, indirect)
// and value kinds (variables, constants, bits and W registers W0 to W4, W12, W13), in signed
// and unsigned, near and far arrays. Each case has its own array with a sentinel word below and
// above; after each run every element and both sentinels are compared with a C++ model, so a
// store one element off, or one that spills, shows.

#include "compiler/arrays/Array_element_steps.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Register_loads.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/shell/State_creation.h"
#include "support/Declared_signs.h"
#include "support/Emission_fixture.h"
#include "support/Run_generated.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using declared::load_arguments;
using declared::store_arguments;

// w0 and word are both a 16-bit source, but they reach different members: w0 is for the
// WREG0-source members, while word is for the Word members, whose operand may be a variable or a W
// register. num is a literal in the call's text, so no run-time value feeds it.
enum class Val { w0, byte, num, bit, word, dword };
// w0 means the index is already in W0 when the member's code starts; the Word kind also allows W
// registers, but there the register is named in the operand.
enum class Idx { byte, num, bit, word, w0 };

// Operand places: a fixture variable, a W register (loaded from the variable before the call)
// or, for an index, "[W5]" pointing at the variable.
constexpr int in_ram = -1;
// A number above any W register, so comparisons such as index_reg == reg or index_reg == reg + 1
// cannot match it by accident.
constexpr int indirect_w5 = 100;

// One call of one member, with what the model needs to predict its result. store() and load() fill
// it by position, so a new field belongs at the end with a default; one put in the middle shifts
// the meaning of their bool and int arguments without a compile error in some orders.
struct Element_case {
    std::string member;
    Val value;           // the store's source, or the load's destination
    bool value_signed;   // the source variable
    int value_reg;       // in_ram or n for Wn
    std::string literal; // a Num source's text
    Idx index;
    bool index_signed;
    int index_reg; // in_ram, n for Wn, indirect_w5
    bool array_signed;
    bool far;
    bool load = false;
    std::string index_literal = ""; // a Num index's text
};

// Elements per array. Each element in rounds and each constant index used in the runs must stay
// below this, or the model would expect a change that no compared element shows.
constexpr int length = 4;
// The round values hold both states of this bit: it is 0 in 0x80808080 and 1 in the other three,
// so a bit store is seen writing 0 as well as 1.
constexpr std::uint8_t source_bit = 3;
// This bit is clear in 0xAB1F, the background word of index_preset, so OR-ing it in decides the
// index by itself.
constexpr std::uint8_t index_bit = 5;
// It differs from source_bit and from bit 0, the element bit that a load copies, so a load that
// forgets to move the bit to its place fails.
constexpr std::uint8_t dest_bit = 6;

std::string n(const char* prefix, std::size_t k) {
    return prefix + std::to_string(k);
}
std::string wreg(int r) {
    return "WREG" + std::to_string(r);
}

// The width of the value variable when it stays in RAM. A bit lives in a byte variable; w0 and num
// fall to the word default, and for num the variable is declared but not read.
Type_code value_type(Val v) {
    switch (v) {
    case Val::byte:
    case Val::bit:
        return type_byte;
    case Val::dword:
        return type_dword;
    default:
        return type_word;
    }
}

// The fixture: per case the array between its sentinels, the value and the index variables.
std::vector<Fixture_variable> fixture(const std::vector<Element_case>& cases) {
    // Three address ranges are kept apart for up to 64 cases: near arrays from 0x900 to 0xDFF, the
    // value and index variables from 0x1600 to 0x17FF, and far arrays from 0x2000 to 0x24FF. Near
    // data memory ends at 0x1FFF, which is what makes the last group far. Raising max_cases or
    // length means checking these limits again.
    std::vector<Fixture_variable> v;
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Element_case& c = cases[k];
        // The step of 0x14 is 20 bytes: a 2-byte sentinel, 4 elements of 4 bytes and another
        // 2-byte sentinel. Case 0 therefore has LO0 at 0x900, AR0 at 0x902 and HI0 at 0x912, and
        // case 1 starts at 0x914 with no gap.
        const int base = (c.far ? 0x2000 : 0x900) + static_cast<int>(k) * 0x14;
        v.push_back({n("LO", k), type_word, base});
        v.push_back({n("AR", k), type_dword_array, base + 2, c.array_signed, length});
        v.push_back({n("HI", k), type_word, base + 2 + 4 * length});
        // Eight bytes for each case: the value takes up to four, and the index word sits at offset
        // 4, clear of a dword value.
        const int vars = 0x1600 + static_cast<int>(k) * 8;
        // A register operand is loaded and saved as a word at least.
        const Type_code held =
            c.value_reg != in_ram && c.value != Val::dword ? type_word : value_type(c.value);
        v.push_back({n("SV", k), held, vars, c.value_signed});
        // A byte index in a register comes with a high byte that must not count.
        const Type_code index_type =
            c.index == Idx::byte && c.index_reg == in_ram ? type_byte : type_word;
        v.push_back({n("IX", k), index_type, vars + 4, c.index_signed});
    }
    return v;
}

// Member arguments of case k: the operands as the case places them.
Member_arguments arguments(const Element_case& c, std::size_t k) {
    // Later assignments win: a literal index or value replaces whatever place was chosen before
    // it. For Idx::w0 the variable's name is still passed, although the index has been loaded into
    // W0 by generate.
    std::string index = n("IX", k);
    if (c.index_reg == indirect_w5)
        index = "[W5]";
    else if (c.index_reg != in_ram)
        index = wreg(c.index_reg);
    if (c.index == Idx::num) index = c.index_literal;
    std::string value = c.value_reg != in_ram ? wreg(c.value_reg) : n("SV", k);
    if (c.value == Val::num) value = c.literal;
    if (c.value == Val::w0) value = "WREG0";
    // A bit number is passed for bit operands alone, else 0. The value's bit depends on direction:
    // a store reads source_bit, a load writes dest_bit.
    const std::uint8_t ib = c.index == Idx::bit ? index_bit : 0;
    const std::uint8_t vb = c.value == Val::bit ? (c.load ? dest_bit : source_bit) : 0;
    if (c.load) return load_arguments(n("AR", k), index, ib, value, vb);
    return store_arguments(value, vb, n("AR", k), index, ib);
}

// A dword fills the pair Wr and Wr+1, so loading one into W4 also overwrites W5. Every other kind
// goes as a whole word, which is why the fixture declares such variables as words.
void load_register(const std::string& variable, Val kind, int r) {
    if (kind == Val::dword)
        move_dword_to_dword(variable, wreg(r));
    else
        move_word_to_word(variable, wreg(r));
}

// Emits all cases one after another into one program. For each case the operands are put in their
// registers, the member is called, and a loaded register is copied back to RAM before the next
// case reuses it. Values are loaded before indexes, so where the two overlap the index wins; the
// tests leave out such combinations.
void generate(const std::vector<Element_case>& cases) {
    register_generator_members();
    optimiser_level = 0;
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Element_case& c = cases[k];
        // A load's destination register is filled beforehand too. That gives a byte load a known
        // high byte, which the check in run_program expects to find unchanged.
        const Val held = c.load && c.value != Val::dword ? Val::word : c.value;
        if (c.value_reg != in_ram) load_register(n("SV", k), held, c.value_reg);
        if (c.value == Val::w0) load_register(n("SV", k), Val::word, 0);
        // The # takes the address of the index variable, so [W5] then reads its contents at run
        // time.
        if (c.index_reg == indirect_w5) emit_instruction("Mov.w #" + n("IX", k) + ",W5");
        if (c.index_reg != in_ram && c.index_reg != indirect_w5)
            load_register(n("IX", k), Val::word, c.index_reg);
        // Comes last, directly before the member, so the index in W0 is not overwritten by the
        // loading of the other operands.
        if (c.index == Idx::w0) load_register(n("IX", k), Val::word, 0);
        call_member(c.member, arguments(c, k));
        // The simulator check reads variables, so a result left in a register is saved to SV, over
        // the preset it was loaded from. For a dword this saves both registers of the pair.
        if (c.load && c.value_reg != in_ram) {
            if (c.value == Val::dword)
                move_dword_to_dword(wreg(c.value_reg), n("SV", k));
            else
                move_word_to_word(wreg(c.value_reg), n("SV", k));
        }
    }
}

// ---- the model ------------------------------------------------------------------------------

std::uint32_t pattern(std::size_t k, int i) {
    // The multiplication binds tighter than the ^, so the case number is mixed in last. Case 2,
    // element 1 gives 0x22222222 ^ 0x200 = 0x22222022. Elements differ within an array and between
    // the cases of a program, so reading or writing a neighbour's element shows. The low byte does
    // not depend on k.
    return 0x11111111u * static_cast<std::uint32_t>(i + 1) ^ static_cast<std::uint32_t>(k << 8);
}

struct Round {
    std::uint32_t value; // the source's bits (cut to its width), a destination's preset
    int element;         // the element the index selects
};

// Widens the low bits of v to 32, for bits of at least 1. Bits above the width are masked off
// first; then flipping the sign bit and subtracting it borrows through the upper bits when it was
// set. With 8 bits, 0x80 becomes 0 - 0x80 = 0xFFFFFF80, and 0x7F becomes 0xFF - 0x80 = 0x7F.
// Unsigned arithmetic makes the wrap-around well defined.
std::uint32_t sign_extend(std::uint32_t v, int bits) {
    const std::uint32_t sign = 1u << (bits - 1);
    v &= (sign << 1) - 1;
    return (v ^ sign) - sign;
}

std::uint32_t stored_value(const Element_case& c, std::uint32_t v) {
    // A variable widens by its own signedness, whatever the index; a value in a register (the
    // word in W0 above all), which has none, by the array's.
    const bool in_register = c.value == Val::w0 || c.value_reg != in_ram;
    const bool widen_signed = in_register ? c.array_signed : c.value_signed;
    // With the round value 0x80808080 a byte gives 0xFFFFFF80 when signed and 0x80 when unsigned;
    // a word gives 0xFFFF8080 or 0x8080. A bit becomes 0 or 1 without a sign, and a constant
    // ignores the round's value altogether.
    switch (c.value) {
    case Val::w0:
    case Val::word:
        return widen_signed ? sign_extend(v, 16) : v & 0xFFFF;
    case Val::byte:
        return widen_signed ? sign_extend(v, 8) : v & 0xFF;
    case Val::bit:
        return (v >> source_bit) & 1;
    case Val::num:
        return array_steps::decimal_value(c.literal);
    default:
        return v;
    }
}

// Meaningful for Idx::num alone, whose text may carry a sign or leading zeros: "+1" is element 1
// and "03" is element 3.
int constant_element(const Element_case& c) {
    return static_cast<int>(array_steps::decimal_value(c.index_literal));
}

// Four runs that select each element once. The values cover the widening cases: 0x80808080 is
// negative as a byte and as a word, 0xFFFFFFFF is all ones, and the low parts of the last two are
// positive. The upper half of 0x7FFF007F differs from its lower half, so a dword store that loses
// or repeats a half shows.
const Round rounds[] = {
    {0x80808080u, 0},
    {0xFFFFFFFFu, 1},
    {0x12345678u, 3},
    {0x7FFF007Fu, 2},
};

// A constant index picks the same element in each round, and a bit index can reach just elements 0
// and 1, so rounds for elements 3 and 2 act on 1 and 0.
int selected(const Element_case& c, const Round& r) {
    if (c.index == Idx::num) return constant_element(c);
    if (c.index == Idx::bit) return r.element & 1;
    return r.element;
}

// The index variable's word: a bit index among other set bits, a byte index in a register
// with a high byte that must not count.
std::uint16_t index_preset(const Element_case& c, const Round& r) {
    const auto e = static_cast<std::uint16_t>(r.element);
    // For an odd element this gives 0xAB1F | 0x20 = 0xAB3F, for an even one 0xAB1F. Code that
    // tests the wrong bit, or the whole word, picks a wrong element.
    if (c.index == Idx::bit) return static_cast<std::uint16_t>(0xAB1F | ((e & 1) << index_bit));
    if (c.index == Idx::byte && c.index_reg != in_ram)
        return static_cast<std::uint16_t>(0xAB00 | e);
    return e;
}

// Runs the cases in programs of at most max_cases, as many as the RAM holds.
constexpr std::size_t max_cases = 64;

// The program is generated once and then run for each round with fresh data, so the same code must
// be right for all four values and elements. Each round presets everything again, because the run
// before it changed arrays and destinations.
void run_program(const std::vector<Element_case>& cases) {
    Generated_program p(fixture(cases), [&] { generate(cases); });
    for (const Round& r : rounds) {
        std::vector<Preset> presets;
        for (std::size_t k = 0; k < cases.size(); ++k) {
            const Element_case& c = cases[k];
            // The two sentinels hold different words, placed directly against the first and last
            // element, so a dword written one word too low or too high changes one of them.
            presets.push_back({n("LO", k), 0xA5C3});
            presets.push_back({n("HI", k), 0x3C5A});
            for (int i = 0; i < length; ++i)
                presets.push_back({n("AR", k) + "_" + std::to_string(i), pattern(k, i)});
            presets.push_back({n("SV", k), r.value});
            // A byte index variable has just one byte declared, so its preset is one byte wide;
            // all other index variables are words. This condition must match the one in fixture.
            const int index_bytes = c.index == Idx::byte && c.index_reg == in_ram ? 1 : 2;
            presets.push_back({n("IX", k), index_preset(c, r), index_bytes});
        }
        p.run(presets);
        for (std::size_t k = 0; k < cases.size(); ++k) {
            const Element_case& c = cases[k];
            const std::string what =
                c.member + " case " + std::to_string(k) + " value " + std::to_string(r.value);
            EXPECT_EQ(p.read(n("LO", k)), 0xA5C3u) << what;
            EXPECT_EQ(p.read(n("HI", k)), 0x3C5Au) << what;
            // A store may change the selected element alone; a load may change none, so there each
            // element is expected to keep its pattern.
            const int e = selected(c, r);
            for (int i = 0; i < length; ++i) {
                const std::uint32_t before = pattern(k, i);
                const std::uint32_t expected =
                    !c.load && i == e ? stored_value(c, r.value) : before;
                EXPECT_EQ(p.read(n("AR", k) + "_" + std::to_string(i)), expected)
                    << what << " element " << i;
            }
            if (!c.load) continue;
            const std::uint32_t element = pattern(k, e);
            const std::uint64_t got = p.read(n("SV", k));
            switch (c.value) {
            case Val::byte:
                if (c.value_reg == 0 || c.value_reg == 1) {
                    // The member's own work registers: only the byte counts.
                    EXPECT_EQ(got & 0xFF, element & 0xFF) << what;
                } else {
                    // A byte into a W register leaves its high byte alone.
                    const std::uint32_t high = c.value_reg == in_ram ? 0 : r.value & 0xFF00;
                    EXPECT_EQ(got, high | (element & 0xFF)) << what;
                }
                break;
            case Val::bit:
                // The other seven bits of the destination byte must survive. In round 0 the preset
                // 0x80 meets element 0, whose bit 0 is 1, giving 0xC0; with a variable index round
                // 1 turns 0xFF into 0xBF.
                EXPECT_EQ(got, (r.value & 0xFF & ~(1u << dest_bit)) | ((element & 1) << dest_bit))
                    << what;
                break;
            case Val::word:
                EXPECT_EQ(got, element & 0xFFFF) << what;
                break;
            // A dword from RAM or from a saved register pair is compared in full, so a lost or
            // swapped half shows.
            default:
                EXPECT_EQ(got, element) << what;
                break;
            }
        }
    }
}

// Splits the list into programs in order; 100 cases run as one of 64 and one of 36. Numbering
// starts again at 0 in each program, so the case number in a failure message counts from the start
// of its chunk, not of the whole list.
void run_cases(const std::vector<Element_case>& cases) {
    for (std::size_t first = 0; first < cases.size(); first += max_cases)
        run_program(std::vector<Element_case>(
            cases.begin() + static_cast<std::ptrdiff_t>(first),
            cases.begin() +
                static_cast<std::ptrdiff_t>(std::min(cases.size(), first + max_cases))));
}

// A case of the store member of that source and index kind.
Element_case store(Val v, Idx i, const std::string& source, const std::string& index) {
    // The names passed in become part of the member's name, so they must match v and i: "Byte" and
    // "Bit" give put_array_Bytein_DwordArray_BitIndex. The defaults are unsigned, near and in RAM;
    // callers then change single fields.
    return {"put_array_" + source + "in_DwordArray_" + index + "Index",
            v,
            false,
            in_ram,
            "",
            i,
            false,
            in_ram,
            false,
            false};
}

struct Kind_name {
    Idx kind;
    const char* name;
};
// The index kinds that can sit in a variable. Num needs a literal and WREG0 exists for the Word
// source alone, so those cases are built separately.
const Kind_name variable_indexes[] = {{Idx::byte, "Byte"}, {Idx::bit, "Bit"}, {Idx::word, "Word"}};

// ---- stores ---------------------------------------------------------------------------------

TEST(DwordArrayStores, VariableIndexesEverySourceSignedAndUnsignedNearAndFar) {
    std::vector<Element_case> cases;
    const struct {
        Val v;
        const char* name;
    } sources[] = {{Val::w0, "WREG0"},
                   {Val::byte, "Byte"},
                   {Val::bit, "Bit"},
                   {Val::word, "Word"},
                   {Val::dword, "Dword"}};
    for (const auto& s : sources)
        for (const Kind_name& i : variable_indexes)
            for (int shape = 0; shape < 4; ++shape) {
                Element_case c = store(s.v, i.kind, s.name, i.name);
                // The shapes are: 0 unsigned and near, 1 a signed near array with an unsigned
                // source, 2 unsigned and far, 3 signed throughout and far. A value in W0 has no
                // signedness of its own, so its flag stays false. With 5 sources and 3 indexes
                // this makes 60 cases, which fit in one program.
                c.array_signed = shape == 1 || shape == 3;
                c.value_signed = shape == 3 && s.v != Val::w0;
                c.far = shape >= 2;
                // An unsigned source into a signed array (shape 1) widens by the array.
                cases.push_back(c);
            }
    run_cases(cases);
}

TEST(DwordArrayStores, ConstantIndexesAndConstantSources) {
    std::vector<Element_case> cases;
    const struct {
        Val v;
        const char* name;
    } sources[] = {{Val::w0, "WREG0"},
                   {Val::byte, "Byte"},
                   {Val::bit, "Bit"},
                   {Val::word, "Word"},
                   {Val::dword, "Dword"}};
    for (const auto& s : sources)
        for (const char* k : {"0", "+1", "03"})
            for (int shape = 0; shape < 3; ++shape) {
                Element_case c = store(s.v, Idx::num, s.name, "Num");
                c.index_literal = k;
                // Here shape 0 is unsigned and near, shape 1 signed and near, shape 2 signed and
                // far; array and source share their signedness.
                c.array_signed = shape >= 1;
                c.value_signed = shape >= 1 && s.v != Val::w0;
                c.far = shape == 2;
                cases.push_back(c);
            }
    // Constants with every index kind, -1 and 2^32-1 as the same 32 bits.
    for (const char* value : {"-1", "300", "70000", "4294967295"}) {
        for (const Kind_name& i : variable_indexes) {
            Element_case c = store(Val::num, i.kind, "Num", i.name);
            c.literal = value;
            cases.push_back(c);
        }
        Element_case r = store(Val::num, Idx::word, "Num", "Word");
        r.literal = value;
        // Adds a word index held in W13 and a far array to the constant sources, whose other cases
        // index near arrays from variables.
        r.index_reg = 13;
        r.far = true;
        cases.push_back(r);
    }
    // A constant with a constant index reaches load_dword_constant as written.
    for (const char* value : {"-1", "70000", "4294967295"}) {
        Element_case c = store(Val::num, Idx::num, "Num", "Num");
        c.literal = value;
        c.index_literal = "3";
        // Only "70000" starts with 7, so that one constant goes to a far element and the other two
        // to near ones.
        c.far = value[0] == '7';
        cases.push_back(c);
    }
    run_cases(cases);
}

TEST(DwordArrayStores, RegisterAndIndirectOperands) {
    std::vector<Element_case> cases;
    // Index registers: the expression registers, W2 to W4 (which the value part may write
    // first), W0 and W1, and the indirect [W5], for every source kind.
    const struct {
        Val v;
        const char* name;
    } sources[] = {{Val::w0, "WREG0"},  {Val::byte, "Byte"},   {Val::bit, "Bit"},
                   {Val::word, "Word"}, {Val::dword, "Dword"}, {Val::num, "Num"}};
    for (const auto& s : sources)
        for (int r : {12, 13, 2, 3, 4, indirect_w5, 1})
            for (bool is_signed : {false, true}) {
                if (s.v == Val::w0 && r == 1) continue; // W1 is the word source's high half
                Element_case c = store(s.v, Idx::word, s.name, "Word");
                c.index_reg = r;
                c.array_signed = is_signed;
                // Only the Num source reads this text; the model then expects 0xFFFFFFFE in signed
                // and unsigned arrays alike.
                c.literal = "-2";
                cases.push_back(c);
            }
    // Byte and bit indexes held in W registers (a byte index with a high byte set).
    for (const auto& s : sources)
        for (int r : {2, 4, 13}) {
            // With the index in a register, index_preset sets the high byte to 0xAB: 0xAB03 must
            // still select element 3.
            Element_case c = store(s.v, Idx::byte, s.name, "Byte");
            c.index_reg = r;
            c.literal = "300";
            cases.push_back(c);
        }
    run_cases(cases);
}

TEST(DwordArrayStores, SourcesInWRegisters) {
    std::vector<Element_case> cases;
    // Byte, word and dword sources in W0 to W4, W12 and W13, with byte, bit, word variable,
    // word register and indirect indexes; signed and unsigned.
    const struct {
        Val v;
        const char* name;
        std::initializer_list<int> registers;
    } sources[] = {{Val::byte, "Byte", {0, 1, 2, 3, 4, 12, 13}},
                   {Val::word, "Word", {0, 1, 2, 3, 4, 12, 13}},
                   {Val::dword, "Dword", {0, 1, 2, 4, 12}}};
    for (const auto& s : sources)
        for (int reg : s.registers)
            for (int index = 0; index < 5; ++index)
                for (bool is_signed : {false, true}) {
                    // The five index shapes in order: byte variable, bit variable, word variable,
                    // word in a register, and word through [W5]. The last two share the Word
                    // member and differ in index_reg alone.
                    const Idx kinds[] = {Idx::byte, Idx::bit, Idx::word, Idx::word, Idx::word};
                    const char* names[] = {"Byte", "Bit", "Word", "Word", "Word"};
                    Element_case c = store(s.v, kinds[index], s.name, names[index]);
                    c.value_reg = reg;
                    c.array_signed = is_signed;
                    c.value_signed = is_signed;
                    // W13 holds the index unless the source is there, in which case W12 takes
                    // over.
                    if (index == 3) c.index_reg = reg == 13 ? 12 : 13;
                    if (index == 4) c.index_reg = indirect_w5;
                    // A register operand may not be the index register itself, nor W5.
                    if (c.index_reg == reg) continue;
                    // A dword in W4 occupies W4 and W5, and pointing W5 at the index would destroy
                    // its high word.
                    if (c.index_reg == indirect_w5 && s.v == Val::dword && reg == 4) continue;
                    // The same overlap for a register index: a dword in W12 also fills W13, where
                    // the index would go, so that combination is left out.
                    if (s.v == Val::dword && index >= 3 && c.index_reg == reg + 1) continue;
                    cases.push_back(c);
                }
    // Constant indexes.
    for (const auto& s : sources)
        for (int reg : s.registers) {
            Element_case c = store(s.v, Idx::num, s.name, "Num");
            c.value_reg = reg;
            c.index_literal = "2";
            cases.push_back(c);
        }
    run_cases(cases);
}

TEST(DwordArrayStores, WordAtTheIndexInW0) {
    std::vector<Element_case> cases;
    // W0 is missing from the sources because it holds the index; the member refuses that
    // combination, as the message test below checks. generate loads the source first and W0 last.
    for (int reg : {in_ram, 1, 2, 3, 4, 12, 13})
        for (int shape = 0; shape < 4; ++shape) {
            Element_case c = store(Val::word, Idx::w0, "Word", "WREG0");
            c.value_reg = reg;
            c.array_signed = shape == 1 || shape == 3;
            c.value_signed = shape == 3;
            c.far = shape >= 2;
            cases.push_back(c);
        }
    run_cases(cases);
}

// ---- loads ----------------------------------------------------------------------------------

Element_case load(Val v, Idx i, const std::string& index, const std::string& out) {
    // Builds names such as get_array_DwordArray_ByteIndex_Wordout. The value fields now describe
    // the destination, and the load flag switches arguments, generate and the checks over to that
    // meaning.
    Element_case c{"get_array_DwordArray_" + index + "Index_" + out + "out",
                   v,
                   false,
                   in_ram,
                   "",
                   i,
                   false,
                   in_ram,
                   false,
                   false};
    c.load = true;
    return c;
}

TEST(DwordArrayLoads, EveryIndexKindIntoEveryDestination) {
    std::vector<Element_case> cases;
    const struct {
        Val v;
        const char* name;
        std::initializer_list<int> registers;
    } outs[] = {{Val::byte, "Byte", {in_ram, 0, 1, 2, 3, 4, 12}},
                {Val::bit, "Bit", {in_ram}},
                {Val::word, "Word", {in_ram, 0, 1, 2, 3, 4, 13}},
                {Val::dword, "Dword", {in_ram, 0, 1, 2, 3, 4, 12}}};
    const struct {
        Idx kind;
        const char* name;
        int reg;
        const char* literal;
    } indexes[] = {{Idx::byte, "Byte", in_ram, ""},      {Idx::byte, "Byte", 4, ""},
                   {Idx::bit, "Bit", in_ram, ""},        {Idx::word, "Word", in_ram, ""},
                   {Idx::word, "Word", 12, ""},          {Idx::word, "Word", 2, ""},
                   {Idx::word, "Word", indirect_w5, ""}, {Idx::word, "Word", 0, ""},
                   {Idx::num, "Num", in_ram, "0"},       {Idx::num, "Num", in_ram, "03"}};
    for (const auto& o : outs)
        for (int reg : o.registers)
            for (const auto& i : indexes) {
                Element_case c = load(o.v, i.kind, i.name, o.name);
                c.value_reg = reg;
                c.index_reg = i.reg;
                c.index_literal = i.literal;
                // Far and signed arrays are spread over the destination registers instead of
                // multiplying the cases. The model ignores the signedness for loads: a narrow
                // destination takes the low bits and a dword takes them all.
                c.far = reg == 1 || reg == 3;
                c.array_signed = reg == 2;
                // The index is loaded after the destination's preset, so in a shared register it
                // would replace the high byte that the byte check expects to survive.
                if (c.index_reg == reg && reg != in_ram) continue;
                cases.push_back(c);
            }
    // A signed byte index selects by its byte.
    Element_case s = load(Val::dword, Idx::byte, "Byte", "Dword");
    s.index_signed = true;
    cases.push_back(s);
    run_cases(cases);
}

} // namespace

// ---- texts ----------------------------------------------------------------------------------

namespace {

// An unsigned array UA and a signed one SA of four elements, word and byte variables, a float.
void text_symbols(std::uint8_t show_parts = 1) {
    // Sets up the state for the tests that compare emitted text. The two arrays differ in name,
    // address and signedness, so one call on each shows what signedness changes. With show_parts
    // at 1 each member first emits a comment line naming the call; with 0 the expected text is
    // instructions alone.
    declare_fixture({{"UA", type_dword_array, 0x900, false, length},
                     {"SA", type_dword_array, 0x920, true, length},
                     {"WV", type_word, 0x940},
                     {"BV", type_byte, 0x942},
                     {"FV", type_float, 0x944},
                     {"DV", type_dword, 0x948}});
    register_generator_members();
    optimiser_level = 0;
    show_expression_parts = show_parts;
}

// Builds an expected comment line, passed through the same text helper that program output uses
// for its casing, so the comparison is exact.
std::string comment(const std::string& text) {
    return lower_case_program_text("; " + text);
}

// Chains expected pieces in order, so a test can mix literal instructions with the output of the
// compiler's own helpers.
std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The bit argument belongs to the index; the source's bit is fixed at 0, so tests of a Bit source
// call the member directly.
std::vector<std::string> store_text(const std::string& member, const std::string& source,
                                    const std::string& array, const std::string& index,
                                    std::uint8_t bit = 0) {
    return emitted([&] { call_member(member, store_arguments(source, 0, array, index, bit)); });
}

std::vector<std::string> load_text(const std::string& member, const std::string& array,
                                   const std::string& index, const std::string& dest) {
    return emitted([&] { call_member(member, load_arguments(array, index, 0, dest, 0)); });
}

TEST(DwordArrayRows, FortyNineMembersAllSpelledDwordArray) {
    text_symbols();
    // Seven sources by four indexes give 28 stores, four indexes by five destinations give 20
    // loads, and the single WREG0-index member makes 49.
    int count = 0;
    for (const char* src : {"WREG0", "Byte", "Num", "Bit", "Word", "Dword", "Float"})
        for (const char* idx : {"Byte", "Num", "Bit", "Word"}) {
            EXPECT_TRUE(member_registered(std::string("put_array_") + src + "in_DwordArray_" + idx +
                                          "Index"))
                << src << idx;
            ++count;
        }
    EXPECT_TRUE(member_registered("put_array_Wordin_DwordArray_WREG0Index"));
    for (const char* idx : {"Byte", "Num", "Bit", "Word"})
        for (const char* dst : {"Byte", "Bit", "Word", "Dword", "Float"}) {
            EXPECT_TRUE(member_registered(std::string("get_array_DwordArray_") + idx + "Index_" +
                                          dst + "out"))
                << idx << dst;
            ++count;
        }
    EXPECT_EQ(count + 1, 49);
    // The lookup depends on letter case: the spelling with a capital W must not be found.
    EXPECT_FALSE(member_registered("put_array_WREG0in_DWordArray_ByteIndex"));
}

TEST(DwordArrayTexts, WordSourceWithAByteIndexAsInTheWorkedExample) {
    text_symbols();
    // The index goes to W1 and is emitted before the value, which then takes W0. Using the
    // helpers' own output here ties down which helper is called and in what order, not its
    // instructions. After that, multiplying by 1 widens W0 without sign into W2:W3, and the shift
    // by 2 turns the index into a byte offset, so element 3 lies 12 bytes in.
    const auto index_part = emitted([] { move_byte_to_wreg_ze_via_w0("BV", "WREG1"); });
    const auto value_part = emitted([] { move_word_to_word("WV", "WREG0"); });
    EXPECT_EQ(store_text("put_array_Wordin_DwordArray_ByteIndex", "WV", "UA", "BV"),
              joined({{comment("put_array_Wordin_DwordArray_ByteIndex WV,UA,[BV]")},
                      index_part,
                      value_part,
                      program({"Mul.UU W0,#1,W2", "Sl.w W1,#2,W1", "Mov.w #UA,W0", "Add.w W1,W0,W0",
                               "Mov.d W2,[W0]"})}));
    // The expression registers take the register form with no move.
    EXPECT_EQ(store_text("put_array_Dwordin_DwordArray_WordIndex", "DV", "UA", "WREG13"),
              joined({{comment("put_array_Dwordin_DwordArray_WordIndex DV,UA,[WREG13]")},
                      program({"Mov.w DV,W2", "Mov.w DVHH,W3", "Sl.w W13,#2,W1", "Mov.w #UA,W0",
                               "Add.w W1,W0,W0", "Mov.d W2,[W0]"})}));
    // A load into W2 needs no final move, since the double-word read can fill W2:W3 directly.
    EXPECT_EQ(
        load_text("get_array_DwordArray_WordIndex_Dwordout", "UA", "WREG12", "WREG2"),
        joined({{comment("get_array_DwordArray_WordIndex_Dwordout UA,[WREG12],WREG2")},
                program({"Sl.w W12,#2,W1", "Mov.w #UA,W0", "Add.w W1,W0,W0", "mov.d [W0],W2"})}));
    expect_assembled("worked example",
                     store_text("put_array_Wordin_DwordArray_ByteIndex", "WV", "UA", "BV"));
}

TEST(DwordArrayTexts, CommentFormsAndNoneWithoutShowExpressionParts) {
    text_symbols();
    // The comment's form depends on the member: with a bit index the WREG0 and Byte stores print
    // the bit as [BV.5], while the Word, Bit and Num stores print [BV]. A Bit source shows its own
    // bit, as in WV.2. These texts are compared exactly, so making them uniform breaks the test.
    const struct {
        const char* member;
        std::uint8_t source_bit;
        const char* source;
        const char* comment;
    } cases[] = {
        {"put_array_WREG0in_DwordArray_BitIndex", 0, "WREG0",
         "put_array_WREG0in_DwordArray_BitIndex WREG0,UA,[BV.5]"},
        {"put_array_Bytein_DwordArray_BitIndex", 0, "BV",
         "put_array_Bytein_DwordArray_BitIndex BV,UA,[BV.5]"},
        {"put_array_Wordin_DwordArray_BitIndex", 0, "WV",
         "put_array_Wordin_DwordArray_BitIndex WV,UA,[BV]"},
        {"put_array_Bitin_DwordArray_BitIndex", 2, "WV",
         "put_array_Bitin_DwordArray_BitIndex WV.2,UA,[BV]"},
        {"put_array_Numin_DwordArray_BitIndex", 0, "7",
         "put_array_Numin_DwordArray_BitIndex 7,UA,[BV]"},
    };
    for (const auto& c : cases) {
        const auto lines = emitted(
            [&] { call_member(c.member, store_arguments(c.source, c.source_bit, "UA", "BV", 5)); });
        ASSERT_FALSE(lines.empty()) << c.member;
        EXPECT_EQ(lines[0], comment(c.comment));
    }
    const auto load = emitted([] {
        call_member("get_array_DwordArray_BitIndex_Bitout", load_arguments("UA", "BV", 5, "WV", 3));
    });
    // For a load the index bit is printed but the destination's bit 3 is not.
    EXPECT_EQ(load[0], comment("get_array_DwordArray_BitIndex_Bitout UA,[BV.5],WV"));
    EXPECT_EQ(store_text("put_array_Wordin_DwordArray_WREG0Index", "WV", "UA", "")[0],
              comment("put_array_Wordin_DwordArray_WREG0Index WV,UA,[WREG0]"));
    show_expression_parts = 0;
    // W0 arrives holding the index and is also needed for the value, so the index must move to W1
    // before WV is loaded.
    EXPECT_EQ(store_text("put_array_Wordin_DwordArray_WREG0Index", "WV", "UA", ""),
              program({"Mov.w W0,W1", "Mov.w WV,W0", "Mul.UU W0,#1,W2", "Sl.w W1,#2,W1",
                       "Mov.w #UA,W0", "Add.w W1,W0,W0", "Mov.d W2,[W0]"}));
}

TEST(DwordArrayTexts, ConstantsAndConstantIndexes) {
    text_symbols();
    // With a variable index, -1 is expected to load as its unsigned spelling 4294967295. The
    // constant load fills W0:W1, so the element's address is worked out first and kept in W2, out
    // of its way.
    const auto minus_one = emitted([] { load_dword_constant("4294967295", "WREG0"); });
    EXPECT_EQ(store_text("put_array_Numin_DwordArray_ByteIndex", "-1", "UA", "BV"),
              joined({{comment("put_array_Numin_DwordArray_ByteIndex -1,UA,[BV]")},
                      emitted([] { move_byte_to_wreg_ze_via_w0("BV", "WREG0"); }),
                      program({"Sl.w W0,#2,W1", "Mov.w #UA,W0", "Add.w W1,W0,W2"}),
                      minus_one,
                      program({"Mov.d W0,[W2]"})}));
    // With a constant index the text reaches the constant load unchanged.
    EXPECT_EQ(store_text("put_array_Numin_DwordArray_NumIndex", "-1", "UA", "3"),
              joined({{comment("put_array_Numin_DwordArray_NumIndex -1,UA,[3]")},
                      emitted([] { load_dword_constant("-1", "UA_3"); })}));
    // "07" names element 7's symbol whether the operand is the array or its element 0.
    declare_fixture({{"LA", type_dword_array, 0x900, false, 8}, {"DV", type_dword, 0x940}});
    register_generator_members();
    show_expression_parts = 0;
    const auto element_7 = emitted([] { move_dword_to_dword("LA_7", "DV"); });
    EXPECT_EQ(load_text("get_array_DwordArray_NumIndex_Dwordout", "LA", "07", "DV"), element_7);
    EXPECT_EQ(load_text("get_array_DwordArray_NumIndex_Dwordout", "LA_0", "07", "DV"), element_7);
}

// Runs the call in passes 1 to 4 and gives the messages it reported.
std::vector<std::string> messages_of(const std::function<void()>& call) {
    // The call must report at least one message: the list has to be empty after passes 1 and 2 and
    // filled from pass 3 on. It is not cleared between passes, so a caller that then finds exactly
    // one message also knows that pass 4 did not add a second.
    passes_running = true;
    message_list.clear();
    for (int pass = 1; pass <= 4; ++pass) {
        current_pass = pass;
        call();
        EXPECT_EQ(message_list.size() != 0, pass >= 3) << "pass " << pass;
    }
    passes_running = false;
    return {message_list.begin(), message_list.end()};
}

TEST(DwordArrayMessages, WordAtW0IndexRefusesW0AndOutOfRangeConstantIndexes) {
    // An undeclared source is refused with the same message as W0 itself.
    for (const char* source : {"WREG0", "NOSUCH"}) {
        text_symbols(0);
        const auto messages = messages_of([&] {
            // Cleared in each pass, so the check below shows that no pass emits code for a refused
            // call, not even those that stay silent.
            asm_lines.clear();
            call_member("put_array_Wordin_DwordArray_WREG0Index",
                        store_arguments(source, 0, "UA", "", 0));
            EXPECT_TRUE(asm_lines.empty()) << source;
        });
        ASSERT_EQ(messages.size(), 1u) << source;
        EXPECT_NE(
            messages[0].find("Cannot use WREG0 as the operand of the array as well as the index"),
            std::string::npos)
            << messages[0];
    }
    const struct {
        const char* member;
        const char* index;
        bool refused;
    } cases[] = {
        {"put_array_Dwordin_DwordArray_NumIndex", "4", true},
        {"put_array_WREG0in_DwordArray_NumIndex", "-1", true},
        {"get_array_DwordArray_NumIndex_Wordout", "300", true},
        {"get_array_DwordArray_NumIndex_Floatout", "4", true},
        {"put_array_Dwordin_DwordArray_NumIndex", "3", false},
        {"get_array_DwordArray_NumIndex_Bitout", "03", false},
    };
    // The passes are run by hand because messages_of fails when nothing is reported, and the
    // accepted rows expect no message at all. Valid indexes for UA are 0 to 3: "4" is the first
    // beyond the end, and "03" is accepted as 3.
    for (const auto& c : cases) {
        text_symbols(0);
        passes_running = true;
        message_list.clear();
        for (int pass = 1; pass <= 4; ++pass) {
            current_pass = pass;
            call_member(c.member, load_arguments("UA", c.index, 0, "DV", 0));
        }
        passes_running = false;
        ASSERT_EQ(message_list.size(), c.refused ? 1u : 0u) << c.member << " " << c.index;
        if (c.refused) {
            EXPECT_NE(message_list[0].find("Array index out of range"), std::string::npos)
                << message_list[0];
        }
    }
}

TEST(DwordArrayTexts, FloatConversionsForwardAndRequestTheirRoutines) {
    text_symbols();
    // The array's signedness picks the conversion: an unsigned array calls ___fixunssfsi and a
    // signed one ___fixsfsi.
    const struct {
        const char* member;
        const char* array;
        const char* routine;
    } stores[] = {{"put_array_Floatin_DwordArray_ByteIndex", "UA", "___fixunssfsi"},
                  {"put_array_Floatin_DwordArray_ByteIndex", "SA", "___fixsfsi"},
                  {"put_array_Floatin_DwordArray_WordIndex", "SA", "___fixsfsi"},
                  {"put_array_Floatin_DwordArray_BitIndex", "UA", "___fixunssfsi"}};
    for (const auto& s : stores) {
        text_symbols();
        // Swapping "Float" for "Dword" names the member that the Float store hands its result to.
        // After the call the converted dword is in W0:W1, so the rest must equal that member's own
        // output for a WREG0 source, including its own comment line.
        const std::string sibling =
            std::string(s.member).replace(std::string(s.member).find("Float"), 5, "Dword");
        const std::string index = "[WV]"; // a BitIndex store writes its variable alone
        const auto lines = store_text(s.member, "FV", s.array, "WV", 4);
        const auto sibling_lines =
            emitted([&] { call_member(sibling, store_arguments("WREG0", 0, s.array, "WV", 4)); });
        EXPECT_EQ(
            lines,
            joined({{comment(std::string(s.member) + " FV," + s.array + "," + index)},
                    program({"Mov.w FV,W0", "Mov.w FVHH,W1", std::string("Call ") + s.routine}),
                    sibling_lines}))
            << s.member;
        EXPECT_EQ(sibling_lines[0], comment(sibling + " WREG0," + s.array + "," + index));
        EXPECT_TRUE(is_library_routine_required(s.routine)) << s.member;
    }
    // A register index waits on the stack over the call; W0 and W1 meet the result.
    text_symbols(0);
    // W2:W3 receives the result because the address calculation that follows uses both W0 and W1.
    EXPECT_EQ(store_text("put_array_Floatin_DwordArray_WordIndex", "FV", "UA", "WREG13"),
              program({"Push W13", "Mov.w FV,W0", "Mov.w FVHH,W1", "Call ___fixunssfsi", "Pop W13",
                       "Mov.d W0,W2", "Sl.w W13,#2,W1", "Mov.w #UA,W0", "Add.w W1,W0,W0",
                       "Mov.d W2,[W0]"}));
    // The float goes in and the dword comes back in W0:W1, so an index in either register is
    // refused.
    const auto messages = messages_of([] {
        call_member("put_array_Floatin_DwordArray_WordIndex",
                    store_arguments("FV", 0, "UA", "WREG1", 0));
    });
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Cannot use WREG0 or WREG1 as the Index of the array"),
              std::string::npos);
    // The constant-index store converts into the element itself.
    text_symbols(0);
    // The element has a symbol of its own, so the two result words go straight to SA_2 and SA_2HH
    // without any address calculation.
    EXPECT_EQ(store_text("put_array_Floatin_DwordArray_NumIndex", "FV", "SA", "2"),
              program({"Mov.w FV,W0", "Mov.w FVHH,W1", "Call ___fixsfsi", "Mov.w W0,SA_2",
                       "Mov.w W1,SA_2HH"}));

    const struct {
        const char* member;
        const char* array;
        const char* index;
        const char* routine;
    } loads[] = {{"get_array_DwordArray_ByteIndex_Floatout", "UA", "BV", "___floatuisf"},
                 {"get_array_DwordArray_WordIndex_Floatout", "SA", "WREG12", "___floatsisf"},
                 {"get_array_DwordArray_BitIndex_Floatout", "SA", "BV", "___floatsisf"},
                 {"get_array_DwordArray_NumIndex_Floatout", "UA", "1", "___floatuisf"},
                 {"get_array_DwordArray_NumIndex_Floatout", "SA", "1", "___floatsisf"}};
    for (const auto& l : loads) {
        text_symbols();
        const auto lines = load_text(l.member, l.array, l.index, "FV");
        EXPECT_TRUE(is_library_routine_required(l.routine)) << l.member;
        const std::string call = program({std::string("Call ") + l.routine})[0];
        // The position of the call is left open, as the code before it varies with the index; the
        // last line must store the high word of the float.
        EXPECT_NE(std::find(lines.begin(), lines.end(), call), lines.end()) << l.member;
        EXPECT_EQ(lines.back(), program({"Mov.w W1,FVHH"})[0]) << l.member;
        // The constant-index loads are left out of the check below, which looks for a nested Dword
        // load's comment.
        if (std::string(l.member).find("NumIndex") != std::string::npos) continue;
        const std::string sibling =
            std::string(l.member).replace(std::string(l.member).find("Floatout"), 8, "Dwordout");
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[1].substr(0, sibling.size() + 2), comment(sibling));
    }
}

TEST(DwordArrayTexts, RegisterOperandsAreReadBeforeTheyAreWritten) {
    // These texts fix the order of moves where an operand's register is also a work register: W1
    // for the offset, W0 for the address and W2:W3 for the value. Signed widening copies the sign
    // with a shift right by 15, so a low word of 0x8080 gives a high word of 0xFFFF; unsigned
    // widening multiplies by 1.
    text_symbols(0);
    // A dword store's index in W2 is kept on the stack while the value fills W2:W3.
    EXPECT_EQ(store_text("put_array_Dwordin_DwordArray_WordIndex", "DV", "UA", "WREG2"),
              program({"Push W2", "Mov.w DV,W2", "Mov.w DVHH,W3", "Pop W1", "Sl.w W1,#2,W1",
                       "Mov.w #UA,W0", "Add.w W1,W0,W0", "Mov.d W2,[W0]"}));
    // A word source in W1 is widened before a byte index is loaded into W1.
    const auto lines = store_text("put_array_Wordin_DwordArray_ByteIndex", "WREG1", "UA", "BV");
    ASSERT_FALSE(lines.empty());
    // Once the source has been widened into W2:W3, W1 is free to take the index; the other order
    // would store the index as the value.
    EXPECT_EQ(lines[0], program({"Mul.UU W1,#1,W2"})[0]);
    // The word index in W0 with a source in W1: the source first, then the index.
    EXPECT_EQ(store_text("put_array_Wordin_DwordArray_WREG0Index", "WREG1", "SA", ""),
              program({"Mov.w W1,W2", "Asr.w W2,#15,W3", "Mov.w W0,W1", "Sl.w W1,#2,W1",
                       "Mov.w #SA,W0", "Add.w W1,W0,W0", "Mov.d W2,[W0]"}));
    // A word in a register takes the signed array's sign: it is widened in W2:W3, so the
    // index copied into W1 stays.
    EXPECT_EQ(store_text("put_array_Wordin_DwordArray_WREG0Index", "WREG4", "SA", ""),
              program({"Mov.w W0,W1", "Mov.w W4,W2", "Asr.w W2,#15,W3", "Sl.w W1,#2,W1",
                       "Mov.w #SA,W0", "Add.w W1,W0,W0", "Mov.d W2,[W0]"}));
    // An unsigned word variable keeps its value in a signed array: zero-extended.
    EXPECT_EQ(store_text("put_array_Wordin_DwordArray_WREG0Index", "WV", "SA", ""),
              program({"Mov.w W0,W1", "Mov.w WV,W0", "Mul.UU W0,#1,W2", "Sl.w W1,#2,W1",
                       "Mov.w #SA,W0", "Add.w W1,W0,W0", "Mov.d W2,[W0]"}));
}

} // namespace
