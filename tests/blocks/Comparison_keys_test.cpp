/*
 * Checks the table that maps a comparison key, an operator code followed by two operand letters,
 * to the generator members that carry it out. The lookups are exercised from three sides: the
 * whole row list is counted and grouped, chosen keys are compared with literal names, and
 * malformed texts must yield nothing. Most tests walk comparison_key_rows() and go back through
 * comparison_member() or find_comparison_key(), so the list and the single-key lookups have to
 * agree. The last test ties the table to the member registry, which it fills first.
 */
#include "compiler/blocks/Comparison_keys.h"

#include "compiler/emit/Member_registry.h"
#include "compiler/shell/State_creation.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

using F = Comparison_family;

// Turns a failed lookup into a visible placeholder, so a missing key shows up as a name mismatch
// instead of dereferencing an empty result.
std::string name_in_mode(Compare_mode mode, const std::string& key) {
    const auto member = comparison_member(mode, key);
    return member ? member->name : "(no key)";
}

// The order matters: the first test compares this list as a vector with the non-numeric rows in
// table order.
const std::vector<std::string> string_keys{"EZC",  "ECZ",  "EZZ",  "EZQ",  "EQZ",  "EZL",
                                           "ELZ",  "ELQ",  "EQL",  "NEZC", "NECZ", "NEZZ",
                                           "NEZQ", "NEQZ", "NEZL", "NELZ", "NELQ", "NEQL"};

TEST(ComparisonKeys, TableHoldsTheLetterPairsUnderEveryCodeAndTheStringKeys) {
    const auto& rows = comparison_key_rows();
    // 12 codes times 49 letter pairs gives 588 numeric keys, and the 18 string keys make 606.
    ASSERT_EQ(rows.size(), 606u);
    std::set<std::string> keys;
    std::map<std::string, int> per_code;
    std::vector<std::string> strings;
    // Each string key has a Z, Q or L among its last two letters, none of which is in the class,
    // so it falls through to the strings list. E is not in the class either, so a code has one
    // reading: "SGEWC" can only split into "SGE" and "WC".
    const std::regex numeric("^(S?(?:E|NE|G|L|GE|LE))[BCTWDFX]{2}$");
    for (const auto& row : rows) {
        EXPECT_TRUE(keys.insert(row.key).second) << "twice: " << row.key;
        std::smatch match;
        if (std::regex_match(row.key, match, numeric))
            ++per_code[match[1]];
        else
            strings.push_back(row.key);
    }
    // 588 distinct keys of that form are all 49 pairs under each of the 12 codes.
    EXPECT_EQ(per_code.size(), 12u);
    for (const auto& [code, count] : per_code) EXPECT_EQ(count, 49) << code;
    EXPECT_EQ(strings, string_keys);
}

// A key is found at its own row of the list, whether the row was built by the lookup or by
// the list; a row asked for before the list stays where the list has it.
TEST(ComparisonKeys, EveryKeyFindsItsOwnRow) {
    // Has to stay ahead of comparison_key_rows(), since the point is a row requested before the
    // list.
    const Comparison_key_row* early = find_comparison_key("SNEFW");
    ASSERT_NE(early, nullptr);
    const auto& rows = comparison_key_rows();
    EXPECT_EQ(early->key, "SNEFW");
    // Compares addresses, not contents: a lookup returning an equal copy of the row would fail.
    for (const auto& row : rows) EXPECT_EQ(find_comparison_key(row.key), &row) << row.key;
    EXPECT_EQ(find_comparison_key("SNEFW"), early);
}

