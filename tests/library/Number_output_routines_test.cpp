// The number output routines run on the simulator, the library's own texts behind the calls,
// written by the block loop as a program that prints every width would get them. The byte
// dispatcher is the test's: it records each character and, when asked, refuses from the k-th
// on by clearing the carry, as the flow-controlled serial output does when it gives up.

#include "compiler/library/Library_generator.h"
#include "support/Run_generated.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/shell/State_creation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr std::uint16_t stack_start = 0x800;
constexpr std::uint16_t carry_flag = 1;

struct Entry {
    std::string label;
    int base;       // 2, 10 or 16
    int width;      // the value's bits: 8, 16 or 32
    bool is_signed; // a minus sign and the magnitude
    int max_count;  // the digit counts tried, 0 to this
};

const Entry entries[] = {
    {"__out__bin8", 2, 8, false, 18},    {"__out__sbin8", 2, 8, true, 18},
    {"__out__bin16", 2, 16, false, 18},  {"__out__sbin16", 2, 16, true, 18},
    {"__out__bin32", 2, 32, false, 34},  {"__out__sbin32", 2, 32, true, 34},
    {"__out__hex8", 16, 8, false, 6},    {"__out__shex8", 16, 8, true, 6},
    {"__out__hex16", 16, 16, false, 6},  {"__out__shex16", 16, 16, true, 6},
    {"__out__hex32", 16, 32, false, 10}, {"__out__shex32", 16, 32, true, 10},
    {"__out__dec8", 10, 8, false, 7},    {"__out__sdec8", 10, 8, true, 7},
    {"__out__dec16", 10, 16, false, 7},  {"__out__sdec16", 10, 16, true, 7},
    {"__out__dec32", 10, 32, false, 10}, {"__out__sdec32", 10, 32, true, 10},
};

const std::uint64_t edge_values[] = {0,       1,          9,          10,        99,    100,
                                     127,     128,        255,        256,       1234,  12345,
                                     32767,   32768,      0xBEEF,     65535,     65536, 0x12345,
                                     1000000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};

// The positions a routine prints: the 8-bit entries print those of the 16-bit ones.
int positions_of(const Entry& e) {
    const int bits = e.width == 32 ? 32 : 16;
    if (e.base == 2) return bits;
    if (e.base == 16) return bits / 4;
    return bits == 32 ? 10 : 5;
}

// What the rules give: the magnitude's digits over the routine's positions; with no count the
// significant ones (0 is one zero), with a count the last n positions (a count wider than the
// positions gives them all, except the 32-bit decimal routine, which pads to the count).
std::string expected_text(const Entry& e, std::uint64_t value, int count) {
    const std::uint64_t mask = e.width == 64 ? ~0ull : (1ull << e.width) - 1;
    value &= mask;
    std::string text;
    if (e.is_signed && (value >> (e.width - 1)) != 0) {
        text = "-";
        value = (~value + 1) & mask;
    }
    const int positions = positions_of(e);
    std::string digits;
    for (int k = 0; k < std::max(positions, count); ++k) {
        const int digit = static_cast<int>(value % static_cast<std::uint64_t>(e.base));
        digits.insert(digits.begin(), "0123456789ABCDEF"[digit]);
        value /= static_cast<std::uint64_t>(e.base);
    }
    if (count == 0) {
        const std::size_t first = digits.find_first_not_of('0');
        digits = first == std::string::npos ? "0" : digits.substr(first);
    } else if (e.base == 10 && e.width == 32) {
        digits = digits.substr(digits.size() - static_cast<std::size_t>(count));
    } else if (count < positions) {
        digits = digits.substr(digits.size() - static_cast<std::size_t>(count));
    } else {
        digits = digits.substr(digits.size() - static_cast<std::size_t>(positions));
    }
    return text + digits;
}

// The test's byte dispatcher: W0's character recorded and the carry set, except for the one
// character it is told to refuse, which it drops with the carry cleared; it would take the
// characters after that again, so a routine that went on would show. It leaves W0 and W12 as
// they were and changes W1 (the dispatcher's own) and the registers the routines keep on the
// stack around a send.
struct Device {
    std::string sent;
    int refused = -1; // the index of the refused character; -1: none
    int offered = 0;
};
Device device_state;

