/*
 * Runs short source programs through the compiler's numbered passes and checks what DECLARE leaves
 * behind: settings, published symbols and listed messages. The settings, symbol table, message
 * list and probe are global state, so a test first calls load_program, then changes the device or
 * sets the probe, then calls run_passes, and only then reads results. run_passes turns the raw
 * message list into Listed records, which are compared as a whole, so an extra message or one in
 * the wrong pass fails a test. Tables of Value_case rows cover single settings, a table of Pin_key
 * rows covers the pin keys, and the remaining tests follow effects that depend on line order or on
 * the pass.
 */
#include "compiler/core/Compile_state.h"
#include "compiler/core/Device_file.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/procedures/Declare_statement.h"
#include "compiler/procedures/Glcd_layout.h"
#include "compiler/procedures/Macros.h"
#include "compiler/procedures/Uart_baud_settings.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Symbol_table.h"
#include "support/Marked_program.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// Called by a line "PROBE", so a test can see the settings at that point of each pass.
std::function<void()> probe;

// The statements the tests use: DECLARE, DEFINE, PROBE, and a key as the first word.
void compile_test_statement() {
    // read_word leaves the word in item_text. The comparisons below are exact and in upper case,
    // so the word has to arrive here in upper case for a line such as "Declare xtal 20" to reach
    // the DECLARE branch.
    read_word();
    // Copied because item_text is shared scanner state that the next read replaces; the branches
    // and statement_word must keep the first word.
    const std::string word = item_text;
    if (word == "PROBE") {
        // An unset probe makes the line a no-op, so a program may hold PROBE lines without a test
        // having to watch them.
        if (probe) probe();
    } else if (word == "DECLARE") {
        // With 1 the key is still to be read from the line, after the word DECLARE.
        compile_declare(1);
    } else if (word == "DEFINE") {
        reject_define_directive();
    } else {
        // With 0 the key is the first word itself, already read, so it has to be in statement_word
        // before the call. HIGH_INT_SUB_START takes this route, and so does any word that is not
        // one of the three above.
        statement_word = word;
        compile_declare(0);
    }
}

// A program on a device with ports A to C, a word and a dword variable, 8 KB of RAM from 0x800 and
// program memory above 64K.
void load_program(const std::vector<std::string>& lines) {
    std::vector<std::string> marked;
    for (std::size_t k = 0; k < lines.size(); ++k)
        marked.push_back("[1," + std::to_string(k) + "]" + lines[k]);
    load_marked_lines(marked);
    // Probes capture locals of their test by reference. Clearing the probe here keeps one from
    // being called for a later program, after those locals are gone. For the same reason a test
    // must set its probe after load_program, not before.
    probe = nullptr;
    // These registers can be resolved as operands but are not ports, which the WREG0.1 row of
    // PinValues needs to reach "Unknown Port".
    add_test_wregs();
    // Ports are 8 bytes apart, with TRIS at offset 0, PORT at 2 and LAT at 4. Port B therefore
    // starts at 0x2C8 and LATB is at 0x2CC, which is the 716 expected in PinValues.
    int address = 0x2C0;
    for (const char* letter : {"A", "B", "C"}) {
        add_test_register(std::string("TRIS") + letter, address);
        add_test_register(std::string("PORT") + letter, address + 2);
        add_test_register(std::string("LAT") + letter, address + 4);
        address += 8;
    }
    // WV and DV exist to be refused as ports and pins: they are valid operands, but they name
    // ordinary RAM.
    add_test_variable("WV", type_word, 0x800);
    add_test_variable("DV", type_dword, 0x802);
    // The stack limits in the IntegerValues rows follow from these numbers. RAM ends before 0x800
    // + 0x2000 = 0x2800, so the highest even start address is 0x27FE, or 10238, and 0x2000 bytes
    // hold at most 4096 words. Changing them means changing those rows and their message texts.
    ram_start = 0x800;
    ram_amount = 0x2000;
    stack_start = 0x800;
    // More than 0x10000, so that ACCESS_UPPER_64K can be switched on. One row lowers it to exactly
    // 0x10000 and expects the switch to stay off.
    code_amount = 0x2AC00;
    // 0x3FFF is 16383, the maximum named in the GLCD_STROBE_DELAY message.
    max_repeat_count = 0x3FFF;
}

// One listed message: its pass, kind (E, W or R), source line and text.
struct Listed {
    // The pass is recorded by run_passes, since the text of a message does not carry it.
    int pass = 0;
    char kind = 'E';
    // Stays 0 when the message has no "Line [" part.
    int line = 0;
    std::string text;
    // Memberwise comparison, which also lets whole vectors of Listed be compared with EXPECT_EQ.
    bool operator==(const Listed&) const = default;
};

// GoogleTest uses this operator when it prints a failed comparison, so a mismatch shows readable
// messages and not raw bytes.
std::ostream& operator<<(std::ostream& os, const Listed& m) {
    return os << "pass " << m.pass << " " << m.kind << " line " << m.line << ": " << m.text;
}

Listed parse_listed(int pass, const std::string& line) {
    Listed m;
    m.pass = pass;
    // The kind is read from the first word of the line; whatever is neither a warning nor a
    // reminder counts as an error.
    m.kind = line.starts_with("Warning") ? 'W' : line.starts_with("Reminder") ? 'R' : 'E';
    const std::size_t open = line.find("Line [");
    // The 6 skips "Line [", and std::stoi stops at the closing bracket, so "2]" reads as 2.
    if (open != std::string::npos) m.line = std::stoi(line.substr(open + 6));
    const std::size_t start = line.find("*** ");
    // Searched from the end, so that an exclamation mark or stars inside the text do not cut it
    // short.
    const std::size_t end = line.rfind("! ***");
    // Without a complete frame the whole line becomes the text, so an unexpected message still
    // shows up in the comparison and is not lost.
    if (start != std::string::npos && end != std::string::npos && end > start)
        m.text = line.substr(start + 4, end - start - 4);
    else
        m.text = line;
    return m;
}

// Runs passes 1 to last_pass, each starting with its pass-start settings, and returns what
// every pass listed.
std::vector<Listed> run_passes(int last_pass = 4) {
    // Messages are appended pass by pass, so the result is ordered by pass first and by position
    // within the pass second. Expected lists have to be written in that order.
    std::vector<Listed> listed;
    // Counting starts at pass 1 on each call, even when the same program has been run before; a
    // second call repeats the earlier passes and does not continue from them.
    for (int pass = 1; pass <= last_pass; ++pass) {
        // message_list keeps growing across passes, so its size before the pass marks where this
        // pass's own messages begin.
        const std::size_t before = message_list.size();
        bool started = false;
        // The callback runs for each statement, but the settings may be reset only on its first
        // call in a pass. Resetting on every call would wipe out what the lines above had
        // declared.
        run_pass(pass, [&] {
            if (!started) reset_declare_pass_settings();
            started = true;
            compile_test_statement();
        });
        // Entries from index "before" onward were added by the pass that has just run, which is
        // how each message gets its pass number.
        for (std::size_t i = before; i < message_list.size(); ++i)
            listed.push_back(parse_listed(pass, message_list[i]));
    }
    return listed;
}

// Empty both when the symbol is absent and when it exists but is not a constant. An empty optional
// never equals a number, so EXPECT_EQ against a plain number also fails for a missing symbol.
std::optional<std::int32_t> constant_symbol(const std::string& name) {
    const Value_record v = find_value(0, name);
    if (!v.found() || v.category != category_constant) return {};
    return v.address;
}

// The register an alias symbol names, or "" when there is no such alias.
std::string alias_symbol(const std::string& name) {
    // The category is tested as well, so a constant of the same name does not pass for an alias.
    const Value_record v = find_value(0, name);
    if (!v.found() || v.category != category_alias) return "";
    return v.text;
}

// Gives settings of different integer types one string form for Value_case::expected. Types
// narrower than int are promoted, so a byte prints as a number, and the sign of a signed setting
// is kept: -5 prints as "-5". Joining two results with + concatenates, so "0" and "0" give "00".
template <typename T> std::string num(T value) {
    return std::to_string(value);
}

