/*
 * Checks the emitters that load pin masks and toggle bits by comparing their instruction text, and
 * checks how member calls are dispatched by name or by key. Symbols are entered with the pass at
 * 1; the pass then goes to 4 for emission, or to 3 where a diagnostic is expected. Member calls
 * are noted as text, partly in a list shared by the tests, which is cleared before use. An
 * override catches calls while its object lives, and calls without one go to the registry.
 */
#include "compiler/core/Compile_state.h"
#include "compiler/emit/Member_registry.h"
#include "compiler/emit/Pin_masks.h"
#include "compiler/scan/Diagnostics.h"
#include "compiler/symbols/Symbol_table.h"
#include "support/Declared_signs.h"
#include "support/Emission_fixture.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> member_calls;

// Serves both as a registered member and inside an override. The text is left, right, dest, as in
// "B1,255,B1".
void record_call(const Member_arguments& a) {
    member_calls.push_back(a.left + "," + a.right + "," + a.dest);
}

// Ports A, B and C get registers here and no fourth port does, so toggling pin 50, bit 2 of the
// port after C, is expected to emit nothing.
void pin_symbols() {
    emission_symbols();
    current_pass = 1;
    add_test_register("PORTA", 0x2C0);
    add_test_register("TRISA", 0x2BE);
    add_test_register("TRISB", 0x2C6);
    add_test_register("LATA", 0x2C4);
    add_test_register("PORTB", 0x2CA);
    add_test_register("LATB", 0x2CC);
    add_test_register("LATC", 0x2D4);
    add_test_register("TRISC", 0x2D2);
    add_test_register("PRTA1", 0x880);
    add_test_register("PINM1", 0x882);
    add_test_register("PRTA2", 0x884);
    add_test_register("PINM2", 0x886);
    current_pass = 4;
}

} // namespace

// The mask is 1 shifted by the bit modulo 16: bit 21 counts as bit 5 and gives 32, while the name
// PORTBH adds 8 and gives 1 << 13, or 8192. PORTB at 714 and LATB at 716 both lead to the address
// 712.
TEST(PinMasks, MasksAndToggles) {
    pin_symbols();
    // Bit 11 of WV is toggled as bit 3 of its high byte. Pin numbers split into sixteens: 17 is
    // bit 1 of port B, 34 is bit 2 of port C. Toggling a port or latch bit also clears its
    // direction bit, and a PORT name is toggled through its LAT register; a TRIS register or a
    // variable gets the toggle alone.
    check_emissions({
        {"PORTB bit 5",
         [] { load_pin_mask_1("PORTB", 5); },
         {"Mov.w #712,W0", "Mov.w W0,PRTA1", "Mov.w #32,W0", "Mov.w W0,PINM1"}},
        {"high byte name",
         [] { load_pin_mask_1("PORTBH", 5); },
         {"Mov.w #712,W0", "Mov.w W0,PRTA1", "Mov.w #8192,W0", "Mov.w W0,PINM1"}},
        {"bit modulo 16",
         [] { load_pin_mask_2("LATB", 21); },
         {"Mov.w #712,W0", "Mov.w W0,PRTA2", "Mov.w #32,W0", "Mov.w W0,PINM2"}},
        {"toggle high bit", [] { emit_toggle_bit("WV", 11); }, {"Btg.b WVH,#3"}},
        {"toggle low bit", [] { emit_toggle_bit("WV", 3); }, {"Btg.b WV,#3"}},
        {"toggle pin 17",
         [] { emit_toggle_pin_number("17"); },
         {"Btg.b LATB,#1", "Bclr.b TRISB,#1"}},
        {"toggle pin 3", [] { emit_toggle_pin_number("3"); }, {"Btg.b LATA,#3", "Bclr.b TRISA,#3"}},
        {"toggle pin 34",
         [] { emit_toggle_pin_number("34"); },
         {"Btg.b LATC,#2", "Bclr.b TRISC,#2"}},
        {"toggle pin of a port the device lacks", [] { emit_toggle_pin_number("50"); }, {}},
        {"toggle port bit",
         [] { emit_toggle_port_bit("LATC", 10); },
         {"Btg.b LATCH,#2", "Bclr.w TRISC,#10"}},
        {"toggle port bit in its latch",
         [] { emit_toggle_port_bit("PORTB", 3); },
         {"Btg.b LATB,#3", "Bclr.b TRISB,#3"}},
        {"toggle direction bit", [] { emit_toggle_port_bit("TRISB", 3); }, {"Btg.b TRISB,#3"}},
        {"toggle variable bit", [] { emit_toggle_port_bit("B1", 1); }, {"Btg.b B1,#1"}},
    });
}

