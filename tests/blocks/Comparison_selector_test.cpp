#include "compiler/blocks/Comparison_selector.h"

#include "compiler/core/Compile_state.h"
#include "compiler/emit/Member_registry.h"
#include "support/Marked_program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One relation as its caller hands it to the selector.
struct Relation {
    Compare_mode mode = compare_mode::jump_when_true;
    std::string key;
    std::string left;
    std::int32_t left_bit = 0;
    std::string right;
    std::int32_t right_bit = 0;
    std::string label = "_lbl__2";
    Relation_sides sides;
};

struct Selection {
    // Per pass, the member calls as "NAME left:bit,right:bit,label".
    std::vector<std::vector<std::string>> calls = std::vector<std::vector<std::string>>(5);
    std::vector<std::string> messages;
    // The number of messages after each pass.
    std::vector<std::size_t> messages_after_pass;
    // The operand slots after the call, in every pass.
    std::vector<std::string> slots;
};

const std::string reminder_41 =
    "Reminder! Line [5]\tIn file [main.bas]\t*** Sign comparison on an unsigned variable. "
    "Two's compliment values will be operated on! ***";
const std::string unknown_comparison =
    "Error at Line [5]\tIn file [main.bas]\t*** Unknown or Unsupported Comparison! ***";

// Runs the selector on one source line in passes 1 to 4, with a spy in place of every member.
Selection run_selector(const Relation& r) {
    load_marked_lines({"[1,4]IF A = B THEN"});
    Selection out;
    const Member_override spy([&out](std::string_view name, const Member_arguments& a) {
        out.calls[current_pass].push_back(std::string(name) + " " + a.left + ":" +
                                          std::to_string(a.left_bit) + "," + a.right + ":" +
                                          std::to_string(a.right_bit) + "," + a.label);
    });
    for (int pass = 1; pass <= 4; ++pass) {
        run_pass(pass, [&] {
            std::uint8_t slot = 2;
            std::string left_name = "LEFT";
            std::string right_name = "RIGHT";
            select_comparison_generator(r.mode, r.key, r.left, r.left_bit, r.right, r.right_bit,
                                        r.label, r.sides, {slot, left_name, right_name});
            out.slots.push_back(std::to_string(slot) + "[" + left_name + "][" + right_name + "]");
        });
        out.messages_after_pass.push_back(message_list.size());
    }
    out.messages.assign(message_list.begin(), message_list.end());
    return out;
}

// The sides of a relation: the letters of the key, the operator code and the marks.
Relation_sides sides(const std::string& code, const std::string& left_letter,
                     const std::string& right_letter, bool left_minus = false,
                     bool right_minus = false) {
    Relation_sides s;
    s.operator_code = code;
    s.left_letter = left_letter;
    s.right_letter = right_letter;
    s.left_minus = left_minus;
    s.right_minus = right_minus;
    return s;
}

Relation relation(Compare_mode mode, const std::string& code, const std::string& left_letter,
                  const std::string& right_letter, const std::string& left,
                  const std::string& right) {
    Relation r;
    r.mode = mode;
    r.key = code + left_letter + right_letter;
    r.left = left;
    r.right = right;
    r.sides = sides(code, left_letter, right_letter);
    return r;
}

struct Selector_case {
    const char* name;
    Relation relation;
    std::string call;
    std::vector<std::string> messages;
};

void check_cases(const std::vector<Selector_case>& cases) {
    for (const Selector_case& c : cases) {
        SCOPED_TRACE(c.name);
        const Selection s = run_selector(c.relation);
        for (int pass = 1; pass <= 4; ++pass)
            EXPECT_EQ(s.calls[pass], std::vector<std::string>{c.call}) << "pass " << pass;
        EXPECT_EQ(s.messages, c.messages);
        // A reminder is listed in pass 4 only.
        EXPECT_EQ(s.messages_after_pass, (std::vector<std::size_t>{0, 0, 0, c.messages.size()}));
        EXPECT_EQ(s.slots, std::vector<std::string>(4, "1[ ][ ]"));
    }
}

