/*
 * Feeds short declaration programs to the compiler's symbol code, working on its global state.
 * Loading marks the lines and sets the pass, registers and RAM; the pass loop then tracks the open
 * procedure and sends declarations to their compilers. Messages are read from the shared list
 * afterwards.
 */
#include "support/Declarations_fixture.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Device_file.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Dim_statement.h"
#include "compiler/symbols/Procedure_records.h"
#include "compiler/symbols/Statement_start.h"
#include "compiler/symbols/Variable_arranger.h"
#include "support/Marked_program.h"
#include "support/Symbol_fixture.h"

void load_declaration_program(const std::vector<std::string>& lines) {
    std::vector<std::string> marked;
    // Line numbers in the marks count from 0, so the first line gets "[1,0]".
    for (std::size_t k = 0; k < lines.size(); ++k)
        marked.push_back("[1," + std::to_string(k) + "]" + lines[k]);
    load_marked_lines(marked);
    current_pass = 1;
    add_test_wregs();
    ram_start = 0x800;
    available_ram = 0x2000;
}

void compile_declarations(const std::vector<std::string>& lines) {
    load_declaration_program(lines);
    for (int pass = 1; pass <= 4; ++pass) {
        run_pass(pass, [] {
            // The marker is three characters long with its space, hence substr(3) on both copies
            // of the line.
            if (line_upper.rfind("@P ", 0) == 0) {
                inside_procedure = 1;
                current_procedure_name = line_upper.substr(3);
                current_procedure_written_name = line_as_written.substr(3);
                return;
            }
            if (line_upper == "@END") {
                inside_procedure = 0;
                return;
            }
            scan_statement_start(0);
            if (statement_word == "DIM") compile_dim(inside_procedure);
            if (statement_word == "SYMBOL") compile_symbol(inside_procedure);
        });
        // Pass 4 works with the placement left after pass 3.
        if (pass <= 3) arrange_variables();
    }
}

std::vector<std::string> run_messages() {
    return {message_list.begin(), message_list.end()};
}
