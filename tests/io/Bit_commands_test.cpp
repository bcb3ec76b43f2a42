// SETBIT, CLEARBIT, LOADBIT and GETBIT run on the simulator against a C++ model of each: byte,
// word, dword and float variables and elements (by constant and variable index), bit numbers
// as constants across the width and beyond it, and as variables, elements, expressions and
// conversions. Every byte of every variable of a program is read back, so a write beside a
// target (or into a bit number's operand) is seen. Then the refusals as the report gives them
// and the instruction spellings our assembler takes.

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const devices[] = {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"};

enum class K { byte, word, dword, float32 };

const char* type_name(K k) {
    switch (k) {
    case K::byte:
        return "Byte";
    case K::word:
        return "Word";
    case K::dword:
        return "Dword";
    default:
        return "Float";
    }
}
unsigned size_of(K k) {
    return k == K::byte ? 1 : k == K::word ? 2 : 4;
}
// The bits of the value a variable of the kind holds: a float's whole number as its pattern.
std::uint64_t pattern_of(K k, std::uint64_t value) {
    if (k != K::float32) return value & ((std::uint64_t{1} << (8 * size_of(k))) - 1);
    const float f = static_cast<float>(value);
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, 4);
    return bits;
}

enum class Command { setbit, clearbit, loadbit };

// The model: a bit number beyond the variable leaves it as it was (a byte's bits 8 to 15
// included); LOADBIT writes bit 0 of its value.
std::uint64_t written(Command c, std::uint64_t bits, unsigned width, std::uint64_t n,
                      std::uint64_t value) {
    if (n >= width) return bits;
    const bool one = c == Command::setbit || (c == Command::loadbit && (value & 1) != 0);
    return one ? bits | (std::uint64_t{1} << n) : bits & ~(std::uint64_t{1} << n);
}
// GETBIT: past a byte's or word's width 0, past bit 31 of a dword bit 31.
unsigned tested(std::uint64_t bits, unsigned width, std::uint64_t n) {
    if (width == 32) return static_cast<unsigned>((bits >> (n > 31 ? 31 : n)) & 1);
    return n >= width ? 0 : static_cast<unsigned>((bits >> n) & 1);
}

// A variable or array, the bytes it starts with and the bytes it must hold at the end.
struct Variable {
    std::string name;
    K kind;
    std::vector<std::uint8_t> initial, expected;
};

void put(std::vector<std::uint8_t>& bytes, std::size_t at, unsigned size, std::uint64_t v) {
    for (unsigned j = 0; j < size; ++j) bytes[at + j] = static_cast<std::uint8_t>(v >> (8 * j));
}
std::uint64_t get(const std::vector<std::uint8_t>& bytes, std::size_t at, unsigned size) {
    std::uint64_t v = 0;
    for (unsigned j = size; j-- > 0;) v = (v << 8) | bytes[at + j];
    return v;
}

// One program of many cases: variables are declared with their values, the statements run,
// and every variable is compared byte for byte with its expected contents.
class Bit_program {
  public:
    // A variable of the kind holding value (a float its whole number); with elements > 0 an
    // array whose element k holds values[k].
    std::string scalar(const std::string& prefix, K kind, std::uint64_t value) {
        const std::string name = prefix + std::to_string(count_++);
        Variable v{name, kind, std::vector<std::uint8_t>(size_of(kind)), {}};
        put(v.initial, 0, size_of(kind), pattern_of(kind, value));
        v.expected = v.initial;
        declarations_.push_back("    Dim " + name + " As " + type_name(kind));
        sets_.push_back("    " + name + " = " + std::to_string(value));
        vars_.push_back(v);
        return name;
    }
    std::string array(const std::string& prefix, K kind, const std::vector<std::uint64_t>& values) {
        const std::string name = prefix + std::to_string(count_++);
        const unsigned size = size_of(kind);
        Variable v{name, kind, std::vector<std::uint8_t>(size * values.size()), {}};
        std::string list;
        for (std::size_t k = 0; k < values.size(); ++k) {
            put(v.initial, k * size, size, pattern_of(kind, values[k]));
            list += (k == 0 ? "" : ", ") + std::to_string(values[k]);
        }
        v.expected = v.initial;
        declarations_.push_back("    Dim " + name + "[" + std::to_string(values.size()) + "] As " +
                                type_name(kind) + " = " + list);
        vars_.push_back(v);
        return name;
    }
    // A result variable that must end holding value; a bit's value is read through a byte.
    void result(const std::string& name, const std::string& type, std::uint64_t value) {
        declarations_.push_back("    Dim " + name + " As " + type);
        results_.push_back({name, type, value});
    }
    Variable& variable(const std::string& name) {
        for (Variable& v : vars_)
            if (v.name == name) return v;
        ADD_FAILURE() << name;
        return vars_.front();
    }
    void statement(const std::string& line) { body_.push_back("    " + line); }

