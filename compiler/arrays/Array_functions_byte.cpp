// The byte-array element members: 24 stores and 20 loads, each a row of one table run by the
// recipe of its shape. A variable index reaches the element by register-offset addressing in
// byte mode ("[W<a> + W<b>]"), the array's address loaded as an immediate; a constant index
// names the element's own symbol and makes one mover call.

#include "compiler/arrays/Array_functions.h"

#include "compiler/arith/Operand_signs.h"
#include "compiler/arrays/Array_element_steps.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Register_loads.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/symbols/Part_names.h"
#include "compiler/symbols/Symbol_table.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using namespace array_steps;

enum class Direction : std::uint8_t { load, store };
// A store's source kind, or a load's destination kind.
enum class Value : std::uint8_t { wreg0, byte, num, bit, word, dword, float_value };
enum class Index : std::uint8_t { byte, num, bit, word };

struct Byte_array_row {
    Member_name name;
    Direction direction;
    Value value;
    Index index;
    // The member this one hands over to (a float store after its conversion, a dword or float
    // load before its widening, the word store with a bit index); empty for none.
    Member_name sibling = {};
};

constexpr Direction put = Direction::store;
constexpr Direction get = Direction::load;

// clang-format off
constexpr std::array<Byte_array_row, 44> byte_array_rows = {{
    {"put_array_WREG0in_ByteArray_ByteIndex", put, Value::wreg0, Index::byte},
    {"put_array_WREG0in_ByteArray_NumIndex", put, Value::wreg0, Index::num},
    {"put_array_WREG0in_ByteArray_BitIndex", put, Value::wreg0, Index::bit},
    {"put_array_WREG0in_ByteArray_WordIndex", put, Value::wreg0, Index::word},
    {"put_array_Bytein_ByteArray_ByteIndex", put, Value::byte, Index::byte},
    {"put_array_Bytein_ByteArray_NumIndex", put, Value::byte, Index::num},
    {"put_array_Bytein_ByteArray_BitIndex", put, Value::byte, Index::bit},
    {"put_array_Bytein_ByteArray_WordIndex", put, Value::byte, Index::word},
    {"put_array_Numin_ByteArray_ByteIndex", put, Value::num, Index::byte},
    {"put_array_Numin_ByteArray_NumIndex", put, Value::num, Index::num},
    {"put_array_Numin_ByteArray_BitIndex", put, Value::num, Index::bit},
    {"put_array_Numin_ByteArray_WordIndex", put, Value::num, Index::word},
    {"put_array_Bitin_ByteArray_ByteIndex", put, Value::bit, Index::byte},
    {"put_array_Bitin_ByteArray_NumIndex", put, Value::bit, Index::num},
    {"put_array_Bitin_ByteArray_BitIndex", put, Value::bit, Index::bit},
    {"put_array_Bitin_ByteArray_WordIndex", put, Value::bit, Index::word},
    {"put_array_Wordin_ByteArray_ByteIndex", put, Value::word, Index::byte},
    {"put_array_Wordin_ByteArray_NumIndex", put, Value::word, Index::num},
    {"put_array_Wordin_ByteArray_BitIndex", put, Value::word, Index::bit,
     "put_array_Bytein_ByteArray_BitIndex"},
    {"put_array_Wordin_ByteArray_WordIndex", put, Value::word, Index::word},
    {"put_array_Floatin_ByteArray_ByteIndex", put, Value::float_value, Index::byte,
     "put_array_Bytein_ByteArray_ByteIndex"},
    {"put_array_Floatin_ByteArray_NumIndex", put, Value::float_value, Index::num},
    {"put_array_Floatin_ByteArray_BitIndex", put, Value::float_value, Index::bit,
     "put_array_Bytein_ByteArray_BitIndex"},
    {"put_array_Floatin_ByteArray_WordIndex", put, Value::float_value, Index::word,
     "put_array_Bytein_ByteArray_WordIndex"},
    {"get_array_ByteArray_ByteIndex_Byteout", get, Value::byte, Index::byte},
    {"get_array_ByteArray_ByteIndex_Bitout", get, Value::bit, Index::byte},
    {"get_array_ByteArray_ByteIndex_Wordout", get, Value::word, Index::byte},
    {"get_array_ByteArray_ByteIndex_Dwordout", get, Value::dword, Index::byte,
     "get_array_ByteArray_ByteIndex_Wordout"},
    {"get_array_ByteArray_ByteIndex_Floatout", get, Value::float_value, Index::byte,
     "get_array_ByteArray_ByteIndex_Byteout"},
    {"get_array_ByteArray_NumIndex_Byteout", get, Value::byte, Index::num},
    {"get_array_ByteArray_NumIndex_Bitout", get, Value::bit, Index::num},
    {"get_array_ByteArray_NumIndex_Wordout", get, Value::word, Index::num},
    {"get_array_ByteArray_NumIndex_Dwordout", get, Value::dword, Index::num},
    {"get_array_ByteArray_NumIndex_Floatout", get, Value::float_value, Index::num},
    {"get_array_ByteArray_BitIndex_Byteout", get, Value::byte, Index::bit},
    {"get_array_ByteArray_BitIndex_Bitout", get, Value::bit, Index::bit},
    {"get_array_ByteArray_BitIndex_Wordout", get, Value::word, Index::bit},
    {"get_array_ByteArray_BitIndex_Dwordout", get, Value::dword, Index::bit,
     "get_array_ByteArray_BitIndex_Wordout"},
    {"get_array_ByteArray_BitIndex_Floatout", get, Value::float_value, Index::bit,
     "get_array_ByteArray_BitIndex_Byteout"},
    {"get_array_ByteArray_WordIndex_Byteout", get, Value::byte, Index::word},
    {"get_array_ByteArray_WordIndex_Bitout", get, Value::bit, Index::word},
    {"get_array_ByteArray_WordIndex_Wordout", get, Value::word, Index::word},
    {"get_array_ByteArray_WordIndex_Dwordout", get, Value::dword, Index::word,
     "get_array_ByteArray_WordIndex_Wordout"},
    {"get_array_ByteArray_WordIndex_Floatout", get, Value::float_value, Index::word,
     "get_array_ByteArray_WordIndex_Byteout"},
}};
// clang-format on

