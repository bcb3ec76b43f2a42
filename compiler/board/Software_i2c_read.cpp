/*
 * Compiles reads from a two-wire bus, as a statement with a destination list and as a function
 * with one destination. A Bus_family supplies the routine names and the syntax differences, so the
 * families share one parser. A transfer sends a control byte and an optional address, then reads
 * bytes; a continuing read sends neither and goes straight to the read routines. The parsing moves
 * the shared scan position and emits code as it goes, so the order of the calls is also the order
 * on the bus. Bytes pass through W0 in both directions.
 */
#include "compiler/board/Software_i2c_read.h"

#include "compiler/arrays/Array_element_dispatch.h"
#include "compiler/board/I2c_bus_family.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/emit/Moves.h"
#include "compiler/emit/Wide_moves.h"
#include "compiler/expr/Operand_loader.h"
#include "compiler/expr/Parser.h"
#include "compiler/io/Command_operands.h"
#include "compiler/io/Input_items.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Procedure_records.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/System_variables.h"
#include "compiler/symbols/Variable_counter.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

const std::string w0 = "WREG0";

bool is_refused_modifier(std::string_view word) {
    static constexpr std::array<std::string_view, 9> refused = {
        "HEX", "DEC", "BIN", "LEFT$", "RIGHT$", "MID$", "TRIM", "TRIMLEFT", "TRIMRIGHT"};
    for (std::string_view r : refused)
        if (r == word) return true;
    return false;
}

// The item at the scan position read and resolved; false after its message. written gets the
// item as the message shows it.
bool read_named_item(std::string& written, Value_record& value) {
    // Blanks are skipped before the start is noted, so the text cut out for a message begins at
    // the item itself.
    skip_blanks();
    const int start = scan_pos;
    read_dotted_item();
    if (item_text.empty() && item_is_quoted == 0) {
        report_error_pass3(error_code::item_missing);
        return false;
    }
    // The cut comes from the line as typed and serves the quoted-string refusal; once the name
    // resolves, the scanned item text replaces it.
    written = line_as_written.substr(static_cast<std::size_t>(start),
                                     static_cast<std::size_t>(scan_pos - start));
    if (item_is_quoted != 0) {
        report_error_pass3(error_code::quoted_string_misplaced);
        return false;
    }
    const std::string name = item_text;
    // The error flag is compared with its earlier value, not with zero, so an error already on the
    // line is not blamed on this name.
    const std::uint8_t had_error = line_has_error;
    value = resolve_value(1, name);
    if (line_has_error != had_error) return false;
    written = name;
    return true;
}

// The constant false lets a caller report and fail in one return statement.
bool refuse(const std::string& item) {
    report_error_text_pass3(error_code::unsupported_type, item);
    return false;
}

// The bytes of the destination just resolved through read routines, the final one's choice
// given; the kinds no byte can go into refused.
bool read_into(const Bus_family& family, const std::string& item, const Value_record& destination,
               const std::function<void(bool)>& read) {
    // Constants are turned away before the destination reader is called, so no read is emitted for
    // them here.
    if (destination.type == type_int_constant || destination.type == type_float_constant)
        return refuse(item);
    if (read_bus_destination(family, destination, read) == Bus_operand::refused)
        return refuse(item);
    return true;
}

// The control byte and its address (after the comma, when one follows), the control byte
// loaded as a byte from any operand. False after an error.
bool send_control(const Bus_family& family) {
    // The failure state is cleared after the operand is evaluated and just before the send.
    // Whatever the clearing emits must leave W0 alone, since the control byte is already waiting
    // there.
    if (!load_operand(type_byte, w0, 0)) return false;
    clear_bus_failure(family);
    call_bus(family.send);
    return true;
}

// The bytes of a variable from its most significant part down, each sent.
void send_parts(const std::string& name, int bytes, const std::function<void(bool)>& send) {
    // Each H added to the name selects the next higher byte: for four bytes of PP7 the order is
    // PP7HHH, PP7HH, PP7H, PP7. Only the last, k = 0, is passed on as final.
    for (int k = bytes - 1; k >= 0; --k) {
        move_byte_to_byte(name + std::string(static_cast<std::size_t>(k), 'H'), w0);
        send(k == 0);
    }
}

