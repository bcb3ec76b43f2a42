// Procedures in whole programs on the simulator: templates read, bodies placed after the main
// program, parameters and results declared by the PROC line and every call compiled, against
// a C++ model of the dialect's conversions: an argument taken at the parameter's width (a
// narrower one extended by its own sign, a bit taking bit 0), the result likewise into its
// destination.

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Kind {
    const char* proc; // the identity procedure of the kind
    const char* type;
    int width; // 0: a bit
};

const Kind kinds[] = {
    {"IdB", "Byte", 1},  {"IdSB", "SByte", 1},  {"IdW", "Word", 2}, {"IdSW", "SWord", 2},
    {"IdD", "Dword", 4}, {"IdSD", "SDword", 4}, {"IdT", "Bit", 0},
};

// The arguments: variables of every integer kind, array elements and constants.
struct Argument {
    const char* text;
    std::int64_t value;
};

const Argument arguments[] = {
    {"V8", 200},
    {"VS8", -5},
    {"V16", 54321},
    {"VS16", -300},
    {"V32", 3000000123},
    {"VS32", -70000},
    {"VT", 1},
    {"AW[2]", 40000},
    {"XB[1]", -100},
    {"-1", -1},
    {"300", 300},
    {"70000", 70000},
    {"4294967295", 4294967295},
    {"0", 0},
};

// The value a kind holds after taking v, as an unsigned pattern of its width.
std::uint32_t taken(const Kind& k, std::int64_t v) {
    const auto u = static_cast<std::uint64_t>(v);
    if (k.width == 0) return static_cast<std::uint32_t>(u & 1);
    if (k.width == 4) return static_cast<std::uint32_t>(u);
    return static_cast<std::uint32_t>(u & ((1u << (8 * k.width)) - 1));
}

std::string result_name(std::size_t kind, std::size_t argument) {
    return "R" + std::to_string(kind) + "_" + std::to_string(argument);
}

Lines identity_program() {
    Lines lines = {
        "    Dim V8 As Byte",    "    Dim VS8 As SByte",  "    Dim V16 As Word",
        "    Dim VS16 As SWord", "    Dim V32 As Dword",  "    Dim VS32 As SDword",
        "    Dim VT As Bit",     "    Dim AW[4] As Word", "    Dim XB[3] As SByte",
        "    Dim FV As Float",   "    Dim DV As Double",  "    Dim RF1 As Float",
        "    Dim RF2 As Float",  "    Dim RX1 As Double", "    Dim RX2 As Double",
    };
    for (std::size_t k = 0; k < std::size(kinds); ++k) {
        for (std::size_t a = 0; a < std::size(arguments); ++a)
            lines.push_back("    Dim " + result_name(k, a) + " As " + kinds[k].type);
        if (kinds[k].width == 0)
            for (std::size_t a = 0; a < std::size(arguments); ++a)
                lines.push_back("    Dim B" + result_name(k, a) + " As Byte");
    }
    for (const Kind& k : kinds) {
        lines.push_back(std::string("Proc ") + k.proc + "(A As " + k.type + "), " + k.type);
        lines.push_back("    Result = A");
        lines.push_back("EndProc");
    }
    lines.push_back("Proc IdF(A As Float), Float");
    lines.push_back("    Result = A");
    lines.push_back("EndProc");
    lines.push_back("Proc IdX(A As Double), Double");
    lines.push_back("    Result = A");
    lines.push_back("EndProc");
    lines.insert(lines.end(), {
                                  "    V8 = 200",
                                  "    VS8 = -5",
                                  "    V16 = 54321",
                                  "    VS16 = -300",
                                  "    V32 = 3000000123",
                                  "    VS32 = -70000",
                                  "    VT = 1",
                                  "    AW[2] = 40000",
                                  "    XB[1] = -100",
                                  "    FV = 2.5",
                                  "    DV = -0.375",
                              });
    for (std::size_t k = 0; k < std::size(kinds); ++k)
        for (std::size_t a = 0; a < std::size(arguments); ++a) {
            lines.push_back("    " + result_name(k, a) + " = " + kinds[k].proc + "(" +
                            arguments[a].text + ")");
            if (kinds[k].width == 0)
                lines.push_back("    B" + result_name(k, a) + " = " + result_name(k, a));
        }
    lines.insert(lines.end(), {
                                  "    RF1 = IdF(FV)",
                                  "    RF2 = IdF(-1.25)",
                                  "    RX1 = IdX(DV)",
                                  "    RX2 = IdX(1.5)",
                              });
    return lines;
}