// A program, the value it leaves and the one message it lists (none when text is empty).
struct Value_case {
    // Rows fill these fields by position, so a row that needs a late field has to spell out the
    // ones before it. That is why rows with a setup also give an empty message, 3 and 'E'.
    std::vector<std::string> lines;
    // Called after the last pass, so it sees the final state. When null, the expected string is
    // not looked at and the row tests messages only.
    std::function<std::string()> value;
    std::string expected;
    // Empty means that the program must list nothing at all in any pass, not merely that the
    // message is of no interest.
    std::string message = "";
    // The defaults describe an error in pass 3. Errors found earlier, reminders and warnings have
    // to say so in their row.
    int pass = 3;
    char kind = 'E';
    // Runs after load_program, so it can override the device or a setting's starting value before
    // pass 1.
    std::function<void()> setup = nullptr;
    int line = 0; // of the message; 0 for the last line
};

// Each row starts from a fresh load_program. The failure text is the row's last source line, which
// is usually enough to find the row.
void run_value_cases(const std::vector<Value_case>& cases) {
    for (const Value_case& c : cases) {
        load_program(c.lines);
        if (c.setup) c.setup();
        const std::vector<Listed> listed = run_passes();
        const std::string where = c.lines.back();
        if (c.value) {
            // Compared as strings, which lets one table mix numbers, names and several settings
            // joined together.
            EXPECT_EQ(c.value(), c.expected) << where;
        }
        std::vector<Listed> expected;
        // The expected list has one entry or none. A message repeated in a second pass therefore
        // fails the row, even if its text is right.
        if (!c.message.empty())
            expected.push_back(
                {c.pass, c.kind, c.line ? c.line : static_cast<int>(c.lines.size()), c.message});
        EXPECT_EQ(listed, expected) << where;
    }
}

} // namespace

// The pass is part of what is tested: an invalid or absent switch word is listed in pass 1, text
// after the switch in pass 3, and the bootloader reminder in pass 4. A refusal does not mean the
// same for each key: on a device with flash_capable at 0, INTERNAL_FONT still ends as 1 beside its
// error, while BOOTLOADER ends as 0. ICD_REQ ON or OFF sets debug_required along with
// icd_required, so the row that first asks for debugging and then switches ICD off ends with "00".
TEST(DeclareStatement, SwitchValues) {
    run_value_cases({
        {{"DECLARE FLOAT_ROUNDING OFF"}, [] { return num(float_rounding); }, "0"},
        {{"DECLARE DEAD_CODE_REMOVE = true"}, [] { return num(dead_code_remove); }, "1"},
        {{"Declare dead_code_remove 1"}, [] { return num(dead_code_remove); }, "1"},
        {{"DECLARE FLOAT_ROUNDING MAYBE"},
         [] { return num(float_rounding); },
         "0",
         "Invalid switch",
         1},
        {{"DECLARE FLOAT_ROUNDING"}, [] { return num(float_rounding); }, "0", "Item is Missing", 1},
        {{"DECLARE DEAD_CODE_REMOVE ON EXTRA"},
         [] { return num(dead_code_remove); },
         "1",
         "Unrecognised, Illegal or Unresolvable characters found ' EXTRA '"},
        // A switch without a setting is still read and tested.
        {{"DECLARE UNSIGNED_DWORDS MAYBE"}, nullptr, "", "Invalid switch", 1},
        // The switch value is the number of UARTs, whatever the device file said.
        {{"DECLARE ONBOARD_UART ON"},
         [] { return num(uart_count); },
         "1",
         "",
         3,
         'E',
         [] { uart_count = 4; }},
        {{"DECLARE ACCESS_UPPER_64K ON"}, [] { return num(access_upper_64k); }, "1"},
        {{"DECLARE ACCESS_UPPER_64K ON"},
         [] { return num(access_upper_64k); },
         "0",
         "",
         3,
         'E',
         [] { code_amount = 0x10000; }},
        // Debugging follows the ICD switch.
        {{"DECLARE DEBUG_REQUIRED ON", "DECLARE ICD_REQUIRED OFF"},
         [] { return num(debug_required) + num(icd_required); },
         "00"},
        {{"DECLARE ICD_REQ 1"}, [] { return num(debug_required) + num(icd_required); }, "11"},
        {{"DECLARE INTERNAL_FONT ON"},
         [] { return num(internal_font); },
         "1",
         "Incompatible device for internal font",
         3,
         'E',
         [] { flash_capable = 0; }},
        {{"DECLARE BOOTLOADER OFF"}, [] { return num(bootloader); }, "0"},
        {{"DECLARE BOOTLOADER LOW_MEM"}, [] { return num(bootloader); }, "1"},
        {{"DECLARE BOOTLOADER ON"},
         [] { return num(bootloader); },
         "0",
         "Device is not suitable for bootloading",
         4,
         'R',
         [] { flash_capable = 0; }},
        {{"DECLARE BOOTLOADER"}, [] { return num(bootloader); }, "0", "Item is Missing", 1},
        // The setting is no guard of its own: the value is read every time.
        {{"DECLARE SHOW_SYSTEM_VARIABLES ON", "DECLARE SHOW_SYSTEM_VARIABLES OFF"},
         [] { return num(show_system_variables); },
         "0"},
    });
}

