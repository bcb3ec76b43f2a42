/*
 * Checks how the text of an operand becomes a Value_record holding a type, a name or number as
 * text, and an aux value such as a bit number or a string length. program_symbols fills the shared
 * symbol and label tables, after which resolve_value or find_value is called with a flag that
 * permits error messages. The result depends on more than the arguments: the pending quoted item,
 * the line being scanned, the current pass and the procedure state are globals that the tests set
 * beforehand. Tables of operands go through check_rows, and the remaining tests cover signs,
 * lookups, addresses and register names.
 */
#include "compiler/core/Compile_state.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Label_management.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Procedure_records.h"
#include "support/Marked_program.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

namespace {

// A program's symbols, looked at in pass 3 (labels are visible from pass 2 on).
void program_symbols() {
    // The symbols are declared in pass 1; only the last statement moves on to pass 3, where labels
    // can be found as well.
    scan_text("x", 1);
    add_test_wregs();
    add_test_register("PORTB", 0x2C8);
    add_test_variable("WV", type_word, 0x800);
    add_test_variable("DV", type_dword, 0x802);
    add_test_variable("BV", type_byte, 0x806);
    add_test_variable("QV", type_double, 0x820);
    add_test_variable("FL", type_float, 0x830);
    add_test_variable("ST", type_string, 0x840);
    add_test_variable("BA", type_byte_array, 0x850);
    // BT is bit 2 of BV, so operands that start from BT show "BV" as their text.
    add_test_bit("BT", "BV", 2);
    add_test_constant("NC", "3");
    // An alias for the upper byte of PORTB. It shows that the TRIS and LATCH modifiers keep the
    // trailing H: MYPORT.LATCH becomes LATBH.
    add_test_constant("FC", "1.0", type_float_constant);
    add_symbol(0, 2, ram_normal, "MYPORT", category_alias, 0, 1, 0, 0,
               Symbol_place{"PORTBH", 0, type_byte, 0});
    add_label_record("START", "Start", 0, 0, 0, 0);
    current_pass = 3;
}

// One operand and the record it should resolve to, reported error included.
struct Row {
    const char* operand;
    Type_code type;
    const char* text;
    int aux;             // -1: not checked
    // Given without the surrounding stars and the exclamation mark, which check_rows adds before
    // it searches.
    const char* message; // the error it reports, or nullptr
};

void check_rows(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        message_list.clear();
        // Cleared together with the list so that an error in one row is not carried into the next.
        line_has_error = 0;
        const Value_record v = resolve_value(1, row.operand);
        EXPECT_EQ(static_cast<int>(v.type), static_cast<int>(row.type)) << row.operand;
        EXPECT_EQ(v.text, row.text) << row.operand;
        if (row.aux >= 0) {
            EXPECT_EQ(v.aux, row.aux) << row.operand;
        }
        if (row.message) {
            // A failed ASSERT returns from this helper, so message_list[0] is not read from an
            // empty list. It also skips the remaining rows.
            ASSERT_EQ(message_list.size(), 1u) << row.operand;
            EXPECT_NE(message_list[0].find(std::string("*** ") + row.message + "! ***"),
                      std::string::npos)
                << row.operand << ": " << message_list[0];
        } else {
            // The streamed text is evaluated only when the expectation fails, that is, when the
            // list has an entry for front() to return.
            EXPECT_TRUE(message_list.empty()) << row.operand << ": " << message_list.front();
        }
    }
}

} // namespace

