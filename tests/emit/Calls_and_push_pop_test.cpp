/*
 * Checks the emitted text for calls, jumps on a bit, and pushes and pops of each operand size.
 * With the optimiser level at 2 a jump on a bit is written as a marker line, while at level 0 the
 * real branch or skip instructions appear. The push and pop cases fix the word order on the stack,
 * which has to be mirrored between the two sides for a value to survive a round trip. They also
 * show which W registers are used on the way.
 */
#include "compiler/core/Compile_state.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Push_pop.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/symbols/Label_management.h"
#include "compiler/symbols/Symbol_table.h"
#include "support/Emission_fixture.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

// The marker is a NOP whose trailing comment carries the wanted bit state, the name, the bit
// number and the label, in that order. Branch and goto give the same marker, so the text alone
// does not tell which of them wrote it.
TEST(CallsAndGotos, CallsGotosAndMarkers) {
    emission_symbols();
    optimiser_level = 2;
    check_emissions({
        {"call", [] { emit_call("__delay__ms_"); }, {"Call __delay__ms_"}},
        {"goto", [] { emit_goto("Main"); }, {"Goto Main"}},
        {"hooks",
         [] {
             // Both hooks are called to show that they add no line to the output.
             do_nothing_before_line();
             do_nothing_after_line();
         },
         {}},
        {"branch marker",
         [] { emit_branch_on_bit(1, "SR", 0, "_lbl__3"); },
         {"NOP;__USE__TGOTO 1,SR,0,_lbl__3"}},
        {"goto marker",
         [] { emit_goto_on_bit(1, "SR", 0, "_lbl__3"); },
         {"NOP;__USE__TGOTO 1,SR,0,_lbl__3"}},
        {"marker clear",
         [] { emit_goto_on_bit(0, "PORTB", 9, "Done"); },
         {"NOP;__USE__TGOTO 0,PORTB,9,Done"}},
    });
}

// Bits 0 to 3 of SR map to the branch conditions C, Z, OV and N, with an N prefix when the jump
// wants the bit clear. Other bits use a skip of the opposite sense: to jump on a set bit, Btsc
// steps over the jump when the bit is clear. The goto form uses the skip even for carry.
TEST(CallsAndGotos, FixedFormsWithTheOptimiserOff) {
    emission_symbols();
    current_pass = 1;
    // This name shares the address 0x42 with SR, and bit 3 of it still gives bra N, so the status
    // register is recognised by address and not by its spelling.
    add_test_register("STATUS_ALIAS", 0x42);
    current_pass = 4;
    optimiser_level = 0;
    check_emissions({
        {"carry clear", [] { emit_branch_on_bit(0, "SR", 0, "L"); }, {"bra NC,L"}},
        {"carry set", [] { emit_branch_on_bit(1, "SR", 0, "L"); }, {"bra C,L"}},
        {"zero", [] { emit_branch_on_bit(1, "SR", 1, "L"); }, {"bra Z,L"}},
        {"not overflow", [] { emit_branch_on_bit(0, "SR", 2, "L"); }, {"bra NOV,L"}},
        {"negative", [] { emit_branch_on_bit(1, "STATUS_ALIAS", 3, "L"); }, {"bra N,L"}},
        {"digit carry is no condition",
         [] { emit_branch_on_bit(1, "SR", 8, "L"); },
         {"Btsc.w SR,#8", "Bra L"}},
        {"word bit 9", [] { emit_branch_on_bit(1, "WV", 9, "L"); }, {"Btsc.w WV,#9", "Bra L"}},
        {"clear bit", [] { emit_branch_on_bit(0, "B1", 2, "L"); }, {"Btss.b B1,#2", "Bra L"}},
        {"goto on carry clear",
         [] { emit_goto_on_bit(0, "SR", 0, "L"); },
         {"Btss.b SR,#0", "Goto L"}},
        {"goto on set", [] { emit_goto_on_bit(1, "B1", 2, "L"); }, {"Btsc.b B1,#2", "Goto L"}},
        {"goto far",
         [] { emit_goto_on_bit(1, "FAR", 2, "L"); },
         {"Mov.w #FAR,W0", "Btsc.w [W0],#2", "Goto L"}},
    });
}

