#pragma once
// Runs a two-operand routine over pairs and reports, through GoogleTest, every result that
// differs from the reference and every call that broke the routine's contract.

#include "support/Fp_operands.h"
#include "support/Fp_routine_runner.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>

using Fp_reference = std::function<std::uint32_t(std::uint32_t, std::uint32_t)>;

// seed names the pairs' origin in the messages (0 for fixed tables).
void check_grid(Fp_routine_runner& runner, const std::string& label,
                std::span<const Fp_pair> cases, const Fp_reference& reference,
                std::uint32_t seed = 0);

// The contract's fault of one call as a GoogleTest failure, with what was called.
void expect_contract_held(const Fp_call_result& result, const std::string& what);

std::string hex32(std::uint32_t value);
std::string hex64(std::uint64_t value);

using Fp_double_reference = std::function<std::uint64_t(std::uint64_t, std::uint64_t)>;
// A double routine over pairs (a in W0 to W3, b in W4 to W7), its result in W0 to W3 against
// the reference.
void check_double_grid(Fp_routine_runner& runner, const std::string& label,
                       std::span<const Fp_double_pair> cases, const Fp_double_reference& reference,
                       std::uint32_t seed = 0);
