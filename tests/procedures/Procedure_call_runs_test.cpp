// Procedure calls run on the simulator: every parameter kind fed by variables of every integer
// kind, constants and array elements over edge values, against a C++ model of the conversion;
// ten mixed parameters; whole arrays; by-reference parameters; nested calls. Each procedure is
// a routine of the test that records its parameters when it is called (and, for the nested
// calls, writes a result), so what is checked is what the procedure receives.

#include "compiler/core/Compile_state.h"
#include "compiler/procedures/Procedure_calls.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Label_management.h"
#include "compiler/symbols/Procedure_records.h"
#include "support/Marked_program.h"
#include "support/Run_generated.h"
#include "tools/sim/Machine.h"

#include "support/Procedure_records.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

// Must run before compile_calls. A procedure needs both its record and a label of the same name,
// since a call to a name without a label is reported as not found. Registration happens with
// current_pass at 1, and the function leaves it at 4, the pass in which the calls are then
// compiled.
void add_procedures(const std::vector<Proc>& procs) {
    current_pass = 1;
    for (const Proc& proc : procs) {
        const Procedure_record r = record_of(proc);
        procedure_table.push_back(r);
        add_label_record(proc.name, proc.name, 0, 0, 0, 0);
    }
    current_pass = 4;
}

// Each call statement compiled as the statement dispatcher hands it over.
void compile_calls(const std::vector<std::string>& statements) {
    for (const std::string& statement : statements) {
        set_statement_text(statement);
        // Leaves the procedure name in item_text and the scan position behind it, which is the
        // state compile_procedure_call starts from.
        read_word();
        compile_procedure_call(0, 0, item_text);
        // The streamed message_list[0] is evaluated only when the expectation fails, that is, when
        // the list has an element.
        EXPECT_TRUE(message_list.empty()) << statement << ": " << message_list[0];
        // Cleared so that a message of one statement is not reported again for the next.
        message_list.clear();
    }
}

// Eight bytes are a case of their own because shifting a 64-bit value by 64 is undefined. Two
// bytes give 0xFFFF.
std::uint64_t mask(int bytes) {
    return bytes >= 8 ? ~0ULL : (1ULL << (8 * bytes)) - 1;
}

// Assembles the value with the lowest address as the lowest byte: 0x34 followed by 0x12 reads as
// 0x1234.
std::uint64_t peek(sim::Machine& m, int address, int bytes) {
    std::uint64_t v = 0;
    for (int k = 0; k < bytes; ++k)
        v |= static_cast<std::uint64_t>(m.peek_byte(static_cast<std::uint16_t>(address + k)))
             << (8 * k);
    return v;
}

// What a routine saw at each of its calls: the bytes of its parameters.
using Seen = std::map<std::string, std::vector<std::vector<std::uint64_t>>>;

struct Watched {
    int address;
    int bytes;
};

// The routine keeps a reference to seen, which must therefore outlive the program's runs, and its
// own copies of the name and the watch list. An empty watch list still adds an empty entry per
// call, so calls can be counted without reading memory.
Host_routine recorder(Seen& seen, const std::string& name, std::vector<Watched> watched) {
    return {name, [&seen, name, watched](sim::Machine& m) {
                std::vector<std::uint64_t> values;
                for (const Watched& w : watched) values.push_back(peek(m, w.address, w.bytes));
                seen[name].push_back(values);
            }};
}

// The integer sources: variables of every kind and elements, each given the pattern at its
// width, and their value as the dialect reads it.
struct Source {
    // The argument as written in the call. An element is written ARB[1] here but preset under the
    // name ARB_1, hence the separate field below.
    const char* text;
    const char* preset; // the variable or element the pattern goes into
    int bytes;
    bool is_signed;
    // Needed for ARSB[VB & 1], whose index depends on VB, itself set from the pattern. Pattern
    // 0x7F selects element 1 and 0x80 element 0, so both elements get the same value and the
    // expected result does not depend on the index.
    const char* also = nullptr; // a second element the pattern goes into
};

