/*
 * Turns one line of assembler text into an encoding for the instruction tests. The line is split
 * at the end of its mnemonic, and the rest goes to isa::parse_operands, which gets a callback for
 * the expressions inside operands. That callback builds a fresh Reader, a recursive descent
 * evaluator that computes values as it reads. Nothing is carried from one expression to the next;
 * the symbol table is constant.
 */
#include "Encoder_fixture.h"

#include <cctype>
#include <map>

namespace {

using isa::Expression_value;

// Keys such as 1f start with a digit, so term() must look a word up here before trying it as a
// number.
const std::map<std::string, std::int64_t> symbols = {
    {"cnt", 0x0802}, {"odd", 0x0803},   {"far", 0x2000},  {"top", 0xFFFE},   {"a", 0x0804},
    {"SR", 0x0042},  {"U1STA", 0x0222}, {"PP_UTXEN", 10}, {"C", 0},          {"Z", 1},
    {"OV", 2},       {"N", 3},          {"DC", 8},        {"start", 0x0400}, {"high", 0x012346},
    {"1b", 0x0F00},  {"1f", 0x1100},    {"2f", 0x1110},   {"WREG0", 0},      {"WREG2", 4},
};

// expression := term {('+'|'-') term}; term := '-' term | '(' expression ')' | number | '$'
// | name | operator '(' expression ')'
struct Reader {
    std::string_view text;
    std::size_t pos = 0;
    std::uint32_t address;
    Expression_value result; // unknown or error, once met, wins

    void blanks() {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    }
    // Returns 0 when it meets an error or an unknown name; the caller must look at result to tell
    // that from a real 0. The minus sign takes one term, so -1+2 is 1.
    std::int64_t term() {
        blanks();
        if (pos >= text.size()) {
            result.error = "missing value";
            return 0;
        }
        const char c = text[pos];
        if (c == '-') {
            ++pos;
            return -term();
        }
        if (c == '(') {
            ++pos;
            const std::int64_t v = expression();
            blanks();
            if (pos < text.size() && text[pos] == ')') ++pos;
            return v;
        }
        if (c == '$') {
            ++pos;
            // The address widens to 64 bits, so $-4 at address 0 is -4 and does not wrap.
            return address;
        }
        const std::size_t start = pos;
        // The cast is needed because isalnum is undefined for negative char values.
        while (pos < text.size() && (std::isalnum(static_cast<unsigned char>(text[pos])) ||
                                     text[pos] == '_' || text[pos] == '.'))
            ++pos;
        const std::string word(text.substr(start, pos - start));
        if (word.empty()) {
            result.error = "bad expression";
            ++pos;
            return 0;
        }
        if (auto it = symbols.find(word); it != symbols.end()) return it->second;
        // Base 0 lets the prefix choose: 0x10 is 16, 010 is 8 and 10 is 10.
        if (std::isdigit(static_cast<unsigned char>(word[0]))) return std::stoll(word, nullptr, 0);
        blanks();
        if (pos < text.size() && text[pos] == '(') {
            ++pos;
            // Read to move past the argument; its value is dropped.
            expression();
            blanks();
            if (pos < text.size() && text[pos] == ')') ++pos;
            unknown(9);
            return 0;
        }
        if (word == "ext") {
            unknown(7);
            return 0;
        }
        result.error = "undefined symbol: " + word;
        return 0;
    }
    void unknown(int tag) {
        // The first tag stays, so tbloffset(ext) ends with tag 7 from the inner name, not 9.
        if (result.tag < 0) result.tag = tag;
    }
    std::int64_t expression() {
        std::int64_t v = term();
        for (;;) {
            blanks();
            if (pos >= text.size() || (text[pos] != '+' && text[pos] != '-')) return v;
            const char op = text[pos++];
            const std::int64_t rhs = term();
            // Folding from the left makes 10-2-3 equal to 5.
            v = op == '+' ? v + rhs : v - rhs;
        }
    }
};

std::size_t mnemonic_end(const std::string& line) {
    const std::size_t end = line.find_first_of(" \t,");
    return end == std::string::npos ? line.size() : end;
}

} // namespace

Expression_value read_test_expression(std::string_view text, std::uint32_t address) {
    Reader reader{text, 0, address, {}};
    const std::int64_t v = reader.expression();
    reader.blanks();
    // Leftover text is reported only if no earlier error exists, so the first cause is not hidden.
    if (reader.result.error.empty() && reader.pos < text.size())
        reader.result.error = "bad expression: " + std::string(text);
    // Leaves before the value is stored, so ext+2 yields tag 7 without the 2.
    if (!reader.result.error.empty() || reader.result.tag >= 0) return reader.result;
    reader.result.known = true;
    reader.result.value = v;
    return reader.result;
}

isa::Operand_list parse_line_operands(const std::string& line, std::uint32_t address) {
    const std::size_t end = mnemonic_end(line);
    return isa::parse_operands(
        line.substr(0, end), std::string_view(line).substr(end),
        [address](std::string_view text) { return read_test_expression(text, address); });
}

isa::Encoding encode_line(const std::string& line, isa::Family family, std::uint32_t address) {
    const isa::Operand_list list = parse_line_operands(line, address);
    // A parse error is passed on as the encoding's error, and the encoder is not called.
    if (!list.error.empty()) {
        isa::Encoding failed;
        failed.error = list.error;
        return failed;
    }
    return isa::encode(line.substr(0, mnemonic_end(line)), list.operands, family, address);
}
