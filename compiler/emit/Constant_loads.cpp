/*
 * Turns the text of a constant into the instructions that store it in a bit, a byte, a word or a
 * wider destination. A text first becomes a 64-bit pattern, through constant_text_value for
 * integers or float_words and double_words for reals, and is then cut into 16-bit words that
 * load_word_value stores one at a time. The form of each store follows from the destination's
 * address: indirect, odd, W register or plain memory. W0 is the scratch register for values that
 * cannot go straight to their destination, so callers must not keep anything in it across a load.
 * The loaders write nothing unless current_pass is 4.
 */
#include "compiler/emit/Constant_loads.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Bit_emitters.h"
#include "compiler/emit/File_register_emitters.h"
#include "compiler/emit/Instruction_text.h"
#include "compiler/emit/Moves.h"
#include "compiler/scan/Float_constants.h"
#include "compiler/scan/Port_names.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Part_names.h"
#include "compiler/symbols/Symbol_table.h"
#include "platform/Char_class.h"
#include "platform/Number_text.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

namespace {

constexpr std::int32_t indirect = -1;

void load_word_value(std::uint64_t v, const std::string& dst);

// W0 to W15 sit at the byte addresses 0 to 30, two apart, so address / 2 is the register number.
// The cast turns indirect (-1) into 4294967295, which fails the test without a check of its own.
bool is_w_register(std::int32_t address) {
    return static_cast<std::uint32_t>(address) <= 30;
}

std::string decimal(std::uint64_t v) {
    return std::to_string(v);
}

// Casting a double outside the integer's range is undefined in C++, so the range is tested before
// either cast. Negative values come out as two's complement, -2.7 as 0xFFFFFFFFFFFFFFFE; values
// from 2^63 up to 2^64 take the unsigned cast; NaN and anything beyond give 0.
std::uint64_t truncate_to_64_bits(double x) {
    if (std::isnan(x)) return 0;
    if (x >= -9223372036854775808.0 && x < 9223372036854775808.0)
        return static_cast<std::uint64_t>(static_cast<std::int64_t>(x));
    if (x >= 0 && x < 18446744073709551616.0) return static_cast<std::uint64_t>(x);
    return 0;
}

// An optional sign and decimal digits only, read exactly modulo 2^64.
bool read_plain_integer(const std::string& number, std::uint64_t& value) {
    std::size_t i = 0;
    while (i < number.size() && is_blank(number[i])) ++i;
    bool negative = false;
    if (i < number.size() && (number[i] == '+' || number[i] == '-')) negative = number[i++] == '-';
    const std::size_t first_digit = i;
    std::uint64_t v = 0;
    for (; i < number.size() && is_digit(number[i]); ++i)
        v = v * 10 + static_cast<std::uint64_t>(number[i] - '0');
    // A text without digits, or with more than blanks after them as in "12.5", fails and leaves
    // value untouched; constant_text_value then tries it as a double.
    if (i == first_digit) return false;
    for (; i < number.size(); ++i)
        if (!is_blank(number[i])) return false;
    // Unsigned subtraction wraps, so "-1" gives 64 one bits, which the loaders' masks cut to 0xFF
    // or 0xFFFF.
    value = negative ? 0 - v : v;
    return true;
}

std::string latch_or_dst(const std::string& dst) {
    return latch_or_self(dst);
}

// The destination of word k of a wide value; d is the destination's address.
std::string word_part_of(const std::string& dst, std::int32_t d, int k, bool odd_test) {
    // An indirect operand keeps the same text for each word, so only the order of the stores tells
    // the words apart.
    if (d == indirect) return dst;
    // This test precedes the register test, so with odd_test an odd address in the W range also
    // gets suffixes, two H per word: word 1 is dst + "HH".
    if (odd_test && (d & 1) != 0) return dst + std::string(static_cast<std::size_t>(2 * k), 'H');
    // Later words go into the registers that follow: with d = 4, word 1 is "WREG3".
    if (is_w_register(d)) return k == 0 ? dst : "WREG" + std::to_string(d / 2 + k);
    return dst + std::string(static_cast<std::size_t>(2 * k), 'H');
}

// The destinations of the words of a wide value, lowest first.
std::vector<std::string> word_parts(const std::string& dst, int words, bool odd_test) {
    const std::int32_t d = get_operand_address(dst);
    std::vector<std::string> parts;
    for (int k = 0; k < words; ++k) parts.push_back(word_part_of(dst, d, k, odd_test));
    return parts;
}

// Word 0 is the lowest: 0x12345678 gives 0x5678 for k = 0 and 0x1234 for k = 1.
std::uint64_t word_of(std::uint64_t v, int k) {
    return (v >> (16 * k)) & 0xFFFF;
}

void load_words_low_first(std::uint64_t v, const std::vector<std::string>& parts) {
    for (std::size_t k = 0; k < parts.size(); ++k)
        load_word_value(word_of(v, static_cast<int>(k)), parts[k]);
}

void set_or_clear_bit(bool set, const std::string& var, std::uint8_t bit) {
    const std::string target = latch_or_dst(var);
    if (set)
        emit_bset_bit(target, bit);
    else
        emit_bclr_bit(target, bit);
}

// The constant's single-precision pattern, its low word first: the words split_float_constant
// gives, without its byte texts and whole part, which a load does not read.
std::uint64_t float_words(const std::string& value) {
    return std::bit_cast<std::uint32_t>(read_float_prefix(value));
}

std::uint64_t double_words(const std::string& value) {
    // The split leaves its words in the shared double_constant_parts, so they must be gathered
    // before another constant is split. The mask below keeps each word out of the bits of the
    // words above it.
    split_double_constant(value);
    std::uint64_t v = 0;
    for (int k = 0; k < 4; ++k)
        v |= static_cast<std::uint64_t>(
                 double_constant_parts.word_value[static_cast<std::size_t>(k)] & 0xFFFF)
             << (16 * k);
    return v;
}

// Words highest first into a direct destination, lowest first into an indirect one.
void load_words_high_first(std::uint64_t v, const std::string& dst, int words) {
    const std::vector<std::string> parts = word_parts(dst, words, false);
    if (get_operand_address(dst) == indirect) {
        load_words_low_first(v, parts);
        return;
    }
    for (int k = words - 1; k >= 0; --k)
        load_word_value(word_of(v, k), parts[static_cast<std::size_t>(k)]);
}

} // namespace

