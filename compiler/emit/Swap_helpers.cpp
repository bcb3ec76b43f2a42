#include "compiler/emit/Swap_helpers.h"

#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/File_register_emitters.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Push_pop.h"
#include "compiler/emit/Shorthands.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Part_names.h"
#include "compiler/symbols/Symbol_table.h"

#include <initializer_list>
#include <vector>

namespace {

// An operand and the number of bytes it spans.
struct Span {
    const std::string& name;
    int bytes;
};

// Whether any byte of the operand lies in far memory; its bytes are named with "H" letters.
bool reaches_far(const Span& operand) {
    for (int k = 0; k < operand.bytes; ++k)
        if (is_far_address(
                get_operand_address(operand.name + std::string(static_cast<std::size_t>(k), 'H'))))
            return true;
    return false;
}

bool occupies_register(const Span& operand, int n) {
    const std::int32_t address = get_operand_address(operand.name);
    if (address < 0 || address > 30) return false;
    return n >= address / 2 && n <= (address + operand.bytes - 1) / 2;
}

// A register to hold a value across moves that go through far memory: the far forms take W0
// and W1 as pointers and W2 in the far subtract, so from W3 on, past any the operands occupy.
std::string spare_register(std::initializer_list<Span> operands) {
    for (int n = 3; n < 15; ++n) {
        bool taken = false;
        for (const Span& operand : operands)
            if (occupies_register(operand, n)) taken = true;
        if (!taken) return "WREG" + std::to_string(n);
    }
    return "WREG14";
}

using Byte_move = void (*)(const std::string&, const std::string&, Move_signs);

// held's low byte is saved, other moved into held by `move`, the saved byte stored into other.
// The byte is saved in W1, except where the move would overwrite W1: a far store loads its
// pointer there, and a signed byte widened into a dword builds the high word there.
// signs: other's (the source of the move) and held's.
void exchange_through_saved_byte(const std::string& held, int held_bytes, const std::string& other,
                                 Move_signs signs, Byte_move move) {
    const bool w1_overwritten = reaches_far({held, held_bytes}) || reaches_far({other, 1}) ||
                                (held_bytes == 4 && signs.source);
    const std::string saved =
        w1_overwritten ? spare_register({{held, held_bytes}, {other, 1}}) : "WREG1";
    move_byte_to_byte(held, saved);
    move(other, held, signs);
    move_byte_to_byte(saved, other);
}

void byte_to_byte(const std::string& src, const std::string& dst, Move_signs) {
    move_byte_to_byte(src, dst);
}

void byte_to_word(const std::string& src, const std::string& dst, Move_signs signs) {
    move_byte_to_word(src, dst, signs);
}

void byte_to_dword(const std::string& src, const std::string& dst, Move_signs signs) {
    move_byte_to_dword(src, dst, signs);
}

// The bit exchanged with the low byte of an operand through W0 by three exclusive-ors, the
// operand's upper bytes cleared, and the old low byte's bit 0 stored into the bit. A far upper
// byte is cleared through W0, so the old low byte waits in a spare register then.
void exchange_bit_with_low_byte(const std::string& bitvar, std::uint8_t bit, const std::string& low,
                                int bytes, const std::vector<std::string>& upper_bytes) {
    move_bit_to_w0(bitvar, bit);
    emit_xor_f(size_byte, low);
    emit_xor_f_to_wreg(size_byte, low, "WREG");
    emit_xor_f(size_byte, low);
    bool far_clear = false;
    for (const std::string& upper : upper_bytes)
        if (is_far_address(get_operand_address(upper))) far_clear = true;
    std::string old_byte = "WREG0";
    if (far_clear) {
        old_byte = spare_register({{low, bytes}, {bitvar, 2}});
        move_byte_to_byte("WREG0", old_byte);
    }
    for (const std::string& upper : upper_bytes) emit_byte_clr(upper);
    move_byte_to_bit(old_byte, bitvar, bit);
}

} // namespace

void emit_swap_byte_byte(const std::string& a, const std::string& b) {
    exchange_through_saved_byte(a, 1, b, {}, byte_to_byte);
}