// Several keys store the number before testing it, so SERIAL_DATA 10 is refused and still reads
// 10. Others adjust it: STACK_SIZE 5 is 10 bytes as declared and is raised to 40, LCD_X_RES 300 is
// cut to 256 for Toshiba, and stack start $901, which is 2305, moves up to 2306. Narrow settings
// keep the low bits: BUTTON_DELAY -1 ends as 65535, and CORE $118, which is 280, passes as 24.
// Refused stack sizes above 4096 words leave the previous 120 bytes. MAX_MACRO_PARAMS -1 is
// reported as too large, but PULSIN_MAXIMUM -5 with the text for 0.
TEST(DeclareStatement, IntegerValues) {
    run_value_cases({
        {{"DECLARE OPTIMISER_LEVEL (1 + 2) * 2"}, [] { return num(optimiser_level); }, "6"},
        {{"DECLARE MAX_MACRO_PARAMS 0"},
         [] { return num(max_macro_params); },
         "0",
         "Minimum permitted amount of Macro parameters is 1"},
        {{"DECLARE MAX_MACRO_PARAMS -1"},
         [] { return num(max_macro_params); },
         "-1",
         "Maximum permitted amount of Macro parameters is 30"},
        {{"DECLARE MAX_MACRO_PARAMS 30"}, [] { return num(max_macro_params); }, "30"},
        // The stack is declared in words and kept in bytes, at least 20 words.
        {{"DECLARE STACK_SIZE 5"},
         [] { return num(stack_size) + "/" + num(declared_stack_size); },
         "40/10",
         "Cannot have a stack less than 20 words",
         1},
        {{"DECLARE STACK_SIZE 15"},
         [] { return num(stack_size); },
         "40",
         "Cannot have a stack less than 20 words",
         1},
        {{"DECLARE STACK_SIZE 20"}, [] { return num(stack_size); }, "40"},
        {{"DECLARE STACK_SIZE 100"}, [] { return num(stack_size); }, "200"},
        // At most the RAM: a larger count is refused before the doubling could wrap.
        {{"DECLARE STACK_SIZE 4096"}, [] { return num(stack_size); }, "8192"},
        {{"DECLARE STACK_SIZE 4097"},
         [] { return num(stack_size) + "/" + num(declared_stack_size); },
         "120/120",
         "Cannot have a stack more than 4096 words",
         1},
        {{"DECLARE STACK_SIZE 2147483700"},
         [] { return num(stack_size); },
         "120",
         "Cannot have a stack more than 4096 words",
         1},
        {{"DECLARE STACK_SIZE 2147483647"},
         [] { return num(stack_size); },
         "120",
         "Cannot have a stack more than 4096 words",
         1},
        {{"DECLARE STACK_START_ADDRESS 1024"},
         [] { return num(stack_start); },
         "2048",
         "Cannot have a stack start address below 2048",
         1},
        {{"DECLARE STACK_START_ADDRESS $27FE"}, [] { return num(stack_start); }, "10238"},
        {{"DECLARE STACK_START_ADDRESS $27FF"},
         [] { return num(stack_start); },
         "2048",
         "Cannot have a stack start address above 10238",
         1},
        {{"DECLARE STACK_START_ADDRESS $FFFFFFFF"},
         [] { return num(stack_start); },
         "2048",
         "Cannot have a stack start address above 10238",
         1},
        {{"DECLARE STACK_START_ADDRESS $901"},
         [] { return num(stack_start); },
         "2306",
         "Stack start address must be on an even RAM boundary",
         1},
        {{"DECLARE CORE 33"}, [] { return num(device_core); }, "33"},
        {{"DECLARE CORE $118"}, [] { return num(device_core); }, "24"},
        {{"DECLARE CORE 30"},
         [] { return num(device_core); },
         "24",
         "Unknown Core. Defaulting to 24F",
         3,
         'W'},
        {{"DECLARE RSOUT_BAUD 0"},
         [] { return num(rsout_baud); },
         "0",
         "RSOUT BAUD value cannot be less than 1"},
        {{"DECLARE SERIAL_DATA 10"},
         [] { return num(serial_data); },
         "10",
         "Invalid amount of Serial Data bits (4 - 9) only"},
        {{"DECLARE SERIAL_DATA 9"}, [] { return num(serial_data); }, "9"},
        {{"DECLARE BUTTON_DELAY 0"},
         [] { return num(button_delay); },
         "1",
         "Global_ButtonDelay value only ranges from 1 to 65535ms",
         4,
         'R'},
        {{"DECLARE BUTTON_DELAY -1"},
         [] { return num(button_delay); },
         "65535",
         "Global_ButtonDelay value only ranges from 1 to 65535ms",
         4,
         'R'},
        {{"DECLARE BUTTON_DELAY 65535"}, [] { return num(button_delay); }, "65535"},
        {{"DECLARE ADIN_RES 11"},
         [] { return num(adin_res); },
         "11",
         "Adin_Res can only choose between 10 or 12 for 24-bit devices"},
        {{"DECLARE PULSIN_MAXIMUM -5"},
         [] { return num(pulsin_maximum); },
         "-5",
         "Pulsin maximum count cannot be 0"},
        {{"DECLARE PULSIN_MAXIMUM 65536"},
         [] { return num(pulsin_maximum); },
         "65536",
         "Pulsin maximum count cannot be over 65535"},
        {{"DECLARE PULSIN_MAXIMUM 65535"}, [] { return num(pulsin_maximum); }, "65535"},
        {{"DECLARE RSIN_TIMEOUT 70000"},
         [] { return num(rsin_timeout); },
         "70000",
         "Rsin timeout cannot be over 65535"},
        {{"DECLARE RSIN_TIMEOUT 65535"}, [] { return num(rsin_timeout); }, "65535"},
        // These two refuse without storing.
        {{"DECLARE LCD_LINES 3"},
         [] { return num(lcd_lines); },
         "2",
         "Invalid number of Lines. 1, 2 or 4 only"},
        {{"DECLARE LCD_INTERFACE 6"},
         [] { return num(lcd_interface); },
         "4",
         "Invalid LCD interface type"},
        {{"DECLARE LCD_COMMANDUS 70000"},
         [] { return num(lcd_commandus); },
         "70000",
         "Maximum value for LCD_CommandUs is 65535"},
        {{"DECLARE LCD_DATAUS 256"},
         [] { return num(lcd_dataus); },
         "256",
         "Maximum value for LCD_DelayUs is 255"},
        {{"DECLARE FONT_ADDR 8"},
         [] { return num(font_addr); },
         "8",
         "Invalid Slave Address for Font eeprom"},
        {{"DECLARE LCD_X_RES 0"}, [] { return num(lcd_x_res); }, "0", "General Syntax Error"},
        {{"DECLARE LCD_TYPE TOSHIBA", "DECLARE LCD_X_RES 300"},
         [] { return num(lcd_x_res); },
         "256",
         "Maximum permitted X resolution for Toshiba LCD is 256"},
        {{"DECLARE LCD_Y_RES 70000"},
         [] { return num(lcd_y_res); },
         "70000",
         "Maximum permitted is 65534"},
        {{"DECLARE LCD_TYPE TOSHIBA", "DECLARE LCD_FONT_WIDTH 7"},
         [] { return num(lcd_font_width); },
         "7",
         "Font Widths 6 or 8 are only permitted for Toshiba Graphic LCDs"},
        {{"DECLARE LCD_FONT_WIDTH 7"}, [] { return num(lcd_font_width); }, "7"},
        {{"DECLARE LCD_FONT_HEIGHT 255"},
         [] { return num(lcd_font_height); },
         "255",
         "Maximum permitted is 254"},
        {{"DECLARE LCD_RAM_SIZE 0"},
         nullptr,
         "",
         "Invalid Toshiba Graphic LCD RAM Size. (1 to 65535)"},
        {{"DECLARE LCD_TEXT_HOME_ADDRESS 65536"},
         nullptr,
         "",
         "Invalid Toshiba Graphic LCD Text Address. (0 to 65535)"},
        {{"DECLARE LCD_TEXT_PAGES 0"},
         nullptr,
         "",
         "Cannot have 0 Text pages for the Toshiba Graphic LCD"},
        {{"DECLARE LCD_GRAPHIC_PAGES 0"},
         nullptr,
         "",
         "Cannot have 0 Graphic pages for the Toshiba Graphic LCD"},
        {{"DECLARE GLCD_STROBE_DELAY 16384"},
         nullptr,
         "",
         "GLCD_Strobe_Delay maximum value is 16383"},
        {{"DECLARE HSERIAL_TXSTA 5"},
         nullptr,
         "",
         "Declare Hserial_TXSTA is not supported with Korvex24",
         4,
         'R'},
        {{"DECLARE HSERIAL_RCSTA 5"},
         nullptr,
         "",
         "Declare Hserial_RCSTA is not supported with Korvex24",
         4,
         'R'},
        // The baud, and UART 2's divisor for it at the default 4 MHz.
        {{"DECLARE HSERIAL2_BAUD 19200"}, [] { return num(hserial2_baud); }, "19200"},
        {{"DECLARE HSERIAL2_BAUD 19200"}, [] { return num(uart_baud_settings[1].brg); }, "25"},
        {{"DECLARE AVAILABLE_RAM 4096"}, [] { return num(available_ram); }, "4096"},
    });
}

