// The string comparison members: the selector reaches each of the 32 by its name, the texts of
// a few members of each shape, and runs on the simulator. The library's comparison routines
// are stood in for by the test: each does in C++ what the routine contract asks of the
// registers (two strings in W6 and W4, a code-memory string by its table offset and, above
// 64K, its page in the next register), then returns with the zero flag or a 0/1 in W0.

#include "compiler/assign/String_functions.h"
#include "compiler/blocks/Comparison_selector.h"
#include "compiler/compare/Compare_conventions.h"
#include "compiler/compare/String_compares.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/shell/State_creation.h"
#include "support/Emission_fixture.h"
#include "support/Run_generated.h"
#include "support/Symbol_fixture.h"
#include "tools/sim/Machine.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// ---- The selector's walk ----

// The members of one pair of operand letters: the jump when equal and when unequal, the
// value of "=" and of "<>".
struct Pair_members {
    // Left letter first, then the right one: select() cuts the two apart by position and also
    // appends the whole pair to the operator code, so "E" with "ZQ" asks for "EZQ".
    const char* pair;
    const char* jump_equal;
    const char* jump_unequal;
    const char* value_equal;
    const char* value_unequal;
    bool exchanged; // the constant on the left goes to the string_num member second
};

// Nine rows of four names make 36, but CZ repeats the four of ZC, which leaves the 32 distinct
// names counted at the end of the first test. A new member needs a row here, or the comparison
// with string_compare_rows() fails.
const Pair_members pair_members[] = {
    {"ZZ", "cmpeq_string_string", "cmpne_string_string", "bool_cmpeq_string_string",
     "bool_cmpne_string_string", false},
    {"ZQ", "cmpeq_string_code", "cmpne_string_code", "bool_cmpeq_string_code",
     "bool_cmpne_string_code", false},
    {"QZ", "cmpeq_code_string", "cmpne_code_string", "bool_cmpeq_code_string",
     "bool_cmpne_code_string", false},
    {"ZL", "cmpeq_string_label", "cmpne_string_label", "bool_cmpeq_string_label",
     "bool_cmpne_string_label", false},
    {"LZ", "cmpeq_label_string", "cmpne_label_string", "bool_cmpeq_label_string",
     "bool_cmpne_label_string", false},
    {"LQ", "cmpeq_label_code", "cmpne_label_code", "bool_cmpeq_label_code", "bool_cmpne_label_code",
     false},
    {"QL", "cmpeq_code_label", "cmpne_code_label", "bool_cmpeq_code_label", "bool_cmpne_code_label",
     false},
    {"ZC", "cmpeq_string_num", "cmpne_string_num", "bool_cmpeq_string_num", "bool_cmpne_string_num",
     false},
    {"CZ", "cmpeq_string_num", "cmpne_string_num", "bool_cmpeq_string_num", "bool_cmpne_string_num",
     true},
};

// Names are collected in call order, while the arguments are overwritten by each call. They
// describe the one call made only once the caller has checked that names holds a single entry.
struct Selected {
    std::vector<std::string> names;
    Member_arguments arguments;
};

// The selector on one relation in pass 4, with a spy in place of every member.
Selected select(Compare_mode mode, const std::string& code, const std::string& pair) {
    Selected out;
    // The spy writes into out through a reference, so out has to be declared before it. No
    // member's own code is wanted here: the test is about which name is chosen and with what
    // operands.
    const Member_override spy([&out](std::string_view name, const Member_arguments& a) {
        out.names.emplace_back(name);
        out.arguments = a;
    });
    std::uint8_t slot = 2;
    std::string left_name, right_name;
    Relation_sides sides;
    sides.left_letter = pair.substr(0, 1);
    sides.right_letter = pair.substr(1, 1);
    sides.operator_code = code;
    // The operands are plain markers, LEFT and RIGHT, so that an exchange of sides shows up in the
    // recorded arguments.
    select_comparison_generator(mode, code + pair, "LEFT", 0, "RIGHT", 0, "_lbl__9", sides,
                                {slot, left_name, right_name});
    return out;
}

