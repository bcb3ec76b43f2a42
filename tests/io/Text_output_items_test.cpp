// The text items of the output commands (REP, STR, CSTR, ESTR) and the counted element loop:
// the bytes their code hands to the device routine, run on the simulator with the routine
// done by the test, the order of their loads where the routine's registers are the contract,
// and their refusals.

#include "compiler/io/Text_output_items.h"

#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/procedures/Declare_settings.h"
#include "compiler/symbols/Macro_names.h"
#include "support/Expression_fixture.h"
#include "support/Marked_program.h"
#include "support/Procedure_records.h"
#include "support/Run_generated.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<int>;

// What the device routine was handed, byte by byte; the routine spoils the registers it may
// use, so that the loops must keep their own.
Bytes sent;
// The register's number is cut from its name, so "W2" gives 2. With word set the whole register is
// recorded, which lets a stale high byte show up in the result; otherwise only the low byte
// counts.
Host_routine device_routine(const std::string& name, const std::string& reg = "W0",
                            bool word = false) {
    const int n = std::stoi(reg.substr(1));
    return {name, [n, word](sim::Machine& m) {
                // The value is read before the registers are spoiled, because with "W2" the
                // element itself sits in one of them.
                sent.push_back(word ? m.w(n) : (m.w(n) & 0xFF));
                m.set_w(1, 0xBEEF);
                m.set_w(2, 0xBEEF);
                m.set_w(3, 0xBEEF);
            }};
}

// One piece of a program of pieces: its label, the item's statement text, then the branch
// to the end.
void piece(const std::string& label, const std::function<void()>& item) {
    // Several items are compiled into one program and each run starts at one label. Without the
    // branch at the end, a run started at C0 would go on into the code of C1 and record its bytes
    // too.
    emit_label(label);
    item();
    emit_instruction("Bra done");
}

// The item compilers take no text argument; they read the statement from this shared text, so it
// has to be set just before each of them is called.
void scan(const std::string& text) {
    set_statement_text(text);
}

// The length values the declarations keep: SV a String * 10 (its terminator counted), the
// arrays their element counts.
void declare_lengths() {
    // The lengths are counted in elements, not bytes: WA has 3, yet STR WA sends 6 bytes. They are
    // written into the symbol table by name, so this has to run before the item that reads them is
    // compiled.
    for (const auto& [name, length] :
         {std::pair{"SV", 11}, std::pair{"BA", 6}, std::pair{"WA", 3}, std::pair{"DA", 2}})
        symbol_table[static_cast<std::size_t>(symbol_index(name))].aux = length;
}

// TXT lies over SV at 0x900, so a test can fill the string byte by byte through the array. Its 16
// bytes end at 0x90F, below BA at 0x920, so a text of 15 characters does not reach the other
// arrays.
const std::vector<Fixture_variable> str_variables = {
    {"TXT", type_byte_array, 0x900, false, 16}, // the bytes of SV
    {"SV", type_string, 0x900},
    {"BA", type_byte_array, 0x920, false, 6},
    {"WA", type_word_array, 0x930, false, 3},
    {"DA", type_dword_array, 0x940, false, 2},
    {"PV", type_word, 0x950},
    {"PB", type_byte, 0x952},
};

std::vector<Preset> str_presets(const std::string& text) {
    // PV holds an address: 0x922 is BA at 0x920 plus 2, the place of the letter 'C'. That is why
    // STR PV gives "C" and STR PV\3 gives "CDE".
    std::vector<Preset> p = {{"PV", 0x922}, {"PB", 0x31}};
    // Only the characters are preset, without a terminator, so the end of a short text such as
    // "Hello" rests on the byte behind it being zero when the run starts.
    for (std::size_t i = 0; i < text.size(); ++i)
        p.push_back({"TXT_" + std::to_string(i), static_cast<unsigned char>(text[i])});
    // BA becomes "ABCDEF". The words and double words after it are chosen so that their bytes rise
    // in memory order: 0x2211 is stored as 0x11, 0x22.
    for (int i = 0; i < 6; ++i) p.push_back({"BA_" + std::to_string(i), 0x41u + i});
    p.push_back({"WA_0", 0x2211});
    p.push_back({"WA_1", 0x4433});
    p.push_back({"WA_2", 0x6655});
    p.push_back({"DA_0", 0x04030201});
    p.push_back({"DA_1", 0x08070605});
    return p;
}