TEST(OperandResolution, LiteralsAndSimpleForms) {
    program_symbols();
    // An integer loses its sign here: "-5" and "~5" both give 5, while a float keeps the minus in
    // its text. A point after digits makes a float, so "5.3" is not bit 3 of 5. "1E" has no
    // exponent digits and ends as the integer 1, and "$1E30" is plain hex, 7728.
    check_rows({
        {"5", type_int_constant, "5", -1, nullptr},
        {"-5", type_int_constant, "5", -1, nullptr},
        {"~5", type_int_constant, "5", -1, nullptr},
        {"$FF", type_int_constant, "255", -1, nullptr},
        {"%101", type_int_constant, "5", -1, nullptr},
        {"4294967295", type_int_constant, "4294967295", -1, nullptr},
        {"2147483648", type_int_constant, "2147483648", -1, nullptr},
        {"1.5", type_float_constant, "1.5", 0, nullptr},
        {".5", type_float_constant, ".5", 0, nullptr},
        {"-1.5", type_float_constant, "-1.5", 0, nullptr},
        {"5.3", type_float_constant, "5.3", 0, nullptr},
        {"1.0.DWORD", type_float_constant, "1.0.DWORD", 0, nullptr},
        // An exponent without a point is a float too, not the integer before the "E".
        {"1E30", type_float_constant, "1E30", 0, nullptr},
        {"-25E-3", type_float_constant, "-25E-3", 0, nullptr},
        {"7E+2", type_float_constant, "7E+2", 0, nullptr},
        {"1E", type_int_constant, "1", -1, nullptr},
        {"$1E30", type_int_constant, "7728", -1, nullptr},
        {"[W3]", type_word, "[W3]", 0, nullptr},
        {"WV", type_word, "WV", 0, nullptr},
        {"START", type_label, "START", 0, nullptr},
        // A name not found is nothing: no type and no text.
        {"FOO", type_none, "", -1, "Item ' FOO ' not found"},
        {"Q", type_none, "", -1, "Item ' Q ' not found"},
        {"_CPROC_", type_none, "", -1, "Procedures not supported at this location yet"},
    });
    // With the flag at 0, a register operand with an increment still counts as a variable, and an
    // empty operand gives no type.
    EXPECT_EQ(resolve_value(0, "[W2++]").category, category_variable);
    EXPECT_EQ(resolve_value(0, "").type, type_none);
}

TEST(OperandResolution, PartModifiers) {
    program_symbols();
    // For variables each added H moves one byte up: DV.HIGHWORD starts two bytes up at DVHH, and
    // the top byte of the eight-byte QV takes seven. Literals are cut by value, so $12345678.BYTE2
    // is $34, or 52. A float constant is cut by its IEEE bits: 1.0 is $3F800000, which gives
    // 1065353216 whole, 16256 for the high word and 63 for the high byte. A cast refused on a
    // variable or named constant reports an error but leaves its own type and text in the result.
    check_rows({
        {"$1234.HIGHBYTE", type_int_constant, "18", -1, nullptr},
        {"$12.HIGHBYTE", type_int_constant, "0", -1, nullptr},
        {"$123456.HIGHBYTE", type_int_constant, "18", -1, nullptr},
        {"$12345678.HIGHBYTE", type_int_constant, "18", -1, nullptr},
        {"$123456.HIGHWORD", type_int_constant, "4660", -1, nullptr},
        {"$1234.HIGHWORD", type_int_constant, "4660", -1, nullptr},
        {"$12345678.HIGHWORD", type_int_constant, "4660", -1, nullptr},
        {"$12345678.BYTE2", type_int_constant, "52", -1, nullptr},
        {"$12345678.WORD", type_int_constant, "22136", -1, nullptr},
        {"$12345678.SBYTE3", type_int_constant, "18", -1, nullptr},
        {"WV.BYTE1", type_byte, "WVH", 0, nullptr},
        {"WV.HIGHBYTE", type_byte, "WVH", 0, nullptr},
        {"WV.LOWBYTE", type_byte, "WV", 0, nullptr},
        {"WV.BYTE", type_byte, "WV", 0, nullptr},
        {"WV.BYTE2", type_word, "WV", -1, "Invalid Cast for this type of variable"},
        {"WV.HIGHWORD", type_word, "WV", -1, "Invalid Cast for this type of variable"},
        {"DV.HIGHWORD", type_word, "DVHH", 0, nullptr},
        {"DV.WORD1", type_word, "DVHH", 0, nullptr},
        {"DV.HIGHBYTE", type_byte, "DVHHH", 0, nullptr},
        {"DV.BYTE2", type_byte, "DVHH", 0, nullptr},
        {"DV.BYTE3", type_byte, "DVHHH", 0, nullptr},
        {"DV.LOWWORD", type_word, "DV", 0, nullptr},
        {"QV.HIGHBYTE", type_byte, "QVHHHHHHH", 0, nullptr},
        {"FL.HIGHWORD", type_word, "FLHH", 0, nullptr},
        {"BV.WORD", type_byte, "BV", -1, "Invalid Cast for this type of variable"},
        {"BT.BYTE", type_bit, "BV", -1, "Invalid Cast for this type of variable"},
        {"BA.BYTE0", type_byte_array, "BA", -1, "Invalid Cast for this type of variable"},
        {"ST.WORD", type_string, "ST", -1, "Invalid Cast for this type of variable"},
        {"NC.BYTE0", type_int_constant, "3", -1, nullptr},
        {"NC.TRIS", type_int_constant, "3", -1, "Invalid Cast for this type of variable"},
        {"FC.DWORD", type_int_constant, "1065353216", -1, nullptr},
        {"FC.HIGHWORD", type_int_constant, "16256", -1, nullptr},
        {"FC.BYTE3", type_int_constant, "63", -1, nullptr},
        {"FC.HIGHBYTE", type_int_constant, "63", -1, nullptr},
        {"PORTB.TRIS", type_word, "TRISB", 0, nullptr},
        {"PORTB.LATCH", type_word, "LATB", 0, nullptr},
        {"MYPORT.LATCH", type_byte, "LATBH", 0, nullptr},
        {"MYPORT.TRIS", type_byte, "TRISBH", 0, nullptr},
        // After a literal only the word and byte part modifiers are known; BYTE is taken as
        // the name of a bit-number constant, which does not exist.
        {"12.BYTE", type_none, "", -1, "Invalid Cast for this type of variable"},
        // A missing name is reported as missing whatever part of it is asked for.
        {"NOPE.TRIS", type_none, "", -1, "Item ' NOPE ' not found"},
        {"NOPE.BYTE2", type_none, "", -1, "Item ' NOPE ' not found"},
        {"NOPE.HIGHWORD", type_none, "", -1, "Item ' NOPE ' not found"},
    });
}

