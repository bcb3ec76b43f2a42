#include "compiler/library/Library_generator.h"
#include "compiler/library/Sonyin_routine.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Assembler_file_head.h"
#include "compiler/library/Builtin_routines.h"
#include "compiler/library/Byte_dispatch_routines.h"
#include "compiler/library/Code_string_routines.h"
#include "compiler/library/Delay_routines.h"
#include "compiler/library/Device_io_routines.h"
#include "compiler/library/Double_routine_texts.h"
#include "compiler/library/Float_compare_routines.h"
#include "compiler/library/Float_output_routines.h"
#include "compiler/library/Float_routine_texts.h"
#include "compiler/library/Glcd_routines.h"
#include "compiler/library/Hardware_i2c_routines.h"
#include "compiler/library/Integer_routines.h"
#include "compiler/library/Lcd_routines.h"
#include "compiler/library/Library_line_emitters.h"
#include "compiler/library/Number_input_routines.h"
#include "compiler/library/Number_output_routines.h"
#include "compiler/library/One_wire_routines.h"
#include "compiler/library/Pin_routines.h"
#include "compiler/library/Pulse_routines.h"
#include "compiler/library/Ram_address_routines.h"
#include "compiler/library/Serial_receive_routines.h"
#include "compiler/library/Serial_routines.h"
#include "compiler/library/Serin_serout_routines.h"
#include "compiler/library/Shift_routines.h"
#include "compiler/library/Software_i2c_routines.h"
#include "compiler/library/Startup_code.h"
#include "compiler/library/String_copy_routines.h"
#include "compiler/library/String_function_routines.h"
#include "compiler/library/String_substring_routines.h"
#include "compiler/library/Tone_routines.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/scan/Diagnostics.h"

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

double fcy_hz = 0;
std::uint32_t serial_bit_us = 0;
std::uint32_t rsout_bit_us = 0;
std::int32_t ms_loop_count = 0;
std::array<std::uint8_t, 3> helper_written_markers{};

