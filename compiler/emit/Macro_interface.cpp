/*
 * Turns the macro-interface statement words into lines of assembler macro text. One table drives
 * it: each row ties a statement word to an emitter name, a kind of handling, a piece of output
 * text and an optional library routine. A row is found by word in emit_macro_interface_word or by
 * emitter name in the small public functions, and both ways end in run. Apart from ignored words,
 * run sets macro_keywords_used, then writes either a single macro call or a conditional block for
 * a return value. The operand passes through the scanner's shared item_text, so the scanner must
 * stand at the operand when an emitter is called.
 */
#include "compiler/emit/Macro_interface.h"

#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Macro_names.h"

#include <array>
#include <stdexcept>
#include <string>
#include <unordered_map>

// Set before the operand is read, so it stays 1 even if the statement then ends in an error.
std::uint8_t macro_keywords_used = 0;

namespace {

using enum Macro_word_kind;

// The columns are statement word, emitter, kind, text and library routine. For an invocation the
// text is the start of the output line, with indent and trailing space; for a return it is the
// source half of a macro name, "Word_" being joined with "Byte" to "Word_Byte". A new row also
// needs the array length raised, or the table does not compile.
constexpr std::array<Macro_interface_row, 52> rows{{
    {"NUM_WREG", "emit_macro_num_wreg", invocation, "    num_wreg ", ""},
    {"NUM_BYTE", "emit_macro_num_byte", invocation, "    num_byte ", ""},
    {"NUM_WORD", "emit_macro_num_word", invocation, "    num_word ", ""},
    {"NUM_BIT", "emit_macro_num_bit", invocation, "    num_bit ", ""},
    {"BYTE_WREG", "emit_macro_byte_wreg", invocation, "    byte_wreg ", ""},
    {"BYTE_BYTE", "emit_macro_byte_byte", invocation, "    byte_byte ", ""},
    {"BYTE_WORD", "emit_macro_byte_word", invocation, "    byte_word ", ""},
    {"BYTE_BIT", "emit_macro_byte_bit", invocation, "    byte_bit ", ""},
    {"WORD_WREG", "emit_macro_word_wreg", invocation, "    word_wreg ", ""},
    {"WORD_BYTE", "emit_macro_word_byte", invocation, "    word_byte ", ""},
    {"WORD_WORD", "emit_macro_word_word", invocation, "    word_word ", ""},
    {"WORD_BIT", "emit_macro_word_bit", invocation, "    word_bit ", ""},
    {"BIT_WREG", "emit_macro_bit_wreg", invocation, "    bit_wreg ", ""},
    {"BIT_BYTE", "emit_macro_bit_byte", invocation, "    bit_byte ", ""},
    {"BIT_WORD", "emit_macro_bit_word", invocation, "    bit_word ", ""},
    {"BIT_BIT", "emit_macro_bit_bit", invocation, "    bit_bit ", ""},
    {"WREG_BYTE", "emit_macro_wreg_byte", invocation, "    wreg_byte ", ""},
    {"WREG_WORD", "emit_macro_wreg_word", invocation, "    wreg_word ", ""},
    {"WREG_BIT", "emit_macro_wreg_bit", invocation, "    wreg_bit ", ""},
    {"NUM_DWORD", "emit_macro_num_dword", invocation, "    num_dword ", ""},
    {"BYTE_DWORD", "emit_macro_byte_dword", invocation, "    byte_dword ", ""},
    {"WORD_DWORD", "emit_macro_word_dword", invocation, "    word_dword ", ""},
    {"BIT_DWORD", "emit_macro_bit_dword", invocation, "    bit_dword ", ""},
    {"WREG_DWORD", "emit_macro_wreg_dword", invocation, "    wreg_dword ", ""},
    {"DWORD_WREG", "emit_macro_dword_wreg", invocation, "    dword_wreg ", ""},
    {"DWORD_BYTE", "emit_macro_dword_byte", invocation, "    dword_byte ", ""},
    {"DWORD_WORD", "emit_macro_dword_word", invocation, "    dword_word ", ""},
    {"DWORD_BIT", "emit_macro_dword_bit", invocation, "    dword_bit ", ""},
    {"DWORD_DWORD", "emit_macro_dword_dword", invocation, "    dword_dword ", ""},
    {"NUM_FLOAT", "emit_macro_num_float", invocation, "    num_float ", ""},
    {"BYTE_FLOAT", "emit_macro_byte_float", invocation, "    byte_float ", "__u08_Float32_"},
    {"WORD_FLOAT", "emit_macro_word_float", invocation, "    word_float ", "__u16_Float32_"},
    {"DWORD_FLOAT", "emit_macro_dword_float", invocation, "    dword_float ", "___floatsisf"},
    {"BIT_FLOAT", "emit_macro_bit_float", invocation, "    bit_float ", "__u08_Float32_"},
    {"WREG_FLOAT", "emit_macro_wreg_float", invocation, "    wreg_float ", "__u08_Float32_"},
    {"FLOAT_WREG", "emit_macro_float_wreg", invocation, "    float_wreg ", "___fixsfsi"},
    {"FLOAT_BYTE", "emit_macro_float_byte", invocation, "    float_byte ", "___fixsfsi"},
    {"FLOAT_WORD", "emit_macro_float_word", invocation, "    float_word ", "___fixsfsi"},
    {"FLOAT_BIT", "emit_macro_float_bit", invocation, "    float_bit ", "___fixsfsi"},
    {"FLOAT_DWORD", "emit_macro_float_dword", invocation, "    float_dword ", "___fixsfsi"},
    {"FLOAT_FLOAT", "emit_macro_float_float", invocation, "    float_float ", ""},
    {"LABEL_WORD", "emit_macro_label_word", invocation, "    Label_Word ", ""},
    {"RETURN_WREG", "emit_macro_return", return_wreg0, "Byte_", ""},
    {"RETURN_BIT", "emit_macro_return_bit", return_block, "Bit_", ""},
    {"RETURN_BYTE", "emit_macro_return_byte", return_block, "Byte_", ""},
    {"RETURN_WORD", "emit_macro_return_word", return_block, "Word_", ""},
    {"RETURN_DWORD", "emit_macro_return_dword", return_block, "Dword_", ""},
    {"RETURN_FLOAT", "emit_macro_return_float", return_block, "Float_", ""},
    {"NUM_FSR", "ignore_num_fsr0", ignored, "", ""},
    {"NUM_FSR0", "ignore_num_fsr0", ignored, "", ""},
    {"NUM_FSR1", "ignore_num_fsr1", ignored, "", ""},
    {"NUM_FSR2", "ignore_num_fsr2", ignored, "", ""},
}};

using Row_index = std::unordered_map<std::string_view, const Macro_interface_row*>;

// The first row of each statement word and of each emitter name.
Row_index build_index(std::string_view Macro_interface_row::*key) {
    Row_index index;
    // try_emplace keeps the first entry of a repeated key. That matters for "ignore_num_fsr0",
    // which two rows share: the NUM_FSR row is the one found. The stored pointers stay valid
    // because the table lives as long as the program.
    for (const Macro_interface_row& row : rows) index.try_emplace(row.*key, &row);
    return index;
}

// The index is built on the first call and reused afterwards. The match is exact and the table
// holds upper-case words, so "num_byte" is not found. Null is an ordinary answer: the word belongs
// to someone else.
const Macro_interface_row* row_of_word(std::string_view statement_word) {
    static const Row_index index = build_index(&Macro_interface_row::statement_word);
    const auto found = index.find(statement_word);
    return found == index.end() ? nullptr : found->second;
}

// Unlike a statement word, an emitter name comes from this program's own code. A miss is therefore
// a mistake in the program and throws instead of returning null.
const Macro_interface_row& row_of_emitter(std::string_view emitter) {
    static const Row_index index = build_index(&Macro_interface_row::emitter);
    const auto found = index.find(emitter);
    if (found == index.end())
        throw std::logic_error("no macro-interface row for " + std::string(emitter));
    return *found->second;
}

// Every line of the macro interface goes out through here, so the calls before and after emit_line
// surround each one in the same order.
void write_line(const std::string& text) {
    do_nothing_before_line();
    emit_line(text);
    do_nothing_after_line();
}

// The block keeps, at each expansion of the user macro, only the case of the caller's return
// type, which converts x into return_var. A float source has a float case too. A call into a
// signed byte, word or dword gives 11, 12 or 13, which no type constant names; those cases
// move the value as their unsigned forms do.
void write_return_block(std::string_view prefix, const std::string& x) {
    // Here type is the text compared with return_type in the output, and macro is the target half
    // of the macro name.
    struct Case {
        const char* type;
        const char* macro;
    };
    // type_byte comes first and is never skipped, so the chain opens with ".if" for every source.
    static constexpr std::array<Case, 8> cases{{
        {"type_byte", "Byte"},
        {"type_word", "Word"},
        {"type_dword", "Dword"},
        {"11", "Byte"},
        {"12", "Word"},
        {"13", "Dword"},
        {"type_float", "Float"},
        {"type_bit", "Bit"},
    }};
    // The prefix is the only sign of the source type, so it must match the table text exactly,
    // underscore included.
    const bool float_source = prefix == "Float_";
    // Wraps the whole block in a test of a symbol named after the current macro: for a macro Scale
    // the line is ".if(Scale_return == 1)". With any other value the expansion contains none of
    // the cases.
    write_line(".if(" + current_macro_name + "_return == 1)");
    bool first = true;
    for (const Case& c : cases) {
        if (std::string_view(c.type) == "type_float" && !float_source) continue;
        // These comparisons are text for the assembler, not decisions made here. All the cases are
        // written, and each expansion picks one.
        write_line((first ? ".if(return_type == " : ".elseif(return_type == ") +
                   std::string(c.type) + ")");
        // A bit target needs its bit number besides the variable. For prefix "Word_" and x "total"
        // the line reads "Word_Bit total,return_var,return_bitnum", while the byte case stops
        // after return_var.
        const bool bit = std::string_view(c.type) == "type_bit";
        write_line("    " + std::string(prefix) + c.macro + " " + x +
                   (bit ? ",return_var,return_bitnum" : ",return_var"));
        first = false;
    }
    // The first .endif closes the chain over return_type, the second the test of the _return
    // symbol.
    write_line(".endif");
    write_line(".endif");
}

// The order of the steps matters: ignored words leave before any effect, the WREG0 return leaves
// before the scanner is touched, and only the rest read an operand.
void run(const Macro_interface_row& row) {
    // The ignored words leave even the flag alone: a program using only them needs no include.
    if (row.kind == ignored) return;
    macro_keywords_used = 1;
    // The value is already in WREG0, so no operand is read and the rest of the statement is left
    // where it is.
    if (row.kind == return_wreg0) {
        write_return_block(row.text, "WREG0");
        return;
    }
    // Only some of the conversions to and from float name a routine. FLOAT_WORD, for example, asks
    // for "___fixsfsi", which its macro line alone would not bring in.
    if (!row.routine.empty()) request_library_routine(row.routine);
    // Fills item_text, which both the macro call and the return block use below, so it has to come
    // before them.
    read_to_statement_end();
    // The operand text is appended as read, without a check of its parts: "5,total" after NUM_BYTE
    // gives "num_byte 5,total" behind the indent.
    if (row.kind == invocation) {
        write_line(std::string(row.text) + item_text);
        return;
    }
    // Only the return_block rows get this far. Without an operand there is nothing to convert, so
    // the error replaces the whole block.
    if (item_text.empty()) {
        // "Bit_" names the statement "Return_Bit".
        const std::string_view kind = row.text.substr(0, row.text.size() - 1);
        report_error_text_pass3(error_code::text,
                                "Return_" + std::string(kind) + " macro must contain a parameter");
        return;
    }
    // The row's text becomes the prefix and the operand becomes x, so "Return_Word total" writes
    // cases such as "Word_Byte total,return_var".
    write_return_block(row.text, item_text);
}

void run_emitter(std::string_view emitter) {
    run(row_of_emitter(emitter));
}

} // namespace

