#pragma once
// The SELECT ... CASE ... ENDSELECT statement.

#include <cstdint>
#include <string>

// SELECT with its CASE, CASE ELSE and ENDSELECT.
void compile_select_statement(std::int32_t line_number, const std::string& file_name,
                              const std::string& break_label, const std::string& continue_label);