// An absent item is listed in pass 3 here, not in pass 1 as for the switches. ADIN_TAD takes a
// word or a number: 64_FOSC gives 63 and C256_FOSC gives 255, one less than the number in the
// word, while plain numbers and expressions are kept unchanged, so (3 + 2) * 2 gives 10. FRC gives
// 32768, which is also what remains when the item is absent. The RSIN_MODE rows set the mode to 0
// first, so that a change to 1 and no change can be told apart. HSERIAL_PARITY and HSERIAL1_PARITY
// write the same setting.
TEST(DeclareStatement, WordValues) {
    run_value_cases({
        {{"DECLARE RSOUT_MODE TRUE"}, [] { return num(rsout_mode); }, "0"},
        {{"DECLARE RSOUT_MODE 1"}, [] { return num(rsout_mode); }, "1"},
        {{"DECLARE RSIN_MODE INVERTED"},
         [] { return num(rsin_mode); },
         "1",
         "",
         3,
         'E',
         [] { rsin_mode = 0; }},
        // An unknown mode word leaves the mode as it was.
        {{"DECLARE RSIN_MODE NORMAL"},
         [] { return num(rsin_mode); },
         "0",
         "",
         3,
         'E',
         [] { rsin_mode = 0; }},
        {{"DECLARE RSOUT_MODE"}, nullptr, "", "Item is Missing"},
        // Software serial and the UARTs read EVEN the other way round.
        {{"DECLARE SERIAL_PARITY EVEN"}, [] { return num(serial_parity); }, "0"},
        {{"DECLARE SERIAL_PARITY 0"}, [] { return num(serial_parity); }, "1"},
        {{"DECLARE SERIAL_PARITY MARK"}, nullptr, "", "Unknown Parity type"},
        {{"DECLARE HSERIAL_PARITY EVEN"}, [] { return num(hserial_parity); }, "1"},
        {{"DECLARE HSERIAL1_PARITY 0"}, [] { return num(hserial_parity); }, "0"},
        {{"DECLARE HSERIAL3_PARITY MARK"},
         [] { return num(hserial3_parity); },
         "0",
         "Unknown Parity type"},
        {{"DECLARE HSERIAL4_PARITY"}, nullptr, "", "Item is Missing"},
        {{"DECLARE SERIAL_TERMINATOR CRLF"}, [] { return serial_terminator; }, "CRLF"},
        {{"DECLARE HSERIAL4_TERMINATOR LFCR"}, [] { return hserial4_terminator; }, "LFCR"},
        {{"DECLARE SERIAL_TERMINATOR LF"},
         [] { return serial_terminator; },
         "CR",
         "Unrecognised terminators. CRLF or LFCR or CR required"},
        // A terminator's statement end is not tested.
        {{"DECLARE SERIAL_TERMINATOR CR LF"}, [] { return serial_terminator; }, "CR"},
        {{"DECLARE LCD_TYPE TOSHIBA"}, [] { return num(lcd_type); }, "2"},
        {{"DECLARE LCD_TYPE KS0108"}, [] { return num(lcd_type); }, "1"},
        {{"DECLARE LCD_TYPE colour"}, [] { return num(lcd_type); }, "5"},
        // A number is refused, though stored.
        {{"DECLARE LCD_TYPE 2"},
         [] { return num(lcd_type); },
         "2",
         "Invalid or Unrecognised LCD Display Type"},
        {{"DECLARE LCD_TYPE PLASMA"},
         [] { return num(lcd_type); },
         "0",
         "Invalid or Unrecognised LCD Display Type"},
        {{"DECLARE ADIN_TAD 64_FOSC"}, [] { return num(adin_tad); }, "63"},
        {{"DECLARE ADIN_TAD C256_FOSC"}, [] { return num(adin_tad); }, "255"},
        {{"DECLARE ADIN_TAD FRC"}, [] { return num(adin_tad); }, "32768"},
        {{"DECLARE ADIN_TAD 5"}, [] { return num(adin_tad); }, "5"},
        {{"DECLARE ADIN_TAD (3 + 2) * 2"}, [] { return num(adin_tad); }, "10"},
        {{"DECLARE ADIN_TAD"}, [] { return num(adin_tad); }, "32768", "Item is Missing"},
        {{"DECLARE BOOTLOADER HIGH_MEMORY"}, [] { return num(bootloader); }, "1"},
    });
}

// Rows with neither value nor message require complete silence, which is how ignored text is
// tested: SIGNED_DWORD_TERMS accepts "A B", while OPTIMISE_BIT_TEST takes A and reports B. The
// REMARKS row clears the flag first, so the final 1 must come from the declaration, even though it
// says OFF. GLCD_EXTERNAL_PRINT is refused either way, but the text depends on whether a graphic
// LCD_TYPE was declared above it. The two INT_SUB keys stand without DECLARE and so reach
// compile_declare with 0.
TEST(DeclareStatement, ItemAndEmptyValues) {
    run_value_cases({
        // The item is not looked at.
        {{"DECLARE REMARKS OFF"},
         [] { return num(remarks_enabled); },
         "1",
         "",
         3,
         'E',
         [] { remarks_enabled = 0; }},
        {{"DECLARE FLOAT_DISPLAY_TYPE"}, nullptr, "", "Item is Missing"},
        {{"DECLARE SIGNED_DWORD_TERMS A B"}, nullptr, ""},
        {{"DECLARE OPTIMISE_BIT_TEST A B"},
         nullptr,
         "",
         "Unrecognised, Illegal or Unresolvable character found ' B '"},
        {{"DECLARE PLL_REQ ON"},
         nullptr,
         "",
         "PLL_Req declare is not supported in Korvex24 due to the complex nature of PPL with "
         "24-bit core devices"},
        {{"DECLARE GLCD_EXTERNAL_PRINT Sub"},
         nullptr,
         "",
         "Incompatible LCD type for Extenal Print subroutine"},
        {{"DECLARE LCD_TYPE GRAPHIC", "DECLARE GLCD_EXTERNAL_PRINT Sub"},
         nullptr,
         "",
         "External Print not supported with Korvex24"},
        {{"DECLARE ALL_DIGITAL TRUE"},
         nullptr,
         "",
         "All_Digital is not supported with Korvex24 due to the complex nature of the pin "
         "configurations"},
        {{"DECLARE RESERVE_RAM 100"}, nullptr, "", "RAM can only be reserved on 18F devices"},
        // Keys without a value ignore the rest of the statement.
        {{"DECLARE GLCD_READ_DELAY 5 6"}, nullptr, ""},
        {{"HIGH_INT_SUB_START"}, nullptr, ""},
        {{"INT_SUB_END whatever follows"}, nullptr, ""},
        {{"DECLARE FOO 1"}, nullptr, "", "Unrecognised Declare."},
        {{"DECLARE"}, nullptr, "", "Unrecognised Declare."},
        {{"DEFINE LED 1"}, nullptr, "", "#define is not supported by the 24-bit assembler"},
    });
}

TEST(DeclareStatement, PortValues) {
    run_value_cases({
        {{"DECLARE KEYPAD_PORT LATC"},
         [] { return keypad_port + " " + alias_symbol("__KEYPAD_PORT"); },
         "PORTC PORTC"},
        {{"DECLARE KEYPAD_PORT = PORTBH"}, [] { return keypad_port; }, "PORTBH"},
        {{"DECLARE KEYPAD_PORT WV"},
         [] { return keypad_port + alias_symbol("__KEYPAD_PORT"); },
         "PORTB",
         "Not a valid Port declaration"},
        {{"DECLARE KEYPAD_PORT TRISC"},
         [] { return keypad_port; },
         "PORTB",
         "Not a valid Port declaration"},
        // A refusal leaves the flag clear: the next declaration is taken without a warning.
        {{"DECLARE KEYPAD_PORT", "DECLARE KEYPAD_PORT PORTA"},
         [] { return keypad_port; },
         "PORTA",
         "Item is Missing",
         3,
         'E',
         nullptr,
         1},
    });
}

