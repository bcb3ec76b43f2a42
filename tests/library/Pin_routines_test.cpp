// The pin routines' texts and selection: which routines a request brings, that a routine with
// no return of its own is followed by the one it runs into, and the fixed lines.

#include "Library_fixture.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Library_generator.h"
#include "compiler/library/Pin_routines.h"
#include "compiler/shell/State_creation.h"
#include "support/Symbol_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class PinRoutines : public Library_fixture {
  protected:
    void SetUp() override {
        Library_fixture::SetUp();
        current_pass = 1;
        add_test_register("PORTA", 0x02C2);
        add_test_register("PORTB", 0x02CA);
        current_pass = 4;
    }
    // The library's text after requesting the routines.
    Lines generate(const std::vector<std::string>& requests) {
        for (const std::string& label : requests) request_library_routine(label);
        EXPECT_TRUE(generate_library_code());
        for (const std::string& line : messages())
            EXPECT_EQ(line.find("Not supported yet"), std::string::npos) << line;
        return library();
    }
};

const std::vector<std::string> pin_labels = {"__port_pin__mask_creator1",
                                             "__port_pin__mask_creator2",
                                             "__conv_pin_to_reg_bitmask_",
                                             "__convert__pin_to_mask",
                                             "__high_from_value__",
                                             "pin_output_high",
                                             "__low_from_value__",
                                             "pin_output_low",
                                             "__input_from_value__",
                                             "__pin_input",
                                             "__output_from_value__",
                                             "__bit_as_output__",
                                             "__pin_output"};

std::vector<std::string> written_pin_routines(const std::vector<std::string>& text) {
    std::vector<std::string> written;
    for (const std::string& label : pin_labels) {
        std::string line = label + ":";
        for (char& ch : line) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        for (const std::string& l : text)
            if (l == line) written.push_back(label);
    }
    return written;
}

TEST_F(PinRoutines, EachRequestBringsTheRoutinesItCallsOrRunsInto) {
    struct Case {
        std::vector<std::string> requests;
        std::vector<std::string> written;
    };
    const Case cases[] = {
        // SHOUT-like commands: both creators, the converter, no pin-value routine.
        {{"__port_pin__mask_creator1", "__port_pin__mask_creator2"},
         {"__port_pin__mask_creator1", "__port_pin__mask_creator2", "__conv_pin_to_reg_bitmask_",
          "__convert__pin_to_mask"}},
        {{"__high_from_value__"},
         {"__conv_pin_to_reg_bitmask_", "__convert__pin_to_mask", "__high_from_value__",
          "pin_output_high", "__bit_as_output__", "__pin_output"}},
        {{"__low_from_value__"},
         {"__conv_pin_to_reg_bitmask_", "__convert__pin_to_mask", "__low_from_value__",
          "pin_output_low", "__pin_output"}},
        {{"__input_from_value__"},
         {"__conv_pin_to_reg_bitmask_", "__convert__pin_to_mask", "__input_from_value__",
          "__pin_input"}},
        {{"__output_from_value__"},
         {"__conv_pin_to_reg_bitmask_", "__convert__pin_to_mask", "__output_from_value__",
          "__bit_as_output__", "__pin_output"}},
        {{"__convert__pin_to_mask"}, {"__convert__pin_to_mask"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requests.front());
        clear_routine_required_flags();
        library_lines.clear();
        EXPECT_EQ(written_pin_routines(generate(c.requests)), c.written);
    }
}

TEST_F(PinRoutines, ARoutineWithoutAReturnIsFollowedByTheOneItRunsInto) {
    const Lines text = generate({"__high_from_value__", "__low_from_value__",
                                 "__input_from_value__", "__output_from_value__"});
    struct Pair {
        const char* last_line; // the routine's last line
        const char* next;      // the label line that must follow it
    };
    const Pair pairs[] = {
        {"    pop.w w2", "__convert__pin_to_mask:"},
        {"    rcall __conv_pin_to_reg_bitmask_", "pin_output_high:"},
        {"    rcall __conv_pin_to_reg_bitmask_", "pin_output_low:"},
        {"    rcall __conv_pin_to_reg_bitmask_", "__pin_input:"},
        {"    rcall __conv_pin_to_reg_bitmask_", "__bit_as_output__:"},
        {"    pop.w w2", "__pin_output:"},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.next);
        const int at = index_of(text, p.next);
        ASSERT_GT(at, 1);
        const std::size_t label_line = static_cast<std::size_t>(at);
        // A global routine has its .global line between.
        const std::size_t before =
            text[label_line - 1].rfind(".global", 0) == 0 ? label_line - 2 : label_line - 1;
        EXPECT_EQ(text[before], p.last_line);
    }
}

