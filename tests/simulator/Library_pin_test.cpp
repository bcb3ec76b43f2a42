// The library's pin routines, run: a pin number into its port's address and mask, and the
// routines that drive a pin high or low or make it an input or an output, checked on the
// latches and directions of both ports with the other pins' inputs driven high.

#include "Sim_fixture.h"
#include "compiler/core/Compile_state.h"
#include "compiler/library/Library_generator.h"
#include "compiler/library/Pin_routines.h"
#include "compiler/shell/State_creation.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

constexpr std::uint16_t trisa = 0x02C0, porta = 0x02C2, lata = 0x02C4;
constexpr std::uint16_t trisb = 0x02C8, portb = 0x02CA, latb = 0x02CC;
constexpr std::uint16_t prta1 = 0x0900, pinm1 = 0x0902, prta2 = 0x0904, pinm2 = 0x0906;

// Every pin routine in the library's order, with the equates a compiled program has.
const Lines& routine_lines() {
    static const Lines lines = [] {
        create_compile_state();
        current_pass = 1;
        add_test_register("PORTA", porta);
        add_test_register("PORTB", portb);
        library_lines.clear();
        for (auto write :
             {write_port_pin_mask_creator1_routine, write_port_pin_mask_creator2_routine,
              write_conv_pin_to_reg_bitmask_routine, write_convert_pin_to_mask_routine,
              write_high_from_value_routine, write_pin_output_high_routine,
              write_low_from_value_routine, write_pin_output_low_routine,
              write_input_from_value_routine, write_pin_input_routine,
              write_output_from_value_routine, write_bit_as_output_routine,
              write_pin_output_routine})
            write();
        Lines text = {" .equ wreg0, 0x0000", " .equ prta1, 0x0900", " .equ pinm1, 0x0902",
                      " .equ prta2, 0x0904", " .equ pinm2, 0x0906"};
        text.insert(text.end(), library_lines.begin(), library_lines.end());
        release_compile_state();
        return text;
    }();
    return lines;
}

// The pins the routines are run for: both ports' and past them.
std::vector<std::uint16_t> pins() {
    std::vector<std::uint16_t> list;
    for (std::uint16_t pin = 0; pin < 32; ++pin) list.push_back(pin);
    // Past the ports; and W0's high byte set, which the mask creators do not count (0xFF03 is
    // their pin 3) and the routines from a pin value do (a word pin past the ports).
    for (std::uint16_t pin : {32, 33, 47, 48, 255, 300, 0xFF03, 0x0110, 0xFFFF})
        list.push_back(pin);
    return list;
}

// The mask of a pin number: pins 0 to 15 are PORTA's, 16 to 31 PORTB's, the rest on no port.
std::uint16_t word_pin_mask(std::uint16_t pin) {
    if (pin < 16) return static_cast<std::uint16_t>(1u << pin);
    if (pin < 32) return static_cast<std::uint16_t>(1u << (pin - 16));
    return 0;
}
// For the mask creators the pin number is W0's low byte.
std::uint16_t port_of(std::uint16_t pin) {
    return (pin & 0xFF) < 16 ? porta : portb;
}
std::uint16_t mask_of(std::uint16_t pin) {
    return word_pin_mask(pin & 0xFF);
}

TEST(SimLibraryPins, MaskCreatorsGiveThePortAndTheBitOfEachPin) {
    struct Creator {
        const char* label;
        std::uint16_t port_variable, mask_variable, other_port, other_mask;
    };
    const Creator creators[] = {
        {"__port_pin__mask_creator1", prta1, pinm1, prta2, pinm2},
        {"__port_pin__mask_creator2", prta2, pinm2, prta1, pinm1},
    };
    for (const Creator& c : creators) {
        Asm_program p({" mov #0x5A5A, w4", " mov w4, 0x0900", " mov w4, 0x0902", " mov w4, 0x0904",
                       " mov w4, 0x0906", std::string(" call ") + c.label},
                      routine_lines());
        for (std::uint16_t pin : pins()) {
            SCOPED_TRACE(std::string(c.label) + " pin " + std::to_string(pin));
            ASSERT_EQ(p.run({{0, pin}, {1, 0x1111}, {2, 0x2222}}).kind, sim::Stop_kind::self_loop);
            const sim::Machine& m = p.machine();
            EXPECT_EQ(m.w(0), mask_of(pin));
            EXPECT_EQ(m.w(1), port_of(pin));
            EXPECT_EQ(m.peek_word(c.mask_variable), mask_of(pin));
            EXPECT_EQ(m.peek_word(c.port_variable), port_of(pin));
            EXPECT_EQ(m.peek_word(c.other_port), 0x5A5A) << "the other pair stays";
            EXPECT_EQ(m.peek_word(c.other_mask), 0x5A5A);
            EXPECT_EQ(m.w(2), 0x2222) << "W2 is kept";
            EXPECT_EQ(m.w(15), 0x800);
        }
    }
}