// ---- the comment line ----

std::string index_operand(const Byte_array_row& row, const Member_arguments& a) {
    if (row.index != Index::bit) return bracketed(a.right);
    // The constant and word stores with a bit index name the index variable alone.
    if (row.direction == put && (row.value == Value::num || row.value == Value::word))
        return bracketed(a.right);
    return bracketed(a.right, a.right_bit);
}

void write_comment(const Byte_array_row& row, const Member_arguments& a) {
    if (row.direction == get) {
        member_comment(row.name, a.left + "," + index_operand(row, a) + "," + a.dest);
        return;
    }
    if (row.value == Value::wreg0) {
        const std::string index = row.index == Index::bit
                                      ? a.right + ",[" + std::to_string(a.right_bit) + "]"
                                      : bracketed(a.right);
        member_comment(row.name, "WREG0," + a.left + "," + index);
        return;
    }
    const std::string source = row.value == Value::bit ? dotted(a.dest, a.dest_bit) : a.dest;
    member_comment(row.name, source + "," + a.left + "," + index_operand(row, a));
}

// ---- shared steps ----

void instruction(const std::string& text) {
    emit_instruction(text);
}

void array_into(const Member_arguments& a, int reg) {
    instruction("Mov.w #" + a.left + ",W" + std::to_string(reg));
}

// "Mov.b <value>,[<first> + <second>]".
void store_element(const std::string& value, const std::string& first, const std::string& second) {
    instruction("Mov.b " + value + ",[" + first + " + " + second + "]");
}

bool array_signed(const Member_arguments& a) {
    return element_signed(a);
}

// A source register that the member's own index or address loads write before the source is
// read would be stored as the index or the array's address: such a source is taken into W0
// first and the member continues as with a W0 source.
std::string source_taken_first(const Member_arguments& a, bool w1_written, bool w2_written,
                               void (*move)(const std::string&, const std::string&)) {
    if (!is_w_register(a.dest) || is_w0(a.dest)) return a.dest;
    const int n = w_number(a.dest);
    if ((n == 1 && w1_written) || (n == 2 && w2_written)) {
        move(a.dest, "WREG0");
        return "WREG0";
    }
    return a.dest;
}

