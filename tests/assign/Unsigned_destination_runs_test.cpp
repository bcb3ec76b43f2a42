// A value into an unsigned destination, in whole programs on the three devices: integer, float
// and double expressions into a Byte, a Word and a Dword, whose last operation is a multiply, a
// remainder, a subtraction or a call, from signed and unsigned units alike. A negative value
// gives what C gives: the integer (a real truncated toward zero, and below -2^31 that end) cut
// to the destination's width. From 0 up a real converts as unsigned: from 2^32 up it gives
// $80000000.

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace unsigned_destination_runs {

struct Case {
    const char* expression;
    double value; // exact in the unit's precision
};

// The integers C's conversion gives before the cut.
std::int64_t integer_of(double v) {
    const double t = std::trunc(v);
    if (t < -2147483648.0) return -2147483648LL;
    if (t >= 4294967296.0) return 0x80000000LL;
    return static_cast<std::int64_t>(t);
}

struct Family {
    const char* name;
    std::vector<Case> cases;
};

// S = -10 (SByte), B = 200 (Byte), V = -300 (SWord), L = -70000 (SDword), QV4 = 3 (SWord),
// F = 1.5 (Float), QAF[0] = 4, QAF[1] = 1.5e9 and QAF[2] = -3.75 (Float array), DX = 2.5,
// DS = 7.5 and DQ = 4 (Double), QAD[7] = 4 (Dword array). Psw, Pfl and Pdb give their argument
// back.
const Family families[] = {
    {"integer",
     {{"S * 3", -30},
      {"L * 3", -210000},
      {"S // 3", -1},
      {"L // 9", -7},
      {"B - 300", -100},
      {"V - 1000", -1300},
      {"Psw(-5)", -5},
      {"B + Psw(V)", -100},
      {"-B", -200}}},
    {"float",
     {{"(1.5 - QAF[0]) * QV4", -7.5},
      {"(1.5 - QAD[7]) * QV4", -7.5},
      {"-10 // (4.5 * F)", -3.25},
      {"F * QV4 * -1", -4.5},
      {"(F - B) * 2", -397},
      {"B // 7.5", -2.5},
      {"S // 7.5", -2.5},
      {"F - B", -198.5},
      {"QAF[2] - 1", -4.75},
      {"Pfl(-2.75)", -2.75},
      {"B - Pfl(F)", 198.5},
      {"QAF[2]", -3.75},
      {"F * -3000000000.0", -4.5e9},
      {"QAF[1] * 2", 3e9},
      {"QAF[1] * 4", 6e9}}},
    {"double",
     {{"(1.5 - DQ) * QV4", -7.5},
      {"(DX - QAD[7]) * QV4", -4.5},
      {"(DX - B) * 2", -395},
      {"B // DS", -2.5},
      {"DX - B", -197.5},
      {"Pdb(-2.75)", -2.75},
      {"DX * -2000000000", -5e9},
      {"DQ * 1000000000 - QV4", 3999999997},
      {"DX * 2000000000", 5e9}}},
};

const char* const destinations[] = {"Byte", "Word", "Dword"};

std::string result_name(std::size_t c, int d) {
    return "R" + std::to_string(c) + destinations[d];
}

Lines program(const Family& family) {
    Lines lines = {"    Dim S As SByte",      "    Dim B As Byte",      "    Dim V As SWord",
                   "    Dim L As SDword",     "    Dim QV4 As SWord",   "    Dim F As Float",
                   "    Dim QAF[3] As Float", "    Dim DX As Double",   "    Dim DS As Double",
                   "    Dim DQ As Double",    "    Dim QAD[8] As Dword"};
    for (std::size_t c = 0; c < family.cases.size(); ++c)
        for (int d = 0; d < 3; ++d)
            lines.push_back("    Dim " + result_name(c, d) + " As " + destinations[d]);
    lines.insert(lines.end(), {"Proc Psw(Pa As SWord), SWord", "    Result = Pa", "EndProc",
                               "Proc Pfl(Pa As Float), Float", "    Result = Pa", "EndProc",
                               "Proc Pdb(Pa As Double), Double", "    Result = Pa", "EndProc",
                               "    S = -10 : B = 200 : V = -300 : L = -70000 : QV4 = 3 : F = 1.5",
                               "    QAF[0] = 4.0 : QAF[1] = 1500000000.0 : QAF[2] = -3.75",
                               "    DX = 2.5 : DS = 7.5 : DQ = 4.0 : QAD[7] = 4"});
    for (std::size_t c = 0; c < family.cases.size(); ++c)
        for (int d = 0; d < 3; ++d)
            lines.push_back("    " + result_name(c, d) + " = " + family.cases[c].expression);
    return lines;
}

std::uint32_t read(const Program_run& run, const std::string& name, int d) {
    return d == 0 ? run.byte(name) : d == 1 ? run.word(name) : run.dword(name);
}

} // namespace unsigned_destination_runs

