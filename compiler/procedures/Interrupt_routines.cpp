#include "compiler/procedures/Interrupt_routines.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Symbol_table.h"
#include "platform/Text_list.h"

#include <algorithm>
#include <string>
#include <vector>

std::array<std::uint8_t, interrupt_vector_count> isr_mode{};
std::uint32_t isr_push_count = 0;
std::uint8_t math_error_isr_defined = 0;

namespace {

// The bytes apply_isr_stack_growth added to stack_size at the end of the last pass.
std::uint32_t stack_growth_applied = 0;
// The open handler's full save was counted into isr_push_count, and how many context names it
// pushed: names its body adds are counted at its end, so that every pass counts the list as it
// stands at the handler's end (pass 2 meets the names for the first time in the body).
bool open_handler_counted = false;
std::size_t open_handler_context_names = 0;

constexpr std::uint32_t full_save_fixed_words = 18; // SR, RCOUNT, CORCON, W14 and W0 to W13

// The CPU's own frame of every interrupt: the return address and SR's low byte, two words.
constexpr std::uint32_t interrupt_frame_bytes = 4;

// A handler runs on top of whatever the interrupted code holds on the stack, the library
// routine it was in included, so the stack needs room for each handler's frame and for the
// deepest routine its body calls beside the main program's own need. The routine flags set
// before the open handler started are kept aside and the body's are gathered afresh, then
// merged back at its end.
std::vector<std::uint8_t> flags_outside_handler;
bool watching_handler_routines = false;
// This pass's frames and handler bodies' routine needs, in bytes, counted while stack_expand
// is set.
std::uint32_t handler_stack_bytes = 0;
// The vector of the handler being watched, and how many of this pass's handlers call the
// program's own code: the routines that code calls are not in the body, so each of those
// handlers is given the need of the deepest routine of the whole program once the walk ends.
std::int32_t watched_vector = 0;
std::uint32_t handlers_calling_code = 0;

std::uint32_t routine_need(int block) {
    return block < 0 ? 0 : Library_routine_table[static_cast<std::size_t>(block)].stack_need;
}

void start_handler_routine_watch() {
    close_handler_routine_watch();
    flags_outside_handler = routine_required_flag;
    std::fill(routine_required_flag.begin(), routine_required_flag.end(), 0);
    watching_handler_routines = true;
    watched_vector = current_isr_vector;
    if (stack_expand == 1) handler_stack_bytes += interrupt_frame_bytes;
}

// The registers beside the fixed ones that the full save keeps, in push order: the data-space
// page and the DSP engine's loop registers as the device has them, and the table page when
// code memory above 64K is read.
std::vector<std::string> optional_saved_registers() {
    std::vector<std::string> registers;
    for (const char* name : {"PSVPAG", "DSRPAG", "DCOUNT"})
        if (symbol_exists(name)) registers.emplace_back(name);
    if (symbol_exists("DOSTART"))
        registers.emplace_back("DOSTART");
    else if (symbol_exists("DOSTARTL"))
        registers.emplace_back("DOSTARTL");
    if (symbol_exists("DOEND"))
        registers.emplace_back("DOEND");
    else if (symbol_exists("DOENDL"))
        registers.emplace_back("DOENDL");
    if (access_upper_64k == 1) registers.emplace_back("TBLPAG");
    return registers;
}

void report_pass3(const std::string& message) {
    report_error_text_pass3(error_code::text, message);
}

// The number of the vector the device file names so (upper case), or -1.
std::int32_t device_vector_number(const std::string& name) {
    for (std::size_t vector = 1; vector < interrupt_vector_names.size(); ++vector)
        if (interrupt_vector_names[vector] == name) return static_cast<std::int32_t>(vector);
    return -1;
}

// The vector number the start statement names, or 0 after reporting why there is none.
std::uint32_t read_vector() {
    read_dotted_word();
    if (item_text.empty()) {
        report_pass3("Missing value");
        return 0;
    }
    // A vector's name from the device file is no constant of the program: the user is told the
    // number to write instead. A name the program made an alias of its own stays the alias.
    if (const std::int32_t named = device_vector_number(item_text);
        named > 0 && !find_value(0, item_text).found()) {
        report_pass3("ISR takes a vector number, not a name: write ISR " + std::to_string(named) +
                     " for " + item_text);
        return 0;
    }
    const Value_record value = resolve_value(1, item_text);
    if (value.type != type_int_constant) {
        report_pass3("Isr parameter must be an alias to a constant or a constant value (See "
                     "the relevant .def file)");
        return 0;
    }
    const std::uint32_t vector = parse_integer_literal(value.text);
    // A vector the device file does not name has no entry label the linker could place.
    if (vector == 0 || vector >= static_cast<std::uint32_t>(interrupt_vector_count) ||
        vector >= interrupt_vector_names.size() || interrupt_vector_names[vector].empty()) {
        report_pass3("Invalid Interrupt Vector");
        return 0;
    }
    return vector;
}

void write_full_save(std::int32_t vector) {
    emit_instruction("Disi #0x3FFF");
    emit_instruction("Push SR");
    emit_instruction("Push RCOUNT");
    emit_instruction("Push CORCON");
    // W14 is saved first, then serves as the pointer that copies W0 to W13 (data addresses 0
    // to 26) onto the stack.
    emit_instruction("Push.w W14");
    emit_instruction("Mov.w #0x00,W14");
    emit_instruction("Repeat #13");
    emit_instruction("Mov.w [W14++],[W15++]");
    const std::vector<std::string> registers = optional_saved_registers();
    for (const std::string& name : registers) emit_instruction("Push " + name);
    widen_isr_context_for_calls(vector);
    const std::size_t context = isr_context_names(vector).size();
    push_isr_context(vector);
    emit_instruction("Disi #0x01");

    open_handler_counted = stack_expand == 1;
    open_handler_context_names = context;
    if (open_handler_counted)
        isr_push_count += full_save_fixed_words + static_cast<std::uint32_t>(registers.size()) +
                          static_cast<std::uint32_t>(context);
}

void write_full_restore(std::int32_t vector) {
    if (open_handler_counted) {
        const std::size_t context = isr_context_names(vector).size();
        if (context > open_handler_context_names)
            isr_push_count += static_cast<std::uint32_t>(context - open_handler_context_names);
    }
    open_handler_counted = false;
    emit_instruction("Disi #0x3FFF");
    pop_isr_context(vector);
    const std::vector<std::string> registers = optional_saved_registers();
    for (auto name = registers.rbegin(); name != registers.rend(); ++name)
        emit_instruction("Pop " + *name);
    emit_instruction("Mov.w #0x1A,W14");
    emit_instruction("Repeat #13");
    emit_instruction("Mov.w [--W15],[W14--]");
    emit_instruction("Pop.w W14");
    emit_instruction("Pop CORCON");
    emit_instruction("Pop RCOUNT");
    emit_instruction("Pop SR");
    emit_instruction("Disi #0x01");
}

} // namespace

