#include "compiler/shell/Inline_assembler.h"

#include "compiler/board/Stack_commands.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Branches.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Macro_interface.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/emit/Shorthands.h"
#include "compiler/procedures/Interrupt_routines.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Keyword_codes.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Label_management.h"
#include "compiler/symbols/Name_shapes.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Procedure_records.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/Symbol_table.h"
#include "platform/Text_trim.h"

#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace {

// The mnemonics that reach the program text as typed, operands unchecked: the assembler
// judges them. CALL, GOTO, RETURN, REPEAT, SWAP, INC, DEC and CLRWDT are statements of the
// language and never get here; PUSH.W/.D and POP.W/.D are translated below.
// clang-format off
const std::unordered_set<std::string_view> mnemonics_as_typed = {
    "ADD", "ADD.W", "ADD.B", "ADDC", "ADDC.B", "ADDC.W", "AND", "AND.W", "AND.B", "ASR", "ASR.B",
    "ASR.W", "BCLR", "BCLR.B", "BCLR.W", "BSET", "BSET.B", "BSET.W", "BSW", "BSW.C", "BSW.Z",
    "BTG", "BTG.B", "BTG.W", "BTSC", "BTSC.B", "BTSC.W", "BTSS", "BTSS.B", "BTSS.W", "BTST",
    "BTST.B", "BTST.W", "BTST.C", "BTST.Z", "BTSTS", "BTSTS.B", "BTSTS.W", "BTSTS.C", "BTSTS.Z",
    "CLR", "CLR.B", "CLR.W", "COM", "COM.B", "COM.W", "CP", "CP.B", "CP.W", "CP0", "CP0.B",
    "CP0.W", "CPB", "CPB.B", "CPB.W", "CPSEQ", "CPSEQ.B", "CPSEQ.W", "CPSGT", "CPSGT.B",
    "CPSGT.W", "CPSLT", "CPSLT.B", "CPSLT.W", "CPSNE", "CPSNE.B", "CPSNE.W", "CPBEQ", "CPBEQ.B",
    "CPBEQ.W", "CPBGT", "CPBGT.B", "CPBGT.W", "CPBLT", "CPBLT.B", "CPBLT.W", "CPBNE", "CPBNE.B",
    "CPBNE.W", "DAW", "DAW.B", "DAW.W", "DEC.B", "DEC.W", "DEC2", "DEC2.B", "DEC2.W", "DIV.S",
    "DIV.U", "DIV.UD", "DIV.SD", "DIV.SW", "DIV.UW", "DIVF", "ED", "EDAC", "EXCH", "EXCH.W",
    "FBCL", "FF1L", "FF1R", "INC.B", "INC.W", "INC2", "INC2.B", "INC2.W", "IOR", "IOR.B", "IOR.W",
    "LAC", "LNK", "LSR", "LSR.B", "LSR.W", "MAC", "MOV", "MOV.B", "MOV.W", "MOV.D", "MOVSAC",
    "MPY", "MPY.N", "MSC", "MUL", "MUL.B", "MUL.W", "MUL.SS", "MUL.SU", "MUL.US", "MUL.UU",
    "MULW.SS", "MULW.SU", "MULW.US", "MULW.UU", "MOVPAG", "MOVPAG.B", "MOVPAG.W", "NEG", "NEG.B",
    "NEG.W", "POP.B", "POP.S", "PUSH.B", "PUSH.S", "PWRSAV", "RETLW", "RETLW.B", "RETLW.W", "RLC",
    "RLC.B", "RLC.W", "RLNC", "RLNC.B", "RLNC.W", "RRC", "RRC.B", "RRC.W", "RRNC", "RRNC.B",
    "RRNC.W", "RCALL", "SAC", "SAC.R", "SE", "SETM", "SETM.B", "SETM.W", "SFTAC", "SL", "SL.B",
    "SL.W", "SUB", "SUB.B", "SUB.W", "SUBB", "SUBB.B", "SUBB.W", "SUBBR", "SUBBR.B", "SUBBR.W",
    "SUBR", "SUBR.B", "SUBR.W", "SWAP.B", "SWAP.W", "TBLRDH", "TBLRDH.B", "TBLRDH.W", "TBLRDL",
    "TBLRDL.B", "TBLRDL.W", "TBLWTH", "TBLWTH.B", "TBLWTH.W", "TBLWTL", "TBLWTL.B", "TBLWTL.W",
    "ULNK", "XOR", "XOR.B", "XOR.W", "ZE",
};
// clang-format on

void write_as_typed(const std::string& mnemonic) {
    emit_source_marker();
    read_to_statement_end();
    emit_instruction(mnemonic + " " + item_text);
}