std::uint64_t qword(const Program_run& run, const std::string& name) {
    const std::uint32_t at = run.address(name);
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v |= static_cast<std::uint64_t>(run.ram(at + static_cast<std::uint32_t>(i))) << (8 * i);
    return v;
}

TEST(ProcedureRuns, IdentityProceduresTakeEveryArgumentKind) {
    const Program_run run(identity_program());
    ASSERT_TRUE(run.ok());
    for (std::size_t k = 0; k < std::size(kinds); ++k)
        for (std::size_t a = 0; a < std::size(arguments); ++a) {
            const Kind& kind = kinds[k];
            const std::string name = result_name(k, a);
            const std::uint32_t want = taken(kind, arguments[a].value);
            std::uint32_t got = 0;
            if (kind.width == 0)
                got = run.byte("B" + name);
            else if (kind.width == 1)
                got = run.byte(name);
            else if (kind.width == 2)
                got = run.word(name);
            else
                got = run.dword(name);
            EXPECT_EQ(got, want) << kind.type << " parameter, argument " << arguments[a].text;
        }
    EXPECT_EQ(run.dword("RF1"), std::bit_cast<std::uint32_t>(2.5f));
    EXPECT_EQ(run.dword("RF2"), std::bit_cast<std::uint32_t>(-1.25f));
    EXPECT_EQ(qword(run, "RX1"), std::bit_cast<std::uint64_t>(-0.375));
    EXPECT_EQ(qword(run, "RX2"), std::bit_cast<std::uint64_t>(1.5));
}

