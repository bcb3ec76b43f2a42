/*
 * Compiles the float and double maths built-ins into calls of library routines, or into a constant
 * when a single argument is known at compile time and its function has a folding rule. The
 * argument is brought into W0 upwards in the function's working type, the routine is called, and
 * its result is converted from W0 by the destination's type. Two-argument functions put the second
 * value, or the address for the integer part, in a second register and push the first argument
 * wherever loading the second may disturb it. Two tables of converters, one per precision, let
 * both forms share the same code. The steps share the scanner's position and current item, so the
 * source must be read strictly in order. A refusal either ends the function or lets the statement
 * be read on after its message.
 */
#include "compiler/builtins/Float_functions.h"

#include "compiler/arrays/Array_element_dispatch.h"
#include "compiler/builtins/Builtin_arguments.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Builtin_sources.h"
#include "compiler/expr/Complement_generators.h"
#include "compiler/expr/Conversion_move.h"
#include "compiler/expr/Negate_generators.h"
#include "compiler/expr/Parser.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Keyword_table.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Macro_names.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Procedure_records.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/System_variables.h"
#include "compiler/symbols/Variable_counter.h"
#include "platform/Number_text.h"

#include <bit>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string_view>

namespace {

const std::string w0 = "WREG0";

using Move = void (*)(const std::string&, const std::string&);
using Bit_move = void (*)(const std::string&, std::uint8_t, const std::string&);
using Bit_store = void (*)(const std::string&, const std::string&, std::uint8_t);
// A conversion with the sign given: the source's for a load, the destination's for a store.
using Sign_move = void (*)(const std::string&, const std::string&, bool);

// The integer loads convert a value held unsigned (an element in its register); a variable
// takes convert_integer_operand's road by its own sign, or the prefix members' with its sign.
template <Sign_move Convert>
void unsigned_conversion(const std::string& src, const std::string& dst) {
    // A byte element holding 0xFF becomes 255.0 here, not -1.0.
    Convert(src, dst, false);
}
// A signed expression's value, worked out into W0, converts as signed.
template <Sign_move Convert>
void signed_conversion(const std::string& src, const std::string& dst) {
    // The 32-bit value 0xFFFFFFFF becomes -1.0 here, where unsigned_conversion would give
    // 4294967295.0.
    Convert(src, dst, true);
}

// A "-" or "~" into a float or double, whose value holds its sign in its own bits: the members
// read no operand's sign there.
using Prefixed_move = void (*)(const std::string&, const std::string&, bool, bool);
using Prefixed_bit_move = void (*)(const std::string&, std::uint8_t, const std::string&, bool,
                                   bool);

// Fixes the two sign flags so that a member with four parameters fits a two-parameter Move slot of
// the tables.
template <Prefixed_move Prefixed> void into_real(const std::string& src, const std::string& dst) {
    Prefixed(src, dst, false, false);
}
template <Prefixed_bit_move Prefixed>
void bit_into_real(const std::string& src, std::uint8_t bit, const std::string& dst) {
    Prefixed(src, bit, dst, false, false);
}

// What a working type (float in W0:W1, double in W0 to W3) brings along: the loads of each
// operand kind into it (a bit's by sign: none, "-", "~"), and the stores of its value by
// destination.
struct Working_type {
    // Also the type handed to the expression compiler, and the one a second argument must have to
    // be moved without saving the first.
    Type_code type;
    // It starts right after the first argument: W2 behind a float in W0:W1, W4 behind a double in
    // W0 to W3. MODF and MODD pass an address in it instead of a value.
    const char* second_register; // the second argument of the two-argument functions
    // Used for array elements, and the dword one for unsigned integer expressions too. Scalar
    // variables go through convert_integer_operand, which respects their sign.
    Move from_byte, from_word, from_dword;
    // Indexed by sign_index, so the order none, "-", "~" must stay.
    Bit_move from_bit[3];
    // There is no third entry for "~": it has to be refused before sign_index's 2 is used as an
    // index here.
    Move from_float[2], from_double[2]; // none, "-"
    Move from_dword_signed;
    // Applied in place, with the same register as source and destination, to a value already in
    // the working type.
    Move negate, complement;
    // const_load takes a text that already carries its sign. The other two serve integer constants
    // of the two-argument functions, where the sign is still separate.
    Move const_load, const_negate, const_complement;
    Sign_move to_byte, to_word, to_dword; // by the destination's sign
    Bit_store to_bit;
    Move to_float, to_double;
};

// The initialisers go by position and many neighbours have the same pointer type, so two swapped
// entries would still compile and convert wrongly. Keep the order of Working_type's fields.
const Working_type float_working{
    type_float,
    "WREG2",
    unsigned_conversion<convert_byte_to_float>,
    unsigned_conversion<convert_word_to_float>,
    unsigned_conversion<convert_dword_to_float>,
    {convert_bit_to_float, bit_into_real<negate_bit_to_float>,
     bit_into_real<complement_bit_to_float>},
    {move_float_to_float, into_real<negate_float_to_float>},
    {convert_double_to_float, into_real<negate_double_to_float>},
    signed_conversion<convert_dword_to_float_signed>,
    into_real<negate_float_to_float>,
    into_real<complement_float_to_float>,
    load_float_constant,
    into_real<negate_const_to_float>,
    into_real<complement_const_to_float>,
    convert_float_to_byte_by_sign,
    convert_float_to_word_by_sign,
    convert_float_to_dword_by_sign,
    convert_float_to_bit,
    move_float_to_float,
    convert_float_to_double,
};

// Same field order as float_working. Here the double slots are the plain moves and the float slots
// the conversions, the reverse of the float table.
const Working_type double_working{
    type_double,
    "WREG4",
    unsigned_conversion<convert_byte_to_double>,
    unsigned_conversion<convert_word_to_double>,
    unsigned_conversion<convert_dword_to_double>,
    {convert_bit_to_double, bit_into_real<negate_bit_to_double>,
     bit_into_real<complement_bit_to_double>},
    {convert_float_to_double, into_real<negate_float_to_double>},
    {move_double_to_double, into_real<negate_double_to_double>},
    signed_conversion<convert_dword_to_double_signed>,
    into_real<negate_double_to_double>,
    into_real<complement_double_to_double>,
    load_double_constant,
    into_real<negate_const_to_double>,
    into_real<complement_const_to_double>,
    convert_double_to_byte_by_sign,
    convert_double_to_word_by_sign,
    convert_double_to_dword_by_sign,
    convert_double_to_bit,
    convert_double_to_float,
    move_double_to_double,
};

const Working_type& working_of(bool twin) {
    return twin ? double_working : float_working;
}

// Both ' ' and '\0', the two ways of saying "no sign", give 0.
int sign_index(char sign) {
    return sign == '-' ? 1 : sign == '~' ? 2 : 0;
}

// The compile-time rule of a folding function; none for the ones a constant is loaded for.
using Fold = double (*)(double);

// The standard functions are overloaded for several types; these wrappers give the table one plain
// double function each. Both precisions fold in double, and load_folded rounds for the float
// forms.
double fold_sin(double x) {
    return std::sin(x);
}
double fold_cos(double x) {
    return std::cos(x);
}
double fold_tan(double x) {
    return std::tan(x);
}
// The natural logarithm. An argument of 0 gives minus infinity and a negative one a NaN, which the
// loads of folded results handle.
double fold_log(double x) {
    return std::log(x);
}
double fold_sqrt(double x) {
    return std::sqrt(x);
}
double fold_log10(double x) {
    return std::log10(x);
}
double fold_atan(double x) {
    return std::atan(x);
}
double fold_asin(double x) {
    return std::asin(x);
}
double fold_acos(double x) {
    return std::acos(x);
}
double fold_exp(double x) {
    return std::exp(x);
}
double fold_floor(double x) {
    return std::floor(x);
}
double fold_ceil(double x) {
    return std::ceil(x);
}

// One single-argument maths function: its selector, precision, routine, request symbol and
// fold rule. The rounding functions (FROUND, DROUND) write no source marker of their own
// and always compile an expression argument in the working type.
struct Maths_row {
    // The key of maths_row, given by the entry functions rather than taken from the source being
    // compiled.
    std::string_view name;
    // Only whether it is below 0 matters to compile_maths_function.
    int selector; // -1 for the rounding functions
    bool twin;    // the double form
    std::string_view routine;
    std::string_view request_symbol;
    // With a null rule, a constant is loaded into the register and the routine runs in the
    // compiled program.
    Fold fold;
    // Empty when the argument is not range-checked. It stands last with a default so that rows
    // without a check can leave it out.
    std::string_view domain_message = {};
};

constexpr std::string_view asin_domain =
    "Asin domain error. Values must be within -1.0 and 1.0 only";
constexpr std::string_view acos_domain =
    "Acos domain error. Values must be within -1.0 and 1.0 only";

// The order of the rows is free, as they are found by name. A float row and its double twin share
// the fold rule but have their own routine and request symbol.
constexpr Maths_row maths_rows[] = {
    {"SIN", 0, false, "__sinf", "__SYSCOM_FSIN_REQ_", fold_sin},
    {"COS", 1, false, "__cosf", "__SYSCOM_FCOS_REQ_", fold_cos},
    {"TAN", 2, false, "__tanf", "__SYSCOM_FTAN_REQ_", fold_tan},
    {"LOG", 4, false, "__logf", "__SYSCOM_FLOG_REQ_", fold_log},
    {"SQR", 5, false, "__sqrtf", "__SYSCOM_FSQR_REQ_", fold_sqrt},
    {"LOG10", 6, false, "__log10f", "__SYSCOM_FLOG10_REQ_", fold_log10},
    {"ATAN", 7, false, "__atanf", "__SYSCOM_FATAN_REQ_", fold_atan},
    {"ASIN", 8, false, "__asinf", "__SYSCOM_FASIN_REQ_", fold_asin, asin_domain},
    {"ACOS", 9, false, "__acosf", "__SYSCOM_FACOS_REQ_", fold_acos, acos_domain},
    {"EXP", 10, false, "__expf", "__SYSCOM_FEXP_REQ_", fold_exp},
    {"FLOOR", 11, false, "__floorf", "__SYSCOM_FLOOR_REQ_", fold_floor},
    {"CEIL", 12, false, "__ceilf", "__SYSCOM_CEIL_REQ_", fold_ceil},
    {"FNEAREST", 14, false, "__nearestf", "__SYSCOM_FNEAREST_REQ_", nullptr},
    {"FROUND", -1, false, "_float__rounding_", "__SYSCOM_FROUND_REQ_", nullptr},
    {"DSIN", 0, true, "__sinl", "__SYSCOM_FSIN64_REQ_", fold_sin},
    {"DCOS", 1, true, "__cosl", "__SYSCOM_FCOS64_REQ_", fold_cos},
    {"DTAN", 2, true, "__tanl", "__SYSCOM_FTAN64_REQ_", fold_tan},
    {"DLOG", 4, true, "__logl", "__SYSCOM_FLOG64_REQ_", fold_log},
    {"DSQR", 5, true, "__sqrtl", "__SYSCOM_FSQR64_REQ_", fold_sqrt},
    {"DLOG10", 6, true, "__log10l", "__SYSCOM_FLOG1064_REQ_", fold_log10},
    {"DATAN", 7, true, "__atanl", "__SYSCOM_FATAN64_REQ_", fold_atan},
    {"DASIN", 8, true, "__asinl", "__SYSCOM_FASIN64_REQ_", fold_asin, asin_domain},
    {"DACOS", 9, true, "__acosl", "__SYSCOM_FACOS64_REQ_", fold_acos, acos_domain},
    {"DEXP", 10, true, "__expl", "__SYSCOM_FEXP64_REQ_", fold_exp},
    {"DFLOOR", 11, true, "__floorl", "__SYSCOM_FLOOR64_REQ_", fold_floor},
    {"DCEIL", 12, true, "__ceill", "__SYSCOM_CEIL64_REQ_", fold_ceil},
    {"DNEAREST", 14, true, "__nearestl", "__SYSCOM_FNEAREST64_REQ_", nullptr},
    {"DROUND", -1, true, "_double__rounding_", "__SYSCOM_DROUND_REQ_", nullptr},
};

const Maths_row& maths_row(std::string_view name) {
    for (const Maths_row& row : maths_rows)
        if (row.name == name) return row;
    // Reached by a name in the compiler's own code that has no row, not by an error in the program
    // being compiled, hence an exception and no diagnostic.
    throw std::logic_error("no maths function " + std::string(name));
}

bool refuse_inside_expression(std::uint8_t in_expression, std::int32_t count) {
    // Two operands still pass inside an expression and three are refused; outside one there is no
    // limit here.
    if (in_expression == 0 || count <= 2) return false;
    report_error_text_pass3(error_code::text,
                            "A maximum of 2 operands supported within a function when inside an "
                            "expression");
    return true;
}

// Gives the message only; the caller has to end the function itself.
void refuse_nested_inside_expression() {
    report_error_text_pass3(
        error_code::text,
        "Inline commands not supported within an inline command when inside an expression");
}

// A built-in as the argument, compiled in the working type into the register; the sign is
// applied there. False after a message.
bool load_nested_builtin(const Working_type& t, char sign, const std::string& reg) {
    // Copied, because compiling the built-in may read further items into item_text, and the
    // message below needs this name.
    const std::string name = item_text;
    if (!compile_function_source(name, t.type, reg, 0)) {
        report_error_text_pass3(error_code::text, "Incorrect use of command " + name);
        return false;
    }
    // The sign acts on the built-in's result, not on its argument: -SIN(x) negates the sine.
    if (sign == '-') t.negate(reg, reg);
    if (sign == '~') t.complement(reg, reg);
    return true;
}

// An integer array element into the register at its own width, complemented there for "~",
// converted unsigned to the working type and negated for "-"; a float element loaded in the
// working type and negated. False after a refusal.
bool load_array_operand(const Working_type& t, const Value_record& operand, char sign,
                        const std::string& reg) {
    const Type_code array = operand.type;
    const std::uint8_t element_signed = operand.is_signed ? 1 : 0;
    // A float element is converted to the working type by its own loader, so it skips the integer
    // steps below, and "~" is refused before any code is written.
    if (array == type_float_array) {
        if (sign == '~') {
            report_error_pass3(error_code::float_complement);
            return false;
        }
        load_float_array_element(element_signed, t.type, reg, 0);
        if (sign == '-') t.negate(reg, reg);
        return true;
    }
    // The last choice stands for dword arrays alone, since float arrays have returned and the
    // caller passes just the four array kinds.
    const Type_code width = array == type_byte_array   ? type_byte
                            : array == type_word_array ? type_word
                                                       : type_dword;
    load_array_element(array, width, reg, element_signed);
    // The complement must come before the conversion, while the value still has its integer width:
    // a byte element of 5 becomes 0xFA and then 250.0.
    if (sign == '~') {
        if (width == type_byte)
            complement_byte_to_byte(reg, reg, operand.is_signed, operand.is_signed);
        if (width == type_word)
            complement_word_to_word(reg, reg, operand.is_signed, operand.is_signed);
        if (width == type_dword)
            complement_dword_to_dword(reg, reg, operand.is_signed, operand.is_signed);
    }
    const Move convert = width == type_byte   ? t.from_byte
                         : width == type_word ? t.from_word
                                              : t.from_dword;
    convert(reg, reg);
    // Negated after the conversion, so an element of 5 gives -5.0 and not the 251.0 a negated byte
    // would convert to.
    if (sign == '-') t.negate(reg, reg);
    return true;
}

// The array kinds load_array_operand can load. Another type would fall to load_variable_operand's
// unsupported-type message.
bool is_array_kind(Type_code type) {
    return type == type_byte_array || type == type_word_array || type == type_dword_array ||
           type == type_float_array;
}

// What loading a resolved operand came to.
enum class Load { done, refused_go_on, refused_stop };

// An integer operand converted plainly into the working type by the sign its value holds: a
// part view's own, not its variable's.
void convert_integer_operand(const Working_type& t, const Value_record& operand,
                             const std::string& reg) {
    // Whatever is neither byte nor word is taken as a dword, so the caller must pass one of the
    // three integer types.
    const bool to_double = t.type == type_double;
    const std::string& text = operand.text;
    // A byte holding 0xFF gives -1.0 when this is true and 255.0 when it is false.
    const bool source_signed = operand.is_signed;
    if (operand.type == type_byte && to_double)
        convert_byte_to_double(text, reg, source_signed);
    else if (operand.type == type_byte)
        convert_byte_to_float(text, reg, source_signed);
    else if (operand.type == type_word && to_double)
        convert_word_to_double(text, reg, source_signed);
    else if (operand.type == type_word)
        convert_word_to_float(text, reg, source_signed);
    else if (to_double)
        convert_dword_to_double(text, reg, source_signed);
    else
        convert_dword_to_float(text, reg, source_signed);
}

// A variable or element operand into the register in the working type by its kind and sign.
// Constants are the caller's.
Load load_variable_operand(const Working_type& t, const Value_record& operand, char sign,
                           const std::string& reg) {
    const std::string& text = operand.text;
    // 0 for a plain load, 1 for "-", 2 for "~"; it picks the entry in the converter tables.
    const int s = sign_index(sign);
    switch (operand.type) {
    case type_byte:
    case type_word:
    case type_dword:
        // Prefixed integers go through apply_prefix with the operand's own sign. The result of
        // value_kind is used without a test, which relies on the case labels letting in just byte,
        // word and dword.
        if (s == 0)
            convert_integer_operand(t, operand, reg);
        else
            apply_prefix(sign, *value_kind(operand.type),
                         t.type == type_double ? Prefix_kind::float64 : Prefix_kind::float32,
                         {text, 0, reg, 0, operand.is_signed});
        return Load::done;
    case type_bit:
        // The low byte of aux is the bit's number in its variable.
        t.from_bit[s](text, static_cast<std::uint8_t>(operand.aux & 0xFF), reg);
        return Load::done;
    case type_float:
    case type_double:
        // This test has to stay ahead of the table call, as the float and double tables have no
        // entry 2.
        if (sign == '~') {
            report_error_pass3(error_code::float_complement);
            return Load::refused_stop;
        }
        (operand.type == type_float ? t.from_float : t.from_double)[s](text, reg);
        return Load::done;
    case type_byte_array:
    case type_word_array:
    case type_dword_array:
    case type_float_array:
        return load_array_operand(t, operand, sign, reg) ? Load::done : Load::refused_stop;
    case type_quoted_string:
        report_error_pass3(error_code::quoted_string_misplaced);
        // The message is out but the function goes on: the caller reads the rest of the statement
        // and writes the call, although nothing was loaded into the register.
        return Load::refused_go_on;
    default:
        report_error_text_pass3(error_code::unsupported_type, item_text);
        return Load::refused_go_on;
    }
}

// An integer constant as its signed 32-bit reading.
std::int32_t integer_constant(const std::string& text) {
    // The low 32 bits are kept and read as signed: 4294967295 becomes -1 and 2147483648 becomes
    // -2147483648.
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(constant_text_value(text, true) & 0xFFFFFFFFu));
}

