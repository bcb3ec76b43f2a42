// The random expression tester as a command: draws COUNT expressions from each seed, runs them
// on the simulator and prints every mismatch with the rules of docs/values.md.
//
//   expression_values [--seed N] [--seeds K] [--count N] [--device NAME] [--batch N]
//   expression_values [--count N] --print SEED
//   --without LIST leaves out a comma list of: word, dword, float, double (units), negative
//   (constants), signs (-x, ~x), calls, elements, signed (integer operands), conditions (IF,
//   WHILE, UNTIL and SELECT over relations), indexed (elements by Word and SByte index
//   variables), loads (such an element alone into a destination).
//
// --seeds K runs the seeds N, N + 1, ..., N + K - 1. The exit status is 1 when a case
// mismatched or a batch did not run.

#include "support/Expression_values.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    std::uint32_t seed = 1;
    int seeds = 1, count = 1000, batch = 200;
    std::string device = "24FJ64GA002";
    values::Draw_options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const char* value = argv[i + 1];
        if (flag == "--seed")
            seed = static_cast<std::uint32_t>(std::strtoul(value, nullptr, 10));
        else if (flag == "--seeds")
            seeds = std::atoi(value);
        else if (flag == "--count")
            count = std::atoi(value);
        else if (flag == "--device")
            device = value;
        else if (flag == "--print") {
            // The cases' statements, with the head, as one program: no run.
            const std::uint32_t n = static_cast<std::uint32_t>(std::strtoul(value, nullptr, 10));
            const values::Operand_set operands = values::operand_set(n);
            const std::vector<values::Condition_case> conditions =
                options.conditions ? values::draw_conditions(operands, n, count / 4, options)
                                   : std::vector<values::Condition_case>{};
            for (const std::string& line : values::program_of(
                     operands, values::draw_cases(operands, n, count, options), conditions))
                std::printf("%s\n", line.c_str());
            return 0;
        } else if (flag == "--without") {
            // A comma list of what not to draw: word, dword, float, double, negative, signs,
            // calls, elements, signed, conditions, indexed, loads.
            const std::string list = std::string(",") + value + ",";
            const auto has = [&list](const char* what) {
                return list.find(std::string(",") + what + ",") != std::string::npos;
            };
            options.word_units = !has("word");
            options.dword_units = !has("dword");
            options.float_units = !has("float");
            options.double_units = !has("double");
            options.negative_constants = !has("negative");
            options.signs = !has("signs");
            options.calls = !has("calls");
            options.elements = !has("elements");
            options.signed_integers = !has("signed");
            options.conditions = !has("conditions");
            options.indexed = !has("indexed");
            options.loads = !has("loads");
        } else if (flag == "--batch")
            batch = std::atoi(value);
        else {
            std::fprintf(stderr, "expression_values: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    if (argc % 2 == 0) {
        std::fprintf(stderr, "expression_values: option %s needs a value\n", argv[argc - 1]);
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    int cases = 0, conditions = 0;
    std::size_t failures = 0;
    for (int k = 0; k < seeds; ++k) {
        const values::Seed_result r =
            values::run_seed(seed + static_cast<std::uint32_t>(k), count, device, options, batch);
        cases += r.cases;
        conditions += r.conditions;
        failures += r.failures.size();
        for (const std::string& f : r.failures) std::printf("%s\n", f.c_str());
        std::fflush(stdout);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d expressions and %d conditions from %d seed(s) on %s: %zu mismatch(es) or "
                "failed batch(es), %.1f s\n",
                cases, conditions, seeds, device.c_str(), failures, seconds);
    return failures == 0 ? 0 : 1;
}