// A part view's sign is its value's alone: the variable's record, read by name by whatever
// comes after, keeps the sign it was declared with.
TEST(OperandResolution, APartViewsSignIsInItsValueAndTheVariableKeepsItsOwn) {
    program_symbols();
    // SV is the one signed variable, and it must be declared in an earlier pass than the one that
    // resolves it.
    current_pass = 2; // declarations are made before the pass that reads them
    add_test_variable("SV", type_word, 0x870, true);
    current_pass = 3;
    // The modifier alone decides the sign of a view: SV.WORD is unsigned although SV is signed,
    // and WV.SWORD is signed although WV is not. Without a modifier the declared sign shows.
    const struct {
        const char* operand;
        Type_code type;
        const char* text;
        bool is_signed;
    } rows[] = {
        {"DV.SDWORD", type_dword, "DV", true},
        {"DV.DWORD", type_dword, "DV", false},
        {"WV.SWORD", type_word, "WV", true},
        {"WV", type_word, "WV", false},
        {"WV.HIGHSBYTE", type_byte, "WVH", true},
        {"WV.SBYTE1", type_byte, "WVH", true},
        {"DV.HIGHSWORD", type_word, "DVHH", true},
        {"BV.SBYTE", type_byte, "BV", true},
        {"SV.WORD", type_word, "SV", false},
        {"SV.LOWBYTE", type_byte, "SV", false},
        {"SV", type_word, "SV", true},
    };
    // The rows share one symbol table without a reset, so a sign written into a variable's record
    // by one row would show up in the checks after it.
    for (const auto& row : rows) {
        const Value_record v = resolve_value(1, row.operand);
        EXPECT_EQ(v.type, row.type) << row.operand;
        EXPECT_EQ(v.text, row.text) << row.operand;
        EXPECT_EQ(v.is_signed, row.is_signed) << row.operand;
        // WVH and DVHH are included because a signed view such as WV.HIGHSBYTE resolves to that
        // very name, and the name must remain unsigned afterwards.
        for (const char* name : {"DV", "WV", "WVH", "DVHH", "BV"})
            EXPECT_FALSE(is_symbol_signed(name)) << name << " after " << row.operand;
        EXPECT_TRUE(is_symbol_signed("SV")) << "after " << row.operand;
        // The upper half of a signed variable counts as signed too.
        EXPECT_TRUE(is_symbol_signed("SVH")) << "after " << row.operand;
    }
    EXPECT_TRUE(message_list.empty());
}

