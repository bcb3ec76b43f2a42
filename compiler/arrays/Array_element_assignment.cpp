#include "compiler/arrays/Array_element_assignment.h"

#include "compiler/arrays/Array_element_dispatch.h"
#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/expr/Array_index.h"
#include "compiler/expr/Conversion_move.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/Value_record.h"

#include <optional>
#include <span>

namespace {

using array_dispatch::Load_kind;
using array_dispatch::Member_index;
using array_dispatch::Store_kind;
using array_steps::Array_kind;
using K = Prefix_kind;

using Conversion = void (*)(const std::string& source, const std::string& dest);

const std::string w0_register = "WREG0";
const std::string w2_register = "WREG2";

// A real brought into W0 for an element store converts there as unsigned, but for the roads
// that pick a signed conversion for a signed array.
void float_to_unsigned_word(const std::string& source, const std::string& dest) {
    convert_float_to_word_by_sign(source, dest, false);
}
void double_to_unsigned_word(const std::string& source, const std::string& dest) {
    convert_double_to_word_by_sign(source, dest, false);
}
void float_to_unsigned_dword(const std::string& source, const std::string& dest) {
    convert_float_to_dword_by_sign(source, dest, false);
}
void double_to_unsigned_dword(const std::string& source, const std::string& dest) {
    convert_double_to_dword_by_sign(source, dest, false);
}
// The signed roads' conversions: W0 takes the signed element's value.
void float_to_signed_word(const std::string& source, const std::string& dest) {
    convert_float_to_word_signed(source, dest, true);
}
void double_to_signed_word(const std::string& source, const std::string& dest) {
    convert_double_to_word_signed(source, dest, true);
}

// The destination as the assignment compiler left it.
struct Destination {
    Array_kind kind;
    const std::string& array;
    Member_index index;
    bool index_in_w13;      // an expression index, compiled into W13
    std::uint8_t is_signed; // the destination array's sign, which float-array loads take
    std::uint8_t flag;      // what a float-array store takes: the right-hand operand's flag
};

// A register the value was brought into holds no sign of its own: source_signed is the sign
// of a right-hand variable stored as it is.
void store(const Destination& d, Store_kind kind, const std::string& source,
           std::uint8_t source_bit, bool source_signed = false) {
    array_dispatch::call_store_member(d.kind, kind, source, source_bit, d.array, d.index,
                                      d.kind == Array_kind::float_array ? d.flag : 0,
                                      {d.is_signed != 0, source_signed});
}

std::optional<Array_kind> array_kind_of(Type_code type) {
    switch (type) {
    case type_byte_array:
        return Array_kind::byte;
    case type_word_array:
        return Array_kind::word;
    case type_dword_array:
        return Array_kind::dword;
    case type_float_array:
        return Array_kind::float_array;
    default:
        return std::nullopt;
    }
}

// ---- An element of another array on the right.

// By destination and right-hand array: the load into a register, the kind the sign works on
// there, and the store from it (with the destination index compiled into W13, and otherwise).
struct Element_copy {
    Array_kind dest;
    Array_kind source;
    Load_kind load;
    const std::string* reg;
    Prefix_kind sign;
    Store_kind store_after_expression;
    Store_kind store_otherwise;
};

using A = Array_kind;
using L = Load_kind;
using S = Store_kind;

// clang-format off
const Element_copy element_copies[] = {
    {A::byte, A::byte, L::byte, &w0_register, K::byte, S::byte, S::wreg0},
    {A::byte, A::word, L::byte, &w0_register, K::byte, S::wreg0, S::wreg0},
    {A::byte, A::dword, L::byte, &w0_register, K::byte, S::wreg0, S::wreg0},
    {A::byte, A::float_array, L::byte, &w0_register, K::byte, S::wreg0, S::wreg0},
    {A::word, A::byte, L::word, &w0_register, K::word, S::word, S::wreg0},
    {A::word, A::word, L::word, &w0_register, K::word, S::word, S::wreg0},
    {A::word, A::dword, L::word, &w0_register, K::word, S::word, S::wreg0},
    {A::word, A::float_array, L::word, &w0_register, K::word, S::word, S::wreg0},
    {A::dword, A::byte, L::dword, &w2_register, K::dword, S::dword, S::dword},
    {A::dword, A::word, L::dword, &w2_register, K::dword, S::dword, S::dword},
    {A::dword, A::dword, L::dword, &w2_register, K::dword, S::dword, S::dword},
    {A::dword, A::float_array, L::dword, &w0_register, K::dword, S::dword, S::dword},
    {A::float_array, A::byte, L::word, &w0_register, K::word, S::word, S::wreg0},
    {A::float_array, A::word, L::word, &w0_register, K::word, S::word, S::wreg0},
    {A::float_array, A::dword, L::dword, &w0_register, K::dword, S::dword, S::dword},
    {A::float_array, A::float_array, L::float_value, &w0_register, K::float32, S::float_value,
     S::float_value},
};
// clang-format on

const Element_copy& element_copy(Array_kind dest, Array_kind source) {
    for (const Element_copy& row : element_copies)
        if (row.dest == dest && row.source == source) return row;
    return element_copies[0]; // not reached: the rows cover every pair
}

// The right-hand element's index, read for good ("[index]" is consumed either way, so that a
// statement after a ":" is compiled); nothing when it is a float variable.
std::optional<Member_index> read_source_index() {
    const Array_index_record scanned = scan_array_index_w12(0);
    if (scanned.kind == index_float) {
        report_error_text_pass3(error_code::unsupported_type, "Float");
        parse_array_index(0, "WREG12");
        return std::nullopt;
    }
    const int mode = scanned.kind == index_expression ? 2 : 0;
    return array_dispatch::member_index(parse_array_index(mode, "WREG12"), "WREG12");
}

// A byte or word value negated or complemented for a dword or float element: worked in 32
// bits, since its negation in 16 bits would lose the sign (-54321 is no word) and the store
// would widen the word it was left in.
bool needs_wide_sign(Array_kind dest, bool narrow_source, char prefix) {
    return narrow_source && prefix != '\0' &&
           (dest == Array_kind::dword || (dest == Array_kind::float_array && prefix == '-'));
}

// A negated value is signed whatever the operand was: the float store converts it so.
Destination after_sign(Destination d, char prefix) {
    if (prefix == '-') d.flag = 1;
    return d;
}

bool assign_from_element(const Destination& d, Array_kind source, const Value_record& right,
                         char prefix) {
    const std::string& source_array = right.text;
    const std::optional<Member_index> index = read_source_index();
    if (!index) return false;
    const bool narrow = source == Array_kind::byte || source == Array_kind::word;
    const Element_copy& row = needs_wide_sign(d.kind, narrow, prefix)
                                  ? element_copy(d.kind, Array_kind::dword)
                                  : element_copy(d.kind, source);
    array_dispatch::call_load_member(source, row.load, source_array, *index, *row.reg, 0,
                                     source == Array_kind::float_array ? d.is_signed : 0,
                                     right.is_signed, false);
    if (prefix != '\0') apply_prefix_in_place(prefix, row.sign, *row.reg, 0, false);
    store(needs_wide_sign(d.kind, narrow, prefix) ? after_sign(d, prefix) : d,
          d.index_in_w13 ? row.store_after_expression : row.store_otherwise, *row.reg, 0);
    return true;
}

// ---- A constant, a variable or a label on the right.

// One right-hand type into one array kind. With no sign the value goes straight to the store
// member that reads it (plain_move unset), or is first moved or converted into W0. With a
// sign, the prefix member from the operand's kind to sign_kind writes sign_register (then
// sign_then converts it in place), or, after a label, the plain move comes first and the
// sign is applied in place; then signed_store stores from sign_register.
struct Value_road {
    Type_code type;
    Store_kind plain_store;
    Conversion plain_move = nullptr;
    Conversion plain_move_signed = nullptr; // when the destination is signed
    Prefix_kind sign_kind = K::word;
    const std::string* sign_register = &w0_register;
    Store_kind signed_store = S::wreg0;
    Conversion sign_then = nullptr;
    bool sign_in_place = false; // a label: moved first, the sign applied in W0
    bool no_complement = false; // a float or double value, which "~" refuses
};

// clang-format off
const Value_road byte_roads[] = {
    {type_int_constant, S::num},
    {type_byte, S::byte},
    {type_word, S::word},
    {type_dword, S::word},
    {type_bit, S::bit},
    {type_float, S::wreg0, float_to_unsigned_word, nullptr, K::float32, &w0_register, S::wreg0,
     float_to_unsigned_word, false, true},
    {type_double, S::wreg0, double_to_unsigned_word, nullptr, K::float64, &w0_register, S::wreg0,
     double_to_unsigned_word, false, true},
    {type_label, S::wreg0, move_label_to_word, nullptr, K::word, &w0_register, S::wreg0, nullptr, true},
};

const Value_road word_roads[] = {
    {type_int_constant, S::num},
    {type_byte, S::byte},
    {type_word, S::word},
    {type_dword, S::word},
    {type_bit, S::bit},
    {type_float, S::word, float_to_unsigned_word, float_to_signed_word, K::word,
     &w0_register, S::wreg0, nullptr, false, true},
    {type_double, S::word, double_to_unsigned_word, double_to_signed_word, K::word,
     &w0_register, S::wreg0, nullptr, false, true},
    {type_label, S::wreg0, move_label_to_word, nullptr, K::word, &w0_register, S::wreg0, nullptr, true},
};

const Value_road dword_roads[] = {
    {type_int_constant, S::num, nullptr, nullptr, K::dword, &w2_register, S::dword},
    {type_byte, S::byte, nullptr, nullptr, K::word, &w0_register, S::wreg0},
    {type_word, S::word, nullptr, nullptr, K::word, &w0_register, S::word},
    {type_dword, S::dword, nullptr, nullptr, K::dword, &w2_register, S::dword},
    {type_bit, S::bit, nullptr, nullptr, K::dword, &w0_register, S::dword},
    {type_float, S::dword, float_to_unsigned_dword, nullptr, K::dword, &w2_register, S::dword,
     nullptr, false, true},
    {type_double, S::dword, double_to_unsigned_dword, nullptr, K::dword, &w2_register, S::dword,
     nullptr, false, true},
    {type_label, S::dword, move_label_to_dword, nullptr, K::dword, &w0_register, S::dword, nullptr,
     true},
};

const Value_road float_roads[] = {
    {type_int_constant, S::num, nullptr, nullptr, K::dword, &w0_register, S::dword},
    {type_float_constant, S::num, nullptr, nullptr, K::float32, &w0_register, S::float_value,
     nullptr, false, true},
    {type_byte, S::byte, nullptr, nullptr, K::word, &w0_register, S::wreg0},
    {type_word, S::word, nullptr, nullptr, K::word, &w0_register, S::word},
    {type_dword, S::dword, nullptr, nullptr, K::dword, &w0_register, S::dword},
    {type_bit, S::bit, nullptr, nullptr, K::dword, &w0_register, S::dword},
    {type_float, S::float_value, nullptr, nullptr, K::float32, &w0_register, S::float_value,
     nullptr, false, true},
    {type_double, S::float_value, convert_double_to_float, nullptr, K::float32, &w0_register,
     S::float_value, nullptr, false, true},
    {type_label, S::dword, move_label_to_dword, nullptr, K::dword, &w0_register, S::dword, nullptr,
     true},
};
// clang-format on

std::span<const Value_road> roads_of(Array_kind kind) {
    switch (kind) {
    case Array_kind::byte:
        return byte_roads;
    case Array_kind::word:
        return word_roads;
    case Array_kind::dword:
        return dword_roads;
    default:
        return float_roads;
    }
}

// The kind the prefix members read the right-hand operand as.
Prefix_kind operand_kind(Type_code type) {
    switch (type) {
    case type_int_constant:
    case type_float_constant:
        return K::constant;
    case type_byte:
        return K::byte;
    case type_dword:
        return K::dword;
    case type_bit:
        return K::bit;
    case type_float:
        return K::float32;
    case type_double:
        return K::float64;
    default:
        return K::word;
    }
}

// A float constant cannot go into an integer element.
const char* const float_constant_refusals[] = {
    "Invalid value for a Byte Array variable",
    "Invalid value for a Word Array variable",
    "Invalid value for a Dword Array variable",
};

bool assign_value(const Destination& d, const Value_record& right, char prefix) {
    const std::string& source = right.text;
    const Type_code type = right.type;
    const auto bit = static_cast<std::uint8_t>(right.aux & 0xFF);

    if (type == type_float_constant && d.kind != Array_kind::float_array) {
        report_error_text_pass3(error_code::text,
                                float_constant_refusals[static_cast<std::size_t>(d.kind)]);
        return false;
    }
    const Value_road* road = nullptr;
    for (const Value_road& r : roads_of(d.kind))
        if (r.type == type) road = &r;
    if (road == nullptr) {
        // A string, a 64-bit value or anything else no member stores: say so rather than
        // compile nothing.
        report_error_text_pass3(error_code::unsupported_type, source);
        return false;
    }

    if (prefix == '\0') {
        if (road->plain_move == nullptr) {
            store(d, road->plain_store, source, bit, right.is_signed);
            return true;
        }
        const Conversion move = d.is_signed != 0 && road->plain_move_signed != nullptr
                                    ? road->plain_move_signed
                                    : road->plain_move;
        move(source, w0_register);
        store(d, road->plain_store, w0_register, 0);
        return true;
    }
    if (prefix == '~' && road->no_complement) {
        report_error_pass3(error_code::float_complement);
        return false;
    }
    if (needs_wide_sign(d.kind, type == type_byte || type == type_word, prefix)) {
        const std::string& wide = d.kind == Array_kind::dword ? w2_register : w0_register;
        apply_prefix(prefix, operand_kind(type), K::dword,
                     {source, bit, wide, 0, right.is_signed, false});
        store(after_sign(d, prefix), S::dword, wide, 0);
        return true;
    }
    const std::string& reg = *road->sign_register;
    if (road->sign_in_place) {
        road->plain_move(source, reg);
        apply_prefix_in_place(prefix, road->sign_kind, reg, 0, false);
    } else {
        apply_prefix(prefix, operand_kind(type), road->sign_kind,
                     {source, bit, reg, 0, right.is_signed, false});
        if (road->sign_then != nullptr) road->sign_then(reg, reg);
    }
    store(d, road->signed_store, reg, 0);
    return true;
}

bool assign_element(Array_kind kind, const std::string& array, std::uint8_t dest_signed,
                    std::uint8_t source_signed, const Value_record& source_value, char prefix) {
    // Reading a right-hand element's index overwrites the record: keep the destination's.
    const Array_index_record& record = array_index_operand;
    const Destination d{kind,
                        array,
                        array_dispatch::member_index(record, "WREG13"),
                        record.kind == index_expression,
                        dest_signed,
                        source_value.type == type_label ? std::uint8_t{0} : source_signed};
    if (prefix != '-' && prefix != '~') prefix = '\0';
    if (const std::optional<Array_kind> source = array_kind_of(source_value.type))
        return assign_from_element(d, *source, source_value, prefix);
    return assign_value(d, source_value, prefix);
}

} // namespace

bool assign_byte_array_element(const std::string& array, std::uint8_t dest_signed,
                               const Value_record& source, char prefix) {
    return assign_element(Array_kind::byte, array, dest_signed, 0, source, prefix);
}

bool assign_word_array_element(const std::string& array, std::uint8_t dest_signed,
                               const Value_record& source, char prefix) {
    return assign_element(Array_kind::word, array, dest_signed, 0, source, prefix);
}

bool assign_dword_array_element(const std::string& array, std::uint8_t dest_signed,
                                const Value_record& source, char prefix) {
    return assign_element(Array_kind::dword, array, dest_signed, 0, source, prefix);
}

// Only the float stores take the source's sign; a constant has none of its own and takes the
// array's.
bool assign_float_array_element(const std::string& array, std::uint8_t dest_signed,
                                const Value_record& source, char prefix) {
    const bool constant =
        source.place == Value_place::constant || source.place == Value_place::float_constant;
    const std::uint8_t source_signed = constant ? dest_signed : source.is_signed ? 1 : 0;
    return assign_element(Array_kind::float_array, array, dest_signed, source_signed, source,
                          prefix);
}
