/*
 * Checks the step that turns two operand kinds, a destination kind and an operator code into the
 * member that emits the code. The resolver tests call resolve_binary_operation directly, sweeping
 * the full grid of signatures and then pinning single cells, errors and invalid codes. The
 * Dispatch tests go through the global operation_record instead: the fixture fills it, puts a spy
 * in place of the members and records what dispatch_binary_operation passes on. A member's name is
 * its operator word, left, right and destination, joined by "__", and the sweeps take that name
 * apart again.
 */
#include "compiler/core/Compile_state.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/emit/Shorthands.h"
#include "compiler/expr/Binary_dispatch.h"
#include "compiler/scan/Diagnostics.h"
#include "support/Emission_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <vector>

namespace {

using K = Operand_kind;

// The 21 operator codes with a meaning. The gaps, 12 to 16, 19, 20, 26 and 27, make the resolver
// throw, so a change to this list must be matched in CodesTheOperatorsNeverWriteAreFaults.
constexpr int every_code[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9, 10,
                              11, 17, 18, 21, 22, 23, 24, 25, 28, 29};
constexpr K operand_kinds[] = {K::B, K::C, K::T, K::W, K::D, K::F, K::X};
// A destination may be A, which turns into WR in the member's name, but not C; for operands it is
// the other way round. Seven kinds in each position give 7 * 7 * 7 = 343 signatures.
constexpr K destination_kinds[] = {K::A, K::B, K::T, K::W, K::D, K::F, K::X};

// Takes the left, right and destination letters in that order. The results of kind_of_letter are
// dereferenced without a check, so the text needs at least three characters and each of the first
// three must be a letter that has a kind.
Operand_combination combination(std::string_view letters) {
    return {*kind_of_letter(letters[0]), *kind_of_letter(letters[1]), *kind_of_letter(letters[2])};
}

std::vector<Operand_combination> every_signature() {
    std::vector<Operand_combination> all;
    for (K left : operand_kinds)
        for (K right : operand_kinds)
            for (K dest : destination_kinds) all.push_back({left, right, dest});
    return all;
}

std::vector<std::string> split_member_name(const std::string& name) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Each round takes the text up to the next "__" and steps over the two underscores. For
    // ADD__WD__NM__WR start goes 0, 5, 9, 13, and the WR left at 13 is added after the loop, which
    // is why a name without a separator still gives one part.
    for (std::size_t at; (at = name.find("__", start)) != std::string::npos; start = at + 2)
        parts.push_back(name.substr(start, at - start));
    parts.push_back(name.substr(start));
    return parts;
}

const char* const unrecognised =
    "Unrecognised, or Unsupported Expression for this combination of variable types";

} // namespace

TEST(BinaryResolver, EveryCellOfEverySignatureHasOneWellFormedOutcome) {
    const std::set<std::string> words{"ADD",  "SUB",  "DIV",  "MOD",  "MUL",  "MULHIGH", "MULMID",
                                      "AND",  "OR",   "XOR",  "SHL",  "SHR",  "REV",     "DIG",
                                      "SADD", "SSUB", "SDIV", "SMOD", "SMUL", "SSHL",    "SSHR"};
    const std::set<std::string> operand_parts{"BT", "NM", "BI", "WD", "DW", "FL", "DB"};
    const std::set<int> error_codes{1, 9, 48, 52, 53, 54, 55, 56, 57};
    int rows = 0;
    for (const Operand_combination& c : every_signature()) {
        if (has_binary_row(c)) ++rows;
        for (int code : every_code) {
            const std::string cell = combination_text(c) + " " + std::to_string(code);
            const Binary_outcome outcome = resolve_binary_operation(c, code);
            // Exactly one side may be filled: a member with error 0, or an error with no member.
            // The branch below relies on this, as it tells the two apart by the member alone.
            ASSERT_NE(outcome.member.empty(), outcome.error == 0) << cell;
            if (outcome.member.empty()) {
                EXPECT_TRUE(error_codes.count(outcome.error)) << cell;
                EXPECT_FALSE(outcome.clear_upper_word) << cell;
                continue;
            }
            const std::vector<std::string> parts = split_member_name(outcome.member);
            ASSERT_EQ(parts.size(), 4u) << outcome.member;
            EXPECT_TRUE(words.count(parts[0])) << outcome.member;
            EXPECT_TRUE(operand_parts.count(parts[1])) << outcome.member;
            EXPECT_TRUE(operand_parts.count(parts[2])) << outcome.member;
            EXPECT_TRUE(parts[3] == "WR" || (operand_parts.count(parts[3]) && parts[3] != "NM"))
                << outcome.member;
            // The member's kinds are the row's, but for a float's shift (the dword-left member)
            // and the 16-bit products into a dword (the word-destination member).
            const bool float_shift = c.left == K::F && parts[1] == "DW";
            EXPECT_TRUE(parts[1] == kind_abbreviation(c.left) || float_shift) << cell;
            EXPECT_EQ(parts[2], kind_abbreviation(c.right)) << cell;
            // The destination part differs from the row's kind just when clear_upper_word is set.
            // WWD with code 5 gives MULHIGH__WD__WD__WD, where the last WD stands against the DW
            // of the row.
            EXPECT_EQ(parts[3] == kind_abbreviation(c.dest), !outcome.clear_upper_word) << cell;
            if (outcome.clear_upper_word) {
                EXPECT_EQ(c.dest, K::D) << cell;
            }
        }
    }
    // The 12 combinations without a row are the ones spelled out at the start of
    // CombinationsWithoutARowAreUnrecognised; giving one of them a row changes both tests.
    EXPECT_EQ(rows, 343 - 12);
}

