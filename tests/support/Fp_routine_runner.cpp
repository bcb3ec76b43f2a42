#include "support/Fp_routine_runner.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Device_file.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Library_generator.h"
#include "compiler/shell/State_creation.h"
#include "platform/Letter_case.h"
#include "tools/common/Assembler.h"
#include "tools/common/Linker.h"
#include "tools/sim/Sim_device.h"

#include <algorithm>
#include <stdexcept>
#include <tuple>

namespace {

constexpr std::uint16_t stack_base = 0x1000;
constexpr int stack_span = 96; // words checked beyond the return address
constexpr std::uint16_t fp_flags_address = 0x0C00;

constexpr std::uint16_t regs(std::initializer_list<int> numbers) {
    std::uint16_t mask = 0;
    for (int n : numbers) mask = static_cast<std::uint16_t>(mask | 1u << n);
    return mask;
}
constexpr std::uint16_t upper = regs({12, 13, 14});
constexpr std::uint16_t fcompare_kept = regs({8, 9, 10, 11}) | upper;
constexpr std::uint16_t operation_kept = regs({6, 7, 8, 9, 10, 11}) | upper;
constexpr std::uint16_t fix_kept = regs({2, 3}) | operation_kept;
constexpr std::uint16_t float_kept = regs({5}) | fix_kept;
constexpr std::uint16_t maths_kept = fcompare_kept;            // W8 to W14
constexpr std::uint16_t sqrt_kept = regs({6, 7}) | maths_kept; // W6 to W14
constexpr std::uint16_t double_operation_kept = maths_kept;     // W8 to W14
constexpr std::uint16_t dtype_kept = regs({0, 1, 2, 3, 6, 7}) | fcompare_kept;
constexpr std::uint16_t dconversion_kept = regs({4, 5, 6, 7}) | operation_kept; // W4 to W14
constexpr std::uint16_t upper_helpers_kept = maths_kept;        // W8 to W14

using F = Fp_flags_returned;
const Fp_contract contracts[] = {
    {"__funpack", static_cast<std::uint16_t>(regs({2, 3, 6, 7, 8, 9, 10, 11}) | upper), 0, F::none},
    {"__funpack2", static_cast<std::uint16_t>(regs({2, 3}) | upper), 2, F::n_for_nan},
    {"__fpack", static_cast<std::uint16_t>(regs({4, 5, 6, 7, 10}) | upper), 0, F::none},
    {"__fchop", fcompare_kept, 6, F::z_for_unchanged},
    {"__fcompare", fcompare_kept, 9, F::w0_compared},
    {"___nesf2", fcompare_kept, 9, F::w0_compared},
    {"___eqsf2", fcompare_kept, 9, F::w0_compared},
    {"___gesf2", fcompare_kept, 9, F::w0_compared},
    {"___lesf2", fcompare_kept, 9, F::w0_compared},
    {"___gtsf2", fcompare_kept, 9, F::w0_compared},
    {"___ltsf2", fcompare_kept, 9, F::w0_compared},
    {"___bnesf2", fcompare_kept, 11, F::w0_boolean},
    {"___beqsf2", fcompare_kept, 11, F::w0_boolean},
    {"___bgesf2", fcompare_kept, 11, F::w0_boolean},
    {"___blesf2", fcompare_kept, 11, F::w0_boolean},
    {"___bgtsf2", fcompare_kept, 11, F::w0_boolean},
    {"___bltsf2", fcompare_kept, 11, F::w0_boolean},
    {"___addsf3", operation_kept, 12, F::none},
    {"___subsf3", operation_kept, 12, F::none},
    {"___mulsf3", operation_kept, 12, F::none},
    {"___divsf3", operation_kept, 12, F::none},
    {"___fixsfsi", fix_kept, 4, F::none},
    {"___fixunssfsi", fix_kept, 4, F::none},
    {"___floatsisf", float_kept, 8, F::none},
    {"___floatuisf", fix_kept, 16, F::none},
    {"__s08_Float32_", float_kept, 8, F::none},
    {"__s16_Float32_", float_kept, 8, F::none},
    {"__u08_Float32_", float_kept, 8, F::none},
    {"__u16_Float32_", float_kept, 8, F::none},
    {"___modff", fcompare_kept, 12, F::none},
    {"___modsf3", operation_kept, 22, F::none, true},
    {"__fmodrem", operation_kept, 22, F::none, true},
    {"__frexpf", static_cast<std::uint16_t>(regs({2, 3}) | fcompare_kept), 2, F::none},
    {"__ldexpf", fcompare_kept, 2, F::none, true},
    {"__sqrtf", sqrt_kept, 8, F::none, true},
    {"__logf", maths_kept, 24, F::none, true},
    {"__log10f", maths_kept, 26, F::none, true},
    {"__expf", maths_kept, 22, F::none, true},
    {"__powf", maths_kept, 40, F::none, true},
    {"__sincosf", sqrt_kept, 24, F::none, true},
    {"__sinf", sqrt_kept, 24, F::none, true},
    {"__cosf", sqrt_kept, 24, F::none, true},
    {"__tanf", sqrt_kept, 30, F::none, true},
    {"__asinacosf", maths_kept, 22, F::none, true},
    {"__asinf", maths_kept, 22, F::none, true},
    {"__acosf", maths_kept, 22, F::none, true},
    {"__atanf", maths_kept, 22, F::none, true},
    {"__atan2f", maths_kept, 30, F::none, true},
    {"__floorf", maths_kept, 24, F::none},
    {"__ceilf", maths_kept, 24, F::none},
    {"_float__rounding_", maths_kept, 32, F::none},
    {"__nearestf", maths_kept, 16, F::none},
    // The double operations: 66 bytes with the return address
    {"___adddf3", double_operation_kept, 31, F::none},
    {"___subdf3", double_operation_kept, 31, F::none},
    {"___muldf3", double_operation_kept, 31, F::none},
    {"___divdf3", double_operation_kept, 31, F::none},
    // Double comparisons: 38 bytes with the pushed word and the entry's return address
    {"___nedf2", fcompare_kept, 17, F::w0_compared},
    {"___gtdf2", fcompare_kept, 17, F::w0_compared},
    {"___gedf2", fcompare_kept, 17, F::w0_compared},
    {"___eqdf2", fcompare_kept, 17, F::w0_compared},
    {"___ltdf2", fcompare_kept, 17, F::w0_compared},
    {"___ledf2", fcompare_kept, 17, F::w0_compared},
    {"__dcompare", fcompare_kept, 14, F::none},
    // Double classifier: 8 bytes with its return address
    {"__dtype", dtype_kept, 2, F::none},
    // The double conversions and widening entries: stack words from the bytes their
    // callers allow (return address included).
    {"___floatsidf", dconversion_kept, 15, F::none},
    {"___floatdidf", dconversion_kept, 15, F::none},
    {"___floatundidf", dconversion_kept, 8, F::none},
    {"___fixdfsi", dconversion_kept, 23, F::none},
    {"___fixunsdfsi", dconversion_kept, 23, F::none},
    {"___truncdfsf2", dconversion_kept, 23, F::none},
    {"___extendsfdf2", dconversion_kept, 6, F::none},
    {"__s08_Double_", dconversion_kept, 15, F::none},
    {"__s16_Double_", dconversion_kept, 15, F::none},
    {"__u08_Double_", dconversion_kept, 8, F::none},
    {"__u16_Double_", dconversion_kept, 8, F::none},
    {"__u32_Double_", dconversion_kept, 8, F::none},
    // Double helpers. __dunpack and __dPropagateNaN read records in RAM; __dunpack2 runs
    // from test callers that build the operation frame and leave through its exits.
    {"__dunpack", upper_helpers_kept, 0, F::none},
    {"__dpack", static_cast<std::uint16_t>(regs({9, 10, 11}) | upper), 0, F::none},
    {"__dPropagateNaN", static_cast<std::uint16_t>(regs({6, 7}) | upper_helpers_kept), 0, F::none},
    {"__dchop", upper_helpers_kept, 19, F::z_for_w4_zero},
    {"__dunpack2_caller", upper_helpers_kept, 31, F::none},
    {"__dreturnnan_caller", upper_helpers_kept, 10, F::none},
    {"__dunpack_caller", upper_helpers_kept, 13, F::none},
    // The double remainders and the fraction split: W8 to W14 kept; 130 bytes for the nearest
    // remainder, 72 for the truncating one (the test's own entry with __fmodl's lines), 66 for
    // __moddf, return addresses included. The deeper test entries call them
    // with three more words and a return address beneath.
    {"___moddf3", maths_kept, 63, F::none},
    {"__test_fmodl", maths_kept, 34, F::none, true},
    {"__test_moddf3_deeper", maths_kept, 68, F::none},
    {"__test_fmodl_deeper", maths_kept, 39, F::none, true},
    {"__moddf", maths_kept, 31, F::none},
    // The double arc sines and arc tangents: W8 to W14 kept. The arc tangent and the arc sine
    // need 96 bytes (the frame link and 8 bytes, the three saved pairs, Q pushed, a
    // multiplication beneath), the angle of a point 114 (its empty frame and saved pairs over
    // a call of the arc tangent).
    {"__atanl", maths_kept, 48, F::none, true},
    {"__atan2l", maths_kept, 57, F::none, true},
    {"__asinacosfl", maths_kept, 48, F::none, true},
    {"__asinl", maths_kept, 48, F::none, true},
    {"__acosl", maths_kept, 48, F::none, true},
    // The double sine, cosine and tangent: the frame link and its 8 bytes, the three pairs and
    // a pushed double (and the tangent's word of N) under an operation's 66 bytes; the
    // truncating remainder, called with nothing pushed, reaches a word less.
    {"__sincosfl", maths_kept, 48, F::none, true},
    {"__sinl", maths_kept, 48, F::none, true},
    {"__cosl", maths_kept, 48, F::none, true},
    {"__tanl", maths_kept, 49, F::none, true},
    // Double rounding and the truncating remainder entry
    {"__floorl", maths_kept, 40, F::none},
    {"__ceill", maths_kept, 40, F::none},
    {"_double__rounding_", maths_kept, 48, F::none},
    {"__nearestl", maths_kept, 24, F::none},
    {"__fmodl", maths_kept, 40, F::none, true},
    // The double square root, scaling and splitting: W8 to W14 kept, a 20-byte record,
    // the three pairs and one call or pushed word beneath.
    {"__sqrtl", maths_kept, 19, F::none, true},
    {"__ldexpl", maths_kept, 19, F::none, true},
    {"__frexpl", maths_kept, 19, F::none},
    // The double exponential and logarithms: W8 to W14 kept; the frame link, an 8-byte frame
    // and the three saved pairs (11 words), then a return address and the division's 31 words;
    // the logarithm's pushed denominator adds 4, the common logarithm's own call 2.
    {"__expl", maths_kept, 44, F::none, true},
    {"__logl", maths_kept, 48, F::none, true},
    {"__log10l", maths_kept, 50, F::none, true},
    // The double power: W8 to W14 kept; the frame link, a 30-byte frame, the three saved pairs
    // and t waiting on the stack (26 words), then a return address and the logarithm's 48.
    {"__powl", maths_kept, 76, F::none, true},
};

} // namespace

