// The float-destination members of the bitwise and shift families. They write no instruction of
// their own: the integer member of the same operator and operands computes into the working
// registers and a converter turns that integer into the float. The tables below hold every
// member once, with the width of its integer.

#include "compiler/arith/Bitwise_into_float.h"
#include "compiler/arith/Member_operands.h"
#include "compiler/arith/Real_operand_placement.h"

#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Binary_dispatch.h"
#include "compiler/scan/Diagnostics.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace bitwise_into_float {

namespace {

// Generates code for bitwise, shift, digit and reverse operations whose result goes to a float, by
// running the integer form of the operation into WREG0 and converting that register. Constant
// tables give each member one of three shapes: convert, forward to another member, or refuse with
// an error. Registration binds a handler to the rows of each unit; when a member is called, the
// handler switches on the shape, and for a conversion works out the integer member from the row's
// key, its width and, for some rows, the value of a constant operand. Signedness belongs to the
// unit, not to the row.
constexpr Row converted(std::string_view name, Width width) {
    return {name, Shape::convert, width};
}

// The forward rows occur only in the and, or and xor tables, where exchanging the operands leaves
// the result unchanged. Each target is a convert row of the same table with the two operand kinds
// swapped, so a forward ends after one step. The width given here is a filler that run does not
// read for this shape.
constexpr Row forward_to(std::string_view name, std::string_view target) {
    return {name, Shape::forward, Width::word, target};
}

// Refused rows keep an illegal combination in the table, so that using it reports an error instead
// of finding no member. The digit unit refuses a DW on either side (48); the shifts refuse a BI on
// the left (55 for left, 56 for right), and so does reverse (9). Only reverse supplies a text; the
// others leave it empty, which selects the reporter without one.
constexpr Row refused(std::string_view name, int error, std::string_view text = {}) {
    return {name, Shape::refuse, Width::word, {}, error, text};
}

// Float_and, 21 members.
constexpr std::array<Row, 21> float_and_rows{{
    converted("AND__BT__BI__FL", Width::word),
    converted("AND__BT__WD__FL", Width::word),
    converted("AND__BT__DW__FL", Width::dword),
    converted("AND__NM__BI__FL", Width::word_unless_large_constant),
    converted("AND__NM__WD__FL", Width::word_unless_large_constant),
    converted("AND__NM__DW__FL", Width::dword),
    forward_to("AND__BI__BT__FL", "AND__BT__BI__FL"),
    forward_to("AND__BI__NM__FL", "AND__NM__BI__FL"),
    converted("AND__BI__BI__FL", Width::word),
    converted("AND__BI__WD__FL", Width::word),
    converted("AND__BI__DW__FL", Width::dword),
    forward_to("AND__WD__BT__FL", "AND__BT__WD__FL"),
    forward_to("AND__WD__NM__FL", "AND__NM__WD__FL"),
    forward_to("AND__WD__BI__FL", "AND__BI__WD__FL"),
    converted("AND__WD__WD__FL", Width::word),
    converted("AND__WD__DW__FL", Width::dword),
    forward_to("AND__DW__BT__FL", "AND__BT__DW__FL"),
    forward_to("AND__DW__NM__FL", "AND__NM__DW__FL"),
    forward_to("AND__DW__BI__FL", "AND__BI__DW__FL"),
    forward_to("AND__DW__WD__FL", "AND__WD__DW__FL"),
    converted("AND__DW__DW__FL", Width::dword),
}};

// Float_or, 25 members.
constexpr std::array<Row, 25> float_or_rows{{
    converted("OR__BT__BT__FL", Width::word),
    converted("OR__BT__NM__FL", Width::word_unless_large_constant),
    converted("OR__BT__BI__FL", Width::word),
    converted("OR__BT__WD__FL", Width::word),
    converted("OR__BT__DW__FL", Width::dword),
    forward_to("OR__NM__BT__FL", "OR__BT__NM__FL"),
    converted("OR__NM__NM__FL", Width::dword),
    converted("OR__NM__BI__FL", Width::word_unless_large_constant),
    converted("OR__NM__WD__FL", Width::word_unless_large_constant),
    converted("OR__NM__DW__FL", Width::dword),
    forward_to("OR__BI__BT__FL", "OR__BT__BI__FL"),
    forward_to("OR__BI__NM__FL", "OR__NM__BI__FL"),
    converted("OR__BI__BI__FL", Width::word),
    converted("OR__BI__WD__FL", Width::word),
    converted("OR__BI__DW__FL", Width::dword),
    forward_to("OR__WD__BT__FL", "OR__BT__WD__FL"),
    forward_to("OR__WD__NM__FL", "OR__NM__WD__FL"),
    forward_to("OR__WD__BI__FL", "OR__BI__WD__FL"),
    converted("OR__WD__WD__FL", Width::word),
    converted("OR__WD__DW__FL", Width::dword),
    forward_to("OR__DW__BT__FL", "OR__BT__DW__FL"),
    forward_to("OR__DW__NM__FL", "OR__NM__DW__FL"),
    forward_to("OR__DW__BI__FL", "OR__BI__DW__FL"),
    forward_to("OR__DW__WD__FL", "OR__WD__DW__FL"),
    converted("OR__DW__DW__FL", Width::dword),
}};

// Float_xor, 25 members.
constexpr std::array<Row, 25> float_xor_rows{{
    converted("XOR__BT__BT__FL", Width::word),
    converted("XOR__BT__NM__FL", Width::word_unless_large_constant),
    converted("XOR__BT__BI__FL", Width::word),
    converted("XOR__BT__WD__FL", Width::word),
    converted("XOR__BT__DW__FL", Width::dword),
    forward_to("XOR__NM__BT__FL", "XOR__BT__NM__FL"),
    converted("XOR__NM__NM__FL", Width::dword),
    converted("XOR__NM__BI__FL", Width::word_unless_large_constant),
    converted("XOR__NM__WD__FL", Width::word_unless_large_constant),
    converted("XOR__NM__DW__FL", Width::dword),
    forward_to("XOR__BI__BT__FL", "XOR__BT__BI__FL"),
    forward_to("XOR__BI__NM__FL", "XOR__NM__BI__FL"),
    converted("XOR__BI__BI__FL", Width::word),
    converted("XOR__BI__WD__FL", Width::word),
    converted("XOR__BI__DW__FL", Width::dword),
    forward_to("XOR__WD__BT__FL", "XOR__BT__WD__FL"),
    forward_to("XOR__WD__NM__FL", "XOR__NM__WD__FL"),
    forward_to("XOR__WD__BI__FL", "XOR__BI__WD__FL"),
    converted("XOR__WD__WD__FL", Width::word),
    converted("XOR__WD__DW__FL", Width::dword),
    forward_to("XOR__DW__BT__FL", "XOR__BT__DW__FL"),
    forward_to("XOR__DW__NM__FL", "XOR__NM__DW__FL"),
    forward_to("XOR__DW__BI__FL", "XOR__BI__DW__FL"),
    forward_to("XOR__DW__WD__FL", "XOR__WD__DW__FL"),
    converted("XOR__DW__DW__FL", Width::dword),
}};

// Float_dig, 25 members.
constexpr std::array<Row, 25> float_dig_rows{{
    converted("DIG__BT__BT__FL", Width::word),
    converted("DIG__BT__NM__FL", Width::word),
    converted("DIG__BT__BI__FL", Width::word),
    converted("DIG__BT__WD__FL", Width::word),
    refused("DIG__BT__DW__FL", 48),
    converted("DIG__NM__BT__FL", Width::word),
    converted("DIG__NM__NM__FL", Width::dword),
    converted("DIG__NM__BI__FL", Width::word),
    converted("DIG__NM__WD__FL", Width::word),
    refused("DIG__NM__DW__FL", 48),
    converted("DIG__BI__BT__FL", Width::word),
    converted("DIG__BI__NM__FL", Width::word),
    converted("DIG__BI__BI__FL", Width::word),
    converted("DIG__BI__WD__FL", Width::word),
    refused("DIG__BI__DW__FL", 48),
    converted("DIG__WD__BT__FL", Width::word),
    converted("DIG__WD__NM__FL", Width::word),
    converted("DIG__WD__BI__FL", Width::word),
    converted("DIG__WD__WD__FL", Width::word),
    refused("DIG__WD__DW__FL", 48),
    refused("DIG__DW__BT__FL", 48),
    refused("DIG__DW__NM__FL", 48),
    refused("DIG__DW__BI__FL", 48),
    refused("DIG__DW__WD__FL", 48),
    refused("DIG__DW__DW__FL", 48),
}};

// Float_reverse, 25 members.
constexpr std::array<Row, 25> float_reverse_rows{{
    converted("REV__BT__BT__FL", Width::word),  converted("REV__BT__NM__FL", Width::word),
    converted("REV__BT__BI__FL", Width::word),  converted("REV__BT__WD__FL", Width::word),
    converted("REV__BT__DW__FL", Width::word),  converted("REV__NM__BT__FL", Width::word),
    converted("REV__NM__NM__FL", Width::dword), converted("REV__NM__BI__FL", Width::word),
    converted("REV__NM__WD__FL", Width::word),  converted("REV__NM__DW__FL", Width::dword),
    refused("REV__BI__BT__FL", 9, "REVERSE"),   refused("REV__BI__NM__FL", 9, "REVERSE"),
    refused("REV__BI__BI__FL", 9, "REVERSE"),   refused("REV__BI__WD__FL", 9, "REVERSE"),
    refused("REV__BI__DW__FL", 9, "REVERSE"),   converted("REV__WD__BT__FL", Width::word),
    converted("REV__WD__NM__FL", Width::word),  converted("REV__WD__BI__FL", Width::word),
    converted("REV__WD__WD__FL", Width::word),  converted("REV__WD__DW__FL", Width::dword),
    converted("REV__DW__BT__FL", Width::dword), converted("REV__DW__NM__FL", Width::dword),
    converted("REV__DW__BI__FL", Width::dword), converted("REV__DW__WD__FL", Width::dword),
    converted("REV__DW__DW__FL", Width::dword),
}};

// Float_shiftleft, 25 members.
constexpr std::array<Row, 25> float_shiftleft_rows{{
    converted("SHL__BT__BT__FL", Width::word),
    converted("SHL__BT__NM__FL", Width::word),
    converted("SHL__BT__BI__FL", Width::word),
    converted("SHL__BT__WD__FL", Width::word),
    converted("SHL__BT__DW__FL", Width::word),
    converted("SHL__NM__BT__FL", Width::word_unless_large_constant),
    converted("SHL__NM__NM__FL", Width::dword),
    converted("SHL__NM__BI__FL", Width::word_unless_large_constant),
    converted("SHL__NM__WD__FL", Width::word_unless_large_constant),
    converted("SHL__NM__DW__FL", Width::dword),
    refused("SHL__BI__BT__FL", 55),
    refused("SHL__BI__NM__FL", 55),
    refused("SHL__BI__BI__FL", 55),
    refused("SHL__BI__WD__FL", 55),
    refused("SHL__BI__DW__FL", 55),
    converted("SHL__WD__BT__FL", Width::word),
    converted("SHL__WD__NM__FL", Width::word),
    converted("SHL__WD__BI__FL", Width::word),
    converted("SHL__WD__WD__FL", Width::word),
    converted("SHL__WD__DW__FL", Width::dword),
    converted("SHL__DW__BT__FL", Width::dword),
    converted("SHL__DW__NM__FL", Width::dword),
    converted("SHL__DW__BI__FL", Width::dword),
    converted("SHL__DW__WD__FL", Width::dword),
    converted("SHL__DW__DW__FL", Width::dword),
}};

// Float_shiftright, 25 members.
constexpr std::array<Row, 25> float_shiftright_rows{{
    converted("SHR__BT__BT__FL", Width::word),
    converted("SHR__BT__NM__FL", Width::word),
    converted("SHR__BT__BI__FL", Width::word),
    converted("SHR__BT__WD__FL", Width::word),
    converted("SHR__BT__DW__FL", Width::word),
    converted("SHR__NM__BT__FL", Width::word_unless_large_constant),
    converted("SHR__NM__NM__FL", Width::dword),
    converted("SHR__NM__BI__FL", Width::word_unless_large_constant),
    converted("SHR__NM__WD__FL", Width::word_unless_large_constant),
    converted("SHR__NM__DW__FL", Width::dword),
    refused("SHR__BI__BT__FL", 56),
    refused("SHR__BI__NM__FL", 56),
    refused("SHR__BI__BI__FL", 56),
    refused("SHR__BI__WD__FL", 56),
    refused("SHR__BI__DW__FL", 56),
    converted("SHR__WD__BT__FL", Width::word),
    converted("SHR__WD__NM__FL", Width::word),
    converted("SHR__WD__BI__FL", Width::word),
    converted("SHR__WD__WD__FL", Width::word),
    converted("SHR__WD__DW__FL", Width::dword),
    converted("SHR__DW__BT__FL", Width::dword),
    converted("SHR__DW__NM__FL", Width::dword),
    converted("SHR__DW__BI__FL", Width::dword),
    converted("SHR__DW__WD__FL", Width::dword),
    converted("SHR__DW__DW__FL", Width::dword),
}};

// Signed_float_shiftleft, 22 members.
constexpr std::array<Row, 22> signed_float_shiftleft_rows{{
    converted("SSHL__BT__BT__FL", Width::word),
    converted("SSHL__BT__NM__FL", Width::word),
    converted("SSHL__BT__BI__FL", Width::word),
    converted("SSHL__NM__BT__FL", Width::word_unless_large_constant),
    converted("SSHL__NM__NM__FL", Width::dword),
    converted("SSHL__NM__BI__FL", Width::word_unless_large_constant),
    converted("SSHL__NM__WD__FL", Width::word_unless_large_constant),
    converted("SSHL__NM__DW__FL", Width::dword),
    refused("SSHL__BI__BT__FL", 55),
    refused("SSHL__BI__NM__FL", 55),
    refused("SSHL__BI__WD__FL", 55),
    refused("SSHL__BI__DW__FL", 55),
    converted("SSHL__WD__BT__FL", Width::word),
    converted("SSHL__WD__NM__FL", Width::word),
    converted("SSHL__WD__BI__FL", Width::word),
    converted("SSHL__WD__WD__FL", Width::word),
    converted("SSHL__WD__DW__FL", Width::dword),
    converted("SSHL__DW__BT__FL", Width::dword),
    converted("SSHL__DW__NM__FL", Width::dword),
    converted("SSHL__DW__BI__FL", Width::dword),
    converted("SSHL__DW__WD__FL", Width::dword),
    converted("SSHL__DW__DW__FL", Width::dword),
}};

// Signed_float_shiftright, 22 members.
constexpr std::array<Row, 22> signed_float_shiftright_rows{{
    converted("SSHR__BT__BT__FL", Width::word),
    converted("SSHR__BT__NM__FL", Width::word),
    converted("SSHR__BT__BI__FL", Width::word),
    converted("SSHR__NM__BT__FL", Width::word_unless_large_constant),
    converted("SSHR__NM__NM__FL", Width::dword),
    converted("SSHR__NM__BI__FL", Width::word_unless_large_constant),
    converted("SSHR__NM__WD__FL", Width::word_unless_large_constant),
    converted("SSHR__NM__DW__FL", Width::dword),
    refused("SSHR__BI__BT__FL", 56),
    refused("SSHR__BI__NM__FL", 56),
    refused("SSHR__BI__WD__FL", 56),
    refused("SSHR__BI__DW__FL", 56),
    converted("SSHR__WD__BT__FL", Width::word),
    converted("SSHR__WD__NM__FL", Width::word),
    converted("SSHR__WD__BI__FL", Width::word),
    converted("SSHR__WD__WD__FL", Width::word),
    converted("SSHR__WD__DW__FL", Width::dword),
    converted("SSHR__DW__BT__FL", Width::dword),
    converted("SSHR__DW__NM__FL", Width::dword),
    converted("SSHR__DW__BI__FL", Width::dword),
    converted("SSHR__DW__WD__FL", Width::dword),
    converted("SSHR__DW__DW__FL", Width::dword),
}};

// The flag holds for all rows of a unit: it picks the range a constant may have before the integer
// is widened, and the converter that reads the result. A table put under the wrong flag would
// still generate code, but would turn a word of 0xFFFF into -1 instead of 65535, or the reverse.
constexpr std::array<Unit, 9> all_units{{
    {"Float_and", false, float_and_rows},
    {"Float_or", false, float_or_rows},
    {"Float_xor", false, float_xor_rows},
    {"Float_shiftleft", false, float_shiftleft_rows},
    {"Float_shiftright", false, float_shiftright_rows},
    {"Float_dig", false, float_dig_rows},
    {"Float_reverse", false, float_reverse_rows},
    {"Signed_float_shiftleft", true, signed_float_shiftleft_rows},
    {"Signed_float_shiftright", true, signed_float_shiftright_rows},
}};

// A constant beyond the integer member's word: 0 to 65535 in the unsigned units, -32768 to
// 32767 in the signed ones. Constants arrive as signed decimal text, so "-1" stands for
// 4294967295 too and lies outside the unsigned word.
bool beyond_word(std::string_view text, bool signed_unit) {
    // The value is taken as 32 signed bits, so a constant in the upper half of the unsigned 32-bit
    // range is negative here and counts as beyond the word in both kinds of unit.
    const auto value = static_cast<std::int32_t>(constant_operand_value(text));
    // The limits themselves still fit: 65535 stays a word in an unsigned unit and 65536 does not.
    // The two ranges overlap only in part: 40000 fits the unsigned word but is beyond the signed
    // one, while -5 is the other way round.
    return signed_unit ? value < -32768 || value > 32767 : value < 0 || value > 65535;
}

// Emits in two stages, the integer member first and the converter after it, with WREG0 as the only
// link between them. For AND__NM__WD__FL with a left constant of 300 the integer is a word; with
// 70000 it is a dword, and the dword converter has to follow. Picking the converter from the same
// step that picked the member keeps the two in agreement.
void convert(const Row& row, bool signed_unit, const Member_arguments& arguments) {
    const Integer_step step = integer_step(row, signed_unit, arguments.left, arguments.right);
    // The arguments are copied because the original destination is still needed below: the integer
    // member must not write to the float variable, whose address goes to the converter only.
    Member_arguments into_w0 = arguments;
    into_w0.dest = "WREG0";
    // The bit number belonged to the caller's destination; WREG0 is written as a whole register,
    // so it is cleared along with the name.
    into_w0.dest_bit = 0;
    // The member is looked up when the code is generated, not when the rows are registered, so the
    // integer members may be registered before or after the float ones. Both operands are passed
    // on unchanged, constants included.
    call_member(step.key, into_w0);
    // Width and signedness together choose one of four converters. A word result must not go to a
    // dword converter, since the integer member was asked for a word only and the upper half would
    // hold whatever was there before.
    if (step.dword) {
        if (signed_unit)
            convert_dword_to_float_signed("WREG0", arguments.dest, true);
        else
            convert_dword_to_float("WREG0", arguments.dest, false);
    } else if (signed_unit) {
        // The signed converter is needed for negative results: the word 0xFFFE has to become -2.0
        // here, where the unsigned branch below makes it 65534.0.
        convert_word_to_float_signed("WREG0", arguments.dest, true);
    } else {
        convert_word_to_float("WREG0", arguments.dest, false);
    }
}

// Carries out one row for one call. The switch has no default, so a shape added to the enumeration
// without a case here would generate nothing and report nothing.
void run(const Row& row, bool signed_unit, const Member_arguments& arguments) {
    switch (row.shape) {
    case Shape::convert:
        convert(row, signed_unit, arguments);
        return;
    case Shape::forward:
        // The target is the member for the exchanged operand kinds, so AND__BI__WD__FL is
        // generated by AND__WD__BI__FL's counterpart: the row names AND__WD__BI__FL and forwards
        // it to AND__BI__WD__FL, whose convert row does the work.
        member_operands::forward_member(row.target, true, arguments);
        return;
    case Shape::refuse:
        // A refusal ends here with the error alone: this handler emits no instruction and leaves
        // the destination unwritten.
        if (row.error_text.empty())
            report_error_pass3(row.error);
        else
            report_error_text_pass3(row.error, std::string(row.error_text));
        return;
    }
}

} // namespace

