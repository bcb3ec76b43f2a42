/*
 * Writes the code for VAL and ABS and stores the result in the caller's destination. VAL puts the
 * address of a text in W12, calls the routine its conversion word picks and stores W2:W3. ABS
 * takes an expression or a single operand, usually brings the value into the registers from W0 up,
 * takes the magnitude there and stores it by the destination's type. The steps share the scanner's
 * state, such as item_text, so the order in which source is read matters too.
 */
#include "compiler/builtins/Val_and_abs.h"

#include "compiler/arrays/Array_element_dispatch.h"
#include "compiler/assign/String_functions.h"
#include "compiler/builtins/Builtin_arguments.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Bit_emitters.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/File_register_emitters.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Shorthands.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Complement_generators.h"
#include "compiler/expr/Negate_generators.h"
#include "compiler/expr/Parser.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Procedure_records.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/System_variables.h"
#include "compiler/symbols/Variable_counter.h"

#include <string_view>

// The conversion routines read their characters through the input selector, which they load
// themselves; VAL keeps the caller's selector on the stack around the call.

namespace {

// The conversion routines leave their result here and not in W0, so the stores after VAL must name
// it.
const std::string val_result = "WREG2"; // W2:W3

// Pairs a conversion word with the label of its library routine. The match is exact: "DEC" is
// found, "dec" is not.
struct Val_conversion {
    std::string_view word;
    std::string_view routine;
};

constexpr Val_conversion val_conversions[] = {
    {"DEC", "valdec__32"},
    {"HEX", "valhex__32"},
    {"BIN", "valbin__32"},
};

const Val_conversion* find_val_conversion(const std::string& word) {
    for (const Val_conversion& c : val_conversions)
        if (word == c.word) return &c;
    return nullptr;
}

// The 32-bit result into the destination; the conversion word names a refused destination.
void store_val_result(std::uint8_t signed_destination, std::uint8_t destination_type,
                      const std::string& destination_name, std::int32_t destination_bit,
                      const std::string& conversion_word) {
    switch (destination_type) {
    case type_wreg:
        move_byte_to_byte(val_result, destination_name);
        return;
    case type_float:
    case type_float_array:
    case type_double:
        report_reminder(reminder_code::text, "Value converted in " + destination_name +
                                                 " will be rounded down to a whole number");
        [[fallthrough]];
    case type_byte:
    case type_byte_array:
    case type_word:
    case type_word_array:
    case type_dword:
    case type_dword_array:
    case type_bit:
        // The last argument tells the store where the dword lies. ABS leaves it out, as its values
        // end in W0 or W0:W1.
        store_builtin_result(Builtin_result::dword, signed_destination, destination_type,
                             destination_name, destination_bit, val_result);
        return;
    default:
        report_error_text_pass3(error_code::unsupported_type, conversion_word);
        return;
    }
}

// From the comma on: the conversion word, its call and the store. False after a message.
bool convert_and_store(std::uint8_t signed_destination, std::uint8_t destination_type,
                       const std::string& destination_name, std::int32_t destination_bit) {
    // The load of W12 must already be written when this runs, because the call is emitted here.
    // read_word replaces item_text, so whatever the caller needs from the old item has to be used
    // first.
    if (!expect_comma()) return false;
    read_word();
    const Val_conversion* conversion = find_val_conversion(item_text);
    if (conversion == nullptr) {
        report_error_text_pass3(error_code::text,
                                "Unknown Conversion type in Val. Dec, Hex or Bin expected");
        return false;
    }
    request_library_routine(conversion->routine);
    emit_call(std::string(conversion->routine));
    store_val_result(signed_destination, destination_type, destination_name, destination_bit,
                     item_text);
    return true;
}

} // namespace

void compile_val(std::uint8_t in_expression, std::uint8_t signed_destination,
                 std::uint8_t destination_type, const std::string& destination_name,
                 std::int32_t destination_bit) {
    emit_source_marker();
    declare_system_variable("__ISM");
    emit_instruction("Push __ISM");
    const bool bracket = accept_open_paren();
    // A one-character or empty text is read as its character's code; here it is the text.
    peek_dotted_item();
    // Has to be settled before the operand is read, since after that "5" would be the number 53
    // and look like any other constant.
    const bool character_text = item_is_quoted != 0 && quoted_length == 1;
    Value_record operand;
    if (!read_single_builtin_operand(in_expression, operand, false)) return;
    if (operand.type == type_quoted_string) {
        report_error_pass3(error_code::quoted_string_misplaced);
    } else if (character_text) {
        // Uses item_text, so it must come before convert_and_store, which reads the conversion
        // word into the same variable.
        move_psv_label_to_word(new_character_string_constant(item_text), "WREG12");
        if (!convert_and_store(signed_destination, destination_type, destination_name,
                               destination_bit))
            return;
    } else {
        // Whatever the operand is, its text is taken as the address of the characters.
        load_immediate_to_word(operand.text, "WREG12");
        if (!convert_and_store(signed_destination, destination_type, destination_name,
                               destination_bit))
            return;
    }
    // A missing bracket is reported without leaving, so the Pop below still matches the Push
    // above.
    if (bracket && !accept_close_paren())
        report_error_text_pass3(error_code::text, "Closing parenthasis missing");
    emit_instruction("Pop __ISM");
}

