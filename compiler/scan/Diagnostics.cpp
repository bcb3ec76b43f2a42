#include "compiler/scan/Diagnostics.h"

#include "compiler/scan/Current_line.h"
#include "compiler/shell/Compile_state.h"
#include "compiler/statements/Declare_settings.h"

#include <array>
#include <set>
#include <string_view>

int error_count = 0;
std::uint8_t line_has_error = 0;
std::uint8_t warnings_issued = 0;

namespace {

std::set<std::string> unbuilt_names_reported;

// Message texts by number; "%s" marks where the caller's text goes, nullptr a number
// without a message.
constexpr int error_code_count = 93;
constexpr std::array<const char*, error_code_count> error_formats = [] {
    std::array<const char*, error_code_count> t{};
    t[1] = "%s";
    t[2] = "%s Syntax Error"; // "General Syntax Error" when the text is empty
    t[3] = "Comma missing, or command terminated incorrectly";
    t[4] = "Square opening bracket '[' missing";
    t[5] = "Square closing bracket ']' missing";
    t[6] = "Wavy opening bracket '{' missing";
    t[7] = "Wavy closing bracket '}' missing";
    t[9] = "This type of expression not supported in %s";
    t[10] = "Array variables not supported in %s";
    t[12] = "Expressions not supported at this position";
    t[13] = "Arrays or Strings not allowed as a Pin declaration";
    t[14] = "'%s' is a Protected Keyword used by the compiler or assembler, and cannot be used "
            "at this position";
    t[15] = "Item is Missing";
    t[17] = "%s Missing";
    t[18] = "Leading parenthasis '(' missing";
    t[19] = "Closing parenthasis ')' missing";
    t[20] = "%s Pin variable/value required";
    t[21] = "%s is an unsupported variable type/value at this position";
    t[22] = "Array name is Missing";
    t[23] = "Microcontroller does not contain a USART";
    t[24] = "Microcontroller does not support USB";
    t[25] = "Microcontroller does not contain an MSSP module";
    t[26] = "Must be a Byte Array or a String variable for Str";
    t[27] = "Must be a constant value for Str length";
    t[32] = "'%s' Character String End Quote Missing";
    t[33] = "Byte array too small for possible conversion. At least %s elements required";
    t[34] = "Cannot use macro call %s at this position";
    t[42] = "Inappropriate operation for a String type variable";
    t[43] = "Cannot force a Bit length for a value";
    t[45] = "Cannot force a Float value to a labels's address";
    t[46] = "Must be a constant declaration for the amount of Repeats";
    t[47] = "A Quoted character string is not supported at this position";
    t[48] = "Unsupported Digit operation";
    t[49] = "Unsupported Divide operation";
    t[50] = "Unsupported Maximum operation";
    t[51] = "Unsupported Minimum operation";
    t[52] = "Unsupported MOdulus operation";
    t[53] = "Unsupported Multiply High operation";
    t[54] = "Unsupported Multiply Middle operation";
    t[55] = "Unsupported Shift Left operation";
    t[56] = "Unsupported Shift Right operation";
    t[57] = "Unsupported Reverse operation";
    t[58] = "Curly end brace missing from macro call";
    t[59] = "%s Macro must be wrapped in curly braces at this Position";
    t[60] = "Arrays or Strings are not supported with the Wait modifier";
    t[61] = "Floating point not supported with %s";
    t[62] = "%s modifier is not supported with this command";
    t[63] = "Arithmetic overflow in expression";
    t[64] = "Division by Zero error";
    t[65] = "Invalid Port for this device";
    t[66] = "Invalid String comparison";
    t[67] = "Shared Variable '%s' Declared earlier as a different type";
    t[68] = "Inline Commands not supported at this position";
    t[70] = "Quotes missing in %s Declare";
    t[71] = "Invalid Cast for this type of variable";
    t[72] = "Bit number out of range for this type of variable";
    t[73] = "Unsupported extension for this type of variable";
    t[74] = "Cannot complement a Float type value or variable";
    t[75] = "Invalid %s modifier";
    t[76] = "%s mnemonic only operates on Byte variables";
    t[77] = "Sign comparison on an unsigned variable";
    t[78] = "Extra Comma found";
    t[79] = "Command terminated incorrectly";
    t[80] = "Array variables not supported within array variables";
    t[81] = "Cannot have more than 6 part expressions as an array's index";
    t[82] = "Microcontroller only allows I2C Slave mode";
    t[83] = "Misplaced %s command";
    t[84] = "Must be a constant value for the amount of shifts";
    // The shift commands pass 88 when a shift amount is above 16: it shares the warning's text.
    t[88] = "Maximum amount of shift bits is 16, you may need to split the variable";
    t[86] = "Cannot display a %s floating point value";
    t[87] = "Label names not supported at this Position";
    t[89] = "Cannot display more than 8 remainder digits";
    t[91] = "No %s on this microcontroller";
    t[92] = "Microcontroller not compatible with %s";
    return t;
}();

struct CodedText {
    int code;
    const char* format;
};

constexpr CodedText warning_formats[] = {
    {1, "%s"},
    {30, "%s is a two part mnemonic"},
    {35, "The inline command at this Position will always return its result as a %s"},
    {44, "Cannot force a character string into set data lengths. Directive will be ignored"},
    {69, "This Declare will overide previous Declares of the same type"},
    {85, "There may not be enough Pins for an LCD on this Device"},
    {88, "Maximum amount of shift bits is 16, you may need to split the variable"},
};

constexpr CodedText reminder_formats[] = {
    {1, "%s"},
    {30, "%s is a two part mnemonic"},
    {31, "%s is a multi instruction macro"},
    {35, "This comparison will always be carried out as a %s variable"},
    {36, "Make sure the assignment String %s is large enough to accomodate the Decimal "
         "conversion"},
    {37, "Make sure the assignment String %s is large enough to accomodate the Binary "
         "conversion"},
    {38, "Make sure the assignment String %s is large enough to accomodate the Hexadecimal "
         "conversion"},
    {41, "Sign comparison on an unsigned variable. Two's compliment values will be operated on"},
    {90, "Ensure that the assignment String is large enough to accomodate all the characters"},
};

std::string fill_in(std::string_view format, const std::string& text) {
    const std::size_t mark = format.find("%s");
    if (mark == std::string_view::npos) return std::string(format);
    std::string out(format.substr(0, mark));
    out += text;
    out += format.substr(mark + 2);
    return out;
}

template <std::size_t N>
std::string coded_message(const CodedText (&table)[N], int code, const std::string& text) {
    for (const CodedText& row : table)
        if (row.code == code) return fill_in(row.format, text);
    return std::string();
}

std::string position_part() {
    return "Line [" + std::to_string(current_line_number + 1) + "]\tIn file [" + current_file_name +
           "]\t*** ";
}

} // namespace

