// LOOKDOWN and LOOKDOWNL as text: the search and the table lines where the text is the
// contract, the entry-point rows, and the refused forms with their messages. What the searches
// find is in Lookdown_searches_runs_test.cpp.

#include "support/Block_statement_fixture.h"

#include "compiler/builtins/Lookdown_searches.h"
#include "compiler/builtins/Lookup_tables.h"
#include "compiler/scan/Diagnostics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Compiles LOOKDOWN and LOOKDOWNL statements and checks the text they produce: the search loop in
// the code, the table lines set aside for the library, and the errors and warnings in the report.
// The tests prepend a common set of variables, compile, and then read either the returned code or
// the fixture's collected table lines. Expected error positions are worked out from the length of
// the program built so far. The entry-point rows and relation masks are checked directly, with no
// program.
class Lookdown_searches : public Block_program {
  public:
    // The table lines the statements left for the library.
    Lines table_lines(const Lines& program) {
        prepare("24FJ64GA002");
        stand_in_for_later_steps();
        Lines with_stop = program;
        with_stop.push_back("    Stop");
        // A failed compile prints the report and the function goes on. The asserting form cannot
        // be used here because it returns no value, and this function must return one.
        EXPECT_TRUE(compile(with_stop)) << report_bytes();
        Lines out;
        for (const std::string& line : lookup_table_lines) out.push_back(line);
        return out;
    }
    // The warning lines of the report.
    Lines warnings(const Lines& program) {
        prepare("24FJ64GA002");
        stand_in_for_later_steps();
        // No Stop is added and the result is not checked, since a warning can be read from the
        // report either way.
        compile(program);
        Lines out;
        for (const std::string& line : report_lines())
            if (line.rfind("Warning!", 0) == 0) out.push_back(line);
        return out;
    }
};

// These eleven lines stand ahead of the statements in each program built with program_of, so the
// tests that predict error lines take them in through the program's size.
const Lines variables = {
    "    Dim K As Byte",  "    Dim P As Byte",       "    Dim W As Word",
    "    Dim D As Dword", "    Dim F As Float",      "    Dim X As Double",
    "    Dim Bt As Bit",  "    Dim S As String * 8", "    Dim AW[3] As Word",
    "    Dim Q As Word",  "    Dim FB As Byte Far",
};

Lines program_of(const Lines& statements) {
    return joined(variables, statements);
}

TEST_F(Lookdown_searches, TheByteSearchOfTheExample) {
    // The local variable hides the fixture's method of the same name even inside its own
    // initializer, so the call needs the explicit this. In the loop W2 starts at 0xFFFF and is
    // raised to 0 before the first check. W0 must be reloaded with the count on each pass because
    // the table read overwrites it. With K at 7 the entry 5 fails, the entry 7 matches at position
    // 1, and 1 is stored. At position 3 the carry is set and the branch passes over the store,
    // leaving P unchanged.
    const Lines code = this->code(program_of({"    P = LOOKDOWN K, [5, 7, 9]"}));
    const Lines expected = {"; p = lookdown k, [5, 7, 9]",
                            "mov.w #tbloffset(lkd__tbl1),w1",
                            "setm.w w2",
                            "2:",
                            "inc.w w2,w2",
                            "mov.w #3,w0",
                            "cp.w w2,w0",
                            "bra c,3f",
                            "tblrdl.b [w1++],w0",
                            "sub.b _k,wreg",
                            "bra nz,2b",
                            "mov.b w2,w0",
                            "mov.b wreg,_p",
                            "3:"};
    EXPECT_EQ(code, expected);
}

