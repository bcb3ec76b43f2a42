#pragma once
// The value rules of whole expressions (docs/values.md), held against the compiler by a random
// expression tester.
//
// The reference evaluator takes an expression tree of typed operands and a destination type and
// gives the destination's bits by the rules alone: it shares no code with the generators. The
// tester draws trees over the variables, elements, constants, procedure results and integer
// built-ins of a fixed program head, writes each as one BASIC statement, batches a few hundred
// statements into a program, runs it on the simulator and compares every destination with the
// reference. A mismatch prints as a BASIC program of a few lines with its operand values, the
// value given and the value the rules give.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace values {

enum class Type : std::uint8_t { byte, sbyte, word, sword, dword, sdword, float32, float64 };

bool is_signed(Type t);
bool is_real(Type t);
int bits_of(Type t);            // 8, 16, 32, 32 (a float's pattern), 64
const char* basic_name(Type t); // "SWord"

// One node of an expression. A leaf's value is what the program holds there: an integer's
// declared value (an SByte of -1 is -1), a float's or double's value.
struct Node {
    enum class Kind : std::uint8_t {
        variable,      // text is its name
        element,       // text is "Name[index]"
        constant,      // an integer literal, text as written ("-5", "65535")
        real_constant, // a float literal ("2.5", "-0.75")
        call,          // a procedure's or built-in's result, text the whole call "Psw(-5)"
        negate,        // -x: children[0]
        complement,    // ~x: children[0]
        binary,        // children[0] op children[1]; text is the operator ("+", "//", "<<")
    };
    Kind kind = Kind::constant;
    Type type = Type::word; // of a leaf
    std::string text;
    std::int64_t integer = 0; // an integer leaf's value
    double real = 0;          // a real leaf's value
    std::vector<Node> children;
};

// The destination's bits by the rules, or nothing where the rules give no value (a division by
// zero at run time, an infinity or NaN on the way, a shift count outside the working width).
std::optional<std::uint64_t> evaluate(const Node& tree, Type destination);

// The tree as BASIC text, parenthesised only where the three precedence levels need it.
std::string text_of(const Node& tree);

// The working width of a tree into a destination: 16 or 32 for an integer unit, or the real
// type (float32 / float64) as Type's bits: 16, 32, 132 (float), 164 (double).
int working_width(const Node& tree, Type destination);

// A drawn statement: the destination variable's name, its type and the tree.
struct Case {
    std::string result;
    Type destination;
    Node tree;
    std::uint64_t expected = 0;
};

// The program head every batch starts with: the operands' declarations, the procedures and the
// statements that give the operands their values.
struct Operand_set {
    std::vector<std::string> head;
    std::vector<Node> leaves; // every leaf the tester may draw, with its value
};
Operand_set operand_set(std::uint32_t seed);

// What the drawing may use: the units (by their working width) and the kinds of operand.
struct Draw_options {
    bool word_units = true, dword_units = true, float_units = true, double_units = true;
    bool negative_constants = true; // literals written with a minus
    bool signs = true;              // -x and ~x
    bool calls = true;              // procedure results and built-ins
    bool elements = true;           // array elements
    bool signed_integers = true;    // signed integer variables, elements and results
    bool conditions = true;         // IF, WHILE, UNTIL and SELECT over drawn relations
    bool indexed = true;            // elements by Word and SByte index variables
    bool loads = true;              // such an element alone into a destination
};

// count cases from seed, each with a value by the rules (cases without one are drawn again).
std::vector<Case> draw_cases(const Operand_set& operands, std::uint32_t seed, int count,
                             const Draw_options& options = {});

// Whether a relation holds by the rules: each side's value as the rules give it, compared as
// numbers whatever the two sides' signs; nothing where the rules give a side no one value (a side
// whose value depends on the width it is worked out at, a float side whose comparison depends
// on the precision, an equality with a negative constant, which compares by bits).
std::optional<bool> holds(const Node& left, const std::string& op, const Node& right);

// One relation of a condition; in a SELECT, left is the selector and op and right the CASE's
// test ("=" for a plain value).
struct Relation {
    Node left;
    std::string op; // "=", "<>", "<", ">", "<=", ">="
    Node right;
};

// A drawn block statement over relations, whose outcome the program records in the byte
// variable result: IF 1 on the true road and 2 on the false one; WHILE and UNTIL the count of
// times the body ran (at most 2); SELECT the number of the CASE taken (from 1; 9 for CASE ELSE,
// 0 for none).
struct Condition_case {
    enum class Kind : std::uint8_t { if_then, while_loop, repeat_until, select };
    Kind kind = Kind::if_then;
    std::string result;
    std::vector<Relation> relations; // two joined by join in an IF, WHILE or UNTIL
    std::string join;                // "And", "Or" or empty
    bool case_else = false;
    std::vector<std::string> case_bodies; // a statement before each CASE's record, or empty
    int expected = 0;
};

// count conditions from seed (drawn apart from the expressions: the same seed's expressions
// are the same with conditions or without).
std::vector<Condition_case> draw_conditions(const Operand_set& operands, std::uint32_t seed,
                                            int count, const Draw_options& options = {});

// The full program for a batch of cases: the head, the destinations' declarations and one
// statement a case, then the conditions' statements.
std::vector<std::string> program_of(const Operand_set& operands, const std::vector<Case>& cases,
                                    const std::vector<Condition_case>& conditions = {});

struct Mismatch {
    std::string report; // a short BASIC program, the value given and the value by the rules
};
struct Batch_result {
    bool ran = false;
    std::vector<std::string> errors; // why not: the compiler's report, a trap
    std::vector<Mismatch> mismatches;
};
// Compiles and runs the batch on the device and compares each destination with its case.
Batch_result run_batch(const Operand_set& operands, const std::vector<Case>& cases,
                       const std::string& device,
                       const std::vector<Condition_case>& conditions = {});

// A seed's cases in batches of batch_size, with a condition for every four cases when the
// options draw them: every mismatch and failed batch, in order.
struct Seed_result {
    int cases = 0;
    int conditions = 0;
    std::vector<std::string> failures;
};
Seed_result run_seed(std::uint32_t seed, int count, const std::string& device,
                     const Draw_options& options = {}, int batch_size = 200);

} // namespace values
