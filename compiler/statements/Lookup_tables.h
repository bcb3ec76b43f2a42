#pragma once
// LOOKUP and LOOKUPL value tables in code memory.

#include "platform/Text_list.h"

#include <cstdint>
#include <string>

// LOOKUP index, [constant, ...], variable; the statement form reads its own destination.
void compile_lookup(std::uint8_t in_expression, std::uint8_t destination_type,
                    const std::string& destination_name, std::int32_t destination_bit);
// LOOKUPL index, [value, ...], variable.
void compile_lookupl(std::uint8_t in_expression, std::uint8_t destination_type,
                     const std::string& destination_name, std::int32_t destination_bit);

// The label and value lines of the code-memory tables of LOOKUP, LOOKUPL, LOOKDOWN and
// LOOKDOWNL, written by the library after the math-error handler. Emptied at every pass start.
extern TextList lookup_table_lines;

void reset_lookup_tables_state();
