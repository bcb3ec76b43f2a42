/*
 * Checks the assembly text that the register-load, wide-move, widening, conversion and code-memory
 * emitters produce for 16-bit PIC operands. Tests that use named variables first call
 * wide_symbols, which fills the global symbol table and leaves the compiler in pass 4. Each table
 * row then pairs one emitter call with the exact lines it must append. The symbol table, pass
 * number, device type, scan position and message list are shared globals, so a test has to set the
 * ones it depends on before it calls an emitter. Overlapping copies are also executed to check
 * register values, and the conversions are repeated in pass 2, where just the library request may
 * remain.
 */
#include "compiler/core/Compile_state.h"
#include "compiler/core/Device_file.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/emit/Code_memory_reads.h"
#include "compiler/emit/Register_loads.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/emit/Widenings.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Label_management.h"
#include "compiler/symbols/Symbol_table.h"
#include "support/Emission_fixture.h"
#include "support/Run_generated.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

namespace {

// The emission operands plus signed ones: SB byte, SW word, SD dword, SQ double at 0x900 on.
void wide_symbols() {
    // Has to run as well, because the tables below also use operands that are not added here, such
    // as B1, WV, DV, QV, FARB and FD.
    emission_symbols();
    // The variables are entered as in pass 1 and the emitters then run as in pass 4, so the pass
    // number is switched around the additions.
    current_pass = 1;
    // The trailing true marks a variable as signed; FV is added without it. Everything wider than
    // a byte starts at an even address, which word instructions require, and no ranges overlap: SD
    // fills 0x904 to 0x907 and SQ fills 0x910 to 0x917.
    add_test_variable("SB", type_byte, 0x900, true);
    add_test_variable("SW", type_word, 0x902, true);
    add_test_variable("SD", type_dword, 0x904, true);
    add_test_variable("SQ", type_qword, 0x910, true);
    add_test_variable("FV", type_float, 0x920);
    // Callers rely on returning in pass 4. In pass 2 the conversions append no lines at all, as
    // their own test shows, so expected listings could not match there.
    current_pass = 4;
}

} // namespace

// Covers byte-to-word extension by itself and combined with fetching the byte, where the route
// depends on which register is the target.
TEST(RegisterLoads, ExtensionsAndByteLoads) {
    wide_symbols();
    // Ze and Se can only write a register, so an indirect target is reached through W0. A RAM byte
    // bound for W3 uses W3 first as the pointer and then as the result, which leaves W0 alone,
    // while the via-W0 forms use the shorter WREG load and overwrite W0. For the high byte of the
    // target itself, a shift brings the byte down before extension: W1 = 0x8034 becomes 0x0080 and
    // then 0xFF80. A byte already in place needs just the extension.
    check_emissions({
        {"ze registers", [] { emit_ze_reg("WREG1", "WREG2"); }, {"Ze W1,W2"}},
        {"se indirect", [] { emit_se_reg("[W1]", "WREG2"); }, {"Se [W1],W2"}},
        {"ze to indirect through W0",
         [] { emit_ze_reg("WREG1", "[W2++]"); },
         {"Ze W1,W0", "Mov.w W0,[W2++]"}},
        {"RAM byte into W3",
         [] { load_byte_to_wreg_ze("B1", "WREG3"); },
         {"Mov.w #B1,W3", "Mov.b [W3],W3", "Ze W3,W3"}},
        {"indirect into W4",
         [] { load_byte_to_wreg_se("[W2++]", "WREG4"); },
         {"Mov.b [W2++],W4", "Se W4,W4"}},
        {"already there", [] { load_byte_to_wreg_ze("WREG5", "WREG5"); }, {"Ze W5,W5"}},
        {"register to register",
         [] { load_byte_to_wreg_ze("WREG1", "WREG5"); },
         {"Mov.b W1,W5", "Ze W5,W5"}},
        {"the target's own high byte",
         [] { load_byte_to_wreg_se("WREG1H", "WREG1"); },
         {"Lsr.w W1,#8,W1", "Se W1,W1"}},
        {"into W0", [] { load_byte_to_wreg_ze("B1", "WREG0"); }, {"Mov.b B1,WREG", "Ze W0,W0"}},
        {"into W15",
         [] { load_byte_to_wreg_ze("WREG1", "WREG15"); },
         {"Mov.w #WREG1,W15", "Mov.b [W15],W15", "Ze W15,W15"}},
        {"via W0",
         [] { move_byte_to_wreg_ze_via_w0("B1", "WREG3"); },
         {"Mov.b B1,WREG", "Ze W0,W3"}},
        {"via W0 from W0", [] { move_byte_to_wreg_se_via_w0("WREG0", "WREG3"); }, {"Se W0,W3"}},
        {"via W0 itself", [] { move_byte_to_wreg_ze_via_w0("WREG3", "WREG3"); }, {"Ze W3,W3"}},
    });
}

