/*
 * Defines the globals that the parts of the compiler share. Besides that it keeps two line loops
 * handed in by the shell and runs them for statement bodies, and it records by extension which
 * outputs were written. set_line_loops must come before the first compile_body_lines or
 * compile_body_line, as neither tests its pointer.
 */
#include "compiler/core/Compile_state.h"

#include <algorithm>

int current_pass = 0;
bool passes_running = false;
std::string source_path;
std::string report_path;
std::uint8_t compile_errors_flag = 0;
std::uint8_t tool_errors_flag = 0;
std::uint8_t tool_step_ok = 0;
std::uint8_t cancel_requested = 0;
TextList tool_error_lines;
std::int32_t code_bytes_used = 0;
std::vector<std::string> outputs_written;
TextList source_lines;
int source_line_count = 0;
TextList message_list;
TextList deferred_message_lines;
TextList asm_lines;
TextList library_lines;
TextList user_config_lines;
std::uint8_t user_config_used = 0;
TextList fuse_names;
TextList interrupt_vector_names;
std::vector<Config_setting> config_settings;
std::int32_t label_counter = 1;
std::int32_t table_label_counter = 1;
std::int32_t string_constant_counter = 1;
std::uint32_t edata_count = 0;
TextList array_data_lines;
NameSpellings declared_names;

namespace {

Lines_loop lines_loop = nullptr;
Line_loop line_loop = nullptr;

} // namespace

void add_to_name_list(const std::string& name) {
    declared_names.add(name);
}

void set_line_loops(Lines_loop lines, Line_loop line) {
    lines_loop = lines;
    line_loop = line;
}

// Both labels are handed on as given, and the loop's result is returned untouched.
bool compile_body_lines(const std::string& break_label, const std::string& continue_label) {
    return lines_loop(break_label, continue_label);
}

void compile_body_line(const std::string& break_label, const std::string& continue_label) {
    line_loop(break_label, continue_label);
}

// An extension is entered once: noting ".hex" twice leaves one entry. The match is exact, so
// ".HEX" would be a second one.
void note_output_written(const std::string& extension) {
    if (!output_written(extension)) outputs_written.push_back(extension);
}

bool output_written(const std::string& extension) {
    return std::find(outputs_written.begin(), outputs_written.end(), extension) !=
           outputs_written.end();
}

// The line loops handed in are left in place, so they need not be set again after a reset.
void reset_compile_state_globals() {
    current_pass = 0;
    passes_running = false;
    source_path.clear();
    report_path.clear();
    compile_errors_flag = 0;
    tool_errors_flag = 0;
    tool_step_ok = 0;
    cancel_requested = 0;
    tool_error_lines = TextList();
    code_bytes_used = 0;
    outputs_written.clear();
    source_lines = TextList();
    source_line_count = 0;
    message_list = TextList();
    deferred_message_lines = TextList();
    asm_lines = TextList();
    library_lines = TextList();
    user_config_lines = TextList();
    user_config_used = 0;
    fuse_names = TextList();
    interrupt_vector_names = TextList();
    config_settings.clear();
    label_counter = 1;
    table_label_counter = 1;
    array_data_lines = TextList();
    declared_names.clear();
}
