// The tables of the AND, OR and XOR members. AND's is written out; OR's is AND's with the
// rows in which OR differs put over it, and XOR's is OR's with its own; the registry runs
// each row through the one engine with its family's operator.

#include "compiler/arith/Integer_bitwise.h"

#include <array>
#include <stdexcept>
#include <string_view>

namespace {

using S = Bitwise_shape;
using O = Bitwise_order;
using T = Bitwise_step;
using bitwise_detail::Bitwise_operation;

// Only these two orders have short names. The third, into_w0, is written out in the one AND row
// that uses it, the byte with a constant into W0, and the OR and XOR tables inherit that row.
constexpr O swapped = O::swapped;
constexpr O as_received = O::as_received;

// A shape, with its operands as received or exchanged.
constexpr Bitwise_row own(std::string_view name, S shape, O order = as_received) {
    // The empty forward_to marks a row that calls no other member. The three renaming functions
    // below test for it and then handle one name for the row instead of two.
    return {name, shape, order, {}, T::none};
}

// A call of another member, and the step that follows it.
constexpr Bitwise_row calls(std::string_view name, std::string_view to, O order = as_received,
                            T then = T::none) {
    // The target is written with the same family word as the row's own name. In the AND table both
    // words are replaced when OR and XOR are derived; in an override table they must already be
    // the family's, because an override is copied in unchanged.
    return {name, S::forward, order, to, then};
}

// clang-format off
constexpr std::array<Bitwise_row, 125> and_rows = {{
    own("AND__BT__BT__WR", S::accumulate),
    own("AND__BT__BT__BT", S::byte_core),
    own("AND__BT__BT__BI", S::accumulate_bit),
    own("AND__BT__BT__WD", S::accumulate_word),
    calls("AND__BT__NM__WR", "AND__BT__NM__BT", O::into_w0),
    own("AND__BT__NM__BT", S::byte_constant_byte),
    own("AND__BT__NM__BI", S::byte_constant_bit),
    own("AND__BT__NM__WD", S::byte_constant_word),
    own("AND__BT__BI__WR", S::byte_bit),
    own("AND__BT__BI__BT", S::byte_bit_byte),
    own("AND__BT__BI__BI", S::byte_bit_bit),
    own("AND__BT__BI__WD", S::byte_bit_word),
    own("AND__BT__WD__WR", S::accumulate),
    own("AND__BT__WD__BT", S::byte_word_byte),
    own("AND__BT__WD__BI", S::accumulate_bit),
    own("AND__BT__WD__WD", S::byte_word_word),
    own("AND__NM__BT__WR", S::constant_accumulate),
    own("AND__NM__BT__BT", S::constant_byte),
    own("AND__NM__BT__BI", S::constant_bit),
    own("AND__NM__BT__WD", S::constant_word),
    own("AND__NM__NM__WR", S::constants),
    own("AND__NM__NM__BT", S::constants),
    own("AND__NM__NM__BI", S::constants),
    own("AND__NM__NM__WD", S::constants),
    own("AND__NM__BI__WR", S::constant_bit_w0),
    own("AND__NM__BI__BT", S::constant_bit_byte),
    own("AND__NM__BI__BI", S::constant_bit_bit),
    own("AND__NM__BI__WD", S::constant_bit_word),
    own("AND__NM__WD__WR", S::constant_accumulate),
    own("AND__NM__WD__BT", S::constant_into_byte),
    own("AND__NM__WD__BI", S::constant_bit),
    own("AND__NM__WD__WD", S::constant_word_word),
    own("AND__BI__BT__WR", S::byte_bit, swapped),
    own("AND__BI__BT__BT", S::byte_bit_byte, swapped),
    own("AND__BI__BT__BI", S::byte_bit_bit, swapped),
    own("AND__BI__BT__WD", S::byte_bit_word, swapped),
    own("AND__BI__NM__WR", S::constant_bit_w0, swapped),
    own("AND__BI__NM__BT", S::constant_bit_byte, swapped),
    own("AND__BI__NM__BI", S::constant_bit_bit, swapped),
    own("AND__BI__NM__WD", S::constant_bit_word, swapped),
    own("AND__BI__BI__WR", S::bits),
    own("AND__BI__BI__BT", S::bits_byte),
    own("AND__BI__BI__BI", S::bits_bit),
    own("AND__BI__BI__WD", S::bits_word),
    own("AND__BI__WD__WR", S::byte_bit, swapped),
    own("AND__BI__WD__BT", S::byte_bit_byte, swapped),
    own("AND__BI__WD__BI", S::byte_bit_bit, swapped),
    own("AND__BI__WD__WD", S::word_bit_word, swapped),
    own("AND__WD__BT__WR", S::accumulate, swapped),
    calls("AND__WD__BT__BT", "AND__BT__BT__BT"),
    own("AND__WD__BT__BI", S::accumulate_bit, swapped),
    own("AND__WD__BT__WD", S::word_byte_word),
    own("AND__WD__NM__WR", S::constant_accumulate, swapped),
    own("AND__WD__NM__BT", S::word_constant_byte),
    own("AND__WD__NM__BI", S::constant_bit, swapped),
    own("AND__WD__NM__WD", S::word_constant_word),
    own("AND__WD__BI__WR", S::byte_bit),
    own("AND__WD__BI__BT", S::byte_bit_byte),
    own("AND__WD__BI__BI", S::byte_bit_bit),
    own("AND__WD__BI__WD", S::word_bit_word),
    own("AND__WD__WD__WR", S::accumulate),
    own("AND__WD__WD__BT", S::accumulate_byte),
    own("AND__WD__WD__BI", S::accumulate_bit),
    own("AND__WD__WD__WD", S::word_core),
    calls("AND__BT__DW__WR", "AND__BT__WD__WR"),
    calls("AND__NM__DW__WR", "AND__NM__WD__WR"),
    calls("AND__WD__DW__WR", "AND__WD__WD__WR"),
    calls("AND__DW__BT__WR", "AND__BT__DW__WR", swapped),
    calls("AND__DW__NM__WR", "AND__NM__DW__WR", swapped),
    calls("AND__DW__WD__WR", "AND__WD__DW__WR", swapped),
    calls("AND__DW__DW__WR", "AND__BT__BT__WR"),
    calls("AND__BT__BT__DW", "AND__BT__BT__WR", as_received, T::byte_to_dword),
    calls("AND__BT__NM__DW", "AND__BT__NM__WR", as_received, T::byte_to_dword),
    calls("AND__BT__BI__DW", "AND__BT__BI__WR", as_received, T::byte_to_dword),
    calls("AND__BT__WD__DW", "AND__BT__WD__WR", as_received, T::byte_to_dword),
    calls("AND__BT__DW__BT", "AND__BT__BT__BT"),
    calls("AND__BT__DW__BI", "AND__BT__BT__BI"),
    calls("AND__BT__DW__WD", "AND__BT__WD__WD"),
    calls("AND__BT__DW__DW", "AND__BT__WD__WR", as_received, T::byte_to_dword),
    calls("AND__NM__BT__DW", "AND__BT__NM__DW", swapped),
    own("AND__NM__NM__DW", S::constants),
    calls("AND__NM__BI__DW", "AND__NM__BI__WR", as_received, T::byte_to_dword),
    calls("AND__NM__WD__DW", "AND__NM__WD__WD", as_received, T::high_word_zero),
    calls("AND__NM__DW__BT", "AND__NM__WD__BT"),
    calls("AND__NM__DW__BI", "AND__NM__WD__BI"),
    calls("AND__NM__DW__WD", "AND__NM__WD__WD"),
    own("AND__NM__DW__DW", S::constant_dword_dword),
    calls("AND__BI__BT__DW", "AND__BI__BT__WR", as_received, T::byte_to_dword),
    calls("AND__BI__NM__DW", "AND__BI__NM__WR", as_received, T::byte_to_dword),
    calls("AND__BI__BI__DW", "AND__BI__BI__WR", as_received, T::byte_to_dword),
    calls("AND__BI__WD__DW", "AND__BI__WD__WD", as_received, T::high_word_zero),
    calls("AND__WD__BT__DW", "AND__BT__WD__DW", swapped),
    calls("AND__WD__NM__DW", "AND__NM__WD__DW", swapped),
    calls("AND__WD__BI__DW", "AND__BI__WD__DW", swapped),
    calls("AND__WD__WD__DW", "AND__WD__WD__WD", as_received, T::high_word_zero),
    calls("AND__WD__DW__BT", "AND__WD__WD__BT"),
    calls("AND__WD__DW__BI", "AND__WD__WD__BI"),
    calls("AND__WD__DW__WD", "AND__WD__WD__WD"),
    calls("AND__WD__DW__DW", "AND__WD__WD__WD", as_received, T::high_word_zero),
    calls("AND__DW__BT__BT", "AND__BT__DW__BT", swapped),
    calls("AND__DW__BT__BI", "AND__BT__DW__BI", swapped),
    calls("AND__DW__BT__WD", "AND__BT__DW__WD", swapped),
    calls("AND__DW__BT__DW", "AND__BT__DW__DW", swapped),
    calls("AND__BI__DW__WR", "AND__BI__WD__WR"),
    calls("AND__BI__DW__BT", "AND__BI__WD__BT"),
    calls("AND__BI__DW__BI", "AND__BI__WD__BI"),
    calls("AND__BI__DW__WD", "AND__BI__WD__WD"),
    calls("AND__BI__DW__DW", "AND__BI__WD__WD", as_received, T::high_word_zero),
    calls("AND__DW__BI__WR", "AND__WD__BI__WR"),
    calls("AND__DW__BI__BT", "AND__WD__BI__BT"),
    calls("AND__DW__BI__BI", "AND__WD__BI__BI"),
    calls("AND__DW__BI__WD", "AND__WD__BI__WD"),
    calls("AND__DW__BI__DW", "AND__WD__BI__WD", as_received, T::high_word_zero),
    calls("AND__DW__NM__BT", "AND__NM__DW__BT", swapped),
    calls("AND__DW__NM__BI", "AND__NM__DW__BI", swapped),
    calls("AND__DW__NM__WD", "AND__NM__DW__WD", swapped),
    calls("AND__DW__NM__DW", "AND__NM__DW__DW", swapped),
    calls("AND__DW__WD__BT", "AND__WD__WD__BT"),
    calls("AND__DW__WD__BI", "AND__WD__WD__BI"),
    calls("AND__DW__WD__WD", "AND__WD__WD__WD"),
    calls("AND__DW__WD__DW", "AND__WD__DW__DW", swapped),
    calls("AND__DW__DW__BT", "AND__WD__WD__BT"),
    calls("AND__DW__DW__BI", "AND__WD__WD__BI"),
    calls("AND__DW__DW__WD", "AND__WD__WD__WD"),
    own("AND__DW__DW__DW", S::dword_dword_dword),
}};

// Where OR differs from AND. A byte or constant next to a wider operand leaves the wider
// one's upper part, which AND clears: the dword destinations take it from the operand, a
// byte with a constant into a word takes the constant's second byte.
constexpr std::array<Bitwise_row, 41> or_overrides = {{
    calls("OR__BT__NM__WD", "OR__NM__BT__WD", swapped),
    own("OR__WD__BT__WD", S::word_byte_word_w2),
    own("OR__WD__NM__BT", S::constant_into_byte, swapped),
    own("OR__BT__BI__WR", S::byte_bit_or),
    own("OR__BT__BI__BT", S::byte_bit_byte_or),
    own("OR__BT__BI__BI", S::byte_bit_bit_or),
    own("OR__BT__BI__WD", S::byte_bit_word_or),
    own("OR__WD__BI__WR", S::byte_bit_or),
    own("OR__WD__BI__BT", S::byte_bit_into_byte_or),
    own("OR__WD__BI__BI", S::masked_bit_bit_or),
    own("OR__WD__BI__WD", S::word_bit_word_or),
    own("OR__BI__BT__WR", S::byte_bit_or, swapped),
    own("OR__BI__WD__WR", S::byte_bit_or, swapped),
    own("OR__BI__BT__BT", S::byte_bit_into_byte_or, swapped),
    own("OR__BI__WD__BT", S::byte_bit_into_byte_or, swapped),
    own("OR__BI__BT__BI", S::masked_bit_bit_or, swapped),
    own("OR__BI__WD__BI", S::masked_bit_bit_or, swapped),
    own("OR__BI__BT__WD", S::byte_bit_word_or, swapped),
    own("OR__BI__WD__WD", S::word_bit_word_or, swapped),
    own("OR__NM__BI__WR", S::constant_bit_w0_or),
    own("OR__NM__BI__BT", S::constant_bit_byte_or),
    own("OR__NM__BI__WD", S::constant_bit_word_or),
    own("OR__BI__NM__WR", S::constant_bit_w0_or, swapped),
    own("OR__BI__NM__BT", S::constant_bit_byte_or, swapped),
    own("OR__BI__NM__WD", S::constant_bit_word_or, swapped),
    own("OR__NM__WD__BI", S::constant_word_bit_or),
    own("OR__BT__NM__BI", S::byte_constant_bit_or),
    own("OR__WD__NM__BI", S::word_constant_bit_or),
    own("OR__NM__BT__BI", S::byte_constant_bit_or, swapped),
    own("OR__BI__BI__WR", S::bits_or),
    own("OR__BI__BI__BT", S::bits_byte_or),
    own("OR__BI__BI__WD", S::bits_word_or),
    calls("OR__BT__NM__DW", "OR__BT__NM__WD", as_received, T::high_of_right),
    calls("OR__NM__BI__DW", "OR__NM__BI__WD", as_received, T::high_of_left),
    calls("OR__BI__NM__DW", "OR__BI__NM__WD", as_received, T::high_of_right),
    calls("OR__BT__WD__DW", "OR__BT__WD__WD", as_received, T::high_word_zero),
    calls("OR__BT__DW__DW", "OR__BT__WD__WD", as_received, T::high_of_right),
    calls("OR__NM__WD__DW", "OR__NM__WD__WD", as_received, T::high_of_left),
    calls("OR__BI__DW__DW", "OR__BI__WD__WD", as_received, T::high_of_right),
    calls("OR__WD__DW__DW", "OR__WD__WD__WD", as_received, T::high_of_right),
    calls("OR__DW__BI__DW", "OR__WD__BI__WD", as_received, T::high_of_left),
}};

// Where XOR differs from OR: a counted pair of bits into a word, a word with a byte widened
// where it is, and a constant with a word into a bit by the word's bit 0 inverted or not.
constexpr std::array<Bitwise_row, 3> xor_overrides = {{
    own("XOR__BI__BI__WD", S::bits_word_xor),
    own("XOR__WD__BT__WD", S::word_byte_word),
    own("XOR__NM__WD__BI", S::word_constant_bit_or, swapped),
}};
// clang-format on

// A family's table: the base table renamed to the family's word ("AND__BT__NM__WD" as
// "OR__BT__NM__WD"), with the family's rows over those of the same name. Laid out by the
// compiler: the renamed names' letters one after the other, then the rows, whose names point
// into them.
constexpr std::size_t renamed_size(std::string_view name, std::string_view word) {
    // The position of the first "__" is the length of the old family word, so the sum swaps one
    // word's length for the other's. "AND__BT__NM__WD" has 15 letters and its "__" stands at 3, so
    // for "OR" the size is 2 + 15 - 3 = 14. The name must contain "__".
    return word.size() + name.size() - name.find("__");
}

// The length of a std::array is a template argument, so the letters are counted in a pass of their
// own before they are written. The count must cover exactly the names that renamed_letters puts
// down.
template <std::size_t Rows>
constexpr std::size_t renamed_letter_count(const std::array<Bitwise_row, Rows>& base,
                                           std::string_view word) {
    std::size_t count = 0;
    for (const Bitwise_row& row : base) {
        count += renamed_size(row.name, word);
        // An empty target has no "__" to find, so it must be skipped here and in both functions
        // that follow, or their positions would drift apart.
        if (!row.forward_to.empty()) count += renamed_size(row.forward_to, word);
    }
    return count;
}

// The names stand end to end with no separator or terminator. A name can be found again only by
// its place in the sequence and its length, so the order here, each row's name and then its
// target, is a contract with derived.
template <std::size_t Letters, std::size_t Rows>
constexpr std::array<char, Letters> renamed_letters(const std::array<Bitwise_row, Rows>& base,
                                                    std::string_view word) {
    std::array<char, Letters> letters{};
    std::size_t at = 0;
    // Writes the new family word and then the old name from its first "__" on, separator included:
    // "OR" followed by "__BT__NM__WD".
    const auto put = [&](std::string_view name) {
        for (char c : word) letters[at++] = c;
        for (char c : name.substr(name.find("__"))) letters[at++] = c;
    };
    for (const Bitwise_row& row : base) {
        put(row.name);
        if (!row.forward_to.empty()) put(row.forward_to);
    }
    return letters;
}

// Builds a family's table in two steps: first each base row with its names taken from the letters,
// then the overrides on top. The rows hold views into the letters array and not copies, so that
// array must outlive the table; the two passed in below are constants at namespace scope, which
// last as long as the program.
template <std::size_t Letters, std::size_t Rows, std::size_t Overrides>
constexpr std::array<Bitwise_row, Rows>
derived(const std::array<Bitwise_row, Rows>& base, std::string_view word,
        const std::array<char, Letters>& letters,
        const std::array<Bitwise_row, Overrides>& overrides) {
    std::array<Bitwise_row, Rows> table{};
    std::size_t at = 0;
    // Cuts the next name out of the letters. The argument gives only the length; the text is
    // whatever stands at the running position. Calls made in another order than renamed_letters
    // used would give a row the letters of its neighbour.
    const auto renamed = [&](std::string_view name) {
        const std::size_t size = renamed_size(name, word);
        const std::string_view text(letters.data() + at, size);
        at += size;
        return text;
    };
    for (std::size_t i = 0; i < Rows; ++i) {
        // The copy carries the shape, the order and the following step over from the base, so a
        // row without an override differs from its base only in its names.
        Bitwise_row out = base[i];
        out.name = renamed(base[i].name);
        if (!base[i].forward_to.empty()) out.forward_to = renamed(base[i].forward_to);
        table[i] = out;
    }
    // An override replaces the whole row, not single fields. "OR__NM__WD__DW" arrives from AND
    // with the step high_word_zero and leaves with high_of_left, because OR with a constant must
    // keep the constant's upper word.
    for (const Bitwise_row& over : overrides) {
        bool found = false;
        for (Bitwise_row& row : table)
            if (row.name.text == over.name.text) {
                // The row is replaced where it stands, so a derived table keeps the order of the
                // AND table.
                row = over;
                found = true;
            }
        // An override without a row stops the build here.
        if (!found) throw std::logic_error("an override without a row");
    }
    return table;
}

// Counted from the same base and word as the letters below; a different pair here would make the
// array too short or leave zeros at its end.
constexpr std::size_t or_letter_count = renamed_letter_count(and_rows, "OR");
constexpr std::array<char, or_letter_count> or_letters =
    renamed_letters<or_letter_count>(and_rows, "OR");
// Rows that forward also pick up overrides made to their target. "OR__DW__WD__DW" has no override,
// but it calls "OR__WD__DW__DW" with the operands exchanged, and that row now takes the high word
// from its right operand, which is the caller's dword on the left.
constexpr std::array<Bitwise_row, and_rows.size()> or_rows =
    derived(and_rows, "OR", or_letters, or_overrides);

// XOR starts from the finished OR table, so a change to an OR override reaches XOR too unless XOR
// overrides the same row. The letters are counted anew, since "XOR" is one letter longer and some
// rows that had a shape of their own in AND are calls in OR.
constexpr std::size_t xor_letter_count = renamed_letter_count(or_rows, "XOR");
constexpr std::array<char, xor_letter_count> xor_letters =
    renamed_letters<xor_letter_count>(or_rows, "XOR");
// The override for a word with a byte into a word brings back the shape AND uses, in place of the
// one OR put there. The other two give XOR a shape that differs from OR's for the same operands.
constexpr std::array<Bitwise_row, and_rows.size()> xor_rows =
    derived(or_rows, "XOR", xor_letters, xor_overrides);

} // namespace

