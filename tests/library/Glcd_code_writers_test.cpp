// The graphic display's code-memory writers: their texts where they are the contract (written
// for any display type, the page stepped with the offset's carry, a count of 0 tested at
// entry), and runs of tables in the low page and, with ACCESS_UPPER_64K on the 128K parts, of
// tables that cross into page 1 or lie in it: on the KS0108 model through the display's byte
// write, and through stand-ins for the byte write and the T6963 data write that log the bytes
// and spoil the registers the writers keep around the call.

#include "compiler/library/Glcd_routines.h"

#include "Library_fixture.h"
#include "compiler/board/Lcd_state.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Library_generator.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/shell/State_creation.h"
#include "support/Asm_program.h"
#include "support/Glcd_reference.h"
#include "support/Ks0108.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

class GlcdCodeWriters : public Library_fixture {
  protected:
    void SetUp() override {
        Library_fixture::SetUp();
        xtal_mhz = 8;
        glcd_strobe_delay = 0;
        watchdog = 0;
        // The bus on RB8-RB15, the control lines on their default pins.
        lcd_dtpin = {"PORTB", 8};
        lcd_rspin = {"PORTB", 3};
        lcd_enpin = {"PORTB", 2};
        lcd_rwpin = {"PORTA", 0};
        lcd_cs1pin = {"PORTA", 1};
        lcd_cs2pin = {"PORTA", 2};
    }
    void TearDown() override {
        access_upper_64k = 0;
        Library_fixture::TearDown();
    }

    // The required blocks' text for the display type and page form.
    static Lines writers_text(std::int32_t type, std::uint8_t upper,
                              std::initializer_list<const char*> labels) {
        reset_library_routine_state();
        library_lines.clear();
        lcd_type = type;
        access_upper_64k = upper;
        return blocks_for(labels);
    }
};

// ---- The texts ----

const Lines counted_paged = {"    cp0.w w0",          "    bra z,2f",
                             "    push.d w4",         "    mov.w w0,w5",
                             "    mov.w #0,w4",       "1:",
                             "    mov.w w3,tblpag",   "    tblrdl.b [w2],w0",
                             "    inc.w w2,w2",       "    addc.w w3,#0,w3",
                             "    push.d w2",         "    push.d w4",
                             "    call CALLEE",       "    pop.d w4",
                             "    pop.d w2",          "    inc.w wreg4",
                             "    sub.w w4,w5,[w15]", "    bra nz,1b",
                             "    pop.d w4",          "2:",
                             "    clr.w tblpag",      "    return"};
const Lines counted_plain = {"    cp0.w w0",
                             "    bra z,2f",
                             "    push.w w4",
                             "    mov.w w0,w4",
                             "1:",
                             "    tblrdl.b [w2++],w0",
                             "    push.d w2",
                             "    push.w w4",
                             "    call CALLEE",
                             "    pop.w w4",
                             "    pop.d w2",
                             "    dec.w wreg4",
                             "    bra nz,1b",
                             "    pop.w w4",
                             "2:",
                             "    return"};

Lines with_callee(const std::string& label, const Lines& body, const std::string& callee) {
    Lines out = {label + ":"};
    for (const std::string& line : body)
        out.push_back(line == "    call CALLEE" ? "    call " + callee : line);
    return out;
}

