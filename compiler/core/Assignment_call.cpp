#include "compiler/core/Assignment_call.h"

#include <cstdio>
#include <cstdlib>

namespace {

Assignment_calls assignment_calls;

} // namespace

void set_assignment_calls(const Assignment_calls& calls) {
    assignment_calls = calls;
}

void compile_initial_assignment() {
    if (assignment_calls.compile_assignment == nullptr) {
        std::fputs("the assignment call table is not set (create_compile_state fills it)\n",
                   stderr);
        std::abort();
    }
    assignment_calls.compile_assignment();
}
