/*
 * Turns a word of the source language into a numeric code and a class, using one fixed table
 * reached through a hash index that is built from it on the first lookup. lookup_keyword returns
 * the code and leaves the class in the shared variable keyword_class, so the class must be read
 * before another lookup replaces it. The two yes-or-no tests run such a lookup themselves and
 * judge the class it left, which means they overwrite that variable too. The whole table can also
 * be handed out in its own order, without touching the index or the class.
 */
#include "compiler/scan/Keyword_table.h"

#include "platform/Text_list.h"

#include <string>
#include <unordered_map>

// Second result of the latest lookup: the class column of the matching entry, or -1 after a word
// that was not found. The starting 0 is also a real class, the one "DIM" and "WHILE" carry, so the
// value says nothing until a lookup has run. Code that needs the class across further lookups has
// to copy it first.
int keyword_class = 0;

namespace {

// The language's words: (word, code, class), searched in this order, first match wins.
// "I2CWRITE" and "DEC2" occur twice; their second entries are never reached.
// clang-format off
const Keyword_entry keyword_entries[] = {
    {"DIM", 0, 0}, {"WHILE", 1, 0}, {"IF", 2, 0}, {"REPEAT", 3, 0}, {"RETURN", 4, 0}, {"FOR", 5, 0},
    {"GOTO", 6, 0}, {"DECLARE", 7, 0}, {"ENDIF", 9, 0}, {"ELSE", 10, 0}, {"DEVICE", 11, 0},
    {"WEND", 12, 0}, {"SYMBOL", 13, 0}, {"UNTIL", 14, 0}, {"DELAYMS", 15, 0}, {"PAUSE", 15, 0},
    {"DELAYUS", 16, 0}, {"PAUSEUS", 16, 0}, {"HIGH", 17, 0}, {"INPUT", 19, 0}, {"OUTPUT", 20, 0},
    {"INCLUDE", 21, 0}, {"PRINT", 22, 0}, {"LCDOUT", 22, 0}, {"HRSOUT", 23, 0}, {"HRSOUT1", 23, 0},
    {"SET", 24, 0}, {"CLEAR", 25, 0}, {"GOSUB", 26, 0}, {"TO", 28, 0}, {"NEXT", 29, 0},
    {"STEP", 30, 0}, {"BUSOUT", 31, 0}, {"CALL", 32, 0}, {"BRANCHL", 33, 0}, {"EXIT", 34, 0},
    {"ENDASM", 35, 0}, {"THEN", 36, 0}, {"EWRITE", 38, 0}, {"CWRITE", 39, 0}, {"BRANCH", 41, 0},
    {"LET", 42, 0}, {"LCDWRITE", 44, 0}, {"ON_INTERRUPT", 51, 0}, {"ON_HARDWARE_INTERRUPT", 51, 0},
    {"ON_HARD_INTERRUPT", 51, 0}, {"ON_SOFTWARE_INTERRUPT", 51, 0}, {"ON_SOFT_INTERRUPT", 51, 0},
    {"ORG", 53, 0}, {"ASM", 54, 0}, {"ASM-", 54, 0}, {"PLOT", 56, 0}, {"PULSOUT", 61, 0},
    {"PULSEOUT", 61, 0}, {"PWM", 62, 0}, {"REM", 66, 0}, {"EDATA", 67, 0}, {"RSOUT", 69, 0},
    {"DEBUG", 69, 0}, {"SERVO", 70, 0}, {"CURSOR", 72, 0}, {"SNOOZE", 74, 0}, {"NAP", 74, 0},
    {"SLEEP", 75, 0}, {"SOUND", 76, 0}, {"STOP", 77, 0}, {"SWAP", 78, 0}, {"CDATA", 79, 0},
    {"UNPLOT", 80, 0}, {"CLS", 81, 0}, {"INC", 83, 0}, {"INCREMENT", 83, 0}, {"DECREMENT", 84, 0},
    {"ENDM", 87, 0}, {"EXITM", 88, 0}, {"CONTEXT", 89, 0}, {"HPWM", 90, 0},
    {"ON_LOW_INTERRUPT", 91, 0}, {"LOCAL", 92, 0}, {"MACRO_PARAMS", 93, 0}, {"END", 94, 0},
    {"S_ASM", 95, 0}, {"TOGGLE", 96, 0}, {"DEFINE", 97, 0}, {"SERIN", 98, 0}, {"SERIN2", 98, 0},
    {"SEROUT", 99, 0}, {"SEROUT2", 99, 0}, {"BUTTON", 100, 0}, {"OWRITE", 102, 0},
    {"OWOUT", 102, 0}, {"DTMFOUT", 103, 0}, {"FREQOUT", 104, 0}, {"STR", 105, 0}, {"XIN", 106, 0},
    {"XOUT", 107, 0}, {"GLCD_STROBE_DELAY", 108, 0}, {"SHOUT", 110, 0}, {"SHIFTOUT", 110, 0},
    {"BSTART", 118, 0}, {"BSTOP", 119, 0}, {"BUSACK", 120, 0}, {"HBUSOUT", 122, 0},
    {"HBSTART", 123, 0}, {"HBRESTART", 124, 0}, {"HBSTOP", 125, 0}, {"HBUSACK", 126, 0},
    {"BRESTART", 127, 0}, {"WRITE", 128, 0}, {"I2CWRITE", 129, 0}, {"I2READ", 130, 0},
    {"ALL_DIGITAL", 131, 0}, {"PORTB_PULLUPS", 132, 0}, {"SET_DEFAULTS", 133, 0},
    {"BOOTLOADER", 134, 0}, {"LIBRARY_CORE", 135, 0}, {"RSOUT_PIN", 136, 0}, {"RSIN_PIN", 137, 0},
    {"SERIAL_BAUD", 138, 0}, {"RSOUT_MODE", 139, 0}, {"RSIN_MODE", 140, 0}, {"RSOUT_PACE", 141, 0},
    {"RSIN_TIMEOUT", 142, 0}, {"SERIAL_DATA", 143, 0}, {"SDA_PIN", 144, 0}, {"SCL_PIN", 145, 0},
    {"BUS_DELAYMS", 146, 0}, {"SLOW_BUS", 147, 0}, {"HBUS_BITRATE", 148, 0},
    {"HSERIAL_PARITY", 149, 0}, {"HSERIAL1_PARITY", 149, 0}, {"HSERIAL_CLEAR", 150, 0},
    {"HSERIAL1_CLEAR", 150, 0}, {"HSERIAL_SPBRG", 151, 0}, {"HSERIAL1_SPBRG", 151, 0},
    {"HSERIAL_TXSTA", 152, 0}, {"HSERIAL1_TXSTA", 152, 0}, {"HSERIAL_RCSTA", 153, 0},
    {"HSERIAL1_RCSTA", 153, 0}, {"HSERIAL_BAUD", 154, 0}, {"HSERIAL1_BAUD", 154, 0},
    {"INTERNAL_BUS", 155, 0}, {"BUS_SCL", 155, 0}, {"LCD_DTPIN", 156, 0}, {"LCD_RSPIN", 157, 0},
    {"LCD_A0PIN", 157, 0}, {"LCD_CSPIN", 157, 0}, {"LCD_ENPIN", 158, 0}, {"LCD_DTPORT", 159, 0},
    {"LCD_DATA0_PIN", 159, 0}, {"LCD_DATA1_PIN", 159, 0}, {"LCD_DATA2_PIN", 159, 0},
    {"LCD_DATA3_PIN", 159, 0}, {"LCD_DATA4_PIN", 159, 0}, {"LCD_DATA5_PIN", 159, 0},
    {"LCD_DATA6_PIN", 159, 0}, {"LCD_DATA7_PIN", 159, 0}, {"LCD_DATA8_PIN", 159, 0},
    {"LCD_DATA9_PIN", 159, 0}, {"LCD_DATA10_PIN", 159, 0}, {"LCD_DATA11_PIN", 159, 0},
    {"LCD_DATA12_PIN", 159, 0}, {"LCD_DATA13_PIN", 159, 0}, {"LCD_DATA14_PIN", 159, 0},
    {"LCD_DATA15_PIN", 159, 0}, {"LCD_RWPIN", 160, 0}, {"LCD_CS1PIN", 161, 0},
    {"LCD_CS2PIN", 162, 0}, {"LCD_INTERFACE", 163, 0}, {"LCD_LINES", 164, 0}, {"LCD_TYPE", 165, 0},
    {"INTERNAL_FONT", 166, 0}, {"FONT_ADDR", 167, 0}, {"GLCD_CS_INVERT", 168, 0},
    {"GLCD_FAST_STROBE", 169, 0}, {"KEYPAD_PORT", 170, 0}, {"SHIFT_DELAYUS", 171, 0},
    {"ADIN_TAD", 172, 0}, {"ADIN_STIME", 173, 0}, {"ADIN_DELAY", 173, 0}, {"ADIN_RES", 174, 0},
    {"BUTTON_DELAY", 175, 0}, {"PULSIN_MAXIMUM", 176, 0}, {"WATCHDOG", 177, 0}, {"XTAL", 178, 0},
    {"AVAILABLE_RAM", 188, 0}, {"CORE", 189, 0}, {"ONBOARD_ADC", 190, 0},
    {"ADC_RESOLUTION", 191, 0}, {"EEPROM_SIZE", 192, 0}, {"ONBOARD_UART", 194, 0},
    {"ONBOARD_USB", 195, 0}, {"FLASH_CAPABLE", 196, 0}, {"SPI_AMOUNT", 197, 0}, {"SEED", 199, 0},
    {"CERASE", 200, 0}, {"GLCD_READ_DELAY", 201, 0}, {"LDATA", 202, 0}, {"SOUND2", 204, 0},
    {"DISABLE", 225, 0}, {"ENABLE", 226, 0}, {"RESUME", 227, 0}, {"VAR", 229, 0}, {"BYTE", 230, 0},
    {"WORD", 231, 0}, {"BIT", 232, 0}, {"FLOAT", 234, 0}, {"BREAK", 237, 0}, {"CONTINUE", 238, 0},
    {"HRSOUT2", 256, 0}, {"HSEROUT", 257, 0}, {"HSEROUT1", 257, 0}, {"HSERIN", 258, 0},
    {"HSERIN1", 258, 0}, {"USBIN", 259, 0}, {"USBOUT", 260, 0}, {"USBINIT", 261, 0},
    {"HSERIAL_CHANGEBAUD", 262, 0}, {"HSERIAL1_CHANGEBAUD", 262, 0},
    {"HSERIAL2_CHANGEBAUD", 263, 0}, {"HSERIAL3_CHANGEBAUD", 264, 0},
    {"HSERIAL4_CHANGEBAUD", 265, 0}, {"CREATE_COFF", 266, 0}, {"LOADBIT", 268, 0},
    {"SETBIT", 270, 0}, {"CLEARBIT", 271, 0}, {"BYTE_MATH", 272, 0},
    {"SHOW_SYSTEM_VARIABLES", 273, 0}, {"ICD_REQUIRED", 274, 0}, {"ICD_REQ", 274, 0},
    {"OPTIMISE_BIT_TEST", 286, 0}, {"PLL_REQ", 287, 0}, {"DEBUG_REQ", 288, 0}, {"ELSEIF", 290, 0},
    {"SELECT", 291, 0}, {"CASE", 292, 0}, {"STACK_START_ADDRESS", 293, 0}, {"ENDSELECT", 294, 0},
    {"RESERVE_RAM", 295, 0}, {"STACK_SIZE", 296, 0}, {"PUSH", 297, 0}, {"POP", 298, 0},
    {"USBSERVICE", 299, 0}, {"USBPOLL", 299, 0}, {"STRN", 318, 0}, {"FLOAT_DISPLAY_TYPE", 319, 0},
    {"SHOW_EXPRESSION_PARTS", 320, 0}, {"SET_BANK", 322, 0}, {"RESET_BANK", 323, 0},
    {"CIRCLE", 334, 0}, {"LINE", 335, 0}, {"BOX", 336, 0}, {"LINETO", 337, 0},
    {"SERIAL_PARITY", 338, 0}, {"SMALL_MICRO_MODEL", 339, 0}, {"HSERIAL2_PARITY", 345, 0},
    {"HSERIAL2_CLEAR", 346, 0}, {"HSERIAL2_SPBRG", 347, 0}, {"HSERIAL2_TXSTA", 348, 0},
    {"HSERIAL2_RCSTA", 349, 0}, {"HSERIAL2_BAUD", 350, 0}, {"HSEROUT2", 351, 0},
    {"HSERIN2", 352, 0}, {"LCD_X_RES", 364, 0}, {"LCD_Y_RES", 365, 0}, {"LCD_FONT_WIDTH", 366, 0},
    {"LCD_FONT_HEIGHT", 367, 0}, {"SINGLE_PAGE_MODEL", 371, 0}, {"ACCESS_UPPER_64K", 372, 0},
    {"GLOBAL", 377, 0}, {"HRSOUTLN", 378, 0}, {"HRSOUT1LN", 378, 0}, {"HRSOUT2LN", 379, 0},
    {"HRSOUT3LN", 380, 0}, {"HRSOUT4LN", 381, 0}, {"RSOUTLN", 382, 0}, {"HSEROUTLN", 383, 0},
    {"HSEROUT1LN", 383, 0}, {"HSEROUT2LN", 384, 0}, {"HSEROUT3LN", 385, 0}, {"HSEROUT4LN", 386, 0},
    {"KEYBOARD_DTA_PIN", 387, 0}, {"KEYBOARD_CLK_PIN", 388, 0}, {"MOUSE_CLK_PIN", 389, 0},
    {"MOUSE_DTA_PIN", 390, 0}, {"UNSIGNED_DWORDS", 391, 0}, {"STACK_EXPAND", 396, 0},
    {"STACK_TOP", 397, 0}, {"IRIN_PIN", 402, 0}, {"RC5IN_PIN", 403, 0}, {"SONYIN_PIN", 404, 0},
    {"RC5IN_EXTENDED", 405, 0}, {"HIGHLOW_TRIS_REVERSE", 406, 0}, {"TOSHIBA_COMMAND", 407, 0},
    {"LCD_CDPIN", 408, 0}, {"LCD_CEPIN", 409, 0}, {"LCD_WRPIN", 410, 0}, {"LCD_RDPIN", 411, 0},
    {"LCD_RSTPIN", 412, 0}, {"LCD_RAM_SIZE", 413, 0}, {"LCD_TEXT_HOME_ADDRESS", 414, 0},
    {"LCD_TEXT_PAGES", 415, 0}, {"LCD_GRAPHIC_PAGES", 416, 0}, {"TOSHIBA_UDG", 417, 0},
    {"SERIAL_TERMINATOR", 419, 0}, {"HSERIAL1_TERMINATOR", 420, 0}, {"HSERIAL_TERMINATOR", 420, 0},
    {"HSERIAL2_TERMINATOR", 421, 0}, {"HSERIAL3_TERMINATOR", 422, 0},
    {"HSERIAL4_TERMINATOR", 423, 0}, {"OPTIMISER_LEVEL", 429, 0}, {"BUSNACK", 433, 0},
    {"HBUSNACK", 434, 0}, {"DELAYCS", 435, 0}, {"HRSOUT_PIN", 436, 0}, {"HRSOUT1_PIN", 436, 0},
    {"HRSIN_PIN", 437, 0}, {"HRSIN1_PIN", 437, 0}, {"HRSOUT2_PIN", 438, 0}, {"HRSIN2_PIN", 439, 0},
    {"HRSOUT3_PIN", 440, 0}, {"HRSIN3_PIN", 441, 0}, {"HRSOUT4_PIN", 442, 0},
    {"HRSIN4_PIN", 443, 0}, {"HSDA_PIN", 444, 0}, {"HSCL_PIN", 445, 0}, {"HRSOUT_PACE", 448, 0},
    {"HRSOUT1_PACE", 448, 0}, {"HRSOUT2_PACE", 449, 0}, {"HSERIAL3_PARITY", 450, 0},
    {"HSERIAL3_CLEAR", 451, 0}, {"HSERIAL3_SPBRG", 452, 0}, {"HSERIAL3_BAUD", 452, 0},
    {"HRSOUT3_PACE", 454, 0}, {"HSERIAL4_PARITY", 455, 0}, {"HSERIAL4_CLEAR", 456, 0},
    {"HSERIAL4_SPBRG", 457, 0}, {"HSERIAL4_BAUD", 458, 0}, {"HRSOUT4_PACE", 459, 0},
    {"LCD_COMMANDUS", 493, 0}, {"LCD_DATAUS", 494, 0}, {"KORVEX_START_ADDRESS", 495, 0},
    {"KORVEX24_START_ADDRESS", 495, 0}, {"RSOUT_BAUD", 496, 0}, {"FLOAT_ROUNDING", 498, 0},
    {"I2CIN", 499, 0}, {"I2CREAD", 499, 0}, {"I2COUT", 500, 0}, {"I2C_BUS_SCL", 501, 0},
    {"I2C_SLOW_BUS", 502, 0}, {"HIGH_INT_SUB_START", 515, 0}, {"INT_SUB_START", 515, 0},
    {"HIGH_INT_SUB_END", 516, 0}, {"INT_SUB_END", 516, 0}, {"LOW_INT_SUB_START", 517, 0},
    {"LOW_INT_SUB_END", 518, 0}, {"DEAD_CODE_REMOVE", 523, 0}, {"CCP1_PIN", 525, 0},
    {"OC1_PIN", 525, 0}, {"CCP2_PIN", 526, 0}, {"OC2_PIN", 526, 0}, {"CCP3_PIN", 527, 0},
    {"OC3_PIN", 527, 0}, {"CCP4_PIN", 528, 0}, {"OC4_PIN", 528, 0}, {"CCP5_PIN", 529, 0},
    {"OC5_PIN", 529, 0}, {"CONFIG", 685, 0}, {"_REMARK_", 686, 0}, {"REMARKS", 687, 0},
    {"X_RAM_AREA", 690, 0}, {"Y_RAM_AREA", 691, 0}, {"HRSOUT3", 694, 0}, {"HSEROUT3", 695, 0},
    {"HSERIN3", 697, 0}, {"HRSOUT4", 698, 0}, {"HSEROUT4", 699, 0}, {"HSERIN4", 701, 0},
    {"OUTRESERVE1", 713, 0}, {"OUTRESERVE2", 714, 0}, {"OUTRESERVE3", 715, 0},
    {"OUTRESERVE4", 716, 0}, {"JUMP_TO_MAIN", 767, 0}, {"LOW", 18, 1}, {"HRSIN", 27, 1},
    {"HRSIN1", 27, 1}, {"EREAD", 37, 1}, {"INKEY", 40, 1}, {"LCDREAD", 43, 1}, {"LOOKDOWN", 45, 1},
    {"LOOKUP", 46, 1}, {"LOOKDOWNL", 47, 1}, {"LOOKUPL", 48, 1}, {"BUSIN", 49, 1}, {"PIXEL", 55, 1},
    {"DIG", 57, 1}, {"POT", 58, 1}, {"PULSIN", 60, 1}, {"PULSEIN", 60, 1}, {"RANDOM", 63, 1},
    {"RCIN", 64, 1}, {"RCTIME", 64, 1}, {"ADIN", 65, 1}, {"ADCIN", 65, 1}, {"RSIN", 68, 1},
    {"DEBUGIN", 68, 1}, {"CREAD", 71, 1}, {"COUNTER", 82, 1}, {"COUNT", 82, 1}, {"SIN", 85, 1},
    {"COS", 86, 1}, {"OREAD", 101, 1}, {"OWIN", 101, 1}, {"SHIN", 109, 1}, {"SHIFTIN", 109, 1},
    {"ABS", 111, 1}, {"NCD", 112, 1}, {"DCD", 113, 1}, {"SQR", 114, 1}, {"DIV32", 117, 1},
    {"HBUSIN", 121, 1}, {"LREAD", 203, 1}, {"HRSIN2", 255, 1}, {"GETBIT", 269, 1},
    {"VARPTR", 285, 1}, {"ADDRESSOF", 285, 1}, {"VAL", 316, 1}, {"CHR$", 317, 1}, {"STR$", 317, 1},
    {"LOG", 328, 1}, {"LOG10", 329, 1}, {"TAN", 330, 1}, {"EXP", 331, 1}, {"POW", 332, 1},
    {"ATAN", 333, 1}, {"ASIN", 353, 1}, {"ACOS", 354, 1}, {"MID$", 357, 1}, {"LEFT$", 358, 1},
    {"RIGHT$", 359, 1}, {"LEN", 360, 1}, {"TOUPPER", 362, 1}, {"TOLOWER", 363, 1},
    {"PSV_ADDRESSOF", 368, 1}, {"KEYBOARD_IN", 374, 1}, {"MOUSE_IN", 375, 1}, {"ATAN2", 376, 1},
    {"IRIN", 399, 1}, {"RC5IN", 400, 1}, {"SONYIN", 401, 1}, {"GETPIN", 424, 1}, {"FROUND", 446, 1},
    {"FABS", 447, 1}, {"FNEAREST", 460, 1}, {"MODF", 462, 1}, {"DROUND", 463, 1}, {"DABS", 464, 1},
    {"FIX8_8TOFLOAT", 503, 1}, {"FLOATTOFIX8_8", 504, 1}, {"FIX8_8TOINT", 505, 1},
    {"INTTOFIX8_8", 506, 1}, {"FIX8_8ADD", 507, 1}, {"FIX8_8SUB", 508, 1}, {"FIX8_8MUL", 509, 1},
    {"FIX8_8DIV", 510, 1}, {"FIX8_8LESS", 511, 1}, {"FIX8_8GREATER", 512, 1},
    {"FIX8_8LESSEQUAL", 513, 1}, {"FIX8_8GREATEREQUAL", 514, 1}, {"ISIN", 520, 1}, {"ICOS", 521, 1},
    {"ISQR", 522, 1}, {"FIX16_8TOFLOAT", 531, 1}, {"FLOATTOFIX16_8", 532, 1},
    {"FIX16_8TOINT", 533, 1}, {"INTTOFIX16_8", 534, 1}, {"FIX16_8ADD", 535, 1},
    {"FIX16_8SUB", 536, 1}, {"FIX16_8MUL", 537, 1}, {"FIX16_8DIV", 538, 1}, {"FIX16_8LESS", 539, 1},
    {"FIX16_8GREATER", 540, 1}, {"FIX16_8LESSEQUAL", 541, 1}, {"FIX16_8GREATEREQUAL", 542, 1},
    {"SIZEOF", 543, 1}, {"FLOOR", 597, 1}, {"CEIL", 598, 1}, {"TOUCH_ACTIVE", 599, 1},
    {"TOUCH_READ", 600, 1}, {"TOUCH_HOTSPOT", 601, 1}, {"TOUCH_HOTSPOTTABLE", 602, 1},
    {"HRSIN3", 696, 1}, {"HRSIN4", 700, 1}, {"INRESERVE1", 717, 1}, {"INRESERVE2", 718, 1},
    {"INRESERVE3", 719, 1}, {"INRESERVE4", 720, 1}, {"PTR8", 722, 1}, {"PTR16", 724, 1},
    {"PTR32", 726, 1}, {"PTR64", 728, 1}, {"CPTR8", 729, 1}, {"CPTR16", 730, 1}, {"CPTR32", 731, 1},
    {"CPTR64", 732, 1}, {"CREAD8", 733, 1}, {"CREAD16", 734, 1}, {"CREAD32", 735, 1},
    {"CREAD64", 736, 1}, {"CREADF", 737, 1}, {"LREAD8", 738, 1}, {"LREAD16", 739, 1},
    {"LREAD32", 740, 1}, {"LREAD64", 741, 1}, {"LREADF", 742, 1}, {"TRIMLEFT", 743, 1},
    {"TRIMRIGHT", 744, 1}, {"TRIM", 745, 1}, {"DNEAREST", 750, 1}, {"MODD", 752, 1},
    {"DSIN", 753, 1}, {"DCOS", 754, 1}, {"DLOG", 755, 1}, {"DLOG10", 756, 1}, {"DTAN", 757, 1},
    {"DATAN", 758, 1}, {"DATAN2", 759, 1}, {"DASIN", 760, 1}, {"DACOS", 761, 1}, {"DEXP", 762, 1},
    {"DPOW", 763, 1}, {"DFLOOR", 764, 1}, {"DCEIL", 765, 1}, {"DSQR", 766, 1}, {"STRING", 239, 3},
    {"DWORD", 241, 3}, {"QWORD", 242, 3}, {"DOUBLE", 243, 3}, {"_PP_FRF", 253, 3},
    {"WARNINGS", 355, 3}, {"REMINDERS", 356, 3}, {"HINTS", 356, 3}, {"RES", 223, 6}, {"LT", 223, 6},
    {"GT", 223, 6}, {"LE", 223, 6}, {"NOV", 223, 6}, {"NC", 223, 6}, {"NZ", 223, 6}, {"NN", 223, 6},
    {"GEU", 223, 6}, {"LTU", 223, 6}, {"GTU", 223, 6}, {"LEU", 223, 6}, {"OA", 223, 6},
    {"SA", 223, 6}, {"SB", 223, 6}, {"W0", 223, 6}, {"W1", 223, 6}, {"W2", 223, 6}, {"W3", 223, 6},
    {"W4", 223, 6}, {"W5", 223, 6}, {"W6", 223, 6}, {"W7", 223, 6}, {"W8", 223, 6}, {"W9", 223, 6},
    {"W10", 223, 6}, {"W11", 223, 6}, {"W12", 223, 6}, {"W13", 223, 6}, {"W14", 223, 6},
    {"W15", 223, 6}, {"UDATA", 223, 6}, {"EQU", 224, 6}, {"ROL", 275, 6}, {"ROR", 276, 6},
    {"DJNZ", 277, 6}, {"IJNZ", 278, 6}, {"DJZ", 279, 6}, {"IJZ", 280, 6}, {"DJNC", 281, 6},
    {"IJNC", 282, 6}, {"DJC", 283, 6}, {"IJC", 284, 6}, {"ERROR", 289, 6}, {"PRM_1", 300, 6},
    {"PRM_2", 301, 6}, {"PRM_3", 302, 6}, {"PRM_4", 303, 6}, {"PRM_5", 304, 6}, {"PRM_6", 305, 6},
    {"PRM_7", 306, 6}, {"PRM_8", 307, 6}, {"PRM_9", 308, 6}, {"PRM_10", 309, 6}, {"PRM_11", 310, 6},
    {"PRM_12", 311, 6}, {"PRM_13", 312, 6}, {"PRM_14", 313, 6}, {"PRM_15", 314, 6},
    {"PRM_COUNT", 315, 6}, {"KESTO_SIN", 325, 6}, {"KESTO_COS", 326, 6}, {"KESTO_SQR", 327, 6},
    {"AUTO_CONTEXT_SAVE", 373, 6}, {"FILL", 418, 6}, {"RETURN_VAR", 519, 6},
    {"RETURN_TYPE", 519, 6}, {"NUM_WREG", 544, 6}, {"NUM_BYTE", 545, 6}, {"NUM_WORD", 546, 6},
    {"NUM_BIT", 547, 6}, {"BYTE_WREG", 548, 6}, {"BYTE_BYTE", 549, 6}, {"BYTE_WORD", 550, 6},
    {"BYTE_BIT", 551, 6}, {"WORD_WREG", 552, 6}, {"WORD_BYTE", 553, 6}, {"WORD_WORD", 554, 6},
    {"WORD_BIT", 555, 6}, {"BIT_WREG", 556, 6}, {"BIT_BYTE", 557, 6}, {"BIT_WORD", 558, 6},
    {"BIT_BIT", 559, 6}, {"WREG_BYTE", 560, 6}, {"WREG_WORD", 561, 6}, {"WREG_BIT", 562, 6},
    {"NUM_DWORD", 563, 6}, {"BYTE_DWORD", 564, 6}, {"WORD_DWORD", 565, 6}, {"BIT_DWORD", 566, 6},
    {"WREG_DWORD", 567, 6}, {"DWORD_WREG", 568, 6}, {"DWORD_BYTE", 569, 6}, {"DWORD_WORD", 570, 6},
    {"DWORD_DWORD", 571, 6}, {"DWORD_BIT", 572, 6}, {"NUM_FLOAT", 573, 6}, {"BYTE_FLOAT", 574, 6},
    {"DWORD_FLOAT", 575, 6}, {"WORD_FLOAT", 576, 6}, {"BIT_FLOAT", 577, 6}, {"WREG_FLOAT", 578, 6},
    {"FLOAT_WREG", 579, 6}, {"FLOAT_BYTE", 580, 6}, {"FLOAT_WORD", 581, 6}, {"FLOAT_DWORD", 582, 6},
    {"FLOAT_FLOAT", 583, 6}, {"FLOAT_BIT", 584, 6}, {"NUM_FSR", 585, 6}, {"NUM_FSR0", 586, 6},
    {"NUM_FSR1", 587, 6}, {"NUM_FSR2", 588, 6}, {"LABEL_WORD", 589, 6}, {"RETURN_WREG", 590, 6},
    {"RETURN_BIT", 591, 6}, {"RETURN_BYTE", 592, 6}, {"RETURN_WORD", 593, 6},
    {"RETURN_DWORD", 594, 6}, {"RETURN_FLOAT", 595, 6}, {"CP", 603, 6}, {"CP0", 604, 6},
    {"BC", 605, 6}, {"RLC", 606, 6}, {"BN", 607, 6}, {"BNC", 608, 6}, {"BNN", 609, 6},
    {"BNOV", 610, 6}, {"BNZ", 611, 6}, {"BOV", 612, 6}, {"BRA", 613, 6}, {"BZ", 618, 6},
    {"MOV", 619, 6}, {"INC2", 620, 6}, {"DEC2", 621, 6}, {"CPSEQ", 622, 6}, {"CPSGT", 623, 6},
    {"CPSLT", 624, 6}, {"CPSNE", 625, 6}, {"IOR", 626, 6}, {"LNK", 627, 6}, {"MUL", 628, 6},
    {"NEG", 629, 6}, {"SUB", 630, 6}, {"SUBB", 631, 6}, {"SUBR", 632, 6}, {"ZE", 633, 6},
    {"SE", 634, 6}, {"XOR", 635, 6}, {"ULNK", 636, 6}, {"CPB", 637, 6}, {"NOPR", 638, 6},
    {"BTST", 639, 6}, {"BTSTS", 640, 6}, {"COM", 641, 6}, {"NOP", 642, 6}, {"RCALL", 643, 6},
    {"RETLW", 645, 6}, {"DISI", 646, 6}, {"DIV", 647, 6}, {"EXCH", 648, 6}, {"FBCL", 649, 6},
    {"FF1L", 650, 6}, {"FF1R", 651, 6}, {"CLR", 652, 6}, {"DAW", 653, 6}, {"ADD", 654, 6},
    {"ADDC", 655, 6}, {"ASR", 656, 6}, {"BCLR", 657, 6}, {"BSET", 658, 6}, {"BSW", 659, 6},
    {"BTSC", 660, 6}, {"BTSS", 661, 6}, {"RLNC", 662, 6}, {"CLRWDT", 663, 6}, {"RRC", 664, 6},
    {"RRNC", 665, 6}, {"SETM", 666, 6}, {"SL", 667, 6}, {"SUBBR", 668, 6}, {"TBLRDH", 669, 6},
    {"TBLRDL", 670, 6}, {"TBLWTH", 671, 6}, {"TBLWTL", 672, 6}, {"DEC", 340, 7}, {"DEC1", 340, 7},
    {"DEC3", 340, 7}, {"DEC4", 340, 7}, {"DEC5", 340, 7}, {"DEC6", 340, 7}, {"DEC7", 340, 7},
    {"DEC8", 340, 7}, {"DEC9", 340, 7}, {"DEC10", 340, 7}, {"HEX", 341, 7}, {"HEX1", 341, 7},
    {"HEX2", 341, 7}, {"HEX3", 341, 7}, {"HEX4", 341, 7}, {"HEX5", 341, 7}, {"HEX6", 341, 7},
    {"HEX7", 341, 7}, {"HEX8", 341, 7}, {"BIN", 342, 7}, {"BIN1", 342, 7}, {"BIN2", 342, 7},
    {"BIN3", 342, 7}, {"BIN4", 342, 7}, {"BIN5", 342, 7}, {"BIN6", 342, 7}, {"BIN7", 342, 7},
    {"BIN8", 342, 7}, {"BIN9", 342, 7}, {"BIN10", 342, 7}, {"BIN11", 342, 7}, {"BIN12", 342, 7},
    {"BIN13", 342, 7}, {"BIN14", 342, 7}, {"BIN15", 342, 7}, {"BIN16", 342, 7}, {"REP", 343, 7},
    {"WAIT", 344, 7}, {"GET_KORVEX_VERSION", 530, 7}, {"I2CWRITE", 500, 0}, {"DEC2", 340, 7},
};
// clang-format on

// Word to the position of its first entry, so that a lookup costs one hash probe while the
// first match in table order still decides.
// Hashed with the platform's text hash: the words are short, and every statement looks its
// word up here.
using Keyword_index = std::unordered_map<std::string_view, const Keyword_entry*, TextHash>;

// Gives the index, building it on the first call and returning the same map afterwards. The keys
// view the words of the table and the values point at its entries, so no text or entry is copied;
// this holds because the table is constant and lasts until the program ends. A word added to the
// table needs no second registration here, but its place matters if the same word already stands
// further up.
const Keyword_index& keyword_index() {
    // The lambda is called on the spot and its result initialises the static, so the language
    // guarantees that the fill runs once, at the first lookup and not at program start. The map is
    // const from then on, and no later code can add or redirect a word.
    static const auto index = [] {
        Keyword_index map;
        // try_emplace does nothing when the key is already present, and this is what keeps the
        // first entry in charge. With plain assignment the last entry would win: "I2CWRITE" would
        // change from code 129 to 500, and "DEC2" from code 621 in class 6 to code 340 in class 7.
        // The loop variable must stay a reference, because its address is stored; with a copy, the
        // map would be left with pointers to a variable that no longer exists.
        for (const Keyword_entry& entry : keyword_entries) map.try_emplace(entry.word, &entry);
        return map;
    }();
    // Handed out by reference to the static map, which outlives every caller.
    return index;
}

} // namespace