namespace {

// A literal default: GCC 12's optimiser misreads the destruction of a std::string in each row's
// temporary as a read of an uninitialised string.
struct Pin_default {
    // Refers to string literals, which last for the whole run, so no row has to own the text.
    std::string_view port;
    std::int32_t pin;
};

// One row for each pin key. Two keys may share a setting and symbols, as CCP1_PIN and OC1_PIN do;
// each still needs its own row, because the key is looked up by its own name.
struct Pin_key {
    const char* key;
    // Decides whether the stored and published register is the LAT or the PORT one, whichever of
    // them the source line names.
    Pin_form form;
    // Points at the global setting, so reading through it shows the current value. Null for
    // LCD_A0PIN and LCD_CSPIN, which are checked through their symbols alone.
    Pin_setting* setting;
    // What the setting must hold after load_program and before any pass; not used when setting is
    // null.
    Pin_default default_value;
    // A list because the CCP and OC keys publish the same port under two names, and both must
    // appear whichever key was used. The pin symbols below work the same way.
    std::vector<std::string> port_symbols;
    std::vector<std::string> pin_symbols;
};

// Short names that keep each row of the table on one line; the test below compares form with LAT
// to choose the expected register.
constexpr auto LAT = Pin_form::latch;
constexpr auto PRT = Pin_form::port;

// The pin keys with their form, setting, default and symbols.
// clang-format off
const std::vector<Pin_key> pin_keys = {
    {"RSOUT_PIN", LAT, &rsout_pin, {"PORTB", 0}, {"__RSOUT_PORT"}, {"__RSOUT_PIN"}},
    {"RSIN_PIN", PRT, &rsin_pin, {"PORTB", 1}, {"__RSIN_PORT"}, {"__RSIN_PIN"}},
    {"HRSOUT_PIN", PRT, &hrsout_pin, {"PORTB", 14}, {"__HRSOUT1_PORT"}, {"__HRSOUT1_PIN"}},
    {"HRSOUT1_PIN", PRT, &hrsout_pin, {"PORTB", 14}, {"__HRSOUT1_PORT"}, {"__HRSOUT1_PIN"}},
    {"HRSIN_PIN", PRT, &hrsin_pin, {"PORTB", 15}, {"__HRSIN1_PORT"}, {"__HRSIN1_PIN"}},
    {"HRSIN1_PIN", PRT, &hrsin_pin, {"PORTB", 15}, {"__HRSIN1_PORT"}, {"__HRSIN1_PIN"}},
    {"HRSOUT2_PIN", PRT, &hrsout2_pin, {"PORTB", 13}, {"__HRSOUT2_PORT"}, {"__HRSOUT2_PIN"}},
    {"HRSIN2_PIN", PRT, &hrsin2_pin, {"PORTB", 12}, {"__HRSIN2_PORT"}, {"__HRSIN2_PIN"}},
    {"HRSOUT3_PIN", PRT, &hrsout3_pin, {"PORTB", 10}, {"__HRSOUT3_PORT"}, {"__HRSOUT3_PIN"}},
    {"HRSIN3_PIN", PRT, &hrsin3_pin, {"PORTB", 9}, {"__HRSIN3_PORT"}, {"__HRSIN3_PIN"}},
    {"HRSOUT4_PIN", PRT, &hrsout4_pin, {"PORTB", 8}, {"__HRSOUT4_PORT"}, {"__HRSOUT4_PIN"}},
    {"HRSIN4_PIN", PRT, &hrsin4_pin, {"PORTB", 7}, {"__HRSIN4_PORT"}, {"__HRSIN4_PIN"}},
    {"SDA_PIN", PRT, &sda_pin, {"PORTB", 0}, {"__SDA_PORT"}, {"__SDA_PIN"}},
    {"SCL_PIN", PRT, &scl_pin, {"PORTB", 1}, {"__SCL_PORT"}, {"__SCL_PIN"}},
    {"HSDA_PIN", PRT, &hsda_pin, {"PORTB", 0}, {"__HSDA_PORT"}, {"__HSDA_PIN"}},
    {"HSCL_PIN", PRT, &hscl_pin, {"PORTB", 1}, {"__HSCL_PORT"}, {"__HSCL_PIN"}},
    {"KEYBOARD_CLK_PIN", LAT, &keyboard_clk_pin, {"PORTA", 1}, {"__KEYBOARD_CLKPORT"}, {"__KEYBOARD_CLKPIN"}},
    {"KEYBOARD_DTA_PIN", PRT, &keyboard_dta_pin, {"PORTA", 0}, {"__KEYBOARD_DTAPORT"}, {"__KEYBOARD_DTAPIN"}},
    {"MOUSE_CLK_PIN", LAT, &mouse_clk_pin, {"PORTA", 1}, {"__MOUSE_CLKPORT"}, {"__MOUSE_CLKPIN"}},
    {"MOUSE_DTA_PIN", PRT, &mouse_dta_pin, {"PORTA", 0}, {"__MOUSE_DTAPORT"}, {"__MOUSE_DTAPIN"}},
    {"IRIN_PIN", PRT, &irin_pin, {"PORTB", 0}, {"__IRIN_PORT"}, {"__IRIN_PIN"}},
    {"RC5IN_PIN", PRT, &rc5in_pin, {"PORTB", 0}, {"__RC5IN_PORT"}, {"__RC5IN_PIN"}},
    {"SONYIN_PIN", PRT, &sonyin_pin, {"PORTB", 0}, {"__SONYIN_PORT"}, {"__SONYIN_PIN"}},
    {"TOUCH_DINPIN", LAT, &touch_dinpin, {"PORTB", 13}, {"__TOUCH_DINPORT"}, {"__TOUCH_DINPIN"}},
    {"TOUCH_DOUTPIN", PRT, &touch_doutpin, {"PORTB", 12}, {"__TOUCH_DOUTPORT"}, {"__TOUCH_DOUTPIN"}},
    {"TOUCH_CLKPIN", LAT, &touch_clkpin, {"PORTB", 11}, {"__TOUCH_CLKPORT"}, {"__TOUCH_CLKPIN"}},
    {"TOUCH_CSPIN", LAT, &touch_cspin, {"PORTB", 9}, {"__TOUCH_CSPORT"}, {"__TOUCH_CSPIN"}},
    {"LCD_DATA0_PIN", LAT, &lcd_data0_pin, {"PORTB", 0}, {"__LCD_DATA0_PORT"}, {"__LCD_DATA0_PIN"}},
    {"LCD_DATA1_PIN", LAT, &lcd_data1_pin, {"PORTB", 1}, {"__LCD_DATA1_PORT"}, {"__LCD_DATA1_PIN"}},
    {"LCD_DATA2_PIN", LAT, &lcd_data2_pin, {"PORTB", 2}, {"__LCD_DATA2_PORT"}, {"__LCD_DATA2_PIN"}},
    {"LCD_DATA3_PIN", LAT, &lcd_data3_pin, {"PORTB", 3}, {"__LCD_DATA3_PORT"}, {"__LCD_DATA3_PIN"}},
    {"LCD_DATA4_PIN", LAT, &lcd_data4_pin, {"PORTB", 4}, {"__LCD_DATA4_PORT"}, {"__LCD_DATA4_PIN"}},
    {"LCD_DATA5_PIN", LAT, &lcd_data5_pin, {"PORTB", 5}, {"__LCD_DATA5_PORT"}, {"__LCD_DATA5_PIN"}},
    {"LCD_DATA6_PIN", LAT, &lcd_data6_pin, {"PORTB", 6}, {"__LCD_DATA6_PORT"}, {"__LCD_DATA6_PIN"}},
    {"LCD_DATA7_PIN", LAT, &lcd_data7_pin, {"PORTB", 7}, {"__LCD_DATA7_PORT"}, {"__LCD_DATA7_PIN"}},
    {"LCD_DATA8_PIN", LAT, &lcd_data8_pin, {"PORTB", 8}, {"__LCD_DATA8_PORT"}, {"__LCD_DATA8_PIN"}},
    {"LCD_DATA9_PIN", LAT, &lcd_data9_pin, {"PORTB", 9}, {"__LCD_DATA9_PORT"}, {"__LCD_DATA9_PIN"}},
    {"LCD_DATA10_PIN", LAT, &lcd_data10_pin, {"PORTB", 10}, {"__LCD_DATA10_PORT"}, {"__LCD_DATA10_PIN"}},
    {"LCD_DATA11_PIN", LAT, &lcd_data11_pin, {"PORTB", 11}, {"__LCD_DATA11_PORT"}, {"__LCD_DATA11_PIN"}},
    {"LCD_DATA12_PIN", LAT, &lcd_data12_pin, {"PORTB", 12}, {"__LCD_DATA12_PORT"}, {"__LCD_DATA12_PIN"}},
    {"LCD_DATA13_PIN", LAT, &lcd_data13_pin, {"PORTB", 13}, {"__LCD_DATA13_PORT"}, {"__LCD_DATA13_PIN"}},
    {"LCD_DATA14_PIN", LAT, &lcd_data14_pin, {"PORTB", 14}, {"__LCD_DATA14_PORT"}, {"__LCD_DATA14_PIN"}},
    {"LCD_DATA15_PIN", LAT, &lcd_data15_pin, {"PORTB", 15}, {"__LCD_DATA15_PORT"}, {"__LCD_DATA15_PIN"}},
    {"LCD_DTPIN", PRT, &lcd_dtpin, {"PORTB", 4}, {"__LCD_DTPORT"}, {"__LCD_DTPIN"}},
    {"LCD_RSPIN", LAT, &lcd_rspin, {"PORTB", 3}, {"__LCD_RSPORT"}, {"__LCD_RSPIN"}},
    {"LCD_ENPIN", LAT, &lcd_enpin, {"PORTB", 2}, {"__LCD_ENPORT"}, {"__LCD_ENPIN"}},
    {"LCD_RWPIN", LAT, &lcd_rwpin, {"PORTA", 0}, {"__LCD_RWPORT"}, {"__LCD_RWPIN"}},
    {"LCD_CS1PIN", LAT, &lcd_cs1pin, {"PORTA", 1}, {"__LCD_CS1PORT"}, {"__LCD_CS1PIN"}},
    {"LCD_CS2PIN", LAT, &lcd_cs2pin, {"PORTA", 2}, {"__LCD_CS2PORT"}, {"__LCD_CS2PIN"}},
    {"LCD_CDPIN", LAT, &lcd_cdpin, {"PORTA", 0}, {"__LCD_CDPORT"}, {"__LCD_CDPIN"}},
    {"LCD_CEPIN", LAT, &lcd_cepin, {"PORTA", 0}, {"__LCD_CEPORT"}, {"__LCD_CEPIN"}},
    {"LCD_WRPIN", LAT, &lcd_wrpin, {"PORTA", 1}, {"__LCD_WRPORT"}, {"__LCD_WRPIN"}},
    {"LCD_RDPIN", LAT, &lcd_rdpin, {"PORTA", 2}, {"__LCD_RDPORT"}, {"__LCD_RDPIN"}},
    {"LCD_RSTPIN", LAT, &lcd_rstpin, {"PORTA", 1}, {"__LCD_RSTPORT"}, {"__LCD_RSTPIN"}},
    {"LCD_A0PIN", LAT, nullptr, {"", 0}, {"__LCD_A0PORT"}, {"__LCD_A0PIN"}},
    {"LCD_CSPIN", LAT, nullptr, {"", 0}, {"__LCD_CSPORT"}, {"__LCD_CSPIN"}},
    {"CCP1_PIN", PRT, &ccp1_pin, {"PORTB", 2}, {"__CCP1_PORT", "__OC1_PORT"}, {"__CCP1_PIN", "__OC1_PIN"}},
    {"OC1_PIN", PRT, &ccp1_pin, {"PORTB", 2}, {"__CCP1_PORT", "__OC1_PORT"}, {"__CCP1_PIN", "__OC1_PIN"}},
    {"CCP2_PIN", PRT, &ccp2_pin, {"PORTB", 1}, {"__CCP2_PORT", "__OC2_PORT"}, {"__CCP2_PIN", "__OC2_PIN"}},
    {"OC2_PIN", PRT, &ccp2_pin, {"PORTB", 1}, {"__CCP2_PORT", "__OC2_PORT"}, {"__CCP2_PIN", "__OC2_PIN"}},
    {"CCP3_PIN", PRT, &ccp3_pin, {"PORTB", 2}, {"__CCP3_PORT", "__OC3_PORT"}, {"__CCP3_PIN", "__OC3_PIN"}},
    {"OC3_PIN", PRT, &ccp3_pin, {"PORTB", 2}, {"__CCP3_PORT", "__OC3_PORT"}, {"__CCP3_PIN", "__OC3_PIN"}},
    {"CCP4_PIN", PRT, &ccp4_pin, {"PORTB", 3}, {"__CCP4_PORT", "__OC4_PORT"}, {"__CCP4_PIN", "__OC4_PIN"}},
    {"OC4_PIN", PRT, &ccp4_pin, {"PORTB", 3}, {"__CCP4_PORT", "__OC4_PORT"}, {"__CCP4_PIN", "__OC4_PIN"}},
    {"CCP5_PIN", PRT, &ccp5_pin, {"PORTB", 4}, {"__CCP5_PORT", "__OC5_PORT"}, {"__CCP5_PIN", "__OC5_PIN"}},
    {"OC5_PIN", PRT, &ccp5_pin, {"PORTB", 4}, {"__CCP5_PORT", "__OC5_PORT"}, {"__CCP5_PIN", "__OC5_PIN"}},
};
// clang-format on

} // namespace