// Six selections are made for each of the nine pairs. The names reached are gathered in a set and
// compared with the member table in both directions: a row that no relation reaches fails, and so
// does a name reached that has no row.
TEST(StringCompareSelector, EveryKindPairAndModeReachesItsMemberByName) {
    register_generator_members();
    current_pass = 4;
    std::set<std::string> reached;
    for (const Pair_members& p : pair_members) {
        struct Expected {
            const char* code;
            Compare_mode mode;
            const char* name;
        };
        // Jumping when a relation is false is the same as jumping when its opposite is true, so
        // "=" with jump_when_false expects the unequal jump and "<>" with it expects the equal
        // one. The value mode has no such inversion and keeps a member of its own for each
        // operator.
        const Expected expected[] = {
            {"E", compare_mode::jump_when_true, p.jump_equal},
            {"E", compare_mode::jump_when_false, p.jump_unequal},
            {"E", compare_mode::value, p.value_equal},
            {"NE", compare_mode::jump_when_true, p.jump_unequal},
            {"NE", compare_mode::jump_when_false, p.jump_equal},
            {"NE", compare_mode::value, p.value_unequal},
        };
        for (const Expected& e : expected) {
            SCOPED_TRACE(std::string(e.code) + p.pair + " mode " + std::to_string(e.mode));
            const Selected s = select(e.mode, e.code, p.pair);
            // Comparing the whole vector demands exactly one call. It is an ASSERT because the
            // arguments checked below mean nothing if no member was called or several were.
            ASSERT_EQ(s.names, std::vector<std::string>{e.name});
            EXPECT_TRUE(member_registered(e.name));
            // Only the CZ row is exchanged. The string_num members take the string first, so a
            // constant written on the left must arrive as the right operand; equality is
            // symmetric, so the member's name does not change with the sides.
            EXPECT_EQ(s.arguments.left, p.exchanged ? "RIGHT" : "LEFT");
            EXPECT_EQ(s.arguments.right, p.exchanged ? "LEFT" : "RIGHT");
            // A value member leaves its result in W0 and has nowhere to jump, so it must be given
            // an empty label even though select() always offers one.
            EXPECT_EQ(s.arguments.label, e.mode == compare_mode::value ? "" : "_lbl__9");
            reached.insert(e.name);
        }
    }
    std::set<std::string> rows;
    for (const String_compare_row& row : string_compare_rows()) rows.insert(std::string(row.name));
    EXPECT_EQ(reached, rows);
    // The set drops repeated names, so this count is of distinct ones.
    EXPECT_EQ(rows.size(), 32u);
}

TEST(StringCompareSelector, PairsWithoutAStringVariableOrACodeStringHaveNoMember) {
    register_generator_members();
    current_pass = 4;
    for (const char* pair : {"QQ", "LL", "CQ", "QC", "CL", "LC", "ZB", "WZ"}) {
        SCOPED_TRACE(pair);
        // An empty list means that the spy was never called. It is tried with "=" in value mode
        // only.
        EXPECT_TRUE(select(compare_mode::value, "E", pair).names.empty());
    }
}

// ---- Texts ----

// STA and STX string variables, near; the label TXT holds a code-memory string.
void symbols() {
    emission_symbols();
    // The variables are declared with the pass set to 1, and the pass is then moved to 4, the one
    // in which members write their lines.
    current_pass = 1;
    add_test_variable("STA", type_string, 0x900);
    add_test_variable("STX", type_string, 0x920);
    current_pass = 4;
    optimiser_level = 0;
    show_expression_parts = 0;
    access_upper_64k = 0;
    // The expected texts name the first quoted constant str__lb1 in case after case, so the
    // numbering and the routine requests left by one case must not reach the next.
    reset_string_functions_pass_state();
    reset_library_routine_state();
    register_generator_members();
}

std::function<void()> jump(const std::string& member, const std::string& left,
                           const std::string& right, const std::string& label = "_lbl__4") {
    // The capture is by value because the call is made later, from check_texts, when the strings
    // passed to jump() may be gone. The same closure is also run more than once there.
    return [=] { call_member(member, Member_arguments{left, 0, right, 0, "", 0, label}); };
}
std::function<void()> value(const std::string& member, const std::string& left,
                            const std::string& right) {
    // The empty label is the only difference between calling a value member and calling a jump
    // member.
    return jump(member, left, right, "");
}