// The word index W0 or W1 is refused; true when the member may go on.
bool word_index_usable(const Member_arguments& a, bool for_operation) {
    if (!is_w0_or_w1(a.right)) return true;
    if (for_operation)
        refuse_index_for_operation();
    else
        refuse_index_register();
    return false;
}

// ---- constant index ----

void constant_index_store(const Byte_array_row& row, const Member_arguments& a) {
    const std::string element = constant_index_element(Array_kind::byte, a.left, a.right);
    switch (row.value) {
    case Value::wreg0:
        move_byte_to_byte("WREG0", element);
        break;
    case Value::byte:
        move_byte_to_byte(a.dest, element);
        break;
    case Value::num:
        load_byte_constant(a.dest, element);
        break;
    case Value::bit:
        move_bit_to_byte(a.dest, a.dest_bit, element);
        break;
    case Value::word:
        move_word_to_byte(a.dest, element);
        break;
    default:
        if (array_signed(a))
            convert_float_to_byte_signed(a.dest, element, true); // the array's sign
        else
            convert_float_to_byte_by_sign(a.dest, element, false);
        break;
    }
}

void constant_index_load(const Byte_array_row& row, const Member_arguments& a) {
    const std::string element = constant_index_element(Array_kind::byte, a.left, a.right);
    const bool is_signed = array_signed(a);
    switch (row.value) {
    case Value::byte:
        move_byte_to_byte(element, a.dest);
        break;
    case Value::bit:
        move_byte_to_bit(element, a.dest, a.dest_bit);
        break;
    case Value::word:
        if (is_signed)
            move_byte_to_word_signed(element, a.dest, true);
        else
            move_byte_to_word(element, a.dest, into_register(false));
        break;
    case Value::dword:
        if (is_signed)
            move_byte_to_dword_signed(element, a.dest, true);
        else
            move_byte_to_dword(element, a.dest, into_register(false));
        break;
    default:
        convert_element_to_real(1, is_signed, false, element, a.dest);
        break;
    }
}

// ---- the stores of a variable index ----

// The low byte of W0.
void store_wreg0(const Byte_array_row& row, const Member_arguments& a) {
    const bool far_index = is_far(a.right);
    switch (row.index) {
    case Index::byte:
        if (far_index) instruction("Push.w W0");
        load_byte_to_wreg_ze(a.right, "WREG1");
        array_into(a, 2);
        if (far_index) instruction("Pop.w W0");
        store_element("W0", "W1", "W2");
        break;
    case Index::bit:
        instruction("Push.w W0");
        move_bit_to_word(a.right, a.right_bit, "WREG1");
        array_into(a, 2);
        instruction("Pop.w W0");
        store_element("W0", "W1", "W2");
        break;
    default:
        if (is_indirect(a.right)) {
            instruction("Mov.w " + a.right + ",W1");
            array_into(a, 2);
            store_element("W0", "W1", "W2");
        } else if (is_index_register(a.right)) {
            array_into(a, 1);
            store_element("W0", w_text(a.right), "W1");
        } else if (word_index_usable(a, true)) {
            if (far_index) instruction("Push.w W0");
            move_word_to_word(a.right, "WREG2");
            array_into(a, 1);
            if (far_index) instruction("Pop.w W0");
            store_element("W0", "W2", "W1");
        }
        break;
    }
}

