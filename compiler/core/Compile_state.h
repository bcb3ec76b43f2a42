#pragma once
// The global compile state: the text lists every subsystem shares, the pass number, the
// run's flags and counters. The shell creates and releases it (State_creation.h).

#include "platform/Text_list.h"

#include <cstdint>

#include <string>
#include <vector>

// The pass being run (1 to 4); stays 4 for the closing steps after pass 4.
extern int current_pass;
// True from the start of pass 1 to the end of pass 4; outside that, messages have no position.
extern bool passes_running;
// The input file's path; after loading it names the source with the extension ".bas".
extern std::string source_path;

// The report file's path: the source path with the extension ".qer".
extern std::string report_path;
// The outcome of the run: errors in the passes or closing steps, errors from a tool run, the
// last tool step's success, and a cancel request (Ctrl-C) that ends the passes at once.
extern std::uint8_t compile_errors_flag;
extern std::uint8_t tool_errors_flag;
extern std::uint8_t tool_step_ok;
extern std::uint8_t cancel_requested;
// The error lines a failing tool printed, for the tool-failure report.
extern TextList tool_error_lines;
// The code size in bytes, read from the listing.
extern std::int32_t code_bytes_used;
// The outputs beside the source (by extension, ".hex") that this run has written: a run that
// fails removes the earlier runs' others, so that none passes for its own.
extern std::vector<std::string> outputs_written;
void note_output_written(const std::string& extension);
bool output_written(const std::string& extension);

// The marked program text, one entry per line.
extern TextList source_lines;
// The number of entries of source_lines that the passes walk.
extern int source_line_count;
// The report's lines: errors, warnings, reminders and the summary.
extern TextList message_list;
// The program part of the assembler text; written in pass 4 only, cleared at every pass start.
extern TextList asm_lines;
// The library and start-up part of the assembler text, put at the head of asm_lines.
extern TextList library_lines;
// The configuration-word lines made by CONFIG statements in pass 4, written in place of the
// device's default configuration; user_config_used is set by every CONFIG (cleared per pass).
extern TextList user_config_lines;
extern std::uint8_t user_config_used;
// The device's configuration word names and interrupt vector names, from the device file.
extern TextList fuse_names;
extern TextList interrupt_vector_names;
// The configuration settings the device file names: each a word, a setting name (both upper
// case) and the word's value with that setting, every other bit set, so that CONFIG ANDs them.
struct Config_setting {
    std::string word;
    std::string name;
    std::uint32_t value = 0;
};
extern std::vector<Config_setting> config_settings;
// The number of the last internal label "_lbl__<n>"; 1 at every pass start, so that every
// pass numbers its labels alike.
extern std::int32_t label_counter;
// The number of the next jump-table and lookup label ("_lblj__<n>", "_lblbo__<n>",
// "lkp__tbl<n>", "lkd__tbl<n>"), one counter for all; 1 at every pass start.
extern std::int32_t table_label_counter;
// The number of the next program-memory data label ("str__lb<n>", "arr__lb<n>"), which string
// constants and array initialisers take; 1 at every pass start, so that every pass numbers the
// labels alike.
extern std::int32_t string_constant_counter;
// The number of EEPROM data words the EDATA statements have collected so far in this pass;
// an EDATA table's name stands for the count before its own words.
extern std::uint32_t edata_count;
// Error lines made before the reporting pass (labels defined twice); listed after the passes.
extern TextList deferred_message_lines;
// The program-memory data of initialised arrays, written by the library generator.
extern TextList array_data_lines;
// Every declared name in its written letter case, for the letter-case restoration.
extern NameSpellings declared_names;

// Adds a name to declared_names; a name already there in any letter case is ignored.
void add_to_name_list(const std::string& name);

// The shell's line loops (compile_lines and compile_line), which block statements and macro
// definitions run for their bodies. The loops dispatch every statement, so they sit above
// every statement compiler: the shell hands them in when it creates the state.
using Lines_loop = bool (*)(const std::string& break_label, const std::string& continue_label);
using Line_loop = void (*)(const std::string& break_label, const std::string& continue_label);
void set_line_loops(Lines_loop lines, Line_loop line);
// Run the loops handed in: lines until a closing word, or the statements of the current line.
bool compile_body_lines(const std::string& break_label, const std::string& continue_label);
void compile_body_line(const std::string& break_label, const std::string& continue_label);

void reset_compile_state_globals();
