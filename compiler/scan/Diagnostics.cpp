/*
 * Turns errors, warnings and reminders into text lines appended to message_list. A report carries
 * a code and a text: the code picks a format from one of three tables, the text fills its "%s",
 * and the current line and file are put in front. Reports are tied to a pass, so that code which
 * runs in several passes lists a message once. An error also sets line_has_error, which silences
 * further reports until it is cleared, and moves scan_pos to the line end, which leaves nothing
 * more to scan there.
 */
#include "compiler/scan/Diagnostics.h"

#include "compiler/core/Compile_state.h"
#include "compiler/scan/Current_line.h"

#include <array>
#include <set>
#include <string_view>
#include <utility>

int error_count = 0;
// Set by report_error and tested by the warning and reminder functions too, so that one mistake
// does not list a chain of messages for its line. Here only reset_diagnostics_state clears it;
// code that moves on to a new source line has to clear it as well, or the messages of that line
// are lost.
std::uint8_t line_has_error = 0;
// Becomes 1 when a warning is raised, even if its message is not listed because it belongs to
// another pass. A warning raised while warnings_enabled is 0 sets it back to 0.
std::uint8_t warnings_issued = 0;
std::uint8_t warnings_enabled = 1;
std::uint8_t reminders_enabled = 1;

namespace {

// The names not_built_yet has listed while no passes were running, so that a second call with the
// same name adds neither a message nor an error.
std::set<std::string> unbuilt_names_reported;

// Message texts by code; "%s" marks where the caller's text goes, nullptr a number without a
// message.
constexpr int error_code_count = error_code::incompatible_device + 1;
// Built at compile time and indexed directly by code. The braces of t{} make each entry nullptr
// until it is assigned, and error_message relies on that to detect a code without a text. The size
// follows from incompatible_device, so a new code above it needs error_code_count changed too;
// otherwise its assignment here does not compile.
constexpr std::array<const char*, error_code_count> error_formats = [] {
    std::array<const char*, error_code_count> t{};
    t[error_code::text] = "%s";
    t[error_code::syntax] = "%s Syntax Error"; // "General Syntax Error" when the text is empty
    t[error_code::comma_missing] = "Comma missing, or command terminated incorrectly";
    t[error_code::open_square_missing] = "Square opening bracket '[' missing";
    t[error_code::close_square_missing] = "Square closing bracket ']' missing";
    t[error_code::open_brace_missing] = "Wavy opening bracket '{' missing";
    t[error_code::close_brace_missing] = "Wavy closing bracket '}' missing";
    t[error_code::expression_unsupported_in] = "This type of expression not supported in %s";
    t[error_code::array_unsupported_in] = "Array variables not supported in %s";
    t[error_code::expression_misplaced] = "Expressions not supported at this position";
    t[error_code::array_as_pin] = "Arrays or Strings not allowed as a Pin declaration";
    t[error_code::protected_keyword] =
        "'%s' is a Protected Keyword used by the compiler or assembler, and cannot be used "
        "at this position";
    t[error_code::item_missing] = "Item is Missing";
    t[error_code::missing] = "%s Missing";
    t[error_code::open_paren_missing] = "Leading parenthasis '(' missing";
    t[error_code::close_paren_missing] = "Closing parenthasis ')' missing";
    t[error_code::pin_required] = "%s Pin variable/value required";
    t[error_code::unsupported_type] = "%s is an unsupported variable type/value at this position";
    t[error_code::array_name_missing] = "Array name is Missing";
    t[error_code::no_usart] = "Microcontroller does not contain a USART";
    t[error_code::no_usb] = "Microcontroller does not support USB";
    t[error_code::no_mssp] = "Microcontroller does not contain an MSSP module";
    t[error_code::str_needs_byte_array] = "Must be a Byte Array or a String variable for Str";
    t[error_code::str_length_not_constant] = "Must be a constant value for Str length";
    t[error_code::end_quote_missing] = "'%s' Character String End Quote Missing";
    t[error_code::byte_array_too_small] =
        "Byte array too small for possible conversion. At least %s elements required";
    t[error_code::macro_call_misplaced] = "Cannot use macro call %s at this position";
    t[error_code::string_operation] = "Inappropriate operation for a String type variable";
    t[error_code::bit_length_forced] = "Cannot force a Bit length for a value";
    t[error_code::float_to_label] = "Cannot force a Float value to a labels's address";
    t[error_code::repeats_not_constant] =
        "Must be a constant declaration for the amount of Repeats";
    t[error_code::quoted_string_misplaced] =
        "A Quoted character string is not supported at this position";
    t[error_code::digit_unsupported] = "Unsupported Digit operation";
    t[error_code::divide_unsupported] = "Unsupported Divide operation";
    t[error_code::maximum_unsupported] = "Unsupported Maximum operation";
    t[error_code::minimum_unsupported] = "Unsupported Minimum operation";
    t[error_code::modulus_unsupported] = "Unsupported MOdulus operation";
    t[error_code::multiply_high_unsupported] = "Unsupported Multiply High operation";
    t[error_code::multiply_middle_unsupported] = "Unsupported Multiply Middle operation";
    t[error_code::shift_left_unsupported] = "Unsupported Shift Left operation";
    t[error_code::shift_right_unsupported] = "Unsupported Shift Right operation";
    t[error_code::reverse_unsupported] = "Unsupported Reverse operation";
    t[error_code::macro_brace_missing] = "Curly end brace missing from macro call";
    t[error_code::macro_needs_braces] = "%s Macro must be wrapped in curly braces at this Position";
    t[error_code::array_with_wait] = "Arrays or Strings are not supported with the Wait modifier";
    t[error_code::float_unsupported] = "Floating point not supported with %s";
    t[error_code::modifier_unsupported] = "%s modifier is not supported with this command";
    t[error_code::overflow] = "Arithmetic overflow in expression";
    t[error_code::division_by_zero] = "Division by Zero error";
    t[error_code::invalid_port] = "Invalid Port for this device";
    t[error_code::invalid_string_comparison] = "Invalid String comparison";
    t[error_code::shared_type_differs] =
        "Shared Variable '%s' Declared earlier as a different type";
    t[error_code::inline_command_misplaced] = "Inline Commands not supported at this position";
    t[error_code::declare_quotes_missing] = "Quotes missing in %s Declare";
    t[error_code::invalid_cast] = "Invalid Cast for this type of variable";
    t[error_code::bit_out_of_range] = "Bit number out of range for this type of variable";
    t[error_code::unsupported_extension] = "Unsupported extension for this type of variable";
    t[error_code::float_complement] = "Cannot complement a Float type value or variable";
    t[error_code::invalid_modifier] = "Invalid %s modifier";
    t[error_code::byte_only_mnemonic] = "%s mnemonic only operates on Byte variables";
    t[error_code::sign_comparison] = "Sign comparison on an unsigned variable";
    t[error_code::extra_comma] = "Extra Comma found";
    t[error_code::bad_termination] = "Command terminated incorrectly";
    t[error_code::nested_array] = "Array variables not supported within array variables";
    t[error_code::index_too_complex] =
        "Cannot have more than 6 part expressions as an array's index";
    t[error_code::i2c_slave_only] = "Microcontroller only allows I2C Slave mode";
    t[error_code::misplaced] = "Misplaced %s command";
    t[error_code::shifts_not_constant] = "Must be a constant value for the amount of shifts";
    // The shift commands list this as an error when a shift amount is above 16.
    t[error_code::too_many_shift_bits] =
        "Maximum amount of shift bits is 16, you may need to split the variable";
    t[error_code::float_display] = "Cannot display a %s floating point value";
    t[error_code::label_misplaced] = "Label names not supported at this Position";
    t[error_code::too_many_remainder_digits] = "Cannot display more than 8 remainder digits";
    t[error_code::no_peripheral] = "No %s on this microcontroller";
    t[error_code::incompatible_device] = "Microcontroller not compatible with %s";
    return t;
}();

// A row of the warning and reminder tables. These are searched by code rather than indexed, so the
// codes may have gaps and the rows may stand in any order; with two rows of the same code the
// first one wins.
struct CodedText {
    int code;
    const char* format;
};

constexpr CodedText warning_formats[] = {
    {warning_code::text, "%s"},
    {warning_code::two_part_mnemonic, "%s is a two part mnemonic"},
    {warning_code::inline_result_type,
     "The inline command at this Position will always return its result as a %s"},
    {warning_code::string_length_ignored,
     "Cannot force a character string into set data lengths. Directive will be ignored"},
    {warning_code::declare_overrides,
     "This Declare will overide previous Declares of the same type"},
    {warning_code::few_lcd_pins, "There may not be enough Pins for an LCD on this Device"},
    {warning_code::too_many_shift_bits,
     "Maximum amount of shift bits is 16, you may need to split the variable"},
};

constexpr CodedText reminder_formats[] = {
    {reminder_code::text, "%s"},
    {reminder_code::two_part_mnemonic, "%s is a two part mnemonic"},
    {reminder_code::multi_instruction_macro, "%s is a multi instruction macro"},
    {reminder_code::comparison_type, "This comparison will always be carried out as a %s variable"},
    {reminder_code::decimal_string_size,
     "Make sure the assignment String %s is large enough to accomodate the Decimal "
     "conversion"},
    {reminder_code::binary_string_size,
     "Make sure the assignment String %s is large enough to accomodate the Binary "
     "conversion"},
    {reminder_code::hex_string_size,
     "Make sure the assignment String %s is large enough to accomodate the Hexadecimal "
     "conversion"},
    {reminder_code::twos_complement_sign,
     "Sign comparison on an unsigned variable. Two's compliment values will be operated on"},
    {reminder_code::string_size,
     "Ensure that the assignment String is large enough to accomodate all the characters"},
};

// Replaces the first "%s" alone, and does not scan the inserted text, so a percent sign in a name
// from the source program comes out as it is. "No %s on this microcontroller" with "2nd USART"
// gives "No 2nd USART on this microcontroller". A format without the mark ignores the text.
std::string fill_in(std::string_view format, const std::string& text) {
    const std::size_t mark = format.find("%s");
    if (mark == std::string_view::npos) return std::string(format);
    std::string out(format.substr(0, mark));
    out += text;
    out += format.substr(mark + 2);
    return out;
}

// N is deduced from the table passed in, so rows can be added without a count to maintain. A code
// that has no row gives an empty string, not the internal error text that error_message gives.
template <std::size_t N>
std::string coded_message(const CodedText (&table)[N], int code, const std::string& text) {
    for (const CodedText& row : table)
        if (row.code == code) return fill_in(row.format, text);
    return std::string();
}

// Reads the current line state when it is called, so that state must still describe the faulty
// line. The stored number is 0-based: 11 in main.bas is shown as "Line [12]" and "In file
// [main.bas]".
std::string position_part() {
    // Wide, so that no line number can overflow here.
    const long long shown = static_cast<long long>(current_line_number) + 1;
    return "Line [" + std::to_string(shown) + "]\tIn file [" + current_file_name + "]\t*** ";
}

} // namespace