TEST(OperandResolution, BitNumbers) {
    program_symbols();
    // For a variable the bit number divided by 8 gives the count of H letters, and the remainder
    // goes to aux: WV.13 is bit 5 of WVH, and QV.50 is 6 * 8 + 2, bit 2 six bytes up. A number
    // past the variable's width is an error that leaves the variable as it was. For a constant the
    // result is the bit itself: 12.NC reads bit 3 of binary 1100 and gives 1, while FC.31 is the
    // sign bit of 1.0 and gives 0.
    check_rows({
        {"WV.13", type_bit, "WVH", 5, nullptr},
        {"WV.0", type_bit, "WV", 0, nullptr},
        {"WV.16", type_word, "WV", -1, "Bit number out of range for this type of variable"},
        {"DV.31", type_bit, "DVHHH", 7, nullptr},
        {"QV.50", type_bit, "QVHHHHHH", 2, nullptr},
        {"BV.7", type_bit, "BV", 7, nullptr},
        {"BV.8", type_byte, "BV", -1, "Bit number out of range for this type of variable"},
        {"BT.1", type_bit, "BV", -1, "Invalid Cast for this type of variable"},
        {"WV.NC", type_bit, "WV", 3, nullptr},
        {"DV.NC", type_bit, "DV", 3, nullptr},
        {"12.NC", type_int_constant, "1", -1, nullptr},
        {"FC.31", type_int_constant, "0", -1, nullptr},
        {"FC.29", type_int_constant, "1", -1, nullptr},
        {"NC.1", type_int_constant, "1", -1, nullptr},
        {"BA.3", type_bit, "BA", 3, nullptr},
    });
}

TEST(OperandResolution, QuotedStringAndStringElements) {
    program_symbols();
    // These three globals describe a string the scanner has just read. While the flag is set, they
    // decide the result and the operand argument is not used.
    item_text = "Hello";
    item_is_quoted = 1;
    quoted_length = 5;
    const Value_record quoted = resolve_value(1, "IGNORED");
    EXPECT_EQ(quoted.type, type_quoted_string);
    EXPECT_EQ(quoted.text, "Hello");
    EXPECT_EQ(quoted.aux, 5);
    // The flag is used up by the call; left set, it would make the next operand resolve as this
    // string again.
    EXPECT_EQ(item_is_quoted, 0);

    // A one-character string has already become its code: it resolves as a number.
    item_text = "65";
    // The flag is set here as well, but a length of 1 means item_text already holds the character
    // code, 65 for "A".
    item_is_quoted = 1;
    quoted_length = 1;
    EXPECT_EQ(resolve_value(1, "65").type, type_int_constant);
    EXPECT_EQ(item_text, "65");

    // Position 2 is just after "ST", so the resolver can see the bracket that follows the blank.
    // An indexed string resolves as a byte array, not as a string.
    line_upper = line_as_written = "ST [2]";
    line_length = 6;
    scan_pos = 2;
    EXPECT_EQ(resolve_value(1, "ST").type, type_byte_array);
    // The scanner's item survives every resolution.
    item_text = "ITEM";
    // Splitting off the modifier must not disturb the item the caller is still working with.
    resolve_value(1, "WV.HIGHBYTE");
    EXPECT_EQ(item_text, "ITEM");
}

TEST(OperandResolution, ProcedureLocalNamesOnlyInsideTheProcedure) {
    program_symbols();
    // Back to pass 1 to declare more symbols, then on to pass 3 to resolve them.
    current_pass = 1;
    add_test_variable("CNT", type_word, 0x900);
    // The local is a byte and the program's CNT a word, so the type as well as the text tells
    // which one was found.
    add_symbol(1, 2, ram_normal, "P_CNT", category_variable, 0, 1, 0, 0,
               Symbol_place{"P_CNT", 0, type_byte, 0});
    add_label_record("P_LOOP", "P_Loop", 0, 1, 0, 0);
    current_pass = 3;
    current_procedure_name = "P";

    inside_procedure = 1;
    // Inside P the prefixed name is preferred, so CNT means P_CNT although the program has a CNT
    // of its own.
    Value_record v = resolve_value(1, "CNT");
    EXPECT_EQ(v.text, "P_CNT");
    EXPECT_EQ(v.type, type_byte);
    v = resolve_value(1, "LOOP");
    EXPECT_EQ(v.type, type_label);
    EXPECT_EQ(v.text, "P_LOOP");

    // After the procedure its name lingers in current_procedure_name; its locals must not.
    inside_procedure = 0;
    v = resolve_value(1, "CNT");
    EXPECT_EQ(v.text, "CNT");
    EXPECT_EQ(v.type, type_word);
    // Drops whatever came before, so that the count below covers just the failed lookup of LOOP.
    message_list.clear();
    EXPECT_NE(resolve_value(1, "LOOP").type, type_label);
    ASSERT_EQ(message_list.size(), 1u);
    EXPECT_NE(message_list[0].find("Item ' LOOP ' not found"), std::string::npos);
}