// The constant's text as the rounding functions load it: a float constant as written, an
// integer one as its decimal value; "-" negates. Empty after the refusal of "~".
std::string signed_constant_text(const Value_record& constant, char sign) {
    // The empty text is the failure mark, so callers test for it before loading.
    if (sign == '~') {
        report_error_pass3(error_code::float_complement);
        return {};
    }
    std::string text = constant.type == type_int_constant
                           ? std::to_string(integer_constant(constant.text))
                           : constant.text;
    // The sign is switched in the text: "2.5" becomes "-2.5" and "-2.5" becomes "2.5". Working on
    // text also lets the integer -2147483648 turn into 2147483648, which a 32-bit negation could
    // not do.
    if (sign == '-') text = text.starts_with('-') ? text.substr(1) : "-" + text;
    return text;
}

// The value truncated toward zero into the signed integers of bits bits; a NaN or a positive
// value beyond them the largest, a negative one the smallest.
std::int64_t saturated_integer(double value, int bits) {
    // 2^31 or 2^63, both exact as a double.
    const double limit = std::ldexp(1.0, bits - 1);
    // 64 bits are handled apart because 1 shifted left by 63 is not a positive 64-bit value to
    // subtract from.
    const std::int64_t largest =
        bits == 64 ? std::numeric_limits<std::int64_t>::max() : (std::int64_t{1} << (bits - 1)) - 1;
    // Compared with the limit and not with the largest integer, as 2^63 - 1 has no exact double.
    // The tests come before the cast, which is undefined for a NaN or a value out of range.
    if (std::isnan(value) || value >= limit) return largest;
    if (value < -limit) return -largest - 1;
    // Drops the fraction: 2.9 gives 2 and -2.9 gives -2. Exactly -limit arrives here too and fits.
    return static_cast<std::int64_t>(value);
}