std::string error_message(int code, const std::string& text) {
    // Without this case an empty text would leave the format's leading blank in front of "Syntax
    // Error".
    if (code == error_code::syntax && text.empty()) return "General Syntax Error";
    // The range test has to come before the lookup, because operator[] does not check its index.
    if (code >= 0 && code < error_code_count && error_formats[static_cast<std::size_t>(code)])
        return fill_in(error_formats[static_cast<std::size_t>(code)], text);
    // A number without a message must not pass unseen.
    return "Internal error: message " + std::to_string(code) + " has no text";
}

std::string warning_message(int code, const std::string& text) {
    return coded_message(warning_formats, code, text);
}

std::string reminder_message(int code, const std::string& text) {
    return coded_message(reminder_formats, code, text);
}

// The pass test comes first, so a report for another pass changes nothing: no count, no flag, and
// scan_pos stays where it is. A caller must therefore be able to go on after the call, since in
// the other passes the line is still being read.
void report_error(int pass, int code, const std::string& text) {
    if (pass != current_pass) return;
    // A suppressed error is neither listed nor counted but still ends the scan of the line, so the
    // caller sees the same scan position as after a listed one. Once error_count has reached
    // max_listed_errors, line_has_error is no longer set here either.
    if (line_has_error || error_count >= max_listed_errors) {
        scan_pos = line_length;
        return;
    }
    line_has_error = 1;
    ++error_count;
    // For no_position the text is the whole message: there is no table lookup, no line or file,
    // and no "!" before the closing stars. It suits errors that belong to no single source line.
    if (code == error_code::no_position)
        message_list.push_back("    *** " + text + " ***");
    else
        message_list.push_back("Error at " + position_part() + error_message(code, text) + "! ***");
    // At line_length upper_char_at returns NUL, so the readers find the end of the text instead of
    // the remains of the faulty statement.
    scan_pos = line_length;
}

