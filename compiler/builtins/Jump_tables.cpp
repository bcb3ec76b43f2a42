#include "compiler/builtins/Jump_tables.h"

#include "compiler/arrays/Array_element_dispatch.h"
#include "compiler/builtins/Builtin_arguments.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Branches.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Builtin_sources.h"
#include "compiler/expr/Call_temporaries.h"
#include "compiler/expr/Parser.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Interrupt_contexts.h"
#include "compiler/symbols/Label_management.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/Variable_counter.h"

#include <array>
#include <stdexcept>
#include <vector>

namespace {

const std::string w0 = "WREG0";

constexpr int max_entries = 256;

// A table holds at most 256 entries; the labels after the 257th are checked but not kept.
constexpr std::size_t kept_entries = max_entries + 1;

std::string table_label(const char* stem) {
    return stem + std::to_string(table_label_counter++);
}

// The bound check of a word index in W0: anything above count - 1, unsigned, goes to the end.
void emit_word_bound_check(int count, const std::string& end_label, const char* condition) {
    const int last = count - 1;
    if (count < 32) {
        emit_instruction("sub.w W0,#" + std::to_string(last) + ",[W15]");
    } else {
        load_word_constant(std::to_string(last), "WREG1");
        emit_instruction("sub.w W0,W1,[W15]");
    }
    emit_instruction(std::string("bra ") + condition + "," + end_label);
}

} // namespace

bool emit_jump_table_head_byte(Type_code kind, const std::string& index, int count,
                               const std::string& end_label) {
    if (kind != index_in_w0) move_byte_to_byte(index, w0);
    emit_instruction("Ze W0,W0");
    emit_word_bound_check(count, end_label, "gt");
    return true;
}

bool emit_jump_table_head_word(Type_code kind, const std::string& index, int count,
                               const std::string& end_label) {
    if (kind != index_in_w0) move_word_to_word(index, w0);
    emit_word_bound_check(count, end_label, "gtu");
    return true;
}

bool emit_jump_table_head_dword(Type_code kind, const std::string& index, int count,
                                const std::string& end_label) {
    if (kind != index_in_w0) move_dword_to_dword(index, w0);
    // Any high word but zero lies beyond every table.
    emit_instruction("cp0.w W1");
    emit_instruction("bra nz," + end_label);
    emit_word_bound_check(count, end_label, "gtu");
    return true;
}

bool emit_jump_table_head_const(const std::string& constant, int count,
                                const std::string& end_label) {
    const std::uint64_t value = constant_text_value(constant, true);
    if (value < static_cast<std::uint64_t>(count)) {
        load_word_constant(std::to_string(value), w0);
        return true;
    }
    emit_bra(end_label);
    return false;
}

bool emit_jump_table_head_bit(const std::string& var, std::uint8_t bit, int count,
                              const std::string& end_label) {
    move_bit_to_word(var, bit, w0);
    if (count < 2) {
        // One entry: a set bit names none.
        emit_instruction("btsc W0,#0");
        emit_bra(end_label);
    }
    return true;
}

namespace {

// One row per table shape and head; BRANCHL and ON ... GOTOL write the same table.
constexpr std::array<Jump_table_entry, 20> entries = {{
    {"BRANCH_CONST", Jump_table_form::branch, Jump_index_head::constant},
    {"BRANCH_BYTE", Jump_table_form::branch, Jump_index_head::byte},
    {"BRANCH_WORD", Jump_table_form::branch, Jump_index_head::word},
    {"BRANCH_DWORD", Jump_table_form::branch, Jump_index_head::dword},
    {"BRANCH_BIT", Jump_table_form::branch, Jump_index_head::bit},
    {"ON_GOTO_CONST", Jump_table_form::on_goto, Jump_index_head::constant},
    {"ON_GOTO_BYTE", Jump_table_form::on_goto, Jump_index_head::byte},
    {"ON_GOTO_WORD", Jump_table_form::on_goto, Jump_index_head::word},
    {"ON_GOTO_DWORD", Jump_table_form::on_goto, Jump_index_head::dword},
    {"ON_GOTO_BIT", Jump_table_form::on_goto, Jump_index_head::bit},
    {"BRANCHL_CONST", Jump_table_form::long_stubs, Jump_index_head::constant},
    {"BRANCHL_BYTE", Jump_table_form::long_stubs, Jump_index_head::byte},
    {"BRANCHL_WORD", Jump_table_form::long_stubs, Jump_index_head::word},
    {"BRANCHL_DWORD", Jump_table_form::long_stubs, Jump_index_head::dword},
    {"BRANCHL_BIT", Jump_table_form::long_stubs, Jump_index_head::bit},
    {"ON_GOSUB_CONST", Jump_table_form::on_gosub, Jump_index_head::constant},
    {"ON_GOSUB_BYTE", Jump_table_form::on_gosub, Jump_index_head::byte},
    {"ON_GOSUB_WORD", Jump_table_form::on_gosub, Jump_index_head::word},
    {"ON_GOSUB_DWORD", Jump_table_form::on_gosub, Jump_index_head::dword},
    {"ON_GOSUB_BIT", Jump_table_form::on_gosub, Jump_index_head::bit},
}};

} // namespace

