#include "compiler/assign/Assignment.h"

#include "compiler/assign/Scalar_stores.h"
#include "compiler/assign/String_assignment.h"
#include "compiler/core/Array_access_table.h"
#include "compiler/core/Builtin_call_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/core/Procedure_call_table.h"
#include "compiler/expr/Array_index.h"
#include "compiler/expr/Builtin_sources.h"
#include "compiler/expr/Conversion_move.h"
#include "compiler/expr/Parser.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Keyword_codes.h"
#include "compiler/scan/Keyword_table.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Expression_scanner.h"
#include "compiler/symbols/Macro_names.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Procedure_records.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/Variable_counter.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The destination as found before the source is resolved.
struct Destination {
    Type_code type = type_none;
    std::uint8_t bit = 0;
    std::uint8_t is_signed = 0;
    std::string text;
    bool is_element = false;
    Array_index_record index;
};

// Sources whose first item is one of these go to the built-in switch before any other test,
// whatever follows them.
constexpr std::array<std::string_view, 20> listed_builtins{
    "LOOKUP", "LOOKUPL", "LOOKDOWN", "LOOKDOWNL", "LREAD8",    "LREAD16", "LREAD32",
    "LREADF", "CREAD8",  "CREAD16",  "CREAD32",   "CREADF",    "LEFT$",   "RIGHT$",
    "MID$",   "STR$",    "TRIM",     "TRIMLEFT",  "TRIMRIGHT", "LCDREAD"};

// The 8.8 conversions: no row of the built-in switch serves them; as the whole source they
// write the destination word themselves.
constexpr std::array<std::string_view, 2> expression_builtins{"FLOATTOFIX8_8", "INTTOFIX8_8"};

bool is_expression_builtin(const std::string& name) {
    for (std::string_view listed : expression_builtins)
        if (name == listed) return true;
    return false;
}

bool is_listed_builtin(const std::string& name) {
    for (std::string_view listed : listed_builtins)
        if (name == listed) return true;
    return false;
}

// The value register a built-in or macro leaves an element's value in, and the one an
// expression leaves it in.
const std::string w0_register = "WREG0";
const std::string w2_register = "WREG2";

// One array type's element store members by index kind; an expression index is a word index
// in W13.
struct Element_store_row {
    Type_code array_type;
    std::string_view num;
    std::string_view byte;
    std::string_view word;
    std::string_view bit;
};

// The value in W0 (W0:W1 for a dword or float) after a built-in or a macro.
constexpr std::array<Element_store_row, 4> value_element_stores{{
    {type_byte_array, "put_array_Bytein_ByteArray_NumIndex", "put_array_Bytein_ByteArray_ByteIndex",
     "put_array_Bytein_ByteArray_WordIndex", "put_array_Bytein_ByteArray_BitIndex"},
    {type_word_array, "put_array_Wordin_WordArray_NumIndex", "put_array_Wordin_WordArray_ByteIndex",
     "put_array_Wordin_WordArray_WordIndex", "put_array_Wordin_WordArray_BitIndex"},
    {type_dword_array, "put_array_Dwordin_DwordArray_NumIndex",
     "put_array_Dwordin_DwordArray_ByteIndex", "put_array_Dwordin_DwordArray_WordIndex",
     "put_array_Dwordin_DwordArray_BitIndex"},
    {type_float_array, "put_array_Floatin_FloatArray_NumIndex",
     "put_array_Floatin_FloatArray_ByteIndex", "put_array_Floatin_FloatArray_WordIndex",
     "put_array_Floatin_FloatArray_BitIndex"},
}};

// The value after an expression: byte and word arrays take W0 implicitly, a dword W2:W3, a
// float W0:W1.
constexpr std::array<Element_store_row, 4> expression_element_stores{{
    {type_byte_array, "put_array_WREG0in_ByteArray_NumIndex",
     "put_array_WREG0in_ByteArray_ByteIndex", "put_array_WREG0in_ByteArray_WordIndex",
     "put_array_WREG0in_ByteArray_BitIndex"},
    {type_word_array, "put_array_WREG0in_WordArray_NumIndex",
     "put_array_WREG0in_WordArray_ByteIndex", "put_array_WREG0in_WordArray_WordIndex",
     "put_array_WREG0in_WordArray_BitIndex"},
    value_element_stores[2],
    value_element_stores[3],
}};

const Element_store_row& element_store_row(const std::array<Element_store_row, 4>& table,
                                           Type_code array_type) {
    for (const Element_store_row& row : table)
        if (row.array_type == array_type) return row;
    return table.back();
}