// Covers two-word and four-word copies and the narrowing of a dword to a word, byte or bit.
TEST(WideMoves, Copies) {
    wide_symbols();
    // Each H on a name moves one byte up, so DVHH is the high word of DV and QVHHHHHH the top word
    // of QV. Mov.d needs an even register on its register side, hence W2 gets one Mov.d and W3 two
    // Mov.w. A narrowed [W1++] source still has its high word read, into the free word at [W15],
    // so that W1 advances by the full four bytes. Signed widening spreads bit 15 with Asr: for SD
    // = -2, W0 is 0xFFFE and W1, W2 and W3 are all 0xFFFF.
    check_emissions({
        {"pair to aligned pair", [] { move_float_to_float("WREG0", "WREG2"); }, {"Mov.d W0,W2"}},
        {"pair to odd pair",
         [] { move_float_to_float("WREG0", "WREG3"); },
         {"Mov.w W0,W3", "Mov.w W1,W4"}},
        {"variable to registers",
         [] { move_float_to_float("FV", "WREG4"); },
         {"Mov.w FV,W4", "Mov.w FVHH,W5"}},
        {"registers to variable",
         [] { move_float_to_float("WREG4", "FV"); },
         {"Mov.w W4,FV", "Mov.w W5,FVHH"}},
        {"indirect to pair", [] { move_dword_to_dword("[W1++]", "WREG2"); }, {"Mov.d [W1++],W2"}},
        {"indirect to odd-but-even pair",
         [] { move_dword_to_dword("[W1++]", "WREG3"); },
         {"Mov.w [W1++],W3", "Mov.w [W1++],W4"}},
        {"indirect to variable",
         [] { move_dword_to_dword("[W1++]", "DV"); },
         {"Mov.w [W1++],W0", "Mov.w W0,DV", "Mov.w [W1++],W0", "Mov.w W0,DVHH"}},
        {"indirect to indirect",
         [] { move_dword_to_dword("[W1++]", "[W2++]"); },
         {"Mov.w [W1++],[W2++]", "Mov.w [W1++],[W2++]"}},
        {"pair to indirect", [] { move_dword_to_dword("WREG4", "[W2++]"); }, {"Mov.d W4,[W2++]"}},
        {"variable to variable",
         [] { move_dword_to_dword("DV", "SD"); },
         {"Mov.w DV,W0", "Mov.w W0,SD", "Mov.w DVHH,W0", "Mov.w W0,SDHH"}},
        {"itself", [] { move_dword_to_dword("DV", "DV"); }, {}},
        {"pair one register up: the high word first",
         [] { move_dword_to_dword("WREG0", "WREG1"); },
         {"Mov.w W1,W2", "Mov.w W0,W1"}},
        {"pair one register down: the low word first",
         [] { move_dword_to_dword("WREG1", "WREG0"); },
         {"Mov.w W1,W0", "Mov.w W2,W1"}},
        {"double one pair up: the high pair first",
         [] { move_double_to_double("WREG0", "WREG2"); },
         {"Mov.d W2,W4", "Mov.d W0,W2"}},
        {"double registers",
         [] { move_double_to_double("WREG0", "WREG4"); },
         {"Mov.d W0,W4", "Mov.d W2,W6"}},
        {"double odd registers",
         [] { move_double_to_double("WREG0", "WREG5"); },
         {"Mov.w W0,W5", "Mov.w W1,W6", "Mov.w W2,W7", "Mov.w W3,W8"}},
        {"double to variable",
         [] { move_double_to_double("WREG0", "QV"); },
         {"Mov.w W0,QV", "Mov.w W1,QVHH", "Mov.w W2,QVHHHH", "Mov.w W3,QVHHHHHH"}},
        {"double indirect to pairs",
         [] { move_double_to_double("[W1++]", "WREG4"); },
         {"Mov.d [W1++],W4", "Mov.d [W1++],W6"}},
        {"low byte of indirect dword",
         [] { move_dword_to_byte_in_w0("[W1++]"); },
         {"Mov.w [W1++],W0", "Mov.w [W1++],[W15]"}},
        {"low word of indirect dword",
         [] { move_dword_to_word("[W1++]", "WV"); },
         {"Mov.w [W1++],W0", "Mov.w W0,WV", "Mov.w [W1++],[W15]"}},
        {"low byte", [] { move_dword_to_byte("DV", "B1"); }, {"Mov.b DV,WREG", "Mov.b WREG,B1"}},
        {"bit of indirect dword",
         [] { move_dword_to_bit("[W1++]", "B1", 2); },
         {"Mov.w [W1++],W0", "Bset.b B1,#2", "Btss.w W0,#0", "Bclr.b B1,#2", "Mov.w [W1++],[W15]"}},
        {"unsigned dword to qword",
         [] { move_dword_to_qword("DV", "QV", false); },
         {"Mov.w DV,W0", "Mov.w W0,QV", "Mov.w DVHH,W0", "Mov.w W0,QVHH", "Clr.w QVHHHH",
          "Clr.w QVHHHHHH"}},
        {"signed dword to qword",
         [] { move_dword_to_qword("SD", "QV", true); },
         {"Mov.w SD,W0", "Mov.w SDHH,W1", "Asr.w W1,#15,W2", "Mov.w W2,W3", "Mov.w W0,QV",
          "Mov.w W1,QVHH", "Mov.w W2,QVHHHH", "Mov.w W3,QVHHHHHH"}},
        {"signed dword to qword registers",
         [] { move_dword_to_qword("SD", "WREG4", true); },
         {"Mov.w SD,W4", "Mov.w SDHH,W5", "Asr.w W5,#15,W6", "Mov.w W6,W7"}},
    });
}

