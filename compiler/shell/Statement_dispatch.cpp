/*
 * Takes one source statement, whose first word is in statement_word, and hands it to the code that
 * compiles it. compile_statement looks up the word's keyword code once, then tries groups of tests
 * in a fixed order; a group returns true when it has taken the statement, and what no group takes
 * is compiled as an assignment. Pass 1 stops after declarations, procedure framing and ASM blocks,
 * while later passes go on to the command table. The groups share the scanner's position,
 * item_text and statement_word, and some change statement_word on purpose so that the block and
 * line loops see a different word.
 */
#include "compiler/shell/Statement_dispatch.h"

#include "compiler/assign/Assignment.h"
#include "compiler/assign/Pointer_writes.h"
#include "compiler/assign/Str_conversion.h"
#include "compiler/blocks/For_next.h"
#include "compiler/blocks/If_statement.h"
#include "compiler/blocks/Select_statement.h"
#include "compiler/blocks/While_and_repeat.h"
#include "compiler/board/Cls_and_cursor.h"
#include "compiler/board/Delays_and_sleep.h"
#include "compiler/board/Glcd_reads_and_writes.h"
#include "compiler/board/Graphic_drawing.h"
#include "compiler/board/Hardware_i2c.h"
#include "compiler/board/Hardware_pwm.h"
#include "compiler/board/Inc_and_dec.h"
#include "compiler/board/Pin_state_commands.h"
#include "compiler/board/Print_statement.h"
#include "compiler/board/Pulse_commands.h"
#include "compiler/board/Refused_usb_and_xin.h"
#include "compiler/board/Shift_commands.h"
#include "compiler/board/Software_i2c_read.h"
#include "compiler/board/Software_i2c_write.h"
#include "compiler/board/Sound_commands.h"
#include "compiler/board/Swap_set_clear.h"
#include "compiler/board/Toshiba_commands.h"
#include "compiler/board/Touch_screen.h"
#include "compiler/builtins/Jump_tables.h"
#include "compiler/builtins/Lookdown_searches.h"
#include "compiler/builtins/Lookup_tables.h"
#include "compiler/builtins/Seed_random_inkey.h"
#include "compiler/core/Command_line.h"
#include "compiler/core/Compile_state.h"
#include "compiler/core/Device_file.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Branches.h"
#include "compiler/emit/Calls_and_gotos.h"
#include "compiler/emit/Shorthands.h"
#include "compiler/expr/Operation_record.h"
#include "compiler/io/Bit_commands.h"
#include "compiler/io/Button_command.h"
#include "compiler/io/Eeprom_and_adc.h"
#include "compiler/io/One_wire.h"
#include "compiler/io/Serial_input.h"
#include "compiler/io/Serial_output.h"
#include "compiler/io/Serin_command.h"
#include "compiler/io/Serout_command.h"
#include "compiler/io/Uart_baud_change.h"
#include "compiler/procedures/Compile_time_directives.h"
#include "compiler/procedures/Data_tables.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/procedures/Declare_statement.h"
#include "compiler/procedures/Interrupt_routines.h"
#include "compiler/procedures/Library_routine_switches.h"
#include "compiler/procedures/Macro_calls.h"
#include "compiler/procedures/Macros.h"
#include "compiler/procedures/Procedure_calls.h"
#include "compiler/procedures/Procedure_statements.h"
#include "compiler/procedures/Program_structure.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Keyword_codes.h"
#include "compiler/scan/Keyword_table.h"
#include "compiler/scan/Scanner.h"
#include "compiler/shell/Inline_assembler.h"
#include "compiler/symbols/Dim_statement.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Procedure_records.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/System_variables.h"
#include "platform/Text_list.h"

#include <initializer_list>
#include <string_view>
#include <unordered_map>