// Digits alone bypass the double because it holds only 53 significant bits: 9007199254740993 would
// come back as 9007199254740992. A fraction is dropped, so "2.9" gives 2.
std::uint64_t constant_text_value(const std::string& text, bool whole) {
    const std::size_t length = whole ? text.size() : decimal_prefix_length(text);
    std::uint64_t exact = 0;
    if (length > 0 && read_plain_integer(text.substr(0, length), exact)) return exact;
    if (whole) {
        const std::optional<double> value = read_whole_double(text);
        return value ? truncate_to_64_bits(*value) : 0;
    }
    return truncate_to_64_bits(read_double_prefix(text));
}

void load_byte_constant_to_w0(const std::string& value) {
    if (current_pass != 4) return;
    emit_instruction("Mov.b #" + decimal(constant_text_value(value, true) & 0xFF) + ",W0");
}

// The value is cut to its low byte before the form is chosen, so "-1" counts as 255 and takes the
// set form. Zero and 255 need no literal; other values go directly into a W register at an even
// address, or else by way of W0.
void load_byte_constant(const std::string& value, const std::string& dst) {
    if (current_pass != 4) return;
    const std::uint64_t v = constant_text_value(value, true) & 0xFF;
    const std::int32_t d = get_operand_address(dst);
    if (v == 0) {
        emit_clr_f(size_byte, latch_or_dst(dst));
    } else if (v == 255) {
        emit_setm_f(size_byte, latch_or_dst(dst));
    } else if (is_w_register(d) && d % 2 == 0) {
        emit_instruction("Mov.b #" + decimal(v) + "," + w_register_at(d));
    } else {
        // An odd address in the W range also comes this way, since a byte literal can be moved
        // only into the low half of a register.
        emit_instruction("Mov.b #" + decimal(v) + ",W0");
        if (is_port_or_latch_name(dst))
            emit_instruction("Mov.b WREG," + to_latch_register_name(dst));
        else
            move_byte_to_byte("WREG0", dst);
    }
}

