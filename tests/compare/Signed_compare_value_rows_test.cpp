// The signed compare-to-value rows as tables: every relation and kind pair once under its
// given name, how many members of each relation take each shape, the rows that settle while
// compiling, every callee registered and of the right relation and kinds, and the comparison
// selector reaching each member in value mode from its own key and from no other key or mode.

#include "compiler/blocks/Comparison_keys.h"
#include "compiler/compare/Compares.h"
#include "compiler/compare/Signed_compare_values.h"
#include "compiler/compare/Signed_compares.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/shell/State_creation.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using O = Compare_operator;
using K = Compare_kind;
using Shape = Signed_value_shape;

// The operator's numeric value is the index, so the words must stand in the order of the
// enumerators: EQ at 0 up to LT at 5. Reordering Compare_operator without this table would make
// expected_name build wrong names.
const char* operator_word(O op) {
    static const char* const words[] = {"EQ", "NE", "GE", "LE", "GT", "LT"};
    return words[static_cast<int>(op)];
}
// Indexed by the kind's number, as above. The first test casts 0 to 5 straight to kinds, so this
// order is also the order of the columns it expects in the table.
const char* kind_word(K kind) {
    static const char* const words[] = {"BT", "NM", "BI", "WD", "DW", "FL"};
    return words[static_cast<int>(kind)];
}

std::string lower(std::string text) {
    // The detour through unsigned char matters because std::tolower is undefined for a negative
    // char value.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// "BOOL_SCMPGE__<L>__<R>" for GE of integer kinds, "bool_scmp<op>__<L>__<R>" for the other
// relations, "__DS" added where a side is a float (and then GE in lower case too).
std::string expected_name(O op, K left, K right) {
    const bool with_float = left == K::fl || right == K::fl;
    std::string prefix = std::string("BOOL_SCMP") + operator_word(op);
    // Only the prefix is lowered; the kind words and "__DS" are added afterwards and keep their
    // capitals. GE of WD and NM gives "BOOL_SCMPGE__WD__NM", while GE of FL and WD gives
    // "bool_scmpge__FL__WD__DS".
    if (op != O::ge || with_float) prefix = lower(prefix);
    return prefix + "__" + kind_word(left) + "__" + kind_word(right) + (with_float ? "__DS" : "");
}

// A linear search by exact, case-sensitive name. It returns null when no row matches, so callers
// assert on the result before they read through it.
const Signed_value_row* value_row(std::string_view name) {
    for (const Signed_value_row& row : signed_value_rows())
        if (row.name == name) return &row;
    return nullptr;
}

TEST(SignedValueRows, EveryRelationAndKindPairOnceUnderItsName) {
    register_generator_members();
    const auto rows = signed_value_rows();
    // 6 relations times 6 left kinds times 6 right kinds. The assertion stops the test on a
    // shorter table, before the loops below index it.
    ASSERT_EQ(rows.size(), 216u);
    std::set<std::string> names;
    std::size_t k = 0;
    // The table's order is part of what is checked: relation outermost, then left kind, then right
    // kind, with k running on across all three loops. GE of WD and NM, for example, must be row 2
    // * 36 + 3 * 6 + 1 = 91.
    for (const O op : {O::eq, O::ne, O::ge, O::le, O::gt, O::lt})
        for (int l = 0; l < 6; ++l)
            for (int r = 0; r < 6; ++r, ++k) {
                const Signed_value_row& row = rows[k];
                EXPECT_EQ(row.op, op) << row.name;
                EXPECT_EQ(row.left, static_cast<K>(l)) << row.name;
                EXPECT_EQ(row.right, static_cast<K>(r)) << row.name;
                EXPECT_EQ(row.name, expected_name(op, row.left, row.right));
                // insert reports false in .second for a name already in the set, which is how a
                // duplicate shows.
                EXPECT_TRUE(names.insert(std::string(row.name)).second) << row.name << " twice";
                EXPECT_TRUE(member_registered(row.name)) << row.name;
            }
}

// Pins how the 36 kind pairs of each relation are spread over the shapes. Whole maps are compared,
// so a row that changes shape upsets two counts, and a shape not listed for a relation fails as an
// extra key. When a row is moved on purpose, both counts must change and each relation must still
// add up to 36, as EQ does with 9 + 11 + 11 + 1 + 4.
TEST(SignedValueRows, ShapesPerRelation) {
    std::map<O, std::map<Shape, int>> counts;
    for (const Signed_value_row& row : signed_value_rows()) ++counts[row.op][row.shape];
    using M = std::map<Shape, int>;
    EXPECT_EQ(counts[O::eq], (M{{Shape::twin, 9},
                                {Shape::branch_and_tail, 11},
                                {Shape::exchange, 11},
                                {Shape::byte_constant, 1},
                                {Shape::float_routine, 4}}));
    EXPECT_EQ(counts[O::ne], (M{{Shape::twin, 5},
                                {Shape::branch_and_tail, 14},
                                {Shape::exchange, 6},
                                {Shape::byte_constant, 1},
                                {Shape::eq_and_flip, 10}}));
    EXPECT_EQ(counts[O::ge],
              (M{{Shape::twin, 3}, {Shape::branch_and_tail, 23}, {Shape::float_routine, 10}}));
    EXPECT_EQ(counts[O::le],
              (M{{Shape::twin, 2}, {Shape::branch_and_tail, 23}, {Shape::exchange, 11}}));
    // GT and LT share one expected spread. Their 11 float routines match the number of kind pairs
    // with a float on at least one side, 6 + 6 - 1.
    for (const O op : {O::gt, O::lt})
        EXPECT_EQ(counts[op],
                  (M{{Shape::twin, 2}, {Shape::branch_and_tail, 23}, {Shape::float_routine, 11}}))
            << operator_word(op);
    // A constant against a bit is a branch member's in every relation.
    for (const O op : {O::eq, O::ne, O::ge, O::le, O::gt, O::lt}) {
        const Signed_value_row* row = value_row(expected_name(op, K::nm, K::bi));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->shape, op == O::eq || op == O::ne ? Shape::twin : Shape::branch_and_tail)
            << row->name;
    }
}

