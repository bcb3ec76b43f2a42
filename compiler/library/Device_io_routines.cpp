#include "compiler/library/Device_io_routines.h"

#include "compiler/core/Device_file.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Library_line_emitters.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/symbols/Symbol_table.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace {

std::string page_literal() {
    return "#" + std::to_string((static_cast<std::uint32_t>(eeprom_start) >> 16) & 0xFF);
}

std::string offset_literal() {
    return "#" + std::to_string(static_cast<std::uint32_t>(eeprom_start) & 0xFFFF);
}

// The converter's start word for AD1CON1: the module on, the sample ended and converted by
// its own counter, 12-bit mode where the family has it. Sampling is not automatic, so the module
// rests between calls and no conversion of the channel selected before can still be running
// when a read starts; the word also clears DONE. The E family clears AD1CSSH too.
struct Adc_variant {
    const char* start_word;
    bool high_scan_select;
};

constexpr Adc_variant variant_a = {"#0x84E0", false};
constexpr Adc_variant variant_b = {"#0x80E0", true};
constexpr Adc_variant variant_c = {"#0x84E0", false};

const Adc_variant& adc_variant() {
    if (device_core == 24 && (device_type == 70 || device_type == 72)) return variant_a;
    if (device_type == 69) return variant_b;
    if (device_core == 33 && device_type == 70) return variant_c;
    throw std::logic_error("no converter read routine for core " + std::to_string(device_core) +
                           " type " + std::to_string(device_type));
}

// The acquisition wait of adin_stime microseconds: its cycles in line while a repeat holds
// them, else a call of the microsecond delay.
void emit_acquisition_delay() {
    if (adin_stime == 0) {
        lib_emit_clrwdt();
        return;
    }
    const double product = static_cast<double>(adin_stime) * clock_mhz() * 0.5;
    const auto cycles = product > 0 ? static_cast<std::uint64_t>(std::trunc(product)) : 0;
    if (cycles < 2 || cycles - 2 <= max_repeat_count) {
        lib_emit_cycle_delay(cycles);
        return;
    }
    request_library_routine("__delay__us_");
    lib_emit_instruction("Mov.w #" + std::to_string(adin_stime) + ",W0");
    lib_emit_call("__delay__us_");
}

void emit_channel_select(const std::string& reg) {
    lib_emit_instructions({"Mov.w " + reg + ",W1", "Mov.w #0xFFE0,W2", "And.w W1,W2,W1",
                           "Ior.w W1,W0,W0", "Mov.w W0," + reg});
}

} // namespace

void write_button_routine() {
    lib_emit_global_label("__button_");
    lib_emit_instructions({"Push.d W2", "Push.d W4", "Push.w W6", "Mov.b WREG,WREG6"});
    // The pin made an input, and its level under the mask.
    lib_emit_instructions({"Mov.w PRTA1,W4", "Mov.w PINM1,W5", "Dec2.w W4,W4", "Ior.w W5,[W4],[W4]",
                           "Inc2.w W4,W4", "And.w W5,[W4],W0"});
    // W0 non-zero exactly when pressed; released, the workspace becomes 0.
    lib_emit_instructions({"Btss.b PP1,#0", "Xor.w W5,W0,W0", "Bra Z,3f"});
    lib_emit_instructions({"Cp0.b WREG6", "Bra Z,1f"});
    // Held without auto-repeat: the workspace stays 255 and nothing is reported.
    lib_emit_instructions({"setm.b WREG0", "Cp.b WREG6", "Bra NZ,2f", "Mov.w #65535,W0", "Bra 3f"});
    // Held: the count runs down, and reaching 0 reports the action and reloads the rate.
    lib_emit_label("2");
    lib_emit_instructions(
        {"Dec.b WREG6,WREG", "Cp0.b WREG0", "Bra NZ,3f", "Mov.b PP0H,WREG", "Bra 4f"});
    // A new press: at once with a delay of 0 (workspace 255), else after the debounce.
    lib_emit_label("1");
    lib_emit_instructions({"Dec.b PP0,WREG", "Bra NC,4f"});
    request_library_routine("__delay__ms_");
    lib_emit_instruction("Mov.w #" + std::to_string(button_delay) + ",W1");
    lib_emit_call("__delay__ms_");
    lib_emit_instructions({"Mov.b PP0,WREG", "Bra 4f"});
    lib_emit_label("3");
    lib_emit_instruction("Com.b PP1H");
    lib_emit_label("4");
    lib_emit_instructions({"Rrc.b PP1H", "Pop.w W6", "Pop.d W4", "Pop.d W2"});
    lib_emit_return();
}

