#include "compiler/library/Startup_code.h"

#include "compiler/builtins/Lookup_tables.h"
#include "compiler/core/Device_file.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Device_equates_writer.h"
#include "compiler/library/Library_line_emitters.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/procedures/Interrupt_routines.h"
#include "compiler/procedures/Uart_baud_settings.h"
#include "compiler/symbols/Symbol_table.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <string>

namespace {

// The registers and comment prefixes of one hardware UART's set-up lines.
struct Uart_startup_names {
    const char* mode_register;
    const char* mode_store;
    const char* transmitter_enable;
    const char* baud_store;
    const char* actual_baud_prefix;
    const char* error_prefix;
};

// UART 1's enable line has its blank after the comma; the others have none.
constexpr std::array<Uart_startup_names, 4> uart_startup_names = {{
    {"U1MODE", "Mov.w W0,U1MODE", "Bset.w U1STA, #PP_UTXEN", "Mov.w W0,U1BRG",
     "; UART1: Actual Baud = ", "; UART1: Baud Error = "},
    {"U2MODE", "Mov.w W0,U2MODE", "Bset.w U2STA,#PP_UTXEN", "Mov.w W0,U2BRG",
     "; UART2: Actual Baud = ", "; UART2: Baud Error = "},
    {"U3MODE", "Mov.w W0,U3MODE", "Bset.w U3STA,#PP_UTXEN", "Mov.w W0,U3BRG",
     "; UART3: Actual Baud = ", "; UART3: Baud Error = "},
    {"U4MODE", "Mov.w W0,U4MODE", "Bset.w U4STA,#PP_UTXEN", "Mov.w W0,U4BRG",
     "; UART4: Actual Baud = ", "; UART4: Baud Error = "},
}};

// The shortest general form with the given significant digits, locale-free ("9615.385").
std::string general_number(double value, int significant_digits) {
    std::array<char, 64> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value,
                                      std::chars_format::general, significant_digits);
    return std::string(text.data(), result.ptr);
}

std::string unsigned_decimal(std::int32_t value) {
    return std::to_string(static_cast<std::uint32_t>(value));
}

void write_math_error_handler() {
    if (math_error_isr_defined != 0) return;
    lib_emit_line(".global __MathError");
    lib_emit_label("__MathError");
    lib_emit_instruction("Clr.w WREG0");
    lib_emit_instruction("Clr.w WREG1");
    lib_emit_instruction("Bclr.w INTCON1,#4");
    lib_emit_instruction("Retfie");
}

void write_lookup_tables() {
    for (const std::string& line : lookup_table_lines) lib_emit_line(line);
}

void write_startup_head() {
    for (const char* line :
         {".text", ".def korvex_main_start_", ".val korvex_main_start_", ".scl 2", ".type 041",
          ".endef", ".global __reset", ".global korvex_main_start_"})
        lib_emit_line(line);
    lib_emit_label("korvex_main_start_");
    lib_emit_label("__reset");
}

// SPLIM holds the address of the stack's last word: the limit trap fires only for a push with
// W15 above it, so the end address itself would let the first push beyond the stack overwrite
// the word after it before trapping.
void write_stack_setup() {
    lib_emit_instruction("Mov.w #0x" + hex_digits(stack_start) + ",W15");
    const std::uint32_t last_stack_word = stack_start + stack_size - 2;
    lib_emit_instruction("Mov.w #0x" + hex_digits(last_stack_word) + ",W0");
    lib_emit_instruction("Mov.w W0,SPLIM");
    lib_emit_clrwdt_or_nop();
}

// W1 to W13 are memory-mapped from address 2: thirteen stores through W14 clear them.
void write_register_clearing() {
    lib_emit_instruction("Clr.w W0");
    lib_emit_instruction("Mov.w W0,W14");
    lib_emit_instruction("Repeat #12");
    lib_emit_instruction("Mov.w W0,[++W14]");
    lib_emit_instruction("Clr.w W14");
    lib_emit_instruction("Clr.w TBLPAG");
    if (symbol_exists("BPF")) lib_emit_instruction("Clr.w BPF");
}

void write_uart_setup() {
    for (std::size_t uart = 0; uart < uart_startup_names.size(); ++uart) {
        const Uart_startup_names& names = uart_startup_names[uart];
        if (uart_in_use[uart] != 1 || !symbol_exists(names.mode_register)) continue;
        const Uart_baud_setting& setting = uart_baud_settings[uart];
        // The divisor was worked out from the clock when the baud was declared.
        mark_clock_dependent();
        lib_emit_instruction("Mov.w #0x" +
                             hex_digits(static_cast<std::uint32_t>(setting.mode_word)) + ",W0");
        lib_emit_instruction(names.mode_store);
        lib_emit_instruction(names.transmitter_enable);
        lib_emit_instruction("Mov.w #" + unsigned_decimal(setting.brg) + ",W0");
        lib_emit_instruction(names.baud_store);
        lib_emit_line(names.actual_baud_prefix + general_number(setting.actual_baud, 7));
        lib_emit_line(names.error_prefix + general_number(setting.error_percent, 3) + "%");
    }
}

// RSOUT's pin rests at its idle level from the start, so that the first start bit has an edge
// (the pin would otherwise float, or sit at the start bit's level, until the first byte).
void write_rsout_idle_level() {
    if (!is_library_routine_required("__rsout") || is_library_routine_suppressed("__rsout"))
        return;
    const std::string bit = ",#" + std::to_string(rsout_pin.pin);
    lib_emit_instruction((rsout_mode == 1 ? "Bclr.b " : "Bset.b ") +
                         lib_to_latch_register_name(rsout_pin.port) + bit);
    lib_emit_instruction("Bclr.b " + lib_to_tris_register_name(rsout_pin.port) + bit);
}

void write_i2c_setup() {
    if (hbus_in_use != 1 || !symbol_exists("I2C1BRG")) return;
    mark_clock_dependent(); // the bit rate's register value comes from the clock
    lib_emit_instruction("Mov.w #" + std::to_string(hbus_bitrate) + ",W0");
    lib_emit_instruction("Mov.w W0,I2C1BRG");
    lib_emit_instruction("Mov.w #0xC620,W0");
    lib_emit_instruction("Mov.w W0,I2C1CON");
}

// Only the F and H families need the program-space window enabled by the start-up code.
void write_psv_setup() {
    if (device_type != 70 && device_type != 72) return;
    if (!symbol_exists("CORCON") || psv_bit_defined != 1) return;
    lib_emit_instruction("Bset.w CORCON,#PP_PSV");
}

} // namespace

void write_library_end() {
    write_math_error_handler();
    write_lookup_tables();
    write_startup_head();
    write_stack_setup();
    write_register_clearing();
    write_uart_setup();
    write_rsout_idle_level();
    write_i2c_setup();
    write_psv_setup();
    for (const char* line : {".def .bf", ".val .", ".scl 101", ".line 1", ".endef"})
        lib_emit_line(line);
}

void run_start_address_hook() {}
