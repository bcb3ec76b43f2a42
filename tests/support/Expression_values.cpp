#include "support/Expression_values.h"

#include "support/Compile_and_run.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <set>
#include <sstream>

namespace values {

bool is_signed(Type t) {
    return t == Type::sbyte || t == Type::sword || t == Type::sdword || t == Type::float32 ||
           t == Type::float64;
}

bool is_real(Type t) {
    return t == Type::float32 || t == Type::float64;
}

int bits_of(Type t) {
    switch (t) {
    case Type::byte:
    case Type::sbyte:
        return 8;
    case Type::word:
    case Type::sword:
        return 16;
    case Type::float64:
        return 64;
    default:
        return 32;
    }
}

const char* basic_name(Type t) {
    static const char* const names[] = {"Byte",  "SByte",  "Word",  "SWord",
                                        "Dword", "SDword", "Float", "Double"};
    return names[static_cast<int>(t)];
}

namespace {

using Kind = Node::Kind;

// ---------------------------------------------------------------------------------------------
// The reference evaluator. Each rule is named as docs/values.md names it.

constexpr int unit_float = 132;
constexpr int unit_double = 164;

std::uint64_t mask(int width) {
    return width >= 64 ? ~0ULL : (1ULL << width) - 1;
}

std::int64_t sign_extended(std::uint64_t bits, int width) {
    const std::uint64_t m = mask(width);
    bits &= m;
    if (width < 64 && (bits >> (width - 1)) & 1) return static_cast<std::int64_t>(bits | ~m);
    return static_cast<std::int64_t>(bits);
}

bool is_leaf(const Node& n) {
    return n.kind != Kind::negate && n.kind != Kind::complement && n.kind != Kind::binary;
}

// "Constants carry their sign": a literal written with a minus is a signed value.
bool leaf_signed(const Node& n) {
    if (n.kind == Kind::constant) return n.integer < 0;
    if (n.kind == Kind::real_constant) return !n.text.empty() && n.text[0] == '-';
    return is_signed(n.type);
}

void leaves_of(const Node& n, std::vector<const Node*>& out) {
    if (is_leaf(n)) {
        out.push_back(&n);
        return;
    }
    for (const Node& c : n.children) leaves_of(c, out);
}

// "The working width": the widest of the destination and every operand. A call is an operand
// of its result's type: its arguments are expressions of their own.
int working(const Node& tree, Type destination) {
    std::vector<const Node*> leaves;
    leaves_of(tree, leaves);
    bool has_double = destination == Type::float64, has_float = destination == Type::float32;
    bool has_dword = destination == Type::dword || destination == Type::sdword;
    for (const Node* l : leaves) {
        if (l->kind == Kind::real_constant) has_float = true;
        if (l->kind == Kind::constant || l->kind == Kind::real_constant) continue;
        has_double |= l->type == Type::float64;
        has_float |= l->type == Type::float32;
        has_dword |= l->type == Type::dword || l->type == Type::sdword;
    }
    return has_double ? unit_double : has_float ? unit_float : has_dword ? 32 : 16;
}

// An integer value inside an integer unit: its bits at the unit's width and its sign.
struct Int_value {
    std::uint64_t bits;
    bool sign;
};

std::int64_t math(const Int_value& v, int width) {
    return v.sign ? sign_extended(v.bits, width) : static_cast<std::int64_t>(v.bits & mask(width));
}

// "How an operand enters": its own value, extended by its own sign, cut to the unit.
Int_value enter(const Node& leaf, int width) {
    return {static_cast<std::uint64_t>(leaf.integer) & mask(width), leaf_signed(leaf)};
}

// "-x and ~x": the complement of x's value as it entered, at the unit's width, with x's sign.
std::optional<Int_value>
complement_of(const Node& child, int width,
              const std::function<std::optional<Int_value>(const Node&)>& integer_value) {
    const auto v = integer_value(child);
    if (!v) return std::nullopt;
    return Int_value{~v->bits & mask(width), v->sign};
}

// "&, | and ^": beside an unsigned operand, a variable's or an element's own bits, widened with
// zeros; a value worked out in the expression (a procedure's or built-in's result among them) as
// it stands at the unit's width.
std::uint64_t bitwise_operand(const Node& n, const Int_value& v, int width) {
    if ((n.kind == Kind::variable || n.kind == Kind::element) && is_signed(n.type))
        return v.bits & mask(bits_of(n.type)) & mask(width);
    return v.bits & mask(width);
}

std::optional<Int_value> integer_binary(const std::string& op, const Node& ln, Int_value l,
                                        const Node& rn, Int_value r, int width) {
    const std::uint64_t m = mask(width);
    const bool sign = l.sign || r.sign;
    const std::int64_t a = math(l, width), b = math(r, width);
    const auto cut = [&](std::int64_t v) {
        return Int_value{static_cast<std::uint64_t>(v) & m, sign};
    };
    if (op == "+")
        return Int_value{(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b)) & m, sign};
    if (op == "-")
        return Int_value{(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b)) & m, sign};
    if (op == "*")
        return Int_value{(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b)) & m, sign};
    if (op == "/" || op == "//") {
        // "The signs of / and //": both operands by their own values, the quotient truncated
        // toward zero, the remainder with the dividend's sign.
        if (b == 0) return std::nullopt;
        // "The signs of / and //": -32768 / -1 of two 16-bit operands may be worked out by the
        // 16-bit divide, whose quotient is -32768: the rules give no one value.
        const auto narrow = [](const Node& x, std::int64_t v) {
            if (x.kind == Node::Kind::constant) return v >= -32768 && v <= 65535;
            return is_leaf(x) && bits_of(x.type) <= 16;
        };
        if (op == "/" && a == -32768 && b == -1 && narrow(ln, a) && narrow(rn, b))
            return std::nullopt;
        return cut(op == "/" ? a / b : a % b);
    }
    if (op == "&" || op == "|" || op == "^") {
        // "&, | and ^": two signed operands each extended by its sign, a signed result; else
        // a bit pattern, which holds no sign.
        const bool both_signed = l.sign && r.sign;
        const std::uint64_t x = both_signed ? l.bits & m : bitwise_operand(ln, l, width);
        const std::uint64_t y = both_signed ? r.bits & m : bitwise_operand(rn, r, width);
        const std::uint64_t v = op == "&" ? x & y : op == "|" ? x | y : x ^ y;
        return Int_value{v & m, both_signed};
    }
    if (op == "<<" || op == ">>") {
        // "Shifts": by a count from 0 to the unit's width less one; >> keeps the sign of a
        // signed value.
        if (b < 0 || b >= width) return std::nullopt;
        if (op == "<<") return Int_value{(l.bits << b) & m, l.sign};
        // "Constants and folding": two constants shift with zeros in 32 bits, a minus on the
        // left or not, and the folded value is cut to the unit's width. It is a constant as
        // any other: from a count of 1 up a value below 2^31, which holds no sign; a count of
        // 0 leaves the left constant as it is written.
        if (ln.kind == Node::Kind::constant && rn.kind == Node::Kind::constant)
            return Int_value{((static_cast<std::uint64_t>(ln.integer) & 0xFFFFFFFFu) >> b) & m,
                             l.sign && b == 0};
        const std::uint64_t v = l.sign ? static_cast<std::uint64_t>(a >> b) : (l.bits & m) >> b;
        return Int_value{v & m, l.sign};
    }
    return std::nullopt;
}

