// LEFT$, MID$ and RIGHT$ routines, run on the simulator against a reference over counts and
// positions at 0, 1, the length and past it, with the destination's limit in W11 and guard
// bytes around it; the output forms through a stand-in sender.

#include "Library_fixture.h"
#include "String_routine_runner.h"
#include "compiler/library/String_substring_routines.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/library/Library_generator.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/shell/State_creation.h"
#include "tools/sim/Sim_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr std::uint16_t source_at = 0x900;
constexpr std::uint16_t destination_at = 0xA00;
constexpr std::uint8_t guard = 0xC3;
constexpr int guarded = 8; // guard bytes checked on each side

enum class Kind { left, mid, right };

// One routine under test. code says that the source is in code memory rather than RAM; out says
// that the characters go to the sender instead of to [W12].
struct Routine {
    const char* label;
    void (*writer)();
    Kind kind;
    bool code;
    bool out;
};

const Routine routines[] = {
    {"__leftstring__code_memory", write_leftstring_code_memory_routine, Kind::left, true, false},
    {"__midstring__RAM", write_midstring_ram_routine, Kind::mid, false, false},
    {"__midstring__code_memory", write_midstring_code_memory_routine, Kind::mid, true, false},
    {"__rightstring__RAM", write_rightstring_ram_routine, Kind::right, false, false},
    {"__rightstring__code_memory", write_rightstring_code_memory_routine, Kind::right, true, false},
    {"__leftstring__RAM_out", write_leftstring_ram_out_routine, Kind::left, false, true},
    {"__leftstring__code_out", write_leftstring_code_out_routine, Kind::left, true, true},
    {"__midstring__RAM_out", write_midstring_ram_out_routine, Kind::mid, false, true},
    {"__midstring__code_out", write_midstring_code_out_routine, Kind::mid, true, true},
    {"__rightstring__RAM_out", write_rightstring_ram_out_routine, Kind::right, false, true},
    {"__rightstring__code_out", write_rightstring_code_out_routine, Kind::right, true, true},
};

// Where a code-memory source goes, and the setting the routine is written under.
struct Placement {
    std::uint8_t upper;
    const char* device;
    std::uint32_t code_at;
};
const Placement low_even{0, "24FJ64GA002", 0x4000};
const Placement low_odd_paged{1, "24FJ64GA002", 0x4001};
// The string's bytes run from page 0 into page 1.
const Placement across_page{1, "24HJ128GP502", 0xFFFD};

// What BASIC gives: LEFT$ the first min(n, len) characters, RIGHT$ the last min(n, len), MID$
// up to n from position max(p, 1), nothing past the end.
std::string reference(Kind kind, const std::string& s, unsigned position, unsigned count) {
    const std::size_t length = s.size();
    switch (kind) {
    case Kind::left:
        return s.substr(0, std::min<std::size_t>(count, length));
    case Kind::right:
        return s.substr(length - std::min<std::size_t>(count, length));
    case Kind::mid: {
        // Position 0 counts as 1, and the max keeps 0 - 1 from wrapping. With abcdef, position 3
        // and count 2, start is 2 and the result cd; position 7 gives start 6, which is the
        // length, and so the empty string.
        const std::size_t start = std::max(position, 1u) - 1;
        // substr throws for a start above the size, as position 65535 would give; a count past the
        // end it cuts by itself.
        if (start >= length) return "";
        return s.substr(start, count);
    }
    }
    return "";
}

const std::string sources[] = {"", "a", "abcdef",
                               std::string("\x80\xfe"
                                           "Z\x7f\x01\xff",
                                           6)};

std::vector<unsigned> edge_values(std::size_t length) {
    // 65535 is the largest 16-bit value: added to position 2 it wraps to 1, so a routine that
    // worked out its end as position plus count would get one before the start.
    std::vector<unsigned> v = {
        0, 1, 2, 3, static_cast<unsigned>(length), static_cast<unsigned>(length + 1), 65535};
    std::sort(v.begin(), v.end());
    // unique drops only equal neighbours, hence the sort before it. For the empty string 0 and 1
    // come up twice, and 0, 1, 2, 3 and 65535 are left.
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}

