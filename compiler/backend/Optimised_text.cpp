/*
 * Builds a pass's output inside its input list, and carries findings about a text from one pass to
 * the next. The findings sit in file-level variables, for one text at a time: a hand-over replaces
 * what was held, and a take empties the slot whether or not the text matches. A match needs the
 * same first-line address, line count and recorded line sizes.
 */
#include "compiler/backend/Optimised_text.h"

#include "compiler/core/Output_primitives.h"
#include "compiler/scan/Line_scanner.h"
#include "platform/Char_class.h"

TextList Optimised_text::take(TextList& lines) {
    // The line written at p stands for an input line at p or later, so nothing that is still
    // to be taken is overwritten.
    std::size_t p = 0;
    for (const std::uint32_t entry : order_) {
        // The top two bits are flags: 0x80000002 means texts_[2], 0x40000005 means lines[5] with
        // no lowering needed.
        const std::uint32_t index = entry & ~(new_line_flag | lower_case_flag);
        std::string& text = (entry & new_line_flag) != 0 ? texts_[index] : lines[index];
        if ((entry & lower_case_flag) == 0) lower_case_program_text_in_place(text);
        // A kept line already at its place is skipped, since moving a string onto itself may lose
        // its text.
        if (&text != &lines[p]) lines[p] = std::move(text);
        ++p;
    }
    lines.resize(p);
    TextList result;
    result.swap(lines);
    return result;
}

namespace {

struct Handed_heads {
    // Only compared as an address, never read through, so it may outlive the text.
    const std::string* first_line = nullptr;
    std::size_t size = 0;
    std::vector<Line_head> heads;
};
Handed_heads handed_heads;

} // namespace

void hand_over_line_heads(const TextList& lines, std::vector<Line_head> heads) {
    handed_heads = Handed_heads{lines.data(), lines.size(), std::move(heads)};
}

std::vector<Line_head> take_line_heads(const TextList& lines) {
    Handed_heads handed = std::move(handed_heads);
    // Moving copies the pointer and size, so the slot is reset explicitly.
    handed_heads = Handed_heads();
    if (handed.first_line != lines.data() || handed.size != lines.size() ||
        handed.heads.size() != lines.size())
        return {};
    // Unknown heads carry no size to check.
    for (std::size_t k = 0; k < lines.size(); ++k)
        if (handed.heads[k].known && handed.heads[k].line_size != lines[k].size()) return {};
    return std::move(handed.heads);
}

void drop_line_heads() {
    handed_heads = Handed_heads();
}

namespace {

struct Marker_free_text {
    // Tells an empty text handed over from nothing handed over.
    bool held = false;
    const std::string* first_line = nullptr;
    std::vector<std::uint32_t> line_sizes;
};
Marker_free_text marker_free_text;

} // namespace

void hand_over_marker_free_text(const TextList& lines) {
    marker_free_text.held = true;
    marker_free_text.first_line = lines.data();
    marker_free_text.line_sizes.clear();
    marker_free_text.line_sizes.reserve(lines.size());
    for (const std::string& line : lines)
        marker_free_text.line_sizes.push_back(static_cast<std::uint32_t>(line.size()));
}

bool take_marker_free_text(const TextList& lines) {
    Marker_free_text held = std::move(marker_free_text);
    marker_free_text = Marker_free_text();
    if (!held.held || held.first_line != lines.data() || held.line_sizes.size() != lines.size())
        return false;
    for (std::size_t k = 0; k < lines.size(); ++k)
        if (held.line_sizes[k] != lines[k].size()) return false;
    return true;
}

void drop_marker_free_text() {
    marker_free_text = Marker_free_text();
}
