// The comparisons with a double side run on the simulator with the library's own routine texts
// behind their calls, against IEEE comparison on the host. Each case calls one member in
// pass 4: a jump member in mode 3 with the label "1f" and the value tail behind it (W0 = 1
// when it jumped), the member its key calls in mode 2 (the complement's, which must jump
// exactly when the relation fails), or a value member after a 0xA5C3 preset of W0, which must
// leave exactly 0 or 1. Operands stand near, far, in W registers and in the pseudo-variables;
// each case copies its register operands from their RAM images first and stores W0 into a
// result word of its own. One program holds a few hundred cases, each run presets the
// operands' values and checks every case.

#include "compiler/compare/Compare_conventions.h"
#include "compiler/compare/Double_compares.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/emit/Output_primitives.h"
#include "compiler/expr/Member_registry.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/shell/State_creation.h"
#include "compiler/symbols/Builtin_symbols.h"
#include "support/Float_member_matrix.h"
#include "support/Run_generated.h"
#include "tools/sim/Machine.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using K = Double_kind;
using O = Compare_operator;

// RAM images of the operands.
constexpr int da_address = 0x900;   // DA, the double on the left (or alone)
constexpr int db_address = 0x908;   // DB, a second double
constexpr int far_address = 0x2000; // DFAR, far, DA's value
constexpr int fa_address = 0x910;   // FA, float
constexpr int dwu_address = 0x914;  // DWU, dword; DWS at 0x918 declared signed
constexpr int dws_address = 0x918;
constexpr int wdu_address = 0x91C; // WDU, word; WDS at 0x91E declared signed
constexpr int wds_address = 0x91E;
constexpr int btu_address = 0x920; // BTU, byte; BTS at 0x921 declared signed
constexpr int bts_address = 0x921;
constexpr int bit_address = 0x922; // BITS, a word of bits
constexpr int result_address = 0xA00;
constexpr std::size_t cases_per_program = 220;

const std::vector<Fixture_variable>& variables() {
    static const std::vector<Fixture_variable> v{
        {"DA", type_double, da_address},    {"DB", type_double, db_address},
        {"DFAR", type_double, far_address}, {"FA", type_float, fa_address},
        {"DWU", type_dword, dwu_address},   {"DWS", type_dword, dws_address, true},
        {"WDU", type_word, wdu_address},    {"WDS", type_word, wds_address, true},
        {"BTU", type_byte, btu_address},    {"BTS", type_byte, bts_address, true},
        {"BITS", type_word, bit_address},
    };
    return v;
}

// The values of one run.
struct Run_values {
    std::uint64_t da = 0, db = 0;
    std::uint32_t fa = 0;
    std::uint32_t integer = 0; // the dwords; the words and bytes take its low bits
    std::uint16_t bits = 0;
};

// One operand of a case: the text the member gets, where its value comes from, and the
// registers it is copied into first (none for a RAM operand or a constant).
struct Operand {
    K kind;
    std::string text;
    std::uint8_t bit = 0;
    int source = 0; // the RAM image's address (0: a constant)
    int reg = -1;   // the first register a register operand is copied into
    int words = 0;  // how many
    bool declared_signed = false;
};

struct Case {
    std::string name;
    int mode;
    bool is_signed;
    O op;         // the relation whose truth the case records
    bool negated; // the mode-2 member: jumps when the relation fails
    bool value;   // a value member
    Operand left, right;
};

double double_of(std::uint64_t bits) {
    return std::bit_cast<double>(bits);
}

double operand_value(const Operand& o, bool signed_member, const Run_values& v) {
    switch (o.kind) {
    case K::dbl:
        return double_of(o.source == db_address ? v.db : v.da);
    case K::flt:
        return static_cast<double>(std::bit_cast<float>(v.fa));
    case K::num:
        return std::strtod(o.text.c_str(), nullptr);
    case K::bit:
        return (v.bits >> o.bit) & 1;
    case K::dword:
        return signed_member || o.declared_signed
                   ? static_cast<double>(static_cast<std::int32_t>(v.integer))
                   : static_cast<double>(v.integer);
    case K::word: {
        const std::uint16_t w =
            static_cast<std::uint16_t>(o.source == wds_address ? v.integer >> 16 : v.integer);
        return signed_member || o.declared_signed
                   ? static_cast<double>(static_cast<std::int16_t>(w))
                   : static_cast<double>(w);
    }
    case K::byte: {
        const std::uint8_t b =
            static_cast<std::uint8_t>(o.source == bts_address ? v.integer >> 8 : v.integer);
        return signed_member || o.declared_signed ? static_cast<double>(static_cast<std::int8_t>(b))
                                                  : static_cast<double>(b);
    }
    }
    return 0;
}