void send_byte(sim::Machine& m) {
    std::uint16_t sr = m.sr();
    if (device_state.offered++ == device_state.refused) {
        sr &= static_cast<std::uint16_t>(~carry_flag);
    } else {
        device_state.sent.push_back(static_cast<char>(m.w(0) & 0xFF));
        sr |= carry_flag;
    }
    m.set_sr(sr);
    for (const int n : {1, 2, 3, 8}) m.set_w(n, static_cast<std::uint16_t>(0xA5C3 ^ (n * 0x1111)));
}

// The library as the block loop writes it for the given required entries: the dispatcher and
// the flow-controlled output stand outside (the test's routine, or only their flag).
void write_library_for(const std::vector<std::string>& required, bool timeout_aware) {
    clear_pass_routine_flags();
    helper_written_markers.fill(0);
    for (const char* outside : {"__send__byte_", "__serout_flow_timeout_"})
        routine_suppress_flag.at(static_cast<std::size_t>(library_routine_index(outside))) = 1;
    if (timeout_aware) request_library_routine("__serout_flow_timeout_");
    for (const std::string& label : required) request_library_routine(label);
    write_required_routine_blocks();
}

std::string start_label(const std::string& routine) {
    return "at" + routine;
}

// One program that can call each routine: a run starts at its call and ends at "done".
Generated_program program_calling(const std::vector<std::string>& routines, bool timeout_aware) {
    return Generated_program(
        {},
        [routines] {
            for (const std::string& r : routines) {
                emit_label(start_label(r));
                emit_instruction("Call " + r);
                emit_instruction("Bra done");
            }
        },
        {{"__send__byte_", send_byte}, {"library", {}, [routines, timeout_aware] {
                                            write_library_for(routines, timeout_aware);
                                        }}});
}

std::vector<std::string> all_entries() {
    std::vector<std::string> labels;
    for (const Entry& e : entries) labels.push_back(e.label);
    return labels;
}

// The registers the caller keeps: W4 and W5 for every routine, W6, W7 and W9 for the 32-bit
// decimal routine too; W10, W11 and W12 are nobody's but the caller's.
const std::vector<Preset> kept_registers = {{"W4", 0x4444},  {"W5", 0x5554}, {"W6", 0x6666},
                                            {"W7", 0x7777},  {"W9", 0x9999}, {"W10", 0xAAAA},
                                            {"W11", 0xBBBB}, {"W12", 0xC000}};

void run_entry(Generated_program& program, const Entry& e, std::uint64_t value, int count,
               int refused) {
    device_state = {};
    device_state.refused = refused;
    std::vector<Preset> presets = kept_registers;
    const std::uint64_t masked = e.width == 32 ? value & 0xFFFFFFFF : value & 0xFFFF;
    // An 8-bit value comes in W0's low byte, whatever its high byte holds.
    if (e.width == 8)
        presets.push_back({"W0", 0x3300 | (masked & 0xFF)});
    else
        presets.push_back({"W2", masked, e.width == 32 ? 4 : 2});
    presets.push_back({"W8", static_cast<std::uint64_t>(0x5A00 | count)});
    program.run(presets, start_label(e.label));
}

// Whether the registers the routine keeps and the stack are as on entry.
std::string kept_register_faults(Generated_program& program, const Entry& e) {
    std::string faults;
    for (const Preset& p : kept_registers) {
        const bool kept = p.name == "W4" || p.name == "W5" || p.name.size() == 3 ||
                          (e.base == 10 && e.width == 32);
        if (kept && program.read(p.name) != p.value) faults += " " + p.name;
    }
    if (program.read("W15") != stack_start) faults += " W15";
    return faults;
}

bool carry_set() {
    return (Generated_program::machine().sr() & carry_flag) != 0;
}

class NumberOutputRoutines : public ::testing::Test {
  protected:
    void SetUp() override { create_compile_state(); }
    void TearDown() override { release_compile_state(); }
};

