#include "compiler/procedures/Library_stack_fit.h"

#include "compiler/core/Library_routine_table.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/procedures/Interrupt_routines.h"
#include "compiler/scan/Diagnostics.h"

#include <string>
#include <string_view>

std::uint32_t library_stack_growth = 0;

namespace {

// Position-less: the need comes from the whole program, not from the line last walked.
void warn_of_small_stack(std::string_view routine, std::uint32_t need) {
    const std::uint8_t line_error = line_has_error;
    line_has_error = 0;
    report_warning(3, warning_code::no_position,
                   "The declared stack of " + std::to_string(stack_size) +
                       " bytes is smaller than the " + std::to_string(need) + " bytes (" +
                       std::to_string(need / 2) + " words) that " + std::string(routine) +
                       " needs");
    line_has_error = line_error;
}

} // namespace

void fit_stack_to_library_routines() {
    // A handler left open, or closed by a hand-written RETFIE, gives its routines back first.
    close_handler_routine_watch();
    const int deepest = deepest_required_routine();
    const std::uint32_t need =
        deepest < 0 ? 0 : Library_routine_table[static_cast<std::size_t>(deepest)].stack_need;
    if (key_declared_in_pass("STACK_SIZE")) {
        // The declaration set the size again in this walk; the user's word stands.
        library_stack_growth = 0;
        if (need > stack_size)
            warn_of_small_stack(Library_routine_table[static_cast<std::size_t>(deepest)].labels[0],
                                need);
        return;
    }
    const std::uint32_t setting =
        stack_size >= library_stack_growth ? stack_size - library_stack_growth : 0;
    const std::uint32_t wanted = need == 0 ? 0 : need + program_call_margin;
    library_stack_growth = wanted > setting ? wanted - setting : 0;
    stack_size = setting + library_stack_growth;
}

void reset_library_stack_fit_state() {
    library_stack_growth = 0;
}
