/*
 * Reads the bracketed index after an array's name, sorts it into a constant, a variable, a bit, a
 * float or an expression, and emits code that leaves the element's address in W12. Reading comes
 * in two forms: a scan that looks ahead, and a parse that consumes the text and can compile it.
 * Both go through one reader and leave their result in the shared array_index_operand. The address
 * code scans first to learn the kind, then parses in the mode that suits it, scales the index by
 * the element size and adds the array's base.
 */
#include "compiler/expr/Array_index.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/core/Procedure_call_table.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Parser.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Float_constants.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Procedure_records.h"
#include "compiler/symbols/Scanner_state_guard.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/Variable_counter.h"

// The result of the latest scan or parse. Each new read overwrites it, so a caller that needs an
// earlier result keeps the returned copy.
Array_index_record array_index_operand;
// The number of parts the latest scan counted in an index expression, or 0 when the index was a
// single operand. A parse leaves it as it was.
std::int32_t index_part_count = 0;

void reset_array_index_state() {
    array_index_operand = Array_index_record();
    index_part_count = 0;
}

namespace {

enum class Index_reader { scan, parse };

// Passes over a procedure call's argument list up to the "]" that closes the index, without
// compiling it: the scan only classifies, the parse compiles the call once.
void skip_to_closing_bracket() {
    // For "(t[2])]" the depth goes 1, 2, 1, 0, and the last "]" ends the walk. A ")" lowers the
    // depth even at 0, so the walk also ends properly when the call's "(" has already been passed.
    int depth = 0;
    while (scan_pos < line_length) {
        const char c = upper_char_at(scan_pos);
        if (c == '"') {
            // Brackets inside a quoted string must not count. The inner loop stops on the closing
            // quote, which the common step below then passes.
            ++scan_pos;
            while (scan_pos < line_length && upper_char_at(scan_pos) != '"') ++scan_pos;
        } else if (c == '(' || c == '[') {
            ++depth;
        } else if (c == ')' || (c == ']' && depth > 0)) {
            --depth;
        } else if (c == ']') {
            // The position stays on the "]" because the reader checks for it and steps over it.
            return;
        }
        ++scan_pos;
    }
}

// The index is "_CPROC_ <name>(...)": the procedure's result is the operand. False after an
// error (already reported).
bool read_procedure_result_index(Index_reader reader, Value_record& value) {
    std::string name;
    Procedure_result result;
    if (!read_procedure_result_call(name, result)) return false;
    if (reader == Index_reader::parse)
        call_procedure(0, 1, name);
    else
        skip_to_closing_bracket();
    // From here the result is classified like an ordinary variable of its type.
    value = procedure_result_value(result);
    return true;
}

// Translates the operand's type into the kind of index. The error cases leave the record as the
// reader preset it, a word index in index_register, so the caller still gets a usable record.
void classify_single_operand(Index_reader reader, int mode, const std::string& index_register,
                             const Value_record& v) {
    Array_index_record& r = array_index_operand;
    switch (v.type) {
    case type_byte_array:
    case type_word_array:
    case type_dword_array:
    case type_float_array:
        report_error_pass3(error_code::nested_array);
        break;
    case type_int_constant:
        r.kind = index_constant;
        r.text = v.text;
        break;
    case type_float_constant:
        // An index has to be whole, so a float constant is replaced by the integer that
        // split_float_constant returns.
        r.text = std::to_string(split_float_constant(v.text));
        r.kind = index_constant;
        break;
    case type_byte:
        r.kind = index_byte;
        r.text = v.text;
        r.is_signed = v.is_signed;
        break;
    // Both widths become a word index, and the address code loads it with a word move, so a dword
    // contributes only its low 16 bits.
    case type_word:
    case type_dword:
        r.kind = index_word;
        r.text = v.text;
        r.is_signed = v.is_signed;
        break;
    case type_float:
        // Compiled, the float's integer value is the index, in the register; read only, it
        // stays a float index, which no element member takes as it is.
        if (reader == Index_reader::parse && mode == 2) {
            convert_float_to_word_by_sign(v.text, index_register, false);
            r.kind = index_expression;
            r.text = index_register;
        } else {
            r.kind = index_float;
            r.text = v.text;
        }
        break;
    case type_bit:
        r.kind = index_bit;
        // For a bit operand, aux holds the bit's number within the variable named by text.
        r.bit = static_cast<std::uint8_t>(v.aux);
        r.text = v.text;
        break;
    case type_label:
    case type_quoted_string:
        report_error_text_pass3(error_code::unsupported_type, v.text);
        break;
    case type_string:
        report_error_pass3(error_code::quoted_string_misplaced);
        break;
    case type_none:
    case type_unresolved:
        break; // the lookup has said what is missing
    default:
        // A double, a 64-bit value or anything else no element member can index by.
        report_error_text_pass3(error_code::unsupported_type, v.text);
        break;
    }
}

// A single operand written with "-" or "~": the lookup reads the operand without its
// sign, so a constant gets its signed value here and a variable becomes an expression of
// one operand, compiled with its sign. start is where the operand begins.
void classify_signed_operand(Index_reader reader, int mode, const std::string& index_register,
                             int start) {
    const char sign = item_text[0];
    const Value_record v = resolve_value(1, item_text);
    Array_index_record& r = array_index_operand;
    std::uint32_t value = 0;
    switch (v.type) {
    case type_int_constant:
    case type_float_constant:
        if (v.type == type_int_constant) {
            value = parse_integer_literal(v.text);
        } else {
            // A float constant's text keeps the sign as written.
            std::string_view digits = v.text;
            // The sign is removed here because it is applied below, in the same way as for an
            // integer constant.
            if (!digits.empty() && (digits[0] == '-' || digits[0] == '~')) digits.remove_prefix(1);
            value = static_cast<std::uint32_t>(split_float_constant(digits));
        }
        // Unsigned arithmetic wraps, and the cast back gives the signed value: "-3" becomes -3,
        // and "~3" becomes 0xFFFFFFFC, which is written as -4.
        value = sign == '-' ? 0u - value : ~value;
        r.kind = index_constant;
        r.text = std::to_string(static_cast<std::int32_t>(value));
        break;
    case type_byte:
    case type_word:
    case type_dword:
    case type_bit:
    case type_float:
        if (reader == Index_reader::parse && mode == 2) {
            // The lookup has already moved past the operand. The position goes back to the sign so
            // that the compiler sees it, and afterwards is never left before the end that the
            // lookup reached.
            const int end = scan_pos;
            scan_pos = start;
            compile_expression(type_word, index_register, 0, false);
            if (scan_pos < end) scan_pos = end;
        }
        // The kind is an expression even when nothing was compiled. That is how a scan tells the
        // address code to parse in mode 2.
        r = Array_index_record{index_register, index_expression, 0};
        break;
    default:
        // No sign can be applied to the remaining types, so they get the same errors as without
        // one.
        classify_single_operand(reader, mode, index_register, v);
        break;
    }
}

Array_index_record read_array_index(Index_reader reader, int mode, std::uint8_t /*in_expression*/,
                                    const std::string& index_register) {
    // The scan only looks ahead; the parse reads the index for good. Both leave the array's
    // name and symbol current.
    Scanner_state_guard saved;
    if (reader == Index_reader::parse) saved.keep_position();
    if (reader == Index_reader::scan) index_part_count = 0;
    // Preset so that each early exit or reported error still returns a filled record.
    array_index_operand = Array_index_record{index_register, index_word, 0};

    // Cleared when the "[" or the index itself is missing, so that one mistake does not also
    // report a missing "]".
    bool check_close = true;
    if (skip_blanks() != '[') {
        report_error_pass3(error_code::open_square_missing);
        check_close = false;
    } else {
        ++scan_pos;
        // Counts the parts without compiling. More than one part makes the index an expression,
        // and a single operand is classified by its type instead.
        const std::int32_t parts = prescan_expression();
        if (parts > 1) {
            if (reader == Index_reader::scan) index_part_count = parts;
            // The error does not stop the reading, so the position still moves past the index and
            // the line can be followed to its end.
            if (parts > 6) report_error_pass3(error_code::index_too_complex);
            if (reader == Index_reader::parse && mode == 2) {
                compile_expression(type_word, index_register, 0, false);
            } else {
                // Without compilation the position has to be moved by hand to where the prescan
                // ended, so that the check for "]" looks at the right character.
                scan_pos = prescan_end_pos;
            }
            array_index_operand = Array_index_record{index_register, index_expression, 0};
        } else {
            // Peeking leaves the item in place, so a procedure call can be recognised before the
            // ordinary operand read consumes it.
            peek_dotted_item();
            if (item_text == "_CPROC_") {
                Value_record result;
                if (!read_procedure_result_index(reader, result)) return array_index_operand;
                classify_single_operand(reader, mode, index_register, result);
            } else {
                skip_blanks();
                // Taken after the blanks, so that a rewind for a signed operand lands exactly on
                // its "-" or "~".
                const int start = scan_pos;
                read_dotted_item();
                if (item_text.empty()) {
                    report_error_pass3(error_code::item_missing);
                    check_close = false;
                } else if (item_text[0] == '-' || item_text[0] == '~') {
                    classify_signed_operand(reader, mode, index_register, start);
                } else {
                    classify_single_operand(reader, mode, index_register,
                                            resolve_value(1, item_text));
                }
            }
        }
    }
    if (check_close) {
        if (skip_blanks() == ']')
            ++scan_pos;
        else
            report_error_pass3(error_code::close_square_missing);
        // Nothing may be selected from an element with a dot, so "t[2].3" is refused here.
        if (skip_blanks() == '.') report_error_pass3(error_code::invalid_cast);
    }
    return array_index_operand;
}

// The element-address code shared by the three widths: scale is the shift that turns an
// index into a byte offset (0, 1 or 2).
void emit_element_address(std::uint8_t in_expression, int scale) {
    Scanner_state_guard saved;
    // The position stays behind the index once the code is emitted, while the rest of the saved
    // scanner state is put back.
    saved.keep_position();
    mangle_short_name(item_text);
    const std::string array = item_text;
    // Index 5 becomes offset 10 with scale 1 and 20 with scale 2. Scale 0 needs no instruction.
    const auto scale_w0 = [scale] {
        if (scale == 1) emit_instruction("Sl.w W0,W0");
        if (scale == 2) emit_instruction("Sl.w W0,#2,W0");
    };

    const Array_index_record scanned = scan_array_index_w12(in_expression);
    if (scanned.kind == index_expression || scanned.kind == index_float) {
        // The index is worked out into W0 before W1 is loaded with the array's base, so code
        // compiled for the expression cannot disturb the base.
        parse_array_index(2, "WREG0");
        emit_instruction("Mov.w #" + array + ",W1");
        scale_w0();
        emit_instruction("Add.w W0,W1,W12");
    } else {
        // Mode 0 leaves a plain operand where it is, and the switch below loads it into W0 by its
        // kind.
        const Array_index_record index = parse_array_index(0, "");
        switch (index.kind) {
        case index_constant:
            emit_instruction("Mov.w #" + array + ",W1");
            // For words the doubling is left to the assembler, as in "#(5 * 2)". For dwords it is
            // computed here, so index 5 is written as #20.
            if (scale == 0)
                emit_instruction("Mov.w #" + index.text + ",W0");
            else if (scale == 1)
                emit_instruction("Mov.w #(" + index.text + " * 2),W0");
            else
                emit_instruction("Mov.w #" +
                                 std::to_string(4u * parse_integer_literal(index.text)) + ",W0");
            emit_instruction("Add.w W0,W1,W12");
            break;
        case index_byte:
        case index_word:
        case index_bit:
            if (index.kind == index_byte) {
                move_byte_to_byte(index.text, "WREG0");
                // The byte move sets only the low half of W0, so the upper half must be cleared
                // before W0 is scaled and added as a word.
                emit_instruction("Ze W0,W0");
            } else if (index.kind == index_word) {
                move_word_to_word(index.text, "WREG0");
            } else {
                move_bit_to_word(index.text, index.bit, "WREG0");
            }
            // Scaling comes after the extension to a full word, so a byte index of 200 gives
            // offset 400 without losing its top bit.
            scale_w0();
            emit_instruction("Mov.w #" + array + ",W1");
            emit_instruction("Add.w W0,W1,W12");
            break;
        default:
            report_error_text_pass3(error_code::unsupported_type, array);
            break;
        }
    }
}

} // namespace

// Compiles nothing, since mode 0 is passed and expressions are only measured. The returned kind
// tells the caller how to parse the index afterwards.
Array_index_record scan_array_index(std::uint8_t in_expression, const std::string& index_register) {
    return read_array_index(Index_reader::scan, 0, in_expression, index_register);
}

Array_index_record scan_array_index_w12(std::uint8_t in_expression) {
    return scan_array_index(in_expression, "WREG12");
}

// Mode 2 compiles an expression, a signed variable or a float into index_register. With another
// mode these are read without being compiled, so the register must not be relied on.
Array_index_record parse_array_index(int mode, const std::string& index_register) {
    return read_array_index(Index_reader::parse, mode, 0, index_register);
}

void emit_byte_array_element_address(std::uint8_t in_expression) {
    emit_element_address(in_expression, 0);
}
void emit_word_array_element_address(std::uint8_t in_expression) {
    emit_element_address(in_expression, 1);
}
// Scale 2 makes elements four bytes apart, so element 3 lies 12 bytes after the array's base.
void emit_dword_array_element_address(std::uint8_t in_expression) {
    emit_element_address(in_expression, 2);
}
