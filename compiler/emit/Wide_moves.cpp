/*
 * Copies 32- and 64-bit values between registers, variables and indirect operands, and converts
 * between integers, floats and doubles. The plain copies end in copy_words_at, which picks the
 * instructions from the two operand addresses. The conversions load the source from W0 upwards,
 * call a library routine and store the result from W0, so they overwrite the low registers. A
 * routine is requested in every pass, but its call is emitted only in pass 4. Narrowing keeps the
 * low part, and widening an integer fills the upper half with zeros or with the sign.
 */
#include "compiler/emit/Wide_moves.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Instruction_text.h"
#include "compiler/emit/Moves.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Symbol_table.h"

namespace {

// An operand with this address is used as its own text for every word, so the text itself has to
// advance the pointer.
constexpr std::int32_t indirect = -1;

bool is_w_register(std::int32_t address) {
    return static_cast<std::uint32_t>(address) <= 30;
}
// Mov.d needs an even-numbered first register, which means an address divisible by 4: W2 at 4
// qualifies, W1 at 2 does not.
bool is_aligned_pair(std::int32_t address) {
    return is_w_register(address) && address % 4 == 0;
}
bool is_even_register(std::int32_t address) {
    return is_w_register(address) && address % 2 == 0;
}

// Two bytes of address make one register, so address 4 with k = 1 gives W3.
std::string w(std::int32_t address, int k) {
    return "W" + std::to_string(address / 2 + k);
}

// The same name as a view of a fixed table, for the copies' lines: no text is built for it.
std::string_view w_name(std::int32_t address, int k) {
    static constexpr std::string_view names[] = {
        "W0",  "W1",  "W2",  "W3",  "W4",  "W5",  "W6",  "W7",  "W8",  "W9",  "W10",
        "W11", "W12", "W13", "W14", "W15", "W16", "W17", "W18", "W19", "W20", "W21"};
    // The highest index asked for is 30 / 2 + 3 = 18, inside the table of 22 names.
    return names[static_cast<std::size_t>(address / 2 + k)];
}

bool is_indirect_text(const std::string& text) {
    return !text.empty() && text[0] == '[';
}

// Word k of a variable named by its text: the name and k pairs of "H".
std::string suffix_part(const std::string& name, int k) {
    return name + std::string(static_cast<std::size_t>(2 * k), 'H');
}

// The "H" pairs that name word k of a variable, as suffix_part writes them.
std::string_view high_pairs(int k) {
    // Six letters reach word 3, the top of a 64-bit value. A larger k would be clipped to the name
    // of word 3.
    static constexpr std::string_view pairs = "HHHHHH";
    return pairs.substr(0, static_cast<std::size_t>(2 * k));
}

// The high parts are appended to their operands, so "x" with "HH" is written as xHH without
// building a string.
void mov_w(std::string_view from, std::string_view to, std::string_view from_high = {},
           std::string_view to_high = {}) {
    emit_instruction_of({"Mov.w ", from, from_high, ",", to, to_high});
}
void mov_d(std::string_view from, std::string_view to) {
    emit_instruction_of({"Mov.d ", from, ",", to});
}

// Copies `words` words from src to dst, lowest first unless registers overlap, by the
// register, indirect and variable forms that the 32- and 64-bit copies share; s and d are
// their addresses.
void copy_words_at(const std::string& src, std::int32_t s, const std::string& dst, std::int32_t d,
                   int words) {
    // words is 2 or 4 here, so it always splits into whole pairs.
    const int pairs = words / 2;
    if (s == indirect) {
        if (is_aligned_pair(d)) {
            // One Mov.d reads two words and moves the pointer past both, so half as many lines are
            // needed as with Mov.w.
            for (int p = 0; p < pairs; ++p) mov_d(src, w_name(d, 2 * p));
        } else if (is_even_register(d)) {
            for (int k = 0; k < words; ++k) mov_w(src, w_name(d, k));
        } else {
            // An indirect destination repeats its text as the source does, while a variable needs
            // the suffix of each word.
            for (int k = 0; k < words; ++k)
                move_word_to_word(src, k == 0 || is_indirect_text(dst) ? dst : suffix_part(dst, k));
        }
    } else if (d == indirect) {
        if (is_aligned_pair(s)) {
            for (int p = 0; p < pairs; ++p) mov_d(w_name(s, 2 * p), dst);
        } else if (is_even_register(s)) {
            for (int k = 0; k < words; ++k) mov_w(w_name(s, k), dst);
        } else {
            for (int k = 0; k < words; ++k)
                move_word_to_word(k == 0 || is_indirect_text(src) ? src : suffix_part(src, k), dst);
        }
    } else if (s == d) {
        // The same value: nothing to copy.
    } else if (is_w_register(s) && is_w_register(d)) {
        // A destination that overlaps the source from above is written highest first, so
        // that no word is overwritten before it is read.
        const bool downwards = d > s && d < s + 2 * words;
        // Copying W0 to W3 into W2 to W5 has s = 0 and d = 4, below 0 + 8, so W2 and W3 move to W4
        // and W5 before W0 and W1 overwrite them.
        if (is_aligned_pair(s) && is_aligned_pair(d)) {
            for (int i = 0; i < pairs; ++i) {
                const int p = downwards ? pairs - 1 - i : i;
                mov_d(w_name(s, 2 * p), w_name(d, 2 * p));
            }
        } else {
            // Copying W1 and W2 into W2 and W3 goes downwards as well: W2 to W3 first, then W1 to
            // W2.
            for (int i = 0; i < words; ++i) {
                const int k = downwards ? words - 1 - i : i;
                mov_w(w_name(s, k), w_name(d, k));
            }
        }
    } else if (is_w_register(s)) {
        for (int k = 0; k < words; ++k) mov_w(w_name(s, k), dst, {}, high_pairs(k));
    } else if (is_w_register(d)) {
        for (int k = 0; k < words; ++k) mov_w(src, w_name(d, k), high_pairs(k));
    } else {
        // The processor has no direct move between two named variables, so each word is left to
        // move_word_to_word.
        for (int k = 0; k < words; ++k) move_word_to_word(suffix_part(src, k), suffix_part(dst, k));
    }
}

void copy_words(const std::string& src, const std::string& dst, int words) {
    const std::int32_t s = get_operand_address(src);
    copy_words_at(src, s, dst, get_operand_address(dst), words);
}

// Only bit 0 of the integer result reaches the bit: 3.0 stores 1 and 2.0 stores 0.
void convert_to_bit(Register_move load_source, const std::string& src, const std::string& routine,
                    const std::string& var, std::uint8_t bit) {
    call_library_routine(routine);
    if (current_pass != 4) return;
    load_source(src, "WREG0");
    emit_call(routine);
    move_byte_to_bit("WREG0", var, bit);
}

} // namespace

