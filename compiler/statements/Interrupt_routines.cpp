/*
 * Keeps, for each interrupt vector, a comma-separated list of names that is split, extended and
 * rebuilt in order on each addition made while inside_isr is set, and clears all of this state on
 * reset.
 */
#include "compiler/statements/Interrupt_routines.h"

#include "compiler/scan/Diagnostics.h"
#include "platform/Text_list.h"

std::uint8_t inside_isr = 0;
std::int32_t current_isr_vector = 0;
std::array<std::string, interrupt_vector_count> isr_context_lists;
std::uint8_t math_error_isr_defined = 0;

void add_isr_context_variable(std::int32_t vector, const std::string& name) {
    if (!inside_isr || vector < 0 || vector >= interrupt_vector_count) return;
    std::string& list = isr_context_lists[static_cast<std::size_t>(vector)];
    SortedNameList names;
    std::size_t start = 0;
    // Splits the stored text: "A,C" gives A and C, after which start is 4, past the size of 3, and
    // the loop ends.
    while (start < list.size()) {
        const std::size_t comma = list.find(',', start);
        const std::size_t end = comma == std::string::npos ? list.size() : comma;
        names.add(list.substr(start, end - start));
        start = end + 1;
    }
    // A name already listed leaves the stored text as it is.
    if (!names.add(name)) return;
    list.clear();
    for (const std::string& entry : names) {
        if (!list.empty()) list += ',';
        list += entry;
    }
}

void compile_isr_start() {
    not_built_yet("compile_isr_start");
}

void compile_isr_end() {
    not_built_yet("compile_isr_end");
}

void reset_interrupt_state() {
    inside_isr = 0;
    current_isr_vector = 0;
    math_error_isr_defined = 0;
    for (std::string& list : isr_context_lists) list.clear();
}