// One member call with the text it must give. The two flags are off unless a case sets them, and
// check_texts turns them into the global settings before the call.
struct Text_case {
    const char* name;
    std::function<void()> call;
    Lines lines; // as program() takes them
    bool upper = false;
    // When set, the expected lines must start with the comment line that each member writes about
    // itself, such as "; cmpne_code_string AB,STA,_lbl__4".
    bool parts = false; // show_expression_parts
};

// As program() writes them, the comment lines unindented.
Lines expected_lines(const Lines& lines) {
    Lines out;
    // A line starting with a semicolon goes through lower_case_program_text alone; the others are
    // passed singly through program(), whose first line is taken.
    for (const std::string& line : lines)
        out.push_back(line[0] == ';' ? lower_case_program_text(line) : program({line})[0]);
    return out;
}

void check_texts(const std::vector<Text_case>& cases) {
    for (const Text_case& c : cases) {
        SCOPED_TRACE(c.name);
        // This must come before the two assignments below, since symbols() sets both
        // access_upper_64k and show_expression_parts back to 0.
        symbols();
        access_upper_64k = c.upper ? 1 : 0;
        show_expression_parts = c.parts ? 1 : 0;
        EXPECT_EQ(emitted(c.call), expected_lines(c.lines));
        // The member is generated a second time so that its text is also put to the assembler:
        // matching the expected lines alone would not show that they assemble.
        expect_assembled(c.name, emitted(c.call));
    }
}

// Bit 1 of SR is the zero flag, set by the routine for equal strings. Btsc skips the next
// instruction when the bit is clear, so the Goto runs on equal; Btss skips when it is set, so the
// Goto runs on unequal. A string in RAM compared with one in code memory goes to W6 and the
// code-memory one to W4. Above 64K each table offset is followed by its page in the next register,
// W5 after W4 and W7 after W6.
TEST(StringCompareText, LibraryCallsLoadW6ThenW4AndJumpOnTheZeroFlag) {
    check_texts({
        {"string and string: the right one to W6, the left one to W4",
         jump("cmpeq_string_string", "STA", "STX"),
         {"Mov.w #STX,W6", "Mov.w #STA,W4", "Call __string_string_comparison", "Btsc.b SR,#1",
          "Goto _lbl__4"}},
        {"string and quoted text, jump when unequal",
         jump("cmpne_string_code", "STA", "AB"),
         {"Mov.w #STA,W6", "Mov.w #tbloffset(str__lb1),W4", "Call __code_string_comparison",
          "Btss.b SR,#1", "Goto _lbl__4"}},
        {"above 64K the page goes to W5",
         jump("cmpne_string_code", "STA", "AB"),
         {"Mov.w #STA,W6", "Mov.w #tbloffset(str__lb1),W4", "Mov.w #tblpage(str__lb1),W5",
          "Call __code_string_comparison", "Btss.b SR,#1", "Goto _lbl__4"},
         true},
        {"label and quoted text, both in code memory, above 64K",
         value("bool_cmpeq_label_code", "TXT", "AB"),
         {"Mov.w #tbloffset(str__lb1),W6", "Mov.w #tblpage(str__lb1),W7",
          "Mov.w #tbloffset(TXT),W4", "Mov.w #tblpage(TXT),W5", "Call __code_code_comparison_eq"},
         true},
        {"string and label, value of <>",
         value("bool_cmpne_string_label", "STA", "TXT"),
         {"Mov.w #STA,W6", "Mov.w #tbloffset(TXT),W4", "Call __code_string_comparison_ne"}},
    });
}

