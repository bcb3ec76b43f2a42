#include "compiler/board/Swap_set_clear.h"

#include "compiler/arrays/Array_element_dispatch.h"
#include "compiler/builtins/Builtin_arguments.h"
#include "compiler/core/Device_file.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Pin_masks.h"
#include "compiler/emit/Swap_helpers.h"
#include "compiler/io/Pin_operands.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/procedures/Macros.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/Symbol_table.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

namespace {

// A repeated store covers at most this many units in one round.
constexpr std::uint64_t max_repeat_units = 16384;

// A resolved operand of SWAP, SET or CLEAR.
struct Operand {
    Type_code type = type_none;
    std::string item; // as read, for messages
    std::string text; // as the generators take it
    std::uint8_t bit = 0;
    std::uint32_t aux = 0;  // element count, or a string's bytes with its terminator
    bool is_signed = false; // as the value holds it (a view's own)
};

// Peeks the operand: a user macro there is refused (reported).
bool macro_refused() {
    peek_dotted_item();
    return refuse_macro_name();
}

// The operand read and resolved; nullopt for an empty one (nothing reported).
std::optional<Operand> read_operand() {
    read_dotted_item();
    if (item_text.empty() && item_is_quoted == 0) return std::nullopt;
    Operand operand;
    operand.item = item_text;
    const Value_record value = resolve_value(1, item_text);
    operand.type = value.type;
    operand.text = value.text;
    operand.bit = static_cast<std::uint8_t>(value.aux & 0xFF);
    operand.aux = static_cast<std::uint32_t>(value.aux);
    operand.is_signed = value.is_signed;
    return operand;
}

// ---- SWAP ----

enum class Swap_kind { byte, word, dword, bit, single, twin, none };

Swap_kind swap_kind_of(Type_code type) {
    switch (type) {
    case type_byte:
        return Swap_kind::byte;
    case type_word:
        return Swap_kind::word;
    case type_dword:
        return Swap_kind::dword;
    case type_bit:
        return Swap_kind::bit;
    case type_float:
        return Swap_kind::single;
    case type_double:
        return Swap_kind::twin;
    default:
        return Swap_kind::none;
    }
}

// An operand SWAP can exchange: a constant has no storage (its text would be taken as a
// register), and arrays, strings and labels are no scalars. False after the refusal.
bool swap_operand_accepted(const std::optional<Operand>& operand) {
    if (!operand) {
        report_error_pass3(error_code::item_missing);
        return false;
    }
    if (swap_kind_of(operand->type) == Swap_kind::none) {
        report_error_text_pass3(error_code::unsupported_type, operand->item);
        return false;
    }
    return true;
}

// The integer exchanges by (first, second) kind.
void emit_integer_swap(const Operand& a, Swap_kind ka, const Operand& b, Swap_kind kb) {
    using K = Swap_kind;
    switch (ka) {
    case K::byte:
        if (kb == K::byte) emit_swap_byte_byte(a.text, b.text);
        if (kb == K::word) emit_swap_byte_word(a.text, a.is_signed, b.text, b.is_signed);
        if (kb == K::dword) emit_swap_byte_dword(a.text, a.is_signed, b.text, b.is_signed);
        if (kb == K::bit) emit_swap_byte_bit(a.text, b.text, b.bit);
        break;
    case K::word:
        if (kb == K::byte) emit_swap_word_byte(a.text, a.is_signed, b.text, b.is_signed);
        if (kb == K::word) emit_swap_word_word(a.text, b.text);
        if (kb == K::dword) emit_swap_word_dword(a.text, a.is_signed, b.text, b.is_signed);
        if (kb == K::bit) emit_swap_word_bit(a.text, b.text, b.bit);
        break;
    case K::dword:
        if (kb == K::byte) emit_swap_dword_byte(a.text, a.is_signed, b.text, b.is_signed);
        if (kb == K::word) emit_swap_dword_word(a.text, a.is_signed, b.text, b.is_signed);
        if (kb == K::dword) emit_swap_dword_dword(a.text, b.text);
        if (kb == K::bit) emit_swap_dword_bit(a.text, b.text, b.bit);
        break;
    case K::bit:
        if (kb == K::byte) emit_swap_bit_byte(a.text, a.bit, b.text);
        if (kb == K::word) emit_swap_bit_word(a.text, a.bit, b.text);
        if (kb == K::dword) emit_swap_bit_dword(a.text, a.bit, b.text);
        if (kb == K::bit) emit_swap_bit_bit(a.text, a.bit, b.text, b.bit);
        break;
    default:
        break;
    }
}

// Writes the exchange of the two operands, or refuses a float or double paired with a kind
// it cannot be exchanged with. A float and a dword exchange their bit patterns, in either
// order.
void emit_swap(const Operand& a, const Operand& b) {
    using K = Swap_kind;
    const K ka = swap_kind_of(a.type);
    const K kb = swap_kind_of(b.type);
    const bool floats = (ka == K::single && (kb == K::single || kb == K::dword)) ||
                        (ka == K::dword && kb == K::single);
    if (floats) {
        emit_swap_dword_dword_2(a.text, b.text);
        return;
    }
    if (ka == K::twin && kb == K::twin) {
        emit_swap_double_double(a.text, b.text);
        return;
    }
    if (ka == K::single || (ka != K::twin && kb == K::single)) {
        report_error_text_pass3(error_code::unsupported_type, "Float");
        return;
    }
    if (ka == K::twin || kb == K::twin) {
        report_error_text_pass3(error_code::unsupported_type, "Double");
        return;
    }
    emit_integer_swap(a, ka, b, kb);
}

// ---- SET and CLEAR ----

// The values one statement writes.
struct Fill_values {
    bool set;
    const char* integer8;
    const char* integer16;
    const char* integer32;
    const char* integer64;
    const char* single;
    const char* twin;
    const char* bit;
    const char* fill; // the instruction that puts the fill value in W0
};

constexpr Fill_values set_values{true,
                                 "255",
                                 "65535",
                                 "4294967295",
                                 "18446744073709551615",
                                 "4294967295",
                                 "18446744073709551615",
                                 "1",
                                 "Setm.w W0"};
constexpr Fill_values clear_values{false, "0", "0", "0", "0", "0", "0", "0", "Clr.w W0"};

// Stores W0 through W1 into units units (bytes or words), in rounds the repeat count can
// hold.
void emit_repeated_store(std::uint64_t units, bool bytes) {
    while (units > 0) {
        const std::uint64_t round = std::min(units, max_repeat_units);
        emit_instruction("Repeat #" + std::to_string(round - 1));
        emit_instruction(bytes ? "Mov.b W0,[W1++]" : "Mov.w W0,[W1++]");
        units -= round;
    }
}

// A whole array or string: units stores from its first byte.
void emit_operand_fill(const Fill_values& values, const Operand& operand, std::uint64_t units,
                       bool bytes) {
    emit_instruction(values.fill);
    load_immediate_to_word(operand.text, "WREG1");
    emit_repeated_store(units, bytes);
}

// The bytes from start to end filled from W0 (already loaded).
void emit_range_fill(std::uint64_t start, std::uint64_t end) {
    if (end <= start) return;
    load_immediate_to_word(std::to_string(start), "WREG1");
    const std::uint64_t bytes = end - start;
    emit_repeated_store(bytes / 2, false);
    if (bytes % 2 != 0) emit_instruction("Mov.b W0,[W1++]");
}

// Every byte of RAM outside the stack, wherever the stack lies, so a return address on it
// survives.
void emit_whole_ram_fill(const Fill_values& values) {
    emit_instruction(values.fill);
    const std::uint64_t ram_end = std::uint64_t{ram_start} + ram_amount;
    const std::uint64_t low_stack = std::clamp<std::uint64_t>(stack_start, ram_start, ram_end);
    const std::uint64_t high_stack =
        std::clamp<std::uint64_t>(std::uint64_t{stack_start} + stack_size, low_stack, ram_end);
    emit_range_fill(ram_start, low_stack);
    emit_range_fill(high_stack, ram_end);
}

// The element named at the scan position (after the array's name).
void store_element(const Fill_values& values, const Operand& operand) {
    switch (operand.type) {
    case type_byte_array:
        store_byte_array_element(operand.text, type_int_constant, values.integer8, 0);
        break;
    case type_word_array:
        store_word_array_element(operand.text, type_int_constant, values.integer16, 0);
        break;
    default:
        // A float element's 32 bits are written as a dword's.
        store_dword_array_element(operand.text, type_int_constant, values.integer32, 0);
        break;
    }
}

void fill_array(const Fill_values& values, const Operand& operand) {
    const int after_name = scan_pos;
    const bool element = skip_blanks() == '[';
    scan_pos = after_name;
    if (element) {
        store_element(values, operand);
        return;
    }
    const std::uint64_t n = operand.aux;
    switch (operand.type) {
    case type_byte_array:
        emit_operand_fill(values, operand, n, true);
        break;
    case type_word_array:
        emit_operand_fill(values, operand, n, false);
        break;
    default:
        emit_operand_fill(values, operand, 2 * n, false);
        break;
    }
}

// A pin number: its latch bit.
void write_pin(const Fill_values& values, const Operand& operand) {
    const std::uint32_t pin = parse_integer_literal(operand.item);
    if (const std::optional<Constant_pin> p = constant_pin_port_bit(pin))
        load_bit_constant(values.bit, std::string("LAT") + p->port, p->bit);
}

void compile_fill(const Fill_values& values) {
    emit_source_marker();
    if (macro_refused() || refuse_signed_operand()) return;
    const std::optional<Operand> read = read_operand();
    if (!read) {
        emit_whole_ram_fill(values);
        check_statement_end();
        return;
    }
    const Operand& operand = *read;
    switch (operand.type) {
    case type_quoted_string:
        report_error_pass3(error_code::quoted_string_misplaced);
        return;
    case type_byte_array:
    case type_word_array:
    case type_dword_array:
    case type_float_array:
        fill_array(values, operand);
        break;
    case type_string:
        // Its characters: the terminator after them stays, so the string keeps its end.
        emit_operand_fill(values, operand, operand.aux > 0 ? operand.aux - 1 : 0, true);
        break;
    case type_byte:
        load_byte_constant(values.integer8, operand.text);
        break;
    case type_word:
        load_word_constant(values.integer16, operand.text);
        break;
    case type_dword:
        load_dword_constant(values.integer32, operand.text);
        break;
    case type_qword:
        load_qword_constant(values.integer64, operand.text);
        break;
    case type_float:
        load_float_constant(values.single, operand.text);
        break;
    case type_double:
        load_double_constant(values.twin, operand.text);
        break;
    case type_bit:
        load_bit_constant(values.bit, operand.text, operand.bit);
        break;
    case type_int_constant:
        write_pin(values, operand);
        break;
    default:
        report_error_text_pass3(error_code::unsupported_type, operand.item);
        return;
    }
    check_statement_end();
}

} // namespace

void compile_swap() {
    emit_source_marker();
    if (macro_refused() || refuse_signed_operand()) return;
    const std::optional<Operand> first = read_operand();
    if (!swap_operand_accepted(first)) return;
    if (!expect_comma()) return;
    if (macro_refused() || refuse_signed_operand()) return;
    const std::optional<Operand> second = read_operand();
    if (!swap_operand_accepted(second)) return;
    emit_swap(*first, *second);
    check_statement_end();
}

void compile_set() {
    compile_fill(set_values);
}

void compile_clear() {
    compile_fill(clear_values);
}
