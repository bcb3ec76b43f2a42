#pragma once
// Compiles short programs through the real compile driver in a private folder, with the
// installed device description files, and returns what the run left behind.

#include "support/Temp_folder.h"

#include <string>
#include <vector>

// The marked program text of a main source holding the given statement lines, as the front
// end writes it: the start marker, "[1,k]" before line k (from 0), the end marker "[1,0]".
std::vector<std::string> marked_program(const std::vector<std::string>& statements,
                                        const std::string& bas_path);

class Compile_fixture {
  public:
    Compile_fixture();
    ~Compile_fixture();

    // Fresh compile state with the command line of a run on "<folder>/prog.bin" for the
    // device; the includes folder is the committed runtime one unless given.
    void prepare(const std::string& device, const std::string& includes = "");
    // Writes the marked program and runs compile_program; its result.
    bool compile(const std::vector<std::string>& statements);
    bool compile_marked(const std::vector<std::string>& marked_lines);

    // As prepare, with the built installation (build/<x>/dist/): its includes folder with the
    // COFF maker, and its tool chain and linker scripts.
    void prepare_installed(const std::string& device);

    // Makes every step after pass 4 succeed without its real unit: the library is one line,
    // the tools succeed and the code size is code_bytes.
    void stand_in_for_later_steps(int code_bytes = 2);

    // The report file's bytes, and its lines (without CR LF).
    std::string report_bytes() const;
    std::vector<std::string> report_lines() const;
    // The saved assembler file's lines; empty when there is none.
    std::vector<std::string> asm_file_lines() const;
    // How many of them are the text (lower case), blanks at the ends and the letters' case
    // aside (the saved file has its names' case restored).
    int asm_file_count(const std::string& text) const;

    std::string folder() const { return temp_.path().string(); }
    std::string bin_path() const { return folder() + "/prog.bin"; }
    std::string bas_path() const { return folder() + "/prog.bas"; }
    // The committed includes folder (runtime/includes/, with its final '/').
    static std::string runtime_includes();
    // The built installation's folder (with its final '/').
    static std::string installation();

  private:
    Temp_folder temp_{"compile"};
};