// Runs the overlapping copies instead of comparing text, so it is the register contents that prove
// the order of the moves.
TEST(WideMoves, OverlappingRegisterCopiesKeepEveryWord) {
    // Source W0:W1 and target W1:W2 share W1. Moving the low word first would put 0x1111 over the
    // 0x2222 in W1 before it was read, and W2 would then receive 0x1111 too.
    const auto up = run_generated({}, [] { move_dword_to_dword("WREG0", "WREG1"); },
                                  {{"W0", 0x1111}, {"W1", 0x2222}});
    EXPECT_EQ(up->read("W1"), 0x1111u);
    EXPECT_EQ(up->read("W2"), 0x2222u);
    // The same overlap one pair wide: W2:W3 is both the upper half of the source and the lower
    // half of the target. Copying the low pair first would leave 1, 2, 1, 2 in W2 to W5 instead of
    // 1, 2, 3, 4.
    const auto pairs = run_generated({}, [] { move_double_to_double("WREG0", "WREG2"); },
                                     {{"W0", 1}, {"W1", 2}, {"W2", 3}, {"W3", 4}});
    EXPECT_EQ(pairs->read("W2"), 1u);
    EXPECT_EQ(pairs->read("W3"), 2u);
    EXPECT_EQ(pairs->read("W4"), 3u);
    EXPECT_EQ(pairs->read("W5"), 4u);
}

