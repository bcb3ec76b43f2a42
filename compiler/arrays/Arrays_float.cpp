#include "compiler/arrays/Arrays_float.h"

#include "compiler/arith/Operand_signs.h"
#include "compiler/arrays/Array_element_steps.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/File_register_emitters.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"

#include <array>
#include <string>

namespace float_array {

namespace {

using array_steps::Array_kind;

constexpr bool load = true;
constexpr bool store = false;
constexpr bool yes = true;
constexpr bool no = false;

using V = Value;
using I = Index;

// The stores: the value kind, the index kind, the register the index goes to, whether a word
// index in a W register is scaled in place, whether the comment shows a bit index's bit, and
// whether the index is taken before the value. The loads take every index into W0, scale a
// W-register word index in place and show a bit index's bit.
constexpr std::array<Member_row, 49> rows{{
    {"put_array_WREG0in_FloatArray_ByteIndex", store, V::wreg0, I::byte, 1, no, no, no},
    {"put_array_WREG0in_FloatArray_NumIndex", store, V::wreg0, I::num, 1, no, no, no},
    {"put_array_WREG0in_FloatArray_BitIndex", store, V::wreg0, I::bit, 1, no, yes, no},
    {"put_array_WREG0in_FloatArray_WordIndex", store, V::wreg0, I::word, 1, no, no, no},
    {"put_array_Bytein_FloatArray_ByteIndex", store, V::byte, I::byte, 1, no, no, no},
    {"put_array_Bytein_FloatArray_NumIndex", store, V::byte, I::num, 1, no, no, no},
    {"put_array_Bytein_FloatArray_BitIndex", store, V::byte, I::bit, 1, no, yes, no},
    {"put_array_Bytein_FloatArray_WordIndex", store, V::byte, I::word, 1, yes, no, no},
    {"put_array_Numin_FloatArray_ByteIndex", store, V::num, I::byte, 0, no, no, no},
    {"put_array_Numin_FloatArray_NumIndex", store, V::num, I::num, 0, no, no, no},
    {"put_array_Numin_FloatArray_BitIndex", store, V::num, I::bit, 0, no, no, no},
    {"put_array_Numin_FloatArray_WordIndex", store, V::num, I::word, 0, yes, no, no},
    {"put_array_Bitin_FloatArray_ByteIndex", store, V::bit, I::byte, 1, no, no, yes},
    {"put_array_Bitin_FloatArray_NumIndex", store, V::bit, I::num, 1, no, no, no},
    {"put_array_Bitin_FloatArray_BitIndex", store, V::bit, I::bit, 1, no, no, no},
    {"put_array_Bitin_FloatArray_WordIndex", store, V::bit, I::word, 1, no, no, no},
    {"put_array_Wordin_FloatArray_WREG0Index", store, V::word, I::wreg0, 1, no, no, no},
    {"put_array_Wordin_FloatArray_ByteIndex", store, V::word, I::byte, 1, no, no, no},
    {"put_array_Wordin_FloatArray_NumIndex", store, V::word, I::num, 1, no, no, no},
    {"put_array_Wordin_FloatArray_BitIndex", store, V::word, I::bit, 1, no, no, no},
    {"put_array_Wordin_FloatArray_WordIndex", store, V::word, I::word, 1, yes, no, no},
    {"put_array_Dwordin_FloatArray_ByteIndex", store, V::dword, I::byte, 0, no, no, no},
    {"put_array_Dwordin_FloatArray_NumIndex", store, V::dword, I::num, 0, no, no, no},
    {"put_array_Dwordin_FloatArray_BitIndex", store, V::dword, I::bit, 0, no, no, no},
    {"put_array_Dwordin_FloatArray_WordIndex", store, V::dword, I::word, 0, no, no, no},
    {"put_array_Floatin_FloatArray_ByteIndex", store, V::floating, I::byte, 0, no, no, no},
    {"put_array_Floatin_FloatArray_NumIndex", store, V::floating, I::num, 0, no, no, no},
    {"put_array_Floatin_FloatArray_BitIndex", store, V::floating, I::bit, 0, no, no, no},
    {"put_array_Floatin_FloatArray_WordIndex", store, V::floating, I::word, 0, yes, no, no},
    {"get_array_FloatArray_ByteIndex_Byteout", load, V::byte, I::byte, 0, yes, yes, no},
    {"get_array_FloatArray_ByteIndex_Bitout", load, V::bit, I::byte, 0, yes, yes, no},
    {"get_array_FloatArray_ByteIndex_Wordout", load, V::word, I::byte, 0, yes, yes, no},
    {"get_array_FloatArray_ByteIndex_Dwordout", load, V::dword, I::byte, 0, yes, yes, no},
    {"get_array_FloatArray_ByteIndex_Floatout", load, V::floating, I::byte, 0, yes, yes, no},
    {"get_array_FloatArray_NumIndex_Byteout", load, V::byte, I::num, 0, yes, yes, no},
    {"get_array_FloatArray_NumIndex_Bitout", load, V::bit, I::num, 0, yes, yes, no},
    {"get_array_FloatArray_NumIndex_Wordout", load, V::word, I::num, 0, yes, yes, no},
    {"get_array_FloatArray_NumIndex_Dwordout", load, V::dword, I::num, 0, yes, yes, no},
    {"get_array_FloatArray_NumIndex_Floatout", load, V::floating, I::num, 0, yes, yes, no},
    {"get_array_FloatArray_BitIndex_Byteout", load, V::byte, I::bit, 0, yes, yes, no},
    {"get_array_FloatArray_BitIndex_Bitout", load, V::bit, I::bit, 0, yes, yes, no},
    {"get_array_FloatArray_BitIndex_Wordout", load, V::word, I::bit, 0, yes, yes, no},
    {"get_array_FloatArray_BitIndex_Dwordout", load, V::dword, I::bit, 0, yes, yes, no},
    {"get_array_FloatArray_BitIndex_Floatout", load, V::floating, I::bit, 0, yes, yes, no},
    {"get_array_FloatArray_WordIndex_Byteout", load, V::byte, I::word, 0, yes, yes, no},
    {"get_array_FloatArray_WordIndex_Bitout", load, V::bit, I::word, 0, yes, yes, no},
    {"get_array_FloatArray_WordIndex_Wordout", load, V::word, I::word, 0, yes, yes, no},
    {"get_array_FloatArray_WordIndex_Dwordout", load, V::dword, I::word, 0, yes, yes, no},
    {"get_array_FloatArray_WordIndex_Floatout", load, V::floating, I::word, 0, yes, yes, no},
}};

bool is_signed_flag(const Member_arguments& a) {
    return a.mode == 1;
}

// An operand that lives in, or is reached through, a W register.
bool in_register(const std::string& operand) {
    return array_steps::is_w_register(operand) || array_steps::is_indirect(operand);
}

// Whether a signed store's integer source converts as signed: by the sign its value holds; a
// register holds none of its own and converts as signed.
bool source_held_signed(const Member_arguments& a) {
    return in_register(a.dest) || array_steps::store_source_signed(a);
}

std::string w(int n) {
    return "W" + std::to_string(n);
}

std::string wreg(int n) {
    return "WREG" + std::to_string(n);
}

// --- Comment line ---

void write_comment(const Member_row& row, const Member_arguments& a) {
    using array_steps::bracketed;
    std::string index;
    if (row.index == Index::wreg0)
        index = "[WREG0]";
    else if (row.index == Index::bit && row.comment_index_bit)
        index = bracketed(a.right, a.right_bit);
    else
        index = bracketed(a.right);
    if (row.load) {
        array_steps::member_comment(row.name, a.left + "," + index + "," + a.dest);
        return;
    }
    std::string source = a.dest;
    if (row.value == Value::wreg0)
        source = "WREG0";
    else if (row.value == Value::bit)
        source = array_steps::dotted(a.dest, a.dest_bit);
    array_steps::member_comment(row.name, source + "," + a.left + "," + index);
}

// --- The value: a store's source into a float, a load's float into its destination ---

void value_to_float(const Member_row& row, const Member_arguments& a, const std::string& dst) {
    const bool sign = is_signed_flag(a);
    switch (row.value) {
    case Value::wreg0:
        if (sign)
            convert_word_to_float_signed("WREG0", dst, true);
        else
            convert_word_to_float("WREG0", dst, false);
        break;
    case Value::byte:
        if (sign)
            convert_byte_to_float_signed(a.dest, dst, source_held_signed(a));
        else
            convert_byte_to_float(a.dest, dst, array_steps::store_source_signed(a));
        break;
    case Value::num:
        load_float_constant(a.dest, dst);
        break;
    case Value::bit:
        convert_bit_to_float(a.dest, a.dest_bit, dst);
        break;
    case Value::word:
        if (sign)
            convert_word_to_float_signed(a.dest, dst, source_held_signed(a));
        else
            convert_word_to_float(a.dest, dst, array_steps::store_source_signed(a));
        break;
    case Value::dword:
        if (sign)
            convert_dword_to_float_signed(a.dest, dst, source_held_signed(a));
        else
            convert_dword_to_float(a.dest, dst, array_steps::store_source_signed(a));
        break;
    case Value::floating:
        move_float_to_float(a.dest, dst);
        break;
    }
}

void float_to_destination(const Member_row& row, const Member_arguments& a,
                          const std::string& src) {
    const bool sign = is_signed_flag(a);
    // By the destination's sign as the caller gave it; with the signed flag an unsigned
    // variable still takes the unsigned routine, and a register the signed one.
    const bool dest_signed = dest_operand_signed(a);
    switch (row.value) {
    case Value::byte:
        if (sign)
            convert_float_to_byte_signed(src, a.dest, dest_signed);
        else
            convert_float_to_byte_by_sign(src, a.dest, dest_signed);
        break;
    case Value::bit:
        convert_float_to_bit(src, a.dest, a.dest_bit);
        break;
    case Value::word:
        if (sign)
            convert_float_to_word_signed(src, a.dest, dest_signed);
        else
            convert_float_to_word_by_sign(src, a.dest, dest_signed);
        break;
    case Value::dword:
        if (sign)
            convert_float_to_dword_signed(src, a.dest, dest_signed);
        else
            convert_float_to_dword_by_sign(src, a.dest, dest_signed);
        break;
    default:
        move_float_to_float(src, a.dest);
        break;
    }
}

// --- The index: index x 4 into W1 ---

void scale(int n) {
    emit_instruction("Sl.w " + w(n) + ",#2,W1");
}

// Moves the index (of its kind, widened by its own sign) into W<r>.
void move_index(Index kind, const std::string& index, std::uint8_t bit, bool index_signed, int r) {
    switch (kind) {
    case Index::byte:
        move_byte_to_word(index, wreg(r), array_steps::into_register(index_signed));
        break;
    case Index::bit:
        move_bit_to_word(index, bit, wreg(r));
        break;
    default:
        move_word_to_word(index, wreg(r));
        break;
    }
}

// Moves the index into W<r> and scales it into W1.
void move_and_scale(Index kind, const std::string& index, std::uint8_t bit, bool index_signed,
                    int r) {
    move_index(kind, index, bit, index_signed, r);
    scale(r);
}

// The row's index lines: a W-register word index scaled in place where the row allows it,
// otherwise moved into the row's register first.
void index_lines(const Member_row& row, const Member_arguments& a) {
    if (row.index == Index::word && row.register_form && array_steps::is_w_register(a.right)) {
        scale(array_steps::w_number(a.right));
        return;
    }
    move_and_scale(row.index, a.right, a.right_bit, right_operand_signed(a), row.index_register);
}

// A converting source calls a library routine, which may use any W register; a float move
// into W2:W3 writes those two. An index in (or reached through) such a register has to be
// taken before the value.
bool value_may_write_index(const Member_row& row, const std::string& index) {
    if (!in_register(index)) return false;
    if (row.value != Value::floating) return true;
    if (array_steps::is_indirect(index)) return true;
    const int n = array_steps::w_number(index);
    return n == 2 || n == 3;
}

// The index's word on the stack across the value, popped into the row's register, and the
// index (a byte or bit of that word, as it lay in its own register) taken from there.
void index_kept_across_value(const Member_row& row, const Member_arguments& a) {
    const std::string& index = a.right;
    const int r = row.index_register;
    if (array_steps::is_indirect(index))
        emit_instruction("Push.w " + index);
    else
        emit_instruction("Push.w " + array_steps::w_text(index));
    value_to_float(row, a, "WREG2");
    emit_instruction("Pop.w " + w(r));
    if (row.index == Index::word) {
        scale(r);
        return;
    }
    const bool high_byte = array_steps::is_w_register(index) && array_steps::address_of(index) % 2;
    const std::string held = wreg(r) + (high_byte ? "H" : "");
    // The index taken back keeps its own sign.
    move_and_scale(row.index, held, a.right_bit, right_operand_signed(a), r);
}

// --- Tails ---

void element_address(const std::string& array, const std::string& into) {
    emit_instruction("Mov.w #" + array + ",W0");
    emit_add_3op(size_word, "W1", "W0", into);
}

// The value in W2:W3 into the element at W0 + W1.
void store_tail(const std::string& array) {
    element_address(array, "W0");
    emit_instruction("Mov.d W2,[W0]");
}

// --- Recipes ---

void run_store(const Member_row& row, const Member_arguments& a) {
    write_comment(row, a);
    if (row.index == Index::num) {
        value_to_float(
            row, a, array_steps::constant_index_element(Array_kind::float_array, a.left, a.right));
        return;
    }
    if (row.value == Value::num) {
        index_lines(row, a);
        element_address(a.left, "W2");
        load_float_constant(a.dest, "WREG0");
        emit_instruction("Mov.d W0,[W2]");
        return;
    }
    if (row.index == Index::wreg0) {
        emit_instruction("Push.w W0");
        value_to_float(row, a, "WREG2");
        emit_instruction("Pop.w W1");
        scale(1);
    } else if (row.index_first && !in_register(a.dest)) {
        // The index's mover may pass through W0, so a source in a register is taken first
        // (the branches below).
        move_index(row.index, a.right, a.right_bit, right_operand_signed(a), 1);
        emit_instruction("Push.w W1");
        value_to_float(row, a, "WREG2");
        emit_instruction("Pop.w W1");
        scale(1);
    } else if (value_may_write_index(row, a.right)) {
        index_kept_across_value(row, a);
    } else {
        value_to_float(row, a, "WREG2");
        index_lines(row, a);
    }
    store_tail(a.left);
}

void run_load(const Member_row& row, const Member_arguments& a) {
    write_comment(row, a);
    if (row.index == Index::num) {
        float_to_destination(
            row, a, array_steps::constant_index_element(Array_kind::float_array, a.left, a.right));
        return;
    }
    if (row.index == Index::word && array_steps::is_indirect(a.right)) {
        emit_instruction("Mov.w " + a.right + ",W1");
        scale(1);
    } else {
        index_lines(row, a);
    }
    element_address(a.left, "W0");
    const std::int32_t d = array_steps::address_of(a.dest);
    if (row.value == Value::floating && row.index == Index::word &&
        array_steps::is_w_register(a.dest) && d % 4 == 0) {
        emit_instruction("mov.d [W0]," + w(d / 2));
        return;
    }
    emit_instruction("mov.d [W0],W0");
    float_to_destination(row, a, "WREG0");
}

void run(const Member_row& row, const Member_arguments& a) {
    if (row.load)
        run_load(row, a);
    else
        run_store(row, a);
}

} // namespace

std::span<const Member_row> member_rows() {
    return rows;
}

} // namespace float_array

void register_float_array_members() {
    register_member_rows(float_array::rows, float_array::run);
}
