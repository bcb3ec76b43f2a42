// The float routine texts as data and the blocks the library generator writes for them: what
// each text reaches is defined by it or by a block it requests, the comparison chain's jumps,
// the boolean forms and the subtraction's fall-through.

#include "Library_fixture.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Fp_routine_text.h"
#include "compiler/library/Library_generator.h"

#include <algorithm>
#include <set>
#include <sstream>

namespace {

// Checks float routines as text, without running them. The first test cross-checks the labels,
// requests and branch targets of each routine text, using lines stripped of their indentation. The
// fixture tests then ask the generator for a few entries through blocks_for and compare the lines
// that come out, often just the first ones, so they depend on the order of blocks as well as their
// content. That order matters because a block may end without a return or jump and run into the
// one below.
std::vector<std::string> text_lines(std::string_view text) {
    std::vector<std::string> lines;
    std::istringstream in{std::string(text)};
    for (std::string line; std::getline(in, line);) {
        line.erase(0, line.find_first_not_of(' '));
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

// The label a call or branch names: the last operand of "Rcall", "Bra" and "Bra <cc>,".
std::string target_of(const std::string& instruction) {
    // rfind with position 0 is a starts-with test. "Bra Z,name" gives "name", and a line that is
    // neither a call nor a branch gives an empty string, which the caller skips.
    if (instruction.rfind("Rcall ", 0) != 0 && instruction.rfind("Bra ", 0) != 0) return {};
    const std::string operands = instruction.substr(instruction.find(' ') + 1);
    const auto comma = operands.find(',');
    return comma == std::string::npos ? operands : operands.substr(comma + 1);
}

TEST(Float_routine_texts, what_a_text_reaches_is_defined_by_it_or_a_block_it_requests) {
    for (const Fp_routine_text* routine : fp_routine_texts()) {
        SCOPED_TRACE(std::string(routine->entry));
        std::set<std::string> own(routine->defines.begin(), routine->defines.end());
        std::set<std::string> locals;
        for (const std::string& line : text_lines(routine->text))
            if (line.back() == ':' && line.front() != '.') locals.insert(line.substr(0, line.size() - 1));
        // A local label starts with an entry's name, or with the name less the final "f" of
        // a single-precision entry (__atan2_ for __atan2f) or the final "fl" of a double one
        // (__sincos_ for __sincosfl).
        auto stem = [](const std::string& e) {
            if (e.size() > 2 && e.ends_with("fl")) return e.substr(0, e.size() - 2) + "_";
            return e.size() > 1 && e.back() == 'f' ? e.substr(0, e.size() - 1) + "_" : e + "_";
        };
        for (const std::string& label : locals) {
            // For the entry __atan2f a label passes with either prefix, __atan2f_ or __atan2_, or
            // by being an entry itself. Several texts can end up in one program, so a name not
            // tied to its entry could clash with another text's.
            const bool named_after_an_entry =
                own.count(label) != 0 ||
                std::any_of(own.begin(), own.end(), [&](const std::string& e) {
                    return label.rfind(e + "_", 0) == 0 || label.rfind(stem(e), 0) == 0;
                });
            EXPECT_TRUE(named_after_an_entry) << label;
        }
        for (const std::string& defined : own) EXPECT_EQ(locals.count(defined), 1u) << defined;
        // Requests are followed one step only. A label that a requested block gets from its own
        // requests does not count, so a text has to request directly each block it lists a label
        // from.
        std::set<std::string> reachable;
        for (std::string_view block : routine->requests) {
            if (const Fp_routine_text* requested = fp_routine_text_for(block)) {
                reachable.insert(requested->defines.begin(), requested->defines.end());
                continue;
            }
            // A block written by code of its own (the comparison entries): its labels.
            const int index = library_routine_index(block);
            ASSERT_GE(index, 0) << block;
            for (std::string_view label :
                 Library_routine_table[static_cast<std::size_t>(index)].labels)
                if (!label.empty()) reachable.insert(std::string(label));
        }
        // Checks the list in one direction, that each listed label can be had; the loop below
        // checks the other, that a branch leaving the text is listed. Either alone would let a
        // missing block through.
        for (std::string_view reached : routine->reaches)
            EXPECT_TRUE(reachable.count(std::string(reached)) != 0) << "reaches " << reached;
        for (const std::string& line : text_lines(routine->text)) {
            std::string target = target_of(line);
            // "1f" and "1b": the nearest numeric label 1 forward or back.
            if (target.size() > 1 && (target.back() == 'f' || target.back() == 'b') &&
                target.find_first_not_of("0123456789") == target.size() - 1) {
                EXPECT_EQ(locals.count(target.substr(0, target.size() - 1)), 1u) << line;
                continue;
            }
            if (target.empty() || locals.count(target) != 0) continue;
            EXPECT_TRUE(std::find(routine->reaches.begin(), routine->reaches.end(), target) !=
                        routine->reaches.end())
                << line << " names a label the text does not list";
        }
    }
}

class Float_routine_blocks : public Library_fixture {
  protected:
    // Lets one test generate twice: the second run starts from the fixture's fresh state, without
    // the flags the first one set.
    void reset_state() {
        TearDown();
        SetUp();
    }
};

TEST_F(Float_routine_blocks, a_less_than_alone_runs_into_fcompare) {
    // With no other comparison entry in between, ___ltsf2 needs no jump: it loads W4 and execution
    // goes on into __fcompare. Comparing the first five lines pins that adjacency.
    const Lines lines = blocks_for({"___ltsf2"});
    const Lines head(lines.begin(), lines.begin() + 5);
    EXPECT_EQ(head, (Lines{".global ___ltsf2", "___ltsf2:", "    mov.w #1,w4", ".global __fcompare",
                           "__fcompare:"}));
    EXPECT_LT(index_of(lines, "__funpack2:"), index_of(lines, "__funpack:"));
    EXPECT_EQ(index_of(lines, "__fpack:"), -1);
    EXPECT_TRUE(messages().empty());
}

TEST_F(Float_routine_blocks, an_entry_with_a_later_one_written_jumps_to_fcompare) {
    // ___nesf2 has ___ltsf2 below it and must branch past it, while ___ltsf2, the last entry
    // before __fcompare, still runs on.
    const Lines lines = blocks_for({"___nesf2", "___ltsf2"});
    const Lines head(lines.begin(), lines.begin() + 8);
    EXPECT_EQ(head, (Lines{".global ___nesf2", "___nesf2:", "    mov.w #1,w4", "    bra __fcompare",
                           ".global ___ltsf2", "___ltsf2:", "    mov.w #1,w4", ".global __fcompare"}));
}

// The test looks at required flags only: a suppressed later entry still makes the jump.
TEST_F(Float_routine_blocks, a_suppressed_later_entry_still_makes_the_jump) {
    routine_suppress_flag.at(static_cast<std::size_t>(library_routine_index("___gtsf2"))) = 1;
    const Lines lines = blocks_for({"___lesf2", "___gtsf2"});
    const Lines head(lines.begin(), lines.begin() + 5);
    EXPECT_EQ(head, (Lines{".global ___lesf2", "___lesf2:", "    mov.w #1,w4", "    bra __fcompare",
                           ".global __fcompare"}));
}

TEST_F(Float_routine_blocks, a_boolean_form_has_no_global_line) {
    const Lines lines = blocks_for({"___bnesf2", "___bgesf2"});
    // Each form takes six lines and returns on both paths, so the next can follow without a jump.
    // An instruction word takes two address units, so $ + 4 passes over one retlw.w: when the
    // condition holds the result is 1, otherwise 0 comes back.
    const Lines head(lines.begin(), lines.begin() + 12);
    EXPECT_EQ(head, (Lines{"___bnesf2:", "    mov.w #1,w4", "    rcall __fcompare",
                           "    bra nz $ + 4", "    retlw.w #0,w0", "    retlw.w #1,w0",
                           "___bgesf2:", "    mov.w #-1,w4", "    rcall __fcompare",
                           "    bra ge $ + 4", "    retlw.w #0,w0", "    retlw.w #1,w0"}));
    EXPECT_EQ(count_starting(lines, ".global ___b"), 0);
    EXPECT_TRUE(holds(lines, "__fcompare:"));
}

TEST_F(Float_routine_blocks, a_subtraction_writes_the_addition_and_its_helpers) {
    const Lines lines = blocks_for({"___subsf3"});
    Lines entries;
    for (const std::string& line : lines)
        if (line.rfind(".global ", 0) == 0) entries.push_back(line.substr(8));
    EXPECT_EQ(entries, (Lines{"___subsf3", "___addsf3", "__funpack2", "__funpack", "__fpack",
                              "__fpropagatenan", "__fbopexit", "__fbopreturnnan"}));
    // Flipping bit 15 of W3 changes the sign of the second operand, so a - b becomes a + (-b): 2.5
    // has 0x4020 there and turns into 0xC020. No jump follows, so the addition has to be the very
    // next block.
    const int sub = index_of(lines, "___subsf3:");
    EXPECT_EQ(lines.at(sub + 1), "    btg.w w3,#15");
    EXPECT_EQ(lines.at(sub + 2), ".global ___addsf3");
    EXPECT_TRUE(messages().empty());
}

TEST_F(Float_routine_blocks, a_suppressed_addition_is_reached_by_a_jump) {
    // With the addition not written, running on would enter whatever block comes next, so the
    // subtraction has to branch to a ___addsf3 defined elsewhere.
    routine_suppress_flag.at(static_cast<std::size_t>(library_routine_index("___addsf3"))) = 1;
    const Lines lines = blocks_for({"___subsf3"});
    const int sub = index_of(lines, "___subsf3:");
    ASSERT_GE(sub, 0);
    EXPECT_EQ(lines.at(sub + 1), "    btg.w w3,#15");
    EXPECT_EQ(lines.at(sub + 2), "    bra ___addsf3");
    EXPECT_EQ(index_of(lines, "___addsf3:"), -1);
    // A block makes its requests only when it is written.
    EXPECT_EQ(index_of(lines, "__funpack2:"), -1);
}

// The block's lines from its label up to the next ".global" line.
std::vector<std::string> block_at(const std::vector<std::string>& lines, const std::string& label) {
    std::vector<std::string> block;
    const auto found = std::find(lines.begin(), lines.end(), label + ":");
    if (found == lines.end()) return block;
    const auto at = found - lines.begin();
    // Starts at the label, below its own ".global" line, which would otherwise end the loop at
    // once. A label that is not found has already given an empty block.
    for (std::size_t k = static_cast<std::size_t>(at); k < lines.size(); ++k) {
        if (lines[k].rfind(".global ", 0) == 0) break;
        block.push_back(lines[k]);
    }
    return block;
}

// The unsigned dword entry keeps W2:W3 and calls ___addsf3 instead of running into it.
TEST_F(Float_routine_blocks, the_unsigned_dword_entry_saves_the_other_operand) {
    // Values below 2^31 go straight to the signed conversion. Others are halved first, with the
    // bit shifted out joined back into bit 0, then converted and added to themselves. That bit
    // matters when rounding to nearest even: 0x80000081 halves to 0x40000040, an exact tie that
    // would go down, but with the bit kept it is 0x40000041 and goes up, giving 0x80000100 when
    // doubled.
    const Lines lines = blocks_for({"___floatuisf", "___subsf3"});
    EXPECT_EQ(block_at(lines, "___floatuisf"),
              (Lines{"___floatuisf:", "    btss w1,#15", "    bra ___floatsisf", "    push.d w2",
                     "    mov.d w0,w2", "    and.w w2,#1,w0", "    mov.w #0,w1", "    lsr.w w3,w3",
                     "    rrc.w w2,w2", "    ior.w w0,w2,w0", "    ior.w w1,w3,w1",
                     "    rcall ___floatsisf", "    mov.d w0,w2", "    rcall ___addsf3",
                     "    pop.d w2", "    return"}));
    EXPECT_GE(index_of(lines, "___floatsisf:"), 0);
    EXPECT_TRUE(messages().empty());
}

TEST_F(Float_routine_blocks, each_dword_switch_suppresses_its_own_routine_only) {
    suppress("___floatuisf");
    Lines lines = blocks_for({"___floatuisf", "___fixunssfsi"});
    EXPECT_EQ(index_of(lines, "___floatuisf:"), -1);
    EXPECT_GE(index_of(lines, "___fixunssfsi:"), 0);
    EXPECT_EQ(index_of(lines, "___floatsisf:"), -1); // requested only by the suppressed entry
    reset_state();
    suppress("___fixunssfsi");
    lines = blocks_for({"___floatuisf", "___fixunssfsi"});
    EXPECT_EQ(index_of(lines, "___fixunssfsi:"), -1);
    EXPECT_GE(index_of(lines, "___floatuisf:"), 0);
    EXPECT_GE(index_of(lines, "___floatsisf:"), 0);
}

TEST_F(Float_routine_blocks, a_signed_byte_runs_through_the_word_entry_into_floatsisf) {
    // Asked for with a capital F, the entry is written in lower case. The sign is carried up in
    // two steps: -5 as 0xFB becomes 0xFFFB in W0, and shifting that right by 15 fills W1 with
    // 0xFFFF, which completes the dword for ___floatsisf.
    Lines lines = blocks_for({"__s08_Float32_"});
    Lines head(lines.begin(), lines.begin() + 7);
    EXPECT_EQ(head, (Lines{".global __s08_float32_", "__s08_float32_:", "    se w0,w0",
                           ".global __s16_float32_", "__s16_float32_:", "    asr.w w0,#15,w1",
                           ".global ___floatsisf"}));
    reset_state();
    // Now the unsigned pair stands between __s16_float32_ and ___floatsisf, so the signed word
    // entry ends in a branch and only __u16_float32_ runs on.
    lines = blocks_for({"__s08_Float32_", "__u08_Float32_"});
    head.assign(lines.begin(), lines.begin() + 14);
    EXPECT_EQ(head, (Lines{".global __s08_float32_", "__s08_float32_:", "    se w0,w0",
                           ".global __s16_float32_", "__s16_float32_:", "    asr.w w0,#15,w1",
                           "    bra ___floatsisf", ".global __u08_float32_", "__u08_float32_:",
                           "    ze w0,w0", ".global __u16_float32_", "__u16_float32_:",
                           "    clr.w w1", ".global ___floatsisf"}));
}

// With the word entries suppressed (the user's own stand elsewhere), a byte entry jumps to its
// word entry instead of running into the next block.
TEST_F(Float_routine_blocks, suppressed_word_entries_are_reached_by_jumps) {
    suppress("__s16_Float32_");
    suppress("__u16_Float32_");
    // Even the last byte entry, with ___floatsisf right below, has to jump: running on would skip
    // the word entry's step that sets W1, the upper word.
    const Lines lines = blocks_for({"__s08_Float32_", "__u08_Float32_"});
    const Lines head(lines.begin(), lines.begin() + 9);
    EXPECT_EQ(head, (Lines{".global __s08_float32_", "__s08_float32_:", "    se w0,w0",
                           "    bra __s16_float32_", ".global __u08_float32_", "__u08_float32_:",
                           "    ze w0,w0", "    bra __u16_float32_", ".global ___floatsisf"}));
}

TEST_F(Float_routine_blocks, every_float_block_of_these_texts_is_built) {
    blocks_for({"___bnesf2", "___beqsf2", "___bgesf2", "___blesf2", "___bgtsf2", "___bltsf2",
                "___nesf2", "___eqsf2", "___gesf2", "___lesf2", "___gtsf2", "___ltsf2",
                "___subsf3", "___mulsf3", "___divsf3", "__fchop", "___floatuisf", "___fixsfsi",
                "___fixunssfsi", "__s08_Float32_", "__u08_Float32_"});
    // The check below covers this one too, but a failure here tells at once that a routine could
    // not be built.
    EXPECT_EQ(count_starting(messages(), "    *** Not supported yet"), 0);
    EXPECT_TRUE(messages().empty());
}

} // namespace
