/*
 * Compiles small source programs and hands back what a test compares: the generated code by
 * statement, the report's errors, or the variables after a simulator run. The text path goes
 * through Block_program::code, which cuts the assembler file at its marker lines; layout filters
 * that result, and sections splits it by marker for expect_goldens. The run path goes through
 * Program_run, which compiles and runs in its constructor and afterwards only reads the finished
 * machine.
 */
#include "support/Block_statement_fixture.h"

#include <algorithm>
#include <cctype>

namespace {

// The inner cast matters for characters above 127: where char is signed they would reach
// std::tolower as negative values, for which it is undefined.
std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool is_marker(const std::string& line) {
    return line.find(" mkr$ in [") != std::string::npos;
}

// "; <source text>" of a marker line.
std::string marker_text(const std::string& line) {
    // The search for the closing bracket starts at the marker's own text, so an earlier "] " in
    // the line isn't taken. A line ending in "mkr$ in [5] next" gives "; next"; with no "] " after
    // the marker the result is just "; ".
    const std::size_t at = line.find("] ", line.find(" mkr$ in ["));
    return "; " + (at == std::string::npos ? std::string() : trimmed(line.substr(at + 2)));
}

// Expects a line already trimmed and in lower case. A label is a line that ends in a colon and
// holds no blank. The last three patterns are the push of w0, an operation that pops its operand
// into w0, and the flip of w0's lowest bit.
bool is_layout_line(const std::string& line) {
    if (line.rfind("; ", 0) == 0) return true;
    if (!line.empty() && line.back() == ':' && line.find(' ') == std::string::npos) return true;
    if (line.rfind("goto ", 0) == 0 || line.rfind("bra ", 0) == 0) return true;
    return line == "mov.w w0,[w15++]" || line.find(",[--w15],w0") != std::string::npos ||
           line == "xor.w #1,w0";
}

} // namespace

Lines joined(const Lines& first, const Lines& then) {
    Lines out = first;
    out.insert(out.end(), then.begin(), then.end());
    return out;
}

Lines with_own_display_routines(const std::string& type_word, const Lines& program) {
    if (type_word != "SED" && type_word != "COLOUR") return program;
    // The GoTo carries execution past the block, so the routines run only when called. The labels
    // stand together with no code between them, so a call to any one of them reaches the same
    // Return.
    Lines out = joined(program, {"    GoTo Over_Own_Routines", "    Asm"});
    for (const char* label :
         {"__print", "_glcd__cls_", "_glcd__cursor_", "_glcd__plot_", "_glcd__unplot_",
          "_glcd__line_", "_glcd__lineto_", "_glcd__square_", "_glcd__circle_", "_glcd__readpixel_",
          "_glcd__readbyte_", "_glcd__writebyte_"})
        out.push_back(std::string(label) + ":");
    return joined(out, {"    Return", "    EndAsm", "Over_Own_Routines:"});
}

Lines Block_program::code(const Lines& program, const std::string& device,
                          const std::string& includes) {
    prepare(device, includes);
    stand_in_for_later_steps();
    // The added Stop gives the loop below its end marker. A Stop inside the program itself would
    // end the result there, and the code after it would be left out.
    Lines with_stop = program;
    with_stop.push_back("    Stop");
    const bool compiled = compile(with_stop);
    EXPECT_TRUE(compiled) << report_bytes();
    Lines out;
    bool started = false;
    for (const std::string& raw : asm_file_lines()) {
        const std::string line = lower(trimmed(raw));
        if (is_marker(line)) {
            // The code starts at the first statement that writes any.
            started = true;
            const std::string text = marker_text(line);
            if (text == "; stop") break;
            out.push_back(text);
            continue;
        }
        if (started && !line.empty()) out.push_back(line);
    }
    return out;
}

Lines Block_program::layout(const Lines& program) {
    Lines out;
    for (const std::string& line : code(program))
        if (is_layout_line(line)) out.push_back(line);
    return out;
}

Lines Block_program::messages(const Lines& program) {
    prepare("24FJ64GA002");
    stand_in_for_later_steps();
    compile(program);
    // The result of compile is ignored, since refused programs are the usual input here. A program
    // that compiles without errors gives an empty list.
    Lines errors;
    for (const std::string& line : report_lines())
        if (line.rfind("Error at", 0) == 0 || line.rfind("    ***", 0) == 0) errors.push_back(line);
    return errors;
}

std::string Block_program::error_line(int line, const std::string& message) const {
    return "Error at Line [" + std::to_string(line) + "]\tIn file [" + bas_path() + "]\t*** " +
           message + "! ***";
}

std::string Block_program::condition_error_line(int line, const std::string& message) const {
    return "Error at Line [" + std::to_string(line) + "]\tIn file [" + bas_path() + "]\t*** " +
           message + " ! ***";
}

