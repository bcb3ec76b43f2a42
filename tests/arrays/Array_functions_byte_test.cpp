// The byte-array element members: stores and loads of every index and value kind run on the
// simulator against a model of the RAM around four arrays (near and far, signed and not),
// the texts where they are the contract, the W0/W1 index refusals and the float
// conversions' texts and requested routines.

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
#include "compiler/scan/Diagnostics.h"
#include "compiler/shell/State_creation.h"
#include "support/Declared_signs.h"
#include "support/Emission_fixture.h"
#include "support/Run_generated.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using declared::load_arguments;
using declared::store_arguments;

// Valid indexes run from 0 to 39, and many cases use 39 as the last element. The value must stay
// even, because the sentinel just above an array is a word at address + length. It can grow to 44
// at most: ARB would then end at 0x92E with HIA behind it, and LOS follows at 0x930.
constexpr int length = 40;

// Each array has a word sentinel just below and just above it.
struct Array_place {
    const char* name;
    int address;
    // Chooses the model's arithmetic as well as the declaration: loads from a signed array are
    // expected to be sign-extended, and float stores into it to go through the signed conversion.
    bool is_signed;
    const char* below;
    const char* above;
};

// With 40 elements ARB fills 0x902 to 0x929, LOA sits at 0x900 and HIA at 0x92A. The two arrays at
// 0x2002 and 0x2032 lie beyond the near data space, which ends at 0x1FFF, so members must reach
// them without near addressing.
const Array_place arrays[] = {{"ARB", 0x902, false, "LOA", "HIA"},
                              {"ARS", 0x932, true, "LOS", "HIS"},
                              {"ARF", 0x2002, false, "LOF", "HIF"},
                              {"ARFS", 0x2032, true, "LOFS", "HIFS"}};

// An unknown name is reported as a non-fatal failure, and the first array is returned so that the
// caller still has a valid reference and the other cases still run.
const Array_place& array_named(const std::string& name) {
    for (const Array_place& a : arrays)
        if (name == a.name) return a;
    ADD_FAILURE() << "no array " << name;
    return arrays[0];
}

// Builds the symbols that the simulator runs and the text tests share. The arrays come first, each
// between its sentinels, then the scalars and result arrays at fixed addresses. Whoever adds an
// entry must keep its range clear of the others, or a correct store will look like a stray one.
std::vector<Fixture_variable> fixture() {
    std::vector<Fixture_variable> v;
    for (const Array_place& a : arrays) {
        v.push_back({a.below, type_word, a.address - 2});
        v.push_back({a.name, type_byte_array, a.address, a.is_signed, length});
        v.push_back({a.above, type_word, a.address + length});
    }
    const std::vector<Fixture_variable> scalars = {
        // Index variables, near and far.
        {"IB", type_byte, 0x980},
        {"ISB", type_byte, 0x982, true},
        {"IW", type_word, 0x984},
        {"IBT", type_byte, 0x986},
        {"IPTR", type_word, 0x988},
        {"FIB", type_byte, 0x2100},
        {"FIW", type_word, 0x2102},
        {"FIBT", type_byte, 0x2104},
        // Sources.
        {"SB", type_byte, 0x990},
        {"SW", type_word, 0x992},
        {"SBT", type_byte, 0x994},
        {"FSB", type_byte, 0x2106},
        {"FSW", type_word, 0x2108},
        // Destinations: elements of result arrays, and registers copied into RWA.
        {"RBA", type_byte_array, 0xA00, false, 32},
        {"RWA", type_word_array, 0xC00, false, 100},
        {"RSA", type_word_array, 0xAA0, true, 16},
        {"RDA", type_dword_array, 0xAC0, false, 16},
        {"RDS", type_dword_array, 0xB00, true, 16},
        {"FRB", type_byte_array, 0x2200, false, 8},
        {"FRW", type_word_array, 0x2210, false, 8},
        // Floats.
        {"SF", type_float, 0x9A0},
        {"FSF", type_float, 0x2120},
        {"RFA", type_float_array, 0xB40, false, 8},
    };
    v.insert(v.end(), scalars.begin(), scalars.end());
    return v;
}

// A prefix test, so "WREG13" is a register but "[W5]" is not: the indirect operand has to be
// treated separately wherever it matters.
bool is_register(const std::string& operand) {
    return operand.rfind("WREG", 0) == 0;
}

// Needs an operand that is_register accepts: the digits after the four letters are converted, so
// "WREG13" gives 13. Other text would make stoi throw or return a wrong number.
int register_number(const std::string& operand) {
    return std::stoi(operand.substr(4));
}

// Repeats the type_byte scalars of fixture by name. A byte variable that is added there and set by
// a case must be added here too, or apply would set it with a word store.
bool is_byte_variable(const std::string& name) {
    static const std::set<std::string> bytes = {"IB",   "ISB", "IBT", "FIB",
                                                "FIBT", "SB",  "SBT", "FSB"};
    return bytes.count(name) != 0;
}

// Test scaffolding: an operand set to a value by instructions before a member runs.
struct Setting {
    std::string operand;
    std::uint32_t value;
};

// Emits the instructions that give the operands their values just before a member runs. Byte
// variables take the low 8 bits of a value, word variables and registers the low 16. If the same
// register is listed twice, the later setting wins.
void apply(const std::vector<Setting>& settings) {
    // Variables first: their stores may pass through W registers.
    for (const Setting& s : settings) {
        if (is_register(s.operand)) continue;
        if (is_byte_variable(s.operand))
            load_byte_constant(std::to_string(s.value & 0xFF), s.operand);
        else
            load_word_constant(std::to_string(s.value & 0xFFFF), s.operand);
    }
    // Registers come last, each loaded by a single immediate move that changes no other register,
    // so their order among themselves does not matter and nothing set here is lost before the
    // member starts.
    for (const Setting& s : settings)
        if (is_register(s.operand))
            emit_instruction("Mov.w #" + std::to_string(s.value & 0xFFFF) + ",W" +
                             std::to_string(register_number(s.operand)));
}

// An index: a constant text, a byte, bit or word variable, a W register or "[W5]" (W5 then
// points at IPTR). value is the variable's or register's content.
struct Index_operand {
    // Not explicit, so that a case can write {"39"} for a constant and {"IB", 0, 5} for a variable
    // holding 5.
    Index_operand(const char* text, std::uint8_t bit = 0, std::uint32_t value = 0)
        : text(text), bit(bit), value(value) {}
    std::string text;
    // Bit number inside the variable for the bit-index members; the other index kinds leave it at
    // 0.
    std::uint8_t bit = 0;
    // The whole content, not the index itself, when the index is a bit: {"FIBT", 6, 0xBF} has bit
    // 6 clear and so reaches element 0.
    std::uint32_t value = 0;
};

// Adds the settings that make the index operand hold its value. A constant index, recognised by a
// leading digit or minus sign, lives in the instruction text and needs none.
void set_index(const Index_operand& index, std::vector<Setting>& settings) {
    if (index.text.empty() || std::isdigit(static_cast<unsigned char>(index.text[0])) ||
        index.text[0] == '-')
        return;
    // The indirect index needs two settings: the value in IPTR and the address of IPTR in W5. A
    // case that uses it cannot use W5 for anything else.
    if (index.text == "[W5]") {
        settings.push_back({"IPTR", index.value});
        // This is the address that fixture gives IPTR; the two must change together, or W5 would
        // point at another variable.
        settings.push_back({"WREG5", 0x988});
        return;
    }
    settings.push_back({index.text, index.value});
}

// The element the member reaches, by its name's index kind.
int element_index(const std::string& member, const Index_operand& index) {
    if (member.find("_NumIndex") != std::string::npos) return std::stoi(index.text);
    // The index is the bit's own value, so just elements 0 and 1 can be reached: IBT = 0x20 with
    // bit 5 gives 1, and IBT = 0x00 gives 0.
    if (member.find("_BitIndex") != std::string::npos) return (index.value >> index.bit) & 1;
    // The byte counts as unsigned, for the signed variable ISB as well.
    if (member.find("_ByteIndex") != std::string::npos) return index.value & 0xFF;
    return static_cast<int>(index.value & 0xFFFF);
}

