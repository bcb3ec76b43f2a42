#include "compiler/shell/Compile_driver.h"

#include "compiler/assign/String_functions.h"
#include "compiler/backend/Bit_test_expansion.h"
#include "compiler/backend/Coff_maker_run.h"
#include "compiler/backend/Listing_processing.h"
#include "compiler/backend/Name_case_restorer.h"
#include "compiler/backend/Peephole_patterns.h"
#include "compiler/backend/Tail_call_pass.h"
#include "compiler/backend/Tool_runs.h"
#include "compiler/blocks/Block_statement_support.h"
#include "compiler/core/Command_line.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Device_file.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/core/Progress_window.h"
#include "compiler/library/Device_file_reader.h"
#include "compiler/library/Library_generator.h"
#include "compiler/procedures/Compile_time_directives.h"
#include "compiler/procedures/Data_tables.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/procedures/Interrupt_routines.h"
#include "compiler/procedures/Library_stack_fit.h"
#include "compiler/procedures/Macros.h"
#include "compiler/procedures/Procedure_placement.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Line_scanner.h"
#include "compiler/scan/Scanner.h"
#include "compiler/shell/Clock_warnings.h"
#include "compiler/shell/Line_loops.h"
#include "compiler/shell/Pass_reset.h"
#include "compiler/shell/Report_file.h"
#include "compiler/symbols/Builtin_symbols.h"
#include "compiler/symbols/Label_management.h"
#include "compiler/symbols/Procedure_records.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/Variable_arranger.h"
#include "platform/Paths.h"
#include "platform/Whole_file.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <stdexcept>

std::string load_error_text;
bool internal_fault_reported = false;
bool report_unwritten = false;
TextList unwritten_report_lines;
std::string internal_fault_text;
Closing_steps closing_steps;

