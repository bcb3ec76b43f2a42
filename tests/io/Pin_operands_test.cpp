// Pin operands read the way the pin commands read them: a port.bit combination fills a pin
// slot with two word constants, any other numeric operand goes to W0's low byte and through
// the slot's mask creator; the refused forms report their errors. A run shows the slot a pin
// number in a variable leaves.

#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/emit/Pin_masks.h"
#include "compiler/io/Pin_operands.h"
#include "compiler/library/Library_generator.h"
#include "compiler/library/Pin_routines.h"
#include "compiler/procedures/Macros.h"
#include "compiler/shell/State_creation.h"
#include "compiler/symbols/System_variables.h"
#include "support/Asm_program.h"
#include "support/Expression_fixture.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The port registers of the 28-pin parts, a 64-bit variable and a macro, added in pass 1 as
// the device file and the declarations add them.
void add_pin_test_symbols() {
    if (current_pass != 1) return;
    const struct {
        const char* name;
        int address;
    } registers[] = {{"TRISA", 0x2C0}, {"PORTA", 0x2C2}, {"LATA", 0x2C4},
                     {"TRISB", 0x2C8}, {"PORTB", 0x2CA}, {"LATB", 0x2CC}};
    for (const auto& r : registers) add_test_register(r.name, r.address);
    add_test_variable("QQ", type_qword, 0x1F00);
    register_macro_name("MYMAC");
}

struct Pin_outcome {
    bool result = false;
    Lines code;     // pass 4's lines after the declarations' label
    Lines messages; // the error texts, "Error at Line [..]" and the file aside
    bool creator1 = false, creator2 = false; // the mask creators' required bytes after
};

constexpr int port_bit_form = 0;

// "PINS <operand>", the operand read by the port.bit-only form (port_bit_form) or the general
// form for the slot, the slot variables declared first as a command declares them.
Pin_outcome read_pin(const std::string& operand, int slot) {
    Pin_outcome r;
    const Statement_outcome s = run_statement("PINS " + operand, 5, [&] {
        add_pin_test_symbols();
        for (const char* name : {"PRTA1", "PINM1", "PRTA2", "PINM2"}) declare_system_variable(name);
        r.result = slot == port_bit_form ? compile_port_bit_operand() : compile_pin_operand(slot);
        r.creator1 = is_library_routine_required("__port_pin__mask_creator1");
        r.creator2 = is_library_routine_required("__port_pin__mask_creator2");
    });
    bool after_label = false;
    for (const std::string& line : s.lines) {
        if (after_label) r.code.push_back(line.substr(line.find_first_not_of(' ')));
        if (line == "lbl:") after_label = true;
    }
    for (const std::string& m : s.messages) {
        std::string text = m;
        const auto open = text.find("*** ");
        if (open != std::string::npos) text = text.substr(open + 4);
        if (text.ends_with(" ***")) text.resize(text.size() - 4);
        r.messages.push_back(text);
    }
    return r;
}

Lines slot_lines(int address, int mask, int slot) {
    const std::string n = std::to_string(slot);
    return {"mov.w #" + std::to_string(address) + ",w0", "mov.w w0,prta" + n,
            "mov.w #" + std::to_string(mask) + ",w0", "mov.w w0,pinm" + n};
}

TEST(PinOperands, PortBitCombinationsFillTheSlotAtCompileTime) {
    struct Case {
        const char* operand;
        int slot; // port_bit_form: the port.bit-only form, slot 1
        Lines code;
    };
    const Case cases[] = {
        {"PORTB.3", 1, slot_lines(0x2CA, 8, 1)},
        {"LATB.3", 1, slot_lines(0x2CA, 8, 1)},
        {"TRISB.3", 1, slot_lines(0x2CA, 8, 1)},
        {"PORTBH.3", 1, slot_lines(0x2CA, 2048, 1)},
        {"PORTB.11", 1, slot_lines(0x2CA, 2048, 1)},
        {"LATBH.7", 1, slot_lines(0x2CA, 32768, 1)},
        {"PORTA.0", 2, slot_lines(0x2C2, 1, 2)},
        {"TRISA.15", 2, slot_lines(0x2C2, 32768, 2)},
        {"PORTB.3", port_bit_form, slot_lines(0x2CA, 8, 1)},
        {"LATB.11", port_bit_form, slot_lines(0x2CA, 2048, 1)},
        {"PORTAH.0", port_bit_form, slot_lines(0x2C2, 256, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.operand) + " slot " + std::to_string(c.slot));
        const Pin_outcome r = read_pin(c.operand, c.slot);
        EXPECT_TRUE(r.result);
        EXPECT_EQ(r.code, c.code);
        EXPECT_TRUE(r.messages.empty()) << testing::PrintToString(r.messages);
        EXPECT_FALSE(r.creator1) << "no routine for a pin known at compile time";
        EXPECT_FALSE(r.creator2);
    }
}

