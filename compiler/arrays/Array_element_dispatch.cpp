/*
 * Picks by table the library member that loads or stores one array element, and calls it with its
 * arguments filled in. The key has three parts: the array kind, the form the index took, and the
 * kind of value at the other end. The namespace functions turn a parsed index into a Member_index,
 * look up the name and pass the bit position and signs along. The free functions after them serve
 * statements: they resolve the array by name, read its index from the source text, map the other
 * operand's type to a value kind, and report an error when no member fits. They depend on the
 * scanner's position and on item_text, so the order of reading matters.
 */
#include "compiler/arrays/Array_element_dispatch.h"

#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Operand_resolution.h"

#include <optional>

namespace array_dispatch {

using array_steps::Array_kind;

namespace {

// clang-format off
// [array kind][index form][value kind]
constexpr Member_name load_members[4][4][5] = {
    {
        {"get_array_ByteArray_NumIndex_Byteout", "get_array_ByteArray_NumIndex_Wordout", "get_array_ByteArray_NumIndex_Dwordout", "get_array_ByteArray_NumIndex_Bitout", "get_array_ByteArray_NumIndex_Floatout"},
        {"get_array_ByteArray_ByteIndex_Byteout", "get_array_ByteArray_ByteIndex_Wordout", "get_array_ByteArray_ByteIndex_Dwordout", "get_array_ByteArray_ByteIndex_Bitout", "get_array_ByteArray_ByteIndex_Floatout"},
        {"get_array_ByteArray_WordIndex_Byteout", "get_array_ByteArray_WordIndex_Wordout", "get_array_ByteArray_WordIndex_Dwordout", "get_array_ByteArray_WordIndex_Bitout", "get_array_ByteArray_WordIndex_Floatout"},
        {"get_array_ByteArray_BitIndex_Byteout", "get_array_ByteArray_BitIndex_Wordout", "get_array_ByteArray_BitIndex_Dwordout", "get_array_ByteArray_BitIndex_Bitout", "get_array_ByteArray_BitIndex_Floatout"},
    },
    {
        {"get_array_WordArray_NumIndex_Byteout", "get_array_WordArray_NumIndex_Wordout", "get_array_WordArray_NumIndex_Dwordout", "get_array_WordArray_NumIndex_Bitout", "get_array_WordArray_NumIndex_Floatout"},
        {"get_array_WordArray_ByteIndex_Byteout", "get_array_WordArray_ByteIndex_Wordout", "get_array_WordArray_ByteIndex_Dwordout", "get_array_WordArray_ByteIndex_Bitout", "get_array_WordArray_ByteIndex_Floatout"},
        {"get_array_WordArray_WordIndex_Byteout", "get_array_WordArray_WordIndex_Wordout", "get_array_WordArray_WordIndex_Dwordout", "get_array_WordArray_WordIndex_Bitout", "get_array_WordArray_WordIndex_Floatout"},
        {"get_array_WordArray_BitIndex_Byteout", "get_array_WordArray_BitIndex_Wordout", "get_array_WordArray_BitIndex_Dwordout", "get_array_WordArray_BitIndex_Bitout", "get_array_WordArray_BitIndex_Floatout"},
    },
    {
        {"get_array_DwordArray_NumIndex_Byteout", "get_array_DwordArray_NumIndex_Wordout", "get_array_DwordArray_NumIndex_Dwordout", "get_array_DwordArray_NumIndex_Bitout", "get_array_DwordArray_NumIndex_Floatout"},
        {"get_array_DwordArray_ByteIndex_Byteout", "get_array_DwordArray_ByteIndex_Wordout", "get_array_DwordArray_ByteIndex_Dwordout", "get_array_DwordArray_ByteIndex_Bitout", "get_array_DwordArray_ByteIndex_Floatout"},
        {"get_array_DwordArray_WordIndex_Byteout", "get_array_DwordArray_WordIndex_Wordout", "get_array_DwordArray_WordIndex_Dwordout", "get_array_DwordArray_WordIndex_Bitout", "get_array_DwordArray_WordIndex_Floatout"},
        {"get_array_DwordArray_BitIndex_Byteout", "get_array_DwordArray_BitIndex_Wordout", "get_array_DwordArray_BitIndex_Dwordout", "get_array_DwordArray_BitIndex_Bitout", "get_array_DwordArray_BitIndex_Floatout"},
    },
    {
        {"get_array_FloatArray_NumIndex_Byteout", "get_array_FloatArray_NumIndex_Wordout", "get_array_FloatArray_NumIndex_Dwordout", "get_array_FloatArray_NumIndex_Bitout", "get_array_FloatArray_NumIndex_Floatout"},
        {"get_array_FloatArray_ByteIndex_Byteout", "get_array_FloatArray_ByteIndex_Wordout", "get_array_FloatArray_ByteIndex_Dwordout", "get_array_FloatArray_ByteIndex_Bitout", "get_array_FloatArray_ByteIndex_Floatout"},
        {"get_array_FloatArray_WordIndex_Byteout", "get_array_FloatArray_WordIndex_Wordout", "get_array_FloatArray_WordIndex_Dwordout", "get_array_FloatArray_WordIndex_Bitout", "get_array_FloatArray_WordIndex_Floatout"},
        {"get_array_FloatArray_BitIndex_Byteout", "get_array_FloatArray_BitIndex_Wordout", "get_array_FloatArray_BitIndex_Dwordout", "get_array_FloatArray_BitIndex_Bitout", "get_array_FloatArray_BitIndex_Floatout"},
    },
};

// [array kind][index form][source kind], the sources running WREG0, byte, word, dword, bit,
// constant, float. An empty name marks a combination with no member: a dword into a byte array,
// and a dword or a float into a word array. Whoever picks the kind has to steer round these or
// test for empty, as store_element does. A new source kind needs a column in every row, at the
// position of its enumerator.
constexpr Member_name store_members[4][4][7] = {
    {
        {"put_array_WREG0in_ByteArray_NumIndex", "put_array_Bytein_ByteArray_NumIndex", "put_array_Wordin_ByteArray_NumIndex", "", "put_array_Bitin_ByteArray_NumIndex", "put_array_Numin_ByteArray_NumIndex", "put_array_Floatin_ByteArray_NumIndex"},
        {"put_array_WREG0in_ByteArray_ByteIndex", "put_array_Bytein_ByteArray_ByteIndex", "put_array_Wordin_ByteArray_ByteIndex", "", "put_array_Bitin_ByteArray_ByteIndex", "put_array_Numin_ByteArray_ByteIndex", "put_array_Floatin_ByteArray_ByteIndex"},
        {"put_array_WREG0in_ByteArray_WordIndex", "put_array_Bytein_ByteArray_WordIndex", "put_array_Wordin_ByteArray_WordIndex", "", "put_array_Bitin_ByteArray_WordIndex", "put_array_Numin_ByteArray_WordIndex", "put_array_Floatin_ByteArray_WordIndex"},
        {"put_array_WREG0in_ByteArray_BitIndex", "put_array_Bytein_ByteArray_BitIndex", "put_array_Wordin_ByteArray_BitIndex", "", "put_array_Bitin_ByteArray_BitIndex", "put_array_Numin_ByteArray_BitIndex", "put_array_Floatin_ByteArray_BitIndex"},
    },
    {
        {"put_array_WREG0in_WordArray_NumIndex", "put_array_Bytein_WordArray_NumIndex", "put_array_Wordin_WordArray_NumIndex", "", "put_array_Bitin_WordArray_NumIndex", "put_array_Numin_WordArray_NumIndex", ""},
        {"put_array_WREG0in_WordArray_ByteIndex", "put_array_Bytein_WordArray_ByteIndex", "put_array_Wordin_WordArray_ByteIndex", "", "put_array_Bitin_WordArray_ByteIndex", "put_array_Numin_WordArray_ByteIndex", ""},
        {"put_array_WREG0in_WordArray_WordIndex", "put_array_Bytein_WordArray_WordIndex", "put_array_Wordin_WordArray_WordIndex", "", "put_array_Bitin_WordArray_WordIndex", "put_array_Numin_WordArray_WordIndex", ""},
        {"put_array_WREG0in_WordArray_BitIndex", "put_array_Bytein_WordArray_BitIndex", "put_array_Wordin_WordArray_BitIndex", "", "put_array_Bitin_WordArray_BitIndex", "put_array_Numin_WordArray_BitIndex", ""},
    },
    {
        {"put_array_WREG0in_DwordArray_NumIndex", "put_array_Bytein_DwordArray_NumIndex", "put_array_Wordin_DwordArray_NumIndex", "put_array_Dwordin_DwordArray_NumIndex", "put_array_Bitin_DwordArray_NumIndex", "put_array_Numin_DwordArray_NumIndex", "put_array_Floatin_DwordArray_NumIndex"},
        {"put_array_WREG0in_DwordArray_ByteIndex", "put_array_Bytein_DwordArray_ByteIndex", "put_array_Wordin_DwordArray_ByteIndex", "put_array_Dwordin_DwordArray_ByteIndex", "put_array_Bitin_DwordArray_ByteIndex", "put_array_Numin_DwordArray_ByteIndex", "put_array_Floatin_DwordArray_ByteIndex"},
        {"put_array_WREG0in_DwordArray_WordIndex", "put_array_Bytein_DwordArray_WordIndex", "put_array_Wordin_DwordArray_WordIndex", "put_array_Dwordin_DwordArray_WordIndex", "put_array_Bitin_DwordArray_WordIndex", "put_array_Numin_DwordArray_WordIndex", "put_array_Floatin_DwordArray_WordIndex"},
        {"put_array_WREG0in_DwordArray_BitIndex", "put_array_Bytein_DwordArray_BitIndex", "put_array_Wordin_DwordArray_BitIndex", "put_array_Dwordin_DwordArray_BitIndex", "put_array_Bitin_DwordArray_BitIndex", "put_array_Numin_DwordArray_BitIndex", "put_array_Floatin_DwordArray_BitIndex"},
    },
    {
        {"put_array_WREG0in_FloatArray_NumIndex", "put_array_Bytein_FloatArray_NumIndex", "put_array_Wordin_FloatArray_NumIndex", "put_array_Dwordin_FloatArray_NumIndex", "put_array_Bitin_FloatArray_NumIndex", "put_array_Numin_FloatArray_NumIndex", "put_array_Floatin_FloatArray_NumIndex"},
        {"put_array_WREG0in_FloatArray_ByteIndex", "put_array_Bytein_FloatArray_ByteIndex", "put_array_Wordin_FloatArray_ByteIndex", "put_array_Dwordin_FloatArray_ByteIndex", "put_array_Bitin_FloatArray_ByteIndex", "put_array_Numin_FloatArray_ByteIndex", "put_array_Floatin_FloatArray_ByteIndex"},
        {"put_array_WREG0in_FloatArray_WordIndex", "put_array_Bytein_FloatArray_WordIndex", "put_array_Wordin_FloatArray_WordIndex", "put_array_Dwordin_FloatArray_WordIndex", "put_array_Bitin_FloatArray_WordIndex", "put_array_Numin_FloatArray_WordIndex", "put_array_Floatin_FloatArray_WordIndex"},
        {"put_array_WREG0in_FloatArray_BitIndex", "put_array_Bytein_FloatArray_BitIndex", "put_array_Wordin_FloatArray_BitIndex", "put_array_Dwordin_FloatArray_BitIndex", "put_array_Bitin_FloatArray_BitIndex", "put_array_Numin_FloatArray_BitIndex", "put_array_Floatin_FloatArray_BitIndex"},
    },
};
// clang-format on

std::size_t at(Array_kind kind) {
    // The enumerator's value is the subscript, so Array_kind has to keep the order of the tables'
    // outer rows: byte, word, dword, float. The same order is relied on by the smaller per-array
    // tables further down.
    return static_cast<std::size_t>(kind);
}

// The index forms run constant, byte, word, bit within each array block of both tables.
std::size_t at(Index_form form) {
    return static_cast<std::size_t>(form);
}

} // namespace

// For a word array, a byte variable as index and a dword destination this reads
// load_members[1][1][2], "get_array_WordArray_ByteIndex_Dwordout". Every entry of the load table
// is filled, so the result needs no test for empty.
const Member_name& load_member_name(Array_kind array, Index_form form, Load_kind kind) {
    return load_members[at(array)][at(form)][static_cast<std::size_t>(kind)];
}

// May return an empty name, since the store table has gaps. call_store_member does not test for
// it, so the caller has to choose a kind the array has.
const Member_name& store_member_name(Array_kind array, Index_form form, Store_kind kind) {
    return store_members[at(array)][at(form)][static_cast<std::size_t>(kind)];
}

// Turns an index record into the form that selects the member and the text the member reads.
// Constants and plain variables are used directly, by their own text, and index_register is
// ignored for them. It matters only in the default case.
Member_index member_index(const Array_index_record& record, const std::string& index_register) {
    switch (record.kind) {
    case index_constant:
        return {Index_form::num, record.text, 0};
    case index_byte:
        return {Index_form::byte, record.text, 0, record.is_signed};
    case index_word:
        return {Index_form::word, record.text, 0, record.is_signed};
    case index_bit:
        // The index is a single bit, so its position goes along with the variable's text; the
        // other forms pass 0 there.
        return {Index_form::bit, record.text, record.bit};
    default:
        // Whatever is not a constant or a plain variable has been compiled into index_register, so
        // the member is the word-index one reading that register. With "WREG12" the result is
        // {word, "WREG12", 0}, and the record's own sign is not taken over.
        return {Index_form::word, index_register, 0};
    }
}

// Reads the index of the element at hand and leaves an expression's value in index_register. Loads
// from here use WREG12 and stores WREG13, so an element on each side of a statement can keep its
// own index.
Member_index read_member_index(const std::string& index_register) {
    const Array_index_record scanned = scan_array_index_w12(0);
    // A float index is compiled like an expression: its integer value is the index.
    const int mode = scanned.kind == index_expression || scanned.kind == index_float ? 2 : 0;
    // The scan above serves only to choose the mode. The Member_index is built from the record
    // that parse_array_index returns, and the register handed to the parse must be the one named
    // in the result, or the member would read its index from the wrong place.
    return member_index(parse_array_index(mode, index_register), index_register);
}

// Calls the load member for an index that has already been read. The array's sign and the
// destination's travel together, while the index's sign is a separate argument. No error is
// reported here: the caller has settled that the destination kind exists.
void call_load_member(Array_kind array, Load_kind kind, const std::string& array_text,
                      const Member_index& index, const std::string& dest, std::uint8_t dest_bit,
                      std::uint8_t flag, bool array_signed, bool dest_signed) {
    // A bit position means something only to the bit members; any other kind gets 0, so a position
    // left over in dest_bit cannot reach the member.
    const std::uint8_t bit = kind == Load_kind::bit ? dest_bit : 0;
    Member_arguments arguments = array_steps::with_signs(
        array_steps::load_arguments(array_text, index.text, index.bit, dest, bit, flag),
        {array_signed, dest_signed});
    // The element signs cover the array and the destination. The index is the right operand of the
    // access, and its sign is set on the finished arguments, so that a signed byte or word index
    // is known as such.
    arguments.right_signed = index.is_signed;
    call_member(load_member_name(array, index.form, kind), arguments);
}

// The store counterpart of call_load_member. The source, not the array, comes first in the
// arguments, and the index again takes the right operand's sign. The name looked up must not be
// empty.
void call_store_member(Array_kind array, Store_kind kind, const std::string& source,
                       std::uint8_t source_bit, const std::string& array_text,
                       const Member_index& index, std::uint8_t flag,
                       array_steps::Element_signs signs) {
    // As with loads, only a bit source keeps its bit position.
    const std::uint8_t bit = kind == Store_kind::bit ? source_bit : 0;
    const bool wreg0 = kind == Store_kind::wreg0;
    // The WREG0 members take their value from the register, which has no declared sign, so a sign
    // passed in for the source is dropped.
    if (wreg0) signs.source = false;
    // For the wreg0 kind the caller's source text is replaced by "WREG0", whatever it was. Both
    // arms give a temporary string, and binding it to a const reference keeps it alive until the
    // function ends.
    const std::string& value = wreg0 ? std::string("WREG0") : source;
    Member_arguments arguments = array_steps::with_signs(
        array_steps::store_arguments(value, bit, array_text, index.text, index.bit, flag), signs);
    arguments.right_signed = index.is_signed;
    call_member(store_member_name(array, index.form, kind), arguments);
}

} // namespace array_dispatch