// Show_expression_parts is on, so the two comment lines reveal the forwarding: the first is from
// the member called, the second from the one it passes on to, with the operands exchanged. The
// relation stays the same, cmpne to cmpne, because equality does not depend on the order of the
// sides.
TEST(StringCompareText, ForwardersExchangeTheOperandsAndEveryMemberNamesItself) {
    check_texts({
        {"quoted text on the left gives the same code after a second comment line",
         jump("cmpne_code_string", "AB", "STA"),
         {"; cmpne_code_string AB,STA,_lbl__4", "; cmpne_string_code STA,AB,_lbl__4",
          "Mov.w #STA,W6", "Mov.w #tbloffset(str__lb1),W4", "Call __code_string_comparison",
          "Btss.b SR,#1", "Goto _lbl__4"},
         false,
         true},
        {"a value forwarder",
         value("bool_cmpne_label_string", "TXT", "STA"),
         {"; bool_cmpne_label_string TXT,STA", "; bool_cmpne_string_label STA,TXT", "Mov.w #STA,W6",
          "Mov.w #tbloffset(TXT),W4", "Call __code_string_comparison_ne"},
         false,
         true},
        {"code and label",
         jump("cmpeq_code_label", "AB", "TXT"),
         {"; cmpeq_code_label AB,TXT,_lbl__4", "; cmpeq_label_code TXT,AB,_lbl__4",
          "Mov.w #tbloffset(str__lb1),W6", "Mov.w #tbloffset(TXT),W4",
          "Call __code_code_comparison", "Btsc.b SR,#1", "Goto _lbl__4"},
         false,
         true},
    });
}

// A string equals a character when its first byte matches and the next one is zero. With "AB"
// against 65 the first test passes and the second finds B, so they differ. In the value forms "Bra
// $+4" passes over the single Mov that follows it, so W0 keeps what was just loaded. The value of
// "<>" reuses the equal jump with 2f as its target; the 1: inside that code then lands on the Mov
// that loads 1.
TEST(StringCompareText, AStringAgainstACharacterTestsTheFirstByteAndTheTerminator) {
    check_texts({
        {"jump when equal",
         jump("cmpeq_string_num", "STA", "65"),
         {"Mov.w #65,W1", "Mov.w #STA,W0", "Sub.b W1,[W0++],W1", "Bra NZ,1f", "Cp0.b [W0]",
          "Btsc.b SR,#1", "Goto _lbl__4", "1:"}},
        {"jump when unequal",
         jump("cmpne_string_num", "STA", "65"),
         {"Mov.w #65,W1", "Mov.w #STA,W0", "Cp.b W1,[W0++]", "Btss.b SR,#1", "Goto _lbl__4",
          "Cp0.b [W0]", "Btss.b SR,#1", "Goto _lbl__4"}},
        {"value of =",
         value("bool_cmpeq_string_num", "STA", "65"),
         {"Mov.w #65,W1", "Mov.w #STA,W0", "Cp.b W1,[W0++]", "Bra NZ,1f", "Cp0.b [W0]", "Bra Z,2f",
          "1:", "Mov.w #0,W0", "Bra $+4", "2:", "Mov.w #1,W0"}},
        {"value of <> through the jump when equal",
         value("bool_cmpne_string_num", "STA", "65"),
         {"; bool_cmpne_string_num STA,65", "; cmpeq_string_num STA,65,2f", "Mov.w #65,W1",
          "Mov.w #STA,W0", "Sub.b W1,[W0++],W1", "Bra NZ,1f", "Cp0.b [W0]", "Btsc.b SR,#1",
          "Goto 2f", "1:", "Mov.w #1,W0", "Bra $+4", "2:", "Mov.w #0,W0"},
         false,
         true},
        {"the character 0 is the terminator: the byte after it is not read",
         jump("cmpeq_string_num", "STA", "0"),
         {"Mov.w #0,W1", "Mov.w #STA,W0", "Sub.b W1,[W0++],W1", "Btsc.b SR,#1", "Goto _lbl__4"}},
        {"the character 0, jump when unequal",
         jump("cmpne_string_num", "STA", "0"),
         {"Mov.w #0,W1", "Mov.w #STA,W0", "Cp.b W1,[W0++]", "Btss.b SR,#1", "Goto _lbl__4"}},
    });
}