TEST(SimLibraryPins, MaskConverterGivesTheBitOfItsNumber) {
    Asm_program p({" call __convert__pin_to_mask"}, routine_lines());
    for (std::uint16_t bit = 0; bit < 16; ++bit) {
        ASSERT_EQ(p.run({{0, bit}, {1, 0x1111}}).kind, sim::Stop_kind::self_loop);
        EXPECT_EQ(p.machine().w(0), 1u << bit) << bit;
        EXPECT_EQ(p.machine().w(1), 0x1111) << "W1 is kept";
    }
}

// The four routines from a pin value against a model of the part: each changes only its
// pin's latch and direction, whatever the other pins' levels, latches and directions are.
TEST(SimLibraryPins, PinsFromValuesChangeTheirOwnLatchAndDirectionOnly) {
    enum class Effect { high, low, input, output };
    struct Routine {
        const char* label;
        Effect effect;
    };
    const Routine routines[] = {
        {"__high_from_value__", Effect::high},
        {"__low_from_value__", Effect::low},
        {"__input_from_value__", Effect::input},
        {"__output_from_value__", Effect::output},
    };
    constexpr std::uint16_t tris_a = 0x5A5A, lat_a = 0x1234, tris_b = 0xA5A5, lat_b = 0xED00;
    for (const Routine& r : routines) {
        Asm_program p({" mov #0x5A5A, w3", " mov w3, 0x02C0", " mov #0x1234, w3", " mov w3, 0x02C4",
                       " mov #0xA5A5, w3", " mov w3, 0x02C8", " mov #0xED00, w3", " mov w3, 0x02CC",
                       std::string(" call ") + r.label},
                      routine_lines());
        sim::Machine& m = p.machine();
        m.set_pin_inputs('A', 0xFFFF);
        m.set_pin_inputs('B', 0xFFFF);
        for (std::uint16_t pin : pins()) {
            SCOPED_TRACE(std::string(r.label) + " pin " + std::to_string(pin));
            ASSERT_EQ(p.run({{0, pin}, {2, 0x2222}}).kind, sim::Stop_kind::self_loop);
            std::uint16_t tris[2] = {tris_a, tris_b};
            std::uint16_t lat[2] = {lat_a, lat_b};
            const int port = pin < 16 ? 0 : 1;
            const std::uint16_t mask = word_pin_mask(pin);
            switch (r.effect) {
            case Effect::high:
                lat[port] |= mask;
                tris[port] &= static_cast<std::uint16_t>(~mask);
                break;
            case Effect::low:
                lat[port] &= static_cast<std::uint16_t>(~mask);
                tris[port] &= static_cast<std::uint16_t>(~mask);
                break;
            case Effect::input:
                tris[port] |= mask;
                break;
            case Effect::output:
                tris[port] &= static_cast<std::uint16_t>(~mask);
                break;
            }
            EXPECT_EQ(m.peek_word(trisa), tris[0]);
            EXPECT_EQ(m.peek_word(lata), lat[0]);
            EXPECT_EQ(m.peek_word(trisb), tris[1]);
            EXPECT_EQ(m.peek_word(latb), lat[1]);
            EXPECT_EQ(m.w(2), 0x2222) << "W2 is kept";
            EXPECT_EQ(m.w(15), 0x800);
            // HIGH and LOW set the latch before the pin becomes an output.
            const auto& events = m.port_events();
            if ((r.effect == Effect::high || r.effect == Effect::low) && events.size() == 6) {
                EXPECT_EQ(events[4].address, port == 0 ? lata : latb);
                EXPECT_EQ(events[5].address, port == 0 ? trisa : trisb);
            }
        }
    }
}

} // namespace