const Source variable_sources[] = {
    {"VB", "VB", 1, false},        {"VSB", "VSB", 1, true},
    {"VW", "VW", 2, false},        {"VSW", "VSW", 2, true},
    {"VD", "VD", 4, false},        {"VSD", "VSD", 4, true},
    {"ARB[1]", "ARB_1", 1, false}, {"ARSW[2]", "ARSW_2", 2, true},
    {"ARD[3]", "ARD_3", 4, false}, {"ARSB[VB & 1]", "ARSB_0", 1, true, "ARSB_1"},
};

// The values sit on both sides of the 8-, 16- and 32-bit limits, signed and unsigned, so a
// conversion that picks the wrong width or sign shows up.
const std::int64_t constants[] = {0,     1,     127,    128,          255,        256,
                                  32767, 32768, 65535,  65536,        2147483647, 4294967295LL,
                                  -1,    -128,  -32768, -2147483647LL};

// Cuts the pattern to the source's width and, for a signed source, copies its top bit upwards.
// Pattern 0x80 is 128 through VB but -128 through VSB, where x becomes 0xFFFFFFFFFFFFFF80.
std::int64_t source_value(const Source& s, std::uint64_t pattern) {
    std::uint64_t x = pattern & mask(s.bytes);
    if (s.is_signed && (x >> (8 * s.bytes - 1)) != 0) x |= ~mask(s.bytes);
    return static_cast<std::int64_t>(x);
}

struct Integer_param {
    const char* proc;
    Type_code type;
    bool is_signed;
    int address;
    int bytes; // 0: the bit
};

constexpr int bit_number = 3;

// The parameters lie from 0xA00 upwards, apart from the sources at 0x900, so loading one does not
// change an argument that a later call reads. For PT the address is that of the word holding the
// bit.
const Integer_param integer_params[] = {
    {"PB", type_byte, false, 0xA00, 1},  {"PSB", type_byte, true, 0xA02, 1},
    {"PW", type_word, false, 0xA04, 2},  {"PSW", type_word, true, 0xA06, 2},
    {"PD", type_dword, false, 0xA08, 4}, {"PSD", type_dword, true, 0xA0C, 4},
    {"PT", type_bit, false, 0xA10, 0},
};

// The addresses matter beyond this table: the by-reference test expects 0x904, 0x902 and 0x908 for
// VW, VSB and VD as argument values.
const std::vector<Fixture_variable> source_variables = {
    {"VB", type_byte, 0x900},
    {"VSB", type_byte, 0x902, true},
    {"VW", type_word, 0x904},
    {"VSW", type_word, 0x906, true},
    {"VD", type_dword, 0x908},
    {"VSD", type_dword, 0x90C, true},
    {"FV", type_float, 0x910},
    {"XV", type_double, 0x918},
    {"ARB", type_byte_array, 0x920, false, 4},
    {"ARSW", type_word_array, 0x928, true, 4},
    {"ARD", type_dword_array, 0x930, false, 4},
    {"ARSB", type_byte_array, 0x940, true, 2},
};

std::string constant_text(std::int64_t c) {
    return std::to_string(c);
}

} // namespace

