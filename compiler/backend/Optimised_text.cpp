#include "compiler/backend/Optimised_text.h"

#include "compiler/core/Output_primitives.h"

TextList Optimised_text::take(TextList& lines) {
    // The line written at p stands for an input line at p or later, so nothing that is still
    // to be taken is overwritten.
    std::size_t p = 0;
    for (const std::uint32_t entry : order_) {
        const std::uint32_t index = entry & ~(new_line_flag | lower_case_flag);
        std::string& text = (entry & new_line_flag) != 0 ? texts_[index] : lines[index];
        if ((entry & lower_case_flag) == 0) lower_case_program_text_in_place(text);
        if (&text != &lines[p]) lines[p] = std::move(text);
        ++p;
    }
    lines.resize(p);
    TextList result;
    result.swap(lines);
    return result;
}