TEST_F(Lookdown_searches, AConstantAndAFarValueAreComparedThroughW0AndW4) {
    const Lines constant = code(program_of({"    P = LOOKDOWN 300, [44]"}));
    // Only the low byte of the value takes part: 300 - 256 = 44, so the compare is written with 44
    // and would match the entry.
    EXPECT_NE(std::find(constant.begin(), constant.end(), "sub.b #44,w0"), constant.end());
    // The table pointer in W1 stays out of the compare of a far value.
    const Lines far = code(program_of({"    P = LOOKDOWN FB, [44]"}));
    EXPECT_NE(std::find(far.begin(), far.end(), "sub.b wreg4,wreg"), far.end());
    const auto compare = std::find(far.begin(), far.end(), "tblrdl.b [w1++],w0");
    ASSERT_NE(compare, far.end());
    // The scan starts at the table read itself, which is allowed because it holds "[w1++]" and not
    // "[w1]". A later access through W1 would mean that the pointer to the next entry had been
    // overwritten.
    for (auto it = compare; it != far.end(); ++it) EXPECT_EQ(it->find("[w1]"), std::string::npos);
}

TEST_F(Lookdown_searches, TheWordSearchTestsEachEntryWithTheRelationMask) {
    // An entry takes two reads, its value or address into W1 and then a word into W0 that tells
    // how to read it. The helper turns the pair into the value to compare. W7 counts positions
    // from 0xFFFF as the byte search does in W2. W3 carries the relation mask, 6 for >=, and a
    // zero result goes on to the next entry. The store stands after the loop, so a miss leaves Q
    // as it was.
    const Lines code = this->code(program_of({"    Q = LOOKDOWNL W, >= [100, K]"}));
    const Lines expected = {"; q = lookdownl w, >= [100, k]",
                            "mov.w _w,w2",
                            "mov.w #tbloffset(lkd__tbl1),w5",
                            "setm.w w7",
                            "1:",
                            "inc.w w7,w7",
                            "mov.w #2,w0",
                            "cp.w w7,w0",
                            "bra c,3f",
                            "tblrdl.w [w5++],w1",
                            "tblrdl.w [w5++],w0",
                            "call __read_ram__by_address__",
                            "mov.w w0,w1",
                            "mov.w #6,w3",
                            "call t__st",
                            "bra z,1b",
                            "mov.w w7,_q",
                            "3:"};
    EXPECT_EQ(code, expected);
}

TEST_F(Lookdown_searches, TableLinesHoldThreeBytesOrOneEntryEach) {
    // Seven byte entries make lines of three, three and one, and a quoted pair counts as two
    // entries. The third table gives each entry a line of its own: seven entries after one label
    // line, which with the six lines before makes 14.
    const Lines lines = table_lines(program_of({
        "    P = LOOKDOWN K, [1, 2, 3, 4, 5, 6, 7]",
        "    P = LOOKDOWN K, [\"AB\"]",
        "Here:",
        "    Q = LOOKDOWNL W, [65535, Here, W, K, Bt, 69999 + 1, \"A\"]",
    }));
    // This guards the slice of the first six lines below. The exact count is checked only after
    // the byte tables, so a wrong byte table is still shown in full.
    ASSERT_GE(lines.size(), 8u);
    const Lines bytes(lines.begin(), lines.begin() + 6);
    const Lines expected_bytes = {"lkd__tbl1:", ".byte 1,2,3", ".byte 4,5,6",
                                  ".byte 7",    "lkd__tbl2:",  ".byte 65,66"};
    EXPECT_EQ(bytes, expected_bytes);
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines[6], "lkd__tbl3:");
    EXPECT_EQ(lines[7], ".pword 65535, 0");
    EXPECT_EQ(lines[8], ".pword HERE, 0");
    EXPECT_EQ(lines[9].substr(lines[9].size() - 3), ", 2");   // word: the word at the address
    EXPECT_EQ(lines[10].substr(lines[10].size() - 3), ", 1"); // byte: the byte alone
    // The test looks for the beginning of the number only, so it does not depend on which low bit
    // Bt was given: 128 and 129 both fit.
    EXPECT_NE(lines[11].find(", 12"), std::string::npos);     // bit: 128 + its bit number
    EXPECT_EQ(lines[12], ".pword 70000, 0"); // a constant expression keeps its full value
    EXPECT_EQ(lines[13], ".pword 65, 0");
}