// Checks which runtime routine each conversion selects, how operands and results travel through
// the W registers, and that the routine is requested from the library.
TEST(WideMoves, ConversionsCallTheirRoutine) {
    struct Case {
        const char* name;
        // Called twice, once in pass 4 and once in pass 2, so it must not depend on state left by
        // its first run.
        std::function<void()> call;
        // Serves both as the key for the library request and as the target of the Call line, so
        // the spelling has to match exactly, underscores included.
        const char* routine;
        // The full expected listing. An empty list relaxes the check: the Call to the routine must
        // then appear somewhere among the emitted lines.
        std::vector<std::string> lines;
    };
    // A float travels in W0:W1, both into a routine and out of it. Narrow integer targets share
    // the 32-bit routines and store just the part they need, so a float to SW calls ___fixsfsi and
    // keeps W0. A qword target also starts from the 32-bit result: the signed form fills the upper
    // words from bit 15 of W1, the unsigned form clears them. A bit source is first turned into 0
    // or 1 in W0 and then converted as an unsigned byte.
    const std::vector<Case> cases = {
        {"signed dword to float",
         [] { convert_dword_to_float("SD", "FV", true); },
         "___floatsisf",
         {"Mov.w SD,W0", "Mov.w SDHH,W1", "Call ___floatsisf", "Mov.w W0,FV", "Mov.w W1,FVHH"}},
        {"unsigned dword to float",
         [] { convert_dword_to_float("DV", "FV", false); },
         "___floatuisf",
         {}},
        {"unsigned dword to double",
         [] { convert_dword_to_double("DV", "QV", false); },
         "__u32_Double_",
         {}},
        {"signed dword to double",
         [] { convert_dword_to_double("SD", "QV", true); },
         "___floatsidf",
         {}},
        {"float to signed word",
         [] { convert_float_to_word_by_sign("FV", "SW", true); },
         "___fixsfsi",
         {"Mov.w FV,W0", "Mov.w FVHH,W1", "Call ___fixsfsi", "Mov.w W0,SW"}},
        {"float to unsigned byte",
         [] { convert_float_to_byte_by_sign("FV", "B1", false); },
         "___fixunssfsi",
         {}},
        {"float to bit", [] { convert_float_to_bit("FV", "SB", 1); }, "___fixunssfsi", {}},
        {"float to wreg",
         [] { convert_float_to_wreg_signed("FV"); },
         "___fixsfsi",
         {"Mov.w FV,W0", "Mov.w FVHH,W1", "Call ___fixsfsi"}},
        {"float to double", [] { convert_float_to_double("FV", "QV"); }, "___extendsfdf2", {}},
        {"double to float", [] { convert_double_to_float("QV", "FV"); }, "___truncdfsf2", {}},
        {"double to signed dword",
         [] { convert_double_to_dword_by_sign("QV", "SD", true); },
         "___fixdfsi",
         {}},
        {"double to unsigned word",
         [] { convert_double_to_word_by_sign("QV", "WV", false); },
         "___fixunsdfsi",
         {}},
        {"double to bit", [] { convert_double_to_bit("QV", "B1", 0); }, "___fixunsdfsi", {}},
        {"signed float to signed qword",
         [] { convert_float_to_qword_by_sign("FV", "SQ", true); },
         "___fixsfsi",
         {"Mov.w FV,W0", "Mov.w FVHH,W1", "Call ___fixsfsi", "Asr.w W1,#15,W2", "Mov.w W2,W3",
          "Mov.w W0,SQ", "Mov.w W1,SQHH", "Mov.w W2,SQHHHH", "Mov.w W3,SQHHHHHH"}},
        {"float to unsigned qword",
         [] { convert_float_to_qword_by_sign("FV", "QV", false); },
         "___fixunssfsi",
         {"Mov.w FV,W0", "Mov.w FVHH,W1", "Call ___fixunssfsi", "Mov.w W0,QV", "Mov.w W1,QVHH",
          "Clr.w QVHHHH", "Clr.w QVHHHHHH"}},
        {"byte to float",
         [] { convert_byte_to_float("B1", "FV", false); },
         "__u08_Float32_",
         {"Mov.b B1,WREG", "Call __u08_Float32_", "Mov.w W0,FV", "Mov.w W1,FVHH"}},
        {"signed byte to float",
         [] { convert_byte_to_float("SB", "FV", true); },
         "__s08_Float32_",
         {}},
        {"word to float", [] { convert_word_to_float("WV", "FV", false); }, "__u16_Float32_", {}},
        {"signed word to double",
         [] { convert_word_to_double("SW", "QV", true); },
         "__s16_Double_",
         {}},
        {"byte to double", [] { convert_byte_to_double("B1", "QV", false); }, "__u08_Double_", {}},
        {"bit to float",
         [] { convert_bit_to_float("B1", 3, "FV"); },
         "__u08_Float32_",
         {"Clr.b WREG0", "Btsc.b B1,#3", "Mov.b #1,W0", "Call __u08_Float32_", "Mov.w W0,FV",
          "Mov.w W1,FVHH"}},
        {"bit to double", [] { convert_bit_to_double("B1", 3, "QV"); }, "__u08_Double_", {}},
        {"immediate to float",
         [] { load_immediate_to_float("Start", "FV"); },
         "__u16_Float32_",
         {"Mov.w #Start,W0", "Call __u16_Float32_", "Mov.w W0,FV", "Mov.w W1,FVHH"}},
        {"immediate to double",
         [] { load_immediate_to_double("Start", "QV"); },
         "__u16_Double_",
         {}},
        // The signed conversions keep the sign the value holds: an unsigned one converts as
        // unsigned, a signed one and a W register's signed value with the sign.
        {"signed conversion of an unsigned word",
         [] { convert_word_to_float_signed("WV", "FV", false); },
         "__u16_Float32_",
         {"Mov.w WV,W0", "Call __u16_Float32_", "Mov.w W0,FV", "Mov.w W1,FVHH"}},
        {"signed conversion of a signed word",
         [] { convert_word_to_float_signed("SW", "FV", true); },
         "__s16_Float32_",
         {}},
        {"signed conversion of a word register",
         [] { convert_word_to_float_signed("WREG2", "FV", true); },
         "__s16_Float32_",
         {}},
        {"signed float to a register",
         [] { convert_float_to_byte_signed("FV", "WREG0", false); },
         "___fixsfsi",
         {}},
        {"signed float to a signed byte",
         [] { convert_float_to_byte_signed("FV", "SB", true); },
         "___fixsfsi",
         {}},
        // An unsigned variable takes what every value into it takes, from a signed unit too.
        {"signed float to an unsigned byte",
         [] { convert_float_to_byte_signed("FV", "B1", false); },
         "___fixunssfsi",
         {}},
        {"signed conversion of an unsigned dword to float",
         [] { convert_dword_to_float_signed("DV", "FV", false); },
         "___floatuisf",
         {}},
        {"signed conversion of a signed dword to float",
         [] { convert_dword_to_float_signed("SD", "FV", true); },
         "___floatsisf",
         {}},
        {"signed double to a signed word",
         [] { convert_double_to_word_signed("QV", "SW", true); },
         "___fixdfsi",
         {}},
        {"signed double to an unsigned word",
         [] { convert_double_to_word_signed("QV", "WV", false); },
         "___fixunsdfsi",
         {}},
        {"signed conversion of an unsigned byte to double",
         [] { convert_byte_to_double_signed("B1", "QV", false); },
         "__u08_Double_",
         {}},
        {"signed conversion of a signed byte to double",
         [] { convert_byte_to_double_signed("SB", "QV", true); },
         "__s08_Double_",
         {}},
        {"signed conversion of an unsigned dword to double",
         [] { convert_dword_to_double_signed("DV", "QV", false); },
         "__u32_Double_",
         {}},
        {"signed conversion of a dword register pair to double",
         [] { convert_dword_to_double_signed("WREG2", "QV", true); },
         "___floatsidf",
         {}},
    };
    for (const Case& c : cases) {
        // Repeated for each case because the second half of the loop leaves the compiler in pass
        // 2; this brings it back to pass 4.
        wide_symbols();
        const std::vector<std::string> lines = emitted(c.call);
        // Checked for each case, with or without a listing, since a Call line without the request
        // would name a routine the library was never asked for.
        EXPECT_TRUE(is_library_routine_required(c.routine)) << c.name;
        if (!c.lines.empty()) {
            EXPECT_EQ(lines, program(c.lines)) << c.name;
            expect_assembled(c.name, program(c.lines));
        }
        if (c.lines.empty()) {
            // program() gives the bare call text the same form as the emitted lines, and its
            // single element is compared as a whole line, so a routine whose name merely contains
            // this one does not match.
            EXPECT_NE(std::find(lines.begin(), lines.end(),
                                program({std::string("Call ") + c.routine})[0]),
                      lines.end())
                << c.name;
        }
        // The request is made in every pass, so that passes 2 and 3 see the same library.
        clear_routine_required_flags();
        // Emptied so that the last check sees just what the pass 2 call appends.
        asm_lines.clear();
        // Pass 2 stands for the passes that produce no text: the routine must still be requested
        // while nothing is emitted.
        current_pass = 2;
        c.call();
        EXPECT_TRUE(is_library_routine_required(c.routine)) << c.name;
        EXPECT_TRUE(asm_lines.empty()) << c.name;
    }
}

