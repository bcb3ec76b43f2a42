#include "compiler/core/Compile_state.h"
#include "compiler/scan/Current_line.h"
#include "compiler/scan/Line_scanner.h"
#include "compiler/scan/Scanner.h"
#include "compiler/shell/State_creation.h"

#include <gtest/gtest.h>

namespace {

TEST(FindWordInLine, FindsWholeSpaceSeparatedWordsOnly) {
    struct Case {
        const char* word;
        const char* line;
        int position;
    };
    const Case cases[] = {
        {"OR", "A OR B", 3},
        {"OR", "FORM", 0},
        {"OR", "A or B", 0},
        {"[REGEND]", "[REGEND]", 1},
        {"[REGEND]", "   [REGEND]   ", 4},
        {"[BITEND]", "[BITEND];end of bits", 0},
        {"THEN", "IF X = 1\tTHEN", 0}, // a tab does not separate words
        {"AND", "A  ANDX AND B", 9},
        {"__eof:", "__eof:", 1},
        {"X", "", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(find_word_in_line(c.word, c.line), c.position)
            << c.word << " in \"" << c.line << '"';
}

TEST(OptimiserReaders, ReadAnInstructionLineOperandByOperand) {
    create_compile_state();
    opt_load_line("    mov.w w0,x");
    EXPECT_EQ(opt_read_operand(), "mov.w");
    EXPECT_EQ(opt_read_operand(), "w0");
    EXPECT_EQ(item_text, "w0");
    EXPECT_EQ(line_upper[static_cast<std::size_t>(scan_pos)], ',');
    ++scan_pos;
    EXPECT_EQ(opt_read_operand(), "x");
    EXPECT_EQ(scan_pos, line_length);
    EXPECT_EQ(opt_read_operand(), "");

    // Tabs are blanks before an operand, but inside one a tab does not end it; a space does.
    opt_load_line("\tmov.w\tw1 ,w2");
    EXPECT_EQ(opt_read_operand(), "mov.w\tw1");

    opt_load_line("    call _foo ; the tail");
    opt_read_operand();
    EXPECT_EQ(opt_read_rest(), "_foo ; the tail");
    EXPECT_EQ(scan_pos, line_length);
}

TEST(OptimiserReaders, SkipBlanksAtTheLineEnd) {
    create_compile_state();
    opt_load_line("  x \t ");
    EXPECT_EQ(opt_skip_blanks(), 'x');
    EXPECT_EQ(scan_pos, 2);
    ++scan_pos;
    EXPECT_EQ(opt_skip_blanks(), ' '); // the blank rest: the cursor stays on its last character
    EXPECT_EQ(scan_pos, 5);
    scan_pos = line_length;
    EXPECT_EQ(opt_skip_blanks(), '\0');
    EXPECT_EQ(scan_pos, line_length);
    EXPECT_EQ(opt_read_rest(), "");

    opt_load_line("    call   ");
    opt_read_operand();
    EXPECT_EQ(opt_read_rest(), "");
}

// The passes read operands in the line itself; from every place of these lines they must read
// what the scanner's reader reads there, blank rests and tabs inside operands among them.
TEST(OptimiserReaders, OperandsReadInTheLineAreTheScannersOperands) {
    create_compile_state();
    const char* const lines[] = {
        "    mov.w w0,x",   "\tmov.w\tw1 ,w2", "mov.w,w0",   "    call   ", "  x \t",
        "    mov.w w0,\t", "lbl: return",      "", "  ",  "\t", "a,,b c",     "    nop ; x, y",
    };
    for (const std::string line : lines) {
        for (std::size_t pos = 0; pos <= line.size() + 1; ++pos) {
            opt_load_line(line);
            scan_pos = static_cast<int>(pos);
            const std::string expected = opt_read_operand();
            const std::string_view read = operand_from(line, pos);
            EXPECT_EQ(read, expected) << '"' << line << "\" at " << pos;
            if (!read.empty())
                EXPECT_EQ(static_cast<int>(read.data() - line.data() + read.size()), scan_pos)
                    << '"' << line << "\" at " << pos;
        }
        opt_load_line(line);
        EXPECT_EQ(first_operand_of(line), opt_read_operand()) << '"' << line << '"';
    }
}

TEST(OptimiserReaders, SymbolsStopAtColonEqualsCommaAndSpace) {
    create_compile_state();
    struct Case {
        const char* line;
        const char* symbol;
    };
    const Case cases[] = {
        {"loop_1: nop", "loop_1"},  {"x=5", "x"}, {"a,b", "a"}, {"    mov.w w0,x", ""},
        {"\tlabel2:", "\tlabel2"},  {":odd", ""}, {"", ""},     {"name", "name"},
        {"far:\r\n    nop", "far"},
    };
    for (const Case& c : cases) {
        opt_load_line(c.line);
        EXPECT_EQ(opt_read_symbol(), c.symbol) << '"' << c.line << '"';
    }
}

TEST(OptimiserReaders, LongLinesAreReadWhole) {
    create_compile_state();
    const std::string name(5000, 'a');
    const std::string comment = "; " + std::string(3000, 'c');
    opt_load_line("    mov.w " + name + ",w1 " + comment);
    opt_read_operand();
    EXPECT_EQ(opt_read_operand(), name);
    ++scan_pos;
    EXPECT_EQ(opt_read_operand(), "w1");
    EXPECT_EQ(opt_read_rest(), comment);
}

TEST(OptimiserReaders, WRegisterNames) {
    for (const char* name : {"w0", "w9", "w10", "w15"})
        EXPECT_TRUE(is_w_register_name(name)) << name;
    for (const char* name : {"W15", "w16", "w20", "w01", "wreg", "w", "w1x", " w1", "w1 ", "x1"})
        EXPECT_FALSE(is_w_register_name(name)) << name;
}

TEST(OptimiserReaders, InstructionWordsAndSkips) {
    create_compile_state();
    struct Case {
        const char* line;
        const char* word;
        bool skip;
    };
    const Case cases[] = {
        {"    btss.b x,#3", "btss.b", true},
        {"    cpseq w0,w1", "cpseq", true},
        {"lbl: btsc sr,#0", "btsc", true},
        {"    btst.c w0,#1", "btst.c", false},
        {"    mov.w w0,x", "mov.w", false},
        {"    nop;__use__tgoto 1,x,3,l", "nop;__use__tgoto", false},
        {"lbl:", "", false},
        {"; 3 mkr$ in [main.bas] x = 1", "", false},
        {"    .ln 12", "", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        const std::string word = opt_instruction_word(c.line);
        EXPECT_EQ(word, c.word) << c.line;
        EXPECT_EQ(is_skip_instruction(word), c.skip) << c.line;
    }
}

TEST(LabelLineIndex, IndexesProgramLabelsAfterTheCodeStart) {
    create_compile_state();
    const TextList text = {
        "lib_routine:",                 // 0: library part, not indexed
        "korvex_code_start_:",          // 1
        "main:",                        // 2
        "    nop",                      // 3
        "1:",                           // 4: a library local label
        "; a comment:",                 // 5
        "    .global start",            // 6
        ".text",                        // 7
        "; 7 mkr$ in [main.bas] x = 1", // 8
        "__config1: .pword 0",          // 9
        "__eof:",                       // 10
        "twice:",                       // 11
        "\ttabbed",                     // 12: indexed by its whole first symbol
        "twice:",                       // 13
        "6:",                           // 14: only "1:" to "5:" are passed over
        "next_one = 5",                 // 15
        "entry:\r\n    nop",            // 16: one line of the list
    };
    ASSERT_TRUE(build_label_line_index(text));
    const TextList expected = {"main,2", "twice,11",    "\ttabbed,12", "twice,13",
                               "6,14",   "next_one,15", "entry,16"};
    EXPECT_EQ(label_line_index, expected);
    EXPECT_EQ(find_label_line("main"), 2);
    EXPECT_EQ(find_label_line("twice"), 13); // the later definition
    EXPECT_EQ(find_label_line("entry"), 16);
    for (const char* absent : {"lib_routine", "1", "__config1", "__eof", "korvex_code_start_", "x"})
        EXPECT_EQ(find_label_line(absent), label_not_found) << absent;
}

TEST(LabelLineIndex, NeedsALineAfterTheCodeStart) {
    create_compile_state();
    EXPECT_FALSE(build_label_line_index({"main:", "    nop"}));
    EXPECT_TRUE(label_line_index.empty());
    EXPECT_EQ(find_label_line("main"), label_not_found);

    ASSERT_TRUE(build_label_line_index({"korvex_code_start_:", "main:"}));
    EXPECT_EQ(find_label_line("main"), 1);
    EXPECT_FALSE(build_label_line_index({"x:", "korvex_code_start_:"}));
    EXPECT_EQ(find_label_line("main"), label_not_found); // the old index is gone

    ASSERT_TRUE(build_label_line_index({"korvex_code_start_:", "main:"}));
    reset_line_scanner_state();
    EXPECT_TRUE(label_line_index.empty());
    EXPECT_EQ(find_label_line("main"), label_not_found);
}

} // namespace