const char* const double_frame_callers = R"(
.global __dunpack2_caller
__dunpack2_caller:
    Lnk #20 * 2
    Push.d W8
    Push.d W10
    Push.d W12
    Rcall __dunpack2
    Mov.w W0,W4
    Mov.w W1,W5
    Mov.w W2,W6
    Sub.w W8,W14,W7
    Sub.w W9,W14,W3
    Mov.w [W15-8],W0
    Xor.w W0,W10,W0
    Mov.w [W15-6],W1
    Xor.w W1,W11,W1
    Ior.w W0,W1,W0
    Mov.w [W15-4],W1
    Xor.w W1,W12,W1
    Ior.w W0,W1,W0
    Mov.w [W15-2],W1
    Xor.w W1,W13,W1
    Ior.w W0,W1,W0
    Clr.w W1
    Mov.w W14,W2
    Bra __dunpack2_RestoreExit
.global __dreturnNaN_caller
__dreturnNaN_caller:
    Lnk #6
    Push.d W8
    Push.d W10
    Push.d W12
    Com.w W8,W8
    Com.w W9,W9
    Com.w W10,W10
    Com.w W11,W11
    Com.w W12,W12
    Com.w W13,W13
    Bra __dunpack2_dreturnNaN
.global __dunpack_caller
__dunpack_caller:
    Lnk #20
    Add.w W14,#4,W4
    Mov.d W0,[W4++]
    Mov.d W2,[W4]
    Mov.w W14,W0
    Rcall __dunpack
    Ulnk
    Return
)";