TEST(BinaryResolver, EachFamilyNamesItsMembers) {
    // Members by operator word and by the family: integer, float (FL, no DB) or double (DB).
    std::map<std::string, std::set<std::string>> families;
    // Different cells can lead to one member, for example WWW and WWD with code 5, so the names go
    // into sets and the sizes count distinct members, not cells.
    for (const Operand_combination& c : every_signature())
        for (int code : every_code) {
            const Binary_outcome outcome = resolve_binary_operation(c, code);
            if (outcome.member.empty()) continue;
            const std::string& name = outcome.member;
            // DB is looked for first, so a name holding both, such as MUL__DB__FL__DB, counts as
            // double. The family comes from the name and not from the row: FDA with code 29 gives
            // SSHR__DW__DW__WR and lands among the integers.
            const std::string family = name.find("DB") != std::string::npos   ? " double"
                                       : name.find("FL") != std::string::npos ? " float"
                                                                              : " integer";
            families[split_member_name(name)[0] + family].insert(name);
        }
    // The 125 is 5 * 5 * 5: five integer kinds on each side and WR, BT, BI, WD or DW as the
    // destination. The 64 of MULHIGH and MULMID is 4 * 4 * 4, the same grid without the dword: a
    // dword operand is an error and a dword destination borrows the word member.
    const std::map<std::string, std::size_t> sizes{
        {"ADD integer", 125},   {"SUB integer", 125},  {"DIV integer", 125},
        {"MOD integer", 125},   {"MUL integer", 125},  {"MULHIGH integer", 64},
        {"MULMID integer", 64}, {"AND integer", 125},  {"OR integer", 125},
        {"XOR integer", 125},   {"SHL integer", 125},  {"SHR integer", 125},
        {"REV integer", 125},   {"DIG integer", 125},  {"SADD integer", 125},
        {"SSUB integer", 125},  {"SDIV integer", 125}, {"SMOD integer", 125},
        {"SMUL integer", 125},  {"SSHL integer", 125}, {"SSHR integer", 125},
        {"ADD float", 91},      {"SUB float", 91},     {"DIV float", 91},
        {"MUL float", 91},      {"MOD float", 90},     {"ADD double", 115},
        {"SUB double", 115},    {"DIV double", 115},   {"MUL double", 115},
        {"MOD double", 115},    {"AND float", 21},     {"OR float", 25},
        {"XOR float", 25},      {"SHL float", 25},     {"SHR float", 25},
        {"REV float", 25},      {"DIG float", 25},     {"SSHL float", 22},
        {"SSHR float", 22},
    };
    // The subscript creates an empty set for a family that no cell named, so a missing one fails
    // here with size 0 and passes the emptiness checks below.
    for (const auto& [family, size] : sizes) EXPECT_EQ(families[family].size(), size) << family;
    // No double family serves a bitwise, shift, reverse, digit or product-part operation.
    for (const char* word :
         {"MULHIGH", "MULMID", "AND", "OR", "XOR", "SHL", "SHR", "REV", "DIG", "SSHL", "SSHR"})
        EXPECT_TRUE(families[std::string(word) + " double"].empty()) << word;
    EXPECT_TRUE(families["MULHIGH float"].empty());
    EXPECT_TRUE(families["MULMID float"].empty());
}

