/*
 * Checks the start-up code as text: a test sets global compile settings and adds device registers,
 * has the library end written, and looks for the expected assembler lines in the result. Nothing
 * is assembled or run here, so the exact spelling, spacing and order of the lines are what the
 * tests fix. Settings and the line buffer are shared globals, so a test sets what it needs before
 * it asks for the lines. Whether a section appears depends on two things in most cases: the
 * program uses the feature, and the device has the register that goes with it.
 */
#include "compiler/library/Startup_code.h"

#include "compiler/builtins/Lookup_tables.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Device_file.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Device_equates_writer.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/procedures/Declare_statement.h"
#include "compiler/procedures/Interrupt_routines.h"
#include "compiler/procedures/Uart_baud_settings.h"
#include "compiler/shell/State_creation.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Gives each test its own compile state, with the plain program as the starting point: a small
// stack, no watchdog and no math error routine of its own. A test then changes just the settings
// it is about.
class StartupCode : public ::testing::Test {
  protected:
    void SetUp() override {
        create_compile_state();
        // These two values give the limit the tests expect: 0x800 + 120 - 2 = 0x876, the address
        // of the stack's last word.
        stack_start = 0x800;
        stack_size = 120;
        watchdog = 0;
        math_error_isr_defined = 0;
        current_pass = 1; // device registers are added in the early passes
    }
    void TearDown() override { release_compile_state(); }

    // Writes the library end into an emptied buffer and returns a copy of the lines. Because the
    // buffer is cleared first, a test can change a setting and call this again without seeing
    // lines of the earlier call; the settings themselves stay as they are.
    static Lines written() {
        library_lines.clear();
        write_library_end();
        return {library_lines.begin(), library_lines.end()};
    }
};

// The expected lines stand in the output in this order (other lines may come between).
::testing::AssertionResult holds_in_order(const Lines& lines, const Lines& expected) {
    // The search position only moves forward, so a line that occurs earlier than its predecessor
    // in the expected list counts as missing.
    auto at = lines.begin();
    for (const std::string& line : expected) {
        at = std::find(at, lines.end(), line);
        if (at == lines.end())
            return ::testing::AssertionFailure() << "missing, or out of order: \"" << line << "\"";
        // Stepping past the match means a line listed twice must also stand twice in the output.
        ++at;
    }
    return ::testing::AssertionSuccess();
}

// The expected lines follow each other directly.
::testing::AssertionResult holds_block(const Lines& lines, const Lines& block) {
    // Lines are compared whole, including their indentation, and a single extra line in between
    // breaks the match. Use holds_in_order where other lines may intervene.
    if (std::search(lines.begin(), lines.end(), block.begin(), block.end()) == lines.end())
        return ::testing::AssertionFailure() << "no block starting \"" << block.front() << "\"";
    return ::testing::AssertionSuccess();
}

// Looks for a part of a line, so one short text such as "i2c1" rules out both i2c1brg and i2c1con.
bool any_line_contains(const Lines& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find(part) != std::string::npos;
    });
}

// Gives the position of the first line equal to the text, or -1 when there is none, so a caller
// must test the result before using it as an index.
int index_of(const Lines& lines, const std::string& line) {
    const auto at = std::find(lines.begin(), lines.end(), line);
    return at == lines.end() ? -1 : static_cast<int>(at - lines.begin());
}

