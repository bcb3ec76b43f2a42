#pragma once
// Runs of INC and DEC on doubles and of loops stepped by a double, checked against the host's
// double arithmetic.

#include <span>

struct Double_step_case {
    const char* value;
    double expected;
};

// One program sets a double to each value and applies the statement ("Inc" or "Dec") to it;
// each ends as the expected double.
void expect_doubles_stepped_by_one(const char* statement, std::span<const Double_step_case> cases);

struct Double_step_loop {
    const char* variable_type; // "Dword" or "Float"
    const char* start;
    const char* end;
    const char* step;
};

// One program runs each loop over its variable by a double step (downwards by its negation
// when down), the body counting its rounds and breaking out at the thousandth; the counts and
// the variables end as the model's: the variable converted to double, the step added or
// subtracted in double, the result stored back (a dword truncated, a float rounded).
void expect_double_step_loops_like_the_model(std::span<const Double_step_loop> loops, bool down);
