/*
 * Crosses operand kinds with lists of edge values, works out each expected result with the grid's
 * reference function, and compares it with what the simulated part computes. run_grids takes the
 * long way: it writes Basic statements, compiles them in programs of many cases and reads one
 * result variable per case. run_member_grids emits code through the grid's member function into a
 * generated program and runs it once per case from a label. Both build operands with crossed and
 * narrow the reference's result with stored. Mismatches gather in one report text, and a single
 * expectation at the end fails if it is not empty.
 */
#include "support/Value_grid.h"

#include "compiler/core/Output_primitives.h"
#include "support/Compile_and_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <iterator>
#include <cmath>
#include <map>
#include <sstream>

namespace {

// What the harness knows of a kind: its width, its signedness, how a program declares or
// names it.
struct Kind_row {
    Kind kind;
    const char* name;
    int bits;
    bool is_signed;
    const char* basic_type; // the Dim type of a variable kind; nullptr for the others
};

// A null basic_type marks a kind that is never declared: registers and constants. The constant
// kinds are all 32 bits and unsigned here, because operand_value works out the sign of negated and
// complemented ones itself.
constexpr Kind_row kind_table[] = {
    {Kind::byte, "Byte", 8, false, "Byte"},
    {Kind::sbyte, "SByte", 8, true, "SByte"},
    {Kind::word, "Word", 16, false, "Word"},
    {Kind::sword, "SWord", 16, true, "SWord"},
    {Kind::dword, "Dword", 32, false, "Dword"},
    {Kind::sdword, "SDword", 32, true, "SDword"},
    {Kind::bit, "Bit", 1, false, "Bit"},
    {Kind::float32, "Float", 32, false, "Float"},
    {Kind::float64, "Double", 64, false, "Double"},
    {Kind::wreg, "WREG", 16, false, nullptr},
    {Kind::dwreg, "dWREG", 32, false, nullptr},
    {Kind::qwreg, "dbWREG", 64, false, nullptr},
    {Kind::constant, "decimal constant", 32, false, nullptr},
    {Kind::negative, "negative constant", 32, false, nullptr},
    {Kind::complemented, "complemented constant", 32, false, nullptr},
    {Kind::dollar_hex, "$ constant", 32, false, nullptr},
    {Kind::percent_binary, "% constant", 32, false, nullptr},
    {Kind::c_hex, "0x constant", 32, false, nullptr},
    {Kind::float_constant, "float constant", 32, false, nullptr},
};

const Kind_row& row_of(Kind kind) {
    for (const Kind_row& r : kind_table)
        if (r.kind == kind) return r;
    // A kind without a row is treated as Byte, so a new kind needs its row here before anything
    // else in the harness can use it.
    return kind_table[0];
}

bool is_constant(Kind kind) {
    // Rests on the order of the enumerators: the constant kinds must be the last ones. A variable
    // kind placed after Kind::constant would be written into statements as a literal and never
    // preset.
    return kind >= Kind::constant;
}
bool is_register(Kind kind) {
    return kind == Kind::wreg || kind == Kind::dwreg || kind == Kind::qwreg;
}
bool is_float_variable(Kind kind) {
    return kind == Kind::float32 || kind == Kind::float64;
}

// A float variable operand of slot n stands at a fixed address, with an integer variable of
// its width at the same address (its name with "Bits" after it) for the values that no
// decimal text gives: infinities, NaNs and negative zeros.
int float_slot_address(std::size_t slot) {
    // Eight bytes for each slot leave room for a Double: slot 0 is at 0x1F00, slot 1 at 0x1F08.
    return 0x1F00 + 8 * static_cast<int>(slot);
}

std::uint64_t mask_of(int bits) {
    // A shift by 64 is undefined for a 64-bit type, so the full width is a case of its own. For 8
    // bits the result is 0xFF.
    return bits >= 64 ? ~0ull : (1ull << bits) - 1;
}

std::int64_t sign_extended(std::uint64_t u, int bits) {
    // Expects u already cut to the width. With 8 bits, 0x80 has its top bit set and becomes -128,
    // while 0x7F stays 127.
    if (bits < 64 && (u >> (bits - 1)) & 1) return static_cast<std::int64_t>(u | ~mask_of(bits));
    return static_cast<std::int64_t>(u);
}

std::string hex_of(std::uint64_t n) {
    std::ostringstream text;
    text << std::uppercase << std::hex << n;
    return text.str();
}

std::string binary_of(std::uint64_t n) {
    std::string text;
    // The loop runs at least once, so zero gives "0" and not an empty text.
    do {
        text.insert(text.begin(), static_cast<char>('0' + (n & 1)));
        n >>= 1;
    } while (n != 0);
    return text;
}

// A value text of the edge lists (or a grid's own list) as the reference reads it and as
// the statement or a preset writes it.
struct Operand_value {
    Value value;
    std::string text; // a constant as the statement writes it, else the preset's decimal
};

// The shortest decimal text that reads back as the value, written without an exponent (a
// whole number gets ".0", so that it is a float constant); empty where there is none.
std::string decimal_text(std::uint64_t bits, Kind kind) {
    // Fixed notation of the largest or the smallest doubles takes over 300 characters, which fits
    // here; a short buffer would make to_chars fail and the value would look as if it had no
    // decimal text.
    char buffer[512];
    std::to_chars_result end{};
    double value = 0;
    if (kind == Kind::float32) {
        // The float itself is converted, not its widened double: 0.1 as a Float gives "0.1", where
        // the double would give many more digits.
        const auto f = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        value = f;
        end = std::to_chars(buffer, buffer + sizeof buffer, f, std::chars_format::fixed);
    } else {
        value = std::bit_cast<double>(bits);
        end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    }
    // Negative zero is refused along with infinities and NaNs, because its sign could get lost in
    // a decimal text. add_cases takes the empty result as the sign to write the bits directly.
    if (!std::isfinite(value) || (value == 0 && std::signbit(value)) || end.ec != std::errc())
        return {};
    std::string text(buffer, end.ptr);
    if (text.find('.') == std::string::npos) text += ".0";
    return text;
}

// Reads one list text according to the kind. Float variables are given as bit patterns such as
// 0x3FC00000, float constants as signed decimals, and the rest as unsigned decimal magnitudes to
// which the kind adds its own sign, complement or notation. In the result v is the integer value,
// u the bits at the kind's width, and f the floating value where there is one.
Operand_value operand_value(Kind kind, const std::string& text) {
    Operand_value o;
    if (is_float_variable(kind)) {
        // Base 0 lets stoull accept the 0x prefix of the bit patterns.
        o.value.u = std::stoull(text, nullptr, 0) & mask_of(row_of(kind).bits);
        o.value.f = kind == Kind::float32
                        ? std::bit_cast<float>(static_cast<std::uint32_t>(o.value.u))
                        : std::bit_cast<double>(o.value.u);
        // Casting a double outside the 64-bit range is undefined, and 9.2e18 is just below 2^63.
        // Infinities, NaNs and larger values get the integer value 0.
        o.value.v = std::isfinite(o.value.f) && std::fabs(o.value.f) < 9.2e18
                        ? static_cast<std::int64_t>(o.value.f)
                        : 0;
        o.text = text;
        return o;
    }
    if (kind == Kind::float_constant) {
        o.value.f = std::stod(text);
        // A constant beyond the 64-bit integers has no integer value.
        o.value.v =
            std::fabs(o.value.f) < 9.2e18 ? static_cast<std::int64_t>(std::trunc(o.value.f)) : 0;
        // The truncated integer in 32 bits: "-1.5" has v = -1 and u = 0xFFFFFFFF.
        o.value.u = static_cast<std::uint64_t>(o.value.v) & mask_of(32);
        o.text = text;
        return o;
    }
    const std::uint64_t n = std::stoull(text);
    const int bits = row_of(kind).bits;
    switch (kind) {
    // The list holds the magnitude, so "1" is written as "-1" and has v = -1 and, after the
    // masking below, u = 0xFFFFFFFF.
    case Kind::negative:
        o.value.v = -static_cast<std::int64_t>(n);
        o.text = "-" + text;
        break;
    case Kind::complemented:
        // The complement is taken in 64 bits and so is a negative number: "0" gives v = -1 and
        // "127" gives -128.
        o.value.v = ~static_cast<std::int64_t>(n);
        o.text = "~" + text;
        break;
    case Kind::dollar_hex:
        o.text = "$" + hex_of(n);
        break;
    case Kind::percent_binary:
        o.text = "%" + binary_of(n);
        break;
    case Kind::c_hex:
        o.text = "0x" + hex_of(n);
        break;
    default:
        // Presets are written unsigned and cut to the width, for signed kinds too: 255 for an
        // SByte is written "255" although its value is -1, and 256 for a Byte would become "0".
        o.text = std::to_string(n & mask_of(bits));
        break;
    }
    if (kind == Kind::negative || kind == Kind::complemented) {
        o.value.u = static_cast<std::uint64_t>(o.value.v) & mask_of(bits);
    } else {
        o.value.u = n & mask_of(bits);
        // The reference sees the value as the variable's type reads it: the bits 0xFF are -1 for
        // an SByte and 255 for a Byte.
        o.value.v = row_of(kind).is_signed ? sign_extended(o.value.u, bits)
                                           : static_cast<std::int64_t>(o.value.u);
    }
    return o;
}

std::vector<std::vector<std::string>>
slot_values(const std::vector<Kind>& kinds, const std::vector<std::vector<std::string>>& own) {
    // A slot with no list of its own, or with an empty one, takes the edge values of its kind, so
    // a grid need only give lists for the slots it wants to change.
    std::vector<std::vector<std::string>> values;
    for (std::size_t i = 0; i < kinds.size(); ++i)
        values.push_back(i < own.size() && !own[i].empty() ? own[i] : edge_values(kinds[i]));
    return values;
}

// Every combination of the slots' values, the first slot varying slowest.
std::vector<std::vector<Operand_value>> crossed(const std::vector<Kind>& kinds,
                                                const std::vector<std::vector<std::string>>& own) {
    const std::vector<std::vector<std::string>> values = slot_values(kinds, own);
    // Starts from one case without operands, which each slot multiplies by its number of values: a
    // Byte and a Word on their edge lists give 5 * 9 = 45 cases. A grid without operands still
    // yields its one case.
    std::vector<std::vector<Operand_value>> cases(1);
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        std::vector<std::vector<Operand_value>> next;
        for (const auto& partial : cases)
            for (const std::string& text : values[i]) {
                next.push_back(partial);
                next.back().push_back(operand_value(kinds[i], text));
            }
        cases = std::move(next);
    }
    return cases;
}

