// Pointer writes and reads in whole programs on the simulator. Every write goes into its own
// 32-byte slot of a guard array filled with 0xA5, so a write that lands a byte off, touches a
// word too many or stores words in the wrong order shows; the pointer's value after the
// statement is kept and checked against the form's step. The values are checked against a
// C++ model of the width's rules: a constant's low bits, a variable widened by its own sign,
// a "-" or "~" applied at the width.

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int slot_bytes = 32;
constexpr int base_offset = 12; // the pointer's start inside its slot

// A pointer form: its text (W8 the register, PV the variable, W9 = 4 the offset register),
// where the access lies relative to the start, and where the pointer is left.
struct Form {
    const char* text;
    bool variable;
    int access; // in units of the width's bytes, plus `extra` bytes
    int extra;
    int after; // in units of the width's bytes
};

const Form forms[] = {
    {"W8", false, 0, 0, 0},      {"W8++", false, 0, 0, 1},    {"W8--", false, 0, 0, -1},
    {"++W8", false, 1, 0, 1},    {"--W8", false, -1, 0, -1},  {"W8 + 2", false, 0, 2, 0},
    {"W8 - 2", false, 0, -2, 0}, {"W8 + W9", false, 0, 4, 0}, {"PV", true, 0, 0, 0},
    {"PV++", true, 0, 0, 1},     {"--PV", true, -1, 0, -1},   {"PV + 2", true, 0, 2, 0},
    {"PV + W9", true, 0, 4, 0},  {"++PV", true, 1, 0, 1},     {"PV--", true, 0, 0, -1},
};

struct Source {
    const char* text;
    // The value's bits at width 8, 16, 32 and 64.
    std::uint64_t bits[4];
    // The widths it runs at (the float conversions' library routines are not all there).
    bool runs[4] = {true, true, true, true};
};

std::uint64_t float_bits(float f) {
    std::uint32_t u = 0;
    std::memcpy(&u, &f, 4);
    return u;
}
std::uint64_t double_bits(double d) {
    std::uint64_t u = 0;
    std::memcpy(&u, &d, 8);
    return u;
}

// The same value at every width, cut to it.
Source same(const char* text, std::uint64_t v) {
    return {text, {v & 0xFF, v & 0xFFFF, v & 0xFFFFFFFF, v}};
}

const char* declarations[] = {
    "    Dim Guard["
    "2048"
    "] As Byte",
    "    Dim After[64] As Word",
    "    Dim PV As Word",
    "    Dim I As Word",
    "    Dim U8 As Byte = 200",
    "    Dim S8 As SByte = -5",
    "    Dim U16 As Word = 54321",
    "    Dim S16 As SWord = -300",
    "    Dim U32 As Dword = 3000000123",
    "    Dim S32 As SDword = -70000",
    "    Dim Bt As Bit = 1",
    "    Dim F1 As Float = 2.5",
    "    Dim D1 As Double = -1.25",
    "    Dim AW[3] As Word",
};

std::vector<Source> sources() {
    const std::uint64_t s8 = static_cast<std::uint64_t>(-5ll),
                        s16 = static_cast<std::uint64_t>(-300ll),
                        s32 = static_cast<std::uint64_t>(-70000ll);
    return {
        same("0", 0),
        same("-1", ~0ull),
        same("255", 255),
        same("70000", 70000),
        same("~5", ~5ull),
        same("-70000", static_cast<std::uint64_t>(-70000ll)),
        // A constant is 32 bits: unsigned it fills 64 bits with zeros, negated with its sign.
        {"4294967295", {0xFF, 0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF}},
        same("-4294967295", 0xFFFFFFFF00000001ull),
        same("U8", 200),
        same("S8", s8),
        same("-U8", static_cast<std::uint64_t>(-200ll)),
        same("U16", 54321),
        same("S16", s16),
        same("U32", 3000000123u),
        same("S32", s32),
        same("Bt", 1),
        {"F1", {0, 0, float_bits(2.5f), 0}, {false, false, true, false}},
        {"-F1", {0, 0, float_bits(-2.5f), 0}, {false, false, true, false}},
        {"D1", {0, 0, 0, double_bits(-1.25)}, {false, false, false, true}},
        {"-D1", {0, 0, 0, double_bits(1.25)}, {false, false, false, true}},
        {"AW[1]", {0x34, 0x1234, 0x1234, 0x1234}},
        {"U16 + 1", {54322 & 0xFF, 54322, 54322, 0}},
        same("W9", 4),
    };
}

