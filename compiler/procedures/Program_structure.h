#pragma once
// Statements that shape the program text rather than compute: ORG, CONFIG, the inline
// assembler line and block, REM, GOTO, the INCLUDE check and the refused interrupt words;
// and the numbered internal labels that generators place.

#include <cstdint>
#include <string>

// 1 from an "ASM" line to its "ENDASM" line; while it is 1 a statement that begins with a
// macro name is neither a macro definition nor a call. 0 at every pass start.
extern std::uint8_t inside_asm_block;
// The internal label most recently placed by new_internal_label.
extern std::string internal_label_text;
// A CONFIG FOSCSEL line of this pass that runs the part from the PLL (FRC or primary
// oscillator), on a part whose PLL the program sets through PLLFBD and CLKDIV: where it is.
struct Pll_oscillator_config {
    bool chosen = false;
    bool from_frc = false; // the fast RC oscillator, else the primary one
    int line_number = 0;
    std::string file_name;
};
extern Pll_oscillator_config pll_oscillator_config;

void compile_org();
void compile_config();
void reject_on_interrupt();
void reject_low_interrupt();
// The statement word "S_ASM": the line after its '@', copied between optimiser markers.
void compile_inline_asm_line();
// Copies the block that starts at the line of index asm_line_index (the ASM line) up to its
// ENDASM line, and leaves current_line_index on the ENDASM line (the last line when the
// block is not closed).
void compile_asm_block(int asm_line_index);
void compile_rem();
void compile_goto();
void compile_include();

// Places the next "_lbl__<n>" label and leaves its text in internal_label_text.
void new_internal_label();

// The folders an INCLUDE check looks in.
struct Include_folders {
    std::string source_folder;   // the folder of the source file
    std::string exe_folder;      // the compiler's own folder
    std::string user_profile;    // the per-user folder; empty when there is none
    std::string includes_folder; // the includes folder (-I)
};

// The folders of the running compile.
Include_folders current_include_folders();
// The path of the include file name (with '/' or '\' separators, any letter case) in the
// first of the places it is looked for, with the real names found; empty when it is in none.
std::string find_include_file(const std::string& name, const Include_folders& folders);

void reset_program_structure_pass_state();
void reset_program_structure_state();
