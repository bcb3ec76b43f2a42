/*
 * Holds the values that the steps of compiling a condition pass to one another, with the tests
 * that class an operand as signed, unsigned or constant and the maker of its temporaries. Arrays
 * indexed by operand use 1 for the left side and 2 for the right, so entry 0 is no operand.
 */
#include "compiler/blocks/Condition_state.h"

#include "compiler/core/Compile_state.h"
#include "compiler/symbols/Interrupt_contexts.h"
#include "compiler/symbols/Operand_resolution.h"
#include "compiler/symbols/Scanner_state_guard.h"
#include "compiler/symbols/System_variables.h"
#include "compiler/symbols/Variable_arranger.h"

std::array<std::string, 3> condition_operand_names{"", " ", " "};
std::uint8_t condition_operand_slot = 1;
// Entries 1 and 2 are the operands' letters, 3 the operator code: SL, B and W join into the key
// SLBW.
std::array<std::string, 4> type_letters;
std::string compare_key;
std::array<std::uint8_t, 3> negative_constant_marks{};
std::array<Relation_side, 3> relation_sides;
std::uint8_t relation_count = 0;
std::uint8_t condition_not_seen = 0;
std::uint8_t jump_if_true_mode = 0;
std::uint8_t signed_compare_flag = 0;
// Each new term returns the temporary counter to this number, so terms reuse the same temporaries.
std::uint8_t condition_temp_base = 0;
std::int32_t condition_saved_position = 0;

namespace {

// How many "H" letters the last part of a temporary of the type has.
int last_part_of(Type_code type) {
    // Parts count from 0, so a dword has four: the bare name, then H, HH and HHH added.
    switch (type) {
    case type_dword:
    case type_float:
        return 3;
    case type_qword:
    case type_double:
        return 7;
    default:
        return 1;
    }
}

// One word of a condition temporary; a part the table holds already is one that an interrupt
// routine must save when it uses it.
void declare_temp_part(const std::string& name) {
    if (find_value(0, name).found()) {
        add_isr_context_variable(current_isr_vector, name);
        return;
    }
    add_symbol(0, 2, ram_normal, name, category_system, 0, 0, 0, 0,
               Symbol_place{name, provisional_address(), type_word, 0});
}

bool is_constant_place(Value_place place) {
    return place == Value_place::constant || place == Value_place::float_constant;
}

bool is_integer_type(Type_code type) {
    return type == type_byte || type == type_word || type == type_dword;
}

} // namespace

bool holds_signed_value(const Relation_side& side) {
    return !is_constant_place(side.value.place) && side.value.is_signed;
}

// A constant is neither signed nor unsigned by these tests; a float or qword variable is not an
// unsigned integer either.
bool holds_unsigned_integer(const Relation_side& side) {
    return !is_constant_place(side.value.place) && !side.value.is_signed &&
           is_integer_type(side.value.type);
}

bool is_signed_constant(const Relation_side& side) {
    return side.value.place == Value_place::constant && side.value.minus;
}

void clear_condition_operand_slots() {
    condition_operand_slot = 1;
    condition_operand_names[1] = " ";
    condition_operand_names[2] = " ";
    negative_constant_marks = {};
}

// With the counter at 5, a word declares ZRV_VAR5 and ZRV_VAR5H. The counter is not advanced here,
// so a second call without moving it gives the same name.
std::string make_condition_temp_variable(Type_code type) {
    if (type == type_byte) type = type_word;
    const std::string name = "ZRV_VAR" + std::to_string(expression_temp_counter);
    // From pass 3 on only the name is made and no symbol is added.
    if (current_pass >= 3) return name;
    const Scanner_state_guard saved;
    const int last = last_part_of(type);
    for (int h = 0; h <= last; ++h)
        declare_temp_part(name + std::string(static_cast<std::size_t>(h), 'H'));
    return name;
}

// A variable added above needs a line here too, or its value outlives the reset.
void reset_condition_state() {
    condition_operand_names = {"", " ", " "};
    condition_operand_slot = 1;
    type_letters = {};
    compare_key.clear();
    negative_constant_marks = {};
    relation_sides = {};
    relation_count = 0;
    condition_not_seen = 0;
    jump_if_true_mode = 0;
    signed_compare_flag = 0;
    condition_temp_base = 0;
    condition_saved_position = 0;
}
