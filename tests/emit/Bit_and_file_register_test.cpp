/*
 * Checks the text written by the bit, arithmetic and move emitters, using tables of cases that
 * pair a label and a call with the exact lines expected. Each test fills the symbol table, adds
 * variables at chosen addresses with the pass at 1, and runs its cases with the pass at 4. The
 * address drives most differences: a near operand is named directly, while a far one has its
 * address loaded into a W register and is reached indirectly. The expected lines therefore also
 * fix which work registers a call overwrites.
 */
#include "compiler/core/Compile_state.h"
#include "compiler/emit/Bit_emitters.h"
#include "compiler/emit/File_register_emitters.h"
#include "compiler/symbols/Symbol_table.h"
#include "support/Emission_fixture.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

// A word access needs an even address, so parity picks the form. At an even address bit 7 still
// takes the byte form and bit 8 the word form. At an odd address a high bit moves to the following
// byte: bit 10 of FLAGSO becomes bit 10 - 8 = 2 of FLAGSOH.
TEST(BitEmitters, FormsByBitParityAndDistance) {
    emission_symbols();
    current_pass = 1;
    // The sums set parity and distance: FLAGS lands on 0x880, even and near, and FLAGSO on 0x881,
    // the odd byte above it.
    add_test_variable("FLAGS", type_word, 0x850 + 0x30);
    add_test_variable("FLAGSO", type_byte, 0x851 + 0x30);
    // 0x2401 + 0x30 is 0x2431, both far and odd, so bit 10 needs the address of FARFLH in W0 as
    // well as the reduced bit number 2.
    add_test_variable("FARFL", type_byte, 0x2401 + 0x30);
    current_pass = 4;
    // Far tests and far changes differ. Btss and Btsc through [W0] read a word, so bit 3 of FARODD
    // is tested as bit 3 + 8 = 11 of the word at FARODD-1. Bset and Bclr on a low bit use the byte
    // form and can keep the odd address. Each far form overwrites W0.
    check_emissions({
        {"set byte bit at odd address", [] { emit_bset_bit("FLAGSO", 3); }, {"Bset.b FLAGSO,#3"}},
        {"set high bit at even address", [] { emit_bset_bit("FLAGS", 10); }, {"Bset.w FLAGS,#10"}},
        {"set high bit at odd address", [] { emit_bset_bit("FLAGSO", 10); }, {"Bset.b FLAGSOH,#2"}},
        {"set high bit far odd",
         [] { emit_bset_bit("FARFL", 10); },
         {"Mov.w #FARFLH,W0", "Bset.b [W0],#2"}},
        {"test W0 low bit", [] { emit_btsc_bit("WREG0", 5); }, {"Btsc.w W0,#5"}},
        {"bit 7 byte form", [] { emit_btg_bit("FLAGS", 7); }, {"Btg.b FLAGS,#7"}},
        {"bit 8 word form", [] { emit_btg_bit("FLAGS", 8); }, {"Btg.w FLAGS,#8"}},
        {"bit 15 word form", [] { emit_bclr_bit("FLAGS", 15); }, {"Bclr.w FLAGS,#15"}},
        {"odd bit 8", [] { emit_btss_bit("ODD", 8); }, {"Btss.b ODDH,#0"}},
        {"odd bit 15", [] { emit_btss_bit("ODD", 15); }, {"Btss.b ODDH,#7"}},
        {"W0 test", [] { emit_btss_bit("W0", 2); }, {"Btss.w W0,#2"}},
        {"W0 clear", [] { emit_bclr_bit("W0", 2); }, {"Bclr.b W0,#2"}},
        {"sign of WREG0", [] { emit_btss_bit("WREG0", 7); }, {"Btss.w W0,#7"}},
        {"WREG0 bit 15", [] { emit_btsc_bit("WREG0", 15); }, {"Btsc.w WREG0,#15"}},
        {"WREG1 bit 15", [] { emit_btss_bit("WREG1", 15); }, {"Btss.w WREG1,#15"}},
        {"unknown name as W0", [] { emit_btss_bit("NOSUCH", 1); }, {"Btss.w W0,#1"}},
        {"edge near", [] { emit_bset_bit("EDGE", 1); }, {"Bset.b EDGE,#1"}},
        {"far test low bit", [] { emit_btss_bit("FAR", 3); }, {"Mov.w #FAR,W0", "Btss.w [W0],#3"}},
        {"far clear low bit", [] { emit_bclr_bit("FAR", 3); }, {"Mov.w #FAR,W0", "Bclr.b [W0],#3"}},
        {"far high bit even",
         [] { emit_btsc_bit("FAR", 12); },
         {"Mov.w #FAR,W0", "Btsc.w [W0],#12"}},
        {"far test odd high",
         [] { emit_btsc_bit("FARODD", 9); },
         {"Mov.w #FARODDH,W0", "Btsc.w [W0],#1"}},
        // The byte at an odd far address is the upper half of the word below it.
        {"far test odd low",
         [] { emit_btss_bit("FARODD", 3); },
         {"Mov.w #FARODD-1,W0", "Btss.w [W0],#11"}},
        {"far set odd low",
         [] { emit_bset_bit("FARODD", 3); },
         {"Mov.w #FARODD,W0", "Bset.b [W0],#3"}},
        {"carry test", [] { emit_btss_bit("SR", 0); }, {"Btss.b SR,#0"}},
    });
}