// Four index kinds, each with six sources and five destinations, make the 44 names. The names are
// put together from parts here, so a member registered under a slightly different spelling shows
// up as missing.
TEST(ByteArrayMembers, AllFortyFourAreRegistered) {
    register_generator_members();
    for (const char* index : {"Byte", "Num", "Bit", "Word"}) {
        for (const char* source : {"WREG0", "Byte", "Num", "Bit", "Word", "Float"}) {
            const std::string name =
                std::string("put_array_") + source + "in_ByteArray_" + index + "Index";
            EXPECT_TRUE(member_registered(name)) << name;
        }
        for (const char* dest : {"Byte", "Bit", "Word", "Dword", "Float"}) {
            const std::string name =
                std::string("get_array_ByteArray_") + index + "Index_" + dest + "out";
            EXPECT_TRUE(member_registered(name)) << name;
        }
    }
}

// ---- Stores ----

struct Store_case {
    const char* member;
    std::string source; // "WREG0" for the WREG0in members; a constant's text for Numin
    // Used by the Bitin members alone; the other store cases give 0.
    std::uint8_t source_bit;
    // The full content loaded into the source before the store. It is wider than a byte in many
    // cases, so that a member storing or testing the wrong part of it is noticed. Numin cases give
    // 0, since their value is in the source text.
    std::uint32_t source_value;
    const char* array;
    Index_operand index;
};

// The byte a store leaves in the element.
std::uint8_t stored_byte(const Store_case& c) {
    const std::string m = c.member;
    // Parsed as 64 bits because "4294967295" does not fit an int. After the cut, "-1" and
    // "4294967295" give 255, "300" gives 44 and "70000", which is 0x11170, gives 0x70.
    if (m.find("_Numin_") != std::string::npos)
        return static_cast<std::uint8_t>(std::stoll(c.source) & 0xFF);
    // The source bit can lie above bit 7 when the source is a register: bit 9 of 0x0200 in W1
    // gives 1.
    if (m.find("_Bitin_") != std::string::npos) return (c.source_value >> c.source_bit) & 1;
    return static_cast<std::uint8_t>(c.source_value & 0xFF);
}

// The table is a static local, so pointers to its entries stay valid while the batches are built
// and run. Several entries do aim at one element, as a bit index can only reach 0 or 1; the test
// that uses the table puts those into different programs.
const std::vector<Store_case>& store_cases() {
    // Each case writes its own element, so a stray write shows in the end image.
    static const std::vector<Store_case> cases = {
        // The low byte of W0, kept across every index load.
        {"put_array_WREG0in_ByteArray_ByteIndex", "WREG0", 0, 0x1234, "ARB", {"IB", 0, 5}},
        {"put_array_WREG0in_ByteArray_ByteIndex", "WREG0", 0, 0x12A7, "ARB", {"FIB", 0, 6}},
        {"put_array_WREG0in_ByteArray_ByteIndex", "WREG0", 0, 0x0081, "ARF", {"IB", 0, 2}},
        {"put_array_WREG0in_ByteArray_NumIndex", "WREG0", 0, 0x7F39, "ARB", {"39"}},
        {"put_array_WREG0in_ByteArray_NumIndex", "WREG0", 0, 0x00C3, "ARFS", {"0"}},
        {"put_array_WREG0in_ByteArray_BitIndex", "WREG0", 0, 0x5566, "ARS", {"IBT", 3, 0x08}},
        {"put_array_WREG0in_ByteArray_BitIndex", "WREG0", 0, 0x55E1, "ARF", {"FIBT", 6, 0xBF}},
        {"put_array_WREG0in_ByteArray_WordIndex", "WREG0", 0, 0x00F7, "ARB", {"[W5]", 0, 7}},
        {"put_array_WREG0in_ByteArray_WordIndex", "WREG0", 0, 0x0108, "ARB", {"WREG4", 0, 8}},
        {"put_array_WREG0in_ByteArray_WordIndex", "WREG0", 0, 0x0109, "ARF", {"WREG13", 0, 9}},
        {"put_array_WREG0in_ByteArray_WordIndex", "WREG0", 0, 0x010A, "ARB", {"IW", 0, 10}},
        {"put_array_WREG0in_ByteArray_WordIndex", "WREG0", 0, 0x01FB, "ARB", {"FIW", 0, 11}},
        // Byte sources: a variable, W0, W3, W1 and W2 (taken before the index), far ones.
        {"put_array_Bytein_ByteArray_ByteIndex", "SB", 0, 0x9C, "ARB", {"IB", 0, 12}},
        {"put_array_Bytein_ByteArray_ByteIndex", "WREG0", 0, 0x3D, "ARB", {"IB", 0, 13}},
        {"put_array_Bytein_ByteArray_ByteIndex", "WREG3", 0, 0x3E, "ARB", {"FIB", 0, 14}},
        {"put_array_Bytein_ByteArray_ByteIndex", "WREG1", 0, 0x3F, "ARB", {"IB", 0, 15}},
        {"put_array_Bytein_ByteArray_ByteIndex", "WREG2", 0, 0x40, "ARS", {"IB", 0, 16}},
        {"put_array_Bytein_ByteArray_ByteIndex", "FSB", 0, 0xD1, "ARFS", {"FIB", 0, 17}},
        {"put_array_Bytein_ByteArray_ByteIndex", "SB", 0, 0x80, "ARS", {"ISB", 0, 18}},
        {"put_array_Bytein_ByteArray_NumIndex", "SB", 0, 0x42, "ARB", {"3"}},
        {"put_array_Bytein_ByteArray_NumIndex", "WREG0", 0, 0x43, "ARF", {"39"}},
        {"put_array_Bytein_ByteArray_BitIndex", "SB", 0, 0x44, "ARS", {"IBT", 5, 0x20}},
        {"put_array_Bytein_ByteArray_BitIndex", "WREG0", 0, 0x45, "ARB", {"IBT", 5, 0x00}},
        {"put_array_Bytein_ByteArray_BitIndex", "WREG4", 0, 0x46, "ARB", {"FIBT", 0, 0x01}},
        {"put_array_Bytein_ByteArray_BitIndex", "WREG1", 0, 0x47, "ARF", {"IBT", 7, 0x80}},
        {"put_array_Bytein_ByteArray_BitIndex", "WREG2", 0, 0x48, "ARFS", {"IBT", 7, 0x80}},
        {"put_array_Bytein_ByteArray_WordIndex", "WREG0", 0, 0x49, "ARB", {"WREG13", 0, 19}},
        {"put_array_Bytein_ByteArray_WordIndex", "WREG1", 0, 0x4A, "ARB", {"WREG13", 0, 20}},
        {"put_array_Bytein_ByteArray_WordIndex", "WREG2", 0, 0x4B, "ARB", {"WREG4", 0, 21}},
        {"put_array_Bytein_ByteArray_WordIndex", "SB", 0, 0x4C, "ARB", {"IW", 0, 22}},
        {"put_array_Bytein_ByteArray_WordIndex", "WREG0", 0, 0x4D, "ARB", {"FIW", 0, 23}},
        {"put_array_Bytein_ByteArray_WordIndex", "WREG2", 0, 0x4E, "ARS", {"IW", 0, 24}},
        {"put_array_Bytein_ByteArray_WordIndex", "WREG6", 0, 0x4F, "ARS", {"[W5]", 0, 25}},
        {"put_array_Bytein_ByteArray_WordIndex", "WREG12", 0, 0x50, "ARF", {"WREG13", 0, 26}},
        {"put_array_Bytein_ByteArray_WordIndex", "FSB", 0, 0x51, "ARFS", {"FIW", 0, 27}},
        // Constants: the low eight bits.
        {"put_array_Numin_ByteArray_ByteIndex", "-1", 0, 0, "ARB", {"IB", 0, 28}},
        {"put_array_Numin_ByteArray_BitIndex", "300", 0, 0, "ARB", {"IBT", 2, 0x00}},
        {"put_array_Numin_ByteArray_WordIndex", "70000", 0, 0, "ARS", {"WREG4", 0, 29}},
        {"put_array_Numin_ByteArray_WordIndex", "4294967295", 0, 0, "ARF", {"FIW", 0, 30}},
        {"put_array_Numin_ByteArray_WordIndex", "127", 0, 0, "ARFS", {"[W5]", 0, 31}},
        {"put_array_Numin_ByteArray_NumIndex", "-1", 0, 0, "ARS", {"1"}},
        {"put_array_Numin_ByteArray_NumIndex", "300", 0, 0, "ARF", {"3"}},
        // Bits: 0 or 1.
        {"put_array_Bitin_ByteArray_ByteIndex", "SBT", 7, 0x80, "ARB", {"IB", 0, 32}},
        {"put_array_Bitin_ByteArray_ByteIndex", "SBT", 0, 0xFE, "ARF", {"FIB", 0, 33}},
        {"put_array_Bitin_ByteArray_NumIndex", "SBT", 1, 0x02, "ARB", {"2"}},
        {"put_array_Bitin_ByteArray_BitIndex", "SBT", 3, 0x08, "ARS", {"IBT", 1, 0x02}},
        {"put_array_Bitin_ByteArray_WordIndex", "SBT", 4, 0x10, "ARS", {"WREG4", 0, 34}},
        {"put_array_Bitin_ByteArray_WordIndex", "SBT", 4, 0xEF, "ARS", {"FIW", 0, 35}},
        // Bits of W0 to W2, read before the index load writes them.
        {"put_array_Bitin_ByteArray_ByteIndex", "WREG0", 3, 0x0008, "ARB", {"FIB", 0, 24}},
        {"put_array_Bitin_ByteArray_ByteIndex", "WREG1", 9, 0x0200, "ARB", {"IB", 0, 25}},
        {"put_array_Bitin_ByteArray_BitIndex", "WREG0", 15, 0x8000, "ARS", {"FIBT", 4, 0x10}},
        {"put_array_Bitin_ByteArray_BitIndex", "WREG1", 0, 0x0001, "ARF", {"IBT", 4, 0x00}},
        {"put_array_Bitin_ByteArray_WordIndex", "WREG2", 0, 0x0001, "ARF", {"IW", 0, 10}},
        {"put_array_Bitin_ByteArray_WordIndex", "WREG0", 2, 0x0004, "ARF", {"FIW", 0, 11}},
        {"put_array_Bitin_ByteArray_WordIndex", "WREG1", 5, 0x0020, "ARF", {"WREG2", 0, 12}},
        // Words: the low byte, from W0 (kept), W3 to W15, W1 and W2, variables near and far.
        {"put_array_Wordin_ByteArray_ByteIndex", "WREG0", 0, 0xAB52, "ARB", {"FIB", 0, 36}},
        {"put_array_Wordin_ByteArray_ByteIndex", "WREG0", 0, 0xAB53, "ARB", {"IB", 0, 37}},
        {"put_array_Wordin_ByteArray_ByteIndex", "WREG3", 0, 0xAB54, "ARB", {"IB", 0, 38}},
        {"put_array_Wordin_ByteArray_ByteIndex", "WREG1", 0, 0xAB55, "ARS", {"IB", 0, 36}},
        {"put_array_Wordin_ByteArray_ByteIndex", "WREG2", 0, 0xAB56, "ARS", {"FIB", 0, 37}},
        {"put_array_Wordin_ByteArray_ByteIndex", "SW", 0, 0xAB57, "ARS", {"IB", 0, 38}},
        {"put_array_Wordin_ByteArray_ByteIndex", "FSW", 0, 0xAB58, "ARF", {"FIB", 0, 34}},
        {"put_array_Wordin_ByteArray_NumIndex", "SW", 0, 0x1259, "ARS", {"39"}},
        {"put_array_Wordin_ByteArray_BitIndex", "SW", 0, 0x125A, "ARFS", {"IBT", 0, 0x01}},
        {"put_array_Wordin_ByteArray_WordIndex", "WREG0", 0, 0x125B, "ARF", {"WREG4", 0, 35}},
        {"put_array_Wordin_ByteArray_WordIndex", "WREG0", 0, 0x125C, "ARF", {"FIW", 0, 36}},
        {"put_array_Wordin_ByteArray_WordIndex", "WREG0", 0, 0x125D, "ARF", {"IW", 0, 37}},
        {"put_array_Wordin_ByteArray_WordIndex", "WREG5", 0, 0x125E, "ARF", {"WREG6", 0, 38}},
        {"put_array_Wordin_ByteArray_WordIndex", "WREG7", 0, 0x125F, "ARFS", {"IW", 0, 32}},
        {"put_array_Wordin_ByteArray_WordIndex", "SW", 0, 0x1260, "ARFS", {"WREG4", 0, 33}},
        {"put_array_Wordin_ByteArray_WordIndex", "FSW", 0, 0x1261, "ARFS", {"IW", 0, 34}},
        {"put_array_Wordin_ByteArray_WordIndex", "WREG2", 0, 0x1262, "ARFS", {"IW", 0, 35}},
        {"put_array_Wordin_ByteArray_WordIndex", "WREG1", 0, 0x1263, "ARFS", {"WREG4", 0, 36}},
        {"put_array_Wordin_ByteArray_WordIndex", "WREG13", 0, 0x1264, "ARB", {"WREG12", 0, 37}},
        {"put_array_Numin_ByteArray_WordIndex", "200", 0, 0, "ARS", {"WREG2", 0, 30}},
        {"put_array_Bytein_ByteArray_WordIndex", "SB", 0, 0x65, "ARB", {"WREG3", 0, 30}},
    };
    return cases;
}

