#include "compiler/library/Library_line_emitters.h"

#include "compiler/emit/Output_primitives.h"
#include "compiler/shell/Compile_state.h"

#include <array>
#include <charconv>

void lib_emit_line(const std::string& text) {
    library_lines.push_back(lower_case_program_text(text));
}

std::string hex_digits(std::uint32_t value) {
    std::array<char, 8> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value, 16).ptr;
    std::string text(digits.data(), end);
    for (char& c : text)
        if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
    if (text.size() < 4) text.insert(0, 4 - text.size(), '0');
    return text;
}
