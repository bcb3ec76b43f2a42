// The trim, case and code-string routines, run on the simulator against C++ references. Each
// routine's own text is assembled once; every case is a run from reset with the source, the
// registers and guard bytes around the source and the destination set first. The guards below
// are blanks, so that a trim scanning back past the start would take them; those above are
// letters, so that a read past the terminator would show in the result.

#include "Library_fixture.h"
#include "compiler/library/String_function_routines.h"
#include "support/Asm_program.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Library_generator.h"
#include "compiler/library/Library_line_emitters.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/shell/State_creation.h"
#include "tools/sim/Sim_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// The 128K device, whose flash reaches past 0x10000.
constexpr const char* device = "24HJ128GP502";
constexpr std::uint16_t source_at = 0x1000;
constexpr std::uint16_t destination_at = 0x1200;
constexpr int guard_bytes = 4;
constexpr std::uint8_t guard_below = ' ';
constexpr std::uint8_t guard_above = 'Z';

using Writer = void (*)();

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string cut(const std::string& text, int room) {
    return text.substr(0, std::min<std::size_t>(text.size(), static_cast<std::size_t>(room)));
}

std::string left_trimmed(const std::string& s) {
    const std::size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? "" : s.substr(first);
}

std::string right_trimmed(const std::string& s) {
    const std::size_t last = s.find_last_not_of(' ');
    return last == std::string::npos ? "" : s.substr(0, last + 1);
}

std::string trimmed(const std::string& s) {
    return right_trimmed(left_trimmed(s));
}

std::string upper_cased(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return s;
}

std::string lower_cased(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return s;
}

// Where the source is and how its address is passed.
enum class Source { ram, self, code_w4, code_w0 };

struct Outcome {
    std::string text;         // the destination up to its terminator
    bool terminated = false;  // a zero within the room
    std::uint16_t w12 = 0;    // as the routine left it
    bool guards_kept = true;  // the bytes around the destination and the RAM source
    std::uint16_t tblpag = 0; // after the return
    bool others_kept = true;  // the W registers the routine may not change
    bool ran_to_end = false;
};

// One routine (with the blocks it runs into) assembled behind a call of its entry.
class Routine_bench {
  public:
    Routine_bench(const std::string& entry, std::initializer_list<Writer> writers,
                  std::uint8_t upper)
        : entry_(entry) {
        access_upper_64k = upper;
        library_lines.clear();
        for (Writer w : writers) w();
        access_upper_64k = 0;
        const Lines tail(library_lines.begin(), library_lines.end());
        const Lines body = {" .equ tblpag, " + std::to_string(sim::reg::tblpag),
                            " call " + lower(entry)};
        program_ = std::make_unique<Asm_program>(body, tail, device);
    }

    // The source's bytes, its zero added. A code source lies at code_address (its table
    // offset and page); room is the number of characters the limit in W11 allows.
    Outcome run(Source source, const std::string& text, int room,
                std::uint32_t code_address = 0x4000) {
        sim::Machine& m = program_->machine();
        if (source == Source::code_w4 || source == Source::code_w0)
            place_code_string(m, code_address, text);
        m.reset();
        const std::uint16_t string_at = source == Source::self ? destination_at : source_at;
        surround(m, destination_at, room + 1);
        if (source == Source::ram || source == Source::self) {
            surround(m, string_at, static_cast<int>(text.size()) + 1);
            for (std::size_t i = 0; i < text.size(); ++i)
                m.poke_byte(static_cast<std::uint16_t>(string_at + i),
                            static_cast<std::uint8_t>(text[i]));
            m.poke_byte(static_cast<std::uint16_t>(string_at + text.size()), 0);
        }
        for (int n = 0; n < 15; ++n) m.set_w(n, static_cast<std::uint16_t>(0x5500 + 2 * n));
        if (source == Source::code_w0) {
            m.set_w(0, static_cast<std::uint16_t>(code_address));
            m.set_w(1, static_cast<std::uint16_t>(code_address >> 16));
        } else {
            m.set_w(4,
                    source == Source::ram ? source_at : static_cast<std::uint16_t>(code_address));
            m.set_w(5, static_cast<std::uint16_t>(code_address >> 16));
        }
        m.set_w(11, static_cast<std::uint16_t>(destination_at + room));
        m.set_w(12, destination_at);
        const std::vector<std::uint16_t> before = registers(m);
        sim::Run_limits limits;
        limits.stop_on_trap = true;
        const sim::Stop stop = m.run(limits);

        Outcome out;
        out.ran_to_end = stop.kind == sim::Stop_kind::self_loop;
        for (int i = 0; i <= room; ++i) {
            const std::uint8_t b = m.peek_byte(static_cast<std::uint16_t>(destination_at + i));
            if (b == 0) {
                out.terminated = true;
                break;
            }
            out.text += static_cast<char>(b);
        }
        out.w12 = m.w(12);
        out.tblpag = m.peek_word(sim::reg::tblpag);
        out.guards_kept = surround_kept(m, destination_at, room + 1);
        if (source == Source::ram)
            out.guards_kept =
                out.guards_kept && surround_kept(m, source_at, static_cast<int>(text.size()) + 1);
        if (source == Source::code_w0) {
            // Only W0, W1 and W12 may change.
            const std::vector<std::uint16_t> after = registers(m);
            for (int n = 2; n < 15; ++n)
                if (n != 12 &&
                    after[static_cast<std::size_t>(n)] != before[static_cast<std::size_t>(n)])
                    out.others_kept = false;
        }
        return out;
    }