void close_handler_routine_watch() {
    if (!watching_handler_routines) return;
    watching_handler_routines = false;
    const bool calls_code = watched_vector >= 0 && watched_vector < interrupt_vector_count &&
                            isr_calls_program_code[static_cast<std::size_t>(watched_vector)] == 1;
    if (stack_expand == 1 && calls_code)
        ++handlers_calling_code;
    else if (stack_expand == 1)
        handler_stack_bytes += routine_need(deepest_required_routine());
    if (flags_outside_handler.size() > routine_required_flag.size())
        routine_required_flag.resize(flags_outside_handler.size(), 0);
    for (std::size_t block = 0; block < flags_outside_handler.size(); ++block)
        routine_required_flag[block] |= flags_outside_handler[block];
    flags_outside_handler.clear();
}

void push_isr_context(std::int32_t vector) {
    for (const std::string& name : isr_context_names(vector)) emit_instruction("Push " + name);
}

void pop_isr_context(std::int32_t vector) {
    if (current_pass != 4) return;
    const std::vector<std::string> names = isr_context_names(vector);
    for (auto name = names.rbegin(); name != names.rend(); ++name) emit_instruction("Pop " + *name);
}

void compile_isr_start() {
    bool jump_over = true;
    if (skip_blanks() == '-') {
        ++scan_pos;
        jump_over = false;
    }
    if (inside_isr == 1) {
        report_pass3("Cannot start an interrupt within an interrupt");
        return;
    }
    const std::uint32_t vector = read_vector();
    if (vector == 0) return;

    const auto index = static_cast<std::int32_t>(vector);
    if (vector == 4) math_error_isr_defined = 1;
    inside_isr = 1;
    current_isr_vector = index;
    isr_mode[vector] = isr_mode_full_save;
    open_handler_counted = false;
    open_handler_context_names = 0;
    start_handler_routine_watch();
    // Code that runs into the handler from above goes on after it.
    if (jump_over) emit_instruction("Bra _lbli__" + std::to_string(vector));
    const std::string& name = interrupt_vector_names[vector];
    emit_line(".global __" + name);
    emit_label("__" + name);

    if (skip_blanks() == ',') {
        ++scan_pos;
        read_dotted_word();
        if (item_text == "UNHANDLED") {
            isr_mode[vector] = isr_mode_unhandled;
        } else if (item_text == "SHADOW") {
            isr_mode[vector] = isr_mode_shadow;
            emit_instruction("Push.s");
        } else {
            report_error_text_pass4(error_code::text, "UnHandled text missing or incorrect");
            return;
        }
        check_statement_end();
        return;
    }
    write_full_save(index);
    check_statement_end();
}

