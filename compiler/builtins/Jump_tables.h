#pragma once
// The jump tables of BRANCH, BRANCHL and ON ... GOTO/GOTOL/GOSUB.

#include "compiler/symbols/Symbol_table.h"

#include <cstdint>
#include <span>
#include <string>

// BRANCH index, [label, ...].
void compile_branch();
// BRANCHL index, [label, ...]: every entry reaches all of code memory.
void compile_branchl();
// ON index GOTO|GOTOL|GOSUB label, ...
void compile_on_goto();

// The index kind of a head when the index reader has already compiled the index into W0
// (W0:W1 for a dword): the kind of an unresolved operand.
inline constexpr Type_code index_in_w0 = type_unresolved;

// The table heads. Each loads the index, sends one outside 0 .. count - 1 to end_label and
// returns true when the computed branch "Bra W0" is to follow; the constant head writes
// "Bra <end label>" alone and returns false for a constant beyond the table. kind is the
// index's type or index_in_w0 (then index is not used). Word and dword indexes are compared
// at their full width, unsigned.
bool emit_jump_table_head_byte(Type_code kind, const std::string& index, int count,
                               const std::string& end_label);
bool emit_jump_table_head_word(Type_code kind, const std::string& index, int count,
                               const std::string& end_label);
bool emit_jump_table_head_dword(Type_code kind, const std::string& index, int count,
                                const std::string& end_label);
bool emit_jump_table_head_const(const std::string& constant, int count,
                                const std::string& end_label);
// A bit indexes two entries; with one, a set bit goes to end_label.
bool emit_jump_table_head_bit(const std::string& var, std::uint8_t bit, int count,
                              const std::string& end_label);

// The shapes of the tables: the direct entries of BRANCH and of ON ... GOTO (each with its own
// reminder), the stub entries of BRANCHL and ON ... GOTOL, and the stub entries of
// ON ... GOSUB, which enter the label with the end label as the return address.
enum class Jump_table_form : std::uint8_t { branch, on_goto, long_stubs, on_gosub };

// The heads, one per index kind (an index in W0 takes the head of its width).
enum class Jump_index_head : std::uint8_t { constant, byte, word, dword, bit };

// An index as the reader left it: the head it takes, its kind (the operand's type or
// index_in_w0), the operand's text and, for a bit, its bit number.
struct Jump_index {
    Jump_index_head head = Jump_index_head::word;
    Type_code kind = index_in_w0;
    std::string text;
    std::uint8_t bit = 0;
};

// An entry point of the table compiler: one per table shape and head.
struct Jump_table_entry {
    const char* name;
    Jump_table_form form;
    Jump_index_head head;
};

std::span<const Jump_table_entry> jump_table_entries();
// The row of a shape and a head.
const Jump_table_entry& jump_table_entry(Jump_table_form form, Jump_index_head head);
