/*
 * Checks which compiler a statement reaches in a given pass and what it leaves behind. compile_one
 * loads one statement, lets an optional setup function adjust the global state, runs
 * scan_statement_start and then compile_statement, and returns copies of the messages and the
 * assembler text; compile_program_pass walks several lines instead. The big table tells branches
 * apart by their errors: a missing symbol, pin or peripheral shows that the command's own compiler
 * was entered. The passes have different jobs here: names are declared in pass 1, errors are
 * mostly looked for in pass 3, and code is read from pass 4.
 */
#include "compiler/core/Compile_state.h"
#include "compiler/core/Device_file.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/expr/Operation_record.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/procedures/Macros.h"
#include "compiler/procedures/Program_structure.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Scanner.h"
#include "compiler/shell/Line_loops.h"
#include "compiler/shell/Pass_reset.h"
#include "compiler/shell/Statement_dispatch.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Procedure_records.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/Statement_start.h"
#include "compiler/symbols/Symbol_table.h"
#include "support/Marked_program.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Wraps the bare text in the full form that lands in message_list, so a row names just the part
// between the stars. error_line("Missing value") gives "Error at Line [1]", a tab, "In file
// [main.bas]", a tab and "*** Missing value! ***". The exclamation mark is added here and must not
// be part of the text.
std::string error_line(const std::string& text, int line = 1) {
    return "Error at Line [" + std::to_string(line) + "]\tIn file [main.bas]\t*** " + text +
           "! ***";
}

// No device is loaded, so the pin commands find no PORTB.
const std::string no_portb = error_line("Item ' PORTB ' not found");

// Reminders have their own opening, without the "at" of an error. The line is fixed at 1 because
// they are checked on single statements.
std::string reminder_line(const std::string& text) {
    return "Reminder! Line [1]\tIn file [main.bas]\t*** " + text + "! ***";
}

// The first name is the spelling printed in the message, not the one in the source text: the row
// for PAUSE passes "Pause" and "DelayMs".
std::string recognised(const std::string& spelling, const std::string& better) {
    return reminder_line(spelling + " is recognised in Korvex24 but it's more appropriate to use " +
                         better);
}

// Compared letter for letter with the compiler's message, so it has to match that spelling
// exactly. The ON_INTERRUPT rows of pass 1 expect a separate wording and do not use this constant.
const std::string software_interrupts =
    "Software Interrupts are not supported with Korvex24. Use the standard interrupt machanism";

// Holds what one compilation left behind as values of its own, so a test can keep one result while
// it compiles the next statement over the same globals.
struct Outcome {
    Lines messages;
    Lines asm_text;
};

Outcome outcome() {
    // Both globals are copied element by element into plain string vectors, the type in which the
    // tables state what they expect.
    return {Lines(message_list.begin(), message_list.end()),
            Lines(asm_lines.begin(), asm_lines.end())};
}

// One statement line compiled in one pass, started the way the line loop starts it; prepare
// sets up what the statement needs after the pass reset.
Outcome compile_one(const std::string& text, int pass, void (*prepare)() = nullptr,
                    const std::string& break_label = "", const std::string& continue_label = "") {
    // Loading the text also sets the pass. Setup functions that switch current_pass therefore have
    // to put it back, or the statement would be compiled in the wrong pass.
    scan_text(text, pass);
    if (prepare) prepare();
    passes_running = true;
    // Scanning starts at position 0 and has to come before compile_statement, which carries on
    // from the statement begun here.
    scan_statement_start(0);
    // With both labels empty no loop surrounds the statement, so BREAK, CONTINUE and CASE are
    // reported as misplaced. Tests that need a loop or a SELECT pass labels in.
    compile_statement(break_label, continue_label);
    passes_running = false;
    return outcome();
}

// A program walked by the line loop in one pass, as the driver walks it.
Outcome compile_program_pass(const Lines& lines, int pass, bool* walk_result = nullptr) {
    // The lines must already carry their markers, as in "[1,0]ENDM"; none are added here.
    load_marked_lines(lines);
    current_pass = pass;
    passes_running = true;
    reset_pass_state();
    const bool result = compile_lines("", "");
    // The walk's own result goes out through the pointer, since Outcome holds nothing but the two
    // texts. A null pointer means that the caller does not want it.
    if (walk_result) *walk_result = result;
    passes_running = false;
    return outcome();
}

void register_macro_mymac() {
    const int pass = current_pass;
    // The name is registered as if in pass 1, whatever pass the row asks for. The saved number is
    // put back afterwards so that the statement itself is still compiled in the row's pass.
    current_pass = 1;
    register_macro_name("MYMAC");
    current_pass = pass;
}

// A record holding nothing but a name makes MyProc(1) count as a procedure call. The row still
// expects "Procedure 'MYPROC' not found", the same error as the _CPROC_ row, which shows that both
// end in the call compiler.
void add_procedure_myproc() {
    Procedure_record record;
    record.name = "MYPROC";
    procedure_table.push_back(record);
}

// Declares a byte variable under the upper-case form of the name, which is how names from the
// source are looked up: a row writes Idx and the error for a missing one says IDX. Pass 1 is
// borrowed for the declaration and the row's pass restored.
void declare_idx() {
    const int pass = current_pass;
    current_pass = 1;
    add_test_variable("IDX", type_byte, 0x800);
    current_pass = pass;
}

// Combines a known macro with an open assembler block, so that the same call text, MYMAC 1, 2, is
// tried both outside and inside a block. Both rows expect silence in pass 3.
void open_asm_block() {
    register_macro_mymac();
    inside_asm_block = 1;
}

void in_procedure() {
    // Gives ENDPROC a procedure to close. Without it the word is reported as misplaced; with it
    // the compiler gets as far as the text behind the word and complains about X instead.
    inside_procedure = 1;
}

void with_usb() {
    // With USB present, USBIN, USBOUT and USBINIT get past the device test and report that they
    // are not supported yet.
    device_has_usb = 1;
}

void without_usb() {
    // Without USB the same three words stop at the device test. USBSERVICE and USBPOLL still give
    // their "not supported" text, so their answer does not depend on the device having USB.
    device_has_usb = 0;
}

void reminders_off() {
    // Shows that the reminder for PAUSE in pass 4 hangs on this setting: the same row without it
    // expects the message.
    reminders_enabled = 0;
}

// One table entry: the statement, the pass to compile it in, the complete list of messages
// expected and an optional setup. An empty list is a demand too, namely that nothing is reported.
// The setup is a plain function pointer, so a lambda used for it cannot capture anything.
struct Row {
    const char* text;
    int pass;
    Lines messages;
    void (*prepare)() = nullptr;
};

} // namespace