TEST(PinMasks, ComplementsAndStepsCallTheirMembers) {
    pin_symbols();
    member_calls.clear();
    std::vector<std::string> names;
    // The override lasts to the end of the test and keeps names and operands in two lists, which
    // must agree call by call.
    const Member_override spy([&names](std::string_view name, const Member_arguments& a) {
        names.emplace_back(name);
        record_call(a);
    });
    emit_byte_xor_255("B1");
    emit_word_xor_65535("WV");
    emit_dword_xor_4294967295("DV");
    // The size is in bits and the step in bytes, so 32 gives 4 and 64 gives 8. A last argument of
    // 1 adds and 2 subtracts.
    emit_step_by_element_size("WV", 32, 1);
    emit_step_by_element_size("B1", 8, 2);
    emit_step_by_element_size("DV", 64, 1);
    // Neither this size of 24 nor the last argument of 3 below leads to a member call, so eight
    // calls leave six entries.
    emit_step_by_element_size("WV", 24, 1);
    emit_step_by_element_size("WV", 16, 3);
    EXPECT_EQ(member_calls,
              (std::vector<std::string>{"B1,255,B1", "WV,65535,WV", "DV,4294967295,DV", "WV,4,WV",
                                        "B1,1,B1", "DV,8,DV"}));
    EXPECT_EQ(names,
              (std::vector<std::string>{"XOR__BT__NM__BT", "XOR__WD__NM__WD", "XOR__DW__NM__DW",
                                        "ADD__WD__NM__WD", "SUB__BT__NM__BT", "ADD__DW__NM__DW"}));
}

TEST(MemberRegistry, UnregisteredMembersAreNotSupportedYet) {
    pin_symbols();
    current_pass = 3;
    passes_running = true;
    call_operator_member("MUL__QQ__NM__QQ", "A", "1", "A", declared_signs("A", "1", "A"));
    passes_running = false;
    ASSERT_EQ(message_list.size(), 1u);
    EXPECT_NE(message_list[0].find("Not supported yet: MUL__QQ__NM__QQ"), std::string::npos);
    // The registry outlasts one test, so a repeated run in the same process finds the name taken,
    // and registering it again throws.
    if (!member_registered("TEST__ONLY__MEMBER"))
        register_member("TEST__ONLY__MEMBER", record_call);
    EXPECT_THROW(register_member("TEST__ONLY__MEMBER", record_call), std::logic_error);
}

// A key without a member is reported by its name as the key's spelling writes it, whether the
// caller built the key or the registry read it from a text; a member registered by a name of a
// member's form is reached by its key.
TEST(MemberRegistry, KeysAndTextsReachTheSameMembers) {
    pin_symbols();
    const char* const unregistered[] = {"ADD__WR__WR__WR", "bool_scmplt__WR__WR__DS",
                                        "scmpgt_label_label", "BOOL_CMPNE__WR__WR",
                                        "put_array_WREG0in_BitArray_BitIndex"};
    for (const char* name : unregistered) {
        const Member_key key = member_key(name);
        ASSERT_FALSE(member_registered(key)) << name;
        for (const bool by_key : {true, false}) {
            // Emptying the list before each call makes the count of one below belong to that call
            // alone.
            reset_diagnostics_state();
            message_list.clear();
            current_pass = 3;
            passes_running = true;
            if (by_key)
                call_member(key, Member_arguments{});
            else
                call_member(std::string_view(name), Member_arguments{});
            passes_running = false;
            ASSERT_EQ(message_list.size(), 1u) << name;
            EXPECT_NE(message_list[0].find("Not supported yet: " + std::string(name)),
                      std::string::npos)
                << message_list[0];
        }
    }
    member_calls.clear();
    if (!member_registered("MULMID__WR__WR__WR"))
        register_member("MULMID__WR__WR__WR", record_call);
    call_operator_member(member_key("MULMID__WR__WR__WR"), "W1", "W2", "W3", Member_signs{});
    call_operator_member("MULMID__WR__WR__WR", "W4", "W5", "W6", Member_signs{});
    EXPECT_EQ(member_calls, (std::vector<std::string>{"W1,W2,W3", "W4,W5,W6"}));
}

TEST(MemberRegistry, OverridesNestAndEndWithTheirScope) {
    pin_symbols();
    std::vector<std::string> calls;
    const auto call = [] {
        call_operator_member("MUL__QQ__NM__QQ", "B1", "1", "B1", declared_signs("B1", "1", "B1"));
    };
    {
        const Member_override every([&calls](std::string_view name, const Member_arguments&) {
            calls.push_back("every " + std::string(name));
        });
        call();
        {
            const Member_override one("MUL__QQ__NM__QQ", [&calls](const Member_arguments& a) {
                calls.push_back("one " + a.left);
            });
            call();
            // The inner override answers for its own name only, so this other name falls through
            // to the outer one.
            call_operator_member("MUL__QQ__QQ__QQ", "B1", "1", "B1",
                                 declared_signs("B1", "1", "B1"));
        }
        call();
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"every MUL__QQ__NM__QQ", "one B1",
                                               "every MUL__QQ__QQ__QQ", "every MUL__QQ__NM__QQ"}));
    // With the overrides gone the registry answers again.
    current_pass = 3;
    passes_running = true;
    call();
    passes_running = false;
    ASSERT_EQ(message_list.size(), 1u);
    EXPECT_NE(message_list[0].find("Not supported yet: MUL__QQ__NM__QQ"), std::string::npos);
}
