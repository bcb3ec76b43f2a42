// The float-array element members: their table; runs on the simulator of every source and
// destination kind through every index kind, near and far, with the soft-float routines
// stood in by C++ routines that also spoil the W registers a routine may use, against a C++
// model, the RAM around the array and the other elements checked; the texts of the Part's
// shapes and comment lines, the routines the conversions request, and the report of a
// constant index past the array.

#include "compiler/arrays/Arrays_float.h"

#include "compiler/arrays/Array_element_steps.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/shell/State_creation.h"
#include "support/Declared_signs.h"
#include "support/Emission_fixture.h"
#include "support/Run_generated.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

using declared::load_arguments;
using declared::store_arguments;
using float_array::Index;
using float_array::Member_row;
using float_array::Value;

// The element count is shared by the fixture, the presets and the array check, but the report and
// text tests spell it out as literals: "4" is the first index past the end and "3" the last valid
// one. A change here needs those strings changed too.
constexpr int length = 4;
// The array takes 16 bytes, 0x904 to 0x913, so the sentinels sit right against it at 0x900 and
// 0x914 and the scalars can begin at 0x920.
constexpr int near_base = 0x904;
// Near data memory on these 16-bit parts ends at 0x1FFF, so this base, with its low sentinel at
// 0x2000, puts the whole array just beyond it.
constexpr int far_base = 0x2004;
// Named because two places must agree on it: the fixture places IW here, and the "[W5]" index
// cases load W5 with this address so that the indirect read finds IW.
constexpr int iw_address = 0x936;
// The two sentinels differ from each other and from the element patterns, so a value copied from
// the wrong place does not pass for the right one.
constexpr std::uint32_t low_sentinel = 0xA5C3E1F7;
constexpr std::uint32_t high_sentinel = 0x5A3C1E7F;
// Bit 2 makes the index operand IT.2, which is also how the expected comment lines write it.
constexpr std::uint8_t index_bit = 2;
constexpr std::uint8_t source_bit = 5;
constexpr std::uint8_t dest_bit = 4;

// The array ARF (4 floats) between the sentinels LOW and HIGH, near or far; the scalars
// near. S-names are signed.
std::vector<Fixture_variable> fixture(bool far) {
    // Only the array and its two sentinels move between near and far. The scalars keep their near
    // addresses, so one case table serves both placements.
    const int base = far ? far_base : near_base;
    // LOW is the dword just below element 0 and HIGH the one just above element 3, so a store that
    // is off by one element at either end changes a sentinel.
    return {{"LOW", type_dword, base - 4},
            {"ARF", type_float_array, base, false, length},
            {"HIGH", type_dword, base + 4 * length},
            {"BX", type_byte, 0x920},
            {"SBX", type_byte, 0x921, true},
            {"WX", type_word, 0x922},
            {"SWX", type_word, 0x924, true},
            {"DX", type_dword, 0x928},
            {"SDX", type_dword, 0x92C, true},
            {"FX", type_float, 0x930},
            {"IB", type_byte, 0x934},
            {"IT", type_byte, 0x935},
            {"IW", type_word, iw_address},
            {"BD", type_byte, 0x938},
            {"SBD", type_byte, 0x939, true},
            {"WD", type_word, 0x93A},
            {"SWD", type_word, 0x93C, true},
            {"DD", type_dword, 0x940},
            {"SDD", type_dword, 0x944, true},
            {"FD", type_float, 0x948},
            {"TD", type_byte, 0x94C}};
}

// The tests compare elements as bit patterns, not as floats, so a wrong sign of zero or a wrong
// last bit counts as a difference.
std::uint32_t bits_of(float f) {
    return std::bit_cast<std::uint32_t>(f);
}
float float_of(std::uint32_t bits) {
    return std::bit_cast<float>(bits);
}

// The routines take their operand with the low word in W0 and the high word in W1. The narrow ones
// mask what they read here, so stale upper bits do not reach the result.
std::uint32_t dword_in_w0(sim::Machine& m) {
    return static_cast<std::uint32_t>(m.w(0)) | static_cast<std::uint32_t>(m.w(1)) << 16;
}
// Delivers a routine's 32-bit result in W0:W1, then overwrites W2 to W13 with marks such as 0xDE0C
// for W12. An index or address that the generated code left in one of those registers across the
// call turns into a wild value, and the array check then fails. W14 and W15 keep their contents,
// since the generated code needs its frame and stack pointers after the call.
void result_in_w0(sim::Machine& m, std::uint32_t v) {
    m.set_w(0, static_cast<std::uint16_t>(v));
    m.set_w(1, static_cast<std::uint16_t>(v >> 16));
    // A routine may use the registers below W14: nothing may rely on them across the call.
    for (int n = 2; n <= 13; ++n) m.set_w(n, static_cast<std::uint16_t>(0xDE00 + n));
}

// The soft-float routines the conversions call, in C++.
std::vector<Host_routine> float_routines() {
    // Wraps a plain conversion function as a host routine: read W0:W1, convert, take the float's
    // bits, write W0:W1. The returned lambda holds the function pointer by value, so it stays
    // valid after this helper has returned.
    const auto to_float = [](float (*f)(std::uint32_t)) {
        return [f](sim::Machine& m) { result_in_w0(m, bits_of(f(dword_in_w0(m)))); };
    };
    // The keys are the symbol names the generated code calls. The 8-bit and 16-bit routines cut
    // their argument to its width themselves: for 200 in the low byte the unsigned one gives 200.0
    // and the signed one -56.0.
    return {
        {"__u08_Float32_", to_float([](std::uint32_t v) { return float(v & 0xFF); })},
        {"__s08_Float32_",
         to_float([](std::uint32_t v) { return float(static_cast<std::int8_t>(v & 0xFF)); })},
        {"__u16_Float32_", to_float([](std::uint32_t v) { return float(v & 0xFFFF); })},
        {"__s16_Float32_",
         to_float([](std::uint32_t v) { return float(static_cast<std::int16_t>(v & 0xFFFF)); })},
        {"___floatuisf", to_float([](std::uint32_t v) { return float(v); })},
        {"___floatsisf",
         to_float([](std::uint32_t v) { return float(static_cast<std::int32_t>(v)); })},
        {"___fixsfsi",
         [](sim::Machine& m) {
             // The cast cuts toward zero, so -5.5 becomes -5, or 0xFFFFFFFB. It is defined only
             // for values that fit 32 signed bits, a bound the element values of the signed load
             // cases keep.
             result_in_w0(m, static_cast<std::uint32_t>(
                                 static_cast<std::int32_t>(float_of(dword_in_w0(m)))));
         }},
        // A negative value as ___fixsfsi gives it.
        {"___fixunssfsi",
         [](sim::Machine& m) {
             // Casting a negative float of -1 or below straight to an unsigned type is undefined
             // in C++, hence the way through the signed type. From 0 up the direct cast is used,
             // which also covers values such as 3e9 that a signed dword cannot hold.
             const float f = float_of(dword_in_w0(m));
             result_in_w0(m, f < 0 ? static_cast<std::uint32_t>(static_cast<std::int32_t>(f))
                                   : static_cast<std::uint32_t>(f));
         }},
    };
}

// Finds the table row by the member's full name. The reference points into the table itself, so it
// relies on the table outliving the call.
const Member_row& row_named(const std::string& name) {
    for (const Member_row& row : float_array::member_rows())
        if (name == row.name) return row;
    // A missing name is a non-fatal failure, because a function that returns a value cannot use
    // the fatal form. The first row is returned so that the caller has something valid to go on
    // with.
    ADD_FAILURE() << "no row " << name;
    return float_array::member_rows()[0];
}

