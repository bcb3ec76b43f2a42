#pragma once
// The names of an operand's upper parts: byte k of a variable is its name and k letters "H";
// the upper words of a value in W registers are the following registers.

#include <string>

struct Dword_part_names {
    std::string byte1;
    std::string word1; // the upper word, also byte 2
    std::string byte3;
};

struct Quad_part_names {
    std::string word1;
    std::string word2;
    std::string word3;
};

// Result slots: each keeps its names until the next call of the helper that writes it.
extern std::string high_byte_name;
extern std::string high_byte_name_b;
extern Dword_part_names dword_part_names_a;
extern Dword_part_names dword_part_names_b;
extern Dword_part_names dword_part_names_c;
extern Dword_part_names dword_part_names_d;
extern Quad_part_names quad_part_names_a;
extern Quad_part_names quad_part_names_b;
extern Quad_part_names quad_part_names_c;
extern Quad_part_names quad_part_names_d;

// The arguments are copied first, so a slot may be passed to the helper that rewrites it.
const std::string& make_high_byte_name(std::string name);
const std::string& make_high_byte_name_b(std::string name);
// name + "HH" into dword_part_names_a.word1.
const std::string& make_high_word_name(std::string name);
const Dword_part_names& make_dword_part_names_a(std::string name);
const Dword_part_names& make_dword_part_names_b(std::string name);
const Dword_part_names& make_dword_part_names_c(std::string name);
const Dword_part_names& make_dword_part_names_d(std::string name);
const Quad_part_names& make_quad_part_names_a(std::string name);
const Quad_part_names& make_quad_part_names_b(std::string name);
const Quad_part_names& make_quad_part_names_c(std::string name);
const Quad_part_names& make_quad_part_names_d(std::string name);

void reset_part_names_state();
