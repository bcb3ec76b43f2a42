#include "compiler/core/Output_primitives.h"

#include "compiler/core/Compile_state.h"
#include "platform/Char_class.h"

#include <array>
#include <cstdint>
#include <cstring>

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

constexpr std::uint64_t every_byte(unsigned char c) {
    return std::uint64_t{c} * 0x0101010101010101ULL;
}

// Whether one of the eight bytes equals c.
constexpr bool holds_byte(std::uint64_t word, unsigned char c) {
    const std::uint64_t v = word ^ every_byte(c);
    return ((v - every_byte(1)) & ~v & every_byte(0x80)) != 0;
}

// Lowers eight bytes that hold no quote or apostrophe: a byte from 'A' to 'Z' takes the 0x20
// bit, every other byte (those above 0x7F among them) stays as it is. Each byte's sums stay
// below 0x100, so no carry reaches its neighbour.
constexpr std::uint64_t lowered_word(std::uint64_t word) {
    const std::uint64_t low7 = word & every_byte(0x7F);
    const std::uint64_t from_a = low7 + every_byte(0x80 - 'A');
    const std::uint64_t past_z = low7 + every_byte(0x80 - 'Z' - 1);
    const std::uint64_t capitals = from_a & ~past_z & ~word & every_byte(0x80);
    return word | (capitals >> 2);
}

} // namespace

// One walk over the text: eight plain characters or capitals at a time where no quote or
// apostrophe is among them, the rest a character at a time, and a quoted span or character
// constant is stepped over whole.
void lower_case_program_text_in_place(std::string& out) {
    char* const text = out.data();
    const std::size_t size = out.size();
    std::size_t i = 0;
    for (;;) {
        while (i + 8 <= size) {
            std::uint64_t word;
            std::memcpy(&word, text + i, 8);
            if (holds_byte(word, '"') || holds_byte(word, '\'')) break;
            const std::uint64_t lowered = lowered_word(word);
            if (lowered != word) std::memcpy(text + i, &lowered, 8);
            i += 8;
        }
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

void emit_lowered_line(std::string&& text) {
    if (current_pass != 4) return;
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