// Every row of the statement chain, each spelling of a command included: the compiler reached
// shows by its placeholder's error, a reminder by its line in pass 4.
TEST(Statement_dispatch, EveryRowReachesItsCompiler) {
    // Each row gives a command enough text to reach its compiler and show itself there. The pass
    // is part of the case: ENABLE Timer is silent in pass 3 and an error in pass 4, and PAUSE 100
    // brings its reminder in pass 4 but not in pass 3. A row that expects no message shows only
    // that nothing was refused, not which compiler ran. Spellings that share a compiler have
    // separate rows, so a new spelling needs a row of its own. Many errors depend on there being
    // no device loaded, such as the missing PORTB.
    const Row rows[] = {
        // Conditional directives, interrupt words and markers of every pass
        {"#IFMACRO MyMac", 3, {error_line("No such Macro found MYMAC")}},
        {"#IFSYM Abc", 3, {error_line("#IfSym without #EndIfSym")}},
        {"#IFNSYM Idx", 3, {error_line("#IfnSym without #EndIfSym")}, declare_idx},
        {"#ENDIFSYM", 3, {}},
        {"ON_INTERRUPT Handler",
         1,
         {error_line("ON_INTERRUPT is not supported with Korvex24. Use the standard interrupt "
                     "mechanism")}},
        {"ON_HARDWARE_INTERRUPT Handler",
         1,
         {error_line("ON_HARDWARE_INTERRUPT is not supported with Korvex24. Use the standard "
                     "interrupt mechanism")}},
        {"ON_HARD_INTERRUPT Handler",
         1,
         {error_line("ON_HARD_INTERRUPT is not supported with Korvex24. Use the standard "
                     "interrupt mechanism")}},
        {"ON_LOW_INTERRUPT Handler",
         1,
         {error_line("Low Priority Interrupts only supported on 18F devices")}},
        {"DEVICE 24FJ64GA002", 3, {}},
        {"_PP_FRF E 1,main.bas", 3, {}},
        // Procedures and interrupt routines
        {"PROC MyProc(A As Byte", 1, {error_line("Missing closing bracket")}},
        {"ENDPROC", 3, {error_line("Misplaced EndProc")}},
        {"ENDPROC X",
         3,
         {error_line("Unrecognised, Illegal or Unresolvable character found ' X '")},
         in_procedure},
        {"ISR", 3, {error_line("Missing value")}},
        {"ISR_START 0", 3, {error_line("Invalid Interrupt Vector")}},
        {"ENDISR", 3, {error_line("No starting ISR directive found")}},
        {"ISR_END", 3, {error_line("No starting ISR directive found")}},
        {"_CPROC_ MYPROC(1)", 3, {error_line("Procedure 'MYPROC' not found")}},
        {"GOSUB There", 3, {error_line("Label 'There' not found")}},
        {"MyProc(1)", 3, {error_line("Procedure 'MYPROC' not found")}, add_procedure_myproc},
        // Software interrupts and debugging, block words
        {"ON_SOFTWARE_INTERRUPT Handler", 3, {error_line(software_interrupts)}},
        {"ON_SOFT_INTERRUPT Handler", 3, {error_line(software_interrupts)}},
        {"ON INTERRUPT GOTO Handler", 3, {error_line(software_interrupts)}},
        {"ON DEBUG GOTO Handler",
         3,
         {error_line("Software Debug is not supported with Korvex24.")}},
        {"ON Idx GOTO A, B", 3, {error_line("Label 'A' not found")}, declare_idx},
        {"ON GOSUB A", 3, {error_line("Item ' GOSUB ' not found")}},
        {"ON Idx FOO A", 3, {error_line("Goto, GotoL, or Gosub text Missing")}, declare_idx},
        {"ON Undeclared GOTO A, B", 3, {error_line("Valid Variable Missing")}},
        {"ON", 3, {error_line("Valid Variable Missing")}},
        {"ENABLE", 3, {error_line(software_interrupts)}},
        {"ENABLE INTERRUPT", 3, {error_line(software_interrupts)}},
        {"ENABLE INTERRUPTS", 3, {error_line(software_interrupts)}},
        {"ENABLE DEBUG", 3, {error_line("Software Debug is not supported with Korvex24")}},
        {"ENABLE Timer", 3, {}},
        {"ENABLE Timer", 4, {error_line("Unknown Enable request")}},
        {"DISABLE", 3, {error_line(software_interrupts)}},
        {"DISABLE INTERRUPTS", 3, {error_line(software_interrupts)}},
        {"DISABLE DEBUG", 3, {error_line("Software Debug is not supported with Korvex24")}},
        {"DISABLE Timer", 4, {error_line("Unknown Disable request")}},
        {"RESUME", 3, {error_line(software_interrupts)}},
        {"RESUME Somewhere", 3, {error_line(software_interrupts)}},
        {"ELSEIF A = 1", 3, {}},
        {"ELSE", 3, {}},
        {"ENDIF", 3, {}},
        {"WEND", 3, {}},
        {"ENDSELECT", 3, {}},
        {"BREAK", 3, {error_line("Misplaced BREAK command")}},
        {"CONTINUE", 3, {error_line("Misplaced CONTINUE command")}},
        {"CASE 1", 3, {error_line("Misplaced CASE command")}},
        {"UNTIL A = 1", 3, {}},
        // Macros, declarations, pointers
        {"MYMAC MACRO P1, P2", 3, {error_line("] Macro without Endm")}, register_macro_mymac},
        {"MYMAC 1, 2", 3, {}, register_macro_mymac},
        {"MYMAC 1, 2", 3, {}, open_asm_block},
        {"EXITM", 3, {}},
        {"_REMARK_ anything", 3, {}},
        {"DECLARE NoSuchSetting = 1", 3, {error_line("Unrecognised Declare.")}},
        {"PTR8 [W1] = 5", 3, {error_line("Open parenthasis missing")}},
        {"PTR16 [W1] = 5", 3, {error_line("Open parenthasis missing")}},
        {"PTR32 [W1] = 5", 3, {error_line("Open parenthasis missing")}},
        {"PTR64 [W1] = 5", 3, {error_line("Open parenthasis missing")}},
        {"CPTR8 [W1] = 5", 3, {error_line("cPtr8 can not be used as an assignment")}},
        {"CPTR16 [W1] = 5", 3, {error_line("cPtr16 can not be used as an assignment")}},
        {"CPTR32 [W1] = 5", 3, {error_line("cPtr32 can not be used as an assignment")}},
        {"CPTR64 [W1] = 5", 3, {error_line("cPtr64 can not be used as an assignment")}},
        {"GLOBAL Idx", 3, {error_line("Dim must follow the Global directive")}},
        {"DEC Idx", 3, {error_line("Item ' IDX ' not found")}},
        {"DECREMENT Idx", 3, {error_line("Item ' IDX ' not found")}},
        // Data tables, loops, software serial
        {"CDATA 1, 2", 3, {}},
        {"LDATA AS NUMBER 1, 2",
         2,
         {error_line("Unrecognised or Unsupported casting variable type")}},
        {"EDATA 1, 2", 3, {error_line("No Eeprom on this microcontroller")}},
        // The loops compile their conditions and look for their closing words.
        {"WHILE A = 1", 3, {error_line("Item ' A ' not found")}},
        {"REPEAT",
         3,
         {"Error at Line [1]\tIn file [main.bas]\t*** Repeat without corresponding Until ! ***"}},
        {"SERIN PORTB.0, 84, [A]", 3, {error_line("Item ' PORTB ' not found")}},
        {"SERIN2 PORTB.0, 84, [A]", 3, {error_line("Item ' PORTB ' not found")}},
        {"SEROUT PORTB.0, 84, [A]", 3, {error_line("Item ' PORTB ' not found")}},
        {"SEROUT2 PORTB.0, 84, [A]", 3, {error_line("Item ' PORTB ' not found")}},

        // Serial and device input and output
        {"RSOUT 65", 3, {}},
        {"DEBUG 65", 3, {}},
        {"DEBUG 65", 4, {recognised("Debug", "Rsout")}},
        {"RSOUT 65", 4, {}},
        {"RSOUTLN 65", 3, {}},
        {"RSIN A", 3, {error_line("Item ' A ' not found")}},
        {"DEBUGIN A", 3, {error_line("Item ' A ' not found")}},
        {"DEBUGIN A", 4, {recognised("DebugIn", "Rsin")}},
        {"HRSOUT 65", 3, {error_line("Microcontroller does not contain a USART")}},
        {"HRSOUT1 65", 3, {error_line("Microcontroller does not contain a USART")}},
        {"HRSOUT2 65", 3, {error_line("No 2nd USART on this microcontroller")}},
        {"HRSOUT3 65", 3, {error_line("No 3rd USART on this microcontroller")}},
        {"HRSOUT4 65", 3, {error_line("No 4th USART on this microcontroller")}},
        {"HRSOUTLN 65", 3, {error_line("Microcontroller does not contain a USART")}},
        {"HRSOUT1LN 65", 3, {error_line("Microcontroller does not contain a USART")}},
        {"HRSOUT2LN 65", 3, {error_line("No 2nd USART on this microcontroller")}},
        {"HRSOUT3LN 65", 3, {error_line("No 3rd USART on this microcontroller")}},
        {"HRSOUT4LN 65", 3, {error_line("No 4th USART on this microcontroller")}},
        {"HSEROUT [65]", 3, {error_line("Microcontroller does not contain a USART")}},
        {"HSEROUT1 [65]", 3, {error_line("Microcontroller does not contain a USART")}},
        {"HSEROUT2 [65]", 3, {error_line("No 2nd USART on this microcontroller")}},
        {"HSEROUT3 [65]", 3, {error_line("No 3rd USART on this microcontroller")}},
        {"HSEROUT4 [65]", 3, {error_line("No 4th USART on this microcontroller")}},
        {"HSEROUTLN [65]", 3, {error_line("Microcontroller does not contain a USART")}},
        {"HSEROUT1LN [65]", 3, {error_line("Microcontroller does not contain a USART")}},
        {"HSEROUT2LN [65]", 3, {error_line("No 2nd USART on this microcontroller")}},
        {"HSEROUT3LN [65]", 3, {error_line("No 3rd USART on this microcontroller")}},
        {"HSEROUT4LN [65]", 3, {error_line("No 4th USART on this microcontroller")}},
        {"HRSIN A", 3, {error_line("Microcontroller does not contain a USART")}},
        {"HRSIN1 A", 3, {error_line("Microcontroller does not contain a USART")}},
        {"HRSIN2 A", 3, {error_line("No 2nd USART on this microcontroller")}},
        {"HRSIN3 A", 3, {error_line("No 3rd USART on this microcontroller")}},
        {"HRSIN4 A", 3, {error_line("No 4th USART on this microcontroller")}},
        {"HSERIN [A]", 3, {error_line("Microcontroller does not contain a USART")}},
        {"HSERIN1 [A]", 3, {error_line("Microcontroller does not contain a USART")}},
        {"HSERIN2 [A]", 3, {error_line("No 2nd USART on this microcontroller")}},
        {"HSERIN3 [A]", 3, {error_line("No 3rd USART on this microcontroller")}},
        {"HSERIN4 [A]", 3, {error_line("No 4th USART on this microcontroller")}},
        {"HSERIAL_CHANGEBAUD 9600", 3, {error_line("Microcontroller does not contain a USART")}},
        {"HSERIAL1_CHANGEBAUD 9600", 3, {error_line("Microcontroller does not contain a USART")}},
        {"HSERIAL2_CHANGEBAUD 9600", 3, {error_line("Microcontroller does not contain a USART")}},
        {"HSERIAL3_CHANGEBAUD 9600", 3, {error_line("Microcontroller does not contain a USART")}},
        {"HSERIAL4_CHANGEBAUD 9600", 3, {error_line("Microcontroller does not contain a USART")}},
        {"OUTRESERVE1 65", 3, {}},
        {"OUTRESERVE2 65", 3, {}},
        {"OUTRESERVE3 65", 3, {}},
        {"OUTRESERVE4 65", 3, {}},
        {"INRESERVE1 A", 3, {error_line("Item ' A ' not found")}},
        {"INRESERVE2 A", 3, {error_line("Item ' A ' not found")}},
        {"INRESERVE3 A", 3, {error_line("Item ' A ' not found")}},
        {"INRESERVE4 A", 3, {error_line("Item ' A ' not found")}},
        {"BUTTON PORTB.0, 0, 255, 0, B, 1, L", 3, {error_line("Item ' PORTB ' not found")}},
        {"OREAD PORTB.0, 1, [A]", 3, {error_line("Item ' PORTB ' not found")}},
        {"OWIN PORTB.0, 1, [A]", 3, {error_line("Item ' PORTB ' not found")}},
        {"OWIN PORTB.0, 1, [A]", 4, {recognised("OWin", "Oread")}},
        {"OWRITE PORTB.0, 1, [A]", 3, {error_line("Item ' PORTB ' not found")}},
        {"OWOUT PORTB.0, 1, [A]", 3, {error_line("Item ' PORTB ' not found")}},
        {"OWOUT PORTB.0, 1, [A]", 4, {recognised("OWout", "OWrite")}},
        {"ADIN 0, A", 3, {error_line("No ADC on this microcontroller")}},
        {"ADCIN 0, A", 3, {error_line("No ADC on this microcontroller")}},
        {"EWRITE 0, [A]", 3, {error_line("No Eeprom memory on this microcontroller")}},
        {"CWRITE 0, [A]", 3, {error_line("CWrite not implemented with Korvex24")}},
        {"CERASE 0", 3, {error_line("CErase not implemented with Korvex24")}},
        {"SETBIT A, 1", 3, {error_line("Item ' A ' not found")}},
        {"CLEARBIT A, 1", 3, {error_line("Item ' A ' not found")}},
        {"LOADBIT A, 1, 0", 3, {error_line("Item ' A ' not found")}},
        {"ROL A", 3, {error_line("Item ' A ' not found")}},
        {"ROR A", 3, {error_line("Item ' A ' not found")}},
        // Timing, pins, tones and pulses
        {"DELAYMS 100", 3, {}},
        {"PAUSE 100", 3, {}},
        {"PAUSE 100", 4, {recognised("Pause", "DelayMs")}},
        {"PAUSE 100", 4, {}, reminders_off},
        {"DELAYUS 100", 3, {}},
        {"PAUSEUS 100", 3, {}},
        {"PAUSEUS 100", 4, {recognised("PauseUs", "DelayUs")}},
        // No device is loaded here, so the repeat limit is 0.
        {"DELAYCS 10", 3, {error_line("The maximum cycle delay is 0")}},
        {"SLEEP", 3, {}},
        {"SNOOZE 1S", 3, {error_line("Snooze is not supported with Korvex24")}},
        {"NAP 1S", 3, {error_line("Snooze is not supported with Korvex24")}},
        {"SET A", 3, {error_line("Item ' A ' not found")}},
        {"CLEAR A", 3, {error_line("Item ' A ' not found")}},
        {"INC A", 3, {error_line("Item ' A ' not found")}},
        {"INCREMENT A", 3, {error_line("Item ' A ' not found")}},
        {"SWAP A, B", 3, {error_line("Item ' A ' not found")}},
        {"DTMFOUT PORTB.0, [1]", 3, {error_line("Item ' PORTB ' not found")}},
        {"FREQOUT PORTB.0, 100, 1000", 3, {error_line("Item ' PORTB ' not found")}},
        {"SOUND PORTB.0, [100, 10]", 3, {error_line("Item ' PORTB ' not found")}},
        {"SOUND2 PORTB.0, [100, 10]",
         3,
         {error_line("The Sound2 command is not supported in Korvex24")}},
        {"HPWM 1, 127, 1000", 3, {error_line("Device does not contain a PWM peripheral")}},
        {"PWM PORTB.0, 127, 100", 3, {no_portb}},
        {"PULSOUT PORTB.0, 100", 3, {no_portb}},
        {"PULSEOUT PORTB.0, 100", 3, {no_portb}},
        {"SERVO PORTB.0, 1500", 3, {no_portb}},
        {"PULSIN PORTB.0, 1, A", 3, {no_portb}},
        {"PULSEIN PORTB.0, 1, A", 3, {no_portb}},
        {"POT PORTB.0, 255, A", 3, {no_portb}},
        {"RCIN PORTB.0, 1, A", 3, {no_portb}},
        {"RCTIME PORTB.0, 1, A", 3, {no_portb}},
        {"RCTIME PORTB.0, 1, A", 4, {recognised("RCtime", "Rcin")}},
        {"COUNTER PORTB.0, 100, A", 3, {no_portb}},
        {"COUNT PORTB.0, 100, A", 3, {no_portb}},
        {"COUNT PORTB.0, 100, A", 4, {recognised("Count", "Counter")}},
        // Displays, buses and peripherals
        {"PRINT \"Hi\"", 3, {}},
        {"LCDOUT \"Hi\"", 3, {}},
        {"LCDOUT \"Hi\"", 4, {recognised("LCDout", "Print")}},
        {"CLS", 3, {}},
        {"CURSOR 1, 1", 3, {}},
        {"LCDWRITE 0, 0, [1]", 3, {error_line("Graphic LCD not Declared")}},
        {"PLOT 1, 1", 3, {error_line("Graphic LCD not Declared")}},
        {"UNPLOT 1, 1", 3, {error_line("Graphic LCD not Declared")}},
        {"CIRCLE 1, 10, 10, 5", 3, {error_line("Graphic LCD not Declared")}},
        {"BOX 1, 10, 10, 5", 3, {error_line("Graphic LCD not Declared")}},
        {"LINE 1, 0, 0, 10, 10", 3, {error_line("Graphic LCD not Declared")}},
        {"LINETO 1, 10, 10", 3, {error_line("Graphic LCD not Declared")}},
        {"TOSHIBA_COMMAND 1",
         3,
         {error_line("Invalid LCD type for this command. Toshiba T6963 Graphic LCD only")}},
        {"TOSHIBA_UDG 1, [1]",
         3,
         {error_line("Invalid LCD type for this command. Toshiba T6963 Graphic LCD only")}},
        {"TOUCH_READ", 3, {}},
        {"TOUCH_ACTIVE", 3, {}},
        {"I2CIN PORTB.0, PORTB.1, 160, [A]", 3, {no_portb}},
        {"I2CREAD PORTB.0, PORTB.1, 160, [A]", 3, {no_portb}},
        {"I2CREAD PORTB.0, PORTB.1, 160, [A]", 4, {recognised("I2Cread", "I2Cin")}},
        {"I2COUT PORTB.0, PORTB.1, 160, [A]", 3, {no_portb}},
        {"I2CWRITE PORTB.0, PORTB.1, 160, [A]", 3, {no_portb}},
        {"I2CWRITE PORTB.0, PORTB.1, 160, [A]", 4, {recognised("I2Cwrite", "I2Cout")}},
        {"BUSIN 160, [A]", 3, {error_line("Item ' A ' not found")}},
        {"BUSOUT 160, [A]", 3, {error_line("Item ' A ' not found")}},
        {"HBUSIN 160, [A]", 3, {error_line("Device does not contain an I2C peripheral")}},
        {"HBUSOUT 160, [A]", 3, {error_line("Device does not contain an I2C peripheral")}},
        {"SHIN PORTB.0, PORTB.1, MSBPRE, [A]", 3, {error_line("Item ' PORTB ' not found")}},
        {"SHIFTIN PORTB.0, PORTB.1, MSBPRE, [A]", 3, {error_line("Item ' PORTB ' not found")}},
        {"SHIFTIN PORTB.0, PORTB.1, MSBPRE, [A]", 4, {recognised("ShiftIn", "Shin")}},
        {"SHOUT PORTB.0, PORTB.1, MSBFIRST, [A]", 3, {error_line("Item ' PORTB ' not found")}},
        {"SHIFTOUT PORTB.0, PORTB.1, MSBFIRST, [A]", 3, {error_line("Item ' PORTB ' not found")}},
        {"SHIFTOUT PORTB.0, PORTB.1, MSBFIRST, [A]", 4, {recognised("ShiftOut", "Shout")}},
        {"USBIN A", 3, {error_line("USBin not supported with Korvex24 yet")}, with_usb},
        {"USBOUT A", 3, {error_line("USBout not supported with Korvex24 yet")}, with_usb},
        {"USBINIT", 3, {error_line("USBinit not supported with Korvex24 yet")}, with_usb},
        {"USBIN A", 3, {error_line("Microcontroller does not support USB")}, without_usb},
        {"USBOUT A", 3, {error_line("Microcontroller does not support USB")}, without_usb},
        {"USBINIT", 3, {error_line("Microcontroller does not support USB")}, without_usb},
        {"USBSERVICE", 3, {error_line("USBService not supported with Korvex24 yet")}, without_usb},
        {"USBPOLL", 3, {error_line("USBService not supported with Korvex24 yet")}, without_usb},
        {"XIN PORTB.0, PORTB.1, [A]", 3, {error_line("Xin not supported with Korvex24")}},
        {"XOUT PORTB.0, PORTB.1, [A]", 3, {error_line("Xout not supported with Korvex24")}},
        // Flow, tables, strings and settings
        {"FOR A = 1 TO 10", 3, {error_line("Item ' A ' not found")}},
        {"IF A = 1 THEN B = 2", 3, {error_line("Item ' A ' not found")}},
        {"SELECT A", 3, {error_line("Item ' A ' not found")}},
        {"GOTO", 3, {error_line("Label name missing from Goto")}},
        {"CALL There", 3, {error_line("Label 'There' not found")}},
        {"RETURN X",
         3,
         {error_line("Unrecognised, Illegal or Unresolvable character found ' X '")}},
        {"BRANCH 1, [L1, L2]", 3, {error_line("Label 'L1' not found")}},
        {"BRANCHL 1, []", 3, {error_line("label Missing")}},
        {"LOOKUP 1, [1, 2], B",
         3,
         {error_line("Support for the BASIC Kesto syntax of Lookup is no longer supported")}},
        {"LOOKUPL 1, [1, 2], B",
         3,
         {error_line("Support for the BASIC Kesto syntax of LookupL is no longer supported")}},
        {"LOOKDOWN A, [1, 2], B", 3, {error_line("Item ' A ' not found")}},
        {"LOOKDOWNL A, [1, 2], B", 3, {error_line("Item ' A ' not found")}},
        {"SEED 100", 3, {}},
        {"RANDOM A", 3, {error_line("Item ' A ' not found")}},
        {"STR Arr = 1, 2", 3, {error_line("Item ' ARR ' not found")}},
        {"STRN Arr = 1, 2", 3, {error_line("Item ' ARR ' not found")}},
        {"CONFIG NOSUCHWORD = 1", 3, {error_line("NOSUCHWORD is an unknown Config Word name")}},
        {"ORG", 3, {error_line("Value Expected")}},
        {"INCLUDE \"nowhere_at_all.inc\"",
         3,
         {error_line("Include file nowhere_at_all.inc Cannot be found")}},
        {"DEFINE X = 1", 3, {error_line("#define is not supported by the 24-bit assembler")}},
        {"MACRO_PARAMS ON", 3, {}},
        {"REM anything at all", 3, {}},
        // The assignment looks its destination up.
        {"LET A = 1", 3, {error_line("Item ' A ' not found")}},
        {"NEXT", 3, {}},
        {"STOP", 3, {}},
        {"CLRWDT", 3, {}},
        {"CONTEXT SAVE", 3, {}},
        {"CONTEXT RESTORE",
         4,
         {reminder_line(
             "Context Save or Restore are not required by Korvex24, so they will be ignored")}},
        {"PORTB_PULLUPS ON",
         3,
         {error_line("PORTB_Pullups is not supported in Korvex24 because of the complex nature "
                     "of pin setup with 24-bit core devices")}},
        {"BSTART", 3, {}},
        {"HBSTART", 3, {error_line("Device does not contain an I2C peripheral")}},
        // Refused commands and directives
        {"EXIT_DEBUG",
         3,
         {error_line("Software based debug or interrupts are not available in Korvex24")}},
        {"POKECODE 0, 1", 3, {error_line("PokeCode command not supported, use Cwrite instead")}},
        {"PEEKCODE 0, A", 3, {error_line("PeekCode command not supported, use Cread instead")}},
        {"WRITE 0, 5", 3, {error_line("Write command not supported. Use Ewrite instead")}},
        {"EEPROM 0, (1, 2)", 3, {error_line("Eeprom command not supported. Use Edata instead")}},
        {"WRITECODE 0, 1", 3, {error_line("WriteCode not supported. Use Cwrite instead")}},
        {"READCODE 0, A", 3, {error_line("ReadCode not supported. Use Cread instead")}},
        {"ERASECODE 0", 3, {error_line("EraseCode not supported. Use Cerase instead")}},
        {"#ENABLE BUSOUT", 3, {}},
        {"#DISABLE BUSOUT", 3, {}},
        {"#ERROR Stop", 3, {error_line("Missing quotes from error directive")}},
        {"#UNDEFINE", 3, {error_line("Item is Missing")}},
        // The last tests and the assignment
        {"CONFIG_START", 3, {error_line("Config_Start directive only applies to 18F devices")}},
        {"CONFIG_END", 3, {error_line("Config_End directive only applies to 18F devices")}},
        {"A = 1", 3, {error_line("Item ' A ' not found")}},
        {"Mov W0, W1", 3, {}}, // an instruction statement: written as typed in pass 4
        {"+ 5", 3, {error_line("General Syntax Error")}},
    };
    for (const Row& row : rows) {
        // Each row starts from a fresh state. The row that turns reminders off, for example, does
        // not silence the PAUSEUS row after it, which expects its reminder in pass 4.
        const Outcome out = compile_one(row.text, row.pass, row.prepare);
        // The whole list is compared, so an extra message fails the row as well. The text and the
        // pass are printed because the same statement occurs in several passes.
        EXPECT_EQ(out.messages, row.messages) << row.text << " in pass " << row.pass;
    }
}

