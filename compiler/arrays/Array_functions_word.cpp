// The word-array element members. A variable index is doubled into a byte offset and added to
// the array's address, loaded as an immediate, so that an array anywhere in data memory is
// reached through indirect addressing; a constant index names the element's own symbol.
//
// Every member is a row; the recipes below are shared by all rows of one kind (a store of one
// source kind, a load) and branch on the row's index and destination kinds.

#include "compiler/arrays/Array_functions_word.h"

#include "compiler/arith/Operand_signs.h"
#include "compiler/arrays/Array_element_steps.h"
#include "compiler/arrays/Array_functions.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/File_register_emitters.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Register_loads.h"
#include "compiler/emit/Widenings.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/symbols/Part_names.h"
#include "compiler/symbols/Symbol_table.h"

#include <array>
#include <initializer_list>
#include <string>

namespace word_array {

namespace {

using namespace array_steps;

constexpr Destination no_dest = Destination::word;

constexpr Row store(const char* name, Source source, Index index, bool index_bit_comment = false) {
    return {name, false, source, index, no_dest, index_bit_comment};
}

constexpr Row load(const char* name, Index index, Destination dest) {
    return {name, true, Source::word, index, dest, false};
}

constexpr std::array<Row, 41> member_rows = {{
    store("put_array_WREG0in_WordArray_ByteIndex", Source::wreg0, Index::byte),
    store("put_array_WREG0in_WordArray_NumIndex", Source::wreg0, Index::num),
    store("put_array_WREG0in_WordArray_BitIndex", Source::wreg0, Index::bit, true),
    store("put_array_WREG0in_WordArray_WordIndex", Source::wreg0, Index::word),
    store("put_array_Bytein_WordArray_ByteIndex", Source::byte, Index::byte),
    store("put_array_Bytein_WordArray_NumIndex", Source::byte, Index::num),
    store("put_array_Bytein_WordArray_BitIndex", Source::byte, Index::bit, true),
    store("put_array_Bytein_WordArray_WordIndex", Source::byte, Index::word),
    store("put_array_Numin_WordArray_ByteIndex", Source::num, Index::byte),
    store("put_array_Numin_WordArray_NumIndex", Source::num, Index::num),
    store("put_array_Numin_WordArray_BitIndex", Source::num, Index::bit),
    store("put_array_Numin_WordArray_WordIndex", Source::num, Index::word),
    store("put_array_Bitin_WordArray_ByteIndex", Source::bit, Index::byte),
    store("put_array_Bitin_WordArray_NumIndex", Source::bit, Index::num),
    store("put_array_Bitin_WordArray_BitIndex", Source::bit, Index::bit),
    store("put_array_Bitin_WordArray_WordIndex", Source::bit, Index::word),
    store("put_array_Wordin_WordArray_WREG0Index", Source::word, Index::wreg0),
    store("put_array_Wordin_WordArray_ByteIndex", Source::word, Index::byte),
    store("put_array_Wordin_WordArray_NumIndex", Source::word, Index::num),
    store("put_array_Wordin_WordArray_BitIndex", Source::word, Index::bit),
    store("put_array_Wordin_WordArray_WordIndex", Source::word, Index::word),
    load("get_array_WordArray_ByteIndex_Byteout", Index::byte, Destination::byte),
    load("get_array_WordArray_ByteIndex_Bitout", Index::byte, Destination::bit),
    load("get_array_WordArray_ByteIndex_Wordout", Index::byte, Destination::word),
    load("get_array_WordArray_ByteIndex_Dwordout", Index::byte, Destination::dword),
    load("get_array_WordArray_ByteIndex_Floatout", Index::byte, Destination::float_value),
    load("get_array_WordArray_NumIndex_Byteout", Index::num, Destination::byte),
    load("get_array_WordArray_NumIndex_Bitout", Index::num, Destination::bit),
    load("get_array_WordArray_NumIndex_Wordout", Index::num, Destination::word),
    load("get_array_WordArray_NumIndex_Dwordout", Index::num, Destination::dword),
    load("get_array_WordArray_NumIndex_Floatout", Index::num, Destination::float_value),
    load("get_array_WordArray_BitIndex_Byteout", Index::bit, Destination::byte),
    load("get_array_WordArray_BitIndex_Bitout", Index::bit, Destination::bit),
    load("get_array_WordArray_BitIndex_Wordout", Index::bit, Destination::word),
    load("get_array_WordArray_BitIndex_Dwordout", Index::bit, Destination::dword),
    load("get_array_WordArray_BitIndex_Floatout", Index::bit, Destination::float_value),
    load("get_array_WordArray_WordIndex_Byteout", Index::word, Destination::byte),
    load("get_array_WordArray_WordIndex_Bitout", Index::word, Destination::bit),
    load("get_array_WordArray_WordIndex_Wordout", Index::word, Destination::word),
    load("get_array_WordArray_WordIndex_Dwordout", Index::word, Destination::dword),
    load("get_array_WordArray_WordIndex_Floatout", Index::word, Destination::float_value),
}};

// ---- Small steps ----

std::string wreg(int n) {
    return "WREG" + std::to_string(n);
}

std::string w(int n) {
    return "W" + std::to_string(n);
}

void emit(const std::string& text) {
    emit_instruction(text);
}

void add(const std::string& a, const std::string& b, const std::string& c) {
    emit_add_3op(size_word, a, b, c);
}

void load_array_address(const std::string& array, const std::string& reg) {
    emit("Mov.w #" + array + "," + reg);
}

// The register a W-register index is doubled into. W12 and W13 carry the compiler's own index
// expressions and are scaled in place; a register the program names keeps its value (a later
// access through the same register must find the same element), so its double goes into the
// member's work register.
int scaled_register(const std::string& index, int work) {
    const int n = w_number(index);
    return n == 12 || n == 13 ? n : work;
}

// A source in a W register that the member writes before it reads the source: saved on the
// stack before anything else, and taken back from there.
bool save_source(const std::string& source, std::initializer_list<int> written) {
    if (!is_w_register(source)) return false;
    const int m = w_number(source);
    for (int r : written) {
        if (r != m) continue;
        emit("Push.w " + w(m));
        return true;
    }
    return false;
}

// The saved register back into register r; the byte or bit variable the source named is now
// the same byte of r.
std::string restore_source(const std::string& source, int r) {
    emit("Mov.w [--W15]," + w(r));
    return wreg(r) + (address_of(source) % 2 != 0 ? "H" : "");
}

// The far test of a word index kept in W0's way: a far or indirect index is loaded through W0.
int w0_if_far(const std::string& index) {
    return is_far(index) ? 0 : -1;
}

// The comment operands: the source (stores), the array and the index, the destination (loads).
std::string comment_operands(const Row& row, const Member_arguments& a) {
    std::string index;
    if (row.index == Index::wreg0)
        index = "[WREG0]";
    else if (row.index == Index::bit && (row.load || row.index_bit_comment))
        index = bracketed(a.right, a.right_bit);
    else
        index = bracketed(a.right);
    if (row.load) return a.left + "," + index + "," + a.dest;
    std::string source = row.source == Source::bit ? dotted(a.dest, a.dest_bit) : a.dest;
    return source + "," + a.left + "," + index;
}

// ---- Stores ----

// The value in W0.
void store_w0(const Row& row, const Member_arguments& a) {
    const std::string& array = a.left;
    const std::string& index = a.right;
    switch (row.index) {
    case Index::num:
        move_word_to_word("WREG0", constant_index_element(Array_kind::word, array, index));
        return;
    case Index::byte: {
        // The index is zero-extended into W1; a far index is read through W0.
        const bool pushed = is_far(index);
        if (pushed) emit("Push.w W0");
        load_byte_to_wreg_ze(index, "WREG1");
        add("W1", "W1", "W1");
        load_array_address(array, "W2");
        emit(std::string(pushed ? "Mov.w [--W15]" : "Mov.w W0") + ",[W1 + W2]");
        return;
    }
    case Index::bit:
        emit("Push W0");
        move_bit_to_word(index, a.right_bit, "WREG0");
        add("W0", "W0", "W0");
        load_array_address(array, "W1");
        emit("Mov.w [--W15],[W0 + W1]");
        return;
    case Index::word:
        if (is_w_register(index)) {
            if (is_w0_or_w1(index)) refuse_index_register();
            const std::string s = w(scaled_register(index, 2));
            emit("Sl.w " + w_text(index) + ",#1," + s);
            load_array_address(array, "W1");
            add(s, "W1", s);
            emit("Mov.w W0,[" + s + "]");
        } else {
            const bool pushed = is_far(index);
            if (pushed) emit("Push.w W0");
            move_word_to_word(index, "WREG2");
            emit("Sl W2,#1,W2");
            load_array_address(array, "W1");
            add("W2", "W1", "W2");
            emit(std::string(pushed ? "Mov.w [--W15]" : "Mov.w W0") + ",[W2]");
        }
        return;
    case Index::wreg0:
        return;
    }
}

// A byte variable (zero- or sign-extended) or a constant (its low 16 bits) into register r.
void byte_or_constant_into(const Row& row, const std::string& source, bool sign, int r) {
    if (row.source == Source::num) {
        load_word_constant(std::to_string(decimal_value(source) & 0xFFFFu), wreg(r));
    } else if (sign) {
        load_byte_to_wreg_se(source, wreg(r));
    } else {
        load_byte_to_wreg_ze(source, wreg(r));
    }
}

void store_byte_or_constant(const Row& row, const Member_arguments& a) {
    const std::string& source = a.dest;
    const std::string& array = a.left;
    const std::string& index = a.right;
    const bool byte_source = row.source == Source::byte;
    // A byte variable widens by its own sign, whatever the array's, as with a constant index
    // and as the scalar stores do; a byte in a register has no sign of its own and takes the
    // array's.
    const bool sign =
        byte_source && (store_source_signed(a) || (is_w_register(source) && element_signed(a)));
    // The value step, taking a source saved from the address code back first.
    const auto value_into = [&](bool saved, int r) {
        byte_or_constant_into(row, saved ? restore_source(source, r) : source, sign, r);
    };
    switch (row.index) {
    case Index::num: {
        const std::string element = constant_index_element(Array_kind::word, array, index);
        if (!byte_source)
            load_word_constant(source, element);
        else if (sign)
            move_byte_to_word_signed(source, element, sign);
        else
            move_byte_to_word(source, element, Move_signs{sign, element_signed(a)});
        return;
    }
    case Index::byte:
    case Index::bit: {
        const bool saved = byte_source && save_source(source, {0, 1});
        if (row.index == Index::byte)
            move_byte_to_word(index, "WREG0", into_register(right_operand_signed(a)));
        else
            move_bit_to_word(index, a.right_bit, "WREG0");
        emit("Sl W0,W0");
        load_array_address(array, "W1");
        add("W0", "W1", "W0");
        value_into(saved, 1);
        emit("Mov.w W1,[W0]");
        return;
    }
    case Index::word:
        if (is_w_register(index)) {
            if (is_w0_or_w1(index)) refuse_index_register();
            const int s = scaled_register(index, 2);
            const bool saved = byte_source && save_source(source, {s, 1});
            emit("Sl " + w_text(index) + ",#1," + w(s));
            load_array_address(array, "W1");
            add(w(s), "W1", w(s));
            value_into(saved, 0);
            emit("Mov.w W0,[" + w(s) + "]");
        } else {
            const bool saved = byte_source && save_source(source, {2, 1, w0_if_far(index)});
            move_word_to_word(index, "WREG2");
            emit("Sl W2,#1,W2");
            load_array_address(array, "W1");
            add("W2", "W1", "W2");
            value_into(saved, 0);
            emit("Mov.w W0,[W2]");
        }
        return;
    case Index::wreg0:
        return;
    }
}

// A bit: the element receives 0 or 1.
void store_bit(const Row& row, const Member_arguments& a) {
    const std::string& variable = a.dest;
    const std::uint8_t bit = a.dest_bit;
    const std::string& array = a.left;
    const std::string& index = a.right;
    const auto bit_into_w0 = [&](bool saved) {
        move_bit_to_word(saved ? restore_source(variable, 0) : variable, bit, "WREG0");
    };
    switch (row.index) {
    case Index::num:
        move_bit_to_word(variable, bit, constant_index_element(Array_kind::word, array, a.right));
        return;
    case Index::byte:
    case Index::bit: {
        // The index movers pass through W0.
        const bool saved = save_source(variable, {0, 1});
        if (row.index == Index::byte)
            move_byte_to_word(index, "WREG1", into_register(right_operand_signed(a)));
        else
            move_bit_to_word(index, a.right_bit, "WREG1");
        bit_into_w0(saved);
        add("W1", "W1", "W1");
        load_array_address(array, "W2");
        emit("Mov.w W0,[W1 + W2]");
        return;
    }
    case Index::word:
        if (is_w_register(index)) {
            if (is_w0_or_w1(index)) refuse_index_register();
            const std::string s = w(scaled_register(index, 2));
            bit_into_w0(false);
            add(w_text(index), w_text(index), s);
            load_array_address(array, "W1");
            emit("Mov.w W0,[W1 + " + s + "]");
        } else {
            const bool saved = save_source(variable, {2, w0_if_far(index)});
            move_word_to_word(index, "WREG2");
            bit_into_w0(saved);
            add("W2", "W2", "W2");
            load_array_address(array, "W1");
            emit("Mov.w W0,[W1 + W2]");
        }
        return;
    case Index::wreg0:
        return;
    }
}

// A word. The element's offset is formed in W0 and its address in W1 where the source is
// moved into W2 after them; the mover of a far source passes through W0, so for one the
// element address is formed in W1 first and the store goes through it.
void store_word(const Row& row, const Member_arguments& a) {
    const std::string& source = a.dest;
    const std::string& array = a.left;
    const std::string& index = a.right;
    const std::uint32_t p = static_cast<std::uint32_t>(address_of(source));
    const bool register_source = p <= 30;
    const bool far_source = is_far(source) && !is_indirect(source);
    const std::string m = w_text(source);
    // After the offset in W0 and the array's address in W1 (the W0-index, byte-index and
    // bit-index forms): the store.
    const auto store_from_offset = [&](bool saved) {
        if (saved) {
            emit("Mov.w [--W15],[W0 + W1]");
        } else if (far_source) {
            add("W0", "W1", "W1");
            move_word_to_word(source, "WREG2");
            emit("Mov.w W2,[W1]");
        } else if (register_source && p > 4) {
            emit("Mov.w " + m + ",[W0 + W1]");
        } else {
            move_word_to_word(source, "WREG2");
            emit("Mov.w W2,[W0 + W1]");
        }
    };
    switch (row.index) {
    case Index::num:
        move_word_to_word(source, constant_index_element(Array_kind::word, array, index));
        return;
    case Index::wreg0: {
        const bool saved = register_source && save_source(source, {0, 1});
        add("W0", "W0", "W0");
        load_array_address(array, "W1");
        if (!saved && register_source)
            emit("Mov.w " + m + ",[W0 + W1]");
        else
            store_from_offset(saved);
        return;
    }
    case Index::byte:
    case Index::bit: {
        if (p == 0) {
            emit("Push.w W0");
            if (row.index == Index::byte)
                move_byte_to_word(index, "WREG2", into_register(right_operand_signed(a)));
            else
                move_bit_to_word(index, a.right_bit, "WREG2");
            add("W2", "W2", "W2");
            load_array_address(array, "W1");
            emit("Mov.w [--W15],[W2 + W1]");
            return;
        }
        const bool saved = register_source && save_source(source, {0, 1});
        if (row.index == Index::byte)
            move_byte_to_word(index, "WREG0", into_register(right_operand_signed(a)));
        else
            move_bit_to_word(index, a.right_bit, "WREG0");
        add("W0", "W0", "W0");
        load_array_address(array, "W1");
        if (row.index == Index::bit && register_source && !saved) {
            // Every source but W0 goes through W2 with a bit index.
            move_word_to_word(source, "WREG2");
            emit("Mov.w W2,[W0 + W1]");
        } else {
            store_from_offset(saved);
        }
        return;
    }
    case Index::word:
        break;
    }

    const bool register_index = is_w_register(index);
    if (p == 0) {
        if (register_index && is_w0_or_w1(index)) {
            refuse_index_register();
            return;
        }
        const bool pushed = is_far(index);
        if (pushed) emit("Push.w W0");
        move_word_to_word(index, "WREG2");
        add("W2", "W2", "W2");
        load_array_address(array, "W1");
        emit(std::string(pushed ? "Mov.w [--W15]" : "Mov.w W0") + ",[W1 + W2]");
        return;
    }
    if (!register_source) {
        if (!register_index) {
            move_word_to_word(index, "WREG2");
            move_word_to_word(source, "WREG0");
            add("W2", "W2", "W2");
            load_array_address(array, "W1");
            emit("Mov.w W0,[W1 + W2]");
        } else {
            if (is_w0_or_w1(index)) refuse_index_register();
            const std::string s = w(scaled_register(index, 2));
            move_word_to_word(source, "WREG0");
            add(w_text(index), w_text(index), s);
            load_array_address(array, "W1");
            emit("Mov.w W0,[W1 + " + s + "]");
        }
        return;
    }
    if (!register_index) {
        if (p == 2 || p == 26)
            report_error_text_pass3(
                1, "Cannot use WREG1 or WREG13 as the operator variable on this occasion");
        const bool saved = save_source(source, {2, 1, w0_if_far(index)});
        move_word_to_word(index, "WREG2");
        add("W2", "W2", "W2");
        load_array_address(array, "W1");
        emit("Mov.w " + std::string(saved ? "[--W15]" : m) + ",[W2 + W1]");
        return;
    }
    if (is_w0_or_w1(index)) refuse_index_register();
    const int s = scaled_register(index, 2);
    const bool saved = save_source(source, {s, 1});
    add(w_text(index), w_text(index), w(s));
    load_array_address(array, "W1");
    emit("Mov.w " + std::string(saved ? "[--W15]" : m) + ",[W1 + " + w(s) + "]");
}

// ---- Loads ----

Operand_kind index_kind(Index index) {
    switch (index) {
    case Index::byte:
        return Operand_kind::B;
    case Index::num:
        return Operand_kind::C;
    case Index::bit:
        return Operand_kind::T;
    default:
        return Operand_kind::W;
    }
}

// The element's place after the address code of a variable index.
std::string element_place(const Row& row, const Member_arguments& a) {
    const std::string& array = a.left;
    const std::string& index = a.right;
    if (row.index == Index::byte || row.index == Index::bit) {
        if (row.index == Index::byte)
            move_byte_to_word(index, "WREG0", into_register(right_operand_signed(a)));
        else
            move_bit_to_word(index, a.right_bit, "WREG0");
        add("W0", "W0", "W0");
        load_array_address(array, "W1");
        return "[W0 + W1]";
    }
    if (is_indirect(index)) {
        emit("Mov.w " + index + ",W1");
        add("W1", "W1", "W1");
        load_array_address(array, "W0");
        return "[W0 + W1]";
    }
    if (!is_w_register(index)) {
        move_word_to_word(index, "WREG2");
        add("W2", "W2", "W2");
        load_array_address(array, "W0");
        return "[W0 + W2]";
    }
    if (row.dest == Destination::word) {
        if (is_w0(index)) report_error_text_pass3(1, "Cannot use WREG0 as the Index of the array");
    } else if (is_w0_or_w1(index)) {
        refuse_index_register();
    }
    const std::string s = w(scaled_register(index, 1));
    add(w_text(index), w_text(index), s);
    load_array_address(array, "W0");
    return "[W0 + " + s + "]";
}

void load_constant_index(const Row& row, const Member_arguments& a) {
    const std::string element = constant_index_element(Array_kind::word, a.left, a.right);
    const bool sign = element_signed(a);
    switch (row.dest) {
    case Destination::byte:
        move_word_to_byte(element, a.dest);
        return;
    case Destination::bit:
        move_word_to_bit(element, a.dest, a.dest_bit);
        return;
    case Destination::word:
        move_word_to_word(element, a.dest);
        return;
    case Destination::dword:
        if (sign)
            move_word_to_dword_signed(element, a.dest, true);
        else
            move_word_to_dword(element, a.dest, into_register(false));
        return;
    case Destination::float_value:
        convert_element_to_real(2, sign, false, element, a.dest);
        return;
    }
}

void load_element(const Row& row, const Member_arguments& a) {
    if (row.index == Index::num) {
        load_constant_index(row, a);
        return;
    }
    const Member_key word_member = {Generator_operation::get_array, false, Operand_kind::W,
                                    index_kind(row.index), Operand_kind::W};
    const std::string& d = a.dest;
    switch (row.dest) {
    case Destination::dword: {
        const std::string high = make_dword_part_names_b(d).word1;
        forward(word_member, a);
        // The element's sign is the array's, whatever the destination holds.
        if (element_signed(a))
            sign_extend_word_to_high_word(d);
        else
            load_word_constant("0", high);
        return;
    }
    case Destination::float_value: {
        forward(word_member, with_register_value(a, "WREG0"));
        convert_element_to_real(2, element_signed(a), false, "WREG0", d);
        return;
    }
    default:
        break;
    }
    const std::string place = element_place(row, a);
    switch (row.dest) {
    case Destination::byte:
        if (is_even_w_register(d)) {
            emit("Mov.b " + place + "," + w_text(d));
        } else {
            emit("Mov.b " + place + ",W0");
            move_byte_to_byte("WREG0", d);
        }
        return;
    case Destination::bit:
        emit("Mov.b " + place + ",W0");
        move_byte_to_bit("WREG0", d, a.dest_bit);
        return;
    default:
        if (is_w_register(d)) {
            emit("Mov.w " + place + "," + w_text(d));
        } else {
            emit("Mov.w " + place + ",W0");
            move_word_to_word("WREG0", d);
        }
        return;
    }
}

void store_element(const Row& row, const Member_arguments& arguments) {
    switch (row.source) {
    case Source::wreg0:
        store_w0(row, arguments);
        return;
    case Source::byte:
    case Source::num:
        store_byte_or_constant(row, arguments);
        return;
    case Source::bit:
        store_bit(row, arguments);
        return;
    case Source::word:
        store_word(row, arguments);
        return;
    }
}

void run_row(const Row& row, const Member_arguments& arguments) {
    member_comment(row.name, comment_operands(row, arguments));
    if (row.load) {
        load_element(row, arguments);
        return;
    }
    // A store scales a register index in W2, its work register, in place: the program's W2
    // is kept on the stack around it.
    const bool keep_w2 = row.index == Index::word && is_w_register(arguments.right) &&
                         w_number(arguments.right) == 2;
    if (keep_w2) emit("Push.w W2");
    store_element(row, arguments);
    if (keep_w2) emit("Mov.w [--W15],W2");
}

} // namespace

std::span<const Row> rows() {
    return member_rows;
}

} // namespace word_array

void register_word_array_members() {
    register_member_rows(word_array::member_rows, word_array::run_row);
}