std::optional<Int_value> integer_value(const Node& n, int width) {
    const auto recurse = [width](const Node& c) { return integer_value(c, width); };
    switch (n.kind) {
    case Kind::negate: {
        // "-x": the negative of x's value at the unit's width, a signed value.
        const auto v = recurse(n.children[0]);
        if (!v) return std::nullopt;
        return Int_value{(0 - static_cast<std::uint64_t>(math(*v, width))) & mask(width), true};
    }
    case Kind::complement:
        return complement_of(n.children[0], width, recurse);
    case Kind::binary: {
        const auto l = recurse(n.children[0]);
        const auto r = recurse(n.children[1]);
        if (!l || !r) return std::nullopt;
        return integer_binary(n.text, n.children[0], *l, n.children[1], *r, width);
    }
    case Kind::real_constant:
        return std::nullopt;
    default:
        return enter(n, width);
    }
}

// A real unit computes in float or double: each integer operand converted by its own sign.
template <typename R> std::optional<R> real_value(const Node& n);

template <typename R> R convert_integer(const Node& leaf) {
    return static_cast<R>(leaf.integer);
}

// Bitwise operators and shifts inside a real unit work on the integers of their two operands,
// in 32 bits when one is a dword and in 16 bits otherwise, and the result converts: a shift of
// a signed value as signed, every other result as unsigned.
template <typename R> std::optional<R> integer_operation_in_real_unit(const Node& n) {
    const Node& l = n.children[0];
    const Node& r = n.children[1];
    if (!is_leaf(l) || !is_leaf(r) || is_real(l.type) || is_real(r.type) ||
        l.kind == Kind::real_constant || r.kind == Kind::real_constant)
        return std::nullopt;
    const bool wide = (l.kind != Kind::constant && bits_of(l.type) == 32) ||
                      (r.kind != Kind::constant && bits_of(r.type) == 32);
    const int width = wide ? 32 : 16;
    const auto v = integer_binary(n.text, l, enter(l, width), r, enter(r, width), width);
    if (!v) return std::nullopt;
    const bool shift = n.text == "<<" || n.text == ">>";
    if (shift && v->sign) return static_cast<R>(sign_extended(v->bits, width));
    return static_cast<R>(v->bits & mask(width));
}

bool is_zero_constant(const Node& n) {
    return (n.kind == Kind::constant && n.integer == 0) ||
           (n.kind == Kind::real_constant && std::strtod(n.text.c_str(), nullptr) == 0);
}

// A float variable, element or result, and a byte or sbyte variable, element or result.
bool is_float_operand(const Node& n) {
    return is_leaf(n) && n.kind != Kind::real_constant && n.type == Type::float32;
}

bool is_byte_operand(const Node& n) {
    return is_leaf(n) && n.kind != Kind::constant && bits_of(n.type) == 8;
}

// "Integers meeting floats and doubles": a product of a real value and the constant 0 is +0; a
// byte or sbyte times a float is worked out in single precision, and in a double unit in single
// or double precision.
template <typename R> std::optional<R> real_product(const Node& n, R l, R r) {
    const Node& a = n.children[0];
    const Node& b = n.children[1];
    const auto integer_leaf = [](const Node& x) {
        return is_leaf(x) && x.kind != Kind::real_constant && !is_real(x.type);
    };
    if ((is_zero_constant(a) && !integer_leaf(b)) || (is_zero_constant(b) && !integer_leaf(a)))
        return R(0);
    if ((is_float_operand(a) && is_byte_operand(b)) ||
        (is_byte_operand(a) && is_float_operand(b))) {
        // In a double unit either precision may be used: the rules give no one value.
        if constexpr (std::is_same_v<R, double>) return std::nullopt;
        return static_cast<R>(static_cast<float>(l) * static_cast<float>(r));
    }
    return l * r;
}

template <typename R> std::optional<R> real_value(const Node& n) {
    switch (n.kind) {
    case Kind::real_constant:
        if constexpr (std::is_same_v<R, float>)
            return std::strtof(n.text.c_str(), nullptr);
        else
            return std::strtod(n.text.c_str(), nullptr);
    case Kind::constant:
        return convert_integer<R>(n);
    case Kind::negate: {
        const auto v = real_value<R>(n.children[0]);
        if (!v) return std::nullopt;
        return -*v;
    }
    case Kind::complement:
        return std::nullopt; // not drawn in a real unit
    case Kind::binary: {
        const std::string& op = n.text;
        if (op == "&" || op == "|" || op == "^" || op == "<<" || op == ">>")
            return integer_operation_in_real_unit<R>(n);
        const auto l = real_value<R>(n.children[0]);
        const auto r = real_value<R>(n.children[1]);
        if (!l || !r) return std::nullopt;
        R v;
        if (op == "+")
            v = *l + *r;
        else if (op == "-")
            v = *l - *r;
        else if (op == "*") {
            const auto p = real_product<R>(n, *l, *r);
            if (!p) return std::nullopt;
            v = *p;
        } else if (op == "/")
            v = *l / *r;
        else if (op == "//")
            v = std::remainder(*l, *r);
        else
            return std::nullopt;
        if (!std::isfinite(v)) return std::nullopt;
        return v;
    }
    default:
        if (n.type == Type::float32) return static_cast<R>(static_cast<float>(n.real));
        if (n.type == Type::float64) return static_cast<R>(n.real);
        return convert_integer<R>(n);
    }
}

// "Into the destination": a real truncated toward zero. A signed destination takes the signed
// conversion, which stops at the ends of the signed 32-bit range. An unsigned one takes it too
// for a negative value, as C converts through a signed integer; from 0 up it takes the unsigned
// one, which gives $80000000 from 2^32 up. Then the value is cut to the destination.
std::uint64_t real_into_integer(double v, Type destination) {
    std::int64_t i;
    const double t = std::trunc(v);
    if (is_signed(destination) || t < 0)
        i = t >= 2147483647.0    ? 2147483647
            : t <= -2147483648.0 ? -2147483648LL
                                 : static_cast<std::int64_t>(t);
    else
        i = t >= 4294967296.0 ? 0x80000000LL : static_cast<std::int64_t>(t);
    return static_cast<std::uint64_t>(i) & mask(bits_of(destination));
}

