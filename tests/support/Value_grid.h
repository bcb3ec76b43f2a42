#pragma once
// The value-grid harness: statements crossed with the edge values of their operands, the
// results checked against a C++ reference.
//
// A grid names a destination, a source text with operand slots ("{L} - {R}") and each slot's
// kind. run_grids packs the cases of many grids into a few BASIC programs (at most 256 cases
// each), compiles and runs each once, and reports every mismatch together:
//
//   run_grids({{Kind::word, "{L} - {R}", {Kind::byte, Kind::sword},
//               [](const Operands& v) { return v[0].v - v[1].v; }}});
//
// run_member_grids does the same through run_generated, for a generator member that no
// statement reaches yet: the member is called with its operands' texts and the destination's.

#include "support/Run_generated.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

// The kinds of operand and destination. Constants are written into the statement in the
// form named; the W registers are W4 (and W4:W5 for the pair) as destinations, W5 (W6:W7) as
// sources, so that a case can take both. The four registers of a double take a member grid's
// place alone.
enum class Kind {
    byte,
    sbyte,
    word,
    sword,
    dword,
    sdword,
    bit,
    float32, // a Float variable: preset and read as its 32 bits
    float64, // a Double variable: its 64 bits
    wreg,
    dwreg,
    qwreg,          // four W registers holding a double's 64 bits
    constant,       // 300
    negative,       // -300
    complemented,   // ~300
    dollar_hex,     // $12C
    percent_binary, // %100101100
    c_hex,          // 0x12C
    float_constant, // 1.5 (its values are texts)
};

// One operand's value as the reference reads it: u at the operand's width, v as declared
// (signed kinds sign-extended, constants exact, a bit 0 or 1), f for a float constant. A
// float variable's u is its bits and f its value; its value texts are bit patterns ("0x3F800000").
// A reference into a float variable returns the destination's bits.
struct Value {
    std::uint64_t u = 0;
    std::int64_t v = 0;
    double f = 0;
};
using Operands = std::vector<Value>;
using Reference = std::function<std::int64_t(const Operands&)>;

struct Grid {
    Kind dest;                  // ignored for a statement template
    std::string source;         // "{L} - {R}"; with a template, the whole statement
    std::vector<Kind> operands; // the kinds of {L}, {R}, {X}, ... in this order
    Reference reference;        // the exact result; the harness stores it as the destination does
    bool in_place = false;      // the destination is {L} itself: "{L} = {L} + 1"
    bool statement = false;     // source is a whole statement with a {result} slot (a word);
                                // "\n" separates the lines of a block statement
    std::vector<std::vector<std::string>> values = {}; // per slot; empty: the kind's edge list
};

// The values a statement grid presets per operand kind, where the edge lists are too many:
// a signed variable and a W register take those of the variable of their width.
struct Kind_values {
    std::vector<std::string> constant, negative, complemented;
    std::vector<std::string> byte, word, dword;
};
std::vector<std::string> values_for(const Kind_values& values, Kind kind);

// A W register or pair: the harness has one place for a register operand, so a grid takes
// at most one.
bool is_register_kind(Kind kind);

// The edge values of a kind, as the texts a constant is written with or the raw unsigned
// value (decimal) a variable is preset to.
std::vector<std::string> edge_values(Kind kind);
const char* kind_name(Kind kind);
void PrintTo(Kind kind, std::ostream* os); // for the test names' parameters
// The kind's name as a test name may hold it: blanks, '$' and '%' become '_'.
std::string kind_test_name(Kind kind);
// The name generator of a test suite over a Kind parameter.
template <typename Info> std::string kind_param_name(const Info& info) {
    return kind_test_name(info.param);
}

// The whole batch: fails the test with every mismatch, every build or run fault. Each
// program starts with the declarations ("Declare Stack_Size = 400").
void run_grids(const std::vector<Grid>& grids, const std::string& device = "24FJ64GA002",
               const std::vector<std::string>& declarations = {});

// A generator member run directly. Variable operands are fixture variables in RAM from 0x900
// (from 0x2000 when placed "far"; placed "[W3]", the member gets "[W3]" and W3 the
// variable's address); wreg operands are W2, W3 by slot and dwreg operands W0:W1, W2:W3 by
// slot (placed "W0" to "W14": that register); the destination is a variable, W4 or W4:W5
// (dest_place as the operands' places). Constants are written into the call (one piece of
// code per constant value). member gets the operands' texts and the destination's. Grids of
// one layout (the same variables, places and destination) whose routines are all library
// texts of the same names share one program.
struct Member_grid {
    std::string title;
    Kind dest;
    std::vector<Kind> operands;
    std::function<void(const std::vector<std::string>& operands, const std::string& dest)> member;
    Reference reference;
    std::vector<Host_routine> routines = {};
    std::vector<std::vector<std::string>> values = {};
    std::vector<std::string> places = {}; // per slot; empty: the default place
    std::string dest_place = {};
};

void run_member_grids(const std::vector<Member_grid>& grids);