TEST_F(NumberOutputRoutines, EveryEntryPrintsItsDigitsForEveryCount) {
    Generated_program program = program_calling(all_entries(), false);
    EXPECT_EQ(error_count, 0) << "every block has its text";
    int failures = 0;
    for (const Entry& e : entries)
        for (const std::uint64_t value : edge_values)
            for (int count = 0; count <= e.max_count && failures < 20; ++count) {
                if (e.width == 8 && value > 0x100) continue;
                run_entry(program, e, value, count, -1);
                const std::string expected = expected_text(e, value, count);
                const std::string faults = kept_register_faults(program, e);
                if (device_state.sent != expected || !faults.empty()) {
                    ++failures;
                    ADD_FAILURE() << e.label << " of " << value << " with count " << count
                                  << " sends \"" << device_state.sent << "\", not \"" << expected
                                  << "\"" << (faults.empty() ? "" : "; changed:" + faults);
                }
            }
}

TEST_F(NumberOutputRoutines, EdgeCasesOfTheRules) {
    struct Case {
        const char* label;
        std::uint64_t value;
        int count;
        const char* text;
    };
    const Case cases[] = {
        {"__out__bin8", 5, 0, "101"},
        {"__out__bin8", 5, 4, "0101"},
        {"__out__bin8", 5, 20, "0000000000000101"},
        {"__out__bin16", 0, 0, "0"},
        {"__out__hex16", 0xBEEF, 0, "BEEF"},
        {"__out__hex8", 0x0A, 2, "0A"},
        {"__out__hex8", 0x0A, 0, "A"},
        {"__out__hex32", 0x00012345, 0, "12345"},
        {"__out__hex32", 0x00012345, 3, "345"},
        {"__out__shex16", 0xFFFF, 0, "-1"},
        {"__out__sbin8", 0x80, 0, "-10000000"},
        {"__out__dec16", 7, 3, "007"},
        {"__out__dec16", 1234, 2, "34"},
        {"__out__dec16", 1234, 7, "01234"},
        {"__out__dec16", 42, 4, "0042"},
        {"__out__dec16", 12345, 3, "345"},
        {"__out__sdec8", 0xFF, 0, "-1"},
        {"__out__sdec16", 0x8000, 0, "-32768"},
        {"__out__dec32", 0, 3, "000"},
        {"__out__dec32", 4294967295, 0, "4294967295"},
        {"__out__dec32", 1000000, 4, "0000"},
        {"__out__sdec32", 0xFFFFFFFF, 0, "-1"},
        {"__out__sdec32", 0x80000000, 0, "-2147483648"},
    };
    Generated_program program = program_calling(all_entries(), false);
    for (const Case& c : cases) {
        const Entry& e = *std::find_if(std::begin(entries), std::end(entries),
                                       [&](const Entry& x) { return x.label == c.label; });
        run_entry(program, e, c.value, c.count, -1);
        EXPECT_EQ(device_state.sent, c.text) << c.label << " of " << c.value << ", " << c.count;
        EXPECT_EQ(expected_text(e, c.value, c.count), c.text) << "the reference";
    }
}

// In the time-out-aware form a refusal ends the number at once: the characters before it
// went out, the carry is clear, the registers the routine keeps and the stack are as on entry;
// a complete number returns with the carry set.
TEST_F(NumberOutputRoutines, TimeoutAwareFormsStopAtTheFirstRefusal) {
    Generated_program program = program_calling(all_entries(), true);
    const std::uint64_t values[] = {0, 7, 1234, 32768, 65535, 0x80000000, 0xFFFFFFFF, 0x12345678};
    int failures = 0;
    for (const Entry& e : entries)
        for (const std::uint64_t value : values)
            for (const int count : {0, 3, e.max_count}) {
                const std::string expected = expected_text(e, value, count);
                for (int accepted = 0;
                     accepted <= static_cast<int>(expected.size()) && failures < 20; ++accepted) {
                    const bool complete = accepted == static_cast<int>(expected.size());
                    run_entry(program, e, value, count, complete ? -1 : accepted);
                    const std::string faults = kept_register_faults(program, e);
                    if (device_state.sent != expected.substr(0, accepted) ||
                        carry_set() != complete || !faults.empty()) {
                        ++failures;
                        ADD_FAILURE() << e.label << " of " << value << " with count " << count
                                      << ", " << accepted << " accepted: sends \""
                                      << device_state.sent << "\", carry " << carry_set()
                                      << (faults.empty() ? "" : "; changed:" + faults);
                    }
                }
            }
}

