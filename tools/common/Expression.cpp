/*
 * Evaluates the text of one operand expression by recursive descent, working out the result while
 * reading, without building a tree. One method per precedence level calls the next tighter one and
 * folds its operands through binary(); names, numeric labels and the current location are asked of
 * the caller's Expression_context. A Value is a plain number, an offset from a section or external
 * symbol, or unknown, and unknown operands mostly pass through without an error. The first error
 * is kept and stops the operator loops, so the levels unwind without replacing it. Character
 * escapes are decoded by one routine for both character constants and quoted strings.
 */
#include "tools/common/Expression.h"

#include "platform/Char_class.h"

#include <array>

namespace coff {

namespace {

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
// A digit's value in any radix up to 16; 99 for a character that is none.
int digit_value(char c) {
    const int value = hex_digit_value(c);
    // 99 is above every base, so the single test d >= base in number() rejects both a non-digit
    // and a digit too large for the base, such as 8 in octal.
    return value < 0 ? 99 : value;
}

struct Special_name {
    std::string_view name;
    Special_operator op;
};
// Serves both directions: name() matches a word against it in any letter case, and
// special_operator_name() looks the operator up. The names must stay string literals, because that
// function hands out data() as a C string.
constexpr std::array<Special_name, 6> special_names{{
    {"tbloffset", Special_operator::tbloffset},
    {"tblpage", Special_operator::tblpage},
    {"psvoffset", Special_operator::psvoffset},
    {"psvpage", Special_operator::psvpage},
    {"handle", Special_operator::handle},
    {"paddr", Special_operator::paddr},
}};

bool equal_nocase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// Folds a result to signed 32 bits, so 0xFFFFFFFF becomes -1 and compares as less than 1.
Value absolute(std::int64_t v) {
    Value out;
    out.number = wrap32(v);
    return out;
}

bool is_unknown(const Value& v) {
    return v.kind == Value::Kind::unknown;
}

// Reads one character of a character constant or string, escapes included.
bool read_char(std::string_view text, std::size_t& pos, int& out, std::string& error) {
    if (pos >= text.size()) {
        error = "missing character";
        return false;
    }
    // From here pos moves past whatever is consumed, also when the escape then turns out to be
    // bad. The code delivered is 0 to 255.
    char c = text[pos++];
    if (c != '\\') {
        out = static_cast<unsigned char>(c);
        return true;
    }
    if (pos >= text.size()) {
        error = "bad escape at the end";
        return false;
    }
    c = text[pos++];
    switch (c) {
    case 'a':
        out = 7;
        return true;
    case 'b':
        out = 8;
        return true;
    case 'f':
        out = 12;
        return true;
    case 'n':
        out = 10;
        return true;
    case 'r':
        out = 13;
        return true;
    case 't':
        out = 9;
        return true;
    case 'v':
        out = 11;
        return true;
    case '\\':
        out = '\\';
        return true;
    case '"':
        out = '"';
        return true;
    case '\'':
        out = '\'';
        return true;
    case '?':
        out = '?';
        return true;
    case 'x':
    case 'X': {
        int v = 0, n = 0;
        // At most two hex digits belong to the escape: "\x414" gives 0x41 and leaves the 4 as the
        // next character.
        while (pos < text.size() && digit_value(text[pos]) < 16 && n < 2) {
            v = v * 16 + digit_value(text[pos++]);
            ++n;
        }
        if (n == 0) {
            error = "bad \\x escape";
            return false;
        }
        out = v;
        return true;
    }
    default:
        if (is_octal_digit(c)) {
            int v = c - '0', n = 1;
            while (pos < text.size() && is_octal_digit(text[pos]) && n < 3) {
                v = v * 8 + (text[pos++] - '0');
                ++n;
            }
            // Three octal digits can reach 511, so the value is cut to a byte: \101 gives 65, \777
            // gives 255.
            out = v & 0xFF;
            return true;
        }
        // An escape that is not listed stands for the character itself, so \q reads as q.
        out = static_cast<unsigned char>(c);
        return true;
    }
}

// Good for one expression: run() does not reset the position, the error or the depth. It holds a
// view of the text and a reference to the context, so both must outlive it.
class Parser {
  public:
    Parser(std::string_view text, Expression_context& context) : text_(text), context_(context) {}

