#include "compiler/core/Compile_state.h"
#include "compiler/procedures/Procedure_placement.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/symbols/Procedure_records.h"
#include "support/Marked_program.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Lines = std::vector<std::string>;

const std::string start_marker = "[1,0]_PP_FRF S 1,main.bas";
const std::string end_marker = "[1,99]_PP_FRF E 1,main.bas";

// The driver's placement step over a program: the main program calls every procedure its
// lines name, then come the definitions. Before pass 1, with the pass number already 1.
bool place(const Lines& lines, const std::function<void()>& prepare = {}) {
    Lines program = {start_marker};
    program.insert(program.end(), lines.begin(), lines.end());
    program.push_back(end_marker);
    load_marked_lines(program);
    current_pass = 1;
    passes_running = true;
    add_test_wregs();
    current_pass = 1;
    if (prepare) prepare();
    return place_procedures();
}

const Procedure_record& record_of(const std::string& name) {
    const int index = find_procedure(name);
    EXPECT_GE(index, 0) << name;
    static const Procedure_record none;
    return index < 0 ? none : procedure_table[static_cast<std::size_t>(index)];
}

Lines messages() {
    return Lines(message_list.begin(), message_list.end());
}

std::string error_at(int line, const std::string& message) {
    return "Error at Line [" + std::to_string(line) + "]\tIn file [main.bas]\t*** " + message +
           "! ***";
}

struct Param {
    std::string name;
    std::string text;
    std::int32_t aux;
    int type;
    int is_signed;
    int by_ref;
};

struct Result {
    int has_result;
    std::string name;
    std::string text;
    std::int32_t aux;
    int type;
    int is_signed;
    int in_wreg;
};

struct Header_case {
    const char* header;
    const char* name;
    std::vector<Param> params;
    Result result;
};

void expect_record(const Header_case& c) {
    const Procedure_record& r = record_of(c.name);
    ASSERT_EQ(r.param_count, c.params.size());
    for (std::size_t i = 0; i < c.params.size(); ++i) {
        const Param& p = c.params[i];
        EXPECT_EQ(r.param_names[i], p.name) << i;
        EXPECT_EQ(r.param_texts[i], p.text) << i;
        EXPECT_EQ(r.param_aux[i], p.aux) << i;
        EXPECT_EQ(r.param_types[i], p.type) << i;
        EXPECT_EQ(r.param_signed[i], p.is_signed) << i;
        EXPECT_EQ(r.param_by_ref[i], p.by_ref) << i;
    }
    EXPECT_EQ(r.has_result, c.result.has_result);
    EXPECT_EQ(r.result_name, c.result.name);
    EXPECT_EQ(r.result_text, c.result.text);
    EXPECT_EQ(r.result_aux, c.result.aux);
    EXPECT_EQ(r.result_type, c.result.type);
    EXPECT_EQ(r.result_signed, c.result.is_signed);
    EXPECT_EQ(r.result_in_wreg, c.result.in_wreg);
}

const Result no_result = {0, "", "", 0, 1, 0, 0};

Result result(const std::string& name, int type, int is_signed = 0, std::int32_t aux = 0) {
    return {1, name, name, aux, type, is_signed, 0};
}

Param param(const std::string& name, int type, int is_signed = 0, std::int32_t aux = 0,
            int by_ref = 0) {
    return {name, name, aux, type, is_signed, by_ref};
}

} // namespace