// An operand as the member receives it, with its bit number.
struct Operand {
    // The constructor is left implicit so that the case tables can write {"FX"} for a whole
    // variable and {"BX", 5} for one bit of it. Operands without a bit carry 0.
    Operand(const char* text, std::uint8_t bit = 0) : text(text), bit(bit) {}
    std::string text;
    std::uint8_t bit = 0;
};

// Covers every register spelling in the cases, the high-byte form "WREG6H" included. The indirect
// "[W5]" does not match and is handled on its own.
bool is_register_text(const std::string& text) {
    return text.rfind("WREG", 0) == 0;
}
// Turns the compiler's spelling into the simulator's by dropping the four letters: "WREG12" gives
// "W12". A trailing H would stay, so the caller removes it first.
std::string register_name(const std::string& text) {
    return "W" + text.substr(4);
}
// Reads the sign from the fixture's naming rule, so a new variable whose name begins with S must
// be declared signed, and a signed one must begin with S. Register texts and constants come out
// unsigned.
bool is_signed_name(const std::string& text) {
    return text.size() > 1 && text[0] == 'S';
}

// The presets that put index i into the index operand: a byte in a register with a high
// byte beside it, a bit among set neighbours, an indirect index in IW through W5.
std::vector<Preset> index_presets(const Member_row& row, const Operand& index, std::uint32_t i) {
    // The member with its index in W0 takes the whole word, so nothing is set beside it.
    if (row.index == Index::wreg0) return {{"W0", i}};
    if (row.index == Index::bit) {
        const bool in_register = is_register_text(index.text);
        // All bits but the tested one are set, so code that fails to isolate the bit gets a wrong
        // index. For IT.2 the mask is 0xFB: index 0 is preset as 0xFB and index 1 as 0xFF. In a
        // register the neighbours fill all 16 bits, so bit 9 of W4 uses 0xFDFF.
        const std::uint32_t others = (in_register ? 0xFFFFu : 0xFFu) & ~(1u << index.bit);
        return {{in_register ? register_name(index.text) : index.text, (i << index.bit) | others}};
    }
    // The index lies one step away: W5 holds the address of IW and IW holds the index. This test
    // must come before the last return, which would take "[W5]" for a variable's name.
    if (index.text == "[W5]") return {{"W5", iw_address}, {"IW", i}};
    // The high-byte form is looked for before the plain register, since both begin with WREG.
    // Index 3 in "WREG6H" presets W6 with 0x03CD, so reading the low byte by mistake gives 0xCD.
    if (is_register_text(index.text) && index.text.back() == 'H')
        return {{register_name(index.text.substr(0, index.text.size() - 1)), (i << 8) | 0xCD}};
    // A byte index in a register has 0xAB in the high byte, so index 3 is preset as 0xAB03 and
    // must be widened before it is scaled. A word index fills the register.
    if (is_register_text(index.text))
        return {{register_name(index.text), row.index == Index::byte ? (0xAB00 | i) : i}};
    return {{index.text, i}};
}

// The width in bytes of a register operand, used both to preset a source and to read a
// destination. Four bytes mean a register pair. A bit counts as 2 because its register is handled
// as a whole word.
int value_bytes(Value kind) {
    switch (kind) {
    case Value::byte:
        return 1;
    case Value::dword:
    case Value::floating:
        return 4;
    default:
        return 2;
    }
}

// Puts the source value where the member will read it. Constant sources have no place in memory,
// so callers skip this function for them.
std::vector<Preset> source_presets(const Member_row& row, const Operand& source, std::uint32_t v) {
    if (row.value == Value::wreg0) return {{"W0", v}};
    std::uint32_t value = v;
    // As with a bit index, the neighbours are set: for BX.5 a 0 is preset as 0xDF and a 1 as 0xFF,
    // so a conversion of the whole byte instead of the bit shows up.
    if (row.value == Value::bit) value = (v << source.bit) | (0xFFu & ~(1u << source.bit));
    // The width matters here: a float or dword in "WREG0" must fill W0 and W1, while a byte in
    // "WREG4" presets one byte only.
    if (is_register_text(source.text))
        return {{register_name(source.text), value, value_bytes(row.value)}};
    return {{source.text, value}};
}

// The stored element's bits for a source value, converted as the member converts it: W0 by
// the flag, a variable by its own sign (an unsigned one keeps its value under the flag).
std::uint32_t stored_bits(const Member_row& row, const Operand& source, int flag, std::uint32_t v) {
    const bool sign = is_signed_name(source.text);
    switch (row.value) {
    case Value::wreg0:
        // W0 carries no declaration, so the flag alone decides: 40000 is stored as 40000.0 under
        // flag 0 and as -25536.0 under flag 1.
        return bits_of(flag == 1 ? float(static_cast<std::int16_t>(v)) : float(v & 0xFFFF));
    case Value::byte:
        // With 200 as the source, SBX gives -56.0 and BX gives 200.0.
        return bits_of(sign ? float(static_cast<std::int8_t>(v)) : float(v & 0xFF));
    case Value::word:
        return bits_of(sign ? float(static_cast<std::int16_t>(v)) : float(v & 0xFFFF));
    case Value::dword:
        // A float has 24 significant bits, so the source 123456789 is stored as 123456792.0. The
        // model and the stood-in routine round by the same C++ conversion and therefore agree.
        return bits_of(sign ? float(static_cast<std::int32_t>(v)) : float(v));
    case Value::bit:
        return bits_of(float(v & 1));
    default:
        // A float source is moved without conversion, so its bits must arrive unchanged.
        return v;
    }
}

// Each integer list has a value with the top bit of its width set (200, 40000, 0x80000000), for
// which signed and unsigned conversion differ. The order counts: the constant-index cases use only
// the last entry.
std::vector<std::uint32_t> source_values(Value kind) {
    switch (kind) {
    case Value::byte:
        return {0, 1, 200};
    case Value::bit:
        return {0, 1};
    case Value::dword:
        return {0, 1, 0x80000000, 123456789};
    case Value::floating:
        // Zero, 1.0, minus pi and the largest finite float, given as bit patterns because the move
        // is checked bit for bit.
        return {0, 0x3F800000, 0xC0490FDB, 0x7F7FFFFF};
    default:
        return {0, 1, 40000};
    }
}

// The first and last elements lie against the sentinels, and element 1 shows a wrong scale:
// without the factor 4 its address would fall inside element 0. A bit can select only elements 0
// and 1.
std::vector<std::uint32_t> index_values(Index kind) {
    if (kind == Index::bit) return {0, 1};
    return {0, 1, length - 1};
}

// Gives each element its own content before a run: element 1 holds 0x41110203 and element 3 holds
// 0x41130609. The three low bytes differ from element to element, so a stray or partial write is
// seen.
std::uint32_t untouched_element(int k) {
    return 0x41100000u + 0x00010203u * static_cast<std::uint32_t>(k);
}

// The full starting state of the guarded memory. It goes first in each list so that a later entry
// can replace one element, and repeating it for each run wipes out what the run before has stored.
std::vector<Preset> array_presets() {
    std::vector<Preset> p = {{"LOW", low_sentinel}, {"HIGH", high_sentinel}};
    for (int k = 0; k < length; ++k)
        p.push_back({"ARF_" + std::to_string(k), untouched_element(k)});
    return p;
}