// Collects each row that has a shortcut and compares the whole map, so a shortcut added to another
// row fails just as a lost one does.
TEST(SignedValueRows, TheRowsThatSettleWhileCompiling) {
    std::map<std::string, std::pair<Signed_value_shortcut, bool>> shortcuts;
    for (const Signed_value_row& row : signed_value_rows())
        if (row.shortcut != Signed_value_shortcut::none)
            shortcuts[std::string(row.name)] = {row.shortcut, row.result};
    using S = Signed_value_shortcut;
    // For same_address the flag is the relation of a value with itself: true for LE, false for GT
    // and LT. For byte_range it is not the answer, which depends on the constant: a signed byte
    // below 128 settles to 1, below -129 to 0. LT of two bytes is absent because it is compared at
    // run time even for one variable on both sides.
    const std::map<std::string, std::pair<S, bool>> expected{
        {"bool_scmple__BT__BT", {S::same_address, true}},
        {"bool_scmpgt__BT__BT", {S::same_address, false}},
        {"bool_scmpgt__FL__FL__DS", {S::same_address, false}},
        {"bool_scmplt__FL__FL__DS", {S::same_address, false}},
        {"bool_scmplt__BT__NM", {S::byte_range, false}},
    };
    EXPECT_EQ(shortcuts, expected);
}

