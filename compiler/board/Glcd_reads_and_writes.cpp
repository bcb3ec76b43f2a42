/*
 * Compiles the graphic LCD command that writes a list of bytes and the two reads that give a dot
 * or a byte as a value. Each command first refuses a display without the routine it names, then
 * runs the common graphic LCD start, and only after that compiles operands. LCDWRITE puts its
 * position in system words and hands the bracketed list to write_item, which brings values to the
 * write routine through W0 or passes texts and tables to helper routines. The reads take y in W6
 * and x in W0, call their routine and leave the result to store_word_result.
 */
#include "compiler/board/Glcd_reads_and_writes.h"

#include "compiler/assign/String_functions.h"
#include "compiler/board/Lcd_state.h"
#include "compiler/board/Operand_bytes.h"
#include "compiler/board/Word_result_stores.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Branches.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Operand_loader.h"
#include "compiler/expr/Parser.h"
#include "compiler/expr/Register_arguments.h"
#include "compiler/io/Command_operands.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Symbol_table.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

const std::string w0 = "WREG0";
const std::string w1 = "WREG1";
const std::string w2 = "WREG2";
const std::string w6 = "WREG6";

const std::string write_routine = "_glcd__writebyte_";

// y into W6 and x into W0, both words; false when either fails.
bool load_position_into_registers() {
    static constexpr std::array<std::string_view, 2> position = {"WREG6", "WREG0"};
    return load_register_arguments(position);
}

// ---- The items of LCDWRITE ----

void write_w0() {
    emit_call(write_routine);
}

// A String variable: its characters up to the terminator, through W1.
void write_string_variable(const std::string& text) {
    // W1 walks the string across the calls, so the loop relies on the write routine leaving W1
    // unchanged. The terminator is tested before the call: it is not written itself, and an empty
    // string writes nothing.
    load_immediate_to_word(text, w1);
    // Numeric labels can be repeated in the assembler: 2f is the next 2 ahead and 1b the last 1
    // behind, so several String items can share these names.
    emit_label("1");
    emit_instruction("Mov.b [W1++],W0");
    emit_instruction("Cp0.b W0");
    emit_bra_z("2f");
    write_w0();
    emit_bra("1b");
    emit_label("2");
}

// A quoted text: up to two characters loaded one by one, a longer one from code memory.
void write_quoted_text(const std::string& text, std::int32_t length) {
    if (length < 3) {
        std::vector<std::uint8_t> bytes;
        // Bounded by the given length and by the text's own size, so the index stays inside the
        // text; "AB" with length 2 sends 0x41, then 0x42.
        for (std::int32_t k = 0; k < length && k < static_cast<std::int32_t>(text.size()); ++k)
            bytes.push_back(static_cast<std::uint8_t>(text[static_cast<std::size_t>(k)]));
        send_byte_values(bytes, write_w0);
        return;
    }
    define_lcd_requests({"GLCD_WRITEBYTESTR"});
    // Built from the counter as it stands before new_string_constant is called; the address loaded
    // into W0 below goes by this name.
    const std::string label = "str__lb" + std::to_string(string_constant_counter);
    new_string_constant(text, length);
    request_library_routine("__glcd__code_string");
    if (access_upper_64k == 1)
        move_label_to_dword(label, w0);
    else
        move_label_to_word(label, w0);
    emit_call("__glcd__code_string");
}

// One item of the list; false after an error, which ends the list.
bool write_item() {
    peek_dotted_item();
    if (refuses_macro_operand()) return false;
    // skip_blanks comes first in the condition so that it runs for every item, which leaves the
    // scan position on the item itself for word_at_scan below.
    if (skip_blanks() == 'S' && item_is_quoted == 0 && item_text == "STR")
        return send_str_item(write_routine);
    const std::string modifier = word_at_scan();
    if (item_is_quoted == 0 && is_refused_list_modifier(modifier)) {
        report_error_text_pass3(error_code::modifier_unsupported, modifier);
        return false;
    }
    if (reports_missing_operand()) return false;
    if (operand_is_expression()) {
        // Compiled as a byte, so an expression writes one byte however wide its variables are.
        compile_expression(type_byte, w0, 0, false);
        write_w0();
        return true;
    }
    // A true result means the signed operand was taken, not that it compiled, so line_has_error
    // decides whether the list goes on.
    if (send_signed_operand(write_w0, type_byte)) return line_has_error == 0;
    std::string item;
    Value_record operand;
    if (!read_resolved_operand(item, operand)) return false;
    switch (operand.type) {
    case type_string:
        write_string_variable(operand.text);
        return true;
    case type_label:
        define_lcd_requests({"GLCD_WRITEBYTECOD"});
        return send_code_table(operand.text, "__glcd__code_write");
    case type_quoted_string:
        write_quoted_text(operand.text, operand.aux);
        return true;
    default:
        break;
    }
    if (send_operand_bytes(operand, write_w0)) return true;
    report_error_text_pass3(error_code::unsupported_type, item);
    return false;
}

} // namespace

void compile_lcdwrite() {
    if (refuse_display_without_routine("LCDWRITE", write_routine)) return;
    if (!begin_graphic_lcd_command({"GLCD_WRITEBYTE"})) return;
    request_library_routine(write_routine);
    // The position is kept in memory because the items load their values through W0 and W1. The
    // chain stops at the first operand, comma or bracket that fails, before any item is compiled.
    if (!load_operand(type_word, "_GLCD_YPOS", 0) || !expect_comma() ||
        !load_operand(type_word, "_GLCD_XPOS", 0) || !expect_comma() || !expect_open_bracket())
        return;
    compile_bracketed_items(write_item);
}

void compile_pixel(std::uint8_t destination_type, const std::string& destination_name,
                   std::int32_t destination_bit) {
    if (refuse_display_without_routine("PIXEL", "_glcd__readpixel_")) return;
    if (!begin_graphic_lcd_command({"GLCD_READPIXEL", "GLCD_READBYTE"})) return;
    request_library_routine("_glcd__readpixel_");
    if (!load_position_into_registers()) return;
    emit_call("_glcd__readpixel_");
    skip_blanks();
    store_word_result(destination_type, 0, destination_name, destination_bit);
}

void compile_lcdread(std::uint8_t destination_type, const std::string& destination_name,
                     std::int32_t destination_bit) {
    if (refuse_display_without_routine("LCDREAD", "_glcd__readbyte_")) return;
    // No request is passed here, since the symbol to define depends on whether TEXT follows.
    if (!begin_graphic_lcd_command({})) return;
    peek_dotted_item();
    // The item is only peeked at, so without TEXT the scan position still stands before the y
    // operand.
    const bool text = item_is_quoted == 0 && item_text == "TEXT";
    if (text) {
        read_dotted_item();
        if (lcd_type != lcd_kind::toshiba) {
            report_error_text_pass3(error_code::text,
                                    "Text can only be read from a Toshiba T6963 graphic LCD");
            return;
        }
        // The text routine comes from the display's include files.
        define_lcd_requests({"GLCD_READTEXT"});
    } else {
        define_lcd_requests({"GLCD_READBYTE"});
        request_library_routine("_glcd__readbyte_");
    }
    if (!load_position_into_registers()) return;
    emit_call(text ? "_glcd__readtext_" : "_glcd__readbyte_");
    skip_blanks();
    store_word_result(destination_type, 0, destination_name, destination_bit);
}