// Ten parameters of mixed kinds, each copied out by the body, and whole arrays copied into
// array parameters, compared element by element with what the caller's arrays hold.
TEST(ProcedureRuns, TenParametersAndWholeArrays) {
    const Lines program = {
        "    Dim G0 As Byte",
        "    Dim G1 As SByte",
        "    Dim G2 As Word",
        "    Dim G3 As SWord",
        "    Dim G4 As Dword",
        "    Dim G5 As SDword",
        "    Dim G6 As Bit",
        "    Dim G7 As Float",
        "    Dim G8 As Word",
        "    Dim G9 As Byte",
        "    Dim BG6 As Byte",
        "    Dim CB[6] As Byte",
        "    Dim CW[5] As SWord",
        "    Dim CD[3] As Dword",
        "    Dim CF[2] As Float",
        "    Dim TotalB As Word",
        "    Dim TotalW As SWord",
        "    Dim TotalD As Dword",
        "    Dim Ff As Float",
        "Proc Ten(A As Byte, B As SByte, C As Word, D As SWord, E As Dword, F As SDword, G As Bit, "
        "H As Float, I As Word, J As Byte)",
        "    G0 = A",
        "    G1 = B",
        "    G2 = C",
        "    G3 = D",
        "    G4 = E",
        "    G5 = F",
        "    G6 = G",
        "    G7 = H",
        "    G8 = I",
        "    G9 = J",
        "EndProc",
        "Proc SumB(Ab[6] As Byte), Word",
        "    Result = Ab[0] + Ab[1] + Ab[2] + Ab[3] + Ab[4] + Ab[5]",
        "EndProc",
        "Proc SumW(Aw[5] As SWord), SWord",
        "    Result = Aw[0] + Aw[1] + Aw[2] + Aw[3] + Aw[4]",
        "EndProc",
        "Proc SumD(Ad[3] As Dword), Dword",
        "    Result = Ad[0] + Ad[1] + Ad[2]",
        "EndProc",
        "Proc KeepF(Af[2] As Float)",
        "EndProc",
        "    Ff = 0.5",
        "    CB[0] = 1 : CB[1] = 2 : CB[2] = 250 : CB[3] = 4 : CB[4] = 5 : CB[5] = 6",
        "    CW[0] = -1 : CW[1] = 1000 : CW[2] = -2000 : CW[3] = 7 : CW[4] = 30000",
        "    CD[0] = 100000 : CD[1] = 4000000000 : CD[2] = 5",
        "    CF[0] = 1.5 : CF[1] = -3.75",
        "    Ten(7, -7, 1000, -1000, 100000, -100000, 1, Ff, CB[2], 300)",
        "    BG6 = G6",
        "    TotalB = SumB(CB)",
        "    TotalW = SumW(CW)",
        "    TotalD = SumD(CD)",
        "    KeepF(CF)",
    };
    const Program_run run(program);
    ASSERT_TRUE(run.ok());
    EXPECT_EQ(run.byte("G0"), 7u);
    EXPECT_EQ(run.byte("G1"), 0xF9u);
    EXPECT_EQ(run.word("G2"), 1000u);
    EXPECT_EQ(run.word("G3"), 0xFC18u);
    EXPECT_EQ(run.dword("G4"), 100000u);
    EXPECT_EQ(run.dword("G5"), static_cast<std::uint32_t>(-100000));
    EXPECT_EQ(run.byte("BG6"), 1u);
    EXPECT_EQ(run.dword("G7"), std::bit_cast<std::uint32_t>(0.5f));
    EXPECT_EQ(run.word("G8"), 250u);
    EXPECT_EQ(run.byte("G9"), 300u & 0xFF);
    EXPECT_EQ(run.word("TOTALB"), 1u + 2 + 250 + 4 + 5 + 6);
    EXPECT_EQ(run.word("TOTALW"), static_cast<std::uint16_t>(-1 + 1000 - 2000 + 7 + 30000));
    EXPECT_EQ(run.dword("TOTALD"), static_cast<std::uint32_t>(100000ull + 4000000000ull + 5));
    // The parameter arrays hold the caller's arrays byte for byte.
    const struct {
        const char* caller;
        const char* param;
        int bytes;
    } copies[] = {
        {"CB", "SUMB_AB", 6}, {"CW", "SUMW_AW", 10}, {"CD", "SUMD_AD", 12}, {"CF", "KEEPF_AF", 8}};
    for (const auto& c : copies) {
        const std::uint32_t from = run.address(c.caller);
        const std::uint32_t to = run.address(c.param);
        for (int i = 0; i < c.bytes; ++i)
            EXPECT_EQ(run.ram(to + static_cast<std::uint32_t>(i)),
                      run.ram(from + static_cast<std::uint32_t>(i)))
                << c.param << " byte " << i;
    }
}

// A BYREF parameter holds the variable's address, so an assembler line of the body writes
// through it into the caller's variable; a constant goes by value.
TEST(ProcedureRuns, ByReferenceParameters) {
    const Lines program = {
        "    Dim Target As Word",
        "    Dim Seen As Word",
        "Proc Poke(ByRef P As Word)",
        "    Seen = P",
        "    @ mov Poke__P, w1",
        "    @ mov #1234, w0",
        "    @ mov w0, [w1]",
        "EndProc",
        "Proc Look(ByRef P As Word)",
        "    Seen = P",
        "EndProc",
        "    Target = 1",
        "    Poke(Target)",
        "    Look(77)",
    };
    const Program_run run(program);
    ASSERT_TRUE(run.ok());
    EXPECT_EQ(run.word("TARGET"), 1234u);
    EXPECT_EQ(run.word("POKE__P"), run.address("TARGET"));
    EXPECT_EQ(run.word("SEEN"), 77u);
}