Relation with_bits(Relation r, std::int32_t left_bit, std::int32_t right_bit) {
    r.left_bit = left_bit;
    r.right_bit = right_bit;
    return r;
}

Relation with_label(Relation r, const std::string& label) {
    r.label = label;
    return r;
}

Relation with_marks(Relation r, bool left_minus, bool right_minus) {
    r.sides.left_minus = left_minus;
    r.sides.right_minus = right_minus;
    return r;
}

constexpr Compare_mode value = compare_mode::value;
constexpr Compare_mode jump_false = compare_mode::jump_when_false;
constexpr Compare_mode jump_true = compare_mode::jump_when_true;

TEST(ComparisonSelector, CallsOneMemberWithItsArgumentsByMode) {
    check_cases({
        {"EBB true",
         relation(jump_true, "E", "B", "B", "BB1", "BB2"),
         "CMPEQ__BT__BT__DS BB1:0,BB2:0,_lbl__2",
         {}},
        {"EBB false",
         relation(jump_false, "E", "B", "B", "BB1", "BB2"),
         "CMPNE__BT__BT__DS BB1:0,BB2:0,_lbl__2",
         {}},
        {"EBB value",
         relation(value, "E", "B", "B", "BB1", "BB2"),
         "BOOL_CMPEQ__BT__BT BB1:0,BB2:0,",
         {}},
        {"mode 0",
         relation(0, "E", "B", "B", "BB1", "BB2"),
         "CMPEQ__BT__BT__DS BB1:0,BB2:0,_lbl__2",
         {}},
        {"mode -1",
         relation(-1, "E", "B", "B", "BB1", "BB2"),
         "CMPEQ__BT__BT__DS BB1:0,BB2:0,_lbl__2",
         {}},
        {"empty label",
         with_label(relation(jump_true, "E", "B", "B", "BB1", "BB2"), ""),
         "CMPEQ__BT__BT__DS BB1:0,BB2:0,",
         {}},
        // A bit number goes with its operand only where that side is a bit.
        {"GTW true",
         with_bits(relation(jump_true, "G", "T", "W", "FLAGS", "WW1"), 5, 9),
         "CMPGT__BI__WD__DS FLAGS:5,WW1:0,_lbl__2",
         {}},
        {"GTW false",
         with_bits(relation(jump_false, "G", "T", "W", "FLAGS", "WW1"), 5, 9),
         "CMPLE__BI__WD__DS FLAGS:5,WW1:0,_lbl__2",
         {}},
        {"GTW value",
         with_bits(relation(value, "G", "T", "W", "FLAGS", "WW1"), 5, 9),
         "BOOL_CMPGT__BI__WD FLAGS:5,WW1:0,",
         {}},
        {"LXT true",
         with_bits(relation(jump_true, "L", "X", "T", "XX1", "FLAGS"), 3, 7),
         "cmplt_double_bit XX1:0,FLAGS:7,_lbl__2",
         {}},
        {"SETT value",
         with_bits(relation(value, "SE", "T", "T", "FLAGS", "PORTB"), 1, 15),
         "bool_scmpeq__BI__BI FLAGS:1,PORTB:15,",
         {}},
        {"EZQ false",
         relation(jump_false, "E", "Z", "Q", "ST", "Hello"),
         "cmpne_string_code ST:0,Hello:0,_lbl__2",
         {}},
        // A constant against a string variable: the string's member, operands exchanged.
        {"ECZ true",
         relation(jump_true, "E", "C", "Z", "65", "ST"),
         "cmpeq_string_num ST:0,65:0,_lbl__2",
         {}},
        {"NECZ false",
         relation(jump_false, "NE", "C", "Z", "65", "ST"),
         "cmpeq_string_num ST:0,65:0,_lbl__2",
         {}},
        {"ECZ value",
         relation(value, "E", "C", "Z", "65", "ST"),
         "bool_cmpeq_string_num ST:0,65:0,",
         {}},
    });
}