// Both counted writers test the count at entry and, with pages, read through the offset's own
// carry into the page and clear TBLPAG at the one return; the string writer reads the same way.
TEST_F(GlcdCodeWriters, TheCountedTextsTestTheCountAndStepThePageWithTheOffsetsCarry) {
    for (const std::uint8_t upper : {0, 1}) {
        const Lines text = writers_text(
            1, upper, {"__glcd__code_string", "__glcd__code_write", "__glcd__code_udg_write"});
        const Lines& body = upper ? counted_paged : counted_plain;
        const std::string what = upper ? "paged" : "plain";
        EXPECT_EQ(from(text, "__glcd__code_write:", body.size() + 1),
                  with_callee("__glcd__code_write", body, "_glcd__writebyte_"))
            << what;
        EXPECT_EQ(from(text, "__glcd__code_udg_write:", body.size() + 1),
                  with_callee("__glcd__code_udg_write", body, "__t6963c_hwritedisplaydata"))
            << what;
        for (const char* label :
             {"__glcd__code_string", "__glcd__code_write", "__glcd__code_udg_write"})
            EXPECT_TRUE(holds(text, ".global " + std::string(label))) << what << " " << label;
        const Lines string_paged = {
            "__glcd__code_string:", "    mov.w #0,w2",      "1:",
            "    mov.w w1,tblpag",  "    tblrdl.b [w0],w3", "    inc.w w0,w0",
            "    addc.w w1,#0,w1",  "    cp0.b w3"};
        const Lines string_plain = {"__glcd__code_string:", "1:", "    tblrdl.b [w0++],w3",
                                    "    cp0.b w3"};
        const Lines& string_head = upper ? string_paged : string_plain;
        EXPECT_EQ(from(text, "__glcd__code_string:", string_head.size()), string_head) << what;
        EXPECT_EQ(count_starting(text, "    clr.w tblpag"), upper ? 3 : 0) << what;
        EXPECT_TRUE(messages().empty()) << what;
    }
}

// No display type keeps the writers out; only the KS0108 brings its byte write, which a
// request of either writer that calls it asks for before the routines are written.
TEST_F(GlcdCodeWriters, TheWritersAreWrittenForEveryDisplayType) {
    for (const std::int32_t type : {0, 2, 3, 5}) {
        const Lines text = writers_text(type, 0,
                                        {"__glcd__code_string", "__glcd__code_write",
                                         "__glcd__code_udg_write", "_Glcd__WriteByte_"});
        for (const char* label :
             {"__glcd__code_string:", "__glcd__code_write:", "__glcd__code_udg_write:"})
            EXPECT_TRUE(holds(text, label)) << "type " << type << " " << label;
        EXPECT_FALSE(holds(text, "_glcd__writebyte_:")) << "type " << type;
        EXPECT_EQ(count_starting(text, "__ks0108"), 0) << "type " << type;
        EXPECT_TRUE(messages().empty()) << "type " << type;
    }
    for (const char* writer : {"__glcd__code_string", "__glcd__code_write"}) {
        release_compile_state();
        SetUp();
        lcd_type = 1;
        request_library_routine(writer);
        ASSERT_TRUE(generate_library_code()) << writer;
        const Lines text = library();
        const int write_byte = index_of(text, "_glcd__writebyte_:");
        EXPECT_GE(write_byte, 0) << writer;
        EXPECT_LT(write_byte, index_of(text, std::string(writer) + ":")) << writer;
        EXPECT_TRUE(holds(text, "__ks0108_hsenddata_:")) << writer;
        for (const std::string& message : messages())
            EXPECT_EQ(message.find("Not supported yet"), std::string::npos) << message;
    }
}

// ---- Runs ----

constexpr std::uint16_t results = 0xA00;
constexpr std::uint16_t log_pointer = 0x9FC; // the stand-ins' next log byte
constexpr std::uint16_t log_start = 0xC00;
constexpr int kept_from = 4; // W4 to W14 are the caller's
constexpr int words_per_call = 15;

const Lines equates = [] {
    Lines e = {" .equ wreg, 0",           " .equ tblpag, 0x32",     " .equ trisa, 0x2c0",
               " .equ porta, 0x2c2",      " .equ lata, 0x2c4",      " .equ trisb, 0x2c8",
               " .equ trisbh, 0x2c9",     " .equ portb, 0x2ca",     " .equ portbh, 0x2cb",
               " .equ latb, 0x2cc",       " .equ latbh, 0x2cd",     " .equ bpf, 0x900",
               " .equ _glcd_xpos, 0x902", " .equ _glcd_ypos, 0x904"};
    for (int n = 0; n < 16; ++n)
        e.push_back(" .equ wreg" + std::to_string(n) + ", " + std::to_string(2 * n));
    return e;
}();

