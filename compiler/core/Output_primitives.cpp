#include "compiler/core/Output_primitives.h"

#include "compiler/core/Compile_state.h"
#include "platform/Char_class.h"

#include <algorithm>

void lower_case_program_text_in_place(std::string& out) {
    if (std::none_of(out.begin(), out.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) return;
    bool quoted = false;
    for (std::size_t i = 0; i < out.size(); ++i) {
        char& c = out[i];
        if (quoted) {
            if (c == '\\' && i + 1 < out.size())
                ++i; // an escaped character, a quote among them, stays inside the string
            else if (c == '"')
                quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == '\'' && i + 1 < out.size()) {
            // A character constant ('Z or 'Z'): its value is the character as written.
            ++i;
            if (i + 1 < out.size() && out[i + 1] == '\'') ++i;
        } else if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c + ('a' - 'A'));
        }
    }
}

std::string lower_case_program_text(const std::string& text) {
    std::string out = text;
    lower_case_program_text_in_place(out);
    return out;
}

namespace {

// Four blanks and the text in one string, lower-cased: the blanks change no quoting.
std::string indented_lower_case(const std::string& text) {
    std::string line;
    line.reserve(text.size() + 4);
    line.append("    ").append(text);
    lower_case_program_text_in_place(line);
    return line;
}

} // namespace

void emit_instruction(const std::string& text) {
    if (current_pass != 4) return;
    asm_lines.push_back(indented_lower_case(text));
}

void emit_line(const std::string& text) {
    if (current_pass != 4) return;
    asm_lines.push_back(lower_case_program_text(text));
}

void emit_line(std::string&& text) {
    if (current_pass != 4) return;
    lower_case_program_text_in_place(text);
    asm_lines.push_back(std::move(text));
}

void emit_directive_line(const std::string& text) {
    emit_line(text);
}

void emit_directive_line(std::string&& text) {
    emit_line(std::move(text));
}

void emit_label(const std::string& name) {
    if (current_pass != 4) return;
    if (is_blank_or_control_text(name)) return;
    std::string line;
    line.reserve(name.size() + 1);
    line.append(name);
    lower_case_program_text_in_place(line);
    line.push_back(':');
    asm_lines.push_back(std::move(line));
}