// Only the float stores take the array's signed flag, and only the bit-index stores the
// index's bit; the WREG0 stores are given W0, where the expression left the value.
void store_element(const std::array<Element_store_row, 4>& table, const Destination& d,
                   const std::string& value) {
    const Element_store_row& row = element_store_row(table, d.type);
    Array_index_record index = d.index;
    std::string_view store = row.word;
    std::uint8_t bit = 0;
    switch (index.kind) {
    case index_constant:
        store = row.num;
        break;
    case index_byte:
        store = row.byte;
        break;
    case index_bit:
        store = row.bit;
        bit = index.bit;
        break;
    case index_expression:
        // The index's value was worked out into W13, which holds no sign of its own.
        index.text = "WREG13";
        index.is_signed = false;
        break;
    default:
        break;
    }
    const bool float_row = row.array_type == type_float_array;
    element_store_member(store, value, d.text, index.text, bit, float_row ? d.is_signed : 0,
                         d.is_signed != 0, index.is_signed);
}

// "-" or "~" applied in place to the destination, or to W0 as the element type.
void apply_sign_in_place(char prefix, Type_code type, const std::string& dest, std::uint8_t bit,
                         bool dest_signed) {
    if (prefix == '\0') return;
    if (const std::optional<Prefix_kind> kind = value_kind(type))
        apply_prefix_in_place(prefix, *kind, dest, *kind == Prefix_kind::bit ? bit : 0,
                              dest_signed);
}

void refuse_command(const std::string& name) {
    report_error_text_pass3(error_code::text, "Incorrect use of command " + name);
}

// A value that compiles itself into a destination (a built-in function or command, a user
// macro): false when it refused, its message given.
using Value_compiler =
    std::function<bool(Type_code type, const std::string& text, std::uint8_t bit)>;

// The value compiled into the destination, the sign applied to it in place; into an element
// the value goes through W0 (W13, the index of an expression, kept across it) and then into
// the element.
void compile_value_road(const Destination& d, char prefix, const Value_compiler& compile_value) {
    if (!d.is_element) {
        if (!compile_value(d.type, d.text, d.bit)) return;
        apply_sign_in_place(prefix, d.type, d.text, d.bit, d.is_signed != 0);
        check_statement_end();
        return;
    }
    const Type_code element = array_element_type(d.type);
    const bool keep_w13 = d.index.kind == index_expression;
    if (keep_w13) emit_instruction("Push.w W13");
    if (!compile_value(element, w0_register, 0)) return;
    apply_sign_in_place(prefix, element, w0_register, 0, false);
    if (keep_w13) emit_instruction("Pop.w W13");
    store_element(value_element_stores, d, w0_register);
    check_statement_end();
}

// A table read or search into an element: an index off the table (or a miss) skips the element's
// store as well, so the element stays as it was (W13, when kept, still comes off the stack).
void compile_lookup_into_element(const Destination& d, char prefix, const std::string& name) {
    const Type_code element = array_element_type(d.type);
    const bool keep_w13 = d.index.kind == index_expression;
    if (keep_w13) emit_instruction("Push.w W13");
    defer_table_read_skip(true);
    const bool compiled = compile_function_assignment(name, d.is_signed, element, w0_register, 0);
    defer_table_read_skip(false);
    if (!compiled) return;
    apply_sign_in_place(prefix, element, w0_register, 0, false);
    if (keep_w13) emit_instruction("Pop.w W13");
    store_element(value_element_stores, d, w0_register);
    if (table_read_skip_open()) {
        if (keep_w13) {
            emit_instruction("Bra 4f");
            close_table_read_skip();
            emit_instruction("Pop.w W13");
            emit_label("4");
        } else {
            close_table_read_skip();
        }
    }
    check_statement_end();
}

// A built-in function, or any other keyword used as one, as the whole source.
void compile_builtin_road(const Destination& d, char prefix, const std::string& name) {
    const int code = lookup_keyword(name);
    if (d.is_element && (code == keyword::lookup || code == keyword::lookupl ||
                         code == keyword::lookdown || code == keyword::lookdownl)) {
        compile_lookup_into_element(d, prefix, name);
        return;
    }
    compile_value_road(d, prefix, [&](Type_code type, const std::string& text, std::uint8_t bit) {
        if (compile_function_assignment(name, d.is_signed, type, text, bit)) return true;
        refuse_command(name);
        return false;
    });
}