// A byte source; W0 is kept across an index load that may pass through it.
void store_byte(const Byte_array_row& row, const Member_arguments& a) {
    switch (row.index) {
    case Index::byte: {
        const std::string source = source_taken_first(a, true, true, move_byte_to_byte);
        if (is_w0(source))
            load_byte_to_wreg_ze(a.right, "WREG2");
        else
            move_byte_to_word(a.right, "WREG2", into_register(right_operand_signed(a)));
        array_into(a, 1);
        move_byte_to_byte(source, "WREG0");
        store_element("W0", "W2", "W1");
        break;
    }
    case Index::bit: {
        const std::string source = source_taken_first(a, true, true, move_byte_to_byte);
        const bool w0_source = is_w0(source);
        if (w0_source) instruction("Push.w W0");
        move_bit_to_word(a.right, a.right_bit, "WREG2");
        array_into(a, 1);
        if (w0_source) {
            instruction("Pop.w W0");
            store_element("W0", "W2", "W1");
        } else if (is_even_w_register(source)) {
            store_element(w_text(source), "W2", "W1");
        } else {
            move_byte_to_byte(source, "WREG0");
            store_element("W0", "W2", "W1");
        }
        break;
    }
    default: {
        if (is_index_register(a.right)) {
            const std::string source = source_taken_first(a, true, false, move_byte_to_byte);
            array_into(a, 1);
            if (is_even_w_register(source)) {
                store_element(w_text(source), w_text(a.right), "W1");
            } else {
                move_byte_to_byte(source, "WREG0");
                store_element("W0", w_text(a.right), "W1");
            }
            break;
        }
        if (!word_index_usable(a, false)) break;
        const std::string source = source_taken_first(a, true, true, move_byte_to_byte);
        const bool guard = is_w0(source) && is_far(a.right);
        if (guard) instruction("Push.w W0");
        move_word_to_word(a.right, "WREG2");
        array_into(a, 1);
        if (guard) instruction("Pop.w W0");
        if (is_even_w_register(source)) {
            store_element(w_text(source), "W2", "W1");
        } else {
            move_byte_to_byte(source, "WREG0");
            store_element("W0", "W2", "W1");
        }
        break;
    }
    }
}

// A constant: its low eight bits as an unsigned number.
void store_num(const Byte_array_row& row, const Member_arguments& a) {
    const std::string value = std::to_string(decimal_value(a.dest) & 0xFFu);
    switch (row.index) {
    case Index::byte:
    case Index::bit:
        if (row.index == Index::byte)
            move_byte_to_word(a.right, "WREG0", into_register(right_operand_signed(a)));
        else
            move_bit_to_word(a.right, a.right_bit, "WREG0");
        load_word_constant(value, "WREG2");
        array_into(a, 1);
        store_element("W2", "W0", "W1");
        break;
    default:
        if (is_index_register(a.right)) {
            load_word_constant(value, "WREG0");
            array_into(a, 1);
            store_element("W0", "W1", w_text(a.right));
        } else if (word_index_usable(a, false)) {
            move_word_to_word(a.right, "WREG2");
            load_word_constant(value, "WREG0");
            array_into(a, 1);
            store_element("W0", "W1", "W2");
        }
        break;
    }
}

// A bit source, as 0 or 1.
void store_bit(const Byte_array_row& row, const Member_arguments& a) {
    if (row.index == Index::word && !word_index_usable(a, false)) return;
    // A bit of W0, W1 or W2 is read before the index load writes those registers, and then
    // kept in W0 as a W0 source is.
    const bool bit_first = is_w_register(a.dest) && w_number(a.dest) <= 2 &&
                           !(row.index == Index::word && is_index_register(a.right));
    if (bit_first) move_bit_to_word(a.dest, a.dest_bit, "WREG0");
    switch (row.index) {
    case Index::byte:
    case Index::bit:
        if (row.index == Index::byte) {
            if (bit_first)
                load_byte_to_wreg_ze(a.right, "WREG1");
            else
                move_byte_to_word(a.right, "WREG1", into_register(right_operand_signed(a)));
        } else {
            if (bit_first) instruction("Push.w W0");
            move_bit_to_word(a.right, a.right_bit, "WREG1");
        }
        if (!bit_first) move_bit_to_word(a.dest, a.dest_bit, "WREG0");
        array_into(a, 2);
        if (bit_first && row.index == Index::bit) instruction("Pop.w W0");
        store_element("W0", "W1", "W2");
        break;
    default:
        if (is_index_register(a.right)) {
            move_bit_to_word(a.dest, a.dest_bit, "WREG0");
            array_into(a, 1);
            store_element("W0", "W1", w_text(a.right));
        } else {
            const bool guard = bit_first && is_far(a.right);
            if (guard) instruction("Push.w W0");
            move_word_to_word(a.right, "WREG2");
            if (!bit_first) move_bit_to_word(a.dest, a.dest_bit, "WREG0");
            array_into(a, 1);
            if (guard) instruction("Pop.w W0");
            store_element("W0", "W1", "W2");
        }
        break;
    }
}