    void run_and_check(const std::string& device) {
        // Where RAM reaches past 8K, a large array first puts the others' elements beyond it.
        Lines program;
        if (device == "33FJ128GP802") program.push_back("    Dim PAD[8192] As Byte");
        program.insert(program.end(), declarations_.begin(), declarations_.end());
        for (const Result& r : results_)
            if (r.type == "Bit") program.push_back("    Dim C" + r.name + " As Byte");
        program.insert(program.end(), sets_.begin(), sets_.end());
        program.insert(program.end(), body_.begin(), body_.end());
        for (const Result& r : results_)
            if (r.type == "Bit") program.push_back("    C" + r.name + " = " + r.name);
        const Program_run run(program, device);
        ASSERT_TRUE(run.ok());
        std::uint32_t highest = 0;
        for (const Variable& v : vars_) {
            const std::uint32_t at = run.address(v.name);
            highest = std::max(highest, at);
            for (std::size_t k = 0; k < v.expected.size(); ++k)
                EXPECT_EQ(unsigned{run.ram(at + static_cast<std::uint32_t>(k))},
                          unsigned{v.expected[k]})
                    << v.name << " byte " << k << " on " << device << "\n"
                    << statement_of(v.name);
        }
        if (device == "33FJ128GP802") EXPECT_GE(highest, 0x2000u) << "no target past 8K";
        for (const Result& r : results_) {
            std::uint64_t got = 0;
            if (r.type == "Bit") {
                got = run.byte("C" + r.name);
            } else {
                const std::uint32_t at = run.address(r.name);
                const unsigned size = r.type == "Byte"     ? 1
                                      : r.type == "Word"   ? 2
                                      : r.type == "Double" ? 8
                                                           : 4;
                for (unsigned j = size; j-- > 0;) got = (got << 8) | run.ram(at + j);
            }
            EXPECT_EQ(got, r.value) << r.name << " on " << device << "\n" << statement_of(r.name);
        }
    }

  private:
    struct Result {
        std::string name, type;
        std::uint64_t value;
    };
    // The statements that name the variable, for the failure's message.
    std::string statement_of(const std::string& name) const {
        std::string text;
        for (const std::string& line : body_) {
            const std::size_t at = line.find(name);
            if (at != std::string::npos &&
                (at + name.size() == line.size() ||
                 !std::isdigit(static_cast<unsigned char>(line[at + name.size()]))))
                text += line + "\n";
        }
        return text;
    }
    int count_ = 0;
    Lines declarations_, sets_, body_;
    std::vector<Variable> vars_;
    std::vector<Result> results_;
};

// ---- the targets and operands the grids cross ----

struct Target_form {
    K kind;
    int form; // 0 a variable, 1 an element by constant index, 2 an element by variable index
};

std::vector<Target_form> target_forms() {
    std::vector<Target_form> forms;
    for (const K k : {K::byte, K::word, K::dword, K::float32})
        for (int form = 0; form < 3; ++form) forms.push_back({k, form});
    return forms;
}

unsigned width_of(K k) {
    return k == K::byte ? 8 : k == K::word ? 16 : 32;
}

// A starting value with bits set and clear on both sides of every bit number.
std::uint64_t start_value(K k, int seed) {
    switch (k) {
    case K::byte:
        return (0x5A ^ (seed * 37)) & 0xFF;
    case K::word:
        return (0xA55A ^ (seed * 4099)) & 0xFFFF;
    case K::dword:
        return (0x5AA5C33CULL ^ (seed * 0x01010101ULL)) & 0xFFFFFFFF;
    default:
        return static_cast<std::uint64_t>(3 + seed % 200); // a whole float
    }
}

