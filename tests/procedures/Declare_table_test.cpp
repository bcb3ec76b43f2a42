/*
 * Checks the table behind the DECLARE statement against a separately written list of key words,
 * then checks what each key does when compiled and which defaults apply when. The settings are
 * globals that tests share, so a test loads a small program before it compiles or reads settings.
 * Compiled lines go through four passes, with the pass-start settings restored at the start of
 * each. Results are read back from the setting variables, the per-entry declared flags and the
 * message list.
 */
#include "compiler/core/Compile_state.h"
#include "compiler/core/Device_file.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/procedures/Declare_statement.h"
#include "compiler/procedures/Macros.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Scanner.h"
#include "support/Marked_program.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// Every key word of the DECLARE statement in the order it is matched, as the key list gives it
// (LCD_DATA0_PIN to LCD_DATA15_PIN written out).
// clang-format off
const std::vector<std::string> key_words = {
    "ALL_DIGITAL", "UNSIGNED_DWORDS", "HIGH_INT_SUB_START", "INT_SUB_START", "HIGH_INT_SUB_END",
    "INT_SUB_END", "FLOAT_ROUNDING", "DEAD_CODE_REMOVE", "OPTIMISER_LEVEL", "ICD_REQUIRED",
    "ICD_REQ", "ACCESS_UPPER_64K", "SMALL_MICRO_MODEL", "SIGNED_DWORD_TERMS", "SINGLE_PAGE_MODEL",
    "STACK_SIZE", "STACK_START_ADDRESS", "STACK_EXPAND", "STACK_AT_TOP", "RESERVE_RAM",
    "AVAILABLE_RAM", "KORVEX_START_ADDRESS", "WARNINGS", "REMINDERS", "HINTS",
    "SHOW_EXPRESSION_PARTS", "LABEL_BANK_RESETS", "MAX_MACRO_PARAMS", "KESTO_COMPATIBLE_SIN",
    "KESTO_COMPATIBLE_COS", "KESTO_COMPATIBLE_SQR", "OPTIMISE_BIT_TEST", "DEBUG_REQUIRED",
    "BYTE_MATH", "SHOW_SYSTEM_VARIABLES", "XIN_TRANSLATE", "XOUT_TRANSLATE", "FSR_CONTEXT_SAVE",
    "AUTO_CONTEXT_SAVE", "CORE", "ONBOARD_ADC", "ADC_RESOLUTION", "EEPROM_SIZE", "ONBOARD_UART",
    "ONBOARD_USB", "FLASH_CAPABLE", "SPI_AMOUNT", "WATCHDOG", "LIBRARY_CORE", "BOOTLOADER",
    "XTAL", "PLL_REQ", "RSOUT_PIN", "RSIN_PIN", "SERIAL_BAUD", "RSOUT_BAUD", "RSOUT_MODE",
    "RSIN_MODE", "RSOUT_PACE", "RSIN_TIMEOUT", "SERIAL_DATA", "SERIAL_PARITY",
    "SERIAL_TERMINATOR", "KEYBOARD_CLK_PIN", "KEYBOARD_DTA_PIN", "MOUSE_CLK_PIN", "MOUSE_DTA_PIN",
    "IRIN_PIN", "RC5IN_EXTENDED", "RC5IN_PIN", "SONYIN_PIN", "SDA_PIN", "SCL_PIN", "BUS_DELAYMS",
    "SLOW_BUS", "INTERNAL_BUS", "BUS_SCL", "I2C_SLOW_BUS", "I2C_BUS_SCL", "HBUS_BITRATE",
    "HSDA_PIN", "HSCL_PIN", "FLOAT_DISPLAY_TYPE", "TOUCH_DINPIN", "TOUCH_DOUTPIN", "TOUCH_CLKPIN",
    "TOUCH_CSPIN", "LCD_LINES", "LCD_COMMANDUS", "LCD_DATAUS", "LCD_DATA0_PIN", "LCD_DATA1_PIN",
    "LCD_DATA2_PIN", "LCD_DATA3_PIN", "LCD_DATA4_PIN", "LCD_DATA5_PIN", "LCD_DATA6_PIN",
    "LCD_DATA7_PIN", "LCD_DATA8_PIN", "LCD_DATA9_PIN", "LCD_DATA10_PIN", "LCD_DATA11_PIN",
    "LCD_DATA12_PIN", "LCD_DATA13_PIN", "LCD_DATA14_PIN", "LCD_DATA15_PIN", "LCD_DTPIN",
    "LCD_RSPIN", "LCD_A0PIN", "LCD_CSPIN", "LCD_ENPIN", "LCD_DTPORT", "LCD_RWPIN", "LCD_CS1PIN",
    "LCD_CS2PIN", "LCD_CDPIN", "LCD_CEPIN", "LCD_WRPIN", "LCD_RDPIN", "LCD_RSTPIN",
    "LCD_RAM_SIZE", "LCD_TEXT_HOME_ADDRESS", "LCD_TEXT_PAGES", "LCD_GRAPHIC_PAGES",
    "LCD_INTERFACE", "LCD_TYPE", "INTERNAL_FONT", "FONT_ADDR", "GLCD_CS_INVERT",
    "GLCD_FAST_STROBE", "GLCD_STROBE_DELAY", "GLCD_EXTERNAL_PRINT", "GLCD_READ_DELAY",
    "LCD_X_RES", "LCD_Y_RES", "LCD_FONT_WIDTH", "LCD_FONT_HEIGHT", "KEYPAD_PORT", "BUTTON_DELAY",
    "SHIFT_DELAYUS", "ADIN_TAD", "ADIN_STIME", "ADIN_DELAY", "ADIN_RES", "PULSIN_MAXIMUM",
    "HSERIAL_PARITY", "HSERIAL1_PARITY", "HSERIAL_SPBRG", "HSERIAL_TXSTA", "HSERIAL_RCSTA",
    "HSERIAL_BAUD", "HSERIAL1_BAUD", "HSERIAL_CLEAR", "HSERIAL1_CLEAR", "HRSOUT_PACE",
    "HRSOUT1_PACE", "HSERIAL2_PARITY", "HSERIAL2_SPBRG", "HSERIAL2_TXSTA", "HSERIAL2_RCSTA",
    "HSERIAL2_BAUD", "HSERIAL2_CLEAR", "HRSOUT2_PACE", "HSERIAL3_PARITY", "HSERIAL3_SPBRG",
    "HSERIAL3_BAUD", "HSERIAL3_CLEAR", "HRSOUT3_PACE", "HSERIAL4_PARITY", "HSERIAL4_SPBRG",
    "HSERIAL4_BAUD", "HSERIAL4_CLEAR", "HRSOUT4_PACE", "HRSOUT_PIN", "HRSOUT1_PIN", "HRSIN_PIN",
    "HRSIN1_PIN", "HRSOUT2_PIN", "HRSIN2_PIN", "HRSOUT3_PIN", "HRSIN3_PIN", "HRSOUT4_PIN",
    "HRSIN4_PIN", "CCP1_PIN", "OC1_PIN", "CCP2_PIN", "OC2_PIN", "CCP3_PIN", "OC3_PIN", "CCP4_PIN",
    "OC4_PIN", "CCP5_PIN", "OC5_PIN", "HIGHLOW_TRIS_REVERSE", "HSERIAL_TERMINATOR",
    "HSERIAL1_TERMINATOR", "HSERIAL2_TERMINATOR", "HSERIAL3_TERMINATOR", "HSERIAL4_TERMINATOR",
    "CREATE_COFF", "REMARKS", "JUMP_TO_MAIN",
};
// clang-format on