// W0 kept on the stack comes back as a word before the byte store: a byte read of
// "[--W15]" steps W15 back by one only, so it would read the pushed word's high byte.
void pop_kept_w0() {
    instruction("Pop.w W0");
}

bool in_w3_to_w15(const std::string& operand) {
    return is_w_register(operand) && w_number(operand) >= 3;
}

// The low byte of a word source.
void store_word(const Byte_array_row& row, const Member_arguments& a) {
    if (row.index == Index::byte) {
        const std::string source = source_taken_first(a, true, false, move_word_to_word);
        if (is_w0(source) && is_far(a.right)) {
            instruction("Push.w W0");
            move_byte_to_word(a.right, "WREG1", into_register(right_operand_signed(a)));
            array_into(a, 2);
            pop_kept_w0();
            store_element("W0", "W1", "W2");
        } else if (is_w0(source)) {
            load_byte_to_wreg_ze(a.right, "WREG1");
            array_into(a, 2);
            store_element("W0", "W1", "W2");
        } else if (in_w3_to_w15(source)) {
            move_byte_to_word(a.right, "WREG1", into_register(right_operand_signed(a)));
            array_into(a, 2);
            store_element(w_text(source), "W1", "W2");
        } else {
            move_byte_to_word(a.right, "WREG1", into_register(right_operand_signed(a)));
            move_word_to_word(source, "WREG0");
            array_into(a, 2);
            store_element("W0", "W1", "W2");
        }
        return;
    }
    // A word index.
    if (is_index_register(a.right)) {
        const std::string i = w_text(a.right);
        if (is_w0(a.dest)) {
            array_into(a, 1);
            store_element("W0", "W1", i);
        } else if (in_w3_to_w15(a.dest)) {
            array_into(a, 1);
            store_element(w_text(a.dest), "W1", i);
        } else {
            move_word_to_word(a.dest, "WREG0");
            array_into(a, 1);
            store_element("W0", "W1", i);
        }
        return;
    }
    if (!word_index_usable(a, false)) return;
    const std::string source = source_taken_first(a, false, true, move_word_to_word);
    if (is_w0(source) && is_far(a.right)) {
        instruction("Push.w W0");
        move_word_to_word(a.right, "WREG2");
        array_into(a, 1);
        pop_kept_w0();
        store_element("W0", "W1", "W2");
    } else if (is_w0(source)) {
        move_word_to_word(a.right, "WREG2");
        array_into(a, 1);
        store_element("W0", "W1", "W2");
    } else if (in_w3_to_w15(source)) {
        move_word_to_word(a.right, "WREG2");
        array_into(a, 1);
        store_element(w_text(source), "W1", "W2");
    } else {
        move_word_to_word(a.right, "WREG2");
        move_word_to_word(source, "WREG0");
        array_into(a, 1);
        store_element("W0", "W1", "W2");
    }
}

// A float source: converted to a byte by the array's signedness into W0, then stored by the
// byte member of the same index kind.
void store_float(const Byte_array_row& row, const Member_arguments& a) {
    // A refused index converts nothing: the byte member would only report it.
    if (row.index == Index::word && !word_index_usable(a, false)) return;
    // The conversion routine leaves W12 and W13, the index registers of the element
    // statements, as they were; a lower index register is kept on the stack across the call.
    const bool keep_index =
        row.index == Index::word && is_index_register(a.right) && w_number(a.right) < 12;
    if (keep_index) instruction("Push.w " + w_text(a.right));
    if (array_signed(a))
        convert_float_to_byte_signed(a.dest, "WREG0", true);
    else
        convert_float_to_byte_by_sign(a.dest, "WREG0", false);
    if (keep_index) instruction("Pop.w " + w_text(a.right));
    forward(row.sibling, with_register_value(a, "WREG0"));
}

// ---- the loads of a variable index ----