// The operand forms of a bit number (or LOADBIT's value).
enum class Operand {
    constant,
    byte_var,
    word_var,
    dword_var,
    float_var,
    byte_element,     // by a constant index
    word_element_var, // by a variable index
    word_element_sum, // by an expression index, worked out through W12
    dword_element,
    expression,
};
constexpr Operand all_operands[] = {Operand::constant,         Operand::byte_var,
                                    Operand::word_var,         Operand::dword_var,
                                    Operand::float_var,        Operand::byte_element,
                                    Operand::word_element_var, Operand::word_element_sum,
                                    Operand::dword_element,    Operand::expression};

bool is_element(Operand o) {
    return o == Operand::byte_element || o == Operand::word_element_var ||
           o == Operand::word_element_sum || o == Operand::dword_element;
}

// The operand's text, holding n, with its variables added to the program.
std::string operand_text(Bit_program& p, Operand o, std::uint64_t n) {
    switch (o) {
    case Operand::constant:
        return std::to_string(n);
    case Operand::byte_var:
        return p.scalar("NB", K::byte, n);
    case Operand::word_var:
        return p.scalar("NW", K::word, n);
    case Operand::dword_var:
        return p.scalar("ND", K::dword, n);
    case Operand::float_var:
        return p.scalar("NF", K::float32, n);
    case Operand::byte_element:
        return p.array("NA", K::byte, {0xFF, n, 0xFF}) + "[1]";
    case Operand::word_element_var: {
        const std::string at = p.scalar("NJ", K::byte, 2);
        return p.array("NA", K::word, {0xFFFF, 0xFFFF, n}) + "[" + at + "]";
    }
    case Operand::word_element_sum: {
        const std::string at = p.scalar("NJ", K::byte, 1);
        return p.array("NA", K::word, {0xFFFF, 0xFFFF, n}) + "[" + at + " + 1]";
    }
    case Operand::dword_element:
        return p.array("NA", K::dword, {n, 0xFFFFFFFF}) + "[0]";
    default:
        return p.scalar("NX", K::word, n + 3) + " - 3";
    }
}

// Whether the operand can hold n.
bool holds(Operand o, std::uint64_t n) {
    switch (o) {
    case Operand::constant:
        return true;
    case Operand::byte_var:
    case Operand::byte_element:
        return n <= 0xFF;
    case Operand::float_var:
        return n <= 1000;
    case Operand::dword_var:
    case Operand::dword_element:
        return true;
    default:
        return n <= 0xFFF0;
    }
}

// The target, as the statement names it, holding start; its variable's expected bytes come
// from the model through the returned element's place.
struct Placed_target {
    std::string text;
    std::string variable;
    std::size_t at = 0; // byte offset of the target in the variable
};

Placed_target place_target(Bit_program& p, const Target_form& t, std::uint64_t start) {
    if (t.form == 0) {
        const std::string name = p.scalar("T", t.kind, start);
        return {name, name, 0};
    }
    // The neighbours are all ones, and the element between them.
    const std::uint64_t ones = t.kind == K::float32 ? 999 : 0xFFFFFFFF;
    const std::string name = p.array("T", t.kind, {ones, start, ones, ones});
    const std::size_t at = size_of(t.kind);
    if (t.form == 1) return {name + "[1]", name, at};
    const std::string index = p.scalar("TJ", K::byte, 1);
    return {name + "[" + index + "]", name, at};
}

void expect_written(Bit_program& p, const Placed_target& t, K kind, Command c, std::uint64_t n,
                    std::uint64_t value) {
    Variable& v = p.variable(t.variable);
    const std::uint64_t bits = get(v.expected, t.at, size_of(kind));
    put(v.expected, t.at, size_of(kind), written(c, bits, width_of(kind), n, value));
}

const char* command_word(Command c) {
    return c == Command::setbit ? "SETBIT " : c == Command::clearbit ? "CLEARBIT " : "LOADBIT ";
}

