/*
 * Provides a fixed symbol table, captures the assembler lines an emitter writes, and checks them
 * against expected text, for silence in passes 1 to 3 and for acceptance by the assembler.
 * check_emissions joins these checks for a list of cases, and member_call wraps a generator call
 * as a case's action. The helpers work on the compiler's global state, above all current_pass,
 * asm_lines and symbol_table, so the symbols a case uses must exist before it runs.
 */
#include "support/Emission_fixture.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Device_file.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/symbols/Symbol_table.h"
#include "support/Declared_signs.h"
#include "support/Marked_program.h"
#include "support/Symbol_fixture.h"
#include "tools/common/Assembler.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>

void emission_symbols() {
    scan_text("x", 1);
    add_test_wregs();
    ram_start = 0x800;
    add_test_register("SR", 0x42);
    add_test_register("PORTB", 0x2C8);
    add_test_register("LATB", 0x2CC);
    add_test_variable("B1", type_byte, 0x850);
    add_test_variable("B2", type_byte, 0x852);
    add_test_variable("WV", type_word, 0x854);
    add_test_variable("DV", type_dword, 0x856);
    add_test_variable("QV", type_double, 0x860);
    add_test_variable("ODD", type_word, 0x871);
    // EDGE is the last word of the 8 KB near data space, which ends at 0x1FFF, and FAR is the
    // first word beyond it, so the two lie on either side of the limit for file register
    // addressing.
    add_test_variable("EDGE", type_word, 0x1FFE);
    add_test_variable("FAR", type_word, 0x2000);
    add_test_variable("FARB", type_byte, 0x2400);
    add_test_variable("FARODD", type_byte, 0x2401);
    add_test_variable("FD", type_dword, 0x2402);
    current_pass = 4;
}

std::vector<std::string> emitted(const std::function<void()>& action) {
    const int pass = current_pass;
    // The caller may be in another pass, which is restored after the action. asm_lines is emptied
    // first, so lines from earlier calls are not returned, and it still holds the action's lines
    // afterwards.
    current_pass = 4;
    asm_lines.clear();
    action();
    current_pass = pass;
    return {asm_lines.begin(), asm_lines.end()};
}

std::vector<std::string> program(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        // A label keeps its place at the line's start, so "1:" stays as it is, while "MOV W0,W1"
        // becomes "    mov w0,w1". An empty entry is not a label and becomes four blanks.
        const bool label = !line.empty() && line.back() == ':';
        out.push_back((label ? "" : "    ") + lower_case_program_text(line));
    }
    return out;
}

bool silent_before_pass_4(const std::function<void()>& action) {
    const int pass = current_pass;
    bool silent = true;
    // The action runs once per pass and its lines are looked at before the next pass clears them.
    // Only asm_lines is judged, so a message reported in these passes does not make the result
    // false.
    for (int p = 1; p <= 3; ++p) {
        current_pass = p;
        asm_lines.clear();
        action();
        if (!asm_lines.empty()) silent = false;
    }
    current_pass = pass;
    return silent;
}

#include <gtest/gtest.h>

namespace {

// The table's names in table order, spelt as the lowered lines spell them, with the values the
// back end's equates give them: the address of a variable, register or alias, the value of a
// constant (which the record keeps in its address).
struct Known_symbols {
    std::vector<std::pair<std::string, std::uint32_t>> in_order;
    std::unordered_map<std::string, std::uint32_t> by_name;

    Known_symbols() {
        for (const Symbol_record& r : symbol_table) {
            const std::string name = lower_case_program_text(r.name);
            const auto value = static_cast<std::uint32_t>(r.address);
            // The first record wins when two names are equal after lowering, so no name gets two
            // equates.
            if (by_name.emplace(name, value).second) in_order.emplace_back(name, value);
        }
    }

    // A byte part the emitters name by appending one "H" per byte above a known name
    // ("FLAGSOH" above a byte variable), at its address.
    std::optional<std::uint32_t> part_address(const std::string& name) const {
        // With "flagso" known, "flagsoh" gives its address plus 1 and "flagsohh" its address plus
        // 2. The shortest ending is tried first, so a known name that itself ends in "h" is found
        // before its own letters are stripped. At least one character of the name is always left.
        for (std::size_t k = 1; k < name.size() && name[name.size() - k] == 'h'; ++k) {
            const auto found = by_name.find(name.substr(0, name.size() - k));
            if (found != by_name.end()) return found->second + static_cast<std::uint32_t>(k);
        }
        return std::nullopt;
    }
};

// Absolute equates first, so that file register ranges and odd addresses are checked; the
// local labels 0 to 9 on both sides of the lines give every "1b" and "1f" a target, and the
// names still undefined become labels after them, as branch targets elsewhere in the program.
struct Case_source {
    std::vector<std::string> equates;
    std::vector<std::string> labels;