// Runs every row as a program of its own, checking the default first and then the stored setting,
// the symbols and the key's flag.
TEST(DeclareStatement, EveryPinKeyStoresAndPublishesItsForm) {
    // Guards the table against a row lost or added by accident. It is an assertion that ends the
    // test, so the count has to be changed together with the rows.
    ASSERT_EQ(pin_keys.size(), 66u);
    for (const Pin_key& k : pin_keys) {
        // No default in the table is on port C, so reading PORTC or LATC with pin 5 afterwards
        // proves that the declaration was stored.
        load_program({std::string("DECLARE ") + k.key + " PORTC.5"});
        if (k.setting) {
            // This also relies on load_program restoring defaults. HRSOUT_PIN leaves hrsout_pin on
            // PORTC, pin 5, and the next row, HRSOUT1_PIN, expects the same setting to be back at
            // PORTB, pin 14.
            EXPECT_EQ(k.setting->port, k.default_value.port) << k.key;
            EXPECT_EQ(k.setting->pin, k.default_value.pin) << k.key;
        }
        const std::vector<Listed> listed = run_passes();
        EXPECT_TRUE(listed.empty()) << k.key << ": " << (listed.empty() ? Listed{} : listed[0]);
        // Each program names PORTC, so a key of latch form has to convert it: RSOUT_PIN ends with
        // LATC, RSIN_PIN with PORTC.
        const std::string port = k.form == LAT ? "LATC" : "PORTC";
        if (k.setting) {
            EXPECT_EQ(k.setting->port, port) << k.key;
            EXPECT_EQ(k.setting->pin, 5) << k.key;
        }
        for (const std::string& s : k.port_symbols) EXPECT_EQ(alias_symbol(s), port) << k.key;
        for (const std::string& s : k.pin_symbols) EXPECT_EQ(constant_symbol(s), 5) << k.key;
        // Read after the last pass, so it shows that the key was marked as declared in that pass
        // and under the name used in the source.
        EXPECT_TRUE(key_declared_in_pass(k.key)) << k.key;
    }
}

// Shows how the operand becomes a port and a bit. The form of the key wins over the register
// written, so RSIN_PIN LATB.5 ends as PORTB.5. PORTB.14 becomes bit 14 - 8 = 6 of the high byte,
// LATBH. Operands that cannot be a pin are listed in pass 1 and leave the setting alone, but
// WREG0.1 gets further: it is listed in pass 3, its bit 1 is stored, and the port stays B in latch
// form.
TEST(DeclareStatement, PinValues) {
    run_value_cases({
        // A refused operand publishes the setting as it was.
        {{"DECLARE RSOUT_PIN WV"},
         [] {
             // Joins the setting with the two published symbols, so the row fails if they
             // disagree. For the refused WV both sides show the default PORTB.0.
             return rsout_pin.port + "." + num(rsout_pin.pin) + " " + alias_symbol("__RSOUT_PORT") +
                    "." + num(*constant_symbol("__RSOUT_PIN"));
         },
         "PORTB.0 PORTB.0",
         "Not a valid Port/Bit combination",
         1},
        // Bit 20 of a dword resolves to a bit of its third byte, but is no pin of a port.
        {{"DECLARE RSOUT_PIN DV.20"},
         [] { return rsout_pin.port; },
         "PORTB",
         "Bit number out of range for this type of variable",
         1},
        {{"DECLARE RSOUT_PIN PORTB.5"},
         [] {
             // The address is looked up through the alias, which shows that __RSOUT_PORT resolves
             // as an operand: LATB is at 0x2CC, or 716.
             return rsout_pin.port + "." + num(rsout_pin.pin) + " " +
                    num(get_operand_address("__RSOUT_PORT"));
         },
         "LATB.5 716"},
        {{"DECLARE RSIN_PIN LATB.5"},
         [] { return rsin_pin.port + "." + num(rsin_pin.pin); },
         "PORTB.5"},
        // Bits 8 to 15 are bits of the high byte, as the resolver gives them.
        {{"DECLARE RSOUT_PIN PORTB.14"},
         [] { return rsout_pin.port + "." + num(rsout_pin.pin); },
         "LATBH.6"},
        {{"DECLARE RSOUT_PIN WREG0.1"},
         [] { return rsout_pin.port + "." + num(rsout_pin.pin); },
         "LATB.1",
         "Unknown Port"},
        {{"DECLARE RSOUT_PIN PORTB.5 X"},
         nullptr,
         "",
         "Unrecognised, Illegal or Unresolvable character found ' X '"},
        // The pin-only keys publish what they were given, or PORTB.0 when refused.
        {{"DECLARE LCD_A0PIN WV"},
         [] { return alias_symbol("__LCD_A0PORT") + "." + num(*constant_symbol("__LCD_A0PIN")); },
         "PORTB.0",
         "Not a valid Port/Bit combination",
         1},
    });
}