// Pushes go from low word to high and pops from high to low, as the stack returns the last word
// first. Push.d and Pop.d need an even register, so WREG4 uses one instruction while WREG3 is
// split into W3 and W4.
TEST(PushPop, ByOperandForm) {
    emission_symbols();
    current_pass = 1;
    add_label_record("START", "Start", 0, 0, 0, 0);
    add_test_constant("BIG", "70000");
    current_pass = 4;
    // The constant 70000 is 1 * 65536 + 4464, hence 4464 in W0 and 1 in W1. Popping a byte into
    // RAM takes a whole word into W0 and stores its low half. Popping a bit first sets the target;
    // Btss then skips the Bclr if bit 0 of the popped word is 1, so the target ends equal to that
    // bit.
    check_emissions({
        {"push W0", [] { emit_push_w0(); }, {"Push.w W0"}},
        {"push word", [] { emit_push_word("WV"); }, {"Push WV"}},
        {"push W register word", [] { emit_push_word("WREG3"); }, {"Push WREG3"}},
        {"push indirect", [] { emit_push_word("[W1++]"); }, {"Mov.w [W1++],[W15++]"}},
        {"push far word",
         [] { emit_push_word("FAR"); },
         {"Mov.w #FAR,W0", "Mov.w [W0],W0", "Push W0"}},
        {"push aligned pair", [] { emit_push_dword("WREG4"); }, {"Push.d W4"}},
        {"push odd pair", [] { emit_push_dword("WREG3"); }, {"Push.w W3", "Push.w W4"}},
        {"pop aligned pair", [] { emit_pop_dword("WREG4"); }, {"Pop.d W4"}},
        {"pop odd pair", [] { emit_pop_dword("WREG3"); }, {"Pop.w W4", "Pop.w W3"}},
        {"push dword", [] { emit_push_dword("DV"); }, {"Push DV", "Push DVHH"}},
        {"pop dword", [] { emit_pop_dword("DV"); }, {"Pop DVHH", "Pop DV"}},
        {"push far dword",
         [] { emit_push_dword("FD"); },
         {"Mov.w FD,W0", "Mov.w FDHH,W1", "Push.d W0"}},
        {"pop far dword",
         [] { emit_pop_dword("FD"); },
         {"Pop.d W2", "Mov.w W2,FD", "Mov.w W3,FDHH"}},
        {"push float", [] { emit_push_float("DV"); }, {"Push DV", "Push DVHH"}},
        {"pop float", [] { emit_pop_float("WREG0"); }, {"Pop.d W0"}},
        {"push double W0", [] { emit_push_double("WREG0"); }, {"Push.d W0", "Push.d W2"}},
        {"pop double W0", [] { emit_pop_double("WREG0"); }, {"Pop.d W2", "Pop.d W0"}},
        {"push double odd",
         [] { emit_push_double("WREG1"); },
         {"Push.w W1", "Push.w W2", "Push.w W3", "Push.w W4"}},
        {"pop double odd",
         [] { emit_pop_double("WREG1"); },
         {"Pop.w W4", "Pop.w W3", "Pop.w W2", "Pop.w W1"}},
        {"push double",
         [] { emit_push_double("QV"); },
         {"Push QV", "Push QVHH", "Push QVHHHH", "Push QVHHHHHH"}},
        {"pop double",
         [] { emit_pop_double("QV"); },
         {"Pop QVHHHHHH", "Pop QVHHHH", "Pop QVHH", "Pop QV"}},
        {"push dword constant",
         [] { emit_push_dword_constant("70000"); },
         {"Mov.w #4464,W0", "Mov.w #1,W1", "Push.d W0"}},
        // A label's address is relocatable: no mask or shift of it, but the table operators.
        {"push dword constant label",
         [] { emit_push_dword_constant("Start"); },
         {"Mov.w #tbloffset(Start),W0", "Mov.w #tblpage(Start),W1", "Push.d W0"}},
        {"push dword constant name",
         [] { emit_push_dword_constant("BIG"); },
         {"Mov.w #((BIG) & 0xFFFF),W0", "Mov.w #(((BIG) >> 16) & 0xFFFF),W1", "Push.d W0"}},
        {"pop byte into W register", [] { emit_pop_byte("WREG2"); }, {"Pop.w W2"}},
        {"pop byte into RAM", [] { emit_pop_byte("B1"); }, {"Pop.w W0", "Mov.b WREG,B1"}},
        {"pop byte into a register's high byte",
         [] { emit_pop_byte("WREG2H"); },
         {"Pop.w W0", "Mov.b WREG,WREG2H"}},
        {"pop word", [] { emit_pop_word("WV"); }, {"Pop WV"}},
        {"pop far word",
         [] { emit_pop_word("FAR"); },
         {"Pop W0", "Mov.w #FAR,W1", "Mov.w W0,[W1]"}},
        {"pop bit",
         [] { emit_pop_bit("B1", 3); },
         {"Pop.w W0", "Bset.b B1,#3", "Btss.w W0,#0", "Bclr.b B1,#3"}},
    });
    // Must follow the cases: taking the address of Start in a dword constant is what counts as a
    // reference to the label.
    EXPECT_EQ(label_table[0].referenced, 1);
}
