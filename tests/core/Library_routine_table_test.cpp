#include "compiler/core/Library_routine_table.h"

#include "compiler/core/Compile_state.h"
#include "compiler/shell/State_creation.h"
#include "platform/Letter_case.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <stdexcept>
#include <string>

namespace {

class LibraryRoutineTable : public ::testing::Test {
  protected:
    void SetUp() override { create_compile_state(); }
    void TearDown() override { release_compile_state(); }
};

// The routine order names, family by family: tone 6, sine and cosine 2, keypad 1, comparison
// helper 3, counter 1, trimming 6, substrings into RAM 5, case conversion 6, substrings out 6,
// LCD clear and cursor 5, number input 9, number output 23, repeat and PRINT 4 (__print twice),
// graphic LCD 25, software serial 12, RSOUT and RSIN 6, hardware UARTs 20, byte dispatch 2,
// PWM 1, 1-wire 5, hardware I2C 15, software I2C on bus pins 10, on given pins 6, pin timing 7,
// EEPROM and flash 7, ADC to shifting 8, sleep and delays 5, RAM and pin masks 5, integer
// helpers 18, pins from values 9, strings 16, fixed point 2, float maths 18, float comparisons
// 13, float arithmetic 24, double maths 20, double arithmetic 31, remote control 1: 363 names,
// 362 labels. The float modulus entry shares its block with the remainder text, the arc sine
// entry its block with the arc sine and cosine text, two double comparison texts hold two
// and three labels, and each shift routine shares its block with its entry for 8 bits.
TEST_F(LibraryRoutineTable, HoldsEveryLabelOfTheOrderOnce) {
    int names = 0;
    std::set<std::string> labels;
    for (std::size_t block = 0; block < Library_routine_table.size(); ++block) {
        for (std::string_view label : Library_routine_table[block].labels) {
            if (label.empty()) continue;
            ++names;
            labels.insert(to_lower_ascii(label));
            if (label != "__print") {
                EXPECT_EQ(library_routine_index(label), static_cast<int>(block)) << label;
            }
        }
    }
    EXPECT_EQ(names, 365);
    EXPECT_EQ(labels.size(), 364u);
    EXPECT_EQ(library_routine_count(), 356u);
    EXPECT_EQ(Library_routine_table.size(), library_routine_count());
    EXPECT_EQ(Library_routine_table.front().labels[0], "__dtmfout_");
    EXPECT_EQ(Library_routine_table.back().labels[0], "__sonyin_");
}

// A sample across the families, and the pairs where one routine requests another: the caller
// must come first so that the callee is written in the same run.
TEST_F(LibraryRoutineTable, KeepsTheWritingOrder) {
    const char* const in_order[] = {
        "__dtmfout_",
        "__freqout_",
        "__icos8_",
        "__inkey__",
        "t__st",
        "__counter_",
        "__LeftTrim__RAM",
        "__leftstring__code_memory",
        "__tolower__RAM",
        "__rightstring__code_out",
        "_alcd__cls_",
        "__const_cursor",
        "__in__decimal_32",
        "__out__float",
        "__out__sign32",
        "__rep",
        "__print__code_string",
        "__print",
        "_glcd__cls_",
        "_Glcd__WriteByte_",
        "__KS0108_hInitialise_",
        "__glcd__code_string",
        "__glcd__code_udg_write",
        "__serin_flow_",
        "__serinout_bitdelay_",
        "__rsout",
        "__sr__dly_",
        "__hrsin1__to",
        "__hserial4_calc_parity",
        "__send__byte_",
        "__receive__byte_",
        "__hpwm_",
        "__owreset_",
        "hbusin__no_stop_ack",
        "_hbusx__WriteByte",
        "busin__no_stop_ack",
        "busout__send_nack",
        "i2cin__with_stop",
        "_i2cx__send_stop",
        "__button_",
        "__state_count_",
        "__eread16_",
        "__code_string__out",
        "__cerase_",
        "__read_adc_",
        "__toggle_clock__pin",
        "__snooze__",
        "__delay__us_",
        "__delay__cycles_",
        "__read_RAM__by_address__",
        "__conv_pin_to_reg_bitmask_",
        "__convert__pin_to_mask",
        "_dig__16_",
        "__unsigned__divide32_",
        "__isqr32__",
        "__high_from_value__",
        "__pin_output",
        "__load_RAM_to_RAM",
        "__code_code_comparison",
        "fix8__mult",
        "fix8__div",
        "__powf",
        "__nearestf",
        "___bnesf2",
        "__fcompare",
        "___modsf3",
        "___subsf3",
        "___addsf3",
        "__fPropagateNaN",
        "__sinl",
        "__moddf",
        "___moddf3",
        "___subdf3",
        "___adddf3",
        "___gtdf2",
        "___eqdf2",
        "__dcompare",
        "__dtype",
        "__dPropagateNaN",
        "__sonyin_",
    };
    int previous = -1;
    for (const char* label : in_order) {
        const int index = library_routine_index(label);
        EXPECT_GT(index, previous) << label;
        previous = index;
    }
}

TEST_F(LibraryRoutineTable, LabelsOfOneTextShareTheirBlock) {
    EXPECT_EQ(library_routine_index("__fmodrem"), library_routine_index("___modsf3"));
    EXPECT_EQ(library_routine_index("___gedf2"), library_routine_index("___gtdf2"));
    EXPECT_EQ(library_routine_index("___ltdf2"), library_routine_index("___eqdf2"));
    EXPECT_EQ(library_routine_index("___ledf2"), library_routine_index("___eqdf2"));
    EXPECT_NE(library_routine_index("___gtdf2"), library_routine_index("___eqdf2"));

    request_library_routine("___ledf2");
    EXPECT_TRUE(is_library_routine_required("___eqdf2"));
    EXPECT_TRUE(is_library_routine_required("___ltdf2"));
    EXPECT_FALSE(is_library_routine_required("___gedf2"));
}

TEST_F(LibraryRoutineTable, FindsLabelsWhateverTheirLetterCase) {
    EXPECT_EQ(library_routine_index("_glcd__writebyte_"),
              library_routine_index("_Glcd__WriteByte_"));
    EXPECT_EQ(library_routine_index("__KS0108_HSETPIXEL"),
              library_routine_index("__KS0108_hSetPixel"));
    EXPECT_GE(library_routine_index("_glcd__writebyte_"), 0);
}

// The end of the library is written unconditionally, so its labels are no routine blocks.
TEST_F(LibraryRoutineTable, UnknownLabelsAreNotFoundAndCannotBeRequested) {
    for (const char* label : {"", "__MathError", "korvex_main_start_", "__reset", "__print_",
                              "__dtmfout", "___gtdf2 "}) {
        EXPECT_EQ(library_routine_index(label), -1) << '"' << label << '"';
        EXPECT_THROW(request_library_routine(label), std::logic_error) << label;
        EXPECT_THROW(is_library_routine_required(label), std::logic_error) << label;
    }
    try {
        request_library_routine("__no_such_routine_");
        FAIL() << "no exception";
    } catch (const std::logic_error& error) {
        EXPECT_NE(std::string(error.what()).find("__no_such_routine_"), std::string::npos);
    }
}

TEST_F(LibraryRoutineTable, RequestSetsOnlyThatBlockAndClearingClearsAll) {
    request_library_routine("__delay__ms_");
    request_library_routine("__sonyin_");
    EXPECT_TRUE(is_library_routine_required("__delay__ms_"));
    EXPECT_TRUE(is_library_routine_required("__sonyin_"));
    EXPECT_FALSE(is_library_routine_required("__delay__us_"));
    EXPECT_FALSE(is_library_routine_required("__snooze__"));
    EXPECT_EQ(routine_required_flag[library_routine_index("__delay__ms_")], 1);
    EXPECT_EQ(std::count(routine_required_flag.begin(), routine_required_flag.end(), 1), 2);

    clear_routine_required_flags();
    EXPECT_EQ(routine_required_flag.size(), library_routine_count());
    EXPECT_EQ(std::count(routine_required_flag.begin(), routine_required_flag.end(), 0),
              static_cast<std::ptrdiff_t>(library_routine_count()));
}

TEST_F(LibraryRoutineTable, OnlyTheValueOneMeansRequired) {
    routine_required_flag[library_routine_index("__rand_16_")] = 2;
    EXPECT_FALSE(is_library_routine_required("__rand_16_"));
    routine_required_flag[library_routine_index("__rand_16_")] = 255;
    EXPECT_FALSE(is_library_routine_required("__rand_16_"));
}

// Both forms of __print answer to one request; the character LCD form comes first and holds
// the flag, the graphic form follows at once.
TEST_F(LibraryRoutineTable, PrintReachesItsFirstForm) {
    const int first = library_routine_index("__print");
    ASSERT_GE(first, 0);
    EXPECT_EQ(first, library_routine_index("__print__code_string") + 1);
    ASSERT_LT(static_cast<std::size_t>(first + 1), library_routine_count());
    EXPECT_EQ(Library_routine_table[first].labels[0], "__print");
    EXPECT_EQ(Library_routine_table[first + 1].labels[0], "__print");
    EXPECT_EQ(library_routine_index("_glcd__cls_"), first + 2);

    request_library_routine("__print");
    EXPECT_TRUE(is_library_routine_required("__print"));
    EXPECT_EQ(routine_required_flag[first], 1);
    EXPECT_EQ(routine_required_flag[first + 1], 0);
}

TEST(LibraryRoutineState, EveryCompileStateStartsWithClearFlags) {
    create_compile_state();
    EXPECT_EQ(routine_required_flag.size(), library_routine_count());
    EXPECT_EQ(routine_suppress_flag.size(), library_routine_count());
    request_library_routine("__hpwm_");
    routine_suppress_flag[library_routine_index("__hpwm_")] = 1;
    release_compile_state();

    create_compile_state();
    EXPECT_FALSE(is_library_routine_required("__hpwm_"));
    EXPECT_EQ(std::count(routine_suppress_flag.begin(), routine_suppress_flag.end(), 0),
              static_cast<std::ptrdiff_t>(library_routine_count()));
    release_compile_state();
}

} // namespace
