/*
 * Owns the list of code-memory table lines, which a reset replaces with an empty one; the two
 * compile entry points only pass their names to not_built_yet.
 */
#include "compiler/statements/Lookup_tables.h"

#include "compiler/scan/Diagnostics.h"

TextList lookup_table_lines;

void compile_lookup(std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_lookup");
}

void compile_lookupl(std::uint8_t, std::uint8_t, const std::string&, std::int32_t) {
    not_built_yet("compile_lookupl");
}

void reset_lookup_tables_state() {
    lookup_table_lines = TextList();
}
