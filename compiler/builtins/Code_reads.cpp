#include "compiler/builtins/Code_reads.h"

#include "compiler/arrays/Array_element_dispatch.h"
#include "compiler/builtins/Builtin_arguments.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Builtin_sources.h"
#include "compiler/expr/Parser.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/procedures/Macros.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Keyword_table.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Label_management.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Procedure_records.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/Variable_counter.h"

// The address is formed in W0; under DECLARE ACCESS_UPPER_64K its upper bits go into TBLPAG
// first, otherwise TBLPAG is left as it stands (the start-up code clears it).

namespace {

const std::string w0 = "WREG0";
const std::string w1 = "WREG1";

bool upper_64k() {
    return access_upper_64k != 0;
}

// An address below 64K: page 0.
void clear_page() {
    if (upper_64k()) load_word_constant("0", "TBLPAG");
}

// A 32-bit address formed in W0:W1: its upper word is the page.
void page_from_w1() {
    if (upper_64k()) move_word_to_word(w1, "TBLPAG");
}

// The destinations a read serves; a byte array keeps the byte in W0, a word array is stored
// from W0 by the caller's name.
bool serves_destination(Type_code type) {
    switch (type) {
    case type_byte:
    case type_word:
    case type_dword:
    case type_float:
    case type_qword:
    case type_double:
    case type_bit:
    case type_byte_array:
    case type_word_array:
    case type_wreg:
        return true;
    default:
        return false;
    }
}

// The forms refused before anything is read: an indexed table (the typed reads' form), a macro
// call and a signed address. True when the command ends.
bool refused_form() {
    const int start = scan_pos;
    read_dotted_item();
    const std::string first = item_text;
    const bool indexed = !first.empty() && check_label(0, first) && skip_blanks() == '[';
    scan_pos = start;
    if (indexed) {
        report_error_text_pass3(
            error_code::text,
            "Incorrect syntax for standard Cread. Use Cread8, Cread16, or Cread32");
        return true;
    }
    peek_dotted_item();
    if (refuse_macro_name()) return true;
    const char c = skip_blanks();
    if (c == '-' || c == '~') {
        report_error_pass3(error_code::syntax);
        return true;
    }
    return false;
}

// Nothing before the statement's end, a comma or a closing bracket: reported as a missing item
// here, before the expression pre-scan would only ask for a value.
bool address_is_missing() {
    const int here = scan_pos;
    const char next = skip_blanks();
    scan_pos = here;
    return next == '\0' || next == ',' || next == ')' || is_statement_end_char(next);
}

// The single operand of the address into operand. False after a refusal.
bool read_address_operand(std::uint8_t in_expression, Value_record& operand) {
    peek_dotted_item();
    if (item_is_quoted == 0 && item_text != "_CPROC_" && is_builtin_function_name(item_text)) {
        report_error_pass3(error_code::inline_command_misplaced);
        return false;
    }
    return read_single_builtin_operand(in_expression, operand);
}

// A constant address: its integer part, the page above 64K in TBLPAG.
void load_constant_address(const std::string& constant, bool whole) {
    const std::uint64_t v = constant_text_value(constant, whole);
    if (upper_64k()) load_word_constant(std::to_string((v >> 16) & 0xFFFF), "TBLPAG");
    load_word_constant(std::to_string(v & 0xFFFF), w0);
}

// A label or table: its program address as the table reads take it, for a table in the PSV
// section too (whose PSV window address would be no code-memory address). The label counts as
// referenced, so a table only this read names is still written into the program.
void load_label_address(const std::string& label) {
    if (current_pass != 4) return;
    mark_label_referenced(label, 1);
    if (upper_64k()) {
        emit_instruction("Mov.w #tblpage(" + label + "),W0");
        move_word_to_word(w0, "TBLPAG");
    }
    emit_instruction("Mov.w #tbloffset(" + label + "),W0");
}

// The resolved operand into W0 (with its page). False after a refusal.
bool load_address(const Value_record& operand) {
    const std::string& text = operand.text;
    switch (operand.type) {
    case type_quoted_string:
        report_error_text_pass3(error_code::text,
                                "Quoted character strings not supported at this Position");
        return false;
    case type_int_constant:
        load_constant_address(text, true);
        return true;
    case type_float_constant:
        load_constant_address(text, false);
        return true;
    case type_byte_array:
    case type_word_array:
        clear_page();
        load_array_element(operand.type, type_word, w0, 0);
        return true;
    case type_dword_array:
    case type_float_array:
        load_array_element(operand.type, type_dword, w0, operand.is_signed ? 1 : 0);
        page_from_w1();
        return true;
    case type_byte:
        clear_page();
        move_byte_to_word(text, w0, {operand.is_signed, false});
        return true;
    case type_word:
        clear_page();
        move_word_to_word(text, w0);
        return true;
    case type_dword:
        if (upper_64k()) {
            move_dword_to_dword(text, w0);
            page_from_w1();
        } else {
            move_word_to_word(text, w0);
        }
        return true;
    case type_float:
        if (upper_64k()) {
            convert_float_to_dword_by_sign(text, w0, false);
            page_from_w1();
        } else {
            convert_float_to_word_by_sign(text, w0, false);
        }
        return true;
    case type_double:
        if (upper_64k()) {
            convert_double_to_dword_by_sign(text, w0, false);
            page_from_w1();
        } else {
            convert_double_to_word_by_sign(text, w0, false);
        }
        return true;
    case type_bit:
        clear_page();
        move_bit_to_word(text, static_cast<std::uint8_t>(operand.aux & 0xFF), w0);
        return true;
    case type_label:
        load_label_address(text);
        return true;
    default:
        // A String, a 64-bit integer or anything else that is no address.
        report_error_text_pass3(error_code::unsupported_type, item_text);
        return false;
    }
}

// True when each word of the destination is a variable in near RAM: storing W1 into it then
// leaves W0, the address of the next read, alone. A register destination, or a far one whose
// store goes through a pointer in W0, is not.
bool stores_keep_w0(const std::string& dest, int words) {
    for (int k = 0; k < words; ++k) {
        const std::int32_t a = get_operand_address(word_part(dest, k));
        if (a <= 30 || is_far_address(a)) return false;
    }
    return true;
}

// Words at consecutive addresses, each stored as it is read; or, for a destination those
// stores would disturb, all read into W0 upwards first and then copied.
void read_words(int words, const std::string& dest) {
    if (stores_keep_w0(dest, words)) {
        for (int k = 0; k < words - 1; ++k) {
            emit_instruction("Tblrdl.w [W0++],W1");
            move_word_to_word(w1, word_part(dest, k));
        }
        emit_instruction("Tblrdl.w [W0],W0");
        move_word_to_word(w0, word_part(dest, words - 1));
        return;
    }
    if (words == 2) {
        emit_instruction("Tblrdl.w [++W0],W1");
        emit_instruction("Tblrdl.w [--W0],W0");
        move_dword_to_dword(w0, dest);
        return;
    }
    emit_instruction("Add.w W0,#6,W0");
    emit_instruction("Tblrdl.w [W0--],W3");
    emit_instruction("Tblrdl.w [W0--],W2");
    emit_instruction("Tblrdl.w [W0--],W1");
    emit_instruction("Tblrdl.w [W0],W0");
    move_qword_to_qword(w0, dest);
}

// The read at W0 into the destination by its type.
void read_into(Type_code type, const std::string& dest, std::int32_t dest_bit) {
    switch (type) {
    case type_byte:
        emit_instruction("Tblrdl.b [W0],W0");
        move_byte_to_byte(w0, dest);
        break;
    case type_word:
    case type_word_array:
        emit_instruction("Tblrdl.w [W0],W0");
        move_word_to_word(w0, dest);
        break;
    case type_dword:
    case type_float:
        // A float receives the raw pattern.
        read_words(2, dest);
        break;
    case type_qword:
    case type_double:
        read_words(4, dest);
        break;
    case type_bit:
        emit_instruction("Tblrdl.b [W0],W0");
        move_byte_to_bit(w0, dest, static_cast<std::uint8_t>(dest_bit));
        break;
    case type_byte_array:
    case type_wreg:
        // The byte stays in W0 for the caller.
        emit_instruction("Tblrdl.b [W0],W0");
        break;
    default:
        break;
    }
}

} // namespace

void compile_cread(std::uint8_t in_expression, std::uint8_t destination_type,
                   const std::string& destination_name, std::int32_t destination_bit) {
    emit_source_marker();
    // Copied: the name may live in scanner state that reading the address replaces.
    const std::string dest = destination_name;
    const auto type = static_cast<Type_code>(destination_type);
    if (!serves_destination(type)) {
        report_error_text_pass3(error_code::unsupported_type, dest);
        return;
    }
    if (refused_form()) return;
    if (address_is_missing()) {
        report_error_pass3(error_code::item_missing);
        return;
    }
    if (prescan_expression() > 1) {
        compile_expression(upper_64k() ? type_dword : type_word, w0, 0, false);
        page_from_w1();
    } else {
        Value_record operand;
        if (!read_address_operand(in_expression, operand) || !load_address(operand)) return;
    }
    read_into(type, dest, destination_bit);
    // The rest of the program reads code memory in page 0, as the indexed reads leave it.
    if (upper_64k()) emit_instruction("Clr.w TBLPAG");
}
