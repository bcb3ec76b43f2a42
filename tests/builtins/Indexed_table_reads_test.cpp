// Indexed table reads as text: the code of a few reads where the instructions are the
// contract (the index, its scaling, the table's address, the read), the refusals with their
// messages, and the reads whose conversions call routines not run here.

#include "compiler/builtins/Indexed_table_reads.h"
#include "compiler/core/Compile_state.h"
#include "compiler/scan/Current_line.h"
#include "compiler/symbols/Label_management.h"
#include "support/Expression_fixture.h"

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

const Lines declarations = {
    "    Dim W As Word",   "    Dim B As Byte",  "    Dim I As Byte",        "    Dim D As Dword",
    "    Dim G As Double", "    Dim F As Float", "    Dim St As String * 5",
};

class Table_read_code : public Compile_fixture, public ::testing::Test {
  public:
    // The instructions of the statement (the program's last line before the table), in lower
    // case, on the device.
    Lines code(const std::string& device, const Lines& before, const std::string& statement) {
        prepare(device);
        stand_in_for_later_steps();
        Lines program = before;
        program.insert(program.end(), declarations.begin(), declarations.end());
        program.insert(program.end(), {"    " + statement, "    Stop", "Tab:", "    @ .word 1, 2"});
        EXPECT_TRUE(compile(program)) << report_bytes();
        Lines out;
        bool inside = false;
        const std::string marker = "] " + lower(statement);
        for (const std::string& raw : asm_file_lines()) {
            const std::string line = lower(trimmed(raw));
            if (line.find(" mkr$ in [") != std::string::npos) {
                inside = line.size() >= marker.size() &&
                         line.compare(line.size() - marker.size(), marker.size(), marker) == 0;
                continue;
            }
            if (inside && !line.empty()) out.push_back(line);
        }
        return out;
    }
};

const Lines upper = {"    Declare Access_Upper_64K = On"};

TEST_F(Table_read_code, WordIndexAddsTheTablesOffset) {
    EXPECT_EQ(code("24HJ128GP502", {}, "W = CREAD16 Tab[3]"),
              (Lines{"mov.w #3,w0", "sl.w w0,w0", "mov.w #tbloffset(tab),w1", "add.w w0,w1,w2",
                     "tblrdl.w [w2],w0", "mov.w w0,_w"}));
    // A byte index is not scaled, a byte is read.
    EXPECT_EQ(code("24FJ64GA002", {}, "B = CREAD8 Tab[I]"),
              (Lines{"mov.b _i,wreg", "ze w0,w0", "mov.w #tbloffset(tab),w1", "add.w w0,w1,w2",
                     "tblrdl.b [w2],w0", "mov.b wreg,_b"}));
    // An index expression is compiled into W0 and scaled alike.
    const Lines expression = code("24FJ64GA002", {}, "W = LREAD16 Tab[I + 1]");
    ASSERT_GE(expression.size(), 5u);
    EXPECT_EQ(Lines(expression.end() - 5, expression.end()),
              (Lines{"sl.w w0,w0", "mov.w #tbloffset(tab),w1", "add.w w0,w1,w2", "tblrdl.w [w2],w0",
                     "mov.w w0,_w"}));
}

TEST_F(Table_read_code, UpperCodeMemoryTakesA24BitAddressAndPage) {
    EXPECT_EQ(code("24HJ128GP502", upper, "W = CREAD16 Tab[3]"),
              (Lines{"mov.w #3,w0", "mov.w #0,w1", "sl.w w0,w0", "rlc.w w1,w1",
                     "mov.w #tbloffset(tab),w2", "mov.w #tblpage(tab),w3", "add.w w0,w2,w2",
                     "addc.w w1,w3,w3", "mov.w w3,tblpag", "tblrdl.w [w2],w0", "clr.w tblpag",
                     "mov.w w0,_w"}));
    // A 32-bit element: the index shifted across both words; the second word read after the
    // step that carries into the page.
    EXPECT_EQ(
        code("33FJ128GP802", upper, "D = CREAD32 Tab[W]"),
        (Lines{"mov.w _w,w0", "mov.w #0,w1", "lsr.w w0,#14,w2", "sl.w w1,#2,w3", "ior.w w3,w2,w1",
               "sl.w w0,#2,w0", "mov.w #tbloffset(tab),w2", "mov.w #tblpage(tab),w3",
               "add.w w0,w2,w2", "addc.w w1,w3,w3", "mov.w w3,tblpag", "tblrdl.w [w2],w0",
               "add.w w2,#2,w2", "addc.w w3,#0,w3", "mov.w w3,tblpag", "mov.w w0,_d",
               "tblrdl.w [w2],w0", "clr.w tblpag", "mov.w w0,_dhh"}));
    // Without more than 64K of code the declaration does not apply.
    EXPECT_EQ(code("24FJ64GA002", upper, "W = CREAD16 Tab[3]").size(), 6u);
}