// The table cells that hold two words for one setting: each pair shares one entry.
const std::vector<std::pair<std::string, std::string>> shared_key_words = {
    {"ICD_REQUIRED", "ICD_REQ"},
    {"REMINDERS", "HINTS"},
    {"HSERIAL_TXSTA", "HSERIAL_RCSTA"},
    {"ADIN_STIME", "ADIN_DELAY"},
    {"GLCD_FAST_STROBE", "GLCD_READ_DELAY"},
    {"HSERIAL_PARITY", "HSERIAL1_PARITY"},
    {"HSERIAL_BAUD", "HSERIAL1_BAUD"},
    {"HSERIAL_CLEAR", "HSERIAL1_CLEAR"},
    {"HRSOUT_PACE", "HRSOUT1_PACE"},
    {"HSERIAL_TERMINATOR", "HSERIAL1_TERMINATOR"},
    {"HRSOUT_PIN", "HRSOUT1_PIN"},
    {"HRSIN_PIN", "HRSIN1_PIN"},
    {"CCP1_PIN", "OC1_PIN"},
    {"CCP2_PIN", "OC2_PIN"},
    {"CCP3_PIN", "OC3_PIN"},
    {"CCP4_PIN", "OC4_PIN"},
    {"CCP5_PIN", "OC5_PIN"},
};