// A float or double destination's folded value: the text where it reads back as the value,
// else (an infinity, a NaN as the library's default NaN, -0) the pattern itself.
void load_folded_float(double value, const std::string& dest) {
    // The choice of road depends on the value as a single: 1e300 is finite as a double but
    // infinite as a float, and so takes the bit pattern.
    const auto single = static_cast<float>(value);
    if (std::isfinite(single) && !(single == 0 && std::signbit(single))) {
        const std::string text = format_general_15(static_cast<long double>(value));
        // The written text is read back and checked as well, since shortening the digits can lift
        // a value near the top of the range over it.
        if (std::isfinite(static_cast<float>(read_double_prefix(text)))) {
            load_float_constant(text, dest);
            return;
        }
    }
    // The bits go in as an integer constant: plus infinity is 0x7F800000, or 2139095040, and -0 is
    // 0x80000000, or 2147483648.
    const std::uint32_t bits =
        std::isnan(single) ? 0x7FFFFFFFu : std::bit_cast<std::uint32_t>(single);
    // Stored as a dword, so no float conversion can alter the pattern on its way into the float.
    load_dword_constant(std::to_string(bits), dest);
}

void load_folded_double(double value, const std::string& dest) {
    if (std::isfinite(value) && !(value == 0 && std::signbit(value))) {
        const std::string text = format_general_15(static_cast<long double>(value));
        // The largest finite double, 1.7976931348623157e308, rounds up at 15 digits to
        // 1.79769313486232e308, which is beyond the range. Such a value must take the pattern
        // below.
        if (std::isfinite(read_double_prefix(text))) {
            load_double_constant(text, dest);
            return;
        }
    }
    // The 64-bit counterpart of the float pattern: minus zero is 0x8000000000000000, written as
    // 9223372036854775808.
    const std::uint64_t bits =
        std::isnan(value) ? 0x7FFFFFFFFFFFFFFFu : std::bit_cast<std::uint64_t>(value);
    load_qword_constant(std::to_string(bits), dest);
}

