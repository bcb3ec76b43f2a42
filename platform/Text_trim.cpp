#include "platform/Text_trim.h"

namespace {

bool is_blank_or_tab(char c) { return c == ' ' || c == '\t'; }
bool is_control(char c) { return static_cast<unsigned char>(c) <= 32; }

template <typename Is_trimmed>
std::string trimmed(std::string_view text, Is_trimmed is_trimmed, bool leading) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (leading && first < last && is_trimmed(text[first])) ++first;
    while (last > first && is_trimmed(text[last - 1])) --last;
    return std::string(text.substr(first, last - first));
}

} // namespace

std::string trim_blanks_and_tabs(std::string_view text) { return trimmed(text, is_blank_or_tab, true); }

std::string trim_trailing_blanks_and_tabs(std::string_view text) {
    return trimmed(text, is_blank_or_tab, false);
}

std::string trim_controls(std::string_view text) { return trimmed(text, is_control, true); }

std::string trim_trailing_controls(std::string_view text) { return trimmed(text, is_control, false); }
