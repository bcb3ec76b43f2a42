#include "compiler/backend/Tool_runs.h"

#include "compiler/scan/Diagnostics.h"
#include "compiler/shell/Compile_state.h"

namespace {

// A tool that does not exist yet fails as a tool does, with its reason among the tool's error
// lines, which the tool-failure report lists.
bool tool_not_built_yet(const char* tool) {
    not_built_yet(tool);
    tool_error_lines.push_back(std::string("    *** Not supported yet: ") + tool + " ***");
    return false;
}

} // namespace

bool run_assembler() {
    return tool_not_built_yet("run_assembler");
}

bool run_linker() {
    return tool_not_built_yet("run_linker");
}

bool run_hex_converter() {
    return tool_not_built_yet("run_hex_converter");
}
