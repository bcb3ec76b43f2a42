#include "compiler/arrays/Whole_array_loads.h"

#include "compiler/arrays/Array_element_dispatch.h"
#include "compiler/assign/String_functions.h"
#include "compiler/core/Declare_setting_values.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/core/Procedure_call_table.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Register_loads.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Procedure_records.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/Symbol_table.h"

#include <algorithm>
#include <cstdint>
#include <string>

// The generated code keeps the address of the next element to write in W12 and stores every
// element through "[W12++]", so each item goes on where the one before stopped. W0 is the
// source pointer or the value, W2 a counter, W1 and W3 scratch.
//
// Every item writes at most the room the items before it left: the compiler counts the
// elements each item can write (a String at its longest) and cuts copies to the room, so no
// list and no longer source writes past the array, and a shorter source is not read past its
// end.

namespace {

enum class Array_kind : std::uint8_t { byte_array, word_array, dword_array, float_array };

constexpr std::int32_t repeat_limit = 16384; // the moves one "Repeat" can run

const char* const too_many_values = "Too many values for the length of the assignment Array";
const char* const contents_cut = "Array contents cut to the length of the assignment Array";

struct Load {
    Array_kind kind;
    std::string array;
    std::int32_t count;
    std::uint8_t is_signed;
    std::int32_t room; // elements not yet written
};

int element_size(Array_kind kind) {
    switch (kind) {
    case Array_kind::byte_array:
        return 1;
    case Array_kind::word_array:
        return 2;
    default:
        return 4;
    }
}

// The elements an item that could write `wanted` elements may write: the room left, and
// a warning when items before it took the room it would have had.
std::int32_t take_room(Load& load, std::int32_t wanted) {
    const std::int32_t taken = std::min(wanted, load.room);
    if (taken < wanted && load.room < load.count)
        report_warning_pass3(warning_code::text, contents_cut);
    load.room -= taken;
    return taken;
}

void emit_count(std::int32_t count) {
    load_word_constant(std::to_string(count), "WREG2");
}

// "Dec.w W2,W2" and the branch back to label 1 while W2 is not zero.
void emit_loop_end() {
    emit_instruction("Dec.w W2,W2");
    emit_instruction("Bra NZ,1b");
}

void emit_repeat(std::int32_t moves) {
    emit_instruction("Repeat #" + std::to_string(moves - 1));
}

// bytes from the RAM address in W0 to [W12] through the library routine.
void call_ram_to_ram(std::int32_t bytes) {
    request_library_routine("__load_RAM_to_RAM");
    emit_count(bytes);
    emit_call("__load_RAM_to_RAM");
}

// elements of the destination's width copied unchanged from the RAM address in W0: one
// repeated move while a "Repeat" can count them, else the library routine.
void copy_from_ram(Array_kind kind, std::int32_t elements) {
    const int size = element_size(kind);
    const std::int32_t moves = size == 1 ? elements : elements * size / 2;
    if (moves > repeat_limit) {
        call_ram_to_ram(elements * size);
        return;
    }
    emit_repeat(moves);
    if (size == 1)
        move_byte_to_byte("[W0++]", "[W12++]");
    else
        move_word_to_word("[W0++]", "[W12++]");
}

// The word in W1 stored as a dword: the high word zero, or W1's sign when signed.
void store_w1_as_dword(bool extend_sign) {
    move_word_to_word("WREG1", "[W12++]");
    if (extend_sign) {
        emit_instruction("Asr.w W1,#15,W1");
        emit_instruction("Mov.w W1,[W12++]");
    } else {
        emit_instruction("Clr.w [W12++]");
    }
}

// The value in W0 (W0:W1 for 32 bits) into the next element.
void store_value(Array_kind kind) {
    switch (kind) {
    case Array_kind::byte_array:
        move_byte_to_byte("WREG0", "[W12++]");
        break;
    case Array_kind::word_array:
        move_word_to_word("WREG0", "[W12++]");
        break;
    default:
        move_word_to_word("WREG0", "[W12++]");
        emit_instruction("Mov.w W1,[W12++]");
        break;
    }
}

// An integer constant, its sign already applied, as signed 32-bit decimal text.
void load_integer_constant(const Load& load, const std::string& value) {
    switch (load.kind) {
    case Array_kind::byte_array:
        load_byte_constant(value, "WREG0");
        break;
    case Array_kind::word_array:
        load_word_constant(value, "WREG0");
        break;
    case Array_kind::dword_array:
        load_dword_constant(value, "WREG0");
        break;
    case Array_kind::float_array:
        load_float_constant(value, "WREG0");
        break;
    }
    store_value(load.kind);
}

void load_float_constant_item(const Load& load, const std::string& value) {
    switch (load.kind) {
    case Array_kind::byte_array:
        load_real_constant_to_byte(value, "WREG0");
        break;
    case Array_kind::word_array:
        load_real_constant_to_word(value, "WREG0");
        break;
    case Array_kind::dword_array:
        load_real_constant_to_dword(value, "WREG0");
        break;
    case Array_kind::float_array:
        load_float_constant(value, "WREG0");
        break;
    }
    store_value(load.kind);
}

// A quoted string of two or more characters from a new code-memory string constant, one
// character per element.
bool load_quoted_string(Load& load, const std::string& text, std::int32_t length) {
    if (load.kind == Array_kind::float_array) {
        report_error_text_pass2(error_code::text,
                                "Cannot load a Float array with a quoted string of constants");
        return false;
    }
    if (length > load.room) {
        report_error_text_pass2(error_code::text, too_many_values);
        return false;
    }
    load.room -= length;
    const std::string label = "str__lb" + std::to_string(string_constant_counter);
    new_string_constant(text, length);
    move_psv_label_to_word(label, "WREG0");
    if (load.kind == Array_kind::byte_array && length <= repeat_limit) {
        emit_repeat(length);
        move_byte_to_byte("[W0++]", "[W12++]");
        return true;
    }
    emit_count(length);
    emit_label("1");
    if (load.kind == Array_kind::byte_array) {
        move_byte_to_byte("[W0++]", "[W12++]");
    } else {
        move_byte_to_byte("[W0++]", "WREG1");
        emit_ze_reg("WREG1", "WREG1");
        move_word_to_word("WREG1", "[W12++]");
        if (load.kind == Array_kind::dword_array) emit_instruction("Clr.w [W12++]");
    }
    emit_loop_end();
    emit_label("2");
    return true;
}

// A String's characters up to its zero, which a byte array takes too; aux is the String's
// size with its zero.
bool load_string_variable(Load& load, const std::string& text, std::int32_t aux) {
    if (load.kind == Array_kind::float_array) {
        report_error_text_pass2(error_code::text,
                                "Cannot load a Float array with a String's contents");
        return false;
    }
    const std::int32_t longest =
        load.kind == Array_kind::byte_array ? aux : std::max<std::int32_t>(aux - 1, 1);
    const std::int32_t count = take_room(load, longest);
    if (load.kind == Array_kind::byte_array) {
        load_immediate_to_word(text, "WREG0");
        emit_count(count);
        emit_label("1");
        move_byte_to_byte("[W0++]", "WREG3");
        move_byte_to_byte("WREG3", "[W12++]");
        emit_instruction("Cp0.b W3");
        emit_instruction("Bra Z,2f");
    } else {
        emit_count(count);
        load_immediate_to_word(text, "WREG0");
        emit_label("1");
        move_byte_to_byte("[W0++]", "WREG1");
        emit_instruction("Cp0.b W1");
        emit_instruction("Bra Z,2f");
        emit_ze_reg("WREG1", "WREG1");
        move_word_to_word("WREG1", "[W12++]");
        if (load.kind == Array_kind::dword_array) emit_instruction("Clr.w [W12++]");
    }
    emit_loop_end();
    emit_label("2");
    return true;
}

// A code-memory table: as many bytes as the room left holds.
void load_code_table(Load& load, const std::string& label) {
    const std::int32_t count = take_room(load, load.count);
    request_library_routine("__load_RAM_from_code_memory");
    if (access_upper_64k != 0)
        move_label_to_dword(label, "WREG0");
    else
        move_label_to_word(label, "WREG0");
    emit_count(count * element_size(load.kind));
    emit_call("__load_RAM_from_code_memory");
}

// An element of another array, loaded between "Push W12" and "Pop W12" by the element loads
// (which may use W12) into W0 (W0:W1) and stored.
void load_element(const Load& load, Type_code array, std::uint8_t array_signed) {
    Type_code value_type = type_word;
    switch (load.kind) {
    case Array_kind::byte_array:
        value_type = type_byte;
        break;
    case Array_kind::word_array:
        value_type = type_word;
        break;
    case Array_kind::dword_array:
        // A signed byte or word element keeps its sign over the high word.
        value_type = (array == type_byte_array || array == type_word_array) && array_signed == 0
                         ? type_word
                         : type_dword;
        break;
    case Array_kind::float_array:
        value_type = type_float;
        break;
    }
    emit_instruction("Push W12");
    switch (array) {
    case type_byte_array:
        load_byte_array_element(value_type, "WREG0", 0);
        break;
    case type_word_array:
        load_word_array_element(value_type, "WREG0", 0);
        break;
    case type_dword_array:
        load_dword_array_element(value_type, "WREG0", 0);
        break;
    default:
        load_float_array_element(load.is_signed, value_type, "WREG0", 0);
        break;
    }
    emit_instruction("Pop W12");
    if (load.kind == Array_kind::dword_array && value_type == type_word) {
        move_word_to_word("WREG0", "[W12++]");
        emit_instruction("Clr.w [W12++]");
    } else if (value_type == type_dword || value_type == type_float) {
        emit_instruction("Mov.d W0,[W12++]");
    } else {
        store_value(load.kind);
    }
}

// A whole array of `length` elements: as many as both it and the room left hold.
bool load_whole_array(Load& load, Type_code array, const std::string& source, std::int32_t length,
                      std::uint8_t source_signed) {
    const bool float_source = array == type_float_array;
    const bool narrow_source = array == type_byte_array || array == type_word_array;
    if (float_source && load.kind == Array_kind::byte_array) {
        report_error_text_pass2(error_code::text,
                                "Cannot load a Byte array with a Float array's contents");
        return false;
    }
    if (float_source && load.kind == Array_kind::word_array) {
        report_error_text_pass2(error_code::text,
                                "Cannot load a Word array with a Float array's contents");
        return false;
    }
    if (load.kind == Array_kind::float_array && narrow_source) {
        report_error_text_pass2(error_code::text,
                                array == type_byte_array
                                    ? "Cannot load a Float array with a Byte array's contents"
                                    : "Cannot load a Float array with a Word array's contents");
        return false;
    }
    const std::int32_t count = take_room(load, std::max<std::int32_t>(length, 1));
    const int source_size = array == type_byte_array ? 1 : array == type_word_array ? 2 : 4;
    const int size = element_size(load.kind);
    if (source_size == size) {
        load_immediate_to_word(source, "WREG0");
        copy_from_ram(load.kind, count);
        return true;
    }
    const bool extend_sign = source_signed != 0 || load.is_signed != 0;
    emit_count(count);
    load_immediate_to_word(source, "WREG0");
    emit_label("1");
    // A dword's low word goes into W3 on its way into a byte array, every other value into W1.
    const std::string value = size == 1 && source_size == 4 ? "WREG3" : "WREG1";
    if (source_size == 1) {
        move_byte_to_byte("[W0++]", value);
    } else {
        move_word_to_word("[W0++]", value);
        if (source_size == 4) move_word_to_word("[W0++]", "[W15]"); // the high word dropped
    }
    switch (load.kind) {
    case Array_kind::byte_array:
        move_byte_to_byte(value, "[W12++]");
        break;
    case Array_kind::word_array:
        if (source_size == 1) {
            if (extend_sign)
                emit_se_reg("WREG1", "WREG1");
            else
                emit_ze_reg("WREG1", "WREG1");
        }
        move_word_to_word("WREG1", "[W12++]");
        break;
    default:
        if (source_size == 1) {
            if (extend_sign)
                emit_se_reg("WREG1", "WREG1");
            else
                emit_ze_reg("WREG1", "WREG1");
        }
        store_w1_as_dword(extend_sign);
        break;
    }
    emit_loop_end();
    emit_label("2");
    return true;
}

// A variable whose value, made a word, is the RAM address of the data: as many elements as
// the room left holds are copied from there. A byte widens by the value's own sign, a real
// converts as an unsigned word.
bool load_from_address(Load& load, Type_code type, const std::string& variable,
                       bool variable_signed) {
    switch (type) {
    case type_byte:
        move_byte_to_word(variable, "WREG0", Move_signs{variable_signed, false});
        break;
    case type_word:
        move_word_to_word(variable, "WREG0");
        break;
    case type_dword:
        move_dword_to_word(variable, "WREG0");
        break;
    case type_float:
        // The conversion runs a library routine: W12 is kept across it.
        emit_instruction("Push W12");
        convert_float_to_word_by_sign(variable, "WREG0", false);
        emit_instruction("Pop W12");
        break;
    default:
        emit_instruction("Push W12");
        convert_double_to_word_by_sign(variable, "WREG0", false);
        emit_instruction("Pop W12");
        break;
    }
    const std::int32_t count = take_room(load, load.count);
    if (load.kind == Array_kind::word_array)
        call_ram_to_ram(2 * count);
    else
        copy_from_ram(load.kind, count);
    return true;
}

// An integer constant's value as 32-bit signed text after the sign written before it.
std::string signed_constant(char sign, const std::string& text) {
    std::uint32_t v = static_cast<std::uint32_t>(constant_text_value(text, true));
    if (sign == '-') v = 0u - v;
    if (sign == '~') v = ~v;
    return std::to_string(static_cast<std::int32_t>(v));
}

bool is_array(Type_code type) {
    return type == type_byte_array || type == type_word_array || type == type_dword_array ||
           type == type_float_array;
}

// Reads one item and writes it; false when it was refused (after its message).
bool load_item(Load& load) {
    read_dotted_item();
    const std::string item = item_text;
    const bool quoted = item_is_quoted != 0;
    const std::string written = quoted ? item : item_text_as_written;
    bool whole_only = false;
    Value_record value;
    if (item_is_quoted == 0 && item == "_CPROC_") {
        peek_dotted_word();
        const std::string name = item_text;
        Procedure_result result;
        if (!find_procedure_with_result(name, result)) return false;
        emit_instruction("Push.w W12");
        read_word();
        call_procedure(0, 1, name);
        emit_instruction("Pop.w W12");
        value = procedure_result_value(result);
        whole_only = true;
    } else {
        const std::uint8_t had_error = line_has_error;
        value = resolve_value(1, item);
        if (line_has_error != had_error) return false;
    }
    const Type_code type = value.type;
    const std::string& text = value.text;
    const std::int32_t aux = value.aux;
    const std::uint8_t item_signed = value.is_signed ? 1 : 0;
    const char sign = !whole_only && !quoted && !item.empty() && (item[0] == '-' || item[0] == '~')
                          ? item[0]
                          : '\0';

    if (load.room <= 0) {
        report_error_text_pass2(error_code::text, too_many_values);
        return false;
    }
    const auto refuse = [&written] {
        report_error_text_pass3(error_code::unsupported_type, written);
        return false;
    };
    // A sign stands only before a constant.
    if (sign != '\0' && type != type_int_constant && !(sign == '-' && type == type_float_constant))
        return refuse();

    switch (type) {
    case type_int_constant:
        take_room(load, 1);
        load_integer_constant(load, signed_constant(sign, text));
        return true;
    case type_float_constant:
        take_room(load, 1);
        load_float_constant_item(load, text);
        return true;
    case type_quoted_string:
        return load_quoted_string(load, text, aux);
    case type_string:
        return load_string_variable(load, text, aux);
    case type_label:
        load_code_table(load, text);
        return true;
    case type_byte:
    case type_word:
    case type_dword:
    case type_float:
    case type_double:
        return load_from_address(load, type, text, value.is_signed);
    default:
        break;
    }
    if (!is_array(type)) return refuse();
    if (!whole_only && skip_blanks_on_line() == '[') {
        take_room(load, 1);
        load_element(load, type, item_signed);
        return true;
    }
    return load_whole_array(load, type, text, aux, item_signed);
}

void compile_array_load(Array_kind kind, const std::string& array, std::int32_t count,
                        std::uint8_t array_signed) {
    emit_source_marker();
    if (skip_blanks() != '=') {
        report_error_text_pass2(error_code::text, "Operator missing");
        return;
    }
    ++scan_pos;
    load_immediate_to_word(array, "WREG12");
    item_count = 0;
    Load load{kind, array, count, array_signed, count};
    while (load_item(load)) {
        const char next = skip_blanks();
        if (!expect_comma_or_end()) break;
        if (is_statement_end_char(next)) break;
    }
    check_statement_end();
}

} // namespace

void compile_byte_array_load(const std::string& array, std::int32_t count,
                             std::uint8_t array_signed) {
    compile_array_load(Array_kind::byte_array, array, count, array_signed);
}

void compile_word_array_load(const std::string& array, std::int32_t count,
                             std::uint8_t array_signed) {
    compile_array_load(Array_kind::word_array, array, count, array_signed);
}

void compile_dword_array_load(const std::string& array, std::int32_t count,
                              std::uint8_t array_signed) {
    compile_array_load(Array_kind::dword_array, array, count, array_signed);
}

void compile_float_array_load(const std::string& array, std::int32_t count,
                              std::uint8_t array_signed) {
    compile_array_load(Array_kind::float_array, array, count, array_signed);
}
