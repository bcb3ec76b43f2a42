// The scalar stores: each (source type, prefix) cell writes what its emitter or member calls
// write by hand; the overflow warnings and the refusals are listed in pass 3 with their texts.

#include "compiler/assign/Scalar_stores.h"
#include "compiler/assign/String_functions.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Constant_loads.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/expr/Complement_generators.h"
#include "compiler/expr/Negate_generators.h"
#include "compiler/scan/Diagnostics.h"
#include "support/Emission_fixture.h"
#include "support/Run_generated.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Two captured texts are compared: what a store emits for one source type and prefix, and what the
// lower emitters give when called directly for the same work. Rows of Cell feed check_cells, which
// declares these variables, captures the reference text and then the store's own through stored.
// Cases about diagnostics go through messages_of instead, which repeats the store in passes 1 to 4
// and hands back what gathered in the shared message_list. Array elements are tested with a member
// spy in place, so the text that remains is what the store adds after the load.
const std::vector<Fixture_variable> fixture = {
    {"SB", type_byte, 0x900},   {"SW", type_word, 0x902},   {"SD", type_dword, 0x904},
    {"SF", type_float, 0x908},  {"SX", type_double, 0x90C}, {"SFL", type_word, 0x914},
    {"SQ", type_qword, 0x918},  {"DB", type_byte, 0x920},   {"DW", type_word, 0x922},
    {"DD", type_dword, 0x924},  {"DQ", type_qword, 0x928},  {"DF", type_float, 0x930},
    {"DX", type_double, 0x934}, {"DFL", type_word, 0x93C},  {"ST", type_string, 0x940},
};
// The two bit numbers differ on purpose of the comparison: with equal ones, a store that swapped
// the source bit and the destination bit would still give the expected text.
constexpr std::uint8_t source_bit = 3;
constexpr std::uint8_t dest_bit = 5;

using Store_call = void (*)(char, const std::string&, std::uint8_t, std::uint8_t,
                            const std::string&, Type_code, bool, std::int32_t);

// One row of a table: the arguments for a store and the calls whose text it has to match. The
// prefix is '\0' for none, '-' or '~', and it travels apart from the source, so "b = -5" has the
// source "5".
struct Cell {
    const char* name;
    Store_call store;
    const char* dest;
    char prefix;
    Type_code source_type;
    const char* source;
    // Run inside emitted by check_cells, not when the table is built, so the fixture's variables
    // are already declared when these calls look up their names.
    std::function<void()> expected;
};

// Captures the text of one store call. The bit numbers are passed for every row, also where
// neither side is a bit; the 0 and the false are the same for all rows, so these tables say
// nothing about other values there.
std::vector<std::string> stored(const Cell& c) {
    return emitted([&] {
        c.store(c.prefix, c.dest, dest_bit, 0, c.source, c.source_type, false, source_bit);
    });
}

void check_cells(const std::vector<Cell>& cells) {
    for (const Cell& c : cells) {
        // Declared once per row, before both captures, so the reference and the store work from
        // the same variables.
        declare_fixture(fixture);
        const std::vector<std::string> expected = emitted(c.expected);
        // Two empty texts would compare equal, so a reference that emits nothing has to fail here.
        // The ASSERT leaves check_cells at once, and the rows after it are not tried.
        ASSERT_FALSE(expected.empty()) << c.name;
        EXPECT_EQ(stored(c), expected) << c.name;
    }
}

// The messages the store lists, run in every pass.
std::vector<std::string> messages_of(const std::function<void()>& store) {
    declare_fixture(fixture);
    // Messages of an earlier case would otherwise be counted as this one's, and the callers check
    // for exactly one message or none.
    message_list.clear();
    // All four passes are run so that a message listed again in a second pass shows up as a count
    // of 2 rather than passing unnoticed.
    for (int pass = 1; pass <= 4; ++pass) {
        current_pass = pass;
        // Cleared in each pass, so an error flagged in one pass is not still standing when the
        // next one calls the store.
        line_has_error = 0;
        store();
    }
    // A copy, so the result outlives the next clearing of message_list. The loop leaves
    // current_pass at 4.
    return {message_list.begin(), message_list.end()};
}