// The callee of every row is registered and is the member its shape names: the unsigned value
// member or the signed branch member of the same relation and kinds, the value member of the
// mirrored kinds (LE: of GE), the EQ member of the same kinds; a float row's routine by its
// relation.
TEST(SignedValueRows, EveryCalleeIsRegisteredAndOfItsRelationAndKinds) {
    register_generator_members();
    // Both maps hold pointers into the unsigned value table and the signed branch table, so that a
    // callee's relation and kinds are read from its own row and not parsed from its name.
    std::map<std::string_view, const Compare_value_row*> unsigned_rows;
    for (const Compare_value_row& row : compare_value_rows()) unsigned_rows[row.name] = &row;
    std::map<std::string_view, const Branch_compare_row*> branch_rows;
    for (const Branch_compare_row& row : signed_compare_rows()) branch_rows[row.name] = &row;
    // NE and LE have no entry because they reach a float routine through another member: NE
    // through EQ, LE through GE. A float_routine row of either relation would make at() throw and
    // so fail the test.
    const std::map<O, std::string> routines{
        {O::eq, "___beqsf2"}, {O::ge, "___bgesf2"}, {O::gt, "___bgtsf2"}, {O::lt, "___bltsf2"}};
    for (const Signed_value_row& row : signed_value_rows()) {
        SCOPED_TRACE(std::string(row.name));
        if (row.shape == Shape::float_routine) {
            EXPECT_TRUE(row.callee.empty());
            EXPECT_EQ(row.routine, routines.at(row.op));
            EXPECT_GE(library_routine_index(row.routine), 0);
            continue;
        }
        EXPECT_TRUE(row.routine.empty());
        // This shape writes its code itself, so it names neither callee nor routine, and it is
        // allowed only for a byte against a constant.
        if (row.shape == Shape::byte_constant) {
            EXPECT_TRUE(row.callee.empty());
            EXPECT_EQ(row.left, K::bt);
            EXPECT_EQ(row.right, K::nm);
            continue;
        }
        EXPECT_TRUE(member_registered(row.callee)) << row.callee;
        // These three start as the row's own values, are overwritten with the callee's, and are
        // then translated back into the row's terms where the shape swaps or negates. The
        // comparison after the switch is therefore the same for every shape.
        O op = row.op;
        K left = row.left, right = row.right;
        switch (row.shape) {
        case Shape::twin: {
            const auto twin = unsigned_rows.find(row.callee);
            ASSERT_NE(twin, unsigned_rows.end()) << row.callee;
            op = twin->second->op;
            left = twin->second->left;
            right = twin->second->right;
            break;
        }
        case Shape::branch_and_tail: {
            const auto branch = branch_rows.find(row.callee);
            ASSERT_NE(branch, branch_rows.end()) << row.callee;
            op = branch->second->op;
            left = branch->second->left;
            right = branch->second->right;
            break;
        }
        // Float routines and byte constants have already left the loop, so exchange and
        // eq_and_flip arrive here. Both call another signed value member, which is why the callee
        // is looked up in the same table as the row.
        default: {
            const Signed_value_row* callee = value_row(row.callee);
            ASSERT_NE(callee, nullptr) << row.callee;
            op = callee->op;
            left = callee->left;
            right = callee->right;
            if (row.shape == Shape::exchange) {
                // One exchange, never back.
                EXPECT_NE(callee->shape, Shape::exchange) << row.callee;
                // Undoes the mirroring: bool_scmpeq__WD__BT calls bool_scmpeq__BT__WD, whose kinds
                // swapped give WD and BT again.
                std::swap(left, right);
                // Swapping the sides of an ordering turns it round: a <= b is b >= a. So
                // bool_scmple__FL__BI__DS must call bool_scmpge__BI__FL__DS, and GE is read back
                // as LE. For EQ and NE the relation is the same both ways, and op stays as the
                // callee has it.
                if (row.op == O::le) {
                    EXPECT_EQ(op, O::ge);
                    op = O::le;
                }
            } else {
                // The kinds are not swapped here, since the callee takes the operands in the same
                // order and only its result is inverted. Setting op to NE makes the check below
                // reject this shape on a row of any other relation.
                EXPECT_EQ(op, O::eq);
                op = O::ne;
            }
            break;
        }
        }
        EXPECT_EQ(op, row.op) << row.callee;
        EXPECT_EQ(left, row.left) << row.callee;
        EXPECT_EQ(right, row.right) << row.callee;
    }
}