namespace {

// The declared I2C bit rate could not be given by the baud register at this clock.
bool i2c_rate_unreachable = false;
bool i2c_warning_listed = false;

using Block_text_writer = void (*)();

struct Block_text {
    std::string_view label; // the block's first label
    Block_text_writer write;
};

// The routine blocks whose text exists, by their first label. A required block missing here
// is reported as not built yet, never left out silently.
constexpr Block_text block_texts[] = {
    {"__dtmfout_", write_dtmfout_routine},
    {"__DTMF_GetFreq_", write_dtmf_getfreq_routine},
    {"__DTMF_LattTable_", write_dtmf_digit_table},
    {"__DTMF_FreqTable_", write_dtmf_frequency_table},
    {"__freqout1_", write_freqout1_routine},
    {"__freqout_", write_freqout_routine},
    {"__icos8_", write_icos8_routine},
    {"__isin8_", write_isin8_routine},
    {"t__gt", write_greater_test_entry},
    {"t__lt", write_less_test_entry},
    {"t__st", write_comparison_test_routine},
    {"__snooze__", write_snooze_routine},
    {"__sleep__", write_sleep_routine},
    {"__delay__ms_", write_delay_ms_routine},
    {"__delay__us_", write_delay_us_routine},
    {"__delay__cycles_", write_delay_cycles_routine},
    {"_dig__16_", write_dig16_routine},
    {"_dig__32_", write_dig32_routine},
    {"__signed__divide32_", write_signed_divide32_routine},
    {"__unsigned_signed__divide32_", write_unsigned_signed_divide32_routine},
    {"__signed_unsigned__divide32_", write_signed_unsigned_divide32_routine},
    {"__unsigned__divide32_", write_unsigned_divide32_routine},
    {"_revbits__32", write_revbits32_routine},
    {"_revbits__16", write_revbits16_routine},
    {"__abs__32", write_abs32_routine},
    {"__abs__8", write_abs8_routine},
    {"__abs__16", write_abs16_routine},
    {"__dcd16__", write_dcd16_routine},
    {"__dcd32__", write_dcd32_routine},
    {"__ncd16__", write_ncd16_routine},
    {"ma__x", write_max_routine},
    {"mi__n", write_min_routine},
    {"max__min", write_max_min_routine},
    {"__isqr8__", write_isqr8_routine},
    {"__isqr16__", write_isqr16_routine},
    {"__isqr32__", write_isqr32_routine},
    {"fix8__mult", write_fix8_multiply_routine},
    {"fix8__div", write_fix8_divide_routine},
    {"__load_RAM_to_RAM", write_load_ram_to_ram_routine},
    {"__load_RAM_from_code_memory", write_load_ram_from_code_memory_routine},
    // Trims, case conversions and the code-string copy
    {"__Trim__code_memory", write_trim_code_memory_routine},
    {"__Trim__RAM", write_trim_ram_routine},
    {"__RightTrim__code_memory", write_right_trim_code_memory_routine},
    {"__RightTrim__RAM", write_right_trim_ram_routine},
    {"__LeftTrim__code_memory", write_left_trim_code_memory_routine},
    {"__LeftTrim__RAM", write_left_trim_ram_routine},
    {"__toupper__code_memory", write_toupper_code_memory_routine},
    {"__toupper__self_RAM", write_toupper_self_ram_routine},
    {"__toupper__RAM", write_toupper_ram_routine},
    {"__tolower__code_memory", write_tolower_code_memory_routine},
    {"__tolower__self_RAM", write_tolower_self_ram_routine},
    {"__tolower__RAM", write_tolower_ram_routine},
    {"__code_string__to_RAM_string", write_code_string_to_ram_string_routine},
    // Code-memory strings sent, and the flash stubs
    {"__code_string__out", write_code_string_out_routine},
    {"__cwrite_", write_cwrite_routine},
    {"__cerase_", write_cerase_routine},
    {"__load_SBlock_to_SBlock", write_load_sblock_to_sblock_routine},
    {"__load_String_to_String", write_load_string_to_string_routine},
    {"__load_String_from_code_memory", write_load_string_from_code_memory_routine},
    {"__length__code_memory", write_length_code_memory_routine},
    {"__length_RAM_String_", write_length_ram_string_routine},
    {"__string_string_comparison_eq", write_string_string_comparison_eq_routine},
    {"__string_string_comparison_ne", write_string_string_comparison_ne_routine},
    {"__code_code_comparison_eq", write_code_code_comparison_eq_routine},
    {"__code_code_comparison_ne", write_code_code_comparison_ne_routine},
    {"__code_string_comparison_eq", write_code_string_comparison_eq_routine},
    {"__code_string_comparison_ne", write_code_string_comparison_ne_routine},
    {"__string_string_comparison", write_string_string_comparison_routine},
    {"__code_string_comparison", write_code_string_comparison_routine},
    {"__code_code_comparison", write_code_code_comparison_routine},
    {"__leftstring__code_memory", write_leftstring_code_memory_routine},
    {"__midstring__RAM", write_midstring_ram_routine},
    {"__midstring__code_memory", write_midstring_code_memory_routine},
    {"__rightstring__RAM", write_rightstring_ram_routine},
    {"__rightstring__code_memory", write_rightstring_code_memory_routine},
    {"__leftstring__RAM_out", write_leftstring_ram_out_routine},
    {"__leftstring__code_out", write_leftstring_code_out_routine},
    {"__midstring__RAM_out", write_midstring_ram_out_routine},
    {"__midstring__code_out", write_midstring_code_out_routine},
    {"__rightstring__RAM_out", write_rightstring_ram_out_routine},
    {"__rightstring__code_out", write_rightstring_code_out_routine},
    // The random generator and the keypad scan
    {"_sound__", write_sound_routine},
    {"__rand_16_", write_rand16_routine},
    {"__shiftin__8", write_shiftin_routines},
    {"__shiftout__8", write_shiftout_routines},
    {"__toggle_clock__pin", write_toggle_clock_pin_routine},
    {"__inkey__", write_inkey_routine},
    {"__sonyin_", write_sonyin_routine},
    // The character LCD's clear and cursor
    {"_alcd__cls_", write_alcd_cls_routine},
    {"__cursor", write_cursor_routine},
    {"__lcd__const_cursor", write_const_cursor_routine},
    // The button, the data EEPROM and the converter
    {"__button_", write_button_routine},
    // The pulse, PWM and timing routines
    {"__counter_", write_counter_routine},
    {"__hpwm_", write_hpwm_routine},
    {"__pwm_", write_pwm_routine},
    {"__pot_", write_pot_routine},
    {"__pulsein_", write_pulsein_routine},
    {"__pulseout_", write_pulseout_routine},
    {"__rcin_", write_rcin_routine},
    {"__state_count_", write_state_count_routine},
    {"__eread16_", write_eread16_routine},
    {"__ewrite16_", write_ewrite16_routine},
    {"__eeprom_string__to_RAM_string", write_eeprom_string_to_ram_string_routine},
    {"__read_adc_", write_read_adc_routine},
    // Number input and VAL
    {"__in__binary_", write_in_binary_routine},
    {"__in__hex_", write_in_hex_routine},
    {"__in__decimal_", write_in_decimal_routine},
    {"valdec__32", write_valdec32_routine},
    {"valhex__32", write_valhex32_routine},
    {"valbin__32", write_valbin32_routine},
    {"__in__binary_32", write_in_binary32_routine},
    {"__in__hex_32", write_in_hex32_routine},
    {"__in__decimal_32", write_in_decimal32_routine},
    // SERIN and SEROUT with their tails and the bit delay they share
    {"__serin_flow_", write_serin_flow_routine},
    {"__serin_flow_timeout_", write_serin_flow_timeout_routine},
    {"__serin_timeout_", write_serin_timeout_routine},
    {"__serin_", write_serin_routine},
    {"__serin_getbyte_", write_serin_getbyte_routine},
    {"__serout_flow_timeout_", write_serout_flow_timeout_routine},
    {"__serout_flow_", write_serout_flow_routine},
    {"__serout_", write_serout_routine},
    {"__serout_putbyte_", write_serout_putbyte_routine},
    {"__serout_getflow_", write_serout_getflow_routine},
    {"__serinout_shortdelay_", write_serinout_shortdelay_routine},
    {"__serinout_bitdelay_", write_serinout_bitdelay_routine},
    // RSOUT with its bit delays, and the UARTs' transmits and parity counters
    {"__rsout", write_rsout_routine},
    {"rsout_sr__dly", write_rsout_delay_routine},
    {"__sr__dly_", write_serial_bit_delay_routine},
    // RSIN and the UARTs' receives with their tails
    {"__rsin__to", write_rsin_timeout_routine},
    {"__rsin", write_rsin_routine},
    {"__rsin__getbyte", write_rsin_getbyte_routine},
    {"__hrsin1__to", write_hrsin1_timeout_routine},
    {"__hrsin1", write_hrsin1_routine},
    {"__hrsin1__getbyte", write_hrsin1_getbyte_routine},
    {"__hrsin2__to", write_hrsin2_timeout_routine},
    {"__hrsin2", write_hrsin2_routine},
    {"__hrsin2__getbyte", write_hrsin2_getbyte_routine},
    {"__hrsin3__to", write_hrsin3_timeout_routine},
    {"__hrsin3", write_hrsin3_routine},
    {"__hrsin3__getbyte", write_hrsin3_getbyte_routine},
    {"__hrsin4__to", write_hrsin4_timeout_routine},
    {"__hrsin4", write_hrsin4_routine},
    {"__hrsin4__getbyte", write_hrsin4_getbyte_routine},
    {"__hrsout1", write_hrsout1_routine},
    {"__hserial1_calc_parity", write_hserial1_calc_parity_routine},
    {"__hrsout2", write_hrsout2_routine},
    {"__hserial2_calc_parity", write_hserial2_calc_parity_routine},
    {"__hrsout3", write_hrsout3_routine},
    {"__hserial3_calc_parity", write_hserial3_calc_parity_routine},
    {"__hrsout4", write_hrsout4_routine},
    {"__hserial4_calc_parity", write_hserial4_calc_parity_routine},
    {"__receive__byte_", write_receive_byte_routine},
    {"__send__byte_", write_send_byte_routine},
    // 1-wire: the read, the write, the reset's two entries and the reset
    {"__oread_", write_oread_routine},
    {"__owrite_", write_owrite_routine},
    {"__owreset1_", write_owreset1_routine},
    {"__owreset2_", write_owreset2_routine},
    {"__owreset_", write_owreset_routine},
    // The I2C module: the input entries, the output entries and the bus primitives
    {"hbusin__no_stop_ack", write_hbusin_routines},
    {"hbusout__with_no_start", write_hbusout_routines},
    {"__hbusx__wait_for_idle_", write_hbus_primitive_routines},
    // The software I2C bus on the declared pins
    {"busin__no_stop_ack", write_busin_no_stop_ack_routine},
    {"busin__with_stop", write_busin_routines},
    {"busout__with_no_start", write_busout_no_start_routine},
    {"busout__with_stop", write_busout_routines},
    {"busout__send_nack", write_busout_send_nack_routine},
    // The software I2C bus on the pins the commands name
    {"i2cin__with_stop", write_i2cin_routines},
    {"i2cout__with_no_start", write_i2cout_no_start_routine},
    {"i2cout__with_stop", write_i2cout_routines},
    // Number output: floats and doubles, binary, hexadecimal and decimal, the digit and sign
    // senders, REP
    {"__out__float", write_out_float_routine},
    {"__out__double", write_out_double_routine},
    {"__out__sbin32", write_sbin32_routine},
    {"__out__bin32", write_bin32_routine},
    {"__out__sbin8", write_sbin8_routine},
    {"__out__sbin16", write_sbin16_routine},
    {"__out__bin8", write_bin8_routine},
    {"__out__bin16", write_bin16_routine},
    {"__out__shex32", write_shex32_routine},
    {"__out__hex32", write_hex32_routine},
    {"__out__shex8", write_shex8_routine},
    {"__out__shex16", write_shex16_routine},
    {"__out__hex8", write_hex8_routine},
    {"__out__hex16", write_hex16_routine},
    {"__out__sdec8", write_sdec8_routine},
    {"__out__sdec16", write_sdec16_routine},
    {"__out__dec8", write_dec8_routine},
    {"__out__dec16", write_dec16_routine},
    {"_send__it", write_send_digit_routine},
    {"__out__sign16", write_sign16_routine},
    {"__out__sdec32", write_sdec32_routine},
    {"__out__dec32", write_dec32_routine},
    {"__out__sign32", write_sign32_routine},
    {"__rep", write_rep_routine},
    // Code-memory texts and the character LCD's driver
    {"__print__code_string", write_print_code_string_routine},
    {"__print", write_print_routine},
    // The KS0108 graphic display: text, clear and cursor, drawing, and its driver
    {"_glcd__cls_", write_glcd_cls_routine},
    {"_glcd__cursor_", write_glcd_cursor_routine},
    {"_glcd__square_", write_glcd_square_routine},
    {"_Glcd__Circle_", write_glcd_circle_routine},
    {"_Glcd__LineTo_", write_glcd_lineto_routine},
    {"_Glcd__Line_", write_glcd_line_routine},
    {"_glcd__plot_", [] { write_glcd_pixel_routines("_glcd__plot_"); }},
    {"_glcd__unplot_", [] { write_glcd_pixel_routines("_glcd__unplot_"); }},
    {"__KS0108_hSetPixel", [] { write_glcd_pixel_routines("__KS0108_hSetPixel"); }},
    {"_glcd__readpixel_", write_glcd_readpixel_routine},
    {"_Glcd__WriteByte_", write_glcd_write_byte_routine},
    {"_Glcd__ReadByte_", write_glcd_read_byte_routine},
    {"_Glcd__ReadByte_Direct", write_glcd_read_byte_direct_routine},
    {"__KS0108_hCheckPage_", [] { write_ks0108_driver_routines("__KS0108_hCheckPage_"); }},
    {"__KS0108_hStrobeEN_", [] { write_ks0108_driver_routines("__KS0108_hStrobeEN_"); }},
    {"__KS0108_hWaitForIdle_", [] { write_ks0108_driver_routines("__KS0108_hWaitForIdle_"); }},
    {"__KS0108_hSendLCD_", [] { write_ks0108_driver_routines("__KS0108_hSendLCD_"); }},
    {"__KS0108_hSendCommand_", [] { write_ks0108_driver_routines("__KS0108_hSendCommand_"); }},
    {"__KS0108_hSendData_", [] { write_ks0108_driver_routines("__KS0108_hSendData_"); }},
    {"__KS0108_hGetData_", [] { write_ks0108_driver_routines("__KS0108_hGetData_"); }},
    {"__KS0108_hSetPosition_", [] { write_ks0108_driver_routines("__KS0108_hSetPosition_"); }},
    {"__KS0108_hInitialise_", [] { write_ks0108_driver_routines("__KS0108_hInitialise_"); }},
    // Code-memory bytes to a graphic display
    {"__glcd__code_string", write_glcd_code_string_routine},
    {"__glcd__code_write", write_glcd_code_write_routine},
    {"__glcd__code_udg_write", write_glcd_code_udg_write_routine},
    // The variable entries of LOOKUPL and LOOKDOWNL tables
    {"__read_RAM__by_address__", write_read_ram_by_address_routine},
    // Pin numbers into port addresses and masks, and the pins from values
    {"__port_pin__mask_creator1", write_port_pin_mask_creator1_routine},
    {"__port_pin__mask_creator2", write_port_pin_mask_creator2_routine},
    {"__conv_pin_to_reg_bitmask_", write_conv_pin_to_reg_bitmask_routine},
    {"__convert__pin_to_mask", write_convert_pin_to_mask_routine},
    {"__high_from_value__", write_high_from_value_routine},
    {"pin_output_high", write_pin_output_high_routine},
    {"__low_from_value__", write_low_from_value_routine},
    {"pin_output_low", write_pin_output_low_routine},
    {"__input_from_value__", write_input_from_value_routine},
    {"__pin_input", write_pin_input_routine},
    {"__output_from_value__", write_output_from_value_routine},
    {"__bit_as_output__", write_bit_as_output_routine},
    {"__pin_output", write_pin_output_routine},
    // Float maths functions and rounding
    {"__powf", emit_fplib_powf},
    {"__log10f", emit_fplib_log10f},
    {"__logf", emit_fplib_logf},
    {"__acosf", write_acosf_routine},
    {"__asinf", emit_fplib_asinacosf},
    {"__atan2f", emit_fplib_atan2f},
    {"__atanf", emit_fplib_atanf},
    {"__tanf", write_tanf_routine},
    {"__cosf", write_cosf_routine},
    {"__sinf", write_sinf_routine},
    {"__sincosf", emit_fplib_sincosf},
    {"__sqrtf", emit_fplib_sqrtf},
    {"__expf", emit_fplib_expf},
    {"_float__rounding_", emit_fplib_rounding},
    {"__floorf", emit_fplib_floorf},
    {"__ceilf", emit_fplib_ceilf},
    {"__nearestf", emit_fplib_nearestf},
    // Float comparisons, the four basic operations and their helpers
    {"___bnesf2", write_bnesf2_routine},
    {"___beqsf2", write_beqsf2_routine},
    {"___bgesf2", write_bgesf2_routine},
    {"___blesf2", write_blesf2_routine},
    {"___bgtsf2", write_bgtsf2_routine},
    {"___bltsf2", write_bltsf2_routine},
    {"___nesf2", write_nesf2_routine},
    {"___eqsf2", write_eqsf2_routine},
    {"___gesf2", write_gesf2_routine},
    {"___lesf2", write_lesf2_routine},
    {"___gtsf2", write_gtsf2_routine},
    {"___ltsf2", write_ltsf2_routine},
    {"__fcompare", emit_fplib_fcompare},
    {"___modsf3", emit_fplib_fmodrem},
    {"___modff", emit_fplib_modff},
    {"___floatuisf", write_floatuisf_routine},
    {"___subsf3", emit_fplib_subsf3},
    {"___addsf3", emit_fplib_addsf3},
    {"___divsf3", emit_fplib_divsf3},
    {"___mulsf3", emit_fplib_mulsf3},
    {"___fixsfsi", emit_fplib_fixsfsi},
    {"___fixunssfsi", emit_fplib_fixunssfsi},
    {"__s08_Float32_", write_s08_float32_routine},
    {"__s16_Float32_", write_s16_float32_routine},
    {"__u08_Float32_", write_u08_float32_routine},
    {"__u16_Float32_", write_u16_float32_routine},
    {"___floatsisf", emit_fplib_floatsisf},
    {"___truncdfsf2", emit_fplib_truncdfsf2},
    {"___extendsfdf2", emit_fplib_extendsfdf2},
    {"__frexpf", emit_fplib_frexpf},
    {"__fchop", emit_fplib_fchop},
    {"__ldexpf", emit_fplib_ldexpf},
    {"__funpack2", emit_fplib_funpack2},
    {"__funpack", emit_fplib_funpack},
    {"__fpack", emit_fplib_fpack},
    {"__fPropagateNaN", emit_fplib_fpropagate_nan},
    // Double sine, cosine and tangent
    {"__sinl", write_sinl_routine},
    {"__cosl", write_cosl_routine},
    {"__sincosfl", emit_fplib_sincosfl},
    {"__tanl", emit_fplib_tanl},
    // Double arc sines and arc tangents
    {"__acosl", write_acosl_routine},
    {"__asinl", write_asinl_routine},
    {"__asinacosfl", emit_fplib_asinacosfl},
    {"__atan2l", emit_fplib_atan2l},
    {"__atanl", emit_fplib_atanl},
    // Double maths functions
    {"__powl", emit_fplib_powl},
    {"__expl", emit_fplib_expl},
    {"__log10l", write_log10l_routine},
    {"__logl", emit_fplib_logl},
    {"__sqrtl", emit_fplib_sqrtl},
    // Double rounding and the truncating remainder
    {"_double__rounding_", emit_fplib_double_rounding},
    {"__nearestl", emit_fplib_nearestl},
    {"__ceill", emit_fplib_ceill},
    {"__floorl", emit_fplib_floorl},
    {"__fmodl", emit_fplib_fmodl},
    // Double remainders and the fraction split
    {"__moddf", emit_fplib_moddf},
    {"___moddf3", write_moddf3_routine},
    {"__dmodrem", emit_fplib_dmodrem},
    // Double arithmetic
    {"___divdf3", emit_fplib_divdf3},
    {"___muldf3", emit_fplib_muldf3},
    {"___subdf3", emit_fplib_subdf3},
    {"___adddf3", emit_fplib_adddf3},
    // Double conversions and the widening entries
    {"___fixdfsi", emit_fplib_fixdfsi},
    {"___fixunsdfsi", emit_fplib_fixunsdfsi},
    {"__s08_Double_", write_s08_double_routine},
    {"__s16_Double_", write_s16_double_routine},
    {"___floatsidf", emit_fplib_floatsidf},
    {"___floatdidf", emit_fplib_floatdidf},
    {"__u08_Double_", write_u08_double_routine},
    {"__u16_Double_", write_u16_double_routine},
    {"__u32_Double_", write_u32_double_routine},
    {"___floatundidf", emit_fplib_floatundidf},
    // Double comparisons
    {"___nedf2", emit_fplib_nedf2},
    {"___gtdf2", emit_fplib_gtdf2},
    {"___eqdf2", emit_fplib_eqdf2},
    {"__dcompare", emit_fplib_dcompare},
    // Double classifier
    {"__dtype", emit_fplib_dtype},
    // Double helpers
    {"__dchop", emit_fplib_dchop},
    {"__frexpl", emit_fplib_frexpl},
    {"__ldexpl", emit_fplib_ldexpl},
    {"__dunpack2", emit_fplib_dunpack2},
    {"__dunpack", emit_fplib_dunpack},
    {"__dpack", emit_fplib_dpack},
    {"__dPropagateNaN", emit_fplib_dpropagate_nan},
};

// A helper a group of blocks shares: written once, at the place after the group's last block,
// when one of the group was written (the group's marker is set).
struct Group_helper {
    std::string_view after; // the group's last block
    Helper_marker marker;
    Block_text_writer write;
};
constexpr Group_helper group_helpers[] = {
    {"__in__decimal_", helper_input16, write_in16_tail},
    {"__in__decimal_32", helper_input32, write_in32_tail},
    {"__out__hex16", helper_hex_output, write_hex_digit_helper},
};

void write_group_helper_after(std::size_t block) {
    for (const Group_helper& helper : group_helpers)
        if (Library_routine_table[block].labels[0] == helper.after &&
            helper_written_markers[helper.marker] != 0)
            helper.write();
}

// The writer of each block, indexed like Library_routine_table.
const std::vector<Block_text_writer>& block_text_writers() {
    static const std::vector<Block_text_writer> writers = [] {
        std::vector<Block_text_writer> by_block(Library_routine_table.size(), nullptr);
        for (const Block_text& text : block_texts)
            by_block.at(static_cast<std::size_t>(library_routine_index(text.label))) = text.write;
        return by_block;
    }();
    return writers;
}

} // namespace