void emit_swap_byte_bit(const std::string& byte, const std::string& bitvar, std::uint8_t bit) {
    exchange_bit_with_low_byte(bitvar, bit, byte, 1, {});
}

void emit_swap_byte_word(const std::string& byte, bool byte_signed, const std::string& word,
                         bool word_signed) {
    exchange_through_saved_byte(word, 2, byte, {byte_signed, word_signed}, byte_to_word);
}

void emit_swap_byte_dword(const std::string& byte, bool byte_signed, const std::string& dword,
                          bool dword_signed) {
    exchange_through_saved_byte(dword, 4, byte, {byte_signed, dword_signed}, byte_to_dword);
}

void emit_swap_bit_byte(const std::string& bitvar, std::uint8_t bit, const std::string& byte) {
    emit_swap_byte_bit(byte, bitvar, bit);
}

void emit_swap_bit_bit(const std::string& a, std::uint8_t abit, const std::string& b,
                       std::uint8_t bbit) {
    move_bit_to_byte(a, abit, "WREG1");
    move_bit_to_bit(b, bbit, a, abit);
    move_byte_to_bit("WREG1", b, bbit);
}

void emit_swap_bit_word(const std::string& bitvar, std::uint8_t bit, const std::string& word) {
    const std::string high = make_high_byte_name_b(word);
    exchange_bit_with_low_byte(bitvar, bit, word, 2, {high});
}

void emit_swap_bit_dword(const std::string& bitvar, std::uint8_t bit, const std::string& dword) {
    const Dword_part_names parts = make_dword_part_names_a(dword);
    exchange_bit_with_low_byte(bitvar, bit, dword, 4, {parts.byte1, parts.word1, parts.byte3});
}

void emit_swap_word_byte(const std::string& word, bool word_signed, const std::string& byte,
                         bool byte_signed) {
    emit_swap_byte_word(byte, byte_signed, word, word_signed);
}

void emit_swap_word_bit(const std::string& word, const std::string& bitvar, std::uint8_t bit) {
    emit_swap_bit_word(bitvar, bit, word);
}

void emit_swap_word_word(const std::string& a, const std::string& b) {
    emit_push_word(a);
    move_word_to_word(b, a);
    emit_pop_word(b);
}

// The dword takes the word widened as an assignment widens it, by the sign of either.
void emit_swap_word_dword(const std::string& word, bool word_signed, const std::string& dword,
                          bool dword_signed) {
    emit_push_word(dword);
    move_word_to_dword(word, dword, {word_signed, dword_signed});
    emit_pop_word(word);
}

void emit_swap_dword_byte(const std::string& dword, bool dword_signed, const std::string& byte,
                          bool byte_signed) {
    emit_swap_byte_dword(byte, byte_signed, dword, dword_signed);
}

void emit_swap_dword_bit(const std::string& dword, const std::string& bitvar, std::uint8_t bit) {
    emit_swap_bit_dword(bitvar, bit, dword);
}

void emit_swap_dword_word(const std::string& dword, bool dword_signed, const std::string& word,
                          bool word_signed) {
    emit_swap_word_dword(word, word_signed, dword, dword_signed);
}

void emit_swap_dword_dword(const std::string& a, const std::string& b) {
    emit_swap_word_word(a, b);
    emit_swap_word_word(a + "HH", b + "HH");
}

void emit_swap_dword_dword_2(const std::string& a, const std::string& b) {
    emit_swap_dword_dword(a, b);
}

void emit_swap_qword_qword(const std::string& a, const std::string& b) {
    const Quad_part_names a_parts = make_quad_part_names_b(a);
    const Quad_part_names b_parts = make_quad_part_names_b(b);
    emit_swap_word_word(a, b);
    emit_swap_word_word(a_parts.word1, b_parts.word1);
    emit_swap_word_word(a_parts.word2, b_parts.word2);
    emit_swap_word_word(a_parts.word3, b_parts.word3);
}

void emit_swap_double_double(const std::string& a, const std::string& b) {
    emit_swap_qword_qword(a, b);
}