void Block_program::expect_refused_in_two_programs(const Lines& head,
                                                   const std::vector<Refused_statement>& cases) {
    // With 5 cases, half is 2 and the programs take cases 0 to 1 and 2 to 4. A single case leaves
    // the first program with the head alone, which must then report nothing.
    const std::size_t half = cases.size() / 2;
    for (const auto& [begin, end] :
         {std::pair{std::size_t{0}, half}, std::pair{half, cases.size()}}) {
        Lines program = head;
        const int first_line = static_cast<int>(program.size()) + 1;
        Lines expected;
        for (std::size_t k = begin; k < end; ++k) {
            program.push_back(std::string("    ") + cases[k].statement);
            expected.push_back(
                error_line(first_line + static_cast<int>(k - begin), cases[k].message));
        }
        EXPECT_EQ(messages(program), expected);
    }
}

Program_run::Program_run(const Lines& program, const std::string& device,
                         std::function<void(sim::Machine&)> before_run) {
    Lines with_stop = program;
    with_stop.push_back("    Stop");
    run_ = compile_and_run(with_stop, device, {}, before_run);
    EXPECT_TRUE(run_.built) << ::testing::PrintToString(run_.errors);
    // Without a build there is no run to inspect, so ok_ stays false.
    if (!run_.built) return;
    EXPECT_TRUE(run_.errors.empty()) << ::testing::PrintToString(run_.errors);
    EXPECT_EQ(run_.stop.kind, sim::Stop_kind::self_loop);
    EXPECT_EQ(run_.state().w(15), 0x800) << "the stack is balanced at the end";
    // Reported errors or an unbalanced stack fail the test above but leave ok_ true, so the
    // variables can still be compared.
    ok_ = run_.built && run_.stop.kind == sim::Stop_kind::self_loop;
}

std::uint32_t Program_run::byte(const std::string& name) const {
    EXPECT_TRUE(run_.built && run_.state().symbol(name)) << name;
    return run_.built ? run_.state().ram_byte(name) : 0;
}

std::uint32_t Program_run::word(const std::string& name) const {
    EXPECT_TRUE(run_.built && run_.state().symbol(name)) << name;
    return run_.built ? run_.state().ram_word(name) : 0;
}

std::uint32_t Program_run::dword(const std::string& name) const {
    if (!run_.built) return 0;
    const sim::Machine& m = run_.state();
    const std::optional<std::uint32_t> at = m.symbol(name);
    EXPECT_TRUE(at) << name;
    if (!at) return 0;
    // The low word lies at the symbol's address and the high word 2 bytes on: 0x5678 followed by
    // 0x1234 reads as 0x12345678.
    return m.peek_word(static_cast<std::uint16_t>(*at)) |
           static_cast<std::uint32_t>(m.peek_word(static_cast<std::uint16_t>(*at + 2))) << 16;
}

std::uint32_t Program_run::address(const std::string& name) const {
    if (!run_.built) return 0;
    const std::optional<std::uint32_t> at = run_.state().symbol(name);
    EXPECT_TRUE(at) << name;
    return at ? *at : 0;
}

std::uint8_t Program_run::ram(std::uint32_t address) const {
    return run_.built ? run_.state().peek_byte(static_cast<std::uint16_t>(address)) : 0;
}

std::map<std::string, Lines> sections(const Lines& code) {
    std::map<std::string, Lines> out;
    // Points into the map, whose elements stay in place as others are added. A marker text that
    // occurs again continues its earlier entry, so the code of equal statements runs together.
    Lines* current = nullptr;
    for (const std::string& line : code) {
        if (line.rfind("; ", 0) == 0) {
            current = &out[line];
            continue;
        }
        if (current != nullptr) current->push_back(line);
    }
    return out;
}

// The statements must differ in more than letter case, as equal markers share one section. A
// marker that isn't found ends the function, and the cases after it go unchecked.
void expect_goldens(Block_program& fixture, const Lines& head, const std::vector<Golden>& cases,
                    const Lines& tail, const std::string& device) {
    Lines program = head;
    for (const Golden& c : cases) program.push_back("    " + c.statement);
    program.insert(program.end(), tail.begin(), tail.end());
    const auto all = sections(fixture.code(program, device));
    for (const Golden& c : cases) {
        std::string marker = "; " + c.statement;
        for (char& ch : marker)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        const auto found = all.find(marker);
        ASSERT_NE(found, all.end()) << c.statement;
        EXPECT_EQ(found->second, c.lines) << c.statement;
    }
}

std::vector<Byte_result> numbered_results(const std::string& prefix,
                                          const std::vector<std::uint32_t>& values) {
    std::vector<Byte_result> out;
    // Numbers start at 1: prefix "R" with the values 4 and 9 gives R1 = 4 and R2 = 9.
    for (std::size_t k = 0; k < values.size(); ++k)
        out.push_back({prefix + std::to_string(k + 1), values[k]});
    return out;
}

void expect_bytes_on_every_device(const Lines& declarations,
                                  const std::vector<Byte_result>& results,
                                  const Lines& statements) {
    Lines program = declarations;
    for (const Byte_result& r : results) program.push_back("    Dim " + r.name + " As Byte");
    program.insert(program.end(), statements.begin(), statements.end());
    for (const char* device : {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"}) {
        SCOPED_TRACE(device);
        const Program_run run(program, device);
        // The failure is already reported under this device's trace, and the remaining devices
        // still get their run.
        if (!run.ok()) continue;
        for (const Byte_result& r : results) EXPECT_EQ(run.byte(r.name), r.value) << r.name;
    }
}
