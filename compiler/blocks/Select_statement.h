#pragma once
// The SELECT ... CASE ... ENDSELECT statement.

#include "compiler/symbols/Value_record.h"

#include <cstdint>
#include <string>

// SELECT with its CASE, CASE ELSE and ENDSELECT.
void compile_select_statement(std::int32_t line_number, const std::string& file_name,
                              const std::string& break_label, const std::string& continue_label);

// Reads the selector (flag 0) or one CASE value (flag 1) at the scan position into its value
// (text, type, bit number in aux, sign; a constant's minus), computing into an expression
// temporary whatever is more than a plain variable or constant; false after its error. The
// temporaries stay taken: the caller gives a value's back after its test, so that every value of a
// statement uses the same ones, and keeps the selector's to the end.
bool parse_case_operand(std::uint8_t flag, Value_record& value);
