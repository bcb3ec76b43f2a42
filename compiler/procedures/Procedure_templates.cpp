/*
 * Reads procedure definitions out of the source lines into records, parses PROC headers and
 * refuses procedures that call themselves in a circle. Header_reader holds the one grammar of a
 * header; the Header_reading it is given decides what becomes of each declaration, and the
 * Header_texts decide the wording of some messages. read_procedure_templates records the header,
 * then read_body moves the body into the same record and notes the calls in it.
 * check_procedure_recursion walks those noted calls, so it has to run after the last definition is
 * stored. All of it works on shared scan state such as scan_pos, item_text and the current line,
 * so a word needed after a further read is copied first.
 */
#include "compiler/procedures/Procedure_templates.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Progress_window.h"
#include "compiler/procedures/Procedure_call_markers.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Integer_literals.h"
#include "compiler/scan/Keyword_table.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Interpreter.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Procedure_records.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/Variable_counter.h"
#include "platform/Char_class.h"

#include <optional>

// The texts are matched to the members of Header_texts by position, so both sets must keep the
// same order.
const Header_texts template_header_texts = {
    "Missing parameter array length",
    "Unsupported Array type",
    "Missing parameter AS keyword",
    "Missing Return parameter",
};

const Header_texts proc_statement_header_texts = {
    "Missing array length",
    "Unknown or Unsupported Array type",
    "Missing parameter 'As' keyword",
    "Missing return parameter",
};

namespace {

// The position of a marker's name after the marker's 1-based position.
constexpr int marker_name_offset = 7;

// Maps a type word to its code and sign. The same word has a scalar code in one table and an array
// code in the other, so the table searched decides which kind is meant.
struct Type_word {
    const char* word;
    std::uint8_t type;
    std::uint8_t signed_flag;
};

// The scalar type words; BIT and STRING have forms of their own.
constexpr Type_word scalar_type_words[] = {
    {"BYTE", type_byte, 0},   {"SBYTE", type_byte, 1},    {"WORD", type_word, 0},
    {"SWORD", type_word, 1},  {"DWORD", type_dword, 0},   {"SDWORD", type_dword, 1},
    {"FLOAT", type_float, 1}, {"DOUBLE", type_double, 1},
};

// The element words of an array declaration.
constexpr Type_word array_element_words[] = {
    {"BYTE", type_byte_array, 0},   {"SBYTE", type_byte_array, 1},  {"WORD", type_word_array, 0},
    {"SWORD", type_word_array, 1},  {"DWORD", type_dword_array, 0}, {"SDWORD", type_dword_array, 1},
    {"FLOAT", type_float_array, 0},
};

// Compares with upper-case words, so the word must come from the upper-case item text. Null means
// that the word is not in this table, which for a scalar leads on to an alias and for an array is
// an error.
template <std::size_t N>
const Type_word* find_type_word(const Type_word (&table)[N], const std::string& word) {
    for (const Type_word& row : table)
        if (word == row.word) return &row;
    return nullptr;
}

// Null means no objection on the strength of the word alone. A word that names an existing operand
// passes here and is judged by its type once it is resolved.
const char* byref_refusal(const std::string& type_word) {
    if (type_word == "STRING")
        return "Cannot have a String parameter as ByRef. A ByRef parameter must be a Byte, Word, "
               "or Dword";
    if (type_word == "FLOAT")
        return "Cannot have a Float parameter as ByRef. A ByRef parameter must be a Byte, Word, "
               "or Dword";
    if (type_word == "DOUBLE")
        return "Cannot have a Double parameter as ByRef. A ByRef parameter must be a Byte, Word, "
               "or Dword";
    if (type_word == "BIT")
        return "Cannot have a Bit parameter as ByRef. A ByRef parameter must be a Byte, Word, or "
               "Dword";
    return nullptr;
}

// The grammar of one header, from the opening bracket on. Every message that ends the
// reading sets failed; the hooks see each declaration as soon as it is complete.
class Header_reader {
  public:
    // Four references are kept and nothing is copied, so the arguments must stay alive until
    // read() returns. An object serves for one header, since its outcome is not reset.
    Header_reader(const std::string& name, const std::string& written, const Header_texts& texts,
                  Header_reading& reading)
        : name_(name), written_(written), texts_(texts), reading_(reading) {}

