/*
 * Writes the table's name to standard error and ends the program through abort, never returning.
 */
#include "compiler/core/Unfilled_table.h"

#include <cstdio>
#include <cstdlib>

void report_unfilled_table(const char* table_name) {
    std::fprintf(stderr, "internal error: the %s table is called before it is filled "
                         "(create_compile_state)\n", table_name);
    std::abort();
}
