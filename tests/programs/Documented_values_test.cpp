// The values the user documents state, run: every example of docs/values.md and
// docs/reference.md whose comment states a value or an output is compiled, run on the
// simulator and compared with what the comment says. The examples are read out of the pages
// as written, so an edited example is checked as it now stands.
//
// The forms a comment states a value in (after the code, from a ' to the end of the line):
//     ' 39999                   the value; ": why" or ", why" may follow
//     ' -0.5                    a float's value, to the digits written
//     ' true, B = 0             a relation's outcome, with variables preset for it first
//     ' sends "1234\r\n"        what UART 1 sends (a reference block), a part of it
//     ' calls __snooze__ with W0 = 3   a register on reaching a label (a reference block)
// and the code forms they run in:
//     Dim R As Word : R = B * B + W          a value line (values.md: under the page's
//     If V < W Then ...                      variables; a reference table cell: alone)
//     Total = Scaled(12, 3)                  a line of a reference ```basic block, which runs
//                                            as the whole program it is
// values.md's value lines run as one program per section, a reference block as itself. An
// example whose comment states a value in none of these forms, or whose code is not one of
// them, fails the test until it is made regular or listed below with the reason it cannot run.

#include "support/Compile_and_run.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
const fs::path source_root = ZENT_SOURCE_ROOT;

// Examples that state a value but cannot run here, each with the reason. An entry names the
// page and a piece of the example's code.
struct Listed {
    const char* page;
    const char* code;
    const char* reason;
};
const std::vector<Listed> not_run = {};

// Examples whose stated value is the rule the compiler is being mended to keep: they run, and
// the test fails once one of them gives the stated value, so that its entry is taken off.
const std::vector<Listed> known = {};

