/*
 * Emits the code that carries a value from one operand into another of the same or a different
 * kind, with a minus or complement applied on the way. convert_move is the entry: it reads the
 * sign at the scan position, maps both type codes to kinds with value_kind, and picks one cell
 * from a matrix of six kinds by six. Where a cell has a signed mover, the value is converted first
 * and the prefix then runs over the destination; elsewhere the prefix member for the pair replaces
 * the mover. Array elements bypass the matrix and have their own loaders. Both routes use
 * apply_prefix, which looks the pair up among the prefix generators.
 */
#include "compiler/expr/Conversion_move.h"

#include "compiler/core/Array_access_table.h"
#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Operand_resolution.h"

#include <array>

namespace {

using K = Prefix_kind;
using Mover = void (*)(const Prefix_operands&);

// One cell of the matrix. A cell with a signed mover widens or converts with the unsigned
// mover unless either side is signed, and then applies the prefix to the destination in
// place; a cell without one calls the prefix's member of the same two kinds instead of the
// mover.
struct Move_cell {
    K source;
    K dest;
    // Used when neither side is signed, and by move_value whatever the signs are.
    Mover plain;
    // Null is a meaningful value here: convert_move tests it to decide whether the prefix replaces
    // the mover or follows it.
    Mover signed_form = nullptr;
};

using Ops = const Prefix_operands&;

// The source's sign as its value holds it (a part view's own).
bool source_sign(Ops o) {
    return o.source_signed;
}

// clang-format off
const std::array<Move_cell, 36> move_cells = {{
    {K::byte, K::byte, [](Ops o) { move_byte_to_byte(o.source, o.dest); }},
    {K::byte, K::word, [](Ops o) { move_byte_to_word(o.source, o.dest, {source_sign(o), o.dest_signed}); },
                       [](Ops o) { move_byte_to_word_signed(o.source, o.dest, source_sign(o)); }},
    {K::byte, K::dword, [](Ops o) { move_byte_to_dword(o.source, o.dest, {source_sign(o), o.dest_signed}); },
                        [](Ops o) { move_byte_to_dword_signed(o.source, o.dest, source_sign(o)); }},
    {K::byte, K::bit, [](Ops o) { move_byte_to_bit(o.source, o.dest, o.dest_bit); }},
    {K::byte, K::float32, [](Ops o) { convert_byte_to_float(o.source, o.dest, source_sign(o)); },
                          [](Ops o) { convert_byte_to_float_signed(o.source, o.dest, held_sign(o.source, o.source_signed) != false); }},
    {K::byte, K::float64, [](Ops o) { convert_byte_to_double(o.source, o.dest, source_sign(o)); },
                          [](Ops o) { convert_byte_to_double_signed(o.source, o.dest, held_sign(o.source, o.source_signed) != false); }},

    {K::word, K::byte, [](Ops o) { move_word_to_byte(o.source, o.dest); }},
    {K::word, K::word, [](Ops o) { move_word_to_word(o.source, o.dest); }},
    {K::word, K::dword, [](Ops o) { move_word_to_dword(o.source, o.dest, {source_sign(o), o.dest_signed}); },
                        [](Ops o) { move_word_to_dword_signed(o.source, o.dest, source_sign(o)); }},
    {K::word, K::bit, [](Ops o) { move_word_to_bit(o.source, o.dest, o.dest_bit); }},
    {K::word, K::float32, [](Ops o) { convert_word_to_float(o.source, o.dest, source_sign(o)); },
                          [](Ops o) { convert_word_to_float_signed(o.source, o.dest, held_sign(o.source, o.source_signed) != false); }},
    {K::word, K::float64, [](Ops o) { convert_word_to_double(o.source, o.dest, source_sign(o)); },
                          [](Ops o) { convert_word_to_double_signed(o.source, o.dest, held_sign(o.source, o.source_signed) != false); }},

    {K::dword, K::byte, [](Ops o) { move_dword_to_byte(o.source, o.dest); }},
    {K::dword, K::word, [](Ops o) { move_dword_to_word(o.source, o.dest); }},
    {K::dword, K::dword, [](Ops o) { move_dword_to_dword(o.source, o.dest); }},
    {K::dword, K::bit, [](Ops o) { move_dword_to_bit(o.source, o.dest, o.dest_bit); }},
    {K::dword, K::float32, [](Ops o) { convert_dword_to_float(o.source, o.dest, source_sign(o)); },
                           [](Ops o) { convert_dword_to_float_signed(o.source, o.dest, held_sign(o.source, o.source_signed) != false); }},
    {K::dword, K::float64, [](Ops o) { convert_dword_to_double(o.source, o.dest, source_sign(o)); },
                           [](Ops o) { convert_dword_to_double_signed(o.source, o.dest, held_sign(o.source, o.source_signed) != false); }},

    {K::bit, K::byte, [](Ops o) { move_bit_to_byte(o.source, o.source_bit, o.dest); }},
    {K::bit, K::word, [](Ops o) { move_bit_to_word(o.source, o.source_bit, o.dest); }},
    {K::bit, K::dword, [](Ops o) { move_bit_to_dword(o.source, o.source_bit, o.dest); }},
    {K::bit, K::bit,
     [](Ops o) { move_bit_to_bit(o.source, o.source_bit, o.dest, o.dest_bit); }},
    {K::bit, K::float32, [](Ops o) { convert_bit_to_float(o.source, o.source_bit, o.dest); }},
    {K::bit, K::float64, [](Ops o) { convert_bit_to_double(o.source, o.source_bit, o.dest); }},

    {K::float32, K::byte, [](Ops o) { convert_float_to_byte_by_sign(o.source, o.dest, o.dest_signed); },
                          [](Ops o) { convert_float_to_byte_signed(o.source, o.dest, o.dest_signed); }},
    {K::float32, K::word, [](Ops o) { convert_float_to_word_by_sign(o.source, o.dest, o.dest_signed); },
                          [](Ops o) { convert_float_to_word_signed(o.source, o.dest, o.dest_signed); }},
    {K::float32, K::dword, [](Ops o) { convert_float_to_dword_by_sign(o.source, o.dest, o.dest_signed); },
                           [](Ops o) { convert_float_to_dword_signed(o.source, o.dest, o.dest_signed); }},
    {K::float32, K::bit, [](Ops o) { convert_float_to_bit(o.source, o.dest, o.dest_bit); }},
    {K::float32, K::float32, [](Ops o) { move_float_to_float(o.source, o.dest); }},
    {K::float32, K::float64, [](Ops o) { convert_float_to_double(o.source, o.dest); }},

    {K::float64, K::byte, [](Ops o) { convert_double_to_byte_by_sign(o.source, o.dest, o.dest_signed); },
                          [](Ops o) { convert_double_to_byte_signed(o.source, o.dest, o.dest_signed); }},
    {K::float64, K::word, [](Ops o) { convert_double_to_word_by_sign(o.source, o.dest, o.dest_signed); },
                          [](Ops o) { convert_double_to_word_signed(o.source, o.dest, o.dest_signed); }},
    {K::float64, K::dword, [](Ops o) { convert_double_to_dword_by_sign(o.source, o.dest, o.dest_signed); },
                           [](Ops o) { convert_double_to_dword_signed(o.source, o.dest, o.dest_signed); }},
    {K::float64, K::bit, [](Ops o) { convert_double_to_bit(o.source, o.dest, o.dest_bit); }},
    {K::float64, K::float32, [](Ops o) { convert_double_to_float(o.source, o.dest); }},
    {K::float64, K::float64, [](Ops o) { move_double_to_double(o.source, o.dest); }},
}};
// clang-format on

const Move_cell& cell_for(K source, K dest) {
    // A linear search by the pair of kinds, so the order of the cells carries no meaning for a
    // pair that is present.
    for (const Move_cell& cell : move_cells)
        if (cell.source == source && cell.dest == dest) return cell;
    return move_cells[0]; // not reached: the six kinds fill the matrix
}

// The element of the array named by the current item into the destination.
void load_element(Type_code array_type, std::uint8_t dst_signed, Type_code dst_type,
                  const std::string& dst_name, std::int32_t dst_bit) {
    // A bit number belongs to a bit destination only; for any other type the loaders get 0,
    // whatever the caller passed.
    const std::int32_t bit = dst_type == type_bit ? dst_bit : 0;
    switch (array_type) {
    case type_byte_array:
        element_load_byte(dst_type, dst_name, bit);
        return;
    case type_word_array:
        element_load_word(dst_type, dst_name, bit);
        return;
    case type_dword_array:
        element_load_dword(dst_type, dst_name, bit);
        return;
    // Any array type other than byte, word and dword ends here, and only this loader is told the
    // sign of the destination.
    default:
        element_load_float(dst_signed, dst_type, dst_name, bit);
        return;
    }
}

// The constant false lets convert_move report and leave in one statement.
bool refuse(const std::string& text) {
    report_error_text_pass3(error_code::unsupported_type, text);
    return false;
}

// Keeps the low eight bits, so a bit number of 3 stays 3 and -1 becomes 255.
std::uint8_t low_byte(std::int32_t bit) {
    return static_cast<std::uint8_t>(bit & 0xFF);
}

} // namespace

