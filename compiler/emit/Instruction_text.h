#pragma once
// One instruction line written from its pieces in a single text: the pieces' lengths are
// added up first, so the line is laid out once rather than through a chain of temporaries.

#include "compiler/core/Output_primitives.h"

#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

inline void emit_instruction_of(std::initializer_list<std::string_view> pieces) {
    std::size_t length = 0;
    for (const std::string_view piece : pieces) length += piece.size();
    std::string line(length, ' ');
    char* at = line.data();
    for (const std::string_view piece : pieces) {
        if (!piece.empty()) std::memcpy(at, piece.data(), piece.size());
        at += piece.size();
    }
    emit_instruction(line);
}
