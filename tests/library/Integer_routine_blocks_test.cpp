// The integer routines and the comparison test in the library part: each block under its
// required flag, with the blocks it calls, in the routine order, once.

#include "Library_fixture.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Library_generator.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/scan/Diagnostics.h"
#include "support/Asm_program.h"
#include "tools/sim/Sim_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Checks the library part's text for the integer routines. A test requests some labels, generates
// the library and compares whole lines, so label order, .global lines and the places where one
// routine runs into the next are fixed by exact match. Flags, lines and messages are shared global
// state, which generated() clears at the start of a call, so one test can generate many times. The
// last test links the text with a calling program and runs it on the simulator.
class IntegerRoutineBlocks : public Library_fixture {
  protected:
    // The library part for the required labels; no block may be reported as not built.
    static Lines generated(const std::vector<std::string>& required) {
        // Without this, a loop over several requests would still find the blocks of the case
        // before. It must come before the requests, whose flags the generation reads.
        library_lines.clear();
        message_list.clear();
        clear_routine_required_flags();
        for (const std::string& label : required) request_library_routine(label);
        // Not ASSERT, because a fatal assertion returns without a value and cannot stand in a
        // function that returns Lines.
        EXPECT_TRUE(generate_library_code());
        for (const std::string& message : messages())
            EXPECT_EQ(message.find("Not supported yet"), std::string::npos) << message;
        return library();
    }
    // The lines from the first one equal to `from`, as many as `expected` holds.
    static Lines run_from(const Lines& lines, const std::string& from, std::size_t count) {
        // A missing start line gives an empty result, so the caller's comparison fails instead of
        // reading out of range.
        const int start = index_of(lines, from);
        if (start < 0) return {};
        const auto first = lines.begin() + start;
        const auto available = static_cast<std::size_t>(lines.end() - first);
        return Lines(first, first + static_cast<std::ptrdiff_t>(std::min(count, available)));
    }
    static int count_of(const Lines& lines, const std::string& line) {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
};

// Every label of the family, in the routine order.
const std::vector<std::string> family = {
    "t__gt",
    "t__lt",
    "t__st",
    "_dig__16_",
    "_dig__32_",
    "__signed__divide32_",
    "__unsigned_signed__divide32_",
    "__signed_unsigned__divide32_",
    "__unsigned__divide32_",
    "_revbits__32",
    "_revbits__16",
    "__abs__32",
    "__abs__8",
    "__abs__16",
    "__dcd16__",
    "__dcd32__",
    "__ncd16__",
    "ma__x",
    "mi__n",
    "max__min",
    "__isqr8__",
    "__isqr16__",
    "__isqr32__",
    "fix8__mult",
    "fix8__div",
};

// These 13 of the 25 family labels need a .global line; the other 12 must not have one.
const std::vector<std::string> global_labels = {
    "t__st",
    "__signed__divide32_",
    "__unsigned_signed__divide32_",
    "__signed_unsigned__divide32_",
    "__unsigned__divide32_",
    "_revbits__32",
    "_revbits__16",
    "__dcd16__",
    "__dcd32__",
    "__ncd16__",
    "__isqr8__",
    "__isqr16__",
    "__isqr32__",
};

bool is_global(const std::string& label) {
    return std::find(global_labels.begin(), global_labels.end(), label) != global_labels.end();
}

// Each block required alone brings exactly itself and what it calls, each label once, with
// ".global" right before it where the routine is global.
TEST_F(IntegerRoutineBlocks, EachBlockBringsWhatItCalls) {
    struct Case {
        std::string label;
        std::vector<std::string> written; // the whole family part, in order
    };
    // A byte form lists the word form it runs into, and ma__x lists t__lt but not t__gt. A routine
    // that gains or loses a call needs its row changed.
    const Case cases[] = {
        {"_dig__16_", {"_dig__16_"}},
        {"_dig__32_", {"_dig__32_", "__unsigned__divide32_"}},
        {"__signed__divide32_", {"__signed__divide32_", "__unsigned__divide32_"}},
        {"__unsigned_signed__divide32_", {"__unsigned_signed__divide32_", "__unsigned__divide32_"}},
        {"__signed_unsigned__divide32_", {"__signed_unsigned__divide32_", "__unsigned__divide32_"}},
        {"__unsigned__divide32_", {"__unsigned__divide32_"}},
        {"_revbits__32", {"_revbits__32"}},
        {"_revbits__16", {"_revbits__16"}},
        {"__abs__32", {"__abs__32"}},
        {"__abs__8", {"__abs__8", "__abs__16"}},
        {"__abs__16", {"__abs__16"}},
        {"__dcd16__", {"__dcd16__"}},
        {"__dcd32__", {"__dcd32__"}},
        {"__ncd16__", {"__ncd16__"}},
        {"ma__x", {"t__lt", "t__st", "ma__x", "max__min"}},
        {"mi__n", {"t__gt", "t__st", "mi__n", "max__min"}},
        {"__isqr8__", {"__isqr8__", "__isqr16__"}},
        {"__isqr16__", {"__isqr16__"}},
        {"__isqr32__", {"__isqr32__"}},
        {"fix8__mult", {"fix8__mult"}},
        {"fix8__div", {"fix8__div"}},
        {"t__st", {"t__st"}},
    };
    for (const Case& c : cases) {
        const Lines lines = generated({c.label});
        // Holds the place of the last label found, so the order is checked even across labels that
        // are absent in this case.
        int previous = -1;
        for (const std::string& label : family) {
            const bool expected =
                std::find(c.written.begin(), c.written.end(), label) != c.written.end();
            const int at = index_of(lines, label + ":");
            // Absence counts as much as presence: with ma__x required, t__gt and mi__n must be
            // found 0 times.
            EXPECT_EQ(count_of(lines, label + ":"), expected ? 1 : 0)
                << label << " with " << c.label << " required";
            // The count has already reported a missing block; going on would use its index of -1
            // to look up a line.
            if (!expected || at < 0) continue;
            EXPECT_GT(at, previous) << label << " in the routine order";
            previous = at;
            // Compares two truth values, so a local routine with a .global line fails just like a
            // global one without.
            EXPECT_EQ(lines[static_cast<std::size_t>(at - 1)] == ".global " + label,
                      is_global(label))
                << label;
            EXPECT_EQ(count_of(lines, ".global " + label), is_global(label) ? 1 : 0) << label;
        }
    }
}

// All of them at once: the routine order, each once, and the calls' own requests made again
// change nothing.
TEST_F(IntegerRoutineBlocks, AllBlocksInTheRoutineOrderOnce) {
    // __unsigned__divide32_, for one, is requested by name and also needed by four other routines,
    // yet must be written once.
    const Lines lines = generated(family);
    int previous = -1;
    for (const std::string& label : family) {
        EXPECT_EQ(count_of(lines, label + ":"), 1) << label;
        const int at = index_of(lines, label + ":");
        EXPECT_GT(at, previous) << label;
        previous = at;
    }
    EXPECT_EQ(error_count, 0);
}

// The byte forms run into the word forms, which follow at once.
TEST_F(IntegerRoutineBlocks, ByteFormsRunIntoTheWordForms) {
    // The byte form has no return: after the sign extension, execution goes on into the next line,
    // so a block written between the two labels would be run by mistake.
    EXPECT_EQ(run_from(generated({"__abs__8"}), "__abs__8:", 4),
              (Lines{"__abs__8:", "    se w0,w0", "__abs__16:", "    btsc.w wreg0,#15"}));
    // The root's argument is unsigned, so ze clears the high byte. The .global line between adds
    // no instruction.
    EXPECT_EQ(run_from(generated({"__isqr8__"}), "__isqr8__:", 4),
              (Lines{"__isqr8__:", "    ze w0,w0", ".global __isqr16__", "__isqr16__:"}));
}

// #ENABLE MAX alone: the less-than entry runs into the test, and the maximum into the shared
// tail without a branch over the minimum.
TEST_F(IntegerRoutineBlocks, MaximumAloneHasNoBranchOverTheMinimum) {
    const Lines lines = generated({"ma__x"});
    EXPECT_EQ(run_from(lines, "t__lt:", 4),
              (Lines{"t__lt:", "    mov.w #4,w3", ".global t__st", "t__st:"}));
    EXPECT_EQ(run_from(lines, "ma__x:", 3), (Lines{"ma__x:", "    call t__lt", "max__min:"}));
    // The branch is needed only to jump over mi__n, and t__gt only for the minimum, so neither may
    // appear.
    EXPECT_FALSE(holds(lines, "    bra max__min"));
    EXPECT_FALSE(holds(lines, "t__gt:"));
}

// Mask 1 accepts greater-than. t__gt needs no branch here because t__lt, whose load would
// overwrite w3, is not written.
TEST_F(IntegerRoutineBlocks, MinimumAloneRunsStraightIntoTheTest) {
    const Lines lines = generated({"mi__n"});
    EXPECT_EQ(run_from(lines, "t__gt:", 4),
              (Lines{"t__gt:", "    mov.w #1,w3", ".global t__st", "t__st:"}));
    EXPECT_EQ(run_from(lines, "mi__n:", 3), (Lines{"mi__n:", "    call t__gt", "max__min:"}));
    EXPECT_FALSE(holds(lines, "t__lt:"));
    EXPECT_FALSE(holds(lines, "ma__x:"));
}

// With both written, t__gt must branch past t__lt, or w3 would become 4 and the test would answer
// less-than instead. Likewise ma__x must branch past mi__n, whose call would test again. The last
// entry of each pair still runs straight on.
TEST_F(IntegerRoutineBlocks, BothMaximumAndMinimumBranchOverTheMiddleEntries) {
    const Lines lines = generated({"ma__x", "mi__n"});
    EXPECT_EQ(run_from(lines, "t__gt:", 7),
              (Lines{"t__gt:", "    mov.w #1,w3", "    bra t__st", "t__lt:", "    mov.w #4,w3",
                     ".global t__st", "t__st:"}));
    EXPECT_EQ(run_from(lines, "ma__x:", 6), (Lines{"ma__x:", "    call t__lt", "    bra max__min",
                                                   "mi__n:", "    call t__gt", "max__min:"}));
}

// The test's text is given instruction by instruction through the one-instruction emitters.
TEST_F(IntegerRoutineBlocks, ComparisonTestText) {
    // Low bytes are compared only when the high bytes are equal. Carry means greater or equal and
    // replaces the default 4 with 1; the zero flag then replaces that with 2. Equal words set both
    // flags, so this order matters. For 0x0100 against 0x00ff the outcome is 1: mask 1 in w3
    // leaves 1, while mask 4 leaves 0 and sets the zero flag.
    const Lines expected = {".global t__st",
                            "t__st:",
                            "    mov.b wreg2h,wreg",
                            "    sub.b wreg1h,wreg",
                            "    bra nz,1f",
                            "    mov.b wreg2,wreg",
                            "    sub.b wreg1,wreg",
                            "1:",
                            "    mov.b #4,w0",
                            "    btsc.w sr,#0",
                            "    mov.b #1,w0",
                            "    btsc.w sr,#1",
                            "    mov.b #2,w0",
                            "    and.b wreg3,wreg",
                            "    btss.w sr,#1",
                            "    mov.b #1,w0",
                            "    return"};
    EXPECT_EQ(run_from(generated({"t__st"}), ".global t__st", expected.size()), expected);
}

// The whole family in one library part, with the device's own equates, and a program after the
// start-up code that calls every entry: the texts run as the file lays them out.
TEST_F(IntegerRoutineBlocks, EveryEntryRunsInTheWrittenLibraryPart) {
    // The stack where a compile would put it, above the variables.
    stack_start = 0x900;
    stack_size = 120;
    Lines text = generated(family);
    // w10 moves up one word per store from 0x2000 and must survive the calls, so the stores and
    // the expected list have to keep the same order. The t__lt and t__st calls reuse w1 and w2
    // from the t__gt call and rely on the test keeping them; w0 is cleared first because only its
    // low byte is written. The fix8 routines store nothing: reaching done shows that they return.
    const Lines body = {
        "    mov #0x2000,w10",
        "    mov #1234,w1",
        "    mov #2,w0",
        "    call _dig__16_",
        "    mov w0,[w10++]",
        "    mov #0x02d2,w1",
        "    mov #0x4996,w2",
        "    mov #9,w0",
        "    call _dig__32_",
        "    mov w0,[w10++]",
        "    mov #0x7960,w0",
        "    mov #0xfffe,w1",
        "    mov #7,w2",
        "    mov #0,w3",
        "    call __signed__divide32_",
        "    mov w0,[w10++]",
        "    mov w1,[w10++]",
        "    mov w4,[w10++]",
        "    mov #5,w0",
        "    mov #1,w1",
        "    call _revbits__16",
        "    mov w0,[w10++]",
        "    mov #33,w0",
        "    mov #1,w1",
        "    mov #0,w2",
        "    call _revbits__32",
        "    mov w1,[w10++]",
        "    setm w0",
        "    setm w1",
        "    call __abs__32",
        "    mov w0,[w10++]",
        "    mov w1,[w10++]",
        "    mov #0x80,w0",
        "    call __abs__8",
        "    mov w0,[w10++]",
        "    mov #0x8001,w0",
        "    call __abs__16",
        "    mov w0,[w10++]",
        "    mov #15,w0",
        "    call __dcd16__",
        "    mov w0,[w10++]",
        "    mov #31,w0",
        "    call __dcd32__",
        "    mov w1,[w10++]",
        "    mov #0x8000,w0",
        "    call __ncd16__",
        "    mov w0,[w10++]",
        "    mov #5,w1",
        "    mov #9,w2",
        "    call ma__x",
        "    mov w0,[w10++]",
        "    mov #5,w1",
        "    mov #9,w2",
        "    call mi__n",
        "    mov w0,[w10++]",
        "    mov #0x0100,w1",
        "    mov #0x00ff,w2",
        "    clr w0",
        "    call t__gt",
        "    mov w0,[w10++]",
        "    clr w0",
        "    call t__lt",
        "    mov w0,[w10++]",
        "    mov #3,w3",
        "    clr w0",
        "    call t__st",
        "    mov w0,[w10++]",
        "    mov #0xff,w0",
        "    call __isqr8__",
        "    mov w0,[w10++]",
        "    setm w0",
        "    call __isqr16__",
        "    mov w0,[w10++]",
        "    setm w0",
        "    setm w1",
        "    call __isqr32__",
        "    mov w0,[w10++]",
        "    call fix8__mult",
        "    call fix8__div",
        "done: bra done",
    };
    text.insert(text.end(), body.begin(), body.end());
    const coff::Object image = link_program(text, "24FJ64GA002");
    sim::Machine machine(*sim::device_named("24FJ64GA002"));
    std::string error;
    ASSERT_TRUE(machine.load_image(image, error)) << error;
    machine.reset();
    const sim::Stop stop = machine.run();
    // The branch to itself at done is the normal end. The check is not fatal, so the stored words
    // are still compared.
    EXPECT_EQ(stop.kind, sim::Stop_kind::self_loop) << sim::trap_name(stop.trap);
    // One word per store, 22 in all. -100000 / 7 is -14285, stored as 0xC833 and 0xFFFF, with
    // remainder 5. __ncd16__ puts 16 in the low byte and keeps the high byte of 0x8000, hence
    // 0x8010.
    const std::uint16_t expected[] = {
        2,      1,                      // digits
        0xC833, 0xFFFF, 5,              // -100000 / 7 and the remainder
        8,      0x8000,                 // reversals
        1,      0,      128,    0x7FFF, // absolute values
        0x8000, 0x8000, 0x8010,         // decode, encode
        9,      5,                      // maximum, minimum
        1,      0,      1,              // greater, less, greater or equal
        15,     255,    65535,          // square roots
    };
    for (std::size_t k = 0; k < std::size(expected); ++k) {
        const auto at = static_cast<std::uint16_t>(0x2000 + 2 * k);
        const unsigned value = machine.peek_byte(at) | machine.peek_byte(at + 1u) << 8;
        EXPECT_EQ(value, expected[k]) << "result " << k;
    }
}

} // namespace
