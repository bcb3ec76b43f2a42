/*
 * Checks the compiler's keyword table from both sides: its contents as a list, and what the lookup
 * calls return for single words. A lookup returns a code and leaves the class of the word in the
 * shared keyword_class, which the next lookup overwrites. Several words may share one code, and
 * where a word is entered twice the first entry is the one found. The last test ties the named
 * constants to the table, so a change to an entry, a code or a name has to be made in both places.
 */
#include "compiler/scan/Keyword_codes.h"
#include "compiler/scan/Keyword_table.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>

// Pins the make-up of the whole table, so adding, removing or reclassifying a word means updating
// the numbers here. The figures check each other: 383 + 151 + 8 + 184 + 39 = 765 findable words,
// and the two shadowed ones bring the total to 767.
TEST(KeywordTable, HoldsItsEntriesPerClass) {
    // Keyed by class number and counting first entries only, since a repeated word cannot be
    // reached by lookup and would inflate its class.
    std::map<int, int> findable_per_class;
    std::set<std::string> seen;
    // A vector and not a set, so that repeats are kept in table order and a word entered three
    // times would appear twice.
    std::vector<std::string> shadowed;
    // The walk must follow table order, because the first entry of a word is the one that counts
    // as findable.
    for (const Keyword_entry& entry : keyword_table()) {
        // The second member of the result of insert is true when the word was new. For DEC2 the
        // first entry is counted in class 6; the later one gives false and goes to the shadowed
        // list.
        if (seen.insert(entry.word).second)
            ++findable_per_class[entry.keyword_class];
        else
            shadowed.push_back(entry.word);
    }
    // Counts the entries, the shadowed ones included, so it is two more than the number of
    // different words.
    EXPECT_EQ(keyword_table().size(), 767u);
    // Comparing whole maps also catches an entry with an unexpected class: it would add a key, and
    // the maps would differ even if the five known counts were still right.
    EXPECT_EQ(findable_per_class,
              (std::map<int, int>{{0, 383}, {1, 151}, {3, 8}, {6, 184}, {7, 39}}));
    // These two repeats are expected. A new word that happens to repeat an existing one would be
    // unreachable, and it shows up here by name.
    EXPECT_EQ(shadowed, (std::vector<std::string>{"I2CWRITE", "DEC2"}));
    // Runs over the entries themselves and not through lookup, so the codes of shadowed entries
    // are checked as well.
    for (const Keyword_entry& entry : keyword_table()) {
        // Negative codes are ruled out because lookup answers -1 for an unknown word; an entry
        // with that code could not be told from a missing one.
        EXPECT_GE(entry.code, 0) << entry.word;
        // The upper bound is inclusive and is reached: JUMP_TO_MAIN has code 767. That it equals
        // the number of entries does not make codes and positions the same thing, since codes are
        // shared between words.
        EXPECT_LE(entry.code, 767) << entry.word;
    }
}

// Covers shared codes, shadowed words, words with unusual characters and words that must not be
// found.
TEST(KeywordTable, LookupGivesCodeAndClass) {
    struct Case {
        const char* word;
        // The expected return value of the lookup, with -1 for a word that is not in the table.
        int code;
        // The value expected in the shared keyword_class after the lookup; it is -1 when the word
        // is not found, so a miss clears the class of an earlier hit.
        int keyword_class;
    };
    // Words that share a code cannot be told apart by it afterwards: PAUSE and DELAYMS both give
    // 15, and W7, NZ and UDATA all give 223. The match is on the full word and on its case, so
    // "Dim", "DIMX", "DI" and the empty text all miss although DIM is present. Characters such as
    // the dash in "ASM-" and the dollar in "CHR$" are part of the word.
    const Case cases[] = {
        {"DIM", 0, 0},
        {"PAUSE", 15, 0},
        {"DELAYMS", 15, 0},
        {"HINTS", 356, 3},
        {"REMINDERS", 356, 3},
        {"DEC2", 621, 6}, // the first entry wins over the modifier
        {"DEC3", 340, 7},
        {"I2CWRITE", 129, 0},
        {"I2COUT", 500, 0},
        {"W7", 223, 6},
        {"NZ", 223, 6},
        {"UDATA", 223, 6},
        {"SIN", 85, 1},
        {"HEX4", 341, 7},
        {"BYTE", 230, 0},
        {"FLOAT", 234, 0},
        {"STRING", 239, 3},
        {"DOUBLE", 243, 3},
        {"_PP_FRF", 253, 3},
        {"ASM-", 54, 0},
        {"CHR$", 317, 1},
        {"JUMP_TO_MAIN", 767, 0},
        {"GET_KORVEX_VERSION", 530, 7},
        {"TBLWTL", 672, 6},
        {"DSQR", 766, 1},
        {"LCD_DATA15_PIN", 159, 0},
        {"Dim", -1, -1},
        {"DIMX", -1, -1},
        {"", -1, -1},
        {"DI", -1, -1},
    };
    for (const Case& c : cases) {
        // A value that is not expected for any of the cases. Without it, a lookup that failed to
        // set the class could pass by leaving behind the right value from the previous case, as
        // with PAUSE followed by DELAYMS, both class 0.
        keyword_class = 99;
        // Has to run before the class is compared, because the class is a side effect of this
        // call.
        EXPECT_EQ(lookup_keyword(c.word), c.code) << c.word;
        // Checked for misses too, where both the code and the class must be -1.
        EXPECT_EQ(keyword_class, c.keyword_class) << c.word;
    }
}

