#pragma once
// One instruction line written from its pieces in a single text, indented as emit_instruction
// indents it: the pieces' lengths are added up first, so the line is laid out once rather than
// through a chain of temporaries, and handed on without another copy.

#include "compiler/core/Output_primitives.h"

#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

inline void emit_instruction_of(std::initializer_list<std::string_view> pieces) {
    constexpr std::size_t indent = 4;
    std::size_t length = indent;
    for (const std::string_view piece : pieces) length += piece.size();
    std::string line(length, ' ');
    char* at = line.data() + indent;
    for (const std::string_view piece : pieces) {
        if (!piece.empty()) std::memcpy(at, piece.data(), piece.size());
        at += piece.size();
    }
    emit_line(std::move(line));
}