// Fills each element with a byte that no other element of the same array has: 0xE0 for index 0,
// 0xFF for 31, then wrapping to 0x00 for 32 and 0x07 for 39. A case proves its store only if its
// byte differs from this one; at ARF_33 the fill is 0x01 and the case stores 0.
std::uint8_t sentinel_byte(int k) {
    return static_cast<std::uint8_t>(0xE0 + k);
}

// Runs the cases as programs in which each writes its own element, so that a stray write
// shows in the image of the RAM around the arrays.
void run_store_batch(const std::vector<const Store_case*>& cases) {
    // Expected end content by element name, such as "ARB_5". It starts as a copy of the fill and
    // is then overwritten where a case stores.
    std::map<std::string, std::uint8_t> model;
    std::vector<Preset> presets;
    for (const Array_place& a : arrays) {
        presets.push_back({a.below, 0xA55A});
        presets.push_back({a.above, 0x5AA5});
        for (int i = 0; i < length; ++i) {
            const std::string e = std::string(a.name) + "_" + std::to_string(i);
            presets.push_back({e, sentinel_byte(i)});
            model[e] = sentinel_byte(i);
        }
    }
    // The cases of one batch must have different elements: with a shared one the later case would
    // replace the earlier in both the model and the RAM, and a wrong earlier store would go
    // unseen.
    for (const Store_case* c : cases)
        model[std::string(c->array) + "_" + std::to_string(element_index(c->member, c->index))] =
            stored_byte(*c);
    // The lambda is the generator: it emits, one after another, each case's settings and the
    // member under test, so the cases run as a single program and the registers one case leaves
    // behind are what the next one starts with.
    auto p = run_generated(
        fixture(),
        [&] {
            show_expression_parts = 0;
            optimiser_level = 0;
            for (const Store_case* c : cases) {
                std::vector<Setting> settings;
                set_index(c->index, settings);
                // A constant source has no operand to load. For the others the source is set next
                // to the index, so a case must not name the same register for both; with the index
                // "[W5]" that rules out WREG5 as the source.
                if (std::string(c->member).find("_Numin_") == std::string::npos)
                    settings.push_back({c->source, c->source_value});
                apply(settings);
                call_member(c->member, store_arguments(c->source, c->source_bit, c->array,
                                                       c->index.text, c->index.bit));
            }
        },
        presets);
    // W15 is the stack pointer. A member that pushes W0 around a far index load and does not pop
    // it again would leave it above this value.
    EXPECT_EQ(p->read("W15"), 0x800u) << "the stack is balanced";
    // Compares the whole image, not just the elements that were stored to. The sentinels catch a
    // store one element before or after an array, and the unwritten elements catch a wrong index
    // inside it.
    for (const Array_place& a : arrays) {
        EXPECT_EQ(p->read(a.below), 0xA55Au) << a.below;
        EXPECT_EQ(p->read(a.above), 0x5AA5u) << a.above;
        for (int i = 0; i < length; ++i) {
            const std::string e = std::string(a.name) + "_" + std::to_string(i);
            // Holds the case that should have written this element, for the failure message. If it
            // is empty in a failure, no case aims there and the byte came from a stray store.
            std::string by;
            for (const Store_case* c : cases)
                if (std::string(c->array) + "_" +
                        std::to_string(element_index(c->member, c->index)) ==
                    e)
                    by = std::string(c->member) + " from " + c->source + " at [" + c->index.text +
                         "]";
            EXPECT_EQ(p->read(e), model[e]) << e << " " << by;
        }
    }
}