// The values LOADBIT writes bit 0 of, and their forms.
constexpr std::uint64_t load_values[] = {0, 1, 2, 3, 255};
constexpr Operand value_forms[] = {Operand::constant, Operand::byte_var, Operand::word_var,
                                   Operand::float_var, Operand::expression};

// Every constant bit number from 0 to past the width on each kind of variable, then every
// target form with every operand form of the bit number, the numbers taken in turn from the
// edges of the width.
void add_write_cases(Bit_program& p, Command c) {
    int seed = 0;
    const auto one_case = [&](const Target_form& t, Operand o, std::uint64_t n) {
        const std::uint64_t start = start_value(t.kind, seed);
        const Placed_target target = place_target(p, t, start);
        const std::string number = operand_text(p, o, n);
        std::string line = command_word(c) + target.text + ", " + number;
        std::uint64_t value = 0;
        if (c == Command::loadbit) {
            value = load_values[seed % 5];
            line += ", " + operand_text(p, value_forms[seed % 5], value);
        }
        ++seed;
        p.statement(line);
        expect_written(p, target, t.kind, c, std::min<std::uint64_t>(n, 0xFFFF), value);
    };
    for (const K k : {K::byte, K::word, K::dword, K::float32}) {
        for (std::uint64_t n = 0; n <= width_of(k) + 1; ++n) one_case({k, 0}, Operand::constant, n);
        for (const std::uint64_t n : {16, 31, 32, 40, 300, 65535, 65536, 65539})
            one_case({k, 0}, Operand::constant, n);
    }
    const std::vector<std::uint64_t> numbers = {0,  3,  7,  8,   12,   15,    16,      20,
                                                31, 32, 40, 255, 4100, 65539, 0x100004};
    std::size_t turn = 0;
    for (const Target_form& t : target_forms()) {
        for (const Operand o : all_operands) {
            // An element index with an element variable is refused by LOADBIT alone.
            if (c == Command::loadbit && t.form != 0 && is_element(o)) continue;
            for (int twice = 0; twice < 2; ++twice) {
                std::uint64_t n = numbers[turn++ % numbers.size()];
                while (!holds(o, n)) n = numbers[turn++ % numbers.size()];
                one_case(t, o, n);
            }
        }
    }
}

class Bit_write_grid : public ::testing::TestWithParam<const char*> {};

TEST_P(Bit_write_grid, SetbitOnEveryKindAndBitNumber) {
    Bit_program p;
    add_write_cases(p, Command::setbit);
    p.run_and_check(GetParam());
}

TEST_P(Bit_write_grid, ClearbitOnEveryKindAndBitNumber) {
    Bit_program p;
    add_write_cases(p, Command::clearbit);
    p.run_and_check(GetParam());
}

TEST_P(Bit_write_grid, LoadbitOnEveryKindBitNumberAndValue) {
    Bit_program p;
    add_write_cases(p, Command::loadbit);
    p.run_and_check(GetParam());
}

