#pragma once
// The IF statement in its block and single-line forms.

#include <cstdint>
#include <string>

// IF with THEN, ELSEIF, ELSE and ENDIF; the labels go on to the body.
void compile_if_statement(std::int32_t line_number, const std::string& file_name,
                          const std::string& break_label, const std::string& continue_label);