    // The outcome tells three endings apart: failed for a refused header, comma_error for a list
    // that broke off at a wrong character, and closed left false for a list that simply ended. A
    // result is looked for only after the closing bracket.
    Header_outcome read() {
        if (!open_list()) return outcome_;
        if (!read_parameters()) return outcome_;
        if (outcome_.closed && result_follows()) read_result();
        return outcome_;
    }

  private:
    const std::string& name_;
    const std::string& written_;
    const Header_texts& texts_;
    Header_reading& reading_;
    Header_outcome outcome_;

    // Gives back false so that a reading step can report and stop in one return statement.
    bool fail(const std::string& text) {
        report_error_text_pass1(error_code::text, text);
        outcome_.failed = true;
        return false;
    }
    // A message of the operand resolver or the constant evaluator ends the reading too.
    bool failed_in_resolver() {
        // An error noted on the line before the header is read would count as the resolver's own,
        // so line_has_error has to be clear by then. Outside pass 1 such errors do not stop the
        // reading.
        if (current_pass != 1 || line_has_error == 0) return false;
        outcome_.failed = true;
        return true;
    }

    // The opening bracket; false when there is none (no parameters, the list is not closed)
    // or when the list is empty.
    bool open_list() {
        const char c = skip_blanks();
        if (c != '(' && c != '[') return false;
        ++scan_pos;
        const char next = skip_blanks();
        // An empty list counts as closed with no parameters, so "()" may still be followed by a
        // result.
        if (next == ')' || next == ']') {
            ++scan_pos;
            outcome_.closed = true;
        }
        return true;
    }

    bool read_parameters() {
        while (!outcome_.closed) {
            // Tested before a parameter is read, so the hook is not given an index of
            // max_procedure_params or more, and the arrays of the record are indexed below that
            // bound.
            if (outcome_.param_count == max_procedure_params)
                return fail("Too many parameters. 10 maximum");
            if (!read_parameter()) return false;
            if (!after_parameter()) break;
        }
        return true;
    }

    // After a parameter: true when another one follows.
    bool after_parameter() {
        const char c = skip_blanks();
        if (c == ')' || c == ']') {
            ++scan_pos;
            outcome_.closed = true;
            return false;
        }
        if (c == ',') {
            ++scan_pos;
            // A comma with nothing after it ends the list without closing it; the callers then
            // report the bracket.
            return skip_blanks() != '\0';
        }
        // The end of the statement is no comma error: the list just stays open. Any other
        // character is.
        if (!is_statement_end_char(c)) comma_error();
        return false;
    }

    // Leaves failed unset on purpose of the callers' flow: the template reader still takes in the
    // body after a comma error, which it does not do after a failure.
    void comma_error() {
        report_error_pass1(error_code::comma_missing);
        outcome_.comma_error = true;
    }

    // After the closing bracket: true when the result declaration follows its comma.
    bool result_follows() {
        const char c = skip_blanks();
        if (c == ',') {
            ++scan_pos;
            return true;
        }
        if (!is_statement_end_char(c)) comma_error();
        return false;
    }

    // The optional BYREF or BYVAL before a declaration; 1 for BYREF.
    std::uint8_t read_passing_word() {
        // The word is peeked at first, since without BYREF or BYVAL it is already the parameter's
        // name or type and must stay unread for the caller.
        peek_name();
        if (item_text != "BYREF" && item_text != "BYVAL") return 0;
        // Has to be worked out before read_word, which replaces item_text.
        const std::uint8_t by_ref = item_text == "BYREF" ? 1 : 0;
        read_word();
        return by_ref;
    }