std::string imm(std::uint32_t v) {
    return " mov #" + std::to_string(v & 0xFFFF) + ",";
}

// A table at a code address (even), its bytes two to a program word.
Lines table_at(std::uint32_t address, const Bytes& bytes) {
    Lines t = {" .section tab_" + std::to_string(address) + ", code, address(" +
               std::to_string(address) + ")"};
    for (const std::uint8_t b : bytes) t.push_back(" .byte " + std::to_string(b));
    return t;
}

enum class Writer { string, block, udg };

struct Call {
    Writer writer;
    std::uint32_t at; // the first byte's code address
    std::uint16_t count;
    Bytes sent;          // what reaches the routine called
    unsigned column = 0; // the position before
    unsigned page = 0;
};

// The call with the caller's registers set; after it W1, W4 to W15, TBLPAG and the position
// (or the log pointer) stored.
void add_call(Lines& body, const Call& c, std::size_t index) {
    body.insert(body.end(), {imm(c.column) + "w0", " mov w0,_glcd_xpos", imm(c.page) + "w0",
                             " mov w0,_glcd_ypos"});
    for (int n = kept_from; n <= 14; ++n)
        body.push_back(imm(0x1100u * n + n) + "w" + std::to_string(n));
    body.push_back(imm(0x1111) + "w1");
    const std::string page = imm(c.at >> 16);
    const std::string offset = imm(c.at);
    if (c.writer == Writer::string) {
        body.insert(body.end(), {offset + "w0", page + "w1", " call __glcd__code_string"});
    } else {
        body.insert(body.end(), {offset + "w2", page + "w3", imm(c.count) + "w0",
                                 c.writer == Writer::udg ? " call __glcd__code_udg_write"
                                                         : " call __glcd__code_write"});
    }
    const std::uint32_t at = results + 2 * words_per_call * index;
    const auto store = [&](const std::string& reg, std::uint32_t word) {
        body.push_back(" mov " + reg + "," + std::to_string(at + 2 * word));
    };
    store("w1", 0);
    for (int n = kept_from; n <= 15; ++n)
        store("w" + std::to_string(n), static_cast<std::uint32_t>(n - kept_from + 1));
    body.push_back(" mov tblpag,w0");
    store("w0", 13);
    body.push_back(" mov _glcd_xpos,w0");
    store("w0", 14);
}

// The registers each call must keep, TBLPAG 0 after it.
void expect_kept(const sim::Machine& m, const Call& c, std::size_t index, std::uint16_t stack,
                 const std::string& what) {
    const auto word = [&](int n) {
        return m.peek_word(
            static_cast<std::uint16_t>(results + 2 * words_per_call * index + 2 * n));
    };
    const std::string call = what + ", call " + std::to_string(index);
    // The string writer's page register is its W1; the counted ones leave W1 alone.
    if (c.writer != Writer::string) {
        EXPECT_EQ(word(0), 0x1111) << call;
    }
    for (int n = kept_from; n <= 14; ++n)
        EXPECT_EQ(word(n - kept_from + 1), 0x1100 * n + n) << call << ", W" << n;
    EXPECT_EQ(word(12), stack) << call << ", W15";
    EXPECT_EQ(word(13), 0) << call << ", TBLPAG";
}

std::uint16_t position_after(const sim::Machine& m, std::size_t index) {
    return m.peek_word(static_cast<std::uint16_t>(results + 2 * words_per_call * index + 28));
}

// The places of a run: the table, the page form.
struct Layout {
    const char* device;
    std::uint8_t upper;
    std::uint32_t table_at; // odd: after a filler byte at the even address before
    std::uint32_t page1_at; // a table wholly in page 1, or 0
};
const Layout layouts[] = {
    {"24FJ64GA002", 0, 0x4001, 0},
    {"24HJ128GP502", 1, 0xFFF7, 0x10101},
    {"33FJ128GP802", 1, 0xFFF7, 0x10101},
};