bool ieee(O op, double l, double r) {
    switch (op) {
    case O::eq:
        return l == r;
    case O::ne:
        return l != r;
    case O::ge:
        return l >= r;
    case O::le:
        return l <= r;
    case O::gt:
        return l > r;
    case O::lt:
        return l < r;
    }
    return false;
}

O complement(O op) {
    switch (op) {
    case O::eq:
        return O::ne;
    case O::ne:
        return O::eq;
    case O::ge:
        return O::lt;
    case O::lt:
        return O::ge;
    case O::le:
        return O::gt;
    case O::gt:
        return O::le;
    }
    return op;
}

const char* operator_word(O op) {
    static const char* const words[] = {"eq", "ne", "ge", "le", "gt", "lt"};
    return words[static_cast<int>(op)];
}

const char* kind_word(K kind) {
    static const char* const words[] = {"double", "float", "dword", "word", "bit", "num", "byte"};
    return words[static_cast<int>(kind)];
}

std::string member_name(bool is_signed, O op, K left, K right) {
    return std::string(is_signed ? "scmp" : "cmp") + operator_word(op) + "_" + kind_word(left) +
           "_" + kind_word(right);
}

// The RAM operands of a kind, and its register forms.
Operand ram_double(bool second) {
    return {K::dbl, second ? "DB" : "DA", 0, second ? db_address : da_address};
}
Operand far_double() {
    return {K::dbl, "DFAR", 0, da_address};
}
Operand register_double(int n, bool second = false) {
    return {K::dbl, "DBWREG" + std::to_string(n), 0, second ? db_address : da_address, n, 4};
}

std::vector<Operand> ram_operands(K kind) {
    switch (kind) {
    case K::flt:
        return {{K::flt, "FA", 0, fa_address}};
    case K::dword:
        return {{K::dword, "DWU", 0, dwu_address}, {K::dword, "DWS", 0, dws_address, -1, 0, true}};
    case K::word:
        return {{K::word, "WDU", 0, wdu_address}, {K::word, "WDS", 0, wds_address, -1, 0, true}};
    case K::byte:
        return {{K::byte, "BTU", 0, btu_address}, {K::byte, "BTS", 0, bts_address, -1, 0, true}};
    case K::bit:
        return {{K::bit, "BITS", 12, bit_address}, {K::bit, "BITS", 0, bit_address}};
    default:
        return {};
    }
}

// A register operand of a kind whose first register is n: a float or dword pair (any n, the
// pseudo-variables step by one), a word, the low byte of a word (its high byte holds other
// bits), a bit of a word.
Operand register_operand(K kind, int n) {
    switch (kind) {
    case K::flt:
        return {K::flt, "FWREG" + std::to_string(n), 0, fa_address, n, 2};
    case K::dword:
        return {K::dword, "DWREG" + std::to_string(n), 0, dwu_address, n, 2};
    case K::word:
        return {K::word, "WREG" + std::to_string(n), 0, wdu_address, n, 1};
    case K::byte:
        return {K::byte, "WREG" + std::to_string(n), 0, btu_address, n, 1};
    case K::bit:
        return {K::bit, "WREG" + std::to_string(n), 5, bit_address, n, 1};
    default:
        return {};
    }
}

bool overlap(const Operand& a, const Operand& b) {
    if (a.reg < 0 || b.reg < 0) return false;
    return a.reg < b.reg + b.words && b.reg < a.reg + a.words;
}

void copy_into_registers(const Operand& o) {
    for (int k = 0; k < o.words; ++k)
        emit_instruction("Mov.w " + std::to_string(o.source + 2 * k) + ",W" +
                         std::to_string(o.reg + k));
}

bool uses_w0(const Operand& o) {
    return o.reg == 0;
}

