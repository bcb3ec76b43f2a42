#pragma once
// How a family's shapes widen a byte or word operand into a wider result: the unsigned
// families by zero extension, the signed ones by sign extension whatever the operand's
// declared type. A signed family runs the unsigned family's shapes with its own policy
// instead of copying them. Each mover takes the sign the source value holds (a view of a
// variable holds its own, which the variable's declaration does not).

#include <string>

struct Widening_policy {
    void (*byte_to_word)(const std::string& src, const std::string& dst, bool source_signed);
    void (*byte_to_dword)(const std::string& src, const std::string& dst, bool source_signed);
    void (*word_to_dword)(const std::string& src, const std::string& dst, bool source_signed);
    bool sign_extends;
};

extern const Widening_policy zero_extension;
extern const Widening_policy sign_extension;