    // The length between the brackets, scan_pos just after the '['.
    std::optional<std::int32_t> read_array_length(const char* missing) {
        // More than one operand means an expression such as "4 * 2", which the constant evaluator
        // works out; a single item goes through the resolver below.
        if (prescan_expression() > 1) {
            const std::uint32_t value = eval_int_constant_expression_in_pass(1);
            // The evaluator stops one character beyond the one that ended the expression. Stepping
            // back lets read_array find its ']'.
            --scan_pos;
            if (failed_in_resolver()) return std::nullopt;
            return static_cast<std::int32_t>(value);
        }
        read_item();
        const std::string item = item_text;
        if (item.empty()) {
            fail(missing);
            return std::nullopt;
        }
        const Value_record value = resolve_value_in_pass(1, 1, item);
        if (failed_in_resolver()) return std::nullopt;
        std::uint32_t length = parse_integer_literal(value.text);
        // The operand resolver drops a leading sign; the length keeps it.
        if (item[0] == '-') length = 0u - length;
        if (item[0] == '~') length = ~length;
        // The arithmetic is unsigned and wraps: "-5" gives 0xFFFFFFFB, which the cast turns into
        // -5, and "~5" gives -6. read_array then refuses such a length unless the array is BYREF.
        return static_cast<std::int32_t>(length);
    }

    // "[length] AS element" with scan_pos on the '['; the array's code, sign and length in d.
    bool read_array(Header_declaration& d, const char* missing_length, const char* missing_as) {
        d.form = Header_form::array;
        // Marks the '[' itself, where the array declarer starts when it reads the text again.
        d.declarer_pos = scan_pos;
        ++scan_pos;
        const std::optional<std::int32_t> length = read_array_length(missing_length);
        // No message here: an absent length means that the reading was already reported and marked
        // as failed.
        if (!length) return false;
        if (skip_blanks() != ']') return fail("Missing square brace");
        ++scan_pos;
        read_word();
        if (item_text != "AS") return fail(missing_as);
        read_word();
        const Type_word* element = find_type_word(array_element_words, item_text);
        if (!element) return fail(texts_.unsupported_array);
        d.type = element->type;
        d.signed_flag = element->signed_flag;
        d.aux = *length;
        // A copy of fewer than one element has no repeat count to give.
        if (d.by_ref == 0 && *length < 1) return fail("Array length must be a positive value");
        return true;
    }

    // "* n" after STRING: the size n + 1 into d.
    bool read_string_size(Header_declaration& d) {
        ++scan_pos;
        // "STRING * 20" gives 21 in d.aux. As with an array length, the evaluator ends one
        // character too far and scan_pos is set back.
        const std::uint32_t n = eval_int_constant_expression_in_pass(1);
        --scan_pos;
        if (failed_in_resolver()) return false;
        d.aux = static_cast<std::int32_t>(n + 1);
        return true;
    }

    // "= <quoted text>" after STRING (parameters only): its length + 1.
    bool read_string_literal(Header_declaration& d) {
        ++scan_pos;
        // The item is looked at without being consumed, and read_item takes it once it has proved
        // to be quoted text. A text of 3 characters gives 4 in d.aux.
        peek_dotted_item();
        const Value_record value = resolve_value_in_pass(0, 1, item_text);
        if (!value.found() || value.type != type_quoted_string)
            return fail("Missing Asterisk after String declaration");
        d.aux = value.aux + 1;
        read_item();
        return true;
    }

    bool read_string(Header_declaration& d, bool literal_allowed) {
        d.form = Header_form::string;
        d.type = type_string;
        d.signed_flag = 0;
        // Set before the '*' or '=' is looked at, so the string declarer meets that sign again
        // when it reads the size for itself.
        d.declarer_pos = scan_pos;
        const char c = skip_blanks();
        if (c == '*') return read_string_size(d);
        if (c == '=' && literal_allowed) return read_string_literal(d);
        return fail("Missing Asterisk after String declaration");
    }

    // An existing operand as the type: the declaration is another name for it.
    bool read_alias(Header_declaration& d, const std::string& word) {
        // A word that resolves to nothing is not refused here. It becomes an alias of
        // type_unresolved, with d.target keeping the word as read.
        const Value_record value = resolve_value_in_pass(1, 1, word);
        if (failed_in_resolver()) return false;
        d.form = Header_form::alias;
        d.target = word;
        d.text = value.text;
        d.type = static_cast<std::uint8_t>(value.found() ? value.type : type_unresolved);
        d.signed_flag = value.is_signed ? 1 : 0;
        d.aux = value.aux;
        return true;
    }

