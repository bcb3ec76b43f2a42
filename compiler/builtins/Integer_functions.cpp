#include "compiler/builtins/Integer_functions.h"

#include "compiler/arrays/Array_element_dispatch.h"
#include "compiler/builtins/Builtin_arguments.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Bit_emitters.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Builtin_sources.h"
#include "compiler/expr/Conversion_move.h"
#include "compiler/expr/Parser.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/Variable_counter.h"

#include <algorithm>
#include <optional>

namespace {

const std::string w0 = "WREG0";
const std::string w1 = "WREG1";

std::uint8_t operand_bit(const Value_record& operand) {
    return static_cast<std::uint8_t>(operand.aux & 0xFF);
}

void call_routine(const std::string& routine, const std::string& request_symbol = "") {
    request_builtin_routine(routine, request_symbol);
    emit_call(routine);
}

// A bit is stored as it stands, by the destination's type (an array as its element).
void store_bit_operand(const std::string& bit_name, std::uint8_t bit, std::uint8_t dest_type,
                       const std::string& dest, std::int32_t dest_bit) {
    const std::optional<Prefix_kind> kind =
        value_kind(static_cast<Type_code>(element_store_type(dest_type)));
    if (!kind) {
        report_error_text_pass3(error_code::unsupported_type, dest);
        return;
    }
    move_value(Prefix_kind::bit, *kind,
               {bit_name, bit, dest, static_cast<std::uint8_t>(dest_bit), false});
}

// The kind's bit in a set of kinds; none for a code beyond the set.
constexpr std::uint32_t kind_bit(Type_code type) {
    return type < 32 ? std::uint32_t{1} << type : 0;
}

constexpr std::uint32_t integer_variables =
    kind_bit(type_byte) | kind_bit(type_word) | kind_bit(type_dword);
constexpr std::uint32_t integer_arrays =
    kind_bit(type_byte_array) | kind_bit(type_word_array) | kind_bit(type_dword_array);
constexpr std::uint32_t floating_variables = kind_bit(type_float) | kind_bit(type_double);

// What a built-in takes as its single operand and the width it loads it in: the kinds it takes
// (a bit per Type_code), the narrowest and widest width (an operand of a width in between
// keeps its own) and the name a refused float kind is reported with ("" for none).
struct Operand_rule {
    std::uint32_t kinds;
    Type_code narrowest;
    Type_code widest;
    const char* floating_name;
};

// NCD and DCD take a word; DCD also takes the low word of a dword array's element. The dword
// variable of DCD, NCD's limit on constants and its refusal of a float array stand apart, in
// load_encoder_operand.
constexpr Operand_rule encoder_rule{kind_bit(type_byte) | kind_bit(type_word) |
                                        kind_bit(type_int_constant) | kind_bit(type_byte_array) |
                                        kind_bit(type_word_array),
                                    type_word, type_word, "NCD"};
constexpr Operand_rule decoder_rule{encoder_rule.kinds | kind_bit(type_dword_array), type_word,
                                    type_word, "DCD"};
// ISQR takes the operand in its own width, a float or double as a dword. A bit is the caller's.
constexpr Operand_rule root_rule{integer_variables | kind_bit(type_int_constant) | integer_arrays |
                                     floating_variables,
                                 type_byte, type_dword, "ISqr"};
// ISIN and ICOS take the angle's low byte. A bit stands apart, in load_angle_operand.
constexpr Operand_rule angle_rule{integer_variables | kind_bit(type_int_constant) |
                                      kind_bit(type_float_constant) | integer_arrays |
                                      kind_bit(type_float_array) | floating_variables,
                                  type_byte, type_byte, ""};
// DIG's value is a word, or a dword where the value needs one.
constexpr Operand_rule digit_value_rule{integer_variables | kind_bit(type_bit) |
                                            kind_bit(type_int_constant) | integer_arrays,
                                        type_word, type_dword, "Dig"};
// DIG's digit number is the low byte. A float constant stands apart, in load_digit_number.
constexpr Operand_rule digit_number_rule{digit_value_rule.kinds | floating_variables, type_byte,
                                         type_byte, "Dig"};

// The width the operand has of itself: a constant by its value, an array by its element, a
// float or double a dword.
Type_code own_width(const Value_record& operand) {
    switch (operand.type) {
    case type_word:
    case type_word_array:
        return type_word;
    case type_dword:
    case type_dword_array:
    case type_float:
    case type_double:
    case type_float_array:
        return type_dword;
    case type_int_constant: {
        const std::uint64_t v = constant_text_value(operand.text, true);
        return v <= 255 ? type_byte : v <= 65535 ? type_word : type_dword;
    }
    default:
        return type_byte;
    }
}

void load_constant(Type_code width, const std::string& value, const std::string& dst) {
    if (width == type_byte)
        load_byte_constant(value, dst);
    else if (width == type_word)
        load_word_constant(value, dst);
    else
        load_dword_constant(value, dst);
}

// The operand into dst by the rule, with the sign ('-' or '~', anything else none)
// applied: a variable or a constant by its sign's member or else its plain move or load, an
// array's element loaded and then signed in place. Gives the width it was loaded in; none
// after refusing a kind the rule does not take.
std::optional<Type_code> load_operand_by_rule(const Operand_rule& rule, const Value_record& operand,
                                              char sign, const std::string& dst) {
    if ((rule.kinds & kind_bit(operand.type)) == 0) {
        refuse_builtin_operand(operand.type, rule.floating_name);
        return std::nullopt;
    }
    // The codes rank byte < word < dword.
    const Type_code width = std::clamp(own_width(operand), rule.narrowest, rule.widest);
    const Prefix_kind dest = *value_kind(width);
    const std::string& text = operand.text;
    if (is_array_type(operand.type)) {
        load_array_element(operand.type, width, dst, operand.is_signed ? 1 : 0);
        apply_prefix_in_place(sign, dest, dst, 0, false);
    } else if (operand.type == type_int_constant || operand.type == type_float_constant) {
        if (!apply_prefix(sign, Prefix_kind::constant, dest,
                          {text, 0, dst, 0, operand.is_signed, false}))
            load_constant(width, text, dst);
    } else {
        const Prefix_kind source = *value_kind(operand.type);
        const Prefix_operands operands{text, operand_bit(operand), dst,
                                       0,    operand.is_signed,    false};
        if (!apply_prefix(sign, source, dest, operands)) move_value(source, dest, operands);
    }
    return width;
}

// The NCD or DCD operand into W0 as a word; false after a refusal. A bit is the caller's.
bool load_encoder_operand(const Value_record& operand, bool decoder) {
    if (decoder && operand.type == type_dword) {
        move_word_to_word(operand.text, w0); // its low word
        return true;
    }
    if (!decoder && operand.type == type_int_constant &&
        constant_text_value(operand.text, true) > 65535) {
        report_error_text_pass3(error_code::text,
                                "Values larger than 65535 not supported with NCD");
        return false;
    }
    if (!decoder && operand.type == type_float_array) {
        refuse_builtin_operand(operand.type, "");
        return false;
    }
    return load_operand_by_rule(decoder ? decoder_rule : encoder_rule, operand, ' ', w0)
        .has_value();
}

// The root routines by width, with their request symbols.
struct Root_routine {
    const char* label;
    const char* request_symbol;
    Builtin_result result;
};
constexpr Root_routine root8{"__isqr8__", "__SYSCOM_ISQR8_REQ_", Builtin_result::byte};
constexpr Root_routine root16{"__isqr16__", "__SYSCOM_ISQR16_REQ_", Builtin_result::byte};
constexpr Root_routine root32{"__isqr32__", "__SYSCOM_ISQR32_REQ_", Builtin_result::word};

// The ISQR operand into W0 (W0:W1) with its sign; the routine of its width, or nullptr after a
// refusal. A bit is the caller's.
const Root_routine* load_root_operand(const Value_record& operand, char sign) {
    const std::optional<Type_code> width = load_operand_by_rule(root_rule, operand, sign, w0);
    if (!width) return nullptr;
    return *width == type_byte ? &root8 : *width == type_word ? &root16 : &root32;
}

// The angle's low byte into W0 with its sign; false after a refusal.
bool load_angle_operand(const Value_record& operand, char sign) {
    if (operand.type == type_bit) {
        const Prefix_operands operands{operand.text, operand_bit(operand), {}, 0, operand.is_signed,
                                       false};
        if (!apply_prefix(sign, Prefix_kind::bit, Prefix_kind::acc, operands))
            move_bit_to_w0(operands.source, operands.source_bit);
        return true;
    }
    return load_operand_by_rule(angle_rule, operand, sign, w0).has_value();
}

void compile_trigonometric(const std::string& routine, const std::string& request_symbol,
                           std::uint8_t in_expression, std::uint8_t signed_destination,
                           std::uint8_t destination_type, const std::string& destination_name,
                           std::int32_t destination_bit) {
    const std::string dest = destination_name;
    emit_source_marker();
    request_builtin_routine(routine, "");
    const Builtin_argument argument = read_builtin_argument(in_expression, true, true);
    bool loaded = false;
    if (argument.form == Argument_form::expression) {
        compile_expression(type_byte, w0, 0, false);
        loaded = true;
    } else if (argument.form == Argument_form::operand) {
        loaded = load_angle_operand(argument.value, argument.sign);
    }
    if (loaded) {
        close_builtin_bracket(argument);
        call_routine(routine, request_symbol);
        store_builtin_result(Builtin_result::signed_byte, signed_destination, destination_type,
                             dest, destination_bit);
        skip_blanks();
    }
}

// The DIG value into W1 (W1:W2); true for the 32-bit routine. False in loaded after a refusal.
// All 32 bits of a larger constant count: DIG 123456, 0 is 6.
bool load_digit_value(const Value_record& operand, bool& loaded) {
    const std::optional<Type_code> width = load_operand_by_rule(digit_value_rule, operand, ' ', w1);
    loaded = width.has_value();
    return width == type_dword;
}

// True when loading the digit number cannot touch W1 and W2: a constant or a scalar variable
// in near RAM, without a sign. The scan position is left as found.
bool digit_number_is_plain() {
    const int at = scan_pos;
    bool plain = false;
    const char c = skip_blanks();
    if (c != '-' && c != '~') {
        scan_pos = at;
        if (prescan_expression() == 1) {
            peek_dotted_item();
            if (item_is_quoted == 0 && !item_text.empty() && item_text != "_CPROC_") {
                read_dotted_item();
                const Value_record operand = resolve_value(0, item_text);
                switch (operand.type) {
                case type_int_constant:
                case type_float_constant:
                    plain = true;
                    break;
                case type_byte:
                case type_word:
                case type_dword:
                case type_bit:
                    plain = !is_far_address(operand.address);
                    break;
                default:
                    break;
                }
            }
        }
    }
    scan_pos = at;
    return plain;
}

// The digit number's low byte into W0; false after a refusal.
bool load_digit_number(const Value_record& operand) {
    if (operand.type == type_float_constant) {
        load_real_constant_to_byte(operand.text, w0);
        return true;
    }
    return load_operand_by_rule(digit_number_rule, operand, ' ', w0).has_value();
}

} // namespace