void compile_disi() {
    emit_source_marker();
    if (skip_blanks() == '#') {
        read_to_statement_end();
        emit_instruction("Disi " + item_text);
        return;
    }
    read_item();
    if (item_text.empty()) {
        report_error_text_pass3(error_code::text, "Parameter is missing");
        return;
    }
    const std::string count = item_text;
    if (resolve_value(1, count).type != type_int_constant) {
        report_error_text_pass3(error_code::text, "Must be a constant value for Disi");
        return;
    }
    // A constant's name is written as its name: the assembler knows it.
    emit_instruction("Disi #" + count);
}

// The next item, when it is a label of the program, under its stored name (a procedure's own
// label carries the procedure's prefix); otherwise the rest of the statement as typed.
std::string label_or_rest_of_statement() {
    peek_dotted_item();
    if (!item_text.empty() && check_label(0, item_text)) {
        read_item();
        return get_label_name(item_text);
    }
    read_to_statement_end();
    return item_text;
}

// The hardware DO loop of the parts whose device file declares DCOUNT.
void compile_mdo() {
    if (!symbol_exists("DCOUNT")) {
        report_error_text_pass3(error_code::text, "Device does not support a hardware loop");
        return;
    }
    emit_source_marker();
    read_to_list_separator();
    const std::string count = item_text;
    skip_blanks();
    ++scan_pos; // the comma after the count
    const std::string target = label_or_rest_of_statement();
    emit_instruction("Do " + count + "," + target);
}

struct Stack_form {
    const char* with_register; // followed by the normalised W register
};

const std::unordered_map<std::string_view, Stack_form> stack_forms = {
    {"POP.W", {"Pop.w "}},
    {"POP.D", {"Pop.d "}},
    {"PUSH.W", {"Push.w "}},
    {"PUSH.D", {"Push.d "}},
};

void compile_stack_form(const std::string& word, const Stack_form& form) {
    emit_source_marker();
    peek_dotted_item();
    const std::string w_register = get_w_register_name(item_text);
    if (!w_register.empty()) {
        read_item();
        emit_instruction(form.with_register + w_register);
        return;
    }
    read_to_statement_end();
    emit_instruction(std::string(word.rfind("POP", 0) == 0 ? "Pop " : "Push ") + item_text);
}

bool is_branch_condition(const std::string& word) {
    static const std::unordered_set<std::string_view> conditions = {
        "Z",  "NZ",  "C",  "NC",  "OV", "N",   "DC", "LT", "LTU", "LE", "LEU",
        "GE", "GEU", "GT", "GTU", "NN", "NOV", "OA", "OB", "SA",  "SB"};
    return conditions.count(word) != 0;
}

// The rest of the statement, upper case and without its surrounding blanks; scan_pos stays.
std::string statement_text_peeked() {
    std::string text;
    for (int pos = scan_pos; pos < line_length && !is_statement_end_char(upper_char_at(pos)); ++pos)
        text += upper_char_at(pos);
    return trim_blanks_and_tabs(text);
}

void skip_to_statement_end() {
    while (scan_pos < line_length && !is_statement_end_char(upper_char_at(scan_pos))) ++scan_pos;
}

void compile_bra() {
    emit_source_marker();
    skip_blanks();
    const int operand_start = scan_pos;
    read_item();
    std::string condition;
    if (is_branch_condition(item_text)) {
        condition = item_text + ",";
        skip_blanks();
        ++scan_pos; // the comma after the condition
    } else {
        // The whole operand is the target: "$+4" or "Label+2" are more than one item.
        scan_pos = operand_start;
    }
    read_to_statement_end();
    if (item_text.empty()) {
        report_error_text_pass3(error_code::text, "Label name missing from Bra");
        return;
    }
    const std::string label = trim_blanks_and_tabs(item_text);
    const std::string target = check_label(0, label) ? get_label_name(label) : item_text;
    emit_instruction("Bra " + condition + target);
}

struct Branch_word {
    const char* condition;
    void (*emit)(const std::string&);
};

const std::unordered_map<std::string_view, Branch_word> branch_words = {
    {"BN", {"N", emit_bra_n}},       {"BNN", {"NN", emit_bra_nn}}, {"BOV", {"OV", emit_bra_ov}},
    {"BNOV", {"NOV", emit_bra_nov}}, {"BC", {"C", emit_bra_c}},    {"BNC", {"NC", emit_bra_nc}},
    {"BZ", {"Z", emit_bra_z}},       {"BNZ", {"NZ", emit_bra_nz}},
};

void compile_branch_word(const std::string& word, const Branch_word& branch) {
    if (word != "BNN") emit_source_marker();
    // A label is recognised up to the statement's end, so a comment or a further statement
    // after it does not turn it into text typed for the assembler.
    const std::string target = statement_text_peeked();
    if (!target.empty() && check_label(0, target)) {
        emit_instruction(std::string("Bra ") + branch.condition + "," + get_label_name(target));
        skip_to_statement_end();
        return;
    }
    read_to_statement_end();
    branch.emit(item_text);
}

