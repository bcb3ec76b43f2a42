/*
 * Checks the statement words that turn into macro invocations or into blocks returning a macro's
 * value. A case loads a source line, places scan_pos after the first word, and runs an emitter
 * either directly or through the word lookup. What is compared is the shared state left behind:
 * the lines written, the macro_keywords_used flag, the library routines required and the new
 * scan_pos. Since that state is global, each case has to set it up afresh and copy the results
 * before the next one starts.
 */
#include "compiler/core/Compile_state.h"
#include "compiler/core/Library_routine_table.h"
#include "compiler/core/Output_primitives.h"
#include "compiler/emit/Macro_interface.h"
#include "compiler/procedures/Macros.h"
#include "compiler/scan/Current_line.h"
#include "support/Emission_fixture.h"
#include "support/Marked_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The line in the current-line state, scan_pos after its first word, as the statement
// dispatcher leaves it.
void statement(const std::string& text, int pass = 4) {
    // The line is scanned first, because scan_pos is placed by hand afterwards and must be the
    // last thing set.
    scan_text(text, pass);
    reset_macro_interface_state();
    // Without a blank the whole text is the word and scan_pos goes to its end; for "NUM_WRE 5" it
    // becomes 7, on the blank before the operand.
    scan_pos = static_cast<int>(text.find(' ') == std::string::npos ? text.size() : text.find(' '));
}

// Only these routines are looked at when a case compares requirements, and the result lists them
// in this order whatever the order of the requests.
const char* const float_routines[] = {"__u08_Float32_", "__u16_Float32_", "___floatsisf",
                                      "___fixsfsi"};

// Reads the requirement state left by the last emitter. Each run has to begin with none required:
// FLOAT_FLOAT expects an empty list straight after FLOAT_DWORD asked for ___fixsfsi.
std::vector<std::string> required_float_routines() {
    std::vector<std::string> out;
    for (const char* routine : float_routines)
        if (is_library_routine_required(routine)) out.push_back(routine);
    return out;
}

// Lets expected lines be written in mixed case: they go through lower_case_program_text, so
// "Conv_return" is compared as "conv_return" and "FV" as "fv".
std::vector<std::string> lines_of(const std::vector<std::string>& raw) {
    std::vector<std::string> out;
    for (const std::string& line : raw) out.push_back(lower_case_program_text(line));
    return out;
}

// The emitter is a plain function pointer, so it runs without the lookup. The word is kept beside
// it because the names do not always match: emit_macro_return belongs to RETURN_WREG.
struct Entry_point {
    void (*emitter)();
    const char* statement_word;
};

// Every named entry point with the word whose row it must run.
const std::vector<Entry_point> entry_points = {
    {emit_macro_num_wreg, "NUM_WREG"},
    {emit_macro_num_byte, "NUM_BYTE"},
    {emit_macro_num_word, "NUM_WORD"},
    {emit_macro_num_bit, "NUM_BIT"},
    {emit_macro_byte_wreg, "BYTE_WREG"},
    {emit_macro_byte_byte, "BYTE_BYTE"},
    {emit_macro_byte_word, "BYTE_WORD"},
    {emit_macro_byte_bit, "BYTE_BIT"},
    {emit_macro_word_wreg, "WORD_WREG"},
    {emit_macro_word_byte, "WORD_BYTE"},
    {emit_macro_word_word, "WORD_WORD"},
    {emit_macro_word_bit, "WORD_BIT"},
    {emit_macro_bit_wreg, "BIT_WREG"},
    {emit_macro_bit_byte, "BIT_BYTE"},
    {emit_macro_bit_word, "BIT_WORD"},
    {emit_macro_bit_bit, "BIT_BIT"},
    {emit_macro_wreg_byte, "WREG_BYTE"},
    {emit_macro_wreg_word, "WREG_WORD"},
    {emit_macro_wreg_bit, "WREG_BIT"},
    {emit_macro_num_dword, "NUM_DWORD"},
    {emit_macro_byte_dword, "BYTE_DWORD"},
    {emit_macro_word_dword, "WORD_DWORD"},
    {emit_macro_bit_dword, "BIT_DWORD"},
    {emit_macro_wreg_dword, "WREG_DWORD"},
    {emit_macro_dword_wreg, "DWORD_WREG"},
    {emit_macro_dword_byte, "DWORD_BYTE"},
    {emit_macro_dword_word, "DWORD_WORD"},
    {emit_macro_dword_bit, "DWORD_BIT"},
    {emit_macro_dword_dword, "DWORD_DWORD"},
    {emit_macro_num_float, "NUM_FLOAT"},
    {emit_macro_byte_float, "BYTE_FLOAT"},
    {emit_macro_word_float, "WORD_FLOAT"},
    {emit_macro_dword_float, "DWORD_FLOAT"},
    {emit_macro_bit_float, "BIT_FLOAT"},
    {emit_macro_wreg_float, "WREG_FLOAT"},
    {emit_macro_float_wreg, "FLOAT_WREG"},
    {emit_macro_float_byte, "FLOAT_BYTE"},
    {emit_macro_float_word, "FLOAT_WORD"},
    {emit_macro_float_bit, "FLOAT_BIT"},
    {emit_macro_float_dword, "FLOAT_DWORD"},
    {emit_macro_float_float, "FLOAT_FLOAT"},
    {emit_macro_label_word, "LABEL_WORD"},
    {emit_macro_return, "RETURN_WREG"},
    {emit_macro_return_bit, "RETURN_BIT"},
    {emit_macro_return_byte, "RETURN_BYTE"},
    {emit_macro_return_word, "RETURN_WORD"},
    {emit_macro_return_dword, "RETURN_DWORD"},
    {emit_macro_return_float, "RETURN_FLOAT"},
    {ignore_num_fsr0, "NUM_FSR0"},
    {ignore_num_fsr1, "NUM_FSR1"},
    {ignore_num_fsr2, "NUM_FSR2"},
};