struct Case {
    std::string statement;
    const Form* form;
    int width;
    std::uint64_t value;
};

TEST(PointerWriteRuns, EveryWidthSourceAndFormStaysInsideItsAccess) {
    std::vector<Case> cases;
    const std::vector<Source> all = sources();
    // Each source at each width through W8++ and P; each form with a few sources.
    for (const Source& s : all)
        for (int wi = 0; wi < 4; ++wi) {
            const int width = 8 << wi;
            const std::string text = s.text;
            // Integer-only expressions and a negated unsigned byte at 64 bits are refused.
            if (width == 64 && (text == "U16 + 1" || text == "-U8")) continue;
            if (!s.runs[wi]) continue;
            for (const Form* f : {&forms[1], &forms[8]})
                cases.push_back({"PTR" + std::to_string(width) + "(" + f->text + ") = " + text, f,
                                 width, s.bits[wi]});
        }
    for (const Form& f : forms)
        for (int wi = 0; wi < 4; ++wi) {
            const int width = 8 << wi;
            if (width == 8 && f.extra != 0) continue; // byte offsets are words here
            for (const Source* s : {&all[5], &all[13], &all[20], &all[21]})
                if (width != 64 || s != &all[21])
                    cases.push_back(
                        {"PTR" + std::to_string(width) + "(" + f.text + ") = " + s->text, &f, width,
                         s->bits[wi]});
        }

    for (std::size_t chunk = 0; chunk < cases.size(); chunk += 64) {
        const std::size_t end = std::min(cases.size(), chunk + 64);
        Lines program(std::begin(declarations), std::end(declarations));
        program.insert(program.end(), {"    AW[1] = $1234", "    For I = 0 To 2047",
                                       "        Guard[I] = $A5", "    Next"});
        for (std::size_t i = chunk; i < end; ++i) {
            const Case& c = cases[i];
            const std::string start =
                "Guard+" + std::to_string((i - chunk) * slot_bytes + base_offset);
            program.push_back("    Asm");
            program.push_back("        mov #" + start + ", w8");
            program.push_back("        mov w8, PV");
            program.push_back("        mov #4, w9");
            program.push_back("    EndAsm");
            program.push_back("    " + c.statement);
            program.push_back("    Asm");
            program.push_back(std::string("        mov ") + (c.form->variable ? "PV" : "w8") +
                              ", w0");
            program.push_back("        mov w0, After+" + std::to_string(2 * (i - chunk)));
            program.push_back("    EndAsm");
        }
        program.push_back("    Stop");
        const Program_run run(program);
        ASSERT_TRUE(run.ok());
        const std::uint32_t guard = run.address("GUARD");
        const std::uint32_t after = run.address("AFTER");
        for (std::size_t i = chunk; i < end; ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(c.statement);
            const int bytes = c.width / 8;
            const std::uint32_t slot = guard + static_cast<std::uint32_t>((i - chunk) * slot_bytes);
            const std::uint32_t start = slot + base_offset;
            const int at = base_offset + c.form->access * bytes + c.form->extra;
            std::string got, want;
            for (int b = 0; b < slot_bytes; ++b) {
                const std::uint32_t v = run.ram(slot + static_cast<std::uint32_t>(b));
                const bool inside = b >= at && b < at + bytes;
                const std::uint32_t expected =
                    inside ? static_cast<std::uint32_t>((c.value >> (8 * (b - at))) & 0xFF) : 0xA5;
                got += std::to_string(v) + " ";
                want += std::to_string(expected) + " ";
            }
            EXPECT_EQ(got, want);
            const std::uint32_t pointer =
                run.ram(after + 2 * static_cast<std::uint32_t>(i - chunk)) |
                run.ram(after + 2 * static_cast<std::uint32_t>(i - chunk) + 1) << 8;
            EXPECT_EQ(pointer,
                      (start + static_cast<std::uint32_t>(c.form->after * bytes)) & 0xFFFF);
        }
    }
}

} // namespace