// All calls are compiled into one program, which then runs once per pattern. Seven parameters
// times ten variable sources and sixteen constants make 182 calls in each run.
TEST(ProcedureCallRuns, IntegerParametersOverTheEdgeGrid) {
    std::vector<Fixture_variable> variables = source_variables;
    std::vector<Proc> procs;
    std::vector<Host_routine> routines;
    Seen seen;
    for (const Integer_param& p : integer_params) {
        // A bit has no variable of its own; it is placed in the word PT_BITS. The recorder watches
        // the whole word, so a load that disturbs a neighbouring bit is seen too.
        if (p.type == type_bit) {
            variables.push_back({"PT_BITS", type_word, p.address});
            procs.push_back({p.proc, {{"A", type_bit, bit_number, false, false, "PT_BITS"}}});
            routines.push_back(recorder(seen, p.proc, {{p.address, 2}}));
        } else {
            // The variable is named after the procedure and its parameter, as in PB_A, and has to
            // agree in type and sign with the parameter in the record added next.
            variables.push_back({std::string(p.proc) + "_A", p.type, p.address, p.is_signed});
            procs.push_back({p.proc, {{"A", p.type, 0, p.is_signed}}});
            routines.push_back(recorder(seen, p.proc, {{p.address, p.bytes}}));
        }
    }
    // Every parameter from every source, then from every constant.
    std::vector<std::string> statements;
    // The checks match calls to arguments by position alone, so they must walk the sources and
    // then the constants in this same order.
    for (const Integer_param& p : integer_params) {
        for (const Source& s : variable_sources)
            statements.push_back(std::string(p.proc) + "(" + s.text + ")");
        for (std::int64_t c : constants)
            statements.push_back(std::string(p.proc) + "(" + constant_text(c) + ")");
    }
    Generated_program program(
        variables,
        [&] {
            add_procedures(procs);
            compile_calls(statements);
        },
        routines);

    const std::uint64_t patterns[] = {0,          1,          0x7F,       0x80,
                                      0xFF,       0x7FFF,     0x8000,     0xFFFF,
                                      0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0x12345678};
    for (std::uint64_t pattern : patterns) {
        SCOPED_TRACE("pattern " + std::to_string(pattern));
        // The recorders append to this map through their reference. Without the clear, the calls
        // of earlier patterns would stay in front and the count below would be wrong.
        seen.clear();
        std::vector<Preset> presets;
        for (const Source& s : variable_sources) {
            // The pattern is cut to the variable's width: 0x12345678 goes into VB as 0x78.
            presets.push_back({s.preset, pattern & mask(s.bytes)});
            if (s.also != nullptr) presets.push_back({s.also, pattern & mask(s.bytes)});
        }
        // The PT container's other bits stay as they were.
        presets.push_back({"PT_BITS", 0xA5A5 & ~(1u << bit_number)});
        program.run(presets);
        // W15 is the stack pointer. Finding it at 0x800 after 182 calls means that what the calls
        // put on the stack was taken off again.
        EXPECT_EQ(Generated_program::machine().w(15), 0x800) << "the stack moved";
        for (const Integer_param& p : integer_params) {
            const std::vector<std::vector<std::uint64_t>>& calls = seen[p.proc];
            // A fatal check, because the lambda below indexes calls without a bounds test.
            ASSERT_EQ(calls.size(), std::size(variable_sources) + std::size(constants)) << p.proc;
            std::size_t k = 0;
            const auto expect = [&](std::int64_t value, const std::string& argument) {
                const std::uint64_t raw = static_cast<std::uint64_t>(value);
                // An integer parameter keeps the low bytes of the sign-extended argument: -128
                // becomes 0x80 in PB, 0xFF80 in PW and 0xFFFFFF80 in PD. A bit takes only the
                // lowest bit, so 255 sets it and 256 clears it.
                const std::uint64_t expected =
                    p.bytes == 0 ? (0xA5A5 & ~(1u << bit_number)) | ((raw & 1) << bit_number)
                                 : raw & mask(p.bytes);
                EXPECT_EQ(calls[k][0], expected) << p.proc << "(" << argument << ")";
                ++k;
            };
            for (const Source& s : variable_sources) expect(source_value(s, pattern), s.text);
            for (std::int64_t c : constants) expect(c, constant_text(c));
        }
    }
}