class StringSubstringRoutines : public ::testing::Test {
  protected:
    void SetUp() override {
        create_compile_state();
        reset_library_routine_state();
    }
    void TearDown() override {
        access_upper_64k = 0;
        release_compile_state();
    }
};

// The source with its terminator, between bytes that are no part of it: a routine reading
// before its start or past its end takes them.
Bytes framed(const std::string& s) {
    Bytes b = bytes_of("QR" + s);
    b.push_back(0);
    for (const std::uint8_t filler : bytes_of("XYZW")) b.push_back(filler);
    return b;
}

// Every case of the routine; room is the limit in W11 less the destination (-1: below it).
void check_routine(const Routine& r, const Placement& p, const std::vector<int>& rooms) {
    String_routine_runner& run = String_routine_runner::of(r.writer, r.label, p.upper, p.device);
    for (const std::string& s : sources) {
        const std::vector<unsigned> values = edge_values(s.size());
        // The reference ignores the position for LEFT$ and RIGHT$, so a single value keeps the
        // loop to one pass for them.
        const std::vector<unsigned> positions =
            r.kind == Kind::mid ? values : std::vector<unsigned>{1};
        for (const unsigned position : positions)
            for (const unsigned count : values)
                for (const int room : rooms) {
                    const std::string expected = reference(r.kind, s, position, count);
                    const std::string where =
                        std::string(r.label) + " \"" + s + "\" p " + std::to_string(position) +
                        " n " + std::to_string(count) + " room " + std::to_string(room) + " at " +
                        std::to_string(p.code_at);
                    run.begin();
                    run.fill_ram(destination_at - guarded, 300 + guarded, guard);
                    if (r.code)
                        run.put_code(p.code_at - 2, framed(s));
                    else
                        run.put_ram(source_at - 2, framed(s));
                    // Goes in as W5:W4. A RAM address leaves W5 at 0; a code address has its page
                    // there.
                    const std::uint32_t at = r.code ? p.code_at : source_at;
                    const auto limit = static_cast<std::uint16_t>(destination_at + room);
                    run.call({{0, static_cast<std::uint16_t>(count)},
                              {1, static_cast<std::uint16_t>(position)},
                              {4, static_cast<std::uint16_t>(at & 0xFFFF)},
                              {5, static_cast<std::uint16_t>(at >> 16)},
                              {11, limit},
                              {12, destination_at}});
                    // Output forms store nothing, whatever the limit. For the others, LEFT$ of
                    // abcdef with count 3 and room 2 expects ab stored and W12 at 0xA02; the max
                    // turns room -1 into 0 before the unsigned conversion.
                    const std::size_t stored =
                        r.out ? 0
                              : std::min<std::size_t>(expected.size(),
                                                      static_cast<std::size_t>(std::max(room, 0)));
                    // No terminator is expected after the characters: a zero there would replace a
                    // guard byte.
                    Bytes want(guarded, guard);
                    for (std::size_t i = 0; i < stored; ++i)
                        want.push_back(static_cast<std::uint8_t>(expected[i]));
                    want.insert(want.end(), guarded, guard);
                    EXPECT_EQ(
                        run.ram(destination_at - guarded, static_cast<int>(stored) + 2 * guarded),
                        want)
                        << where;
                    if (r.out) {
                        EXPECT_EQ(run.sent(), bytes_of(expected)) << where;
                    } else {
                        EXPECT_EQ(run.machine().w(12), destination_at + stored) << where;
                        EXPECT_TRUE(run.sent().empty()) << where;
                    }
                    if (p.upper != 0) {
                        EXPECT_EQ(run.machine().peek_word(sim::reg::tblpag), 0) << where;
                    }
                }
    }
}

} // namespace

TEST_F(StringSubstringRoutines, CopiesTakeTheCharactersTheStringHasUpToTheLimit) {
    for (const Routine& r : routines) {
        if (r.out) continue;
        if (r.code) {
            // Room 100 is more than the longest string, 2 cuts it, and 0 and -1 leave nothing to
            // store. The plain form reads from an even address and the paged form from an odd one.
            check_routine(r, low_even, {100, 2, 0, -1});
            check_routine(r, low_odd_paged, {100, 2, 0, -1});
        } else {
            // For a RAM source the placement gives only the setting and the device; its code
            // address appears in the messages alone.
            check_routine(r, low_even, {100, 2, 0, -1});
        }
    }
}

