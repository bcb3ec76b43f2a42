#pragma once
// Test helpers: a fresh compile state holding a few marked lines, and a pass runner that
// walks them the way the line loop does.

#include <functional>
#include <string>
#include <vector>

// Creates a fresh compile state whose program text is the given marked lines, with the source
// recorded as file 1 (the main source's number).
void load_marked_lines(const std::vector<std::string>& lines,
                       const std::string& source = "main.bas");

// Runs one pass: resets the pass state, then for every line that reads with text calls
// per_line with scan_pos at 0 and line_has_error cleared.
void run_pass(int pass, const std::function<void()>& per_line);

// Runs passes 1 to 4 with the same per-line action.
void run_all_passes(const std::function<void()>& per_line);

// Puts one line of statement text (no prefix) into the current-line state, ready to scan,
// in the given pass.
void scan_text(const std::string& text, int pass = 3);

// Puts one line of statement text into the current-line state as it is, keeping the compile
// state (symbols, pass): scan_pos at 0 and the line's error mark cleared. For a test that
// scans several statements in one state, as one generated program does.
void set_statement_text(const std::string& text);
