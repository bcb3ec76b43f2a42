#pragma once
// Programs of register writes and reads at chosen cycles, for the tests of the modules: each
// step writes registers, waits until a cycle counted from its last write (or the last write
// before it) and reads a register into the next W register.

#include "support/Asm_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Lines taking cycles cycles: REPEAT and a NOP (2 cycles and more), a NOP for the last one.
inline Lines wait_lines(std::uint64_t cycles) {
    Lines lines;
    while (cycles > 0) {
        if (cycles == 1) {
            lines.push_back(" nop");
            break;
        }
        // REPEAT #n runs the NOP n + 1 times; its count has 14 bits.
        const std::uint64_t chunk = std::min<std::uint64_t>(cycles, 0x3FFF + 2);
        lines.push_back(" repeat #" + std::to_string(chunk - 2));
        lines.push_back(" nop");
        cycles -= chunk;
    }
    return lines;
}

// "0x0104": an SFR address as the lines write it.
inline std::string sfr(std::uint16_t address) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text = "0x";
    for (int shift = 12; shift >= 0; shift -= 4) text += digits[address >> shift & 15];
    return text;
}

struct Step {
    // Word writes, two cycles each (MOV #value to W0, W0 to the register).
    std::vector<std::pair<std::uint16_t, std::uint16_t>> writes;
    // The read (or, without one, the wait) ends this many cycles after the last write's end.
    std::uint64_t at = 0;
    std::uint16_t read = 0; // the register read then; 0 for none
    std::uint16_t expected = 0;
    const char* what = "";
};

struct Step_program {
    Lines lines;
    std::vector<std::uint64_t> write_end; // per step: the cycle its last write ended, else 0
    std::vector<int> w;                   // per step: the W register its read went to, else 0
};

// The GOTO at the reset address ends at cycle 2; the steps follow. Reads go to W1..W13.
inline Step_program step_program(const std::vector<Step>& steps) {
    Step_program p;
    std::uint64_t now = 2, last_write = 2;
    int next_w = 1;
    for (const Step& s : steps) {
        for (const auto& [address, value] : s.writes) {
            p.lines.push_back(" mov #" + std::to_string(value) + ", w0");
            p.lines.push_back(" mov w0, " + sfr(address));
            now += 2;
        }
        if (!s.writes.empty()) last_write = now;
        p.write_end.push_back(s.writes.empty() ? 0 : now);
        const std::uint64_t end = last_write + s.at;
        int w = 0;
        if (s.read != 0) {
            EXPECT_GT(end, now) << s.what << ": the read cannot end before the step starts";
            EXPECT_LE(next_w, 13) << "too many reads for one program";
            const Lines wait = wait_lines(end - now - 1);
            p.lines.insert(p.lines.end(), wait.begin(), wait.end());
            p.lines.push_back(" mov " + sfr(s.read) + ", w" + std::to_string(next_w));
            w = next_w++;
            now = end;
        } else if (end > now) {
            const Lines wait = wait_lines(end - now);
            p.lines.insert(p.lines.end(), wait.begin(), wait.end());
            now = end;
        }
        p.w.push_back(w);
    }
    return p;
}

// Runs the steps on the device and checks each read; the program stays for more checks.
inline void check_steps(Asm_program& program, const std::vector<Step>& steps,
                        const Step_program& p) {
    ASSERT_EQ(program.run().kind, sim::Stop_kind::self_loop);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (p.w[i] != 0) {
            EXPECT_EQ(program.machine().w(p.w[i]), steps[i].expected)
                << "step " << i << ": " << steps[i].what;
        }
    }
}