// An expression address worked out into PP7 (with PP7HH when it holds a dword).
void send_expression_from_memory(const std::function<void(bool)>& send) {
    prescan_expression();
    // The flag is copied at once because it settles three later choices: the extra declaration,
    // the width of the calculation and the number of bytes sent.
    const bool dword = has_dword != 0;
    declare_system_variable("PP7");
    if (dword) declare_system_variable("PP7HH");
    // Without a dword the result is always a word, so even a sum of two byte variables goes out as
    // two bytes, high byte first.
    compile_expression(dword ? type_dword : type_word, "PP7", 0, false);
    send_parts("PP7", dword ? 4 : 2, send);
}

// A word element's value in a temporary taken for the load alone.
void send_word_element_from_memory(const std::function<void(bool)>& send) {
    // The temporary is released before its bytes are sent. A step added between the release and
    // the sends must not take a temporary, as it could be given this same one and overwrite the
    // address.
    const std::string temp = next_expression_temp(type_word);
    load_word_array_element(type_word, temp, 0);
    release_expression_temp();
    send_parts(temp, 2, send);
}

bool send_address(const Bus_family& family, bool value_form) {
    // The final flag is ignored: the last address byte goes through the same routine as those
    // before it, because reading still follows.
    const auto send = [&family](bool) { call_bus(family.send); };
    if (reports_missing_operand()) return false;
    if (operand_is_expression()) {
        if (family.read_address_in_memory)
            send_expression_from_memory(send);
        else
            send_bus_expression(family, send);
        return true;
    }
    peek_dotted_item();
    std::string item;
    Value_record address;
    // A procedure call can supply the address. Its result takes the place of a named item, and the
    // result's text is what a later refusal shows.
    if (item_is_quoted == 0 && item_text == "_CPROC_") {
        if (!call_procedure_for_value(0, address)) return false;
        item = address.text;
    } else if (item_is_quoted != 0 && value_form && family.value_form_refuses_quoted_as_type) {
        // For such a family a quoted address in the value form is an unsupported type, shown as it
        // was typed. In the other cases read_named_item reports it as a misplaced string.
        skip_blanks();
        const int start = scan_pos;
        read_dotted_item();
        return refuse(line_as_written.substr(static_cast<std::size_t>(start),
                                             static_cast<std::size_t>(scan_pos - start)));
    } else if (!read_named_item(item, address)) {
        return false;
    }
    // A String's name can be an address only with an index after it; the whole String is refused.
    if (address.type == type_string && skip_blanks_on_line() != '[') return refuse(item);
    // Only word elements take this path; other elements go on to send_bus_operand, even in a
    // family that reads its address in memory.
    if (family.read_address_in_memory && address.type == type_word_array &&
        skip_blanks_on_line() == '[') {
        send_word_element_from_memory(send);
        return true;
    }
    if (send_bus_operand(family, address, true, send) == Bus_operand::refused) return refuse(item);
    return true;
}

// A STR item: the last item's final byte ends the transfer.
bool compile_str_item(const Bus_family& family) {
    Str_operand str;
    if (!read_str_operand(str)) return false;
    // A closing bracket right after the item means nothing else will be read, so the routine form
    // that ends the transfer is chosen; otherwise more items follow and the plain read is used.
    const std::string_view form = skip_blanks() == ']' ? family.str_last : family.read;
    compile_str_input_item(str.array, std::string(form), w0, 0, "", 0, "", str.count);
    return line_has_error == 0;
}

