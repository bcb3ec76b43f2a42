/*
 * Drives the array index reader over short source lines and checks how it classifies an index,
 * what it reports for a bad one and which address code results. index_line builds the shared state
 * first: symbols, the current line in both casings, the pass and scan_pos just behind the array's
 * name. A test then calls scan_array_index_w12, which looks ahead and puts scan_pos back, or
 * parse_array_index, which consumes the index. The emitters for byte, word and dword elements
 * start from that same position and leave the element's address in W12.
 */
#include "compiler/core/Compile_state.h"
#include "compiler/expr/Array_index.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Procedure_records.h"
#include "compiler/symbols/Symbol_table.h"
#include "support/Emission_fixture.h"
#include "support/Marked_program.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

namespace {

// "ARR[<index>]..." in pass 3 with the emission operands, scan_pos after the array's name.
void index_line(const std::string& rest, int pass = 3) {
    emission_symbols();
    // The symbols are defined while current_pass is 1; the pass a test asks for is set once the
    // line is ready, so it governs the index code and not these definitions.
    current_pass = 1;
    add_test_variable("ARR", type_byte_array, 0xA00);
    add_test_variable("ARR2", type_word_array, 0xA40);
    add_test_variable("ST", type_string, 0xA80);
    add_test_variable("FV", type_float, 0xAA0);
    add_test_variable("XV", type_double, 0xAB0);
    add_test_constant("NC", "3");
    std::string line = "ARR" + rest;
    line_upper = line_as_written = line;
    for (char& c : line_upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    line_length = static_cast<int>(line.size());
    current_pass = pass;
    scan_pos = 3;
    item_text = "ARR";
}

std::string first_message() {
    return message_list.empty() ? std::string() : message_list.front();
}

} // namespace

TEST(ArrayIndex, KindsAndTexts) {
    struct Case {
        const char* rest;
        Array_index_kind kind;
        const char* text;
        int bit;
        int parts;
    };
    // A bit above 7 moves to the high byte: WV.12 becomes WVH with bit 12 - 8 = 4, while B1.3
    // stays as written. Fractions are cut towards zero, so 2.7 gives 2 and -2.5 gives -2, not -3.
    // Parts are counted per operand, hence 3 for WV * 2 + B1.
    const Case cases[] = {
        {"[3]", index_constant, "3", 0, 0},
        {"[2.7]", index_constant, "2", 0, 0},
        {"[NC]", index_constant, "3", 0, 0},
        {"[$10] = 1", index_constant, "16", 0, 0},
        {"[B1]", index_byte, "B1", 0, 0},
        {"[WV]", index_word, "WV", 0, 0},
        {"[DV]", index_word, "DV", 0, 0},
        {"[FV]", index_float, "FV", 0, 0},
        {"[B1.3]", index_bit, "B1", 3, 0},
        {"[WV.12]", index_bit, "WVH", 4, 0},
        {"[WV + 1]", index_expression, "WREG12", 0, 2},
        {"[ WV * 2 + B1 ]", index_expression, "WREG12", 0, 3},
        // A signed constant keeps its value; a signed variable is an expression of one part.
        {"[-1]", index_constant, "-1", 0, 0},
        {"[~0]", index_constant, "-1", 0, 0},
        {"[-2.5]", index_constant, "-2", 0, 0},
        {"[-B1]", index_expression, "WREG12", 0, 0},
        {"[~WV]", index_expression, "WREG12", 0, 0},
    };
    for (const Case& c : cases) {
        index_line(c.rest);
        const Array_index_record r = scan_array_index_w12(0);
        EXPECT_EQ(r.kind, c.kind) << c.rest;
        EXPECT_EQ(r.text, c.text) << c.rest;
        EXPECT_EQ(r.bit, c.bit) << c.rest;
        EXPECT_EQ(index_part_count, c.parts) << c.rest;
        // The look-ahead has to restore scan_pos and item_text, or the parse below would start
        // behind the index.
        EXPECT_EQ(scan_pos, 3) << c.rest;
        EXPECT_EQ(item_text, "ARR") << c.rest;
        EXPECT_TRUE(message_list.empty()) << c.rest << ": " << first_message();

        // The parse reads the same index for good and leaves the position after the "]".
        const Array_index_record parsed = parse_array_index(0, "WREG13");
        EXPECT_EQ(parsed.kind, c.kind) << c.rest;
        EXPECT_GT(scan_pos, static_cast<int>(line_upper.find(']'))) << c.rest;
    }
}

TEST(ArrayIndex, CompiledFloatAndSignedIndexesAreInTheRegister) {
    for (const char* rest : {"[FV]", "[-B1]"}) {
        index_line(rest);
        // With 2 as the first argument "[FV]" comes back as index_expression, whereas the 0 used
        // in KindsAndTexts leaves it index_float. The text is then the register handed in, WREG13,
        // and not the variable's name.
        const Array_index_record r = parse_array_index(2, "WREG13");
        EXPECT_EQ(r.kind, index_expression) << rest;
        EXPECT_EQ(r.text, "WREG13") << rest;
        EXPECT_EQ(scan_pos, static_cast<int>(line_upper.size())) << rest;
        EXPECT_TRUE(message_list.empty()) << rest << ": " << first_message();
    }
}

TEST(ArrayIndex, Errors) {
    struct Case {
        const char* rest;
        const char* message;
    };
    const Case cases[] = {
        {"[ARR2]", "Array variables not supported within array variables"},
        {"[WV+B1+WV+B1+WV+B1+WV]", "Cannot have more than 6 part expressions as an array's index"},
        {"[3].0", "Invalid Cast for this type of variable"},
        {"[3", "Square closing bracket ']' missing"},
        {" 3]", "Square opening bracket '[' missing"},
        // The pre-scan of the index meets the "]" first.
        {"[]", "Value Expected"},
        {"[ST]", "A Quoted character string is not supported at this position"},
        {"[_CPROC_ NOPROC(1)]", "Unrecognised Procedure name"},
        // No member can index by a double.
        {"[XV]", "XV is an unsupported variable type/value at this position"},
    };
    // Each case needs a message list without the previous case's entry, since only the front
    // message is compared. The index with seven operands is one over the limit of 6.
    for (const Case& c : cases) {
        index_line(c.rest);
        scan_array_index_w12(0);
        // The stars and the "! ***" are part of the searched text, so the wording has to match
        // from its first word to its last; text around that frame is ignored.
        EXPECT_NE(first_message().find(std::string("*** ") + c.message + "! ***"),
                  std::string::npos)
            << c.rest << ": " << first_message();
        // A failed scan must put the position back too.
        EXPECT_EQ(scan_pos, 3) << c.rest;
    }
}

TEST(ArrayIndex, ProcedureResultIsClassifiedByTheScanAndCompiledByTheParseOnly) {
    index_line("[_CPROC_ GETIDX(1, 2)] = 5");
    Procedure_record p;
    p.name = "GETIDX";
    p.has_result = 1;
    p.result_text = "GETIDX_RESULT";
    p.result_type = type_byte;
    procedure_table.push_back(p);
    Procedure_record none;
    none.name = "NORES";
    procedure_table.push_back(none);

    // The call is described by its record alone: a result_type of byte gives index_byte, and
    // result_text becomes the text of the index.
    const Array_index_record scanned = scan_array_index_w12(0);
    EXPECT_EQ(scanned.kind, index_byte);
    EXPECT_EQ(scanned.text, "GETIDX_RESULT");
    EXPECT_EQ(scan_pos, 3);
    // The scan compiles nothing: the call is the parse's alone.
    EXPECT_TRUE(message_list.empty()) << first_message();

    parse_array_index(0, "");
    ASSERT_FALSE(message_list.empty());
    // The parse reached the call, which finds no entry label for it.
    EXPECT_NE(message_list[0].find("Procedure 'GETIDX' not found"), std::string::npos);

    index_line("[_CPROC_ NORES(1)]");
    procedure_table.push_back(p);
    procedure_table.push_back(none);
    scan_array_index_w12(0);
    EXPECT_NE(first_message().find("Procedure NORES has no return value"), std::string::npos);
}

TEST(ArrayIndex, ElementAddresses) {
    // The three cases share this line, so each one rewinds scan_pos and item_text itself. Index 3
    // is scaled by the element size: 3 for bytes, the unevaluated (3 * 2) for words, 3 * 4 = 12
    // for dwords.
    index_line("[3]", 4);
    check_emissions({
        {"byte constant",
         [] {
             scan_pos = 3;
             item_text = "ARR";
             emit_byte_array_element_address(0);
         },
         {"Mov.w #ARR,W1", "Mov.w #3,W0", "Add.w W0,W1,W12"}},
        {"word constant",
         [] {
             scan_pos = 3;
             item_text = "ARR";
             emit_word_array_element_address(0);
         },
         {"Mov.w #ARR,W1", "Mov.w #(3 * 2),W0", "Add.w W0,W1,W12"}},
        {"dword constant",
         [] {
             scan_pos = 3;
             item_text = "ARR";
             emit_dword_array_element_address(0);
         },
         {"Mov.w #ARR,W1", "Mov.w #12,W0", "Add.w W0,W1,W12"}},
    });
    // Mov.b fills only the low byte of W0, so Ze must clear the upper byte before Sl doubles the
    // index; otherwise leftover bits would end up in the address.
    index_line("[B1]", 4);
    EXPECT_EQ(
        emitted([] { emit_word_array_element_address(0); }),
        program({"Mov.b B1,WREG", "Ze W0,W0", "Sl.w W0,W0", "Mov.w #ARR,W1", "Add.w W0,W1,W12"}));
    index_line("[WV]", 4);
    EXPECT_EQ(emitted([] { emit_dword_array_element_address(0); }),
              program({"Mov.w WV,W0", "Sl.w W0,#2,W0", "Mov.w #ARR,W1", "Add.w W0,W1,W12"}));
    // A bit index selects element 0 or 1: shifting B1 right by 2 brings the bit to position 0 and
    // the And drops the others, so B1 = 4 gives 1.
    index_line("[B1.2]", 4);
    EXPECT_EQ(emitted([] { emit_byte_array_element_address(0); }),
              program({"Mov.b B1,WREG", "Ze W0,W0", "Lsr.w W0,#2,W0", "And.w W0,#1,W0",
                       "Mov.w #ARR,W1", "Add.w W0,W1,W12"}));
    EXPECT_EQ(item_text, "ARR");
}