TEST_F(StringSubstringRoutines, OutputFormsSendTheSameCharactersAndStoreNothing) {
    for (const Routine& r : routines) {
        if (!r.out) continue;
        check_routine(r, low_even, {100});
        if (r.code) check_routine(r, low_odd_paged, {100});
    }
}

TEST_F(StringSubstringRoutines, UpperFormsReadAcrossThe64KBoundary) {
    // From 0xFFFD the fourth character is at 0x10000. RIGHT$ of abcdef with count 2 starts at
    // 0x10001, so moving the start forward has to carry into the page, just as stepping from byte
    // to byte does.
    for (const Routine& r : routines)
        if (r.code) check_routine(r, across_page, {100, 2});
}

TEST_F(StringSubstringRoutines, OutputFormsRequestTheSender) {
    for (const Routine& r : routines) {
        // Cleared for each routine, or a request made by an earlier output form would still be
        // seen for the next one.
        clear_routine_required_flags();
        library_lines.clear();
        r.writer();
        EXPECT_EQ(is_library_routine_required("__send__byte_"), r.out) << r.label;
    }
}

// TBLPAG is written only in the upper forms: there the page goes in before every table read,
// and TBLPAG is cleared before the return.
TEST_F(StringSubstringRoutines, OnlyUpperFormsWriteTblpag) {
    for (const Routine& r : routines) {
        if (!r.code) continue;
        for (const std::uint8_t upper : {0, 1}) {
            access_upper_64k = upper;
            library_lines.clear();
            r.writer();
            const std::vector<std::string> text(library_lines.begin(), library_lines.end());
            int reads = 0;
            int loads = 0;
            for (std::size_t i = 0; i < text.size(); ++i) {
                // The clear is counted here too; the sum only serves to show that the plain form
                // does not name tblpag at all.
                if (text[i].find("tblpag") != std::string::npos) ++loads;
                if (text[i].find("tblrdl") == std::string::npos) continue;
                ++reads;
                if (upper != 0) {
                    ASSERT_GT(i, 0u);
                    // There is one source and its page comes in W5, so the line can be matched
                    // whole.
                    EXPECT_EQ(text[i - 1], "    mov.w w5,tblpag") << r.label;
                }
            }
            EXPECT_GT(reads, 0) << r.label;
            if (upper == 0) {
                EXPECT_EQ(loads, 0) << r.label;
            } else {
                ASSERT_GE(text.size(), 2u);
                // The return is the last line, so the clear is looked for one line above it.
                EXPECT_EQ(text[text.size() - 2], "    clr.w tblpag") << r.label;
            }
        }
    }
}

namespace {
class SubstringRoutinesInTheLibrary : public Library_fixture {};
} // namespace

// The generator writes a required substring routine, and an output form brings the sender,
// which stands after it.
TEST_F(SubstringRoutinesInTheLibrary, AnOutputFormBringsTheSender) {
    request_library_routine("__rightstring__code_memory");
    request_library_routine("__midstring__RAM_out");
    EXPECT_TRUE(generate_library_code());
    const Lines text = library();
    // Labels stand in lower case in the text. index_of gives -1 for a missing line, so the checks
    // on right and mid together prove that both routines are there.
    const int right = index_of(text, "__rightstring__code_memory:");
    const int mid = index_of(text, "__midstring__ram_out:");
    EXPECT_GE(right, 0);
    EXPECT_GT(mid, right) << "in the order of the routine table";
    // The test does not request the sender itself, so the flag can only come from writing the
    // output form.
    EXPECT_TRUE(is_library_routine_required("__send__byte_"));
    const Lines list = messages();
    for (const char* label : {"__rightstring__code_memory", "__midstring__RAM_out"})
        EXPECT_EQ(index_of(list, "    *** Not supported yet: " + std::string(label) + " ***"), -1)
            << label;
}
