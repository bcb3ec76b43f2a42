/*
 * Compiles one pin operand for a software serial command, first peeking at the item to turn away
 * an existing label, then restoring the scan position so that compile_pin_operand reads the
 * operand from its start.
 */
#include "compiler/io/Software_serial_pins.h"

#include "compiler/io/Pin_operands.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Label_management.h"
#include "compiler/symbols/System_variables.h"

#include <string>

bool compile_software_serial_pin(int slot) {
    declare_system_variable(slot == 2 ? "PRTA2" : "PRTA1");
    declare_system_variable(slot == 2 ? "PINM2" : "PINM1");
    const int start = scan_pos;
    peek_dotted_item();
    scan_pos = start;
    if (item_is_quoted == 0 && !item_text.empty() && check_label(0, item_text)) {
        report_error_text_pass3(error_code::unsupported_type, item_text);
        return false;
    }
    return compile_pin_operand(slot);
}
