/*
 * Checks the lowest layer of the output: how a line is indented and lower-cased, and which branch
 * instruction a condition gives. Each emission runs through a capture helper and the lines it
 * returns are compared with the expected text. Lowering leaves quoted spans and character
 * constants as they are, and the tests approach that rule from whole lines, from lines built of
 * pieces and from the lowering function itself. Lines appear in pass 4 only, which the silence
 * checks cover.
 */
#include "compiler/core/Compile_state.h"
#include "compiler/core/Device_file.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Branches.h"
#include "compiler/emit/Instruction_text.h"
#include "support/Emission_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

// An instruction gets four leading blanks, while a line or directive keeps the layout it came with
// and a label gains a colon. Empty input differs: an empty instruction still writes its four
// blanks, but an empty or blank label writes no line.
TEST(OutputPrimitives, LinesArePass4OnlyIndentedAndLowerCased) {
    emission_symbols();
    EXPECT_EQ(emitted([] { emit_instruction("Mov.w W0,[W4]"); }),
              std::vector<std::string>{"    mov.w w0,[w4]"});
    EXPECT_EQ(emitted([] { emit_instruction(""); }), std::vector<std::string>{"    "});
    EXPECT_EQ(emitted([] { emit_line("    Goto Start"); }),
              std::vector<std::string>{"    goto start"});
    EXPECT_EQ(emitted([] { emit_directive_line(".global Main"); }),
              std::vector<std::string>{".global main"});
    EXPECT_EQ(emitted([] { emit_label("MyLabel"); }), std::vector<std::string>{"mylabel:"});
    EXPECT_EQ(emitted([] { emit_label(" Lead"); }), std::vector<std::string>{" lead:"});
    EXPECT_TRUE(emitted([] { emit_label(""); }).empty());
    EXPECT_TRUE(emitted([] { emit_label(" \t "); }).empty());
    // Only the letters A to Z are lowered; the byte 0xC9 must come through unchanged.
    EXPECT_EQ(emitted([] { emit_line("Mov.b #$FF,W0 ; [X+1] \xC9"); }),
              std::vector<std::string>{"mov.b #$ff,w0 ; [x+1] \xC9"});
    EXPECT_TRUE(silent_before_pass_4([] {
        emit_instruction("Nop");
        emit_line("X");
        emit_directive_line("Y");
        emit_label("Z");
    }));
}

TEST(OutputPrimitives, QuotedTextKeepsItsLetters) {
    emission_symbols();
    EXPECT_EQ(emitted([] { emit_line("    .ascii \"Hello World\"  ; Said HI"); }),
              std::vector<std::string>{"    .ascii \"Hello World\"  ; said hi"});
    // The escaped quotes around HI do not close the span, so Now keeps its capital and only the X
    // after the real closing quote is lowered.
    EXPECT_EQ(emitted([] { emit_line(".ascii \"Say \\\"HI\\\" Now\" X"); }),
              std::vector<std::string>{".ascii \"Say \\\"HI\\\" Now\" x"});
}

TEST(OutputPrimitives, CharacterConstantsKeepTheirCharacter) {
    // Lowering 'Z to 'z would change the value the instruction loads.
    emission_symbols();
    EXPECT_EQ(emitted([] { emit_instruction("Mov.b #'Z,W0"); }),
              std::vector<std::string>{"    mov.b #'Z,w0"});
    EXPECT_EQ(emitted([] { emit_line(".byte 'A', 'B', X"); }),
              std::vector<std::string>{".byte 'A', 'B', x"});
    // An apostrophe protects the character after it wherever it stands, even in a comment, so the
    // T stays a capital.
    EXPECT_EQ(emitted([] { emit_line("Nop ; Don'T"); }), std::vector<std::string>{"nop ; don'T"});
}

// A line laid out from its pieces is lowered as emit_instruction lowers the same text: the
// pieces lowered as they are copied, or, with a quote or an apostrophe anywhere, the whole line
// through the span-aware lowering.
TEST(OutputPrimitives, InstructionFromPiecesLowersAsTheWholeText) {
    emission_symbols();
    const std::vector<std::vector<std::string_view>> cases{
        {"Mov.w ", "V10", "", ",", "W2", ""},
        {"Mov.w ", "W1", ",", "V10", "HH"},
        {"Call ", "___AddSF3"},
        {"Mov.b #", "'Z", ",", "W0"},
        {"Mov.w ", "[W4]", ",", "\"Ab\"", " ; Don'T"},
        {"Mov.w #", "\311AZ@[`{", ",W0"},
        {"Nop"},
        {},
    };
    for (const auto& pieces : cases) {
        std::string joined;
        for (const std::string_view piece : pieces) joined.append(piece);
        // A braced list has its length fixed in the source, so each number of pieces needs a call
        // of its own.
        const auto by_pieces = emitted([&] {
            switch (pieces.size()) {
            case 0:
                emit_instruction_of({});
                break;
            case 1:
                emit_instruction_of({pieces[0]});
                break;
            case 2:
                emit_instruction_of({pieces[0], pieces[1]});
                break;
            case 3:
                emit_instruction_of({pieces[0], pieces[1], pieces[2]});
                break;
            case 4:
                emit_instruction_of({pieces[0], pieces[1], pieces[2], pieces[3]});
                break;
            case 5:
                emit_instruction_of({pieces[0], pieces[1], pieces[2], pieces[3], pieces[4]});
                break;
            // Takes exactly six pieces. A longer case would lose its tail and a new length needs
            // its own branch above.
            default:
                emit_instruction_of(
                    {pieces[0], pieces[1], pieces[2], pieces[3], pieces[4], pieces[5]});
                break;
            }
        });
        EXPECT_EQ(by_pieces, emitted([&] { emit_instruction(joined); })) << joined;
    }
    EXPECT_TRUE(silent_before_pass_4([] { emit_instruction_of({"Mov.w ", "W0", ",", "V1"}); }));
}

