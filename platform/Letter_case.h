#pragma once
// Locale-free letter case. Source lines are upper-cased by the Windows-1252 rules the
// programs were written for; names and file names by the ASCII rules alone.

#include <string>
#include <string_view>

char upper_cp1252(char c);
std::string to_upper_cp1252(std::string_view text);
void to_upper_cp1252_in_place(std::string& text);

char upper_ascii(char c);
// Inline: the tools lower a character at a time in their inner loops.
inline char lower_ascii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}
std::string to_upper_ascii(std::string_view text);
std::string to_lower_ascii(std::string_view text);

// Case-insensitive comparison over ASCII letters only; <0, 0 or >0 like strcmp.
int compare_ascii_nocase(std::string_view a, std::string_view b);
bool equal_ascii_nocase(std::string_view a, std::string_view b);