// The folded results into the destination by its type: the integer result into the integer
// kinds (a bit takes its bit 0), the float (double) result into the floating ones.
void load_folded(const Maths_row& row, double value, std::uint8_t destination_type,
                 const std::string& dest, std::int32_t dest_bit) {
    // The float forms' float result is the value rounded to single precision.
    const double result = row.twin ? value : static_cast<double>(static_cast<float>(value));
    // The width follows the function and not the destination: a folded 3e9 becomes 2147483647 for
    // EXP but 3000000000 for DEXP, whatever is being assigned. It starts from the unrounded value.
    const std::int64_t integer = saturated_integer(value, row.twin ? 64 : 32);
    const std::string integer_text = std::to_string(integer);
    switch (destination_type) {
    case type_byte:
        load_byte_constant(integer_text, dest);
        return;
    case type_word:
    case type_word_array:
        load_word_constant(integer_text, dest);
        return;
    case type_dword:
    case type_dword_array:
        load_dword_constant(integer_text, dest);
        return;
    case type_bit:
        // Bit 0 of the truncated integer: 2.9 gives 0, and -3.0 gives 1, as a negative number is
        // taken in two's complement.
        load_bit_constant(std::to_string(integer & 1), dest, static_cast<std::uint8_t>(dest_bit));
        return;
    case type_byte_array:
        // Left in W0 for the caller to store; dest is not written here.
        load_word_constant(integer_text, w0);
        return;
    case type_float:
    case type_float_array:
        load_folded_float(result, dest);
        return;
    case type_double:
        // An infinity or NaN has no number text to go through and takes its pattern directly. A
        // float form's 0.1 is first the single 0.100000001490116..., so the double receives
        // 0.100000001490116. The copysign keeps the result's sign, that of -0 included.
        if (row.twin || !std::isfinite(result))
            load_folded_double(result, dest);
        else
            // The text of the single-precision value, read back as a double.
            load_folded_double(std::copysign(read_double_prefix(format_general_15(result)), result),
                               dest);
        return;
    default:
        report_error_text_pass3(error_code::unsupported_type, dest);
        return;
    }
}