// Every header form gives its record: names <NAME>_<PARAM> (a one-letter parameter with the
// '_' the body looks it up with), texts, aux, codes, signedness, by-reference flags and the
// result fields.
TEST(ProcedureTemplates, EveryHeaderFormGivesItsRecord) {
    const Header_case cases[] = {
        {"PROC Fn()", "FN", {}, no_result},
        {"PROC Sq[A As Byte]", "SQ", {param("SQ__A", 0)}, no_result},
        {"PROC Fx(A As Byte, B As Word, Cnt[10] As SWord), Float",
         "FX",
         {param("FX__A", 0), param("FX__B", 1), param("FX_CNT", 21, 1, 10)},
         result("FX_RESULT", 22, 1)},
        {"PROC Ty(A As Byte, B As SByte, C As Word, D As SWord, E As Dword, F As SDword, "
         "G As Float, H As Double, I As Bit, J As String * 20)",
         "TY",
         {param("TY__A", 0), param("TY__B", 0, 1), param("TY__C", 1), param("TY__D", 1, 1),
          param("TY__E", 4), param("TY__F", 4, 1), param("TY__G", 22, 1), param("TY__H", 27, 1),
          param("TY__I", 8), param("TY__J", 24, 0, 21)},
         no_result},
        {"PROC Ar(A[4] As Byte, B[5] As SByte, C[2 + 3] As Dword, D[$10] As SDword, "
         "E[3] As Float), [8] As Word",
         "AR",
         {param("AR__A", 20, 0, 4), param("AR__B", 20, 1, 5), param("AR__C", 17, 0, 5),
          param("AR__D", 17, 1, 16), param("AR__E", 16, 0, 3)},
         result("AR_RESULT", 21, 0, 8)},
        {"PROC St(S As String = \"abc\", T As String * 2 * 4), String * 5",
         "ST",
         {param("ST__S", 24, 0, 4), param("ST__T", 24, 0, 9)},
         result("ST_RESULT", 24, 0, 6)},
        {"PROC Br(ByRef A As Word, ByVal B As Byte, BYREF C As SDword), ByRef String",
         "BR",
         {param("BR__A", 1, 0, 0, 1), param("BR__B", 0), param("BR__C", 4, 1, 0, 1)},
         result("BR_RESULT", 1)},
        {"PROC Ba(), ByRef [10] As SWord", "BA", {}, result("BA_RESULT", 1, 1)},
        {"PROC Bt(), ByVal Bit", "BT", {}, result("BT_RESULT", 8)},
        {"PROC Sgb(), ByRef SByte", "SGB", {}, result("SGB_RESULT", 0, 1)},
        {"PROC Db(A As Double), Double", "DB", {param("DB__A", 27, 1)}, result("DB_RESULT", 27, 1)},
        {"PROC Dw(), SDword ' the rest is not read", "DW", {}, result("DW_RESULT", 4, 1)},
    };
    for (const Header_case& c : cases) {
        SCOPED_TRACE(c.header);
        ASSERT_TRUE(place({std::string("[1,10]") + c.header, "[1,11]EndProc"}))
            << (message_list.empty() ? "" : message_list.front());
        EXPECT_TRUE(messages().empty());
        expect_record(c);
    }
}

// A parameter or result named as an existing operand takes that operand's text and kind.
TEST(ProcedureTemplates, AliasParametersAndResultsTakeTheOperand) {
    const auto declare = [] {
        add_test_variable("VW", type_word, 0x800);
        add_test_variable("SD", type_dword, 0x810, true);
        add_test_bit("FLAG", "VW", 3);
    };
    ASSERT_TRUE(place({"[1,10]PROC Al(X As Vw, ByRef Y As SD, Z As Flag), WREG0", "[1,11]EndProc"},
                      declare))
        << (message_list.empty() ? "" : message_list.front());
    const Procedure_record& r = record_of("AL");
    ASSERT_EQ(r.param_count, 3);
    EXPECT_EQ(r.param_names[0], "AL__X");
    EXPECT_EQ(r.param_texts[0], "VW");
    EXPECT_EQ(r.param_types[0], type_word);
    EXPECT_EQ(r.param_texts[1], "SD");
    EXPECT_EQ(r.param_types[1], type_dword);
    EXPECT_EQ(r.param_signed[1], 1);
    EXPECT_EQ(r.param_by_ref[1], 1);
    EXPECT_EQ(r.param_types[2], type_bit);
    EXPECT_EQ(r.param_texts[2], "VW");
    EXPECT_EQ(r.param_aux[2], 3);
    EXPECT_EQ(r.result_name, "AL_RESULT");
    EXPECT_EQ(r.result_text, "WREG0");
    EXPECT_EQ(r.result_type, type_word);
    EXPECT_EQ(r.result_in_wreg, 1);

    // A RAM variable is no W register; a bit result keeps its bit number.
    ASSERT_TRUE(
        place({"[1,10]PROC Rv(), Vw", "[1,11]EndProc", "[1,12]PROC Rb(), Flag", "[1,13]EndProc"},
              declare));
    EXPECT_EQ(record_of("RV").result_text, "VW");
    EXPECT_EQ(record_of("RV").result_in_wreg, 0);
    EXPECT_EQ(record_of("RB").result_type, type_bit);
    EXPECT_EQ(record_of("RB").result_aux, 3);
}

