// LOOKUP and LOOKUPL as the compiler writes them: the read sequences and table lines of a few
// members of each shape, the entry points, and the messages.

#include "compiler/builtins/Lookup_tables.h"
#include "compiler/scan/Diagnostics.h"

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Compiles short statements behind a common block of declarations and compares the assembly lines,
// table lines and messages with the expected text. LookupCode cuts the code down to the part from
// the first LOOKUP on, while the tables are read from lookup_table_lines, which the compiler fills
// as it works. That list is shared state: it must be read after the compile it belongs to, and the
// tests expect it to hold that compile's tables only, numbered from 1.
const Lines declarations = {"    Dim I As Byte",       "    Dim B As Byte",
                            "    Dim W As Word",       "    Dim D As Dword",
                            "    Dim T As Bit",        "    Dim F As Float",
                            "    Dim S As String * 8", "    Dim AB[4] As Byte",
                            "    Dim AD[4] As Dword",  "    Dim AF[4] As Float",
                            "    Dim Q As Double",     "    Dim X As Dword",
                            "Proc Nothing()",          "EndProc",
                            "GetB Macro \\ Byte",      "    Endm"};

// The declarations come first, which shifts the statements' line numbers by the 16 lines of the
// block.
Lines with_declarations(const Lines& statements) {
    return joined(declarations, statements);
}

TEST(LookupTables, EachStatementHasTwentyEntryPoints) {
    // Holding the tables by address lets the loop below tell which of the two it has and so which
    // core routine to expect.
    for (const auto* points : {&lookup_entry_points, &lookupl_entry_points}) {
        // A set drops repeated pairs, so a size equal to the table's shows that no pair of kinds
        // has two entry points.
        std::set<std::pair<int, int>> keys;
        for (const Lookup_entry_point& point : *points) {
            keys.insert({point.index_kind, point.destination_kind});
            EXPECT_EQ(point.core,
                      points == &lookup_entry_points ? emit_lookup_read : emit_lookupl_read);
        }
        EXPECT_EQ(keys.size(), points->size()) << "one entry point per pair";
        // Five index kinds by four destination kinds give the twenty pairs, each of which must be
        // present.
        for (const int index : {11, 0, 8, 1, 4})
            for (const int destination : {0, 8, 1, 4})
                EXPECT_TRUE(keys.count({index, destination})) << index << ", " << destination;
    }
}

// Adds to Block_program a view of the generated code without the start-up lines and declarations
// that come before the statement under test.
class LookupCode : public Block_program {
  protected:
    // The code from the first LOOKUP statement's marker on.
    Lines lookup_code(const Lines& statements, const std::string& device = "24FJ64GA002") {
        const Lines all = code(with_declarations(statements), device);
        // Each statement's code is headed by its source in lower case after "; ", so the first
        // such line naming lookup marks the start. If there is none, the result is empty.
        auto first = std::find_if(all.begin(), all.end(), [](const std::string& line) {
            return line.rfind("; ", 0) == 0 && line.find("lookup") != std::string::npos;
        });
        return Lines(first, all.end());
    }
};

TEST_F(LookupCode, TheByteTableExample) {
    const Lines code = lookup_code({"    B = LookUp I, [10, 20, 30, 40]"});
    // The byte index is widened to a word before the compare. The carry is set when the index is
    // not below the count, so 4 jumps to label 3 past the store, while 3 goes on to the table
    // read.
    const Lines expected = {
        "; b = lookup i, [10, 20, 30, 40]",
        "mov.b _i,wreg",
        "ze w0,w0",
        "mov.w #4,w1",
        "cp.w w0,w1",
        "bra c,3f",
        "mov.w #tbloffset(lkp__tbl1),w1",
        "add.w w1,w0,w0",
        "tblrdl.b [w0],w0",
        "mov.b wreg,_b",
        "3:",
    };
    EXPECT_EQ(code, expected);
    // Byte tables are written three values to a line, with the remainder on a line of its own.
    EXPECT_EQ(lookup_table_lines, (TextList{"lkp__tbl1:", ".byte 10,20,30", ".byte 40"}));
}

