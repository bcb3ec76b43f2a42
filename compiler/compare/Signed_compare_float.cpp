#include "compiler/compare/Signed_compare_float.h"

#include "compiler/compare/Compare_conventions.h"
#include "compiler/compare/Compare_difference.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/library/Library_routine_table.h"
#include "compiler/shell/Compile_state.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace signed_compare {
namespace {

constexpr int first_pair = 0;  // W0:W1, "WREG0"
constexpr int second_pair = 2; // W2:W3, "WREG2"

unsigned pair_registers(int pair) {
    return 3u << pair;
}

enum class Load_form : std::uint8_t { float_move, conversion, constant };

struct Float_load {
    Load_form form;
    int pair;
    std::string text;
    Compare_kind kind = Compare_kind::fl;
    std::uint8_t bit = 0;
};

Float_load load_of(Compare_kind kind, const std::string& text, std::uint8_t bit, int pair) {
    switch (kind) {
    case Compare_kind::fl:
        return {Load_form::float_move, pair, text};
    case Compare_kind::nm:
        return {Load_form::constant, pair, text};
    default:
        return {Load_form::conversion, pair, text, kind, bit};
    }
}

// The registers an operand of that many words stands in, or points through.
unsigned operand_registers(const std::string& text, int words) {
    const Operand_class c = classify_compare_operand(text);
    if (c.place == Operand_place::indirect) return registers_read(word_value(text));
    if (c.place != Operand_place::wreg) return 0;
    return (words == 2 ? 3u : 1u) << c.wreg;
}

unsigned registers_needed(const Float_load& load) {
    switch (load.form) {
    case Load_form::float_move:
        return operand_registers(load.text, 2);
    case Load_form::conversion:
        return operand_registers(load.text, load.kind == Compare_kind::dw ? 2 : 1);
    case Load_form::constant:
        return 0;
    }
    return 0;
}

// A conversion works in W0:W1 (its routine keeps the other registers) and is then copied to
// its pair; the other forms write their pair only.
unsigned registers_written(const Float_load& load) {
    if (load.form == Load_form::conversion)
        return pair_registers(first_pair) | pair_registers(load.pair);
    return pair_registers(load.pair);
}

// The second load reads nothing the first overwrote, and leaves the first's pair alone.
bool safe_order(const Float_load& first, const Float_load& second) {
    return (registers_written(first) & registers_needed(second)) == 0 &&
           (registers_written(second) & pair_registers(first.pair)) == 0;
}

void write_load(const Float_load& load) {
    const std::string pair = "WREG" + std::to_string(load.pair);
    switch (load.form) {
    case Load_form::float_move:
        move_float_to_float(load.text, pair);
        return;
    case Load_form::constant:
        load_float_constant(load.text, pair);
        return;
    case Load_form::conversion:
        break;
    }
    switch (load.kind) {
    case Compare_kind::bt:
        convert_byte_to_float_signed(load.text, pair);
        return;
    case Compare_kind::wd:
        convert_word_to_float_signed(load.text, pair);
        return;
    case Compare_kind::dw:
        convert_dword_to_float_signed(load.text, pair);
        return;
    case Compare_kind::bi:
        convert_bit_to_float(load.text, load.bit, pair);
        return;
    default:
        throw std::logic_error("a signed float compare converts a byte, word, dword or bit");
    }
}

// The right operand first, then the left, unless that would overwrite an operand not yet
// read or the first's result; then the other way round. When neither order keeps both (a
// float held in the registers that the other load needs), that float waits on the stack.
void place_operands(const Float_load& first, const Float_load& second) {
    if (current_pass != 4 || safe_order(first, second)) {
        // Before pass 4 nothing is written, but the converters set their routines' flags.
        write_load(first);
        write_load(second);
        return;
    }
    if (safe_order(second, first)) {
        write_load(second);
        write_load(first);
        return;
    }
    const bool second_waits = second.form == Load_form::float_move && registers_needed(second) != 0;
    const Float_load& waiting = second_waits ? second : first;
    const Float_load& other = second_waits ? first : second;
    if (waiting.form != Load_form::float_move)
        throw std::logic_error("no order of the signed float compare's loads keeps both operands");
    move_float_to_float(waiting.text, "[W15++]");
    write_load(other);
    move_float_to_float("[--W15]", "WREG" + std::to_string(waiting.pair));
}

} // namespace

void call_float_value_routine(std::string_view routine, Compare_kind left, Compare_kind right,
                              const Member_arguments& a, bool left_in_w2) {
    const std::string entry(routine);
    request_library_routine(entry);
    const Float_load l = load_of(left, a.left, a.left_bit, left_in_w2 ? second_pair : first_pair);
    const Float_load r =
        load_of(right, a.right, a.right_bit, left_in_w2 ? first_pair : second_pair);
    if (left_in_w2)
        place_operands(l, r);
    else
        place_operands(r, l);
    emit_call(entry);
}

} // namespace signed_compare