// The order of the tests matters. On a line with an error nothing changes, not even
// warnings_issued; with warnings switched off the flag is cleared; only then is the pass compared.
// Unlike an error, a warning leaves scan_pos alone, so the statement goes on being compiled.
void report_warning(int pass, int code, const std::string& text) {
    if (line_has_error) return;
    if (!warnings_enabled) {
        warnings_issued = 0;
        return;
    }
    // Set before the pass test, so a warning meant for pass 3 already raises the flag when the
    // same code runs in pass 2.
    warnings_issued = 1;
    if (pass != current_pass) return;
    // Keeps the low eight bits of the code, so 257 would be looked up as 1. Warning and reminder
    // codes have to stay within 0 to 255.
    const std::uint8_t listed_code = static_cast<std::uint8_t>(code);
    if (listed_code == warning_code::no_position)
        message_list.push_back("    Warning!\t*** " + text + " ***");
    else
        message_list.push_back("Warning! " + position_part() + warning_message(listed_code, text) +
                               "! ***");
}

// Lists a warning for a line other than the current one by lending its position to the current
// line state for one call. line_number is 0-based like current_line_number. The warning is still
// dropped when line_has_error is set, and that flag concerns the line being compiled, not the one
// named here.
void report_warning_at(int line_number, const std::string& file_name, const std::string& text) {
    const int line_now = current_line_number;
    // A copy, not a reference, since current_file_name is overwritten before it is restored.
    std::string file_now = current_file_name;
    current_line_number = line_number;
    current_file_name = file_name;
    // Passing current_pass makes the pass test succeed, so the caller decides in which pass the
    // warning is listed.
    report_warning(current_pass, warning_code::text, text);
    current_line_number = line_now;
    current_file_name = std::move(file_now);
}