// The lowering's edges: a text that ends inside a span or a constant, an escape at the end of
// an open span, an apostrophe that ends the text, letters next to both.
TEST(OutputPrimitives, LoweringAtTheEdgesOfSpansAndConstants) {
    // A constant is an apostrophe, one character and a closing apostrophe if there is one: in 'Z'Z
    // the first Z is kept and the second lowered, and in A''B the second apostrophe is the
    // protected character, so B is lowered. An open quote protects the text to its end. The octal
    // escapes stop after three digits, so the letter that follows stays a letter, where a
    // hexadecimal escape would take an A or B as a further digit.
    const struct {
        const char* text;
        const char* lowered;
    } cases[] = {
        {"", ""},
        {"ABC", "abc"},
        {"X'", "x'"},
        {"'Z", "'Z"},
        {"'ZZ", "'Zz"},
        {"'Z'Z", "'Z'z"},
        {"A''B", "a''b"},
        {"A\"B\\", "a\"B\\"},
        {"A\"B\\\"C\" D", "a\"B\\\"C\" d"},
        {"\"Open SPAN", "\"Open SPAN"},
        {"\"\"X\"Y\"Z", "\"\"x\"Y\"z"},
        {"\311A\177B", "\311a\177b"}, // 0xC9 and DEL are no letters
        // Texts longer than eight letters, with the spans and constants at every place of a
        // group of eight, and letters beside the byte values around 'A' and 'Z'.
        {"MOV.W #0X1234,W0 ; AZ@[`{", "mov.w #0x1234,w0 ; az@[`{"},
        {"ABCDEFGH\"IJ\" KL", "abcdefgh\"IJ\" kl"},
        {"ABCDEFG\"HIJKLMNOP\"Q", "abcdefg\"HIJKLMNOP\"q"},
        {"A'BCDEFGHIJ", "a'Bcdefghij"},
        {"ABCDEFGHIJKLMNO'P'QRSTUVWXYZ", "abcdefghijklmno'P'qrstuvwxyz"},
        {"\301\332\311ABCDEFGH\200Z", "\301\332\311abcdefgh\200z"},
    };
    for (const auto& c : cases) EXPECT_EQ(lower_case_program_text(c.text), c.lowered) << c.text;
}

TEST(Branches, EveryConditionCode) {
    emission_symbols();
    // OA, OB, SA and SB are conditions of the DSP parts only.
    device_name = "33FJ128GP802";
    struct Case {
        std::uint8_t code;
        const char* text;
    };
    // The valid codes form two groups, 0 to 3 and 16 to 31. The first four have their opposites in
    // the second group: 0 with 17, 1 with 16, 2 with 27 and 3 with 26.
    const Case cases[] = {{0, "C"},    {1, "Z"},    {2, "OV"},   {3, "N"},    {16, "NZ"},
                          {17, "NC"},  {18, "GE"},  {19, "GEU"}, {20, "GT"},  {21, "GTU"},
                          {22, "LE"},  {23, "LEU"}, {24, "LT"},  {25, "LTU"}, {26, "NN"},
                          {27, "NOV"}, {28, "OA"},  {29, "OB"},  {30, "SA"},  {31, "SB"}};
    for (const Case& c : cases) {
        const std::vector<std::string> expected =
            program({std::string("Bra ") + c.text + ",_lbl__7"});
        EXPECT_EQ(emitted([&] { emit_bra_cond(c.code, "_lbl__7"); }), expected) << int(c.code);
        expect_assembled(c.text, expected);
    }
    // These are the two ends of the gap between the groups, the first code past the last group and
    // the largest byte. Each must throw rather than write a branch.
    for (int code : {4, 15, 32, 255})
        EXPECT_THROW(emitted([&] { emit_bra_cond(static_cast<std::uint8_t>(code), "x"); }),
                     std::logic_error);
}

// The target is passed through as text, so local labels such as 1f and 1b and the relative $+4
// need no symbol. The last row ties code 1 to the same line that emit_bra_z writes.
TEST(Branches, FixedConditions) {
    emission_symbols();
    check_emissions({
        {"bra", [] { emit_bra("1f"); }, {"Bra 1f"}},
        {"z", [] { emit_bra_z("$+4"); }, {"Bra Z,$+4"}},
        {"nz", [] { emit_bra_nz("1b"); }, {"Bra NZ,1b"}},
        {"ov", [] { emit_bra_ov("L"); }, {"Bra OV,L"}},
        {"nov", [] { emit_bra_nov("L"); }, {"Bra NOV,L"}},
        {"n", [] { emit_bra_n("L"); }, {"Bra N,L"}},
        {"nn", [] { emit_bra_nn("L"); }, {"Bra NN,L"}},
        {"c", [] { emit_bra_c("L"); }, {"Bra C,L"}},
        {"nc", [] { emit_bra_nc("L"); }, {"Bra NC,L"}},
        {"cond 1", [] { emit_bra_cond(1, "$+4"); }, {"Bra Z,$+4"}},
    });
}