// Looks for the text anywhere inside a message, so the tables can leave out whatever stands before
// or after it. An empty list gives false.
bool holds(const std::vector<std::string>& messages, const std::string& text) {
    for (const std::string& m : messages)
        if (m.find(text) != std::string::npos) return true;
    return false;
}

} // namespace

TEST(ScalarStores, ByteWordAndDwordCellsCallTheirOperations) {
    // A sign takes one of two ways. For an integer constant it selects the emitter, as in
    // negate_const_to_byte with the bare "5"; for a real constant it is joined to the text, so '-'
    // and "1.5" reach load_real_constant_to_byte as "-1.5".
    check_cells({
        {"b = 5", assign_to_byte, "DB", '\0', type_int_constant, "5",
         [] { load_byte_constant("5", "DB"); }},
        {"b = -5", assign_to_byte, "DB", '-', type_int_constant, "5",
         [] { negate_const_to_byte("5", "DB", false, false); }},
        {"b = ~5", assign_to_byte, "DB", '~', type_int_constant, "5",
         [] { complement_const_to_byte("5", "DB", false, false); }},
        {"b = -1.5", assign_to_byte, "DB", '-', type_float_constant, "1.5",
         [] { load_real_constant_to_byte("-1.5", "DB"); }},
        {"b = w", assign_to_byte, "DB", '\0', type_word, "SW",
         [] { move_word_to_byte("SW", "DB"); }},
        {"b = -d", assign_to_byte, "DB", '-', type_dword, "SD",
         [] { negate_dword_to_byte("SD", "DB", false, false); }},
        {"b = ~bit", assign_to_byte, "DB", '~', type_bit, "SFL",
         [] { complement_bit_to_byte("SFL", source_bit, "DB", false, false); }},
        {"b = -f", assign_to_byte, "DB", '-', type_float, "SF",
         [] { negate_float_to_byte("SF", "DB", false, false); }},
        {"b = x", assign_to_byte, "DB", '\0', type_double, "SX",
         [] { convert_double_to_byte_by_sign("SX", "DB", false); }},
        {"b = ~label", assign_to_byte, "DB", '~', type_label, "LBL",
         [] {
             // The label is stored first and the prefix is then applied to the destination in
             // place. The order matters: complementing DB before the move would work on its old
             // content, which the move then overwrites.
             move_label_to_byte("LBL", "DB");
             complement_byte_to_byte("DB", "DB", false, false);
         }},
        {"w = b", assign_to_word, "DW", '\0', type_byte, "SB",
         [] { move_byte_to_word("SB", "DW", Move_signs{}); }},
        {"w = -bit", assign_to_word, "DW", '-', type_bit, "SFL",
         [] { negate_bit_to_word("SFL", source_bit, "DW", false, false); }},
        {"w = -f", assign_to_word, "DW", '-', type_float, "SF",
         [] { negate_float_to_word("SF", "DW", false, false); }},
        {"w = 2.5", assign_to_word, "DW", '\0', type_float_constant, "2.5",
         [] { load_real_constant_to_word("2.5", "DW"); }},
        {"w = -label", assign_to_word, "DW", '-', type_label, "LBL",
         [] {
             // The same two steps as for a byte, with the negation working on DW as both source
             // and destination.
             move_label_to_word("LBL", "DW");
             negate_word_to_word("DW", "DW", false, false);
         }},
        {"w = s$", assign_to_word, "DW", '-', type_string, "ST",
         [] {
             // The content of DW goes to W12, while W0 gets the address of ST: the word is read as
             // a pointer and the String is named by its address. This row passes '-' and still
             // expects no negation, so a prefix before a String source leaves no trace in a word.
             move_word_to_word("DW", "WREG12");
             load_immediate_to_word("ST", "WREG0");
             emit_instruction("Mov.w #65535,W11");
             emit_call_load_sblock();
         }},
        {"d = ~w", assign_to_dword, "DD", '~', type_word, "SW",
         [] { complement_word_to_dword("SW", "DD", false, false); }},
        {"d = 100000", assign_to_dword, "DD", '\0', type_int_constant, "100000",
         [] { load_dword_constant("100000", "DD"); }},
        {"d = -1.5", assign_to_dword, "DD", '-', type_float_constant, "1.5",
         [] { load_real_constant_to_dword("-1.5", "DD"); }},
        {"d = bit", assign_to_dword, "DD", '\0', type_bit, "SFL",
         [] { move_bit_to_dword("SFL", source_bit, "DD"); }},
        {"d = x", assign_to_dword, "DD", '\0', type_double, "SX",
         [] { convert_double_to_dword_by_sign("SX", "DD", false); }},
        {"d = s$", assign_to_dword, "DD", '\0', type_string, "ST",
         [] {
             // The same sequence as for a word. DD is read through move_word_to_word, so its low
             // word alone supplies W12 although the destination is a dword.
             move_word_to_word("DD", "WREG12");
             load_immediate_to_word("ST", "WREG0");
             emit_instruction("Mov.w #65535,W11");
             emit_call_load_sblock();
         }},
    });
}