// The body's lines go into the record, from the rebuilt PROC line to the end line, with the
// procedures it calls; the definition leaves the main program.
TEST(ProcedureTemplates, TheBodyAndItsCallsGoIntoTheRecord) {
    ASSERT_TRUE(
        place({"[1,1]    Outer(1)", "[1,2]Proc Outer(A As Byte)", "[1,3]    Zeta(A)",
               "[1,4]    A = Inner(2) + Zeta(3) ' Other(1)", "[1,5]End Proc",
               "[1,6]PROC Inner(B As Byte), Byte", "[1,7]ENDPROC", "[1,8]PROC Zeta(C As Byte)",
               "[1,9]EndProc", "[1,10]PROC Other(D As Byte)", "[1,11]EndProc"}));
    const Procedure_record& outer = record_of("OUTER");
    EXPECT_EQ(outer.written_name, "Outer");
    const Lines body(outer.body_lines.begin(), outer.body_lines.end());
    EXPECT_EQ(body, (Lines{"[1,2]Proc Outer(A As Byte)", "[1,3]    _CPROC_ ZETA(A)",
                           "[1,4]    A = _CPROC_ INNER(2) + _CPROC_ ZETA(3) ' Other(1)",
                           "[1,5]End Proc"}));
    EXPECT_EQ(Lines(outer.called_names.begin(), outer.called_names.end()),
              (Lines{"INNER", "ZETA"}));
    EXPECT_EQ(procedure_count, 4);
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(declared_names.contains("Outer"));
}

