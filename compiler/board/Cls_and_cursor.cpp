#include "compiler/board/Cls_and_cursor.h"

#include "compiler/board/Lcd_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Output_selector.h"
#include "compiler/expr/Operand_loader.h"
#include "compiler/io/Lcd_constant_cursor.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/procedures/Pin_claims.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Interpreter.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/System_variables.h"
#include "compiler/symbols/Variable_counter.h"

#include <array>
#include <cstdint>
#include <string>

namespace {

const std::string w0 = "WREG0";

void end_statement() {
    check_statement_end();
}

// Nothing but blanks up to the end of the statement.
bool statement_ends_here() {
    const char c = skip_blanks();
    return c == 0 || is_statement_end_char(c);
}

// The clear of a character display, which selects the LCD and clears the print state itself.
void clear_character_display() {
    define_lcd_requests({"GEN_CLS", "ALCD_CLS", "ALCD_HELPERS"});
    declare_system_variable("__OSM");
    request_library_routine("_alcd__cls_");
    request_library_routine("__print");
    emit_call("_alcd__cls_");
}

// The whole graphic display: its graphic area and, on a Toshiba display, its text area. The
// Toshiba text routines come from the display's include file, which the request asks for; the
// library has no block of them.
void clear_graphic_display() {
    declare_graphic_position();
    define_lcd_requests({"GLCD_CLS", "GLCD_HELPERS"});
    request_library_routine("_glcd__cls_");
    emit_call("_glcd__cls_");
    if (lcd_type == lcd_kind::toshiba) {
        define_lcd_requests({"GLCD_CLSTEXT"});
        emit_call("_glcd__text_cls_");
    }
}

// CLS TEXT or CLS GRAPHIC on a Toshiba display.
void clear_toshiba_area() {
    declare_graphic_position();
    define_lcd_requests({"GLCD_HELPERS"});
    read_dotted_item();
    if (item_is_quoted == 0 && item_text == "TEXT") {
        define_lcd_requests({"GLCD_CLSTEXT"});
        emit_call("_glcd__text_cls_");
    } else if (item_is_quoted == 0 && item_text == "GRAPHIC") {
        request_library_routine("_glcd__cls_");
        define_lcd_requests({"GLCD_CLS"});
        emit_call("_glcd__cls_");
    } else {
        report_error_text_pass3(error_code::text,
                                "Unknown parameter after Cls for a Toshiba graphic LCD");
        return;
    }
    end_statement();
}

// The line (or y) into W6 and the column (or x) into W0, with the comma between them.
bool load_position(Type_code type) {
    if (!load_operand(type, "WREG6", 0)) return false;
    if (!expect_comma()) return false;
    return load_operand(type, w0, 0);
}

bool place_graphic_cursor() {
    declare_graphic_position();
    define_lcd_requests({"GLCD_CURSOR", "GLCD_HELPERS"});
    if (!load_position(type_word)) return false;
    request_library_routine("_glcd__cursor_");
    emit_call("_glcd__cursor_");
    return true;
}

// The constant position, unless #DISABLE LCD_CURSOR sends every position through __cursor.
bool place_constant_cursor() {
    return !is_library_routine_suppressed("__cursor") &&
           emit_constant_lcd_cursor("__lcd__const_cursor");
}

} // namespace

void compile_cls() {
    if (refuse_display_without_routine("CLS", "_glcd__cls_")) return;
    claim_lcd_lines();
    emit_source_marker();
    declare_system_variable("BPF");
    if (lcd_type == lcd_kind::colour) {
        declare_colour_variables();
        if (!load_operand(type_word, w0, 0)) return;
        clear_graphic_display();
        end_statement();
        return;
    }
    if (!statement_ends_here()) {
        if (lcd_type != lcd_kind::toshiba) {
            report_error_text_pass3(error_code::text,
                                    "Clearing Text or Graphics seperately is only supported "
                                    "with Toshiba T6963 Graphic LCD types");
            return;
        }
        clear_toshiba_area();
        return;
    }
    if (lcd_type == lcd_kind::alphanumeric)
        clear_character_display();
    else
        clear_graphic_display();
    end_statement();
}

void compile_cursor() {
    if (refuse_display_without_routine("CURSOR", "_glcd__cursor_")) return;
    claim_lcd_lines();
    emit_source_marker();
    if (lcd_type != lcd_kind::alphanumeric) {
        compile_glcd_cursor();
        return;
    }
    declare_system_variable("BPF");
    if (!place_lcd_cursor(true)) return;
    end_statement();
}

void compile_glcd_cursor() {
    emit_source_marker();
    declare_system_variable("BPF");
    if (!place_graphic_cursor()) return;
    end_statement();
}

bool place_lcd_cursor(bool statement) {
    if (lcd_type != lcd_kind::alphanumeric) return place_graphic_cursor();
    if (place_constant_cursor()) return true;
    define_lcd_requests({"ALCD_CURSOR"});
    if (statement) {
        define_lcd_requests({"ALCD_HELPERS"});
        mode_variable_loaded = 0;
    }
    emit_output_mode_load(0);
    if (!load_position(type_byte)) return false;
    request_library_routine("__cursor");
    if (statement) request_library_routine("__print");
    emit_call("__cursor");
    return true;
}