    const std::string& entry() const { return entry_; }

  private:
    static std::vector<std::uint16_t> registers(const sim::Machine& m) {
        std::vector<std::uint16_t> w;
        for (int n = 0; n < 15; ++n) w.push_back(m.w(n));
        return w;
    }

    // Guards in front of and behind the area; the area itself is filled with a byte no result
    // holds, so that a missing terminator shows.
    static void surround(sim::Machine& m, std::uint16_t at, int bytes) {
        for (int i = 1; i <= guard_bytes; ++i) {
            m.poke_byte(static_cast<std::uint16_t>(at - i), guard_below);
            m.poke_byte(static_cast<std::uint16_t>(at + bytes - 1 + i), guard_above);
        }
        for (int i = 0; i < bytes; ++i) m.poke_byte(static_cast<std::uint16_t>(at + i), 0xC3);
    }

    static bool surround_kept(const sim::Machine& m, std::uint16_t at, int bytes) {
        for (int i = 1; i <= guard_bytes; ++i)
            if (m.peek_byte(static_cast<std::uint16_t>(at - i)) != guard_below ||
                m.peek_byte(static_cast<std::uint16_t>(at + bytes - 1 + i)) != guard_above)
                return false;
        return true;
    }

    // The bytes (and the zero) in the low 16 bits of successive program words, as ".byte" lays
    // them out in a code section; letters around them, so that a read past the zero shows.
    static void place_code_string(sim::Machine& m, std::uint32_t address, const std::string& text) {
        std::vector<std::uint8_t> bytes(text.begin(), text.end());
        bytes.push_back(0);
        const std::uint32_t first = (address & ~1u) - 4;
        const std::uint32_t past = address + static_cast<std::uint32_t>(bytes.size()) + 8;
        for (std::uint32_t word = first; word < past; word += 2) {
            std::uint32_t value = 0xEE0000u;
            for (std::uint32_t half = 0; half < 2; ++half) {
                const std::uint32_t at = word + half;
                std::uint8_t b = guard_above;
                if (at >= address && at - address < bytes.size()) b = bytes[at - address];
                value |= static_cast<std::uint32_t>(b) << (8 * half);
            }
            m.set_program_word(word, value);
        }
    }

    std::string entry_;
    std::unique_ptr<Asm_program> program_;
};

class StringFunctionRoutines : public ::testing::Test {
  protected:
    void SetUp() override { create_compile_state(); }
    void TearDown() override {
        access_upper_64k = 0;
        release_compile_state();
    }
};

// Every room that matters for a result: none, one, exactly the result, one short, plenty.
std::vector<int> rooms_for(const std::string& result) {
    std::vector<int> rooms = {0, 1, static_cast<int>(result.size()), 40};
    if (result.size() > 1) rooms.push_back(static_cast<int>(result.size()) - 1);
    return rooms;
}

void expect_outcome(const Outcome& out, const std::string& expected, const std::string& what) {
    EXPECT_TRUE(out.ran_to_end) << what;
    EXPECT_TRUE(out.terminated) << what << ": no terminator within the room";
    EXPECT_EQ(out.text, expected) << what;
    EXPECT_EQ(out.w12, destination_at + expected.size()) << what << ": W12 on the terminator";
    EXPECT_TRUE(out.guards_kept) << what << ": a byte outside the strings changed";
    EXPECT_EQ(out.tblpag, 0) << what;
}

std::string describe(const Routine_bench& bench, const std::string& source, int room) {
    return bench.entry() + " of \"" + source + "\" into room " + std::to_string(room);
}

const std::vector<std::string> trim_sources = {
    "",   " ",  "   ",    "ab",         "  ab  ", "  a b  ",         "a  b",
    " x", "x ", "ab  cd", "  ab  cd  ", "a",      "no-blanks-at-all"};

struct Trim_case {
    std::string entry;
    Writer write;
    Source source;
    std::string (*reference)(const std::string&);
};

