#pragma once
// Trimming the ends of a text: of blanks and tabs, or of every character of code 32 or below
// (blanks, tabs, line breaks and other controls), taken as unsigned bytes so that letters
// from 0x80 up are never cut.

#include <string>
#include <string_view>

std::string trim_blanks_and_tabs(std::string_view text);
std::string trim_trailing_blanks_and_tabs(std::string_view text);
std::string trim_controls(std::string_view text);
std::string trim_leading_controls(std::string_view text);
std::string trim_trailing_controls(std::string_view text);

// Both ends of the text without the characters is_trimmed holds (a class from
// platform/Char_class.h), as a view into the text, for readers that keep their own set.
template <typename Is_trimmed>
constexpr std::string_view trim_view(std::string_view text, Is_trimmed is_trimmed) {
    while (!text.empty() && is_trimmed(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_trimmed(text.back())) text.remove_suffix(1);
    return text;
}

// The text without its trailing controls, as trim_trailing_controls gives it, as a view into it.
std::string_view trailing_controls_trimmed(std::string_view text);
