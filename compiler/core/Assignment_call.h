#pragma once
// The assignment compiler (assign/Assignment), which declarations run for an initial value:
// "DIM A AS WORD = 5" compiles "A = 5" where it stands. An assignment compiles expressions,
// procedure calls and built-ins, which sit above the declarations, so the shell hands it in
// when it creates the state.

struct Assignment_calls {
    void (*compile_assignment)() = nullptr; // the statement "<statement_word> = ..." at scan_pos
};
void set_assignment_calls(const Assignment_calls& calls);

// Runs the assignment compiler handed in; stops the program when none was.
void compile_initial_assignment();
