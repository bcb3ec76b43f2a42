#pragma once
// Runs short programs of declarations through the four passes the way the line loop and the
// statement dispatcher do, with variable placement after passes 1 to 3.

#include <string>
#include <vector>

// Loads the lines as the main source's marked program in a fresh compile state, with the test
// W registers and the device's RAM (from 0x800, 8 KB), pass 1 set.
void load_declaration_program(const std::vector<std::string>& lines);

// Each line is a statement; "DIM" and "SYMBOL" lines go to their compilers, "@P <name>"
// opens procedure <name> and "@END" closes it. Device: RAM from 0x800, 8 KB, no Y/DMA RAM.
void compile_declarations(const std::vector<std::string>& lines);
// The messages of the run, one string per line.
std::vector<std::string> run_messages();