// The string with its terminator, then more bytes: the counted writers send zeros like any
// byte. From 0xFFF7 both cross into page 1 at their tenth byte.
const std::string table_text = "Page cross: bitmap!";
const Bytes table = [] {
    Bytes b(table_text.begin(), table_text.end());
    b.push_back(0);
    for (int i = 0; i < 20; ++i) b.push_back(static_cast<std::uint8_t>(i * 37 + 5));
    b[27] = 0;
    b[31] = 0xFF;
    return b;
}();
const Bytes page1_table = {0x81, 0x42, 0x24, 0x18, 0x00, 0xFF, 0x3C, 0x66, 0x99, 0x7E};

Lines tables(const Layout& l) {
    Bytes t = {0x55};
    t.insert(t.end(), table.begin(), table.end());
    t.push_back(0x66);
    Lines lines = table_at(l.table_at - 1, t);
    if (l.page1_at != 0) {
        Bytes p = {0x55};
        p.insert(p.end(), page1_table.begin(), page1_table.end());
        const Lines pt = table_at(l.page1_at - 1, p);
        lines.insert(lines.end(), pt.begin(), pt.end());
    }
    return lines;
}

Bytes slice(std::size_t from, std::size_t count) {
    return Bytes(table.begin() + static_cast<long>(from),
                 table.begin() + static_cast<long>(from + count));
}

// The calls of a run: the string and the block (across the page end with pages), an empty
// string, counts of 0, and with pages a table in page 1.
std::vector<Call> calls_of(const Layout& l, bool udg) {
    const std::uint32_t at = l.table_at;
    const auto length = static_cast<std::uint32_t>(table_text.size());
    std::vector<Call> calls = {
        {Writer::string, at, 0, slice(0, length), 3, 1},
        {Writer::string, at + length, 0, {}, 9, 6},
        {Writer::block, at, 40, table, 50, 2},
        {Writer::block, at, 0, {}, 7, 4},
        {Writer::block, at + 1, 12, slice(1, 12), 120, 3},
    };
    if (udg)
        calls.insert(calls.end(), {{Writer::udg, at, 40, table},
                                   {Writer::udg, at, 0, {}},
                                   {Writer::udg, at + 2, 1, slice(2, 1)}});
    if (l.page1_at != 0) {
        calls.push_back({Writer::block, l.page1_at, 10, page1_table, 10, 5});
        if (udg) calls.push_back({Writer::udg, l.page1_at, 10, page1_table});
    }
    return calls;
}

// On the model of the two controllers: each byte lands at the position, which steps by one
// per byte, the bytes past column 127 skipped; the registers kept, TBLPAG 0 after each call.
TEST_F(GlcdCodeWriters, TheTablesBytesReachTheDisplay) {
    for (const Layout& l : layouts) {
        const std::string what = std::string(l.device) + (l.upper ? " with pages" : "");
        const Lines library = writers_text(
            1, l.upper, {"__glcd__code_string", "__glcd__code_write", "_Glcd__WriteByte_"});
        ASSERT_TRUE(messages().empty()) << what;
        Lines tail = library;
        const Lines t = tables(l);
        tail.insert(tail.end(), t.begin(), t.end());

        Lines body = equates;
        body.insert(body.end(), {" clr.w bpf", " clr.w tblpag", " mov w15,0x9fe"});
        const std::vector<Call> calls = calls_of(l, false);
        glcd_draw::Drawing expected;
        for (std::size_t i = 0; i < calls.size(); ++i) {
            add_call(body, calls[i], i);
            unsigned x = calls[i].column;
            for (const std::uint8_t b : calls[i].sent) {
                if (x < 128)
                    expected.set_byte(static_cast<int>(x), static_cast<int>(calls[i].page), b);
                ++x;
            }
        }
        Asm_program program(body, tail, l.device);
        sim::Machine& m = program.machine();
        m.board().set_clock(4e6);
        ks0108::Ks0108 lcd({'B', true});
        lcd.attach(m.board());
        const sim::Stop stop = program.run({}, 0, {20'000'000, {}, false});
        ASSERT_EQ(stop.kind, sim::Stop_kind::self_loop) << what << " at " << std::hex << stop.pc;
        const std::uint16_t stack = m.peek_word(0x9FE);
        for (std::size_t i = 0; i < calls.size(); ++i) {
            expect_kept(m, calls[i], i, stack, what);
            EXPECT_EQ(position_after(m, i), calls[i].column + calls[i].sent.size())
                << what << ", call " << i;
        }
        for (int page = 0; page < 8; ++page) {
            Bytes shown, drawn;
            for (int x = 0; x < 128; ++x) {
                shown.push_back(lcd.ram(x / 64, page, x % 64));
                drawn.push_back(expected.byte(x, page));
            }
            EXPECT_EQ(shown, drawn) << what << ", page " << page;
        }
        EXPECT_EQ(lcd.violation_report(), "") << what;
        lcd.detach();
    }
}