Operands values_of(const std::vector<Operand_value>& operands) {
    Operands values;
    for (const Operand_value& o : operands) values.push_back(o.value);
    return values;
}

// The reference's exact result as the destination keeps it: its width, or bit 0 of it; a
// lone constant into a bit keeps its loader's rule (set when not 0; a float constant, even
// negated: when its low byte is not 0).
std::uint64_t stored(std::int64_t exact, Kind dest, const std::string& source,
                     const std::vector<Kind>& kinds) {
    const auto u = static_cast<std::uint64_t>(exact);
    // The unsigned cast keeps the two's complement bits, so an exact -1 becomes 255 in a Byte and
    // 65535 in a Word.
    if (dest != Kind::bit) return u & mask_of(row_of(dest).bits);
    // The text of the source must be just the slot for this rule. An integer constant 256 sets the
    // bit, while a float constant that truncates to 256 clears it, as its low byte is 0.
    if (kinds.size() == 1 && source == "{L}" && is_constant(kinds[0]) &&
        kinds[0] != Kind::negative && kinds[0] != Kind::complemented)
        return kinds[0] == Kind::float_constant ? (u & 0xFF) != 0 : (u & mask_of(32)) != 0;
    if (kinds.size() == 1 && source == "-{L}" && kinds[0] == Kind::float_constant)
        return (u & 0xFF) != 0;
    // Anything else keeps the lowest bit alone, so a result of 2 stores 0 and 3 stores 1.
    return u & 1;
}

