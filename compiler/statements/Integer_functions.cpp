/*
 * Compiles NCD, DCD, ISQR, ISIN, ICOS and DIG into a register load, a call to a library routine
 * and a store of the result. read_builtin_argument reports the argument's form: an expression goes
 * to compile_expression, a single operand to a loader that switches on current_symbol_type, and a
 * refusal emits no call. The loaders share the current_symbol values and the scan position, so
 * they must run before anything else is read. The argument goes into W0, except that DIG keeps its
 * value in W1 (W1:W2) and its digit number in W0. Each entry point restores current_symbol_type on
 * the way out.
 */
#include "compiler/statements/Integer_functions.h"

#include "compiler/emit/Bit_emitters.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Output_primitives.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Complement_generators.h"
#include "compiler/expr/Negate_generators.h"
#include "compiler/expr/Parser.h"
#include "compiler/expr/Variable_counter.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Scanner.h"
#include "compiler/scan/Source_markers.h"
#include "compiler/statements/Array_element_dispatch.h"
#include "compiler/statements/Builtin_arguments.h"
#include "compiler/statements/Builtin_sources.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Symbol_table.h"

namespace {

// Moves and loads take the registers by these names, while the instruction texts below write W0
// and W1. A dword placed at w1 takes up W1:W2.
const std::string w0 = "WREG0";
const std::string w1 = "WREG1";

// The bit number is the low byte of current_symbol_aux. It belongs to the operand resolved last,
// so take it before another operand is read.
std::uint8_t operand_bit() {
    return static_cast<std::uint8_t>(current_symbol_aux & 0xFF);
}

// Pairs each call with a request for the routine, so a caller cannot emit one without the other.
// NCD and DCD leave the request symbol out.
void call_routine(const std::string& routine, const std::string& request_symbol = "") {
    request_builtin_routine(routine, request_symbol);
    emit_call(routine);
}

// A bit is stored as it stands, by the destination's type (an array as its element).
void store_bit_operand(const std::string& bit_name, std::uint8_t bit, std::uint8_t dest_type,
                       const std::string& dest, std::int32_t dest_bit) {
    switch (element_store_type(dest_type)) {
    case type_byte:
        move_bit_to_byte(bit_name, bit, dest);
        return;
    case type_word:
        move_bit_to_word(bit_name, bit, dest);
        return;
    case type_dword:
        move_bit_to_dword(bit_name, bit, dest);
        return;
    case type_bit:
        move_bit_to_bit(bit_name, bit, dest, static_cast<std::uint8_t>(dest_bit));
        return;
    case type_float:
        convert_bit_to_float(bit_name, bit, dest);
        return;
    case type_double:
        convert_bit_to_double(bit_name, bit, dest);
        return;
    // The message names the destination, since the source is known to be a bit and only the
    // destination's type can be at fault.
    default:
        report_error_text_pass3(error_code::unsupported_type, dest);
        return;
    }
}

// The NCD or DCD operand into W0 as a word; false after a refusal. A bit is the caller's.
bool load_encoder_operand(bool decoder) {
    const std::string text = current_symbol_text;
    // Despite its name, this holds the command's name for the refusal at the end.
    const std::string floating = decoder ? "DCD" : "NCD";
    switch (current_symbol_type) {
    case type_byte:
        move_byte_to_word(text, w0);
        return true;
    case type_word:
        move_word_to_word(text, w0);
        return true;
    case type_dword:
        // NCD works on 16 bits, so a dword leaves the switch for the common refusal. DCD needs
        // just the low word: 65539 (0x10003) is loaded as 3.
        if (!decoder) break;
        move_word_to_word(text, w0); // its low word
        return true;
    case type_int_constant:
        // The limit applies to NCD alone: 65535 is accepted and 65536 is refused with its own
        // message.
        if (!decoder && constant_text_value(text, true) > 65535) {
            report_error_text_pass3(error_code::text,
                                    "Values larger than 65535 not supported with NCD");
            return false;
        }
        load_word_constant(text, w0);
        return true;
    case type_byte_array:
        load_byte_array_element(type_word, w0, 0);
        return true;
    case type_word_array:
        load_word_array_element(type_word, w0, 0);
        return true;
    case type_dword_array:
        // The same split as for a dword variable: NCD is refused, and DCD loads the element into a
        // word.
        if (!decoder) break;
        load_dword_array_element(type_word, w0, 0);
        return true;
    case type_float_array:
        // A float array is refused for both commands; DCD takes the common refusal, while NCD
        // names item_text as the unsupported type.
        if (decoder) break;
        report_error_text_pass3(error_code::unsupported_type, item_text);
        return false;
    default:
        break;
    }
    refuse_builtin_operand(floating);
    return false;
}

// The root routines by width, with their request symbols.
struct Root_routine {
    // The label is the routine to call, and the request symbol goes with the request made before
    // that call.
    const char* label;
    const char* request_symbol;
    Builtin_result result;
};
constexpr Root_routine root8{"__isqr8__", "__SYSCOM_ISQR8_REQ_", Builtin_result::byte};
constexpr Root_routine root16{"__isqr16__", "__SYSCOM_ISQR16_REQ_", Builtin_result::byte};
constexpr Root_routine root32{"__isqr32__", "__SYSCOM_ISQR32_REQ_", Builtin_result::word};

// The ISQR operand into W0 (W0:W1) with its sign; the routine of its width, or nullptr after a
// refusal. A bit is the caller's.
const Root_routine* load_root_operand(char sign) {
    const std::string text = current_symbol_text;
    // In each group of conditional expressions below exactly one of the three calls runs, so the
    // sign is applied on the way into W0 and no separate step is needed.
    const bool neg = sign == '-';
    const bool com = sign == '~';
    switch (current_symbol_type) {
    case type_byte:
        neg   ? negate_byte_to_byte(text, w0)
        : com ? complement_byte_to_byte(text, w0)
              : move_byte_to_byte(text, w0);
        return &root8;
    case type_word:
        neg   ? negate_word_to_word(text, w0)
        : com ? complement_word_to_word(text, w0)
              : move_word_to_word(text, w0);
        return &root16;
    case type_dword:
        neg   ? negate_dword_to_dword(text, w0)
        : com ? complement_dword_to_dword(text, w0)
              : move_dword_to_dword(text, w0);
        return &root32;
    case type_int_constant: {
        // The constant's size picks the routine before the sign is applied: 200 takes root8, 1000
        // takes root16 and 70000 takes root32. The sign then works in that width, so a "~" on 5 is
        // complemented as a byte and gives 250.
        const std::uint64_t v = constant_text_value(text, true);
        if (v <= 255) {
            neg   ? negate_const_to_byte(text, w0)
            : com ? complement_const_to_byte(text, w0)
                  : load_byte_constant(text, w0);
            return &root8;
        }
        if (v <= 65535) {
            neg   ? negate_const_to_word(text, w0)
            : com ? complement_const_to_word(text, w0)
                  : load_word_constant(text, w0);
            return &root16;
        }
        neg   ? negate_const_to_dword(text, w0)
        : com ? complement_const_to_dword(text, w0)
              : load_dword_constant(text, w0);
        return &root32;
    }
    case type_byte_array:
        // The element load takes no sign, so the sign is applied to the register afterwards. Its
        // type must match the width just loaded and the routine returned, here and in the two
        // cases below.
        load_byte_array_element(type_byte, w0, 0);
        apply_sign_in_place(sign, type_byte);
        return &root8;
    case type_word_array:
        load_word_array_element(type_word, w0, 0);
        apply_sign_in_place(sign, type_word);
        return &root16;
    case type_dword_array:
        load_dword_array_element(type_dword, w0, 0);
        apply_sign_in_place(sign, type_dword);
        return &root32;
    // The root routines take integers, so a float is converted to a dword first and uses the
    // 32-bit routine.
    case type_float:
        neg   ? negate_float_to_dword(text, w0)
        : com ? complement_float_to_dword(text, w0)
              : convert_float_to_dword(text, w0);
        return &root32;
    case type_double:
        // Converted as a float is; the complement member refuses a "~".
        neg   ? negate_double_to_dword(text, w0)
        : com ? complement_double_to_dword(text, w0)
              : convert_double_to_dword(text, w0);
        return &root32;
    // Float constants and float arrays have no case above and are refused here, although
    // load_angle_operand accepts both.
    default:
        refuse_builtin_operand("ISqr");
        return nullptr;
    }
}

// The angle's low byte into W0 with its sign; false after a refusal.
bool load_angle_operand(char sign) {
    // Every case leaves a single byte in W0, so wider angles wrap at 256: a word of 320 is loaded
    // as 64.
    const std::string text = current_symbol_text;
    const bool neg = sign == '-';
    const bool com = sign == '~';
    switch (current_symbol_type) {
    case type_byte:
        neg   ? negate_byte_to_byte(text, w0)
        : com ? complement_byte_to_byte(text, w0)
              : move_byte_to_byte(text, w0);
        return true;
    case type_word:
        neg   ? negate_word_to_byte(text, w0)
        : com ? complement_word_to_byte(text, w0)
              : move_word_to_byte(text, w0);
        return true;
    case type_dword:
        neg   ? negate_dword_to_byte(text, w0)
        : com ? complement_dword_to_byte(text, w0)
              : move_dword_to_byte(text, w0);
        return true;
    // The bit members name no destination register, unlike the other cases.
    case type_bit:
        neg   ? negate_bit_to_acc(text, operand_bit())
        : com ? complement_bit_to_acc(text, operand_bit())
              : move_bit_to_w0(text, operand_bit());
        return true;
    case type_int_constant:
    case type_float_constant:
        neg   ? negate_const_to_byte(text, w0)
        : com ? complement_const_to_byte(text, w0)
              : load_byte_constant(text, w0);
        return true;
    // Only these four kinds may reach load_array_element, because it takes any type it does not
    // know for a float array.
    case type_byte_array:
    case type_word_array:
    case type_dword_array:
    case type_float_array:
        load_array_element(current_symbol_type, type_byte, w0, current_symbol_signed);
        // The sign is applied after the element has been cut to a byte, hence type_byte whatever
        // the array's own type.
        apply_sign_in_place(sign, type_byte);
        return true;
    case type_float:
        neg   ? negate_float_to_byte(text, w0)
        : com ? complement_float_to_byte(text, w0)
              : convert_float_to_byte(text, w0);
        return true;
    case type_double:
        neg   ? negate_double_to_byte(text, w0)
        : com ? complement_double_to_byte(text, w0)
              : convert_double_to_byte(text, w0);
        return true;
    default:
        refuse_builtin_operand("");
        return false;
    }
}

void compile_trigonometric(const std::string& routine, const std::string& request_symbol,
                           std::uint8_t in_expression, std::uint8_t destination_type,
                           const std::string& destination_name, std::int32_t destination_bit) {
    // Reading the argument overwrites current_symbol_type, so it is saved here and put back
    // whether or not the load succeeds.
    const Type_code saved_type = current_symbol_type;
    // The parameter is a reference, so the name is copied before reading the argument can change a
    // shared text it may refer to.
    const std::string dest = destination_name;
    emit_source_marker();
    // This request is made before the argument is read, and so even when the operand is then
    // refused; call_routine makes it again with the request symbol.
    request_builtin_routine(routine, "");
    const Builtin_argument argument = read_builtin_argument(in_expression, true, true);
    bool loaded = false;
    if (argument.form == Argument_form::expression) {
        compile_expression(type_byte, w0, 0);
        loaded = true;
    } else if (argument.form == Argument_form::operand) {
        loaded = load_angle_operand(argument.sign);
    }
    if (loaded) {
        // An array operand reads its index from the scan position while it is loaded, so the
        // bracket can be closed only after the load.
        close_builtin_bracket(argument);
        call_routine(routine, request_symbol);
        // The routine returns a signed byte, so wider destinations are sign-extended: 255 in W0
        // reaches a word as 65535, which is -1.
        store_builtin_result(Builtin_result::signed_byte, destination_type, dest, destination_bit);
        skip_blanks();
    }
    current_symbol_type = saved_type;
}

// The DIG value into W1 (W1:W2); true for the 32-bit routine. False in loaded after a refusal.
bool load_digit_value(bool& loaded) {
    const std::string text = current_symbol_text;
    // Success is assumed, and only the default case clears it. The return value is false both for
    // a 16-bit value and for a refusal, so the caller must test loaded before using it.
    loaded = true;
    switch (current_symbol_type) {
    case type_byte:
        // The 16-bit routine reads all of W1, so a byte is widened to a word and no stale high
        // byte is left in the register.
        move_byte_to_word(text, w1);
        return false;
    case type_word:
        move_word_to_word(text, w1);
        return false;
    case type_dword:
        move_dword_to_dword(text, w1);
        return true;
    case type_bit:
        move_bit_to_word(text, operand_bit(), w1);
        return false;
    case type_int_constant:
        // All 32 bits of a larger constant count: DIG 123456, 0 is 6.
        if (constant_text_value(text, true) > 65535) {
            load_dword_constant(text, w1);
            return true;
        }
        load_word_constant(text, w1);
        return false;
    case type_byte_array:
        load_byte_array_element(type_word, w1, 0);
        return false;
    case type_word_array:
        load_word_array_element(type_word, w1, 0);
        return false;
    case type_dword_array:
        load_dword_array_element(type_dword, w1, 0);
        return true;
    // Floats, doubles, float arrays and float constants all end here: the value must be an
    // integer, although the digit number may be a float.
    default:
        refuse_builtin_operand("Dig");
        loaded = false;
        return false;
    }
}

// True when loading the digit number cannot touch W1 and W2: a constant or a scalar variable
// in near RAM, without a sign. The scan position is left as found.
bool digit_number_is_plain() {
    const int at = scan_pos;
    // False is the cautious answer: it costs only a push and a pop, while a wrong true would let
    // the digit number's code overwrite the value DIG works on.
    bool plain = false;
    const char c = skip_blanks();
    if (c != '-' && c != '~') {
        scan_pos = at;
        // Rewinds over the skipped blanks were made above, so the prescan starts where the digit
        // number does. Any result but 1 leaves the number not plain.
        if (prescan_expression() == 1) {
            peek_dotted_item();
            // A quoted item, an empty one or the item _CPROC_ is not looked up as a variable and
            // stays not plain.
            if (item_is_quoted == 0 && !item_text.empty() && item_text != "_CPROC_") {
                read_dotted_item();
                resolve_operand(0, item_text);
                // resolve_operand has just set current_symbol_type and current_symbol_address for
                // the item, and both are used below.
                switch (current_symbol_type) {
                case type_int_constant:
                case type_float_constant:
                    plain = true;
                    break;
                case type_byte:
                case type_word:
                case type_dword:
                case type_bit:
                    // A far variable counts as not plain, so the value is saved around its load.
                    plain = !is_far_address(current_symbol_address);
                    break;
                // Array elements need code for their index, and floats and doubles need a
                // conversion, so none of them is plain.
                default:
                    break;
                }
            }
        }
    }
    // Only the scan position is put back. The current_symbol values stay those of the item
    // examined here, until compile_dig reads the digit number again.
    scan_pos = at;
    return plain;
}

// The digit number's low byte into W0; false after a refusal.
bool load_digit_number() {
    // Only the low byte counts as the digit number, so a word of 257 selects digit 1.
    const std::string text = current_symbol_text;
    switch (current_symbol_type) {
    case type_byte:
        move_byte_to_byte(text, w0);
        return true;
    case type_word:
        move_word_to_byte(text, w0);
        return true;
    case type_dword:
        move_dword_to_byte(text, w0);
        return true;
    case type_bit:
        move_bit_to_byte(text, operand_bit(), w0);
        return true;
    case type_int_constant:
        load_byte_constant(text, w0);
        return true;
    // A float constant needs the real-constant loader, unlike the integer constant above. For the
    // DIG value itself it would be refused.
    case type_float_constant:
        load_real_constant_to_byte(text, w0);
        return true;
    case type_byte_array:
        load_byte_array_element(type_byte, w0, 0);
        return true;
    case type_word_array:
        load_word_array_element(type_byte, w0, 0);
        return true;
    case type_dword_array:
        load_dword_array_element(type_byte, w0, 0);
        return true;
    case type_float:
        convert_float_to_byte(text, w0);
        return true;
    case type_double:
        convert_double_to_byte(text, w0);
        return true;
    default:
        refuse_builtin_operand("Dig");
        return false;
    }
}

} // namespace