// The directives that write a line show the compiler reached by that line in pass 4.
TEST(Statement_dispatch, DirectivesReachTheirCompilers) {
    // The expected lines show how the text is rewritten: names come out in lower case, so "#IFDEF
    // X" gives ".ifdef x", while the quoted text of #ERROR keeps its capitals. #DEFINE turns into
    // .set, and #ENDIFMACRO writes a numbered label rather than a directive.
    const std::pair<const char*, const char*> rows[] = {
        {"#ENDIFMACRO", "_lblm__0:"},
        {"#LOCAL Lab", " local lab"},
        {"#ERROR \"Stop\"", "    .error \"(In Asm) Stop\""},
        {"#INCLUDE \"x.inc\"", " #include x.inc"},
        {"#IF X == 1", ".if x == 1"},
        {"#ELSE", ".else"},
        {"#ELSEIF X == 2", ".elseif x == 2"},
        {"#ENDIF", ".endif"},
        {"#DEFINE X, 1", ".set x, 1"},
        {"#IFDEF X", ".ifdef x"},
        {"#IFNDEF X", ".ifndef x"},
    };
    for (const auto& [text, line] : rows) {
        const Outcome out = compile_one(text, 4);
        EXPECT_TRUE(out.messages.empty()) << text;
        // The expected list has exactly one element, so a directive that wrote a second line would
        // fail here too.
        EXPECT_EQ(out.asm_text, Lines{line}) << text;
    }
}