namespace {

using Action = void (*)();

// The comparison is by content and case-sensitive, so a word must match the upper-case literals
// exactly. An empty list gives false.
bool is_one_of(std::string_view word, std::initializer_list<std::string_view> words) {
    for (std::string_view w : words)
        if (word == w) return true;
    return false;
}

// Puts the program title between two pieces of message text. Starting from a std::string makes
// both additions join text; with second left at its default the message ends with the title.
// Neither argument may be nullptr.
std::string title_text(const char* first, const char* second = "") {
    return std::string(first) + program_title + second;
}

// The one answer for every spelling that asks for software interrupts: ON INTERRUPT,
// ON_SOFTWARE_INTERRUPT, ON_SOFT_INTERRUPT, RESUME, and ENABLE or DISABLE with no word or with
// INTERRUPT or INTERRUPTS after it.
void report_software_interrupts() {
    report_error_text_pass3(error_code::text,
                            title_text("Software Interrupts are not supported with ",
                                       ". Use the standard interrupt machanism"));
}

// ---- The commands compiled here ----

// STOP and END: the program stays in this loop.
void compile_endless_loop() {
    // The statement's end is checked before any output, as STOP and END take no operands.
    check_statement_end();
    emit_source_marker();
    // A numeric label can be defined again and again in the assembler source, and "1b" means the
    // nearest label 1 before the branch. Each STOP therefore loops on itself, however many the
    // program has.
    emit_label("1");
    // The watchdog is cleared inside the loop, between the label and the branch. Cleared only once
    // before the label, it would time out and reset the device, and the program would not stay
    // stopped.
    if (watchdog != 0) emit_clrwdt();
    emit_bra("1b");
}

// LET A = 1 compiles exactly as A = 1.
void compile_let() {
    // In LET A = 1 the statement word is still LET. The next item, A, is read and put in its
    // place, because compile_assignment is entered elsewhere with the target already in
    // statement_word. The caller's own copy of the word stays LET.
    read_dotted_item();
    statement_word = item_text;
    compile_assignment();
    check_statement_end();
}

// Gives a reminder and emits nothing, so a program that still holds these statements goes on
// compiling.
void compile_context() {
    report_reminder(reminder_code::text, title_text("Context Save or Restore are not required by ",
                                                    ", so they will be ignored"));
}

// Unlike the context statements, which only draw a reminder, this one is reported as an error: the
// program asked for a pin setting that it will not get.
void reject_portb_pullups() {
    report_error_text_pass3(error_code::text,
                            title_text("PORTB_Pullups is not supported in ",
                                       " because of the complex nature of pin setup with "
                                       "24-bit core devices"));
}

// One step of the bit-banged bus on the declared pins.
void compile_bus_step(const char* routine) {
    // The end check comes first because these steps take no operands. The source marker is left
    // until just before the call, after the symbols, variables and routines that the call depends
    // on have been asked for.
    check_statement_end();
    define_request_symbol("__SYSCOM_BUSOUT_REQ_");
    define_request_symbol("__SYSCOM_BUSHELPERS_REQ_");
    // The routines keep the transfer's state and the control byte there.
    declare_system_variable("BPF");
    // Both names are declared for every step, whichever routine is called, so the routines find
    // their storage even in a program that uses a lone start or stop and no full BUSOUT.
    declare_system_variable("GPR");
    // The write block holds the start, stop and acknowledge steps and their helpers.
    request_library_routine("busout__with_stop");
    // The acknowledge clock is the read block's.
    if (std::string_view(routine) == "busx__send_ack") request_library_routine("busin__with_stop");
    emit_source_marker();
    emit_call(routine);
}

// Kept apart from compile_bus_step because its routine is requested under its own name and its own
// request symbol, without the write block that the other steps share.
void compile_bus_nack() {
    check_statement_end();
    define_request_symbol("__SYSCOM_BUSNACK_REQ_");
    request_library_routine("busout__send_nack");
    emit_source_marker();
    emit_call("busout__send_nack");
}

// One step of the I2C peripheral.
void compile_hbus_step(const char* routine) {
    emit_source_marker();
    define_request_symbol("__SYSCOM_HBUSHELPERS_REQ_");
    // Without the peripheral the function leaves here, before the library routine is requested,
    // hbus_in_use is set or the call is emitted. The error is the only result of the statement
    // beyond the marker and the request symbol.
    if (i2c_count == 0) {
        report_error_text_pass3(error_code::text, "Device does not contain an I2C peripheral");
        return;
    }
    // The bus primitives come with the idle wait that each of them calls; they keep the
    // transfer's state in BPF.
    request_library_routine("__hbusx__wait_for_idle_");
    declare_system_variable("BPF");
    // Set only once the device is known to have the peripheral, so a refused statement does not
    // mark the bus as used.
    hbus_in_use = 1;
    emit_call(routine);
    check_statement_end();
}

// USBIN, USBOUT and USBINIT are refused here on a device without USB.
void compile_usb_command(Action compile) {
    // Only the value 1 lets the command through. The compiler arrives as a function pointer, so on
    // a device without USB it is never entered and the operands are left unread.
    if (device_has_usb == 1)
        compile();
    else
        report_error_pass3(error_code::no_usb);
}

// ---- The commands handed to their compilers, by keyword code ----

// IF and SELECT hand the loop labels on to their bodies.
struct Loop_labels {
    // These are references to the strings passed to compile_statement. They hold for the length of
    // that call only, so a command may pass them on but must not keep them.
    const std::string& break_label;
    const std::string& continue_label;
};
using Labels = const Loop_labels&;
using Command = void (*)(Labels);

// A compiler that takes nothing from the dispatch.
template <Action compile> void run(Labels) {
    // Gives a function without parameters the signature that the table needs. The target is a
    // template argument, so each use is a separate function that fits in a plain pointer and the
    // table can stay constexpr.
    compile();
}

// One row for each keyword code. Several spellings can share a code, and then they compile alike;
// the three reminder fields tell the less favoured spelling from the usual one.
struct Command_row {
    int code;
    Command compile;
    // The second spelling that first gives a reminder, and the reminder's text around the
    // program title; nullptr when the code has none.
    const char* reminder_spelling;
    // Where reminder_spelling is set, both text fields must be set too, because title_text joins
    // them without a test for nullptr. The second begins with a space, since nothing else
    // separates it from the program title.
    const char* reminder_first;
    const char* reminder_second;
};

// clang-format off
constexpr Command_row command_rows[] = {
    // Serial and device input and output
    {keyword::rsout, [](Labels) { compile_rsout(0); }, "DEBUG", "Debug is recognised in ", " but it's more appropriate to use Rsout"},
    {keyword::rsoutln, [](Labels) { compile_rsout(1); }, nullptr, nullptr, nullptr},
    {keyword::rsin, run<compile_rsin>, "DEBUGIN", "DebugIn is recognised in ", " but it's more appropriate to use Rsin"},
    {keyword::hrsout, [](Labels) { compile_hrsout1(0); }, nullptr, nullptr, nullptr},
    {keyword::hrsout2, [](Labels) { compile_hrsout2(0); }, nullptr, nullptr, nullptr},
    {keyword::hrsout3, [](Labels) { compile_hrsout3(0); }, nullptr, nullptr, nullptr},
    {keyword::hrsout4, [](Labels) { compile_hrsout4(0); }, nullptr, nullptr, nullptr},
    {keyword::hrsoutln, [](Labels) { compile_hrsout1(1); }, nullptr, nullptr, nullptr},
    {keyword::hrsout2ln, [](Labels) { compile_hrsout2(1); }, nullptr, nullptr, nullptr},
    {keyword::hrsout3ln, [](Labels) { compile_hrsout3(1); }, nullptr, nullptr, nullptr},
    {keyword::hrsout4ln, [](Labels) { compile_hrsout4(1); }, nullptr, nullptr, nullptr},
    {keyword::hserout, [](Labels) { compile_hserout1(0); }, nullptr, nullptr, nullptr},
    {keyword::hserout2, [](Labels) { compile_hserout2(0); }, nullptr, nullptr, nullptr},
    {keyword::hserout3, [](Labels) { compile_hserout3(0); }, nullptr, nullptr, nullptr},
    {keyword::hserout4, [](Labels) { compile_hserout4(0); }, nullptr, nullptr, nullptr},
    {keyword::hseroutln, [](Labels) { compile_hserout1(1); }, nullptr, nullptr, nullptr},
    {keyword::hserout2ln, [](Labels) { compile_hserout2(1); }, nullptr, nullptr, nullptr},
    {keyword::hserout3ln, [](Labels) { compile_hserout3(1); }, nullptr, nullptr, nullptr},
    {keyword::hserout4ln, [](Labels) { compile_hserout4(1); }, nullptr, nullptr, nullptr},
    {keyword::hrsin, run<compile_hrsin1>, nullptr, nullptr, nullptr},
    {keyword::hrsin2, run<compile_hrsin2>, nullptr, nullptr, nullptr},
    {keyword::hrsin3, run<compile_hrsin3>, nullptr, nullptr, nullptr},
    {keyword::hrsin4, run<compile_hrsin4>, nullptr, nullptr, nullptr},
    {keyword::hserin, run<compile_hserin1>, nullptr, nullptr, nullptr},
    {keyword::hserin2, run<compile_hserin2>, nullptr, nullptr, nullptr},
    {keyword::hserin3, run<compile_hserin3>, nullptr, nullptr, nullptr},
    {keyword::hserin4, run<compile_hserin4>, nullptr, nullptr, nullptr},
    {keyword::hserial_changebaud, run<compile_hserial1_changebaud>, nullptr, nullptr, nullptr},
    {keyword::hserial2_changebaud, run<compile_hserial2_changebaud>, nullptr, nullptr, nullptr},
    {keyword::hserial3_changebaud, run<compile_hserial3_changebaud>, nullptr, nullptr, nullptr},
    {keyword::hserial4_changebaud, run<compile_hserial4_changebaud>, nullptr, nullptr, nullptr},
    {keyword::outreserve1, run<compile_outreserve1>, nullptr, nullptr, nullptr},
    {keyword::outreserve2, run<compile_outreserve2>, nullptr, nullptr, nullptr},
    {keyword::outreserve3, run<compile_outreserve3>, nullptr, nullptr, nullptr},
    {keyword::outreserve4, run<compile_outreserve4>, nullptr, nullptr, nullptr},
    {keyword::inreserve1, run<compile_inreserve1>, nullptr, nullptr, nullptr},
    {keyword::inreserve2, run<compile_inreserve2>, nullptr, nullptr, nullptr},
    {keyword::inreserve3, run<compile_inreserve3>, nullptr, nullptr, nullptr},
    {keyword::inreserve4, run<compile_inreserve4>, nullptr, nullptr, nullptr},
    {keyword::button, run<compile_button>, nullptr, nullptr, nullptr},
    {keyword::oread, run<compile_oread>, "OWIN", "OWin is recognised in ", " but it's more appropriate to use Oread"},
    {keyword::owrite, run<compile_owrite>, "OWOUT", "OWout is recognised in ", " but it's more appropriate to use OWrite"},
    {keyword::adin, [](Labels) { compile_adin(0, 0, "", 0); }, nullptr, nullptr, nullptr},
    {keyword::ewrite, run<compile_ewrite>, nullptr, nullptr, nullptr},
    {keyword::cwrite, run<compile_cwrite>, nullptr, nullptr, nullptr},
    {keyword::cerase, run<compile_cerase>, nullptr, nullptr, nullptr},
    {keyword::setbit, run<compile_setbit>, nullptr, nullptr, nullptr},
    {keyword::clearbit, run<compile_clearbit>, nullptr, nullptr, nullptr},
    {keyword::loadbit, run<compile_loadbit>, nullptr, nullptr, nullptr},
    {keyword::rol, [](Labels) { compile_rotate(0); }, nullptr, nullptr, nullptr},
    {keyword::ror, [](Labels) { compile_rotate(1); }, nullptr, nullptr, nullptr},
    // Timing, pins, tones and pulses
    {keyword::delayms, run<compile_delayms>, "PAUSE", "Pause is recognised in ", " but it's more appropriate to use DelayMs"},
    {keyword::delayus, run<compile_delayus>, "PAUSEUS", "PauseUs is recognised in ", " but it's more appropriate to use DelayUs"},
    {keyword::delaycs, run<compile_delaycs>, nullptr, nullptr, nullptr},
    {keyword::sleep, run<compile_sleep>, nullptr, nullptr, nullptr},
    {keyword::snooze, run<compile_snooze>, nullptr, nullptr, nullptr},
    {keyword::high, run<compile_high>, nullptr, nullptr, nullptr},
    {keyword::low, run<compile_low>, nullptr, nullptr, nullptr},
    {keyword::input, run<compile_input_statement>, nullptr, nullptr, nullptr},
    {keyword::output, run<compile_output_statement>, nullptr, nullptr, nullptr},
    {keyword::toggle, run<compile_toggle>, nullptr, nullptr, nullptr},
    {keyword::set, run<compile_set>, nullptr, nullptr, nullptr},
    {keyword::clear, run<compile_clear>, nullptr, nullptr, nullptr},
    {keyword::inc, run<compile_increment>, nullptr, nullptr, nullptr},
    {keyword::swap, run<compile_swap>, nullptr, nullptr, nullptr},
    {keyword::dtmfout, run<compile_dtmfout>, nullptr, nullptr, nullptr},
    {keyword::freqout, run<compile_freqout>, nullptr, nullptr, nullptr},
    {keyword::sound, run<compile_sound>, nullptr, nullptr, nullptr},
    {keyword::sound2, run<compile_sound2>, nullptr, nullptr, nullptr},
    {keyword::hpwm, run<compile_hpwm>, nullptr, nullptr, nullptr},
    {keyword::pwm, run<compile_pwm>, nullptr, nullptr, nullptr},
    {keyword::pulsout, run<compile_pulsout>, nullptr, nullptr, nullptr},
    {keyword::servo, run<compile_servo>, nullptr, nullptr, nullptr},
    {keyword::pulsin, [](Labels) { compile_pulsin(0, 0, "", 0); }, nullptr, nullptr, nullptr},
    {keyword::pot, [](Labels) { compile_pot(0, 0, "", 0); }, nullptr, nullptr, nullptr},
    {keyword::rcin, [](Labels) { compile_rcin(0, 0, "", 0); }, "RCTIME", "RCtime is recognised in ", " but it's more appropriate to use Rcin"},
    {keyword::counter, [](Labels) { compile_counter(0, 0, "", 0); }, "COUNT", "Count is recognised in ", " but it's more appropriate to use Counter"},
    // Displays, buses and peripherals
    {keyword::print, run<compile_print>, "LCDOUT", "LCDout is recognised in ", " but it's more appropriate to use Print"},
    {keyword::cls, run<compile_cls>, nullptr, nullptr, nullptr},
    {keyword::cursor, run<compile_cursor>, nullptr, nullptr, nullptr},
    {keyword::lcdwrite, run<compile_lcdwrite>, nullptr, nullptr, nullptr},
    {keyword::plot, [](Labels) { compile_plot(1); }, nullptr, nullptr, nullptr},
    {keyword::unplot, [](Labels) { compile_plot(0); }, nullptr, nullptr, nullptr},
    {keyword::circle, run<compile_circle>, nullptr, nullptr, nullptr},
    {keyword::box, run<compile_box>, nullptr, nullptr, nullptr},
    {keyword::line, run<compile_line_statement>, nullptr, nullptr, nullptr},
    {keyword::lineto, run<compile_lineto>, nullptr, nullptr, nullptr},
    {keyword::toshiba_command, run<compile_toshiba_command>, nullptr, nullptr, nullptr},
    {keyword::toshiba_udg, run<compile_toshiba_udg>, nullptr, nullptr, nullptr},
    // The statement form leaves the result in W0.
    {keyword::touch_read, [](Labels) { compile_touch_read(1, 0, "WREG0", 0); }, nullptr, nullptr, nullptr},
    {keyword::touch_active, [](Labels) { compile_touch_active(1, 0, "WREG0", 0); }, nullptr, nullptr, nullptr},
    {keyword::i2cin, run<compile_i2cin>, "I2CREAD", "I2Cread is recognised in ", " but it's more appropriate to use I2Cin"},
    {keyword::i2cout, run<compile_i2cout>, "I2CWRITE", "I2Cwrite is recognised in ", " but it's more appropriate to use I2Cout"},
    // The keyword table gives I2CWRITE the code of its first entry, not I2COUT's.
    {keyword::i2cwrite, run<compile_i2cout>, "I2CWRITE", "I2Cwrite is recognised in ", " but it's more appropriate to use I2Cout"},
    {keyword::busin, run<compile_busin>, nullptr, nullptr, nullptr},
    {keyword::busout, run<compile_busout>, nullptr, nullptr, nullptr},
    {keyword::hbusin, run<compile_hbusin>, nullptr, nullptr, nullptr},
    {keyword::hbusout, run<compile_hbusout>, nullptr, nullptr, nullptr},
    {keyword::shin, run<compile_shiftin>, "SHIFTIN", "ShiftIn is recognised in ", " but it's more appropriate to use Shin"},
    {keyword::shout, run<compile_shiftout>, "SHIFTOUT", "ShiftOut is recognised in ", " but it's more appropriate to use Shout"},
    {keyword::usbin, [](Labels) { compile_usb_command(compile_usbin); }, nullptr, nullptr, nullptr},
    {keyword::usbout, [](Labels) { compile_usb_command(compile_usbout); }, nullptr, nullptr, nullptr},
    {keyword::usbinit, [](Labels) { compile_usb_command(compile_usbinit); }, nullptr, nullptr, nullptr},
    {keyword::usbservice, run<compile_usbservice>, nullptr, nullptr, nullptr},
    {keyword::xin, run<compile_xin>, nullptr, nullptr, nullptr},
    {keyword::xout, run<compile_xout>, nullptr, nullptr, nullptr},
    // Flow, tables, strings and settings
    {keyword::for_keyword, run<compile_for_statement>, nullptr, nullptr, nullptr},
    {keyword::if_keyword, [](Labels labels) { compile_if_statement(current_line_number + 1, current_file_name, labels.break_label, labels.continue_label); }, nullptr, nullptr, nullptr},
    {keyword::select, [](Labels labels) { compile_select_statement(current_line_number + 1, current_file_name, labels.break_label, labels.continue_label); }, nullptr, nullptr, nullptr},
    {keyword::goto_keyword, run<compile_goto>, nullptr, nullptr, nullptr},
    {keyword::call, run<compile_call>, nullptr, nullptr, nullptr},
    {keyword::return_keyword, run<compile_return>, nullptr, nullptr, nullptr},
    {keyword::branch, run<compile_branch>, nullptr, nullptr, nullptr},
    {keyword::branchl, run<compile_branchl>, nullptr, nullptr, nullptr},
    {keyword::lookup, [](Labels) { compile_lookup(0, 0, 0, "", 0); }, nullptr, nullptr, nullptr},
    {keyword::lookupl, [](Labels) { compile_lookupl(0, 0, 0, "", 0); }, nullptr, nullptr, nullptr},
    {keyword::lookdown, [](Labels) { compile_lookdown(0, 0, 0, "", 0); }, nullptr, nullptr, nullptr},
    {keyword::lookdownl, [](Labels) { compile_lookdownl(0, 0, 0, "", 0); }, nullptr, nullptr, nullptr},
    {keyword::seed, run<compile_seed>, nullptr, nullptr, nullptr},
    {keyword::random, [](Labels) { compile_random(0, 0, 0, "", 0); }, nullptr, nullptr, nullptr},
    {keyword::str, run<compile_str>, nullptr, nullptr, nullptr},
    {keyword::strn, run<compile_strn>, nullptr, nullptr, nullptr},
    {keyword::config, run<compile_config>, nullptr, nullptr, nullptr},
    {keyword::org, run<compile_org>, nullptr, nullptr, nullptr},
    {keyword::include, run<compile_include>, nullptr, nullptr, nullptr},
    {keyword::define, run<reject_define_directive>, nullptr, nullptr, nullptr},
    {keyword::macro_params, run<compile_macro_params>, nullptr, nullptr, nullptr},
    {keyword::rem, run<compile_rem>, nullptr, nullptr, nullptr},
    {keyword::s_asm, run<compile_inline_asm_line>, nullptr, nullptr, nullptr},
    // Compiled here
    {keyword::let, run<compile_let>, nullptr, nullptr, nullptr},
    {keyword::next, [](Labels) {}, nullptr, nullptr, nullptr}, // NEXT: the loop that owns it consumes it
    {keyword::stop, run<compile_endless_loop>, nullptr, nullptr, nullptr},
    {keyword::clrwdt, [](Labels) { emit_instruction("Clrwdt"); }, nullptr, nullptr, nullptr},
    {keyword::context, run<compile_context>, nullptr, nullptr, nullptr},
    {keyword::portb_pullups, run<reject_portb_pullups>, nullptr, nullptr, nullptr},
    {keyword::bstart, [](Labels) { compile_bus_step("busx__send_start"); }, nullptr, nullptr, nullptr},
    {keyword::brestart, [](Labels) { compile_bus_step("busx__send_start"); }, nullptr, nullptr, nullptr},
    {keyword::bstop, [](Labels) { compile_bus_step("busx__send_stop"); }, nullptr, nullptr, nullptr},
    {keyword::busack, [](Labels) { compile_bus_step("busx__send_ack"); }, nullptr, nullptr, nullptr},
    {keyword::busnack, run<compile_bus_nack>, nullptr, nullptr, nullptr},
    {keyword::hbstart, [](Labels) { compile_hbus_step("_hbusx__send_start"); }, nullptr, nullptr, nullptr},
    {keyword::hbrestart, [](Labels) { compile_hbus_step("_hbusx__send_restart"); }, nullptr, nullptr, nullptr},
    {keyword::hbstop, [](Labels) { compile_hbus_step("_hbusx__send_stop"); }, nullptr, nullptr, nullptr},
    {keyword::hbusack, [](Labels) { compile_hbus_step("_hbusx__send_ack"); }, nullptr, nullptr, nullptr},
    {keyword::hbusnack, [](Labels) { compile_hbus_step("_hbusx__send_nack"); }, nullptr, nullptr, nullptr},
};
// clang-format on

const Command_row* find_command_row(int code) {
    // The index is built on the first call and kept for the life of the program. It stores
    // pointers into command_rows, which stay valid because that array has static storage and is
    // constant.
    static const std::unordered_map<int, const Command_row*> index = [] {
        std::unordered_map<int, const Command_row*> built;
        // try_emplace leaves an existing entry alone, so if two rows ever had the same code the
        // earlier one would win and the later one would never be reached.
        for (const Command_row& row : command_rows) built.try_emplace(row.code, &row);
        return built;
    }();
    const auto found = index.find(code);
    // nullptr means that the code has no row. That is also the result for a word that is no
    // keyword, whose code is negative, so the caller needs no separate test for it.
    return found == index.end() ? nullptr : found->second;
}

// ---- The words tested by spelling ----

struct Spelled_row {
    // The text must be in upper case and match the whole statement word, including the leading #
    // of a directive. The indexes keep a view of it, so it has to be a literal or other storage
    // that is never released.
    const char* spelling;
    Action action;
};

// For messages that do not name the program; those that do are built with title_text instead.
void refuse(const char* message) {
    report_error_text_pass3(error_code::text, message);
}

// clang-format off
// Refused commands, and the directives passed to their compilers.
constexpr Spelled_row refused_rows[] = {
    {"EXIT_DEBUG", [] { report_error_text_pass3(error_code::text, title_text("Software based debug or interrupts are not available in ")); }},
    {"POKECODE", [] { refuse("PokeCode command not supported, use Cwrite instead"); }},
    {"PEEKCODE", [] { refuse("PeekCode command not supported, use Cread instead"); }},
    {"WRITE", [] { refuse("Write command not supported. Use Ewrite instead"); }},
    {"EEPROM", [] { refuse("Eeprom command not supported. Use Edata instead"); }},
    {"WRITECODE", [] { refuse("WriteCode not supported. Use Cwrite instead"); }},
    {"READCODE", [] { refuse("ReadCode not supported. Use Cread instead"); }},
    {"ERASECODE", [] { refuse("EraseCode not supported. Use Cerase instead"); }},
    {"#ENABLE", compile_enable_directive},
    {"#DISABLE", compile_disable_directive},
    {"#LOCAL", compile_local_directive},
    {"#ERROR", [] { compile_error_directive(current_line_number + 1); }},
    {"#INCLUDE", compile_include_directive},
    {"#IF", compile_if_directive},
    {"#ELSE", compile_else_directive},
    {"#ELSEIF", compile_elseif_directive},
    {"#ENDIF", compile_endif_directive},
    {"#DEFINE", compile_define_directive},
    {"#UNDEFINE", compile_undefine_directive},
    {"#IFDEF", compile_ifdef_directive},
    {"#IFNDEF", compile_ifndef_directive},
};

// The last tests, after the instruction statements.
constexpr Spelled_row last_rows[] = {
    {"CONFIG_START", [] { refuse("Config_Start directive only applies to 18F devices"); }},
    {"CONFIG_END", [] { refuse("Config_End directive only applies to 18F devices"); }},
};
// clang-format on

using Spelling_index = std::unordered_map<std::string_view, Action, TextHash>;

// The array is taken by reference so that its length is deduced: last_rows gives N = 2, and a row
// added to a table needs no count changed. The keys are views of the row literals, so no text is
// copied.
template <std::size_t N> Spelling_index index_spellings(const Spelled_row (&rows)[N]) {
    Spelling_index built;
    for (const Spelled_row& row : rows) built.try_emplace(row.spelling, row.action);
    return built;
}

// Returns nullptr for an unknown word. Callers must test the result before calling it, as both
// uses here do inside an if.
Action find_spelling(const Spelling_index& index, std::string_view word) {
    const auto found = index.find(word);
    return found == index.end() ? nullptr : found->second;
}

// Asked only after the command table has found no row for the word's code. A spelling added to
// refused_rows has no effect if the keyword table gives it a code that command_rows holds.
Action find_refused_word(std::string_view word) {
    static const Spelling_index index = index_spellings(refused_rows);
    return find_spelling(index, word);
}

// Kept apart from the refused words because these must be tried after the inline instructions and
// the compatibility words, which therefore take precedence over them.
Action find_last_test(std::string_view word) {
    static const Spelling_index index = index_spellings(last_rows);
    return find_spelling(index, word);
}

// ---- Directives and markers of every pass ----

bool compile_every_pass_word(std::string_view word, int code) {
    // The macro and symbol conditions are acted on from pass 2 onwards. In pass 1 control falls to
    // the second list below, which takes the same five words and does nothing with them.
    if (current_pass >= 2) {
        if (word == "#IFMACRO") return compile_ifmacro_directive(), true;
        if (word == "#ENDIFMACRO") return compile_endifmacro_directive(), true;
        if (word == "#IFSYM") return compile_ifsym_directive(), true;
        if (word == "#IFNSYM") return compile_ifnsym_directive(), true;
        if (word == "#ENDIFSYM") return compile_endifsym_directive(), true;
    }
    if (is_one_of(word, {"ON_INTERRUPT", "ON_HARDWARE_INTERRUPT", "ON_HARD_INTERRUPT"}))
        return reject_on_interrupt(), true;
    // Pass 1 compiles the lines that these directives would skip like any others.
    if (is_one_of(word, {"#IFMACRO", "#ENDIFMACRO", "#IFSYM", "#IFNSYM", "#ENDIFSYM"})) return true;
    // These words are settled before the split by pass, so they give the same result in pass 1 as
    // in the later ones and never reach the procedure, macro or assignment tests.
    if (word == "ON_LOW_INTERRUPT") return reject_low_interrupt(), true;
    // The device comes from the command line.
    if (code == keyword::device) return true;
    if (word == "_PP_FRF") return read_file_marker(), true;
    return false;
}

// ---- Pass 1: declarations, procedure framing and ASM blocks ----

void compile_global(int pass, const char* message) {
    // GLOBAL is only a prefix, so the word after it decides what is compiled. Both compilers are
    // given 0 here, where a plain DIM or SYMBOL passes declares_local(); GLOBAL DIM inside a
    // procedure therefore declares outside the procedure's scope.
    read_word();
    if (item_text == "DIM")
        compile_dim(0);
    else if (item_text == "SYMBOL")
        compile_symbol(0);
    else
        report_error(pass, error_code::text, message);
}

// Turns the flag kept by PROC and ENDPROC into the scope argument of the DIM and SYMBOL compilers:
// 1 between the two, 0 elsewhere. Its answer is right only if the lines are compiled in source
// order.
std::uint8_t declares_local() {
    return inside_procedure == 1 ? 1 : 0;
}

// Pass 1 calls this with check_end false and the later passes with true, so text after the word is
// checked only in the later passes. Both take the whole block, which keeps its assembler lines
// from being read as statements.
void compile_asm(bool check_end) {
    // Past a '-' written directly after the word.
    if (scan_pos < line_length) ++scan_pos;
    if (check_end) check_statement_end();
    compile_asm_block(current_line_index);
    // No closing-word test may match the line the block ended on.
    statement_word = "null";
}

void reject_spaced_end_word() {
    // Catches END IF and its like, which would otherwise be the END statement followed by a stray
    // word. The word is only looked at, not consumed, and a plain END leaves message at nullptr
    // and passes without a report.
    peek_dotted_item();
    const char* message = nullptr;
    if (item_text == "IF")
        message = "Incorrect syntax. Use EndIf instead";
    else if (item_text == "SELECT")
        message = "Incorrect syntax. Use EndSelect instead";
    else if (item_text == "ISR")
        message = "Incorrect syntax. Use EndISR instead";
    else if (item_text == "ISR-")
        message = "Incorrect syntax. Use EndISR- instead";
    else if (item_text == "PROC")
        message = "Incorrect syntax. Use EndProc instead";
    if (message) report_error_text_pass1(error_code::text, message);
}

// Handles only what must be known early and ignores every other word without a message, so a
// command or a misspelling is first judged in pass 2 or later. Nearly all the words taken here are
// compiled again in those passes.
void compile_pass1_statement(std::string_view word, int code) {
    if (code == keyword::global) {
        compile_global(1, "Dim or Symbol must follow the Global directive");
    } else if (code == keyword::dim) {
        compile_dim(declares_local());
    } else if (code == keyword::symbol) {
        compile_symbol(declares_local());
    } else if (code == keyword::declare) {
        // The argument 1 goes with the written form DECLARE followed by a setting. The four
        // interrupt settings that stand as statements themselves pass 0, in
        // compile_declaration_word.
        compile_declare(1);
    } else if (word == "ASM") {
        compile_asm(false);
    } else if (word == "PROC") {
        // Set before the PROC line is compiled and cleared at ENDPROC, so that declares_local
        // gives 1 for each DIM and SYMBOL in between.
        inside_procedure = 1;
        compile_proc_statement();
    } else if (code == keyword::end) {
        reject_spaced_end_word();
    } else if (word == "ENDPROC") {
        inside_procedure = 0;
    }
}

// ---- Passes 2 to 4: procedures, interrupts, blocks, macros, declarations ----

// The word is compared with literals as a view; the procedure lookup and call take its text.
bool compile_procedure_word(const std::string& word_text, int code) {
    // The view refers to word_text, which compile_statement holds as a copy. It stays valid even
    // when a compiler called from here replaces statement_word or item_text.
    const std::string_view word = word_text;
    if (code == keyword::end) return compile_endless_loop(), true;
    if (word == "PROC") return compile_proc_statement(), true;
    if (word == "ENDPROC") {
        // A misplaced ENDPROC is reported, but the flag is still cleared and the return still
        // compiled, so the rest of the pass goes on from the same state as after a proper one.
        if (inside_procedure == 0) report_error_text_pass3(error_code::text, "Misplaced EndProc");
        inside_procedure = 0;
        compile_return();
        return true;
    }
    if (word == "ISR" || word == "ISR_START") return compile_isr_start(), true;
    if (word == "ENDISR" || word == "ISR_END") return compile_isr_end(), true;
    if (word == "_CPROC_") {
        // The word after the marker is the procedure's name. It is copied from item_text before
        // the call, because item_text is the scanner's shared buffer and is overwritten as the
        // arguments are read.
        read_word();
        const std::string name = item_text;
        compile_procedure_call(0, 0, name);
        return true;
    }
    if (code == keyword::gosub) return compile_gosub(), true;
    // The test is >= 0 because index 0 is a valid procedure. It comes before the block, macro and
    // command tests, so a procedure whose name is also a command is called, and the command is no
    // longer reachable by that word.
    if (find_procedure(word_text) >= 0) return compile_procedure_call(0, 0, word_text), true;
    return false;
}

void compile_on() {
    // The word is only peeked at, so compile_on_goto can still read it as the start of its own
    // operand. The copy in next is needed because the lookups that follow may use item_text.
    peek_dotted_item();
    const std::string next = item_text;
    if (next == "INTERRUPT")
        report_software_interrupts();
    else if (next == "DEBUG")
        report_error_text_pass3(error_code::text,
                                title_text("Software Debug is not supported with ", "."));
    else if (!next.empty() && (find_value(0, next).found() || lookup_keyword(next) >= 0))
        compile_on_goto();
    else
        report_error_text_pass3(error_code::missing, "Valid Variable");
}

// ENABLE and DISABLE: the compiler has no software interrupts and no software debugging.
void compile_enable_or_disable(const char* unknown_request) {
    // Every path ends in an error report. The text passed in is used only for a word that is
    // neither DEBUG, INTERRUPT nor INTERRUPTS, so that the message can name ENABLE or DISABLE.
    emit_source_marker();
    peek_dotted_item();
    const std::string next = item_text;
    if (next == "DEBUG")
        report_error_text_pass3(error_code::text,
                                title_text("Software Debug is not supported with "));
    else if (next.empty() || next == "INTERRUPT" || next == "INTERRUPTS")
        report_software_interrupts();
    else
        report_error_text_pass4(error_code::text, unknown_request);
}

// BREAK and CONTINUE jump to the innermost loop's label; outside a loop they are misplaced.
void compile_loop_jump(const char* word, const std::string& label) {
    if (label.empty()) {
        report_error_text_pass3(error_code::misplaced, word);
        return;
    }
    emit_source_marker();
    // The jump goes to a label owned by the enclosing block's compiler. IF and SELECT pass the
    // labels they were given on to their bodies, which is how a BREAK nested inside an IF still
    // finds its loop.
    emit_goto(label);
}

// Closing words return true with nothing compiled. That is not wasted: it keeps them from falling
// through to compile_assignment, while statement_word still holds the word for the block compiler
// to find on return.
bool compile_block_word(std::string_view word, const std::string& break_label,
                        const std::string& continue_label) {
    if (word == "ON_SOFTWARE_INTERRUPT" || word == "ON_SOFT_INTERRUPT")
        return report_software_interrupts(), true;
    if (word == "ON") return compile_on(), true;
    if (word == "ENABLE") return compile_enable_or_disable("Unknown Enable request"), true;
    if (word == "DISABLE") return compile_enable_or_disable("Unknown Disable request"), true;
    if (word == "RESUME") return report_software_interrupts(), true;
    // The closing words: the block compiler that opened the block takes them.
    if (word == "ELSEIF") return true;
    if (word == "ELSE") {
        peek_dotted_item();
        if (item_text == "IF") {
            // ELSE IF is turned into ELSEIF. The IF has only been peeked at, so it is read here to
            // move the scanner on to the condition, and statement_word is changed so that the
            // block compiler sees a single word. A plain ELSE leaves both untouched.
            read_item();
            statement_word = "ELSEIF";
        }
        return true;
    }
    if (is_one_of(word, {"ENDIF", "WEND", "ENDSELECT"})) return true;
    if (word == "BREAK") return compile_loop_jump("BREAK", break_label), true;
    if (word == "CONTINUE") return compile_loop_jump("CONTINUE", continue_label), true;
    if (word == "CASE") {
        // An empty break_label is taken as the sign that no block encloses the line. Otherwise
        // CASE stays in statement_word for the SELECT compiler, which must therefore give its
        // bodies a label that is not empty.
        if (break_label.empty()) report_error_text_pass3(error_code::misplaced, "CASE");
        return true;
    }
    if (word == "UNTIL") return true;
    return false;
}

void compile_macro_word(const std::string& name) {
    // The statement still counts as taken, since the caller returns true, but nothing is defined
    // or called while an ASM block is open.
    if (inside_asm_block) return;
    peek_dotted_item();
    // A known macro name can begin its definition as well as a call. For a macro named BLINK,
    // "BLINK MACRO" compiles the definition and "BLINK 5" compiles a call with the rest of the
    // line still unread.
    if (item_text == "MACRO" || item_text == "MACRO-")
        compile_macro_definition(name, current_line_number + 1);
    else
        compile_macro_call(0, name, 0, false, "X", 0);
}

void compile_endm() {
    // The flag reads the opposite way to inside_procedure: 1 means that no definition is open.
    // ENDM sets it back to 1, so a second ENDM straight after the first is reported as stray.
    if (outside_macro_definition == 1) {
        // A stray ENDM must not end the walk of the pass and leave the rest uncompiled: the
        // emptied word stops this line only.
        report_error_text_pass3(error_code::text, "ENDM without a matching MACRO");
        statement_word.clear();
        return;
    }
    outside_macro_definition = 1;
    check_statement_end();
}

// The result serves as both the answer and the test: PTR16 gives 16, which goes to
// compile_pointer_write, and 0 means that the word is no pointer write and the caller should try
// its next test.
int pointer_width(std::string_view word) {
    if (word == "PTR8") return 8;
    if (word == "PTR16") return 16;
    if (word == "PTR32") return 32;
    if (word == "PTR64") return 64;
    return 0;
}

// Returns nullptr for any other word, which the caller takes as no match. These names are refused
// only as the first word of a statement.
const char* code_pointer_message(std::string_view word) {
    if (word == "CPTR8") return "cPtr8 can not be used as an assignment";
    if (word == "CPTR16") return "cPtr16 can not be used as an assignment";
    if (word == "CPTR32") return "cPtr32 can not be used as an assignment";
    if (word == "CPTR64") return "cPtr64 can not be used as an assignment";
    return nullptr;
}

// As compile_procedure_word: literals meet a view, the macro lookup the text.
bool compile_declaration_word(const std::string& word_text, int code) {
    // Macros are looked up before every literal below and before the command table, so a macro can
    // take over the name of a command. It can't take over a word from the earlier groups, such as
    // ON, ELSE or ENDPROC, or the name of a procedure.
    if (find_macro(0, word_text)) return compile_macro_word(word_text), true;
    const std::string_view word = word_text;
    if (word == "ENDM") return compile_endm(), true;
    if (word == "EXITM") {
        // Passed straight to the assembler as a directive, so leaving the macro early is decided
        // when the assembler expands it and not here.
        emit_directive_line(".exitm");
        check_statement_end();
        return true;
    }
    if (code == keyword::remark) return true;
    if (word == "DECLARE") return compile_declare(1), true;
    // These settings are their own statement word.
    if (is_one_of(word, {"HIGH_INT_SUB_START", "INT_SUB_START", "HIGH_INT_SUB_END", "INT_SUB_END"}))
        return compile_declare(0), true;
    if (const int width = pointer_width(word)) return compile_pointer_write(width), true;
    if (const char* message = code_pointer_message(word)) return refuse(message), true;
    if (code == keyword::global)
        return compile_global(3, "Dim must follow the Global directive"), true;
    if (code == keyword::dim) return compile_dim(declares_local()), true;
    if (code == keyword::symbol) return compile_symbol(declares_local()), true;
    if (word == "DEC" || word == "DECREMENT") return compile_decrement(), true;
    return false;
}

// Reached only after the procedure and macro lookups have failed, so user names come first here
// too.
bool compile_block_and_data_word(std::string_view word, int code) {
    if (word == "ASM") return compile_asm(true), true;
    if (code == keyword::cdata || code == keyword::ldata) return compile_cdata(), true;
    if (code == keyword::edata) return compile_edata(), true;
    // The opening line's number is worked out before the body is compiled, because the body moves
    // current_line_number on. With current_line_number at 41 the loop compiler receives 42,
    // together with the file name.
    if (code == keyword::while_keyword)
        return compile_while_statement(current_line_number + 1, current_file_name), true;
    if (code == keyword::repeat)
        return compile_repeat_statement(current_line_number + 1, current_file_name), true;
    if (code == keyword::serin) return compile_serin(), true;
    if (code == keyword::serout) return compile_serout(), true;
    return false;
}

// Looks first by keyword code and only then by spelling. False means that neither knows the word
// and the instruction tests should follow.
bool compile_command(std::string_view word, int code, Labels labels) {
    if (const Command_row* row = find_command_row(code)) {
        // Several spellings reach the same row, so the word itself must be compared. PAUSE finds
        // the DELAYMS row, gives the reminder and is then compiled as DELAYMS; DELAYMS written as
        // such gets no reminder.
        if (row->reminder_spelling && word == row->reminder_spelling)
            report_reminder(reminder_code::text,
                            title_text(row->reminder_first, row->reminder_second));
        row->compile(labels);
        return true;
    }
    if (const Action refused = find_refused_word(word)) return refused(), true;
    return false;
}

void reject_stray_text() {
    // With no statement word the line may still hold text, for example a lone symbol. Whatever is
    // left up to the statement's end is read, and only an empty remainder passes without a report.
    read_to_statement_end();
    if (!item_text.empty()) report_error_text_pass3(error_code::text, "General Syntax Error");
}

} // namespace