std::string trim_text(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    const std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::string lower_text(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The code and the comment of a BASIC line: the comment starts at a ' outside quotes.
std::pair<std::string, std::string> code_and_comment(const std::string& line) {
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        if (line[i] == '\'' && !quoted) return {line.substr(0, i), trim_text(line.substr(i + 1))};
    }
    return {line, ""};
}

// What a comment states.
struct Stated {
    enum class Kind { none, value, truth, sends, register_at } kind = Kind::none;
    std::string value; // the number or text as written; "1"/"0" for true/false
    std::vector<std::pair<std::string, std::string>> presets; // ", B = 0"
    std::string label;                                        // register_at: the label
    int reg = 0;                                              // register_at: W<n>
    bool odd = false; // a stated value in no form the test reads
};

const std::regex number_first(R"re(^(-?[0-9]+(\.[0-9]+)?)($|[:,]| \())re");
const std::regex truth_first(R"re(^(true|false)($|[:,]))re");
const std::regex
    preset_clause(R"re(^([A-Za-z_][A-Za-z0-9_]*(\[[0-9]+\])?) = (-?[0-9]+(\.[0-9]+)?)$)re");
const std::regex sends_form(R"re(^sends "([^"]*)"( .*)?$)re");
const std::regex register_form(R"re(^calls ([A-Za-z_][A-Za-z0-9_]*) with W([0-9]+) = ([0-9]+)$)re");
// A comment that opens with a value's word but in none of the forms above.
const std::regex stated_look(R"re(^(prints|sends|gives|calls|true|false)\b)re");

Stated read_comment(const std::string& comment) {
    Stated s;
    std::smatch m;
    std::string rest;
    if (std::regex_search(comment, m, number_first)) {
        s.kind = Stated::Kind::value;
        s.value = m[1];
        rest = m.suffix();
        rest = m[3].str() + rest;
    } else if (std::regex_search(comment, m, truth_first)) {
        s.kind = Stated::Kind::truth;
        s.value = m[1] == "true" ? "1" : "0";
        rest = m[2].str() + std::string(m.suffix());
    } else if (std::regex_match(comment, m, sends_form)) {
        s.kind = Stated::Kind::sends;
        s.value = m[1];
        return s;
    } else if (std::regex_match(comment, m, register_form)) {
        s.kind = Stated::Kind::register_at;
        s.label = m[1];
        s.reg = std::stoi(m[2]);
        s.value = m[3];
        return s;
    } else {
        s.odd = std::regex_search(comment, stated_look);
        return s;
    }
    // ", B = 0, W = 1": every clause a preset, or none of them is (", as a byte gives").
    if (rest.rfind(", ", 0) == 0) {
        std::vector<std::pair<std::string, std::string>> presets;
        std::size_t at = 2;
        bool all = true;
        while (at <= rest.size()) {
            std::size_t end = rest.find(", ", at);
            if (end == std::string::npos) end = rest.size();
            const std::string clause = rest.substr(at, end - at);
            std::smatch p;
            if (!std::regex_match(clause, p, preset_clause)) {
                all = false;
                break;
            }
            presets.emplace_back(p[1], p[3]);
            at = end + 2;
        }
        if (all) s.presets = presets;
    }
    return s;
}

// One example with a stated value.
struct Example {
    std::string page;    // "docs/values.md"
    std::string where;   // "docs/values.md:34"
    std::string section; // the page's "## " heading over it
    std::string code;    // the example's code as written
    Stated stated;
    int block = -1;      // a reference block's number, -1 for a value line
    int block_line = -1; // its line within the block
    const Listed* known_entry = nullptr;
};

// A value line's two code forms.
const std::regex value_line(
    R"re(^Dim ([A-Za-z_][A-Za-z0-9_]*) As ([A-Za-z]+) *: *([A-Za-z_][A-Za-z0-9_]*) = (.+)$)re");
const std::regex relation_line(R"re(^If (.+) Then \.\.\.$)re");
const std::regex assignment_line(R"re(^([A-Za-z_][A-Za-z0-9_]*) = .+$)re");

// A ```basic block of reference.md.
struct Block {
    std::string where;
    std::vector<std::string> lines;
};

struct Page {
    std::vector<std::string> head_dims, head_presets; // values.md's variables
    std::vector<std::string> head_procedures;         // and its procedures, a line each
    std::vector<Example> examples;
    std::vector<Block> blocks;
    std::vector<std::string> faults; // examples with a stated value the test cannot read
};

// The "Dim B As Byte : B = 200   Dim S As SByte : S = -10" lines of values.md's head.
void read_head_line(const std::string& line, Page& page) {
    std::size_t at = line.find("Dim ");
    while (at != std::string::npos) {
        const std::size_t next = line.find("Dim ", at + 4);
        const std::string part =
            trim_text(line.substr(at, next == std::string::npos ? std::string::npos : next - at));
        const std::size_t colon = part.find(':');
        page.head_dims.push_back(trim_text(part.substr(0, colon)));
        if (colon != std::string::npos)
            page.head_presets.push_back(trim_text(part.substr(colon + 1)));
        at = next;
    }
}

Page read_page(const std::string& name) {
    Page page;
    std::ifstream file(source_root / name);
    EXPECT_TRUE(file.good()) << name;
    std::string section;
    std::string fence; // "" outside, else the fence's language
    bool inside = false, head_read = false;
    int number = 0;
    for (std::string line; std::getline(file, line);) {
        ++number;
        const std::string text = trim_text(line);
        const std::string where = name + ":" + std::to_string(number);
        if (text.rfind("```", 0) == 0) {
            if (!inside) {
                inside = true;
                fence = text.substr(3);
                if (fence == "basic") page.blocks.push_back({where, {}});
            } else {
                inside = false;
                if (fence.empty()) head_read = true;
            }
            continue;
        }
        if (inside) {
            if (fence.empty() && !head_read && text.rfind("Dim ", 0) == 0)
                read_head_line(text, page);
            // "Proc Half(P As Word), Word : Result = P / 2 : EndProc", one statement a part.
            if (fence.empty() && !head_read && text.rfind("Proc ", 0) == 0)
                for (std::size_t at = 0; at != std::string::npos;) {
                    const std::size_t colon = text.find(" : ", at);
                    page.head_procedures.push_back(trim_text(text.substr(
                        at, colon == std::string::npos ? std::string::npos : colon - at)));
                    at = colon == std::string::npos ? colon : colon + 3;
                }
            if (fence != "basic") continue;
            Block& block = page.blocks.back();
            block.lines.push_back(line);
            const auto [code, comment] = code_and_comment(line);
            const Stated stated = read_comment(comment);
            if (stated.odd)
                page.faults.push_back(where +
                                      ": a stated value in no form the test reads: " + text);
            if (stated.kind == Stated::Kind::none) continue;
            Example e{name,
                      where,
                      section,
                      trim_text(code),
                      stated,
                      static_cast<int>(page.blocks.size()) - 1,
                      static_cast<int>(block.lines.size()) - 1};
            page.examples.push_back(e);
            continue;
        }
        if (text.rfind("## ", 0) == 0) section = text.substr(3);
        // A value line: indented code (values.md), or the code of a table cell (reference.md).
        std::vector<std::string> codes;
        if (line.rfind("    ", 0) == 0 && name == "docs/values.md") codes.push_back(text);
        if (text.rfind('|', 0) == 0) {
            for (std::size_t open = text.find('`'); open != std::string::npos;) {
                const std::size_t close = text.find('`', open + 1);
                if (close == std::string::npos) break;
                codes.push_back(text.substr(open + 1, close - open - 1));
                open = text.find('`', close + 1);
            }
        }
        for (const std::string& cell : codes) {
            const auto [code, comment] = code_and_comment(cell);
            if (comment.empty()) continue;
            const Stated stated = read_comment(comment);
            if (stated.odd)
                page.faults.push_back(where +
                                      ": a stated value in no form the test reads: " + cell);
            if (stated.kind == Stated::Kind::none) continue;
            page.examples.push_back({name, where, section, trim_text(code), stated});
        }
    }
    return page;
}

// The entry's number in the list, or -1.
int listed_in(const Example& e, const std::vector<Listed>& list) {
    for (std::size_t n = 0; n < list.size(); ++n)
        if (e.page == list[n].page && e.code.find(list[n].code) != std::string::npos)
            return static_cast<int>(n);
    return -1;
}

bool is_signed_type(const std::string& type) {
    const std::string t = lower_text(type);
    return t == "sbyte" || t == "sword" || t == "sdword";
}

int bytes_of_type(const std::string& type) {
    const std::string t = lower_text(type);
    if (t == "byte" || t == "sbyte" || t == "bit") return 1;
    if (t == "word" || t == "sword") return 2;
    if (t == "double") return 8;
    return 4;
}

// The name's whole-word uses replaced (any letter case).
std::string renamed(const std::string& text, const std::string& from, const std::string& to) {
    const std::regex word("\\b" + from + "\\b", std::regex::icase);
    return std::regex_replace(text, word, to);
}

// A variable's value as its type gives it, in the stated value's form.
std::string read_as(const sim::Machine& m, const std::string& name, const std::string& type,
                    const std::string& stated) {
    const std::optional<std::uint32_t> address = m.symbol(name);
    if (!address) return "no variable " + name;
    const auto at = static_cast<std::uint16_t>(*address);
    const int bytes = bytes_of_type(type);
    std::uint64_t bits = 0;
    for (int k = bytes - 1; k >= 0; --k)
        bits = bits << 8 | m.peek_byte(static_cast<std::uint16_t>(at + k));
    const std::string t = lower_text(type);
    if (t == "float" || t == "double") {
        double value = 0;
        if (t == "float") {
            const auto word = static_cast<std::uint32_t>(bits);
            float f = 0;
            std::memcpy(&f, &word, sizeof f);
            value = f;
        } else {
            std::memcpy(&value, &bits, sizeof value);
        }
        const std::size_t point = stated.find('.');
        const int decimals =
            point == std::string::npos ? 0 : static_cast<int>(stated.size() - point - 1);
        char text[64];
        std::snprintf(text, sizeof text, "%.*f", decimals, value);
        return text;
    }
    if (t == "bit") bits &= 1;
    if (is_signed_type(type) && bytes < 8 && (bits >> (8 * bytes - 1) & 1) != 0)
        return std::to_string(static_cast<std::int64_t>(bits) - (std::int64_t{1} << (8 * bytes)));
    return std::to_string(bits);
}

// A sent text as a comment writes it: \r, \n, \t, \\ and \xHH for the bytes that are not
// printable.
std::string unescaped(const std::string& text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            bytes += text[i];
            continue;
        }
        const char c = text[++i];
        if (c == 'r')
            bytes += '\r';
        else if (c == 'n')
            bytes += '\n';
        else if (c == 't')
            bytes += '\t';
        else if (c == 'x' && i + 2 < text.size()) {
            bytes += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else
            bytes += c;
    }
    return bytes;
}

std::string escaped(const std::string& bytes) {
    std::string text;
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\r')
            text += "\\r";
        else if (c == '\n')
            text += "\\n";
        else if (c == '\t')
            text += "\\t";
        else if (c == '\\')
            text += "\\\\";
        else if (u < 0x20 || u >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", u);
            text += hex;
        } else
            text += c;
    }
    return text;
}

// What came of one example.
struct Outcome {
    std::string got;   // in the stated value's form
    std::string fault; // the program did not build or run
};

constexpr const char* values_device = "24FJ64GA002";

// The value lines of one section, as one program under the page's variables.
void run_value_lines(const Page& page, const std::vector<std::size_t>& members,
                     std::vector<Outcome>& outcomes) {
    std::vector<std::string> source = {"    Declare Xtal = 8"};
    for (const std::string& dim : page.head_dims) source.push_back("    " + dim);
    for (const std::string& line : page.head_procedures) source.push_back(line);
    std::vector<std::string> types(members.size());
    std::vector<std::string> body;
    for (std::size_t k = 0; k < members.size(); ++k) {
        const Example& e = page.examples[members[k]];
        const std::string result = "DocR" + std::to_string(k);
        for (const std::string& preset : page.head_presets) body.push_back("    " + preset);
        for (const auto& [name, value] : e.stated.presets)
            body.push_back("    " + name + " = " + value);
        std::smatch m;
        if (std::regex_match(e.code, m, value_line)) {
            types[k] = m[2];
            body.push_back("    " + result + " = " + renamed(m[4], m[1], result));
        } else {
            std::regex_match(e.code, m, relation_line);
            types[k] = "Byte";
            body.push_back("    " + result + " = 0");
            body.push_back("    If " + std::string(m[1]) + " Then " + result + " = 1");
        }
        source.push_back("    Dim " + result + " As " + types[k]);
    }
    source.insert(source.end(), body.begin(), body.end());
    source.push_back("    Stop");
    const Compiled_run r = compile_and_run(source, values_device);
    std::string fault;
    if (!r.built) {
        fault = "the program did not build:";
        for (const std::string& line : r.errors) fault += "\n  " + line;
    } else if (r.stop.kind != sim::Stop_kind::self_loop) {
        fault = "the program did not reach its Stop";
    }
    if (!fault.empty()) {
        std::string program;
        for (const std::string& line : source) program += line + "\n";
        fault += "\n" + program;
    }
    for (std::size_t k = 0; k < members.size(); ++k) {
        Outcome& out = outcomes[members[k]];
        out.fault = fault;
        if (fault.empty())
            out.got = read_as(r.state(), "DocR" + std::to_string(k), types[k],
                              page.examples[members[k]].stated.value);
    }
}

std::string device_of(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        const std::string t = lower_text(trim_text(line));
        if (t.rfind("device", 0) == 0 && t.find('=') != std::string::npos) {
            std::string device = trim_text(trim_text(line).substr(t.find('=') + 1));
            return device;
        }
    }
    return "33FJ128GP802";
}