// Linear search, with -1 for a word not in the list. The order check starts from -1 and wants a
// strictly greater position, so an unknown first word fails there too.
int key_list_position(std::string_view word) {
    for (std::size_t i = 0; i < key_words.size(); ++i)
        if (key_words[i] == word) return static_cast<int>(i);
    return -1;
}

} // namespace

// Compares table and list in both directions: each table word must be in the list and each list
// word in the table, in the list's order and without repeats. The lookup function is then tried on
// every word.
TEST(DeclareTable, HoldsTheKeyListInMatchingOrder) {
    // Each pair folds two words into one entry, so 202 words with 17 pairs leave 185 entries. A
    // new key has to change the list and these counts together, and the pair list too if it shares
    // an entry.
    ASSERT_EQ(key_words.size(), 202u);
    ASSERT_EQ(shared_key_words.size(), 202u - 185u);
    EXPECT_EQ(Declare_setting.size(), 185u);

    std::set<std::string> table_words;
    int last_position = -1;
    for (const Declare_entry& e : Declare_setting) {
        // Entries follow the key list by their first word; a second word may stand later.
        const int first = key_list_position(e.keys[0]);
        // The comparison is strict, but gaps are allowed for second words. An entry led by
        // ICD_REQUIRED gives position 9, and ICD_REQ at 10 is passed over when the next entry
        // starts with ACCESS_UPPER_64K at 11.
        EXPECT_GT(first, last_position) << e.keys[0];
        last_position = first;
        for (std::string_view k : e.keys)
            if (!k.empty()) {
                // insert reports false for a word already in the set, so a word held by two
                // entries, or twice by one, is named here. The set comparison below could not show
                // it.
                EXPECT_TRUE(table_words.insert(std::string(k)).second) << k;
            }
    }
    EXPECT_EQ(table_words, std::set<std::string>(key_words.begin(), key_words.end()));

    for (const std::string& w : key_words) {
        const int entry = find_declare_entry(w);
        // This must stop the test rather than just record a failure: -1 cast to an unsigned index
        // would read far outside the table.
        ASSERT_GE(entry, 0) << w;
        const auto& keys = Declare_setting[static_cast<std::size_t>(entry)].keys;
        // Guards against a lookup that settles for part of a word, such as CORE for LIBRARY_CORE,
        // which are separate entries.
        EXPECT_TRUE(keys[0] == w || keys[1] == w) << w;
    }
    for (const auto& [a, b] : shared_key_words)
        EXPECT_EQ(find_declare_entry(a), find_declare_entry(b)) << a << " " << b;
    // A word that is no key gives -1, the value the loops here test for before they index the
    // table.
    EXPECT_EQ(find_declare_entry("declare"), -1);
    EXPECT_EQ(find_declare_entry(""), -1);
}

namespace {

// A fresh program holding one line, with the ports a pin or port value names.
void load_one_line(const std::string& line) {
    load_marked_lines({line});
    add_test_wregs();
    // These are the names valid_value uses in PORTB.3 and LATB. A different port there needs its
    // register added here.
    add_test_register("PORTB", 0x2CA);
    add_test_register("LATB", 0x2CC);
    // The stack address valid_value supplies, 2050, is 0x802 and so lies just above this start of
    // RAM.
    ram_start = 0x800;
    ram_amount = 0x2000;
    max_repeat_count = 0x3FFF;
}

// The line through all four passes, each starting with its pass-start settings.
void run_declare_line() {
    for (int pass = 1; pass <= 4; ++pass) {
        // The flag is new for each pass, so the reset happens inside run_pass, before the first
        // line is compiled. Resetting at every call would wipe what earlier lines of the same pass
        // had declared.
        bool started = false;
        run_pass(pass, [&] {
            if (!started) reset_declare_pass_settings();
            started = true;
            // Takes the leading DECLARE word off the line, so that compile_declare carries on from
            // the key.
            read_word();
            compile_declare(1);
        });
    }
}

// A value every check of the key accepts.
std::string valid_value(const Declare_entry& e, std::string_view key) {
    static const std::map<std::string_view, std::string> special = {
        {"CORE", "33"}, {"ADIN_RES", "12"}, {"STACK_SIZE", "64"}, {"STACK_START_ADDRESS", "2050"},
        {"XTAL", "20"},
    };
    // Looked up by the word itself before its kind is considered, so the other word of a shared
    // entry does not inherit the special value.
    if (const auto it = special.find(key); it != special.end()) return it->second;
    switch (e.value) {
    case Value_kind::sw:
        return "ON";
    case Value_kind::integer:
        return "4";
    case Value_kind::floating:
        return "8.5";
    case Value_kind::pin:
        return "PORTB.3";
    case Value_kind::port:
        return "LATB";
    case Value_kind::word:
        // Needs at least one word in the entry, since front() on an empty list is undefined.
        return std::string(e.words.front().word);
    case Value_kind::item:
        return "ANYTHING";
    case Value_kind::none:
        return "";
    }
    return "";
}

} // namespace

