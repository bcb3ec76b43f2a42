// The code-memory string output run on the simulator in its four forms (16-bit offsets or
// pages, with and without sends that can time out), with a sender done in C++ that records
// each byte, changes W0 to W3 (and TBLPAG where the routine reloads it) and refuses a byte
// when told; strings at a page boundary and past it. Then the blocks as the generator writes
// them.

#include "Library_fixture.h"
#include "compiler/library/Code_string_routines.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/library/Library_generator.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/shell/State_creation.h"
#include "support/Asm_program.h"
#include "tools/sim/Sim_device.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint16_t stack_start = 0x0800;
constexpr const char* paged_device = "24HJ128GP502"; // code memory past 0x10000

struct Form {
    std::uint8_t upper;
    bool timeout; // a SEROUT with a flow pin and a time-out is in the program
};

// What one call did.
struct Outcome {
    Bytes sent;
    bool carry = false;
    bool others_kept = true; // W4 to W14 as on entry
    std::uint16_t stack = 0;
    std::uint16_t tblpag = 0;
};

class Code_string_runner {
  public:
    static Code_string_runner& of(Form form) {
        static std::map<std::pair<int, bool>, std::unique_ptr<Code_string_runner>> runners;
        auto& r = runners[{form.upper, form.timeout}];
        if (!r) r.reset(new Code_string_runner(form));
        return *r;
    }

    // Table bytes from the 24-bit address on: two per program word, in its low 16 bits.
    void put_code(std::uint32_t address, const Bytes& bytes) {
        sim::Machine& m = program_->machine();
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const std::uint32_t at = address + static_cast<std::uint32_t>(i);
            const std::uint32_t word_address = at & ~1u;
            const int shift = (at & 1u) != 0 ? 8 : 0;
            std::uint32_t word = m.program_word(word_address);
            word = (word & ~(0xFFu << shift)) | (static_cast<std::uint32_t>(bytes[i]) << shift);
            m.set_program_word(word_address, word);
        }
    }

    // The string at page:offset, the sender refusing the refuse-th byte (0: none).
    Outcome call(std::uint16_t page, std::uint16_t offset, std::uint16_t tblpag = 0,
                 std::size_t refuse = 0) {
        sim::Machine& m = program_->machine();
        m.reset();
        for (int n = 4; n <= 14; ++n) m.set_w(n, static_cast<std::uint16_t>(0x1100 * n + n));
        m.set_w(0, offset);
        m.set_w(1, page);
        m.poke_word(sim::reg::tblpag, tblpag);
        Outcome out;
        sim::Run_limits limits;
        limits.max_cycles = 4'000'000;
        limits.stop_on_trap = true;
        sim::Stop stop = m.run(limits);
        while (stop.kind == sim::Stop_kind::breakpoint && stop.pc == sender_) {
            out.sent.push_back(static_cast<std::uint8_t>(m.w(0)));
            const bool refused = out.sent.size() == refuse;
            m.set_sr(refused ? m.sr() & ~1u : m.sr() | 1u);
            for (int n = 0; n <= 3; ++n) m.set_w(n, 0x5A5A);
            if (upper_) m.poke_word(sim::reg::tblpag, 0x7F);
            if (const std::optional<sim::Stop> early = m.step()) {
                stop = *early;
                break;
            }
            stop = m.run(limits);
        }
        EXPECT_EQ(stop.kind, sim::Stop_kind::self_loop) << "no end (pc " << stop.pc << ")";
        out.carry = (m.sr() & 1u) != 0;
        for (int n = 4; n <= 14; ++n) out.others_kept = out.others_kept && m.w(n) == 0x1100 * n + n;
        out.stack = m.w(15);
        out.tblpag = m.peek_word(sim::reg::tblpag);
        return out;
    }

  private:
    explicit Code_string_runner(Form form) : upper_(form.upper != 0) {
        create_compile_state();
        reset_library_routine_state();
        access_upper_64k = form.upper;
        if (form.timeout) request_library_routine("__serout_flow_timeout_");
        library_lines.clear();
        write_code_string_out_routine();
        Lines tail = {"__send__byte_:", " return"};
        tail.insert(tail.end(), library_lines.begin(), library_lines.end());
        access_upper_64k = 0;
        release_compile_state();
        const Lines body = {" .equ tblpag, " + std::to_string(sim::reg::tblpag),
                            " call __code_string__out"};
        program_ = std::make_unique<Asm_program>(body, tail, paged_device);
        sender_ = program_->address_of("__send__byte_");
        program_->machine().add_breakpoint(sender_);
    }

    std::unique_ptr<Asm_program> program_;
    std::uint32_t sender_ = 0;
    bool upper_;
};

