#pragma once
// One instruction line written from its pieces in a single text, indented as emit_instruction
// indents it: the pieces' lengths are added up first, so the line is laid out once rather than
// through a chain of temporaries, and handed on without another copy. The pieces are lowered
// as they are copied, as emit_line lowers a text that holds no quote or apostrophe; a line
// that holds one goes through emit_line's lowering instead.

#include "compiler/core/Compile_state.h"
#include "compiler/core/Output_primitives.h"

#include <array>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace instruction_text {

// Each character lowered as the program text is outside a quoted span ('A' to 'Z' take the
// 0x20 bit, every other character stays), and whether it opens a span or a character constant.
struct Lowered_char {
    char lowered;
    bool opens_span;
};

inline constexpr std::array<Lowered_char, 256> lowered_chars = [] {
    std::array<Lowered_char, 256> chars{};
    for (int c = 0; c < 256; ++c)
        chars[static_cast<std::size_t>(c)] = {
            static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c),
            c == '"' || c == '\''};
    return chars;
}();

} // namespace instruction_text

inline void emit_instruction_of(std::initializer_list<std::string_view> pieces) {
    // Only the last pass keeps the text.
    if (current_pass != 4) return;
    constexpr std::size_t indent = 4;
    std::size_t length = indent;
    for (const std::string_view piece : pieces) length += piece.size();
    std::string line(length, ' ');
    char* at = line.data() + indent;
    bool opens_span = false;
    for (const std::string_view piece : pieces)
        for (const char c : piece) {
            const instruction_text::Lowered_char& entry =
                instruction_text::lowered_chars[static_cast<unsigned char>(c)];
            *at++ = entry.lowered;
            opens_span |= entry.opens_span;
        }
    if (!opens_span) {
        emit_lowered_line(std::move(line));
        return;
    }
    at = line.data() + indent;
    for (const std::string_view piece : pieces) {
        if (!piece.empty()) std::memcpy(at, piece.data(), piece.size());
        at += piece.size();
    }
    emit_line(std::move(line));
}