TEST(ComparisonKeys, FamiliesHoldTheirMembersOnce) {
    // Distinct member names per family and form: the sizes of the member families.
    std::map<F, int> keys_per_family;
    // Both jump directions go into one set. The false-jump of a key is the true-jump of its
    // complement, so the second insert adds no new names and the set stays as large as the
    // family's key count.
    std::map<F, std::set<std::string>> branches, values;
    for (const auto& row : comparison_key_rows()) {
        ++keys_per_family[row.family];
        branches[row.family].insert(row.jump_when_true);
        branches[row.family].insert(row.jump_when_false);
        values[row.family].insert(row.value);
    }
    // Per code, the five letters B, C, T, W, D form 25 integer pairs; F with those five on either
    // side plus FF gives 11; X with the other six on either side plus XX gives 13. Times six
    // codes: 150, 66 and 78.
    const std::map<F, int> expected_keys{{F::unsigned_integer, 150},
                                         {F::unsigned_float, 66},
                                         {F::unsigned_double, 78},
                                         {F::signed_integer, 150},
                                         {F::signed_float, 66},
                                         {F::signed_double, 78},
                                         {F::string, 18}};
    EXPECT_EQ(keys_per_family, expected_keys);
    // The string keys ECZ and NECZ use the members of EZC and NEZC.
    for (const auto& [family, keys] : expected_keys) {
        // 18 string keys less the two that borrow another key's members leave 16.
        const std::size_t members = family == F::string ? 16u : static_cast<std::size_t>(keys);
        EXPECT_EQ(branches[family].size(), members) << static_cast<int>(family);
        EXPECT_EQ(values[family].size(), members) << static_cast<int>(family);
    }
}

struct Telling_row {
    const char* key;
    const char* jump_when_true;
    const char* jump_when_false;
    const char* value;
    // True when the member takes its operands in the opposite order to the key, as for ECZ, whose
    // member cmpeq_string_num wants the string first.
    bool exchanged;
};

TEST(ComparisonKeys, TellingRowsInEveryMode) {
    // Names are spelled out because their case follows no single rule: NEBF jumps through
    // cmpne__BT__FL__DS when true but CMPEQ__BT__FL__DS when false.
    const std::vector<Telling_row> cases{
        {"EBB", "CMPEQ__BT__BT__DS", "CMPNE__BT__BT__DS", "BOOL_CMPEQ__BT__BT", false},
        {"GTW", "CMPGT__BI__WD__DS", "CMPLE__BI__WD__DS", "BOOL_CMPGT__BI__WD", false},
        {"NEBF", "cmpne__BT__FL__DS", "CMPEQ__BT__FL__DS", "bool_cmpne__BT__FL__DS", false},
        {"LEFC", "cmple__FL__NM__DS", "cmpgt__FL__NM__DS", "bool_cmple__FL__NM__DS", false},
        {"LXT", "cmplt_double_bit", "cmpge_double_bit", "bool_cmplt_double_bit", false},
        {"SGEWC", "SCMPGE__WD__NM__DS", "SCMPLT__WD__NM__DS", "BOOL_SCMPGE__WD__NM", false},
        {"SLBB", "SCMPLT__BT__BT__DS", "SCMPGE__BT__BT__DS", "bool_scmplt__BT__BT", false},
        {"SEFX", "scmpeq_float_double", "scmpne_float_double", "bool_scmpeq_float_double", false},
        {"EZQ", "cmpeq_string_code", "cmpne_string_code", "bool_cmpeq_string_code", false},
        {"ECZ", "cmpeq_string_num", "cmpne_string_num", "bool_cmpeq_string_num", true},
        // The other spellings of each family.
        {"EFF", "CMPEQ__FL__FL__DS", "cmpne__FL__FL__DS", "bool_cmpeq__FL__FL__DS", false},
        {"GCD", "CMPGT__NM__DW__DS", "CMPLE__NM__DW__DS", "BOOL_CMPGT__NM__DW", false},
        {"GECX", "cmpge_num_double", "cmplt_num_double", "bool_cmpge_num_double", false},
        {"SLWC", "SCMPLT__WD__NM__DS", "SCMPGE__WD__NM__DS", "bool_scmplt__WD__NM", false},
        {"SLETB", "SCMPLE__BI__BT__DS", "SCMPGT__BI__BT__DS", "bool_scmple__BI__BT", false},
        {"SNEFW", "scmpne__FL__WD__DS", "SCMPEQ__FL__WD__DS", "bool_scmpne__FL__WD__DS", false},
        {"SLEXX", "scmple_double_double", "scmpgt_double_double", "bool_scmple_double_double",
         false},
        {"NECZ", "cmpne_string_num", "cmpeq_string_num", "bool_cmpne_string_num", true},
        {"NELQ", "cmpne_label_code", "cmpeq_label_code", "bool_cmpne_label_code", false},
        {"EQL", "cmpeq_code_label", "cmpne_code_label", "bool_cmpeq_code_label", false},
    };
    for (const Telling_row& c : cases) {
        SCOPED_TRACE(c.key);
        const auto mode3 = comparison_member(compare_mode::jump_when_true, c.key);
        const auto mode2 = comparison_member(compare_mode::jump_when_false, c.key);
        const auto mode1 = comparison_member(compare_mode::value, c.key);
        // Guards the dereferences below; a failure here ends the whole test, not just this row.
        ASSERT_TRUE(mode3 && mode2 && mode1);
        EXPECT_EQ(mode3->name, c.jump_when_true);
        EXPECT_EQ(mode2->name, c.jump_when_false);
        EXPECT_EQ(mode1->name, c.value);
        EXPECT_EQ(mode3->operands_exchanged, c.exchanged);
        EXPECT_EQ(mode2->operands_exchanged, c.exchanged);
        EXPECT_EQ(mode1->operands_exchanged, c.exchanged);
    }
}