// Sorts the cases into as few programs as a first-fit search gives, then runs each. ARS_1, for
// example, is the target of IBT = 0x08 with bit 3 and of IBT = 0x20 with bit 5, so these two cases
// land in different programs.
TEST(ByteArrayStores, EveryKindReachesItsElementAndNothingElse) {
    register_generator_members();
    // Each case goes into the first program whose element it does not share.
    std::vector<std::vector<const Store_case*>> batches;
    // Runs parallel to batches: taken[b] holds the element names already used in batches[b], so
    // the two must grow together.
    std::vector<std::set<std::string>> taken;
    for (const Store_case& c : store_cases()) {
        const std::string e =
            std::string(c.array) + "_" + std::to_string(element_index(c.member, c.index));
        std::size_t b = 0;
        while (b < batches.size() && taken[b].count(e) != 0) ++b;
        // The search reached the end, so each existing program already writes this element and a
        // new one is opened.
        if (b == batches.size()) {
            batches.emplace_back();
            taken.emplace_back();
        }
        batches[b].push_back(&c);
        taken[b].insert(e);
    }
    for (const auto& batch : batches) run_store_batch(batch);
}

// ---- Loads ----

struct Load_case {
    const char* member;
    const char* array;
    Index_operand index;
    std::string dest; // a result element, or a W register copied into RWA_<k> after the load
    // Bit of the destination that a Bitout member writes; the other kinds leave it at 0.
    std::uint8_t dest_bit = 0;
};

// The byte each array holds at index i. As 37 is odd, the 40 values are all different, so reading
// a neighbour gives a wrong result. They fall on both sides of 0x80: index 4 gives 0x15 and index
// 7 gives 0x84, which is what tells sign extension from zero extension.
std::uint8_t element_value(int i) {
    return static_cast<std::uint8_t>((i * 37 + 0x81) & 0xFF);
}

// A case's position matters: number k owns the words RWA_10+2k and RWA_11+2k for its register
// copy. RWA has 100 words, so k can be 44 at most, and cases that load into RWA directly must stay
// below RWA_10.
const std::vector<Load_case>& load_cases() {
    static const std::vector<Load_case> cases = {
        // Bytes.
        {"get_array_ByteArray_ByteIndex_Byteout", "ARB", {"IB", 0, 0}, "RBA_0"},
        {"get_array_ByteArray_ByteIndex_Byteout", "ARF", {"FIB", 0, 39}, "WREG3"},
        {"get_array_ByteArray_ByteIndex_Byteout", "ARS", {"ISB", 0, 4}, "FRB_1"},
        {"get_array_ByteArray_NumIndex_Byteout", "ARFS", {"39"}, "RBA_1"},
        {"get_array_ByteArray_NumIndex_Byteout", "ARB", {"0"}, "WREG0"},
        {"get_array_ByteArray_BitIndex_Byteout", "ARS", {"IBT", 6, 0x40}, "RBA_2"},
        {"get_array_ByteArray_BitIndex_Byteout", "ARF", {"FIBT", 6, 0x00}, "WREG4"},
        {"get_array_ByteArray_WordIndex_Byteout", "ARB", {"[W5]", 0, 9}, "RBA_3"},
        {"get_array_ByteArray_WordIndex_Byteout", "ARB", {"WREG12", 0, 10}, "WREG0"},
        {"get_array_ByteArray_WordIndex_Byteout", "ARFS", {"FIW", 0, 11}, "WREG2"},
        {"get_array_ByteArray_WordIndex_Byteout", "ARS", {"IW", 0, 12}, "FRB_2"},
        {"get_array_ByteArray_WordIndex_Byteout", "ARF", {"WREG13", 0, 13}, "WREG13"},
        // Bits: bit 0 of the element into one bit of the destination.
        {"get_array_ByteArray_ByteIndex_Bitout", "ARB", {"IB", 0, 1}, "RBA_4", 4},
        {"get_array_ByteArray_NumIndex_Bitout", "ARS", {"2"}, "RBA_5", 7},
        {"get_array_ByteArray_BitIndex_Bitout", "ARF", {"IBT", 0, 1}, "RBA_6", 0},
        {"get_array_ByteArray_WordIndex_Bitout", "ARFS", {"WREG4", 0, 3}, "RBA_7", 3},
        {"get_array_ByteArray_WordIndex_Bitout", "ARB", {"FIW", 0, 4}, "FRB_3", 5},
        // Words: widened by the array's sign; with a word index by the destination's too.
        {"get_array_ByteArray_ByteIndex_Wordout", "ARS", {"IB", 0, 5}, "RWA_0"},
        {"get_array_ByteArray_ByteIndex_Wordout", "ARB", {"IB", 0, 5}, "RSA_0"},
        {"get_array_ByteArray_ByteIndex_Wordout", "ARFS", {"FIB", 0, 6}, "WREG5"},
        {"get_array_ByteArray_NumIndex_Wordout", "ARFS", {"7"}, "RWA_1"},
        {"get_array_ByteArray_NumIndex_Wordout", "ARB", {"8"}, "FRW_0"},
        {"get_array_ByteArray_NumIndex_Wordout", "ARB", {"8"}, "RSA_1"},
        {"get_array_ByteArray_BitIndex_Wordout", "ARS", {"IBT", 1, 0x02}, "FRW_1"},
        {"get_array_ByteArray_BitIndex_Wordout", "ARB", {"IBT", 1, 0x00}, "RSA_2"},
        {"get_array_ByteArray_WordIndex_Wordout", "ARB", {"IW", 0, 14}, "RWA_2"},
        {"get_array_ByteArray_WordIndex_Wordout", "ARB", {"IW", 0, 14}, "RSA_3"},
        {"get_array_ByteArray_WordIndex_Wordout", "ARS", {"WREG12", 0, 15}, "WREG12"},
        {"get_array_ByteArray_WordIndex_Wordout", "ARF", {"[W5]", 0, 16}, "FRW_2"},
        {"get_array_ByteArray_WordIndex_Wordout", "ARFS", {"FIW", 0, 17}, "WREG1"},
        {"get_array_ByteArray_WordIndex_Wordout", "ARS", {"WREG2", 0, 30}, "RWA_3"},
        {"get_array_ByteArray_WordIndex_Bitout", "ARF", {"WREG3", 0, 31}, "RBA_8", 1},
        // Dwords: the word load, then the high word by sign or cleared.
        {"get_array_ByteArray_ByteIndex_Dwordout", "ARB", {"IB", 0, 18}, "RDA_0"},
        {"get_array_ByteArray_ByteIndex_Dwordout", "ARS", {"FIB", 0, 19}, "RDA_1"},
        {"get_array_ByteArray_ByteIndex_Dwordout", "ARFS", {"IB", 0, 20}, "WREG6"},
        {"get_array_ByteArray_NumIndex_Dwordout", "ARS", {"21"}, "RDA_2"},
        {"get_array_ByteArray_NumIndex_Dwordout", "ARF", {"22"}, "WREG8"},
        {"get_array_ByteArray_BitIndex_Dwordout", "ARS", {"IBT", 2, 0x04}, "RDS_0"},
        {"get_array_ByteArray_BitIndex_Dwordout", "ARB", {"FIBT", 2, 0x04}, "WREG1"},
        {"get_array_ByteArray_WordIndex_Dwordout", "ARB", {"IW", 0, 23}, "RDA_3"},
        {"get_array_ByteArray_WordIndex_Dwordout", "ARB", {"IW", 0, 24}, "RDS_1"},
        {"get_array_ByteArray_WordIndex_Dwordout", "ARFS", {"WREG4", 0, 25}, "RDA_4"},
        {"get_array_ByteArray_WordIndex_Dwordout", "ARF", {"FIW", 0, 26}, "WREG10"},
        {"get_array_ByteArray_WordIndex_Dwordout", "ARS", {"[W5]", 0, 27}, "WREG0"},
    };
    return cases;
}