void compile_ncd(std::uint8_t in_expression, std::uint8_t destination_type,
                 const std::string& destination_name, std::int32_t destination_bit) {
    const Type_code saved_type = current_symbol_type;
    // Copied because the parameter is a reference, and the text behind it may change while the
    // argument is read.
    const std::string dest = destination_name;
    emit_source_marker();
    const Builtin_argument argument = read_builtin_argument(in_expression, false, false);
    // Stays false for a refused operand, and also for a bit, which is stored directly; in both
    // cases there must be no routine call.
    bool called = false;
    if (argument.form == Argument_form::expression) {
        compile_expression(type_word, w0, 0);
        called = true;
    } else if (argument.form == Argument_form::operand) {
        if (current_symbol_type == type_bit) {
            // The encoding of one bit is the bit itself.
            skip_blanks();
            store_bit_operand(current_symbol_text, operand_bit(), destination_type, dest,
                              destination_bit);
        } else {
            called = load_encoder_operand(false);
        }
    }
    if (called) {
        // The input is in W0 as a word on both paths, from compile_expression or from
        // load_encoder_operand.
        call_routine("__ncd16__");
        // The routine counts in W0's low byte only; its high byte is the input's.
        emit_instruction("Ze W0,W0");
        skip_blanks();
        store_builtin_result(Builtin_result::word, destination_type, dest, destination_bit);
    }
    current_symbol_type = saved_type;
}