// A constant argument folded by the row's rule into the destination.
void fold_constant(const Maths_row& row, const Value_record& constant, char sign,
                   std::uint8_t destination_type, const std::string& dest, std::int32_t dest_bit) {
    // The caller has made sure that row.fold is not null.
    double x = 0;
    if (constant.type == type_int_constant) {
        const std::int32_t v = integer_constant(constant.text);
        // Negating and complementing are done unsigned because they then wrap without overflow: ~3
        // gives -4, and negating -2147483648 gives the same number back.
        const auto u = static_cast<std::uint32_t>(v);
        x = sign == '-'   ? static_cast<std::int32_t>(0u - u)
            : sign == '~' ? static_cast<std::int32_t>(~u)
                          : v;
    } else {
        if (sign == '~') {
            report_error_pass3(error_code::float_complement);
            return;
        }
        x = read_double_prefix(constant.text);
        if (sign == '-') x = -x;
    }
    // Stays 0 after a domain error, so load_folded still has a defined value to load once the
    // message is out.
    double value = 0;
    // The bounds themselves are allowed: ASIN of 1.0 folds, 1.5 is reported.
    if (!row.domain_message.empty() && (x > 1.0 || x < -1.0))
        report_error_text_pass3(error_code::text, std::string(row.domain_message));
    else
        value = row.fold(x);
    load_folded(row, value, destination_type, dest, dest_bit);
}

// The sign a store into the destination converts by: a W register takes the signed
// conversion where the caller asks for it (with_sign); an indirect operand is stored unsigned;
// a variable converts by its own sign.
bool stores_signed(bool with_sign, std::uint8_t destination_signed, const std::string& dest) {
    // Must come before the address lookup, since the text is an indirect operand such as [W1] and
    // not a variable's name.
    if (!dest.empty() && dest[0] == '[') return false;
    const std::int32_t address = get_operand_address(dest);
    // The sixteen W registers are two bytes each, so W0 is at address 0 and W15 at 30.
    if (address >= 0 && address <= 30) return with_sign;
    return widens_by_destination_sign(destination_signed, dest);
}

// The routine's float (double) result from W0 into the destination by its type.
void store_maths_result(const Working_type& t, bool with_sign, std::uint8_t destination_signed,
                        std::uint8_t destination_type, const std::string& dest,
                        std::int32_t dest_bit) {
    const bool sign = stores_signed(with_sign, destination_signed, dest);
    switch (destination_type) {
    case type_byte:
        t.to_byte(w0, dest, sign);
        return;
    case type_word:
    case type_word_array:
        t.to_word(w0, dest, sign);
        return;
    case type_dword:
    case type_dword_array:
        t.to_dword(w0, dest, sign);
        return;
    case type_bit:
        t.to_bit(w0, dest, static_cast<std::uint8_t>(dest_bit));
        return;
    case type_byte_array:
        // Converted in place, leaving the byte in W0 for the caller. The target is a W register,
        // so with_sign applies directly and the sign worked out from dest is not used.
        t.to_byte(w0, w0, with_sign);
        return;
    case type_float:
    case type_float_array:
        t.to_float(w0, dest);
        return;
    case type_double:
        t.to_double(w0, dest);
        return;
    default:
        report_error_text_pass3(error_code::unsupported_type, dest);
        return;
    }
}

// Expects the argument in W0 already. For SIN it defines __SYSCOM_FSIN_REQ_, requests __sinf and
// calls it.
void call_maths_routine(const Maths_row& row) {
    define_request_symbol(std::string(row.request_symbol));
    declare_system_variable("_FP_FLAGS");
    request_library_routine(std::string(row.routine));
    emit_call(std::string(row.routine));
}

// The single-argument maths functions: the argument into W0 in the working type (or folded),
// the routine called, its result stored.
void compile_maths_function(const Maths_row& row, std::uint8_t in_expression,
                            std::uint8_t signed_destination, std::uint8_t destination_type,
                            const std::string& destination_name, std::int32_t destination_bit) {
    // Copied, as the name may refer to scanner text that reading the argument replaces.
    const std::string dest = destination_name;
    const Working_type& t = working_of(row.twin);
    const bool rounding = row.selector < 0;
    if (!rounding) emit_source_marker();
    const Builtin_argument argument = read_builtin_argument(in_expression, true, true, true);
    switch (argument.form) {
    case Argument_form::refused:
        return;
    case Argument_form::expression:
        if (refuse_inside_expression(in_expression, prescan_expression())) return;
        // FROUND and DROUND work their expression out in the working type even when it is all
        // integer. The others use 32-bit integers when neither flag is set, so a division in such
        // an argument loses its fraction before the conversion.
        if (rounding || has_float != 0 || has_double != 0) {
            compile_expression(t.type, w0, 0, false);
        } else {
            // An integer expression keeps its own road and is converted by its signedness.
            compile_expression(type_dword, w0, 0, false);
            // Tested after the expression is compiled, as it describes the value now in W0.
            if (expression_value_signed != 0)
                t.from_dword_signed(w0, w0);
            else
                t.from_dword(w0, w0);
        }
        break;
    case Argument_form::function:
        if (in_expression != 0) {
            refuse_nested_inside_expression();
            return;
        }
        if (!load_nested_builtin(t, argument.sign, w0)) return;
        break;
    case Argument_form::operand: {
        const Value_record& operand = argument.value;
        if (operand.type == type_int_constant || operand.type == type_float_constant) {
            // Folding leaves nothing for run time: no routine is requested or called, and the
            // result goes straight to the destination. The bracket still has to be closed before
            // returning.
            if (row.fold != nullptr) {
                fold_constant(row, operand, argument.sign, destination_type, dest, destination_bit);
                close_builtin_bracket(argument);
                return;
            }
            // Reached by the nearest and rounding functions, which have no fold rule: their
            // constant is loaded and passed to the routine.
            const std::string text = signed_constant_text(operand, argument.sign);
            if (text.empty()) return;
            t.const_load(text, w0);
            break;
        }
        // A refusal that goes on falls through, so the bracket is still closed and the call still
        // written.
        if (load_variable_operand(t, operand, argument.sign, w0) == Load::refused_stop) return;
        break;
    }
    }
    // The argument's source is finished here; what follows only writes code.
    close_builtin_bracket(argument);
    call_maths_routine(row);
    store_maths_result(t, signed_destination != 0, signed_destination, destination_type, dest,
                       destination_bit);
}