    bool read_parameter() {
        const int index = outcome_.param_count;
        Header_declaration d;
        d.by_ref = read_passing_word();
        read_word();
        // Copied because reading the type replaces item_text.
        const std::string param = item_text;
        // The body looks a one-letter name up with a leading '_', as DIM declares it.
        const std::string short_prefix =
            param.size() == 1 && is_ascii_letter_or_underscore(param[0]) ? "_" : "";
        // In a procedure ADDUP the parameter TOTAL becomes "ADDUP_TOTAL" and the parameter X
        // becomes "ADDUP__X".
        d.name = name_ + "_" + short_prefix + param;
        d.written = written_ + "_" + short_prefix + item_text_as_written;
        // A parameter stands for its own variable unless read_alias later puts the text of an
        // existing operand here.
        d.text = d.name;

        if (skip_blanks() == '[') {
            if (d.by_ref == 1)
                return fail("Cannot have an Array parameter as ByRef. A ByRef parameter must be "
                            "a Byte, Word, or Dword");
            if (!read_array(d, texts_.missing_param_length, "Missing 'As' keyword")) return false;
        } else if (!read_parameter_type(d, param)) {
            return false;
        }
        d.end_pos = scan_pos;
        // The hook gets the 0-based index, and the count goes up only after it accepts. scan_pos
        // must be back at d.end_pos when the hook returns.
        if (!reading_.take_parameter(index, d)) return fail_quietly();
        ++outcome_.param_count;
        return true;
    }

    // For a failure whose message was already given, or a declaration that the hook turned down.
    bool fail_quietly() {
        outcome_.failed = true;
        return false;
    }

    bool read_parameter_type(Header_declaration& d, const std::string& param) {
        if (lookup_keyword(param) >= 0) {
            report_error_text_pass1(error_code::protected_keyword, param);
            return fail_quietly();
        }
        read_word();
        if (item_text != "AS") return fail(texts_.missing_type_as);
        // Read with its dots, because the type may be a part of an operand, such as "TOTAL.BYTE1".
        read_dotted_item();
        const std::string word = item_text;
        if (d.by_ref == 1) {
            if (const char* refusal = byref_refusal(word)) return fail(refusal);
        }
        // The built-in words are tried before the alias, so an operand with the name of a type
        // word cannot be reached here.
        if (word == "STRING") return read_string(d, true);
        if (take_type_word(d, word)) return true;
        if (!read_alias(d, word)) return false;
        // The type of an alias is known only after it is resolved, so this BYREF check cannot
        // stand with the one on the words above. An unresolved alias is refused by it too.
        if (d.by_ref == 1 && d.type != type_byte && d.type != type_word && d.type != type_dword)
            return fail("Incorrect parameter type for ByRef. A ByRef parameter must be a Byte, "
                        "Word, or Dword");
        return true;
    }

    void read_result() {
        Header_declaration d;
        // An array result starts with its bracket and not with a word, so the test for an empty
        // item is skipped for it.
        if (skip_blanks() != '[') {
            peek_dotted_item();
            if (item_text.empty()) {
                fail(texts_.missing_result);
                return;
            }
        }
        d.by_ref = read_passing_word();
        // The result has no name of its own in the header: for ADDUP it is the variable
        // "ADDUP_RESULT".
        d.name = name_ + "_RESULT";
        d.written = written_ + "_Result";
        d.text = d.name;
        if (!read_result_type(d)) return;
        d.end_pos = scan_pos;
        // Set once the type has been accepted; a refused result leaves has_result at its default.
        outcome_.has_result = true;
        if (!reading_.take_result(d)) fail_quietly();
    }

    bool read_result_type(Header_declaration& d) {
        if (skip_blanks() == '[') {
            if (!read_array(d, "Missing return array length", "Missing As keyword")) return false;
            // The whole array declaration is still read, which moves scan_pos past it, and then
            // its form and type are replaced by those of an address.
            if (d.by_ref == 1) as_address(d);
            return true;
        }
        read_dotted_item();
        const std::string word = item_text;
        if (word == "STRING") {
            // A BYREF string result takes no size, so nothing after the word STRING is read.
            if (d.by_ref == 1) {
                d.signed_flag = 0;
                as_address(d);
                return true;
            }
            return read_string(d, false);
        }
        if (take_type_word(d, word)) return true;
        if (!read_alias(d, word)) return false;
        // A bit keeps its bit number, so that the caller reads the bit the body set.
        if (d.type != type_bit) d.aux = 0;
        // Worked out for a result that is an existing operand, from the address of the resolved
        // text; the other results keep the default of the declaration.
        d.in_wreg = get_operand_address(d.text) <= 30 ? 1 : 0;
        return true;
    }