TEST(Statement_dispatch, StopAndEndWriteAnEndlessLoop) {
    // A watchdog that is not cleared would reset the device out of the endless loop. With the
    // setting on, a clrwdt is therefore expected between the label and the branch, where it runs
    // on every turn.
    const auto watchdog_on = [] { watchdog = 1; };
    for (const char* word : {"STOP", "END"}) {
        // The branch goes to 1b, the nearest label 1 above it, so the two lines form a closed
        // loop.
        EXPECT_EQ(compile_one(word, 4).asm_text, (Lines{"1:", "    bra 1b"})) << word;
        EXPECT_EQ(compile_one(word, 4, watchdog_on).asm_text,
                  (Lines{"1:", "    clrwdt", "    bra 1b"}))
            << word;
        // Text behind the word is reported, and the loop is still written in its own pass.
        EXPECT_EQ(
            compile_one(std::string(word) + " 5", 3).messages,
            (Lines{error_line("Unrecognised, Illegal or Unresolvable character found ' 5 '")}))
            << word;
    }
    // The first statement of a line writes the line's marker ahead of its code.
    const Outcome marked = compile_one("STOP", 4, [] { marker_pending = 1; });
    // One marker line plus the two lines of the loop. This has to be an ASSERT because the next
    // check reads element 0.
    ASSERT_EQ(marked.asm_text.size(), 3u);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the line begins with the marker's prefix.
    EXPECT_EQ(marked.asm_text[0].rfind("; rd_i", 0), 0u) << marked.asm_text[0];
}

