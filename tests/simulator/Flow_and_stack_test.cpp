// Branches on every condition after a compare, calls and returns with their cycles, computed
// jumps, and the stack: PUSH/POP, the double forms, the shadow registers, LNK/ULNK.

#include "Sim_fixture.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// One row of the table: the operands and the full set of conditions that must branch. A condition
// left out is checked as well, since it must fall through.
struct Compare_case {
    std::uint16_t w1, w2;        // CP W1, W2
    std::set<std::string> taken; // the conditions that branch afterwards
};

TEST(SimBranch, EachConditionAfterACompare) {
    const char* conditions[] = {"c",  "z",  "n",  "ov", "nc",  "nz",  "nn",  "nov",
                                "gt", "ge", "lt", "le", "gtu", "leu", "geu", "ltu"};
    // The flags come from W1 - W2. For 0x8000 and 1 the result 0x7FFF has N clear but OV set, so
    // the signed "lt" holds (N differs from OV), while C set without Z makes "gtu" hold.
    const Compare_case cases[] = {
        {5, 5, {"c", "z", "nn", "nov", "ge", "le", "leu", "geu"}},
        {0x8000, 1, {"c", "ov", "nz", "nn", "lt", "le", "gtu", "geu"}},
        {1, 0x8000, {"n", "ov", "nc", "nz", "gt", "ge", "leu", "ltu"}},
        {0, 1, {"n", "nc", "nz", "nov", "lt", "le", "leu", "ltu"}},
        {2, 1, {"c", "nz", "nn", "nov", "gt", "ge", "gtu", "geu"}},
    };
    for (const char* cond : conditions) {
        Asm_program& p = program_for({" cp w1, w2", std::string(" bra ") + cond + ", yes",
                                      " mov #1, w3", " bra done", "yes: mov #2, w3"});
        for (const Compare_case& c : cases) {
            ASSERT_EQ(p.run({{1, c.w1}, {2, c.w2}}).kind, sim::Stop_kind::self_loop);
            const bool taken = c.taken.count(cond) != 0;
            // Each arm writes its own nonzero value, so a W3 left at 0 matches neither outcome.
            EXPECT_EQ(p.machine().w(3), taken ? 2 : 1)
                << "bra " << cond << " after cp " << c.w1 << ", " << c.w2;
            // Taken: 2 cycles; not taken: 1, and the branch over the other arm 2.
            EXPECT_EQ(p.body_cycles(), taken ? 1u + 2 + 1 : 1u + 1 + 1 + 2) << cond;
        }
    }
}

TEST(SimBranch, CallsAndReturnsWithTheirCycles) {
    // The bodies called end in a return, but "fourth" is reached by GOTO, which pushes no return
    // address, so it has to branch to "back" itself.
    Asm_program p({" call first", " rcall second", " mov #handle(third), w4", " call w4",
                   " mov #tbloffset(fourth), w4", " goto w4", "back:"},
                  {"first: mov #1, w1", " return", "second: retlw #7, w2", "third: inc w3, w3",
                   " return", "fourth: mov #4, w6", " bra back"});
    ASSERT_EQ(p.run().kind, sim::Stop_kind::self_loop);
    const sim::Machine& m = p.machine();
    EXPECT_EQ(m.w(1), 1);
    EXPECT_EQ(m.w(2), 7);
    EXPECT_EQ(m.w(3), 1);
    EXPECT_EQ(m.w(6), 4);
    // Each call returns before the next begins, so all three use the same two stack words and W15
    // ends where it started.
    EXPECT_EQ(m.w(15), 0x0800);
    // The last call's return address is still in the stack memory: low word, then high.
    EXPECT_EQ(m.peek_word(0x0800), p.address_of("__reset") + 10);
    EXPECT_EQ(m.peek_word(0x0802), 0);
    EXPECT_EQ(p.body_cycles(), (2u + 1 + 3) + (2 + 3) + 1 + (2 + 1 + 3) + 1 + 2 + 1 + 2);
}

