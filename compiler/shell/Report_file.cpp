/*
 * Turns message_list and the compile's totals into the final report and writes it to disk. The
 * build functions only edit message_list in memory, and save_report then writes the list out and
 * empties it, so one of them has to run before it. The tool-error and internal-error reports build
 * a list of their own instead and leave message_list alone. Each write goes through
 * save_report_lines, which keeps the cause of a failure in report_write_error.
 */
#include "compiler/shell/Report_file.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Device_file.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/symbols/Variable_arranger.h"
#include "platform/Paths.h"
#include "platform/Whole_file.h"

#include <cerrno>
#include <cmath>
#include <cstdint>

int report_write_error = 0;

namespace {

// The report's numbers are unsigned decimal.
std::string unsigned_text(std::int64_t value) {
    // The cast wraps modulo 2^32, so -1 would print as 4294967295.
    return std::to_string(static_cast<std::uint32_t>(value));
}

std::string whole_megahertz() {
    if (!(xtal_mhz >= 1.0)) // below 1 MHz, negative or not a number
        return "0";
    // Capped before the cast below, because converting a double that does not fit the integer type
    // is undefined behaviour.
    if (xtal_mhz >= 4294967295.0)
        return "4294967295";
    // The fraction is dropped, not rounded: 19.66 gives "19".
    return std::to_string(static_cast<std::uint32_t>(std::trunc(xtal_mhz)));
}

void put_on_top(const std::string& line) {
    message_list.insert(message_list.begin(), line);
}

// A reader never sees half a report, nor none while it is replaced (Whole_file.h).
bool save_report_lines(const TextList& report, const std::string& path) {
    errno = 0;
    if (save_whole(report, path)) return true;
    // EIO stands in when the failed save left errno at 0, so a failure is never recorded as 0.
    report_write_error = errno != 0 ? errno : EIO;
    return false;
}

} // namespace

void build_success_report() {
    const std::string code = unsigned_text(code_bytes_used);
    put_on_top(device_name + "," + code + "," + unsigned_text(ram_bytes_used) + "," +
               whole_megahertz());
    message_list.push_back(std::string(warnings_issued == 0 ? "    Program Compiled OK. "
                                                            : "    Program Compiled with Warnings. ") +
                           code +
                           (code_bytes_used == 1 ? " Byte used from a possible "
                                                 : " Bytes used from a possible ") +
                           unsigned_text(code_amount));
    // The size is ram_top plus one: 4095 gives 4096. Widening to 64 bits first keeps the addition
    // from overflowing.
    message_list.push_back("    " + unsigned_text(ram_bytes_used) + " Variables used in the " +
                           device_name + " from a possible " +
                           unsigned_text(static_cast<std::int64_t>(ram_top) + 1));
    if (warnings_issued == 1)
        message_list.push_back("    There are Warnings!");
}

void build_cancelled_report() {
    message_list.clear();
    message_list.push_back("ERROR");
    message_list.push_back("    Compilation Cancelled!");
}

void build_error_report() {
    put_on_top(tool_errors_flag == 1 ? "Assembler Error" : "ERROR");
}

bool save_report() {
    const bool saved = save_report_lines(message_list, report_path);
    // Cleared after a failed save too, so the same lines cannot be saved by a second call.
    message_list.clear();
    return saved;
}

void write_tool_error_report() {
    if (cancel_requested == 1 || tool_errors_flag != 1)
        return;
    TextList report;
    report.push_back("Assembler Errors");
    report.insert(report.end(), tool_error_lines.begin(), tool_error_lines.end());
    report.push_back("Hex file not Created");
    save_report_lines(report, replace_extension(source_path, ".qer"));
}

bool write_internal_error_report(const std::string& what) {
    TextList report;
    report.push_back("ERROR");
    report.push_back("    *** Internal compiler error: " + what + " ***");
    return save_report_lines(report, report_path);
}