namespace {

std::string hex(std::uint32_t value) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out = "0x";
    for (int shift = 28; shift >= 0; shift -= 4) out += digits[(value >> shift) & 0xF];
    return out;
}

bool nan_pattern(std::uint16_t low, std::uint16_t high) {
    return (high & 0x7F80) == 0x7F80 && ((high & 0x7F) != 0 || low != 0);
}

// The library part's blocks for the labels, in a compile state of their own.
std::vector<std::string> written_blocks(const std::vector<std::string>& labels,
                                        const std::string& device) {
    create_compile_state();
    device_name = device;
    current_pass = 4;
    std::vector<std::string> lines;
    try {
        for (const std::string& label : labels) request_library_routine(label);
        write_required_routine_blocks();
        lines.assign(library_lines.begin(), library_lines.end());
        for (const std::string& message : message_list)
            throw std::runtime_error("the library generator reported: " + message);
    } catch (...) {
        release_compile_state();
        throw;
    }
    release_compile_state();
    return lines;
}

std::string entry_name(const std::string& line) {
    const std::string prefix = ".global ";
    if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
    return {};
}

} // namespace

// The run instruction by instruction up to the stop loop, the highest W15 seen kept in peak
// (relative to the stack's base).
sim::Stop Fp_routine_runner::run_watching_w15(sim::Machine& m, const sim::Run_limits& limits,
                                              int& peak) const {
    int highest = m.w(15);
    for (;;) {
        if (m.pc() == stop_address_) break;
        if (m.cycles() >= limits.max_cycles) return sim::Stop{sim::Stop_kind::cycle_limit, {}, m.pc(), {}};
        if (auto stop = m.step()) return *stop;
        highest = std::max<int>(highest, m.w(15));
    }
    peak = highest - stack_base;
    return sim::Stop{sim::Stop_kind::self_loop, {}, m.pc(), {}};
}

