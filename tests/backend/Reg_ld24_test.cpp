// The register include file against the lines the macro-interface statements write: every
// macro they invoke and every symbol their RETURN blocks test must be defined in it, with
// the operands the blocks pass.

#include "compiler/core/Compile_state.h"
#include "compiler/emit/Macro_interface.h"
#include "compiler/library/Register_include_copier.h"
#include "compiler/procedures/Macros.h"
#include "compiler/scan/Current_line.h"
#include "compiler/shell/State_creation.h"
#include "platform/Letter_case.h"
#include "platform/Text_trim.h"
#include "support/Emission_fixture.h"
#include "support/Marked_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Gives the include file's path in the source tree, so the tests read the file the project keeps
// there and need no installed copy.
std::string include_path() {
    return std::string(ZENT_SOURCE_ROOT) + "/runtime/includes/sources/reg_ld24.inc";
}


// Cuts the text at each single character found in separators, not at separators as a whole string.
// Empty parts are dropped, so ", " cuts once: "a, b=1" with " \t," gives "a" and "b=1". Text made
// only of separators gives an empty vector, which is why the callers that read words[0] test for
// that first.
std::vector<std::string> split(const std::string& text, const char* separators) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (std::string_view(separators).find(c) != std::string_view::npos) {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

// What the checks need of one definition: the range of operand counts a call may pass, and the
// lines it expands to.
struct Macro {
    std::size_t required = 0; // parameters without a default
    std::size_t total = 0;
    // The lines between .macro and .endm, trimmed and without their comments, so that a call can
    // be compared from its first character.
    std::vector<std::string> body;
};

// The file as the assembler receives it: copied into the library part.
struct Include_file {
    std::map<std::string, Macro> macros;
    // Names given a value by .set, by .equ or by a plain "name = value" line, inside macro bodies
    // as well as outside them.
    std::set<std::string> symbols;
    // The lines as copied, comments included; the balance test reads these rather than the parsed
    // form.
    std::vector<std::string> lines;
};

// Starts from a new compile state, copies the include file into library_lines and parses what
// arrived there. A failed copy is reported but does not stop the parse, so the tests that follow
// then fail on missing macros too.
Include_file read_include_file() {
    create_compile_state();
    Include_file file;
    EXPECT_TRUE(copy_include_file(include_path()));
    file.lines.assign(library_lines.begin(), library_lines.end());
    // Points at the macro whose body is being read and is null between definitions. It stays valid
    // while further macros are added, because a std::map does not move its elements on insertion.
    Macro* open = nullptr;
    for (const std::string& raw : file.lines) {
        // When the line has no ';', find gives npos and substr keeps the whole line.
        const std::string line = trim_blanks_and_tabs(raw.substr(0, raw.find(';')));
        const std::vector<std::string> words = split(line, " \t,");
        if (words.empty()) continue;
        if (words[0] == ".macro" && words.size() >= 2) {
            Macro& m = file.macros[words[1]];
            for (std::size_t k = 2; k < words.size(); ++k) {
                ++m.total;
                // A parameter with a default holds '=' and raises only the total: ".macro m a,
                // b=1" gives total 2 and required 1. This relies on defaults written without
                // blanks, since the line was split at blanks.
                if (words[k].find('=') == std::string::npos) ++m.required;
            }
            open = &m;
        } else if (words[0] == ".endm") {
            open = nullptr;
        } else if (open) {
            open->body.push_back(line);
        }
        // This runs for each line, in a macro body or not. The branch for plain assignments
        // refuses lines that begin with '.', because a .macro line with defaults or an .if with a
        // comparison also contains '=' but defines no symbol.
        if ((words[0] == ".set" || words[0] == ".equ") && words.size() >= 2)
            file.symbols.insert(words[1]);
        else if (line.find('=') != std::string::npos && line[0] != '.')
            file.symbols.insert(trim_blanks_and_tabs(line.substr(0, line.find('='))));
    }
    return file;
}

// The lines the RETURN statement of a row writes in a user macro SHOW, for the operand.
std::vector<std::string> return_block(const Macro_interface_row& row, const std::string& operand) {
    const std::string text = std::string(row.statement_word) + " " + operand;
    scan_text(text, 4);
    reset_macro_interface_state();
    // Puts the cursor just behind the statement word, on the blank before the operand, where the
    // emitter is to read on.
    scan_pos = static_cast<int>(row.statement_word.size());
    current_macro_name = "SHOW";
    return emitted([&row] { EXPECT_TRUE(emit_macro_interface_word(row.statement_word)); });
}

std::vector<std::string> identifiers(const std::string& text) {
    std::vector<std::string> names;
    std::string name;
    // The added blank ends a name that reaches the end of the text; without it the last name would
    // be lost. Names that begin with a digit are numbers and are dropped, so "(show_return ==
    // 0x10)" gives only show_return.
    for (char c : text + " ") {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
            name += c;
        } else {
            if (!name.empty() && !std::isdigit(static_cast<unsigned char>(name[0])))
                names.push_back(name);
            name.clear();
        }
    }
    return names;
}

} // namespace

TEST(RegLd24, DefinesEveryInvokedMacro) {
    const Include_file file = read_include_file();
    int invocations = 0;
    for (const Macro_interface_row& row : macro_interface_table) {
        if (row.kind != Macro_word_kind::invocation) continue;
        ++invocations;
        // The table's text is trimmed and put in lower case before the lookup, while the map keeps
        // the spelling of the file, so the file must define its macros in lower case.
        const std::string name = to_lower_ascii(trim_blanks_and_tabs(std::string(row.text)));
        EXPECT_TRUE(file.macros.count(name)) << name;
    }
    // Pins the number of rows looked at, so that a changed table or kind cannot let the loop pass
    // after checking too little.
    EXPECT_EQ(invocations, 42);
}

