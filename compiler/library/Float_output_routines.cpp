#include "compiler/library/Float_output_routines.h"

#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Library_line_emitters.h"

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>

namespace {

// The flow-controlled SEROUT with a time-out reports a refused character by a clear carry.
bool timeout_aware() {
    return is_library_routine_required("__serout_flow_timeout_");
}

// A saved register or pair ("W13:W12") as its push or pop.
std::string stack_line(std::string_view op, std::string_view saved) {
    const std::size_t colon = saved.find(':');
    if (colon == std::string_view::npos) return std::string(op) + ".w " + std::string(saved);
    return std::string(op) + ".d " + std::string(saved.substr(colon + 1));
}

// The send of W0's character with the pointer passed through PP0; saved: the registers pushed
// before and popped after it, in reverse order.
void emit_send(std::initializer_list<std::string_view> saved) {
    for (const std::string_view reg : saved) lib_emit_instruction(stack_line("Push", reg));
    lib_emit_instruction("Mov.w PP0,W12");
    lib_emit_call("__send__byte_");
    lib_emit_instruction("Mov.w W12,PP0");
    for (auto reg = std::rbegin(saved); reg != std::rend(saved); ++reg)
        lib_emit_instruction(stack_line("Pop", *reg));
}

void emit_bra_nc_when_aware(const std::string& label) {
    if (timeout_aware()) lib_emit_bra_nc(label);
}

// W6, W7, W10, W11 and W8 saved; the pointer into PP0.
void emit_entry(const std::string& label) {
    lib_emit_global_label(label);
    lib_emit_instructions({"Push.d W6", "Push.d W10", "Push.w W8", "Mov.w W12,PP0"});
}

// The caller's W11 from its place on the stack, words_above words above the entry's pushes.
void emit_limit_back(int words_above) {
    lib_emit_instruction("Mov.w [W15-" + std::to_string(2 * words_above + 2) + "],W11");
}

// The digit of the whole product in W1:W0: its low word modulo ten, as a character in W0.
void emit_digit_of_product() {
    lib_emit_instructions(
        {"Mov.w #10,W2", "Repeat #17", "Div.u W0,W2", "Mov.w W1,W0", "Add.b #48,W0"});
}

// The normal end (the carry set when sends can fail), the refusal's ends behind it: fail with
// only the entry's pushes left on the stack, abort with a saved W8 above them.
void emit_ends(const std::string& end_label, const std::string& prefix) {
    const bool aware = timeout_aware();
    lib_emit_label(end_label);
    if (aware) {
        lib_emit_set_carry();
        lib_emit_label(prefix + "__fail_");
    }
    lib_emit_instructions({"Mov.w PP0,W12", "Pop.d W10", "Pop.d W6"});
    lib_emit_return();
    if (!aware) return;
    lib_emit_label(prefix + "__abort_");
    lib_emit_instruction("Pop.w W8");
    lib_emit_bra(prefix + "__fail_");
}

// The adjustment moves an odd product up one unit, so a fraction just below one (0.99999988)
// gives the largest product below ten and then ten itself, whose digit would print as 0 with
// its carry lost. A fraction below one makes a product below ten: ten is taken back to the
// largest value below it, so the digit is 9 and the fraction left goes on with the 9s the value
// holds. Only the exact ten is caught: infinities and NaNs stay as the conversions take them.
void emit_product_below_ten(bool is_double) {
    if (is_double) {
        lib_emit_instructions({"Mov.w #16420,W4", "Cp.w W3,W4", "Bra NZ,4f", "Ior.w W2,W1,W4",
                               "Ior.w W4,W0,W4", "Bra NZ,4f", "Setm.w W0", "Setm.w W1", "Setm.w W2",
                               "Mov.w #16419,W3"});
    } else {
        lib_emit_instructions({"Mov.w #16672,W2", "Cp.w W1,W2", "Bra NZ,4f", "Cp0.w W0",
                               "Bra NZ,4f", "Setm.w W0", "Mov.w #16671,W1"});
    }
    lib_emit_label("4");
}

} // namespace