// Covers moves from a bit, byte or word into something wider, where the upper part has to be
// filled with zeros or with the sign.
TEST(Widenings, BytesWordsAndBits) {
    wide_symbols();
    // Bit rows use two patterns. Where the source is not W0 and is directly addressable, W0 can be
    // cleared first and set to 1 if the bit is set. When the bit is in W0 itself, clearing first
    // would destroy it, and a far operand needs W0 for its address, so those rows test first and
    // branch. Other targets get shift and mask: bit 3 of 0x0A is 0x0A >> 3 = 1, and 1 & 1 = 1. Bit
    // 0 needs no shift. Clr.w writes zeros to memory, while Mov.w #0 does so for registers.
    check_emissions({
        {"word from W1 into aligned pair",
         [] {
             // In the braces the source's sign comes first and the target's second. Multiplying by
             // 1 yields a 32-bit product in W2:W3, so one instruction copies the word and zeroes
             // the high half.
             move_word_to_dword("WREG1", "WREG2", {false, false});
         },
         {"mul.uu W1,#1,W2"}},
        {"word from W1 into odd pair",
         [] {
             // W3 is odd and cannot start a product pair, so the copy and the zero take separate
             // moves.
             move_word_to_dword("WREG1", "WREG3", {false, false});
         },
         {"Mov.w W1,W3", "Mov.w #0,W4"}},
        {"word into RAM dword",
         [] {
             // RAM to RAM has no direct move, so the low word passes through W0; the high word can
             // be cleared in place.
             move_word_to_dword("WV", "DV", {false, false});
         },
         {"Mov.w WV,W0", "Mov.w W0,DV", "Clr.w DVHH"}},
        {"signed word into RAM dword",
         [] {
             // The arithmetic shift by 15 leaves nothing but copies of the sign bit: 0x8000 gives
             // a high word of 0xFFFF and 0x7FFF gives 0.
             move_word_to_dword("SW", "DV", {true, false});
         },
         {"Mov.w SW,W0", "Asr.w W0,#15,W1", "Mov.w W0,DV", "Mov.w W1,DVHH"}},
        {"word into indirect dword",
         [] {
             // Each access through [W1++] advances the pointer by two, so the low word has to be
             // written first and the clear then lands on the high word.
             move_word_to_dword("WV", "[W1++]", {false, false});
         },
         {"Mov.w WV,W0", "Mov.w W0,[W1++]", "Clr.w [W1++]"}},
        {"byte into RAM word",
         [] {
             // Loading WREG with a byte leaves the upper half of W0 as it was, so the extension is
             // needed before the whole word is stored: 0x80 becomes 0x0080.
             move_byte_to_word("B1", "WV", {false, false});
         },
         {"Mov.b B1,WREG", "Ze W0,W0", "Mov.w W0,WV"}},
        {"signed byte into RAM word",
         [] {
             // The same route with the byte's sign kept: 0x80 becomes 0xFF80, which is still -128
             // as a word.
             move_byte_to_word("SB", "WV", {true, false});
         },
         {"Mov.b SB,WREG", "Se W0,W0", "Mov.w W0,WV"}},
        // A signed word takes an unsigned byte by the byte's own sign.
        {"byte into signed RAM word",
         [] {
             // Just the first flag picks the extension, so 0xFF arrives in SW as 255 and not as
             // -1.
             move_byte_to_word("B1", "SW", {false, true});
         },
         {"Mov.b B1,WREG", "Ze W0,W0", "Mov.w W0,SW"}},
        {"byte register to register",
         [] {
             move_byte_to_word("WREG1", "WREG2", {false, false});
         },
         {"Ze W1,W2"}},
        {"byte into W register",
         [] {
             // The extension can write W3 directly, which saves the final move that a RAM target
             // needs.
             move_byte_to_word("B1", "WREG3", {false, false});
         },
         {"Mov.b B1,WREG", "Ze W0,W3"}},
        {"byte into indirect word",
         [] {
             move_byte_to_word("B1", "[W2]", {false, false});
         },
         {"Mov.b B1,WREG", "Ze W0,W0", "Mov.w W0,[W2]"}},
        {"byte into RAM dword",
         [] {
             move_byte_to_dword("B1", "DV", {false, false});
         },
         {"Mov.b B1,WREG", "Ze W0,W0", "Mov.w W0,DV", "Clr.w DVHH"}},
        {"signed byte into registers",
         [] {
             // The sign word is built in W1 next to the value in W0, which makes an even pair that
             // a single Mov.d can copy to W2:W3.
             move_byte_to_dword("SB", "WREG2", {true, false});
         },
         {"Mov.b SB,WREG", "Se W0,W0", "Asr.w W0,#15,W1", "Mov.d W0,W2"}},
        {"signed byte -1 into indirect",
         [] {
             move_byte_to_dword("SB", "[W1++]", {true, false});
         },
         {"Mov.b SB,WREG", "Se W0,W0", "Asr.w W0,#15,W1", "Mov.d W0,[W1++]"}},
        {"unsigned byte into indirect",
         [] {
             move_byte_to_dword("B1", "[W1++]", {false, false});
         },
         {"Mov.b B1,WREG", "Ze W0,W0", "Mov.w W0,[W1++]", "Clr.w [W1++]"}},
        {"byte to qword",
         [] { move_byte_to_qword("B1", "QV", false); },
         {"Mov.b B1,WREG", "Ze W0,W0", "Mov.w W0,QV", "Clr.w QVHH", "Clr.w QVHHHH",
          "Clr.w QVHHHHHH"}},
        {"signed byte to qword",
         [] { move_byte_to_qword("SB", "QV", true); },
         {"Mov.b SB,WREG", "Se W0,W0", "Asr.w W0,#15,W1", "Asr.w W1,#15,W2", "Mov.w W2,W3",
          "Mov.w W0,QV", "Mov.w W1,QVHH", "Mov.w W2,QVHHHH", "Mov.w W3,QVHHHHHH"}},
        {"signed word to qword registers",
         [] { move_word_to_qword("SW", "WREG4", true); },
         {"Mov.w SW,W4", "Asr.w W4,#15,W5", "Mov.w W5,W6", "Mov.w W5,W7"}},
        {"word to qword indirect",
         [] { move_word_to_qword("WV", "[W1++]", false); },
         {"Mov.w WV,W0", "Mov.w W0,[W1++]", "Clr.w [W1++]", "Clr.w [W1++]", "Clr.w [W1++]"}},
        {"byte into 24 bits",
         [] { move_byte_to_24bit("B1", "DV"); },
         {"Clr.b DVHH", "Clr.b DVH", "Mov.b B1,WREG", "Mov.b WREG,DV"}},
        {"bit into RAM byte",
         [] { move_bit_to_byte("B1", 3, "B2"); },
         {"Mov.b B1,WREG", "Lsr W0,#3,W0", "And W0,#1,W0", "Mov.b WREG,B2"}},
        {"bit 1 into RAM byte",
         [] { move_bit_to_byte("B1", 1, "B2"); },
         {"Mov.b B1,WREG", "Lsr W0,W0", "And W0,#1,W0", "Mov.b WREG,B2"}},
        {"bit into W0",
         [] { move_bit_to_byte("B1", 3, "WREG0"); },
         {"Clr.b WREG0", "Btsc.b B1,#3", "Mov.b #1,W0"}},
        {"far bit into W0",
         [] { move_bit_to_w0("FARB", 3); },
         {"Mov.w #FARB,W0", "Btss.w [W0],#3", "Bra 1f", "Mov.b #1,W0", "Bra 2f",
          "1:", "Clr.b WREG0", "2:"}},
        {"bit of W0 into W0",
         [] { move_bit_to_w0("WREG0", 3); },
         {"Btss.w W0,#3", "Bra 1f", "Mov.b #1,W0", "Bra 2f", "1:", "Clr.b WREG0", "2:"}},
        {"bit into word register",
         [] { move_bit_to_word("B1", 2, "WREG3"); },
         {"Mov.b B1,WREG", "Ze W0,W0", "Lsr.w W0,#2,W0", "And.w W0,#1,W3"}},
        {"bit into indirect word",
         [] { move_bit_to_word("B1", 0, "[W2]"); },
         {"Mov.b B1,WREG", "Ze W0,W0", "And.w W0,#1,[W2]"}},
        {"bit into RAM word",
         [] { move_bit_to_word("B1", 1, "WV"); },
         {"Mov.b B1,WREG", "Ze W0,W0", "Lsr.w W0,W0", "And.w W0,#1,W0", "Mov.w W0,WV"}},
        {"bit into dword",
         [] { move_bit_to_dword("B1", 0, "DV"); },
         {"Mov.b B1,WREG", "Ze W0,W0", "And.w W0,#1,W0", "Mov.w W0,DV", "Clr.w DVHH"}},
        {"bit into qword registers",
         [] { move_bit_to_qword("B1", 0, "WREG4"); },
         {"Mov.b B1,WREG", "Ze W0,W0", "And.w W0,#1,W4", "Mov.w #0,W5", "Mov.w #0,W6",
          "Mov.w #0,W7"}},
    });
}

