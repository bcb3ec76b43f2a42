#pragma once
// The label table: code labels, procedure entry labels and the CODE and PSV data tables.

#include "platform/Text_list.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct LabelTable {
    std::string name;         // upper case; inside a procedure "<PROC>_<NAME>"
    std::string written_name; // as the program wrote it
    std::int32_t kind = 0;    // 0 label or CODE table, 1 PSV table
    std::uint8_t local = 0;
    std::int32_t count = 0; // data items of a data table
    std::uint8_t referenced = 0;
    TextList lines; // a data table's assembler lines
};

inline constexpr int max_label_name_chars = 100;

extern std::vector<LabelTable> label_table;
// Duplicate-definition lines, listed by the driver after the passes.
extern int deferred_message_count;

bool add_label_record(const std::string& name, const std::string& written_name, std::int32_t kind,
                      std::uint8_t local, std::int32_t count, std::uint8_t referenced);
bool add_code_table_record(const std::string& name, const std::string& written_name,
                           std::int32_t kind, std::uint8_t local, std::int32_t count,
                           TextList lines, std::uint8_t referenced);
void add_label_if_new(const std::string& name, const std::string& written_name, std::int32_t kind,
                      std::uint8_t local, std::int32_t count, std::uint8_t referenced);
void define_label(const std::string& name, const std::string& written_name);
// A label definition statement: recorded in pass 1 (a second definition is a deferred
// duplicate line); checked for length and clashes with variables in pass 3.
void declare_label(const std::string& name, const std::string& written_name, std::int32_t kind,
                   std::uint8_t local, std::int32_t count, std::uint8_t referenced);

// The first entry in table order named by the procedure-local form or by the name itself.
int find_label_index(std::string_view name);
bool label_exists(const std::string& name);
bool label_exists_text(const char* name);
// The stored name the operand refers to: the procedure's own label first; "" when none.
std::string get_label_name(const std::string& name);
std::int32_t get_label_kind(const std::string& name);
std::int32_t get_label_count(const std::string& name);
bool mark_label_referenced(const std::string& name, std::uint8_t flag);

std::int32_t get_label_kind_at(int index);
std::uint8_t get_label_referenced_at(int index);
std::int32_t get_label_count_at(int index);

// Whether the name is a label (never in pass 1); report 1 lists "Label '...' not found" in pass 3.
bool check_label_reporting(std::uint8_t report, const std::string& name,
                           const std::string& shown_name);
bool check_label(std::uint8_t report, const std::string& name);
// check_label(0, name), for a name that is a view.
bool is_label_text(std::string_view name);

// Whether a line of the program text (an ASM block, an included file or a label of the
// program) begins with the label's definition "name:", in any letter case. For routines the
// program gives itself in place of the library's.
bool program_text_defines_label(std::string_view name);

// A count that moves whenever a label is added or the table is emptied: an answer worked out
// from the labels still holds while the count is the same. Asked for every operand resolved,
// so read in line.
namespace label_table_counts {
extern std::uint64_t changes;
}
inline std::uint64_t label_table_generation() {
    return label_table_counts::changes;
}

void reset_label_state();