// Returns the code of a word, or -1 when the table lacks it. Zero is a valid code, that of "DIM",
// so a caller must test for a negative result and not for zero. The match is exact: the table is
// written in capitals, so "dim" or "DIM " with a trailing blank is not found, and signs that
// belong to a word, as in "CHR$" or "ASM-", must be part of the text passed in. An empty text
// gives -1, since no entry is empty.
int lookup_keyword(std::string_view word) {
    // The reference matters: without it the whole map would be copied at each lookup.
    const auto& index = keyword_index();
    // The key type is a string view, so the caller's text is hashed and compared in place without
    // building a string. Equal hashes alone do not make a match; the characters are compared as
    // well, so two words that collide stay apart.
    const auto found = index.find(word);
    if (found == index.end()) {
        // The class is overwritten on a miss too, or it would still describe the word before.
        // After "SIN", which leaves class 1, a lookup of an unknown word would otherwise keep that
        // 1, and is_function_keyword would take the unknown word for a function.
        keyword_class = -1;
        return -1;
    }
    // Code and class are taken from the same entry, so they belong together. For "WARNINGS" this
    // stores 3 and the next line returns 355; for "SIN" the pair is 1 and 85.
    keyword_class = found->second->keyword_class;
    // The code need not identify the spelling. Synonyms share one, as "DELAYMS" and "PAUSE" share
    // 15, and "W0" to "W15" share 223 with "RES", "UDATA" and others. A caller that must tell such
    // words apart has to keep the text itself.
    return found->second->code;
}