// Covers the variants used for signed work, whose last argument says whether the variable is
// declared signed but does not always decide the extension.
TEST(Widenings, SignedForms) {
    wide_symbols();
    // Between RAM variables the flag is obeyed, so B1 = 0xFF reaches WV as 0x00FF. A word taken
    // from or put into a register or an indirect operand is sign-extended even when the flag is
    // false, so the same byte reaches W3 as 0xFFFF. A byte going to a dword through [W1++] follows
    // the flag again and stays 255. For the high word of DV, W0 starts at 0 and is replaced by
    // 65535 if bit 15 is set, so DV is tested in place without being loaded.
    check_emissions({
        {"unsigned byte into RAM word zero-extends",
         [] { move_byte_to_word_signed("B1", "WV", false); },
         {"Mov.b B1,WREG", "Ze W0,W0", "Mov.w W0,WV"}},
        {"unsigned byte into register sign-extends",
         [] { move_byte_to_word_signed("B1", "WREG3", false); },
         {"Mov.w #B1,W3", "Mov.b [W3],W3", "Se W3,W3"}},
        {"into indirect sign-extends",
         [] { move_byte_to_word_signed("B1", "[W2]", false); },
         {"Mov.b B1,WREG", "Se W0,W0", "Mov.w W0,[W2]"}},
        {"register to register",
         [] { move_byte_to_word_signed("WREG1", "WREG3", false); },
         {"Mov.b W1,W3", "Se W3,W3"}},
        {"from W0",
         [] { move_byte_to_word_signed("WREG0", "WV", false); },
         {"Se W0,W0", "Mov.w W0,WV"}},
        {"word indirect always sign",
         [] { move_word_to_dword_signed("[W1]", "DV", false); },
         {"Mov.w [W1],W0", "Asr.w W0,#15,W1", "Mov.w W0,DV", "Mov.w W1,DVHH"}},
        {"unsigned word into RAM dword",
         [] { move_word_to_dword_signed("WV", "DV", false); },
         {"Mov.w WV,W0", "Mov.w W0,DV", "Clr.w DVHH"}},
        {"unsigned byte 255 into indirect",
         [] { move_byte_to_dword_signed("B1", "[W1++]", false); },
         {"Mov.b B1,WREG", "Ze W0,W0", "Mov.w W0,[W1++]", "Clr.w [W1++]"}},
        {"unsigned byte into RAM dword",
         [] { move_byte_to_dword_signed("B1", "DV", false); },
         {"Mov.b B1,WREG", "Ze W0,W0", "Mov.w W0,DV", "Clr.w DVHH"}},
        {"sign into high word",
         [] { sign_extend_word_to_high_word("DV"); },
         {"Mov.w #0,W0", "Btsc.w DV,#15", "Mov.w #65535,W0", "Mov.w W0,DVHH"}},
        {"sign into high word of W0",
         [] { sign_extend_word_to_high_word("WREG0"); },
         {"Asr.w W0,#15,W1"}},
        {"sign into high word of far",
         [] { sign_extend_word_to_high_word("FD"); },
         {"Mov.w #FD,W0", "Mov.w [W0],W0", "Asr.w W0,#15,W0", "Mov.w #FDHH,W1", "Mov.w W0,[W1]"}},
    });
}