// Both labels are empty when the statement is in no loop, which is what BREAK, CONTINUE and CASE
// test for. The caller must have read the first word into statement_word, with the scanner
// standing just after it.
void compile_statement(const std::string& break_label, const std::string& continue_label) {
    if (statement_word.empty()) {
        reject_stray_text();
        return;
    }
    // Reset before any compiler runs, so each statement with a word starts from the same value
    // whatever the one before it left behind. A statement that is nested in a block passes through
    // here as well.
    expression_stack_top = 7;
    // The code is negative for a word that is no keyword. Such a word still goes through all the
    // tests by spelling, and the tests by code simply do not match it.
    const int code = lookup_keyword(statement_word);
    // The branches may change statement_word to steer the line loops; the tests use the word
    // the statement began with.
    const std::string word = statement_word;

    if (compile_every_pass_word(word, code)) return;
    // Pass 1 always returns here, whether or not the word was recognised. No procedure call,
    // command or assignment is compiled in it.
    if (current_pass == 1) {
        compile_pass1_statement(word, code);
        return;
    }
    // The order of these calls is the order of precedence, and the first to return true ends the
    // statement. Moving one changes which meaning wins when a word has several, such as a
    // procedure named like a macro.
    if (compile_procedure_word(word, code)) return;
    if (compile_block_word(word, break_label, continue_label)) return;
    if (compile_declaration_word(word, code)) return;
    if (compile_block_and_data_word(word, code)) return;
    // The braces build a Loop_labels that lives until this call returns, which is as long as a
    // command may use it.
    if (compile_command(word, code, {break_label, continue_label})) return;
    // Tried after the command table, so a word that is both a command and a processor instruction
    // is compiled as the command. SWAP is one: it has a row in the table and never gets this far.
    if (compile_inline_instruction()) return;
    if (compile_compatibility_word(code)) return;
    if (const Action last = find_last_test(word)) return last();
    // Nothing has claimed the word, so it is taken as the target of an assignment, as A is in A =
    // 1. A misspelled command ends here too. statement_word still holds the target, which
    // compile_let has to arrange for itself.
    compile_assignment();
}
