/*
 * Checks generated compare members against a reference computed in C++. A run's members, operand
 * places and constants are crossed into cases, and up to 360 cases go into one generated program,
 * each leaving its answer in its own result word. Values reach the program through preset master
 * words, which its code copies into variables, registers or pointer targets before calling the
 * member, so one program serves all value pairs of the run. The results are then compared with the
 * reference, and mismatches are gathered into a single report.
 */
#include "Signed_compare_runs.h"

#include "compiler/backend/Bit_test_expansion.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/shell/State_creation.h"
#include "support/Run_generated.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

namespace {

// What surrounds a value: the high byte of a byte in a W register (or of the word a byte
// is copied with), the other bits of a bit's word. A member that reads past its operand
// sees these.
constexpr std::uint16_t left_high_byte = 0xA500;
// The right side's patterns are the bitwise complement of the left's (0xA5 against 0x5A, 0xA5B6
// against 0x5A49), so two equal operands still differ in all the bits around them.
constexpr std::uint16_t right_high_byte = 0x5A00;
constexpr std::uint16_t left_other_bits = 0xA5B6;
constexpr std::uint16_t right_other_bits = 0x5A49;

// Result words start at 0x960 and take two bytes each, so 360 of them end at 0xC2F, well below the
// far variables at 0x2000. Raising this number must keep that gap.
constexpr std::size_t cases_per_program = 360;
constexpr int first_result = 0x960;

// For a constant side only the text counts and the spot stays at its default; for other kinds the
// spot counts and the text is empty.
struct Side_case {
    Compare_kind kind;
    Operand_spot spot;
    std::string constant; // a constant side's text
};

// How a case calls its member: a branch member with the tail, a value member with the zero
// flag set or clear.
enum class Case_call : std::uint8_t { branch, value_zero_set, value_zero_clear };

struct Case {
    std::string member;
    Compare_operator op;
    Side_case left, right;
    // The right operand is the left one itself: it is not copied a second time, and it is written
    // with the left side's names.
    bool same = false;
    Case_call call = Case_call::branch;
};

// The prefix alone decides how a member is called, and only these two spellings count; any other
// name is run as a branch member.
bool is_value_member(const std::string& member) {
    return member.rfind("bool_", 0) == 0 || member.rfind("BOOL_", 0) == 0;
}

// What W0 holds before a value member when no operand is there: both bytes set apart from 0
// and 1.
constexpr const char* w0_pattern = "Mov.w #42435,W0"; // 0xA5C3

// A pointer spot gives the register that holds the address, not the value. Near and far variables
// give -1, which callers use as the test for no register.
int spot_register(Run_spot s) {
    switch (s) {
    case Run_spot::w0:
    case Run_spot::via_w0:
        return 0;
    case Run_spot::w1:
    case Run_spot::via_w1:
        return 1;
    case Run_spot::w2:
    case Run_spot::via_w2:
        return 2;
    case Run_spot::w3:
    case Run_spot::via_w3:
        return 3;
    case Run_spot::w4:
        return 4;
    case Run_spot::w6:
        return 6;
    default:
        return -1;
    }
}
bool is_pointer(Run_spot s) {
    return s == Run_spot::via_w0 || s == Run_spot::via_w1 || s == Run_spot::via_w2 ||
           s == Run_spot::via_w3;
}
// True only when the value itself sits in a register; a pointer spot is false because its value is
// in RAM.
bool in_register(Run_spot s) {
    return spot_register(s) >= 0 && !is_pointer(s);
}

// The W registers a side occupies when the member is called. A double word in W3 gives {3, 4},
// while a double word behind [W3] gives only {3}, since a pointer takes one register.
std::set<int> registers_of(const Side_case& s) {
    std::set<int> r;
    if (s.kind == Compare_kind::nm) return r;
    const int n = spot_register(s.spot.spot);
    if (n < 0) return r;
    r.insert(n);
    if (s.kind == Compare_kind::dw && !is_pointer(s.spot.spot)) r.insert(n + 1);
    return r;
}

// Indexed by the enumerator's value, so the table must keep the order in which Run_spot declares
// its places; kind_name depends on Compare_kind in the same way.
const char* spot_name(Run_spot s) {
    static const char* const names[] = {"near", "far", "W0",   "W1",   "W2",   "W3",
                                        "W4",   "W6",  "[W0]", "[W1]", "[W2]", "[W3]"};
    return names[static_cast<int>(s)];
}

const char* kind_name(Compare_kind kind) {
    static const char* const names[] = {"BT", "NM", "BI", "WD", "DW", "FL"};
    return names[static_cast<int>(kind)];
}

std::string side_report(const Side_case& s) {
    if (s.kind == Compare_kind::nm) return s.constant;
    std::string text = std::string(kind_name(s.kind)) + " " + spot_name(s.spot.spot);
    if (s.spot.declared_signed) text += " signed";
    if (s.kind == Compare_kind::bi) text += " bit " + std::to_string(s.spot.bit);
    return text;
}

// The RAM variable of a side: near or far, declared signed or not.
std::string variable_of(const Side_case& s, char side) {
    const bool far = s.spot.spot == Run_spot::far;
    const char letter = far                      ? (s.spot.declared_signed ? 'G' : 'F')
                        : s.spot.declared_signed ? 'Q'
                                                 : 'P';
    // The side letter completes the name: a far signed variable on the left is GL, a near unsigned
    // one on the right is PR. These must match the names in fixture.
    return std::string(1, letter) + side;
}

// The operand as the member receives it. A double word in registers is named by its low register
// only, and a pointer by its bracketed register.
std::string operand_text(const Side_case& s, char side) {
    if (s.kind == Compare_kind::nm) return s.constant;
    const Run_spot p = s.spot.spot;
    if (p == Run_spot::near || p == Run_spot::far) return variable_of(s, side);
    if (is_pointer(p)) return "[W" + std::to_string(spot_register(p)) + "]";
    return "WREG" + std::to_string(spot_register(p));
}

// The words the side's value is copied from: its low and high word, or a bit's word.
std::string master_of(const Side_case& s, char side, int word) {
    // Bits have one master word per bit number, as the cases of one program test different bits;
    // word has no effect here.
    if (s.kind == Compare_kind::bi)
        return std::string("M") + side + "B" + std::to_string(s.spot.bit);
    return std::string("M") + side + std::to_string(word);
}

int words_of(Compare_kind kind) {
    return kind == Compare_kind::dw ? 2 : 1;
}

// The side's value into its RAM variable (W0 and W1 as scratch); a pointer's target too.
void copy_into_ram(const Side_case& s, char side) {
    if (s.kind == Compare_kind::nm || in_register(s.spot.spot)) return;
    // Pointer spots use the P variable as target, the same one copy_into_register takes the
    // address of.
    const std::string var =
        is_pointer(s.spot.spot) ? std::string("P") + side : variable_of(s, side);
    emit_instruction("Mov.w #" + var + ",W1");
    for (int k = 0; k < words_of(s.kind); ++k) {
        // Whole words are copied even for bytes and bits, so the surrounding pattern lands in the
        // byte after the variable. A double word goes low word first, with W1 stepping on between
        // the two.
        emit_instruction("Mov.w " + master_of(s, side, k) + ",W0");
        emit_instruction(k + 1 < words_of(s.kind) ? "Mov.w W0,[W1++]" : "Mov.w W0,[W1]");
    }
}

// Then the registers: the value, or the pointer to the near variable.
void copy_into_register(const Side_case& s, char side) {
    if (s.kind == Compare_kind::nm) return;
    const Run_spot p = s.spot.spot;
    const int n = spot_register(p);
    if (n < 0) return;
    if (is_pointer(p)) {
        emit_instruction(std::string("Mov.w #P") + side + ",W" + std::to_string(n));
        return;
    }
    // A double word fills Wn with the low word and Wn+1 with the high one. A byte or bit arrives
    // with its whole master word, so the register's other bits hold the pattern.
    for (int k = 0; k < words_of(s.kind); ++k)
        emit_instruction("Mov.w " + master_of(s, side, k) + ",W" + std::to_string(n + k));
}

// Bits share the byte type, so only bits 0 to 7 of a bit's master word fall inside its variable.
Type_code variable_type(Compare_kind kind) {
    switch (kind) {
    case Compare_kind::wd:
        return type_word;
    case Compare_kind::dw:
        return type_dword;
    default:
        return type_byte;
    }
}

// The memory map. The bit masters run from 0x908 to 0x947, the near operands start at 0x950 and
// the far ones at 0x2000. Operands are 4 bytes apart, enough for a double word, so no copy reaches
// its neighbour.
std::vector<Fixture_variable> fixture(const Signed_relation_run& run, std::size_t results) {
    std::vector<Fixture_variable> v = {{"ML0", type_word, 0x900},
                                       {"ML1", type_word, 0x902},
                                       {"MR0", type_word, 0x904},
                                       {"MR1", type_word, 0x906}};
    for (int n = 0; n < 16; ++n) {
        v.push_back({"MLB" + std::to_string(n), type_word, 0x908 + 2 * n});
        v.push_back({"MRB" + std::to_string(n), type_word, 0x928 + 2 * n});
    }
    const Type_code l = variable_type(run.left), r = variable_type(run.right);
    v.push_back({"PL", l, 0x950});
    v.push_back({"QL", l, 0x954, true});
    v.push_back({"PR", r, 0x958});
    v.push_back({"QR", r, 0x95C, true});
    v.push_back({"FL", l, 0x2000});
    v.push_back({"GL", l, 0x2004, true});
    v.push_back({"FR", r, 0x2008});
    v.push_back({"GR", r, 0x200C, true});
    for (std::size_t k = 0; k < results; ++k)
        v.push_back({"RES" + std::to_string(k), type_word, first_result + 2 * static_cast<int>(k)});
    return v;
}

// Values go into the master words only; the generated code spreads them to the operands. Constants
// need no preset, since their text is already in the member's arguments.
void add_presets(std::vector<Preset>& presets, Compare_kind kind, char side, std::int64_t value) {
    const std::string m = std::string("M") + side;
    // Masks and shifts work on the unsigned form, so a negative value splits by its two's
    // complement bits: -65536 becomes 0x0000 in the low word and 0xFFFF in the high one.
    const std::uint64_t u = static_cast<std::uint64_t>(value);
    switch (kind) {
    case Compare_kind::bt:
        presets.push_back(
            {m + "0", (side == 'L' ? left_high_byte : right_high_byte) | (u & 0xFF), 2});
        break;
    case Compare_kind::wd:
        presets.push_back({m + "0", u & 0xFFFF, 2});
        break;
    case Compare_kind::dw:
        presets.push_back({m + "0", u & 0xFFFF, 2});
        presets.push_back({m + "1", (u >> 16) & 0xFFFF, 2});
        break;
    case Compare_kind::bi: {
        const std::uint16_t others = side == 'L' ? left_other_bits : right_other_bits;
        // All sixteen masters are filled, whichever bits the cases use. For the left side and
        // value 0, bit 7 is cleared in 0xA5B6, giving 0xA536; for value 1, bit 0 is set, giving
        // 0xA5B7.
        for (int n = 0; n < 16; ++n) {
            const unsigned mask = 1u << n;
            presets.push_back(
                {m + "B" + std::to_string(n), (others & ~mask) | (value != 0 ? mask : 0u), 2});
        }
        break;
    }
    default:
        break;
    }
}

std::vector<Side_case> sides_of(Compare_kind kind, const std::vector<Operand_spot>& spots,
                                const std::vector<std::string>& constants) {
    std::vector<Side_case> sides;
    if (kind == Compare_kind::nm) {
        for (const std::string& c : constants) sides.push_back({kind, {}, c});
    } else {
        for (const Operand_spot& p : spots) sides.push_back({kind, p, {}});
    }
    return sides;
}

// Writes the code of one program: per case the operand copies, the call and the store of W0.
// Results are numbered from 0 in each program, so k, not first + k, names the result word.
void generate(const std::vector<Case>& cases, std::size_t first, std::size_t count, bool expand) {
    optimiser_level = expand ? 1 : 0;
    for (std::size_t k = 0; k < count; ++k) {
        const Case& c = cases[first + k];
        // Both RAM copies must come before either register load, because they use W0 and W1 as
        // scratch. With the left in W0 and the right in near RAM, loading W0 first would lose the
        // left value.
        copy_into_ram(c.left, 'L');
        if (!c.same) copy_into_ram(c.right, 'R');
        copy_into_register(c.left, 'L');
        if (!c.same) copy_into_register(c.right, 'R');
        Member_arguments arguments{operand_text(c.left, 'L'),
                                   c.left.spot.bit,
                                   operand_text(c.right, c.same ? 'L' : 'R'),
                                   c.right.spot.bit,
                                   "",
                                   0,
                                   ""};
        if (c.call == Case_call::branch) {
            // A numeric local label of the assembler: 1f means the next label 1 ahead, so the
            // cases of a program can all use the same name.
            arguments.label = "1f";
            call_member(c.member, arguments);
            emit_compare_value_tail();
        } else {
            if (registers_of(c.left).count(0) == 0 && registers_of(c.right).count(0) == 0)
                emit_instruction(w0_pattern);
            // The flag is set up last, after the copies and the W0 pattern, so nothing between it
            // and the member can change it.
            emit_instruction(c.call == Case_call::value_zero_set ? "Bset.b SR,#1" : "Bclr.b SR,#1");
            call_member(c.member, arguments);
        }
        // The whole word is stored, so a value member that wrote only the low byte of the W0
        // pattern would leave 0xA501 instead of 1 and be reported.
        emit_instruction("Mov.w W0,RES" + std::to_string(k));
    }
    // The level is a global, so it goes back to 0 before any return from here.
    optimiser_level = 0;
    if (!expand) return;
    // Without a marked jump in the code there would be nothing to expand, and the run would prove
    // nothing about the expansion.
    EXPECT_TRUE(std::any_of(asm_lines.begin(), asm_lines.end(), [](const std::string& line) {
        return line.find("nop;__use__tgoto") != std::string::npos;
    })) << "no bit jump to expand";
    EXPECT_EQ(expand_bit_test_gotos(), 1);
    // An expansion is one entry of several lines.
    TextList lines;
    // An entry "a\r\nb" becomes the two lines a and b; an entry with no line break passes through
    // whole.
    for (const std::string& entry : asm_lines) {
        std::size_t from = 0;
        for (std::size_t at; (at = entry.find("\r\n", from)) != std::string::npos; from = at + 2)
            lines.push_back(entry.substr(from, at - from));
        lines.push_back(entry.substr(from));
    }
    asm_lines = lines;
}

// Long double holds any 32-bit integer exactly, so the same function serves integers and decimal
// constants.
bool holds(Compare_operator op, long double l, long double r) {
    switch (op) {
    case Compare_operator::eq:
        return l == r;
    case Compare_operator::ne:
        return l != r;
    case Compare_operator::ge:
        return l >= r;
    case Compare_operator::le:
        return l <= r;
    case Compare_operator::gt:
        return l > r;
    case Compare_operator::lt:
        return l < r;
    }
    return false;
}

// The width in bits over which signed_reference compares an operand with a constant for equality.
int width_of(Compare_kind kind) {
    switch (kind) {
    case Compare_kind::bt:
        return 8;
    case Compare_kind::wd:
        return 16;
    case Compare_kind::dw:
        return 32;
    default:
        return 1;
    }
}

// atol in 32 bits: the leading decimal number, wrapped.
std::int64_t atol32(const std::string& text) {
    // "4294967295" gives -1, "1.5" gives 1, and text with no leading number gives 0.
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(std::strtoll(text.c_str(), nullptr, 10)));
}

} // namespace

