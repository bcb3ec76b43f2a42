// ROL and ROR: the rotation each variable type and carry form writes, the rotations run on
// the three devices against a model of the carry chain (also with every variable beyond the
// near data space), and the refusals.

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

namespace {

const Lines declarations = {"    Dim B As Byte",
                            "    Dim W As Word",
                            "    Dim D As Dword",
                            "    Dim F As Float",
                            "    Dim Q As Double",
                            "    Dim Flag As Bit",
                            "    Dim AB[4] As Byte",
                            "    Dim Txt As String * 4",
                            "GetB Macro \\ Byte",
                            "    Endm",
                            "Here:"};

class RotateCode : public Block_program {};

// The rotation per type and carry form: a shift where the carry is cleared, a rotation
// through the carry otherwise; a double word low word first to the left, high word first to
// the right; a float as its 32 bits.
TEST_F(RotateCode, EachTypeAndCarryFormWritesItsRotation) {
    const Lines set_carry = {"bset.b sr,#0"};
    struct Case {
        const char* statement;
        Lines code;
    };
    const std::vector<Case> cases = {
        {"ROL B", {"rlc.b _b"}},
        {"ROL B, CLEAR", {"sl.b _b"}},
        {"ROL B, SET", {"bset.b sr,#0", "rlc.b _b"}},
        {"ROL B, 0", {"sl.b _b"}},
        {"ROL B, 5", {"bset.b sr,#0", "rlc.b _b"}},
        {"ROR B", {"rrc.b _b"}},
        {"ROR B, Clear", {"lsr.b _b"}},
        {"ROR B, Set", {"bset.b sr,#0", "rrc.b _b"}},
        {"ROL W", {"rlc.w _w"}},
        {"ROL W, CLEAR", {"sl.w _w"}},
        {"ROR W", {"rrc.w _w"}},
        {"ROR W, CLEAR", {"lsr.w _w"}},
        {"ROL D", {"rlc.w _d", "rlc.w _dhh"}},
        {"ROL D, CLEAR", {"sl.w _d", "rlc.w _dhh"}},
        {"ROR D", {"rrc.w _dhh", "rrc.w _d"}},
        {"ROR D, CLEAR", {"lsr.w _dhh", "rrc.w _d"}},
        {"ROR D, SET", {"bset.b sr,#0", "rrc.w _dhh", "rrc.w _d"}},
        {"ROL F", {"rlc.w _f", "rlc.w _fhh"}},
        {"ROR F, CLEAR", {"lsr.w _fhh", "rrc.w _f"}},
        // A variable's bit 0 or a bit goes into the carry; the carry itself writes nothing.
        {"ROL W, B", {"btsc.b _b,#0", "bset.b sr,#0", "btss.b _b,#0", "bclr.b sr,#0", "rlc.w _w"}},
        {"ROL W, D", {"btsc.b _d,#0", "bset.b sr,#0", "btss.b _d,#0", "bclr.b sr,#0", "rlc.w _w"}},
        {"ROR B, SR.0", {"rrc.b _b"}},
    };
    Lines program = declarations;
    for (const Case& c : cases) program.push_back(std::string("    ") + c.statement);
    const auto by_statement = sections(code(program));
    for (const Case& c : cases) {
        std::string marker = std::string("; ") + c.statement;
        for (char& ch : marker)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        SCOPED_TRACE(marker);
        ASSERT_TRUE(by_statement.count(marker));
        EXPECT_EQ(by_statement.at(marker), c.code);
    }
}

TEST_F(RotateCode, RefusalsReportTheirTexts) {
    const std::vector<Refused_statement> cases = {
        {"ROL 5", "'5' is an unsupported variable type for Rol"},
        {"ROR Flag", "'FLAG' is an unsupported variable type for Ror"},
        {"ROL AB[1]", "'AB' is an unsupported variable type for Rol"},
        {"ROR AB", "'AB' is an unsupported variable type for Ror"},
        {"ROL Txt", "'TXT' is an unsupported variable type for Rol"},
        {"ROL \"ab\"", "'ab' is an unsupported variable type for Rol"},
        {"ROL 1.5", "'1.5' is an unsupported variable type for Rol"},
        {"ROL Q", "Q is an unsupported variable type/value at this position"},
        {"ROL Here", "HERE is an unsupported variable type/value at this position"},
        {"ROR B + W", "Expressions not supported at this position"},
        {"ROL GetB", "Cannot use macro call GETB at this position"},
        {"ROL", "Item is Missing"},
        {"ROL B, F", "'F' is an unsupported variable type for Rol"},
        {"ROR B, Q", "'Q' is an unsupported variable type for Ror"},
        {"ROL B, AB[1]", "'AB' is an unsupported variable type for Rol"},
        {"ROL B, Txt", "TXT is an unsupported variable type/value at this position"},
        {"ROL B, \"ab\"", "A Quoted character string is not supported at this position"},
        {"ROL B, 1.5", "1.5 is an unsupported variable type/value at this position"},
        {"ROL B, Here", "HERE is an unsupported variable type/value at this position"},
        {"ROL B, GetB", "Cannot use macro call GETB at this position"},
        {"ROR B,", "Item is Missing"},
        {"ROL B, CLEAR, 1", "Unrecognised, Illegal or Unresolvable characters found ' , 1 '"},
    };
    expect_refused_in_two_programs(declarations, cases);
}

// ---- The rotations run ----

enum class Carry_form {
    none_clear, // no operand, the carry cleared by the statement before
    none_set,   // no operand, the carry set by the statement before
    clear,
    set,
    zero,
    five,
    byte_even,  // a byte variable holding 0xFE
    word_odd,   // a word variable holding 0xFFFF
    dword_even, // a dword variable holding 0x00010000
    flag_set,   // a bit variable holding 1
    flag_clear,
    carry_itself,    // SR.0, the carry set before
    expression,      // Xb + 1 with Xb = 2
    even_expression, // Xw * 2 with Xw = 3, the carry set before
};

struct Rotated_type {
    const char* basic;
    int bits;
    std::vector<std::uint32_t> patterns; // for a float, the bits of its constant
};

std::string float_text(std::uint32_t bits) {
    switch (bits) {
    case 0x3FC00000u:
        return "1.5";
    case 0xC0000000u:
        return "-2.0";
    case 0xBF800000u:
        return "-1.0";
    default:
        return "0.0";
    }
}

const std::vector<Rotated_type> rotated_types = {
    {"Byte", 8, {0x00, 0x01, 0x80, 0xFF, 0x55}},
    {"Word", 16, {0x0000, 0x0001, 0x8000, 0xFFFF, 0x5555, 0x0080}},
    {"Dword", 32, {0x0, 0x1, 0x80000000u, 0xFFFFFFFFu, 0x55555555u, 0x00008000u, 0x00010000u}},
    {"Float", 32, {0x3FC00000u, 0xC0000000u, 0xBF800000u, 0x0u}},
};

struct Rotation {
    const Rotated_type* type;
    int direction; // 0 ROL, 1 ROR
    Carry_form form;
    std::uint32_t value;
};

// The statement's carry operand and the carry going in: its lines before the rotation
// (the carry preset by a ROL of Pre, which a later operand must overwrite) and the text after
// the variable.
struct Carry_setup {
    bool preset;      // the carry before the operand is taken
    std::string text; // ", SET" or empty
    std::string line; // presets an operand variable, or empty
    bool carry_in;    // what goes into the rotation (0 where the carry is cleared)
};

Carry_setup setup_of(Carry_form form) {
    switch (form) {
    case Carry_form::none_clear:
        return {false, "", "", false};
    case Carry_form::none_set:
        return {true, "", "", true};
    case Carry_form::clear:
        return {true, ", CLEAR", "", false};
    case Carry_form::set:
        return {false, ", SET", "", true};
    case Carry_form::zero:
        return {true, ", 0", "", false};
    case Carry_form::five:
        return {false, ", 5", "", true};
    case Carry_form::byte_even:
        return {true, ", Xb", "Xb = 254", false};
    case Carry_form::word_odd:
        return {false, ", Xw", "Xw = 65535", true};
    case Carry_form::dword_even:
        return {true, ", Xd", "Xd = 65536", false};
    case Carry_form::flag_set:
        return {false, ", Flag", "Flag = 1", true};
    case Carry_form::flag_clear:
        return {true, ", Flag", "Flag = 0", false};
    case Carry_form::carry_itself:
        return {true, ", SR.0", "", true};
    case Carry_form::expression:
        return {false, ", Xb + 1", "Xb = 2", true};
    case Carry_form::even_expression:
        return {true, ", Xw * 2", "Xw = 3", false};
    }
    return {};
}

struct Rotated {
    std::uint32_t value;
    std::uint32_t carry;
};

// The model: one bit through the carry.
Rotated rotated(const Rotation& r) {
    const Carry_setup s = setup_of(r.form);
    const int bits = r.type->bits;
    const std::uint32_t mask = bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
    const std::uint32_t in = s.carry_in ? 1 : 0;
    if (r.direction == 0) return {((r.value << 1) | in) & mask, (r.value >> (bits - 1)) & 1};
    return {(r.value >> 1) | (in << (bits - 1)), r.value & 1};
}

// Every pattern of every type in both directions with the plain forms, and each operand form
// with the patterns whose ends differ.
std::vector<Rotation> rotations() {
    std::vector<Rotation> all;
    const Carry_form plain[] = {Carry_form::none_clear, Carry_form::none_set, Carry_form::clear,
                                Carry_form::set};
    const Carry_form operands[] = {Carry_form::zero,       Carry_form::five,
                                   Carry_form::byte_even,  Carry_form::word_odd,
                                   Carry_form::dword_even, Carry_form::flag_set,
                                   Carry_form::flag_clear, Carry_form::carry_itself,
                                   Carry_form::expression, Carry_form::even_expression};
    for (const Rotated_type& type : rotated_types)
        for (const int direction : {0, 1}) {
            for (const Carry_form form : plain)
                for (const std::uint32_t value : type.patterns)
                    all.push_back({&type, direction, form, value});
            for (const Carry_form form : operands)
                all.push_back({&type, direction, form, type.patterns[2]});
        }
    return all;
}

// One program of all the rotations: each rotates its own variable V<k>, and a ROL of C<k>,
// zeroed before, catches the carry that comes out. Declared with placement " Far", every
// variable lies beyond the near data space.
Lines rotation_program(const std::vector<Rotation>& all, const std::string& placement) {
    Lines program;
    for (const char* d : {"Pre As Byte", "Xb As Byte", "Xw As Word", "Xd As Dword", "Fb As Byte"})
        program.push_back(std::string("    Dim ") + d + placement);
    program.push_back("    Symbol Flag = Fb.3"); // a bit that is not a byte's bit 0
    for (std::size_t k = 0; k < all.size(); ++k) {
        program.push_back("    Dim V" + std::to_string(k) + " As " + all[k].type->basic +
                          placement);
        program.push_back("    Dim C" + std::to_string(k) + " As Byte" + placement);
    }
    for (std::size_t k = 0; k < all.size(); ++k) {
        const Rotation& r = all[k];
        const Carry_setup s = setup_of(r.form);
        const std::string v = "V" + std::to_string(k), c = "C" + std::to_string(k);
        const bool is_float = std::string(r.type->basic) == "Float";
        program.push_back("    " + v + " = " +
                          (is_float ? float_text(r.value) : std::to_string(r.value)));
        program.push_back("    " + c + " = 0");
        if (!s.line.empty()) program.push_back("    " + s.line);
        program.push_back(std::string("    Pre = ") + (s.preset ? "128" : "0"));
        program.push_back("    ROL Pre, CLEAR");
        program.push_back(std::string("    ") + (r.direction == 0 ? "ROL " : "ROR ") + v + s.text);
        program.push_back("    ROL " + c);
    }
    return program;
}

std::uint32_t read_rotated(const Program_run& run, const Rotation& r, const std::string& name) {
    if (r.type->bits == 8) return run.byte(name);
    if (r.type->bits == 16) return run.word(name);
    return run.dword(name);
}

void check_rotations(const std::string& device, bool far_variables) {
    const std::vector<Rotation> all = rotations();
    const Program_run run(rotation_program(all, far_variables ? " Far" : ""), device);
    ASSERT_TRUE(run.ok());
    if (far_variables) {
        EXPECT_GE(run.address("V0"), 0x2000u);
        EXPECT_GE(run.address("Xb"), 0x2000u);
        EXPECT_GE(run.address("Fb"), 0x2000u);
        EXPECT_GE(run.address("C0"), 0x2000u);
    }
    int wrong = 0;
    for (std::size_t k = 0; k < all.size(); ++k) {
        const Rotation& r = all[k];
        const Rotated expected = rotated(r);
        const std::uint32_t value = read_rotated(run, r, "V" + std::to_string(k));
        const std::uint32_t carry = run.byte("C" + std::to_string(k));
        if (value == expected.value && carry == expected.carry) continue;
        if (++wrong > 20) continue;
        ADD_FAILURE() << (r.direction == 0 ? "ROL " : "ROR ") << r.type->basic << " 0x" << std::hex
                      << r.value << setup_of(r.form).text << " (form " << static_cast<int>(r.form)
                      << "): expected 0x" << expected.value << " carry " << expected.carry
                      << ", got 0x" << value << " carry " << carry;
    }
    EXPECT_EQ(wrong, 0);
}

class RotateRuns : public ::testing::TestWithParam<const char*> {};

TEST_P(RotateRuns, RotationsFollowTheCarryChain) {
    check_rotations(GetParam(), false);
}

INSTANTIATE_TEST_SUITE_P(Devices, RotateRuns,
                         ::testing::Values("24FJ64GA002", "24HJ128GP502", "33FJ128GP802"));

// Variables beyond the 8K that file-register instructions reach: the rotations and the carry
// operands go through a pointer.
TEST(RotateFarRuns, VariablesBeyondTheNearSpaceRotate) {
    check_rotations("33FJ128GP802", true);
}

} // namespace
