#include "compiler/builtins/Indexed_table_reads.h"

#include "compiler/arrays/Array_element_dispatch.h"
#include "compiler/builtins/Builtin_arguments.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Builtin_sources.h"
#include "compiler/expr/Parser.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/procedures/Macros.h"
#include "compiler/procedures/Procedure_calls.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Float_constants.h"
#include "compiler/scan/Keyword_table.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Label_management.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Procedure_records.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/Variable_counter.h"

// The index goes into W0 (W0:W1 when ACCESS_UPPER_64K gives 24-bit code addresses), is
// scaled to bytes and added to the table's address, which ends in W2 (its page in W3 and
// TBLPAG). The element is then read at [W2] by the destination's type and the width.
//
// With 24-bit addresses the words of a wide element are stepped with the carry into the page,
// so an element may cross a page boundary, and TBLPAG is 0 again after the read, as the reads
// with 16-bit offsets expect.

namespace {

const std::string w0 = "WREG0";

std::string wreg(int n) {
    return "WREG" + std::to_string(n);
}

bool upper_64k() {
    return access_upper_64k == 1;
}

// The destinations a read serves; any other is refused before anything is read.
bool destination_listed(Type_code type) {
    switch (type) {
    case type_byte:
    case type_word:
    case type_dword:
    case type_qword:
    case type_float:
    case type_double:
    case type_bit:
    case type_wreg:
    case type_byte_array:
    case type_word_array:
    case type_dword_array:
    case type_float_array:
        return true;
    default:
        return false;
    }
}

// The first W register of a register destination, or -1.
int destination_register(const std::string& dest) {
    const std::int32_t address = get_operand_address(dest);
    return address >= 0 && address <= 30 ? address / 2 : -1;
}

void refuse(const std::string& text) {
    report_error_text_pass3(error_code::unsupported_type, text);
}

// A built-in function as the index, compiled into W0 (W0:W1).
bool function_index(Type_code index_type) {
    const std::string command = item_text;
    if (!compile_function_source(command, index_type, w0, 0)) {
        report_error_text_pass3(error_code::text, "Incorrect use of command " + command);
        return false;
    }
    report_warning_pass3(warning_code::text,
                         "Command " + command +
                             " used at this Position may overwrite the original command's "
                             "System variables. Use with caution");
    return true;
}

// The resolved index into W0 (W0:W1) by its kind. False after a message.
bool load_resolved_index(const Value_record& index, bool upper) {
    const std::string& text = index.text;
    const Type_code index_type = upper ? type_dword : type_word;
    switch (index.type) {
    case type_int_constant:
        if (upper)
            load_dword_constant(text, w0);
        else
            load_word_constant(text, w0);
        return true;
    case type_float_constant: {
        const std::string whole = std::to_string(split_float_constant(text));
        if (upper)
            load_dword_constant(whole, w0);
        else
            load_word_constant(whole, w0);
        return true;
    }
    case type_byte_array:
    case type_word_array:
    case type_dword_array:
    case type_float_array:
        // The element's own index follows the array's name.
        load_array_element(index.type, index_type, w0, index.is_signed ? 1 : 0);
        return true;
    case type_byte:
        if (upper) {
            // A 24-bit value: the byte, the rest of W0 and W1 cleared.
            move_byte_to_byte(text, w0);
            emit_instruction("Ze W0,W0");
            emit_instruction("Clr.w W1");
        } else {
            move_byte_to_word(text, w0, {index.is_signed, false});
        }
        return true;
    case type_word:
        if (upper)
            move_word_to_dword(text, w0, {index.is_signed, false});
        else
            move_word_to_word(text, w0);
        return true;
    case type_dword:
    case type_qword:
        if (upper)
            move_dword_to_dword(text, w0);
        else
            move_word_to_word(text, w0);
        return true;
    case type_float:
        if (upper)
            convert_float_to_dword_by_sign(text, w0, false);
        else
            convert_float_to_word_by_sign(text, w0, false);
        return true;
    case type_double:
        if (upper)
            convert_double_to_dword_by_sign(text, w0, false);
        else
            convert_double_to_word_by_sign(text, w0, false);
        return true;
    case type_bit: {
        const auto bit = static_cast<std::uint8_t>(index.aux);
        if (upper)
            move_bit_to_dword(text, bit, w0);
        else
            move_bit_to_word(text, bit, w0);
        return true;
    }
    case type_label:
        if (upper)
            move_label_to_dword(text, w0);
        else
            move_label_to_word(text, w0);
        return true;
    case type_quoted_string:
        report_error_text_pass3(error_code::text,
                                "Quoted character strings not supported at this Position");
        return false;
    default:
        refuse(item_text_as_written.empty() ? item_text : item_text_as_written);
        return false;
    }
}

// The index, from after the "[" up to the "]", into W0 (W0:W1). False after a message.
bool load_index(std::uint8_t in_expression, bool upper) {
    const Type_code index_type = upper ? type_dword : type_word;
    const char first = skip_blanks();
    if (first == ']' || is_statement_end_char(first)) {
        report_error_pass3(error_code::item_missing);
        return false;
    }
    if (prescan_expression() > 1) {
        compile_expression(index_type, w0, 0, false);
        return line_has_error == 0;
    }
    peek_dotted_item();
    const bool quoted = item_is_quoted != 0;
    if (!quoted && item_text == "_CPROC_") {
        Value_record result;
        if (!call_procedure_for_value(in_expression, result)) return false;
        return load_resolved_index(result, upper);
    }
    if (!quoted && lookup_keyword(item_text) >= 0) return function_index(index_type);
    read_dotted_item();
    if (item_text.empty() && item_is_quoted == 0) {
        report_error_pass3(error_code::item_missing);
        return false;
    }
    return load_resolved_index(resolve_value(1, item_text), upper);
}

// The index scaled from elements to bytes.
void scale_index(int width, bool upper) {
    switch (width) {
    case 16:
        emit_instruction("Sl.w W0,W0");
        if (upper) emit_instruction("Rlc.w W1,W1");
        break;
    case 32:
    case 64: {
        const std::string shift = width == 32 ? "2" : "3";
        if (upper) {
            emit_instruction("Lsr.w W0,#" + std::string(width == 32 ? "14" : "13") + ",W2");
            emit_instruction("Sl.w W1,#" + shift + ",W3");
            emit_instruction("Ior.w W3,W2,W1");
        }
        emit_instruction("Sl.w W0,#" + shift + ",W0");
        break;
    }
    default:
        break;
    }
}

// The table's address added: the element's offset in W2, its page in W3 and TBLPAG. Both
// kinds of table take their table-read address here, never a PSV window's.
void add_table_address(const std::string& label, bool upper) {
    mark_label_referenced(label, 1);
    if (upper) {
        emit_instruction("Mov.w #tbloffset(" + label + "),W2");
        emit_instruction("Mov.w #tblpage(" + label + "),W3");
        emit_instruction("Add.w W0,W2,W2");
        emit_instruction("Addc.w W1,W3,W3");
        move_word_to_word(wreg(3), "TBLPAG");
    } else {
        emit_instruction("Mov.w #tbloffset(" + label + "),W1");
        emit_instruction("Add.w W0,W1,W2");
    }
}

// Reads the element's words at [W2]. With 16-bit offsets the pointer steps by itself; with
// 24-bit addresses each step carries into the page.
class Element_reader {
  public:
    explicit Element_reader(bool upper) : upper_(upper) {}