TEST(Statement_dispatch, ClrwdtIgnoresTheWatchdogSettingAndWhatFollows) {
    // The instruction is written although no setup has turned the watchdog on: the statement asks
    // for it directly, unlike the one inside the STOP loop.
    EXPECT_EQ(compile_one("CLRWDT", 4).asm_text, (Lines{"    clrwdt"}));
    // Here the text behind the word is dropped without a message, whereas STOP 5 is reported in
    // the same pass.
    const Outcome trailing = compile_one("CLRWDT 5", 3);
    EXPECT_TRUE(trailing.messages.empty());
    EXPECT_EQ(compile_one("CLRWDT 5", 4).asm_text, (Lines{"    clrwdt"}));
}

TEST(Statement_dispatch, SoftwareBusSteps) {
    // For each bus word: the call written in pass 4, the request symbol that pass 2 leaves behind,
    // and the library routine that has to be marked as required.
    struct Case {
        const char* word;
        const char* call;
        const char* request;
        const char* routine;
    };
    // BSTART and BRESTART share one call on the software bus. BUSNACK is the odd one out, with a
    // request symbol and a routine of its own.
    const Case cases[] = {
        {"BSTART", "    call busx__send_start", "__SYSCOM_BUSHELPERS_REQ_", "busout__with_stop"},
        {"BRESTART", "    call busx__send_start", "__SYSCOM_BUSHELPERS_REQ_", "busout__with_stop"},
        {"BSTOP", "    call busx__send_stop", "__SYSCOM_BUSHELPERS_REQ_", "busout__with_stop"},
        {"BUSACK", "    call busx__send_ack", "__SYSCOM_BUSHELPERS_REQ_", "busout__with_stop"},
        {"BUSNACK", "    call busout__send_nack", "__SYSCOM_BUSNACK_REQ_", "busout__send_nack"},
    };
    for (const Case& c : cases) {
        const Outcome out = compile_one(c.word, 4);
        // In pass 4 the step is a single call; the work is done in the library routine, which is
        // why the next checks insist that the routine is marked as required.
        EXPECT_EQ(out.asm_text, (Lines{c.call})) << c.word;
        EXPECT_TRUE(out.messages.empty()) << c.word;
        EXPECT_TRUE(is_library_routine_required(c.routine)) << c.word;

        // Text behind the step is reported in pass 3, and pass 2 still asks for the routines.
        EXPECT_EQ(
            compile_one(std::string(c.word) + " 1", 3).messages,
            (Lines{error_line("Unrecognised, Illegal or Unresolvable character found ' 1 '")}))
            << c.word;
        // The stray 1 is left in on purpose. An error in the statement must not keep pass 2 from
        // asking for the routines.
        compile_one(std::string(c.word) + " 1", 2);
        // Pass 2 records the request as a symbol, so looking the name up tells whether it was
        // made.
        EXPECT_TRUE(find_value(0, c.request).found()) << c.word;
        EXPECT_TRUE(is_library_routine_required(c.routine)) << c.word;
        // The other four words also ask for the BUSOUT routine; BUSNACK must not. The comparison
        // expects the symbol to be found exactly when the word is not BUSNACK.
        EXPECT_EQ(find_value(0, "__SYSCOM_BUSOUT_REQ_").found(), std::string(c.word) != "BUSNACK")
            << c.word;
    }
}

