/*
 * Checks the pass that turns a call followed by a return into a goto and merges two returns in a
 * row, working in place on the global asm_lines. Most tests are tables of texts before and after,
 * which go through one helper: it makes a new compile state for each case, closes both texts with
 * an .end line, runs the pass and compares its result and the lines. Cases where nothing may
 * change give the same text twice. The last test goes round the helper, because it needs texts
 * without that closing line, for which the pass returns 0 and changes nothing.
 */
#include "compiler/backend/Tail_call_pass.h"
#include "compiler/core/Compile_state.h"
#include "compiler/shell/State_creation.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    TextList in;
    TextList out;
};

// Every text ends as a program text does, so that no look-ahead runs off its end.
TextList ended(TextList lines) {
    lines.push_back("    .end\r\n");
    return lines;
}

void check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        // A new state for each case keeps an open assembler block or a pending skip from reaching
        // the next one.
        create_compile_state();
        asm_lines = ended(c.in);
        // The result 1 says that the pass reached the end of the text, not that it changed
        // something; cases with equal texts expect it too.
        EXPECT_EQ(optimise_tail_calls(), 1) << c.name;
        EXPECT_EQ(asm_lines, ended(c.out)) << c.name;
    }
}

// A merged pair comes out as one line in lower case with four blanks before it, and a source
// marker or .ln line between the two is dropped. The call markers inside a comment follow the same
// rule but lose their indentation.
TEST(TailCallPass, CallThenReturnBecomesAGoto) {
    check({
        {"plain", {"    call _foo", "    return"}, {"    goto _foo"}},
        {"source marker between",
         {"    call _foo", "; 3 mkr$ in [main.bas] gosub foo", "    return"},
         {"    goto _foo"}},
        {"line directive between",
         {"    call _foo", "    .ln 12", "    return"},
         {"    goto _foo"}},
        {"trailing comment kept", {"    call _foo ; next", "    return"}, {"    goto _foo ; next"}},
        {"call marker", {"    nop;__use___call proc_a", "    return"}, {"nop;__use___goto proc_a"}},
        {"bracket call marker", {"nop;[call__] proc_b", "    return"}, {"nop;[goto__] proc_b"}},
        {"upper case in", {"    CALL _Foo", "    RETURN"}, {"    goto _foo"}},
        {"two in a row",
         {"    call a", "    return", "    call b", "    return"},
         {"    goto a", "    goto b"}},
    });
}

// A merged pair is not compared again with the line after it: of three returns the first two
// become one and the third stays, which leaves two.
TEST(TailCallPass, ReturnThenReturnBecomesOne) {
    check({
        {"plain", {"    return", "    return"}, {"    return"}},
        {"marker between",
         {"    return", "; 9 mkr$ in [main.bas] return", "    return"},
         {"    return"}},
        {"three", {"    return", "    return", "    return"}, {"    return", "    return"}},
        {"retlw is left to the move patterns",
         {"    retlw #0,w0", "    return"},
         {"    retlw #0,w0", "    return"}},
    });
}

TEST(TailCallPass, OnlyTheNextLineOrOnePassedOverLineCounts) {
    const TextList two_comments = {"    call _foo", "; one", "; two", "    return"};
    // A label can be reached by a jump from elsewhere, so the return after it is still needed
    // although the call before it never falls through to it once merged.
    const TextList label_between = {"    call _foo", "here:", "    return"};
    const TextList two_markers = {"    call _foo", "; 1 mkr$ a", "; 2 mkr$ b", "    return"};
    // Only call and return are read as the first half of a pair, so a return after rcall or retfie
    // stays.
    const TextList not_treated = {"    rcall _foo", "    return", "    retfie", "    return"};
    const TextList other_next = {"    call _foo", "    nop", "    return"};
    check({
        {"two comments", two_comments, two_comments},
        {"label", label_between, label_between},
        {"two passed-over lines", two_markers, two_markers},
        {"rcall and retfie",
         not_treated,
         {"    rcall _foo", "    return", "    retfie", "    return"}},
        {"no return", other_next, other_next},
    });
}

// The block marks are recognised in either case and with blanks before them, and are written back
// trimmed and in lower case. Between them even a double return stays; after the closing mark the
// pass works again and _bar becomes a goto.
TEST(TailCallPass, InlineAssemblerBlocksAreLeftAsWritten) {
    check({
        {"block",
         {"    ;[S_ASM]", "    call _foo", "    return", "    return", ";[e_asm]", "    call _bar",
          "    return"},
         {";[s_asm]", "    call _foo", "    return", "    return", ";[e_asm]", "    goto _bar"}},
    });
}