TEST_F(Table_read_code, EachLFormCompilesAsItsCForm) {
    const char* pairs[][2] = {{"B = CREAD8 Tab[I]", "B = LREAD8 Tab[I]"},
                              {"W = CREAD16 Tab[W]", "W = LREAD16 Tab[W]"},
                              {"D = CREAD32 Tab[D]", "D = LREAD32 Tab[D]"},
                              {"F = CREADF Tab[2]", "F = LREADF Tab[2]"},
                              {"G = CREAD64 Tab[I]", "G = LREAD64 Tab[I]"}};
    for (const auto& pair : pairs) {
        const Lines c = code("24HJ128GP502", upper, pair[0]);
        EXPECT_FALSE(c.empty()) << pair[0];
        EXPECT_EQ(code("24HJ128GP502", upper, pair[1]), c) << pair[1];
    }
}

TEST_F(Table_read_code, SixtyFourBitsIntoADouble) {
    EXPECT_EQ(code("24FJ64GA002", {}, "G = CREAD64 Tab[I]"),
              (Lines{"mov.b _i,wreg", "ze w0,w0", "sl.w w0,#3,w0", "mov.w #tbloffset(tab),w1",
                     "add.w w0,w1,w2", "tblrdl.w [w2++],w0", "mov.w w0,_g", "tblrdl.w [w2++],w0",
                     "mov.w w0,_ghh", "tblrdl.w [w2++],w0", "mov.w w0,_ghhhh", "tblrdl.w [w2],w0",
                     "mov.w w0,_ghhhhhh"}));
}

// The paths that convert call their routine (built by the float library); their text only.
TEST_F(Table_read_code, ConversionsCallTheirRoutine) {
    struct Case {
        const char* statement;
        const char* call; // a line holding this text
    };
    const Case cases[] = {
        {"F = CREAD8 Tab[1]", "call"},  {"F = CREAD16 Tab[1]", "call"},
        {"G = CREAD32 Tab[1]", "call"}, {"G = CREAD16 Tab[1]", "call"},
        {"F = CREAD64 Tab[1]", "call"}, {"W = CREAD16 Tab[F]", "call"},
    };
    for (const Case& c : cases) {
        const Lines lines = code("24FJ64GA002", {}, c.statement);
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const std::string& l) { return l.rfind(c.call, 0) == 0; }))
            << c.statement << ::testing::PrintToString(lines);
    }
    // 64 bits into a float: all four words, then the double converted.
    const Lines f64 = code("24FJ64GA002", {}, "F = CREAD64 Tab[1]");
    const Lines reads = {"tblrdl.w [w2++],w0", "tblrdl.w [w2++],w1", "tblrdl.w [w2++],[w15++]",
                         "tblrdl.w [w2],[w15++]", "pop.d w2"};
    EXPECT_NE(std::search(f64.begin(), f64.end(), reads.begin(), reads.end()), f64.end())
        << ::testing::PrintToString(f64);
}

class Table_read_messages : public Block_program {};

TEST_F(Table_read_messages, RefusalsReportTheirTexts) {
    struct Case {
        const char* statement;
        std::string message; // "" for none
    };
    const Case cases[] = {
        {"W = CREAD16 Tab + 2[1]", "Label cannot be an expression for Cread16"},
        {"W = LREAD16 Tab + 2[1]", "Label cannot be an expression for Cread16"},
        {"D = CREAD32 Tab + I[1]", "Label cannot be an expression for Cread32"},
        {"W = CREAD16 Tab[I + 1]", ""},
        {"W = CREAD8", "Label Missing"},
        {"W = CREAD8 Nowhere[1]", "Label 'Nowhere' not found"},
        {"W = CREAD8 I[1]", "Label 'I' not found"},
        {"W = CREAD8 Tab 1]", "Square opening bracket '[' missing"},
        {"W = CREAD8 Tab[Mac]", "Cannot use macro call MAC at this position"},
        {"W = CREAD8 Tab[-I]", "Minus or Complement not appropriate at this point"},
        {"W = CREAD8 Tab[~I]", "Minus or Complement not appropriate at this point"},
        {"W = CREAD8 Tab[Print]", "Incorrect use of command PRINT"},
        {"W = CREAD8 Tab[_CPROC_ NOPE()]", "Unrecognised Procedure name"},
        {"W = CREAD8 Tab[Act(1)]", "Procedure ACT has no return value"},
        {"W = CREAD8 Tab[]", "Item is Missing"},
        {"W = CREAD8 Tab[1", "Square closing bracket ']' missing"},
        {"W = CREAD8 Tab[\"ab\"]", "Quoted character strings not supported at this Position"},
        {"W = CREAD8 Tab[St]", "St is an unsupported variable type/value at this position"},
    };
    const Lines before = {"    Dim W As Word",
                          "    Dim D As Dword",
                          "    Dim I As Byte",
                          "    Dim St As String * 5",
                          "Mac Macro",
                          "    @ nop",
                          "Endm",
                          "Proc Act(A As Byte)",
                          "    @ nop",
                          "EndProc"};
    for (const Case& c : cases) {
        Lines program = before;
        program.insert(program.end(),
                       {std::string("    ") + c.statement, "    Stop", "Tab:", "    @ .word 1"});
        const int line = static_cast<int>(before.size()) + 1;
        EXPECT_EQ(messages(program),
                  c.message.empty() ? Lines{} : Lines{error_line(line, c.message)})
            << c.statement;
    }
}

