/*
 * Checks how an operand's text becomes a Value_record: its place, type, sign, text, address, bit
 * and constant. The tests begin by filling the shared symbol table with one set of records and
 * ending in pass 3, then ask for values by name. One test runs a table of operands through
 * resolve_value, one contrasts the silent find_value with resolve_value, which reports a missing
 * name, and one takes values from the scanner's current item and from a Procedure_result. The
 * message list and the current item are global, so what a test sets or clears before a call
 * affects that call.
 */
#include "compiler/core/Compile_state.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Label_management.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Procedure_records.h"
#include "compiler/symbols/Value_record.h"
#include "support/Marked_program.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

namespace {

// One record of every kind a name can be, looked up in pass 3.
void records_of_every_kind() {
    scan_text("x", 1);
    add_test_wregs();
    add_test_register("PORTB", 0x2C8);
    add_test_variable("UB", type_byte, 0x800);
    add_test_variable("SB", type_byte, 0x801, true);
    add_test_variable("UW", type_word, 0x802);
    add_test_variable("SW", type_word, 0x804, true);
    add_test_variable("UD", type_dword, 0x808);
    add_test_variable("SD", type_dword, 0x80C, true);
    add_test_variable("FV", type_float, 0x810);
    add_test_variable("DBV", type_double, 0x818);
    add_test_variable("STR", type_string, 0x840);
    add_test_variable("PP0", type_word, 0x870);
    // The rows below rely on elements of two bytes each: WA_2 lies at 0x900 + 2 * 2 = 0x904, the
    // address the alias THIRD must repeat.
    add_test_array("WA", type_word_array, 0x900, 4, true);
    add_test_bit("FLAG", "UB", 3);
    add_test_constant("LIMIT", "300");
    add_test_constant("HALF", "0.5", type_float_constant);
    // An alias record carries its target's text, address and type. Looking up SW_ALIAS must
    // therefore give the text SW at 0x804, and THIRD must come back as an array element, not as a
    // plain variable.
    add_symbol(0, 2, ram_normal, "SW_ALIAS", category_alias, 1, 1, 0, 0,
               Symbol_place{"SW", 0x804, type_word, 0});
    add_symbol(0, 2, ram_normal, "THIRD", category_alias, 1, 1, 0, 0,
               Symbol_place{"WA_2", 0x904, type_word, 0});
    add_label_record("START", "Start", 0, 0, 0, 0);
    current_pass = 3;
}

// One row of the operand table. The minus and complemented flags stand apart from the constant, so
// -5 is expected as constant 5 with minus set, and the unsigned constant field never has to hold a
// negative number.
struct Expected {
    const char* operand;
    Value_place place;
    Type_code type;
    bool is_signed;
    const char* text;
    std::int32_t address;
    std::int32_t bit;
    std::uint32_t constant;
    bool minus;
    bool complemented;
};

void expect_value(const Value_record& v, const Expected& e) {
    const std::string at = e.operand;
    // Place and type are compared as integers so that a mismatch prints as two numbers, and the
    // operand is added to tell which row failed.
    EXPECT_EQ(static_cast<int>(v.place), static_cast<int>(e.place)) << at;
    EXPECT_EQ(static_cast<int>(v.type), static_cast<int>(e.type)) << at;
    EXPECT_EQ(v.is_signed, e.is_signed) << at;
    EXPECT_EQ(v.text, e.text) << at;
    EXPECT_EQ(v.address, e.address) << at;
    EXPECT_EQ(v.bit, e.bit) << at;
    EXPECT_EQ(v.constant, e.constant) << at;
    EXPECT_EQ(v.minus, e.minus) << at;
    EXPECT_EQ(v.complemented, e.complemented) << at;
}

using P = Value_place;

} // namespace