// A result as the report shows it: decimal and hex.
std::string number_report(std::uint64_t n) {
    return std::to_string(n) + " ($" + hex_of(n) + ")";
}

// Indexed by operand slot without a check, so a grid may have at most five operands. The names are
// also the placeholders of a source template, as in {L}.
const char* const slot_names[] = {"L", "R", "X", "Y", "Z"};

std::string replaced(std::string text, const std::string& slot, const std::string& by) {
    // The search goes on behind the inserted text, so a replacement containing the slot's own text
    // could not loop forever.
    for (std::size_t at = text.find(slot); at != std::string::npos;
         at = text.find(slot, at + by.size()))
        text.replace(at, slot.size(), by);
    return text;
}

// The destination's text when it is not the case's own result variable.
std::string shared_destination(Kind kind) {
    // Bits and registers share one place between cases, and add_cases copies it into the case's
    // own variable afterwards. An empty text means the statement writes straight to that variable.
    switch (kind) {
    case Kind::bit:
        return "GridDestBit";
    case Kind::wreg:
        return "WREG4";
    case Kind::dwreg:
        return "dWREG4";
    default:
        return {};
    }
}

// An operand slot's text: a constant itself, a register, or the slot's variable of its kind.
std::string operand_text(std::size_t slot, Kind kind, const Operand_value& value) {
    // The registers are the same for every slot, so two WREG operands of one statement would both
    // name WREG6. They differ from the WREG4 and dWREG4 that serve as destinations.
    if (is_constant(kind)) return value.text;
    if (kind == Kind::wreg) return "WREG6";
    if (kind == Kind::dwreg) return "dWREG6";
    return std::string("Grid") + slot_names[slot] + row_of(kind).name;
}

// The type a case's result variable takes: the destination's, or the copy's for a bit or a
// register; a statement's result is a word.
Kind result_kind(Kind dest) {
    switch (dest) {
    case Kind::bit:
        return Kind::byte;
    case Kind::wreg:
        return Kind::word;
    case Kind::dwreg:
        return Kind::dword;
    default:
        return dest;
    }
}

struct Case {
    std::string statement; // as written, for the report
    // Run in this order: a wrong value into the destination, the operands' presets, the statement,
    // and the copy out of a shared destination.
    std::vector<std::string> lines;
    std::string operands; // the values, for the report
    Kind result;          // the result variable's kind
    std::uint64_t expected = 0;
};