// A program without UART, I2C or PSV set-up: the handler, then the start-up code through to
// the function record, with the stack limit on the stack's last word.
TEST_F(StartupCode, PlainProgramGetsHandlerStackAndClearedRegisters) {
    const Lines lines = written();
    EXPECT_TRUE(holds_block(lines, {".global __matherror", "__matherror:", "    clr.w wreg0",
                                    "    clr.w wreg1", "    bclr.w intcon1,#4", "    retfie"}));
    // The clearing loop relies on the W registers being mapped to memory from address 0. W14
    // starts at 0 and is raised by 2 before each store; "repeat #12" runs the store 13 times, so
    // it clears addresses 2 to 26, which are W1 to W13. W14 is cleared afterwards because it
    // served as the pointer, and W15 is left alone because it already holds the stack pointer.
    EXPECT_TRUE(holds_block(lines, {".text",
                                    ".def korvex_main_start_",
                                    ".val korvex_main_start_",
                                    ".scl 2",
                                    ".type 041",
                                    ".endef",
                                    ".global __reset",
                                    ".global korvex_main_start_",
                                    "korvex_main_start_:",
                                    "__reset:",
                                    "    mov.w #0x0800,w15",
                                    "    mov.w #0x0876,w0",
                                    "    mov.w w0,splim",
                                    "    nop",
                                    "    clr.w w0",
                                    "    mov.w w0,w14",
                                    "    repeat #12",
                                    "    mov.w w0,[++w14]",
                                    "    clr.w w14",
                                    "    clr.w tblpag",
                                    ".def .bf",
                                    ".val .",
                                    ".scl 101",
                                    ".line 1",
                                    ".endef"}));
    EXPECT_EQ(lines.back(), ".endef");
    EXPECT_EQ(lines.front(), ".global __matherror");
    // With none of these features set up, no line may mention their registers, nor the watchdog
    // instruction.
    for (const char* absent : {"u1mode", "u2mode", "i2c1", "corcon", "bpf", "clrwdt"})
        EXPECT_FALSE(any_line_contains(lines, absent)) << absent;
}

TEST_F(StartupCode, WatchdogOnClearsItInPlaceOfThePad) {
    watchdog = 1;
    const Lines lines = written();
    EXPECT_TRUE(holds_block(lines, {"    mov.w w0,splim", "    clrwdt", "    clr.w w0"}));
    // The pad after the SPLIM write is the only nop the plain program has, so none may remain once
    // clrwdt takes its place.
    EXPECT_FALSE(any_line_contains(lines, "nop"));
}

// SPLIM takes the address of the last stack word, so the trap fires on the first push past
// the stack instead of after it has overwritten the word beyond.
TEST_F(StartupCode, StackLimitIsTheLastStackWord) {
    struct Case {
        std::uint32_t start, size;
        const char *stack_pointer, *limit;
    };
    // The limit is start + size - 2, as in 0x1000 + 0x200 - 2 = 0x11fe. The third row needs five
    // hex digits, which must not be cut to four. In the last row start + size reaches 0x10000, yet
    // the limit still fits 16 bits as 0xfffe.
    const Case cases[] = {
        {0x800, 120, "    mov.w #0x0800,w15", "    mov.w #0x0876,w0"},
        {0x1000, 0x200, "    mov.w #0x1000,w15", "    mov.w #0x11fe,w0"},
        {0x12340, 0x40, "    mov.w #0x12340,w15", "    mov.w #0x1237e,w0"},
        {0xFFC0, 0x40, "    mov.w #0xffc0,w15", "    mov.w #0xfffe,w0"},
    };
    for (const Case& c : cases) {
        stack_start = c.start;
        stack_size = c.size;
        EXPECT_TRUE(holds_block(written(), {c.stack_pointer, c.limit, "    mov.w w0,splim"}))
            << std::hex << c.start;
    }
}

TEST_F(StartupCode, ClearsTheLibraryFlagByteWhenTheProgramHasIt) {
    // Having the register among the symbols is what brings the extra clear; no other setting
    // changes here.
    add_test_register("BPF", 0x850);
    EXPECT_TRUE(holds_block(written(), {"    clr.w tblpag", "    clr.w bpf", ".def .bf"}));
}