// The constants lie just above the byte range, just below it, and above it in hexadecimal ($1FF is
// 511). Each of the four members must refuse each of them, with the same message.
TEST(StringCompareText, ACharacterConstantOutsideAByteIsRefused) {
    for (const char* member :
         {"cmpeq_string_num", "cmpne_string_num", "bool_cmpeq_string_num", "bool_cmpne_string_num"})
        for (const char* constant : {"256", "-1", "$1FF"}) {
            SCOPED_TRACE(std::string(member) + " " + constant);
            expect_refused_in_pass_3(member, "STA", 0, constant, 0, "",
                                     "Only constant values 0 to 255 allowed within a String");
        }
}

// Requests for library routines and the numbering of quoted constants must be alike in passes 1 to
// 4, while lines are written in pass 4 alone. If an earlier pass skipped the numbering, the labels
// would no longer agree between passes.
TEST(StringCompareText, EveryPassRequestsTheRoutineAndNumbersTheQuotedConstant) {
    for (const String_compare_row& row : string_compare_rows()) {
        if (row.shape == String_compare_shape::constant) continue;
        SCOPED_TRACE(std::string(row.name));
        const bool code_left = row.left == String_operand::code;
        const bool code_right = row.right == String_operand::code;
        for (int pass = 1; pass <= 4; ++pass) {
            symbols();
            current_pass = pass;
            asm_lines.clear();
            // Starting from 3 instead of the usual first number shows that the member takes its
            // label from the counter: it must use str__lb3 and leave 4 behind.
            string_constant_counter = 3;
            const std::string left = code_left                           ? "AB"
                                     : row.left == String_operand::label ? "TXT"
                                                                         : "STA";
            const std::string right = code_right                           ? "AB"
                                      : row.right == String_operand::label ? "TXT"
                                                                           : "STX";
            call_member(row.name, Member_arguments{left, 0, right, 0, "", 0, "_lbl__4"});
            // Stays empty when no routine is marked as required, and the comparison with the
            // target below then fails.
            std::string routine;
            for (std::size_t i = 0; i < library_routine_count(); ++i)
                if (routine_required_flag[i] == 1)
                    routine = std::string(Library_routine_table[i].labels[0]);
            // A forwarder's target is another member, not a library routine. Its row is looked up
            // by that name, and the target of the row found is the routine that must be requested.
            const String_compare_row* called = &row;
            if (row.shape == String_compare_shape::forward)
                for (const String_compare_row& r : string_compare_rows())
                    if (r.name == row.target) called = &r;
            EXPECT_EQ(routine, called->target) << "pass " << pass;
            EXPECT_EQ(string_constant_counter, code_left || code_right ? 4 : 3);
            EXPECT_EQ(asm_lines.empty(), pass != 4);
            if (pass == 4 && (code_left || code_right)) {
                ASSERT_EQ(string_constant_labels.size(), 1u);
                EXPECT_EQ(string_constant_labels[0], "str__lb3");
                // The characters A and B, then the terminating zero.
                EXPECT_EQ(string_constant_bytes[0], "65,66,0");
            }
        }
    }
}

// ---- Runs ----

constexpr std::uint16_t zero_flag = 0x0002;

// Code memory holds two bytes in the low half of each instruction word; a table read of an
// odd offset reads the upper one of them. The page carries out of the offset.
std::uint8_t code_byte(sim::Machine& m, std::uint32_t address) {
    // The word is fetched at the even address, so 0x201 reads the word at 0x200 and takes its bits
    // 8 to 15, while 0x200 takes bits 0 to 7. The cast drops the rest.
    const std::uint32_t word = m.program_word(address & ~1u);
    return static_cast<std::uint8_t>((address & 1u) != 0 ? word >> 8 : word);
}

std::string ram_string(sim::Machine& m, std::uint16_t address) {
    std::string s;
    // The string must have a zero byte, which is the only thing that ends the loop; the zero
    // itself is not added.
    for (std::uint8_t c; (c = m.peek_byte(address++)) != 0;) s += static_cast<char>(c);
    return s;
}

std::string code_string(sim::Machine& m, int offset_register, bool upper) {
    // Below 64K the page register is ignored, as the members do not load it then. Above, page 1
    // with offset 0x0200 gives the address 0x10200.
    const std::uint32_t page = upper ? m.w(offset_register + 1) : 0;
    std::uint32_t address = (page << 16) + m.w(offset_register);
    std::string s;
    for (std::uint8_t c; (c = code_byte(m, address++)) != 0;) s += static_cast<char>(c);
    return s;
}