std::string operands_report(const std::vector<Kind>& kinds,
                            const std::vector<Operand_value>& values) {
    std::string text;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (!text.empty()) text += ", ";
        text += std::string(slot_names[i]) + " " + row_of(kinds[i]).name + " " + values[i].text;
        if (!is_constant(kinds[i]) && values[i].value.v < 0)
            text += " (" + std::to_string(values[i].value.v) + ")";
    }
    return text.empty() ? "no operands" : text;
}

void add_cases(const Grid& grid, std::vector<Case>& cases, std::map<std::string, Kind>& variables) {
    // An in-place grid writes its result over operand 0, so that operand's kind decides the width
    // of the result. A statement grid assigns its own result variable, taken as a word.
    const Kind dest = grid.in_place ? grid.operands.at(0) : grid.statement ? Kind::word : grid.dest;
    for (const std::vector<Operand_value>& values : crossed(grid.operands, grid.values)) {
        Case c;
        // The number is the case's index over all grids. run_program declares and reads GridR
        // variables by the same index, so a case must be pushed exactly once and never reordered.
        const std::string result = "GridR" + std::to_string(cases.size());
        c.result = result_kind(dest);
        const std::string shared = shared_destination(dest);
        const std::string dest_text = shared.empty() || grid.statement ? result : shared;
        // Worked out before any line is written, because the destination's starting value depends
        // on it.
        c.expected = stored(grid.reference(values_of(values)), dest, grid.source, grid.operands);
        // Keeps the complement within the destination: a Byte expected to be 5 starts at 250. A
        // float destination starts at 1.5, or at -1.5 where 1.5 is the expected result. An
        // in-place destination gets neither, since its operand preset fills it.
        const std::uint64_t dest_mask = mask_of(row_of(dest).bits);
        // Anything but the value expected, so that a store that writes nothing shows.
        if (grid.statement)
            c.lines.push_back(result + " = 0");
        else if (is_float_variable(dest) && !grid.in_place)
            c.lines.push_back(dest_text + " = " +
                              (c.expected == (dest == Kind::float32 ? 0x3FC00000u
                                                                    : 0x3FF8000000000000u)
                                   ? "-1.5"
                                   : "1.5"));
        else if (!grid.in_place)
            c.lines.push_back(dest_text + " = " + std::to_string(~c.expected & dest_mask));
        std::string text = grid.source;
        for (std::size_t i = 0; i < grid.operands.size(); ++i) {
            const Kind kind = grid.operands[i];
            std::string name =
                grid.in_place && i == 0 ? dest_text : operand_text(i, kind, values[i]);
            if (is_float_variable(kind)) {
                // The value goes in as a decimal assignment where one exists. Otherwise its bits
                // are written through the integer variables at the same address, for a Double the
                // low half first and the high half through the one 4 bytes further on.
                const std::string decimal = decimal_text(values[i].value.u, kind);
                if (!decimal.empty()) {
                    c.lines.push_back(name + " = " + decimal);
                } else {
                    c.lines.push_back(name + "Bits = " +
                                      std::to_string(values[i].value.u & mask_of(32)));
                    if (kind == Kind::float64)
                        c.lines.push_back(name + "BitsHigh = " +
                                          std::to_string(values[i].value.u >> 32));
                }
                // Operand 0 of an in-place grid lives in the result variable, which run_program
                // declares by itself, so it must not be declared a second time here.
                if (!(grid.in_place && i == 0)) variables[name] = kind;
            } else if (!is_constant(kind)) {
                // Registers get their value by an assignment as well, but have no Basic type and
                // so no declaration.
                c.lines.push_back(name + " = " + values[i].text);
                if (row_of(kind).basic_type != nullptr && !(grid.in_place && i == 0))
                    variables[name] = kind;
            }
            text = replaced(text, "{" + std::string(slot_names[i]) + "}", name);
        }
        // Lets a statement template name the variable that will be read back.
        text = replaced(text, "{result}", result);
        c.statement = grid.statement ? text : dest_text + " = " + text;
        // A statement template may hold several lines, separated by "\n".
        for (std::size_t from = 0;;) {
            const std::size_t to = c.statement.find('\n', from);
            // After the last newline to is npos, and the huge length that gives makes substr take
            // the rest of the text.
            c.lines.push_back(c.statement.substr(from, to - from));
            if (to == std::string::npos) break;
            from = to + 1;
        }
        // The copy has to follow at once, before the next case overwrites the shared bit or
        // register.
        if (dest_text != result) c.lines.push_back(result + " = " + dest_text);
        if (dest == Kind::bit && !shared.empty()) variables[shared] = Kind::bit;
        c.operands = operands_report(grid.operands, values);
        cases.push_back(std::move(c));
    }
}

