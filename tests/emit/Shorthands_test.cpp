/*
 * Checks the small emitters that each stand for one instruction or a short fixed sequence, by
 * comparing their text with tables of expected lines. For most byte operations the second argument
 * chooses where the result goes, 0 for W0 and 1 for the operand itself. Operands in far memory are
 * reached through a pointer register, and moves of W0 to itself disappear. The watchdog test
 * covers a choice made from a global setting at the time of emission.
 */
#include "compiler/core/Compile_state.h"
#include "compiler/emit/Shorthands.h"
#include "compiler/procedures/Declare_settings.h"
#include "support/Emission_fixture.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

// FARB cannot be named directly in the instruction, so its address goes to W1 first and W0 stays
// free for the value being combined; the clear needs no value and uses W0 as its pointer. Byte
// literals for the subtraction are cut to their low byte: 257 gives 1, 300 gives 44 and -1 gives
// 255.
TEST(Shorthands, ByteOperationsAndFlags) {
    emission_symbols();
    current_pass = 1;
    // Gives the expression row a known symbol. That row expects the expression to be written out
    // as it stands, not replaced by a number.
    add_test_constant("LBL", "300");
    current_pass = 4;
    check_emissions({
        {"add to W0", [] { emit_byte_add("B1", 0); }, {"Add.b B1,WREG"}},
        {"add to file", [] { emit_byte_add("B1", 1); }, {"Add.b B1"}},
        {"add far", [] { emit_byte_add("FARB", 1); }, {"Mov.w #FARB,W1", "Add.b W0,[W1],[W1]"}},
        {"add far to W0", [] { emit_byte_add("FARB", 0); }, {"Mov.w #FARB,W1", "Add.b W0,[W1],W0"}},
        {"com", [] { emit_byte_com("B1", 0); }, {"Com.b B1,WREG"}},
        {"and", [] { emit_byte_and("B1", 1); }, {"And.b B1"}},
        {"sub", [] { emit_byte_sub("B1", 0); }, {"Sub.b B1,WREG"}},
        {"inc", [] { emit_byte_inc("B1", 1); }, {"Inc.b B1"}},
        {"dec", [] { emit_byte_dec("B1", 0); }, {"Dec.b B1,WREG"}},
        {"xor", [] { emit_byte_xor("B1", 1); }, {"Xor.b B1"}},
        {"ior", [] { emit_byte_ior("B1", 0); }, {"Ior.b B1,WREG"}},
        {"rrc", [] { emit_byte_rotate_right("B1", 1); }, {"Rrc.b B1"}},
        {"rlc", [] { emit_byte_rotate_left("B1", 0); }, {"Rlc.b B1,WREG"}},
        {"addc", [] { emit_byte_addc("B1", 1); }, {"Addc.b B1"}},
        {"neg", [] { emit_byte_neg("B1"); }, {"Neg.b B1"}},
        {"clr near", [] { emit_byte_clr("B1"); }, {"Clr.b B1"}},
        {"clr far goes through the constant load",
         [] { emit_byte_clr("FARB"); },
         {"Mov.w #FARB,W0", "Clr.b [W0]"}},
        {"setm near", [] { emit_byte_setm("B1"); }, {"Setm.b B1"}},
        {"swap to W0", [] { emit_byte_swap("B1", 0); }, {"Mov.b B1,WREG", "Swap.b W0"}},
        {"swap to file",
         [] { emit_byte_swap("B1", 1); },
         {"Mov.b B1,WREG", "Swap.b W0", "Mov.b WREG,B1"}},
        {"swap W0", [] { emit_byte_swap("WREG0", 0); }, {"Swap.b W0"}},
        {"literals",
         [] {
             // The four operations share one row because each writes a single line that works on
             // the low byte of W0.
             emit_w0_add_literal("1");
             emit_w0_and_literal("15");
             emit_w0_xor_literal("255");
             emit_w0_ior_literal("128");
         },
         {"Add.b #1,W0", "And.b #15,W0", "Xor.b #255,W0", "Ior.b #128,W0"}},
        {"sub literal low byte", [] { emit_w0_sub_literal("257"); }, {"Sub.b #1,W0"}},
        {"sub literal 300", [] { emit_w0_sub_literal("300"); }, {"Sub.b #44,W0"}},
        {"sub literal negative", [] { emit_w0_sub_literal("-1"); }, {"Sub.b #255,W0"}},
        {"mov literal to its low byte", [] { emit_w0_mov_byte_literal("300"); }, {"Mov.b #44,W0"}},
        {"mov literal expression",
         [] { emit_w0_mov_byte_literal("(Lbl & 255)"); },
         {"Mov.b #(Lbl & 255),W0"}},
        {"clear W0", [] { emit_w0_clr(); }, {"Clr.w W0"}},
        {"mov from wreg to W0", [] { emit_byte_mov_from_wreg("WREG0"); }, {}},
        {"mov from wreg", [] { emit_byte_mov_from_wreg("WREG1"); }, {"Mov.b WREG,WREG1"}},
        {"mov WREG", [] { emit_byte_mov("WREG", 1); }, {}},
        {"mov W0", [] { emit_byte_mov("W0", 0); }, {}},
        {"mov wreg small letters", [] { emit_byte_mov("wreg", 0); }, {}},
        {"mov to file", [] { emit_byte_mov("B1", 1); }, {"Mov.b B1"}},
        {"mov to W0", [] { emit_byte_mov("B1", 0); }, {"Mov.b B1,WREG"}},
        {"dec skip if zero",
         [] { emit_byte_dec_skip_if_zero("B1", 1); },
         {"Dec.b B1", "Bra Z,$+4"}},
        {"flags",
         [] {
             // Carry is bit 0 of SR and zero is bit 1, so each flag emitter differs from the
             // others only in the instruction and the bit number.
             emit_clear_carry();
             emit_set_carry();
             emit_clear_zero();
             emit_set_zero();
             // Btss skips the next instruction when the bit is set and Btsc when it is clear. The
             // emitter names say when the skip happens, so the instruction after the call is the
             // one that runs in the opposite case.
             emit_skip_if_carry();
             emit_skip_if_no_carry();
             emit_skip_if_zero();
             emit_skip_if_not_zero();
         },
         {"Bclr.b SR,#0", "Bset.b SR,#0", "Bclr.b SR,#1", "Bset.b SR,#1", "Btss.b SR,#0",
          "Btsc.b SR,#0", "Btss.b SR,#1", "Btsc.b SR,#1"}},
        {"bits",
         [] {
             emit_set_bit("B1", 2);
             emit_clear_bit("B1", 2);
             emit_skip_if_bit_set("B1", 2);
             emit_skip_if_bit_clear("B1", 2);
         },
         {"Bset.b B1,#2", "Bclr.b B1,#2", "Btss.b B1,#2", "Btsc.b B1,#2"}},
        {"fixed instructions",
         [] {
             emit_pwrsav_sleep();
             emit_retfie();
             emit_clrwdt();
             emit_goto_instruction("Main");
         },
         {"PwrSav #0", "Retfie", "Clrwdt", "Goto Main"}},
    });
}

TEST(Shorthands, WatchdogSettingChoosesClrwdt) {
    emission_symbols();
    // Set right before each emission, because the emitter reads the setting when it runs: 0 must
    // give Nop and 1 Clrwdt, one instruction either way.
    watchdog = 0;
    EXPECT_EQ(emitted(emit_clrwdt_or_nop), program({"Nop"}));
    watchdog = 1;
    EXPECT_EQ(emitted(emit_clrwdt_or_nop), program({"Clrwdt"}));
    expect_assembled("watchdog", program({"Nop", "Clrwdt"}));
}