// The span views a table that lasts as long as the program, so a caller may keep it and the rows
// it reaches.
std::span<const Bitwise_row> integer_and_rows() {
    return and_rows;
}

std::span<const Bitwise_row> integer_or_rows() {
    return or_rows;
}

std::span<const Bitwise_row> integer_xor_rows() {
    return xor_rows;
}

// Makes the members of the three families known to the registry. Each handler gets the row that
// was matched and the call's arguments, and adds the one thing the row does not say: which
// operator it is for.
void register_bitwise_members() {
    using bitwise_detail::run_bitwise_row;
    const auto family = [](std::span<const Bitwise_row> rows, Bitwise_operation operation) {
        // The operation is captured by value because it is a parameter of family, which is gone
        // once family returns; a handler run later could not refer to it.
        register_member_rows(rows, [operation](const Bitwise_row& row, const Member_arguments& a) {
            run_bitwise_row(operation, row, a);
        });
    };
    // The table and the operation are paired by hand. The engine takes the operator from the
    // second argument and not from the row's name, so a wrong pair would give members of one
    // family the instructions of another.
    family(integer_and_rows(), Bitwise_operation::and_);
    family(integer_or_rows(), Bitwise_operation::or_);
    family(integer_xor_rows(), Bitwise_operation::xor_);
}