void write_case(const Case& c, std::size_t index) {
    copy_into_registers(c.left);
    copy_into_registers(c.right);
    if (c.value && !uses_w0(c.left) && !uses_w0(c.right)) emit_instruction("Mov.w #0xA5C3,W0");
    Member_arguments a;
    a.left = c.left.text;
    a.left_bit = c.left.bit;
    a.right = c.right.text;
    a.right_bit = c.right.bit;
    a.mode = c.mode;
    if (!c.value) a.label = "1f";
    call_member(c.name, a);
    if (!c.value) emit_compare_value_tail();
    emit_instruction("Mov.w W0," + std::to_string(result_address + 2 * index));
}

// The three cases of one relation on one placement: the jump member in mode 3, the mode-2
// member of its key, the value member.
void add_relation(std::vector<Case>& cases, bool is_signed, O op, K lk, K rk, const Operand& l,
                  const Operand& r, bool with_value = true) {
    EXPECT_FALSE(overlap(l, r)) << l.text << " and " << r.text << " share a register";
    cases.push_back({member_name(is_signed, op, lk, rk), 3, is_signed, op, false, false, l, r});
    cases.push_back(
        {member_name(is_signed, complement(op), lk, rk), 2, is_signed, op, true, false, l, r});
    if (with_value)
        cases.push_back(
            {"bool_" + member_name(is_signed, op, lk, rk), 1, is_signed, op, false, true, l, r});
}

constexpr O all_operators[] = {O::eq, O::ne, O::ge, O::le, O::gt, O::lt};

std::uint64_t bits_of(double d) {
    return std::bit_cast<std::uint64_t>(d);
}

// Doubles: the signed zeros, the subnormal edges, the smallest normal, 1 and its neighbours,
// -1.5, the largest finite, the infinities, quiet NaNs of both signs, a signalling NaN, and
// the integers at the edges the other kinds reach.
const std::vector<std::uint64_t>& double_grid() {
    static const std::vector<std::uint64_t> grid{
        0,
        0x8000000000000000u,
        1,
        0x000FFFFFFFFFFFFFu,
        0x0010000000000000u,
        0x3FF0000000000000u,
        0x3FF0000000000001u,
        0x3FEFFFFFFFFFFFFFu,
        0xBFF8000000000000u,
        0x7FEFFFFFFFFFFFFFu,
        0xFFEFFFFFFFFFFFFFu,
        0x7FF0000000000000u,
        0xFFF0000000000000u,
        0x7FF8000000000000u,
        0xFFF8000000000000u,
        0x7FF0000000000001u,
        bits_of(16777217.0),
        bits_of(9007199254740993.0),
        bits_of(4294967295.0),
        bits_of(0.5),
        bits_of(1e-45),
        bits_of(-1.0),
        bits_of(255.0),
        bits_of(-128.0),
        bits_of(32767.0),
        bits_of(-32768.0),
        bits_of(65535.0),
        bits_of(2147483647.0),
        bits_of(-2147483648.0),
        bits_of(double(std::bit_cast<float>(0x3F800001u))),
    };
    return grid;
}

const std::vector<std::uint32_t>& float_grid() {
    static const std::vector<std::uint32_t> grid{
        0,          0x80000000, 1,          0x007FFFFF, 0x00800000, 0x3F800000,
        0x3F800001, 0x3F7FFFFF, 0xBFC00000, 0x7F7FFFFF, 0x7F800000, 0xFF800000,
        0x7FC00000, 0xFFC00000, 0x7F800001, 0x4B800001, 0x3F000000};
    return grid;
}

// 32-bit patterns: the dwords take them whole; the words, bytes and bits their low bits (the
// signed word and byte images the next ones up).
const std::vector<std::uint32_t>& integer_grid() {
    static const std::vector<std::uint32_t> grid{
        0,      1,          0x7F,       0x80FF,     0x7FFF,     0xFFFF8000, 0xFFFFFFFF,
        0x8001, 0x01000001, 0x7FFFFFFF, 0x80000000, 0x0001FFFE, 0x00FF0080, 0xFEFF7F80};
    return grid;
}