// LCD_DTPIN and LCD_DTPORT both publish __LCD_DTPORT and both write lcd_dtpin. The alias keeps its
// first value, while the setting takes the later one, so the two can differ at the end. Both
// orders are tested.
TEST(DeclareStatement, TheLcdDataPortAliasBelongsToTheFirstOfPinAndPort) {
    load_program({"DECLARE LCD_DTPORT PORTA", "DECLARE LCD_DTPIN PORTC.4"});
    EXPECT_TRUE(run_passes().empty());
    EXPECT_EQ(alias_symbol("__LCD_DTPORT"), "PORTA");
    // The pin constant comes from LCD_DTPIN alone, so it is published even though the alias was
    // already taken.
    EXPECT_EQ(constant_symbol("__LCD_DTPIN"), 4);
    // The setting has moved on to PORTC while the alias above still names PORTA.
    EXPECT_EQ(lcd_dtpin.port, "PORTC");

    // In the reverse order, the port key changes only the port part of the setting. LATA is stored
    // as PORTA, and pin 4 from the line before stays.
    load_program({"DECLARE LCD_DTPIN PORTC.4", "DECLARE LCD_DTPORT LATA"});
    EXPECT_TRUE(run_passes().empty());
    EXPECT_EQ(alias_symbol("__LCD_DTPORT"), "PORTC");
    EXPECT_EQ(lcd_dtpin.port, "PORTA");
    EXPECT_EQ(lcd_dtpin.pin, 4);
}

// The frequency is declared in MHz and is known from pass 1, but its symbol holds Hz and appears
// one pass later. Both spellings of the line, with and without the equals sign and in either case,
// must give the same result.
TEST(DeclareStatement, XtalIsPublishedInHertzInPassTwo) {
    for (const char* line : {"DECLARE XTAL = 20", "Declare xtal 20"}) {
        load_program({line});
        EXPECT_TRUE(run_passes(1).empty());
        EXPECT_EQ(xtal_mhz, 20.0);
        // Must be checked before the next call, since that call runs pass 2 and creates the
        // symbol.
        EXPECT_FALSE(constant_symbol("__XTAL"));
        EXPECT_TRUE(run_passes(2).empty());
        EXPECT_EQ(constant_symbol("__XTAL"), 20000000) << line;
    }
    load_program({"DECLARE XTAL 7.3728"});
    run_passes();
    // 7.3728 has no exact binary form, so this checks that the conversion to Hz gives exactly
    // 7372800 and not one less.
    EXPECT_EQ(constant_symbol("__XTAL"), 7372800);
}

// The upper limit comes from keeping Hz in a signed 32-bit number: 2147 MHz is 2147000000, below
// 2147483647, while 2148 MHz would be above it. Refused values, among them 1e308, are listed once,
// in pass 1, and leave the default of 4 MHz in place.
TEST(DeclareStatement, XtalMustBeAFrequencyTheCompilerCanHold) {
    const std::string refusal = "XTAL frequency must be more than 0 and no more than 2147 MHz";
    // std::to_string prints a double with six decimals, so the default reads "4.000000" and
    // 0.032768 is shown in full.
    const auto mhz = [] { return std::to_string(xtal_mhz); };
    run_value_cases({
        {{"DECLARE XTAL -5"}, mhz, "4.000000", refusal, 1},
        {{"DECLARE XTAL 0"}, mhz, "4.000000", refusal, 1},
        {{"DECLARE XTAL 1e308"}, mhz, "4.000000", refusal, 1},
        {{"DECLARE XTAL 99999999999"}, mhz, "4.000000", refusal, 1},
        {{"DECLARE XTAL 2148"}, mhz, "4.000000", refusal, 1},
        {{"DECLARE XTAL 2147"}, mhz, "2147.000000"},
        {{"DECLARE XTAL 0.032768"}, mhz, "0.032768"},
    });
}

// Separates symbols that appear in pass 1, which hold declared values, from request symbols, which
// ask for library text and appear later.
TEST(DeclareStatement, PublishedConstantsAndRequests) {
    load_program({"DECLARE STACK_SIZE 5", "DECLARE LCD_INTERFACE 8", "DECLARE SLOW_BUS ON",
                  "DECLARE HSERIAL_CLEAR OFF", "DECLARE GLCD_CS_INVERT OFF",
                  "DECLARE HRSOUT1_PACE 7", "DECLARE CCP2_PIN PORTB.6"});
    // Stops after pass 1 so that the request symbols can be seen to be still absent.
    run_passes(1);
    // The published size is the corrected one in bytes: 5 words are raised to the minimum of 20,
    // which is 40 bytes.
    EXPECT_EQ(constant_symbol("__STACK_SIZE"), 40);
    EXPECT_EQ(constant_symbol("__LCD_INTERFACE"), 8);
    EXPECT_EQ(constant_symbol("__SLOW_BUS"), 1);
    // HRSOUT1_PACE publishes its value under the name without the number too, so library text can
    // use either.
    EXPECT_EQ(constant_symbol("__HRSOUT_PACE"), 7);
    EXPECT_EQ(constant_symbol("__HRSOUT1_PACE"), 7);
    for (const char* s : {"__CCP2_PORT", "__OC2_PORT"}) EXPECT_EQ(alias_symbol(s), "PORTB");
    for (const char* s : {"__CCP2_PIN", "__OC2_PIN"}) EXPECT_EQ(constant_symbol(s), 6);
    // Request symbols come in pass 2.
    EXPECT_FALSE(constant_symbol("__SYSCOM_LCD_INTERFACE8_REQ"));
    // Starts again from pass 1 on the same program; the constants checked above already exist by
    // then.
    run_passes(4);
    EXPECT_EQ(constant_symbol("__SYSCOM_LCD_INTERFACE8_REQ"), 1);
    // Only the declared interface is requested; the default of 4 must not bring in its own request
    // as well.
    EXPECT_FALSE(constant_symbol("__SYSCOM_LCD_INTERFACE4_REQ"));
    // HSERIAL_CLEAR asks for its library text whatever the switch; GLCD_CS_INVERT only when on.
    EXPECT_EQ(hserial_clear, 0);
    EXPECT_EQ(constant_symbol("__SYSCOM_HSERIAL1_CLEAR_REQ_"), 1);
    EXPECT_FALSE(constant_symbol("__GLCD_INVERT_CS"));

    // The counterpart with the switch on, so the absence of __GLCD_INVERT_CS above is known to
    // come from OFF.
    load_program({"DECLARE GLCD_CS_INVERT ON", "DECLARE BOOTLOADER HIGH"});
    run_passes();
    EXPECT_EQ(constant_symbol("__GLCD_INVERT_CS"), 1);
    // Only the presence of BPF matters here, so it is looked up directly and its category is not
    // tested.
    EXPECT_TRUE(find_value(0, "BPF").found());
}

