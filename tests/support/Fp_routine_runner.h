#pragma once
// Runs soft-float library routines on the simulator, many calls on one assembled program.
// for_labels() requests the labels in a fresh compile state and lets the library's block loop
// write what they need, so the order, the requests and the fall-throughs are the real ones;
// behind the texts come _FP_FLAGS and one call stub per entry. Every call starts from
// random canaries in the registers, random status flags, a sentinel in _FP_FLAGS and a
// pattern on the stack, and is checked against the label's contract. Free of GoogleTest, so
// that the benchmarks link it too; a program that does not assemble, or a call that traps or
// does not return, throws std::runtime_error.

#include "tools/sim/Machine.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The registers a call is given: (register number, value).
using Fp_registers = std::vector<std::pair<int, std::uint16_t>>;
// a in W0:W1, b in W2:W3.
Fp_registers float_args(std::uint32_t a, std::uint32_t b = 0);
// a in W0 (low word) to W3 (top word), b in W4 to W7.
Fp_registers double_args(std::uint64_t a, std::uint64_t b = 0);

// Test text (for_labels' third argument) with callers that build a double routine's frame
// for the double helpers. __dunpack2_caller links 40 bytes, pushes W8:W9, W10:W11 and
// W12:W13 and calls __dunpack2 as a two-operand routine does; without a NaN it reports what
// came back (W4 A's class, W5 B's, W6 A's exponent, W7 and W3 the records' offsets from the
// frame, W0 the bits of W10 to W13 that changed, W2 the frame) and leaves through the
// restoring exit, with a NaN it never gets there. __dreturnNaN_caller leaves a smaller frame
// through the default-NaN exit with W8 to W13 scrambled. __dunpack_caller links a record,
// stores W0 to W3 in it and unpacks it (W0 class, W2 exponent, W4 to W7 as __dunpack leaves
// them).
extern const char* const double_frame_callers;

enum class Fp_flags_returned {
    none,
    n_for_nan,       // N set exactly when an operand is a NaN
    z_for_unchanged, // Z set exactly when W2 is 0
    z_for_w4_zero,   // Z set exactly when W4 is 0
    w0_compared,     // W0 compared with 0: Z, N, OV clear
    w0_boolean,      // W0 is 0 or 1
};

struct Fp_contract {
    std::string_view label;
    std::uint16_t kept;  // bit n: Wn holds its value on return (W15 is checked on its own)
    int stack_words;     // beyond the return address
    Fp_flags_returned flags;
    bool stores_fp_flags = false; // may write _FP_FLAGS
};
// The row of an entry; an unknown label throws std::out_of_range.
const Fp_contract& contract_for(std::string_view label);

struct Fp_call_result {
    std::array<std::uint16_t, 16> w{};
    std::uint16_t sr = 0;
    std::uint64_t cycles = 0; // from the call to the return
    int stack_words = 0;      // the deepest word written beyond the return address
    // With the stack pointer watched: the highest W15 reached less W15 before the call, in
    // bytes (the return address included); 0 otherwise.
    int stack_peak_bytes = 0;
    bool w14_back = true;
    bool w15_back = true;
    bool canaries_back = true; // every kept register of the contract
    bool fp_flags_untouched = true;
    std::uint16_t fp_flags = 0; // as the call left it
    std::string contract_fault; // empty when every row of the contract held

    std::uint32_t result() const { return w[0] | static_cast<std::uint32_t>(w[1]) << 16; }
    // W0 to W3, low word first.
    std::uint64_t result64() const {
        return result() | static_cast<std::uint64_t>(w[2]) << 32 | static_cast<std::uint64_t>(w[3]) << 48;
    }
    bool flag(std::uint16_t bit) const { return (sr & bit) != 0; }
};

class Fp_routine_runner {
  public:
    // One runner per label set, device and test text, kept for the process. The test text
    // (assembler lines) goes behind the library's; its ".global" entries get call stubs too.
    static Fp_routine_runner& for_labels(const std::vector<std::string>& labels,
                                         const std::string& device = "24FJ64GA002",
                                         const std::string& test_text = {});

    Fp_call_result call(std::string_view label, const Fp_registers& registers);
    // Calls step by step from then on, following W15 into stack_peak_bytes (slower).
    void watch_stack_pointer(bool on) { watch_stack_pointer_ = on; }
    // The library text the block loop wrote, as assembled.
    const std::vector<std::string>& library_text() const { return text_; }
    sim::Machine& machine() { return *machine_; }

    Fp_routine_runner(const std::vector<std::string>& labels, const std::string& device,
                      const std::string& test_text = {});

  private:
    sim::Stop run_watching_w15(sim::Machine& m, const sim::Run_limits& limits, int& peak) const;

    std::vector<std::string> text_;
    std::unique_ptr<sim::Machine> machine_;
    std::map<std::string, std::uint32_t> stubs_;
    std::mt19937 random_{0x5EED};
    std::uint32_t stop_address_ = 0;
    bool watch_stack_pointer_ = false;
};
