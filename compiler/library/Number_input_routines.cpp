#include "compiler/library/Number_input_routines.h"

#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Library_generator.h"
#include "compiler/library/Library_line_emitters.h"
#include "compiler/scan/Diagnostics.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

// Each routine skips characters up to the first digit of its base (a minus sign among them
// makes the number negative), then takes digits until a character of no digit ends the number
// or W4 runs out. Characters come from __receive__byte_; W3:W2 and W5:W4 are kept on the stack
// around each receive.

namespace {

// The receives that can time out. With any of them in the program every receive is followed by
// a branch out on a clear carry, and the tail sets the carry.
constexpr std::array<std::string_view, 7> timeout_receives = {
    "__serin_timeout_", "__serin_flow_timeout_", "__hrsin1__to", "__hrsin2__to",
    "__hrsin3__to",     "__hrsin4__to",          "__rsin__to"};

bool timeout_aware() {
    for (const std::string_view label : timeout_receives)
        if (is_library_routine_required(label)) return true;
    return false;
}

const std::string tail = "in__bnf32";
const std::string exit_label = "in__bnf32exit";

void emit_entry(const std::string& label) {
    lib_emit_global_label(label);
    lib_emit_instruction("Push.w W5");
    lib_emit_instruction("Clr.w W2");
    lib_emit_instruction("Clr.w W3");
    lib_emit_instruction("Bclr.b WREG5,#0");
}

void emit_receive() {
    lib_emit_instruction("Push.d W2");
    lib_emit_instruction("Push.d W4");
    lib_emit_instruction("Call __receive__byte_");
    lib_emit_instruction("Pop.d W4");
    lib_emit_instruction("Pop.d W2");
    if (timeout_aware()) lib_emit_instruction("Bra NC," + exit_label);
}

// A text in RAM ends at its zero: met before any digit, it ends the routine with 0 instead of
// letting the skip read on past the text. A zero from any other source is skipped as before.
void emit_end_of_text_test() {
    lib_emit_instruction("Cp0.b W0");
    lib_emit_instruction("Bra NZ,1f");
    lib_emit_instruction("Btsc.w __ISM,#13");
    lib_emit_instruction("Bra " + tail);
    lib_emit_label("1");
}

// The character 45 sets the minus flag; W0 is given back unchanged.
void emit_minus_test() {
    lib_emit_instructions(
        {"Add.b #211,W0", "Cp0.b W0", "Btsc.w SR,#1", "Bset.b WREG5,#0", "Add.b #45,W0"});
}

// The skip phase's receive: the character in W0, the end of a text and a minus sign noted.
void emit_skip_receive(const std::string& skip_label) {
    lib_emit_label(skip_label);
    emit_receive();
    emit_end_of_text_test();
    emit_minus_test();
}

void emit_count_down() {
    lib_emit_instruction("Dec.b WREG4");
    lib_emit_instruction("Bra Z," + tail);
}

// The VAL entries: the string source in __ISM (bit 13), no digit limit.
void emit_val_entry(const std::string& label) {
    lib_emit_global_label(label);
    lib_emit_instruction("Clr.w W4");
    lib_emit_instruction("Mov.w #8192,W0");
    lib_emit_instruction("Mov.w W0,__ISM");
}

} // namespace

void write_valdec32_routine() {
    request_library_routine("__in__decimal_32");
    emit_val_entry("valdec__32");
    lib_emit_instruction("Goto __in__decimal_32");
}

void write_valhex32_routine() {
    request_library_routine("__in__hex_32");
    emit_val_entry("valhex__32");
    lib_emit_instruction("Goto __in__hex_32");
}

// Falls into __in__binary_32, written right after it, unless the program supplies that one.
void write_valbin32_routine() {
    request_library_routine("__in__binary_32");
    emit_val_entry("valbin__32");
    const int binary = library_routine_index("__in__binary_32");
    if (routine_suppress_flag.at(static_cast<std::size_t>(binary)) != 0)
        lib_emit_instruction("Goto __in__binary_32");
}

void write_in_binary32_routine() {
    helper_written_markers[helper_input32] = 1;
    emit_entry("__in__binary_32");
    emit_skip_receive("__in__binary_b32");
    lib_emit_instructions(
        {"Add.b #206,W0", "Bra C,__in__binary_b32", "Add.b #2,W0", "Bra NC,__in__binary_b32"});
    lib_emit_label("in__bnl32");
    lib_emit_instructions({"Rrc.b WREG0", "Addc.w W2,W2,W2", "Addc.w W3,W3,W3"});
    emit_count_down();
    emit_receive();
    lib_emit_instructions(
        {"Add.b #206,W0", "Bra C,in__bnf32", "Add.b #2,W0", "Bra NC,in__bnf32", "Bra in__bnl32"});
}