TEST(ProcedureCallRuns, FloatAndDoubleParametersFromFloatsAndConstants) {
    std::vector<Fixture_variable> variables = source_variables;
    variables.push_back({"PF_A", type_float, 0xA00});
    variables.push_back({"PX_A", type_double, 0xA08});
    Seen seen;
    const std::vector<Host_routine> routines = {recorder(seen, "PF", {{0xA00, 4}}),
                                                recorder(seen, "PX", {{0xA08, 8}})};
    Generated_program program(
        variables,
        [&] {
            add_procedures({{"PF", {{"A", type_float}}}, {"PX", {{"A", type_double}}}});
            // Calls are recorded per procedure, so each one's entries are the variable at index 0,
            // then 1.5, then -2.25.
            compile_calls({"PF(FV)", "PF(1.5)", "PF(-2.25)", "PX(XV)", "PX(1.5)", "PX(-2.25)"});
        },
        routines);
    // These values and the constants in the calls are exact in binary, so the stored bits can be
    // compared without a tolerance.
    const float f = 3.75f;
    const double x = -1234.5;
    program.run({{"FV", std::bit_cast<std::uint32_t>(f)}, {"XV", std::bit_cast<std::uint64_t>(x)}});
    ASSERT_EQ(seen["PF"].size(), 3u);
    ASSERT_EQ(seen["PX"].size(), 3u);
    EXPECT_EQ(seen["PF"][0][0], std::bit_cast<std::uint32_t>(f));
    EXPECT_EQ(seen["PF"][1][0], std::bit_cast<std::uint32_t>(1.5f));
    EXPECT_EQ(seen["PF"][2][0], std::bit_cast<std::uint32_t>(-2.25f));
    EXPECT_EQ(seen["PX"][0][0], std::bit_cast<std::uint64_t>(x));
    EXPECT_EQ(seen["PX"][1][0], std::bit_cast<std::uint64_t>(1.5));
    EXPECT_EQ(seen["PX"][2][0], std::bit_cast<std::uint64_t>(-2.25));
}

TEST(ProcedureCallRuns, TenParametersEachGetTheirOwnArgument) {
    std::vector<Fixture_variable> variables = source_variables;
    // There is no PTEN_G: the seventh parameter is bit 5 of PTEN_BITS. Signed and unsigned
    // parameters of different widths alternate, so a load with the wrong width or target would
    // spoil a value that is checked.
    const std::vector<Fixture_variable> params = {
        {"PTEN_A", type_byte, 0xA00},    {"PTEN_B", type_byte, 0xA02, true},
        {"PTEN_C", type_word, 0xA04},    {"PTEN_D", type_word, 0xA06, true},
        {"PTEN_E", type_dword, 0xA08},   {"PTEN_F", type_dword, 0xA0C, true},
        {"PTEN_BITS", type_word, 0xA10}, {"PTEN_H", type_float, 0xA14},
        {"PTEN_I", type_byte, 0xA18},    {"PTEN_J", type_word, 0xA1A},
    };
    variables.insert(variables.end(), params.begin(), params.end());
    Seen seen;
    // The recorded values come out in the order of this list, which has to follow the parameters A
    // to J for the comparison at the end.
    const std::vector<Host_routine> routines = {recorder(seen, "PTEN",
                                                         {{0xA00, 1},
                                                          {0xA02, 1},
                                                          {0xA04, 2},
                                                          {0xA06, 2},
                                                          {0xA08, 4},
                                                          {0xA0C, 4},
                                                          {0xA10, 2},
                                                          {0xA14, 4},
                                                          {0xA18, 1},
                                                          {0xA1A, 2}})};
    Generated_program program(
        variables,
        [&] {
            add_procedures({{"PTEN",
                             {{"A", type_byte},
                              {"B", type_byte, 0, true},
                              {"C", type_word},
                              {"D", type_word, 0, true},
                              {"E", type_dword},
                              {"F", type_dword, 0, true},
                              {"G", type_bit, 5, false, false, "PTEN_BITS"},
                              {"H", type_float},
                              {"I", type_byte},
                              {"J", type_word}}}});
            compile_calls({"PTEN(7, -7, 1000, -1000, 100000, -100000, 1, 2.5, VB, VW + 1)"});
        },
        routines);
    program.run({{"VB", 0xC3}, {"VW", 0xBEEF}});
    ASSERT_EQ(seen["PTEN"].size(), 1u);
    // The negative arguments appear as their two's complement at the parameter's width: -7 is
    // 0xF9, -1000 is 0xFC18 and -100000 is 0xFFFE7960. VW + 1 is 0xBEEF + 1 = 0xBEF0. PTEN_BITS is
    // not preset, so the exact value 0x20 also relies on the word starting at zero.
    const std::vector<std::uint64_t> expected = {
        7,    0xF9,  1000, 0xFC18, 100000, 0xFFFE7960, 1u << 5, std::bit_cast<std::uint32_t>(2.5f),
        0xC3, 0xBEF0};
    EXPECT_EQ(seen["PTEN"][0], expected);
}