// The result is the trimmed string cut to the room: a cut inside inner blanks keeps them.
TEST_F(StringFunctionRoutines, TrimsMatchTheReferenceForEveryRoom) {
    const Trim_case cases[] = {
        {"__LeftTrim__RAM", write_left_trim_ram_routine, Source::ram, left_trimmed},
        {"__RightTrim__RAM", write_right_trim_ram_routine, Source::ram, right_trimmed},
        {"__Trim__RAM", write_trim_ram_routine, Source::ram, trimmed},
        {"__LeftTrim__code_memory", write_left_trim_code_memory_routine, Source::code_w4,
         left_trimmed},
        {"__RightTrim__code_memory", write_right_trim_code_memory_routine, Source::code_w4,
         right_trimmed},
        {"__Trim__code_memory", write_trim_code_memory_routine, Source::code_w4, trimmed},
    };
    for (const std::uint8_t upper : {0, 1}) {
        for (const Trim_case& c : cases) {
            if (upper == 1 && c.source == Source::ram) continue;
            Routine_bench bench(c.entry, {c.write}, upper);
            for (const std::string& source : trim_sources) {
                const std::string result = c.reference(source);
                for (const int room : rooms_for(result))
                    expect_outcome(bench.run(c.source, source, room), cut(result, room),
                                   describe(bench, source, room) + " upper " +
                                       std::to_string(upper));
            }
        }
    }
}

// The room ends inside a run of inner blanks: what follows in the source decides whether they
// are trailing blanks of the result.
TEST_F(StringFunctionRoutines, RightTrimKeepsInnerBlanksCutByTheRoom) {
    Routine_bench bench("__RightTrim__RAM", {write_right_trim_ram_routine}, 0);
    expect_outcome(bench.run(Source::ram, "ab   cd", 3), "ab ", "text follows the cut");
    expect_outcome(bench.run(Source::ram, "ab     ", 3), "ab", "only blanks follow the cut");
    Routine_bench both("__Trim__RAM", {write_trim_ram_routine}, 0);
    expect_outcome(both.run(Source::ram, "  ab   cd ", 4), "ab  ", "trim, text follows");
}

struct Case_family {
    std::string copy_entry;
    Writer copy;
    std::string code_entry;
    Writer code;
    std::string self_entry;
    Writer self;
    std::string (*reference)(std::string);
};

std::string every_byte_value() {
    std::string all;
    for (int b = 1; b <= 255; ++b) all += static_cast<char>(b);
    return all;
}

// Only the 26 letters change; the bytes next to the ranges and those from 128 on do not.
TEST_F(StringFunctionRoutines, CaseRoutinesChangeOnlyTheLetters) {
    const Case_family families[] = {
        {"__toupper__RAM", write_toupper_ram_routine, "__toupper__code_memory",
         write_toupper_code_memory_routine, "__toupper__self_RAM", write_toupper_self_ram_routine,
         upper_cased},
        {"__tolower__RAM", write_tolower_ram_routine, "__tolower__code_memory",
         write_tolower_code_memory_routine, "__tolower__self_RAM", write_tolower_self_ram_routine,
         lower_cased},
    };
    const std::vector<std::string> sources = {every_byte_value(), "Abc-xyz", "", "@[`{", "Q"};
    for (const Case_family& f : families) {
        Routine_bench copy(f.copy_entry, {f.copy}, 0);
        Routine_bench self(f.self_entry, {f.self, f.copy}, 0);
        Routine_bench code(f.code_entry, {f.code}, 0);
        Routine_bench code_upper(f.code_entry, {f.code}, 1);
        for (const std::string& source : sources) {
            const std::string result = f.reference(source);
            for (const int room : rooms_for(result)) {
                if (static_cast<std::size_t>(room) < source.size() && room > 1 &&
                    room + 1 != static_cast<int>(source.size()))
                    continue; // the long source: only the rooms at its ends
                const std::string expected = cut(result, room);
                expect_outcome(copy.run(Source::ram, source, room), expected,
                               describe(copy, source.substr(0, 8), room));
                expect_outcome(code.run(Source::code_w4, source, room), expected,
                               describe(code, source.substr(0, 8), room));
                expect_outcome(code_upper.run(Source::code_w4, source, room), expected,
                               describe(code_upper, source.substr(0, 8), room) + " upper");
                // In place the room holds the whole string, as the destination's size does.
                if (room >= static_cast<int>(source.size()))
                    expect_outcome(self.run(Source::self, source, room), expected,
                                   describe(self, source.substr(0, 8), room));
            }
        }
    }
}

TEST_F(StringFunctionRoutines, SelfEntryRunsIntoAndRequestsTheRamRoutine) {
    const struct {
        std::string self;
        std::string ram;
        Writer write;
    } pairs[] = {{"__toupper__self_RAM", "__toupper__RAM", write_toupper_self_ram_routine},
                 {"__tolower__self_RAM", "__tolower__RAM", write_tolower_self_ram_routine}};
    for (const auto& [self, ram, write] : pairs) {
        clear_routine_required_flags();
        library_lines.clear();
        write();
        EXPECT_TRUE(is_library_routine_required(ram)) << self;
        const Lines text(library_lines.begin(), library_lines.end());
        EXPECT_EQ(text, (Lines{".global " + lower(self), lower(self) + ":", "    mov.w w12,w4"}));
    }
}