// The view refers to a constant table with static lifetime, so callers may keep it, and references
// to its units, for the whole run.
std::span<const Unit> units() {
    return all_units;
}

// Works out which integer member a convert row stands on, without emitting anything. The operand
// texts matter only for rows marked word_unless_large_constant; for the others the row's width
// decides alone. It does not look at the shape, so a forward or refuse row would get an answer
// based on its filler width.
Integer_step integer_step(const Row& row, bool signed_unit, std::string_view left,
                          std::string_view right) {
    bool dword = row.width == Width::dword;
    const Member_key& kinds = row.name.key;
    if (row.width == Width::word_unless_large_constant) {
        // A shift's count is read as it is; only the value it shifts widens the template.
        const bool shift = kinds.operation == Generator_operation::shl ||
                           kinds.operation == Generator_operation::shr;
        // One constant out of range is enough to widen the result. For OR__BT__NM__FL the right
        // text is tested, so 65535 keeps the word and 65536 gives a dword. An operand that is not
        // a constant never widens here, because its text is a name and not a number; the kind is
        // therefore checked before the text is read as a value.
        dword = (kinds.left == Operand_kind::C && beyond_word(left, signed_unit)) ||
                (!shift && kinds.right == Operand_kind::C && beyond_word(right, signed_unit));
    }
    // Only the destination kind is replaced, so operation and operand kinds stay those of the
    // float member. The key is copied because the row is a constant shared by all calls.
    Member_key key = kinds;
    key.dest = dword ? Operand_kind::D : Operand_kind::W;
    // Text and key are made from the same changed key and so name the same member; convert calls
    // it by key and uses the flag to choose the converter.
    return {member_text(key), key, dword};
}

} // namespace bitwise_into_float

// Hands over the rows of all nine units, 215 members in total, each unit with one handler that
// receives the matching row at the call. A new row in a table is picked up without a change here;
// a new table has to be added to all_units as well.
void register_float_destination_members() {
    for (const bitwise_into_float::Unit& unit : bitwise_into_float::units()) {
        const bool signed_unit = unit.signed_unit;
        // The flag is captured by value, so the stored handler does not depend on the loop
        // variable after the loop has moved on.
        register_member_rows(unit.rows, [signed_unit](const bitwise_into_float::Row& row,
                                                      const Member_arguments& arguments) {
            bitwise_into_float::run(row, signed_unit, arguments);
        });
    }
}