// Messages of the header, each at the PROC line (line k + 1 for "[1,k]"), end the reading:
// no record is made and the body stays in the program.
TEST(ProcedureTemplates, HeaderMessagesEndTheTemplate) {
    const std::string eleven =
        "PROC Pa(A As Byte, B As Byte, C As Byte, D As Byte, E As Byte, F As Byte, G As Byte, "
        "H As Byte, I As Byte, J As Byte, K As Byte)";
    const std::string byref_tail = ". A ByRef parameter must be a Byte, Word, or Dword";
    struct Case {
        std::string header;
        std::string message;
    };
    const Case cases[] = {
        {"PROC", "Procedure name missing from template"},
        {"PROC P(A As Byte)", "A procedure's name must be at least two characters long"},
        {"PROC Print(A As Byte)", error_message(error_code::protected_keyword, "Print")},
        {eleven, "Too many parameters. 10 maximum"},
        {"PROC Pa(ByRef A[3] As Byte)", "Cannot have an Array parameter as ByRef" + byref_tail},
        {"PROC Pa(A[] As Byte)", "Missing parameter array length"},
        {"PROC Pa(A[3 As Byte)", "Missing square brace"},
        {"PROC Pa(A[3] Byte)", "Missing 'As' keyword"},
        {"PROC Pa(A[3] As Double)", "Unsupported Array type"},
        {"PROC Pa(A[0] As Byte)", "Array length must be a positive value"},
        {"PROC Pa(A[-2] As Word)", "Array length must be a positive value"},
        {"PROC Pa(Print As Byte)", error_message(error_code::protected_keyword, "PRINT")},
        {"PROC Pa(A Byte)", "Missing parameter AS keyword"},
        {"PROC Pa(ByRef S As String * 4)", "Cannot have a String parameter as ByRef" + byref_tail},
        {"PROC Pa(S As String 4)", "Missing Asterisk after String declaration"},
        {"PROC Pa(S As String = 4)", "Missing Asterisk after String declaration"},
        {"PROC Pa(ByRef A As Float)", "Cannot have a Float parameter as ByRef" + byref_tail},
        {"PROC Pa(ByRef A As Double)", "Cannot have a Double parameter as ByRef" + byref_tail},
        {"PROC Pa(ByRef A As Bit)", "Cannot have a Bit parameter as ByRef" + byref_tail},
        {"PROC Pa(ByRef A As FV)", "Incorrect parameter type for ByRef" + byref_tail},
        {"PROC Pa(A As Unknown)", "Item ' UNKNOWN ' not found"},
        {"PROC Pa(),", "Missing Return parameter"},
        {"PROC Pa(), [] As Byte", "Missing return array length"},
        {"PROC Pa(), [3 As Byte", "Missing square brace"},
        {"PROC Pa(), [3] Byte", "Missing As keyword"},
        {"PROC Pa(), [3] As Bit", "Unsupported Array type"},
        {"PROC Pa(), [0] As Byte", "Array length must be a positive value"},
        {"PROC Pa(), String", "Missing Asterisk after String declaration"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        EXPECT_FALSE(place({"[1,1]    X = 1", "[1,4]" + c.header, "[1,5]    Y = 2", "[1,6]EndProc"},
                           [] { add_test_variable("FV", type_float, 0x820); }));
        EXPECT_EQ(messages(), (Lines{error_at(5, c.message)}));
        EXPECT_TRUE(procedure_table.empty());
        // The body stays in the program.
        EXPECT_EQ(source_lines[3], "[1,5]    Y = 2");
    }
}

// Messages that let the reading go on make the template fail but keep its record; a message
// of the end line does not make it fail.
TEST(ProcedureTemplates, MessagesThatKeepTheRecord) {
    EXPECT_FALSE(place({"[1,4]PROC Pa(A As Byte) X", "[1,5]    Y = 2", "[1,6]EndProc"}));
    EXPECT_EQ(messages(), (Lines{error_at(5, error_message(error_code::comma_missing, ""))}));
    EXPECT_EQ(record_of("PA").body_lines.size(), 3u);

    // Without a closing bracket the body is read first; the message is the PROC line's.
    EXPECT_FALSE(place({"[1,4]PROC Pa(A As Byte", "[1,5]    Y = 2", "[1,6]EndProc"}));
    EXPECT_EQ(messages(), (Lines{error_at(5, "Missing closing bracket")}));
    EXPECT_EQ(record_of("PA").param_count, 1);
    EXPECT_FALSE(place({"[1,4]PROC Pa", "[1,5]EndProc"}));
    EXPECT_EQ(messages(), (Lines{error_at(5, "Missing closing bracket")}));
    EXPECT_EQ(record_of("PA").param_count, 0);

    EXPECT_TRUE(place({"[1,4]PROC Pa(A As Byte)", "[1,5]    Y = 2", "[1,6]EndProc Z"}));
    EXPECT_EQ(messages(),
              (Lines{error_at(7, "Unrecognised, Illegal or Unresolvable character found ' Z '")}));
    EXPECT_TRUE(procedure_exists("PA"));
}

// Messages of the body: at the body line that gives them, or for a missing end at the PROC
// line; no record is made.
TEST(ProcedureTemplates, BodyMessages) {
    EXPECT_FALSE(
        place({"[1,4]PROC Pa(A As Byte)", "[1,5]    Y = 2", "[1,6]PROC Pb()", "[1,7]EndProc"}));
    EXPECT_EQ(messages(), (Lines{error_at(7, "Cannot create a Procedure within a Procedure")}));
    EXPECT_TRUE(procedure_table.empty());

    EXPECT_FALSE(place({"[1,4]PROC MyProc(A As Byte)", "[1,5]    Y = 2",
                        "[1,6]    If A > 0 Then MyProc(A - 1)", "[1,7]EndProc"}));
    EXPECT_EQ(messages(), (Lines{error_at(7, "Cannot call MyProc from within MyProc")}));
    EXPECT_TRUE(procedure_table.empty());

    // A comment naming the procedure is no call.
    EXPECT_TRUE(place({"[1,4]PROC MyProc(A As Byte)", "[1,5]    Y = 2 ' MyProc(1)",
                       "[1,6]    Rem MyProc(2)", "[1,7]EndProc"}));
    EXPECT_TRUE(messages().empty());

    EXPECT_FALSE(place({"[1,1]    X = 1", "[1,4]PROC Pa(A As Byte)", "[1,5]    Y = 2"}));
    EXPECT_EQ(messages(), (Lines{error_at(5, "Proc without EndProc")}));
    EXPECT_TRUE(procedure_table.empty());

    EXPECT_FALSE(place({"[1,2]PROC Dd()", "[1,3]EndProc", "[1,4]PROC Dd()", "[1,5]EndProc"}));
    EXPECT_EQ(messages(), (Lines{error_at(5, "Duplicate Procedure template")}));
    EXPECT_EQ(procedure_table.size(), 1u);
}

// Procedures that call each other round in a cycle share their static parameters, results
// and temporaries as a procedure calling itself would: the call that closes the cycle is
// refused with the same message, at its body line. Calls that meet again without a cycle are
// accepted.
TEST(ProcedureTemplates, CallsRoundACycleAreRefused) {
    EXPECT_FALSE(
        place({"[1,2]PROC Pa(A As Byte)", "[1,3]    Pb(A)", "[1,4]EndProc",
               "[1,5]PROC Pb(A As Byte)", "[1,6]    Y = 1", "[1,7]    Pa(A)", "[1,8]EndProc"}));
    EXPECT_EQ(messages(), (Lines{error_at(8, "Cannot call Pa from within Pb")}));

    // Through a third procedure.
    EXPECT_FALSE(
        place({"[1,2]PROC Pc(A As Byte)", "[1,3]    Pa(A)", "[1,4]EndProc",
               "[1,5]PROC Pa(A As Byte)", "[1,6]    Pb(A)", "[1,7]EndProc",
               "[1,8]PROC Pb(A As Byte)", "[1,9]    Y = 2", "[1,10]    Pc(A)", "[1,11]EndProc"}));
    EXPECT_EQ(messages(), (Lines{error_at(11, "Cannot call Pc from within Pb")}));

    // A diamond: Pa calls Pb and Pc, both call Pd, Pd calls nothing back.
    EXPECT_TRUE(
        place({"[1,1]    Pa(1)", "[1,2]PROC Pa(A As Byte)", "[1,3]    Pb(A)", "[1,4]    Pc(A)",
               "[1,5]    Pd(A)", "[1,6]EndProc", "[1,7]PROC Pb(A As Byte)", "[1,8]    Pd(A)",
               "[1,9]EndProc", "[1,10]PROC Pc(A As Byte)", "[1,11]    Pd(A)", "[1,12]    Pd(A)",
               "[1,13]EndProc", "[1,14]PROC Pd(A As Byte)", "[1,15]    Y = A", "[1,16]EndProc"}));
    EXPECT_TRUE(messages().empty()) << ::testing::PrintToString(messages());
    EXPECT_EQ(record_of("PC").call_places.size(), 1u) << "a procedure called twice, once";
}