TEST(ValueLookup, EveryKindOfOperandGivesItsValue) {
    records_of_every_kind();
    // Part and bit rows derive their address from the variable's lowest byte. UW.13 is bit 13 - 8
    // = 5 of the second byte, UWH at 0x803; SD.HIGHWORD starts two bytes up, at 0x80C + 2 = 0x80E.
    // WREG3 is at 3 * 2 = 6. For $1234.HIGHBYTE the high byte 0x12 is taken at once and its text
    // becomes decimal 18. A named constant also leaves its value in the address, so LIMIT has 300
    // there while the literal 5 has 0. The text of -1.5 keeps its sign although minus is set too,
    // unlike that of -5.
    const Expected rows[] = {
        // operand, place, type, signed, text, address, bit, constant, minus, complemented
        {"UB", P::variable, type_byte, false, "UB", 0x800, 0, 0, false, false},
        {"SB", P::variable, type_byte, true, "SB", 0x801, 0, 0, false, false},
        {"UW", P::variable, type_word, false, "UW", 0x802, 0, 0, false, false},
        {"SW", P::variable, type_word, true, "SW", 0x804, 0, 0, false, false},
        {"UD", P::variable, type_dword, false, "UD", 0x808, 0, 0, false, false},
        {"SD", P::variable, type_dword, true, "SD", 0x80C, 0, 0, false, false},
        {"FV", P::variable, type_float, false, "FV", 0x810, 0, 0, false, false},
        {"DBV", P::variable, type_double, false, "DBV", 0x818, 0, 0, false, false},
        {"-SW", P::variable, type_word, true, "SW", 0x804, 0, 0, true, false},
        {"~UD", P::variable, type_dword, false, "UD", 0x808, 0, 0, false, true},
        // A part modifier views the variable with its own sign, at the part's own byte.
        {"UD.SDWORD", P::variable, type_dword, true, "UD", 0x808, 0, 0, false, false},
        {"SW.WORD", P::variable, type_word, false, "SW", 0x804, 0, 0, false, false},
        {"UW.HIGHSBYTE", P::variable, type_byte, true, "UWH", 0x803, 0, 0, false, false},
        {"SD.HIGHWORD", P::variable, type_word, false, "SDHH", 0x80E, 0, 0, false, false},
        {"PP0", P::temporary, type_word, false, "PP0", 0x870, 0, 0, false, false},
        {"WA_2", P::element, type_word, true, "WA_2", 0x904, 0, 0, false, false},
        {"WA", P::array, type_word_array, true, "WA", 0x900, 0, 0, false, false},
        {"SW_ALIAS", P::variable, type_word, true, "SW", 0x804, 0, 0, false, false},
        {"THIRD", P::element, type_word, true, "WA_2", 0x904, 0, 0, false, false},
        {"FLAG", P::bit, type_bit, false, "UB", 0x800, 3, 0, false, false},
        {"UW.13", P::bit, type_bit, false, "UWH", 0x803, 5, 0, false, false},
        {"SD.2", P::bit, type_bit, true, "SD", 0x80C, 2, 0, false, false},
        {"PORTB", P::device_register, type_word, false, "PORTB", 0x2C8, 0, 0, false, false},
        {"PORTB.TRIS", P::device_register, type_word, false, "TRISB", 0, 0, 0, false, false},
        {"WREG3", P::w_register, type_word, false, "WREG3", 6, 0, 0, false, false},
        {"STR", P::string, type_string, false, "STR", 0x840, 0, 0, false, false},
        {"[W3]", P::indirect, type_word, false, "[W3]", -1, 0, 0, false, false},
        {"START", P::label, type_label, false, "START", 0, 0, 0, false, false},
        // A literal is unsigned: its minus or complement is a flag beside its value.
        {"5", P::constant, type_int_constant, false, "5", 0, 0, 5, false, false},
        {"-5", P::constant, type_int_constant, false, "5", 0, 0, 5, true, false},
        {"~5", P::constant, type_int_constant, false, "5", 0, 0, 5, false, true},
        {"4294967295", P::constant, type_int_constant, false, "4294967295", 0, 0, 0xFFFFFFFF, false,
         false},
        {"$1234.HIGHBYTE", P::constant, type_int_constant, false, "18", 0, 0, 0x12, false, false},
        {"12.3", P::float_constant, type_float_constant, false, "12.3", 0, 0, 0, false, false},
        {"LIMIT", P::constant, type_int_constant, false, "300", 300, 0, 300, false, false},
        {"-LIMIT", P::constant, type_int_constant, false, "300", 300, 0, 300, true, false},
        {"HALF", P::float_constant, type_float_constant, false, "0.5", 0, 0, 0, false, false},
        {"1.5", P::float_constant, type_float_constant, false, "1.5", 0, 0, 0, false, false},
        {"-1.5", P::float_constant, type_float_constant, false, "-1.5", 0, 0, 0, true, false},
        {"", P::none, type_none, false, "", 0, 0, 0, false, false},
    };
    for (const Expected& row : rows) {
        // Messages pile up across calls, so the list is emptied to tie the check below to this row
        // alone.
        message_list.clear();
        const Value_record v = resolve_value(1, row.operand);
        expect_value(v, row);
        // The streamed part is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(message_list.empty()) << row.operand << ": " << message_list.front();
    }
}

