// The 375 AND, OR and XOR members called directly and run on the simulator over their kinds'
// edge values, with operands and destinations in every place, latch bits among them; the
// emission layer's complements; and the three tables.

#include "compiler/arith/Integer_bitwise.h"
#include "compiler/arith/Integer_member_set.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/emit/Pin_masks.h"
#include "compiler/expr/Binary_dispatch.h"
#include "compiler/shell/State_creation.h"
#include "support/Member_matrix.h"
#include "support/Run_generated.h"
#include "support/Value_grid.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Ties one operator's name prefix to its row table and to the operation that expected results are
// computed with. A wrong pairing would test one operator's members against another's results.
struct Family {
    const char* word;
    // A function pointer, so the table is fetched when a test asks for it and not while the array
    // below is being initialised.
    std::span<const Bitwise_row> (*rows)();
    Member_operation operation;
};

const Family families[] = {{"AND", integer_and_rows, Member_operation::bitwise_and},
                           {"OR", integer_or_rows, Member_operation::bitwise_or},
                           {"XOR", integer_xor_rows, Member_operation::bitwise_xor}};

// ---- The tables ----

TEST(BitwiseTables, FollowTheMemberSetEachNameOnceEveryForwardEnding) {
    register_generator_members();
    for (const Family& family : families) {
        const auto rows = family.rows();
        // Has to stop the test on a mismatch, because the loop below uses the same index for the
        // member set and a longer table would read past its end.
        ASSERT_EQ(rows.size(), integer_member_count) << family.word;
        std::map<std::string_view, const Bitwise_row*> by_name;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // The position matters as well as the name: the comparison of two tables further down
            // pairs rows by index and relies on each index standing for the same signature.
            EXPECT_EQ(rows[i].name,
                      std::string(family.word) + "__" + std::string(integer_member_set()[i]));
            by_name[rows[i].name] = &rows[i];
        }
        // A name that occurs twice takes only one entry in the map, so the size falls below the
        // member count.
        EXPECT_EQ(by_name.size(), integer_member_count) << family.word;
        for (const Bitwise_row& row : rows) {
            EXPECT_TRUE(member_registered(row.name)) << row.name;
            // The shape and the target must agree both ways: a forwarder names its target, and a
            // row that emits code itself names none.
            EXPECT_EQ(row.shape == Bitwise_shape::forward, !row.forward_to.empty()) << row.name;
            // Starts with the row's own name, so a chain that leads back to its beginning is
            // caught as surely as one that circles further on. Without the set such a chain would
            // keep the loop running for ever.
            std::set<std::string_view> seen{row.name};
            for (const Bitwise_row* at = &row; at->shape == Bitwise_shape::forward;) {
                // Checked before the lookup below, since operator[] on a missing name would insert
                // a null pointer, which the loop condition would then follow.
                ASSERT_TRUE(by_name.count(at->forward_to)) << row.name;
                ASSERT_TRUE(seen.insert(at->forward_to).second) << "cycle through " << row.name;
                at = by_name[at->forward_to];
            }
        }
    }
    // The float-destination members are another family's.
    for (const Family& family : families)
        for (const Bitwise_row& row : family.rows())
            EXPECT_FALSE(row.name.ends_with("__FL")) << row.name;
}

// The signatures whose row in one table differs from the row in the table it is built on.
std::set<std::string> differing(std::span<const Bitwise_row> base,
                                std::span<const Bitwise_row> rows) {
    // Cuts the operator's word off a name: in OR__BT__NM__WD the first double underscore is at 2,
    // so the text from 4 on remains, BT__NM__WD. Names from different tables can then be compared.
    const auto signature = [](std::string_view name) {
        return std::string(name.substr(name.find("__") + 2));
    };
    std::set<std::string> out;
    // Both tables are read at the same index, so they must have the same length and order, which
    // the table test above checks.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Forward targets are compared by signature, because the full names always differ in their
        // operator word. Emptiness is tested first for a reason: in an empty name the search
        // yields npos, adding 2 wraps to 1, and substr would throw for a position beyond the end.
        const bool same = rows[i].shape == base[i].shape && rows[i].order == base[i].order &&
                          rows[i].then == base[i].then &&
                          (rows[i].forward_to.empty()
                               ? base[i].forward_to.empty()
                               : !base[i].forward_to.empty() && signature(rows[i].forward_to) ==
                                                                    signature(base[i].forward_to));
        if (!same) out.insert(signature(rows[i].name));
    }
    return out;
}

