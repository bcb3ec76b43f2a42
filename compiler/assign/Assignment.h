#pragma once
// Assignment statements.

// Compiles the assignment whose destination is the name in statement_word, reading the "="
// and the expression from the scan position.
void compile_assignment();