// Array types have no kind of their own and give nullopt like any other unlisted type, which is
// why convert_move asks about arrays before it asks for the source's kind.
std::optional<Prefix_kind> value_kind(Type_code type) {
    switch (type) {
    case type_byte:
        return K::byte;
    case type_word:
        return K::word;
    case type_dword:
        return K::dword;
    case type_bit:
        return K::bit;
    case type_float:
        return K::float32;
    case type_double:
        return K::float64;
    default:
        return std::nullopt;
    }
}

// Ignores the signed mover even when an operand is signed; the signs still reach the plain mover
// through the operands. Both kinds must be among the six of the matrix, because cell_for falls
// back to its first cell, byte to byte, for acc, constant or quad.
void move_value(Prefix_kind source, Prefix_kind dest, const Prefix_operands& operands) {
    cell_for(source, dest).plain(operands);
}

// The false result is what convert_move uses to fall back to the plain mover, so it must mean that
// no code was emitted for the pair.
bool apply_prefix(char prefix, Prefix_kind source, Prefix_kind dest,
                  const Prefix_operands& operands) {
    const Prefix_row* row = find_prefix_generator(prefix, source, dest);
    if (row == nullptr) return false;
    run_prefix_generator(*row, operands);
    return true;
}

// The result of apply_prefix is dropped on purpose: without a prefix there is no row to find and
// the destination stays as it is, so callers need not test for a prefix first.
void apply_prefix_in_place(char prefix, Prefix_kind kind, const std::string& dest,
                           std::uint8_t dest_bit, bool dest_signed) {
    // The accumulator is implied by the kind, so its member gets empty operands.
    if (kind == K::acc) {
        apply_prefix(prefix, K::acc, K::acc, {});
        return;
    }
    // The value already sits in the destination, so the destination's text, bit number and sign
    // stand for the source as well.
    apply_prefix(prefix, kind, kind, {dest, dest_bit, dest, dest_bit, dest_signed, dest_signed});
}

