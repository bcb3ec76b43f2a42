/*
 * Sets up and tears down the global state of one compile, and holds the cancel request that stops
 * a running one. create_compile_state first resets every unit, then connects the line loops and
 * the upward calls, then registers the generator members. Lower units reach statement, procedure
 * and array code through these connections, so they have to be in place before the first line is
 * compiled. release_compile_state runs the same resets again. The member registration happens once
 * per process and is not repeated by a later create.
 */
#include "compiler/shell/State_creation.h"

#include "compiler/arith/Bitwise_into_float.h"
#include "compiler/arith/Digit_and_reverse.h"
#include "compiler/arith/Double_member_frame.h"
#include "compiler/arith/Float_member_frame.h"
#include "compiler/arith/Integer_addition.h"
#include "compiler/arith/Integer_bitwise.h"
#include "compiler/arith/Integer_divide.h"
#include "compiler/arith/Integer_modulus.h"
#include "compiler/arith/Integer_mulhigh.h"
#include "compiler/arith/Integer_mulmiddle.h"
#include "compiler/arith/Integer_multiply.h"
#include "compiler/arith/Integer_shift_left.h"
#include "compiler/arith/Integer_shift_right.h"
#include "compiler/arith/Integer_subtraction.h"
#include "compiler/arith/Signed_integer_addition.h"
#include "compiler/arith/Signed_integer_divide.h"
#include "compiler/arith/Signed_integer_subtraction.h"
#include "compiler/arrays/Array_element_assignment.h"
#include "compiler/arrays/Array_element_dispatch.h"
#include "compiler/arrays/Array_functions.h"
#include "compiler/arrays/Arrays_float.h"
#include "compiler/arrays/Whole_array_loads.h"
#include "compiler/assign/Assignment.h"
#include "compiler/assign/String_function_calls.h"
#include "compiler/assign/String_functions.h"
#include "compiler/backend/Coff_maker_run.h"
#include "compiler/backend/Listing_processing.h"
#include "compiler/backend/Tool_runs.h"
#include "compiler/blocks/Block_statement_support.h"
#include "compiler/blocks/Comparison_selector.h"
#include "compiler/blocks/Condition_operands.h"
#include "compiler/blocks/Condition_scanner.h"
#include "compiler/blocks/Condition_state.h"
#include "compiler/builtins/Address_and_size.h"
#include "compiler/builtins/Fixed_point.h"
#include "compiler/builtins/Lookup_tables.h"
#include "compiler/compare/Branch_compare.h"
#include "compiler/compare/Compares.h"
#include "compiler/compare/Double_compares.h"
#include "compiler/compare/Signed_compares.h"
#include "compiler/compare/Signed_double_compares.h"
#include "compiler/compare/String_compares.h"
#include "compiler/core/Array_access_table.h"
#include "compiler/core/Assignment_call.h"
#include "compiler/core/Builtin_call_table.h"
#include "compiler/core/Command_line.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Device_file.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_item_table.h"
#include "compiler/core/Procedure_call_table.h"
#include "compiler/core/Progress_window.h"
#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Macro_interface.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/expr/Array_index.h"
#include "compiler/expr/Operation_record.h"
#include "compiler/expr/Parser.h"
#include "compiler/io/Number_output_items.h"
#include "compiler/io/Text_output_items.h"
#include "compiler/io/Uart_baud_change.h"
#include "compiler/library/Device_equates_writer.h"
#include "compiler/library/Device_file_reader.h"
#include "compiler/library/Library_generator.h"
#include "compiler/procedures/Compile_time_directives.h"
#include "compiler/procedures/Data_tables.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/procedures/Interrupt_routines.h"
#include "compiler/procedures/Library_stack_fit.h"
#include "compiler/procedures/Macro_calls.h"
#include "compiler/procedures/Macros.h"
#include "compiler/procedures/Procedure_call_markers.h"
#include "compiler/procedures/Procedure_calls.h"
#include "compiler/procedures/Procedure_placement.h"
#include "compiler/procedures/Program_structure.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Float_constants.h"
#include "compiler/scan/Keyword_table.h"
#include "compiler/scan/Line_scanner.h"
#include "compiler/scan/Scanner.h"
#include "compiler/shell/Builtin_function_list.h"
#include "compiler/shell/Compile_driver.h"
#include "compiler/shell/Line_loops.h"
#include "compiler/symbols/Array_declarations.h"
#include "compiler/symbols/Device_equate_names.h"
#include "compiler/symbols/Expression_scanner.h"
#include "compiler/symbols/Label_management.h"
#include "compiler/symbols/Part_names.h"
#include "compiler/symbols/Procedure_records.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/Statement_start.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/System_variables.h"
#include "compiler/symbols/Variable_arranger.h"
#include "compiler/symbols/Variable_counter.h"
#include "compiler/symbols/Variable_management.h"