TEST(ComparisonSelector, AnUnknownKeyIsReportedInPassThreeAndCallsNothing) {
    for (const std::string key : {"GZZ", "SEZZ", "EQQ", "ELL", "ECQ", "EBZ", ""}) {
        SCOPED_TRACE(key);
        Relation r = relation(jump_true, "G", "Z", "Z", "ST", "ST");
        r.key = key;
        const Selection s = run_selector(r);
        for (int pass = 1; pass <= 4; ++pass) EXPECT_TRUE(s.calls[pass].empty());
        EXPECT_EQ(s.messages, std::vector<std::string>{unknown_comparison});
        EXPECT_EQ(s.messages_after_pass, (std::vector<std::size_t>{0, 0, 1, 1}));
        // The slots are set back all the same.
        EXPECT_EQ(s.slots, std::vector<std::string>(4, "1[ ][ ]"));
    }
}

TEST(ComparisonSelector, IntegerNegationOfAConstantsText) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"5", "-5"},         {"0", "0"},  {"$10", "-16"}, {"2147483648", "-2147483648"},
        {"4294967295", "1"}, {"-5", "5"}, {"%101", "-5"}, {"0X10", "-16"}};
    for (const auto& [text, negated] : cases)
        EXPECT_EQ(negated_integer_text(text), negated) << text;
}

// The marked side of a relation is the one whose operand is a single numeric literal written
// with a leading "-"; the operand parser leaves its magnitude as the text.
TEST(ComparisonSelector, PutsTheMinusBackOnTheMarkedSideOnly) {
    check_cases({
        // IF BB1 > -5: reminder under an unsigned ordering, the constant negated.
        {"GBC",
         with_marks(relation(jump_true, "G", "B", "C", "BB1", "5"), false, true),
         "CMPGT__BT__NM__DS BB1:0,-5:0,_lbl__2",
         {reminder_41}},
        {"SGBC",
         with_marks(relation(jump_true, "SG", "B", "C", "BB1", "5"), false, true),
         "SCMPGT__BT__NM__DS BB1:0,-5:0,_lbl__2",
         {}},
        {"EBC",
         with_marks(relation(jump_true, "E", "B", "C", "BB1", "5"), false, true),
         "CMPEQ__BT__NM__DS BB1:0,-5:0,_lbl__2",
         {}},
        {"LECW value",
         with_marks(relation(value, "LE", "C", "W", "$10", "WW1"), true, false),
         "BOOL_CMPLE__NM__WD -16:0,WW1:0,",
         {reminder_41}},
        {"GETC",
         with_marks(relation(jump_false, "GE", "T", "C", "FLAGS", "1"), false, true),
         "CMPLT__BI__NM__DS FLAGS:0,-1:0,_lbl__2",
         {reminder_41}},
        {"LDC",
         with_marks(relation(jump_true, "L", "D", "C", "DD1", "2147483648"), false, true),
         "CMPLT__DW__NM__DS DD1:0,-2147483648:0,_lbl__2",
         {reminder_41}},
        // Against a float or a double the constant keeps its digits behind a "-".
        {"GCF",
         with_marks(relation(jump_true, "G", "C", "F", "5", "FF1"), true, false),
         "cmpgt__NM__FL__DS -5:0,FF1:0,_lbl__2",
         {}},
        {"GCF signed text",
         with_marks(relation(jump_true, "G", "C", "F", "-5", "FF1"), true, false),
         "cmpgt__NM__FL__DS -5:0,FF1:0,_lbl__2",
         {}},
        {"GFC float text",
         with_marks(relation(jump_true, "G", "F", "C", "FF1", "1.5"), false, true),
         "cmpgt__FL__NM__DS FF1:0,-1.5:0,_lbl__2",
         {}},
        {"GFC hex",
         with_marks(relation(jump_true, "G", "F", "C", "FF1", "$10"), false, true),
         "cmpgt__FL__NM__DS FF1:0,-16:0,_lbl__2",
         {}},
        {"GCX",
         with_marks(relation(jump_true, "G", "C", "X", "5", "XX1"), true, false),
         "cmpgt_num_double -5:0,XX1:0,_lbl__2",
         {}},
        // Both constants negated only when both were written with a minus.
        {"GCC both",
         with_marks(relation(jump_true, "G", "C", "C", "10", "5"), true, true),
         "CMPGT__NM__NM__DS -10:0,-5:0,_lbl__2",
         {}},
        {"ECC both",
         with_marks(relation(jump_true, "E", "C", "C", "0", "4294967295"), true, true),
         "CMPEQ__NM__NM__DS 0:0,1:0,_lbl__2",
         {}},
        {"ECZ",
         with_marks(relation(jump_true, "E", "C", "Z", "65", "ST"), true, false),
         "cmpeq_string_num ST:0,-65:0,_lbl__2",
         {}},
        // No mark, no change, whatever the letters.
        {"GBC unmarked",
         relation(jump_true, "G", "B", "C", "BB1", "5"),
         "CMPGT__BT__NM__DS BB1:0,5:0,_lbl__2",
         {}},
        {"GTB marked",
         with_marks(relation(jump_true, "G", "T", "B", "FLAGS", "BB1"), true, true),
         "CMPGT__BI__BT__DS FLAGS:0,BB1:0,_lbl__2",
         {}},
    });
}

