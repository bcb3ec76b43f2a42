/*
 * Calls a routine on each pair, compares the returned bits with a reference and reports mismatches
 * as GoogleTest failures. The single and double checks have the same shape: a loop that counts
 * every failing call but prints at most 25, then one final expectation on the count. The hex
 * helpers format operands and results for these messages.
 */
#include "support/Fp_grid.h"

#include <gtest/gtest.h>

std::string hex32(std::uint32_t value) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out = "0x";
    // Runs from the top nibble down, so leading zeros stay: 42 gives 0x0000002A.
    for (int shift = 28; shift >= 0; shift -= 4) out += digits[(value >> shift) & 0xF];
    return out;
}

std::string hex64(std::uint64_t value) {
    // Each half is formatted alone, and substr(2) drops the second prefix.
    return hex32(static_cast<std::uint32_t>(value >> 32)) + hex32(static_cast<std::uint32_t>(value)).substr(2);
}

void expect_contract_held(const Fp_call_result& result, const std::string& what) {
    EXPECT_TRUE(result.contract_fault.empty()) << what << ":" << result.contract_fault;
}

void check_grid(Fp_routine_runner& runner, const std::string& label,
                std::span<const Fp_pair> cases, const Fp_reference& reference,
                std::uint32_t seed) {
    int failures = 0;
    for (const auto& [a, b] : cases) {
        const Fp_call_result r = runner.call(label, float_args(a, b));
        const std::uint32_t expected = reference(a, b);
        // The comparison is by bits, so +0 against -0, or two NaNs with different payloads, count
        // as wrong.
        const bool wrong = r.result() != expected;
        // The count rises just when the call failed, because && stops early, and it goes on rising
        // past 25 so that the total below is right.
        if ((wrong || !r.contract_fault.empty()) && ++failures <= 25) {
            ADD_FAILURE() << label << "(" << hex32(a) << ", " << hex32(b) << ") seed " << seed
                          << ": expected " << hex32(expected) << ", got " << hex32(r.result())
                          << (r.contract_fault.empty() ? "" : "; contract:" + r.contract_fault);
        }
    }
    // Gives the full number of failures even when most messages were held back; an empty set of
    // cases passes.
    EXPECT_EQ(failures, 0) << label << ": calls that failed, of " << cases.size() << " (seed "
                           << seed << ")";
}

void check_double_grid(Fp_routine_runner& runner, const std::string& label,
                       std::span<const Fp_double_pair> cases, const Fp_double_reference& reference,
                       std::uint32_t seed) {
    int failures = 0;
    for (const auto& [a, b] : cases) {
        const Fp_call_result r = runner.call(label, double_args(a, b));
        const std::uint64_t expected = reference(a, b);
        // A call fails once however many reasons it has: a right result with a broken contract
        // counts too, and the message then shows equal values.
        if ((r.result64() != expected || !r.contract_fault.empty()) && ++failures <= 25) {
            ADD_FAILURE() << label << "(" << hex64(a) << ", " << hex64(b) << ") seed " << seed
                          << ": expected " << hex64(expected) << ", got " << hex64(r.result64())
                          << (r.contract_fault.empty() ? "" : "; contract:" + r.contract_fault);
        }
    }
    EXPECT_EQ(failures, 0) << label << ": calls that failed, of " << cases.size() << " (seed "
                           << seed << ")";
}