TEST(ScalarStores, FloatAndDoubleCellsOfPrefixedIntegers) {
    // A complemented integer constant is worked out in 32 unsigned bits before it becomes a real:
    // 4294967295 - 5 = 4294967290 for ~5, and 4294967288 for ~7. A negated one keeps its sign in
    // the text, as "-5".
    check_cells({
        {"f = ~5", assign_to_float, "DF", '~', type_int_constant, "5",
         [] { load_float_constant("4294967290", "DF"); }},
        {"f = -5", assign_to_float, "DF", '-', type_int_constant, "5",
         [] { load_float_constant("-5", "DF"); }},
        // "-x" is signed: the value converted, then the real negated.
        {"f = -w", assign_to_float, "DF", '-', type_word, "SW",
         [] {
             // Negating the word first would wrap within 16 bits: a 1 would become $FFFF, which
             // reads as 65535 when taken unsigned, where this order ends at -1.0.
             convert_word_to_float("SW", "DF", false);
             negate_float_to_float("DF", "DF", false, false);
         }},
        {"f = ~bit", assign_to_float, "DF", '~', type_bit, "SFL",
         [] {
             // The complement works on the integer and so comes before the conversion, the reverse
             // of the '-' row above. WREG0 holds the complemented bit as a byte, and DF is written
             // once, by the conversion.
             complement_bit_to_byte("SFL", source_bit, "WREG0", false, false);
             convert_byte_to_float("WREG0", "DF", false);
         }},
        {"f = x", assign_to_float, "DF", '\0', type_double, "SX",
         [] { convert_double_to_float("SX", "DF"); }},
        {"f = -label", assign_to_float, "DF", '-', type_label, "LBL",
         [] {
             // The label is widened to a dword in WREG0 and converted from there, so the negation
             // that follows is one of a float in place.
             move_label_to_dword("LBL", "WREG0");
             convert_dword_to_float("WREG0", "DF", false);
             negate_float_to_float("DF", "DF", false, false);
         }},
        {"x = ~7", assign_to_double, "DX", '~', type_int_constant, "7",
         [] { load_double_constant("4294967288", "DX"); }},
        {"x = -f", assign_to_double, "DX", '-', type_float, "SF",
         [] {
             // A float source is negated while it is still a float, in WREG0, and widened
             // afterwards. SF is only read, so the variable keeps its value.
             negate_float_to_float("SF", "WREG0", false, false);
             convert_float_to_double("WREG0", "DX");
         }},
        {"x = -d", assign_to_double, "DX", '-', type_dword, "SD",
         [] {
             // An integer source takes the other order: converted to a double first, then negated
             // in DX, as with a word into a float.
             convert_dword_to_double("SD", "DX", false);
             negate_double_to_double("DX", "DX", false, false);
         }},
        {"x = ~label", assign_to_double, "DX", '~', type_label, "LBL",
         [] {
             move_label_to_dword("LBL", "WREG0");
             convert_dword_to_double("WREG0", "DX", false);
             complement_double_to_double("DX", "DX", false, false);
         }},
    });
}

