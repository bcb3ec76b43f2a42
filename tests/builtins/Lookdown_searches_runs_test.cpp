// LOOKDOWN and LOOKDOWNL in whole programs on the simulator: each search stores into a fresh
// destination preset to 99, then into its own result element, and the results are compared
// with the first matching position found here (99 for a miss: the destination unchanged).

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

const char* const devices[] = {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"};

constexpr std::uint32_t untouched = 99;

const Lines declarations = {
    "    Dim RW[150] As Word",
    "    Dim K As Byte",
    "    Dim P As Byte",
    "    Dim PW As Word",
    "    Dim PD As Dword",
    "    Dim PB As Bit",
    "    Dim W As Word",
    "    Dim V As Word",
    "    Dim D As Dword",
    "    Dim Bt As Bit",
    "    Dim AB[4] As Byte",
    "    Dim AW[4] As Word",
    "    Dim E1 As Byte",
    "    Dim E2 As Byte",
    "    Dim FB As Byte Far",
    "    Dim FW As Word Far",
    "    Proc Twice(N As Word), Word",
    "        Result = N * 2",
    "    EndProc",
};

// The searches and the positions they must store.
struct Grid {
    Lines statements;
    std::vector<std::uint32_t> expected;

    // destination is P, PW, PD or PB; the search its whole source.
    void search(const std::string& setup, const std::string& destination, const std::string& source,
                std::uint32_t position) {
        if (!setup.empty()) statements.push_back("    " + setup);
        const bool bit = destination == "PB";
        statements.push_back("    " + destination + (bit ? " = 0" : " = 99"));
        statements.push_back("    " + destination + " = " + source);
        const int k = static_cast<int>(expected.size());
        statements.push_back("    RW[" + std::to_string(k) + "] = " + destination);
        expected.push_back(bit ? position & 1 : (position == untouched ? untouched : position));
    }

    void check() const {
        ASSERT_LE(expected.size(), 150u);
        Lines program = declarations;
        program.insert(program.end(), statements.begin(), statements.end());
        for (const char* device : devices) {
            SCOPED_TRACE(device);
            const Program_run run(program, device);
            if (!run.ok()) continue;
            const std::uint32_t base = run.address("RW");
            for (std::size_t k = 0; k < expected.size(); ++k) {
                const auto at = static_cast<std::uint32_t>(base + 2 * k);
                const std::uint32_t got = run.ram(at) | run.ram(at + 1) << 8;
                EXPECT_EQ(got, expected[k]) << statement_of(k);
            }
        }
    }

    std::string statement_of(std::size_t k) const {
        const std::string head = "    RW[" + std::to_string(k) + "] = ";
        for (std::size_t i = 0; i < statements.size(); ++i)
            if (statements[i].rfind(head, 0) == 0 && i > 0) return statements[i - 1];
        return head;
    }
};

std::string text(std::uint64_t v) {
    return std::to_string(v);
}

// The first position whose entry matches the value's low byte, else a miss.
std::uint32_t byte_position(std::uint32_t value, const std::vector<std::uint32_t>& table) {
    for (std::size_t i = 0; i < table.size(); ++i)
        if ((table[i] & 0xFF) == (value & 0xFF)) return static_cast<std::uint32_t>(i);
    return untouched;
}

TEST(Lookdown_runs, TheByteSearchFindsTheLowByteOfEachValueKind) {
    Grid g;
    const std::vector<std::uint32_t> table = {5, 7, 9};
    const std::string list = ", [5, 7, 9]";
    for (const std::uint32_t v : {5u, 7u, 9u, 6u, 0u, 255u, 4u, 10u})
        g.search("K = " + text(v), "P", "LOOKDOWN K" + list, byte_position(v, table));
    for (const std::uint32_t v : {261u, 263u, 9u, 65535u, 1280u})
        g.search("W = " + text(v), "P", "LOOKDOWN W" + list, byte_position(v, table));
    for (const std::uint32_t v : {0x10009u, 0xFFFF0007u, 0x100u})
        g.search("D = " + text(v), "P", "LOOKDOWN D" + list, byte_position(v, table));
    // A constant value is compared by its low byte too: 300 as 44.
    g.search("", "P", "LOOKDOWN 300, [1, 44]", 1);
    g.search("", "P", "LOOKDOWN 7" + list, 1);
    g.search("", "P", "LOOKDOWN 8" + list, untouched);
    // Computed values: an expression, a signed value, elements, a procedure result.
    g.search("K = 4", "P", "LOOKDOWN K + 1" + list, 0);
    g.search("K = 247", "P", "LOOKDOWN -K" + list, 2); // -247 is 9 in its low byte
    g.search("K = 9", "P", "LOOKDOWN -K" + list, untouched);
    g.search("AB[1] = 7", "P", "LOOKDOWN AB[1]" + list, 1);
    g.search("AW[2] = 265", "P", "LOOKDOWN AW[2]" + list, 2);
    g.search("", "P", "LOOKDOWN Twice(2)" + list, untouched);
    g.search("", "P", "LOOKDOWN Twice(131), [0, 6]", 1); // 262: 6 in its low byte
    // Far values, compared away from the table pointer.
    g.search("FB = 9", "P", "LOOKDOWN FB" + list, 2);
    g.search("FW = 263", "P", "LOOKDOWN FW" + list, 1);
    // Every destination kind; the bit takes the position's low bit.
    g.search("K = 9", "PW", "LOOKDOWN K" + list, 2);
    g.search("K = 3", "PW", "LOOKDOWN K" + list, untouched);
    g.search("K = 7", "PD", "LOOKDOWN K" + list, 1);
    g.search("K = 7", "PB", "LOOKDOWN K" + list, 1);
    g.search("K = 9", "PB", "LOOKDOWN K" + list, 0);
    // Quoted characters, one entry each; a single entry; the first of repeated entries.
    g.search("K = 66", "P", "LOOKDOWN K, [\"ABC\"]", 1);
    g.search("K = 0", "P", "LOOKDOWN K, [0]", 0);
    g.search("K = 1", "P", "LOOKDOWN K, [0]", untouched);
    g.search("K = 3", "P", "LOOKDOWN K, [1, 3, 3, 3]", 1);
    g.check();
}

TEST(Lookdown_runs, TheLastOfAFullByteTableIsFound) {
    Grid g;
    std::string list = "[";
    std::vector<std::uint32_t> table;
    for (int i = 0; i < 1024; ++i) {
        const std::uint32_t v = i < 1023 ? 0 : 200;
        table.push_back(v);
        list += text(v) + (i == 1023 ? "]" : ", ");
        if (i % 40 == 39 && i != 1023) list += "_\n        ";
    }
    g.search("W = 200", "PW", "LOOKDOWN W, " + list, 1023);
    g.search("W = 1", "PW", "LOOKDOWN W, " + list, untouched);
    // The continuation lines come apart into program lines.
    Lines split;
    for (const std::string& s : g.statements) {
        std::size_t from = 0;
        for (std::size_t at; (at = s.find('\n', from)) != std::string::npos; from = at + 1)
            split.push_back(s.substr(from, at - from));
        split.push_back(s.substr(from));
    }
    g.statements = split;
    g.check();
}

} // namespace