// Separates two questions about a word: whether it is protected, and whether it is a function.
// Being in the table is not enough for the first, since SIN and HEX4 are both entries and neither
// is protected.
TEST(KeywordTable, ProtectedAndFunctionWords) {
    // By the classes given in the lookup test, these words include class 0 (DIM, BYTE, FLOAT),
    // class 3 (STRING, DOUBLE) and class 6 (W7, NZ, UDATA), so protection is not tied to a single
    // class.
    for (const char* word :
         {"W7", "NZ", "UDATA", "BYTE", "FLOAT", "STRING", "DOUBLE", "DIM", "MOV"})
        EXPECT_TRUE(is_protected_keyword(word)) << word;
    // Three reasons for a no: SIN and LOOKUP are functions of class 1, HEX4 is of class 7, and
    // MYVAR and the lower-case "dim" are not words of the table as they are spelled.
    for (const char* word : {"SIN", "HEX4", "LOOKUP", "MYVAR", "dim"})
        EXPECT_FALSE(is_protected_keyword(word)) << word;
    // LOOKUP is the same word that was refused as protected above; here its class 1 makes it a
    // function.
    EXPECT_TRUE(is_function_keyword("LOOKUP"));
    // The test also leaves the class behind, so a caller can read it without a second lookup. It
    // must be read before the next keyword call replaces it.
    EXPECT_EQ(keyword_class, 1);
    // PRINT is a known word, so a no here does not mean that the word is missing from the table.
    EXPECT_FALSE(is_function_keyword("PRINT"));
    // The class is set on a negative answer as well; a value still at 1 would be left over from
    // LOOKUP.
    EXPECT_EQ(keyword_class, 0);
    EXPECT_FALSE(is_function_keyword("DEC"));
    // Class 7 is not a function class, although it is not the class of PRINT either: the answer is
    // yes for class 1 and no for both 0 and 7.
    EXPECT_EQ(keyword_class, 7);
}