Fp_registers float_args(std::uint32_t a, std::uint32_t b) {
    return {{0, static_cast<std::uint16_t>(a)},
            {1, static_cast<std::uint16_t>(a >> 16)},
            {2, static_cast<std::uint16_t>(b)},
            {3, static_cast<std::uint16_t>(b >> 16)}};
}

Fp_registers double_args(std::uint64_t a, std::uint64_t b) {
    Fp_registers registers;
    for (int n = 0; n < 4; ++n) {
        registers.push_back({n, static_cast<std::uint16_t>(a >> (16 * n))});
        registers.push_back({n + 4, static_cast<std::uint16_t>(b >> (16 * n))});
    }
    return registers;
}

const Fp_contract& contract_for(std::string_view label) {
    for (const Fp_contract& row : contracts)
        if (to_lower_ascii(std::string(row.label)) == to_lower_ascii(std::string(label)))
            return row;
    throw std::out_of_range("no contract for " + std::string(label));
}

Fp_routine_runner& Fp_routine_runner::for_labels(const std::vector<std::string>& labels,
                                                 const std::string& device,
                                                 const std::string& test_text) {
    static std::map<std::tuple<std::vector<std::string>, std::string, std::string>,
                    std::unique_ptr<Fp_routine_runner>>
        runners;
    auto& runner = runners[{labels, device, test_text}];
    if (!runner) runner = std::make_unique<Fp_routine_runner>(labels, device, test_text);
    return *runner;
}