// Tells whether a word is in the statement, type or assembler class. The function class is not
// among the three, so a true result here does not cover function words; is_function_keyword
// answers for those. Being in the table is therefore not enough to be protected, and a caller that
// only wants to know whether a word exists should test the result of lookup_keyword for -1.
bool is_protected_keyword(std::string_view word) {
    // The returned code is dropped on purpose of the test below, which needs just the class left
    // behind. The call has to come first, since otherwise the class of some earlier word would be
    // judged.
    lookup_keyword(word);
    return keyword_class == keyword_class_statement || keyword_class == keyword_class_type ||
           keyword_class == keyword_class_assembler;
}

// Tells whether a word is in the function class, again by a fresh lookup, so keyword_class
// afterwards describes this word and no longer the one looked up before. Calling it between a
// lookup and the reading of its class would hand the caller the wrong class. Asking both questions
// about one word costs two lookups but leaves the same class each time.
bool is_function_keyword(std::string_view word) {
    lookup_keyword(word);
    return keyword_class == keyword_class_function;
}

// A read-only view of the entries in table order, valid for the whole run because it points at the
// static table. It includes the second entries of "I2CWRITE" and "DEC2", which a lookup does not
// return, so code that walks the span and wants to agree with lookup_keyword must take the first
// entry for a word and pass over later ones. The order is not alphabetical, so a binary search by
// word would not work on it.
std::span<const Keyword_entry> keyword_table() {
    return keyword_entries;
}

// Puts back the value the variable has at program start. The index is left alone: it depends on
// the constant table and nothing else, so it stays valid from one run to the next and need not be
// built again. The 0 set here differs from the -1 of a failed lookup, so it must not be read as
// "word not found".
void reset_keyword_state() {
    keyword_class = 0;
}
