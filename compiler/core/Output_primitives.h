#pragma once
// The four ways a line enters the program text. Text is added in pass 4 only, lower-cased as
// it is added; whatever passes 1 to 3 write is dropped here.

#include <string>

// Four blanks and the lower-cased instruction.
void emit_instruction(const std::string& text);
// A complete line, lower-cased, as given.
void emit_line(const std::string& text);
void emit_line(std::string&& text);
// A line its writer has lower-cased as emit_line would, kept as it is.
void emit_lowered_line(std::string&& text);
void emit_directive_line(const std::string& text);
void emit_directive_line(std::string&& text);
// "<name>:"; a blank name writes nothing.
void emit_label(const std::string& name);

// What an optimiser pass is told of the text it is handed: lower-cased throughout by the pass
// before it, or as it stands (the library's lines, a text a test wrote).
enum class Text_case { as_given, lowered };

// Lowers the letters A to Z, except inside a double-quoted span and in a character constant
// ('Z or 'Z'), whose letters stay as written.
std::string lower_case_program_text(const std::string& text);
// The same, on the text itself, in one walk over it.
void lower_case_program_text_in_place(std::string& text);