TEST(RegLd24, DefinesWhatTheReturnBlocksUse) {
    const Include_file file = read_include_file();
    int blocks = 0;
    for (const Macro_interface_row& row : macro_interface_table) {
        if (row.kind != Macro_word_kind::return_block && row.kind != Macro_word_kind::return_wreg0)
            continue;
        ++blocks;
        // A bit source is the variable and its bit number.
        const std::string operand = row.text == "Bit_" ? "Flags,3" : "Value";
        const std::vector<std::string> lines = return_block(row, operand);
        // An empty block would pass the loop below without a single check, so it ends the test
        // here.
        ASSERT_FALSE(lines.empty()) << row.statement_word;
        for (const std::string& line : lines) {
            // Names are taken from the bracket on, which keeps the directive word itself out of
            // the symbol lookup.
            if (line.rfind(".if(", 0) == 0 || line.rfind(".elseif(", 0) == 0) {
                for (const std::string& name : identifiers(line.substr(line.find('(')))) {
                    // "<macro>_return" is set by each call of the macro itself.
                    if (name == "show_return") continue;
                    EXPECT_TRUE(file.symbols.count(name)) << row.statement_word << ": " << name;
                }
            } else if (line.rfind("    ", 0) == 0) {
                // An indented line is a macro call: the name runs to the first blank and the
                // operands are counted between commas. The count has to lie between the parameters
                // without a default and all parameters, so a macro with required 1 and total 2
                // accepts one or two.
                const std::string call = trim_blanks_and_tabs(line);
                const std::string name = call.substr(0, call.find(' '));
                const std::size_t operands = split(call.substr(call.find(' ')), ",").size();
                const auto macro = file.macros.find(name);
                ASSERT_NE(macro, file.macros.end()) << line;
                EXPECT_GE(operands, macro->second.required) << line;
                EXPECT_LE(operands, macro->second.total) << line;
            }
        }
    }
    EXPECT_EQ(blocks, 6);
}

// A conversion macro may call only the routine its statement makes the library write.
TEST(RegLd24, MacrosCallOnlyTheRoutinesTheirStatementsRequest) {
    const Include_file file = read_include_file();
    // Maps each macro name to the routine its statement asks for, both in lower case; an empty
    // routine means that the macro must not call anything.
    std::map<std::string, std::string> requested;
    for (const Macro_interface_row& row : macro_interface_table)
        if (row.kind == Macro_word_kind::invocation)
            requested[to_lower_ascii(trim_blanks_and_tabs(std::string(row.text)))] =
                to_lower_ascii(std::string(row.routine));
    for (const auto& [name, macro] : file.macros) {
        for (const std::string& line : macro.body) {
            if (line.rfind("call ", 0) != 0) continue;
            const auto row = requested.find(name);
            // A macro that calls a routine but belongs to no statement fails here, since nothing
            // in the table would request that routine.
            ASSERT_NE(row, requested.end()) << name << " calls " << line;
            EXPECT_EQ(trim_blanks_and_tabs(line.substr(5)), row->second) << name;
        }
    }
    // And each macro whose statement requests a routine calls it.
    for (const auto& [name, routine] : requested) {
        if (routine.empty()) continue;
        // at() throws when the file lacks the macro, which also fails the test. The search needs
        // the exact text "call", one blank and the routine in lower case.
        const std::vector<std::string>& body = file.macros.at(name).body;
        EXPECT_NE(std::find(body.begin(), body.end(), "call " + routine), body.end()) << name;
    }
}

TEST(RegLd24, BlocksAreClosedAndTheListingSwitchedBackOn) {
    const Include_file file = read_include_file();
    int macros = 0;
    int conditionals = 0;
    int repeats = 0;
    for (const std::string& raw : file.lines) {
        // The bracket is a separator here so that ".if(x)" counts as ".if". Only the first word of
        // a line counts, so directives named in a trailing comment do not disturb the depths.
        const std::vector<std::string> words = split(trim_blanks_and_tabs(raw), " \t(");
        if (words.empty()) continue;
        const std::string& w = words[0];
        // Each counter is a running depth: an opener adds one, a closer takes one away. The checks
        // inside the loop catch a closer that comes before its opener, which the totals after the
        // loop would not show.
        macros += w == ".macro" ? 1 : w == ".endm" ? -1 : 0;
        conditionals += w == ".if" ? 1 : w == ".endif" ? -1 : 0;
        repeats += w == ".rept" ? 1 : w == ".endr" ? -1 : 0;
        EXPECT_GE(macros, 0) << raw;
        EXPECT_LE(macros, 1) << raw; // no definition inside a definition
        EXPECT_GE(conditionals, 0) << raw;
    }
    EXPECT_EQ(macros, 0);
    EXPECT_EQ(conditionals, 0);
    EXPECT_EQ(repeats, 0);
    // Must stop the test when there are no lines, because front() and back() are undefined on an
    // empty vector.
    ASSERT_FALSE(file.lines.empty());
    EXPECT_EQ(file.lines.front(), ".nolist");
    EXPECT_EQ(file.lines.back(), ".list");
}