// Compiles a one-line program for each key word and looks at the messages it leaves. A key in the
// map must be refused with that text; any other must give no error.
TEST(DeclareTable, EveryKeyTakesAValidValueOfItsKind) {
    // The refusals by design.
    const std::map<std::string, std::string> expected_error = {
        {"ALL_DIGITAL", "All_Digital is not supported with Korvex24"},
        {"RESERVE_RAM", "RAM can only be reserved on 18F devices"},
        {"PLL_REQ", "PLL_Req declare is not supported in Korvex24"},
        {"GLCD_EXTERNAL_PRINT", "Incompatible LCD type for Extenal Print subroutine"},
    };
    // Goes through words rather than entries, so both spellings of a shared entry are compiled:
    // 202 programs for 185 entries.
    for (const std::string& key : key_words) {
        const int entry = find_declare_entry(key);
        ASSERT_GE(entry, 0) << key;
        const Declare_entry& e = Declare_setting[static_cast<std::size_t>(entry)];
        load_one_line("DECLARE " + key + " = " + valid_value(e, key));
        code_amount = 0x2AC00;
        run_declare_line();

        const auto it = expected_error.find(key);
        if (it == expected_error.end()) {
            for (const std::string& m : message_list)
                EXPECT_EQ(m.find("Error"), std::string::npos) << key << ": " << m;
            // Every flagged key ends the pass marked as declared.
            if (e.repeat != Repeat_rule::taken) {
                // Each pass start clears the flags, so a 1 seen here was set during the fourth
                // pass.
                EXPECT_EQ(declare_flag(entry), 1) << key;
            }
        } else {
            // The line is compiled in four passes, yet the refusal may be reported only once.
            // Stopping here also protects the message_list[0] below when the list is empty.
            ASSERT_EQ(message_list.size(), 1u) << key;
            EXPECT_NE(message_list[0].find(it->second), std::string::npos) << message_list[0];
        }
    }
}

// No reset is called by hand: the defaults must be in place once a program is loaded.
TEST(DeclareDefaults, AProgramWithoutDeclareHasTheDefaults) {
    load_marked_lines({"x"});
    EXPECT_EQ(optimiser_level, 2u);
    EXPECT_EQ(stack_size, 120u);
    EXPECT_EQ(declared_stack_size, 120u);
    EXPECT_EQ(serial_baud, 9600u);
    EXPECT_EQ(rsout_pin.port, "PORTB");
    EXPECT_EQ(rsout_pin.pin, 0);
    EXPECT_EQ(rsin_pin.port, "PORTB");
    EXPECT_EQ(rsin_pin.pin, 1);
    EXPECT_EQ(lcd_type, 0);
    EXPECT_EQ(lcd_lines, 2);
    EXPECT_EQ(lcd_interface, 4);
    EXPECT_EQ(xtal_mhz, 4.0);
    EXPECT_EQ(adin_tad, 0x8000u);
    EXPECT_EQ(keypad_port, "PORTB");
    EXPECT_EQ(hserial_spbrg, 0);
    // Unlike hserial_spbrg, this one is restored at each pass start, as the next test shows.
    EXPECT_EQ(hserial2_spbrg, 32);
    EXPECT_EQ(hserial_terminator, "CR");
    EXPECT_EQ(hrsout_pin.pin, 14);
    EXPECT_EQ(ccp4_pin.pin, 3);
    EXPECT_EQ(max_macro_params, 10);
    EXPECT_EQ(flash_capable, 1);
    EXPECT_EQ(adc_resolution, 10);
    EXPECT_EQ(bootloader, 1);
    EXPECT_EQ(library_core, 1);
    EXPECT_EQ(remarks_enabled, 1);
}

