#include "compiler/library/Number_input_routines.h"

#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Library_generator.h"
#include "compiler/library/Library_line_emitters.h"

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
    for (const std::uint8_t branch : reserved_input_timeout_branch)
        if (branch == 1) return true;
    return false;
}

// With a UART's parity in use, a receive from that UART sets bit 0 of W4 for a byte of wrong
// parity. The routines then gather those bits in bit 1 of W5 and return them in bit 0 of W4.
bool parity_aware() {
    for (const std::string_view label : {"__hserial1_calc_parity", "__hserial2_calc_parity",
                                         "__hserial3_calc_parity", "__hserial4_calc_parity"})
        if (is_library_routine_required(label)) return true;
    return false;
}

struct Width {
    std::string_view tail;
    std::string_view exit;
};
constexpr Width width16 = {"in__bnf", "in__bnfexit"};
constexpr Width width32 = {"in__bnf32", "in__bnf32exit"};

const std::string tail = "in__bnf32";

void emit_entry(const std::string& label, bool wide) {
    lib_emit_global_label(label);
    lib_emit_instruction("Push.w W5");
    lib_emit_instruction("Clr.w W2");
    if (wide) lib_emit_instruction("Clr.w W3");
    lib_emit_instruction("Bclr.b WREG5,#0");
    if (parity_aware()) lib_emit_instruction("Bclr.b WREG5,#1");
}

// A source without parity leaves W4 as it was given, cleared, so that only a parity error
// sets the flag. None of the flag's instructions changes the carry.
void emit_receive(const Width& width) {
    const bool parity = parity_aware();
    lib_emit_instruction("Push.d W2");
    lib_emit_instruction("Push.d W4");
    if (parity) lib_emit_instruction("Clr.w W4");
    lib_emit_instruction("Call __receive__byte_");
    if (parity) lib_emit_instruction("Mov.w W4,W1");
    lib_emit_instruction("Pop.d W4");
    lib_emit_instruction("Pop.d W2");
    if (parity) lib_emit_instructions({"Btsc.w W1,#0", "Bset.b WREG5,#1"});
    if (timeout_aware()) lib_emit_instruction("Bra NC," + std::string(width.exit));
}

void emit_receive() {
    emit_receive(width32);
}

// The exit: the parity flag into bit 0 of W4, the caller's W5 back.
void emit_exit(const Width& width) {
    lib_emit_label(std::string(width.exit));
    if (parity_aware()) lib_emit_instructions({"Clr.w W4", "Btsc.b WREG5,#1", "Bset.w W4,#0"});
    lib_emit_instruction("Pop.w W5");
    lib_emit_return();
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

void emit_count_down(const Width& width) {
    lib_emit_instruction("Dec.b WREG4");
    lib_emit_instruction("Bra Z," + std::string(width.tail));
}

void emit_count_down() {
    emit_count_down(width32);
}

// The VAL entries: the string source in __ISM (bit 13), no digit limit.
void emit_val_entry(const std::string& label) {
    lib_emit_global_label(label);
    lib_emit_instruction("Clr.w W4");
    lib_emit_instruction("Mov.w #8192,W0");
    lib_emit_instruction("Mov.w W0,__ISM");
}

} // namespace

// The 16-bit routines: the result in W2. Their skip takes any character that is no digit of
// the base, the decimal one's too.
void write_in_binary_routine() {
    helper_written_markers[helper_input16] = 1;
    emit_entry("__in__binary_", false);
    lib_emit_label("__in__binary_b");
    emit_receive(width16);
    emit_minus_test();
    lib_emit_instructions(
        {"Add.b #206,W0", "Bra C,__in__binary_b", "Add.b #2,W0", "Bra NC,__in__binary_b"});
    lib_emit_label("in__bnl");
    lib_emit_instructions({"Rrc.b WREG0", "Addc.w W2,W2,W2"});
    emit_count_down(width16);
    emit_receive(width16);
    lib_emit_instructions(
        {"Add.b #206,W0", "Bra C,in__bnf", "Add.b #2,W0", "Bra NC,in__bnf", "Bra in__bnl"});
}