TEST(BinaryResolver, CellsCallTheirMembers) {
    struct Case {
        const char* signature;
        int code;
        const char* member;
        bool clear_upper_word;
    };
    // The signature reads left, right, destination, and the member's parts follow the same order.
    // Signedness depends on the row: CFF with 21 calls ADD__NM__FL__FL, BWX with 21 calls
    // SADD__BT__WD__DB. The destination alone can decide it, as XXX with 23 gives DIV and XXA
    // gives SDIV.
    const Case cases[] = {
        {"WCA", 0, "ADD__WD__NM__WR", false},    {"BTW", 28, "SSHL__BT__BI__WD", false},
        {"TTT", 21, "SADD__BI__BI__BI", false},  {"WWW", 5, "MULHIGH__WD__WD__WD", false},
        {"WWD", 5, "MULHIGH__WD__WD__WD", true}, {"BCD", 5, "MULHIGH__BT__NM__WD", true},
        {"TBD", 6, "MULMID__BI__BT__WD", true},  {"CCA", 6, "MULMID__NM__NM__WR", false},
        {"DDD", 17, "REV__DW__DW__DW", false},   {"BWF", 0, "ADD__BT__WD__FL", false},
        {"TFA", 4, "MUL__BI__FL__WR", false},    {"TFB", 3, "MOD__BI__FL__BT", false},
        {"CFF", 21, "ADD__NM__FL__FL", false},   {"CFF", 22, "SUB__NM__FL__FL", false},
        {"CFF", 24, "SMOD__NM__FL__FL", false},  {"XXX", 23, "DIV__DB__DB__DB", false},
        {"XXA", 23, "SDIV__DB__DB__WR", false},  {"XFX", 25, "MUL__DB__FL__DB", false},
        {"BWX", 21, "SADD__BT__WD__DB", false},  {"BWX", 22, "SSUB__BT__WD__DB", false},
        {"BWX", 23, "SDIV__BT__WD__DB", false},  {"BWX", 24, "SMOD__BT__WD__DB", false},
        {"BWX", 25, "SMUL__BT__WD__DB", false},  {"FCF", 11, "SHR__DW__NM__FL", false},
        {"FBW", 10, "SHL__DW__BT__WD", false},   {"FDA", 29, "SSHR__DW__DW__WR", false},
        {"FWF", 28, "SSHL__DW__WD__FL", false},  {"WWF", 18, "DIG__WD__WD__FL", false},
        {"WCF", 7, "AND__WD__NM__FL", false},    {"CWF", 7, "AND__NM__WD__FL", false},
        {"BDF", 7, "AND__BT__DW__FL", false},    {"TBF", 7, "AND__BI__BT__FL", false},
        {"BBF", 28, "SSHL__BT__BT__FL", false},  {"BWF", 10, "SHL__BT__WD__FL", false},
        {"DDF", 17, "REV__DW__DW__FL", false},   {"FFF", 21, "ADD__FL__FL__FL", false},
        {"DXA", 1, "SUB__DW__DB__WR", false},    {"FDX", 2, "DIV__FL__DW__DB", false},
    };
    for (const Case& c : cases) {
        const Binary_outcome outcome = resolve_binary_operation(combination(c.signature), c.code);
        EXPECT_EQ(outcome.member, c.member) << c.signature << " " << c.code;
        EXPECT_EQ(outcome.clear_upper_word, c.clear_upper_word) << c.signature << " " << c.code;
    }
}