Bytes chars(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

TEST(StrOutputItem, SendsTheBytesOfEachKindOfSource) {
    // The count after the backslash is in bytes for every kind of source, so STR WA\3 stops in the
    // middle of the second word with 0x33. For a string the count is an upper limit and the zero
    // still ends it: SV\3 sends "Hel" of "Hello" but just "Hi" of "Hi".
    const struct {
        const char* statement;
        const char* text; // SV's bytes
        Bytes bytes;
    } cases[] = {
        {"STR SV", "Hello", chars("Hello")},
        // A string without its zero stops after its declared length and the byte behind it.
        {"STR SV", "abcdefghijklmno", chars("abcdefghijk")},
        {"STR SV", "", {}},
        {"STR SV\\3", "Hello", chars("Hel")},
        {"STR SV\\3", "Hi", chars("Hi")},
        {"STR SV\\10", "abcdefghijklmno", chars("abcdefghij")},
        {"STR BA", "", chars("ABCDEF")},
        {"STR BA\\4", "", chars("ABCD")},
        {"STR BA\\1", "", chars("A")},
        {"STR BA\\0", "", {}},
        {"STR SV\\0", "Hello", {}},
        // Wider arrays go byte by byte, all of their bytes.
        {"STR WA", "", {0x11, 0x22, 0x33, 0x44, 0x55, 0x66}},
        {"STR WA\\3", "", {0x11, 0x22, 0x33}},
        {"STR DA", "", {1, 2, 3, 4, 5, 6, 7, 8}},
        {"STR DA\\8", "", {1, 2, 3, 4, 5, 6, 7, 8}},
        // A variable holds the address of the bytes: one byte, or the count.
        {"STR PV", "", chars("C")},
        {"STR PV\\3", "", chars("CDE")},
    };
    const std::size_t n = std::size(cases);
    // The code for all cases is generated once, here, and then run once for each case from its own
    // label with fresh presets. The loops below therefore differ only in the start label and the
    // bytes of SV.
    Generated_program p(str_variables,
                        [&] {
                            declare_lengths();
                            for (std::size_t i = 0; i < n; ++i)
                                piece("C" + std::to_string(i), [&] {
                                    scan(cases[i].statement);
                                    EXPECT_TRUE(compile_str_output_item(0, 0, "__sendit"))
                                        << cases[i].statement;
                                });
                        },
                        {device_routine("__sendit")});
    for (std::size_t i = 0; i < n; ++i) {
        sent.clear();
        p.run(str_presets(cases[i].text), "C" + std::to_string(i));
        EXPECT_EQ(sent, cases[i].bytes) << cases[i].statement << " of \"" << cases[i].text << "\"";
        // The loops can end at a zero byte, at the end of the count or without sending at all, and
        // each of these exits has to leave W15 at the 0x800 it started from.
        EXPECT_EQ(p.read("W15"), 0x800u) << cases[i].statement << ": the stack as on entry";
    }
}

// The order is checked in the text as well as by the bytes sent: a loop that sent first and tested
// afterwards would pass the terminator to the device.
TEST(StrOutputItem, TheStringLoopTestsForTheZeroBeforeSendingAndPopsOnBothPaths) {
    Generated_program p(str_variables,
                        [&] {
                            declare_lengths();
                            scan("STR SV");
                            compile_str_output_item(0, 0, "__sendit");
                        },
                        {device_routine("__sendit")});
    const auto& lines = p.lines();
    const auto zero_test = std::find(lines.begin(), lines.end(), "    cp0.b w0");
    const auto call = std::find(lines.begin(), lines.end(), "    call __sendit");
    ASSERT_NE(zero_test, lines.end()) << ::testing::PrintToString(lines);
    EXPECT_LT(zero_test, call) << "the zero is tested before the byte is sent";
}

// The loop is called directly, without a statement, so the destination register, the element type
// and the count can be varied one by one. A count of 0 has to send nothing, so it cannot be left
// to a loop that tests only after the first element.
TEST(StringOutputLoop, SendsCountElementsToTheRoutinesPlace) {
    const struct {
        const char* name;
        std::string destination;
        Type_code type;
        std::int32_t count;
        bool word;
        Bytes bytes;
    } cases[] = {
        {"bus commands", "WREG0", type_byte, 5, false, chars("ABCDE")},
        {"one element", "WREG0", type_byte, 1, false, chars("A")},
        {"no element", "WREG0", type_byte, 0, false, {}},
        {"the whole array", "WREG0", type_byte, 6, false, chars("ABCDEF")},
        {"SHIFTOUT", "WREG2", type_byte, 3, false, chars("ABC")},
        {"as a word", "WREG2", type_word, 2, true, {0x41, 0x42}},
        {"LCDWRITE", "WREG0", type_wreg, 2, false, chars("AB")},
    };
    const std::size_t n = std::size(cases);
    // Every case gets a routine of its own, __dev0 onwards, because the register it reads and the
    // width it records depend on the case.
    std::vector<Host_routine> routines;
    for (std::size_t i = 0; i < n; ++i)
        routines.push_back(device_routine("__dev" + std::to_string(i),
                                          cases[i].destination == "WREG2" ? "W2" : "W0",
                                          cases[i].word));
    Generated_program p(
        str_variables,
        [&] {
            for (std::size_t i = 0; i < n; ++i)
                piece("C" + std::to_string(i), [&] {
                    emit_string_output_loop(0, "BA", "__dev" + std::to_string(i),
                                            cases[i].destination, cases[i].type, cases[i].count);
                });
        },
        routines);
    for (std::size_t i = 0; i < n; ++i) {
        sent.clear();
        // W2 already holds a high byte that the word move must clear.
        std::vector<Preset> presets = str_presets("");
        // In the word case W2 must hold 0x0041 at the first call, not 0xFF41. The device routine
        // leaves 0xBEEF in W2, so the second element also checks that the high byte is cleared on
        // each pass and not just once before the loop.
        presets.push_back({"W2", 0xFF00});
        p.run(presets, "C" + std::to_string(i));
        EXPECT_EQ(sent, cases[i].bytes) << cases[i].name;
        EXPECT_EQ(p.read("W15"), 0x800u) << cases[i].name;
    }
}

// A stand-in for __rep: records the character and the count, and refuses (carry clear) or
// accepts (carry set) as the test asks.
bool rep_refuses = false;
// Repeating is the routine's own work: the generated code makes one call with the character in W0
// and the count in W3. Just the low byte of each is used. The characters are recorded even when
// the routine refuses, so a test can see that the call was made.
Host_routine rep_routine() {
    return {"__rep", [](sim::Machine& m) {
                const int count = m.w(3) & 0xFF;
                for (int k = 0; k < count; ++k) sent.push_back(m.w(0) & 0xFF);
                // Bit 0 of the status register is the carry. The other bits are put back as they
                // were.
                m.set_sr(static_cast<std::uint16_t>((m.sr() & ~1u) | (rep_refuses ? 0 : 1)));
            }};
}

TEST(RepItem, SendsTheCharacterCountTimes) {
    // The inputs are CH = 'x', NB = 4 and NW = 0x0103. The count is a byte, so NW gives 3 and not
    // 259, and the constant 2.9 is cut to 2, not rounded to 3. Either operand may be an
    // expression: CH + 1 sends 'y', and NB - 1 sends three characters.
    const struct {
        const char* statement;
        Bytes bytes;
    } cases[] = {
        {"REP \"*\"\\10", Bytes(10, '*')},
        {"REP \"a\"\\3", chars("aaa")}, // as written, not upper-cased
        {"REP \" \" \\ 2", chars("  ")},
        {"REP 65\\2", chars("AA")},
        {"REP CH\\NB", Bytes(4, 'x')},
        {"REP CH\\NW", Bytes(3, 'x')}, // the count's low byte
        {"REP CH + 1\\NB", Bytes(4, 'y')},
        {"REP CH\\NB - 1", Bytes(3, 'x')},
        {"REP CH\\0", {}},
        {"REP \"-\"\\2.9", chars("--")},
    };
    const std::vector<Fixture_variable> variables = {
        {"CH", type_byte, 0x900}, {"NB", type_byte, 0x902}, {"NW", type_word, 0x904}};
    const std::size_t n = std::size(cases);
    Generated_program p(variables,
                        [&] {
                            for (std::size_t i = 0; i < n; ++i)
                                piece("C" + std::to_string(i), [&] {
                                    scan(cases[i].statement);
                                    EXPECT_TRUE(compile_rep_modifier(0, "", 0))
                                        << cases[i].statement;
                                });
                        },
                        {rep_routine()});
    // The flag is shared by the tests of this group, and the time-out test leaves it true, so it
    // is set here whatever ran before.
    rep_refuses = false;
    for (std::size_t i = 0; i < n; ++i) {
        sent.clear();
        p.run({{"CH", 'x'}, {"NB", 4}, {"NW", 0x0103}}, "C" + std::to_string(i));
        EXPECT_EQ(sent, cases[i].bytes) << cases[i].statement;
    }
}

// With a time-out the call is followed by the jump taken when the device refused: the code
// after the item runs only when it accepted.
TEST(RepItem, TheTimeOutFormJumpsWhenTheDeviceRefuses) {
    // SR is declared as a word at 0x42, the address of the status register, so that the branch on
    // the carry in the generated code can refer to it by name.
    const std::vector<Fixture_variable> variables = {
        {"CH", type_byte, 0x900}, {"OK", type_word, 0x902}, {"SR", type_word, 0x42}};
    Generated_program p(variables,
                        [] {
                            // The bit branch written as it stands, not as the optimiser's marker.
                            const std::uint32_t optimiser = optimiser_level;
                            // The level is a global that other tests use too, so it is saved
                            // before the change and put back straight after the item has been
                            // compiled.
                            optimiser_level = 0;
                            scan("REP CH\\2");
                            compile_rep_modifier(1, "TIMED_OUT", 0);
                            optimiser_level = optimiser;
                            // These two instructions sit between the item and its time-out label.
                            // A refusal jumps over them and OK stays 0; an acceptance runs through
                            // them and OK becomes 1. Both paths then meet at TIMED_OUT.
                            emit_instruction("Mov.w #1,W5");
                            emit_instruction("Mov.w W5,OK");
                            emit_label("TIMED_OUT");
                        },
                        {rep_routine()});
    for (const bool refuses : {false, true}) {
        rep_refuses = refuses;
        sent.clear();
        p.run({{"CH", 'z'}});
        // The character count is the same in both runs, so the only difference between them is the
        // jump after the call.
        EXPECT_EQ(sent, chars("zz"));
        EXPECT_EQ(p.read("OK"), refuses ? 0u : 1u)
            << (refuses ? "refused" : "accepted") << ::testing::PrintToString(p.lines());
    }
}

// The address CSTR hands to the routine: W0, and W1 as the page when addresses take 32 bits.
TEST(CstrItem, HandsTheAddressToTheRoutine) {
    // The three variables cover the widths an address can come from. The byte AB has to be widened
    // with zeros to 0x21, and AL has bits above 16, so 0x12345 must arrive as 0x2345 in W0 and 1
    // in W1.
    const std::vector<Fixture_variable> variables = {
        {"AD", type_word, 0x900}, {"AB", type_byte, 0x902}, {"AL", type_dword, 0x904}};
    struct Case {
        const char* statement;
        bool upper;
        std::uint32_t address;
    };
    const Case cases[] = {
        {"CSTR 1234", false, 1234},     {"CSTR 1234", true, 1234},      {"CSTR AD", false, 0x8765},
        {"CSTR AD", true, 0x8765},      {"CSTR AB", true, 0x21},        {"CSTR AL", true, 0x12345},
        {"CSTR AD + 2", false, 0x8767}, {"CSTR AL + 2", true, 0x12347},
    };
    const std::size_t n = std::size(cases);
    std::vector<std::uint32_t> handed;
    // The routine joins the two registers into one number and keeps it in a list, so a second call
    // would be noticed. The list is captured by reference and has to outlive the program that uses
    // it.
    const Host_routine out{"__code_string__out", [&handed](sim::Machine& m) {
                               handed.push_back(m.w(0) | (std::uint32_t{m.w(1)} << 16));
                           }};
    Generated_program p(variables,
                        [&] {
                            // CSTR is refused with a message while this is zero, so it has to be
                            // set before the first item is compiled.
                            flash_capable = 1;
                            for (std::size_t i = 0; i < n; ++i)
                                piece("C" + std::to_string(i), [&] {
                                    // The address width is decided while the item is compiled, not
                                    // when it runs, so it is set before each one and 16-bit and
                                    // 32-bit forms can stand side by side in one program.
                                    access_upper_64k = cases[i].upper ? 1 : 0;
                                    scan(cases[i].statement);
                                    EXPECT_TRUE(compile_cstr_output_item(0, "", 0, 1))
                                        << cases[i].statement;
                                });
                            access_upper_64k = 0;
                        },
                        {out});
    for (std::size_t i = 0; i < n; ++i) {
        handed.clear();
        // W1 holds a stale page the 16-bit form leaves alone and the 32-bit form replaces.
        p.run({{"AD", 0x8765}, {"AB", 0x21}, {"AL", 0x12345}, {"W1", 0xFFFF}},
              "C" + std::to_string(i));
        ASSERT_EQ(handed.size(), 1u) << cases[i].statement;
        // For the 16-bit form W1 still holds the preset 0xFFFF, so the upper half is masked off.
        // For the 32-bit form it is kept, which makes CSTR 1234 fail unless W1 was set to 0.
        const std::uint32_t got = cases[i].upper ? handed[0] : handed[0] & 0xFFFF;
        EXPECT_EQ(got, cases[i].address) << cases[i].statement << (cases[i].upper ? " (32)" : "");
    }
}

// The item's code after its start, comments left out, and what it answered.
struct Item_run {
    Lines code;
    Statement_outcome outcome;
    bool answer = false;
};

// The callback can run in more than one pass, and each run overwrites the start index and the
// answer, so the last pass is the one reported. The source lines at the end give the names the
// items use: a word variable, the result variable of GETW and labels for both procedures.
Item_run run_item(const std::string& statement, const std::function<bool()>& item,
                  std::uint8_t flash = 1, std::uint8_t upper = 0) {
    Item_run r;
    std::size_t start = 0;
    r.outcome =
        run_statement(statement, 0,
                      [&] {
                          // The macro and the procedures are registered in the first pass only, so
                          // later passes find one record of each. GETW has a return value and
                          // NORES has none, which is what the refusal of NORES depends on.
                          if (current_pass == 1) {
                              register_macro_name("MYMAC");
                              new_procedure_record(record_of({"GETW", {}, type_word, true}));
                              new_procedure_record(record_of({"NORES", {}, type_word, false}));
                          }
                          flash_capable = flash;
                          access_upper_64k = upper;
                          // The position is taken after the setup and right before the item, so
                          // that r.code begins with the item's first line.
                          start = asm_lines.size();
                          r.answer = item();
                      },
                      {"DIM WP AS WORD", "DIM GETW_RESULT AS WORD", "GETW:", "NORES:"});
    for (std::size_t i = start; i < r.outcome.lines.size(); ++i) {
        const std::string& line = r.outcome.lines[i];
        if (line.rfind(";", 0) == 0) continue;
        // Lines are compared without their indentation. For an empty or blank line
        // find_first_not_of returns npos, which substr would reject with an exception; the minimum
        // turns it into the line's length and gives an empty string.
        r.code.push_back(line.substr(std::min(line.find_first_not_of(' '), line.size())));
    }
    // Both settings are globals, so they go back to the values that run_item uses by default.
    flash_capable = 1;
    access_upper_64k = 0;
    return r;
}

// These helpers return the call rather than making it, because the item may be compiled only after
// run_item has set the statement, the device flags and the start index.
std::function<bool()> rep() {
    return [] { return compile_rep_modifier(0, "", 0); };
}
std::function<bool()> str() {
    return [] { return compile_str_output_item(0, 0, "__print"); };
}
// The argument chooses the routine: 0 ends in a call of __code_string__out, 1 in a call of
// __code_string__to_ram_string. It is captured by value because the returned function outlives
// this call.
std::function<bool()> cstr(std::uint8_t to_ram = 0) {
    return [to_ram] { return compile_cstr_output_item(0, "", to_ram, 1); };
}

// The routine's registers are the contract: W3 gets the count before W0 the character, so
// that W0 still holds it at the call; the code-memory string goes by its label's address.
TEST(TextItemsText, LoadTheRoutinesRegistersInOrder) {
    const Item_run star = run_item("REP \"*\"\\10", rep());
    EXPECT_TRUE(star.answer);
    // The size is asserted first because the next checks step back two lines from the end.
    ASSERT_GE(star.code.size(), 2u) << ::testing::PrintToString(star.code);
    EXPECT_EQ(Lines(star.code.end() - 2, star.code.end()), (Lines{"mov.b #42,w0", "call __rep"}))
        << ::testing::PrintToString(star.code);
    // The search stops before the last two lines, so a line naming w3 can only be found ahead of
    // the load of W0 and the call.
    EXPECT_NE(std::find_if(star.code.begin(), star.code.end() - 2,
                           [](const std::string& l) { return l.find("w3") != std::string::npos; }),
              star.code.end() - 2)
        << "the count goes to W3 first: " << ::testing::PrintToString(star.code);

    const Item_run vars = run_item("REP BB1\\BB2", rep());
    const auto at = [&vars](const std::string& text) {
        return std::find_if(vars.code.begin(), vars.code.end(), [&text](const std::string& l) {
            return l.find(text) != std::string::npos;
        });
    };
    // BB2 is the count and BB1 the character, so the second operand in the statement is loaded
    // first.
    EXPECT_LT(at("bb2"), at("bb1")) << ::testing::PrintToString(vars.code);
    EXPECT_TRUE(is_library_routine_required("__rep"));

    const Item_run label = run_item("CSTR LBL", cstr());
    EXPECT_TRUE(label.answer);
    EXPECT_EQ(label.code.back(), "call __code_string__out");
    EXPECT_NE(std::find_if(label.code.begin(), label.code.end(),
                           [](const std::string& l) { return l.find("lbl") != std::string::npos; }),
              label.code.end())
        << ::testing::PrintToString(label.code);
    const Item_run copy = run_item("CSTR LBL", cstr(1));
    EXPECT_EQ(copy.code.back(), "call __code_string__to_ram_string");
    // The routine is looked up under its mixed-case name, while the emitted call is in lower case.
    EXPECT_TRUE(is_library_routine_required("__code_string__to_RAM_string"));
}

struct Refusal {
    const char* statement;
    std::function<bool()> item;
    const char* message;
    std::uint8_t flash = 1;
};

TEST(TextItemsText, RefusalsReportTheirMessagesInPass3) {
    // The length limits are counted in bytes: for the word array ARW 17 is refused, and 16 is
    // accepted further down. Most cases keep the flash flag at 1; CSTR LBL sets it to 0 to get the
    // message about the device.
    const Refusal cases[] = {
        {"REP \"AB\"\\3", rep(), "Missing Quote"},
        {"REP \"A", rep(), "Missing Quote"},
        {"REP \"A\" 3", rep(), "Invalid Rep modifier"},
        {"REP \"A\"\\ST", rep(), "Array or String variables not supported by Rep"},
        {"REP \"A\"\\ARW", rep(), "Array or String variables not supported by Rep"},
        {"REP \"A\"\\", rep(), "Item is Missing"},
        {"REP \"A\"\\MYMAC", rep(), "Cannot use macro call MYMAC at this position"},
        {"REP \"A\"\\_CPROC_ NOPE()", rep(), "Unrecognised Procedure name"},
        {"STR MYMAC", str(), "Cannot use macro call MYMAC at this position"},
        {"STR _CPROC_ NORES()", str(), "Procedure NORES has no return value"},
        {"STR ARB\\", str(), "Item is Missing"},
        {"STR ARB\\BB1", str(), "Must be a constant value for Str length"},
        {"STR ARB\\9", str(), "Str length is larger than the Array or String"},
        {"STR ARW\\17", str(), "Str length is larger than the Array or String"},
        {"STR ST\\11", str(), "Str length is larger than the Array or String"},
        {"STR BT", str(), "BT is an unsupported variable type/value at this position"},
        {"STR \"AB\"", str(), "is an unsupported variable type/value at this position"},
        {"CSTR LBL", cstr(), "Cstr not supported with this device", 0},
        {"CSTR ST", cstr(), "ST is an unsupported variable type/value at this position"},
        {"CSTR \"AB\"", cstr(), "A Quoted character string is not supported at this position"},
        {"CSTR MYMAC", cstr(), "MYMAC Macro must be wrapped in curly braces at this Position"},
        {"CSTR {MYMAC", cstr(), "Curly end brace missing from macro call"},
        {"CSTR GOSUB", cstr(), "'GOSUB' is a Protected Keyword"},
        {"ESTR 0", [] { return compile_estr_output_item(0, "", 0); },
         "The Estr modifier is not supported with Korvex24 yet"},
    };
    for (const Refusal& c : cases) {
        const Item_run r = run_item(c.statement, c.item, c.flash);
        EXPECT_FALSE(r.answer) << c.statement;
        // Exactly one message is expected, so a refused item must not cause further errors. This
        // is an assertion because the next check reads messages[0].
        ASSERT_EQ(r.outcome.messages.size(), 1u)
            << c.statement << ": " << ::testing::PrintToString(r.outcome.messages);
        EXPECT_NE(r.outcome.messages[0].find(c.message), std::string::npos)
            << c.statement << ": " << r.outcome.messages[0];
        EXPECT_TRUE(r.outcome.unbuilt.empty()) << c.statement;
    }
    // A count of a type REP cannot take is reported, and the item's code is still completed.
    const Item_run quoted_count = run_item("REP \"A\"\\\"BC\"", rep());
    // Unlike the refusals above, the item answers true here although a message was given, and its
    // last line is still the call.
    EXPECT_TRUE(quoted_count.answer);
    ASSERT_EQ(quoted_count.outcome.messages.size(), 1u);
    EXPECT_NE(quoted_count.outcome.messages[0].find("is an unsupported variable type/value"),
              std::string::npos)
        << quoted_count.outcome.messages[0];
    EXPECT_EQ(quoted_count.code.back(), "call __rep");
    // The limits themselves are allowed: an array's bytes, a String's declared length.
    for (const char* statement : {"STR ARB\\8", "STR ARW\\16", "STR ARD\\32", "STR ST\\10"}) {
        const Item_run r = run_item(statement, str());
        EXPECT_TRUE(r.answer) << statement << ::testing::PrintToString(r.outcome.messages);
        EXPECT_TRUE(r.outcome.messages.empty()) << statement;
    }
}

// The operand forms that reach the routine's call without a message.
TEST(TextItemsText, OperandFormsReachTheCall) {
    // The same operand is tried at both address widths where the code can differ, as with ARW[1].
    // GETW is accepted by STR and REP because it returns a value.
    const struct {
        const char* statement;
        std::function<bool()> item;
        const char* call;
        std::uint8_t upper = 0;
    } cases[] = {
        {"STR _CPROC_ GETW()\\2", str(), "call __print"},
        {"REP \"A\"\\_CPROC_ GETW()", rep(), "call __rep"},
        {"REP BB1 + 1\\BB2 * 2", rep(), "call __rep"},
        {"CSTR WP + 2", cstr(), "call __code_string__out"},
        {"CSTR ARW[1]", cstr(), "call __code_string__out"},
        {"CSTR ARW[1]", cstr(), "call __code_string__out", 1},
        {"CSTR LBL", cstr(), "call __code_string__out", 1},
        {"CSTR 1.5", cstr(), "call __code_string__out", 1},
    };
    for (const auto& c : cases) {
        const Item_run r = run_item(c.statement, c.item, 1, c.upper);
        EXPECT_TRUE(r.answer) << c.statement;
        EXPECT_TRUE(r.outcome.messages.empty())
            << c.statement << ": " << ::testing::PrintToString(r.outcome.messages);
        EXPECT_TRUE(r.outcome.unbuilt.empty()) << c.statement;
        // The whole line has to match, but it may stand anywhere in the item's code, since STR has
        // more code after its call.
        EXPECT_NE(std::find(r.code.begin(), r.code.end(), c.call), r.code.end())
            << c.statement << ": " << ::testing::PrintToString(r.code);
    }
}

} // namespace