    // The next word into into; last says no word follows it.
    void word(const std::string& into, bool last) {
        if (last || upper_) {
            emit_instruction("Tblrdl.w [W2]," + into);
            if (!last) step();
        } else {
            emit_instruction("Tblrdl.w [W2++]," + into);
        }
    }

    void byte() { emit_instruction("Tblrdl.b [W2],W0"); }

    // The low word of a wider element, into W0.
    void low_word() { emit_instruction(upper_ ? "Tblrdl.w [W2],W0" : "Tblrdl.w [W2++],W0"); }

    // After the last read: TBLPAG back to 0.
    void done() {
        if (upper_) emit_instruction("Clr.w TBLPAG");
    }

  private:
    void step() {
        emit_instruction("Add.w W2,#2,W2");
        emit_instruction("Addc.w W3,#0,W3");
        emit_instruction("Mov.w W3,TBLPAG");
    }

    bool upper_;
};

// words of the element into W0 upwards; the third and fourth go by the stack, since W2 and
// W3 address the element until its last word.
void read_into_registers(Element_reader& r, int words) {
    for (int k = 0; k < words; ++k) {
        const bool last = k == words - 1;
        if (words == 4 && k >= 2)
            r.word("[W15++]", last);
        else
            r.word("W" + std::to_string(k), last);
    }
    r.done();
    if (words == 4) emit_instruction("Pop.d W2");
}

// words of the element into the destination's words, each through W0; a register
// destination takes them from W0 upwards.
void read_into_destination(Element_reader& r, int words, const std::string& dest) {
    if (destination_register(dest) >= 0) {
        read_into_registers(r, words);
        if (words == 2)
            move_dword_to_dword(w0, dest);
        else if (words == 4)
            move_qword_to_qword(w0, dest);
        else
            move_word_to_word(w0, dest);
        return;
    }
    for (int k = 0; k < words; ++k) {
        r.word("W0", k == words - 1);
        if (k == words - 1) r.done();
        move_word_to_word(w0, word_part(dest, k));
    }
}

// The element at [W2] into the destination.
void read_element(int width, Type_code type, bool dest_signed, const std::string& dest,
                  std::int32_t dest_bit, bool upper) {
    Element_reader r(upper);
    const auto bit = static_cast<std::uint8_t>(dest_bit);
    // The element counts as unsigned; an array destination takes it in W0 unsigned too.
    const std::string& into = is_array_type(type) ? w0 : dest;
    const Move_signs signs{false, widens_by_destination_sign(dest_signed ? 1 : 0, into)};

    // A byte wide destination takes the element's low byte whatever its width.
    if (type == type_byte || type == type_bit || type == type_wreg || type == type_byte_array) {
        r.byte();
        r.done();
        if (type == type_byte) move_byte_to_byte(w0, dest);
        if (type == type_bit) move_byte_to_bit(w0, dest, bit);
        return;
    }
    if (width == 8) {
        r.byte();
        r.done();
        switch (type) {
        case type_word:
            move_byte_to_word(w0, dest, signs);
            break;
        case type_word_array:
            emit_instruction("Ze W0,W0");
            break;
        case type_dword:
        case type_dword_array:
            move_byte_to_dword(w0, into, signs);
            break;
        case type_qword:
            move_byte_to_qword(w0, dest, false);
            break;
        case type_float:
        case type_float_array:
            convert_byte_to_float(w0, into, false);
            break;
        case type_double:
            convert_byte_to_double(w0, dest, false);
            break;
        default:
            break;
        }
        return;
    }
    if (width == 16) {
        const int reg = destination_register(dest);
        if (type == type_word && reg >= 0) {
            r.word("W" + std::to_string(reg), true);
            r.done();
            return;
        }
        r.word("W0", true);
        r.done();
        switch (type) {
        case type_word:
            move_word_to_word(w0, dest);
            break;
        case type_dword:
        case type_dword_array:
            move_word_to_dword(w0, into, signs);
            break;
        case type_qword:
            move_word_to_qword(w0, dest, false);
            break;
        case type_float:
        case type_float_array:
            convert_word_to_float(w0, into, false);
            break;
        case type_double:
            convert_word_to_double(w0, dest, false);
            break;
        default:
            break;
        }
        return;
    }

    // 32 and 64 bits.
    switch (type) {
    case type_word:
    case type_word_array:
        r.low_word();
        r.done();
        if (type == type_word) move_word_to_word(w0, dest);
        break;
    case type_dword:
        read_into_destination(r, 2, dest);
        break;
    case type_dword_array:
        read_into_registers(r, 2);
        break;
    case type_qword:
        if (width == 64) {
            read_into_destination(r, 4, dest);
        } else {
            read_into_destination(r, 2, dest);
            load_dword_constant("0", word_part(dest, 2));
        }
        break;
    case type_float:
    case type_float_array:
        if (width == 32) {
            // The float's own pattern.
            if (type == type_float)
                read_into_destination(r, 2, dest);
            else
                read_into_registers(r, 2);
        } else {
            // A double in the table, converted.
            read_into_registers(r, 4);
            convert_double_to_float(w0, type == type_float ? dest : w0);
        }
        break;
    case type_double:
        if (width == 64) {
            read_into_destination(r, 4, dest);
        } else {
            read_into_registers(r, 2);
            convert_dword_to_double(w0, dest, false);
        }
        break;
    default:
        break;
    }
}

// The read after the keyword: label, index and the element into the destination. False after
// a message, with nothing read.
bool compile_indexed_read(std::uint8_t in_expression, int width, bool dest_signed, Type_code type,
                          const std::string& dest, std::int32_t dest_bit) {
    if (!destination_listed(type)) {
        refuse(dest);
        return false;
    }
    // A missing label is told before the operand count, which would find no value.
    if (is_statement_end_char(skip_blanks())) {
        report_error_text_pass3(error_code::missing, "Label");
        return false;
    }
    if (prescan_expression() > 1) {
        report_error_text_pass3(error_code::text,
                                "Label cannot be an expression for Cread" + std::to_string(width));
        return false;
    }
    read_dotted_item();
    if (item_text.empty()) {
        report_error_text_pass3(error_code::missing, "Label");
        return false;
    }
    // Labels are known from pass 2 on; pass 1 reads the rest of the command all the same.
    if (current_pass != 1 && !check_label_reporting(1, item_text, item_text_as_written))
        return false;
    const std::string label = get_label_name(item_text);

    if (skip_blanks() != '[') {
        report_error_pass3(error_code::open_square_missing);
        return false;
    }
    ++scan_pos;
    peek_dotted_item();
    if (refuse_macro_name()) return false;
    const char c = skip_blanks();
    if (c == '-' || c == '~') {
        report_error_text_pass3(error_code::text,
                                "Minus or Complement not appropriate at this point");
        return false;
    }

    const bool upper = upper_64k();
    if (!load_index(in_expression, upper)) return false;
    if (skip_blanks() != ']') {
        report_error_pass3(error_code::close_square_missing);
        return false;
    }
    ++scan_pos;

    scale_index(width, upper);
    add_table_address(label, upper);
    read_element(width, type, dest_signed, dest, dest_bit, upper);
    return true;
}

} // namespace

void compile_cread_typed(std::uint8_t in_expression, int width, std::uint8_t signed_destination,
                         Type_code destination_type, const std::string& destination_name,
                         std::int32_t destination_bit) {
    emit_source_marker();
    compile_indexed_read(in_expression, width, signed_destination != 0, destination_type,
                         destination_name, destination_bit);
}