// The first argument selects the operand size: 32 gives the .b forms and 0 the .w forms. Size 16
// varies by emitter: add falls back to .w, mov_f moves two words, mov between W registers uses
// Mov.d, and cp, cp0 and mul write nothing.
TEST(FileRegisterEmitters, NearFarAndSizes) {
    emission_symbols();
    current_pass = 1;
    add_test_variable("TOTAL", type_byte, 0x2410);
    add_test_variable("COUNT", type_word, 0x2412);
    add_test_variable("NEARV", type_byte, 0x880);
    current_pass = 4;
    // For far add, and, sub, cp and mul, W0 already holds a value, so the address goes into W1.
    // Far sub fetches the variable first because operand order matters: Sub.b W2,W0,[W1] stores
    // variable minus W0. Far byte mul widens both bytes with Ze, since Mul.uu multiplies whole
    // words, and leaves its product in W2 and W3.
    check_emissions({
        {"add far", [] { emit_add_f(32, "TOTAL"); }, {"Mov.w #TOTAL,W1", "Add.b W0,[W1],[W1]"}},
        {"add near", [] { emit_add_f(32, "NEARV"); }, {"Add.b NEARV"}},
        {"add far to wreg",
         [] { emit_add_f_to_wreg(32, "TOTAL", "WREG"); },
         {"Mov.w #TOTAL,W1", "Add.b W0,[W1],W0"}},
        {"add near to wreg", [] { emit_add_f_to_wreg(32, "NEARV", "WREG"); }, {"Add.b NEARV,WREG"}},
        {"inc far word", [] { emit_inc_f(0, "COUNT"); }, {"Mov.w #COUNT,W0", "Inc.w [W0],[W0]"}},
        {"add 3op", [] { emit_add_3op(0, "W0", "#1", "W2"); }, {"Add.w W0,#1,W2"}},
        {"subb 3op", [] { emit_subb_3op(32, "W1", "W2", "W3"); }, {"Subb.b W1,W2,W3"}},
        {"edge near", [] { emit_com_f(0, "EDGE"); }, {"Com.w EDGE"}},
        {"at 0x2000 far", [] { emit_com_f(0, "FAR"); }, {"Mov.w #FAR,W0", "Com.w [W0],[W0]"}},
        {"W15 near by its file register name", [] { emit_inc_f(0, "W15"); }, {"Inc.w WREG15"}},
        {"literal near", [] { emit_add_f_to_wreg(32, "#1", "W1"); }, {"Add.b #1,W1"}},
        {"indirect near", [] { emit_clr_f(0, "[W2++]"); }, {"Clr.w [W2++]"}},
        {"size 16 add", [] { emit_add_f(16, "NEARV"); }, {"Add.w NEARV"}},
        {"size 16 cp", [] { emit_cp_f(16, "NEARV"); }, {}},
        {"size 16 cp0", [] { emit_cp0_f(16, "NEARV"); }, {}},
        // MOV.D has no file register form: the two words move in turn, each near or far.
        {"size 16 mov_f", [] { emit_mov_f(16, "NEARV"); }, {"Mov.w NEARV", "Mov.w NEARVHH"}},
        {"size 16 mov_f far",
         [] { emit_mov_f(16, "FD"); },
         {"Mov.w #FD,W0", "Mov.w [W0],[W0]", "Mov.w #FDHH,W0", "Mov.w [W0],[W0]"}},
        {"size 16 mov", [] { emit_mov(16, "W0", "W2"); }, {"Mov.d W0,W2"}},
        {"sub far",
         [] { emit_sub_f(32, "TOTAL"); },
         {"Mov.w #TOTAL,W1", "Mov.b [W1],W2", "Sub.b W2,W0,[W1]"}},
        {"sub far to wreg",
         [] { emit_sub_f_to_wreg(32, "TOTAL", "WREG"); },
         {"Mov.w #TOTAL,W1", "Mov.b [W1],W1", "Sub.b W1,W0,W0"}},
        {"and far ignores dest",
         [] { emit_and_f_to_wreg(32, "TOTAL", "W5"); },
         {"Mov.w #TOTAL,W1", "And.b W0,[W1],W0"}},
        {"inc to wreg far uses W0",
         [] { emit_inc_f_to_wreg(32, "TOTAL", "WREG"); },
         {"Mov.w #TOTAL,W0", "Inc.b [W0],W0"}},
        {"sl to wreg far uses W1",
         [] { emit_sl_f_to_wreg(32, "TOTAL", "WREG"); },
         {"Mov.w #TOTAL,W1", "Sl.b [W1],W0"}},
        {"cp far",
         [] { emit_cp_f(32, "TOTAL"); },
         {"Mov.w #TOTAL,W1", "Mov.b [W1],W1", "Cp.b WREG1"}},
        {"cp0 far word", [] { emit_cp0_f(0, "COUNT"); }, {"Mov.w #COUNT,W0", "Cp0.w [W0]"}},
        {"asr far", [] { emit_asr_f(0, "COUNT"); }, {"Mov.w #COUNT,W0", "Asr.w [W0],[W0]"}},
        {"lsr near", [] { emit_lsr_f(0, "WV"); }, {"Lsr.w WV"}},
        {"setm far", [] { emit_setm_f(32, "TOTAL"); }, {"Mov.w #TOTAL,W0", "Setm.b [W0]"}},
        {"mov_f far", [] { emit_mov_f(0, "COUNT"); }, {"Mov.w #COUNT,W0", "Mov.w [W0],[W0]"}},
        {"mul near word", [] { emit_mul_f(0, "WV"); }, {"Mul.w WV"}},
        {"mul near byte", [] { emit_mul_f(32, "NEARV"); }, {"Mul.b NEARV"}},
        {"mul far word", [] { emit_mul_f(0, "COUNT"); }, {"Mov.w #COUNT,W1", "Mul.uu W0,[W1],W2"}},
        {"mul far byte",
         [] { emit_mul_f(32, "TOTAL"); },
         {"Mov.w #TOTAL,W1", "Ze [W1],W1", "Ze W0,W2", "Mul.uu W2,W1,W2"}},
        {"mul other size", [] { emit_mul_f(16, "WV"); }, {}},
    });
}