namespace {

using array_dispatch::Index_form;
using array_dispatch::Load_kind;
using array_dispatch::Member_index;
using array_dispatch::Store_kind;
using array_steps::Array_kind;

// A double destination: the element at its own width into W0, then converted by the array
// operand's signedness.
constexpr Load_kind double_load_widths[] = {Load_kind::byte, Load_kind::word, Load_kind::dword,
                                            Load_kind::float_value};
// Bytes per element, subscripted by array kind in step with double_load_widths: a word array has
// subscript 1, so it is loaded as a word and converted as 2 bytes.
constexpr int element_bytes[] = {1, 2, 4, 4};

// The load member's value kind for each destination type; a W register destination is the
// byte member into W0.
std::optional<Load_kind> load_kind_for(Type_code dest_type) {
    // A double is absent because load_element deals with it before asking. Any other type without
    // a case gives nullopt, which load_element turns into an error message.
    switch (dest_type) {
    case type_byte:
    case type_wreg:
        return Load_kind::byte;
    case type_word:
        return Load_kind::word;
    case type_dword:
        return Load_kind::dword;
    case type_bit:
        return Load_kind::bit;
    case type_float:
        return Load_kind::float_value;
    default:
        return std::nullopt;
    }
}

// Loads the element of the array named in item_text into dest_name. The steps are fixed: save the
// name, mangle it in place, read the index, look the array up, then call the member. A double
// takes two steps through WREG0, the other types a single member call. The flag is nonzero only
// for float arrays.
void load_element(Array_kind array, std::uint8_t flag, Type_code dest_type,
                  const std::string& dest_name, std::int32_t dest_bit) {
    // Mangling changes item_text itself, so the caller's text is copied first and put back at the
    // end.
    const std::string saved_name = item_text;
    mangle_short_name(item_text);
    const Member_index index = array_dispatch::read_member_index("WREG12");
    // The lookup comes after the index has been read and still uses item_text, so reading the
    // index has to leave the mangled array name there. The record is held by value, and array_text
    // refers into this local copy.
    const Value_record array_value = find_value(0, item_text);
    const std::string& array_text = array_value.text;

    // Only the low eight bits of the position are kept, and call_load_member uses them only for a
    // bit destination.
    const std::uint8_t bit = static_cast<std::uint8_t>(dest_bit & 0xFF);
    if (dest_type == type_double) {
        const auto k = static_cast<std::size_t>(array);
        // No member writes a double, so the element first goes unconverted into WREG0: a dword
        // array with its dword member, a float array with its float member. WREG0 is overwritten
        // on this road.
        array_dispatch::call_load_member(array, double_load_widths[k], array_text, index, "WREG0",
                                         0, flag, array_value.is_signed, false);
        // A float element widens directly to double. An integer element needs its size and the
        // array's sign, because the same bits in WREG0 stand for different numbers: a word of FFFF
        // hex is 65535 unsigned but -1 signed.
        if (array == Array_kind::float_array)
            convert_float_to_double("WREG0", dest_name);
        else
            array_steps::convert_element_to_real(element_bytes[k], array_value.is_signed, true,
                                                 "WREG0", dest_name);
    } else if (const std::optional<Load_kind> kind = load_kind_for(dest_type)) {
        // For a W register destination the name passed in is ignored and WREG0 is used. The kind
        // is then byte, so just a byte is loaded, even from a word or dword array.
        const std::string& dest = dest_type == type_wreg ? std::string("WREG0") : dest_name;
        // A float element converts into an integer by the destination's sign. The loads with
        // the signed flag into a variable are the assignments', which give the destination's
        // sign as the flag; the others load into registers, which hold none of their own.
        const bool dest_signed = array == Array_kind::float_array && flag == 1;
        array_dispatch::call_load_member(array, *kind, array_text, index, dest, bit, flag,
                                         array_value.is_signed, dest_signed);
    } else {
        // No member loads into it: say so rather than compile nothing.
        report_error_text_pass3(error_code::unsupported_type, dest_name);
    }
    // Reached on the refusal as well, so the caller finds item_text unchanged whether or not a
    // member was called.
    item_text = saved_name;
}

// The store member's source kind for each source type, by array kind (byte, word, dword,
// float). A wider source goes through the member of the element's width, which keeps the
// low part.
struct Store_source {
    // The source operand's type, which store_element searches for; each type has one row.
    Type_code type;
    // Subscripted by array kind, so the four entries must stay in the order of Array_kind.
    Store_kind kinds[4];
};

// A dword source uses the byte member for a byte array, the word member for a word array, and the
// dword member for dword and float arrays. Narrower sources keep their own kind and the member
// widens them. Bits, integer constants and floats use one kind throughout. A type with no row is
// refused by store_element.
constexpr Store_source store_sources[] = {
    {type_byte, {Store_kind::byte, Store_kind::byte, Store_kind::byte, Store_kind::byte}},
    {type_word, {Store_kind::byte, Store_kind::word, Store_kind::word, Store_kind::word}},
    {type_dword, {Store_kind::byte, Store_kind::word, Store_kind::dword, Store_kind::dword}},
    {type_bit, {Store_kind::bit, Store_kind::bit, Store_kind::bit, Store_kind::bit}},
    {type_int_constant, {Store_kind::num, Store_kind::num, Store_kind::num, Store_kind::num}},
    {type_float,
     {Store_kind::float_value, Store_kind::float_value, Store_kind::float_value,
      Store_kind::float_value}},
};

// Stores a source operand into an element of the named array, whose index follows in the source
// text. The index is read before the source type is checked, so a refusal still leaves the scanner
// past it. Unlike load_element, it takes the array's name as an argument.
void store_element(Array_kind array, const std::string& array_name, std::uint8_t flag,
                   Type_code source_type, const std::string& source, std::int32_t source_bit) {
    // The lookup is done before read_item moves on, and the name is not needed again: array_text
    // refers into the local record.
    const Value_record array_value = find_value(0, array_name);
    const std::string& array_text = array_value.text;
    // Steps to the next item before the index is read; load_element starts its index without this
    // step.
    read_item();
    const Member_index index = array_dispatch::read_member_index("WREG13");

    const Store_source* row = nullptr;
    // No match leaves row null, which is the refusal below.
    for (const Store_source& r : store_sources)
        if (r.type == source_type) row = &r;
    if (row == nullptr) {
        // A double, a string or a register value: no member stores it.
        report_error_text_pass3(error_code::unsupported_type, source);
        // The message is the only result; no store member is called after it.
        return;
    }
    // The table already sends a dword to the byte or word member for the narrow arrays, so the
    // empty dword entries are not reached from here. The empty float entry of word arrays is,
    // hence the test that follows.
    const Store_kind kind = row->kinds[static_cast<std::size_t>(array)];
    if (array_dispatch::store_member_name(array, index.form, kind).empty()) {
        // A float into a word array, whatever the index.
        report_error_text_pass3(error_code::unsupported_type, array_text);
        return;
    }
    // The statements store their own registers, temporaries and constants here, which hold
    // no sign of their own: the element takes the array's.
    array_dispatch::call_store_member(array, kind, source,
                                      static_cast<std::uint8_t>(source_bit & 0xFF), array_text,
                                      index, flag, {array_value.is_signed, false});
}

} // namespace