class Double_runs {
  public:
    void add(const Case& c) { cases_.push_back(c); }
    // Every run of values through every program of cases_per_program cases.
    void run(const std::vector<Run_values>& runs) {
        register_generator_members();
        for (std::size_t first = 0; first < cases_.size(); first += cases_per_program) {
            const std::size_t end = std::min(cases_.size(), first + cases_per_program);
            Generated_program program(variables(),
                                      [&] {
                                          optimiser_level = 0;
                                          show_expression_parts = 0;
                                          clear_routine_required_flags();
                                          current_pass = 1;
                                          add_wreg_pseudo_variables();
                                          current_pass = 4;
                                          for (std::size_t i = first; i < end; ++i)
                                              write_case(cases_[i], i - first);
                                      },
                                      {library_routine_texts()});
            for (const Run_values& v : runs) {
                program.run({{"DA", v.da},
                             {"DB", v.db},
                             {"DFAR", v.da},
                             {"FA", v.fa},
                             {"DWU", v.integer},
                             {"DWS", v.integer},
                             {"WDU", v.integer & 0xFFFF},
                             {"WDS", v.integer >> 16},
                             {"BTU", v.integer & 0xFF},
                             {"BTS", (v.integer >> 8) & 0xFF},
                             {"BITS", v.bits}});
                for (std::size_t i = first; i < end; ++i) check(cases_[i], i - first, v);
                if (failures_ > 40) return;
            }
        }
    }

  private:
    void check(const Case& c, std::size_t index, const Run_values& v) {
        sim::Machine& m = Generated_program::machine();
        const std::uint16_t address = static_cast<std::uint16_t>(result_address + 2 * index);
        const std::uint16_t w0 =
            static_cast<std::uint16_t>(m.peek_byte(address) | m.peek_byte(address + 1) << 8);
        const double l = operand_value(c.left, c.is_signed, v);
        const double r = operand_value(c.right, c.is_signed, v);
        const bool holds = ieee(c.op, l, r);
        const std::uint16_t expected = c.negated ? !holds : holds;
        if (w0 == expected) return;
        ++failures_;
        ADD_FAILURE() << c.name << " mode " << c.mode << " (" << c.left.text << "."
                      << int(c.left.bit) << ", " << c.right.text << "." << int(c.right.bit)
                      << ") on " << l << ", " << r << std::hex << " [0x" << v.da << " 0x" << v.db
                      << " 0x" << v.fa << " 0x" << v.integer << "]: W0 0x" << w0 << ", expected "
                      << expected;
    }

    std::vector<Case> cases_;
    int failures_ = 0;
};

// Every operator, unsigned and signed, in each of the three forms.
void add_all_forms(std::vector<Case>& cases, bool is_signed, K lk, K rk, const Operand& l,
                   const Operand& r) {
    for (const O op : all_operators) add_relation(cases, is_signed, op, lk, rk, l, r);
}

void add_both_ways(Double_runs& runs, std::vector<Case>& cases) {
    for (const Case& c : cases) runs.add(c);
    cases.clear();
}

TEST(DoubleCompareRun, DoublesAgainstDoublesNearFarInRegistersAndWithThemselves) {
    std::vector<Case> cases;
    const std::vector<std::pair<Operand, Operand>> placements{
        {ram_double(false), ram_double(true)},
        {ram_double(false), ram_double(false)},
        {far_double(), ram_double(true)},
        {register_double(0), register_double(4, true)},
        {register_double(4), register_double(0, true)},
        {register_double(8), ram_double(true)},
        {ram_double(false), register_double(6, true)},
    };
    for (const auto& [l, r] : placements) add_all_forms(cases, false, K::dbl, K::dbl, l, r);
    add_all_forms(cases, true, K::dbl, K::dbl, ram_double(false), ram_double(true));
    add_all_forms(cases, true, K::dbl, K::dbl, register_double(4), register_double(0, true));
    Double_runs runs;
    add_both_ways(runs, cases);
    std::vector<Run_values> values;
    for (const std::uint64_t a : double_grid())
        for (const std::uint64_t b : double_grid()) values.push_back({a, b});
    runs.run(values);
}