TEST(BinaryResolver, RowsWithoutSignedArithmeticCallTheUnsignedMembers) {
    for (const char* row :
         {"CCX", "CFF", "CFX", "CXF", "CXX", "TCF", "TCX", "TTF", "TTX", "TFT", "TFF",
          "FFF", "FFX", "FXX", "FXF", "XFB", "XFW", "XFD", "XFF", "XFX", "XXX"}) {
        const Operand_combination c = combination(row);
        // Signed add, subtract, divide and multiply fall back to the code 21 lower, 22 to 1 for
        // instance. Modulus is left out of the pairs because 24 keeps its own SMOD member in these
        // rows, which the six characters compared below confirm.
        for (auto [signed_code, unsigned_code] : {std::pair{21, 0}, {22, 1}, {23, 2}, {25, 4}})
            EXPECT_EQ(resolve_binary_operation(c, signed_code).member,
                      resolve_binary_operation(c, unsigned_code).member)
                << row << " " << signed_code;
        EXPECT_EQ(resolve_binary_operation(c, 24).member.substr(0, 6), "SMOD__") << row;
    }
    // A row with signed members of its own.
    EXPECT_EQ(resolve_binary_operation(combination("BFF"), 22).member, "SSUB__BT__FL__FL");
}

TEST(BinaryResolver, UnsupportedCellsGiveTheirErrors) {
    struct Case {
        const char* signature;
        int code;
        int error;
        const char* text;
    };
    // The number follows the operation, not the operand kinds: 3 and 24 both give 52, 10 and 28
    // give 55, 11 and 29 give 56. Error 9 is shared by the three bitwise operations, so it is the
    // one here that carries a text to tell them apart.
    const Case cases[] = {
        // Integer rows: the 16-bit products of a dword.
        {"DWA", 6, 54, ""},
        {"DDB", 6, 54, ""},
        {"BDD", 6, 54, ""},
        {"WDW", 5, 53, ""},
        // Float-destination rows.
        {"BBF", 5, 53, ""},
        {"BBF", 6, 54, ""},
        {"BBF", 7, 9, "Bitwise And"},
        {"CBF", 7, 9, "Bitwise And"},
        {"BWF", 28, 55, ""},
        {"BDF", 29, 56, ""},
        {"TTF", 28, 55, ""},
        // Float-right rows.
        {"WFW", 9, 9, "Bitwise Xor"},
        {"DFW", 9, 9, "Bitwise Xor"},
        {"CFB", 8, 9, "Bitwise Or"},
        {"TFT", 7, 9, "Bitwise And"},
        {"BFA", 10, 55, ""},
        {"BFA", 11, 56, ""},
        {"WFF", 17, 57, ""},
        {"DFD", 18, 48, ""},
        {"WFW", 28, 55, ""},
        {"WFW", 29, 56, ""},
        {"TFA", 3, 52, ""},
        {"TFA", 24, 52, ""},
        // Float-left rows.
        {"FBW", 5, 53, ""},
        {"FCF", 6, 54, ""},
        {"FWA", 7, 9, "Bitwise And"},
        {"FDD", 8, 9, "Bitwise Or"},
        {"FFF", 9, 9, "Bitwise Xor"},
        {"FBB", 17, 57, ""},
        {"FCT", 18, 48, ""},
        {"FTW", 10, 55, ""},
        {"FTW", 29, 56, ""},
        {"FFA", 28, 55, ""},
        {"FFF", 11, 56, ""},
        // Double rows.
        {"XXX", 5, 53, ""},
        {"BWX", 6, 54, ""},
        {"XBA", 7, 9, "Bitwise And"},
        {"CXD", 8, 9, "Bitwise Or"},
        {"FXF", 9, 9, "Bitwise Xor"},
        {"XCX", 10, 55, ""},
        {"DXW", 11, 56, ""},
        {"XXB", 17, 57, ""},
        {"WXT", 18, 48, ""},
        {"XDD", 28, 55, ""},
        {"BBX", 29, 56, ""},
    };
    for (const Case& c : cases) {
        const Binary_outcome outcome = resolve_binary_operation(combination(c.signature), c.code);
        EXPECT_EQ(outcome.member, "") << c.signature << " " << c.code;
        EXPECT_EQ(outcome.error, c.error) << c.signature << " " << c.code;
        EXPECT_EQ(outcome.error_text, c.text) << c.signature << " " << c.code;
    }
}