namespace {

// The steps as the units that own them carry them out.
Closing_steps real_closing_steps() {
    Closing_steps steps;
    steps.write_string_constants = write_string_constants;
    steps.generate_library_code = generate_library_code;
    steps.optimise_tail_calls = optimise_tail_calls;
    steps.optimise_move_patterns = optimise_move_patterns;
    steps.expand_bit_test_gotos = expand_bit_test_gotos;
    steps.restore_name_case = restore_name_case;
    steps.run_assembler = run_assembler;
    steps.run_linker = run_linker;
    steps.run_hex_converter = run_hex_converter;
    steps.write_listing_info = write_listing_info;
    steps.read_code_size = read_code_size;
    steps.make_cof_file = make_cof_file;
    return steps;
}

// What the compile has come to: carry on, or skip to the library and tools (which then find
// the error or the cancel and do nothing), to the block-pairing messages, or to the end.
enum class Next { carry_on, library, pairing, end };

bool clean_and_not_cancelled() {
    return error_count == 0 && cancel_requested == 0;
}

void show_full_gauge() {
    set_gauge_maximum(10);
    set_gauge_position(10);
}

// A failure before pass 1: the report lists this failure alone.
void fail_before_passes(const std::string& line, bool gauge_full) {
    message_list.clear();
    asm_lines.clear();
    ++error_count;
    source_line_count = 10;
    set_gauge_maximum(10);
    if (gauge_full) set_gauge_position(10);
    compile_errors_flag = 1;
    message_list.push_back(line);
}

void start_compile() {
    array_data_lines.clear();
    user_config_lines.clear();
    procedure_count = 0;
    inside_procedure = 0;
    current_procedure_name.clear();
    current_procedure_written_name.clear();
    // An earlier run's outputs stay while this one compiles: a reader finds them until this
    // run replaces them or, failing, removes them at its end.
    user_config_lines.push_back("");
    jump_to_main = 0;
    tool_errors_flag = 0;
    compile_errors_flag = 0;
    cancel_requested = 0;
    // No handler is open, and no vector has saved anything yet.
    reset_interrupt_state();
    set_gauge_colour(Gauge_colour::normal);
    pump_pending_messages();
    asm_lines.clear();
    deferred_message_count = 0;
    deferred_message_lines.clear();
    clear_macro_table();
    ifmacro_label_counter = 0;
}

// Settings, the device description and the placement of procedures. False when the compile
// cannot go on.
bool prepare_pass_one() {
    yram_in_use = 0;
    dma_ram_in_use = 0;
    set_declare_defaults();
    show_caption("Processing");
    current_pass = 1;
    passes_running = true;
    reset_pass_state();
    xtal_mhz = 4.0;
    warnings_issued = 0;
    error_count = 0;

    const std::string device_file = device_file_path();
    if (path_exists(device_file) && !is_regular_file_path(device_file)) {
        fail_before_passes("    *** The device file " + device_file + " is not a regular file ***",
                           false);
        return false;
    }
    if (!read_device_info_section()) {
        fail_before_passes("    'Error in INFO section of the QDV file.!", false);
        return false;
    }
    add_wreg_pseudo_variables();
    if (!read_device_register_sections()) {
        fail_before_passes("    'Error in SFR, HI2C or FUSE section of the QDV file.!", true);
        return false;
    }
    if (!read_device_isr_section()) {
        fail_before_passes("    'Error in ISR section of the QDV file.!", true);
        return false;
    }
    ram_bytes_used = 0;
    ifsym_depth = 0;
    if (!place_procedures()) {
        ++error_count;
        source_line_count = 10;
        show_full_gauge();
        compile_errors_flag = 1;
        return false;
    }
    return true;
}

void start_pass(int pass, const char* caption) {
    current_pass = pass;
    reset_pass_state();
    show_caption(caption);
    inside_procedure = 0;
    ifsym_depth = 0;
}

// Walks the program once; false when pass 3 stopped at a misplaced closing word.
bool walk_program() {
    const bool walked = compile_lines("", "");
    fit_stack_to_library_routines();
    apply_isr_stack_growth();
    if (!walked) return false;
    show_full_gauge();
    return true;
}

Next run_passes() {
    if (!walk_program()) return Next::pairing;
    if (cancel_requested == 1) return Next::library;
    arrange_variables();
    if (error_count > 0) return Next::end;

    start_pass(2, "Compiling Pass 2");
    warnings_issued = 0;
    error_count = 0;
    ram_bytes_used = 0;
    if (!walk_program()) return Next::pairing;
    if (cancel_requested == 1) return Next::library;
    arrange_variables();
    if (error_count > 0) return Next::library;

    start_pass(3, "Compiling Pass 3");
    error_count = 0;
    if (!walk_program()) return Next::pairing;
    arrange_variables();
    if (error_count > 0 || cancel_requested == 1) return Next::library;

    start_pass(4, "Creating Mnemonics");
    if (!walk_program()) return Next::pairing;
    if (cancel_requested == 1) return Next::library;
    return Next::carry_on;
}

// The EEPROM data words, eight to a line, unless there are more than the EEPROM holds.
void write_eeprom_data() {
    emit_directive_line(".global __eedata");
    emit_directive_line(".section __eedata.sec, eedata");
    const std::uint32_t capacity = eeprom_size / 2;
    if (edata_count > capacity) {
        const std::uint32_t over = edata_count - capacity;
        message_list.push_back("*** Edata has exceeded eeprom size capacity on this device by " +
                               std::to_string(over) + (over == 1 ? " Word ***" : " Words ***"));
        warnings_issued = 0;
        ++error_count;
        return;
    }
    for (std::uint32_t first = 0; first < edata_count; first += 8) {
        std::string line = "    .word ";
        for (std::uint32_t i = first; i < edata_count && i < first + 8; ++i) {
            if (i != first) line += ",";
            line += edata_entries[i];
        }
        emit_line(line);
    }
}

// The device's default configuration words, from the device file's section between
// "[DEFCONFIGSTART]" and "[DEFCONFIGEND]".
void write_default_configuration() {
    const std::string path = device_file_path();
    TextList read_here;
    const TextList* held = held_device_file_lines(path);
    if (held == nullptr) {
        if (!path_exists(path) || !read_here.load_from_file(path)) return;
        held = &read_here;
    }
    const TextList& lines = *held;
    if (find_line_containing(lines, "[DEFCONFIGEND]") < 0) return;
    const int start = find_line_containing(lines, "[DEFCONFIGSTART]");
    if (start < 0) return;
    for (int i = start + 1; i < static_cast<int>(lines.size()); ++i) {
        const std::string line = get_device_line_upper(lines, i);
        if (find_word_in_line("[DEFCONFIGEND]", line) != 0) break;
        if (!line.empty() && line[0] != ';') emit_directive_line(line);
    }
}

// The end of the program part: the debug symbol trailer, the string constants, the EEPROM
// data, the configuration words and ".end".
void close_program_text() {
    emit_directive_line(".def .ef");
    emit_directive_line(".val .");
    emit_directive_line(".scl 101");
    emit_directive_line(".line " + std::to_string(last_marked_line_number + 1));
    emit_directive_line(".endef");
    emit_directive_line("__EOF:");
    emit_directive_line(".def korvex_main_start_");
    emit_directive_line(".val .");
    emit_directive_line(".scl -1");
    emit_directive_line(".endef");

    closing_steps.write_string_constants();
    if (edata_used == 1) write_eeprom_data();
    if (user_config_used == 1) {
        for (const std::string& line : user_config_lines) emit_directive_line(line);
    } else {
        write_default_configuration();
    }
    emit_directive_line("    .end\r\n");
    scan_pos = line_length;
    source_line_count = current_line_index;
}

void report_pairing_and_deferred_messages() {
    if (misplaced_block_word == 1) {
        asm_lines.clear();
        message_list.push_back("Error at Line [" + std::to_string(current_line_number + 1) +
                               "]\tIn file [" + current_file_name + "]\t*** " +
                               misplaced_block_word_text(statement_word) + "! ***");
        warnings_issued = 0;
        ++error_count;
    }
    if (deferred_message_count > 0) {
        asm_lines.clear();
        ++error_count;
        const std::size_t count = static_cast<std::size_t>(deferred_message_count);
        for (std::size_t i = 0; i < count && i < deferred_message_lines.size(); ++i)
            message_list.push_back(deferred_message_lines[i]);
    }
}

// A file that cannot be written is the user's error to mend, told with the system's reason:
// a folder that takes no new file (read-only, gone) by the folder, a file that cannot replace
// the one there (a folder under its name) by the file.
void report_unwritable(const std::string& what, int error) {
    message_list.push_back("    *** Cannot write " + what + ": " +
                           std::strerror(error != 0 ? error : EIO) + " ***");
    warnings_issued = 0;
    ++error_count;
}

std::string folder_as_shown(const std::string& path) {
    const std::string folder = folder_of(path);
    return folder.empty() ? "./" : folder;
}

// A text that is saved and that nothing reads again is set aside rather than freed line by
// line: the next compile in the same process frees it when it sets its own aside, and the
// compiler's own run ends without freeing it.
void set_aside(TextList& lines) {
    static TextList set_aside_source;
    static TextList set_aside_assembler;
    TextList& aside = &lines == &source_lines ? set_aside_source : set_aside_assembler;
    aside.swap(lines);
    lines.clear();
}

void save_assembler_file() {
    errno = 0;
    Whole_file_writer file(asm_path);
    if (!file.is_open()) {
        const int error = errno;
        asm_lines.clear();
        report_unwritable("in " + folder_as_shown(asm_path), error);
        return;
    }
    asm_lines.write_to(file.out());
    if (!file.commit()) {
        const int error = errno;
        asm_lines.clear();
        report_unwritable("the file " + asm_path, error);
        return;
    }
    note_output_written(".asm");
    set_aside(asm_lines);
}

void write_library_and_assembler_file() {
    const int errors_before = error_count;
    closing_steps.generate_library_code();
    if (!insert_library_header_lines()) {
        // The generator's own messages say why there is no library text: keep them.
        if (error_count == errors_before) message_list.clear();
        asm_lines.clear();
        message_list.push_back("Unable to insert the Library Code.");
        warnings_issued = 0;
        ++error_count;
        return;
    }
    // The library is written: whether any code is timed from the clock is known.
    warn_of_clock_settings();
    if (optimiser_level > 0) {
        show_caption("Optimising. Please wait...");
        pump_pending_messages();
        // A pass that did its work leaves the text lower-cased: the next need not lower it.
        const auto case_left_by = [](int done) {
            return done == 1 ? Text_case::lowered : Text_case::as_given;
        };
        Text_case text = case_left_by(closing_steps.optimise_tail_calls());
        if (optimiser_level > 1) text = case_left_by(closing_steps.optimise_move_patterns(text));
        closing_steps.expand_bit_test_gotos(text);
    }
    // Some entries hold several lines (configuration words, ".end", expanded bit tests): the
    // name-case pass and the optimiser's readers of the saved file see one line per entry.
    asm_lines.split_line_breaks();
    closing_steps.restore_name_case();
    pump_pending_messages();
    if (cancel_requested == 1) return;
    save_assembler_file();
}

// A tool of the chain; false (and the chain stops) when it failed or a cancel came, between
// the tools or inside one.
bool run_tool(const char* caption, const std::function<bool()>& tool) {
    show_caption(caption);
    pump_pending_messages();
    if (cancel_requested == 1) {
        tool_step_ok = 0;
        return false;
    }
    tool_step_ok = tool() ? 1 : 0;
    pump_pending_messages();
    if (cancel_requested == 1) {
        tool_step_ok = 0;
        return false;
    }
    if (tool_step_ok == 1) return true;
    tool_errors_flag = 1;
    message_list.push_back("HEX file NOT created");
    ++error_count;
    return false;
}

void run_tool_chain() {
    if (error_count != 0) {
        tool_step_ok = 0;
    } else {
        // The source is read and the assembler text saved (and set aside) by now.
        set_aside(source_lines);
        asm_lines.clear();
        run_tool("Assembling. Please Wait...", closing_steps.run_assembler) &&
            run_tool("Linking. Please Wait...", closing_steps.run_linker) &&
            run_tool("Creating Hex File. Please Wait...", closing_steps.run_hex_converter);
    }
    if (tool_step_ok == 1 && error_count == 0 && cancel_requested == 0) {
        closing_steps.write_listing_info();
        closing_steps.read_code_size();
    }
}

// A report that cannot be written is told on standard error, with its lines, by the program.
void save_report_or_fail() {
    const TextList lines = message_list;
    if (save_report()) return;
    report_unwritten = true;
    unwritten_report_lines = lines;
}

// The library, the tools, the summary and the report.
bool finish_compile(Next next) {
    // The closing steps' messages name no source line.
    passes_running = false;
    if (next == Next::carry_on || next == Next::pairing) {
        if (next == Next::carry_on) close_program_text();
        report_pairing_and_deferred_messages();
        next = Next::library;
    }
    if (next == Next::library) {
        if (clean_and_not_cancelled()) {
            write_library_and_assembler_file();
            run_tool_chain();
        }
        if (clean_and_not_cancelled() && !closing_steps.make_cof_file()) {
            ++error_count;
            message_list.insert(message_list.begin(), "COFF Failure. No COF File produced");
        }
        if (clean_and_not_cancelled()) {
            build_success_report();
            show_caption("Compile Succesful");
            if (warnings_issued == 1) {
                set_gauge_colour(Gauge_colour::warning);
                show_caption("There are Warnings");
            }
        }
        // A cancel up to here still wins over the success report.
        pump_pending_messages();
        if (cancel_requested == 1) {
            remove_tool_temp_folder();
            // A cancelled run leaves no output to pass for its own.
            delete_stale_outputs(true);
            build_cancelled_report();
            save_report_or_fail();
            return false;
        }
    }
    if (clean_and_not_cancelled()) {
        save_report_or_fail();
        return true;
    }
    // No earlier run's HEX or debug file passes for this run's; this run's assembler file and
    // listing stay for the errors they show.
    delete_stale_outputs(false);
    compile_errors_flag = 1;
    show_caption(tool_errors_flag == 1 ? "Assembler Errors" : "There are Errors");
    build_error_report();
    set_gauge_colour(Gauge_colour::error);
    set_gauge_position(source_line_count);
    save_report_or_fail();
    return false;
}

bool run_compile() {
    start_compile();
    // The device file is read once for the run, by the first step that needs it.
    const Device_file_hold device_file_once;
    if (!load_source_file()) {
        ++error_count;
        source_line_count = 10;
        set_gauge_maximum(10);
        compile_errors_flag = 1;
        message_list.push_back(load_error_text);
        return finish_compile(Next::end);
    }
    if (!prepare_pass_one()) return finish_compile(Next::end);
    return finish_compile(run_passes());
}

} // namespace