// Past bit 7 of a high-byte name the port has no bit: the mask is 0, so that the slot holds
// no earlier pin's mask to drive. The resolver never gives such an operand.
TEST(PinOperands, ABitPastThePortWordGivesMaskZero) {
    const Statement_outcome s = run_statement("PINS X", 5, [] {
        add_pin_test_symbols();
        for (const char* name : {"PRTA1", "PINM1"}) declare_system_variable(name);
        load_pin_mask_1("PORTBH", 9);
    });
    EXPECT_TRUE(s.has_line("    mov.w w0,prta1"));
    EXPECT_TRUE(s.has_line("    clr.w pinm1"));
    EXPECT_TRUE(s.messages.empty()) << testing::PrintToString(s.messages);
}

TEST(PinOperands, PinNumbersGoInW0sLowByteToTheSlotsMaskCreator) {
    struct Case {
        const char* operand;
        int slot;
        Lines code;
    };
    const Case cases[] = {
        {"5", 1, {"mov.b #5,w0", "call __port_pin__mask_creator1"}},
        {"5", 2, {"mov.b #5,w0", "call __port_pin__mask_creator2"}},
        {"300", 1, {"mov.b #44,w0", "call __port_pin__mask_creator1"}},
        {"0", 1, {"clr.b wreg0", "call __port_pin__mask_creator1"}},
        {"TEN", 1, {"mov.b #10,w0", "call __port_pin__mask_creator1"}},
        {"HALF", 2, {"mov.b #1,w0", "call __port_pin__mask_creator2"}},
        {"BB1", 1, {"mov.b bb1,wreg", "call __port_pin__mask_creator1"}},
        {"WW1", 1, {"mov.b ww1,wreg", "call __port_pin__mask_creator1"}},
        {"DD1", 2, {"mov.b dd1,wreg", "call __port_pin__mask_creator2"}},
        {"FF1",
         1,
         {"mov.w ff1,w0", "mov.w ff1hh,w1", "call ___fixunssfsi",
          "call __port_pin__mask_creator1"}},
        {"XX1",
         1,
         {"mov.w xx1,w0", "mov.w xx1hh,w1", "mov.w xx1hhhh,w2", "mov.w xx1hhhhhh,w3",
          "call ___fixunsdfsi", "call __port_pin__mask_creator1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.operand) + " slot " + std::to_string(c.slot));
        const Pin_outcome r = read_pin(c.operand, c.slot);
        EXPECT_TRUE(r.result);
        EXPECT_EQ(r.code, c.code);
        EXPECT_TRUE(r.messages.empty()) << testing::PrintToString(r.messages);
        EXPECT_EQ(r.creator1, c.slot == 1) << "the slot's own routine only";
        EXPECT_EQ(r.creator2, c.slot == 2);
    }
}

TEST(PinOperands, RefusedOperandsReportTheirError) {
    const std::string port_bit_only = "Must be a port.bit combination!";
    const std::string arrays = "Arrays or Strings not allowed as a Pin declaration!";
    const std::string expressions = "Expressions not supported at this position!";
    struct Case {
        const char* operand;
        int slot;
        std::string message;
    };
    const Case cases[] = {
        {"WW1 + 1", 1, expressions},
        {"PORTB.3 + 1", 2, expressions},
        {"-5", 1, expressions},
        {"~WW1", 1, expressions},
        {"ARB", 1, arrays},
        {"ARB[2]", 1, arrays},
        {"ARF", 2, arrays},
        {"ST", 1, arrays},
        {"\"ab\"", 1, arrays},
        {"LBL", 1, arrays},
        {"MYMAC", 1, "Cannot use macro call MYMAC at this position!"},
        {"", 1, "Item is Missing!"},
        {", 100", 1, "Item is Missing!"},
        {"QQ", 1, "QQ is an unsupported variable type/value at this position!"},
        {"WW1 + 1", port_bit_form, expressions},
        {"MYMAC", port_bit_form, "Cannot use macro call MYMAC at this position!"},
        {"", port_bit_form, "Item is Missing!"},
        {"ARW", port_bit_form, arrays},
        {"ST", port_bit_form, arrays},
        {"TRISB.3", port_bit_form, port_bit_only},
        {"TRISAH.1", port_bit_form, port_bit_only},
        {"BT", port_bit_form, port_bit_only},
        {"WW1.3", port_bit_form, port_bit_only},
        {"WW1", port_bit_form, port_bit_only},
        {"5", port_bit_form, port_bit_only},
        {"LBL", port_bit_form, port_bit_only},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.operand) + " slot " + std::to_string(c.slot));
        const Pin_outcome r = read_pin(c.operand, c.slot);
        EXPECT_FALSE(r.result);
        EXPECT_EQ(r.messages, Lines{c.message});
        EXPECT_TRUE(r.code.empty()) << testing::PrintToString(r.code);
        EXPECT_FALSE(r.creator1 || r.creator2);
    }
}

