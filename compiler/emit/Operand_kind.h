#pragma once
// The kinds of the operands and destinations of an operation: one letter each in the
// operation's combination ("WBW": word left, byte right, word destination) and an
// abbreviation in the generator members' names ("ADD__WD__BT__WD").

#include <cstdint>
#include <optional>
#include <string_view>

enum class Operand_kind : std::uint8_t {
    none, // a type without a kind of its own (64-bit integer, quoted string, label ...)
    B,    // byte
    C,    // constant, as decimal text
    T,    // one bit of a variable, with its bit number
    W,    // word
    D,    // dword
    F,    // float
    X,    // double
    S,    // constant written with a "-": the text is its magnitude
    N,    // constant written with a "~": the text is the value before complementing
    Z,    // string
    A,    // destination only: the result stays in the working registers from W0 on
    // Only in the comparison members' names: no operation of an expression has them.
    J, // destination only: a jump to the arguments' label by their mode ("DS")
    L, // a label
    K, // a string in code memory
};

// The kind's letter; none has none (an empty text).
constexpr std::string_view kind_letter(Operand_kind kind) {
    switch (kind) {
    case Operand_kind::B:
        return "B";
    case Operand_kind::C:
        return "C";
    case Operand_kind::T:
        return "T";
    case Operand_kind::W:
        return "W";
    case Operand_kind::D:
        return "D";
    case Operand_kind::F:
        return "F";
    case Operand_kind::X:
        return "X";
    case Operand_kind::S:
        return "S";
    case Operand_kind::N:
        return "N";
    case Operand_kind::Z:
        return "Z";
    case Operand_kind::A:
        return "A";
    case Operand_kind::none:
    case Operand_kind::J:
    case Operand_kind::L:
    case Operand_kind::K:
        break;
    }
    return "";
}

// The kind a letter names; no kind for any other text.
constexpr std::optional<Operand_kind> kind_of_letter(char letter) {
    for (Operand_kind kind : {Operand_kind::B, Operand_kind::C, Operand_kind::T, Operand_kind::W,
                              Operand_kind::D, Operand_kind::F, Operand_kind::X, Operand_kind::S,
                              Operand_kind::N, Operand_kind::Z, Operand_kind::A})
        if (kind_letter(kind)[0] == letter) return kind;
    return std::nullopt;
}

// The abbreviation in member names; empty for the kinds no member takes in that form (S, N, Z,
// L, K, none).
constexpr std::string_view kind_abbreviation(Operand_kind kind) {
    switch (kind) {
    case Operand_kind::B:
        return "BT";
    case Operand_kind::C:
        return "NM";
    case Operand_kind::T:
        return "BI";
    case Operand_kind::W:
        return "WD";
    case Operand_kind::D:
        return "DW";
    case Operand_kind::F:
        return "FL";
    case Operand_kind::X:
        return "DB";
    case Operand_kind::A:
        return "WR";
    case Operand_kind::J:
        return "DS";
    default:
        break;
    }
    return "";
}