    Evaluation run() {
        Evaluation out;
        skip_blanks();
        if (pos_ >= text_.size()) {
            out.error = "missing expression";
            return out;
        }
        // A number or a name alone, as most operands are: read as the levels below would
        // reach it, without passing through them.
        std::size_t end = pos_;
        while (end < text_.size() && is_symbol_char(text_[end])) ++end;
        // Trailing blanks are allowed for, so "label " still counts as a single word. With
        // anything else after the word the full descent is needed.
        std::size_t after = end;
        while (after < text_.size() && is_blank_or_line_break(text_[after])) ++after;
        if (end > pos_ && after == text_.size())
            out.value = primary();
        else
            out.value = logical_or();
        // What is left over is reported only if nothing failed before, as an earlier error leaves
        // the position in the middle of the text.
        skip_blanks();
        if (error_.empty() && pos_ < text_.size())
            error_ = "junk at the end of an expression: " + std::string(text_.substr(pos_));
        out.error = error_;
        return out;
    }

  private:
    std::string_view text_;
    Expression_context& context_;
    std::size_t pos_ = 0;
    std::string error_;
    static constexpr int max_depth = 256;
    // Counts the unary() calls now in progress, not the operands read: a long flat sum stays
    // shallow, while each open parenthesis or prefix operator adds one.
    int depth_ = 0;

    void skip_blanks() {
        while (pos_ < text_.size() && is_blank_or_line_break(text_[pos_])) ++pos_;
    }
    // Skips blanks even when the answer is no, so on a yes pos_ stands exactly on the operator and
    // the caller can step over it by its length.
    bool at(std::string_view op) {
        skip_blanks();
        return text_.substr(pos_).starts_with(op);
    }
    // Keeps the first message only. Callers may therefore go on failing while they unwind, and the
    // error reported is the one nearest the cause.
    void fail(std::string text) {
        if (error_.empty()) error_ = std::move(text);
    }

    // Only + and - take relocatable operands; the rest need absolute values.
    bool need_absolute(const Value& a, const Value& b, std::string_view op) {
        if (a.is_absolute() && b.is_absolute()) return true;
        // False has two meanings. An unknown operand beside an absolute or another unknown one
        // gives false without an error, and the result is unknown; a relocatable operand is an
        // error even when the other one is unknown.
        if ((is_unknown(a) || a.is_absolute()) && (is_unknown(b) || b.is_absolute())) return false;
        fail("operator " + std::string(op) + " needs absolute operands");
        return false;
    }

    Value unknown() {
        Value v;
        v.kind = Value::Kind::unknown;
        return v;
    }

    // Both operands have been read and evaluated before this is called, so && and || do not
    // short-circuit: "0 && 1/0" still reports the division by zero.
    Value binary(const Value& a, const Value& b, std::string_view op) {
        if (op == "+") return add(a, b, 1);
        if (op == "-") return add(a, b, -1);
        if (!need_absolute(a, b, op)) return unknown();
        const std::int64_t x = a.number, y = b.number;
        // Products and left shifts are done unsigned, where overflow wraps by definition: 0x10000
        // * 0x10000 gives 0, and 1 << 31 becomes -2147483648 once absolute() folds it.
        const auto ux = static_cast<std::uint32_t>(x), uy = static_cast<std::uint32_t>(y);
        if (op == "*") return absolute(static_cast<std::int64_t>(ux * uy));
        if (op == "/" || op == "%") {
            if (y == 0) {
                fail("division by zero");
                return absolute(0);
            }
            // INT32_MIN / -1 does not fit: wrap32 folds the 64-bit result back.
            return absolute(op == "/" ? x / y : x % y);
        }
        // C++ leaves a shift by a negative count or by the full width undefined, so such counts
        // are answered here: 0 for a left shift, and for a right shift the sign, -1 or 0. Within
        // range, >> keeps the sign: -8 >> 1 is -4.
        if (op == "<<") return absolute(y >= 32 || y < 0 ? 0 : static_cast<std::int64_t>(ux << y));
        if (op == ">>") return absolute(y >= 32 || y < 0 ? (x < 0 ? -1 : 0) : x >> y);
        if (op == "|") return absolute(x | y);
        if (op == "&") return absolute(x & y);
        if (op == "^") return absolute(x ^ y);
        // Between two operands ! is or-not, so 0 ! 0 gives -1. The prefix ! is handled in
        // unary_operand().
        if (op == "!") return absolute(x | ~y);
        // A true comparison is -1, all bits set, so it can serve as a mask; && and || below give 1
        // instead.
        if (op == "==") return absolute(x == y ? -1 : 0);
        if (op == "!=" || op == "<>") return absolute(x != y ? -1 : 0);
        if (op == "<") return absolute(x < y ? -1 : 0);
        if (op == "<=") return absolute(x <= y ? -1 : 0);
        if (op == ">") return absolute(x > y ? -1 : 0);
        if (op == ">=") return absolute(x >= y ? -1 : 0);
        if (op == "&&") return absolute(x != 0 && y != 0 ? 1 : 0);
        if (op == "||") return absolute(x != 0 || y != 0 ? 1 : 0);
        fail("unknown operator " + std::string(op));
        return absolute(0);
    }