TEST(OperandResolution, FindSymbolForms) {
    program_symbols();
    struct Find_case {
        const char* text;
        const char* name;
    };
    // A leading sign and the blanks after it are stripped before the lookup, whereas the brackets
    // of "[W1]" are part of the name.
    for (const Find_case& c :
         {Find_case{"[W1]", "[W1]"}, Find_case{"- WV", "WV"}, Find_case{"~DV", "DV"}}) {
        const Value_record v = find_value(0, c.text);
        EXPECT_TRUE(v.found()) << c.text;
        EXPECT_EQ(v.name, c.name) << c.text;
    }
    EXPECT_FALSE(find_value(0, "x").found());
    EXPECT_TRUE(message_list.empty());
    // Here the pass given to the call matches the current one, so the missing name is reported;
    // the silent lookup above passed 0 as its flag.
    current_pass = 2;
    EXPECT_FALSE(find_value_in_pass(1, 2, "NOPE").found());
    EXPECT_EQ(message_list.size(), 1u);
}

TEST(OperandResolution, AddressesAndRegisterNames) {
    program_symbols();
    struct Case {
        const char* text;
        std::int32_t address;
    };
    // Working registers are two bytes apart, so W7 is at 14, and WREG3H is the upper byte of the
    // one at 6. A bracketed register or offset form such as "[W7]" or "[+2]" gives -1. An unknown
    // name and W16 give 0, which is also the address of W0, so 0 does not prove that a name was
    // found.
    const Case cases[] = {{"W0", 0},     {"W7", 14},     {"W15", 30},     {"W16", 0},
                          {"[W7]", -1},  {"[--W2]", -1}, {"[-W2]", -1},   {"[+2]", -1},
                          {"[5]", 0},    {"FOO", 0},     {"WV", 0x800},   {"WREG3", 6},
                          {"WREG3H", 7}, {"w0", 0},      {"PORTB", 0x2C8}};
    for (const Case& c : cases) EXPECT_EQ(get_operand_address(c.text), c.address) << c.text;
    // Far addresses run from 0x2000 to 0xFFFFFE inclusive. The values on both sides of each edge
    // are tested, and -1, the answer for bracketed registers, is not far.
    EXPECT_FALSE(is_far_address(0x1FFF));
    EXPECT_TRUE(is_far_address(0x2000));
    EXPECT_TRUE(is_far_address(0xFFFFFE));
    EXPECT_FALSE(is_far_address(0xFFFFFF));
    EXPECT_FALSE(is_far_address(-1));
    struct Name_case {
        const char* name;
        const char* w;
    };
    // Only an exact upper-case "W" or "WREG" with a number from 0 to 15 and no leading zero is
    // accepted, and both spellings give the short form. Everything else gives an empty string,
    // including a valid name with extra characters before or after it.
    const Name_case names[] = {{"WREG5", "W5"}, {"W15", "W15"},   {"W16", ""},     {"WREG01", ""},
                               {"w5", ""},      {"W0", "W0"},     {"W9", "W9"},    {"W10", "W10"},
                               {"WREG0", "W0"}, {"WREG15", "W15"}, {"WREG16", ""}, {"W01", ""},
                               {"W", ""},       {"WREG", ""},     {"W1A", ""},     {"W5X", ""},
                               {"WW5", ""},     {"XW5", ""},      {"W-1", ""},     {"", ""}};
    for (const Name_case& c : names) EXPECT_EQ(get_w_register_name(c.name), c.w) << c.name;
}
