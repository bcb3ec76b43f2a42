/*
 * Compiles the #ENABLE and #DISABLE statements, with which a program asks for library routines by
 * name or has them left out. Two constant tables map each accepted name to routine labels and side
 * effects; compile_switch_list reads the comma-separated names, finds each in the statement's
 * table and hands the row to enable or disable. enable requests the routines, declares the
 * variables they name and sets whatever else the row asks for. disable sets suppress flags and
 * records switch names in disabled_names, which is_switch_disabled answers from. That set belongs
 * to one pass, so reset_library_switches_pass_state has to run before a new pass reads its
 * directives.
 */
#include "compiler/procedures/Library_routine_switches.h"

#include "compiler/core/Library_routine_table.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/procedures/Uart_baud_settings.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/System_variables.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>

namespace {

using enum Switch_extra;

// The one lcd_type value for which enable also declares _GLCD_INK_ and _GLCD_PAPER_ for the byte
// writer; with another type those two names are left out.
constexpr std::int32_t colour_lcd_type = 5;

// clang-format off
// The #ENABLE names by family; each sets the required flags of its routines.
constexpr Library_switch enable_switches[] = {
    // Integer functions
    {"ICOS", "__icos8_"}, {"ISIN", "__isin8_"},
    {"REVERSE", "_revbits__16"}, {"REVERSE32", "_revbits__32"},
    {"DIG", "_dig__16_"}, {"DIG32", "_dig__32_"},
    {"FIX8_8_MULTIPLY", "fix8__mult"}, {"FIX8_8_DIVIDE", "fix8__div"},
    {"DWORD_UNSIGNED_DIVIDE", "__unsigned__divide32_"},
    {"DWORD_UNSIGNED_MODULUS", "__unsigned__divide32_"},
    {"DWORD_SIGNED_DIVIDE", "__signed__divide32_"}, {"DWORD_SIGNED_MODULUS", "__signed__divide32_"},
    {"ABS", "__abs__8"}, {"ABS32", "__abs__32"},
    {"DCD", "__dcd16__"}, {"DCD32", "__dcd32__"}, {"NCD", "__ncd16__"},
    {"MAX", "ma__x"}, {"MIN", "mi__n"},
    {"SQRL", "__isqr16__"},
    {"RANDOM", "__rand_16_"},
    // Float arithmetic, conversions and functions
    {"FLOAT_ADD", "___addsf3"}, {"FLOAT_ADDITION", "___addsf3"},
    {"FLOAT_SUB", "___subsf3"}, {"FLOAT_SUBTRACT", "___subsf3"},
    {"FLOAT_MULTIPLY", "___mulsf3"}, {"FLOAT_DIVIDE", "___divsf3"},
    {"FLOAT_MODREM", "___modsf3", {}, fp_flags}, {"MODF", "___modff"},
    {"FLOAT_ROUND", "_float__rounding_"},
    {"FLOAT_TO_SDWORD", "___fixsfsi"}, {"FLOAT_TO_DWORD", "___fixunssfsi"},
    {"SDWORD_TO_FLOAT", "___floatsisf"}, {"DWORD_TO_FLOAT", "___floatuisf"},
    {"WORD_TO_FLOAT", "__u16_Float32_"}, {"BYTE_TO_FLOAT", "__u08_Float32_"},
    // The maths texts store their error codes into _FP_FLAGS, or call one that does
    {"FLOAT_SQR", "__sqrtf", {}, fp_flags}, {"FLOAT_SIN", "__sinf", {}, fp_flags},
    {"FLOAT_COS", "__cosf", {}, fp_flags}, {"FLOAT_COSIN", "__sincosf", {}, fp_flags},
    {"FLOAT_TAN", "__tanf", {}, fp_flags}, {"FLOAT_ATAN", "__atanf", {}, fp_flags},
    {"FLOAT_ATAN2", "__atan2f", {}, fp_flags}, {"FLOAT_ASIN", "__asinf", {}, fp_flags},
    {"FLOAT_ACOS", "__acosf", {}, fp_flags}, {"FLOAT_EXP", "__expf", {}, fp_flags},
    {"FLOAT_LOG", "__logf", {}, fp_flags}, {"FLOAT_LOG10", "__log10f", {}, fp_flags},
    {"FLOAT_POW", "__powf", {}, fp_flags},
    {"FLOAT_FLOOR", "__floorf"}, {"FLOAT_CEIL", "__ceilf"}, {"FLOAT_NEAREST", "__nearestf"},
    {"FLOAT_LT", "___ltsf2"}, {"FLOAT_GT", "___gtsf2"}, {"FLOAT_LE", "___lesf2"},
    {"FLOAT_GE", "___gesf2"}, {"FLOAT_EQ", "___eqsf2"}, {"FLOAT_NE", "___nesf2"},
    // Float support routines
    {"FUTILS", "__fPropagateNaN"}, {"FUNPACK", "__funpack"}, {"FUNPACK2", "__funpack2"},
    {"FPACK", "__fpack"}, {"FCHOP", "__fchop"}, {"FLOADEXP", "__ldexpf", {}, fp_flags},
    {"FGENCOMP", "__fcompare"},
    {"FP_DISPLAY", "__out__float"},
    // Double arithmetic, conversions, functions and comparisons
    {"DOUBLE_ADD", "___adddf3"}, {"DOUBLE_ADDITION", "___adddf3"},
    {"DOUBLE_SUB", "___subdf3"}, {"DOUBLE_SUBTRACT", "___subdf3"},
    {"DOUBLE_MULTIPLY", "___muldf3"}, {"DOUBLE_DIVIDE", "___divdf3"},
    {"DOUBLE_MODREM", "___moddf3", {}, fp_flags}, {"DOUBLE_MODD", "__moddf"},
    {"DOUBLE_ROUND", "_double__rounding_"},
    {"DOUBLE_TO_SDWORD", "___fixdfsi"}, {"DOUBLE_TO_DWORD", "___fixunsdfsi"},
    {"SDWORD_TO_DOUBLE", "___floatsidf"}, {"DWORD_TO_DOUBLE", "__u32_Double_"},
    {"WORD_TO_DOUBLE", "__u16_Double_"}, {"BYTE_TO_DOUBLE", "__u08_Double_"},
    // The maths texts store their error codes into _FP_FLAGS, or call one that does
    {"DOUBLE_SQR", "__sqrtl", {}, fp_flags}, {"DOUBLE_SIN", "__sinl", {}, fp_flags},
    {"DOUBLE_COS", "__cosl", {}, fp_flags}, {"DOUBLE_COSIN", "__sincosfl", {}, fp_flags},
    {"DOUBLE_TAN", "__tanl", {}, fp_flags}, {"DOUBLE_ATAN", "__atanl", {}, fp_flags},
    {"DOUBLE_ATAN2", "__atan2l", {}, fp_flags}, {"DOUBLE_ASIN", "__asinl", {}, fp_flags},
    {"DOUBLE_ACOS", "__acosl", {}, fp_flags}, {"DOUBLE_EXP", "__expl", {}, fp_flags},
    {"DOUBLE_LOG", "__logl", {}, fp_flags}, {"DOUBLE_LOG10", "__log10l", {}, fp_flags},
    {"DOUBLE_POW", "__powl", {}, fp_flags},
    {"DOUBLE_FLOOR", "__floorl"}, {"DOUBLE_CEIL", "__ceill"}, {"DOUBLE_NEAREST", "__nearestl"},
    {"DOUBLE_NE", "___nedf2"}, {"DOUBLE_LE", "___eqdf2"},
    // The routines #DISABLE ties these names to
    {"DOUBLE_EQ", "___eqdf2"}, {"DOUBLE_GT", "___gtdf2"}, {"DOUBLE_LT", "___eqdf2"},
    // Character LCD and number output
    {"LCD_CLS", "__gen__cls"}, {"LCD_CURSOR", "__cursor"}, {"PRINT", "__print"},
    {"OUTDEC", "__out__dec16"}, {"OUTSDEC", "__out__sdec16"}, {"OUTBIN", "__out__bin16"},
    {"OUTSBIN", "__out__sbin16"}, {"OUTHEX", "__out__hex16"}, {"OUTSHEX", "__out__shex16"},
    {"OUTDEC32", "__out__dec32"}, {"OUTSDEC32", "__out__sdec32"}, {"OUTBIN32", "__out__bin32"},
    {"OUTSBIN32", "__out__sbin32"}, {"OUTHEX32", "__out__hex32"}, {"OUTSHEX32", "__out__shex32"},
    {"VALDEC", "valdec__32"}, {"VALHEX", "valhex__32"}, {"VALBIN", "valbin__32"},
    // Strings
    {"CSTR", "__code_string__out"}, {"CSTR_STR", "__code_string__to_RAM_string"},
    {"ESTR_STR", "__eeprom_string__to_RAM_string"},
    {"ESTR", "__send__byte_"},
    {"LOAD_M_STRING", "__load_String_from_code_memory"}, {"LEN_M_STRING", "__length__code_memory"},
    {"MID$", "__midstring__RAM"}, {"MIDM$", "__midstring__code_memory"},
    {"LEFTM$", "__leftstring__code_memory"}, {"RIGHT$", "__rightstring__RAM"},
    {"RIGHTM$", "__rightstring__code_memory"},
    {"MTOUPPER", "__toupper__code_memory"}, {"TOUPPER", "__toupper__RAM"},
    {"TOUPPER_SELF", "__toupper__RAM __toupper__self_RAM"},
    {"MTOLOWER", "__tolower__code_memory"}, {"TOLOWER", "__tolower__RAM"},
    {"TOLOWER_SELF", "__tolower__RAM __tolower__self_RAM"},
    // Graphic LCD
    {"GLCD_CLS", "_glcd__cls_"}, {"GLCD_CURSOR", "_glcd__cursor_"},
    {"GLCD_PIXEL", "_glcd__readpixel_"}, {"GLCD_PLOT", "_glcd__plot_"},
    {"GLCD_PUTBYTE", "_Glcd__WriteByte_"}, {"LCDWRITE", "_Glcd__WriteByte_"},
    {"GLCD_GETBYTE", "_Glcd__ReadByte_"},
    {"GLCD_CIRCLE", "_Glcd__Circle_"}, {"GLCD_BOX", "_glcd__square_"},
    {"GLCD_LINE", "_Glcd__Line_"}, {"GLCD_LINETO", "_Glcd__LineTo_"},
    {"GLCD_HELPERS", "__KS0108_hCheckPage_"},
    {"CSTR_LCD", "__glcd__code_string", {}, glcd_byte_writer},
    {"CODE_LCD", "__glcd__code_write", {}, glcd_byte_writer},
    {"CSTR_UDG", "__glcd__code_udg_write", {}, glcd_udg_writer},
    // I2C
    {"BUSOUT", "busout__with_stop"}, {"BUSOUTB", "busout__with_no_start"},
    {"BUSIN", "busin__with_stop"}, {"BUSINB", "busin__no_stop_ack"},
    {"BUSNACK", "busout__send_nack"},
    {"I2CIN", "i2cin__with_stop"}, {"I2COUT", "i2cout__with_stop"},
    {"I2COUTB", "i2cout__with_no_start"},
    {"HBUSOUT", "hbusout__with_no_start __hbusx__wait_for_idle_", {}, hbus_setup},
    {"HBUSIN", "hbusin__no_stop_ack __hbusx__wait_for_idle_", {}, hbus_setup},
    // Serial
    {"RSIN", "__rsin"}, {"RSINTO", "__rsin__to"}, {"RSOUT", "__rsout"},
    {"HRSIN", "__hrsin1"}, {"HRSIN1", "__hrsin1"}, {"HRSINTO", "__hrsin1__to"},
    {"HRSINTO1", "__hrsin1__to"}, {"HRSOUT", "__hrsout1"}, {"HRSOUT1", "__hrsout1"},
    {"HRSIN2", "__hrsin2", {}, uart2}, {"HRSIN2TO", "__hrsin2__to", {}, uart2},
    {"HRSOUT2", "__hrsout2", {}, uart2},
    {"HRSIN3TO", "__hrsin3__to", {}, uart3}, {"HRSOUT3", "__hrsout3", {}, uart3},
    {"HRSIN4TO", "__hrsin4__to", {}, uart4}, {"HRSOUT4", "__hrsout4", {}, uart4},
    // The dispatcher branches to the program's own output and input routines
    {"RESERVEDOUT1", "", {}, reserved_out1}, {"RESERVEDOUT2", "", {}, reserved_out2},
    {"RESERVEDOUT3", "", {}, reserved_out3}, {"RESERVEDOUT4", "", {}, reserved_out4},
    {"RESERVEDIN1", "", {}, reserved_in1}, {"RESERVEDIN2", "", {}, reserved_in2},
    {"RESERVEDIN3", "", {}, reserved_in3}, {"RESERVEDIN4", "", {}, reserved_in4},
    // Pin commands, delays and memories
    {"ADIN", "__read_adc_"}, {"SHIN", "__shiftin__8"}, {"SHOUT", "__shiftout__8"},
    {"SLEEP", "__sleep__"}, {"SNOOZE", "__snooze__"}, {"DELAYMS", "__delay__ms_"},
    {"DELAYUS", "__delay__us_"}, {"DELAYC", "__delay__cycles_"},
    {"OREAD", "__oread_"}, {"OWRITE", "__owrite_"}, {"OWRESET1", "__owreset1_"},
    {"OWRESET2", "__owreset2_"},
    {"PWM", "__pwm_"}, {"HPWM", "__hpwm_"}, {"HPWM", "__hpwm_"},
    {"PULSIN", "__pulsein_"}, {"PULSEIN", "__pulsein_"},
    {"PULSOUT", "__pulseout_"}, {"PULSEOUT", "__pulseout_"},
    // The Sony routine measures its pulses with __pulsein_ through the pin slot.
    {"SONYIN", "__sonyin_ __pulsein_"},
    {"INKEY", "__inkey__"}, {"BUTTON", "__button_"},
    {"RCIN", "__rcin_"}, {"POT", "__pot_"}, {"COUNTER", "__counter_"},
    {"SOUND", "_sound__"}, {"FREQOUT", "__freqout1_"}, {"DTMFOUT", "__dtmfout_"},
    {"EREAD", "__eread16_"}, {"EWRITE", "__ewrite16_"}, {"CWRITE", "__cwrite_"},
    {"CERASE", "__cerase_"},
    {"CONV_BIT", "__convert__pin_to_mask"}, {"LOOKUPL", "__read_RAM__by_address__"},
    // Accepted; no routine answers to them
    {"FIX16_MULTIPLY", ""}, {"FIX16_DIVIDE", ""}, {"NCD32", ""}, {"GLCD_READBYTE", ""},
    {"LCDREAD", ""}, {"GLCD_GETTEXT", ""}, {"GLCD_GETPOS", ""}, {"BSTART", ""}, {"XIN", ""},
    {"XOUT", ""}, {"RC5IN", ""}, {"USBIN", ""}, {"USBOUT", ""}, {"USBPOLL", ""}, {"SOUND2", ""},
    {"CREAD", ""}, {"LREAD", ""}, {"FIN", ""},
};

// The #DISABLE names by family; each sets the suppress flags of its routines.
constexpr Library_switch disable_switches[] = {
    {"ICOS", "__icos8_"}, {"ISIN", "__isin8_"},
    // Float arithmetic, conversions and functions
    {"FLOAT_ADD", "___addsf3"}, {"FLOAT_ADDITION", "___addsf3"},
    {"FLOAT_SUB", "___subsf3"}, {"FLOAT_SUBTRACT", "___subsf3"},
    {"FLOAT_MULTIPLY", "___mulsf3"}, {"FLOAT_DIVIDE", "___divsf3"},
    {"FLOAT_MODREM", "___modsf3"}, {"FLOAT_MODF", "___modff"},
    {"FLOAT_ROUND", "_float__rounding_"},
    {"FLOAT_TO_SDWORD", "___fixsfsi"}, {"FLOAT_TO_DWORD", "___fixunssfsi"},
    {"DWORD_TO_FLOAT", "___floatuisf"},
    {"SDWORD_TO_FLOAT", "___floatsisf"},
    {"WORD_TO_FLOAT", "__u16_Float32_ __s16_Float32_"},
    {"BYTE_TO_FLOAT", "__u08_Float32_ __s08_Float32_"},
    {"FLOAT_TO_DOUBLE", "___extendsfdf2"}, {"DOUBLE_TO_FLOAT", "___truncdfsf2"},
    {"FLOAT_SQR", "__sqrtf"}, {"FLOAT_SIN", "__sinf"}, {"FLOAT_COS", "__cosf"},
    {"FLOAT_COSIN", "__sincosf"}, {"FLOAT_TAN", "__tanf"},
    {"FLOAT_ATAN", "__atanf"}, {"FLOAT_ATAN2", "__atan2f"}, {"FLOAT_ASIN", "__asinf"},
    {"FLOAT_ACOS", "__acosf"},
    {"FLOAT_EXP", "__expf"}, {"FLOAT_LOG", "__logf"}, {"FLOAT_LOG10", "__log10f"},
    {"FLOAT_POW", "__powf"},
    {"FLOAT_FLOOR", "__floorf"}, {"FLOAT_CEIL", "__ceilf"}, {"FLOAT_NEAREST", "__nearestf"},
    {"FLOAT_LT", "___ltsf2"}, {"FLOAT_GT", "___gtsf2"}, {"FLOAT_LE", "___lesf2"},
    {"FLOAT_GE", "___gesf2"}, {"FLOAT_EQ", "___eqsf2"}, {"FLOAT_NE", "___nesf2"},
    {"FLOAT_TO_ASCII", "__out__float"}, {"DOUBLE_TO_ASCII", "__out__double"},
    // Double arithmetic, conversions, functions and comparisons
    {"DOUBLE_ADD", "___adddf3"}, {"DOUBLE_ADDITION", "___adddf3"},
    {"DOUBLE_SUB", "___subdf3"}, {"DOUBLE_SUBTRACT", "___subdf3"},
    {"DOUBLE_MULTIPLY", "___muldf3"}, {"DOUBLE_DIVIDE", "___divdf3"},
    {"DOUBLE_MODREM", "___moddf3 __dmodrem"}, {"DOUBLE_REMAINDER", "__fmodl"}, {"DOUBLE_MODD", "__moddf"},
    {"DOUBLE_ROUND", "_double__rounding_"},
    {"DOUBLE_TO_SDWORD", "___fixdfsi"}, {"DOUBLE_TO_DWORD", "___fixunsdfsi"},
    {"SQWORD_TO_DOUBLE", "___floatdidf"}, {"QWORD_TO_DOUBLE", "___floatundidf"},
    {"SDWORD_TO_DOUBLE", "___floatsidf"}, {"DWORD_TO_DOUBLE", "__u32_Double_"},
    {"SWORD_TO_DOUBLE", "__s16_Double_"}, {"WORD_TO_DOUBLE", "__u16_Double_"},
    {"SBYTE_TO_DOUBLE", "__s08_Double_"}, {"BYTE_TO_DOUBLE", "__u08_Double_"},
    {"DOUBLE_SQR", "__sqrtl"}, {"DOUBLE_SIN", "__sinl"}, {"DOUBLE_COS", "__cosl"},
    // The sine and cosine entries run into __sincosfl, which is written whenever required.
    {"DOUBLE_COSIN", ""}, {"DOUBLE_TAN", "__tanl"},
    {"DOUBLE_ATAN", "__atanl"}, {"DOUBLE_ATAN2", "__atan2l"}, {"DOUBLE_ASIN", "__asinl"},
    {"DOUBLE_ACOS", "__acosl"},
    {"DOUBLE_EXP", "__expl"}, {"DOUBLE_LOG", "__logl"}, {"DOUBLE_LOG10", "__log10l"},
    {"DOUBLE_POW", "__powl"},
    {"DOUBLE_FLOOR", "__floorl"}, {"DOUBLE_CEIL", "__ceill"}, {"DOUBLE_NEAREST", "__nearestl"},
    {"DOUBLE_LT", "___eqdf2"}, {"DOUBLE_LE", "___eqdf2"}, {"DOUBLE_EQ", "___eqdf2"},
    {"DOUBLE_GT", "___gtdf2"}, {"DOUBLE_GE", "___gtdf2"}, {"DOUBLE_NE", "___nedf2"},
    // Number conversions
    {"BIN_TO_ASCII",
     "__out__bin8 __out__bin16 __out__bin32 __out__sbin8 __out__sbin16 __out__sbin32"},
    {"HEX_TO_ASCII",
     "__out__hex8 __out__hex16 __out__hex32 __out__shex8 __out__shex16 __out__shex32"},
    {"DEC_TO_ASCII",
     "__out__dec8 __out__dec16 __out__dec32 __out__sdec8 __out__sdec16 __out__sdec32"},
    {"ASCII_TO_BIN", "__in__binary_ __in__binary_32"},
    {"ASCII_TO_HEX", "__in__hex_ __in__hex_32"},
    {"ASCII_TO_DEC", "__in__decimal_ __in__decimal_32"},
    // Character and graphic LCD
    {"LCD_CLS", "__gen__cls"}, {"LCD_CURSOR", "__cursor"}, {"CURSOR", "__lcd__const_cursor"},
    {"PRINT", "__print"},
    {"GLCD_CLS", "_glcd__cls_"}, {"GLCD_CURSOR", "_glcd__cursor_"},
    {"GLCD_PIXEL", "_glcd__readpixel_"}, {"GLCD_PLOT", "_glcd__plot_"},
    {"GLCD_WRITE", "_Glcd__WriteByte_"}, {"GLCD_READ", "_Glcd__ReadByte_"},
    {"GLCD_CIRCLE", "_Glcd__Circle_"}, {"GLCD_BOX", "_glcd__square_"},
    {"GLCD_LINE", "_Glcd__Line_"}, {"GLCD_LINETO", "_Glcd__LineTo_"},
    {"GLCD_LOW_LEVEL", "__KS0108_hCheckPage_"},
    {"GLCD_READTEXT", "", "GLCD_READTEXT"},
    {"GLCD_ALL",
     "_glcd__cls_ _glcd__cursor_ _glcd__readpixel_ _glcd__plot_ _Glcd__WriteByte_ "
     "_Glcd__ReadByte_ _Glcd__Circle_ _glcd__square_ _Glcd__Line_ _Glcd__LineTo_ "
     "__KS0108_hCheckPage_ __print",
     "GLCD_READTEXT"},
    // I2C
    {"BUSOUT", "busout__with_stop"}, {"BUSOUTB", "busout__with_no_start"},
    {"BUSIN", "busin__with_stop"}, {"BUSINB", "busin__no_stop_ack"},
    {"BUSNACK", "busout__send_nack"},
    {"I2COUT", "i2cout__with_stop"}, {"I2CIN", "i2cin__with_stop"},
    {"HBUSOUT", "hbusout__with_no_start"}, {"HBUSIN", "hbusin__no_stop_ack"},
    {"HBUS_ALL", "hbusout__with_no_start hbusin__no_stop_ack __hbusx__wait_for_idle_"},
    // Serial
    {"RSIN", "__rsin"}, {"RSINTO", "__rsin__to"}, {"RSOUT", "__rsout"},
    {"HRSIN", "__hrsin1"}, {"HRSIN1", "__hrsin1"}, {"HSERIN", "__hrsin1"},
    {"HRSINTO", "__hrsin1__to"}, {"HRSIN1TO", "__hrsin1__to"},
    {"HRSOUT", "__hrsout1"}, {"HRSOUT1", "__hrsout1"}, {"HSEROUT", "__hrsout1"},
    {"HRSIN2", "__hrsin2"}, {"HSERIN2", "__hrsin2"}, {"HRSIN2TO", "__hrsin2__to"},
    {"HRSOUT2", "__hrsout2"}, {"HSEROUT2", "__hrsout2"},
    {"HRSIN3", "__hrsin3"}, {"HSERIN3", "__hrsin3"}, {"HRSIN3TO", "__hrsin3__to"},
    {"HRSOUT3", "__hrsout3"}, {"HSEROUT3", "__hrsout3"},
    {"HRSIN4", "__hrsin4"}, {"HSERIN4", "__hrsin4"}, {"HRSIN4TO", "__hrsin4__to"},
    {"HRSOUT4", "__hrsout4"}, {"HSEROUT4", "__hrsout4"},
    {"HRSIN_RCREG_READ", "", "HRSIN_RCREG_READ"}, {"HRSIN1_RCREG_READ", "", "HRSIN1_RCREG_READ"},
    {"HRSIN2_RCREG_READ", "", "HRSIN2_RCREG_READ"}, {"HRSIN3_RCREG_READ", "", "HRSIN3_RCREG_READ"},
    {"HRSIN4_RCREG_READ", "", "HRSIN4_RCREG_READ"},
    // The bit delay both share is written whenever a tail that calls it is written.
    {"SERIN", "__serin_ __serin_timeout_ __serin_flow_ __serin_flow_timeout_ __serin_getbyte_"},
    {"SEROUT",
     "__serout_ __serout_flow_ __serout_flow_timeout_ __serout_putbyte_ __serout_getflow_"},
    // Pin commands, delays and memories
    {"ADIN", "__read_adc_"}, {"SHIN", "__shiftin__8"}, {"SHOUT", "__shiftout__8"},
    {"SLEEP", "__sleep__"}, {"SNOOZE", "__snooze__"}, {"DELAYMS", "__delay__ms_"},
    {"DELAYUS", "__delay__us_"}, {"DELAYC", "__delay__cycles_"},
    {"RCIN", "__rcin_"}, {"POT", "__pot_"}, {"COUNTER", "__counter_"},
    {"OREAD", "__oread_"}, {"OWRITE", "__owrite_"}, {"OWRESET", "__owreset1_ __owreset2_"},
    {"PWM", "__pwm_"}, {"HPWM", "__hpwm_"}, {"HPWM", "__hpwm_"},
    {"PULSIN", "__pulsein_"}, {"PULSEIN", "__pulsein_"},
    {"PULSOUT", "__pulseout_"}, {"PULSEOUT", "__pulseout_"},
    {"SONYIN", "__sonyin_"}, {"INKEY", "__inkey__"}, {"BUTTON", "__button_"},
    {"RANDOM", "__rand_16_"},
    {"SOUND", "_sound__"}, {"FREQOUT", "__freqout1_"}, {"DTMFOUT", "__dtmfout_"},
    {"EREAD", "__eread16_"}, {"EWRITE", "__ewrite16_"}, {"CWRITE", "__cwrite_"},
    {"CERASE", "__cerase_"},
    {"CSTR", "__code_string__out"}, {"CSTR_RAM", "__code_string__to_RAM_string"},
    {"ESTR_RAM", "__eeprom_string__to_RAM_string"},
    // Accepted; no routine of the library tests their flags
    {"WORD_MULTIPLY", "", "WORD_MULTIPLY"}, {"WORD_DIVIDE", "", "WORD_DIVIDE"},
    {"FLOAT_REMAINDER", "", "FLOAT_REMAINDER"}, {"DOUBLE_TO_SQWORD", "", "DOUBLE_TO_SQWORD"},
    {"DOUBLE_TO_QWORD", "", "DOUBLE_TO_QWORD"}, {"ASCII_TO_FLOAT", "", "ASCII_TO_FLOAT"},
    {"ASCII_TO_DOUBLE", "", "ASCII_TO_DOUBLE"},
    {"USBIN", "", "USBIN"}, {"USBOUT", "", "USBOUT"}, {"USBPOLL", "", "USBPOLL"},
    {"USB_LIBRARY", "", "USB_LIBRARY"}, {"USB_ALL", "", "USBIN USBOUT USBPOLL USB_LIBRARY"},
    {"BSTART", "", "BSTART"}, {"XIN", "", "XIN"}, {"XOUT", "", "XOUT"},
    {"SOUND2", "", "SOUND2"}, {"ESTR", "", "ESTR"}, {"CREAD", "", "CREAD"},
    {"RC5IN", "", "RC5IN"},
};
// clang-format on

// The names #DISABLE recorded in this pass.
std::set<std::string, std::less<>> disabled_names;

// Calls take for every blank-separated word of the list.
template <typename Take> void for_each_word(std::string_view list, Take take) {
    // Works on a view, so each turn cuts the front off the list without copying text. The words
    // handed to take point into the caller's string, here literals in the constant tables, and are
    // not null-terminated at the word's end.
    while (!list.empty()) {
        // With "A B" the first turn finds the blank at 1, takes "A" and drops two characters; the
        // second finds no blank and takes "B".
        const std::size_t blank = list.find(' ');
        const std::string_view word = list.substr(0, blank);
        // Two blanks in a row, or one at the front, give an empty word, which is skipped and not
        // passed on as a name.
        if (!word.empty()) take(word);
        // This must come before the cut below: npos + 1 wraps to 0, so nothing would be removed
        // and the last word would be taken again without end.
        if (blank == std::string_view::npos) break;
        list.remove_prefix(blank + 1);
    }
}

// Turns a label from disable_switches into the index of its routine flags. A negative index means
// the table and the library disagree about a label, which is an error in the compiler itself and
// not in the user's program, so it throws instead of reporting a diagnostic.
std::size_t routine_block(std::string_view label) {
    const int index = library_routine_index(label);
    if (index < 0) throw std::logic_error("Unknown library routine: " + std::string(label));
    return static_cast<std::size_t>(index);
}

// The variables a routine's text names that only the commands calling it declare: a routine
// enabled alone declares them itself, or the program would not link.
struct Routine_variables {
    // A single label, compared as a whole; a routine list with several labels is split before it
    // is looked up here.
    std::string_view label;
    std::string_view variables; // blank-separated
};

// Shared by the rows that need just these two names. The rows for __button_, _sound__, the shift
// routines and named_pin_bus spell the same names out among others, so a change here does not
// reach them.
constexpr std::string_view pin_slot = "PRTA1 PINM1";
// For the i2cin and i2cout routines: BPF and GPR, as the busin and busout rows have, and two pin
// pairs besides. The busin and busout rows do without the pairs.
constexpr std::string_view named_pin_bus = "BPF GPR PRTA1 PINM1 PRTA2 PINM2";

// A label without a row declares nothing, and a misspelt one here simply never matches, with no
// error raised. When a routine's text starts to name another variable of this kind, its row has to
// name it too.
constexpr Routine_variables routine_variables[] = {
    {"__rand_16_", "PP__RND"},
    {"__out__float", "PP0"},
    {"__gen__cls", "__OSM BPF"},
    {"__print", "__OSM BPF"},
    {"valdec__32", "__ISM"},
    {"valhex__32", "__ISM"},
    {"valbin__32", "__ISM"},
    {"__rsout", "__OSM"},
    {"__hrsin1__to", "PRTA1"},
    {"__hrsin2__to", "PRTA1"},
    {"__hrsin3__to", "PRTA1"},
    {"__hrsin4__to", "PRTA1"},
    {"__shiftin__8", "GPR PRTA1 PINM1 PRTA2 PINM2"},
    {"__shiftout__8", "GPR PRTA1 PINM1 PRTA2 PINM2"},
    {"__oread_", pin_slot},
    {"__owrite_", pin_slot},
    {"__owreset1_", pin_slot},
    {"__owreset2_", pin_slot},
    {"__pwm_", pin_slot},
    {"__pulsein_", pin_slot},
    {"__pulseout_", pin_slot},
    {"__sonyin_", pin_slot},
    {"__rcin_", pin_slot},
    {"__pot_", pin_slot},
    {"__counter_", pin_slot},
    {"__freqout1_", pin_slot},
    {"__dtmfout_", pin_slot},
    {"__button_", "PRTA1 PINM1 PP0 PP1"},
    {"_sound__", "PRTA1 PINM1 PP__RND"},
    {"busout__with_stop", "BPF GPR"},
    {"busout__with_no_start", "BPF GPR"},
    {"busin__with_stop", "BPF GPR"},
    {"busin__no_stop_ack", "BPF GPR"},
    {"i2cin__with_stop", named_pin_bus},
    {"i2cout__with_stop", named_pin_bus},
    {"i2cout__with_no_start", named_pin_bus},
    {"hbusout__with_no_start", "BPF GPR PP4"},
    {"hbusin__no_stop_ack", "BPF GPR PP4"},
};

// Declares what one routine needs beyond its own text. It is called once per requested label, so a
// switch with several routines gets the variables of each of them.
void declare_routine_variables(std::string_view label) {
    // The search does not stop at the first match, so a label given two rows would have the
    // variables of both declared.
    for (const Routine_variables& row : routine_variables)
        if (row.label == label)
            for_each_word(row.variables, [](std::string_view name) {
                // The view covers one word in the middle of a longer literal, so a string of
                // exactly that word is built for the call.
                declare_system_variable(std::string(name));
            });
}

// Applies one #ENABLE row in three steps: the check for a missing UART, the request of each
// routine with its variables, and then the extra. A row with no routines and no extra is accepted
// and changes nothing. The UART check comes first so that an absent UART leaves no routine
// requested and no variable declared; the name is then passed over without a diagnostic. The
// number is worked out from the enumerator's distance to uart2: uart3 gives 2 + 1 = 3. This relies
// on uart2, uart3 and uart4 standing next to each other in that order in Switch_extra.
void enable(const Library_switch& entry) {
    // A UART the device lacks has no registers for its routines to name.
    if (entry.extra >= uart2 && entry.extra <= uart4 &&
        !device_has_uart(2 + static_cast<int>(entry.extra) - static_cast<int>(uart2)))
        return;
    // For SONYIN this runs twice, for __sonyin_ and for __pulsein_. Both rows hold the pin slot,
    // so PRTA1 and PINM1 are declared twice; the declaring call has to accept a name it has
    // already seen.
    for_each_word(entry.routines, [](std::string_view label) {
        // Requests go by label, and the variables are looked up under the same label, so its
        // spelling must agree between enable_switches and routine_variables.
        request_library_routine(label);
        declare_routine_variables(label);
    });
    // Handles what a list of labels cannot express. There is no default branch, so a compiler that
    // warns about unhandled enumerators can point out a new Switch_extra value that was not added
    // here.
    switch (entry.extra) {
    case none:
        break;
    case hbus_setup:
        // HBUSOUT and HBUSIN both lead here, so either one alone is enough to set the flag, and
        // naming both changes nothing further.
        hbus_in_use = 1;
        break;
    case reserved_out1:
    case reserved_out2:
    case reserved_out3:
    case reserved_out4:
        // The enumerator's distance from reserved_out1 is the index: reserved_out1 gives 0 and
        // reserved_out3 gives 2. The four values must therefore stay consecutive; at() throws if a
        // reordering carries the index out of range, instead of writing elsewhere. The rows that
        // lead here have no routines, so this flag is their whole effect.
        reserved_output_branch.at(static_cast<std::size_t>(entry.extra) -
                                  static_cast<std::size_t>(reserved_out1)) = 1;
        break;
    case reserved_in1:
    case reserved_in2:
    case reserved_in3:
    case reserved_in4:
        // Worked out as for the outputs but counted from reserved_in1, so reserved_in4 sets
        // element 3.
        reserved_input_branch.at(static_cast<std::size_t>(entry.extra) -
                                 static_cast<std::size_t>(reserved_in1)) = 1;
        break;
    // Nothing is left to do for these: their part was the device check at the top, which has
    // passed by the time control gets here.
    case uart2:
    case uart3:
    case uart4:
        break;
    // Carried by the rows whose routines store error codes, directly or through another routine.
    // Without the declaration here, a program that enables such a routine but uses no command that
    // declares _FP_FLAGS would have no storage for it.
    case fp_flags:
        // The library part is written after placement, too late to declare it there.
        declare_system_variable("_FP_FLAGS");
        break;
    // Reached from CSTR_LCD and CODE_LCD, whose routines hand their bytes to the graphic byte
    // writer. Neither routine has a row in routine_variables, so all their variables come from
    // this branch.
    case glcd_byte_writer:
        // What a graphic command declares before it writes a byte.
        declare_system_variable("BPF");
        // The position pair is declared whatever the LCD type is; only the colours depend on it.
        declare_system_variable("_GLCD_XPOS");
        declare_system_variable("_GLCD_YPOS");
        // lcd_type is looked at when the directive is compiled, so the result depends on the type
        // in force at that point and not on one declared further down.
        if (lcd_type == colour_lcd_type) {
            declare_system_variable("_GLCD_INK_");
            declare_system_variable("_GLCD_PAPER_");
        }
        // Two request symbols are defined here: the helpers, which the other graphic writer asks
        // for as well, and the byte writer, which is particular to this branch.
        define_request_symbol(request_symbol_name("GLCD_HELPERS"));
        define_request_symbol(request_symbol_name("GLCD_WRITEBYTE"));
        break;
    case glcd_udg_writer:
        // What TOSHIBA_UDG declares: the include text's set-up flag and its data writer.
        declare_system_variable("BPF");
        // This writer asks for the same helpers but for GLCD_UDG in place of GLCD_WRITEBYTE, and
        // it declares no position or colour variables.
        define_request_symbol(request_symbol_name("GLCD_HELPERS"));
        define_request_symbol(request_symbol_name("GLCD_UDG"));
        break;
    }
}

// Applies one #DISABLE row. It does not take back a request made by enable: the suppress flag is
// separate from the required flag, and both can be set for the same routine. A row may fill either
// list, both or neither. GLCD_ALL, for example, sets twelve suppress flags and records
// GLCD_READTEXT.
void disable(const Library_switch& entry) {
    for_each_word(entry.routines, [](std::string_view label) {
        // Setting the flag again has no further effect, so overlapping names such as GLCD_CLS and
        // GLCD_ALL can both appear in a program, in either order.
        routine_suppress_flag.at(routine_block(label)) = 1;
    });
    // What is recorded are the row's switch_names, not the name the user wrote. USB_ALL records
    // USBIN, USBOUT, USBPOLL and USB_LIBRARY but not USB_ALL itself. The set keeps one copy of a
    // repeated name.
    for_each_word(entry.switch_names, [](std::string_view name) { disabled_names.emplace(name); });
}

// Returns the row for a name, or null when the table has none. The pointer leads into a constant
// table with static storage, so it stays valid and the caller does not own it.
const Library_switch* find_switch(std::span<const Library_switch> table, const std::string& name) {
    // A plain search from the front: rows need no sorting, and the first of two rows with the same
    // name is the one used. The comparison is exact, letter case included, so item_text must be in
    // the upper case of the tables.
    const auto found = std::find_if(table.begin(), table.end(), [&](const Library_switch& entry) {
        return entry.name == name;
    });
    return found == table.end() ? nullptr : &*found;
}

// The list after the statement word: each name's effect until the list ends or a fault stops
// it. A list that ends with a comma at the line end is complete.
void compile_switch_list(std::span<const Library_switch> table,
                         void (*apply)(const Library_switch&)) {
    // Tells whether the last turn stepped over the character after a name, and so whether scan_pos
    // has to go back by one at the end.
    bool took_terminator = false;
    for (;;) {
        // Cleared on every turn, because the turn before stepped over its comma. If the next name
        // is unknown, the loop then leaves without moving back over text that the earlier turn had
        // finished with.
        took_terminator = false;
        // Leaves the next name in item_text. No row has an empty name, so a statement that yields
        // no word is reported like an unknown name.
        read_word();
        const Library_switch* entry = find_switch(table, item_text);
        if (!entry) {
            // The message quotes the name as the source spells it, while the search used
            // item_text. Names before the faulty one keep their effect, and those after it are not
            // read.
            report_error_text_pass3(error_code::text,
                                    item_text_as_written +
                                        " is an unrecognised library subroutine name");
            break;
        }
        // The effect comes before the separator is checked, so in a list that breaks off for a
        // missing comma the name just read has still been applied.
        apply(*entry);
        // A blank comes back only for the blanks that end the line.
        const char c = skip_blanks();
        // False when the line ends right after the name: there is then no character to step over
        // and none to give back.
        took_terminator = scan_pos < line_length;
        if (took_terminator) ++scan_pos;
        // A comma goes on to the next name, and a statement end closes the list. Another character
        // directly after a name means the comma is missing; it was stepped over, so the step back
        // below returns it to the statement loop.
        if (c != ',' && c != ' ' && !is_statement_end_char(c)) {
            report_error_pass3(error_code::comma_missing);
            break;
        }
        // Goes round again only for a comma with text behind it. For a line ending in "PRINT," the
        // comma is stepped over, scan_pos equals line_length and the loop stops without trying to
        // read an empty name.
        if (c != ',' || scan_pos >= line_length) break;
    }
    // The statement loop sees the character that ended the list.
    if (took_terminator) --scan_pos;
}

} // namespace