// Both sets are exact, so a row that starts or stops differing from its base fails the test until
// the list is changed with it. OR is the result of the first comparison and the base of the
// second, so an edit to one OR row can affect both lists. A change made alike in two tables leaves
// their list as it was.
TEST(BitwiseTables, OrIsAndWithItsOwnRowsAndXorIsOrWithItsOwn) {
    const std::set<std::string> or_rows = {
        "BT__NM__WD", "WD__BT__WD", "WD__NM__BT", "BT__BI__WR", "BT__BI__BT", "BT__BI__BI",
        "BT__BI__WD", "WD__BI__WR", "WD__BI__BT", "WD__BI__BI", "WD__BI__WD", "BI__BT__WR",
        "BI__WD__WR", "BI__BT__BT", "BI__WD__BT", "BI__BT__BI", "BI__WD__BI", "BI__BT__WD",
        "BI__WD__WD", "NM__BI__WR", "NM__BI__BT", "NM__BI__WD", "BI__NM__WR", "BI__NM__BT",
        "BI__NM__WD", "NM__WD__BI", "BT__NM__BI", "WD__NM__BI", "NM__BT__BI", "BI__BI__WR",
        "BI__BI__BT", "BI__BI__WD", "BT__NM__DW", "NM__BI__DW", "BI__NM__DW", "BT__WD__DW",
        "BT__DW__DW", "NM__WD__DW", "BI__DW__DW", "WD__DW__DW", "DW__BI__DW"};
    EXPECT_EQ(differing(integer_and_rows(), integer_or_rows()), or_rows);
    const std::set<std::string> xor_rows = {"BI__BI__WD", "WD__BT__WD", "NM__WD__BI"};
    EXPECT_EQ(differing(integer_or_rows(), integer_xor_rows()), xor_rows);
}

TEST(BitwiseTables, TheDispatcherReachesThemForCodes7To9) {
    expect_member_for_every_combination(7, "AND__");
    expect_member_for_every_combination(8, "OR__");
    expect_member_for_every_combination(9, "XOR__");
}

// ---- The members run ----

// The masks' edges: single bits and single zero bits, the five-bit and ten-bit literals'
// limits, the byte and word boundaries, constants beyond 16 bits, and -1 beside its unsigned
// spelling.
const std::vector<std::string> constants = {
    "0",     "1",     "2",     "3",          "6",    "31",        "32",    "128",
    "254",   "255",   "256",   "300",        "1023", "1024",      "32767", "65279",
    "65535", "65536", "70000", "2147483648", "-1",   "4294967295"};
const std::vector<std::string> few_constants = {"0",   "1",     "6",     "255",
                                                "300", "65535", "70000", "-1"};
// Where the operands are away from near RAM the literal forms' limits and the upper parts
// matter; the masks' shortcuts are the in-place placements' own.
const std::vector<std::string> placement_constants = {"0",   "1",     "31",    "32", "255",
                                                      "300", "65535", "70000", "-1"};

// The flag chooses between the full list of constants and the placement list; the short list goes
// along unchanged in both cases.
Member_family family_of(const Family& f, bool every_constant) {
    return {f.operation, false, every_constant ? constants : placement_constants, few_constants};
}

// Variables hold bit patterns: none, all, and bytes that differ from each other and from
// their neighbours' (0xA5, 0x5A, 0x0F, 0xF0), so that a byte or word taken from the wrong
// place shows. Near RAM takes more of them; elsewhere three.
std::vector<std::string> patterns(Kind kind, bool many) {
    // The values are unsigned bit patterns even for the signed kinds, so 165 stands for the byte
    // 0xA5 whatever the declaration says.
    switch (kind) {
    case Kind::bit:
        return {"0", "1"};
    case Kind::byte:
    case Kind::sbyte:
        return many ? std::vector<std::string>{"0", "1", "90", "165", "255"}
                    : std::vector<std::string>{"0", "165", "255"};
    case Kind::word:
    case Kind::sword:
    case Kind::wreg:
        // 23205 is 0x5AA5 and 42330 is 0xA55A, the same two bytes exchanged, so a member that
        // takes the upper byte for the lower one gets 90 where 165 is due.
        return many ? std::vector<std::string>{"0", "1", "255", "23205", "42330", "65280", "65535"}
                    : std::vector<std::string>{"0", "23205", "65535"};
    default:
        // 2774142960 is 0xA55A0FF0. Its four bytes all differ, as do its two words, so a high word
        // used in place of the low one changes the result.
        return many ? std::vector<std::string>{"0",          "1",          "65535",     "65536",
                                               "1521864975", "2774142960", "4294967295"}
                    : std::vector<std::string>{"0", "2774142960", "4294967295"};
    }
}