    Value add(const Value& a, const Value& b, int sign) {
        // Tested before the unknown case, so a tagged operand is refused even beside an unknown
        // one. tbloffset(label)+2 fails, while tbloffset(label+2) is accepted.
        if (a.special != Special_operator::none || b.special != Special_operator::none) {
            fail("a special operator must take the whole operand (put offsets inside it)");
            return unknown();
        }
        if (is_unknown(a) || is_unknown(b)) return unknown();
        // Adding or subtracting a plain number only moves the offset; kind, section and symbol are
        // copied from a. This also covers two plain numbers.
        if (b.kind == Value::Kind::absolute) {
            Value out = a;
            out.number = wrap32(a.number + sign * b.number);
            return out;
        }
        if (sign > 0 && a.kind == Value::Kind::absolute) {
            Value out = b;
            out.number = wrap32(a.number + b.number);
            return out;
        }
        // The distance between two places in one section does not depend on where the section ends
        // up, so it is a plain number: offsets 0x20 and 0x14 give 12. The same holds below for two
        // offsets from one external symbol.
        if (sign < 0 && a.kind == Value::Kind::section_relative &&
            b.kind == Value::Kind::section_relative && a.section == b.section)
            return absolute(a.number - b.number);
        if (sign < 0 && a.kind == Value::Kind::external && b.kind == Value::Kind::external &&
            a.symbol == b.symbol)
            return absolute(a.number - b.number);
        fail(sign > 0 ? "cannot add two relocatable values"
                      : "cannot subtract values of different sections");
        return unknown();
    }

    // GNU levels, lowest first: || ; && ; + - and comparisons ; | & ^ ! ; * / % << >>.
    Value logical_or() {
        Value v = logical_and();
        while (error_.empty() && at("||")) {
            pos_ += 2;
            v = binary(v, logical_and(), "||");
        }
        return v;
    }
    Value logical_and() {
        Value v = additive();
        while (error_.empty() && at("&&")) {
            pos_ += 2;
            v = binary(v, additive(), "&&");
        }
        return v;
    }
    // Sums and comparisons share one level and group from the left: "1 == 1 + 1" is (1 == 1) + 1,
    // that is -1 + 1 = 0.
    Value additive() {
        Value v = bitwise();
        while (error_.empty()) {
            std::string_view op;
            // The two-character operators come first; otherwise "<=" would be taken as "<" and
            // leave "=" to be read as an operand.
            for (std::string_view candidate : {"==", "!=", "<>", "<=", ">=", "+", "-", "<", ">"})
                if (at(candidate) && !at("<<") && !at(">>")) {
                    op = candidate;
                    break;
                }
            if (op.empty()) break;
            pos_ += op.size();
            v = binary(v, bitwise(), op);
        }
        return v;
    }
    // Binds tighter than + and -, unlike in C: "1 + 1 | 1" is 1 + (1 | 1) = 2.
    Value bitwise() {
        Value v = multiplicative();
        while (error_.empty()) {
            std::string_view op;
            // These begin with the same characters as |, & and ! but belong to looser levels, so
            // they must be left for the callers before the one-character test.
            if (at("||") || at("&&") || at("!=")) break;
            for (std::string_view candidate : {"|", "&", "^", "!"})
                if (at(candidate)) {
                    op = candidate;
                    break;
                }
            if (op.empty()) break;
            pos_ += op.size();
            v = binary(v, multiplicative(), op);
        }
        return v;
    }
    // Shifts rank with * and /, above the sums: "1 + 2 << 3" is 1 + 16 = 17.
    Value multiplicative() {
        Value v = unary();
        while (error_.empty()) {
            std::string_view op;
            for (std::string_view candidate : {"<<", ">>", "*", "/", "%"})
                if (at(candidate)) {
                    op = candidate;
                    break;
                }
            if (op.empty()) break;
            pos_ += op.size();
            v = binary(v, unary(), op);
        }
        return v;
    }
    Value unary() {
        // Every nesting (a parenthesis, a prefix operator, a special operator's argument)
        // passes through here, so the depth bound keeps the reader's stack small.
        if (depth_ >= max_depth) {
            fail("expression nested too deeply");
            // With the position at the end, the levels still open find nothing more to read while
            // they return.
            pos_ = text_.size();
            return absolute(0);
        }
        ++depth_;
        Value v = unary_operand();
        --depth_;
        return v;
    }
    Value unary_operand() {
        skip_blanks();
        if (pos_ >= text_.size()) {
            fail("missing operand");
            return absolute(0);
        }
        const char c = text_[pos_];
        if (c == '-' || c == '~' || c == '!' || c == '+') {
            ++pos_;
            // Recursing into unary() lets prefixes stack and bind tighter than any binary
            // operator: "-2 * 3" negates the 2 first. A prefix + returns its operand as it is,
            // relocatable or not.
            Value v = unary();
            if (c == '+') return v;
            if (is_unknown(v)) return v;
            if (!v.is_absolute()) {
                fail(std::string("operator ") + c + " needs an absolute operand");
                return unknown();
            }
            if (c == '-') return absolute(-v.number);
            if (c == '~') return absolute(~v.number);
            // Gives 1 for zero, not the -1 of a true comparison.
            return absolute(v.number == 0 ? 1 : 0);
        }
        return primary();
    }