// The copy writes the characters and a zero, cut to the room, and leaves W12 on the zero;
// only W0, W1 and W12 change.
TEST_F(StringFunctionRoutines, CodeStringCopyIsBoundedAndEndsOnItsZero) {
    for (const std::uint8_t upper : {0, 1}) {
        Routine_bench bench("__code_string__to_RAM_string",
                            {write_code_string_to_ram_string_routine}, upper);
        for (const std::string& source :
             {std::string(), std::string("a"), std::string("Hello, world"), std::string(" x ")}) {
            for (const int room : rooms_for(source)) {
                const Outcome out = bench.run(Source::code_w0, source, room, 0x4001);
                const std::string what =
                    describe(bench, source, room) + " upper " + std::to_string(upper);
                expect_outcome(out, cut(source, room), what);
                EXPECT_TRUE(out.others_kept) << what;
            }
        }
    }
}

// A string that crosses 0x10000, and one that starts in the second page: the page follows the
// offset's carry, and TBLPAG is 0 again afterwards.
TEST_F(StringFunctionRoutines, UpperFormsReadAcrossThePageBoundary) {
    const std::string source = "  Ab cD  ";
    const struct {
        std::string entry;
        Writer write;
        Source source;
        std::string expected;
    } cases[] = {
        {"__Trim__code_memory", write_trim_code_memory_routine, Source::code_w4, "Ab cD"},
        {"__RightTrim__code_memory", write_right_trim_code_memory_routine, Source::code_w4,
         "  Ab cD"},
        {"__LeftTrim__code_memory", write_left_trim_code_memory_routine, Source::code_w4,
         "Ab cD  "},
        {"__toupper__code_memory", write_toupper_code_memory_routine, Source::code_w4, "  AB CD  "},
        {"__tolower__code_memory", write_tolower_code_memory_routine, Source::code_w4, "  ab cd  "},
        {"__code_string__to_RAM_string", write_code_string_to_ram_string_routine, Source::code_w0,
         source},
    };
    for (const auto& c : cases) {
        Routine_bench bench(c.entry, {c.write}, 1);
        for (const std::uint32_t at : {0xFFFDu, 0xFFFCu, 0x10003u})
            expect_outcome(bench.run(c.source, source, 40, at), c.expected,
                           c.entry + " at " + std::to_string(at));
    }
}

// The upper forms load TBLPAG; the plain forms read through it as it stands.
TEST_F(StringFunctionRoutines, OnlyTheUpperFormsTouchTblpag) {
    const Writer writers[] = {
        write_trim_code_memory_routine,      write_right_trim_code_memory_routine,
        write_left_trim_code_memory_routine, write_toupper_code_memory_routine,
        write_tolower_code_memory_routine,   write_code_string_to_ram_string_routine};
    for (const Writer w : writers) {
        for (const std::uint8_t upper : {0, 1}) {
            access_upper_64k = upper;
            library_lines.clear();
            w();
            const Lines text(library_lines.begin(), library_lines.end());
            const bool loads = std::any_of(text.begin(), text.end(), [](const std::string& line) {
                return line.find(",tblpag") != std::string::npos;
            });
            EXPECT_EQ(loads, upper == 1) << text[0];
        }
    }
}

// Through the generator: the self entry alone brings the RAM routine right behind it, and the
// trims and the code-string copy are written, none reported as not built.
class StringFunctionBlocks : public Library_fixture {};

TEST_F(StringFunctionBlocks, GeneratorWritesTheBlocksTheirRequestsBring) {
    for (const char* label : {"__toupper__self_RAM", "__Trim__RAM", "__RightTrim__code_memory",
                              "__LeftTrim__RAM", "__code_string__to_RAM_string"})
        request_library_routine(label);
    ASSERT_TRUE(generate_library_code());
    const Lines lines = library();
    const int self = index_of(lines, "__toupper__self_ram:");
    ASSERT_GE(self, 0);
    EXPECT_EQ(index_of(lines, ".global __toupper__ram"), self + 2) << "runs into the RAM routine";
    for (const char* label : {"__trim__ram:", "__righttrim__code_memory:", "__lefttrim__ram:",
                              "__code_string__to_ram_string:"})
        EXPECT_TRUE(holds(lines, label)) << label;
    EXPECT_FALSE(holds(lines, "__tolower__ram:"));
    EXPECT_EQ(count_starting(messages(), "    *** Not supported yet"), 0)
        << testing::PrintToString(messages());
}

} // namespace