// The two strings a routine is given, by the kinds of its name.
std::pair<std::string, std::string> routine_strings(sim::Machine& m, const std::string& name,
                                                    bool upper) {
    // A search with rfind from position 0 matches only at the start, so the _eq and _ne endings do
    // not matter here. The order of the tests settles the registers: both in RAM, then RAM in W6
    // with code memory in W4, and otherwise both in code memory.
    if (name.rfind("__string_string", 0) == 0)
        return {ram_string(m, m.w(6)), ram_string(m, m.w(4))};
    if (name.rfind("__code_string", 0) == 0)
        return {ram_string(m, m.w(6)), code_string(m, 4, upper)};
    return {code_string(m, 6, upper), code_string(m, 4, upper)};
}

// The nine comparison routines, as the contract gives their results.
std::vector<Host_routine> comparison_routines(bool upper) {
    std::vector<Host_routine> routines;
    for (const char* kinds :
         {"__string_string_comparison", "__code_string_comparison", "__code_code_comparison"})
        for (const char* ending : {"", "_eq", "_ne"}) {
            const std::string name = std::string(kinds) + ending;
            const std::string result = ending;
            routines.push_back({name, [name, result, upper](sim::Machine& m) {
                                    const auto [a, b] = routine_strings(m, name, upper);
                                    // Without an ending the result is the zero flag alone; the
                                    // other bits of SR and W0 are left as they were. With one, W0
                                    // gets 1 when the equality found agrees with the ending: for
                                    // equal strings _eq gives 1 and _ne gives 0.
                                    if (result.empty())
                                        m.set_sr(a == b ? (m.sr() | zero_flag)
                                                        : (m.sr() & ~zero_flag));
                                    else
                                        m.set_w(0, (a == b) == (result == "_eq") ? 1 : 0);
                                }});
        }
    return routines;
}

// The string constants the members made, and the code-memory strings at labels, behind the
// code.
Host_routine code_strings(const std::vector<std::pair<std::string, std::string>>& labelled) {
    // An entry with neither a name nor an action, used only for the lines it adds. They are made
    // in a callable because run_cases builds this entry before any member has run, when there are
    // no string constants to write yet.
    return {"", {}, [labelled] {
                write_string_constants();
                for (const std::string& line : string_constant_lines) library_lines.push_back(line);
                for (const auto& [label, text] : labelled) {
                    library_lines.push_back(label + ":");
                    // An even count of bytes, so that the next label starts a word.
                    std::string bytes;
                    // Going through unsigned char keeps bytes above 127 positive: \xC9 has to be
                    // written as 201, not as a negative number where char is signed.
                    for (const char c : text)
                        bytes += std::to_string(static_cast<unsigned char>(c)) + ",";
                    // "AB" becomes 65,66,0,0 and "ABC" becomes 65,66,67,0.
                    library_lines.push_back(" .byte " + bytes +
                                            (text.size() % 2 == 0 ? "0,0" : "0"));
                }
            }};
}

// One comparison: the member, its operands (a RAM string's contents, a quoted text, a label's
// text or a constant's text, by the member's kinds) and, for a RAM string, the bytes after its
// terminator, which no member may read.
struct Run_case {
    std::string member;
    std::string left;
    std::string right;
    // Used only when the left operand is a RAM string. It lets a case place a misleading byte
    // right behind the terminator.
    std::string left_after = {};
};

const String_compare_row& row_named(const std::string& name) {
    for (const String_compare_row& row : string_compare_rows())
        if (row.name == name) return row;
    // A misspelled member name in a case stops the test here instead of being compared with some
    // other row.
    throw std::logic_error("no string compare member " + name);
}

// The strings as the relation sees them: a constant as the one character it stands for, and
// the character 0 as the empty string.
std::string compared_text(String_operand kind, const std::string& text) {
    if (kind != String_operand::num) return text;
    // The constant is read by read_compare_constant, so "65" and "$41" both become the text "A".
    // Zero becomes the empty string because a string whose first byte is 0 is empty.
    const auto code = read_compare_constant(text);
    return code == 0 ? std::string() : std::string(1, static_cast<char>(code));
}