void compile_maths(std::string_view name, std::uint8_t in_expression,
                   std::uint8_t signed_destination, std::uint8_t destination_type,
                   const std::string& destination_name, std::int32_t destination_bit) {
    compile_maths_function(maths_row(name), in_expression, signed_destination, destination_type,
                           destination_name, destination_bit);
}

// The two-argument functions.
enum class Pair_kind { power, angle, split };

struct Pair_row {
    bool twin;
    // Decides how the second argument is read and whether a signed destination may ask for the
    // signed store.
    Pair_kind kind;
    std::string_view routine;   // the library's label
    std::string_view call_text; // as the call names it
    std::string_view request_symbol;
};

constexpr Pair_row pow_row{false, Pair_kind::power, "__powf", "__powf", "__SYSCOM_FPOW_REQ_"};
// The request and the call spell the label differently, which is why Pair_row keeps two texts.
constexpr Pair_row atan2_row{false, Pair_kind::angle, "__atan2f", "__Atan2f",
                             "__SYSCOM_FATAN2_REQ_"};
constexpr Pair_row modf_row{false, Pair_kind::split, "___modff", "___modff", "__SYSCOM_FMOD_REQ_"};
constexpr Pair_row dpow_row{true, Pair_kind::power, "__powl", "__powl", "__SYSCOM_FPOW64_REQ_"};
constexpr Pair_row datan2_row{true, Pair_kind::angle, "__atan2l", "__Atan2l",
                              "__SYSCOM_FATAN264_REQ_"};
constexpr Pair_row modd_row{true, Pair_kind::split, "__moddf", "__moddf", "__SYSCOM_FMOD64_REQ_"};

// The first argument kept on the stack while the second one's load may use W0 to W3.
void save_first(bool twin) {
    // Push.d stores a register pair: W0:W1 holds a whole float, while a double needs W2:W3 as
    // well.
    emit_instruction("Push.d W0");
    if (twin) emit_instruction("Push.d W2");
}

void restore_first(bool twin) {
    // Popped in the reverse order of save_first, which left W2:W3 on top of the stack.
    if (twin) emit_instruction("Pop.d W2");
    emit_instruction("Pop.d W0");
}

// The first argument into W0 in the working type; no bracket is closed. False after a
// refusal that ends the function.
bool read_first_argument(const Pair_row& row, std::uint8_t in_expression,
                         Builtin_argument& argument) {
    const Working_type& t = working_of(row.twin);
    argument = read_builtin_argument(in_expression, true, true, true);
    switch (argument.form) {
    case Argument_form::refused:
        return false;
    case Argument_form::expression:
        if (refuse_inside_expression(in_expression, prescan_expression())) return false;
        // Unlike the one-argument functions, there is no integer road: an all-integer expression
        // is worked out in float or double too.
        compile_expression(t.type, w0, 0, false);
        return true;
    case Argument_form::function:
        if (in_expression != 0) {
            refuse_nested_inside_expression();
            return false;
        }
        return load_nested_builtin(t, argument.sign, w0);
    case Argument_form::operand:
        break;
    }
    const char sign = argument.sign;
    const Value_record& operand = argument.value;
    const std::string& text = operand.text;
    // An integer constant may carry "~", which is applied as it is loaded; on a float constant
    // signed_constant_text refuses it.
    if (operand.type == type_int_constant) {
        if (sign == '-')
            t.const_negate(text, w0);
        else if (sign == '~')
            t.const_complement(text, w0);
        else
            t.const_load(text, w0);
        return true;
    }
    if (operand.type == type_float_constant) {
        const std::string signed_text = signed_constant_text(operand, sign);
        if (signed_text.empty()) return false;
        t.const_load(signed_text, w0);
        return true;
    }
    // A refusal that goes on counts as read, so the comma and the second argument are still
    // parsed.
    return load_variable_operand(t, operand, sign, w0) != Load::refused_stop;
}

