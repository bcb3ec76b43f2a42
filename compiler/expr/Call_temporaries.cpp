#include "compiler/expr/Call_temporaries.h"

#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Push_pop.h"
#include "compiler/expr/Operation_record.h"
#include "compiler/expr/Parser.h"
#include "compiler/symbols/Interrupt_contexts.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/System_variables.h"
#include "platform/Char_class.h"
#include "platform/Letter_case.h"

#include <algorithm>
#include <cstddef>
#include <unordered_set>

namespace {

// The words of a temporary of n words: its name, then each upper word's "HH" parts.
void add_words(std::vector<std::string>& words, std::unordered_set<std::string>& seen,
               const std::string& name, int n) {
    if (!seen.insert(name).second) return;
    for (int k = 0; k < n; ++k)
        words.push_back(name + std::string(2 * static_cast<std::size_t>(k), 'H'));
}

// A numbered temporary whose own type is not kept: as wide as its declared words make it.
int declared_words(const std::string& name) {
    if (symbol_exists(name + "HHHH")) return 4;
    if (symbol_exists(name + "HH")) return 2;
    return 1;
}

int words_of_type(std::int32_t type) {
    switch (type) {
    case type_dword:
    case type_float:
        return 2;
    case type_double:
    case type_qword:
        return 4;
    default:
        return 1;
    }
}

// "PP" followed by digits only: a stack temporary, not a system name such as "PP__RND".
bool is_stack_temporary(const std::string& name) {
    if (name.size() < 3 || (name[0] != 'P' && name[0] != 'p') || (name[1] != 'P' && name[1] != 'p'))
        return false;
    return std::all_of(name.begin() + 2, name.end(), [](char c) { return is_digit(c); });
}

} // namespace

std::vector<std::string> temporaries_in_use() {
    std::vector<std::string> words;
    std::unordered_set<std::string> seen;
    for (std::int32_t n = 0; n < loop_temp_counter; ++n) {
        const std::string name = "ZRW_VAR" + std::to_string(n);
        add_words(words, seen, name, declared_words(name));
    }
    for (std::int32_t n = 0; n < expression_temp_counter; ++n) {
        const std::string name = "ZRV_VAR" + std::to_string(n);
        add_words(words, seen, name, declared_words(name));
    }
    // The pending operands of the expressions being compiled: every entry below the top,
    // the enclosing expressions' among them.
    const std::int32_t top = std::min<std::int32_t>(
        expression_stack_top, static_cast<std::int32_t>(Expression_stack.size()));
    for (std::int32_t i = 0; i < top; ++i) {
        const Expression_value& entry = Expression_stack[static_cast<std::size_t>(i)];
        if (is_stack_temporary(entry.name))
            add_words(words, seen, to_upper_ascii(entry.name), words_of_type(entry.type));
    }
    return words;
}

void push_temporaries(const std::vector<std::string>& words) {
    for (const std::string& word : words) emit_push_word(word);
}

void pop_temporaries(const std::vector<std::string>& words) {
    for (auto word = words.rbegin(); word != words.rend(); ++word) emit_pop_word(*word);
}

void call_keeping_temporaries(const std::string& routine) {
    // The called code's own temporaries are not the handler's: a handler saves them all.
    note_isr_program_call();
    const std::vector<std::string> held = temporaries_in_use();
    push_temporaries(held);
    emit_call(routine);
    pop_temporaries(held);
}