// Takes the two letters after the first CMP, in either case, so a name containing cmpge gives GE.
// The table must follow the order of Compare_operator. A name with no known relation fails the
// test but still returns eq, so the run goes on.
Compare_operator operator_of(const std::string& member) {
    static const char* const names[] = {"EQ", "NE", "GE", "LE", "GT", "LT"};
    std::string upper = member;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::size_t at = upper.find("CMP");
    const std::string op = at == std::string::npos ? "" : upper.substr(at + 3, 2);
    for (int k = 0; k < 6; ++k)
        if (op == names[k]) return static_cast<Compare_operator>(k);
    ADD_FAILURE() << "no relation in " << member;
    return Compare_operator::eq;
}

// The expected answer, by three rules: two constants compare as real numbers, equality with one
// constant compares bit patterns in the operand's width, and everything else compares as signed
// integers.
bool signed_reference(Compare_operator op, Compare_kind left_kind, std::int64_t left_value,
                      const std::string& left_constant, Compare_kind right_kind,
                      std::int64_t right_value, const std::string& right_constant) {
    const bool left_nm = left_kind == Compare_kind::nm;
    const bool right_nm = right_kind == Compare_kind::nm;
    if (left_nm && right_nm)
        return holds(op, std::strtod(left_constant.c_str(), nullptr),
                     std::strtod(right_constant.c_str(), nullptr));
    const bool equality = op == Compare_operator::eq || op == Compare_operator::ne;
    if (equality && (left_nm || right_nm)) {
        const std::string& text = left_nm ? left_constant : right_constant;
        const std::int64_t whole = std::strtoll(text.c_str(), nullptr, 10);
        const Compare_kind other = left_nm ? right_kind : left_kind;
        const std::int64_t v = left_nm ? right_value : left_value;
        const int w = width_of(other);
        const std::uint64_t mask = (std::uint64_t{1} << w) - 1;
        // A constant may be written signed or unsigned: a byte accepts -128 to 255, so 255 equals
        // a byte of -1. 256 does not fit and equals no byte, although its low eight bits are 0. A
        // bit accepts only 0 and 1; the general range would let -1 through and match it with a set
        // bit.
        const bool fits = w == 1 ? (whole == 0 || whole == 1)
                                 : whole >= -(std::int64_t{1} << (w - 1)) &&
                                       whole <= static_cast<std::int64_t>(mask);
        const bool equal = fits && (static_cast<std::uint64_t>(whole) & mask) ==
                                       (static_cast<std::uint64_t>(v) & mask);
        // For ne the answer is turned round, so a constant that does not fit is unequal to any
        // value.
        return (op == Compare_operator::eq) == equal;
    }
    // The constant is wrapped to 32 bits, not to the operand's width: a word of -1 is less than
    // 65535 here, though the equality rule calls the two equal.
    const std::int64_t l = left_nm ? atol32(left_constant) : left_value;
    const std::int64_t r = right_nm ? atol32(right_constant) : right_value;
    return holds(op, static_cast<long double>(l), static_cast<long double>(r));
}