TEST_F(LookupCode, TheEntryTableAndItsKindWords) {
    const Lines code =
        lookup_code({"    W = LookUpL D, [300, 70000 - 4465, B, W, T, Here, \"AB\"]", "Here:"});
    // The upper word of the dword index must be zero before the lower is compared with 8, the
    // number of entries. An entry takes four address units, hence the multiplication: index 3 lies
    // at offset 12. Its first word goes to w1 and its kind to w0, and the called routine turns the
    // pair into the value stored.
    const Lines expected = {
        "; w = lookupl d, [300, 70000 - 4465, b, w, t, here, \"ab\"]",
        "mov.w _d,w0",
        "mov.w _dhh,w1",
        "cp0.w w1",
        "bra nz,3f",
        "mov.w #8,w1",
        "cp.w w0, w1",
        "bra c,3f",
        "mov.w #tbloffset(lkp__tbl1),w1",
        "mul.uu w0, #4, w2",
        "add.w w1, w2, w0",
        "tblrdl.w [w0++], w1",
        "tblrdl.w [w0], w0",
        "call __read_ram__by_address__",
        "mov.w w0,_w",
        "3:",
        ".global here",
        "here:",
    };
    EXPECT_EQ(code, expected);
    // The label and eight entries, "AB" counting as two.
    ASSERT_EQ(lookup_table_lines.size(), 9u);
    EXPECT_EQ(lookup_table_lines[0], "lkp__tbl1:");
    EXPECT_EQ(lookup_table_lines[1], ".pword 300, 0");
    EXPECT_EQ(lookup_table_lines[2], ".pword 65535, 0") << "the low 16 bits of 65535";
    // For variables only the kind at the end of the line is compared: 1 for a byte, 2 for a word
    // and 128 for a bit. Constants and characters have kind 0.
    EXPECT_EQ(lookup_table_lines[3].substr(lookup_table_lines[3].size() - 3), ", 1")
        << "a byte's kind";
    EXPECT_EQ(lookup_table_lines[4].substr(lookup_table_lines[4].size() - 3), ", 2");
    EXPECT_EQ(lookup_table_lines[5].substr(lookup_table_lines[5].size() - 5), ", 128");
    EXPECT_EQ(lookup_table_lines[7], ".pword 65, 0");
    EXPECT_EQ(lookup_table_lines[8], ".pword 66, 0");
}

TEST_F(LookupCode, ADwordEntryIsTakenWithAWarning) {
    const Lines code = lookup_code({"    W = LookUpL I, [D, 1]"});
    const std::string report = report_bytes();
    EXPECT_NE(report.find("Only 8 or 16-bit variables supported in LookUpL. The extra bytes will "
                          "be ignored"),
              std::string::npos)
        << report;
    ASSERT_EQ(lookup_table_lines.size(), 3u);
    // The dword is entered with the kind of a word, so the read takes 16 bits of it.
    EXPECT_EQ(lookup_table_lines[1].substr(lookup_table_lines[1].size() - 3), ", 2");
}

TEST_F(LookupCode, SevenValuesAndTheLabelNumbers) {
    code(
        with_declarations({"    B = LookUp I, [1, 2, 3, 4, 5, 6, 7]",
                           "    W = LookUpL 5, [1, 2, 3, 4, 5]", "    W = LookUp I, [\"AB\", 9]"}));
    // Long tables take one line per entry. The second statement's index 5 is past its five values,
    // yet its table is still written and uses up number 2.
    const TextList expected = {"lkp__tbl1:",  ".byte 1,2,3", ".byte 4,5,6", ".byte 7",
                               "lkp__tbl2:",  ".pword 1, 0", ".pword 2, 0", ".pword 3, 0",
                               ".pword 4, 0", ".pword 5, 0", "lkp__tbl3:",  ".byte 65,66,9"};
    EXPECT_EQ(lookup_table_lines, expected);
}

TEST_F(LookupCode, AConstantIndexBeyondTheLongTableReadsNothing) {
    const Lines beyond = lookup_code({"    W = LookUpL 5, [1, 2, 3, 4, 5]"});
    // The compiler can see that 5 is not below the count, so nothing but the source marker is left
    // and W isn't touched.
    EXPECT_EQ(beyond, Lines{"; w = lookupl 5, [1, 2, 3, 4, 5]"});
    const Lines last = lookup_code({"    W = LookUpL 4, [1, 2, 3, 4, 5]"});
    // Index 4 is the last entry and gets a real read, starting with the constant in w0.
    EXPECT_GT(last.size(), 10u);
    EXPECT_EQ(last[1], "mov.w #4,w0");
}