// ---- The words of the 8-bit parts ----

// The status register bits of these parts.
constexpr int carry_bit = 0;
constexpr int zero_bit = 1;
constexpr int digit_carry_bit = 8;

std::string status_bit_instruction(const char* mnemonic, int bit) {
    return std::string(mnemonic) + " SR,#" + std::to_string(bit);
}

struct Status_word {
    const char* mnemonic;
    int bit;
};

const std::unordered_map<std::string_view, Status_word> status_words = {
    {"CLRC", {"Bclr.w", carry_bit}},         {"CLRDC", {"Bclr.w", digit_carry_bit}},
    {"CLRZ", {"Bclr.w", zero_bit}},          {"SETC", {"Bset.w", carry_bit}},
    {"SETDC", {"Bset.w", digit_carry_bit}},  {"SETZ", {"Bset.w", zero_bit}},
    {"SKPC", {"Btss.w", carry_bit}},         {"SKPDC", {"Btss.w", digit_carry_bit}},
    {"SKPZ", {"Btss.w", zero_bit}},          {"SKPNC", {"Btsc.w", carry_bit}},
    {"SKPNDC", {"Btsc.w", digit_carry_bit}}, {"SKPNZ", {"Btsc.w", zero_bit}},
};

// The status word of that spelling, or null; most words are told none by their shapes.
const Status_word* find_status_word(std::string_view word) {
    static const Name_shapes shapes = [] {
        Name_shapes built;
        for (const auto& status : status_words) built.add(status.first);
        return built;
    }();
    if (!shapes.may_hold(word)) return nullptr;
    const auto status = status_words.find(word);
    return status == status_words.end() ? nullptr : &status->second;
}

// "Goto" and the rest of the statement as typed; inside a procedure a label of the procedure
// is named by its stored (prefixed) name, as every other jump to it is.
void compile_goto_rest_of_statement() {
    if (inside_procedure == 1) {
        const std::string target = statement_text_peeked();
        if (!target.empty() && check_label(0, target)) {
            emit_goto_instruction(get_label_name(target));
            skip_to_statement_end();
            return;
        }
    }
    emit_goto_rest_of_line();
}

// BDC and BNDC: a test of the digit carry and a jump.
void compile_digit_carry_branch(const std::string& word, const char* skip_mnemonic) {
    emit_source_marker();
    report_reminder(reminder_code::two_part_mnemonic, word);
    emit_instruction(status_bit_instruction(skip_mnemonic, digit_carry_bit));
    compile_goto_rest_of_statement();
}

// ---- The byte loop words ----

enum class Loop_step {
    decrement_skip,
    increment_skip,
    decrement,
    increment,
    subtract_one,
    add_one
};

struct Loop_word {
    const char* word;
    Loop_step step;
    // The jump after a step of the second group: taken when the status bit is set (1) or clear.
    std::uint8_t when_set;
    int bit;
};

// Keyed by keyword code: each code has one spelling.
const std::unordered_map<int, Loop_word> loop_words = {
    {keyword::djnz, {"DJNZ", Loop_step::decrement_skip, 0, 0}},
    {keyword::ijnz, {"IJNZ", Loop_step::increment_skip, 0, 0}},
    {keyword::djz, {"DJZ", Loop_step::decrement, 1, zero_bit}},
    {keyword::ijz, {"IJZ", Loop_step::increment, 1, zero_bit}},
    {keyword::djnc, {"DJNC", Loop_step::subtract_one, 0, carry_bit}},
    {keyword::ijnc, {"IJNC", Loop_step::add_one, 0, carry_bit}},
    {keyword::djc, {"DJC", Loop_step::subtract_one, 1, carry_bit}},
    {keyword::ijc, {"IJC", Loop_step::add_one, 1, carry_bit}},
};

// variable_signed: the sign of the variable's value, as its lookup made it.
void write_loop_step_before_label(const Loop_word& loop, const std::string& variable,
                                  bool variable_signed) {
    const Member_signs signs{variable_signed, false, variable_signed};
    switch (loop.step) {
    case Loop_step::decrement:
        call_operator_member(member_key("SUB__BT__NM__BT"), variable, "1", variable, signs);
        break;
    case Loop_step::increment:
        call_operator_member(member_key("ADD__BT__NM__BT"), variable, "1", variable, signs);
        break;
    case Loop_step::subtract_one:
        emit_w0_mov_byte_literal("1");
        emit_byte_sub(variable, 1);
        break;
    case Loop_step::add_one:
        emit_w0_mov_byte_literal("1");
        emit_byte_add(variable, 1);
        break;
    default:
        break;
    }
}