// The cases where the sign of one literal used to reach another operand.
TEST(ComparisonSelector, TheMinusOfALiteralStaysWithThatLiteral) {
    check_cases({
        // IF 10 > -5: only the right constant is negative.
        {"GCC right",
         with_marks(relation(jump_true, "G", "C", "C", "10", "5"), false, true),
         "CMPGT__NM__NM__DS 10:0,-5:0,_lbl__2",
         {}},
        // IF 5 = -WW1: the minus went into the temporary; the constant stays 5.
        {"ECW",
         relation(jump_true, "E", "C", "W", "5", "ZRV_VAR0"),
         "CMPEQ__NM__WD__DS 5:0,ZRV_VAR0:0,_lbl__2",
         {}},
        // IF BB1 < -1 ... : the marked left constant is not the right one of a later relation.
        {"LBC named",
         relation(jump_true, "L", "B", "C", "BB1", "10"),
         "CMPLT__BT__NM__DS BB1:0,10:0,_lbl__2",
         {}},
        // The reminder follows the marked side: a marked left byte side changes nothing.
        {"GBC left mark",
         with_marks(relation(jump_true, "G", "B", "C", "BB1", "5"), true, false),
         "CMPGT__BT__NM__DS BB1:0,5:0,_lbl__2",
         {}},
        // A float text or a constant against a double keeps its fraction and size.
        {"GCC float text",
         with_marks(relation(jump_true, "G", "C", "C", "1", "2.5"), false, true),
         "CMPGT__NM__NM__DS 1:0,-2.5:0,_lbl__2",
         {}},
        {"LXC float text",
         with_marks(relation(jump_true, "L", "X", "C", "XX1", "1.5"), false, true),
         "cmplt_double_num XX1:0,-1.5:0,_lbl__2",
         {}},
        {"LXC large",
         with_marks(relation(jump_true, "L", "X", "C", "XX1", "4294967295"), false, true),
         "cmplt_double_num XX1:0,-4294967295:0,_lbl__2",
         {}},
        // Against an integer a float constant is a number: "WW1 < -1.5" is "WW1 < -1".
        {"SLWC float text",
         with_marks(relation(jump_true, "SL", "W", "C", "WW1", "1.5"), false, true),
         "SCMPLT__WD__NM__DS WW1:0,-1:0,_lbl__2",
         {}},
    });
}

} // namespace