// A copy of everything a statement may change, taken so that two runs can be compared after the
// globals have been reused.
struct Outcome {
    std::vector<std::string> lines;
    std::uint8_t used;
    std::vector<std::string> routines;
    int scan_pos;
};

// Order matters here. statement() leaves current_macro_name empty, so the name is set after it and
// before the action; the return blocks build their first line from it, giving "conv_return". The
// globals are copied only once the action has finished.
Outcome run_statement(const std::string& text, const std::function<void()>& action) {
    statement(text);
    current_macro_name = "Conv";
    Outcome out;
    out.lines = emitted(action);
    out.used = macro_keywords_used;
    out.routines = required_float_routines();
    out.scan_pos = scan_pos;
    return out;
}

} // namespace

TEST(MacroInterface, TableRows) {
    // The size and the fixed positions below pin the row order. Adding or moving a row before
    // position 41 shifts the rows checked at 32 and 41, so those indexes must change with the
    // table.
    ASSERT_EQ(macro_interface_table.size(), 52u);
    const Macro_interface_row& first = macro_interface_table.front();
    EXPECT_EQ(first.statement_word, "NUM_WREG");
    EXPECT_EQ(first.emitter, "emit_macro_num_wreg");
    EXPECT_EQ(first.text, "    num_wreg ");
    const Macro_interface_row& dword_float = macro_interface_table[32];
    EXPECT_EQ(dword_float.statement_word, "DWORD_FLOAT");
    EXPECT_EQ(dword_float.routine, "___floatsisf");
    // The table text keeps its mixed case and its trailing blank; the operand is appended to it,
    // and the written line comes out in lower case.
    EXPECT_EQ(macro_interface_table[41].text, "    Label_Word ");
    EXPECT_EQ(macro_interface_table.back().emitter, "ignore_num_fsr2");
    // Every routine a row asks for is one the library can write.
    for (const Macro_interface_row& row : macro_interface_table) {
        // An empty routine means that the row needs no library code, so there is nothing to look
        // up.
        if (row.routine.empty()) continue;
        // A negative index would mean that the library has no routine of that name.
        EXPECT_GE(library_routine_index(row.routine), 0) << row.emitter;
    }
}

// Each entry point does exactly what its statement word does through the lookup.
TEST(MacroInterface, EntryPointsRunTheirWordsRows) {
    for (const Entry_point& e : entry_points) {
        // One operand text serves every word, including those that read a single operand or none,
        // since only agreement between the two runs is tested here.
        const std::string text = std::string(e.statement_word) + " Src,Dst";
        const Outcome direct = run_statement(text, e.emitter);
        // The second run loads the same line again, so neither the flag nor the scan position of
        // the direct run can leak into it. The lambda also checks that the lookup accepts the
        // word.
        const Outcome looked_up =
            run_statement(text, [&e] { EXPECT_TRUE(emit_macro_interface_word(e.statement_word)); });
        EXPECT_EQ(direct.lines, looked_up.lines) << e.statement_word;
        EXPECT_EQ(direct.used, looked_up.used) << e.statement_word;
        EXPECT_EQ(direct.routines, looked_up.routines) << e.statement_word;
        // Equal positions show that both ways consume the same amount of the line, which matters
        // to whatever is scanned next.
        EXPECT_EQ(direct.scan_pos, looked_up.scan_pos) << e.statement_word;
    }
}

