/*
 * Runs tables of single instructions on the simulated machine and compares W3 and the flags with
 * each row. check_cases turns the row's letters into SR bits through flags(), starts the program
 * with W1, W2 and a marker in W3, then reads SR back as text through flag_text(). Flags are
 * compared as strings, so a row must list them in flag_text's order.
 */
#include "Sim_fixture.h"

#include <gtest/gtest.h>

#include <sstream>

// An empty string gives 0 and repeats do no harm. An unknown name, "-" included, fails the test
// but the rest is still read.
std::uint16_t flags(const std::string& letters) {
    std::istringstream in(letters);
    std::uint16_t sr = 0;
    for (std::string f; in >> f;) {
        if (f == "C")
            sr |= sim::sr_bit::c;
        else if (f == "Z")
            sr |= sim::sr_bit::z;
        else if (f == "OV")
            sr |= sim::sr_bit::ov;
        else if (f == "N")
            sr |= sim::sr_bit::n;
        else if (f == "DC")
            sr |= sim::sr_bit::dc;
        else
            ADD_FAILURE() << "no flag " << f;
    }
    return sr;
}

std::string flag_text(std::uint16_t sr) {
    std::string text;
    const std::pair<std::uint16_t, const char*> names[] = {{sim::sr_bit::c, "C"},
                                                           {sim::sr_bit::z, "Z"},
                                                           {sim::sr_bit::ov, "OV"},
                                                           {sim::sr_bit::n, "N"},
                                                           {sim::sr_bit::dc, "DC"}};
    for (const auto& [bit, name] : names)
        if ((sr & bit) != 0) text += (text.empty() ? "" : " ") + std::string(name);
    return text.empty() ? "-" : text;
}

void check_cases(const std::vector<Flag_case>& cases) {
    for (const Flag_case& c : cases) {
        Asm_program& p = program_for({std::string(" ") + c.instruction});
        const sim::Stop stop = p.run({{1, c.w1}, {2, c.w2}, {3, 0x5A5A}}, flags(c.flags_in));
        std::ostringstream what;
        what << c.instruction << " with W1=0x" << std::hex << c.w1 << " W2=0x" << c.w2
             << " flags in: " << c.flags_in;
        // A program that stops otherwise ends the whole table here; wrong results let the next
        // rows run.
        ASSERT_EQ(stop.kind, sim::Stop_kind::self_loop) << what.str();
        EXPECT_EQ(p.machine().w(3), c.w3) << what.str();
        EXPECT_EQ(flag_text(p.machine().sr()), c.flags_out) << what.str();
    }
}