namespace {

// A read of a source width into a write of a destination width: the value read is the
// source's bytes from the access's address, zero-extended or cut to the destination.
struct Read_case {
    const char* form; // the source pointer: W9 (register) or PV (variable), W10 = 4
    bool variable;
    int access; // in units of the source width's bytes, plus extra bytes
    int extra;
    int after; // in units of the source width's bytes
};

const Read_case read_forms[] = {
    {"W9", false, 0, 0, 0},      {"W9++", false, 0, 0, 1},     {"W9--", false, 0, 0, -1},
    {"++W9", false, 1, 0, 1},    {"--W9", false, -1, 0, -1},   {"W9 + 2", false, 0, 2, 0},
    {"W9 - 2", false, 0, -2, 0}, {"W9 + W10", false, 0, 4, 0}, {"PV", true, 0, 0, 0},
    {"PV++", true, 0, 0, 1},     {"--PV", true, -1, 0, -1},    {"PV + 2", true, 0, 2, 0},
    {"PV + W10", true, 0, 4, 0},
};

std::uint8_t pattern(int i) {
    return static_cast<std::uint8_t>(0x11 + 37 * i);
}

TEST(PointerReadRuns, RamAndCodeReadsOfEveryWidthOnEveryDevice) {
    struct Case {
        std::string statement;
        const Read_case* form;
        int source_width, dest_width;
        bool code;
    };
    std::vector<Case> cases;
    for (const Read_case& f : read_forms)
        for (const int sw : {8, 16, 32, 64})
            for (const int dw : {8, 16, 32, 64}) {
                if (sw == 8 && f.extra != 0) continue;
                cases.push_back({"PTR" + std::to_string(dw) + "(W8) = PTR" + std::to_string(sw) +
                                     "(" + f.form + ")",
                                 &f, sw, dw, false});
                if (f.extra == 0)
                    cases.push_back({"PTR" + std::to_string(dw) + "(W8) = CPTR" +
                                         std::to_string(sw) + "(" + f.form + ")",
                                     &f, sw, dw, true});
            }
    for (const char* device : {"24FJ64GA002", "24HJ128GP502", "33FJ128GP802"}) {
        SCOPED_TRACE(device);
        for (std::size_t chunk = 0; chunk < cases.size(); chunk += 48) {
            const std::size_t end = std::min(cases.size(), chunk + 48);
            Lines program = {"    Dim Source[64] As Byte",
                             "    Dim Out[768] As Byte",
                             "    Dim After[48] As Word",
                             "    Dim PV As Word",
                             "    Dim I As Word",
                             "    For I = 0 To 63",
                             "        Source[I] = I * 37 + $11",
                             "    Next",
                             "    For I = 0 To 767",
                             "        Out[I] = $A5",
                             "    Next"};
            for (std::size_t i = chunk; i < end; ++i) {
                const Case& c = cases[i];
                const std::string out = "Out+" + std::to_string((i - chunk) * 16 + 4);
                program.insert(
                    program.end(),
                    {"    Asm", "        mov #" + out + ", w8",
                     c.code ? "        mov #tbloffset(Ptab+32), w9" : "        mov #Source+32, w9",
                     "        mov w9, PV", "        mov #4, w10", "    EndAsm",
                     "    " + c.statement, "    Asm",
                     std::string("        mov ") + (c.form->variable ? "PV" : "w9") + ", w0",
                     "        mov w0, After+" + std::to_string(2 * (i - chunk)), "    EndAsm"});
            }
            program.push_back("    Stop");
            // The code table: program word k holds the pattern's bytes 2k and 2k + 1 in its low
            // 16 bits.
            program.push_back("    Asm");
            program.push_back("Ptab:");
            for (int k = 0; k < 32; ++k)
                program.push_back("        .pword " +
                                  std::to_string(pattern(2 * k) | pattern(2 * k + 1) << 8));
            program.push_back("    EndAsm");
            const Compiled_run run = compile_and_run(program, device);
            ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
            ASSERT_TRUE(run.errors.empty()) << ::testing::PrintToString(run.errors);
            ASSERT_EQ(run.stop.kind, sim::Stop_kind::self_loop);
            const sim::Machine& m = run.state();
            const std::uint32_t out = *m.symbol("OUT");
            const std::uint32_t after = *m.symbol("AFTER");
            for (std::size_t i = chunk; i < end; ++i) {
                const Case& c = cases[i];
                SCOPED_TRACE(c.statement);
                const int sbytes = c.source_width / 8, dbytes = c.dest_width / 8;
                const int at = 32 + c.form->access * sbytes + c.form->extra;
                std::string got, want;
                for (int b = 0; b < 16; ++b) {
                    const std::uint32_t address =
                        out + static_cast<std::uint32_t>((i - chunk) * 16 + b);
                    got += std::to_string(m.peek_byte(static_cast<std::uint16_t>(address))) + " ";
                    const int k = b - 4;
                    const int expected = k < 0 || k >= dbytes ? 0xA5
                                         : k < sbytes         ? pattern(at + k)
                                                              : 0;
                    want += std::to_string(expected) + " ";
                }
                EXPECT_EQ(got, want);
                // A code pointer steps in program addresses as a RAM pointer does in bytes.
                const std::optional<std::uint32_t> table = m.symbol(c.code ? "Ptab" : "SOURCE");
                ASSERT_TRUE(table);
                const std::uint32_t start = *table + 32;
                const std::uint16_t pointer =
                    m.peek_word(static_cast<std::uint16_t>(after + 2 * (i - chunk)));
                EXPECT_EQ(pointer,
                          (start + static_cast<std::uint32_t>(c.form->after * sbytes)) & 0xFFFF);
                EXPECT_EQ(m.peek_word(0x0032), 0u) << "TBLPAG";
            }
        }
    }
}

} // namespace

