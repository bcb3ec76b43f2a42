#pragma once
// Runs one statement's value side the way a statement compiler does: a short program of
// declarations and the statement line go through passes 1 to 4, and an action (compiling an
// expression, loading an operand ...) runs at the statement's scan position in every pass,
// with spies in place of the generator members.

#include "compiler/symbols/Symbol_table.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The declarations every run starts with: bytes BB1 BB2, words WW1 to WW4, dwords DD1 DD2,
// floats FF1 FF2, double XX1, signed SBY SW SD, bit BT, string ST, arrays ARB ARW ARD ARF,
// constants TEN (10) and HALF (1.5), and the label LBL.
extern const std::vector<std::string> expression_declarations;

struct Statement_outcome {
    std::vector<std::string> lines;    // the program text of pass 4, as stored (lower-cased)
    std::vector<std::string> messages; // the run's messages, but for the two kinds below
    // The placeholders of units not built yet that the action reached, by name. While the
    // action runs they are listed once per name without stopping the line (as outside the
    // passes), so that the action's own messages and the rest of its line still show.
    std::vector<std::string> unbuilt;
    // The members called in pass 4, "NAME left,right,dest" with the texts passed (bit numbers
    // after a "." where the kind takes one).
    std::vector<std::string> members;
    // scan_pos after the action in each pass, counted from the start column.
    std::vector<int> end_columns;

    // The lines that are comments ("; ..."), in order.
    std::vector<std::string> comments() const;
    // True when some line of pass 4 is the text (compared as stored).
    bool has_line(const std::string& text) const;
};

// Runs the action on the statement (the program's last line) with scan_pos at the start
// column, expression_stack_top at 7 and show_expression_parts on. extra_lines come after
// the standard declarations.
Statement_outcome run_statement(const std::string& statement, int start_column,
                                const std::function<void()>& action,
                                const std::vector<std::string>& extra_lines = {});

// "X = <expression>" compiled into the target with compile_expression.
Statement_outcome run_expression(const std::string& expression, Type_code type,
                                 const std::string& target, std::uint8_t bit = 0,
                                 const std::vector<std::string>& extra_lines = {});