bool reference(const Run_case& c) {
    const String_compare_row& row = row_named(c.member);
    // The expected answer is worked out on C++ strings, apart from the generated code. For a "<>"
    // member with AB and AC, equal is false and row.equal is false, so the result is true: the
    // jump is taken or the value is 1.
    const bool equal = compared_text(row.left, c.left) == compared_text(row.right, c.right);
    return equal == row.equal;
}

// Runs the cases in one program: each case's RAM strings in variables of their own, each
// case's result (1 when its jump was taken or its value is 1) in a word of its own.
void run_cases(const std::vector<Run_case>& cases, bool upper) {
    std::vector<Fixture_variable> variables;
    std::vector<Preset> presets;
    std::vector<std::pair<std::string, std::string>> labelled;
    struct Operands {
        std::string left, right;
    };
    std::vector<Operands> operands;
    int address = 0x900;
    // Turns one side of a case into the text handed to the member, and records what that text
    // needs: a variable with its preset for a RAM string, an entry in labelled for a label. Quoted
    // texts and constants need nothing and are passed as they stand.
    auto operand = [&](String_operand kind, const std::string& text, const std::string& after,
                       const std::string& name) -> std::string {
        switch (kind) {
        case String_operand::string: {
            std::string bytes = text + '\0' + after;
            EXPECT_LE(bytes.size(), 8u) << "a preset holds 8 bytes";
            std::uint64_t value = 0;
            // The first character goes into the lowest byte, so "AB" gives 0x4241 and A lies at
            // the lowest address. Bytes not filled stay zero.
            for (std::size_t k = 0; k < bytes.size(); ++k)
                value |= std::uint64_t{static_cast<unsigned char>(bytes[k])} << (8 * k);
            variables.push_back({name, type_string, address});
            presets.push_back({name, value, 8});
            // The step matches the 8 bytes of a preset, so neighbouring strings cannot overlap.
            address += 8;
            return name;
        }
        case String_operand::label: {
            // Numbered before the entry is added, so the first label is lab0.
            const std::string label = "lab" + std::to_string(labelled.size());
            labelled.push_back({label, text});
            return label;
        }
        default:
            return text;
        }
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Run_case& c = cases[i];
        const String_compare_row& row = row_named(c.member);
        const std::string n = std::to_string(i);
        // Braces evaluate their elements from left to right, so the left string gets the lower
        // address. The case number in the names keeps the variables of different cases apart.
        operands.push_back({operand(row.left, c.left, c.left_after, "SL" + n),
                            operand(row.right, c.right, "", "SQ" + n)});
    }
    // A loop of its own, because address points behind the last string only when every operand has
    // been placed. With 56 strings from 0x900 the result words start at 0xAC0, two bytes apart.
    for (std::size_t i = 0; i < cases.size(); ++i)
        variables.push_back({"RES" + std::to_string(i), type_word, address + 2 * int(i)});

    std::vector<Host_routine> routines = comparison_routines(upper);
    routines.push_back(code_strings(labelled));
    const auto generate = [&] {
        access_upper_64k = upper ? 1 : 0;
        optimiser_level = 0;
        show_expression_parts = 0;
        reset_string_functions_pass_state();
        register_generator_members();
        // A page register the members must fill when code memory above 64K is in use.
        emit_instruction("Mov.w #0x7F,W5");
        emit_instruction("Mov.w #0x7F,W7");
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const String_compare_row& row = row_named(cases[i].member);
            Member_arguments a{operands[i].left, 0, operands[i].right, 0, "", 0, ""};
            if (row.value) {
                call_member(row.name, a);
            } else {
                // The members use the local labels 1 and 2 in their own code, so the surroundings
                // take 3 and 4. Numeric labels can be defined again, which lets each case reuse
                // them.
                a.label = "3f";
                call_member(row.name, a);
                // Reached when the member did not jump. The branch then passes over the Mov that
                // loads 1, so a jump member ends with 0 or 1 in W0 just as a value member does.
                emit_instruction("Mov.w #0,W0");
                emit_instruction("Bra 4f");
                emit_line("3:");
                emit_instruction("Mov.w #1,W0");
                emit_line("4:");
            }
            // Stored at once, since the next case uses W0 again.
            emit_instruction("Mov.w W0,RES" + std::to_string(i));
        }
    };
    const auto program = run_generated(variables, generate, presets, routines);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Run_case& c = cases[i];
        EXPECT_EQ(program->read("RES" + std::to_string(i)), reference(c) ? 1u : 0u)
            << c.member << " [" << c.left << "] [" << c.right << "] after [" << c.left_after << "]"
            << (upper ? " above 64K" : "");
    }
}