Bytes bytes_of(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// The string with its zero, between bytes that are no part of it.
Bytes framed(const std::string& s) {
    Bytes b = bytes_of("QR" + s);
    b.push_back(0);
    for (const std::uint8_t filler : bytes_of("XYZW")) b.push_back(filler);
    return b;
}

const std::string strings[] = {"", "a", "Hello, world", std::string("\x80\xff\x01 ~", 5),
                               std::string(300, 'k')};

constexpr Form forms[] = {{0, false}, {0, true}, {1, false}, {1, true}};

// Every form sends the string's bytes up to its zero, each once and in order, and returns
// with the stack as on entry and W4 to W14 kept. With pages the string may start anywhere and
// cross into the next page; TBLPAG is 0 again afterwards.
TEST(CodeStringOut, SendsTheStringUpToItsZero) {
    for (const Form& form : forms) {
        Code_string_runner& run = Code_string_runner::of(form);
        std::vector<std::uint32_t> places = {0x4000, 0x4001};
        if (form.upper == 1) places.insert(places.end(), {0xFFFD, 0xFFFE, 0xFFFF, 0x10003});
        for (const std::string& s : strings)
            for (const std::uint32_t at : places) {
                const std::string what = "upper " + std::to_string(form.upper) + " timeout " +
                                         std::to_string(form.timeout) + " at " +
                                         std::to_string(at) + " length " + std::to_string(s.size());
                run.put_code(at - 2, framed(s));
                const Outcome out =
                    run.call(static_cast<std::uint16_t>(at >> 16), static_cast<std::uint16_t>(at));
                EXPECT_EQ(out.sent, bytes_of(s)) << what;
                EXPECT_EQ(out.stack, stack_start) << what;
                EXPECT_TRUE(out.others_kept) << what;
                if (form.upper == 1) EXPECT_EQ(out.tblpag, 0) << what;
                if (form.timeout) EXPECT_TRUE(out.carry) << what << ": a full send sets it";
            }
    }
}

// Without pages the offset is read through TBLPAG as it stands: a string in the second page.
TEST(CodeStringOut, OffsetsAloneReadThroughTheCurrentPage) {
    Code_string_runner& run = Code_string_runner::of({0, false});
    run.put_code(0x10001, framed("paged"));
    const Outcome out = run.call(0, 0x0003, 1);
    EXPECT_EQ(out.sent, bytes_of("paged"));
    EXPECT_EQ(out.tblpag, 1) << "left as it was";
}

// Where sends can time out, the first refused byte ends the output with the carry clear and
// the stack as on entry; otherwise a refusal means nothing and the rest is sent.
TEST(CodeStringOut, ARefusedSendEndsTheTimeOutForms) {
    const std::string s = "abcdef";
    for (const Form& form : forms) {
        Code_string_runner& run = Code_string_runner::of(form);
        const std::uint32_t at = form.upper == 1 ? 0xFFFE : 0x4000;
        for (const std::size_t refuse : {1u, 3u, 6u}) {
            const std::string what = "upper " + std::to_string(form.upper) + " timeout " +
                                     std::to_string(form.timeout) + " refusing byte " +
                                     std::to_string(refuse);
            run.put_code(at - 2, framed(s));
            const Outcome out = run.call(static_cast<std::uint16_t>(at >> 16),
                                         static_cast<std::uint16_t>(at), 0, refuse);
            const Bytes expected = form.timeout ? bytes_of(s.substr(0, refuse)) : bytes_of(s);
            EXPECT_EQ(out.sent, expected) << what;
            EXPECT_EQ(out.stack, stack_start) << what;
            EXPECT_TRUE(out.others_kept) << what;
            if (form.timeout) EXPECT_FALSE(out.carry) << what;
            if (form.upper == 1) EXPECT_EQ(out.tblpag, 0) << what;
        }
    }
}

// ---- Through the generator ----

class CodeStringBlocks : public Library_fixture {};

TEST_F(CodeStringBlocks, TheFlashStubsDoNothing) {
    const Lines lines = blocks_for({"__cwrite_", "__cerase_"});
    EXPECT_EQ(
        from(lines, ".global __cwrite_", 5),
        (Lines{".global __cwrite_", "__cwrite_:", "    push.d w2", "    pop.d w2", "    return"}));
    EXPECT_EQ(from(lines, ".global __cerase_", 3),
              (Lines{".global __cerase_", "__cerase_:", "    return"}));
}

// The output brings the sender even when the program supplies the output itself; without a
// time-out SEROUT neither form tests the carry.
TEST_F(CodeStringBlocks, TheSenderIsWrittenForTheOutputEvenWhenItIsDisabled) {
    for (const bool disabled : {false, true}) {
        reset_library_routine_state();
        library_lines.clear();
        string_output_in_use = 1;
        request_library_routine("__code_string__out");
        if (disabled) suppress("__code_string__out");
        ASSERT_TRUE(generate_library_code()) << testing::PrintToString(messages());
        const Lines lines = library();
        const int sender = index_of(lines, "__send__byte_:");
        const int output = index_of(lines, "__code_string__out:");
        ASSERT_GE(sender, 0) << disabled;
        if (disabled) {
            EXPECT_EQ(output, -1);
        } else {
            EXPECT_GT(output, sender) << "the sender stands first";
            EXPECT_EQ(count_starting(lines, "    bra nc,"), 0);
        }
    }
}

} // namespace