TEST(Lookdown_entries, OneRowPerValueKindAndDestinationKind) {
    // Rows with the same pair of kinds collapse in the set. The row counts checked separately
    // below therefore matter: 16 rows with 16 different pairs leave no room for a duplicate.
    const auto keys = [](std::span<const Lookdown_entry> rows) {
        std::set<std::pair<int, int>> out;
        for (const Lookdown_entry& row : rows) {
            out.insert({row.value_kind, row.destination_kind});
            EXPECT_NE(row.enter, nullptr);
        }
        return out;
    };
    EXPECT_EQ(lookdown_entries().size(), 16u);
    EXPECT_EQ(lookdownl_entries().size(), 20u);
    std::set<std::pair<int, int>> expected;
    for (const int value : {11, 0, 1, 4})
        for (const int destination : {0, 8, 1, 4}) expected.insert({value, destination});
    EXPECT_EQ(keys(lookdown_entries()), expected);
    // LOOKDOWNL has the same sixteen pairs and four more for one further value kind, so the
    // expected set is extended here and not before the LOOKDOWN comparison.
    for (const int destination : {0, 8, 1, 4}) expected.insert({8, destination});
    EXPECT_EQ(keys(lookdownl_entries()), expected);
    const std::vector<int> masks = {2, 5, 4, 1, 3, 6};
    // The six masks are the numbers 1 to 6, each used once. The last, 6, is the one the word
    // search above loads for >=.
    for (std::uint8_t r = 0; r < 6; ++r) EXPECT_EQ(lookdownl_relation_mask(r), masks[r]);
}

TEST_F(Lookdown_searches, TheRefusedFormsAndTheirMessages) {
    struct Case {
        const char* statement;
        std::string message;
    };
    // Texts shared with other statements come from the common message table, and those special to
    // these two are spelled out. LOOKDOWN limits its entries to 0 to 255, though a larger value to
    // search for is accepted. LOOKDOWNL refuses a plain 65536, while the expression 69999 + 1 is
    // taken in the table test above. A lone variable may be an entry of LOOKDOWNL, but not an
    // expression with variables.
    const Case cases[] = {
        {"P = LOOKDOWN Bt, [1]", error_message(error_code::unsupported_type, "BT")},
        {"P = LOOKDOWN F, [1]", error_message(error_code::float_unsupported, "LookDown")},
        {"P = LOOKDOWN \"AB\", [1]", error_message(error_code::quoted_string_misplaced, "")},
        {"P = LOOKDOWN S, [1]", error_message(error_code::unsupported_type, "S")},
        {"P = LOOKDOWN K, [256]",
         "Constant value too large for LookDown command. Use LookDownL instead"},
        {"P = LOOKDOWN K, [-1]",
         "Constant value too large for LookDown command. Use LookDownL instead"},
        {"P = LOOKDOWN K, [W]", "Only Constant expressions allowed in LookDown table"},
        {"F = LOOKDOWN K, [1]", error_message(error_code::unsupported_type, "K")},
        {"LOOKDOWN K, [1], P",
         "Support for the BASIC Kesto syntax of LookDown is no longer supported"},
        {"P = LOOKDOWN K, [1, 2", error_message(error_code::close_square_missing, "")},
        {"P = LOOKDOWN K [1]", error_message(error_code::comma_missing, "")},
        {"P = LOOKDOWN GetB, [1]", error_message(error_code::macro_call_misplaced, "GETB")},
        {"P = LOOKDOWNL W, # [1]", "Unknown comparison operator in LookDownL"},
        {"P = LOOKDOWNL W, [65536]", "Value out of range for LookDownL"},
        {"P = LOOKDOWNL W, [AW[1]]", error_message(error_code::unsupported_type, "AW")},
        {"P = LOOKDOWNL W, [1.5]", error_message(error_code::unsupported_type, "1.5")},
        {"P = LOOKDOWNL W, [F]", error_message(error_code::float_unsupported, "LookDownL")},
        {"P = LOOKDOWNL W, [X]", error_message(error_code::float_unsupported, "LookDownL")},
        {"P = LOOKDOWNL W, [W + Q]", "Only Constant expressions allowed in LookDownL table"},
        {"P = LOOKDOWNL W, [-Q]", "Only Constant expressions allowed in LookDownL table"},
        {"P = LOOKDOWNL F, [1]", error_message(error_code::float_unsupported, "LookDownL")},
        {"F = LOOKDOWNL W, [1]", error_message(error_code::unsupported_type, "W")},
        {"LOOKDOWNL W, [1], P",
         "Support for the BASIC Kesto syntax of LookDownL is no longer supported"},
    };
    // A program lists at most 21 errors: the cases go in two programs.
    const std::size_t half = std::size(cases) / 2;
    // The 23 cases split into 11 and 12, both below the limit.
    for (const auto& [begin, end] :
         {std::pair{std::size_t{0}, half}, std::pair{half, std::size(cases)}}) {
        Lines program = program_of({"GetB Macro \\ Byte", "    Endm"});
        const int first_line = static_cast<int>(program.size()) + 1;
        Lines expected;
        for (std::size_t k = begin; k < end; ++k) {
            program.push_back(std::string("    ") + cases[k].statement);
            expected.push_back(
                error_line(first_line + static_cast<int>(k - begin), cases[k].message));
        }
        // Comparing the whole list also proves that no case brings a second error and that the
        // errors come in source order.
        EXPECT_EQ(messages(program), expected);
    }
}