void compile_ncd(std::uint8_t in_expression, std::uint8_t signed_destination,
                 std::uint8_t destination_type, const std::string& destination_name,
                 std::int32_t destination_bit) {
    const std::string dest = destination_name;
    emit_source_marker();
    const Builtin_argument argument = read_builtin_argument(in_expression, false, false);
    bool called = false;
    if (argument.form == Argument_form::expression) {
        compile_expression(type_word, w0, 0, false);
        called = true;
    } else if (argument.form == Argument_form::operand) {
        const Value_record& operand = argument.value;
        if (operand.type == type_bit) {
            // The encoding of one bit is the bit itself.
            skip_blanks();
            store_bit_operand(operand.text, operand_bit(operand), destination_type, dest,
                              destination_bit);
        } else {
            called = load_encoder_operand(operand, false);
        }
    }
    if (called) {
        call_routine("__ncd16__");
        // The routine counts in W0's low byte only; its high byte is the input's.
        emit_instruction("Ze W0,W0");
        skip_blanks();
        store_builtin_result(Builtin_result::word, signed_destination, destination_type, dest,
                             destination_bit);
    }
}

void compile_dcd(std::uint8_t in_expression, std::uint8_t signed_destination,
                 std::uint8_t destination_type, const std::string& destination_name,
                 std::int32_t destination_bit) {
    const std::string dest = destination_name;
    emit_source_marker();
    const Builtin_argument argument = read_builtin_argument(in_expression, false, false);
    if (argument.form == Argument_form::expression) {
        compile_expression(type_word, w0, 0, false);
    } else if (argument.form == Argument_form::operand && argument.value.type == type_bit) {
        // 1 for a clear bit, 2 for a set one, stored as a word result.
        emit_instruction("Mov.w #1,W0");
        emit_btsc_bit(argument.value.text, operand_bit(argument.value));
        emit_instruction("Mov.w #2,W0");
        store_builtin_result(Builtin_result::word, signed_destination, destination_type, dest,
                             destination_bit);
        skip_blanks();
        return;
    } else if (argument.form != Argument_form::operand ||
               !load_encoder_operand(argument.value, true)) {
        return;
    }
    switch (element_store_type(destination_type)) {
    case type_byte:
    case type_word:
    case type_bit:
        call_routine("__dcd16__");
        store_builtin_result(Builtin_result::word, signed_destination, destination_type, dest,
                             destination_bit);
        break;
    case type_dword:
    case type_float:
    case type_double:
        call_routine("__dcd32__");
        store_builtin_result(Builtin_result::dword, signed_destination, destination_type, dest,
                             destination_bit);
        break;
    default:
        report_error_text_pass3(error_code::unsupported_type, dest);
        break;
    }
    skip_blanks();
}