// Results as operands: in expressions beside a second call while W12 and W13 survive, as an IF
// operand, as an array index; nested calls; a chain of procedures placed one by one; an early
// RETURN; many calls in a loop leave the stack where it started. On every device.
TEST(ProcedureRuns, ResultsAsOperandsOnEveryDevice) {
    const Lines program = {
        "    Dim Sum As Word",
        "    Dim Saved12 As Word",
        "    Dim Saved13 As Word",
        "    Dim Hit As Byte",
        "    Dim Miss As Byte",
        "    Dim Table[6] As Word",
        "    Dim Nested As Word",
        "    Dim Chain As Word",
        "    Dim Small As Word",
        "    Dim Big As Word",
        "    Dim I As Word",
        "    Dim Calls As Word",
        "Proc Twice(A As Word), Word",
        "    Result = A + A",
        "EndProc",
        "Proc Inc1(A As Byte), Byte",
        "    Result = A + 1",
        "EndProc",
        "Proc First(A As Word), Word",
        "    Result = Second(A) + 1",
        "EndProc",
        "Proc Second(A As Word), Word",
        "    Result = Third(A) + 10",
        "EndProc",
        "Proc Third(A As Word), Word",
        "    Result = A + 100",
        "EndProc",
        "Proc Clamp(A As Word), Word",
        "    Result = A",
        "    If A < 50 Then",
        "        Return",
        "    EndIf",
        "    Result = 50",
        "EndProc",
        "    @ mov #0x1111, w12",
        "    @ mov #0x2222, w13",
        "    Sum = Twice(3) + Twice(4)",
        "    @ mov w12, Saved12",
        "    @ mov w13, Saved13",
        "    If Twice(5) = 10 Then Hit = 1",
        "    If Inc1(255) <> 0 Then Miss = 1",
        "    Table[Inc1(2)] = 77",
        "    Nested = Twice(Twice(Inc1(4)))",
        "    Chain = First(5)",
        "    Small = Clamp(20)",
        "    Big = Clamp(80)",
        "    Calls = 0",
        "    For I = 1 To 200",
        "        Calls = Calls + Twice(1)",
        "    Next",
    };
    for (const char* device : {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"}) {
        SCOPED_TRACE(device);
        Lines source = program;
        source.push_back("    Stop");
        const Compiled_run run = compile_and_run(source, device);
        ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
        EXPECT_TRUE(run.errors.empty()) << ::testing::PrintToString(run.errors);
        ASSERT_EQ(run.stop.kind, sim::Stop_kind::self_loop);
        const sim::Machine& m = run.state();
        EXPECT_EQ(m.ram_word("SUM"), 14u);
        EXPECT_EQ(m.ram_word("SAVED12"), 0x1111u);
        EXPECT_EQ(m.ram_word("SAVED13"), 0x2222u);
        EXPECT_EQ(m.ram_byte("HIT"), 1u);
        EXPECT_EQ(m.ram_byte("MISS"), 0u) << "a byte result wraps to 0";
        const std::optional<std::uint32_t> table = m.symbol("TABLE");
        ASSERT_TRUE(table);
        EXPECT_EQ(m.peek_word(static_cast<std::uint16_t>(*table + 6)), 77u);
        EXPECT_EQ(m.peek_word(static_cast<std::uint16_t>(*table + 4)), 0u);
        EXPECT_EQ(m.ram_word("NESTED"), 20u);
        EXPECT_EQ(m.ram_word("CHAIN"), 116u);
        EXPECT_EQ(m.ram_word("SMALL"), 20u);
        EXPECT_EQ(m.ram_word("BIG"), 50u);
        EXPECT_EQ(m.ram_word("CALLS"), 400u);
        EXPECT_EQ(m.w(15), 0x800u) << "the calls leave the stack balanced";
    }
}

} // namespace