std::uint64_t read_result(const sim::Machine& m, const std::string& name, Kind kind, bool& found) {
    const std::optional<std::uint32_t> address = m.symbol(name);
    found = address.has_value();
    // The caller must look at found, as the 0 returned here could equal the expected value.
    if (!found) return 0;
    const auto at = static_cast<std::uint16_t>(*address);
    const int bits = row_of(kind).bits;
    if (bits == 8) return m.peek_byte(at);
    if (bits == 16) return m.peek_word(at);
    std::uint64_t value = 0;
    // Wider results are put together from the high word down: a 64-bit value at address A is read
    // from A + 6, A + 4, A + 2 and A, the low word being at the lowest address. Bit results never
    // get here, since result_kind made them bytes.
    for (int word = bits / 16 - 1; word >= 0; --word)
        value = value << 16 | m.peek_word(static_cast<std::uint16_t>(at + 2 * word));
    return value;
}

std::string where(const Compiled_run& r) {
    std::string text = "stopped at 0x" + hex_of(r.stop.pc);
    if (r.stop.kind == sim::Stop_kind::trap)
        text += " trap " + std::string(sim::trap_name(r.stop.trap));
    return text;
}

// One program of cases: declared, compiled, run, read; the mismatches are added to report.
void run_program(const std::vector<Case>& cases, std::size_t first, std::size_t count,
                 const std::map<std::string, Kind>& variables, const std::string& device,
                 const std::vector<std::string>& settings, std::string& report) {
    // The source is built as settings, declarations, all the cases' lines and a final Stop.
    std::vector<std::string> source;
    for (const std::string& line : settings) source.push_back("    " + line);
    for (const auto& [name, kind] : variables) {
        if (!is_float_variable(kind)) {
            source.push_back("    Dim " + name + " As " + row_of(kind).basic_type);
            continue;
        }
        // The operand's slot letter follows "Grid".
        const auto slot = static_cast<std::size_t>(
            std::find(std::begin(slot_names), std::end(slot_names), name.substr(4, 1)) -
            std::begin(slot_names));
        // The address depends on the slot alone, so a Float and a Double of slot L overlap. That
        // works because each case presets its operands just before its statement.
        const std::string at = " At $" + hex_of(static_cast<std::uint64_t>(float_slot_address(slot)));
        source.push_back("    Dim " + name + " As " + row_of(kind).basic_type + at);
        source.push_back("    Dim " + name + "Bits As Dword" + at);
        if (kind == Kind::float64)
            source.push_back("    Dim " + name + "BitsHigh As Dword At $" +
                             hex_of(static_cast<std::uint64_t>(float_slot_address(slot) + 4)));
    }
    // Only this program's results are declared, under their index over all cases, so a reported
    // case number means the same whichever program it ran in.
    for (std::size_t k = first; k < first + count; ++k)
        source.push_back("    Dim GridR" + std::to_string(k) + " As " +
                         row_of(cases[k].result).basic_type);
    for (std::size_t k = first; k < first + count; ++k)
        for (const std::string& line : cases[k].lines) source.push_back("    " + line);
    source.push_back("    Stop");
    const Compiled_run r = compile_and_run(source, device);
    // When the build fails no case has a result, so the range of cases is reported once and the
    // reading is skipped.
    if (!r.built || !r.errors.empty()) {
        report += "program of cases " + std::to_string(first) + ".." +
                  std::to_string(first + count - 1) + " did not build:\n";
        // The first lines say why; one program's faults repeat through its cases.
        for (std::size_t k = 0; k < r.errors.size() && k < 20; ++k)
            report += "  " + r.errors[k] + "\n";
        if (r.errors.size() > 20) report += "  ...\n";
        return;
    }
    const sim::Machine& m = r.state();
    // Results count only if the run ended in a self loop with the stack pointer W15 at 0x800.
    // After a trap or with an unbalanced stack the variables may be half written, so one line with
    // the stop address stands for the whole program.
    if (r.stop.kind != sim::Stop_kind::self_loop || m.w(15) != 0x800) {
        report += "program of cases " + std::to_string(first) + ".." +
                  std::to_string(first + count - 1) + " " + where(r) + ", W15 0x" +
                  hex_of(m.w(15)) + "\n";
        return;
    }
    for (std::size_t k = first; k < first + count; ++k) {
        bool found = false;
        const std::uint64_t got =
            read_result(m, "GridR" + std::to_string(k), cases[k].result, found);
        // A missing variable is a mismatch even when 0 was expected.
        if (found && got == cases[k].expected) continue;
        report += "case " + std::to_string(k) + ": " + cases[k].statement + " with " +
                  cases[k].operands + ": expected " + number_report(cases[k].expected) + ", got " +
                  (found ? number_report(got) : "no result variable") + "\n";
    }
}

} // namespace

const char* kind_name(Kind kind) {
    return row_of(kind).name;
}

void PrintTo(Kind kind, std::ostream* os) {
    *os << kind_name(kind);
}

std::string kind_test_name(Kind kind) {
    // Test names in GoogleTest may hold only letters, digits and underscores, so "$ constant"
    // becomes "__constant".
    std::string name = kind_name(kind);
    for (char& c : name)
        if (c == ' ' || c == '$' || c == '%') c = '_';
    return name;
}