    // Needs a character to be left: run() and unary_operand() both check for the end of the text
    // before calling.
    Value primary() {
        skip_blanks();
        const char c = text_[pos_];
        if (c == '(') {
            ++pos_;
            Value v = logical_or();
            if (!at(")")) {
                fail("missing ')'");
                return v;
            }
            ++pos_;
            return v;
        }
        if (c == '\'') return character();
        if (c == '$') {
            ++pos_;
            return context_.location();
        }
        if (is_digit(c)) return number();
        if (is_symbol_start(c)) return name();
        fail("bad expression: " + std::string(text_.substr(pos_)));
        return absolute(0);
    }

    Value character() {
        ++pos_;
        int code = 0;
        std::string error;
        if (!read_char(text_, pos_, code, error)) {
            fail("bad character constant: " + error);
            return absolute(0);
        }
        // The closing quote is optional: 'a and 'a' both give 97.
        if (pos_ < text_.size() && text_[pos_] == '\'') ++pos_;
        return absolute(code);
    }

    Value number() {
        const std::size_t start = pos_;
        std::size_t end = pos_;
        while (end < text_.size() && is_symbol_char(text_[end])) ++end;
        const std::string_view word = text_.substr(start, end - start);
        pos_ = end;
        // "1b", "12f": numeric local label references.
        const char last = lower(word.back());
        // A word of decimal digits ending in b or f is a label reference, not a number: "12f" asks
        // for label 12 ahead, "1b" for label 1 behind. "0x1f" does not qualify because of its x.
        bool all_digits_before = word.size() >= 2;
        for (std::size_t i = 0; i + 1 < word.size(); ++i)
            all_digits_before = all_digits_before && is_digit(word[i]);
        const bool binary_number = word.size() > 2 && word[0] == '0' && lower(word[1]) == 'b';
        if (all_digits_before && (last == 'b' || last == 'f') && !binary_number) {
            std::int64_t n = 0;
            // No digit is added once n has reached 1000000000, which keeps n far from overflowing.
            for (std::size_t i = 0; i + 1 < word.size() && n < 1000000000; ++i)
                n = n * 10 + (word[i] - '0');
            std::string error;
            Value v = context_.local_label(n, last == 'f', error);
            if (!error.empty()) fail(error);
            return v;
        }
        int base = 10;
        std::size_t i = 0;
        if (word.size() > 1 && word[0] == '0') {
            const char p = lower(word[1]);
            if (p == 'x') {
                base = 16;
                i = 2;
            } else if (p == 'b') {
                base = 2;
                i = 2;
            } else {
                // A leading zero means octal, so "017" is 15 and "08" is a bad number. A lone "0"
                // stays decimal.
                base = 8;
                i = 1;
            }
        }
        if (i >= word.size() && base != 8) {
            fail("bad number: " + std::string(word));
            return absolute(0);
        }
        std::uint64_t v = 0;
        for (; i < word.size(); ++i) {
            const int d = digit_value(word[i]);
            if (d >= base) {
                fail("bad number: " + std::string(word));
                return absolute(0);
            }
            // The mask keeps the running value from overflowing however many digits follow. It
            // leaves the low 32 bits intact, and those are what absolute() keeps.
            v = (v * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d)) &
                0xFFFFFFFFFFFFull;
        }
        return absolute(static_cast<std::int64_t>(v));
    }