namespace {

// A procedure's body numbers its temporaries as any statement does, so it reuses the ones the
// statement around its call still holds: an expression's pending operands, a condition's or a
// SELECT's value, an enclosing FOR loop's end value. Every procedure here needs the first of
// them itself: a three-operand expression's intermediate, a signed operand, a loop's end. A
// loop's end value that is a procedure's result is kept apart from the result variable.
TEST(ProcedureRuns, TemporariesHeldAroundACallKeepTheirValues) {
    const Lines program = {
        "    Dim A As Word",
        "    Dim B As Word",
        "    Dim N As Word",
        "    Dim I As Word",
        "    Dim Dw As Dword",
        "    Dim Table[4] As Word",
        "    Dim Three As Word",
        "    Dim Signed As Word",
        "    Dim Four As Word",
        "    Dim Nested As Word",
        "    Dim Indexed As Word",
        "    Dim Wide As Dword",
        "    Dim Hit As Byte",
        "    Dim Cnt As Word",
        "    Dim Deep As Word",
        "    Dim Sel As Byte",
        "    Dim Wc As Word",
        "    Dim Rc As Word",
        "    Dim Q As Word",
        "    Dim Turns As Word",
        "Proc Tri(X As Word), Word",
        "    Result = X + X + X",
        "EndProc",
        "Proc Neg1(X As Word), Word",
        "    Result = -X + 10",
        "EndProc",
        "Proc TriD(X As Dword), Dword",
        "    Result = X * 65536 + X + X",
        "EndProc",
        "Proc Half(V As Word), Word",
        "    Result = V / 2",
        "EndProc",
        "Proc Inner(K As Word), Word",
        "    Dim J As Word",
        "    Result = 0",
        "    For J = 0 To K + 1",
        "        Result = Result + 1",
        "    Next",
        "EndProc",
        // A loop of its own around a call of a looping procedure: three levels of loop ends.
        "Proc Outer(K As Word), Word",
        "    Dim J As Word",
        "    Result = 0",
        "    For J = 1 To K * 2",
        "        Result = Result + Inner(1)",
        "    Next",
        "EndProc",
        "    A = 5",
        "    B = 7",
        "    N = 5",
        "    Dw = 100000",
        "    Table[2] = 40",
        "    Three = A * 2 + Tri(1)",
        "    Signed = -A + Neg1(1)",
        "    Four = A * 2 + B * 3 + Tri(2)",
        "    Nested = A * 2 + Tri(Tri(1))",
        "    Indexed = A * 2 + Table[Tri(1) - 1]",
        "    Wide = Dw * 2 + TriD(1)",
        "    If A * 2 + Tri(1) = 13 Then Hit = 1",
        "    Cnt = 0",
        "    For I = 0 To N - 1",
        "        Cnt = Cnt + Inner(0)",
        "    Next",
        "    Deep = 0",
        "    For I = 1 To N - 3",
        "        Deep = Deep + Outer(I)",
        "    Next",
        "    Select A + 1",
        "    Case Neg1(6)",
        "        Sel = 1",
        "    Case Tri(2)",
        "        Sel = 2",
        "    Case Else",
        "        Sel = 3",
        "    EndSelect",
        "    Wc = 0",
        "    While A * 2 + Tri(1) > Wc",
        "        Wc = Wc + 1",
        "    Wend",
        "    Rc = 0",
        "    Repeat",
        "        Rc = Rc + 1",
        "    Until A * 2 + Tri(1) = Rc",
        // The end value is the result of a procedure that the body calls again.
        "    Turns = 0",
        "    For I = 0 To Half(N * 2)",
        "        Q = Half(I)",
        "        Turns = Turns + 1",
        "    Next",
        "    Stop",
    };
    const Compiled_run run = compile_and_run(program, "24FJ64GA002");
    ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
    EXPECT_TRUE(run.errors.empty()) << ::testing::PrintToString(run.errors);
    ASSERT_EQ(run.stop.kind, sim::Stop_kind::self_loop);
    const sim::Machine& m = run.state();
    EXPECT_EQ(m.ram_word("THREE"), 13u);
    EXPECT_EQ(m.ram_word("SIGNED"), 4u);
    EXPECT_EQ(m.ram_word("FOUR"), 10u + 21u + 6u);
    EXPECT_EQ(m.ram_word("NESTED"), 10u + 9u);
    EXPECT_EQ(m.ram_word("INDEXED"), 10u + 40u);
    EXPECT_EQ(m.ram_word("WIDE") + 65536u * m.ram_word("WIDEHH"), 200000u + 65536u + 2u);
    EXPECT_EQ(m.ram_byte("HIT"), 1u);
    EXPECT_EQ(m.ram_word("CNT"), 10u);
    // Outer(1) and Outer(2): two and four calls of Inner(1), three turns each.
    EXPECT_EQ(m.ram_word("DEEP"), 6u * 3u);
    EXPECT_EQ(m.ram_byte("SEL"), 2u);
    EXPECT_EQ(m.ram_word("WC"), 13u);
    EXPECT_EQ(m.ram_word("RC"), 13u);
    EXPECT_EQ(m.ram_word("TURNS"), 6u);
    EXPECT_EQ(m.w(15), 0x800u) << "the saved temporaries leave the stack balanced";
}

} // namespace