TEST(ComparisonKeys, EveryModeButValueAndJumpWhenFalseJumpsWhenTrue) {
    // These four keys also appear in the table of the previous test, which pins their real names,
    // so two matching "(no key)" results cannot hide a broken lookup.
    for (const std::string key : {"EBB", "GTW", "SEFX", "ECZ"})
        for (const Compare_mode mode : {0, 4, -1, INT_MIN, INT_MAX})
            EXPECT_EQ(name_in_mode(mode, key), name_in_mode(compare_mode::jump_when_true, key))
                << key << " mode " << mode;
}

TEST(ComparisonKeys, JumpWhenFalseIsTheComplementsJumpWhenTrue) {
    // at() throws for a code absent from this map, so a new operator code needs its complement
    // here.
    const std::map<std::string, std::string> complement{{"E", "NE"}, {"NE", "E"}, {"G", "LE"},
                                                        {"LE", "G"}, {"L", "GE"}, {"GE", "L"}};
    for (const auto& row : comparison_key_rows()) {
        const bool is_signed = row.key[0] == 'S';
        // Strips the two operand letters and a leading S. "SGEWC" gives substr(1, 2) = "GE", whose
        // complement L makes "SLWC"; "NEZQ" gives "NE" and so "EZQ".
        const std::string code =
            row.key.substr(is_signed ? 1 : 0, row.key.size() - (is_signed ? 3 : 2));
        const std::string other =
            (is_signed ? "S" : "") + complement.at(code) + row.key.substr(row.key.size() - 2);
        EXPECT_EQ(name_in_mode(compare_mode::jump_when_false, row.key),
                  name_in_mode(compare_mode::jump_when_true, other))
            << row.key;
    }
}

TEST(ComparisonKeys, OtherTextsAreNoKeys) {
    // Covers ordered and signed string comparisons, pairs without a string variable, strings
    // against non-constant numbers, lower case, and texts that are too short, too long or wrongly
    // prefixed.
    for (const std::string text :
         {"GZZ", "SEZZ", "EQQ", "ELL", "ECQ", "EBZ", "",  "ebb", "Ebb", "EBBB",  "SECZ", "GEZC",
          "EQC", "ELC",  "ECL", "EZB", "EXZ", "EZF", "S", "E",   "EB",  "SSEBB", "EB B", "QEBB"}) {
        EXPECT_FALSE(comparison_member(compare_mode::jump_when_true, text)) << text;
        EXPECT_FALSE(comparison_member(compare_mode::value, text)) << text;
        EXPECT_EQ(find_comparison_key(text), nullptr) << text;
    }
}

// Every member the selector can call, in every mode, is registered.
TEST(ComparisonKeys, EveryMemberIsRegistered) {
    // Must run before the loop, which queries the registry.
    register_generator_members();
    for (const auto& row : comparison_key_rows())
        for (const Compare_mode mode :
             {compare_mode::value, compare_mode::jump_when_false, compare_mode::jump_when_true}) {
            const std::string name = name_in_mode(mode, row.key);
            // Catches a row with a blank member name; the "(no key)" placeholder is not empty and
            // is left to the registry check.
            ASSERT_FALSE(name.empty()) << row.key;
            EXPECT_TRUE(member_registered(name)) << row.key << " mode " << mode << ": " << name;
        }
}

} // namespace