// A register operand at address 4 with k = 1 gives WREG3, and a variable x with k = 2 gives xHHHH.
// An indirect operand keeps its text because its pointer does the stepping.
std::string word_part(const std::string& operand, int k) {
    const std::int32_t address = get_operand_address(operand);
    if (k == 0 || address == indirect) return operand;
    if (is_w_register(address)) return "WREG" + std::to_string(address / 2 + k);
    return operand + std::string(static_cast<std::size_t>(2 * k), 'H');
}

// Records that the routine is needed and emits no call. Callers run it before testing the pass, so
// that the request is also made in passes that write no code.
void call_library_routine(const std::string& routine) {
    request_library_routine(routine);
}

// Expects a signed dword in W0 and W1 and overwrites W2 and W3. The shift by 15 spreads the sign
// over a word: 0x8000 gives 0xFFFF and 0x7FFF gives 0. It does not test the pass, so the caller
// must.
void store_sign_extended_w0_to_qword(const std::string& dst) {
    emit_instruction("Asr.w W1,#15,W2");
    emit_instruction("Mov.w W2,W3");
    move_qword_to_qword("WREG0", dst);
}

void move_dword_to_dword(const std::string& src, const std::string& dst) {
    if (current_pass == 4) copy_words(src, dst, 2);
}

void move_float_to_float(const std::string& src, const std::string& dst) {
    move_dword_to_dword(src, dst);
}

