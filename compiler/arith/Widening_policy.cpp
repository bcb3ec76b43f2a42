#include "compiler/arith/Widening_policy.h"

#include "compiler/emit/Widenings.h"

const Widening_policy zero_extension{move_byte_to_word, move_byte_to_dword, move_word_to_dword,
                                     false};
const Widening_policy sign_extension{move_byte_to_word_signed, move_byte_to_dword_signed,
                                     move_word_to_dword_signed, true};