TEST(BinaryResolver, CombinationsWithoutARowAreUnrecognised) {
    std::vector<Operand_combination> rowless;
    for (const char* signature :
         {"TFX", "TXA", "TXB", "TXT", "TXW", "TXD", "TXF", "TXX", "FTX", "XTF", "XFA", "XFT"})
        rowless.push_back(combination(signature));
    // Letters that never have a row: a string, an unfolded sign, a constant or working-register
    // position that cannot hold one, and the kind of a type without a letter.
    for (const char* signature : {"ZWW", "WZW", "SBW", "BNW", "WBC", "AWW", "WAB", "WWS"})
        rowless.push_back(combination(signature));
    rowless.push_back({K::W, K::none, K::W});
    rowless.push_back({K::W, K::W, K::none});
    for (const Operand_combination& c : rowless) {
        EXPECT_FALSE(has_binary_row(c)) << combination_text(c);
        for (int code : every_code) {
            const Binary_outcome outcome = resolve_binary_operation(c, code);
            EXPECT_EQ(outcome.error, 1) << combination_text(c) << " " << code;
            EXPECT_EQ(outcome.error_text, unrecognised) << combination_text(c);
            EXPECT_EQ(outcome.member, "");
        }
    }
}

TEST(BinaryResolver, CodesTheOperatorsNeverWriteAreFaults) {
    for (int code : {12, 13, 14, 15, 16, 19, 20, 26, 27, -1, 30, 255}) {
        EXPECT_THROW(resolve_binary_operation(combination("WWW"), code), std::logic_error) << code;
        // XFA has no row and gives error 1 for a valid code. That it throws here shows the code
        // being judged ahead of the row.
        EXPECT_THROW(resolve_binary_operation(combination("XFA"), code), std::logic_error) << code;
    }
}

