/*
 * Drives the compile driver inside the test process on a private prog.bin and reads back the files
 * it leaves. The driver works on global state, which prepare creates and the destructor releases,
 * so prepare must come before a compile. The statements are wrapped in the front end's markers,
 * saved under the path given on the command line and compiled; the report and assembler file are
 * then read from the same folder.
 */
#include "support/Compile_fixture.h"

#include "compiler/core/Command_line.h"
#include "compiler/core/Compile_state.h"
#include "compiler/shell/Compile_driver.h"
#include "compiler/shell/State_creation.h"
#include "platform/Paths.h"
#include "platform/Text_list.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

std::vector<std::string> marked_program(const std::vector<std::string>& statements,
                                        const std::string& bas_path) {
    std::vector<std::string> lines;
    lines.push_back("[1,0]_PP_FRF S 1," + bas_path);
    int number = 0;
    // Numbers count from 0, so the second statement is prefixed with [1,1].
    for (const std::string& statement : statements)
        lines.push_back("[1," + std::to_string(number++) + "]" + statement);
    lines.push_back("[1,0]_PP_FRF E 1," + bas_path);
    return lines;
}

Compile_fixture::Compile_fixture() = default;

Compile_fixture::~Compile_fixture() {
    release_compile_state();
}

std::string Compile_fixture::runtime_includes() {
    return std::string(ZENT_SOURCE_ROOT) + "/runtime/includes/";
}

void Compile_fixture::prepare(const std::string& device, const std::string& includes) {
    create_compile_state();
    const std::string refusal = read_command_line(
        {bin_path(), "-I" + (includes.empty() ? runtime_includes() : includes), "-P" + device},
        folder());
    // An empty refusal means the command line was accepted. A failed ASSERT leaves this function
    // but not the calling test, which goes on.
    ASSERT_EQ(refusal, "");
}

std::string Compile_fixture::installation() {
    return executable_folder() + "../dist/";
}

void Compile_fixture::prepare_installed(const std::string& device) {
    prepare(device, installation() + "includes/");
    // Set after prepare, so that creating the state and reading the command line can't overwrite
    // it.
    exe_folder = installation();
}

bool Compile_fixture::compile(const std::vector<std::string>& statements) {
    return compile_marked(marked_program(statements, bas_path()));
}

bool Compile_fixture::compile_marked(const std::vector<std::string>& marked_lines) {
    TextList text(marked_lines.begin(), marked_lines.end());
    // A failed save is recorded but doesn't stop the compile.
    EXPECT_TRUE(text.save_to_file(bin_path()));
    return compile_program();
}

// Replaces entries of the global closing_steps, so no outside tool is started and no output of one
// appears in the folder.
void Compile_fixture::stand_in_for_later_steps(int code_bytes) {
    closing_steps.write_string_constants = [] {};
    closing_steps.generate_library_code = [] {
        library_lines.push_back(";library");
        return true;
    };
    closing_steps.optimise_tail_calls = [] { return 0; };
    closing_steps.optimise_move_patterns = [](Text_case) { return 0; };
    closing_steps.expand_bit_test_gotos = [](Text_case) { return 0; };
    closing_steps.restore_name_case = [] { return 0; };
    closing_steps.run_assembler = [] { return true; };
    closing_steps.run_linker = [] { return true; };
    closing_steps.run_hex_converter = [] { return true; };
    closing_steps.write_listing_info = [] { return true; };
    // Captured by value because the step runs after this function has returned.
    closing_steps.read_code_size = [code_bytes] {
        code_bytes_used = code_bytes;
        return true;
    };
    closing_steps.make_cof_file = [] { return true; };
}

// Binary mode keeps the CR LF pairs; a file that can't be opened gives an empty string.
std::string Compile_fixture::report_bytes() const {
    std::ifstream file(folder() + "/prog.qer", std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

std::vector<std::string> Compile_fixture::report_lines() const {
    TextList lines;
    lines.load_from_file(folder() + "/prog.qer");
    return {lines.begin(), lines.end()};
}

std::vector<std::string> Compile_fixture::asm_file_lines() const {
    TextList lines;
    lines.load_from_file(folder() + "/prog.asm");
    return {lines.begin(), lines.end()};
}

int Compile_fixture::asm_file_count(const std::string& text) const {
    const std::vector<std::string> lines = asm_file_lines();
    // Each line is taken by value, so it can be trimmed and lowered freely. The text must already
    // be lower case and trimmed: "  MOV.W W0,W1 " matches "mov.w w0,w1", but blanks inside a line
    // must agree exactly. A blank line trims to an empty string.
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](std::string line) {
        line.erase(0, line.find_first_not_of(" \t"));
        line.erase(line.find_last_not_of(" \t") + 1);
        std::transform(line.begin(), line.end(), line.begin(), [](unsigned char c) {
            return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        });
        return line == text;
    }));
}