template <typename R> std::optional<std::uint64_t> real_result(const Node& tree, Type destination) {
    const auto v = real_value<R>(tree);
    if (!v || !std::isfinite(*v)) return std::nullopt;
    if (destination == Type::float32) return std::bit_cast<std::uint32_t>(static_cast<float>(*v));
    if (destination == Type::float64) return std::bit_cast<std::uint64_t>(static_cast<double>(*v));
    return real_into_integer(static_cast<double>(*v), destination);
}

} // namespace

int working_width(const Node& tree, Type destination) {
    return working(tree, destination);
}

std::optional<std::uint64_t> evaluate(const Node& tree, Type destination) {
    const int width = working(tree, destination);
    if (width == unit_double) return real_result<double>(tree, destination);
    if (width == unit_float) return real_result<float>(tree, destination);
    const auto v = integer_value(tree, width);
    if (!v) return std::nullopt;
    return v->bits & mask(bits_of(destination));
}

// ---------------------------------------------------------------------------------------------
// The reference of a relation.

namespace {

// A side's value as a number: an integer side's by its width and sign, a real side's as the
// float or double it is worked out in.
struct Side_value {
    bool real = false;
    bool single = false; // a float side
    std::int64_t integer = 0;
    double value = 0;
};

bool constants_only(const Node& tree) {
    std::vector<const Node*> leaves;
    leaves_of(tree, leaves);
    for (const Node* l : leaves)
        if (l->kind != Kind::constant && l->kind != Kind::real_constant) return false;
    return true;
}

// "Relations": each side by the rules above. A side has no destination, and where a 16-bit side
// would give another value at 32 bits the page does not say which width it is worked out at:
// no value by the rules there.
std::optional<Side_value> side_value(const Node& tree) {
    const int width = working(tree, Type::word);
    Side_value out;
    if (width == unit_float || width == unit_double) {
        out.real = true;
        out.single = width == unit_float;
        if (out.single) {
            const auto v = real_value<float>(tree);
            if (!v || !std::isfinite(*v)) return std::nullopt;
            out.value = *v;
        } else {
            const auto v = real_value<double>(tree);
            if (!v || !std::isfinite(*v)) return std::nullopt;
            out.value = *v;
        }
        return out;
    }
    const auto v = integer_value(tree, width);
    if (!v) return std::nullopt;
    out.integer = math(*v, width);
    if (width == 16) {
        const auto wide = integer_value(tree, 32);
        if (!wide || math(*wide, 32) != out.integer) return std::nullopt;
    }
    return out;
}

template <typename T> bool compare(T a, const std::string& op, T b) {
    if (op == "=") return a == b;
    if (op == "<>") return a != b;
    if (op == "<") return a < b;
    if (op == ">") return a > b;
    if (op == "<=") return a <= b;
    return a >= b;
}

} // namespace

std::optional<bool> holds(const Node& left, const std::string& op, const Node& right) {
    // "Relations": an equality with a negative constant keeps the bitwise reading; the drawing
    // leaves it to the page's own examples.
    for (const Node* side : {&left, &right}) {
        if (!constants_only(*side) || (op != "=" && op != "<>")) continue;
        const auto v = side_value(*side);
        if (!v || (v->real ? v->value < 0 : v->integer < 0)) return std::nullopt;
    }
    const auto l = side_value(left);
    const auto r = side_value(right);
    if (!l || !r) return std::nullopt;
    if (!l->real && !r->real) return compare(l->integer, op, r->integer);
    // "IEEE compares with a float": an integer side converts; where single precision and
    // double give different answers the precision is not promised.
    const double a = l->real ? l->value : static_cast<double>(l->integer);
    const double b = r->real ? r->value : static_cast<double>(r->integer);
    const bool exact = compare(a, op, b);
    if (l->single || r->single) {
        if (compare(static_cast<float>(a), op, static_cast<float>(b)) != exact) return std::nullopt;
    }
    return exact;
}

// ---------------------------------------------------------------------------------------------
// Text.

namespace {

int level_of(const Node& n) {
    if (n.kind != Kind::binary) return 3;
    const std::string& op = n.text;
    if (op == "<<" || op == ">>") return 0;
    if (op == "+" || op == "-" || op == "^" || op == "|") return 1;
    return 2;
}

} // namespace

std::string text_of(const Node& n) {
    switch (n.kind) {
    case Kind::negate:
    case Kind::complement: {
        const Node& c = n.children[0];
        const std::string inner = is_leaf(c) ? text_of(c) : "(" + text_of(c) + ")";
        return (n.kind == Kind::negate ? "-" : "~") + inner;
    }
    case Kind::binary: {
        const int level = level_of(n);
        const Node& l = n.children[0];
        const Node& r = n.children[1];
        std::string left = text_of(l), right = text_of(r);
        if (level_of(l) < level) left = "(" + left + ")";
        if (level_of(r) <= level && r.kind == Kind::binary) right = "(" + right + ")";
        return left + " " + n.text + " " + right;
    }
    default:
        return n.text;
    }
}

// ---------------------------------------------------------------------------------------------
// The operands and the drawing.

namespace {

// A small deterministic generator: the same cases from a seed on every machine and library.
class Draw {
  public:
    explicit Draw(std::uint32_t seed) : state_(0x9E3779B97F4A7C15ULL ^ seed) { next(); }
    std::uint64_t next() {
        state_ += 0x9E3779B97F4A7C15ULL;
        std::uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    bool chance(int percent) { return below(100) < percent; }
    template <typename T> const T& pick(const std::vector<T>& v) {
        return v[static_cast<std::size_t>(below(static_cast<int>(v.size())))];
    }

  private:
    std::uint64_t state_;
};

const std::vector<std::int64_t>& edge_values(Type t) {
    static const std::map<Type, std::vector<std::int64_t>> values = {
        {Type::byte, {0, 1, 2, 7, 100, 127, 128, 200, 254, 255}},
        {Type::sbyte, {-128, -127, -100, -10, -2, -1, 1, 3, 100, 127}},
        {Type::word, {1, 2, 10, 255, 256, 1000, 32767, 32768, 40000, 60000, 65534, 65535}},
        {Type::sword, {-32768, -32767, -30000, -1000, -162, -10, -2, -1, 1, 5, 300, 32767}},
        {Type::dword,
         {1, 3, 65535, 65536, 100000, 2147483647LL, 2147483648LL, 3000000000LL, 4294967295LL}},
        {Type::sdword,
         {-2147483648LL, -2147483647LL, -2000000000LL, -70000, -65536, -300, -1, 7, 70000,
          2147483647LL}},
    };
    return values.at(t);
}

const std::vector<double>& real_values() {
    static const std::vector<double> v = {0.5,  -0.75, 1.14,    2.5, -3.25,     100.125,
                                          1e-3, -1e6,  65535.5, 0.1, 12345.678, -2.0};
    return v;
}

std::string decimal(std::int64_t v) {
    return std::to_string(v);
}

std::string real_text(double v) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.9g", v);
    std::string s = buffer;
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s;
}

Node leaf(Kind kind, Type type, std::string text, std::int64_t integer = 0, double real = 0) {
    Node n;
    n.kind = kind;
    n.type = type;
    n.text = std::move(text);
    n.integer = integer;
    n.real = real;
    return n;
}

struct Operand_pool {
    std::vector<Node> integers16, integers32, floats, doubles, counts;
};

const Type integer_types[] = {Type::byte,  Type::sbyte, Type::word,
                              Type::sword, Type::dword, Type::sdword};

const char* short_name(Type t) {
    static const char* const names[] = {"ub", "sb", "uw", "sw", "ud", "sd", "fl", "db"};
    return names[static_cast<int>(t)];
}

// A value written in the program: an integer in decimal, a real with enough digits to be the
// float (or double) the reference holds.
std::string value_text(Type t, std::int64_t integer, double real) {
    if (t == Type::float32) return real_text(static_cast<float>(real));
    if (t == Type::float64) {
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%.17g", real);
        std::string s = buffer;
        if (s.find_first_of(".e") == std::string::npos) s += ".0";
        return s;
    }
    return decimal(integer);
}

} // namespace

