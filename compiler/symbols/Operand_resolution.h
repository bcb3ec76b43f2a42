#pragma once
// Operand resolution: an operand text (a name, a part or bit of one, a number, a float
// constant, a quoted string, an indirect register operand, a label) into the current symbol.

#include "compiler/symbols/Value_record.h"

#include <cstdint>
#include <string>
#include <string_view>

// The value the text names; a missing name is reported when report_missing is 1, and leaves
// nothing found. Cast and bit-range errors are reported in pass 3.
Value_record resolve_value(std::uint8_t report_missing, const std::string& text);
Value_record resolve_value_in_pass(std::uint8_t report_missing, int report_pass,
                                   const std::string& text);
// resolve_value where a name not found is taken as of missing_type (and a part or bit of it
// as that type's part or bit).
Value_record resolve_value_or(Type_code missing_type, std::uint8_t report_missing,
                              const std::string& text);
// resolve_value, and all_found true when every name the resolution looked up was found.
Value_record resolve_value_found(std::uint8_t report_missing, const std::string& text,
                                 bool& all_found);
// The type of the value resolve_value gives, for a reader that needs no more of it (and of
// its text, when asked for): the pre-scan, which reads every operand.
Type_code resolve_value_type(std::uint8_t report_missing, const std::string& text,
                             std::string* value_text = nullptr);
// resolve_value and resolve_value_found for a hot reader: the value stays the lookup's own, and
// holds until the next lookup of a value, so that the reader copies only what it reads.
const Value_record& resolve_value_in_place(std::uint8_t report_missing, const std::string& text);
const Value_record& resolve_value_found_in_place(std::uint8_t report_missing,
                                                 const std::string& text, bool& all_found);

// check_label(0, name): the operand resolution's answer, kept while the tables stay the same.
bool is_label_name(const std::string& name);
// short_name_rule_renames(name) as the resolution worked it out, when the name is the one it
// resolved last and the tables, the pass and the status bits are as they were then; false
// (and renamed untouched) otherwise.
bool last_resolved_rule_answer(std::string_view name, bool& renamed);

// Looks a name up (the procedure-local form first): the value of its record, nothing found
// when there is none.
Value_record find_value(std::uint8_t report_missing, const std::string& name);
Value_record find_value_in_pass(std::uint8_t report_missing, int report_pass,
                                const std::string& name);

// The register-file address of an operand: W0..W15 give 0..30, an indirect "[W", "[-" or "[+"
// operand -1, any other "[" text 0, a symbol its address, an unknown name 0.
std::int32_t get_operand_address(const std::string& text);
// Outside the near data space: 0x2000 <= address < 0xFFFFFF, taken as unsigned.
bool is_far_address(std::int32_t address);
// "W<n>" for "WREG<n>" or "W<n>" (n 0 to 15), else "".
std::string get_w_register_name(const std::string& name);