// Every setting is first given a value that is not its default. Each reset is then run alone, so a
// setting it leaves untouched still shows the spoiled value.
TEST(DeclareDefaults, EachMomentRestoresOnlyItsOwnSettings) {
    load_marked_lines({"x"});
    // Compile-start settings.
    serial_baud = 1;
    hserial_spbrg = 7;
    lcd_x_res = 9;
    sda_pin = {"LATC", 9};
    max_macro_params = 3;
    macro_params_enabled = 0;
    // Pass-start settings.
    warnings_enabled = 0;
    watchdog = 1;
    hserial2_spbrg = 7;
    serial_terminator = "CRLF";
    button_delay = 9;
    hserial_clear = 0;
    // Both.
    xin_translate = 1;
    // Device file and driver.
    eeprom_size = 9;
    xtal_mhz = 9.0;
    stack_start = 0x900;
    stack_start_declared = 1;
    // Sets the flag directly, without compiling a DECLARE, so that the check by key name below can
    // show the reset clears it.
    declare_flag(find_declare_entry("SERIAL_BAUD")) = 1;

    reset_declare_pass_settings();
    EXPECT_EQ(warnings_enabled, 1);
    EXPECT_EQ(watchdog, 0);
    EXPECT_EQ(hserial2_spbrg, 32);
    EXPECT_EQ(serial_terminator, "CR");
    EXPECT_EQ(button_delay, 50u);
    EXPECT_EQ(hserial_clear, 1);
    EXPECT_EQ(xin_translate, 0);
    EXPECT_EQ(stack_start_declared, 0);
    EXPECT_FALSE(key_declared_in_pass("SERIAL_BAUD"));
    // Still the spoiled values: these two wait for set_declare_defaults.
    EXPECT_EQ(serial_baud, 1u);
    EXPECT_EQ(hserial_spbrg, 7);

    // Spoiled again because the pass reset has already made it 0. Without this, the later check
    // would pass even if set_declare_defaults ignored the setting.
    xin_translate = 1;
    set_declare_defaults();
    EXPECT_EQ(serial_baud, 9600u);
    EXPECT_EQ(hserial_spbrg, 0);
    EXPECT_EQ(lcd_x_res, 128u);
    EXPECT_EQ(sda_pin.port, "PORTB");
    EXPECT_EQ(sda_pin.pin, 0);
    EXPECT_EQ(max_macro_params, 10);
    EXPECT_EQ(macro_params_enabled, 1);
    EXPECT_EQ(xin_translate, 0);
    // These last three have come through both resets unchanged. For the stack start, only its
    // declared mark was cleared, not the address.
    EXPECT_EQ(eeprom_size, 9u);
    EXPECT_EQ(xtal_mhz, 9.0);
    EXPECT_EQ(stack_start, 0x900u);
}

// Collects the entries whose default belongs to the device file or the driver and compares the
// exact sets, so moving an entry to or from either moment fails the test.
TEST(DeclareDefaults, TheDeviceAndDriverDefaultsAreLeftToTheirOwners) {
    std::set<std::string> device, driver;
    for (const Declare_entry& e : Declare_setting) {
        if (e.default_value.moment == Default_moment::device_file)
            device.insert(std::string(e.keys[0]));
        if (e.default_value.moment == Default_moment::driver) driver.insert(std::string(e.keys[0]));
    }
    // The parentheses around the expected set keep the macro from splitting its arguments at the
    // commas inside the braces.
    EXPECT_EQ(device,
              (std::set<std::string>{"STACK_START_ADDRESS", "AVAILABLE_RAM", "CORE", "ONBOARD_ADC",
                                     "ADC_RESOLUTION", "EEPROM_SIZE", "ONBOARD_UART", "ONBOARD_USB",
                                     "FLASH_CAPABLE", "SPI_AMOUNT"}));
    EXPECT_EQ(driver, (std::set<std::string>{"XTAL", "JUMP_TO_MAIN"}));
}