Operand_set operand_set(std::uint32_t seed) {
    Draw draw(seed * 7919U + 17U);
    Operand_set set;
    std::vector<std::string> dims, procedures, assignments;
    const auto add_variable = [&](Type t, const std::string& name) {
        Node n = leaf(Kind::variable, t, name);
        if (is_real(t)) {
            n.real = draw.pick(real_values());
            if (t == Type::float32) n.real = static_cast<float>(n.real);
        } else {
            n.integer = draw.pick(edge_values(t));
        }
        dims.push_back(std::string("    Dim ") + name + " As " + basic_name(t));
        assignments.push_back("    " + name + " = " + value_text(t, n.integer, n.real));
        set.leaves.push_back(n);
    };
    for (Type t : integer_types)
        for (int i = 1; i <= 2; ++i)
            add_variable(t, std::string("V") + short_name(t) + std::to_string(i));
    for (int i = 1; i <= 2; ++i) add_variable(Type::float32, "Vfl" + std::to_string(i));
    for (int i = 1; i <= 2; ++i) add_variable(Type::float64, "Vdb" + std::to_string(i));

    // Arrays: elements 1 and 2, the second through the index variable Ix.
    dims.push_back("    Dim Ix As Byte");
    assignments.push_back("    Ix = 2");
    const Type element_types[] = {Type::byte,  Type::sbyte,  Type::word,   Type::sword,
                                  Type::dword, Type::sdword, Type::float32};
    for (Type t : element_types) {
        const std::string array = std::string("A") + short_name(t);
        dims.push_back("    Dim " + array + "[4] As " + basic_name(t));
        for (int index = 1; index <= 2; ++index) {
            Node n = leaf(Kind::element, t, array + (index == 1 ? "[1]" : "[Ix]"));
            if (t == Type::float32)
                n.real = static_cast<float>(draw.pick(real_values()));
            else
                n.integer = draw.pick(edge_values(t));
            assignments.push_back("    " + array + "[" + std::to_string(index) +
                                  "] = " + value_text(t, n.integer, n.real));
            set.leaves.push_back(n);
        }
    }

    // Elements 3 and 0 through a Word and an SByte index variable, drawn apart so that the other
    // operands keep their values.
    Draw indexed_draw(seed * 7919U + 29U);
    dims.push_back("    Dim Ixw As Word");
    dims.push_back("    Dim Ixs As SByte");
    assignments.push_back("    Ixw = 3");
    assignments.push_back("    Ixs = 0");
    for (Type t : element_types) {
        const std::string array = std::string("A") + short_name(t);
        for (const char* index : {"3", "0"}) {
            Node n = leaf(Kind::element, t, array + (index[0] == '3' ? "[Ixw]" : "[Ixs]"));
            if (t == Type::float32)
                n.real = static_cast<float>(indexed_draw.pick(real_values()));
            else
                n.integer = indexed_draw.pick(edge_values(t));
            assignments.push_back("    " + array + "[" + index +
                                  "] = " + value_text(t, n.integer, n.real));
            set.leaves.push_back(n);
        }
    }

    // Procedures: the identity of each type, called with a constant.
    for (int i = 0; i < 8; ++i) {
        const Type t = static_cast<Type>(i);
        const std::string name = std::string("P") + short_name(t);
        procedures.push_back("Proc " + name + "(Pa As " + basic_name(t) + "), " + basic_name(t));
        procedures.push_back("    Result = Pa");
        procedures.push_back("EndProc");
        Node n = leaf(Kind::call, t, "");
        if (is_real(t)) {
            n.real = draw.pick(real_values());
            if (t == Type::float32) n.real = static_cast<float>(n.real);
        } else {
            n.integer = draw.pick(edge_values(t));
        }
        n.text = name + "(" + value_text(t, n.integer, n.real) + ")";
        set.leaves.push_back(n);
    }

    // The integer built-ins, at arguments whose results the rules know without a table.
    dims.push_back("    Dim Vabs As SWord");
    dims.push_back("    Dim Visq As Word");
    dims.push_back("    Dim Vdig As Word");
    assignments.push_back("    Vabs = -1234");
    assignments.push_back("    Visq = 50000");
    assignments.push_back("    Vdig = 12345");
    set.leaves.push_back(leaf(Kind::call, Type::sword, "ISIN(0)", 0));
    set.leaves.push_back(leaf(Kind::call, Type::sword, "ISIN(64)", 127));
    set.leaves.push_back(leaf(Kind::call, Type::sword, "ISIN(192)", -127));
    set.leaves.push_back(leaf(Kind::call, Type::sword, "ICOS(0)", 127));
    set.leaves.push_back(leaf(Kind::call, Type::sword, "ICOS(128)", -127));
    set.leaves.push_back(leaf(Kind::call, Type::word, "ABS(Vabs)", 1234));
    set.leaves.push_back(leaf(Kind::call, Type::word, "ISQR(Visq)", 223));
    set.leaves.push_back(leaf(Kind::call, Type::byte, "(DIG Vdig, 3)", 2));

    // Shift counts.
    dims.push_back("    Dim Vsh As Byte");
    dims.push_back("    Dim Vsh2 As SByte");
    assignments.push_back("    Vsh = 3");
    assignments.push_back("    Vsh2 = 9");

    // The double remainder routine needs more than the default stack.
    set.head = {"    Declare Stack_Size = 100"};
    set.head.insert(set.head.end(), dims.begin(), dims.end());
    set.head.insert(set.head.end(), procedures.begin(), procedures.end());
    set.head.insert(set.head.end(), assignments.begin(), assignments.end());
    return set;
}