void write_eread16_routine() {
    lib_emit_global_label("__eread16_");
    lib_emit_instructions({"Push TBLPAG", "Sl.w WREG6", "Mov.w " + page_literal() + ",W0",
                           "Mov.w W0,TBLPAG", "Mov.w " + offset_literal() + ",W0", "Add.w W6,W0,W0",
                           "Tblrdl.w [W0],W0"});
    // W6 left at the following word, so that the words of a wide destination are read in turn.
    lib_emit_instructions({"Lsr.w W6,W6", "Add.w W6,#1,W6", "Pop TBLPAG"});
    lib_emit_return();
}

void write_ewrite16_routine() {
    lib_emit_global_label("__ewrite16_");
    lib_emit_instructions({"Push.d W2", "Push TBLPAG", "Mov.w W0,W2", "Push.w W6", "Sl.w WREG6"});
    lib_emit_instructions({"Mov.w " + page_literal() + ",W0", "Mov.w W0,TBLPAG",
                           "Mov.w " + offset_literal() + ",W0", "Add.w W6,W0,W3"});
    // The word erased, then written.
    lib_emit_instructions({"Tblwtl W0,[W3]", "Mov.w #0x4044,W0", "Mov.w W0,NVMCON"});
    lib_emit_rcall("__eeprom__erasewrite_");
    lib_emit_instructions({"Mov.w #0x4004,W0", "Mov.w W0,NVMCON", "tblwtl W2,[W3]"});
    lib_emit_rcall("__eeprom__erasewrite_");
    lib_emit_instructions({"Pop.w W6", "Add.w W6,#1,W6", "Pop TBLPAG", "Pop.d W2"});
    lib_emit_return();
    // The controller's unlock sequence, interrupts held off, and the wait for its end.
    lib_emit_label("__eeprom__erasewrite_");
    lib_emit_instructions({"Disi #5", "Mov.w #0x55,W0", "Mov.w W0,NVMKEY", "Mov.w #0xAA,W1",
                           "Mov.w W1,NVMKEY", "Bset.w NVMCON,#15", "Nop", "Nop",
                           "Btsc.w NVMCON,#15", "Bra $ - 2"});
    lib_emit_return();
}

void write_eeprom_string_to_ram_string_routine() {
    lib_emit_global_label("__eeprom_string__to_RAM_string");
    lib_emit_instructions({"Push TBLPAG", "Push.d W2", "Mov.w W0,W2", "Sl.w WREG2"});
    lib_emit_label("1");
    lib_emit_instructions({"Mov.w " + page_literal() + ",W1", "Mov.w W1,TBLPAG",
                           "Mov.w " + offset_literal() + ",W1", "Add.w W2,W1,W3",
                           "Tblrdl.w [W3],W0", "Clr.w TBLPAG"});
    // A word of 0 ends the string; each other gives its low byte.
    lib_emit_instructions({"Cp0.w W0", "Bra Z,2f", "Mov.b W0,[W12++]", "Add.w W2,#2,W2", "Bra 1b"});
    lib_emit_label("2");
    lib_emit_instructions({"Pop.d W2", "Pop TBLPAG"});
    lib_emit_return();
}

void write_read_adc_routine() {
    const Adc_variant& variant = adc_variant();
    lib_emit_global_label("__read_adc_");
    lib_emit_instructions({"Ze W0,W0", "And.w W0,#0x1F,W0"});
    if (symbol_exists("AD1CHS"))
        emit_channel_select("AD1CHS");
    else if (symbol_exists("AD1CHS0"))
        emit_channel_select("AD1CHS0");
    if (symbol_exists("AD1CHS123")) lib_emit_instruction("Clr.w AD1CHS123");
    if (symbol_exists("AD1CSSL")) lib_emit_instruction("Clr.w AD1CSSL");
    if (variant.high_scan_select && symbol_exists("AD1CSSH")) lib_emit_instruction("Clr.w AD1CSSH");
    // The conversion clock and the sample time.
    lib_emit_instructions({"Mov.w AD1CON3,W0", "Mov.w #0x1F00,W1", "And.w W0,W1,W0",
                           "Mov.w #" + std::to_string(adin_tad | 0x1F00u) + ",W1", "Ior.w W0,W1,W0",
                           "Mov.w W0,AD1CON3"});
    lib_emit_instructions({"Bclr.w AD1CON2,#0", "Bclr.w AD1CON2,#1"});
    lib_emit_instructions({std::string("Mov.w ") + variant.start_word + ",W0", "Mov.w W0,AD1CON1"});
    emit_acquisition_delay();
    // The sample of the channel selected above, converted when its time is up.
    lib_emit_instructions(
        {"Bset.w AD1CON1,#1", "Btss.w AD1CON1,#0", "Bra $ - 2", "Mov.w ADC1BUF0,W0"});
    lib_emit_return();
}