enum class Dest_kind { byte, bit, word, dword };

// Reads the destination kind from the end of the name. Whatever is not a byte, bit or word counts
// as a dword, so Floatout members must not be passed in; the float test compares its loads without
// this function.
Dest_kind dest_kind(const std::string& member) {
    if (member.ends_with("_Byteout")) return Dest_kind::byte;
    if (member.ends_with("_Bitout")) return Dest_kind::bit;
    if (member.ends_with("_Wordout")) return Dest_kind::word;
    return Dest_kind::dword;
}

// Fills the byte destinations before the run, so that a bit load can be seen to leave the seven
// other bits alone. ARF_1 holds 0xA6, whose bit 0 is clear; loaded into bit 0 of a byte holding
// 0xA5 it must leave 0xA4.
constexpr std::uint32_t bit_destination_preset = 0xA5;

// Runs all load cases as one program over arrays filled by element_value, then compares each
// destination with the value computed in C++ from the array's sign and the width of the
// destination.
TEST(ByteArrayLoads, EveryKindReadsItsElementWidenedAsItsSignsSay) {
    show_expression_parts = 0;
    optimiser_level = 0;
    register_generator_members();
    const auto& cases = load_cases();
    std::vector<Preset> presets;
    for (const Array_place& a : arrays)
        for (int i = 0; i < length; ++i)
            presets.push_back({std::string(a.name) + "_" + std::to_string(i), element_value(i)});
    for (int i = 0; i < 32; ++i)
        presets.push_back({"RBA_" + std::to_string(i), bit_destination_preset});
    for (int i = 0; i < 8; ++i)
        presets.push_back({"FRB_" + std::to_string(i), bit_destination_preset});
    // A register destination is copied into RWA_<10 + 2k> (and the next word) after its load.
    auto copy_slot = [](std::size_t k) { return "RWA_" + std::to_string(10 + 2 * k); };
    // The word after the copy slot, for the upper half of a dword that was loaded into a register
    // pair.
    auto high_slot = [](std::size_t k) { return "RWA_" + std::to_string(11 + 2 * k); };
    auto p = run_generated(
        fixture(),
        [&] {
            show_expression_parts = 0;
            optimiser_level = 0;
            for (std::size_t k = 0; k < cases.size(); ++k) {
                const Load_case& c = cases[k];
                std::vector<Setting> settings;
                set_index(c.index, settings);
                // Filling the destination register with ones shows which of its bits the load
                // writes. It is left out when that register is also the index, as this would
                // destroy the index. The comparison is by text, so it would not notice WREG5 as
                // the destination of an "[W5]" load; no case may combine them.
                if (is_register(c.dest) && c.dest != c.index.text)
                    settings.push_back({c.dest, 0xFFFF});
                apply(settings);
                call_member(c.member,
                            load_arguments(c.array, c.index.text, c.index.bit, c.dest, c.dest_bit));
                // The copy is emitted right behind the load, because the settings and scratch
                // registers of the next case may overwrite the result.
                if (is_register(c.dest)) {
                    const int n = register_number(c.dest);
                    move_word_to_word(c.dest, copy_slot(k));
                    // A dword in registers takes a pair, with the low word in the named register
                    // and the high word in the next one: a result in WREG8 has its upper half in
                    // WREG9.
                    if (dest_kind(c.member) == Dest_kind::dword)
                        move_word_to_word("WREG" + std::to_string(n + 1), high_slot(k));
                }
            }
        },
        presets);
    // The loads must leave the stack pointer where it was, as the stores do.
    EXPECT_EQ(p->read("W15"), 0x800u);
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Load_case& c = cases[k];
        const std::string name = c.member;
        const Array_place& a = array_named(c.array);
        const std::uint8_t v = element_value(element_index(name, c.index));
        // The element's sign is the array's alone: a signed destination widens nothing.
        const bool sign = a.is_signed;
        // For a signed array the byte passes through int8_t and int32_t before it becomes
        // unsigned, which copies bit 7 upwards: 0x84 at ARFS_7 becomes 0xFFFFFF84. For an unsigned
        // array it is just the byte, so 0xA9 at ARB_8 reaches the signed word RSA_1 as 0x00A9.
        const std::uint32_t widened =
            sign
                ? static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(v)))
                : v;
        const std::string where = name + " " + c.array + "[" + c.index.text + "] " + c.dest;
        const bool in_register = is_register(c.dest);
        // Registers are read through their copies, since by the end of the program the register
        // itself holds something from a later case.
        std::uint64_t got = in_register ? p->read(copy_slot(k)) : p->read(c.dest);
        switch (dest_kind(name)) {
        case Dest_kind::byte:
            // The copy of a register is a whole word, so the byte is masked out before the
            // comparison.
            EXPECT_EQ(got & 0xFF, v) << where;
            // The upper byte is checked only where it is known to have been filled with ones and
            // to be no scratch: W0 to W2 serve the members for the index and the base address, and
            // a register that is also the index was never filled.
            if (in_register && register_number(c.dest) >= 3 && c.dest != c.index.text) {
                EXPECT_EQ(got >> 8, 0xFFu) << where << ": only the low byte is written";
            }
            break;
        case Dest_kind::bit: {
            const std::uint32_t mask = 1u << c.dest_bit;
            // The preset with just the target bit replaced by bit 0 of the element; a member that
            // writes the whole byte fails here.
            const std::uint32_t expected =
                (bit_destination_preset & ~mask) | ((v & 1u) != 0 ? mask : 0u);
            EXPECT_EQ(got, expected) << where;
            break;
        }
        case Dest_kind::word:
            // The widened value cut to a word, so 0x84 from a signed array is expected as 0xFF84.
            EXPECT_EQ(got, widened & 0xFFFF) << where;
            break;
        case Dest_kind::dword:
            // Puts the register pair together again from its two copies; a dword in memory is
            // already complete in the first read.
            if (in_register) got |= p->read(high_slot(k)) << 16;
            EXPECT_EQ(got, widened) << where;
            break;
        }
    }
}

// ---- Float conversions ----