TEST(SimBranch, RelativeJumpsThroughARegisterCountWords) {
    // The offset counts from the next instruction. "bra done" must stand before "sub", or the
    // return from it would run straight into "sub" again with nothing left on the stack.
    Asm_program p({" bra w1", " mov #1, w3", " mov #2, w4", " rcall w2", " bra done",
                   "sub: mov #5, w5", " return"});
    // BRA W1 with W1 = 1 skips one word; RCALL W2 with W2 = 1 lands on sub.
    ASSERT_EQ(p.run({{1, 1}, {2, 1}}).kind, sim::Stop_kind::self_loop);
    EXPECT_EQ(p.machine().w(3), 0);
    EXPECT_EQ(p.machine().w(4), 2);
    EXPECT_EQ(p.machine().w(5), 5);
}

TEST(SimStack, PushPopAndTheDoubleForms) {
    // The pops mirror the pushes: W8 takes the word from 0x0900, W7 then W6 take the pair, and
    // 0x0902 receives W1's value.
    Asm_program p({" push w1", " push.d w2", " push 0x0900", " pop w8", " pop.d w6", " pop 0x0902",
                   " mov 0x0902, w9"});
    ASSERT_EQ(p.run({{1, 0x1111}, {2, 0x2222}, {3, 0x3333}}).kind, sim::Stop_kind::self_loop);
    const sim::Machine& m = p.machine();
    // A pop moves only W15, so the pushed words can still be read from memory afterwards.
    EXPECT_EQ(m.peek_word(0x0800), 0x1111);
    EXPECT_EQ(m.peek_word(0x0802), 0x2222);
    EXPECT_EQ(m.peek_word(0x0804), 0x3333);
    EXPECT_EQ(m.w(8), 0x0000); // what 0x0900 held
    EXPECT_EQ(m.w(6), 0x2222);
    EXPECT_EQ(m.w(7), 0x3333);
    EXPECT_EQ(m.w(9), 0x1111);
    EXPECT_EQ(m.w(15), 0x0800);
    EXPECT_EQ(p.body_cycles(), 1u + 2 + 1 + 1 + 2 + 1 + 1);
}

TEST(SimStack, ShadowRegistersKeepW0ToW3AndTheFlags) {
    // The ADD gives 9 + 9 = 0x12, which clears C and N, so the final flags can match only if POP.S
    // restores them.
    Asm_program p({" push.s", " mov #9, w0", " mov #9, w1", " mov #9, w2", " mov #9, w3",
                   " mov #9, w4", " add w0, w0, w0", " pop.s"});
    ASSERT_EQ(p.run({{0, 1}, {1, 2}, {2, 3}, {3, 4}}, flags("C N DC")).kind,
              sim::Stop_kind::self_loop);
    const sim::Machine& m = p.machine();
    EXPECT_EQ(m.w(0), 1);
    EXPECT_EQ(m.w(1), 2);
    EXPECT_EQ(m.w(2), 3);
    EXPECT_EQ(m.w(3), 4);
    // W4 has no shadow, so it keeps the new value.
    EXPECT_EQ(m.w(4), 9);
    EXPECT_EQ(flag_text(m.sr()), "C N DC");
}

TEST(SimStack, LinkAndUnlinkAFrame) {
    // LNK saves W14 at 0x0800, sets W14 to 0x0802 and adds 6 to W15, giving 0x0808; [w14+2] is
    // thus 0x0804. ULNK copies W14 back to W15 and pops the old W14.
    Asm_program p(
        {" lnk #6", " mov w14, w1", " mov w15, w2", " mov #0x55, w3", " mov w3, [w14+2]", " ulnk"});
    ASSERT_EQ(p.run({{14, 0x1234}}).kind, sim::Stop_kind::self_loop);
    const sim::Machine& m = p.machine();
    EXPECT_EQ(m.w(1), 0x0802);
    EXPECT_EQ(m.w(2), 0x0808);
    EXPECT_EQ(m.peek_word(0x0800), 0x1234);
    EXPECT_EQ(m.peek_word(0x0804), 0x55);
    EXPECT_EQ(m.w(14), 0x1234);
    EXPECT_EQ(m.w(15), 0x0800);
}

} // namespace