    Value name() {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && is_symbol_char(text_[pos_])) ++pos_;
        const std::string_view word = text_.substr(start, pos_ - start);
        if (word == ".") return context_.location();
        for (const Special_name& special : special_names) {
            if (!equal_nocase(word, special.name)) continue;
            const std::size_t after = pos_;
            // An operator name counts as one only with a parenthesis after it, blanks allowed
            // between. Otherwise the position goes back to the end of the word and the word is
            // looked up as a symbol.
            if (!at("(")) {
                pos_ = after;
                break; // a symbol of that name
            }
            return special_call(special.op);
        }
        std::string error;
        Value v = context_.symbol_value(word, error);
        if (!error.empty()) fail(error);
        return v;
    }

    // Entered with the position on the opening parenthesis, where at() in name() has left it.
    Value special_call(Special_operator op) {
        ++pos_; // '('
        Value inner = logical_or();
        if (!at(")")) {
            fail("missing ')'");
            return inner;
        }
        ++pos_;
        if (inner.special != Special_operator::none) {
            fail("only one special operator per expression");
            return inner;
        }
        if (is_unknown(inner)) return inner;
        // A plain number can be converted at once. A relocatable value has no final address here,
        // so it is only tagged with the operator and keeps its offset: tbloffset(label+4) carries
        // both the 4 and the tag.
        if (inner.kind == Value::Kind::absolute)
            return absolute(apply_special_operator(op, inner.number));
        inner.special = op;
        return inner;
    }
};

} // namespace

// Keeps the low 32 bits and reads them as two's complement: 0x80000000 becomes -2147483648, and
// 0x100000001 becomes 1.
std::int64_t wrap32(std::int64_t v) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
}

std::int64_t apply_special_operator(Special_operator op, std::int64_t address) {
    // The operators see 24 address bits. For 0x12345, tbloffset gives 0x2345, tblpage 1, psvoffset
    // 0xA345 (the low 15 bits with bit 15 set) and psvpage 2.
    const auto p = static_cast<std::uint32_t>(address) & 0xFFFFFF;
    switch (op) {
    case Special_operator::tbloffset:
        return p & 0xFFFF;
    case Special_operator::tblpage:
        return (p >> 16) & 0xFF;
    case Special_operator::psvoffset:
        return (p & 0x7FFF) | 0x8000;
    case Special_operator::psvpage:
        return (p >> 15) & 0xFF;
    case Special_operator::handle:
        return p;
    case Special_operator::paddr:
        return p;
    case Special_operator::none:
        return address;
    }
    return address;
}

const char* special_operator_name(Special_operator op) {
    for (const Special_name& special : special_names)
        if (special.op == op) return special.name.data();
    // Reached for none, which has no entry in the table.
    return "";
}

bool read_quoted_string(std::string_view text, std::string& out, std::size_t& end,
                        std::string& error) {
    // The text must start at the opening quote. On success end is the place just after the closing
    // one: for "a\"b" followed by a comma, out is a"b and end is 6. On failure end is not touched
    // and out may hold the characters read so far.
    out.clear();
    if (text.empty() || text[0] != '"') {
        error = "missing '\"'";
        return false;
    }
    std::size_t pos = 1;
    while (pos < text.size() && text[pos] != '"') {
        int code = 0;
        // Escapes are consumed whole here, so an escaped quote never reaches the loop's test for
        // the closing one.
        if (!read_char(text, pos, code, error)) return false;
        out += static_cast<char>(code);
    }
    if (pos >= text.size()) {
        error = "missing closing '\"'";
        return false;
    }
    end = pos + 1;
    return true;
}

// Look at the error before the value: after a failure the value may be only a placeholder such as
// 0.
Evaluation evaluate_expression(std::string_view text, Expression_context& context) {
    return Parser(text, context).run();
}

} // namespace coff
