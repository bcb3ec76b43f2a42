#pragma once
// The keyword table: every word the language knows, with its code and class.

#include <span>
#include <string_view>

// The class of a keyword: 0 statement, directive and setting words (and the type words BYTE,
// WORD, BIT, FLOAT, VAR); 1 functions usable in expressions; 3 the type words STRING, DWORD,
// QWORD, DOUBLE, the file marker word and WARNINGS, REMINDERS, HINTS; 6 assembler-level
// words; 7 print and conversion modifiers; -1 not a keyword.
inline constexpr int keyword_class_statement = 0;
inline constexpr int keyword_class_function = 1;
inline constexpr int keyword_class_type = 3;
inline constexpr int keyword_class_assembler = 6;
inline constexpr int keyword_class_modifier = 7;

struct Keyword_entry {
    const char* word;
    int code;
    int keyword_class;
};

// The class of the word last looked up.
extern int keyword_class;

// The code of the word (compared exactly, upper case), or -1; sets keyword_class.
int lookup_keyword(std::string_view word);
// A word that may not be declared or defined as a name: class 0, 3 or 6.
bool is_protected_keyword(std::string_view word);
// A function usable inside expressions: class 1.
bool is_function_keyword(std::string_view word);

// The whole table in search order.
std::span<const Keyword_entry> keyword_table();

void reset_keyword_state();
