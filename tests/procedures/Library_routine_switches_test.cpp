// #ENABLE and #DISABLE: the two vocabularies, the list reader and its messages, the flags a
// sample of names sets, the flags the pass start keeps, and programs on the simulator that
// call library routines only #ENABLE asked for, or that supply a routine #DISABLE left out.

#include "compiler/core/Library_routine_table.h"
#include "compiler/library/Library_generator.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/procedures/Library_routine_switches.h"
#include "support/Compile_and_run.h"

#include "support/Block_statement_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

std::set<std::string> names_of(std::span<const Library_switch> table) {
    std::set<std::string> names;
    for (const Library_switch& entry : table) names.emplace(entry.name);
    return names;
}

std::vector<std::string> words_of(std::string_view list) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : list) {
        if (c == ' ') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

bool required(const char* label) {
    return routine_required_flag.at(static_cast<std::size_t>(library_routine_index(label))) == 1;
}

bool suppressed(const char* label) {
    return routine_suppress_flag.at(static_cast<std::size_t>(library_routine_index(label))) == 1;
}

// The entry counts check the transcription: 238 #ENABLE entries for 237 names, 205 #DISABLE
// entries for 204, 150 names in both; every label is a block of the library's table.
TEST(Library_switch_tables, Counts_and_labels) {
    const std::set<std::string> enable = names_of(enable_switch_table());
    const std::set<std::string> disable = names_of(disable_switch_table());
    EXPECT_EQ(enable_switch_table().size(), 238u);
    EXPECT_EQ(enable.size(), 237u);
    EXPECT_EQ(disable_switch_table().size(), 205u);
    EXPECT_EQ(disable.size(), 204u);
    std::vector<std::string> shared;
    std::set_intersection(enable.begin(), enable.end(), disable.begin(), disable.end(),
                          std::back_inserter(shared));
    EXPECT_EQ(shared.size(), 150u);

    for (const auto table : {enable_switch_table(), disable_switch_table()}) {
        for (const Library_switch& entry : table) {
            SCOPED_TRACE(std::string(entry.name));
            std::string upper(entry.name);
            std::transform(upper.begin(), upper.end(), upper.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            EXPECT_EQ(upper, entry.name);
            for (const std::string& label : words_of(entry.routines))
                EXPECT_GE(library_routine_index(label), 0) << label;
        }
    }
    // A name that occurs twice does the same both times.
    for (const auto table : {enable_switch_table(), disable_switch_table()})
        for (std::size_t i = 0; i < table.size(); ++i)
            for (std::size_t j = i + 1; j < table.size(); ++j)
                if (table[i].name == table[j].name) {
                    EXPECT_EQ(table[i].routines, table[j].routines) << table[i].name;
                    EXPECT_EQ(table[i].extra, table[j].extra) << table[i].name;
                }
}

class Library_switches : public Block_program {};

// The list reader's messages, in pass 3 only, with the line as the program wrote it.
TEST_F(Library_switches, Messages) {
    struct Row {
        const char* line;
        const char* message; // empty: none
    };
    const Row rows[] = {
        {"#ENABLE ICOS, ISIN", ""},
        {"#enable icos, mid$, Float_Sin", ""},
        {"#DISABLE float_add, DWORD_TO_FLOAT", ""},
        {"#ENABLE ICOS,", ""}, // a comma at the line end ends the list
        {"#ENABLE ICOS  ", ""},
        {"#ENABLE ICOS : #DISABLE ISIN", ""},
        {"#ENABLE XIN", ""},
        {"#DISABLE WORD_MULTIPLY, HRSIN1_RCREG_READ", ""},
        {"#ENABLE ICOS ISIN", "Comma missing, or command terminated incorrectly"},
        {"#DISABLE ICOS X", "Comma missing, or command terminated incorrectly"},
        {"#ENABLE ICOS, Sprocket, ISIN", "Sprocket is an unrecognised library subroutine name"},
        {"#DISABLE ICOS, Sprocket, ISIN", "Sprocket is an unrecognised library subroutine name"},
        {"#ENABLE ICOS, , ISIN", " is an unrecognised library subroutine name"},
        {"#ENABLE", " is an unrecognised library subroutine name"},
        // Each vocabulary is its own.
        {"#ENABLE SERIN", "SERIN is an unrecognised library subroutine name"},
        {"#DISABLE Max", "Max is an unrecognised library subroutine name"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        const Lines expected = *row.message ? Lines{error_line(1, row.message)} : Lines{};
        EXPECT_EQ(messages({row.line}), expected);
    }
}

// The flags after the whole compile, which are those of pass 4.
TEST_F(Library_switches, Flags_of_sample_names) {
    prepare("24FJ64GA002");
    stand_in_for_later_steps();
    // The last two lines fail as the messages test shows.
    compile({"#ENABLE TOUPPER_SELF, HBUSOUT, RESERVEDOUT1, RESERVEDIN4, XIN",
             "#ENABLE DOUBLE_EQ, POT, ESTR",
             "#disable word_to_float, GLCD_ALL, USB_ALL, OWRESET, RC5IN",
             "#DISABLE FLOAT_TO_DWORD, SDWORD_TO_FLOAT", "#ENABLE ICOS ISIN",
             "#DISABLE ICOS, Sprocket, ISIN"});
    for (const char* label :
         {"__toupper__RAM", "__toupper__self_RAM", "hbusout__with_no_start",
          "__hbusx__wait_for_idle_", "___eqdf2", "__pot_", "__send__byte_", "__icos8_"})
        EXPECT_TRUE(required(label)) << label;
    EXPECT_FALSE(required("__isin8_"));
    EXPECT_FALSE(required("__tolower__RAM"));
    EXPECT_EQ(hbus_in_use, 1);
    EXPECT_EQ(reserved_output_branch, (std::array<std::uint8_t, 4>{1, 0, 0, 0}));
    EXPECT_EQ(reserved_input_branch, (std::array<std::uint8_t, 4>{0, 0, 0, 1}));

    for (const char* label :
         {"__u16_Float32_", "__s16_Float32_", "__print", "_glcd__cls_", "__KS0108_hCheckPage_",
          "__owreset1_", "__owreset2_", "___fixunssfsi", "___floatsisf", "__icos8_"})
        EXPECT_TRUE(suppressed(label)) << label;
    for (const char* label : {"__isin8_", "___floatuisf", "__toupper__RAM"})
        EXPECT_FALSE(suppressed(label)) << label;
    for (const char* name : {"GLCD_READTEXT", "USBIN", "USBOUT", "USBPOLL", "USB_LIBRARY", "RC5IN"})
        EXPECT_TRUE(is_switch_disabled(name)) << name;
    EXPECT_FALSE(is_switch_disabled("HRSIN1_RCREG_READ"));
    EXPECT_EQ(std::count(routine_suppress_flag.begin(), routine_suppress_flag.end(), 1), 19);
}

// The pass start clears every suppress flag and every required flag but those of the float
// support routines; the compile start clears those.
TEST(Library_switch_lifecycle, Support_flags_outlive_the_pass) {
    reset_library_routine_state();
    const char* support[] = {"__fPropagateNaN", "__funpack", "__funpack2", "__fpack",
                             "__fchop",         "__ldexpf",  "__fcompare", "__frexpf"};
    for (const char* label : support) request_library_routine(label);
    request_library_routine("__sinf");
    routine_suppress_flag.at(static_cast<std::size_t>(library_routine_index("__sinf"))) = 1;
    reserved_output_branch[2] = 1;
    hbus_in_use = 1;

    clear_pass_routine_flags();
    for (const char* label : support) EXPECT_TRUE(required(label)) << label;
    EXPECT_FALSE(required("__sinf"));
    EXPECT_FALSE(suppressed("__sinf"));
    EXPECT_EQ(reserved_output_branch[2], 0);
    EXPECT_EQ(hbus_in_use, 0);

    set_declare_defaults();
    for (const char* label : support) EXPECT_FALSE(required(label)) << label;
}

// MAX, MIN and ABS give routines an Asm block calls though no statement asked for them.
TEST(Library_switch_runs, Enabled_routines_are_callable) {
    const Program_run run({
        "Dim Big as Word",
        "Dim Small as Word",
        "Dim Big2 as Word",
        "Dim Small2 as Word",
        "Dim Positive as Word",
        "#ENABLE MAX, MIN, ABS",
        "Asm",
        "    mov #300, w1",
        "    mov #7, w2",
        "    call ma__x",
        "    mov w0, Big",
        "    mov #300, w1",
        "    mov #7, w2",
        "    call mi__n",
        "    mov w0, Small",
        "    mov #7, w1",
        "    mov #300, w2",
        "    call ma__x",
        "    mov w0, Big2",
        "    mov #7, w1",
        "    mov #300, w2",
        "    call mi__n",
        "    mov w0, Small2",
        "    mov #0x00F9, w0", // -7 as a byte
        "    call __abs__8",
        "    mov w0, Positive",
        "EndAsm",
    });
    ASSERT_TRUE(run.ok());
    EXPECT_EQ(run.word("BIG"), 300u);
    EXPECT_EQ(run.word("SMALL"), 7u);
    EXPECT_EQ(run.word("BIG2"), 300u);
    EXPECT_EQ(run.word("SMALL2"), 7u);
    EXPECT_EQ(run.word("POSITIVE"), 7u);
}

// A routine's text names variables that otherwise only the commands calling it declare (the
// pin slots, the bus state, the output and input selectors, the seed): a switch alone in a
// program declares them, so the program links.
TEST(Library_switch_runs, Switches_alone_link) {
    for (const char* name :
         {"RANDOM",  "FP_DISPLAY", "LCD_CLS", "PRINT",  "VALDEC", "VALHEX", "VALBIN",   "RSOUT",
          "HRSINTO", "HRSIN2TO",   "SHIN",    "SHOUT",  "OREAD",  "OWRITE", "OWRESET1", "OWRESET2",
          "PWM",     "PULSIN",     "PULSOUT", "BUTTON", "RCIN",   "POT",    "COUNTER",  "SOUND",
          "FREQOUT", "DTMFOUT",    "SONYIN",  "BUSIN",  "BUSINB", "BUSOUT", "BUSOUTB",  "BUSNACK",
          "I2CIN",   "I2COUT",     "I2COUTB", "HBUSIN", "HBUSOUT"}) {
        const Compiled_run run =
            compile_and_run({std::string("#ENABLE ") + name, "Stop"}, "24FJ64GA002");
        EXPECT_TRUE(run.built) << name << ": " << ::testing::PrintToString(run.errors);
    }
}

// The code-memory writers of a graphic display, enabled alone: they call the display's byte
// writer (the library's on a KS0108, the include text's on a T6963), which names the position
// and BPF and stands under its request symbols.
TEST(Library_switch_runs, Graphic_code_writers_alone_link) {
    const Lines ks0108 = {"Declare Lcd_Type = KS0108", "Declare Lcd_Dtport = PORTBH"};
    const Lines t6963 = {"Declare Xtal = 80",
                         "Declare Lcd_Type = Toshiba",
                         "Declare Lcd_Cdpin = PORTB.0",
                         "Declare Lcd_Cepin = PORTB.1",
                         "Declare Lcd_Wrpin = PORTB.2",
                         "Declare Lcd_Rdpin = PORTB.3",
                         "Declare Lcd_Rstpin = PORTB.4",
                         "Declare Lcd_Dtport = PORTBH",
                         "Declare Lcd_X_Res = 128",
                         "Declare Lcd_Y_Res = 64",
                         "Declare Lcd_Font_Width = 6",
                         "Declare Lcd_Ram_Size = 8192",
                         "Include \"t6963.inc\""};
    struct Case {
        const char* name;
        const Lines* display;
        const char* device;
    };
    for (const Case& c :
         {Case{"CSTR_LCD", &ks0108, "24FJ64GA002"}, Case{"CODE_LCD", &ks0108, "24HJ128GP502"},
          Case{"CSTR_LCD", &t6963, "33FJ128GP802"}, Case{"CODE_LCD", &t6963, "33FJ128GP802"},
          Case{"CSTR_UDG", &t6963, "33FJ128GP802"}}) {
        Lines program = *c.display;
        program.push_back(std::string("#ENABLE ") + c.name);
        program.push_back("Stop");
        const Compiled_run run = compile_and_run(program, c.device);
        EXPECT_TRUE(run.built) << c.name << " on " << c.device << ": "
                               << ::testing::PrintToString(run.errors);
    }
}

// A UART the device lacks: the switch gives the UART commands' message, not a failed link.
TEST(Library_switch_runs, Switch_of_an_absent_uart_is_refused) {
    for (const auto& [name, ordinal] :
         {std::pair{"HRSOUT3", "3rd"}, std::pair{"HRSIN3TO", "3rd"}, std::pair{"HRSOUT4", "4th"},
          std::pair{"HRSIN4TO", "4th"}}) {
        const Compiled_run run =
            compile_and_run({std::string("#ENABLE ") + name, "Stop"}, "24FJ64GA002");
        EXPECT_FALSE(run.built) << name;
        const std::string message =
            std::string("*** No ") + ordinal + " USART on this microcontroller! ***";
        EXPECT_TRUE(std::any_of(
            run.errors.begin(), run.errors.end(),
            [&](const std::string& line) { return line.find(message) != std::string::npos; }))
            << name << ": " << ::testing::PrintToString(run.errors);
    }
}

// A routine that has no text yet is required and reported, not left out unseen.
TEST(Library_switch_runs, Enabled_routine_without_text_is_reported) {
    std::string name, routine;
    for (const Library_switch& entry : enable_switch_table()) {
        const std::string routines(entry.routines);
        if (routines.empty() || routines.find(' ') != std::string::npos) continue;
        if (entry.extra != Switch_extra::none || routine_block_has_text(routines)) continue;
        name = entry.name;
        routine = routines;
        break;
    }
    if (name.empty()) GTEST_SKIP() << "every routine a switch names has its text";
    const Compiled_run run = compile_and_run({"#ENABLE " + name, "Stop"}, "24FJ64GA002");
    EXPECT_FALSE(run.built);
    EXPECT_NE(std::find(run.errors.begin(), run.errors.end(),
                        "    *** Not supported yet: " + routine + " ***"),
              run.errors.end())
        << name << ": " << ::testing::PrintToString(run.errors);
}

// DELAYMS both enabled and disabled: the program's own __delay__ms_ is the only one, and the
// calls reach it.
TEST(Library_switch_runs, Disabled_routine_is_the_programs_own) {
    const Lines own_routine = {
        "Asm", "    call __delay__ms_", "    call __delay__ms_", "EndAsm",     "Stop",
        "Asm", "__delay__ms_:",         "    inc Hits",          "    return", "EndAsm",
    };
    Lines program = {"Dim Hits as Word", "#ENABLE DELAYMS", "Hits = 0"};
    program.insert(program.end(), own_routine.begin(), own_routine.end());
    // Without the #DISABLE the library's routine and the program's clash.
    EXPECT_FALSE(compile_and_run(program, "24FJ64GA002").built);

    program.insert(program.begin() + 2, "#DISABLE DELAYMS");
    const Compiled_run run = compile_and_run(program, "24FJ64GA002");
    ASSERT_TRUE(run.built) << ::testing::PrintToString(run.errors);
    EXPECT_TRUE(run.errors.empty()) << ::testing::PrintToString(run.errors);
    ASSERT_EQ(run.stop.kind, sim::Stop_kind::self_loop);
    EXPECT_EQ(run.state().ram_byte("HITS"), 2u);
}

} // namespace