TEST(ValueLookup, NamesFoundAndNotFound) {
    records_of_every_kind();
    const Value_record sw = find_value(0, "SW");
    EXPECT_EQ(sw.place, Value_place::variable);
    EXPECT_EQ(sw.name, "SW");
    EXPECT_EQ(sw.category, category_variable);
    EXPECT_EQ(sw.user_declared, 1);
    const Value_record indirect = find_value(0, "[W1]");
    EXPECT_EQ(indirect.place, Value_place::indirect);
    EXPECT_EQ(indirect.name, "[W1]");
    // The sign and the space after it are not part of the name that is looked up.
    EXPECT_EQ(find_value(0, "- UW").name, "UW");

    // A missing name is nothing found, reported when asked.
    const Value_record missing = find_value(0, "NOPE");
    EXPECT_FALSE(missing.found());
    EXPECT_TRUE(message_list.empty());
    // The bit suffix is split off before the lookup, so the message names NOPE and not NOPE.3. The
    // size is asserted first because the next check indexes the list.
    EXPECT_FALSE(resolve_value(1, "NOPE.3").found());
    ASSERT_EQ(message_list.size(), 1u);
    EXPECT_NE(message_list[0].find("Item ' NOPE ' not found"), std::string::npos);
}

TEST(ValueLookup, QuotedTextAndProcedureResult) {
    records_of_every_kind();
    // While the current item is marked as quoted, resolve_value takes the text from it and
    // disregards the operand passed in. The length ends up in aux.
    item_text = "Hello";
    item_is_quoted = 1;
    quoted_length = 5;
    const Value_record quoted = resolve_value(1, "IGNORED");
    EXPECT_EQ(quoted.place, Value_place::quoted_string);
    EXPECT_EQ(quoted.text, "Hello");
    EXPECT_EQ(quoted.aux, 5);

    current_pass = 1;
    add_test_variable("GET_RESULT", type_word, 0x880, true);
    current_pass = 3;
    // The result describes the name, type and sign but holds no address. The 0x880 expected below
    // can only come from the record added above under the same name, so that record has to exist
    // before the call.
    Procedure_result result;
    result.has_result = 1;
    result.result_name = "GET_RESULT";
    result.result_text = "GET_RESULT";
    result.result_type = type_word;
    result.result_signed = 1;
    const Value_record v = procedure_result_value(result);
    EXPECT_EQ(v.place, Value_place::result);
    EXPECT_EQ(v.type, type_word);
    EXPECT_TRUE(v.is_signed);
    EXPECT_EQ(v.text, "GET_RESULT");
    EXPECT_EQ(v.address, 0x880);
}