// Reminders are listed in pass 4 alone, whatever pass the caller is in. They leave no trace apart
// from the message: no flag is set, nothing is counted and scan_pos is unchanged.
void report_reminder(int code, const std::string& text) {
    if (!reminders_enabled || line_has_error || current_pass != 4) return;
    const std::uint8_t listed_code = static_cast<std::uint8_t>(code);
    if (listed_code == reminder_code::no_position)
        message_list.push_back("    Reminder!\t*** " + text + " ***");
    else
        message_list.push_back("Reminder! " + position_part() +
                               reminder_message(listed_code, text) + "! ***");
}

// This and the wrappers after it fix the pass in the name, so a routine that runs in every pass
// can call them without a test of its own. Those without a text parameter pass an empty one, which
// leaves a "%s" in the format blank.
void report_error_pass1(int code) {
    report_error(1, code, "");
}
void report_error_text_pass1(int code, const std::string& text) {
    report_error(1, code, text);
}
void report_error_pass2(int code) {
    report_error(2, code, "");
}
void report_error_text_pass2(int code, const std::string& text) {
    report_error(2, code, text);
}
void report_error_pass3(int code) {
    report_error(3, code, "");
}
void report_error_text_pass3(int code, const std::string& text) {
    report_error(3, code, text);
}
void report_error_text_pass4(int code, const std::string& text) {
    report_error(4, code, text);
}
// For callers that learn the pass only at run time; a pass other than the current one makes the
// call do nothing.
void report_error_in_pass(int pass, int code) {
    report_error(pass, code, "");
}
void report_warning_pass2(int code, const std::string& text) {
    report_warning(2, code, text);
}
void report_warning_pass3(int code, const std::string& text) {
    report_warning(3, code, text);
}
void report_warning_pass4(int code, const std::string& text) {
    report_warning(4, code, text);
}

// While passes run this is an ordinary error, with a position, at most one per line and only in
// the given pass. Outside them there is no line to point at, so pass is ignored and the message
// carries no position.
void not_built_yet(const std::string& function_name, int pass) {
    const std::string text = "Not supported yet: " + function_name;
    if (passes_running) {
        report_error(pass, error_code::text, text);
        return;
    }
    // insert reports in second whether the name was new; a repeated name ends here, before it is
    // counted again.
    if (!unbuilt_names_reported.insert(function_name).second) return;
    message_list.push_back("    *** " + text + " ***");
    // Counted directly, without the max_listed_errors test of report_error, and line_has_error is
    // not set.
    ++error_count;
}

// Clears the counts and flags of a compile. warnings_enabled and reminders_enabled keep their
// values, and message_list is not emptied here, so its owner has to do that.
void reset_diagnostics_state() {
    error_count = 0;
    line_has_error = 0;
    warnings_issued = 0;
    unbuilt_names_reported.clear();
}
