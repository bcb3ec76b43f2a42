#pragma once
// Trimming the ends of a text: of blanks and tabs, or of every character of code 32 or below
// (blanks, tabs, line breaks and other controls), taken as unsigned bytes so that letters
// from 0x80 up are never cut.

#include <string>
#include <string_view>

std::string trim_blanks_and_tabs(std::string_view text);
std::string trim_trailing_blanks_and_tabs(std::string_view text);
std::string trim_controls(std::string_view text);
std::string trim_trailing_controls(std::string_view text);
