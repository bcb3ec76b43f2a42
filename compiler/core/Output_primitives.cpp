#include "compiler/core/Output_primitives.h"

#include "compiler/core/Compile_state.h"
#include "platform/Char_class.h"

#include <array>

namespace {

// What the lowering does at a character outside a quoted span: nothing for most, and the
// characters that it lowers, or that open a span or a character constant.
enum Lowering_class : unsigned char { plain, capital, quote, apostrophe };

constexpr std::array<Lowering_class, 256> lowering_classes = [] {
    std::array<Lowering_class, 256> classes{};
    for (char c = 'A'; c <= 'Z'; ++c) classes[static_cast<unsigned char>(c)] = capital;
    classes[static_cast<unsigned char>('"')] = quote;
    classes[static_cast<unsigned char>('\'')] = apostrophe;
    return classes;
}();

} // namespace

// One walk over the text: the plain characters are passed in a tight loop, and a quoted span
// or character constant is stepped over whole.
void lower_case_program_text_in_place(std::string& out) {
    char* const text = out.data();
    const std::size_t size = out.size();
    std::size_t i = 0;
    for (;;) {
        while (i < size && lowering_classes[static_cast<unsigned char>(text[i])] == plain) ++i;
        if (i == size) return;
        switch (lowering_classes[static_cast<unsigned char>(text[i])]) {
        case capital:
            text[i] = static_cast<char>(text[i] + ('a' - 'A'));
            ++i;
            break;
        case quote:
            // Up to the closing quote; an escaped character, a quote among them, stays inside
            // the string, and a span left open runs to the end.
            for (++i; i < size;) {
                if (text[i] == '\\' && i + 1 < size) {
                    i += 2;
                } else if (text[i] == '"') {
                    ++i;
                    break;
                } else {
                    ++i;
                }
            }
            break;
        default:
            // A character constant ('Z or 'Z'): its value is the character as written. An
            // apostrophe that ends the text is passed.
            if (i + 1 < size) {
                ++i;
                if (i + 1 < size && text[i + 1] == '\'') ++i;
            }
            ++i;
            break;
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