void compile_isqr(std::uint8_t in_expression, std::uint8_t signed_destination,
                  std::uint8_t destination_type, const std::string& destination_name,
                  std::int32_t destination_bit) {
    const std::string dest = destination_name;
    emit_source_marker();
    skip_blanks();
    const Builtin_argument argument = read_builtin_argument(in_expression, true, true, true);
    const Root_routine* routine = nullptr;
    switch (argument.form) {
    case Argument_form::function: {
        const std::string name = item_text;
        if (compile_function_source(name, type_dword, w0, 0)) {
            apply_sign_in_place(argument.sign, type_dword, false);
            routine = &root32;
        } else {
            report_error_text_pass3(error_code::text, "Incorrect use of command " + name);
        }
        break;
    }
    case Argument_form::expression:
        if (working_type() != type_word) {
            compile_expression(type_dword, w0, 0, false);
            routine = &root32;
        } else {
            compile_expression(type_word, w0, 0, false);
            routine = &root16;
        }
        break;
    case Argument_form::operand:
        if (argument.value.type == type_bit) {
            // A bit is its own root.
            store_bit_operand(argument.value.text, operand_bit(argument.value), destination_type,
                              dest, destination_bit);
            close_builtin_bracket(argument);
        } else {
            routine = load_root_operand(argument.value, argument.sign);
        }
        break;
    case Argument_form::refused:
        break;
    }
    if (routine != nullptr) {
        call_routine(routine->label, routine->request_symbol);
        store_builtin_result(routine->result, signed_destination, destination_type, dest,
                             destination_bit);
        close_builtin_bracket(argument);
    }
}