// The operand is copied up to a colon or an apostrophe comment. In "NUM_BYTE 5, B1   ' set it" the
// blanks before the comment stay in the output, while "BYTE_WORD B1,WV: NOP" stops before the
// colon. Quotes around an operand are dropped.
TEST(MacroInterface, InvocationLinesAndRoutines) {
    struct Case {
        const char* text;
        std::vector<std::string> line;
        std::vector<std::string> routines;
    };
    // Conversions to float ask for a routine by source size: byte, bit and WREG share
    // __u08_Float32_, word uses __u16_Float32_ and dword ___floatsisf. Conversions from float to
    // the other types all ask for ___fixsfsi. A number to float and a float to float ask for none
    // of the listed routines.
    const std::vector<Case> cases = {
        {"NUM_WREG", {"    num_wreg "}, {}},
        {"NUM_BYTE 5, B1   ' set it", {"    num_byte 5, b1   "}, {}},
        {"BYTE_WORD B1,WV: NOP", {"    byte_word b1,wv"}, {}},
        {"WORD_BIT \"Wv,Flags.3\"", {"    word_bit wv,flags.3"}, {}},
        {"LABEL_WORD Start, WV", {"    label_word start, wv"}, {}},
        {"NUM_FLOAT 1.5,FV", {"    num_float 1.5,fv"}, {}},
        {"BYTE_FLOAT B1,FV", {"    byte_float b1,fv"}, {"__u08_Float32_"}},
        {"BIT_FLOAT B1.0,FV", {"    bit_float b1.0,fv"}, {"__u08_Float32_"}},
        {"WREG_FLOAT FV", {"    wreg_float fv"}, {"__u08_Float32_"}},
        {"WORD_FLOAT WV,FV", {"    word_float wv,fv"}, {"__u16_Float32_"}},
        {"DWORD_FLOAT DV,FV", {"    dword_float dv,fv"}, {"___floatsisf"}},
        {"FLOAT_WREG FV", {"    float_wreg fv"}, {"___fixsfsi"}},
        {"FLOAT_BYTE FV,B1", {"    float_byte fv,b1"}, {"___fixsfsi"}},
        {"FLOAT_WORD FV,WV", {"    float_word fv,wv"}, {"___fixsfsi"}},
        {"FLOAT_BIT FV,B1.0", {"    float_bit fv,b1.0"}, {"___fixsfsi"}},
        {"FLOAT_DWORD FV,DV", {"    float_dword fv,dv"}, {"___fixsfsi"}},
        {"FLOAT_FLOAT FV,F2", {"    float_float fv,f2"}, {}},
    };
    for (const Case& c : cases) {
        const std::string text = c.text;
        // For a line with no blank, find returns npos and substr yields the whole text, which is
        // then the word itself.
        const std::string word = text.substr(0, text.find(' '));
        const Outcome out =
            run_statement(text, [&word] { EXPECT_TRUE(emit_macro_interface_word(word)); });
        EXPECT_EQ(out.lines, c.line) << c.text;
        EXPECT_EQ(out.used, 1) << c.text;
        EXPECT_EQ(out.routines, c.routines) << c.text;
    }
}

TEST(MacroInterface, InvocationReadsAndRequestsInEveryPassButWritesInPassFourOnly) {
    // The requirement and the flag are needed before pass 4 writes anything, so passes 1 to 3 must
    // set them too, and must move past the operand just as the writing pass does.
    for (int pass = 1; pass <= 3; ++pass) {
        statement("DWORD_FLOAT DV,FV : NOP", pass);
        // Cleared so that the check below sees only what this one call wrote.
        asm_lines.clear();
        emit_macro_dword_float();
        EXPECT_TRUE(asm_lines.empty()) << pass;
        EXPECT_EQ(macro_keywords_used, 1) << pass;
        EXPECT_TRUE(is_library_routine_required("___floatsisf")) << pass;
        // The blank before the colon is consumed as well: scan_pos rests on the colon itself,
        // ready for the next statement on the line.
        EXPECT_EQ(line_upper.substr(static_cast<std::size_t>(scan_pos)), ": NOP") << pass;
    }
}

