#pragma once
// Absolute transfers of control, and branches on one bit. With the optimiser on, a bit branch
// is written as a marker line that the optimiser later turns into the shortest form.

#include <cstdint>
#include <string>

// Empty hooks around the lines of the macro interface and some directives.
void do_nothing_before_line();
void do_nothing_after_line();

void emit_call(const std::string& routine);
void emit_goto(const std::string& label);
void emit_call_line(const std::string& routine);
void emit_goto_line(const std::string& label);

// The marker "    NOP;__USE__TGOTO <when_set>,<var>,<bit>,<label>".
std::string tgoto_marker(std::uint8_t when_set, const std::string& var, std::uint8_t bit,
                         const std::string& label);

// Transfers to label when var.bit is set (when_set not 0) or clear.
void emit_branch_on_bit(std::uint8_t when_set, const std::string& var, std::uint8_t bit,
                        const std::string& label);
void emit_goto_on_bit(std::uint8_t when_set, const std::string& var, std::uint8_t bit,
                      const std::string& label);
