#include "compiler/board/Inc_and_dec.h"

#include "compiler/arrays/Array_element_dispatch.h"
#include "compiler/builtins/Builtin_arguments.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/emit/Moves.h"
#include "compiler/procedures/Macros.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/scan/Scanner.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Source_markers.h"
#include "compiler/symbols/Symbol_table.h"
#include "compiler/symbols/Variable_counter.h"

#include <string>

namespace {

const std::string w0 = "WREG0";
// An index expression is formed in it, clear of the value and of what the steps use.
const std::string index_register = "WREG13";
const std::string load_register = "WREG12";

// The generators of one statement, by the kind of value they work on.
struct Step_members {
    Member_key byte;
    Member_key word;
    Member_key dword;
    Member_key single;
    Member_key twin;
    Member_key bit;
};

constexpr Step_members increment_members{
    member_key("ADD__BT__NM__BT"), member_key("ADD__WD__NM__WD"), member_key("ADD__DW__NM__DW"),
    member_key("ADD__FL__NM__FL"), member_key("ADD__DB__NM__DB"), member_key("ADD__BI__NM__BI")};
constexpr Step_members decrement_members{
    member_key("SUB__BT__NM__BT"), member_key("SUB__WD__NM__WD"), member_key("SUB__DW__NM__DW"),
    member_key("SUB__FL__NM__FL"), member_key("SUB__DB__NM__DB"), member_key("SUB__BI__NM__BI")};

// An index follows the array's name.
bool names_element() {
    const int here = scan_pos;
    const bool element = skip_blanks() == '[';
    scan_pos = here;
    return element;
}

// One added to or taken from the value in place (bit is the bit's number for a bit); the
// value's sign is its own, so the member reads it from the arguments.
void step_in_place(const Member_key& member, const std::string& text, bool is_signed,
                   std::uint8_t bit = 0) {
    Member_arguments arguments;
    arguments.left = text;
    arguments.left_bit = bit;
    arguments.right = "1";
    arguments.dest = text;
    arguments.dest_bit = bit;
    arguments.left_signed = is_signed;
    arguments.dest_signed = is_signed;
    call_member(member, arguments);
}

// The element named at the scan position, through W0 (W0:W1), one added to or taken from it.
// The index is read once, into a register the step leaves alone, and serves the load and the
// store: compiled again for the store, an index expression would overwrite the value in W0.
void step_element(const Step_members& members, const Value_record& value) {
    using array_dispatch::Load_kind;
    using array_dispatch::Store_kind;
    using array_steps::Array_kind;
    const Type_code array = value.type;
    const std::string array_text = value.text;
    // The float members' signed flag; the others take 0.
    const std::uint8_t flag = array == type_float_array && value.is_signed ? 1 : 0;
    Array_kind kind = Array_kind::word;
    Load_kind load = Load_kind::word;
    Store_kind store = Store_kind::word;
    Member_key member = members.word;
    switch (array) {
    case type_byte_array:
        // The byte is stepped as a word and its low byte stored.
        kind = Array_kind::byte;
        store = Store_kind::byte;
        break;
    case type_dword_array:
        kind = Array_kind::dword;
        load = Load_kind::dword;
        store = Store_kind::dword;
        member = members.dword;
        break;
    case type_float_array:
        kind = Array_kind::float_array;
        load = Load_kind::float_value;
        store = Store_kind::float_value;
        member = members.single;
        break;
    default:
        break;
    }
    const array_dispatch::Member_index index = array_dispatch::read_member_index(index_register);
    // The load scales the index register in place: it works on a copy.
    array_dispatch::Member_index load_index = index;
    if (index.text == index_register) {
        move_word_to_word(index_register, load_register);
        load_index.text = load_register;
    }
    array_dispatch::call_load_member(kind, load, array_text, load_index, w0, 0, flag,
                                     value.is_signed, false);
    // The element's value in W0 is worked on as W0 holds it, with no sign of its own.
    step_in_place(member, w0, false);
    array_dispatch::call_store_member(kind, store, w0, 0, array_text, index, flag,
                                      {value.is_signed, false});
}

void compile_step(const Step_members& members) {
    emit_source_marker();
    const bool opened = accept_open_paren();
    peek_dotted_item();
    if (refuse_macro_name()) return;
    if (prescan_expression() > 1) {
        report_error_pass3(error_code::expression_misplaced);
        return;
    }
    if (refuse_signed_operand()) return;
    read_dotted_item();
    const std::string item = item_text;
    const Value_record value = resolve_value(1, item_text);
    const std::string& text = value.text;
    switch (value.type) {
    case type_byte:
        step_in_place(members.byte, text, value.is_signed);
        break;
    case type_word:
        step_in_place(members.word, text, value.is_signed);
        break;
    case type_dword:
        step_in_place(members.dword, text, value.is_signed);
        break;
    case type_float:
        step_in_place(members.single, text, value.is_signed);
        break;
    case type_double:
        step_in_place(members.twin, text, value.is_signed);
        break;
    case type_bit:
        step_in_place(members.bit, text, value.is_signed,
                      static_cast<std::uint8_t>(value.bit & 0xFF));
        break;
    case type_byte_array:
    case type_word_array:
    case type_dword_array:
    case type_float_array:
        if (!names_element()) {
            report_error_text_pass3(error_code::unsupported_type, item);
            return;
        }
        step_element(members, value);
        break;
    default:
        report_error_text_pass3(error_code::unsupported_type, item);
        return;
    }
    if (opened && !match_close_paren(1)) return;
    check_statement_end();
}

} // namespace

void compile_increment() {
    compile_step(increment_members);
}

void compile_decrement() {
    compile_step(decrement_members);
}