Fp_routine_runner::Fp_routine_runner(const std::vector<std::string>& labels,
                                     const std::string& device, const std::string& test_text)
    : text_(written_blocks(labels, device)) {
    std::vector<std::string> test_lines;
    for (std::size_t start = 0; start < test_text.size();) {
        const std::size_t end = std::min(test_text.find('\n', start), test_text.size());
        std::string line = test_text.substr(start, end - start);
        line.erase(0, line.find_first_not_of(" \t"));
        if (!line.empty()) test_lines.push_back(to_lower_ascii(line));
        start = end + 1;
    }
    std::vector<std::string> entries;
    for (const std::string& line : text_)
        if (const std::string name = entry_name(line); !name.empty()) entries.push_back(name);
    for (const std::string& line : test_lines)
        if (const std::string name = entry_name(line); !name.empty()) entries.push_back(name);
    for (const std::string& label : labels) entries.push_back(to_lower_ascii(label));
    std::sort(entries.begin(), entries.end());
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());

    std::string source = " .text\n .global __reset\n__reset:\n__fp_stop: bra __fp_stop\n";
    source += " .equ _fp_flags, " + std::to_string(fp_flags_address) + "\n";
    for (const std::string& entry : entries)
        source += "__fp_call_" + entry + ":\n rcall " + entry + "\n bra __fp_stop\n";
    for (const std::string& line : text_) source += line + "\n";
    for (const std::string& line : test_lines)
        source += (line.back() == ':' || line.front() == '.' ? "" : " ") + line + "\n";

    coff::Assembler_options options;
    options.family = isa::family_of_device(device).value_or(isa::Family::pic24f);
    options.device = device;
    const coff::Assembly assembly = coff::assemble(source, options);
    std::string failure;
    for (const coff::Assembler_error& e : assembly.errors) failure += coff::error_line("fp.s", e) + "\n";
    if (!failure.empty()) throw std::runtime_error(failure + source);
    coff::Linker_script script;
    std::string error;
    if (!coff::read_linker_script_file(std::string(ZENT_SOURCE_ROOT) + "/runtime/gld/p" + device +
                                           ".gld",
                                       script, error))
        throw std::runtime_error(error);
    const coff::Link_result linked = coff::link_object(assembly.object, script, {});
    for (const std::string& e : linked.errors) failure += e + "\n";
    if (!failure.empty()) throw std::runtime_error(failure);
    const sim::Device* target = sim::device_named(device);
    if (target == nullptr) throw std::runtime_error("no simulated device " + device);
    machine_ = std::make_unique<sim::Machine>(*target);
    if (!machine_->load_image(linked.image, error)) throw std::runtime_error(error);
    machine_->reset();
    if (const auto stop = machine_->symbol("__fp_stop")) stop_address_ = *stop;
    for (const std::string& entry : entries) {
        const auto address = machine_->symbol("__fp_call_" + entry);
        if (!address) throw std::runtime_error("no stub for " + entry);
        stubs_[entry] = *address;
    }
}

