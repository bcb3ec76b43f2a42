#pragma once
// Procedure definitions: a PROC header with its parameters and result, the body, and ENDPROC.

#include <cstdint>
#include <string>

// Reads the definition whose PROC line is source_lines entry proc_line_number (the current
// line, scanned up to after the word PROC) into the procedure table and blanks its lines;
// current_line_index is left on its end line. False when the definition has an error.
bool read_procedure_templates(int proc_line_number);
// After every template is read: false, with "Cannot call <Name> from within <Caller>" at the
// call that closes it, when procedures call each other round in a cycle. (A body that calls
// its own procedure is refused as the template is read.)
bool check_procedure_recursion();

// ---- The header grammar, shared by the template reader and the PROC statement ----

// How a parameter or the result is declared.
enum class Header_form : std::uint8_t {
    scalar,     // BYTE .. DOUBLE
    bit,        // BIT
    string,     // STRING * n, or STRING = "literal" (parameters)
    array,      // [length] AS element word
    byref_word, // a BYREF string or array result: the address, a word
    alias,      // an existing operand
};

// One parameter, or the result, as the header declares it.
struct Header_declaration {
    Header_form form = Header_form::scalar;
    std::string name;    // <NAME>_<PARAM> or <NAME>_RESULT
    std::string written; // <Written>_<Param as written> or <Written>_Result
    std::string text;    // the operand text an argument goes to (the target's for an alias)
    std::int32_t aux = 0;
    std::uint8_t type = 1;
    std::uint8_t signed_flag = 0;
    std::uint8_t by_ref = 0;
    std::string target;       // an alias: the operand as written in the header (upper case)
    std::uint8_t in_wreg = 0; // an alias result held in a W register
    // Where the declarer of the form starts reading (on the '[' of an array, just after the
    // word STRING), and where the header goes on after the declaration.
    int declarer_pos = 0;
    int end_pos = 0;
};

// What one reading does with the declarations. Each hook returns false to stop the reading.
class Header_reading {
  public:
    virtual ~Header_reading() = default;
    virtual bool take_parameter(int index, const Header_declaration& d) = 0;
    virtual bool take_result(const Header_declaration& d) = 0;
};

// The message texts that differ between the template reader and the PROC statement.
struct Header_texts {
    const char* missing_param_length;
    const char* unsupported_array;
    const char* missing_type_as; // between a parameter's name and its type
    const char* missing_result;
};
extern const Header_texts template_header_texts;
extern const Header_texts proc_statement_header_texts;

// The outcome of a header: failed after a message that ends the reading, closed when the
// parameter list was closed by its bracket, comma_error after error 3 (the reading goes on).
struct Header_outcome {
    bool failed = false;
    bool closed = false;
    bool comma_error = false;
    bool has_result = false;
    int param_count = 0;
};

// Reads the parameter list and the result declaration from scan_pos (just after the name)
// for the procedure name / written, reporting in pass 1; every declaration is handed to the
// reading as it is read.
Header_outcome read_procedure_header(const std::string& name, const std::string& written,
                                     const Header_texts& texts, Header_reading& reading);