TEST(ScalarStores, BitAndQwordCellsCallTheirOperations) {
    // The sign of a real constant depends on the destination: a bit gets "1.5" without it, a qword
    // gets "-2.5" with it. For a qword the sign of an integer constant is also joined to the text,
    // "-5", and no negate emitter is called. The prefixed qword sources that are turned down stand
    // in the table of refusals.
    check_cells({
        {"bt = flag", assign_to_bit, "DFL", '\0', type_bit, "SFL",
         [] { move_bit_to_bit("SFL", source_bit, "DFL", dest_bit); }},
        {"bt = -5", assign_to_bit, "DFL", '-', type_int_constant, "5",
         [] { negate_const_to_bit("5", "DFL", dest_bit, false, false); }},
        {"bt = ~d", assign_to_bit, "DFL", '~', type_dword, "SD",
         [] { complement_dword_to_bit("SD", "DFL", dest_bit, false, false); }},
        {"bt = -1.5", assign_to_bit, "DFL", '-', type_float_constant, "1.5",
         [] { load_real_constant_to_bit("1.5", "DFL", dest_bit); }},
        {"bt = -x", assign_to_bit, "DFL", '-', type_double, "SX",
         [] { negate_double_to_bit("SX", "DFL", dest_bit, false, false); }},
        {"bt = ~label", assign_to_bit, "DFL", '~', type_label, "LBL",
         [] {
             // The bit is stored and then flipped where it stands, so both operands of the
             // complement name DFL and dest_bit.
             move_label_to_bit("LBL", "DFL", dest_bit);
             complement_bit_to_bit("DFL", dest_bit, "DFL", dest_bit, false, false);
         }},
        {"q = 5", assign_to_qword, "DQ", '\0', type_int_constant, "5",
         [] { load_qword_constant("5", "DQ"); }},
        {"q = -5", assign_to_qword, "DQ", '-', type_int_constant, "5",
         [] { load_qword_constant("-5", "DQ"); }},
        {"q = -2.5", assign_to_qword, "DQ", '-', type_float_constant, "2.5",
         [] { load_qword_constant("-2.5", "DQ"); }},
        {"q = w", assign_to_qword, "DQ", '\0', type_word, "SW",
         [] { move_word_to_qword("SW", "DQ", false); }},
        {"q = q", assign_to_qword, "DQ", '\0', type_qword, "SQ",
         [] { move_qword_to_qword("SQ", "DQ"); }},
        {"q = f", assign_to_qword, "DQ", '\0', type_float, "SF",
         [] { convert_float_to_qword_by_sign("SF", "DQ", false); }},
        {"q = bit", assign_to_qword, "DQ", '\0', type_bit, "SFL",
         [] { move_bit_to_qword("SFL", source_bit, "DQ"); }},
        {"q = label", assign_to_qword, "DQ", '\0', type_label, "LBL",
         [] { move_label_to_qword("LBL", "DQ"); }},
    });
}

TEST(ScalarStores, ArrayElementsGoToTheirLoadersInEveryStore) {
    struct Case {
        Store_call store;
        char prefix;
        Type_code array;
        // The beginning of the member name to expect. The rest of the name is left open, so the
        // row fixes the array's type and not the destination's.
        const char* loader;
    };
    // The loaders call the element members, here a spy that writes nothing.
    const Case cases[] = {
        {assign_to_byte, '-', type_byte_array, "get_array_ByteArray_"},
        {assign_to_word, '~', type_word_array, "get_array_WordArray_"},
        {assign_to_dword, '-', type_byte_array, "get_array_ByteArray_"},
        {assign_to_float, '\0', type_dword_array, "get_array_DwordArray_"},
        {assign_to_double, '-', type_float_array, "get_array_FloatArray_"},
        {assign_to_bit, '~', type_float_array, "get_array_FloatArray_"},
    };
    // Declared before the spy, which holds a reference to it, and so destroyed after it.
    std::vector<std::string> called;
    const Member_override spy(
        [&called](std::string_view name, const Member_arguments&) { called.emplace_back(name); });
    for (const Case& c : cases) {
        called.clear();
        // Run here for its four passes; the messages it returns are dropped. All rows name DW as
        // the destination, whatever the store, since only the names the spy records are looked at.
        messages_of([&] { c.store(c.prefix, "DW", 0, 0, "ARR", c.array, false, 0); });
        // With no name recorded the loop below would check nothing and the row would pass.
        ASSERT_FALSE(called.empty()) << c.loader;
        // rfind with position 0 can match at the start alone, so this tests that the name begins
        // with the loader's text.
        for (const std::string& name : called) EXPECT_EQ(name.rfind(c.loader, 0), 0u) << name;
    }
    // After the element, the prefix in place on the destination: d = -b[i] negates the dword.
    declare_fixture(fixture);
    // The spy is still in place and writes no load, so the captured text is the prefix step by
    // itself.
    EXPECT_EQ(emitted([] { assign_to_dword('-', "DD", 0, 0, "ARR", type_byte_array, false, 0); }),
              emitted([] { negate_dword_to_dword("DD", "DD", false, false); }));
    // A "-" before an element into a bit leaves bit 0 as loaded; a "~" flips it.
    EXPECT_TRUE(emitted([] {
                    // Negation keeps the lowest bit: -1 is $FFFF and -2 is $FFFE, odd and even as
                    // before. A complement turns 1 into $FFFE, so it needs the extra instruction
                    // checked next.
                    assign_to_bit('-', "DFL", dest_bit, 0, "ARR", type_word_array, false, 0);
                }).empty());
    EXPECT_EQ(
        emitted([] { assign_to_bit('~', "DFL", dest_bit, 0, "ARR", type_word_array, false, 0); }),
        emitted([] { complement_bit_to_bit("DFL", dest_bit, "DFL", dest_bit, false, false); }));
    // Into a float, the element is converted by its load and the real negated there.
    EXPECT_EQ(emitted([] { assign_to_float('-', "DF", 0, 0, "ARR", type_word_array, false, 0); }),
              emitted([] { negate_float_to_float("DF", "DF", false, false); }));
}