TEST(TailCallPass, ASkipBeforeTheCallOrReturnKeepsBoth) {
    // The skip jumps over one instruction: merged, it would jump into the code after the return.
    const TextList skipped_call = {"    btss.b b1,#3", "    call _foo", "    return"};
    // The marker line between the skip and the first return must not hide the skip, since it is no
    // instruction.
    const TextList skipped_return = {"    cpseq w0,w1", "; 3 mkr$ in [main.bas] x", "    return",
                                     "    return"};
    // In the third case only the call is protected: the skip keeps it apart from its return, but
    // the two returns after it still merge. The last case shows that a skip written inside a block
    // still acts on the first instruction after the block.
    check({
        {"skip, call, return", skipped_call, skipped_call},
        {"skip, return, return", skipped_return, skipped_return},
        {"skip, call, return, return",
         {"    btsc.b sr,#0", "    call _foo", "    return", "    return"},
         {"    btsc.b sr,#0", "    call _foo", "    return"}},
        {"skip inside a block counts after it",
         {";[s_asm]", "    btss.b b1,#0", ";[e_asm]", "    call _foo", "    return"},
         {";[s_asm]", "    btss.b b1,#0", ";[e_asm]", "    call _foo", "    return"}},
    });
}

// Only the six skip instructions, in any size and after a label or any indentation, keep a
// call and return after them apart; words that merely begin alike do not.
TEST(TailCallPass, OnlyTheSkipInstructionsCountAsSkips) {
    std::vector<Case> cases;
    for (const char* skip : {"    btss b1,#0", "    btsc.w b1,#9", "    cpseq.b w0,w1",
                             "    cpsgt w0,w1", "    cpslt w0,w1", "    cpsne w0,w1",
                             "l: btss b1,#0", "\tbtsc b1,#0", "  cpseq w0,w1", "     cpsne w0,w1"}) {
        // The same text serves as input and as expected output.
        const TextList kept = {skip, "    call _foo", "    return"};
        cases.push_back({skip, kept, kept});
    }
    // Near misses such as bts, btst and cp0 jump over nothing, so the call after them has to
    // become a goto.
    for (const char* other : {"    bts.b b1,#3", "    btst.b b1,#3", "    btg b1,#3",
                              "    cp w0,w1", "    cpb w0,w1", "    cp0.w w0", "    bt",
                              "\tbtg b1,#0", "l: cp w0,w1"})
        cases.push_back({other, {other, "    call _foo", "    return"}, {other, "    goto _foo"}});
    check(cases);
}

// The call and return are read whatever their indentation.
TEST(TailCallPass, CallsAndReturnsAreReadAtAnyIndentation) {
    // Whatever blanks or tabs came in, the merged line is written with four blanks. A comma ends
    // the word return just as a blank would.
    check({
        {"tab", {"\tcall _foo", "\treturn"}, {"    goto _foo"}},
        {"two spaces", {"  call _foo", "  return"}, {"    goto _foo"}},
        {"five spaces", {"     call _foo", "     return"}, {"    goto _foo"}},
        {"four spaces and a tab", {"    \tcall _foo", "    \treturn"}, {"    goto _foo"}},
        {"return after a comma", {"    return,", "    return"}, {"    return"}},
    });
}

TEST(TailCallPass, QuotedTextAndMultiLineEntriesPassThrough) {
    // Quoted text keeps its capitals while other lines go to lower case. An entry that holds two
    // lines stays one entry with its CR LF inside.
    check({
        {"quoted",
         {"    .ascii \"Hello\"", "CONFIG_A = 1\r\nCONFIG_B = 2"},
         {"    .ascii \"Hello\"", "config_a = 1\r\nconfig_b = 2"}},
    });
}

TEST(TailCallPass, TextsThatEndEarlyAreLeftUnchanged) {
    // Each text ends while the pass still needs a line: the one after a call or return, or the
    // mark that closes a block. The pass then has to give up as a whole.
    const TextList cases[] = {
        {"    call _foo"},
        {"    nop", "    return"},
        {"    return", "; 3 mkr$ x"},
        {";[s_asm]", "    call _foo", "    return"},
        {"    NOP", "    CALL _Foo"}, // capitals stay when the pass gives up
    };
    for (const TextList& in : cases) {
        create_compile_state();
        asm_lines = in;
        EXPECT_EQ(optimise_tail_calls(), 0) << in[0];
        EXPECT_EQ(asm_lines, in) << in[0];
    }
}

} // namespace