TEST(UnsignedDestinationRuns, ANegativeValueIsCutAsCCutsItOnEveryPath) {
    using namespace unsigned_destination_runs;
    for (const Family& family : families)
        for (const char* device : {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"}) {
            const Program_run run(program(family), device);
            ASSERT_TRUE(run.ok()) << family.name << " on " << device;
            for (std::size_t c = 0; c < family.cases.size(); ++c)
                for (int d = 0; d < 3; ++d) {
                    const std::uint64_t mask = d == 0 ? 0xFF : d == 1 ? 0xFFFF : 0xFFFFFFFF;
                    const std::uint64_t expected =
                        static_cast<std::uint64_t>(integer_of(family.cases[c].value)) & mask;
                    EXPECT_EQ(read(run, result_name(c, d), d), expected)
                        << destinations[d] << " = " << family.cases[c].expression << " on "
                        << device;
                }
        }
}

// A signed or unsigned view of a variable (.SWORD, .LOWSBYTE, .SBYTE, .WORD, .DWORD) gives the
// value that view reads, moved, widened or converted into a wider or real destination and
// worked on in an expression; the variable itself keeps its declared sign for the next
// statement that reads it plainly.
namespace part_view_runs {

struct View_case {
    const char* destination; // name and type
    const char* type;
    const char* statement;
    std::uint32_t bits; // the destination's bytes, low first
};

// W = 65535 (Word), S = -1 (SWord), B = 200 (Byte), L = -2 (SDword), U = $FFFF0000 (Dword),
// X = B.SBYTE (Double), F = 1.5 (Float). A part's own byte or word (U.HIGHSWORD, W.SBYTE1)
// takes the view's sign too.
const View_case cases[] = {
    {"D1", "SDword", "W.SWORD", 0xFFFFFFFF},        // -1
    {"D2", "SDword", "W.SWORD + 1", 0},             // -1 + 1
    {"D3", "SDword", "W.LOWSBYTE * 3", 0xFFFFFFFD}, // -3
    {"F1", "Float", "W.SWORD", 0xBF800000},         // -1.0
    {"D4", "SDword", "B.SBYTE + W", 65479},         // -56 + 65535
    {"D5", "SDword", "S.WORD", 65535},
    {"D6", "Dword", "L.DWORD", 0xFFFFFFFE},
    {"D7", "SDword", "W", 65535},          // after the signed views of W above
    {"F2", "Float", "S.WORD", 0x477FFF00}, // 65535.0
    {"D8", "SDword", "W.SWORD * 3", 0xFFFFFFFD},
    {"D9", "SDword", "W.SWORD - 1", 0xFFFFFFFE},
    {"D10", "SDword", "B.SBYTE", 0xFFFFFFC8}, // -56
    {"D11", "SDword", "-W.SWORD", 1},
    {"D12", "SDword", "~B.SBYTE", 55},
    {"D13", "SDword", "U.HIGHSWORD", 0xFFFFFFFF},
    {"D14", "SDword", "U.HIGHSWORD + 1", 0},
    {"D15", "SDword", "W.SBYTE1", 0xFFFFFFFF},
    {"D16", "SDword", "X", 0xFFFFFFC8},
    {"F3", "Float", "W.SWORD + 1.5", 0x3F000000}, // 0.5
    {"F4", "Float", "B.SBYTE", 0xC2600000},       // -56.0
    {"D17", "SDword", "B.SBYTE / 2", 0xFFFFFFE4}, // -28
    {"D18", "SDword", "B.SBYTE * 2", 0xFFFFFF90}, // -112
    {"D19", "SDword", "B.SBYTE - S", 0xFFFFFFC9}, // -55
    {"D20", "SDword", "W.LOWSBYTE + B.SBYTE", 0xFFFFFFC7},
    {"D21", "SDword", "-B.SBYTE", 56},
    {"D22", "SDword", "B.SBYTE * B.SBYTE", 3136},
    // The variable read plainly and through a view in one expression: each by its own sign.
    {"D23", "SDword", "W + W.SWORD", 65534},
    {"D24", "SDword", "W / W.SWORD", 0xFFFF0001}, // -65535
    {"D25", "SDword", "W.SWORD / W", 0},
    // Unsigned views of signed variables, and a signed view of a word's high byte.
    {"D26", "SDword", "S.WORD * 1", 65535},
    {"D27", "SDword", "S.WORD / 3", 21845},
    {"D28", "SDword", "S.LOWBYTE * 2", 510},
    {"D29", "SDword", "W.SBYTE1 * 3", 0xFFFFFFFD},
    {"D30", "SDword", "W / W.SBYTE1", 0xFFFF0001},
    {"F5", "Float", "W.SBYTE1 + F", 0x3F000000}, // 0.5
    // Elements stored from views (before the cases), and the float functions' arguments: each
    // by the view's sign, a part's own word or byte too.
    {"D31", "Dword", "AW[1]", 65480},      // B.SBYTE, -56, as a word
    {"D32", "Dword", "AD[1]", 0xFFFFFFFF}, // W.SWORD
    {"F6", "Float", "AF[1]", 0xBF800000},  // W.SWORD, -1.0
    {"F7", "Float", "Floor(U.HIGHSWORD)", 0xBF800000},
    {"F8", "Float", "Floor(W.SBYTE1)", 0xBF800000},
    {"F9", "Float", "Floor(S.WORD)", 0x477FFF00}, // 65535.0
    {"D33", "Dword", "AW[B.SBYTE + 57]", 65480},  // an index from a view: element 1
    // Dwords written through their signed view (before the cases) from a float or a double of
    // 3e9: each converts as into an SDword, which stops at 2^31 - 1.
    {"D34", "Dword", "VL", 0x7FFFFFFF},
    {"D35", "Dword", "VD", 0x7FFFFFFF},
    {"D36", "Dword", "VE", 0x7FFFFFFF},
    {"D37", "Dword", "VG", 0x7FFFFFFF},
    // 3e9 from float elements through unsigned views of signed variables (before the cases):
    // each converts as into a Word or a Dword, which holds it.
    {"D38", "Dword", "VW", 0x5E00},
    {"D39", "Dword", "VS", 0xB2D05E00},
    // Written through pointers (before the cases) from signed views and signed elements: each
    // widened by its own sign, as a signed variable is.
    {"D40", "Dword", "PV32", 0xFFFFFFFF}, // W.SWORD
    {"D41", "Dword", "PV16", 0xFFC8},     // B.SBYTE
    {"D42", "Dword", "PE32", 0xFFFFFFFE}, // ASB[1]
    {"D43", "Dword", "PW32", 0xFFFFFFFD}, // ASW[K]
    // A signed destination takes a float's or a double's product by its own sign too.
    {"D44", "SDword", "FP * 1", 0x7FFFFFFF},
    {"D45", "SDword", "XP * 1", 0x7FFFFFFF},
    // A negated real written through a view (before the cases) converts by the view's sign:
    // 3e9 stops at 2^31 - 1 through a signed view and is held through an unsigned one.
    {"D46", "Dword", "NQ", 0x7FFFFFFF},
    {"D47", "Dword", "NR", 0x7FFFFFFF},
    {"D48", "Dword", "NT", 0xB2D05E00},
    // A negated or complemented view written through a pointer (before the cases) is widened
    // by the view's sign.
    {"D49", "Dword", "PQ16", 56},     // -B.SBYTE, -(-56)
    {"D50", "Dword", "PQ32", 0},      // ~W.SWORD, ~(-1)
    {"D51", "Dword", "PS16", 0xFF01}, // -S.LOWBYTE, -255
};

// Views read by conditions and a loop, and loops started through views: each leaves its flag at
// the value given.
const char* const statements[] = {
    "If W.SWORD < 0 Then C1 = 1",
    "If B.SBYTE < S Then C2 = 1",
    "If S.WORD > 1000 Then C3 = 1",
    "If B.SBYTE < 0 Then C4 = 1",
    "If W.SWORD = -1 Then C5 = 1",
    "If L.DWORD > 100 Then C6 = 1",
    "If S.WORD > L Then C7 = 1",
    "If S.LOWBYTE > F Then C8 = 1",
    "If W.SBYTE1 < 0 Then C10 = 1",
    "If X = B.SBYTE Then C11 = 1", // a double against a view of an unsigned byte
    "For I = W.SWORD To 0",
    "    C9 = C9 + 1",
    "Next",
    // A loop's start worked out into a view from 3e9: converted as into the view's own type.
    "For C14.SDWORD = FP * 1 To 0 Step -1",
    "    Break",
    "Next",
    "For C15.DWORD = FP * 1 To 0 Step -1",
    "    Break",
    "Next",
    // Last, as they change B and W: a view exchanged with a wider variable gives its own value.
    "SWAP B.SBYTE, C12",
    "SWAP W.SWORD, C13",
};
const struct {
    const char* name;
    std::uint32_t value;
} flags[] = {{"C1", 1},           {"C2", 1},           {"C3", 1},          {"C4", 1},
             {"C5", 1},           {"C6", 1},           {"C7", 1},          {"C8", 1},
             {"C9", 2},           {"C10", 1},          {"C11", 1},         {"C12", 0xFFFFFFC8},
             {"C13", 0xFFFFFFFF}, {"C14", 0x7FFFFFFF}, {"C15", 0xB2D05E00}};

TEST(PartViewRuns, AViewGivesItsOwnSignAndLeavesTheVariablesAlone) {
    Lines program = {
        "Dim W As Word",      "Dim S As SWord",    "Dim B As Byte",       "Dim L As SDword",
        "Dim U As Dword",     "Dim X As Double",   "Dim C1 As Dword",     "Dim C2 As Dword",
        "Dim C3 As Dword",    "Dim C4 As Dword",   "Dim C5 As Dword",     "Dim C6 As Dword",
        "Dim C7 As Dword",    "Dim C8 As Dword",   "Dim C9 As Dword",     "Dim C10 As Dword",
        "Dim C11 As Dword",   "Dim C12 As Dword",  "Dim C13 As Dword",    "Dim I As SDword",
        "Dim F As Float",     "Dim AW[2] As Word", "Dim AD[2] As Dword",  "Dim AF[2] As Float",
        "Dim FP As Float",    "Dim XP As Double",  "Dim VL As Dword",     "Dim VD As Dword",
        "Dim VE As Dword",    "Dim VG As Dword",   "Dim VW As SWord",     "Dim VS As SDword",
        "Dim AG[2] As Float", "Dim K As Byte",     "Dim ASB[2] As SByte", "Dim ASW[2] As SWord",
        "Dim PV32 As Dword",  "Dim PV16 As Word",  "Dim PE32 As Dword",   "Dim PW32 As Dword",
        "Dim P As Word",      "Dim C14 As Dword",  "Dim C15 As SDword",   "Dim XM As Double",
        "Dim FQ As Float",    "Dim NQ As Dword",   "Dim NR As Dword",     "Dim NT As SDword",
        "Dim PQ16 As Word",   "Dim PQ32 As Dword", "Dim PS16 As Word"};
    for (const View_case& c : cases)
        program.push_back(std::string("Dim ") + c.destination + " As " + c.type);
    program.insert(program.end(),
                   {"W = 65535", "S = -1", "B = 200", "L = -2", "U = $FFFF0000", "X = B.SBYTE",
                    "F = 1.5", "AW[1] = B.SBYTE", "AD[1] = W.SWORD", "AF[1] = W.SWORD",
                    "FP = 3000000000.0", "XP = 3000000000.0", "VL.SDWORD = FP", "VD.SDWORD = XP",
                    "VE.SDWORD = FP * 1", "VG.SDWORD = XP * 1"});
    program.insert(program.end(),
                   {"K = 1", "AG[1] = 3000000000.0", "VW.WORD = AG[1]", "VS.DWORD = AG[K]",
                    "ASB[1] = -2", "ASW[1] = -3", "P = VarPtr(PV32)", "Ptr32(P) = W.SWORD",
                    "P = VarPtr(PV16)", "Ptr16(P) = B.SBYTE", "P = VarPtr(PE32)",
                    "Ptr32(P) = ASB[1]", "P = VarPtr(PW32)", "Ptr32(P) = ASW[K]"});
    program.insert(program.end(), {"XM = -3000000000.0", "FQ = -3000000000.0", "NQ.SDWORD = -XM",
                                   "NR.SDWORD = -FQ", "NT.DWORD = -XM", "P = VarPtr(PQ16)",
                                   "Ptr16(P) = -B.SBYTE", "P = VarPtr(PQ32)", "Ptr32(P) = ~W.SWORD",
                                   "P = VarPtr(PS16)", "Ptr16(P) = -S.LOWBYTE"});
    for (const View_case& c : cases)
        program.push_back(std::string(c.destination) + " = " + c.statement);
    program.insert(program.end(), std::begin(statements), std::end(statements));
    for (const char* device : {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"}) {
        const Program_run run(program, device);
        ASSERT_TRUE(run.ok()) << device;
        for (const View_case& c : cases)
            EXPECT_EQ(run.dword(c.destination), c.bits)
                << c.destination << " = " << c.statement << " on " << device;
        for (const auto& flag : flags)
            EXPECT_EQ(run.dword(flag.name), flag.value) << flag.name << " on " << device;
    }
}

} // namespace part_view_runs