namespace {

// LOOKDOWNL's relations written as the statement takes them and the match they test.
struct Relation {
    const char* written;
    std::function<bool(std::uint32_t value, std::uint32_t entry)> match;
};

const Relation relations[] = {
    {"", [](std::uint32_t v, std::uint32_t e) { return v == e; }},
    {"= ", [](std::uint32_t v, std::uint32_t e) { return v == e; }},
    {"<> ", [](std::uint32_t v, std::uint32_t e) { return v != e; }},
    {"!= ", [](std::uint32_t v, std::uint32_t e) { return v != e; }},
    {"> ", [](std::uint32_t v, std::uint32_t e) { return v > e; }},
    {"< ", [](std::uint32_t v, std::uint32_t e) { return v < e; }},
    {"<= ", [](std::uint32_t v, std::uint32_t e) { return v <= e; }},
    {"=< ", [](std::uint32_t v, std::uint32_t e) { return v <= e; }},
    {">= ", [](std::uint32_t v, std::uint32_t e) { return v >= e; }},
    {"=> ", [](std::uint32_t v, std::uint32_t e) { return v >= e; }},
};

std::uint32_t first_match(const Relation& relation, std::uint32_t value,
                          const std::vector<std::uint32_t>& table) {
    for (std::size_t i = 0; i < table.size(); ++i)
        if (relation.match(value & 0xFFFF, table[i] & 0xFFFF)) return static_cast<std::uint32_t>(i);
    return untouched;
}

TEST(Lookdownl_runs, EveryRelationBelowAtAndAboveEachEntry) {
    const std::vector<std::uint32_t> table = {100, 200, 300};
    for (const std::uint32_t v :
         {0u, 99u, 100u, 101u, 199u, 200u, 201u, 299u, 300u, 301u, 65535u}) {
        SCOPED_TRACE(v);
        Grid g;
        g.statements.push_back("    W = " + text(v));
        for (const Relation& r : relations)
            g.search("", "PW", std::string("LOOKDOWNL W, ") + r.written + "[100, 200, 300]",
                     first_match(r, v, table));
        g.check();
    }
}

TEST(Lookdownl_runs, ValueKindsEntryKindsAndDestinations) {
    Grid g;
    const std::string list = ", [1000, 2000, 40000]";
    // Value kinds: constants, byte, word, a dword by its low word, bits, computed values.
    g.search("", "PW", "LOOKDOWNL 2000" + list, 1);
    g.search("", "PW", "LOOKDOWNL 2001" + list, untouched);
    g.search("K = 200", "PW", "LOOKDOWNL K, [100, 200]", 1);
    g.search("W = 40000", "PW", "LOOKDOWNL W" + list, 2); // compared unsigned
    g.search("D = 67536", "PW", "LOOKDOWNL D" + list, 1); // 65536 + 2000: its low word 2000
    g.search("Bt = 1", "PW", "LOOKDOWNL Bt, [0, 1]", 1);
    g.search("Bt = 0", "PW", "LOOKDOWNL Bt, [0, 1]", 0);
    g.search("W = 1000", "PW", "LOOKDOWNL W * 2" + list, 1);
    g.search("W = 1000", "PW", "LOOKDOWNL Twice(W)" + list, 1);
    g.search("AB[2] = 255", "PW", "LOOKDOWNL AB[2], [255]", 0);
    g.search("AW[3] = 40000", "PW", "LOOKDOWNL AW[3]" + list, 2);
    g.search("W = 65535", "PW", "LOOKDOWNL -W, [1]", 0); // -65535 is 1 in its low word
    // Entries read as the search runs: a word, a byte beside a nonzero neighbour, a bit.
    g.search("V = 1234", "PW", "LOOKDOWNL 1234, [0, V]", 1);
    g.search("V = 4321", "PW", "LOOKDOWNL 1234, [0, V]", untouched);
    g.search("E1 = 7 : E2 = 1", "PW", "LOOKDOWNL 7, [0, E1]", 1);
    g.search("E2 = 7 : E1 = 1", "PW", "LOOKDOWNL 7, [0, E2]", 1);
    g.search("Bt = 1", "PW", "LOOKDOWNL 1, [0, Bt]", 1);
    g.search("Bt = 0", "PW", "LOOKDOWNL 1, [Bt, 1]", 1);
    g.search("", "PW", "LOOKDOWNL 66, [\"AB\"]", 1);
    g.search("", "PW", "LOOKDOWNL 4464, [69999 + 1]", 0); // the low word of 70000
    g.search("", "PW", "LOOKDOWNL 65535, [65535]", 0);
    g.search("", "PW", "LOOKDOWNL 65535, [1, -1]", 1); // a signed entry is evaluated
    // Every destination kind.
    g.search("W = 40000", "P", "LOOKDOWNL W" + list, 2);
    g.search("W = 40000", "PD", "LOOKDOWNL W" + list, 2);
    g.search("W = 2000", "PB", "LOOKDOWNL W" + list, 1);
    g.search("W = 1000", "PB", "LOOKDOWNL W" + list, 0);
    g.search("W = 5", "PD", "LOOKDOWNL W" + list, untouched);
    g.check();
}

TEST(Lookdownl_runs, AMatchAt300Of400EntriesIntoAWord) {
    // PW = LOOKDOWNL W, [1000, ..., 1399] on continuation lines of 40 entries.
    const auto search = [] {
        Lines lines;
        std::string line = "    PW = LOOKDOWNL W, [";
        for (int i = 0; i < 400; ++i) {
            line += text(1000 + static_cast<std::uint32_t>(i));
            if (i == 399) break;
            line += ", ";
            if (i % 40 == 39) {
                lines.push_back(line + "_");
                line = "        ";
            }
        }
        lines.push_back(line + "]");
        return lines;
    }();
    Lines program = declarations;
    program.insert(program.end(), {"    W = 1300", "    PW = 99"});
    program.insert(program.end(), search.begin(), search.end());
    program.insert(program.end(), {"    V = PW", "    W = 1399"});
    program.insert(program.end(), search.begin(), search.end());
    for (const char* device : devices) {
        SCOPED_TRACE(device);
        const Program_run run(program, device);
        if (!run.ok()) continue;
        EXPECT_EQ(run.word("V"), 300u);
        EXPECT_EQ(run.word("PW"), 399u);
    }
}

TEST(Lookdown_runs, ArrayElementsAsDestinations) {
    Lines program = declarations;
    program.insert(program.end(), {
                                      "    K = 9",
                                      "    AB[1] = LOOKDOWN K, [5, 7, 9]",
                                      "    W = 2000",
                                      "    AW[2] = LOOKDOWNL W, [1000, 2000]",
                                      "    AW[3] = LOOKDOWNL W, >= [3000, 1000, 2000]",
                                      // Misses leave the element as it was, at a constant and
                                      // at an expression index.
                                      "    AB[0] = 77",
                                      "    AB[0] = LOOKDOWN K, [1, 2]",
                                      "    AW[0] = 4321",
                                      "    AW[0] = LOOKDOWNL W, > [5000, 6000]",
                                      "    E1 = 0",
                                      "    AW[E1 + 1] = 1234",
                                      "    AW[E1 + 1] = LOOKDOWNL W, [1, 2]",
                                      "    AB[E1 + 2] = 55",
                                      "    AB[E1 + 2] = LOOKDOWN K, [1, 9]",
                                  });
    for (const char* device : devices) {
        SCOPED_TRACE(device);
        const Program_run run(program, device);
        if (!run.ok()) continue;
        EXPECT_EQ(run.ram(run.address("AB") + 1), 2u);
        const std::uint32_t aw = run.address("AW");
        EXPECT_EQ(run.ram(aw + 4) | run.ram(aw + 5) << 8, 1u);
        EXPECT_EQ(run.ram(aw + 6) | run.ram(aw + 7) << 8, 1u);
        EXPECT_EQ(run.ram(run.address("AB")), 77u);
        EXPECT_EQ(run.ram(aw) | run.ram(aw + 1) << 8, 4321u);
        EXPECT_EQ(run.ram(aw + 2) | run.ram(aw + 3) << 8, 1234u);
        EXPECT_EQ(run.ram(run.address("AB") + 2), 1u); // a hit at an expression index
    }
}

} // namespace