// The texts are in the form operand_value reads for the kind. Signed and unsigned kinds of one
// width share a list of bit patterns: 128 and 255 in an SByte stand for -128 and -1.
std::vector<std::string> edge_values(Kind kind) {
    switch (kind) {
    case Kind::byte:
    case Kind::sbyte:
        return {"0", "1", "127", "128", "255"};
    case Kind::word:
    case Kind::sword:
    case Kind::wreg:
        return {"0", "1", "127", "128", "255", "256", "32767", "32768", "65535"};
    case Kind::bit:
        return {"0", "1"};
    // Magnitudes, to be negated: 2147483648 gives the lowest 32-bit signed value.
    case Kind::negative:
        return {"1", "127", "128", "255", "256", "32768", "65535", "65536", "2147483648"};
    case Kind::complemented:
        return {"0", "1", "127", "128", "255", "32767", "65535", "2147483647"};
    case Kind::float32: // zeros, halves, integer edges and a neighbour, huge, tiny, special
        return {"0x00000000", "0x80000000", "0x3F000000", "0xBF000000", "0x3F7FFFFF", "0x3FC00000",
                "0xBFC00000", "0x42FF0000", "0xC3000000", "0x437F8000", "0x43800000", "0x46FFFE00",
                "0xC7000000", "0x477FFF00", "0x47800000", "0x4EFFFFFF", "0x4F000000", "0xCF000000",
                "0xCF000001", "0x4F7FFFFF", "0x4F800000", "0x7F7FFFFF", "0x00000001", "0x7F800000",
                "0xFF800000", "0x7FC00000", "0xFFC00000"};
    case Kind::float64:
        return {"0x0000000000000000", "0x8000000000000000", "0x3FE0000000000000",
                "0x3FF8000000000000", "0xBFF8000000000000", "0x41DFFFFFFFC00000",
                "0x41E0000000000000", "0xC1E0000000000000", "0x41EFFFFFFFE00000",
                "0x7FF0000000000000", "0xFFF0000000000000", "0x7FF8000000000000"};
    case Kind::float_constant:
        return {"0.0",    "0.5",   "1.5",     "-1.5",     "127.9",   "-128.9",   "255.5",
                "256.25", "-0.75", "32767.5", "-32768.5", "65535.5", "70000.75", "-70000.75"};
    default: // dword, sdword, dwreg and the integer constants
        return {"0",     "1",     "127",   "128",        "255",        "256",       "32767",
                "32768", "65535", "65536", "2147483647", "2147483648", "4294967295"};
    }
}

void run_grids(const std::vector<Grid>& grids, const std::string& device,
               const std::vector<std::string>& settings) {
    std::vector<Case> cases;
    // Gathered from all the grids before any program runs, and declared in each program whether or
    // not its cases use them. A name must therefore stand for the same kind everywhere, which
    // holds because operand_text puts the kind into it.
    std::map<std::string, Kind> variables;
    for (const Grid& grid : grids) add_cases(grid, cases, variables);
    std::string report;
    constexpr std::size_t per_program = 256;
    // The last program takes what is left over: 600 cases make programs of 256, 256 and 88.
    // Without cases nothing is built and the expectation holds.
    for (std::size_t first = 0; first < cases.size(); first += per_program)
        run_program(cases, first, std::min(per_program, cases.size() - first), variables, device,
                    settings, report);
    EXPECT_TRUE(report.empty()) << cases.size() << " cases:\n" << report;
}