bool routine_block_has_text(std::string_view label) {
    const int index = library_routine_index(label);
    return index >= 0 && block_text_writers().at(static_cast<std::size_t>(index)) != nullptr;
}

namespace {

// Truncated toward zero; values beyond the type's range take its nearest end.
std::int32_t truncate_to_int32(double value) {
    if (std::isnan(value)) return 0;
    if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

std::uint32_t bit_time_us(std::uint32_t& baud) {
    if (baud == 0) baud = 1;
    return 1000000u / baud;
}

// Worked out for every program, timed or not: the clock is marked where one of them is written
// into code (the hardware I2C and serial set-up, the serial input's time-out).
void work_out_entry_values() {
    fcy_hz = xtal_mhz * 1000000.0 * 0.5;
    serial_bit_us = bit_time_us(serial_baud);
    rsout_bit_us = bit_time_us(rsout_baud);
    ms_loop_count = truncate_to_int32(125.0 * xtal_mhz * 0.5 - 1.0);
    helper_written_markers.fill(0);
    i2c_rate_unreachable = false;
    i2c_warning_listed = false;
}

// The I2C baud register value for the rate in kHz: Fcy / rate - Fcy / 10,000,000 - 1,
// rounded up, so that the clock never runs above the rate (a smaller value runs it faster). The
// register takes 2 to 511; a rate of 0, or one the clock cannot give, gets the nearest of them and
// is marked for the warning.
std::uint32_t i2c_baud_register_value(std::uint32_t rate_khz) {
    constexpr long double lowest = 2;
    constexpr long double highest = 511;
    if (rate_khz == 0) {
        i2c_rate_unreachable = true;
        return static_cast<std::uint32_t>(highest);
    }
    const long double fcy = fcy_hz;
    const long double rate_hz =
        static_cast<long double>(static_cast<std::uint64_t>(rate_khz) * 1000u);
    // An exact quotient stays: a rounding error of the division does not take it up.
    const long double value = std::ceil(fcy / rate_hz - fcy / 10000000.0L - 1.0L - 1e-9L);
    if (!(value >= lowest)) {
        i2c_rate_unreachable = true;
        return static_cast<std::uint32_t>(lowest);
    }
    if (value > highest) {
        i2c_rate_unreachable = true;
        return static_cast<std::uint32_t>(highest);
    }
    return static_cast<std::uint32_t>(value);
}

// Settings that decide routines or values before any routine is written.
void settle_settings_into_flags() {
    // A declared parity brings the parity handling into the UART's routines, even when no
    // parity label asks for it.
    constexpr std::string_view parity_keys[] = {"HSERIAL_PARITY", "HSERIAL2_PARITY",
                                                "HSERIAL3_PARITY", "HSERIAL4_PARITY"};
    constexpr std::string_view parity_routines[] = {
        "__hserial1_calc_parity", "__hserial2_calc_parity", "__hserial3_calc_parity",
        "__hserial4_calc_parity"};
    for (std::size_t uart = 0; uart < 4; ++uart)
        if (key_declared_in_pass(parity_keys[uart])) request_library_routine(parity_routines[uart]);
    // From here on the setting holds the register value that the start-up code loads.
    hbus_bitrate = i2c_baud_register_value(hbus_bitrate);
}

// The few routines that call one standing before them in the order.
void settle_backward_dependencies() {
    if (is_library_routine_required("__code_string__out")) request_library_routine("__send__byte_");
    if (is_library_routine_required("__glcd__code_string") ||
        is_library_routine_required("__glcd__code_write"))
        request_library_routine("_Glcd__WriteByte_");
    // The pins from values call the pin converter, which runs into the mask converter.
    for (std::string_view from_value : {"__high_from_value__", "__low_from_value__",
                                        "__input_from_value__", "__output_from_value__"})
        if (is_library_routine_required(from_value))
            request_library_routine("__conv_pin_to_reg_bitmask_");
    if (is_library_routine_required("__conv_pin_to_reg_bitmask_"))
        request_library_routine("__convert__pin_to_mask");
    // Maximum and minimum call the comparison test's entries.
    if (is_library_routine_required("ma__x")) request_library_routine("t__lt");
    // The UARTs whose routines are required, for the start-up code.
    mark_uarts_in_use();
    if (is_library_routine_required("mi__n")) request_library_routine("t__gt");
}

bool is_hardware_i2c_block(std::size_t block) {
    static const int first = library_routine_index("hbusin__no_stop_ack");
    static const int last = library_routine_index("_hbusx__WriteByte");
    const int index = static_cast<int>(block);
    return index >= first && index <= last;
}

void warn_of_unreachable_i2c_rate() {
    if (!i2c_rate_unreachable || i2c_warning_listed) return;
    i2c_warning_listed = true;
    // Listed without a position: no source line is current after the passes.
    report_warning(current_pass, warning_code::no_position,
                   "I2C bit rate cannot be reached at this oscillator frequency");
}

// Requests that a block makes as soon as it is required, even when #DISABLE keeps its own
// text out: the user's replacement still calls them.
struct Early_request {
    std::string_view label;
    std::string_view requested;
    bool (*when)() = nullptr; // the request's condition, when it has one
};
constexpr Early_request early_requests[] = {
    {"__delay__us_", "__delay__cycles_"},
    {"_alcd__cls_", "__send__byte_"},
    {"__cursor", "__send__byte_"},
    {"__print", "__delay__us_", character_lcd_selected},
    {"__print", "__send__byte_", character_lcd_selected},
    {"__in__binary_", "__receive__byte_"},
    // The continuing read's entry runs into the read block, the write without start into the
    // write block
    {"busin__no_stop_ack", "busin__with_stop"},
    {"busout__with_no_start", "busout__with_stop"},
    {"__in__hex_", "__receive__byte_"},
    {"__in__decimal_", "__receive__byte_"},
    {"__in__binary_32", "__receive__byte_"},
    {"__in__hex_32", "__receive__byte_"},
    {"__in__decimal_32", "__receive__byte_"},
    // The number output entries and the routines they fall into or call
    {"__out__float", "__send__byte_"},
    {"__out__float", "___modff"},
    {"__out__float", "__nearestf"},
    {"__out__float", "___fixunssfsi"},
    {"__out__float", "___mulsf3"},
    {"__out__float", "__out__dec32"},
    {"__out__double", "__send__byte_"},
    {"__out__double", "__moddf"},
    {"__out__double", "__nearestl"},
    {"__out__double", "___fixunsdfsi"},
    {"__out__double", "___muldf3"},
    {"__out__double", "__out__dec32"},
    {"__out__sbin32", "__out__bin32"},
    {"__out__sbin32", "__out__sign32"},
    {"__out__bin32", "_send__it"},
    {"__out__sbin8", "__out__sbin16"},
    {"__out__sbin16", "__out__bin16"},
    {"__out__sbin16", "__out__sign16"},
    {"__out__bin8", "__out__bin16"},
    {"__out__bin16", "_send__it"},
    {"__out__shex32", "__out__hex32"},
    {"__out__shex32", "__out__sign32"},
    {"__out__hex32", "_send__it"},
    {"__out__shex8", "__out__shex16"},
    {"__out__shex16", "__out__hex16"},
    {"__out__shex16", "__out__sign16"},
    {"__out__hex8", "__out__hex16"},
    {"__out__hex16", "_send__it"},
    {"__out__sdec8", "__out__sdec16"},
    {"__out__sdec16", "__out__dec16"},
    {"__out__sdec16", "__out__sign16"},
    {"__out__dec8", "__out__dec16"},
    {"__out__dec16", "_send__it"},
    {"__out__sdec32", "__out__dec32"},
    {"__out__dec32", "__unsigned__divide32_"},
    {"__out__dec32", "__send__byte_"},
    // Double arithmetic
    {"___divdf3", "__dunpack2"},
    {"___divdf3", "__dpack"},
    {"___muldf3", "__dunpack2"},
    {"___muldf3", "__dpack"},
    {"___subdf3", "___adddf3"},
    {"___adddf3", "__dunpack2"},
    {"___adddf3", "__dpack"},
    // The double conversions and widening entries
    {"___fixdfsi", "__dunpack"},
    {"___fixunsdfsi", "__dunpack"},
    {"__s08_Double_", "___floatsidf"},
    {"__s08_Double_", "__s16_Double_"},
    {"__s16_Double_", "___floatsidf"},
    {"___floatsidf", "__dpack"},
    {"___floatsidf", "___floatdidf"},
    {"___floatdidf", "___floatundidf"},
    {"__u08_Double_", "__u16_Double_"},
    {"__u16_Double_", "__u32_Double_"},
    {"__u32_Double_", "___floatundidf"},
    {"___floatundidf", "__dpack"},
    // Double comparisons
    {"___nedf2", "__dcompare"},
    {"___gtdf2", "__dcompare"},
    {"___eqdf2", "__dcompare"},
    // The double tangent
    {"__tanl", "__dtype"},
    {"__tanl", "__dunpack2"},
    {"__tanl", "___muldf3"},
    {"__tanl", "___adddf3"},
    {"__tanl", "___subdf3"},
    {"__tanl", "___divdf3"},
    {"__tanl", "__fmodl"},
    {"__tanl", "___gtdf2"},
    {"__tanl", "___eqdf2"},
    {"__tanl", "___fixdfsi"},
    {"__tanl", "___floatsidf"},
    // The double power
    {"__powl", "__dchop"},
    {"__powl", "__dtype"},
    {"__powl", "__dunpack2"},
    {"__powl", "___muldf3"},
    {"__powl", "___adddf3"},
    {"__powl", "___subdf3"},
    {"__powl", "___divdf3"},
    {"__powl", "__expl"},
    {"__powl", "__logl"},
    {"__powl", "__ldexpl"},
    {"__powl", "__frexpl"},
    {"__powl", "___eqdf2"},
    {"__powl", "___fixdfsi"},
    {"__powl", "___floatsidf"},
    // The double exponential and logarithms
    {"__expl", "__dtype"},
    {"__expl", "__dunpack2"},
    {"__expl", "___muldf3"},
    {"__expl", "___adddf3"},
    {"__expl", "___subdf3"},
    {"__expl", "___divdf3"},
    {"__expl", "__ldexpl"},
    {"__expl", "___eqdf2"},
    {"__expl", "___gtdf2"},
    {"__expl", "___fixdfsi"},
    {"__expl", "___floatsidf"},
    {"__log10l", "__logl"},
    {"__log10l", "___muldf3"},
    {"__logl", "__dtype"},
    {"__logl", "__dunpack2"},
    {"__logl", "___muldf3"},
    {"__logl", "___adddf3"},
    {"__logl", "___subdf3"},
    {"__logl", "___divdf3"},
    {"__logl", "__frexpl"},
    {"__logl", "___gtdf2"},
    {"__logl", "___floatsidf"},
    // Double rounding and the truncating remainder
    {"_double__rounding_", "__dchop"},
    {"_double__rounding_", "___adddf3"},
    {"_double__rounding_", "___subdf3"},
    {"__nearestl", "__dunpack"},
    {"__nearestl", "__dpack"},
    {"__ceill", "___adddf3"},
    {"__ceill", "__dchop"},
    {"__floorl", "___subdf3"},
    {"__floorl", "__dchop"},
    {"__fmodl", "___moddf3"},
    {"__fmodl", "__dmodrem"},
    // Double remainders and the fraction split
    {"__moddf", "___subdf3"},
    {"__moddf", "__dchop"},
    {"___moddf3", "__dmodrem"},
    {"___moddf3", "___adddf3"},
    {"__dmodrem", "___adddf3"},
    // Double arc tangents
    {"__atan2l", "__dtype"},
    {"__atan2l", "__dunpack2"},
    {"__atan2l", "___divdf3"},
    {"__atan2l", "___adddf3"},
    {"__atan2l", "__atanl"},
    {"__atanl", "__dtype"},
    {"__atanl", "__dunpack2"},
    {"__atanl", "___muldf3"},
    {"__atanl", "___adddf3"},
    {"__atanl", "___subdf3"},
    {"__atanl", "___divdf3"},
    {"__atanl", "___gtdf2"},
    {"__atanl", "___eqdf2"},
    // The double square root
    {"__sqrtl", "__dpack"},
    {"__sqrtl", "__dunpack"},
    {"__sqrtl", "__dunpack2"},
};

void make_early_requests(std::size_t block) {
    for (const Early_request& request : early_requests)
        if (Library_routine_table[block].labels[0] == request.label &&
            (request.when == nullptr || request.when()))
            request_library_routine(request.requested);
}

void write_routine_block(const std::vector<Block_text_writer>& writers, std::size_t block) {
    if (routine_required_flag.at(block) != 1) return;
    make_early_requests(block);
    if (routine_suppress_flag.at(block) != 0) return;
    if (is_hardware_i2c_block(block)) warn_of_unreachable_i2c_rate();
    if (writers[block])
        writers[block]();
    else
        not_built_yet(std::string(Library_routine_table[block].labels[0]));
}

void release_working_list(TextList& list) noexcept {
    try {
        TextList().swap(list);
    } catch (...) {
        // A failed release changes nothing of what was written.
    }
}

void list_failure(const std::string& message) {
    message_list.push_back(message);
    ++error_count;
}

// Everything after the entry values. A failure of the head is listed and ends the part.
void write_library_part(TextList& bit_names) {
    const std::string head_failure = write_assembler_file_head(bit_names);
    if (!head_failure.empty()) {
        list_failure(head_failure);
        return;
    }
    settle_settings_into_flags();
    write_code_section_start();
    if (library_core != 1) {
        lib_emit_line("__reset:");
        return;
    }
    if (flash_capable != 1) bootloader = 0;
    run_start_address_hook();
    settle_backward_dependencies();
    write_constant_data_blocks();
    write_required_routine_blocks();
    write_library_end();
}

} // namespace

void write_required_routine_blocks() {
    const std::vector<Block_text_writer>& writers = block_text_writers();
    for (std::size_t block = 0; block < Library_routine_table.size(); ++block) {
        write_routine_block(writers, block);
        write_group_helper_after(block);
    }
}

bool generate_library_code() {
    work_out_entry_values();
    TextList bit_names;
    try {
        write_library_part(bit_names);
        release_working_list(bit_names);
        return true;
    } catch (...) {
        // What was written stays, so the saved assembler file shows how far it came.
        release_working_list(bit_names);
        list_failure("Unable to Create Library");
        return false;
    }
}

void reset_library_generator_state() {
    fcy_hz = 0;
    serial_bit_us = 0;
    rsout_bit_us = 0;
    ms_loop_count = 0;
    helper_written_markers.fill(0);
    i2c_rate_unreachable = false;
    i2c_warning_listed = false;
}