namespace {

// A dword code pointer selects the table page from its high word, carries into it when a
// multi-word read crosses 0x10000, and leaves TBLPAG at 0. Low W registers that carry nothing
// serve as pointers.
TEST(PointerReadRuns, DwordCodePointersCrossTheTablePage) {
    for (const char* device : {"24HJ128GP502", "33FJ128GP802"}) {
        SCOPED_TRACE(device);
        const Lines program = {"    Dim Lp As Dword",
                               "    Dim R1 As Dword",
                               "    Dim R2 As Dword",
                               "    Dim R3 As Word",
                               "    Dim Lw[4] As Word",
                               "    Dim Pv As Word",
                               "    Dim Dv As Dword = 305419896",
                               "    Lp = $FFFE",
                               "    Ptr32(W8) = CPtr32(Lp)", // at 0xFFFE and 0x10000
                               "    Asm",
                               "        mov #R2, w9",
                               "    EndAsm",
                               "    Lp = $10002",
                               "    Ptr32(W9) = CPtr32(Lp--)",
                               "    Asm",
                               "        mov #R3, w9",
                               "    EndAsm",
                               "    Ptr16(W9) = CPtr16(Lp)",
                               "    Asm",
                               "        mov #Lw, w1",
                               "        mov #Lw+8, w2",
                               "    EndAsm",
                               "    Ptr16(W1++) = 5",
                               "    Asm",
                               "        mov w1, Pv",
                               "    EndAsm",
                               "    Ptr32(W2 - 4) = Dv",
                               "    Stop",
                               "    Asm",
                               "        .section ptab_page, code, address(0xFFFC)",
                               "        .pword 0x001111, 0x002222, 0x003333, 0x004444",
                               "    EndAsm"};
        Lines source = program;
        // The first read goes to R1 through W8, set before the statement.
        source.insert(source.begin() + 8, {"    Asm", "        mov #R1, w8", "    EndAsm"});
        const Compiled_run run = compile_and_run(source, device);
        ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
        ASSERT_TRUE(run.errors.empty()) << ::testing::PrintToString(run.errors);
        ASSERT_EQ(run.stop.kind, sim::Stop_kind::self_loop);
        const sim::Machine& m = run.state();
        const std::uint32_t r1 = *m.symbol("R1"), r2 = *m.symbol("R2"), lw = *m.symbol("LW");
        EXPECT_EQ(m.peek_word(static_cast<std::uint16_t>(r1)), 0x2222u);
        EXPECT_EQ(m.peek_word(static_cast<std::uint16_t>(r1 + 2)), 0x3333u);
        EXPECT_EQ(m.peek_word(static_cast<std::uint16_t>(r2)), 0x4444u);
        EXPECT_EQ(m.ram_word("R3"), 0x2222u) << "Lp stepped back by 4 to 0xFFFE";
        EXPECT_EQ(m.peek_word(0x0032), 0u) << "TBLPAG";
        EXPECT_EQ(m.peek_word(static_cast<std::uint16_t>(lw)), 5u);
        EXPECT_EQ(m.ram_word("PV"), lw + 2);
        EXPECT_EQ(m.peek_word(static_cast<std::uint16_t>(lw + 4)), 0x5678u);
        EXPECT_EQ(m.peek_word(static_cast<std::uint16_t>(lw + 6)), 0x1234u);
        EXPECT_EQ(m.w(2), lw + 8);
    }
}

} // namespace