// A flagged key takes its first declaration and warns about a later one. The flag has to be clear
// again at the start of each pass, or the first line itself would be taken for a repeat from pass
// 2 onward.
TEST(DeclareStatement, TheFirstDeclarationOfAFlaggedKeyHoldsInEveryPass) {
    load_program({"DECLARE SERIAL_BAUD 4800", "DECLARE SERIAL_BAUD 19200"});
    std::vector<std::uint32_t> seen;
    probe = [&] { seen.push_back(serial_baud); };
    const std::vector<Listed> listed = run_passes();
    EXPECT_EQ(serial_baud, 4800u);
    EXPECT_EQ(constant_symbol("__SERIAL_BAUD"), 4800);
    // The repeated line is compiled in all four passes, but the warning is listed in pass 3 alone.
    EXPECT_EQ(listed, (std::vector<Listed>{{3, 'W', 2,
                                            "Declare 'SERIAL_BAUD' Has already been used in the "
                                            "program. This declaration will be ignored"}}));
    ASSERT_EQ(message_list.size(), 1u);
    // The one place where the raw text is compared in full, including the tabs and the file name,
    // which parse_listed does not keep.
    EXPECT_EQ(message_list[0],
              "Warning! Line [2]\tIn file [main.bas]\t*** Declare 'SERIAL_BAUD' Has already been "
              "used in the program. This declaration will be ignored! ***");

    // The warning names the key as written; the stack keys warn in pass 2.
    load_program({"DECLARE ICD_REQUIRED ON", "DECLARE ICD_REQ OFF", "DECLARE STACK_SIZE 60",
                  "DECLARE STACK_SIZE 80"});
    EXPECT_EQ(run_passes(),
              (std::vector<Listed>{{2, 'W', 4,
                                    "Declare 'STACK_SIZE' Has already been used in the program. "
                                    "This declaration will be ignored"},
                                   {3, 'W', 2,
                                    "Declare 'ICD_REQ' Has already been used in the program. This "
                                    "declaration will be ignored"}}));
    // ICD_REQUIRED and ICD_REQ share one flag, so the second spelling counts as a repeat and its
    // OFF is ignored.
    EXPECT_EQ(icd_required, 1);
    // 60 words are 120 bytes; had the second line been taken, this would be 160.
    EXPECT_EQ(stack_size, 120u);

    // Each UART's parity has its own flag.
    load_program({"DECLARE HSERIAL2_PARITY ODD", "DECLARE HSERIAL_PARITY EVEN"});
    EXPECT_TRUE(run_passes().empty());
    EXPECT_EQ(hserial2_parity, 0);
    EXPECT_EQ(hserial_parity, 1);
    // HSERIAL_PARITY sets the flag under the name with the number, so both spellings count as the
    // same key.
    EXPECT_TRUE(key_declared_in_pass("HSERIAL1_PARITY"));
    EXPECT_TRUE(key_declared_in_pass("HSERIAL2_PARITY"));
    EXPECT_FALSE(key_declared_in_pass("HSERIAL3_PARITY"));

    // A refused CORE sets no flag.
    load_program({"DECLARE CORE 30", "DECLARE CORE 33"});
    // The list holds one message, so the second CORE line was taken without a warning about a
    // repeat.
    EXPECT_EQ(run_passes(), (std::vector<Listed>{{3, 'W', 1, "Unknown Core. Defaulting to 24F"}}));
    EXPECT_EQ(device_core, 33);
}

// Some settings go back to their defaults at the start of each pass and change at the line that
// declares them, so a statement sees only the declarations above it. The probes read three
// settings at four points in each pass.
TEST(DeclareStatement, PassStartSettingsHoldFromTheirLineDown) {
    load_program({"PROBE", "DECLARE WATCHDOG ON", "PROBE", "DECLARE WATCHDOG OFF", "PROBE",
                  "DECLARE BUTTON_DELAY 100", "DECLARE SHIFT_DELAYUS 7", "PROBE"});
    std::vector<std::string> seen;
    // Called four times in each of four passes, so sixteen entries are collected in the order in
    // which the lines are compiled.
    probe = [&] {
        seen.push_back(num(watchdog) + "/" + num(button_delay) + "/" + num(shift_delayus));
    };
    const std::vector<Listed> listed = run_passes();
    // A second WATCHDOG line is not ignored as a flagged key would be: it takes effect and gives a
    // different warning, again in pass 3.
    EXPECT_EQ(listed,
              (std::vector<Listed>{
                  {3, 'W', 4, "This Declare will overide previous Declares of the same type"}}));
    // SHIFT_DELAYUS is set once per compile, so from pass 2 on it holds above its line too.
    const std::vector<std::string> pass1 = {"0/50/0", "1/50/0", "0/50/0", "0/100/7"};
    // Only the last field differs from pass 1. The first probe reads a button delay of 50 again,
    // although the pass before ended at 100, which shows that the reset at the start of the pass
    // took place.
    const std::vector<std::string> later = {"0/50/7", "1/50/7", "0/50/7", "0/100/7"};
    std::vector<std::string> expected = pass1;
    for (int pass = 2; pass <= 4; ++pass)
        expected.insert(expected.end(), later.begin(), later.end());
    EXPECT_EQ(seen, expected);
}

TEST(DeclareStatement, WarningsOffSilencesTheLinesBelowInEveryPass) {
    load_program({"DECLARE SERIAL_BAUD 1", "DECLARE SERIAL_BAUD 2", "DECLARE WARNINGS OFF",
                  "DECLARE SERIAL_BAUD 3"});
    EXPECT_EQ(run_passes(), (std::vector<Listed>{{3, 'W', 2,
                                                  "Declare 'SERIAL_BAUD' Has already been used "
                                                  "in the program. This declaration will be "
                                                  "ignored"}}));
}

// The layout is worked out at the text home address line, from the resolution, font width and RAM
// size declared by then.
TEST(DeclareStatement, TheLayoutIsPublishedWhenTheGeometryComesFirst) {
    load_program({"DECLARE LCD_X_RES 240", "DECLARE LCD_Y_RES 128", "DECLARE LCD_FONT_WIDTH 8",
                  "DECLARE LCD_RAM_SIZE 8192", "DECLARE LCD_TEXT_HOME_ADDRESS 0"});
    EXPECT_TRUE(run_passes(1).empty());
    EXPECT_EQ(lcd_layout_done, 1);
    EXPECT_EQ(constant_symbol("__LCD_RAM_SIZE"), 8192);
    // The area and address figures fit together. 240 pixels at 8 per byte give a graphic area of
    // 30, and 128 lines at 8 per row give 16 text rows. Graphics start after the text at 91 * 16 =
    // 1456 and end at 1456 + 30 * 128 = 5296.
    EXPECT_EQ(constant_symbol("__LCD_TEXT_AREA"), 91);
    EXPECT_EQ(constant_symbol("__LCD_GRAPHIC_AREA"), 30);
    EXPECT_EQ(constant_symbol("__LCD_GRAPHIC_HOME_ADDRESS"), 1456);
    EXPECT_EQ(constant_symbol("__LCD_END_OF_GRAPHIC_RAM"), 5296);
    // The last 2048 bytes of the 8192 declared: 8192 - 2048 = 6144. The offset below is that
    // address counted in blocks of 2048, which is 3.
    EXPECT_EQ(constant_symbol("__LCD_CGRAM_HOME_ADDRESS"), 6144);
    EXPECT_EQ(constant_symbol("__LCD_CGRAM_OFFSET"), 3);

    // Two programs that must not publish a layout: one declares the home address before the
    // geometry, the other gives the geometry but no home address.
    for (const std::vector<std::string>& lines : std::vector<std::vector<std::string>>{
             {"DECLARE LCD_RAM_SIZE 8192", "DECLARE LCD_TEXT_HOME_ADDRESS 0",
              "DECLARE LCD_X_RES 240", "DECLARE LCD_Y_RES 128", "DECLARE LCD_FONT_WIDTH 8"},
             {"DECLARE LCD_X_RES 240", "DECLARE LCD_Y_RES 128", "DECLARE LCD_FONT_WIDTH 8"}}) {
        load_program(lines);
        // All four passes run, so the geometry read in pass 1 must not make up for the wrong order
        // in a later pass. Nothing is listed either: the layout is left out silently.
        EXPECT_TRUE(run_passes().empty());
        EXPECT_FALSE(constant_symbol("__LCD_TEXT_AREA")) << lines[0];
        EXPECT_EQ(lcd_layout_done, 0);
    }
}