    std::string text(const std::vector<std::string>& lines) const {
        std::string out;
        for (const std::string& e : equates) out += e + "\n";
        out += "    .text\n" + local_labels();
        for (const std::string& line : lines) out += line + "\n";
        out += local_labels();
        for (const std::string& label : labels) out += label + ":\n";
        return out;
    }
    // The source line of the case's first line.
    int first_line() const { return static_cast<int>(equates.size()) + 2 + 10; }

  private:
    static std::string local_labels() {
        std::string out;
        for (char digit = '0'; digit <= '9'; ++digit) out += std::string(1, digit) + ":\n";
        return out;
    }
};

coff::Assembly assemble_case(const Case_source& source, const std::vector<std::string>& lines) {
    coff::Assembler_options options;
    options.family = isa::family_of_device(device_name).value_or(isa::Family::pic24f);
    options.device = device_name;
    return coff::assemble(source.text(lines), options);
}

} // namespace

void expect_assembled(const std::string& name, const std::vector<std::string>& lines) {
    const Known_symbols known;
    Case_source source;
    for (const auto& [symbol, address] : known.in_order)
        source.equates.push_back(".equ " + symbol + ", " + std::to_string(address));
    // This run serves to find the undefined names; its errors count only if there are none.
    coff::Assembly assembly = assemble_case(source, lines);
    // What the first assembly left to the linker gets its definition for the second.
    bool undefined = false;
    for (const coff::Symbol& s : assembly.object.symbols) {
        if (s.kind != coff::Symbol_kind::undefined) continue;
        undefined = true;
        // A byte part must get a number, as a label would give it an address in the program
        // instead of one in RAM.
        if (const std::optional<std::uint32_t> address = known.part_address(s.name))
            source.equates.push_back(".equ " + s.name + ", " + std::to_string(*address));
        else
            source.labels.push_back(s.name);
    }
    // The new result replaces the first, so the errors reported below belong to the text in which
    // those names are defined.
    if (undefined) assembly = assemble_case(source, lines);
    for (const coff::Assembler_error& e : assembly.errors) {
        const int index = e.line - source.first_line();
        // An error outside the case, for instance in an equate, has no entry in lines and is
        // reported by its line number.
        if (index >= 0 && index < static_cast<int>(lines.size()))
            ADD_FAILURE() << name << ": \"" << lines[static_cast<std::size_t>(index)]
                          << "\": " << e.text;
        else
            ADD_FAILURE() << name << ": line " << e.line << " of the assembled text: " << e.text;
    }
}

void check_emissions(const std::vector<Emission_case>& cases) {
    for (const Emission_case& c : cases) {
        // Each case's call runs four times, first in pass 4 and then in passes 1 to 3, so whatever
        // state it changes carries over to the next run.
        EXPECT_EQ(emitted(c.call), program(c.lines)) << c.name;
        EXPECT_TRUE(silent_before_pass_4(c.call)) << c.name;
        // The assembler is given the expected lines, not the captured ones, so it checks the
        // case's own text even when the emitter wrote something else.
        expect_assembled(c.name, program(c.lines));
    }
}

std::function<void()> member_call(const std::string& member, const std::string& left,
                                  std::uint8_t left_bit, const std::string& right,
                                  std::uint8_t right_bit, const std::string& dest,
                                  std::uint8_t dest_bit) {
    // The function holds copies of the arguments, so it can run after the caller's strings are
    // gone, and it fills a fresh Member_arguments at each run.
    return [=] {
        Member_arguments a;
        a.left = left;
        a.left_bit = left_bit;
        a.right = right;
        a.right_bit = right_bit;
        a.dest = dest;
        a.dest_bit = dest_bit;
        call_member(member, with_declared_signs(a));
    };
}

std::function<void()> member_call(const std::string& member, const std::string& left,
                                  const std::string& right, const std::string& dest) {
    return member_call(member, left, 0, right, 0, dest, 0);
}

void expect_refused_in_pass_3(const std::string& member, const std::string& left,
                              std::uint8_t left_bit, const std::string& right,
                              std::uint8_t right_bit, const std::string& dest,
                              const std::string& text) {
    emission_symbols();
    passes_running = true;
    message_list.clear();
    const std::function<void()> call = member_call(member, left, left_bit, right, right_bit, dest);
    for (int pass = 1; pass <= 4; ++pass) {
        current_pass = pass;
        asm_lines.clear();
        call();
        EXPECT_TRUE(asm_lines.empty()) << member << " in pass " << pass;
        // The messages are not cleared between passes, so the count is a running total: 0 after
        // passes 1 and 2, then 1 after passes 3 and 4. A message repeated in pass 4 would make it
        // 2 and fail.
        EXPECT_EQ(message_list.size(), pass < 3 ? 0u : 1u) << member << " in pass " << pass;
    }
    passes_running = false;
    // This stops the function when the list is empty, before message_list[0] is read.
    ASSERT_EQ(message_list.size(), 1u) << member;
    EXPECT_NE(message_list[0].find(text), std::string::npos) << member << ": " << message_list[0];
}