bool compile_read_item(const Bus_family& family) {
    const char first = skip_blanks();
    peek_dotted_item();
    if (item_is_quoted == 0 && item_text == "STR") return compile_str_item(family);
    // These are the first letters of the refused words, so the word is collected only when it
    // could be one of them.
    if (first == 'H' || first == 'D' || first == 'B' || first == 'L' || first == 'R' ||
        first == 'M' || first == 'T') {
        const std::string word = letters_at_scan();
        if (is_refused_modifier(word)) {
            report_error_text_pass3(error_code::modifier_unsupported, word);
            return false;
        }
    }
    if (reports_missing_operand()) return false;
    const int start = scan_pos;
    const std::int32_t operands = prescan_expression();
    scan_pos = start;
    // A destination has to be something that can be stored into, so more than one operand is
    // refused. The prescan only counts, and the scan position is put back before the name is read.
    if (operands > 1) {
        report_error_text_pass3(error_code::text, "Expressions cannot be used in this Position");
        return false;
    }
    std::string item;
    Value_record destination;
    if (!read_named_item(item, destination)) return false;
    // Ending the transfer takes both conditions, the list's last item and that item's final byte.
    // With two destinations of two bytes each, three bytes use the plain read and the fourth uses
    // read_last.
    const bool last = closes_list_after(scan_pos);
    return read_into(family, item, destination, [&family, last](bool final) {
        call_bus(final && last ? family.read_last : family.read);
    });
}

// A continuing read into the one variable named: every byte acknowledged but the last.
void compile_continuing_read(const Bus_family& family) {
    std::string item;
    Value_record destination;
    if (!read_named_item(item, destination)) return;
    // An array is accepted here only as an element; its bare name would not say which one to fill.
    if (is_array_type(destination.type) && skip_blanks_on_line() != '[') {
        refuse(item);
        return;
    }
    // Unlike an address, a String is refused here even when an index follows.
    if (destination.type == type_string || destination.type == type_label) {
        refuse(item);
        return;
    }
    read_into(family, item, destination,
              [&family](bool final) { call_bus(final ? family.read_on : family.read); });
}

// The control byte, the address and the item list.
void compile_transfer_read(const Bus_family& family) {
    if (!send_control(family) || !expect_comma()) return;
    // A bracket straight after the control byte's comma means that no address was given, so the
    // list begins at once.
    if (skip_blanks() != '[') {
        if (!send_address(family, false) || !expect_comma()) return;
    }
    if (!expect_open_bracket()) return;
    compile_bracketed_items([&family] { return compile_read_item(family); });
}

} // namespace

void compile_bus_read(const Bus_family& family) {
    if (!bus_available(family, false)) return;
    prepare_bus_read(family);
    emit_source_marker();
    // A family whose commands name the pins has no read that continues a transfer.
    if (family.pins_in_command) {
        if (read_bus_pins(family, false)) compile_transfer_read(family);
        return;
    }
    peek_dotted_item();
    if (item_is_quoted == 0 && item_text == "STR") {
        // The block with the continuing routines is requested only on the paths that call them;
        // here and below, the request comes before the code that uses it.
        request_library_routine(family.read_on_block);
        Str_operand str;
        if (!read_str_operand(str)) return;
        compile_str_input_item(str.array, std::string(family.read_on), w0, 0, "", 0, "", str.count);
        check_statement_end();
        return;
    }
    // A name and nothing after it: a read that continues a transfer.
    const int start = scan_pos;
    // This is a trial read to see what follows the item. The scan position is restored either way,
    // because both the continuing read and the full transfer parse the item again from its start.
    read_dotted_item();
    const char after = skip_blanks();
    const bool alone =
        (!item_text.empty() || item_is_quoted != 0) && (after == 0 || is_statement_end_char(after));
    scan_pos = start;
    if (alone) {
        request_library_routine(family.read_on_block);
        compile_continuing_read(family);
        return;
    }
    compile_transfer_read(family);
}