// FLOATTOFIX8_8 or INTTOFIX8_8 into a word variable, the sign applied to the word.
void compile_fixed_point_road(const Destination& d, char prefix) {
    read_dotted_item();
    if (d.is_element || d.type != type_word) {
        report_error_text_pass3(error_code::text,
                                "Assignment variable must be a WORD sized variable");
        return;
    }
    builtin_to_fix8_8(d.text);
    if (line_has_error != 0) return;
    apply_sign_in_place(prefix, d.type, d.text, d.bit, d.is_signed != 0);
}

// A user macro whose result is the source; its name has been read. A complement of a float
// or double result is refused.
void compile_macro_road(const Destination& d, char prefix, const std::string& name) {
    compile_value_road(d, prefix, [&](Type_code type, const std::string& text, std::uint8_t bit) {
        // An element's value goes through W0, which holds no sign.
        call_macro(1, name, type, !d.is_element && d.is_signed != 0, text, bit);
        if (!d.is_element && prefix == '~' && (type == type_float || type == type_double)) {
            report_error_text_pass3(error_code::unsupported_type, "Float");
            return false;
        }
        return true;
    });
}

using Scalar_store = void (*)(char, const std::string&, std::uint8_t, std::uint8_t,
                              const std::string&, Type_code, bool, std::int32_t);

// The store of a single source into a scalar destination of the type; none for a type that
// holds no value.
Scalar_store scalar_store_for(Type_code type) {
    switch (type) {
    case type_byte:
        return assign_to_byte;
    case type_word:
        return assign_to_word;
    case type_dword:
        return assign_to_dword;
    case type_qword:
        return assign_to_qword;
    case type_float:
        return assign_to_float;
    case type_double:
        return assign_to_double;
    case type_bit:
        return assign_to_bit;
    default:
        return nullptr;
    }
}

// More than one operand: the expression compiler writes a scalar destination itself; an
// element is computed into a register first.
// operands: the count of the pre-scan made from the scan position, which the expression's
// compile takes as its own; 0 when the position has moved since.
// A scalar destination is written by the sign it holds (a view's own); the registers an
// element is computed into hold none.
void compile_expression_road(const Destination& d, std::int32_t operands) {
    const auto compile = [operands](Type_code type, const std::string& name, std::uint8_t bit,
                                    bool dest_signed) {
        if (operands > 0)
            compile_prescanned_expression(type, name, bit, operands, dest_signed);
        else
            compile_expression(type, name, bit, dest_signed);
    };
    if (!d.is_element) {
        compile(d.type, d.text, d.bit, d.is_signed != 0);
    } else if (d.type == type_dword_array) {
        compile(type_dword, w2_register, 0, false);
        store_element(expression_element_stores, d, w2_register);
    } else if (d.type == type_float_array) {
        compile(type_float, w0_register, 0, false);
        store_element(expression_element_stores, d, w0_register);
    } else {
        compile(type_word, w0_register, 0, false);
        store_element(expression_element_stores, d, w0_register);
    }
    check_statement_end();
}

// The single source operand, as its value was resolved.
void compile_direct_store(const Destination& d, const Value_record& source, char prefix) {
    if (d.is_element) {
        array_index_operand = d.index;
        switch (d.type) {
        case type_byte_array:
            element_assign_byte(d.text, d.is_signed, source, prefix);
            break;
        case type_word_array:
            element_assign_word(d.text, d.is_signed, source, prefix);
            break;
        case type_dword_array:
            element_assign_dword(d.text, d.is_signed, source, prefix);
            break;
        default:
            element_assign_float(d.text, d.is_signed, source, prefix);
            break;
        }
        check_statement_end();
        return;
    }
    const Scalar_store store = scalar_store_for(d.type);
    if (store == nullptr) {
        // Nothing can be stored in it: say so rather than compile nothing.
        report_error_text_pass3(error_code::unsupported_type, statement_word);
        return;
    }
    store(prefix, d.text, d.bit, d.is_signed, source.text, source.type, source.is_signed,
          source.aux);
    check_statement_end();
}

// Nothing but the statement end after the "=" (and its sign): said before the pre-scan, which
// would only find no value.
bool source_is_empty(const std::string& first) {
    if (!first.empty() || item_is_quoted != 0) return false;
    const int here = scan_pos;
    const char next = skip_blanks();
    scan_pos = here;
    return next == '\0' || is_statement_end_char(next);
}