std::span<const Jump_table_entry> jump_table_entries() {
    return entries;
}

const Jump_table_entry& jump_table_entry(Jump_table_form form, Jump_index_head head) {
    for (const Jump_table_entry& entry : entries)
        if (entry.form == form && entry.head == head) return entry;
    throw std::logic_error("no jump table entry point");
}

namespace {

// What tells the statements apart: their texts and the table shape.
struct Jump_statement {
    Jump_table_form form;
    const char* floating_name; // error 61
    const char* label_word;    // error 17 for a missing label
    const char* too_many_text; // more than 256 labels
};

constexpr Jump_statement branch_statement{Jump_table_form::branch, "Branch", "Label",
                                          "Branch Label entries has exceeded the maximum of 256"};
constexpr Jump_statement branchl_statement{Jump_table_form::long_stubs, "BranchL", "label",
                                           "Branch Label entries has exceeded the maximum of 256"};

const char* const on_floating_name = "On Goto or On Gosub";

// The index from the scan position, compiled into W0 where it is no plain operand; false after
// a refusal (reported). A function, an expression and an array element are compiled at their
// full width: as a dword when they hold one (or a float), else as a word. A signed operand
// is an expression, so its sign is kept.
bool read_jump_index(const char* floating_name, Jump_index& index) {
    const Builtin_argument argument = read_builtin_argument(0, false, false, true);
    index = Jump_index{};
    switch (argument.form) {
    case Argument_form::refused:
        return false;
    case Argument_form::function: {
        // A function that is no whole source is compiled as the expression it starts.
        const std::string name = item_text;
        if (!compile_function_source(name, type_word, w0, 0))
            compile_expression(type_word, w0, 0, false);
        return true;
    }
    case Argument_form::expression: {
        const bool wide = working_type() != type_word;
        compile_expression(wide ? type_dword : type_word, w0, 0, false);
        if (wide) index.head = Jump_index_head::dword;
        return true;
    }
    case Argument_form::operand:
        break;
    }
    const Value_record& operand = argument.value;
    index.kind = operand.type;
    index.text = operand.text;
    switch (operand.type) {
    case type_int_constant:
        index.head = Jump_index_head::constant;
        return true;
    case type_byte:
        index.head = Jump_index_head::byte;
        return true;
    case type_word:
        index.head = Jump_index_head::word;
        return true;
    case type_dword:
        index.head = Jump_index_head::dword;
        return true;
    case type_bit:
        index.head = Jump_index_head::bit;
        index.bit = static_cast<std::uint8_t>(operand.aux & 0xFF);
        return true;
    case type_byte_array:
    case type_word_array:
        index.kind = index_in_w0;
        load_array_element(operand.type, type_word, w0, 0);
        return true;
    case type_dword_array:
    case type_float_array:
        index = Jump_index{Jump_index_head::dword, index_in_w0, "", 0};
        load_array_element(operand.type, type_dword, w0, 0);
        return true;
    case type_float_constant:
    case type_float:
    case type_double:
        report_error_text_pass3(error_code::float_unsupported, floating_name);
        return false;
    default:
        refuse_builtin_operand(operand.type, "");
        return false;
    }
}

// One label of a list: checked and, while the table has room, kept by its stored name. False
// (after the check's message, if any) when it is no label.
bool take_label(const char* label_word, std::vector<std::string>& labels) {
    read_item();
    if (item_text.empty()) {
        report_error_text_pass3(error_code::missing, label_word);
        return false;
    }
    if (!check_label_reporting(1, item_text, item_text_as_written)) return false;
    if (labels.size() < kept_entries) labels.push_back(get_label_name(item_text));
    return true;
}

// "[label, ...]" of BRANCH and BRANCHL, after the index.
bool read_bracketed_labels(const Jump_statement& statement, std::vector<std::string>& labels) {
    if (!expect_comma() || !expect_open_bracket()) return false;
    char last = 0;
    while (true) {
        if (!take_label(statement.label_word, labels)) return false;
        last = skip_blanks();
        if (!expect_comma_or_close_bracket()) return false;
        if (last == ']' || last == 0) break;
    }
    if (!check_close_bracket(last)) return false;
    ++scan_pos;
    if (check_statement_end()) return false;
    if (labels.size() > max_entries) {
        report_error_text_pass3(error_code::text, statement.too_many_text);
        return false;
    }
    return true;
}

// The label list of ON, after its GOTO, GOTOL or GOSUB.
bool read_on_labels(Jump_table_form form, std::vector<std::string>& labels) {
    while (true) {
        if (!take_label("Label", labels)) return false;
        if (!expect_comma_or_end()) return false;
        const char c = skip_blanks();
        if (is_statement_end_char(c) || scan_pos >= line_length) break;
    }
    if (check_statement_end()) return false;
    if (labels.size() > max_entries) {
        report_error_text_pass3(error_code::text,
                                form == Jump_table_form::on_goto
                                    ? "On Goto/Gosub Label entries has exceeded the maximum of 256"
                                    : "On GotoL/Gosub Label entries has exceeded the maximum of "
                                      "256");
        return false;
    }
    return true;
}

bool emit_head(const Jump_table_entry& entry, const Jump_index& index, int count,
               const std::string& end_label) {
    switch (entry.head) {
    case Jump_index_head::constant:
        return emit_jump_table_head_const(index.text, count, end_label);
    case Jump_index_head::byte:
        return emit_jump_table_head_byte(index.kind, index.text, count, end_label);
    case Jump_index_head::word:
        return emit_jump_table_head_word(index.kind, index.text, count, end_label);
    case Jump_index_head::dword:
        return emit_jump_table_head_dword(index.kind, index.text, count, end_label);
    case Jump_index_head::bit:
        return emit_jump_table_head_bit(index.text, index.bit, count, end_label);
    }
    return false;
}

// The return address of ON ... GOSUB: the end label's two words, in the order a call pushes
// them. Written only on the way into a label, so no other path leaves them on the stack.
void push_return_address(const std::string& end_label) {
    emit_instruction("mov.w #tbloffset(" + end_label + "),W1");
    emit_instruction("mov.w W1,[W15++]");
    emit_instruction("mov.w #tblpage(" + end_label + "),W1");
    emit_instruction("mov.w W1,[W15++]");
}

void emit_direct_entries(const std::vector<std::string>& labels) {
    for (const std::string& label : labels) emit_bra(label);
}

// One "Bra" per entry to a stub, then the stubs, each a "Goto" to its label.
void emit_stub_entries(const std::vector<std::string>& labels) {
    const std::int32_t first = table_label_counter;
    for (std::size_t i = 0; i < labels.size(); ++i) emit_bra(table_label("_lblbo__"));
    table_label_counter = first;
    for (const std::string& label : labels) {
        emit_directive_line(table_label("_lblbo__") + ":");
        emit_goto(label);
    }
}

// The whole table of one statement, by its entry point.
void emit_jump_table(const Jump_table_entry& entry, const Jump_index& index,
                     const std::vector<std::string>& labels, const std::string& end_label) {
    const int count = static_cast<int>(labels.size());
    // As GOSUB does, the temporaries held around the statement are kept across the
    // subroutine; the pushes come before the range test, whose miss also lands on the end.
    const bool gosub = entry.form == Jump_table_form::on_gosub;
    if (gosub) note_isr_program_call();
    const std::vector<std::string> held = gosub ? temporaries_in_use() : std::vector<std::string>{};
    push_temporaries(held);
    if (emit_head(entry, index, count, end_label)) {
        if (gosub) push_return_address(end_label);
        emit_instruction("Bra W0");
    }
    if (entry.form == Jump_table_form::branch || entry.form == Jump_table_form::on_goto)
        emit_direct_entries(labels);
    else
        emit_stub_entries(labels);
    emit_internal_label(end_label);
    pop_temporaries(held);
    if (entry.form == Jump_table_form::branch)
        report_reminder(reminder_code::text, "BranchL may be more suitable for this device, as "
                                             "Branch cannot access all Code memory");
    if (entry.form == Jump_table_form::on_goto)
        report_reminder(reminder_code::text, "On GotoL may be more suitable, as On Goto cannot "
                                             "access all Code memory");
}

void compile_bracketed_table(const Jump_statement& statement) {
    emit_source_marker();
    const std::string end_label = table_label("_lblj__");
    Jump_index index;
    std::vector<std::string> labels;
    if (read_jump_index(statement.floating_name, index) && read_bracketed_labels(statement, labels))
        emit_jump_table(jump_table_entry(statement.form, index.head), index, labels, end_label);
}

} // namespace

void compile_branch() {
    compile_bracketed_table(branch_statement);
}

void compile_branchl() {
    compile_bracketed_table(branchl_statement);
}

void compile_on_goto() {
    emit_source_marker();
    const std::string end_label = table_label("_lblj__");
    Jump_index index;
    std::vector<std::string> labels;
    if (read_jump_index(on_floating_name, index)) {
        read_item();
        const std::string word = item_text;
        Jump_table_form form = Jump_table_form::on_goto;
        bool known = true;
        if (word == "GOTOL")
            form = Jump_table_form::long_stubs;
        else if (word == "GOSUB")
            form = Jump_table_form::on_gosub;
        else if (word != "GOTO")
            known = false;
        if (!known)
            report_error_text_pass3(error_code::missing, "Goto, GotoL, or Gosub text");
        else if (read_on_labels(form, labels))
            emit_jump_table(jump_table_entry(form, index.head), index, labels, end_label);
    }
}