// The relation and kinds a signed key names: "S", the operator code, two letters.
struct Key_parts {
    O op;
    K left, right;
};
// Splits a key from both ends: the last two characters are the kinds, and what lies between the
// "S" and them is the operator code. "SNECT" gives "NE", then C (constant) and T (bit). It returns
// false and leaves parts untouched when any piece is unknown, and the caller then treats the key
// as not signed.
bool key_parts(const std::string& key, Key_parts& parts) {
    static const std::map<std::string, O> codes{{"E", O::eq},  {"NE", O::ne}, {"GE", O::ge},
                                                {"LE", O::le}, {"G", O::gt},  {"L", O::lt}};
    static const std::map<char, K> letters{{'B', K::bt}, {'C', K::nm}, {'T', K::bi},
                                           {'W', K::wd}, {'D', K::dw}, {'F', K::fl}};
    // Four characters is the shortest signed key, such as "SEBW". The length test also keeps the
    // unsigned subtractions below from wrapping round on a very short key.
    if (key.size() < 4 || key[0] != 'S') return false;
    const auto code = codes.find(key.substr(1, key.size() - 3));
    const auto left = letters.find(key[key.size() - 2]);
    const auto right = letters.find(key[key.size() - 1]);
    if (code == codes.end() || left == letters.end() || right == letters.end()) return false;
    parts = {code->second, left->second, right->second};
    return true;
}

TEST(SignedValueRows, EachSignedKeyReachesItsOwnValueMemberInValueModeOnly) {
    std::set<std::string> values;
    for (const Signed_value_row& row : signed_value_rows()) values.insert(std::string(row.name));
    std::map<std::string, int> reached;
    int keys = 0;
    for (const Comparison_key_row& key : comparison_key_rows()) {
        for (const Compare_mode mode :
             {compare_mode::jump_when_false, compare_mode::jump_when_true})
            EXPECT_EQ(values.count(comparison_member(mode, key.key)->name), 0u)
                << key.key << " mode " << mode;
        const auto member = comparison_member(compare_mode::value, key.key);
        ASSERT_TRUE(member) << key.key;
        Key_parts parts{};
        // A key that does not decode as signed must not lead to a signed value member, even in
        // value mode.
        if (!key_parts(key.key, parts)) {
            EXPECT_EQ(values.count(member->name), 0u) << key.key;
            continue;
        }
        ++keys;
        // The selector must hand over the operands in the key's order. Members that need them
        // mirrored do that themselves, so an exchange here as well would reverse the relation.
        EXPECT_FALSE(member->operands_exchanged) << key.key;
        const Signed_value_row* row = value_row(member->name);
        ASSERT_NE(row, nullptr) << key.key << ": " << member->name;
        EXPECT_EQ(row->op, parts.op) << key.key;
        EXPECT_EQ(row->left, parts.left) << key.key;
        EXPECT_EQ(row->right, parts.right) << key.key;
        ++reached[member->name];
    }
    // 216 signed keys reaching 216 different names means one key for each row; the loop after it
    // names the member when one is reached more than once.
    EXPECT_EQ(keys, 216);
    EXPECT_EQ(reached.size(), 216u);
    for (const auto& [name, times] : reached) EXPECT_EQ(times, 1) << name;
    // Literal pairs that do not depend on key_parts or expected_name, so an error shared by those
    // helpers and the tables would still show. "SGEFW" and "SGEWC" cover both spellings of GE,
    // lower case with a float and capitals without.
    const std::map<std::string, std::string> telling{
        {"SEBW", "bool_scmpeq__BT__WD"},      {"SNECT", "bool_scmpne__NM__BI"},
        {"SGEFW", "bool_scmpge__FL__WD__DS"}, {"SLEWC", "bool_scmple__WD__NM"},
        {"SGBF", "bool_scmpgt__BT__FL__DS"},  {"SGEWC", "BOOL_SCMPGE__WD__NM"}};
    for (const auto& [key, name] : telling)
        EXPECT_EQ(comparison_member(compare_mode::value, key)->name, name) << key;
}

} // namespace