// Through stand-ins on a display of another type: each logs W0's low byte and spoils the
// registers its writer saves around the call (and TBLPAG, with pages, which every read loads
// again). The T6963 data write gets the same bytes as the byte write.
TEST_F(GlcdCodeWriters, TheWritersPassTheBytesToTheRoutinesTheyCall) {
    const auto stand_in = [](const char* label, bool spoil_w4, bool spoil_page) {
        Lines s = {std::string(label) + ":",
                   " push w1",
                   " mov " + std::to_string(log_pointer) + ",w1",
                   " mov.b w0,[w1++]",
                   " mov w1," + std::to_string(log_pointer),
                   " pop w1",
                   " mov #0x5a5a,w0",
                   " mov w0,w2",
                   " mov w0,w3"};
        if (spoil_w4) s.push_back(" mov w0,w4");
        if (spoil_page) s.insert(s.end(), {" mov #0x7f,w0", " mov w0,tblpag"});
        s.push_back(" return");
        return s;
    };
    for (const Layout& l : layouts) {
        const std::string what = std::string(l.device) + (l.upper ? " with pages" : "");
        Lines tail = writers_text(
            2, l.upper, {"__glcd__code_string", "__glcd__code_write", "__glcd__code_udg_write"});
        ASSERT_TRUE(messages().empty()) << what;
        for (const Lines& s : {stand_in("_glcd__writebyte_", false, l.upper != 0),
                               stand_in("__t6963c_hwritedisplaydata", true, l.upper != 0)})
            tail.insert(tail.end(), s.begin(), s.end());
        const Lines t = tables(l);
        tail.insert(tail.end(), t.begin(), t.end());

        Lines body = equates;
        body.insert(body.end(), {" clr.w tblpag", " mov w15,0x9fe", imm(log_start) + "w0",
                                 " mov w0," + std::to_string(log_pointer)});
        const std::vector<Call> calls = calls_of(l, true);
        Bytes expected_log;
        std::vector<std::size_t> log_ends;
        for (std::size_t i = 0; i < calls.size(); ++i) {
            add_call(body, calls[i], i);
            body.insert(body.end(),
                        {" mov " + std::to_string(log_pointer) + ",w0",
                         " mov w0," + std::to_string(results + 2 * words_per_call * i + 28)});
            expected_log.insert(expected_log.end(), calls[i].sent.begin(), calls[i].sent.end());
            log_ends.push_back(expected_log.size());
        }
        Asm_program program(body, tail, l.device);
        sim::Machine& m = program.machine();
        ASSERT_EQ(program.run().kind, sim::Stop_kind::self_loop) << what;
        const std::uint16_t stack = m.peek_word(0x9FE);
        for (std::size_t i = 0; i < calls.size(); ++i) {
            expect_kept(m, calls[i], i, stack, what);
            EXPECT_EQ(position_after(m, i), log_start + log_ends[i]) << what << ", call " << i;
        }
        Bytes logged;
        for (std::uint16_t a = log_start; a < m.peek_word(log_pointer); ++a)
            logged.push_back(m.peek_byte(a));
        EXPECT_EQ(logged, expected_log) << what;
    }
}

} // namespace