namespace {

enum class Family { int16, int32, real32, real64 };

bool in_family(const Node& l, Family f) {
    if (l.kind == Kind::real_constant) return f == Family::real32 || f == Family::real64;
    switch (f) {
    case Family::int16:
        return !is_real(l.type) && bits_of(l.type) <= 16;
    case Family::int32:
        return !is_real(l.type);
    case Family::real32:
        return l.type != Type::float64;
    case Family::real64:
        return true;
    }
    return false;
}

// An element through the Word or SByte index variable.
bool is_indexed(const Node& l) {
    return l.kind == Kind::element &&
           (l.text.find("[Ixw]") != std::string::npos || l.text.find("[Ixs]") != std::string::npos);
}

// Bitwise operators and shifts inside a float or double unit: refused by the compiler today
// beside a dword ("This type of expression not supported in Bitwise Xor").
constexpr bool integer_operations_in_real_units = false;

class Tree_drawer {
  public:
    Tree_drawer(const Operand_set& set, Draw& draw, Family family, const Draw_options& options)
        : draw_(draw), family_(family), options_(options) {
        for (const Node& l : set.leaves)
            if (in_family(l, family) && (options.calls || l.kind != Kind::call) &&
                (options.elements || l.kind != Kind::element) &&
                (options.indexed || !is_indexed(l)) &&
                (options.signed_integers || is_real(l.type) || !is_signed(l.type)))
                pool_.push_back(l);
        for (const Node& l : set.leaves)
            if (!is_real(l.type) && l.kind != Kind::call && (options.indexed || !is_indexed(l)) &&
                (options.signed_integers || !is_signed(l.type)))
                integer_leaves_.push_back(l);
    }

    Node tree(int depth) {
        if (depth == 0) return operand(true);
        static const std::vector<std::string> integer_ops = {"+", "-", "*",  "/",  "//", "&",
                                                             "|", "^", "<<", ">>", "+",  "-"};
        static const std::vector<std::string> real_ops = {"+", "-", "*", "/", "//", "+", "-", "*"};
        const bool real = family_ == Family::real32 || family_ == Family::real64;
        Node n;
        n.kind = Kind::binary;
        if (real && integer_operations_in_real_units && draw_.chance(12)) {
            // An integer operation inside a real unit: two integer operands.
            static const std::vector<std::string> ops = {"&", "|", "^", "<<", ">>"};
            n.text = draw_.pick(ops);
            n.children.push_back(draw_.pick(integer_leaves_));
            n.children.push_back(
                n.text[0] == '<' || n.text[0] == '>' ? count(16) : draw_.pick(integer_leaves_));
            return n;
        }
        n.text = draw_.pick(real ? real_ops : integer_ops);
        const int left_depth = draw_.below(depth);
        const int right_depth = draw_.below(depth);
        n.children.push_back(maybe_signed(tree(left_depth)));
        if (n.text == "<<" || n.text == ">>")
            n.children.push_back(count(family_ == Family::int32 ? 32 : 16));
        else
            n.children.push_back(maybe_signed(tree(right_depth)));
        return n;
    }

    // A tree of exactly the given depth at its root.
    Node rooted(int depth) {
        Node n = tree(depth);
        return maybe_signed(n);
    }

  private:
    Node operand(bool allow_constant) {
        if (allow_constant && draw_.chance(22)) return constant();
        return draw_.pick(pool_);
    }

    Node constant() {
        const bool real = family_ == Family::real32 || family_ == Family::real64;
        if (real && draw_.chance(40)) {
            const double v = draw_.pick(real_values());
            return leaf(Kind::real_constant,
                        family_ == Family::real32 ? Type::float32 : Type::float64, real_text(v), 0,
                        v);
        }
        static const std::vector<std::int64_t> small = {
            0,   1,    2,     3,     4,     7,  10, 16, 100,  127,  128,   255,
            256, 1000, 32767, 32768, 65535, -1, -2, -5, -100, -128, -32768};
        static const std::vector<std::int64_t> large = {65536,        70000,        100000,
                                                        2147483647LL, 2147483648LL, 3000000000LL,
                                                        4294967295LL, -70000,       -2147483648LL};
        std::int64_t v = draw_.pick(small);
        if (family_ != Family::int16 && draw_.chance(30)) v = draw_.pick(large);
        if (!options_.negative_constants && v < 0) v = -v;
        return leaf(Kind::constant, Type::sdword, decimal(v), v);
    }

    Node count(int width) {
        if (draw_.chance(30) && options_.signed_integers) {
            static const std::vector<Node> variables = {
                leaf(Kind::variable, Type::byte, "Vsh", 3),
                leaf(Kind::variable, Type::sbyte, "Vsh2", 9)};
            return draw_.pick(variables);
        }
        const std::int64_t v = draw_.below(width);
        return leaf(Kind::constant, Type::sdword, decimal(v), v);
    }

    Node maybe_signed(Node n) {
        if (n.kind == Kind::constant || n.kind == Kind::real_constant || !options_.signs) return n;
        const bool real = family_ == Family::real32 || family_ == Family::real64;
        const int roll = draw_.below(100);
        if (roll < 10) {
            Node s;
            s.kind = Kind::negate;
            s.children.push_back(std::move(n));
            return s;
        }
        if (roll < 16 && !real) {
            Node s;
            s.kind = Kind::complement;
            s.children.push_back(std::move(n));
            return s;
        }
        return n;
    }

    Draw& draw_;
    Family family_;
    Draw_options options_;
    std::vector<Node> pool_, integer_leaves_;
};

// True when the test holds for a node of the tree.
bool any_node(const Node& n, const std::function<bool(const Node&)>& test) {
    if (test(n)) return true;
    for (const Node& c : n.children)
        if (any_node(c, test)) return true;
    return false;
}

// A constant the 16-bit unit would cut: the rules say what happens, but no program means it.
bool has_wide_constant(const Node& tree) {
    return any_node(tree, [](const Node& n) {
        return n.kind == Kind::constant && (n.integer < -32768 || n.integer > 65535);
    });
}

// Two constants side by side in a float or double unit: the compiler folds them to 15
// significant digits, with roundings of its own, which can differ in the last place
// (docs/status.md).
bool folds_real_constant_pair(const Node& tree) {
    return any_node(tree, [](const Node& n) {
        if (n.kind != Kind::binary) return false;
        const auto constant = [](const Node& c) {
            return c.kind == Kind::constant || c.kind == Kind::real_constant;
        };
        return constant(n.children[0]) && constant(n.children[1]);
    });
}

bool has_operand(const Node& tree) {
    return any_node(tree, [](const Node& n) {
        return is_leaf(n) && n.kind != Kind::constant && n.kind != Kind::real_constant;
    });
}

} // namespace