// Builds one grid for each family, row and setup that go together. The flag widens both the
// constants and the variables' patterns, which multiplies the runs, so it is off unless a caller
// asks for it.
std::vector<Member_grid> grids_for(const std::vector<Member_setup>& setups,
                                   bool every_constant = false) {
    std::vector<Member_grid> grids;
    for (const Family& family : families)
        for (const Bitwise_row& row : family.rows())
            for (const Member_setup& s : setups) {
                Member_grid grid;
                // A setup that yields no grid for a member is passed over silently, so a caller
                // that needs every member has to check the number of grids itself.
                if (!member_grid(row.name, s, family_of(family, every_constant), grid)) continue;
                // Replaces the values member_grid chose for the variables with the bit patterns
                // above. Constants keep theirs, since those come from the family's lists.
                for (std::size_t i = 0; i < grid.operands.size(); ++i)
                    if (grid.operands[i] != Kind::constant)
                        grid.values[i] = patterns(grid.operands[i], every_constant);
                grids.push_back(std::move(grid));
            }
    return grids;
}

// The count comes first because members without a grid are dropped without a message: each of the
// three families must supply all its members, forwarders included, before the run says anything
// about the whole set.
TEST(BitwiseMembers, OperandsAndDestinationInRam) {
    const std::vector<Member_grid> grids = grids_for({{"RAM"}}, true);
    ASSERT_EQ(grids.size(), 3 * integer_member_count);
    run_member_grids(grids);
}

// A declared sign must not reach the upper bits: the byte 165 joined with a word counts as 0x00A5,
// not 0xFFA5. The patterns hold values with the top bit set, so a sign extension would show in the
// upper half of an OR or XOR.
TEST(BitwiseMembers, SignedOperandsWidenWithZeros) {
    Member_setup s{"declared signed"};
    s.declared_signed = true;
    // The last argument makes the destination the left operand, so the in-place forms are run with
    // signed declarations too.
    Member_setup in_place{"declared signed, in place", Where::ram, Where::ram, Where::ram, true};
    in_place.declared_signed = true;
    run_member_grids(grids_for({s, in_place}));
}

TEST(BitwiseMembers, OperandsAndDestinationInWRegisters) {
    run_member_grids(grids_for(member_placements().registers));
}

TEST(BitwiseMembers, OperandsInW0AndW1WithEachOtherOrFar) {
    run_member_grids(grids_for(member_placements().w0_and_w1));
}

TEST(BitwiseMembers, DestinationW0) {
    run_member_grids(grids_for(member_placements().w0_destination));
}

TEST(BitwiseMembers, FarOperandsAndDestinations) {
    run_member_grids(grids_for(member_placements().far));
}

TEST(BitwiseMembers, OperandsAndDestinationThroughAPointer) {
    run_member_grids(grids_for(member_placements().pointer));
}

TEST(BitwiseMembers, BitsAtOtherPositions) {
    run_member_grids(grids_for(member_placements().bit_positions));
}

// Takes the full list of constants, because masks with a single set or a single clear bit, such as
// 128 and 254, are missing from the placement list.
TEST(BitwiseMembers, DestinationIsTheLeftOperand) {
    run_member_grids(grids_for(member_placements().in_place, true));
}

// The expected results are simple here, the operand itself for AND and OR and 0 for XOR, but both
// operands share one place, so loading one must not spoil the other.
TEST(BitwiseMembers, AnOperandByItself) {
    run_member_grids(grids_for(member_placements().with_itself));
}

// ---- The callers ----

