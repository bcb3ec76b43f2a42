/*
 * The string-returning trims pass a character test and the ends to cut to one shared helper; the
 * view variant loops by itself and copies nothing.
 */
#include "platform/Text_trim.h"

#include "platform/Char_class.h"

namespace {

template <typename Is_trimmed>
std::string trimmed(std::string_view text, Is_trimmed is_trimmed, bool leading, bool trailing) {
    // The kept part is [first, last): " a " cut at both ends goes from 0, 3 to 1, 2.
    std::size_t first = 0;
    std::size_t last = text.size();
    while (leading && first < last && is_trimmed(text[first])) ++first;
    while (trailing && last > first && is_trimmed(text[last - 1])) --last;
    // Where every character was cut, first equals last and the result is empty.
    return std::string(text.substr(first, last - first));
}

} // namespace

std::string trim_blanks_and_tabs(std::string_view text) {
    return trimmed(text, is_blank, true, true);
}

std::string trim_trailing_blanks_and_tabs(std::string_view text) {
    return trimmed(text, is_blank, false, true);
}

std::string trim_controls(std::string_view text) {
    return trimmed(text, is_blank_or_control, true, true);
}

std::string trim_leading_controls(std::string_view text) {
    return trimmed(text, is_blank_or_control, true, false);
}

std::string trim_trailing_controls(std::string_view text) {
    return trimmed(text, is_blank_or_control, false, true);
}

// The result points into the caller's characters and must not outlive them.
std::string_view trailing_controls_trimmed(std::string_view text) {
    while (!text.empty() && is_blank_or_control(text.back())) text.remove_suffix(1);
    return text;
}