Fp_call_result Fp_routine_runner::call(std::string_view label, const Fp_registers& registers) {
    const Fp_contract& contract = contract_for(label);
    const auto stub = stubs_.find(to_lower_ascii(std::string(label)));
    if (stub == stubs_.end()) throw std::runtime_error("no entry " + std::string(label));
    sim::Machine& m = *machine_;

    std::array<std::uint16_t, 16> before{};
    for (int n = 0; n < 15; ++n) before[n] = static_cast<std::uint16_t>(random_());
    for (const auto& [n, value] : registers) before[n] = value;
    before[15] = stack_base;
    for (int n = 0; n < 16; ++n) m.set_w(n, before[n]);
    const auto pattern = static_cast<std::uint16_t>(random_() | 1u);
    for (int i = 0; i < stack_span + 2; ++i)
        m.poke_word(static_cast<std::uint16_t>(stack_base + 2 * i),
                    static_cast<std::uint16_t>(pattern + 0x0101 * i));
    const std::uint16_t status_bits =
        sim::sr_bit::c | sim::sr_bit::z | sim::sr_bit::ov | sim::sr_bit::n | sim::sr_bit::dc;
    m.set_sr(static_cast<std::uint16_t>(random_() & status_bits));
    const auto sentinel = static_cast<std::uint16_t>(random_());
    m.poke_word(fp_flags_address, sentinel);
    m.set_pc(stub->second);

    const std::uint64_t start = m.cycles();
    sim::Run_limits limits;
    limits.max_cycles = start + 1'000'000; // the limit counts from the machine's start
    limits.stop_on_trap = true;
    int peak = 0;
    const sim::Stop stop = watch_stack_pointer_ ? run_watching_w15(m, limits, peak) : m.run(limits);
    if (stop.kind != sim::Stop_kind::self_loop)
        throw std::runtime_error(std::string(label) + " did not return (stop at pc " +
                                 hex(stop.pc) +
                                 (stop.kind == sim::Stop_kind::trap
                                      ? ", " + std::string(sim::trap_name(stop.trap))
                                      : " kind " + std::to_string(static_cast<int>(stop.kind))) +
                                 ")");

    Fp_call_result r;
    r.cycles = m.cycles() - start;
    r.stack_peak_bytes = peak;
    for (int n = 0; n < 16; ++n) r.w[n] = m.w(n);
    r.sr = m.sr();
    // The stub's call puts the return address in the first two words.
    for (int i = stack_span + 1; i >= 2; --i)
        if (m.peek_word(static_cast<std::uint16_t>(stack_base + 2 * i)) !=
            static_cast<std::uint16_t>(pattern + 0x0101 * i)) {
            r.stack_words = i - 1;
            break;
        }
    r.w14_back = r.w[14] == before[14];
    r.w15_back = r.w[15] == stack_base;
    for (int n = 0; n < 15; ++n)
        if ((contract.kept & (1u << n)) != 0 && r.w[n] != before[n]) r.canaries_back = false;
    r.fp_flags = m.peek_word(fp_flags_address);
    r.fp_flags_untouched = r.fp_flags == sentinel;

    std::string& fault = r.contract_fault;
    if (!r.w14_back || !r.w15_back || !r.canaries_back) {
        fault += "kept registers changed:";
        for (int n = 0; n < 16; ++n)
            if (((contract.kept & (1u << n)) != 0 || n == 15) && r.w[n] != before[n])
                fault += " W" + std::to_string(n);
        fault += ";";
    }
    if (r.stack_words > contract.stack_words)
        fault += " stack " + std::to_string(r.stack_words) + " words, at most " +
                 std::to_string(contract.stack_words) + ";";
    if (!r.fp_flags_untouched && !contract.stores_fp_flags) fault += " _FP_FLAGS written;";
    const bool z = r.flag(sim::sr_bit::z);
    const bool n = r.flag(sim::sr_bit::n);
    switch (contract.flags) {
    case F::none:
        break;
    case F::n_for_nan: {
        const bool nan = nan_pattern(before[0], before[1]) || nan_pattern(before[2], before[3]);
        if (n != nan) fault += " N does not tell a NaN;";
        break;
    }
    case F::z_for_unchanged:
        if (z != (r.w[2] == 0)) fault += " Z does not follow W2;";
        break;
    case F::z_for_w4_zero:
        if (z != (r.w[4] == 0)) fault += " Z does not follow W4;";
        break;
    case F::w0_compared:
        if (z != (r.w[0] == 0) || n != ((r.w[0] & 0x8000) != 0) || r.flag(sim::sr_bit::ov))
            fault += " the flags are not W0 compared with 0;";
        break;
    case F::w0_boolean:
        if (r.w[0] > 1) fault += " W0 is not 0 or 1;";
        break;
    }
    return r;
}