TEST(ScalarStores, OverflowWarningsOnlyForPlainConstantsIntoBytesAndWords) {
    struct Case {
        Store_call store;
        char prefix;
        const char* constant;
        const char* warning; // nullptr: none
    };
    // The rows stand on both sides of each limit: 255 and 300 for a byte, $FFFF and $10000 (65536)
    // for a word. 256 into a word shows that the byte's limit is not applied there, and 300 with a
    // prefix that the check is left out.
    const Case cases[] = {
        {assign_to_byte, '\0', "300", "Value will overflow a Byte size variable"},
        {assign_to_byte, '\0', "255", nullptr},
        {assign_to_byte, '-', "300", nullptr},
        {assign_to_byte, '~', "300", nullptr},
        {assign_to_word, '\0', "$10000", "Value will overflow a Word size variable"},
        {assign_to_word, '\0', "$FFFF", nullptr},
        {assign_to_word, '\0', "256", nullptr},
        {assign_to_dword, '\0', "100000", nullptr},
        {assign_to_bit, '\0', "300", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.constant);
        // The rows for a dword fall to DB as well; this loop compares messages and not the emitted
        // text.
        const char* dest = c.store == assign_to_word  ? "DW"
                           : c.store == assign_to_bit ? "DFL"
                                                      : "DB";
        const std::vector<std::string> messages = messages_of(
            [&] { c.store(c.prefix, dest, dest_bit, 0, c.constant, type_int_constant, false, 0); });
        if (c.warning == nullptr) {
            // The streamed part is evaluated only when the expectation fails, which means a
            // message exists, so front() is not called on an empty list.
            EXPECT_TRUE(messages.empty()) << messages.front();
        } else {
            // One message after four passes. It has to be an ASSERT, because front() below needs
            // an element.
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_TRUE(holds(messages, c.warning)) << messages.front();
        }
    }
    // The constant is stored all the same, truncated: 300 gives 44.
    declare_fixture(fixture);
    // 300 is $12C, and its low byte $2C is 44. The reference passes the full text "300", so the
    // store's truncation has to agree with that of load_byte_constant.
    EXPECT_EQ(emitted([] { assign_to_byte('\0', "DB", 0, 0, "300", type_int_constant, false, 0); }),
              emitted([] { load_byte_constant("300", "DB"); }));
}