// The word or byte load that a dword or float load hands over to has refused the index.
bool refused_by_sibling(const Byte_array_row& row, const Member_arguments& a) {
    return row.index == Index::word && is_w0_or_w1(a.right);
}

// Brings the index into a register and the array's address into another; returns the element
// operand, or an empty text when the index is refused.
std::string element_of_index(const Byte_array_row& row, const Member_arguments& a) {
    switch (row.index) {
    case Index::byte:
        move_byte_to_word(a.right, "WREG0", into_register(right_operand_signed(a)));
        array_into(a, 1);
        return "[W0 + W1]";
    case Index::bit:
        move_bit_to_word(a.right, a.right_bit, "WREG0");
        array_into(a, 1);
        return "[W0 + W1]";
    default:
        if (is_indirect(a.right)) {
            instruction("Mov.w " + a.right + ",W1");
            array_into(a, 0);
            return "[W0 + W1]";
        }
        if (is_index_register(a.right)) {
            array_into(a, 0);
            return "[W0 + " + w_text(a.right) + "]";
        }
        if (!word_index_usable(a, false)) return {};
        move_word_to_word(a.right, "WREG2");
        array_into(a, 0);
        return "[W0 + W2]";
    }
}

void load_element(const Byte_array_row& row, const Member_arguments& a) {
    const std::string element = element_of_index(row, a);
    if (element.empty()) return;
    if (row.value == Value::byte && is_even_w_register(a.dest)) {
        instruction("Mov.b " + element + "," + w_text(a.dest));
        return;
    }
    instruction("Mov.b " + element + ",W0");
    switch (row.value) {
    case Value::byte:
        move_byte_to_byte("WREG0", a.dest);
        break;
    case Value::bit:
        move_byte_to_bit("WREG0", a.dest, a.dest_bit);
        break;
    default: {
        // The element's sign is the array's, whatever the destination holds.
        const bool sign = array_signed(a);
        if (is_w_register(a.dest)) {
            instruction(std::string(sign ? "Se" : "Ze") + " W0," + w_text(a.dest));
            break;
        }
        if (sign)
            emit_se_reg("WREG0", "WREG0");
        else
            emit_ze_reg("WREG0", "WREG0");
        move_word_to_word("WREG0", a.dest);
        break;
    }
    }
}

// The word load, then the high word by sign or cleared.
void load_dword(const Byte_array_row& row, const Member_arguments& a) {
    // The part names are copied: the word member's movers may name parts of their own.
    const std::string high = make_dword_part_names_b(a.dest).word1;
    forward(row.sibling, a);
    if (refused_by_sibling(row, a)) return;
    if (array_signed(a))
        sign_extend_word_to_high_word(a.dest);
    else
        load_word_constant("0", high);
}

// The byte load into W0, then the conversion by the array's signedness.
void load_float(const Byte_array_row& row, const Member_arguments& a) {
    forward(row.sibling, with_register_value(a, "WREG0"));
    if (refused_by_sibling(row, a)) return;
    convert_element_to_real(1, array_signed(a), false, "WREG0", a.dest);
}

void run_byte_array_row(const Byte_array_row& row, const Member_arguments& a) {
    write_comment(row, a);
    if (row.index == Index::num) {
        if (row.direction == put)
            constant_index_store(row, a);
        else
            constant_index_load(row, a);
        return;
    }
    if (row.direction == get) {
        if (row.value == Value::dword)
            load_dword(row, a);
        else if (row.value == Value::float_value)
            load_float(row, a);
        else
            load_element(row, a);
        return;
    }
    switch (row.value) {
    case Value::wreg0:
        store_wreg0(row, a);
        break;
    case Value::byte:
        store_byte(row, a);
        break;
    case Value::num:
        store_num(row, a);
        break;
    case Value::bit:
        store_bit(row, a);
        break;
    case Value::word:
        if (row.index == Index::bit)
            forward(row.sibling, a);
        else
            store_word(row, a);
        break;
    default:
        store_float(row, a);
        break;
    }
}

} // namespace

void register_byte_array_members() {
    register_member_rows(byte_array_rows, run_byte_array_row);
}
