#pragma once
// The string comparison members: equality and inequality of a string variable ("string"), a
// quoted string constant ("code"), a string in code memory at a label ("label") and, against a
// string variable, a numeric constant ("num"). The jump forms "cmpeq_<l>_<r>" and
// "cmpne_<l>_<r>" jump to their label when the strings are equal or unequal; the value forms
// "bool_cmpeq_<l>_<r>" and "bool_cmpne_<l>_<r>" leave 1 or 0 in W0. The strings themselves are
// compared by the library's string comparison routines, which get the two strings in W6 and W4
// (a code-memory string by its table offset, and its page in W7 or W5 when code memory above
// 64K is in use). 32 members in all, one table of rows.

#include "compiler/emit/Member_registry.h"

#include <cstdint>
#include <span>
#include <string_view>

// The operand kinds as the member names spell them.
enum class String_operand : std::uint8_t { string, code, label, num };

// How a row writes its code.
enum class String_compare_shape : std::uint8_t {
    library_call, // the two strings into W6 and W4, then the routine
    forward,      // the member of the exchanged kinds, with the operands exchanged
    constant,     // the string's first character against the constant, and its terminator
};

struct String_compare_row {
    Member_name name;      // "cmpeq_string_code", "bool_cmpne_label_string" ...
    bool equal;            // the relation is "=" (else "<>")
    bool value;            // a value form (else a jump form)
    String_operand left;
    String_operand right;
    String_compare_shape shape;
    // library_call: the routine called and requested; forward: the member called.
    Member_name target;
};

std::span<const String_compare_row> string_compare_rows();

void register_string_compare_members();