TEST_F(LookupCode, UpperCodeMemoryClearsTheTablePage) {
    const Lines code = lookup_code({"    Declare Access_Upper_64K On", "    B = LookUp I, [1, 2]",
                                    "    W = LookUpL I, [1, 2]"},
                                   "24HJ128GP502");
    // tbloffset gives just the low 16 bits of an address and TBLPAG supplies the rest, so the page
    // has to be set before the table read. The two statements spell the instruction differently;
    // whole lines are compared, so each spelling is counted once.
    EXPECT_EQ(std::count(code.begin(), code.end(), "clr.w tblpag"), 1);
    EXPECT_EQ(std::count(code.begin(), code.end(), "clr tblpag"), 1);
}

TEST_F(LookupCode, MessagesAndRefusals) {
    struct Case {
        const char* statement;
        std::string message;
    };
    const Case cases[] = {
        {"B = LookUp I, [1, 256]",
         "Constant value too large for LookUp command. Use LookUpL instead"},
        {"B = LookUp I, [1, -1]",
         "Constant value too large for LookUp command. Use LookUpL instead"},
        {"B = LookUp I, [1, W]", "Only Constant expressions allowed in LookUp table"},
        {"W = LookUpL I, [1, 65536]", "Value out of range for LookUpL"},
        {"W = LookUpL I, [1, W + 1]", "Only constant expressions allowed in the LookUpL table"},
        {"W = LookUpL I, [1, -W]", "Only constant expressions allowed in the LookUpL table"},
        {"W = LookUpL I, [1, S]", error_message(error_code::unsupported_type, "S")},
        {"W = LookUpL I, [1, AB[1]]", error_message(error_code::unsupported_type, "AB")},
        {"W = LookUpL I, [1, 1.5]", error_message(error_code::unsupported_type, "1.5")},
        {"W = LookUpL I, [1, F]", error_message(error_code::float_unsupported, "LookUp")},
        {"W = LookUpL I, [1, Q]", error_message(error_code::float_unsupported, "LookUp")},
        {"B = LookUp F, [1, 2]", error_message(error_code::float_unsupported, "LookUp")},
        {"B = LookUp 1.5, [1, 2]", error_message(error_code::float_unsupported, "LookUp")},
        {"B = LookUp S, [1, 2]", error_message(error_code::unsupported_type, "S")},
        {"B = LookUp \"AB\", [1, 2]", error_message(error_code::quoted_string_misplaced, "")},
        {"B = LookUp GetB, [1, 2]", error_message(error_code::macro_call_misplaced, "GETB")},
        {"B = LookUp AF[1], [1, 2]", error_message(error_code::unsupported_type, "AF")},
        {"B = LookUp I, [1, ]", error_message(error_code::extra_comma, "")},
        {"B = LookUp I, [1, 2", error_message(error_code::close_square_missing, "")},
        {"B = LookUp I 1, 2]", error_message(error_code::comma_missing, "")},
        {"F = LookUp I, [1, 2]", error_message(error_code::unsupported_type, "I")},
    };
    Lines program = declarations;
    const int first_line = static_cast<int>(program.size()) + 1;
    Lines expected;
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        program.push_back(std::string("    ") + cases[k].statement);
        expected.push_back(error_line(first_line + static_cast<int>(k), cases[k].message));
    }
    // Comparing the whole list shows that compilation goes on after each refusal and that no
    // further messages appear.
    EXPECT_EQ(messages(program), expected);
}

// Past the 1000 items a source line takes, the list goes on over continuation lines; the
// count of values runs over all of them.
TEST_F(LookupCode, TablesLongerThan1024Values) {
    for (const bool long_form : {false, true}) {
        Lines program = declarations;
        std::string text =
            long_form ? "    W = LookUpL I, [\"AB\", " : "    B = LookUp I, [\"AB\", ";
        // The two characters of "AB" and 1023 ones make 1025 values, one more than the limit, so
        // the test also fails if the string is counted as a single value.
        for (int i = 0; i < 1023; ++i) {
            text += "1";
            if (i == 1022) break;
            text += ", ";
            // A new line every 200 values keeps each source line well below its own limit, so the
            // table's length is the only error.
            if (i % 200 == 199) {
                program.push_back(text + "_");
                text = "        ";
            }
        }
        program.push_back(text + "]");
        // The statement covers six lines, and the error is expected on the last, where the list
        // closes.
        const int line = static_cast<int>(program.size());
        EXPECT_EQ(messages(program),
                  Lines{error_line(line, long_form ? "LookUpL Table Length has exceeded the "
                                                     "maximum of 1024 values"
                                                   : "LookUp Table Length has exceeded the "
                                                     "maximum of 1024 values")});
    }
}

} // namespace