    // BIT or one of the scalar type words; false for any other word.
    static bool take_type_word(Header_declaration& d, const std::string& word) {
        // BIT needs a form of its own because the hooks store a bit number for it. The scalar rows
        // below leave d.form at its default.
        if (word == "BIT") {
            d.form = Header_form::bit;
            d.type = type_bit;
            return true;
        }
        if (const Type_word* row = find_type_word(scalar_type_words, word)) {
            d.type = row->type;
            d.signed_flag = row->signed_flag;
            return true;
        }
        return false;
    }

    // A BYREF string or array result: the word that holds its address.
    static void as_address(Header_declaration& d) {
        // The sign is left to the caller: a string result clears it beforehand, while an array
        // result keeps the sign of its element word.
        d.form = Header_form::byref_word;
        d.type = type_word;
        d.aux = 0;
    }
};

// The template reader's reading: the declarations go into the record.
class Template_recording : public Header_reading {
  public:
    // Writes straight into the caller's record, so a header refused halfway leaves the record
    // partly filled. The caller drops it in that case.
    explicit Template_recording(Procedure_record& record) : record_(record) {}

    bool take_parameter(int index, const Header_declaration& d) override {
        const std::size_t i = static_cast<std::size_t>(index);
        // The two differ for an alias: the name is the parameter's own, the text is the operand it
        // stands for. One index ties all these arrays together.
        record_.param_names[i] = d.name;
        record_.param_texts[i] = d.text;
        record_.param_aux[i] = d.aux;
        record_.param_types[i] = d.type;
        record_.param_signed[i] = d.signed_flag;
        record_.param_by_ref[i] = d.by_ref;
        record_.param_count = static_cast<std::uint8_t>(index + 1);
        return true;
    }

    // BYREF itself is not stored for a result. For a string or an array it already shows as the
    // word type.
    bool take_result(const Header_declaration& d) override {
        record_.has_result = 1;
        record_.result_name = d.name;
        record_.result_text = d.text;
        record_.result_aux = d.aux;
        record_.result_type = d.type;
        record_.result_signed = d.signed_flag;
        record_.result_in_wreg = d.in_wreg;
        return true;
    }

  private:
    Procedure_record& record_;
};

// The PROC line's place for the messages that the reader gives against it from a later line.
struct Proc_line_place {
    // These four are filled by position in read_procedure_templates, so their order matters.
    int line_number = 0;
    std::uint8_t file_number = 0;
    std::string file_name;
    std::uint8_t had_error = 0;