// A return block tests the type of the return variable at assembly time and picks one conversion
// macro. The values 11, 12 and 13 repeat the byte, word and dword conversions, and only the bit
// branch passes return_bitnum as an extra operand. The byte block has seventeen lines; the float
// block has nineteen, because of its added type_float branch.
TEST(MacroInterface, ReturnBlocks) {
    const std::vector<std::string> byte_block = {
        ".if(conv_return == 1)",
        ".if(return_type == type_byte)",
        "    byte_byte b1,return_var",
        ".elseif(return_type == type_word)",
        "    byte_word b1,return_var",
        ".elseif(return_type == type_dword)",
        "    byte_dword b1,return_var",
        ".elseif(return_type == 11)",
        "    byte_byte b1,return_var",
        ".elseif(return_type == 12)",
        "    byte_word b1,return_var",
        ".elseif(return_type == 13)",
        "    byte_dword b1,return_var",
        ".elseif(return_type == type_bit)",
        "    byte_bit b1,return_var,return_bitnum",
        ".endif",
        ".endif",
    };
    EXPECT_EQ(run_statement("RETURN_BYTE B1", emit_macro_return_byte).lines, byte_block);

    const std::vector<std::string> float_block = lines_of({
        ".if(Conv_return == 1)",
        ".if(return_type == type_byte)",
        "    Float_Byte FV,return_var",
        ".elseif(return_type == type_word)",
        "    Float_Word FV,return_var",
        ".elseif(return_type == type_dword)",
        "    Float_Dword FV,return_var",
        ".elseif(return_type == 11)",
        "    Float_Byte FV,return_var",
        ".elseif(return_type == 12)",
        "    Float_Word FV,return_var",
        ".elseif(return_type == 13)",
        "    Float_Dword FV,return_var",
        ".elseif(return_type == type_float)",
        "    Float_Float FV,return_var",
        ".elseif(return_type == type_bit)",
        "    Float_Bit FV,return_var,return_bitnum",
        ".endif",
        ".endif",
    });
    const Outcome float_out = run_statement("RETURN_FLOAT FV", emit_macro_return_float);
    EXPECT_EQ(float_out.lines, float_block);
    EXPECT_EQ(float_out.used, 1);
    // RETURN_FLOAT names the float conversion macros in its block but requires none of the listed
    // routines itself, unlike statement words such as FLOAT_BYTE.
    EXPECT_TRUE(float_out.routines.empty());

    // The other prefixes: the same seventeen lines with their own macro names.
    struct Prefix_case {
        void (*emitter)();
        const char* word;
        const char* prefix;
    };
    const std::vector<Prefix_case> prefixes = {
        {emit_macro_return_bit, "RETURN_BIT", "bit_"},
        {emit_macro_return_word, "RETURN_WORD", "word_"},
        {emit_macro_return_dword, "RETURN_DWORD", "dword_"},
    };
    for (const Prefix_case& p : prefixes) {
        std::vector<std::string> expected = byte_block;
        // Position 4 skips the indent, and the five characters replaced are the source half
        // "byte_". So "    byte_word b1" becomes "    dword_word b1", while the target half and
        // the directive lines stay as they are.
        for (std::string& line : expected)
            if (line.starts_with("    byte_")) line.replace(4, 5, p.prefix);
        EXPECT_EQ(run_statement(std::string(p.word) + " B1", p.emitter).lines, expected) << p.word;
    }
}

TEST(MacroInterface, ReturnWregReadsNothingAndUsesW0) {
    const Outcome out = run_statement("RETURN_WREG Anything, at all", emit_macro_return);
    ASSERT_EQ(out.lines.size(), 17u);
    EXPECT_EQ(out.lines[2], "    byte_byte wreg0,return_var");
    EXPECT_EQ(out.lines[14], "    byte_bit wreg0,return_var,return_bitnum");
    EXPECT_EQ(out.scan_pos, static_cast<int>(std::string("RETURN_WREG").size()));
    EXPECT_EQ(out.used, 1);
}