namespace callers {

// Cuts a variable's 32-bit preset down to what a member sees of it. The bit number counts only for
// BI: with raw 0x7FFE7FFC and bit 9 the result is 1, while BT gives 0xFC whatever bit is passed. A
// kind not named here is taken as a dword.
std::uint64_t operand_value(std::string_view kind, std::uint64_t raw, std::uint8_t bit) {
    if (kind == "BI") return (raw >> bit) & 1;
    if (kind == "BT") return raw & 0xFF;
    if (kind == "WD") return raw & 0xFFFF;
    return raw & 0xFFFFFFFF;
}

// Whatever is neither AND nor OR is computed as XOR, so a further operation would need its own
// branch.
std::uint64_t combined(Member_operation operation, std::uint64_t a, std::uint64_t b) {
    return operation == Member_operation::bitwise_and  ? a & b
           : operation == Member_operation::bitwise_or ? a | b
                                                       : a ^ b;
}

// The latch bit is written once on every path: by one instruction, or by writes each behind
// a skip (so that a pin never shows a passing value).
bool writes_latch_once(const std::vector<std::string>& lines) {
    // Finds the writes by their text, a bset or bclr on a line that also names latb. The search is
    // case-sensitive and depends on the lines being in lower case.
    std::vector<std::size_t> writes;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if ((lines[i].find("bset") != std::string::npos ||
             lines[i].find("bclr") != std::string::npos) &&
            lines[i].find("latb") != std::string::npos)
            writes.push_back(i);
    // No write found passes as well; a latch that was not written properly is left to the
    // comparison of values after the run.
    if (writes.size() <= 1) return true;
    // Each of several writes must stand directly behind a bit test that can skip it. Setting the
    // bit first and clearing it behind a skip fails, since the first write is unconditional and
    // the pin could show a 1 before its final 0. The index is checked against 0 before the line in
    // front is read.
    for (const std::size_t i : writes)
        if (i == 0 || lines[i - 1].find("bts") == std::string::npos) return false;
    return true;
}

} // namespace callers

// A latch bit as the destination: every member into a bit writes bit 0 of the result there,
// once, and leaves the latch's other bits alone.
TEST(BitwiseCallers, LatchBitDestinations) {
    using callers::combined;
    using callers::operand_value;
    using callers::writes_latch_once;
    // The last two values are complements. In each of them bit 0 differs from bits 2 and 9, which
    // the bit operands use, so a member that ignored the bit number and read bit 0 would give a
    // wrong result.
    const std::uint64_t patterns[] = {0x00000000, 0xFFFFFFFF, 0x80018003, 0x7FFE7FFC};
    std::string report;
    for (const Family& family : families)
        for (const Bitwise_row& row : family.rows()) {
            const Member_kinds k = kinds_of(row.name);
            if (k.dest != "BI") continue;
            // One odd and one even constant, so that the result's bit 0 is formed with both a 1
            // and a 0 from this side.
            const std::vector<std::string> left_texts = k.left == "NM"
                                                            ? std::vector<std::string>{"3", "6"}
                                                            : std::vector<std::string>{"LA"};
            // Odd and even again, the even one with all its upper bits set: 4294967294 is
            // 0xFFFFFFFE, and none of those upper bits may find its way into the latch.
            const std::vector<std::string> right_texts =
                k.right == "NM" ? std::vector<std::string>{"5", "4294967294"}
                                : std::vector<std::string>{"RB"};
            // A bit operand lives in a word variable, because bit 9 would not exist in a byte.
            const auto type = [](const std::string& kind) {
                return kind == "BT"                   ? type_byte
                       : kind == "WD" || kind == "BI" ? type_word
                                                      : type_dword;
            };
            for (const std::string& lt : left_texts)
                for (const std::string& rt : right_texts) {
                    // Two constants leave no variable to vary; such members are run in the near
                    // RAM grids instead.
                    if (k.left == "NM" && k.right == "NM") continue;
                    // The destination's name is also what the write check searches for, so the two
                    // have to change together. LA and RB lie four bytes apart, enough for a dword
                    // in LA without touching RB.
                    std::vector<Fixture_variable> variables = {{"LATB", type_word, 0x2CC}};
                    if (k.left != "NM") variables.push_back({"LA", type(k.left), 0x900});
                    if (k.right != "NM") variables.push_back({"RB", type(k.right), 0x904});
                    Member_arguments a;
                    a.left = lt;
                    // The three bit numbers 9, 2 and 5 all differ, so an exchange of them between
                    // operands or with the destination changes what is read or written.
                    a.left_bit = 9;
                    a.right = rt;
                    a.right_bit = 2;
                    a.dest = "LATB";
                    a.dest_bit = 5;
                    // The code is generated once for each pair of operand texts and then run with
                    // all sixteen pairs of patterns, as the presets change only data.
                    Generated_program p(variables, [&] { call_member(row.name, a); });
                    if (!writes_latch_once(p.lines()))
                        report += std::string(row.name) + " " + lt + ", " + rt +
                                  " may write the latch bit twice\n";
                    for (const std::uint64_t l : patterns)
                        for (const std::uint64_t r : patterns) {
                            // The latch's starting value varies with the operands, so bit 5 begins
                            // both set and clear and the neighbouring bits are not always the
                            // same.
                            const std::uint64_t latch = (l ^ r) & 0xFFFF;
                            std::vector<Preset> presets = {{"LATB", latch}};
                            // Only variables declared above may be preset; a constant operand has
                            // none.
                            if (k.left != "NM") presets.push_back({"LA", l});
                            if (k.right != "NM") presets.push_back({"RB", r});
                            p.run(presets);
                            const std::uint64_t x = k.left == "NM" ? constant_operand_value(lt)
                                                                   : operand_value(k.left, l, 9);
                            const std::uint64_t y = k.right == "NM" ? constant_operand_value(rt)
                                                                    : operand_value(k.right, r, 2);
                            const std::uint64_t bit = combined(family.operation, x, y) & 1;
                            // Bit 5 is replaced and the other fifteen are kept. For an OR of bytes
                            // with l = 0x80018003 and r = 0 the latch starts as 0x8003, the
                            // operands are 3 and 0, bit 0 of the result is 1, and 0x8023 is
                            // expected.
                            const std::uint64_t expected = (latch & ~0x20ull) | (bit << 5);
                            const std::uint64_t got = p.read("LATB");
                            // Differences are gathered and not asserted one by one, so a single
                            // run reports every failing member with its operands.
                            if (got != expected)
                                report += std::string(row.name) + " " + lt + ", " + rt + " with " +
                                          std::to_string(l) + ", " + std::to_string(r) +
                                          ": expected " + std::to_string(expected) + ", got " +
                                          std::to_string(got) + "\n";
                        }
                }
        }
    EXPECT_TRUE(report.empty()) << report;
}