namespace {

// Where a member's operand or destination is: its text for the member, the variable of the
// fixture (if any) and the presets that put the value there.
struct Member_place {
    std::string text;     // what the member gets
    std::string variable; // the fixture variable holding the value; empty for a register
    int address = 0;      // the variable's
    std::string preset;   // the name Generated_program presets or reads
    int bytes = 0;        // 0: the variable's width
    std::string pointer;  // an indirect operand's register ("W3"), preset with the address
};

Member_place member_place(std::size_t slot, Kind kind, const std::string& where, bool dest) {
    // For the register kinds this gives 2, 4 or 8 bytes, the width Generated_program is told to
    // preset or read.
    const int width = std::max(2, row_of(kind).bits / 8);
    if (is_register(kind)) {
        std::string reg = where;
        // Without a named place the destination is W4. Word operands take W2 and W3 for slots 0
        // and 1; wider ones take W0 and W2, as a 32-bit value needs two registers.
        if (reg.empty())
            reg = "W" + std::to_string(dest                 ? 4
                                       : kind == Kind::wreg ? 2 + static_cast<int>(slot)
                                                            : 2 * static_cast<int>(slot));
        // The member gets the compiler's name and the preset keeps the short one: "W3" becomes
        // "WREG3" in the text and stays "W3" for the preset.
        return {"WREG" + reg.substr(1), {}, 0, reg, width, {}};
    }
    const std::string name = dest ? "GRIDDEST" : std::string("GRID") + slot_names[slot];
    // Eight bytes for each slot, with the destination four slots up: from 0x900, slot 1 is at
    // 0x908 and GRIDDEST at 0x920, so operands in slots 0 to 3 stay below it. A "far" place counts
    // from 0x2000 in the same way.
    const int address = (where == "far" ? 0x2000 : 0x900) + 8 * static_cast<int>(slot + dest * 4);
    // For a place such as "[W3]" the member gets the bracketed text, while the value still lives
    // in the fixture variable and W3 is preset with that variable's address.
    if (where.size() > 2 && where.front() == '[')
        return {where, name, address, name, 0, where.substr(1, where.size() - 2)};
    return {name, name, address, name, 0, {}};
}

Type_code type_of(Kind kind) {
    // Chosen by width alone, so a Float counts as a dword; signedness travels separately in the
    // fixture variable.
    switch (row_of(kind).bits) {
    case 1:
        return type_bit;
    case 8:
        return type_byte;
    case 16:
        return type_word;
    case 64:
        return type_double;
    default:
        return type_dword;
    }
}

std::string place_of_slot(const Member_grid& grid, std::size_t slot) {
    // A grid may give fewer places than operands; the empty text then selects the default place in
    // member_place.
    return slot < grid.places.size() ? grid.places[slot] : std::string();
}

} // namespace

namespace {

// What one member grid puts where: grids of one layout whose routines are all library texts
// of the same names share one program.
struct Member_layout {
    std::vector<Member_place> places;
    Member_place dest;
    std::vector<Fixture_variable> variables;
    std::string key; // empty: a program of its own
};

Member_layout layout_of(const Member_grid& grid) {
    Member_layout l;
    for (std::size_t i = 0; i < grid.operands.size(); ++i)
        l.places.push_back(member_place(i, grid.operands[i], place_of_slot(grid, i), false));
    l.dest = member_place(0, grid.dest, grid.dest_place, true);
    // Constants stand in the code and registers have no variable, so neither gets a fixture
    // variable. Without this the fixture would declare an empty name for a register.
    for (std::size_t i = 0; i < grid.operands.size(); ++i)
        if (!is_constant(grid.operands[i]) && !l.places[i].variable.empty())
            l.variables.push_back({l.places[i].variable, type_of(grid.operands[i]),
                                   l.places[i].address, row_of(grid.operands[i]).is_signed});
    if (!l.dest.variable.empty())
        l.variables.push_back(
            {l.dest.variable, type_of(grid.dest), l.dest.address, row_of(grid.dest).is_signed});
    // An empty key keeps the grid out of any sharing. That is the outcome when it has no routines,
    // or when one of them has no text and so its name alone does not tell what it contains.
    if (grid.routines.empty()) return l;
    for (const Host_routine& r : grid.routines)
        if (!r.text) return l;
    // The key holds what grids must agree on to run in one program: routine names, variables with
    // type, address and sign, and the places of operands and destination. A field added to the
    // layout that affects the program belongs in here too.
    std::ostringstream key;
    for (const Host_routine& r : grid.routines) key << r.name << ";";
    for (const Fixture_variable& v : l.variables)
        key << v.name << ":" << static_cast<int>(v.type) << ":" << v.address << ":" << v.is_signed
            << ";";
    for (const Member_place& place : l.places) key << place.text << "," << place.bytes << ";";
    key << l.dest.text << "," << l.dest.bytes;
    l.key = key.str();
    return l;
}

} // namespace