void compile_dcd(std::uint8_t in_expression, std::uint8_t destination_type,
                 const std::string& destination_name, std::int32_t destination_bit) {
    const Type_code saved_type = current_symbol_type;
    const std::string dest = destination_name;
    emit_source_marker();
    const Builtin_argument argument = read_builtin_argument(in_expression, false, false);
    // An expression or an accepted operand goes on to the switch on the destination; a bit or a
    // refusal returns before it.
    if (argument.form == Argument_form::expression) {
        compile_expression(type_word, w0, 0);
    } else if (argument.form == Argument_form::operand && current_symbol_type == type_bit) {
        // 1 for a clear bit, 2 for a set one, stored as a word result.
        emit_instruction("Mov.w #1,W0");
        // The test skips the next instruction when the bit is clear, leaving 1 in W0. Exactly one
        // instruction must follow it, the one that loads 2, and nothing may be emitted between
        // them.
        emit_btsc_bit(current_symbol_text, operand_bit());
        emit_instruction("Mov.w #2,W0");
        store_builtin_result(Builtin_result::word, destination_type, dest, destination_bit);
        skip_blanks();
        current_symbol_type = saved_type;
        // The result is already stored, so going on to the switch would decode it a second time.
        return;
    } else if (argument.form != Argument_form::operand || !load_encoder_operand(true)) {
        // load_encoder_operand runs only for the operand form and reports its own refusals, so no
        // message is needed here.
        current_symbol_type = saved_type;
        return;
    }
    // The destination's width chooses the routine, not the operand's. DCD 20 is 1048576, which
    // does not fit in a word, so dword, float and double destinations use the 32-bit routine.
    switch (element_store_type(destination_type)) {
    case type_byte:
    case type_word:
    case type_bit:
        call_routine("__dcd16__");
        store_builtin_result(Builtin_result::word, destination_type, dest, destination_bit);
        break;
    case type_dword:
    case type_float:
    case type_double:
        call_routine("__dcd32__");
        store_builtin_result(Builtin_result::dword, destination_type, dest, destination_bit);
        break;
    // No routine is called for such a destination, but the code that loaded W0 has already been
    // emitted by now.
    default:
        report_error_text_pass3(error_code::unsupported_type, dest);
        break;
    }
    skip_blanks();
    current_symbol_type = saved_type;
}

