#include "support/Block_statement_fixture.h"

#include "compiler/core/Compile_state.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Procedure_records.h"
#include "compiler/symbols/Symbol_table.h"
#include "support/Compile_and_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cctype>

namespace {

const char* const devices[] = {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"};

// The marker of a call in an assembler comment: placement places the procedure's body, and
// no call of it is compiled, so the program reaches the body by CALL (name).
std::string placing(const std::string& name) {
    return "    @ nop ; _CPROC_ " + name;
}

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// A program compiled on every device and run from reset; the checks see each device's machine.
template <typename Check> void run_everywhere(const Lines& program, Check check) {
    Lines source = program;
    for (const char* device : devices) {
        SCOPED_TRACE(device);
        const Compiled_run run = compile_and_run(source, device);
        ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
        ASSERT_TRUE(run.errors.empty()) << ::testing::PrintToString(run.errors);
        ASSERT_EQ(run.stop.kind, sim::Stop_kind::self_loop);
        EXPECT_EQ(run.state().w(15), 0x800) << "the stack is balanced at the end";
        check(run.state());
    }
}

std::uint32_t word_of(const sim::Machine& m, const std::string& name) {
    EXPECT_TRUE(m.symbol(name)) << name;
    return m.ram_word(name);
}

class Procedure_statements : public Block_program {
  public:
    // The whole saved assembler text, lower case and trimmed, without blank lines.
    Lines whole_code(const Lines& program) {
        prepare("24FJ64GA002");
        stand_in_for_later_steps();
        const bool compiled = compile(program);
        EXPECT_TRUE(compiled) << report_bytes();
        Lines out;
        for (const std::string& raw : asm_file_lines()) {
            const std::string line = lower(trimmed(raw));
            if (!line.empty()) out.push_back(line);
        }
        return out;
    }

    static bool holds_in_order(const Lines& code, const Lines& wanted) {
        auto at = code.begin();
        for (const std::string& line : wanted) {
            at = std::find(at, code.end(), line);
            if (at == code.end()) return false;
            ++at;
        }
        return true;
    }
};

} // namespace

// The PROC line opens the procedure with its global entry label; ENDPROC and RETURN return.
TEST_F(Procedure_statements, ProcedureFramingText) {
    const Lines code = whole_code({
        placing("MyProc"),
        "    Call (MyProc)",
        "    Stop",
        "Proc MyProc(A As Byte)",
        "    If A = 0 Then Return",
        "    A = A - 1",
        "EndProc",
    });
    EXPECT_TRUE(
        holds_in_order(code, {"call myproc", ".global myproc", "myproc:", "return", "return"}))
        << ::testing::PrintToString(code);
}

// Parameters and the result are local variables of the procedure, without initial values; a
// bit's number is written back into the record in pass 1.
TEST_F(Procedure_statements, ParametersAndResultAreDeclared) {
    prepare("24FJ64GA002");
    stand_in_for_later_steps();
    ASSERT_TRUE(compile({
        placing("Decl"),
        "    Call (Decl)",
        "    Stop",
        "Proc Decl(A As SByte, B As Word, F As Float, G As Bit, H As Bit, S As String * 5, "
        "Arr[4] As Dword), Bit",
        "    A = 1",
        "EndProc",
    })) << report_bytes();
    const Procedure_params params = get_procedure_params("DECL");
    ASSERT_EQ(params.param_count, 7);
    const int index = find_procedure("DECL");
    ASSERT_GE(index, 0);
    const Procedure_result result = get_procedure_result(index);

    // The bits G and H and the result bit share the containers in declaration order.
    const Value_record g = find_value(0, "DECL__G");
    ASSERT_TRUE(g.found());
    EXPECT_EQ(g.aux, params.param_aux[3]);
    const Value_record h = find_value(0, "DECL__H");
    ASSERT_TRUE(h.found());
    EXPECT_EQ(h.aux, params.param_aux[4]);
    EXPECT_NE(params.param_aux[3], params.param_aux[4]);
    const Value_record result_bit = find_value(0, "DECL_RESULT");
    ASSERT_TRUE(result_bit.found());
    EXPECT_EQ(result_bit.type, type_bit);
    EXPECT_EQ(result_bit.aux, result.result_aux);

    const Value_record a = find_value(0, "DECL__A");
    ASSERT_TRUE(a.found());
    EXPECT_EQ(a.type, type_byte);
    EXPECT_TRUE(a.is_signed);
    EXPECT_EQ(a.local, 1);
    const Value_record f = find_value(0, "DECL__F");
    ASSERT_TRUE(f.found());
    EXPECT_EQ(f.type, type_float);
    const Value_record s = find_value(0, "DECL__S");
    ASSERT_TRUE(s.found());
    EXPECT_EQ(s.type, type_string);
    EXPECT_EQ(s.aux, 6);
    const Value_record arr = find_value(0, "DECL_ARR");
    ASSERT_TRUE(arr.found());
    EXPECT_EQ(arr.type, type_dword_array);
    EXPECT_EQ(arr.aux, 4);
}

// A failing template ends the compile before any pass: no pass-3 message follows.
TEST_F(Procedure_statements, AFailingTemplateEndsTheCompile) {
    const Lines errors = messages({
        "    Undeclared = 1",
        placing("Pa"),
        "    Stop",
        "Proc Pa(A As Byte)",
        "    A = 1",
    });
    EXPECT_EQ(errors, (Lines{error_line(4, "Proc without EndProc")}));
}

// An assignment to a BYREF parameter moves the address it holds, not the caller's variable: a
// warning at that line. A BYVAL parameter, a local, the result (a BYREF result too, which is
// an address the body sets), a pointer through the parameter and a program variable of the
// parameter's name say nothing.
TEST_F(Procedure_statements, AnAssignmentToAByReferenceParameterWarns) {
    prepare("24FJ64GA002");
    stand_in_for_later_steps();
    ASSERT_TRUE(compile({
        "    Dim Total As Word",
        "    Dim Seen As Word",
        "    Dim Target As Word",
        "    Dim Text As String * 8",
        "Proc Bump(ByRef Target As Word, Step_by As Word, ByRef P As Dword), Word",
        "    Dim Here As Word",
        "    Target = Target + 1",
        "    P = 5",
        "    Step_by = Step_by + 1",
        "    Here = Target",
        "    Ptr16(Target) = Ptr16(Target) + Step_by",
        "    Seen = Ptr16(Target)",
        "    Result = Target",
        "EndProc",
        "Proc Where(), ByRef String",
        "    Result = AddressOf(Text)",
        "EndProc",
        "    Target = 3",
        "    Seen = Bump(Total, 2, Seen)",
        placing("Where"),
        "    Stop",
    })) << report_bytes();
    Lines warnings;
    for (const std::string& line : report_lines())
        if (line.rfind("Warning!", 0) == 0) warnings.push_back(line);
    const auto warning = [&](int line, const std::string& name) {
        return "Warning! Line [" + std::to_string(line) + "]\tIn file [" + bas_path() +
               "]\t*** ByRef parameter " + name +
               " holds the address of the caller's variable: this assignment changes the "
               "address, not the variable (write the variable through it with Ptr8, Ptr16 or "
               "Ptr32)! ***";
    };
    EXPECT_EQ(warnings, (Lines{warning(7, "TARGET"), warning(8, "P")}));
}

// GOSUB and CALL check their labels; CALL (name) calls any routine.
TEST_F(Procedure_statements, SubroutineMessages) {
    const std::string bracket = error_message(error_code::close_paren_missing, "");
    struct Case {
        const char* statement;
        std::string message;
    };
    const Case cases[] = {
        {"    Gosub", "Label name missing or incorrect with Gosub command"},
        {"    Gosub Nowhere", "Label 'Nowhere' not found"},
        {"    Gosub $12", "Subroutine '$12' not found"},
        {"    Gosub There X", "Unrecognised, Illegal or Unresolvable character found ' X '"},
        {"    Call", "Label name missing from Call"},
        {"    Call Nowhere", "Label 'Nowhere' not found"},
        {"    Call (There", bracket},
        {"    Call There X", "Unrecognised, Illegal or Unresolvable character found ' X '"},
        {"    Return X", "Unrecognised, Illegal or Unresolvable character found ' X '"},
        {"    EndProc", "Misplaced EndProc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        EXPECT_EQ(messages({c.statement, "    Stop", "There:", "    Return"}),
                  (Lines{error_line(1, c.message)}));
    }
}

// GOSUB and CALL write the call; CALL (name) needs no label, and a misplaced ENDPROC still
// returns.
TEST_F(Procedure_statements, SubroutineText) {
    const Lines code = whole_code({
        "    Gosub There",
        "    Call There",
        "    Call (elsewhere)",
        "    Call (\"quoted\")",
        "    Stop",
        "There:",
        "    Return",
        "Asm",
        "elsewhere:",
        "    return",
        "EndAsm",
    });
    EXPECT_TRUE(holds_in_order(code, {"call there", "call there", "call elsewhere"}))
        << ::testing::PrintToString(code);
}

// Subroutines, an assembler routine, an early RETURN and a procedure's own label run on every
// device; the stack ends where it started after a loop of many calls.
TEST(ProcedureStatementRuns, SubroutinesAndProceduresRun) {
    const Lines program = {
        "    Dim Calls As Word",
        "    Dim Doubled As Word",
        "    Dim Early As Word",
        "    Dim Late As Word",
        "    Dim Local_sum As Byte",
        "    Dim Main_inc As Byte",
        "    Dim I As Word",
        placing("Steps"),
        placing("Pl"),
        "    Calls = 0",
        "    Main_inc = 0",
        "    For I = 1 To 300",
        "        Gosub AddOne",
        "        Call AddOne",
        "    Next",
        "    WREG0 = 21",
        "    Call (dbl_routine)",
        "    Doubled = WREG0",
        "    Steps__A = 7",
        "    Call (Steps)",
        "    Early = Steps_Result",
        "    Steps__A = 3",
        "    Call (Steps)",
        "    Late = Steps_Result",
        "    Pl__A = 5",
        "    Call (Pl)",
        "    Local_sum = Pl_Result",
        "    Stop",
        "AddOne:",
        "    Calls = Calls + 1",
        "    Return",
        "Bump:",
        "    Main_inc = Main_inc + 1",
        "    Return",
        "Asm",
        "dbl_routine:",
        "    add w0, w0, w0",
        "    return",
        "EndAsm",
        "Proc Steps(A As Word), Word",
        "    Result = A + 1",
        "    If A > 5 Then",
        "        Return",
        "    EndIf",
        "    Result = 100",
        "EndProc",
        "Proc Pl(A As Byte), Byte",
        "    Result = 0",
        "    Gosub Bump",
        "    Gosub Bump",
        "    Return",
        "Bump:",
        "    Result = Result + A",
        "    Return",
        "EndProc",
    };
    run_everywhere(program, [](const sim::Machine& m) {
        EXPECT_EQ(word_of(m, "CALLS"), 600u);
        EXPECT_EQ(word_of(m, "DOUBLED"), 42u);
        EXPECT_EQ(word_of(m, "EARLY"), 8u);
        EXPECT_EQ(word_of(m, "LATE"), 100u);
        EXPECT_EQ(m.ram_byte("LOCAL_SUM"), 10u);
        EXPECT_EQ(m.ram_byte("MAIN_INC"), 0u);
    });
}

// A subroutine's statements number their temporaries as the caller's do; the loop ends and
// values a statement holds across GOSUB (and ON ... GOSUB) come back unchanged. The caller's
// FOR, WHILE, REPEAT and SELECT each call a subroutine built of the same shapes, every end
// and condition an expression, so each would take the other's temporary.
TEST(ProcedureStatementRuns, SubroutinesKeepTheCallersLoopTemporaries) {
    const Lines program = {
        "    Dim N As Byte",
        "    Dim I As Byte",
        "    Dim K As Byte",
        "    Dim J As Byte",
        "    Dim M As Byte",
        "    Dim Outer_for As Byte",
        "    Dim Outer_while As Byte",
        "    Dim Outer_repeat As Byte",
        "    Dim Select_passes As Byte",
        "    Dim Selected As Byte",
        "    Dim Other As Byte",
        "    Dim On_passes As Byte",
        "    Dim Call_passes As Byte",
        "    Dim Calls As Byte",
        "    Dim Inner_for As Word",
        "    Dim Inner_while As Word",
        "    Dim Inner_repeat As Word",
        "    Dim Hits As Byte",
        "    Dim Misses As Byte",
        "    N = 3",
        "    For I = 0 To N * 2",
        "        Outer_for = Outer_for + 1",
        "        Gosub Shapes",
        "    Next",
        "    K = 0",
        "    While K < N * 2 + 1",
        "        Outer_while = Outer_while + 1",
        "        Gosub Shapes",
        "        K = K + 1",
        "    Wend",
        "    K = 0",
        "    Repeat",
        "        Outer_repeat = Outer_repeat + 1",
        "        Gosub Shapes",
        "        K = K + 1",
        "    Until K >= N * 2 + 1",
        "    For I = 0 To N + 1",
        "        Select_passes = Select_passes + 1",
        "        Select I * 2",
        "            Case N + 1",
        "                Selected = Selected + 1",
        "                Gosub Shapes",
        "            Case N * 2",
        "                Selected = Selected + 1",
        "                Gosub Shapes",
        "            Case Else",
        "                Other = Other + 1",
        "        EndSelect",
        "    Next",
        "    For I = 0 To N + 1",
        "        On_passes = On_passes + 1",
        "        On I Gosub Shapes, Shapes",
        "    Next",
        "    For I = 0 To N * 2",
        "        Call_passes = Call_passes + 1",
        "        Call Shapes",
        "    Next",
        "    Stop",
        "Shapes:",
        "    Calls = Calls + 1",
        "    For J = 0 To N + 10",
        "        Inner_for = Inner_for + 1",
        "    Next",
        "    M = 0",
        "    While M < N * 3",
        "        Inner_while = Inner_while + 1",
        "        M = M + 1",
        "    Wend",
        "    Repeat",
        "        Inner_repeat = Inner_repeat + 1",
        "        M = M - 1",
        "    Until M <= N - 3",
        "    Select M + N",
        "        Case N * 1",
        "            Hits = Hits + 1",
        "        Case Else",
        "            Misses = Misses + 1",
        "    EndSelect",
        "    Return",
    };
    run_everywhere(program, [](const sim::Machine& m) {
        EXPECT_EQ(m.ram_byte("OUTER_FOR"), 7u);
        EXPECT_EQ(m.ram_byte("OUTER_WHILE"), 7u);
        EXPECT_EQ(m.ram_byte("OUTER_REPEAT"), 7u);
        EXPECT_EQ(m.ram_byte("SELECT_PASSES"), 5u);
        EXPECT_EQ(m.ram_byte("SELECTED"), 2u);
        EXPECT_EQ(m.ram_byte("OTHER"), 3u);
        EXPECT_EQ(m.ram_byte("ON_PASSES"), 5u);
        EXPECT_EQ(m.ram_byte("CALL_PASSES"), 7u);
        // 7 + 7 + 7 calls from the loops, 2 from SELECT, 2 from ON ... GOSUB, 7 by CALL.
        constexpr unsigned calls = 32;
        EXPECT_EQ(m.ram_byte("CALLS"), calls);
        EXPECT_EQ(word_of(m, "INNER_FOR"), 14 * calls);
        EXPECT_EQ(word_of(m, "INNER_WHILE"), 9 * calls);
        EXPECT_EQ(word_of(m, "INNER_REPEAT"), 9 * calls);
        EXPECT_EQ(m.ram_byte("HITS"), calls);
        EXPECT_EQ(m.ram_byte("MISSES"), 0u);
    });
}

// A call inside an argument of a call of the same procedure (or of one whose body calls it)
// shares its static parameters: the parameters loaded before that argument are kept around
// it. Each kind keeps exactly its own storage: the bit U, loaded from the nested result, lies
// in the same container as the saved bit T. The results match the arithmetic of C++.
TEST(ProcedureStatementRuns, NestedCallsKeepTheLoadedParameters) {
    const Lines program = {
        "    Dim X As Word",
        "    Dim Inner As Word",
        "    Dim R_inner As Word",
        "    Dim R_both As Word",
        "    Dim R_expr As Word",
        "    Dim R_deep As Word",
        "    Dim R_first As Word",
        "    Dim R_indirect As Word",
        "    Dim R_in_expr As Word",
        "    Dim R_bits As Byte",
        "    Dim Ma As Byte",
        "    Dim Mb As Byte",
        "    Dim Md As Dword",
        "    Dim Mw As Word",
        "    Dim Mg As Double",
        "    Dim Gw As Word",
        "    X = 1000",
        "    Inner = 20",
        "    R_inner = AddW(X, AddW(1, 2))",
        "    R_both = AddW(AddW(1, 2), AddW(30, 4))",
        "    R_expr = AddW(X, AddW(1, 2) + 1)",
        "    R_deep = AddW(X, AddW(Inner, AddW(1, 2)))",
        "    R_first = AddW(AddW(5, 6), X)",
        "    R_indirect = AddW(X, Plus10(5))",
        "    R_in_expr = 7 + AddW(X, AddW(1, 2))",
        "    R_bits = Bt(0, 0)",
        "    R_bits = Bt(1, Bt(0, 1))",
        "    Mx(200, 7, $12345678, 1.5, Mx(9, 8, 5, 2.5, 6))",
        "    Stop",
        "Proc AddW(A As Word, Bb As Word), Word",
        "    Result = A + Bb",
        "EndProc",
        "Proc Plus10(A As Word), Word",
        "    Result = AddW(A, 10)",
        "EndProc",
        "Proc Bt(T As Bit, U As Bit), Byte",
        "    Result = 0",
        "    If T = 1 Then Result = Result + 2",
        "    If U = 1 Then Result = Result + 1",
        "EndProc",
        "Proc Mx(A As Byte, Bb As Byte, D As Dword, G As Double, W As Word), Byte",
        "    Ma = A",
        "    Mb = Bb",
        "    Md = D",
        "    Mg = G",
        "    Mw = W",
        "    Result = A + 1",
        "EndProc",
    };
    const auto add = [](std::uint32_t a, std::uint32_t b) { return (a + b) & 0xFFFF; };
    const std::uint32_t x = 1000;
    const std::uint32_t inner = 20;
    run_everywhere(program, [&](const sim::Machine& m) {
        EXPECT_EQ(word_of(m, "R_INNER"), add(x, add(1, 2)));
        EXPECT_EQ(word_of(m, "R_BOTH"), add(add(1, 2), add(30, 4)));
        EXPECT_EQ(word_of(m, "R_EXPR"), add(x, add(add(1, 2), 1)));
        EXPECT_EQ(word_of(m, "R_DEEP"), add(x, add(inner, add(1, 2))));
        EXPECT_EQ(word_of(m, "R_FIRST"), add(add(5, 6), x));
        EXPECT_EQ(word_of(m, "R_INDIRECT"), add(x, add(5, 10)));
        EXPECT_EQ(word_of(m, "R_IN_EXPR"), add(7, add(x, add(1, 2))));
        // Bt(0, 1) gives 1: U is 1, and T kept at 1 gives 2 more.
        EXPECT_EQ(m.ram_byte("R_BITS"), 3u);
        EXPECT_EQ(m.ram_byte("MA"), 200u);
        EXPECT_EQ(m.ram_byte("MB"), 7u);
        EXPECT_EQ(word_of(m, "MW"), 10u);
        const auto md = m.symbol("MD");
        ASSERT_TRUE(md);
        const auto at = static_cast<std::uint16_t>(*md);
        EXPECT_EQ(m.peek_word(at) | std::uint32_t{m.peek_word(at + 2)} << 16, 0x12345678u);
        const auto mg = m.symbol("MG");
        ASSERT_TRUE(mg);
        std::uint64_t g = 0;
        for (int k = 3; k >= 0; --k)
            g = g << 16 | m.peek_word(static_cast<std::uint16_t>(*mg + 2 * k));
        EXPECT_EQ(std::bit_cast<double>(g), 1.5);
    });
}
