#include "Library_fixture.h"

#include "compiler/core/Command_line.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Device_file.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Library_generator.h"
#include "compiler/shell/State_creation.h"
#include "support/Compile_fixture.h"

#include <algorithm>

void Library_fixture::SetUp() {
    create_compile_state();
    includes_folder = Compile_fixture::runtime_includes();
    sources_folder = includes_folder + "sources/";
    device_files_folder = includes_folder + "qdv/";
    device_name = "24FJ64GA002";
    source_path = "/work/prog.bas";
    current_pass = 4;
}

void Library_fixture::TearDown() {
    release_compile_state();
}

Library_fixture::Lines Library_fixture::library() {
    return {library_lines.begin(), library_lines.end()};
}

Library_fixture::Lines Library_fixture::messages() {
    return {message_list.begin(), message_list.end()};
}

int Library_fixture::index_of(const Lines& lines, const std::string& line) {
    const auto found = std::find(lines.begin(), lines.end(), line);
    return found == lines.end() ? -1 : static_cast<int>(found - lines.begin());
}

bool Library_fixture::holds(const Lines& lines, const std::string& line) {
    return index_of(lines, line) >= 0;
}

int Library_fixture::count_starting(const Lines& lines, const std::string& start) {
    return static_cast<int>(std::count_if(
        lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; }));
}

Library_fixture::Lines Library_fixture::from(const Lines& lines, const std::string& line,
                                             std::size_t count) {
    const int at = index_of(lines, line);
    if (at < 0) return {};
    const auto first = lines.begin() + at;
    return Lines(first, first + static_cast<long>(std::min<std::size_t>(
                                    count, lines.size() - static_cast<std::size_t>(at))));
}

Library_fixture::Lines Library_fixture::blocks_for(std::initializer_list<const char*> labels) {
    for (const char* label : labels) request_library_routine(label);
    write_required_routine_blocks();
    return library();
}

void Library_fixture::suppress(const char* label) {
    routine_suppress_flag.at(static_cast<std::size_t>(library_routine_index(label))) = 1;
}
