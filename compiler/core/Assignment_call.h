#pragma once
// What declarations compile for an initial value. A scalar's runs the assignment compiler
// (assign/Assignment): "DIM A AS WORD = 5" compiles "A = 5" where it stands. An array's copies
// its code table of items into RAM (emit/Code_memory_reads). Both sit above the declarations,
// so the shell hands them in when it creates the state.

#include <cstdint>
#include <string>

struct Assignment_calls {
    void (*compile_assignment)() = nullptr; // the statement "<statement_word> = ..." at scan_pos
    // copy_code_table_to_ram(dest, label, reads, bytes)
    void (*copy_code_table)(const std::string&, const std::string&, std::uint32_t,
                            bool) = nullptr;
};
void set_assignment_calls(const Assignment_calls& calls);

// Run what was handed in; each stops the program when nothing was.
void compile_initial_assignment();
void copy_initial_table(const std::string& dest, const std::string& label, std::uint32_t reads,
                        bool bytes);