// Every member against the pairs of texts that tell equal from unequal: equal, one a prefix of
// the other, longer and shorter, empty against empty and against a character, bytes above 127.
std::vector<Run_case> cases_of_every_member() {
    // The last pair is split into two literals because a hexadecimal escape takes every hex digit
    // that follows: "\x80A" would be read as one escape, 80A, and not as the byte 0x80 and the
    // letter A. The pair before it differs only in the top bit of its second byte.
    const std::vector<std::pair<std::string, std::string>> pairs = {{"AB", "AB"},
                                                                    {"AB", "ABC"},
                                                                    {"ABC", "AB"},
                                                                    {"AB", "AC"},
                                                                    {"BB", "AB"},
                                                                    {"", "AB"},
                                                                    {"AB", ""},
                                                                    {"", ""},
                                                                    {"\xC9\xFF", "\xC9\xFF"},
                                                                    {"\xC9\xFF", "\xC9\x7F"},
                                                                    {"\x80"
                                                                     "A",
                                                                     "\x80"}};
    std::vector<Run_case> cases;
    for (const String_compare_row& row : string_compare_rows()) {
        // The members taking a character constant have cases of their own in the last test.
        if (row.shape == String_compare_shape::constant) continue;
        for (const auto& [l, r] : pairs) {
            // A quoted text has two characters or more: shorter ones arrive as constants.
            if ((row.left == String_operand::code && l.size() < 2) ||
                (row.right == String_operand::code && r.size() < 2))
                continue;
            cases.push_back({std::string(row.name), l, r});
        }
    }
    return cases;
}

// The same cases run as two programs. In the second, strings in code memory can be found only if
// the members load the page registers, which start with a page that does not hold them.
TEST(StringCompareRun, EveryLibraryMemberBranchesAndGivesItsValueAsTheStringsCompare) {
    const std::vector<Run_case> cases = cases_of_every_member();
    for (const bool upper : {false, true}) run_cases(cases, upper);
}

// The 14 cases run for each of the four members, 56 in one program. "\xC9\xC9" matches in its
// first byte and fails at the terminator; "\x7F" differs from 255 in the top bit alone; the empty
// string followed by A must not be taken for the character 65; and against 0 the bytes behind the
// terminator must not change the answer.
TEST(StringCompareRun, AStringEqualsACharacterOnlyWhenItHoldsThatCharacterAlone) {
    std::vector<Run_case> cases;
    for (const char* member :
         {"cmpeq_string_num", "cmpne_string_num", "bool_cmpeq_string_num", "bool_cmpne_string_num"})
        for (const Run_case& c : std::vector<Run_case>{
                 {member, "A", "65"},
                 {member, "AB", "65"},
                 {member, "B", "65"},
                 {member, "", "65", "A"},
                 {member, "BA", "65"},
                 {member, "\xC9", "201"},
                 {member, "\xC9\xC9", "201"},
                 {member, "\xFF", "255"},
                 {member, "\x7F", "255"},
                 // The empty string against 0, whatever lies after its terminator.
                 {member, "", "0"},
                 {member, "", "0", "A"},
                 {member, "", "0", "\x01\x02"},
                 {member, "A", "0"},
                 {member, "A", "$41"},
             })
            cases.push_back(c);
    // One run below 64K is enough, as these members compare a RAM string with an immediate value
    // and read nothing from code memory.
    run_cases(cases, false);
}

} // namespace