// A table read as the index is compiled by the function switch; the warning says so.
TEST_F(Table_read_messages, AFunctionAsTheIndexIsWarnedAbout) {
    const Lines program = {"    Dim W As Word", "    W = CREAD16 Tab[CREAD8 Tab[1]]", "    Stop",
                           "Tab:", "    @ .word 1"};
    EXPECT_EQ(messages(program), Lines{});
    const Lines report = report_lines();
    EXPECT_NE(std::find(report.begin(), report.end(),
                        "Warning! Line [2]\tIn file [" + bas_path() +
                            "]\t*** Command CREAD8 used at this Position may overwrite the "
                            "original command's System variables. Use with caution! ***"),
              report.end())
        << ::testing::PrintToString(report);
}

// What the statement compilers never hand over: the destinations only other callers give.
TEST(IndexedTableReads, DestinationsByType) {
    struct Case {
        Type_code type;
        const char* destination;
        int width;
        Lines tail; // the last lines of pass 4; {} for a refusal
    };
    const Case cases[] = {
        // The working register and a byte array take the element's low byte, left in W0.
        {type_wreg, "", 16, {"    tblrdl.b [w2],w0"}},
        {type_byte_array, "WREG0", 32, {"    tblrdl.b [w2],w0"}},
        {type_word_array, "WREG0", 8, {"    tblrdl.b [w2],w0", "    ze w0,w0"}},
        {type_word_array, "WREG0", 32, {"    tblrdl.w [w2++],w0"}},
        // A dword or float array takes its value in W0:W1, low word first.
        {type_dword_array, "WREG0", 64, {"    tblrdl.w [w2++],w0", "    tblrdl.w [w2],w1"}},
        {type_float_array, "WREG0", 32, {"    tblrdl.w [w2++],w0", "    tblrdl.w [w2],w1"}},
        {type_dword_array, "WREG0", 16, {"    tblrdl.w [w2],w0", "    mul.uu w0,#1,w0"}},
        // A string is no destination: nothing is read.
        {type_string, "ST", 16, {}},
        {type_label, "LBL", 8, {}},
    };
    for (const Case& c : cases) {
        const Statement_outcome o = run_statement("CREAD16 LBL[1]", 8, [&] {
            compile_cread_typed(0, c.width, 0, c.type, c.destination, 0);
        });
        if (c.tail.empty()) {
            ASSERT_EQ(o.messages.size(), 1u) << c.destination;
            EXPECT_NE(o.messages[0].find(std::string(c.destination) +
                                         " is an unsupported variable type/value at this position"),
                      std::string::npos)
                << o.messages[0];
            EXPECT_TRUE(std::none_of(o.lines.begin(), o.lines.end(), [](const std::string& l) {
                return l.find("tblrdl") != std::string::npos;
            })) << c.destination;
            continue;
        }
        EXPECT_EQ(o.messages, Lines{}) << c.type;
        ASSERT_GE(o.lines.size(), c.tail.size());
        EXPECT_EQ(Lines(o.lines.end() - static_cast<std::ptrdiff_t>(c.tail.size()), o.lines.end()),
                  c.tail)
            << c.type << " " << c.width;
    }
}

// A PSV table is read through its table-read address like a CODE table, and a read marks the
// table used, so that it is written.
TEST(IndexedTableReads, APsvTableIsReadByItsTableAddressAndMarkedUsed) {
    std::uint8_t referenced = 0;
    const Statement_outcome o = run_statement("CREAD16 PT[1]", 8, [&] {
        add_label_if_new("PT", "Pt", 1, 0, 2, 0);
        compile_cread_typed(0, 16, 0, type_word, "WW1", 0);
        referenced = get_label_referenced_at(find_label_index("PT"));
    });
    EXPECT_EQ(o.messages, Lines{});
    EXPECT_TRUE(o.has_line("    mov.w #tbloffset(pt),w1")) << ::testing::PrintToString(o.lines);
    EXPECT_EQ(referenced, 1);
}

} // namespace
