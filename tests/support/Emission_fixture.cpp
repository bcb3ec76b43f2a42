#include "support/Emission_fixture.h"

#include "compiler/emit/Output_primitives.h"
#include "compiler/shell/Compile_state.h"
#include "compiler/shell/Device_file.h"
#include "support/Marked_program.h"
#include "support/Symbol_fixture.h"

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
    add_test_variable("EDGE", type_word, 0x1FFE);
    add_test_variable("FAR", type_word, 0x2000);
    add_test_variable("FARB", type_byte, 0x2400);
    add_test_variable("FARODD", type_byte, 0x2401);
    add_test_variable("FD", type_dword, 0x2402);
    current_pass = 4;
}

std::vector<std::string> emitted(const std::function<void()>& action) {
    const int pass = current_pass;
    current_pass = 4;
    asm_lines.clear();
    action();
    current_pass = pass;
    return {asm_lines.begin(), asm_lines.end()};
}

std::vector<std::string> program(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        const bool label = !line.empty() && line.back() == ':';
        out.push_back((label ? "" : "    ") + lower_case_program_text(line));
    }
    return out;
}

bool silent_before_pass_4(const std::function<void()>& action) {
    const int pass = current_pass;
    bool silent = true;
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

void check_emissions(const std::vector<Emission_case>& cases) {
    for (const Emission_case& c : cases) {
        EXPECT_EQ(emitted(c.call), program(c.lines)) << c.name;
        EXPECT_TRUE(silent_before_pass_4(c.call)) << c.name;
    }
}
