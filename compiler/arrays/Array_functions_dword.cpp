// The dword-array element members: one row per member, run by the recipe of its access (load
// or store), value kind and index kind.
//
// An element of a variable index is reached through W0: 4 x index goes to W1, the array's
// address is loaded as an immediate and added, and the element moves as one double word. A
// value to store is first placed in W2:W3. An element of a constant index is the element's own
// symbol, which the movers reach directly.

#include "compiler/arrays/Array_functions.h"

#include "compiler/arith/Operand_signs.h"
#include "compiler/arrays/Array_element_steps.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/File_register_emitters.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Register_loads.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/symbols/Symbol_table.h"

#include <array>
#include <cstdint>
#include <string>

namespace {

using namespace array_steps;

enum class Access : std::uint8_t { load, store };
// The value of a store (WREG0: the word already in W0) or of a load's destination.
enum class Value : std::uint8_t { wreg0, byte, num, bit, word, dword, floating };
// The index: a byte, constant, bit or word operand, or the word already in W0.
enum class Index : std::uint8_t { byte, num, bit, word, wreg0 };

struct Dword_member_row {
    Member_name name;
    Array_kind kind;
    Access access;
    Value value;
    Index index;
};

constexpr Array_kind dw = Array_kind::dword;
constexpr Access ld = Access::load;
constexpr Access st = Access::store;

constexpr std::array<Dword_member_row, 49> dword_rows{{
    {"put_array_WREG0in_DwordArray_ByteIndex", dw, st, Value::wreg0, Index::byte},
    {"put_array_WREG0in_DwordArray_NumIndex", dw, st, Value::wreg0, Index::num},
    {"put_array_WREG0in_DwordArray_BitIndex", dw, st, Value::wreg0, Index::bit},
    {"put_array_WREG0in_DwordArray_WordIndex", dw, st, Value::wreg0, Index::word},
    {"put_array_Bytein_DwordArray_ByteIndex", dw, st, Value::byte, Index::byte},
    {"put_array_Bytein_DwordArray_NumIndex", dw, st, Value::byte, Index::num},
    {"put_array_Bytein_DwordArray_BitIndex", dw, st, Value::byte, Index::bit},
    {"put_array_Bytein_DwordArray_WordIndex", dw, st, Value::byte, Index::word},
    {"put_array_Numin_DwordArray_ByteIndex", dw, st, Value::num, Index::byte},
    {"put_array_Numin_DwordArray_NumIndex", dw, st, Value::num, Index::num},
    {"put_array_Numin_DwordArray_BitIndex", dw, st, Value::num, Index::bit},
    {"put_array_Numin_DwordArray_WordIndex", dw, st, Value::num, Index::word},
    {"put_array_Bitin_DwordArray_ByteIndex", dw, st, Value::bit, Index::byte},
    {"put_array_Bitin_DwordArray_NumIndex", dw, st, Value::bit, Index::num},
    {"put_array_Bitin_DwordArray_BitIndex", dw, st, Value::bit, Index::bit},
    {"put_array_Bitin_DwordArray_WordIndex", dw, st, Value::bit, Index::word},
    {"put_array_Wordin_DwordArray_ByteIndex", dw, st, Value::word, Index::byte},
    {"put_array_Wordin_DwordArray_NumIndex", dw, st, Value::word, Index::num},
    {"put_array_Wordin_DwordArray_BitIndex", dw, st, Value::word, Index::bit},
    {"put_array_Wordin_DwordArray_WordIndex", dw, st, Value::word, Index::word},
    {"put_array_Wordin_DwordArray_WREG0Index", dw, st, Value::word, Index::wreg0},
    {"put_array_Dwordin_DwordArray_ByteIndex", dw, st, Value::dword, Index::byte},
    {"put_array_Dwordin_DwordArray_NumIndex", dw, st, Value::dword, Index::num},
    {"put_array_Dwordin_DwordArray_BitIndex", dw, st, Value::dword, Index::bit},
    {"put_array_Dwordin_DwordArray_WordIndex", dw, st, Value::dword, Index::word},
    {"put_array_Floatin_DwordArray_ByteIndex", dw, st, Value::floating, Index::byte},
    {"put_array_Floatin_DwordArray_NumIndex", dw, st, Value::floating, Index::num},
    {"put_array_Floatin_DwordArray_BitIndex", dw, st, Value::floating, Index::bit},
    {"put_array_Floatin_DwordArray_WordIndex", dw, st, Value::floating, Index::word},
    {"get_array_DwordArray_ByteIndex_Byteout", dw, ld, Value::byte, Index::byte},
    {"get_array_DwordArray_ByteIndex_Bitout", dw, ld, Value::bit, Index::byte},
    {"get_array_DwordArray_ByteIndex_Wordout", dw, ld, Value::word, Index::byte},
    {"get_array_DwordArray_ByteIndex_Dwordout", dw, ld, Value::dword, Index::byte},
    {"get_array_DwordArray_ByteIndex_Floatout", dw, ld, Value::floating, Index::byte},
    {"get_array_DwordArray_NumIndex_Byteout", dw, ld, Value::byte, Index::num},
    {"get_array_DwordArray_NumIndex_Bitout", dw, ld, Value::bit, Index::num},
    {"get_array_DwordArray_NumIndex_Wordout", dw, ld, Value::word, Index::num},
    {"get_array_DwordArray_NumIndex_Dwordout", dw, ld, Value::dword, Index::num},
    {"get_array_DwordArray_NumIndex_Floatout", dw, ld, Value::floating, Index::num},
    {"get_array_DwordArray_BitIndex_Byteout", dw, ld, Value::byte, Index::bit},
    {"get_array_DwordArray_BitIndex_Bitout", dw, ld, Value::bit, Index::bit},
    {"get_array_DwordArray_BitIndex_Wordout", dw, ld, Value::word, Index::bit},
    {"get_array_DwordArray_BitIndex_Dwordout", dw, ld, Value::dword, Index::bit},
    {"get_array_DwordArray_BitIndex_Floatout", dw, ld, Value::floating, Index::bit},
    {"get_array_DwordArray_WordIndex_Byteout", dw, ld, Value::byte, Index::word},
    {"get_array_DwordArray_WordIndex_Bitout", dw, ld, Value::bit, Index::word},
    {"get_array_DwordArray_WordIndex_Wordout", dw, ld, Value::word, Index::word},
    {"get_array_DwordArray_WordIndex_Dwordout", dw, ld, Value::dword, Index::word},
    {"get_array_DwordArray_WordIndex_Floatout", dw, ld, Value::floating, Index::word},
}};

constexpr Operand_kind index_kinds[] = {Operand_kind::B, Operand_kind::C, Operand_kind::T,
                                        Operand_kind::W, Operand_kind::A};

Operand_kind index_kind(Index index) {
    return index_kinds[static_cast<int>(index)];
}

// The dword sibling of a member: a dword into the array, or out of it, by the same index.
Member_key dword_store_key(Index index) {
    return {Generator_operation::put_array, false, Operand_kind::D, Operand_kind::D,
            index_kind(index)};
}
Member_key dword_load_key(Index index) {
    return {Generator_operation::get_array, false, Operand_kind::D, index_kind(index),
            Operand_kind::D};
}

// ---- comment lines --------------------------------------------------------------------------

void comment_store(const Dword_member_row& row, const Member_arguments& a) {
    std::string source = a.dest;
    if (row.value == Value::wreg0) source = "WREG0";
    if (row.value == Value::bit) source = dotted(a.dest, a.dest_bit);
    std::string index = bracketed(a.right);
    const bool dotted_index =
        row.index == Index::bit && (row.value == Value::wreg0 || row.value == Value::byte);
    if (dotted_index) index = bracketed(a.right, a.right_bit);
    if (row.index == Index::wreg0) index = "[WREG0]";
    member_comment(row.name, source + "," + a.left + "," + index);
}

void comment_load(const Dword_member_row& row, const Member_arguments& a) {
    const std::string index =
        row.index == Index::bit ? bracketed(a.right, a.right_bit) : bracketed(a.right);
    member_comment(row.name, a.left + "," + index + "," + a.dest);
}

// ---- the index part -------------------------------------------------------------------------

struct Index_operand {
    Index kind;
    std::string text;
    std::uint8_t bit;
    bool is_signed; // a variable index's own sign
};

bool is_register_index(const Index_operand& index) {
    return index.kind == Index::word && is_w_register(index.text);
}

// The index into a register: W0 for the X0 form, W1 for X1; a byte index of the WREG0 store
// widens through move_byte_to_word.
void index_into(const Index_operand& index, const std::string& wreg, bool plain_byte_widening) {
    switch (index.kind) {
    case Index::byte:
        if (plain_byte_widening)
            move_byte_to_word(index.text, wreg, into_register(index.is_signed));
        else
            move_byte_to_wreg_ze_via_w0(index.text, wreg);
        break;
    case Index::bit:
        move_bit_to_word(index.text, index.bit, wreg);
        break;
    default:
        move_word_to_word(index.text, wreg);
        break;
    }
}

// 4 x index into W1 at once: the register form, or the index through W0.
void scaled_index_via_w0(const Index_operand& index) {
    if (is_register_index(index)) {
        emit_instruction("Sl.w " + w_text(index.text) + ",#2,W1");
        return;
    }
    index_into(index, "WREG0", false);
    emit_instruction("Sl.w W0,#2,W1");
}

void scale_w1() {
    emit_instruction("Sl.w W1,#2,W1");
}

// W0 := the element's address, from 4 x index in W1.
void element_address(const std::string& array) {
    emit_instruction("Mov.w #" + array + ",W0");
    emit_add_3op(size_word, "W1", "W0", "W0");
}

// ---- stores with a variable index -----------------------------------------------------------

// A byte or word variable widens by its own sign, whatever the array's, as with a constant
// index and as the scalar stores do; a value in a register (the word in W0 above all) has no
// sign of its own and takes the array's.
bool source_signed(const Member_arguments& a) {
    return store_source_signed(a) || (is_w_register(a.dest) && element_signed(a));
}

bool signed_store(const Dword_member_row& row, const Member_arguments& a) {
    if (row.value == Value::wreg0) return element_signed(a);
    if (row.value == Value::byte || row.value == Value::word) return source_signed(a);
    return false;
}

// The value part: the 32-bit value into W2:W3.
void value_into_w2(const Dword_member_row& row, const Member_arguments& a, bool register_index) {
    const bool is_signed = signed_store(row, a);
    switch (row.value) {
    case Value::wreg0:
        if (is_signed)
            move_word_to_dword_signed("WREG0", "WREG2", true);
        else
            emit_instruction("Mul.UU W0,#1,W2");
        break;
    case Value::byte:
        if (is_signed) {
            move_byte_to_dword_signed(a.dest, "WREG2", store_source_signed(a));
            break;
        }
        if (register_index)
            move_byte_to_wreg_ze_via_w0(a.dest, "WREG0");
        else
            load_byte_to_wreg_ze(a.dest, "WREG0");
        emit_instruction("Mul.UU W0,#1,W2");
        break;
    case Value::bit:
        move_bit_to_word(a.dest, a.dest_bit, "WREG0");
        emit_instruction("Mul.UU W0,#1,W2");
        break;
    case Value::word:
        if (is_signed) {
            move_word_to_dword_signed(a.dest, "WREG2", store_source_signed(a));
        } else if (is_w_register(a.dest)) {
            emit_instruction("Mul.UU " + w_text(a.dest) + ",#1,W2");
        } else {
            move_word_to_word(a.dest, "WREG0");
            emit_instruction("Mul.UU W0,#1,W2");
        }
        break;
    default:
        move_dword_to_dword(a.dest, "WREG2");
        break;
    }
}

// The W registers the value part writes, as a mask of W0 to W3: the products and the dword
// move write W2:W3 alone, every other form goes through W0 and W0:W1 as well.
unsigned value_part_writes(const Dword_member_row& row, const Member_arguments& a) {
    const bool is_signed = signed_store(row, a);
    if (row.value == Value::dword) return 0xCu;
    if (!is_signed && row.value == Value::wreg0) return 0xCu;
    if (!is_signed && row.value == Value::word && is_w_register(a.dest)) return 0xCu;
    return 0xFu;
}

// A W register among W0 to W3 (its number), or -1.
int low_register(const std::string& operand) {
    if (!is_w_register(operand)) return -1;
    const int n = w_number(operand);
    return n <= 3 ? n : -1;
}

void store_variable_index(const Dword_member_row& row, const Member_arguments& a) {
    Index_operand index{row.index, a.right, a.right_bit, right_operand_signed(a)};
    const bool register_index = is_register_index(index);
    const bool through_w0 = row.value == Value::dword; // the X0 form
    // The register form applies to every source but the word already in W0.
    const bool xr = register_index && row.value != Value::wreg0;
    bool value_first = row.value == Value::wreg0 || row.value == Value::dword ||
                       (row.value == Value::word && is_w_register(a.dest)) ||
                       signed_store(row, a) || xr;
    // The index into W1 (through W0) would overwrite a source held in W0 or W1: the value is
    // taken first then.
    if (!value_first && low_register(a.dest) >= 0 && low_register(a.dest) <= 1) value_first = true;

    if (!value_first) {
        index_into(index, "WREG1", false);
        value_into_w2(row, a, register_index);
        scale_w1();
    } else {
        // An index in a register that the value part writes waits on the stack and comes
        // back in W1.
        const int r = low_register(index.text);
        const bool saved = r >= 0 && (value_part_writes(row, a) & (1u << r)) != 0;
        if (saved) emit_instruction("Push W" + std::to_string(r));
        value_into_w2(row, a, register_index);
        if (saved) {
            emit_instruction("Pop W1");
            index.text = "WREG1";
        }
        if (xr) {
            emit_instruction("Sl.w " + w_text(index.text) + ",#2,W1");
        } else if (through_w0) {
            scaled_index_via_w0(index);
        } else {
            index_into(index, "WREG1", row.value == Value::wreg0 && row.index == Index::byte);
            scale_w1();
        }
    }
    element_address(a.left);
    emit_instruction("Mov.d W2,[W0]");
}

void store_constant_variable_index(const Member_arguments& a, Index kind) {
    scaled_index_via_w0({kind, a.right, a.right_bit, right_operand_signed(a)});
    emit_instruction("Mov.w #" + a.left + ",W0");
    emit_instruction("Add.w W1,W0,W2");
    load_dword_constant(std::to_string(decimal_value(a.dest)), "WREG0");
    emit_instruction("Mov.d W0,[W2]");
}

void convert_store_value(const Member_arguments& a, const std::string& dest) {
    if (element_signed(a))
        convert_float_to_dword_signed(a.dest, dest, true); // the element's sign, the array's
    else
        convert_float_to_dword_by_sign(a.dest, dest, false);
}

// A float is converted into W0:W1 and stored by the dword member of the same index kind. The
// conversion's call may use any W register, so an index held in one waits on the stack; an
// index in W0 or W1 would meet the result there.
void store_float_variable_index(const Dword_member_row& row, const Member_arguments& a) {
    const bool register_index = is_w_register(a.right);
    if (register_index && w_number(a.right) <= 1) {
        refuse_index_register();
        return;
    }
    if (register_index) emit_instruction("Push " + w_text(a.right));
    convert_store_value(a, "WREG0");
    if (register_index) emit_instruction("Pop " + w_text(a.right));
    forward(dword_store_key(row.index), with_register_value(a, "WREG0"));
}

// The index is the word in W0, the source a word.
void store_word_at_w0_index(const Member_arguments& a) {
    if (is_w0(a.dest)) {
        report_error_text_pass3(
            1, "Cannot use WREG0 as the operand of the array as well as the index");
        return;
    }
    const bool is_signed = source_signed(a);
    // A source in W1 is taken before the index is copied there.
    const bool source_in_w1 = is_w_register(a.dest) && w_number(a.dest) == 1;
    if (!source_in_w1) move_word_to_word("WREG0", "WREG1");
    if (is_signed) {
        // The sign is formed in W2:W3 itself, so the index in W1 survives.
        move_word_to_word(a.dest, "WREG2");
        emit_instruction("Asr.w W2,#15,W3");
    } else if (source_in_w1) {
        emit_instruction("Mul.UU W1,#1,W2");
    } else {
        move_word_to_word(a.dest, "WREG0");
        emit_instruction("Mul.UU W0,#1,W2");
    }
    if (source_in_w1) move_word_to_word("WREG0", "WREG1");
    scale_w1();
    element_address(a.left);
    emit_instruction("Mov.d W2,[W0]");
}

// ---- stores and loads with a constant index -------------------------------------------------

void store_constant_index(const Dword_member_row& row, const Member_arguments& a) {
    const std::string e = constant_index_element(Array_kind::dword, a.left, a.right);
    const bool is_signed = signed_store(row, a);
    switch (row.value) {
    case Value::wreg0:
        // The word mover widens by the source's sign, and W0 has none: the element of a
        // signed array takes the word's sign here, as with a variable index.
        if (element_signed(a)) {
            emit_instruction("Asr.w W0,#15,W1");
            move_dword_to_dword("WREG0", e);
        } else {
            move_word_to_dword("WREG0", e, into_register(false));
        }
        break;
    case Value::byte:
        if (is_signed)
            move_byte_to_dword_signed(a.dest, e, store_source_signed(a));
        else
            move_byte_to_dword(a.dest, e, Move_signs{store_source_signed(a), element_signed(a)});
        break;
    case Value::num:
        load_dword_constant(a.dest, e);
        break;
    case Value::bit:
        move_bit_to_dword(a.dest, a.dest_bit, e);
        break;
    case Value::word:
        if (is_signed)
            move_word_to_dword_signed(a.dest, e, store_source_signed(a));
        else
            move_word_to_dword(a.dest, e, Move_signs{store_source_signed(a), element_signed(a)});
        break;
    case Value::dword:
        move_dword_to_dword(a.dest, e);
        break;
    default:
        convert_store_value(a, e);
        break;
    }
}

void convert_load_value(const Member_arguments& a, const std::string& source) {
    convert_element_to_real(4, element_signed(a), false, source, a.dest);
}

void load_constant_index(const Dword_member_row& row, const Member_arguments& a) {
    const std::string e = constant_index_element(Array_kind::dword, a.left, a.right);
    switch (row.value) {
    case Value::byte:
        move_dword_to_byte(e, a.dest);
        break;
    case Value::bit:
        move_dword_to_bit(e, a.dest, a.dest_bit);
        break;
    case Value::word:
        move_dword_to_word(e, a.dest);
        break;
    case Value::dword:
        move_dword_to_dword(e, a.dest);
        break;
    default:
        convert_load_value(a, e);
        break;
    }
}

// ---- loads with a variable index ------------------------------------------------------------

void load_variable_index(const Dword_member_row& row, const Member_arguments& a) {
    if (row.value == Value::floating) {
        forward(dword_load_key(row.index), with_register_value(a, "WREG0"));
        convert_load_value(a, "WREG0");
        return;
    }
    const Index_operand index{row.index, a.right, a.right_bit, right_operand_signed(a)};
    if (index.kind == Index::word && is_indirect(index.text)) {
        emit_instruction("Mov.w " + index.text + ",W1");
        scale_w1();
    } else {
        scaled_index_via_w0(index);
    }
    element_address(a.left);
    const std::string& d = a.dest;
    switch (row.value) {
    case Value::byte:
        if (is_even_w_register(d)) {
            emit_instruction("Mov.b [W0]," + w_text(d));
        } else {
            emit_instruction("Mov.b [W0],W0");
            move_byte_to_byte("WREG0", d);
        }
        break;
    case Value::bit:
        emit_instruction("Mov.b [W0],W0");
        if (row.index == Index::byte)
            move_byte_to_bit("WREG0", d, a.dest_bit);
        else
            move_word_to_bit("WREG0", d, a.dest_bit);
        break;
    case Value::word:
        if (row.index == Index::word && is_w_register(d)) {
            emit_instruction("Mov.w [W0]," + w_text(d));
        } else {
            emit_instruction("Mov.w [W0],W0");
            move_word_to_word("WREG0", d);
        }
        break;
    default:
        if (is_w_register(d) && address_of(d) % 4 == 0) {
            emit_instruction("Mov.d [W0]," + w_text(d));
        } else {
            emit_instruction("Mov.d [W0],W0");
            move_dword_to_dword("WREG0", d);
        }
        break;
    }
}

void run_dword_member(const Dword_member_row& row, const Member_arguments& a) {
    if (row.access == Access::load) {
        comment_load(row, a);
        if (row.index == Index::num)
            load_constant_index(row, a);
        else
            load_variable_index(row, a);
        return;
    }
    comment_store(row, a);
    if (row.index == Index::num)
        store_constant_index(row, a);
    else if (row.index == Index::wreg0)
        store_word_at_w0_index(a);
    else if (row.value == Value::num)
        store_constant_variable_index(a, row.index);
    else if (row.value == Value::floating)
        store_float_variable_index(row, a);
    else
        store_variable_index(row, a);
}

} // namespace

void register_dword_array_members() {
    register_member_rows(dword_rows, run_dword_member);
}