std::vector<Case> draw_cases(const Operand_set& operands, std::uint32_t seed, int count,
                             const Draw_options& options) {
    Draw draw(seed);
    std::vector<Case> cases;
    static const std::vector<Type> integer16 = {Type::byte, Type::sbyte, Type::word, Type::sword};
    static const std::vector<Type> integer32 = {Type::byte,  Type::sbyte, Type::word,
                                                Type::sword, Type::dword, Type::sdword};
    static const std::vector<Type> every = {Type::byte,    Type::sbyte,  Type::word,
                                            Type::sword,   Type::dword,  Type::sdword,
                                            Type::float32, Type::float64};
    std::vector<Node> indexed;
    for (const Node& l : operands.leaves)
        if (is_indexed(l) && (options.signed_integers || !is_signed(l.type)) &&
            (options.float_units || l.type != Type::float32))
            indexed.push_back(l);
    while (static_cast<int>(cases.size()) < count) {
        if (options.loads && !indexed.empty() && draw.chance(5)) {
            // An element by a variable index alone, into any destination.
            Case c;
            c.destination = draw.pick(every);
            c.tree = draw.pick(indexed);
            const int width = working_width(c.tree, c.destination);
            if ((width == 16 && !options.word_units) || (width == 32 && !options.dword_units) ||
                (width == unit_float && !options.float_units) ||
                (width == unit_double && !options.double_units))
                continue;
            const auto value = evaluate(c.tree, c.destination);
            if (!value) continue;
            c.result = "Rz" + std::to_string(cases.size());
            c.expected = *value;
            cases.push_back(std::move(c));
            continue;
        }
        const int roll = draw.below(100);
        const Family family = roll < 35   ? Family::int16
                              : roll < 65 ? Family::int32
                              : roll < 85 ? Family::real32
                                          : Family::real64;
        if ((family == Family::int16 && !options.word_units) ||
            (family == Family::int32 && !options.dword_units) ||
            (family == Family::real32 && !options.float_units) ||
            (family == Family::real64 && !options.double_units))
            continue;
        Type destination;
        if (family == Family::int16)
            destination = draw.pick(integer16);
        else if (family == Family::int32)
            destination = draw.pick(integer32);
        else if (family == Family::real32)
            destination = draw.pick(std::vector<Type>(every.begin(), every.end() - 1));
        else
            destination = draw.pick(every);
        Tree_drawer drawer(operands, draw, family, options);
        const int depth = 1 + draw.below(4);
        Node tree = drawer.rooted(depth);
        if (!has_operand(tree)) continue;
        const int width = working_width(tree, destination);
        if (width == 16 && has_wide_constant(tree)) continue;
        if ((width == unit_float || width == unit_double) && folds_real_constant_pair(tree))
            continue;
        if ((width == 16 && !options.word_units) || (width == 32 && !options.dword_units) ||
            (width == unit_float && !options.float_units) ||
            (width == unit_double && !options.double_units))
            continue;
        const auto value = evaluate(tree, destination);
        if (!value) continue;
        Case c;
        c.result = "Rz" + std::to_string(cases.size());
        c.destination = destination;
        c.tree = std::move(tree);
        c.expected = *value;
        cases.push_back(std::move(c));
    }
    return cases;
}

namespace {

const Node& leftmost_leaf(const Node& n) {
    return is_leaf(n) ? n : leftmost_leaf(n.children[0]);
}

// What a condition reads as one operand: a side that starts with a procedure's or built-in's
// result is that result alone ("Then directive missing" after it), DIG's comma ends the
// condition's operand, and a SELECT takes no result in a CASE value (nor ~, below) nor at its
// selector's start.
bool fits_condition(const Node& side, bool in_select) {
    if (any_node(side, [](const Node& n) { return n.text.rfind("(DIG", 0) == 0; })) return false;
    if (in_select) return leftmost_leaf(side).kind != Kind::call;
    return is_leaf(side) || leftmost_leaf(side).kind != Kind::call;
}

bool has_call(const Node& side) {
    return any_node(side, [](const Node& n) { return n.kind == Kind::call; });
}

bool family_allowed(Family f, const Draw_options& o) {
    return (f != Family::int16 || o.word_units) && (f != Family::int32 || o.dword_units) &&
           (f != Family::real32 || o.float_units) && (f != Family::real64 || o.double_units);
}

// One side of a relation: an operand, a constant or a tree of depth 1 or 2, of any unit the
// options draw.
std::optional<Node> draw_side(const Operand_set& operands, Draw& draw, const Draw_options& options,
                              int max_depth, bool in_select = false, bool case_value = false) {
    static const Family families[] = {Family::int16,  Family::int32, Family::real32,
                                      Family::real64, Family::int16, Family::int32};
    const Family family = families[draw.below(6)];
    if (!family_allowed(family, options)) return std::nullopt;
    Tree_drawer drawer(operands, draw, family, options);
    const int depth = draw.below(max_depth + 1);
    Node side = depth == 0 ? drawer.tree(0) : drawer.rooted(depth);
    const int width = working_width(side, Type::word);
    if ((width == 16 && !options.word_units) || (width == 32 && !options.dword_units) ||
        (width == unit_float && !options.float_units) ||
        (width == unit_double && !options.double_units))
        return std::nullopt;
    if ((width == unit_float || width == unit_double) && folds_real_constant_pair(side))
        return std::nullopt;
    if (width == 16 && has_wide_constant(side)) return std::nullopt;
    if (!fits_condition(side, in_select) || (case_value && has_call(side))) return std::nullopt;
    return side;
}

const std::vector<std::string>& relation_ops() {
    static const std::vector<std::string> ops = {"=", "<>", "<", ">", "<=", ">="};
    return ops;
}

std::string relation_text(const Relation& r) {
    return text_of(r.left) + " " + r.op + " " + text_of(r.right);
}

std::string condition_text(const Condition_case& c) {
    std::string text = relation_text(c.relations[0]);
    if (c.relations.size() > 1) text += " " + c.join + " " + relation_text(c.relations[1]);
    return text;
}

// The condition's statements, recording its outcome in its result variable.
std::vector<std::string> condition_lines(const Condition_case& c) {
    using K = Condition_case::Kind;
    const std::string& r = c.result;
    switch (c.kind) {
    case K::if_then:
        return {"    If " + condition_text(c) + " Then", "        " + r + " = 1", "    Else",
                "        " + r + " = 2", "    EndIf"};
    case K::while_loop:
        return {"    " + r + " = 0", "    While " + condition_text(c),
                "        " + r + " = " + r + " + 1", "        If " + r + " = 2 Then Break",
                "    Wend"};
    case K::repeat_until:
        return {"    " + r + " = 0", "    Repeat", "        " + r + " = " + r + " + 1",
                "        If " + r + " = 2 Then Break", "    Until " + condition_text(c)};
    case K::select: {
        std::vector<std::string> lines = {"    " + r + " = 0",
                                          "    Select " + text_of(c.relations[0].left)};
        for (std::size_t i = 0; i < c.relations.size(); ++i) {
            const Relation& k = c.relations[i];
            lines.push_back("        Case " + (k.op == "=" ? "" : k.op + " ") + text_of(k.right));
            if (!c.case_bodies[i].empty()) lines.push_back("            " + c.case_bodies[i]);
            lines.push_back("            " + r + " = " + std::to_string(i + 1));
        }
        if (c.case_else) {
            lines.push_back("        Case Else");
            lines.push_back("            " + r + " = 9");
        }
        lines.push_back("    EndSelect");
        return lines;
    }
    }
    return {};
}

} // namespace