TEST(Statement_dispatch, HardwareBusStepsNeedAnI2cPeripheral) {
    // The number of I2C modules is the one thing that separates an accepted hardware bus step from
    // a refused one here.
    const auto one_module = [] { i2c_count = 1; };
    const auto no_module = [] { i2c_count = 0; };
    // Unlike on the software bus, HBRESTART has a call of its own and does not share the one for
    // HBSTART.
    const std::pair<const char*, const char*> cases[] = {
        {"HBSTART", "    call _hbusx__send_start"}, {"HBRESTART", "    call _hbusx__send_restart"},
        {"HBSTOP", "    call _hbusx__send_stop"},   {"HBUSACK", "    call _hbusx__send_ack"},
        {"HBUSNACK", "    call _hbusx__send_nack"},
    };
    for (const auto& [word, call] : cases) {
        const Outcome out = compile_one(word, 4, one_module);
        EXPECT_EQ(out.asm_text, (Lines{call})) << word;
        // Besides writing the call, an accepted step marks the hardware bus as used and requires
        // the wait routine.
        EXPECT_EQ(hbus_in_use, 1) << word;
        EXPECT_TRUE(is_library_routine_required("__hbusx__wait_for_idle_")) << word;

        EXPECT_EQ(compile_one(word, 3, no_module).messages,
                  (Lines{error_line("Device does not contain an I2C peripheral")}))
            << word;
        // Tried after the accepted case on purpose: the flag and the required routine set above
        // must be gone again, and a refused step must not set them anew.
        const Outcome refused = compile_one(word, 4, no_module);
        EXPECT_TRUE(refused.asm_text.empty()) << word;
        EXPECT_EQ(hbus_in_use, 0) << word;
        EXPECT_FALSE(is_library_routine_required("__hbusx__wait_for_idle_")) << word;
        // The helpers are asked for before the device test.
        compile_one(word, 2, no_module);
        // The request is therefore made in pass 2 even on a device where pass 3 goes on to refuse
        // the statement.
        EXPECT_TRUE(find_value(0, "__SYSCOM_HBUSHELPERS_REQ_").found()) << word;
    }
    // A module has to be present for this check, or the error about the missing peripheral would
    // be reported instead of the one about the trailing 1.
    EXPECT_EQ(compile_one("HBSTART 1", 3, one_module).messages,
              (Lines{error_line("Unrecognised, Illegal or Unresolvable character found ' 1 '")}));
}