TEST(ProcedureCallRuns, WholeArraysAreCopiedElementByElement) {
    // Each parameter array lies exactly 0x100 above its source, which the byte comparison uses to
    // find the copy. GUARD begins at 0xA38, directly behind the two floats of PA_D.
    std::vector<Fixture_variable> variables = {
        {"SRCB", type_byte_array, 0x900, false, 5},
        {"SRCW", type_word_array, 0x910, false, 4},
        {"SRCD", type_dword_array, 0x920, false, 3},
        {"SRCF", type_float_array, 0x930, false, 2},
        {"PA_A", type_byte_array, 0xA00, false, 5},
        {"PA_B", type_word_array, 0xA10, false, 4},
        {"PA_C", type_dword_array, 0xA20, false, 3},
        {"PA_D", type_float_array, 0xA30, false, 2},
        {"GUARD", type_word, 0xA38},
    };
    Seen seen;
    // Nothing is watched here; the entry only proves that the call took place. The arrays are read
    // from the machine after the run.
    const std::vector<Host_routine> routines = {recorder(seen, "PA", {})};
    Generated_program program(
        variables,
        [&] {
            add_procedures({{"PA",
                             {{"A", type_byte_array, 5},
                              {"B", type_word_array, 4},
                              {"C", type_dword_array, 3},
                              {"D", type_float_array, 2}}}});
            compile_calls({"PA(SRCB, SRCW, SRCD, SRCF)"});
        },
        routines);
    std::vector<Preset> presets;
    std::map<int, std::uint8_t> source_bytes;
    // 0x38 bytes reach from 0x900 to the end of SRCF at 0x937. Steps of 7 do not repeat within 56
    // values modulo 256, so a byte copied from the wrong offset is noticed.
    for (int k = 0; k < 0x38; ++k) {
        const auto value = static_cast<std::uint8_t>(0x11 + 7 * k);
        source_bytes[k] = value;
    }
    // Each source array's bytes: distinct values.
    const struct {
        const char* name;
        int base;
        int length;
        int width;
    } arrays[] = {
        {"SRCB", 0x900, 5, 1}, {"SRCW", 0x910, 4, 2}, {"SRCD", 0x920, 3, 4}, {"SRCF", 0x930, 2, 4}};
    for (const auto& a : arrays)
        for (int i = 0; i < a.length; ++i) {
            // Presets are given per element, so the bytes are joined lowest first. SRCW_0 takes
            // offsets 0x10 and 0x11, with values 0x81 and 0x88, and becomes 0x8881. The float
            // elements get raw bits in the same way.
            std::uint64_t v = 0;
            for (int b = 0; b < a.width; ++b)
                v |= static_cast<std::uint64_t>(source_bytes[a.base - 0x900 + i * a.width + b])
                     << (8 * b);
            presets.push_back({std::string(a.name) + "_" + std::to_string(i), v});
        }
    presets.push_back({"GUARD", 0x5AA5});
    program.run(presets);
    ASSERT_EQ(seen["PA"].size(), 1u);
    sim::Machine& m = Generated_program::machine();
    for (const auto& a : arrays)
        for (int b = 0; b < a.length * a.width; ++b)
            EXPECT_EQ(m.peek_byte(static_cast<std::uint16_t>(a.base + 0x100 + b)),
                      source_bytes[a.base - 0x900 + b])
                << a.name << " byte " << b;
    // Nothing past the last parameter array, nor past the byte array's five bytes.
    EXPECT_EQ(program.read("GUARD"), 0x5AA5u);
    EXPECT_EQ(m.peek_byte(0xA05), 0);
}