namespace {

// A word constant by its value (0 to 0xFFFF), as load_word_constant loads its text.
void load_word_value(std::uint64_t v, const std::string& dst) {
    if (current_pass != 4) return;
    const std::int32_t d = get_operand_address(dst);
    // The indirect case must come first: -1 has its lowest bit set and would otherwise pass for an
    // odd address.
    if (d == indirect) {
        if (v == 0) {
            emit_instruction("Clr.w " + dst);
        } else if (v == 0xFFFF) {
            emit_instruction("Setm.w " + dst);
        } else {
            emit_instruction("Mov.w #" + decimal(v) + ",W0");
            emit_instruction("Mov.w W0," + dst);
        }
    } else if ((d & 1) != 0) {
        // Word instructions need an even address, so the word is stored as two bytes: 0x1234 puts
        // 52 at dst and 18 at dst + "H".
        load_byte_constant(decimal(v & 0xFF), dst);
        load_byte_constant(decimal(v >> 8), dst + "H");
    } else if (is_w_register(d)) {
        // The line laid out from its pieces: the value's digits and the register's name.
        static constexpr std::string_view registers[] = {
            "W0", "W1", "W2",  "W3",  "W4",  "W5",  "W6",  "W7",
            "W8", "W9", "W10", "W11", "W12", "W13", "W14", "W15"};
        // The largest 64-bit value has 20 decimal digits, so the buffer cannot run out.
        char digits[24];
        const char* const end = std::to_chars(digits, digits + sizeof digits, v).ptr;
        // Here d is even and at most 30, so d / 2 stays within the 16 names.
        emit_instruction_of({"Mov.w #", std::string_view(digits, static_cast<std::size_t>(end - digits)),
                             ",", registers[d / 2]});
    } else if (!symbol_exists(dst)) {
        // Nothing is known to store into.
    } else if (v == 0) {
        emit_clr_f(size_word, latch_or_dst(dst));
    } else if (v == 0xFFFF) {
        emit_setm_f(size_word, latch_or_dst(dst));
    } else {
        emit_instruction("Mov.w #" + decimal(v) + ",W0");
        if (is_port_or_latch_name(dst))
            emit_instruction("Mov.w W0," + to_latch_register_name(dst));
        else
            emit_mov(size_word, "W0", dst);
    }
}

} // namespace

// Only the low 16 bits count: "65537" loads 1.
void load_word_constant(const std::string& value, const std::string& dst) {
    if (current_pass != 4) return;
    load_word_value(constant_text_value(value, true) & 0xFFFF, dst);
}

void load_bit_constant(const std::string& value, const std::string& var, std::uint8_t bit) {
    if (current_pass != 4) return;
    if (!symbol_exists(var)) return;
    // Any set bit among the low 32 sets the target, so "2" acts like "1", while "0.5" truncates to
    // 0 and clears it.
    set_or_clear_bit((constant_text_value(value, true) & 0xFFFFFFFF) != 0, var, bit);
}

// For 70000 (0x00011170) in memory, 4464 goes to dst and then 1 to dst + "HH".
void load_dword_constant(const std::string& value, const std::string& dst) {
    if (current_pass != 4) return;
    load_words_low_first(constant_text_value(value, true) & 0xFFFFFFFF, word_parts(dst, 2, true));
}

void load_qword_constant(const std::string& value, const std::string& dst) {
    if (current_pass != 4) return;
    load_words_low_first(constant_text_value(value, true), word_parts(dst, 4, true));
}

void load_float_constant(const std::string& value, const std::string& dst) {
    if (current_pass != 4) return;
    // The two words lowest first, as load_words_low_first loads word_parts, without a list.
    const std::uint64_t v = float_words(value);
    const std::int32_t d = get_operand_address(dst);
    // For 1.0 (0x3F800000) this stores 0 as the low word, and the next line stores 16256 as the
    // high one.
    load_word_value(word_of(v, 0), dst);
    load_word_value(word_of(v, 1), word_part_of(dst, d, 1, false));
}

void load_double_constant(const std::string& value, const std::string& dst) {
    if (current_pass != 4) return;
    load_words_low_first(double_words(value), word_parts(dst, 4, false));
}

// Going through load_byte_constant lets 0 and 255 take their clear and set forms, whereas
// load_byte_constant_to_w0 writes a literal for them too.
void load_real_constant_to_w0(const std::string& value) {
    if (current_pass != 4) return;
    load_byte_constant(decimal(constant_text_value(value, false) & 0xFF), "WREG0");
}

// The fraction goes first, then the bits above the low byte: "300.7" becomes 300 and loads 44.
void load_real_constant_to_byte(const std::string& value, const std::string& dst) {
    if (current_pass != 4) return;
    load_byte_constant(decimal(constant_text_value(value, false) & 0xFF), dst);
}