// The type of a variable a block declares, empty when it declares none of that name.
std::string declared_type(const std::vector<std::string>& lines, const std::string& name) {
    const std::regex dim("^\\s*(Global\\s+)?Dim\\s+" + name + "\\s+As\\s+([A-Za-z]+)",
                         std::regex::icase);
    for (const std::string& line : lines) {
        std::smatch m;
        if (std::regex_search(line, m, dim)) return m[2];
    }
    return "";
}

// A reference block with stated values, run as the program it is: a value line's variable
// is copied into a variable of the test's own after the line, a register read on reaching
// the label, UART 1's output kept.
void run_block(const Page& page, const Block& block, const std::vector<std::size_t>& members,
               std::vector<Outcome>& outcomes) {
    std::vector<std::string> lines, dims;
    std::vector<std::string> types(members.size());
    std::string until;
    std::vector<std::string> faults(members.size());
    for (std::size_t k = 0; k < members.size(); ++k) {
        const Example& e = page.examples[members[k]];
        if (e.stated.kind == Stated::Kind::register_at) until = e.stated.label;
        if (e.stated.kind != Stated::Kind::value) continue;
        std::smatch m;
        std::string name;
        if (std::regex_match(e.code, m, value_line))
            name = m[1];
        else if (std::regex_match(e.code, m, assignment_line))
            name = m[1];
        if (!name.empty()) types[k] = declared_type(block.lines, name);
        if (types[k].empty()) {
            faults[k] = "a stated value on a line that assigns no variable the block declares";
            continue;
        }
        dims.push_back("Dim DocR" + std::to_string(k) + " As " + types[k]);
    }
    // compile_and_run writes the Device line; the test's variables come first.
    lines = dims;
    for (std::size_t i = 0; i < block.lines.size(); ++i) {
        const std::string t = lower_text(trim_text(block.lines[i]));
        if (t.rfind("device", 0) == 0 && t.find('=') != std::string::npos) continue;
        lines.push_back(block.lines[i]);
        for (std::size_t k = 0; k < members.size(); ++k) {
            const Example& e = page.examples[members[k]];
            if (e.block_line != static_cast<int>(i) || types[k].empty()) continue;
            std::smatch m;
            if (!std::regex_match(e.code, m, value_line))
                std::regex_match(e.code, m, assignment_line);
            lines.push_back("    DocR" + std::to_string(k) + " = " + std::string(m[1]));
        }
    }
    sim::Run_limits limits;
    limits.until = until;
    const Compiled_run r = compile_and_run(lines, device_of(block.lines), limits);
    std::string fault;
    if (!r.built) {
        fault = "the program did not build:";
        for (const std::string& line : r.errors) fault += "\n  " + line;
    } else if (r.stop.kind != (until.empty() ? sim::Stop_kind::self_loop : sim::Stop_kind::label)) {
        fault =
            until.empty() ? "the program did not reach its Stop" : "the run did not reach " + until;
    }
    for (std::size_t k = 0; k < members.size(); ++k) {
        const Example& e = page.examples[members[k]];
        Outcome& out = outcomes[members[k]];
        out.fault = !faults[k].empty() ? faults[k] : fault;
        if (!out.fault.empty()) continue;
        const sim::Machine& m = r.state();
        switch (e.stated.kind) {
        case Stated::Kind::value:
            out.got = read_as(m, "DocR" + std::to_string(k), types[k], e.stated.value);
            break;
        case Stated::Kind::register_at:
            out.got = std::to_string(m.w(e.stated.reg));
            break;
        case Stated::Kind::sends: {
            const std::string& sent = m.uart_output(1);
            out.got = sent.find(unescaped(e.stated.value)) != std::string::npos ? e.stated.value
                                                                                : escaped(sent);
            break;
        }
        default:
            out.fault = "a relation inside a program block: write it as an assignment";
        }
    }
}