// A read-only view of the same rows, not a copy, so a change to the table shows here without
// further work.
const std::span<const Macro_interface_row> macro_interface_table{rows};

// False means the word is not in the table and nothing was written or changed. True means it was
// dealt with, which includes the ignored words and a return that only reported an error.
bool emit_macro_interface_word(std::string_view statement_word) {
    const Macro_interface_row* row = row_of_word(statement_word);
    if (!row) return false;
    run(*row);
    return true;
}

// This and the functions below reach the same rows by emitter name instead of by statement word.
// Each literal must equal the second column of its row; if only one of the two is renamed, the
// call throws.
void emit_macro_num_wreg() {
    run_emitter("emit_macro_num_wreg");
}
void emit_macro_num_byte() {
    run_emitter("emit_macro_num_byte");
}
void emit_macro_num_word() {
    run_emitter("emit_macro_num_word");
}
void emit_macro_num_bit() {
    run_emitter("emit_macro_num_bit");
}
void emit_macro_byte_wreg() {
    run_emitter("emit_macro_byte_wreg");
}
void emit_macro_byte_byte() {
    run_emitter("emit_macro_byte_byte");
}
void emit_macro_byte_word() {
    run_emitter("emit_macro_byte_word");
}
void emit_macro_byte_bit() {
    run_emitter("emit_macro_byte_bit");
}
void emit_macro_word_wreg() {
    run_emitter("emit_macro_word_wreg");
}
void emit_macro_word_byte() {
    run_emitter("emit_macro_word_byte");
}
void emit_macro_word_word() {
    run_emitter("emit_macro_word_word");
}
void emit_macro_word_bit() {
    run_emitter("emit_macro_word_bit");
}
void emit_macro_bit_wreg() {
    run_emitter("emit_macro_bit_wreg");
}
void emit_macro_bit_byte() {
    run_emitter("emit_macro_bit_byte");
}
void emit_macro_bit_word() {
    run_emitter("emit_macro_bit_word");
}
void emit_macro_bit_bit() {
    run_emitter("emit_macro_bit_bit");
}
void emit_macro_wreg_byte() {
    run_emitter("emit_macro_wreg_byte");
}
void emit_macro_wreg_word() {
    run_emitter("emit_macro_wreg_word");
}
void emit_macro_wreg_bit() {
    run_emitter("emit_macro_wreg_bit");
}
void emit_macro_num_dword() {
    run_emitter("emit_macro_num_dword");
}
void emit_macro_byte_dword() {
    run_emitter("emit_macro_byte_dword");
}
void emit_macro_word_dword() {
    run_emitter("emit_macro_word_dword");
}
void emit_macro_bit_dword() {
    run_emitter("emit_macro_bit_dword");
}
void emit_macro_wreg_dword() {
    run_emitter("emit_macro_wreg_dword");
}
void emit_macro_dword_wreg() {
    run_emitter("emit_macro_dword_wreg");
}
void emit_macro_dword_byte() {
    run_emitter("emit_macro_dword_byte");
}
void emit_macro_dword_word() {
    run_emitter("emit_macro_dword_word");
}
void emit_macro_dword_bit() {
    run_emitter("emit_macro_dword_bit");
}
void emit_macro_dword_dword() {
    run_emitter("emit_macro_dword_dword");
}
void emit_macro_num_float() {
    run_emitter("emit_macro_num_float");
}
// Asks for the library routine of its row as well as writing the line, which the integer
// conversions above do not.
void emit_macro_byte_float() {
    run_emitter("emit_macro_byte_float");
}
void emit_macro_word_float() {
    run_emitter("emit_macro_word_float");
}
void emit_macro_dword_float() {
    run_emitter("emit_macro_dword_float");
}
// Shares its routine with the byte and WREG sources, so the three rows have to change together if
// that routine is renamed.
void emit_macro_bit_float() {
    run_emitter("emit_macro_bit_float");
}
void emit_macro_wreg_float() {
    run_emitter("emit_macro_wreg_float");
}
// Every conversion from float to another type names the same routine, and the macro in the output
// line makes the difference between targets.
void emit_macro_float_wreg() {
    run_emitter("emit_macro_float_wreg");
}
void emit_macro_float_byte() {
    run_emitter("emit_macro_float_byte");
}
void emit_macro_float_word() {
    run_emitter("emit_macro_float_word");
}
void emit_macro_float_bit() {
    run_emitter("emit_macro_float_bit");
}
void emit_macro_float_dword() {
    run_emitter("emit_macro_float_dword");
}
// Source and target have the same type, and its row names no routine.
void emit_macro_float_float() {
    run_emitter("emit_macro_float_float");
}
void emit_macro_label_word() {
    run_emitter("emit_macro_label_word");
}
// The only return that takes no operand. It writes the cases of a byte source with WREG0 as the
// value.
void emit_macro_return() {
    run_emitter("emit_macro_return");
}
// Needs an operand. An empty one is reported as a missing parameter of "Return_Bit", a name made
// from the row's text without its underscore.
void emit_macro_return_bit() {
    run_emitter("emit_macro_return_bit");
}
void emit_macro_return_byte() {
    run_emitter("emit_macro_return_byte");
}
void emit_macro_return_word() {
    run_emitter("emit_macro_return_word");
}
void emit_macro_return_dword() {
    run_emitter("emit_macro_return_dword");
}
// The only return whose block has a type_float case, so it writes eight cases where the others
// write seven.
void emit_macro_return_float() {
    run_emitter("emit_macro_return_float");
}
// Finds its row and returns at once: nothing is read, written or flagged. NUM_FSR and NUM_FSR0
// both name this emitter.
void ignore_num_fsr0() {
    run_emitter("ignore_num_fsr0");
}
void ignore_num_fsr1() {
    run_emitter("ignore_num_fsr1");
}
void ignore_num_fsr2() {
    run_emitter("ignore_num_fsr2");
}

// The flag is the only changeable state here. The two lookup indexes depend on the constant table
// alone and can stay as they are.
void reset_macro_interface_state() {
    macro_keywords_used = 0;
}