TEST(ConstantFold, NegatesAndComplementsAs32BitValues) {
    struct Case {
        const char* text;
        K kind;
        const char* folded;
    };
    // S negates and N complements, with the result read as a signed 32-bit number. 2147483648 is
    // its own negation there and prints as -2147483648; complementing 65535 gives -65536. Reading
    // stops at the first character that cannot continue the number, so 12AB counts as 12, and X,
    // which starts with no digit, as 0.
    const Case cases[] = {
        {"5", K::S, "-5"},
        {"5", K::N, "-6"},
        {"0", K::N, "-1"},
        {"0", K::S, "0"},
        {"4294967295", K::S, "1"},
        {"2147483648", K::S, "-2147483648"},
        {"4294967295", K::N, "0"},
        {"4294967296", K::S, "0"}, // wraps modulo 2^32
        {"  +12", K::S, "-12"},
        {"-7", K::S, "7"},
        {"-7", K::N, "6"},
        {"12AB", K::S, "-12"},
        {"", K::N, "-1"},
        {"X", K::S, "0"},
        {"\t65535", K::N, "-65536"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fold_constant_text(c.text, c.kind), c.folded) << "'" << c.text << "'";
}

// ---- The dispatcher, with spies in place of the members ----

namespace {

struct Member_call {
    std::string name;
    Member_arguments arguments;
    std::size_t lines_before = 0; // program lines written before the call
};

class Dispatch : public ::testing::Test {
  protected:
    void SetUp() override {
        emission_symbols();
        passes_running = true;
    }
    void TearDown() override { passes_running = false; }

    // Fills the record as the hand-off does and dispatches it under a spy.
    void dispatch(std::string_view signature, int code, const std::string& left,
                  const std::string& right, const std::string& dest, int left_bit = 0,
                  int right_bit = 0, int target_bit = 0) {
        Operation_record& r = operation_record;
        r.left.name = left;
        r.right.name = right;
        r.dest.name = dest;
        r.left.bit = left_bit;
        r.right.bit = right_bit;
        r.target_bit = target_bit;
        r.left_kind = *kind_of_letter(signature[0]);
        r.right_kind = *kind_of_letter(signature[1]);
        r.dest_kind = *kind_of_letter(signature[2]);
        r.combination = {r.left_kind, r.right_kind, r.dest_kind};
        r.operator_code = code;
        // The override must be a named local: a temporary would be destroyed at the end of this
        // statement, before the dispatcher runs. The spy writes no code, so asm_lines holds only
        // what the dispatcher itself wrote, and its size at this moment tells what came before the
        // call.
        const Member_override spy([this](std::string_view name, const Member_arguments& a) {
            calls.push_back({std::string(name), a, asm_lines.size()});
        });
        dispatch_binary_operation();
    }

    std::vector<Member_call> calls;
};

} // namespace

TEST_F(Dispatch, PassesTheArgumentsOfTheCallingConvention) {
    struct Case {
        const char* signature;
        int code;
        int left_bit, right_bit, target_bit;
        const char* member;
        const char* dest;   // as passed
        int passed_bits[3]; // left, right, destination
    };
    // A bit number is passed on only where the kind in that position is T; elsewhere it becomes 0.
    // TBW with bits 5, 4 and 6 therefore passes 5, 0, 0. Destination A passes an empty name
    // although the record holds X. 0x103 is cut to its low byte, 3.
    const Case cases[] = {
        {"WCA", 0, 3, 4, 5, "ADD__WD__NM__WR", "", {0, 0, 0}},
        {"BBW", 1, 3, 4, 5, "SUB__BT__BT__WD", "X", {0, 0, 0}},
        {"TBW", 0, 5, 4, 6, "ADD__BI__BT__WD", "X", {5, 0, 0}},
        {"TBW", 21, 5, 4, 6, "SADD__BI__BT__WD", "X", {5, 0, 0}},
        {"BTW", 28, 1, 15, 2, "SSHL__BT__BI__WD", "X", {0, 15, 0}},
        {"TTT", 21, 15, 7, 9, "SADD__BI__BI__BI", "X", {15, 7, 9}},
        {"WWT", 7, 1, 2, 12, "AND__WD__WD__BI", "X", {0, 0, 12}},
        {"TFA", 4, 8, 1, 2, "MUL__BI__FL__WR", "", {8, 0, 0}},
        {"FTF", 0, 1, 14, 2, "ADD__FL__BI__FL", "X", {0, 14, 0}},
        // A bit field holds the whole number; the members take its low byte.
        {"TWB", 0, 0x103, 0, 0, "ADD__BI__WD__BT", "X", {3, 0, 0}},
    };
    for (const Case& c : cases) {
        calls.clear();
        dispatch(c.signature, c.code, "L", "R", "X", c.left_bit, c.right_bit, c.target_bit);
        ASSERT_EQ(calls.size(), 1u) << c.signature;
        const Member_arguments& a = calls[0].arguments;
        EXPECT_EQ(calls[0].name, c.member);
        EXPECT_EQ(a.left, "L") << c.signature;
        EXPECT_EQ(a.right, "R") << c.signature;
        EXPECT_EQ(a.dest, c.dest) << c.signature;
        EXPECT_EQ(a.left_bit, c.passed_bits[0]) << c.signature;
        EXPECT_EQ(a.right_bit, c.passed_bits[1]) << c.signature;
        EXPECT_EQ(a.dest_bit, c.passed_bits[2]) << c.signature;
    }
    EXPECT_TRUE(message_list.empty());
}

TEST_F(Dispatch, FoldsSignedConstantsIntoTheRecordBeforeTheCall) {
    dispatch("SBW", 0, "5", "B1", "WV");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "ADD__NM__BT__WD");
    EXPECT_EQ(calls[0].arguments.left, "-5");
    // The folded text replaces the name in the record itself, and the combination changes from SBW
    // to CBW with it, so code that reads these two after the dispatch sees an ordinary constant.
    EXPECT_EQ(operation_record.left.name, "-5");
    EXPECT_EQ(combination_text(operation_record.combination), "CBW");
    EXPECT_EQ(operation_record.left_kind, K::S); // the kind fields keep the sign

    calls.clear();
    // Both sides fold independently: S turns 3 into -3 and N turns 4 into its complement, -5.
    dispatch("SNW", 1, "3", "4", "WV");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "SUB__NM__NM__WD");
    EXPECT_EQ(calls[0].arguments.left, "-3");
    EXPECT_EQ(calls[0].arguments.right, "-5");
    EXPECT_EQ(combination_text(operation_record.combination), "CCW");

    calls.clear();
    dispatch("WSF", 2, "WV", "2", "X");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "DIV__WD__NM__FL");
    EXPECT_EQ(calls[0].arguments.right, "-2");
}