// The destination just resolved: refuses what cannot be assigned and sends strings and whole
// arrays to their own compilers; true when the statement goes on to its "=".
bool find_destination(Destination& d, const Value_record& dest) {
    switch (dest.type) {
    case type_label:
        report_error_text_pass3(error_code::text, "Assignment variable cannot be a label");
        return false;
    case type_int_constant:
    case type_float_constant:
    case type_negative_constant:
    case type_complemented_constant:
        report_error_text_pass3(error_code::text, "Cannot assign a Variable to a Numeric constant");
        return false;
    case type_string:
        compile_string_assignment(dest.text, dest.aux);
        return false;
    default:
        break;
    }
    d.type = dest.type;
    d.bit = static_cast<std::uint8_t>(dest.aux & 0xFF);
    d.is_signed = dest.is_signed ? 1 : 0;
    d.text = dest.text;
    if (!is_array_type(d.type)) return true;
    const int after_name = scan_pos;
    if (skip_blanks() != '[') {
        switch (d.type) {
        case type_byte_array:
            whole_array_load_byte(dest.text, dest.aux, d.is_signed);
            break;
        case type_word_array:
            whole_array_load_word(dest.text, dest.aux, d.is_signed);
            break;
        case type_dword_array:
            whole_array_load_dword(dest.text, dest.aux, d.is_signed);
            break;
        default:
            whole_array_load_float(dest.text, dest.aux, d.is_signed);
            break;
        }
        return false;
    }
    scan_pos = after_name;
    d.index = parse_array_index(2, "WREG13");
    d.is_element = true;
    return true;
}

// From the "=" on: the source picks the road.
void compile_source(Destination& d) {
    if (skip_blanks() != '=') {
        report_error_text_pass3(error_code::text, "Assignment operator '=' missing");
        return;
    }
    ++scan_pos;
    char prefix = '\0';
    const char sign = skip_blanks();
    if (sign == '-' || sign == '~') {
        prefix = sign;
        ++scan_pos;
    }

    peek_dotted_item();
    if (resolve_value_type(0, item_text) == type_quoted_string) {
        report_error_pass3(error_code::syntax);
        return;
    }
    peek_dotted_item();
    const std::string first = item_text;
    if (is_protected_keyword(first)) {
        report_error_text_pass3(error_code::protected_keyword, first);
        return;
    }
    if (is_listed_builtin(first)) {
        compile_builtin_road(d, prefix, first);
        return;
    }
    if (is_expression_builtin(first)) {
        compile_fixed_point_road(d, prefix);
        return;
    }
    if (find_macro(0, first)) {
        read_item();
        compile_macro_road(d, prefix, first);
        return;
    }
    if (source_is_empty(first)) {
        report_error_pass3(error_code::item_missing);
        return;
    }
    if (const std::int32_t operands = prescan_expression(); operands > 1) {
        // A sign read before the pre-scan belongs to the expression: it is scanned again.
        if (prefix != '\0') --scan_pos;
        compile_expression_road(d, prefix != '\0' ? 0 : operands);
        return;
    }
    if (lookup_keyword(first) >= 0) {
        compile_builtin_road(d, prefix, first);
        return;
    }
    Value_record source;
    if (first == "_CPROC_") {
        if (!call_procedure_for_value(0, source)) return;
    } else {
        read_dotted_item();
        if (item_text.empty()) {
            report_error_pass3(error_code::item_missing);
            return;
        }
        source = resolve_value(1, item_text);
        if (source.type == type_int_constant && is_wide_decimal(item_text))
            source.text = item_text; // its whole value for a float or a double
    }
    compile_direct_store(d, source, prefix);
}

// The destination just resolved is a BYREF parameter of the procedure being compiled: it
// holds the caller's variable's address, so storing into it moves the address and leaves the
// variable as it was, which is seldom what the line means. A BYREF result holds an address
// that the body is meant to set, and says nothing.
bool destination_is_by_reference_parameter(const Value_record& dest) {
    if (inside_procedure != 1 || dest.by_ref == 0 || dest.local == 0) return false;
    const Procedure_params params = get_procedure_params(current_procedure_name);
    for (std::size_t i = 0; i < params.param_count; ++i)
        if (params.param_by_ref[i] != 0 && params.param_names[i] == dest.name) return true;
    return false;
}

} // namespace

void compile_assignment() {
    emit_source_marker();
    if (is_protected_keyword(statement_word)) {
        report_error_text_pass3(error_code::protected_keyword, statement_word);
    } else {
        const Value_record dest = resolve_value(1, statement_word);
        if (destination_is_by_reference_parameter(dest))
            report_warning_pass3(warning_code::text,
                                 "ByRef parameter " + statement_word +
                                     " holds the address of the caller's variable: this "
                                     "assignment changes the address, not the variable (write "
                                     "the variable through it with Ptr8, Ptr16 or Ptr32)");
        Destination d;
        if (find_destination(d, dest)) compile_source(d);
    }
    if (skip_blanks() == '=') report_error_pass3(error_code::syntax);
}