TEST(Statement_dispatch, BreakAndContinueJumpToTheLoopLabels) {
    // BREAK takes the first label and CONTINUE the second. They differ here, so swapping the two
    // arguments would be noticed.
    EXPECT_EQ(compile_one("BREAK", 4, nullptr, "_lbl__7", "_lbl__8").asm_text,
              (Lines{"    goto _lbl__7"}));
    EXPECT_EQ(compile_one("CONTINUE", 4, nullptr, "_lbl__7", "_lbl__8").asm_text,
              (Lines{"    goto _lbl__8"}));
    // Inside a SELECT, CASE is the SELECT compiler's word.
    const Outcome in_select = compile_one("CASE 1", 3, nullptr, "_lbl__7", "");
    // A break label with an empty continue label is how a SELECT body looks to the dispatcher.
    // With both labels empty the same CASE 1 is a misplaced command in the big table.
    EXPECT_TRUE(in_select.messages.empty());
    // The word has to survive, since it is what tells the SELECT compiler that its next branch
    // begins.
    EXPECT_EQ(statement_word, "CASE");
    // A loop has both labels; a misplaced word writes nothing.
    EXPECT_TRUE(compile_one("BREAK", 4).asm_text.empty());
}

TEST(Statement_dispatch, ElseIfBecomesOneWord) {
    compile_one("ELSE IF A = 1 THEN", 3);
    // The two words are joined, so ELSE IF and ELSEIF can be handled by the same branch
    // afterwards.
    EXPECT_EQ(statement_word, "ELSEIF");
    // The scan position has moved past IF as well and rests on the blank before the condition.
    // Left behind ELSE, it would make the condition start with the word IF.
    EXPECT_EQ(line_upper.substr(static_cast<std::size_t>(scan_pos)), " A = 1 THEN");
    compile_one("ELSE B = 2", 3);
    // The joining depends on IF coming next: before B = 2 the word stays a plain ELSE.
    EXPECT_EQ(statement_word, "ELSE");
}

TEST(Statement_dispatch, LetNamesTheAssignedVariable) {
    const Outcome out = compile_one("LET Total = B + 1", 3);
    // The error names TOTAL as the missing item, so LET was taken off and the rest handled as an
    // assignment.
    EXPECT_EQ(out.messages, (Lines{error_line("Item ' TOTAL ' not found")}));
    // The variable replaces LET as the statement word, just as if the line had begun with Total.
    EXPECT_EQ(statement_word, "TOTAL");
}

TEST(Statement_dispatch, ProcedureFraming) {
    // The setup opens the procedure, so a flag of 0 afterwards is the work of ENDPROC and not
    // merely its starting value.
    compile_one("ENDPROC", 3, in_procedure);
    EXPECT_EQ(inside_procedure, 0);
    // Pass 1 keeps the procedure's extent for the locality of its declarations.
    compile_one("PROC MyProc(A As Byte)", 1);
    // A complete parameter list is needed for this. The big table shows that the same line without
    // its closing bracket is an error in pass 1.
    EXPECT_EQ(inside_procedure, 1);
    compile_one("ENDPROC", 1, in_procedure);
    EXPECT_EQ(inside_procedure, 0);
}

