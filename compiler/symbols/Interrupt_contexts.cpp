/*
 * Gathers, for each interrupt vector, the names its handler has to save, and notes which handlers
 * call code outside their own body. Names go into a program-wide list as well, from which the
 * lists of such handlers are later widened. The state is global and only grows until
 * reset_isr_contexts empties it.
 */
#include "compiler/symbols/Interrupt_contexts.h"

#include "platform/Text_list.h"

std::uint8_t inside_isr = 0;
std::int32_t current_isr_vector = 0;
std::array<std::string, interrupt_vector_count> isr_context_lists;
std::array<std::uint8_t, interrupt_vector_count> isr_calls_program_code{};

namespace {

// Every system variable and temporary of the program met so far, in any code.
SortedNameList program_context_names;
// The procedures called inside handlers and those called outside them, over all passes.
SortedNameList procedures_called_in_handlers;
SortedNameList procedures_called_outside_handlers;

// Rebuilds the vector's text through a sorted list, so "A,C" with B added becomes "A,B,C"; a name
// already there changes nothing. The vector must be in range, which the callers check.
void add_to_list(std::int32_t vector, const std::string& name) {
    SortedNameList names;
    for (const std::string& entry : isr_context_names(vector)) names.add(entry);
    if (!names.add(name)) return;
    std::string& list = isr_context_lists[static_cast<std::size_t>(vector)];
    list.clear();
    for (const std::string& entry : names) {
        if (!list.empty()) list += ',';
        list += entry;
    }
}

} // namespace

std::vector<std::string> isr_context_names(std::int32_t vector) {
    std::vector<std::string> names;
    if (vector < 0 || vector >= interrupt_vector_count) return names;
    const std::string& list = isr_context_lists[static_cast<std::size_t>(vector)];
    std::size_t start = 0;
    // For "A,BC" the first round takes A and moves start to 2; the second finds no comma, takes BC
    // and ends the loop. An empty list gives no names.
    while (start < list.size()) {
        const std::size_t comma = list.find(',', start);
        const std::size_t end = comma == std::string::npos ? list.size() : comma;
        names.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

void add_isr_context_variable(std::int32_t vector, const std::string& name) {
    // Comes before the test for a handler, because code outside handlers may be called from one
    // and its names are then needed.
    program_context_names.add(name);
    if (!inside_isr || vector < 0 || vector >= interrupt_vector_count) return;
    add_to_list(vector, name);
}

void note_isr_program_call() {
    if (!inside_isr || current_isr_vector < 0 || current_isr_vector >= interrupt_vector_count)
        return;
    isr_calls_program_code[static_cast<std::size_t>(current_isr_vector)] = 1;
}

void widen_isr_context_for_calls(std::int32_t vector) {
    if (vector < 0 || vector >= interrupt_vector_count ||
        isr_calls_program_code[static_cast<std::size_t>(vector)] == 0)
        return;
    // Adds only the names met up to now, so it has to run after the program's names have been
    // gathered.
    for (const std::string& name : program_context_names) add_to_list(vector, name);
}

// Keeping two lists makes the order of the calls irrelevant: whichever kind comes second turns the
// result true.
bool note_procedure_call_place(const std::string& name) {
    (inside_isr ? procedures_called_in_handlers : procedures_called_outside_handlers).add(name);
    return procedures_called_in_handlers.contains(name) &&
           procedures_called_outside_handlers.contains(name);
}

void reset_isr_contexts() {
    procedures_called_in_handlers.clear();
    procedures_called_outside_handlers.clear();
    for (std::string& list : isr_context_lists) list.clear();
    isr_calls_program_code.fill(0);
    program_context_names.clear();
}