void run_signed_compares(const Signed_relation_run& run) {
    // The members must be registered before generate calls them by name.
    register_generator_members();
    std::vector<Case> cases;
    for (const std::string& member : run.members)
        for (const Side_case& l : sides_of(run.left, run.left_spots, run.left_constants)) {
            const auto add = [&](const Side_case& r, bool same) {
                const Compare_operator op = operator_of(member);
                if (!is_value_member(member)) {
                    cases.push_back({member, op, l, r, same});
                    return;
                }
                // Value members run twice, with the zero flag set and clear on entry, so an answer
                // that depends on the flag's earlier state shows up in one of the two.
                cases.push_back({member, op, l, r, same, Case_call::value_zero_set});
                cases.push_back({member, op, l, r, same, Case_call::value_zero_clear});
            };
            if (run.right_is_left) {
                add(l, true);
                continue;
            }
            for (const Side_case& r : sides_of(run.right, run.right_spots, run.right_constants)) {
                // A double word in W2 also takes W3, so it cannot be paired with a right side in
                // W3 or behind [W3].
                const std::set<int> lr = registers_of(l), rr = registers_of(r);
                if (std::any_of(lr.begin(), lr.end(), [&](int n) { return rr.count(n) != 0; }))
                    continue; // one register cannot hold both
                add(r, false);
            }
        }
    // One dummy value gives a constant side a single pass, since its value is in the case's text.
    // It also stands in for the right side when that is the left operand, whose value is then
    // taken from lv.
    const std::vector<std::int64_t> none = {0};
    const auto& left_values = run.left == Compare_kind::nm ? none : run.left_values;
    const auto& right_values =
        run.right == Compare_kind::nm || run.right_is_left ? none : run.right_values;

    std::string report;
    std::size_t checked = 0;
    for (std::size_t first = 0; first < cases.size(); first += cases_per_program) {
        // The last program takes what is left: 800 cases give programs of 360, 360 and 80.
        const std::size_t count = std::min(cases_per_program, cases.size() - first);
        Generated_program program(fixture(run, count),
                                  [&] { generate(cases, first, count, run.expand_bit_jumps); });
        for (const std::int64_t lv : left_values)
            for (const std::int64_t rv : right_values) {
                std::vector<Preset> presets;
                add_presets(presets, run.left, 'L', lv);
                if (!run.right_is_left) add_presets(presets, run.right, 'R', rv);
                program.run(presets);
                for (std::size_t k = 0; k < count; ++k) {
                    const Case& c = cases[first + k];
                    const std::int64_t r_value = c.same ? lv : rv;
                    const bool expected = signed_reference(c.op, c.left.kind, lv, c.left.constant,
                                                           c.right.kind, r_value, c.right.constant);
                    const std::uint64_t got = program.read("RES" + std::to_string(k));
                    ++checked;
                    // The whole result word must be exactly 1 or 0; any other non-zero word counts
                    // as wrong even when true is expected.
                    if (got == (expected ? 1u : 0u)) continue;
                    const char* how = c.call == Case_call::value_zero_set     ? " (zero flag set)"
                                      : c.call == Case_call::value_zero_clear ? " (zero flag clear)"
                                                                              : "";
                    report +=
                        c.member + how + " " + side_report(c.left) + ", " + side_report(c.right) +
                        " with " +
                        (c.left.kind == Compare_kind::nm ? c.left.constant : std::to_string(lv)) +
                        ", " +
                        (c.right.kind == Compare_kind::nm ? c.right.constant
                                                          : std::to_string(r_value)) +
                        ": expected " + (expected ? "1" : "0") + ", got " + std::to_string(got) +
                        "\n";
                }
            }
    }
    EXPECT_TRUE(report.empty()) << run.title << ", " << checked << " results:\n" << report;
}