TEST(MacroInterface, ReturnBeforeAnyMacroDefinitionHasAnEmptyName) {
    // Calls statement() directly, as run_statement would set the name to "Conv" and hide the case
    // being tested.
    statement("RETURN_WORD WV");
    // Guards the premise: with a name left over from another test, the expected "_return" prefix
    // would prove nothing.
    ASSERT_TRUE(current_macro_name.empty());
    const std::vector<std::string> lines = emitted(emit_macro_return_word);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], ".if(_return == 1)");
}

// Without an operand: the error once, in pass 3, at the line; nothing written in any pass.
TEST(MacroInterface, ReturnWithoutOperandReportsItsOwnText) {
    struct Case {
        void (*emitter)();
        const char* text;
        const char* message;
    };
    // An operand counts as missing when the line ends, when only a comment follows, or when a
    // colon comes next, so one case of each kind is included.
    const std::vector<Case> cases = {
        {emit_macro_return_bit, "RETURN_BIT", "Return_Bit macro must contain a parameter"},
        {emit_macro_return_byte, "RETURN_BYTE ' nothing",
         "Return_Byte macro must contain a parameter"},
        {emit_macro_return_word, "RETURN_WORD", "Return_Word macro must contain a parameter"},
        {emit_macro_return_dword, "RETURN_DWORD : NOP",
         "Return_Dword macro must contain a parameter"},
        {emit_macro_return_float, "RETURN_FLOAT", "Return_Float macro must contain a parameter"},
    };
    for (const Case& c : cases) {
        const std::string text = c.text;
        // With no blank find returns npos, the largest value, and min falls back to the text size.
        // Both "RETURN_BYTE ' nothing" and "RETURN_WORD" thus give 11, the end of the word.
        const int word_end = static_cast<int>(std::min(text.find(' '), text.size()));
        load_marked_lines({text});
        std::vector<std::string> written;
        run_all_passes([&] {
            // Set again in each pass, because the emitter reads from scan_pos and needs to start
            // right after the word every time.
            scan_pos = word_end;
            c.emitter();
            // The flag is raised even when the operand is missing, in every pass.
            EXPECT_EQ(macro_keywords_used, 1) << c.text;
            // Lines are gathered over all passes, so one written in any of them would make the
            // check after the loop fail.
            written.insert(written.end(), asm_lines.begin(), asm_lines.end());
        });
        EXPECT_TRUE(written.empty()) << c.text;
        // The emitter runs in each pass, yet a single message must remain; the assert also
        // protects the access to element 0 below.
        ASSERT_EQ(message_list.size(), 1u) << c.text;
        EXPECT_EQ(message_list[0],
                  std::string("Error at Line [1]\tIn file [main.bas]\t*** ") + c.message + "! ***");
    }
}

// The lookup accepts these words, so they are not treated as unknown, but nothing is written, the
// flag stays 0 and scan_pos remains at the end of the word with the operand unread.
TEST(MacroInterface, IgnoredWordsDoNothing) {
    for (const char* word : {"NUM_FSR", "NUM_FSR0", "NUM_FSR1", "NUM_FSR2"}) {
        const std::string text = std::string(word) + " 5";
        const Outcome out =
            run_statement(text, [word] { EXPECT_TRUE(emit_macro_interface_word(word)); });
        EXPECT_TRUE(out.lines.empty()) << word;
        EXPECT_EQ(out.used, 0) << word;
        EXPECT_EQ(out.scan_pos, static_cast<int>(std::string(word).size())) << word;
    }
}

// The match is exact: a shortened word, lower case, a trailing blank, an empty string and a bare
// RETURN are all refused.
TEST(MacroInterface, LookupRefusesOtherWordsAndResetClearsTheFlag) {
    statement("NUM_WRE 5");
    for (const char* word : {"NUM_WRE", "num_wreg", "NUM_WREG ", "", "RETURN"})
        EXPECT_FALSE(emit_macro_interface_word(word)) << word;
    // A refused word must leave the state alone, so that the caller can go on to try the same line
    // as something else; 7 is still the position set by statement().
    EXPECT_EQ(macro_keywords_used, 0);
    EXPECT_EQ(scan_pos, 7);

    // Calling the emitter directly skips the word check, so it raises the flag even on this line,
    // which gives the reset something to clear.
    emit_macro_num_wreg();
    EXPECT_EQ(macro_keywords_used, 1);
    reset_macro_interface_state();
    EXPECT_EQ(macro_keywords_used, 0);
}