void compile_isqr(std::uint8_t in_expression, std::uint8_t destination_type,
                  const std::string& destination_name, std::int32_t destination_bit) {
    const Type_code saved_type = current_symbol_type;
    const std::string dest = destination_name;
    emit_source_marker();
    skip_blanks();
    const Builtin_argument argument = read_builtin_argument(in_expression, true, true, true);
    const Root_routine* routine = nullptr;
    switch (argument.form) {
    case Argument_form::function: {
        // Compiling the inner function reads further items, so its name is copied from item_text
        // for the message below.
        const std::string name = item_text;
        // The inner function's result is taken as a dword in W0:W1, so the sign and the root both
        // work on 32 bits.
        if (compile_function_source(name, type_dword, w0, 0)) {
            apply_sign_in_place(argument.sign, type_dword);
            routine = &root32;
        } else {
            report_error_text_pass3(error_code::text, "Incorrect use of command " + name);
        }
        break;
    }
    case Argument_form::expression:
        // A dword, float or double term needs the 32-bit root; without one the expression is
        // compiled as a word and the 16-bit root is enough.
        if (has_dword != 0 || has_float != 0 || has_double != 0) {
            compile_expression(type_dword, w0, 0);
            routine = &root32;
        } else {
            compile_expression(type_word, w0, 0);
            routine = &root16;
        }
        break;
    case Argument_form::operand:
        // A bit is stored without a call, so routine stays null and the bracket has to be closed
        // in this branch.
        if (current_symbol_type == type_bit) {
            // A bit is its own root.
            store_bit_operand(current_symbol_text, operand_bit(), destination_type, dest,
                              destination_bit);
            close_builtin_bracket(argument);
        } else {
            routine = load_root_operand(argument.sign);
        }
        break;
    case Argument_form::refused:
        break;
    }
    // Null means a refused argument, an inner function that was not compiled, or a bit already
    // stored; in each case there is nothing to call.
    if (routine != nullptr) {
        // The table entry keeps the routine and its result kind together, so the store below
        // matches the routine called.
        call_routine(routine->label, routine->request_symbol);
        store_builtin_result(routine->result, destination_type, dest, destination_bit);
        close_builtin_bracket(argument);
    }
    current_symbol_type = saved_type;
}

