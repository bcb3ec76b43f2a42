/*
 * Compiles a fixed set of declarations followed by one statement through four passes and gathers
 * what comes out: lines, member calls, messages and the columns where scanning stopped.
 * run_statement does the work and hands the statement's line to the caller's action;
 * run_expression uses it to compile an expression into a target. The compiler's state is global,
 * so each call loads its program again before the first pass.
 */
#include "support/Expression_fixture.h"

#include "support/Declarations_fixture.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Device_file.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/expr/Operation_record.h"
#include "compiler/expr/Parser.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Dim_statement.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Procedure_records.h"
#include "compiler/symbols/Statement_start.h"
#include "compiler/symbols/Variable_arranger.h"
#include "support/Declarations_fixture.h"
#include "support/Marked_program.h"
#include "support/Symbol_fixture.h"

const std::vector<std::string> expression_declarations{
    "DIM BB1 AS BYTE",
    "DIM BB2 AS BYTE",
    "DIM WW1 AS WORD",
    "DIM WW2 AS WORD",
    "DIM WW3 AS WORD",
    "DIM WW4 AS WORD",
    "DIM DD1 AS DWORD",
    "DIM DD2 AS DWORD",
    "DIM FF1 AS FLOAT",
    "DIM FF2 AS FLOAT",
    "DIM XX1 AS DOUBLE",
    "DIM SBY AS SBYTE",
    "DIM SW AS SWORD",
    "DIM SD AS SDWORD",
    "DIM BT AS BIT",
    "DIM ST AS STRING * 10",
    "DIM ARB[8] AS BYTE",
    "DIM ARW[8] AS WORD",
    "DIM ARD[8] AS DWORD",
    "DIM ARF[8] AS FLOAT",
    "SYMBOL TEN = 10",
    "SYMBOL HALF = 1.5",
    "LBL:",
};

std::vector<std::string> Statement_outcome::comments() const {
    std::vector<std::string> out;
    // rfind from position 0 matches only at the start of the line, so an indented ";" does not
    // count as a comment.
    for (const std::string& line : lines)
        if (line.rfind(";", 0) == 0) out.push_back(line);
    return out;
}

bool Statement_outcome::has_line(const std::string& text) const {
    for (const std::string& line : lines)
        if (line == text) return true;
    return false;
}

namespace {

std::string member_call_text(std::string_view name, const Member_arguments& a) {
    // A call of M with left WW1, right WW2, destination DD1 and all bits 0 reads "M
    // WW1.0,WW2.0,DD1.0".
    return std::string(name) + " " + a.left + "." + std::to_string(a.left_bit) + "," + a.right +
           "." + std::to_string(a.right_bit) + "," + a.dest + "." + std::to_string(a.dest_bit);
}

} // namespace

Statement_outcome run_statement(const std::string& statement, int start_column,
                                const std::function<void()>& action,
                                const std::vector<std::string>& extra_lines) {
    std::vector<std::string> lines = expression_declarations;
    lines.insert(lines.end(), extra_lines.begin(), extra_lines.end());
    lines.push_back(statement);
    load_declaration_program(lines);

    Statement_outcome outcome;
    // The statement is the last line loaded, behind the declarations and the extra lines, and line
    // indices count from 0.
    const int statement_index = static_cast<int>(lines.size()) - 1;
    // The spy stays in place until the function returns and writes into outcome by reference, so
    // outcome has to be declared before it. Recording in pass 4 alone keeps a call that is made in
    // every pass from being listed four times.
    const Member_override spy([&outcome](std::string_view name, const Member_arguments& a) {
        if (current_pass == 4) outcome.members.push_back(member_call_text(name, a));
    });
    for (int pass = 1; pass <= 4; ++pass) {
        run_pass(pass, [&] {
            if (current_line_index != statement_index) {
                scan_statement_start(0);
                // Extra lines are compiled only if they are Dim or Symbol statements; any other
                // line gets no more than the scan of its start.
                if (statement_word == "DIM") compile_dim(0);
                if (statement_word == "SYMBOL") compile_symbol(0);
                return;
            }
            show_expression_parts = 1;
            expression_stack_top = 7;
            scan_pos = start_column;
            passes_running = false;
            action();
            passes_running = true;
            // One entry is added per pass, counted from start_column, so a test can see whether
            // the passes stop at the same place.
            outcome.end_columns.push_back(scan_pos - start_column);
        });
        // No arranging follows pass 4, so its lines are written with the layout left after pass 3.
        if (pass <= 3) arrange_variables();
    }
    outcome.lines.assign(asm_lines.begin(), asm_lines.end());
    const std::string unbuilt_prefix = "    *** Not supported yet: ";
    for (const std::string& message : message_list) {
        // The prefix and the message's last four characters are cut off, which leaves the text
        // between them. Messages without the prefix are kept whole in the other list.
        if (message.rfind(unbuilt_prefix, 0) == 0)
            outcome.unbuilt.push_back(
                message.substr(unbuilt_prefix.size(), message.size() - unbuilt_prefix.size() - 4));
        else
            outcome.messages.push_back(message);
    }
    return outcome;
}

// "X = " is four characters wide, so scanning starts at column 4, on the expression itself. X is
// not scanned and needs no declaration; the result goes to target. The target is looked up inside
// the action, after the pass has compiled the declarations above the statement.
Statement_outcome run_expression(const std::string& expression, Type_code type,
                                 const std::string& target, std::uint8_t bit,
                                 const std::vector<std::string>& extra_lines) {
    // The target is stored by the sign it is declared with, as an assignment's resolved
    // destination is.
    return run_statement(
        "X = " + expression, 4,
        [&] { compile_expression(type, target, bit, find_value(0, target).is_signed); },
        extra_lines);
}