// For callers that already know the addresses. They must be the ones get_operand_address gives for
// the same texts, since the choice of instructions rests on them.
void move_float_to_float_at(const std::string& src, std::int32_t src_address,
                            const std::string& dst, std::int32_t dst_address) {
    if (current_pass == 4) copy_words_at(src, src_address, dst, dst_address, 2);
}

void move_qword_to_qword(const std::string& src, const std::string& dst) {
    if (current_pass == 4) copy_words(src, dst, 4);
}

void move_double_to_double(const std::string& src, const std::string& dst) {
    move_qword_to_qword(src, dst);
}

void move_dword_to_byte_in_w0(const std::string& src) {
    if (current_pass != 4) return;
    if (get_operand_address(src) == indirect) {
        move_word_to_word(src, "WREG0");
        // W15 is the stack pointer and points at the next free word, so a write there without
        // stepping it discards the value and leaves the stack as it was.
        mov_w(src, "[W15]"); // step the pointer over the high word
    } else {
        // The low byte comes first in memory, so the dword's own name already reaches it.
        move_byte_to_byte(src, "WREG0");
    }
}

void move_dword_to_byte(const std::string& src, const std::string& dst) {
    if (current_pass != 4) return;
    if (get_operand_address(src) == indirect) {
        move_word_to_byte(src, dst);
        mov_w(src, "[W15]");
    } else {
        move_byte_to_byte(src, dst);
    }
}

void move_dword_to_word(const std::string& src, const std::string& dst) {
    if (current_pass != 4) return;
    move_word_to_word(src, dst);
    // The low word has been read by now. The second read keeps the pointer in step for whatever
    // follows the dword.
    if (get_operand_address(src) == indirect) mov_w(src, "[W15]");
}

void move_dword_to_bit(const std::string& src, const std::string& var, std::uint8_t bit) {
    if (current_pass != 4) return;
    if (get_operand_address(src) == indirect) {
        // The low word is held in W0 while its bit is stored, so W0 is overwritten on this path.
        mov_w(src, "W0");
        move_word_to_bit("WREG0", var, bit);
        mov_w(src, "[W15]");
    } else {
        move_byte_to_bit(src, var, bit);
    }
}

void move_dword_to_qword(const std::string& src, const std::string& dst, bool source_signed) {
    if (current_pass != 4) return;
    const std::int32_t d = get_operand_address(dst);
    if (!source_signed) {
        move_dword_to_dword(src, dst);
        // The upper half starts two words on. An indirect destination has already advanced there,
        // a register at address 8 (W4) gives WREG6, and a variable takes "HHHH".
        load_dword_constant("0", d == indirect      ? dst
                                 : is_w_register(d) ? "WREG" + std::to_string(d / 2 + 2)
                                                    : dst + "HHHH");
        return;
    }
    // A signed source fills the upper half with its sign.
    if (is_w_register(d)) {
        // A register destination is extended in place, which spares W0 to W3 unless they belong to
        // it.
        move_dword_to_dword(src, dst);
        emit_instruction("Asr.w " + w(d, 1) + ",#15," + w(d, 2));
        mov_w(w(d, 2), w(d, 3));
        return;
    }
    // Any other destination is built in W0 to W3 first, so all four are overwritten.
    move_dword_to_dword(src, "WREG0");
    store_sign_extended_w0_to_qword(dst);
}

// load_source and store set the widths of argument and result, so one sequence serves all type
// pairs. The load must be the last step before the call, because the routine takes its argument
// from W0 upwards.
void convert_through_routine(Register_move load_source, const std::string& src,
                             const std::string& routine, Register_move store,
                             const std::string& dst) {
    call_library_routine(routine);
    if (current_pass != 4) return;
    load_source(src, "WREG0");
    emit_call(routine);
    store("WREG0", dst);
}

// The sign decides the value: 0xFFFFFFFF converts to -1 when signed and to about 4.29e9 when not.
void convert_dword_to_float(const std::string& src, const std::string& dst, bool source_signed) {
    convert_through_routine(move_dword_to_dword, src,
                            source_signed ? "___floatsisf" : "___floatuisf", move_float_to_float,
                            dst);
}

void convert_dword_to_double(const std::string& src, const std::string& dst, bool source_signed) {
    convert_through_routine(move_dword_to_dword, src,
                            source_signed ? "___floatsidf" : "__u32_Double_", move_double_to_double,
                            dst);
}