// A view of the table itself, not a copy. It stays valid for the whole run and shows the same rows
// compile_enable_directive searches, in the same order.
std::span<const Library_switch> enable_switch_table() {
    return enable_switches;
}

// The #DISABLE counterpart, kept apart because the two statements accept different names:
// HEX_TO_ASCII, for example, stands only here, and ICOS in both.
std::span<const Library_switch> disable_switch_table() {
    return disable_switches;
}

// Expects the statement word to have been read already, with scan_pos at the first name. Table and
// action are passed as a pair and must belong together, since enable ignores switch_names and
// disable ignores the extra.
void compile_enable_directive() {
    compile_switch_list(enable_switches, enable);
}

// Same reading and same diagnostics as #ENABLE; only the table and the action differ.
void compile_disable_directive() {
    compile_switch_list(disable_switches, disable);
}

// Answers for names listed in some row's switch_names, such as HRSIN_RCREG_READ. A name whose row
// carries only routines, such as FLOAT_ADD, gives false even after #DISABLE, because its effect
// lies in routine_suppress_flag. The answer also depends on the moment: it is true only after the
// directive has been compiled in the current pass.
bool is_switch_disabled(std::string_view name) {
    // The set's std::less<> comparator lets a string_view be looked up directly, with no temporary
    // string built for each query.
    return disabled_names.find(name) != disabled_names.end();
}

// Without this, a name recorded in one pass would already count as disabled in the next, before
// its directive is reached, and code above the directive could come out differently from pass to
// pass.
void reset_library_switches_pass_state() {
    // Only the recorded names are dropped here; the routine flags, the reserved branches and
    // hbus_in_use, which enable and disable also write, are not touched.
    disabled_names.clear();
}