#include <fenv.h>

// Stops a compile by changing shared state rather than by unwinding: the code that is running
// returns normally, and the loops find nothing left to do. compile_lines still returns true after
// a cancel, because its check for a misplaced word needs lines to be left, so cancel_requested is
// what tells a cancelled compile from a finished one. write_tool_error_report reads the same flag
// and then writes nothing.
void request_cancel() {
    // Ends the loop in compile_lines at its next test. If the request comes in while a line is
    // being compiled, the loop still adds one, and the index one past the count ends it just the
    // same.
    current_line_index = source_line_count;
    cancel_requested = 1;
    // Drops the assembler lines gathered so far, so that no partial program is left in the list.
    asm_lines.clear();
    tool_step_ok = 0;
}

void register_generator_members() {
    static bool registered = false;
    // The flag is local to this function, so reset_every_unit cannot clear it, and a second
    // compile in the same process returns here. The registered members therefore have to outlive
    // the resets: a reset that emptied them would leave later compiles without generators.
    if (registered) return;
    registered = true;
    // Each generator family adds its register_<family>_members() call here.
    register_integer_addition_members();
    register_integer_divide_members();
    register_integer_subtraction_members();
    register_signed_integer_subtraction_members();
    register_signed_integer_addition_members();
    register_integer_multiply_members();
    register_signed_integer_multiply_members();
    register_signed_integer_divide_members();
    register_integer_mulhigh_members();
    register_integer_mulmiddle_members();
    register_integer_modulus_members();
    register_signed_integer_modulus_members();
    register_integer_dig_members();
    register_integer_reversebits_members();
    register_integer_shift_left_members();
    register_signed_integer_shift_left_members();
    register_integer_shift_right_members();
    register_signed_integer_shift_right_members();
    register_bitwise_members();
    register_float_arithmetic_members();
    register_float_destination_members();
    register_double_arithmetic_members();
    register_branch_compare_members();
    register_compare_value_members();
    register_signed_compare_members();
    register_string_compare_members();
    register_double_compare_members();
    register_signed_double_compare_members();
    register_byte_array_members();
    register_word_array_members();
    register_dword_array_members();
    register_float_array_members();
}