std::string error_message(int code, const std::string& text) {
    if (code == 2 && text.empty()) return "General Syntax Error";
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

void report_error(int pass, int code, const std::string& text) {
    if (pass != current_pass) return;
    if (line_has_error || error_count >= max_listed_errors) {
        scan_pos = line_length;
        return;
    }
    line_has_error = 1;
    ++error_count;
    if (code == 0)
        message_list.push_back("    *** " + text + " ***");
    else
        message_list.push_back("Error at " + position_part() + error_message(code, text) + "! ***");
    scan_pos = line_length;
}

void report_warning(int pass, int code, const std::string& text) {
    if (line_has_error) return;
    if (!warnings_enabled) {
        warnings_issued = 0;
        return;
    }
    warnings_issued = 1;
    if (pass != current_pass) return;
    const std::uint8_t warning_code = static_cast<std::uint8_t>(code);
    if (warning_code == 0)
        message_list.push_back("    Warning!\t*** " + text + " ***");
    else
        message_list.push_back("Warning! " + position_part() + warning_message(warning_code, text) +
                               "! ***");
}

void report_reminder(int code, const std::string& text) {
    if (!reminders_enabled || line_has_error || current_pass != 4) return;
    const std::uint8_t reminder_code = static_cast<std::uint8_t>(code);
    if (reminder_code == 0)
        message_list.push_back("    Reminder!\t*** " + text + " ***");
    else
        message_list.push_back("Reminder! " + position_part() +
                               reminder_message(reminder_code, text) + "! ***");
}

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

void not_built_yet(const std::string& function_name, int pass) {
    const std::string text = "Not supported yet: " + function_name;
    if (passes_running) {
        report_error(pass, 1, text);
        return;
    }
    if (!unbuilt_names_reported.insert(function_name).second) return;
    message_list.push_back("    *** " + text + " ***");
    ++error_count;
}

void reset_diagnostics_state() {
    error_count = 0;
    line_has_error = 0;
    warnings_issued = 0;
    unbuilt_names_reported.clear();
}