// The array after a run: element i holds `element`, the others and the sentinels unchanged.
void expect_array(Generated_program& p, std::uint32_t i, std::uint32_t element,
                  const std::string& what) {
    // The sentinels are compared first, then each of the four elements by its own symbol, ARF_0 to
    // ARF_3. A store to a neighbouring element therefore fails twice, once where the value is
    // missing and once where it landed.
    EXPECT_EQ(p.read("LOW"), low_sentinel) << what;
    EXPECT_EQ(p.read("HIGH"), high_sentinel) << what;
    for (int k = 0; k < length; ++k)
        EXPECT_EQ(p.read("ARF_" + std::to_string(k)),
                  static_cast<std::uint32_t>(k) == i ? element : untouched_element(k))
            << what << " element " << k;
}

// Keeps the order of both lists, on which the load presets depend.
void append(std::vector<Preset>& to, const std::vector<Preset>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

// ---- Stores ----

struct Store_case {
    // One store to run: the member's full name, the operands as the compiler would pass them, and
    // the flag that makes a value in W0 signed when it is 1.
    const char* member;
    Operand source;
    Operand index;
    int flag = 0;
};

// Generates the code for one case, runs it on the simulator for several indexes and values, and
// compares the whole array with the model after each run. Registers and variables can be preset
// between runs, so one program serves them all; a constant index is part of the program and needs
// a program for each value.
void run_store_case(const Store_case& c, bool far) {
    const Member_row& row = row_named(c.member);
    const std::string what = std::string(c.member) + " " + c.source.text + " [" + c.index.text +
                             "] flag " + std::to_string(c.flag) + (far ? " far" : " near");
    if (row.index == Index::num) {
        // The index is the program's own text: one program stores into 0, 1 and the last.
        for (std::uint32_t i : index_values(Index::num)) {
            // One source value is enough for each generated program; the last in the list is taken
            // as the most telling, for instance 40000 for a word. For a constant source the value
            // goes unused.
            const std::uint32_t v = source_values(row.value).back();
            auto p = run_generated(
                fixture(far),
                [&] {
                    // The index text of the case is replaced here by the number of this round,
                    // with bit number 0.
                    call_member(c.member, store_arguments(c.source.text, c.source.bit, "ARF",
                                                          std::to_string(i), 0, c.flag));
                },
                [&] {
                    std::vector<Preset> presets = array_presets();
                    // A constant source is already in the program, so there is nothing to preset
                    // for it.
                    if (row.value != Value::num) append(presets, source_presets(row, c.source, v));
                    return presets;
                }(),
                float_routines());
            // For a constant source the expected bits come from the C++ parse of the same text:
            // "1.5e3" must be stored as the bits of 1500.0.
            const std::uint32_t expected = row.value == Value::num
                                               ? bits_of(std::stof(c.source.text))
                                               : stored_bits(row, c.source, c.flag, v);
            expect_array(*p, i, expected, what + " index " + std::to_string(i));
        }
        return;
    }
    // The member is emitted once here and the resulting program is run again for every index and
    // value below.
    Generated_program p(
        fixture(far),
        [&] {
            call_member(c.member, store_arguments(c.source.text, c.source.bit, "ARF", c.index.text,
                                                  c.index.bit, c.flag));
        },
        float_routines());
    // A constant source has no values to go through. The single 0 makes the inner loop run once
    // per index and shows up only in the failure message.
    const std::vector<std::uint32_t> values =
        row.value == Value::num ? std::vector<std::uint32_t>{0} : source_values(row.value);
    for (std::uint32_t i : index_values(row.index))
        for (std::uint32_t v : values) {
            // The presets are built afresh for every run, because the last run has changed one
            // element and may have changed the registers that held the index or the source.
            std::vector<Preset> presets = array_presets();
            append(presets, index_presets(row, c.index, i));
            if (row.value != Value::num) append(presets, source_presets(row, c.source, v));
            p.run(presets);
            const std::uint32_t expected = row.value == Value::num
                                               ? bits_of(std::stof(c.source.text))
                                               : stored_bits(row, c.source, c.flag, v);
            expect_array(p, i, expected,
                         what + " index " + std::to_string(i) + " value " + std::to_string(v));
        }
}

const Operand ib{"IB"};
const Operand it{"IT", index_bit};
const Operand iw{"IW"};
const Operand num_index{"0"}; // the constant-index cases run 0, 1 and the last

// These stores move or load the float without a conversion routine, so the risk lies in register
// overlap: value, index and address all pass through W0 to W3. The cases put operands in just
// those registers.
TEST(FloatArrayStores, FloatSourcesAndConstantsRunNearAndFar) {
    register_generator_members();
    const Store_case cases[] = {
        {"put_array_Floatin_FloatArray_ByteIndex", {"FX"}, ib},
        {"put_array_Floatin_FloatArray_BitIndex", {"FX"}, it},
        {"put_array_Floatin_FloatArray_WordIndex", {"FX"}, iw},
        {"put_array_Floatin_FloatArray_WordIndex", {"FX"}, {"WREG12"}},
        {"put_array_Floatin_FloatArray_NumIndex", {"FX"}, num_index},
        // The expression result in W0:W1 goes to W2:W3 before W0 and W1 take the index.
        {"put_array_Floatin_FloatArray_ByteIndex", {"WREG0"}, ib},
        {"put_array_Floatin_FloatArray_WordIndex", {"WREG0"}, {"WREG13"}},
        {"put_array_Floatin_FloatArray_WordIndex", {"WREG0"}, {"WREG4"}},
        // An index in W2 or W3, which the value's move writes, and one through W5.
        {"put_array_Floatin_FloatArray_WordIndex", {"FX"}, {"WREG2"}},
        {"put_array_Floatin_FloatArray_WordIndex", {"WREG0"}, {"WREG3"}},
        {"put_array_Floatin_FloatArray_WordIndex", {"FX"}, {"[W5]"}},
        {"put_array_Floatin_FloatArray_NumIndex", {"WREG0"}, num_index},
        {"put_array_Numin_FloatArray_ByteIndex", {"-2.5"}, ib},
        {"put_array_Numin_FloatArray_BitIndex", {"3"}, it},
        {"put_array_Numin_FloatArray_WordIndex", {"1.5e3"}, iw},
        {"put_array_Numin_FloatArray_WordIndex", {"-0.125"}, {"WREG12"}},
        {"put_array_Numin_FloatArray_WordIndex", {"7"}, {"WREG2"}},
        {"put_array_Numin_FloatArray_NumIndex", {"-2.5"}, num_index},
    };
    // Every case runs in both placements, so the address must come out right on both sides of the
    // near limit.
    for (bool far : {false, true})
        for (const Store_case& c : cases) run_store_case(c, far);
}

// Each source kind that needs a conversion is stored through each index kind. As the stood-in
// routines spoil W2 to W13, an index in a register such as W13, or an address in W5, survives only
// if the code saves it or uses it before the call.
TEST(FloatArrayStores, ConvertedSourcesRunWithTheRoutinesStoodIn) {
    register_generator_members();
    const Store_case cases[] = {
        {"put_array_WREG0in_FloatArray_ByteIndex", {"WREG0"}, ib},
        {"put_array_WREG0in_FloatArray_BitIndex", {"WREG0"}, it},
        {"put_array_WREG0in_FloatArray_WordIndex", {"WREG0"}, {"WREG13"}, 1},
        {"put_array_WREG0in_FloatArray_WordIndex", {"WREG0"}, iw},
        {"put_array_WREG0in_FloatArray_NumIndex", {"WREG0"}, num_index, 1},
        {"put_array_Bytein_FloatArray_ByteIndex", {"BX"}, ib},
        {"put_array_Bytein_FloatArray_ByteIndex", {"BX"}, ib, 1},
        {"put_array_Bytein_FloatArray_BitIndex", {"SBX"}, it},
        {"put_array_Bytein_FloatArray_WordIndex", {"BX"}, {"WREG12"}},
        {"put_array_Bytein_FloatArray_WordIndex", {"WREG4"}, {"WREG13"}},
        {"put_array_Bytein_FloatArray_NumIndex", {"SBX"}, num_index},
        {"put_array_Bitin_FloatArray_ByteIndex", {"BX", source_bit}, ib},
        {"put_array_Bitin_FloatArray_ByteIndex", {"BX", source_bit}, {"WREG6"}},
        {"put_array_Bitin_FloatArray_ByteIndex", {"WREG1", 3}, ib},
        {"put_array_Bitin_FloatArray_BitIndex", {"BX", source_bit}, it},
        {"put_array_Bitin_FloatArray_BitIndex", {"BX", source_bit}, {"WREG4", 9}},
        {"put_array_Bitin_FloatArray_WordIndex", {"BX", source_bit}, {"WREG13"}},
        {"put_array_Bitin_FloatArray_NumIndex", {"BX", source_bit}, num_index},
        {"put_array_Wordin_FloatArray_WREG0Index", {"WX"}, {"WREG0"}},
        {"put_array_Wordin_FloatArray_WREG0Index", {"SWX"}, {"WREG0"}},
        {"put_array_Wordin_FloatArray_ByteIndex", {"WX"}, ib},
        {"put_array_Wordin_FloatArray_ByteIndex", {"WX"}, ib, 1},
        {"put_array_Wordin_FloatArray_ByteIndex", {"WX"}, {"WREG7"}},
        {"put_array_Wordin_FloatArray_ByteIndex", {"SWX"}, {"WREG6H"}},
        {"put_array_Wordin_FloatArray_BitIndex", {"SWX"}, it},
        {"put_array_Wordin_FloatArray_WordIndex", {"WX"}, iw},
        {"put_array_Wordin_FloatArray_WordIndex", {"WREG12"}, {"WREG13"}},
        {"put_array_Wordin_FloatArray_WordIndex", {"WREG4"}, {"WREG2"}},
        {"put_array_Wordin_FloatArray_WordIndex", {"WX"}, {"[W5]"}},
        {"put_array_Wordin_FloatArray_NumIndex", {"WX"}, num_index, 1},
        {"put_array_Dwordin_FloatArray_ByteIndex", {"DX"}, ib},
        {"put_array_Dwordin_FloatArray_BitIndex", {"SDX"}, it},
        {"put_array_Dwordin_FloatArray_WordIndex", {"DX"}, {"WREG13"}, 1},
        {"put_array_Dwordin_FloatArray_WordIndex", {"WREG0"}, {"WREG12"}},
        {"put_array_Dwordin_FloatArray_WordIndex", {"SDX"}, iw},
        {"put_array_Dwordin_FloatArray_NumIndex", {"SDX"}, num_index},
    };
    for (const Store_case& c : cases) run_store_case(c, false);
    // The far runs take a selection with at least one case for each converted source kind, mainly
    // those whose index must be kept across the call.
    const Store_case far_cases[] = {
        {"put_array_WREG0in_FloatArray_WordIndex", {"WREG0"}, {"WREG13"}, 1},
        {"put_array_Bytein_FloatArray_WordIndex", {"BX"}, {"WREG12"}},
        {"put_array_Bytein_FloatArray_NumIndex", {"SBX"}, num_index},
        {"put_array_Bitin_FloatArray_ByteIndex", {"BX", source_bit}, {"WREG6"}},
        {"put_array_Wordin_FloatArray_WordIndex", {"WREG12"}, {"WREG13"}},
        {"put_array_Wordin_FloatArray_NumIndex", {"WX"}, num_index, 1},
        {"put_array_Dwordin_FloatArray_WordIndex", {"DX"}, {"WREG13"}, 1},
    };
    for (const Store_case& c : far_cases) run_store_case(c, true);
}

// ---- Loads ----

struct Load_case {
    // One load to run. The destination carries a bit number for the bit members, and flag 1 stands
    // for a unit whose values are signed.
    const char* member;
    Operand index;
    Operand dest;
    int flag = 0;
};

// Gives element values that the destination can hold, since the C++ model's casts are undefined
// outside the target's range. Fractions check that the conversion cuts instead of rounding, and
// the last entry is the one used with a constant index.
std::vector<float> element_values(const Member_row& row, bool sign) {
    switch (row.value) {
    case Value::bit:
        // A bit takes the lowest bit of the whole part, so these give 0, 1, 0 and 1. The 3.5 and
        // the 2.0 tell that rule from a test for nonzero.
        return {0.0f, 1.0f, 2.0f, 3.5f};
    case Value::byte:
        // The signed list has -5.5, which must arrive in a byte as 0xFB. The unsigned list goes up
        // to 255, beyond what a signed byte holds.
        return sign ? std::vector<float>{0.0f, 3.75f, -5.5f, 127.0f}
                    : std::vector<float>{0.0f, 3.75f, 200.0f, 255.0f};
    case Value::word:
        return sign ? std::vector<float>{1.0f, -300.25f, 32767.0f}
                    : std::vector<float>{1.0f, 40000.5f, 65535.0f};
    case Value::dword:
        // The lowest signed dword value is exact as a float, and 3e9 fits only an unsigned dword,
        // so each list reaches into the range that belongs to its sign alone.
        return sign ? std::vector<float>{1.0f, -70000.5f, -2147483648.0f}
                    : std::vector<float>{1.0f, 70000.5f, 3e9f};
    default:
        return {0.0f, -1.0f, 3.1415926f, -3.4e38f};
    }
}

// The destination's value for an element, converted as the member converts it.
std::uint32_t loaded_value(const Member_row& row, bool sign, float f) {
    // Only an integer destination converts: a float one keeps values no integer holds.
    if (row.value != Value::byte && row.value != Value::word && row.value != Value::dword &&
        row.value != Value::bit)
        return bits_of(f);
    // The float is first cut to a 32-bit whole number and then narrowed by the mask. For a signed
    // word, -300.25 becomes -300, or 0xFFFFFED4, and the mask leaves 0xFED4.
    const std::uint32_t whole = sign ? static_cast<std::uint32_t>(static_cast<std::int32_t>(f))
                                     : static_cast<std::uint32_t>(f);
    switch (row.value) {
    case Value::byte:
        return whole & 0xFF;
    case Value::word:
        return whole & 0xFFFF;
    case Value::dword:
        return whole;
    case Value::bit:
        // The parity of the whole part: 3.5 is cut to 3 and gives 1, while 2.0 gives 0.
        return static_cast<std::uint32_t>(f) & 1;
    default:
        return bits_of(f);
    }
}

// A register destination is read at the width of the value: one byte, one word, or a pair for a
// dword or float. A variable's width is known from its declaration.
std::uint32_t read_dest(Generated_program& p, const Member_row& row, const Operand& dest) {
    if (is_register_text(dest.text))
        return p.read(register_name(dest.text), value_bytes(row.value));
    return p.read(dest.text);
}

// The content of a bit's byte before the load. Bit 4, the destination in these cases, is clear in
// 0xA5, so loading 1 must give 0xB5 and loading 0 must leave 0xA5, with the other seven bits kept
// either way.
constexpr std::uint32_t dest_noise = 0xA5;

// The counterpart of the store runner: it sets element i, runs the load and compares the
// destination with the model, again with one program per index when the index is a constant.
void run_load_case(const Load_case& c, bool far) {
    const Member_row& row = row_named(c.member);
    // Flag 1 selects the signed values for an unsigned destination as well. BD is then given -5.5
    // and must hold 0xFB, which works because the unsigned routine passes negative values through
    // the signed conversion.
    const bool sign = row.value != Value::bit && row.value != Value::floating &&
                      (c.flag == 1 || is_signed_name(c.dest.text));
    const std::string what = std::string(c.member) + " [" + c.index.text + "] " + c.dest.text +
                             " flag " + std::to_string(c.flag) + (far ? " far" : " near");
    // The sentinels are checked after a load too, since a load must leave the memory around the
    // array as it was.
    const auto check = [&](Generated_program& p, std::uint32_t i, float f) {
        const std::string at = what + " index " + std::to_string(i) + " value " + std::to_string(f);
        EXPECT_EQ(p.read("LOW"), low_sentinel) << at;
        EXPECT_EQ(p.read("HIGH"), high_sentinel) << at;
        const std::uint32_t expected = loaded_value(row, sign, f);
        // A bit is checked through its whole byte, so a load that disturbs a neighbouring bit
        // fails as well.
        if (row.value == Value::bit)
            EXPECT_EQ(p.read(c.dest.text),
                      (dest_noise & ~(1u << c.dest.bit)) | (expected << c.dest.bit))
                << at;
        else
            EXPECT_EQ(read_dest(p, row, c.dest), expected) << at;
    };
    const auto presets_for = [&](std::uint32_t i, float f) {
        std::vector<Preset> presets = array_presets();
        // This element now appears twice in the list, first with its filler and then with the
        // value under test. The later entry has to win, so it must follow the array presets.
        presets.push_back({"ARF_" + std::to_string(i), bits_of(f)});
        // Only the bit members need a known destination beforehand, because they alone keep a part
        // of what was there.
        if (row.value == Value::bit) presets.push_back({c.dest.text, dest_noise});
        return presets;
    };
    // Builds the emitting function for one index text. The text is captured by value because the
    // parameter is gone when the returned lambda runs; the case is captured by reference and lives
    // as long as the runner.
    const auto call = [&](const std::string& index) {
        return [&c, index] {
            call_member(c.member,
                        load_arguments("ARF", index, c.index.bit, c.dest.text, c.dest.bit, c.flag));
        };
    };
    if (row.index == Index::num) {
        // With a constant index only the last element value is tried, as each round has to
        // generate a program of its own.
        for (std::uint32_t i : index_values(Index::num)) {
            const float f = element_values(row, sign).back();
            auto p = run_generated(fixture(far), call(std::to_string(i)), presets_for(i, f),
                                   float_routines());
            check(*p, i, f);
        }
        return;
    }
    Generated_program p(fixture(far), call(c.index.text), float_routines());
    for (std::uint32_t i : index_values(row.index))
        for (float f : element_values(row, sign)) {
            std::vector<Preset> presets = presets_for(i, f);
            // The index goes in last, after the array and the destination's noise. None of the
            // cases shares a variable between index and destination.
            append(presets, index_presets(row, c.index, i));
            p.run(presets);
            check(p, i, f);
        }
}

// Float destinations need no conversion, so these cases are about where the pair ends up: in a
// variable, in W0, in an even or odd register, or in W4 while W4 also holds the index, which must
// be used up before the result is written.
TEST(FloatArrayLoads, FloatDestinationsRunNearAndFar) {
    register_generator_members();
    const Load_case cases[] = {
        {"get_array_FloatArray_ByteIndex_Floatout", ib, {"FD"}},
        {"get_array_FloatArray_BitIndex_Floatout", it, {"FD"}},
        {"get_array_FloatArray_NumIndex_Floatout", num_index, {"FD"}},
        {"get_array_FloatArray_NumIndex_Floatout", num_index, {"WREG2"}},
        {"get_array_FloatArray_WordIndex_Floatout", iw, {"FD"}},
        {"get_array_FloatArray_WordIndex_Floatout", {"WREG12"}, {"FD"}},
        {"get_array_FloatArray_WordIndex_Floatout", {"[W5]"}, {"FD"}},
        {"get_array_FloatArray_WordIndex_Floatout", {"WREG4"}, {"WREG4"}},
        {"get_array_FloatArray_WordIndex_Floatout", iw, {"WREG0"}},
        {"get_array_FloatArray_WordIndex_Floatout", {"WREG13"}, {"WREG3"}},
        {"get_array_FloatArray_ByteIndex_Floatout", {"WREG6"}, {"WREG2"}},
    };
    for (bool far : {false, true})
        for (const Load_case& c : cases) run_load_case(c, far);
}

// Here the conversion comes after the element is read, so the index needs no saving. What is
// checked is that the sign follows the destination and the flag, and that the result reaches a
// variable, a register pair or a single bit.
TEST(FloatArrayLoads, ConvertedDestinationsRunWithTheRoutinesStoodIn) {
    register_generator_members();
    const Operand td{"TD", dest_bit};
    const Load_case cases[] = {
        {"get_array_FloatArray_ByteIndex_Byteout", ib, {"BD"}},
        {"get_array_FloatArray_ByteIndex_Byteout", ib, {"BD"}, 1},
        {"get_array_FloatArray_ByteIndex_Bitout", ib, td},
        {"get_array_FloatArray_ByteIndex_Wordout", ib, {"SWD"}},
        {"get_array_FloatArray_ByteIndex_Dwordout", ib, {"DD"}},
        {"get_array_FloatArray_NumIndex_Byteout", num_index, {"SBD"}},
        {"get_array_FloatArray_NumIndex_Bitout", num_index, td},
        {"get_array_FloatArray_NumIndex_Wordout", num_index, {"WD"}},
        {"get_array_FloatArray_NumIndex_Dwordout", num_index, {"DD"}, 1},
        {"get_array_FloatArray_BitIndex_Byteout", it, {"BD"}},
        {"get_array_FloatArray_BitIndex_Bitout", it, td},
        {"get_array_FloatArray_BitIndex_Wordout", it, {"WD"}, 1},
        {"get_array_FloatArray_BitIndex_Dwordout", it, {"SDD"}},
        {"get_array_FloatArray_WordIndex_Byteout", {"WREG12"}, {"BD"}},
        {"get_array_FloatArray_WordIndex_Bitout", {"[W5]"}, td},
        {"get_array_FloatArray_WordIndex_Wordout", iw, {"WD"}},
        {"get_array_FloatArray_WordIndex_Wordout", {"WREG2"}, {"WREG4"}, 1},
        {"get_array_FloatArray_WordIndex_Dwordout", {"WREG13"}, {"WREG2"}},
        {"get_array_FloatArray_WordIndex_Dwordout", {"[W5]"}, {"SDD"}},
    };
    for (const Load_case& c : cases) run_load_case(c, false);
    // The far selection has one case for each kind of converted destination and goes through byte,
    // constant, word-register and indirect indexes.
    const Load_case far_cases[] = {
        {"get_array_FloatArray_ByteIndex_Byteout", ib, {"BD"}},
        {"get_array_FloatArray_NumIndex_Bitout", num_index, td},
        {"get_array_FloatArray_NumIndex_Wordout", num_index, {"SWD"}},
        {"get_array_FloatArray_WordIndex_Byteout", {"WREG12"}, {"BD"}},
        {"get_array_FloatArray_WordIndex_Dwordout", {"[W5]"}, {"SDD"}},
    };
    for (const Load_case& c : far_cases) run_load_case(c, true);
}

// ---- The table ----

TEST(FloatArrayTable, FortyNineMembersEachOnceAndRegistered) {
    register_generator_members();
    const auto rows = float_array::member_rows();
    // The count is 7 sources times 4 indexes, plus the one store with its index in W0, plus 4
    // indexes times 5 destinations: 28 + 1 + 20 = 49.
    EXPECT_EQ(rows.size(), 49u);
    std::set<std::string> names;
    const char* const sources[] = {"WREG0", "Byte", "Num", "Bit", "Word", "Dword", "Float"};
    const char* const indexes[] = {"Byte", "Num", "Bit", "Word"};
    const char* const dests[] = {"Byte", "Bit", "Word", "Dword", "Float"};
    for (const char* s : sources)
        for (const char* i : indexes)
            names.insert(std::string("put_array_") + s + "in_FloatArray_" + i + "Index");
    // The index in W0 exists for word sources only, so this name stands outside the loops.
    names.insert("put_array_Wordin_FloatArray_WREG0Index");
    for (const char* i : indexes)
        for (const char* d : dests)
            names.insert(std::string("get_array_FloatArray_") + i + "Index_" + d + "out");
    std::set<std::string> row_names;
    for (const Member_row& row : rows) {
        row_names.insert(std::string(row.name.text));
        // A row in the table is of no use unless the member can also be found by name in the
        // registry, so each one is looked up there.
        EXPECT_TRUE(member_registered(row.name)) << row.name;
    }
    // A set drops duplicates, so this comparison alone would accept a row listed twice. Together
    // with the count of 49 it proves that each name occurs exactly once.
    EXPECT_EQ(row_names, names);
    // The index register and the register form, as the stores differ in them.
    EXPECT_EQ(row_named("put_array_Dwordin_FloatArray_WordIndex").index_register, 0);
    EXPECT_FALSE(row_named("put_array_Dwordin_FloatArray_WordIndex").register_form);
    EXPECT_EQ(row_named("put_array_Bytein_FloatArray_WordIndex").index_register, 1);
    EXPECT_TRUE(row_named("put_array_Bytein_FloatArray_WordIndex").register_form);
    // A bit source has its index read before the conversion and kept on the stack, as the text
    // test below shows; the other converted stores read a variable index afterwards.
    EXPECT_TRUE(row_named("put_array_Bitin_FloatArray_ByteIndex").index_first);
}

// ---- Texts ----

void text_symbols() {
    declare_fixture(fixture(false));
    register_generator_members();
    optimiser_level = 0;
    show_expression_parts = 1;
}

// Returns the lines one store emits, with the array fixed to ARF. Nothing is run, so registers and
// variables need no presets.
std::vector<std::string> store_text(const std::string& member, const Operand& source,
                                    const Operand& index, int flag = 0) {
    return emitted([&] {
        call_member(member,
                    store_arguments(source.text, source.bit, "ARF", index.text, index.bit, flag));
    });
}

std::vector<std::string> load_text(const std::string& member, const Operand& index,
                                   const Operand& dest, int flag = 0) {
    return emitted([&] {
        call_member(member,
                    load_arguments("ARF", index.text, index.bit, dest.text, dest.bit, flag));
    });
}

// Strings together expected pieces in emission order. The conversion and move pieces come from the
// emitters themselves, so these tests pin the order of the steps and the address arithmetic and
// leave the text of a conversion to its own emitter.
std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The order is fixed: the value is converted into W2:W3 first, then the index is read into W1,
// shifted left by 2 for 4-byte elements and added to the base in W0. Reading the index first would
// leave it exposed to the routine.
TEST(FloatArrayTexts, TheWordStoreThroughAByteIndexWithItsComment) {
    text_symbols();
    EXPECT_EQ(
        store_text("put_array_Wordin_FloatArray_ByteIndex", {"WX"}, ib),
        joined({{"; put_array_wordin_floatarray_byteindex wx,arf,[ib]"},
                emitted([] { convert_word_to_float("WX", "WREG2", false); }),
                emitted([] { move_byte_to_word("IB", "WREG1", Move_signs{}); }),
                program({"Sl.w W1,#2,W1", "Mov.w #ARF,W0", "Add.w W1,W0,W0", "Mov.d W2,[W0]"})}));
    // Flag 1 changes only the conversion step, which now takes the declared sign of WX into
    // account; the index and address lines stay the same.
    EXPECT_EQ(
        store_text("put_array_Wordin_FloatArray_ByteIndex", {"WX"}, ib, 1),
        joined({{"; put_array_wordin_floatarray_byteindex wx,arf,[ib]"},
                emitted([] { convert_word_to_float_signed("WX", "WREG2", declared_sign("WX")); }),
                emitted([] { move_byte_to_word("IB", "WREG1", Move_signs{}); }),
                program({"Sl.w W1,#2,W1", "Mov.w #ARF,W0", "Add.w W1,W0,W0", "Mov.d W2,[W0]"})}));
    // With the switch off the comment line is gone and the conversion's first instruction leads.
    show_expression_parts = 0;
    const auto plain = store_text("put_array_Wordin_FloatArray_ByteIndex", {"WX"}, ib);
    // This has to be a fatal check, because front() on an empty vector is undefined.
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(plain.front(), emitted([] { convert_word_to_float("WX", "WREG2", false); }).front());
}

// The comment line holds the member and its operands in lower case, with the index in brackets.
// The bit number of a bit index depends on the source: WREG0 and byte stores write [it.2], word
// and bit stores write [it]. A bit source shows its number, a bit destination does not.
TEST(FloatArrayTexts, CommentForms) {
    text_symbols();
    const struct {
        std::string member;
        // For a store these are the source and the index; for a load they are the index and the
        // destination, in the order of the helper called.
        Operand a, b;
        bool load;
        std::string comment;
    } cases[] = {
        {"put_array_WREG0in_FloatArray_BitIndex",
         {"WREG0"},
         it,
         false,
         "; put_array_wreg0in_floatarray_bitindex wreg0,arf,[it.2]"},
        {"put_array_Bytein_FloatArray_BitIndex",
         {"BX"},
         it,
         false,
         "; put_array_bytein_floatarray_bitindex bx,arf,[it.2]"},
        {"put_array_Wordin_FloatArray_BitIndex",
         {"WX"},
         it,
         false,
         "; put_array_wordin_floatarray_bitindex wx,arf,[it]"},
        {"put_array_Bitin_FloatArray_BitIndex",
         {"BX", 5},
         it,
         false,
         "; put_array_bitin_floatarray_bitindex bx.5,arf,[it]"},
        {"put_array_Wordin_FloatArray_WREG0Index",
         {"WX"},
         {"WREG0"},
         false,
         "; put_array_wordin_floatarray_wreg0index wx,arf,[wreg0]"},
        {"put_array_Numin_FloatArray_NumIndex",
         {"1.5"},
         {"2"},
         false,
         "; put_array_numin_floatarray_numindex 1.5,arf,[2]"},
        {"get_array_FloatArray_BitIndex_Bitout",
         it,
         {"TD", 4},
         true,
         "; get_array_floatarray_bitindex_bitout arf,[it.2],td"},
        {"get_array_FloatArray_WordIndex_Floatout",
         {"[W5]"},
         {"FD"},
         true,
         "; get_array_floatarray_wordindex_floatout arf,[[w5]],fd"},
    };
    for (const auto& c : cases) {
        const auto lines = c.load ? load_text(c.member, c.a, c.b) : store_text(c.member, c.a, c.b);
        ASSERT_FALSE(lines.empty()) << c.member;
        EXPECT_EQ(lines.front(), c.comment);
    }
}

// Shows when a register index may stay where it is. Without a routine call the shift reads W12
// directly; with one, the word is pushed before the conversion and popped after it.
TEST(FloatArrayTexts, RegisterIndexesScaledInPlaceOrKeptAcrossTheCall) {
    text_symbols();
    show_expression_parts = 0;
    // The common end of most stores: base into W0, scaled index added, and the pair W2:W3 written
    // through W0.
    const auto tail = program({"Mov.w #ARF,W0", "Add.w W1,W0,W0", "Mov.d W2,[W0]"});
    // A float move and a constant read W12 in place.
    EXPECT_EQ(store_text("put_array_Floatin_FloatArray_WordIndex", {"FX"}, {"WREG12"}),
              joined({emitted([] { move_float_to_float("FX", "WREG2"); }),
                      program({"Sl.w W12,#2,W1"}), tail}));
    // A constant is loaded into W0:W1, which would destroy an address held there. The address is
    // therefore finished first, in W2, and the roles of the two pairs are swapped in the final
    // move.
    EXPECT_EQ(
        store_text("put_array_Numin_FloatArray_WordIndex", {"1.5"}, {"WREG12"}),
        joined({program({"Sl.w W12,#2,W1", "Mov.w #ARF,W0", "Add.w W1,W0,W2"}),
                emitted([] { load_float_constant("1.5", "WREG0"); }), program({"Mov.d W0,[W2]"})}));
    // A conversion calls a routine: the register's word is kept on the stack across it.
    EXPECT_EQ(store_text("put_array_Wordin_FloatArray_WordIndex", {"WX"}, {"WREG13"}),
              joined({program({"Push.w W13"}),
                      emitted([] { convert_word_to_float("WX", "WREG2", false); }),
                      program({"Pop.w W1", "Sl.w W1,#2,W1"}), tail}));
    // The dword store pops its index into W0, where the word store uses W1; the shift then puts
    // the scaled index into W1 for both, so the end is the same.
    EXPECT_EQ(store_text("put_array_Dwordin_FloatArray_WordIndex", {"DX"}, {"WREG13"}),
              joined({program({"Push.w W13"}),
                      emitted([] { convert_dword_to_float("DX", "WREG2", false); }),
                      program({"Pop.w W0", "Sl.w W0,#2,W1"}), tail}));
    // A variable index is read after the conversion, as moved into its register.
    EXPECT_EQ(store_text("put_array_Dwordin_FloatArray_WordIndex", {"DX"}, iw),
              joined({emitted([] { convert_dword_to_float("DX", "WREG2", false); }),
                      emitted([] { move_word_to_word("IW", "WREG0"); }), program({"Sl.w W0,#2,W1"}),
                      tail}));
    // The index in W0, and a bit source's byte index, kept on the stack.
    EXPECT_EQ(store_text("put_array_Wordin_FloatArray_WREG0Index", {"WX"}, {"WREG0"}),
              joined({program({"Push.w W0"}),
                      emitted([] { convert_word_to_float("WX", "WREG2", false); }),
                      program({"Pop.w W1", "Sl.w W1,#2,W1"}), tail}));
    // Unlike the word store, this one widens the byte index into W1 before the conversion, and the
    // push and pop carry it across the call even though it came from a variable.
    EXPECT_EQ(
        store_text("put_array_Bitin_FloatArray_ByteIndex", {"BX", 5}, ib),
        joined({emitted([] { move_byte_to_word("IB", "WREG1", Move_signs{}); }),
                program({"Push.w W1"}), emitted([] { convert_bit_to_float("BX", 5, "WREG2"); }),
                program({"Pop.w W1", "Sl.w W1,#2,W1"}), tail}));
}

// Loads form the address in W0 as stores do and then read the element over it with mov.d [W0],W0.
// That is possible because the address is no longer needed once the pair has been read.
TEST(FloatArrayTexts, LoadIndexFormsAndTheFloatDestinationInARegisterPair) {
    text_symbols();
    show_expression_parts = 0;
    const auto address = program({"Mov.w #ARF,W0", "Add.w W1,W0,W0"});
    EXPECT_EQ(
        load_text("get_array_FloatArray_WordIndex_Floatout", {"[W5]"}, {"FD"}),
        joined({program({"Mov.w [W5],W1", "Sl.w W1,#2,W1"}), address, program({"mov.d [W0],W0"}),
                emitted([] { move_float_to_float("WREG0", "FD"); })}));
    // An even register can take the pair straight from memory, which saves the way through W0.
    EXPECT_EQ(load_text("get_array_FloatArray_WordIndex_Floatout", {"WREG12"}, {"WREG2"}),
              joined({program({"Sl.w W12,#2,W1"}), address, program({"mov.d [W0],W2"})}));
    // mov.d needs an even register as the start of its pair, so for W3 the element is read into
    // W0:W1 and moved on from there.
    EXPECT_EQ(load_text("get_array_FloatArray_WordIndex_Floatout", {"WREG12"}, {"WREG3"}),
              joined({program({"Sl.w W12,#2,W1"}), address, program({"mov.d [W0],W0"}),
                      emitted([] { move_float_to_float("WREG0", "WREG3"); })}));
    // With a byte index the pair goes through W0 even for the even register W2, so the direct form
    // belongs to the word-index case above.
    EXPECT_EQ(load_text("get_array_FloatArray_ByteIndex_Floatout", ib, {"WREG2"}),
              joined({emitted([] { move_byte_to_word("IB", "WREG0", Move_signs{}); }),
                      program({"Sl.w W0,#2,W1"}), address, program({"mov.d [W0],W0"}),
                      emitted([] { move_float_to_float("WREG0", "WREG2"); })}));
    // The flag is 0 here, yet the conversion is signed, because SWD is declared signed.
    EXPECT_EQ(load_text("get_array_FloatArray_WordIndex_Wordout", iw, {"SWD"}),
              joined({emitted([] { move_word_to_word("IW", "WREG0"); }), program({"Sl.w W0,#2,W1"}),
                      address, program({"mov.d [W0],W0"}),
                      emitted([] { convert_float_to_word_by_sign("WREG0", "SWD", true); })}));
}

// The compiler goes over a unit several times and code may come out only in pass 4. The loop takes
// every row of the table, so a member added later is covered too.
TEST(FloatArrayTexts, NothingIsWrittenBeforePass4) {
    text_symbols();
    for (const Member_row& row : float_array::member_rows()) {
        // The operands are chosen so that every row gets something it can take: a number for a
        // constant index or source, the variable TD for a bit destination, and registers
        // elsewhere. The bit numbers are passed to all of them.
        const Member_arguments a =
            row.load ? load_arguments("ARF", row.index == Index::num ? "1" : "WREG12", 3,
                                      row.value == Value::bit ? "TD" : "WREG4", 4)
                     : store_arguments(row.value == Value::num ? "1.5" : "WREG4", 3, "ARF",
                                       row.index == Index::num ? "1" : "WREG13", 3);
        EXPECT_TRUE(silent_before_pass_4([&] { call_member(row.name, a); })) << row.name;
    }
}

// With a constant index no address is computed: the element has a symbol of its own, such as
// ARF_3, and the store or load becomes a plain move or conversion on that symbol.
TEST(FloatArrayTexts, ConstantIndexesNameTheElement) {
    text_symbols();
    show_expression_parts = 0;
    EXPECT_EQ(load_text("get_array_FloatArray_NumIndex_Floatout", {"3"}, {"FD"}),
              emitted([] { move_float_to_float("ARF_3", "FD"); }));
    EXPECT_EQ(store_text("put_array_Numin_FloatArray_NumIndex", {"1.5"}, {"0"}),
              emitted([] { load_float_constant("1.5", "ARF_0"); }));
    // An element symbol as the array: its last character gives way to the index.
    EXPECT_EQ(store_text("put_array_Floatin_FloatArray_NumIndex", {"FX"}, {"2"}),
              emitted([] { move_float_to_float("FX", "ARF_2"); }));
    EXPECT_EQ(emitted([] {
                  call_member("put_array_Floatin_FloatArray_NumIndex",
                              store_arguments("FX", 0, "ARF_1", "3", 0));
              }),
              emitted([] { move_float_to_float("FX", "ARF_3"); }));
    // An operand of another category is the element itself.
    EXPECT_EQ(emitted([] {
                  call_member("get_array_FloatArray_NumIndex_Floatout",
                              load_arguments("FX", "2", 0, "WREG2", 0));
              }),
              emitted([] { move_float_to_float("FX", "WREG2"); }));
    // The index is taken by its value and not pasted in as text: "+03" names ARF_3.
    EXPECT_EQ(store_text("put_array_Bytein_FloatArray_NumIndex", {"BX"}, {"+03"}, 1),
              emitted([] { convert_byte_to_float_signed("BX", "ARF_3", declared_sign("BX")); }));
    EXPECT_EQ(load_text("get_array_FloatArray_NumIndex_Bitout", {"1"}, {"TD", 4}),
              emitted([] { convert_float_to_bit("ARF_1", "TD", 4); }));
}

// Passes 1 to 4 of one call: the messages it reports.
std::vector<std::string> messages_of(const std::function<void()>& call) {
    text_symbols();
    passes_running = true;
    message_list.clear();
    for (int pass = 1; pass <= 4; ++pass) {
        current_pass = pass;
        call();
        // Passes 1 and 2 must stay silent. Messages from passes 3 and 4 are both collected, so a
        // list with one entry also shows that the report is not repeated in pass 4.
        if (pass < 3) {
            EXPECT_TRUE(message_list.empty()) << "pass " << pass;
        }
    }
    passes_running = false;
    return {message_list.begin(), message_list.end()};
}

// With four elements the valid indexes are 0 to 3. The cases take the first one past the end, a
// negative one and one far beyond, for a store and a load each.
TEST(FloatArrayReports, AConstantIndexPastTheArrayIsReportedInPass3) {
    for (const char* index : {"4", "-1", "70"}) {
        const auto store = messages_of([&] {
            call_member("put_array_Numin_FloatArray_NumIndex",
                        store_arguments("1.5", 0, "ARF", index, 0));
        });
        // Fatal on purpose, as the next line reads the first entry.
        ASSERT_EQ(store.size(), 1u) << index;
        EXPECT_NE(store[0].find("Array index out of range"), std::string::npos) << store[0];
        const auto load = messages_of([&] {
            call_member("get_array_FloatArray_NumIndex_Wordout",
                        load_arguments("ARF", index, 0, "WD", 0));
        });
        ASSERT_EQ(load.size(), 1u) << index;
        EXPECT_NE(load[0].find("Array index out of range"), std::string::npos) << load[0];
    }
    // The last element compiles.
    EXPECT_TRUE(messages_of([] {
                    call_member("put_array_Floatin_FloatArray_NumIndex",
                                store_arguments("FX", 0, "ARF", "3", 0));
                }).empty());
}

// A conversion has to mark its library routine as required, or the routine would be missing from
// the linked program. Variables choose the routine by their declared sign, while W0 has none and
// follows the flag: BX keeps the unsigned routine under flag 1, WREG0 changes to the signed one.
TEST(FloatArrayRoutines, EachConversionRequestsItsRoutine) {
    const struct {
        std::string member;
        Operand source; // a store's source or a load's destination
        int flag;
        const char* routine;
    } cases[] = {
        {"put_array_WREG0in_FloatArray_ByteIndex", {"WREG0"}, 0, "__u16_Float32_"},
        {"put_array_WREG0in_FloatArray_ByteIndex", {"WREG0"}, 1, "__s16_Float32_"},
        {"put_array_Bytein_FloatArray_ByteIndex", {"BX"}, 0, "__u08_Float32_"},
        {"put_array_Bytein_FloatArray_ByteIndex", {"BX"}, 1, "__u08_Float32_"},
        {"put_array_Bytein_FloatArray_ByteIndex", {"SBX"}, 0, "__s08_Float32_"},
        {"put_array_Bitin_FloatArray_ByteIndex", {"BX", 5}, 0, "__u08_Float32_"},
        {"put_array_Wordin_FloatArray_ByteIndex", {"SWX"}, 0, "__s16_Float32_"},
        {"put_array_Dwordin_FloatArray_ByteIndex", {"DX"}, 0, "___floatuisf"},
        {"put_array_Dwordin_FloatArray_ByteIndex", {"DX"}, 1, "___floatuisf"},
        {"get_array_FloatArray_ByteIndex_Byteout", {"BD"}, 0, "___fixunssfsi"},
        // An unsigned destination takes the unsigned routine from a signed unit too; it hands a
        // negative value on to the signed one.
        {"get_array_FloatArray_ByteIndex_Byteout", {"BD"}, 1, "___fixunssfsi"},
        {"get_array_FloatArray_ByteIndex_Byteout", {"WREG0"}, 1, "___fixsfsi"},
        {"get_array_FloatArray_ByteIndex_Bitout", {"TD", 4}, 1, "___fixunssfsi"},
        {"get_array_FloatArray_ByteIndex_Wordout", {"SWD"}, 0, "___fixsfsi"},
        {"get_array_FloatArray_ByteIndex_Dwordout", {"DD"}, 0, "___fixunssfsi"},
        {"get_array_FloatArray_ByteIndex_Dwordout", {"DD"}, 1, "___fixunssfsi"},
    };
    for (const auto& c : cases) {
        text_symbols();
        // The marks are global and stay set from case to case. Without this reset a routine
        // requested by an earlier case would make a later one pass.
        clear_routine_required_flags();
        // The prefix of the name tells loads from stores, and with it whether the operand is
        // passed as destination or source. The index is IB throughout.
        const bool load = c.member.rfind("get_", 0) == 0;
        if (load)
            load_text(c.member, ib, c.source, c.flag);
        else
            store_text(c.member, c.source, ib, c.flag);
        EXPECT_TRUE(is_library_routine_required(c.routine)) << c.member << " " << c.routine;
    }
    // The moves and the constants call nothing.
    for (const char* routine : {"__u16_Float32_", "__u08_Float32_", "___fixsfsi"}) {
        // State and marks are reset for each routine name, then a float store, a constant store
        // and a float load are emitted together; none of them may have set the mark.
        text_symbols();
        clear_routine_required_flags();
        store_text("put_array_Floatin_FloatArray_ByteIndex", {"FX"}, ib);
        store_text("put_array_Numin_FloatArray_WordIndex", {"2.5"}, iw);
        load_text("get_array_FloatArray_WordIndex_Floatout", iw, {"FD"});
        EXPECT_FALSE(is_library_routine_required(routine)) << routine;
    }
}

} // namespace
