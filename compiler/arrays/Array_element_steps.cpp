/*
 * Gives the array element members their common ground: packing call arguments, testing operand
 * addresses, naming the element of a constant index and converting integer elements to reals.
 * Arguments are packed by load_arguments or store_arguments, with_signs then fills in the signs,
 * and element_signed and store_source_signed read them back from the same record. The register,
 * indirect and far tests all rest on address_of, so the operand's resolved address decides the
 * answer, not its spelling. The tables here are constant, and nothing is kept between calls.
 */
#include "compiler/arrays/Array_element_steps.h"

#include "compiler/arith/Operand_signs.h"
#include "compiler/core/Declare_setting_values.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Symbol_table.h"

#include <algorithm>
#include <initializer_list>

namespace array_steps {

Member_arguments load_arguments(const std::string& array, const std::string& index,
                                std::uint8_t index_bit, const std::string& dest,
                                std::uint8_t dest_bit, int flag) {
    Member_arguments a;
    a.left = array;
    a.right = index;
    a.right_bit = index_bit;
    a.dest = dest;
    a.dest_bit = dest_bit;
    a.mode = flag;
    return a;
}

Member_arguments store_arguments(const std::string& source, std::uint8_t source_bit,
                                 const std::string& array, const std::string& index,
                                 std::uint8_t index_bit, int flag) {
    // A store's source travels in the dest slots, so loads and stores share one layout and differ
    // only in parameter order.
    return load_arguments(array, index, index_bit, source, source_bit, flag);
}

Member_arguments with_signs(Member_arguments arguments, Element_signs signs) {
    // All three signs are overwritten, so one left out of the braces becomes false even if the
    // record held true.
    arguments.left_signed = signs.array;
    arguments.right_signed = signs.index;
    arguments.dest_signed = signs.source;
    return arguments;
}

bool element_signed(const Member_arguments& a) {
    return left_operand_signed(a);
}

bool store_source_signed(const Member_arguments& a) {
    return dest_operand_signed(a);
}

Member_arguments with_register_value(Member_arguments arguments, const std::string& reg) {
    // The bit number and sign described the old value and must go with its name; the array, index
    // and mode stay, so the same element is still addressed.
    arguments.dest = reg;
    arguments.dest_bit = 0;
    arguments.dest_signed = false;
    return arguments;
}

std::int32_t address_of(const std::string& operand) {
    return get_operand_address(operand);
}

bool is_w_register(const std::string& operand) {
    // The cast turns -1 into 4294967295, so an indirect operand fails without a test of its own.
    // Odd addresses such as 5 pass, which is why is_even_w_register exists.
    return static_cast<std::uint32_t>(address_of(operand)) <= 30;
}

bool is_even_w_register(const std::string& operand) {
    return is_w_register(operand) && address_of(operand) % 2 == 0;
}

bool is_indirect(const std::string& operand) {
    return address_of(operand) == -1;
}

bool is_far(const std::string& operand) {
    return static_cast<std::uint32_t>(address_of(operand)) >= 0x2000;
}

bool is_w0(const std::string& operand) {
    return address_of(operand) == 0;
}

int w_number(const std::string& operand) {
    // Addresses 4 and 5 both give 2. An indirect operand's -1 would give 0 and pass for W0, so
    // rule that out first.
    return address_of(operand) / 2;
}

std::string w_text(const std::string& operand) {
    return "W" + std::to_string(w_number(operand));
}

bool is_index_register(const std::string& operand) {
    // Each W register spans two addresses, so 4 is the start of W2.
    return is_w_register(operand) && address_of(operand) >= 4;
}

bool is_w0_or_w1(const std::string& operand) {
    // The register test has to come along: without it the -1 of an indirect operand would also be
    // below 4.
    return is_w_register(operand) && address_of(operand) < 4;
}

void member_comment(std::string_view name, const std::string& operands) {
    if (show_expression_parts == 0) return;
    std::string line = "; ";
    line += name;
    line += ' ';
    line += operands;
    emit_line(std::move(line));
}

std::string bracketed(const std::string& index) {
    return "[" + index + "]";
}

std::string bracketed(const std::string& index, std::uint8_t bit) {
    return "[" + dotted(index, bit) + "]";
}

std::string dotted(const std::string& variable, std::uint8_t bit) {
    return variable + "." + std::to_string(bit);
}

std::uint32_t decimal_value(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    // The index moves past either sign, but only a minus sets the flag.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    std::uint32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
    // Negation wraps too: "-1" gives 4294967295, which the signed cast in decimal_text turns back
    // into -1.
    return negative ? 0u - value : value;
}

std::string decimal_text(std::string_view text) {
    return std::to_string(static_cast<std::int32_t>(decimal_value(text)));
}

namespace {

// The symbol categories for which an element name is formed, split by the way it is formed.
struct Element_categories {
    std::initializer_list<int> arrays;   // the element is array + "_" + index
    std::initializer_list<int> elements; // the element symbol with its last character replaced
};

const Element_categories& categories_of(Array_kind kind) {
    // An initializer_list does not own its elements, so the sets are static to keep them alive
    // behind the returned reference.
    static const Element_categories byte{{8, 21, 61, 95, 100, 102, 107},
                                         {16, 17, 29, 30, 62, 96, 99, 103, 106, 108}};
    static const Element_categories word{{9, 104, 22, 97},
                                         {16, 17, 29, 30, 62, 96, 99, 103, 106, 108}};
    static const Element_categories dword{
        {11, 24, 109, 114}, {16, 17, 18, 29, 30, 31, 62, 96, 99, 103, 106, 108, 113, 118}};
    static const Element_categories floats{{73, 78, 119, 124}, {77, 82, 123, 128}};
    switch (kind) {
    case Array_kind::byte:
        return byte;
    case Array_kind::word:
        return word;
    case Array_kind::dword:
        return dword;
    default:
        return floats;
    }
}

bool among(std::initializer_list<int> set, int value) {
    return std::find(set.begin(), set.end(), value) != set.end();
}

} // namespace

// With "buf" in an arrays category, index "3" gives "buf_3". With "buf_0" in an elements category,
// index "12" drops the final "0" and gives "buf_12", so this form relies on the text ending in a
// one-character index.
std::string constant_index_element(Array_kind kind, const std::string& array,
                                   const std::string& index) {
    const int category = get_symbol_category(array);
    const Element_categories& sets = categories_of(kind);
    const std::string k = kind == Array_kind::byte ? index : decimal_text(index);
    std::string element;
    // The empty test keeps array.size() - 1 from wrapping round. An operand in neither set is
    // returned as it is, before the symbol check.
    if (among(sets.arrays, category))
        element = array + "_" + k;
    else if (among(sets.elements, category) && !array.empty())
        element = array.substr(0, array.size() - 1) + k;
    else
        return array;
    // The element symbols are the array's elements 0 to length - 1: any other name would
    // reach the assembler as an undefined name, or a store would be dropped.
    if (!symbol_exists(element)) report_error_text_pass3(1, "Array index out of range");
    return element;
}

void refuse_index_register() {
    report_error_text_pass3(1, "Cannot use WREG0 or WREG1 as the Index of the array");
}

void refuse_index_for_operation() {
    report_error_text_pass3(1, "Cannot use WREG0 or WREG1 for this operation");
}

void forward(const Member_key& key, const Member_arguments& arguments) {
    // The arguments go on unchanged, so a member that has put the value in a register must apply
    // with_register_value before forwarding.
    call_member(key, arguments);
}

namespace {

// Ties an element width to the move that loads it and to its conversion routines, indexed by sign.
struct Real_conversion {
    int bytes;
    Register_move load;
    const char* float_routines[2]; // unsigned, signed
    const char* double_routines[2];
};

const Real_conversion real_conversions[] = {
    {1,
     move_byte_to_byte,
     {"__u08_Float32_", "__s08_Float32_"},
     {"__u08_Double_", "__s08_Double_"}},
    {2,
     move_word_to_word,
     {"__u16_Float32_", "__s16_Float32_"},
     {"__u16_Double_", "__s16_Double_"}},
    {4, move_dword_to_dword, {"___floatuisf", "___floatsisf"}, {"__u32_Double_", "___floatsidf"}},
};

} // namespace

// Two signed bytes going to a Double select "__s16_Double_", with move_word_to_word for the load
// and move_double_to_double for the result. A width with no row in the table emits nothing.
void convert_element_to_real(int bytes, bool is_signed, bool to_double, const std::string& source,
                             const std::string& dest) {
    for (const Real_conversion& row : real_conversions) {
        if (row.bytes != bytes) continue;
        const std::size_t sign = is_signed ? 1 : 0;
        if (to_double)
            convert_through_routine(row.load, source, row.double_routines[sign],
                                    move_double_to_double, dest);
        else
            convert_through_routine(row.load, source, row.float_routines[sign], move_float_to_float,
                                    dest);
        return;
    }
}

} // namespace array_steps