TEST(DoubleCompareRun, DoublesAgainstFloatsOnEitherSide) {
    std::vector<Case> cases;
    const Operand fa = ram_operands(K::flt)[0];
    const std::vector<std::pair<Operand, Operand>> placements{
        {ram_double(false), fa},
        {far_double(), fa},
        {register_double(0), fa},
        {register_double(4), fa},
        {ram_double(false), register_operand(K::flt, 0)},
        {ram_double(false), register_operand(K::flt, 2)},
        {ram_double(false), register_operand(K::flt, 5)},
        {register_double(4), register_operand(K::flt, 1)},
        {register_double(0), register_operand(K::flt, 6)},
        {register_double(8), register_operand(K::flt, 4)},
    };
    for (const auto& [d, f] : placements) {
        add_all_forms(cases, false, K::dbl, K::flt, d, f);
        add_all_forms(cases, false, K::flt, K::dbl, f, d);
    }
    add_all_forms(cases, true, K::dbl, K::flt, ram_double(false), fa);
    add_all_forms(cases, true, K::flt, K::dbl, fa, ram_double(false));
    Double_runs runs;
    add_both_ways(runs, cases);
    std::vector<Run_values> values;
    for (const std::uint64_t a : double_grid())
        for (const std::uint32_t f : float_grid()) values.push_back({a, 0, f});
    runs.run(values);
}

TEST(DoubleCompareRun, DoublesAgainstDwordsWordsBytesAndBits) {
    std::vector<Case> cases;
    for (const K kind : {K::dword, K::word, K::byte, K::bit}) {
        for (const Operand& o : ram_operands(kind)) {
            add_all_forms(cases, false, K::dbl, kind, ram_double(false), o);
            add_all_forms(cases, false, kind, K::dbl, o, ram_double(false));
        }
        const Operand o = ram_operands(kind)[0];
        add_all_forms(cases, true, K::dbl, kind, ram_double(false), o);
        add_all_forms(cases, true, kind, K::dbl, o, ram_double(false));
        // Registers the loads clash over: the other operand in W0..W3 or W4..W7.
        const std::vector<std::pair<Operand, Operand>> placements{
            {register_double(0), register_operand(kind, 5)},
            {register_double(4), register_operand(kind, 2)},
            {far_double(), register_operand(kind, 0)},
            {register_double(8), register_operand(kind, 6)},
        };
        for (const auto& [d, o2] : placements)
            for (const bool is_signed : {false, true})
                for (const O op : {O::eq, O::ge, O::lt}) {
                    add_relation(cases, is_signed, op, K::dbl, kind, d, o2, false);
                    add_relation(cases, is_signed, op, kind, K::dbl, o2, d, false);
                }
    }
    Double_runs runs;
    add_both_ways(runs, cases);
    std::vector<Run_values> values;
    // The doubles at integers and an ulp off 1 and 0, -1.5, and the special ones.
    std::vector<std::uint64_t> doubles;
    for (const std::uint64_t a : double_grid()) {
        const double d = std::bit_cast<double>(a);
        const bool near_one = a == 0x3FF0000000000001u || a == 0x3FEFFFFFFFFFFFFFu;
        if (std::isnan(d) || std::isinf(d) || std::trunc(d) == d || std::fabs(d) == 1.5 ||
            near_one || a == 1)
            doubles.push_back(a);
    }
    for (const std::uint64_t a : doubles)
        for (const std::uint32_t i : integer_grid())
            values.push_back({a, 0, 0, i, static_cast<std::uint16_t>(i ^ (i >> 16))});
    runs.run(values);
}

TEST(DoubleCompareRun, DoublesAgainstConstantsTheZeroTestIncluded) {
    std::vector<Case> cases;
    for (const char* text :
         {"0", "-0", "0.0", "0.5", "1E-45", "-1.5", "1", "-2147483648", "4294967295", "16777217"}) {
        const Operand c{K::num, text};
        for (const Operand& d : {ram_double(false), far_double(), register_double(0)}) {
            add_all_forms(cases, false, K::dbl, K::num, d, c);
            add_all_forms(cases, false, K::num, K::dbl, c, d);
        }
        add_all_forms(cases, true, K::dbl, K::num, ram_double(false), c);
        add_all_forms(cases, true, K::num, K::dbl, c, register_double(4));
    }
    Double_runs runs;
    add_both_ways(runs, cases);
    std::vector<Run_values> values;
    for (const std::uint64_t a : double_grid()) values.push_back({a});
    runs.run(values);
}

} // namespace