// GETBIT of every kind by constant and run-time bit numbers into every destination kind, in
// expressions and in IF.
void add_getbit_cases(Bit_program& p) {
    int seed = 0;
    const char* const destinations[] = {"Byte", "Word", "Dword", "Float", "Double", "Bit"};
    const std::vector<std::uint64_t> numbers = {0,  1,  5,  7,  8,  11,  15,    16,
                                                17, 20, 31, 32, 40, 300, 65541, 0x100001};
    std::size_t turn = 0;
    const auto one_case = [&](const Target_form& t, Operand o, std::uint64_t n, int use) {
        // Ones around a byte, so that its bits 8 to 15 read 0 only when the high byte is clear.
        const std::uint64_t start =
            t.kind == K::byte ? 0xFF ^ (seed & 0x11) : start_value(t.kind, seed);
        const Placed_target target = place_target(p, t, start);
        const std::string number = operand_text(p, o, n);
        const unsigned bit = tested(pattern_of(t.kind, start), width_of(t.kind), n);
        const std::string r = "R" + std::to_string(seed++);
        const std::string call = "GETBIT " + target.text + ", " + number;
        if (use < 6) {
            const std::string type = destinations[use];
            p.statement(r + " = " + call);
            std::uint64_t expected = bit;
            if (type == "Float") expected = bit ? 0x3F800000 : 0;
            if (type == "Double") expected = bit ? 0x3FF0000000000000ULL : 0;
            p.result(r, type, expected);
        } else if (use == 6) {
            p.statement(r + " = 10 + GETBIT(" + target.text + ", " + number + ")");
            p.result(r, "Word", 10 + bit);
        } else {
            p.statement("IF GETBIT(" + target.text + ", " + number + ") = 1 THEN " + r + " = 7");
            p.result(r, "Byte", bit ? 7 : 0);
        }
    };
    constexpr Operand getbit_operands[] = {
        Operand::constant,  Operand::byte_var,     Operand::word_var,         Operand::dword_var,
        Operand::float_var, Operand::byte_element, Operand::word_element_var, Operand::expression};
    int use = 0;
    for (const Target_form& t : target_forms())
        for (const Operand o : getbit_operands)
            for (int twice = 0; twice < 2; ++twice) {
                std::uint64_t n = numbers[turn++ % numbers.size()];
                while (!holds(o, n)) n = numbers[turn++ % numbers.size()];
                one_case(t, o, n, use++ % 8);
            }
    // Every bit of a byte and a word by constant, the byte's high byte included.
    for (std::uint64_t n = 0; n <= 16; ++n) {
        one_case({K::byte, 1}, Operand::constant, n, 0);
        one_case({K::word, 0}, Operand::constant, n, 5);
    }
    // A dword past bit 31 reads bit 31, a constant or not.
    for (const std::uint64_t n : {31, 32, 40, 1000}) {
        one_case({K::dword, 0}, Operand::constant, n, 1);
        one_case({K::dword, 2}, Operand::word_var, n, 1);
    }
}

TEST_P(Bit_write_grid, GetbitOfEveryKindIntoEveryDestination) {
    Bit_program p;
    add_getbit_cases(p);
    p.run_and_check(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Devices, Bit_write_grid, ::testing::ValuesIn(devices),
                         [](const auto& info) { return std::string(info.param); });

} // namespace

// ---- procedure results and functions as operands ----

const Lines procedure_head = {"Proc Twice(X As Word), Word", "    Result = X + X", "EndProc"};

TEST(Bit_operands, ProcedureResultsAndFunctionsGiveTheNumberTheValueAndTheVariable) {
    const Lines program = joined(
        {"    Dim Wv As Word", "    Dim D As Dword", "    Dim Wb As Word", "    Dim B3 As Byte",
         "    Dim R1 As Byte", "    Dim R2 As Byte", "    Dim R3 As Word", "    Dim R4 As Bit",
         "    Dim C4 As Byte", "    Dim A[3] As Word = 1, 0, 65535"},
        joined(procedure_head,
               {"    Wv = 8", "    D = 0", "    Wb = 65535", "    B3 = 0",
                "    SETBIT D, Twice(10)", "    CLEARBIT A[1 + 0], Twice(0)",
                "    SETBIT A[1], Twice(4)", "    LOADBIT Wb, Twice(2), Twice(1)",
                "    LOADBIT B3, NCD Wv, Twice(0) + 1", "    R1 = GETBIT Twice(4), 3",
                "    R2 = GETBIT(NCD Wv, 2)", "    R3 = GETBIT Wv, Twice(1) + 1",
                "    R4 = GETBIT A[1], NCD Wv", "    C4 = R4"}));
    const Program_run run(program);
    ASSERT_TRUE(run.ok());
    EXPECT_EQ(run.dword("D"), 1u << 20);
    EXPECT_EQ(run.word("Wb"), 0xFFEFu); // bit 4 takes bit 0 of 2
    EXPECT_EQ(run.byte("B3"), 1u << 4); // NCD 8 is 4
    EXPECT_EQ(run.byte("R1"), 1u);      // 8 has bit 3
    EXPECT_EQ(run.byte("R2"), 1u);      // 4 has bit 2
    EXPECT_EQ(run.word("R3"), 1u);      // bit 3 of 8
    EXPECT_EQ(run.byte("C4"), 0u);      // bit 4 of 256: clear
    const std::uint32_t a = run.address("A");
    EXPECT_EQ(run.ram(a) | run.ram(a + 1) << 8, 1u);
    EXPECT_EQ(run.ram(a + 2) | run.ram(a + 3) << 8, 1u << 8);
    EXPECT_EQ(run.ram(a + 4) | run.ram(a + 5) << 8, 0xFFFFu);
}