TEST(ScalarStores, RefusalsListTheirTextsAndStoreNothing) {
    struct Case {
        const char* name;
        Store_call store;
        const char* dest;
        char prefix;
        Type_code source_type;
        const char* source;
        const char* message;
    };
    // The wording differs from store to store, and each row fixes its own: '~' before a double is
    // reported as Double by the word and double stores and as Float by the dword and bit stores.
    // Other rows name the source, and a String into a bit names the destination.
    const Case cases[] = {
        {"f = ~1.5", assign_to_float, "DF", '~', type_float_constant, "1.5",
         "Cannot complement a Float type value or variable"},
        {"x = ~1.5", assign_to_double, "DX", '~', type_float_constant, "1.5",
         "Cannot complement a Float type value or variable"},
        {"b = ~1.5", assign_to_byte, "DB", '~', type_float_constant, "1.5",
         "Cannot complement a Float type value or variable"},
        {"w = ~1.5", assign_to_word, "DW", '~', type_float_constant, "1.5",
         "Cannot complement a Float type value or variable"},
        {"d = ~1.5", assign_to_dword, "DD", '~', type_float_constant, "1.5",
         "Cannot complement a Float type value or variable"},
        {"bt = ~1.5", assign_to_bit, "DFL", '~', type_float_constant, "1.5",
         "Cannot complement a Float type value or variable"},
        {"b = ~f", assign_to_byte, "DB", '~', type_float, "SF",
         "Float is an unsupported variable type/value at this position"},
        {"w = ~x", assign_to_word, "DW", '~', type_double, "SX",
         "Double is an unsupported variable type/value at this position"},
        {"d = ~x", assign_to_dword, "DD", '~', type_double, "SX",
         "Float is an unsupported variable type/value at this position"},
        {"x = ~x", assign_to_double, "DX", '~', type_double, "SX",
         "Double is an unsupported variable type/value at this position"},
        {"bt = ~x", assign_to_bit, "DFL", '~', type_double, "SX",
         "Float is an unsupported variable type/value at this position"},
        {"b = s$", assign_to_byte, "DB", '\0', type_string, "ST",
         "ST is an unsupported variable type/value at this position"},
        {"f = q", assign_to_float, "DF", '\0', type_qword, "SQ",
         "SQ is an unsupported variable type/value at this position"},
        {"bt = s$ names the bit", assign_to_bit, "DFL", '\0', type_string, "ST",
         "DFL is an unsupported variable type/value at this position"},
        {"q = ~f", assign_to_qword, "DQ", '~', type_float, "SF",
         "Float is an unsupported variable type/value at this position"},
        {"q = -w", assign_to_qword, "DQ", '-', type_word, "SW",
         "SW is an unsupported variable type/value at this position"},
        {"q = ~5", assign_to_qword, "DQ", '~', type_int_constant, "5",
         "5 is an unsupported variable type/value at this position"},
        {"q = ~1.5", assign_to_qword, "DQ", '~', type_float_constant, "1.5",
         "1.5 is an unsupported variable type/value at this position"},
        {"q = x", assign_to_qword, "DQ", '\0', type_double, "SX",
         "SX is an unsupported variable type/value at this position"},
        {"q = -bit", assign_to_qword, "DQ", '-', type_bit, "SFL",
         "SFL is an unsupported variable type/value at this position"},
        {"q = s$", assign_to_qword, "DQ", '\0', type_string, "ST",
         "ST is an unsupported variable type/value at this position"},
        {"q = b[i]", assign_to_qword, "DQ", '\0', type_byte_array, "ARR",
         "ARR is an unsupported variable type/value at this position"},
    };
    for (const Case& c : cases) {
        // This run collects the messages; the code is captured separately below, because
        // messages_of does not return emitted lines.
        const std::vector<std::string> messages = messages_of([&] {
            c.store(c.prefix, c.dest, dest_bit, 0, c.source, c.source_type, false, source_bit);
        });
        // A second message from a later pass, or from a later step of the same store, fails here.
        // The ASSERT ends the whole test, so the remaining rows are not reached.
        ASSERT_EQ(messages.size(), 1u) << c.name;
        EXPECT_TRUE(holds(messages, c.message)) << c.name << ": " << messages.front();
        // Declared again after the four passes, so the capture starts from the fixture and not
        // from what those passes left.
        declare_fixture(fixture);
        EXPECT_TRUE(emitted([&] {
                        c.store(c.prefix, c.dest, dest_bit, 0, c.source, c.source_type, false,
                                source_bit);
                    }).empty())
            << c.name;
    }
}