// POW, ATAN2 and their twins: the second argument into W2:W3 (W4 to W7). False after a
// refusal that ends the function.
bool read_second_value(const Pair_row& row, std::uint8_t in_expression) {
    const Working_type& t = working_of(row.twin);
    const std::string reg = t.second_register;
    // Kept because the sign is skipped to look at the item behind it, yet belongs to the
    // expression if there is one.
    const int before_sign = scan_pos;
    const char c = skip_sign_char();
    const char sign = c == '-' || c == '~' ? c : ' ';
    peek_dotted_item();
    if (refuse_macro_name()) return false;
    const std::int32_t count = prescan_expression();
    if (count > 1) {
        if (refuse_inside_expression(in_expression, count)) return false;
        // Back to the sign, so that in POW(x, -a + b) the minus is compiled as part of the first
        // term.
        scan_pos = before_sign;
        // The expression's code may use W0 to W3 as working registers and would overwrite the
        // first argument there.
        save_first(row.twin);
        compile_expression(t.type, reg, 0, false);
        restore_first(row.twin);
        return true;
    }
    peek_dotted_item();
    if (item_is_quoted == 0 && item_text == "_CPROC_") {
        // Refused before anything is pushed, so no push is left without its pop.
        if (refuse_procedure_in_expression(in_expression)) return false;
        save_first(row.twin);
        Value_record result;
        const bool called = call_procedure_for_value(in_expression, result);
        const bool loaded =
            called && load_variable_operand(t, result, sign, reg) != Load::refused_stop;
        // Written even when the call or the load failed, keeping pushes and pops paired.
        restore_first(row.twin);
        return loaded;
    }
    if (item_is_quoted == 0 && is_function_keyword(item_text)) {
        if (in_expression != 0) {
            refuse_nested_inside_expression();
            return false;
        }
        // The nested function works through W0 and leaves its result there before it is moved, so
        // the first argument has to be out of the way.
        save_first(row.twin);
        const bool loaded = load_nested_builtin(t, sign, reg);
        restore_first(row.twin);
        return loaded;
    }
    read_dotted_item();
    if (item_text.empty() && item_is_quoted == 0) {
        report_error_pass3(error_code::item_missing);
        return false;
    }
    const Value_record operand = resolve_value(1, item_text);
    const std::string& text = operand.text;
    const Type_code type = operand.type;
    switch (type) {
    case type_int_constant:
        if (sign == '-')
            t.const_negate(text, reg);
        else if (sign == '~')
            t.const_complement(text, reg);
        else
            t.const_load(text, reg);
        return true;
    case type_float_constant: {
        const std::string signed_text = signed_constant_text(operand, sign);
        if (signed_text.empty()) return false;
        // True for DATAN2 alone: W0:W1 is pushed around the load of a float constant. The other
        // functions load it directly.
        const bool bracketed = row.twin && row.kind == Pair_kind::angle;
        if (bracketed) emit_instruction("Push.d W0");
        t.const_load(signed_text, reg);
        if (bracketed) emit_instruction("Pop.d W0");
        return true;
    }
    case type_quoted_string:
        report_error_pass3(error_code::quoted_string_misplaced);
        // Reported but counted as read, so the closing bracket is still parsed.
        return true;
    default:
        break;
    }
    // A plain move of the working type cannot touch W0 to W3.
    const bool plain = sign == ' ' && type == t.type;
    const bool known = type == type_byte || type == type_word || type == type_dword ||
                       type == type_bit || type == type_float || type == type_double ||
                       is_array_kind(type);
    // Nothing needs saving in these two cases: a plain move goes straight into the second
    // register, and an unknown kind only brings a message.
    if (plain || !known) return load_variable_operand(t, operand, sign, reg) != Load::refused_stop;
    // Tested before the push, as load_variable_operand would refuse it only after W0 had been
    // pushed.
    if ((type == type_float || type == type_double) && sign == '~') {
        report_error_pass3(error_code::float_complement);
        return false;
    }
    // For POW(x, n) with a word n the code is: push W0:W1, convert n into W2:W3, pop W0:W1.
    save_first(row.twin);
    const Load load = load_variable_operand(t, operand, sign, reg);
    restore_first(row.twin);
    return load != Load::refused_stop;
}

// MODF and MODD: the data address of the variable that takes the integer part into W2 (W4).
// False after a refusal that ends the function.
bool read_split_target(const Pair_row& row) {
    const Working_type& t = working_of(row.twin);
    const std::string_view width = row.twin ? "64-bit Double" : "32-bit Float";
    peek_dotted_item();
    if (!row.twin && item_is_quoted == 0 && item_text == "_CPROC_") {
        report_error_text_pass3(error_code::text, "Cannot use a procedure at this position");
        return false;
    }
    if (refuse_macro_name()) return false;
    if (item_is_quoted == 0 && is_function_keyword(item_text)) {
        report_error_pass3(error_code::inline_command_misplaced);
        return false;
    }
    if (prescan_expression() > 1) {
        report_error_text_pass3(error_code::text, "Second parameter must be a " +
                                                      std::string(width) + " variable's name");
        // Goes on after the message, with no address loaded; a wrong type below is treated the
        // same way.
        return true;
    }
    read_dotted_item();
    if (item_text.empty() && item_is_quoted == 0) {
        report_error_pass3(error_code::item_missing);
        return false;
    }
    const Value_record target = resolve_value(1, item_text);
    // The type must match exactly, since the routine writes a whole float or double at the address
    // and no conversion follows.
    if (target.type == t.type) {
        // The variable's address is loaded as a number; its present value is not read.
        const auto address = static_cast<std::uint32_t>(get_operand_address(target.text));
        load_word_constant(std::to_string(address), t.second_register);
    } else {
        report_error_text_pass3(error_code::text,
                                "Second parameter must be a " + std::string(width) + " type");
    }
    return true;
}

// The two-argument functions' store: the signed converters only for ATAN2, MODF and their
// twins into a signed scalar, never into an array.
void store_pair_result(const Pair_row& row, std::uint8_t signed_destination,
                       std::uint8_t destination_type, const std::string& dest,
                       std::int32_t dest_bit) {
    const Working_type& t = working_of(row.twin);
    // POW and DPOW never ask for the signed store into a W register. A variable still converts by
    // its own sign in stores_signed.
    const bool with_sign = row.kind != Pair_kind::power && signed_destination != 0;
    switch (destination_type) {
    case type_word_array:
    case type_dword_array:
        store_maths_result(t, false, signed_destination, destination_type, dest, dest_bit);
        return;
    case type_byte_array:
        if (row.twin)
            convert_double_to_byte_by_sign(w0, w0, false);
        else
            convert_float_to_wreg_signed(w0);
        return;
    default:
        store_maths_result(t, with_sign, signed_destination, destination_type, dest, dest_bit);
        return;
    }
}