std::vector<Condition_case> draw_conditions(const Operand_set& operands, std::uint32_t seed,
                                            int count, const Draw_options& options) {
    using K = Condition_case::Kind;
    Draw draw(seed * 2654435761U + 0xC0DEU);
    std::vector<Condition_case> out;
    const auto relation = [&](Node left) -> std::optional<Relation> {
        auto right = draw_side(operands, draw, options, 2);
        if (!right) return std::nullopt;
        Relation r{std::move(left), draw.pick(relation_ops()), std::move(*right)};
        if (!has_operand(r.left) && !has_operand(r.right)) return std::nullopt;
        return r;
    };
    int attempts = 0;
    while (static_cast<int>(out.size()) < count && ++attempts < count * 1000) {
        Condition_case c;
        c.kind = static_cast<K>(draw.below(4));
        c.result = "Rc" + std::to_string(out.size());
        if (c.kind != K::select) {
            const int relations = draw.chance(30) ? 2 : 1;
            std::vector<bool> truths;
            for (int i = 0; i < relations; ++i) {
                auto left = draw_side(operands, draw, options, 2);
                if (!left) break;
                auto r = relation(std::move(*left));
                if (!r) break;
                const auto h = holds(r->left, r->op, r->right);
                if (!h) break;
                truths.push_back(*h);
                c.relations.push_back(std::move(*r));
            }
            if (static_cast<int>(truths.size()) != relations) continue;
            bool truth = truths[0];
            if (relations == 2) {
                c.join = draw.chance(50) ? "And" : "Or";
                truth = c.join == "And" ? truths[0] && truths[1] : truths[0] || truths[1];
            }
            c.expected = c.kind == K::if_then      ? (truth ? 1 : 2)
                         : c.kind == K::while_loop ? (truth ? 2 : 0)
                                                   : (truth ? 1 : 2);
        } else {
            // A selector with an operand, and two or three CASE tests of an operand, a constant
            // or a short tree; a test's body may first assign a signed value, so that each CASE
            // is seen to start with no sign left from the body before it.
            auto selector = draw_side(operands, draw, options, 2, true);
            if (!selector || !has_operand(*selector)) continue;
            const int tests = 2 + draw.below(2);
            int taken = 0;
            bool ok = true;
            for (int i = 0; i < tests && ok; ++i) {
                auto right = draw_side(operands, draw, options, 1, true, true);
                if (!right) {
                    ok = false;
                    break;
                }
                Relation r{*selector, draw.chance(40) ? "=" : draw.pick(relation_ops()),
                           std::move(*right)};
                const auto h = holds(r.left, r.op, r.right);
                if (!h)
                    ok = false;
                else if (*h && taken == 0)
                    taken = i + 1;
                c.relations.push_back(std::move(r));
                static const std::vector<std::string> signed_values = {"Vsw1", "-Vub1", "Vsb2 + 1"};
                c.case_bodies.push_back(options.signed_integers && draw.chance(30)
                                            ? "Csink = " + draw.pick(signed_values)
                                            : "");
            }
            if (!ok) continue;
            c.case_else = draw.chance(50);
            c.expected = taken != 0 ? taken : c.case_else ? 9 : 0;
        }
        out.push_back(std::move(c));
    }
    return out;
}

std::vector<std::string> program_of(const Operand_set& operands, const std::vector<Case>& cases,
                                    const std::vector<Condition_case>& conditions) {
    std::vector<std::string> lines;
    for (const Case& c : cases)
        lines.push_back("    Dim " + c.result + " As " + basic_name(c.destination));
    for (const Condition_case& c : conditions) lines.push_back("    Dim " + c.result + " As Byte");
    if (!conditions.empty()) lines.push_back("    Dim Csink As SWord");
    lines.insert(lines.end(), operands.head.begin(), operands.head.end());
    for (const Case& c : cases) lines.push_back("    " + c.result + " = " + text_of(c.tree));
    for (const Condition_case& c : conditions)
        for (const std::string& line : condition_lines(c)) lines.push_back(line);
    lines.push_back("    Stop");
    return lines;
}

namespace {

// "Integers meeting floats and doubles": the sign of a zero is not promised, +0 and -0 are one
// value.
bool equal_by_the_rules(std::uint64_t given, std::uint64_t expected, Type destination) {
    if (given == expected) return true;
    const std::uint64_t sign = destination == Type::float32   ? 0x80000000u
                               : destination == Type::float64 ? 0x8000000000000000u
                                                              : 0;
    return sign != 0 && (given | sign) == sign && (expected | sign) == sign;
}

std::uint64_t read_destination(const sim::Machine& m, const std::string& name, Type t) {
    const std::optional<std::uint32_t> at = m.symbol(name);
    if (!at) return ~0ULL;
    std::uint64_t v = 0;
    const int bytes = bits_of(t) / 8;
    for (int i = 0; i < bytes; ++i)
        v |= static_cast<std::uint64_t>(m.peek_byte(static_cast<std::uint16_t>(*at + i)))
             << (8 * i);
    return v;
}

std::string shown(std::uint64_t bits, Type t) {
    std::ostringstream out;
    if (t == Type::float32) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.9g ($%08X)",
                      static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(bits))),
                      static_cast<unsigned>(bits));
        return buffer;
    }
    if (t == Type::float64) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.17g", std::bit_cast<double>(bits));
        return buffer;
    }
    return std::to_string(is_signed(t) ? sign_extended(bits, bits_of(t))
                                       : static_cast<std::int64_t>(bits));
}