// W13:W12 holds the magnitude, then the fraction left; W8 counts the places down.
void write_out_float_routine() {
    emit_entry("__out__float");
    lib_emit_instructions({"Mov.d W2,W12", "Btss.w W13,#15", "Bra 3f", "Mov.w #45,W0"});
    emit_send({"W13:W12"});
    emit_bra_nc_when_aware("__outfloat__abort_");
    lib_emit_label("3");
    lib_emit_instructions({"Bclr.w W13,#15", "Mov.d W12,W0", "Mov.w #WREG10,W2"});
    lib_emit_call("___modff");
    lib_emit_instructions({"Mov.d W0,W12", "Mov.d W10,W0"});
    emit_limit_back(1);
    lib_emit_call("___fixunssfsi");
    lib_emit_instructions(
        {"Mov.d W0,W2", "Clr.b WREG8", "Push.w W10", "Push.d W12", "Mov.w PP0,W12"});
    lib_emit_rcall("__out__dec32");
    lib_emit_instructions({"Mov.w W12,PP0", "Pop.d W12", "Pop.w W10"});
    emit_bra_nc_when_aware("__outfloat__abort_");
    lib_emit_instructions({"Pop.w W8", "Cp0.b WREG8", "Bra Z,2f", "Mov.w #46,W0"});
    emit_send({"W8", "W10", "W13:W12"});
    emit_bra_nc_when_aware("__outfloat__fail_");
    lib_emit_label("1");
    lib_emit_instructions(
        {"Dec.b WREG8", "Push.w W8", "Mov.d W12,W2", "Mov.w #0,W0", "Mov.w #16672,W1"});
    lib_emit_call("___mulsf3");
    lib_emit_instruction("Mov.d W0,W12");
    lib_emit_call("__nearestf");
    emit_product_below_ten(false);
    lib_emit_instruction("Mov.d W0,W12");
    lib_emit_call("___fixunssfsi");
    emit_digit_of_product();
    emit_send({"W10", "W13:W12"});
    emit_bra_nc_when_aware("__outfloat__abort_");
    lib_emit_instructions({"Mov.d W12,W0", "Mov.w #WREG10,W2"});
    lib_emit_call("___modff");
    lib_emit_instruction("Mov.d W0,W12");
    emit_limit_back(1);
    lib_emit_instructions({"Pop.w W8", "Cp0.b WREG8", "Bra NZ,1b"});
    emit_ends("2", "__outfloat");
}

// The fraction waits on the stack while the integral part is printed, then lives in
// W7:W6:W5:W4, the multiplier's second operand; each adjusted product waits on the stack
// while its digit is sent.
void write_out_double_routine() {
    emit_entry("__out__double");
    lib_emit_instructions({"Btss.w W5,#15", "Bra 3f", "Mov.w #45,W0"});
    emit_send({"W3:W2", "W5:W4"});
    emit_bra_nc_when_aware("__outdouble__abort_");
    lib_emit_label("3");
    lib_emit_instructions({"Bclr.w W5,#15", "Mov.d W2,W0", "Mov.d W4,W2", "Mov.w #WREG10,W4"});
    lib_emit_call("__moddf");
    lib_emit_instructions({"Push.d W0", "Push.d W2", "Mov.d W10,W0", "Mov.d W12,W2"});
    emit_limit_back(5);
    lib_emit_call("___fixunsdfsi");
    lib_emit_instructions({"Mov.d W0,W2", "Clr.b WREG8", "Mov.w PP0,W12"});
    lib_emit_call("__out__dec32");
    lib_emit_instructions({"Mov.w W12,PP0", "Pop.d W6", "Pop.d W4"});
    emit_bra_nc_when_aware("__outdouble__abort_");
    lib_emit_instructions(
        {"Pop.w W8", "Cp0.b WREG8", "Bra Z,__Double__ASCII_Exit", "Mov.w #46,W0"});
    emit_send({"W8", "W5:W4", "W7:W6"});
    emit_bra_nc_when_aware("__outdouble__fail_");
    lib_emit_label("__Double__ASCII_Repeat");
    lib_emit_instructions(
        {"Push.w W8", "Mov.w #0,W0", "Mov.w #0,W1", "Mov.w #0,W2", "Mov.w #16420,W3"});
    lib_emit_call("___muldf3");
    lib_emit_call("__nearestl");
    emit_product_below_ten(true);
    lib_emit_instructions({"Push.d W0", "Push.d W2"});
    lib_emit_call("___fixunsdfsi");
    emit_digit_of_product();
    emit_send({});
    lib_emit_instructions({"Pop.d W2", "Pop.d W0"});
    emit_bra_nc_when_aware("__outdouble__abort_");
    lib_emit_instruction("Mov.w #WREG10,W4");
    lib_emit_call("__moddf");
    lib_emit_instructions({"Mov.d W0,W4", "Mov.d W2,W6"});
    emit_limit_back(1);
    lib_emit_instructions({"Pop.w W8", "Dec.b WREG8", "Bra NZ,__Double__ASCII_Repeat"});
    emit_ends("__Double__ASCII_Exit", "__outdouble");
}
