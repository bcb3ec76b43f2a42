#include "compiler/shell/Pass_reset.h"

#include "compiler/assign/String_function_calls.h"
#include "compiler/assign/String_functions.h"
#include "compiler/board/Lcd_state.h"
#include "compiler/builtins/Lookup_tables.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/emit/Macro_interface.h"
#include "compiler/expr/Operation_record.h"
#include "compiler/io/Uart_baud_change.h"
#include "compiler/procedures/Compile_time_directives.h"
#include "compiler/procedures/Data_tables.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/procedures/Interrupt_routines.h"
#include "compiler/procedures/Library_routine_switches.h"
#include "compiler/procedures/Macros.h"
#include "compiler/procedures/Program_structure.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Procedure_records.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/System_variables.h"
#include "compiler/symbols/Variable_counter.h"
#include "compiler/symbols/Variable_management.h"

void reset_pass_state() {
    // The walk starts again at the first line of the main source.
    current_line_index = 0;
    scan_pos = 0;
    line_has_error = 0;
    current_file_name = source_path;

    // The settings whose values hold from their DECLARE line on, and the repeat marks.
    reset_declare_pass_settings();
    // The framing modes, and the stack back to the settings' size until this pass's handlers
    // are counted.
    reset_interrupt_pass_state();
    asm_lines.clear();
    label_counter = 1;
    table_label_counter = 1;
    user_config_used = 0;
    // Whether the code is timed from the clock: pass 4 and the library after it have the last word.
    clock_dependent_code = 0;
    // What the library writes after pass 4 is what pass 4 alone asked for, but for the float
    // support routines, which any pass of the compile keeps.
    clear_pass_routine_flags();
    reset_library_switches_pass_state();
    reset_lcd_pass_state();
    expression_stack_top = 7;

    quoted_length = 0;
    item_is_quoted = 0;

    // Every pass numbers its temporaries alike.
    expression_temp_counter = 0;
    loop_temp_counter = 0;
    inside_procedure = 0;
    reset_macro_pass_state();
    reset_source_markers_pass_state();
    reset_string_functions_pass_state();
    reset_string_function_calls_state();
    reset_macro_interface_state();
    reset_bit_container_pass_state();
    reset_program_structure_pass_state();
    reset_compile_time_directives_pass_state();
    // The EEPROM data and the use marks the library generator reads after pass 4.
    reset_data_tables_pass_state();
    has_dword = 0;
    has_float = 0;
    has_double = 0;
    reset_uart_baud_pass_state();
    reset_lookup_tables_state();
}