void compile_loop_word(const Loop_word& loop) {
    emit_source_marker();
    read_dotted_item();
    if (item_text.empty()) {
        report_error_pass3(error_code::item_missing);
        return;
    }
    const Value_record value = resolve_value(1, item_text);
    if (value.type != type_byte) {
        report_error_text_pass3(error_code::byte_only_mnemonic, loop.word);
        return;
    }
    const std::string variable = value.text;
    write_loop_step_before_label(loop, variable, value.is_signed);
    if (!expect_comma()) return;
    read_item();
    if (item_text.empty()) {
        report_error_text_pass3(error_code::missing, "label");
        return;
    }
    // An address relative to the jump ("$-6") is written as typed, as BRA writes it.
    const bool relative = item_text[0] == '$';
    if (!relative && !check_label_reporting(1, item_text, item_text_as_written)) return;
    const std::string target = relative ? item_text : get_label_name(item_text);
    switch (loop.step) {
    case Loop_step::decrement_skip:
        emit_byte_dec_skip_if_zero(variable, 1);
        emit_goto(target);
        break;
    case Loop_step::increment_skip:
        emit_byte_inc(variable, 1);
        emit_bra_cond(cond_z, "$+4");
        emit_goto(target);
        break;
    default:
        emit_goto_on_bit(loop.when_set, "SR", static_cast<std::uint8_t>(loop.bit), target);
        break;
    }
}

} // namespace

bool compile_compatibility_word(int code) {
    // Read as a view: a branch that takes the word's text takes a copy before it runs.
    const std::string_view word = statement_word;
    if (word == "BDC") {
        compile_digit_carry_branch(std::string(word), "Btsc.w");
    } else if (word == "BNDC") {
        compile_digit_carry_branch(std::string(word), "Btss.w");
    } else if (const Status_word* status = find_status_word(word)) {
        emit_source_marker();
        emit_instruction(status_bit_instruction(status->mnemonic, status->bit));
    } else if (word == "SKIP") {
        emit_source_marker();
        emit_bra("$+4");
    } else if (word == "JUMP") {
        emit_source_marker();
        compile_goto_rest_of_statement();
    } else if (word == "PUSH") {
        emit_source_marker();
        compile_push(0);
    } else if (word == "POP") {
        emit_source_marker();
        compile_pop();
    } else if (emit_macro_interface_word(word)) {
    } else if (word == "RESET_BANK" || word == "SET_BANK") {
        // Accepted for compatibility: these parts have no banks.
        check_statement_end();
    } else if (const auto loop = loop_words.find(code); loop != loop_words.end()) {
        compile_loop_word(loop->second);
    } else {
        return false;
    }
    return true;
}

namespace {

// The first letters and lengths of the words of the instruction tables: most statements
// reaching compile_inline_instruction are assignments, whose variable is none of them, told so
// without three hashes.
const Name_shapes& inline_table_shapes() {
    static const Name_shapes shapes = [] {
        Name_shapes built;
        for (std::string_view word : mnemonics_as_typed) built.add(word);
        for (const auto& form : stack_forms) built.add(form.first);
        for (const auto& branch : branch_words) built.add(branch.first);
        return built;
    }();
    return shapes;
}

} // namespace

bool compile_inline_instruction() {
    // Read as a view: a branch that takes the word's text takes a copy before it runs.
    const std::string_view word = statement_word;
    const bool tabled = inline_table_shapes().may_hold(word);
    if (tabled && mnemonics_as_typed.count(word) != 0) {
        write_as_typed(std::string(word));
    } else if (word == "MREPEAT") {
        write_as_typed("repeat");
    } else if (word == "NOP" || word == "NOPR") {
        emit_source_marker();
        emit_clrwdt_or_nop();
    } else if (word == "RET") {
        emit_source_marker();
        emit_instruction("Return");
    } else if (word == "RETFIE") {
        // A hand-written RETFIE ends the interrupt routine for the compiler too.
        inside_isr = 0;
        close_handler_routine_watch();
        emit_source_marker();
        emit_retfie();
    } else if (word == "RESET") {
        emit_source_marker();
        emit_instruction("Reset");
    } else if (word == "DISI") {
        compile_disi();
    } else if (word == "MDO") {
        compile_mdo();
    } else if (const auto form = tabled ? stack_forms.find(word) : stack_forms.end();
               form != stack_forms.end()) {
        compile_stack_form(std::string(word), form->second);
    } else if (word == "BRA") {
        compile_bra();
    } else if (const auto branch = tabled ? branch_words.find(word) : branch_words.end();
               branch != branch_words.end()) {
        compile_branch_word(std::string(word), branch->second);
    } else {
        return false;
    }
    return true;
}

std::vector<std::string_view> inline_assembler_mnemonics() {
    return {mnemonics_as_typed.begin(), mnemonics_as_typed.end()};
}
