/*
 * Keeps the two routines that declarations use for initial values and runs them on request;
 * set_assignment_calls must come first.
 */
#include "compiler/core/Assignment_call.h"

#include "compiler/core/Unfilled_table.h"

namespace {

Assignment_calls assignment_calls;

} // namespace

void set_assignment_calls(const Assignment_calls& calls) {
    assignment_calls = calls;
}

void compile_initial_assignment() {
    if (assignment_calls.compile_assignment == nullptr) report_unfilled_table("assignment call");
    assignment_calls.compile_assignment();
}

void copy_initial_table(const std::string& dest, const std::string& label, std::uint32_t reads,
                        bool bytes) {
    // Checked apart from compile_assignment, so a table with only one pointer set still serves
    // that one.
    if (assignment_calls.copy_code_table == nullptr) report_unfilled_table("assignment call");
    assignment_calls.copy_code_table(dest, label, reads, bytes);
}