    // Puts the PROC line in place as the current one for a single message and then restores the
    // reader's state. scan_pos is restored as well, because the end line's statement end is
    // checked from it afterwards. had_error is carried over, so the PROC line keeps its own error
    // state from one message to the next.
    void report(const char* text) {
        const int line = current_line_number;
        const std::uint8_t file = current_file_number;
        const std::string name = current_file_name;
        const std::uint8_t error = line_has_error;
        const int pos = scan_pos;
        current_line_number = line_number;
        current_file_number = file_number;
        current_file_name = file_name;
        line_has_error = had_error;
        report_error_text_pass1(error_code::text, text);
        had_error = line_has_error;
        current_line_number = line;
        current_file_number = file;
        current_file_name = name;
        line_has_error = error;
        scan_pos = pos;
    }
};

// With refused the message has been given; with missing the source ran out and the caller has to
// report it.
enum class Body_end : std::uint8_t { ended, refused, missing };

// Whether the current line (first word read) closes the body: ENDPROC, or END PROC with both
// words consumed.
bool is_body_end_line() {
    const std::string& word = read_first_word_of_line();
    if (word == "ENDPROC") return true;
    if (word != "END") return false;
    // END alone is an ordinary statement of the body, so the position is put back when PROC does
    // not follow.
    const int after_end = scan_pos;
    if (read_word_on_line() == "PROC") return true;
    scan_pos = after_end;
    return false;
}

// Adds the procedures that the current line calls to the record; false after refusing a call
// of the procedure itself.
bool collect_body_calls(Procedure_record& record) {
    const int found = find_call_marker_positions(line_upper, call_marker_text);
    // The positions found start at entry 1 of word_positions. They are copied so that the loop
    // does not depend on the shared list while it reads words.
    const std::vector<std::int32_t> positions(word_positions.begin() + 1,
                                              word_positions.begin() + 1 + found);
    for (const std::int32_t position : positions) {
        // A marker found at position 5 puts scan_pos at 12, where the name of the called procedure
        // is read.
        scan_pos = position + marker_name_offset;
        const std::string called = read_word_on_line();
        if (called.empty()) continue;
        // Catches direct recursion on the spot; circles through other procedures are left to
        // check_procedure_recursion, which needs all the records.
        if (called == record.name) {
            report_error_text_pass1(error_code::text, "Cannot call " + record.written_name +
                                                          " from within " + record.written_name);
            return false;
        }
        // One place is kept for each called name, that of its first call. The test has to come
        // before the add below, or no place would ever be stored.
        if (!record.called_names.contains(called))
            record.call_places.push_back(
                {called, current_line_number, current_file_number, current_file_name});
        record.called_names.add(called);
    }
    return true;
}

// Moves the body lines after the PROC line into the record, up to and including its end line,
// where current_line_index stays.
Body_end read_body(Procedure_record& record, int proc_line_number) {
    const int count = static_cast<int>(source_lines.size());
    for (int index = proc_line_number + 1; index < count; ++index) {
        current_line_index = index;
        line_has_error = 0;
        if (!read_source_line() || line_length == 0) continue;
        std::string& stored = source_lines[static_cast<std::size_t>(index)];
        // The text is copied before it is cleared. Emptying the line, and not erasing it, keeps
        // the indexes of the later lines valid for this loop and the caller's; the scan goes on in
        // the copy that read_source_line made.
        record.body_lines.push_back(stored);
        stored.clear();
        if (read_first_word_of_line() == "PROC") {
            report_error_text_pass1(error_code::text,
                                    "Cannot create a Procedure within a Procedure");
            return Body_end::refused;
        }
        if (!collect_body_calls(record)) return Body_end::refused;
        pump_pending_messages();
        // Tested last, because the search for calls moves scan_pos. On success scan_pos stands
        // just after the end words, where the caller checks the statement end.
        if (is_body_end_line()) return Body_end::ended;
    }
    current_line_index = count;
    return Body_end::missing;
}

// The message against the body line of place, whatever line is current.
void report_at_call_place(const Procedure_call_place& place, const std::string& text) {
    // The current line is swapped for the place of the call and put back afterwards. The message
    // starts with no error noted, since the error state at hand belongs to another line.
    const int line = current_line_number;
    const std::uint8_t file = current_file_number;
    const std::string name = current_file_name;
    const std::uint8_t error = line_has_error;
    current_line_number = place.line_number;
    current_file_number = place.file_number;
    current_file_name = place.file_name;
    line_has_error = 0;
    report_error_text_pass1(error_code::text, text);
    current_line_number = line;
    current_file_number = file;
    current_file_name = name;
    line_has_error = error;
}

} // namespace