// Each code's name against the word it is named after; every code of the table has one name.
TEST(KeywordTable, CodeNamesMatchTheirWords) {
    // Pairs a constant with the word it stands for. A new constant needs a row in the list below,
    // or the final loop fails for the table entries that use its code.
    struct Named_code {
        // Taken from the named constant and not written as a number, so that renumbering the
        // constant alone makes the comparison with the table fail.
        int code;
        // Spelled out because it cannot always be derived from the constant's name. C++ reserves
        // words such as while, float and xor, so those constants carry a suffix, and a dollar sign
        // is written out, as in chr_string for CHR$.
        const char* word;
    };
    // clang-format off
    const Named_code named_codes[] = {
        {keyword::dim, "DIM"}, {keyword::while_keyword, "WHILE"}, {keyword::if_keyword, "IF"},
        {keyword::repeat, "REPEAT"}, {keyword::return_keyword, "RETURN"},
        {keyword::for_keyword, "FOR"}, {keyword::goto_keyword, "GOTO"},
        {keyword::declare, "DECLARE"}, {keyword::endif, "ENDIF"}, {keyword::else_keyword, "ELSE"},
        {keyword::device, "DEVICE"}, {keyword::wend, "WEND"}, {keyword::symbol, "SYMBOL"},
        {keyword::until, "UNTIL"}, {keyword::delayms, "DELAYMS"}, {keyword::delayus, "DELAYUS"},
        {keyword::high, "HIGH"}, {keyword::low, "LOW"}, {keyword::input, "INPUT"},
        {keyword::output, "OUTPUT"}, {keyword::include, "INCLUDE"}, {keyword::print, "PRINT"},
        {keyword::hrsout, "HRSOUT"}, {keyword::set, "SET"}, {keyword::clear, "CLEAR"},
        {keyword::gosub, "GOSUB"}, {keyword::hrsin, "HRSIN"}, {keyword::to, "TO"},
        {keyword::next, "NEXT"}, {keyword::step, "STEP"}, {keyword::busout, "BUSOUT"},
        {keyword::call, "CALL"}, {keyword::branchl, "BRANCHL"}, {keyword::exit, "EXIT"},
        {keyword::endasm, "ENDASM"}, {keyword::then, "THEN"}, {keyword::eread, "EREAD"},
        {keyword::ewrite, "EWRITE"}, {keyword::cwrite, "CWRITE"}, {keyword::inkey, "INKEY"},
        {keyword::branch, "BRANCH"}, {keyword::let, "LET"}, {keyword::lcdread, "LCDREAD"},
        {keyword::lcdwrite, "LCDWRITE"}, {keyword::lookdown, "LOOKDOWN"},
        {keyword::lookup, "LOOKUP"}, {keyword::lookdownl, "LOOKDOWNL"},
        {keyword::lookupl, "LOOKUPL"}, {keyword::busin, "BUSIN"},
        {keyword::on_interrupt, "ON_INTERRUPT"}, {keyword::org, "ORG"},
        {keyword::asm_keyword, "ASM"}, {keyword::pixel, "PIXEL"}, {keyword::plot, "PLOT"},
        {keyword::dig, "DIG"}, {keyword::pot, "POT"}, {keyword::pulsin, "PULSIN"},
        {keyword::pulsout, "PULSOUT"}, {keyword::pwm, "PWM"}, {keyword::random, "RANDOM"},
        {keyword::rcin, "RCIN"}, {keyword::adin, "ADIN"}, {keyword::rem, "REM"},
        {keyword::edata, "EDATA"}, {keyword::rsin, "RSIN"}, {keyword::rsout, "RSOUT"},
        {keyword::servo, "SERVO"}, {keyword::cread, "CREAD"}, {keyword::cursor, "CURSOR"},
        {keyword::snooze, "SNOOZE"}, {keyword::sleep, "SLEEP"}, {keyword::sound, "SOUND"},
        {keyword::stop, "STOP"}, {keyword::swap, "SWAP"}, {keyword::cdata, "CDATA"},
        {keyword::unplot, "UNPLOT"}, {keyword::cls, "CLS"}, {keyword::counter, "COUNTER"},
        {keyword::inc, "INC"}, {keyword::decrement, "DECREMENT"}, {keyword::sin, "SIN"},
        {keyword::cos, "COS"}, {keyword::endm, "ENDM"}, {keyword::exitm, "EXITM"},
        {keyword::context, "CONTEXT"}, {keyword::hpwm, "HPWM"},
        {keyword::on_low_interrupt, "ON_LOW_INTERRUPT"}, {keyword::local, "LOCAL"},
        {keyword::macro_params, "MACRO_PARAMS"}, {keyword::end, "END"}, {keyword::s_asm, "S_ASM"},
        {keyword::toggle, "TOGGLE"}, {keyword::define, "DEFINE"}, {keyword::serin, "SERIN"},
        {keyword::serout, "SEROUT"}, {keyword::button, "BUTTON"}, {keyword::oread, "OREAD"},
        {keyword::owrite, "OWRITE"}, {keyword::dtmfout, "DTMFOUT"}, {keyword::freqout, "FREQOUT"},
        {keyword::str, "STR"}, {keyword::xin, "XIN"}, {keyword::xout, "XOUT"},
        {keyword::glcd_strobe_delay, "GLCD_STROBE_DELAY"}, {keyword::shin, "SHIN"},
        {keyword::shout, "SHOUT"}, {keyword::abs, "ABS"}, {keyword::ncd, "NCD"},
        {keyword::dcd, "DCD"}, {keyword::sqr, "SQR"}, {keyword::div32, "DIV32"},
        {keyword::bstart, "BSTART"}, {keyword::bstop, "BSTOP"}, {keyword::busack, "BUSACK"},
        {keyword::hbusin, "HBUSIN"}, {keyword::hbusout, "HBUSOUT"}, {keyword::hbstart, "HBSTART"},
        {keyword::hbrestart, "HBRESTART"}, {keyword::hbstop, "HBSTOP"},
        {keyword::hbusack, "HBUSACK"}, {keyword::brestart, "BRESTART"}, {keyword::write, "WRITE"},
        {keyword::i2cwrite, "I2CWRITE"}, {keyword::i2read, "I2READ"},
        {keyword::all_digital, "ALL_DIGITAL"}, {keyword::portb_pullups, "PORTB_PULLUPS"},
        {keyword::set_defaults, "SET_DEFAULTS"}, {keyword::bootloader, "BOOTLOADER"},
        {keyword::library_core, "LIBRARY_CORE"}, {keyword::rsout_pin, "RSOUT_PIN"},
        {keyword::rsin_pin, "RSIN_PIN"}, {keyword::serial_baud, "SERIAL_BAUD"},
        {keyword::rsout_mode, "RSOUT_MODE"}, {keyword::rsin_mode, "RSIN_MODE"},
        {keyword::rsout_pace, "RSOUT_PACE"}, {keyword::rsin_timeout, "RSIN_TIMEOUT"},
        {keyword::serial_data, "SERIAL_DATA"}, {keyword::sda_pin, "SDA_PIN"},
        {keyword::scl_pin, "SCL_PIN"}, {keyword::bus_delayms, "BUS_DELAYMS"},
        {keyword::slow_bus, "SLOW_BUS"}, {keyword::hbus_bitrate, "HBUS_BITRATE"},
        {keyword::hserial_parity, "HSERIAL_PARITY"}, {keyword::hserial_clear, "HSERIAL_CLEAR"},
        {keyword::hserial_spbrg, "HSERIAL_SPBRG"}, {keyword::hserial_txsta, "HSERIAL_TXSTA"},
        {keyword::hserial_rcsta, "HSERIAL_RCSTA"}, {keyword::hserial_baud, "HSERIAL_BAUD"},
        {keyword::internal_bus, "INTERNAL_BUS"}, {keyword::lcd_dtpin, "LCD_DTPIN"},
        {keyword::lcd_rspin, "LCD_RSPIN"}, {keyword::lcd_enpin, "LCD_ENPIN"},
        {keyword::lcd_dtport, "LCD_DTPORT"}, {keyword::lcd_rwpin, "LCD_RWPIN"},
        {keyword::lcd_cs1pin, "LCD_CS1PIN"}, {keyword::lcd_cs2pin, "LCD_CS2PIN"},
        {keyword::lcd_interface, "LCD_INTERFACE"}, {keyword::lcd_lines, "LCD_LINES"},
        {keyword::lcd_type, "LCD_TYPE"}, {keyword::internal_font, "INTERNAL_FONT"},
        {keyword::font_addr, "FONT_ADDR"}, {keyword::glcd_cs_invert, "GLCD_CS_INVERT"},
        {keyword::glcd_fast_strobe, "GLCD_FAST_STROBE"}, {keyword::keypad_port, "KEYPAD_PORT"},
        {keyword::shift_delayus, "SHIFT_DELAYUS"}, {keyword::adin_tad, "ADIN_TAD"},
        {keyword::adin_stime, "ADIN_STIME"}, {keyword::adin_res, "ADIN_RES"},
        {keyword::button_delay, "BUTTON_DELAY"}, {keyword::pulsin_maximum, "PULSIN_MAXIMUM"},
        {keyword::watchdog, "WATCHDOG"}, {keyword::xtal, "XTAL"},
        {keyword::available_ram, "AVAILABLE_RAM"}, {keyword::core, "CORE"},
        {keyword::onboard_adc, "ONBOARD_ADC"}, {keyword::adc_resolution, "ADC_RESOLUTION"},
        {keyword::eeprom_size, "EEPROM_SIZE"}, {keyword::onboard_uart, "ONBOARD_UART"},
        {keyword::onboard_usb, "ONBOARD_USB"}, {keyword::flash_capable, "FLASH_CAPABLE"},
        {keyword::spi_amount, "SPI_AMOUNT"}, {keyword::seed, "SEED"}, {keyword::cerase, "CERASE"},
        {keyword::glcd_read_delay, "GLCD_READ_DELAY"}, {keyword::ldata, "LDATA"},
        {keyword::lread, "LREAD"}, {keyword::sound2, "SOUND2"}, {keyword::res, "RES"},
        {keyword::equ, "EQU"}, {keyword::disable, "DISABLE"}, {keyword::enable, "ENABLE"},
        {keyword::resume, "RESUME"}, {keyword::var, "VAR"}, {keyword::byte, "BYTE"},
        {keyword::word, "WORD"}, {keyword::bit, "BIT"}, {keyword::float_keyword, "FLOAT"},
        {keyword::break_keyword, "BREAK"}, {keyword::continue_keyword, "CONTINUE"},
        {keyword::string, "STRING"}, {keyword::dword, "DWORD"}, {keyword::qword, "QWORD"},
        {keyword::double_keyword, "DOUBLE"}, {keyword::pp_frf, "_PP_FRF"},
        {keyword::hrsin2, "HRSIN2"}, {keyword::hrsout2, "HRSOUT2"}, {keyword::hserout, "HSEROUT"},
        {keyword::hserin, "HSERIN"}, {keyword::usbin, "USBIN"}, {keyword::usbout, "USBOUT"},
        {keyword::usbinit, "USBINIT"}, {keyword::hserial_changebaud, "HSERIAL_CHANGEBAUD"},
        {keyword::hserial2_changebaud, "HSERIAL2_CHANGEBAUD"},
        {keyword::hserial3_changebaud, "HSERIAL3_CHANGEBAUD"},
        {keyword::hserial4_changebaud, "HSERIAL4_CHANGEBAUD"},
        {keyword::create_coff, "CREATE_COFF"}, {keyword::loadbit, "LOADBIT"},
        {keyword::getbit, "GETBIT"}, {keyword::setbit, "SETBIT"}, {keyword::clearbit, "CLEARBIT"},
        {keyword::byte_math, "BYTE_MATH"},
        {keyword::show_system_variables, "SHOW_SYSTEM_VARIABLES"},
        {keyword::icd_required, "ICD_REQUIRED"}, {keyword::rol, "ROL"}, {keyword::ror, "ROR"},
        {keyword::djnz, "DJNZ"}, {keyword::ijnz, "IJNZ"}, {keyword::djz, "DJZ"},
        {keyword::ijz, "IJZ"}, {keyword::djnc, "DJNC"}, {keyword::ijnc, "IJNC"},
        {keyword::djc, "DJC"}, {keyword::ijc, "IJC"}, {keyword::varptr, "VARPTR"},
        {keyword::optimise_bit_test, "OPTIMISE_BIT_TEST"}, {keyword::pll_req, "PLL_REQ"},
        {keyword::debug_req, "DEBUG_REQ"}, {keyword::error, "ERROR"}, {keyword::elseif, "ELSEIF"},
        {keyword::select, "SELECT"}, {keyword::case_keyword, "CASE"},
        {keyword::stack_start_address, "STACK_START_ADDRESS"}, {keyword::endselect, "ENDSELECT"},
        {keyword::reserve_ram, "RESERVE_RAM"}, {keyword::stack_size, "STACK_SIZE"},
        {keyword::push, "PUSH"}, {keyword::pop, "POP"}, {keyword::usbservice, "USBSERVICE"},
        {keyword::prm_1, "PRM_1"}, {keyword::prm_2, "PRM_2"}, {keyword::prm_3, "PRM_3"},
        {keyword::prm_4, "PRM_4"}, {keyword::prm_5, "PRM_5"}, {keyword::prm_6, "PRM_6"},
        {keyword::prm_7, "PRM_7"}, {keyword::prm_8, "PRM_8"}, {keyword::prm_9, "PRM_9"},
        {keyword::prm_10, "PRM_10"}, {keyword::prm_11, "PRM_11"}, {keyword::prm_12, "PRM_12"},
        {keyword::prm_13, "PRM_13"}, {keyword::prm_14, "PRM_14"}, {keyword::prm_15, "PRM_15"},
        {keyword::prm_count, "PRM_COUNT"}, {keyword::val, "VAL"}, {keyword::chr_string, "CHR$"},
        {keyword::strn, "STRN"}, {keyword::float_display_type, "FLOAT_DISPLAY_TYPE"},
        {keyword::show_expression_parts, "SHOW_EXPRESSION_PARTS"}, {keyword::set_bank, "SET_BANK"},
        {keyword::reset_bank, "RESET_BANK"}, {keyword::kesto_sin, "KESTO_SIN"},
        {keyword::kesto_cos, "KESTO_COS"}, {keyword::kesto_sqr, "KESTO_SQR"}, {keyword::log, "LOG"},
        {keyword::log10, "LOG10"}, {keyword::tan, "TAN"}, {keyword::exp, "EXP"},
        {keyword::pow, "POW"}, {keyword::atan, "ATAN"}, {keyword::circle, "CIRCLE"},
        {keyword::line, "LINE"}, {keyword::box, "BOX"}, {keyword::lineto, "LINETO"},
        {keyword::serial_parity, "SERIAL_PARITY"},
        {keyword::small_micro_model, "SMALL_MICRO_MODEL"}, {keyword::dec, "DEC"},
        {keyword::hex, "HEX"}, {keyword::bin, "BIN"}, {keyword::rep, "REP"},
        {keyword::wait, "WAIT"}, {keyword::hserial2_parity, "HSERIAL2_PARITY"},
        {keyword::hserial2_clear, "HSERIAL2_CLEAR"}, {keyword::hserial2_spbrg, "HSERIAL2_SPBRG"},
        {keyword::hserial2_txsta, "HSERIAL2_TXSTA"}, {keyword::hserial2_rcsta, "HSERIAL2_RCSTA"},
        {keyword::hserial2_baud, "HSERIAL2_BAUD"}, {keyword::hserout2, "HSEROUT2"},
        {keyword::hserin2, "HSERIN2"}, {keyword::asin, "ASIN"}, {keyword::acos, "ACOS"},
        {keyword::warnings, "WARNINGS"}, {keyword::reminders, "REMINDERS"},
        {keyword::mid_string, "MID$"}, {keyword::left_string, "LEFT$"},
        {keyword::right_string, "RIGHT$"}, {keyword::len, "LEN"}, {keyword::toupper, "TOUPPER"},
        {keyword::tolower, "TOLOWER"}, {keyword::lcd_x_res, "LCD_X_RES"},
        {keyword::lcd_y_res, "LCD_Y_RES"}, {keyword::lcd_font_width, "LCD_FONT_WIDTH"},
        {keyword::lcd_font_height, "LCD_FONT_HEIGHT"}, {keyword::psv_addressof, "PSV_ADDRESSOF"},
        {keyword::single_page_model, "SINGLE_PAGE_MODEL"},
        {keyword::access_upper_64k, "ACCESS_UPPER_64K"},
        {keyword::auto_context_save, "AUTO_CONTEXT_SAVE"}, {keyword::keyboard_in, "KEYBOARD_IN"},
        {keyword::mouse_in, "MOUSE_IN"}, {keyword::atan2, "ATAN2"}, {keyword::global, "GLOBAL"},
        {keyword::hrsoutln, "HRSOUTLN"}, {keyword::hrsout2ln, "HRSOUT2LN"},
        {keyword::hrsout3ln, "HRSOUT3LN"}, {keyword::hrsout4ln, "HRSOUT4LN"},
        {keyword::rsoutln, "RSOUTLN"}, {keyword::hseroutln, "HSEROUTLN"},
        {keyword::hserout2ln, "HSEROUT2LN"}, {keyword::hserout3ln, "HSEROUT3LN"},
        {keyword::hserout4ln, "HSEROUT4LN"}, {keyword::keyboard_dta_pin, "KEYBOARD_DTA_PIN"},
        {keyword::keyboard_clk_pin, "KEYBOARD_CLK_PIN"}, {keyword::mouse_clk_pin, "MOUSE_CLK_PIN"},
        {keyword::mouse_dta_pin, "MOUSE_DTA_PIN"}, {keyword::unsigned_dwords, "UNSIGNED_DWORDS"},
        {keyword::stack_expand, "STACK_EXPAND"}, {keyword::stack_top, "STACK_TOP"},
        {keyword::irin, "IRIN"}, {keyword::rc5in, "RC5IN"}, {keyword::sonyin, "SONYIN"},
        {keyword::irin_pin, "IRIN_PIN"}, {keyword::rc5in_pin, "RC5IN_PIN"},
        {keyword::sonyin_pin, "SONYIN_PIN"}, {keyword::rc5in_extended, "RC5IN_EXTENDED"},
        {keyword::highlow_tris_reverse, "HIGHLOW_TRIS_REVERSE"},
        {keyword::toshiba_command, "TOSHIBA_COMMAND"}, {keyword::lcd_cdpin, "LCD_CDPIN"},
        {keyword::lcd_cepin, "LCD_CEPIN"}, {keyword::lcd_wrpin, "LCD_WRPIN"},
        {keyword::lcd_rdpin, "LCD_RDPIN"}, {keyword::lcd_rstpin, "LCD_RSTPIN"},
        {keyword::lcd_ram_size, "LCD_RAM_SIZE"},
        {keyword::lcd_text_home_address, "LCD_TEXT_HOME_ADDRESS"},
        {keyword::lcd_text_pages, "LCD_TEXT_PAGES"},
        {keyword::lcd_graphic_pages, "LCD_GRAPHIC_PAGES"}, {keyword::toshiba_udg, "TOSHIBA_UDG"},
        {keyword::fill, "FILL"}, {keyword::serial_terminator, "SERIAL_TERMINATOR"},
        {keyword::hserial1_terminator, "HSERIAL1_TERMINATOR"},
        {keyword::hserial2_terminator, "HSERIAL2_TERMINATOR"},
        {keyword::hserial3_terminator, "HSERIAL3_TERMINATOR"},
        {keyword::hserial4_terminator, "HSERIAL4_TERMINATOR"}, {keyword::getpin, "GETPIN"},
        {keyword::optimiser_level, "OPTIMISER_LEVEL"}, {keyword::busnack, "BUSNACK"},
        {keyword::hbusnack, "HBUSNACK"}, {keyword::delaycs, "DELAYCS"},
        {keyword::hrsout_pin, "HRSOUT_PIN"}, {keyword::hrsin_pin, "HRSIN_PIN"},
        {keyword::hrsout2_pin, "HRSOUT2_PIN"}, {keyword::hrsin2_pin, "HRSIN2_PIN"},
        {keyword::hrsout3_pin, "HRSOUT3_PIN"}, {keyword::hrsin3_pin, "HRSIN3_PIN"},
        {keyword::hrsout4_pin, "HRSOUT4_PIN"}, {keyword::hrsin4_pin, "HRSIN4_PIN"},
        {keyword::hsda_pin, "HSDA_PIN"}, {keyword::hscl_pin, "HSCL_PIN"},
        {keyword::fround, "FROUND"}, {keyword::fabs, "FABS"}, {keyword::hrsout_pace, "HRSOUT_PACE"},
        {keyword::hrsout2_pace, "HRSOUT2_PACE"}, {keyword::hserial3_parity, "HSERIAL3_PARITY"},
        {keyword::hserial3_clear, "HSERIAL3_CLEAR"}, {keyword::hserial3_spbrg, "HSERIAL3_SPBRG"},
        {keyword::hrsout3_pace, "HRSOUT3_PACE"}, {keyword::hserial4_parity, "HSERIAL4_PARITY"},
        {keyword::hserial4_clear, "HSERIAL4_CLEAR"}, {keyword::hserial4_spbrg, "HSERIAL4_SPBRG"},
        {keyword::hserial4_baud, "HSERIAL4_BAUD"}, {keyword::hrsout4_pace, "HRSOUT4_PACE"},
        {keyword::fnearest, "FNEAREST"}, {keyword::modf, "MODF"}, {keyword::dround, "DROUND"},
        {keyword::dabs, "DABS"}, {keyword::lcd_commandus, "LCD_COMMANDUS"},
        {keyword::lcd_dataus, "LCD_DATAUS"},
        {keyword::korvex_start_address, "KORVEX_START_ADDRESS"},
        {keyword::rsout_baud, "RSOUT_BAUD"}, {keyword::float_rounding, "FLOAT_ROUNDING"},
        {keyword::i2cin, "I2CIN"}, {keyword::i2cout, "I2COUT"},
        {keyword::i2c_bus_scl, "I2C_BUS_SCL"}, {keyword::i2c_slow_bus, "I2C_SLOW_BUS"},
        {keyword::fix8_8tofloat, "FIX8_8TOFLOAT"}, {keyword::floattofix8_8, "FLOATTOFIX8_8"},
        {keyword::fix8_8toint, "FIX8_8TOINT"}, {keyword::inttofix8_8, "INTTOFIX8_8"},
        {keyword::fix8_8add, "FIX8_8ADD"}, {keyword::fix8_8sub, "FIX8_8SUB"},
        {keyword::fix8_8mul, "FIX8_8MUL"}, {keyword::fix8_8div, "FIX8_8DIV"},
        {keyword::fix8_8less, "FIX8_8LESS"}, {keyword::fix8_8greater, "FIX8_8GREATER"},
        {keyword::fix8_8lessequal, "FIX8_8LESSEQUAL"},
        {keyword::fix8_8greaterequal, "FIX8_8GREATEREQUAL"},
        {keyword::high_int_sub_start, "HIGH_INT_SUB_START"},
        {keyword::high_int_sub_end, "HIGH_INT_SUB_END"},
        {keyword::low_int_sub_start, "LOW_INT_SUB_START"},
        {keyword::low_int_sub_end, "LOW_INT_SUB_END"}, {keyword::return_var, "RETURN_VAR"},
        {keyword::isin, "ISIN"}, {keyword::icos, "ICOS"}, {keyword::isqr, "ISQR"},
        {keyword::dead_code_remove, "DEAD_CODE_REMOVE"}, {keyword::ccp1_pin, "CCP1_PIN"},
        {keyword::ccp2_pin, "CCP2_PIN"}, {keyword::ccp3_pin, "CCP3_PIN"},
        {keyword::ccp4_pin, "CCP4_PIN"}, {keyword::ccp5_pin, "CCP5_PIN"},
        {keyword::get_korvex_version, "GET_KORVEX_VERSION"},
        {keyword::fix16_8tofloat, "FIX16_8TOFLOAT"}, {keyword::floattofix16_8, "FLOATTOFIX16_8"},
        {keyword::fix16_8toint, "FIX16_8TOINT"}, {keyword::inttofix16_8, "INTTOFIX16_8"},
        {keyword::fix16_8add, "FIX16_8ADD"}, {keyword::fix16_8sub, "FIX16_8SUB"},
        {keyword::fix16_8mul, "FIX16_8MUL"}, {keyword::fix16_8div, "FIX16_8DIV"},
        {keyword::fix16_8less, "FIX16_8LESS"}, {keyword::fix16_8greater, "FIX16_8GREATER"},
        {keyword::fix16_8lessequal, "FIX16_8LESSEQUAL"},
        {keyword::fix16_8greaterequal, "FIX16_8GREATEREQUAL"}, {keyword::sizeof_keyword, "SIZEOF"},
        {keyword::num_wreg, "NUM_WREG"}, {keyword::num_byte, "NUM_BYTE"},
        {keyword::num_word, "NUM_WORD"}, {keyword::num_bit, "NUM_BIT"},
        {keyword::byte_wreg, "BYTE_WREG"}, {keyword::byte_byte, "BYTE_BYTE"},
        {keyword::byte_word, "BYTE_WORD"}, {keyword::byte_bit, "BYTE_BIT"},
        {keyword::word_wreg, "WORD_WREG"}, {keyword::word_byte, "WORD_BYTE"},
        {keyword::word_word, "WORD_WORD"}, {keyword::word_bit, "WORD_BIT"},
        {keyword::bit_wreg, "BIT_WREG"}, {keyword::bit_byte, "BIT_BYTE"},
        {keyword::bit_word, "BIT_WORD"}, {keyword::bit_bit, "BIT_BIT"},
        {keyword::wreg_byte, "WREG_BYTE"}, {keyword::wreg_word, "WREG_WORD"},
        {keyword::wreg_bit, "WREG_BIT"}, {keyword::num_dword, "NUM_DWORD"},
        {keyword::byte_dword, "BYTE_DWORD"}, {keyword::word_dword, "WORD_DWORD"},
        {keyword::bit_dword, "BIT_DWORD"}, {keyword::wreg_dword, "WREG_DWORD"},
        {keyword::dword_wreg, "DWORD_WREG"}, {keyword::dword_byte, "DWORD_BYTE"},
        {keyword::dword_word, "DWORD_WORD"}, {keyword::dword_dword, "DWORD_DWORD"},
        {keyword::dword_bit, "DWORD_BIT"}, {keyword::num_float, "NUM_FLOAT"},
        {keyword::byte_float, "BYTE_FLOAT"}, {keyword::dword_float, "DWORD_FLOAT"},
        {keyword::word_float, "WORD_FLOAT"}, {keyword::bit_float, "BIT_FLOAT"},
        {keyword::wreg_float, "WREG_FLOAT"}, {keyword::float_wreg, "FLOAT_WREG"},
        {keyword::float_byte, "FLOAT_BYTE"}, {keyword::float_word, "FLOAT_WORD"},
        {keyword::float_dword, "FLOAT_DWORD"}, {keyword::float_float, "FLOAT_FLOAT"},
        {keyword::float_bit, "FLOAT_BIT"}, {keyword::num_fsr, "NUM_FSR"},
        {keyword::num_fsr0, "NUM_FSR0"}, {keyword::num_fsr1, "NUM_FSR1"},
        {keyword::num_fsr2, "NUM_FSR2"}, {keyword::label_word, "LABEL_WORD"},
        {keyword::return_wreg, "RETURN_WREG"}, {keyword::return_bit, "RETURN_BIT"},
        {keyword::return_byte, "RETURN_BYTE"}, {keyword::return_word, "RETURN_WORD"},
        {keyword::return_dword, "RETURN_DWORD"}, {keyword::return_float, "RETURN_FLOAT"},
        {keyword::floor, "FLOOR"}, {keyword::ceil, "CEIL"}, {keyword::touch_active, "TOUCH_ACTIVE"},
        {keyword::touch_read, "TOUCH_READ"}, {keyword::touch_hotspot, "TOUCH_HOTSPOT"},
        {keyword::touch_hotspottable, "TOUCH_HOTSPOTTABLE"}, {keyword::cp, "CP"},
        {keyword::cp0, "CP0"}, {keyword::bc, "BC"}, {keyword::rlc, "RLC"}, {keyword::bn, "BN"},
        {keyword::bnc, "BNC"}, {keyword::bnn, "BNN"}, {keyword::bnov, "BNOV"},
        {keyword::bnz, "BNZ"}, {keyword::bov, "BOV"}, {keyword::bra, "BRA"}, {keyword::bz, "BZ"},
        {keyword::mov, "MOV"}, {keyword::inc2, "INC2"}, {keyword::dec2, "DEC2"},
        {keyword::cpseq, "CPSEQ"}, {keyword::cpsgt, "CPSGT"}, {keyword::cpslt, "CPSLT"},
        {keyword::cpsne, "CPSNE"}, {keyword::ior, "IOR"}, {keyword::lnk, "LNK"},
        {keyword::mul, "MUL"}, {keyword::neg, "NEG"}, {keyword::sub, "SUB"},
        {keyword::subb, "SUBB"}, {keyword::subr, "SUBR"}, {keyword::ze, "ZE"}, {keyword::se, "SE"},
        {keyword::xor_keyword, "XOR"}, {keyword::ulnk, "ULNK"}, {keyword::cpb, "CPB"},
        {keyword::nopr, "NOPR"}, {keyword::btst, "BTST"}, {keyword::btsts, "BTSTS"},
        {keyword::com, "COM"}, {keyword::nop, "NOP"}, {keyword::rcall, "RCALL"},
        {keyword::retlw, "RETLW"}, {keyword::disi, "DISI"}, {keyword::div, "DIV"},
        {keyword::exch, "EXCH"}, {keyword::fbcl, "FBCL"}, {keyword::ff1l, "FF1L"},
        {keyword::ff1r, "FF1R"}, {keyword::clr, "CLR"}, {keyword::daw, "DAW"},
        {keyword::add, "ADD"}, {keyword::addc, "ADDC"}, {keyword::asr, "ASR"},
        {keyword::bclr, "BCLR"}, {keyword::bset, "BSET"}, {keyword::bsw, "BSW"},
        {keyword::btsc, "BTSC"}, {keyword::btss, "BTSS"}, {keyword::rlnc, "RLNC"},
        {keyword::clrwdt, "CLRWDT"}, {keyword::rrc, "RRC"}, {keyword::rrnc, "RRNC"},
        {keyword::setm, "SETM"}, {keyword::sl, "SL"}, {keyword::subbr, "SUBBR"},
        {keyword::tblrdh, "TBLRDH"}, {keyword::tblrdl, "TBLRDL"}, {keyword::tblwth, "TBLWTH"},
        {keyword::tblwtl, "TBLWTL"}, {keyword::config, "CONFIG"}, {keyword::remark, "_REMARK_"},
        {keyword::remarks, "REMARKS"}, {keyword::x_ram_area, "X_RAM_AREA"},
        {keyword::y_ram_area, "Y_RAM_AREA"}, {keyword::hrsout3, "HRSOUT3"},
        {keyword::hserout3, "HSEROUT3"}, {keyword::hrsin3, "HRSIN3"}, {keyword::hserin3, "HSERIN3"},
        {keyword::hrsout4, "HRSOUT4"}, {keyword::hserout4, "HSEROUT4"}, {keyword::hrsin4, "HRSIN4"},
        {keyword::hserin4, "HSERIN4"}, {keyword::outreserve1, "OUTRESERVE1"},
        {keyword::outreserve2, "OUTRESERVE2"}, {keyword::outreserve3, "OUTRESERVE3"},
        {keyword::outreserve4, "OUTRESERVE4"}, {keyword::inreserve1, "INRESERVE1"},
        {keyword::inreserve2, "INRESERVE2"}, {keyword::inreserve3, "INRESERVE3"},
        {keyword::inreserve4, "INRESERVE4"}, {keyword::ptr8, "PTR8"}, {keyword::ptr16, "PTR16"},
        {keyword::ptr32, "PTR32"}, {keyword::ptr64, "PTR64"}, {keyword::cptr8, "CPTR8"},
        {keyword::cptr16, "CPTR16"}, {keyword::cptr32, "CPTR32"}, {keyword::cptr64, "CPTR64"},
        {keyword::cread8, "CREAD8"}, {keyword::cread16, "CREAD16"}, {keyword::cread32, "CREAD32"},
        {keyword::cread64, "CREAD64"}, {keyword::creadf, "CREADF"}, {keyword::lread8, "LREAD8"},
        {keyword::lread16, "LREAD16"}, {keyword::lread32, "LREAD32"}, {keyword::lread64, "LREAD64"},
        {keyword::lreadf, "LREADF"}, {keyword::trimleft, "TRIMLEFT"},
        {keyword::trimright, "TRIMRIGHT"}, {keyword::trim, "TRIM"}, {keyword::dnearest, "DNEAREST"},
        {keyword::modd, "MODD"}, {keyword::dsin, "DSIN"}, {keyword::dcos, "DCOS"},
        {keyword::dlog, "DLOG"}, {keyword::dlog10, "DLOG10"}, {keyword::dtan, "DTAN"},
        {keyword::datan, "DATAN"}, {keyword::datan2, "DATAN2"}, {keyword::dasin, "DASIN"},
        {keyword::dacos, "DACOS"}, {keyword::dexp, "DEXP"}, {keyword::dpow, "DPOW"},
        {keyword::dfloor, "DFLOOR"}, {keyword::dceil, "DCEIL"}, {keyword::dsqr, "DSQR"},
        {keyword::jump_to_main, "JUMP_TO_MAIN"},
    };
    // clang-format on
    std::set<int> named;
    // First direction, from names to table. The loop also collects the codes it has seen, and the
    // second loop relies on that set being complete.
    for (const Named_code& named_code : named_codes) {
        // A word that is missing from the table gives -1 and so fails against its constant. For a
        // word entered twice the first entry decides: keyword::dec2 must equal 621, the code that
        // lookup finds for DEC2, and not the code of the shadowed entry.
        EXPECT_EQ(lookup_keyword(named_code.word), named_code.code) << named_code.word;
        // Insert reports false if the code is already there, so two constants with the same value
        // fail here. Words that share a code therefore get one row between them: DELAYMS is listed
        // for code 15, and a second row for PAUSE would be refused.
        EXPECT_TRUE(named.insert(named_code.code).second) << "second name for " << named_code.word;
    }
    // Second direction, from table to names. It compares codes and not words, so PAUSE passes
    // through the row for DELAYMS. Shadowed entries are visited too, and their codes also need a
    // name. Since a set holds a value at most once, a count of 1 simply means that the code was
    // named, and 0 points to an entry whose code has no constant in the list.
    for (const Keyword_entry& entry : keyword_table())
        EXPECT_EQ(named.count(entry.code), 1u) << "no name for the code of " << entry.word;
}