// ---- refusals ----

class Bit_refusals : public Block_program {};

const Lines refusal_head =
    joined({"    Dim B As Byte", "    Dim Wv As Word", "    Dim T As Bit", "    Dim D As Dword",
            "    Dim S As String * 8", "    Dim A[4] As Byte", "    Dim I[4] As Word",
            "    Dim Q As D.Qword", "    Dim F As Double"},
           joined(procedure_head,
                  {"Proc Nothing()", "EndProc", "GetB Macro \\ Byte", "    Endm", "Here:"}));

TEST_F(Bit_refusals, SetbitClearbitAndLoadbitReportTheirTexts) {
    expect_refused_in_two_programs(
        refusal_head,
        {
            {"SETBIT GetB, 1", "Cannot use macro call GETB at this position"},
            {"SETBIT B + 1, 1", "Expressions not supported at this position"},
            {"SETBIT Twice(2), 1", "A Procedure is not supported at this position"},
            {"CLEARBIT NCD B, 1", "Inline Commands not supported at this position"},
            {"SETBIT \"ab\", 1", "A Quoted character string is not supported at this position"},
            {"SETBIT T, 1", "T is an unsupported variable type/value at this position"},
            {"CLEARBIT Q, 1", "Q is an unsupported variable type/value at this position"},
            {"SETBIT F, 1", "F is an unsupported variable type/value at this position"},
            {"LOADBIT F, 1, 1", "F is an unsupported variable type/value at this position"},
            {"SETBIT S, 1", "S is an unsupported variable type/value at this position"},
            {"SETBIT Here, 1", "HERE is an unsupported variable type/value at this position"},
            {"SETBIT B, GetB", "Cannot use macro call GETB at this position"},
            {"SETBIT B, _CPROC_ NOPROC()", "Unrecognised Procedure name"},
            {"CLEARBIT B, Nothing()", "Procedure NOTHING has no return value"},
            {"SETBIT B, \"ab\"", "A Quoted character string is not supported at this position"},
            {"SETBIT B, 1.5", "1.5 is an unsupported variable type/value at this position"},
            {"SETBIT B, S", "S is an unsupported variable type/value at this position"},
            {"SETBIT B, LOW", "Incorrect use of command LOW"},
            {"SETBIT B, TOUPPER S", "Incorrect use of command TOUPPER"},
            {"SETBIT B", "Comma missing, or command terminated incorrectly"},
            {"LOADBIT A[2], I[1], 1", "Variable and Index cannot both be arrays"},
            {"LOADBIT B, 1", "Comma missing, or command terminated incorrectly"},
            {"LOADBIT B, 1, GetB", "Cannot use macro call GETB at this position"},
            {"LOADBIT B, GetB, 1", "Cannot use macro call GETB at this position"},
            {"LOADBIT B, 1, \"ab\"", "A Quoted character string is not supported at this position"},
            {"LOADBIT B, \"ab\", 1", "A Quoted character string is not supported at this position"},
            {"LOADBIT B, 1, S", "S is an unsupported variable type/value at this position"},
            {"LOADBIT B, 1, Nothing()", "Procedure NOTHING has no return value"},
            {"LOADBIT B, _CPROC_ NOPROC(), 1", "Unrecognised Procedure name"},
            {"LOADBIT B, 1, LOW", "Incorrect use of command LOW"},
            {"LOADBIT B, LOW, 1", "Incorrect use of command LOW"},
        });
}