void write_in_hex_routine() {
    helper_written_markers[helper_input16] = 1;
    emit_entry("__in__hex_", false);
    lib_emit_label("__in__hex_b");
    emit_receive(width16);
    emit_minus_test();
    lib_emit_instructions({"Add.b #198,W0", "Bra C,in__hx16a10a", "Add.b #10,W0",
                           "Bra NC,__in__hex_b", "Bra in__hxl1"});
    // Only the upper-case letters A to F are digits.
    lib_emit_label("in__hx16a10a");
    lib_emit_instructions({"Add.b #243,W0", "Bra C,__in__hex_b", "Add.b #6,W0",
                           "Bra NC,__in__hex_b", "Add.b #10,W0"});
    lib_emit_label("in__hxl1");
    lib_emit_instructions({"Push.w W0", "Mov.w W2,W0", "Sl.w W0,#4,W2", "Pop.w W0", "Ior.b WREG2"});
    emit_count_down(width16);
    emit_receive(width16);
    lib_emit_instructions(
        {"Add.b #198,W0", "Bra C,in__hx16a10", "Add.b #10,W0", "Bra NC,in__bnf", "Bra in__hxl1"});
    lib_emit_label("in__hx16a10");
    lib_emit_instructions({"Add.b #243,W0", "Bra C,in__bnf", "Add.b #6,W0", "Bra NC,in__bnf",
                           "Add.b #10,W0", "Bra in__hxl1"});
}

// The digit phase falls into the tail, which follows this block; the product's high word
// goes to W3.
void write_in_decimal_routine() {
    helper_written_markers[helper_input16] = 1;
    emit_entry("__in__decimal_", false);
    lib_emit_label("__in__decimal_b");
    emit_receive(width16);
    emit_minus_test();
    lib_emit_instructions(
        {"Add.b #198,W0", "Bra C,__in__decimal_b", "Add.b #10,W0", "Bra NC,__in__decimal_b"});
    lib_emit_label("in__dcl1");
    lib_emit_instructions({"Push.w W0", "Mov.w W2,W0", "Mov.w #10,W2", "Mul.uu W0,W2,W2",
                           "Pop.w W0", "Ze W0,W0", "Add.w W2,W0,W2"});
    emit_count_down(width16);
    emit_receive(width16);
    lib_emit_instructions({"Add.b #198,W0", "Bra C,in__bnf", "Add.b #10,W0", "Bra C,in__dcl1"});
}

void write_in16_tail() {
    lib_emit_label(std::string(width16.tail));
    lib_emit_instructions({"Btsc.w WREG5,#0", "Neg.w WREG2"});
    if (timeout_aware()) lib_emit_instruction("Bset.w SR,#0");
    emit_exit(width16);
}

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
    emit_entry("__in__binary_32", true);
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
    emit_entry("__in__hex_32", true);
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
    emit_entry("__in__decimal_32", true);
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
    emit_exit(width32);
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

// The input selector values of INRESERVE1 to INRESERVE4, without and with a time-out.
constexpr std::array<int, 4> reserved_input_values = {31, 47, 79, 143};
constexpr std::array<int, 4> reserved_timeout_values = {655, 1679, 3727, 7823};

// The subtraction's literal takes 0 to 31; a larger value is compared from W0, which is kept.
void emit_equality_branch(int value, const std::string& label) {
    lib_emit_instruction("Mov.w __ISM,W1");
    if (value <= 31) {
        lib_emit_instruction("Sub.w W1,#" + std::to_string(value) + ",[W15]");
    } else {
        lib_emit_instruction("Push.w W0");
        lib_emit_instruction("Mov.w #" + std::to_string(value) + ",W0");
        lib_emit_instruction("Cp.w W1,W0");
        lib_emit_instruction("Pop.w W0");
    }
    lib_emit_instruction("Bra NZ,1f");
    lib_emit_instruction("Goto " + label);
    lib_emit_label("1");
}

bool any_val_conversion() {
    return is_library_routine_required("valdec__32") || is_library_routine_required("valhex__32") ||
           is_library_routine_required("valbin__32");
}

// A byte taken from a string counts as received wherever the number routines test for a
// time-out.
void emit_string_source() {
    if (timeout_aware()) lib_emit_set_carry();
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
    for (std::size_t n = 0; n < reserved_timeout_values.size(); ++n)
        if (reserved_input_timeout_branch.at(n) == 1)
            emit_equality_branch(reserved_timeout_values[n],
                                 "__reserved__in" + std::to_string(n + 1) + "__to");
    for (const Receive_row& row : equality_rows)
        if (is_library_routine_required(row.routine))
            emit_equality_branch(row.selector, std::string(row.routine));
    for (const Receive_row& row : bit_rows)
        if (is_library_routine_required(row.routine)) {
            lib_emit_instruction("Btsc.w __ISM,#" + std::to_string(row.selector));
            lib_emit_instruction("Goto " + std::string(row.routine));
        }
    if (any_val_conversion()) emit_string_source();
}