// No array name is passed to this or the other loads: item_text must hold it on entry, with the
// scanner placed for its index. dest_bit counts only when dest_type is a bit. The 0 is the flag,
// which byte, word and dword arrays do not use to pick a sign.
void load_byte_array_element(Type_code dest_type, const std::string& dest_name,
                             std::int32_t dest_bit) {
    load_element(Array_kind::byte, 0, dest_type, dest_name, dest_bit);
}

void load_word_array_element(Type_code dest_type, const std::string& dest_name,
                             std::int32_t dest_bit) {
    load_element(Array_kind::word, 0, dest_type, dest_name, dest_bit);
}

void load_dword_array_element(Type_code dest_type, const std::string& dest_name,
                              std::int32_t dest_bit) {
    load_element(Array_kind::dword, 0, dest_type, dest_name, dest_bit);
}

// Here array_signed becomes the flag. A value of exactly 1 makes an integer destination convert as
// signed; for the other array kinds the wrappers pass 0.
void load_float_array_element(std::uint8_t array_signed, Type_code dest_type,
                              const std::string& dest_name, std::int32_t dest_bit) {
    load_element(Array_kind::float_array, array_signed, dest_type, dest_name, dest_bit);
}

// Chooses the load by the array's type code. The bit position passed on is always 0, so a
// destination at another bit has to go through the load for its array kind.
void load_array_element(Type_code array, Type_code dest_type, const std::string& dest_name,
                        std::uint8_t array_signed) {
    switch (array) {
    case type_byte_array:
        load_byte_array_element(dest_type, dest_name, 0);
        break;
    case type_word_array:
        load_word_array_element(dest_type, dest_name, 0);
        break;
    case type_dword_array:
        load_dword_array_element(dest_type, dest_name, 0);
        break;
    // Any code other than the three integer arrays is loaded as a float array, so the caller must
    // make sure it has an array type. Only this branch uses array_signed.
    default:
        load_float_array_element(array_signed, dest_type, dest_name, 0);
        break;
    }
}

// array_text is the name that store_element looks up, not yet the resolved text. source_bit is
// used only when the source is a bit.
void store_byte_array_element(const std::string& array_text, Type_code source_type,
                              const std::string& source_text, std::int32_t source_bit) {
    store_element(Array_kind::byte, array_text, 0, source_type, source_text, source_bit);
}

// A float source is refused here, since word arrays have no float store member; a dword source
// keeps its low word.
void store_word_array_element(const std::string& array_text, Type_code source_type,
                              const std::string& source_text, std::int32_t source_bit) {
    store_element(Array_kind::word, array_text, 0, source_type, source_text, source_bit);
}

void store_dword_array_element(const std::string& array_text, Type_code source_type,
                               const std::string& source_text, std::int32_t source_bit) {
    store_element(Array_kind::dword, array_text, 0, source_type, source_text, source_bit);
}

// The only store that passes a flag on to the member: array_signed. The array's own sign still
// comes from the record found by name.
void store_float_array_element(const std::string& array_text, std::uint8_t array_signed,
                               Type_code source_type, const std::string& source_text,
                               std::int32_t source_bit) {
    store_element(Array_kind::float_array, array_text, array_signed, source_type, source_text,
                  source_bit);
}