// UART 1 from its declared baud; UART 2 is in use on a device without U2MODE; UART 3 was never
// declared and shows what its record holds.
TEST_F(StartupCode, SetsUpEachUsedUartTheDeviceHas) {
    add_test_register("U1MODE", 0x220);
    add_test_register("U3MODE", 0x250);
    // The entries count from 0, so UART 1 is entry 0 and the unused UART 4 is entry 3.
    uart_in_use = {1, 1, 1, 0};
    // The fields are the divisor, the mode word, the actual baud and the error in percent. The
    // last two appear only in comment lines, shortened: 9615.384615 becomes 9615.385 and 0.1602564
    // becomes 0.16.
    uart_baud_settings[0] = {103, 0x8808, 9615.384615, 0.1602564};
    uart_baud_settings[2] = {};
    const Lines lines = written();
    // The block runs from the TBLPAG clear to the closing .def, so it also proves that nothing is
    // written for UART 2 between the two others. The space after the comma in the UART 1 bset line
    // is part of the expected text; the UART 3 line has none.
    EXPECT_TRUE(holds_block(
        lines, {"    clr.w tblpag", "    mov.w #0x8808,w0", "    mov.w w0,u1mode",
                "    bset.w u1sta, #pp_utxen", "    mov.w #103,w0", "    mov.w w0,u1brg",
                "; uart1: actual baud = 9615.385", "; uart1: baud error = 0.16%",
                "    mov.w #0x0000,w0", "    mov.w w0,u3mode", "    bset.w u3sta,#pp_utxen",
                "    mov.w #0,w0", "    mov.w w0,u3brg", "; uart3: actual baud = 0",
                "; uart3: baud error = 0%", ".def .bf"}));
    EXPECT_FALSE(any_line_contains(lines, "u2"));
}

// A declared rate as the start-up code loads it: 9600 at 8 MHz takes the divisor 16.
TEST_F(StartupCode, LoadsTheDeclaredBaudsDivisorAndMode) {
    add_test_register("U1MODE", 0x220);
    uart_in_use = {1, 0, 0, 0};
    // The crystal must be set before the baud is declared. 8 MHz gives 4 million instruction
    // cycles a second; divided by 16 and by 9600 that is about 26, and the register takes one
    // less, 25. The actual rate is then 4000000 / (16 * 26) = 9615.385.
    xtal_mhz = 8;
    set_uart1_baud(9600);
    // The divisor was worked out at the declaration, so changing the crystal now has no effect: 4
    // MHz would have given 12, but 25 is still expected.
    xtal_mhz = 4;
    EXPECT_TRUE(holds_block(written(), {"    mov.w #0x8800,w0", "    mov.w w0,u1mode",
                                        "    bset.w u1sta, #pp_utxen", "    mov.w #25,w0",
                                        "    mov.w w0,u1brg", "; uart1: actual baud = 9615.385",
                                        "; uart1: baud error = 0.156%"}));
}

TEST_F(StartupCode, UartNotInUseGetsNoLines) {
    add_test_register("U1MODE", 0x220);
    add_test_register("U2MODE", 0x230);
    // Both UARTs have their mode register here, so only the in-use entry keeps UART 1 out of the
    // output.
    uart_in_use = {0, 1, 0, 0};
    uart_baud_settings[1] = {1665, 0x8808, 0, 0};
    const Lines lines = written();
    EXPECT_TRUE(holds_block(lines, {"    mov.w #0x8808,w0", "    mov.w w0,u2mode",
                                    "    bset.w u2sta,#pp_utxen", "    mov.w #1665,w0",
                                    "    mov.w w0,u2brg"}));
    EXPECT_FALSE(any_line_contains(lines, "u1"));
}

// The generator has already turned the bus rate into the baud register value.
TEST_F(StartupCode, SetsUpTheI2cPortWhenUsedAndPresent) {
    add_test_register("I2C1BRG", 0x202);
    hbus_bitrate = 3;
    // A bus rate and a BRG register are not enough; without the in-use flag no I2C line appears.
    EXPECT_FALSE(any_line_contains(written(), "i2c1"));
    hbus_in_use = 1;
    EXPECT_TRUE(
        holds_block(written(), {"    mov.w #3,w0", "    mov.w w0,i2c1brg", "    mov.w #0xc620,w0",
                                "    mov.w w0,i2c1con", ".def .bf"}));
}

TEST_F(StartupCode, NoI2cLinesOnADeviceWithoutTheModule) {
    hbus_in_use = 1;
    hbus_bitrate = 95;
    EXPECT_FALSE(any_line_contains(written(), "i2c1"));
}