void write_in_hex32_routine() {
    helper_written_markers[helper_input32] = 1;
    emit_entry("__in__hex_32");
    emit_skip_receive("__in__hex_b32");
    lib_emit_instructions({"Add.b #198,W0", "Bra C,in__hx32a10a", "Add.b #10,W0",
                           "Bra NC,__in__hex_b32", "Bra in__hxl132"});
    // Only the upper-case letters A to F are digits.
    lib_emit_label("in__hx32a10a");
    lib_emit_instructions({"Add.b #243,W0", "Bra C,__in__hex_b32", "Add.b #6,W0",
                           "Bra NC,__in__hex_b32", "Add.b #10,W0"});
    lib_emit_label("in__hxl132");
    lib_emit_instructions({"Push.w W0", "Mov.w W2,W0", "Lsr.w W0,#12,W2", "Sl.w W3,#4,W3",
                           "Ior.w W3,W2,W3", "Sl.w W0,#4,W2", "Pop.w W0", "Ior.b WREG2"});
    emit_count_down();
    emit_receive();
    lib_emit_instructions({"Add.b #198,W0", "Bra C,in__hx32a10", "Add.b #10,W0", "Bra NC,in__bnf32",
                           "Bra in__hxl132"});
    lib_emit_label("in__hx32a10");
    lib_emit_instructions({"Add.b #243,W0", "Bra C,in__bnf32", "Add.b #6,W0", "Bra NC,in__bnf32",
                           "Add.b #10,W0", "Bra in__hxl132"});
}

// The decimal skip ends the routine with 0 at the first character above "9"; its digit phase
// falls into the tail, which follows this block.
void write_in_decimal32_routine() {
    helper_written_markers[helper_input32] = 1;
    emit_entry("__in__decimal_32");
    emit_skip_receive("__in__decimal_b32");
    lib_emit_instructions(
        {"Add.b #198,W0", "Bra C,in__bnf32exit", "Add.b #10,W0", "Bra NC,__in__decimal_b32"});
    lib_emit_label("in__dcl132");
    lib_emit_instructions({"Push.w W0", "Mov.w W3,W1", "Mul.UU W2,#10,W2", "Mul.UU W1,#10,W0",
                           "Add.w W3,W0,W3", "Pop.w W0", "Ze W0,W0", "Add.w W2,W0,W2",
                           "Addc.w W3,#0,W3"});
    emit_count_down();
    emit_receive();
    lib_emit_instructions({"Add.b #198,W0", "Bra C,in__bnf32", "Add.b #10,W0", "Bra C,in__dcl132"});
}

void write_in32_tail() {
    lib_emit_label(tail);
    lib_emit_instructions(
        {"Btss.b WREG5,#0", "Bra in__bnf32sk1", "Subr.w W2,#0,W2", "Subbr.w W3,#0,W3"});
    lib_emit_label("in__bnf32sk1");
    if (timeout_aware()) lib_emit_instruction("Bset.w SR,#0");
    lib_emit_label(exit_label);
    lib_emit_instruction("Pop.w W5");
    lib_emit_return();
}

namespace {

struct Receive_row {
    std::string_view routine;
    int selector; // the equality value, or the bit of __ISM
};

constexpr Receive_row equality_rows[] = {
    {"__serin_flow_timeout_", 7},
    {"__serin_flow_", 15},
};

constexpr Receive_row bit_rows[] = {
    {"__rsin", 0},   {"__rsin__to", 1},   {"__hrsin1", 2},  {"__hrsin1__to", 3},
    {"__hrsin2", 4}, {"__hrsin2__to", 5}, {"__hrsin3", 6},  {"__hrsin3__to", 7},
    {"__hrsin4", 8}, {"__hrsin4__to", 9}, {"__serin_", 10}, {"__serin_timeout_", 11},
};

// The input selector values of INRESERVE1 to INRESERVE4.
constexpr std::array<int, 4> reserved_input_values = {31, 47, 79, 143};

void emit_equality_branch(int value, const std::string& label) {
    lib_emit_instruction("Mov.w __ISM,W1");
    lib_emit_instruction("Sub.w W1,#" + std::to_string(value) + ",[W15]");
    lib_emit_instruction("Bra NZ,1f");
    lib_emit_instruction("Goto " + label);
    lib_emit_label("1");
}

bool any_val_conversion() {
    return is_library_routine_required("valdec__32") || is_library_routine_required("valhex__32") ||
           is_library_routine_required("valbin__32");
}

// A byte taken from a string counts as received where receives can time out.
void emit_string_source() {
    for (const std::string_view label : {"__serin_timeout_", "__hrsin1__to", "__hrsin2__to",
                                         "__hrsin3__to", "__hrsin4__to", "__rsin__to"})
        if (is_library_routine_required(label)) {
            lib_emit_instruction("Bset.w SR,#0");
            break;
        }
    lib_emit_instructions({"Btss.w __ISM,#13", "Bra 1f", "Mov.b [W12++],W0", "Ze W0,W0", "Return"});
    lib_emit_label("1");
}

} // namespace

// One test per source the program reads from; no return of its own, as every caller loads a
// selector one of the tests serves.
void write_receive_byte_routine() {
    lib_emit_global_label("__receive__byte_");
    for (std::size_t n = 0; n < reserved_input_values.size(); ++n)
        if (reserved_input_branch.at(n) == 1)
            emit_equality_branch(reserved_input_values[n],
                                 "__reserved__in" + std::to_string(n + 1));
    // The serial sources' tests come with their receive routines.
    for (const Receive_row& row : equality_rows)
        if (is_library_routine_required(row.routine))
            not_built_yet("__receive__byte_ " + std::string(row.routine));
    for (const Receive_row& row : bit_rows)
        if (is_library_routine_required(row.routine))
            not_built_yet("__receive__byte_ " + std::string(row.routine));
    if (any_val_conversion()) emit_string_source();
}