namespace {

// A String's text up to its terminator, at most limit bytes.
std::string text_at(const sim::Machine& m, const std::string& name, std::size_t limit) {
    const std::optional<std::uint32_t> at = m.symbol(name);
    EXPECT_TRUE(at) << name;
    std::string text;
    for (std::size_t i = 0; at && i < limit; ++i) {
        const std::uint8_t c = m.peek_byte(static_cast<std::uint16_t>(*at + i));
        if (c == 0) break;
        text.push_back(static_cast<char>(c));
    }
    return text;
}

// A one-character or empty text given where a string is meant (a String or byte-array
// parameter, VAL's operand) is that string, copied as a longer text is; in a number's place
// (an assignment to a byte, a Byte or Word parameter) it is still its character's code.
TEST(ProcedureRuns, OneCharacterTextsAreStringsWhereAStringIsMeant) {
    const Lines program = {
        "    Dim Kept As String * 8",
        "    Dim Code As Byte",
        "    Dim CodeW As Word",
        "    Dim B As Byte",
        "    Dim N1 As Word",
        "    Dim N2 As Word",
        "    Dim N3 As Word",
        "    Dim N4 As Word",
        "    Dim V7 As Word",
        "    Dim VE As Word",
        "    Dim VH As Dword",
        "    Dim VX As Word",
        "Proc Keep(S As String * 8)",
        "    Kept = S",
        "EndProc",
        "Proc Size(S As String * 8), Word",
        "    Result = LEN(S)",
        "EndProc",
        "Proc KeepA(A[4] As Byte)",
        "    @ nop",
        "EndProc",
        "Proc KeepE(S As String * 4)",
        "    @ nop",
        "EndProc",
        "Proc KeepH(S As String * 2)",
        "    @ nop",
        "EndProc",
        "Proc TakeB(C As Byte)",
        "    Code = C",
        "EndProc",
        "Proc TakeW(C As Word)",
        "    CodeW = C",
        "EndProc",
        "    Keep(\"abc\")",
        "    Keep(\"x\")",
        "    N1 = Size(\"abcd\")",
        "    N2 = Size(\"q\") + 10",
        "    N3 = Size(\"\") + 10",
        "    N4 = Size(\"\\t\") + 10",
        "    KeepA(\"abc\")",
        "    KeepA(\"m\")",
        "    KeepE(\"abc\")",
        "    KeepE(\"\")",
        // A character above 127 (its code read as a negative byte) is the same byte.
        "    KeepH(\"\xE9\")",
        "    TakeB(\"A\")",
        "    TakeW(\"B\")",
        "    B = \"A\"",
        "    V7 = VAL(\"7\", DEC)",
        "    VE = VAL(\"\", DEC)",
        "    VH = VAL \"A\", HEX",
        "    VX = 1 + VAL(\"5\", DEC) * 2",
        "    Stop",
    };
    for (const char* device : {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"}) {
        SCOPED_TRACE(device);
        const Compiled_run run = compile_and_run(program, device);
        ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
        EXPECT_TRUE(run.errors.empty()) << ::testing::PrintToString(run.errors);
        ASSERT_EQ(run.stop.kind, sim::Stop_kind::self_loop);
        const sim::Machine& m = run.state();
        EXPECT_EQ(text_at(m, "KEEP__S", 9), "x");
        EXPECT_EQ(text_at(m, "KEPT", 9), "x");
        EXPECT_EQ(m.ram_word("N1"), 4u);
        EXPECT_EQ(m.ram_word("N2"), 11u);
        EXPECT_EQ(m.ram_word("N3"), 10u);
        EXPECT_EQ(m.ram_word("N4"), 11u);
        const std::optional<std::uint32_t> array = m.symbol("KEEPA__A");
        ASSERT_TRUE(array);
        EXPECT_EQ(m.peek_byte(static_cast<std::uint16_t>(*array)), 'm');
        EXPECT_EQ(m.peek_byte(static_cast<std::uint16_t>(*array + 1)), 0u);
        EXPECT_EQ(text_at(m, "KEEPE__S", 5), "");
        EXPECT_EQ(text_at(m, "KEEPH__S", 3), "\xE9");
        EXPECT_EQ(m.ram_byte("CODE"), 65u);
        EXPECT_EQ(m.ram_word("CODEW"), 66u);
        EXPECT_EQ(m.ram_byte("B"), 65u);
        EXPECT_EQ(m.ram_word("V7"), 7u);
        EXPECT_EQ(m.ram_word("VE"), 0u);
        EXPECT_EQ(m.ram_word("VH"), 10u);
        EXPECT_EQ(m.ram_word("VX"), 11u);
        EXPECT_EQ(m.w(15), 0x800u);
    }
}

// A number has no string to give a String parameter: the call is refused at its own line with
// the message of an operand of the wrong kind.
TEST(ProcedureRuns, ANumberForAStringParameterIsRefusedAtItsLine) {
    const Lines program = {
        "    Dim W As Word",
        "    Dim F As Float",
        "Proc Keep(S As String * 8)",
        "    @ nop",
        "EndProc",
        "    Keep(W)",
        "    Keep(7)",
        "    Keep(F)",
        "    Stop",
    };
    const Compiled_run run = compile_and_run(program, "24FJ64GA002");
    EXPECT_FALSE(run.built);
    Lines errors;
    for (const std::string& line : run.errors)
        if (line.rfind("Error at", 0) == 0) errors.push_back(line);
    const std::string unsupported = " is an unsupported variable type/value at this position! ***";
    struct Expected {
        int line; // the Device line comes first
        std::string item;
    };
    const Expected expected[] = {{7, "W"}, {8, "7"}, {9, "F"}};
    ASSERT_EQ(errors.size(), std::size(expected)) << ::testing::PrintToString(run.errors);
    for (std::size_t i = 0; i < errors.size(); ++i) {
        EXPECT_EQ(errors[i].rfind("Error at Line [" + std::to_string(expected[i].line) + "]", 0),
                  0u)
            << errors[i];
        EXPECT_NE(errors[i].find("*** " + expected[i].item + unsupported), std::string::npos)
            << errors[i];
    }
}

} // namespace