void compile_pair_function(const Pair_row& row, std::uint8_t in_expression,
                           std::uint8_t signed_destination, std::uint8_t destination_type,
                           const std::string& destination_name, std::int32_t destination_bit) {
    const std::string dest = destination_name;
    emit_source_marker();
    declare_system_variable("_FP_FLAGS");
    // Requested before the arguments are read, so the routine stays requested even if one of them
    // is then refused.
    request_library_routine(std::string(row.routine));
    Builtin_argument argument;
    // The first argument is loaded before the comma is looked for, and its bracket stays open
    // until the second has been read.
    if (!read_first_argument(row, in_expression, argument)) return;
    if (!expect_comma()) return;
    const bool read = row.kind == Pair_kind::split ? read_split_target(row)
                                                   : read_second_value(row, in_expression);
    if (!read) return;
    close_builtin_bracket(argument);
    // By now the first argument is in W0 upwards, and the second value or the address is in the
    // second register.
    emit_call(std::string(row.call_text));
    define_request_symbol(std::string(row.request_symbol));
    store_pair_result(row, signed_destination, destination_type, dest, destination_bit);
}

} // namespace

// Defines one entry function per row of maths_rows. A name without a row still compiles and throws
// when the entry is called.
#define ZENT_MATHS_ENTRY(function, name)                                                           \
    void function(std::uint8_t in_expression, std::uint8_t signed_destination,                     \
                  std::uint8_t destination_type, const std::string& destination_name,              \
                  std::int32_t destination_bit) {                                                  \
        compile_maths(name, in_expression, signed_destination, destination_type, destination_name, \
                      destination_bit);                                                            \
    }

ZENT_MATHS_ENTRY(compile_sin, "SIN")
ZENT_MATHS_ENTRY(compile_cos, "COS")
ZENT_MATHS_ENTRY(compile_tan, "TAN")
ZENT_MATHS_ENTRY(compile_atan, "ATAN")
ZENT_MATHS_ENTRY(compile_asin, "ASIN")
ZENT_MATHS_ENTRY(compile_acos, "ACOS")
ZENT_MATHS_ENTRY(compile_log, "LOG")
ZENT_MATHS_ENTRY(compile_log10, "LOG10")
ZENT_MATHS_ENTRY(compile_exp, "EXP")
ZENT_MATHS_ENTRY(compile_sqr, "SQR")
ZENT_MATHS_ENTRY(compile_floor, "FLOOR")
ZENT_MATHS_ENTRY(compile_ceil, "CEIL")
ZENT_MATHS_ENTRY(compile_fnearest, "FNEAREST")
ZENT_MATHS_ENTRY(compile_fround, "FROUND")
ZENT_MATHS_ENTRY(compile_dsin, "DSIN")
ZENT_MATHS_ENTRY(compile_dcos, "DCOS")
ZENT_MATHS_ENTRY(compile_dtan, "DTAN")
ZENT_MATHS_ENTRY(compile_datan, "DATAN")
ZENT_MATHS_ENTRY(compile_dasin, "DASIN")
ZENT_MATHS_ENTRY(compile_dacos, "DACOS")
ZENT_MATHS_ENTRY(compile_dlog, "DLOG")
ZENT_MATHS_ENTRY(compile_dlog10, "DLOG10")
ZENT_MATHS_ENTRY(compile_dexp, "DEXP")
ZENT_MATHS_ENTRY(compile_dsqr, "DSQR")
ZENT_MATHS_ENTRY(compile_dfloor, "DFLOOR")
ZENT_MATHS_ENTRY(compile_dceil, "DCEIL")
ZENT_MATHS_ENTRY(compile_dnearest, "DNEAREST")
ZENT_MATHS_ENTRY(compile_dround, "DROUND")

#undef ZENT_MATHS_ENTRY

void compile_atan2(std::uint8_t in_expression, std::uint8_t signed_destination,
                   std::uint8_t destination_type, const std::string& destination_name,
                   std::int32_t destination_bit) {
    compile_pair_function(atan2_row, in_expression, signed_destination, destination_type,
                          destination_name, destination_bit);
}

// The fraction is the function's result and the integer part goes to the second parameter:
// MODF(3.75, whole) returns 0.75 and puts 3.0 in whole. An integer destination therefore receives
// 0.
void compile_modf(std::uint8_t in_expression, std::uint8_t signed_destination,
                  std::uint8_t destination_type, const std::string& destination_name,
                  std::int32_t destination_bit) {
    compile_pair_function(modf_row, in_expression, signed_destination, destination_type,
                          destination_name, destination_bit);
}

// Both arguments are doubles, the first in W0 to W3 and the second in W4 to W7.
void compile_datan2(std::uint8_t in_expression, std::uint8_t signed_destination,
                    std::uint8_t destination_type, const std::string& destination_name,
                    std::int32_t destination_bit) {
    compile_pair_function(datan2_row, in_expression, signed_destination, destination_type,
                          destination_name, destination_bit);
}

// Works as MODF in double precision: the second parameter must be a double variable, and a float
// one is reported.
void compile_modd(std::uint8_t in_expression, std::uint8_t signed_destination,
                  std::uint8_t destination_type, const std::string& destination_name,
                  std::int32_t destination_bit) {
    compile_pair_function(modd_row, in_expression, signed_destination, destination_type,
                          destination_name, destination_bit);
}

// Never folded: POW(2, 3) loads 2.0 into W0:W1 and 3.0 into W2:W3 and calls the routine at run
// time.
void compile_pow(std::uint8_t in_expression, std::uint8_t signed_destination,
                 std::uint8_t destination_type, const std::string& destination_name,
                 std::int32_t destination_bit) {
    compile_pair_function(pow_row, in_expression, signed_destination, destination_type,
                          destination_name, destination_bit);
}

// The double form of POW. Saving its first argument takes two pushes, as it fills W0 to W3.
void compile_dpow(std::uint8_t in_expression, std::uint8_t signed_destination,
                  std::uint8_t destination_type, const std::string& destination_name,
                  std::int32_t destination_bit) {
    compile_pair_function(dpow_row, in_expression, signed_destination, destination_type,
                          destination_name, destination_bit);
}