namespace {

const char* float_to_integer_routine(bool dest_signed) {
    return dest_signed ? "___fixsfsi" : "___fixunssfsi";
}

const char* double_to_integer_routine(bool dest_signed) {
    return dest_signed ? "___fixdfsi" : "___fixunsdfsi";
}

} // namespace

// The routine gives a 32-bit integer and the byte store keeps its low end: 300.0 becomes 0x12C and
// stores 0x2C, or 44.
void convert_float_to_byte_by_sign(const std::string& src, const std::string& dst,
                                   bool dest_signed) {
    convert_through_routine(move_float_to_float, src, float_to_integer_routine(dest_signed),
                            move_byte_to_byte, dst);
}

void convert_float_to_word_by_sign(const std::string& src, const std::string& dst,
                                   bool dest_signed) {
    convert_through_routine(move_float_to_float, src, float_to_integer_routine(dest_signed),
                            move_word_to_word, dst);
}

void convert_float_to_dword_by_sign(const std::string& src, const std::string& dst,
                                    bool dest_signed) {
    convert_through_routine(move_float_to_float, src, float_to_integer_routine(dest_signed),
                            move_dword_to_dword, dst);
}

void convert_float_to_qword_by_sign(const std::string& src, const std::string& dst,
                                    bool is_signed) {
    const std::string routine = is_signed ? "___fixsfsi" : "___fixunssfsi";
    call_library_routine(routine);
    if (current_pass != 4) return;
    move_float_to_float(src, "WREG0");
    emit_call(routine);
    // The routine's 32-bit result is widened by the destination's signedness, which chose it.
    if (!is_signed) {
        move_dword_to_qword("WREG0", dst, false);
    } else if (is_w_register(get_operand_address(dst))) {
        const std::int32_t d = get_operand_address(dst);
        // The destination may overlap the result: for WREG1 the copy runs highest first, W1 to W2
        // and then W0 to W1. The sign is taken afterwards from the destination's own second word.
        move_dword_to_dword("WREG0", dst);
        emit_instruction("Asr.w " + w(d, 1) + ",#15," + w(d, 2));
        mov_w(w(d, 2), w(d, 3));
    } else {
        store_sign_extended_w0_to_qword(dst);
    }
}

void convert_float_to_bit(const std::string& src, const std::string& var, std::uint8_t bit) {
    convert_to_bit(move_float_to_float, src, "___fixunssfsi", var, bit);
}

// The result stays in W0 and W1, so the caller has to use it before anything else writes those
// registers.
void convert_float_to_wreg_signed(const std::string& src) {
    call_library_routine("___fixsfsi");
    if (current_pass != 4) return;
    move_float_to_float(src, "WREG0");
    emit_call("___fixsfsi");
}

// The argument fills two registers and the result four, so W2 and W3 are overwritten too.
void convert_float_to_double(const std::string& src, const std::string& dst) {
    convert_through_routine(move_float_to_float, src, "___extendsfdf2", move_double_to_double, dst);
}

void convert_double_to_float(const std::string& src, const std::string& dst) {
    convert_through_routine(move_double_to_double, src, "___truncdfsf2", move_float_to_float, dst);
}

// The double's argument takes W0 to W3, but the result is again a 32-bit integer of which the low
// byte is stored.
void convert_double_to_byte_by_sign(const std::string& src, const std::string& dst,
                                    bool dest_signed) {
    convert_through_routine(move_double_to_double, src, double_to_integer_routine(dest_signed),
                            move_byte_to_byte, dst);
}

void convert_double_to_word_by_sign(const std::string& src, const std::string& dst,
                                    bool dest_signed) {
    convert_through_routine(move_double_to_double, src, double_to_integer_routine(dest_signed),
                            move_word_to_word, dst);
}

void convert_double_to_dword_by_sign(const std::string& src, const std::string& dst,
                                     bool dest_signed) {
    convert_through_routine(move_double_to_double, src, double_to_integer_routine(dest_signed),
                            move_dword_to_dword, dst);
}

void convert_double_to_bit(const std::string& src, const std::string& var, std::uint8_t bit) {
    convert_to_bit(move_double_to_double, src, "___fixunsdfsi", var, bit);
}
