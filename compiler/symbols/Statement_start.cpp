/*
 * Takes the start of a statement apart and decides whether its first word is a name being defined
 * or the statement itself. scan_statement_start reads the word into statement_word and looks at
 * what follows: MACRO, EDATA or a colon makes it a macro, data table or label name. After a table
 * or label name it moves on, so that statement_word ends up with the word of the statement behind
 * it. The callers share scan_pos, statement_word and the two flags with it.
 */
#include "compiler/symbols/Statement_start.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Keyword_table.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Label_management.h"
#include "compiler/symbols/Macro_names.h"
#include "compiler/symbols/Name_shapes.h"
#include "compiler/symbols/Procedure_records.h"
#include "compiler/symbols/Symbol_table.h"
#include "platform/Text_list.h"

#include <cstring>
#include <string_view>
#include <unordered_set>

std::uint8_t statement_has_label = 0;
std::uint8_t label_only_statement = 0;

namespace {

// The dot and the hash sign belong to the word, so PORTB.1 is taken as one piece.
bool is_statement_word_char(char c) {
    return is_word_char(c) || c == '.' || c == '#';
}

// Reads the word at scan_pos into statement_word, and its written form into
// item_text_as_written when `as_written` is given.
void read_statement_word(bool as_written) {
    // Characters are appended, so both buffers must be cleared beforehand. When no word character
    // stands at scan_pos, the buffers and the position stay as they are.
    const int start = scan_pos;
    int end = start;
    while (end < line_length && is_statement_word_char(upper_char_at(end))) ++end;
    if (end == start) return;
    // Each character taken is one of line_upper's: upper_char_at gave no NUL for it.
    statement_word.append(line_upper, static_cast<std::size_t>(start),
                          static_cast<std::size_t>(end - start));
    if (as_written) append_written_chars(item_text_as_written, start, end);
    scan_pos = end;
}

// An EEPROM data table's name is a constant: the index of its first word, and of its high
// byte when the tables have passed 255 words.
void define_data_table_name() {
    // The constant is declared from pass 2 on, whereas the name list is filled whenever this runs.
    const auto define = [](const std::string& name, std::uint32_t value) {
        if (current_pass >= 2)
            add_symbol(0, 2, ram_normal, name, category_constant, 0, 0, 0, 0,
                       Symbol_place{std::to_string(value), static_cast<std::int32_t>(value),
                                    type_int_constant, 0});
    };
    define(statement_word, edata_count);
    add_to_name_list(item_text_as_written);
    // With edata_count at 300 the name itself gets 300, and the name with "H" gets (300 >> 8) &
    // 255, which is 1. At 255 or below no "H" name is made.
    if (edata_count > 255) {
        statement_word += "H";
        define(statement_word, (edata_count >> 8) & 255);
        add_to_name_list(item_text_as_written + "H");
    }
}

// Inside a procedure the label is prefixed, so LOOP in MYSUB becomes MYSUB_LOOP and other
// procedures can have a LOOP of their own. Outside, it is emitted in its written spelling and made
// global. A colon with no word before it defines nothing and leaves statement_has_label at 0.
void define_code_label() {
    if (statement_word.empty()) return;
    if (inside_procedure == 1) {
        const std::string name = current_procedure_name + "_" + statement_word;
        const std::string written = current_procedure_written_name + "_" + item_text_as_written;
        emit_label(name);
        statement_has_label = 1;
        declare_label(name, written, 0, 0, 0, 0);
        add_to_name_list(written);
    } else {
        emit_directive_line(".global " + item_text_as_written);
        emit_label(item_text_as_written);
        statement_has_label = 1;
        declare_label(statement_word, item_text_as_written, 0, 0, 0, 0);
        add_to_name_list(item_text_as_written);
    }
}

} // namespace

void reset_statement_start_state() {
    statement_has_label = 0;
    label_only_statement = 0;
}