void compile_isin(std::uint8_t in_expression, std::uint8_t destination_type,
                  const std::string& destination_name, std::int32_t destination_bit) {
    // The sine and cosine differ only in the routine and its request symbol; the angle, the sign
    // and the store are shared.
    compile_trigonometric("__isin8_", "__SYSCOM_ISIN8_REQ_", in_expression, destination_type,
                          destination_name, destination_bit);
}

void compile_icos(std::uint8_t in_expression, std::uint8_t destination_type,
                  const std::string& destination_name, std::int32_t destination_bit) {
    compile_trigonometric("__icos8_", "__SYSCOM_ICOS8_REQ_", in_expression, destination_type,
                          destination_name, destination_bit);
}

// Loads the value into W1 (W1:W2) first and the digit number into W0 second, which is the order of
// the arguments in the source text. The value must therefore survive whatever code the digit
// number needs.
void compile_dig(std::uint8_t in_expression, std::uint8_t destination_type,
                 const std::string& destination_name, std::int32_t destination_bit) {
    const Type_code saved_type = current_symbol_type;
    const std::string dest = destination_name;
    emit_source_marker();
    const Builtin_argument value = read_builtin_argument(in_expression, false, false);
    bool wide = false;
    bool loaded = false;
    if (value.form == Argument_form::expression) {
        // The width is fixed before the digit number is scanned, because it also decides how many
        // registers are saved and which routine is called.
        wide = has_dword != 0;
        compile_expression(wide ? type_dword : type_word, w1, 0);
        loaded = true;
    } else if (value.form == Argument_form::operand) {
        wide = load_digit_value(loaded);
    }
    // The comma is looked for only after a successful load, so a refused value does not bring a
    // second message about a missing comma.
    if (!loaded || !expect_comma()) {
        current_symbol_type = saved_type;
        return;
    }
    // A digit number that needs code of its own (a product, a call, a conversion) may use W1
    // and W2: the value waits on the stack meanwhile.
    const bool keep = !digit_number_is_plain();
    if (keep) {
        emit_instruction("Push.w W1");
        // A 16-bit value lies in W1 alone, so W2 is saved only for a wide one.
        if (wide) emit_instruction("Push.w W2");
    }
    const Builtin_argument digit = read_builtin_argument(in_expression, false, false);
    bool digit_loaded = false;
    if (digit.form == Argument_form::expression) {
        compile_expression(type_byte, w0, 0);
        digit_loaded = true;
    } else if (digit.form == Argument_form::operand) {
        digit_loaded = load_digit_number();
    }
    // The pops are emitted even when the digit number was refused, so that they balance the pushes
    // already written.
    if (keep) {
        // The stack returns the last word first, so W2 comes back before W1.
        if (wide) emit_instruction("Pop.w W2");
        emit_instruction("Pop.w W1");
    }
    if (digit_loaded) {
        // wide must agree with the way the value was loaded: the 32-bit routine takes W1:W2 and
        // the 16-bit one W1 alone.
        if (wide)
            call_routine("_dig__32_", "__SYSCOM_DIG32_REQ_");
        else
            call_routine("_dig__16_", "__SYSCOM_DIG16_REQ_");
        // The digit is stored as a word whichever routine ran, since one decimal digit never needs
        // more.
        store_builtin_result(Builtin_result::word, destination_type, dest, destination_bit);
    }
    current_symbol_type = saved_type;
}