TEST_F(NumberOutputRoutines, RepSendsItsCharacterCountTimes) {
    for (const bool timeout_aware : {false, true}) {
        Generated_program program = program_calling({"__rep"}, timeout_aware);
        for (const int count : {0, 1, 3, 255}) {
            // The plain form tests no carry: its device takes everything.
            const int last = timeout_aware ? std::min(count, 4) : -1;
            for (int accepted = timeout_aware ? 0 : -1; accepted <= last; ++accepted) {
                device_state = {};
                device_state.refused = accepted;
                program.run({{"W0", '*'},
                             {"W3", static_cast<std::uint64_t>(0x7700 | count)},
                             {"W4", 0x4444}},
                            start_label("__rep"));
                const int sent = accepted < 0 ? count : std::min(count, accepted);
                EXPECT_EQ(device_state.sent, std::string(static_cast<std::size_t>(sent), '*'))
                    << count << " times, " << accepted << " accepted";
                EXPECT_EQ(program.read("W0"), static_cast<std::uint64_t>('*'));
                EXPECT_EQ(program.read("W15"), stack_start);
                if (timeout_aware) EXPECT_EQ(carry_set(), accepted >= count) << count;
                if (accepted < 0) EXPECT_EQ(program.read("W3") & 0xFF, 0u);
            }
        }
    }
}

// The text is the contract here: which signed entry steps over the 8-bit entry behind it, and
// that the plain form carries no carry test at all.
TEST_F(NumberOutputRoutines, BlocksComeInOrderWithTheirBranches) {
    const auto written = [](const std::vector<std::string>& required, bool timeout_aware) {
        library_lines.clear();
        write_library_for(required, timeout_aware);
        return std::vector<std::string>(library_lines.begin(), library_lines.end());
    };
    const auto position = [](const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) - lines.begin();
    };
    const std::vector<std::string> both = written({"__out__sbin16", "__out__bin8"}, false);
    const auto sbin16 = position(both, "__out__sbin16:");
    const auto bin8 = position(both, "__out__bin8:");
    ASSERT_LT(sbin16, bin8);
    ASSERT_LT(bin8, position(both, "__out__bin16:"));
    EXPECT_EQ(both[static_cast<std::size_t>(bin8 - 2)], "    bra __out__bin16");
    const std::vector<std::string> alone = written({"__out__sbin16"}, false);
    EXPECT_EQ(position(alone, "    bra __out__bin16"), static_cast<long>(alone.size()));
    EXPECT_LT(position(alone, "_send__it:"), position(alone, "__out__sign16:"));

    std::vector<std::string> all = all_entries();
    all.push_back("__rep");
    for (const std::string& line : written(all, false)) {
        EXPECT_EQ(line.find("bset.w sr,#0"), std::string::npos) << line;
        EXPECT_EQ(line.find("btss.w sr,#0"), std::string::npos) << line;
        EXPECT_EQ(line.find("bra nc,"), std::string::npos) << line;
    }
    const std::vector<std::string> hex = written(all, false);
    EXPECT_EQ(std::count(hex.begin(), hex.end(), "h__dig:"), 1);
}

TEST_F(NumberOutputRoutines, DisabledFamilyKeepsTheDigitSender) {
    clear_pass_routine_flags();
    helper_written_markers.fill(0);
    library_lines.clear();
    for (const char* label : {"__out__sbin32", "__out__bin32", "__out__sbin8", "__out__sbin16",
                              "__out__bin8", "__out__bin16", "__send__byte_"})
        routine_suppress_flag.at(static_cast<std::size_t>(library_routine_index(label))) = 1;
    request_library_routine("__out__bin16");
    write_required_routine_blocks();
    const std::vector<std::string> lines(library_lines.begin(), library_lines.end());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "__out__bin16:"), 0);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "_send__it:"), 1);
    EXPECT_TRUE(is_library_routine_required("__send__byte_"));
}

} // namespace