std::uint32_t float_bits(float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

float bits_float(std::uint32_t bits) {
    float f = 0;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// The soft-float routines done in C++: argument and result in W0:W1. Each leaves W2 to W7
// changed, as a routine free to use them would.
void clobber_scratch(sim::Machine& m) {
    for (int n = 2; n <= 7; ++n) m.set_w(n, static_cast<std::uint16_t>(0xDE00 + n));
}

// Returns a 32-bit result with the low word in W0 and the high word in W1. The scratch registers
// are changed afterwards, and as these start at W2 the result survives.
void set_result(sim::Machine& m, std::uint32_t value) {
    m.set_w(0, static_cast<std::uint16_t>(value));
    m.set_w(1, static_cast<std::uint16_t>(value >> 16));
    clobber_scratch(m);
}

// Reads W0:W1 as a float, low word in W0, the counterpart of set_result.
float argument(sim::Machine& m) {
    return bits_float(static_cast<std::uint32_t>(m.w(0)) | static_cast<std::uint32_t>(m.w(1))
                                                               << 16);
}

// Host versions of the four conversion routines, found by the name in the generated call. The two
// that make integers truncate towards zero. The two that make floats look at the low byte of W0
// alone, as signed or as unsigned, so what a member leaves in the upper byte has no effect.
std::vector<Host_routine> float_routines() {
    return {
        {"___fixsfsi",
         [](sim::Machine& m) {
             set_result(m, static_cast<std::uint32_t>(static_cast<std::int32_t>(argument(m))));
         }},
        {"___fixunssfsi",
         [](sim::Machine& m) { set_result(m, static_cast<std::uint32_t>(argument(m))); }},
        {"__s08_Float32_",
         [](sim::Machine& m) {
             set_result(m, float_bits(static_cast<float>(static_cast<std::int8_t>(m.w(0)))));
         }},
        {"__u08_Float32_",
         [](sim::Machine& m) {
             set_result(m, float_bits(static_cast<float>(static_cast<std::uint8_t>(m.w(0)))));
         }},
    };
}

// Runs the float stores and then the float loads in one program, with the library routines
// replaced by the host versions, and compares elements and floats with conversions done in C++.
TEST(ByteArrayFloats, StoresConvertByTheArraysSignAndLoadsToo) {
    register_generator_members();
    struct Store {
        const char* member;
        const char* source;
        float value;
        const char* array;
        Index_operand index;
    };
    // The fractions show truncation: -3.5 into a signed array must leave -3, the byte 0xFD, and
    // 200.7 into an unsigned one must leave 200, the byte 0xC8.
    const Store stores[] = {
        {"put_array_Floatin_ByteArray_ByteIndex", "SF", -3.5f, "ARS", {"IB", 0, 1}},
        {"put_array_Floatin_ByteArray_ByteIndex", "FSF", 200.7f, "ARB", {"FIB", 0, 2}},
        {"put_array_Floatin_ByteArray_NumIndex", "SF", 77.9f, "ARB", {"5"}},
        {"put_array_Floatin_ByteArray_NumIndex", "SF", -100.2f, "ARFS", {"6"}},
        {"put_array_Floatin_ByteArray_BitIndex", "FSF", 1.5f, "ARF", {"IBT", 0, 1}},
        // A register index outlives the conversion call.
        {"put_array_Floatin_ByteArray_WordIndex", "SF", 12.0f, "ARB", {"WREG4", 0, 7}},
        {"put_array_Floatin_ByteArray_WordIndex", "SF", -1.0f, "ARS", {"WREG13", 0, 8}},
        {"put_array_Floatin_ByteArray_WordIndex", "FSF", 255.0f, "ARF", {"FIW", 0, 9}},
    };
    struct Load {
        const char* member;
        const char* array;
        Index_operand index;
        const char* dest;
    };
    const Load loads[] = {
        {"get_array_ByteArray_ByteIndex_Floatout", "ARS", {"IB", 0, 11}, "RFA_0"},
        {"get_array_ByteArray_NumIndex_Floatout", "ARB", {"12"}, "RFA_1"},
        {"get_array_ByteArray_NumIndex_Floatout", "ARFS", {"13"}, "RFA_2"},
        {"get_array_ByteArray_BitIndex_Floatout", "ARFS", {"IBT", 3, 0x08}, "RFA_3"},
        {"get_array_ByteArray_WordIndex_Floatout", "ARF", {"WREG12", 0, 14}, "RFA_4"},
        {"get_array_ByteArray_WordIndex_Floatout", "ARB", {"IW", 0, 15}, "WREG8"},
    };
    std::vector<Preset> presets;
    for (const Array_place& a : arrays)
        for (int i = 0; i < length; ++i)
            presets.push_back({std::string(a.name) + "_" + std::to_string(i), element_value(i)});
    auto p = run_generated(
        fixture(),
        [&] {
            show_expression_parts = 0;
            optimiser_level = 0;
            for (const Store& c : stores) {
                std::vector<Setting> settings;
                set_index(c.index, settings);
                apply(settings);
                // The float's bit pattern is loaded as a dword. The index is already in place at
                // this point, so this load must leave the index registers of the cases, WREG4 and
                // WREG13, as they are.
                load_dword_constant(std::to_string(float_bits(c.value)), c.source);
                // The index bit is given as 0 and not taken from the case, which fits the only
                // bit-index store here, bit 0 of IBT. A case with another bit would have to pass
                // its own.
                call_member(c.member, store_arguments(c.source, 0, c.array, c.index.text, 0));
            }
            // The loads run after the stores on the same RAM and are expected to find the initial
            // fill, so a load case must use an element that no store case writes.
            for (const Load& c : loads) {
                std::vector<Setting> settings;
                set_index(c.index, settings);
                apply(settings);
                call_member(c.member,
                            load_arguments(c.array, c.index.text, c.index.bit, c.dest, 0));
            }
            // The one register destination, WREG8 with WREG9, is saved after the whole loop. A
            // load added behind it must therefore not change these two registers.
            move_word_to_word("WREG8", "RWA_0");
            move_word_to_word("WREG9", "RWA_1");
        },
        presets, float_routines());
    EXPECT_EQ(p->read("W15"), 0x800u);
    for (const Store& c : stores) {
        const Array_place& a = array_named(c.array);
        // The array's sign picks the conversion, and the result is then cut to a byte: -100.2 into
        // ARFS gives -100, stored as 0x9C.
        const std::uint8_t expected =
            a.is_signed ? static_cast<std::uint8_t>(static_cast<std::int32_t>(c.value))
                        : static_cast<std::uint8_t>(static_cast<std::uint32_t>(c.value));
        const std::string e =
            std::string(c.array) + "_" + std::to_string(element_index(c.member, c.index));
        EXPECT_EQ(p->read(e), expected) << c.member << " " << e;
    }
    for (const Load& c : loads) {
        const Array_place& a = array_named(c.array);
        const std::uint8_t v = element_value(element_index(c.member, c.index));
        // Whole numbers from -128 to 255 are exact in a float, so plain equality is enough. The
        // byte 0xA6 at ARFS_1 must read as -90, and 0x87 at ARF_14 as 135.
        const float expected =
            a.is_signed ? static_cast<float>(static_cast<std::int8_t>(v)) : static_cast<float>(v);
        // The shift binds tighter than the bitwise or, so the expression is the low word joined
        // with the high word moved up by 16 bits.
        const std::uint64_t got = std::string(c.dest) == "WREG8"
                                      ? p->read("RWA_0") | p->read("RWA_1") << 16
                                      : p->read(c.dest);
        EXPECT_EQ(bits_float(static_cast<std::uint32_t>(got)), expected)
            << c.member << " " << c.array << "[" << c.index.text << "]";
    }
}

// ---- Texts ----

std::vector<std::string> member_text(const std::string& member, const Member_arguments& a) {
    return emitted([&] { call_member(member, a); });
}

// Sets up the declarations and members that the text tests need, since these call members directly
// without run_generated. The comment switch is left to each test, because one of them needs it on.
void array_symbols() {
    declare_fixture(fixture());
    register_generator_members();
    optimiser_level = 0;
}

TEST(ByteArrayTexts, RegisterIndexesFarGuardsAndOperandOrders) {
    array_symbols();
    show_expression_parts = 0;
    // An index computed into W13 or W12.
    EXPECT_EQ(member_text("put_array_Bytein_ByteArray_WordIndex",
                          store_arguments("WREG0", 0, "ARB", "WREG13", 0)),
              program({"Mov.w #ARB,W1", "Mov.b W0,[W13 + W1]"}));
    // W0 serves as both base address and destination, so no further register is needed and the
    // index in W12 is used where it is; the move forms its address before it writes W0.
    EXPECT_EQ(member_text("get_array_ByteArray_WordIndex_Byteout",
                          load_arguments("ARB", "WREG12", 0, "WREG0", 0)),
              program({"Mov.w #ARB,W0", "Mov.b [W0 + W12],W0"}));
    // A far index keeps W0 on the stack, or stores straight from it.
    EXPECT_EQ(member_text("put_array_WREG0in_ByteArray_ByteIndex",
                          store_arguments("WREG0", 0, "ARB", "FIB", 0)),
              program({"Push.w W0", "Mov.w #FIB,W1", "Mov.b [W1],W1", "Ze W1,W1", "Mov.w #ARB,W2",
                       "Pop.w W0", "Mov.b W0,[W1 + W2]"}));
    // Only the first line and the last two are compared. The middle, which loads the far word
    // index, is not fixed by this test.
    const std::vector<std::string> far_word = member_text(
        "put_array_Wordin_ByteArray_WordIndex", store_arguments("WREG0", 0, "ARB", "FIW", 0));
    // Fatal on purpose: the slice taken from the end below needs at least two lines, and front()
    // needs one.
    ASSERT_GE(far_word.size(), 3u);
    EXPECT_EQ(far_word.front(), program({"Push.w W0"})[0]);
    EXPECT_EQ(std::vector<std::string>(far_word.end() - 2, far_word.end()),
              program({"Pop.w W0", "Mov.b W0,[W1 + W2]"}));
    // The constant stores' operand order and value.
    EXPECT_EQ(member_text("put_array_Numin_ByteArray_WordIndex",
                          store_arguments("-1", 0, "ARB", "WREG4", 0)),
              program({"Mov.w #255,W0", "Mov.w #ARB,W1", "Mov.b W0,[W1 + W4]"}));
    // Both the source in W5 and the index in W6 are used in place; the only register the member
    // takes for itself is W1, for the base address.
    EXPECT_EQ(member_text("put_array_Wordin_ByteArray_WordIndex",
                          store_arguments("WREG5", 0, "ARB", "WREG6", 0)),
              program({"Mov.w #ARB,W1", "Mov.b W5,[W1 + W6]"}));
    // A source in W1 is taken into W0 before the index load writes W1.
    const std::vector<std::string> w1 = member_text("put_array_Bytein_ByteArray_ByteIndex",
                                                    store_arguments("WREG1", 0, "ARB", "IB", 0));
    // Stops the test if nothing was emitted, since front() on an empty vector is undefined.
    ASSERT_FALSE(w1.empty());
    // Only the first line is compared, because the order is the point: the index load writes W1,
    // so a later copy would store the index instead of the source.
    EXPECT_EQ(w1.front(), emitted([] { move_byte_to_byte("WREG1", "WREG0"); }).front());
    // A constant index names the element.
    EXPECT_EQ(member_text("put_array_WREG0in_ByteArray_NumIndex",
                          store_arguments("WREG0", 0, "ARB", "39", 0)),
              emitted([] { move_byte_to_byte("WREG0", "ARB_39"); }));
}

// Whole texts of a member of each shape: the movers' parts as the movers write them, the
// member's own instructions as given.
TEST(ByteArrayTexts, OneMemberOfEachShape) {
    array_symbols();
    show_expression_parts = 0;
    // Emits the given lines through the same function as the members, so both sides of the
    // comparison get the same formatting.
    const auto own = [](std::initializer_list<const char*> lines) {
        for (const char* line : lines) emit_instruction(line);
    };
    struct Case {
        const char* member;
        Member_arguments arguments;
        // Emits the expected text when called. It may mix calls of the movers with fixed lines, so
        // a change in a mover's text alters both sides alike and just the member's own
        // instructions and their order are pinned.
        std::function<void()> expected;
    };
    const std::vector<Case> cases = {
        {"put_array_Bytein_ByteArray_BitIndex", store_arguments("WREG0", 0, "ARB", "IBT", 2),
         [&] {
             // The source is already in W0 when the bit index is fetched, so it goes onto the
             // stack first and comes back just before the store.
             own({"Push.w W0"});
             move_bit_to_word("IBT", 2, "WREG2");
             own({"Mov.w #ARB,W1", "Pop.w W0", "Mov.b W0,[W2 + W1]"});
         }},
        {"put_array_Numin_ByteArray_ByteIndex", store_arguments("300", 0, "ARB", "IB", 0),
         [&] {
             // Here the index takes W0 and the constant goes to W2; 300 is cut to its low byte,
             // 44.
             move_byte_to_word("IB", "WREG0", Move_signs{});
             own({"Mov.w #44,W2", "Mov.w #ARB,W1", "Mov.b W2,[W0 + W1]"});
         }},
        {"put_array_Bitin_ByteArray_WordIndex", store_arguments("SBT", 4, "ARS", "IW", 0),
         [&] {
             // The word index is fetched first, into W2, and the bit of SBT after it into W0. Bits
             // that live in W0 to W2 need the opposite order and are covered by the store cases.
             move_word_to_word("IW", "WREG2");
             move_bit_to_word("SBT", 4, "WREG0");
             own({"Mov.w #ARS,W1", "Mov.b W0,[W1 + W2]"});
         }},
        {"put_array_WREG0in_ByteArray_WordIndex", store_arguments("WREG0", 0, "ARB", "[W5]", 0),
         [&] {
             // The indirect index is read through W5 in one move. W0 is not touched by it, so
             // unlike with a far index nothing has to be saved.
             own({"Mov.w [W5],W1", "Mov.w #ARB,W2", "Mov.b W0,[W1 + W2]"});
         }},
        {"put_array_Wordin_ByteArray_ByteIndex", store_arguments("WREG3", 0, "ARF", "IB", 0),
         [&] {
             // A word source in W3 is stored from where it is, as the index and base address use
             // W1 and W2.
             move_byte_to_word("IB", "WREG1", Move_signs{});
             own({"Mov.w #ARF,W2", "Mov.b W3,[W1 + W2]"});
         }},
        {"get_array_ByteArray_ByteIndex_Wordout", load_arguments("ARS", "IB", 0, "WREG5", 0),
         [&] {
             // The sign extension goes straight from W0 into the destination register. It is Se
             // and not Ze because ARS is signed.
             move_byte_to_word("IB", "WREG0", Move_signs{});
             own({"Mov.w #ARS,W1", "Mov.b [W0 + W1],W0", "Se W0,W5"});
         }},
        {"get_array_ByteArray_WordIndex_Dwordout", load_arguments("ARB", "[W5]", 0, "RDA_0", 0),
         [&] {
             // A dword load is the word load followed by the high half: the byte is cleared
             // upwards, stored in the low word of RDA_0, and then a zero goes to the high word,
             // because ARB is unsigned.
             own({"Mov.w [W5],W1", "Mov.w #ARB,W0", "Mov.b [W0 + W1],W0"});
             emit_ze_reg("WREG0", "WREG0");
             move_word_to_word("WREG0", "RDA_0");
             load_word_constant("0", "RDA_0HH");
         }},
        {"get_array_ByteArray_WordIndex_Byteout", load_arguments("ARB", "WREG7", 0, "WREG6", 0),
         [&] {
             // With the destination in a register the byte is loaded into it directly, and the
             // index in W7 is used in place.
             own({"Mov.w #ARB,W0", "Mov.b [W0 + W7],W6"});
         }},
    };
    for (const Case& c : cases)
        EXPECT_EQ(member_text(c.member, c.arguments), emitted(c.expected)) << c.member;
    // A constant index on an element operand replaces its last character; on any other
    // operand the operand itself is the element.
    EXPECT_EQ(member_text("get_array_ByteArray_NumIndex_Byteout",
                          load_arguments("ARB_0", "5", 0, "WREG0", 0)),
              emitted([] { move_byte_to_byte("ARB_5", "WREG0"); }));
    EXPECT_EQ(member_text("get_array_ByteArray_NumIndex_Byteout",
                          load_arguments("SB", "5", 0, "WREG0", 0)),
              emitted([] { move_byte_to_byte("SB", "WREG0"); }));
}

// Checks the comment lines that members write ahead of their code when show_expression_parts is
// on. A member that does its work through another one prints two, its own and then that of the
// member it calls, and the second line shows the operands it passed on.
TEST(ByteArrayTexts, CommentLinesAndTheForwardsSecondLine) {
    array_symbols();
    show_expression_parts = 1;
    // Keeps only the lines that begin with a semicolon, so the instructions between them play no
    // part in this test.
    auto comments = [](const std::string& member, const Member_arguments& a) {
        std::vector<std::string> out;
        for (const std::string& line : member_text(member, a))
            if (line.rfind(";", 0) == 0) out.push_back(line);
        return out;
    };
    struct Case {
        const char* member;
        Member_arguments arguments;
        std::vector<std::string> lines;
    };
    // The way a bit index is written differs between members, for example ",ibt,[3]", "[ibt.2]"
    // and plain "[ibt]". These differences are expected as they stand and must not be made
    // uniform. In the float cases the second line names wreg0, because the converted value passes
    // through W0.
    const std::vector<Case> cases = {
        {"put_array_WREG0in_ByteArray_BitIndex",
         store_arguments("WREG0", 0, "ARB", "IBT", 3),
         {"; put_array_wreg0in_bytearray_bitindex wreg0,arb,ibt,[3]"}},
        {"put_array_WREG0in_ByteArray_WordIndex",
         store_arguments("WREG0", 0, "ARB", "IW", 0),
         {"; put_array_wreg0in_bytearray_wordindex wreg0,arb,[iw]"}},
        {"put_array_Bitin_ByteArray_BitIndex",
         store_arguments("SBT", 7, "ARB", "IBT", 2),
         {"; put_array_bitin_bytearray_bitindex sbt.7,arb,[ibt.2]"}},
        {"put_array_Numin_ByteArray_BitIndex",
         store_arguments("300", 0, "ARB", "IBT", 2),
         {"; put_array_numin_bytearray_bitindex 300,arb,[ibt]"}},
        {"put_array_Wordin_ByteArray_BitIndex",
         store_arguments("SW", 0, "ARB", "IBT", 3),
         {"; put_array_wordin_bytearray_bitindex sw,arb,[ibt]",
          "; put_array_bytein_bytearray_bitindex sw,arb,[ibt.3]"}},
        {"put_array_Floatin_ByteArray_WordIndex",
         store_arguments("WREG4", 0, "ARB", "IW", 0),
         {"; put_array_floatin_bytearray_wordindex wreg4,arb,[iw]",
          "; put_array_bytein_bytearray_wordindex wreg0,arb,[iw]"}},
        {"get_array_ByteArray_BitIndex_Bitout",
         load_arguments("ARB", "IBT", 1, "RBA_0", 5),
         {"; get_array_bytearray_bitindex_bitout arb,[ibt.1],rba_0"}},
        {"get_array_ByteArray_WordIndex_Dwordout",
         load_arguments("ARB", "IW", 0, "RDA_0", 0),
         {"; get_array_bytearray_wordindex_dwordout arb,[iw],rda_0",
          "; get_array_bytearray_wordindex_wordout arb,[iw],rda_0"}},
        {"get_array_ByteArray_ByteIndex_Floatout",
         load_arguments("ARB", "IB", 0, "WREG4", 0),
         {"; get_array_bytearray_byteindex_floatout arb,[ib],wreg4",
          "; get_array_bytearray_byteindex_byteout arb,[ib],wreg0"}},
    };
    for (const Case& c : cases) EXPECT_EQ(comments(c.member, c.arguments), c.lines) << c.member;
    // With the switch off, the same forwarding member must print neither of its two lines.
    show_expression_parts = 0;
    EXPECT_EQ(
        comments("put_array_Wordin_ByteArray_BitIndex", store_arguments("SW", 0, "ARB", "IBT", 3)),
        std::vector<std::string>{});
}

// Checks for each float member that the array's sign selects the routine, that the routine is
// requested from the library, and that the generated text calls it. No code runs here, so the
// operand RDA_0 merely stands for 32 bits in memory.
TEST(ByteArrayTexts, FloatConversionsByTheArraysSign) {
    array_symbols();
    show_expression_parts = 0;
    struct Case {
        const char* member;
        bool store;
        const char* array;
        const char* index;
        const char* routine;
    };
    const Case cases[] = {
        {"put_array_Floatin_ByteArray_ByteIndex", true, "ARS", "IB", "___fixsfsi"},
        {"put_array_Floatin_ByteArray_NumIndex", true, "ARB", "4", "___fixunssfsi"},
        {"put_array_Floatin_ByteArray_BitIndex", true, "ARB", "IBT", "___fixunssfsi"},
        {"put_array_Floatin_ByteArray_WordIndex", true, "ARFS", "WREG4", "___fixsfsi"},
        {"get_array_ByteArray_ByteIndex_Floatout", false, "ARS", "IB", "__s08_Float32_"},
        {"get_array_ByteArray_NumIndex_Floatout", false, "ARB", "4", "__u08_Float32_"},
        {"get_array_ByteArray_BitIndex_Floatout", false, "ARFS", "IBT", "__s08_Float32_"},
        {"get_array_ByteArray_WordIndex_Floatout", false, "ARF", "IW", "__u08_Float32_"},
    };
    for (const Case& c : cases) {
        // Forgets the routines requested by earlier cases. Without it the check that the other
        // routine is not required would fail as soon as both signs had appeared.
        reset_library_routine_state();
        const Member_arguments a = c.store ? store_arguments("RDA_0", 0, c.array, c.index, 0)
                                           : load_arguments(c.array, c.index, 0, "RDA_0", 0);
        current_pass = 3;
        call_member(c.member, a);
        EXPECT_TRUE(is_library_routine_required(c.routine)) << c.member << " in pass 3";
        // The member is called a second time to collect its text; the first call was made for the
        // library request.
        const std::vector<std::string> lines = member_text(c.member, a);
        const std::string call = program({std::string("Call ") + c.routine})[0];
        EXPECT_NE(std::find(lines.begin(), lines.end(), call), lines.end())
            << c.member << ": " << ::testing::PrintToString(lines);
        // Finds the routine for the opposite sign. The text "fix" occurs in both float-to-integer
        // names and in neither of the two others, so it separates the directions, and the inner
        // comparisons then swap the sign.
        const char* other =
            std::string(c.routine).find("fix") != std::string::npos
                ? (std::string(c.routine) == "___fixsfsi" ? "___fixunssfsi" : "___fixsfsi")
                : (std::string(c.routine) == "__s08_Float32_" ? "__u08_Float32_"
                                                              : "__s08_Float32_");
        EXPECT_FALSE(is_library_routine_required(other)) << c.member;
    }
}

// ---- Refusals ----

TEST(ByteArrayRefusals, WordIndexInW0OrW1InEveryWordIndexMember) {
    const char* const as_index = "Cannot use WREG0 or WREG1 as the Index of the array";
    const char* const for_operation = "Cannot use WREG0 or WREG1 for this operation";
    struct Case {
        const char* member;
        const char* value; // source or destination
        const char* text;
    };
    const Case cases[] = {
        {"put_array_WREG0in_ByteArray_WordIndex", "WREG0", for_operation},
        {"put_array_Bytein_ByteArray_WordIndex", "SB", as_index},
        {"put_array_Numin_ByteArray_WordIndex", "5", as_index},
        {"put_array_Bitin_ByteArray_WordIndex", "SBT", as_index},
        {"put_array_Wordin_ByteArray_WordIndex", "WREG0", as_index},
        {"put_array_Wordin_ByteArray_WordIndex", "SW", as_index},
        {"put_array_Floatin_ByteArray_WordIndex", "WREG4", as_index},
        {"get_array_ByteArray_WordIndex_Byteout", "WREG0", as_index},
        {"get_array_ByteArray_WordIndex_Bitout", "RB", as_index},
        {"get_array_ByteArray_WordIndex_Wordout", "WREG4", as_index},
        {"get_array_ByteArray_WordIndex_Dwordout", "WREG4", as_index},
        {"get_array_ByteArray_WordIndex_Floatout", "WREG4", as_index},
    };
    // Every case is tried with both registers, so a member that guards only one of them fails.
    for (const Case& c : cases)
        for (const char* index : {"WREG0", "WREG1"})
            expect_refused_in_pass_3(c.member, "ARB", 0, index, 0, c.value, c.text);
}

// Tries the limits on either side of the 40 elements: 39 and 0 are accepted, 40 and -1 refused,
// for a store and for a load.
TEST(ByteArrayRefusals, ConstantIndexOutsideTheArray) {
    struct Case {
        const char* index;
        bool store;
        bool refused;
    };
    const Case cases[] = {{"40", true, true},  {"40", false, true}, {"-1", true, true},
                          {"-1", false, true}, {"39", true, false}, {"0", false, false}};
    for (const Case& c : cases) {
        declare_fixture(fixture());
        register_generator_members();
        passes_running = true;
        // Messages from the setup or from the case before must not count, as the number of
        // messages is compared exactly.
        message_list.clear();
        current_pass = 3;
        if (c.store)
            call_member("put_array_Numin_ByteArray_NumIndex",
                        store_arguments("5", 0, "ARB", c.index, 0));
        else
            call_member("get_array_ByteArray_NumIndex_Wordout",
                        load_arguments("ARS", c.index, 0, "RWA_0", 0));
        // Reset before the assertions, since a fatal one returns from the test at once and would
        // leave the flag set for the tests that follow.
        passes_running = false;
        // Fatal, because the check below reads the first message and there must be one. An
        // accepted index must give no message at all, and a refused one exactly one.
        ASSERT_EQ(message_list.size(), c.refused ? 1u : 0u) << c.index;
        if (c.refused) {
            EXPECT_NE(message_list[0].find("Array index out of range"), std::string::npos)
                << message_list[0];
        }
    }
}

} // namespace
