/*
 * Checks maths routines against models that give both a result and an error code. For each
 * argument the model runs first, then the routine, and the fault helpers turn any difference in
 * result, flags or contract into one text; an empty text means the call held. Overloads cover one
 * and two operands, in single and in double. Each prints at most 25 faults and ends with report,
 * which fails the test on the full count.
 */
#include "support/Fp_maths_grid.h"

#include "support/Fp_grid.h"

#include <gtest/gtest.h>

namespace {

// A call's _FP_FLAGS against the model's code, and its contract; empty when both held.
std::string flags_and_contract_fault(const Fp_call_result& r, std::uint16_t code) {
    std::string fault;
    // Code 0 demands that the routine never wrote the flags, so a call marked as having written
    // them fails whatever value it stored.
    if (code == 0 && !r.fp_flags_untouched)
        fault += " _FP_FLAGS set to " + std::to_string(r.fp_flags) + ", expected untouched;";
    // At most one of the two flag messages can appear, since they need opposite values of code; an
    // untouched flag is named as such because its number would mislead.
    if (code != 0 && r.fp_flags != code)
        fault += " _FP_FLAGS " +
                 (r.fp_flags_untouched ? std::string("untouched") : std::to_string(r.fp_flags)) +
                 ", expected " + std::to_string(code) + ";";
    if (!r.contract_fault.empty()) fault += " contract:" + r.contract_fault;
    return fault;
}

// One call against the model's result and code; the text of the fault, empty when it held.
std::string fault_of(const Fp_call_result& r, std::uint32_t expected, std::uint16_t code) {
    // Faults are appended, not returned at the first one, so a single message can show a wrong
    // result, wrong flags and a broken contract together.
    std::string fault;
    if (r.result() != expected)
        fault += " expected " + hex32(expected) + ", got " + hex32(r.result()) + ";";
    return fault + flags_and_contract_fault(r, code);
}

// Differs from the single form in reading the 64-bit result; flags and contract go through the
// same helper.
std::string double_fault_of(const Fp_call_result& r, std::uint64_t expected, std::uint16_t code) {
    std::string fault;
    if (r.result64() != expected)
        fault += " expected " + hex64(expected) + ", got " + hex64(r.result64()) + ";";
    return fault + flags_and_contract_fault(r, code);
}

// Called once after the loop, also when nothing failed, so that failures beyond the printed ones
// still show in the total.
void report(int failures, const std::string& label, std::size_t count, std::uint32_t seed) {
    EXPECT_EQ(failures, 0) << label << ": calls that failed, of " << count << " (seed " << seed
                           << ")";
}

} // namespace

void check_maths_grid(Fp_routine_runner& runner, const std::string& label,
                      std::span<const std::uint32_t> arguments, const Fp_maths_model& model,
                      std::uint32_t seed) {
    int failures = 0;
    for (const std::uint32_t x : arguments) {
        // Reset for each argument: a model may leave the code alone, and a value kept from the
        // previous argument would then be expected here.
        std::uint16_t code = 0;
        // The model must finish before fault_of is called, which takes code by value. Called
        // inside that argument list, it might run after code was copied, as C++ leaves the order
        // of arguments open.
        const std::uint32_t expected = model(x, code);
        const std::string fault = fault_of(runner.call(label, float_args(x)), expected, code);
        // The increment stands behind the emptiness test, so calls that held are not counted; the
        // 26th fault is counted but not printed.
        if (!fault.empty() && ++failures <= 25)
            ADD_FAILURE() << label << "(" << hex32(x) << ") seed " << seed << ":" << fault;
    }
    report(failures, label, arguments.size(), seed);
}

void check_maths_grid(Fp_routine_runner& runner, const std::string& label,
                      std::span<const Fp_pair> arguments, const Fp_maths_model2& model,
                      std::uint32_t seed) {
    int failures = 0;
    for (const auto& [a, b] : arguments) {
        std::uint16_t code = 0;
        // The operands go to the model in the same order as to the routine, which matters for a
        // function such as a power, where swapping them changes the result.
        const std::uint32_t expected = model(a, b, code);
        const std::string fault = fault_of(runner.call(label, float_args(a, b)), expected, code);
        if (!fault.empty() && ++failures <= 25)
            ADD_FAILURE() << label << "(" << hex32(a) << ", " << hex32(b) << ") seed " << seed
                          << ":" << fault;
    }
    report(failures, label, arguments.size(), seed);
}

void check_double_maths_grid(Fp_routine_runner& runner, const std::string& label,
                             std::span<const std::uint64_t> arguments,
                             const Fp_double_maths_model& model, std::uint32_t seed) {
    int failures = 0;
    for (const std::uint64_t x : arguments) {
        // As in the single form, the code starts at 0 for each argument and is read after the
        // model has set it.
        std::uint16_t code = 0;
        const std::uint64_t expected = model(x, code);
        const std::string fault =
            double_fault_of(runner.call(label, double_args(x)), expected, code);
        if (!fault.empty() && ++failures <= 25)
            ADD_FAILURE() << label << "(" << hex64(x) << ") seed " << seed << ":" << fault;
    }
    report(failures, label, arguments.size(), seed);
}

void check_double_maths_grid(Fp_routine_runner& runner, const std::string& label,
                             std::span<const Fp_double_pair> arguments,
                             const Fp_double_maths_model2& model, std::uint32_t seed) {
    int failures = 0;
    for (const auto& [a, b] : arguments) {
        std::uint16_t code = 0;
        const std::uint64_t expected = model(a, b, code);
        // The fault text is built for each call, but the operands are formatted just for the
        // faults that get printed.
        const std::string fault =
            double_fault_of(runner.call(label, double_args(a, b)), expected, code);
        if (!fault.empty() && ++failures <= 25)
            ADD_FAILURE() << label << "(" << hex64(a) << ", " << hex64(b) << ") seed " << seed
                          << ":" << fault;
    }
    report(failures, label, arguments.size(), seed);
}