TEST_F(Dispatch, ClearsADwordDestinationsUpperWordBeforeA16BitProduct) {
    struct Case {
        const char* dest;
        const char* byte2;
        const char* byte3;
    };
    for (const Case& c : {Case{"DV", "DVHH", "DVHHH"}, Case{"WREG2", "WREG3", "WREG3H"}}) {
        // The expected lines are produced by emit_byte_clr itself, so the test fixes which two
        // bytes are cleared and in what order, not the spelling of the instruction.
        const std::vector<std::string> clears = emitted([&c] {
            emit_byte_clr(c.byte2);
            emit_byte_clr(c.byte3);
        });
        ASSERT_EQ(clears.size(), 2u);
        calls.clear();
        asm_lines.clear();
        dispatch("WWD", 5, "WV", "WV", c.dest);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].name, "MULHIGH__WD__WD__WD");
        EXPECT_EQ(calls[0].arguments.dest, c.dest);
        // The member has a word destination, so without the clears the upper word of the dword
        // would keep its old content. Two lines before the call, and the same two in total, mean
        // the clears come first and nothing follows.
        EXPECT_EQ(calls[0].lines_before, 2u);
        EXPECT_EQ(std::vector<std::string>(asm_lines.begin(), asm_lines.end()), clears) << c.dest;
    }
    // Into a word destination the member is called alone.
    calls.clear();
    asm_lines.clear();
    dispatch("WWW", 6, "WV", "WV", "WV");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "MULMID__WD__WD__WD");
    EXPECT_TRUE(asm_lines.empty());
}

TEST_F(Dispatch, ReportsUnsupportedOperationsInPass3Only) {
    struct Case {
        const char* signature;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {"WFW", 9, "This type of expression not supported in Bitwise Xor"},
        {"DWA", 6, "Unsupported Multiply Middle operation"},
        {"DWA", 5, "Unsupported Multiply High operation"},
        {"TFA", 24, "Unsupported MOdulus operation"},
        {"FTW", 10, "Unsupported Shift Left operation"},
        {"ZWW", 0, unrecognised},
        {"WWC", 0, unrecognised},
        {"TXA", 0, unrecognised},
    };
    for (const Case& c : cases) {
        emission_symbols();
        passes_running = true;
        calls.clear();
        // The same operation goes through all four passes with message_list left alone in between.
        // One message at the end means a single pass reported it; a report in each would leave
        // four.
        for (int pass = 1; pass <= 4; ++pass) {
            current_pass = pass;
            asm_lines.clear();
            dispatch(c.signature, c.code, "L", "R", "X");
            EXPECT_TRUE(asm_lines.empty()) << c.signature;
        }
        EXPECT_TRUE(calls.empty()) << c.signature;
        ASSERT_EQ(message_list.size(), 1u) << c.signature;
        EXPECT_NE(message_list[0].find(std::string("*** ") + c.message + "! ***"),
                  std::string::npos)
            << message_list[0];
    }
}

// Every cell the dispatcher names has its member now: a word AND a word into a float, the last
// family to come, reports nothing and writes its code.
TEST_F(Dispatch, EveryNamedMemberIsBuilt) {
    // The record is filled by hand rather than through dispatch(), which would put the spy in
    // place; here the member itself runs. Pass 3 matters, because an unsupported operation is
    // reported there. The bit fields are not needed, as none of W, W and F is a bit.
    current_pass = 3;
    operation_record.left.name = "WV";
    operation_record.right.name = "WV";
    operation_record.dest.name = "WV";
    operation_record.left_kind = operation_record.right_kind = K::W;
    operation_record.dest_kind = K::F;
    operation_record.combination = {K::W, K::W, K::F};
    operation_record.operator_code = 7;
    dispatch_binary_operation();
    EXPECT_TRUE(message_list.empty()) << ::testing::PrintToString(message_list);
    EXPECT_TRUE(member_registered("AND__WD__WD__FL"));
}
