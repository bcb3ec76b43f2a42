/*
 * Compiles a built-in that is the whole value of a destination: the name's keyword code selects a
 * table row, and the row's handler writes the code that fills the destination. The rows are handed
 * in at start and must be there before a lookup. The entry points differ in the table and the
 * signedness they pass on; call_builtin_source lays out the arguments for the handler's shape.
 */
#include "compiler/expr/Builtin_sources.h"

#include "compiler/core/Unfilled_table.h"
#include "compiler/expr/Array_index.h"
#include "compiler/expr/Builtin_calls.h"
#include "compiler/expr/Parser.h"
#include "compiler/scan/Keyword_table.h"
#include "compiler/scan/Scanner.h"

namespace {

// The rows, handed in at start by compiler/shell/State_creation.
std::span<const Builtin_source_row> source_rows;
// Kept apart from the span so that a table handed in empty is told from one that was not handed in
// at all; only the second is reported.
bool source_rows_set = false;

// The first match wins: when two rows list the same code, the earlier one serves it.
const Builtin_source_row* find_row(std::span<const Builtin_source_row> table, int code) {
    for (const Builtin_source_row& row : table)
        if (row.codes.contains(code)) return &row;
    return nullptr;
}

// Merges the lambdas into one visitor. A handler shape added to the variant without a lambda of
// its own stops the build.
template <class... Visitors> struct Overloaded : Visitors... { using Visitors::operator()...; };
template <class... Visitors> Overloaded(Visitors...) -> Overloaded<Visitors...>;

} // namespace

// The span does not own the rows, so their storage must outlive the lookups.
void set_builtin_source_rows(std::span<const Builtin_source_row> rows) {
    source_rows = rows;
    source_rows_set = true;
}

std::span<const Builtin_source_row> builtin_source_table() {
    if (!source_rows_set) report_unfilled_table("built-in source");
    return source_rows;
}

const Builtin_source_row* find_builtin_source(int code) {
    return find_row(builtin_source_table(), code);
}

void call_builtin_source(const Builtin_source_row& row, std::uint8_t dest_signed,
                         Type_code dest_type, const std::string& dest_name, std::int32_t dest_bit) {
    // A row that does not take the sign hands its handler 0, whatever the destination is.
    const std::uint8_t is_signed = row.takes_signed ? dest_signed : 0;
    std::visit(Overloaded{
                   [&](Plain_source_handler h) { h(dest_type, dest_name, dest_bit); },
                   [&](Pair_source_handler h) {
                       // The test is for presence, not value: a mode of 0 still selects this
                       // layout, in which the sign is not passed.
                       if (row.mode)
                           h(*row.mode, dest_type, dest_name, dest_bit);
                       else
                           h(dest_type, is_signed, dest_name, dest_bit);
                   },
                   [&](Signed_source_handler h) {
                       h(row.mode.value_or(0), is_signed, dest_type, dest_name, dest_bit);
                   },
                   [&](Width_source_handler h) { h(0, row.width, dest_type, dest_name, dest_bit); },
                   [&](Signed_width_source_handler h) {
                       h(0, row.width, is_signed, dest_type, dest_name, dest_bit);
                   },
               },
               row.handler);
}

bool compile_function_from_table(std::span<const Builtin_source_row> table, const std::string& name,
                                 std::uint8_t dest_signed, Type_code dest_type,
                                 const std::string& dest_name, std::int32_t dest_bit) {
    // A handler resolves operands and parses indexes of its own; the caller's findings for its
    // destination must survive it.
    const Array_index_kind saved_index_kind = array_index_operand.kind;
    // Copied: the destination's text may live in scanner state that reading the name replaces.
    const std::string destination = dest_name;
    const int code = lookup_keyword(name);
    // The name is read past before the handler runs, so the handler starts at what follows it.
    read_word();
    const Builtin_source_row* row = find_row(table, code);
    if (row) call_builtin_source(*row, dest_signed, dest_type, destination, dest_bit);
    // Restored on both outcomes, whether or not a row was found.
    array_index_operand.kind = saved_index_kind;
    skip_blanks();
    return row != nullptr;
}

bool compile_function_assignment(const std::string& name, std::uint8_t dest_signed,
                                 Type_code dest_type, const std::string& dest_name,
                                 std::int32_t dest_bit) {
    return compile_function_from_table(builtin_source_table(), name, dest_signed, dest_type,
                                       dest_name, dest_bit);
}

bool compile_function_source(const std::string& name, Type_code dest_type,
                             const std::string& dest_name, std::int32_t dest_bit) {
    // The 0 makes the destination count as unsigned.
    return compile_function_assignment(name, 0, dest_type, dest_name, dest_bit);
}

bool is_builtin_function_name(const std::string& name) {
    if (find_builtin_function(name) != nullptr) return true;
    const int code = lookup_keyword(name);
    // A negative code stands for no keyword, so the rows need not be searched.
    if (code < 0) return false;
    for (const Builtin_source_row& row : builtin_source_table())
        if (row.codes.contains(code)) return true;
    return false;
}