namespace {

// Runs at both ends of a compile, so that nothing from one compile reaches the next in the same
// process. Where a unit has separate resets for a pass and for a whole compile, the wider one is
// called here, such as reset_macro_state, while reset_pass_state calls reset_macro_pass_state. A
// new unit with global state needs its own line here, or its values carry over into the next
// compile.
void reset_every_unit() {
    reset_compile_state_globals();
    reset_current_line_state();
    reset_diagnostics_state();
    reset_scanner_state();
    reset_keyword_state();
    reset_float_constants_state();
    reset_declare_settings_state();
    reset_procedure_state();
    reset_interrupt_state();
    reset_library_stack_fit_state();
    reset_symbol_table_state();
    reset_device_equate_names_state();
    reset_label_state();
    reset_system_variables_state();
    reset_part_names_state();
    reset_operation_record_state();
    reset_parser_state();
    reset_expression_scanner_state();
    reset_variable_counter_state();
    reset_device_state();
    reset_command_line_state();
    reset_device_file_reader_state();
    reset_macro_state();
    reset_data_tables_state();
    reset_array_index_state();
    reset_statement_start_state();
    // This reset and the three after it are the very ones reset_pass_state calls: these units have
    // a single starting state for a pass and for a compile. The source markers and the lookup
    // tables further down are handled the same way.
    reset_string_functions_pass_state();
    reset_string_function_calls_state();
    reset_macro_interface_state();
    reset_bit_container_pass_state();
    reset_variable_arranger_state();
    reset_array_declarations_state();
    reset_program_structure_state();
    reset_source_markers_pass_state();
    reset_library_routine_state();
    reset_compile_driver_state();
    reset_block_statement_support_state();
    reset_progress_window_state();
    reset_compile_time_directives_state();
    reset_procedure_call_markers_state();
    reset_procedure_placement_state();
    reset_device_equates_writer_state();
    reset_line_scanner_state();
    reset_library_generator_state();
    reset_uart_baud_change_state();
    reset_lookup_tables_state();
    reset_tool_runs_state();
    reset_coff_maker_run_state();
    reset_listing_processing_state();
    reset_condition_scanner_state();
    reset_condition_state();
    reset_condition_operands_state();
    reset_comparison_selector_state();
}

// The calls the lower floors make up through the tables of core/, where the language recurses:
// the built-ins' rows and the built-in routines called directly, procedures and macros, array
// elements, output items, and the assignment of a declaration's initial value.
void register_upward_calls() {
    set_builtin_function_rows(builtin_function_list());
    set_builtin_source_rows(builtin_source_list());
    // The functions are matched to their slots by position alone. Swapping two with the same
    // signature would still compile and would send calls to the wrong routine, so the order here
    // has to follow the declaration in core/. The same holds for the other braced lists below.
    set_builtin_calls(
        {operand_size, compile_to_fix8_8, defer_lookup_skip, lookup_skip_open, close_lookup_skip});
    set_procedure_calls({compile_procedure_call, compile_macro_call});
    // The order is by group: element loads, element stores, put_array_member, element assignments,
    // then whole-array loads. Within a group the types run byte, word, dword, float. Two entries
    // break the pattern: load_array_element, which follows the four typed loads, and
    // put_array_member, which stands between the stores and the assignments.
    set_array_access({load_byte_array_element, load_word_array_element, load_dword_array_element,
                      load_float_array_element, load_array_element, store_byte_array_element,
                      store_word_array_element, store_dword_array_element,
                      store_float_array_element, put_array_member, assign_byte_array_element,
                      assign_word_array_element, assign_dword_array_element,
                      assign_float_array_element, compile_byte_array_load, compile_word_array_load,
                      compile_dword_array_load, compile_float_array_load});
    set_output_items({compile_dec_modifier, compile_sdec_modifier, compile_hex_modifier,
                      compile_shex_modifier, compile_bin_modifier, compile_sbin_modifier,
                      compile_cstr_output_item, compile_estr_output_item});
    set_assignment_calls({compile_assignment, copy_code_table_to_ram});
}

} // namespace

// Call this before each compile, on the thread that will do the compiling: fedisableexcept changes
// the floating-point environment of the calling thread, and a thread already running elsewhere
// keeps its own.
void create_compile_state() {
    // Compile-time arithmetic must never trap: overflow, division by zero and the like give
    // their masked results (infinity, NaN, rounded values).
    fedisableexcept(FE_ALL_EXCEPT);
    // The resets come before anything is connected, so that whatever they clear cannot take away
    // the loops and calls set below.
    reset_every_unit();
    // compile_lines and compile_line are handed down as pointers, so that block and macro code can
    // compile a body without depending on the shell. Both call back into the same loops that are
    // walking the program, and share current_line_index and scan_pos with them.
    set_line_loops(compile_lines, compile_line);
    register_upward_calls();
    register_generator_members();
}

// Returns the units to their starting values but undoes neither the masking of floating-point
// traps nor the member registration. Another compile can follow once create_compile_state has run
// again, which sets the loops and call tables anew.
void release_compile_state() {
    reset_every_unit();
}