// The lines of the head a tree needs: the declarations and values of its operands, and the
// procedures it calls.
std::vector<std::string> head_for(const Operand_set& operands,
                                  const std::vector<const Node*>& trees,
                                  std::set<std::string> names = {}) {
    std::vector<const Node*> leaves;
    for (const Node* tree : trees) leaves_of(*tree, leaves);
    for (const Node* l : leaves) {
        if (l->kind == Kind::constant || l->kind == Kind::real_constant) continue;
        std::string base = l->text.substr(0, l->text.find_first_of("[("));
        names.insert(base);
        for (const char* index : {"Ix", "Ixw", "Ixs"})
            if (l->text.find(std::string("[") + index + "]") != std::string::npos)
                names.insert(index);
        if (l->text.find("Vabs") != std::string::npos) names.insert("Vabs");
        if (l->text.find("Visq") != std::string::npos) names.insert("Visq");
        if (l->text.find("Vdig") != std::string::npos) names.insert("Vdig");
    }
    std::vector<std::string> out;
    bool in_procedure = false, keep_procedure = false;
    for (const std::string& line : operands.head) {
        std::string body = line.substr(line.find_first_not_of(' '));
        if (body.rfind("Proc ", 0) == 0) {
            in_procedure = true;
            keep_procedure = names.count(body.substr(5, body.find('(') - 5)) != 0;
        }
        bool keep = false;
        if (in_procedure) {
            keep = keep_procedure;
            if (body == "EndProc") in_procedure = false;
        } else {
            std::string name = body;
            if (name.rfind("Dim ", 0) == 0) name = name.substr(4);
            name = name.substr(0, name.find_first_of(" [="));
            keep = names.count(name) != 0;
        }
        if (keep) out.push_back(line);
    }
    return out;
}

} // namespace

Batch_result run_batch(const Operand_set& operands, const std::vector<Case>& cases,
                       const std::string& device, const std::vector<Condition_case>& conditions) {
    Batch_result result;
    const std::vector<std::string> program = program_of(operands, cases, conditions);
    sim::Run_limits limits;
    limits.max_cycles = 200'000'000; // a few hundred double operations a statement at most
    const Compiled_run run = compile_and_run(program, device, limits);
    if (!run.built) {
        // Each error with the statement it names: the program's lines are numbered from 2.
        for (const std::string& e : run.errors) {
            result.errors.push_back(e);
            const std::size_t at = e.find("Line [");
            if (at == std::string::npos) continue;
            const long line = std::strtol(e.c_str() + at + 6, nullptr, 10);
            if (line >= 2 && line - 2 < static_cast<long>(program.size()))
                result.errors.push_back("    " + program[static_cast<std::size_t>(line - 2)]);
        }
        if (result.errors.empty()) result.errors.push_back("the program did not build");
        return result;
    }
    if (run.stop.kind != sim::Stop_kind::self_loop) {
        const char* why = run.stop.kind == sim::Stop_kind::trap          ? "a trap"
                          : run.stop.kind == sim::Stop_kind::cycle_limit ? "the cycle limit"
                                                                         : "another stop";
        char pc[16];
        std::snprintf(pc, sizeof pc, "%06X", static_cast<unsigned>(run.stop.pc));
        result.errors.push_back(std::string("the program did not run to its end on ") + device +
                                ": it stopped at " + why + " (" +
                                std::string(sim::trap_name(run.stop.trap)) + ") at pc " + pc);
        return result;
    }
    result.ran = true;
    for (const Case& c : cases) {
        const std::uint64_t given = read_destination(run.state(), c.result, c.destination);
        if (equal_by_the_rules(given, c.expected, c.destination)) continue;
        std::ostringstream out;
        out << "On " << device << ":\n";
        for (const std::string& line : head_for(operands, {&c.tree})) out << line << "\n";
        out << "    Dim R As " << basic_name(c.destination) << "\n";
        out << "    R = " << text_of(c.tree) << "\n";
        out << "gives " << shown(given, c.destination) << ", the rules give "
            << shown(c.expected, c.destination) << "\n";
        result.mismatches.push_back({out.str()});
    }
    for (const Condition_case& c : conditions) {
        const std::uint64_t given = read_destination(run.state(), c.result, Type::byte);
        if (given == static_cast<std::uint64_t>(c.expected)) continue;
        std::vector<const Node*> trees;
        for (const Relation& r : c.relations) trees.insert(trees.end(), {&r.left, &r.right});
        std::set<std::string> names;
        for (const std::string& body : c.case_bodies)
            if (!body.empty()) names.insert({"Vsw1", "Vub1", "Vsb2"});
        std::ostringstream out;
        out << "On " << device << ":\n";
        for (const std::string& line : head_for(operands, trees, names)) out << line << "\n";
        out << "    Dim " << c.result << " As Byte\n";
        if (names.count("Vsw1") != 0) out << "    Dim Csink As SWord\n";
        for (const std::string& line : condition_lines(c)) out << line << "\n";
        out << "gives " << c.result << " = " << given << ", the rules give " << c.expected << "\n";
        result.mismatches.push_back({out.str()});
    }
    return result;
}

Seed_result run_seed(std::uint32_t seed, int count, const std::string& device,
                     const Draw_options& options, int batch_size) {
    Seed_result out;
    const Operand_set operands = operand_set(seed);
    const std::vector<Case> all = draw_cases(operands, seed, count, options);
    const std::vector<Condition_case> conditions =
        options.conditions ? draw_conditions(operands, seed, count / 4, options)
                           : std::vector<Condition_case>{};
    const std::size_t batches =
        std::max<std::size_t>(1, (all.size() + static_cast<std::size_t>(batch_size) - 1) /
                                     static_cast<std::size_t>(batch_size));
    for (std::size_t from = 0, b = 0; from < all.size();
         from += static_cast<std::size_t>(batch_size), ++b) {
        const std::size_t to = std::min(all.size(), from + static_cast<std::size_t>(batch_size));
        const std::vector<Case> batch(all.begin() + static_cast<std::ptrdiff_t>(from),
                                      all.begin() + static_cast<std::ptrdiff_t>(to));
        // The batch's share of the conditions.
        const std::vector<Condition_case> tests(
            conditions.begin() + static_cast<std::ptrdiff_t>(b * conditions.size() / batches),
            conditions.begin() +
                static_cast<std::ptrdiff_t>((b + 1) * conditions.size() / batches));
        const Batch_result r = run_batch(operands, batch, device, tests);
        out.cases += static_cast<int>(batch.size());
        out.conditions += static_cast<int>(tests.size());
        if (!r.ran) {
            std::string why = "seed " + std::to_string(seed) + ", cases " + std::to_string(from) +
                              " to " + std::to_string(to - 1) + " did not run:";
            for (const std::string& e : r.errors) why += "\n  " + e;
            out.failures.push_back(why);
            continue;
        }
        for (const Mismatch& m : r.mismatches) out.failures.push_back(m.report);
    }
    return out;
}

} // namespace values