bool convert_move(Type_code src_type, std::uint8_t src_signed, const std::string& src_name,
                  std::int32_t src_bit, Type_code dst_type, std::uint8_t dst_signed,
                  const std::string& dst_name, std::int32_t dst_bit) {
    // The sign is read before either type is checked, so this happens for refused pairs too.
    const char sign = skip_sign_char();
    // Only the two operators with a generator family survive. A '+' or the lack of a sign becomes
    // '\0', for which apply_prefix finds no row.
    const char prefix = sign == '-' || sign == '~' ? sign : '\0';
    resolve_value(1, dst_name); // reports a destination that is not there

    const std::optional<K> dest = value_kind(dst_type);
    // Arrays must be handled before the source's kind is looked up, since value_kind would answer
    // nullopt and the element would be refused.
    if (is_array_type(src_type)) {
        // Checked before anything is loaded, and it also makes the dereference of dest below
        // valid.
        if (!dest) return refuse(dst_name);
        load_element(src_type, dst_signed, dst_type, dst_name, dst_bit);
        // After the load the value has the destination's kind, so the element's own kind no longer
        // matters and the prefix runs from that kind to itself.
        apply_prefix_in_place(prefix, *dest, dst_name, low_byte(dst_bit), dst_signed == 1);
        return true;
    }
    const std::optional<K> source = value_kind(src_type);
    // The source is tested first, so when both types are unsupported the error names the source.
    if (!source) return refuse(src_name);
    if (!dest) return refuse(dst_name);

    const Move_cell& cell = cell_for(*source, *dest);
    // A flag counts as signed only when it is exactly 1; the bit numbers are narrowed to the byte
    // that the operands hold.
    const Prefix_operands operands{src_name,          low_byte(src_bit), dst_name,
                                   low_byte(dst_bit), src_signed == 1,   dst_signed == 1};
    // Here one member does both the move and the prefix. A '-' from word to byte, for instance,
    // runs negate_word_to_byte alone, and the plain mover is emitted only if no member was found.
    if (cell.signed_form == nullptr) {
        if (!apply_prefix(prefix, *source, *dest, operands)) cell.plain(operands);
        return true;
    }
    // One signed side is enough: a signed byte going into an unsigned word takes the signed mover,
    // and so does an unsigned byte going into a signed word.
    const bool either_signed = src_signed == 1 || dst_signed == 1;
    (either_signed ? cell.signed_form : cell.plain)(operands);
    // The prefix has to follow the conversion, because the value needs the destination's width
    // first. An unsigned byte 200 into a word becomes 0x00C8 and then 0xFF38, which is -200;
    // negated as a byte it would have been 56.
    apply_prefix_in_place(prefix, *dest, dst_name, low_byte(dst_bit), dst_signed == 1);
    return true;
}
