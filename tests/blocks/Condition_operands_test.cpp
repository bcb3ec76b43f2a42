// The operands of a relation: the text and type letter each form of operand leaves in its
// slot, the temporaries it takes, the marked minus sign of a literal, and the refusals.

#include "compiler/blocks/Condition_operands.h"

#include "compiler/blocks/Condition_scanner.h"
#include "compiler/blocks/Condition_state.h"
#include "compiler/core/Compile_state.h"
#include "compiler/expr/Parser.h"
#include "compiler/procedures/Macros.h"
#include "compiler/scan/Current_line.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Procedure_records.h"
#include "compiler/symbols/System_variables.h"
#include "compiler/symbols/Variable_counter.h"
#include "support/Expression_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// What one relation's operands left behind.
struct Relation_read {
    std::string left;
    std::string right;
    std::string letters; // "<left>:<right>"
    std::string marks;   // "<left mark><right mark>"
    int signed_flag = 0;
    int temps_taken = 0; // how far expression_temp_counter moved
    std::string next_token;

    bool operator==(const Relation_read&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Relation_read& r) {
    return out << "{" << r.left << " | " << r.right << " | " << r.letters << " | " << r.marks
               << " | signed " << r.signed_flag << " | temps " << r.temps_taken << " | next "
               << r.next_token << "}";
}

void add_procedure(const std::string& name, std::uint8_t has_result, const std::string& result,
                   Type_code type, std::uint8_t is_signed = 0) {
    Procedure_record p;
    p.name = name;
    p.written_name = name;
    p.has_result = has_result;
    p.result_text = result;
    p.result_type = type;
    p.result_signed = is_signed;
    new_procedure_record(p);
}

// One operand read the way the condition parser reads it: again from its first character,
// after the expression pre-scan.
void read_operand() {
    scan_pos = condition_saved_position;
    const char before = upper_char_at(scan_pos - 2);
    if (before == '=' || before == '<' || before == '>') --scan_pos;
    relation_operand_count = static_cast<std::uint8_t>(prescan_expression());
    parse_condition_operand("");
}

// The condition's first relation (a one-character operator), read in passes 2 to 4 as a
// block statement at line 99 of main.bas reads it; what pass 4 left, checked to be what
// pass 2 left too.
Relation_read read_relation(const std::string& condition, Statement_outcome* outcome = nullptr,
                            const Lines& extra_lines = {}) {
    std::vector<Relation_read> reads;
    const Statement_outcome o = run_statement(
        condition, 0,
        [&] {
            if (current_pass == 1) {
                register_macro_name("DWMAC");
                add_procedure("PW", 1, "PW_RES", type_word);
                add_procedure("PS", 1, "PS_RES", type_dword, 1);
                add_procedure("PN", 0, "", type_word);
                return;
            }
            for (Macro_entry& m : macro_table)
                if (m.name == "DWMAC") m.return_type = type_dword;
            statement_file_name = "main.bas";
            statement_line_number = 99;
            clear_condition_operand_slots();
            type_letters = {};
            left_operand_type = type_word;
            signed_compare_flag = 0;
            const std::int32_t temps_before = expression_temp_counter;
            condition_saved_position = scan_pos;
            next_condition_char();
            skip_condition_blanks();
            next_condition_token();
            read_operand();
            if (condition_token == "=" || condition_token == "<" || condition_token == ">") {
                condition_saved_position = scan_pos;
                next_condition_token();
                read_operand();
            }
            Relation_read r;
            r.left = condition_operand_names[1];
            r.right = condition_operand_names[2];
            r.letters = type_letters[1] + ":" + type_letters[2];
            r.marks = std::to_string(negative_constant_marks[1]) +
                      std::to_string(negative_constant_marks[2]);
            r.signed_flag = signed_compare_flag;
            r.temps_taken = expression_temp_counter - temps_before;
            r.next_token = condition_token;
            reads.push_back(r);
        },
        extra_lines);
    if (outcome) *outcome = o;
    EXPECT_EQ(reads.size(), 3u) << condition;
    if (reads.empty()) return {};
    EXPECT_EQ(reads.front(), reads.back()) << condition << ": pass 2 and pass 4 differ";
    return reads.back();
}

// The text of every error (warnings aside) between "*** " and "! ***" (or " ! ***").
Lines error_texts(const Statement_outcome& o) {
    Lines out;
    for (const std::string& m : o.messages) {
        if (m.rfind("Error", 0) != 0) continue;
        const std::size_t start = m.find("*** ");
        std::size_t end = m.rfind("! ***");
        if (end != std::string::npos && end > 0 && m[end - 1] == ' ') --end;
        out.push_back(start == std::string::npos || end == std::string::npos
                          ? m
                          : m.substr(start + 4, end - start - 4));
    }
    return out;
}

TEST(Condition_operands, EveryFormLeavesItsTextAndLetter) {
    struct Case {
        const char* condition;
        Relation_read read;
    };
    const Case cases[] = {
        {"BB1 = WW1", {"BB1", "WW1", "B:W", "00", 0, 0, ""}},
        {"DD1 > FF1 THEN", {"DD1", "FF1", "D:F", "00", 0, 0, "THEN"}},
        {"XX1 < BT", {"XX1", "BT", "X:T", "00", 0, 0, ""}},
        {"TEN = HALF", {"TEN", "HALF", "C:C", "00", 0, 0, ""}},
        {"ST = \"AB\"", {"ST", "AB", "Z:Q", "00", 0, 0, ""}},
        // A string of one character is its code, a constant.
        {"ST = \"A\"", {"ST", "65", "Z:C", "00", 0, 0, ""}},
        {"LBL = ST", {"LBL", "ST", "L:Z", "00", 0, 0, ""}},
        // Nothing there reads as W0.
        {"WW1 =", {"WW1", "WREG0", "W:W", "00", 0, 0, ""}},
        // Written without blanks.
        {"WW1=5 AND", {"WW1", "5", "W:C", "00", 0, 0, "AND"}},
    };
    for (const Case& c : cases) EXPECT_EQ(read_relation(c.condition), c.read) << c.condition;
}

// An expression that is not constant goes into a temporary one size wider on the right of
// a byte or word, and of its own width beside a float; constant ones are folded.
TEST(Condition_operands, ExpressionsTakeTemporariesOrFold) {
    struct Case {
        const char* condition;
        Relation_read read;
    };
    const Case cases[] = {
        {"WW1 = WW2 + 1", {"WW1", "ZRV_VAR0", "W:D", "00", 0, 1, ""}},
        {"BB1 = BB2 + 1", {"BB1", "ZRV_VAR0", "B:W", "00", 0, 1, ""}},
        {"BT = BB2 + 1", {"BT", "ZRV_VAR0", "T:B", "00", 0, 1, ""}},
        // Worked out as an integer, whose value the relation converts.
        {"FF1 = WW2 + 1", {"FF1", "ZRV_VAR0", "F:W", "00", 0, 1, ""}},
        {"WW1 = DD1 + 1", {"WW1", "ZRV_VAR0", "W:D", "00", 0, 1, ""}},
        {"WW1 = XX1 * 2", {"WW1", "ZRV_VAR0", "W:X", "00", 0, 1, ""}},
        {"WW1 + 1 = WW2", {"ZRV_VAR0", "WW2", "W:W", "00", 0, 1, ""}},
        // An expression on the left leaves the word type for the right.
        {"BB1 + 1 = BB2 * 2", {"ZRV_VAR0", "ZRV_VAR1", "W:D", "00", 0, 2, ""}},
        {"WW1 = 3 + 4 THEN", {"WW1", "7", "W:C", "00", 0, 0, "THEN"}},
        {"WW1 = 1.5 * 2 THEN", {"WW1", "3", "W:C", "00", 0, 0, "THEN"}},
        {"WW1 = (2 + 3) * 4", {"WW1", "20", "W:C", "00", 0, 0, ""}},
    };
    for (const Case& c : cases) EXPECT_EQ(read_relation(c.condition), c.read) << c.condition;
}

// Only a numeric literal written with a leading "-" is marked (its text the magnitude, for
// the selector to sign that side alone); any other minus is settled here.
TEST(Condition_operands, OnlyANegativeLiteralIsMarked) {
    struct Case {
        const char* condition;
        Relation_read read;
    };
    const Case cases[] = {
        {"BB1 > -5", {"BB1", "5", "B:C", "01", 0, 0, ""}},
        {"-5 < BB1", {"5", "BB1", "C:B", "10", 0, 0, ""}},
        {"10 > -5", {"10", "5", "C:C", "01", 0, 0, ""}},
        {"FF1 > -1.5", {"FF1", "1.5", "F:C", "01", 0, 0, ""}},
        {"WW1 = - $10", {"WW1", "$10", "W:C", "01", 0, 0, ""}},
        // A folded expression carries its own sign.
        {"WW1 = -2 + 7", {"WW1", "5", "W:C", "00", 0, 0, ""}},
        // A negative one as its signed value, which the member is given as it stands.
        {"WW1 = -2 - 7", {"WW1", "-9", "W:C", "00", 0, 0, ""}},
        {"WW1 = 2 - 7", {"WW1", "-5", "W:C", "00", 0, 0, ""}},
        {"FF1 = 1.5 * -2", {"FF1", "-3.0", "F:C", "00", 0, 0, ""}},
        {"FF1 = 1.5 * -3", {"FF1", "-4.5", "F:C", "00", 0, 0, ""}},
        // A minus before a name is the value negated: into a temporary for a variable, into
        // the text for a named constant (as its signed value).
        {"5 = -WW1", {"5", "ZRV_VAR0", "C:W", "00", 0, 1, ""}},
        {"-WW1 = 5", {"ZRV_VAR0", "5", "W:C", "00", 0, 1, ""}},
        {"WW1 = -TEN", {"WW1", "-10", "W:C", "00", 0, 0, ""}},
        {"FF1 < -HALF", {"FF1", "-1.5", "F:C", "00", 0, 0, ""}},
        {"WW1 = TEN", {"WW1", "TEN", "W:C", "00", 0, 0, ""}},
    };
    for (const Case& c : cases) EXPECT_EQ(read_relation(c.condition), c.read) << c.condition;
}

// Why the slots hold signed values as they stand: resolved again, a literal is its unsigned
// value and a leading "-" on an integer gives the magnitude.
TEST(Condition_operands, ConstantTextsAsTheResolverReadsThem) {
    Lines texts;
    run_statement("X", 0, [&] {
        if (current_pass != 3) return;
        for (const char* t : {"4294967286", "-3.0", "-1.5", "-9"}) {
            texts.push_back(resolve_value(0, t).text);
        }
    });
    EXPECT_EQ(texts, (Lines{"4294967286", "-3.0", "-1.5", "9"}));
}

// The relation is signed by its right operand, or by a constant's left operand.
TEST(Condition_operands, SignednessFollowsTheRightOperand) {
    EXPECT_EQ(read_relation("SW < 0").signed_flag, 1);
    EXPECT_EQ(read_relation("SW < -5").signed_flag, 1);
    EXPECT_EQ(read_relation("SW < WW1").signed_flag, 0);
    EXPECT_EQ(read_relation("WW1 < SW").signed_flag, 1);
    EXPECT_EQ(read_relation("WW1 < SW + 1").signed_flag, 1);
    EXPECT_EQ(read_relation("WW1 < 5").signed_flag, 0);
}

TEST(Condition_operands, SignedVariablesGoIntoTemporaries) {
    Statement_outcome o;
    EXPECT_EQ(read_relation("~WW1 = WW2", &o),
              (Relation_read{"ZRV_VAR0", "WW2", "W:W", "00", 0, 1, ""}));
    EXPECT_EQ(read_relation("-BT = 1", &o),
              (Relation_read{"ZRV_VAR0", "1", "T:C", "00", 0, 1, ""}));
    EXPECT_EQ(read_relation("BB1 = -BB2", &o),
              (Relation_read{"BB1", "ZRV_VAR0", "B:B", "00", 0, 1, ""}));
    EXPECT_TRUE(o.messages.empty());
    // The temporaries' parts by type, declared in pass 2.
    read_relation("-DD1 = 1");
    EXPECT_TRUE(find_value(0, "ZRV_VAR0HHH").found());
    read_relation("-XX1 = 1");
    EXPECT_TRUE(find_value(0, "ZRV_VAR0HHHHHHH").found());
    read_relation("-BB1 = 1");
    EXPECT_TRUE(find_value(0, "ZRV_VAR0H").found());
    EXPECT_FALSE(find_value(0, "ZRV_VAR0HH").found());
}

TEST(Condition_operands, SizeofIsAConstantWorkedOutNow) {
    struct Case {
        const char* item;
        const char* size;
    };
    const Case cases[] = {
        {"ARB", "8"}, {"ARW", "8"},      {"WW1", "2"},  {"BB1", "1"},     {"BT", "1"},
        {"DD1", "4"}, {"FF1", "4"},      {"XX1", "8"},  {"1000", "2"},    {"70000", "3"},
        {"255", "1"}, {"$1000000", "4"}, {"HALF", "4"}, {"\"ABC\"", "3"}, {"LBL", "0"},
    };
    for (const Case& c : cases) {
        const std::string condition = std::string("SIZEOF(") + c.item + ") = 10";
        Statement_outcome o;
        EXPECT_EQ(read_relation(condition, &o),
                  (Relation_read{c.size, "10", "C:C", "00", 0, 0, ""}))
            << condition;
        EXPECT_TRUE(o.messages.empty())
            << condition << ": " << (o.messages.empty() ? "" : o.messages[0]);
        EXPECT_TRUE(o.lines.empty() ||
                    std::none_of(o.lines.begin(), o.lines.end(), [](const std::string& l) {
                        return l.find("sizeof") != std::string::npos;
                    }));
    }
    EXPECT_EQ(read_relation("SIZEOF ST = 9").left, "10");
}

TEST(Condition_operands, RefusalsReportTheirTextsAndLeaveNoLetter) {
    struct Case {
        const char* condition;
        const char* error;
    };
    const Case cases[] = {
        {"~5 = WW1", "Cannot complement a floating point constant"},
        {"~HALF = WW1", "Cannot complement a floating point constant"},
        {"LEFT$(ST, 2) = ST", "LEFT$ not supported in comparisons"},
        {"TRIM(ST) = ST", "TRIM not supported in comparisons"},
        // A statement word or a function that no table lists.
        {"PRINT = 1", "PRINT not supported in comparisons"},
        {"W0 = 1", "W0 Keyword cannot be used at this position"},
        {"-ST = ST", "ST is an unsupported variable type/value at this position"},
        {"-\"AB\" = ST", "AB is an unsupported variable type/value at this position"},
        {"~LBL = 1", "LBL is an unsupported variable type/value at this position"},
        // A sign before an element reads the array's name alone.
        {"-ARW[1] = 5", "ARW is an unsupported variable type/value at this position"},
        {"NOPE = 1", "Item ' NOPE ' not found"},
        {"SIZEOF(ARB) + 1 = 9", "Expressions not supported with SizeOf"},
        {"SIZEOF() = 9", "Item is Missing"},
        {"SIZEOF(DWMAC) = 9", "Cannot use macro call DWMAC at this position"},
        {"SIZEOF(ARB = 9", "Closing parenthasis missing"},
        {"_CPROC_ NOPROC() = 1", "Unrecognised Procedure name"},
        {"_CPROC_ PN() = 1", "Procedure PN has no return value"},
    };
    for (const Case& c : cases) {
        Statement_outcome o;
        const Relation_read r = read_relation(c.condition, &o);
        EXPECT_EQ(error_texts(o), Lines{c.error}) << c.condition;
        EXPECT_EQ(r.letters.substr(0, 1), ":") << c.condition;
    }
}

// The condition unit's own messages name the statement's position, with a blank before "!".
TEST(Condition_operands, KeywordRefusalsNameTheStatementPosition) {
    Statement_outcome o;
    read_relation("LEFT$(ST, 2) = ST", &o);
    ASSERT_EQ(o.messages.size(), 1u);
    EXPECT_EQ(
        o.messages[0],
        "Error at Line [99]\tIn file [main.bas]\t*** LEFT$ not supported in comparisons ! ***");
}

bool reached(const Statement_outcome& o, const std::string& placeholder) {
    return std::find(o.unbuilt.begin(), o.unbuilt.end(), placeholder) != o.unbuilt.end();
}

// Elements, built-ins and macros are computed into condition temporaries by their own
// compilers: an element by its member (named by its prefix here), the others by their
// compilers (the built-ins' compiler is not there yet, so the source after the operand is not
// taken; only the left slot tells).
TEST(Condition_operands, ComputedOperandsUseTheirCompilers) {
    struct Case {
        const char* condition;
        const char* left;
        const char* letter;
        int temps;
        const char* compiler;
    };
    const Case cases[] = {
        {"ARW[1] = 5", "ZRV_VAR0", "W", 1, "get_array_WordArray_NumIndex_Wordout"},
        {"ARB[1] = 5", "ZRV_VAR0", "B", 1, "get_array_ByteArray_NumIndex_Byteout"},
        {"ARD[1] = 5", "ZRV_VAR0", "D", 1, "get_array_DwordArray_NumIndex_Dwordout"},
        {"ARF[1] = 5", "ZRV_VAR0", "F", 1, "get_array_FloatArray_NumIndex_Floatout"},
        {"ST[1] = 5", "ZRV_VAR0", "B", 1, "get_array_ByteArray_NumIndex_Byteout"},
        {"DWMAC = 5", "ZRV_VAR0", "D", 1, " dwmac "},
        // A built-in compiles itself into a temporary of its type, the comparison's operand.
        {"INKEY = 5", "ZRV_VAR0", "B", 1, "    call __inkey__"},
        {"RANDOM = 5", "ZRV_VAR0", "W", 1, "    call __rand_16_"},
        {"VAL = 5", "ZRV_VAR0", "D", 1, "    push __ism"},
        {"SIN(FF1) = 5", "ZRV_VAR0", "F", 1, "    call __sinf"},
        {"DSIN(FF1) = 5", "ZRV_VAR0", "X", 1, "    call __sinl"},
        {"LREAD WW1 = 5", "ZRV_VAR0", "B", 1, "    tblrdl.w [w0],w0"},
        {"PSV_ADDRESSOF LBL = 5", "ZRV_VAR0", "W", 1, "    mov.w #psvoffset(lbl),w0"},
    };
    for (const Case& c : cases) {
        Statement_outcome o;
        const Relation_read r = read_relation(c.condition, &o);
        EXPECT_EQ(r.left, c.left) << c.condition;
        EXPECT_EQ(r.letters.substr(0, 1), c.letter) << c.condition;
        EXPECT_EQ(r.temps_taken, c.temps) << c.condition;
        const bool member =
            std::any_of(o.members.begin(), o.members.end(), [&](const std::string& m) {
                return m.rfind(std::string(c.compiler) + " ", 0) == 0;
            });
        EXPECT_TRUE(member || reached(o, c.compiler) || o.has_line(c.compiler)) << c.condition;
    }
    // A listed function that no built-in compiler serves keeps its keyword and takes no
    // temporary.
    const Relation_read refused = read_relation("STRCMP = 5");
    EXPECT_EQ(refused.left, "STRCMP");
    EXPECT_EQ(refused.temps_taken, 0);
    // A procedure's result is its result variable, signed as the procedure declares it.
    EXPECT_EQ(read_relation("_CPROC_ PW = 5").left, "PW_RES");
    EXPECT_EQ(read_relation("_CPROC_ PW = 5").letters.substr(0, 1), "W");
    EXPECT_EQ(read_relation("WW1 = _CPROC_ PS").letters, "W:D");
    EXPECT_EQ(read_relation("WW1 = _CPROC_ PS").signed_flag, 1);
    // The macro call is complete: the relation goes on after it.
    EXPECT_EQ(read_relation("DWMAC = 5"), (Relation_read{"ZRV_VAR0", "5", "D:C", "00", 0, 1, ""}));
}

TEST(Condition_operands, ConditionTemporariesAreDeclaredInTheFirstPassesOnly) {
    run_statement("X", 0, [] {
        // A byte is served as a word; the counter is the caller's to raise.
        expression_temp_counter = current_pass <= 2 ? 5 : 7;
        EXPECT_EQ(make_condition_temp_variable(type_byte),
                  current_pass <= 2 ? "ZRV_VAR5" : "ZRV_VAR7");
        EXPECT_EQ(expression_temp_counter, current_pass <= 2 ? 5 : 7);
    });
    EXPECT_TRUE(find_value(0, "ZRV_VAR5H").found());
    EXPECT_FALSE(find_value(0, "ZRV_VAR5HH").found());
    EXPECT_FALSE(find_value(0, "ZRV_VAR7").found());
}

} // namespace
