/*
 * Compiles the PROC line of a placed procedure and the GOSUB, CALL and RETURN statements. For a
 * PROC line the entry label comes first; read_procedure_header then walks the header and hands
 * each finished declaration to Procedure_declaring, which makes a local variable of it in pass 1.
 * The declarers and the header reader share scan_pos, so a declarer that reads text has to give
 * the position back. The call statements check their label before they emit, and a statement that
 * was accepted ends with the check that nothing follows it.
 */
#include "compiler/procedures/Procedure_statements.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/expr/Call_temporaries.h"
#include "compiler/procedures/Procedure_templates.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Alias_declarations.h"
#include "compiler/symbols/Array_declarations.h"
#include "compiler/symbols/Interrupt_contexts.h"
#include "compiler/symbols/Label_management.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Parameter_declarations.h"
#include "compiler/symbols/Procedure_records.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/Variable_management.h"
#include "platform/Char_class.h"

namespace {

// Every parameter and the result is a local variable of the procedure without an initial
// value.
constexpr std::uint8_t local_declaration = 1;
constexpr std::uint8_t without_initial_value = 1;

// FLOAT and DOUBLE go to their declarers without a sign flag, unlike the three integer types. A
// type code outside these five declares nothing and gives no message.
void declare_scalar(const Header_declaration& d) {
    const std::uint8_t local = local_declaration;
    const std::uint8_t no_init = without_initial_value;
    switch (d.type) {
    case type_byte:
        declare_byte_variable(local, d.name, d.written, d.signed_flag, no_init, d.by_ref);
        break;
    case type_word:
        declare_word_variable(local, d.name, d.written, d.signed_flag, no_init, d.by_ref);
        break;
    case type_dword:
        declare_dword_variable(local, d.name, d.written, d.signed_flag, no_init, d.by_ref);
        break;
    case type_float:
        declare_float_variable(local, d.name, d.written, no_init, d.by_ref);
        break;
    case type_double:
        declare_double_variable(local, d.name, d.written, no_init, d.by_ref);
        break;
    default:
        break;
    }
}

// The array and string declarers read the declaration from the header text themselves.
void declare_from_header_text(const Header_declaration& d) {
    const std::uint8_t local = local_declaration;
    const std::uint8_t no_init = without_initial_value;
    // The header reader has already moved past this declaration, so the declarer is sent back to
    // where its part of the text starts, such as the '[' of an array.
    scan_pos = d.declarer_pos;
    switch (d.type) {
    case type_string:
        declare_string_variable(local, d.name, d.written, no_init, d.by_ref);
        break;
    case type_byte_array:
        declare_byte_array(local, d.name, d.written, no_init, d.by_ref);
        break;
    case type_word_array:
        declare_word_array(local, d.name, d.written, no_init, d.by_ref);
        break;
    case type_dword_array:
        declare_dword_array(local, d.name, d.written, no_init, d.by_ref);
        break;
    case type_float_array:
        declare_float_array(local, d.name, d.written, no_init, d.by_ref);
        break;
    default:
        break;
    }
    // The header reader goes on from here after the hook returns. Without this the next comma or
    // closing bracket would be looked for wherever the declarer stopped.
    scan_pos = d.end_pos;
}

// A result named as an existing operand: a bit of it, a part of it, or the whole.
void declare_result_alias(const Header_declaration& d) {
    const std::uint8_t local = local_declaration;
    // The last dot splits the name, so "A.B.3" gives the container "A.B" and the part "3". A dot
    // at the very end has nothing after it and is not treated as a split.
    const std::size_t dot = d.target.rfind('.');
    if (dot != std::string::npos && dot + 1 < d.target.size()) {
        const std::string container = d.target.substr(0, dot);
        const std::string after = d.target.substr(dot + 1);
        // A number after the dot, in decimal or starting with '$' or '%', selects a bit: "TOTAL.3"
        // becomes a bit alias of "TOTAL" with the bit text "3".
        if (is_digit(after[0]) || after[0] == '$' || after[0] == '%') {
            declare_bit_alias(local, d.name, d.written, container, after, without_initial_value,
                              d.by_ref);
            return;
        }
        // A word after the dot names a part of the container, as in "TOTAL.BYTE1".
        if (is_ascii_letter_or_underscore(after[0])) {
            declare_alias(local, d.name, d.written, container, after, without_initial_value,
                          d.by_ref);
            return;
        }
    }
    // The name itself shows no bit number here, yet it resolved to a bit. The container and the
    // number therefore come from the resolved operand, d.text and d.aux, and not from d.target.
    if (d.type == type_bit) {
        declare_bit_alias(local, d.name, d.written, d.text, std::to_string(d.aux),
                          without_initial_value, d.by_ref);
        return;
    }
    declare_array_alias(local, d.name, d.written, d.target, without_initial_value);
}

// The PROC statement's reading: the declarations become the procedure's variables, in pass 1
// only; later passes read the header the same way and declare nothing.
class Procedure_declaring : public Header_reading {
  public:
    // Only a reference to the name is kept, so the string has to outlive this object. The local
    // copy in compile_proc_statement does.
    explicit Procedure_declaring(const std::string& name) : name_(name) {}