void compile_isr_end() {
    if (skip_blanks() == '-') ++scan_pos;
    if (inside_isr == 0) {
        report_pass3("No starting ISR directive found");
        return;
    }
    inside_isr = 0;
    close_handler_routine_watch();
    const std::int32_t vector = current_isr_vector;
    const std::uint8_t mode = vector >= 0 && vector < interrupt_vector_count
                                  ? isr_mode[static_cast<std::size_t>(vector)]
                                  : isr_mode_none;
    if (mode == isr_mode_shadow)
        emit_instruction("Pop.s");
    else if (mode != isr_mode_unhandled)
        write_full_restore(vector);
    emit_instruction("Retfie");
    emit_label("_lbli__" + std::to_string(vector));
    check_statement_end();
}

void apply_isr_stack_growth() {
    close_handler_routine_watch();
    const std::uint32_t growth = 2 * isr_push_count + handler_stack_bytes +
                                 handlers_calling_code * routine_need(deepest_required_routine());
    stack_size += growth;
    stack_growth_applied += growth;
}

void reset_interrupt_pass_state() {
    isr_mode.fill(isr_mode_none);
    isr_push_count = 0;
    stack_size = stack_size >= stack_growth_applied ? stack_size - stack_growth_applied : 0;
    stack_growth_applied = 0;
    open_handler_counted = false;
    open_handler_context_names = 0;
    handler_stack_bytes = 0;
    handlers_calling_code = 0;
    watching_handler_routines = false;
    flags_outside_handler.clear();
}

void reset_interrupt_state() {
    inside_isr = 0;
    current_isr_vector = 0;
    math_error_isr_defined = 0;
    reset_isr_contexts();
    isr_mode.fill(isr_mode_none);
    isr_push_count = 0;
    stack_growth_applied = 0;
    open_handler_counted = false;
    open_handler_context_names = 0;
    handler_stack_bytes = 0;
    handlers_calling_code = 0;
    watching_handler_routines = false;
    flags_outside_handler.clear();
}