TEST(Statement_dispatch, PassOneTable) {
    // In pass 1 a split closing word such as END IF gets a hint that names the joined form, and
    // the minus of END ISR- is kept in it. END WHILE gets no such hint. In pass 3 END is the stop
    // command, so IF counts as stray text behind it. GLOBAL also differs by pass: here the error
    // offers Dim or Symbol, while in pass 3 it mentions Dim alone. The empty rows below show that
    // STOP 5 and WRITE 0, 5, both errors in pass 3, pass unnoticed here.
    const Row rows[] = {
        {"END IF", 1, {error_line("Incorrect syntax. Use EndIf instead")}},
        {"END SELECT", 1, {error_line("Incorrect syntax. Use EndSelect instead")}},
        {"END ISR", 1, {error_line("Incorrect syntax. Use EndISR instead")}},
        {"END ISR-", 1, {error_line("Incorrect syntax. Use EndISR- instead")}},
        {"END PROC", 1, {error_line("Incorrect syntax. Use EndProc instead")}},
        {"END", 1, {}},
        {"END WHILE", 1, {}},
        {"END IF", 3, {error_line("Unrecognised, Illegal or Unresolvable character found ' IF '")}},
        {"GLOBAL Idx", 1, {error_line("Dim or Symbol must follow the Global directive")}},
        // Commands wait for the later passes.
        {"STOP 5", 1, {}},
        {"WRITE 0, 5", 1, {}},
        {"ENDM", 1, {}},
    };
    for (const Row& row : rows) {
        const Outcome out = compile_one(row.text, row.pass, row.prepare);
        EXPECT_EQ(out.messages, row.messages) << row.text << " in pass " << row.pass;
    }
    // Even a correct STOP writes no code in pass 1.
    EXPECT_TRUE(compile_one("STOP", 1).asm_text.empty());
}

TEST(Statement_dispatch, DeclarationsInEveryPassAndTheirLocality) {
    // The three declaring forms, DIM, GLOBAL DIM and SYMBOL, each have to leave a symbol under the
    // upper-case name after pass 1.
    EXPECT_TRUE(compile_one("DIM Tally AS BYTE", 1).messages.empty());
    EXPECT_TRUE(symbol_exists("TALLY"));
    compile_one("GLOBAL DIM Shared AS WORD", 1);
    EXPECT_TRUE(symbol_exists("SHARED"));
    compile_one("SYMBOL Limit = 10", 1);
    EXPECT_TRUE(symbol_exists("LIMIT"));

    // Inside a procedure DIM declares a local name; GLOBAL DIM a global one.
    const auto in_proc_p = [] {
        // Both settings are needed: the flag says that a procedure is open, and its name becomes
        // the prefix of local symbols.
        inside_procedure = 1;
        current_procedure_name = "P";
    };
    compile_one("DIM Inner AS BYTE", 1, in_proc_p);
    // Inner is stored as P_INNER, the procedure name, an underscore and the variable, and is
    // flagged as local.
    EXPECT_EQ(get_symbol_local_flag("P_INNER"), 1);
    compile_one("GLOBAL DIM Wide AS BYTE", 1, in_proc_p);
    // GLOBAL lifts the declaration out of the procedure, so the name is stored without the prefix.
    // The next check makes sure that it was not entered a second time as a local.
    EXPECT_TRUE(symbol_exists("WIDE"));
    EXPECT_FALSE(symbol_exists("P_WIDE"));
}

TEST(Statement_dispatch, FileMarkersAreReadInPassOne) {
    // The number in the marker is the index under which the file name is stored: 2 puts the path
    // into include_file_names[2]. Its lower-case letters are kept.
    compile_one("_PP_FRF S 2,inc\\lib.bas", 1);
    EXPECT_EQ(include_file_names[2], "inc\\lib.bas");
}

TEST(Statement_dispatch, AsmBlockIsConsumedAsAWhole) {
    // The steps of compile_one are written out here because the block spans several lines: the
    // statement compiler has to read on by itself, so the whole program must be loaded first.
    for (int pass : {1, 4}) {
        load_marked_lines({"[1,0]ASM", "[1,1]  Mov W0, W1", "[1,2]ENDASM", "[1,3]STOP"});
        current_pass = pass;
        reset_pass_state();
        // Makes the ASM line current before scanning starts. The test cannot go on without a line,
        // hence the ASSERT.
        ASSERT_TRUE(read_source_line());
        passes_running = true;
        scan_statement_start(0);
        compile_statement("", "");
        passes_running = false;
        // This is the literal text null, not an empty string. Neither ASM nor ENDASM is left as
        // the statement word once the block has been consumed.
        EXPECT_EQ(statement_word, "null") << pass;
        // The index stays on the ENDASM line, the third one, so that a line loop moving on by one
        // would come to STOP at index 3 without skipping it or reading the block twice.
        EXPECT_EQ(current_line_index, 2) << pass;
        // The output is counted in pass 4 only, where the block's lines are written.
        if (pass == 4) {
            EXPECT_EQ(asm_lines.size(), 3u);
        }
    }
}

TEST(Statement_dispatch, StrayEndmIsReportedAndTheWalkGoesOn) {
    EXPECT_EQ(compile_one("ENDM", 3).messages,
              (Lines{error_line("ENDM without a matching MACRO")}));
    // The word is cleared after the error. Left as ENDM, it would look like a closing word to the
    // line loop and stop the walk.
    EXPECT_EQ(statement_word, "");

    // Inside a definition ENDM closes it and stays the closing word for the body's loop.
    const Outcome closing = compile_one("ENDM", 3, [] { outside_macro_definition = 0; });
    EXPECT_TRUE(closing.messages.empty());
    // The setup put the flag at 0, so the 1 shows that ENDM itself ended the definition.
    EXPECT_EQ(outside_macro_definition, 1);
    // In contrast to the stray case, the word is kept, because the loop over the macro body needs
    // it to know where to stop.
    EXPECT_EQ(statement_word, "ENDM");

    // A stray ENDM no longer ends the pass: the lines after it are compiled.
    const Lines program = {"[1,0]ENDM", "[1,1]STOP"};
    bool walked = false;
    EXPECT_EQ(compile_program_pass(program, 3, &walked).messages,
              (Lines{error_line("ENDM without a matching MACRO")}));
    // The walk reports success although a message was recorded: the result tells whether the walk
    // was broken off, not whether the program has errors.
    EXPECT_TRUE(walked);
    // The walk is repeated in pass 4 because code shows up there, which proves that the line after
    // ENDM was really compiled.
    const Outcome fourth = compile_program_pass(program, 4, &walked);
    EXPECT_TRUE(walked);
    // Reading the last element of an empty list is undefined, so the test has to stop here if
    // nothing was written.
    ASSERT_FALSE(fourth.asm_text.empty());
    // The closing branch of the endless loop for STOP, which stands on the line after the stray
    // ENDM.
    EXPECT_EQ(fourth.asm_text.back(), "    bra 1b");
}

TEST(Statement_dispatch, EveryStatementStartsWithAnEmptyExpressionStack) {
    // The setup leaves a level of 12 behind, as an unfinished earlier expression might.
    compile_one("STOP", 3, [] { expression_stack_top = 12; });
    // The level of an empty stack is 7 here, not 0. Starting a statement has to bring it back to
    // that value, or leftovers would pile up from one statement to the next.
    EXPECT_EQ(expression_stack_top, 7);
}
