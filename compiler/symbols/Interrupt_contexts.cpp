#include "compiler/symbols/Interrupt_contexts.h"

#include "platform/Text_list.h"

std::uint8_t inside_isr = 0;
std::int32_t current_isr_vector = 0;
std::array<std::string, interrupt_vector_count> isr_context_lists;

std::vector<std::string> isr_context_names(std::int32_t vector) {
    std::vector<std::string> names;
    if (vector < 0 || vector >= interrupt_vector_count) return names;
    const std::string& list = isr_context_lists[static_cast<std::size_t>(vector)];
    std::size_t start = 0;
    while (start < list.size()) {
        const std::size_t comma = list.find(',', start);
        const std::size_t end = comma == std::string::npos ? list.size() : comma;
        names.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

void add_isr_context_variable(std::int32_t vector, const std::string& name) {
    if (!inside_isr || vector < 0 || vector >= interrupt_vector_count) return;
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