void load_real_constant_to_word(const std::string& value, const std::string& dst) {
    if (current_pass != 4) return;
    load_word_value(constant_text_value(value, false) & 0xFFFF, dst);
}

void load_real_constant_to_bit(const std::string& value, const std::string& var, std::uint8_t bit) {
    if (current_pass != 4) return;
    // The test comes after truncation, so "0.9" clears the bit and "1.9" sets it; only the low
    // byte of the whole part is looked at.
    set_or_clear_bit((constant_text_value(value, false) & 0xFF) != 0, var, bit);
}

void load_real_constant_to_dword(const std::string& value, const std::string& dst) {
    if (current_pass != 4) return;
    const std::uint64_t v = constant_text_value(value, false) & 0xFFFFFFFF;
    const std::int32_t d = get_operand_address(dst);
    // An indirect destination takes the low word first, a direct one the high word first. For
    // "65538.7" (0x00010002) the direct order is 1 into the high word, then 2 into the low one.
    if (d == indirect) {
        load_word_value(word_of(v, 0), dst);
        load_word_value(word_of(v, 1), dst);
        return;
    }
    const std::string high = is_w_register(d) ? "WREG" + std::to_string(d / 2 + 1) : dst + "HH";
    load_word_value(word_of(v, 1), high);
    load_word_value(word_of(v, 0), dst);
}

void load_float_constant_high_first(const std::string& value, const std::string& dst) {
    if (current_pass != 4) return;
    load_words_high_first(float_words(value), dst, 2);
}

// For 1.0 in memory, 16368 (0x3FF0) goes to dst + "HHHHHH" first, followed by three zero words
// down to dst.
void load_double_constant_high_first(const std::string& value, const std::string& dst) {
    if (current_pass != 4) return;
    load_words_high_first(double_words(value), dst, 4);
}

// The text is never evaluated here, so it may be anything the assembler accepts after "#", and
// there are no short forms for 0 or 0xFFFF as in load_word_value.
void load_immediate_to_word(const std::string& text, const std::string& dst) {
    if (current_pass != 4) return;
    const std::int32_t d = get_operand_address(dst);
    if (d == indirect) {
        emit_instruction("Mov.w #" + text + ",W0");
        emit_instruction("Mov.w W0," + dst);
    } else if (is_w_register(d)) {
        emit_instruction("Mov.w #" + text + "," + w_register_at(d));
    } else {
        emit_instruction("Mov.w #" + text + ",W0");
        if (is_port_or_latch_name(dst))
            emit_instruction("Mov.w W0," + to_latch_register_name(dst));
        else
            emit_mov(size_word, "W0", dst);
    }
}

// The immediate fills only the low word; the high word is cleared, so the result is zero-extended
// and never negative as a signed number.
void load_immediate_to_dword(const std::string& text, const std::string& dst) {
    if (current_pass != 4) return;
    const std::int32_t d = get_operand_address(dst);
    if (d == indirect) {
        emit_instruction("Mov.w #" + text + ",W0");
        emit_instruction("Mov.w W0," + dst);
        // The operand text is repeated unchanged, so this reaches the high word only if the
        // operand itself steps on after the first store.
        emit_instruction("Clr.w " + dst);
    } else if (is_w_register(d)) {
        emit_instruction("Mov.w #" + text + "," + w_register_at(d));
        emit_instruction("Clr.w W" + std::to_string(d / 2 + 1));
    } else {
        emit_instruction("Mov.w #" + text + ",W0");
        emit_mov(size_word, "W0", dst);
        emit_clr_f(size_word, make_dword_part_names_b(dst).word1);
    }
}

// The text has no value known here, so the bit cannot be chosen now; the immediate is loaded into
// W0 and move_word_to_bit derives the bit from it at run time.
void load_immediate_to_bit(const std::string& text, const std::string& var, std::uint8_t bit) {
    if (current_pass != 4) return;
    load_immediate_to_word(text, "WREG0");
    move_word_to_bit("WREG0", var, bit);
}

// Only the low byte of the address is kept: 0x0123 loads 35 (0x23).
void load_address_to_byte(const std::string& name, const std::string& dst) {
    if (current_pass != 4) return;
    load_byte_constant(std::to_string(get_operand_address(name)), dst);
}