TEST_F(Bit_refusals, GetbitReportsItsTexts) {
    const std::string in_procedure =
        "Procedures not supported within an inline command when inside an expression";
    const std::string in_inline =
        "Inline commands not supported within an inline command when inside an expression";
    expect_refused_in_two_programs(
        refusal_head,
        {
            {"B = GETBIT GetB, 1", "Cannot use macro call GETB at this position"},
            {"B = GETBIT B + 1, 1", "Expressions not supported at this position"},
            {"B = 1 + GETBIT(Twice(2), 1)", in_procedure},
            {"B = 1 + GETBIT(B, Twice(2))", in_procedure},
            {"B = 1 + GETBIT(NCD Wv, 1)", in_inline},
            {"B = 1 + GETBIT(B, NCD Wv)", in_inline},
            {"B = GETBIT \"ab\", 1", "ab is an unsupported variable type/value at this position"},
            {"B = GETBIT B, \"ab\"", "ab is an unsupported variable type/value at this position"},
            {"B = GETBIT Q, 1", "Q is an unsupported variable type/value at this position"},
            {"B = GETBIT F, 1", "F is an unsupported variable type/value at this position"},
            {"B = GETBIT S, 1", "S is an unsupported variable type/value at this position"},
            {"B = GETBIT B, S", "S is an unsupported variable type/value at this position"},
            {"B = GETBIT B, GetB", "Cannot use macro call GETB at this position"},
            {"B = GETBIT B, Nothing()", "Procedure NOTHING has no return value"},
            {"B = GETBIT B, _CPROC_ NOPROC()", "Unrecognised Procedure name"},
            {"B = GETBIT LOW, 1", "Incorrect use of command LOW"},
            {"B = GETBIT B, LOW", "Incorrect use of command LOW"},
        });
}

// The write lines of a dword element keep their spellings ("$ + 8" and "$+8", "Bsw.c" and
// "Bsw.C", "Sub.w W3, #15,[W15]"), which the grids above assemble and run.
TEST_F(Bit_refusals, DwordElementWritesKeepTheirSpellings) {
    const std::map<std::string, Lines> by_statement =
        sections(code({"    Dim E[3] As Dword", "    Dim N As Word", "    SETBIT E[1], N",
                       "    CLEARBIT E[1], N", "    LOADBIT E[1], N, 1"}));
    const Lines address = {"mov.w #_e,w1", "mov.w #4,w0", "add.w w0,w1,w12"};
    EXPECT_EQ(by_statement.at("; setbit e[1], n"),
              joined(address, {"mov.w _n,w0", "mov.w [w12++],w10", "mov.w [w12],w11", "cp.w w0,#31",
                               "bra gtu,3f", "sub.w w0,#15,[w15]", "bra gtu,$ + 8", "bset.w sr,#0",
                               "bsw.c w10,w0", "bra $ + 6", "bset.w sr,#0", "bsw.c w11,w0",
                               "mov.w w10,[--w12]", "mov.w w11,[++w12]", "3:"}));
    EXPECT_EQ(by_statement.at("; clearbit e[1], n"),
              joined(address, {"mov.w _n,w0", "mov.w [w12++],w10", "mov.w [w12],w11", "cp.w w0,#31",
                               "bra gtu,3f", "sub.w w0,#15,[w15]", "bra gtu,$+8", "bclr.w sr,#0",
                               "bsw.c w10,w0", "bra $+6", "bclr.w sr,#0", "bsw.c w11,w0",
                               "mov.w w10,[--w12]", "mov.w w11,[++w12]", "3:"}));
    EXPECT_EQ(by_statement.at("; loadbit e[1], n, 1"), joined(address, {"mov.w _n,w0",
                                                                        "mov.w w0,[w15++]",
                                                                        "mov.w #1,w0",
                                                                        "mov.w [w12++],w10",
                                                                        "mov.w [w12],w11",
                                                                        "mov.w [--w15],w3",
                                                                        "cp.w w3,#31",
                                                                        "bra gtu,3f",
                                                                        "sub.w w3, #15,[w15]",
                                                                        "bra gtu,1f",
                                                                        "bclr.w sr,#0",
                                                                        "btsc.w w0,#0",
                                                                        "bset.w sr,#0",
                                                                        "bsw.c w10,w3",
                                                                        "bra 2f",
                                                                        "1:",
                                                                        "bclr.w sr,#0",
                                                                        "btsc.w w0,#0",
                                                                        "bset.w sr,#0",
                                                                        "bsw.c w11,w3",
                                                                        "2:",
                                                                        "mov.w w10,[--w12]",
                                                                        "mov.w w11,[++w12]",
                                                                        "3:"}));
}