const std::vector<std::int64_t>& signed_byte_values() {
    static const std::vector<std::int64_t> v = {-128, -1, 0, 1, 127};
    return v;
}
const std::vector<std::int64_t>& signed_word_values() {
    // Besides the ends of the range, these include words that share a low byte: 127 is 0x007F and
    // -129 is 0xFF7F, so a compare of low bytes alone gets them wrong.
    static const std::vector<std::int64_t> v = {-32768, -129, -128, -1, 0, 1, 127, 255, 32767};
    return v;
}
const std::vector<std::int64_t>& signed_dword_values() {
    // The same idea for words: 0, 65536 and -65536 share the low word 0x0000, while -1 and 65535
    // share 0xFFFF, so both halves must take part in the compare.
    static const std::vector<std::int64_t> v = {-2147483648LL, -65536, -32769,    -1, 0, 1,
                                                65535,         65536,  2147483647};
    return v;
}
const std::vector<std::int64_t>& bit_values() {
    static const std::vector<std::int64_t> v = {0, 1};
    return v;
}

std::vector<Operand_spot> variable_spots(Compare_kind kind) {
    std::vector<Operand_spot> v = {{Run_spot::near},   {Run_spot::near, 0, true},
                                   {Run_spot::far},    {Run_spot::far, 0, true},
                                   {Run_spot::w0},     {Run_spot::w1},
                                   {Run_spot::w2},     {Run_spot::w3},
                                   {Run_spot::via_w0}, {Run_spot::via_w1},
                                   {Run_spot::via_w3}};
    // A double word in W3 already reaches into W4, so double words use W6 and W7 instead, which
    // overlap no other spot in the list.
    if (kind != Compare_kind::dw)
        v.push_back({Run_spot::w4});
    else
        v.push_back({Run_spot::w6});
    return v;
}

// Bits 0 and 7 are the ends of a byte. Bit 12 appears only in W2, because the RAM variable of a
// bit is a single byte.
std::vector<Operand_spot> bit_spots() {
    return {{Run_spot::near, 0}, {Run_spot::near, 7}, {Run_spot::far, 0}, {Run_spot::far, 7},
            {Run_spot::w0, 7},   {Run_spot::w1, 0},   {Run_spot::w2, 12}, {Run_spot::via_w3, 7}};
}