TEST(PinOperands, ABitOfAnythingButAPortIsAnUnknownPortOnPortB) {
    // The slot still takes PORTB's address; the bit's own position gives the mask.
    for (const char* operand : {"BT", "WW1.3", "BB1.0"}) {
        SCOPED_TRACE(operand);
        const Pin_outcome r = read_pin(operand, 1);
        EXPECT_EQ(r.messages, Lines{"Unknown Port!"});
        ASSERT_EQ(r.code.size(), 4u);
        EXPECT_EQ(r.code[0], "mov.w #714,w0");
        EXPECT_EQ(r.code[1], "mov.w w0,prta1");
        EXPECT_FALSE(r.creator1);
    }
}

// The operand's code for a byte, word and dword variable, run with the library's mask creator
// for each pin: the slot holds the port's address and the pin's bit. Whatever W0's high byte
// held before, only the operand's low byte counts.
TEST(PinOperands, APinNumberInAVariableFillsTheSlotAtRunTime) {
    struct Kind {
        const char* variable;
        const char* store; // the assembler line that puts W0's value into it
    };
    const Kind kinds[] = {
        {"BB1", " mov.b wreg, bb1"},
        {"WW1", " mov w0, ww1"},
        {"DD1", " mov w0, dd1"},
    };
    std::vector<std::uint16_t> values;
    for (std::uint16_t pin = 0; pin < 34; ++pin) values.push_back(pin);
    for (std::uint16_t v : {255, 300, 0x0103, 0x1F10}) values.push_back(v);
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.variable);
        const Pin_outcome r = read_pin(k.variable, 1);
        ASSERT_TRUE(r.result);
        // The routines in the state the operand was compiled in: its device registers.
        library_lines.clear();
        write_port_pin_mask_creator1_routine();
        write_conv_pin_to_reg_bitmask_routine();
        write_convert_pin_to_mask_routine();
        Lines tail = {" .equ wreg0, 0x0000", " .equ bb1, 0x1000",   " .equ ww1, 0x1002",
                      " .equ dd1, 0x1004",   " .equ prta1, 0x1010", " .equ pinm1, 0x1012"};
        tail.insert(tail.end(), library_lines.begin(), library_lines.end());
        release_compile_state();
        Lines body = {" mov #0x1100, w10", " mov #0xA5A5, w0", " mov w0, dd1 + 2"};
        for (const std::uint16_t v : values) {
            body.insert(body.end(),
                        {" mov #" + std::to_string(v) + ", w0", k.store, " mov #0xFFFF, w0"});
            for (const std::string& line : r.code) body.push_back(" " + line);
            body.insert(body.end(), {" mov prta1, w0", " mov w0, [w10++]", " mov pinm1, w0",
                                     " mov w0, [w10++]"});
        }
        Asm_program p(body, tail);
        ASSERT_EQ(p.run().kind, sim::Stop_kind::self_loop);
        const sim::Machine& m = p.machine();
        for (std::size_t i = 0; i < values.size(); ++i) {
            const std::uint16_t pin = values[i] & 0xFF; // a byte variable holds no more
            SCOPED_TRACE("value " + std::to_string(values[i]));
            const auto at = static_cast<std::uint16_t>(0x1100 + 4 * i);
            const std::uint16_t mask = pin < 16   ? static_cast<std::uint16_t>(1u << pin)
                                       : pin < 32 ? static_cast<std::uint16_t>(1u << (pin - 16))
                                                  : 0;
            EXPECT_EQ(m.peek_word(at), pin < 16 ? 0x2C2 : 0x2CA);
            EXPECT_EQ(m.peek_word(static_cast<std::uint16_t>(at + 2)), mask);
        }
    }
}

} // namespace
