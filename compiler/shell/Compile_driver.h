#pragma once
// One whole compilation, from the marked program text "<source>.bin" to the report file
// "<source>.qer": loading, the device description, the four passes with the variable
// placement between them, the closing of the program text, the library, the optimiser, the
// tool chain and the report.

#include "compiler/core/Output_primitives.h"
#include "platform/Text_list.h"

#include <functional>
#include <string>

// The message of a failed load_source_file, for the report.
extern std::string load_error_text;
// Set when an internal fault ended the compile; its report has then been written already,
// unless report_unwritten is set too (the report file could not be written at all).
extern bool internal_fault_reported;
extern bool report_unwritten;
// The lines of the report that could not be written.
extern TextList unwritten_report_lines;
// What the internal fault was.
extern std::string internal_fault_text;

// The steps after pass 4 that other units carry out. They are called through this table so
// that a test can stand in for a step; every entry starts as the real step.
struct Closing_steps {
    std::function<void()> write_string_constants;
    std::function<bool()> generate_library_code;
    // The optimiser's passes: 1 when a pass did its work, which leaves the text lower-cased
    // throughout; the driver then hands the next pass the text as lowered.
    std::function<int()> optimise_tail_calls;
    std::function<int(Text_case)> optimise_move_patterns;
    std::function<int(Text_case)> expand_bit_test_gotos;
    std::function<int()> restore_name_case;
    std::function<bool()> run_assembler;
    std::function<bool()> run_linker;
    std::function<bool()> run_hex_converter;
    std::function<bool()> write_listing_info;
    std::function<bool()> read_code_size;
    std::function<bool()> make_cof_file;
};
extern Closing_steps closing_steps;

// Runs the compile and writes the report. True when it succeeded (no error, not cancelled);
// false after errors, a cancel or an internal fault.
bool compile_program();

// Loads source_path into source_lines, deletes the file and renames source_path to the
// ".bas" name. False with load_error_text set when it cannot.
bool load_source_file();
// Puts library_lines at the head of asm_lines and clears them; false when there are none.
bool insert_library_header_lines();
// Deletes the output files beside the source (never the report) that an earlier compile left,
// those of this run too when this_runs_too: what a failed run does at its end, so that no
// earlier output passes for its own.
void delete_stale_outputs(bool this_runs_too);

void reset_compile_driver_state();