// The emission layer's complements: a byte, word or dword inverted where it is.
TEST(BitwiseCallers, TheComplementsInvertInPlace) {
    // The second three variables lie from 0x2000 upwards, beyond the 8 KB that file register
    // instructions can address directly, so both ways of reaching a variable are run. FB is at an
    // odd address, the upper byte of its word.
    const auto p = run_generated({{"CB", type_byte, 0x900},
                                  {"CW", type_word, 0x902},
                                  {"CD", type_dword, 0x904},
                                  {"FB", type_byte, 0x2001},
                                  {"FW", type_word, 0x2002},
                                  {"FD", type_dword, 0x2004}},
                                 [] {
                                     emit_byte_xor_255("CB");
                                     emit_word_xor_65535("CW");
                                     emit_dword_xor_4294967295("CD");
                                     emit_byte_xor_255("FB");
                                     emit_word_xor_65535("FW");
                                     emit_dword_xor_4294967295("FD");
                                 },
                                 {{"CB", 0x5A},
                                  {"CW", 0x1234},
                                  {"CD", 0x89ABCDEF},
                                  {"FB", 0x01},
                                  {"FW", 0x8000},
                                  {"FD", 0x00010000}});
    // Each expected value is the preset with every bit inverted: 0x5A becomes 0xA5, and 0x00010000
    // becomes 0xFFFEFFFF, which shows that both words of a dword are turned over.
    EXPECT_EQ(p->read("CB"), 0xA5u);
    EXPECT_EQ(p->read("CW"), 0xEDCBu);
    EXPECT_EQ(p->read("CD"), 0x76543210u);
    EXPECT_EQ(p->read("FB"), 0xFEu);
    EXPECT_EQ(p->read("FW"), 0x7FFFu);
    EXPECT_EQ(p->read("FD"), 0xFFFEFFFFu);
    // The scratch registers themselves, each alone: the others' code works in them.
    EXPECT_EQ(run_generated({}, [] { emit_byte_xor_255("WREG2"); }, {{"W2", 0xA50F}})->read("W2"),
              0xA5F0u); // the high byte kept
    EXPECT_EQ(run_generated({}, [] { emit_word_xor_65535("WREG0"); }, {{"W0", 0x00FF}})->read("W0"),
              0xFF00u);
    // A dword in registers takes a pair, so the preset and the read both give a size of 4 to cover
    // W4 together with W5.
    EXPECT_EQ(run_generated({}, [] { emit_dword_xor_4294967295("WREG4"); }, {{"W4", 0x12345678, 4}})
                  ->read("W4", 4),
              0xEDCBA987u);
}

} // namespace