namespace {

// Where ABS works: W0 for a byte or word, W0:W1 for a dword or float, W0 to W3 for a double.
const std::string w0 = "WREG0";

// The destination's class: an array as its element.
Type_code destination_kind(std::uint8_t destination_type) {
    // Used only to choose a path. The stores still get the unreduced destination_type, so
    // store_builtin_result can tell an array from a plain variable.
    return static_cast<Type_code>(element_store_type(destination_type));
}

bool is_floating_destination(Type_code kind) {
    return kind == type_float || kind == type_double;
}

// The absolute value in place: a set top bit negates the value.
void byte_test() {
    // Btsc skips the next instruction when bit 7 is clear, so the negate runs only when it is set
    // and has to stay a single instruction. -5 is 0xFB and becomes 5; -128 stays 0x80, which is
    // 128 when read as unsigned.
    emit_btsc_bit(w0, 7);
    emit_neg_f(size_byte, w0);
}

// The same test at 16 bits: 0xFFFB becomes 5, and 0x8000 stays as it is, 32768 as an unsigned
// word.
void word_test() {
    emit_btsc_bit(w0, 15);
    emit_neg_f(size_word, w0);
}

void dword_call() {
    request_library_routine("__abs__32");
    emit_call("__abs__32");
}

// The 32-bit magnitude of W0:W1 without a call.
void dword_inline() {
    // Btss skips the branch when the sign bit in the high word is set, so a negative value falls
    // into the negation. A branch is needed because the negation takes two instructions and a skip
    // covers one.
    emit_btss_bit("WREG1", 15);
    emit_instruction("Bra 1f");
    // The low word goes first, as Subbr needs its borrow. For -5, W0 = 0 - 0xFFFB = 5 with a
    // borrow, and W1 = 0 - 0xFFFF - 1 = 0.
    emit_instruction("Subr.w W0,#0,W0");
    emit_instruction("Subbr.w W1,#0,W1");
    emit_label("1");
}

// A float in W0:W1 without its sign, converted to an unsigned integer in W0:W1.
void float_to_integer() {
    // Bit 15 of W1 is the sign of the float. It has to go before the call, since the conversion is
    // to an unsigned integer: -2.5 has 0xC020 in W1, which becomes 0x4020, and 2.5 converts to 2.
    emit_instruction("Bclr.w W1,#15");
    request_library_routine("___fixunssfsi");
    emit_call("___fixunssfsi");
}

// The double's sign is bit 15 of W3, its top word. The integer comes back in W0:W1, so callers
// store it as a dword.
void double_to_integer() {
    emit_instruction("Bclr.w W3,#15");
    request_library_routine("___fixunsdfsi");
    emit_call("___fixunsdfsi");
}

// A float in W0:W1 or a double in W0 to W3 without its sign into a float or double
// destination; the sign is cleared in the registers, so any destination takes the move.
void store_float_magnitude(const std::string& dest) {
    emit_instruction("Bclr.w W1,#15");
    move_float_to_float(w0, dest);
}

void store_double_magnitude(const std::string& dest) {
    emit_instruction("Bclr.w W3,#15");
    move_double_to_double(w0, dest);
}

// A float value loaded into W0 (W0:W1, or W0 to W3 as a double for a double destination) by
// the caller's loads, then its magnitude stored.
template <typename Float_load, typename Double_load>
void float_magnitude(Float_load as_float, Double_load as_double, Type_code kind,
                     std::uint8_t signed_destination, std::uint8_t destination_type,
                     const std::string& dest, std::int32_t dest_bit) {
    // The loads are passed as functions because calling one writes code: at most one of them may
    // run, once the destination's kind is known, and none for a refused destination.
    if (kind == type_double) {
        as_double();
        store_double_magnitude(dest);
    } else if (kind == type_float) {
        as_float();
        store_float_magnitude(dest);
    } else if (kind == type_byte || kind == type_word || kind == type_dword || kind == type_bit) {
        as_float();
        float_to_integer();
        store_builtin_result(Builtin_result::dword, signed_destination, destination_type, dest,
                             dest_bit);
    } else {
        report_error_text_pass3(error_code::unsupported_type, dest);
    }
}

// Takes the magnitude at the expression's working width and narrows only afterwards. Narrowing
// first would spoil a word value of 200 for a byte: 0xC8 has its top bit set and would be turned
// into 56.
void abs_expression(std::uint8_t signed_destination, std::uint8_t destination_type,
                    const std::string& dest, std::int32_t dest_bit) {
    const Type_code kind = destination_kind(destination_type);
    Type_code working = working_type();
    // A float expression into a double takes its magnitude at the double's width.
    if (working == type_float && kind == type_double) working = type_double;
    if (working == type_double) {
        compile_expression(type_double, w0, 0, false);
        emit_instruction("Bclr.w W3,#15");
        switch (kind) {
        case type_byte:
            convert_double_to_byte_by_sign(w0, dest,
                                           widens_by_destination_sign(signed_destination, dest));
            return;
        case type_word:
            convert_double_to_word_by_sign(w0, dest,
                                           widens_by_destination_sign(signed_destination, dest));
            return;
        case type_dword:
            convert_double_to_dword_by_sign(w0, dest,
                                            widens_by_destination_sign(signed_destination, dest));
            return;
        case type_bit:
            convert_double_to_bit(w0, dest, static_cast<std::uint8_t>(dest_bit));
            return;
        case type_float:
            convert_double_to_float(w0, dest);
            return;
        case type_double:
            move_double_to_double(w0, dest);
            return;
        default:
            report_error_text_pass3(error_code::unsupported_type, dest);
            return;
        }
    }
    if (working == type_float) {
        // The double load is empty because it cannot be reached: a float expression for a double
        // destination was raised to type_double above and has returned.
        float_magnitude([] { compile_expression(type_float, w0, 0, false); }, [] {}, kind,
                        signed_destination, destination_type, dest, dest_bit);
        return;
    }
    if (working == type_dword) {
        compile_expression(type_dword, w0, 0, false);
        dword_call();
        store_builtin_result(Builtin_result::dword, signed_destination, destination_type, dest,
                             dest_bit);
        return;
    }
    // Every working type not handled above is evaluated as a word, so bit 15 is the sign to test,
    // even for a byte destination.
    compile_expression(type_word, w0, 0, false);
    word_test();
    store_builtin_result(Builtin_result::word, signed_destination, destination_type, dest,
                         dest_bit);
}

// The sign of a constant folded into it, as a signed value.
std::int64_t folded_constant(const std::string& text, char sign) {
    // The mask leaves 0 to 4294967295 in 64 bits, so applying a sign cannot overflow. 5 with '-'
    // gives -5, and 5 with '~' gives -6.
    const auto v = static_cast<std::int64_t>(constant_text_value(text, true) & 0xFFFFFFFFu);
    if (sign == '-') return -v;
    if (sign == '~') return ~v;
    return v;
}

// An integer constant with its sign folded: the width comes from the folded value (for an
// unsigned constant from its size, for a negative one from the signed range it fits), and a
// bit destination takes its bit 0.
void abs_constant(const std::string& text, char sign, std::uint8_t signed_destination,
                  std::uint8_t destination_type, const std::string& dest, std::int32_t dest_bit) {
    const std::int64_t f = folded_constant(text, sign);
    const auto pattern = static_cast<std::uint32_t>(f);
    // Settled while compiling and without a test of the sign, as a number and its negative agree
    // in bit 0: -3 is 0xFFFFFFFD, which sets the bit just as 3 would.
    if (destination_kind(destination_type) == type_bit) {
        if ((pattern & 1u) != 0)
            emit_set_bit(dest, static_cast<std::uint8_t>(dest_bit));
        else
            emit_clear_bit(dest, static_cast<std::uint8_t>(dest_bit));
        return;
    }
    // For a negative value the signed range keeps the sign at the top of the chosen width, where
    // the test will look. -200 is too low for a byte, whose pattern would be 0x38 with bit 7
    // clear, so it is loaded as the word 65336 (0xFF38) and word_test gives 200.
    const bool byte_wide = f >= 0 ? f <= 255 : f >= -128;
    const bool word_wide = f >= 0 ? f <= 65535 : f >= -32768;
    if (byte_wide) {
        load_byte_constant(std::to_string(pattern & 0xFFu), w0);
        byte_test();
        store_builtin_result(Builtin_result::byte, signed_destination, destination_type, dest,
                             dest_bit);
    } else if (word_wide) {
        load_word_constant(std::to_string(pattern & 0xFFFFu), w0);
        word_test();
        store_builtin_result(Builtin_result::word, signed_destination, destination_type, dest,
                             dest_bit);
    } else {
        load_dword_constant(std::to_string(pattern), w0);
        dword_call();
        store_builtin_result(Builtin_result::dword, signed_destination, destination_type, dest,
                             dest_bit);
    }
}

// Chooses by the operand's type. For a byte, word or dword variable the sign in front is applied
// on the way into W0, the magnitude is taken at the operand's width, and store_builtin_result fits
// it to the destination. A blank sign stands for none.
void abs_operand(const Value_record& operand, char sign, std::uint8_t signed_destination,
                 std::uint8_t destination_type, const std::string& dest, std::int32_t dest_bit) {
    const std::string& text = operand.text;
    const Type_code kind = destination_kind(destination_type);
    const bool to_bit = kind == type_bit;
    const auto bit = static_cast<std::uint8_t>(dest_bit);
    const bool neg = sign == '-';
    const bool com = sign == '~';
    switch (operand.type) {
    case type_byte:
        // Bit 0 of a value and of its negative are equal (5 is 0x05, -5 is 0xFB), so a bit
        // destination needs no magnitude.
        if (to_bit) {
            neg   ? negate_byte_to_bit(text, dest, bit, operand.is_signed, signed_destination != 0)
            : com ? complement_byte_to_bit(text, dest, bit, operand.is_signed,
                                           signed_destination != 0)
                  : move_byte_to_bit(text, dest, bit);
            return;
        }
        // Both sides get the operand's own signedness, not the destination's, since W0 only holds
        // the operand for the test. With x = 5, -x gives 0xFB and ends as 5; ~x gives 0xFA, which
        // is -6, and ends as 6.
        neg   ? negate_byte_to_byte(text, w0, operand.is_signed, operand.is_signed)
        : com ? complement_byte_to_byte(text, w0, operand.is_signed, operand.is_signed)
              : move_byte_to_byte(text, w0);
        byte_test();
        store_builtin_result(Builtin_result::byte, signed_destination, destination_type, dest,
                             dest_bit);
        return;
    case type_word:
        if (to_bit) {
            neg   ? negate_word_to_bit(text, dest, bit, operand.is_signed, signed_destination != 0)
            : com ? complement_word_to_bit(text, dest, bit, operand.is_signed,
                                           signed_destination != 0)
                  : move_word_to_bit(text, dest, bit);
            return;
        }
        neg   ? negate_word_to_word(text, w0, operand.is_signed, operand.is_signed)
        : com ? complement_word_to_word(text, w0, operand.is_signed, operand.is_signed)
              : move_word_to_word(text, w0);
        word_test();
        store_builtin_result(Builtin_result::word, signed_destination, destination_type, dest,
                             dest_bit);
        return;
    case type_dword:
        if (to_bit) {
            neg   ? negate_dword_to_bit(text, dest, bit, operand.is_signed, signed_destination != 0)
            : com ? complement_dword_to_bit(text, dest, bit, operand.is_signed,
                                            signed_destination != 0)
                  : move_dword_to_bit(text, dest, bit);
            return;
        }
        neg   ? negate_dword_to_dword(text, w0, operand.is_signed, operand.is_signed)
        : com ? complement_dword_to_dword(text, w0, operand.is_signed, operand.is_signed)
              : move_dword_to_dword(text, w0);
        dword_call();
        store_builtin_result(Builtin_result::dword, signed_destination, destination_type, dest,
                             dest_bit);
        return;
    case type_bit: {
        const auto source_bit = static_cast<std::uint8_t>(operand.aux & 0xFF);
        if (is_floating_destination(kind)) {
            report_error_text_pass3(error_code::unsupported_type, "Float");
            return;
        }
        if (to_bit || kind == type_byte || kind == type_word || kind == type_dword) {
            // A bit is 0 or 1 and thus its own magnitude, so it skips W0. kind has one value, so
            // only one of these four moves is written.
            if (to_bit) move_bit_to_bit(text, source_bit, dest, bit);
            if (kind == type_byte) move_bit_to_byte(text, source_bit, dest);
            if (kind == type_word) move_bit_to_word(text, source_bit, dest);
            if (kind == type_dword) move_bit_to_dword(text, source_bit, dest);
            return;
        }
        report_error_text_pass3(error_code::unsupported_type, dest);
        return;
    }
    case type_int_constant:
        abs_constant(text, sign, signed_destination, destination_type, dest, dest_bit);
        return;
    case type_float_constant:
        if (com) {
            complement_float_to_float(text, dest, false, signed_destination != 0);
        } else if (kind == type_float) {
            load_float_constant(text, dest);
        } else if (kind == type_double) {
            load_double_constant(text, dest);
        } else {
            report_error_text_pass3(error_code::unsupported_type, dest);
        }
        return;
    case type_byte_array:
        // The load gets neither name nor index; it relies on the element the argument reader has
        // just resolved, so no other operand may be resolved in between.
        load_byte_array_element(type_byte, w0, 0);
        apply_sign_in_place(sign, type_byte, operand.is_signed);
        if (to_bit) {
            move_byte_to_bit(w0, dest, bit);
            return;
        }
        byte_test();
        store_builtin_result(Builtin_result::byte, signed_destination, destination_type, dest,
                             dest_bit);
        return;
    case type_word_array:
        // Without a sign the loader can write the bit itself. With one, the element has to pass
        // through W0 so that the sign can be applied first.
        if (to_bit && sign == ' ') {
            load_word_array_element(type_bit, dest, dest_bit);
            return;
        }
        load_word_array_element(type_word, w0, 0);
        apply_sign_in_place(sign, type_word, operand.is_signed);
        if (to_bit) {
            // A byte move is enough although W0 holds a word: the wanted bit is bit 0, which lies
            // in the low byte.
            move_byte_to_bit(w0, dest, bit);
            return;
        }
        word_test();
        store_builtin_result(Builtin_result::word, signed_destination, destination_type, dest,
                             dest_bit);
        return;
    case type_dword_array:
        if (to_bit && sign == ' ') {
            load_dword_array_element(type_bit, dest, dest_bit);
            return;
        }
        load_dword_array_element(type_dword, w0, 0);
        apply_sign_in_place(sign, type_dword, operand.is_signed);
        if (to_bit) {
            move_byte_to_bit(w0, dest, bit);
            return;
        }
        // Only dword array elements use the inline form; dword variables, constants and
        // expressions go through dword_call. Both leave the result in W0:W1, so the store is the
        // same.
        dword_inline();
        store_builtin_result(Builtin_result::dword, signed_destination, destination_type, dest,
                             dest_bit);
        return;
    case type_float_array: {
        const std::uint8_t element_signed = operand.is_signed ? 1 : 0;
        // The index is read once: the element goes straight into the working registers.
        float_magnitude([&] { load_float_array_element(element_signed, type_float, w0, 0); },
                        [&] { load_float_array_element(element_signed, type_double, w0, 0); }, kind,
                        signed_destination, destination_type, dest, dest_bit);
        return;
    }
    case type_float:
        float_magnitude([&] { move_float_to_float(text, w0); },
                        [&] { convert_float_to_double(text, w0); }, kind, signed_destination,
                        destination_type, dest, dest_bit);
        return;
    case type_double:
        if (kind == type_double) {
            move_double_to_double(text, w0);
            store_double_magnitude(dest);
        } else if (kind == type_float) {
            // After the narrowing the sign sits in W1 and no longer in W3, so the float helper
            // must follow.
            convert_double_to_float(text, w0);
            store_float_magnitude(dest);
        } else if (kind == type_byte || kind == type_word || kind == type_dword || to_bit) {
            move_double_to_double(text, w0);
            double_to_integer();
            store_builtin_result(Builtin_result::dword, signed_destination, destination_type, dest,
                                 dest_bit);
        } else {
            report_error_text_pass3(error_code::unsupported_type, dest);
        }
        return;
    case type_quoted_string:
        report_error_pass3(error_code::quoted_string_misplaced);
        return;
    case type_string:
        report_error_text_pass3(error_code::unsupported_type, item_text);
        return;
    default:
        report_error_text_pass3(error_code::unsupported_type, text);
        return;
    }
}

} // namespace

void compile_abs(std::uint8_t in_expression, std::uint8_t signed_destination,
                 std::uint8_t destination_type, const std::string& destination_name,
                 std::int32_t destination_bit) {
    // Copied because the parameter is a reference: if it refers to a string that reading the
    // argument overwrites, the destination's name would be lost before the store.
    const std::string dest = destination_name;
    emit_source_marker();
    const Builtin_argument argument = read_builtin_argument(in_expression, true, true);
    if (argument.form == Argument_form::expression) {
        abs_expression(signed_destination, destination_type, dest, destination_bit);
    } else if (argument.form == Argument_form::operand) {
        abs_operand(argument.value, argument.sign, signed_destination, destination_type, dest,
                    destination_bit);
    } else {
        return;
    }
    // Comes last because abs_expression is what reads the expression; asking for the bracket
    // earlier would look for it in the wrong place.
    close_builtin_bracket(argument);
}