    bool take_parameter(int index, const Header_declaration& d) override {
        // True lets the reader go on to the next declaration, so scan_pos still passes over the
        // whole header in the later passes.
        if (current_pass != 1) return true;
        switch (d.form) {
        case Header_form::scalar:
            declare_scalar(d);
            break;
        case Header_form::bit:
            // The calls compiled in the later passes address the bit by this number.
            set_procedure_param_aux(name_, index,
                                    declare_bit_variable(local_declaration, d.name, d.written,
                                                         without_initial_value, d.by_ref));
            break;
        case Header_form::string:
        case Header_form::array:
            declare_from_header_text(d);
            break;
        case Header_form::alias:
            // The alias is bound to the operand the reader resolved: d.text is that operand's
            // text, not the parameter's own name.
            declare_alias_parameter(d.name, d.written, d.text, d.aux, d.signed_flag, d.type,
                                    d.by_ref);
            break;
        // The reader gives this form to results alone; a BYREF string or array parameter is
        // refused before it reaches this hook.
        case Header_form::byref_word:
            break;
        }
        return true;
    }

    bool take_result(const Header_declaration& d) override {
        if (current_pass != 1) return true;
        switch (d.form) {
        case Header_form::scalar:
            declare_scalar(d);
            break;
        case Header_form::bit:
            // As for a bit parameter, the number of the declared bit replaces the one that the
            // template reading stored in the record.
            set_procedure_result_aux(name_,
                                     declare_bit_variable(local_declaration, d.name, d.written,
                                                          without_initial_value, d.by_ref));
            break;
        case Header_form::string:
        case Header_form::array:
            declare_from_header_text(d);
            break;
        // A BYREF string or array result is a word variable, which holds the address in place of
        // the data.
        case Header_form::byref_word:
            declare_word_variable(local_declaration, d.name, d.written, d.signed_flag,
                                  without_initial_value, d.by_ref);
            break;
        case Header_form::alias:
            declare_result_alias(d);
            break;
        }
        return true;
    }

  private:
    const std::string& name_;
};

} // namespace

// The label is defined and emitted before the header is read, so the entry point exists even when
// the header is then refused. The current procedure's names are set before the parameters are
// declared.
void compile_proc_statement() {
    emit_source_marker();
    inside_procedure = 1;
    read_word();
    // Copies are needed because the header reader overwrites item_text and item_text_as_written
    // with every word it takes.
    const std::string name = item_text;
    const std::string written = item_text_as_written;
    define_label(name, written);
    emit_directive_line(".global " + written);
    emit_label(name);
    current_procedure_name = name;
    current_procedure_written_name = written;

    Procedure_declaring declaring(name);
    const Header_outcome header =
        read_procedure_header(name, written, proc_statement_header_texts, declaring);
    // Both cases have had their message already, so a second one about the bracket is not added.
    if (header.failed || header.comma_error) return;
    // This also covers a header with no opening bracket at all: a procedure without parameters
    // still has to be written with "()".
    if (!header.closed) {
        report_error_text_pass1(error_code::text, "Missing closing bracket");
        return;
    }
    // Nothing after a result declaration is examined.
    if (!header.has_result) check_statement_end();
}

void compile_gosub() {
    emit_source_marker();
    read_word();
    const std::string name = item_text;
    const std::string written = item_text_as_written;
    if (name.empty()) {
        report_error_text_pass3(error_code::text,
                                "Label name missing or incorrect with Gosub command");
        return;
    }
    // The call is emitted under the text that get_label_name gives, not under the name as typed.
    // The statement end is checked only on this path; a label that was not found gets just the one
    // message below.
    if (check_label_reporting(1, name, written)) {
        call_keeping_temporaries(get_label_name(name));
        check_statement_end();
        return;
    }
    report_error_text_pass3(error_code::text, "Subroutine '" + written + "' not found");
}

void compile_call() {
    emit_source_marker();
    // skip_blanks gives the character it stops at without consuming it, so the bracket is stepped
    // over separately.
    const bool bracketed = skip_blanks() == '(';
    if (bracketed) ++scan_pos;
    read_item();
    const std::string item = item_text;
    const std::string written = item_text_as_written;
    if (item.empty()) {
        report_error_text_pass3(error_code::text, "Label name missing from Call");
        return;
    }
    if (bracketed) {
        if (skip_blanks() != ')') {
            report_error_pass3(error_code::close_paren_missing);
            return;
        }
        ++scan_pos;
        // Any routine of the assembler can be called this way: no label is checked.
        note_isr_program_call();
        // The name goes out as it was read, without the translation by get_label_name and without
        // the handling of temporaries that the plain form gets.
        emit_call(item);
    } else if (check_label_reporting(1, item, written)) {
        // When the label check fails no call is emitted, but the end of the statement is still
        // checked below.
        call_keeping_temporaries(get_label_name(item));
    }
    check_statement_end();
}

void compile_return() {
    emit_source_marker();
    emit_instruction("Return");
    check_statement_end();
}