TEST(ProcedureCallRuns, ByReferenceHoldsTheAddressAndAConstantItsValue) {
    std::vector<Fixture_variable> variables = source_variables;
    variables.push_back({"PR_A", type_word, 0xA00});
    variables.push_back({"PR_B", type_byte, 0xA02});
    variables.push_back({"PR_C", type_dword, 0xA04});
    Seen seen;
    const std::vector<Host_routine> routines = {
        recorder(seen, "PR", {{0xA00, 2}, {0xA02, 1}, {0xA04, 4}})};
    Generated_program program(
        variables,
        [&] {
            add_procedures({{"PR",
                             {{"A", type_word, 0, false, true},
                              {"B", type_byte, 0, false, true},
                              {"C", type_dword, 0, false, true}}}});
            compile_calls({"PR(VW, VSB, VD)", "PR(1234, 5, 70000)"});
        },
        routines);
    program.run({{"VW", 0xFFFF}, {"VSB", 0x80}, {"VD", 0xFFFFFFFF}});
    ASSERT_EQ(seen["PR"].size(), 2u);
    // The sources hold all ones or 0x80, so a value passed instead of an address would stand out.
    // The byte parameter has room only for the low byte of 0x902, which is 0x02, and the dword
    // receives 0x908 extended with zeros.
    EXPECT_EQ(seen["PR"][0], (std::vector<std::uint64_t>{0x904, 0x02, 0x908}));
    // A constant has no address to pass, so its value arrives; 70000 does not fit in 16 bits and
    // needs the whole dword.
    EXPECT_EQ(seen["PR"][1], (std::vector<std::uint64_t>{1234, 5, 70000}));
}

TEST(ProcedureCallRuns, NestedCallsAndCallsInsideArguments) {
    std::vector<Fixture_variable> variables = source_variables;
    const char* names[] = {"HH", "HG", "PW"};
    int address = 0xA00;
    // Each procedure gets four bytes, its argument word and then its result word: HH at 0xA00, HG
    // at 0xA04, PW at 0xA08. The routines below depend on this layout.
    for (const char* name : names) {
        variables.push_back({std::string(name) + "_A", type_word, address});
        variables.push_back({std::string(name) + "_RESULT", type_word, address + 2});
        address += 4;
    }
    Seen seen;
    // HH gives its argument plus one, HG twice its argument; PW records what it gets.
    const auto result_of = [](int base, std::uint16_t (*f)(std::uint16_t)) {
        return [base, f](sim::Machine& m) {
            m.poke_word(static_cast<std::uint16_t>(base + 2),
                        f(m.peek_word(static_cast<std::uint16_t>(base))));
        };
    };
    const std::vector<Host_routine> routines = {
        {"HH", result_of(0xA00, [](std::uint16_t a) { return static_cast<std::uint16_t>(a + 1); })},
        {"HG", result_of(0xA04, [](std::uint16_t a) { return static_cast<std::uint16_t>(2 * a); })},
        recorder(seen, "PW", {{0xA08, 2}}),
    };
    Generated_program program(
        variables,
        [&] {
            add_procedures({{"HH", {{"A", type_word}}, type_word, true},
                            {"HG", {{"A", type_word}}, type_word, true},
                            {"PW", {{"A", type_word}}}});
            // Calls inside the arguments carry the _CPROC_ word that marks them as calls. The
            // outer PW does not, because compile_calls hands its name over directly.
            compile_calls({"PW(_CPROC_ HG(_CPROC_ HH(20)))", "PW(_CPROC_ HH(VW) + VW)",
                           "PW(VW + _CPROC_ HG(3))", "PW(_CPROC_ HH(_CPROC_ HH(VB)))"});
        },
        routines);
    program.run({{"VW", 100}, {"VB", 7}});
    ASSERT_EQ(seen["PW"].size(), 4u);
    // HH(20) is 21, and HG doubles it to 42.
    EXPECT_EQ(seen["PW"][0][0], 42u);
    // HH(100) is 101, plus VW's 100. The next call adds HG(3) = 6 to 100, so either operand of a
    // sum can be the call.
    EXPECT_EQ(seen["PW"][1][0], 201u);
    EXPECT_EQ(seen["PW"][2][0], 106u);
    // Both calls share HH_A and HH_RESULT: the inner one turns 7 into 8, which must be moved into
    // HH_A before the outer one makes it 9.
    EXPECT_EQ(seen["PW"][3][0], 9u);
    EXPECT_EQ(Generated_program::machine().w(15), 0x800) << "the stack moved";
}