namespace {

// The run still ends with a report, so that no earlier one passes for this run's.
void report_internal_fault(const std::string& what) {
    passes_running = false;
    internal_fault_reported = true;
    internal_fault_text = what;
    remove_tool_temp_folder();
    delete_stale_outputs(true); // nor does a broken-off run
    if (!write_internal_error_report(what)) report_unwritten = true;
}

} // namespace

bool compile_program() {
    bool succeeded = false;
    try {
        succeeded = run_compile();
    } catch (const std::exception& fault) {
        report_internal_fault(fault.what());
    } catch (...) {
        report_internal_fault("unknown fault");
    }
    // The tools' private folder goes on every way out.
    remove_tool_temp_folder();
    return succeeded;
}

bool load_source_file() {
    if (!path_exists(source_path)) {
        load_error_text = "    BASIC File Cannot be Found!";
        return false;
    }
    if (!is_regular_file_path(source_path)) {
        load_error_text = "    *** The source file " + source_path + " is not a regular file ***";
        return false;
    }
    if (!source_lines.load_from_file(source_path)) {
        load_error_text = "    BASIC File Cannot be Read!";
        return false;
    }
    make_writable_and_delete(source_path);
    source_path = replace_extension(source_path, ".bas");
    source_line_count = static_cast<int>(source_lines.size());
    return true;
}

bool insert_library_header_lines() {
    if (library_lines.empty()) return false;
    TextList joined;
    joined.reserve(library_lines.size() + asm_lines.size());
    for (std::string& line : library_lines) joined.push_back(std::move(line));
    for (std::string& line : asm_lines) joined.push_back(std::move(line));
    asm_lines = std::move(joined);
    TextList().swap(library_lines);
    return true;
}

void delete_stale_outputs(bool this_runs_too) {
    for (const char* extension : {".o", ".map", ".idf", ".hex", ".cof", ".lst", ".asm"})
        if (this_runs_too || !output_written(extension))
            make_writable_and_delete(replace_extension(source_path, extension));
}

void reset_compile_driver_state() {
    load_error_text.clear();
    internal_fault_reported = false;
    report_unwritten = false;
    unwritten_report_lines.clear();
    internal_fault_text.clear();
    closing_steps = real_closing_steps();
}