// Checks how the address of a label in program memory is split into offset and page for both kinds
// of label, and which page register is written on each device type.
TEST(CodeMemoryReads, LabelsAndPsvTables) {
    wide_symbols();
    // The third number separates the two kinds: with 0 a label is addressed by tbloffset and
    // tblpage, with 1 by psvoffset and psvpage.
    add_label_record("TBL", "Tbl", 0, 0, 3, 0);
    add_label_record("PTAB", "PTab", 1, 0, 3, 0);
    current_pass = 1;
    // Both page registers are defined, so it is the device type and not the presence of a symbol
    // that decides which one the code writes.
    add_test_register("PSVPAG", 0x34);
    add_test_register("DSRPAG", 0x32);
    current_pass = 4;
    // Selects PSVPAG for the rows below; the end of the test switches to 'E' and expects DSRPAG.
    device_type = 'F';
    // A table label yields two words, the offset and then the page, so a dword holds both and a
    // qword clears the rest. A PSV label puts its page into the page register and gives just the
    // offset to the target, which is why a dword gets a cleared high word there. The page is
    // written first because it passes through W0, which the offset may need afterwards. Byte and
    // bit targets keep just the low part of the offset.
    check_emissions({
        {"word register", [] { move_label_to_word("TBL", "WREG5"); }, {"Mov.w #tbloffset(TBL),W5"}},
        {"RAM word",
         [] { move_label_to_word("TBL", "WV"); },
         {"Mov.w #tbloffset(TBL),W0", "Mov.w W0,WV"}},
        {"byte",
         [] { move_label_to_byte("TBL", "B1"); },
         {"Mov.w #tbloffset(TBL),W0", "Mov.b WREG,B1"}},
        {"RAM dword",
         [] { move_label_to_dword("TBL", "DV"); },
         {"Mov.w #tbloffset(TBL),W0", "Mov.w W0,DV", "Mov.w #tblpage(TBL),W0", "Mov.w W0,DVHH"}},
        {"register pair",
         [] { move_label_to_dword("TBL", "WREG2"); },
         {"Mov.w #tbloffset(TBL),W2", "Mov.w #tblpage(TBL),W3"}},
        {"indirect dword",
         [] { move_label_to_dword("TBL", "[W1++]"); },
         {"Mov.w #tbloffset(TBL),W0", "Mov.w W0,[W1++]", "Mov.w #tblpage(TBL),W0",
          "Mov.w W0,[W1++]"}},
        {"qword",
         [] { move_label_to_qword("TBL", "QV"); },
         {"Mov.w #tbloffset(TBL),W0", "Mov.w W0,QV", "Mov.w #tblpage(TBL),W0", "Mov.w W0,QVHH",
          "Clr.w QVHHHH", "Clr.w QVHHHHHH"}},
        {"bit",
         [] { move_label_to_bit("TBL", "B1", 2); },
         {"Mov.w #tbloffset(TBL),W0", "Bset.b B1,#2", "Btss.w W0,#0", "Bclr.b B1,#2"}},
        {"psv word register",
         [] { move_label_to_word("PTAB", "WREG4"); },
         {"Mov.w #psvpage(PTAB),W0", "Mov.w W0,PSVPAG", "Mov.w #psvoffset(PTAB),W4"}},
        {"psv dword",
         [] { move_label_to_dword("PTAB", "DV"); },
         {"Mov.w #psvpage(PTAB),W0", "Mov.w W0,PSVPAG", "Mov.w #psvoffset(PTAB),W0", "Mov.w W0,DV",
          "Clr.w DVHH"}},
        {"psv qword",
         [] { move_psv_label_to_qword("PTAB", "QV"); },
         {"Mov.w #psvpage(PTAB),W0", "Mov.w W0,PSVPAG", "Mov.w #psvoffset(PTAB),W0", "Mov.w W0,QV",
          "Clr.w QVHH", "Clr.w QVHHHH", "Clr.w QVHHHHHH"}},
        {"psv byte",
         [] { move_label_to_byte("PTAB", "B1"); },
         {"Mov.w #psvpage(PTAB),W0", "Mov.w W0,PSVPAG", "Mov.w #psvoffset(PTAB),W0",
          "Mov.b WREG,B1"}},
    });
    // The mark is a flag and not a count: it is still 1 after several rows have used the same
    // label. The indexes follow the order in which the two records were added.
    EXPECT_EQ(label_table[0].referenced, 1);
    EXPECT_EQ(label_table[1].referenced, 1);
    // The same emitter must now name the other page register, while the page and offset
    // expressions stay unchanged.
    device_type = 'E';
    const std::vector<std::string> e_part =
        program({"Mov.w #psvpage(PTAB),W0", "Mov.w W0,DSRPAG", "Mov.w #psvoffset(PTAB),W4"});
    EXPECT_EQ(emitted([] { move_psv_label_to_word("PTAB", "WREG4"); }), e_part);
    expect_assembled("psv word register on an E part", e_part);
}