namespace {

// The bytes a value of the destination's type takes; 0 for none.
int destination_bytes(std::uint8_t type) {
    // A byte array counts as 0 here, and the function form handles it separately. A word array
    // counts as one word, not as the whole array.
    switch (type) {
    case type_byte:
    case type_bit:
        return 1;
    case type_word:
    case type_word_array:
        return 2;
    case type_dword:
    case type_float:
        return 4;
    case type_double:
    case type_qword:
        return 8;
    default:
        return 0;
    }
}

bool is_register_name(const std::string& name) {
    // Only the letter W and the digit after it are tested, so both W0 and W12 pass.
    const std::string reg = get_w_register_name(name);
    return reg.size() > 1 && reg[0] == 'W' && reg[1] >= '0' && reg[1] <= '9';
}

// The bytes read into the destination, most significant first. A multi-byte value on its way
// into registers gathers in a temporary: the routines change W0, W3, W4 and W5.
void read_into_destination(std::uint8_t type, const std::string& name, std::int32_t bit,
                           const std::function<void(int k, bool final)>& read) {
    // The type must have a size: with 0 bytes the loop would read nothing, so both callers check
    // this first.
    const int bytes = destination_bytes(type);
    if (type == type_bit) {
        // A bit still costs a whole byte on the bus; the byte arrives in W0 and is then moved to
        // the bit.
        read(0, true);
        move_byte_to_bit(w0, name, static_cast<std::uint8_t>(bit & 0xFF));
        return;
    }
    // A single byte needs no temporary even for a register, since no further read comes after it
    // to disturb the register.
    const bool gathered = bytes > 1 && is_register_name(name);
    const Type_code value_type = type == type_word_array ? type_word : static_cast<Type_code>(type);
    std::string target = gathered ? next_expression_temp(value_type) : name;
    // The byte parts are named from the variable's own symbol.
    if (!gathered && bytes > 1 && find_value(0, name).found()) target = resolve_value(0, name).text;
    // Each byte leaves W0 before the next read overwrites it. A word takes its H part first, then
    // its plain name.
    for (int k = bytes - 1; k >= 0; --k) {
        read(k, k == 0);
        move_byte_to_byte(w0, target + std::string(static_cast<std::size_t>(k), 'H'));
    }
    if (!gathered) return;
    if (bytes == 2)
        move_word_to_word(target, name);
    else
        move_dword_to_dword(target, name);
    // The temporary is given back only after its value has been copied to the register.
    release_expression_temp();
}

} // namespace

void compile_busin() {
    compile_bus_read(software_bus);
}

void compile_i2cin() {
    compile_bus_read(software_i2c);
}

void compile_busin_function(std::uint8_t destination_type, const std::string& destination_name,
                            std::int32_t destination_bit) {
    compile_bus_read_function(software_bus, destination_type, destination_name, destination_bit);
}

void compile_bus_read_function(const Bus_family& family, std::uint8_t destination_type,
                               const std::string& destination_name, std::int32_t destination_bit) {
    if (!bus_available(family, true)) return;
    prepare_bus_read(family);
    emit_source_marker();
    const char first = skip_blanks();
    if (first == ',') {
        report_error_pass3(error_code::open_brace_missing);
        return;
    }
    // These characters can follow a finished value in an expression, so finding one here means the
    // function was written without operands and continues the open transfer.
    const bool continuing = first == 0 || is_statement_end_char(first) || first == ')' ||
                            first == ']' || first == '+' || first == '*' || first == '/' ||
                            first == '=' || first == '<' || first == '>' || first == '&' ||
                            first == '|' || first == '^';
    if (continuing) {
        request_library_routine(family.read_on_block);
        if (destination_bytes(destination_type) == 0) {
            // Nothing holds the byte: it is read and dropped.
            call_bus(family.read_on);
        } else {
            read_into_destination(destination_type, destination_name, destination_bit,
                                  [&](int k, bool) {
                                      // Each byte but the first is preceded by an acknowledge of
                                      // the one before it, and the last is left unacknowledged
                                      // here. For a word, k = 1 gives only a read, then k = 0
                                      // gives an acknowledge and a read.
                                      if (k + 1 < destination_bytes(destination_type))
                                          call_bus(family.acknowledge);
                                      call_bus(family.read_on);
                                  });
        }
        return;
    }
    if (!send_control(family)) return;
    // The address is optional: without a comma the read follows the control byte directly. An
    // address that fails stops the command before any read is emitted.
    if (match_comma(0) && !send_address(family, true)) return;
    // For a byte array one byte is read as the last of the transfer and stays in W0; nothing is
    // stored from here.
    if (destination_type == type_byte_array) {
        call_bus(family.read_last);
    } else if (destination_bytes(destination_type) > 0) {
        // A word destination takes one plain read for its high byte and read_last for its low
        // byte, which ends the transfer.
        read_into_destination(
            destination_type, destination_name, destination_bit,
            [&](int, bool final) { call_bus(final ? family.read_last : family.read); });
    }
}