TEST_F(StartupCode, EnablesProgramSpaceVisibilityOnlyForFAndHDevicesWithThePsvBit) {
    struct Case {
        std::uint8_t type;
        bool corcon, psv_bit, expected;
    };
    // The types are character codes: 70 is F, 72 is H, 69 is E and 71 is G. The rows drop one
    // condition at a time, so each of the three is shown to be needed.
    const Case cases[] = {
        {70, true, true, true},   {72, true, true, true},  {72, true, false, false},
        {72, false, true, false}, {69, true, true, false}, {71, true, true, false},
    };
    for (const Case& c : cases) {
        // A register added for one case would still be there in the next, so every case starts
        // from a new state. That also undoes the pass number from SetUp, which is set again before
        // registers are added.
        release_compile_state();
        create_compile_state();
        current_pass = 1;
        if (c.corcon) add_test_register("CORCON", 0x44);
        device_type = c.type;
        psv_bit_defined = c.psv_bit ? 1 : 0;
        const Lines lines = written();
        const int at = index_of(lines, "    bset.w corcon,#pp_psv");
        EXPECT_EQ(at >= 0, c.expected) << int(c.type) << c.corcon << c.psv_bit;
        if (c.expected) {
            // The PSV line is the last set-up step, directly before the closing record.
            EXPECT_EQ(lines[static_cast<std::size_t>(at + 1)], ".def .bf");
        }
    }
}

// With everything in use the set-up runs UARTs, then I2C, then the PSV window.
TEST_F(StartupCode, SetUpSectionsComeInTheirOrder) {
    // The registers can share one address because the generated lines refer to them by name.
    for (const char* reg : {"BPF", "U1MODE", "U4MODE", "I2C1BRG", "CORCON"})
        add_test_register(reg, 0x300);
    uart_in_use = {1, 0, 0, 1};
    uart_baud_settings[3] = {25, 0x8800, 9615.385, 0.16};
    hbus_in_use = 1;
    hbus_bitrate = 38;
    device_type = 70;
    psv_bit_defined = 1;
    EXPECT_TRUE(holds_in_order(
        written(),
        {"__reset:", "    clr.w tblpag", "    clr.w bpf", "    mov.w w0,u1mode",
         "    mov.w #0x8800,w0", "    mov.w w0,u4mode", "    mov.w #25,w0", "    mov.w w0,u4brg",
         "    mov.w #38,w0", "    mov.w w0,i2c1con", "    bset.w corcon,#pp_psv", ".def .bf"}));
}

TEST_F(StartupCode, ProgramsOwnMathErrorRoutineReplacesTheHandler) {
    math_error_isr_defined = 1;
    const Lines lines = written();
    EXPECT_FALSE(any_line_contains(lines, "matherror"));
    // With the handler gone nothing may precede the start-up code's section line.
    EXPECT_EQ(lines.front(), ".text");
}

// The tables stand after the handler and before the start-up code, as written, lower-cased;
// also where the program's own handler replaces the library's.
TEST_F(StartupCode, LookupTablesStandBetweenHandlerAndStartup) {
    lookup_table_lines.push_back("_LBL__7:");
    lookup_table_lines.push_back("    .pbyte 1,2,0x3F");
    Lines lines = written();
    EXPECT_TRUE(holds_block(lines, {"    retfie", "_lbl__7:", "    .pbyte 1,2,0x3f", ".text"}));
    math_error_isr_defined = 1;
    // The table lines are not added again, so this second call also shows that writing them does
    // not use them up.
    lines = written();
    EXPECT_EQ(lines.at(0), "_lbl__7:");
    EXPECT_EQ(lines.at(2), ".text");
}

TEST_F(StartupCode, StartAddressHookWritesNothing) {
    library_lines.clear();
    // The buffer is cleared once, before the loop, so a line written for either address, zero or
    // not, would still be there at the check.
    for (std::uint32_t address : {0u, 0x400u}) {
        korvex_start_address = address;
        run_start_address_hook();
    }
    EXPECT_TRUE(library_lines.empty());
}

} // namespace