// A far source is read through W0. A far destination takes its address in W1 when the value sits
// in W0, as loading the address into W0 would destroy the value; with the value in W1, W0 carries
// the address instead. Memory to memory moves with a far side pass the value through W0, so W0 is
// lost, and W1 too when the destination is far.
TEST(FileRegisterEmitters, Moves) {
    emission_symbols();
    current_pass = 1;
    add_test_variable("TOTAL", type_byte, 0x2410);
    current_pass = 4;
    // WREG is matched in either letter case, and after an indirect load it is written as W0,
    // because WREG is only an operand of the direct file register forms.
    check_emissions({
        {"near", [] { emit_mov(32, "B1", "WREG"); }, {"Mov.b B1,WREG"}},
        {"far source to WREG",
         [] { emit_mov(32, "TOTAL", "WREG"); },
         {"Mov.w #TOTAL,W0", "Mov.b [W0],W0"}},
        {"far source other case",
         [] { emit_mov(32, "TOTAL", "wreg"); },
         {"Mov.w #TOTAL,W0", "Mov.b [W0],W0"}},
        {"far source word", [] { emit_mov(0, "FAR", "W3"); }, {"Mov.w #FAR,W0", "Mov.w [W0],W3"}},
        {"WREG to far",
         [] { emit_mov(32, "WREG", "TOTAL"); },
         {"Mov.w #TOTAL,W1", "Mov.b W0,[W1]"}},
        {"WREG1 to far",
         [] { emit_mov(32, "WREG1", "TOTAL"); },
         {"Mov.w #TOTAL,W0", "Mov.b W1,[W0]"}},
        {"W0 to far", [] { emit_mov(0, "W0", "FAR"); }, {"Mov.w #FAR,W1", "Mov.w W0,[W1]"}},
        {"both far: through W0",
         [] { emit_mov(0, "FAR", "FD"); },
         {"Mov.w #FAR,W0", "Mov.w [W0],W0", "Mov.w #FD,W1", "Mov.w W0,[W1]"}},
        {"near byte to far through W0",
         [] { emit_mov(32, "B1", "TOTAL"); },
         {"Mov.b B1,WREG", "Mov.w #TOTAL,W1", "Mov.b W0,[W1]"}},
        {"far byte to near through W0",
         [] { emit_mov(32, "TOTAL", "B1"); },
         {"Mov.w #TOTAL,W0", "Mov.b [W0],W0", "Mov.b WREG,B1"}},
    });
}