void run_member_grids(const std::vector<Member_grid>& grids) {
    std::string report;
    std::size_t count = 0;
    // The grids by layout, in their order.
    std::vector<std::vector<std::size_t>> groups;
    std::map<std::string, std::size_t> group_of_key;
    std::vector<Member_layout> layouts;
    for (std::size_t g = 0; g < grids.size(); ++g) {
        layouts.push_back(layout_of(grids[g]));
        // The reference lasts only until the next push_back into layouts, so it is used within
        // this pass alone.
        const std::string& key = layouts.back().key;
        if (!key.empty()) {
            // try_emplace leaves an existing entry alone, so the first grid with a key opens the
            // group and later ones join it, keeping their order.
            const auto [at, added] = group_of_key.try_emplace(key, groups.size());
            if (added) groups.emplace_back();
            groups[at->second].push_back(g);
        } else {
            groups.push_back({g});
        }
    }
    for (const std::vector<std::size_t>& group : groups) {
        // The first grid's layout serves the whole group, as equal keys mean equal variables and
        // places.
        const Member_layout& layout = layouts[group.front()];
        const std::vector<Member_place>& places = layout.places;
        const Member_place& dest = layout.dest;
        // Each member's code once for every set of constant texts (the constants are in the
        // code), all in one program: each piece has its label and ends in a branch to the end,
        // and a case runs from the label of its grid and constants. One assembly and link
        // serve them all.
        struct Piece {
            std::size_t grid;
            std::vector<std::string> texts;
        };
        std::vector<Piece> pieces;
        std::vector<std::vector<std::vector<Operand_value>>> cases_of_grid;
        std::vector<std::vector<std::size_t>> piece_of_case;
        for (const std::size_t g : group) {
            const Member_grid& grid = grids[g];
            cases_of_grid.push_back(crossed(grid.operands, grid.values));
            piece_of_case.emplace_back();
            // A fresh map for every grid: two grids with the same constants still need separate
            // pieces, since their member functions differ.
            std::map<std::string, std::size_t> piece_of_key;
            for (const std::vector<Operand_value>& values : cases_of_grid.back()) {
                std::vector<std::string> texts;
                std::string key;
                for (std::size_t i = 0; i < grid.operands.size(); ++i) {
                    const bool constant = is_constant(grid.operands[i]);
                    texts.push_back(constant ? values[i].text : places[i].text);
                    // Only the constants go into the key, so cases that differ just in variables
                    // or registers share a piece. With the constants 1 and 2 crossed with five
                    // Byte values, ten cases need two pieces; without constants one piece serves
                    // the grid.
                    if (constant) key += values[i].text + " ";
                }
                const auto [at, added] = piece_of_key.try_emplace(key, pieces.size());
                if (added) pieces.push_back({g, std::move(texts)});
                piece_of_case.back().push_back(at->second);
            }
        }
        const auto piece_label = [](std::size_t k) { return "GRIDPIECE" + std::to_string(k); };
        // The pieces must be complete by now, as the callback captures them by reference and emits
        // them all.
        Generated_program program(
            layout.variables,
            [&] {
                for (std::size_t k = 0; k < pieces.size(); ++k) {
                    emit_label(piece_label(k));
                    grids[pieces[k].grid].member(pieces[k].texts, dest.text);
                    emit_instruction("Bra done");
                }
            },
            grids[group.front()].routines);
        // n runs over the group in the order in which cases_of_grid and piece_of_case were filled,
        // so the three stay in step.
        for (std::size_t n = 0; n < group.size(); ++n) {
            const Member_grid& grid = grids[group[n]];
            const std::vector<std::vector<Operand_value>>& cases = cases_of_grid[n];
            for (std::size_t c = 0; c < cases.size(); ++c) {
                const std::vector<Operand_value>& values = cases[c];
                ++count;
                std::vector<Preset> presets;
                for (std::size_t i = 0; i < grid.operands.size(); ++i) {
                    if (is_constant(grid.operands[i])) continue;
                    // Set again for every case, since the code of the case before may have changed
                    // a register or a variable. An indirect operand needs two presets, its value
                    // in memory and its address in the pointer register.
                    presets.push_back({places[i].preset, values[i].value.u, places[i].bytes});
                    if (!places[i].pointer.empty())
                        presets.push_back(
                            {places[i].pointer, static_cast<std::uint64_t>(places[i].address), 2});
                }
                if (!dest.pointer.empty())
                    presets.push_back({dest.pointer, static_cast<std::uint64_t>(dest.address), 2});
                program.run(presets, piece_label(piece_of_case[n][c]));
                // The source is passed as an empty text, so the rule for a lone constant into a
                // bit does not apply here and a bit keeps bit 0 of the result.
                const std::uint64_t expected =
                    stored(grid.reference(values_of(values)), grid.dest, "", grid.operands);
                // Cut to the destination's width as the expected value already is, so for a bit
                // only bit 0 is compared.
                const std::uint64_t got =
                    program.read(dest.preset, dest.bytes) & mask_of(row_of(grid.dest).bits);
                if (got == expected) continue;
                report += grid.title + " with " + operands_report(grid.operands, values) +
                          ": expected " + number_report(expected) + ", got " + number_report(got) +
                          "\n";
            }
        }
    }
    EXPECT_TRUE(report.empty()) << count << " cases:\n" << report;
}

// Picks a grid's list by the kind of its operand, the signed kind sharing the unsigned one's.
// Kinds without a list get an empty one, which slot_values replaces with the edge values.
std::vector<std::string> values_for(const Kind_values& values, Kind kind) {
    switch (kind) {
    case Kind::constant:
        return values.constant;
    case Kind::negative:
        return values.negative;
    case Kind::complemented:
        return values.complemented;
    case Kind::byte:
    case Kind::sbyte:
        return values.byte;
    case Kind::word:
    case Kind::sword:
    case Kind::wreg:
        return values.word;
    case Kind::dword:
    case Kind::sdword:
    case Kind::dwreg:
        return values.dword;
    default:
        return {};
    }
}

bool is_register_kind(Kind kind) {
    // The same test as is_register, which is local to this source file; a new register kind has to
    // be added to both.
    return kind == Kind::wreg || kind == Kind::dwreg || kind == Kind::qwreg;
}
