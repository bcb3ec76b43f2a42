// SEED, RANDOM and INKEY as code: the lines of a few statements of each shape, the routine
// written once for many calls, and the messages of the forms refused. What the code leaves
// in RAM is in Seed_random_inkey_runs_test.cpp.

#include "compiler/scan/Diagnostics.h"
#include "support/Expression_fixture.h"

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

class Seed_random_inkey : public Block_program {};

const Lines variables = {
    "    Dim B As Byte",     "    Dim W As Word",       "    Dim D As Dword",
    "    Dim F As Float",    "    Dim Bt As Bit",       "    Dim AB[4] As Byte",
    "    Dim AW[4] As Word", "    Dim AD[4] As Dword",  "    Dim AF[4] As Float",
    "    Dim I As Byte",     "    Dim S As String * 8",
};

TEST_F(Seed_random_inkey, StatementsOfEachShapeWriteTheirLines) {
    Lines program = variables;
    program.insert(program.end(), {
                                      "    Seed 1234",
                                      "    W = Random",
                                      "    Seed -W",
                                      "    Random Bt",
                                      "    Random AB[I]",
                                      "    Random AD[I + 1]",
                                      "    B = Inkey",
                                      "    W = Inkey + 1",
                                  });
    const std::map<std::string, Lines> expected = {
        {"; seed 1234", {"mov.w #1234,w0", "mov.w w0,pp__rnd"}},
        {"; w = random", {"call __rand_16_", "mov.w w0,_w"}},
        {"; seed -w", {"neg.w _w,wreg", "mov.w w0,pp__rnd"}},
        {"; random bt",
         {"call __rand_16_", "bset.b _b__vr1,#0", "btss.w w0,#0", "bclr.b _b__vr1,#0"}},
        {"; random ab[i]",
         {"call __rand_16_", "mov.w #_i,w2", "mov.b [w2],w2", "ze w2,w2", "mov.w #ab,w1",
          "mov.b w0,[w2 + w1]"}},
        // The index expression is formed in W13 before the call, which leaves W13 alone.
        {"; random ad[i + 1]",
         {"mov.b _i,wreg", "ze w0,w0", "inc.w w0,w13", "call __rand_16_", "mul.uu w0,#1,w2",
          "sl.w w13,#2,w1", "mov.w #ad,w0", "add.w w1,w0,w0", "mov.d w2,[w0]"}},
        {"; b = inkey", {"call __inkey__", "mov.b wreg,_b"}},
        // Inside an expression the key number goes through a byte temporary.
        {"; w = inkey + 1",
         {"call __inkey__", "mov.b wreg,zrv_var0", "mov.b zrv_var0,wreg", "ze w0,w0", "inc.w wreg0",
          "mov.w w0,_w"}},
    };
    const std::map<std::string, Lines> found = sections(code(program));
    for (const auto& [marker, lines] : expected) {
        const auto it = found.find(marker);
        ASSERT_NE(it, found.end()) << marker;
        EXPECT_EQ(it->second, lines) << marker;
    }
}

// However many calls the program makes, each routine is written once, and the request
// symbols reach the file.
TEST_F(Seed_random_inkey, EachRoutineIsWrittenOnceAndRequested) {
    prepare_installed("24FJ64GA002");
    ASSERT_TRUE(compile({"    Dim W As Word", "    Dim B As Byte", "    Seed 7", "    W = Random",
                         "    Random W", "    W = Random + Random", "    B = Inkey",
                         "    B = Inkey + Inkey", "    Stop"}))
        << report_bytes();
    EXPECT_EQ(asm_file_count("__rand_16_:"), 1);
    EXPECT_EQ(asm_file_count("__inkey__:"), 1);
    EXPECT_EQ(asm_file_count("__scan__row_:"), 1);
    EXPECT_EQ(asm_file_count("call __rand_16_"), 4);
    EXPECT_EQ(asm_file_count("call __inkey__"), 3);
    const Lines file = asm_file_lines();
    for (const char* symbol : {"__syscom_random_req_", "__syscom_inkey_req_"}) {
        const bool found = std::any_of(file.begin(), file.end(), [&](const std::string& line) {
            std::string lower = line;
            for (char& c : lower) c = static_cast<char>(std::tolower(c));
            return lower.find(".set") != std::string::npos &&
                   lower.find(symbol) != std::string::npos;
        });
        EXPECT_TRUE(found) << symbol;
    }
}

TEST_F(Seed_random_inkey, RefusedFormsReportTheirMessage) {
    struct Case {
        const char* statement;
        std::string message;
    };
    const Case cases[] = {
        {"Random", error_message(error_code::item_missing, "")},
        {"Random : W = 1", error_message(error_code::item_missing, "")},
        {"Random 5", error_message(error_code::unsupported_type, "5")},
        {"Random S", error_message(error_code::unsupported_type, "S")},
        // A whole array is no number, nor does a float array's element take the word.
        {"Random AW", error_message(error_code::unsupported_type, "AW")},
        {"Random AF[1]", error_message(error_code::unsupported_type, "AF")},
        {"Random Nowhere", "Item ' NOWHERE ' not found"},
        {"Random W W", "Unrecognised, Illegal or Unresolvable character found ' W '"},
        {"Seed", error_message(error_code::item_missing, "")},
        {"Seed W, B", "Unrecognised, Illegal or Unresolvable characters found ' , B '"},
        {"Seed \"AB\"", "Quoted character strings not supported at this Position"},
        // A float array parameter: no store of RANDOM's takes it.
        {"TakeAF(Random)", error_message(error_code::unsupported_type, "RANDOM")},
    };
    Lines program = variables;
    program.insert(program.end(), {"    Proc TakeAF(Af[2] As Float)", "    EndProc"});
    const int first_line = static_cast<int>(program.size()) + 1;
    for (const Case& c : cases) program.push_back(std::string("    ") + c.statement);
    Lines expected;
    for (std::size_t k = 0; k < std::size(cases); ++k)
        expected.push_back(error_line(first_line + static_cast<int>(k), cases[k].message));
    EXPECT_EQ(messages(program), expected);
}

} // namespace
