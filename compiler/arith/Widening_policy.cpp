#include "compiler/arith/Widening_policy.h"

#include "compiler/emit/Widenings.h"

namespace {

// The unsigned families widen into registers and the members' own destinations, which take
// the source's extension: only the source's sign decides.
void zero_extend_byte_to_word(const std::string& src, const std::string& dst, bool source_signed) {
    move_byte_to_word(src, dst, Move_signs{source_signed, false});
}
void zero_extend_byte_to_dword(const std::string& src, const std::string& dst, bool source_signed) {
    move_byte_to_dword(src, dst, Move_signs{source_signed, false});
}
void zero_extend_word_to_dword(const std::string& src, const std::string& dst, bool source_signed) {
    move_word_to_dword(src, dst, Move_signs{source_signed, false});
}

} // namespace

const Widening_policy zero_extension{zero_extend_byte_to_word, zero_extend_byte_to_dword,
                                     zero_extend_word_to_dword, false};
const Widening_policy sign_extension{move_byte_to_word_signed, move_byte_to_dword_signed,
                                     move_word_to_dword_signed, true};