TEST_F(PinRoutines, Texts) {
    const Lines text = generate({"__port_pin__mask_creator1", "__high_from_value__",
                                 "__low_from_value__", "__input_from_value__"});
    const Lines expected = {
        ".global __port_pin__mask_creator1",
        "__port_pin__mask_creator1:",
        "    ze w0,w0",
        "    rcall __conv_pin_to_reg_bitmask_",
        "    mov.w w0,pinm1",
        "    mov.w w1,prta1",
        "    return",
        ".global __conv_pin_to_reg_bitmask_",
        "__conv_pin_to_reg_bitmask_:",
        "    push.w w2",
        "    sub.w w0,#15,[w15]",
        "    bra gtu,1f",
        "    mov.w #706,w2",
        "    mov.w w2,w1",
        "    bra 2f",
        "1:",
        "    mov.w #714,w2",
        "    mov.w w2,w1",
        "    sub.w w0,#16,w0",
        "    sub.w w0,#15,[w15]",
        "    bra leu,2f",
        "    pop.w w2",
        "    clr.w w0",
        "    return",
        "2:",
        "    pop.w w2",
        ".global __convert__pin_to_mask",
        "__convert__pin_to_mask:",
        "    push.w w1",
        "    mov.w #tbloffset(__mask__table),w1",
        "    sl.w wreg0",
        "    ze w0,w0",
        "    add.w w0,w1,w0",
        "    tblrdl.w [w0],w0",
        "    pop.w w1",
        "    return",
        "__mask__table:",
        "    .word 1,2,4,8,16,32,64,128,256,512,1024,2048,4096,8192,16384,32768",
    };
    const int first = index_of(text, expected.front());
    ASSERT_GE(first, 0);
    EXPECT_EQ(Lines(text.begin() + first, text.begin() + first + static_cast<int>(expected.size())),
              expected);
    const Lines values = {
        "__high_from_value__:",
        "    rcall __conv_pin_to_reg_bitmask_",
        "pin_output_high:",
        "    inc2.w w1,w1",
        "    ior.w w0,[w1],[w1]",
        "    dec2.w w1,w1",
        "    bra __bit_as_output__",
        "__low_from_value__:",
        "    rcall __conv_pin_to_reg_bitmask_",
        "pin_output_low:",
        "    push.w w2",
        "    setm.w w2",
        "    xor.w w0,w2,w0",
        "    inc2.w w1,w1",
        "    and.w w0,[w1],[w1]",
        "    dec2.w w1,w1",
        "    pop.w w2",
        "    bra __pin_output",
        "__input_from_value__:",
        "    rcall __conv_pin_to_reg_bitmask_",
        "__pin_input:",
        "    dec2.w w1,w1",
        "    ior.w w0,[w1],[w1]",
        "    return",
        "__bit_as_output__:",
        "    push.w w2",
        "    setm.w w2",
        "    xor.w w0,w2,w0",
        "    pop.w w2",
        "__pin_output:",
        "    dec2.w w1,w1",
        "    and.w w0,[w1],[w1]",
        "    return",
    };
    const int at = index_of(text, values.front());
    ASSERT_GE(at, 0);
    EXPECT_EQ(Lines(text.begin() + at, text.begin() + at + static_cast<int>(values.size())),
              values);
}

TEST_F(PinRoutines, APortTheDeviceLacksGivesAddressZero) {
    // Only the fixture's own symbols: a fresh state without PORTB.
    release_compile_state();
    Library_fixture::SetUp();
    current_pass = 1;
    add_test_register("PORTA", 0x02C2);
    current_pass = 4;
    const Lines text = generate({"__conv_pin_to_reg_bitmask_"});
    EXPECT_TRUE(holds(text, "    mov.w #706,w2"));
    EXPECT_TRUE(holds(text, "    mov.w #0,w2"));
}

} // namespace