// Walks depth first with a stack of its own. If A calls B, B calls C and C calls A, the mark of A
// is still open when C's call is reached, so the message is "Cannot call A from within C" at that
// call. The walk stops at the first circle found.
bool check_procedure_recursion() {
    // One walk over the call graph: a call of a procedure whose walk is still open closes a
    // cycle. Its parameters, result and temporaries are static, so the inner run would
    // overwrite the outer one's.
    enum class Mark : std::uint8_t { unseen, open, done };
    const std::size_t count = procedure_table.size();
    std::vector<Mark> marks(count, Mark::unseen);
    struct Frame {
        std::size_t index;
        std::size_t next_call;
    };
    std::vector<Frame> frames;
    // Each record is tried as a root, since a procedure need not be called by an earlier one.
    for (std::size_t root = 0; root < count; ++root) {
        if (marks[root] != Mark::unseen) continue;
        marks[root] = Mark::open;
        frames.push_back({root, 0});
        while (!frames.empty()) {
            // This reference is good only until the next push_back, which may move the frames.
            // next_call is therefore advanced before a new frame is pushed, and the frame is not
            // used after that.
            Frame& frame = frames.back();
            const Procedure_record& caller = procedure_table[frame.index];
            if (frame.next_call == caller.call_places.size()) {
                // All its calls have been followed, so later calls of this procedure need no new
                // walk and are no circle.
                marks[frame.index] = Mark::done;
                frames.pop_back();
                continue;
            }
            const Procedure_call_place& place = caller.call_places[frame.next_call++];
            const int called = find_procedure(place.called);
            // A name without a record has no calls to follow, so it cannot close a circle.
            if (called < 0) continue;
            const auto c = static_cast<std::size_t>(called);
            if (marks[c] == Mark::open) {
                report_at_call_place(place, "Cannot call " + procedure_table[c].written_name +
                                                " from within " + caller.written_name);
                return false;
            }
            // A procedure that is done is skipped: two procedures may call the same third one.
            if (marks[c] == Mark::unseen) {
                marks[c] = Mark::open;
                frames.push_back({c, 0});
            }
        }
    }
    return true;
}

Header_outcome read_procedure_header(const std::string& name, const std::string& written,
                                     const Header_texts& texts, Header_reading& reading) {
    Header_reader reader(name, written, texts, reading);
    return reader.read();
}

bool read_procedure_templates(int proc_line_number) {
    // Reading the header and body overwrites item_text. Returning through finish hands the caller
    // back the item it had on entry.
    const std::string entry_item = item_text;
    const auto finish = [&entry_item](bool result) {
        item_text = entry_item;
        return result;
    };

    read_word();
    const std::string name = item_text;
    const std::string written = item_text_as_written;
    if (name.empty()) {
        report_error_text_pass1(error_code::text, "Procedure name missing from template");
        return finish(false);
    }
    if (name.size() < 2) {
        report_error_text_pass1(error_code::text,
                                "A procedure's name must be at least two characters long");
        return finish(false);
    }
    add_to_name_list(written);
    // Raised before the remaining checks, so a definition refused below is counted as well.
    ++procedure_count;
    if (lookup_keyword(name) >= 0) {
        report_error_text_pass1(error_code::protected_keyword, written);
        return finish(false);
    }

    Procedure_record record;
    record.name = name;
    record.written_name = written;
    record.body_lines.push_back("[" + std::to_string(current_file_number) + "," +
                                std::to_string(current_line_number) + "]" + line_raw);
    source_lines[static_cast<std::size_t>(proc_line_number)].clear();
    // The record is not in the table yet, so a match can only be an earlier definition.
    if (find_procedure(name) >= 0) {
        report_error_text_pass1(error_code::text, "Duplicate Procedure template");
        return finish(false);
    }

    Template_recording recording(record);
    const Header_outcome header =
        read_procedure_header(name, written, template_header_texts, recording);
    if (header.failed) return finish(false);

    // Taken before read_body moves on to other lines, and after the header, so that an error found
    // there is included.
    Proc_line_place proc_line{current_line_number, current_file_number, current_file_name,
                              line_has_error};
    // A comma error does not stop here: the body is still read, which brings out its own messages,
    // and the result is false at the end.
    bool ok = !header.comma_error;
    switch (read_body(record, proc_line_number)) {
    case Body_end::refused:
        return finish(false);
    case Body_end::missing:
        proc_line.report("Proc without EndProc");
        return finish(false);
    case Body_end::ended:
        break;
    }
    if (!header.closed) {
        // Reported only after the body has ended, when another line is current, hence through the
        // saved place.
        proc_line.report("Missing closing bracket");
        ok = false;
    }
    // The record is moved and must not be used after this. It is stored even when ok is false.
    new_procedure_record(std::move(record));
    // This examines the end line, from the position is_body_end_line left after ENDPROC or END
    // PROC.
    check_statement_end_in_pass(1);
    return finish(ok);
}