TEST_F(Lookdown_searches, MoreThan1024EntriesAndADwordEntry) {
    for (const char* head : {"P = LOOKDOWN K, [", "P = LOOKDOWNL W, ["}) {
        Lines program = program_of({});
        std::string line = std::string("    ") + head;
        for (int i = 0; i < 1025; ++i) {
            if (i != 0 && i % 40 == 0) {
                program.push_back(line + " _");
                line = "        ";
            }
            // The remainder keeps each entry below 200, so the byte search has no value to refuse
            // and the length is the only error.
            line += std::to_string(i % 200) + (i == 1024 ? "]" : ",");
        }
        program.push_back(line);
        // LOOKDOWN is also the beginning of LOOKDOWNL, so the longer name is the one to look for.
        const std::string name =
            std::string(head).find("LOOKDOWNL") != std::string::npos ? "LookDownL" : "LookDown";
        EXPECT_EQ(messages(program),
                  Lines{error_line(static_cast<int>(program.size()),
                                   name + " Table Length has exceeded the maximum of 1024 values")})
            << head;
    }
    // A dword entry is accepted with a warning, unlike the float entries, which are refused.
    const Lines warned = warnings(program_of({"    P = LOOKDOWNL W, [D]"}));
    ASSERT_EQ(warned.size(), 1u) << ::testing::PrintToString(warned);
    EXPECT_NE(warned[0].find("Only 8 or 16-bit variables supported in LookDownL. The extra bytes "
                             "will be ignored"),
              std::string::npos);
}

TEST_F(Lookdown_searches, UpperCodeMemoryClearsThePageAndAnErrorLeavesNoTable) {
    for (const auto& [statement, clear] : {std::pair{"    P = LOOKDOWN K, [1]", "clr tblpag"},
                                           std::pair{"    P = LOOKDOWNL W, [1]", "clr.w tblpag"}}) {
        Lines program = program_of({statement});
        // The declaration goes in front of the variables, at the very start of the program.
        program.insert(program.begin(), "    Declare Access_Upper_64K On");
        const Lines lines = code(program, "24HJ128GP502"); // above 64K of code memory
        const auto at = std::find(lines.begin(), lines.end(), clear);
        ASSERT_NE(at, lines.end()) << statement;
        // The offset is only 16 bits wide and table reads take the rest of the address from the
        // page register. The clear must therefore come before the search reads its first entry,
        // and the test pins it right before the offset load.
        EXPECT_NE(std::next(at)->find("#tbloffset(lkd__tbl1)"), std::string::npos) << statement;
    }
    // In both statements the first entry is valid and the second is refused. The empty result
    // shows that the entry already accepted, and the table label, are not left behind.
    messages(program_of({"    P = LOOKDOWN K, [1, 256]", "    P = LOOKDOWNL W, [1, F]"}));
    EXPECT_TRUE(lookup_table_lines.empty());
}

} // namespace
