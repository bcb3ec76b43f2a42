// The byte sender run on the simulator: the string target storing at W12 only below the
// limit in W11, with guard bytes around the destination, and the reserved outputs chosen by
// the selector's value. Then its text where the text is the contract: the order of the
// tests and the dispatcher of no device.

#include "Library_fixture.h"
#include "compiler/library/Byte_dispatch_routines.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/library/Library_generator.h"
#include "compiler/shell/State_creation.h"
#include "support/Run_generated.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int buffer_length = 32;
constexpr std::uint16_t buffer_at = 0xA00;
constexpr std::uint16_t first_written = buffer_at + 4;
constexpr std::uint8_t guard = 0xC3;
constexpr int sends = 8;

class ByteDispatch : public ::testing::Test {
  protected:
    void SetUp() override {
        create_compile_state();
        reset_library_routine_state();
    }
    void TearDown() override { release_compile_state(); }
};

const std::vector<Fixture_variable> fixture = {
    {"__OSM", type_word, 0x900}, {"BUF", type_byte_array, buffer_at, false, buffer_length}};

// Eight bytes sent to the string target; W10 counts the sends that came back with the carry
// set.
void send_eight_bytes() {
    emit_instruction("Mov.w #1024,W0");
    emit_instruction("Mov.w W0,__OSM");
    for (int i = 0; i < sends; ++i) {
        emit_instruction("Mov.w #" + std::to_string(0x41 + i) + ",W0");
        emit_instruction("Bclr.w SR,#0");
        emit_instruction("Call __send__byte_");
        emit_instruction("Addc.w W10,#0,W10");
    }
}

std::vector<Preset> guarded_buffer(std::uint16_t limit) {
    std::vector<Preset> presets = {{"W12", first_written}, {"W11", limit}};
    for (int i = 0; i < buffer_length; ++i) presets.push_back({"BUF_" + std::to_string(i), guard});
    return presets;
}

// The bytes go to successive places from W12 while W12 is below W11; past that they are
// dropped and W12 stays. W0 and W11 come back as they went in. Where sends can time out the
// carry says every byte was taken, so a conversion goes on to its end.
TEST_F(ByteDispatch, TheStringTargetStoresOnlyBelowTheLimit) {
    for (const bool timeout : {false, true}) {
        Generated_program program(fixture, send_eight_bytes,
                                  {{"__send__byte_",
                                    {},
                                    [timeout] {
                                        string_output_in_use = 1;
                                        if (timeout)
                                            request_library_routine("__serout_flow_timeout_");
                                        write_send_byte_routine();
                                    }},
                                   // Its row follows the string target's; no byte reaches it.
                                   {"__serout_flow_timeout_", [](sim::Machine&) {}}});
        for (const int room : {-3, 0, 1, 5, 7, 8, 9, 20}) {
            const std::string what =
                "room " + std::to_string(room) + " timeout " + std::to_string(timeout);
            const auto limit = static_cast<std::uint16_t>(first_written + room);
            program.run(guarded_buffer(limit));
            const int stored = std::clamp(room, 0, sends);
            for (int i = 0; i < buffer_length; ++i) {
                const int k = buffer_at + i - first_written;
                const std::uint64_t expected =
                    k >= 0 && k < stored ? static_cast<std::uint64_t>(0x41 + k) : guard;
                EXPECT_EQ(program.read("BUF_" + std::to_string(i)), expected)
                    << what << " byte " << i;
            }
            EXPECT_EQ(program.read("W12"), first_written + stored) << what;
            EXPECT_EQ(program.read("W11"), limit) << what;
            EXPECT_EQ(program.read("W0"), 0x41u + sends - 1) << what;
            if (timeout) EXPECT_EQ(program.read("W10"), static_cast<unsigned>(sends)) << what;
        }
    }
}

// The reserved outputs are told by the selector's whole value: 15, 17, 18 and 19 go to
// the program's __reserved__out1 to 4, and 1024 still to the string target.
TEST_F(ByteDispatch, TheReservedOutputsAreChosenByTheWholeSelector) {
    std::vector<int> reached;
    std::vector<Host_routine> routines;
    for (int n = 1; n <= 4; ++n)
        routines.push_back({"__reserved__out" + std::to_string(n),
                            [&reached, n](sim::Machine&) { reached.push_back(n); }});
    routines.push_back({"__send__byte_", {}, [] {
                            string_output_in_use = 1;
                            reserved_output_branch = {1, 1, 1, 1};
                            write_send_byte_routine();
                        }});
    Generated_program program(
        fixture,
        [] {
            emit_instruction("Mov.w #0x5A,W0");
            emit_instruction("Call __send__byte_");
        },
        routines);
    const struct {
        std::uint16_t selector;
        int reached; // 0: the string target
    } cases[] = {{15, 1}, {17, 2}, {18, 3}, {19, 4}, {1024, 0}};
    for (const auto& c : cases) {
        reached.clear();
        std::vector<Preset> presets = guarded_buffer(first_written + 4);
        presets.push_back({"__OSM", c.selector});
        program.run(presets);
        const std::vector<int> expected =
            c.reached == 0 ? std::vector<int>{} : std::vector<int>{c.reached};
        EXPECT_EQ(reached, expected) << c.selector;
        EXPECT_EQ(program.read("W12"), first_written + (c.reached == 0 ? 1u : 0u)) << c.selector;
        EXPECT_EQ(program.read("W0"), 0x5Au) << "passed on unchanged";
    }
}

// ---- The text ----

class ByteDispatchText : public Library_fixture {};

TEST_F(ByteDispatchText, TheEqualityBlocksStandBeforeTheStringTarget) {
    reserved_output_branch.at(1) = 1;
    string_output_in_use = 1;
    const Lines lines = blocks_for({"__send__byte_"});
    EXPECT_EQ(from(lines, ".global __send__byte_", 17),
              (Lines{".global __send__byte_", "__send__byte_:", "    mov.w __osm,w1",
                     "    sub.w w1,#17,[w15]", "    bra nz,1f", "    goto __reserved__out2",
                     "1:", "    btss.w __osm,#10", "    bra 1f", "    cp.w w12,w11",
                     "    bra geu,2f", "    mov.b w0,[w12++]", "2:", "    return", "1:"}));
    EXPECT_TRUE(messages().empty()) << testing::PrintToString(messages());
}

// Required with no device of its own, the sender is its label alone; a device whose routine
// comes later is reported, not left out.
TEST_F(ByteDispatchText, NoDeviceGivesTheLabelAlone) {
    const Lines lines = blocks_for({"__send__byte_", "__receive__byte_"});
    EXPECT_EQ(from(lines, ".global __send__byte_", 3),
              (Lines{".global __send__byte_", "__send__byte_:", ".global __receive__byte_"}))
        << "followed by the next routine only";
    EXPECT_TRUE(messages().empty());
}

// A program that prints through one UART only gets a dispatcher of one test.
TEST_F(ByteDispatchText, OneSerialOutputGivesOneTest) {
    const Lines lines = blocks_for({"__send__byte_", "__hrsout1"});
    EXPECT_EQ(from(lines, ".global __send__byte_", 4),
              (Lines{".global __send__byte_", "__send__byte_:", "    btsc.w __osm,#2",
                     "    goto __hrsout1"}));
}

} // namespace