TEST(DocumentedValues, EveryStatedValueIsWhatTheExampleGives) {
    std::vector<Page> pages = {read_page("docs/values.md"), read_page("docs/reference.md")};
    // values.md's examples at the least, with their variables.
    ASSERT_GE(pages[0].examples.size(), 20u);
    ASSERT_GE(pages[0].head_dims.size(), 10u);

    std::vector<std::string> report;
    std::vector<bool> not_run_used(not_run.size()), known_used(known.size());
    // The programs: values.md's value lines by section; reference.md's table cells by
    // section under no variables of the page's; its blocks each alone.
    struct Program {
        std::size_t page;
        int block;
        std::vector<std::size_t> members;
    };
    std::vector<Program> programs;
    std::vector<std::vector<Outcome>> outcomes(pages.size());
    for (std::size_t p = 0; p < pages.size(); ++p) {
        Page& page = pages[p];
        for (const std::string& fault : page.faults) report.push_back(fault);
        outcomes[p].resize(page.examples.size());
        for (std::size_t i = 0; i < page.examples.size(); ++i) {
            Example& e = page.examples[i];
            if (const int n = listed_in(e, not_run); n >= 0) {
                not_run_used[static_cast<std::size_t>(n)] = true;
                continue;
            }
            if (const int n = listed_in(e, known); n >= 0) {
                known_used[static_cast<std::size_t>(n)] = true;
                e.known_entry = &known[static_cast<std::size_t>(n)];
            }
            if (e.block < 0) {
                const bool runnable = (e.stated.kind == Stated::Kind::value &&
                                       std::regex_match(e.code, value_line)) ||
                                      (e.stated.kind == Stated::Kind::truth &&
                                       std::regex_match(e.code, relation_line));
                if (!runnable) {
                    report.push_back(
                        e.where + ": a stated value on code in no form the test runs: " + e.code);
                    continue;
                }
            }
            auto same = std::find_if(programs.begin(), programs.end(), [&](const Program& q) {
                if (q.page != p || q.block != e.block) return false;
                return e.block >= 0 || page.examples[q.members[0]].section == e.section;
            });
            if (same == programs.end()) {
                programs.push_back({p, e.block, {}});
                same = programs.end() - 1;
            }
            same->members.push_back(i);
        }
    }
    // Two programs at a time: each compile is a chain of programs that mostly waits.
    std::vector<std::thread> workers;
    for (std::size_t lane = 0; lane < 2; ++lane)
        workers.emplace_back([&, lane] {
            for (std::size_t n = lane; n < programs.size(); n += 2) {
                const Program& q = programs[n];
                if (q.block < 0)
                    run_value_lines(pages[q.page], q.members, outcomes[q.page]);
                else
                    run_block(pages[q.page],
                              pages[q.page].blocks[static_cast<std::size_t>(q.block)], q.members,
                              outcomes[q.page]);
            }
        });
    for (std::thread& worker : workers) worker.join();

    std::size_t checked = 0;
    for (const Program& q : programs)
        for (const std::size_t i : q.members) {
            const Example& e = pages[q.page].examples[i];
            const Outcome& out = outcomes[q.page][i];
            if (!out.fault.empty()) {
                report.push_back(e.where + ": " + e.code + ": " + out.fault);
                continue;
            }
            ++checked;
            const bool holds = out.got == e.stated.value;
            const auto shown = [&](const std::string& value) {
                if (e.stated.kind != Stated::Kind::truth) return value;
                return std::string(value == "1" ? "true" : value == "0" ? "false" : value);
            };
            if (e.known_entry != nullptr) {
                if (holds)
                    report.push_back(e.where + ": " + e.code + " gives the stated " +
                                     shown(e.stated.value) + " now: take it off the known list (" +
                                     e.known_entry->reason + ")");
                continue;
            }
            if (!holds)
                report.push_back(e.where + ": " + e.code + ": the page states " +
                                 shown(e.stated.value) + ", the program gives " + shown(out.got));
        }
    for (const auto& [list, used] : {std::pair{&not_run, &not_run_used}, {&known, &known_used}})
        for (std::size_t n = 0; n < list->size(); ++n)
            if (!(*used)[n])
                report.push_back(std::string("a listed example is on its page no more: ") +
                                 (*list)[n].page + ": " + (*list)[n].code);
    std::string text;
    for (const std::string& line : report) text += line + "\n";
    EXPECT_TRUE(report.empty()) << text;
    EXPECT_GE(checked, 20u);
}

} // namespace
