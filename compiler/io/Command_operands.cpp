#include "compiler/io/Command_operands.h"

#include "compiler/expr/Variable_counter.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Macro_names.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Operand_resolution.h"

#include <cstdint>

bool refuses_macro_operand() {
    return item_is_quoted == 0 && !item_text.empty() && find_macro(0, item_text) &&
           refuse_macro_name();
}

bool operand_is_expression() {
    const int start = scan_pos;
    const std::int32_t operands = prescan_expression();
    scan_pos = start;
    peek_dotted_item();
    return operands > 1;
}

bool reports_missing_operand() {
    const int start = scan_pos;
    const char next = skip_blanks_on_line();
    scan_pos = start;
    if (next != 0 && next != ',' && next != ']' && !is_statement_end_char(next)) return false;
    report_error_pass3(error_code::item_missing);
    return true;
}

bool read_resolved_operand(std::string& item) {
    read_dotted_item();
    if (item_text.empty() && item_is_quoted == 0) {
        report_error_pass3(error_code::item_missing);
        return false;
    }
    item = item_text;
    resolve_operand(1, item);
    return true;
}
