#include "compiler/builtins/Seed_random_inkey.h"

#include "compiler/arrays/Array_element_dispatch.h"
#include "compiler/builtins/Builtin_arguments.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/expr/Array_index.h"
#include "compiler/expr/Operand_loader.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/System_variables.h"

#include <optional>

namespace {

// The generator's state, advanced by the routine and set by SEED.
const std::string random_state = "PP__RND";
const std::string w0 = "WREG0";
// An expression index is formed before the call, in a register the routine leaves alone.
const std::string index_register = "WREG13";

// The destinations RANDOM stores into: the array kinds take their element's store.
bool random_serves(std::uint8_t type) {
    switch (type) {
    case type_byte:
    case type_word:
    case type_dword:
    case type_bit:
    case type_float:
    case type_double:
    case type_byte_array:
    case type_word_array:
    case type_dword_array:
        return true;
    default:
        return false;
    }
}

// The variable named after the statement RANDOM, resolved before the call so that an index
// expression is compiled while W0 holds nothing yet.
struct Random_target {
    Type_code type = type_none;
    std::string name; // as written, for a refusal
    std::string text;
    std::uint8_t bit = 0;
    bool is_signed = false;
    bool is_element = false;
    Array_index_record index;
};

// Nothing but the statement's end after the keyword.
bool nothing_follows() {
    const int here = scan_pos;
    const char next = skip_blanks();
    scan_pos = here;
    return next == '\0' || is_statement_end_char(next);
}

std::optional<Random_target> read_random_target() {
    if (nothing_follows()) {
        report_error_pass3(error_code::item_missing);
        return std::nullopt;
    }
    read_dotted_item();
    if (item_text.empty() && item_is_quoted == 0) {
        report_error_pass3(error_code::item_missing);
        return std::nullopt;
    }
    const Value_record value = resolve_value(1, item_text);
    Random_target t;
    t.name = item_text;
    t.type = value.type;
    t.bit = static_cast<std::uint8_t>(value.aux & 0xFF);
    t.text = value.text;
    t.is_signed = value.is_signed;
    if (is_array_type(t.type)) {
        const int after_name = scan_pos;
        if (skip_blanks() == '[') {
            scan_pos = after_name;
            t.index = parse_array_index(2, index_register);
            t.is_element = true;
        } else {
            scan_pos = after_name;
        }
    }
    return t;
}

// W0 into the element read with the target: a byte into a byte array, the word (zero-extended
// into a dword array) otherwise.
void store_into_element(const Random_target& t) {
    using array_dispatch::Store_kind;
    using array_steps::Array_kind;
    const array_dispatch::Member_index index =
        array_dispatch::member_index(t.index, index_register);
    const Array_kind array = t.type == type_byte_array   ? Array_kind::byte
                             : t.type == type_word_array ? Array_kind::word
                                                         : Array_kind::dword;
    const Store_kind kind = array == Array_kind::byte ? Store_kind::byte : Store_kind::word;
    // The random word in W0 has no sign of its own.
    array_dispatch::call_store_member(array, kind, w0, 0, t.text, index, 0, {t.is_signed, false});
}

// The statement RANDOM <variable>: the element stores for an element, the common store for a
// scalar; a whole array, a float array element or anything else that holds no number is
// refused by its name.
void store_into_target(const Random_target& t) {
    const bool element_store =
        t.is_element &&
        (t.type == type_byte_array || t.type == type_word_array || t.type == type_dword_array);
    if (element_store) {
        store_into_element(t);
        return;
    }
    if (t.is_element || is_array_type(t.type) || !random_serves(t.type)) {
        report_error_text_pass3(error_code::unsupported_type, t.name);
        return;
    }
    store_builtin_result(Builtin_result::word, t.is_signed ? 1 : 0, t.type, t.text, t.bit);
}

} // namespace

void compile_seed() {
    emit_source_marker();
    declare_system_variable(random_state);
    if (load_operand(type_word, random_state, 0)) check_statement_end();
}

void compile_random(std::uint8_t in_expression, std::uint8_t signed_destination,
                    std::uint8_t destination_type, const std::string& destination_name,
                    std::int32_t destination_bit) {
    // Copied: the name may live in scanner state that resolving the target replaces.
    const std::string dest = destination_name;
    emit_source_marker();
    define_request_symbol(request_symbol_name("RANDOM"));
    request_library_routine("__rand_16_");
    declare_system_variable(random_state);

    std::optional<Random_target> target;
    if (in_expression == 0) {
        target = read_random_target();
        if (!target) return;
    }
    emit_call("__rand_16_");
    skip_blanks();
    if (target) {
        store_into_target(*target);
        check_statement_end();
    } else if (random_serves(destination_type)) {
        store_builtin_result(Builtin_result::word, signed_destination, destination_type, dest,
                             destination_bit);
    } else {
        report_error_text_pass3(error_code::unsupported_type, item_text);
    }
}

void compile_inkey(std::uint8_t destination_type, std::uint8_t signed_destination,
                   const std::string& destination_name, std::int32_t destination_bit) {
    const std::string dest = destination_name;
    define_request_symbol(request_symbol_name("INKEY"));
    emit_source_marker();
    request_library_routine("__inkey__");
    emit_call("__inkey__");
    store_builtin_result(Builtin_result::word, signed_destination, destination_type, dest,
                         destination_bit);
    skip_blanks();
}