namespace {

// These words are statements of their own, so a colon after one separates it from the next
// statement: in "CLS: NOP" no label CLS is declared.
bool is_never_a_label(std::string_view name) {
    static const std::unordered_set<std::string_view, TextHash> words = {
        "CLS",    "NOP",   "ENDIF",  "END",    "ELSE",    "NEXT",   "WEND",  "ENDSELECT",
        "REPEAT", "SLEEP", "CLRWDT", "RETURN", "RETFIE",  "RET",    "REM",   "STOP",
        "SKPZ",   "SKPNZ", "SKPC",   "SKPNC",  "SKPDC",   "SKPNDC", "SKIP",  "CLRC",
        "SETC",   "CLRZ",  "SETZ",   "CLRDC",  "SETDC",   "CLRW",   "RESET", "DAW",
        "TBLRD",  "TBLWT", "BREAK",  "SBREAK", "CONTINUE"};
    // Their first letters and lengths: most statements start with another word.
    static const Name_shapes shapes = [] {
        Name_shapes built;
        for (std::string_view listed : words) built.add(listed);
        return built;
    }();
    // The shape test can rule a word out cheaply; a word that passes still has to be found in the
    // set.
    return shapes.may_hold(name) && words.count(name) != 0;
}

} // namespace

bool never_starts_a_label(const char* word) {
    return is_never_a_label(word);
}

void scan_statement_start(int pos) {
    scan_pos = pos;
    statement_word.clear();
    item_text.clear();
    scratch_word.clear();
    statement_has_label = 0;

    // The rest of the line is assembler text. The return comes before item_text_as_written is
    // cleared, so that buffer still holds its earlier text.
    if (upper_char_at(scan_pos) == '@') {
        statement_word = "S_ASM";
        ++scan_pos;
        return;
    }

    item_text_as_written.clear();
    read_statement_word(true);
    // The character directly behind the word: "LOOP:" is a label, but in "LOOP :" the blank is
    // seen here and the word is treated as a statement.
    const char stop = upper_char_at(scan_pos);
    // The word holds word characters only, no NUL: its C string reads it whole.
    if (is_never_a_label(statement_word)) return;

    peek_dotted_item();
    if (item_text == "MACRO" || item_text == "MACRO-") {
        if (is_protected_keyword(statement_word)) {
            report_error_text_pass3(error_code::protected_keyword, statement_word);
            return;
        }
        // statement_word keeps the macro's name on return, unlike after a label, where it moves on
        // to the next word.
        register_macro_name(statement_word);
        add_to_name_list(item_text_as_written);
        return;
    }
    if (item_text == "EDATA") {
        define_data_table_name();
    } else if (stop == ':') {
        if (is_protected_keyword(statement_word)) {
            report_error_text_pass3(error_code::protected_keyword, statement_word);
            return;
        }
        // For "LOOP::" this steps to the second colon, and the increment further down then passes
        // it. Without this step the second character would be taken as the start of the next
        // statement.
        const char after = upper_char_at(scan_pos + 1);
        if (after == '-' || after == ':' || after == '+') ++scan_pos;
        define_code_label();
    } else {
        // An ordinary statement: its word is already in statement_word.
        return;
    }

    if (!statement_word.empty() && is_number_start_char(statement_word[0])) {
        report_error_text_pass3(error_code::text, "Labels cannot start with a numeric value");
        ++scan_pos;
        return;
    }

    // The statement after the label (or after the table's name).
    statement_word.clear();
    ++scan_pos;
    const char next = skip_blanks();
    if (next == '\'' || next == ';') {
        // A comment counts as a statement here, so a label followed by one does not set
        // label_only_statement.
        statement_word = "REM";
    } else {
        // The written form is not collected, so item_text_as_written still holds the label's or
        // table's spelling.
        read_statement_word(false);
    }
    // This function sets the flag but does not clear it on later statements;
    // reset_statement_start_state does.
    if (statement_word.empty()) label_only_statement = 1;
}