void compile_isin(std::uint8_t in_expression, std::uint8_t signed_destination,
                  std::uint8_t destination_type, const std::string& destination_name,
                  std::int32_t destination_bit) {
    compile_trigonometric("__isin8_", "__SYSCOM_ISIN8_REQ_", in_expression, signed_destination,
                          destination_type, destination_name, destination_bit);
}

void compile_icos(std::uint8_t in_expression, std::uint8_t signed_destination,
                  std::uint8_t destination_type, const std::string& destination_name,
                  std::int32_t destination_bit) {
    compile_trigonometric("__icos8_", "__SYSCOM_ICOS8_REQ_", in_expression, signed_destination,
                          destination_type, destination_name, destination_bit);
}

void compile_dig(std::uint8_t in_expression, std::uint8_t signed_destination,
                 std::uint8_t destination_type, const std::string& destination_name,
                 std::int32_t destination_bit) {
    const std::string dest = destination_name;
    emit_source_marker();
    const Builtin_argument value = read_builtin_argument(in_expression, false, false);
    bool wide = false;
    bool loaded = false;
    if (value.form == Argument_form::expression) {
        wide = has_dword != 0;
        compile_expression(wide ? type_dword : type_word, w1, 0, false);
        loaded = true;
    } else if (value.form == Argument_form::operand) {
        wide = load_digit_value(value.value, loaded);
    }
    if (!loaded || !expect_comma()) return;
    // A digit number that needs code of its own (a product, a call, a conversion) may use W1
    // and W2: the value waits on the stack meanwhile.
    const bool keep = !digit_number_is_plain();
    if (keep) {
        emit_instruction("Push.w W1");
        if (wide) emit_instruction("Push.w W2");
    }
    const Builtin_argument digit = read_builtin_argument(in_expression, false, false);
    bool digit_loaded = false;
    if (digit.form == Argument_form::expression) {
        compile_expression(type_byte, w0, 0, false);
        digit_loaded = true;
    } else if (digit.form == Argument_form::operand) {
        digit_loaded = load_digit_number(digit.value);
    }
    if (keep) {
        if (wide) emit_instruction("Pop.w W2");
        emit_instruction("Pop.w W1");
    }
    if (digit_loaded) {
        if (wide)
            call_routine("_dig__32_", "__SYSCOM_DIG32_REQ_");
        else
            call_routine("_dig__16_", "__SYSCOM_DIG16_REQ_");
        store_builtin_result(Builtin_result::word, signed_destination, destination_type, dest,
                             destination_bit);
    }
}
