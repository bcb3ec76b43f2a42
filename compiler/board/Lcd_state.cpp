/*
 * Holds the print mode flags and the opening steps that graphic LCD commands share. The display
 * kind in lcd_type decides whether a command may start, which system variables it declares and
 * whether the program must bring its own routine. Both checks report their error before any
 * output, so a caller can stop on the result alone.
 */
#include "compiler/board/Lcd_state.h"

#include "compiler/procedures/Declare_settings.h"
#include "compiler/procedures/Pin_claims.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/symbols/Label_management.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/System_variables.h"

std::array<std::uint8_t, 4> glcd_print_mode_flags{};

// Without this, a mode set in one pass would still count as used in the next.
void reset_lcd_pass_state() {
    glcd_print_mode_flags.fill(0);
}

void declare_graphic_position() {
    declare_system_variable("_GLCD_XPOS");
    declare_system_variable("_GLCD_YPOS");
}

void declare_colour_variables() {
    declare_system_variable("_GLCD_INK_");
    declare_system_variable("_GLCD_PAPER_");
}

void define_lcd_requests(std::initializer_list<const char*> names) {
    for (const char* name : names) define_request_symbol(request_symbol_name(name));
}

bool begin_graphic_lcd_command(std::initializer_list<const char*> requests) {
    if (lcd_type == lcd_kind::alphanumeric) {
        report_error_text_pass3(error_code::text, "Graphic LCD not Declared");
        return false;
    }
    // Reached once the display is known to be graphic, so a refused command claims no lines.
    claim_lcd_lines();
    emit_source_marker();
    declare_system_variable("BPF");
    declare_graphic_position();
    if (lcd_type == lcd_kind::colour) declare_colour_variables();
    define_lcd_requests({"GLCD_HELPERS"});
    define_lcd_requests(requests);
    return true;
}

// Alphanumeric, KS0108 and Toshiba kinds leave the display text null and are let through; SED and
// colour go on to the label check. The result is true when the command was refused, the reverse of
// begin_graphic_lcd_command, where true means go on.
bool refuse_display_without_routine(const std::string& command, const std::string& routine) {
    const char* display = lcd_type == lcd_kind::sed      ? "a SED"
                          : lcd_type == lcd_kind::colour ? "a colour"
                                                         : nullptr;
    if (display == nullptr || program_text_defines_label(routine)) return false;
    report_error_text_pass3(error_code::text, command + " is not supported on " + display +
                                                  " graphic LCD without the program's own " +
                                                  routine + " routine");
    return true;
}
