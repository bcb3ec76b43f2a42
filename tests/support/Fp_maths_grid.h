#pragma once
// Runs a maths routine over arguments and reports, through GoogleTest, every call whose
// result differs from its model's bits, whose _FP_FLAGS is not what the model leaves (the code
// it stores, or untouched), or that broke the routine's contract.

#include "support/Fp_operands.h"
#include "support/Fp_routine_runner.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>

// A model takes fp_flags at 0 and leaves it 0 or sets the code the routine stores.
using Fp_maths_model = std::function<std::uint32_t(std::uint32_t, std::uint16_t&)>;
using Fp_maths_model2 = std::function<std::uint32_t(std::uint32_t, std::uint32_t, std::uint16_t&)>;

// x in W0:W1; seed names the arguments' origin in the messages (0 for fixed tables).
void check_maths_grid(Fp_routine_runner& runner, const std::string& label,
                      std::span<const std::uint32_t> arguments, const Fp_maths_model& model,
                      std::uint32_t seed = 0);
// The pair's first in W0:W1, the second in W2:W3.
void check_maths_grid(Fp_routine_runner& runner, const std::string& label,
                      std::span<const Fp_pair> arguments, const Fp_maths_model2& model,
                      std::uint32_t seed = 0);

// The double forms: x in W0 to W3 (and y in W4 to W7), the result in W0 to W3.
using Fp_double_maths_model = std::function<std::uint64_t(std::uint64_t, std::uint16_t&)>;
using Fp_double_maths_model2 =
    std::function<std::uint64_t(std::uint64_t, std::uint64_t, std::uint16_t&)>;
void check_double_maths_grid(Fp_routine_runner& runner, const std::string& label,
                             std::span<const std::uint64_t> arguments,
                             const Fp_double_maths_model& model, std::uint32_t seed = 0);
void check_double_maths_grid(Fp_routine_runner& runner, const std::string& label,
                             std::span<const Fp_double_pair> arguments,
                             const Fp_double_maths_model2& model, std::uint32_t seed = 0);