// Covers a label that is refused as a float source, and a jump whose target is taken from the
// remaining text of the source line.
TEST(CodeMemoryReads, RefusalsAndTheRestOfLineGoto) {
    wide_symbols();
    current_pass = 3;
    // The message quotes this text and not the upper-case operand passed to the call, so the user
    // sees the name as it was typed.
    item_text = "Tbl";
    reject_label_to_float("TBL", "FV");
    // Stops the test here if there is no message, because the next check reads element 0.
    ASSERT_EQ(message_list.size(), 1u);
    EXPECT_NE(message_list[0].find("Tbl is an unsupported variable type/value at this position"),
              std::string::npos);

    line_upper = line_as_written = "JUMP Target ; far away";
    line_length = static_cast<int>(line_upper.size());
    // Index 4 is the blank after JUMP, where scanning stands once the keyword has been read.
    scan_pos = 4;
    // Target is mixed case in both copies of the line, yet the label comes out in upper case. The
    // blank before the semicolon is kept, which explains the trailing space.
    EXPECT_EQ(emitted(emit_goto_rest_of_line), program({"Goto TARGET "}));
    expect_assembled("rest-of-line goto", program({"Goto TARGET "}));
    // Counting from 0, the semicolon is at index 12, so scanning stops on the comment sign and
    // does not consume the comment.
    EXPECT_EQ(scan_pos, 12);

    // Messages and the error mark are reset so that the single message expected below can only
    // come from the second jump.
    message_list.clear();
    line_has_error = 0;
    // The apostrophe also starts a comment, so no target is left: nothing may be emitted and a
    // syntax error has to be reported.
    line_upper = line_as_written = "JUMP ' nothing";
    line_length = static_cast<int>(line_upper.size());
    scan_pos = 4;
    EXPECT_TRUE(emitted(emit_goto_rest_of_line).empty());
    ASSERT_EQ(message_list.size(), 1u);
    EXPECT_NE(message_list[0].find("General Syntax Error"), std::string::npos);
}
